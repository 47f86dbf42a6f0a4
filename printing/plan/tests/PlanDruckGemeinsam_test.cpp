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
#include "platform/base/testing/PdfPruefer.h"
#include "controls/tembar/TembarCtrl.h"
#include "controls/tembar/TimeScale.h"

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
    // The schedule printed as the dialog prints it (o "H" portrait, "Q"
    // landscape; the text factor in per cent) and saved as PDF name; its
    // visible words. kacheln receives the sheets the tiling announces,
    // which the print must be.
    druckpruefer::PdfSeiten drucken(printing::BZPlanEditor& fenster, plan::SGBZPlanBearb02Frm& f, int breit,
                                    int hoch, const std::string& name, const std::string& o = "Q",
                                    int faktor = 100, printing::Kachelung* kacheln = nullptr)
    {
        printing::BZPlanDruckWahl wahl;
        wahl.CSScale = std::int16_t(faktor);
        const std::string emf = core::AktProjekt + ".EMF";
        printing::Teilungslinien grenzen;
        EXPECT_TRUE(
            printing::ErzeugeEMF(fenster, wahl, true, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}, &grenzen));
        metavue::CMetavueCtrl viewer;
        const printing::Kachelung k =
            printing::WMF_Kacheln(viewer, emf, breit, hoch, o, {}, 100, 0, 100, 100, grenzen);
        if (kacheln)
            *kacheln = k;
        auto pp = prevora::PrevoraCls::create();
        printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, breit, hoch, o, {}, *pp, 100, 0, 100, 100, grenzen);
        // What the dialog announces is what is printed.
        const auto [W, H] = printing::WMF_Nettoflaeche(o, 100, 0, 100, 100);
        EXPECT_EQ(W, pp->NettoDruckBreite());
        EXPECT_EQ(H, pp->NettoDruckHöhe());
        EXPECT_EQ(pp->PageCount(), int(k.blaetter.size()));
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

// A plan of n positions over one year: trades (two-digit numbers) with a
// hazard and measures under them, each measure dated and 3 to 12 days
// long; the first trade's designation as long as a record holds (43
// characters), so that it wraps.
std::vector<Pos> planUeberEinJahr(int n)
{
    constexpr int32_t kBeginn = 16862;  // 2 March 2026
    std::vector<Pos> p;
    const int massnahmen = n <= 3 ? 1 : n <= 161 ? 21 : 13;
    int g = 0, gesamt = n <= 3 ? 1 : (n + massnahmen + 1) / (massnahmen + 2);
    while (int(p.size()) < n) {
        ++g;
        char nr[16];
        std::snprintf(nr, sizeof nr, "%02d", g);
        p.push_back({nr, 0,
                     g == 1 ? std::string("Baustelleneinrichtung, Bauzaun und Zufahrt")
                            : "Gewerk" + std::to_string(g) + " Rohbau und Ausbau"});
        if (int(p.size()) < n)
            p.push_back({std::string(nr) + "1", 1, "Absturz Gefahr" + std::to_string(g)});
        for (int m = 1; m <= massnahmen && int(p.size()) < n; ++m) {
            char nm[32];
            std::snprintf(nm, sizeof nm, "%s1%02d", nr, m);
            const int i = (g - 1) * massnahmen + m;
            p.push_back({nm, 2, "Massnahme Nr" + std::to_string(g * 100 + m) + " Seitenschutz",
                         kBeginn + (i * 350) / (gesamt * massnahmen + 1), double(3 + i % 10)});
        }
    }
    return p;
}

// The schedule of the plans a coordinator hands over, printed as the
// dialog prints it, read back by its visible words, for each layout:
// - the sheets are those the tiling announces, each inside its net area;
// - every position's number once, every word of its designation there,
//   none cut at a sheet's edge (the frame of the strip it stands in) and
//   none over another;
// - at the layouts a plan is read at, rows of at least 2 mm.
TEST_F(BauzeitplanDruckTest, ScheduleSheetsAsTiledHoldEveryRowOnceLegibly)
{
    struct Fall {
        int positionen, breit, hoch;
        bool quer;
        int papier;  // 9 A4, 8 A3
        bool wochen;
        int faktor;
        bool lesbar;
    };
    const Fall faelle[] = {
        {3, 1, 1, false, 9, true, 100, false},   {3, 3, 2, true, 9, false, 100, false},
        {161, 1, 2, false, 8, true, 100, true},  {161, 1, 4, false, 9, true, 200, false},
        {300, 2, 4, false, 9, true, 100, true},  {300, 2, 2, true, 9, false, 100, false},
        {300, 1, 8, false, 9, true, 200, false}, {300, 1, 1, true, 8, true, 100, false},
    };
    int angelegt = 0;
    std::vector<Pos> positionen;
    for (const Fall& fall : faelle) {
        const std::string name = "bzp" + std::to_string(fall.positionen) + "_" + std::to_string(fall.breit) + "x" +
                                 std::to_string(fall.hoch) + (fall.quer ? "Q" : "H") +
                                 (fall.papier == 8 ? "A3" : "A4") + (fall.wochen ? "W" : "T") +
                                 std::to_string(fall.faktor);
        SCOPED_TRACE(name);
        if (angelegt != fall.positionen) {
            if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
                forms::Unload(*plan::gSGBZPlanBearb02);
            positionen = planUeberEinJahr(fall.positionen);
            planAnlegen(positionen);
            ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
            angelegt = fall.positionen;
        }
        auto& f = *plan::gSGBZPlanBearb02;
        // The chart opens on the plan's own span.
        plantrel::Day frueh = 0, spaet = 0;
        f.BZP.GetMinBauBeginnMaxBauEnde(frueh, spaet);
        EXPECT_LE(f.BZP.rangeStart(), frueh);
        EXPECT_GE(f.BZP.rangeStart(), frueh - 3);
        EXPECT_EQ(f.BZP.rangeEnd(), spaet);
        EXPECT_EQ(printing::BalkenImZeitraum(f.BZP), int(f.BZP.tasks().size()));
        // The time scale as set for the print: months over weeks or days.
        tembar::CTembarCtrl& leiste = f.BZLst.ctrl();
        leiste.RemoveAllTimeScales();
        leiste.AddTimeScale(tembar::MonthScale, frueh, spaet);
        leiste.AddTimeScale(fall.wochen ? tembar::WeekScale : tembar::DayScale, frueh, spaet);
        const int tag = fall.wochen ? 5 : 15;
        leiste.setSingleDayWidth(std::int16_t(tag));
        f.BZP.setTagesBreite(tag);
        prevora::PreviewCtl().setPaperSize(fall.papier);

        auto fenster = printing::PlanFensterFuerDruck(f);
        const std::string o = fall.quer ? "Q" : "H";
        printing::Kachelung k;
        base::test::PdfPruefer p(drucken(*fenster, f, fall.breit, fall.hoch, name, o, fall.faktor, &k));
        ASSERT_FALSE(k.blaetter.empty());
        const auto [W, H] = printing::WMF_Nettoflaeche(o, 100, 0, 100, 100);
        ASSERT_EQ(p.seitenzahl(), int(k.blaetter.size()));

        // Each word inside the strip of its sheet: the net area as far as the strip reaches.
        const gfx::Rect rand = prevora::PreviewCtl().unprintableMargins(fall.quer ? 1 : 0);
        const double links = std::max(100 * druckpruefer::kPt, rand.left / 20.0),
                     oben = std::max(100 * druckpruefer::kPt, rand.top / 20.0);
        const auto rahmen = [&](int seite) {
            const printing::Kachel& b = k.blaetter[std::size_t(seite - 1)];
            const double sw = b.spalte == k.breit ? W : std::min<double>(W, (b.x2 - b.x1) * k.s);
            const double sh = b.zeile == k.hoch ? H : std::min<double>(H, (b.y2 - b.y1) * k.s);
            return base::test::PdfRahmen{links, oben, links + sw * druckpruefer::kPt, oben + sh * druckpruefer::kPt};
        };
        std::string draussen;
        for (const auto& w : p.ausserhalb(rahmen))
            draussen += w.text + " (" + std::to_string(w.seite) + ") ";
        EXPECT_EQ(draussen, "") << "cut at a sheet's edge";

        // Every number once, every designation's words.
        std::vector<std::string> nummern;
        std::string texte;
        for (const Pos& x : positionen) {
            if (x.nr.size() > 2) {
                EXPECT_EQ(p.anzahl(x.nr), 1) << x.nr;
                nummern.push_back(x.nr);
            }
            texte += x.nr + " " + x.text + " ";
        }
        std::string fehlt;
        for (const auto& w : p.fehlend(texte))
            fehlt += w + " ";
        EXPECT_EQ(fehlt, "");
        // A measure's start, duration and end stand in its row.
        EXPECT_GE(p.anzahl(core::G_Num2Datum(positionen.back().beginn)), 1);
        // No word over another (the text factor raises the rows).
        const auto ueber = p.ueberdeckt();
        EXPECT_EQ(ueber.size(), 0u) << (ueber.empty() ? std::string() : ueber[0].first.text + " / " + ueber[0].second.text);
        // The row pitch of the measures' numbers.
        const double abstand = p.medianZeilenabstand(nummern);
        std::printf("%s: %zu sheets (%d empty), rows %.2f mm\n", name.c_str(), k.blaetter.size(), k.leer,
                    abstand / 72 * 25.4);
        if (fall.lesbar) {
            EXPECT_GE(abstand / 72 * 25.4, 2.0) << "row height";
        }
        // A plan of a few rows keeps them together in its first row of sheets.
        if (fall.positionen < 10)
            for (const std::string& nr : nummern) {
                const base::test::Wort* w = p.finde(nr);
                ASSERT_TRUE(w) << nr;
                EXPECT_EQ(k.blaetter[std::size_t(w->seite - 1)].zeile, 1) << nr;
            }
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
