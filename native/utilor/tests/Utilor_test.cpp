// The exports of Utilor: export table, process and session queries, the
// system text, the style queries and the byte arrays.
#include "native/utilor/Utilor.h"
#include "native/utilor/Utilor_p.h"

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <grp.h>
#include <fstream>
#include <map>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

namespace fs = std::filesystem;
using utilor::detail::quellen;

namespace {

// Owns a fresh folder for the length of one test. The fixture puts its utmp, proc, passwd and
// registry files here, so the queries under test read known contents instead of the machine's.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters inside the buffer it is given, so the template has
        // to be a writable string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "utilortest-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Creates missing parent folders first, so "/proc/103/cmdline" needs no folder of its own
// beforehand. The stream is a temporary and closes at the end of its statement; the bytes are in
// the file when the function returns. An existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes)
{
    // create_directories accepts folders that exist already, so repeated writes to the same place
    // are fine.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    // A null value removes the variable. Call it as often as needed for one name: the destructor
    // goes back to the state before the first call.
    void set(const char* name, const char* value)
    {
        // Only the first call for a name records the old value. Recording on a second call would
        // save a value the test itself had set.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // nullopt means the variable was not set at all, which differs from set but empty; the
            // destructor unsets it in that case.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // Name to original value, with nullopt for a variable that did not exist.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Points the queries at fixtures of a temp folder; restores the defaults.
class UtilorTest : public ::testing::Test {
protected:
    // Runs before each test body. It redirects only the utmp path; tests that need another proc
    // folder, passwd, os-release or style library change quellen() themselves.
    void SetUp() override
    {
        // quellen() is shared by all tests of the process, so the copy must be taken before the
        // first change. TearDown writes it back whole, which also undoes whatever a test body
        // changed.
        saved = quellen();
        quellen().utmp = tmp.path() + "/utmp";
        // A local session without other users unless a test says otherwise.
        env.set("SSH_CONNECTION", nullptr);
        env.set("SSH_CLIENT", nullptr);
        env.set("XRDP_SESSION", nullptr);
        env.set("DISPLAY", nullptr);
        writeUtmp({});
    }
    void TearDown() override { quellen() = saved; }

    // Replaces the session file with one live record per entry of users. A name may occur twice,
    // as with one user in two terminals; each record gets its own line, pts/0, pts/1 and so on.
    void writeUtmp(const std::vector<std::string>& users)
    {
        std::string bytes;
        int line = 0;
        for (const auto& u : users) {
            utmp e{};
            e.ut_type = USER_PROCESS;
            std::strncpy(e.ut_user, u.c_str(), sizeof e.ut_user);
            std::snprintf(e.ut_line, sizeof e.ut_line, "pts/%d", line++);
            bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
        }
        // Every file ends with a finished session of another user. With {"anna"} the file names
        // anna and ghost, yet the terminal server question expects 0, so a query that ignored
        // ut_type would count two users and fail.
        utmp dead{};
        dead.ut_type = DEAD_PROCESS;
        std::strncpy(dead.ut_user, "ghost", sizeof dead.ut_user);
        bytes.append(reinterpret_cast<const char*>(&dead), sizeof dead);
        writeFile(quellen().utmp, bytes);
    }

    // A proc folder: processes with an executable link, or without one
    // (another user's process) and only their command line.
    void makeProc()
    {
        // Five numbered folders in the layout of /proc. The links point to programs that need not
        // exist, because reading a link yields its text without opening the target. 103 and 105
        // have no exe link; 104 is an unrelated program.
        std::string root = tmp.path() + "/proc";
        fs::create_directories(root + "/101");
        fs::create_symlink("/opt/custra/Korvane", root + "/101/exe");
        fs::create_directories(root + "/102");
        fs::create_symlink("/opt/other/MyKORVANE", root + "/102/exe");
        // The explicit length 23 keeps the zero bytes that separate the arguments: 19 for the
        // path, 1 zero, 2 for -x, 1 zero. Without it the string would stop after the path.
        writeFile(root + "/103/cmdline", std::string("/opt/custra/korvane\0-x\0", 23));
        fs::create_directories(root + "/104");
        fs::create_symlink("/usr/bin/bash", root + "/104/exe");
        writeFile(root + "/105/comm", "Korvane\n");
        fs::create_directories(root + "/self-not-a-pid");
        quellen().procRoot = root;
    }

    // Members are destroyed in reverse order after TearDown, so the queries already point back to
    // their defaults when this folder is deleted.
    TempFolder tmp;
    EnvGuard env;
    utilor::detail::Quellen saved;
};

TEST(ExportTable, EveryExportIsBoundByItsPlainName)
{
    // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here
    // with the text of dlerror and not later in some call. dlsym then looks for the unmangled
    // names, which a function exported with C++ linkage would not have.
    void* lib = dlopen(UTILOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"GetProcessCount", "TSGetProcInstances", "IsTerminalServicesEnabled", "IsUserAdministrator",
          "GetLocalUsers", "GetOSVersionString", "IsWindowsXPHome", "IsXPThemeActive", "InitWindowsXPStyle",
          "InitCommonControlsXPStyle", "BufferToByteArray", "ByteArrayToBuffer", "ExtractByteArray",
          "JoinByteArrays", "SetClipboardDataFromByteArray", "GetClipboardDataAsByteArray", "ClearClipboard",
          "SetStringClipboardData", "GetFileVersion", "GetFileVersionString", "CompareFileVersion",
          "CompareFileVersionByNumber", "SupportsSelfRegister", "RegisterFile", "CompareFileDates",
          "SetFileTimeToCurrentTime", "IsFileWriteProtected", "MyShellExecute", "ShowBrowseForFolder",
          "GetFileTypeDescription", "GetLastErrorMessage", "GetMessagePosition", "GetSystemFonts",
          "GetInstalledMACAddresses", "NetworkGetResourceParent", "NetworkGetFullResourcePath", "InStrReverse",
          "BitwiseAnd", "SafeArrayCreateVector", "SafeArrayDestroy", "SysFreeString", "SendMail", "SendMailEx",
          "SendMailSimple", "SendMailSimpleEx", "GetSendMailErrorDescription", "CryptFile", "EnCryptFile",
          "ReadSummaryInformation", "WriteSummaryInformation", "VariantClear", "RunElevated", "ShowToolTipWindow",
          "HideToolTipWindow", "ReadPrjDetailV3", "StopReadPrjDetailV3", "GetObjSizeX", "GetObjSizeY",
          "GetObjPosX", "GetObjPosY", "GetObjTxtPos", "GetObjEmbedMode", "IsHeaderOrFooter"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(lib, name), nullptr);
    }
    // Internals stay hidden.
    EXPECT_EQ(dlsym(lib, "_ZN6utilor6detail7quellenEv"), nullptr);
    dlclose(lib);
}

// The name is compared with the end of the link's text, ignoring case. "Korvane" therefore fits
// /opt/custra/Korvane and /opt/other/MyKORVANE, while "/custra/Korvane" fits only the first. 103
// and 105 have no link to compare and count only for the empty name.
TEST_F(UtilorTest, GetProcessCountMatchesTheEndOfTheExecutablePath)
{
    makeProc();
    struct Case {
        const char* name;
        int32_t expected;
    } cases[] = {
        {"Korvane", 2},       // 101 and 102: the match needs no path separator
        {"korvane", 2},       // any case
        {"/custra/Korvane", 1},
        {"bash", 1},
        {"", 5},              // every listed process, unreadable ones too
        {"Textora", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetProcessCount(c.name), c.expected);
    }
    // A process list that cannot be read gives -1, which callers can tell from 0 for a program
    // that is not running.
    quellen().procRoot = tmp.path() + "/missing";
    EXPECT_EQ(GetProcessCount("Korvane"), -1);
}

// Leaves procRoot at its default, so the query looks at the running processes. The result is 1 as
// long as no other process has an executable path with the same ending.
TEST_F(UtilorTest, GetProcessCountOfTheRunningTestIsOne)
{
    char buf[4096];
    // readlink writes no terminating zero; the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    std::string self(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(GetProcessCount(fs::path(self).filename().c_str()), 1);
}

// Several signs each suffice for a yes: two different live users in utmp, a non-empty SSH or XRDP
// variable, or a display on another host. "buero-pc:0" names a host before the colon; ":0" and
// "unix:0" mean this machine. The SSH and XRDP rows have no users, so the variable alone must
// decide.
TEST_F(UtilorTest, TerminalServerQuestion)
{
    struct Case {
        const char* name;
        const char* var;
        const char* value;
        std::vector<std::string> users;
        int16_t expected;
    } cases[] = {
        {"local console", nullptr, nullptr, {"anna"}, 0},
        {"same user twice", nullptr, nullptr, {"anna", "anna"}, 0},
        {"two users", nullptr, nullptr, {"anna", "bert"}, 1},
        {"ssh", "SSH_CONNECTION", "10.0.0.1 5000 10.0.0.2 22", {}, 1},
        {"ssh client", "SSH_CLIENT", "10.0.0.1 5000 22", {}, 1},
        {"xrdp", "XRDP_SESSION", "1", {}, 1},
        {"remote display", "DISPLAY", "buero-pc:0", {}, 1},
        {"local display", "DISPLAY", ":0", {}, 0},
        {"unix display", "DISPLAY", "unix:0", {}, 0},
        {"empty ssh variable", "SSH_CONNECTION", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop. Its destructor puts back the unset state from SetUp, so
        // a row's variable cannot answer for the next row.
        EnvGuard local;
        if (c.var)
            local.set(c.var, c.value);
        writeUtmp(c.users);
        EXPECT_EQ(IsTerminalServicesEnabled(), c.expected);
    }
}

// The question for terminal services comes first: SetUp leaves no live user, so the call gives -1
// although the proc folder is filled. Only after two users are logged in are the processes
// counted, this time by whole file name and not by the end of the path.
TEST_F(UtilorTest, TSGetProcInstancesNeedsTerminalServices)
{
    makeProc();
    EXPECT_EQ(TSGetProcInstances("Korvane"), -1);  // workstation: at once
    writeUtmp({"anna", "bert"});
    // Exact names: 101 (link), 103 (command line), 105 (comm); not MyKORVANE.
    EXPECT_EQ(TSGetProcInstances("korvane"), 3);
    // The ending .exe is compared like any other part of the name and is not stripped.
    EXPECT_EQ(TSGetProcInstances("Korvane.exe"), 0);
    quellen().procRoot = tmp.path() + "/missing";
    // An unreadable process list has its own code here, apart from the -1 for a machine without
    // terminal services.
    EXPECT_EQ(TSGetProcInstances("Korvane"), -4);
}

// Runs query as an ordinary user: in a child that drops to nobody when the
// tests run as root, else here.
int asOrdinaryUser(int (*query)())
{
    // Permission checks mean little for root, who may write nearly everywhere, hence the child
    // process for that case. The query is a plain function pointer, so a lambda passed here must
    // not capture anything.
    if (geteuid() != 0)
        return query();
    pid_t pid = fork();
    if (pid == 0) {
        // The group has to change first: once the user id is given up, the process has no right to
        // change its group any more.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(99);
        // The answer travels back as the exit status, which holds 0 to 255. _exit skips the exit
        // handlers and stream buffers copied from the test process. The codes 99 (rights not
        // dropped) and 98 (child ended by a signal) match neither expected answer, 0 or 1.
        _exit(query());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// For an ordinary user the answer depends on the folder stored under glExePf: 1 if the user may
// write there, 0 if not, and also 0 if the folder, its name or the value is missing. Root gets 1
// before any value is stored.
TEST_F(UtilorTest, AdministratorMayWriteToTheInstallationsProgramFolder)
{
    if (geteuid() == 0) {
        EXPECT_EQ(IsUserAdministrator(), 1);
    }
    // The folders must be reachable by the user that asks.
    fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Sends the registry calls of this test to files in the temp folder; the guard of the fixture
    // restores the variable.
    env.set("CUSTRA_REGISTRY_DIR", (tmp.path() + "/registry").c_str());
    const std::string key = "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0";
    const std::string open = tmp.path() + "/offen";
    const std::string locked = tmp.path() + "/gesperrt";
    fs::create_directories(open);
    fs::create_directories(locked);
    fs::permissions(open, fs::perms::all);
    fs::permissions(locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // Without root the asking user owns the folder, so the owner's write right has to go as well.
    // The folder stays empty, and removing it needs write access only to its parent, so the
    // clean-up still works.
    if (geteuid() != 0)
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* name;
        std::optional<std::string> folder;  // glExePf; nothing: value missing
        int expected;
    } cases[] = {
        {"writable program folder", open + "/", 1},
        {"read-only program folder", locked + "/", 0},
        {"program folder that does not exist", tmp.path() + "/fehlt/", 0},
        {"empty value", std::string(), 0},
        {"no value", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the value of the previous row. Otherwise the "no value" row would still see the
        // empty string stored just before it.
        registry::deleteValue(registry::Hive::LocalMachine, key, "glExePf");
        if (c.folder)
            registry::setValue(registry::Hive::LocalMachine, key, "glExePf", registry::Value::string(*c.folder));
        // The child asks as another user when the tests run as root, so the registry folder and
        // its entries are opened to everyone after each write.
        fs::permissions(tmp.path() + "/registry", fs::perms::all);
        for (const auto& e : fs::directory_iterator(tmp.path() + "/registry"))
            fs::permissions(e.path(), fs::perms::all);
        EXPECT_EQ(asOrdinaryUser([] { return static_cast<int>(IsUserAdministrator()); }), c.expected);
    }
}

// Takes the length from the BSTR itself, in 16-bit units, and does not search for a zero.
std::u16string bstrText(BSTR s) { return std::u16string(s, SysStringLen(s)); }

TEST_F(UtilorTest, GetLocalUsersFromThePasswordDatabase)
{
    quellen().passwd = tmp.path() + "/passwd";
    // Expected to remain: root, and the accounts 1000 and 1001. The service accounts daemon and
    // nobody drop out, and so does the last line, which has no fields. gast stays in spite of its
    // nologin shell and is marked in the flags instead.
    writeFile(quellen().passwd, "root:x:0:0:root:/root:/bin/bash\n"
                                "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                "anna:x:1000:1000:Anna Müller,Büro 3,,:/home/anna:/bin/bash\n"
                                "gast:x:1001:1001::/home/gast:/usr/sbin/nologin\n"
                                "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
                                "kaputt\n");
    SAFEARRAY* names = nullptr;
    SAFEARRAY* full = nullptr;
    SAFEARRAY* flags = nullptr;
    // The three arrays run in parallel: element i of each describes the same account. The caller
    // owns them and destroys them one by one.
    ASSERT_EQ(GetLocalUsers(&names, &full, &flags), 3);
    ASSERT_EQ(names->count, 3u);
    auto* n = static_cast<BSTR*>(names->data);
    auto* f = static_cast<BSTR*>(full->data);
    auto* fl = static_cast<uint32_t*>(flags->data);
    EXPECT_EQ(bstrText(n[0]), u"root");
    EXPECT_EQ(bstrText(n[1]), u"anna");
    // The full name is the comment field up to its first comma, here "Anna Müller" out of "Anna
    // Müller,Büro 3,,", converted from UTF-8 to UTF-16.
    EXPECT_EQ(bstrText(f[1]), u"Anna Müller");
    EXPECT_EQ(bstrText(n[2]), u"gast");
    EXPECT_EQ(fl[1], 0x201u);
    EXPECT_EQ(fl[2], 0x203u);  // cannot log in: disabled
    EXPECT_EQ(names->lbound, 0);

    // A target that is not empty: -1, nothing created or changed.
    SAFEARRAY* n2 = nullptr;
    SAFEARRAY* f2 = nullptr;
    // Only the third target is filled. The first two must still be null afterwards, so all targets
    // have to be checked before the first array is created.
    EXPECT_EQ(GetLocalUsers(&n2, &f2, &flags), -1);
    EXPECT_EQ(n2, nullptr);
    EXPECT_EQ(f2, nullptr);
    SafeArrayDestroy(names);
    SafeArrayDestroy(full);
    SafeArrayDestroy(flags);

    writeFile(quellen().passwd, "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    names = full = flags = nullptr;
    // A readable list without a matching account is no error: the result is 0 and the targets stay
    // null, so there is nothing to destroy.
    EXPECT_EQ(GetLocalUsers(&names, &full, &flags), 0);
    EXPECT_EQ(names, nullptr);
}

TEST_F(UtilorTest, GetOSVersionStringCopiesWithoutTerminator)
{
    quellen().osRelease = tmp.path() + "/os-release";
    writeFile(quellen().osRelease, "# comment\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian\"\n"
                                   "VERSION_ID=\"12\"\n");
    auto text = utilor::detail::osVersionText();
    ASSERT_TRUE(text);
    // rfind with position 0 is a test for the beginning. The name comes from PRETTY_NAME and the
    // version from VERSION_ID; the build part is left open, and only its closing bracket is
    // checked.
    EXPECT_EQ(text->rfind("Debian GNU/Linux 12 (bookworm)  Version 12 (Build ", 0), 0u) << *text;
    EXPECT_EQ(text->back(), ')');

    // Five spare characters behind the text show whether the call writes beyond it. A length equal
    // to the text's is enough, because no zero is added.
    std::string buf(text->size() + 5, '#');
    EXPECT_EQ(GetOSVersionString(buf.data(), static_cast<int32_t>(text->size())), 1);
    EXPECT_EQ(buf, *text + "#####");  // no terminator written

    std::string shorter(text->size(), '#');
    // One byte too few gives -1 and copies nothing, not even a shortened text.
    EXPECT_EQ(GetOSVersionString(shorter.data(), static_cast<int32_t>(text->size() - 1)), -1);
    EXPECT_EQ(shorter, std::string(text->size(), '#'));

    EXPECT_EQ(GetOSVersionString(nullptr, 256), 0);
    EXPECT_EQ(GetOSVersionString(buf.data(), 0), 0);

    writeUtmp({"anna", "bert"});
    auto ts = utilor::detail::osVersionText();
    ASSERT_TRUE(ts);
    EXPECT_EQ(ts->rfind("Debian GNU/Linux 12 (bookworm) (Terminal Server)  Version 12", 0), 0u) << *ts;

    quellen().osRelease = tmp.path() + "/missing";
    EXPECT_EQ(GetOSVersionString(buf.data(), 256), 0);
    EXPECT_EQ(IsWindowsXPHome(), 0);
}

// Two conditions are told apart: InitWindowsXPStyle needs only a library that loads,
// IsXPThemeActive also an entry of the given name in it. The second row has the library without
// the entry and so gives 0 and 1.
TEST_F(UtilorTest, StyleQueriesTestForTheLibraryNotForAnActiveStyle)
{
    struct Case {
        const char* library;
        const char* entry;
        int16_t themeActive;
        int32_t init;
    } cases[] = {
        {"libc.so.6", "malloc", 1, 1},
        {"libc.so.6", "no_such_entry_here", 0, 1},
        {"libno-such-library.so", "malloc", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " " + c.entry);
        quellen().styleLibrary = c.library;
        quellen().styleEntry = c.entry;
        EXPECT_EQ(IsXPThemeActive(), c.themeActive);
        EXPECT_EQ(InitWindowsXPStyle(), c.init);
    }
    EXPECT_NE(InitCommonControlsXPStyle(), 0);
}

// A byte array with the given bounds and contents.
SAFEARRAY* bytes(int32_t lbound, const std::string& content)
{
    // The caller owns the result and must destroy it. An empty content skips the memcpy, so data
    // need not be a valid pointer then.
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, lbound, static_cast<uint32_t>(content.size()));
    if (!content.empty())
        std::memcpy(a->data, content.data(), content.size());
    return a;
}

std::string contentOf(SAFEARRAY* a) { return std::string(static_cast<const char*>(a->data), a->count); }

// The array gets a copy with lower bound 0. A target that already holds an array is refused with
// -2 and keeps both its pointer and its bytes; overwriting it would lose the only reference to the
// old array.
TEST(ByteArrays, BufferToByteArray)
{
    const char src[] = "ABCDEFGHIJ";
    SAFEARRAY* t = nullptr;
    EXPECT_EQ(BufferToByteArray(src, 10, &t), 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lbound, 0);
    EXPECT_EQ(contentOf(t), "ABCDEFGHIJ");
    // The lock count must be back at 0, since SafeArrayDestroy refuses a locked array.
    EXPECT_EQ(t->locks, 0);

    SAFEARRAY* keep = t;
    EXPECT_EQ(BufferToByteArray(src, 3, &t), -2);  // target not empty
    EXPECT_EQ(t, keep);
    EXPECT_EQ(contentOf(t), "ABCDEFGHIJ");
    SafeArrayDestroy(t);

    SAFEARRAY* none = nullptr;
    EXPECT_EQ(BufferToByteArray(nullptr, 3, &none), 0);
    EXPECT_EQ(BufferToByteArray(src, 0, &none), 0);  // length 0 creates no array
    EXPECT_EQ(none, nullptr);
}

TEST(ByteArrays, ByteArrayToBuffer)
{
    SAFEARRAY* a = bytes(0, "0123456789");
    char out[16];
    std::memset(out, '#', sizeof out);
    // The length is checked against the element count before copying, so a request that is too
    // long leaves all 16 bytes as they were.
    EXPECT_EQ(ByteArrayToBuffer(&a, 11, out), 0);  // 10 elements, 11 asked
    EXPECT_EQ(std::string(out, 16), std::string(16, '#'));
    EXPECT_EQ(ByteArrayToBuffer(&a, 10, out), 1);
    EXPECT_EQ(std::string(out, 11), "0123456789#");
    EXPECT_EQ(ByteArrayToBuffer(&a, 4, nullptr), -2);
    SAFEARRAY* empty = nullptr;
    EXPECT_EQ(ByteArrayToBuffer(&empty, 4, out), -1);
    EXPECT_EQ(ByteArrayToBuffer(nullptr, 4, out), -1);
    SafeArrayDestroy(a);
}

TEST(ByteArrays, ExtractByteArrayUsesTheSourceIndexes)
{
    SAFEARRAY* a = bytes(1, "ABCDEFGHIJ");  // bounds 1..10
    struct Case {
        int32_t first, last;
        int32_t result;
        std::string content;
    } cases[] = {
        {1, 10, 1, "ABCDEFGHIJ"}, {3, 5, 1, "CDE"}, {10, 10, 1, "J"}, {1, 11, 0, ""},
        {0, 5, 0, ""},            {5, 4, -2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        SAFEARRAY* t = nullptr;
        EXPECT_EQ(ExtractByteArray(&a, &t, c.first, c.last), c.result);
        if (c.result == 1) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->lbound, 0);
            EXPECT_EQ(contentOf(t), c.content);
            SafeArrayDestroy(t);
        } else {
            EXPECT_EQ(t, nullptr);
        }
    }
    SAFEARRAY* full = bytes(0, "x");
    EXPECT_EQ(ExtractByteArray(&a, &full, 1, 2), -1);  // target not empty
    EXPECT_EQ(contentOf(full), "x");
    SAFEARRAY* none = nullptr;
    SAFEARRAY* t = nullptr;
    EXPECT_EQ(ExtractByteArray(&none, &t, 1, 2), -1);
    EXPECT_EQ(a->locks, 0);
    SafeArrayDestroy(full);
    SafeArrayDestroy(a);
}

// l1 and l2 are element counts from the start of each array, not indexes, so b's lower bound 5
// plays no part: 2 and 1 give "AB" and "x". A count may be 0, but one above the array's size gives
// 0 and no target.
TEST(ByteArrays, JoinByteArrays)
{
    SAFEARRAY* a = bytes(0, "ABCD");
    SAFEARRAY* b = bytes(5, "xyz");
    struct Case {
        uint32_t l1, l2;
        int32_t result;
        std::string content;
    } cases[] = {
        {4, 3, 1, "ABCDxyz"}, {2, 1, 1, "ABx"}, {0, 3, 1, "xyz"}, {4, 0, 1, "ABCD"},
        {5, 3, 0, ""},        {4, 4, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.l1) + "+" + std::to_string(c.l2));
        SAFEARRAY* t = nullptr;
        EXPECT_EQ(JoinByteArrays(&a, c.l1, &b, c.l2, &t), c.result);
        if (c.result == 1) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(contentOf(t), c.content);
            SafeArrayDestroy(t);
        } else {
            EXPECT_EQ(t, nullptr);
        }
    }
    SAFEARRAY* none = nullptr;
    SAFEARRAY* t = bytes(0, "q");
    // Both the second source and the target are wrong here. The answer -1 shows that the sources
    // are checked before the target, whose own code is -2.
    EXPECT_EQ(JoinByteArrays(&a, 1, &none, 1, &t), -1);
    EXPECT_EQ(JoinByteArrays(&a, 1, &b, 1, &t), -2);
    EXPECT_EQ(contentOf(t), "q");
    SafeArrayDestroy(t);
    SafeArrayDestroy(a);
    SafeArrayDestroy(b);
}

TEST(AutoArrays, StringsAndBounds)
{
    BSTR s = SysAllocStringLen(u"Grüße", 5);
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(s[5], u'\0');
    SysFreeString(s);
    SysFreeString(nullptr);
    BSTR b = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(b), 3u);
    SysFreeString(b);

    // Three elements from -2 have the indexes -2, -1 and 0, so the upper bound is -2 + 3 - 1 = 0.
    // The array has one dimension, and asking for a second gives -1.
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, -2, 3);
    int32_t lo = 0;
    int32_t hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), 0);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), 0);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lo), -1);
    void* data = nullptr;
    // Access takes a lock that must be released before the array can be destroyed. The refused
    // destroy leaves the array intact, so the second one, after the release, succeeds.
    SafeArrayAccessData(a, &data);
    EXPECT_EQ(SafeArrayDestroy(a), -2);  // locked
    SafeArrayUnaccessData(a);
    EXPECT_EQ(SafeArrayDestroy(a), 0);
    EXPECT_EQ(SafeArrayCreateVector(99, 0, 1), nullptr);
}

} // namespace
