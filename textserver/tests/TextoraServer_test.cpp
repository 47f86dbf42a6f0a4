// The real Textora program started through the class table, one process
// per object, driven through the client's proxy: defaults, document
// settings with their range errors, the guard, nested calls from an event
// handler, several servers, a server killed in a call and a client killed
// while its editor is open.
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/com/Activation.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/registry/Registry.h"
#include "textserver/TextoraProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using base::Variant;
using com::Value;
using textserver::proxy::TextoraCls;

// Gives each test its own folder for registry and runtime files and registers the program there,
// so that servers started by the test find it. Errors and event ids of the servers made by
// server() gather in the fixture's lists.
class TextoraServer : public ::testing::Test {
protected:
    TextoraServer()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        // The server processes inherit this and open their windows without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
    }
    ~TextoraServer() override { unsetenv("CUSTRA_REGISTRY_DIR"); }

    // A server whose Error events are collected; a new document takes no
    // template and asks no save question.
    std::unique_ptr<TextoraCls> server()
    {
        auto s = std::make_unique<TextoraCls>();
        // The handler writes into the fixture, so a server must not outlive it; the tests hold
        // theirs in locals. A test that sets a handler of its own replaces this one, and errors
        // and events are then no longer filled.
        s->setEventHandler([this](std::int32_t id, com::Args& a) {
            if (id == textserver::EvError)
                errors.emplace_back(base::CLng(a[0].value.variant), base::CStr(a[1].value.variant));
            events.push_back(id);
        });
        return s;
    }
    // Kept apart from server(), because the tests of the start values and of the unloaded editor
    // need a server whose settings nobody has touched.
    static void quiet(TextoraCls& s)
    {
        s.let("UseDocTemplate", Value(Variant(false)));
        s.let("ShowSaveChangesMsg", Value(Variant(false)));
    }

    base::test::TempFolder tmp{"textora"};
    std::vector<std::pair<std::int32_t, std::string>> errors;
    std::vector<std::int32_t> events;
};

// GetDocument in format 3: its result and the container.
std::pair<std::int32_t, std::vector<std::uint8_t>> containerOf(TextoraCls& s)
{
    // The flag true passes the empty byte array by reference, so the server can put the container
    // into it.
    com::Args a{{Value::ofBytes({}), true}};
    // The call has to finish before the bytes are read from the argument list, hence the result is
    // kept in a local first.
    const std::int32_t r =
        base::CLng(s.call(textserver::slotId("GetDocument", textserver::SlotKind::Method), a).variant);
    return {r, a.at(0).value.bytes};
}

// In these tests the answer is 1 for an accepted container and -1 for a refused one. The 3 is the
// format that containerOf takes out.
std::int32_t setDocument(TextoraCls& s, std::vector<std::uint8_t> doc, bool showErrorMsg = true)
{
    return base::CLng(s.method("SetDocument", {Value::ofBytes(std::move(doc)), Value(Variant(std::int32_t{3})),
                                               Value(Variant(showErrorMsg))})
                          .variant);
}

// Waits for a child of ours (or an orphan handed to us) to end.
int waitEnded(int pid, int seconds)
{
    // A steady clock, so that a change of the system time neither shortens nor lengthens the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        const int r = ::waitpid(pid, &status, WNOHANG);
        // A normal end gives the exit code, a signal 128 plus its number: SIGKILL, 9, gives 137.
        // While the child still runs waitpid returns 0, and the loop tries again.
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Time is up, or the process was not ours to wait for. Exit codes and signal results are not
    // negative, so -1 cannot be mistaken for one.
    return -1;
}

// Reads the defaults without calling quiet(), which would change two of the values checked here.
TEST_F(TextoraServer, FreshServerHasTheStartValues)
{
    auto s = server();
    // A plain property has an empty index list; the FileFilter members take the number of the
    // filter as their one index.
    struct Row {
        const char* member;
        std::vector<Value> index;
        Variant expected;
    };
    // The expected values carry their type as well: the store format and the enabled flag of a
    // filter come back as text, "65536" and "True". DocTypeDesc and AdrMatch start as blanks of
    // full length, and filter numbers 0 and 8 give an empty text.
    const Row rows[] = {
        {"TemplateFile", {}, Variant("Normal.ztv")},
        {"UseDocTemplate", {}, Variant(true)},
        {"SaveMode", {}, Variant(std::int32_t{1})},
        {"DocStoreFormat", {}, Variant(std::int32_t{3})},
        {"DefaultStoreFormat", {}, Variant(std::int32_t{0})},
        {"AdrMatchEnabled", {}, Variant(false)},
        {"FieldModeEnabled", {}, Variant(true)},
        {"ShowSaveChangesMsg", {}, Variant(true)},
        {"AutoReplaceFieldsOnPrinting", {}, Variant(true)},
        {"Modified", {}, Variant(false)},
        {"Visible", {}, Variant(false)},
        {"PageHeight", {}, Variant(std::int32_t{2970})},
        {"PageWidth", {}, Variant(std::int32_t{2100})},
        {"PageMarginLeft", {}, Variant(std::int32_t{200})},
        {"PageMarginTop", {}, Variant(std::int32_t{200})},
        {"PageMarginRight", {}, Variant(std::int32_t{150})},
        {"PageMarginBottom", {}, Variant(std::int32_t{250})},
        {"PageMarginHeader", {}, Variant(std::int32_t{100})},
        {"PageMarginFooterFirstPage", {}, Variant(std::int32_t{0})},
        {"DocViewMode", {}, Variant(std::int32_t{2})},
        {"DocTypeDesc", {}, Variant(std::string(50, ' '))},
        {"AdrMatch", {}, Variant(std::string(20, ' '))},
        {"FileFilterText", {Value(Variant(std::int16_t{3}))}, Variant("Word-Dokument (*.doc)")},
        {"FileFilterText", {Value(Variant(std::int16_t{7}))}, Variant("Adobe PDF (*.pdf)")},
        {"FileFilterText", {Value(Variant(std::int16_t{0}))}, Variant("")},
        {"FileFilterText", {Value(Variant(std::int16_t{8}))}, Variant("")},
        {"FileFilterExtension", {Value(Variant(std::int16_t{2}))}, Variant(".ztv")},
        {"FileFilterStoreFormat", {Value(Variant(std::int16_t{2}))}, Variant("65536")},
        {"FileFilterEnabled", {Value(Variant(std::int16_t{1}))}, Variant("True")},
        {"FileFilterEnabled", {Value(Variant(std::int16_t{7}))}, Variant("True")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        EXPECT_TRUE(s->get(r.member, r.index).sameAs(r.expected)) << base::CStr(s->get(r.member, r.index));
    }
    // The reads with filter numbers 0 and 8 did not raise an Error event either.
    EXPECT_TRUE(errors.empty());
}

// A page setting is checked when it is assigned but takes effect with the next NewDoc, so the test
// compares the open document after each assignment and the new one at the end.
TEST_F(TextoraServer, DocumentSettingsPrepareTheNextDocumentAndRefuseBadValues)
{
    auto s = server();
    quiet(*s);
    struct Row {
        const char* member;
        std::int32_t value;
        bool refused;
        const char* description;
    };
    // The rows run in order against one server. Margins accept 0 and refuse negative values;
    // height and width refuse 0 as well. PageMarginLeft is first set to 0 and then to -1, so the
    // refused value must not displace the accepted one. The descriptions are compared letter by
    // letter, and PageWidth has its own spelling.
    const Row rows[] = {
        {"PageMarginLeft", 0, false, ""},
        {"PageMarginLeft", -1, true, "Ungültiger Eigenschaftswert"},
        {"PageMarginTop", 300, false, ""},
        {"PageMarginRight", -5, true, "Ungültiger Eigenschaftswert"},
        {"PageMarginFooter", 0, false, ""},
        {"PageMarginHeaderFirstPage", -1, true, "Ungültiger Eigenschaftswert"},
        {"PageMarginFooterFirstPage", 120, false, ""},
        {"PageHeight", 0, true, "Ungültiger Eigenschaftswert"},
        {"PageHeight", 1, false, ""},
        {"PageWidth", 0, true, "Ungültiger Eigenschaftwert"},
        {"PageWidth", -2100, true, "Ungültiger Eigenschaftwert"},
        {"PageWidth", 2970, false, ""},
    };
    std::map<std::string, std::int32_t> before;
    for (const Row& r : rows) before[r.member] = base::CLng(s->get(r.member));
    // Starts as a copy, so a member whose assignments are all refused, such as PageMarginRight, is
    // expected to keep its start value.
    std::map<std::string, std::int32_t> accepted = before;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.member) + " " + std::to_string(r.value));
        errors.clear();
        s->let(r.member, Value(Variant(r.value)));
        if (r.refused) {
            // Stops the test here if no error came, because the next lines read the first entry.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].first, 380);
            EXPECT_EQ(errors[0].second, r.description);
        } else {
            EXPECT_TRUE(errors.empty());
            accepted[r.member] = r.value;
        }
        // The open document keeps its settings until a new one is made.
        EXPECT_EQ(base::CLng(s->get(r.member)), before[r.member]);
    }
    // Now the accepted values take effect: the left margin is 0 and the width 2970, while the
    // right margin is still what it was before.
    s->method("NewDoc");
    for (const auto& [member, value] : accepted) {
        SCOPED_TRACE(member);
        EXPECT_EQ(base::CLng(s->get(member)), value);
    }
}

// Reading a summary text gives it cut to its full length and without outer blanks; the property
// bag shows that the blanks are still stored.
TEST_F(TextoraServer, SummaryTextsAreCutAndTrimmed)
{
    auto s = server();
    quiet(*s);
    struct Row {
        const char* member;
        std::string given;
        std::string read;
    };
    // Lengths count characters, not bytes: three umlauts and 49 letters make 52, cut to 50, which
    // leaves the umlauts and 47 letters although each umlaut takes two bytes in UTF-8.
    const Row rows[] = {
        {"DocTitle", std::string(60, 't'), std::string(50, 't')},
        {"DocTitle", "  Titel  ", "Titel"},
        {"DocCompany", std::string(80, 'c'), std::string(70, 'c')},
        {"DocComment", std::string(600, 'k'), std::string(512, 'k')},
        {"DocKeyWords", "äöü" + std::string(49, 'x'), "äöü" + std::string(47, 'x')},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        s->let(r.member, Value(Variant(r.given)));
        s->method("NewDoc");
        EXPECT_EQ(base::CStr(s->get(r.member)), r.read);
    }
    // The property bag keeps the stored text untrimmed.
    s->let("DocTitle", Value(Variant("  Titel")));
    // Like the page settings, a summary text belongs to the next document, so it can be read back
    // after NewDoc.
    s->method("NewDoc");
    com::Args refs;
    // Passing no object asks the server to make a bag; the answer 1 reports that it did, and the
    // bag comes back in the argument list.
    EXPECT_EQ(base::CLng(s->method("GetDocProperties", {Value::ofObject(nullptr)}, &refs).variant), 1);
    ASSERT_EQ(refs[0].value.kind, Value::Kind::Bag);
    // The bag travels as bytes and is rebuilt in this process, so reading it needs no further
    // calls to the server.
    const auto bag = forms::PrintSettingsBag::fromContents(refs[0].value.bytes);
    EXPECT_EQ(bag.ReadProperty("DocTitle").stringValue(), "  Titel");
    EXPECT_TRUE(bag.ReadProperty("Version").sameAs(Variant(std::int16_t{1})));
    EXPECT_TRUE(bag.ReadProperty("PageHeight").sameAs(Variant(std::int32_t{2970})));
    EXPECT_TRUE(bag.ReadProperty("Zoom").sameAs(Variant(std::int16_t{100})));
    // A new document has a creation time at once; the print time stays empty as long as nothing
    // was printed.
    EXPECT_FALSE(bag.ReadProperty("DocCreatedDateTime").stringValue().empty());
    EXPECT_EQ(bag.ReadProperty("DocPrintedDateTime").stringValue(), "");
    // A bag already given is left alone.
    com::Args again;
    EXPECT_EQ(base::CLng(s->method("GetDocProperties", {refs[0].value}, &again).variant), 0);
}

// Before the editor is loaded, guarded members ignore assignments and answer reads with an empty
// value of their type, without an error.
TEST_F(TextoraServer, GuardedMembersDoNothingBeforeTheEditorLoads)
{
    // No quiet() yet: it would touch unguarded members and so end the state under test.
    auto s = server();
    s->let("Text", Value(Variant("verloren")));
    s->let("SelStart", Value(Variant(std::int32_t{3})));
    struct Row {
        const char* member;
        Variant empty;
    };
    // The first two rows also prove that the assignments above were dropped and not kept for
    // later.
    const Row rows[] = {
        {"Text", Variant("")}, {"SelStart", Variant(std::int32_t{0})}, {"SelLength", Variant(std::int32_t{0})},
        {"PageCount", Variant(std::int32_t{0})}, {"FontBold", Variant(false)}, {"Zoom", Variant(std::int16_t{0})},
        {"hwnd", Variant(std::int32_t{0})}, {"FontName", Variant("")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        EXPECT_TRUE(s->get(r.member).sameAs(r.empty));
    }
    EXPECT_EQ(base::CLng(s->method("Find", {Value(Variant("x"))}).variant), -1);
    // An unguarded member loads the editor; the guarded ones work from then on.
    quiet(*s);
    s->method("NewDoc");
    s->let("Text", Value(Variant("Hallo Welt")));
    s->let("SelStart", Value(Variant(std::int32_t{6})));
    // A length of -1 selects up to the end. In "Hallo Welt" position 6, counted from 0, is the W,
    // so "Welt" is selected.
    s->let("SelLength", Value(Variant(std::int32_t{-1})));
    EXPECT_EQ(base::CStr(s->get("SelText")), "Welt");
    EXPECT_EQ(base::CLng(s->get("SelStart")), 6);
    EXPECT_NE(base::CLng(s->get("hwnd")), 0);
    EXPECT_GE(base::CLng(s->get("PageCount")), 1);
    // The search ignores case and answers the position counted from 0; -1, as above, means nothing
    // was found.
    EXPECT_EQ(base::CLng(s->method("Find", {Value(Variant("welt"))}).variant), 6);
    EXPECT_EQ(base::CStr(s->get("SelText")), "Welt");
    // The serial replacement runs in the loaded editor: one letter, not cancelled.
    EXPECT_EQ(base::CLng(s->method("SerialReplacement", {Value(Variant(std::int32_t{1}))}).variant), 1);
}

// The server must serve calls while it waits for its event to be answered; otherwise reading Text
// in the handler would block both sides.
TEST_F(TextoraServer, HandlerOfAPendingEventCallsTheServer)
{
    auto s = server();
    quiet(*s);
    s->method("Show", {Value(Variant("")), Value(Variant(std::int32_t{0})), Value(Variant(true))});
    s->let("Text", Value(Variant("Brief")));
    s->let("DocStoreName", Value(Variant("/tmp/brief.ztd")));
    std::string seenName, seenText;
    // Replaces the handler of the fixture, so this test sees the save event and nothing else.
    s->setEventHandler([&](std::int32_t id, com::Args& a) {
        if (id != textserver::EvOnSaveDocument)
            return;
        seenName = base::CStr(a[0].value.variant);
        // Into the server while it waits for this handler.
        seenText = base::CStr(s->get("Text"));
        a[0].value = Value(Variant("geändert")); // not read back
        a[1].value = Value(Variant(std::int32_t{1}));
    });
    // Saving in master mode (NewDoc with bSave) raises OnSaveDocument.
    s->let("Modified", Value(Variant(true)));
    s->method("NewDoc", {Value(Variant(true)), Value(Variant(false))});
    // The name is the one the event brought, copied before the handler overwrote the argument.
    EXPECT_EQ(seenName, "/tmp/brief.ztd");
    // Compares the beginning, so a line end behind the text does not matter.
    EXPECT_EQ(seenText.substr(0, 5), "Brief");
    // The new document that follows the save has no name yet.
    EXPECT_EQ(base::CStr(s->get("DocStoreName")), "");
    s->method("Quit");
}

// While a call to one server waits, the client must also deliver events of its other servers. The
// handler of a holds the call open until an event of b has arrived.
TEST_F(TextoraServer, EventOfAnotherServerReachesItsHandlerWhileACallWaits)
{
    auto a = server();
    auto b = server();
    for (TextoraCls* s : {a.get(), b.get()}) {
        quiet(*s);
        s->method("Show");
    }
    // Tells b's handler whether it runs inside a's NewDoc or after it.
    bool inCall = false;
    std::vector<std::string> seen;
    b->setEventHandler([&](std::int32_t id, com::Args&) {
        if (id == textserver::EvOnClosed)
            seen.push_back(inCall ? "closed in the call" : "closed after the call");
    });
    // Fetched beforehand, so a's handler can watch b's connection without making a call to b,
    // which would itself deliver the event.
    const int bDescriptor = com::connectionOf(b->object())->fd();
    a->setEventHandler([&](std::int32_t id, com::Args& args) {
        if (id != textserver::EvOnSaveDocument)
            return;
        // The session closes b's editor while a waits for this handler;
        // b's OnClosed is on its way before a's call can answer.
        ::kill(b->processId(), SIGTERM);
        // Waits up to 20 seconds for data from b but does not read it: the message stays in the
        // socket for the client to deliver while a's call is still pending.
        pollfd p{bDescriptor, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 20000), 1);
        args[1].value = Value(Variant(std::int32_t{1}));
    });
    a->let("Modified", Value(Variant(true)));
    inCall = true;
    a->method("NewDoc", {Value(Variant(true)), Value(Variant(false))});
    inCall = false;
    // Comparing the whole list also rules out a second delivery.
    EXPECT_EQ(seen, std::vector<std::string>{"closed in the call"});
    // b goes on answering; a's call did not wait for it.
    EXPECT_EQ(base::CStr(b->get("User")), "");
    a->method("Quit");
}

// Each proxy has a process of its own, with its own state and its own end.
TEST_F(TextoraServer, SeveralServersRunApart)
{
    std::vector<std::unique_ptr<TextoraCls>> all;
    for (int i = 0; i < 3; ++i) {
        all.push_back(server());
        all.back()->let("User", Value(Variant("U" + std::to_string(i))));
    }
    // A set, so two objects sharing one process would leave fewer than three entries.
    std::set<int> pids;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        pids.insert(all[static_cast<std::size_t>(i)]->processId());
        EXPECT_EQ(base::CStr(all[static_cast<std::size_t>(i)]->get("User")), "U" + std::to_string(i));
    }
    EXPECT_EQ(pids.size(), 3u);
    // Giving an object back ends its process (no editor shown); the others stay.
    const int first = all[0]->processId();
    // Destroys the first proxy and moves the others up, so index 0 below is the server that was
    // given the name U1.
    all.erase(all.begin());
    // Exit code 0 shows that the process ended by itself and was not stopped by a signal.
    EXPECT_EQ(waitEnded(first, 20), 0);
    EXPECT_EQ(base::CStr(all[0]->get("User")), "U1");
}

TEST_F(TextoraServer, ServerKilledInACallFailsItAndEveryLaterCallWith462)
{
    auto s = server();
    quiet(*s);
    s->method("Show");
    const int pid = s->processId();
    // Counts the notices of the loss: two calls fail, but the client is told once.
    int lost = 0;
    s->setServerLost([&] { ++lost; });
    s->setEventHandler([&](std::int32_t id, com::Args&) {
        if (id == textserver::EvOnSaveDocument) {
            // The server waits for this handler inside NewDoc: it dies there.
            ::kill(pid, SIGKILL);
            // Waits until the process is really gone, so the handler's answer cannot reach a
            // server that is still alive.
            waitEnded(pid, 20);
        }
    });
    // The first pass loses the server in the middle of the call, the second calls one that is
    // already gone; both must give the same error number and text.
    for (const char* when : {"pending", "later"}) {
        SCOPED_TRACE(when);
        try {
            s->method("NewDoc", {Value(Variant(true))});
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), com::errServerGone);
            EXPECT_EQ(e.description(), com::kServerGoneText);
        }
    }
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(s->serverLost());
}

// A forked process plays the client, so it can be killed without ending the test. Its server has
// to stay with the open editor and end in an orderly way when its window is closed.
TEST_F(TextoraServer, KilledClientLeavesTheEditorWhichEndsOnClose)
{
    // Orphans of the killed client come to us, so we can wait for them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Brings the server's process id to the test, as the server is started by the forked client
    // and not by us.
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        ::close(pipefd[0]);
        // Stays 0 if anything fails before the server is known; the catch block then sends this 0,
        // and the test stops at its check.
        int serverPid = 0;
        try {
            TextoraCls c;
            quiet(c);
            c.method("Show");
            c.let("Text", Value(Variant("offen")));
            serverPid = c.processId();
            [[maybe_unused]] auto n = ::write(pipefd[1], &serverPid, sizeof serverPid);
            ::pause();
        } catch (...) {
            [[maybe_unused]] auto n = ::write(pipefd[1], &serverPid, sizeof serverPid);
        }
        ::_exit(1);
    }
    ::close(pipefd[1]);
    int serverPid = 0;
    // Our writing end is closed by now, so a client that dies without writing gives an end of file
    // here and no endless wait.
    ASSERT_EQ(::read(pipefd[0], &serverPid, sizeof serverPid), static_cast<ssize_t>(sizeof serverPid));
    ::close(pipefd[0]);
    // Process id 0 must not get past this point: kill with 0 would signal the test's own process
    // group.
    ASSERT_GT(serverPid, 0);
    ::kill(client, SIGKILL);
    // 128 + 9 = 137: the client was ended by the signal and had no chance to say goodbye to its
    // server.
    ASSERT_EQ(waitEnded(client, 20), 128 + SIGKILL);
    // The server has seen its client's end once it closed its end of the
    // socket (descriptor 3); the editor stays open for its user.
    const std::string socketEnd = "/proc/" + std::to_string(serverPid) + "/fd/3";
    // The link reads "socket:[...]" while the descriptor is open. A closed descriptor gives an
    // error and an empty path, but so does a process that has ended, which is why the test then
    // checks that the server still runs.
    auto holdsSocket = [&] {
        std::error_code ec;
        return std::filesystem::read_symlink(socketEnd, ec).string().rfind("socket:", 0) == 0;
    };
    // At most 1000 waits of 20 ms, about 20 seconds.
    for (int i = 0; i < 1000 && holdsSocket(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(holdsSocket());
    int status = 0;
    // 0 means the process exists and has not ended. The question is allowed because the orphaned
    // server has become our child.
    EXPECT_EQ(::waitpid(serverPid, &status, WNOHANG), 0);
    // No placement is stored yet, so the value found after the close must have been written by the
    // close.
    EXPECT_FALSE(registry::getValue(registry::Hive::CurrentUser,
                                    "Software\\ING. ZELM - Die Quillmarode GmbH\\Textora\\4.0\\TextoraFrm",
                                    "WindowState"));
    // The session closes the window: it saves its placement and the process ends.
    ::kill(serverPid, SIGTERM);
    // An exit code of 0, not 128 + 15 = 143: the server handles SIGTERM as a close and does not
    // die from it.
    EXPECT_EQ(waitEnded(serverPid, 20), 0);
    EXPECT_TRUE(registry::getValue(registry::Hive::CurrentUser,
                                   "Software\\ING. ZELM - Die Quillmarode GmbH\\Textora\\4.0\\TextoraFrm",
                                   "WindowState"));
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Takes a container out of one server, puts it into a second and takes it out again; text, page
// settings and the bytes themselves must survive.
TEST_F(TextoraServer, ContainerOfOneServerSetIntoAnotherGivesTheSameDocument)
{
    auto a = server();
    quiet(*a);
    // A margin of the next document, so the record travels as well.
    a->let("PageMarginLeft", Value(Variant(std::int32_t{333})));
    a->method("NewDoc");
    a->let("Text", Value(Variant("Gerüst prüfen")));
    a->let("Modified", Value(Variant(true)));
    const auto [got, doc] = containerOf(*a);
    ASSERT_EQ(got, 1);
    // Header and record take 680 bytes together, so a longer container also holds content. The
    // check comes before the first 12 bytes are read.
    ASSERT_GT(doc.size(), 680u);
    EXPECT_EQ(std::string(doc.begin(), doc.begin() + 12), "TEXTORA__DOC");
    EXPECT_FALSE(base::CBool(a->get("Modified"))); // bResetModified defaults to True

    auto b = server();
    quiet(*b);
    b->method("NewDoc");
    // A different text, so the one found later must come from the container.
    b->let("Text", Value(Variant("alt")));
    EXPECT_EQ(setDocument(*b, doc), 1);
    // Tests for the beginning of the text; anything behind it, such as a line end, is accepted.
    EXPECT_EQ(base::CStr(b->get("Text")).rfind("Gerüst prüfen", 0), 0u);
    // The second server was never given 333 and starts with 200, so the value came with the
    // record.
    EXPECT_EQ(base::CLng(b->get("PageMarginLeft")), 333);
    EXPECT_FALSE(base::CBool(b->get("Modified")));
    // Taken back out, the second server's container is the first one's.
    const auto [again, doc2] = containerOf(*b);
    EXPECT_EQ(again, 1);
    // Equal byte for byte, so nothing that differs between servers or from one export to the next
    // may go into the container.
    EXPECT_EQ(doc2, doc);
    EXPECT_TRUE(errors.empty());
    a->method("Quit");
    b->method("Quit");
}

// A damaged container is refused with -1, and the document that is open stays as it was.
TEST_F(TextoraServer, RefusedContainerGivesMinusOneAndLeavesTheEditor)
{
    auto s = server();
    quiet(*s);
    s->method("NewDoc");
    s->let("Text", Value(Variant("bleibt")));
    const auto [got, doc] = containerOf(*s);
    ASSERT_EQ(got, 1);
    // A copy of a good container with one byte changed, so the refusal can come from the marker
    // alone.
    std::vector<std::uint8_t> badMarker = doc;
    badMarker[0] = 'X';
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The second row stops at 679 bytes, one short of the full header and record.
    const Row rows[] = {
        {"empty", {}},
        {"header and record one byte short", std::vector<std::uint8_t>(doc.begin(), doc.begin() + 679)},
        {"other marker", badMarker},
        {"plain text", {'T', 'e', 'x', 't'}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Without the message: the box would wait for the user of the server.
        EXPECT_EQ(setDocument(*s, r.bytes, false), -1);
        // Checked after each row, so the row that damaged the document is named by the trace.
        EXPECT_EQ(base::CStr(s->get("Text")).substr(0, 6), "bleibt");
    }
    s->method("Quit");
}

// The file is the sole link between the two servers: the first one has quit before the second
// starts.
TEST_F(TextoraServer, OwnFileSavedByOneServerLoadsInAnother)
{
    const std::string path = (tmp / "Bauplan.ZTD");
    auto a = server();
    quiet(*a);
    a->let("DocTitle", Value(Variant("Plan Nord"))); // of the next document
    a->method("NewDoc");
    a->let("Text", Value(Variant("Absturzsicherung")));
    std::vector<std::string> saved;
    a->setEventHandler([&](std::int32_t id, com::Args& args) {
        if (id == textserver::EvOnDocumentSaved)
            saved.push_back(base::CStr(args.at(0).value.variant));
    });
    EXPECT_EQ(base::CLng(a->method("SaveDocument", {Value(Variant(path))}).variant), 1);
    // One event, with the path just as it was passed to SaveDocument.
    EXPECT_EQ(saved, std::vector<std::string>{path});
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    a->method("Quit");

    auto b = server();
    quiet(*b);
    std::vector<std::string> loaded;
    // This handler takes the place of the one from server(), so it has to collect the errors
    // itself; without that the check for no errors at the end would prove nothing.
    b->setEventHandler([&](std::int32_t id, com::Args& args) {
        if (id == textserver::EvOnDocumentLoaded)
            loaded.push_back(base::CStr(args.at(0).value.variant));
        if (id == textserver::EvError)
            errors.emplace_back(base::CLng(args[0].value.variant), base::CStr(args[1].value.variant));
    });
    b->method("NewDoc");
    EXPECT_NE(base::CLng(b->method("LoadDocument", {Value(Variant(path))}).variant), 0);
    EXPECT_EQ(loaded, std::vector<std::string>{path});
    // "Absturzsicherung" has 16 letters; what follows them in the text is not compared.
    EXPECT_EQ(base::CStr(b->get("Text")).substr(0, 16), "Absturzsicherung");
    EXPECT_EQ(base::Trim(base::CStr(b->get("DocTitle"))), "Plan Nord");
    EXPECT_EQ(base::CStr(b->get("DocStoreName")), path);
    // A file that is not there loads nothing and announces nothing.
    EXPECT_EQ(base::CLng(b->method("LoadDocument", {Value(Variant((tmp / "fehlt.ZTD")))}).variant), 0);
    // Still the one entry from the successful load.
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(errors.empty());
    b->method("Quit");
}

TEST_F(TextoraServer, QuitEndsTheProcess)
{
    auto s = server();
    quiet(*s);
    s->method("Show");
    const int pid = s->processId();
    // Drops what Show may have raised, so the count below covers Quit alone.
    events.clear();
    s->method("Quit");
    // The event has been delivered by the time Quit returns, and it came once.
    EXPECT_EQ(std::count(events.begin(), events.end(), textserver::EvOnClosed), 1);
    // The client drops the server on OnClosed.
    s.reset();
    EXPECT_EQ(waitEnded(pid, 20), 0);
}

} // namespace

namespace {

// Fills a cell and sets an attribute in one server, then reads both in another that got the
// container, and finally deletes the table there.
TEST_F(TextoraServer, ATableOfTheClientTravelsInTheDocumentToAnotherServer)
{
    auto s = server();
    quiet(*s);
    s->method("NewDoc");
    s->let("Text", Value(Variant("Summen")));
    const auto I = [](std::int32_t v) { return Value(Variant(v)); };
    // 32767 is the number by which the table is addressed from here on, in the second server too.
    // The answer 0 would mean that no table was made.
    ASSERT_NE(base::CLng(s->method("TableInsert", {I(32767), I(2), I(4), I(0)}).variant), 0);
    // For an assignment the indexes come first and the new value last. Table, 2 and 4 name the
    // cell, by the same pair that was given on inserting.
    com::Args cell{{I(32767), false}, {I(2), false}, {I(4), false}, {Value(Variant("1.234,50")), false}};
    s->call(textserver::slotId("TableCellText", textserver::SlotKind::Let), cell);
    // Sets attribute 8 of cell 1, 1 to 15, a cell other than the one with the text, so both are
    // checked apart.
    com::Args rule{{I(32767), false}, {I(1), false}, {I(1), false}, {I(8), false}, {I(15), false}};
    s->call(textserver::slotId("TableCellAttribute", textserver::SlotKind::Let), rule);
    const auto [result, doc] = containerOf(*s);
    ASSERT_EQ(result, 1);

    auto other = server();
    quiet(*other);
    other->method("NewDoc");
    ASSERT_EQ(setDocument(*other, doc), 1);
    // The same indexes as in the assignment, without the value at the end.
    com::Args get{{I(32767), false}, {I(2), false}, {I(4), false}};
    EXPECT_EQ(base::CStr(other->call(textserver::slotId("TableCellText", textserver::SlotKind::Get), get).variant),
              "1.234,50");
    com::Args getRule{{I(32767), false}, {I(1), false}, {I(1), false}, {I(8), false}};
    EXPECT_EQ(base::CLng(other->call(textserver::slotId("TableCellAttribute", textserver::SlotKind::Get), getRule)
                             .variant),
              15);
    EXPECT_EQ(base::CLng(other->method("TableDelete", {I(32767)}).variant), 1);
    // An exact comparison: deleting the table leaves neither cell text nor an extra line behind.
    EXPECT_EQ(base::CStr(other->get("Text")), "Summen");
    EXPECT_TRUE(errors.empty());
}

} // namespace
