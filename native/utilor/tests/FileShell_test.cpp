// The file-version, date, registration and shell exports of Utilor.
#include "native/utilor/ShellFiles_p.h"
#include "native/utilor/Utilor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Tries the file, registration and shell exports on real files in a temporary folder of each test.
// Where an export would start a desktop program or read the system's network adapters, the test
// first points the shared settings of utilor::shell::programme() at a recording script or an
// invented folder tree, then calls the export and reads the script's log or the returned array.
// The fixture saves those settings before the test and puts them back afterwards. Version
// comparison, text queries and the export table need no such folder.
class ShellFilesTest : public ::testing::Test {
protected:
    ShellFilesTest()
    {
        std::string tmpl = (fs::temp_directory_path() / "utilorshell-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        saved = utilor::shell::programme();
    }
    ~ShellFilesTest() override
    {
        // programme() gives access to settings that outlive the test, so without this step later
        // tests would start the scripts of a deleted folder.
        utilor::shell::programme() = saved;
        fs::remove_all(dir);
    }
    std::string file(const std::string& name, const std::string& bytes = "x")
    {
        std::string p = dir + "/" + name;
        // Creates the folders in between, so a name such as net/eth0/address works.
        fs::create_directories(fs::path(p).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    void setMTime(const std::string& p, time_t sec, long nsec)
    {
        // The first entry is the access time and the second the modification time; both get the
        // same value.
        timespec t[2] = {{sec, nsec}, {sec, nsec}};
        // A failed ASSERT only leaves this helper, not the test that called it.
        ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    }
    // A script that records its arguments, one a line, and exits with code.
    std::string recorder(const std::string& name, int code)
    {
        // The script appends to its log, so several calls add up in order. One argument gives one
        // line, which shows whether a path with spaces arrived whole.
        std::string p = file(name, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" + dir + "/" + name +
                                       ".log\"; done\nexit " + std::to_string(code) + "\n");
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    std::string log(const std::string& name)
    {
        // If the script never ran there is no log, and the result is an empty string.
        std::ifstream in(dir + "/" + name + ".log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir;
    utilor::shell::Programme saved;
};

std::string narrow(BSTR s)
{
    std::string out;
    // Anything outside ASCII becomes a question mark, so this serves to see whether there is text,
    // not to compare umlauts.
    for (uint32_t i = 0; i < SysStringLen(s); ++i)
        out += static_cast<char>(s[i] < 0x80 ? s[i] : '?');
    return out;
}

} // namespace

// Each version comes as an upper and a lower half, and the lower halves matter only when the upper
// ones are equal. Taken as signed, 0x80000000 would be negative and the fourth case would give -1
// instead of 1.
TEST(FileVersions, CompareByNumberTakesMsFirstAndComparesUnsigned)
{
    struct Case {
        uint32_t ams, als, bms, bls;
        int32_t expected;
    } cases[] = {
        {1, 0, 0, 4294967295u, 1},          // the MS half decides first
        {0, 4294967295u, 1, 0, -1},
        {0x00010002, 3, 0x00010002, 3, 0},
        {0x80000000u, 0, 0x7FFFFFFF, 0, 1}, // unsigned, not signed
        {2, 1, 2, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ams);
        EXPECT_EQ(CompareFileVersionByNumber(c.ams, c.als, c.bms, c.bls), c.expected);
    }
}

TEST_F(ShellFilesTest, CompareFileDatesByLastWriteAndUnreadableFiles)
{
    std::string a = file("a.txt");
    std::string b = file("b.txt");
    setMTime(a, 1000, 5);
    setMTime(b, 1000, 5);
    EXPECT_EQ(CompareFileDates(a.c_str(), b.c_str()), 0);
    setMTime(a, 1000, 6);  // nanoseconds count
    EXPECT_EQ(CompareFileDates(a.c_str(), b.c_str()), 1);
    EXPECT_EQ(CompareFileDates(b.c_str(), a.c_str()), -1);
    std::string missing = dir + "/fehlt.txt";
    // A missing file first gives 0, a missing file second gives 1. The result 0 therefore does not
    // prove that both files exist.
    EXPECT_EQ(CompareFileDates(missing.c_str(), a.c_str()), 0);  // like equal times
    EXPECT_EQ(CompareFileDates(a.c_str(), missing.c_str()), 1);
}

TEST_F(ShellFilesTest, AnsiPathsReachTheirUtf8Names)
{
    std::string a = file("Übersicht.txt");
    // The literal is split because b is a hex digit and would otherwise join the escape. A missing
    // file would give -1, so the 0 below shows that the UTF-8 name was found.
    std::string ansi = dir + "/\xDC" "bersicht.txt";  // Ü in Windows-1252
    EXPECT_EQ(IsFileWriteProtected(ansi.c_str()), 0);
    EXPECT_EQ(utilor::shell::ansiToUtf8("\x80"), "\xE2\x82\xAC");  // the euro sign
}

TEST_F(ShellFilesTest, SetFileTimeToCurrentTimeSetsOnlyTheChosenTimes)
{
    std::string a = file("a.txt");
    setMTime(a, 1000, 0);
    EXPECT_NE(SetFileTimeToCurrentTime(a.c_str(), 0), 0);  // opens, changes nothing
    struct stat st {};
    stat(a.c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000);
    // The value 4 selects the time of last write; the 1000 seconds set above lie in 1970, so the
    // current time is clearly later.
    EXPECT_NE(SetFileTimeToCurrentTime(a.c_str(), 4), 0);
    stat(a.c_str(), &st);
    EXPECT_GT(st.st_mtim.tv_sec, 1000);
    EXPECT_EQ(SetFileTimeToCurrentTime(nullptr, 4), 0);
    EXPECT_EQ(SetFileTimeToCurrentTime((dir + "/fehlt").c_str(), 4), 0);
}

TEST_F(ShellFilesTest, IsFileWriteProtectedForMissingReadOnlyAndLockedFiles)
{
    std::string a = file("a.txt");
    EXPECT_EQ(IsFileWriteProtected(a.c_str()), 0);
    EXPECT_EQ(IsFileWriteProtected((dir + "/fehlt").c_str()), -1);
    int fd = open(a.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    // An open file description lock also conflicts with another opening in the same process. An
    // ordinary POSIX lock would not, and the export, running in this process, would find the file
    // free.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(IsFileWriteProtected(a.c_str()), -1);  // in use
    // Closing the only descriptor releases the lock, so the file is writable again.
    close(fd);
    EXPECT_EQ(IsFileWriteProtected(a.c_str()), 0);
    // Root may write in spite of the permission bits, so the read-only check only has meaning for
    // other users.
    if (geteuid() != 0) {
        chmod(a.c_str(), 0444);
        EXPECT_EQ(IsFileWriteProtected(a.c_str()), -1);
    }
}

TEST_F(ShellFilesTest, RegisterFileByExtension)
{
    std::string txt = file("liesmich.txt");
    EXPECT_EQ(RegisterFile(txt.c_str()), 1);  // nothing to do
    // The text file needs no registration and succeeds; this one has a library's extension but
    // cannot be loaded, which gives -1.
    std::string kaputt = file("Kaputt.ocx", "keine Bibliothek");
    EXPECT_EQ(RegisterFile(kaputt.c_str()), -1);
    // A library without the entry, in any letter case of the extension.
    std::string lib = dir + "/ohne.dll";
    // A copy of Utilor's own library serves as one that loads but has no registration entry, hence
    // -2 and not -1.
    fs::copy_file(UTILOR_LIBRARY, lib);
    EXPECT_EQ(RegisterFile(lib.c_str()), -2);
    // The current folder comes back.
    char before[4096];
    // The working folder belongs to the whole process, so a call that left it changed would affect
    // every relative path used later.
    getcwd(before, sizeof before);
    RegisterFile(lib.c_str());
    char after[4096];
    getcwd(after, sizeof after);
    EXPECT_STREQ(before, after);
}

TEST_F(ShellFilesTest, MyShellExecuteRunsTheOpenerWithTheFileAsOneArgument)
{
    utilor::shell::programme().opener = recorder("opener", 0);
    std::string a = file("Plan; rm -rf x.txt");
    EXPECT_NE(MyShellExecute(a.c_str(), "open", "", "", 5), 0);
    EXPECT_NE(MyShellExecute(dir.c_str(), "explore", "", "", 5), 0);
    // The name with its semicolon and spaces fills exactly one line: it reached the opener as a
    // single argument and no shell took it apart. Both verbs, open and explore, use the opener.
    EXPECT_EQ(log("opener"), a + "\n" + dir + "\n");
    EXPECT_EQ(MyShellExecute(a.c_str(), "print", "", "", 5), 0);  // an unknown verb
    utilor::shell::programme().opener = recorder("failing", 3);
    // The opener does start, but its exit code 3 is reported as failure.
    EXPECT_EQ(MyShellExecute(a.c_str(), "open", "", "", 5), 0);
    utilor::shell::programme().properties = recorder("props", 0);
    EXPECT_NE(MyShellExecute(a.c_str(), "Properties", "", "", 5), 0);
    // The properties program gets a file URI, so the semicolon is written %3B and each space %20.
    EXPECT_NE(log("props").find("array:string:file://" + dir + "/Plan%3B%20rm%20-rf%20x.txt\n"), std::string::npos);
}

// The extension begins after the last dot of the file name and is put in capitals: "Brief
// 16.03.2026.sgtd" gives SGTD, not 03. A dot before the last slash does not count, and without an
// extension only "Datei" remains.
TEST(ShellQueries, FileTypeDescriptionFallsBackToTheExtension)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/home/a/Plan.xyz", "XYZ-Datei"},
        {"/home/a/Brief 16.03.2026.sgtd", "SGTD-Datei"},
        {"/home/a.b/Plan", "Datei"},  // the dot stands in a folder name
        {"README", "Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        char buffer[256];
        EXPECT_EQ(GetFileTypeDescription(c.path, buffer), 1);
        EXPECT_STREQ(buffer, c.expected);
    }
}

TEST(ShellQueries, GetLastErrorMessageReplacesTheCallersString)
{
    const char16_t old[] = u"alt";
    BSTR text = SysAllocStringLen(old, 3);
    EXPECT_EQ(GetLastErrorMessage(2, &text), 1);  // ENOENT
    // The wording of a system message can depend on the locale, so only its presence is tested.
    EXPECT_FALSE(narrow(text).empty());
    EXPECT_NE(narrow(text), "alt");
    EXPECT_EQ(GetLastErrorMessage(99999, &text), 1);
    // An unknown error number still succeeds and replaces the old message with an empty string.
    EXPECT_EQ(SysStringLen(text), 0u);
    SysFreeString(text);
}

TEST_F(ShellFilesTest, MacAddressesOfEveryAdapterButLoopback)
{
    utilor::shell::programme().netClassRoot = dir + "/net";
    SAFEARRAY* none = nullptr;
    fs::create_directories(dir + "/net");
    // With no adapter folder at all the answer is 0 and not an error code.
    EXPECT_EQ(GetInstalledMACAddresses(&none, 0), 0);
    file("net/lo/address", "00:00:00:00:00:00\n");
    file("net/eth0/address", "52:54:00:AB:cd:01\n");
    file("net/wlan0/address", "kaputt\n");
    SAFEARRAY* list = nullptr;
    ASSERT_EQ(GetInstalledMACAddresses(&list, 0), 1);
    // Loopback is left out, but an adapter with an unreadable address keeps its place as an empty
    // string, so three folders give two entries.
    ASSERT_EQ(list->count, 2u);
    auto* items = static_cast<BSTR*>(list->data);
    // The colons are removed and the letters made small: 52:54:00:AB:cd:01 becomes 525400abcd01.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(items[0]), SysStringByteLen(items[0])), "525400abcd01");
    EXPECT_EQ(SysStringByteLen(items[1]), 0u);
    EXPECT_EQ(GetInstalledMACAddresses(&list, 0), -2);  // not empty
    SafeArrayDestroy(list);
}

TEST(ShellQueries, InStrReverseAndBitwiseAnd)
{
    // Positions count from 1 and 0 means not found: the slashes stand at 1, 6 and 8, and the last
    // one wins.
    EXPECT_EQ(InStrReverse("/home/a/Plan.PSG", "/"), 8);
    EXPECT_EQ(InStrReverse("Plan.PSG", "/"), 0);
    EXPECT_EQ(InStrReverse("abcabc", "bc"), 5);
    // Empty search text matches behind the last character, so three characters give 4.
    EXPECT_EQ(InStrReverse("abc", ""), 4);
    EXPECT_EQ(BitwiseAnd(0x0F0F, 0x00FF), 0x000F);
    // All bits of -1 are set, so the other operand comes back unchanged.
    EXPECT_EQ(BitwiseAnd(-1, 0x1234), 0x1234);
}

TEST(ExportTable, FileAndShellExportsAreBoundByTheirPlainNames)
{
    // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and not
    // at a later call.
    void* lib = dlopen(UTILOR_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"CompareFileVersionByNumber", "RegisterFile", "CompareFileDates", "SetFileTimeToCurrentTime",
          "IsFileWriteProtected", "MyShellExecute", "GetFileTypeDescription", "GetLastErrorMessage",
          "GetInstalledMACAddresses", "NetworkGetResourceParent", "NetworkGetFullResourcePath", "InStrReverse",
          "BitwiseAnd"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(dlsym(lib, name), nullptr);
    }
    // This is the C++ name of utilor::shell::programme(); it must stay hidden, as only the plain C
    // names form the interface.
    EXPECT_EQ(dlsym(lib, "_ZN6utilor5shell9programmeEv"), nullptr);
    dlclose(lib);
}
