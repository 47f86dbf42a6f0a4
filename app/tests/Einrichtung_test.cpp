// The per-user installation: the address-data folder gets the template of
// the address exchange files once, and a user's own template stays.
#include "app/Einrichtung.h"
#include "address/XMLAdressen.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/Process.h"
#include "app/modSGSolo.h"
#include "textserver/TextoraProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <sys/wait.h>
#include <vector>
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

// The set-up into another program folder than the earlier installation's,
// whose machine-wide settings lie in the administrator's own registry
// folder: the program folder is the new one and the old one is named; the
// trusted key comes along from the old program folder; a CA file that is
// gone is named and its value not carried; what it tells lists each. A damaged earlier hive is named
// and left as it is, and the set-up goes on.
TEST(Einrichtung, AnEarlierInstallationsSettingsAreCarriedAndWhatCannotBeIsNamed)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path tmp = ordner.path();
    const RegistryFolder reg(tmp / "admin-reg");
    const char* altMaschine = std::getenv("CUSTRA_MACHINE_REGISTRY_DIR");
    const std::optional<std::string> gemerkt = altMaschine ? std::optional<std::string>(altMaschine) : std::nullopt;
    setenv("CUSTRA_MACHINE_REGISTRY_DIR", (tmp / "Neu" / "registry").c_str(), 1);
    const fs::path alt = tmp / "Alt";
    fs::create_directories(alt);
    fs::create_directories(tmp / "admin-reg");
    std::ofstream(alt / "buero.pub") << "untrusted comment: minisign public key\nRWQ=\n";
    const std::string datei = (tmp / "admin-reg" / "HKEY_LOCAL_MACHINE.reg").string();
    std::ofstream(datei, std::ios::binary)
        << "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\ING. ZELM - Die Quillmarode GmbH\\Common]\r\n"
           "\"LUServer(1)\"=\"updates.buero.example\"\r\n\"LUTrustedKey\"=\"buero.pub\"\r\n\"MailCaFile\"=\""
        << (tmp / "weg.pem").string()
        << "\"\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0]\r\n"
           "\"glExePf\"=\""
        << alt.string() << "/\"\r\n\r\n";
    std::string fehler;
    std::vector<std::string> meldungen;
    const std::string neu = (tmp / "Neu").string();
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", neu, fehler, nullptr, &meldungen)) << fehler;
    const std::vector<std::string> erwartet{
        "Die maschinenweiten Einstellungen der früheren Installation (" + datei + ") wurden übernommen:",
        "  Common\\LUServer(1)",
        "  Common\\LUTrustedKey",
        "  die Datei buero.pub aus " + alt.string() + "/",
        "Nicht übernommen:",
        "  Zelm Custra\\4.0\\glExePf: der Programmordner ist nun " + neu + "/ (früher " + alt.string() + "/)",
        "  Common\\MailCaFile: die Datei " + (tmp / "weg.pem").string() + " fehlt",
        "Die frühere Datei heißt nun " + datei + ".übernommen.",
    };
    EXPECT_EQ(meldungen, erwartet);
    EXPECT_EQ(lies(tmp / "Neu" / "buero.pub"), lies(alt / "buero.pub"));
    const std::string hive = lies(tmp / "Neu" / "registry" / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_NE(hive.find("\"glExePf\"=\"" + neu + "/\""), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"LUServer(1)\"=\"updates.buero.example\""), std::string::npos) << hive;
    EXPECT_EQ(hive.find("MailCaFile"), std::string::npos) << hive;  // its file is gone

    // A damaged earlier hive: named, left, the set-up goes on.
    std::ofstream(datei, std::ios::binary) << "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Falsch]\r\n";
    meldungen.clear();
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", neu, fehler, nullptr, &meldungen)) << fehler;
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen[0].rfind("Die maschinenweiten Einstellungen der früheren Installation in " + datei +
                                     " können nicht gelesen werden (",
                                 0),
              0u)
        << meldungen[0];
    EXPECT_TRUE(fs::exists(datei));
    if (gemerkt)
        setenv("CUSTRA_MACHINE_REGISTRY_DIR", gemerkt->c_str(), 1);
    else
        unsetenv("CUSTRA_MACHINE_REGISTRY_DIR");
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
    for (const char* name : {"NORMAL.ZTV", "Serienbrief.SbDrVo", "Etiketten.EtDrVo", "Adressliste.AdDrVo"}) {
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

// Runs program with the environment's additions; its exit code (-1 when it
// did not end normally) and its output.
int starte(const std::vector<std::string>& args, const std::vector<std::string>& zusatz, std::string& ausgabe)
{
    std::string befehl;
    for (const auto& z : zusatz)
        befehl += z + " ";
    for (const auto& a : args)
        befehl += "'" + a + "' ";
    befehl += "2>&1";
    ausgabe.clear();
    FILE* p = ::popen(befehl.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        ausgabe.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Einrichtung, TheSetUpInstallsEveryProgramAndLibraryAndEachStartsFromTheProgramFolder)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path tmp = ordner.path();
    const RegistryFolder reg(tmp / "reg");
    const fs::path ziel = tmp / "Korvane";
    // As scripts/run installs it.
    std::string ausgabe;
    ASSERT_EQ(starte({CUSTRA_BINARY_DIR "/bin/KorvaneEinrichten", CUSTRA_BINARY_DIR "/bin", ziel.string()},
                     {"CUSTRA_REGISTRY_DIR=" + (tmp / "reg").string()}, ausgabe),
              0)
        << ausgabe;
    for (const char* name : {"Korvane", "Textora", "Novalink", "Diagvel", "Sertavo"}) {
        SCOPED_TRACE(name);
        const fs::path programm = ziel / name;
        ASSERT_TRUE(fs::is_regular_file(programm));
        // The loader finds every library the program needs from there.
        EXPECT_EQ(starte({programm.string()}, {"LD_TRACE_LOADED_OBJECTS=1"}, ausgabe), 0) << ausgabe;
        EXPECT_EQ(ausgabe.find("not found"), std::string::npos) << ausgabe;
    }
    for (const char* name : {"libUtilor.so", "libLinguor.so", "libPrevora.so", "libPrepvel.so", "libServalo.so"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_regular_file(ziel / name));
    }
    // The install service answers from the program folder whether it is installed.
    EXPECT_EQ(starte({(ziel / "Sertavo").string(), "-v"}, {"CUSTRA_SERTAVO_DIR=" + (tmp / "svc").string()}, ausgabe),
              0)
        << ausgabe;
    EXPECT_NE(ausgabe.find("Sertavo"), std::string::npos) << ausgabe;
    // What the set-up placed it records as an update would: the header
    // library by its time (it has no version note), the utility library by
    // its version note too, so that no update brings back an older one.
    const std::string stand = "\n" + base::test::readFile((ziel / ".novalink-stand").string());
    EXPECT_NE(stand.find("\nPPStandard.dkf\t\t"), std::string::npos) << stand;
    const std::size_t utilor = stand.find("\nlibUtilor.so\t");
    ASSERT_NE(utilor, std::string::npos) << stand;
    const std::string zeile = stand.substr(utilor + 1, stand.find('\n', utilor + 1) - utilor - 1);
    EXPECT_NE(zeile.find('-'), std::string::npos) << zeile;  // "high-low"
    EXPECT_EQ(std::count(zeile.begin(), zeile.end(), '\t'), 2) << zeile;
    EXPECT_EQ(zeile.find("\t\t"), std::string::npos) << zeile;  // version and date
}

// Korvane's start counts only instances of its own program file: two
// programs named Korvane of another installation do not make it ask
// whether it runs more than once.
TEST(Einrichtung, TheStartCountsOnlyInstancesOfItsOwnProgramFile)
{
    base::test::TempFolder ordner("einrichtung");
    const fs::path andere = fs::path(ordner.path()) / "andere";
    fs::create_directories(andere);
    fs::copy_file("/bin/sleep", andere / "Korvane");
    std::vector<pid_t> fremde;
    for (int i = 0; i < 2; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl((andere / "Korvane").c_str(), "Korvane", "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        fremde.push_back(pid);
    }
    // Both run the other program file before the count (bounded wait).
    for (int i = 0; i < 500 && files::processesOf((andere / "Korvane").string()).size() < 2; ++i)
        ::usleep(10000);
    ASSERT_EQ(files::processesOf((andere / "Korvane").string()).size(), 2u);
    EXPECT_EQ(app::startUmgebung().ProzessAnzahl("Korvane"), 1);  // this process alone
    for (const pid_t pid : fremde) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

} // namespace
