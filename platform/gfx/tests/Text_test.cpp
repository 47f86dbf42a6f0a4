// Text on the canvas: measurement, TextOut alignment and background,
// escapement, and DrawText's line breaking and alignment.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

// Draws and measures text on small white images and checks the sizes the canvas reports against
// the pixels it changes. Many expected positions are worked out from textExtent or textMetrics on
// the same canvas, so they follow the font in use. The fixture makes a new image and canvas for
// each of its tests; fonts, modes and alignment are canvas state and have to be set before the
// call they should affect. The symbol font test at the end works on images of its own and compares
// whole drawings.
constexpr Color white = 0xFFFFFF;
constexpr Color black = 0x000000;
// The red part sits in the lowest byte, so the order is the reverse of the usual RRGGBB notation.
constexpr Color red = 0x0000FF;
constexpr Color green = 0x00FF00;

// A negative height gives the character size and a positive one the height of the whole cell,
// which is taller for the same glyphs.
Font arial(int height, int weight = 400)
{
    Font f;
    f.faceName = "Arial";
    f.height = height;
    f.weight = weight;
    return f;
}

class TextTest : public ::testing::Test {
protected:
    // The canvas draws into the image, so the image gets its final size first. A test that needs
    // another font selects it over this one.
    void SetUp() override
    {
        image = Image(300, 200, white);
        canvas = createImageCanvas(image, 96);
        canvas->selectFont(arial(-16));
    }
    // The bounding box of pixels that are not white (empty Rect{} when none).
    Rect inked(int x0 = 0, int y0 = 0, int x1 = 300, int y1 = 200) const
    {
        // The box starts inside out, so the first inked pixel sets all four sides. Right and
        // bottom are one past the ink: a single pixel at (5, 7) gives {5, 7, 6, 8}.
        Rect box{x1, y1, x0, y0};
        bool any = false;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != white) {
                    any = true;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        // Without the flag a blank area would return the inside-out start box, and comparisons
        // with Rect{} would fail.
        return any ? box : Rect{};
    }
    // Counts exact matches only; a glyph edge blended with the background is not counted.
    int count(Color c) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == c;
        return n;
    }
    // Declared before the canvas, so it is destroyed after the canvas that draws into it.
    Image image;
    std::unique_ptr<Canvas> canvas;
};

TEST_F(TextTest, ExtentGrowsWithFontSizeAndTextLength)
{
    int lastWidth = 0;
    int lastHeight = 0;
    for (int points : {6, 8, 10, 12, 16, 24, 36}) {
        SCOPED_TRACE(points);
        canvas->selectFont(arial(canvas->fontHeightForPoints(points)));
        const Size s = canvas->textExtent("Baustelle");
        EXPECT_GT(s.cx, lastWidth);
        EXPECT_GT(s.cy, lastHeight);
        lastWidth = s.cx;
        lastHeight = s.cy;
    }
    EXPECT_LT(canvas->textExtent("Bau").cx, canvas->textExtent("Baustelle").cx);
    EXPECT_EQ(canvas->textExtent("").cx, 0);
}

TEST_F(TextTest, ExtentIsInLogicalUnits)
{
    const Size pixels = canvas->textExtent("Sicherheit");
    canvas->setMapMode(MapMode::Twips);
    canvas->selectFont(arial(-240)); // the same 16 pixels
    const Size twips = canvas->textExtent("Sicherheit");
    // At 96 pixels to the inch a pixel is 1440 / 96 = 15 twips, and the font height of 240 is
    // again 16 pixels. The tolerance of 30 twips is two pixels, for rounding in either
    // measurement.
    EXPECT_NEAR(twips.cx, pixels.cx * 15, 30);
    EXPECT_NEAR(twips.cy, pixels.cy * 15, 30);
}

TEST_F(TextTest, BoldIsWiderThanNormal)
{
    const int normal = canvas->textExtent("Gesundheitsschutz").cx;
    canvas->selectFont(arial(-16, 700));
    EXPECT_GT(canvas->textExtent("Gesundheitsschutz").cx, normal);
}

TEST_F(TextTest, MetricsAddUp)
{
    const TextMetrics tm = canvas->textMetrics();
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_GT(tm.ascent, tm.descent);
    EXPECT_GE(tm.height, 16);
    EXPECT_GT(tm.aveCharWidth, 0);
    EXPECT_GE(tm.maxCharWidth, tm.aveCharWidth);
    // The height of an extent is that of the font's cell, not of the letters' ink.
    EXPECT_EQ(canvas->textExtent("Hg").cy, tm.height);
}

TEST_F(TextTest, PositiveHeightIsTheCellHeight)
{
    canvas->selectFont(arial(30));
    EXPECT_NEAR(canvas->textMetrics().height, 30, 1);
    canvas->selectFont(arial(-30));
    // Here 30 is the character size without the leading inside the cell, so the cell comes out
    // taller.
    EXPECT_GT(canvas->textMetrics().height, 30);
}

TEST_F(TextTest, TextOutDrawsInTheTextColourWithinItsExtent)
{
    canvas->setBkMode(BkMode::Transparent);
    canvas->setTextColor(red);
    canvas->textOut(20, 30, "Plan");
    const Size s = canvas->textExtent("Plan");
    const Rect box = inked();
    ASSERT_FALSE(box.isEmpty());
    // (20, 30) is the top left corner of the cell. One pixel of slack at the left and right lets
    // glyph edges reach slightly past it; above and below there is none.
    EXPECT_GE(box.left, 19);
    EXPECT_GE(box.top, 30);
    EXPECT_LE(box.right, 20 + s.cx + 1);
    EXPECT_LE(box.bottom, 30 + s.cy);
    EXPECT_GT(count(red), 10);
}

TEST_F(TextTest, OpaqueTextFillsItsCellWithTheBackground)
{
    canvas->setBkMode(BkMode::Opaque);
    canvas->setBkColor(green);
    canvas->textOut(20, 30, "Plan");
    const Size s = canvas->textExtent("Plan");
    EXPECT_EQ(image.pixel(20, 30), green);
    // The cell excludes its right and bottom edge, so its last pixel is one less than origin plus
    // extent.
    EXPECT_EQ(image.pixel(20 + s.cx - 1, 30 + s.cy - 1), green);
    EXPECT_EQ(image.pixel(20 + s.cx + 1, 30), white);
}

TEST_F(TextTest, AlignmentMovesTheReferencePoint)
{
    canvas->setBkMode(BkMode::Opaque);
    canvas->setBkColor(green);
    const Size s = canvas->textExtent("Text");
    // With both flags the cell covers x from 200 - s.cx to 199 and y from 100 - s.cy to 99, which
    // the four probes check from inside and outside.
    canvas->setTextAlign(ta::Right | ta::Bottom);
    canvas->textOut(200, 100, "Text");
    // The cell ends at the reference point.
    EXPECT_EQ(image.pixel(199, 99), green);
    EXPECT_EQ(image.pixel(200 - s.cx, 100 - s.cy), green);
    EXPECT_EQ(image.pixel(201, 99), white);
    EXPECT_EQ(image.pixel(199, 101), white);
}

TEST_F(TextTest, UpdateCpDrawsAtAndAdvancesTheCurrentPosition)
{
    canvas->setTextAlign(ta::UpdateCP);
    canvas->moveTo(10, 10);
    // The coordinates given here are ignored under UpdateCP: the text starts at (10, 10), and
    // afterwards x has moved on by the text's width while y is unchanged.
    canvas->textOut(999, 999, "Ab");
    const int w = canvas->textExtent("Ab").cx;
    EXPECT_EQ(canvas->currentPosition(), (Point{10 + w, 10}));
    EXPECT_LT(inked().right, 10 + w + 2);
}

TEST_F(TextTest, EscapementTurnsTheTextLine)
{
    canvas->setBkMode(BkMode::Transparent);
    Font f = arial(-16);
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    f.escapement = 900; // upwards
    canvas->selectFont(f);
    canvas->textOut(100, 150, "Bauzeitenplan");
    const Rect box = inked();
    const int w = canvas->textExtent("Bauzeitenplan").cx;
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.height(), box.width());
    EXPECT_NEAR(box.bottom, 150, 3);
    // textExtent still gives the length along the unturned line, so the text climbs from y = 150
    // to about 150 - w.
    EXPECT_NEAR(box.top, 150 - w, 4);
    EXPECT_GE(box.left, 99);
}

TEST_F(TextTest, CalcRectMeasuresWithoutDrawing)
{
    // The rectangle starts without any size; CalcRect keeps its top left corner and sets right and
    // bottom from the text.
    Rect r{10, 10, 10, 10};
    const int h = canvas->drawText("Baustelle", r, dt::CalcRect | dt::SingleLine);
    const Size s = canvas->textExtent("Baustelle");
    EXPECT_EQ(h, s.cy);
    EXPECT_NEAR(r.right, 10 + s.cx, 1);
    EXPECT_EQ(r.bottom, 10 + s.cy);
    EXPECT_EQ(inked(), Rect{});
}

TEST_F(TextTest, WordBreakWrapsToTheWidthAndLineBreaksStartLines)
{
    const int lineHeight = canvas->textMetrics().height;
    const int wordWidth = canvas->textExtent("Gefahr").cx;
    // A width of wordWidth + 5 has no room for a second word, hence three lines; 2 * wordWidth +
    // 20 takes two words and the space between them, hence two. The pair \r\n is one break, while
    // a lone \n or \r is a break each.
    struct Case {
        const char* text;
        int width;
        int lines;
    } cases[] = {
        {"Gefahr", 500, 1},
        {"Gefahr Gefahr Gefahr", 500, 1},
        {"Gefahr Gefahr Gefahr", wordWidth + 5, 3},
        {"Gefahr Gefahr Gefahr", 2 * wordWidth + 20, 2},
        {"Gefahr\r\nGefahr", 500, 2},
        {"Gefahr\nGefahr\rGefahr", 500, 3},
        {"Gefahrenstelle", 10, 1}, // a long word is not split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Rect r{0, 0, c.width, 0};
        const int h = canvas->drawText(c.text, r, dt::CalcRect | dt::WordBreak);
        EXPECT_EQ(h, c.lines * lineHeight);
        EXPECT_EQ(r.bottom, c.lines * lineHeight);
    }
}

TEST_F(TextTest, CalcRectWidensForALongWordAndNarrowsToTheText)
{
    // CalcRect sets the right side in both directions: 1000 shrinks to the word, and 5 grows to
    // the word that cannot be broken.
    Rect wide{0, 0, 1000, 0};
    canvas->drawText("Gefahr", wide, dt::CalcRect | dt::WordBreak);
    EXPECT_NEAR(wide.right, canvas->textExtent("Gefahr").cx, 1);
    Rect narrow{0, 0, 5, 0};
    canvas->drawText("Gefahrenstelle", narrow, dt::CalcRect | dt::WordBreak);
    EXPECT_NEAR(narrow.right, canvas->textExtent("Gefahrenstelle").cx, 1);
}

TEST_F(TextTest, SingleLineIgnoresLineBreaks)
{
    Rect r{0, 0, 0, 0};
    EXPECT_EQ(canvas->drawText("a\r\nb", r, dt::CalcRect | dt::SingleLine), canvas->textMetrics().height);
}

TEST_F(TextTest, MnemonicsAreNotMeasuredUnlessNoPrefix)
{
    Rect a{0, 0, 0, 0};
    canvas->drawText("&Datei", a, dt::CalcRect | dt::SingleLine);
    EXPECT_NEAR(a.right, canvas->textExtent("Datei").cx, 1);
    Rect b{0, 0, 0, 0};
    canvas->drawText("&Datei", b, dt::CalcRect | dt::SingleLine | dt::NoPrefix);
    EXPECT_NEAR(b.right, canvas->textExtent("&Datei").cx, 1);
    Rect c{0, 0, 0, 0};
    // A doubled ampersand stands for one that is shown, so the width is that of three characters.
    canvas->drawText("A&&B", c, dt::CalcRect | dt::SingleLine);
    EXPECT_NEAR(c.right, canvas->textExtent("A&B").cx, 1);
}

TEST_F(TextTest, CentredAndVerticallyCentredSingleLine)
{
    canvas->setBkMode(BkMode::Opaque);
    canvas->setBkColor(green);
    Rect r{0, 0, 300, 200};
    canvas->drawText("Mitte", r, dt::Center | dt::VCenter | dt::SingleLine);
    const Size s = canvas->textExtent("Mitte");
    const Rect box = inked();
    // The opaque background inks the whole cell, so the box found is the cell itself and its
    // margins can be compared with half the space left over.
    EXPECT_NEAR(box.left, (300 - s.cx) / 2, 2);
    EXPECT_NEAR(box.top, (200 - s.cy) / 2, 2);
    EXPECT_NEAR(box.width(), s.cx, 2);
}

TEST_F(TextTest, RightAlignedTextEndsAtTheRightEdge)
{
    canvas->setBkMode(BkMode::Opaque);
    canvas->setBkColor(green);
    Rect r{0, 0, 250, 50};
    canvas->drawText("rechts", r, dt::Right | dt::SingleLine);
    // The filled background reaches the end of the cell, so the gap a glyph leaves at its own
    // right side does not matter.
    EXPECT_NEAR(inked().right, 250, 1);
}

TEST_F(TextTest, DrawTextIsClippedToItsRectangleUnlessNoClip)
{
    canvas->setBkMode(BkMode::Transparent);
    Rect r{10, 10, 30, 40};
    canvas->drawText("Sicherheitskoordination", r, dt::SingleLine);
    EXPECT_LE(inked().right, 30);
    Rect r2{10, 100, 30, 140};
    canvas->drawText("Sicherheitskoordination", r2, dt::SingleLine | dt::NoClip);
    // The search starts at y = 100 to leave out the clipped text above. Ink past x = 60 is well
    // outside the rectangle, which ends at 30.
    EXPECT_GT(inked(0, 100, 300, 200).right, 60);
    // The clip of DrawText does not stay behind.
    canvas->fillRect(Rect{200, 0, 210, 10}, solidBrush(red));
    EXPECT_EQ(image.pixel(205, 5), red);
}

TEST_F(TextTest, ExpandTabsUsesEightAverageCharacters)
{
    const int tab = 8 * canvas->textMetrics().aveCharWidth;
    Rect r{0, 0, 0, 0};
    canvas->drawText("a\tb", r, dt::CalcRect | dt::SingleLine | dt::ExpandTabs);
    // The tab leads to the next stop and is not a fixed gap: "a" ends before the first stop, so
    // "b" begins at the stop and the width of "a" drops out of the sum.
    EXPECT_NEAR(r.right, tab + canvas->textExtent("b").cx, 2);
}

TEST_F(TextTest, TextInAPathIsFilledLikeAShape)
{
    Font f = arial(-60, 700);
    canvas->selectFont(f);
    canvas->setBkMode(BkMode::Transparent);
    canvas->beginPath();
    canvas->textOut(10, 10, "H");
    canvas->endPath();
    // Between beginPath and endPath the text only adds its outline to the path; ink appears with
    // fillPath, in the brush's colour and not the text colour.
    EXPECT_EQ(inked(), Rect{});
    canvas->selectBrush(solidBrush(red));
    canvas->fillPath();
    EXPECT_GT(count(red), 100);
}

TEST_F(TextTest, EmptyDrawTextIsZero)
{
    Rect r{5, 5, 50, 50};
    EXPECT_EQ(canvas->drawText("", r, dt::CalcRect), 0);
    // With no text both sides collapse onto the top left corner, so the old size is lost.
    EXPECT_EQ(r, (Rect{5, 5, 5, 5}));
}

} // namespace
} // namespace gfx

namespace gfx {
namespace {

// The pixels of text drawn in a font at (4, 4) on a white 60 x 40 image.
Image drawnIn(const std::string& family, const std::string& text)
{
    Image image(60, 40, white);
    auto canvas = createImageCanvas(image, 96);
    Font f;
    f.faceName = family;
    f.height = -24;
    canvas->selectFont(f);
    canvas->setBkMode(BkMode::Transparent);
    canvas->textOut(4, 4, text);
    return image;
}

// Both images must have the same size, because the loops take their limits from a alone; here each
// is 60 x 40.
bool samePixels(const Image& a, const Image& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST(SymbolFontText, AMarkTheSymbolFontLacksWasAnEmptyBox)
{
    // The Wingdings installed here has no up-down arrow (244) and no
    // spectacles (36): they come from the fallback family as their Unicode
    // equivalents, measured as drawn. Its check mark (252) it has.
    struct Case {
        // The wingdings strings are UTF-8, so the codes 244 and 252 take two bytes each, while 36
        // is the plain character $.
        const char* name;
        std::string wingdings;
        std::string equivalent;  // in DejaVu Sans; empty: the font's own glyph
    };
    const Case cases[] = {
        {"up-down arrow", "\xC3\xB4", "\xE2\x87\xB3"},
        {"spectacles", "$", "\xE2\x8C\x98"},
        {"check mark", "\xC3\xBC", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image drawn = drawnIn("Wingdings", c.wingdings);
        if (c.equivalent.empty()) {
            // The glyph must differ both from the fallback family's check mark and from a blank
            // image, which leaves the symbol font's own.
            EXPECT_FALSE(samePixels(drawn, drawnIn("DejaVu Sans", "\xE2\x9C\x94")));
            EXPECT_FALSE(samePixels(drawn, Image(60, 40, white)));
            continue;
        }
        EXPECT_TRUE(samePixels(drawn, drawnIn("DejaVu Sans", c.equivalent)));
        Image probe(10, 10, white);
        auto canvas = createImageCanvas(probe, 96);
        Font f;
        f.height = -24;
        f.faceName = "Wingdings";
        canvas->selectFont(f);
        // Measured with Wingdings selected, yet the width must be that of the substitute in DejaVu
        // Sans; otherwise text placed by its extent would not fit what is drawn.
        const int wide = canvas->textExtent(c.wingdings).cx;
        f.faceName = "DejaVu Sans";
        canvas->selectFont(f);
        EXPECT_EQ(wide, canvas->textExtent(c.equivalent).cx);
        // The selected font stays Wingdings after the text.
        f.faceName = "Wingdings";
        canvas->selectFont(f);
        canvas->textExtent(c.wingdings);
        EXPECT_EQ(canvas->font().faceName, "Wingdings");
    }
}

} // namespace
} // namespace gfx
