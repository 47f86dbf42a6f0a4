// The options dialog on the test backend: what OK, Cancel, Escape and the
// close box store, the page keys through the tab strip, the folder rows
// that may not change, the colour and picture choices, the country-code
// search, the field navigation, the path-profile buttons and the column
// widths kept between two dialogs.
#include "app/OptionenFrm.h"

#include "OptionenTestSupport.h"
#include "app/PfadProfil.h"
#include "core/RegAccess.h"
#include "platform/base/Error.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"
#include "ui/FormLayout.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>

using namespace app;
using registry::Hive;

namespace {

// Drives the options dialog through the scripted backend ui and checks what reaches the registry,
// the core globals and the main-window hooks. SetUp fixes globals, language files and hooks and
// saves once, so each test starts from a fully stored state. A test then creates an OptionenFrm
// over u, loads or shows it, operates its controls and leaves mostly through cmdBeenden, where 1
// is OK and 0 is Cancel. Answers to message boxes and file or colour dialogs must be queued before
// the action that opens them. The forms are local to the tests and so are destroyed before ui.
class OptionenFrmTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        // Turns whatever the backend reports as a failure into a failure of the running test, so
        // it has to be installed before the first form is created.
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
        core::glUsrHom = dir() + "/home/";
        core::glPrjPf = dir() + "/prj/";
        core::glStmPf = dir() + "/stamm/";
        core::glInsert = false;
        core::glAnpassen = 0;
        core::glScreenFont = "MS Sans Serif";
        core::glPPFont = "Arial";
        core::glPPLTxtFont = "Arial";
        core::Länderkennung = "AT";
        core::glUsr.clear();
        // The constants do not fit a positive signed 32-bit number. The cast stores them as
        // negative values, and the registry later holds them in that form.
        core::glHfE = core::glHfgE = core::glHfK = static_cast<std::int32_t>(0x80000005u);
        core::glVfE = core::glVfgE = core::glVfK = static_cast<std::int32_t>(0x80000008u);
        writeFile(programm() + "Korvane_Austria.RED", "x");
        writeFile(programm() + "Korvane_Austria.REP", "x");
        u.BildschirmSchriften = [] { return std::vector<std::string>{"Arial", "MS Sans Serif", "Tahoma"}; };
        u.DruckerSchriften = [] { return std::vector<std::string>{"Arial", "Times New Roman"}; };
        u.SchriftAnnehmbar = [](const std::string&) { return true; };
        u.LänderName = [](const std::string& c) { return c == "AT" ? std::string("Österreich") : std::string(); };
        u.TextBreite = [](const std::string&, bool) { return 100.0; };
        u.QMSchriftgröße = [] { return 8.25f; };
        u.Schreiben = EinstellungSchreiben;
        // Both quick-menu hooks write into one list, so a test can check that hiding and restoring
        // come in pairs and in the right order.
        u.QMggfWeg = [this] { hauptfenster.push_back("weg"); };
        u.QMggfHer = [this](bool formsCheck) { hauptfenster.push_back(formsCheck ? "her(true)" : "her(false)"); };
        u.Hilfe = [this](forms::Form& f) { hilfe.push_back(f.HelpContextID()); };
        // A first save stores every setting, so that later saves change
        // only what the user changed.
        OptionenDaten d(u);
        d.LoadDaten();
        ASSERT_TRUE(d.SaveDaten().empty());
    }
    // Returns the values of both hives and both keys as pairs of full path and text. The list is
    // sorted so that two snapshots can be compared as a whole with ==.
    std::vector<std::pair<std::string, std::string>> allValues() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto hive : {Hive::CurrentUser, Hive::LocalMachine})
            for (const auto& key : {core::Common, core::Programmschlüssel})
                for (const auto& [n, v] : registry::values(hive, key))
                    out.emplace_back(registry::hiveName(hive) + "\\" + key + "\\" + n, v.text());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Selects folder row k (0-based) with the keyboard, as the user does.
    void zeileWählen(OptionenFrm& f, int k)
    {
        // Home gives a fixed starting point whatever row was selected before. The k steps down
        // then reach the row whose one-based Index is k + 1. The helper returns void because the
        // ASSERT macros require it.
        ui.press(f.ListView1, forms::vbKeyHome);
        for (int i = 0; i < k; ++i)
            ui.press(f.ListView1, forms::vbKeyDown);
        ASSERT_NE(f.ListView1.SelectedItem(), nullptr);
        ASSERT_EQ(f.ListView1.SelectedItem()->Index(), k + 1);
    }
    // Writes the folder straight into the second column, without the folder dialog. It therefore
    // also reaches the grey rows, which the user cannot change. Sub-item 1 is the second column,
    // and the list counts its rows from 1.
    void setOrdner(OptionenFrm& f, int k, const std::string& ordner)
    {
        f.ListView1.ListItems().Item(k + 1).setSubItems(1, ordner);
    }

    forms::TestBackend ui;
    OptionenUmgebung u;
    std::vector<std::string> hauptfenster;  // calls of the quick-menu hooks
    std::vector<std::int32_t> hilfe;        // help context of each F1
};

// Runs the same two edits, a text and a check box, through all four ways out. Only OK may change
// the registry; after the other three the complete snapshot must equal the one taken before.
TEST_F(OptionenFrmTest, OkStoresTheChangedFieldsAndEveryOtherExitStoresNothing)
{
    enum class Weg { Ok, Abbrechen, Escape, Schließfeld };
    const struct {
        Weg weg;
        bool gespeichert;
    } fälle[] = {{Weg::Ok, true}, {Weg::Abbrechen, false}, {Weg::Escape, false}, {Weg::Schließfeld, false}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(static_cast<int>(c.weg));
        // The OK case leaves glInsert true. Without the reset, the click on the check box in the
        // next case would switch it off instead of on.
        core::glInsert = false;
        hauptfenster.clear();
        // Saves once more after the resets, so that vorher matches the current globals and the
        // comparison shows nothing but the edits made in the dialog.
        OptionenDaten ausgangsDaten(u);
        ausgangsDaten.LoadDaten();
        ASSERT_TRUE(ausgangsDaten.SaveDaten().empty());
        const auto vorher = allValues();
        {
            OptionenFrm f(u);
            forms::Load(f);
            ASSERT_TRUE(f.isLoaded());
            // The quick menu is already hidden while the form loads, before any input.
            EXPECT_EQ(hauptfenster, std::vector<std::string>{"weg"});
            f.E1(0).setText("Maria Muster");
            ui.click(f.Check1(1));
            ASSERT_EQ(f.Check1(1).Value(), 1);
            switch (c.weg) {
            case Weg::Ok: ui.click(f.cmdBeenden(1)); break;
            case Weg::Abbrechen: ui.click(f.cmdBeenden(0)); break;
            case Weg::Escape: ui.press(f, forms::vbKeyEscape); break;
            case Weg::Schließfeld: ui.closeBox(f); break;
            }
            EXPECT_FALSE(f.isLoaded());
        }
        // The quick menu comes back after every way out.
        EXPECT_EQ(hauptfenster, (std::vector<std::string>{"weg", "her(false)"}));
        const auto nachher = allValues();
        if (!c.gespeichert) {
            EXPECT_EQ(nachher, vorher);
            EXPECT_FALSE(core::glInsert);
            continue;
        }
        // Collects the entries that are new or have a different text. The expected list holds
        // exactly two, so a setting written without having been edited fails the test.
        std::vector<std::string> geändert;
        for (const auto& eintrag : nachher) {
            const auto& [n, v] = eintrag;
            auto it = std::find_if(vorher.begin(), vorher.end(),
                                   [&](const auto& p) { return p.first == eintrag.first; });
            if (it == vorher.end() || it->second != v)
                geändert.push_back(n);
        }
        const std::string cu = "HKEY_CURRENT_USER\\";
        std::vector<std::string> erwartet{cu + core::Common + "\\UsrName", cu + core::Common + "\\glInsert"};
        std::sort(erwartet.begin(), erwartet.end());
        std::sort(geändert.begin(), geändert.end());
        EXPECT_EQ(geändert, erwartet);
        EXPECT_TRUE(core::glInsert);
        EXPECT_TRUE(ui.messageBoxes().empty());
        // Reset for the next case.
        registry::deleteValue(Hive::CurrentUser, core::Common, "UsrName");
    }
}

// The rows build on each other: Alt+2 and Alt+3 move on, and Alt+1 returns to the first page. The
// keys that must do nothing follow from there, so an unwanted change of page shows as a tab other
// than 1.
TEST_F(OptionenFrmTest, OpensOnTheFoldersPageAndAltOneToThreeSelectTabsOfTheStrip)
{
    OptionenFrm f(u);
    f.Show();
    ASSERT_EQ(f.TabStrip1.Tabs().Count(), 5);
    EXPECT_EQ(f.TabStrip1.Tabs().Item(2).Caption().substr(0, 5), "&2 - ");
    EXPECT_EQ(f.TabStrip1.selectedIndex(), 1);
    EXPECT_EQ(f.Tab(), 1);
    EXPECT_EQ(f.ActiveControl(), &f.ListView1);
    EXPECT_TRUE(f.SSPanTab(0).Enabled());
    // Only the panel of the page shown is enabled. The loop starts at 1 because panel indexes
    // count from 0 while the tabs count from 1.
    for (std::int16_t k = 1; k < 5; ++k)
        EXPECT_FALSE(f.SSPanTab(k).Enabled()) << k;
    // The panels lie over the strip's client area.
    EXPECT_DOUBLE_EQ(f.SSPanTab(2).Top(), f.TabStrip1.ClientTop());
    EXPECT_DOUBLE_EQ(f.SSPanTab(2).Height(), f.TabStrip1.ClientHeight());
    const struct {
        std::int16_t key, shift, tab;
        forms::Control* fokus;
    } fälle[] = {{'2', forms::vbAltMask, 2, &f.E1(0)},
                 {'3', forms::vbAltMask, 3, &f.cmdHinterGr(0)},
                 {'1', forms::vbAltMask, 1, &f.ListView1},
                 {'4', forms::vbAltMask, 1, &f.ListView1},
                 {'5', forms::vbAltMask, 1, &f.ListView1},
                 {'2', 0, 1, &f.ListView1},
                 {'3', forms::vbCtrlMask, 1, &f.ListView1}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.key)) + " shift " + std::to_string(c.shift));
        // The key goes to the form and not to a particular control, so the result does not depend
        // on where the focus was left by the previous row.
        ui.press(f, c.key, c.shift);
        EXPECT_EQ(f.TabStrip1.selectedIndex(), c.tab);
        EXPECT_EQ(f.Tab(), c.tab);
        for (std::int16_t k = 0; k < 5; ++k)
            EXPECT_EQ(f.SSPanTab(k).Enabled(), k == c.tab - 1) << k;
        // The help context follows the page: tab 2 gives 1003002.
        EXPECT_EQ(f.HelpContextID(), 1003000 + c.tab);
        EXPECT_EQ(f.ActiveControl(), c.fokus);
    }
    // The print and input pages through the strip itself; the input page
    // leaves the focus where it was.
    f.TabStrip1.Tabs().Item(4).setSelected(true);
    // Choosing page 4 moves the focus to its first font box. Page 5 sets no focus, so the same box
    // is still the active control afterwards, although its panel is disabled.
    EXPECT_EQ(f.ActiveControl(), &f.cmbDruckFont(0));
    f.TabStrip1.Tabs().Item(5).setSelected(true);
    EXPECT_EQ(f.ActiveControl(), &f.cmbDruckFont(0));
    EXPECT_TRUE(f.SSPanTab(4).Enabled());
    EXPECT_FALSE(f.SSPanTab(3).Enabled());
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, FolderListIsAReportWithFullRowSelectionAndGreyRows)
{
    OptionenFrm f(u);
    f.Show();
    EXPECT_EQ(f.ListView1.View(), comctl::lvwReport);
    // The style is masked before the comparison, so other extended styles that may be set on the
    // list do not matter.
    EXPECT_EQ(forms::SendMessage(f.ListView1.hWnd(), comctl::LVM_GETEXTENDEDLISTVIEWSTYLE) &
                  static_cast<forms::LRESULT>(comctl::LVS_EX_FULLROWSELECT),
              static_cast<forms::LRESULT>(comctl::LVS_EX_FULLROWSELECT));
    ASSERT_EQ(f.ListView1.ColumnHeaders().Count(), 2);
    // The columns take four and five tenths of the list's width, which leaves one tenth free.
    EXPECT_DOUBLE_EQ(f.ListView1.ColumnHeaders().Item(1).Width(), f.ListView1.Width() / 10 * 4);
    EXPECT_DOUBLE_EQ(f.ListView1.ColumnHeaders().Item(2).Width(), f.ListView1.Width() / 10 * 5);
    ASSERT_EQ(f.ListView1.ListItems().Count(), 13);
    EXPECT_EQ(f.Ordner(2), dir() + "/prj/");
    for (int row = 0; row < 13; ++row) {
        SCOPED_TRACE(row);
        zeileWählen(f, row);
        // Counted from 0, rows 1, 9, 11 and 12 are fixed. The change button follows the selected
        // row, so each row has to be selected before the button's state is checked.
        const bool grau = row == 1 || row == 9 || row == 11 || row == 12;
        EXPECT_EQ(f.ListView1.ListItems().Item(row + 1).ForeColor(), grau ? 0x80000011u : forms::vbWindowText);
        EXPECT_EQ(f.cmdChange.Enabled(), !grau);
    }
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, AFailingLoadStepIsReportedOnceAndTheDialogStillOpens)
{
    // Replaces the hook by one that throws while the form loads, as a failing load step would.
    u.QMggfWeg = [] { throw base::RuntimeError(5, "Ungültiger Prozeduraufruf", "QMggfWeg"); };
    // Queued before Show, because the box appears while the dialog is still loading.
    ui.answerMsgBox(1, "5");
    OptionenFrm f(u);
    f.Show();
    const auto boxes = ui.messageBoxes();
    // Exactly one box: the error is caught at its step and is not reported a second time further
    // out. The box names both the message and the source given to the exception.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Ungültiger Prozeduraufruf"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("QMggfWeg"), std::string::npos);
    EXPECT_EQ(boxes[0].style, 16);
    // The later steps ran: captions, settings and the folder list are there.
    EXPECT_EQ(f.TabStrip1.Tabs().Count(), 5);
    EXPECT_EQ(f.ListView1.ListItems().Count(), 13);
    EXPECT_EQ(f.E1(8).Text(), "AT");
    ui.click(f.cmdBeenden(0));
}

// A user who may not change the installation's settings changes the user
// home folder (the installation's, for every user) and the project folder
// (kept in his own settings): the box says by the fields' captions that
// the one is the administrator's to change and stays, the other applies to
// him alone. No value name reaches the box.
TEST_F(OptionenFrmTest, ChangesForTheUserAloneAndForTheAdministratorAreToldByCaption)
{
    // The administrator's project folder differs from the user's, so a change to it holds for this
    // user alone and has to be reported as such.
    registry::setValue(Hive::LocalMachine, core::Programmschlüssel, "glPrjPf",
                       registry::Value::string(dir() + "/buero/Projekte/"));
    // Writes to the machine hive fail and the others go through. The home folder is therefore
    // refused, while the project folder lands in the user's hive.
    u.Schreiben = [](std::uint32_t hive, const std::string& k, const std::string& n, const base::Variant& v) {
        return hive != core::HKEY_LOCAL_MACHINE && EinstellungSchreiben(hive, k, n, v);
    };
    const std::string nurFürSie = "Folgende Änderungen gelten nur für Sie; die anderen Benutzer dieser Installation "
                                  "arbeiten weiter mit den Ordnern des Administrators:\r\nProjektverzeichnis";
    const std::string nurAdministrator = "Folgende Einstellungen gelten für alle Benutzer dieser Installation; nur der "
                                         "Administrator kann sie ändern. Sie bleiben, wie sie waren:\r\n"
                                         "Benutzerverzeichnis";
    // With both kinds of change the two paragraphs share one box, separated by an empty line. The
    // style is 48 as soon as a refused setting is named, and 64 if there are only changes for the
    // user.
    const struct Fall {
        const char* name;
        std::vector<int> zeilen;  // the folder rows changed
        std::string text;         // the box, "" none
        int stil;
    } fälle[] = {
        {"nothing changed", {}, "", 0},
        {"both", {0, 2}, nurFürSie + "\r\n\r\n" + nurAdministrator, 48},
        {"project folder", {2}, nurFürSie, 64},
        {"user home folder", {0}, nurAdministrator, 48},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        const std::string usrHom = core::glUsrHom;
        OptionenFrm f(u);
        forms::Load(f);
        f.E1(7).setText("maria@example.at");
        // The case name and the row number are part of the folder, for example /both2/ and
        // /project folder2/. Each case thus brings a value that is not yet stored; a repeated one
        // would be no change and would bring no box.
        for (int z : c.zeilen)
            setOrdner(f, z, dir() + "/" + c.name + std::to_string(z) + "/");
        // The backend keeps the boxes of the earlier cases too, so only the increase counts.
        const auto vorher = ui.messageBoxes().size();
        if (!c.text.empty())
            ui.answerMsgBox(1, c.text);
        ui.click(f.cmdBeenden(1));
        EXPECT_FALSE(f.isLoaded());
        const auto boxes = ui.messageBoxes();
        if (c.text.empty()) {
            EXPECT_EQ(boxes.size(), vorher);
        } else {
            ASSERT_EQ(boxes.size(), vorher + 1);
            EXPECT_EQ(boxes.back().text, c.text);
            EXPECT_EQ(boxes.back().style, c.stil);
            // The value names of both folders begin with gl, so finding these letters would mean
            // that an internal name had reached the user.
            EXPECT_EQ(boxes.back().text.find("gl"), std::string::npos);
        }
        // The refused value stays as it was, in the program too.
        EXPECT_EQ(core::glUsrHom, usrHom);
        // The e-mail address is stored in each case, which shows that a refused setting does not
        // stop the others from being saved.
        EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "UserEmail"), "maria@example.at");
        if (std::find(c.zeilen.begin(), c.zeilen.end(), 2) != c.zeilen.end())
            EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "glPrjPf"), dir() + "/" + c.name + "2/");
    }
}

TEST_F(OptionenFrmTest, FolderChoiceChangesTheRowAndOkStoresIt)
{
    OptionenFrm f(u);
    f.Show();
    // A grey row: neither the button nor Enter asks.
    zeileWählen(f, 1);
    // Remembered before the attempts, because the button and Enter must both leave a fixed row as
    // it is.
    const std::string programmOrdner = f.Ordner(1);
    ui.click(f.cmdChange);
    ui.press(f.ListView1, forms::vbKeyReturn);
    EXPECT_EQ(f.Ordner(1), programmOrdner);
    // A double click chooses for the row under the pointer.
    comctl::ListItem* mitte = f.ListView1.HitTest(f.ListView1.Width() / 2, f.ListView1.Height() / 2);
    // The double click acts on the row in the middle of the list, whichever that is. The two
    // assertions make sure there is one and that it may be changed; a grey row would leave the
    // queued folder unused.
    ASSERT_NE(mitte, nullptr);
    ASSERT_NE(mitte->ForeColor(), 0x80000011u);
    ui.answerFile(forms::DialogKind::Folder, dir() + "/doppelt");
    ui.dblClick(f.ListView1);
    // The dialog returns the folder without a final slash, and the row gets one added.
    EXPECT_EQ(mitte->SubItems(1), dir() + "/doppelt/");
    // A cancelled choice leaves the row, a chosen folder replaces it.
    zeileWählen(f, 2);
    const std::string projektOrdner = f.Ordner(2);
    // The cancelled choice comes first and the accepted one second, so the old folder can be
    // compared before it is replaced.
    ui.cancelDialog(forms::DialogKind::Folder);
    ui.click(f.cmdChange);
    EXPECT_EQ(f.Ordner(2), projektOrdner);
    ui.answerFile(forms::DialogKind::Folder, dir() + "/neu");
    ui.press(f.ListView1, forms::vbKeyReturn);
    EXPECT_EQ(f.Ordner(2), dir() + "/neu/");
    EXPECT_EQ(f.ActiveControl(), &f.ListView1);
    ui.click(f.cmdBeenden(1));
    EXPECT_EQ(core::glPrjPf, dir() + "/neu/");
    EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "glPrjPf"), dir() + "/neu/");
}

TEST_F(OptionenFrmTest, MasterFolderChangedOtherThanByCaseOrBlanksIsReportedOnce)
{
    // The first path differs from the current one only by capitals and by blanks at either end and
    // brings no message. The second is a different folder and brings one.
    const struct {
        std::string neu;
        bool meldung;
    } fälle[] = {{"  " + dir() + "/STAMM/ ", false}, {dir() + "/anders/", true}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.neu);
        // OK in the previous case may have changed the global, and the comparison needs the
        // original folder to start from.
        core::glStmPf = dir() + "/stamm/";
        const auto vorher = ui.messageBoxes().size();
        OptionenFrm f(u);
        forms::Load(f);
        setOrdner(f, 3, c.neu);
        if (c.meldung)
            ui.answerMsgBox(1, "Stammverzeichnis");
        ui.click(f.cmdBeenden(1));
        const auto boxes = ui.messageBoxes();
        ASSERT_EQ(boxes.size() - vorher, c.meldung ? 1u : 0u);
        if (c.meldung) {
            EXPECT_NE(boxes.back().text.find("Stammverzeichnis"), std::string::npos);
        }
    }
}

TEST_F(OptionenFrmTest, ColourButtonsChangeTheirGlobalAndSampleAtOnce)
{
    // Buttons 0 to 2 set foreground colours and 10 to 12 background colours. Both groups share the
    // samples 0 to 2, so muster is the button's last digit, and hintergrund tells which colour of
    // the sample to read.
    const struct {
        std::int16_t knopf;
        std::int32_t* global;
        const char* name;
        std::int16_t muster;
        bool hintergrund;
    } fälle[] = {{0, &core::glVfE, "glVfE", 0, false},   {1, &core::glVfgE, "glVfgE", 1, false},
                 {2, &core::glVfK, "glVfK", 2, false},   {10, &core::glHfE, "glHfE", 0, true},
                 {11, &core::glHfgE, "glHfgE", 1, true}, {12, &core::glHfK, "glHfK", 2, true}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.knopf);
        // Kept for the registry check below and for restoring the global, since the colour changes
        // as soon as the dialog is confirmed.
        const std::int32_t alt = *c.global;
        OptionenFrm f(u);
        forms::Load(f);
        // The dialog opens with the current colour; a cancel answers it.
        ui.answerDialog(forms::DialogKind::Color, [&](forms::DialogRequest& r) {
            EXPECT_EQ(r.color, static_cast<forms::OLE_COLOR>(alt));
            EXPECT_EQ(r.flags, 1);
            // Returning false cancels the colour dialog, so the global must still hold alt after
            // the first click.
            return false;
        });
        // The third row is hidden in this program: its buttons are driven
        // from code, the user reaches only the first two rows.
        auto klick = [&] {
            // A click can reach only a visible button. For a hidden one the handler is called
            // directly, which runs the same code without the user's path to it.
            if (f.cmdHinterGr(c.knopf).Visible())
                ui.click(f.cmdHinterGr(c.knopf));
            else
                f.cmdHinterGr_Click(c.knopf);
        };
        klick();
        EXPECT_EQ(*c.global, alt);
        ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
            r.color = 0x00336699;
            return true;
        });
        klick();
        EXPECT_EQ(*c.global, 0x00336699);
        const auto& ctrl = f.EColor(c.muster).ctrl();
        EXPECT_EQ(c.hintergrund ? ctrl.BackColor() : ctrl.ForeColor(), 0x00336699u);
        // Cancel keeps the colour for the running program but stores nothing.
        ui.click(f.cmdBeenden(0));
        EXPECT_EQ(*c.global, 0x00336699);
        // The registry still holds the number from the save in SetUp, as signed decimal text: for
        // glHfE this is -2147483643.
        EXPECT_EQ(reg(Hive::CurrentUser, core::Common, c.name), std::to_string(alt));
        // OK stores it.
        OptionenFrm g(u);
        // The second dialog starts from the global that Cancel left changed, so OK stores the new
        // colour without another choice: 0x00336699 is written as 3368601.
        forms::Load(g);
        ui.click(g.cmdBeenden(1));
        EXPECT_EQ(reg(Hive::CurrentUser, core::Common, c.name), std::to_string(0x00336699));
        *c.global = alt;
    }
    // No queued answer is left over, so both clicks did open a colour dialog for each button.
    EXPECT_TRUE(ui.pendingScript().empty());
}

TEST_F(OptionenFrmTest, LogoAndWatermarkChoiceTakeAChosenFileAndDeleteEmptiesTheField)
{
    OptionenFrm f(u);
    f.Show();
    f.TabWählen(4);
    // Both buttons follow the same rules and differ only in field and title, so one loop covers
    // them. The pointers refer to controls of f and are valid as long as the form exists.
    const struct {
        entrel::Entrel* feld;
        forms::CommandButton* knopf;
        const char* titel;
    } fälle[] = {{&f.E3(1), &f.CmdLogo, "Logo-Datei auswählen"}, {&f.E3(2), &f.CmdWZ, "Wasserzeichen auswählen"}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.titel);
        const std::string bild = programm() + "bild.bmp";
        // The callback runs when the dialog opens. It first checks what the form asked for, then
        // supplies the file name and accepts by returning true.
        ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
            EXPECT_EQ(r.title, c.titel);
            EXPECT_EQ(r.flags, 4100);
            EXPECT_EQ(r.initDir, programm());
            EXPECT_EQ(r.filterIndex, 1);
            EXPECT_EQ(r.filter, "Bitmap(*.bmp)|*.bmp|Windows Meta File(*.wmf)|*.wmf|"
                                "Windows Enhanced Meta File(*.emf)|*.emf|");
            r.fileName = bild;
            return true;
        });
        ui.click(*c.knopf);
        EXPECT_EQ(c.feld->Text(), bild);
        // The field already holds a file at this point, so a cancel that cleared it would be
        // noticed.
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(*c.knopf);
        EXPECT_EQ(c.feld->Text(), bild);  // cancelled: the file stays
        // Delete over part of the text leaves it, over the whole text empties it.
        c.feld->ctrl().setSelStart(0);
        // Three characters are only part of the path, so Delete has no effect. A file name can be
        // removed as a whole but not shortened to one that does not exist.
        c.feld->ctrl().setSelLength(3);
        ui.press(*c.feld, forms::vbKeyDelete);
        EXPECT_EQ(c.feld->Text(), bild);
        c.feld->ctrl().setSelStart(0);
        c.feld->ctrl().setSelLength(static_cast<std::int32_t>(bild.size()));
        ui.press(*c.feld, forms::vbKeyDelete);
        EXPECT_EQ(c.feld->Text(), "");
    }
    ui.click(f.cmdBeenden(1));
    // The emptied logo field leaves no value in the registry, not an empty text.
    EXPECT_EQ(reg(Hive::CurrentUser, core::Common, "glPPLogoFile"), std::nullopt);
}

TEST_F(OptionenFrmTest, CountryCodeSearchTakesTheChosenRow)
{
    u.LänderTabelle = [] {
        return std::vector<std::pair<std::string, std::string>>{
            {"AT", "Österreich"}, {"DE", "Deutschland"}, {"IT", "Italien"}};
    };
    enum class Start { Knopf, F2 };
    // The search is opened once by the button and twice by F2 in the code field. The last row
    // leaves the list with Escape, so the code and name shown before must remain.
    const struct {
        Start start;
        bool ok;
        std::string code, name;
    } fälle[] = {{Start::Knopf, true, "DE", "Deutschland"},
                 {Start::F2, true, "IT", "Italien"},
                 {Start::F2, false, "AT", "Österreich"}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.code);
        OptionenFrm f(u);
        f.Show();
        f.TabWählen(2);
        // Registered before the search is opened, because the handler has to operate the list
        // while it is on show.
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
            EXPECT_NE(v.Caption().find("Ländercode suchen"), std::string::npos);
            EXPECT_EQ(v.SS.MaxRows(), 3);
            if (!c.ok) {
                ui.press(v.SS, forms::vbKeyEscape);
                return;
            }
            // Rows count from 1 in the order of the table, so DE is row 2 and IT row 3. The active
            // cell must be set before Enter, which takes the row it stands on.
            v.SS.setRow(c.code == "DE" ? 2 : 3);
            v.SS.setCol(1);
            v.SS.setAction(grid::ActionActiveCell);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        if (c.start == Start::Knopf)
            ui.click(f.CSCmd);
        else
            ui.press(f.E1(8), forms::vbKeyF2);
        EXPECT_EQ(f.E1(8).Text(), c.code);
        EXPECT_EQ(f.L1(26).Caption(), c.name);
        // The focus returns to the code field even when the search was started by the button or
        // cancelled.
        EXPECT_EQ(f.ActiveControl(), &f.E1(8));
        ui.click(f.cmdBeenden(1));
        EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "Länderkennung"), c.code);
        // OK has changed the global country code. The next dialog must open with AT again, or the
        // cancelled case would expect the wrong code.
        core::Länderkennung = "AT";
    }
    // A table of one row offers nothing to choose.
    u.LänderTabelle = [] { return std::vector<std::pair<std::string, std::string>>{{"AT", "Österreich"}}; };
    OptionenFrm f(u);
    forms::Load(f);
    // No handler for the list is registered here: with a single row the code stays AT and there is
    // nothing to operate.
    ui.click(f.CSCmd);
    EXPECT_EQ(f.E1(8).Text(), "AT");
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, EnterAndDownGoToTheNextUserFieldUpToThePreviousOne)
{
    OptionenFrm f(u);
    f.Show();
    f.TabWählen(2);
    ASSERT_EQ(f.ActiveControl(), &f.E1(0));
    // Each step starts from the field the previous one reached: two steps down and a third lead to
    // field 3, two up return to field 1, and Enter moves on to field 2.
    const struct {
        std::int16_t key;
        forms::Control* danach;
    } schritte[] = {{forms::vbKeyReturn, &f.E1(1)}, {forms::vbKeyDown, &f.E1(2)}, {forms::vbKeyDown, &f.E1(3)},
                    {forms::vbKeyUp, &f.E1(2)},     {forms::vbKeyUp, &f.E1(1)},   {forms::vbKeyReturn, &f.E1(2)}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.key);
        ui.press(*f.ActiveControl(), s.key);
        EXPECT_EQ(f.ActiveControl(), s.danach);
    }
    // The keys only move: the fields' texts stay.
    EXPECT_EQ(f.E1(1).Text(), "");
    EXPECT_TRUE(f.isLoaded());
    // The input-field services apply the field kind: the user id is upper case.
    ui.type(f.E1(1), "mm");
    EXPECT_EQ(f.E1(1).Text(), "MM");
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, F1OpensTheHelpOfThePageShown)
{
    OptionenFrm f(u);
    f.Show();
    ui.press(f.ListView1, forms::vbKeyF1);
    f.TabWählen(3);
    ui.press(f.cmdHinterGr(0), forms::vbKeyF1);
    // The hook records the context of each request: page 1 gives 1003001 and page 3 gives 1003003,
    // whichever control had the focus.
    EXPECT_EQ(hilfe, (std::vector<std::int32_t>{1003001, 1003003}));
    EXPECT_TRUE(f.isLoaded());
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, PathProfileSavedAndLoadedThroughTheButtonsGivesTheSameFolders)
{
    const std::string datei = dir() + "/Buero.SPR";
    OptionenFrm f(u);
    f.Show();
    // Each row gets a number of its own, so a profile that mixed up two folders would be noticed.
    // Row 2, the project folder, becomes /daten/3/.
    for (int k = 0; k < 13; ++k)
        setOrdner(f, k, "/daten/" + std::to_string(k + 1) + "/");
    std::vector<std::string> gespeichert;
    // The rows are read back through Ordner, so the later comparison uses the form's own view of
    // the folders.
    for (int k = 0; k < 13; ++k)
        gespeichert.push_back(f.Ordner(k));

    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.title, "Profil speichern");
        EXPECT_EQ(r.flags, 0);
        // The save dialog starts in the user's home folder as set in SetUp.
        EXPECT_EQ(r.initDir, dir() + "/home/");
        EXPECT_EQ(r.filter, "Profile|*.SPR|Alle Dateien|*.*");
        r.fileName = datei;
        return true;
    });
    ui.answerMsgBox(1, "Das Profil wurde in der Datei " + datei + " gespeichert.");
    ui.click(f.Command2(0));
    // Any INI reader finds the folders under [Pfade].
    const std::string text = readFile(datei);
    // The section header must be the very start of the file: seven characters and the line end of
    // two make the nine compared here.
    EXPECT_EQ(text.substr(0, 9), "[Pfade]\r\n");
    EXPECT_NE(text.find("glPrjPf=/daten/3/\r\n"), std::string::npos);
    EXPECT_EQ(text.find("glUsrHom"), std::string::npos);

    // Cancelled dialogs change nothing.
    for (int k = 0; k < 13; ++k)
        setOrdner(f, k, "/anders/");
    ui.cancelDialog(forms::DialogKind::Open);
    ui.click(f.Command2(1));
    EXPECT_EQ(f.Ordner(2), "/anders/");

    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.title, "Profil öffnen");
        EXPECT_EQ(r.flags, 4100);
        r.fileName = datei;
        return true;
    });
    ui.click(f.Command2(1));
    // These two rows keep the value set just before, while the rows from 2 on return to the saved
    // folders.
    EXPECT_EQ(f.Ordner(0), "/anders/");  // user home and program folder are not in a profile
    EXPECT_EQ(f.Ordner(1), "/anders/");
    for (int k = 2; k < 13; ++k)
        EXPECT_EQ(f.Ordner(k), gespeichert[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(f.ActiveControl(), &f.ListView1);

    // Loading then cancelling the dialog stores nothing.
    ui.click(f.cmdBeenden(0));
    // Loading a profile only fills the rows. Global and registry change with OK, so after Cancel
    // both still hold the folder from SetUp.
    EXPECT_EQ(core::glPrjPf, dir() + "/prj/");
    EXPECT_EQ(reg(Hive::CurrentUser, core::Programmschlüssel, "glPrjPf"), dir() + "/prj/");
    EXPECT_TRUE(ui.pendingScript().empty());
}

TEST_F(OptionenFrmTest, PathProfileThatCannotBeWrittenIsReported)
{
    // The folder fehlt is not created, so the file cannot be opened for writing and the button has
    // to report this instead of a success.
    const std::string datei = dir() + "/fehlt/Profil.SPR";
    OptionenFrm f(u);
    forms::Load(f);
    ui.answerFile(forms::DialogKind::Save, datei);
    ui.answerMsgBox(1, "Fehler beim Speichern des Profiles in der Datei " + datei + "!");
    ui.click(f.Command2(0));
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, forms::vbOKOnly + 48);
    ui.click(f.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, FolderColumnWidthsAreKeptForTheNextDialog)
{
    {
        // The first form lives in its own block, so the second one cannot take the widths from it
        // and must read what was stored.
        OptionenFrm f(u);
        forms::Load(f);
        // Neither width equals the standard share of the list, so finding them again in the second
        // dialog proves that they were stored.
        f.ListView1.ColumnHeaders().Item(1).setWidth(1500);
        f.ListView1.ColumnHeaders().Item(2).setWidth(2500);
        ui.click(f.cmdBeenden(1));
    }
    OptionenFrm g(u);
    forms::Load(g);
    EXPECT_DOUBLE_EQ(g.ListView1.ColumnHeaders().Item(1).Width(), 1500);
    EXPECT_DOUBLE_EQ(g.ListView1.ColumnHeaders().Item(2).Width(), 2500);
    ui.click(g.cmdBeenden(0));
}

TEST_F(OptionenFrmTest, StoredFolderColumnWidthsWithBadEntriesSkipOnlyThoseColumns)
{
    // Widths as the dialog stored them before ("w|" in the locale's number
    // format) and damaged lists: a bad or negative entry leaves its column
    // at the standard width, the others are taken.
    double standard1 = 0;
    double standard2 = 0;
    std::string schlüssel;
    {
        // A first dialog supplies the standard widths and the registry key of the layout. Both
        // have to be read while the form is loaded, and they serve as the expected values for
        // damaged entries.
        OptionenFrm f(u);
        forms::Load(f);
        standard1 = f.ListView1.ColumnHeaders().Item(1).Width();
        standard2 = f.ListView1.ColumnHeaders().Item(2).Width();
        schlüssel = ui::L_FormLayoutKey(f);
        ui.click(f.cmdBeenden(1));
    }
    // Entries belong to columns by position, so a bad one does not shift the next: in abc|2500|
    // the second column still gets 2500. A missing or empty entry counts as bad, a third one has
    // no column and is ignored, and 2677,5 is read with the decimal comma.
    struct {
        const char* gespeichert;
        double erw1, erw2;
    } fälle[] = {
        {"1500|2677,5|", 1500, 2677.5},
        {"abc|2500|", standard1, 2500},
        {"-5|x|", standard1, standard2},
        {"1200|", 1200, standard2},
        {"|", standard1, standard2},
        {"1000|2000|3000|", 1000, 2000},
    };
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.gespeichert);
        core::Reg_SetValue(core::HKEY_CURRENT_USER, schlüssel, "WindowState", base::Variant(std::int32_t(0)));
        // Written before the next form is created, because the widths are taken over while it
        // loads.
        core::Reg_SetValue(core::HKEY_CURRENT_USER, schlüssel, "ListView1", base::Variant(std::string(c.gespeichert)));
        OptionenFrm g(u);
        forms::Load(g);
        EXPECT_TRUE(g.isLoaded());
        EXPECT_DOUBLE_EQ(g.ListView1.ColumnHeaders().Item(1).Width(), c.erw1);
        EXPECT_DOUBLE_EQ(g.ListView1.ColumnHeaders().Item(2).Width(), c.erw2);
        // Cancel stores nothing, so the next row starts from its own list.
        ui.click(g.cmdBeenden(0));
    }
}

} // namespace

// Replaces the small made-up country table by the one delivered with the program, so that reading
// the file and choosing from the list are tested together.
TEST_F(OptionenFrmTest, TheCountrySearchListsTheShippedTableOfTheAddressStore)
{
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv",
                               programm() + "ADR_Ländercodes.csv",
                               std::filesystem::copy_options::overwrite_existing);
    // The program folder of the test now holds the copied table, and the standard hooks look it up
    // by way of this global.
    core::glExePf = programm();
    registry::setValue(Hive::CurrentUser, core::Programmschlüssel, "Korvane_Sprache",
                       registry::Value::string("Austria"));
    const OptionenUmgebung standard = StandardUmgebung();
    // An empty std::function would throw when called, so the hook is checked first.
    ASSERT_TRUE(standard.LänderTabelle);
    const auto tabelle = standard.LänderTabelle();
    EXPECT_GT(tabelle.size(), 200u);
    EXPECT_EQ(standard.LänderName("AT"), "Österreich");
    EXPECT_EQ(standard.LänderName("CH"), "Schweiz");
    // Only the two country hooks come from the standard set. Fonts, widths and writing stay with
    // the test, so the result does not depend on the machine.
    u.LänderTabelle = standard.LänderTabelle;
    u.LänderName = standard.LänderName;
    OptionenFrm f(u);
    f.Show();
    f.TabWählen(2);
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
        EXPECT_EQ(v.SS.MaxRows(), static_cast<std::int32_t>(tabelle.size()));
        const auto it = std::find_if(tabelle.begin(), tabelle.end(), [](const auto& z) { return z.first == "DE"; });
        ASSERT_NE(it, tabelle.end());
        // The position of DE is looked up rather than fixed, so additions to the table do no harm.
        // The offset counts from 0 and the list's rows from 1, hence the + 1.
        v.SS.setRow(static_cast<std::int32_t>(it - tabelle.begin()) + 1);
        v.SS.setCol(1);
        v.SS.setAction(grid::ActionActiveCell);
        ui.press(v.SS, forms::vbKeyReturn);
    });
    ui.click(f.CSCmd);
    EXPECT_EQ(f.E1(8).Text(), "DE");
    EXPECT_EQ(f.L1(26).Caption(), "Deutschland");
    ui.click(f.cmdBeenden(0));
}
