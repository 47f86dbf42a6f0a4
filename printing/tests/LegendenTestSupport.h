// A fixture for legend layouts drawn from printer texts: a test language
// whose printer text n reads "P<n>", a print server with a legend object
// connected, and readers for what the pages hold - captions by region, x,
// line and alignment, and the ink of a page image of the PDF.
#pragma once

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace legendentest {

using namespace prevora;
using namespace printing;

inline constexpr double kTwips = 5.67; // twips per tenth of a millimetre

inline std::string run(const std::string& command)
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

// An expected caption: x of its left end, right end or centre (kRechterRand
// and VomRand count from the right edge of the net print area) and its line
// (0 the first line of the region).
struct Cap {
    std::string text;
    std::int32_t x;
    char align; // 'l', 'r' or 'c'
    int line;
};

inline std::ostream& operator<<(std::ostream& os, const Cap& c)
{
    return os << "{\"" << c.text << "\", " << c.x << ", '" << c.align << "', " << c.line << "}";
}

// A print run of one page with a key and legend values, and the captions
// its legend region must show.
struct Case {
    const char* key;
    std::vector<std::pair<int, base::Variant>> werte;
    const char* orientation;
    std::vector<Cap> want;
};

// A text of a page in one region: x from the net area's left edge, y from
// the region's top, in tenths of a millimetre.
struct RegionText {
    std::string text;
    double left, right, top;
    int line;
};

// Observes after the legend object: the errors the server raises.
struct Fehlerzaehler : PrevoraEvents {
    std::vector<PREVORA_ERRORS> errors;
    void Error(PREVORA_ERRORS& e) override { errors.push_back(e); }
};

class LegendenFixture : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::vector<lang::ResEintrag> texte;
        for (int n = 1; n <= 7000; ++n)
            texte.push_back({n, "P" + std::to_string(n)});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED",
                                    {{1, "S1"}, {10, "S10"}, {2280, "S2280"}, {2800, "S2800"}, {16345, "S16345"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", texte);
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        SetErrorLogPath(tmp.dir() + "PREVORAErrors.log");
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(14, 5, 0));
        ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
        PreviewCtl().setPaperSize(9);
        PreviewCtl().killDoc();
        PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
        core::glPreisanteilAnz = 2;
        core::glPreisanteilBez = {"", "Lohn", "Sonstiges", "", ""};
        pp = PrevoraCls::create();
        // The pages hold the legend alone: no standard footer beside it.
        pp->setFußZeile(PP_KEIN_FUSS);
        legende = std::make_unique<PPLegendenCls>();
        legende->SetPPReferenz(pp);
        pp->subscribe(&fehler);
        LegendeLeeren();
        gespeichert_ = {core::glDrUID, core::glDrDat, core::glDrZeit, core::glDrPrj};
        glUsr_ = core::glUsr;
        projekt_ = core::AktProjekt;
        exePf_ = core::glExePf;
        firma_ = core::gFirmenname;
        version_ = {forms::App().Major, forms::App().Minor};
        core::glDrUID = core::glDrDat = core::glDrZeit = core::glDrPrj = false;
        forms::App().Major = 4;
        forms::App().Minor = 7;
    }
    void TearDown() override
    {
        legende.reset();
        pp->unsubscribe(&fehler);
        pp->Quit();
        pp.reset();
        PreviewCtl().killDoc();
        SetErrorLogPath("");
        base::clearFixedClock();
        glProjBez1.clear();
        core::glDrUID = gespeichert_[0];
        core::glDrDat = gespeichert_[1];
        core::glDrZeit = gespeichert_[2];
        core::glDrPrj = gespeichert_[3];
        core::glUsr = glUsr_;
        core::AktProjekt = projekt_;
        core::glExePf = exePf_;
        core::gFirmenname = firma_;
        forms::App().Major = version_.first;
        forms::App().Minor = version_.second;
        gLegLVArt.clear();
        gLegBD08Text.clear();
        gAmblBild1.clear();
        gAmblBild2.clear();
        gBTLogo.clear();
        gBTFussBild1.clear();
        gBTFussBild2.clear();
        glPVVariante = 0;
        glPVAnzSpalten = 0;
        glPVSpaltenBreite = 0;
        glPVSpaltenStart = 0;
        glPVSpaltenName = {};
        core::glPreisanteilAnz = 0;
        core::glPreisanteilBez = {};
        forms::FormsTest::TearDown();
    }

    // A document of n pages with one body line each; landscape pages are
    // 255 mm wide, as the landscape lists ask.
    void print(int n = 1, const std::string& orientation = "H", std::int32_t legendHeight = 150,
               std::int32_t footerHeight = -1)
    {
        PreviewCtl().killDoc();
        pp->setLegendenHöhe(legendHeight);
        pp->setMinDruckBreite(orientation == "Q" ? 2550 : 1800);
        if (footerHeight >= 0)
            pp->setFussHöhe(footerHeight);
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        ASSERT_TRUE(pp->StartDoc(mode, 1, "Liste", orientation));
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                pp->NewPage();
            pp->text(0, "Zeile " + std::to_string(i));
        }
        pp->EndDoc();
    }

    // The texts of a page inside one region, in drawing order; lines are
    // numbered by their distinct tops.
    // From y von (a little above the region's top) to height.
    std::vector<RegionText> texts(std::size_t page = 0, PREVORA_DRUCKBEREICH bereich = DRUCK_BEREICH_LEGENDE,
                                  double height = -1, double von = -0.5)
    {
        if (height < 0)
            height = bereich == DRUCK_BEREICH_LEGENDE ? pp->LegendenHöhe() : pp->FussHöhe();
        std::vector<RegionText> out;
        std::vector<double> tops;
        for (const auto& r : PreviewCtl().pages().at(page).runs) {
            if (r.text.rfind("Zeile ", 0) == 0)
                continue; // the fixture's body lines
            double x = r.box.left / kTwips, y1 = r.box.top / kTwips, y2 = r.box.bottom / kTwips;
            double xr = r.box.right / kTwips, d1 = 0, d2 = 0;
            pp->PageToBereich(x, y1, y2, bereich);
            pp->PageToBereich(xr, d1, d2, bereich);
            if (y1 < von || y1 >= height)
                continue;
            out.push_back({r.text, x, xr, y1, 0});
            tops.push_back(y1);
        }
        std::sort(tops.begin(), tops.end());
        tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
        for (auto& t : out)
            t.line = static_cast<int>(std::find(tops.begin(), tops.end(), t.top) - tops.begin());
        return out;
    }

    std::int32_t edge(std::int32_t x) { return x < 0 ? pp->NettoDruckBreite() - (kRechterRand - x) : x; }

    // Compares the region's texts with the expected captions to 1/10 mm.
    void expectCaptions(const std::vector<RegionText>& got, const std::vector<Cap>& want)
    {
        ASSERT_EQ(got.size(), want.size()) << [&] {
            std::string s;
            for (const auto& r : got)
                s += "\"" + r.text + "\"@" + std::to_string(r.left) + "-" + std::to_string(r.right) + "/" +
                     std::to_string(r.line) + " ";
            return s;
        }();
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(want[i]);
            EXPECT_EQ(got[i].text, want[i].text);
            EXPECT_EQ(got[i].line, want[i].line);
            const double at = want[i].align == 'r'   ? got[i].right
                              : want[i].align == 'c' ? (got[i].left + got[i].right) / 2.0
                                                     : got[i].left;
            EXPECT_NEAR(at, edge(want[i].x), 1.0);
        }
    }

    // Runs every case on a page of its own; no case raises an error.
    void check(const std::vector<Case>& cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + " " + c.orientation + " " + std::to_string(c.werte.size()));
            LegendeLeeren();
            gLegKey = c.key;
            for (const auto& [i, v] : c.werte)
                gLegWerte[static_cast<std::size_t>(i)] = v;
            print(1, c.orientation);
            expectCaptions(texts(), c.want);
            EXPECT_TRUE(fehler.errors.empty()) << log();
        }
    }

    // A small page image of the PDF's first page for looking at, in
    // build/screens/.
    static void bildschirmfoto(const std::string& datei, const std::string& name)
    {
        const std::string ordner = std::string(CUSTRA_BINARY_DIR) + "/screens";
        run("mkdir -p '" + ordner + "' && pdftoppm -r 60 -png -singlefile '" + datei + "' '" + ordner + "/" + name + "'");
    }

    std::string log() const
    {
        std::ifstream in(tmp.dir() + "PREVORAErrors.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The document saved as PDF in the test's folder.
    std::string pdf(const std::string& name)
    {
        const std::string datei = tmp.dir() + name + ".pdf";
        pp->SaveDocument(datei, DOCTYPE_PDF);
        return datei;
    }
    // Pixels of the first page's image (a tenth of a millimetre each) of a
    // region point.
    std::pair<int, int> pixel(std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b)
    {
        const auto& seite = PreviewCtl().pages().at(0);
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, b);
        return {static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips)),
                static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips))};
    }

    langtest::TempFolder tmp;
    std::shared_ptr<PrevoraCls> pp;
    std::unique_ptr<PPLegendenCls> legende;
    Fehlerzaehler fehler;

private:
    std::array<bool, 4> gespeichert_{};
    std::string glUsr_, projekt_, exePf_, firma_;
    std::pair<std::int16_t, std::int16_t> version_;
};

inline const base::Variant Wahr(true);
inline base::Variant I(std::int16_t v) { return base::Variant(v); }

// Two caption lists one after the other.
inline std::vector<Cap> operator+(std::vector<Cap> a, const std::vector<Cap>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The words of a PDF page as pdftotext -bbox places them, in millimetres
// from the sheet's top-left corner (the first of equal words).
struct PdfWort {
    double links, oben, rechts;
};
inline std::map<std::string, PdfWort> pdfWoerter(const std::string& pdf, int page = 1)
{
    const std::string xml = run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                pdf + "' -");
    static const std::regex re(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::map<std::string, PdfWort> at;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
        at.emplace((*it)[4], PdfWort{base::test::decimalOf((*it)[1]) / 72 * 25.4, base::test::decimalOf((*it)[2]) / 72 * 25.4,
                                     base::test::decimalOf((*it)[3]) / 72 * 25.4});
    return at;
}

// A grey page image of a PDF page at 254 dots per inch, one pixel a tenth
// of a millimetre, from pdftoppm.
struct Seitenbild {
    int width = 0, height = 0;
    std::vector<unsigned char> grau;

    static Seitenbild laden(const std::string& pdf, int page, const std::string& stem)
    {
        run("pdftoppm -r 254 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" +
            pdf + "' '" + stem + "'");
        Seitenbild b;
        std::ifstream in(stem + ".pgm", std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> b.width >> b.height >> maxval;
        in.get();
        if (magic != "P5" || maxval != 255)
            return {};
        b.grau.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
        in.read(reinterpret_cast<char*>(b.grau.data()), static_cast<std::streamsize>(b.grau.size()));
        return b;
    }
    // The darkest pixel within r of (x, y).
    int dunkelstes(int x, int y, int r = 1) const
    {
        int d = 255;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx)
                if (xx >= 0 && yy >= 0 && xx < width && yy < height)
                    d = std::min<int>(d, grau[static_cast<std::size_t>(yy) * width + xx]);
        return d;
    }
};

} // namespace legendentest
