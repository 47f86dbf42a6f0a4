// The per-user installation: the address-data folder gets the template of
// the address exchange files once, and a user's own template stays.
#include "app/Einrichtung.h"
#include "address/XMLAdressen.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "textserver/TextoraProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

// The template folder gets the standard template that every new document
// starts from and the print templates the serial-letter and label wizards
// open: own text documents (compound files) that the text server loads.
// A user's edited template stays on a second installation.
TEST(Einrichtung, TheTemplateFolderGetsTheStandardAndTheWizardsTemplates)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path tmp = ordner.path();
    const RegistryFolder reg(tmp / "reg");
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler)) << fehler;
    const fs::path vorl = tmp / "Korvane" / "Dokumentvorlagen";
    const std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    for (const char* name : {"NORMAL.ZTV", "Serienbrief.SbDrVo", "Etiketten.EtDrVo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lies(vorl / name).substr(0, 8), compound);
    }
    // The text server takes the installed standard template as a template.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        auto tx = std::make_shared<textserver::proxy::TextoraCls>();
        tx->let("ShowSaveChangesMsg", com::Value(base::Variant(false)));
        EXPECT_EQ(base::CLng(tx->method("LoadDocument", {com::Value(base::Variant((vorl / "NORMAL.ZTV").string())),
                                                         com::Value(base::Variant(std::int32_t{65536})),
                                                         com::Value(base::Variant(false))})
                                 .variant),
                  1);
        tx->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
    }
    std::ofstream(vorl / "NORMAL.ZTV", std::ios::binary | std::ios::trunc) << "eigene";
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler)) << fehler;
    EXPECT_EQ(lies(vorl / "NORMAL.ZTV"), "eigene");
}

} // namespace
