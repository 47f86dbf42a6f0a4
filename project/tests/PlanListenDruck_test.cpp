// The tender list and the change-log print, after the print choice dialog.
#include "project/PlanListenDruck.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/ValueHelpers.h"
#include "platform/base/CodePage.h"
#include "printing/PPAuswahlFrm.h"
#include "printing/plan/tests/DruckTestSupport.h"
#include "platform/base/testing/PdfPruefer.h"
#include "printserver/tests/DruckPruefer.h"
#include "project/SGAendProtFrm.h"
#include "ui/Call02Bas.h"

#include <gtest/gtest.h>

namespace {

using namespace drucktest;
namespace fs = std::filesystem;

// Prints from a small plan built record by record and judges the result by the words found in the
// PDF and where they stand. The two channels stay open for the test, since the list's print
// function takes them as arguments.
class PlanListenTest : public DruckTest {
protected:
    void SetUp() override
    {
        DruckTest::SetUp();
        printing::RegisterPPAuswahl();
    }
    void TearDown() override
    {
        // A channel number of 0 means the test never opened that file, so there is nothing to
        // close.
        if (psgKan)
            core::DB_Close(psgKan, false);
        if (psfKan)
            core::DB_Close(psfKan, false);
        ui::setPPAuswahlDialog(nullptr);
        DruckTest::TearDown();
    }
    struct Pos {
        std::string nr;
        std::int16_t art;
        std::string bez, gewerk, lv;
    };
    // Writes the given positions into the plan file and their LV texts into the follow-on file.
    // The channels are left open in psgKan and psfKan, and psgInd and psfInd are set for the print
    // call.
    void anlegen(const std::vector<Pos>& pos)
    {
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        ASSERT_NE(psgKan, 0);
        ASSERT_NE(psfKan, 0);
        // Header record 2 is read, changed in one field and put back whole, so its other fields
        // keep their values.
        std::string kopf = core::DB_GetSatz(psgKan, 2, 256);
        std::span<char> k(kopf.data(), kopf.size());
        core::SF_PutText(k, 138, 43, "Wohnanlage Süd");
        core::DB_PutSatz(psgKan, 2, 256, kopf);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            // The record gets its initial values first; the fields written afterwards would be
            // lost if this came later.
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, pos[i].nr);
            core::SF_PutI16(w, 10, pos[i].art);
            core::SF_PutText(w, 12, 43, pos[i].bez);
            core::SF_PutText(w, 65, 10, pos[i].gewerk);
            // A position without LV text gets no blocks, and offset 103 keeps what InitPSGSatz put
            // there. The tender list has to leave such a position out.
            if (!pos[i].lv.empty()) {
                std::vector<std::int32_t> bloecke(10002, 0);
                // The files hold texts in the ANSI code page, while the test's literals are UTF-8.
                std::string ansi = base::toAnsi(pos[i].lv);
                // The write reports the blocks it used in bloecke, with the first one at index 1.
                // That number goes into the position record at offset 103, which is how the text
                // is found again.
                core::DB_FolgeText(2, 107, "L", core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke, ansi, 32);
                core::SF_PutI32(w, 103, bloecke[1]);
            }
            // Positions start at record 21, behind the header records: four positions take records
            // 21 to 24.
            core::DB_PutSatz(psgKan, static_cast<std::int32_t>(21 + i), 256, s);
        }
        // The last record in use, so four positions give 24. An empty list gives 20, the value the
        // template's header holds for a plan without positions.
        psgInd = static_cast<std::int32_t>(20 + pos.size());
        core::DB_SetLastSatzNr(psgInd, psgKan);
    }
    // Creates a trades file that knows G01 alone, which makes G02 in the test data an unknown
    // trade. The channel is closed again so that the print finds the file complete.
    void gewerkeAnlegen()
    {
        std::string pgw = core::AktProjekt + ".PGW";
        std::int16_t k = 0;
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(pgw, core::DBZugriffRandom, k, letzter, offen);
        ASSERT_NE(k, 0);
        std::string s(512, ' ');
        std::span<char> w(s.data(), s.size());
        core::SF_PutText(w, 0, 10, "G01");
        core::SF_PutText(w, 10, 43, "Baumeister");
        core::DB_PutSatz(k, 2, 512, s);
        core::DB_SetLastSatzNr(2, k);
        core::DB_Close(k, false);
    }
    // Sets up the answer to the print choice dialog, a click on button 1. It has to be called
    // before the print starts, because the dialog comes up in the middle of that call.
    void bildschirm()
    {
        ui.onShow<printing::PPAuswahlFrm>("PPAuswahlFrm", [this](printing::PPAuswahlFrm& f) { ui.click(f.Cmd(1)); });
    }
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psgInd = 0, psfInd = 0;
};

TEST_F(PlanListenTest, TenderListHoldsTheMeasuresWithLVPositionsAndTheirTrades)
{
    anlegen({{"01", 0, "Rohbau", "G01", ""},
             {"010101", 2, "Seitenschutz", "G01", "LV 01.02.03 Geländer\nLV 01.02.04 Netze"},
             {"010102", 2, "Fangnetze", "G02", ""},
             {"010103", 2, "Gerüst", "G02", "LV 02.01 Fassadengerüst"}});
    gewerkeAnlegen();
    bildschirm();
    modSG01::DruckAuszuschreibendePos(psgKan, psgInd, psfKan, psfInd);
    auto s = alsPdf("tender");
    ASSERT_EQ(s.groesse.size(), 1u);
    EXPECT_LT(s.groesse[0].first, s.groesse[0].second);
    auto nr = finde(s, "010101");
    ASSERT_FALSE(nr.empty());
    // Distances are taken from the position number, so the page margin drops out. Dividing by kPt
    // gives tenths of a millimetre: 250 means the designation starts 25 mm to the right of the
    // number.
    EXPECT_NEAR((finde(s, "Seitenschutz")[0]->x - nr[0]->x) / kPt, 250, 3);
    EXPECT_NEAR((finde(s, "Baumeister")[0]->x - nr[0]->x) / kPt, 1100 + 0, 120);
    // The LV number belongs under the designation column; the wide tolerance of 150 leaves room
    // for an indent.
    EXPECT_NEAR((finde(s, "01.02.03")[0]->x - nr[0]->x) / kPt, 250, 150);
    EXPECT_FALSE(finde(s, "Netze").empty());
    EXPECT_TRUE(finde(s, "Fangnetze").empty()) << "no LV positions, not tendered";
    EXPECT_TRUE(finde(s, "Rohbau").empty());
    EXPECT_FALSE(finde(s, "Fassadengerüst").empty());
    EXPECT_FALSE(finde(s, "G02").empty()) << "an unknown trade prints its number";
    // The legend's captions.
    EXPECT_FALSE(finde(s, "Maßnahme").empty());
    EXPECT_FALSE(finde(s, "Positionen").empty());
}

// A designation as long as the record holds (43 characters) and a long
// trade wrap in their columns: every word there, none into the next column
// nor over another word.
TEST_F(PlanListenTest, TenderListWrapsLongDesignationsInTheirColumns)
{
    // Both long designations are exactly 43 characters, the second one cut in the middle of a
    // bracket as the record would cut it.
    anlegen({{"01", 0, "Rohbau", "G01", ""},
             {"010101", 2, "Absperrung Gehweg Wohnanlage Mühlweg Ost W1", "G01", "LV 01.02.03 Geländer"},
             {"010102", 2, "Seitenschutz an allen Deckenrändern (Brust-", "G02", "LV 02.01 Fassadengerüst"}});
    gewerkeAnlegen();
    bildschirm();
    modSG01::DruckAuszuschreibendePos(psgKan, psgInd, psfKan, psfInd);
    auto s = alsPdf("tenderlang");
    auto nr = finde(s, "010101");
    ASSERT_FALSE(nr.empty());
    const double x0 = nr[0]->x;
    // The missing words are joined into one string and compared with an empty one, so a failure
    // names the words that were lost.
    EXPECT_EQ(druckpruefer::liste(druckpruefer::fehlend(
                  s, druckpruefer::woerter("Absperrung Gehweg Wohnanlage Mühlweg Ost W1 Seitenschutz an allen "
                                           "Deckenrändern (Brust-"))),
              "");
    // The rows below the page's head: nothing of the designation runs into the trade.
    const auto zeilen = [&](const Wort& w) { return w.y >= nr[0]->y - 2; };
    // The designation column runs from 250 to 1100 tenths of a millimetre right of the number. A
    // word that crosses its right edge would be listed here.
    EXPECT_EQ(druckpruefer::liste(druckpruefer::ueberSpalte(s, x0 + 250 * kPt, x0 + 1100 * kPt, zeilen)), "");
    // Looks at the whole page for words printed over each other, which the column check alone
    // would not notice.
    const base::test::PdfPruefer p{base::test::PdfSeiten(s)};
    EXPECT_TRUE(p.ueberdeckt().empty());
}

TEST_F(PlanListenTest, ACancelledChoicePrintsNothing)
{
    // The position has an LV text, so there would be something to print. No trades file is made
    // beforehand, which lets its absence at the end show that the print stopped before opening it.
    anlegen({{"010101", 2, "Seitenschutz", "G01", "LV 01"}});
    ui.onShow<printing::PPAuswahlFrm>("PPAuswahlFrm", [this](printing::PPAuswahlFrm& f) { ui.click(f.Cmd(2)); });
    modSG01::DruckAuszuschreibendePos(psgKan, psgInd, psfKan, psfInd);
    EXPECT_FALSE(prevora::CurrentPrevora());
    EXPECT_FALSE(fs::exists(core::AktProjekt + ".PGW")) << "the trades file is not created";
}

TEST_F(PlanListenTest, TheChangeLogWindowPrintsItsEntries)
{
    anlegen({});
    // Entries count from 1, so element 0 is an unused placeholder and the two real entries stand
    // at 1 and 2. The count n passed along is 2, not the vector's size of 3.
    std::vector<modSG01::AendProtEintrag> e(1);
    e.push_back({core::G_Datum2Num("01.02.2027"), "mayer", "Plan angelegt", 0});
    e.push_back({core::G_Datum2Num("15.03.2027"), "huber", "Gerüst ergänzt", 0});
    std::vector<std::int32_t> starts(301, 0);
    std::int16_t n = 2;
    modSG01::AendProtGetPut(2, psfKan, psfInd, e, starts, n);
    std::string kopf = core::DB_GetSatz(psgKan, 2, 256);
    std::span<char> k(kopf.data(), kopf.size());
    // The plan header keeps the first block of the change log at offset 237 of record 2. Without
    // this number the window would not find the entries just written.
    core::SF_PutI32(k, 237, starts[1]);
    core::DB_PutSatz(psgKan, 2, 256, kopf);
    // Both files are closed before the window opens them on its own, so it works from what was
    // stored.
    core::DB_Close(psgKan, false);
    core::DB_Close(psfKan, false);

    project::SGAendProtFrm f;
    ASSERT_TRUE(f.Form_Open());
    bildschirm();
    // The choice dialog appears within this click, so its answer had to be set up on the line
    // before.
    ui.click(f.Cmd(project::SGAendProtFrm::Drucken));
    auto s = alsPdf("aenderungen");
    forms::Unload(f);
    ASSERT_EQ(s.groesse.size(), 1u);
    auto d1 = finde(s, "01.02.2027");
    ASSERT_FALSE(d1.empty());
    EXPECT_FALSE(finde(s, "mayer").empty());
    EXPECT_FALSE(finde(s, "ergänzt").empty());
    auto huber = finde(s, "huber"), plan = finde(s, "Plan");
    ASSERT_FALSE(huber.empty());
    ASSERT_FALSE(plan.empty());
    // 30 mm less 8 mm is 22 mm, that is 220 tenths.
    EXPECT_NEAR((huber[0]->x - d1[0]->x) / kPt, 220, 3) << "editor at 30 mm, date at 8 mm";
    EXPECT_NEAR(plan[0]->x, huber[0]->x, 1.0) << "the note under the editor";
    EXPECT_FALSE(finde(s, "Änderungsvermerk").empty()) << "the legend";
}

} // namespace
