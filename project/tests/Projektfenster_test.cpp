/*
 * Drives the new-project dialog, the start assistant and the project window through a scripted
 * user interface and checks the form state and the files on disk. Modal forms are worked by a
 * callback registered with ui.onShow, and answers to message boxes, input boxes and file dialogs
 * are registered before the click that raises them. The project window tests share a fixture that
 * creates the projects Alpha and Bau2 and opens the window on Bau2. Two tests add another holder
 * of a project file, a forked process or an OtherEditor, and check that the project is then left
 * alone.
 */
#include "project/SGFirstFrm.h"
#include "project/SGPrjVWFrm.h"
#include "project/frmNeuesProjekt.h"

#include "project/Projektdateien.h"
#include "project/YQZipCls.h"
#include "ProjektTestSupport.h"
#include "textdoc/testing/OtherEditor.h"

#include "core/DB_Inhaber.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/files/FileHandle.h"

#include <filesystem>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProjektfensterTest : public projekttest::ProjektTest {};

// ------------------------------------------------------------ new project

TEST_F(ProjektfensterTest, NewProjectDialogGivesFolderAndName)
{
    // The callback acts while the modal Show below is running. Return in the name field confirms
    // the dialog, so no button is clicked here.
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [this](project::frmNeuesProjekt& f) {
        EXPECT_EQ(f.L1(1).Caption(), core::glPrjPf);
        EXPECT_EQ(f.ActiveControl(), &f.E1) << (f.ActiveControl() ? f.ActiveControl()->Name() : "-");  // the name field has the focus
        ui.type(f.E1, "Wohnanlage Süd");
        ui.press(f.E1, forms::vbKeyReturn);
    });
    project::frmNeuesProjekt dlg;
    dlg.Show(forms::vbModal);
    EXPECT_TRUE(dlg.ok());
    EXPECT_EQ(dlg.E1.Text(), "Wohnanlage Süd");
    EXPECT_EQ(dlg.L1(1).Caption().back(), '/');
    // Unload comes last because ok(), E1 and L1 are still read after the modal call has returned.
    forms::Unload(dlg);
}

TEST_F(ProjektfensterTest, NewProjectDialogRefusesNamesThatAreNoFileName)
{
    // A path that climbs out, a plain subfolder, the bare parent folder and a wildcard character.
    for (const char* name : {"../../etc/Bau", "Bau/1", "..", "Bau*"}) {
        SCOPED_TRACE(name);
        ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [this, name](project::frmNeuesProjekt& f) {
            ui.type(f.E1, name);
            ui.click(f.Cmd(0));
            EXPECT_TRUE(f.Visible());  // still open after the message
            EXPECT_FALSE(f.ok());
            // The refused name leaves the dialog open, so the callback has to close it itself, or
            // the modal Show would not return. Cmd(1) closes without accepting, hence ok() is
            // false afterwards.
            ui.click(f.Cmd(1));
        });
        ui.answerMsgBox(forms::vbOK, "ist nicht zulässig");
        project::frmNeuesProjekt dlg;
        dlg.Show(forms::vbModal);
        EXPECT_FALSE(dlg.ok());
        forms::Unload(dlg);
    }
}

TEST_F(ProjektfensterTest, NewProjectDialogTakesAnotherFolder)
{
    // Passed on without a trailing slash; the label is expected to show it with one, as it does
    // for the default folder.
    const std::string anders = (dir / "Andere").string();
    fs::create_directories(anders);
    ui.onShow<project::frmNeuesProjekt>("frmNeuesProjekt", [this](project::frmNeuesProjekt& f) {
        ui.click(f.CmdOrdner);
        ui.type(f.E1, "Bau");
        ui.click(f.Cmd(0));
    });
    ui.answerFile(forms::DialogKind::Folder, anders);
    project::frmNeuesProjekt dlg;
    dlg.Show(forms::vbModal);
    EXPECT_TRUE(dlg.ok());
    EXPECT_EQ(dlg.L1(1).Caption(), anders + "/");
    forms::Unload(dlg);
}

// ------------------------------------------------------- start assistant

TEST_F(ProjektfensterTest, StartAssistantReportsTheChosenWay)
{
    // In the confirmed rows Fall is the option index plus one: option 2 gives 3. The Escape row
    // also ends with Fall 1, the same as option 0, so a caller has to look at Weiter to tell a
    // cancel from the first choice.
    const struct {
        int16_t aktion;
        int16_t option;   // -1: cancel with Escape
        bool weiter;
        int16_t fall;
        const char* caption0;
    } faelle[] = {
        {1, 0, true, 1, "SiGe-Plan aus einer Vorlage erstellen"},
        {1, 1, true, 2, "SiGe-Plan aus einer Vorlage erstellen"},
        {2, 2, true, 3, "Unterlage aus einer Vorlage erstellen"},
        {1, -1, false, 1, "SiGe-Plan aus einer Vorlage erstellen"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.option);
        ui.onShow<project::SGFirstFrm>("SGFirstFrm", [this, &f](project::SGFirstFrm& s) {
            EXPECT_EQ(s.Caption(), "Startassistent");
            EXPECT_EQ(s.Opt(0).Caption(), f.caption0);
            if (f.option < 0) {
                ui.press(s, forms::vbKeyEscape);
                return;
            }
            ui.click(s.Opt(f.option));
            ui.click(s.Cmd(0));
        });
        project::SGFirstFrm s;
        // Set before Show because the caption of option 0, checked while the form is open, differs
        // between Aktion 1 and 2.
        s.Aktion = f.aktion;
        s.Show(forms::vbModal);
        EXPECT_EQ(s.Weiter, f.weiter);
        EXPECT_EQ(s.Fall, f.fall);
        forms::Unload(s);
    }
}

// ---------------------------------------------------------- project window

class PrjVWTest : public projekttest::ProjektTest {
protected:
    // The order matters: the templates must be there before a project is made from SG_Default, and
    // the files and ProjName must be set before Show so that the list is filled and Bau2 is
    // preselected. Bau2 is created before Alpha, so the expected order of the list is not simply
    // that of creation.
    void SetUp() override
    {
        ProjektTest::SetUp();
        vorlageKopieren();
        for (const char* n : {"Bau2", "Alpha"})
            ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj(n), "TESTER"));
        schreiben(prj("Kurz.PSG"), std::string(100, '\0'));  // no plan file: not listed
        // Records the path instead of opening a project. The lambda holds this fixture, so
        // TearDown has to take it out again.
        project::setOpenProjektLink([this](const std::string& p) { geoeffnet = p; });
        frm.ProjName = prj("Bau2");
        frm.Show();
    }
    void TearDown() override
    {
        project::setOpenProjektLink({});
        // Opening a project already unloads the window, so it may be gone by now.
        if (frm.isLoaded())
            forms::Unload(frm);
        ProjektTest::TearDown();
    }
    // Shown without vbModal, so Show returns and the tests work on the form directly, without a
    // callback.
    project::SGPrjVWFrm frm;
    std::string geoeffnet;
};

TEST_F(PrjVWTest, ListsThePlansAndOpensTheChosenOne)
{
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Alpha", "Bau2"}));
    // Alpha sorts before Bau2, so the project given in ProjName sits at index 1.
    EXPECT_EQ(frm.Lst.ListIndex(), 1);  // the current project
    ui.select(frm.Lst, 0);
    ui.click(frm.Cmd(project::SGPrjVWFrm::Oeffnen));
    EXPECT_EQ(geoeffnet, prj("Alpha"));
    EXPECT_FALSE(frm.isLoaded());
}

TEST_F(PrjVWTest, CopyAndRenameTakeOnlyNewValidNames)
{
    // Reference for both the copy and the renamed file: neither step may change a byte of the
    // plan.
    const std::string plan = lesen(prj("Bau2.PSG"));
    ui.answerInputBox("Bau3");
    // The copy becomes the selected entry. The renames below therefore act on Bau3 without another
    // select, as the reported pair Bau3 and Bau4 shows.
    ui.click(frm.Cmd(project::SGPrjVWFrm::Kopieren));
    EXPECT_EQ(lesen(prj("Bau3.PSG")), plan);
    EXPECT_TRUE(fs::is_directory(prj("Bau3.sgdocs")));

    // An existing name and a name with a path are refused; nothing changes.
    ui.answerInputBox("Alpha");
    ui.answerMsgBox(forms::vbOK, "bereits vorhanden");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Umbenennen));
    ui.answerInputBox("../Weg");
    ui.answerMsgBox(forms::vbOK, "nicht zulässig");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Umbenennen));
    EXPECT_FALSE(fs::exists(dir / "Weg.PSG"));
    EXPECT_TRUE(fs::exists(prj("Bau3.PSG")));

    // The main window hears of the rename (its recent list follows); the
    // refused names above told it nothing.
    std::vector<std::pair<std::string, std::string>> gemeldet;
    project::setProjektUmbenanntLink([&](const std::string& a, const std::string& n) { gemeldet.emplace_back(a, n); });
    ui.answerInputBox("Bau4");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Umbenennen));
    // The lambda refers to the local vector, so the link is cleared before the ASSERT below, which
    // could leave the test early.
    project::setProjektUmbenanntLink(nullptr);
    ASSERT_EQ(gemeldet.size(), 1u);
    EXPECT_EQ(gemeldet[0], std::make_pair(prj("Bau3"), prj("Bau4")));
    EXPECT_FALSE(fs::exists(prj("Bau3.PSG")));
    EXPECT_EQ(lesen(prj("Bau4.PSG")), plan);
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Alpha", "Bau2", "Bau4"}));
    EXPECT_EQ(frm.Lst.Text(), "Bau4");
}

TEST_F(PrjVWTest, BackupWritesTheChosenProjectAndRestoreBringsItBackListed)
{
    ui.select(frm.Lst, 1);  // Bau2
    const std::string plan = lesen(prj("Bau2.PSG"));
    // Outside the project folder; the extension is added.
    fs::create_directories(dir / "Ablage");
    const std::string archiv = (dir / "Ablage" / "Sicherung").string();
    ui.answerFile(forms::DialogKind::Save, archiv);
    ui.answerMsgBox(forms::vbOK, "wurde gesichert");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Sichern));
    ASSERT_TRUE(fs::exists(archiv + ".PSGPRJ"));
    EXPECT_NE(ui.messageBoxes().back().text.find(archiv + ".PSGPRJ"), std::string::npos);
    // Cancelled: nothing written, nothing said.
    const auto gesagt = ui.messageBoxes().size();
    // A cancelled dialog is compared by the number of messages, since the list still holds the one
    // from the successful backup.
    ui.cancelDialog(forms::DialogKind::Save);
    ui.click(frm.Cmd(project::SGPrjVWFrm::Sichern));
    EXPECT_EQ(ui.messageBoxes().size(), gesagt);

    // Restored under the archive's name into the project folder, and listed.
    ui.answerFile(forms::DialogKind::Open, archiv + ".PSGPRJ");
    // The archive holds Bau2 but is called Sicherung. No project of that name exists, so no
    // question about overwriting is scripted.
    ui.click(frm.Cmd(project::SGPrjVWFrm::Einlesen));
    EXPECT_EQ(lesen(prj("Sicherung.PSG")), plan);
    EXPECT_EQ(frm.Lst.Text(), "Sicherung");
}

TEST_F(PrjVWTest, DeleteAsksFirst)
{
    ui.select(frm.Lst, 0);
    // No leaves the project and the selection as they are, so the second click asks about Alpha
    // again.
    ui.answerMsgBox(forms::vbNo, "Alpha");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Loeschen));
    EXPECT_TRUE(fs::exists(prj("Alpha.PSG")));
    ui.answerMsgBox(forms::vbYes, "Alpha");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Loeschen));
    EXPECT_TRUE(project::PrjDateienVorhanden(prj("Alpha")).empty());
    EXPECT_FALSE(fs::exists(prj("Alpha.sgdocs")));
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Bau2"}));
}

// A colleague on another workstation has the plan of the project open (his
// program holds the file, and the note beside it names him): the deletion
// is refused in German, naming him, his computer and the file; no file of
// the project is deleted, and nothing of this user's work is closed.
TEST_F(PrjVWTest, DeletingAProjectAColleagueHasOpenIsRefusedNamingHim)
{
    const std::string plan = prj("Alpha.PSG");
    // Ready signal: the parent waits in read until the child has opened the plan and written its
    // note. Without it the deletion could run before the file is held.
    int bereit[2];
    ASSERT_EQ(::pipe(bereit), 0);
    const pid_t kollege = ::fork();
    // The child stays in this branch: pause keeps its file handle open until the SIGKILL below,
    // and _exit would end it without running the test program's own cleanup.
    if (kollege == 0) {
        ::close(bereit[0]);
        files::FileHandle offen(plan, files::Access::ReadWrite, files::Disposition::OpenExisting);
        // Changes only the child's copy of the variable; the parent keeps its own user. It must
        // precede DB_InhaberJetzt, because the note has to carry this name.
        core::glUsr = "Kollege";
        core::DB_InhaberSchreiben(plan + ".owner~", core::DB_InhaberJetzt());
        (void)!::write(bereit[1], "1", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(bereit[1]);
    char c = 0;
    // The parent has closed its write end, so if the child dies early read returns 0 and the test
    // fails here instead of hanging.
    ASSERT_EQ(::read(bereit[0], &c, 1), 1);
    ::close(bereit[0]);
    core::DB_Inhaber notiz;
    // Computer and time differ from run to run, so the expected message takes them from the note
    // itself.
    ASSERT_TRUE(core::DB_InhaberLesen(plan + ".owner~", notiz));
    // A different project is the current one, which lets the check at the end show that the
    // refusal did not reset it.
    core::AktProjekt = prj("Bau2");
    const std::string text = "Das Projekt \"Alpha\" kann nicht gelöscht werden: Es ist auf einem anderen Arbeitsplatz "
                             "geöffnet, von Kollege auf dem Rechner " + notiz.rechner + " seit " + notiz.seit +
                             " (Datei Alpha.PSG).\r\nEs wurde nichts gelöscht.";
    ui.select(frm.Lst, 0);
    // Only an OK is scripted, no Yes or No: the refusal is expected in place of the usual
    // question.
    ui.answerMsgBox(forms::vbOK, text);
    ui.click(frm.Cmd(project::SGPrjVWFrm::Loeschen));
    ::kill(kollege, SIGKILL);
    ::waitpid(kollege, nullptr, 0);
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().text, text);
    EXPECT_EQ(ui.messageBoxes().back().caption, "Projektverwaltung");
    // SetUp made both projects from the same template, so Bau2, which is not touched here, gives
    // the number of files Alpha must still have.
    EXPECT_EQ(project::PrjDateienVorhanden(prj("Alpha")).size(), project::PrjDateienVorhanden(prj("Bau2")).size());
    EXPECT_TRUE(fs::exists(prj("Alpha.sgdocs")));
    EXPECT_EQ(core::AktProjekt, prj("Bau2"));
    EXPECT_TRUE(frm.isLoaded());
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Alpha", "Bau2"}));
}

// A project whose document an editor of another process has open is
// neither renamed nor deleted, nor replaced by a restore: the message names
// who has it open. Once that editor has left it, the project goes.
TEST_F(PrjVWTest, AProjectWithADocumentOpenInAnEditorKeepsItsNameAndItsFiles)
{
    const std::string doc = prj("Alpha.sgdocs") + "/Briefe/Brief.ZTD";
    fs::create_directories(fs::path(doc).parent_path());
    schreiben(doc, "gesichert");
    fs::create_directories(dir / "Ablage");
    const std::string archiv = (dir / "Ablage" / "Alpha.PSGPRJ").string();
    project::YQZipCls zip;
    ASSERT_TRUE(zip.CustraPrjSichernNach(prj("Alpha"), archiv));
    // The document now differs from the copy in the archive, so a restore that went through in
    // spite of the open editor would bring back "gesichert" and be noticed.
    schreiben(doc, "im Editor gespeichert");
    documents::test::OtherEditor other(doc, "Polier Maier");
    // The refusals below mean something only if the other editor really holds the document.
    ASSERT_TRUE(other.took());

    ui.select(frm.Lst, 0);  // Alpha
    // Refused before a new name is asked for, or the deletion.
    ui.answerMsgBox(forms::vbOK, "von Polier Maier auf dem Rechner");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Umbenennen));
    EXPECT_NE(ui.messageBoxes().back().text.find("das Projekt \"Alpha\" kann nicht umbenannt werden."),
              std::string::npos);
    ui.answerMsgBox(forms::vbOK, "das Projekt \"Alpha\" kann nicht gelöscht werden.");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Loeschen));
    ui.answerMsgBox(forms::vbOK, "das Projekt \"Alpha\" kann nicht überschrieben werden.");
    // Called directly, not through the window. The archive is named Alpha, so it would replace the
    // project whose document is open.
    EXPECT_FALSE(zip.CustraPrjEinlesenVon(archiv));
    EXPECT_EQ(lesen(doc), "im Editor gespeichert");
    EXPECT_TRUE(fs::exists(prj("Alpha.PSG")));
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Alpha", "Bau2"}));

    // From here the same click that was refused leads to the normal question and deletes the
    // project with its document.
    other.leave();
    ui.answerMsgBox(forms::vbYes, "Alpha");
    ui.click(frm.Cmd(project::SGPrjVWFrm::Loeschen));
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(frm.Projekte(), (std::vector<std::string>{"Bau2"}));
}

} // namespace
