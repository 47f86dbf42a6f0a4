// Tables through the server's members and the insert-table dialog, and the
// editor's insertions of pictures and files, on the editor's control in this
// process.
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Input.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/TestSupport.h"
#include "platform/wordproc/Picture.h"
#include "platform/wordproc/TextControl.h"
#include "platform/wordproc/tests/PictureFixture.h"
#include "textserver/TXFormatFrm.h"
#include "textserver/TXImagePropertiesFrm.h"
#include "textserver/TXInsertTabFrm.h"
#include "platform/comctl/UpDown.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using base::Variant;
using com::Value;
using forms::DialogKind;
using namespace textserver;

// Fixture for the table tests. Each one drives a real server object through its named members and
// checks the outcome on the text control of the editor. Server and editor share the state behind
// Module(), so TearDown has to put that back as well as the form.
class TextoraTables : public forms::FormsTest {
protected:
    TextoraTables()
    {
        // Set before the server is created, so whatever reads the variable from here on finds a
        // path inside this test's own folder. The folder already exists, because members are
        // constructed before the constructor body runs.
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        base::setLocale("de_AT");
        server = TextoraCls::create();
        // The order matters: template use and document type are set first, so that NewDoc already
        // finds both when it makes the document.
        call("UseDocTemplate", SlotKind::Let, {Value(Variant(false))});
        call("DocType", SlotKind::Let, {Value(Variant(std::int32_t(4)))});
        call("NewDoc", SlotKind::Method);
    }
    void TearDown() override
    {
        // LoadedEditor gives null when no editor is loaded, and then there is nothing to unload.
        // The save-changes flag is cleared before Unload because the tests leave changed text
        // behind.
        if (TextoraFrm* f = LoadedEditor()) {
            Module().ShowSaveChangesMsg = false;
            forms::Unload(*f);
        }
        // Drops the module's reference to its server object. The fixture's own shared pointer
        // holds its server until the fixture itself is destroyed.
        Module().ServerObject.reset();
        forms::FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Invokes a member the way a client does, by slot and argument list. Name and kind together
    // choose the slot, because one name such as TableCellText has both a Get and a Let.
    Value call(std::string_view name, SlotKind kind, std::vector<Value> values = {})
    {
        com::Args a;
        for (auto& v : values)
            a.push_back({std::move(v), false});
        return server->invoke(slotId(name, kind), invokeKindOf(kind), a);
    }
    static Value I(std::int32_t v) { return Value(Variant(v)); }
    // Converts instead of reading one fixed type, so the assertions don't depend on which numeric
    // type a member returns.
    std::int32_t num(const Value& v) { return base::CLng(v.variant); }
    wordproc::TextControl& tx() { return Editor().TXTextControl; }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the folder outlives the object that may still use it.
    base::test::TempFolder tmp{"textora-tables"};
    std::shared_ptr<TextoraCls> server;
};

TEST_F(TextoraTables, InsertFillReadAndDeleteThroughTheServer)
{
    // "Oben" and its paragraph end take 5 characters, so position 5, passed to the insertions
    // below, is the start of "Unten". The table goes between the two paragraphs.
    tx().setText("Oben\nUnten");
    // Ids below 10 are refused and insert nothing.
    EXPECT_EQ(num(call("TableInsert", SlotKind::Method, {I(9), I(2), I(2), I(5)})), 0);
    EXPECT_EQ(tx().text(), "Oben\nUnten");
    // A negative row count is refused with 0 as well, even though the id 10 is acceptable.
    EXPECT_EQ(num(call("TableInsert", SlotKind::Method, {I(10), I(-1), I(2), I(5)})), 0);
    // The arguments are id, rows, columns and position. Any value but 0 means success, so the test
    // asks only for that.
    ASSERT_NE(num(call("TableInsert", SlotKind::Method, {I(10), I(2), I(4), I(5)})), 0);
    call("TableCellText", SlotKind::Let, {I(10), I(2), I(3), Value(Variant(std::string("12,50")))});
    EXPECT_EQ(base::CStr(call("TableCellText", SlotKind::Get, {I(10), I(2), I(3)}).variant), "12,50");
    call("TableCellAttribute", SlotKind::Let, {I(10), I(2), I(3), I(8), I(30)});
    EXPECT_EQ(num(call("TableCellAttribute", SlotKind::Get, {I(10), I(2), I(3), I(8)})), 30);
    // Cell (2, 3) is the seventh cell: six cell marks and "Oben\n" before it.
    EXPECT_EQ(num(call("TableCellStart", SlotKind::Get, {I(10), I(2), I(3)})), 5 + 6 + 1);
    // The length counts the five characters of "12,50" without the cell's end mark.
    EXPECT_EQ(num(call("TableCellLength", SlotKind::Get, {I(10), I(2), I(3)})), 5);

    // An id that is not in the document: 1, nothing deleted.
    EXPECT_EQ(num(call("TableDelete", SlotKind::Method, {I(11)})), 1);
    // The result is 1 here and also for the real deletion below, so the result alone doesn't tell
    // them apart. Only the list of table ids shows whether a table went.
    EXPECT_EQ(tx().document().tableIds().size(), 1u);
    EXPECT_EQ(num(call("TableDelete", SlotKind::Method, {I(10)})), 1);
    EXPECT_TRUE(tx().document().tableIds().empty());
    // Deleting the table takes its cell texts and marks along and leaves the surrounding
    // paragraphs as they were before the insertion.
    EXPECT_EQ(tx().text(), "Oben\nUnten");
}

TEST_F(TextoraTables, TheEditorSelectsTheTableTheRowOrTheCellAtTheCaret)
{
    // "0123456789" and its end, then a 2 x 2 table: cell (1, 1) starts at
    // position 12 (from 1) and holds 4 characters.
    tx().setText("0123456789");
    ASSERT_NE(num(call("TableInsert", SlotKind::Method, {I(10), I(2), I(2), I(10)})), 0);
    const std::string texts[2][2] = {{"abcd", "ef"}, {"gh", "ijk"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            tx().setCellText(10, r + 1, c + 1, texts[r][c]);
    // Ten digits and the paragraph end make 11 characters, so the first cell begins at the 12th
    // when counting from 1.
    ASSERT_EQ(tx().cellStart(10, 1, 1), 12);
    // The caret inside cell (1, 1).
    tx().setSelStart(12);
    // Row and column are passed by reference. With -1 in both, SelectTableCell takes the cell at
    // the caret and writes its numbers back.
    std::int16_t row = -1, col = -1;
    Editor().SelectTableCell(row, col);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    // selStart counts from 0 while cellStart counts from 1, so cell start 12 appears here as 11.
    // The length is 5 because the four letters are selected together with the cell's end mark.
    EXPECT_EQ(tx().selStart(), 11);
    EXPECT_EQ(tx().selLength(), 5);
    EXPECT_EQ(tx().selText(), "abcd\n");
    // A given cell from the caret's table.
    row = 2, col = 2;
    Editor().SelectTableCell(row, col);
    EXPECT_EQ(tx().selText(), "ijk\n");
    // The position counted from 1 is used as one counted from 0, which puts the caret one
    // character into the cell, between "g" and "h". That is still inside row 2, and that is all
    // the row selection needs.
    tx().setSelStart(tx().cellStart(10, 2, 1));
    Editor().SelectTableRow();
    // Row and table take the last cell's end mark along.
    EXPECT_EQ(tx().selText(), "gh\nijk\n");
    Editor().SelectTable();
    EXPECT_EQ(tx().selText(), "abcd\nef\ngh\nijk\n");
    // Outside the table the selection stays.
    tx().setSelStart(3);
    tx().setSelLength(2);
    Editor().SelectTable();
    // Asks for the caret's cell again, this time with the caret in the digits before the table. No
    // cell is found, so the -1 must come back unchanged.
    row = -1, col = -1;
    Editor().SelectTableCell(row, col);
    EXPECT_EQ(tx().selStart(), 3);
    EXPECT_EQ(tx().selLength(), 2);
    EXPECT_EQ(row, -1);
}

TEST_F(TextoraTables, ErrorsAreSwallowedButForCellStartAndLength)
{
    // An empty document with a single 1 x 1 table of id 10, so every cell but (1, 1) is missing in
    // the rows below.
    tx().setText("");
    ASSERT_NE(num(call("TableInsert", SlotKind::Method, {I(10), I(1), I(1), I(0)})), 0);
    struct Row {
        const char* what;
        std::string_view member;
        SlotKind kind;
        std::vector<Value> args;
        std::int32_t result;
    } rows[] = {
        {"insert with an id beyond 16 bits", "TableInsert", SlotKind::Method, {I(40000), I(1), I(1), I(0)}, 0},
        {"delete with an id beyond 16 bits", "TableDelete", SlotKind::Method, {I(40000)}, 0},
        {"attribute of a missing cell", "TableCellAttribute", SlotKind::Get, {I(10), I(5), I(1), I(1)}, 0},
        {"unknown attribute", "TableCellAttribute", SlotKind::Get, {I(10), I(1), I(1), I(3)}, 0},
    };
    // A swallowed error shows up as the result 0. If a member let its error through, the exception
    // would leave the loop and fail the test.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(num(call(r.member, r.kind, r.args)), r.result);
    }
    // For a text the swallowed error gives an empty string instead of 0, so this case stands
    // outside the numeric rows.
    EXPECT_EQ(base::CStr(call("TableCellText", SlotKind::Get, {I(10), I(1), I(7)}).variant), "");
    // Start and length of a missing cell reach the client.
    int error = 0;
    try {
        call("TableCellStart", SlotKind::Get, {I(10), I(2), I(1)});
    } catch (const base::RuntimeError& e) {
        error = e.number();
    }
    // 380 is Visual Basic's "Invalid property value". The table exists here and only its row 2 is
    // missing.
    EXPECT_EQ(error, 380);
    error = 0;
    try {
        call("TableCellLength", SlotKind::Get, {I(70000), I(1), I(1)});
    } catch (const base::RuntimeError& e) {
        error = e.number();
    }
    // Only the fact that an error arrives is checked, not its number, since this call fails on an
    // id beyond 16 bits and not on a missing cell.
    EXPECT_NE(error, 0);
}

// Each row runs one modal dialog. The handler given to onShow plays the user while Show is
// blocking, and the document is examined once Show has returned.
TEST_F(TextoraTables, TheInsertTableDialogInsertsWhatItsBoxesSay)
{
    struct Row {
        const char* what;
        // A null pointer for columns or rows leaves the box at its preset, which is how the first
        // row tests the defaults.
        const char* cols;
        const char* rows;
        std::int16_t wantCols, wantRows; // 0: no table
        // True where the dialog must refuse the numbers with a message and stay open. A count of 0
        // also inserts nothing, but closes the dialog silently.
        bool message;
    } rows[] = {
        {"the defaults", nullptr, nullptr, 2, 2, false},
        {"typed numbers", "5", "30", 5, 30, false},
        {"a leading number", "3 Spalten", "2,6", 3, 2, false}, // Val stops at the comma
        {"halves round to even", "2.5", "3.5", 2, 4, false},
        {"no number gives 0: nothing, no message", "viele", "2", 0, 0, false},
        {"more columns than a table holds", "64", "2", 0, 0, true},
        {"more rows than a table holds", "2", "40000", 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Replacing the text also removes the table of the previous row. Without this the count of
        // one table id below would fail from the second insertion on.
        tx().setText("Text");
        tx().setSelStart(0);
        bool stillOpen = false;
        // The handler captures by reference, which works because it runs inside Show, while this
        // iteration's locals still exist. It has to be registered before Show is called.
        ui.onShow("TXInsertTabFrm", [&](forms::Form& f) {
            auto& cols = *static_cast<forms::ComboBox*>(f.control("cboCols"));
            auto& rowsBox = *static_cast<forms::ComboBox*>(f.control("cboRows"));
            // The lists offer at most 12 columns and 100 rows, but the boxes take typed text too,
            // so a row can ask for 64 columns or 40000 rows.
            EXPECT_EQ(cols.ListCount(), 12);
            EXPECT_EQ(rowsBox.ListCount(), 100);
            EXPECT_EQ(cols.Text(), "2");
            EXPECT_EQ(rowsBox.Text(), "2");
            if (r.cols)
                cols.setText(r.cols);
            if (r.rows)
                rowsBox.setText(r.rows);
            // Esc leaves the dialog open; Enter is OK.
            ui.press(f, forms::vbKeyEscape);
            EXPECT_TRUE(f.Visible());
            ui.press(f, forms::vbKeyReturn);
            // Still visible after Enter means that OK was refused. The second button then closes
            // the dialog, since the modal Show would otherwise not return.
            stillOpen = f.Visible();
            if (stillOpen)
                ui.click(*f.control("Cmd", 1));
        });
        // The answer is prepared only for rows that expect a message, and it has to be in place
        // before Show, because the box appears while Show is running.
        if (r.message)
            ui.answerMsgBox(forms::vbOK, "höchstens");
        TXInsertTabFrm dlg;
        // The dialog inserts into the control given here, so the pointer must be set before Show.
        // It is null again afterwards, whether a table was inserted or the dialog was cancelled.
        dlg.TxControlRef = &tx();
        dlg.Show(forms::vbModal);
        EXPECT_EQ(stillOpen, r.message);
        EXPECT_EQ(dlg.TxControlRef, nullptr);
        const std::vector<std::int16_t> ids = tx().document().tableIds();
        if (r.wantCols == 0) {
            EXPECT_TRUE(ids.empty());
            continue;
        }
        ASSERT_EQ(ids.size(), 1u);
        // The dialog picks the table's id itself, so the id is taken from the document and not
        // assumed.
        EXPECT_EQ(tx().tableColumns(ids[0]), r.wantCols);
        EXPECT_EQ(tx().tableRows(ids[0]), r.wantRows);
    }
}

TEST_F(TextoraTables, TheInsertTableDialogsCaptionsComeFromTheLanguageTexts)
{
    ui.onShow("TXInsertTabFrm", [&](forms::Form& f) {
        EXPECT_FALSE(f.Caption().empty());
        const std::string label = static_cast<forms::Label*>(f.control("Lb", 0))->Caption();
        // Ends the handler before back() is called on an empty string, which would be undefined.
        ASSERT_FALSE(label.empty());
        EXPECT_EQ(label.back(), ':');
        ui.click(*f.control("Cmd", 1));
    });
    TXInsertTabFrm dlg;
    dlg.TxControlRef = &tx();
    tx().setText("Text");
    dlg.Show(forms::vbModal);
    EXPECT_TRUE(tx().document().tableIds().empty());
}

// The sink turns the events into a short string. In the first row letters 1 and 3 give "BUA",
// while letter 2 is skipped by the client and gives "BA" without a refresh.
TEST_F(TextoraTables, SerialReplacementHandsEachLetterToTheClientUntilItCancels)
{
    struct Row {
        const char* what;
        // Letters count from 1, so a cancelAt of 0 never matches. Cancelling at 3 of 5 gives -1
        // and no events for letters 4 and 5, but the closing event still comes.
        std::int32_t count, cancelAt;
        std::int32_t result;
        const char* events; // B before, U a refresh asked, A after, D done
    } rows[] = {
        {"all letters", 3, 0, 1, "BUA BA BUA D"},
        {"cancelled at letter 3", 5, 3, -1, "BUA BA BUA D"},
        {"no letters", 0, 0, 1, "D"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A refresh is noted only directly after a "B". Refreshes outside a letter leave no trace,
        // and several in a row within one letter count as one.
        std::string events;
        const std::uint32_t cookie = server->advise(std::make_shared<com::EventSink>([&](std::int32_t id, com::Args& a) {
            // The letter number is the first argument of the before and after events. For the
            // refresh and the closing event the arguments are not read at all.
            const std::int32_t letter = id == EvOnLettersPrinted || id == EvOnUpdateVarValue ? 0 : base::CLng(a[0].value.variant);
            if (id == EvBeforePrintingLetter) {
                events += letter > 1 ? " B" : "B";
                // The second argument arrives as an object whose pointer is null, not as an empty
                // value of another kind.
                EXPECT_EQ(a[1].value.kind, Value::Kind::Object);
                EXPECT_EQ(a[1].value.object, nullptr);
                if (letter == 2)
                    a[2].value = Value(Variant(true)); // skip: no refresh
            } else if (id == EvOnUpdateVarValue) {
                // The refreshes inside a letter (switching the mode refreshes too).
                if (!events.empty() && events.back() == 'B')
                    events += "U";
            } else if (id == EvAfterLetterPrinted) {
                events += "A";
                // The third argument carries the client's answer back to the server. Here true
                // cancels the run, whereas in the event before the letter it skips that letter's
                // refresh.
                if (letter == r.cancelAt)
                    a[2].value = Value(Variant(true));
            } else if (id == EvOnLettersPrinted) {
                events += events.empty() ? "D" : " D";
            }
        }));
        // One field whose value the client is asked for at each refresh.
        Fields().setFieldMode(FM_VARIABLE);
        core::TEXTORA_VAR v;
        v.nId = 2001;
        v.nType = FT_DATA;
        v.nAttribs = core::VT_DYNAMIC_BINDING;
        v.strVarName = "{Name}";
        v.lValidDocTypes = -1;
        tx().setText("");
        // Clears the definitions first, so that the variable added by the previous row is not
        // there a second time under the same id.
        Fields().DeleteInsertableVars();
        Fields().AddInsertableVar(v);
        ASSERT_NE(Fields().InsertField(v.nType, v.nId, v.strVarName, v.strValue, v.nAttribs, v.lValidDocTypes), 0);
        EXPECT_EQ(num(call("SerialReplacement", SlotKind::Method, {I(r.count)})), r.result);
        EXPECT_EQ(events, r.events);
        // The run switches the field mode while it works, so the mode set before the call must be
        // back afterwards, also after a cancel or with no letters.
        EXPECT_EQ(Fields().FieldMode(), FM_VARIABLE);
        // The sink refers to this iteration's event string and row. It must be disconnected before
        // they go out of scope, or a later event would write to a dead object.
        server->unadvise(cookie);
    }
}

// The paragraph-border dialog over a host control: what it reads, what
// it sends on OK, and that Cancel and Esc send nothing.
class FormatDialog : public forms::FormsTest {
protected:
    FormatDialog()
    {
        base::setLocale("de_AT");
        forms::Load(host);
        // Two paragraphs, both selected, so that a property written to the control reaches both
        // and the tests can check the frame of each.
        target.setText("eins\nzwei");
        target.selectAll();
    }
    ~FormatDialog() override { forms::Unload(host); }
    // Opens the dialog over the target; act plays the user, then OK
    // (key Return), another key, or Cancel (key 0).
    void run(const std::function<void(TXFormatFrm&)>& act, std::int16_t key)
    {
        // act and key are captured by reference. That holds because Show below returns only after
        // the handler has run.
        ui.onShow("TXFormatFrm", [&](forms::Form& f) {
            auto& dlg = static_cast<TXFormatFrm&>(f);
            act(dlg);
            if (key == forms::vbKeyReturn)
                ui.click(dlg.Cmd[0]);
            else if (key != 0)
                ui.press(f, key);
            else
                ui.click(dlg.Cmd[1]);
        });
        TXFormatFrm dlg;
        dlg.TXControl = &target;
        dlg.Show(forms::vbModal);
        // The dialog lets go of the control on every way out, whether by OK, Cancel or Esc.
        EXPECT_EQ(dlg.TXControl, nullptr);
    }
    const wordproc::Frame& frameOf(std::size_t para) { return target.document().paragraph(para).format.frame; }
    class Host : public forms::Form {
    public:
        Host() : Form("FormatHost") {}
        wordproc::TextControl Txt{this, "Txt", {0, 0, 6000, 3000}};
    } host;
    // Refers into host and must stay declared after it, since members are initialised in the order
    // of their declaration.
    wordproc::TextControl& target = host.Txt;
};

TEST_F(FormatDialog, OpensWithTheParagraphsFrameAndOkWithoutChangesKeepsTheSides)
{
    // In property 19 the 1 is the left side, 2 the right side and 128 the connected frame. They
    // come back below as check boxes 0, 1 and 5.
    target.setProperty(19, Variant(std::int32_t(1 + 2 + 128)));
    target.setProperty(18, Variant(std::int32_t(30)));
    target.setProperty(17, Variant(std::int32_t(100)));
    run(
        [&](TXFormatFrm& d) {
            EXPECT_EQ(d.Chk[0].Value(), forms::vbChecked);
            EXPECT_EQ(d.Chk[1].Value(), forms::vbChecked);
            EXPECT_EQ(d.Chk[2].Value(), forms::vbUnchecked);
            EXPECT_EQ(d.Chk[5].Value(), forms::vbChecked);
            EXPECT_EQ(d.Spin[0].Value(), 2); // 1.5 pt, halves to even
            EXPECT_EQ(d.Text[0].Text(), "2");
            // The distance of 100 twips is exactly 5 points at 20 twips to the point, so it
            // survives the round trip, unlike the line width.
            EXPECT_EQ(d.Spin[1].Value(), 5);
            // The preview shows the frame read.
            EXPECT_EQ(d.TXPreview.document().paragraph(0).format.frame.sides,
                      wordproc::side::Left | wordproc::side::Right);
        },
        forms::vbKeyReturn);
    EXPECT_EQ(frameOf(0).sides, wordproc::side::Left | wordproc::side::Right);
    EXPECT_TRUE(frameOf(1).connected);
    // The width changes although the user touched nothing: 30 twips are 1.5 points, the box shows
    // 2, and OK writes 2 x 20 = 40.
    EXPECT_EQ(frameOf(0).lineWidth, 40); // always written
    EXPECT_EQ(frameOf(1).distance, 100);
}

TEST_F(FormatDialog, OnlyTheChangedBoxesAreSent)
{
    struct Row {
        const char* what;
        // Indexes of the check boxes to click, in this order. Each click toggles: box 2 (top)
        // starts checked and goes off, box 6 (double line) starts unchecked and goes on.
        std::vector<std::int16_t> clicks;
        int sides;
        bool doubleLine, connected;
    } rows[] = {
        {"top off, double line on", {2, 6}, wordproc::side::Left, true, true},
        {"connect off is not sent", {5}, wordproc::side::Left | wordproc::side::Top, false, true},
        {"double on and off again: single", {6, 6}, wordproc::side::Left | wordproc::side::Top, false, true},
        {"bottom on", {3}, wordproc::side::Left | wordproc::side::Top | wordproc::side::Bottom, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        target.selectAll();
        // The rows work on the same two paragraphs, so the frame is written afresh for each.
        // Otherwise the double line from the first row would still be there in the second.
        target.setProperty(19, Variant(std::int32_t(0xFF * 256 + 32)));
        target.setProperty(19, Variant(std::int32_t(1 + 4 + 128)));
        run([&](TXFormatFrm& d) {
            for (std::int16_t c : r.clicks)
                ui.click(d.Chk[c]);
        }, forms::vbKeyReturn);
        EXPECT_EQ(frameOf(0).sides, r.sides);
        EXPECT_EQ(frameOf(1).sides, r.sides);
        EXPECT_EQ(frameOf(1).doubleLine, r.doubleLine);
        // Stays true even in the row that unchecks box 5: the dialog doesn't pass on the removal
        // of the connection.
        EXPECT_EQ(frameOf(1).connected, r.connected);
    }
}

TEST_F(FormatDialog, DifferentWidthsAreNotPresetAndCancelOrEscSendNothing)
{
    // Moves the selection into the first paragraph, so that only this one gets 60 twips and the
    // two paragraphs differ in width.
    target.setSelStart(0);
    target.setProperty(18, Variant(std::int32_t(60)));
    target.selectAll();
    run([&](TXFormatFrm& d) { EXPECT_EQ(d.Spin[0].Value(), 0); }, forms::vbKeyReturn);
    // With no common width the box shows 0, and since OK writes the width in any case, the first
    // paragraph loses its 60 twips.
    EXPECT_EQ(frameOf(0).lineWidth, 0);

    target.setProperty(19, Variant(std::int32_t(4)));
    // Key 0 stands for the Cancel button in run(). Both passes share one frame, which works
    // because the first must leave it untouched.
    for (std::int16_t key : {std::int16_t(0), forms::vbKeyEscape}) {
        SCOPED_TRACE(key);
        run([&](TXFormatFrm& d) {
            ui.click(d.Chk[2]); // top off
            // Pressing the spin button as well puts a second kind of change at stake, so the check
            // on the line width below means something.
            ui.mouseDown(d.Spin[0], 1, 5, 2);
            ui.mouseUp(d.Spin[0], 1, 5, 2);
        }, key);
        EXPECT_EQ(frameOf(0).sides, wordproc::side::Top);
        EXPECT_EQ(frameOf(0).lineWidth, 0);
    }
}

// The image-properties dialog on its own: presets, the coupling of the
// scalings, the object modes and the results after OK and Cancel.
class ImageProperties : public forms::FormsTest {
protected:
    ImageProperties() { base::setLocale("de_AT"); }
};

TEST_F(ImageProperties, DistancesInMillimetresAndTheIndexesOutside)
{
    TXImagePropertiesFrm dlg;
    forms::Load(dlg);
    // Distances count from 1 and the controls from 0, so distance 2 sits in box 1. 567 twips are
    // 10 mm.
    dlg.setDistance(2, 567);
    EXPECT_EQ(dlg.Text[1].Text(), "10");
    EXPECT_EQ(dlg.Distance(2), 567);
    struct Row {
        std::int32_t twips, mm, back;
    } rows[] = {
        {0, 0, 0}, {28, 0, 0}, {29, 1, 57}, {85, 1, 57}, {28350, 500, 28350},
    };
    // The box holds whole millimetres, so small differences get lost: 28 twips round to 0 mm, 29
    // to 1 mm, and 1 mm reads back as 57 twips.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.twips);
        dlg.setDistance(4, r.twips);
        EXPECT_EQ(dlg.Spin[3].Value(), r.mm);
        EXPECT_EQ(dlg.Distance(4), r.back);
    }
    // Beyond 500 mm the spin refuses, and the error reaches the caller.
    int error = 0;
    try {
        // 28400 twips round to 501 mm, one more than the spin accepts.
        dlg.setDistance(1, 28400);
    } catch (const base::RuntimeError& e) {
        error = e.number();
    }
    EXPECT_EQ(error, 380);
    // An index outside the valid ones reads as 0 and raises no error.
    EXPECT_EQ(dlg.Zoom(3), 0);
    EXPECT_EQ(dlg.Distance(0), 0);
    dlg.setZoom(1, 400); // ignored
    // A scale out of range is dropped without an error, unlike a distance, and the value that was
    // there stays.
    EXPECT_EQ(dlg.Zoom(1), 10);
    // An unknown flow such as 5 selects the second button and therefore reads back as 3.
    dlg.setTextFlow(5);
    EXPECT_TRUE(dlg.OpBtn[1].Value());
    EXPECT_EQ(dlg.TextFlow(), 3);
    dlg.setTextFlow(2);
    EXPECT_EQ(dlg.TextFlow(), 2);
    forms::Unload(dlg);
}

TEST_F(ImageProperties, KeptEqualScalingsFollowEachOtherAndFreeOnesDoNot)
{
    TXImagePropertiesFrm dlg;
    forms::Load(dlg);
    EXPECT_EQ(dlg.Chk.Value(), forms::vbChecked);
    dlg.setZoom(1, 150);
    EXPECT_EQ(dlg.Zoom(2), 150);
    EXPECT_EQ(dlg.Text[5].Text(), "150");
    // The coupling works in both directions: setting the second scale pulls the first along.
    dlg.setZoom(2, 80);
    EXPECT_EQ(dlg.Zoom(1), 80);
    dlg.Chk.setValue(forms::vbUnchecked);
    dlg.setZoom(1, 200);
    // Unchecking the box changes neither scale. It only stops the next change from being copied,
    // so the 80 from before remains.
    EXPECT_EQ(dlg.Zoom(2), 80);
    forms::Unload(dlg);
}

TEST_F(ImageProperties, ObjectModesEnableTheirGroupsAndOkOrCancelHide)
{
    struct Row {
        std::int16_t mode;
        bool all;
    } rows[] = {{1, false}, {3, false}, {2, true}, {0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        TXImagePropertiesFrm dlg;
        // The mode is set before Load, so the groups are checked as the form comes up in that
        // mode.
        dlg.SetObjectMode(r.mode);
        forms::Load(dlg);
        EXPECT_EQ(dlg.Frame[0].Enabled(), r.all);
        EXPECT_EQ(dlg.Frame[2].Enabled(), r.all);
        EXPECT_EQ(dlg.Spin[0].Enabled(), r.all);
        EXPECT_EQ(dlg.L[3].Enabled(), r.all);
        // The scale group stays usable in every mode. Modes 1 and 3 lock only the groups for
        // distances and text flow.
        EXPECT_TRUE(dlg.Frame[1].Enabled());
        EXPECT_TRUE(dlg.Spin[4].Enabled());
        forms::Unload(dlg);
    }
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TXImagePropertiesFrm dlg;
        forms::Load(dlg);
        dlg.setZoom(1, 120);
        ui.onShow("TXImagePropertiesFrm", [&](forms::Form& f) { ui.click(*f.control("Cmd", ok ? 0 : 1)); });
        dlg.Show(forms::vbModal);
        EXPECT_EQ(dlg.m_bOK, ok);
        EXPECT_FALSE(dlg.Visible());
        // The buttons hide the form and don't unload it, so the caller can still read the values.
        // This holds after Cancel too, so m_bOK must be consulted first, and the caller has to
        // unload the form.
        EXPECT_EQ(dlg.Zoom(1), 120); // still there to be read
        forms::Unload(dlg);
    }
}

// The editor's insertions: a picture file as a character through the open
// dialog and the image-properties dialog, the scales of an activated
// picture, and text or RTF files at the caret.
class TextoraPictures : public TextoraTables {
protected:
    // Runs after the base constructor, so what NewDoc did to the flag is wiped and a test can see
    // its own insertion set it.
    TextoraPictures() { Module().Modified = false; }
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = tmp / name;
        base::test::writeFile(path, bytes);
        return path;
    }
    std::string png(const std::string& name) { return write(name, wordproc::testing::redPngBytes()); }
    // The picture at document position pos.
    bool pictureAt(std::size_t pos, wordproc::Picture& pic)
    {
        // A document position has to be split into a paragraph and an offset within it before the
        // picture can be looked up.
        const auto loc = tx().document().locate(pos);
        return wordproc::pictureAt(tx().document().paragraph(loc.para), loc.offset, pic, false);
    }
    // The image-properties dialog answered with OK at scale 1 (the second
    // follows it) or with Cancel.
    void answerImageDialog(bool ok, std::int32_t scale)
    {
        // Captures by copy, because the handler runs only after this function has returned and its
        // parameters are gone.
        ui.onShow<TXImagePropertiesFrm>("TXImagePropertiesFrm", [=, this](TXImagePropertiesFrm& d) {
            seenZoom = d.Zoom(1);
            seenDistancesEnabled = d.Frame[0].Enabled();
            if (ok)
                d.setZoom(1, scale);
            ui.click(d.Cmd[ok ? 0 : 1]);
        });
    }
    std::int32_t seenZoom = -1;
    // Starts as true, the opposite of what the tests expect, so that a dialog that never opened is
    // noticed. The -1 for the scale serves the same end.
    bool seenDistancesEnabled = true;
};

TEST_F(TextoraPictures, APictureGoesInAsACharacterAtTheScalesOfTheDialog)
{
    tx().setText("ab");
    tx().setSelStart(1);
    // Setting the text may count as a change itself, so the flag is cleared again right before the
    // insertion under test.
    Module().Modified = false;
    const std::string file = png("rot.png");
    ui.answerDialog(DialogKind::Open, [&](forms::DialogRequest& r) {
        EXPECT_EQ(r.filter, wordproc::TextControl::pictureFilter());
        EXPECT_EQ(r.flags, 6148);
        r.fileName = file;
        return true;
    });
    answerImageDialog(true, 150);
    // The last argument decides about the image-properties dialog: -1 opens it, 0 inserts at once.
    // The two 100s before it are the scales the dialog starts with.
    Editor().InsertImageProc(-1, 0, 0, 3, 1, 100, 100, -1);
    EXPECT_EQ(seenZoom, 100);
    EXPECT_FALSE(seenDistancesEnabled) << "a picture as a character has no distances";
    // The picture occupies one character of the text, the object replacement character U+FFFC, at
    // the caret between "a" and "b".
    EXPECT_EQ(tx().document().plainText32(), U"a\uFFFCb");
    wordproc::Picture pic;
    ASSERT_TRUE(pictureAt(1, pic));
    EXPECT_EQ(pic.scaleX, 150);
    EXPECT_EQ(pic.scaleY, 150);
    // The picture is 4 pixels wide at 15 twips each, which makes 60 twips, and 90 at 150 percent.
    EXPECT_EQ(pic.width(), 4 * 15 * 3 / 2);
    EXPECT_TRUE(Module().Modified);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(TextoraPictures, CancelledDialogsInsertNothingAndSayNothing)
{
    tx().setText("ab");
    // Cancels at the first step, choosing the file. The second attempt below chooses a file and
    // cancels in the image-properties dialog instead.
    ui.cancelDialog(DialogKind::Open);
    Editor().InsertImageProc(-1, 0, 0, 3, 1, 100, 100, -1);
    const std::string file = png("rot.png");
    ui.answerFile(DialogKind::Open, file);
    answerImageDialog(false, 0);
    Editor().InsertImageProc(-1, 0, 0, 3, 1, 100, 100, -1);
    EXPECT_EQ(tx().text(), "ab");
    EXPECT_TRUE(ui.messageBoxes().empty());
    // Without the dialog it goes in at once at the given scales.
    ui.answerFile(DialogKind::Open, file);
    // Two different scales, to show that without the dialog nothing couples them.
    Editor().InsertImageProc(-1, 0, 0, 3, 1, 80, 120, 0);
    wordproc::Picture pic;
    ASSERT_TRUE(pictureAt(0, pic));
    EXPECT_EQ(pic.scaleX, 80);
    EXPECT_EQ(pic.scaleY, 120);
}

TEST_F(TextoraPictures, ADamagedPictureFileIsRefusedWithTheMessage)
{
    tx().setText("ab");
    // A correct PNG signature followed by zeros, so the file starts like a PNG but has no usable
    // content. The length 8 is given explicitly to take exactly the signature.
    const std::string file = write("kaputt.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, '\0'));
    ui.answerFile(DialogKind::Open, file);
    ui.answerMsgBox(forms::vbOK);
    Editor().InsertImageProc(-1, 0, 0, 3, 1, 100, 100, 0);
    EXPECT_EQ(tx().text(), "ab");
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].style, 4144);
}

TEST_F(TextoraPictures, AnActivatedPictureTakesTheScalesOfTheDialog)
{
    tx().setText("x");
    ASSERT_TRUE(tx().insertPictureFile(png("rot.png"), 1, 120, 120));
    tx().setSelStart(0);
    answerImageDialog(true, 200);
    Editor().ImageActivated(1);
    // The dialog opens with the scale the picture has now, not with 100.
    EXPECT_EQ(seenZoom, 120);
    EXPECT_FALSE(seenDistancesEnabled);
    wordproc::Picture pic;
    ASSERT_TRUE(pictureAt(1, pic));
    EXPECT_EQ(pic.scaleX, 200);
    EXPECT_EQ(pic.scaleY, 200);
    // Cancel leaves them.
    answerImageDialog(false, 0);
    Editor().ImageActivated(1);
    ASSERT_TRUE(pictureAt(1, pic));
    // The cancelled dialog leaves the 200 from the first activation in place, and not the 120 of
    // the insertion.
    EXPECT_EQ(pic.scaleX, 200);
}

TEST_F(TextoraPictures, InsertPictureAsMovableGraphicPlacesItBesideTheCaretsParagraph)
{
    tx().setText("Baustelle\nZufahrt");
    // "Baustelle" and its end take 10 characters, so the caret stands at the start of "Zufahrt",
    // and the picture is anchored there.
    tx().setSelStart(10);
    Module().Modified = false;
    ui.answerFile(DialogKind::Open, png("rot.png"));
    ui.onShow<TXImagePropertiesFrm>("TXImagePropertiesFrm", [&](TXImagePropertiesFrm& d) {
        EXPECT_TRUE(d.Frame[0].Enabled()) << "a placed picture has distances";
        EXPECT_EQ(d.TextFlow(), 2);
        d.setDistance(1, 567);
        d.setDistance(4, 1134);
        d.setTextFlow(3);
        d.setZoom(1, 200);
        ui.click(d.Cmd[0]);
    });
    // Goes through the menu as a user would: the parent menu is opened first, then its entry is
    // clicked.
    ui.click(Editor().menuEinfugen);
    ui.click(Editor().menEinfugenGrafik(1));
    // A placed picture adds no character to the text, unlike one inserted as a character.
    EXPECT_EQ(tx().text(), "Baustelle\nZufahrt");
    EXPECT_EQ(tx().property(54).numberValue(), 1);
    std::uint8_t rec[60] = {};
    ASSERT_TRUE(tx().objectInfo(1, rec));
    // Puts four bytes together with the lowest first, since the record is a plain byte buffer.
    auto i32 = [&](int at) { return rec[at] | rec[at + 1] << 8 | rec[at + 2] << 16 | rec[at + 3] << 24; };
    EXPECT_EQ(rec[2], 2);          // placed
    EXPECT_EQ(i32(4), 10);         // anchored at the caret
    EXPECT_EQ(i32(8), 1000);       // 1000 twips in
    EXPECT_EQ(i32(12), tx().layout().caret(10).top); // the top of its paragraph
    EXPECT_EQ(i32(16), 4 * 15 * 2); // both scales follow the first
    EXPECT_EQ(i32(20), 2 * 15 * 2);
    const std::string rtf = tx().save(wordproc::fmtRtf, false);
    // The text flow 3 chosen in the dialog ends up as the wrap type of the RTF shape. The
    // distances follow as shape properties at 635 EMUs to the twip, so 567 twips give 360045.
    EXPECT_NE(rtf.find("\\shpwr3"), std::string::npos);
    EXPECT_NE(rtf.find("{\\sp{\\sn dxWrapDistLeft}{\\sv 360045}}"), std::string::npos); // 567 twips in EMUs
    EXPECT_NE(rtf.find("{\\sp{\\sn dyWrapDistBottom}{\\sv 720090}}"), std::string::npos) << rtf.substr(0, 600);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(TextoraPictures, AFileGoesInAtTheCaretAsRtfByItsEndingElseAsText)
{
    const std::string rtf = "{\\rtf1 {\\b fett}}";
    struct Row {
        // The ending is compared without regard to case and needs no dot: a file named just "rtf"
        // counts as RTF, while "tf" is too short to match.
        std::string name;
        bool asRtf;
    } rows[] = {{"a.rtf", true}, {"b.RtF", true}, {"c.txt", false}, {"rtf", true}, {"tf", false}, {"d", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tx().setText("<>");
        tx().setSelStart(1);
        Editor().InsertFile(write(r.name, rtf), false);
        // As text, the file goes in with its braces and control words literally. As RTF, only the
        // word "fett" remains visible.
        EXPECT_EQ(tx().text(), r.asRtf ? "<fett>" : "<" + rtf + ">");
    }
    // Through the dialog; a file that cannot be read gives the message with its name.
    tx().setText("");
    ui.answerDialog(DialogKind::Open, [&](forms::DialogRequest& q) {
        EXPECT_EQ(q.filter, "Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf");
        EXPECT_EQ(q.flags, 2054);
        q.fileName = write("e.rtf", rtf);
        return true;
    });
    // An empty name together with true makes InsertFile ask for the file through the open dialog.
    Editor().InsertFile("", true);
    EXPECT_EQ(tx().text(), "fett");
    ui.cancelDialog(DialogKind::Open);
    Editor().InsertFile("", true);
    EXPECT_EQ(tx().text(), "fett");
    const std::string missing = tmp / "fehlt.txt";
    ui.answerMsgBox(forms::vbOK);
    Editor().InsertFile(missing, false);
    // One box in total, so the cancelled dialog before it said nothing.
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].style, 4144);
}

} // namespace

namespace {

TEST_F(TextoraTables, TableAndPropertiesDialogsOpenCentredOverTheEditor)
{
    TextoraFrm& editor = Editor();
    // Gives the editor a known place and size, from which the expected centre is calculated below.
    editor.Move(2400, 1800, 10200, 7800);
    for (const char* name : {"TXInsertTabFrm", "TXDocPropertiesFrm"}) {
        SCOPED_TRACE(name);
        double left = -1, top = -1, width = 0, height = 0;
        ui.onShow(name, [&](forms::Form& f) {
            left = f.Left();
            top = f.Top();
            width = f.Width();
            height = f.Height();
            // Unloading the form from within the handler ends the modal Show. Its position and
            // size must be read before that.
            forms::Unload(f);
        });
        if (std::string(name) == "TXInsertTabFrm") {
            TXInsertTabFrm dlg;
            dlg.TxControlRef = &tx();
            dlg.Show(forms::vbModal);
        } else {
            editor.DocPropertiesProc();
        }
        // The width starts at 0, so this stops the test if the handler never ran and the values
        // below would mean nothing.
        ASSERT_GT(width, 0);
        // A dialog 4200 wide, for example, leaves 6000 of the editor's 10200, half of it on each
        // side, and so starts at 5400. The tolerance of 1 allows for rounding.
        EXPECT_NEAR(left, 2400 + (10200 - width) / 2, 1);
        EXPECT_NEAR(top, 1800 + (7800 - height) / 2, 1);
    }
}

} // namespace

// The text-flow buttons show their pictures (the text round the picture,
// the picture in front), and a click on a picture chooses its flow where
// the flow can be changed.
TEST_F(ImageProperties, TheTextFlowButtonsShowTheirPicturesAndAPictureChoosesItsFlow)
{
    TXImagePropertiesFrm dlg;
    forms::Load(dlg);
    std::string pictures[2];
    for (std::int16_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(dlg.Img[i].Picture().empty());
        // Picture() gives the path of a file, so the contents are read to compare them. "BM" is
        // how a Windows bitmap begins.
        pictures[i] = base::test::readFile(dlg.Img[i].Picture());
        EXPECT_EQ(pictures[i].substr(0, 2), "BM");
        EXPECT_GT(dlg.Img[i].Left(), dlg.OpBtn[i].Left());
    }
    EXPECT_NE(pictures[0], pictures[1]) << "two different pictures";
    // Clicking the second picture selects flow 3 and clicking the first goes back to 2, so both
    // directions are seen to work.
    forms::input::click(dlg.Img[1]);
    EXPECT_EQ(dlg.TextFlow(), 3);
    forms::input::click(dlg.Img[0]);
    EXPECT_EQ(dlg.TextFlow(), 2);
    forms::Unload(dlg);

    // An image of the document: the flow stays as it is.
    TXImagePropertiesFrm fixed;
    // Mode 3 locks the text flow, so the same click that chose flow 3 above must have no effect
    // here.
    fixed.SetObjectMode(3);
    forms::Load(fixed);
    forms::input::click(fixed.Img[1]);
    EXPECT_EQ(fixed.TextFlow(), 2);
    forms::Unload(fixed);
}
