#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"

#include "project/PSGKopf.h"
#include "project/Projektdateien.h"
#include "project/modSG01.h"
#include "ProjektTestSupport.h"

#include "core/MainWindowLink.h"

namespace {

using projekttest::kHeute;

class ProjektdatenTest : public projekttest::ProjektTest {
protected:
    void SetUp() override
    {
        ProjektTest::SetUp();
        vorlageKopieren();
        ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau"), "TESTER"));
        core::AktProjekt = prj("Bau");
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        ProjektTest::TearDown();
    }
    bool kanaeleFrei() const
    {
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            if (core::DBKanal[k].Zugriffsart != 0)
                return false;
        return true;
    }
};

TEST_F(ProjektdatenTest, GeneralProjectDataAreEditedAndWrittenToTheHeader)
{
    project::SGAllgProjDat01Frm frm;
    ASSERT_TRUE(frm.Form_Open());
    EXPECT_EQ(frm.E(1).Text(), "");
    EXPECT_EQ(frm.E(26).Text(), "");  // no plan date yet
    ui.type(frm.E(1), "Wohnanlage Süd");
    ui.type(frm.E(26), "15.06.2026");
    ui.type(frm.E(27), "SG-01");
    ui.type(frm.E(9), "/bilder/logo.png");
    ui.click(frm.Cmd(0));
    EXPECT_FALSE(frm.isLoaded());
    EXPECT_TRUE(kanaeleFrei());

    std::string plan = lesen(prj("Bau.PSG"));
    EXPECT_EQ(plan.substr(256 + 138, 15), "Wohnanlage S\xFC" "d ");  // ANSI in the file
    EXPECT_EQ(i32(plan, 5 * 256 + 172), kHeute);
    EXPECT_EQ(plan.substr(2 * 256 + 86, 5), "SG-01");

    // Shown again as entered.
    project::SGAllgProjDat01Frm wieder;
    ASSERT_TRUE(wieder.Form_Open());
    EXPECT_EQ(wieder.E(1).Text(), "Wohnanlage Süd");
    EXPECT_EQ(wieder.E(26).Text(), "15.06.2026");
    EXPECT_EQ(wieder.E(9).Text(), "/bilder/logo.png");
    ui.type(wieder.E(1), " geändert");
    ui.click(wieder.Cmd(1));  // cancel writes nothing
    EXPECT_EQ(lesen(prj("Bau.PSG")), plan);
}

TEST_F(ProjektdatenTest, ADateThatIsNoDateIsRefusedAndTheStoredDateKept)
{
    {
        project::SGAllgProjDat01Frm frm;
        ASSERT_TRUE(frm.Form_Open());
        ui.type(frm.E(26), "15.06.2026");
        ui.click(frm.Cmd(0));
    }
    const std::string plan = lesen(prj("Bau.PSG"));
    for (const char* falsch : {"31.02.2026", "1.3.26", "15.13.2026", "gestern"}) {
        SCOPED_TRACE(falsch);
        project::SGAllgProjDat01Frm frm;
        ASSERT_TRUE(frm.Form_Open());
        frm.E(26).setText("");
        ui.type(frm.E(26), falsch);
        ui.type(frm.E(1), "Neuer Name");
        const auto vorher = ui.messageBoxes().size();
        ui.answerMsgBox(forms::vbOK);
        ui.click(frm.Cmd(0));
        ASSERT_EQ(ui.messageBoxes().size(), vorher + 1);  // said once
        EXPECT_TRUE(frm.isLoaded());                     // the entry stays to be mended
        EXPECT_EQ(frm.E(26).Text(), falsch);
        EXPECT_EQ(lesen(prj("Bau.PSG")), plan);          // nothing written
        ui.click(frm.Cmd(1));
    }
    // Emptying the field is the user's choice: no date is stored.
    project::SGAllgProjDat01Frm frm;
    ASSERT_TRUE(frm.Form_Open());
    frm.E(26).setText("");
    ui.click(frm.Cmd(0));
    EXPECT_FALSE(frm.isLoaded());
    EXPECT_EQ(i32(lesen(prj("Bau.PSG")), 5 * 256 + 172), 0);
}

TEST_F(ProjektdatenTest, WindowsAreNotShownWithoutAProject)
{
    core::AktProjekt.clear();
    project::SGAllgProjDat01Frm a;
    EXPECT_FALSE(a.Form_Open());
    project::SGAendProtFrm b;
    EXPECT_FALSE(b.Form_Open());
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(b.isLoaded());
}

TEST_F(ProjektdatenTest, ChangeLogEntriesAreAddedDeletedAndStored)
{
    project::SGAendProtFrm frm;
    ASSERT_TRUE(frm.Form_Open());
    EXPECT_EQ(frm.EDatum.Text(), "15.06.2026");
    EXPECT_EQ(frm.EBearbeiter.Text(), "TESTER");
    EXPECT_EQ(frm.Lst.ListCount(), 0);
    for (const char* notiz : {"Plan angelegt", "Irrtum", "Gerüst ergänzt"}) {
        ui.type(frm.ENotiz, notiz);
        ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    }
    ui.select(frm.Lst, 1);
    ui.click(frm.Cmd(project::SGAendProtFrm::Loeschen));
    // An invalid date is refused.
    frm.EDatum.setText("31.02.2026");
    ui.answerMsgBox(forms::vbOK, "gültiges Datum");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    EXPECT_EQ(frm.Lst.ListCount(), 2);
    ui.click(frm.Cmd(project::SGAendProtFrm::OK));
    EXPECT_TRUE(kanaeleFrei());

    int32_t psgInd = 0, psfInd = 0;
    int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
    int16_t psf = oeffnen(prj("Bau.PSF"), core::DBZugriffBinaerLesen, psfInd);
    EXPECT_GT(project::PSGKopf_GetLong(psg, project::PSGKopf::AendProtStart), 1);
    std::vector<modSG01::AendProtEintrag> e;
    std::vector<int32_t> starts;
    ASSERT_EQ(modSG01::AendProtLaden(psg, psf, psfInd, e, starts), 2);
    EXPECT_EQ(e[1].Notiz, "Plan angelegt");
    EXPECT_EQ(e[2].Notiz, "Gerüst ergänzt");
    EXPECT_EQ(e[2].Datum, kHeute);
    EXPECT_EQ(e[2].Bearbeiter, "TESTER");
}

TEST_F(ProjektdatenTest, ClosingTheChangeLogWithUnsavedEntriesAsksFirst)
{
    auto gespeichert = [&] {
        int32_t psgInd = 0, psfInd = 0;
        int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
        int16_t psf = oeffnen(prj("Bau.PSF"), core::DBZugriffBinaerLesen, psfInd);
        std::vector<modSG01::AendProtEintrag> e;
        std::vector<int32_t> starts;
        int16_t n = modSG01::AendProtLaden(psg, psf, psfInd, e, starts);
        core::DB_Close(psg, false);
        core::DB_Close(psf, false);
        return n;
    };
    project::SGAendProtFrm frm;
    ASSERT_TRUE(frm.Form_Open());
    ui.type(frm.ENotiz, "Gerüst abgenommen");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    // Cancelled: the window stays with its entry.
    ui.answerMsgBox(forms::vbCancel, "Änderungen am Änderungsprotokoll speichern?");
    EXPECT_FALSE(ui.closeBox(frm));
    EXPECT_TRUE(frm.isLoaded());
    EXPECT_EQ(frm.Lst.ListCount(), 1);
    // Closed by another command (as the quick menu does), Nein drops it.
    ui.answerMsgBox(forms::vbNo, "speichern?");
    EXPECT_TRUE(forms::Unload(frm));
    EXPECT_EQ(gespeichert(), 0);
    // Ja stores it; unchanged, closing asks nothing.
    ASSERT_TRUE(frm.Form_Open());
    ui.type(frm.ENotiz, "Gerüst abgenommen");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    ui.answerMsgBox(forms::vbYes, "speichern?");
    EXPECT_TRUE(ui.closeBox(frm));
    EXPECT_EQ(gespeichert(), 1);
    ASSERT_TRUE(frm.Form_Open());
    EXPECT_EQ(frm.Lst.ListCount(), 1);
    EXPECT_TRUE(ui.closeBox(frm));
    EXPECT_TRUE(kanaeleFrei());
}

} // namespace
