// Pictures as characters: their RTF groups read and written back byte for
// byte, damaged data refused, edits that carry the picture with its
// character, and the room a picture takes in the layout.
#include "platform/wordproc/Picture.h"

#include "platform/wordproc/Layout.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/tests/PictureFixture.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {

using wordproc::testing::kRedPngHex;
const std::string kPngHex = kRedPngHex;

const std::string kPict = "{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300\n" + kPngHex + "}";

Document read(std::string_view rtf) { return wordproc::testing::readRtfText(rtf); }

} // namespace

TEST(Picture, AGroupReadsAsOneCharacterAndWritesBackByteForByte)
{
    const std::string src = "{\\rtf1{\\fonttbl{\\f0 Arial;}}A" + kPict + "B\\par}";
    const Document d = read(src);
    EXPECT_EQ(d.plainText32(), U"A\uFFFCB");
    ASSERT_EQ(d.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(d.paragraph(0).raw[0].offset, 2u); // behind its character
    Picture pic;
    ASSERT_TRUE(pictureAt(d.paragraph(0), 1, pic, true));
    EXPECT_EQ(pic.width(), 600);
    EXPECT_EQ(pic.height(), 300);
    EXPECT_EQ(pic.bytes.size(), 73u);

    const std::string out = writeRtf(d);
    const std::size_t at = out.find(kPict);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(kPict, at + 1), std::string::npos) << "written once";
    EXPECT_EQ(out.find("\\u65532"), std::string::npos) << "the character itself is not written: " << out;
    EXPECT_EQ(out.find("\\'3f"), std::string::npos) << out;
    Document back = read(out);
    EXPECT_TRUE(sameContent(d, back));
    EXPECT_EQ(writeRtf(back), out);
}

TEST(Picture, ControlWordsOfTheGroupGiveKindSizesAndScales)
{
    struct Case {
        std::string rtf;
        bool ok;
        PictureKind kind;
        int width, height;
    };
    const Case cases[] = {
        {"{\\pict\\pngblip\\picwgoal600\\pichgoal300\\picscalex200\\picscaley50 " + kPngHex + "}", true,
         PictureKind::Png, 1200, 150},
        {"{\\pict\\jpegblip\\picw1\\pich1\\picwgoal15\\pichgoal15 ffd8ff}", true, PictureKind::Jpeg, 15, 15},
        {"{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\pngblip\\picwgoal20\\pichgoal40 89}}", true,
         PictureKind::Png, 20, 40},
        {"{\\pict\\pngblip\\picwgoal90000\\pichgoal40\\picscalex200 89}", true, PictureKind::Png, 31680, 40},
        {"{\\pict\\wmetafile8\\picwgoal20\\pichgoal40 0102}", true, PictureKind::Wmf, 20, 40},
        {"{\\pict\\wmetafile8\\picw2540\\pich1270 0102}", true, PictureKind::Wmf, 1440, 720}, // 0.01 mm
        {"{\\pict\\emfblip\\picwgoal30\\pichgoal10 0102}", true, PictureKind::Emf, 30, 10},
        {"{\\pict\\pngblip\\picw4\\pich2\\bin4 \x89PNG}", true, PictureKind::Png, 60, 30},   // binary data, 96 a inch
        {"{\\pict\\pngblip\\bin9 \x89PNG}", false, {}, 0, 0},                      // more than the group holds
        // No size given: a PNG's own (4 x 2 pixels), also from binary data in a group of its own.
        {"{\\pict\\pngblip " + kPngHex + "}", true, PictureKind::Png, 60, 30},
        {"{\\pict\\pngblip {\\bin" + std::to_string(kPngHex.size() / 2) + wordproc::testing::redPngBytes() + "}}", true,
         PictureKind::Png, 60, 30},
        {"{\\pict\\dibitmap0\\picwgoal20\\pichgoal40 0102}", false, {}, 0, 0},   // no kind shown
        {"{\\pict\\pngblip\\picwgoal20\\pichgoal40 89zz}", false, {}, 0, 0},       // not hex
        {"{\\pict\\pngblip\\picwgoal20\\pichgoal40 895}", false, {}, 0, 0},        // half a byte
        {"{\\pict\\pngblip\\picwgoal20\\pichgoal40\\picscalex0 89}", false, {}, 0, 0},
        {"{\\pict\\pngblip\\picwgoal-20\\pichgoal40 89}", false, {}, 0, 0},
        {"{\\object\\pngblip 89}", false, {}, 0, 0},
        {"{\\pictx\\pngblip 89}", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        // The header alone gives the same kind and size as the whole group.
        for (const bool withData : {true, false}) {
            if (!withData && !c.ok)
                continue; // damaged data shows only when it is read
            Picture pic;
            ASSERT_EQ(parsePicture(c.rtf, pic, withData), c.ok);
            if (!c.ok)
                continue;
            EXPECT_EQ(pic.kind, c.kind);
            EXPECT_EQ(pic.width(), c.width);
            EXPECT_EQ(pic.height(), c.height);
            EXPECT_EQ(pic.bytes.empty(), !withData);
        }
    }
}

TEST(Picture, DamagedPictureDataIsKeptButNotShown)
{
    const std::string cases[] = {
        "{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + kPngHex.substr(0, 80) + "}", // cut in the data
        "{\\pict\\pngblip\\picwgoal600\\pichgoal300 89504e470d0a1a0a}",              // the signature only
        "{\\pict\\jpegblip\\picwgoal600\\pichgoal300 " + kPngHex + "}",              // PNG bytes as JPEG
        "{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + std::string(kPngHex).replace(60, 4, "0000") + "}",
    };
    for (const std::string& g : cases) {
        SCOPED_TRACE(g);
        const Document d = read("{\\rtf1 A" + g + "B}");
        EXPECT_EQ(d.plainText(), "AB");
        ASSERT_EQ(d.paragraph(0).raw.size(), 1u);
        EXPECT_NE(writeRtf(d).find(g), std::string::npos);
    }
    EXPECT_THROW(pictureFromBytes(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0}, 100, 100),
                 base::RuntimeError);
    EXPECT_THROW(pictureFromBytes(std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a'}, 100, 100), base::RuntimeError);
}

TEST(Picture, EditsCarryThePictureWithItsCharacter)
{
    Document d = read("{\\rtf1 xy}");
    CharFormat f;
    d.insertPicture(1, kPict, f);
    EXPECT_EQ(d.plainText32(), U"x\uFFFCy");
    Picture pic;
    ASSERT_TRUE(pictureAt(d.paragraph(0), 1, pic, false));

    // Text typed before it moves it on.
    d.insertText(0, std::string_view("ab"), f);
    ASSERT_TRUE(pictureAt(d.paragraph(0), 3, pic, false));
    // A copy of its character carries it.
    const Document frag = d.fragment(3, 1);
    ASSERT_TRUE(pictureAt(frag.paragraph(0), 0, pic, false));
    d.insertFragment(d.length(), frag);
    EXPECT_EQ(d.plainText32(), U"abx\uFFFCy\uFFFC");
    ASSERT_TRUE(pictureAt(d.paragraph(0), 5, pic, false));
    // Removing the character removes the picture, the other one stays.
    d.remove(3, 1);
    EXPECT_EQ(d.plainText32(), U"abxy\uFFFC");
    ASSERT_EQ(d.paragraph(0).raw.size(), 1u);
    EXPECT_TRUE(pictureAt(d.paragraph(0), 4, pic, false));
    // Removing the text before it keeps it.
    d.remove(0, 4);
    EXPECT_EQ(d.plainText32(), U"\uFFFC");
    EXPECT_TRUE(pictureAt(d.paragraph(0), 0, pic, false));
    // Written and read back it is the same picture character.
    const Document back = read(writeRtf(d));
    EXPECT_TRUE(sameContent(d, back));
}

TEST(Picture, TheLineMakesRoomForThePicture)
{
    // Fixed metrics: 10 pt characters are 100 twips wide, ascent 180, descent 60.
    const Document d = read("{\\rtf1\\fs20 A{\\pict\\pngblip\\picwgoal600\\pichgoal300\\picscalex200 " + kPngHex + "}B\\par C}");
    Layout l(d);
    l.update();
    ASSERT_EQ(l.lines().size(), 2u);
    const LineInfo& first = l.lines()[0];
    EXPECT_EQ(first.width, 100 + 1200 + 100);
    EXPECT_EQ(first.ascent, 300);
    EXPECT_EQ(first.height, 300 + 60);
    EXPECT_EQ(l.lines()[1].top, 360);
    EXPECT_EQ(l.lines()[1].height, 240);
    EXPECT_EQ(l.caret(2).x, 1300);
    EXPECT_EQ(l.positionAt(0, 1250, 100), 2u);
}

TEST(Picture, APictureWiderThanTheLineStandsOnALineOfItsOwn)
{
    Document d = read("{\\rtf1\\fs20 ab cd}");
    PageSetup pg = d.page();
    pg.width = pg.marginLeft + pg.marginRight + 1000;
    d.setPage(pg);
    d.insertPicture(3, "{\\pict\\pngblip\\picwgoal5000\\pichgoal300 " + kPngHex + "}", CharFormat{});
    Layout l(d);
    l.update();
    // "ab ", the picture, "cd".
    ASSERT_EQ(l.lines().size(), 3u);
    EXPECT_EQ(l.lines()[1].start, 3u);
    EXPECT_EQ(l.lines()[1].length, 1u);
    EXPECT_EQ(l.lines()[1].width, 5000);
    EXPECT_EQ(l.lines()[1].height, 300 + 60);
    EXPECT_EQ(l.lines()[2].start, 4u);
}

#include "platform/gfx/Image.h"

// Pictures other writers hold in other forms are shown: a WMF, a PNG as
// binary data, a shape whose picture stands in its {\shppict}. Each paints
// red where the layout puts it.
TEST(Picture, MetafilesBinaryDataAndShapePicturesAreShown)
{
    using wordproc::testing::hexOf;
    const std::string wmf = wordproc::testing::redWmf().substr(22); // RTF holds it without the placeable header
    const std::string png = wordproc::testing::redPngBytes();
    const struct {
        const char* what;
        std::string group;
        bool placed;
    } cases[] = {
        {"a WMF", "{\\pict\\wmetafile8\\picw1764\\pich882\\picwgoal1000\\pichgoal500 " + hexOf(wmf) + "}", false},
        {"a PNG as binary data",
         "{\\*\\shppict{\\pict\\pngblip\\picwgoal1000\\pichgoal500\\bin" + std::to_string(png.size()) + " " + png + "}}",
         false},
        {"a shape with its picture in \\shppict",
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1000\\shpbottom500\\shpbxmargin\\shpbymargin\\shpwr3"
         "{\\sp{\\sn shapeType}{\\sv 75}}{\\shppict{\\pict\\pngblip\\picwgoal1000\\pichgoal500 " +
             wordproc::testing::kRedPngHex + "}}}}",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document d = read("{\\rtf1 " + c.group + "x\\par}");
        d.setPage(PageSetup{4000, 4000, 0, 0, 0, 0});
        Layout l(d);
        l.update();
        if (c.placed) {
            EXPECT_EQ(l.placedPictures().size(), 1u);
        } else {
            Picture pic;
            EXPECT_TRUE(pictureAt(d.paragraph(0), 0, pic, true));
            EXPECT_TRUE(pictureDecodes(pic));
        }
        gfx::Image image(100, 100);
        auto canvas = gfx::createImageCanvas(image, 96);
        canvas->fillRect(gfx::Rect{0, 0, 100, 100}, gfx::solidBrush(0xFFFFFF));
        canvas->setMapMode(gfx::MapMode::Anisotropic);
        canvas->setWindowExt({1440, 1440});
        canvas->setViewportExt({96, 96});
        l.paintPage(*canvas, 0, 0, 0, PaintOptions{});
        canvas.reset();
        // The middle of the 1000 x 500 twips box (about 67 x 33 pixels).
        EXPECT_EQ(image.pixel(33, 16) & 0xFFFFFF, 0x0000FFu) << std::hex << image.pixel(33, 16);
        // The group is written back as it was read.
        EXPECT_NE(writeRtf(d).find(c.group.substr(0, 40)), std::string::npos);
    }
}
