// The control-file editor: opening, the exports read by python3-xlrd and as
// tab-separated text, deleting into the trash, a damaged file, row copy and
// paste, and the save question on closing.
#include "AdressTestSupport.h"
#include "FremderSchreiber.h"

#include "address/ADRAuswahl.h"
#include "address/ADRSBSteuBearbFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "address/Fenster_p.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"

using adrtest::AdressTest;

namespace {

// Drives the control-file editor against a real control file with two letters, ALPHA and BETA,
// which SetUp builds through the selection and control-file functions. The tests call the form's
// menus and methods and then look at its grid, its change flag and the files on disk. Answers to
// dialogs and message boxes are queued before the call that shows them. An editor with changes
// asks on Unload whether to save, so such a test queues that answer first. The export folder and
// XDG_DATA_HOME point below the test's folder, which keeps exports and trash there.
class EditorTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // An unset variable is kept as an empty string, which TearDown turns back into an unset
        // one.
        oldXdg = old ? old : "";
        ::setenv("XDG_DATA_HOME", (dir + "xdg").c_str(), 1);
        // The trailing slash is needed, as file names are appended directly.
        core::glExpPf = dir + "export/";
        std::filesystem::create_directories(core::glExpPf);
        open();
        add("ALPHA", "Alpha Bau");
        add("BETA", "Beta Installationen");
        forms::Form h{"ADRDruckenFrm"};
        grid::Spread SS{&h, "SS", {}}, SB{&h, "SB", {}};
        address::AuswahlGridEinrichten(SS);
        address::SteuerGridEinrichten(SB);
        address::AuswahlFuellen(*adr, {}, address::AktionSteuerdatei, SS);
        // The second dot matters to the export test: Kunden.2005.SBSt is exported as Kunden.XLS
        // and Kunden.TXT, so the name is cut at its first dot.
        datei = dir + "Kunden.2005.SBSt";
        std::string fehler;
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // control file.
        ASSERT_TRUE(address::SteuerdateiErstellen(*adr, SS, SB, datei, fehler)) << fehler;
        adr.reset();
    }
    void TearDown() override
    {
        if (oldXdg.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        AdressTest::TearDown();
    }
    std::unique_ptr<address::ADRSBSteuBearbFrm> editor(const std::string& pfad)
    {
        auto f = std::make_unique<address::ADRSBSteuBearbFrm>();
        // Set before Load so that the form knows its file while loading; an empty path gives an
        // editor without a file.
        f->setP_SteuerDatName(pfad);
        forms::Load(*f);
        return f;
    }
    std::string datei, oldXdg;
};

TEST_F(EditorTest, WithoutAFileOnlyOpenAndPrintWorkUntilAFileIsOpened)
{
    auto f = editor("");
    EXPECT_FALSE(f->SS.Visible());
    for (std::int16_t i : {2, 3, 5, 6, 8}) EXPECT_FALSE(f->menDatei(i).Enabled()) << i;
    EXPECT_FALSE(f->menBearb.Enabled());
    EXPECT_TRUE(f->menDatei(0).Enabled());
    // Queued before the click, because the open dialog runs inside it.
    ui.answerFile(forms::DialogKind::Open, datei);
    ui.click(f->menDatei(0));
    EXPECT_TRUE(f->SS.Visible());
    EXPECT_EQ(f->SS.MaxRows(), 2);
    EXPECT_EQ(f->L.Caption(), datei);
    for (std::int16_t i : {2, 3, 5, 6, 8}) EXPECT_TRUE(f->menDatei(i).Enabled()) << i;
    EXPECT_TRUE(f->menBearb.Enabled());
    forms::Unload(*f);
}

TEST_F(EditorTest, ExportsGoToTheExportFolderWithUpperCasedCaptionsFirst)
{
    auto f = editor(datei);
    ui.answerMsgBox(forms::vbOK, "Kunden.XLS exportiert!");
    f->ExcelExport();
    ui.answerMsgBox(forms::vbOK, "Kunden.TXT exportiert!");
    f->CsvExport();
    // The grid starts with the first letter row again.
    EXPECT_EQ(f->SS.MaxRows(), 2);
    EXPECT_EQ(f->SS.cellText(1, 1), "ALPHA");
    const std::string py = dir + "xl.py";
    adrtest::writeFile(py, "import sys, xlrd\n"
                           "b = xlrd.open_workbook(sys.argv[1])\n"
                           "s = b.sheet_by_index(0)\n"
                           "print(b.sheet_names()[0], s.nrows, s.cell_value(0, 0), s.cell_value(0, 9), s.cell_value(1, 0),"
                           " s.cell_value(2, 4))\n");
    int status = 0;
    // Error output is merged in, so that a Python traceback appears in the failure text.
    const std::string aus =
        adrtest::run("/usr/bin/python3 '" + py + "' '" + core::glExpPf + "Kunden.XLS' 2>&1", &status);
    EXPECT_EQ(status, 0) << aus;
    // Three rows are the captions plus two letters. xlrd counts from 0, so cell (2, 4) is the name
    // in grid column 5 of the second letter. Upper-casing leaves the ß of the street caption as it
    // is.
    EXPECT_EQ(aus, "Adressen 3 MATCHCODE STRAßE ALPHA Beta Installationen\n");
    const std::string txt = adrtest::readFile(core::glExpPf + "Kunden.TXT");
    // The first three captions with their tabs make 10 + 7 + 7 = 24 bytes.
    EXPECT_EQ(txt.substr(0, 24), "MATCHCODE\tKU.NR.\tUID-NR\t");
    EXPECT_NE(txt.find("\r\nALPHA\t"), std::string::npos);
    EXPECT_NE(txt.find("\r\nBETA\t"), std::string::npos);
    forms::Unload(*f);
}

TEST_F(EditorTest, DeletingMovesAnotherControlFileIntoTheTrashOnly)
{
    auto f = editor(datei);
    const std::string andere = dir + "Alt.SBSt", leer = dir + "Leer.SBSt";
    adrtest::writeFile(andere, "x");
    adrtest::writeFile(leer, "");
    ui.answerFile(forms::DialogKind::Open, andere);
    f->Loeschen();
    EXPECT_FALSE(std::filesystem::exists(andere));
    EXPECT_TRUE(std::filesystem::exists(dir + "xdg/Trash/files/Alt.SBSt"));
    ui.answerFile(forms::DialogKind::Open, leer);
    // An empty file stays where it is, and no message is expected for it.
    f->Loeschen();
    EXPECT_TRUE(std::filesystem::exists(leer));
    // The file open in the editor is refused with a message, and both the file and the editor's
    // path stay.
    ui.answerFile(forms::DialogKind::Open, datei);
    ui.answerMsgBox(forms::vbOK, "Die aktuelle Steuerdatei kann nicht gelöscht werden!");
    f->Loeschen();
    EXPECT_TRUE(std::filesystem::exists(datei));
    EXPECT_EQ(f->Pfad(), datei);
    forms::Unload(*f);
}

TEST_F(EditorTest, ADamagedFileIsReportedAndLeavesNoStaleRows)
{
    auto f = editor(datei);
    ASSERT_EQ(f->SS.MaxRows(), 2);
    const std::string kaputt = dir + "kaputt.SBSt";
    // The length 16 is given because the data holds zero bytes; without it the string would end
    // after the seventh.
    adrtest::writeFile(kaputt, std::string("CSGRID\x1A\x00\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 16));
    ui.answerFile(forms::DialogKind::Open, kaputt);
    ui.answerMsgBox(forms::vbOK, "keine gültige Rasterdatei");
    ui.click(f->menDatei(0));
    // The two rows of the file shown before must be gone, or they would stand under the name of
    // the damaged one.
    EXPECT_EQ(f->SS.MaxRows(), 0);
    EXPECT_EQ(f->L.Caption(), kaputt);
    forms::Unload(*f);
}

TEST_F(EditorTest, ACopiedRowPastesWithItsMatchCodeAndTheSaveQuestionSavesIt)
{
    auto f = editor(datei);
    f->SS.setCol(3), f->SS.setRow(1);
    // setCol and setRow only address a cell; this action makes it the active one, whose row is
    // then copied or pasted over.
    f->SS.setAction(grid::ActionActiveCell);
    f->ZeileKopieren();
    EXPECT_FALSE(f->Geaendert());
    f->SS.setCol(3), f->SS.setRow(2);
    f->SS.setAction(grid::ActionActiveCell);
    f->ZeileEinfuegen();
    EXPECT_TRUE(f->Geaendert());
    EXPECT_EQ(f->SS.cellText(1, 2), "ALPHA");
    EXPECT_EQ(f->SS.cellText(5, 2), "Alpha Bau");
    // Addresses the pasted match code cell, since Lock is read for the cell at Col and Row.
    f->SS.setCol(1), f->SS.setRow(2);
    EXPECT_TRUE(f->SS.Lock());
    ui.answerMsgBox(forms::vbYes, "Wollen Sie die Änderungen in der Steuerdatei speichern?");
    forms::Unload(*f);
    // Reads the file into a fresh grid, so the check sees what was saved and not what the editor
    // still held.
    forms::Form h{"H"};
    grid::Spread g{&h, "G", {}};
    ASSERT_TRUE(g.LoadFromFile(datei));
    EXPECT_EQ(g.cellText(1, 2), "ALPHA");
}

// Another workstation adds addresses in front while the address search of
// the editor shows: the row takes the address picked, not the one that now
// stands at its record number.
TEST_F(EditorTest, TheSearchFillsTheRowWithThePickedAddressWhileAnotherWorkstationAddsInFront)
{
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    // Nothing resets the address store between rounds, so the added addresses pile up in front of
    // BETA.
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        auto f = editor(datei);
        f->SS.setCol(1), f->SS.setRow(1);
        f->SS.setAction(grid::ActionActiveCell);
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
            grid::Spread& ss = *s.SS[0];
            for (std::int32_t r = 1; r <= ss.MaxRows(); ++r)
                if (base::RTrim(address::ZellText(ss, 1, r)) == "BETA") {
                    // BETA is looked up by its text, not by a fixed row, because earlier rounds
                    // have put addresses in front of it.
                    ss.setCol(1);
                    ss.setRow(r);
                    ss.setAction(grid::ActionActiveCell);
                }
            // The order is the point of the test: the row is picked first, then the other process
            // adds, and only then is the choice taken over.
            EXPECT_TRUE(schreiber.einfügen("A", anzahl));
            s.Auswählen();
        });
        f->AdresseSuchen(forms::vbKeyF2);
        EXPECT_EQ(f->SS.cellText(1, 1), "BETA");
        EXPECT_EQ(f->SS.cellText(5, 1), "Beta Installationen");
        // Answering no leaves the control file as it was, so the next round again starts with
        // ALPHA in row 1.
        ui.answerMsgBox(forms::vbNo, "Wollen Sie die Änderungen in der Steuerdatei speichern?");
        forms::Unload(*f);
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(EditorTest, DeletingTheOnlyRowDeletesNothingButCountsAsAChange)
{
    auto f = editor(datei);
    // The first call takes the grid from 2 rows to 1; the second finds only one row and leaves it.
    f->ZeileLoeschen();
    EXPECT_EQ(f->SS.MaxRows(), 1);
    f->ZeileLoeschen();
    EXPECT_EQ(f->SS.MaxRows(), 1);
    EXPECT_TRUE(f->Geaendert());
    // Set before the insertion, because the new row takes the user into column 26. It goes in at
    // row 1, whose match code is then empty.
    core::glUsr = "KOORD";
    f->LeerzeileEinfuegen();
    EXPECT_EQ(f->SS.MaxRows(), 2);
    EXPECT_EQ(f->SS.cellText(26, 1), "KOORD");
    EXPECT_EQ(f->SS.cellText(1, 1), "");
    ui.answerMsgBox(forms::vbNo, "Wollen Sie die Änderungen");
    forms::Unload(*f);
}

} // namespace
