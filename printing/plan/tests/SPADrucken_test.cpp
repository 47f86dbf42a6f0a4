// The later-works documentation printed from a fixture later-works file.
#include "printing/plan/SPADruckenFrm.h"

#include "core/DB_Datei.h"
#include "core/FolgedatenBlock.h"
#include "plan/PSASatz.h"
#include "platform/base/CodePage.h"
#include "platform/grid/Spread.h"
#include "printing/plan/tests/DruckTestSupport.h"
#include "printserver/tests/DruckPruefer.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;
using namespace drucktest;

// Input for one record of the fixture file. In these tests art 0 marks a group heading and art 1
// an entry below it; an empty string in texte means the record has no text of that kind.
struct Eintrag {
    std::string nr;
    std::int16_t art;
    std::string bez;
    std::array<std::string, 7> texte{};  // t, h, G, S, p, l, H
};

// The table handed to the dialog. Its row r stands for record 20 + r, so hiding a row selects a
// record to leave out of the print.
struct Tabelle : forms::Form {
    Tabelle() : Form("SPATabelleFrm") {}
    grid::Spread SS{this, "SS", {0, 0, 4000, 3000}};
};

// Writes a pair of .PSA and .PSF files, hands their open channels to the dialog and reads the
// printed result back as words with positions. The channels stay open from anlegen until TearDown
// because the dialog works on them directly.
class SPADruckenTest : public DruckTest {
protected:
    // Channel 0 means not opened, so a test that stopped before or during anlegen still tears
    // down. The files are closed before the base class cleans up.
    void TearDown() override
    {
        if (psaKan)
            core::DB_Close(psaKan, false);
        if (psfKan)
            core::DB_Close(psfKan, false);
        DruckTest::TearDown();
    }
    // Fills both files from the list and leaves the channels and last indexes in the members, so
    // it must run before drucken. A failed ASSERT here leaves only this function; the calling test
    // continues.
    void anlegen(const std::vector<Eintrag>& eintraege)
    {
        std::string psa = core::AktProjekt + ".PSA", psf = core::AktProjekt + ".PSF";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psa, core::DBZugriffRandom, psaKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        ASSERT_NE(psaKan, 0);
        ASSERT_NE(psfKan, 0);
        for (std::size_t i = 0; i < eintraege.size(); ++i) {
            plan::PSASatz s;
            s.Nr = eintraege[i].nr;
            // The number is padded to ten characters before it serves as the key of the text
            // blocks, so record and blocks carry the same form: "A01" is followed by seven spaces.
            s.Nr.resize(10, ' ');
            s.Art = eintraege[i].art;
            s.Bezeichnung = eintraege[i].bez;
            for (std::size_t t = 0; t < 7; ++t) {
                if (eintraege[i].texte[t].empty())
                    continue;
                // A fresh block list for each text, so that element 1 below is the first block of
                // this text and not one left from the text before.
                std::vector<std::int32_t> bloecke(10002, 0);
                std::string ansi = base::toAnsi(eintraege[i].texte[t]);
                core::DB_FolgeText(2, 107, plan::SpArTextArten[t].Kennung, s.Nr, psfKan, psfInd, bloecke, ansi, 32);
                s.Start[t] = bloecke[1];
            }
            // Records start at 21: with the five entries of fixture(), "A" is record 21 and "B01"
            // is record 25.
            plan::PSASatzSchreiben(psaKan, static_cast<std::int32_t>(21 + i), s);
        }
        // The number of the last record written, 20 + 5 = 25 for fixture(). An empty list gives
        // 20, one below the first record.
        psaInd = static_cast<std::int32_t>(20 + eintraege.size());
        core::DB_SetLastSatzNr(psaInd, psaKan);
    }
    // Runs the dialog once and returns the pages. maske picks the form in the combo box: 0
    // detailed, 1 compact. Without ss no row can be hidden.
    PdfSeiten drucken(std::int16_t maske, std::function<void(SPADruckenFrm&)> vorher = {}, grid::Spread* ss = nullptr)
    {
        SPADruckenFrm f;
        f.setPPSAKan(psaKan);
        f.setPPSAInd(psaInd);
        f.setPPSFKan(psfKan);
        f.setPPSFInd(psfInd);
        f.setPSS(ss);
        // The handler has to be registered before the modal Show, which returns only after the
        // dialog has closed. vorher runs after the form is chosen and before the print button is
        // clicked, so it sees the controls as that choice left them.
        ui.onShow<SPADruckenFrm>("SPADruckenFrm", [&](SPADruckenFrm& d) {
            ui.select(d.Cmb, maske);
            if (vorher)
                vorher(d);
            ui.click(d.Cmd(0));
        });
        f.Show(forms::vbModal);
        return alsPdf("spa" + std::to_string(maske));
    }
    std::int16_t psaKan = 0, psfKan = 0;
    std::int32_t psaInd = 0, psfInd = 0;
};

// Two groups: "A01" has all seven texts, the last with a line break, while "A02" and "B01" have
// only the frequency. This covers full, nearly empty and two-line output.
std::vector<Eintrag> fixture()
{
    return {
        {"A", 0, "Dach"},
        {"A01", 1, "Dachrinne reinigen",
         {"Reinigung der Dachrinnen.", "jährlich", "Absturz", "Anschlagpunkte", "Plan D-1", "LV 12.3",
          "Zugang über Luke\nZweite Zeile"}},
        {"A02", 1, "Oberlichten", {"", "halbjährlich", "", "", "", "", ""}},
        {"B", 0, "Fassade"},
        {"B01", 1, "Fenster putzen", {"", "monatlich", "", "", "", "", ""}},
    };
}

TEST_F(SPADruckenTest, DetailedFormPrintsSectionsWithLabelsAndLeavesHiddenRowsOut)
{
    anlegen(fixture());
    Tabelle t;
    forms::Load(t);
    t.SS.setMaxRows(5);
    t.SS.setRow(3);  // record 23, "A02"
    t.SS.setRowHidden(true);
    auto s = drucken(0, {}, &t.SS);
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_LT(s.groesse[0].first, s.groesse[0].second);
    EXPECT_TRUE(finde(s, "Oberlichten").empty()) << "hidden in the table";
    EXPECT_FALSE(finde(s, "Fenster").empty());
    auto nr = finde(s, "A01");
    ASSERT_FALSE(nr.empty());
    auto lbl = finde(s, "Häufigkeit");
    ASSERT_FALSE(lbl.empty());
    // Dividing by kPt turns page units into tenths of a millimetre: 250 is 25 mm to the right of
    // the number, with 0.3 mm of tolerance.
    EXPECT_NEAR((finde(s, "Dachrinne")[0]->x - nr[0]->x) / kPt, 250, 3);
    EXPECT_NEAR((finde(s, "jährlich")[0]->x - nr[0]->x) / kPt, 550, 3);
    EXPECT_NEAR(finde(s, "jährlich")[0]->y, lbl[0]->y, 1.0) << "the text starts on the label's line";
    EXPECT_NEAR((finde(s, "Reinigung")[0]->x - nr[0]->x) / kPt, 250, 3);
    EXPECT_FALSE(finde(s, "Sicherheitst.").empty());
    EXPECT_FALSE(finde(s, "Zweite").empty());
    forms::Unload(t);
}

TEST_F(SPADruckenTest, DetailedFormWithAllSectionsOffPrintsNumbersAndDesignations)
{
    anlegen(fixture());
    auto s = drucken(0, [this](SPADruckenFrm& d) {
        // A click toggles a box; the seven boxes start checked, so one click each switches every
        // section off.
        for (std::int16_t i = 0; i < 7; ++i)
            ui.click(d.Chk(i));
    });
    EXPECT_FALSE(finde(s, "Dachrinne").empty());
    EXPECT_FALSE(finde(s, "Oberlichten").empty()) << "no table: nothing left out";
    EXPECT_TRUE(finde(s, "jährlich").empty());
    EXPECT_TRUE(finde(s, "Reinigung").empty());
}

TEST_F(SPADruckenTest, CompactFormOneLinePerEntryInLandscape)
{
    anlegen(fixture());
    auto s = drucken(1, [this](SPADruckenFrm& d) { EXPECT_FALSE(d.Chk(0).Enabled()); });
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_GT(s.groesse[0].first, s.groesse[0].second);
    auto dach = finde(s, "Dach"), rinne = finde(s, "Dachrinne");
    ASSERT_FALSE(dach.empty());
    ASSERT_FALSE(rinne.empty());
    EXPECT_NEAR(rinne[0]->y, dach[0]->y, 1.0) << "group and first entry share a line";
    // The compact columns are measured from the group's designation: 40 mm to the entry, 75 mm to
    // the frequency and 110 mm to the hazard.
    EXPECT_NEAR((rinne[0]->x - dach[0]->x) / kPt, 400, 3);
    EXPECT_NEAR((finde(s, "jährlich")[0]->x - dach[0]->x) / kPt, 750, 3);
    EXPECT_NEAR((finde(s, "Absturz")[0]->x - dach[0]->x) / kPt, 1100, 3);
    EXPECT_TRUE(finde(s, "Reinigung").empty()) << "no texts section in the compact form";
    EXPECT_FALSE(finde(s, "...").empty()) << "a text of two lines ends in ...";
    EXPECT_TRUE(finde(s, "Zweite").empty());
}

// A group with more entries than a page holds breaks the page inside it
// instead of printing into the footer and off the sheet; every entry is
// printed once.
TEST_F(SPADruckenTest, CompactFormKeepsEveryEntryInsideTheBody)
{
    std::vector<Eintrag> viele;
    int eintraege = 0;
    for (char g : {'A', 'B'}) {
        viele.push_back({std::string(1, g), 0, "Bauteil"});
        // Forty entries per group, "A10" to "A49" and "B10" to "B49". eintraege counts these 80
        // and leaves out the two headings.
        for (int e = 10; e < 50; ++e, ++eintraege)
            viele.push_back({std::string(1, g) + std::to_string(e), 1, "Wartung", {"", "jährlich", "", "", "", "", ""}});
    }
    anlegen(viele);
    auto s = drucken(1);
    ASSERT_GE(s.groesse.size(), 2u);
    // Landscape A4: the body ends 13 mm above the sheet's edge; a 9 point
    // line is 3.5 mm high.
    const double unten = (2100 - 130 - 35) * kPt;
    int gedruckt = 0;
    for (const auto& w : s.woerter) {
        if (w.text != "Wartung" && w.text != "Bauteil")
            continue;
        gedruckt += w.text == "Wartung";
        // The limit is 2100 - 130 - 35 = 1935 tenths, so no word may start lower than 193.5 mm
        // from the top.
        EXPECT_LE(w.y, unten) << w.text << " on page " << w.seite;
    }
    // Equality catches both an entry lost at a page break and one repeated after it.
    EXPECT_EQ(gedruckt, eintraege);
}

} // namespace

namespace {

// An LV long text pasted into a section: it runs on the entry's first page
// under its label, across the print's text column, every word whole; the
// header names the document's kind.
TEST_F(SPADruckenTest, APastedDetailTextLeftItsLabelAloneInAQuarterColumn)
{
    const std::string kurz = "Dachrinne und Fallrohre reinigen";
    std::string lang;
    for (int i = 0; i < 4; ++i)
        lang += std::string(kLangWorte) + " ";
    // The pasted text sits at index 1, the frequency, which is why the label looked for below is
    // "Häufigkeit".
    anlegen({{"01", 0, "Dach und Fassade"}, {"0101", 1, "Dachrinne reinigen", {"", lvText(kurz, lang), "", "", "", "", ""}}});
    auto s = drucken(0);
    ASSERT_FALSE(s.woerter.empty());
    EXPECT_EQ(prevora::CurrentPrevora()->KopfVar(2), "Unterlage für spätere Arbeiten");
    // The expected words cover the position number and the price line around the short and long
    // texts, so a loss at either end shows as well.
    std::vector<std::string> erwartet = druckpruefer::woerter("01.02.03 " + kurz + " " + lang +
                                                              " 120,00 m Einheitspreis : 5,00 600,00");
    EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(s, erwartet)), "");
    EXPECT_EQ(druckpruefer::liste(druckpruefer::ausserhalb(s)), "");
    // The first page holds the label and the text's beginning.
    const auto label = finde(s, "Häufigkeit");
    ASSERT_EQ(label.size(), 1u);
    EXPECT_EQ(label[0]->seite, 1);
    // The text's lines below its first: where they begin and end on page 1.
    double links = 1e9, rechts = 0;
    int ersteSeite = 0;
    // Leaves out other pages, the label's own line, where the text starts, and the number column
    // to the left of the label. If nothing passes, links stays at 1e9 and rechts at 0, and the
    // width check at the end fails.
    for (const auto& w : s.woerter) {
        if (w.seite != 1 || w.y < label[0]->y + 20 || w.x < label[0]->x)
            continue;
        links = std::min(links, w.x);
        rechts = std::max(rechts, w.rechts);
        ersteSeite += w.text == "Geländerholm,";
    }
    EXPECT_GT(ersteSeite, 0) << "the text begins under its label";
    // The column from 55 mm to the right edge: the text spans most of it.
    const double spalte = s.groesse[0].first - label[0]->x - (550 - 250) * kPt - 150 * kPt;
    // spalte is the sheet's width less the label's position, the 30 mm from label to text and 15
    // mm at the right. Wrapped lines rarely fill a column exactly, so 60 percent of it is enough.
    EXPECT_GT(rechts - links, 0.6 * spalte) << links << " to " << rechts;
}

} // namespace
