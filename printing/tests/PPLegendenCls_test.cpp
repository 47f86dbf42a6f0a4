#include "printing/PPLegendenCls.h"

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

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;
using namespace printing;
using base::Variant;

constexpr double kTwips = 5.67; // twips per tenth of a millimetre

// A caption as the page holds it: x of its left or right end in tenths of
// a millimetre from the left edge of the net print area, and its line in
// the legend band (0 the first).
struct Caption {
    std::string text;
    int x;
    int line;
    char align; // 'l' or 'r'
    friend bool operator==(const Caption&, const Caption&) = default;
};

struct BandText {
    std::string text;
    double left, right; // tenths of a millimetre from the net area's left edge
    int line;
    double top;         // below the top of the legend band
};

std::ostream& operator<<(std::ostream& os, const Caption& c)
{
    return os << "{\"" << c.text << "\", " << c.x << ", " << c.line << ", '" << c.align << "'}";
}

// Observes after the legend object: what it left in the header variables.
struct Recorder : PrevoraEvents {
    std::shared_ptr<PrevoraCls> pp;
    std::vector<std::string> kopf3, kopf7;
    std::vector<PREVORA_ERRORS> errors;
    void EndPage(PREVORA_PAGETYPE&) override
    {
        kopf3.push_back(pp->KopfVar(3));
        kopf7.push_back(pp->KopfVar(7));
    }
    void Error(PREVORA_ERRORS& e) override { errors.push_back(e); }
};

class LegendenTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("legenden-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        SetErrorLogPath((dir / "PREVORAErrors.log").string());
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
        core::gEXEName = "Korvane";
        pp = PrevoraCls::create();
        legende = std::make_unique<PPLegendenCls>();
        legende->SetPPReferenz(pp);
        recorder.pp = pp;
        pp->subscribe(&recorder);
        LegendeLeeren();
    }
    void TearDown() override
    {
        legende.reset();
        if (pp) {
            pp->unsubscribe(&recorder);
            pp->Quit();
        }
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
        pp->setLegendenHöhe(legendHeight);
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", orientation));
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                pp->NewPage();
            pp->text(0, "Zeile " + std::to_string(i));
        }
        pp->EndDoc();
    }

    // The texts in the legend band of a page, in drawing order; lines are
    // numbered by their distinct tops.
    std::vector<BandText> legendRuns(std::size_t page = 0)
    {
        const auto& pg = PreviewCtl().pages().at(page);
        const double left = PreviewCtl().marginLeft;
        const double bodyTop = PreviewCtl().marginTop;
        const double bandTop = bodyTop - (pp->LegendenHöhe() + pp->AbstandNettoBereich()) * kTwips;
        std::vector<const preview::TextRun*> inBand;
        std::vector<int> tops;
        for (const auto& r : pg.runs) {
            if (r.box.top + 1 < bandTop || r.box.top >= bodyTop)
                continue;
            inBand.push_back(&r);
            tops.push_back(r.box.top);
        }
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        std::vector<BandText> out;
        for (const auto* r : inBand) {
            const int line = static_cast<int>(std::find(tops.begin(), tops.end(), r->box.top) - tops.begin());
            out.push_back(BandText{r->text, (r->box.left - left) / kTwips, (r->box.right - left) / kTwips, line,
                              (r->box.top - bandTop) / kTwips});
        }
        return out;
    }

    fs::path dir;
    std::shared_ptr<PrevoraCls> pp;
    std::unique_ptr<PPLegendenCls> legende;
    Recorder recorder;
};

} // namespace

namespace {

// Compares the legend band with the expected captions: the left end of a
// left-aligned caption, the right end of a right-aligned one, to 1/10 mm.
void expectCaptions(const std::vector<BandText>& got, const std::vector<Caption>& want)
{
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
        EXPECT_NEAR(want[i].align == 'r' ? got[i].right : got[i].left, want[i].x, 1.0);
    }
}

TEST_F(LegendenTest, ProbeBand)
{
    gLegKey = "Leg_Si_Ge_06";
    print(1);
    for (const auto& r : legendRuns())
        std::printf("%s %.1f %.1f %d %.1f\n", r.text.c_str(), r.left, r.right, r.line, r.top);
    for (const auto& r : PreviewCtl().pages()[0].runs)
        std::printf("ALL %s %d %d\n", r.text.c_str(), r.box.left, r.box.top);
}

} // namespace
