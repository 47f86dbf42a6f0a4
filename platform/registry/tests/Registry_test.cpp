/*
 * Runs the registry against real hive files in a temporary folder and checks both what its calls
 * return and the exact bytes left on disk. The fixture points the registry at that folder through
 * an environment variable, so a test can switch folders between two calls. Tests that must prove a
 * value came from the file swap the file by rename or let a forked process change it, since the
 * calling process may hold the hive in memory. The later tests cover choosing folders, expanding
 * environment references and writes that fail or meet leftovers.
 */
#include "platform/registry/Registry.h"

#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/base/testing/ErrorNumber.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

using namespace registry;

namespace {

using base::test::readFile;
using base::test::writeFile;

// Every test gets its own registry folder.
class Registry : public ::testing::Test {
protected:
    // With CUSTRA_MACHINE_REGISTRY_DIR unset, this one variable sends the installation's hives to
    // the temporary folder as well as the user's. Without it a test would work on the real
    // registry of whoever runs it.
    void SetUp() override { ::setenv("CUSTRA_REGISTRY_DIR", folder_.c_str(), 1); }
    void TearDown() override { ::unsetenv("CUSTRA_REGISTRY_DIR"); }
    std::string hiveFile(Hive h) const { return folder_ + "/" + hiveName(h) + ".reg"; }
    // Puts text in place of the hive file as another program would (a new
    // file, so every cache must read it again).
    void replaceHiveFile(Hive h, const std::string& text)
    {
        // The suffix differs from the ".tmp" the registry uses for its own writes, so the two
        // cannot collide. Both names lie in one folder, which keeps the rename within one file
        // system.
        std::string tmp = hiveFile(h) + ".new";
        writeFile(tmp, text);
        std::filesystem::rename(tmp, hiveFile(h));
    }
    // Must stay declared before folder_, whose initializer calls temp_.path(); members are
    // initialized in declaration order.
    base::test::TempFolder temp_{"custra-registry"};
    std::string folder_ = temp_.path();
};

inline constexpr auto errorOf = &base::test::errorNumberOf;

// Three components, the middle one with spaces, a dot and a hyphen, so a path that is split at
// anything but the backslash would miss the key.
const std::string Key = "Software\\ING. ZELM - Die Quillmarode GmbH\\Common";

} // namespace

// Writes one value of each kind, forces the hive to be parsed again from its own text, and
// compares type and raw data instead of text(), which would hide a changed type.
TEST_F(Registry, EveryTypeSurvivesTheFile)
{
    // The cases aim at what a line-based text format can lose. Texts with CR LF or NUL cannot
    // stand as a plain quoted line, and explicit lengths keep the NUL in the literals. The name
    // holding a quote, a backslash and "=hex:" must not end early or be split at its own "=". Type
    // 11 has no constant here yet must keep its number, and the two-byte REG_DWORD must come back
    // as two bytes, not padded to four.
    struct Case {
        const char* name;
        Value value;
    } cases[] = {
        {"", Value::string("Vorgabe")},
        {"Text", Value::string("C:\\Daten\\ \"zitiert\" Größe €")},
        {"Leer", Value::string("")},
        {"Zeilen", Value::string(std::string("a\r\nb\0c", 6))},
        {"Pfad", Value::expandString("%TEMP%\\x")},
        {"Null", Value::dword(0)},
        {"Max", Value::dword(0xFFFFFFFFu)},
        {"Roh", Value::binary(std::string("\0\x01\xFF", 3))},
        {"RohLeer", Value::binary("")},
        {"Liste", Value::multiString({"a", "b"})},
        {"ListeLeer", Value::multiString({})},
        {"Lang", Value::binary(std::string(300, '\x5A'))},
        {"Q\"uo\\te=hex:", Value::string("x")},
        {"Fremd", Value{11, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)}},
        {"KurzDword", Value{REG_DWORD, "\x01\x02"}},
    };
    for (const Case& c : cases)
        setValue(Hive::CurrentUser, Key, c.name, c.value);
    // Keeps the text, removes the file and puts the same text back as a new file, so the reads
    // below have to parse it and cannot be answered from what the writes left in memory.
    const std::string text = readFile(hiveFile(Hive::CurrentUser));
    std::filesystem::remove(hiveFile(Hive::CurrentUser));
    replaceHiveFile(Hive::CurrentUser, text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = getValue(Hive::CurrentUser, Key, c.name);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type, c.value.type);
        EXPECT_EQ(v->data, c.value.data);
    }
    // The names differ even without regard to case, so a smaller count would mean that two values
    // were merged and a larger one that a line was read as an extra value.
    EXPECT_EQ(values(Hive::CurrentUser, Key).size(), std::size(cases));
    EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)), text) << "reading changes nothing";
}

// Pins the exact text, since a changed spelling could still survive a round trip through the same
// code and yet no longer be the documented format.
TEST_F(Registry, FileTextIsRegedit4)
{
    setValue(Hive::LocalMachine, "Software\\Firma", "", Value::string("Standard"));
    setValue(Hive::LocalMachine, "Software\\Firma", "Pfad", Value::string("C:\\Programme\\"));
    setValue(Hive::LocalMachine, "Software\\Firma", "Anzahl", Value::dword(42));
    setValue(Hive::LocalMachine, "Software\\Firma\\Sub", "Liste", Value::multiString({"a", "b"}));
    setValue(Hive::LocalMachine, "Software\\Firma\\Sub", "Exp", Value::expandString("%T%"));
    setValue(Hive::LocalMachine, "Software\\Firma\\Sub", "Bin", Value::binary("\x01\xAB"));
    createKey(Hive::LocalMachine, "Software\\Leer");
    // 42 is written as eight hex digits, 0000002a. The list's data is "a\0b\0", and the file adds
    // the closing NUL that memory leaves out, giving 61,00,62,00,00; the expandable text gains its
    // 00 the same way, while binary gets none. Software has a section of its own although it was
    // only created on the way to Firma. Sub precedes Leer because a key's subtree is written
    // before its next sibling.
    EXPECT_EQ(readFile(hiveFile(Hive::LocalMachine)),
              "REGEDIT4\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\Software]\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Firma]\r\n"
              "@=\"Standard\"\r\n"
              "\"Pfad\"=\"C:\\\\Programme\\\\\"\r\n"
              "\"Anzahl\"=dword:0000002a\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Firma\\Sub]\r\n"
              "\"Liste\"=hex(7):61,00,62,00,00\r\n"
              "\"Exp\"=hex(2):25,54,25,00\r\n"
              "\"Bin\"=hex:01,ab\r\n"
              "\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Leer]\r\n"
              "\r\n");
}

// Covers what an editor may produce and the registry itself does not write: a byte order mark,
// bare LF line ends, a comment, a hive name in lower case, upper-case hex digits and a value
// continued on the next line.
TEST_F(Registry, ReadsFilesWrittenByHand)
{
    replaceHiveFile(Hive::ClassesRoot,
                    "\xEF\xBB\xBFREGEDIT4\n"
                    "; a comment\n"
                    "[HKEY_CLASSES_ROOT\\.txt]\n"
                    "@=\"txtfile\"\n"
                    "\n"
                    "[hkey_classes_root\\txtfile\\shell\\open\\command]\n"
                    "@=\"editor \\\"%1\\\"\"\n"
                    "\"Daten\"=hex:00,01,\\\n"
                    "    02,FF\n"
                    "\"Zahl\"=dword:FFFFFFFE\n");
    EXPECT_EQ(getValue(Hive::ClassesRoot, ".TXT", "")->text(), "txtfile");
    EXPECT_EQ(getValue(Hive::ClassesRoot, "TxtFile\\Shell\\Open\\Command", "")->text(), "editor \"%1\"");
    // The backslash at the line's end joins the indented next line, so 00,01 and 02,FF make one
    // value of four bytes. The expected string needs its length because it starts with NUL.
    EXPECT_EQ(getValue(Hive::ClassesRoot, "txtfile\\shell\\open\\command", "daten")->data, std::string("\0\x01\x02\xFF", 4));
    EXPECT_EQ(getValue(Hive::ClassesRoot, "txtfile\\shell\\open\\command", "Zahl")->number(), 0xFFFFFFFEu);
    // The file names txtfile only as part of a longer path; reading must create the keys above it,
    // and only the first level is listed for the hive itself.
    EXPECT_EQ(subkeyNames(Hive::ClassesRoot, ""), (std::vector<std::string>{".txt", "txtfile"}));
}

TEST_F(Registry, DamagedFilesAreReportedWithTheirLine)
{
    struct Case {
        const char* name;
        const char* text;
        const char* where;
    } cases[] = {
        {"no header", "[HKEY_CURRENT_USER\\A]\r\n", "line 1"},
        {"other header", "Windows Registry Editor Version 5.00\r\n", "line 1"},
        {"value outside a key", "REGEDIT4\r\n\"a\"=\"b\"\r\n", "line 2"},
        {"other hive", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A]\r\n", "line 2"},
        {"unterminated text", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"b\r\n", "line 3"},
        {"bad dword", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:123456789\r\n", "line 3"},
        {"bad hex", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\r\n\"a\"=hex:0g\r\n", "line 4"},
        {"missing =", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n\"a\" \"b\"\r\n", "line 3"},
        {"bad key line", "REGEDIT4\r\n[HKEY_CURRENT_USER\\A\r\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaceHiveFile(Hive::CurrentUser, c.text);
        try {
            // Must throw even where the damage lies elsewhere than in the value asked for;
            // returning nothing would make a damaged hive look like one without the value.
            getValue(Hive::CurrentUser, "A", "a");
            ADD_FAILURE() << "read a damaged file";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 57);
            EXPECT_NE(e.context().find(hiveFile(Hive::CurrentUser)), std::string::npos) << e.context();
            EXPECT_NE(e.context().find(c.where), std::string::npos) << e.context();
        }
        // A damaged file is never overwritten by a write that would lose it.
        EXPECT_EQ(errorOf([] { setValue(Hive::CurrentUser, "A", "x", Value::string("y")); }), 57);
        // Compares the whole text, so even a partial repair or a rewritten header would show.
        EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)), c.text);
    }
}

// The second write differs from the first only in case, so it must replace the data and leave one
// key and one value under the spelling used first.
TEST_F(Registry, NamesIgnoreCaseAndKeepTheirs)
{
    setValue(Hive::CurrentUser, "Software\\Firma", "Wert", Value::string("1"));
    setValue(Hive::CurrentUser, "SOFTWARE\\firma", "WERT", Value::string("2"));
    EXPECT_EQ(subkeyNames(Hive::CurrentUser, "software"), std::vector<std::string>{"Firma"});
    auto vals = values(Hive::CurrentUser, "Software\\Firma");
    ASSERT_EQ(vals.size(), 1u);
    EXPECT_EQ(vals[0].first, "Wert");
    EXPECT_EQ(vals[0].second.text(), "2");
    // Leading, doubled and trailing backslashes give empty components, which are skipped, leaving
    // software and FIRMA. The empty path below is the hive itself, which exists even without keys.
    EXPECT_TRUE(keyExists(Hive::CurrentUser, "\\software\\\\FIRMA\\"));
    EXPECT_TRUE(keyExists(Hive::CurrentUser, ""));
    EXPECT_FALSE(keyExists(Hive::CurrentUser, "Software\\Andere"));
    EXPECT_FALSE(getValue(Hive::CurrentUser, "Software\\Andere", "Wert").has_value());
    EXPECT_FALSE(getValue(Hive::LocalMachine, "Software\\Firma", "Wert").has_value()) << "hives are apart";
    // Key and value names each take one line of the file, so a line break inside one would tear
    // that line apart on the next read. Both kinds of name are checked, one with LF and one with
    // CR.
    EXPECT_EQ(errorOf([] { setValue(Hive::CurrentUser, "A\nB", "x", Value::string("")); }), 5);
    EXPECT_EQ(errorOf([] { setValue(Hive::CurrentUser, "A", "x\ry", Value::string("")); }), 5);
}

TEST_F(Registry, EnumerationKeepsCreationOrder)
{
    // Values and subkeys are created under the same names, so the changes made to the values below
    // can be compared with a subkey list that stays untouched.
    for (const char* name : {"Zeta", "alpha", "Mitte"}) {
        setValue(Hive::CurrentUser, "K", name, Value::string(name));
        createKey(Hive::CurrentUser, std::string("K\\") + name);
    }
    setValue(Hive::CurrentUser, "K", "ALPHA", Value::dword(1)); // overwrite keeps the place
    deleteValue(Hive::CurrentUser, "K", "Zeta");
    setValue(Hive::CurrentUser, "K", "Zeta", Value::string("again")); // re-added: last
    std::vector<std::string> names;
    for (const auto& [n, v] : values(Hive::CurrentUser, "K"))
        names.push_back(n);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Mitte", "Zeta"}));
    EXPECT_EQ(getValue(Hive::CurrentUser, "K", "alpha")->type, REG_DWORD);
    // The value order above happens to be alphabetical too; this list is not, so it is the check
    // that tells creation order from sorting.
    EXPECT_EQ(subkeyNames(Hive::CurrentUser, "K"), (std::vector<std::string>{"Zeta", "alpha", "Mitte"}));
}

// The steps build on each other: deleteKey takes only the leaf C and leaves A\B, the next write
// builds C and D below it again, and deleteTree then removes B with both.
TEST_F(Registry, DeletingKeysAndValues)
{
    setValue(Hive::CurrentUser, "A\\B\\C", "v", Value::string("1"));
    setValue(Hive::CurrentUser, "A", "w", Value::string("2"));
    EXPECT_FALSE(deleteKey(Hive::CurrentUser, "A")) << "a key with subkeys stays";
    EXPECT_TRUE(keyExists(Hive::CurrentUser, "A\\B\\C"));
    EXPECT_TRUE(deleteKey(Hive::CurrentUser, "a\\b\\c"));
    EXPECT_FALSE(keyExists(Hive::CurrentUser, "A\\B\\C"));
    EXPECT_FALSE(deleteKey(Hive::CurrentUser, "A\\B\\C"));
    // An empty path names the hive itself, which is refused although no subkey of that name is
    // missing.
    EXPECT_FALSE(deleteKey(Hive::CurrentUser, ""));
    setValue(Hive::CurrentUser, "A\\B\\C\\D", "v", Value::string("1"));
    EXPECT_TRUE(deleteTree(Hive::CurrentUser, "A\\B"));
    EXPECT_EQ(subkeyNames(Hive::CurrentUser, "A"), std::vector<std::string>{});
    // The value of A must outlive the removal of its subtree; it is asked for as "W" though it was
    // written as "w".
    EXPECT_EQ(getValue(Hive::CurrentUser, "A", "W")->text(), "2");
    EXPECT_FALSE(deleteTree(Hive::CurrentUser, "A\\B"));
    EXPECT_TRUE(deleteValue(Hive::CurrentUser, "A", "W"));
    EXPECT_FALSE(deleteValue(Hive::CurrentUser, "A", "w"));
    EXPECT_FALSE(deleteValue(Hive::CurrentUser, "Missing", "w"));
}

TEST_F(Registry, TypedAccessors)
{
    EXPECT_EQ(Value::dword(0).text(), "0");
    // Above the largest signed 32-bit number, so a conversion through a signed type would print a
    // negative one.
    EXPECT_EQ(Value::dword(4000000000u).text(), "4000000000");
    EXPECT_EQ(Value::multiString({"a", "b"}).text(), std::string("a\0b\0", 4));
    // The data is "a\0\0b\0". The empty string in the middle must not be taken for the end of the
    // list, or "b" would be lost.
    EXPECT_EQ(Value::multiString({"a", "", "b"}).strings(), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(hiveFromName("hkcu"), Hive::CurrentUser);
    EXPECT_EQ(hiveFromName("HKEY_LOCAL_MACHINE"), Hive::LocalMachine);
    EXPECT_EQ(hiveFromName("HKEY_NONE"), std::nullopt);
    EXPECT_EQ(hiveFromHandle(0x80000001u), Hive::CurrentUser);
    EXPECT_EQ(hiveFromHandle(0x80000005u), std::nullopt);
}

// The parent reads once before the fork so that it holds the old state; only a check for foreign
// changes can then give it the new value.
TEST_F(Registry, AnotherProcessesChangeIsSeen)
{
    setValue(Hive::CurrentUser, "K", "v", Value::string("old"));
    EXPECT_EQ(getValue(Hive::CurrentUser, "K", "v")->text(), "old"); // now cached
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, so it neither runs the remaining tests nor destroys the
    // fixture, which would take the temporary folder away from the parent.
    if (pid == 0) {
        int rc = 0;
        try {
            setValue(Hive::CurrentUser, "K", "v", Value::string("new"));
        } catch (...) {
            rc = 1;
        }
        ::_exit(rc);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked before the value is read, so a write that failed in the child is not mistaken for a
    // stale read in the parent.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(getValue(Hive::CurrentUser, "K", "v")->text(), "new");
}

// Two processes write into one hive at the same time, many times, each its
// own values in a shared key and in a key of its own; afterwards every
// value of both is there.
TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing)
{
    constexpr int Rounds = 150;
    // A pipe serves as the starting gate: each child blocks in read until the parent has forked
    // both and writes. Otherwise the first could be finished before the second exists.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    // Runs in a child and never returns. The exit status tells what went wrong: 2 when the gate
    // gave no byte, 1 when a registry call threw, 0 when all rounds were written.
    auto writer = [&](const std::string& who) {
        char c;
        if (::read(go[0], &c, 1) != 1)
            ::_exit(2);
        try {
            for (int i = 0; i < Rounds; ++i) {
                setValue(Hive::CurrentUser, "Gemeinsam", who + std::to_string(i), Value::dword(static_cast<std::uint32_t>(i)));
                setValue(Hive::CurrentUser, "Eigen\\" + who, "n", Value::string(std::to_string(i)));
                // No value of this name is ever set, so these calls mix deletions that find
                // nothing in among the writes; they must not disturb the counts below.
                if (i % 10 == 0)
                    deleteValue(Hive::CurrentUser, "Gemeinsam", who + "tmp");
            }
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    };
    pid_t a = ::fork();
    if (a == 0)
        writer("a");
    pid_t b = ::fork();
    if (b == 0)
        writer("b");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // One byte for each child, as each reads exactly one.
    ASSERT_EQ(::write(go[1], "xx", 2), 2); // both start together
    int sa = 0, sb = 0;
    ::waitpid(a, &sa, 0);
    ::waitpid(b, &sb, 0);
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);

    // 150 values from each writer, 300 together. Had one process written back a state read before
    // the other's change, some would be missing.
    EXPECT_EQ(values(Hive::CurrentUser, "Gemeinsam").size(), 2u * Rounds);
    for (const std::string who : {"a", "b"}) {
        for (int i = 0; i < Rounds; ++i) {
            auto v = getValue(Hive::CurrentUser, "Gemeinsam", who + std::to_string(i));
            ASSERT_TRUE(v.has_value()) << who << i;
            EXPECT_EQ(v->number(), static_cast<std::uint32_t>(i));
        }
        // This value is overwritten in each round, so it must hold the last number, 149.
        EXPECT_EQ(getValue(Hive::CurrentUser, "Eigen\\" + who, "n")->text(), std::to_string(Rounds - 1));
    }
    // A finished write renames its temporary file over the hive, so none may remain after both
    // writers are done.
    EXPECT_FALSE(std::filesystem::exists(hiveFile(Hive::CurrentUser) + ".tmp"));
}

TEST_F(Registry, FolderComesFromTheEnvironment)
{
    EXPECT_EQ(registryFolder(), folder_);
    setValue(Hive::Users, "K", "v", Value::string("x"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/HKEY_USERS.reg"));
    ::setenv("CUSTRA_REGISTRY_DIR", (folder_ + "/deeper/still").c_str(), 1);
    setValue(Hive::Users, "K", "v", Value::string("y")); // folders are made
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/deeper/still/HKEY_USERS.reg"));
    // The same key and value were written to the users' hive in this folder; each hive has its own
    // file, so the current user's stays empty.
    EXPECT_FALSE(getValue(Hive::CurrentUser, "K", "v").has_value());
    ::unsetenv("CUSTRA_REGISTRY_DIR");
    const char* home = std::getenv("HOME");
    // Copied at once, because the setenv that follows may invalidate the pointer getenv returned.
    std::string saved = home ? home : "";
    ::setenv("HOME", "/home/tester", 1);
    ::unsetenv("XDG_DATA_HOME");
    // With neither the registry's own variable nor XDG_DATA_HOME set, the path is built from HOME.
    EXPECT_EQ(registryFolder(), "/home/tester/.local/share/custra/registry");
    ::setenv("HOME", saved.c_str(), 1);
}

// The installation's hives belong to the installation, not to the user who
// set it up: without a folder named they lie beside the library that holds
// this code (the program folder of an installation), while each user's own
// hives stay in his home.
TEST_F(Registry, TheMachineHivesLieBesideTheInstallationTheUsersInHisHome)
{
    ::unsetenv("CUSTRA_REGISTRY_DIR");
    ::unsetenv("CUSTRA_MACHINE_REGISTRY_DIR");
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    ::setenv("HOME", "/home/tester", 1);
    ::unsetenv("XDG_DATA_HOME");
    Dl_info info {};
    // Asks the loader which file holds the very function under test, so the expected folder is
    // right whether the code is linked into the test program or loaded from a shared library.
    ASSERT_NE(::dladdr(reinterpret_cast<const void*>(&machineRegistryFolder), &info), 0);
    const std::string library = info.dli_fname;
    const std::string beside = library.substr(0, library.find_last_of('/')) + "/registry";
    EXPECT_EQ(machineRegistryFolder(), beside);
    EXPECT_EQ(hiveFolder(Hive::LocalMachine), beside);
    EXPECT_EQ(hiveFolder(Hive::ClassesRoot), beside);
    EXPECT_EQ(hiveFolder(Hive::CurrentUser), "/home/tester/.local/share/custra/registry");
    EXPECT_EQ(hiveFolder(Hive::Users), "/home/tester/.local/share/custra/registry");
    // A named machine folder, and one folder for all hives.
    ::setenv("CUSTRA_MACHINE_REGISTRY_DIR", (folder_ + "/maschine").c_str(), 1);
    EXPECT_EQ(hiveFolder(Hive::LocalMachine), folder_ + "/maschine");
    // Naming a machine folder moves only the installation's hives; the user's still follow HOME.
    EXPECT_EQ(hiveFolder(Hive::CurrentUser), "/home/tester/.local/share/custra/registry");
    setValue(Hive::LocalMachine, "K", "v", Value::string("m"));
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/maschine/HKEY_LOCAL_MACHINE.reg"));
    ::unsetenv("CUSTRA_MACHINE_REGISTRY_DIR");
    ::setenv("CUSTRA_REGISTRY_DIR", folder_.c_str(), 1);
    EXPECT_EQ(hiveFolder(Hive::LocalMachine), folder_);
    EXPECT_EQ(hiveFolder(Hive::CurrentUser), folder_);
    // The value was written to the "maschine" folder. Since the folder is looked up at each call,
    // the hive now comes from folder_, where that value does not exist.
    EXPECT_FALSE(getValue(Hive::LocalMachine, "K", "v").has_value());
    ::setenv("HOME", saved.c_str(), 1);
}

// TEMP is unset and TMPDIR set, so %TEMP% can only be answered by the fallback to the temporary
// folder.
TEST(ExpandEnvironmentStrings, ReferencesAreReplaced)
{
    ::setenv("CUSTRA_TEST_VAR", "wert", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string savedTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", "/var/tmp", 1);
    ::unsetenv("TEMP");
    // In the case of two adjacent references the unknown one keeps both its percent signs, and the
    // next sign opens a new reference; taking the closing sign as an opening one would leave the
    // known name unexpanded. "%%" encloses an empty name and stays as it is.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%CUSTRA_TEST_VAR%\\x", "wert\\x"},
        {"%custra_test_var%", "wert"},
        {"%TEMP%\\a", "/var/tmp\\a"},
        {"%UNBEKANNT_XYZ%", "%UNBEKANNT_XYZ%"},
        {"100%", "100%"},
        {"a%%b", "a%%b"},
        {"%UNBEKANNT_XYZ%%CUSTRA_TEST_VAR%", "%UNBEKANNT_XYZ%wert"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(expandEnvironmentStrings(c.in), c.out);
    }
    ::unsetenv("CUSTRA_TEST_VAR");
    // A variable that was unset is removed again instead of being set to an empty text, which
    // other code could treat differently.
    if (tmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(Registry, FailedWriteLeavesTheHiveAsItWas)
{
    setValue(Hive::CurrentUser, "K", "v", Value::string("alt"));
    const std::string before = readFile(hiveFile(Hive::CurrentUser));
    // The temporary file cannot be made: a folder stands in its place.
    std::filesystem::create_directory(hiveFile(Hive::CurrentUser) + ".tmp");
    EXPECT_EQ(errorOf([] { setValue(Hive::CurrentUser, "K", "v", Value::string("neu")); }), 75);
    EXPECT_EQ(readFile(hiveFile(Hive::CurrentUser)), before);
    EXPECT_EQ(getValue(Hive::CurrentUser, "K", "v")->text(), "alt") << "the failed change is not kept in memory";
    std::filesystem::remove(hiveFile(Hive::CurrentUser) + ".tmp");
    // The same call works once the obstacle is gone, so the failed attempt left behind neither a
    // held lock nor a state that blocks later writes.
    setValue(Hive::CurrentUser, "K", "v", Value::string("neu"));
    EXPECT_EQ(getValue(Hive::CurrentUser, "K", "v")->text(), "neu");
}

// A clean first start: neither the registry folder nor any hive file exists.
// Reads see an empty hive and leave the disk alone; the first write creates
// the folder.
TEST_F(Registry, MissingFolderReadsAsEmptyHiveUntilTheFirstWrite)
{
    // Three levels are missing, so the first write has to create the whole chain, not just the
    // last folder.
    const std::string missing = folder_ + "/noch/nicht/angelegt";
    ::setenv("CUSTRA_REGISTRY_DIR", missing.c_str(), 1);
    for (Hive h : {Hive::CurrentUser, Hive::LocalMachine}) {
        SCOPED_TRACE(hiveName(h));
        EXPECT_FALSE(keyExists(h, Key));
        EXPECT_FALSE(getValue(h, Key, "Wert").has_value());
        EXPECT_TRUE(subkeyNames(h, "Software").empty());
        EXPECT_TRUE(values(h, Key).empty());
    }
    // Looks at the topmost missing level, so even a partly created path would be noticed. It
    // stands before the deletions and the write, and so judges the reads alone.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/noch"));
    EXPECT_FALSE(deleteValue(Hive::CurrentUser, Key, "Wert"));
    EXPECT_FALSE(deleteKey(Hive::CurrentUser, Key));

    setValue(Hive::CurrentUser, Key, "Wert", Value::string("erster Start"));
    EXPECT_TRUE(std::filesystem::is_directory(missing));
    auto v = getValue(Hive::CurrentUser, Key, "Wert");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->text(), "erster Start");
    // The other hive still has no file of its own and still reads as empty.
    EXPECT_FALSE(keyExists(Hive::LocalMachine, Key));
}

// A folder and no hive file in it reads as empty as well; a registry
// "folder" that is a plain file stays an error.
TEST_F(Registry, MissingHiveFileIsEmptyButAFileInPlaceOfTheFolderIsAnError)
{
    // Here the fixture's folder exists and only the hive file is missing, unlike the test above,
    // where the folder was missing too.
    EXPECT_FALSE(keyExists(Hive::Users, Key));
    EXPECT_TRUE(values(Hive::Users, Key).empty());

    const std::string notAFolder = folder_ + "/datei";
    writeFile(notAFolder, "kein Ordner");
    ::setenv("CUSTRA_REGISTRY_DIR", notAFolder.c_str(), 1);
    // Treating this like a missing folder would report an empty hive and hide a wrong setting;
    // even a mere read must give error 76.
    EXPECT_EQ(errorOf([] { (void)keyExists(Hive::CurrentUser, Key); }), 76);
}

// Places something under the temporary file's name before a write. Opening it as it stands would
// send the hive's text through the link into another file, and the rename would then turn the hive
// file itself into a link.
TEST_F(Registry, ALinkOrLeftoverInPlaceOfTheTemporaryFileIsNeverWrittenThrough)
{
    setValue(Hive::CurrentUser, Key, "Vorher", Value::string("1"));
    const std::string tmp = hiveFile(Hive::CurrentUser) + ".tmp";
    struct Case {
        const char* what;
        bool link;
    } const cases[] = {{"a link to another file", true}, {"a leftover of a killed writer", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string victim = folder_ + "/fremd.txt";
        writeFile(victim, "fremd");
        if (c.link)
            std::filesystem::create_symlink(victim, tmp);
        else
            writeFile(tmp, "halb geschrieben");
        setValue(Hive::CurrentUser, Key, c.what, Value::string("gesetzt"));
        EXPECT_EQ(readFile(victim), "fremd");
        // symlink_status looks at the link itself; a plain exists would follow it and miss a link
        // whose target is gone.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tmp)));
        EXPECT_FALSE(std::filesystem::is_symlink(hiveFile(Hive::CurrentUser)));
        EXPECT_EQ(getValue(Hive::CurrentUser, Key, c.what)->text(), "gesetzt");
        // The value written before the loop must still be there, which shows that the leftover's
        // text did not find its way into the hive.
        EXPECT_EQ(getValue(Hive::CurrentUser, Key, "Vorher")->text(), "1");
    }
}
