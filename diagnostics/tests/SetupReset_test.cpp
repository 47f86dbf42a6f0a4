// Setup reset against a fixture installation: the set-up's keys in the
// machine hive, its installation record in the program folder, the trash.
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

using namespace diagnostics;
using registry::Hive;

// Runs CProduct::ResetSetup on a small fake installation and checks three traces of it: the return
// value, the uninstall key and the trash. SetUp builds a complete installation for each test but
// leaves the setup type open, so a test sets m_setupType first and then calls ResetSetup. The
// prefix below ends in a backslash because the setup id is appended to it directly.
constexpr const char* uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class SetupResetTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        ::setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
        // The folder ends in a slash, while record below is relative to the fixture's own folder
        // and goes through path() before the file system sees it.
        p.m_strExeFolder = path("prog/");
        p.m_strSetupId = "{AB-12}";
        record = "prog/InstallShield Installation Information/{AB-12}/";
        write(record + "setup.ilg", "log");
        write(record + "data1.cab", "cab");
        registry::setValue(Hive::LocalMachine, std::string(uninstall) + "{AB-12}", "DisplayName",
                           registry::Value::string("Zelm Custra"));
        // The subkey makes the product's key a tree, so removing it takes a recursive delete.
        registry::setValue(Hive::LocalMachine, std::string(uninstall) + "{AB-12}\\Sub", "X", registry::Value::string("y"));
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        DiagTest::TearDown();
    }
    std::vector<std::string> trashed() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error code, a trash folder that was never created gives an empty list instead
        // of an exception; the tests that expect no trashed files rely on this.
        for (const auto& e : std::filesystem::directory_iterator(path("xdg/Trash/files"), ec))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified, and the tests compare against a sorted list.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool keyThere() const { return registry::keyExists(Hive::LocalMachine, std::string(uninstall) + "{AB-12}"); }
    CProduct p;
    std::string record;
};

TEST_F(SetupResetTest, InstallShieldResetRemovesTheKeyTreeAndTrashesTheRecord)
{
    p.m_setupType = 1;
    EXPECT_EQ(p.ResetSetup(), 1);
    EXPECT_FALSE(keyThere()); // with its subkey
    // The two names appear directly in the trash, so the files were moved one by one and not
    // inside their folder.
    EXPECT_EQ(trashed(), (std::vector<std::string>{"data1.cab", "setup.ilg"}));
    EXPECT_TRUE(std::filesystem::is_directory(path(record))); // the folder itself stays
    EXPECT_TRUE(std::filesystem::is_empty(path(record)));
}

// The desktop's own view of the trash, where gio can read it (it needs the
// desktop's virtual file system service).
TEST_F(SetupResetTest, TrashListsTheRemovedFilesThroughGio)
{
    p.m_setupType = 1;
    ASSERT_EQ(p.ResetSetup(), 1);
    FILE* pipe = ::popen("gio list trash:/// 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    std::size_t n;
    // Reads to the end before pclose, so gio cannot block on a full pipe; its error output is in
    // the same text and explains a skip.
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    if (::pclose(pipe) != 0)
        GTEST_SKIP() << "gio cannot list the trash here: " << out;
    EXPECT_NE(out.find("setup.ilg"), std::string::npos) << out;
    EXPECT_NE(out.find("data1.cab"), std::string::npos) << out;
}

TEST_F(SetupResetTest, MissingUninstallKeyIsReportedAndTheFilesStillGo)
{
    p.m_setupType = 1;
    registry::deleteTree(Hive::LocalMachine, std::string(uninstall) + "{AB-12}");
    // The expected box and its answer are queued before the call that raises it.
    ui.answerMsgBox(forms::vbOK, GetSystemErrorText(ENOENT));
    EXPECT_EQ(p.ResetSetup(), 0);
    EXPECT_EQ(trashed(), (std::vector<std::string>{"data1.cab", "setup.ilg"}));
}

TEST_F(SetupResetTest, CasesThatTouchNothing)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::string id;
        int result;
    };
    // Type 3 reports success without touching anything. The ids are refused because of where they
    // would lead when appended: an empty one names the parent key of all products, and ".." names
    // prog/ itself.
    const Case cases[] = {
        {"type 0", 0, "{AB-12}", 0},
        {"no id", 1, "", 0},
        {"id with a backslash", 1, "{AB-12}\\..", 0},
        {"id with a slash", 1, "../prog", 0},
        {"id climbing up", 1, "..", 0},
        {"type 3", 3, "{AB-12}", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.m_setupType = c.type;
        p.m_strSetupId = c.id;
        EXPECT_EQ(p.ResetSetup(), c.result);
        EXPECT_TRUE(keyThere());
        EXPECT_TRUE(trashed().empty());
    }
}

TEST_F(SetupResetTest, InstallerResetEndsAsTheCleanUpToolIsMissing)
{
    p.m_setupType = 2;
    ui.answerMsgBox(forms::vbOK, "Fehler beim Ausführen von msizap.exe!\n" + GetSystemErrorText(ENOENT));
    EXPECT_EQ(p.ResetSetup(), 0);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Achtung");
    // Masks out the icon bits of the style, so the buttons chosen do not matter.
    EXPECT_EQ(ui.messageBoxes()[0].style & 0x70, forms::vbCritical);
    EXPECT_TRUE(keyThere());
    EXPECT_TRUE(trashed().empty());
}

} // namespace
