// Picture stores of the common controls: the image list (pictures of one
// size, numbered from 1 and found by key, from which tool bars, lists and
// side panels take their pictures) and the picture clip (one picture cut
// into a grid of equal cells, numbered from 0 left to right, top to bottom).
//
// Both are components without a window: a form holds them as members and
// they never appear in its Controls. Pictures are gfx::Image values; where a
// control of the forms runtime wants a picture file (a form's icon, a
// button's picture) pictureFile() writes the picture once as a file into the
// process's private picture folder, which is removed when the process ends.
//
// Errors of the collections, as the classic controls raise them: an index
// outside 1..Count 35600, an unknown key 35601, a key already used 35602;
// a cell outside the picture clip 381, a bad size 380.
#pragma once

#include "platform/base/Variant.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

class ImageList;

// One picture of an image list.
class ListImage {
public:
    // Position in ListImages, from 1.
    std::int32_t Index() const noexcept { return index_; }
    // "" when added without a key.
    const std::string& Key() const noexcept { return key_; }
    const std::string& Tag() const noexcept { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // The picture at the list's image size.
    const gfx::Image& Picture() const noexcept { return picture_; }
    // A picture file of the picture, written on the first call (error 75
    // when it cannot be written): with the list's mask colour in use an XPM
    // file in which those pixels are transparent, else a PNG file.
    const std::string& pictureFile() const;
    // Paints the picture with its top left at (x, y) pixels of canvas; with
    // the list's mask colour in use those pixels are left as they were.
    void Draw(gfx::Canvas& canvas, int x, int y) const;

private:
    friend class ListImages;
    ListImage(const ImageList& owner, std::string key, gfx::Image picture);
    const ImageList* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string tag_;
    gfx::Image picture_;
    mutable std::string file_;  // written on demand
};

// The pictures of an image list. References to a ListImage stay valid until
// it is removed or the list is cleared.
class ListImages {
public:
    explicit ListImages(ImageList& owner) : owner_(owner) {}
    ~ListImages();

    // Adds a picture. index: Empty appends, a number 1..Count+1 inserts at
    // that position (else 35600); key: Empty or "" for none, a used key
    // raises 35602. The first picture of a list without an image size sets
    // it; later pictures of another size are scaled to it. A null picture
    // raises 481.
    ListImage& Add(const base::Variant& index, const base::Variant& key, const gfx::Image& picture);
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // By position (a number, 1..Count, else 35600) or by key (a text,
    // compared exactly; unknown or "" raises 35601). Empty or Null: 13.
    ListImage& Item(const base::Variant& indexOrKey);
    const ListImage& Item(const base::Variant& indexOrKey) const;
    ListImage& operator()(const base::Variant& indexOrKey) { return Item(indexOrKey); }
    const ListImage& operator()(const base::Variant& indexOrKey) const { return Item(indexOrKey); }
    // Whether a picture has that key ("" never has).
    bool exists(const std::string& key) const;
    // The picture by key or position as Item, or nullptr where Item would
    // raise (for painting, which must not fail on a stale image name).
    const ListImage* find(const base::Variant& indexOrKey) const noexcept;
    // Removes one picture (errors as Item); the later ones move up.
    void Remove(const base::Variant& indexOrKey);
    void Clear();

private:
    std::int32_t positionOf(const base::Variant& indexOrKey) const;
    void renumber();
    ImageList& owner_;
    std::vector<std::unique_ptr<ListImage>> items_;
};

class ImageList {
public:
    ImageList();
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // Size of every picture in pixels; 0 until set or until the first
    // picture is added. Changing it while the list holds pictures raises
    // 380, as does a size below 0.
    int ImageWidth() const noexcept { return width_; }
    int ImageHeight() const noexcept { return height_; }
    void setImageWidth(int pixels);
    void setImageHeight(int pixels);

    // Pixels of MaskColor are transparent when UseMaskColor is on (the
    // default, with the classic light grey 0xC0C0C0).
    gfx::Color MaskColor() const noexcept { return mask_; }
    void setMaskColor(gfx::Color c) { mask_ = c; }
    bool UseMaskColor() const noexcept { return useMask_; }
    void setUseMaskColor(bool on) { useMask_ = on; }

    ListImages& listImages() noexcept { return images_; }
    const ListImages& listImages() const noexcept { return images_; }
    // ListImages(i) of the classic control: Item(i).
    ListImage& ListImagesItem(const base::Variant& indexOrKey) { return images_.Item(indexOrKey); }

private:
    friend class ListImages;
    int width_ = 0;
    int height_ = 0;
    gfx::Color mask_ = 0xC0C0C0;
    bool useMask_ = true;
    ListImages images_{*this};
};

// A picture cut into Rows x Cols equal cells (the remainder of a picture
// whose size does not divide evenly is not part of any cell).
class PictureClip {
public:
    PictureClip();
    ~PictureClip();

    const gfx::Image& Picture() const noexcept { return picture_; }
    void setPicture(gfx::Image picture);
    // At least 1, else 380.
    std::int16_t Rows() const noexcept { return rows_; }
    std::int16_t Cols() const noexcept { return cols_; }
    void setRows(std::int16_t n);
    void setCols(std::int16_t n);
    // Cell size in pixels: the picture's size divided by Cols / Rows.
    int CellWidth() const;
    int CellHeight() const;
    // Rows x Cols.
    std::int32_t cellCount() const { return static_cast<std::int32_t>(rows_) * cols_; }
    // Cell index (0 .. cellCount - 1, row by row; else 381, and 481
    // without a picture): a copy of its pixels.
    gfx::Image GraphicCell(std::int32_t index) const;
    // A picture file of the cell, written on the first call for that cell:
    // a PNG, or with UseMaskColor on a file with the mask colour transparent
    // (for buttons that show a cell on their own face).
    const std::string& graphicCellFile(std::int32_t index) const;
    // Off by default: the cells' files keep every pixel.
    gfx::Color MaskColor() const noexcept { return mask_; }
    void setMaskColor(gfx::Color c);
    bool UseMaskColor() const noexcept { return useMask_; }
    void setUseMaskColor(bool on);

private:
    gfx::Image picture_;
    gfx::Color mask_ = 0xC0C0C0;
    bool useMask_ = false;
    std::int16_t rows_ = 1;
    std::int16_t cols_ = 1;
    mutable std::vector<std::string> files_;  // per cell, written on demand
};

// Writes a picture as a PNG into the process's private picture folder (made
// with owner-only access on first use, removed at the end of the process)
// and returns the path; every call writes a new file. Failure: error 75.
std::string writePictureFile(const gfx::Image& picture);
// The same with the pixels of one colour transparent (an XPM file; a PNG
// without transparency when the picture has more than 4095 colours).
std::string writePictureFile(const gfx::Image& picture, gfx::Color transparent);

} // namespace comctl
