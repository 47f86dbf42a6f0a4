// Pictures placed on the page: shape groups read from hand-written RTF and
// written back byte for byte, what their control words say, damaged groups
// kept but not placed, and their boxes on the page of the anchor paragraph.
#include "platform/wordproc/PlacedPicture.h"

#include "platform/wordproc/Layout.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/tests/PictureFixture.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {

const std::string kPict =
    "{\\pict\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300\n" + wordproc::testing::kRedPngHex + "}";

// A shape group as another writer lays it out: the place, the anchors, the
// flow, properties (distances in EMUs) and a result group for readers that
// do not know shapes.
std::string shape(const std::string& inst, const std::string& pict = kPict)
{
    return "{\\shp{\\*\\shpinst" + inst + "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fBehindDocument}{\\sv 0}}" +
           "{\\sp{\\sn dxWrapDistLeft}{\\sv 114300}}{\\sp{\\sn dyWrapDistBottom}{\\sv 63500}}" +
           "{\\sp{\\sn pib}{\\sv " + pict + "}}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara\\dodhgt8192}}}";
}

Document read(std::string_view rtf) { return wordproc::testing::readRtfText(rtf); }

} // namespace

TEST(PlacedPicture, AShapeGroupIsKeptWhereItStandsAndWrittenBackByteForByte)
{
    const std::string group =
        shape("\\shpleft1134\\shptop-567\\shpright2334\\shpbottom33\\shpbxpage\\shpbxignore\\shpbypara\\shpbyignore"
              "\\shpwr2\\shpwrk0\\shpfblwtxt0\\shpz0\\shplid1025");
    const std::string src = "{\\rtf1{\\fonttbl{\\f0 Arial;}}Vor" + group + "nach\\par}";
    const Document d = read(src);
    EXPECT_EQ(d.plainText(), "Vornach") << "a placed picture takes no place in the text";
    ASSERT_EQ(d.paragraph(0).raw.size(), 1u);
    EXPECT_EQ(d.paragraph(0).raw[0].offset, 3u);
    PlacedPicture p;
    ASSERT_TRUE(parsePlacedPicture(d.paragraph(0).raw[0].rtf, p, true));
    EXPECT_EQ(p.left, 1134);
    EXPECT_EQ(p.top, -567);
    EXPECT_EQ(p.right, 2334);
    EXPECT_EQ(p.bottom, 33);
    EXPECT_EQ(p.fromX, PlacedPicture::From::Page);
    EXPECT_EQ(p.fromY, PlacedPicture::From::Paragraph);
    EXPECT_EQ(p.textFlow, 2);
    EXPECT_EQ(p.distance, (std::array<int, 4>{180, 0, 0, 100})); // 114300 and 63500 EMUs
    EXPECT_EQ(p.picture.bytes.size(), 73u);

    const std::string out = writeRtf(d);
    ASSERT_NE(out.find("Vor" + group + "nach"), std::string::npos) << out;
    const Document back = read(out);
    EXPECT_TRUE(sameContent(d, back));
    EXPECT_EQ(writeRtf(back), out);
}

TEST(PlacedPicture, WhatTheWriterStoresReadsBackTheSame)
{
    PlacedPicture p;
    ASSERT_TRUE(parsePicture(kPict, p.picture, true));
    p.picture.scaleX = 150;
    p.left = 1000, p.top = 200, p.right = 1900, p.bottom = 500;
    p.fromY = PlacedPicture::From::Margin;
    p.textFlow = 3;
    p.behindText = true;
    p.distance = {10, 20, 30, 40};
    const std::string rtf = placedPictureRtf(p);
    EXPECT_EQ(rtf.rfind("{\\shp{\\*\\shpinst\\shpleft1000\\shptop200\\shpright1900\\shpbottom500\\shpbxmargin"
                        "\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1",
                        0),
              0u)
        << rtf.substr(0, 200);
    EXPECT_NE(rtf.find("{\\sp{\\sn dxWrapDistLeft}{\\sv 6350}}"), std::string::npos) << rtf;
    PlacedPicture back;
    ASSERT_TRUE(parsePlacedPicture(rtf, back, true));
    EXPECT_EQ(back.left, 1000);
    EXPECT_EQ(back.bottom, 500);
    EXPECT_EQ(back.fromX, PlacedPicture::From::Margin);
    EXPECT_EQ(back.fromY, PlacedPicture::From::Margin);
    EXPECT_TRUE(back.behindText);
    EXPECT_EQ(back.distance, p.distance);
    EXPECT_EQ(back.picture.scaleX, 150);
    EXPECT_EQ(back.picture.bytes, p.picture.bytes);
}

TEST(PlacedPicture, DamagedShapeGroupsAreKeptButPlaceNothing)
{
    const struct {
        const char* what;
        std::string group;
    } rows[] = {
        {"no picture", "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright10\\shpbottom10}}"},
        {"picture data that is no hex",
         shape("\\shpleft0\\shptop0\\shpright10\\shpbottom10", "{\\pict\\pngblip\\picwgoal60\\pichgoal30 89zz}")},
        {"half a byte", shape("\\shpleft0\\shptop0\\shpright10\\shpbottom10",
                               "{\\pict\\pngblip\\picwgoal60\\pichgoal30 89504}")},
        {"a shape group of another kind", "{\\shpgrp{\\*\\shpinst\\shpleft0{\\sp{\\sn pib}{\\sv " + kPict + "}}}}"},
        {"a property without its value", "{\\shp{\\*\\shpinst{\\sp{\\sn pib}}}}"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const Document d = read("{\\rtf1 A" + r.group + "B}");
        EXPECT_EQ(d.plainText(), "AB");
        ASSERT_EQ(d.paragraph(0).raw.size(), 1u);
        PlacedPicture p;
        EXPECT_FALSE(parsePlacedPicture(d.paragraph(0).raw[0].rtf, p, true));
        Layout l(d);
        l.update();
        EXPECT_TRUE(l.placedPictures().empty());
        EXPECT_NE(writeRtf(d).find(r.group), std::string::npos) << "kept as read: " << writeRtf(d);
    }
    // A group that does not close is no shape; a box inside out takes the
    // picture's size; places beyond two page lengths are brought back.
    PlacedPicture p;
    EXPECT_FALSE(parsePlacedPicture("{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + kPict + "}}", p, false));
    ASSERT_TRUE(parsePlacedPicture(shape("\\shpleft500\\shptop99999999\\shpright100\\shpbottom0"), p, false));
    EXPECT_EQ(p.left, 500);
    EXPECT_EQ(p.right, 500 + 600);
    EXPECT_EQ(p.top, 63360);
    EXPECT_EQ(p.bottom, 63360 + 300);
}

TEST(PlacedPicture, TheBoxStandsOnThePageItsAnchorParagraphBeginsOn)
{
    // Fixed metrics: 10 pt lines are 240 twips high. A text area of 2400
    // twips holds ten lines; the anchor is the twelfth paragraph (page 2,
    // its second line, 240 twips down).
    std::string body;
    for (int i = 0; i < 11; ++i)
        body += "Zeile\\par ";
    const struct {
        const char* anchors;
        int left, top;
    } rows[] = {
        {"\\shpbxmargin\\shpbypara", 100, 240 + 50},
        {"\\shpbxcolumn", 100, 240 + 50}, // without a vertical anchor: the paragraph
        {"\\shpbxpage\\shpbymargin", 100 - 1417, 50},
        {"\\shpbxmargin\\shpbypage", 100, 50 - 1417},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.anchors);
        Document d = read("{\\rtf1\\fs20\\margl1417\\margt1417 " + body + "Anker" +
                          shape(std::string("\\shpleft100\\shptop50\\shpright700\\shpbottom350") + r.anchors) +
                          "\\par Ende}");
        PageSetup pg = d.page();
        pg.marginTop = 1417;
        pg.marginBottom = pg.height - 1417 - 2400;
        d.setPage(pg);
        Layout l(d);
        l.update();
        ASSERT_EQ(l.placedPictures().size(), 1u);
        const PlacedBox b = l.placedPictures()[0];
        EXPECT_EQ(b.para, 11u);
        EXPECT_EQ(b.page, 1);
        EXPECT_EQ(b.left, r.left);
        EXPECT_EQ(b.top, r.top);
        EXPECT_EQ(b.right - b.left, 600);
        EXPECT_EQ(b.bottom - b.top, 300);
        EXPECT_EQ(b.position, 11u * 6 + 5);
        // The lines are laid out as without the picture.
        EXPECT_EQ(l.lines().size(), 13u);
    }
}

namespace {

// A paragraph of 40 words beside a picture with text flow flow; the text
// area is 6000 twips wide. Fixed metrics: a character of 10 pt is 100
// twips wide, a line 240 twips high. The shape's distances are 180 twips
// on the left and 100 below.
Layout* layFlowing(std::unique_ptr<Document>& doc, std::unique_ptr<Layout>& layout, const std::string& inst,
                   const std::string& anchorText = "")
{
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "wort ";
    const std::string text = anchorText.empty() ? words + shape(inst) + "\\par Ende"
                                                : anchorText + shape(inst) + "\\par " + words + "\\par Ende";
    doc = std::make_unique<Document>(read("{\\rtf1\\fs20 " + text + "}"));
    PageSetup pg = doc->page();
    pg.marginLeft = 1000;
    pg.marginRight = pg.width - 1000 - 6000;
    doc->setPage(pg);
    layout = std::make_unique<Layout>(*doc);
    layout->update();
    return layout.get();
}

} // namespace

TEST(PlacedPicture, LinesBesideAPictureWithTextFlow2KeepClearOfItsBox)
{
    const struct {
        const char* what;
        const char* inst;
        int clearLeft;  // lines beside it start here or right of it
        int clearRight; // and end here or left of it
        bool beside;    // false: the lines are laid out as without the picture
    } rows[] = {
        {"picture on the left", "\\shpleft0\\shptop0\\shpright2000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr2",
         2000, 6000, true},
        {"picture on the right", "\\shpleft4000\\shptop0\\shpright6000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr2",
         0, 4000 - 180, true},
        {"picture in the middle: the wider side",
         "\\shpleft2000\\shptop0\\shpright3000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr2", 3000, 6000, true},
        {"text flow 3 stands in front", "\\shpleft0\\shptop0\\shpright2000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr3",
         0, 6000, false},
        {"in the page's margin", "\\shpleft0\\shptop0\\shpright800\\shpbottom1000\\shpbxpage\\shpbypara\\shpwr2", 0, 6000,
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<Document> doc;
        std::unique_ptr<Layout> owner;
        const Layout& l = *layFlowing(doc, owner, r.inst);
        // The box with its distances reaches 1100 twips down: lines with
        // tops 0 .. 960 stand beside it.
        int besideLines = 0;
        for (const LineInfo& line : l.lines()) {
            if (line.para != 0)
                continue;
            const bool inBand = line.top < 1100;
            if (inBand && r.beside) {
                ++besideLines;
                EXPECT_GE(line.left, r.clearLeft) << "line at " << line.top;
                EXPECT_LE(line.left + line.width, r.clearRight) << "line at " << line.top;
            } else {
                EXPECT_EQ(line.left, 0) << "line at " << line.top;
            }
        }
        EXPECT_EQ(besideLines, r.beside ? 5 : 0);
        // Every word is still there, in order.
        std::size_t chars = 0;
        for (const LineInfo& line : l.lines())
            if (line.para == 0)
                chars += line.length;
        EXPECT_EQ(chars, 200u);
    }
}

TEST(PlacedPicture, ABoxAsWideAsTheTextAreaPushesTheLinesBelowIt)
{
    std::unique_ptr<Document> doc;
    std::unique_ptr<Layout> owner;
    const Layout& l = *layFlowing(doc, owner, "\\shpleft0\\shptop0\\shpright6000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr2");
    ASSERT_FALSE(l.lines().empty());
    // 1000 twips and the distance of 100 below.
    EXPECT_EQ(l.lines()[0].top, 1100);
    EXPECT_EQ(l.lines()[0].left, 0);
    // The picture stays where its paragraph began.
    ASSERT_EQ(l.placedPictures().size(), 1u);
    EXPECT_EQ(l.placedPictures()[0].top, 0);
}

TEST(PlacedPicture, APictureReachingIntoTheNextParagraphShortensItsLinesToo)
{
    std::unique_ptr<Document> doc;
    std::unique_ptr<Layout> owner;
    const Layout& l = *layFlowing(doc, owner,
                                  "\\shpleft0\\shptop0\\shpright2000\\shpbottom1000\\shpbxmargin\\shpbypara\\shpwr2",
                                  "Anker");
    int beside = 0, full = 0;
    for (const LineInfo& line : l.lines()) {
        if (line.para != 1)
            continue;
        // The paragraph begins at 240; lines above 1100 stand beside the box.
        if (line.top < 1100) {
            EXPECT_GE(line.left, 2000);
            ++beside;
        } else {
            EXPECT_EQ(line.left, 0);
            ++full;
        }
    }
    EXPECT_EQ(beside, 4);
    EXPECT_GT(full, 0);
    EXPECT_GE(l.lines()[0].left, 2000) << "the anchor's own line too";
}
