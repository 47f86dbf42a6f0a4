// Takeover of a whole later-works documentation: the copy, independent
// texts, the refusals, and what a failed build leaves.
#include "plan/SPAUebernahme.h"

#include "plan/tests/ListenTestSupport.h"

#include <filesystem>

namespace {

// The project starts with 50 entries and the source with 30, so a takeover has to shorten the
// files and not just overwrite their beginning.
class SPAUebernahmeTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        std::filesystem::create_directories(dir / "quelle");
        std::vector<std::string> ziel, quelle;
        for (int i = 1; i <= 50; ++i)
            ziel.push_back(nummer(i));
        // The source numbers are the even ones up to 60, four characters wide, which keeps them
        // apart from the project's own.
        for (int i = 1; i <= 30; ++i)
            quelle.push_back(nummer(i * 2, 4));
        dokumentation(akt, ziel, "alt");
        dokumentation(quellBasis, quelle, "neu");
        // The source's template reference names one of its own blocks.
        int32_t ind = 0;
        int16_t ch = oeffnen(quellBasis + ".PSA", core::DBZugriffRandom, ind);
        plan::PSAVorlagepfadStartSetzen(ch, 2);
        core::DB_Close(ch, false);
        // The project's files are open during the takeover, as they are under the table. The
        // takeover receives the channels in dateien and has to leave usable ones there, whether it
        // succeeds or refuses.
        dateien.PSAKan = oeffnen(akt + ".PSA", core::DBZugriffRandom, dateien.PSAInd, &dateien.PSAWarOffen);
        dateien.PSFKan = oeffnen(akt + ".PSF", core::DBZugriffBinaer, dateien.PSFInd, &dateien.PSFWarOffen);
    }

    std::string akt = pfad("Projekt");
    std::string quellBasis = pfad("quelle/A");
    plan::SpArDateien dateien;
};

TEST_F(SPAUebernahmeTest, ThirtyRecordsReplaceFiftyWithTodayAndOwnTexts)
{
    // Kept so that the end of the test can show that writing to the project does not touch the
    // source.
    std::string quellePSF = lesen(quellBasis + ".PSF");
    auto erg = plan::SpArProjektUebernehmen(quellBasis + ".PSA", akt, dateien);
    ASSERT_EQ(erg, plan::SpArUebernahmeErgebnis::Uebernommen);
    ASSERT_GT(dateien.PSAKan, 0);
    ASSERT_GT(dateien.PSFKan, 0);
    // 20 + 30 entries make 50 records, down from the 70 of the old documentation, and the file
    // must really be shorter.
    EXPECT_EQ(dateien.PSAInd, 50);
    EXPECT_EQ(lesen(akt + ".PSA").size(), 50u * 128u);
    // The source held 2 here, a block number that means something in the source's .PSF alone, so
    // it has to be reset.
    EXPECT_EQ(plan::PSAVorlagepfadStart(dateien.PSAKan), 0);
    for (int i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        plan::PSASatz s = plan::PSASatzLesen(dateien.PSAKan, 20 + i);
        EXPECT_EQ(s.Nr, nummer(i * 2, 4) + "      ");
        EXPECT_EQ(s.Bezeichnung.substr(0, 8), "neu " + nummer(i * 2, 4));
        EXPECT_EQ(s.AenderungsTag, listentest::kHeute);
        EXPECT_EQ(s.TextStart(2), 0);  // no such text in the source
        EXPECT_EQ(text(dateien.PSAKan, dateien.PSFKan, dateien.PSFInd, 20 + i, 1), "neu-t-" + nummer(i * 2, 4));
        EXPECT_EQ(text(dateien.PSAKan, dateien.PSFKan, dateien.PSFInd, 20 + i, 7), "neu-H-" + nummer(i * 2, 4));
    }
    // The copies are the project's own: rewriting one leaves the source alone.
    plan::PSASatz s = plan::PSASatzLesen(dateien.PSAKan, 21);
    std::vector<int32_t> kette(plan::SpArKettenMax + 1, 0);
    std::string alt;
    // The chain is indexed from 1, hence the extra element. The first call follows it from this
    // start block, and the second writes the new text over the blocks found.
    kette[1] = s.TextStart(1);
    core::DB_FolgeText(1, plan::SpArBlockText, "t", s.Nr, dateien.PSFKan, dateien.PSFInd, kette, alt);
    std::string neuerText = "geändert";
    core::DB_FolgeText(2, plan::SpArBlockText, "t", s.Nr, dateien.PSFKan, dateien.PSFInd, kette, neuerText);
    EXPECT_EQ(lesen(quellBasis + ".PSF"), quellePSF);
    // The copy is built under "~neu" names and then takes the place of the old files, so nothing
    // may remain under those names.
    EXPECT_FALSE(std::filesystem::exists(akt + "~neu.PSA"));
    EXPECT_FALSE(std::filesystem::exists(akt + "~neu.PSF"));
}

TEST_F(SPAUebernahmeTest, FileNameWithTwoDotsUsesNameUpToFirstDot)
{
    EXPECT_EQ(plan::SpArQuellBasis(pfad("quelle/A.B.PSA")), quellBasis);
    auto erg = plan::SpArProjektUebernehmen(pfad("quelle/A.B.PSA"), akt, dateien);
    EXPECT_EQ(erg, plan::SpArUebernahmeErgebnis::Uebernommen);
    EXPECT_EQ(dateien.PSAInd, 50);
}

TEST_F(SPAUebernahmeTest, ProjectsOwnFileUnderAnyNameIsRefused)
{
    // A hard link is the same file under another name in another folder, so comparing paths alone
    // would not recognise it.
    std::filesystem::create_hard_link(akt + ".PSA", pfad("quelle/Anders.PSA"));
    std::string psa = lesen(akt + ".PSA"), psf = lesen(akt + ".PSF");
    // The third name has two dots and comes down to the project's own base, because the name
    // counts up to the first dot.
    for (std::string name : {akt + ".PSA", pfad("quelle/Anders.PSA"), akt + ".x.PSA"}) {
        SCOPED_TRACE(name);
        ui.answerMsgBox(forms::vbOK, "kann nicht übernommen werden");
        EXPECT_EQ(plan::SpArProjektUebernehmen(name, akt, dateien), plan::SpArUebernahmeErgebnis::EigeneDatei);
        EXPECT_EQ(lesen(akt + ".PSA"), psa);
        EXPECT_EQ(lesen(akt + ".PSF"), psf);
        EXPECT_GT(dateien.PSAKan, 0);
    }
}

TEST_F(SPAUebernahmeTest, MissingSourceIsRefusedAndNothingIsCreated)
{
    std::string psa = lesen(akt + ".PSA");
    ui.answerMsgBox(forms::vbOK, "nicht gefunden");
    EXPECT_EQ(plan::SpArProjektUebernehmen(pfad("quelle/Fehlt.PSA"), akt, dateien),
              plan::SpArUebernahmeErgebnis::QuelleFehlt);
    // The refusal must not leave a new, empty file under the source's name.
    EXPECT_FALSE(std::filesystem::exists(pfad("quelle/Fehlt.PSA")));
    EXPECT_EQ(lesen(akt + ".PSA"), psa);
}

TEST_F(SPAUebernahmeTest, FailedBuildLeavesOldDocumentation)
{
    std::string psa = lesen(akt + ".PSA"), psf = lesen(akt + ".PSF");
    // The temporary .PSA cannot be made: a folder stands in its place.
    std::filesystem::create_directories(akt + "~neu.PSA");
    // The folder gets a subfolder so that it is not empty and a plain delete cannot clear it out
    // of the way.
    std::filesystem::create_directories(akt + "~neu.PSA/x");
    enginetest::ScriptedDialogs dialogs;  // the copy's error dialog: cancelled
    core::setEngineDialogs(&dialogs);
    auto erg = plan::SpArProjektUebernehmen(quellBasis + ".PSA", akt, dateien);
    // Reset before the checks, because dialogs is a local object and the ASSERT below may return
    // from the test.
    core::setEngineDialogs(nullptr);
    ASSERT_FALSE(dialogs.errors.empty());
    EXPECT_NE(dialogs.errors[0].ErrInProc.find("D_FileCopy"), std::string::npos);
    EXPECT_EQ(erg, plan::SpArUebernahmeErgebnis::Fehlgeschlagen);
    EXPECT_EQ(lesen(akt + ".PSA"), psa);
    EXPECT_EQ(lesen(akt + ".PSF"), psf);
    EXPECT_GT(dateien.PSAKan, 0);
    // Still 20 + 50 records: the project goes on with its old files open.
    EXPECT_EQ(dateien.PSAInd, 70);
}

} // namespace
