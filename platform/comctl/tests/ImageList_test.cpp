// Image lists and picture clips: cells cut out of a picture grid, pictures
// by position and key, the collection errors, masked drawing and picture
// files.
#include "platform/comctl/ImageList.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using base::Variant;
using base::test::errorNumberOf;

// Tests cutting a picture grid into cells, keeping pictures in a numbered and keyed list, and
// drawing or saving them with one colour left out. The grids are generated so that a cell's number
// can be told from its pixels, which lets a wrong cut or a wrong position show up as a wrong
// colour. Cells from a PictureClip feed the ImageList fixture, and the later tests build small
// lists of their own. Errors are compared by number through errorNumberOf.
constexpr gfx::Color kMagenta = gfx::rgb(255, 0, 255);

// A grid of cols x rows cells of cw x ch pixels: cell k is filled with
// colourOf(k) and has a black marker pixel at its own (k % cw, 0), so that
// both the cell's place and its extent show in its pixels.
gfx::Color colourOf(int k) { return gfx::rgb(10 * k + 5, 200 - 10 * k, 40 + k); }

// In a grid of 3 columns with 4 x 5 cells, cell 4 starts at x = (4 % 3) * 4 = 4 and y = (4 / 3) *
// 5 = 5. The grids used here stay below cell 20, where the green part of colourOf would drop below
// zero.
gfx::Image makeGrid(int cols, int rows, int cw, int ch) {
    gfx::Image img(cols * cw, rows * ch);
    for (int k = 0; k < cols * rows; ++k) {
        const int left = (k % cols) * cw, top = (k / cols) * ch;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) img.setPixel(left + x, top + y, colourOf(k));
        // Set after the fill, which would otherwise paint over it. The remainder keeps the marker
        // inside its own cell: with 4 pixel cells, cell 5 has it at x = 1.
        img.setPixel(left + k % cw, top, 0x000000);
    }
    return img;
}

TEST(PictureClip, CutsThePictureIntoCellsNumberedRowByRowFromZero) {
    comctl::PictureClip clip;
    // The picture is 12 x 10 pixels, so 3 columns and 2 rows must give cells of 4 x 5.
    clip.setPicture(makeGrid(3, 2, 4, 5));
    clip.setRows(2);
    clip.setCols(3);
    EXPECT_EQ(clip.CellWidth(), 4);
    EXPECT_EQ(clip.CellHeight(), 5);
    ASSERT_EQ(clip.cellCount(), 6);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        gfx::Image cell = clip.GraphicCell(k);
        ASSERT_EQ(cell.width(), 4);
        ASSERT_EQ(cell.height(), 5);
        // The whole top row is compared, so a cut that is off by one column moves the marker and
        // fails. Cell 4 has it at x = 0 again.
        for (int x = 0; x < 4; ++x) EXPECT_EQ(cell.pixel(x, 0), x == k % 4 ? 0u : colourOf(k)) << "x " << x;
        EXPECT_EQ(cell.pixel(3, 4), colourOf(k));  // the cell's last pixel is still its own
    }
}

TEST(PictureClip, RefusesCellsOutsideTheGridAndBadDimensions) {
    comctl::PictureClip clip;
    // The missing picture has an error number of its own, apart from the 381 for a cell outside
    // the grid.
    EXPECT_EQ(errorNumberOf([&] { clip.GraphicCell(0); }), 481);  // no picture yet
    clip.setPicture(makeGrid(2, 2, 3, 3));
    clip.setRows(2);
    clip.setCols(2);
    EXPECT_EQ(errorNumberOf([&] { clip.GraphicCell(-1); }), 381);
    EXPECT_EQ(errorNumberOf([&] { clip.GraphicCell(4); }), 381);
    // Four cells are numbered 0 to 3, so 3 is the last valid one and 0 here means that no error
    // was raised.
    EXPECT_EQ(errorNumberOf([&] { clip.GraphicCell(3); }), 0);
    EXPECT_EQ(errorNumberOf([&] { clip.setRows(0); }), 380);
    EXPECT_EQ(errorNumberOf([&] { clip.setCols(-2); }), 380);
    // A refused setter must leave the old number of rows in place.
    EXPECT_EQ(clip.Rows(), 2);
}

TEST(PictureClip, CellFileHoldsTheCellsPixels) {
    comctl::PictureClip clip;
    clip.setPicture(makeGrid(2, 1, 6, 4));
    clip.setCols(2);
    const std::string path = clip.graphicCellFile(1);
    EXPECT_EQ(clip.graphicCellFile(1), path);  // written once
    gfx::Image back = gfx::Image::load(path);
    ASSERT_EQ(back.width(), 6);
    // Cell 1 has its black marker at x = 1 % 6 = 1.
    EXPECT_EQ(back.pixel(1, 0), 0u);
    EXPECT_EQ(back.pixel(5, 3), colourOf(1));
    EXPECT_NE(clip.graphicCellFile(0), path);
    // With the mask in use the cell's file leaves that colour transparent.
    clip.setMaskColor(colourOf(1));
    // The file for cell 1 was already written without a mask. The next call has to deliver one
    // that follows the new setting, not the earlier content.
    clip.setUseMaskColor(true);
    gfx::Image masked = gfx::Image::load(clip.graphicCellFile(1));
    // The black marker differs from the mask colour and so survives; the fill colour of the cell
    // does not.
    EXPECT_EQ(masked.pixel(1, 0), 0u);
    EXPECT_NE(masked.pixel(5, 3), colourOf(1));
}

// An image list filled from a grid as the main window fills its tool list:
// cell k under the number k + 1, every third one with a key.
class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        clip.setPicture(makeGrid(4, 2, 16, 16));
        clip.setRows(2);
        clip.setCols(4);
        // Each index k + 1 equals Count + 1 at that moment, so every Add appends. The keys K0, K3
        // and K6 land at positions 1, 4 and 7, while the other five pictures have none.
        for (int k = 0; k < clip.cellCount(); ++k)
            list.listImages().Add(Variant(k + 1), k % 3 == 0 ? Variant("K" + std::to_string(k)) : Variant(),
                                  clip.GraphicCell(k));
    }
    comctl::PictureClip clip;
    comctl::ImageList list;
};

TEST_F(ImageListTest, FindsPicturesByNumberFromOneAndByKey) {
    ASSERT_EQ(list.listImages().Count(), 8);
    EXPECT_EQ(list.ImageWidth(), 16);
    EXPECT_EQ(list.ImageHeight(), 16);
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // Cell numbers start at 0 and list positions at 1, hence colourOf(n - 1). Pixel (8, 8) is
        // clear of the marker, which lies in row 0.
        const comctl::ListImage& img = list.listImages().Item(Variant(n));
        EXPECT_EQ(img.Index(), n);
        EXPECT_EQ(img.Picture().pixel(8, 8), colourOf(n - 1));
    }
    EXPECT_EQ(list.listImages()(Variant("K3")).Index(), 4);
    EXPECT_EQ(list.listImages()(Variant("K6")).Picture().pixel(8, 8), colourOf(6));
    // A whole number stored as Double or Integer is a position as well.
    EXPECT_EQ(list.listImages().Item(Variant(2.0)).Index(), 2);
    // Key K6 also sits at 7, but a numeric Variant is looked up as a position whatever its integer
    // width.
    EXPECT_EQ(list.listImages().Item(Variant(std::int16_t{7})).Index(), 7);
    EXPECT_TRUE(list.listImages().exists("K0"));
    EXPECT_FALSE(list.listImages().exists("k0"));  // keys compare exactly
    EXPECT_FALSE(list.listImages().exists(""));
}

TEST_F(ImageListTest, RaisesTheCollectionErrors) {
    // A valid picture of the list's size, so that the Add cases using it can fail only through
    // their key or index.
    const gfx::Image pic(16, 16, 0x123456);
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"position 0", [&] { list.listImages().Item(Variant(0)); }, 35600},
        {"position after the last", [&] { list.listImages().Item(Variant(9)); }, 35600},
        {"position not whole", [&] { list.listImages().Item(Variant(1.5)); }, 35600},
        {"unknown key", [&] { list.listImages().Item(Variant("FrmIcoZELM")); }, 35601},
        {"key in other case", [&] { list.listImages().Item(Variant("k3")); }, 35601},
        {"empty key", [&] { list.listImages().Item(Variant("")); }, 35601},
        {"Empty", [&] { list.listImages().Item(Variant()); }, 13},
        {"Null", [&] { list.listImages().Item(Variant::null()); }, 13},
        {"used key", [&] { list.listImages().Add(Variant(), Variant("K3"), pic); }, 35602},
        {"insert after Count + 1", [&] { list.listImages().Add(Variant(10), Variant(), pic); }, 35600},
        {"insert at 0", [&] { list.listImages().Add(Variant(0), Variant(), pic); }, 35600},
        {"null picture", [&] { list.listImages().Add(Variant(), Variant("neu"), gfx::Image()); }, 481},
        {"remove unknown", [&] { list.listImages().Remove(Variant("nix")); }, 35601},
        {"size while filled", [&] { list.setImageWidth(32); }, 380},
    };
    // All cases run against the same list of 8 pictures. Reading position 9 fails, while for
    // inserting 9 would still be allowed as Count + 1; that is why the insert case uses 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf(c.call), c.error);
    }
    EXPECT_EQ(list.listImages().Count(), 8);  // nothing was added by a failed call
}

TEST_F(ImageListTest, InsertAndRemoveRenumberTheFollowingPictures) {
    // Inserting at 2 moves the old second picture to 3 and K3 from 4 to 5. Removing position 1
    // then brings the new picture to 1 and K3 back to 4.
    comctl::ListImage& added = list.listImages().Add(Variant(2), Variant("Neu"), gfx::Image(16, 16, 0x0000FF));
    EXPECT_EQ(added.Index(), 2);
    EXPECT_EQ(list.listImages()(Variant(3)).Picture().pixel(8, 8), colourOf(1));
    EXPECT_EQ(list.listImages()(Variant("K3")).Index(), 5);
    list.listImages().Remove(Variant(1));
    EXPECT_EQ(added.Index(), 1);  // the reference stays valid
    EXPECT_EQ(list.listImages()(Variant("K3")).Index(), 4);
    // The reference added is not read after this point, as its picture has left the list.
    list.listImages().Clear();
    EXPECT_EQ(list.listImages().Count(), 0);
    EXPECT_EQ(errorNumberOf([&] { list.listImages().Item(Variant(1)); }), 35600);
}

TEST(ImageList, FirstPictureSetsTheSizeAndLaterOnesAreScaledToIt) {
    comctl::ImageList list;
    EXPECT_EQ(list.ImageWidth(), 0);
    list.listImages().Add(Variant(), Variant("a"), gfx::Image(32, 32, 0x00FF00));
    // Width grows by 2 and height by 4, so the picture is stretched to the list's size and its
    // proportions are not kept.
    list.listImages().Add(Variant(), Variant("b"), gfx::Image(16, 8, 0xFF0000));
    EXPECT_EQ(list.ImageWidth(), 32);
    const gfx::Image& b = list.listImages()(Variant("b")).Picture();
    EXPECT_EQ(b.width(), 32);
    EXPECT_EQ(b.height(), 32);
    // The far corner shows that the scaled picture fills the whole area instead of sitting at the
    // top left.
    EXPECT_EQ(b.pixel(31, 31), 0xFF0000u);
    // A size given first is kept.
    comctl::ImageList small;
    // The size has to be given while the list is empty; with pictures in it the setter raises 380.
    small.setImageWidth(16);
    small.setImageHeight(16);
    small.listImages().Add(Variant(), Variant(), gfx::Image(32, 32, 0x00FF00));
    EXPECT_EQ(small.listImages()(Variant(1)).Picture().width(), 16);
    EXPECT_EQ(errorNumberOf([&] { small.setImageHeight(-1); }), 380);
}

TEST(ImageList, DrawLeavesMaskColouredPixelsAlone) {
    comctl::ImageList list;
    list.setMaskColor(gfx::rgb(255, 0, 255));
    // The picture is all mask colour except for the three pixels set next.
    gfx::Image pic(4, 4, gfx::rgb(255, 0, 255));
    pic.setPixel(1, 1, 0x0000FF);
    pic.setPixel(2, 1, 0x0000FF);
    pic.setPixel(3, 3, 0x00FF00);
    list.listImages().Add(Variant(), Variant("p"), pic);

    gfx::Image target(10, 10, 0xC0C0C0);
    auto canvas = gfx::createImageCanvas(target);
    // Drawn at (3, 2), picture pixel (1, 1) lands on (4, 3) and (3, 3) on (6, 5). The masked
    // pixels (0, 0) and (3, 1) fall on (3, 2) and (6, 3), where the grey must remain.
    list.listImages()(Variant("p")).Draw(*canvas, 3, 2);
    EXPECT_EQ(target.pixel(4, 3), 0x0000FFu);
    EXPECT_EQ(target.pixel(5, 3), 0x0000FFu);
    EXPECT_EQ(target.pixel(6, 5), 0x00FF00u);
    EXPECT_EQ(target.pixel(3, 2), 0xC0C0C0u);  // masked: the background stays
    EXPECT_EQ(target.pixel(6, 3), 0xC0C0C0u);

    // Without the mask every pixel is copied.
    list.setUseMaskColor(false);
    // The same target is drawn over again, and (3, 2), still grey after the first pass, now takes
    // the magenta.
    list.listImages()(Variant("p")).Draw(*canvas, 3, 2);
    EXPECT_EQ(target.pixel(3, 2), gfx::rgb(255, 0, 255));
}

TEST(ImageList, PictureFileHoldsThePictureWithTheMaskTransparent) {
    comctl::ImageList list;
    list.setMaskColor(kMagenta);
    gfx::Image pic(8, 8, kMagenta);
    pic.setPixel(7, 0, 0xFFFFFF);
    pic.setPixel(3, 4, 0x204080);
    // Only the mask colour was set on this list; that the mask is applied at all relies on it
    // being on by default.
    const comctl::ListImage& img = list.listImages().Add(Variant(), Variant("x"), pic);
    const std::string path = img.pictureFile();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(img.pictureFile(), path);  // written once
    gfx::Image back = gfx::Image::load(path);
    // The width is asserted before the pixel reads, since a file that failed to load would make
    // them pointless.
    ASSERT_EQ(back.width(), 8);
    EXPECT_EQ(back.pixel(7, 0), 0xFFFFFFu);
    EXPECT_EQ(back.pixel(3, 4), 0x204080u);
    EXPECT_NE(back.pixel(0, 0), kMagenta);  // transparent, not magenta
    // The folder is private to the user.
    const auto perms = std::filesystem::status(std::filesystem::path(path).parent_path()).permissions();
    // The folder must grant nothing to group or others: mode 700 passes, 750 fails.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // Without the mask the file keeps every pixel.
    comctl::ImageList plain;
    plain.setUseMaskColor(false);
    const std::string opaque = plain.listImages().Add(Variant(), Variant(), pic).pictureFile();
    EXPECT_EQ(gfx::Image::load(opaque).pixel(0, 0), kMagenta);
}

TEST(ImageList, PictureFileOfManyColoursIsWrittenWithoutTransparency) {
    comctl::ImageList list;
    gfx::Image pic(80, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) pic.setPixel(x, y, gfx::rgb(x, y, 7));  // 6400 colours
    const std::string path = list.listImages().Add(Variant(), Variant(), pic).pictureFile();
    gfx::Image back = gfx::Image::load(path);
    // 6400 colours are far beyond the 256 entries of an 8-bit palette, so an exact match in the
    // last pixel shows that the colours were not reduced on the way to the file.
    EXPECT_EQ(back.pixel(79, 79), gfx::rgb(79, 79, 7));
}

} // namespace
