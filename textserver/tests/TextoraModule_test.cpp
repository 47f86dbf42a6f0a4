// The server's class, module services and editor window in this process,
// dialogs answered by the test backend.
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/com/Activation.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/TestSupport.h"
#include "platform/registry/Registry.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraProxy.h"
#include "textdoc/DokumentVermerk.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using base::Variant;
using com::Value;
using namespace textserver;

// Fixture for tests that drive the server as a client would. One server object is made per test,
// its members are called by name through the slot table, and a sink notes the events it raises.
// Tests look at the outcome through those members, through the module's own record, or directly at
// the loaded editor form.
class TextoraModule : public forms::FormsTest {
protected:
    // The members are initialised before this body runs, so the temporary folder already exists
    // when the registry path is built from it. The registry folder and the locale are set before
    // the server is created, so anything it reads on creation comes from the test's settings.
    TextoraModule()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        base::setLocale("de_AT");
        server = TextoraCls::create();
        // The sink holds a plain pointer to the fixture, so events may only arrive while the
        // fixture's vectors are alive. That is why TearDown unloads the editor, which raises
        // OnClosed, instead of leaving that to the destructors.
        server->advise(std::make_shared<com::EventSink>([this](std::int32_t id, com::Args& a) {
            events.push_back(id);
            // An Error event is noted twice: its id goes into events like that of the others, and
            // its number and text, arguments 0 and 1, go into errors.
            if (id == EvError)
                errors.emplace_back(base::CLng(a[0].value.variant), base::CStr(a[1].value.variant));
        }));
    }
    // The order matters: the editor goes first while the module and the sink still work, then the
    // module's reference to the server, then the base fixture. The registry variable is removed
    // last, so the unload still finds the test's registry.
    void TearDown() override
    {
        if (TextoraFrm* f = LoadedEditor()) {
            // Many tests end with a changed document. Without this the unload would ask the save
            // question with no answer prepared, and the test backend fails on that.
            Module().ShowSaveChangesMsg = false;
            forms::Unload(*f);
        }
        Module().ServerObject.reset();
        forms::FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Runs one member the way an outside caller does: name and kind give the slot id, the kind
    // gives the invoke kind. The arguments are passed by value in a local list, so whatever the
    // server writes back into them is lost here. A test that needs such a result calls invoke with
    // its own list, as FileFilterRows does.
    Value call(std::string_view name, SlotKind kind, std::vector<Value> values = {})
    {
        com::Args a;
        for (auto& v : values) a.push_back({std::move(v), false});
        return server->invoke(slotId(name, kind), invokeKindOf(kind), a);
    }
    // Reads a property; the index values, if there are any, are the call's only arguments.
    Variant get(std::string_view name, std::vector<Value> index = {})
    {
        return call(name, SlotKind::Get, std::move(index)).variant;
    }
    // The new value goes behind the index values, because a let takes it as its last argument.
    // Setting FileFilterText 7 to "PDF" thus sends the list 7, "PDF".
    void let(std::string_view name, Variant v, std::vector<Value> index = {})
    {
        index.push_back(Value(std::move(v)));
        call(name, SlotKind::Let, std::move(index));
    }

    // Declared first, so it is made before the server and destroyed after it; the folder with the
    // registry and the documents outlasts the object that uses them.
    base::test::TempFolder tmp{"textora-module"};
    std::shared_ptr<TextoraCls> server;
    // Event ids in the order they were raised. Tests count them, or clear the list first when only
    // the next call is of interest.
    std::vector<std::int32_t> events;
    std::vector<std::pair<std::int32_t, std::string>> errors;
};

// The server's temporary files go to the user's temporary folder: his own
// value, else the installation's where he may write it, else a folder of
// his own (a user who never started Korvane, the installation's folder
// not his to write).
TEST_F(TextoraModule, TemporaryFilesGoToAFolderTheUserMayWrite)
{
    ::setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
    const std::string common = "Software\\ING. ZELM - Die Quillmarode GmbH\\Common";
    // A plain file takes the place where the installation's path needs a folder. This makes the
    // folder impossible to create even for root, which taking away write permission would not.
    std::ofstream(tmp / "Korvane") << "x";  // no folder can be made below a file
    const std::string offen = tmp / "offen/";
    std::filesystem::create_directories(offen);
    // LocalMachine holds the installation's value, and no value for the user exists yet. The first
    // call below must therefore try this path, fail on it, and fall back to the cache folder.
    registry::setValue(registry::Hive::LocalMachine, common, "glTmpPf", registry::Value::string(tmp / "Korvane/Temp/"));
    TextoraBas::InitServerDefaults();
    EXPECT_EQ(TextoraAllgem().TempPfad(), tmp / "cache/custra/Temp/");
    // The fallback is not just named but also created, since callers write into it straight away.
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "cache/custra/Temp"));
    registry::setValue(registry::Hive::CurrentUser, common, "glTmpPf", registry::Value::string(offen));
    // The defaults are worked out again by this call, so the user's value set just before now wins
    // over the LocalMachine value, which is still there.
    TextoraBas::InitServerDefaults();
    EXPECT_EQ(TextoraAllgem().TempPfad(), offen);
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(TextoraModule, NewDocumentOnAnUnchangedEditorAsksNoSaveQuestion)
{
    // The control's reset is no edit of the user: the document stays
    // unchanged, so no save question (the backend fails on one).
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    EXPECT_FALSE(base::CBool(get("Modified")));
    // The second call is the one at risk: now an editor with a document is loaded, and a control
    // that counted its own reset as a change would bring up the save question here.
    call("NewDoc", SlotKind::Method);
    EXPECT_FALSE(base::CBool(get("Modified")));
}

// Runs the same Quit twice on one changed document. Cancel must leave everything as it was,
// otherwise the second round would have nothing left to ask about.
TEST_F(TextoraModule, ChangedDocumentAsksAndCancelKeepsTheEditor)
{
    let("UseDocTemplate", Variant(false));
    call("Show", SlotKind::Method);
    // Text set through the server counts as a change, unlike the reset that NewDoc does.
    let("Text", Variant("geändert"));
    EXPECT_TRUE(base::CBool(get("Modified")));
    // The answer has to be prepared before the call, because the box is answered while Quit is
    // still running.
    ui.answerMsgBox(forms::vbCancel);
    call("Quit", SlotKind::Method, {Value(Variant(false)), Value(Variant(false))});
    EXPECT_TRUE(Module().EditorInitialised);
    EXPECT_EQ(std::count(events.begin(), events.end(), EvOnClosed), 0);
    // No discards: the editor closes and says so.
    ui.answerMsgBox(forms::vbNo);
    call("Quit", SlotKind::Method, {Value(Variant(false)), Value(Variant(false))});
    EXPECT_FALSE(Module().EditorInitialised);
    EXPECT_FALSE(Module().EditorShown);
    EXPECT_EQ(std::count(events.begin(), events.end(), EvOnClosed), 1);
    // Quit also lets go of the module's reference to the server. The object itself lives on here,
    // as the fixture still holds it.
    EXPECT_FALSE(Module().ServerObject);
}

// UseDocTemplate is left alone here, unlike in most other tests, so NewDoc does go to the template
// file. After the message the new document must still come about, with the margin of 333 set
// beforehand as its default.
TEST_F(TextoraModule, MissingTemplateIsReportedAndTheDefaultsTakeOver)
{
    let("TemplateFile", Variant("/nirgends/Normal.ztv"));
    let("PageMarginLeft", Variant(std::int32_t{333}));
    ui.answerMsgBox(forms::vbOK, "23800");
    call("NewDoc", SlotKind::Method);
    EXPECT_EQ(base::CLng(get("PageMarginLeft")), 333);
}

TEST_F(TextoraModule, LanguageBeforeShowIsStoredAndShowAppliesIt)
{
    // No editor is loaded yet, so the language can only be remembered. The checks after Show read
    // it back from the text control itself, where it arrives as property 36.
    call("SetLanguage", SlotKind::Method, {Value(Variant(std::int32_t{49}))});
    let("UseDocTemplate", Variant(false));
    call("Show", SlotKind::Method);
    wordproc::TextControl& tx = LoadedEditor()->TXTextControl;
    EXPECT_EQ(base::CLng(tx.property(36)), 49);
    EXPECT_EQ(base::CLng(tx.property(14)), 3);
    // With a resource file only the resource file changes.
    call("SetLanguage", SlotKind::Method, {Value(Variant(std::int32_t{33})), Value(Variant("fr.res"))});
    EXPECT_EQ(base::CLng(tx.property(36)), 49);
    // The call passed 33 together with a file name. Property 36 still holds 49, so the number was
    // not applied, and just the resource name in property 135 changed.
    EXPECT_EQ(base::CStr(tx.property(135)), "fr.res");
}

TEST_F(TextoraModule, AdrMatchKeepsTwentyCharactersAndTheButtonShowsTheText)
{
    struct Row {
        std::string given, stored;
    };
    // The stored value has a fixed width of 20: 25 letters are cut to 20, the 5 of "ABCDE" get 15
    // blanks, and an empty text becomes 20 blanks.
    const Row rows[] = {
        {std::string(25, 'M'), std::string(20, 'M')},
        {"ABCDE", "ABCDE" + std::string(15, ' ')},
        {"", std::string(20, ' ')},
    };
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.given);
        let("AdrMatch", Variant(r.given));
        EXPECT_EQ(base::CStr(get("AdrMatch")), r.stored);
        // The caption takes the text as given, neither cut nor padded, so the 25 letters show in
        // full while the record holds 20.
        EXPECT_EQ(LoadedEditor()->btnAdrMatch.Caption(), r.given);
    }
}

// A click on the address button raises an event with three arguments: the present value, the
// client's new text and a flag whether that text counts. The test plays a client that first
// refuses and then accepts.
TEST_F(TextoraModule, AddressMatchButtonTakesTheClientsAnswer)
{
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("AdrMatch", Variant("ALT"));
    struct Row {
        bool valid;
        std::string answer, stored, caption;
    };
    // The order of the rows matters. The refusing row expects the "ALT" set above to survive, so
    // it must run before the accepting row replaces it. With the flag off, "NEU" is dropped and
    // both the record and the caption stay.
    const Row rows[] = {
        {false, "NEU", "ALT" + std::string(17, ' '), "ALT"},
        {true, std::string(25, 'N'), std::string(20, 'N'), std::string(25, 'N')},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.valid);
        // One client answers each row: its sink is gone before the next.
        const std::uint32_t cookie = server->advise(std::make_shared<com::EventSink>([r](std::int32_t id, com::Args& a) {
            if (id != EvOnChangeAdrMatch)
                return;
            // The client gets the stored form, not the caption: "ALT" arrives with 17 blanks
            // behind it.
            EXPECT_EQ(base::Len(base::CStr(a[0].value.variant)), 20);
            a[1].value = Value(Variant(r.answer));
            a[2].value = Value(Variant(r.valid));
        }));
        LoadedEditor()->btnAdrMatch_Click();
        EXPECT_EQ(Module().CurrentDoc.AdrMatch, r.stored);
        EXPECT_EQ(LoadedEditor()->btnAdrMatch.Caption(), r.caption);
        // If the sink stayed connected, two clients would answer the next row's event and the
        // result would depend on their order.
        EXPECT_TRUE(server->unadvise(cookie));
    }
}

TEST_F(TextoraModule, TheEditorHasTheFocusAgainAfterTheClientsDialog)
{
    // The address box and the text-block command ask the client, which
    // shows its dialog (the address search, the chooser); the focus it
    // took goes back to the editor, not to the window that had it before
    // (the document manager) nor to none. A dialog that still stands over
    // the editor keeps it.
    struct Row {
        const char* what;
        std::int32_t event;
        bool standing;  // the click comes while a modal dialog is shown
    };
    const Row rows[] = {
        {"address box", EvOnChangeAdrMatch, false},
        {"text block", EvOnInsertTextModule, false},
        {"address box under a dialog", EvOnChangeAdrMatch, true},
    };
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    call("Show", SlotKind::Method);
    TextoraFrm& e = *LoadedEditor();
    // The sink outlives the test's locals (the editor's unload raises OnClosed).
    auto asked = std::make_shared<std::vector<std::int32_t>>();
    // This client stays connected to the end of the test and beyond, so it also hears the events
    // of the unload in TearDown. It passes over anything but the two questions it answers.
    server->advise(std::make_shared<com::EventSink>([asked](std::int32_t id, com::Args&) {
        if (id != EvOnChangeAdrMatch && id != EvOnInsertTextModule)
            return;
        asked->push_back(id);
        // Showing the form takes the focus away from the editor, and unloading it before the
        // handler returns leaves the focus for the editor's code to settle. The check in between
        // proves that the focus really had moved.
        forms::Form dialog("Dialog");
        dialog.Show();
        EXPECT_EQ(forms::Screen().ActiveForm(), &dialog);
        forms::Unload(dialog);
    }));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A second window is made active before each click. Without it the editor would be the
        // only window to fall back to, and the test could not tell a deliberate return from a
        // lucky one.
        forms::Form before("Verwaltung");
        before.Show();
        asked->clear();
        // Both commands go through the editor's own handlers, the button directly and the text
        // block by its menu entry, so the code that gives back the focus runs as it does for a
        // user.
        const auto click = [&] {
            if (r.event == EvOnChangeAdrMatch)
                e.btnAdrMatch_Click();
            else
                ui.click(e.menEinfugen(1));
        };
        forms::Form standing("Stehend");
        if (r.standing) {
            // The callback must be registered before the modal Show, which does not return until
            // the form is closed. The click and its check therefore run inside that call, and the
            // callback unloads the form at its end so that the loop can go on.
            ui.onShow<forms::Form>("Stehend", [&](forms::Form&) {
                click();
                // The client's own dialog has come and gone by now, yet the focus belongs to the
                // modal form and not to the editor beneath it.
                EXPECT_EQ(forms::Screen().ActiveForm(), &standing);
                forms::Unload(standing);
            });
            standing.Show(forms::vbModal);
        } else {
            click();
            EXPECT_EQ(forms::Screen().ActiveForm(), &e);
        }
        // Compares the whole list, so a click that asked the client twice, or raised the other
        // event, fails too.
        EXPECT_EQ(*asked, std::vector<std::int32_t>{r.event});
        forms::Unload(before);
    }
}

// The rows run in order against one server and their settings add up. The filter text checked at
// the end is built from what they left behind.
TEST_F(TextoraModule, FileFilterRows)
{
    struct Row {
        const char* member;
        std::int16_t index;
        const char* given;
        const char* read;
    };
    // An extension gets its dot if it has none: "odt" is read back as ".odt", while ".rtf" stays.
    // The indexes 0 and 8 lie just outside the range 1 to 7; writing there is ignored and reading
    // gives an empty text, neither raises an error.
    const Row rows[] = {
        {"FileFilterExtension", 1, "odt", ".odt"},
        {"FileFilterExtension", 1, ".rtf", ".rtf"},
        {"FileFilterExtension", 2, "", ""},
        {"FileFilterText", 7, "PDF", "PDF"},
        {"FileFilterText", 0, "nichts", ""},
        {"FileFilterText", 8, "nichts", ""},
        {"FileFilterEnabled", 4, "False", "False"},
        {"FileFilterStoreFormat", 5, "12", "12"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.member) + " " + std::to_string(r.index));
        const Value index(Variant(r.index));
        let(r.member, Variant(r.given), {index});
        EXPECT_EQ(base::CStr(get(r.member, {index})), r.read);
    }
    try {
        let("FileFilterStoreFormat", Variant("abc"), {Value(Variant(std::int16_t{1}))});
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        // Error 13 is the type mismatch of Visual Basic: a store format has to be a number, and
        // "abc" cannot be turned into one.
        EXPECT_EQ(e.number(), 13);
    }
    // The dialog filter of the enabled rows (row 4 was switched off above).
    com::Args refs;
    // The list is built here instead of through call, because the server hands back the number of
    // filter rows in argument 0.
    com::Args a{{Value::missingArg(), false}};
    const Value filter = server->invoke(slotId("GetFileDialogFilters", SlotKind::Method),
                                        com::InvokeKind::Method, a);
    // Seven rows less the one switched off leaves 6.
    EXPECT_EQ(base::CLng(a[0].value.variant), 6);
    EXPECT_EQ(filter.variant.stringValue().find("Webseite"), std::string::npos);
    // The first 24 characters are the first row with both its separators. They show that the
    // filter uses the extension set last, ".rtf", and not the ".odt" before it.
    EXPECT_EQ(filter.variant.stringValue().substr(0, 24), "Zelm Textdokument|*.rtf|");
}

TEST_F(TextoraModule, IsValidTextoraFileReadsTheMarker)
{
    struct Row {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The marker is 12 bytes long and must be there in full; what follows it does not matter. The
    // row with zero bytes states its length of 16, since a string made from the bare literal would
    // end at the first zero.
    const Row rows[] = {
        {"five bytes", "TEXTO", false},
        {"marker only", "TEXTORA__DOC", true},
        {"marker and more", std::string("TEXTORA__DOC\x01\x00\x00\x00", 16), true},
        {"eleven bytes", "TEXTORA__DO", false},
        {"other marker", "TEXTORA__DOX", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = tmp / "f.ztd";
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the server opens the file. Each row overwrites the file of the row before.
        std::ofstream(path, std::ios::binary) << r.bytes;
        EXPECT_EQ(base::CBool(call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(path))}).variant),
                  r.valid);
    }
    // A file that cannot be opened is reported in a message box, and the answer is then False
    // instead of an error for the caller.
    ui.answerMsgBox(forms::vbOK, "TextoraCls::IsValidTextoraFile");
    EXPECT_FALSE(base::CBool(
        call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(tmp / "fehlt.ztd"))}).variant));
}

// Own document files are compound files with the container in the stream
// "DataBlock"; reading only the file's first bytes refused every one of them.
TEST_F(TextoraModule, IsValidTextoraFileAcceptsAnOwnCompoundDocument)
{
    struct Row {
        const char* name;
        const char* stream;
        std::string bytes;
        bool valid;
    };
    // The last row has a perfect marker in a stream of another name and is still refused, so both
    // the stream name and its first 12 bytes count. "TEXTORA" is a stream that ends after 7 of
    // them.
    const Row rows[] = {
        {"container in DataBlock", "DataBlock", std::string("TEXTORA__DOC\x01\x00\x00\x00", 16), true},
        {"other marker", "DataBlock", "TEXTORA__DOX", false},
        {"short stream", "DataBlock", "TEXTORA", false},
        {"no DataBlock", "Andere", "TEXTORA__DOC", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cfb::CompoundWriter w;
        // The span only refers to the row's string, which lives as long as the table and so
        // outlasts the writer.
        w.addStream(r.stream, std::span(reinterpret_cast<const std::uint8_t*>(r.bytes.data()), r.bytes.size()));
        const std::string path = tmp / "doc.ztd";
        cfb::writeFileReplacing(path, w.finish());
        EXPECT_EQ(base::CBool(call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(path))}).variant),
                  r.valid);
    }
}

// The routines answer 1 for success and 0 for failure. The text argument of a read is only changed
// when a string value was found, so a caller can put a default into it beforehand.
TEST_F(TextoraModule, RegistryRoutines)
{
    const std::uint32_t hkcu = 0x80000001u;
    const std::string key = std::string(kTextoraKey) + "TXInsertFieldFrm";
    EXPECT_EQ(TextoraBas::RegSetValue(hkcu, key, "LastVar", "Straße 12"), 1);
    std::string text = "vorher";
    EXPECT_EQ(TextoraBas::RegGetValue(hkcu, key, "LastVar", text), 1);
    EXPECT_EQ(text, "Straße 12");
    registry::setValue(registry::Hive::CurrentUser, key, "Zahl", registry::Value::dword(7));
    text = "bleibt";
    // A number value counts as found, hence the 1, but it is not converted: the caller's text
    // stays as it was.
    EXPECT_EQ(TextoraBas::RegGetValue(hkcu, key, "Zahl", text), 1);
    EXPECT_EQ(text, "bleibt");
    EXPECT_EQ(TextoraBas::RegGetValue(hkcu, key, "Fehlt", text), 0);
    // Here the key itself is missing, above it was just the value; the result is the same 0.
    EXPECT_EQ(TextoraBas::RegGetValue(hkcu, key + "\\Fehlt", "LastVar", text), 0);
    EXPECT_EQ(text, "bleibt");
    // A write that fails raises Error with the result and "Unbekannter Fehler.".
    EXPECT_EQ(TextoraBas::RegSetValue(0x12345u, key, "X", "1"), 0);
    // Exactly one error in the list also shows that the failed reads above raised none; only the
    // failed write does. The check has to stop the test, as the next line reads the first entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, "Unbekannter Fehler.");
}

TEST_F(TextoraModule, MailCheckWantsExactlyOne)
{
    struct Row {
        const char* value; // nullptr: missing
        bool installed;
    };
    // The value is compared as text and not as a number, so " 1" with its blank and "11" both
    // count as not installed.
    const Row rows[] = {{nullptr, false}, {"1", true}, {" 1", false}, {"0", false}, {"", false}, {"11", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value ? r.value : "missing");
        // Clears the key before each row; otherwise the row without a value would find whatever an
        // earlier one had written.
        registry::deleteTree(registry::Hive::LocalMachine, "Software\\Microsoft\\Windows Messaging Subsystem");
        if (r.value)
            registry::setValue(registry::Hive::LocalMachine, "Software\\Microsoft\\Windows Messaging Subsystem",
                               "MAPI", registry::Value::string(r.value));
        EXPECT_EQ(TextoraBas::IsMAPIInstalled(), r.installed);
    }
}

TEST_F(TextoraModule, EditMinutesAndDateTimes)
{
    // The clock stands still until it is moved, so elapsed minutes and formatted times come out
    // the same on each run.
    base::setFixedClock(base::DateSerial(2004, 2, 24) + base::TimeSerial(14, 5, 9), 1000);
    // The fixed clock belongs to the process, not to the test. The destructor gives it back
    // however the test is left, even by an exception.
    struct Unfix {
        ~Unfix() { base::clearFixedClock(); }
    } unfix;
    Module().CurrentDoc.DocEditTime = 30;
    TextoraBas::RestartEditClock();
    base::advanceFixedClock(90000);
    // The 30 minutes stored in the document plus 90000 milliseconds, which is one and a half
    // minutes, give 31: the started minute is not counted.
    EXPECT_EQ(TextoraBas::GetEditMinutes(), 31);
    DocDateTime d;
    EXPECT_EQ(TextoraBas::FormatDocDateTime(d), "");
    d = TextoraBas::GetLocalDateTime();
    EXPECT_EQ(d.Year, 2004);
    // The same 90 seconds move 14:05:09 to 14:06:39, hence minute 6.
    EXPECT_EQ(d.Minute, 6);
    struct Row {
        DocDateTime d;
        bool empty;
    };
    // The third number is the weekday, which stands between month and day; 24 February 2004 was a
    // Tuesday, 2. A month or day of 0 gives an empty text, and so does a date in 1601, while the
    // first day of 1602 is formatted.
    const Row rows[] = {
        {{2004, 2, 2, 24, 14, 5, 9, 0}, false},
        {{1601, 12, 0, 31, 0, 0, 0, 0}, true},
        {{1602, 1, 0, 1, 0, 0, 0, 0}, false},
        {{2004, 0, 0, 24, 14, 5, 9, 0}, true},
        {{2004, 2, 0, 0, 14, 5, 9, 0}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.d.Year);
        EXPECT_EQ(TextoraBas::FormatDocDateTime(r.d).empty(), r.empty);
    }
    const std::string text = TextoraBas::FormatDocDateTime(rows[0].d);
    EXPECT_NE(text.find("2004"), std::string::npos);
    // The time comes last with two digits for each part, so the final eight characters can be
    // compared without knowing how the locale writes the date.
    EXPECT_EQ(text.substr(text.size() - 8), "14:05:09");
    EXPECT_TRUE(TextoraBas::PasswordsMatch("  geheim ", "geheim"));
    const std::string field = TextoraBas::HashPassword("geheim");
    EXPECT_EQ(field.size(), 30u);
    EXPECT_EQ(field.find("geheim"), std::string::npos);
    EXPECT_TRUE(TextoraBas::PasswordMatchesField("geheim", field));
    // The two comparisons differ: PasswordsMatch overlooks blanks around the word, but against a
    // hashed field a trailing blank makes it a different password.
    EXPECT_FALSE(TextoraBas::PasswordMatchesField("geheim ", field));
    EXPECT_FALSE(TextoraBas::PasswordsMatch("Geheim", "geheim"));
}

// completeArgs either brings an argument list to the full length of its slot or raises the error a
// caller would get. The table tries the limits, and the part after it looks at the values filled
// in.
TEST_F(TextoraModule, SlotTableFillsDefaultsAndRefusesBadArgumentLists)
{
    struct Row {
        const char* member;
        SlotKind kind;
        std::size_t given;
        int error; // 0: accepted
    };
    // SetLanguage takes at most two arguments, so the third gives 450, the wrong number of
    // arguments in Visual Basic. A let without a value is a missing argument, just like a required
    // one left out of a method call.
    const Row rows[] = {
        {"Show", SlotKind::Method, 0, 0},
        {"IsValidTextoraFile", SlotKind::Method, 0, com::errArgumentMissing},
        {"SetLanguage", SlotKind::Method, 3, 450},
        {"PageWidth", SlotKind::Let, 0, com::errArgumentMissing},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        com::Args a(r.given, com::Arg{Value(Variant(std::int32_t{1})), false});
        const SlotInfo* s = slotInfo(slotId(r.member, r.kind));
        // Must end the test when the slot is unknown, since the pointer is followed right after
        // it.
        ASSERT_NE(s, nullptr);
        if (r.error == 0) {
            completeArgs(*s, a);
        } else {
            try {
                completeArgs(*s, a);
                ADD_FAILURE();
            } catch (const base::RuntimeError& e) {
                EXPECT_EQ(e.number(), r.error);
            }
        }
    }
    com::Args show;
    completeArgs(*slotInfo(1), show);
    ASSERT_EQ(show.size(), 3u);
    EXPECT_TRUE(show[0].value.variant.sameAs(Variant("")));
    EXPECT_TRUE(show[1].value.variant.sameAs(Variant(std::int32_t{0})));
    EXPECT_TRUE(show[2].value.variant.sameAs(Variant(true)));
    com::Args filters;
    completeArgs(*slotInfo(11), filters);
    // A parameter without a default is filled in as missing, and by reference, so the callee can
    // tell that nothing was passed and still has a place for its result.
    EXPECT_TRUE(filters[0].value.missing);
    EXPECT_TRUE(filters[0].byRef);
    // Property pairs sit where the interface has them.
    EXPECT_EQ(slotId("PageHeight", SlotKind::Get), 39);
    EXPECT_EQ(slotId("FieldMode", SlotKind::Let), 45);
    EXPECT_EQ(slotId("Modified", SlotKind::Get), 63);
    EXPECT_EQ(slotId("PageCount", SlotKind::Get), 137);
    EXPECT_EQ(slotId("hwnd", SlotKind::Get), 178);
    EXPECT_EQ(slotId("UserProperty", SlotKind::Get), 184);
}

TEST_F(TextoraModule, EveryMemberIsFoundByItsNameInAnyCaseAndOnlyWithItsKind)
{
    // Ids start at 1 and run without gaps, and each entry knows its own position. Id 0 is left
    // free as the answer for a name that was not found.
    for (int id = 1; id <= kSlotCount; ++id) {
        const SlotInfo* s = slotInfo(id);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->pos, id);
        std::string upper(s->name), lower(s->name);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SCOPED_TRACE(std::string(s->name));
        EXPECT_EQ(slotId(s->name, s->kind), id);
        EXPECT_EQ(slotId(upper, s->kind), id);
        EXPECT_EQ(slotId(lower, s->kind), id);
    }
    // A property has its get and let under one name; a method has no let.
    EXPECT_EQ(slotId("PageHeight", SlotKind::Let), 40);
    // The name exists but not with this kind, so the search must compare both. Start and extension
    // of a real name, tried next, must not match either.
    EXPECT_EQ(slotId("NewDoc", SlotKind::Let), 0);
    EXPECT_EQ(slotId("NewDo", SlotKind::Method), 0);
    EXPECT_EQ(slotId("NewDocX", SlotKind::Method), 0);
    EXPECT_EQ(slotId("", SlotKind::Method), 0);
    // Bytes above 127 are negative where char is signed. A name holding them must simply not be
    // found, instead of upsetting the comparison of upper and lower case.
    EXPECT_EQ(slotId("Sh\xc3\xb6w", SlotKind::Method), 0);
}

// The document half joined to the editor: the message of a refused
// container, a failed save, templates and standalone saves.
class TextoraModuleDocuments : public TextoraModule {
protected:
    // Saves through the client's member and gives back its result: 1 for a saved file, 0 for a
    // failed one. Format 3 is the one used for the documents with the ending ZTD in these tests.
    std::int32_t saveDocument(const std::string& path, std::int32_t format = 3)
    {
        return base::CLng(call("SaveDocument", SlotKind::Method, {Value(Variant(path)), Value(Variant(format))})
                              .variant);
    }
    std::int32_t count(std::int32_t event) const
    {
        return static_cast<std::int32_t>(std::count(events.begin(), events.end(), event));
    }
    // The next save or open dialog answers OK with path and filter index;
    // seen receives the request as the editor made it.
    void answer(forms::DialogKind kind, const std::string& path, std::int16_t index, forms::DialogRequest& seen)
    {
        // Path and index are copied into the handler, but seen is held by reference and must live
        // until the dialog has been answered.
        ui.answerDialog(kind, [&seen, path, index](forms::DialogRequest& r) {
            // Copied before the answer is written in, so the test sees what the editor asked for.
            // The Save as test answers with index 4 and still finds the editor's 1 here.
            seen = r;
            r.fileName = path;
            r.filterIndex = index;
            return true;
        });
    }
};

TEST_F(TextoraModuleDocuments, RefusedContainerShowsItsMessageAndGivesMinusOne)
{
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("bleibt"));
    ui.answerMsgBox(forms::vbOK, "23780");
    // Four bytes that are no container. The refusal must come before the old document is given up,
    // which is why the text set above is still there afterwards.
    const Value r = call("SetDocument", SlotKind::Method,
                         {Value::ofBytes({'k', 'e', 'i', 'n'}), Value(Variant(std::int32_t{3})), Value(Variant(true))});
    EXPECT_EQ(base::CLng(r.variant), -1);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 6), "bleibt");
}

TEST_F(TextoraModuleDocuments, FailedSaveReturnsZeroAndAnnouncesNothing)
{
    let("UseDocTemplate", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("ungesichert"));
    ui.answerMsgBox(forms::vbOK);
    // The folder is missing, so the file cannot be created. The document stays marked as changed;
    // otherwise the editor could later be closed without asking and the text would be lost.
    EXPECT_EQ(saveDocument(tmp / "fehlt/Plan.ZTD"), 0);
    EXPECT_EQ(count(EvOnDocumentSaved), 0);
    EXPECT_TRUE(base::CBool(get("Modified")));
    EXPECT_FALSE(std::filesystem::exists(tmp / "fehlt/Plan.ZTD"));
}

TEST_F(TextoraModuleDocuments, NewDocumentStartsFromTheTemplateFile)
{
    const std::string templ = (tmp / "Normal.ztv");
    let("UseDocTemplate", Variant(false));
    // Set before NewDoc, the margin is a default for the document about to be made, and so it ends
    // up in the template saved below.
    let("PageMarginLeft", Variant(std::int32_t{333}));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("Briefkopf"));
    ASSERT_EQ(saveDocument(templ, 65536), 1);
    // The next new document: other defaults, but the template decides.
    let("PageMarginLeft", Variant(std::int32_t{120}));
    let("TemplateFile", Variant(templ));
    let("UseDocTemplate", Variant(true));
    // The store name is emptied so that the check at the end can tell whether loading the template
    // put its own path there. Saving over the template by accident would be the result.
    let("DocStoreName", Variant(""));
    events.clear();
    call("NewDoc", SlotKind::Method, {Value(Variant(false)), Value(Variant(true))});
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 9), "Briefkopf");
    // 333 comes from the template file; 120 would mean that the server's defaults had won.
    EXPECT_EQ(base::CLng(get("PageMarginLeft")), 333);
    // A template is no document loaded from a file.
    EXPECT_EQ(count(EvOnDocumentLoaded), 0);
    EXPECT_EQ(base::CStr(get("DocStoreName")), "");
    EXPECT_FALSE(base::CBool(get("Modified")));
}

TEST_F(TextoraModuleDocuments, StandaloneSaveWritesTheOwnFile)
{
    const std::string path = (tmp / "Eigen.ZTD");
    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    // Mode 2 is the standalone mode, in which the server writes the file itself instead of asking
    // the client to do it.
    let("SaveMode", Variant(std::int32_t{2}));
    let("DocStoreName", Variant(path));
    let("Text", Variant("selbst gesichert"));
    // The first argument asks for the current document to be saved before the new one is made. It
    // goes to the store name set above, and the client only hears that it was saved.
    call("NewDoc", SlotKind::Method, {Value(Variant(true)), Value(Variant(false))});
    EXPECT_EQ(count(EvOnSaveDocument), 0);
    EXPECT_EQ(count(EvOnDocumentSaved), 1);
    EXPECT_TRUE(base::CBool(call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(path))}).variant));
    // Loaded back, the text is the one saved.
    EXPECT_NE(base::CLng(call("LoadDocument", SlotKind::Method, {Value(Variant(path))}).variant), 0);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 16), "selbst gesichert");
}

// The editor's own Save as, Save, Open and New: the file commands with the
// server's settings, the client's events in master mode, and the record the
// members read afterwards.
TEST_F(TextoraModuleDocuments, EditorSaveAsInStandaloneModeUsesTheServersSettingsAndNamesTheDocument)
{
    const std::string path = (tmp / "Protokoll.rtf");
    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("SaveMode", Variant(std::int32_t{2}));
    let("DefaultDir", Variant(tmp.path()));
    // The Word row switched off: RTF is the fourth of the enabled types.
    let("FileFilterEnabled", Variant("False"), {Value(Variant(std::int16_t{3}))});
    let("Text", Variant("Baustelle Nord"));
    forms::DialogRequest seen;
    // The index counts the entries the dialog shows, not the rows of the table. With row 3
    // switched off the entries are rows 1, 2, 4, 5, so entry 4 is row 5.
    answer(forms::DialogKind::Save, path, 4, seen);
    EXPECT_EQ(Editor().SaveDocAsProc(), 1);
    EXPECT_EQ(seen.initDir, tmp.path());
    EXPECT_EQ(seen.flags, 2054);
    EXPECT_EQ(seen.filterIndex, 1); // nothing remembered yet
    EXPECT_EQ(seen.filter.find("Word"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(base::CStr(get("DocStoreName")), path);
    EXPECT_EQ(base::CLng(get("DocStoreFormat")), 5);
    EXPECT_FALSE(base::CBool(get("Modified")));
    EXPECT_EQ(base::CStr(get("DocTitle")).substr(0, 9), "Protokoll");
    // The caption ends with a blank and the path in brackets, three characters more than the path
    // itself.
    EXPECT_EQ(Editor().Caption().substr(Editor().Caption().size() - path.size() - 3), " [" + path + "]");
    const auto last = registry::getValue(registry::Hive::CurrentUser, std::string(kTextoraKey) + "TextoraFrm",
                                         "LastSaveType");
    ASSERT_TRUE(last);
    // What is remembered is the store format 5 and not the dialog's index 4, which would mean
    // another type as soon as a row is switched on or off.
    EXPECT_EQ(last->text(), "5");
    // Save goes to the name and format now known, without a dialog.
    let("Text", Variant("Baustelle Süd"));
    EXPECT_EQ(Editor().SaveDocProc(), 1);
    // One event from Save as and one from this save.
    EXPECT_EQ(count(EvOnDocumentSaved), 2);
    EXPECT_FALSE(base::CBool(get("Modified")));
    // Cancel in the dialog: -1, the name stays.
    ui.cancelDialog(forms::DialogKind::Save);
    EXPECT_EQ(Editor().SaveDocAsProc(), -1);
    EXPECT_EQ(base::CStr(get("DocStoreName")), path);
}

TEST_F(TextoraModuleDocuments, EditorCommandsInMasterModeAskTheClientWhoMayCallBack)
{
    const std::string source = (tmp / "Quelle.ZTD");
    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("Quelle"));
    ASSERT_EQ(saveDocument(source), 1);
    let("Text", Variant("Entwurf"));
    let("DocStoreName", Variant("/bau/brief.ztd"));
    std::vector<std::string> heard;
    // The client of this test notes what it is asked and answers in three ways: with a result in
    // argument 1, not at all, or by calling back into the server while the event is still running.
    server->advise(std::make_shared<com::EventSink>([&](std::int32_t id, com::Args& a) {
        switch (id) {
        case EvOnSaveDocumentAs:
            heard.push_back("save as " + base::CStr(a[0].value.variant));
            a[1].value = Value(Variant(std::int32_t{1}));
            break;
        case EvOnNewDocument: heard.push_back("new " + std::to_string(base::CLng(a[0].value.variant))); break;
        case EvOnOpenDocument:
            // The client opens the file itself, through the server.
            heard.push_back("open, name '" + base::CStr(get("DocStoreName")) + "'");
            call("LoadDocument", SlotKind::Method, {Value(Variant(source))});
            break;
        // The sink stays connected after the test has ended, though it refers to the test's local
        // variables. The events of the later unload end up here, where none of them is touched.
        default: break;
        }
    }));
    // The 1 is the value the client wrote into the event's second argument; the editor passes it
    // on as its own result.
    EXPECT_EQ(Editor().SaveDocAsProc(), 1);
    Editor().NewDocProc(2);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 7), "Entwurf"); // the client decides
    // The store name was already empty when the client was asked, as its note shows. The 0 is the
    // editor's own result and does not undo what the client loaded in the meantime.
    EXPECT_EQ(Editor().OpenDocProc(), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"save as /bau/brief.ztd", "new 2", "open, name ''"}));
    // What the client loaded during the event is the editor's document.
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 6), "Quelle");
    EXPECT_EQ(base::CStr(get("DocStoreName")), source);
    EXPECT_EQ(base::CLng(get("DocStoreFormat")), 3);
    EXPECT_EQ(Editor().Caption().substr(Editor().Caption().size() - source.size() - 3), " [" + source + "]");
}

TEST_F(TextoraModuleDocuments, EditorOpenInStandaloneModeLoadsTheChosenFileAndRemembersItsType)
{
    const std::string path = (tmp / "Bericht.ZTD");
    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("Bericht"));
    ASSERT_EQ(saveDocument(path), 1);
    let("SaveMode", Variant(std::int32_t{2}));
    // Starts a fresh document, so that the text found after opening can only have come from the
    // file.
    call("NewDoc", SlotKind::Method);
    forms::DialogRequest seen;
    answer(forms::DialogKind::Open, path, 1, seen);
    EXPECT_NE(Editor().OpenDocProc(), 0);
    EXPECT_EQ(seen.flags, 6148);
    EXPECT_EQ(seen.filter.find("PDF"), std::string::npos);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 7), "Bericht");
    EXPECT_EQ(base::CStr(get("DocStoreName")), path);
    EXPECT_EQ(count(EvOnDocumentLoaded), 1);
    const auto last = registry::getValue(registry::Hive::CurrentUser, std::string(kTextoraKey) + "TextoraFrm",
                                         "LastOpenType");
    ASSERT_TRUE(last);
    // The dialog was answered with index 1, yet 3 is stored: here too it is the format of the
    // chosen entry and not its place in the list.
    EXPECT_EQ(last->text(), "3");
    // New in standalone mode: a new document without a name, no event.
    Editor().NewDocProc(1);
    EXPECT_EQ(base::CStr(get("DocStoreName")), "");
    EXPECT_EQ(count(EvOnNewDocument), 0);
}

TEST_F(TextoraModuleDocuments, ClientSaveDocumentKeepsTheStoreNameTheEditorSavesTo)
{
    const std::string own = (tmp / "Eigen.ZTD");
    const std::string copy = (tmp / "Kopie.ZTD");
    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("SaveMode", Variant(std::int32_t{2}));
    let("DocStoreName", Variant(own));
    let("DocStoreFormat", Variant(std::int32_t{3}));
    let("Text", Variant("Fassung 1"));
    // A save asked for by the client writes a copy: the file appears under the given path, while
    // the document keeps its own name and nothing is written there yet.
    EXPECT_EQ(saveDocument(copy), 1);
    EXPECT_EQ(base::CStr(get("DocStoreName")), own);
    EXPECT_FALSE(std::filesystem::exists(own));
    // The editor's own save writes under the store name, not the copy.
    let("Text", Variant("Fassung 2"));
    EXPECT_EQ(Editor().SaveDocProc(), 1);
    EXPECT_TRUE(base::CBool(call("IsValidTextoraFile", SlotKind::Method, {Value(Variant(own))}).variant));
    EXPECT_NE(base::CLng(call("LoadDocument", SlotKind::Method, {Value(Variant(copy))}).variant), 0);
    // The copy still holds the first version, so the editor's later save went to the store name
    // alone.
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 9), "Fassung 1");
}

// A document open in the editor of another workstation (a real Textora
// program of its own) and opened through this editor's Open dialog: the
// user is asked first. Opened anyway, this editor's save after the other's
// asks before it replaces the other's saved change, while the other has
// it open and after it has left it; "No" keeps the other's file byte for
// byte.
TEST_F(TextoraModuleDocuments, TheOpenDialogAsksAboutADocumentOpenElsewhereAndTheLaterSaveAsksAgain)
{
    // The environment is set before the other program is started, because a process takes over the
    // environment of its parent at its start. The offscreen platform lets its Qt windows work
    // without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
    com::registerLocalServer(kTextoraProgId, kTextoraClsid, TEXTORA_PROGRAM);
    const std::string path = tmp / "Brief.ZTD";
    // Reads the file anew on each call, in binary, so that two results can be compared byte for
    // byte.
    const auto bytes = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Calls on this object run in the other program, which saves the file below and keeps it open.
    proxy::TextoraCls other;
    other.let("UseDocTemplate", Value(Variant(false)));
    other.let("ShowSaveChangesMsg", Value(Variant(false)));
    other.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
    other.let("Text", Value(Variant("Erste Fassung")));
    ASSERT_EQ(base::CLng(other.method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant), 1);
    // The whole test rests on this: the document has to be seen as held by someone else before the
    // dialog is tried.
    ASSERT_TRUE(documents::DokumentAndererInhaber(path));

    let("UseDocTemplate", Variant(false));
    let("ShowSaveChangesMsg", Variant(false));
    call("NewDoc", SlotKind::Method);
    let("Text", Variant("Eigener Entwurf"));
    let("SaveMode", Variant(std::int32_t{2}));
    forms::DialogRequest seen;
    answer(forms::DialogKind::Open, path, 1, seen);
    ui.answerMsgBox(forms::vbNo, "Das Dokument \u201EBrief.ZTD\u201C ist seit ");
    // After No the open gives 0, and neither the text nor the empty store name has changed.
    EXPECT_EQ(Editor().OpenDocProc(), 0);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 15), "Eigener Entwurf");
    EXPECT_EQ(base::CStr(get("DocStoreName")), "");
    // The prepared answers serve one dialog each, so the second attempt needs a new pair.
    answer(forms::DialogKind::Open, path, 1, seen);
    ui.answerMsgBox(forms::vbYes, "Möchten Sie es trotzdem öffnen?");
    ASSERT_NE(Editor().OpenDocProc(), 0);
    EXPECT_EQ(base::CStr(get("Text")).substr(0, 13), "Erste Fassung");
    ASSERT_EQ(base::CStr(get("DocStoreName")), path);

    // The other saves its change first; this editor's save is asked about.
    other.let("Text", Value(Variant("Fassung des anderen")));
    ASSERT_EQ(base::CLng(other.method("SaveDocument", {Value(Variant(path)), Value(Variant(std::int32_t{3}))}).variant), 1);
    // Taken after the other's second save, so it holds the version that must survive each No from
    // here on.
    const std::string theirs = bytes();
    let("Text", Variant("Fassung von hier"));
    ui.answerMsgBox(forms::vbNo, "geöffnet.\n\nMöchten Sie es trotzdem ersetzen?");
    EXPECT_EQ(Editor().SaveDocProc(), 0);
    EXPECT_EQ(bytes(), theirs);
    // Left by the other editor, the file it changed still is asked about.
    other.method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
    // Nobody else holds the file any more, so the question that follows cannot come from the
    // holder. It comes from the file having changed since this editor opened it, and its text says
    // so.
    ASSERT_FALSE(documents::DokumentAndererInhaber(path));
    ui.answerMsgBox(forms::vbNo, "wurde von einem anderen Programm geändert");
    EXPECT_EQ(Editor().SaveDocProc(), 0);
    EXPECT_EQ(bytes(), theirs);
    ui.answerMsgBox(forms::vbYes, "wurde von einem anderen Programm geändert");
    // Only Yes lets the save through, and the bytes then differ from the other's version.
    EXPECT_EQ(Editor().SaveDocProc(), 1);
    EXPECT_NE(bytes(), theirs);
    other.method("Quit", {Value(Variant(false)), Value(Variant(true))});
}

} // namespace
