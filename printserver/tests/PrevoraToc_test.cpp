// Table of contents, index and page moves: the contents list the body's
// headings by level with their page numbers, the index the pages of each
// word, and finished documents reorder their pages.
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Variant.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace prevora;
// Twips in a tenth of a millimetre, 1440 / 254 rounded; turns the positions of the preview control
// into the unit of the print calls.
constexpr double kTwips = 5.67;

class TocTest : public forms::FormsTest {
protected:
    // The language files must be written before InitResArrays reads them, which answers -1 here
    // when it succeeds. Texts 3505 and 3510 become the headings of index and contents. The footer
    // is switched off so that the runs of a page are only what the tests and the builders printed.
    void SetUp() override
    {
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP",
                                    {{3505, "Stichwortverzeichnis"}, {3510, "Inhaltsverzeichnis"}});
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        SetErrorLogPath(tmp.dir() + "PREVORAErrors.log");
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        p = PrevoraCls::create();
        p->setFußZeile(PP_KEIN_FUSS);
    }
    void TearDown() override
    {
        p->Quit();
        p.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        forms::FormsTest::TearDown();
    }
    void start()
    {
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode, 1, "Probe", "H"));
    }
    // Body pages holding the given texts, one page each (headings by their
    // level before a "|").
    void body(const std::vector<std::vector<std::string>>& pages)
    {
        // start() has already opened page 1, so a new page is begun only from the second entry on.
        // After the call the last body page is still open, and a builder called next puts its
        // pages behind it.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0)
                p->NewPage();
            for (const auto& t : pages[i]) {
                const auto bar = t.find('|');
                if (bar == std::string::npos)
                    p->text(0, t, AUSRICHTUNG_links, true);
                else
                    p->text(0, t.substr(bar + 1), AUSRICHTUNG_links, true, -1,
                            static_cast<PREVORA_TEXTTYPE>(std::stoi(t.substr(0, bar))));
            }
        }
    }
    // The counter goes down only when the text matches, so nth picks among equal runs, 0 being the
    // first. The pointer leads into the preview control's own pages: use it before the document is
    // changed or discarded.
    static const preview::TextRun* run(int page, const std::string& text, int nth = 0)
    {
        for (const auto& r : PreviewCtl().pages().at(static_cast<std::size_t>(page - 1)).runs)
            if (r.text == text && nth-- == 0)
                return &r;
        return nullptr;
    }
    static std::vector<std::string> texts(int page)
    {
        std::vector<std::string> out;
        for (const auto& r : PreviewCtl().pages().at(static_cast<std::size_t>(page - 1)).runs)
            out.push_back(r.text);
        return out;
    }
    // A run's left edge relative to the left margin, 1/10 mm.
    static double leftOf(const preview::TextRun* r) { return (r->box.left - PreviewCtl().marginLeft) / kTwips; }

    langtest::TempFolder tmp;
    std::shared_ptr<PrevoraCls> p;
};

// Three body pages put the contents on page 4. Text types 1 to 4 are listed with 75 tenths of
// indent per level, so level 4 stands at 225; type 7 is a heading without a level and is left out.
TEST_F(TocTest, ContentsListTheBodysHeadingsByLevelAndSkipTheirOwnPages)
{
    start();
    body({{"1|Einleitung", "Text"}, {"2|Baustelle", "3|Gerüst", "7|Ohne Ebene"}, {"4|Kleinteile"}});
    EXPECT_EQ(p->BuildTOC(TT_HEADER1, "Inhalt"), 1);
    EXPECT_EQ(PrevoraDocState().TOCFirstPage, 4);
    p->EndDoc();
    // The contents' own heading carries an outline tag but is not listed.
    EXPECT_EQ(texts(4), (std::vector<std::string>{"Inhaltsverzeichnis", "Einleitung", "1", "Baustelle", "2", "Gerüst",
                                                  "2", "Kleinteile", "3"}));
    // Index 3 is page 4. The tag carries the text passed to BuildTOC, while the printed heading
    // comes from the language file.
    EXPECT_EQ(PreviewCtl().pages().at(3).tags.at(0).text, "%PDFHdr|1|Inhalt");
    struct Case {
        const char* heading;
        double indent; // 1/10 mm
    } const cases[] = {{"Einleitung", 0}, {"Baustelle", 75}, {"Gerüst", 150}, {"Kleinteile", 225}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const auto* r = run(4, c.heading);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(leftOf(r), c.indent, 0.5);
    }
    // Page numbers right-aligned at the body's right edge.
    EXPECT_NEAR((run(4, "1")->box.right - PreviewCtl().marginLeft) / kTwips, p->NettoDruckBreite(), 0.5);
    EXPECT_GT(run(4, "Gerüst")->box.top, run(4, "Baustelle")->box.top);
}

TEST_F(TocTest, ContentsOptionsShiftLevelsAndPlaceOrHideThePageNumbers)
{
    // The first heading type moves the levels from that one on to the left edge. Starting at level
    // 2, levels 2 and 3 stand at 0 and 75. Starting at level 3, level 3 stands at 0, while level 2
    // is still listed and keeps its usual 75.
    struct Case {
        const char* what;
        PREVORA_TEXTTYPE first;
        bool show, right;
        double level2, level3;
    } const cases[] = {
        {"from level 2", TT_HEADER2, true, true, 0, 75},
        {"from level 3", TT_HEADER3, true, true, 75, 0},
        {"numbers after the heading", TT_NONE, true, false, 75, 150},
        {"no numbers", TT_NONE, false, true, 75, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no option of the case before carries over.
        p = PrevoraCls::create();
        p->setFußZeile(PP_KEIN_FUSS);
        p->setFirstHeadingType(c.first);
        p->setTOCShowPageNums(c.show);
        p->setTOCPageNumsRightAlign(c.right);
        start();
        body({{"2|Baustelle", "3|Gerüst"}});
        ASSERT_EQ(p->BuildTOC(), 1);
        p->EndDoc();
        // No tag on the contents' heading without a text type.
        EXPECT_TRUE(PreviewCtl().pages().at(1).tags.empty());
        const auto* l2 = run(2, "Baustelle");
        const auto* l3 = run(2, "Gerüst");
        ASSERT_TRUE(l2 && l3);
        EXPECT_NEAR(leftOf(l2), c.level2, 0.5);
        EXPECT_NEAR(leftOf(l3), c.level3, 0.5);
        const auto* number = run(2, "1");
        EXPECT_EQ(number != nullptr, c.show);
        // Without right alignment the number follows its heading at a gap of 30 tenths, measured
        // from the end of the heading's run.
        if (number && !c.right) {
            EXPECT_NEAR((number->box.left - l2->box.right) / kTwips, 30, 1.0);
        }
    }
}

// 120 body pages with one heading each; a count above 121 means that the contents took at least
// two pages. Each run on them has to end above the bottom margin, so the break must come before a
// line that no longer fits, not after it.
TEST_F(TocTest, ContentsThatOutgrowThePageContinueOnTheNext)
{
    start();
    std::vector<std::vector<std::string>> pages;
    for (int i = 1; i <= 120; ++i)
        pages.push_back({"1|Abschnitt " + std::to_string(i)});
    body(pages);
    ASSERT_EQ(p->BuildTOC(), 1);
    p->EndDoc();
    ASSERT_GT(p->PageCount(), 121);
    const auto* last = run(p->PageCount(), "Abschnitt 120");
    ASSERT_NE(last, nullptr);
    const double bottom = PreviewCtl().pageHeight() - PreviewCtl().marginBottom;
    for (int page = 121; page <= p->PageCount(); ++page)
        for (const auto& r : PreviewCtl().pages().at(static_cast<std::size_t>(page - 1)).runs)
            EXPECT_LE(r.box.bottom, bottom + 1) << r.text << " on page " << page;
}

TEST_F(TocTest, IndexListsEachWordOnceWithItsPagesUnderItsLetter)
{
    const std::string list = tmp.dir() + "Woerter.txt";
    // The list mixes line ends and holds a blank line, a repeated word and one that does not occur
    // in the body. Blank lines and repeats add nothing, and "Fehlt" gets no entry because it has
    // no pages.
    std::ofstream(list, std::ios::binary) << "Kran\r\nBeton\nKran\n\nbeton\nFehlt\nGerüst\n";
    start();
    body({{"Kran"}, {"Kran"}, {"Kran Beton"}, {"Beton"}, {"Beton"}, {"Gerüst"}});
    EXPECT_EQ(p->BuildIndex(list, TT_HEADER1), 1);
    p->EndDoc();
    ASSERT_EQ(p->PageCount(), 7);
    // Words differing only in case stay separate entries, but the search in the body ignores case,
    // so "beton" gets the pages of "Beton". Capitals sort before small letters, which puts the
    // group "b" after "K".
    EXPECT_EQ(texts(7), (std::vector<std::string>{"Stichwortverzeichnis", "B", "Beton     ", "3-5", "G", "Gerüst     ",
                                                  "6", "K", "Kran     ", "1-3", "b", "beton     ", "3-5"}));
    // The page list follows its word; the index stands in two columns.
    const auto* word = run(7, "Kran     ");
    const auto* pages = run(7, "1-3");
    ASSERT_TRUE(word && pages);
    EXPECT_NEAR(pages->box.left, word->box.left + PreviewCtl().textWidth("Kran     "), 30);
    EXPECT_EQ(PrevoraDocState().PageType, TYPE_INDEX);
    // The index is set in two columns; the setting must be back at one, or text printed later
    // would be laid out in columns as well.
    EXPECT_EQ(PreviewCtl().columns(), 1);
}

TEST_F(TocTest, IndexPageListsJoinPairsAndRunsFromTheFirstPageNumber)
{
    const std::string list = tmp.dir() + "Woerter.txt";
    std::ofstream(list) << "Kran\nBeton\n";
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(p->StartDoc(mode, 3, "Probe", "H"));
    body({{"Kran"}, {"Kran"}, {"Beton"}, {"Kran"}});
    ASSERT_EQ(p->BuildIndex(list), 1);
    p->EndDoc();
    // Printed numbers count, not positions: with the first page numbered 3, the pages at positions
    // 1, 2 and 4 are listed as 3, 4 and 6. Two neighbours stay separated by a comma.
    EXPECT_NE(run(5, "5"), nullptr);     // Beton on page 3 of a document numbered from 3
    EXPECT_NE(run(5, "3, 4, 6"), nullptr); // Kran
}

// The return value tells the cases apart: 0 without an open document, -1 when the word list can't
// be read. The list is checked before a page is begun, so the failed call leaves the page count at
// 1.
TEST_F(TocTest, BuildersWithoutADocumentOrWordList)
{
    EXPECT_EQ(p->BuildTOC(), 0);
    EXPECT_EQ(p->BuildIndex(tmp.dir() + "fehlt.txt"), 0);
    start();
    p->text(0, "Rumpf");
    EXPECT_EQ(p->BuildIndex(tmp.dir() + "fehlt.txt"), -1);
    EXPECT_EQ(p->PageCount(), 1);
    p->EndDoc();
}

TEST_F(TocTest, CompressPageList)
{
    // Three or more numbers in a row become a range, a pair does not: 7 and 8 stay "7, 8", while
    // 3, 4, 5, 6 become "3-6". The lists are in ascending order and without repeats.
    struct Case {
        std::vector<std::int32_t> pages;
        const char* text;
    } const cases[] = {
        {{}, ""},           {{4}, "4"},          {{4, 5}, "4, 5"},          {{4, 5, 6}, "4-6"},
        {{1, 2, 3, 5, 7, 8}, "1-3, 5, 7, 8"}, {{1, 3, 4, 5, 6, 9, 10}, "1, 3-6, 9, 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompressPageList(c.pages), c.text);
    }
}

// As long as the document is open, moving the contents gives 0 and moving pages gives an empty
// value, and the order stays as it was. Both work after EndDoc.
TEST_F(TocTest, PagesMoveOnlyInAFinishedDocument)
{
    start();
    body({{"Seite A"}, {"Seite B"}, {"Seite C"}});
    EXPECT_EQ(p->MoveTOCToFront(), 0); // no contents yet, and still open
    ASSERT_EQ(p->BuildTOC(), 1);
    EXPECT_EQ(p->MoveTOCToFront(), 0);
    EXPECT_TRUE(p->MovePages(1, 2).isEmpty());
    p->EndDoc();
    EXPECT_EQ(p->MoveTOCToFront(), 1);
    EXPECT_EQ(texts(1).at(0), "Inhaltsverzeichnis");
    EXPECT_EQ(texts(2).at(0), "Seite A");
    // With false the range goes to the end: pages 2 and 3, "Seite A" and "Seite B", land behind
    // "Seite C" and keep their order. With true, as further down, it goes to the front.
    const base::Variant moved = p->MovePages(2, 3, false);
    EXPECT_EQ(base::CInt(moved), 1);
    std::vector<std::string> first;
    for (int i = 1; i <= 4; ++i)
        first.push_back(texts(i).at(0));
    EXPECT_EQ(first, (std::vector<std::string>{"Inhaltsverzeichnis", "Seite C", "Seite A", "Seite B"}));
    // Ranges are clipped to the document.
    EXPECT_EQ(base::CInt(p->MovePages(4, 99, true)), 1);
    // The range 4 to 99 was cut to page 4 alone, which held "Seite B" after the move before.
    EXPECT_EQ(texts(1).at(0), "Seite B");
}

// Changing the caller's list after the call must not reach the stored names. Reading them back
// replaces what the target list held, so "alt" is gone instead of standing in front, and setting
// the names also raises the changed flag.
TEST_F(TocTest, CoverSheetNamesAreCopies)
{
    std::vector<std::string> names{"Deckblatt Bauherr", "Deckblatt Behörde"};
    p->SetDeckblätter(names);
    names[0] = "geändert";
    std::vector<std::string> got{"alt"};
    p->GetDeckblätter(got);
    EXPECT_EQ(got, (std::vector<std::string>{"Deckblatt Bauherr", "Deckblatt Behörde"}));
    EXPECT_TRUE(PrevoraDocState().DeckblaetterChanged);
}

} // namespace
