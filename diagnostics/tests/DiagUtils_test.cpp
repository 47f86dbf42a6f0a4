// The shared services: registry texts, the control file, version texts of
// programs and printer descriptions, registration of one file, the line
// advance, error texts and the administrator test.
#include "diagnostics/DiagUtils.h"

#include "DiagTestSupport.h"
#include "native/utilor/Utilor.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace diagnostics;
using registry::Hive;

class DiagUtilsTest : public diagtest::DiagTest {};

TEST_F(DiagUtilsTest, RegistryTextsReadBackAndLimits)
{
    // The edges of what can be stored and read back: the empty text, characters outside ASCII, and
    // 259 characters as the longest text.
    const std::string texts[] = {"", "C:/Programme/Zelm/", "Österreich €", std::string(259, 'x')};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.size());
        EXPECT_EQ(WriteRegistryText(Hive::CurrentUser, "A\\B", "V", t), 1);
        // The variable starts with another text, so a read that reports success without setting it
        // is noticed, above all for the empty text.
        std::string out = "vorher";
        EXPECT_EQ(ReadRegistryText(Hive::CurrentUser, "A\\B", "V", out), 1);
        EXPECT_EQ(out, t);
    }
    struct Case {
        const char* what;
        registry::Value value;
    };
    // These values are written directly through the registry layer. Reading must refuse them with
    // 0 and leave the variable as it was, so a caller can put a default there beforehand.
    const Case refused[] = {
        {"longer than 259 characters", registry::Value::string(std::string(260, 'x'))},
        {"a number", registry::Value::dword(7)},
        {"a multi-string", registry::Value::multiString({"a"})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        registry::setValue(Hive::CurrentUser, "A\\B", "W", c.value);
        std::string out = "vorher";
        EXPECT_EQ(ReadRegistryText(Hive::CurrentUser, "A\\B", "W", out), 0);
        EXPECT_EQ(out, "vorher");
    }
    std::string out;
    // A missing key and a missing value are reported alike, with 0.
    EXPECT_EQ(ReadRegistryText(Hive::CurrentUser, "A\\Fehlt", "V", out), 0);
    EXPECT_EQ(ReadRegistryText(Hive::CurrentUser, "A\\B", "Fehlt", out), 0);
    registry::setValue(Hive::CurrentUser, "A\\B", "E", registry::Value::expandString("%TEMP%"));
    // An expandable string is accepted as a text, but its variable is handed over as written and
    // not replaced.
    EXPECT_EQ(ReadRegistryText(Hive::CurrentUser, "A\\B", "E", out), 1);
    EXPECT_EQ(out, "%TEMP%");
}

TEST_F(DiagUtilsTest, ControlFileIsFoundOnceAndKept)
{
    controlFile("[Products]\nProductList=A\n");
    // Section and key are found regardless of upper and lower case.
    EXPECT_EQ(ReadControlFileValue("products", "productlist", ""), "A");
    EXPECT_EQ(ControlFilePath(), path("Diagvel.ini"));
    // The path stays that of the first reading, also from another folder.
    std::filesystem::create_directories(path("sub"));
    // A new search would find no control file in this folder. The value A below therefore shows
    // that the kept path is used, and after the reset the default "d" comes back.
    std::filesystem::current_path(path("sub"));
    EXPECT_EQ(ReadControlFileValue("Products", "ProductList", "d"), "A");
    ResetControlFilePath();
    EXPECT_EQ(ReadControlFileValue("Products", "ProductList", "d"), "d");
}

TEST_F(DiagUtilsTest, VersionTextsOfProgramsAndPrinterDescriptions)
{
    write("prog", diagtest::versionedElf(4, 0, 12, 3));
    write("plain.txt", "text");
    write("drv.PPD", "*PPD-Adobe: \"4.3\"\r\n*FileVersion: \"1.1\"\r\n*LanguageVersion: English\r\n");
    write("bare.ppd", "*PPD-Adobe: \"4.3\"\n");
    struct Case {
        std::string file;
        int result;
        const char* version;
        const char* language;
    };
    // The result tells whether the file could be looked at, not whether it has a version: a plain
    // text file gives 1 with empty texts, a missing file 0.
    const Case cases[] = {
        {path("prog"), 1, "4.0.12.3; ", ""},
        {path("plain.txt"), 1, "", ""},
        {path("drv.PPD"), 1, "1.1; ", "English; "},
        {path("bare.ppd"), 1, "", ""},
        {path("fehlt"), 0, "", ""},
        {path(std::string(250, 'a')), 0, "", ""}, // over 255 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string version = "V: ", language = "L: ";
        EXPECT_EQ(GetVersionTexts(c.file, version, language), c.result);
        EXPECT_EQ(version, "V: " + std::string(c.version));
        EXPECT_EQ(language, "L: " + std::string(c.language));
    }
}

TEST_F(DiagUtilsTest, RegisterComponentFileResults)
{
    // The macro names the folder with the test libraries. They are copied under names ending in
    // DLL or OCX, because the extension decides whether a file is registered at all.
    const std::string modules = REGTEST_MODULES;
    write("copy/ok.OCX", read(modules + "/regtest_ok.so"));
    write("copy/ok.dll", read(modules + "/regtest_ok.so"));
    write("copy/fails.DLL", read(modules + "/regtest_fails.so"));
    write("copy/none.DLL", read(modules + "/regtest_none.so"));
    write("copy/readme.TXT", "x");
    ::setenv("REGTEST_LOG", path("reg.log").c_str(), 1);
    struct Case {
        std::string file;
        std::int16_t result;
        bool entryRan;
    };
    // The results keep the cases apart: 1 for success or nothing to do, -3 when the entry ran and
    // failed, -2 when the library has no entry, -1 when the file is missing, and 0 for a name that
    // is empty or too long, here 264 characters.
    const Case cases[] = {
        {path("copy/ok.OCX"), 1, true},
        {path("copy/ok.dll"), 1, true},       // the extension in any case
        {path("copy/fails.DLL"), -3, true},
        {path("copy/none.DLL"), -2, false},
        {path("copy/fehlt.DLL"), -1, false},
        {path("copy/readme.TXT"), 1, false},  // nothing done
        {"", 0, false},
        {"/" + std::string(259, 'a') + ".DLL", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The log is removed before each case, so its existence afterwards tells whether the entry
        // of this very file ran.
        std::filesystem::remove(path("reg.log"));
        EXPECT_EQ(RegisterComponentFile(c.file), c.result);
        EXPECT_EQ(std::filesystem::exists(path("reg.log")), c.entryRan);
    }
    ::unsetenv("REGTEST_LOG");
    // Whatever the registration does with the current folder, it must be back at the old one after
    // the calls.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(temp.path()));
}

TEST(AdvanceLine, LineHeightTimesFactorAndThePageBreak)
{
    struct Case {
        int lineHeight;
        int y;
        double factor;
        bool printing;
        int pageHeight;
        int expected;
    };
    // The step is the line height times the factor, with fractions cut off: 15 * 1.5 = 22.5 moves
    // by 22. On a printout another line is added if the next line would reach the page height: 970
    // + 15 = 985, and 985 + 15 = 1000 leads to 1000.
    const Case cases[] = {
        {15, 0, 1.5, false, 0, 22},
        {15, 100, 1.0, false, 0, 115},
        {15, 100, 0.5, false, 0, 107},
        {15, 970, 1.0, true, 1000, 1000},  // 985 + 15 crosses the first page: one more line
        {15, 970, 1.0, false, 1000, 985},  // not printing: no move
        {15, 960, 1.0, true, 1000, 975},   // 975 + 15 stays on the page
        {15, 1990, 1.0, true, 1000, 2005}, // later pages are not looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + " " + std::to_string(c.factor));
        int y = c.y;
        AdvanceLine(c.lineHeight, y, c.factor, c.printing, c.pageHeight);
        EXPECT_EQ(y, c.expected);
    }
}

TEST_F(DiagUtilsTest, UnexpectedErrorBoxAndSystemTexts)
{
    // Number 0 stands for no error and has an empty text. The other texts come from the system and
    // differ with its language, so the box below is compared with the same function and not with a
    // fixed wording.
    EXPECT_EQ(GetSystemErrorText(0), "");
    EXPECT_FALSE(GetSystemErrorText(ENOENT).empty());
    ui.answerMsgBox(forms::vbOK, "Der folgende unerwartete Fehler ist aufgetreten:\n\n" + GetSystemErrorText(ENOENT));
    ShowUnexpectedError(ENOENT);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Error");
    EXPECT_EQ(ui.messageBoxes()[0].style & 0x70, forms::vbInformation);
}

TEST_F(DiagUtilsTest, AdministratorTestFailsClosed)
{
    std::filesystem::create_directories(path("mine"));
    std::filesystem::create_directories(path("locked"));
    std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The expected values are worked out from the account that runs the test, so it holds for
    // ordinary users, members of the group and root.
    const bool admin = ::IsUserAdministrator() == 1;
    // Write access to the folder is enough, whether or not the platform check is asked for.
    EXPECT_TRUE(IsAdministrator(false, path("mine")));
    EXPECT_TRUE(IsAdministrator(true, path("mine")));
    // No write access, no folder: only the group or root makes an administrator.
    EXPECT_EQ(IsAdministrator(true, path("locked")), admin || ::geteuid() == 0);
    // Being root does not help with a missing or empty folder name, unlike with the locked one,
    // where the permission bits do not bind root.
    EXPECT_EQ(IsAdministrator(true, path("fehlt")), admin);
    EXPECT_EQ(IsAdministrator(true, ""), admin);
}

} // namespace
