/*
 * Prints short documents into the preview and checks which column captions the legend object draws
 * above the body text. A test sets the process-wide key gLegKey and the values gLegWerte, prints
 * through the fixture, and reads the text runs back from the preview pages. Positions are turned
 * from twips into tenths of a millimetre, so they can be compared with tables of expected
 * captions. The key and values must be set before printing, and they stay set until LegendeLeeren
 * or the release of a legend object clears them. Other tests cover header variables, error
 * reports, the value helpers and the exported PDF.
 */
#include "printing/PPLegendenCls.h"

#include "LegendenTestSupport.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;
using namespace printing;
using base::Variant;

using legendentest::kTwips;
using legendentest::run;

// A caption as the page holds it: x of its left or right end in tenths of
// a millimetre from the left edge of the net print area, and its line in
// the legend band (0 the first).
struct Caption {
    std::string text;
    // May also hold kRechterRand, which expectCaptions replaces by the net print width of the
    // document just printed.
    int x;
    int line;
    char align; // 'l' or 'r'
    friend bool operator==(const Caption&, const Caption&) = default;
};

// What was measured for one text. Both ends are kept because the expected caption decides which of
// them counts.
struct BandText {
    std::string text;
    double left, right; // tenths of a millimetre from the net area's left edge
    int line;
    double top;         // below the top of the legend band
};

// Lets SCOPED_TRACE print an expected caption in the form used in the tables, so a failure can be
// matched to its row.
std::ostream& operator<<(std::ostream& os, const Caption& c)
{
    return os << "{\"" << c.text << "\", " << c.x << ", " << c.line << ", '" << c.align << "'}";
}

// Observes after the legend object: what it left in the header variables.
struct Recorder : PrevoraEvents {
    // This second owner of the server has to be reset in TearDown, or the server would outlive the
    // test.
    std::shared_ptr<PrevoraCls> pp;
    std::vector<std::string> kopf3, kopf7;
    std::vector<PREVORA_ERRORS> errors;
    // Off by default, so header variables are read just in the tests that first supply them
    // through SetKopfVars.
    bool readHeader = false;
    void EndPage(PREVORA_PAGETYPE&) override
    {
        if (!readHeader)
            return;
        // Read at the end of the page, when the legend object has already handled the same event.
        // Each page adds one entry to both lists.
        kopf3.push_back(pp->KopfVar(3));
        kopf7.push_back(pp->KopfVar(7));
    }
    void Error(PREVORA_ERRORS& e) override { errors.push_back(e); }
};

class LegendenTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        dir = fs::temp_directory_path() / ("legenden-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        // The preview and the open flag are shared by the whole process, so whatever an earlier
        // test left there is dropped before a new server is created.
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        // Font and product name are globals that some tests change, so they are set again for each
        // test.
        core::glPPFont = "Arial";
        core::gEXEName = "Korvane";
        pp = PrevoraCls::create();
        // The pages hold the legend alone: no standard footer beside it.
        pp->setFußZeile(PP_KEIN_FUSS);
        legende = std::make_unique<PPLegendenCls>();
        // The legend connects before the recorder subscribes. With the order reversed, the
        // recorder would read the header variables before the legend had updated them.
        legende->SetPPReferenz(pp);
        recorder.pp = pp;
        pp->subscribe(&recorder);
        LegendeLeeren();
    }
    void TearDown() override
    {
        // The legend goes first, while its server still exists. The check for pp is needed because
        // a failed assertion in SetUp can end it before the server is created.
        legende.reset();
        if (pp) {
            pp->unsubscribe(&recorder);
            pp->Quit();
        }
        // Both owners held by the fixture are dropped, this one and pp, so that neither keeps the
        // server alive into the next test.
        recorder.pp.reset();
        pp.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        base::clearFixedClock();
        fs::remove_all(dir);
        forms::FormsTest::TearDown();
    }

    // A document of n pages with one body line each.
    void print(int n, const std::string& orientation = "H", std::int32_t legendHeight = 100)
    {
        // The height is set before StartDoc so that the first page already has the band.
        // legendRuns reads the same height back to find the band again.
        pp->setLegendenHöhe(legendHeight);
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", orientation));
        for (int i = 1; i <= n; ++i) {
            // StartDoc already opens page 1, so three pages take two calls of NewPage.
            if (i > 1)
                pp->NewPage();
            pp->text(0, "Zeile " + std::to_string(i));
        }
        // Callers read the pages, the recorded events and the changed values after this call, when
        // the document is complete.
        pp->EndDoc();
    }

    // The texts in the legend band of a page, in drawing order; lines are
    // numbered by their distinct tops.
    std::vector<BandText> legendRuns(std::size_t page = 0)
    {
        // Pages count from 0 here, and at() throws for a page that was not printed instead of
        // reading past the end.
        const auto& pg = PreviewCtl().pages().at(page);
        const double left = PreviewCtl().marginLeft;
        // The control places output on whole twips: the body's first line
        // starts at the margin rounded (half a twip above a margin such as
        // 4252.5), still below the gap after the band.
        const double bodyTop = std::nearbyint(PreviewCtl().marginTop);
        // The band lies above the body with a gap between them. With a height of 100 and a gap of
        // 50 it starts 150 tenths of a millimetre above the body line, converted to twips by
        // kTwips.
        const double bandTop = bodyTop - (pp->LegendenHöhe() + pp->AbstandNettoBereich()) * kTwips;
        std::vector<const preview::TextRun*> inBand;
        std::vector<int> tops;
        for (const auto& r : pg.runs) {
            // One twip of tolerance at the upper edge allows for rounding. The lower edge is
            // exact, so the first body line is never taken for a caption.
            if (r.box.top + 1 < bandTop || r.box.top >= bodyTop)
                continue;
            inBand.push_back(&r);
            tops.push_back(r.box.top);
        }
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        std::vector<BandText> out;
        for (const auto* r : inBand) {
            // The search always succeeds, because every top in inBand was also put into tops.
            const int line = static_cast<int>(std::find(tops.begin(), tops.end(), r->box.top) - tops.begin());
            out.push_back(BandText{r->text, (r->box.left - left) / kTwips, (r->box.right - left) / kTwips, line,
                              (r->box.top - bandTop) / kTwips});
        }
        return out;
    }

    std::string log() const
    {
        std::ifstream in(dir / "PREVORAErrors.log", std::ios::binary);
        // A log file that does not exist gives an empty string, so this can be used in a failure
        // message even when no error was logged.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Holds the error log and the exported PDF; TearDown removes it with everything in it.
    fs::path dir;
    std::shared_ptr<PrevoraCls> pp;
    std::unique_ptr<PPLegendenCls> legende;
    Recorder recorder;
};

} // namespace

namespace {

// Compares the legend band with the expected captions: the left end of a
// left-aligned caption, the right end of a right-aligned one, to 1/10 mm.
void expectCaptions(const std::vector<BandText>& got, const std::vector<Caption>& want, double rightEdge)
{
    // A different count ends this helper before the loop, which would otherwise index past the
    // shorter list. The message lists each text found with its left end and line. The assertion
    // leaves only the helper, so the calling test goes on with its next case.
    ASSERT_EQ(got.size(), want.size()) << [&] {
        std::string s;
        for (const auto& r : got)
            s += "\"" + r.text + "\"@" + std::to_string(r.left) + "/" + std::to_string(r.line) + " ";
        return s;
    }();
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i]);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].line, want[i].line);
        // The right edge depends on the page orientation, so the tables hold a marker and the
        // width is filled in here.
        const double x = want[i].x == kRechterRand ? rightEdge : want[i].x;
        // For right-aligned captions the left end depends on the width of the text in the font, so
        // the end that is fixed by the column is compared.
        EXPECT_NEAR(want[i].align == 'r' ? got[i].right : got[i].left, x, 1.0);
    }
}

// Each row prints one page and compares the whole band. Captions are matched by index, so rows
// must list them in drawing order. The rows for product "Bavela" show that some captions change
// with the product name while their columns stay the same.
TEST_F(LegendenTest, PlanAndLaterWorksLegends)
{
    struct Case {
        const char* key;
        // May be shorter than three or empty; values that are not listed stay as LegendeLeeren
        // left them.
        std::vector<Variant> labels; // legend values 1 to 3
        const char* orientation;
        const char* product;
        std::vector<Caption> want;
    };
    // The head shared by the rows with and without labels. "Beginn" and "Ende" both end at the
    // right edge, one below the other, so the head alone already takes two lines.
    const std::vector<Caption> siGe01_1Head = {
        {"Nummer", 0, 0, 'l'}, {"Leistung/Gewerk / Gefährdung / Maßnahme", 250, 0, 'l'},
        {"Gemeinsamkeit", 960, 0, 'l'}, {"Zuständigkeit", 1170, 0, 'l'}, {"Dauer", 1600, 0, 'r'},
        {"Beginn", kRechterRand, 0, 'r'}, {"Ende", kRechterRand, 1, 'r'}};
    // Takes the first list by value, so the shared head stays unchanged for the rows that follow.
    auto plus = [](std::vector<Caption> a, const std::vector<Caption>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The next column starts at 1130 here instead of 1170, and the caption at 960 is expected in
    // its shortened form.
    const std::vector<Caption> siGe04_1Head = {
        {"Nummer", 0, 0, 'l'}, {"Leistung/Gewerk / Gefährdung / Maßnahme", 250, 0, 'l'},
        {"Gemeinsa.", 960, 0, 'l'}, {"Zuständigkeit", 1130, 0, 'l'}};
    const Case cases[] = {
        {"Leg_Sp_Ar_01", {}, "H", "Korvane", {{"Nummer", 0, 0, 'l'}, {"Anlage/Bauteil  Art der Arbeiten", 250, 0, 'l'}}},
        {"Leg_Sp_Ar_02", {}, "Q", "Korvane",
         {{"Anlage / Bauteil", 0, 0, 'l'}, {"Arbeiten", 550, 0, 'l'}, {"Gefährdung", 1100, 0, 'l'},
          {"Sicherheitstechnische", 1450, 0, 'l'}, {"Pläne", 1800, 0, 'l'}, {"LV Positionen", 2000, 0, 'l'},
          {"Hinweis", 2200, 0, 'l'}, {"Art", 400, 1, 'l'}, {"Häufigkeit", 750, 1, 'l'}, {"Einrichtung", 1450, 1, 'l'}}},
        {"Leg_Si_Ge_01", {}, "H", "Korvane",
         {{"Nummer", 0, 0, 'l'}, {"Leistung/Gewerk / Gefährdung / Maßnahme", 250, 0, 'l'}, {"Koord.", 1100, 0, 'l'},
          {"Gewerk", 1280, 0, 'l'}, {"Baubeg.", 1550, 0, 'l'}, {"Baudauer", kRechterRand, 0, 'r'}}},
        {"Leg_Si_Ge_01", {}, "Q", "Korvane",
         {{"Nummer", 0, 0, 'l'}, {"Leistung/Gewerk / Gefährdung / Maßnahme", 250, 0, 'l'}, {"Koord.", 1100, 0, 'l'},
          {"Gewerk", 1280, 0, 'l'}, {"Baubeg.", 1550, 0, 'l'}, {"Baudauer", kRechterRand, 0, 'r'}}},
        // Without labels "Ende" stands alone on the second line.
        {"Leg_Si_Ge_01_1", {}, "H", "Korvane", siGe01_1Head},
        {"Leg_Si_Ge_01_1", {"", "   ", ""}, "H", "Korvane", siGe01_1Head},
        {"Leg_Si_Ge_01_1", {"Bauherr", "Planer", "SiGeKo"}, "H", "Korvane",
         plus(siGe01_1Head, {{"Bauherr", 250, 1, 'l'}, {"Planer", 700, 1, 'l'}, {"SiGeKo", 1150, 1, 'l'}})},
        // Only label 3: the empty values 1 and 2 print nothing visible.
        {"Leg_Si_Ge_01_1", {Variant(), Variant(), "SiGeKo"}, "H", "Korvane",
         plus(siGe01_1Head, {{"SiGeKo", 1150, 1, 'l'}})},
        // A blank label is printed as its blanks when another one is set.
        {"Leg_Si_Ge_01_1", {"  ", "Planer", Variant()}, "H", "Korvane",
         plus(siGe01_1Head, {{"  ", 250, 1, 'l'}, {"Planer", 700, 1, 'l'}})},
        {"Leg_Si_Ge_02", {}, "Q", "Korvane",
         {{"Leistungen/Gewerke", 0, 0, 'l'}, {"Gefährdungen", 400, 0, 'l'}, {"Maßnahmen", 800, 0, 'l'},
          {"Koord.", 1200, 0, 'l'}, {"Text/Regelwerke", 1400, 0, 'l'}, {"LV Positionen", 1800, 0, 'l'},
          {"Pläne", 2100, 0, 'l'}, {"Auftrag im Gewerk.", 2300, 0, 'l'}}},
        {"Leg_Si_Ge_02", {}, "Q", "Bavela",
         {{"Leistungen/Gewerke", 0, 0, 'l'}, {"Gefährdungen", 400, 0, 'l'}, {"Maßnahmen", 800, 0, 'l'},
          {"Gemeinsamk.", 1200, 0, 'l'}, {"Text/Regelwerke", 1400, 0, 'l'}, {"LV Positionen", 1800, 0, 'l'},
          {"Pläne", 2100, 0, 'l'}, {"Zuständigkeit", 2300, 0, 'l'}}},
        {"Leg_Si_Ge_03", {}, "H", "Korvane",
         {{"Nummer", 0, 0, 'l'}, {"Maßnahme", 250, 0, 'l'}, {"Gewerk", 1100, 0, 'l'}, {"Positionen", 250, 1, 'l'}}},
        {"Leg_Si_Ge_03", {}, "H", "Bavela",
         {{"Nummer", 0, 0, 'l'}, {"Maßnahme", 250, 0, 'l'}, {"Zuständigkeit", 1100, 0, 'l'}, {"Positionen", 250, 1, 'l'}}},
        {"Leg_Si_Ge_04", {}, "H", "Korvane",
         {{"Nummer", 0, 0, 'l'}, {"Leistung/Gewerk / Gefährdung / Maßnahme", 250, 0, 'l'}, {"Koord.", 1100, 0, 'l'},
          {"Gewerk", 1280, 0, 'l'}}},
        // Without labels a single line.
        {"Leg_Si_Ge_04_1", {}, "H", "Korvane", siGe04_1Head},
        {"Leg_Si_Ge_04_1", {Variant(), Variant(), "SiGeKo"}, "H", "Korvane",
         plus(siGe04_1Head, {{"SiGeKo", 1150, 1, 'l'}})},
        {"Leg_Si_Ge_05", {}, "Q", "Korvane",
         {{"Leistungen/Gewerke", 0, 0, 'l'}, {"Gefährdungen", 650, 0, 'l'}, {"Maßnahmen", 1300, 0, 'l'},
          {"Koord.", 1950, 0, 'l'}, {"Auftrag im Gewerk", 2250, 0, 'l'}}},
        {"Leg_Si_Ge_05", {}, "Q", "Bavela",
         {{"Leistungen/Gewerke", 0, 0, 'l'}, {"Gefährdungen", 650, 0, 'l'}, {"Maßnahmen", 1300, 0, 'l'},
          {"Gemeinsamkeit", 1950, 0, 'l'}, {"Zuständigkeit", 2250, 0, 'l'}}},
        {"Leg_Si_Ge_06", {}, "H", "Korvane",
         {{"Index", 0, 0, 'l'}, {"Datum", 80, 0, 'l'}, {"Bearbeiter", 300, 0, 'l'},
          {"Änderungsvermerk", 300, 1, 'l'}, {"erweiterter Änderungsvermerk", 300, 2, 'l'}}},
        // Whole keys, compared case-sensitively.
        {"Leg_Si_Ge_01_1 ", {}, "H", "Korvane", {}},
        {"leg_Si_Ge_02", {}, "Q", "Korvane", {}},
        {"Leg_SI_GE_06", {}, "H", "Korvane", {}},
        {"", {}, "H", "Korvane", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.orientation + " " + c.product);
        // The preview must be emptied for each row, because legendRuns reads page 0 and would
        // otherwise find the page of an earlier row.
        PreviewCtl().killDoc();
        core::gEXEName = c.product;
        gLegKey = c.key;
        // Labels count from 0 in the table but from 1 in the legend values, so label 0 goes to
        // value 1.
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            gLegWerte[i + 1] = c.labels[i];
        print(1, c.orientation);
        const auto got = legendRuns();
        expectCaptions(got, c.want, pp->NettoDruckBreite());
        // The legend starts 1 mm below the top of the band.
        if (!got.empty()) {
            // Rows with an unknown key expect no captions at all, so there is a first text to
            // measure only when the band is not empty.
            EXPECT_NEAR(got[0].top, 10, 1.0);
        }
        EXPECT_TRUE(recorder.errors.empty()) << log();
        // Without this, the labels of one row would also be printed in a later row that sets fewer
        // or none.
        LegendeLeeren();
    }
}

// In a wide serif print font the plan legends' captions stay inside their
// columns: "Index" ends before "Datum", "Gemeinsamkeit" before "Zuständigkeit".
TEST_F(LegendenTest, PlanLegendsCutACaptionAtTheNextOneInAWideFont)
{
    // Has to be set before printing. The wide letters make captions long enough to reach the next
    // column, which Arial might not do.
    core::glPPFont = "DejaVu Serif";
    const struct {
        const char* key;
        const char* orientation;
        const char* product;
        const char* links;
        const char* rechts;
    } faelle[] = {
        {"Leg_Si_Ge_06", "H", "Korvane", "Datum", "Bearbeiter"},
        {"Leg_Si_Ge_01_1", "H", "Korvane", "Zuständigkeit", "Dauer"},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.key);
        PreviewCtl().killDoc();
        core::gEXEName = c.product;
        gLegKey = c.key;
        print(1, c.orientation);
        const auto got = legendRuns();
        // An empty band would pass the pair check below without testing anything.
        ASSERT_FALSE(got.empty());
        bool rechtsDa = false;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A caption that was cut no longer equals its full text, so one exact match shows that
            // this one was printed whole.
            rechtsDa = rechtsDa || got[i].text == c.links;
            // Each text is compared with every other text further right on the same line, not just
            // with its direct neighbour. An overlap of up to a tenth of a millimetre is accepted
            // as rounding.
            for (std::size_t j = 0; j < got.size(); ++j)
                if (i != j && got[i].line == got[j].line && got[i].left < got[j].left) {
                    EXPECT_LE(got[i].right, got[j].left + 1)
                        << "\"" << got[i].text << "\" runs into \"" << got[j].text << "\"";
                }
        }
        EXPECT_TRUE(rechtsDa) << "the next caption is whole";
        LegendeLeeren();
    }
}

// These keys fill header variables as pages are printed, so the recorder's lists are checked
// instead of the band.
TEST_F(LegendenTest, PageDependentHeaderVariables)
{
    // Ten empty pairs make the variables with the numbers 3 and 7 available and clear what an
    // earlier document left in them.
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10));
    recorder.readHeader = true;

    gLegKey = "Leg_K7_Buch";
    print(3);
    EXPECT_EQ(recorder.kopf3, (std::vector<std::string>{"Seite: 1", "Seite: 2", "Seite: 3"}));

    recorder.kopf3.clear();
    recorder.kopf7.clear();
    PreviewCtl().killDoc();
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10));
    gLegKey = "Leg_Ambl01";
    // Value 3 is the fixed part before the point and value 2 the running number. Starting from 5
    // and 1, three pages give 5.1, 5.2 and 5.3.
    gLegWerte[3] = std::int16_t{5};
    gLegWerte[2] = std::int16_t{1};
    print(3);
    EXPECT_EQ(recorder.kopf7, (std::vector<std::string>{"5.1", "5.2", "5.3"}));
    // The counter is raised after each page has used it, so after 5.3 it stands at 4, ready for a
    // further page.
    EXPECT_EQ(base::CLng(gLegWerte[2]), 4);
    EXPECT_TRUE(recorder.errors.empty()) << log();

    // Value 3 empty or 0: header variable 7 and value 2 stay.
    for (const Variant& v3 : {Variant(), Variant(std::int16_t{0})}) {
        SCOPED_TRACE(base::TypeName(v3));
        recorder.kopf7.clear();
        PreviewCtl().killDoc();
        pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10));
        gLegKey = "Leg_Ambl01P";
        gLegWerte[3] = v3;
        gLegWerte[2] = std::int16_t{7};
        print(2);
        // Both pages leave an empty text, and the counter is still 7 afterwards: without value 3
        // no page is counted.
        EXPECT_EQ(recorder.kopf7, (std::vector<std::string>{"", ""}));
        EXPECT_EQ(base::CLng(gLegWerte[2]), 7);
    }

    // An empty value 2 prints as nothing and then counts on from 1.
    recorder.kopf7.clear();
    PreviewCtl().killDoc();
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10));
    gLegKey = "Leg_Ambl01";
    gLegWerte[3] = std::int16_t{2};
    gLegWerte[2] = Variant();
    print(2);
    // The first page shows nothing after the point. Empty then counts as 0 when it is raised, so
    // the second page shows 1.
    EXPECT_EQ(recorder.kopf7, (std::vector<std::string>{"2.", "2.1"}));
}

// Checks both effects of the legend object, the header variables and the captions, on pages that
// are not normal ones.
TEST_F(LegendenTest, PagesOfOtherTypesGetNoLegendAndNoHeaderUpdate)
{
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10));
    recorder.readHeader = true;
    gLegKey = "Leg_K7_Buch";
    PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
    ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", "H", TYPE_TOC));
    for (auto t : {TYPE_INDEX, TYPE_EMPTY, TYPE_FOOTER_ONLY, TYPE_HEADER_ONLY})
        pp->NewPage(t);
    pp->EndDoc();
    // One page from StartDoc and four from NewPage make five entries, all empty, although the same
    // key fills variable 3 on normal pages.
    EXPECT_EQ(recorder.kopf3, std::vector<std::string>(5, ""));

    PreviewCtl().killDoc();
    gLegKey = "Leg_Si_Ge_06";
    ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", "H", TYPE_TOC));
    pp->NewPage(TYPE_EMPTY);
    pp->NewPage(TYPE_NORMAL);
    pp->EndDoc();
    EXPECT_TRUE(legendRuns(0).empty());
    EXPECT_TRUE(legendRuns(1).empty());
    // The third page is a normal one and gets all five captions, so the earlier pages stayed empty
    // because of their type and not because of the key.
    EXPECT_EQ(legendRuns(2).size(), 5u);
}

// Covers which server a legend object listens to, and what its release does to the state it shares
// with other legend objects.
TEST_F(LegendenTest, ConnectionAndRelease)
{
    // An empty reference keeps the first connection.
    legende->SetPPReferenz(nullptr);
    EXPECT_EQ(legende->PP(), pp);
    gLegKey = "Leg_Si_Ge_03";
    print(2);
    // The second page has its four captions, so passing an empty reference did not disconnect the
    // legend.
    EXPECT_EQ(legendRuns(1).size(), 4u);

    // Releasing any legend object clears key and values for the process.
    gLegWerte[1] = "Bauherr";
    // A value beyond the three labels is set as well, to show that the release clears the whole
    // array and not just the labels.
    gLegWerte[10] = std::int16_t{3};
    {
        // The inner block ends the life of this second object, which is connected to a server of
        // its own. The key and values set for the first object are cleared all the same.
        PPLegendenCls andere;
        andere.SetPPReferenz(PrevoraCls::create());
    }
    EXPECT_EQ(gLegKey, "");
    for (const auto& v : gLegWerte)
        EXPECT_TRUE(v.isEmpty());
    EXPECT_EQ(legende->AmblStandFuß, 0);
    EXPECT_EQ(legende->AmblNrSeite1, 0);

    // A released object no longer draws on its server's pages.
    legende.reset();
    PreviewCtl().killDoc();
    // The release above has cleared the key, so it is set again. Otherwise the empty band would
    // prove nothing about the connection.
    gLegKey = "Leg_Si_Ge_03";
    print(1);
    EXPECT_TRUE(legendRuns().empty());
}

// A Null label ends the block at its caption on every page; the pages and
// the document complete and the error is reported once.
TEST_F(LegendenTest, FailingLegendEndsItsBlockAndIsReportedOncePerDocument)
{
    gLegKey = "Leg_Si_Ge_01_1";
    // A Null value, unlike an Empty one, makes the drawing of the second line fail. Label 3 is set
    // so that its absence shows the block ended there.
    gLegWerte[1] = Variant::null();
    gLegWerte[3] = "SiGeKo";
    print(3);
    ASSERT_EQ(PreviewCtl().pageCount(), 3);
    for (std::size_t page = 0; page < 3; ++page) {
        const auto runs = legendRuns(page);
        // The seven captions of the head are drawn before the labels, and "Ende" is the last of
        // them. "SiGeKo" would have been the next visible text.
        ASSERT_EQ(runs.size(), 7u) << page;
        EXPECT_EQ(runs.back().text, "Ende");
    }
    // All three pages fail, yet the list holds a single entry.
    EXPECT_EQ(recorder.errors, (std::vector<PREVORA_ERRORS>{ERROR_UNKNOWN}));
    // The next document reports its own failure again.
    PreviewCtl().killDoc();
    // Key and values are still set, so this document fails in the same way. The recorder keeps its
    // list across documents, and the count rises from 1 to 2.
    print(2);
    EXPECT_EQ(recorder.errors.size(), 2u);
}

// Fixes how the helpers read a legend value. Just True and -1 count as true, and just False, 0 and
// Empty as false; 3 is neither but still a valid choice. Null, 2.5 and texts give no choice, so
// "-1" as a text is not converted. Empty, Null and blank texts count as not set.
TEST(Legendenwerte, TestsOfTheConventions)
{
    struct Case {
        Variant v;
        bool wahr, falsch;
        std::optional<std::int32_t> auswahl;
        bool gesetzt;
    };
    const Case cases[] = {
        {Variant(true), true, false, -1, true},
        {Variant(std::int16_t{-1}), true, false, -1, true},
        {Variant(false), false, true, 0, true},
        {Variant(std::int32_t{0}), false, true, 0, true},
        {Variant(), false, true, 0, false},
        {Variant::null(), false, false, std::nullopt, false},
        {Variant(std::int16_t{3}), false, false, 3, true},
        {Variant(2.5), false, false, std::nullopt, true},
        {Variant("  "), false, false, std::nullopt, false},
        {Variant("-1"), false, false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Null is kept away from CStr here, since the text is only needed to name the row in a
        // failure message.
        SCOPED_TRACE(base::TypeName(c.v) + " " + (c.v.isNull() ? "" : base::CStr(c.v)));
        EXPECT_EQ(IstWahr(c.v), c.wahr);
        EXPECT_EQ(IstFalsch(c.v), c.falsch);
        EXPECT_EQ(Auswahl(c.v), c.auswahl);
        EXPECT_EQ(IstGesetzt(c.v), c.gesetzt);
    }
}

// The captions stand under the header on every page of the PDF.
TEST_F(LegendenTest, ThreePagePdfCarriesTheCaptionsOnEveryPage)
{
    gLegKey = "Leg_Si_Ge_01_1";
    gLegWerte[1] = "Bauherr";
    gLegWerte[2] = "Planer";
    gLegWerte[3] = "SiGeKo";
    // The height of 80 differs from the default of 100 and comes back in the calculation of the
    // band's top below.
    print(3, "H", 80);
    const std::string pdf = (dir / "plan.pdf").string();
    pp->SaveDocument(pdf, DOCTYPE_PDF);
    // Margin, band height 80 and gap 50 are in tenths of a millimetre, so the division by 10 gives
    // millimetres. A margin of 430 would put the band's top at 30 mm.
    const double bandTopMm = (PreviewCtl().marginTop / kTwips - 80 - 50) / 10.0; // below the header
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // Reads one page at a time, so that a caption missing on one page cannot be hidden by the
        // same word on another.
        const std::string xml = run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                    " '" + pdf + "' -");
        // Group 1 is the left end, group 2 the top and group 3 the word. The raw string needs its
        // own delimiter because the pattern itself contains a bracket followed by a quote.
        const std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
        // PDF coordinates are in points, 72 to an inch of 25.4 mm, so 56.7 points become about 20
        // mm. When a word occurs more than once on a page, emplace keeps the first place.
        std::map<std::string, std::pair<double, double>> at; // word -> x, y in mm
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
            at.emplace((*it)[3], std::pair{base::test::decimalOf((*it)[1]) / 72 * 25.4, base::test::decimalOf((*it)[2]) / 72 * 25.4});
        for (const char* w : {"Nummer", "Gemeinsamkeit", "Zuständigkeit", "Dauer", "Beginn", "Ende", "Bauherr",
                              "Planer", "SiGeKo"}) {
            SCOPED_TRACE(w);
            // The lookups below use [], which would add a missing word at 0, 0 and blur the
            // failure, so the captions are checked here first.
            ASSERT_TRUE(at.count(w));
        }
        EXPECT_NEAR(at["Nummer"].first, 20.0, 0.5);   // left margin 20 mm
        // Column 1150 in tenths of a millimetre is 115 mm, counted from the left margin.
        EXPECT_NEAR(at["SiGeKo"].first, 20.0 + 115.0, 0.5);
        EXPECT_GT(at["Nummer"].second, bandTopMm);
        EXPECT_LT(at["Nummer"].second, bandTopMm + 8.0);
        // Heights grow downwards, so a larger value is further down the page. The labels stand on
        // the second line together with "Ende", and the body text follows below.
        EXPECT_GT(at["Bauherr"].second, at["Nummer"].second + 2.0);
        EXPECT_NEAR(at["Bauherr"].second, at["Ende"].second, 0.3);
        EXPECT_LT(at["Ende"].second, at["Zeile"].second);
    }
    // Leaves a picture of page 1 in the build folder for a look by eye; no check depends on it.
    const std::string png = std::string(CUSTRA_BINARY_DIR) + "/screens/legende-plan";
    fs::create_directories(std::string(CUSTRA_BINARY_DIR) + "/screens");
    run("pdftoppm -r 60 -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
}

// These keys need no labels, so a row consists of the key, the orientation and the captions. The
// lists with many captions are checked after the table by count and by single entries.
TEST_F(LegendenTest, OfferInvoiceAndOpenItemsLegends)
{
    // Nearly all price legends begin with these two captions in the same place, so they are
    // written once.
    const Caption Nr{"Art. Nr.", 0, 0, 'l'}, Bez{"Artikelbezeichnung", 300, 0, 'l'};
    struct Case {
        const char* key;
        const char* orientation;
        std::vector<Caption> want;
    };
    const Case cases[] = {
        {"Leg_OPListe", "H",
         {{"Kunden-Nummer", 0, 0, 'l'}, {"Name", 250, 0, 'l'}, {"RE-Nummer", 250, 1, 'l'}, {"RE-Titel", 450, 1, 'l'},
          {"RE-Datum", 1050, 1, 'l'}, {"Planzahldatum", 1300, 1, 'l'}, {"Betrag", kRechterRand, 1, 'r'}}},
        // Two lines, ending after "Listenpreis".
        {"Leg_DX4PR_01", "H",
         {Nr, Bez, {"EH", 1550, 0, 'l'}, {"Datum", kRechterRand, 0, 'r'}, {"Lohn", 500, 1, 'r'},
          {"Sonstiges", 800, 1, 'r'}, {"Listenpreis", 1100, 1, 'r'}}},
        // Three lines, the last holding only "EK-Preis".
        {"Leg_DX4PR_02", "Q",
         {Nr, Bez, {"EH", 1550, 0, 'l'}, {"Datum", kRechterRand, 0, 'r'}, {"Lohn", 500, 1, 'r'},
          {"Sonstiges", 800, 1, 'r'}, {"Listenpreis", 1100, 1, 'r'}, {"RGr", 1300, 1, 'r'},
          {"Rabatt in %", 1500, 1, 'r'}, {"VK-Preis", kRechterRand, 1, 'r'}, {"EK-Preis", kRechterRand, 2, 'r'}}},
        {"Leg_DX4PR_03", "H",
         {Nr, Bez, {"EH", 1240, 0, 'l'}, {"Listenpreis", 1570, 0, 'r'}, {"Bruttopreis", kRechterRand, 0, 'r'}}},
        {"Leg_DX4PR_04", "H",
         {Nr, Bez, {"EH", 1240, 0, 'l'}, {"Nettopreis", 1570, 0, 'r'}, {"Bruttopreis", kRechterRand, 0, 'r'}}},
        {"Leg_DX4PR_05", "H", {Nr, Bez, {"EH", 1000, 0, 'l'}, {"Verkaufspreis", kRechterRand, 0, 'r'}}},
        {"Leg_DX4PR_06", "H",
         {Nr, Bez, {"EH", 1000, 0, 'l'}, {"Listenpreis", 1300, 0, 'r'}, {"Rabatt in %", 1550, 0, 'r'},
          {"Verkaufspreis", kRechterRand, 0, 'r'}}},
        {"Leg_Dx4_Stat1", "H",
         {Nr, Bez, {"EH", kRechterRand, 0, 'r'}, {"Rech. Nr", 0, 1, 'l'}, {"Kunde", 300, 1, 'l'},
          {"Menge", 1500, 1, 'r'}, {"Betrag", kRechterRand, 1, 'r'}}},
        {"Leg_DX4_Stat1", "H", {}},
        {"Leg_DX4ReLi02", "Q",
         {{"Rechn. Nr.", 0, 0, 'l'}, {"Rechn. Titel", 250, 0, 'l'}, {"Kundennummer", 650, 0, 'l'},
          {"Kundenname", 900, 0, 'l'}, {"Plz + Ort", 1400, 0, 'l'}, {"Datum", 1900, 0, 'l'},
          {"Nettobetrag", 2320, 0, 'r'}, {"Bruttobetrag", kRechterRand, 0, 'r'}}},
        {"Leg_DX4AnLi01", "Q",
         {{"Anbotnummer", 0, 0, 'l'}, {"Anbottitel", 250, 0, 'l'}, {"Bauvorhaben", 1250, 0, 'l'},
          {"Zeichen", 1850, 0, 'l'}, {"Datum", 2050, 0, 'l'}, {"Betrag", kRechterRand, 0, 'r'},
          {"Kundennummer", 250, 1, 'l'}, {"Kundenname", 500, 1, 'l'}, {"Plz / Ort", 1250, 1, 'l'},
          {"E-Datum", 2050, 1, 'l'}, {"Status", kRechterRand, 1, 'r'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.orientation);
        PreviewCtl().killDoc();
        gLegKey = c.key;
        // A height of 150 leaves room for the three lines of the tallest legend in the table.
        print(1, c.orientation, 150);
        expectCaptions(legendRuns(), c.want, pp->NettoDruckBreite());
    }
    // Seven lines of the offer list with addresses; the invoice list's second line.
    PreviewCtl().killDoc();
    gLegKey = "Leg_DX4AnLi02";
    // Seven lines need a higher band than the table rows, so the height is raised to 400.
    print(1, "H", 400);
    const auto an = legendRuns();
    ASSERT_EQ(an.size(), 16u);
    // The body line stays below the band and its gap.
    const auto& body = PreviewCtl().pages().at(0).runs;
    const auto zeile = std::find_if(body.begin(), body.end(), [](const auto& r) { return r.text == "Zeile 1"; });
    // Stops the test before the iterator is used if the body line was not printed.
    ASSERT_NE(zeile, body.end());
    EXPECT_GE(zeile->box.top, std::nearbyint(PreviewCtl().marginTop));
    // The same limit worked out from the top of the page: header margin, header height, band of
    // 400 and gap of 50. One twip is taken off for rounding.
    EXPECT_GE(zeile->box.top, PreviewCtl().marginHeader + (pp->KopfHöhe() + 400 + 50) * kTwips - 1);
    EXPECT_EQ(an.back().text, "Kontakte und Notizen");
    // Lines count from 0, so 6 is the seventh line.
    EXPECT_EQ(an.back().line, 6);
    PreviewCtl().killDoc();
    gLegKey = "Leg_DX4ReLi01";
    print(1, "H", 150);
    const auto re = legendRuns();
    ASSERT_EQ(re.size(), 13u);
    // Index 8 is the ninth text drawn, and it already belongs to the second line.
    EXPECT_EQ(re[8].text, "Kundennummer");
    EXPECT_EQ(re[8].line, 1);
    EXPECT_NEAR(re.back().right, pp->NettoDruckBreite(), 1.0);
}

} // namespace
