// The trades list printed from a fixture trades file and table.
#include "printing/plan/GEDruckenFrm.h"

#include "core/DB_Datei.h"
#include "core/FolgedatenBlock.h"
#include "plan/GWSatz.h"
#include "platform/base/CodePage.h"
#include "platform/grid/Spread.h"
#include "printing/plan/tests/DruckTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace printing;
using namespace drucktest;
namespace fs = std::filesystem;

// A bare form whose grid SS takes the place of the trades table. The print dialog gets only a
// pointer to SS, so a Tabelle has to outlive the drucken call; the tests load it before filling
// the grid and unload it at their end.
struct Tabelle : forms::Form {
    Tabelle() : Form("GETabelleFrm") {}
    grid::Spread SS{this, "SS", {0, 0, 4000, 3000}};
};

// Call anlegen before drucken: it writes the trades file and leaves it open, and drucken hands
// that open channel and the last record number to the dialog. TearDown closes the channel.
class GEDruckenTest : public DruckTest {
protected:
    void TearDown() override
    {
        // Closed before the base teardown, which clears the project path; 0 means that anlegen
        // opened no file.
        if (pgwKan)
            core::DB_Close(pgwKan, false);
        DruckTest::TearDown();
    }
    // Trades in file order; texts go to <project>.PLT when mitPlt.
    void anlegen(const std::vector<plan::GWSatz>& gewerke, const std::vector<std::string>& texte, bool mitPlt)
    {
        std::string pgw = core::AktProjekt + ".PGW", plt = core::AktProjekt + ".PLT";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(pgw, core::DBZugriffRandom, pgwKan, letzter, offen);
        ASSERT_NE(pgwKan, 0);
        // Stays 0 without mitPlt, so no text is written and nothing is closed at the end.
        std::int16_t pltKan = 0;
        std::int32_t pltInd = 0;
        if (mitPlt) {
            core::DB_Open(plt, core::DBZugriffBinaer, pltKan, pltInd, offen);
            ASSERT_NE(pltKan, 0);
        }
        for (std::size_t i = 0; i < gewerke.size(); ++i) {
            plan::GWSatz g = gewerke[i];
            // An empty text leaves the trade without a start block, while a text of blanks still
            // goes through the store.
            if (mitPlt && i < texte.size() && !texte[i].empty()) {
                // One element more than the chain's maximum because the blocks count from 1: the
                // first block number is read from bloecke[1].
                std::vector<std::int32_t> bloecke(plan::GWKettenMax + 1, 0);
                std::string ansi = base::toAnsi(texte[i]);
                core::DB_FolgeText(2, plan::GWBlockText, " ", "", pltKan, pltInd, bloecke, ansi, 32);
                // g is a copy, so the caller's list keeps its records without the start block.
                g.ProjektzuordnungStart = bloecke[1];
            }
            // The first trade goes to record 2, so three trades fill records 2 to 4 and pgwInd
            // becomes 1 + 3 = 4.
            plan::GWSatzSchreiben(pgwKan, static_cast<std::int32_t>(2 + i), g);
        }
        pgwInd = static_cast<std::int32_t>(1 + gewerke.size());
        core::DB_SetLastSatzNr(pgwInd, pgwKan);
        if (pltKan)
            core::DB_Close(pltKan, false);
    }
    // Runs the dialog with the wanted options and reads the printed document back as a PDF. A
    // non-empty meldung is the text expected in a message box during printing.
    PdfSeiten drucken(Tabelle& t, bool zuordnung, bool adresse, std::string meldung = {})
    {
        GEDruckenFrm f;
        f.setPPGWKan(pgwKan);
        f.setPPGWInd(pgwInd);
        f.setPSS(&t.SS);
        // The clicks and the message box answer are set up before Show, because the modal call
        // returns only once the dialog is done.
        ui.onShow<GEDruckenFrm>("GEDruckenFrm", [&](GEDruckenFrm& d) {
            // A click toggles a box, so both must start unchecked for the clicks below to switch
            // the options on.
            EXPECT_EQ(d.Chk(0).Value(), forms::vbUnchecked);
            EXPECT_EQ(d.Chk(1).Value(), forms::vbUnchecked);
            if (zuordnung)
                ui.click(d.Chk(0));
            if (adresse)
                ui.click(d.Chk(1));
            ui.click(d.Cmd(0));
        });
        if (!meldung.empty())
            ui.answerMsgBox(forms::vbOK, meldung);
        f.Show(forms::vbModal);
        return alsPdf("gewerke");
    }
    std::int16_t pgwKan = 0;
    std::int32_t pgwInd = 0;
};

plan::GWSatz gewerk(std::string nr, std::string bez)
{
    plan::GWSatz g;
    g.Nr = nr;
    g.Bezeichnung = bez;
    return g;
}

// Only G01 has an address, and it lacks fax and ZHd on purpose: the first test expects no label
// for those empty fields.
std::vector<plan::GWSatz> fixture()
{
    auto a = gewerk("G01", "Baumeister");
    a.AdrNr = "A100";
    a.Name1 = "Bau GmbH";
    a.Name2 = "Niederlassung Wien";
    a.Strasse = "Hauptstraße 1";
    a.PLZ = "1010";
    a.Ort = "Wien";
    a.Telefon = "01 234";
    auto b = gewerk("G02", "Dachdecker");
    auto c = gewerk("G03", "Elektriker");
    return {a, b, c};
}

TEST_F(GEDruckenTest, TableOrderAddressesAndAssignments)
{
    // Texts belong to trades by index: G01 gets a real one, G02 only blanks, G03 none.
    anlegen(fixture(), {"Erdarbeiten und Rohbau", "   ", ""}, true);
    Tabelle t;
    forms::Load(t);
    t.SS.setMaxRows(3);
    // The table shows the trades in another order than the file.
    t.SS.SetText(1, 1, base::Variant("G03"));
    t.SS.SetText(1, 2, base::Variant("G01"));
    t.SS.SetText(1, 3, base::Variant("G02"));
    auto s = drucken(t, true, true);
    ASSERT_EQ(s.groesse.size(), 1u);
    // Width below height: the sheet is portrait.
    EXPECT_LT(s.groesse[0].first, s.groesse[0].second);
    auto g1 = finde(s, "G01"), g2 = finde(s, "G02"), g3 = finde(s, "G03");
    ASSERT_FALSE(g1.empty());
    ASSERT_FALSE(g2.empty());
    ASSERT_FALSE(g3.empty());
    // y grows down the page, so the order must be G03, G01, G02 as in the table.
    EXPECT_LT(g3[0]->y, g1[0]->y);
    EXPECT_LT(g1[0]->y, g2[0]->y);
    // Dividing by kPt turns points into tenths of a millimetre: the designation stands 40 mm right
    // of the number, give or take 0.3 mm.
    EXPECT_NEAR((finde(s, "Baumeister")[0]->x - g1[0]->x) / kPt, 400, 3);
    EXPECT_EQ(finde(s, "Projektzuordnung").size(), 1u) << "the blank text prints no line";
    EXPECT_NEAR((finde(s, "Erdarbeiten")[0]->x - g1[0]->x) / kPt, 700, 3);
    EXPECT_FALSE(finde(s, "Niederlassung").empty());
    EXPECT_NEAR((finde(s, "Niederlassung")[0]->x - g1[0]->x) / kPt, 700, 3);
    EXPECT_EQ(finde(s, "Ort").size(), 1u) << "only the trade with postcode and town";
    EXPECT_TRUE(finde(s, "Fax").empty());
    EXPECT_TRUE(finde(s, "z.").empty());
    forms::Unload(t);
}

TEST_F(GEDruckenTest, SeveralSelectedRowsPrintOnlyThoseAndUnknownTradesAreLeftOut)
{
    anlegen(fixture(), {}, true);
    Tabelle t;
    forms::Load(t);
    t.SS.setMaxRows(4);
    // G99 has no record in the trades file; the message box must name it.
    const char* nr[] = {"G01", "G99", "G02", "G03"};
    for (int i = 0; i < 4; ++i)
        t.SS.SetText(1, i + 1, base::Variant(nr[i]));
    // Selection acts on the current row, so setRow comes first. Rows 1, 2 and 4 are G01, G99 and
    // G03, which leaves G02 unselected.
    for (int r : {1, 2, 4}) {
        t.SS.setRow(r);
        t.SS.setSelModeSelected(true);
    }
    auto s = drucken(t, false, false, "G99");
    EXPECT_FALSE(finde(s, "Baumeister").empty());
    EXPECT_TRUE(finde(s, "Dachdecker").empty()) << "not selected";
    EXPECT_FALSE(finde(s, "Elektriker").empty());
    forms::Unload(t);
}

TEST_F(GEDruckenTest, AMissingTextStoreIsNotCreated)
{
    anlegen(fixture(), {}, false);
    Tabelle t;
    forms::Load(t);
    t.SS.setMaxRows(1);
    t.SS.SetText(1, 1, base::Variant("G01"));
    // Assignments are asked for although no .PLT exists, so the print has to do without the store
    // and not create it.
    auto s = drucken(t, true, false);
    EXPECT_FALSE(finde(s, "Baumeister").empty());
    EXPECT_TRUE(finde(s, "Projektzuordnung").empty());
    EXPECT_FALSE(fs::exists(core::AktProjekt + ".PLT"));
    EXPECT_FALSE(fs::exists(core::AktProjekt + ".PSG")) << "nor the plan file";
    forms::Unload(t);
}

// A trade with its whole address and assignment takes about 45 mm; one that
// starts near the page end goes to the next page as a whole instead of
// running past the body into the footer and off the sheet. Trades that fit
// stay where they are: no page ends with more room than the tallest block.
TEST_F(GEDruckenTest, EveryTradeBlockStaysInsideTheBody)
{
    std::vector<plan::GWSatz> gewerke;
    std::vector<std::string> texte;
    // Numbers run from G10 to G69, always three characters, which the word filter below relies on.
    for (int i = 0; i < 60; ++i) {
        auto g = gewerk("G" + std::to_string(10 + i), "Gewerk");
        // Blocks of changing height: full address every other trade, some
        // without assignment.
        if (i % 2 == 0) {
            g.AdrNr = "A1";
            g.Name1 = "Firma";
            g.Name2 = "Zweigstelle";
            g.ZHd = "Herr Muster";
            g.Strasse = "Gasse 1";
            g.PLZ = "1010";
            g.Ort = "Wien";
            g.Telefon = "01 234";
            g.Fax = "01 235";
        } else if (i % 3 == 0) {
            g.Telefon = "01 236";
        }
        gewerke.push_back(g);
        // Every fifth trade has no assignment, among them ones with a full address (i = 4) and
        // with only a telephone (i = 9).
        texte.push_back(i % 5 == 4 ? "" : "Rohbau");
    }
    anlegen(gewerke, texte, true);
    Tabelle t;
    forms::Load(t);
    t.SS.setMaxRows(static_cast<std::int32_t>(gewerke.size()));
    for (std::size_t i = 0; i < gewerke.size(); ++i)
        t.SS.SetText(1, static_cast<std::int32_t>(i + 1), base::Variant(gewerke[i].Nr));
    auto s = drucken(t, true, true);
    // Three pages give at least two page breaks to check.
    ASSERT_GE(s.groesse.size(), 3u);
    // Portrait A4: the body ends 13 mm above the sheet's edge (footer 8 mm
    // and 5 mm space).
    const double ende = (2970 - 130) * kPt;
    // The words a trade block can print. Others, such as those of the footer, are skipped, as they
    // may stand below the body.
    const std::set<std::string> block = {"Gewerk", "Adressnummer", "A1", "Name", "Firma", "Zweigstelle", "z.",
                                         "Hd.", "Herr", "Muster", "Straße", "Gasse", "PLZ", "Ort", "1010",
                                         "Wien", "Telefon", "01", "234", "235", "236", "Fax", "Projektzuordnung",
                                         "Rohbau"};
    std::map<int, double> seitenEnde;
    int gedruckt = 0;
    for (const auto& w : s.woerter) {
        if (!block.count(w.text) && !(w.text.size() == 3 && w.text[0] == 'G'))
            continue;
        gedruckt += w.text == "Gewerk";
        // ende is 2840 tenths of a millimetre, about 805 points; half a point is allowed for
        // rounding.
        EXPECT_LE(w.unten, ende + 0.5) << w.text << " on page " << w.seite;
        seitenEnde[w.seite] = std::max(seitenEnde[w.seite], w.unten);
    }
    EXPECT_EQ(gedruckt, 60);
    // The 30 trades with even i have a fax, so a lost or repeated line at a page break would
    // change this count.
    EXPECT_EQ(finde(s, "Fax").size(), 30u);
    // Each page must hold at least one block word, so a blank page fails here.
    ASSERT_EQ(seitenEnde.size(), s.groesse.size());
    for (const auto& [seite, unten] : seitenEnde) {
        // The last page may end anywhere. On the others less than 50 mm may stay free, a little
        // more than the tallest block of about 45 mm.
        if (seite < static_cast<int>(s.groesse.size())) {
            EXPECT_LT(ende - unten, 500 * kPt) << "page " << seite << " ended early";
        }
    }
    forms::Unload(t);
}

} // namespace
