// The schedule print on the opened plan window: its common blocks are the
// window's own lists of common installations, responsibilities and trades.
#include "printing/plan/PlanDruckRegistrierung.h"

#include "DruckTestSupport.h"

#include "core/ValueHelpers.h"
#include "plan/PlanExcelExport.h"
#include "plan/PlanMSProject.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/tests/PlanTestSupport.h"
#include "platform/base/Strings.h"
#include "platform/msproject/MSProject.h"
#include "platform/msproject/testing/XmlLesen.h"
#include "printing/plan/BZPlanEMF.h"
#include "printing/plan/PrintWMFBas.h"

#include "controls/metavue/MetavueCtrl.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/tests/DruckPruefer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using plantest::Pos;

class PlanDruckGemeinsamTest : public plantest::PlanTest {
protected:
    void TearDown() override
    {
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        plantest::PlanTest::TearDown();
    }
};

TEST_F(PlanDruckGemeinsamTest, CommonBlocksPrintTheWindowsListsAndTheTabShownComesBack)
{
    planAnlegen({{"01", 2, "Fassadengerüst", 4000, 10},
                 {"02", 2, "Dachfanggerüst", 4005, 10},
                 {"03", 2, "Baukran", 4020, 5},
                 {"04", 2, "Baustrom", 4030, 4}});
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    const char* zeilen[4][2] = {{"GER", "11"}, {"GER", "22"}, {"KRAN", "33"}, {"", "44"}};
    for (int32_t r = 1; r <= 4; ++r) {
        f.SS(0).SetText(5, r, base::Variant(std::string(zeilen[r - 1][0])));
        f.SS(0).SetText(6, r, base::Variant(std::string(zeilen[r - 1][1])));
    }
    f.SSTab.Tabs().Item(2).setSelected(true);
    f.SSTab.Tabs().Item(1).setSelected(true);
    auto fenster = printing::PlanFensterFuerDruck(f);
    ASSERT_EQ(fenster->SSTabTab(), 0);

    printing::BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    const std::string emf = core::AktProjekt + ".EMF";
    ASSERT_TRUE(printing::ErzeugeEMF(*fenster, wahl, false, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}));

    // Installations and responsibilities: the GER group of two trades.
    for (int16_t g : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(g);
        ASSERT_GE(f.SS(g).MaxRows(), 1);
        EXPECT_EQ(base::Trim(f.SS(g).cellText(5, 1)), "GER");
        EXPECT_EQ(base::Trim(f.SS(g).cellText(4, 1)), "Fassadengerüst");
    }
    EXPECT_EQ(f.SS(2).MaxRows(), 2);
    EXPECT_EQ(f.SS(3).MaxRows(), 4);
    // The list of the tab on show was built again last, its grid alone visible.
    EXPECT_EQ(f.SS(1).MaxRows(), 1);
    EXPECT_EQ(f.BZPG.NumRows(), 2);
    EXPECT_TRUE(f.SS(1).Visible());
    EXPECT_FALSE(f.SS(2).Visible());
    EXPECT_FALSE(f.SS(3).Visible());

    drucktest::run("emf2svg-conv -i '" + emf + "' -o '" + emf + ".svg' 2>&1");
    std::ifstream in(emf + ".svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* t : {"Gemeinsame Schutzeinrichtungen", "Gemeinsame Zuständigkeiten", "Zuständige Gewerke", "GER",
                          "Fassadengerüst"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(svg.find(t), std::string::npos);
    }
}


// One plan, four kinds of row: the grid the print shows, the workbook and
// the planning program's file all hold each row's start, duration and end
// as the plan does. A trade holds its stored start and duration whatever
// its chart milestone; a trade with measures is a summary task there,
// dated from its measures, and the export names it.
TEST_F(PlanDruckGemeinsamTest, ExportsAndThePrintHoldEachRowsStartDurationAndEnd)
{
    auto tag = [](const char* d) { return core::G_Datum2Num(base::Variant(std::string(d))); };
    planAnlegen({{"01", 0, "Erdarbeiten", tag("09.03.2026"), 3, 1},
                 {"02", 0, "Rohbau", tag("02.03.2026"), 5, 2},
                 {"0201", 2, "Schalung", tag("05.03.2026"), 2, 11},
                 {"0202", 2, "Bewehrung", tag("07.03.2026"), 2, 12},
                 {"03", 0, "Abnahme", tag("16.03.2026"), 0, 3}});
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    struct Fall {
        const char *beginn, *dauer, *ende;
        bool meilenstein;
        int ebene;
        bool sammel;
    };
    const Fall faelle[5] = {{"09.03.2026", "3", "11.03.2026", false, 1, false},
                            {"02.03.2026", "5", "06.03.2026", false, 1, true},
                            {"05.03.2026", "2", "06.03.2026", false, 2, false},
                            {"07.03.2026", "2", "08.03.2026", false, 2, false},
                            {"16.03.2026", "", "16.03.2026", true, 1, false}};
    ASSERT_EQ(f.SS(0).MaxRows(), 5);

    plan::PlanTabelleFuellen(f.VirtSpread, f.SS(0), f.BZP, f.FreieSpBez);
    plan::MSProjectQuelle q;
    q.psgKan = f.PSGKan;
    q.zeilen = 5;
    q.bzp = &f.BZP;
    q.projektName = "Bau";
    q.taskIdVonZeile = [&](int32_t r) { return f.GetTaskIDFromRow(r); };
    msproject::Application app;
    const std::vector<int32_t> sammel = plan::MSProjectAufbauen(app, q);
    EXPECT_EQ(sammel, std::vector<int32_t>{2});
    EXPECT_NE(plan::SammelvorgangHinweis(sammel).find("Die Zeile 2 ist in MS-Project ein Sammelvorgang"),
              std::string::npos);
    msproject::test::XmlLesen x(app.ActiveProject().toXml());
    auto iso = [](const std::string& d, const char* zeit) {
        return d.substr(6, 4) + "-" + d.substr(3, 2) + "-" + d.substr(0, 2) + "T" + zeit;
    };

    printing::BZPlanDruckWahl wahl;
    const std::string emf = core::AktProjekt + ".EMF";
    auto fenster = printing::PlanFensterFuerDruck(f);
    ASSERT_TRUE(printing::ErzeugeEMF(*fenster, wahl, false, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}));
    drucktest::run("emf2svg-conv -i '" + emf + "' -o '" + emf + ".svg' 2>&1");
    std::ifstream in(emf + ".svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bars, top to bottom: the two trades over their durations (3 and
    // 5 days), the two measures (2 days each); the milestone is no bar.
    std::vector<std::pair<double, double>> balken;  // y, width
    for (std::size_t p = svg.find("<image "); p != std::string::npos; p = svg.find("<image ", p + 1)) {
        const std::size_t w = svg.find("width=\"", p), y = svg.find(" y=\"", p);
        balken.emplace_back(std::atof(svg.c_str() + y + 4), std::atof(svg.c_str() + w + 7));
    }
    std::sort(balken.begin(), balken.end());
    ASSERT_EQ(balken.size(), 4u) << svg;
    const double breite = balken[2].second / 2;  // of a day
    EXPECT_GT(breite, 0);
    EXPECT_EQ((std::vector<double>{balken[0].second / breite, balken[1].second / breite, balken[3].second / breite}),
              (std::vector<double>{3, 5, 2}));
    // The chart has its milestones back, one day on their start.
    for (int32_t id : {1, 2, 3}) {
        EXPECT_NE(f.BZP.IsMileStone(id), 0) << id;
        EXPECT_EQ(f.BZP.FEd(id), f.BZP.FBd(id)) << id;
    }

    for (int32_t r = 1; r <= 5; ++r) {
        const Fall& e = faelle[r - 1];
        SCOPED_TRACE(r);
        // The grid, as the print shows it.
        EXPECT_EQ(base::Trim(f.SS(0).cellText(8, r)), e.beginn);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(9, r)), e.dauer);
        EXPECT_EQ(base::Trim(f.SS(0).cellText(10, r)), e.ende);
        EXPECT_NE(svg.find(e.ende), std::string::npos);
        // The workbook.
        const int32_t z = r + 1;
        EXPECT_EQ(f.VirtSpread.cellText(3, z), e.beginn);
        EXPECT_EQ(f.VirtSpread.cellText(4, z), e.ende);
        EXPECT_EQ(f.VirtSpread.cellText(5, z), std::string(*e.dauer ? e.dauer : "0") + " Tage");
        EXPECT_EQ(f.VirtSpread.cellText(6, z), e.meilenstein ? "Ja" : "Nein");
        // The planning program's file.
        const std::string t = "//p:Task[p:ID=" + std::to_string(r) + "]/p:";
        EXPECT_EQ(x.one(t + "OutlineLevel"), std::to_string(e.ebene));
        EXPECT_EQ(x.one(t + "Summary"), e.sammel ? "1" : "0");
        if (e.sammel)
            continue;  // dated from its measures: named above
        EXPECT_EQ(x.one(t + "Start"), iso(e.beginn, "08:00:00"));
        EXPECT_EQ(x.one(t + "Finish"), iso(e.ende, e.meilenstein ? "08:00:00" : "17:00:00"));
        EXPECT_EQ(x.one(t + "Milestone"), e.meilenstein ? "1" : "0");
        EXPECT_EQ(x.one(t + "ConstraintType"), "4");
        EXPECT_EQ(x.one(t + "Duration"), "PT" + std::to_string(8 * std::atoi(*e.dauer ? e.dauer : "0")) + "H0M0S");
    }
}

// The schedule of a 300-row plan printed through the opened plan window to
// the PDF printer, read back by its words.
using druckpruefer::Wort;

std::vector<const Wort*> finde(const druckpruefer::PdfSeiten& s, const std::string& t)
{
    std::vector<const Wort*> out;
    for (const auto& w : s.woerter)
        if (w.text == t)
            out.push_back(&w);
    return out;
}

class BauzeitplanDruckTest : public PlanDruckGemeinsamTest {
protected:
    void SetUp() override
    {
        PlanDruckGemeinsamTest::SetUp();
        prevora::SetErrorLogPath(core::glPrjPf + "PREVORAErrors.log");
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
        core::glPPFont = "Arial";
    }
    void TearDown() override
    {
        if (auto c = prevora::CurrentPrevora())
            c->Quit();
        prevora::PreviewCtl().killDoc();
        prevora::SetErrorLogPath("");
        PlanDruckGemeinsamTest::TearDown();
    }
    // 20 trades of a hazard and 13 measures each: 300 rows, numbered as
    // the plan numbers them, each measure dated.
    std::vector<Pos> plan300()
    {
        std::vector<Pos> p;
        for (int g = 1; g <= 20; ++g) {
            char n[16];
            std::snprintf(n, sizeof n, "%02d", g);
            p.push_back({n, 0, g == 1 ? std::string("Erdarbeiten Baugrube Nord") : "Gewerk " + std::to_string(g) + " Rohbau und Ausbau"});
            p.push_back({std::string(n) + "1", 1, "Absturz Gefahr " + std::to_string(g)});
            for (int m = 1; m <= 13; ++m) {
                char nm[32];
                std::snprintf(nm, sizeof nm, "%s1%02d", n, m);
                p.push_back({nm, 2, "Massnahme Nr" + std::to_string(g * 100 + m) + " Seitenschutz", 4000 + g * 3 + m, 5});
            }
        }
        return p;
    }
    druckpruefer::PdfSeiten drucken(printing::BZPlanEditor& fenster, plan::SGBZPlanBearb02Frm& f, int breit,
                                    int hoch, const std::string& name)
    {
        printing::BZPlanDruckWahl wahl;
        const std::string emf = core::AktProjekt + ".EMF";
        std::vector<std::int32_t> grenzen;
        EXPECT_TRUE(
            printing::ErzeugeEMF(fenster, wahl, true, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}, &grenzen));
        metavue::CMetavueCtrl viewer;
        auto pp = prevora::PrevoraCls::create();
        printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, breit, hoch, "Q", {}, *pp, 100, 0, 100, 100, grenzen);
        const std::string pdf = core::glPrjPf + name + ".pdf";
        pp->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        if (const char* d = std::getenv("PLAN_PDF_DUMP"))
            std::filesystem::copy_file(pdf, std::string(d) + name + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        pp->Quit();
        prevora::PreviewCtl().killDoc();
        return druckpruefer::sichtbar(pdf, druckpruefer::pdfLesen(pdf));
    }
};

// Landscape, 1 sheet wide and 8 high, and 1 x 1: only the columns the
// user sees, every row once and whole (the first position's number
// included), each sheet used and inside its printable area.
TEST_F(BauzeitplanDruckTest, ScheduleSheetsHoldEveryRowOnceInsideTheirArea)
{
    const auto positionen = plan300();
    planAnlegen(positionen);
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    auto fenster = printing::PlanFensterFuerDruck(f);
    struct Fall {
        int breit, hoch;
    };
    for (const Fall fall : {Fall{1, 8}, Fall{1, 1}}) {
        const std::string name = "bzp" + std::to_string(fall.breit) + "x" + std::to_string(fall.hoch);
        SCOPED_TRACE(name);
        auto s = drucken(*fenster, f, fall.breit, fall.hoch, name);
        ASSERT_EQ(s.groesse.size(), static_cast<std::size_t>(fall.hoch)) << "the sheets asked for";
        EXPECT_EQ(druckpruefer::leereSeiten(s).size(), 0u);
        EXPECT_EQ(druckpruefer::liste(druckpruefer::ausserhalb(s)), "");
        // The grid's internal columns stay out; the user's are printed.
        for (const char* intern : {"Art", "IDNr", "O", "M"})
            EXPECT_TRUE(druckpruefer::fehlend(s, {intern}).size() == 1) << intern;
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, {"Nummer", "Beginn", "Dauer", "Ende"})), "");
        // With their values: the first measure's start date.
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, {core::G_Num2Datum(positionen[2].beginn)})), "");
        // Every designation whole, every number once: no row cut or doubled.
        std::vector<std::string> woerter;
        std::map<std::string, int> nummern;
        for (const Pos& p : positionen) {
            for (const auto& w : druckpruefer::woerter(p.text))
                woerter.push_back(w);
            ++nummern[p.nr];
        }
        EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, woerter)), "");
        std::map<std::string, int> gedruckt;
        for (const auto& w : s.woerter)
            if (nummern.count(w.text) && w.text.size() > 2)
                ++gedruckt[w.text];
        for (const auto& [nr, n] : nummern)
            if (nr.size() > 2) {
                EXPECT_EQ(gedruckt[nr], 1) << nr;
            }
        // The first position's number stands on its designation's line.
        const auto erste = finde(s, "Erdarbeiten"), nr01 = finde(s, "01");
        ASSERT_FALSE(erste.empty());
        bool daneben = false;
        for (const auto* w : nr01)
            daneben = daneben || (w->seite == erste[0]->seite && std::fabs(w->y - erste[0]->y) < 1 && w->x < erste[0]->x);
        EXPECT_TRUE(daneben) << "the first position's number";
        if (fall.hoch > 1)
            continue;
        // On one sheet the tall plan fills it across and down: its rows stand
        // in columns side by side, each under the head.
        double rechts = 0;
        for (const auto& w : s.woerter)
            rechts = std::max(rechts, w.rechts);
        double unten = 0;
        for (const auto& w : s.woerter)
            if (w.seite == fall.hoch)
                unten = std::max(unten, w.unten);
        const auto [bw, bh] = s.groesse[0];
        EXPECT_GT(rechts, 0.8 * bw) << "across";
        EXPECT_GT(unten, 0.8 * bh) << "down";
    }
}

// A plan of a few rows on one sheet: it fills the sheet's width, and below
// its last position no empty grid rows follow (the header column beside it
// makes the frame higher instead).
TEST_F(BauzeitplanDruckTest, ASmallPlanFilledTheUpperThirdWithEmptyRows)
{
    std::vector<Pos> p = {{"01", 0, "Erdarbeiten Baugrube Nord"}, {"011", 1, "Absturz in die Baugrube"}};
    for (int m = 1; m <= 6; ++m)
        p.push_back({"0110" + std::to_string(m), 2, "Absperrung Nr" + std::to_string(m), 4000 + 2 * m, 4});
    planAnlegen(p);
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    auto fenster = printing::PlanFensterFuerDruck(f);
    auto s = drucken(*fenster, f, 1, 1, "bzpklein");
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_EQ(druckpruefer::liste(druckpruefer::ausserhalb(s)), "");
    std::vector<std::string> woerter;
    for (const Pos& x : p)
        for (const auto& w : druckpruefer::woerter(x.text))
            woerter.push_back(w);
    EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, woerter)), "");
    // The header column beside the rows sets the height: its last line
    // ("Plannummer") stands at the sheet's foot, its texts far right.
    double rechts = 0, unten = 0;
    for (const auto& w : s.woerter) {
        rechts = std::max(rechts, w.rechts);
        unten = std::max(unten, w.unten);
    }
    EXPECT_GT(rechts, 0.6 * s.groesse[0].first);
    EXPECT_GT(unten, 0.8 * s.groesse[0].second);
    // The row numbers' pitch: the rows are as high as the sheet allows them.
    const auto a = finde(s, "01101"), b = finde(s, "01106");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_GT((b[0]->y - a[0]->y) / 5, 8.0) << "points a row";
    // Under the last row the number column is blank: no grey row lines.
    const std::string pgm = drucktest::run("pdftoppm -r 72 -gray '" + core::glPrjPf + "bzpklein.pdf'");
    std::istringstream kopf(pgm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    kopf >> magic >> w >> h >> max;
    const std::size_t daten = static_cast<std::size_t>(kopf.tellg()) + 1;
    ASSERT_EQ(magic, "P5");
    ASSERT_GE(pgm.size(), daten + static_cast<std::size_t>(w) * h);
    int linien = 0;
    const int x0 = static_cast<int>(b[0]->x) + 1, x1 = static_cast<int>(b[0]->rechts) - 1;
    for (int y = static_cast<int>(b[0]->unten) + 6; y < h - 40; ++y) {
        int grau = 0;
        for (int x = x0; x <= x1; ++x) {
            const int v = static_cast<unsigned char>(pgm[daten + static_cast<std::size_t>(y) * w + x]);
            grau += v > 120 && v < 240;
        }
        linien += grau > (x1 - x0) / 2;
    }
    EXPECT_EQ(linien, 0) << "empty grid rows under the plan";
}

} // namespace
