// The editor window's menus, tool bars, right-click menu, views and the
// password dialog, driven in this process through the test backend with
// the Austrian language texts.
#include "lang/RechtschreibFrm.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/TestSupport.h"
#include "textserver/TXEnterPasswordFrm.h"
#include "textserver/TXFormatFrm.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TXInsertFieldFrm.h"
#include "textserver/TXMagnifierFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using base::Variant;
using com::Value;
using namespace textserver;

// Gives the language text with number n. Tests compare captions through it, so they pin the number
// an item uses and not its wording. It needs the arrays that the fixture's constructor loads, so
// call it inside a test and not while static objects are built.
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }

// googletest builds a new fixture for each test, so every test has its own folder, server and
// event lists. The editor window is not loaded here: tests that need client settings in place at
// load time make them first and then call editor().
class EditorCommands : public forms::FormsTest {
protected:
    EditorCommands()
    {
        // The registry folder, the locale and the language texts are set before the server is
        // created, so that whatever it reads while starting comes from this test's folder and in
        // Austrian German.
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        base::setLocale("de_AT");
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        server = TextoraCls::create();
        // The sink stands in for a client that listens to the server. It notes every event id in
        // order of arrival, and for EvError also the text in the second argument. It holds a bare
        // pointer to the fixture, so the editor is unloaded in TearDown, while the two lists still
        // exist.
        server->advise(std::make_shared<com::EventSink>([this](std::int32_t id, com::Args& a) {
            events.push_back(id);
            if (id == EvError)
                errors.push_back(base::CStr(a[1].value.variant));
        }));
    }
    void TearDown() override
    {
        // A failed ASSERT can end a test with the editor still loaded and its text changed. The
        // question about unsaved changes is switched off before the unload, since no answer would
        // be scripted for it.
        if (TextoraFrm* f = LoadedEditor()) {
            Module().ShowSaveChangesMsg = false;
            forms::Unload(*f);
        }
        // The server reference held by the module goes after the window, and the fixed clock is
        // lifted so that the next test starts on real time. The registry variable is dropped last,
        // after the unload has had its chance to write settings.
        Module().ServerObject.reset();
        base::clearFixedClock();
        forms::FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Calls a server member the way a client does, through invoke and not through the C++ method.
    // Name and kind together pick the slot, so "Zoom" as Get and "Zoom" as Let are two different
    // calls. The values are moved into the argument list in the order given.
    Value call(std::string_view name, SlotKind kind, std::vector<Value> values = {})
    {
        com::Args a;
        for (auto& v : values) a.push_back({std::move(v), false});
        return server->invoke(slotId(name, kind), invokeKindOf(kind), a);
    }
    Variant get(std::string_view name) { return call(name, SlotKind::Get).variant; }
    // The result of a Let is dropped. A refused value therefore shows only in what a later get
    // returns or in the noted events.
    void let(std::string_view name, Variant v) { call(name, SlotKind::Let, {Value(std::move(v))}); }
    // The editor loaded on an empty document without a template.
    TextoraFrm& editor()
    {
        // An editor that is already loaded comes back as it is, with its text and settings. Just
        // the first call in a test, or the first after an unload, creates a new document.
        if (TextoraFrm* f = LoadedEditor())
            return *f;
        // Both switches have to be off before NewDoc, which loads the window: no template is then
        // looked for and no question about changes comes up. The last line relies on NewDoc having
        // loaded the editor and does not check for null.
        let("UseDocTemplate", Variant(false));
        let("ShowSaveChangesMsg", Variant(false));
        call("NewDoc", SlotKind::Method);
        return *LoadedEditor();
    }
    // Answers the editor's state queries from a table (others 0).
    void fakeState(TextoraFrm& f, std::map<int, std::int32_t> state)
    {
        // The table is captured by value, so it may be a temporary at the call. A later call
        // replaces the whole table and merges nothing: an id left out the second time answers 0
        // again. The fake stays in place for the rest of the test.
        f.stateQuery = [state](int id) {
            auto it = state.find(id);
            return Variant(it == state.end() ? std::int32_t{0} : it->second);
        };
    }
    // Counts how often one event arrived since the list was last cleared.
    int count(std::int32_t id) const { return static_cast<int>(std::count(events.begin(), events.end(), id)); }

    // Declared first because members are built in this order and destroyed in reverse: the folder
    // exists before the constructor body uses it and is removed after the server is gone.
    base::test::TempFolder tmp{"textora-commands"};
    std::shared_ptr<TextoraCls> server;
    std::vector<std::int32_t> events;
    std::vector<std::string> errors;
};

// ----------------------------------------------------------------- captions

TEST_F(EditorCommands, EveryMenuItemHasATextAndNoneShowsTheMissingMarker)
{
    TextoraFrm& f = editor();
    // The items are counted as they are checked. Without the lower limit below, an empty menu list
    // would let the loop run zero times and the test pass.
    int captioned = 0;
    for (forms::Menu* m : f.menus()) {
        SCOPED_TRACE(m->Name() + "(" + std::to_string(m->Index()) + ") " + m->Caption());
        EXPECT_FALSE(m->Caption().empty());
        EXPECT_EQ(m->Caption().find("?N?"), std::string::npos);
        EXPECT_EQ(m->Caption().find("?T?"), std::string::npos);
        ++captioned;
    }
    EXPECT_GT(captioned, 100);
}

// The expected captions are built from text numbers plus the marks that the editor adds, such as
// "..." or a leading "& ". The same number can serve two items: 2295 names the File menu and, with
// dots, an item of the Insert menu.
TEST_F(EditorCommands, CaptionsComeFromTheirNumbersWithTheMarksAdded)
{
    TextoraFrm& f = editor();
    const struct {
        // A reference, so the loop reads the live item and the table copies no menu.
        forms::Menu& item;
        std::string caption;
    } rows[] = {
        {f.MenuDatei, T(2295)},
        {f.menDatei(8), T(23515) + "..."},
        {f.menEinfugen(6), T(2295) + "..."},
        {f.menEinfugen(3), T(23555) + "..."}, // hidden, captioned as well
        {f.menTabelle(0), "& " + T(6730) + "..."},
        {f.menTabelleLoeschen(0), T(3100)},
        {f.menTabelleMarkieren(1), T(23635)},
        {f.menPopup1(5), T(2485)},
        {f.menPopup1(17), T(23670) + "..."},
        {f.menExtras(10), "Felder auf&lösen"},
        {f.menZoom(0), "25%"},
        {f.menZoom(8), "400%"},
        {f.menuHilfe, "&?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item.Name() + "(" + std::to_string(r.item.Index()) + ")");
        EXPECT_EQ(r.item.Caption(), r.caption);
    }
    // One caption is spelled out in full. The rows above take their expected text from T, and a
    // wrong language table would change both sides alike; this line would notice it.
    EXPECT_EQ(f.menDatei(8).Caption(), "Seitenansic&ht...");
    EXPECT_EQ(f.menTabelle(0).Caption().substr(0, 2), "& ");
    EXPECT_FALSE(f.menDatei(2).Visible());
    EXPECT_FALSE(f.menuPopup1.Visible());
}

// -------------------------------------------------------- menus that open

TEST_F(EditorCommands, EditMenuNamesTheStepAndEnablesByTheControlsState)
{
    TextoraFrm& f = editor();
    const struct {
        // Undo and redo use separate kind numbers for the same step, nine apart: 1 and 10 share
        // text 1018, 2 and 11 share 2050, 3 and 12 share 23675. Zero means nothing to undo or redo
        // and disables the item.
        std::int32_t undo, redo, cut, paste;
        std::string undoCaption, redoCaption;
    } rows[] = {
        {0, 0, 0, 0, T(2365), T(2370)},
        {1, 10, 1, 0, T(2365) + ": " + T(1018), T(2370) + ": " + T(1018)},
        {2, 11, 0, 1, T(2365) + ": " + T(2050), T(2370) + ": " + T(2050)},
        {3, 12, 1, 1, T(2365) + ": " + T(23675), T(2370) + ": " + T(23675)},
        {4, 13, 0, 0, T(2365), T(2370)}, // kinds outside the three: the base text, enabled
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("undo kind " + std::to_string(r.undo));
        fakeState(f, {{68, r.undo}, {69, r.redo}, {151, r.cut}, {152, r.paste}});
        // The items are brought up to date when their menu opens, so the click on the menu title
        // has to come after the fake state is set and before the items are looked at.
        ui.click(f.MenuBearbeiten);
        EXPECT_EQ(f.menBearbeiten(0).Caption(), r.undoCaption);
        EXPECT_EQ(f.menBearbeiten(0).Enabled(), r.undo != 0);
        EXPECT_EQ(f.menBearbeiten(1).Caption(), r.redoCaption);
        EXPECT_EQ(f.menBearbeiten(1).Enabled(), r.redo != 0);
        // One answer, that of query 151, governs both item 3 and item 4, while item 5 depends on
        // query 152 alone.
        EXPECT_EQ(f.menBearbeiten(3).Enabled(), r.cut != 0);
        EXPECT_EQ(f.menBearbeiten(4).Enabled(), r.cut != 0);
        EXPECT_EQ(f.menBearbeiten(5).Enabled(), r.paste != 0);
    }
}

TEST_F(EditorCommands, EditMenuFollowsTheRealControl)
{
    TextoraFrm& f = editor();
    // Whatever an earlier step left on the clipboard would enable item 5 and spoil the check for
    // an empty one.
    forms::Clipboard().Clear();
    ui.click(f.MenuBearbeiten);
    EXPECT_FALSE(f.menBearbeiten(0).Enabled());
    EXPECT_FALSE(f.menBearbeiten(3).Enabled()); // nothing selected
    EXPECT_FALSE(f.menBearbeiten(5).Enabled()); // nothing to paste
    // Typing gives the control something to undo and marking four letters gives it something to
    // cut. The menu is then opened again, because the items still carry the state of the last
    // opening.
    f.TXTextControl.setSelText("Baustelle");
    f.TXTextControl.setSelStart(0);
    f.TXTextControl.setSelLength(4);
    ui.click(f.MenuBearbeiten);
    EXPECT_TRUE(f.menBearbeiten(0).Enabled());
    EXPECT_EQ(f.menBearbeiten(0).Caption(), T(2365) + ": " + T(1018));
    EXPECT_TRUE(f.menBearbeiten(3).Enabled());
    ui.click(f.menBearbeiten(4)); // copy
    // Copying alone does not refresh item 5; the menu has to open once more to see the filled
    // clipboard.
    ui.click(f.MenuBearbeiten);
    EXPECT_TRUE(f.menBearbeiten(5).Enabled());
    // Undo through the menu takes the typing back.
    ui.click(f.menBearbeiten(0));
    EXPECT_EQ(f.TXTextControl.text(), "");
}

TEST_F(EditorCommands, TableMenuEnablesByTheTableMembers)
{
    // The answers come from fakeState, so states that are awkward to reach with real text can be
    // set directly, such as columns that can be deleted while the caret is not in a table.
    TextoraFrm& f = editor();
    // in table (120), can insert (110), column in (162), row in (163),
    // columns out (111), rows out (161).
    const struct {
        // Each field is named after the query it answers. The value 3 for s120 shows that any
        // number but zero counts as being in a table.
        std::int32_t s120, s110, s162, s163, s111, s161;
    } rows[] = {
        {0, 1, 0, 0, 0, 0}, {3, 0, 1, 1, 1, 1}, {3, 0, 1, 0, 0, 1}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.s120 << r.s110 << r.s162 << r.s163 << r.s111 << r.s161);
        fakeState(f, {{120, r.s120}, {110, r.s110}, {162, r.s162}, {163, r.s163}, {111, r.s111}, {161, r.s161}});
        ui.click(f.menuTabelle);
        const bool inTable = r.s120 != 0;
        EXPECT_EQ(f.menTabelle(0).Enabled(), r.s110 != 0);
        EXPECT_EQ(f.menTabelle(1).Enabled(), r.s162 != 0);
        EXPECT_EQ(f.menTabelleEinfugen(0).Enabled(), r.s162 != 0);
        EXPECT_EQ(f.menTabelleEinfugen(1).Enabled(), r.s162 != 0);
        EXPECT_EQ(f.menTabelleEinfugen(3).Enabled(), r.s163 != 0);
        EXPECT_EQ(f.menTabelleEinfugen(4).Enabled(), r.s163 != 0);
        for (forms::Menu* m : {&f.menTabelle(2), &f.menTabelleLoeschen(0), &f.menTabelle(3),
                               &f.menTabelleMarkieren(0), &f.menTabelleMarkieren(1), &f.menTabelleMarkieren(2)})
            EXPECT_EQ(m->Enabled(), inTable) << m->Name() << m->Index();
        EXPECT_EQ(f.menTabelleLoeschen(1).Enabled(), r.s111 != 0);
        EXPECT_EQ(f.menTabelleLoeschen(2).Enabled(), r.s161 != 0);
        // Item 5 needs just one of three answers. In the fourth row only s111 is 1: items 1 to 3
        // are off, yet item 5 and the second delete item are on.
        EXPECT_EQ(f.menTabelle(5).Enabled(), inTable || r.s111 != 0 || r.s161 != 0);
    }
}

TEST_F(EditorCommands, TableCommandsOffATableChangeNothing)
{
    TextoraFrm& f = editor();
    f.TXTextControl.setSelText("kein Tisch");
    ui.click(f.menuTabelle);
    EXPECT_FALSE(f.menTabelle(2).Enabled());
    EXPECT_FALSE(f.menTabelle(5).Enabled());
    // Inserting a table where the control cannot (read-only): the warning
    // instead of the dialog.
    f.TXTextControl.setProperty(65, Variant(true));
    // The answer is put in the script before the command that shows the box. The expected text is
    // part of it, so a different message would not match.
    ui.answerMsgBox(forms::vbOK, T(23690));
    f.MainToolbarClick("ID_TABLE");
    // Lifted again at once, so that the checks that follow run on a control that may be changed
    // and a text left alone really was left alone.
    f.TXTextControl.setProperty(65, Variant(false));
    // Deleting rows answered No leaves the text.
    ui.answerMsgBox(forms::vbNo, T(23695));
    // Called directly, since the menu item is disabled off a table and a click would not reach the
    // code under test.
    f.DeleteTableRowsProc(true);
    EXPECT_EQ(f.TXTextControl.text(), "kein Tisch");
    // Deleting or selecting the table where there is none: nothing changes.
    f.TXTextControl.setSelStart(2);
    f.TXTextControl.setSelLength(0);
    f.DeleteTableProc();
    f.SelectTable();
    EXPECT_EQ(f.TXTextControl.text(), "kein Tisch");
    // Position and length are compared as well as the text, because both procedures work through
    // the selection and could leave it moved without changing a letter.
    EXPECT_EQ(f.TXTextControl.selStart(), 2);
    EXPECT_EQ(f.TXTextControl.selLength(), 0);
}

// The editor with "Vor" and a table of three columns and two rows inserted
// through Table > Insert table; each cell holds "c<row><column>".
class EditorTables : public EditorCommands {
protected:
    // Builds the table the way a user does and returns its id, or 0 unless the document then holds
    // exactly one. ASSERT macros need a function that returns void, so the failure goes out as 0
    // and each test checks for it first.
    std::int16_t tableThroughTheMenu(TextoraFrm& f)
    {
        f.TXTextControl.setSelText("Vor");
        // The dialog's script is registered before the click that opens it. The counts are typed
        // as text, three columns and two rows, and the first button confirms them.
        ui.onShow("TXInsertTabFrm", [&](forms::Form& d) {
            static_cast<forms::ComboBox*>(d.control("cboCols"))->setText("3");
            static_cast<forms::ComboBox*>(d.control("cboRows"))->setText("2");
            ui.click(*d.control("Cmd", 0));
        });
        ui.click(f.menuTabelle);
        EXPECT_TRUE(f.menTabelle(0).Enabled());
        ui.click(f.menTabelle(0));
        const std::vector<std::int16_t> ids = f.TXTextControl.document().tableIds();
        if (ids.size() != 1)
            return 0;
        // Rows and columns count from 1, so row 2 column 3 holds "c23". No two cells share a text,
        // which lets the tests find a cell by a plain search.
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 3; ++c)
                f.TXTextControl.setCellText(ids[0], r, c, "c" + std::to_string(r) + std::to_string(c));
        return ids[0];
    }
    // The caret inside the cell's text.
    void caretIn(TextoraFrm& f, std::int16_t t, int row, int col)
    {
        // The start is set first and the length to zero after it, so a selection left by an
        // earlier step shrinks to a bare caret.
        f.TXTextControl.setSelStart(f.TXTextControl.cellStart(t, row, col));
        f.TXTextControl.setSelLength(0);
    }
};

// The menu and the toolbar button guard the same action differently: the menu item is disabled
// when the caret is in a table, while the button stays clickable and answers with a message. Both
// routes are tried from cell 1,1.
TEST_F(EditorTables, InsertTableOpensTheDialogAndInsideATableWarnsInstead)
{
    TextoraFrm& f = editor();
    const std::int16_t t = tableThroughTheMenu(f);
    ASSERT_NE(t, 0);
    EXPECT_EQ(f.TXTextControl.tableColumns(t), 3);
    EXPECT_EQ(f.TXTextControl.tableRows(t), 2);
    // Inside the table no table can be inserted: the menu item is off and
    // the button shows the warning rather than the dialog.
    caretIn(f, t, 1, 1);
    ui.click(f.menuTabelle);
    EXPECT_FALSE(f.menTabelle(0).Enabled());
    EXPECT_TRUE(f.menTabelle(3).Enabled());
    ui.answerMsgBox(forms::vbOK, T(23690));
    f.MainToolbarClick("ID_TABLE");
    EXPECT_EQ(f.TXTextControl.document().tableIds().size(), 1u);
}

// Each row names one mark item, cells the selection must contain and texts it must not. With the
// caret in row 2, column 2, item 0 takes the whole table but not "Vor", item 1 takes c21 to c23,
// and item 2 takes c22 alone.
TEST_F(EditorTables, MarkSelectsTheTableItsRowOrTheCellAtTheCaret)
{
    TextoraFrm& f = editor();
    const std::int16_t t = tableThroughTheMenu(f);
    ASSERT_NE(t, 0);
    const struct {
        int item;
        std::vector<std::string> in, out;
    } rows[] = {
        {0, {"c11", "c13", "c21", "c22", "c23"}, {"Vor"}},
        {1, {"c21", "c22", "c23"}, {"c11", "c13", "Vor"}},
        {2, {"c22"}, {"c21", "c23", "c12"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("Markieren " + std::to_string(r.item));
        // The caret goes back into the cell for each row, since the item before it left a larger
        // selection behind. The menu is opened afterwards so that the items are enabled for this
        // position.
        caretIn(f, t, 2, 2);
        ui.click(f.menuTabelle);
        ui.click(f.menTabelleMarkieren(static_cast<std::int16_t>(r.item)));
        const std::string selected = f.TXTextControl.selText();
        for (const std::string& s : r.in)
            EXPECT_NE(selected.find(s), std::string::npos) << s << " in " << selected;
        for (const std::string& s : r.out)
            EXPECT_EQ(selected.find(s), std::string::npos) << s << " in " << selected;
    }
}

TEST_F(EditorTables, DeleteTableAsksNothingAndKeepsTheTextAround)
{
    TextoraFrm& f = editor();
    const std::int16_t t = tableThroughTheMenu(f);
    ASSERT_NE(t, 0);
    caretIn(f, t, 2, 3);
    ui.click(f.menuTabelle);
    ASSERT_TRUE(f.menTabelleLoeschen(0).Enabled());
    // No message box is scripted: a question would fail the test.
    ui.click(f.menTabelleLoeschen(0));
    EXPECT_TRUE(f.TXTextControl.document().tableIds().empty());
    EXPECT_NE(f.TXTextControl.text().find("Vor"), std::string::npos);
    // Searching for "c2" covers the three cells of the second row in one check, as their texts all
    // begin with it.
    EXPECT_EQ(f.TXTextControl.text().find("c2"), std::string::npos);
}

TEST_F(EditorTables, DeleteRowAnsweredNoKeepsTheTableYesTakesTheRow)
{
    TextoraFrm& f = editor();
    const std::int16_t t = tableThroughTheMenu(f);
    ASSERT_NE(t, 0);
    // The caret decides which row goes. In row 1 it makes "c12" the text to look for afterwards,
    // while the second row is the one that stays.
    caretIn(f, t, 1, 2);
    ui.click(f.menuTabelle);
    ASSERT_TRUE(f.menTabelleLoeschen(2).Enabled());
    ui.answerMsgBox(forms::vbNo, T(23695));
    ui.click(f.menTabelleLoeschen(2));
    // After No the table still has both rows and the caret has not left the first, so the same
    // item can be clicked again without opening the menu anew.
    EXPECT_EQ(f.TXTextControl.tableRows(t), 2);
    ui.answerMsgBox(forms::vbYes, T(23695));
    ui.click(f.menTabelleLoeschen(2));
    EXPECT_EQ(f.TXTextControl.tableRows(t), 1);
    EXPECT_EQ(f.TXTextControl.text().find("c12"), std::string::npos);
}

// "Gitternetzlinien ausblenden" hides the table cells' edges on the screen
// and shows them again, its check mark following.
TEST_F(EditorCommands, TheGridLinesItemTogglesTheCellEdges)
{
    TextoraFrm& f = editor();
    // The starting state is asserted, not assumed: the two clicks prove a toggle only if the item
    // begins unchecked and the edges begin visible.
    ASSERT_FALSE(f.menTabelle(8).Checked());
    ASSERT_NE(base::CLng(f.TXTextControl.property(115)), 0);
    ui.click(f.menTabelle(8));
    EXPECT_TRUE(f.menTabelle(8).Checked());
    EXPECT_EQ(base::CLng(f.TXTextControl.property(115)), 0);
    ui.click(f.menTabelle(8));
    EXPECT_FALSE(f.menTabelle(8).Checked());
    EXPECT_NE(base::CLng(f.TXTextControl.property(115)), 0);
}

// Items whose member the control lacks do nothing; before, the error went
// to the backend's error handler.
TEST_F(EditorCommands, AMenuItemOnAMemberTheControlLacksReachedTheErrorHandler)
{
    TextoraFrm& f = editor();
    // A text is put in first, so that an item which wrongly acted on the document would show as a
    // changed text.
    f.TXTextControl.setSelText("Baustelle");
    struct Row {
        const char* what;
        forms::Menu& item;
    } rows[] = {
        {"numbering dialog", f.menFormat(2)},
        {"character dialog", f.menFormat(0)},
        {"style sheets", f.menFormat(8)},
        {"find", f.menBearbeiten(10)},
        {"table properties", f.menTabelle(5)},
        {"column right", f.menTabelleEinfugen(0)},
        {"row above from the right-click menu", f.menPopup1(13)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The check mark is compared with its own state before the click, so the loop suits items
        // that start checked as well as those that start unchecked.
        const bool checked = r.item.Checked();
        ui.click(r.item);
        EXPECT_EQ(r.item.Checked(), checked);
        EXPECT_EQ(f.TXTextControl.text(), "Baustelle");
    }
    // The fixture's sink fills this list on each error event. It is checked once after the loop,
    // so one entry from any of the seven items fails the test.
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditorCommands, FrameItemOpensTheFrameDialogOnTheEditorsControl)
{
    TextoraFrm& f = editor();
    f.TXTextControl.setSelText("Rahmen");
    f.TXTextControl.setSelStart(0);
    f.TXTextControl.setSelLength(-1);
    // The expectations in the script run only when the dialog opens. Without this flag a click
    // that opened nothing would skip them all unnoticed.
    bool shown = false;
    ui.onShow("TXFormatFrm", [&](forms::Form& d) {
        shown = true;
        auto& dlg = static_cast<TXFormatFrm&>(d);
        // The addresses are compared: the dialog has to work on the editor's own control, or the
        // frame set below would land elsewhere.
        EXPECT_EQ(dlg.TXControl, &f.TXTextControl);
        ui.click(dlg.Chk[0]); // left side on
        ui.click(dlg.Cmd[0]);
    });
    ui.click(f.menuFormat);
    ui.click(f.menFormat(3));
    EXPECT_TRUE(shown);
    // The sides are bits in one number. The mask picks the left one, so other sides may be set or
    // not without failing the test.
    EXPECT_EQ(f.TXTextControl.document().paragraph(0).format.frame.sides & wordproc::side::Left,
              wordproc::side::Left);
}

// This works on the real control, without fakeState. The steps build on one another: each is done,
// undone and redone, so the next one starts on its result. Their order in the table must therefore
// stay as it is.
TEST_F(EditorCommands, EditMenuNamesTheRealControlsStepsForUndoAndRedo)
{
    TextoraFrm& f = editor();
    wordproc::TextControl& tx = f.TXTextControl;
    const struct {
        const char* what;
        std::function<void()> step;
        std::int32_t kindText;
    } rows[] = {
        {"typing", [&] { tx.setSelText("Baustelle Wien"); }, 1018},
        {"deleting",
         [&] {
             tx.setSelStart(0);
             tx.setSelLength(4);
             // The deletion goes through the menu item, and the four letters "Baus" have to be
             // selected for it.
             ui.click(f.menBearbeiten(7));
         },
         2050},
        {"formatting",
         [&] {
             tx.setSelStart(0);
             tx.setSelLength(3);
             tx.setProperty(6, Variant(true));
         },
         23675},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.step();
        ui.click(f.MenuBearbeiten);
        EXPECT_EQ(f.menBearbeiten(0).Caption(), T(2365) + ": " + T(r.kindText));
        EXPECT_TRUE(f.menBearbeiten(0).Enabled());
        // Taken back: redo names the same step.
        ui.click(f.menBearbeiten(0));
        ui.click(f.MenuBearbeiten);
        EXPECT_EQ(f.menBearbeiten(1).Caption(), T(2370) + ": " + T(r.kindText));
        EXPECT_TRUE(f.menBearbeiten(1).Enabled());
        // Redo puts the step back, otherwise the next row would begin on a text without it:
        // deleting needs the typed text, and the final check needs the deletion.
        ui.click(f.menBearbeiten(1));
    }
    // "Baustelle Wien" without its first four letters. The formatting step changes no text.
    EXPECT_EQ(tx.text(), "telle Wien");
}

TEST_F(EditorCommands, RightClickMenuByUndoSelectionTableAndFieldMode)
{
    TextoraFrm& f = editor();
    // The rows set the nine answers and the field mode independently of each other. In the fourth,
    // for example, columns can be inserted but rows cannot, so item 14 shows and item 13 does not,
    // although both belong to the table part.
    const struct {
        std::int32_t undo, redo, cut, paste, table, rowIn, colIn, rowsOut, colsOut;
        bool fieldMode;
    } rows[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, true},
        {1, 0, 1, 1, 0, 0, 0, 0, 0, false},
        {0, 10, 0, 1, 2, 1, 1, 1, 1, true},
        {3, 12, 1, 0, 2, 0, 1, 1, 0, false},
        {2, 11, 0, 0, 2, 1, 0, 0, 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.undo << r.redo << r.cut << r.paste << r.table << r.fieldMode);
        Module().FieldModeEnabled = r.fieldMode;
        fakeState(f, {{68, r.undo}, {69, r.redo}, {151, r.cut}, {152, r.paste}, {120, r.table},
                      {163, r.rowIn}, {162, r.colIn}, {161, r.rowsOut}, {111, r.colsOut}});
        // The state is set directly, without popping the menu up, so no choice has to be scripted.
        // Items 0 to 5 are greyed when they do not apply, while items 11 to 17 are hidden.
        f.SetPopupMenuState();
        EXPECT_EQ(f.menPopup1(0).Enabled(), r.undo != 0);
        EXPECT_EQ(f.menPopup1(1).Enabled(), r.redo != 0);
        EXPECT_EQ(f.menPopup1(3).Enabled(), r.cut != 0);
        EXPECT_EQ(f.menPopup1(4).Enabled(), r.cut != 0);
        EXPECT_EQ(f.menPopup1(5).Enabled(), r.paste != 0);
        EXPECT_EQ(f.menPopup1(11).Visible(), r.fieldMode);
        EXPECT_EQ(f.menPopup1(12).Visible(), r.table != 0);
        EXPECT_EQ(f.menPopup1(13).Visible(), r.rowIn != 0);
        EXPECT_EQ(f.menPopup1(14).Visible(), r.colIn != 0);
        EXPECT_EQ(f.menPopup1(15).Visible(), r.rowsOut != 0);
        EXPECT_EQ(f.menPopup1(16).Visible(), r.colsOut != 0);
        EXPECT_EQ(f.menPopup1(17).Visible(), r.table != 0);
        // Items left as designed.
        EXPECT_TRUE(f.menPopup1(7).Visible());
        EXPECT_TRUE(f.menPopup1(10).Visible());
    }
}

TEST_F(EditorCommands, FieldModeFromTheRightClickMenuAndTheButtonStayInStep)
{
    TextoraFrm& f = editor();
    comctl::Tool& button = f.MainToolbar.Tools()("ID_FIELDS");
    const std::int32_t before = Fields().FieldMode();
    // A right-button release pops the menu up; the script chooses item 11.
    ui.choosePopup("menPopup1", 11);
    ui.mouseUp(f.TXTextControl, forms::vbRightButton, 10, 10);
    const std::int32_t after = Fields().FieldMode();
    EXPECT_NE(after, before);
    // Compares two truth values: the button is pressed exactly when the field mode is 1. This
    // holds for whichever mode the test started with.
    EXPECT_EQ(button.Value() == comctl::tbrPressed, after == 1);
    // The button itself, clicked: the mode follows its new state.
    button.setValue(button.Value() == comctl::tbrPressed ? comctl::tbrUnpressed : comctl::tbrPressed);
    f.MainToolbarClick("ID_FIELDS");
    EXPECT_EQ(Fields().FieldMode(), before);
    EXPECT_EQ(button.Value() == comctl::tbrPressed, before == 1);
}

// The caption depends on whether the password field holds anything besides blanks. The second row
// is three blanks, an "x" and 26 more blanks, 30 characters in all, and counts as protected; 30
// blanks and an empty string both count as unprotected.
TEST_F(EditorCommands, ExtrasItemReadsProtectOrLiftByThePasswordField)
{
    TextoraFrm& f = editor();
    const struct {
        std::string field;
        std::string caption;
    } rows[] = {
        {std::string(30, ' '), T(23685) + "..."},
        {"   x" + std::string(26, ' '), T(23680) + " ..."},
        {"", T(23685) + "..."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("[" + r.field + "]");
        Module().CurrentDoc.Password = r.field;
        // The field is set directly, so the Extras menu has to open again to read it and change
        // the caption.
        ui.click(f.menuExtras);
        EXPECT_EQ(f.menExtras(2).Caption(), r.caption);
    }
}

// ------------------------------------------------------- views and zoom

TEST_F(EditorCommands, ZoomIsClampedAndTheMenuChecksItsStep)
{
    // Values outside 10 to 400 are moved to the nearer end: 9 and -3 become 10, 401 becomes 400.
    // The two ends themselves pass unchanged.
    TextoraFrm& f = editor();
    const struct {
        std::int16_t asked, set;
    } rows[] = {{5, 10}, {9, 10}, {10, 10}, {100, 100}, {400, 400}, {401, 400}, {500, 400}, {-3, 10}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.asked);
        f.SetZoom(r.asked);
        EXPECT_EQ(f.TXTextControl.zoom(), r.set);
    }
    // The client's member clamps too.
    let("Zoom", Variant(std::int16_t{500}));
    EXPECT_EQ(base::CLng(get("Zoom")), 400);
    ui.click(f.menZoom(8));
    EXPECT_EQ(f.TXTextControl.zoom(), 400);
    ui.click(f.MenuAnsicht);
    // All nine items are looked at, not just the one expected, so a check mark left on another
    // step would be found.
    for (std::int16_t i = 0; i <= 8; ++i)
        EXPECT_EQ(f.menZoom(i).Checked(), i == 8) << i;
    ui.click(f.menZoom(1));
    EXPECT_EQ(f.TXTextControl.zoom(), 50);
}

TEST_F(EditorCommands, ViewMenuChecksTheViewModeAndEnablesHeadersOnlyInPageView)
{
    TextoraFrm& f = editor();
    ui.click(f.menAnsicht(0));
    // The check marks and the headers item follow the view when the menu opens. After each change
    // of view the menu is therefore opened before anything is compared.
    ui.click(f.MenuAnsicht);
    EXPECT_TRUE(f.menAnsicht(0).Checked());
    EXPECT_FALSE(f.menAnsicht(1).Checked());
    EXPECT_FALSE(f.menAnsicht(3).Enabled());
    ui.click(f.menAnsicht(1));
    ui.click(f.MenuAnsicht);
    EXPECT_FALSE(f.menAnsicht(0).Checked());
    EXPECT_TRUE(f.menAnsicht(1).Checked());
    EXPECT_TRUE(f.menAnsicht(3).Enabled());
}

// The view chosen in the View menu is the document's: it is saved with it
// and comes back when the file is opened again.
TEST_F(EditorCommands, TheChosenViewIsStoredWithTheDocument)
{
    for (const std::int16_t item : {0, 1}) {
        SCOPED_TRACE(item);
        TextoraFrm& f = editor();
        // The menu item and the stored mode are different numbers: item 0 gives mode 0, item 1
        // gives mode 2.
        const std::int32_t mode = item == 0 ? 0 : 2;
        // Choosing the other view first makes the next click a real change, even if the editor
        // already was in the wanted view.
        ui.click(f.menAnsicht(item == 0 ? 1 : 0)); // the other view first
        ui.click(f.menAnsicht(item));
        EXPECT_EQ(base::CLng(get("DocViewMode")), mode);
        const std::string path = tmp / ("Ansicht" + std::to_string(item) + ".ztd");
        ASSERT_EQ(base::CLng(call("SaveDocument", SlotKind::Method, {Value(Variant(path)), Value(Variant(std::int32_t{3}))})
                                 .variant),
                  1);
        call("NewDoc", SlotKind::Method);
        // A new document returns to mode 2. In the pass with mode 0 the value read after loading
        // can therefore come only from the file.
        EXPECT_EQ(base::CLng(get("DocViewMode")), 2);
        ASSERT_NE(base::CLng(call("LoadDocument", SlotKind::Method,
                                  {Value(Variant(path)), Value(Variant(std::int32_t{3})), Value(Variant(true))})
                                 .variant),
                  0);
        EXPECT_EQ(base::CLng(get("DocViewMode")), mode);
        // The control is asked as well as the server's member, as the stored mode has to reach the
        // screen and not just the variable.
        EXPECT_EQ(f.TXTextControl.viewMode(), mode);
    }
}

TEST_F(EditorCommands, ScreenElementsHideTheirBarsAndUntickTheirItems)
{
    TextoraFrm& f = editor();
    // The top edge is noted before any bar is hidden. It serves twice: to see the text area move
    // up, and to see it come back to the same place.
    const double top = f.TXTextControl.Top();
    f.ShowHideScreenElement(16, false, true);
    EXPECT_EQ(f.TXTextControl.Top(), top);
    EXPECT_TRUE(f.MainToolbar.Visible());
    // The elements are bits that can be added: 1 is the main toolbar and 4 the ruler. The button
    // bar and its View item stay on, which shows that a bit left out is left alone.
    f.ShowHideScreenElement(1 + 4, false, true);
    EXPECT_FALSE(f.MainToolbar.Visible());
    EXPECT_FALSE(f.TXRuler.Visible());
    EXPECT_TRUE(f.TXButtonBar.Visible());
    EXPECT_FALSE(f.menAnsicht(5).Checked());
    EXPECT_FALSE(f.menAnsicht(7).Checked());
    EXPECT_TRUE(f.menAnsicht(6).Checked());
    EXPECT_LT(f.TXTextControl.Top(), top); // the text area moved up
    // The View items switch them back.
    ui.click(f.menAnsicht(5));
    ui.click(f.menAnsicht(7));
    EXPECT_TRUE(f.MainToolbar.Visible());
    EXPECT_TRUE(f.TXRuler.Visible());
    EXPECT_EQ(f.TXTextControl.Top(), top);
    // Hiding the magnifier that is not shown collapses the selection.
    f.TXTextControl.setSelText("Lupe");
    f.TXTextControl.setSelStart(0);
    f.TXTextControl.setSelLength(4);
    f.ShowHideScreenElement(32, false, true);
    EXPECT_EQ(f.TXTextControl.selLength(), 0);
    EXPECT_FALSE(f.magnifierShown());
}

// ----------------------------------------------------------- menu visibility

TEST_F(EditorCommands, HidingTheFileMenuHidesItsItemsAndButtons)
{
    TextoraFrm& f = editor();
    comctl::Tools& tools = f.MainToolbar.Tools();
    // Whether the mail button and the send item show depends on the system the test runs on, so
    // their state is noted here and compared later instead of being expected to be on or off.
    const bool mailBefore = tools("ID_MAIL").Visible();
    const bool sendBefore = f.menDatei(11).Visible();
    f.ShowHideMenu(1, false);
    EXPECT_FALSE(f.MenuDatei.Visible());
    for (std::int16_t i : {0, 1, 4, 5, 7, 8, 9, 12})
        EXPECT_FALSE(f.menDatei(i).Visible()) << i;
    for (const char* key : {"ID_NEW", "ID_OPEN", "ID_SAVE", "ID_PREVIEW", "ID_PRINT"})
        EXPECT_FALSE(tools(key).Visible()) << key;
    EXPECT_EQ(tools("ID_MAIL").Visible(), mailBefore);
    EXPECT_EQ(f.menDatei(11).Visible(), sendBefore);
    EXPECT_TRUE(f.menDatei(14).Visible());
    // Items 3, 6 and 10 are separators. They are not hidden by the call itself but go because no
    // visible items are left around them to divide.
    EXPECT_FALSE(f.menDatei(3).Visible());
    EXPECT_FALSE(f.menDatei(6).Visible());
    EXPECT_FALSE(f.menDatei(10).Visible());
}

TEST_F(EditorCommands, SeparatorsFollowTheItemsAroundThem)
{
    TextoraFrm& f = editor();
    // Bit 2 hides the first item of the File menu and bit 4 the second. The separator below stays
    // while one of them shows and goes with the last, so the two calls are made one after the
    // other.
    f.ShowHideMenu(2, false);
    EXPECT_FALSE(f.menDatei(0).Visible());
    EXPECT_TRUE(f.menDatei(3).Visible()); // "Öffnen" still shows
    f.ShowHideMenu(4, false);
    EXPECT_FALSE(f.menDatei(3).Visible());
    f.ShowHideMenu(256, false);
    EXPECT_FALSE(f.menAnsicht(3).Visible());
    EXPECT_FALSE(f.menAnsicht(4).Visible());
    f.ShowHideMenu(2048, false);
    EXPECT_FALSE(f.menuExtras.Visible());
}

TEST_F(EditorCommands, InvisibleMenusOfTheClientHideItemsAndButtonsAndNeverBringThemBack)
{
    TextoraFrm& f = editor();
    comctl::Tools& tools = f.MainToolbar.Tools();
    // 598 is 2 + 4 + 16 + 64 + 512, five bits, and five of the rows below are marked hidden. The
    // others check that their neighbours stay visible.
    let("InvisibleMenus", Variant(std::int32_t{598}));
    const struct {
        std::int16_t item;
        const char* button;
        bool hidden;
    } rows[] = {
        {0, "ID_NEW", true},     {1, "ID_OPEN", true},   {4, "ID_SAVE", false},
        {5, nullptr, true},      {7, nullptr, false},    {8, "ID_PREVIEW", true},
        {9, "ID_PRINT", true},   {12, nullptr, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        EXPECT_EQ(f.menDatei(r.item).Visible(), !r.hidden);
        // Some menu items have no toolbar button. Their key is null and must not be used to look
        // one up.
        if (r.button) {
            EXPECT_EQ(tools(r.button).Visible(), !r.hidden);
        }
    }
    EXPECT_TRUE(f.MenuDatei.Visible());
    // A smaller mask later brings nothing back.
    let("InvisibleMenus", Variant(std::int32_t{0}));
    EXPECT_FALSE(f.menDatei(0).Visible());
    EXPECT_FALSE(tools("ID_NEW").Visible());
}

TEST_F(EditorCommands, InvisibleMenusSetBeforeTheEditorLoadsApplyAtLoad)
{
    // Set before editor() is called, so no window exists yet. The mask has to be kept by the
    // server and applied when the editor loads; 1024 hides an item of the Insert menu and 64 the
    // preview with its button.
    let("InvisibleMenus", Variant(std::int32_t{1024 + 64}));
    TextoraFrm& f = editor();
    EXPECT_FALSE(f.menEinfugen(1).Visible());
    EXPECT_FALSE(f.menDatei(8).Visible());
    EXPECT_FALSE(f.MainToolbar.Tools()("ID_PREVIEW").Visible());
    EXPECT_TRUE(f.menDatei(9).Visible());
}

// ------------------------------------------------------------------ tool bars

TEST_F(EditorCommands, MainToolbarButtonsInTheirKeyOrder)
{
    // Has to be set before the window loads. The toolbar is built then, and the field mode decides
    // whether one separator more goes in, which would shift all the positions after it.
    Module().FieldModeEnabled = true;
    TextoraFrm& f = editor();
    const std::vector<std::string> expected = {
        "ID_NEW", "ID_OPEN", "ID_SAVE", "ID_MAIL", "", "ID_PRINT", "ID_PREVIEW", "ID_SPELL", "",
        "ID_CUT", "ID_COPY", "ID_PASTE", "ID_FORMAT", "", "ID_UNDO", "ID_REDO", "", "ID_FONT_LARGER",
        "ID_FONT_SMALLER", "ID_MAGNIFIER", "ID_INDENT_SMALLER", "ID_INDENT_LARGER", "", "ID_HYPERLINK",
        "ID_TABLE", "", "ID_FIELDS", "", "ID_ADRMATCH", ""};
    comctl::Tools& tools = f.MainToolbar.Tools();
    std::vector<std::string> keys;
    // Positions count from 1. A number in the Variant picks a tool by place, while a string picks
    // it by key. Separators have an empty key, which is why the expected list contains "".
    for (std::int32_t i = 1; i <= tools.Count(); ++i)
        keys.push_back(tools(Variant(i)).Key());
    EXPECT_EQ(keys, expected);
    EXPECT_FALSE(tools("ID_SPELL").Visible());
    EXPECT_FALSE(tools("ID_HYPERLINK").Visible());
    EXPECT_TRUE(tools("ID_FIELDS").Visible());
    EXPECT_EQ(tools("ID_FIELDS").Style(), comctl::ToolStyle::Check);
    EXPECT_EQ(tools("ID_ADRMATCH").Style(), comctl::ToolStyle::Placeholder);
    EXPECT_FLOAT_EQ(tools("ID_ADRMATCH").Width(), 2000);
    // Tips: "&" removed where the text carries one, the first letter
    // of "ID_CUT" upper-cased.
    EXPECT_EQ(tools("ID_SAVE").ToolTipText(), lang::Sprache().ResS(2315, true));
    EXPECT_EQ(tools("ID_SAVE").ToolTipText().find('&'), std::string::npos);
    EXPECT_EQ(tools("ID_CUT").ToolTipText(), "Ausschneiden");
    EXPECT_EQ(tools("ID_FORMAT").ToolTipText(), T(6760));
    EXPECT_EQ(base::CStr(f.HeaderFooterToolBar.Tools()("ID_CHANGE_HF").Image()), "ID_JUMP");
    EXPECT_EQ(f.HeaderFooterToolBar.Tools()("ID_TIME").ToolTipText(), T(2985));
}

TEST_F(EditorCommands, FieldsButtonAndAddressMatchFollowTheClientsSwitches)
{
    const struct {
        bool fieldMode, adrMatch;
    } rows[] = {{false, false}, {true, true}, {false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.fieldMode << r.adrMatch);
        // Both switches are set while no editor is loaded, as the row before has unloaded its own.
        // What the first group of checks sees is therefore the state at load.
        let("FieldModeEnabled", Variant(r.fieldMode));
        let("AdrMatchEnabled", Variant(r.adrMatch));
        TextoraFrm& f = editor();
        comctl::Tools& tools = f.MainToolbar.Tools();
        EXPECT_EQ(tools("ID_FIELDS").Visible(), r.fieldMode);
        // One separator fewer without the field mode.
        int separators = 0;
        for (std::int32_t i = 1; i <= tools.Count(); ++i)
            separators += tools(Variant(i)).Style() == comctl::ToolStyle::Separator ? 1 : 0;
        // The list of buttons has eight separators with the field mode on. Loaded without it, the
        // toolbar has one fewer and so seven.
        EXPECT_EQ(separators, r.fieldMode ? 8 : 7);
        EXPECT_EQ(tools("ID_ADRMATCH").Visible(), r.adrMatch);
        EXPECT_EQ(f.btnAdrMatch.Visible(), r.adrMatch);
        EXPECT_EQ(f.menExtras(9).Visible(), r.adrMatch);
        // Switched later by the client: all three follow.
        let("AdrMatchEnabled", Variant(!r.adrMatch));
        EXPECT_EQ(tools("ID_ADRMATCH").Visible(), !r.adrMatch);
        EXPECT_EQ(f.btnAdrMatch.Visible(), !r.adrMatch);
        EXPECT_EQ(f.menExtras(9).Visible(), !r.adrMatch);
        let("FieldModeEnabled", Variant(!r.fieldMode));
        EXPECT_EQ(tools("ID_FIELDS").Visible(), !r.fieldMode);
        // The window is unloaded at the end of each row, so that editor() loads a new one with the
        // next pair of switches. The question about changes is switched off before that.
        Module().ShowSaveChangesMsg = false;
        forms::Unload(f);
    }
}

TEST_F(EditorCommands, HeaderFooterBarShowsOnlyWhileAPartIsEdited)
{
    TextoraFrm& f = editor();
    EXPECT_FALSE(f.HeaderFooterToolBar.Visible());
    // Headers and footers are set up first, then one is entered. Leaving it again has to take the
    // bar away, as it had not been visible at the start.
    f.InitHeadersAndFooters();
    f.EnterHeadersAndFooters(true, 1);
    EXPECT_TRUE(f.HeaderFooterToolBar.Visible());
    f.EnterHeadersAndFooters(false, -1);
    EXPECT_FALSE(f.HeaderFooterToolBar.Visible());
}

// ------------------------------------------------------------ format painter

TEST_F(EditorCommands, FormatPainterSingleDoubleAndOffByTheDoubleClickTime)
{
    // With a fixed clock the time between two clicks is exactly what the test says, however slow
    // the machine is.
    base::setFixedClock(base::DateSerial(2026, 12, 16), 100000);
    TextoraFrm& f = editor();
    const std::uint32_t dbl = forms::DoubleClickTime();
    comctl::Tool& button = f.MainToolbar.Tools()("ID_FORMAT");
    f.MainToolbarClick("ID_FORMAT");
    EXPECT_EQ(f.copyFormatMode(), 1);
    EXPECT_EQ(button.Value(), comctl::tbrPressed);
    // The limit itself still counts as a double click: a second click after exactly dbl ms gives
    // mode 2, and one ms more makes the next click a single one, which ends the mode. After
    // another pause a click starts again with mode 1.
    base::advanceFixedClock(dbl); // within the double-click time
    f.MainToolbarClick("ID_FORMAT");
    EXPECT_EQ(f.copyFormatMode(), 2);
    base::advanceFixedClock(dbl + 1);
    f.MainToolbarClick("ID_FORMAT");
    EXPECT_EQ(f.copyFormatMode(), 0);
    EXPECT_EQ(button.Value(), comctl::tbrUnpressed);
    base::advanceFixedClock(dbl + 1);
    f.MainToolbarClick("ID_FORMAT");
    EXPECT_EQ(f.copyFormatMode(), 1);
}

TEST_F(EditorCommands, FormatPainterOnceAndRepeated)
{
    base::setFixedClock(base::DateSerial(2026, 12, 16), 100000);
    TextoraFrm& f = editor();
    wordproc::TextControl& tx = f.TXTextControl;
    tx.setSelText("fett eins zwei drei");
    // The four words start at 0, 5, 10 and 15, and each has four letters, so every call with
    // length 4 marks one whole word.
    auto select = [&](std::int32_t start, std::int32_t length) {
        tx.setSelStart(start);
        tx.setSelLength(length);
    };
    // Reads the format by selecting one character, so it replaces the selection. Anything that
    // needs a selection afterwards has to make it again.
    auto boldAt = [&](std::int32_t start) {
        select(start, 1);
        return tx.fontBold();
    };
    // Only the first word is bold. It is the source for both parts of the test: the painter takes
    // its format from what is selected when the button is clicked.
    select(0, 4);
    tx.setFontBold(true);
    // Once: the first selection takes it, the mode ends.
    f.MainToolbarClick("ID_FORMAT");
    select(5, 4);
    // Releasing the left button is what applies the copied format. Selecting alone, as a program
    // does, would change nothing.
    ui.mouseUp(tx, forms::vbLeftButton, 5, 5);
    EXPECT_EQ(f.copyFormatMode(), 0);
    EXPECT_TRUE(boldAt(5));
    // A second selection and release after the mode has ended. The word must stay as it was, which
    // shows that the single click was good for one use.
    select(10, 4);
    ui.mouseUp(tx, forms::vbLeftButton, 5, 5);
    EXPECT_FALSE(boldAt(10));
    // Repeated: every following selection.
    select(0, 4);
    // The long pause separates this click from the one made earlier, so the two are not taken for
    // a double click. The next one follows after 100 ms and turns the mode to repeated.
    base::advanceFixedClock(5000);
    f.MainToolbarClick("ID_FORMAT");
    base::advanceFixedClock(100);
    f.MainToolbarClick("ID_FORMAT");
    ASSERT_EQ(f.copyFormatMode(), 2);
    select(10, 4);
    ui.mouseUp(tx, forms::vbLeftButton, 5, 5);
    select(15, 4);
    ui.mouseUp(tx, forms::vbLeftButton, 5, 5);
    EXPECT_EQ(f.copyFormatMode(), 2);
    EXPECT_TRUE(boldAt(10));
    EXPECT_TRUE(boldAt(15));
}

// ----------------------------------------------------- font, indent, colour

TEST_F(EditorCommands, IndentStepsToTheNeighbouringTabStops)
{
    TextoraFrm& f = editor();
    wordproc::TextControl& tx = f.TXTextControl;
    tx.setSelText("Absatz");
    // Deliberately not in ascending order. The neighbouring stop has to be found by its position,
    // not by its number: from 567 the next one is 1134, which is tab 1.
    const std::int32_t stops[] = {1134, 567, 2268};
    // All fourteen tabs are written, the last eleven with 0, so no stop the control had before can
    // get in the way. Zero means an unused tab and is not a place to step to.
    for (std::int16_t n = 1; n <= 14; ++n) {
        tx.setCurrentTab(n);
        tx.setTabPosition(n <= 3 ? stops[n - 1] : 0);
    }
    // Past the last stop the indent stays at 2268, and before the first one it goes to 0. From
    // 800, which is no stop, one step back gives 567 and not 800 less some fixed amount.
    const struct {
        std::int32_t from;
        bool larger;
        std::int32_t to;
    } rows[] = {{0, true, 567}, {567, true, 1134}, {1134, true, 2268}, {2268, true, 2268},
                {2268, false, 1134}, {567, false, 0}, {800, false, 567}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << (r.larger ? " +" : " -"));
        tx.setIndentLeft(r.from);
        f.MainToolbarClick(r.larger ? "ID_INDENT_LARGER" : "ID_INDENT_SMALLER");
        EXPECT_EQ(tx.indentLeft(), r.to);
    }
}

TEST_F(EditorCommands, BackgroundColourCancelledChangesNothing)
{
    TextoraFrm& f = editor();
    wordproc::TextControl& tx = f.TXTextControl;
    tx.setSelText("Farbe");
    tx.setSelStart(0);
    tx.setSelLength(5);
    // The colour is read from the control and not assumed, so the test holds for whatever
    // background the text begins with.
    const std::int32_t before = tx.textBackColor();
    ui.cancelDialog(forms::DialogKind::Color);
    ui.click(f.menFormat(7));
    EXPECT_EQ(tx.textBackColor(), before);
    // The script stands in for the colour dialog: it fills in the choice, and returning true
    // confirms it. The second click shows that the item works, so the unchanged colour before it
    // was due to the cancelling.
    ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
        r.color = forms::RGB(255, 255, 0);
        return true;
    });
    ui.click(f.menFormat(7));
    EXPECT_EQ(tx.textBackColor(), static_cast<std::int32_t>(forms::RGB(255, 255, 0)));
}

// ------------------------------------------------------------ spelling, mail

TEST_F(EditorCommands, SpellCheckKeepsACorrectedWordBold)
{
    TextoraFrm& f = editor();
    call("Show", SlotKind::Method); // the check ends with the focus in the text
    // The temporary folder is pointed into the test's own folder before the check starts.
    TextoraAllgem().setTempPfad(tmp.path() + "/");
    // Only the misspelt word is bold. The replacement has a different length, so it cannot simply
    // inherit the format letter by letter.
    f.InsertRTFText("{\\rtf1 Das {\\b Hauss} steht.}");
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& d) {
        EXPECT_EQ(d.LWort.Caption(), "Nicht im Wörterbuch: Hauss");
        d.TxtWort.setText("Haus");
        ui.click(d.Cmd(0));
    });
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    f.DocCheckSpelling();
    EXPECT_EQ(f.TXTextControl.text().substr(0, 15), "Das Haus steht.");
    // In "Das Haus steht." position 5 lies in the corrected word and position 2 in the word before
    // it. Together they show that bold was kept and did not spread.
    EXPECT_TRUE(f.TXTextControl.document().charFormatAt(5).bold);
    EXPECT_FALSE(f.TXTextControl.document().charFormatAt(2).bold);
}

// Puts a small script in place of the desktop's mail command and reads back what it was called
// with, so no mail program has to be there and none is opened.
class EditorMail : public EditorCommands {
protected:
    EditorMail()
    {
        // The fake folder comes first in the search path, so its script is found before an
        // installed command of the same name. The old path is kept, because the environment
        // belongs to the whole process and not to one test.
        std::filesystem::create_directories(bin);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        // An xdg-email that records its arguments and exits at once, as the
        // desktop's does before the mail program has read anything.
        const std::string script = bin + "/xdg-email";
        // The script empties the file first and then writes one argument per line. A second call
        // would replace the record of the first.
        std::ofstream(script) << "#!/bin/sh\n: > '" << args << "'\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << args << "'; done\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    ~EditorMail() override { ::setenv("PATH", oldPath.c_str(), 1); }
    // Returns one entry per argument, in the order of the call. If the command was not run there
    // is no file and the list is empty.
    std::vector<std::string> recorded() const
    {
        std::ifstream in(args);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The two paths are built from the base class's folder, which exists already, as a base is
    // constructed before the members of the class derived from it.
    std::string bin = tmp / "bin";
    std::string args = tmp / "args";
    std::string oldPath;
};

TEST_F(EditorMail, TheDocumentGoesAsAReadableAttachmentAndStaysModified)
{
    TextoraFrm& f = editor();
    let("SaveMode", Variant(std::int32_t{2}));
    const std::string store = tmp / "Brief.ZTD";
    let("DocStoreName", Variant(store));
    f.TXTextControl.setSelText("ungesicherte Zeilen");
    ASSERT_TRUE(base::CBool(get("Modified")));
    // The steps above raise events of their own. From here on the list holds only what sending
    // causes, which is what the count at the end relies on.
    events.clear();
    // Without a mail system in the registry the item and the button are
    // hidden; the command itself.
    EXPECT_FALSE(f.menDatei(11).Visible());
    f.SendDocProc();
    const std::vector<std::string> a = recorded();
    // The file name is the argument right after "--attach". Both asserts are needed before it is
    // read: the option could be absent, or be the last argument.
    const auto at = std::find(a.begin(), a.end(), "--attach");
    ASSERT_NE(at, a.end());
    ASSERT_NE(at + 1, a.end());
    const std::filesystem::path attachment = *(at + 1);
    // Named by text 23815 and the own format's extension; readable now that
    // the call has returned; an own document file.
    EXPECT_EQ(attachment.filename().string(), T(23815) + ".ztd");
    ASSERT_TRUE(std::filesystem::exists(attachment));
    EXPECT_TRUE(base::CBool(call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(attachment.string()))}).variant));
    // The document: still modified, still under its name, nothing announced.
    EXPECT_TRUE(base::CBool(get("Modified")));
    EXPECT_EQ(base::CStr(get("DocStoreName")), store);
    EXPECT_EQ(count(EvOnDocumentSaved), 0);
    // Sending writes a file of its own. The document's store name is kept but nothing is saved
    // under it, so this path must still be free.
    EXPECT_FALSE(std::filesystem::exists(store));
}

// ------------------------------------------------------------------ magnifier

class EditorMagnifier : public EditorCommands {
protected:
    // Writes a setting where the magnifier window looks for it. It has to be called before the
    // window loads, since the values are read at that time.
    void stored(const std::string& name, const std::string& value)
    {
        TextoraBas::RegSetValue(0x80000001u, std::string(kTextoraKey) + "TXMagnifierFrm", name, value);
    }
};

TEST_F(EditorMagnifier, FirstOpenWithoutStoredValues)
{
    TextoraFrm& f = editor();
    f.MainToolbarClick("ID_MAGNIFIER");
    ASSERT_TRUE(f.magnifierShown());
    TXMagnifierFrm& m = *f.magnifierWindow();
    EXPECT_TRUE(m.isLoaded());
    EXPECT_EQ(m.Zoom(), 300);
    EXPECT_EQ(m.TxMagnifier().zoom(), 300);
    EXPECT_EQ(m.NumPreviewChars(), 20);
    EXPECT_TRUE(m.optionsShown());
    EXPECT_DOUBLE_EQ(m.Width(), 3000);
    EXPECT_DOUBLE_EQ(m.Height(), 3000);
    // Without stored values the window opens at 70 per cent of the screen's width and 30 per cent
    // of its height. A difference of 1 is allowed for rounding.
    EXPECT_NEAR(m.Left(), 0.7 * forms::Screen().Width(), 1);
    EXPECT_NEAR(m.Top(), 0.3 * forms::Screen().Height(), 1);
    EXPECT_EQ(m.Caption(), T(25885) + " (300 %)");
    EXPECT_TRUE(f.menAnsicht(9).Checked());
    EXPECT_EQ(f.MainToolbar.Tools()("ID_MAGNIFIER").Value(), comctl::tbrPressed);
    // Switched off from the editor: unloaded, its settings written.
    f.MainToolbarClick("ID_MAGNIFIER");
    // The form object outlives its unloading, so the reference may still be asked whether the
    // window is loaded.
    EXPECT_FALSE(m.isLoaded());
    std::string zoom;
    // The value is read back from the registry itself, which shows that unloading wrote it and
    // that it is stored as text.
    ASSERT_EQ(TextoraBas::RegGetValue(0x80000001u, std::string(kTextoraKey) + "TXMagnifierFrm", "Zoom", zoom), 1);
    EXPECT_EQ(zoom, "300");
}

TEST_F(EditorMagnifier, TheLensShowsTheCharactersUnderTheMouse)
{
    TextoraFrm& f = editor();
    // 26 letters, while the lens shows 20 characters. From the first letter on that ends at "T",
    // so the limit can be seen.
    f.TXTextControl.setSelText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    f.MainToolbarClick("ID_MAGNIFIER");
    ASSERT_TRUE(f.magnifierShown());
    wordproc::TextControl& lens = f.magnifierWindow()->TxMagnifier();
    const struct {
        const char* what;
        int x, y;
        std::string lensText;
    } rows[] = {
        {"over the first character: the next 20", 1, 1, "ABCDEFGHIJKLMNOPQRST"},
        {"below the text: an empty lens", 1, 400, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A text that fits neither row. If the mouse move left the lens alone, "alt" would remain
        // and the comparison would fail, for the empty lens as well.
        lens.setText("alt");
        ui.mouseMove(f.TXTextControl, 0, r.x, r.y);
        EXPECT_EQ(lens.text(), r.lensText);
    }
    // Off again: the mouse no longer selects the characters for the lens.
    f.MainToolbarClick("ID_MAGNIFIER");
    EXPECT_EQ(f.TXTextControl.selLength(), 0);
    ui.mouseMove(f.TXTextControl, 0, 1, 1);
    EXPECT_EQ(f.TXTextControl.selLength(), 0);
    EXPECT_EQ(f.TXTextControl.text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST_F(EditorMagnifier, StoredValuesAreClamped)
{
    const double sw = forms::Screen().Width(), sh = forms::Screen().Height();
    // Each row stores values at, inside or beyond a limit. Zoom is kept within 10 to 400 and the
    // characters within 10 to 100. A place or width that cannot be used is replaced: a left edge
    // of -5 by 70 per cent of the screen, a width of -5 by 3000, a width beyond the screen by the
    // screen's own.
    const struct {
        const char* zoom;
        const char* chars;
        std::string left, width;
        std::int32_t zoomShown, charsShown;
        double leftShown, widthShown;
        std::int16_t txZoom; // the lens keeps its zoom for a slider value of 10
    } rows[] = {
        {"5", "3", "100", "2500", 10, 10, 100, 2500, 100},
        {"10", "10", "0", "1000", 10, 10, 0, 1000, 100},
        {"11", "11", std::to_string(static_cast<long>(sw) + 1), std::to_string(static_cast<long>(sw) + 1), 11, 11,
         0.7 * sw, sw, 11},
        {"400", "100", "-5", "-5", 400, 100, 0.7 * sw, 3000, 400},
        {"500", "250", "20", "4000", 400, 100, 20, 4000, 400},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.zoom) + " " + r.chars + " " + r.left + " " + r.width);
        stored("Zoom", r.zoom);
        stored("NumPreviewChars", r.chars);
        stored("Left", r.left);
        stored("Width", r.width);
        // Ten units below the screen in every row, so the top edge falls back to 30 per cent each
        // time.
        stored("Top", std::to_string(static_cast<long>(sh) + 10));
        TextoraFrm& f = editor();
        f.ShowHideScreenElement(32, true, true);
        TXMagnifierFrm& m = *f.magnifierWindow();
        EXPECT_EQ(m.Zoom(), r.zoomShown);
        EXPECT_EQ(m.NumPreviewChars(), r.charsShown);
        EXPECT_EQ(m.TxMagnifier().zoom(), r.txZoom);
        EXPECT_NEAR(m.Left(), r.leftShown, 1);
        EXPECT_NEAR(m.Width(), r.widthShown, 1);
        EXPECT_NEAR(m.Top(), 0.3 * sh, 1);
        EXPECT_EQ(m.Caption(), T(25885) + " (" + std::to_string(r.zoomShown) + " %)");
        // Unloading writes the values back; the next row stores its own.
        f.ShowHideScreenElement(32, false, true);
        // The window must be gone before the next row, as the stored values are read when it
        // loads. The editor itself stays open through all rows.
        forms::Unload(m);
    }
}

TEST_F(EditorMagnifier, OptionsHiddenAreRememberedAndTheCloseBoxSwitchesItOff)
{
    // Stored before the window opens, so the options start hidden. The button then brings them
    // back in the same window, without loading it again.
    stored("ShowOptions", "0");
    TextoraFrm& f = editor();
    ui.click(f.menAnsicht(9));
    TXMagnifierFrm& m = *f.magnifierWindow();
    EXPECT_FALSE(m.optionsShown());
    EXPECT_FALSE(m.ZoomSlider.Visible());
    EXPECT_LT(m.TX.Height(), m.CmdOptions.Top()); // the lens fills the window above the button
    ui.click(m.CmdOptions);
    EXPECT_TRUE(m.optionsShown());
    EXPECT_TRUE(m.NumCharsSlider.Visible());
    // The user's close box: the editor switches the magnifier off.
    f.TXTextControl.setSelText("Lupe");
    f.TXTextControl.setSelStart(0);
    f.TXTextControl.setSelLength(2);
    // Closing the window by its own box has to reach the editor as well: the View item, the
    // toolbar button and the selection made for the lens are all reset, as if it had been switched
    // off there.
    ui.closeBox(m);
    EXPECT_FALSE(m.isLoaded());
    EXPECT_FALSE(f.magnifierShown());
    EXPECT_FALSE(f.menAnsicht(9).Checked());
    EXPECT_EQ(f.MainToolbar.Tools()("ID_MAGNIFIER").Value(), comctl::tbrUnpressed);
    EXPECT_EQ(f.TXTextControl.selLength(), 0);
}

// --------------------------------------------------------- insert-field dialog

class EditorInsertField : public EditorCommands {
protected:
    // The field table is reached through Fields() and is not a member of the fixture, so client
    // variables could carry over from one test to the next. It is emptied and the predefined ones
    // are switched on both before and after each test.
    EditorInsertField()
    {
        Fields().DeleteInsertableVars();
        Fields().setPredefinedVarsEnabled(true);
    }
    ~EditorInsertField() override
    {
        Fields().DeleteInsertableVars();
        Fields().setPredefinedVarsEnabled(true);
    }
    // Builds a client variable with a value made from its id, so id 7 has "Wert 7". The -1 makes
    // it fit the document types used in these tests; a test that wants a refusal changes that
    // field.
    static core::TEXTORA_VAR var(std::int16_t id, std::string name, std::int32_t type = FT_DATA)
    {
        core::TEXTORA_VAR v;
        v.nId = id;
        v.nType = type;
        v.strVarName = std::move(name);
        v.strDescription = "Beschreibung";
        v.strValue = "Wert " + std::to_string(id);
        v.lValidDocTypes = -1;
        return v;
    }
    // Reads the list from the window and not from the field table, so the order is the one the
    // user sees. List items count from 1.
    std::vector<std::string> names(TXInsertFieldFrm& d)
    {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= d.ListView.ListItems().Count(); ++i)
            out.push_back(d.ListView.ListItems().Item(i).Text());
        return out;
    }
    std::string selected(TXInsertFieldFrm& d)
    {
        // Gives a readable word when nothing is selected, so a failed comparison says so instead
        // of following a null pointer.
        return d.ListView.SelectedItem() ? d.ListView.SelectedItem()->Text() : std::string("(none)");
    }
    void onDialog(std::function<void(TXInsertFieldFrm&)> action)
    {
        ui.onShow<TXInsertFieldFrm>("TXInsertFieldFrm", std::move(action));
    }
};

TEST_F(EditorInsertField, ListHoldsTheVariablesSortedWithKeysAndTheAutoUpdateRule)
{
    TextoraFrm& f = editor();
    Fields().AddInsertableVar(var(7, "{Projekt}"));
    Fields().AddInsertableVar(var(9, "{Bauherr}"));
    onDialog([&](TXInsertFieldFrm& d) {
        // The sorting ignores case: "{PAGECOUNT}" comes before "{Projekt}" because "a" is before
        // "r". The two client variables are mixed in with the predefined ones and not placed in
        // front or behind.
        EXPECT_EQ(names(d), (std::vector<std::string>{"{Bauherr}", "{DATE}", "{PAGECOUNT}", "{Projekt}", "{TIME}"}));
        // The key carries the variable's id after "KEY:". Client variables have the id they were
        // added with, while the predefined "{DATE}" has a negative one.
        EXPECT_EQ(d.ListView.ListItems().Item(1).Key(), "KEY:9");
        EXPECT_EQ(d.ListView.ListItems().Item(2).Key(), "KEY:-3");
        // The first item is selected: a client variable, no automatic update.
        EXPECT_EQ(selected(d), "{Bauherr}");
        EXPECT_FALSE(d.chkAutoUpdate.Enabled());
        d.chkAutoUpdate.setValue(forms::vbChecked);
        d.ListView.setSelectedItem(&d.ListView.ListItems().Item(2));
        // The rule for automatic update is applied in the click handler, from the item handed to
        // it. The test therefore calls the handler itself after choosing an item.
        d.ListView.ItemClick(d.ListView.ListItems().Item(2));
        EXPECT_TRUE(d.chkAutoUpdate.Enabled());
        d.ListView.ItemClick(d.ListView.ListItems().Item(4));
        EXPECT_FALSE(d.chkAutoUpdate.Enabled());
        EXPECT_EQ(d.chkAutoUpdate.Value(), forms::vbChecked); // its mark stays
        ui.click(d.Cmd[1]);
    });
    ui.click(f.menEinfugen(2));
}

TEST_F(EditorInsertField, TypeAheadWithinOneSecondOnTheRuntimesClock)
{
    base::setFixedClock(base::DateSerial(2026, 12, 16), 50000);
    TextoraFrm& f = editor();
    Fields().AddInsertableVar(var(3, "{Datei}"));
    Fields().AddInsertableVar(var(4, "{Adresse}"));
    onDialog([&](TXInsertFieldFrm& d) {
        // The letters typed so far are kept and looked up together. A pause of exactly 1000 ms
        // still adds to them, 1001 ms starts over. That is why "a" after "d" stays on "{Datei}",
        // while the "t" after it goes to "{TIME}".
        const struct {
            char key;
            std::uint32_t after; // milliseconds since the previous key
            std::string selected;
        } rows[] = {
            {'d', 2000, "{Datei}"},     // "d" after the first character ("}" sorts after the letters)
            {'a', 1000, "{Datei}"},     // "da" within the second
            {'t', 1001, "{TIME}"},      // a pause over a second restarts with "t"
            {'p', 300, "{TIME}"},       // "tp" is nowhere: the selection stays
            {'p', 1001, "{PAGECOUNT}"}, // after a pause "p" alone
            {'-', 10, "{PAGECOUNT}"},   // no letter: typed letters cleared, nothing selected anew
            {'a', 10, "{Adresse}"},     // starts again with "a" although within the second
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string(1, r.key));
            // The clock moves before the key is pressed, so the value in the row is exactly the
            // pause that the handler measures.
            base::advanceFixedClock(r.after);
            std::int16_t k = r.key;
            d.ListView.KeyPress(k);
            EXPECT_EQ(selected(d), r.selected);
        }
        ui.click(d.Cmd[1]);
    });
    ui.click(f.menEinfugen(2));
}

TEST_F(EditorInsertField, DateWithoutAutoUpdateIsPlainTextAndLastVarIsRemembered)
{
    // The inserted date comes from this clock and can be compared as fixed text. Format and
    // document type are set in the module before the dialog opens.
    base::setFixedClock(base::DateSerial(2026, 12, 16) + base::TimeSerial(9, 30, 0), 1000);
    TextoraFrm& f = editor();
    Module().DateFormat = "dd.mm.yyyy";
    Module().CurrentDoc.DocType = 1;
    onDialog([&](TXInsertFieldFrm& d) {
        d.chkInsertSpace.setValue(forms::vbChecked);
        d.chkAutoUpdate.setValue(forms::vbUnchecked);
        d.ListView.setSelectedItem(&d.ListView.ListItems().Item(1)); // {DATE}
        ui.click(d.Cmd[0]);
    });
    ui.click(f.menEinfugen(2));
    // One blank on either side comes from the insert-space option. Without automatic update the
    // date goes in as ordinary characters, so the next line finds no field.
    EXPECT_EQ(f.TXTextControl.text(), " 16.12.2026 ");
    EXPECT_EQ(f.TXTextControl.nextField(0), 0); // no field
    // Opened again: the options and the last variable come back.
    onDialog([&](TXInsertFieldFrm& d) {
        EXPECT_EQ(d.chkInsertSpace.Value(), forms::vbChecked);
        EXPECT_EQ(selected(d), "{DATE}");
        d.chkInsertSpace.setValue(forms::vbUnchecked);
        // The one change that matters in the second run: with automatic update on, the same
        // variable is inserted as a field that can be refreshed later.
        d.chkAutoUpdate.setValue(forms::vbChecked);
        ui.click(d.Cmd[0]);
    });
    ui.click(f.menEinfugen(2));
    EXPECT_NE(f.TXTextControl.nextField(0), 0); // now a date field
}

TEST_F(EditorInsertField, AVariableNotValidForTheDocumentTypeKeepsTheDialogAndItsBlanks)
{
    TextoraFrm& f = editor();
    // The document has type 2 and the variable is valid for 1, so inserting it is refused.
    Module().CurrentDoc.DocType = 2;
    core::TEXTORA_VAR v = var(5, "{Nur1}");
    v.lValidDocTypes = 1;
    Fields().AddInsertableVar(v);
    onDialog([&](TXInsertFieldFrm& d) {
        d.chkInsertSpace.setValue(forms::vbChecked);
        // The list is sorted, so the variable comes second, after "{DATE}". The position is
        // asserted before the item is chosen by number.
        ASSERT_EQ(d.ListView.ListItems().Item(2).Text(), "{Nur1}");
        d.ListView.setSelectedItem(&d.ListView.ListItems().Item(2));
        ui.click(d.Cmd[0]);
        EXPECT_TRUE(d.isLoaded()); // stays for another choice
        ui.click(d.Cmd[1]);
    });
    // Scripted before the menu click, since the whole dialog, with the refusal inside it, runs
    // during that click. The message has to contain the variable's name.
    ui.answerMsgBox(forms::vbOK, "{Nur1}");
    ui.click(f.menEinfugen(2));
    // The two blanks of the insert-space option are in the text although the variable was refused,
    // and there is no field between them.
    EXPECT_EQ(f.TXTextControl.text(), "  ");
    EXPECT_EQ(f.TXTextControl.nextField(0), 0);
}

TEST_F(EditorInsertField, ALastVarNoLongerListedLeavesTheFirstSelected)
{
    TextoraFrm& f = editor();
    // A remembered name that no variable in the list has. The dialog must open with its first item
    // selected, as it would with nothing remembered.
    TextoraBas::RegSetValue(0x80000001u, std::string(kTextoraKey) + "TXInsertFieldFrm", "LastVar", "{Weg}");
    onDialog([&](TXInsertFieldFrm& d) {
        EXPECT_EQ(selected(d), "{DATE}");
        ui.click(d.Cmd[1]);
    });
    ui.click(f.menEinfugen(2));
}

TEST_F(EditorInsertField, NoVariablesOpensNothing)
{
    TextoraFrm& f = editor();
    // No client variables are added, so with the predefined ones switched off the list would be
    // empty. The count is asserted first, as the test depends on it.
    Fields().setPredefinedVarsEnabled(false);
    ASSERT_EQ(Fields().NumInsertableVars(), 0);
    ui.click(f.menEinfugen(2)); // the backend fails on any dialog
    EXPECT_EQ(f.TXTextControl.text(), "");
}

// ------------------------------------------------------------ password dialog

class EditorPassword : public EditorCommands {
protected:
    // A saved document in standalone mode, so that saves write the file.
    void standalone(const std::string& path)
    {
        // The document is created by loading the editor before anything is set on it. The store
        // name has to be there when a password is set, because the document is then saved at once.
        // The text goes in last and gives the later tests something to recognise after loading.
        TextoraFrm& f = editor();
        (void)f;
        let("SaveMode", Variant(std::int32_t{2}));
        let("DocStoreName", Variant(path));
        let("Text", Variant("geheim"));
    }
    // Plays the dialog: types into the entries, presses OK; more presses
    // when warnings are expected (each answered in the script beforehand).
    void onDialog(std::function<void(TXEnterPasswordFrm&)> action)
    {
        ui.onShow<TXEnterPasswordFrm>("TXEnterPasswordFrm", std::move(action));
    }
};

// The confirming button is pressed four times and four answers are scripted, one for each press,
// in that order. After a warning the dialog stays open, so one run covers all the wrong entries
// before it is cancelled.
TEST_F(EditorPassword, SettingAPasswordWarnsForEveryWrongEntry)
{
    const std::string path = tmp / "Schutz.ZTD";
    standalone(path);
    onDialog([&](TXEnterPasswordFrm& d) {
        EXPECT_EQ(d.Caption(), T(23685));
        EXPECT_TRUE(d.Tb[1].Enabled());
        EXPECT_EQ(d.Tb[0].PasswordChar(), "*");
        ui.type(d.Tb[0], "   ");
        ui.click(d.Cmd[0]);
        EXPECT_EQ(d.Tb[0].Text(), ""); // blanks only: emptied
        ui.click(d.Cmd[0]);            // both empty: the entry is reported first
        ui.type(d.Tb[0], "Bau");
        ui.click(d.Cmd[0]);            // no confirmation
        ui.type(d.Tb[1], "Bauu");
        ui.click(d.Cmd[0]);            // different
        EXPECT_EQ(d.Tb[0].Text(), "");
        EXPECT_EQ(d.Tb[1].Text(), "");
        // 35 characters are typed and 30 are kept, the same length as the blank password field in
        // the Extras test.
        ui.type(d.Tb[0], std::string(35, 'k'));
        EXPECT_EQ(d.Tb[0].Text().size(), 30u);
        ui.click(d.Cmd[1]);
    });
    ui.answerMsgBox(forms::vbOK, T(23960));
    ui.answerMsgBox(forms::vbOK, T(23975));
    ui.answerMsgBox(forms::vbOK, T(23965));
    ui.answerMsgBox(forms::vbOK, T(23970));
    EXPECT_FALSE(LoadedEditor()->ProtectDocProc(false));
    // The field may hold blanks instead of being empty, so it is trimmed before the check.
    EXPECT_TRUE(base::Trim(Module().CurrentDoc.Password).empty());
}

// Goes through the whole life of a password in one file: set and saved, asked for on opening, then
// lifted and saved again. The store path is the link between the steps, and NewDoc in between
// makes sure that the text really comes from the file.
TEST_F(EditorPassword, ProtectedDocumentSavedReopenedAndLifted)
{
    const std::string path = tmp / "Schutz.ZTD";
    standalone(path);
    onDialog([&](TXEnterPasswordFrm& d) {
        ui.type(d.Tb[0], "Polier 7");
        ui.type(d.Tb[1], "Polier 7");
        ui.click(d.Cmd[0]);
    });
    ui.click(LoadedEditor()->menExtras(2));
    EXPECT_FALSE(base::Trim(Module().CurrentDoc.Password).empty());
    EXPECT_EQ(Module().CurrentDoc.Password.find("Polier"), std::string::npos); // never in clear
    EXPECT_FALSE(base::CBool(get("Modified")));                              // saved at once
    ASSERT_TRUE(std::filesystem::exists(path));

    // Reopened: the password is asked; a wrong one warns, the right one opens.
    call("NewDoc", SlotKind::Method);
    onDialog([&](TXEnterPasswordFrm& d) {
        EXPECT_EQ(d.Caption(), T(23950));
        EXPECT_FALSE(d.Tb[1].Enabled());
        // Differs from the password in the first letter's case alone, so the comparison must be
        // exact. The warning for it is scripted after this block but before the load that opens
        // the dialog.
        ui.type(d.Tb[0], "polier 7");
        ui.click(d.Cmd[0]);
        EXPECT_TRUE(d.Visible()); // stays for another try
        // Sets the whole entry at once, so nothing of the wrong attempt can remain in front of the
        // right password.
        d.Tb[0].setText("Polier 7");
        ui.click(d.Cmd[0]);
    });
    ui.answerMsgBox(forms::vbOK, T(23980));
    ASSERT_NE(base::CLng(call("LoadDocument", SlotKind::Method, {Value(Variant(path))}).variant), 0);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 6), "geheim");

    // Lifted through the Extras item (mode 2), saved again.
    onDialog([&](TXEnterPasswordFrm& d) {
        EXPECT_EQ(d.Caption(), T(23680));
        ui.type(d.Tb[0], "Polier 7");
        ui.click(d.Cmd[0]);
    });
    // The same menu item as for protecting. As the document now has a password, the dialog opens
    // in its lifting form and asks for one entry.
    ui.click(LoadedEditor()->menExtras(2));
    EXPECT_TRUE(base::Trim(Module().CurrentDoc.Password).empty());
    call("NewDoc", SlotKind::Method);
    // No dialog is scripted for this load. If the file still asked for a password the test would
    // fail, so this shows that the lifted state was saved.
    ASSERT_NE(base::CLng(call("LoadDocument", SlotKind::Method, {Value(Variant(path))}).variant), 0);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 6), "geheim");
}

TEST_F(EditorPassword, CancelledWhenOpeningGivesANewEmptyDocument)
{
    const std::string path = tmp / "Schutz.ZTD";
    standalone(path);
    onDialog([&](TXEnterPasswordFrm& d) {
        ui.type(d.Tb[0], "x1");
        ui.type(d.Tb[1], "x1");
        ui.click(d.Cmd[0]);
    });
    ui.click(LoadedEditor()->menExtras(2));
    call("NewDoc", SlotKind::Method);
    // Cancelled at once, without an entry. Loading then returns 0, and the text is empty instead
    // of showing what the protected file holds.
    onDialog([&](TXEnterPasswordFrm& d) { ui.click(d.Cmd[1]); });
    EXPECT_EQ(base::CLng(call("LoadDocument", SlotKind::Method, {Value(Variant(path))}).variant), 0);
    EXPECT_EQ(base::CStr(get("Text")), "");
}

TEST_F(EditorPassword, AFailingSaveKeepsThePasswordAndTheDocumentModified)
{
    // The store folder does not exist (a read-only one refuses the same
    // way, but not for root): the save reports its failure.
    const std::filesystem::path path = tmp / "fehlt/Schutz.ZTD";
    standalone(path.string());
    // Starts at a value the dialog is not expected to give, so the 0 checked below is known to
    // have been read from it.
    std::int16_t status = -1;
    onDialog([&](TXEnterPasswordFrm& d) {
        ui.type(d.Tb[0], "abc");
        ui.type(d.Tb[1], "abc");
        ui.click(d.Cmd[0]);
        status = d.Status();
    });
    // No text is given, so any message will do. What matters here is the state after the failure:
    // the password is still set in the document and the document still counts as changed, so it
    // can be saved again elsewhere.
    ui.answerMsgBox(forms::vbOK);
    EXPECT_FALSE(LoadedEditor()->ProtectDocProc(false));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(base::Trim(Module().CurrentDoc.Password).empty());
    EXPECT_TRUE(base::CBool(get("Modified")));
    EXPECT_FALSE(std::filesystem::exists(path));
}


// Like var in the insert-field fixture, but value and valid document types are chosen by the
// caller, because the paste test depends on both.
core::TEXTORA_VAR clientVar(std::int16_t id, const std::string& name, const std::string& value, std::int32_t valid)
{
    core::TEXTORA_VAR v;
    v.nId = id;
    v.nType = FT_DATA;
    v.strVarName = name;
    v.strValue = value;
    v.lValidDocTypes = valid;
    return v;
}

// The field notification: text with fields copied and pasted back through
// the editor's menus brings its fields in under fresh ids; each is handled
// as a field that has just appeared.
TEST_F(EditorCommands, APastedFieldIsRefreshedOrBecomesTextWhenItsVariableDoesNotFit)
{
    TextoraFrm& f = editor();
    // Type 4 fits both variables: one is valid for -1, the other for 4 alone. Changing the type to
    // 8 later leaves only the first one fitting.
    Module().CurrentDoc.DocType = 4;
    TXFieldsCls& fields = Fields();
    fields.AddInsertableVar(clientVar(21, "{Projekt}", "Alt", -1));
    fields.AddInsertableVar(clientVar(22, "{Bauherr}", "Meier", 4));
    fields.setFieldMode(FM_CONTENT);
    wordproc::TextControl& tx = f.TXTextControl;
    tx.setText("");
    const std::int16_t a = fields.InsertField(FT_DATA, 21, "{Projekt}", "Alt", 0, -1);
    // A field that went in has an id above 0. Both ids are checked here, since the steps below
    // rely on two real fields with " / " between them.
    ASSERT_GT(a, 0);
    tx.setSelText(" / ");
    const std::int16_t b = fields.InsertField(FT_DATA, 22, "{Bauherr}", "Meier", 0, 4);
    ASSERT_GT(b, 0);
    ASSERT_EQ(tx.text(), "Alt / Meier");
    // The table's value changes after the field is in the text. From now on the field shows "Alt"
    // while the table says "Neu", which is how a refreshed field can be told from a copied one.
    fields.setVarValue(21, "Neu");
    // Walks the fields from one id to the next. It starts with 0 and ends at the first answer that
    // is not positive.
    auto ids = [&] {
        std::vector<std::int16_t> out;
        for (std::int16_t id = tx.nextField(0); id > 0; id = tx.nextField(id))
            out.push_back(id);
        return out;
    };
    // Copy all, paste at the end: both come back as new fields; the valid
    // one shows the table's value at once.
    tx.selectAll();
    ui.click(f.menBearbeiten(4));
    // The caret goes to the end of the text and " | " is typed, so the pasted part stands apart.
    // The text is plain ASCII here, so its size in bytes is also its number of characters.
    tx.setSelStart(static_cast<std::int32_t>(tx.text().size()));
    tx.setSelText(" | ");
    ui.click(f.menBearbeiten(5));
    EXPECT_EQ(tx.text(), "Alt / Meier | Neu / Meier");
    const std::vector<std::int16_t> all = ids();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(std::set<std::int16_t>(all.begin(), all.end()).size(), 4u) << "fresh ids";
    // The data of a pasted field is written anew with the table's value: the fourth part is "Neu",
    // although the copied field held "Alt". The id, the name and the last two parts are those
    // given to InsertField.
    EXPECT_EQ(tx.fieldData(all[2]), "16|21|{Projekt}|Neu|0|-1");
    tx.setCurrentField(a);
    EXPECT_EQ(tx.fieldText(), "Alt") << "the copied field is not refreshed";
    EXPECT_TRUE(ui.messageBoxes().empty());

    // In a document of another type the Bauherr variable does not fit: the
    // message names it and the pasted one becomes its value as plain text.
    Module().CurrentDoc.DocType = 8;
    tx.setSelStart(0);
    // "Alt / Meier" has 11 characters, 3 + 3 + 5, so exactly the first two fields with the text
    // between them are copied.
    tx.setSelLength(11);
    ui.click(f.menBearbeiten(4));
    tx.setSelStart(0);
    ui.answerMsgBox(forms::vbOK);
    ui.click(f.menBearbeiten(5));
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].style, 4160);
    EXPECT_EQ(ui.messageBoxes()[0].text, lang::YQ4AllgemCls::S_Ersetze(T(24295), "{1}", "{Bauherr}"));
    // The pasted part stands in front: the first field refreshed to "Neu", the second as the plain
    // word "Meier". Everything behind it is unchanged.
    EXPECT_EQ(tx.text(), "Neu / MeierAlt / Meier | Neu / Meier");
    // Four fields were there before and one of the two pasted ones stays a field, which makes
    // five.
    EXPECT_EQ(ids().size(), 5u) << "the Projekt field pasted, the Bauherr one turned into text";
}

TEST_F(EditorCommands, APastedFieldWithoutDataIsNamedAndBecomesText)
{
    TextoraFrm& f = editor();
    wordproc::TextControl& tx = f.TXTextControl;
    tx.setText("");
    // Inserted through the control and not through Fields(), so the field has a text but no data
    // that names a variable.
    ASSERT_TRUE(tx.insertField("frei"));
    tx.selectAll();
    ui.click(f.menBearbeiten(4));
    // Behind the four letters of "frei", so the pasted copy follows the first field. The message
    // has no variable name to give and uses the field's text instead.
    tx.setSelStart(4);
    ui.answerMsgBox(forms::vbOK);
    ui.click(f.menBearbeiten(5));
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].text, lang::YQ4AllgemCls::S_Ersetze(T(24295), "{1}", "frei"));
    EXPECT_EQ(tx.text(), "freifrei");
    EXPECT_EQ(tx.nextField(tx.nextField(0)), 0) << "only the first stays a field";
}

} // namespace

namespace {

// "Felder auflösen" asks first: Cancel keeps every field; OK turns each
// field into plain text holding the value it shows, marks the document
// changed and says it is done.
TEST_F(EditorInsertField, BreakingUpTheFieldsAsksThenLeavesTheirValuesAsText)
{
    TextoraFrm& f = editor();
    Fields().AddInsertableVar(var(7, "{Projekt}"));
    Module().CurrentDoc.DocType = 27; // a text document
    f.TXTextControl.setSelText("Bau: ");
    // A return of -1 means that the field was not inserted. The field stands between two pieces of
    // plain text, which must still surround its value afterwards.
    ASSERT_NE(Fields().InsertField(FT_DATA, 7, "{Projekt}", "Wohnanlage Linz", 0, -1), -1);
    f.TXTextControl.setSelText(".");
    // Typing and inserting have already marked the document as changed. The mark is cleared, so
    // whether it is set afterwards depends on the command alone.
    Module().Modified = false;
    ASSERT_NE(f.TXTextControl.nextField(0), 0);

    // The part of the message given here is enough to match it. After Cancel nothing may have
    // changed: neither the field nor the mark for changes.
    ui.answerMsgBox(forms::vbCancel, "alle Felder aufgelöst");
    ui.click(f.menExtras(10));
    EXPECT_NE(f.TXTextControl.nextField(0), 0) << "Cancel keeps the field";
    EXPECT_FALSE(Module().Modified);

    // Two boxes follow one another during one click: the question and, once the fields are text,
    // the report. Both answers have to be scripted before it.
    ui.answerMsgBox(forms::vbOK, "Klicken Sie auf Ok um alle Felder aufzulösen");
    ui.answerMsgBox(forms::vbOK, "Alle Felder wurden erfolgreich");
    ui.click(f.menExtras(10));
    EXPECT_EQ(f.TXTextControl.nextField(0), 0);
    EXPECT_EQ(f.TXTextControl.text(), "Bau: Wohnanlage Linz.");
    EXPECT_TRUE(Module().Modified);
    const auto boxes = ui.messageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    // The list of boxes also holds the cancelled question from before, so the last two are picked
    // by counting from the end.
    EXPECT_EQ(boxes[boxes.size() - 2].caption, "Achtung");
    EXPECT_EQ(boxes.back().caption, "Erfolg");
}

// "Manueller Wechsel..." replaces the selection by a manual page break:
// the text behind it starts the next page, and the break goes into RTF as
// \page and comes back from it.
TEST_F(EditorCommands, AManualBreakReplacesTheSelectionAndStartsANewPage)
{
    TextoraFrm& f = editor();
    f.TXTextControl.setText("Seite eins WEG Seite zwei");
    // "Seite eins " has 11 characters, so the selection begins at "WEG", and its length of 4 takes
    // the blank behind the word as well. The break therefore stands directly before "Seite".
    f.TXTextControl.setSelStart(11);
    f.TXTextControl.setSelLength(4);
    ui.click(f.menEinfugen(0));
    EXPECT_EQ(f.TXTextControl.text(), "Seite eins \fSeite zwei");
    EXPECT_EQ(f.TXTextControl.pageCount(), 2);
    const std::string rtf = f.TXTextControl.save(wordproc::fmtRtf, false);
    EXPECT_NE(rtf.find("\\page "), std::string::npos) << rtf;
    // Emptied before loading, so the text compared at the end can come only from the RTF.
    f.TXTextControl.setText("");
    f.TXTextControl.load(rtf, wordproc::fmtRtf, false);
    EXPECT_EQ(f.TXTextControl.text(), "Seite eins \fSeite zwei");
}

} // namespace
