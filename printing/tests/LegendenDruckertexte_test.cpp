// Legends drawn from printer texts, with a test language whose printer
// text n reads "P<n>".
#include "LegendenTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/PPLegendenCls.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace prevora;
using namespace printing;

using legendentest::kTwips;

// Fixture for legends printed through a real PrevoraCls. Since every loaded text carries its own
// number, a run on the page shows directly which printer text the legend asked for.
class DruckertextLegendenTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::vector<lang::ResEintrag> texte;
        // A caption expected by a test in this file needs its number in this list, because nothing
        // else fills the REP file.
        for (int n : {65, 245, 250, 480, 1245, 1350, 1355, 1400, 1405, 1606, 1607, 1620, 1630, 1635, 1640, 1650, 1655,
                      1660, 1665, 1910, 1915, 1920, 1925, 1930})
            texte.push_back({n, "P" + std::to_string(n)});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", texte);
        // Success is reported as -1 here, so the result is compared with that value and not tested
        // for being nonzero.
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        // The preview control and the document state are reached through free functions and are
        // not owned by the fixture, so they are reset before each test.
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
        pp = PrevoraCls::create();
        // The pages hold the legend alone: no standard footer beside it.
        pp->setFußZeile(PP_KEIN_FUSS);
        legende = std::make_unique<PPLegendenCls>();
        legende->SetPPReferenz(pp);
    }
    void TearDown() override
    {
        // The legend was handed pp in SetUp, so it goes first. Quit still needs the object, hence
        // it comes before the fixture lets go of its pointer.
        legende.reset();
        pp->Quit();
        pp.reset();
        PreviewCtl().killDoc();
        forms::FormsTest::TearDown();
    }
    // Prints one page under the legend chosen by gLegKey, which the caller must set beforehand.
    // The body line gives the page a known first run, and the legend's captions follow it.
    void print()
    {
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(mode, 1, "Fehlerliste", "H"));
        pp->text(0, "Zeile");
        pp->EndDoc();
    }

    // Declared first and therefore destroyed last, after legende and pp.
    langtest::TempFolder tmp;
    std::shared_ptr<PrevoraCls> pp;
    std::unique_ptr<PPLegendenCls> legende;
};

TEST_F(DruckertextLegendenTest, ExchangeErrorListHasTitleCaptionsAndARuler)
{
    gLegKey = "Leg_ÖNErr";
    print();
    // The text is available from the legend object although no caption on the page shows it: P1245
    // is absent from the table below.
    EXPECT_EQ(legende->Txt1245(), "P1245");
    const auto& runs = PreviewCtl().pages().at(0).runs;
    const double left = PreviewCtl().marginLeft;
    // The right flag picks which edge of the box is compared with x, counted from the left margin.
    // Lines count from 0 at the top of the legend; the -1 of the body is not compared.
    struct Want {
        const char* text;
        int x;
        bool right;
        int line;
    };
    // Compared run by run, so the rows must stand in drawing order.
    const Want want[] = {
        {"Zeile", 0, false, -1},
        {"P1910", 0, false, 0},   {"P1606", 0, false, 1},    {"P1607", 125, false, 1}, {"P1620", 250, false, 1},
        {"P1915", 325, false, 1}, {"P1920", 500, false, 1},  {"P1925", 1500, false, 1},
        {"P1930", 1799, true, 1},
        {"         1         2         3         4         5         6         7         8       9", 0, false, 2},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678", 0, false, 3},
    };
    // Fatal on purpose: the loop indexes want with the position of the run.
    ASSERT_EQ(runs.size(), std::size(want));
    std::vector<int> tops;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(runs[i].text, want[i].text);
        // Box edges are divided by kTwips to get the units of the table. For P1930 it is the right
        // edge that must lie 1799 from the margin.
        const double x = ((want[i].right ? runs[i].box.right : runs[i].box.left) - left) / kTwips;
        EXPECT_NEAR(x, want[i].x, 1.0);
        if (i == 0)
            continue; // the body, drawn before the page ends
        if (tops.empty() || runs[i].box.top != tops.back())
            tops.push_back(runs[i].box.top);
        EXPECT_EQ(static_cast<int>(tops.size()) - 1, want[i].line);
    }
    // Fixed pitch: both rulers are 88 equal cells wide (in the proportional
    // print font the blanks of the tens ruler would be much narrower), so
    // every digit of the tens ruler stands above a 0 and the 9 above the 8.
    const double w1 = runs[9].box.right - runs[9].box.left;
    // Indices 9 and 10 are the last two rows of want; a row inserted before them shifts both.
    const double w2 = runs[10].box.right - runs[10].box.left;
    EXPECT_NEAR(w1, w2, 2.0);
}

} // namespace

namespace {

// x of a right- or left-aligned caption; -1 stands for the right edge.
struct Cap {
    const char* text;
    int x;
    char align; // 'l', 'r' or 'c'
    int line;
};

TEST_F(DruckertextLegendenTest, ConversionListLegends)
{
    // These three captions open each of the conversion lists, so every non-empty case starts with
    // them.
    const std::vector<Cap> kopf = {{"P1350", 0, 'l', 0}, {"P1355", 275, 'l', 0}, {"P65", 875, 'l', 0}};
    // Takes the first list by value, so kopf stays unchanged for the next case.
    auto plus = [](std::vector<Cap> a, const std::vector<Cap>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The last key differs from the first only in a small l and expects no captions: keys are
    // matched with regard to case.
    const std::pair<const char*, std::vector<Cap>> cases[] = {
        {"Leg_BMUmrech_Lohn",
         plus(kopf, {{"P1630", 1220, 'c', 0}, {"P480", 1675, 'c', 0}, {"P1635", 1125, 'r', 1}, {"P1640", 1350, 'r', 1},
                     {"P1635", 1575, 'r', 1}, {"P1640", -1, 'r', 1}})},
        {"Leg_BMUmrech_Mat",
         plus(kopf, {{"P250", 400, 'r', 1}, {"P245", 800, 'r', 1}, {"P1400", 1200, 'r', 1}, {"P1405", 1400, 'r', 1},
                     {"P1650", -1, 'r', 1}, {"P1635", 200, 'r', 2}, {"P1640", 400, 'r', 2}, {"P1635", 600, 'r', 2},
                     {"P1640", 800, 'r', 2}, {"P1635", 1000, 'r', 2}, {"P1640", 1200, 'r', 2}, {"P1635", 1300, 'r', 2},
                     {"P1640", 1400, 'r', 2}, {"P1635", 1600, 'r', 2}, {"P1640", -1, 'r', 2}})},
        {"Leg_BMUmrech_Geraet",
         plus(kopf, {{"P1655", 900, 'r', 1}, {"P1660", 1350, 'r', 1}, {"P1665", -1, 'r', 1}, {"P1635", 575, 'r', 2},
                     {"P1640", 900, 'r', 2}, {"P1635", 1125, 'r', 2}, {"P1640", 1350, 'r', 2}, {"P1635", 1575, 'r', 2},
                     {"P1640", -1, 'r', 2}})},
        {"Leg_BMUmrech_lohn", {}},
    };
    for (const auto& [key, want] : cases) {
        SCOPED_TRACE(key);
        // Drops the page of the previous key, so that page 0 below belongs to the current one.
        PreviewCtl().killDoc();
        gLegKey = key;
        print();
        const auto& runs = PreviewCtl().pages().at(0).runs;
        const double left = PreviewCtl().marginLeft;
        // For the key without captions this demands 0 + 1 runs, the body line alone.
        ASSERT_EQ(runs.size(), want.size() + 1); // and the body line first
        std::vector<int> tops;
        for (std::size_t i = 0; i < want.size(); ++i) {
            const auto& r = runs[i + 1];
            SCOPED_TRACE(i);
            EXPECT_EQ(r.text, want[i].text);
            if (tops.empty() || r.box.top != tops.back())
                tops.push_back(r.box.top);
            EXPECT_EQ(static_cast<int>(tops.size()) - 1, want[i].line);
            // Centred captions are measured at the middle of their box, so their text width does
            // not matter.
            const double at = want[i].align == 'r'   ? r.box.right
                              : want[i].align == 'c' ? (r.box.left + r.box.right) / 2.0
                                                     : r.box.left;
            // A negative x is replaced by the net print width, which is known only at run time.
            const double x = want[i].x < 0 ? pp->NettoDruckBreite() : want[i].x;
            EXPECT_NEAR((at - left) / kTwips, x, 1.0);
        }
    }
}

} // namespace
