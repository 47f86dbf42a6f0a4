/*
 * Checks how the set of files that makes up a project is created, copied, renamed and deleted,
 * judged by the bytes and folders left on disk. Tests that need the template first copy it into a
 * temporary master-data folder, where they may alter or damage it before a project is made from
 * it. The copy, rename and delete test works on small files with plain text, since nothing there
 * depends on their content. Failures are seen in three ways: a return value, the dialogs shown, or
 * an error that is thrown.
 */
#include "project/Projektdateien.h"

#include "project/PSGKopf.h"
#include "ProjektTestSupport.h"

#include "core/DB_Feld.h"
#include "core/EngineDialogs.h"
#include "platform/base/Error.h"

#include <filesystem>

namespace {

using projekttest::kHeute;
namespace fs = std::filesystem;

class ProjektdateienTest : public projekttest::ProjektTest {};

TEST_F(ProjektdateienTest, TemplateShipsEveryFileOfTheSetWithIntactSizes)
{
    const std::string v = std::string(SG_DEFAULT_DIR) + "/SG_Default";
    // 20 records of 256 bytes, which agrees with the last record number 20 in the header and the
    // first data record 21.
    EXPECT_EQ(fs::file_size(v + ".PSG"), 5120u);
    EXPECT_GE(fs::file_size(v + ".PSA"), 2560u);
    EXPECT_GE(fs::file_size(v + ".PGW"), 1024u);  // one trade: not taken for damaged
    EXPECT_EQ(fs::file_size(v + ".PSF"), 128u);
    EXPECT_EQ(fs::file_size(v + ".PLT"), 128u);
    EXPECT_TRUE(fs::is_directory(v + ".sgdocs"));
    std::string psg = lesen(v + ".PSG");
    EXPECT_EQ(i32(psg, 0), 20);        // no position
    EXPECT_EQ(i32(psg, 4), 21);        // first data record
    EXPECT_EQ(i16(psg, 8), 301);       // format version
    EXPECT_EQ(i16(psg, 10), 256);      // record length
}

TEST_F(ProjektdateienTest, NewProjectFromTemplateHasStampedHeaderAndEveryFile)
{
    vorlageKopieren();
    // Dates of the template plan must not reach the new plan.
    std::string vorlage = lesen(core::glStmPf + "SG_Default.PSG");
    // Record 2 starts at byte 256. The two longs at its offsets 224 and 228, plan start and plan
    // end, get values other than 0, since clearing them could not be seen if they were 0 already.
    vorlage.replace(256 + 224, 8, le32(12345) + le32(23456));
    // A marker in a field that has to survive, as the counterpart to the dates that have to go.
    vorlage.replace(256 + 138, 6, "Muster");
    schreiben(core::glStmPf + "SG_Default.PSG", vorlage);
    fs::create_directories(core::glStmPf + "SG_Default.sgdocs/Vorlagen");
    schreiben(core::glStmPf + "SG_Default.sgdocs/Vorlagen/Brief.txt", "Brief");

    ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau1"), "MAXMUSTERMANN"));

    for (const char* ext : {".PSG", ".PSA", ".PGW", ".PSF", ".PLT"}) {
        SCOPED_TRACE(ext);
        EXPECT_TRUE(fs::is_regular_file(prj("Bau1") + ext));
    }
    EXPECT_EQ(lesen(prj("Bau1.sgdocs/Vorlagen/Brief.txt")), "Brief");
    std::string psg = lesen(prj("Bau1.PSG"));
    ASSERT_GE(psg.size(), 5120u);
    EXPECT_EQ(i32(psg, 0), 20);
    EXPECT_EQ(i32(psg, 4), 21);
    EXPECT_EQ(i16(psg, 8), 301);
    EXPECT_EQ(i16(psg, 10), 256);
    // The fixture's fixed clock makes the creation day a known number.
    EXPECT_EQ(i16(psg, 12), kHeute);
    EXPECT_EQ(psg.substr(14, 6), "MAXMUS");           // creator cut to 6
    EXPECT_EQ(psg.substr(60, 4), std::string(4, '\0'));
    EXPECT_EQ(i32(psg, 256 + 224), 0);                // plan start cleared
    EXPECT_EQ(i32(psg, 256 + 228), 0);                // plan end cleared
    EXPECT_EQ(psg.substr(256 + 138, 6), "Muster");    // other header fields are the template's
    // The other files are taken over byte for byte; only the plan header is stamped.
    EXPECT_EQ(lesen(prj("Bau1.PSA")), lesen(core::glStmPf + "SG_Default.PSA"));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// The .PLT file is there before the project is made. Its 256 bytes of 'x' differ from the
// template's 128 bytes in size and content, so an overwrite would show.
TEST_F(ProjektdateienTest, NewProjectKeepsAnExistingTradeTextFile)
{
    vorlageKopieren();
    schreiben(prj("Bau2.PLT"), std::string(256, 'x'));
    ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau2"), "TESTER"));
    EXPECT_EQ(lesen(prj("Bau2.PLT")), std::string(256, 'x'));
}

TEST_F(ProjektdateienTest, NewProjectWithMissingTemplateFileReportsFailureAndWritesNoHeader)
{
    vorlageKopieren();
    fs::remove(core::glStmPf + "SG_Default.PSA");
    // The copy failure shows the file copy's error dialog first (given up here).
    struct Fehlerdialog : core::EngineDialogs {
        std::vector<core::EngineErrorReport> gezeigt;
        int16_t errorDialog(const core::EngineErrorReport& r) override
        {
            gezeigt.push_back(r);
            // Answering with cancel ends the copy attempt, so one report is expected and no second
            // try.
            return core::ErrAntwAbbrechen;
        }
        int16_t myMsgBox(int32_t, int32_t, int16_t, const std::vector<std::string>&) override
        {
            return core::MsgResultOK;
        }
        int16_t msgBox(const std::string&, int16_t, const std::string&) override { return core::MsgResultOK; }
        std::string resS(int32_t) override { return {}; }
    } fehlerdialog;
    core::setEngineDialogs(&fehlerdialog);
    // The answer is set up before the call, because the message box opens inside it.
    ui.answerMsgBox(forms::vbOK, "Projekt kann nicht angelegt werden.");
    EXPECT_FALSE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau3"), "TESTER"));
    // The link points to a local object, so it is reset before the assertions: a failing ASSERT
    // would leave the function with the pointer still set.
    core::setEngineDialogs(nullptr);
    ASSERT_EQ(fehlerdialog.gezeigt.size(), 1u);
    EXPECT_EQ(fehlerdialog.gezeigt[0].Buttons, "1101");
    // rfind with start position 0 matches at the very beginning or not at all, so this tests for a
    // prefix.
    EXPECT_EQ(fehlerdialog.gezeigt[0].ErrInProc.rfind("D_FileCopy | ", 0), 0u);
    EXPECT_NE(fehlerdialog.gezeigt[0].ErrInProc.find("SG_Default.PSA"), std::string::npos);
    // The copies made stay; the plan header is the template's (not stamped).
    EXPECT_EQ(lesen(prj("Bau3.PSG")), lesen(core::glStmPf + "SG_Default.PSG"));
    // The trades file was copied although the .PSA copy failed, so one failure neither undoes nor
    // prevents the other copies.
    EXPECT_TRUE(fs::exists(prj("Bau3.PGW")));
    EXPECT_EQ(ui.messageBoxes().at(0).caption, "Achtung");
    EXPECT_EQ(ui.messageBoxes().at(0).style, forms::vbCritical);
}

// A single dot within a name is allowed, but two in a row are not, even in the middle as in
// "a..b". Blanks are refused at either end and accepted inside.
TEST_F(ProjektdateienTest, ProjectNamesThatCouldLeaveTheFolderAreRefused)
{
    const struct {
        const char* name;
        bool gueltig;
    } faelle[] = {
        {"Bau1", true},
        {"Wohnanlage Süd 2026", true},
        {"A.B", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../Bau", false},
        {"a..b", false},
        {"Bau/1", false},
        {"Bau\\1", false},
        {"/etc/passwd", false},
        {"Bau\n1", false},
        {"Bau\t1", false},
        {" Bau", false},
        {"Bau ", false},
        {"Bau*", false},
        {"Bau?", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(project::IstGueltigerProjektname(f.name), f.gueltig);
    }
    // The letters themselves are valid, so the length of 201 is what gets this name refused.
    EXPECT_FALSE(project::IstGueltigerProjektname(std::string(201, 'a')));
}

TEST_F(ProjektdateienTest, CopyRenameAndDeleteTreatTheWholeSet)
{
    // An incomplete set on purpose: without a .PSA file the copy must neither fail nor create one.
    for (const char* ext : {".PSG", ".PSF", ".PSGZ"})
        schreiben(prj("Alt") + ext, std::string("inhalt") + ext);
    fs::create_directories(prj("Alt.sgdocs/Ordner"));
    schreiben(prj("Alt.sgdocs/Ordner/d.txt"), "dok");

    project::PrjKopieren(prj("Alt"), prj("Kopie"));
    EXPECT_EQ(lesen(prj("Kopie.PSGZ")), "inhalt.PSGZ");
    EXPECT_EQ(lesen(prj("Kopie.sgdocs/Ordner/d.txt")), "dok");
    EXPECT_FALSE(fs::exists(prj("Kopie.PSA")));

    // A target that exists refuses the rename before anything moves.
    try {
        project::PrjUmbenennen(prj("Alt"), prj("Kopie"));
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        // 58 is the classic Basic error number for a file that already exists.
        EXPECT_EQ(e.number(), 58);
    }
    // The refused rename has to leave the source in place, because the next step renames it.
    EXPECT_TRUE(fs::exists(prj("Alt.PSG")));

    project::PrjUmbenennen(prj("Alt"), prj("Neu"));
    EXPECT_FALSE(fs::exists(prj("Alt.PSG")));
    EXPECT_EQ(lesen(prj("Neu.PSF")), "inhalt.PSF");
    EXPECT_EQ(lesen(prj("Neu.sgdocs/Ordner/d.txt")), "dok");

    project::PrjLoeschen(prj("Neu"));
    // An empty list means that no file of the set is left; the document folder is checked
    // separately.
    EXPECT_TRUE(project::PrjDateienVorhanden(prj("Neu")).empty());
    EXPECT_FALSE(fs::exists(prj("Neu.sgdocs")));
    EXPECT_TRUE(fs::exists(prj("Kopie.PSG")));  // another project stays
}

} // namespace
