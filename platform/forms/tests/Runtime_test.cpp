// The runtime's sequences: focus and Validate, timers, MDI unload order,
// End, errors escaping handlers, the one-instance reference, menus,
// dialogs, drag and drop, the caret, Screen and the loaded forms.
#include "platform/forms/Forms.h"
#include "platform/forms/Input.h"
#include "platform/forms/SaveExtension.h"
#include "platform/forms/TestSupport.h"

#include "platform/base/Error.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace forms;

namespace {

std::vector<std::string> journal;

class MaskFrm : public Form {
public:
    explicit MaskFrm(std::string name = "MaskFrm") : Form(std::move(name)) {
        setClientSize(4000, 3000);
        for (TextBox* t : {&A, &B, &C}) {
            t->GotFocus = [t] { journal.push_back(t->Name() + ".GotFocus"); };
            t->LostFocus = [t] { journal.push_back(t->Name() + ".LostFocus"); };
        }
        A.Validate = [this](bool& Cancel) {
            journal.push_back("A.Validate");
            Cancel = strict && A.Text().empty();
        };
        // Tab order differs from creation order.
        A.setTabIndex(0);
        C.setTabIndex(1);
        B.setTabIndex(2);
        Ok.setTabIndex(3);
        Lbl.setTabIndex(4);
        Ok.Click = [this] {
            journal.push_back("Ok.Click");
            if (failOnClick) throw base::RuntimeError(53, "", "Open x.PSG");
            if (endOnClick) {
                End();
                journal.push_back("after End");  // never reached
            }
        };
        Tmr.Tick = [this] { journal.push_back("Tick " + std::to_string(++ticks)); };
    }
    TextBox A{this, "A", {100, 100, 1000, 285}};
    TextBox B{this, "B", {100, 500, 1000, 285}};
    TextBox C{this, "C", {100, 900, 1000, 285}};
    CommandButton Ok{this, "Ok", {100, 1300, 1000, 375}};
    Label Lbl{this, "Lbl", {100, 1800, 1000, 255}};
    Timer Tmr{this, "Tmr"};
    Menu menDatei{this, "menDatei", "&Datei"};
    Menu menSuchen{this, "menSuchen", "&Suchen", &menDatei};
    bool strict = false;  // Validate of A refuses an empty text
    bool failOnClick = false;
    bool endOnClick = false;
    int ticks = 0;

protected:
    void Form_Load() override { journal.push_back(Name() + ".Load"); }
    void Form_Activate() override { journal.push_back(Name() + ".Activate"); }
    void Form_Deactivate() override { journal.push_back(Name() + ".Deactivate"); }
    void Form_Resize() override { journal.push_back(Name() + ".Resize"); }
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override {
        journal.push_back(Name() + ".QueryUnload(" + std::to_string(UnloadMode) + ")");
        Cancel = refuse ? 1 : 0;
    }
    void Form_Unload(std::int16_t&) override { journal.push_back(Name() + ".Unload"); }

public:
    bool refuse = false;
};

class RuntimeTest : public FormsTest {
protected:
    RuntimeTest() { journal.clear(); }
};

} // namespace

TEST_F(RuntimeTest, ShowLoadsResizesActivatesAndFocusesTheFirstControlInTabOrder) {
    MaskFrm f;
    EXPECT_EQ(f.hWnd(), 0);
    f.Show();
    std::vector<std::string> expected{"MaskFrm.Load", "MaskFrm.Resize", "MaskFrm.Activate", "A.GotFocus"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(f.ActiveControl(), &f.A);
    EXPECT_EQ(Screen().ActiveForm(), &f);
    EXPECT_EQ(Screen().ActiveControl(), &f.A);
    EXPECT_EQ(GetFocus(), f.A.hWnd());
    EXPECT_EQ(Forms(), std::vector<Form*>{&f});
}

// Insert alone flips the insert toggle the status bar shows, as the editors
// flip their mode; with Alt (a command), Shift (paste) or Ctrl (copy) it
// leaves it, and the indicator keeps telling the editors' mode.
TEST_F(RuntimeTest, AltInsertFlippedTheInsertIndicatorButNotTheEditorsMode) {
    MaskFrm f;
    f.Show();
    const bool vorher = (GetKeyState(vbKeyInsert) & 1) != 0;
    for (std::int16_t shift : {vbAltMask, vbShiftMask, vbCtrlMask}) {
        ui.press(f.A, vbKeyInsert, shift);
        EXPECT_EQ((GetKeyState(vbKeyInsert) & 1) != 0, vorher) << shift;
    }
    ui.press(f.A, vbKeyInsert);
    EXPECT_EQ((GetKeyState(vbKeyInsert) & 1) != 0, !vorher);
    ui.press(f.A, vbKeyInsert);
    EXPECT_EQ((GetKeyState(vbKeyInsert) & 1) != 0, vorher);
}

TEST_F(RuntimeTest, SettingATabIndexMovesTheControlAndTheOthersCloseUp) {
    MaskFrm f;
    // A control moved to the front comes before one that had that place.
    f.Ok.setTabIndex(0);
    EXPECT_EQ(f.Ok.TabIndex(), 0);
    EXPECT_EQ(f.A.TabIndex(), 1);
    EXPECT_EQ(f.C.TabIndex(), 2);
    EXPECT_EQ(f.B.TabIndex(), 3);
    // A place beyond the end puts it last; the order has no gaps or ties.
    f.Ok.setTabIndex(200);
    std::vector<std::int16_t> seen;
    for (Control* c : f.Controls()) seen.push_back(c->TabIndex());
    std::sort(seen.begin(), seen.end());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<std::int16_t>(i));
    EXPECT_EQ(f.Ok.TabIndex(), static_cast<std::int16_t>(seen.size() - 1));
    f.Show();
    EXPECT_EQ(f.ActiveControl(), &f.A);
}

TEST_F(RuntimeTest, TabWalksTabIndexAndValidateCanKeepTheFocus) {
    MaskFrm f;
    f.strict = true;
    f.Show();
    journal.clear();
    ui.press(f.A, vbKeyTab);  // A is empty: Validate refuses
    EXPECT_EQ(f.ActiveControl(), &f.A);
    EXPECT_EQ(journal, std::vector<std::string>{"A.Validate"});
    ui.type(f.A, "x");
    journal.clear();
    ui.press(f.A, vbKeyTab);
    std::vector<std::string> expected{"A.Validate", "A.LostFocus", "C.GotFocus"};
    EXPECT_EQ(journal, expected);
    ui.press(f.C, vbKeyTab);
    EXPECT_EQ(f.ActiveControl(), &f.B);
    ui.press(f.B, vbKeyTab);
    EXPECT_EQ(f.ActiveControl(), &f.Ok);
    ui.press(f.Ok, vbKeyTab);  // the label cannot take the focus: back to A
    EXPECT_EQ(f.ActiveControl(), &f.A);
    ui.press(f.A, vbKeyTab, vbShiftMask);
    EXPECT_EQ(f.ActiveControl(), &f.Ok);
    // A disabled or hidden control is skipped and SetFocus on it raises 5.
    f.C.setEnabled(false);
    ui.press(f.Ok, vbKeyTab);
    ui.press(f.A, vbKeyTab);
    EXPECT_EQ(f.ActiveControl(), &f.B);
    try {
        f.C.SetFocus();
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

TEST_F(RuntimeTest, TimersTickOnlyWhileEnabledAndLoaded) {
    MaskFrm f;
    f.Tmr.setInterval(100);
    ui.advance(500);
    EXPECT_EQ(f.ticks, 0);  // not loaded yet
    Load(f);
    ui.advance(350);
    EXPECT_EQ(f.ticks, 3);
    f.Tmr.setEnabled(false);
    ui.advance(500);
    EXPECT_EQ(f.ticks, 3);
    f.Tmr.setEnabled(true);
    ui.advance(99);
    EXPECT_EQ(f.ticks, 3);  // the count starts again
    ui.advance(1);
    EXPECT_EQ(f.ticks, 4);
    f.Tmr.setInterval(0);
    ui.advance(1000);
    EXPECT_EQ(f.ticks, 4);
    f.Tmr.setInterval(50);
    Unload(f);
    ui.advance(1000);
    EXPECT_EQ(f.ticks, 4);
    EXPECT_THROW(f.Tmr.setInterval(70000), base::RuntimeError);
}

namespace {
class MainFrm : public MDIForm {
public:
    MainFrm() : MDIForm("MDIMain") { setClientSize(9000, 6000); }
    Menu menBearb{this, "menBearb", "&Bearbeiten"};
    Menu menSuchen{this, "menSuchen", "&Suchen", &menBearb};
    bool refuse = false;

protected:
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override {
        journal.push_back("MDIMain.QueryUnload(" + std::to_string(UnloadMode) + ")");
        Cancel = refuse ? 1 : 0;
    }
    void Form_Unload(std::int16_t&) override { journal.push_back("MDIMain.Unload"); }
};
class ChildFrm : public MaskFrm {
public:
    explicit ChildFrm(std::string name) : MaskFrm(std::move(name)) { setMDIChild(true); }
};
} // namespace

TEST_F(RuntimeTest, MdiParentAsksItselfThenEveryChildBeforeUnloadingAny) {
    MainFrm main;
    ChildFrm a("KindA"), b("KindB");
    main.Show();
    a.Show();
    b.Show();
    EXPECT_EQ(main.children(), (std::vector<Form*>{&a, &b}));
    EXPECT_EQ(a.mdiParent(), &main);
    EXPECT_EQ(main.ActiveForm(), &b);
    EXPECT_EQ(Screen().ActiveForm(), &b);

    // A child refuses: nothing unloads.
    b.refuse = true;
    journal.clear();
    EXPECT_FALSE(ui.closeBox(main));
    std::vector<std::string> refused{"MDIMain.QueryUnload(0)", "KindA.QueryUnload(4)", "KindB.QueryUnload(4)"};
    EXPECT_EQ(journal, refused);
    EXPECT_TRUE(a.isLoaded() && b.isLoaded() && main.isLoaded());

    b.refuse = false;
    journal.clear();
    EXPECT_TRUE(Unload(main));
    std::vector<std::string> order{"MDIMain.QueryUnload(1)", "KindA.QueryUnload(4)", "KindB.QueryUnload(4)",
                                   "KindA.Unload",           "KindB.Unload",         "MDIMain.Unload"};
    EXPECT_EQ(journal, order);
    EXPECT_TRUE(Forms().empty());
}

TEST_F(RuntimeTest, ArrangeTilesAndCascadesTheVisibleNormalChildren) {
    MainFrm main;
    ChildFrm a("KindA"), b("KindB"), c("KindC");
    main.Show();
    a.Show();
    b.Show();
    c.Show();
    c.setWindowState(vbMinimized);  // minimised children keep their place
    double w = main.ScaleWidth(), h = main.ScaleHeight();
    main.Arrange(vbTileHorizontal);
    EXPECT_EQ(a.geometry(), (Geometry{0, 0, w, h / 2}));
    EXPECT_EQ(b.geometry(), (Geometry{0, h / 2, w, h / 2}));
    main.Arrange(vbTileVertical);
    EXPECT_EQ(b.geometry(), (Geometry{w / 2, 0, w / 2, h}));
    main.Arrange(vbCascade);
    EXPECT_GT(b.Left(), a.Left());
    EXPECT_GT(b.Top(), a.Top());
    EXPECT_EQ(main.lastArrange(), vbCascade);
    EXPECT_THROW(main.Arrange(7), base::RuntimeError);
    // A maximised child is restored and arranged with the others, in each
    // arrangement; the minimised one stays.
    for (std::int16_t art : {vbTileVertical, vbTileHorizontal, vbCascade}) {
        SCOPED_TRACE(art);
        b.setWindowState(vbMaximized);
        main.Arrange(art);
        EXPECT_EQ(b.WindowState(), vbNormal);
        EXPECT_EQ(c.WindowState(), vbMinimized);
        if (art == vbTileVertical) {
            EXPECT_EQ(a.geometry(), (Geometry{0, 0, w / 2, h}));
            EXPECT_EQ(b.geometry(), (Geometry{w / 2, 0, w / 2, h}));
        } else if (art == vbTileHorizontal) {
            EXPECT_EQ(b.geometry(), (Geometry{0, h / 2, w, h / 2}));
        } else {
            EXPECT_GT(b.Left(), a.Left());
        }
    }
}

TEST_F(RuntimeTest, MenuShortcutOfTheMdiParentRunsBeforeKeyDownAndSwallowsTheKey) {
    MainFrm main;
    ChildFrm child("KindA");
    int searches = 0;
    main.menSuchen.setShortcut(vbKeyF2);
    main.menSuchen.Click = [&] { ++searches; };
    std::vector<std::int16_t> keys;
    child.A.KeyDown = [&](std::int16_t& k, std::int16_t) { keys.push_back(k); };
    main.Show();
    child.Show();
    ui.press(child.A, vbKeyF2);
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(keys.empty());
    main.menBearb.setEnabled(false);  // a disabled parent disables the entry
    ui.press(child.A, vbKeyF2);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(keys, std::vector<std::int16_t>{vbKeyF2});
    EXPECT_EQ(main.menSuchen.shortcutText(), "F2");
}

TEST_F(RuntimeTest, PopupMenuRunsTheChosenEntry) {
    MaskFrm f;
    int chosen = 0;
    f.menSuchen.Click = [&] { ++chosen; };
    f.Show();
    ui.choosePopup("menSuchen");
    f.PopupMenu(f.menDatei);
    EXPECT_EQ(chosen, 1);
    ui.choosePopup("");  // closed without a choice
    f.PopupMenu(f.menDatei);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(ui.shown().back().kind, TestBackend::Kind::Popup);
    // A hidden top-level menu still pops up its entries (no menu bar shows it).
    f.menDatei.setVisible(false);
    ui.choosePopup("menSuchen");
    f.PopupMenu(f.menDatei);
    EXPECT_EQ(chosen, 2);
}

TEST_F(RuntimeTest, ErrorsEscapingAHandlerReachTheInstalledHandler) {
    MaskFrm f;
    f.failOnClick = true;
    std::vector<std::string> reported;
    setErrorHandler([&](const std::exception& e, const std::string& where) {
        auto* re = dynamic_cast<const base::RuntimeError*>(&e);
        reported.push_back(where + ":" + std::to_string(re ? re->number() : 0));
    });
    f.Show();
    ui.click(f.Ok);
    EXPECT_EQ(reported, std::vector<std::string>{"MaskFrm.Ok_Click:53"});
    EXPECT_TRUE(f.isLoaded());  // the program goes on
}

TEST(RuntimeErrors, WithoutAnErrorHandlerTheTestBackendReportsTheError) {
    TestBackend ui;
    MaskFrm f;
    f.failOnClick = true;
    f.Show();
    ui.click(f.Ok);
    ASSERT_EQ(ui.failures().size(), 1u);
    EXPECT_NE(ui.failures()[0].find("MaskFrm.Ok_Click"), std::string::npos);
}

TEST_F(RuntimeTest, ErrorsOfEventsRaisedFromCodeGoBackToTheCaller) {
    MaskFrm f;
    f.Show();
    f.A.Change = [] { throw base::RuntimeError(13); };
    EXPECT_THROW(f.A.setText("neu"), base::RuntimeError);
}

TEST_F(RuntimeTest, EndUnwindsTheHandlersInOrderAndIsRecorded) {
    MaskFrm main("Haupt"), dialog("Dialog");
    dialog.endOnClick = true;
    main.Show();
    bool afterModal = false;
    main.Ok.Click = [&] {
        ui.onShow("Dialog", [&](Form&) { ui.click(dialog.Ok); });
        dialog.Show(vbModal);
        afterModal = true;  // never reached: Show rethrows the end
    };
    ui.click(main.Ok);
    EXPECT_TRUE(programEnded());
    EXPECT_FALSE(afterModal);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after End"), 0);
    // Once ended, no further events run.
    int clicks = 0;
    main.B.Click = [&] { ++clicks; };
    ui.click(main.B);
    EXPECT_EQ(clicks, 0);
    EXPECT_THROW(DoEvents(), ProgramEnd);
}

namespace {
class OnceFrm : public Form {
public:
    OnceFrm() : Form("OnceFrm") { ++made; }
    ~OnceFrm() override { ++gone; }
    TextBox T{this, "T", {0, 0, 1000, 285}};
    static inline int made = 0;
    static inline int gone = 0;
};
} // namespace

TEST_F(RuntimeTest, FormRefCreatesOnFirstUseAndReleasesOnUnload) {
    FormRef<OnceFrm> ref;
    OnceFrm::made = OnceFrm::gone = 0;
    EXPECT_FALSE(ref.exists());
    ref->T.setText("eins");
    OnceFrm* first = &*ref;
    EXPECT_EQ(OnceFrm::made, 1);
    ref->Show();
    EXPECT_EQ(&*ref, first);  // the same form on every use
    Unload(*ref);
    EXPECT_FALSE(ref.exists());
    EXPECT_EQ(first->T.Text(), "eins");  // still readable until the handler ends
    EXPECT_EQ(OnceFrm::gone, 0);
    EXPECT_EQ(ref->T.Text(), "");  // a fresh form
    EXPECT_EQ(OnceFrm::made, 2);
    DoEvents();  // outside any handler: the unloaded one goes
    EXPECT_EQ(OnceFrm::gone, 1);
}

TEST_F(RuntimeTest, ModalShowErrorsAndReactivationOfTheOwner) {
    MaskFrm main("Haupt"), dialog("Dialog");
    main.Show();
    ui.onShow("Dialog", [&](Form& d) {
        try {
            main.Show();  // modeless while a modal form is shown
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 401);
        }
        try {
            d.Show(vbModal);
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 400);
        }
        d.Hide();
    });
    journal.clear();
    dialog.Show(vbModal, &main);
    EXPECT_EQ(dialog.owner(), &main);
    EXPECT_EQ(journal.back(), "Haupt.Activate");
    EXPECT_EQ(Screen().ActiveForm(), &main);
}

TEST_F(RuntimeTest, CommonDialogsTakeTheScriptedAnswerAndCancelErrorRaises32755) {
    MaskFrm f;
    CommonDialog dlg{&f, "ComDial1"};
    dlg.Filter = "Pläne (*.PSG)|*.PSG|Alle (*.*)|*.*";
    dlg.DialogTitle = "Projekt öffnen";
    ui.answerDialog(DialogKind::Open, [](DialogRequest& r) {
        EXPECT_EQ(r.title, "Projekt öffnen");
        EXPECT_EQ(r.filter, "Pläne (*.PSG)|*.PSG|Alle (*.*)|*.*");
        r.fileName = "/home/a/Plan.PSG";
        r.filterIndex = 2;
        return true;
    });
    EXPECT_TRUE(dlg.ShowOpen());
    EXPECT_EQ(dlg.FileName, "/home/a/Plan.PSG");
    EXPECT_EQ(dlg.FileTitle, "Plan.PSG");
    EXPECT_EQ(dlg.FilterIndex, 2);

    dlg.CancelError = true;
    ui.cancelDialog(DialogKind::Save);
    try {
        dlg.ShowSave();
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(dlg.FileName, "/home/a/Plan.PSG");  // unchanged by the cancel

    ui.answerDialog(DialogKind::Printer, [](DialogRequest& r) {
        EXPECT_EQ(r.printers, std::vector<std::string>{"Custra PDF"});
        r.printerName = r.printers[0];
        r.copies = 2;
        return true;
    });
    EXPECT_TRUE(dlg.ShowPrinter());
    EXPECT_EQ(dlg.PrinterName, "Custra PDF");
    EXPECT_EQ(dlg.Copies, 2);

    ui.answerFile(DialogKind::Folder, "/home/a/Projekte");
    EXPECT_EQ(BrowseForFolder(&f, "Ordner", "/home/a"), std::optional<std::string>("/home/a/Projekte"));
    ui.cancelDialog(DialogKind::Folder);
    EXPECT_EQ(BrowseForFolder(&f, "Ordner", "/home/a"), std::nullopt);
}

TEST_F(RuntimeTest, ACompletedNameThatExistsIsAskedAboutWhenTheDialogAsksBeforeReplacing) {
    const std::string folder = ::testing::TempDir() + "/save-ext-prompt";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder + "/Adressen.xml") << "alt"; }
    MaskFrm f;
    CommonDialog dlg{&f, "ComDial1"};
    dlg.Filter = "XML-Dateien (*.xml)|*.xml";
    dlg.Flags = cdlOFNOverwritePrompt;
    // Yes replaces: the completed name is the answer.
    ui.answerFile(DialogKind::Save, folder + "/Adressen");
    ui.answerMsgBox(vbYes, "´Adressen.xml´ ist bereits vorhanden.");
    ASSERT_TRUE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, folder + "/Adressen.xml");
    // No cancels the dialog.
    dlg.FileName.clear();
    ui.answerFile(DialogKind::Save, folder + "/Adressen");
    ui.answerMsgBox(vbNo, "´Adressen.xml´");
    EXPECT_FALSE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, "");
    // Without the flag, or for a name typed whole, nothing is asked.
    dlg.Flags = 0;
    ui.answerFile(DialogKind::Save, folder + "/Adressen");
    ASSERT_TRUE(dlg.ShowSave());
    dlg.Flags = cdlOFNOverwritePrompt;
    ui.answerFile(DialogKind::Save, folder + "/Adressen.xml");
    ASSERT_TRUE(dlg.ShowSave());
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
    std::filesystem::remove_all(folder);
}

TEST_F(RuntimeTest, ASaveDialogGivesANameTypedWithoutExtensionTheChosenFiltersExtensionOnce) {
    struct Case {
        const char* filter;
        std::int16_t index;
        const char* defaultExt;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        {"XML-Dateien (*.xml)|*.xml", 1, "", "/home/a/Adressen", "/home/a/Adressen.xml"},
        {"Steuerdatei (*.SBSt)|*.SBSt", 1, "", "/home/a/Etiketten", "/home/a/Etiketten.SBSt"},
        // The second filter chosen: its extension, not the first one's.
        {"Word-Dokument (*.doc)|*.doc|Webseite (*.htm)|*.htm", 2, "doc", "/t/Brief", "/t/Brief.htm"},
        // Several patterns: the first names the type.
        {"Bilder (*.bmp;*.png)|*.bmp;*.png", 1, "", "/t/Logo", "/t/Logo.bmp"},
        // A typed extension is kept, whatever the filter.
        {"XML-Dateien (*.xml)|*.xml", 1, "", "/home/a/Adressen.xml", "/home/a/Adressen.xml"},
        {"XML-Dateien (*.xml)|*.xml", 1, "", "/home/a/Adressen.alt", "/home/a/Adressen.alt"},
        {"Texte (*.txt)|*.txt", 1, "", "/home/a/Liste.", "/home/a/Liste."},
        // A folder with a dot does not count as the name's extension.
        {"Texte (*.txt)|*.txt", 1, "", "/home/a.b/Liste", "/home/a.b/Liste.txt"},
        // "*.*" names no type: the default extension, with or without its dot.
        {"Alle (*.*)|*.*", 1, ".PSG", "/p/Bau", "/p/Bau.PSG"},
        {"Alle (*.*)|*.*", 1, "*.yqz", "/p/Bau", "/p/Bau.yqz"},
        {"Alle (*.*)|*.*", 1, "", "/p/Bau", "/p/Bau"},
        // No filter at all; a trailing bar; an index beyond the list.
        {"", 1, "pdf", "/p/Plan", "/p/Plan.pdf"},
        {"Windows Enhanced Meta File(*.emf)|*.emf|Windows Meta File(*.wmf)|*.wmf|", 2, ".emf", "/p/Zeichnung",
         "/p/Zeichnung.wmf"},
        {"Texte (*.txt)|*.txt", 3, "", "/p/Liste", "/p/Liste"},
    };
    MaskFrm f;
    CommonDialog dlg{&f, "ComDial1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " / " + c.typed);
        dlg.Filter = c.filter;
        dlg.FilterIndex = 1;
        dlg.DefaultExt = c.defaultExt;
        const std::int16_t index = c.index;
        const std::string typed = c.typed;
        ui.answerDialog(DialogKind::Save, [index, typed](DialogRequest& r) {
            r.fileName = typed;
            r.filterIndex = index;
            return true;
        });
        ASSERT_TRUE(dlg.ShowSave());
        EXPECT_EQ(dlg.FileName, c.saved);
        // The name as the caller stores it, asked for once more: no second extension.
        EXPECT_EQ(withSaveExtension(dlg.FileName, c.filter, c.index, c.defaultExt), c.saved);
    }
    // The open dialog takes the name as chosen.
    dlg.Filter = "XML-Dateien (*.xml)|*.xml";
    ui.answerFile(DialogKind::Open, "/home/a/Adressen");
    ASSERT_TRUE(dlg.ShowOpen());
    EXPECT_EQ(dlg.FileName, "/home/a/Adressen");
    // The one-file save dialog too.
    ui.answerFile(DialogKind::Save, "/home/a/Diagnose");
    EXPECT_EQ(GetSaveFileName("Speichern unter", "/home/a/x.yq4d", "Dateityp YQDiag (*.yq4d)|*.yq4d", "yq4d"),
              std::optional<std::string>("/home/a/Diagnose.yq4d"));
}

TEST_F(RuntimeTest, DragDropReachesTheTargetWithTwipsAndTheSource) {
    MaskFrm f;
    PictureBox split{&f, "HSplit", {0, 2000, 4000, 60}};
    std::vector<std::string> seen;
    f.B.DragOver = [&](Control& src, double x, double y, std::int16_t state) {
        seen.push_back("over " + src.Name() + " " + std::to_string(state));
    };
    f.B.DragDrop = [&](Control& src, double x, double y) {
        seen.push_back("drop " + src.Name() + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    };
    f.Show();
    ui.dragDrop(split, f.B, 10, 2);
    std::vector<std::string> expected{"over HSplit 0", "over HSplit 2", "drop HSplit 150,30"};
    EXPECT_EQ(seen, expected);
}

TEST_F(RuntimeTest, DragIconIsThePointerOnlyWhileItsControlIsDragged) {
    MaskFrm f;
    PictureBox split{&f, "HSplit", {0, 2000, 4000, 60}};
    auto icon = std::make_shared<const gfx::Image>(32, 32, 0x0000FF);
    f.Show();
    split.Drag(vbBeginDrag);
    EXPECT_EQ(ui.dragging(), &split);
    EXPECT_EQ(ui.dragPointer(), nullptr);  // no icon: the ordinary pointer
    split.Drag(vbCancelDrag);

    split.setDragIcon(icon);
    EXPECT_EQ(ui.dragPointer(), nullptr);  // set, but no drag yet
    split.Drag(vbBeginDrag);
    EXPECT_EQ(ui.dragPointer(), icon.get());
    split.Drag(vbEndDrag);
    EXPECT_EQ(ui.dragging(), nullptr);
    EXPECT_EQ(ui.dragPointer(), nullptr);

    split.Drag(vbBeginDrag);
    ui.dragDrop(split, f.B, 10, 2);  // a drop ends the drag and its pointer
    EXPECT_EQ(ui.dragPointer(), nullptr);
}

TEST_F(RuntimeTest, CaretBelongsToOneWindowAndGoesWithIt) {
    MaskFrm f;
    Load(f);
    HWND h = f.A.hWnd();
    EXPECT_TRUE(CreateCaret(h, 2, 14));
    EXPECT_FALSE(caret().visible());  // hidden until shown
    ShowCaret(h);
    EXPECT_TRUE(caret().visible());
    HideCaret(h);
    HideCaret(h);
    ShowCaret(h);
    EXPECT_FALSE(caret().visible());  // hides nest
    ShowCaret(h);
    SetCaretPos(7, 3);
    EXPECT_EQ(caret().x, 7);
    EXPECT_FALSE(ShowCaret(f.B.hWnd()));  // not its caret
    Unload(f);
    EXPECT_EQ(caret().owner, 0);
    EXPECT_FALSE(CreateCaret(h, 2, 14));  // the window is gone
}

TEST_F(RuntimeTest, ScreenDeviceCapsFollowTheBackend) {
    gfx::DeviceCaps caps = screenDeviceCaps();
    EXPECT_EQ(caps.kind, gfx::DeviceKind::Screen);
    EXPECT_EQ(caps.dpiX, 96);
    EXPECT_EQ(caps.width, 1280);
    EXPECT_EQ(caps.height, 1024);
    ui.setTwipsPerPixel(12.0);  // a 120 dpi screen
    caps = screenDeviceCaps();
    EXPECT_EQ(caps.dpiX, 120);
    EXPECT_EQ(caps.dpiY, 120);
    ui.setTwipsPerPixel(15.0);
}

TEST_F(RuntimeTest, ScreenAppAndCommandLine) {
    EXPECT_DOUBLE_EQ(Screen().TwipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(Screen().Width(), 1280 * 15.0);
    ui.setFonts({"Wingdings", "Arial", "Arial"});
    EXPECT_EQ(Screen().FontCount(), 2);
    EXPECT_EQ(Screen().Fonts(0), "Arial");
    EXPECT_EQ(Screen().Fonts(5), "");
    setCommandLine({"/AKTION=OPEN", "/DATEI=/home/a/Plan.PSG"});
    EXPECT_EQ(Command(), "/AKTION=OPEN /DATEI=/home/a/Plan.PSG");
    EXPECT_EQ(commandArgs().size(), 2u);
    Clipboard().SetText("Zeile");
    EXPECT_TRUE(Clipboard().GetFormat(vbCFText));
    EXPECT_EQ(Clipboard().GetText(), "Zeile");
    Clipboard().Clear();
    EXPECT_FALSE(Clipboard().GetFormat(vbCFText));
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(99), 0);
    ui.answerInputBox(std::string("42"));
    ui.answerInputBox(std::nullopt);
    EXPECT_EQ(InputBox("Nummer?"), "42");
    EXPECT_EQ(InputBox("Nummer?"), "");
}

TEST_F(RuntimeTest, ClientSizeDependsOnBorderCaptionAndMenuBar) {
    struct Case {
        std::int16_t border;
        bool menu;
        double extraW, extraH;
    };
    // Frames 4 px sizable / 3 px fixed, caption 19 px, menu 19 px, at 15 twips.
    const Case cases[] = {{vbSizable, false, 8 * 15, (19 + 8) * 15},
                          {vbFixedDialog, false, 6 * 15, (19 + 6) * 15},
                          {vbSizable, true, 8 * 15, (19 + 19 + 8) * 15},
                          {vbBSNone, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        Form f("F");
        f.setBorderStyle(c.border);
        Menu m{&f, "menX", "&X"};
        m.setVisible(c.menu);
        f.setClientSize(3000, 2000);
        EXPECT_DOUBLE_EQ(f.Width(), 3000 + c.extraW);
        EXPECT_DOUBLE_EQ(f.Height(), 2000 + c.extraH);
        EXPECT_DOUBLE_EQ(f.ScaleWidth(), 3000);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), 2000);
    }
}

TEST_F(RuntimeTest, APictureBoxHasAnHdcOfItsCanvasWhileItPaints) {
    Form f("F");
    PictureBox pic{&f, "Pic", {0, 0, 1500, 1500}};
    gfx::Image img(20, 20);
    auto canvas = gfx::createImageCanvas(img);
    std::int32_t seen = 0;
    pic.Paint = [&](gfx::Canvas& c) {
        seen = pic.hDC();
        EXPECT_EQ(gfx::canvasFromHandle(seen), &c);
    };
    EXPECT_EQ(pic.hDC(), 0);
    input::paint(pic, *canvas, PixelRect{0, 0, 20, 20});
    EXPECT_NE(seen, 0);
    EXPECT_EQ(pic.hDC(), 0);
    EXPECT_EQ(gfx::canvasFromHandle(seen), nullptr);
}

TEST_F(RuntimeTest, DockedPictureBoxesFollowTheFormSize) {
    Form f("F");
    f.setClientSize(6000, 4000);
    PictureBox top{&f, "Tool", {0, 0, 100, 400}};
    PictureBox left{&f, "QMPic", {0, 0, 1500, 100}};
    top.setAlign(vbAlignTop);
    left.setAlign(vbAlignLeft);
    int resizes = 0;
    left.Resize = [&] { ++resizes; };
    f.Show();
    EXPECT_EQ(top.geometry(), (Geometry{0, 0, 6000, 400}));
    EXPECT_EQ(left.geometry(), (Geometry{0, 400, 1500, 3600}));
    f.setClientSize(8000, 5000);
    EXPECT_EQ(top.Width(), 8000);
    EXPECT_EQ(left.Height(), 4600);
    EXPECT_GE(resizes, 1);
}

// The MDI client area is what the docked bars leave: a maximised child
// fills exactly that, and follows when a docked panel is hidden, shown or
// resized. Bars at the top and bottom span the width, panels the height
// between them.
TEST_F(RuntimeTest, MaximisedMdiChildFillsWhatTheDockedPanelsLeave) {
    MainFrm main;
    PictureBox panel{&main, "QMPic", {0, 0, 1500, 100}};
    PictureBox leiste{&main, "Leiste", {0, 0, 100, 300}};
    panel.setAlign(vbAlignLeft);
    leiste.setAlign(vbAlignBottom);
    ChildFrm kind("Kind");
    // The child's menus go to the MDI form's menu bar: no row of its client.
    Menu menFenster{&kind, "menFenster", "&Fenster"};
    main.Show();
    const Geometry normal = kind.geometry();
    kind.setWindowState(vbMaximized);
    kind.Show();
    EXPECT_EQ(leiste.geometry(), (Geometry{0, 5700, 9000, 300}));  // under the panel too
    EXPECT_EQ(panel.geometry(), (Geometry{0, 0, 1500, 5700}));
    EXPECT_DOUBLE_EQ(main.ScaleWidth(), 7500);
    EXPECT_DOUBLE_EQ(main.ScaleHeight(), 5700);
    auto fuellt = [&](double w, double h) {
        EXPECT_DOUBLE_EQ(kind.Left(), 0);
        EXPECT_DOUBLE_EQ(kind.Top(), 0);
        EXPECT_DOUBLE_EQ(kind.ScaleWidth(), w);
        EXPECT_DOUBLE_EQ(kind.ScaleHeight(), h);
    };
    fuellt(7500, 5700);
    panel.setVisible(false);
    fuellt(9000, 5700);
    panel.setVisible(true);
    fuellt(7500, 5700);
    panel.setWidth(2000);
    fuellt(7000, 5700);
    main.setClientSize(10000, 7000);
    fuellt(8000, 6700);
    // Restored, the child has its own geometry again, and keeps it.
    kind.setWindowState(vbNormal);
    EXPECT_EQ(kind.geometry(), normal);
    kind.Move(100, 100, 3000, 2000);
    panel.setVisible(false);
    EXPECT_DOUBLE_EQ(kind.Width(), 3000);
}

// An MDI child's menu bar takes a row of its window only when its MDI form
// has no menu bar to show the child's menus in; a form of its own keeps its bar.
TEST_F(RuntimeTest, MdiChildMenusTakeNoRowUnderAnMdiFormWithAMenuBar) {
    struct Case {
        const char* name;
        bool mdiChild, parentMenus;
        bool rowInWindow;
    } cases[] = {
        {"child under an MDI form with menus", true, true, false},
        {"child under an MDI form without menus", true, false, true},
        {"form of its own", false, true, true},
    };
    const double row = GetSystemMetrics(SM_CYMENU) * Screen().TwipsPerPixelY();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFrm main;
        main.menBearb.setVisible(c.parentMenus);
        Form kind("Kind");
        kind.setMDIChild(c.mdiChild);
        Menu menDatei{&kind, "menDatei", "&Datei"};
        Form twin("Zwilling");  // the same window without menus
        main.Show();
        kind.Move(0, 0, 4000, 3000);
        twin.Move(0, 0, 4000, 3000);
        kind.Show();
        EXPECT_EQ(kind.menuBarInWindow(), c.rowInWindow);
        EXPECT_DOUBLE_EQ(twin.ScaleHeight() - kind.ScaleHeight(), c.rowInWindow ? row : 0);
        EXPECT_TRUE(Unload(kind));
        EXPECT_TRUE(Unload(main));
    }
}

TEST_F(RuntimeTest, OleDropReachesOnlyControlsThatAcceptIt) {
    MaskFrm f;
    std::vector<std::string> files;
    f.Lbl.OLEDragDrop = [&](DataObject& d, std::int32_t& effect, std::int16_t, std::int16_t, double, double) {
        if (d.GetFormat(vbCFFiles)) files = d.Files;
        effect = vbDropEffectMove;
    };
    f.Show();
    DataObject data;
    data.Files = {"/home/a/Brief.ZTD", "/home/a/Plan.PSG"};
    EXPECT_EQ(ui.oleDrop(f.Lbl, data, 5, 5), vbDropEffectNone);  // OLEDropMode 0
    EXPECT_TRUE(files.empty());
    f.Lbl.setOLEDropMode(1);
    EXPECT_EQ(ui.oleDrop(f.Lbl, data, 5, 5), vbDropEffectMove);
    EXPECT_EQ(files, data.Files);
    EXPECT_FALSE(data.GetFormat(vbCFText));
}

// Repaint requests of a custom control reach the window system once until
// the control paints: a fill that invalidates per change costs one request.
class Pane : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "Pane"; }
};

TEST_F(RuntimeTest, InvalidationsCoalesceUntilTheControlPaints) {
    Form f("F");
    Pane pane{&f, "Pane", {0, 0, 1500, 1500}};
    pane.Invalidate();
    EXPECT_EQ(ui.invalidations(), 0);  // no window yet: nothing to repaint
    Load(f);
    const int start = ui.invalidations();
    for (int i = 0; i < 100; ++i) pane.Invalidate();
    pane.Invalidate(PixelRect{0, 0, 5, 5});  // inside the outstanding whole repaint
    EXPECT_EQ(ui.invalidations(), start + 1);

    gfx::Image img(20, 20);
    auto canvas = gfx::createImageCanvas(img);
    input::paint(pane, *canvas, PixelRect{0, 0, 20, 20});
    pane.Invalidate(PixelRect{0, 0, 5, 5});  // a part asks on its own
    pane.Invalidate(PixelRect{5, 5, 9, 9});
    EXPECT_EQ(ui.invalidations(), start + 3);
    pane.Invalidate();
    pane.Invalidate();
    EXPECT_EQ(ui.invalidations(), start + 4);
    input::paint(pane, *canvas, PixelRect{0, 0, 20, 20});
    pane.Invalidate();
    EXPECT_EQ(ui.invalidations(), start + 5);
}

TEST_F(RuntimeTest, PastedCharactersTheCodePageLacksPassTheKeyPressCheckOfTypedOnes) {
    MaskFrm f;
    f.Show();
    // A's handler refuses what the code page lacks, as typed keys are refused;
    // B has no handler and takes what comes.
    std::vector<char32_t> refused;
    f.A.KeyPress = [&](std::int16_t& k) {
        const char32_t c = input::typedCharacter();
        if (k == 63 && c != 0 && c != U'?') {
            refused.push_back(c);
            k = 0;
        }
    };
    ui.type(f.A, "ab");
    struct Fall {
        const char* edited;  // the widget's text after the paste
        int caret;
        const char* kept;
        int keptCaret;
        std::vector<char32_t> refused;
    };
    const Fall faelle[] = {
        {"aŁódź ☃b", 7, "aód b", 4, {U'Ł', U'ź', U'☃'}},
        {"aéüß€?b", 6, "aéüß€?b", 6, {}},  // all in Windows-1252, "?" included
        {"a☃b", 2, "ab", 1, {U'☃'}},          // nothing kept: the text stays
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.edited);
        refused.clear();
        f.A.setText("ab");
        input::textEdited(f.A, fall.edited, fall.caret);
        EXPECT_EQ(f.A.Text(), fall.kept);
        EXPECT_EQ(f.A.SelStart(), fall.keptCaret);
        EXPECT_EQ(refused, fall.refused);
    }
    input::textEdited(f.B, "Łódź", 4);
    EXPECT_EQ(f.B.Text(), "Łódź");
}
