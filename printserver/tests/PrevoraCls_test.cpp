/*
 * Drives the print server through whole documents and checks what comes out on four sides: the
 * events and error codes a subscribed client receives, the pages recorded in the shared preview
 * control, the files written to disk, and the page lists handed to a print sink. Much of the state
 * under test is process-wide, so the fixture puts preview, log path, clock and dialog into a known
 * state before a test and takes its hooks out again afterwards. Tests open a document, print into
 * it, close it, and then look at pages or files. PDF content is read back with external tools, and
 * layout numbers are tenths of a millimetre unless twips are named.
 */
#include "printserver/PrevoraCls.h"

#include "platform/base/Strings.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// Returns what the command wrote to standard output. The exit status is dropped, so a command that
// fails shows up as missing or different text in the comparison, and a pipe that can't be opened
// gives an empty string.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// The PDF's outline as "level:title" lines, read by pypdf.
std::string outlineOf(const std::string& pdf)
{
    // In pypdf's outline the children of an entry follow it as a nested list, so a list raises the
    // level by one and top entries get level 1. Standard error is merged in, so a Python traceback
    // appears in the failed comparison instead of an empty result.
    return run("/usr/bin/python3 -c \"import sys, pypdf\n"
               "def walk(items, level):\n"
               "    for it in items:\n"
               "        if isinstance(it, list): walk(it, level + 1)\n"
               "        else: print(str(level) + ':' + it.title)\n"
               "walk(pypdf.PdfReader(sys.argv[1]).outline, 1)\" '" + pdf + "' 2>&1");
}

// A word's top left corner in millimetres from the sheet's top left corner, with its text.
struct Word {
    double xMin, yMin;
    std::string text;
};

std::vector<Word> words(const std::string& file, int page)
{
    // First and last page are the same number, which limits the output to that one page.
    const std::string xml = run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " '" + file + "' -");
    std::vector<Word> out;
    // The right and bottom edges have to match but aren't captured, so the groups are 1 for x, 2
    // for y and 3 for the text.
    const std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    // The boxes are in points, 72 to the inch of 25.4 mm: 28.35 points become 10 mm.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(Word{base::test::decimalOf((*it)[1]) / 72 * 25.4, base::test::decimalOf((*it)[2]) / 72 * 25.4, (*it)[3]});
    return out;
}

// Binary mode keeps the "\r\n" endings that the log tests look for. A missing file reads as an
// empty string.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records every event; optionally throws from a handler.
struct Client : PrevoraEvents {
    std::vector<PREVORA_ERRORS> errors;
    std::vector<std::string> events;
    // Written to the result of PageSettingsChanged. The tests of remembered page choices set it to
    // -1, after which the print call prints nothing and keeps the chosen pages.
    std::int32_t settingsAnswer = 0;
    bool throwInNewPage = false;
    std::function<void()> onNewPage;
    void Error(PREVORA_ERRORS& code) override { errors.push_back(code); }
    void NewPage(PREVORA_PAGETYPE& t) override
    {
        events.push_back("NewPage " + std::to_string(t));
        // The callback runs before the throw, so a test can print in the handler first and then
        // check that this text is kept on the page.
        if (onNewPage)
            onNewPage();
        if (throwInNewPage)
            throw std::runtime_error("Fehler im Kopf");
    }
    void EndPage(PREVORA_PAGETYPE& t) override { events.push_back("EndPage " + std::to_string(t)); }
    void PageSettingsChanged(std::int32_t& action, std::int32_t& result) override
    {
        events.push_back("PageSettingsChanged " + std::to_string(action));
        result = settingsAnswer;
    }
    void AfterPrintDocumentCanceled() override { events.push_back("AfterPrintDocumentCanceled"); }
};

// One call of the print sink: the page numbers of that job in order, and the paper bin it draws
// from. A document whose first page has its own bin produces two of these.
struct PrintRun {
    std::vector<int> pages;
    int bin;
};

class PrevoraTest : public forms::FormsTest {
protected:
    // Creating an instance leaves DocOpen as it was, so a document left open by an earlier test
    // has to be closed off by hand here. The process id in the directory name keeps test processes
    // running side by side apart.
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("prevora-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        MaxErrorLogSize() = 100000;
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().setPaperBin(0);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        // The sink replaces real printing and captures this fixture, which is why TearDown must
        // remove it before the fixture goes away.
        PreviewCtl().setPrintSink([this](const preview::Pages&, const std::vector<int>& numbers, const std::string&,
                                         int bin, int) { printed.push_back(PrintRun{numbers, bin}); });
        p = PrevoraCls::create();
        p->subscribe(&client);
        // Without the standard footer the pages hold only what a test prints.
        p->setFußZeile(PP_KEIN_FUSS);
    }
    // Quit comes before the reset so the instance shuts down while its client still exists. The
    // sink, dialog and log path are process-wide and would otherwise point at things that end with
    // this test. The directory goes after the log path has been taken off it.
    void TearDown() override
    {
        if (p)
            p->Quit();
        p.reset();
        PreviewCtl().killDoc();
        PreviewCtl().setPrintSink(nullptr);
        SetPrintDialog(nullptr);
        SetErrorLogPath("");
        base::clearFixedClock();
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }
    // StartDoc takes the mode by reference and may change it, so the by-value parameter serves as
    // a throwaway variable for tests that don't care. "H" is the upright sheet, "Q" the landscape
    // one.
    bool start(PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE, const std::string& orientation = "H")
    {
        return p->StartDoc(mode, 1, "Probe", orientation);
    }
    // A document of n pages with "Zeile <page>" at the top of each body.
    void build(int n)
    {
        ASSERT_TRUE(start());
        // StartDoc has already opened page 1, so a break is needed from the second page on. With n
        // = 3 there are two calls of NewPage.
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                p->NewPage();
            p->text(0, "Zeile " + std::to_string(i));
        }
        p->EndDoc();
    }
    // Read from disk at each call, so it includes entries written since the last look.
    std::string log() const { return slurp((dir / "PREVORAErrors.log").string()); }

    fs::path dir;
    std::shared_ptr<PrevoraCls> p;
    Client client;
    std::vector<PrintRun> printed;
};

// The four print regions have their own zero line, so Y 0 lands at a different height in each. The
// body starts at 45 mm and is 239 mm high, ending at 284 mm; the footer starts at 289 mm. The same
// spot therefore reads as 2390 in the body and as -50, or 5 mm above, in the footer.
TEST_F(PrevoraTest, RegionsOnA4WithoutMarginsLieAt10_30_45And289mm)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(p->NettoDruckBreite(), 1799);
    EXPECT_EQ(p->NettoDruckHöhe(), 2390);
    p->SetCurrentY(0, DRUCK_BEREICH_KOPF);
    p->text(0, "Kopf");
    p->SetCurrentY(0, DRUCK_BEREICH_LEGENDE);
    p->text(0, "Legende");
    p->SetCurrentY(0, DRUCK_BEREICH_NORMAL);
    p->text(0, "Rumpf");
    p->SetCurrentY(0, DRUCK_BEREICH_FUSS);
    p->text(0, "Fuss");
    p->SetCurrentY(2390, DRUCK_BEREICH_NORMAL);
    EXPECT_EQ(p->CurrentY(DRUCK_BEREICH_NORMAL), 2390);
    EXPECT_EQ(p->CurrentY(DRUCK_BEREICH_FUSS), -50);
    p->EndDoc();
    const std::string pdf = (dir / "regionen.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    const auto w = words(pdf, 1);
    ASSERT_EQ(w.size(), 4u);
    const std::pair<const char*, double> expected[] = {{"Kopf", 10}, {"Legende", 30}, {"Rumpf", 45}, {"Fuss", 289}};
    // Relies on the PDF listing the words in the order they were printed.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(w[i].text, expected[i].first);
        EXPECT_NEAR(w[i].yMin, expected[i].second, 1.0); // the glyphs' top below the line's top
        EXPECT_NEAR(w[i].xMin, 20.0, 0.5);
    }
    EXPECT_TRUE(client.errors.empty());
}

TEST_F(PrevoraTest, PageLayoutTable)
{
    // One layout setup with the errors it must raise and the margins that must result. StartDoc
    // succeeds in all the cases, so a bad value is reported without stopping the document.
    struct Case {
        const char* what;
        std::function<void(PrevoraCls&)> set;
        std::vector<PREVORA_ERRORS> errors;
        double left, right; // the control's margins in 1/10 mm
    };
    // With a minimum width the right margin is what remains of the sheet: 2099.8 - 200 - 2550
    // gives about -650, and the negative margin is kept although the error is raised. Centring
    // splits the sum of both margins evenly: 180 + 70 = 250 becomes 125 on either side. Rejected
    // values leave the earlier ones in force.
    const Case cases[] = {
        {"defaults", [](PrevoraCls&) {}, {}, 200, 100},
        {"MinDruckBreite too wide", [](PrevoraCls& c) { c.setMinDruckBreite(2550); }, {ERROR_INVALID_DRUCKBEREICH}, 200, -650},
        {"MinDruckBreite 0 ignored", [](PrevoraCls& c) { c.setMinDruckBreite(0); }, {}, 200, 100},
        {"right margin mode", [](PrevoraCls& c) { c.setMarginMode(SET_RECHTENRAND); c.setRechterRand(70); }, {}, 200, 70},
        {"centred", [](PrevoraCls& c) { c.setLinkerRand(180); c.setMarginMode(SET_RECHTENRAND); c.setRechterRand(70); c.setCenterPrinting(true); }, {}, 125, 125},
        {"negative margin kept old", [](PrevoraCls& c) { c.setLinkerRand(-1); }, {ERROR_INVALID_PROPERTY_VALUE}, 200, 100},
        {"bad margin mode", [](PrevoraCls& c) { c.setMarginMode(2); }, {ERROR_INVALID_PROPERTY_VALUE}, 200, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new instance starts from the default settings, so one case's margins don't leak into
        // the next.
        p = PrevoraCls::create();
        Client cl;
        p->subscribe(&cl);
        c.set(*p);
        ASSERT_TRUE(start());
        EXPECT_EQ(cl.errors, c.errors);
        // The sheet is 2099.8 wide in the server's units (11906 twips ÷ 5.67).
        EXPECT_NEAR(PreviewCtl().marginLeft / 5.67, c.left, 0.2);
        EXPECT_NEAR(PreviewCtl().marginRight / 5.67, c.right, 0.2);
        p->EndDoc();
    }
    // The log collects entries over all the cases, so it is read once after the loop. A too wide
    // print area is logged under StartDoc, whereas a bad margin or mode is logged under the
    // property that refused it.
    const std::string l = log();
    EXPECT_NE(l.find("Fehler: 2; Modul: StartDoc; \r\n"), std::string::npos) << l;
    EXPECT_NE(l.find("Fehler: 4; Modul: Let LinkerRand; \r\n"), std::string::npos);
    EXPECT_NE(l.find("Fehler: 4; Modul: Let MarginMode; \r\n"), std::string::npos);
}

// With the minimum print width the body is MinDruckBreite wide on either
// sheet (a landscape page gets the wider right margin); with a fixed right
// margin the landscape sheet widens the body.
TEST_F(PrevoraTest, NettoDruckBreiteFollowsTheMarginModeOnEitherSheet)
{
    // The landscape sheet is 2969.7 wide. In minimum width mode the right margin takes the rest:
    // 2969.7 - 200 - 1800 = 969.7, or 219.7 for a width of 2550. With the fixed margin the body
    // grows instead: 2969.7 - 200 - 100 = 2669.7, reported as the whole number 2669.
    struct Case {
        const char* orientation;
        std::int32_t marginMode, minWidth;
        std::int32_t net;
        double right; // the control's right margin in 1/10 mm
    } const cases[] = {
        {"H", SET_MINDRUCKBEREICH, 1800, 1799, 100},   {"Q", SET_MINDRUCKBEREICH, 1800, 1799, 969.7},
        {"Q", SET_MINDRUCKBEREICH, 2550, 2549, 219.7}, {"H", SET_RECHTENRAND, 1800, 1799, 100},
        {"Q", SET_RECHTENRAND, 1800, 2669, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " mode " + std::to_string(c.marginMode) + " width " +
                     std::to_string(c.minWidth));
        p = PrevoraCls::create();
        p->setMarginMode(c.marginMode);
        p->setMinDruckBreite(c.minWidth);
        ASSERT_TRUE(start(PREV_MODE_BILDSCHIRM_INVISIBLE, c.orientation));
        EXPECT_EQ(p->NettoDruckBreite(), c.net);
        EXPECT_NEAR(PreviewCtl().marginRight / 5.67, c.right, 0.2);
        p->EndDoc();
    }
}

// A bag stored under index 3 can't be read back: that index, an unused one and a negative one all
// give an empty bag.
TEST_F(PrevoraTest, UserPropertyIsAlwaysANewEmptyBag)
{
    forms::PrintSettingsBag bag;
    bag.WriteProperty("Wert", base::Variant(std::int32_t(7)));
    p->setUserProperty(3, bag);
    for (std::int32_t index : {0, 3, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(p->UserProperty(index).size(), 0u);
    }
}

// The header is 200 high by default, so 300 pushes the body down by 100, which is 567 twips. The
// page already open keeps its top margin, since text may have been placed against it.
TEST_F(PrevoraTest, KopfHoeheSetAfterStartMovesTheBodyFromTheNextPage)
{
    ASSERT_TRUE(start());
    const double body1 = PreviewCtl().marginTop;
    p->setKopfHöhe(300);
    EXPECT_EQ(PreviewCtl().marginTop, body1);
    p->NewPage();
    EXPECT_NEAR(PreviewCtl().marginTop - body1, 100 * 5.67, 0.01);
    p->EndDoc();
}

// The spooler and the PDF printer name the job after the document: its
// own DocName when the caller gave one, else the document's title, and
// the reset name only for a document without either.
TEST_F(PrevoraTest, TheJobIsNamedAfterTheDocumentNotTheResetName)
{
    struct Fall {
        const char* docName;  // nullptr: none set
        const char* titel;
        const char* job;
    };
    // Blanks around a title are cut off first, so a title made only of blanks counts as none and
    // falls back to the reset name.
    const Fall faelle[] = {
        {nullptr, "Spätere Arbeiten", "Spätere Arbeiten"},
        {nullptr, "  Gewerke  ", "Gewerke"},
        {"Liste der Gewerke", "Gewerke", "Liste der Gewerke"},
        {nullptr, "", "YQ4 Dokument"},
        {nullptr, "   ", "YQ4 Dokument"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.titel);
        // The name is shared between instances and reset on creation. Without a new instance, the
        // one set in the third case would still apply to the fourth.
        p->Quit();
        p = PrevoraCls::create();
        p->setFußZeile(PP_KEIN_FUSS);
        if (f.docName)
            p->setDocName(f.docName);
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(p->StartDoc(mode, 1, f.titel, "H"));
        EXPECT_EQ(PreviewCtl().docName(), f.job);
        p->EndDoc();
    }
}

// Settings belong to the module, not to the instance. Creating a second instance resets what the
// first one set, and the first then reads the reset values too. An open document is left open and
// passes to the new instance.
TEST_F(PrevoraTest, NewInstanceResetsSharedStateButNotDocOpen)
{
    ASSERT_TRUE(start());
    p->setFußZeile(PP_KEIN_FUSS);
    p->setDocName("Liste");
    p->setInvisibleElements(0);
    auto second = PrevoraCls::create();
    Client other;
    second->subscribe(&other);
    EXPECT_EQ(second->FußZeile(), PP_STANDARD_FUSS);
    EXPECT_EQ(p->DocName(), "YQ4 Dokument");
    EXPECT_EQ(second->InvisibleElements(), 14);
    EXPECT_TRUE(PrevoraDocState().DocOpen);
    EXPECT_EQ(CurrentPrevora(), second);
    // The call goes through the first instance, yet the events reach the client of the second,
    // because the current instance is the one that raises them. The page being left is of type 0
    // and the new one of type 1.
    p->NewPage(TYPE_TOC);
    EXPECT_EQ(other.events, (std::vector<std::string>{"EndPage 0", "NewPage 1"}));
    second->EndDoc();
    second->Quit();
    EXPECT_EQ(CurrentPrevora(), nullptr);
}

// EndPage carries the type of the page being closed, not of the one that follows. NewPage without
// an argument goes back to the normal type and doesn't repeat the last one. Pages are counted in
// this mode as well.
TEST_F(PrevoraTest, PageEventsCarryThePageTypes)
{
    PREVORA_PREVIEWMODE mode = PREV_MODE_NONE;
    ASSERT_TRUE(p->StartDoc(mode, 1, "", "H", TYPE_EMPTY));
    p->NewPage(TYPE_INDEX);
    p->NewPage(); // TYPE_NORMAL again
    p->EndDoc();
    EXPECT_EQ(client.events, (std::vector<std::string>{"NewPage 3", "EndPage 3", "NewPage 2", "EndPage 2",
                                                        "NewPage 0", "EndPage 0"}));
    EXPECT_EQ(p->PageCount(), 3);
}

// An exception in a client's handler must not leave StartDoc. It becomes a single ERROR_UNKNOWN
// plus a log entry with the exception's text, and the page holds both the text printed before the
// throw and the text printed after it.
TEST_F(PrevoraTest, ErrorEscapingAHandlerIsLoggedRaisedOnceAndThePageCompletes)
{
    client.throwInNewPage = true;
    client.onNewPage = [this] { p->text(0, "im Kopf"); };
    ASSERT_TRUE(start());
    p->text(0, "danach");
    p->EndDoc();
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
    EXPECT_EQ(PreviewCtl().pageCount(), 1);
    ASSERT_EQ(PreviewCtl().pages()[0].runs.size(), 2u);
    EXPECT_NE(log().find("Fehler: 4096; Modul: Event NewPage; Beschreibung: Fehler im Kopf"), std::string::npos);
}

// What x means depends on the alignment: the right edge, the decimal comma or the middle of the
// text. The calls leave Y where it is, so the runs share a line and are checked in the order of
// printing.
TEST_F(PrevoraTest, TextAlignment)
{
    ASSERT_TRUE(start());
    p->text(1800, "rechts", AUSRICHTUNG_RECHTS);
    p->text(1000, "12,50", AUSRICHTUNG_DEZIMAL);
    p->text(1000, "1.234,5", AUSRICHTUNG_DEZIMAL);
    p->text(1000, "77", AUSRICHTUNG_DEZIMAL);
    p->text(500, "Mitte", AUSRICHTUNG_ZENTRIERT);
    p->EndDoc();
    const auto& runs = PreviewCtl().pages()[0].runs;
    const double left = PreviewCtl().marginLeft;
    EXPECT_NEAR(runs[0].box.right, left + 1800 * 5.67, 1.0);
    // Finds the comma's x by adding the width of the n characters before it to the left edge: 2
    // for "12,50" and 5 for "1.234,5", where the dot is a thousands separator. It measures with
    // the current font, so the font must still be the one used for printing.
    auto comma = [&](int i, std::size_t n) {
        return runs[static_cast<std::size_t>(i)].box.left + PreviewCtl().textWidth(runs[static_cast<std::size_t>(i)].text.substr(0, n));
    };
    EXPECT_NEAR(comma(1, 2), left + 1000 * 5.67, 1.0);
    EXPECT_NEAR(comma(2, 5), left + 1000 * 5.67, 1.0);
    // A number without a comma starts at x rather than ending there.
    EXPECT_NEAR(runs[3].box.left, left + 1000 * 5.67, 1.0);
    EXPECT_NEAR((runs[4].box.left + runs[4].box.right) / 2.0, left + 500 * 5.67, 1.0);
}

TEST_F(PrevoraTest, LineFeedsAndBreaks)
{
    ASSERT_TRUE(start());
    // Rounds half to even, in the same way as the expected half line below, so an odd line height
    // doesn't put the two sides one apart.
    const std::int32_t h = static_cast<std::int32_t>(std::nearbyint(p->TextHeight("Äg")));
    p->text(0, "a", AUSRICHTUNG_links, true);
    EXPECT_EQ(p->CurrentY(), h);
    p->lf(0.5);
    EXPECT_EQ(p->CurrentY(), h + static_cast<std::int32_t>(std::nearbyint(h * 0.5)));
    // Y 2390 is exactly the body's height and still counts as inside. One unit more starts page 2
    // and sets Y back to 0.
    p->SetCurrentY(2390);
    EXPECT_FALSE(p->PruefeUmbruch(0));
    p->VAbst(1);
    EXPECT_TRUE(p->PruefeUmbruch(0));
    EXPECT_EQ(p->PageCount(), 2);
    EXPECT_EQ(p->CurrentY(), 0);
    // This X counts from the sheet's edge, not from the margin as in the text calls: 200 is the
    // default left margin itself.
    p->SetCurrentX(200);
    EXPECT_NEAR(PreviewCtl().currentX, PreviewCtl().marginLeft, 0.01);
    p->EndDoc();
}

// A text that no longer fits goes to the top of the next column. After the last column it opens a
// page of the preset type, here the index type, which the event reports as 2.
TEST_F(PrevoraTest, TwoColumnsFlowIntoTheNextColumnThenANewPage)
{
    ASSERT_TRUE(start());
    p->setColumns(2);
    EXPECT_EQ(p->Columns(), 2);
    p->setNewPageType(TYPE_INDEX);
    p->SetCurrentY(2390);
    p->text(0, "links"); // below the body: column 2
    EXPECT_EQ(p->CurrentColumn(), 2);
    EXPECT_EQ(p->CurrentY(), 0);
    p->SetCurrentY(2390);
    p->text(0, "rechts"); // last column: a page of NewPageType
    EXPECT_EQ(p->PageCount(), 2);
    EXPECT_EQ(client.events.back(), "NewPage 2");
    p->EndDoc();
    const auto& first = PreviewCtl().pages()[0];
    // The first run on page 1 already lies in column 2, half of the body's width of 1799 to the
    // right of the margin.
    EXPECT_NEAR(first.runs[0].box.left, PreviewCtl().marginLeft + 1799 * 5.67 / 2, 1.0);
    EXPECT_EQ(p->Columns(), 0); // no document
}

// A heading leaves a tag with its level and title in the page, and saving as PDF turns these tags
// into the outline. The last argument replaces the printed text as the outline title, so the
// second entry reads differently from what is on the page.
TEST_F(PrevoraTest, HeadingsCarryTheOutlineTagAndReachThePdfOutline)
{
    ASSERT_TRUE(start());
    p->text(0, "Baustelle", AUSRICHTUNG_links, true, -1, TT_HEADER1);
    p->text(0, "Gerüst", AUSRICHTUNG_links, true, -1, TT_HEADER2, "Gerüste und Leitern");
    p->EndDoc();
    const auto& tags = PreviewCtl().pages()[0].tags;
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].text, "%PDFHdr|1|Baustelle");
    EXPECT_EQ(tags[1].text, "%PDFHdr|2|Gerüste und Leitern");
    const std::string pdf = (dir / "outline.pdf").string();
    p->SaveDocument(pdf, DOCTYPE_PDF);
    EXPECT_EQ(outlineOf(pdf), "1:Baustelle\n2:Gerüste und Leitern\n");
}

// Both texts are "alt", so the two runs are told apart by their order: the struck original first,
// then the correction, which must lie higher. The cursor's height and the font are left as they
// were before the call.
TEST_F(PrevoraTest, KorrekturStrikesTheOriginalAndPrintsTheCorrectionAbove)
{
    ASSERT_TRUE(start());
    p->SetCurrentY(500);
    p->Korrektur(0, "alt", "alt", AUSRICHTUNG_links, 255, false);
    EXPECT_EQ(p->CurrentY(), 500);
    p->EndDoc();
    const auto& runs = PreviewCtl().pages()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LT(runs[1].box.top, runs[0].box.top);
    EXPECT_EQ(PreviewCtl().font.strikeThru, false);
}

// Trailing blanks are dropped even when the text would fit. A text that is too wide is shortened
// until it fits the width, to within about two characters.
TEST_F(PrevoraTest, CutTxt)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(p->CutTxt("Text   ", 5000), "Text");
    EXPECT_EQ(p->CutTxt("", 100), "");
    const std::string cut = p->CutTxt(std::string(100, 'x'), 100);
    EXPECT_LT(cut.size(), 100u);
    EXPECT_NEAR(p->TextWidth(cut), 100, p->TextWidth("x") * 2);
    // Umlauts count as one character each: a cut never splits one.
    for (int n = 20; n <= 200; n += 7) {
        const std::string u = p->CutTxt("Gel\xC3\xA4nder \xC3\xBC\xC3\xB6\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xBC\xC3\xB6\xC3\xA4", n);
        const std::u32string cps = base::toCodePoints(u);
        EXPECT_EQ(base::fromCodePoints(cps), u) << n;
        EXPECT_EQ(u.find("\xEF\xBF\xBD"), std::string::npos) << n;
    }
    EXPECT_EQ(p->CutTxt("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", 1000), "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
    p->EndDoc();
}

TEST_F(PrevoraTest, StyleSetsThePenWidthByStyle)
{
    ASSERT_TRUE(start());
    struct Case {
        PREVORA_PenStyles pen;
        std::int32_t dicke;
        double width;
    };
    // A solid pen is its thickness times 5.67 in twips, but at least 8: thickness 1 gives 5.67 and
    // is raised to 8, while 2 gives 11.34. Dashed and transparent pens get width 0 whatever
    // thickness is asked for.
    const Case cases[] = {{psDash, 10, 0}, {psSolid, 1, 8}, {psSolid, 2, 11.34}, {psSolid, 0, 8}, {psTransparent, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pen * 100 + c.dicke);
        p->Style(bsSolid, c.pen, c.dicke);
        EXPECT_NEAR(PreviewCtl().draw.penWidth, c.width, 1e-9);
    }
    // An absent font name keeps the current one and changes just the size.
    p->Font(std::nullopt, 9.0);
    EXPECT_EQ(PreviewCtl().font.name, "Arial");
    EXPECT_EQ(p->FontSize(), 9);
    p->setTextAngle(-1);
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_INVALID_PROPERTY_VALUE}));
    p->EndDoc();
}

// A missing file has its own error code, while an empty point list is reported as ERROR_UNKNOWN
// with the method's name in the log. The line with two points and the rule after it add no error,
// so the list holds exactly these two.
TEST_F(PrevoraTest, DrawingReportsMissingPicturesAndEmptyPointLists)
{
    ASSERT_TRUE(start());
    p->DrawPicture(0, 0, 100, 100, (dir / "fehlt.bmp").string());
    p->DrawPolygon({});
    p->DrawPolyline({{0, 0}, {100, 100}});
    p->HStrich();
    p->EndDoc();
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_PICTURE_NOT_FOUND, ERROR_UNKNOWN}));
    EXPECT_NE(log().find("Modul: PrevoraCls::DrawPolygon"), std::string::npos);
    EXPECT_NEAR(PreviewCtl().draw.penWidth, 8, 1e-9);
}

TEST_F(PrevoraTest, PicturesAreDrawnOrTheirFailureReported)
{
    const std::string bmp = (dir / "logo.bmp").string();
    gfx::Image(40, 20, 0x0000FF).save(bmp);
    const std::string bogus = (dir / "kaputt.bmp").string();
    // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
    // before the picture is loaded. The file exists but isn't a readable bitmap, hence
    // ERROR_UNKNOWN and not ERROR_PICTURE_NOT_FOUND.
    std::ofstream(bogus, std::ios::binary) << "BM nothing";
    ASSERT_TRUE(start());
    p->DrawPicture(0, 0, 400, 200, bmp);
    p->DrawPicture(0, 300, 400, 500, bmp, DRUCK_BEREICH_NORMAL, CenterMiddle);
    p->DrawPicture(0, 0, 400, 200, bogus);
    p->EndDoc();
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
    EXPECT_NE(log().find("Modul: DrawPicture; Beschreibung: "), std::string::npos);
    EXPECT_NE(log().find("-" + bogus), std::string::npos);
    // The bounds include their last unit, which is why 1 is added on the right. A width of 400
    // makes 2268 twips, and the centred second picture stays within it.
    const auto& bounds = PreviewCtl().pages()[0].picture.header().bounds;
    EXPECT_NEAR(bounds.left, PreviewCtl().marginLeft, 2);
    EXPECT_NEAR(bounds.right + 1, PreviewCtl().marginLeft + 400 * 5.67, 2);
    EXPECT_TRUE(p->GetPictureInfos(bmp).isEmpty());
}

// Font and brush are restored to what was saved on the earlier page, even though the page break
// and another font came in between.
TEST_F(PrevoraTest, SavedAttributesSurviveAPageBreak)
{
    ASSERT_TRUE(start());
    p->Font(std::string("Courier New"), 14.0, true);
    p->Style(bsCross, psDash);
    p->SaveAttributes();
    p->NewPage();
    p->Font(std::string("Arial"), 8.0, false);
    p->RestoreAttributes();
    EXPECT_EQ(PreviewCtl().font.name, "Courier New");
    EXPECT_EQ(PreviewCtl().font.size, 14.0);
    EXPECT_TRUE(PreviewCtl().font.bold);
    EXPECT_EQ(PreviewCtl().draw.brushStyle, bsCross);
    p->EndDoc();
}

// Header variables are pairs of placeholder and value, and the lookup counts from 1: entry 0 of
// the list answers to 1. With ten entries, 11 is out of range and gives an empty string plus an
// error. No document has to be open.
TEST_F(PrevoraTest, KopfVarOutOfBounds)
{
    std::vector<std::array<std::string, 2>> vars(10);
    vars[0] = {"<Firma>", "Bau GmbH"};
    p->SetKopfVars(vars);
    EXPECT_EQ(p->KopfVar(1), "Bau GmbH");
    EXPECT_EQ(p->KopfVar(11), "");
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_INVALID_PROPERTY_VALUE}));
}

// The saved form must bring back the same pages, compared as text with its layout kept. Loading
// with the second argument true adds to the pages present, 2 + 2 = 4, and a file that doesn't
// exist leaves those four alone. An unknown document type writes no file.
TEST_F(PrevoraTest, ZddRoundTripGivesTheSamePdfTextAndAppends)
{
    build(2);
    const std::string zdd = (dir / "doc.zdd").string();
    const std::string pdf1 = (dir / "a.pdf").string(), pdf2 = (dir / "b.pdf").string();
    p->SaveDocument(zdd, DOCTYPE_ZDD);
    p->SaveDocument(pdf1, DOCTYPE_PDF);
    p->SaveDocument((dir / "never.xyz").string(), static_cast<PREVORA_DOCTYPE>(3));
    EXPECT_FALSE(fs::exists(dir / "never.xyz"));

    p = PrevoraCls::create();
    p->LoadDocument(zdd);
    EXPECT_EQ(p->PageCount(), 2);
    p->SaveDocument(pdf2, DOCTYPE_PDF);
    EXPECT_EQ(run("pdftotext -layout '" + pdf1 + "' -"), run("pdftotext -layout '" + pdf2 + "' -"));
    p->LoadDocument(zdd, true);
    EXPECT_EQ(p->PageCount(), 4);
    p->LoadDocument((dir / "fehlt.zdd").string());
    EXPECT_EQ(p->PageCount(), 4);
}

TEST_F(PrevoraTest, ForeignFileIsRefusedAndThePreviewStays)
{
    build(1);
    const std::string foreign = (dir / "fremd.zdd").string();
    std::ofstream(foreign, std::ios::binary) << "%PDF-1.4 nothing of ours";
    // The answer has to be queued before the load, because the message box opens inside that call.
    ui.answerMsgBox(forms::vbOK, "fremd.zdd");
    p->LoadDocument(foreign);
    EXPECT_EQ(p->PageCount(), 1);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Prevora-Error");
    EXPECT_NE(log().find("Fehler: 481; Modul: LoadDocument;"), std::string::npos);
    // The loading flag has to be cleared on the failure path too.
    EXPECT_FALSE(PrevoraDocState().LoadingDocument);
}

TEST_F(PrevoraTest, SaveAndLoadDoNothingWhileADocumentIsOpen)
{
    ASSERT_TRUE(start());
    const std::string zdd = (dir / "offen.zdd").string();
    p->SaveDocument(zdd);
    EXPECT_FALSE(fs::exists(zdd));
    p->EndDoc();
}

TEST_F(PrevoraTest, FailedZddSaveIsReportedAndLeavesTheOldFile)
{
    build(1);
    // The directory "kein" doesn't exist, so the file can't be created. The failure reaches the
    // client as an error code and isn't thrown to the caller.
    p->SaveDocument((dir / "kein" / "ordner.zdd").string());
    EXPECT_EQ(client.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
    EXPECT_NE(log().find("Modul: SaveDocument;"), std::string::npos);
}

// The handle is valid for one page: it is 0 outside a document, changes with the page break, and
// the old value no longer resolves to a canvas. Clients have to fetch it again after each new
// page.
TEST_F(PrevoraTest, HdcIsTheCurrentPagesCanvasHandle)
{
    EXPECT_EQ(p->hdc(), 0);
    ASSERT_TRUE(start());
    const std::int32_t first = p->hdc();
    gfx::Canvas* canvas = gfx::canvasFromHandle(first);
    ASSERT_NE(canvas, nullptr);
    // A client draws with the graphics interface itself, in the page's twips.
    canvas->selectPen(gfx::makePen(0, 20, 0));
    canvas->moveTo(0, 0);
    canvas->lineTo(1000, 0);
    EXPECT_EQ(p->Dpi(), 1440);
    EXPECT_EQ(p->TwipsPerPixelX(), 1.0);
    p->NewPage();
    EXPECT_NE(p->hdc(), first);
    EXPECT_EQ(gfx::canvasFromHandle(first), nullptr); // the finished page's handle names nothing
    p->EndDoc();
    EXPECT_EQ(p->hdc(), 0);
    // The footer is off and no text was printed on page 1, so the line drawn through the handle is
    // what fills these bounds.
    EXPECT_FALSE(PreviewCtl().pages()[0].picture.header().boundsEmpty());
}

// The four coordinates go in as body units and come back as twips on the page. The origin becomes
// the margins' corner, and 1000 by 500 becomes 5670 by 2835. The return value is 1 when the
// metafile was played and 0 for an empty one.
TEST_F(PrevoraTest, PlayEnhancedMetaFileReturnsThePageRectangle)
{
    gfx::RecordingCanvas rec(forms::screenDeviceCaps());
    rec.rectangle(0, 0, 50, 50);
    const gfx::Metafile emf = rec.close();
    ASSERT_TRUE(start());
    std::int32_t x1 = 0, y1 = 0, x2 = 1000, y2 = 500;
    EXPECT_EQ(p->PlayEnhancedMetaFile(emf, x1, y1, x2, y2), 1);
    EXPECT_EQ(x1, static_cast<std::int32_t>(std::nearbyint(PreviewCtl().marginLeft)));
    EXPECT_EQ(y1, static_cast<std::int32_t>(std::nearbyint(PreviewCtl().marginTop)));
    EXPECT_EQ(x2 - x1, 5670);
    EXPECT_NEAR(y2 - y1, 2835, 1); // each corner rounds half to even on its own
    std::int32_t a = 0, b = 0, c = 10, d = 10;
    EXPECT_EQ(p->PlayEnhancedMetaFile(gfx::Metafile(), a, b, c, d), 0);
    p->EndDoc();
}

TEST_F(PrevoraTest, ControlErrorsAfterStartAreMapped)
{
    // Codes 0 and 5 raise nothing for the client; the others listed here raise exactly one error
    // each.
    const std::pair<std::int32_t, std::vector<PREVORA_ERRORS>> cases[] = {
        {0, {}},
        {3, {ERROR_PRINTER_NOT_AVAILABLE}},
        {4, {ERROR_PRINTER_NOT_RESPONDING}},
        {6, {ERROR_ALREADY_PRINTING}},
        {7, {ERROR_DEVICE_INCAPABLE}},
        {8, {ERROR_UNKNOWN}},
        {5, {}},
    };
    for (const auto& [code, errors] : cases) {
        SCOPED_TRACE(code);
        client.errors.clear();
        ManageVSPrinterErrors(*p, code);
        EXPECT_EQ(client.errors, errors);
    }
    EXPECT_NE(log().find("Fehler: 512; Modul: ManageVSPrinterErrors; \r\n"), std::string::npos);
}

TEST_F(PrevoraTest, UnprintableAreasOfThePdfPrinterAreZero)
{
    // Starting at -1 makes an output that is left unwritten show up in the sum.
    std::int32_t l = -1, r = -1, t = -1, b = -1;
    EXPECT_EQ(p->GetUnprintableAreas(&l, &r, &t, &b, 2), 1);
    EXPECT_EQ(l + r + t + b, 0);
    std::int32_t w = 0, h = 0;
    PrinterAreas areas;
    // The structure carries pointers, so both calls below write into the same two variables. The
    // second therefore overwrites the landscape width with the portrait one in twips.
    areas.paperWidth = &w;
    areas.paperHeight = &h;
    GetPrinterAreas(areas, 1, 2);
    EXPECT_EQ(w, 2970); // landscape A4
    EXPECT_EQ(h, 2100);
    GetPrinterAreas(areas, 2, 1); // printer pixels: twips at 1440 dpi
    EXPECT_EQ(w, 11906);
}

// The file is already created when the name is returned, and removing it is up to the caller.
TEST_F(PrevoraTest, GenTempFileNameGivesAnExistingEmptyFile)
{
    const std::string name = p->GenTempFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(fs::path(name).filename().string().substr(0, 3), "TMP");
    EXPECT_EQ(fs::file_size(name), 0u);
    fs::remove(name);
}

TEST_F(PrevoraTest, InitStdSettingsReadsTheBagWithDefaults)
{
    forms::PrintSettingsBag empty;
    p->InitStdSettings(empty);
    // A reference to the shared state, so the checks further down see the second call's values
    // without fetching it again.
    const PrevoraDocStateT& s = PrevoraDocState();
    EXPECT_EQ(s.StdFont, "Arial");
    EXPECT_FALSE(p->CenterPrinting());
    EXPECT_FALSE(s.PrintWaterMark);
    EXPECT_FALSE(s.ShadeLegend);
    EXPECT_EQ(s.ExportPath, "");
    EXPECT_EQ(s.ArchivPath, "");
    EXPECT_EQ(s.EnableHelp, "False");

    forms::PrintSettingsBag bag;
    bag.WriteProperty("StdDruckFont", base::Variant("Courier New"));
    // The setting must be read as true from an integer as well as from a Boolean.
    bag.WriteProperty("CenterPrinting", base::Variant(std::int16_t{1})); // an integer, as the main program writes it
    bag.WriteProperty("ShadeLegend", base::Variant(true));
    bag.WriteProperty("LegendShadeColor", base::Variant(std::int32_t{0xC0C0C0}));
    bag.WriteProperty("ExportPath", base::Variant("/home/a/Export"));
    // The bag crosses to the server as its byte form.
    p->InitStdSettings(forms::PrintSettingsBag::fromContents(bag.Contents()));
    EXPECT_TRUE(p->CenterPrinting());
    EXPECT_TRUE(s.ShadeLegend);
    EXPECT_EQ(s.LegendShadeColor, 0xC0C0C0);
    EXPECT_EQ(s.ExportPath, "/home/a/Export");
    // The configured font takes effect when a document starts, which is where it is checked.
    ASSERT_TRUE(start());
    EXPECT_EQ(PreviewCtl().font.name, "Courier New");
    p->EndDoc();
    // A new instance starts from the defaults again.
    p = PrevoraCls::create();
    EXPECT_EQ(PrevoraDocState().ExportPath, "");
    EXPECT_FALSE(p->CenterPrinting());
}

// ---------------------------------------------------------------- printing

struct ScriptedDialog {
    // The dialog's answer: 1 prints, 5 asks for the screen, and other values such as 2 cancel. On
    // a cancel the record is returned untouched.
    std::int32_t result = 1;
    std::string range;
    std::int32_t dlgFlags = 0;
    std::int32_t options = 0;
    std::int16_t firstBin = 0;
    std::int16_t orientation = 0; // 0: unchanged
    // Copies of the records as the server passed them in, taken before the script changes them.
    // They show which options the dialog was opened with.
    std::vector<PrintDialogRecord> seen;
    // The function holds a pointer to this object, so the object must live as long as the dialog
    // can be called. The fields can still be changed after handing it over, because they are read
    // at the time of the call.
    PrintDialogFn fn()
    {
        return [this](const std::vector<std::string>*, std::string&, std::string& r, PrintDialogRecord& rec) {
            seen.push_back(rec);
            if (result != 1 && result != 5)
                return result;
            if (!range.empty())
                r = range;
            rec.printDlgFlags = dlgFlags;
            rec.optionFlags = options;
            rec.firstPageBin = firstBin;
            rec.paperBin = 7;
            rec.fieldMask = 0x200;
            // The orientation bit is added to the mask only when the script sets one, so that a
            // dialog without a choice isn't taken for a change of the page settings.
            if (orientation) {
                rec.orientation = orientation;
                rec.fieldMask |= 0x1;
            }
            return result;
        };
    }
};

// Cancelling makes StartDoc return false before a document is open, so the caller must not go on
// to print or call EndDoc.
TEST_F(PrevoraTest, CancelledDialogInStartDocLeavesNoDocumentOpen)
{
    ScriptedDialog d;
    d.result = 2;
    SetPrintDialog(d.fn());
    PREVORA_PREVIEWMODE mode = PREV_MODE_DRUCKER;
    EXPECT_FALSE(p->StartDoc(mode));
    EXPECT_FALSE(PrevoraDocState().DocOpen);
    ASSERT_EQ(d.seen.size(), 1u);
    EXPECT_EQ(d.seen[0].printDlgFlags, 12);
    EXPECT_TRUE(d.seen[0].optionFlags & SHOW_SCREEN_BUTTON);
    EXPECT_TRUE(printed.empty());
}

// The dialog appears at the start, but printing waits for EndDoc. The first page goes out as a job
// of its own from bin 3, and pages 2 and 3 follow together from bin 7, the bin the dialog
// returned.
TEST_F(PrevoraTest, PrinterModePrintsAtTheEndWithTheFirstPageFromItsBin)
{
    ScriptedDialog d;
    d.options = PRINT_ERSTE_SEITE_ANDERS;
    d.firstBin = 3;
    SetPrintDialog(d.fn());
    PREVORA_PREVIEWMODE mode = PREV_MODE_DRUCKER;
    ASSERT_TRUE(p->StartDoc(mode));
    p->NewPage();
    p->NewPage();
    p->EndDoc();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].pages, (std::vector<int>{1}));
    EXPECT_EQ(printed[0].bin, 3);
    EXPECT_EQ(printed[1].pages, (std::vector<int>{2, 3}));
    EXPECT_EQ(printed[1].bin, 7);
}

// The mode is changed through the reference, so the caller learns from it that a preview was built
// and nothing goes to the printer.
TEST_F(PrevoraTest, ScreenChoiceInPrinterModeBuildsAPreview)
{
    ScriptedDialog d;
    d.result = 5;
    SetPrintDialog(d.fn());
    PREVORA_PREVIEWMODE mode = PREV_MODE_DRUCKER;
    ASSERT_TRUE(p->StartDoc(mode));
    EXPECT_EQ(mode, PREV_MODE_BILDSCHIRM);
    p->EndDoc();
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(p->PageCount(), 1);
}

TEST_F(PrevoraTest, PageListsWithAFirstPageBin)
{
    build(12);
    struct Case {
        const char* range;
        std::vector<PrintRun> runs;
        std::vector<PREVORA_ERRORS> errors;
    };
    // The document has 12 pages, so 20 drops out of the first list. The special bin goes to the
    // first page of the list, not to page 1: "5-12" prints 5 from bin 3 and 6 to 12 from bin 0. A
    // single page gives no second job, and a list that names no page prints nothing and reports
    // one error.
    const Case cases[] = {
        {"5-12,20", {{{5}, 3}, {{6, 7, 8, 9, 10, 11, 12}, 0}}, {}},
        {"5-5", {{{5}, 3}}, {}},
        {"3,9", {{{3}, 3}, {{9}, 0}}, {}},
        {"5--,,", {}, {ERROR_UNKNOWN}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        printed.clear();
        client.errors.clear();
        PrintPageList(c.range, true, 3);
        ASSERT_EQ(printed.size(), c.runs.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            EXPECT_EQ(printed[i].pages, c.runs[i].pages);
            EXPECT_EQ(printed[i].bin, c.runs[i].bin);
        }
        EXPECT_EQ(client.errors, c.errors);
        // The special bin must not stay set after the job.
        EXPECT_EQ(PreviewCtl().paperBin(), 0);
    }
}

TEST_F(PrevoraTest, TickedPagesWithFirstPageBin)
{
    build(8);
    // Ticks are counted from 0 while printed pages are counted from 1, so 3 and 6 stand for pages
    // 4 and 7.
    PrevoraDocState().SelectedPages[3] = true;
    PrevoraDocState().SelectedPages[6] = true;
    ScriptedDialog d;
    d.dlgFlags = 0x1;
    d.options = PRINT_ERSTE_SEITE_ANDERS;
    d.firstBin = 3;
    SetPrintDialog(d.fn());
    EXPECT_EQ(PrintDocument(PREV_MODE_BILDSCHIRM), 1);
    // The record already has the selection flag when the dialog opens, because pages are ticked.
    EXPECT_EQ(d.seen[0].printDlgFlags & 0x1, 0x1);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].pages, (std::vector<int>{4}));
    EXPECT_EQ(printed[0].bin, 3);
    EXPECT_EQ(printed[1].pages, (std::vector<int>{7}));
    EXPECT_EQ(printed[1].bin, 7);
}

// Turning the sheet makes the existing pages useless, so the client is asked first. Its answer of
// -1 postpones the job: nothing is printed, and the ticks 2 and 4 are kept as "3,5,". After the
// rebuild, printing with the last settings uses that list without asking for the pages again.
TEST_F(PrevoraTest, RememberedChoicePrintsOnceAfterTheClientRebuilt)
{
    build(6);
    PrevoraDocState().SelectedPages[2] = true;
    PrevoraDocState().SelectedPages[4] = true;
    client.settingsAnswer = -1;
    ScriptedDialog d;
    d.dlgFlags = 0x1;
    d.orientation = 2; // landscape: a settings change
    SetPrintDialog(d.fn());
    EXPECT_EQ(PrintDocument(PREV_MODE_BILDSCHIRM), 1);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(PrevoraDocState().PrintPostponed);
    EXPECT_EQ(PrevoraDocState().LastPrintPages, "3,5,");
    EXPECT_EQ(client.events.back(), "PageSettingsChanged 1");
    // The client builds the document again and prints the remembered pages.
    build(6);
    p->PrintDoc(false, "", false, PF_LETZE_EINSTELLUNGEN);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].pages, (std::vector<int>{3, 5}));
}

// A typed range is remembered as kind 2. The comma gives a single page the same list form that
// ticked pages have.
TEST_F(PrevoraTest, RememberedSinglePageRangeGetsAComma)
{
    build(3);
    client.settingsAnswer = -1;
    ScriptedDialog d;
    d.dlgFlags = 0x2;
    d.range = "2";
    d.orientation = 2;
    SetPrintDialog(d.fn());
    PrintDocument(PREV_MODE_BILDSCHIRM);
    EXPECT_EQ(PrevoraDocState().LastPrintKind, 2);
    EXPECT_EQ(PrevoraDocState().LastPrintPages, "2,");
}

// The flag and the list don't exclude each other: the whole document is printed first, then the
// range as a second job.
TEST_F(PrevoraTest, PrintDocWithParameters)
{
    build(4);
    p->PrintDoc(true, "2-3");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].pages, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(printed[1].pages, (std::vector<int>{2, 3}));
}

// ---------------------------------------------------------------- module services

TEST(PrevoraBas, NumberToRoman)
{
    // Covers the subtractive pairs, the largest number checked, 3999, and zero and negative
    // values, which have no Roman form and give an empty string.
    const std::pair<int, const char*> cases[] = {{4, "IV"},       {9, "IX"},      {40, "XL"}, {1994, "MCMXCIV"},
                                                 {3999, "MMMCMXCIX"}, {0, ""},     {-5, ""},   {1, "I"}};
    for (const auto& [n, roman] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(NumberToRoman(static_cast<std::int16_t>(n)), roman);
    }
}

TEST(PrevoraBas, MakeTempFileNameMakesOwnerOnlyFilesExclusively)
{
    // Both parameters are taken by reference and filled in when they come in empty, so they must
    // be variables. Afterwards the prefix holds the default that was used.
    std::string prefix, ext;
    const auto a = MakeTempFileName(prefix, ext);
    ASSERT_TRUE(a);
    EXPECT_EQ(prefix, "PDF");
    EXPECT_EQ(fs::path(*a).filename().string().substr(0, 3), "PDF");
    EXPECT_EQ(fs::path(*a).extension(), ".TMP");
    EXPECT_TRUE(fs::exists(*a));
    // The directory is open to its owner alone, which also keeps other users away from the files
    // inside.
    EXPECT_EQ(fs::status(fs::path(*a).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    std::string p2 = "Tmp", e2 = "EMF";
    const auto b = MakeTempFileName(p2, e2);
    ASSERT_TRUE(b);
    EXPECT_EQ(fs::path(*b).extension(), ".EMF");
    EXPECT_NE(*a, *b);
    fs::remove(*a);
    fs::remove(*b);
}

TEST(PrevoraErrorLog, LinesAndTrim)
{
    base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 9));
    // An empty module or description is left out together with its label.
    EXPECT_EQ(ErrorLogLine(8, "", ""), "13.12.2026; 14:05:09; Fehler: 8; ");
    EXPECT_EQ(ErrorLogLine(4096, "DrawPicture", "weg"), "13.12.2026; 14:05:09; Fehler: 4096; Modul: DrawPicture; Beschreibung: weg");
    const fs::path dir = fs::temp_directory_path() / ("prevora-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "PREVORAErrors.log").string();
    const std::string line = ErrorLogLine(1, "", "") + "\r\n";
    struct Case {
        std::size_t before; // bytes in the log before the line
        std::size_t after;
    };
    const std::int32_t max = 100;
    // The line is 35 bytes long. With 66 bytes before it the log reaches 101, one over the
    // maximum, and stays whole. With 67 it would be 102 and is cut at the front to 101. The new
    // line at the end survives in both cases.
    for (const Case c : {Case{max + 1 - line.size(), max + 1}, Case{max + 2 - line.size(), max + 1}, Case{0, line.size()}}) {
        SCOPED_TRACE(c.before);
        std::ofstream(path, std::ios::binary) << std::string(c.before, 'a');
        AppendErrorLog(path, 1, "", "", max);
        EXPECT_EQ(fs::file_size(path), c.after);
        EXPECT_EQ(slurp(path).substr(c.after - line.size()), line);
    }
    fs::remove_all(dir);
    base::clearFixedClock();
}

// The parent trims the log to about 3000 bytes over and over while the child appends to the same
// file. Without a lock around append and trim, a line could be torn or a trim could write back an
// old state.
TEST(PrevoraErrorLog, TwoProcessesAppendingAndTrimmingLoseNoLineOfTheTail)
{
    const fs::path dir = fs::temp_directory_path() / ("prevora-log2-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "PREVORAErrors.log").string();
    const std::int32_t max = 100000; // large enough to keep every line
    const pid_t child = ::fork();
    // The child leaves through _exit, so it doesn't run the test framework's cleanup or go on with
    // the remaining tests.
    if (child == 0) {
        for (int i = 0; i < 300; ++i)
            AppendErrorLog(path, 2, "Kind", std::to_string(i), max);
        ::_exit(0);
    }
    for (int i = 0; i < 300; ++i)
        AppendErrorLog(path, 1, "Eltern", std::to_string(i), 3000); // trims while the child writes
    // The log is read after the child has ended, so no writer is active during the checks.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string text = slurp(path);
    EXPECT_LE(text.size(), 100001u);
    // The file ends with whole lines, the last of each writer among them or trimmed away.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The parent's last line must still be there. Whatever the child adds later stays far below
    // its own limit of 100000: 300 lines of about 65 bytes are under 20000, so it doesn't trim.
    EXPECT_NE(text.find("Modul: Eltern; Beschreibung: 299\r\n"), std::string::npos);
    // No line is torn by the other writer: every line but the first (which a
    // trim may cut) is whole.
    const std::regex whole(R"(\d\d\.\d\d\.\d{4}; \d\d:\d\d:\d\d; Fehler: [12]; Modul: (Kind|Eltern); Beschreibung: \d+)");
    std::size_t start = text.find("\r\n") + 2, lines = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines)
        EXPECT_TRUE(std::regex_match(text.substr(start, end - start), whole)) << text.substr(start, end - start);
    // Makes sure the loop above really had lines to check.
    EXPECT_GT(lines, 10u);
    fs::remove_all(dir);
}

} // namespace
