// The per-user installation: the address-data folder gets the template of
// the address exchange files once, and a user's own template stays.
#include "app/Einrichtung.h"
#include "address/XMLAdressen.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string lies(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Points the registry stand-in at a test folder and restores the caller's
// setting afterwards.
class RegistryFolder {
public:
    explicit RegistryFolder(const fs::path& folder)
    {
        if (const char* alt = std::getenv("CUSTRA_REGISTRY_DIR"))
            old_ = alt;
        setenv("CUSTRA_REGISTRY_DIR", folder.c_str(), 1);
    }
    ~RegistryFolder()
    {
        if (old_)
            setenv("CUSTRA_REGISTRY_DIR", old_->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
    }
    RegistryFolder(const RegistryFolder&) = delete;
    RegistryFolder& operator=(const RegistryFolder&) = delete;

private:
    std::optional<std::string> old_;
};

TEST(Einrichtung, TheAddressFolderGetsTheExchangeTemplateOnceAndKeepsTheUsersOwn)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path tmp = ordner.path();
    const RegistryFolder reg(tmp / "reg");
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler)) << fehler;
    const fs::path vorlage = tmp / "Korvane" / "Adressen" / address::XMLVorlageName;
    EXPECT_EQ(lies(vorlage), address::XMLVorlageInhalt());
    std::ofstream(vorlage, std::ios::binary | std::ios::trunc) << "<eigene Version=\"4.00\"/>";
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler)) << fehler;
    EXPECT_EQ(lies(vorlage), "<eigene Version=\"4.00\"/>");
}

TEST(Einrichtung, TheInstallationRegistersTheMessagingInterface)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path tmp = ordner.path();
    const RegistryFolder reg(tmp / "reg");
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler)) << fehler;
    // Read from the hive file as written, not through the code under test.
    const std::string hive = lies(tmp / "reg" / "HKEY_LOCAL_MACHINE.reg");
    // (Keys keep the spelling they were made with: "Software" exists before.)
    const size_t key = hive.find("\\Microsoft\\Windows Messaging Subsystem]");
    ASSERT_NE(key, std::string::npos) << hive;
    EXPECT_EQ(hive.find("\"OLEMessaging\"=\"1\"", key), hive.find('"', key)) << hive;
}

} // namespace
