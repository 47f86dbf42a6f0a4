// Image lists and picture clips: collections of gfx::Image values with the
// classic numbering and errors, and the process's picture folder for the
// controls that want picture files.
#include "platform/comctl/ImageList.h"

#include "platform/base/Error.h"
#include "platform/comctl/Comctl_p.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <unistd.h>

namespace comctl {

namespace {

using detail::raiseCollectionError;

// The private folder of this process's picture files: made with mkdtemp
// (owner-only, unpredictable name) on first use and removed when the
// process ends normally.
class PictureFolder {
public:
    // The path is empty when no picture file was ever asked for, and then there is nothing to
    // remove. The error code keeps a failed removal from throwing out of the destructor.
    ~PictureFolder() {
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);  // best effort at exit: nothing left to report to
        }
    }
    // A new file name in the folder with the given extension.
    std::string next(const char* extension) {
        // Covers both making the folder and counting, so two threads can neither create two
        // folders nor receive the same name.
        std::lock_guard lock(mutex_);
        if (path_.empty()) {
            std::string tmpl = (std::filesystem::temp_directory_path() / "custra-pictures-XXXXXX").string();
            // mkdtemp replaces the X characters in tmpl itself, which is why tmpl is the real path
            // afterwards. path_ is set after success, so a failed call leaves it empty and the
            // next one tries again.
            if (!::mkdtemp(tmpl.data())) base::raiseError(75, "mkdtemp " + tmpl);
            path_ = tmpl;
        }
        return path_ + "/picture-" + std::to_string(++counter_) + extension;
    }

private:
    std::mutex mutex_;
    std::string path_;
    unsigned long counter_ = 0;
};

PictureFolder& pictureFolder() {
    static PictureFolder folder;
    return folder;
}

// The picture at w x h: the same picture when it has that size already.
gfx::Image scaled(const gfx::Image& picture, int w, int h) {
    if (picture.width() == w && picture.height() == h) return picture;
    gfx::Image out(w, h);
    auto canvas = gfx::createImageCanvas(out);
    // The whole picture is stretched to the target, so its proportions change when the target's
    // differ.
    canvas->drawImage({0, 0, w, h}, picture, {0, 0, picture.width(), picture.height()});
    return out;
}

// Dates count as positions along with the number types.
bool isPosition(const base::Variant& v) { return v.isNumberType() || v.isDate(); }

// Writes the picture as an XPM file in which the pixels of `transparent`
// are transparent (two characters per colour, so up to 4095 colours);
// false without writing when the picture has more colours.
bool writeXpm(const gfx::Image& picture, gfx::Color transparent, const std::string& path) {
    // These are 64 digits without a space, quote or backslash: a code cannot equal the two spaces
    // of the transparent colour, nor break the quoted string it stands in.
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-";
    std::map<gfx::Color, std::string> codes;
    // Entered first, so the loop below skips this colour and gives it no ordinary code.
    codes[transparent] = "  ";
    const int w = picture.width(), h = picture.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const gfx::Color c = picture.pixel(x, y);
            if (codes.count(c)) continue;
            // The transparent entry is not counted, so the first colour gets n = 0 and "aa", and n
            // = 65 gives "bb". It must be read before the assignment below adds an entry.
            const std::size_t n = codes.size() - 1;
            if (n >= 64 * 64 - 1) return false;
            codes[c] = std::string{kDigits[n / 64], kDigits[n % 64]};
        }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The header line holds width, height, number of colours including the transparent one, and 2
    // characters per pixel.
    out << "/* XPM */\nstatic char *picture[] = {\n\"" << w << ' ' << h << ' ' << codes.size() << " 2\",\n";
    char rgb[8];
    for (const auto& [c, code] : codes) {
        if (c == transparent) {
            out << "\"" << code << " c None\",\n";
            continue;
        }
        std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", gfx::redOf(c), gfx::greenOf(c), gfx::blueOf(c));
        out << "\"" << code << " c " << rgb << "\",\n";
    }
    for (int y = 0; y < h; ++y) {
        out << '"';
        // The first pass met these same pixels, so each lookup finds its code and adds no entry.
        for (int x = 0; x < w; ++x) out << codes[picture.pixel(x, y)];
        out << (y + 1 < h ? "\",\n" : "\"\n");
    }
    out << "};\n";
    // Closing flushes the last bytes, so the check that follows also sees a write that failed at
    // the end.
    out.close();
    if (!out) base::raiseError(75, "SavePicture " + path);
    return true;
}

} // namespace

std::string writePictureFile(const gfx::Image& picture) {
    std::string path = pictureFolder().next(".png");
    picture.save(path);
    return path;
}

std::string writePictureFile(const gfx::Image& picture, gfx::Color transparent) {
    const std::string path = pictureFolder().next(".xpm");
    // A system colour has to become plain RGB first, or it would match no pixel. With too many
    // colours the picture goes out as PNG instead, without the transparent colour.
    if (writeXpm(picture, gfx::resolveColor(transparent), path)) return path;
    std::error_code ec;
    std::filesystem::remove(path, ec);  // nothing was written to it
    return writePictureFile(picture);
}

// ---------------------------------------------------------------- ListImage

ListImage::ListImage(const ImageList& owner, std::string key, gfx::Image picture)
    : owner_(&owner), key_(std::move(key)), picture_(std::move(picture)) {}

// Writes the file on the first call and keeps its name; the owner's mask settings at that moment
// decide which form is written. The reference stays good while this item lives.
const std::string& ListImage::pictureFile() const {
    if (file_.empty())
        file_ = owner_->UseMaskColor() ? writePictureFile(picture_, owner_->MaskColor()) : writePictureFile(picture_);
    return file_;
}

void ListImage::Draw(gfx::Canvas& canvas, int x, int y) const {
    const int w = picture_.width(), h = picture_.height();
    if (!owner_->UseMaskColor()) {
        canvas.drawImage({x, y, x + w, y + h}, picture_, {0, 0, w, h});
        return;
    }
    // Copy the runs of opaque pixels row by row, so that every kind of
    // canvas (screen, printer, metafile) leaves the masked pixels alone.
    const gfx::Color mask = gfx::resolveColor(owner_->MaskColor());
    for (int row = 0; row < h; ++row) {
        int col = 0;
        while (col < w) {
            while (col < w && picture_.pixel(col, row) == mask) ++col;
            const int start = col;
            while (col < w && picture_.pixel(col, row) != mask) ++col;
            // In a five-pixel row with pixels 2 and 3 opaque, start is 2 and col is 4, so one
            // strip two pixels wide is drawn. Masked pixels at the row's end leave start equal to
            // col, and nothing is drawn for them.
            if (col > start)
                canvas.drawImage({x + start, y + row, x + col, y + row + 1}, picture_, {start, row, col, row + 1});
        }
    }
}

// --------------------------------------------------------------- ListImages

ListImages::~ListImages() = default;

std::int32_t ListImages::positionOf(const base::Variant& indexOrKey) const {
    if (indexOrKey.isEmpty() || indexOrKey.isNull() || indexOrKey.isArray()) base::raiseError(13, "ListImages");
    // A string is taken as a key even when it looks like a number: "2" means the item with that
    // key, not the second one. An empty string matches nothing, because items without a key hold
    // an empty one.
    if (indexOrKey.isString()) {
        const std::string& key = indexOrKey.stringValue();
        if (!key.empty())
            for (const auto& item : items_)
                if (item->key_ == key) return item->index_;
        raiseCollectionError(35601, "ListImages(\"" + key + "\")");
    }
    const double n = base::CDbl(indexOrKey);
    // Fractions are refused rather than rounded, so 2.5 raises the same error as a position out of
    // range.
    if (n < 1 || n > Count() || n != std::floor(n))
        raiseCollectionError(35600, "ListImages(" + base::CStr(indexOrKey) + ")");
    return static_cast<std::int32_t>(n);
}

ListImage& ListImages::Add(const base::Variant& index, const base::Variant& key, const gfx::Image& picture) {
    std::int32_t at = Count() + 1;
    if (!index.isEmpty()) {
        if (!isPosition(index)) base::raiseError(13, "ListImages.Add index");
        const double n = base::CDbl(index);
        // One past the end is allowed here and means appending, unlike in positionOf.
        if (n < 1 || n > Count() + 1 || n != std::floor(n))
            raiseCollectionError(35600, "ListImages.Add " + base::CStr(index));
        at = static_cast<std::int32_t>(n);
    }
    // A numeric key is stored as text, so an item added with key 5 is found again with "5", while
    // the number 5 asks for the fifth position.
    std::string k = key.isEmpty() ? std::string() : base::CStr(key);
    if (exists(k)) raiseCollectionError(35602, "ListImages.Add \"" + k + "\"");
    if (picture.isNull()) base::raiseError(481, "ListImages.Add");
    // These come after the checks, so a refused picture leaves the list's size untouched. Width
    // and height are filled in separately: with width 0 and height 16, a 32 x 32 picture sets the
    // width to 32 and is scaled to 32 x 16.
    if (owner_.width_ == 0) owner_.width_ = picture.width();
    if (owner_.height_ == 0) owner_.height_ = picture.height();
    auto item = std::unique_ptr<ListImage>(
        new ListImage(owner_, std::move(k), scaled(picture, owner_.width_, owner_.height_)));
    // The item lives on the heap, so this reference survives both the move of its pointer and
    // later growth of the vector.
    ListImage& ref = *item;
    items_.insert(items_.begin() + (at - 1), std::move(item));
    renumber();
    return ref;
}

ListImage& ListImages::Item(const base::Variant& indexOrKey) {
    // positionOf raises for whatever it cannot resolve, so the index is in range here.
    return *items_[static_cast<std::size_t>(positionOf(indexOrKey) - 1)];
}

const ListImage& ListImages::Item(const base::Variant& indexOrKey) const {
    return *items_[static_cast<std::size_t>(positionOf(indexOrKey) - 1)];
}

const ListImage* ListImages::find(const base::Variant& indexOrKey) const noexcept {
    if (indexOrKey.isString()) {
        const std::string& key = indexOrKey.stringValue();
        if (key.empty()) return nullptr;
        for (const auto& item : items_)
            if (item->key_ == key) return item.get();
        return nullptr;
    }
    // Where positionOf raises, this gives null. The type is checked before the conversion, because
    // an exception leaving a noexcept function would end the program.
    if (!isPosition(indexOrKey)) return nullptr;
    const double n = base::CDbl(indexOrKey);
    if (n < 1 || n > Count() || n != std::floor(n)) return nullptr;
    return items_[static_cast<std::size_t>(n) - 1].get();
}

// Keys are compared exactly, including case. An empty key counts as absent, so several items may
// go without one.
bool ListImages::exists(const std::string& key) const {
    if (key.empty()) return false;
    for (const auto& item : items_)
        if (item->key_ == key) return true;
    return false;
}

void ListImages::Remove(const base::Variant& indexOrKey) {
    // The position is resolved before anything is erased, so a bad index leaves the list as it
    // was. References to the removed item are dead afterwards.
    items_.erase(items_.begin() + (positionOf(indexOrKey) - 1));
    renumber();
}

// The owner's image size stays, so the next picture added is scaled to it unless the size is set
// anew while the list is empty.
void ListImages::Clear() { items_.clear(); }

// Must run after an insertion or removal, since a lookup by key answers with the stored index_.
void ListImages::renumber() {
    std::int32_t i = 0;
    for (auto& item : items_) item->index_ = ++i;
}

// ---------------------------------------------------------------- ImageList

ImageList::ImageList() = default;
ImageList::~ImageList() = default;

void ImageList::setImageWidth(int pixels) {
    // Once there are images the size is fixed, as they have been scaled to it; setting the same
    // value again is accepted. Zero leaves the size to the first picture added.
    if (pixels < 0 || (images_.Count() > 0 && pixels != width_)) base::raiseError(380, "ImageWidth");
    width_ = pixels;
}

void ImageList::setImageHeight(int pixels) {
    if (pixels < 0 || (images_.Count() > 0 && pixels != height_)) base::raiseError(380, "ImageHeight");
    height_ = pixels;
}

// -------------------------------------------------------------- PictureClip

PictureClip::PictureClip() = default;
PictureClip::~PictureClip() = default;

void PictureClip::setPicture(gfx::Image picture) {
    picture_ = std::move(picture);
    // The remembered files show cells of the old picture. Dropping the names makes the next
    // request write new files under new names; the old ones stay until the folder is removed.
    files_.clear();
}

void PictureClip::setRows(std::int16_t n) {
    // At least 1, because the cell height is found by dividing by the rows.
    if (n < 1) base::raiseError(380, "Rows");
    rows_ = n;
    files_.clear();
}

void PictureClip::setCols(std::int16_t n) {
    if (n < 1) base::raiseError(380, "Cols");
    cols_ = n;
    files_.clear();
}

// The division drops the remainder: 100 pixels in 3 columns give cells 33 wide, and the last pixel
// column belongs to none.
int PictureClip::CellWidth() const { return picture_.isNull() ? 0 : picture_.width() / cols_; }
int PictureClip::CellHeight() const { return picture_.isNull() ? 0 : picture_.height() / rows_; }

gfx::Image PictureClip::GraphicCell(std::int32_t index) const {
    if (index < 0 || index >= cellCount()) base::raiseError(381, "GraphicCell(" + std::to_string(index) + ")");
    const int w = CellWidth(), h = CellHeight();
    // Reached when the picture is missing or has fewer pixels than columns or rows.
    if (w < 1 || h < 1) base::raiseError(481, "GraphicCell(" + std::to_string(index) + ")");
    // Cells count from 0, row by row: with 3 columns, index 4 is column 1 of row 1.
    const int left = (index % cols_) * w, top = (index / cols_) * h;
    gfx::Image cell(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) cell.setPixel(x, y, picture_.pixel(left + x, top + y));
    return cell;
}

const std::string& PictureClip::graphicCellFile(std::int32_t index) const {
    gfx::Image cell = GraphicCell(index);  // checks the index first
    // The setters empty the list, so it gets one empty name per cell here on the next use. The
    // reference returned lasts until a setter clears the list again.
    if (files_.size() != static_cast<std::size_t>(cellCount())) files_.assign(static_cast<std::size_t>(cellCount()), {});
    std::string& file = files_[static_cast<std::size_t>(index)];
    if (file.empty()) file = useMask_ ? writePictureFile(cell, mask_) : writePictureFile(cell);
    return file;
}

void PictureClip::setMaskColor(gfx::Color c) {
    mask_ = c;
    // The mask colour is written into the files, so those made with the old one no longer fit.
    files_.clear();
}

void PictureClip::setUseMaskColor(bool on) {
    useMask_ = on;
    files_.clear();
}

} // namespace comctl
