// The document pictures fitted to their cell and drawn pictures added to an
// image list at its size and mask colour.
#include "platform/comctl/PicturePainter.h"

#include "platform/comctl/ImageList.h"

#include <gtest/gtest.h>

namespace {

using comctl::DocumentPicture;
using namespace comctl::palette;

// Draws the small document pictures and checks their pixels: the outline closes inside the cell,
// no two pictures are alike, and a picture added to an image list takes that list's size and mask
// colour. Pictures are drawn on a ground of the mask colour, so a pixel still holding it was left
// unpainted. The tests compare exact colours.
constexpr gfx::Color kMask = gfx::rgb(255, 0, 255);

// Counts the pixels of one row that match the ink colour exactly; blended shades would not count.
int inkInRow(const gfx::Image& img, int y)
{
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
        n += img.pixel(x, y) == kInk ? 1 : 0;
    return n;
}

TEST(DocumentPictures, BottomOutlineStaysInsideTheCell)
{
    // A picture drawn for 16 rows into a 15-row cell loses its bottom edge:
    // one of the last two rows must carry a closed horizontal outline.
    struct Row {
        DocumentPicture which;
        const char* name;
    };
    const Row rows[] = {{DocumentPicture::New, "New"},         {DocumentPicture::Open, "Open"},
                        {DocumentPicture::Save, "Save"},       {DocumentPicture::Print, "Print"},
                        {DocumentPicture::Preview, "Preview"}};
    for (int height : {15, 16}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(height));
            const gfx::Image img = comctl::drawnPicture(
                16, height, kMask, [&](comctl::PicturePainter& p) { comctl::drawDocumentPicture(p, row.which, height); });
            ASSERT_EQ(img.height(), height);
            // Eight ink pixels are half of the 16-pixel width, enough to tell a closed edge from
            // the ends of two side lines. Either of the last two rows may carry it.
            EXPECT_GE(std::max(inkInRow(img, height - 1), inkInRow(img, height - 2)), 8);
            EXPECT_EQ(img.pixel(0, 0), kMask);  // the corner shows the ground
        }
    }
}

TEST(DocumentPictures, EveryPictureDiffers)
{
    const DocumentPicture all[] = {DocumentPicture::New,   DocumentPicture::Open,  DocumentPicture::Save,
                                   DocumentPicture::Mail,  DocumentPicture::Print, DocumentPicture::Preview};
    std::vector<gfx::Image> pictures;
    for (DocumentPicture d : all)
        pictures.push_back(comctl::drawnPicture(16, 15, kMask, [d](comctl::PicturePainter& p) {
            comctl::drawDocumentPicture(p, d, 15);
        }));
    auto same = [](const gfx::Image& a, const gfx::Image& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return false;
        return true;
    };
    // Starting j at i + 1 compares each pair once and no picture with itself: 15 pairs for six
    // pictures.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_FALSE(same(pictures[i], pictures[j])) << i << " " << j;
}

TEST(DrawnPictures, TakeTheListsSizeAndMaskColour)
{
    struct Row {
        int width, height;  // 0: the list has no size yet
        int expectWidth, expectHeight;
    };
    // A list without a size gets 16 by 16 pictures; a size already set is kept.
    const Row rows[] = {{0, 0, 16, 16}, {16, 15, 16, 15}, {24, 22, 24, 22}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        comctl::ImageList list;
        list.setMaskColor(kMask);
        if (row.width > 0) {
            list.setImageWidth(row.width);
            list.setImageHeight(row.height);
        }
        comctl::addDrawnPicture(list, "Dot", [](comctl::PicturePainter& p) { p.fill(2, 2, 4, 4, kRed); });
        const gfx::Image& img = list.listImages()("Dot").Picture();
        EXPECT_EQ(img.width(), row.expectWidth);
        EXPECT_EQ(img.height(), row.expectHeight);
        // The fill from 2,2 to 4,4 leaves out its right and bottom bounds: pixels 2 and 3 are red,
        // and 4 still shows the mask.
        EXPECT_EQ(img.pixel(3, 3), kRed);
        EXPECT_EQ(img.pixel(4, 4), kMask);
        EXPECT_EQ(img.pixel(row.expectWidth - 1, row.expectHeight - 1), kMask);
    }
}

} // namespace
