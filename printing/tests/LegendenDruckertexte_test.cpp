// Legends drawn from printer texts, with a test language whose printer
// text n reads "P<n>".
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

constexpr double kTwips = 5.67;

class DruckertextLegendenTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::vector<lang::ResEintrag> texte;
        for (int n : {1245, 1606, 1607, 1620, 1910, 1915, 1920, 1925, 1930})
            texte.push_back({n, "P" + std::to_string(n)});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", texte);
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
        pp = PrevoraCls::create();
        legende = std::make_unique<PPLegendenCls>();
        legende->SetPPReferenz(pp);
    }
    void TearDown() override
    {
        legende.reset();
        pp->Quit();
        pp.reset();
        PreviewCtl().killDoc();
        forms::FormsTest::TearDown();
    }
    void print()
    {
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(mode, 1, "Fehlerliste", "H"));
        pp->text(0, "Zeile");
        pp->EndDoc();
    }

    langtest::TempFolder tmp;
    std::shared_ptr<PrevoraCls> pp;
    std::unique_ptr<PPLegendenCls> legende;
};

TEST_F(DruckertextLegendenTest, ExchangeErrorListHasTitleCaptionsAndARuler)
{
    gLegKey = "Leg_ÖNErr";
    print();
    EXPECT_EQ(legende->GemerkteBeschriftung(), "P1245");
    const auto& runs = PreviewCtl().pages().at(0).runs;
    const double left = PreviewCtl().marginLeft;
    struct Want {
        const char* text;
        int x;
        bool right;
        int line;
    };
    const Want want[] = {
        {"Zeile", 0, false, -1},
        {"P1910", 0, false, 0},   {"P1606", 0, false, 1},    {"P1607", 125, false, 1}, {"P1620", 250, false, 1},
        {"P1915", 325, false, 1}, {"P1920", 500, false, 1},  {"P1925", 1500, false, 1},
        {"P1930", 1799, true, 1},
        {"         1         2         3         4         5         6         7         8       9", 0, false, 2},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678", 0, false, 3},
    };
    ASSERT_EQ(runs.size(), std::size(want));
    std::vector<int> tops;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(runs[i].text, want[i].text);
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
    const double w2 = runs[10].box.right - runs[10].box.left;
    EXPECT_NEAR(w1, w2, 2.0);
}

} // namespace
