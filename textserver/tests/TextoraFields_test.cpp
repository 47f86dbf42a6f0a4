// The fields object and the editor's headers and footers in this process,
// on the editor's control: field data strings, inserting and refreshing
// fields in both display modes, dynamic values asked from the client, the
// variable table, deleting fields, and stepping into header and footer
// parts; the server members that reach them.
#include "textdoc/cCompoundFile.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "platform/wordproc/Rtf.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <optional>
#include <tuple>

namespace {

using base::Variant;
using com::Value;
using core::TEXTORA_VAR;
using namespace textserver;

// Whole days carry the date and the fraction the time of day, so adding 0.5 gives noon of 24
// February 2004, 1.5 noon of the 25th.
constexpr double k24Feb2004 = 38041.0; // OLE date

// Builds a data variable for the table. The description is derived from the name, which the
// VarDescription test relies on. The default valid mask of -1 has its bits all set, so such a
// variable fits whichever document type is current.
TEXTORA_VAR var(std::int16_t id, const std::string& name, const std::string& value, std::int32_t valid = -1,
                std::int32_t attribs = 0)
{
    TEXTORA_VAR v;
    v.nId = id;
    v.nType = FT_DATA;
    v.nAttribs = attribs;
    v.strVarName = name;
    v.strDescription = "Beschreibung " + name;
    v.strValue = value;
    v.lValidDocTypes = valid;
    return v;
}

// Drives the server object in this process as a client would, while the tests also reach past it
// to the editor, the text control and the fields object. Events are recorded by an in-process
// sink. The module's state outlives a single test, so a test must set what it depends on and
// TearDown must unload the editor.
class TextoraFields : public forms::FormsTest {
protected:
    // The order matters: registry folder, locale and clock are in place before the server object
    // is created, and the sink is attached before the first member is called, so events of the
    // setup calls are recorded too.
    TextoraFields()
    {
        // Points the registry at the test's own temporary folder, so that a run neither reads nor
        // changes the settings of the user. TearDown takes the variable out of the environment
        // again.
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        base::setLocale("de_AT");
        // Noon, so a time field shows 12:00 and a date field 24.02.2004 on whatever day and at
        // whatever hour the tests run.
        base::setFixedClock(k24Feb2004 + 0.5);
        server = TextoraCls::create();
        // The sink captures this and writes into the fixture's lists. It runs inside the server
        // call that raises the event, so a test can look at the lists as soon as that call
        // returns.
        server->advise(std::make_shared<com::EventSink>([this](std::int32_t id, com::Args& a) {
            eventIds.push_back(id);
            if (id == EvError)
                errors.emplace_back(base::CLng(a[0].value.variant), base::CStr(a[1].value.variant));
            if (id == EvOnUpdateVarValue) {
                // Recorded are the variable id, the field id and the value as it stood before an
                // answer replaces it.
                asked.emplace_back(base::CInt(a[0].value.variant), base::CInt(a[1].value.variant),
                                   base::CStr(a[2].value.variant));
                // Argument 2 carries the new value back to the server. While answer is unset the
                // argument stays as it came, which plays a client that does not react.
                if (answer)
                    a[2].value = Value(Variant(*answer));
            }
        }));
        // These three calls run in this order: template use off and type 4 set first, then the new
        // document that is to have them. Type 4 is what the valid masks in the tests are checked
        // against: 4 | 16 holds the bit, 8 | 16 does not.
        call("UseDocTemplate", SlotKind::Let, {Value(Variant(false))});
        call("DocType", SlotKind::Let, {Value(Variant(std::int32_t(4)))});
        call("NewDoc", SlotKind::Method);
    }
    // Also runs after tests that have ended the editor themselves, so the editor is looked up and
    // may be null. The base class is torn down after the editor has gone, and the registry
    // variable is removed last.
    void TearDown() override
    {
        if (TextoraFrm* f = LoadedEditor()) {
            // Tests leave changed documents behind. With the question switched on, the unload
            // would ask whether to save, and nobody is there to answer.
            Module().ShowSaveChangesMsg = false;
            forms::Unload(*f);
        }
        // Gives up the module's own reference to the server object. The fixture's pointer still
        // holds the object until the fixture is destroyed.
        Module().ServerObject.reset();
        base::clearFixedClock();
        forms::FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Calls a member by name and kind, as FieldMode is both a Get and a Let with different ids.
    // The argument list is local, so whatever a member writes back into its arguments is lost
    // here; a test that needs it, as with GetDocument, calls invoke with a list of its own.
    Value call(std::string_view name, SlotKind kind, std::vector<Value> values = {})
    {
        com::Args a;
        for (auto& v : values)
            a.push_back({std::move(v), false});
        return server->invoke(slotId(name, kind), invokeKindOf(kind), a);
    }
    // Looks the control up at each use instead of keeping a reference, because some tests end the
    // editor that owns it.
    wordproc::TextControl& tx() { return Editor().TXTextControl; }
    std::string dataOf(std::int16_t id) { return tx().fieldData(id); }
    // Makes the field the current one as a side effect, and looks in the part being edited: for a
    // field in a footer, that footer has to be activated first.
    std::string textOf(std::int16_t id)
    {
        tx().setCurrentField(id);
        return tx().fieldText();
    }

    // Declared first, so it exists before the constructor body uses its path and is destroyed
    // after the server object.
    base::test::TempFolder tmp{"textora-fields"};
    std::shared_ptr<TextoraCls> server;
    std::vector<std::pair<std::int32_t, std::string>> errors;
    std::vector<std::tuple<std::int16_t, std::int16_t, std::string>> asked;
    // The client's reply to a request for a dynamic value; unset means no reply, which differs
    // from replying with an empty text.
    std::optional<std::string> answer;
    std::vector<std::int32_t> eventIds;
    // Bound before the constructor body runs, thus before the server object is created. It refers
    // to the shared fields object, so settings such as the field mode made here are those the
    // server members see.
    TXFieldsCls& fields = Fields();
};

// A field's data is one string of six parts divided by bars: type, id, name, value, attributes,
// valid document types. Building and parsing are checked against each other and against the
// literal string, since documents store it. The description is not among the parts and comes back
// empty.
TEST(FieldData, PartsInOrderAndABarInANameOrValueSurvives)
{
    struct Row {
        const char* what;
        TEXTORA_VAR v;
        const char* data;
    };
    TEXTORA_VAR date = var(-3, "{DATE}", "24.02.2004");
    date.nType = FT_DATE;
    // In names and values a bar becomes \| and a backslash \\, so x|\y is written as x\|\\y. An
    // empty value leaves two bars side by side. Blanks at both ends are dropped on building, which
    // is why the comparison below trims the original.
    const Row rows[] = {
        {"date field", date, "2|-3|{DATE}|24.02.2004|0|-1"},
        {"blanks trimmed", var(7, "  {Name} ", " Huber  ", 32, 1), "16|7|{Name}|Huber|1|32"},
        {"bar in the value", var(8, "{Firma}", "A|B", 4), "16|8|{Firma}|A\\|B|0|4"},
        {"bar and backslash in the name", var(9, "x|\\y", "", 4), "16|9|x\\|\\\\y||0|4"},
    };
    for (const Row& r : rows) {
        // Names the row in the failure message; the loops over tables in the other tests do the
        // same.
        SCOPED_TRACE(r.what);
        const std::string data = BuildFieldData(r.v);
        EXPECT_EQ(data, r.data);
        const TEXTORA_VAR back = ParseFieldData(data);
        EXPECT_EQ(back.nType, r.v.nType);
        EXPECT_EQ(back.nId, r.v.nId);
        EXPECT_EQ(back.strVarName, base::Trim(r.v.strVarName));
        EXPECT_EQ(back.strValue, base::Trim(r.v.strValue));
        EXPECT_EQ(back.nAttribs, r.v.nAttribs);
        EXPECT_EQ(back.lValidDocTypes, r.v.lValidDocTypes);
        EXPECT_EQ(back.strDescription, "");
    }
    // Data written without escapes reads as before; a lone backslash is itself.
    EXPECT_EQ(ParseFieldData("16|5|C:\\temp|v|0|-1").strVarName, "C:\\temp");
    // Too few parts, five instead of six or none at all, give 380. A type that is no number gives
    // 13, and an id of 40000, beyond the 32767 a 16-bit number holds, gives 6.
    struct Bad {
        const char* data;
        int error;
    };
    const Bad bad[] = {{"16|5|name|value|0", 380}, {"x|5|n|v|0|-1", 13}, {"16|40000|n|v|0|-1", 6}, {"", 380}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.data);
        try {
            ParseFieldData(b.data);
            // Reached only if the parse did not raise; without it a row that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE();
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), b.error);
        }
    }
}

// Follows one date field through both display modes while the clock moves on. The shown text and
// the stored data are checked apart, because a refresh computes the date anew but leaves the data
// as inserted.
TEST_F(TextoraFields, ADateFieldShowsItsNameThenTodaysDateByContent)
{
    tx().setText("Wien, ");
    // "Wien, " has six characters, so the field goes in behind the blank.
    tx().setSelStart(6);
    // The id 0 and the empty name are filled in by the type: the data then holds -3 and {DATE}.
    const std::int16_t id = fields.InsertField(FT_DATE, 0, "", "", 0, -1);
    ASSERT_GT(id, 0);
    EXPECT_EQ(dataOf(id), "2|-3|{DATE}|24.02.2004|0|-1");
    EXPECT_EQ(tx().text(), "Wien, {DATE}");
    EXPECT_EQ(tx().property(124, id).numberValue(), 17);

    // Moves to noon of the next day, so the content shown can be told from the value stored at the
    // insertion.
    base::setFixedClock(k24Feb2004 + 1.5);
    call("FieldMode", SlotKind::Let, {Value(Variant(std::int32_t(FM_CONTENT)))});
    EXPECT_EQ(base::CLng(call("FieldMode", SlotKind::Get).variant), FM_CONTENT);
    EXPECT_EQ(tx().text(), "Wien, 25.02.2004");
    // The data keeps the value of the insertion.
    EXPECT_EQ(dataOf(id), "2|-3|{DATE}|24.02.2004|0|-1");
    // The same mode again refreshes nothing.
    base::setFixedClock(k24Feb2004 + 2.5);
    // The clock now stands at 26 February; had this call refreshed the field, the text would say
    // so.
    fields.setFieldMode(FM_CONTENT);
    EXPECT_EQ(tx().text(), "Wien, 25.02.2004");
    fields.setFieldMode(FM_VARIABLE);
    EXPECT_EQ(tx().text(), "Wien, {DATE}");
}

// While predefined variables are on, the type decides and the caller's id 55 and name are dropped
// for -2 and {PAGECOUNT}. Once they are off, the same id and the name {Zeit} are kept, though the
// value still comes from the clock.
TEST_F(TextoraFields, PredefinedTypesTakeThePredefinedVariableUnlessDisabled)
{
    tx().setText("");
    const std::int16_t a = fields.InsertField(FT_PAGENUMS, 55, "{Egal}", "", 0, -1);
    EXPECT_EQ(dataOf(a), "64|-2|{PAGECOUNT}|1|0|-1");
    fields.setPredefinedVarsEnabled(false);
    // The mask 12 is 4 + 8 and holds the bit of document type 4, so the field is inserted.
    const std::int16_t b = fields.InsertField(FT_TIME, 55, "{Zeit}", "", 0, 12);
    EXPECT_EQ(dataOf(b), "32|55|{Zeit}|12:00|0|12");
    TEXTORA_VAR found;
    // Switching the predefined variables off also hides them from the lookup: the date's id -3 is
    // not found, and found again once they are back on.
    EXPECT_EQ(fields.FindVar(-3, found), 0);
    fields.setPredefinedVarsEnabled(true);
    EXPECT_EQ(fields.FindVar(-3, found), 1);
    EXPECT_EQ(found.strVarName, "{DATE}");
}

// The mask is tested bit by bit against document type 4. 8 | 16 is 24 and lacks that bit, so
// nothing is inserted and the answer is -1; 4 | 16 is 20 and has it.
TEST_F(TextoraFields, AVariableNotValidForTheDocumentTypeIsNotInserted)
{
    tx().setText("unverändert");
    tx().setSelStart(3);
    EXPECT_EQ(fields.InsertField(FT_DATA, 7, "{Name}", "Huber", 0, 8 | 16), -1);
    EXPECT_EQ(tx().text(), "unverändert");
    // nextField(0) gives the first field of the text and 0 when there is none, so this shows that
    // no empty field was left behind either.
    EXPECT_EQ(tx().nextField(0), 0);
    EXPECT_GT(fields.InsertField(FT_DATA, 7, "{Name}", "Huber", 0, 4 | 16), 0);
}

// Tells apart three occasions on which a dynamic field may need its value: insertion while names
// show, insertion while contents show, and a refresh. They differ in whether the client is asked
// and in the field id and value it is given.
TEST_F(TextoraFields, DynamicValuesAreAskedFromTheClient)
{
    tx().setText("");
    // Inserted while names show: nobody is asked.
    const std::int16_t byName = fields.InsertField(FT_DATA, 9, "{Summe}", "", core::VT_DYNAMIC_BINDING, -1);
    EXPECT_TRUE(asked.empty());
    fields.setFieldMode(FM_CONTENT); // a refresh asks with the field id and an empty value
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(std::int16_t(9), byName, std::string()));
    EXPECT_EQ(textOf(byName), ""); // nobody answered

    asked.clear();
    answer = "1.234,50";
    tx().setSelStart(static_cast<std::int32_t>(tx().text().size()));
    // The field does not exist yet when the client is asked, so the field id given is 0, and the
    // value passed to InsertField, "alt", is offered as the current one.
    const std::int16_t byContent = fields.InsertField(FT_DATA, 9, "{Summe}", "alt", core::VT_DYNAMIC_BINDING, -1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(std::int16_t(9), std::int16_t(0), std::string("alt")));
    EXPECT_EQ(textOf(byContent), "1.234,50");

    // UpdateFieldValues asks for every dynamic field, in either mode.
    asked.clear();
    answer = "99";
    fields.setFieldMode(FM_VARIABLE);
    // Cleared a second time, so that a request made by the mode switch above cannot count toward
    // the two expected from UpdateFieldValues.
    asked.clear();
    call("UpdateFieldValues", SlotKind::Method);
    EXPECT_EQ(asked.size(), 2u);
    // The answers were fetched, yet in variable mode the text goes on showing the names.
    EXPECT_EQ(tx().text(), "{Summe}{Summe}");
}

// A static variable has its value in two places, the table and the data of each field inserted
// from it. UpdateFields(false) shows what the field's data holds; UpdateFields(true) first takes
// the value from the table and rewrites the data with it.
TEST_F(TextoraFields, ReReadingTakesTheTableValuesOfStaticVariables)
{
    fields.AddInsertableVar(var(21, "{Projekt}", "Alt"));
    fields.setFieldMode(FM_CONTENT);
    tx().setText("");
    const std::int16_t id = fields.InsertField(FT_DATA, 21, "{Projekt}", "Alt", 0, -1);
    // A Let with an index passes the index first and the new value last.
    call("VarValue", SlotKind::Let, {Value(Variant(std::int32_t(21))), Value(Variant("Neu"))});
    EXPECT_EQ(base::CStr(call("VarValue", SlotKind::Get, {Value(Variant(std::int32_t(21)))}).variant), "Neu");
    fields.UpdateFields(false);
    // The table already says "Neu" at this point; the field does not follow until the table is
    // read again.
    EXPECT_EQ(textOf(id), "Alt");
    EXPECT_EQ(dataOf(id), "16|21|{Projekt}|Alt|0|-1");
    fields.UpdateFields(true);
    EXPECT_EQ(textOf(id), "Neu");
    EXPECT_EQ(dataOf(id), "16|21|{Projekt}|Neu|0|-1");
    // A value with a bar survives the refresh whole.
    fields.setVarValue(21, "A|B");
    fields.UpdateFields(true);
    // The new value is written into the data string with its bar escaped. Unescaped, the bar would
    // shift the parts behind it, which the check of the valid mask below would show.
    EXPECT_EQ(textOf(id), "A|B");
    EXPECT_EQ(ParseFieldData(dataOf(id)).strValue, "A|B");
    EXPECT_EQ(ParseFieldData(dataOf(id)).lValidDocTypes, -1);
}

// The page number variable is offered only while a header or footer is being edited. The array's
// lower bound changes as well: 0 with the predefined variables, 1 without them, so a caller must
// not assume either.
TEST_F(TextoraFields, InsertableVarsWithAndWithoutAHeaderActive)
{
    for (std::int16_t id : {1, 2, 3})
        fields.AddInsertableVar(var(id, "{V" + std::to_string(id) + "}", ""));
    // Drops the spare room of the table, which grows in steps of fifty, so that it holds just the
    // three variables.
    fields.InsertableVarsFreeExtra();
    struct Row {
        const char* what;
        bool predefined;
        std::int32_t header;
        std::int16_t upper;
        std::int32_t lower;
        std::vector<std::string> names;
        std::int16_t count;
    };
    // The result is the highest index, not the count: six names from 0 give 5, seven give 6, three
    // from 1 give 3. NumInsertableVars says 7 for the main text too, although only six names are
    // handed out there.
    const Row rows[] = {
        {"main text", true, 0, 5, 0, {"{V1}", "{V2}", "{V3}", "{DATE}", "{PAGECOUNT}", "{TIME}"}, 7},
        {"header", true, 1, 6, 0, {"{V1}", "{V2}", "{V3}", "{PAGE}", "{DATE}", "{PAGECOUNT}", "{TIME}"}, 7},
        {"no predefined", false, 1, 3, 1, {"{V1}", "{V2}", "{V3}"}, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fields.setPredefinedVarsEnabled(r.predefined);
        // Sets only the fields object's idea of the active part; the editor itself stays in the
        // main text.
        fields.setHeaderFooterActive(r.header);
        VarArray out;
        EXPECT_EQ(fields.GetInsertableVars(out), r.upper);
        EXPECT_EQ(out.lower, r.lower);
        std::vector<std::string> names;
        for (const TEXTORA_VAR& v : out.items)
            names.push_back(v.strVarName);
        EXPECT_EQ(names, r.names);
        EXPECT_EQ(fields.NumInsertableVars(), r.count);
    }
}

// Room is added by fifty when an entry no longer fits: the 50th fills the first step, the 51st
// raises the room to 100, and freeing the spare brings it down to 51 with the entries kept.
TEST_F(TextoraFields, TheTableGrowsInStepsOfFiftyAndGivesTheSpareBack)
{
    // The fifty entries share one name and differ by id; a repeated name is accepted.
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(fields.AddInsertableVar(var(static_cast<std::int16_t>(i), "{V}", "")), 1);
    EXPECT_EQ(fields.varsAllocated(), 50);
    fields.AddInsertableVar(var(51, "{V51}", "x"));
    EXPECT_EQ(fields.varsAllocated(), 100);
    EXPECT_EQ(fields.numVars(), 51);
    fields.InsertableVarsFreeExtra();
    EXPECT_EQ(fields.varsAllocated(), 51);
    EXPECT_EQ(fields.VarValue(51), "x");
    call("DeleteInsertableVars", SlotKind::Method);
    EXPECT_EQ(fields.numVars(), 0);
    // An id the table does not hold reads as an empty name and a mask of 0 and raises no error.
    EXPECT_EQ(fields.VarName(51), "");
    EXPECT_EQ(fields.VarValidDocTypes(51), 0);
}

// Offsets count characters from 0 and a field's end is exclusive: {A} covers 0 to 3, the blank
// sits at 3, {B} covers 4 to 7.
TEST_F(TextoraFields, DeletingSelectedFieldsTakesOnlyWholeOnes)
{
    tx().setText("");
    const std::int16_t a = fields.InsertField(FT_DATA, 1, "{A}", "", 0, -1); // [0, 3)
    tx().setSelText(" ");
    const std::int16_t b = fields.InsertField(FT_DATA, 2, "{B}", "", 0, -1); // [4, 7)
    ASSERT_EQ(tx().text(), "{A} {B}");
    // An empty range deletes nothing, even though a field starts right at it.
    fields.DeleteSelectedFields(0, 0, false);
    EXPECT_EQ(tx().nextField(0), a);
    // {A} starts before the range: kept although it ends inside.
    fields.DeleteSelectedFields(1, 7, true);
    // With true as the last argument only the field goes and its text stays: {B} still reads the
    // same but is now plain text, as the search for the next field after {A} shows.
    EXPECT_EQ(tx().text(), "{A} {B}");
    EXPECT_EQ(tx().nextField(0), a);
    EXPECT_EQ(tx().nextField(a), 0);
    (void)b;
    // The Delete key takes whole fields with their text, then deletes as usual.
    tx().setSelStart(0);
    // Positions 0 to 4 take in {A} and the blank. What is left is the former text of {B}, with no
    // field behind it.
    tx().setSelLength(4);
    tx().WindowProc(forms::WM_KEYDOWN, forms::vbKeyDelete, 0);
    EXPECT_EQ(tx().text(), "{B}");
    EXPECT_EQ(tx().nextField(0), 0);
}

// Entf over a selection with fields: the fields go with their text, and so
// does the rest of the selection, before and after them; nothing outside
// the selection goes.
TEST_F(TextoraFields, TheDeleteKeyTakesTheWholeSelectionWithItsFields)
{
    // In "vor {A}{B} nach" the fields cover 4 to 7 and 7 to 10, and the line has 15 characters.
    // Start 2 with length 9 thus removes positions 2 to 10, from the "r" to the blank after {B},
    // leaving "vo" and "nach".
    const struct {
        const char* what;
        std::int32_t start, length;
        const char* after;
    } rows[] = {
        {"the whole line", 0, 15, ""},
        {"text before and after the fields", 2, 9, "vonach"},
        {"one field alone", 4, 3, "vor {B} nach"},
        {"both fields alone", 4, 6, "vor  nach"},
        {"text without a field", 0, 3, " {A}{B} nach"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Text and fields are built anew for each row, because the row before has deleted part of
        // them.
        tx().setText("vor ");
        tx().setSelStart(4);
        fields.InsertField(FT_DATA, 1, "{A}", "", 0, -1);
        fields.InsertField(FT_DATA, 2, "{B}", "", 0, -1);
        tx().setSelText(" nach");
        ASSERT_EQ(tx().text(), "vor {A}{B} nach");
        tx().setSelStart(r.start);
        tx().setSelLength(r.length);
        tx().WindowProc(forms::WM_KEYDOWN, forms::vbKeyDelete, 0);
        EXPECT_EQ(tx().text(), r.after);
    }
}

// The refresh has to visit headers and footers as well and then come back to the main text. The
// page count serves as the probe, as its value can be compared in both places.
TEST_F(TextoraFields, UpdateFieldsRefreshesHeadersFootersAndTheMainText)
{
    std::string many;
    // Enough lines to run over one page. On a single page the count would be "1", and the
    // assertion below rules that out, as such a value could also stem from before the text was
    // set.
    for (int i = 0; i < 120; ++i)
        many += "Zeile\n";
    tx().setText(many);
    TextoraFrm& f = Editor();
    f.EnterHeadersAndFooters(true, FOOTER);
    const std::int16_t inFooter = fields.InsertField(FT_PAGENUMS, 0, "", "", 0, -1);
    f.EnterHeadersAndFooters(false, 0);
    const std::int16_t inMain = fields.InsertField(FT_PAGENUMS, 0, "", "", 0, -1);
    const std::string pages = std::to_string(tx().pageCount());
    ASSERT_NE(pages, "1");
    call("FieldMode", SlotKind::Let, {Value(Variant(std::int32_t(FM_CONTENT)))});
    EXPECT_EQ(textOf(inMain), pages);
    EXPECT_EQ(tx().activePart(), 0);
    // Fields are looked up in the active part, so the footer must be entered before its field can
    // be read.
    ASSERT_TRUE(tx().activatePart(FOOTER));
    EXPECT_EQ(textOf(inFooter), pages);
}

// The parts are bit flags: 5 is header 1 plus footer 4, 15 adds first header 2 and first footer 8.
// AUTO enters the header of the first page, which is FIRST_HEADER if that page differs.
TEST_F(TextoraFields, EnteringHeadersAndFootersCreatesThePartsAtTheDistances)
{
    struct Row {
        const char* what;
        bool firstDifferent;
        std::int32_t parts;
        std::int32_t entered;
    };
    const Row rows[] = {{"same first page", false, 5, HEADER}, {"first page differs", true, 15, FIRST_HEADER}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TextoraFrm& f = Editor();
        // Goes back to the main text and removes the parts, so that the second row does not find
        // those created by the first.
        f.EnterHeadersAndFooters(false, 0);
        tx().setHeaderFooterParts(0);
        // Distances are in tenths of a millimetre and reach the control as twips at 5.67 each: 125
        // gives 708.75, rounded to 709, and 100 gives 567.
        Module().CurrentDoc.MarginHeader = 125;
        Module().CurrentDoc.MarginFooter = 100;
        Module().CurrentDoc.HFFirstPageDifferent = r.firstDifferent ? -1 : 0;
        f.EnterHeadersAndFooters(true, AUTO);
        EXPECT_EQ(tx().headerFooterParts(), r.parts);
        EXPECT_EQ(f.activeHeaderFooter(), r.entered);
        EXPECT_EQ(fields.headerFooterActive(), r.entered);
        EXPECT_EQ(tx().partDistance(HEADER), 709); // 708.75
        EXPECT_EQ(tx().partDistance(FOOTER), 567);
        // Two switches come back to where they started.
        f.SwitchBetweenHeaderAndFooter();
        // The switch stays within its pair: header with footer, first header with first footer.
        EXPECT_EQ(f.activeHeaderFooter(), r.entered == HEADER ? FOOTER : FIRST_FOOTER);
        f.SwitchBetweenHeaderAndFooter();
        EXPECT_EQ(tx().activePart(), r.entered);
    }
}

// A part that cannot be entered is reported through the error event instead of a raised error, and
// the editor stays in the main text. The number in the message is the part's flag.
TEST_F(TextoraFields, APartThatIsNotThereRaisesTheErrorEventAndChangesNothing)
{
    TextoraFrm& f = Editor();
    tx().setHeaderFooterParts(0);
    // With the same header on each page there is no first header to enter.
    Module().CurrentDoc.HFFirstPageDifferent = 0;
    f.EnterHeadersAndFooters(true, FIRST_HEADER);
    f.EnterHeadersAndFooters(true, MAIN_TEXT);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], std::make_pair(0, std::string("Der Bereich 2 konnte nicht aktiviert werden!")));
    EXPECT_EQ(errors[1].second, "Der Bereich 16 konnte nicht aktiviert werden!");
    EXPECT_EQ(tx().activePart(), 0);
    // Leaving is allowed to name the main text; only entering it as if it were a header or footer
    // is reported.
    f.EnterHeadersAndFooters(false, MAIN_TEXT);
    EXPECT_EQ(errors.size(), 2u);

    // Selecting the main text of a document without parts creates none.
    tx().setHeaderFooterParts(0);
    call("SelectHeadersAndFooters", SlotKind::Method, {Value(Variant(std::int32_t(MAIN_TEXT)))});
    EXPECT_EQ(tx().headerFooterParts(), 0);
    // Asking for a footer creates the pair of header and footer, 1 + 4, while asking for the main
    // text above created neither.
    call("SelectHeadersAndFooters", SlotKind::Method, {Value(Variant(std::int32_t(FOOTER)))});
    EXPECT_EQ(tx().headerFooterParts(), 5);
    EXPECT_EQ(tx().activePart(), FOOTER);
    EXPECT_EQ(errors.size(), 2u);
}

// Takes the way of a client: a variable goes in as a record, a field is inserted by the variable's
// id, and its position is asked for by the field id that came back. The two kinds of id must not
// be mixed up.
TEST_F(TextoraFields, ServerMembersInsertAndLocateFieldsByVariableId)
{
    const TEXTORA_VAR v = var(31, "{Bauherr}", "Gemeinde", 4);
    // The record travels as an array whose order counts: id, type, attributes, name, description,
    // value, valid document types.
    com::Args rec{{Value(Variant::arrayOf({Variant(v.nId), Variant(v.nType), Variant(v.nAttribs),
                                           Variant(v.strVarName), Variant(v.strDescription), Variant(v.strValue),
                                           Variant(v.lValidDocTypes)})),
                   false}};
    EXPECT_EQ(base::CLng(server->invoke(slotId("AddInsertableVar", SlotKind::Method), com::InvokeKind::Method, rec)
                             .variant),
              1);
    EXPECT_EQ(base::CStr(call("VarDescription", SlotKind::Get, {Value(Variant(std::int32_t(31)))}).variant),
              "Beschreibung {Bauherr}");
    tx().setText("An: ");
    tx().setSelStart(4);
    const auto id = base::CInt(call("InsertField", SlotKind::Method, {Value(Variant(std::int16_t(31)))}).variant);
    ASSERT_GT(id, 0);
    EXPECT_EQ(tx().text(), "An: {Bauherr}");
    EXPECT_EQ(base::CLng(call("FieldStart", SlotKind::Get, {Value(Variant(id))}).variant), 4);
    // The end is exclusive: the field starts at 4 and {Bauherr} has nine characters, which makes
    // 13. For a field id that does not exist the answer is -1.
    EXPECT_EQ(base::CLng(call("FieldEnd", SlotKind::Get, {Value(Variant(id))}).variant), 13);
    EXPECT_EQ(base::CLng(call("FieldEnd", SlotKind::Get, {Value(Variant(std::int16_t(999)))}).variant), -1);
    // An id the table does not hold inserts nothing.
    EXPECT_EQ(base::CInt(call("InsertField", SlotKind::Method, {Value(Variant(std::int16_t(32)))}).variant), 0);
    // Ids beyond 16 bits overflow to the caller.
    try {
        // The argument arrives with 32 bits, but variable ids have 16; 40000 is above 32767 and
        // must raise the overflow error 6 instead of wrapping round to another id.
        call("VarName", SlotKind::Get, {Value(Variant(std::int32_t(40000)))});
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// The search must go on behind the text just inserted. Replacing "a" by "aa" in "a-a" then ends
// with "aa-aa"; going on from the start of the match would find the new "a" again without end.
TEST_F(TextoraFields, ReplaceTextEndsWhenTheReplacementHoldsTheSearchedText)
{
    struct Row {
        const char* text;
        const char* what;
        const char* by;
        bool matchCase;
        const char* after;
    };
    // An empty searched text changes nothing. Without matchCase, capital and small umlauts count
    // as equal, so both Ä and ä become "ae", while Ö, Ü, ö and ü stay.
    const Row rows[] = {
        {"a-a", "a", "aa", false, "aa-aa"},
        {"Hallo Welt, welt", "WELT", "Wien", false, "Hallo Wien, Wien"},
        {"Hallo Welt, welt", "welt", "Wien", true, "Hallo Welt, Wien"},
        {"Hallo", "x", "y", false, "Hallo"},
        {"Hallo", "", "y", false, "Hallo"},
        {"ÄÖÜ äöü", "ä", "ae", false, "aeÖÜ aeöü"},
        {"abc", "b", "", false, "ac"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + std::string(" / ") + r.what);
        tx().setText(r.text);
        const bool result = base::CBool(call("ReplaceText", SlotKind::Method,
                                             {Value(Variant(r.what)), Value(Variant(r.by)), Value(Variant(r.matchCase))})
                                            .variant);
        EXPECT_FALSE(result); // the call answers False, replaced or not
        EXPECT_EQ(tx().text(), r.after);
    }
    // Find selects its match and starts where it is told.
    tx().setText("eins zwei eins");
    // The second argument is the start: from 1 the "eins" at 0 is passed over and the one at 10
    // found. A search without a result gives -1, as 0 is a valid position.
    EXPECT_EQ(base::CLng(call("Find", SlotKind::Method, {Value(Variant("EINS")), Value(Variant(std::int32_t(1)))})
                             .variant),
              10);
    EXPECT_EQ(tx().selText(), "eins");
    EXPECT_EQ(base::CLng(call("Find", SlotKind::Method,
                              {Value(Variant("EINS")), Value(Variant(std::int32_t(0))), Value(Variant(std::int32_t(20)))})
                             .variant),
              -1);
}

// Sizes are held in half points, so six point is 12. The setting must reach both parts, leave the
// main text alone and end with the main text active.
TEST_F(TextoraFields, LabelPagesSetHeaderAndFooterInSixPoint)
{
    tx().setText("Etikett");
    TextoraFrm& f = Editor();
    f.EnterHeadersAndFooters(true, HEADER);
    tx().setSelText("Kopf");
    f.EnterHeadersAndFooters(true, FOOTER);
    tx().setSelText("Fuss");
    f.EnterHeadersAndFooters(false, 0);
    const int mainSize = tx().document().charFormatAt(1).halfPoints;
    // If the main text had this size from the start, the check that it keeps its size would prove
    // nothing.
    ASSERT_NE(mainSize, 12);
    call("ApplyLabelPageSettings", SlotKind::Method);
    EXPECT_EQ(tx().activePart(), 0);
    EXPECT_EQ(tx().document().charFormatAt(1).halfPoints, mainSize); // the main text keeps its size
    for (std::int32_t part : {HEADER, FOOTER}) {
        SCOPED_TRACE(part);
        const wordproc::Document* d = tx().partDocument(part);
        ASSERT_NE(d, nullptr);
        // Both parts hold four letters, "Kopf" and "Fuss"; looking at 1 and at 4 shows that the
        // size covers the text from start to end.
        EXPECT_EQ(d->charFormatAt(1).halfPoints, 12);
        EXPECT_EQ(d->charFormatAt(4).halfPoints, 12);
    }
    EXPECT_TRUE(errors.empty());
}

// The data source of a serial letter is kept in a stream of its own inside the document file. A
// missing file or one that is no compound file is left as it is: reading gives an empty text, and
// writing creates nothing.
TEST_F(TextoraFields, SerialLetterDataSourceLivesInItsOwnStream)
{
    const std::string doc = tmp / "brief.ztd";
    {
        // The inner block ends the life of the compound file object before the server opens the
        // same file.
        documents::cCompoundFile cf;
        const documents::RootStorage stg = cf.CreateCompoundFile(doc, 4114);
        ASSERT_TRUE(stg);
        // A second stream that the calls have no business with; it is read again at the end to
        // show that writing one stream spares the others.
        const std::vector<std::uint8_t> other = {'x'};
        ASSERT_EQ(cf.WriteStreamData(stg, "Andere", std::span<const std::uint8_t>(other), 4114), 1);
    }
    const std::string plain = tmp / "kein.txt";
    std::ofstream(plain) << "kein Verbunddokument";
    auto get = [&](const std::string& path) {
        return base::CStr(call("GetSerialLetterDataSource", SlotKind::Method, {Value(Variant(path))}).variant);
    };
    auto set = [&](const std::string& path, const std::string& text) {
        return base::CLng(
            call("SetSerialLetterDataSource", SlotKind::Method, {Value(Variant(path)), Value(Variant(text))}).variant);
    };
    EXPECT_EQ(get(doc), "");
    // The call answers 0; what it stored is read back.
    EXPECT_EQ(set(doc, "SELECT * FROM Adressen WHERE Ort='Wörgl'"), 0);
    EXPECT_EQ(get(doc), "SELECT * FROM Adressen WHERE Ort='Wörgl'");
    // The new text is much shorter than the old one, so a stream that was overwritten without
    // being cut would still show the tail of the query.
    EXPECT_EQ(set(doc, "kurz"), 0); // replaced, not overlaid
    EXPECT_EQ(get(doc), "kurz");
    // The stream holds the ANSI bytes; the other stream is untouched.
    {
        documents::cCompoundFile cf;
        const documents::RootStorage stg = cf.OpenCompoundFile(doc, 16);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(cf.ReadStreamData(stg, "SLDataSource", bytes, 16));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kurz");
        ASSERT_TRUE(cf.ReadStreamData(stg, "Andere", bytes, 16));
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{'x'});
    }
    const std::string missing = tmp / "fehlt.ztd";
    EXPECT_EQ(set(missing, "x"), 0);
    // Storing a data source must not bring a document into being that was not there.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(get(missing), "");
    EXPECT_EQ(set(plain, "x"), 0);
    EXPECT_EQ(get(plain), "");
}

// A run that prints a main document whose file names its control file
// already does not write that file.
TEST_F(TextoraFields, TheDataSourceAFileNamesAlreadyLeavesTheFileUnwritten)
{
    const std::string doc = tmp / "Etiketten.EtDrVo";
    {
        // Closed again at the end of the block, so that the server can open the file for writing.
        documents::cCompoundFile cf;
        const documents::RootStorage stg = cf.CreateCompoundFile(doc, 4114);
        ASSERT_TRUE(stg);
    }
    auto set = [&](const std::string& text) {
        call("SetSerialLetterDataSource", SlotKind::Method, {Value(Variant(doc)), Value(Variant(text))});
    };
    set("/home/planer/Etiketten.SBSt");
    // The file is dated two days back, so a write would move its time far from this value.
    // Comparing with the time of the first write could miss a second one that follows at once.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    std::filesystem::last_write_time(doc, old);
    set("/home/planer/Etiketten.SBSt");
    EXPECT_EQ(std::filesystem::last_write_time(doc), old);
    // Another control file is stored.
    set("/home/planer/Andere.SBSt");
    EXPECT_NE(std::filesystem::last_write_time(doc), old);
    EXPECT_EQ(base::CStr(call("GetSerialLetterDataSource", SlotKind::Method, {Value(Variant(doc))}).variant),
              "/home/planer/Andere.SBSt");
}

// A foreign file keeps no fields, so it takes their contents; a print
// template's fields have none until it is printed (its field view is
// fixed): saved as RTF or Word it keeps the fields' names as its text.
TEST_F(TextoraFields, APrintTemplateSavedAsAForeignFileKeepsItsFieldNamesAsText)
{
    tx().setText("An ");
    tx().setSelStart(3);
    // The variable has an empty value, which makes name and content easy to tell apart in the
    // saved file.
    const std::int16_t id = fields.InsertField(FT_DATA, 2004, "{ADR_NAME1}", "", 0, -1);
    ASSERT_GT(id, 0);
    fields.setFieldMode(FM_VARIABLE);
    // With the field mode switchable, the export takes the contents, here nothing, and leaves "An
    // ". With the mode fixed, the names are written as plain text instead.
    const struct {
        bool switchable;
        const char* text;
    } rows[] = {{false, "An {ADR_NAME1}"}, {true, "An "}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.switchable);
        Module().FieldModeEnabled = r.switchable;
        const std::string rtf = tmp / (std::string("Vorlage") + (r.switchable ? "1" : "0") + ".rtf");
        ASSERT_EQ(base::CLng(call("SaveDocument", SlotKind::Method,
                                  {Value(Variant(rtf)), Value(Variant(std::int32_t(5)))})
                                 .variant),
                  1);
        // Read back with the RTF reader, so the check is on the text a reader gets and not on how
        // the file spells it.
        std::ifstream in(rtf, std::ios::binary);
        wordproc::Document back;
        wordproc::RtfSectionParts parts;
        wordproc::RtfError error;
        wordproc::RtfWarning warning;
        ASSERT_TRUE(wordproc::readRtf(std::string(std::istreambuf_iterator<char>(in), {}), back, parts, error, warning))
            << error.reason;
        EXPECT_EQ(back.plainText(), r.text);
        // The editor shows the names as before.
        EXPECT_EQ(fields.FieldMode(), FM_VARIABLE);
    }
    // This switch belongs to the module and not to the document, so it is put back for whatever
    // runs next in the process.
    Module().FieldModeEnabled = true;
}

// A round trip through the document's bytes: text, field data, footer and field mode have to come
// back from them alone.
TEST_F(TextoraFields, FieldsPartsAndTheFieldModeComeBackWithTheDocument)
{
    tx().setText("Datum: ");
    tx().setSelStart(7);
    const std::int16_t id = fields.InsertField(FT_DATE, 0, "", "", 0, -1);
    Editor().EnterHeadersAndFooters(true, FOOTER);
    tx().setSelText("Fuss");
    Editor().EnterHeadersAndFooters(false, 0);
    fields.setFieldMode(FM_CONTENT);
    // The first argument is by reference and brings the bytes back, so invoke is called directly
    // with a list the test keeps; the call helper would drop it. The 3 is the format INTERNAL.
    com::Args get{{Value::ofBytes({}), true}, {Value(Variant(std::int32_t(3))), false},
                  {Value(Variant(true)), false}};
    ASSERT_EQ(base::CLng(server->invoke(slotId("GetDocument", SlotKind::Method), com::InvokeKind::Method, get).variant),
              1);
    const std::vector<std::uint8_t> doc = get[0].value.bytes;

    // Empties the editor and changes the mode, so that nothing found afterwards can be left over
    // from the original document.
    call("NewDoc", SlotKind::Method);
    fields.setFieldMode(FM_VARIABLE);
    EXPECT_EQ(tx().nextField(0), 0);
    com::Args set{{Value::ofBytes(doc), false}, {Value(Variant(std::int32_t(3))), false}, {Value(Variant(true)), false}};
    ASSERT_EQ(base::CLng(server->invoke(slotId("SetDocument", SlotKind::Method), com::InvokeKind::Method, set).variant),
              1);
    EXPECT_EQ(fields.FieldMode(), FM_CONTENT);
    // The field also keeps its id, so ids a client has noted remain good after loading.
    ASSERT_EQ(tx().nextField(0), id);
    EXPECT_EQ(dataOf(id), "2|-3|{DATE}|24.02.2004|0|-1");
    EXPECT_EQ(tx().text(), "Datum: 24.02.2004");
    ASSERT_NE(tx().partDocument(FOOTER), nullptr);
    EXPECT_EQ(tx().partDocument(FOOTER)->plainText(), "Fuss");
}

// The dialog works on copies: it shows the title trimmed, but the record changes only with OK, and
// then takes the box as typed, blanks included. Cancel leaves the record's own blanks in place
// too.
TEST_F(TextoraFields, DocumentPropertiesShowAndEditTheSummaryAndCount)
{
    DocSettings& d = Module().CurrentDoc;
    d.DocTitle = "  Baustelle Nord  ";
    d.DocAuthor = "Huber";
    // Minutes: 75 is shown as one hour and 15 minutes.
    d.DocEditTime = 75;
    d.DocPrinted = DocDateTime{2004, 2, 2, 24, 10, 30, 0, 0};
    // Fourteen characters, the line break and four more give the 19 expected in the list, so the
    // break counts as one.
    tx().setText("Eins zwei drei\nvier");
    Module().Modified = false;
    struct Row {
        const char* what;
        bool ok;
        std::string title;
        bool modified;
    };
    const Row rows[] = {
        {"OK takes the boxes as they stand", true, " Neu ", true},
        {"Cancel keeps the record", false, "Baustelle Nord", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        d.DocTitle = "  Baustelle Nord  ";
        Module().Modified = false;
        // The handler must be set before the call that shows the dialog, and has to click a
        // button, as the call waits for the dialog to close.
        ui.onShow("TXDocPropertiesFrm", [&](forms::Form& f) {
            auto& title = *static_cast<forms::TextBox*>(f.control("TB", 0));
            EXPECT_EQ(title.Text(), "Baustelle Nord"); // trimmed
            EXPECT_EQ(static_cast<forms::TextBox*>(f.control("TB", 7))->MaxLength(), 512);
            EXPECT_EQ(static_cast<forms::Label*>(f.control("LStatistikValue", 5))->Caption(), "1 h  15 min");
            EXPECT_NE(static_cast<forms::Label*>(f.control("LStatistikValue", 3))->Caption().find("2004"),
                      std::string::npos);
            auto& list = *static_cast<comctl::ListView*>(f.control("ListView"));
            ASSERT_EQ(list.ListItems().Count(), 5);
            EXPECT_EQ(list.ListItems().Item(1).SubItems(1), "1");  // pages
            EXPECT_EQ(list.ListItems().Item(5).SubItems(1), "19"); // characters
            title.setText(" Neu ");
            // Button 0 is OK, button 1 is Cancel.
            ui.click(*f.control("Cmd", r.ok ? 0 : 1));
        });
        call("ShowDocPropertiesDlg", SlotKind::Method);
        EXPECT_EQ(d.DocTitle, r.title == "Baustelle Nord" ? "  Baustelle Nord  " : r.title);
        EXPECT_EQ(Module().Modified, r.modified);
    }
    // The tab last shown opens again.
    ui.onShow("TXDocPropertiesFrm", [&](forms::Form& f) {
        auto& tabs = *static_cast<comctl::TabStrip*>(f.control("TabStrip"));
        EXPECT_EQ(tabs.SelectedItem()->Key(), "SUMMARY");
        // Choosing the tab swaps the visible frame. The choice is remembered although the dialog
        // is then cancelled, as the next showing proves.
        tabs.Tabs().Item("STATISTIC").setSelected(true);
        EXPECT_TRUE(f.control("FrameStatistik")->Visible());
        EXPECT_FALSE(f.control("FrameZsfg")->Visible());
        ui.click(*f.control("Cmd", 1));
    });
    call("ShowDocPropertiesDlg", SlotKind::Method);
    ui.onShow("TXDocPropertiesFrm", [&](forms::Form& f) {
        EXPECT_EQ(static_cast<comctl::TabStrip*>(f.control("TabStrip"))->SelectedItem()->Key(), "STATISTIC");
        EXPECT_TRUE(f.control("FrameStatistik")->Visible());
        ui.click(*f.control("Cmd", 1));
    });
    call("ShowDocPropertiesDlg", SlotKind::Method);
}

// The last argument of PrintDocProc decides what a cancelled dialog leaves: with false the editor
// stays and returns to showing names, with true it is unloaded without the save question.
TEST_F(TextoraFields, ACancelledPrintDialogEndsAHiddenPrintEditorQuietly)
{
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    // Makes the run switch the fields to their contents for printing, which the dialog callback
    // below observes.
    Module().AutoReplaceFieldsOnPrinting = true;
    Module().CurrentDoc.Orientation = Portrait;
    Module().ShowSaveChangesMsg = true; // a question would fail the test
    tx().setText("Brief");
    Module().Modified = true;
    int dialogs = 0;
    prevora::SetPrintDialog([&](const std::vector<std::string>*, std::string&, std::string&,
                                prevora::PrintDialogRecord&) {
        ++dialogs;
        EXPECT_EQ(fields.FieldMode(), FM_CONTENT); // the fields print their contents
        return 2;                                  // cancelled
    });
    // Without quitting, a cancel leaves the editor and restores the mode.
    Editor().PrintDocProc(false, false);
    EXPECT_EQ(dialogs, 1);
    EXPECT_NE(LoadedEditor(), nullptr);
    EXPECT_EQ(fields.FieldMode(), FM_VARIABLE);
    // A cancelled run must not date the document as printed; the year stays 0.
    EXPECT_EQ(Module().CurrentDoc.DocPrinted.Year, 0);
    // A print run that ends the editor ends it without the save question.
    Editor().PrintDocProc(false, true);
    // The callback holds references to locals of this test and must be taken out before they go.
    prevora::SetPrintDialog(nullptr);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(LoadedEditor(), nullptr);
    // The document was marked as changed before the run; ending the editor clears that mark, so no
    // later question can arise from it.
    EXPECT_FALSE(Module().Modified);
}

TEST_F(TextoraFields, TheSelectedRTFWithoutASelectionIsTheWholeDocument)
{
    tx().setText("Erste Zeile");
    tx().setSelStart(0);
    tx().setSelLength(0);
    const std::string ganz = base::CStr(call("SelRTFText", SlotKind::Get, {}).variant);
    EXPECT_NE(ganz.find("Erste Zeile"), std::string::npos) << ganz;
    // Positions 6 to 11 are the word "Zeile", so the first word must be missing from the result.
    tx().setSelStart(6);
    tx().setSelLength(5);
    const std::string teil = base::CStr(call("SelRTFText", SlotKind::Get, {}).variant);
    EXPECT_NE(teil.find("Zeile"), std::string::npos) << teil;
    EXPECT_EQ(teil.find("Erste"), std::string::npos) << teil;
}

// The same cancelled run is made twice, once through the server member and once on the editor, as
// the two report it differently. In neither case is a letter begun, and the editor stays loaded.
TEST_F(TextoraFields, SerialLettersWhosePrintJobDoesNotStartRaiseNoEventAndStillCountAsARun)
{
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    prevora::SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&,
                               prevora::PrintDialogRecord&) { return 2; });
    const auto result = base::CLng(call("PrintSerialLetters", SlotKind::Method,
                                        {Value(Variant(std::int32_t(3))), Value(Variant("Serienbrief")),
                                         Value(Variant(std::int32_t(prevora::PREV_MODE_DRUCKER)))})
                                       .variant);
    // The editor's run answers 1 though nothing started; the automation call 0.
    int letters = 0;
    // Events for the direct run go to this record instead of the client's sink; the letter counter
    // therefore covers the second run and the list of event ids the first.
    TextoraFrm::SerialLetterEvents ev;
    ev.before = [&](std::int32_t, const com::ObjectPtr&, bool&) { ++letters; };
    const std::int32_t editor = Editor().PrintSerialLetters(3, "Serienbrief", prevora::PREV_MODE_DRUCKER, false, "",
                                                            nullptr, ev);
    prevora::SetPrintDialog(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(editor, 1);
    EXPECT_EQ(letters, 0);
    EXPECT_EQ(std::count(eventIds.begin(), eventIds.end(), EvBeforePrintingLetter), 0);
    EXPECT_EQ(std::count(eventIds.begin(), eventIds.end(), EvOnLettersPrinted), 0);
    EXPECT_NE(LoadedEditor(), nullptr);
}

// 125 is 12.5 mm, which a whole number of millimetres cannot express. Confirming the dialog
// without touching the box must therefore keep the stored value instead of reading it back from
// the box.
TEST_F(TextoraFields, PageSetupKeepsAnUntouchedHeaderDistanceOf125)
{
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    struct Row {
        const char* what;
        // Typed in millimetres and stored in tenths, so "15" becomes 150.
        const char* typed; // into the header box; nullptr leaves it
        std::int32_t header;
        // Tenths of a millimetre times 5.67: 130 gives 737.1 and so 737, while 850.5 is a tie and
        // goes to the even 850.
        std::int32_t twips;
    };
    const Row rows[] = {
        {"untouched", nullptr, 125, 709},
        {"entered 15 mm", "15", 150, 850}, // 850.5 to the even
        {"entered 13 mm", "13", 130, 737},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DocSettings& d = Module().CurrentDoc;
        d.MarginHeader = 125;
        d.MarginFooter = 100;
        d.HFFirstPageDifferent = 0;
        d.Orientation = Portrait;
        tx().setHeaderFooterParts(5);
        ui.onShow("CUserPageSetupDialog", [&](forms::Form& dlg) {
            if (r.typed)
                static_cast<forms::TextBox*>(dlg.control("C1159"))->setText(r.typed);
            ui.click(*dlg.control("C1"));
        });
        Editor().PageSetup();
        EXPECT_EQ(d.MarginHeader, r.header);
        // The distance for the first page follows the common one, also when the first page does
        // not differ.
        EXPECT_EQ(d.MarginHeaderFirstPage, r.header);
        EXPECT_EQ(d.MarginFooter, 100);
        EXPECT_EQ(tx().partDistance(HEADER), r.twips);
        EXPECT_EQ(tx().partDistance(FOOTER), 567);
        EXPECT_EQ(tx().headerFooterParts(), 5);
    }
}

// Prints through the preview and reads the text back from the PDF page by page. It shows that
// contents replace names on paper only, and that the page number is worked out for each page while
// the page count stays the same.
TEST_F(TextoraFields, PrintingRendersEveryPageWithHeadersAndFieldValues)
{
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    Module().AutoReplaceFieldsOnPrinting = true;
    Module().CurrentDoc.Orientation = Portrait;
    std::string many;
    // Numbered paragraphs let the first and the last page be recognised by their text.
    for (int i = 1; i <= 90; ++i)
        many += "Absatz" + std::to_string(i) + "\n";
    tx().setText(many);
    tx().setSelStart(0);
    ASSERT_GT(fields.InsertField(FT_DATE, 0, "", "", 0, -1), 0);
    TextoraFrm& f = Editor();
    // The header reads "Kopfzeile", page count, "Seite", page number, so on the first of three
    // pages it would print "Kopfzeile 3 Seite 1".
    f.EnterHeadersAndFooters(true, HEADER);
    tx().setSelText("Kopfzeile ");
    ASSERT_GT(fields.InsertField(FT_PAGENUMS, 0, "", "", 0, -1), 0);
    tx().setSelText(" Seite ");
    ASSERT_GT(fields.InsertField(FT_CURPAGE, 0, "", "", 0, -1), 0);
    f.EnterHeadersAndFooters(false, 0);
    const std::int32_t pages = tx().pageCount();
    ASSERT_GE(pages, 2);
    // Marked as changed, so that ending the editor later would give cause for the save question.
    Module().Modified = true;

    f.PrintDocProc(true, true);
    // The fields are back to their names; the run is dated.
    EXPECT_EQ(fields.FieldMode(), FM_VARIABLE);
    EXPECT_EQ(tx().text().substr(0, 6), "{DATE}");
    EXPECT_EQ(Module().CurrentDoc.DocPrinted.Year, 2004);
    // Fetched while the editor is still there: closing the preview below unloads it, and f must
    // not be used after that.
    const auto pp = f.heldPrintServer();
    ASSERT_TRUE(pp);
    const std::string pdf = tmp / "druck.pdf";
    pp->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    EXPECT_EQ(print::testing::pdfPages(pdf), pages);
    const std::string first = print::testing::pdfText(pdf, 1);
    EXPECT_NE(first.find("24.02.2004"), std::string::npos);
    EXPECT_NE(first.find("Absatz1"), std::string::npos);
    // The count comes from the control before printing, so this also shows that the printed pages
    // break as the editor counted them.
    EXPECT_NE(first.find("Kopfzeile " + std::to_string(pages) + " Seite 1"), std::string::npos);
    EXPECT_EQ(first.find("{DATE}"), std::string::npos);
    const std::string last = print::testing::pdfText(pdf, pages);
    EXPECT_NE(last.find("Absatz90"), std::string::npos);
    EXPECT_NE(last.find("Kopfzeile " + std::to_string(pages) + " Seite " + std::to_string(pages)), std::string::npos);

    // Closing the preview ends the editor without a save question.
    pp->RaisePreviewClosed();
    EXPECT_EQ(LoadedEditor(), nullptr);
}

} // namespace

namespace {

// The editor's print to the PDF printer, the way a user takes it: the print
// dialog answered with "print", the PDF printer's file question with pdf;
// the name the printer proposed comes back.
std::string printToPdf(forms::TestBackend& ui, TextoraFrm& editor, const std::string& pdf)
{
    // Stays empty if the printer never asks for a file name.
    std::string proposed;
    // Answering 1 starts the print, where the cancelled runs above answer 2.
    prevora::SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&,
                               prevora::PrintDialogRecord&) { return 1; });
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        // The proposal has to be noted before the next line puts the test's own path in its place.
        proposed = r.fileName;
        r.fileName = pdf;
        return true;
    });
    // Prints without ending the editor, so a caller can print again or look at the document
    // afterwards.
    editor.PrintDocProc(false, false);
    prevora::SetPrintDialog(nullptr);
    return proposed;
}

// The text drawn in the PDF keeps the blank before each change of format.
TEST_F(TextoraFields, PrintedLettersKeepTheBlankBeforeAChangeOfFormat)
{
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    Module().CurrentDoc.Orientation = Portrait;
    Module().ShowSaveChangesMsg = false;
    struct Row {
        const char* font;
        int halfPoints;
    };
    // Sizes in half points, as RTF's \fs takes them: 20 is ten point.
    const Row rows[] = {{"Arial", 20}, {"Arial", 24}, {"Times New Roman", 24}, {"MS Sans Serif", 16},
                        {"Courier New", 20}, {"Arial", 18}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.font) + " " + std::to_string(r.halfPoints));
        const std::string size = std::to_string(r.halfPoints);
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 " + std::string(r.font) + ";}}\\f0\\fs" + size;
        for (int i = 0; i < 6; ++i)
            rtf += " Die Kosten des Ger\\'fcsts betragen {\\b 1.234,56 \\u8364?} und die Miete {\\i monatlich} "
                   "{\\b\\i 99,00 \\u8364?} netto.\\par ";
        rtf += "}";
        tx().load(rtf, wordproc::fmtRtf, false);
        const std::string pdf = tmp / ("blank-" + size + ".pdf");
        // The name holds only the size, and 20 and 24 occur twice in the table. Without the
        // removal, the file of an earlier row would satisfy the check that the print made one.
        std::filesystem::remove(pdf);
        printToPdf(ui, Editor(), pdf);
        ASSERT_TRUE(std::filesystem::exists(pdf));
        const std::string text = print::testing::pdfText(pdf);
        EXPECT_EQ(text.find("betragen1"), std::string::npos) << text;
        EXPECT_EQ(text.find("Miete" "monatlich"), std::string::npos) << text;
        EXPECT_EQ(text.find("monatlich99"), std::string::npos) << text;
        // The three checks above would also pass on an empty text; this one demands that the words
        // are really there, with the blank between them.
        EXPECT_NE(text.find("betragen 1.234,56"), std::string::npos) << text;
    }
}

} // namespace

namespace {

// The proposed name and the PDF's title come from the stored name of the document. Although fields
// are switched to contents for the print and back again, the changed mark must read afterwards as
// it did before.
TEST_F(TextoraFields, PrintingToThePdfPrinterNamesTheFileAfterTheDocumentAndLeavesItUnchanged)
{
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    Module().CurrentDoc.Orientation = Portrait;
    Module().AutoReplaceFieldsOnPrinting = true;
    tx().setText("Datum: ");
    tx().setSelStart(7);
    ASSERT_GT(fields.InsertField(FT_DATE, 0, "", "", 0, -1), 0);
    ASSERT_EQ(fields.FieldMode(), FM_VARIABLE);
    // The date in the name has dots of its own: only the last extension, .ztd, may be replaced,
    // giving "Brief 16.03.2026.pdf".
    Module().DocStoreName = tmp / "Brief 16.03.2026.ztd";
    // Run with the mark off and on, since a print that always cleared it, or always set it, would
    // pass one of the two.
    for (bool changedBefore : {false, true}) {
        SCOPED_TRACE(changedBefore);
        Module().Modified = changedBefore;
        const std::string pdf = tmp / (changedBefore ? "zwei.pdf" : "eins.pdf");
        const std::string proposed = printToPdf(ui, Editor(), pdf);
        EXPECT_EQ(std::filesystem::path(proposed).filename().string(), "Brief 16.03.2026.pdf");
        ASSERT_TRUE(std::filesystem::exists(pdf));
        EXPECT_EQ(print::testing::pdfInfo(pdf, "Title"), "Brief 16.03.2026");
        // The field prints its value, not its name.
        const std::string printed = print::testing::pdfText(pdf);
        EXPECT_EQ(printed.find("{DATE}"), std::string::npos) << printed;
        const std::size_t label = printed.find("Datum:");
        ASSERT_NE(label, std::string::npos) << printed;
        // "Datum:" has six characters; the search skips however many blanks the PDF text puts
        // between label and value.
        const std::size_t value = printed.find_first_not_of(' ', label + 6);
        ASSERT_NE(value, std::string::npos) << printed;
        // A date begins with a digit, a field name with a brace, so the first character tells
        // which was printed.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(printed[value]))) << printed;
        EXPECT_EQ(Module().Modified, changedBefore);
        EXPECT_EQ(fields.FieldMode(), FM_VARIABLE);
    }
}

} // namespace

namespace {

TEST_F(TextoraFields, TheEditorsTitleSaysWhichHeaderOrFooterIsEdited)
{
    TextoraFrm& f = Editor();
    const std::string main = f.Caption();
    // Makes sure that the plain title does not already contain the word looked for in the header
    // and footer titles.
    ASSERT_EQ(main.find("zeile"), std::string::npos);
    f.EnterHeadersAndFooters(true, HEADER);
    EXPECT_EQ(f.Caption(), main + " - Kopfzeile");
    f.SwitchBetweenHeaderAndFooter();
    // The addition is replaced and not appended to the one before; leaving the parts brings back
    // the plain title.
    EXPECT_EQ(f.Caption(), main + " - Fußzeile");
    f.EnterHeadersAndFooters(false, 0);
    EXPECT_EQ(f.Caption(), main);
}

} // namespace
