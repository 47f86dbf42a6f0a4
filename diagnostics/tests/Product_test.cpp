// The product model: control-file entries, folders from the registry with
// the machine-key fallback, the program's version, the print server's log
// size, and the component check against versioned files.
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <utime.h>

namespace {

using namespace diagnostics;
using registry::Hive;

TEST(ComponentEntry, FieldsAndFaultyEntries)
{
    struct Case {
        const char* value;
        const char* name;
        const char* version;
        bool registrable;
        std::int32_t kind;
        // The location is held in 16 bits, so 70000 in the last row comes out as 70000 - 65536 =
        // 4464.
        std::int16_t location;
        const char* classId;
        bool faulty;
    };
    // An OCX needs a class id as sixth field or it is faulty, while a seventh field is ignored.
    // The words are compared exactly: "true" gives registrable false and "dll" gives ckOther, yet
    // neither makes the entry faulty. An unknown kind is accepted, a missing location is not.
    const Case cases[] = {
        {"Utilor.DLL|1.2.3.4|TRUE|DLL|1", "Utilor.DLL", "1.2.3.4", true, ckDll, 1, "", false},
        {"Tembar.OCX|1.2.3.4|TRUE|OCX|1", faultyEntryName, "1.2.3.4", true, ckOcx, 1, "", true}, // no class id
        {"Tembar.OCX|1.2.3.4|TRUE|OCX|2|{AB-12}|zuviel", "Tembar.OCX", "1.2.3.4", true, ckOcx, 2, "{AB-12}", false},
        {"A.DLL||1.0.0.0|TRUE|DLL|1", "A.DLL", "1.0.0.0", true, ckDll, 1, "", false}, // empty field skipped
        {"a.dll|1.0.0.0|true|dll|1", "a.dll", "1.0.0.0", false, ckOther, 1, "", false}, // case matters
        {"N.DLL|1.0.0.0|FALSE|ASM|7", "N.DLL", "1.0.0.0", false, ckAssembly, 7, "", false},
        {"B.DLL|1.0.0.0|TRUE|DLL", faultyEntryName, "1.0.0.0", true, ckDll, 0, "", true},
        {"|||", faultyEntryName, "", false, 0, 0, "", true},
        {"C.TXT|1|TRUE|TXT|70000", "C.TXT", "1", true, ckOther, 4464, "", false}, // location kept as 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ComponentEntry e = ParseComponentEntry(c.value);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.requiredVersion, c.version);
        EXPECT_EQ(e.registrable, c.registrable);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.location, c.location);
        EXPECT_EQ(e.classId, c.classId);
        EXPECT_EQ(e.faulty, c.faulty);
    }
}

// Numbers are read as far as they go: leading blanks, one sign, then digits up to the first other
// character. In " - 5" the blank after the sign ends the number, giving 0. 4294967297 is 2^32 + 1,
// and the low 32 bits leave 1.
TEST(ControlFileNumber, LeadingDigits)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"", 0}, {"0", 0}, {"  12x", 12}, {"-3", -3}, {"+4", 4}, {"abc", 0}, {" - 5", 0}, {"4294967297", 1},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ControlFileNumber(text), value);
    }
}

// Tests here lay out files, registry values and the control file first and construct CProduct
// afterwards, because the constructor already reads them. A later change to the control file shows
// up in a new product.
class ProductTest : public diagtest::DiagTest {
protected:
    // A product "P" whose program lies in exe/ with version 4.0.0.12.
    void installProduct(const std::string& extra = "")
    {
        // The version note matters: a program file without one makes the product count as not
        // installed.
        write("exe/Korvane", diagtest::versionedElf(4, 0, 0, 12));
        // The key is RegRootDirectory plus glExePfDirectory from the control file, here
        // "Soft\Zelm\" and "Prog". The three places must be changed together or the program folder
        // is not found.
        registry::setValue(Hive::CurrentUser, "Soft\\Zelm\\Prog", "glExePf", registry::Value::string(path("exe/")));
        // [P] is the last section, so the lines passed in extra land in it. glTmpDirectory names a
        // key for which no value is set here.
        controlFile("[Products]\nProductList=P\n[P]\nEXEName=Korvane\nRegRoot=HKEY_CURRENT_USER\n"
                    "RegRootDirectory=Soft\\Zelm\\\nglExePfDirectory=Prog\nglTmpDirectory=Common\n" +
                    extra);
    }
};

// One document is loaded three times, so the test also shows that LoadProducts replaces the
// earlier list instead of adding to it.
TEST_F(ProductTest, ProductListSkipsEmptyNamesAndDropsProductsThatAreNotInstalled)
{
    write("exe/Korvane", diagtest::versionedElf(4, 0, 0, 12));
    // The sections below give no RegRoot, and the value is still expected to be found under the
    // current user.
    registry::setValue(Hive::CurrentUser, "S\\P", "glExePf", registry::Value::string(path("exe/")));
    const std::string product = "EXEName=Korvane\nRegRootDirectory=S\\\nglExePfDirectory=P\n";
    // "A||B|" holds an empty name in the middle and one at the end; both are skipped. C has a
    // section but is not in the list, so it plays no part in this first load.
    controlFile("[Products]\nProductList=A||B|\n[A]\n" + product + "[B]\n" + product +
                "[C]\nEXEName=Fehlt\n");
    CDiagvelDoc doc;
    doc.LoadProducts();
    ASSERT_EQ(doc.m_products.size(), 2u);
    EXPECT_EQ(doc.m_products[0]->GetName(), "A");
    EXPECT_EQ(doc.m_products[1]->GetName(), "B");

    // C is listed this time, but it has no program folder and is dropped, which empties the list
    // of the two earlier products.
    controlFile("[Products]\nProductList=C|\n[C]\nEXEName=Fehlt\n");
    doc.LoadProducts();
    EXPECT_TRUE(doc.m_products.empty());
    // Without a ProductList line the load gives an empty list as well.
    controlFile("[Products]\n");
    doc.LoadProducts();
    EXPECT_TRUE(doc.m_products.empty());
}

// Reads one fully described product, then its program's version with the time of the last write,
// and ends with the cases in which no version can be had.
TEST_F(ProductTest, ValuesAndVersionOfTheProgram)
{
    // " 2x" goes through the leading digits rule, so the tracing support below is the number 2 and
    // not just a yes or no. SupportsProductConfiguration or the like is left out, and the missing
    // value counts as 0.
    installProduct("SetupGUID={1-2}\nSetupType=1\nSupportsNovalink=1\nSupportsTracing= 2x\n");
    CProduct p("P");
    EXPECT_TRUE(p.IsInstalled());
    EXPECT_EQ(p.GetExeFolder(), path("exe/"));
    EXPECT_EQ(p.m_strExeFolderState, "");
    EXPECT_EQ(p.m_strProgramKey, "Soft\\Zelm\\Prog");
    EXPECT_EQ(p.m_strSettingsRoot, "Soft\\Zelm\\");
    EXPECT_EQ(p.GetSetupGUID(), "{1-2}");
    EXPECT_EQ(p.m_setupType, 1);
    EXPECT_EQ(p.IsNovalinkSupported(), 1);
    EXPECT_EQ(p.IsTracingSupported(), 2);
    EXPECT_EQ(p.IsProductConfigurationSupported(), 0);
    EXPECT_EQ(p.m_strSystemFolder, path("system"));
    // Version and the last write in local time (Vienna: UTC + 1 in March).
    const char* oldTz = std::getenv("TZ");
    // A copy is needed, as the pointer from getenv may no longer hold the old text once setenv has
    // changed the variable.
    const std::string keptTz = oldTz ? oldTz : "";
    ::setenv("TZ", "Europe/Vienna", 1);
    ::tzset();
    // The zeroed structure is read by timegm as UTC, so the time is 07:08:09 on 5 March 2024
    // whatever the zone of the machine. Months count from 0, hence 2 for March, and years from
    // 1900.
    std::tm when {};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 7;
    when.tm_min = 8;
    when.tm_sec = 9;
    // The first member is the access time, the second the modification time; the latter is the one
    // that shows in the version text.
    const utimbuf times{::timegm(&when), ::timegm(&when)};
    ASSERT_EQ(::utime(path("exe/Korvane").c_str(), &times), 0);
    std::string v;
    std::uint32_t hi = 0, lo = 0;
    // Text and numbers come from one call. The text adds the last write in local time, one hour
    // ahead of the UTC value set above: 07:08:09 becomes 08:08:09.
    ASSERT_TRUE(p.GetFileVersion(path("exe/Korvane"), true, v, &hi, &lo));
    EXPECT_EQ(v, "4.0.0.12 (05.03.2024 08:08:09)");
    // The zone belongs to the whole process, so later tests would see Vienna if it stayed. A
    // variable that was not set is removed again, since setting it to empty text would not be the
    // same state.
    if (oldTz)
        ::setenv("TZ", keptTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    // Two 16-bit parts share each number: 4.0 gives 4 * 65536 + 0 = 0x00040000, and 0.12 gives 0 *
    // 65536 + 12 = 12.
    EXPECT_EQ(hi, 0x00040000u);
    EXPECT_EQ(lo, 12u);
    // A product read from a report reads no versions; nor does a long path.
    CProduct loaded;
    // The marker text shows that a failed call leaves the caller's string as it was.
    std::string untouched = "x";
    EXPECT_FALSE(loaded.GetFileVersion(path("exe/Korvane"), false, untouched));
    // With the slash the path has 260 characters, which is already too long.
    EXPECT_FALSE(p.GetFileVersion("/" + std::string(259, 'a'), false, untouched));
    EXPECT_EQ(untouched, "x");
    // A program without version note: not installed.
    write("exe/Korvane", "#!/bin/sh\n");
    // A new product is constructed because the installed state is tested as the constructor finds
    // it.
    EXPECT_FALSE(CProduct("P").IsInstalled());
}

// With RegRootBoth=1 both hives are searched. The user's value wins even though RegRoot names the
// machine key, and the mark is set whenever the user's key yields nothing, including the row where
// the machine key has nothing either.
TEST_F(ProductTest, MachineKeyFallbackCarriesTheHklmMark)
{
    struct Case {
        const char* name;
        bool inMachine;
        bool inUser;
        const char* state;
    };
    const Case cases[] = {
        {"only machine", true, false, "     {HKLM}"},
        {"both: the user's value wins", true, true, ""},
        {"only user", false, true, ""},
        {"neither", false, false, "     {HKLM}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both trees are cleared for each row; otherwise the machine value from an earlier row
        // would still be there for "only user" and "neither".
        registry::deleteTree(Hive::LocalMachine, "Soft");
        registry::deleteTree(Hive::CurrentUser, "Soft");
        // Two programs in two folders let the expected path tell which hive supplied the value.
        write("m/Korvane", diagtest::versionedElf(1, 0, 0, 0));
        write("u/Korvane", diagtest::versionedElf(1, 0, 0, 0));
        if (c.inMachine)
            registry::setValue(Hive::LocalMachine, "Soft\\Prog", "glExePf", registry::Value::string(path("m/")));
        if (c.inUser)
            registry::setValue(Hive::CurrentUser, "Soft\\Prog", "glExePf", registry::Value::string(path("u/")));
        // The root's name is written in small letters here and must be recognised all the same.
        controlFile("[P]\nEXEName=Korvane\nRegRoot=hkey_local_machine\nRegRootDirectory=Soft\\\n"
                    "glExePfDirectory=Prog\nRegRootBoth=1\n");
        CProduct p("P");
        EXPECT_EQ(p.m_strExeFolderState, c.state);
        // The order of the conditions mirrors the precedence: user first, then machine, then an
        // empty folder.
        EXPECT_EQ(p.GetExeFolder(), c.inUser ? path("u/") : c.inMachine ? path("m/") : "");
        // The other three folders were found nowhere: marked, empty.
        EXPECT_EQ(p.m_strDataFolderState, "     {HKLM}");
        EXPECT_EQ(p.m_strDataFolder, "");
        EXPECT_EQ(p.IsInstalled(), c.inMachine || c.inUser);
    }
}

// A user who never started the product sees the installation's temporary
// folder (machine key only). Where he may not write it, the product's
// temporary folder is his own (made for him alone), shown without a state
// note, and the trace log is proposed there; a folder he may write, the
// installation's or his own, stays as found.
TEST_F(ProductTest, TheTemporaryFolderIsOneTheUserMayWrite)
{
    ::setenv("XDG_CACHE_HOME", path("cache").c_str(), 1);
    // The user's own folder lies below XDG_CACHE_HOME, set just above. The final slash belongs to
    // the expected text, since the trace log's name is appended directly to it.
    const std::string eigen = path("cache") + "/custra/Temp/";
    write("prog/Korvane", "x");  // a file: no folder can be made below it
    std::filesystem::create_directories(path("offen/Temp"));
    std::filesystem::create_directories(path("nurlesen/Temp"));
    // The mode is replaced by read and search for the owner alone, so the folder exists and can be
    // listed but takes no new file.
    std::filesystem::permissions(path("nurlesen/Temp"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool root = ::geteuid() == 0;  // root may write any folder
    // An empty user text means that no value is written under the current user, leaving the
    // machine's value as the one found.
    struct Case {
        const char* name;
        std::string machine, user;
        std::string folder;
    };
    const Case cases[] = {
        {"the installation's, not writable", path("prog/Korvane/Temp/"), "", eigen},
        {"the installation's, read-only", path("nurlesen/Temp/"), "", root ? path("nurlesen/Temp/") : eigen},
        {"the installation's, writable", path("offen/Temp/"), "", path("offen/Temp/")},
        {"his own value wins", path("prog/Korvane/Temp/"), path("offen/Temp/"), path("offen/Temp/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the own folder made by an earlier row would still exist, and the check that
        // a writable folder leads to no own one would fail.
        std::filesystem::remove_all(path("cache"));
        registry::deleteTree(Hive::LocalMachine, "Soft");
        registry::deleteTree(Hive::CurrentUser, "Soft");
        write("exe/Korvane", diagtest::versionedElf(1, 0, 0, 0));
        registry::setValue(Hive::LocalMachine, "Soft\\Prog", "glExePf", registry::Value::string(path("exe/")));
        registry::setValue(Hive::LocalMachine, "Soft\\Common", "glTmpPf", registry::Value::string(c.machine));
        if (!c.user.empty())
            registry::setValue(Hive::CurrentUser, "Soft\\Common", "glTmpPf", registry::Value::string(c.user));
        controlFile("[P]\nEXEName=Korvane\nRegRoot=HKEY_CURRENT_USER\nRegRootDirectory=Soft\\\n"
                    "glExePfDirectory=Prog\nglTmpDirectory=Common\nRegRootBoth=1\nSupportsTracing=1\n");
        CProduct p("P");
        EXPECT_EQ(p.m_strTempFolder, c.folder);
        // The mark depends on where the value was found and not on the folder finally shown: it
        // stays when the own folder takes the place of the machine's.
        EXPECT_EQ(p.m_strTempFolderState, c.user.empty() ? "     {HKLM}" : "");
        EXPECT_EQ(p.GetDefaultTraceLogFile(), c.folder + "TraceLog.log");
        struct stat st {};
        // The folder must exist by now, as the test itself never creates the own one.
        EXPECT_EQ(::stat(c.folder.c_str(), &st), 0);
        // The own folder must have mode 0700, closed to group and others. In the remaining rows it
        // must not have been made at all.
        if (c.folder == eigen)
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        else
            EXPECT_FALSE(std::filesystem::exists(eigen));
    }
    ::unsetenv("XDG_CACHE_HOME");
}

// CheckFolderState returns 1 for a usable folder and 0 otherwise, and gives the reason as a note.
// An empty folder name counts as usable and gets no note.
TEST_F(ProductTest, FolderStateNotes)
{
    write("files/plain.txt", "x");
    std::filesystem::create_directories(path("readonly"));
    std::filesystem::permissions(path("readonly"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Write permission bits do not hold root back, so the read-only row expects a usable folder
    // when the tests run as root.
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string folder;
        const char* note;
        int result;
    };
    const Case cases[] = {
        {"", "", 1},
        {path("files"), "", 1},
        {path("fehlt"), "  (Attribute konnten nicht bestimmt werden oder Verzeichnis existiert nicht)", 0},
        {path("files/plain.txt"), "  (Pfad ist kein Verzeichnis!)", 0},
        {path("readonly"), root ? "" : "  (Schreibgeschützt)", root ? 1 : 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Starting from a text that is not empty proves that the note is appended and the earlier
        // state is kept.
        std::string state = "vorher";
        EXPECT_EQ(CheckFolderState(c.folder, state), c.result);
        EXPECT_EQ(state, "vorher" + std::string(c.note));
    }
}

// The size is divided by 1000 and rounded to one decimal: 1049 gives 1.049 and so 1.0, 1051 gives
// 1.051 and so 1.1. An empty log reads "0.0 KB", which differs from the empty text for no log.
TEST_F(ProductTest, PrintErrorLogSizeInKilobytesOfAThousandBytes)
{
    const std::pair<std::size_t, const char*> cases[] = {{0, "0.0 KB"}, {999, "1.0 KB"}, {1049, "1.0 KB"},
                                                         {1051, "1.1 KB"}, {123456, "123.5 KB"}};
    for (const auto& [size, text] : cases) {
        SCOPED_TRACE(size);
        installProduct("HasPPErrorLog=1\n");
        write("exe/PREVORAerrors.LOG", std::string(size, 'x')); // the name in any case
        EXPECT_EQ(CProduct("P").m_strPrintErrorLogSize, text);
        // The log must be gone before the check after the loop, which expects an empty text for a
        // missing file.
        std::filesystem::remove(path("exe/PREVORAerrors.LOG"));
    }
    installProduct("HasPPErrorLog=1\n");
    EXPECT_EQ(CProduct("P").m_strPrintErrorLogSize, "");
    // With the setting at 0 the size stays empty although a log is present.
    installProduct("HasPPErrorLog=0\n");
    write("exe/PrevoraErrors.log", "abc");
    EXPECT_EQ(CProduct("P").m_strPrintErrorLogSize, "");
}

// A value that is too long is treated like a missing one and the caller's default comes back,
// never a shortened text. 1039 characters still pass whole, 1100 do not.
TEST_F(ProductTest, OverlongControlFileValuesAreRefusedNotCut)
{
    const std::string longName = std::string(1100, 'a');
    controlFile("[P]\nEXEName=" + longName + "\nglExePfDirectory=" + std::string(1039, 'b') + "\n");
    EXPECT_EQ(ReadControlFileValue("P", "EXEName", "Fehler!!!"), "Fehler!!!");
    EXPECT_EQ(ReadControlFileValue("P", "glExePfDirectory", ""), std::string(1039, 'b'));
    EXPECT_EQ(ReadControlFileValue("P", "Fehlt", "d"), "d");
}

// The component check against files with a version note.
class ComponentCheckTest : public ProductTest {
protected:
    // The control file and registry are set up before the product is constructed. Component files
    // may be written afterwards, because CheckComponent looks for them when it is called.
    CProduct product()
    {
        installProduct();
        return CProduct("P");
    }
};

TEST_F(ComponentCheckTest, RequiredAgainstInstalledVersion)
{
    struct Case {
        const char* required;
        int installed[4];
        const char* status;
        std::int32_t flags;
    };
    // Fewer than four numbers give "FhV!!!" without a flag, so such an entry does not count as a
    // wrong version. 65537 is 65536 + 1 and keeps 1 in 16 bits, matching the installed 1.0.0.0.
    const Case cases[] = {
        {"1.2.3.4", {1, 2, 3, 4}, "Ok", 0},
        {"1.2.3.4", {1, 2, 3, 5}, "Ok (+)", 0},
        {"1.2.3.4", {1, 3, 0, 0}, "Ok (+)", 0},
        {"1.2.3.4", {1, 2, 3, 3}, "Falsche Version!", cfWrongVersion},
        {"1.2.3.4", {1, 1, 9, 9}, "Falsche Version!", cfWrongVersion},
        {"1.2.3", {1, 2, 3, 4}, "FhV!!!", 0},
        {"1.2.3.4.9", {1, 2, 3, 4}, "Ok", 0},           // the fifth number is ignored
        {"1.2.3.5x", {1, 2, 3, 5}, "Ok", 0},            // leading digits of each part
        {"65537.0.0.0", {1, 0, 0, 0}, "Ok", 0},         // parts are 16 bits
        {"0.0.0.0", {0, 0, 0, 0}, "Ok", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required);
        CProduct p = product();
        write("exe/Lib.DLL", diagtest::versionedElf(c.installed[0], c.installed[1], c.installed[2], c.installed[3]));
        ComponentEntry e = ParseComponentEntry(std::string("Lib.DLL|") + c.required + "|FALSE|DLL|1");
        p.CheckComponent(e, true);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.checkFlags, c.flags);
        EXPECT_EQ(e.foundPath, path("exe/Lib.DLL"));
        // Without Ok texts a good version leaves the status empty.
        ComponentEntry quiet = ParseComponentEntry(std::string("Lib.DLL|") + c.required + "|FALSE|DLL|1");
        p.CheckComponent(quiet, false);
        // rfind with position 0 tests for the beginning of the text, so "Ok" and "Ok (+)" both
        // become empty while the error texts stay.
        EXPECT_EQ(quiet.status, std::string(c.status).rfind("Ok", 0) == 0 ? "" : c.status);
    }
}

// Location 1 searches the program folder and location 2 the system folder.
TEST_F(ComponentCheckTest, WhereFilesAreFound)
{
    CProduct p = product();
    // The two copies carry different versions, so the installed version as well as the path shows
    // which one was taken.
    write("exe/Both.DLL", diagtest::versionedElf(2, 0, 0, 0));
    write("system/Both.DLL", diagtest::versionedElf(1, 0, 0, 0));
    write("system/Sys.DLL", diagtest::versionedElf(1, 0, 0, 0));
    write("exe/readme.txt", "x");
    write("exe/NoVersion.DLL", "x");
    struct Case {
        const char* entry;
        const char* status;
        std::int32_t flags;
        std::string found;
        const char* installed;
    };
    const Case cases[] = {
        {"Both.DLL|2.0.0.0|FALSE|DLL|1", "Ok", 0, path("exe/Both.DLL"), "2.0.0.0"},
        {"both.dll|1.0.0.0|FALSE|DLL|1", "Ok (+)", 0, path("exe/Both.DLL"), "2.0.0.0"}, // name in another case
        {"Sys.DLL|1.0.0.0|FALSE|DLL|2", "Ok", 0, path("system/Sys.DLL"), "1.0.0.0"},
        {"Fehlt.DLL|1.0.0.0|FALSE|DLL|1", "Datei nicht gefunden", cfNotFound, "", ""},
        {"readme.txt|9.9.9.9|FALSE|TXT|1", "", 0, path("exe/readme.txt"), ""},
        {"fehlt.txt|1.0.0.0|FALSE|TXT|1", "Datei nicht gefunden", cfNotFound, "", ""},
        {"NoVersion.DLL|1.0.0.0|FALSE|DLL|1", "Falsche Version!", cfWrongVersion, path("exe/NoVersion.DLL"), ""},
        {"../exe/Both.DLL|1.0.0.0|FALSE|DLL|1", "Datei nicht gefunden", cfNotFound, "", ""},
        {"X.DLL|1.0.0.0|FALSE", "", 0, "", ""}, // faulty without a kind: not checked
        {"X.DLL|1.0.0.0|FALSE|DLL", "Datei nicht gefunden", cfNotFound, "", ""}, // faulty with a kind: checked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ComponentEntry e = ParseComponentEntry(c.entry);
        p.CheckComponent(e, true);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.checkFlags, c.flags);
        EXPECT_EQ(e.foundPath, c.found);
        EXPECT_EQ(e.installedVersion, c.installed);
    }
}

// An OCX is looked up by its class id in the registry and not by its name in the folder. {T-2} has
// no registration, so the control is reported as missing although the file lies in exe/.
TEST_F(ComponentCheckTest, ControlsAreFoundThroughTheirRegistration)
{
    CProduct p = product();
    write("exe/Tembar.OCX", diagtest::versionedElf(1, 2, 3, 4));
    registry::setValue(Hive::ClassesRoot, "CLSID\\{T-1}\\InprocServer32", "",
                       registry::Value::string(path("exe/Tembar.OCX")));
    struct Case {
        const char* entry;
        const char* status;
        std::int32_t flags;
    };
    // The entries are marked FALSE on purpose: a registrable control that is missing would be
    // registered during the check, and that result would be added to the status.
    const Case cases[] = {
        {"Tembar.OCX|1.2.3.4|FALSE|OCX|1|{T-1}", "Ok", 0},
        {"Tembar.OCX|1.2.3.9|FALSE|OCX|1|{T-1}", "Falsche Version!", cfWrongVersion},
        {"Tembar.OCX|1.2.3.4|FALSE|OCX|1|{T-2}", "Nicht registriert", cfNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ComponentEntry e = ParseComponentEntry(c.entry);
        p.CheckComponent(e, true);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.checkFlags, c.flags);
    }
}

TEST_F(ComponentCheckTest, LoadComponentListReadsNumFilesEntries)
{
    struct Case {
        const char* numFiles;
        std::size_t count;
    };
    // NumFiles is read as a number, so empty text and "x" both mean 0 entries. It sets how far the
    // numbered lines are read; a line that is missing adds no entry.
    const Case cases[] = {{"0", 0}, {"", 0}, {"x", 0}, {"2", 2}, {"3", 2}}; // File003 is missing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numFiles);
        installProduct(std::string("NumFiles=") + c.numFiles + "\nFile001=Korvane|4.0.0.12|FALSE|DLL|1\n"
                                                               "File002=|\n");
        CProduct p("P");
        // Loading also checks the entries, which is why the first one already has its "Ok" below.
        p.LoadComponentList();
        ASSERT_EQ(p.m_components.size(), c.count);
        // With a count of 0 there is nothing to index. Otherwise the second entry, "|", is kept
        // under the faulty name and still counts.
        if (c.count) {
            EXPECT_EQ(p.m_components[0].status, "Ok");
            EXPECT_EQ(p.m_components[1].name, faultyEntryName);
        }
    }
}

// A file goes only if its entry has the requested kind and the wrong version flag, and its path
// really lies in a product folder.
TEST_F(ComponentCheckTest, DeletesWrongVersionsOnlyOfTheKindAndInsideTheProductFolders)
{
    CProduct p = product();
    const std::string outside = path("elsewhere/Old.DLL");
    write("elsewhere/Old.DLL", "x");
    write("exe/Old.DLL", "x");
    write("exe/Asm.DLL", "x");
    write("exe/Good.DLL", "x");
    // Entries are built by hand so that kind, flags and path can be combined freely, without a
    // check deciding them.
    auto entry = [](const char* name, std::int32_t kind, std::int32_t flags, std::string found) {
        ComponentEntry e;
        e.name = name;
        e.kind = kind;
        e.checkFlags = flags;
        e.foundPath = std::move(found);
        return e;
    };
    // Just the first entry meets every condition. The last path begins with the program folder but
    // leads out of it through "..", so comparing the beginning of the text would not be enough.
    p.m_components = {entry("Old.DLL", ckDll, cfWrongVersion, path("exe/Old.DLL")),
                      entry("Asm.DLL", ckAssembly, cfWrongVersion, path("exe/Asm.DLL")),
                      entry("Good.DLL", ckDll, 0, path("exe/Good.DLL")),
                      entry("Old.DLL", ckDll, cfWrongVersion, outside),
                      entry("Old.DLL", ckDll, cfWrongVersion, path("exe/../elsewhere/Old.DLL"))};
    // The result is 0 although one file is deleted, so it must not be read as a count of
    // deletions.
    EXPECT_EQ(p.DeleteFilesOfWrongVersion(ckDll), 0);
    EXPECT_FALSE(std::filesystem::exists(path("exe/Old.DLL")));
    EXPECT_TRUE(std::filesystem::exists(path("exe/Asm.DLL")));
    EXPECT_TRUE(std::filesystem::exists(path("exe/Good.DLL")));
    EXPECT_TRUE(std::filesystem::exists(outside));
    EXPECT_EQ(p.m_components[0].checkFlags, cfWrongVersion); // texts and flags stay
}

// The flag limits the names to registrable entries, which drops B.DLL. Names are cut to 259
// characters, so the 300 letters come back shortened, and the order of the list is kept.
TEST_F(ComponentCheckTest, ComponentNamesForTheFileChoice)
{
    CProduct p = product();
    p.m_components = {ParseComponentEntry("A.DLL|1.0.0.0|TRUE|DLL|1"), ParseComponentEntry("B.DLL|1.0.0.0|FALSE|DLL|1"),
                      ParseComponentEntry(std::string(300, 'c') + "|1.0.0.0|TRUE|DLL|1")};
    EXPECT_EQ(p.GetComponentNames(false), (std::vector<std::string>{"A.DLL", "B.DLL", std::string(259, 'c')}));
    EXPECT_EQ(p.GetComponentNames(true), (std::vector<std::string>{"A.DLL", std::string(259, 'c')}));
}

} // namespace
