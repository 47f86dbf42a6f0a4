// The module's registration in the classes hive.
#include "native/comlet/Comlet.h"

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Checks that registering the module writes its keys and values and that unregistering removes
// those keys again. SetUp points CUSTRA_REGISTRY_DIR at a fresh temporary folder before the test
// body runs; TearDown restores the variable first and then deletes the folder, also when an
// assertion ended the test early. The test reads the entries back through value, which looks in
// the classes hive.
class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "comletreg-XXXXXX").string();
        // mkdtemp replaces the six X in the buffer itself, so tmpl has to be a writable string.
        dir = mkdtemp(tmpl.data());
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        // Keeps "not set" apart from "set but empty", so TearDown can unset the variable instead
        // of leaving an empty one.
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        fs::remove_all(dir);
    }
    static std::string value(const std::string& key, const std::string& name = {})
    {
        const auto v = registry::getValue(registry::Hive::ClassesRoot, key, name);
        return v ? v->text() : std::string("<none>");
    }
    std::string dir;
    std::optional<std::string> oldRegistry;
};

} // namespace

TEST_F(Registration, RegisterWritesBothClassesAndTheTypeLibraryAndUnregisterRemovesThem)
{
    ASSERT_EQ(comlet::DllRegisterServer("/opt/custra/libComlet.so"), comlet::S_OK);
    struct Case {
        std::string key, name, value;
    };
    // Within this test fs is this key string and hides the namespace alias of the same name.
    const std::string fs = "CLSID\\{C64AC4CB-F439-46BF-8A13-0E99EEDC885E}";
    const std::string pd = "CLSID\\{694FCE40-D4DA-4AC0-90B3-FC208E396476}";
    const Case cases[] = {
        {"Comlet.FileSearch.1", "", "FileSearch Class"},
        {"Comlet.FileSearch.1\\CLSID", "", "{C64AC4CB-F439-46BF-8A13-0E99EEDC885E}"},
        {"Comlet.FileSearch", "", "FileSearch Class"},
        {"Comlet.FileSearch\\CurVer", "", "Comlet.FileSearch.1"},
        {"Comlet.FileSearch\\CLSID", "", "{C64AC4CB-F439-46BF-8A13-0E99EEDC885E}"},
        {fs, "", "FileSearch Class"},
        {fs + "\\ProgID", "", "Comlet.FileSearch.1"},
        {fs + "\\VersionIndependentProgID", "", "Comlet.FileSearch"},
        {fs + "\\InprocServer32", "", "/opt/custra/libComlet.so"},
        {fs + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {fs + "\\TypeLib", "", "{5AC1B09E-6F77-4F26-A45B-2E7C78AF8C18}"},
        {"Comlet.PrjVWFileDetails.1", "", "PrjVWFileDetails Class"},
        {"Comlet.PrjVWFileDetails\\CurVer", "", "Comlet.PrjVWFileDetails.1"},
        {pd + "\\VersionIndependentProgID", "", "Comlet.PrjVWFileDetails"},
        {pd + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"TypeLib\\{5AC1B09E-6F77-4F26-A45B-2E7C78AF8C18}\\1.0", "", "Comlet 1.0 Typbibliothek"},
        {"TypeLib\\{5AC1B09E-6F77-4F26-A45B-2E7C78AF8C18}\\1.0\\0\\win32", "", "/opt/custra/libComlet.so"},
        {"TypeLib\\{5AC1B09E-6F77-4F26-A45B-2E7C78AF8C18}\\1.0\\HELPDIR", "", "/opt/custra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.name);
        EXPECT_EQ(value(c.key, c.name), c.value);
    }
    // Checked by its key alone, as no value is expected under it.
    EXPECT_TRUE(registry::keyExists(registry::Hive::ClassesRoot, fs + "\\Programmable"));
    ASSERT_EQ(comlet::DllUnregisterServer(), comlet::S_OK);
    // Looks at keys, not values, so a key left behind empty fails as well; a key listed under two
    // value names is simply tested twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(registry::keyExists(registry::Hive::ClassesRoot, c.key));
    }
}
