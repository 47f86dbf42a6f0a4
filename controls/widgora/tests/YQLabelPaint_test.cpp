// Painting of the label user control on an image: background, the border
// under the platform style and without it, the grey caption when disabled.
#include "Controls_p.h"

#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace widgora::testing {
namespace {

// The mask drops the top byte of each pixel, so c has to be a plain 24-bit colour for anything to
// match.
int countColour(const gfx::Image& image, gfx::Color c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == c;
    return n;
}

class LabelPaintTest : public forms::FormsTest {
protected:
    LabelPaintTest() { ui.setTwipsPerPixel(15); }
    // Calls the paint handler directly, without showing the form. The image starts in a fill
    // colour of its own, so pixels the label leaves unpainted are not mistaken for its background.
    gfx::Image paint(YQLabel& label)
    {
        gfx::Image image(100, 20, 0x00FF00FF);
        auto canvas = gfx::createImageCanvas(image);
        label.OnPaint(*canvas, {0, 0, 100, 20});
        return image;
    }
    HostForm f;
};

TEST_F(LabelPaintTest, EmptyCaptionPaintsBackgroundAndBorderOnly)
{
    f.Lbl.setCaption("");
    f.Lbl.setBorderStyle(1);
    const gfx::Image image = paint(f.Lbl);
    const gfx::Color face = gfx::resolveColor(forms::vbButtonFace);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, styleEditBorderColour(true));
    // 100 x 20 less a border of one pixel all round is 98 x 18, or 1764 pixels. An exact count
    // also rules out stray text and unpainted spots.
    EXPECT_EQ(countColour(image, face), 98 * 18);
}

TEST_F(LabelPaintTest, DisabledLabelHasGreyCaptionAndTheDisabledBorderColour)
{
    f.Lbl.setBorderStyle(1);
    f.Lbl.setCaption("Baustelle");
    f.Lbl.setEnabled(false);
    const gfx::Image image = paint(f.Lbl);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, styleEditBorderColour(false));
    // Just a lower bound, as the number of pixels in the exact text colour depends on how the font
    // is drawn.
    EXPECT_GT(countColour(image, gfx::resolveColor(forms::vbGrayText)), 5);
    EXPECT_EQ(countColour(image, gfx::resolveColor(forms::vbButtonText)), 0);
}

TEST_F(LabelPaintTest, WithoutTheStyleBorderIsASunkenEdgeOrABlackLine)
{
    f.Lbl.setAmbientUserMode(false);
    f.Lbl.ReadProperties(controls::PropertyBag{});
    // Set after ReadProperties, because loading from an empty bag replaces the properties with
    // their defaults.
    f.Lbl.setCaption("");
    f.Lbl.setBorderStyle(1);
    const gfx::Image sunken = paint(f.Lbl);
    // The sunken edge: shadow on the top left, highlight on the bottom right.
    EXPECT_NE(sunken.pixel(0, 0) & 0xFFFFFF, sunken.pixel(99, 19) & 0xFFFFFF);
    f.Lbl.setAppearance(0);
    const gfx::Image flat = paint(f.Lbl);
    EXPECT_EQ(flat.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(flat.pixel(99, 19) & 0xFFFFFF, 0x000000u);
}

TEST_F(LabelPaintTest, CaptionAlignmentMovesTheText)
{
    f.Lbl.setCaption("ab");
    // firstInk looks for pixels of exactly 0, so the caption must be drawn in pure black.
    f.Lbl.setForeColor(0x000000);
    // Goes column by column, so the x returned is the leftmost column with a black pixel, or -1
    // when there is none.
    auto firstInk = [](const gfx::Image& image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                    return x;
        return -1;
    };
    const int left = firstInk(paint(f.Lbl));
    f.Lbl.setAlignment(1); // right
    const int right = firstInk(paint(f.Lbl));
    f.Lbl.setAlignment(2); // centre
    const int centre = firstInk(paint(f.Lbl));
    // Without this check a missing left-aligned text, reported as -1, would pass the comparison
    // below.
    EXPECT_GE(left, 0);
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
}

} // namespace
} // namespace widgora::testing
