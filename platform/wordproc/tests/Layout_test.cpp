// Layout with fixed metrics (every character half an em wide, so a 10-point
// character is 100 twips): line breaks, tabs, pages, line starts, edges of
// width and length, and the cache that keeps unchanged paragraphs.
#include "platform/wordproc/Layout.h"

#include "platform/base/Locale.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tuple>

#include <chrono>
#include <string>

using namespace wordproc;

namespace {
// A page whose text area is `width` twips wide and `height` high.
Document docWith(const std::string& text, int width, int height = 100000)
{
    Document d;
    d.setPage(PageSetup{width, height, 0, 0, 0, 0});
    CharFormat f;
    f.halfPoints = 20; // 10 points: 100 twips a character, 240 twips a line
    d.insertText(0, std::string_view(text), f);
    return d;
}

std::vector<std::string> lineTexts(const Document& d, const Layout& l)
{
    std::vector<std::string> out;
    for (const LineInfo& li : l.lines())
        out.push_back(d.plainText(li.position, li.length));
    return out;
}
} // namespace

TEST(Layout, BreaksAtBlanksAndKeepsTheBlankOnTheLine)
{
    const Document d = docWith("aaa bbb ccc\ndd", 650);
    Layout l(d);
    l.update();
    EXPECT_EQ(lineTexts(d, l), (std::vector<std::string>{"aaa ", "bbb ", "ccc", "dd"}));
    EXPECT_EQ(l.lineStart(1), 4u);
    EXPECT_EQ(l.lineStart(3), 12u);
    EXPECT_EQ(l.lineStart(4), d.length()); // no such line: the text's length
    EXPECT_EQ(l.lines()[0].width, 300);    // the break blank is not counted
}

TEST(Layout, EdgeWidthsAndLongWordsEndWithOneCharacterAtLeastPerLine)
{
    struct Case {
        int width;
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {0, "abc", {"a", "b", "c"}},
        {-500, "ab", {"a", "b"}},
        {250, "abcdefg hi", {"ab", "cd", "ef", "g ", "hi"}},
        {1000, "", {""}},
        {300, "a\tb", {"a", "\t", "b"}}, // a tab to 720 does not fit a 300 twips line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.text);
        const Document d = docWith(c.text, c.width);
        Layout l(d);
        l.update();
        EXPECT_EQ(lineTexts(d, l), c.lines);
    }
}

TEST(Layout, TabsGoToTheParagraphsStopsThenToTheDefaultDistance)
{
    Document d = docWith("a\tb\tc", 10000);
    d.applyParaFormat(0, 0, [](ParaFormat& f) { f.tabs[0].pos = 1701; });
    Layout l(d);
    l.update();
    EXPECT_EQ(l.caret(2).x, 1701);         // after the first tab: the stop
    EXPECT_EQ(l.caret(4).x, 2160);         // after the second: the next multiple of 720
}

// Right, centred and decimal stops place the text after the tab by its
// width (up to the next tab), so that figures line up at their stop and a
// figure after a figure never glues on to it; text wider than its room
// (less than a blank after what stands before it) goes on to the next stop,
// past the last one to the first default stop a blank further on.
TEST(Layout, RightCentredAndDecimalStopsAlignTheTextThatFollowsThem)
{
    base::setLocale("de_AT");
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<int, TabKind>> stops;
        std::size_t caretAt;  // the offset after a tab
        int x;
    } const cases[] = {
        {"left", "a\t12,50", {{2000, TabKind::Left}}, 2, 2000},
        {"right", "a\t12,50", {{2000, TabKind::Right}}, 2, 1500},
        {"right up to the next tab", "a\t12\tb", {{2000, TabKind::Right}, {3000, TabKind::Left}}, 2, 1800},
        {"centred", "a\t12,50", {{2000, TabKind::Center}}, 2, 1750},
        {"decimal", "a\t1.250,00", {{2000, TabKind::Decimal}}, 2, 1500},
        {"decimal without separator", "a\t125", {{2000, TabKind::Decimal}}, 2, 1700},
        {"overrun, to the default stop", "a\tzu breit", {{500, TabKind::Right}}, 2, 720},
        {"overrun, to the next stop", "a\tzu breit", {{500, TabKind::Right}, {1200, TabKind::Left}}, 2, 1200},
        {"no blank left before the stop", "\t5\t600", {{1000, TabKind::Right}, {1300, TabKind::Right}}, 3, 1440},
        {"no blank left before the default stop", "\t5\t600", {{700, TabKind::Right}}, 3, 1440},
        {"two figures, first", "\t5\t26.173,13", {{1000, TabKind::Right}, {3000, TabKind::Right}}, 1, 900},
        {"two figures, second", "\t5\t26.173,13", {{1000, TabKind::Right}, {3000, TabKind::Right}}, 3, 2100},
        {"after the last stop", "a\tb\tc", {{500, TabKind::Right}}, 4, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d = docWith(c.text, 10000);
        d.applyParaFormat(0, 0, [&](ParaFormat& f) {
            for (std::size_t i = 0; i < c.stops.size(); ++i)
                f.tabs[i] = TabStop{c.stops[i].first, c.stops[i].second};
        });
        Layout l(d);
        l.update();
        ASSERT_EQ(l.lines().size(), 1u);
        EXPECT_EQ(l.caret(c.caretAt).x, c.x);
    }
}

TEST(Layout, AlignmentAndIndentsPlaceTheLines)
{
    Document d = docWith("ab", 1000);
    Layout l(d);
    d.applyParaFormat(0, 0, [](ParaFormat& f) { f.align = Align::Right; f.rightIndent = 100; });
    l.update();
    EXPECT_EQ(l.lines()[0].left, 700);
    d.applyParaFormat(0, 0, [](ParaFormat& f) { f.align = Align::Center; f.rightIndent = 0; f.leftIndent = 200; });
    l.update();
    EXPECT_EQ(l.lines()[0].left, 200 + (800 - 200) / 2);
}

TEST(Layout, JustifiedLinesSpreadTheirRoomOverTheirInnerBlanks)
{
    Document d = docWith("aa bb cc dd", 900); // "aa bb cc " fits 800 of 900
    d.applyParaFormat(0, 0, [](ParaFormat& f) { f.align = Align::Justify; });
    Layout l(d);
    l.update();
    ASSERT_EQ(l.lines().size(), 2u);
    EXPECT_FLOAT_EQ(l.lines()[0].blankExtra, 50.0f); // 900 - 800 over the two inner blanks
    EXPECT_EQ(l.caret(3).x, 300 + 50);                 // "aa " and its extra
    EXPECT_EQ(l.caret(6).x, 600 + 100);
    EXPECT_EQ(l.caret(8).x, 900);                       // the line's end at the right edge
    EXPECT_FLOAT_EQ(l.lines()[1].blankExtra, 0.0f);   // the last line stays left
    EXPECT_EQ(l.positionAt(0, 390, 10), 3u);
    EXPECT_EQ(l.positionAt(0, 410, 10), 4u);
}

TEST(Layout, LinesThatDoNotFitBeginANewPage)
{
    // 240 twips a line, 1000 twips a page: four lines a page.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "x\n";
    text += "x";
    const Document d = docWith(text, 5000, 1000);
    Layout l(d);
    l.update();
    EXPECT_EQ(l.pageCount(), 3);
    EXPECT_EQ(l.lines()[4].page, 1);
    EXPECT_EQ(l.lines()[4].top, 0);
    // A line taller than the page stands alone on its page.
    Document tall = docWith("a\nb", 5000, 100);
    Layout lt(tall);
    lt.update();
    EXPECT_EQ(lt.pageCount(), 2);
}

TEST(Layout, CaretAndHitTestAgree)
{
    const Document d = docWith("hello world", 700);
    Layout l(d);
    l.update();
    for (std::size_t pos : {0u, 3u, 5u, 6u, 9u, 11u}) {
        SCOPED_TRACE(pos);
        const CaretPlace c = l.caret(pos);
        EXPECT_EQ(l.positionAt(c.page, c.x, c.top + 10), pos);
    }
    EXPECT_EQ(l.caret(6).line, 1u); // the start of the wrapped line
}

TEST(Layout, ATypedCharacterLaysOutOneParagraphOnly)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "paragraph number " + std::to_string(i) + " with some words to wrap around\n";
    Document d = docWith(text, 3000);
    Layout l(d);
    l.update();
    EXPECT_EQ(l.paragraphsLaidOut(), d.paragraphCount());
    d.insertText(d.paragraphStart(250) + 5, std::string_view("x"), CharFormat{});
    l.update();
    EXPECT_EQ(l.paragraphsLaidOut(), 1u);
    l.update();
    EXPECT_EQ(l.paragraphsLaidOut(), 0u);
}

TEST(Layout, AMegabyteParagraphIsLaidOutInLinearTime)
{
    const auto t0 = std::chrono::steady_clock::now();
    const Document d = docWith(std::string(1 << 20, 'w'), 10); // one character a line
    Layout l(d);
    l.update();
    EXPECT_EQ(l.lines().size(), std::size_t(1) << 20);
    const Document words = docWith(std::string(1 << 20, ' ') + "x", 1000);
    Layout lw(words);
    lw.update();
    ASSERT_EQ(lw.lines().size(), 2u); // blanks hang beyond the edge, the word goes below
    EXPECT_EQ(lw.lines()[1].length, 1u);
    // A quadratic pass over 2^20 characters takes hours; a linear one well under a
    // second. The bound only has to tell the two apart, also on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(120));
}

TEST(Layout, TheIncrementalPassGivesWhatAFullLayoutGives)
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "absatz " + std::to_string(i) + " mit einigen worten darin\n";
    Document d = docWith(text, 2000, 2000);
    Layout l(d);
    l.update();
    auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        Layout fresh(d);
        fresh.update();
        ASSERT_EQ(l.lines().size(), fresh.lines().size());
        for (std::size_t i = 0; i < l.lines().size(); ++i) {
            const LineInfo &a = l.lines()[i], &b = fresh.lines()[i];
            EXPECT_EQ(std::tie(a.para, a.start, a.length, a.position, a.page, a.top, a.height, a.left, a.width),
                      std::tie(b.para, b.start, b.length, b.position, b.page, b.top, b.height, b.left, b.width))
                << i;
        }
        EXPECT_EQ(l.pageCount(), fresh.pageCount());
    };
    d.insertText(d.paragraphStart(30) + 3, std::string_view("x"), CharFormat{});
    l.update();
    EXPECT_EQ(l.paragraphsLaidOut(), 1u);
    same("a character");
    d.insertText(d.paragraphStart(10), std::string_view("viele neue worte die umbrechen "), CharFormat{});
    d.remove(d.paragraphStart(40), 3);
    l.update();
    same("a longer paragraph and a removal");
    d.insertText(d.paragraphStart(5), std::string_view("neu\n"), CharFormat{});
    l.update();
    same("a new paragraph");
    d.applyCharFormat(d.paragraphStart(20), 4, [](CharFormat& f) { f.halfPoints = 40; });
    l.update();
    same("a taller line");
}

#include "platform/gfx/Metafile.h"

namespace {
gfx::DeviceCaps printerLike()
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Printer;
    caps.dpiX = caps.dpiY = 600;
    return caps;
}

std::vector<std::string> laidOutOn(gfx::Canvas& canvas, const Document& d)
{
    Layout l(d);
    l.setMetricsCanvas(&canvas);
    l.update();
    return lineTexts(d, l);
}
} // namespace

// Measuring on a canvas leaves it as it was and puts nothing into a
// recording; a canvas in twips and one in another mapping break the lines
// alike.
TEST(Layout, MeasuringOnACanvasLeavesItAndItsRecordingAsTheyWere)
{
    Document d;
    d.setPage(PageSetup{4000, 100000, 0, 0, 0, 0});
    CharFormat f;
    f.font = "Arial";
    f.halfPoints = 20;
    d.insertText(0, std::string_view("Vor Beginn der Arbeiten ist der Seitenschutz an allen Deckenrändern "
                                     "anzubringen und täglich zu prüfen."),
                 f);

    gfx::Font vorher;
    vorher.faceName = "Courier New";
    vorher.height = -200;
    auto aufnahme = [&](bool messen, gfx::MapMode modus, std::vector<std::string>* zeilen) {
        gfx::RecordingCanvas rec(printerLike());
        rec.setMapMode(modus);
        rec.selectFont(vorher);
        if (messen) {
            *zeilen = laidOutOn(rec, d);
            EXPECT_EQ(rec.mapMode(), modus);
            EXPECT_EQ(rec.font().faceName, "Courier New");
            EXPECT_EQ(rec.font().height, -200);
        }
        rec.textOut(0, 0, "x");
        return rec.close().bytes();
    };
    std::vector<std::string> inTwips, inPixeln;
    EXPECT_EQ(aufnahme(true, gfx::MapMode::Twips, &inTwips), aufnahme(false, gfx::MapMode::Twips, nullptr));
    aufnahme(true, gfx::MapMode::Text, &inPixeln);
    ASSERT_GT(inTwips.size(), 1u);
    EXPECT_EQ(inTwips, inPixeln);
}

#include "platform/gfx/Image.h"

// A table without lines shows grey cell edges where the screen asks for
// them, and none in print.
TEST(Layout, TableCellsShowTheirEdgesOnTheScreenOnly)
{
    Document d;
    d.setPage(PageSetup{4320, 100000, 0, 0, 0, 0});
    CharFormat f;
    f.halfPoints = 20;
    d.insertText(0, std::string_view("x"), f);
    ASSERT_TRUE(d.insertTable(0, 1, 2, 2, 2160)); // two rows, two columns of 1.5 inch
    Layout l(d);
    l.update();
    auto painted = [&](bool grid) {
        gfx::Image image(300, 200);
        auto c = gfx::createImageCanvas(image, 96);
        c->fillRect(gfx::Rect{0, 0, 300, 200}, gfx::solidBrush(0xFFFFFF));
        c->setMapMode(gfx::MapMode::Anisotropic);
        c->setWindowExt({1440, 1440});
        c->setViewportExt({96, 96});
        PaintOptions o;
        o.tableGrid = grid;
        l.paintPage(*c, 0, 0, 0, o);
        c.reset();
        return image;
    };
    const gfx::Image screen = painted(true), print = painted(false);
    // The edge between the columns, 1.5 inch (144 px) in, half down the first row.
    const int rowMid = static_cast<int>(l.lines().front().height) * 96 / 1440 / 2;
    bool screenEdge = false, printEdge = false;
    for (int x = 142; x <= 146; ++x) {
        screenEdge = screenEdge || (screen.pixel(x, rowMid) & 0xFFFFFF) != 0xFFFFFF;
        printEdge = printEdge || (print.pixel(x, rowMid) & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_TRUE(screenEdge);
    EXPECT_FALSE(printEdge);
}

#include "PaintedText.h"

#include "platform/wordproc/Rtf.h"

namespace {
using wordproc::testing::findPainted;
using wordproc::testing::PaintedText;

std::vector<PaintedText> paintedTexts(const Layout& l, int page)
{
    return wordproc::testing::paintedTexts([&](gfx::Canvas& c) { l.paintPage(c, page, 0, 0, PaintOptions{}); });
}

Document readNotes(const std::string& body, int width, int height)
{
    Document d;
    RtfError e;
    EXPECT_TRUE(readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 " + body + "}", d, e)) << e.reason;
    d.setPage(PageSetup{width, height, 0, 0, 0, 0});
    return d;
}
} // namespace

// Painting and the caret put the text after a tab where the line breaking
// did: a right-aligned or centred line and a table cell count their stops
// from where the line was laid out, and a justified line spreads its room
// only after its last tab, so its figures keep to their stops and the line
// ends at the right edge, not past it.
TEST(Layout, PaintAndCaretPlaceTabsAsTheLineBreakingDid)
{
    struct Case {
        const char* name;
        const char* text;
        Align align;
        int width;
        const char* word; // the word after the tab, on the first line
        int x;            // where it stands
    } const cases[] = {
        {"right", "aaaaaa\tb", Align::Right, 1500, "b", 1400},
        {"centred", "aaaaaa\tb", Align::Center, 1500, "b", 340 + 720},
        {"justified", "aa bb\tcc dd ee ff", Align::Justify, 1300, "dd", 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document d = docWith(c.text, c.width);
        d.applyParaFormat(0, 0, [&](ParaFormat& f) { f.align = c.align; });
        Layout l(d);
        l.update();
        const std::vector<PaintedText> texts = paintedTexts(l, 0);
        const PaintedText* w = findPainted(texts, c.word);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->x, c.x);
        EXPECT_EQ(l.caret(d.plainText().find(c.word)).x, c.x);
    }
    // A cell's stops count from its text's left edge: two columns of 2160.
    Document d;
    d.setPage(PageSetup{4320, 100000, 0, 0, 0, 0});
    CharFormat f;
    f.halfPoints = 20;
    ASSERT_TRUE(d.insertTable(0, 1, 1, 2, 2160));
    d.insertText(1, std::string_view("a\tb"), f);
    Layout l(d);
    l.update();
    const std::vector<PaintedText> texts = paintedTexts(l, 0);
    const PaintedText* b = findPainted(texts, "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->x, 2160 + 108 + 720);
    EXPECT_EQ(l.caret(d.plainText().find('b')).x, 2160 + 108 + 720);
}

// A footnote shows its number raised where its mark stands and its text at
// the foot of that page; an endnote is numbered apart and follows the text.
TEST(Layout, NotesShowTheirMarksFootnotesAtThePageFootAndEndnotesAfterTheText)
{
    const Document d = readNotes("Erste{\\super\\chftn}{\\*\\footnote \\pard\\fs20 {\\super\\chftn}\\tab Die Fussnote}"
                                 " Zeile\\par Zweite{\\super\\chftn}{\\*\\footnote\\ftnalt \\pard\\fs20 \\chftn\\tab "
                                 "Die Endnote}\\par Dritte{\\super\\chftn}{\\*\\footnote \\pard\\fs20 \\chftn Noch eine}\\par",
                                 6000, 8000);
    Layout l(d);
    l.update();
    ASSERT_EQ(l.pageCount(), 1);
    const std::vector<PaintedText> texts = paintedTexts(l, 0);
    const PaintedText* erste = findPainted(texts, "Erste");
    const PaintedText* zeile = findPainted(texts, "Zeile");
    ASSERT_TRUE(erste && zeile);
    // The marks: "1" between "Erste" and "Zeile", above the baseline.
    const PaintedText* mark = nullptr;
    for (const PaintedText& t : texts)
        if (t.text == "1" && t.y < erste->y && t.x > erste->x && t.x < zeile->x)
            mark = &t;
    EXPECT_TRUE(mark) << "no raised mark 1 in the first line";
    // The footnotes at the foot, numbered 1 and 2; the endnote 1 after the text.
    const PaintedText* fuss = findPainted(texts, "Fussnote");
    const PaintedText* noch = findPainted(texts, "eine");
    const PaintedText* end = findPainted(texts, "Endnote");
    const PaintedText* dritte = findPainted(texts, "Dritte");
    ASSERT_TRUE(fuss && noch && end && dritte);
    EXPECT_GT(fuss->y, 8000 - 1000);
    EXPECT_GT(noch->y, fuss->y);
    EXPECT_GT(end->y, dritte->y);
    EXPECT_LT(end->y, fuss->y);
    bool two = false;
    for (const PaintedText& t : texts)
        two = two || ((t.text == "2" || t.text.starts_with("2 ")) && t.y > dritte->y - 300);
    EXPECT_TRUE(two) << "the second footnote is numbered 2";
    EXPECT_EQ(d.plainText().find("Fussnote"), std::string::npos) << "a note's text is not the main text's";
}

// Hidden text is neither painted nor given room: the text after it stands
// where it would without it.
TEST(Layout, HiddenTextIsNotShownAndTakesNoRoom)
{
    const Document hidden = readNotes("Sichtbar {\\v verborgen }Ende\\par", 6000, 8000);
    const Document plain = readNotes("Sichtbar Ende\\par", 6000, 8000);
    Layout l(hidden), m(plain);
    l.update();
    m.update();
    const std::vector<PaintedText> texts = paintedTexts(l, 0), without = paintedTexts(m, 0);
    EXPECT_FALSE(findPainted(texts, "verborgen"));
    const PaintedText* ende = findPainted(texts, "Ende");
    const PaintedText* endeWithout = findPainted(without, "Ende");
    ASSERT_TRUE(ende && endeWithout);
    EXPECT_EQ(ende->x, endeWithout->x);
    EXPECT_NE(hidden.plainText().find("verborgen"), std::string::npos) << "the text is kept";
}

// Notes are numbered as the document says (LibreOffice numbers endnotes
// i, ii ...), their marks and their texts alike, and the words that say so
// are written back.
TEST(Layout, NoteMarksFollowTheDocumentsNumbering)
{
    const Document d = readNotes("\\ftnnauc\\aftnnrlc Erste{\\super\\chftn}{\\*\\footnote\\ftnalt \\pard\\fs20 \\chftn\\tab "
                                 "Endnote eins}\\par Zweite{\\super\\chftn}{\\*\\footnote\\ftnalt \\pard\\fs20 \\chftn\\tab "
                                 "Endnote zwei}\\par Dritte{\\super\\chftn}{\\*\\footnote \\pard\\fs20 \\chftn\\tab Fussnote}\\par",
                                 6000, 8000);
    Layout l(d);
    l.update();
    std::vector<std::string> shown;
    for (const PaintedText& t : paintedTexts(l, 0))
        if (t.text == "i" || t.text == "ii" || t.text == "A" || t.text == "1" || t.text == "2")
            shown.push_back(t.text);
    // Each mark in the text and again before its note's text.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "i"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "ii"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "A"), 2);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "1"), 0);
    Document back;
    RtfError e;
    ASSERT_TRUE(readRtf(writeRtf(d), back, e)) << e.reason;
    EXPECT_EQ(back.noteNumbering(), "\\ftnnauc\\aftnnrlc");
    EXPECT_EQ(back.noteMark(4, true), "iv");
}

// Lines give way to the footnotes of their page: a line whose note does not
// fit under it goes to the next page with its note. Endnotes that do not fit
// begin a page of their own.
TEST(Layout, ALineGoesToTheNextPageWithItsFootnote)
{
    std::string body;
    for (int i = 1; i <= 8; ++i)
        body += "Zeile " + std::to_string(i) + "\\par ";
    // Eight lines of 240 twips fill a page of 2000 nearly; the ninth's note moves it.
    body += "Neun{\\*\\footnote \\chftn Anmerkung}\\par";
    const Document d = readNotes(body, 6000, 2200);
    Layout l(d);
    l.update();
    ASSERT_EQ(l.pageCount(), 2);
    EXPECT_EQ(l.lines().back().page, 1);
    EXPECT_TRUE(findPainted(paintedTexts(l, 1), "Anmerkung"));
    EXPECT_FALSE(findPainted(paintedTexts(l, 0), "Anmerkung"));

    const Document e = readNotes(body.substr(0, body.rfind("Neun")) + "Neun{\\*\\footnote\\ftnalt \\chftn Schluss}\\par",
                                 6000, 2200);
    Layout le(e);
    le.update();
    ASSERT_EQ(le.pageCount(), 2);
    EXPECT_TRUE(findPainted(paintedTexts(le, 1), "Schluss"));
}

// A note is kept as read when the text is written, its mark before it.
TEST(Layout, ANoteIsWrittenBackWithItsMark)
{
    const Document d = readNotes("Text{\\super \\chftn{\\*\\footnote \\chftn\\par\\pard\\plain \\tab Die Fussnote}}\\par",
                                 6000, 8000);
    EXPECT_EQ(d.plainText(), "Text\uFFFC");
    const std::string out = writeRtf(d);
    EXPECT_NE(out.find("{\\super\\chftn}{\\*\\footnote \\chftn\\par\\pard\\plain \\tab Die Fussnote}"), std::string::npos)
        << out;
    Document back;
    RtfError err;
    ASSERT_TRUE(readRtf(out, back, err));
    EXPECT_TRUE(sameContent(back, d));
}

// A paragraph that begins a page (its text opens with the page break) on a
// full page: the break stays on that page and the text begins the next, no
// page is left empty.
TEST(Layout, ABreakBeforeAParagraphOnAFullPageLeavesNoPageEmpty)
{
    // Four lines of 240 twips fill a page of 960.
    Document d = docWith("a\nb\nc\nd\n\fe", 1000, 960);
    Layout l(d);
    l.update();
    EXPECT_EQ(l.pageCount(), 2);
    EXPECT_EQ(l.lines().back().page, 1);
    EXPECT_EQ(l.lines().back().top, 0);
}
