// The administrator's road: the set-up makes a fresh program folder that
// holds every program of the suite; "Extras > Novalink" of the started
// program hands over to the update client, which runs as its own process
// (the client's test build, which clicks "Updates suchen" and answers its
// message boxes as a user would) against a loopback update server with
// files signed by a key made for the test: a library with a version note
// and a header library without one are installed, a replayed older release
// is refused. The same through the install service on a private socket for
// a real member of its group, with a file in the program folder and one in
// the user's project folder.
#include "qt/GestartetesProgramm.h"

#include "app/OptionenFrm.h"
#include "core/RegAccess.h"
#include "core/StartUpdateClient.h"
#include "diagnostics/CMainFrame.h"
#include "diagnostics/DiagUtils.h"
#include "diagnostics/DiagvelCommands.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/DiagvelStart.h"
#include "documents/TXAllgCls.h"
#include "printserver/PrevoraCls.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/com/Activation.h"
#include "platform/files/Process.h"
#include "platform/registry/Registry.h"
#include "setup/tests/ServiceSupport.h"
#include "textserver/TextoraProxy.h"
#include "update/NovalinkSettings.h"
#include "update/NovalinkStart.h"
#include "update/UpdateProtocol.h"
#include "update/tests/LoopbackServer.h"

#include <iostream>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

namespace korvaneqt {
namespace {

using setuptest::slurp;
using setuptest::spit;
using setuptest::waitUntil;

// The programs and the utility library that an installation holds.
const char* const kProgramme[] = {"Korvane", "Textora", "Novalink", "Diagvel", "Sertavo", "libUtilor.so"};

// Installs as scripts/run does: the build's install rules copy programs and
// libraries into the program folder, then the installed set-up program sets
// the folder up; the exit code of the first step that fails.
int einrichten(const fs::path& ziel, const fs::path& protokoll)
{
    const fs::path installieren = protokoll.string() + ".install";
    if (const int r = setuptest::runToEnd({CUSTRA_CMAKE, "--install", CUSTRA_BINARY_DIR, "--prefix", ziel.string()},
                                          installieren, installieren);
        r != 0) {
        setuptest::spit(protokoll, slurp(installieren));
        return r;
    }
    return setuptest::runToEnd({(ziel / "KorvaneEinrichten").string(), CUSTRA_BINARY_DIR "/bin", ziel.string()},
                               protokoll, protokoll);
}

// The suite's programs of a program folder as files of their own instead of
// links into the build: the client counts the programs started from its
// installation's program files, and those that other tests start from the
// build at the same time are then not among them.
void eigeneProgrammdateien(const fs::path& prog)
{
    for (const char* p : {"Korvane", "Diagvel", "Textora", "KorvaneEinrichten"}) {
        const fs::path datei = prog / p;
        if (!fs::is_symlink(datei))
            continue;
        const fs::path ziel = fs::canonical(datei);
        fs::remove(datei);
        fs::copy_file(ziel, datei);
        ::chmod(datei.c_str(), 0755);
    }
}

// A shared library with the version note our builds give (major.minor.build.0),
// compiled from a few lines of C.
void bibliothekMitVersion(const fs::path& datei, int major, int minor, int build)
{
    const fs::path quelle = datei.string() + ".c";
    spit(quelle, "#include \"native/utilor/VersionNote.h\"\nCUSTRA_VERSION_NOTE(" + std::to_string(major) + ", " +
                     std::to_string(minor) + ", " + std::to_string(build) + ", 0, 0)\nint zusatz(void) { return " +
                     std::to_string(build) + "; }\n");
    ASSERT_EQ(std::system(("cc -shared -fPIC -I" CUSTRA_SOURCE_DIR " -o '" + datei.string() + "' '" + quelle.string() +
                           "'")
                              .c_str()),
              0);
    fs::remove(quelle);
}

// The version field of an entry for version major.minor.build.0: the high
// and the low word of the version note.
std::string versionsfeld(int major, int minor, int build)
{
    return std::to_string((major << 16) | minor) + "-" + std::to_string(build << 16);
}

// The loopback update server of the update tests, with a key pair made by
// minisign for the test: files offered with their signatures, the answer
// to START UPDATE naming them.
class UpdateServer {
public:
    explicit UpdateServer(fs::path ordner) : ordner_(std::move(ordner))
    {
        fs::create_directories(ordner_ / "srv" / "upd");
        fs::create_directories(ordner_ / "keys");
        EXPECT_EQ(std::system(("minisign -G -W -f -p '" + schlüssel() + "' -s '" + (ordner_ / "keys/k.key").string() +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        pid_ = novalink::test::startUpdateServer(CUSTRA_SOURCE_DIR "/update/tests/data/update_server.py",
                                                 (ordner_ / "srv").string(), (ordner_ / "requests.log").string(), port_);
        EXPECT_GT(pid_, 0);
    }
    ~UpdateServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string adresse() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string schlüssel() const { return (ordner_ / "keys/novalink.pub").string(); }

    // A file with its signature: the trusted comment names file, target,
    // version and (for a file without version) the date it is offered with.
    void anbieten(const std::string& name, const std::string& bytes, const std::string& ziel,
                  const std::string& version, const std::string& datum)
    {
        const fs::path datei = ordner_ / "srv/upd" / name;
        spit(datei, bytes);
        fs::remove(datei.string() + ".minisig");
        const std::string kommentar =
            novalink::trustedCommentFor(name, ziel, version, version.empty() ? datum : std::string());
        ASSERT_EQ(std::system(("minisign -S -s '" + (ordner_ / "keys/k.key").string() + "' -m '" + datei.string() +
                               "' -t '" + kommentar + "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
    }
    // One row of the answer's file list.
    static std::string eintrag(const std::string& name, std::size_t größe, const std::string& ziel,
                               const std::string& version, const std::string& datum)
    {
        return name + "|" + version + "|" + datum.substr(0, 10) + "|" + datum.substr(11) + "|" + std::to_string(größe) +
               "|" + ziel + "|upd/|False|False|True|False|";
    }
    // The offer of a first run: the library 4.0.13 for the program folder
    // (newer by its version note) and a file without version for target
    // (newer by its signed date); the library's bytes.
    std::string zweiDateien(const fs::path& arbeit, const std::string& name, const std::string& bytes,
                            const std::string& ziel)
    {
        bibliothekMitVersion(arbeit / "libZusatz.so", 4, 0, 13);
        const std::string bibliothek = slurp(arbeit / "libZusatz.so");
        anbieten("libZusatz.so", bibliothek, "glExePf", versionsfeld(4, 0, 13), "");
        anbieten(name, bytes, ziel, "", "16.12.2026 10:00:00");
        antwort({eintrag("libZusatz.so", bibliothek.size(), "glExePf", versionsfeld(4, 0, 13), "01.02.2005 10:00:00"),
                 eintrag(name, bytes.size(), ziel, "", "16.12.2026 10:00:00")});
        return bibliothek;
    }
    void antwort(const std::vector<std::string>& einträge)
    {
        std::string a = std::string(novalink::kDefaultIdentLine) +
                        "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=-1\r\nSessionID=W-1\r\n[Info]\r\n"
                        "Version=4.00.013\r\nTOTDURL=\r\n[Files]\r\nFileCount=" +
                        std::to_string(einträge.size()) + "\r\n";
        for (std::size_t i = 0; i < einträge.size(); ++i)
            a += novalink::entryKey(static_cast<int>(i + 1)) + "=x|" + einträge[i] + "\r\n";
        spit(ordner_ / "srv/answer.txt", a);
    }

private:
    fs::path ordner_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The machine settings of the update client: the server and a direct
// connection (the test's proxy variables play no part).
void updateEinstellungen(const UpdateServer& server)
{
    registry::createKey(registry::Hive::LocalMachine, novalink::commonKey());
    registry::setValue(registry::Hive::LocalMachine, novalink::commonKey(), "LUServer(1)",
                       registry::Value::string(server.adresse()));
    registry::setValue(registry::Hive::LocalMachine, novalink::commonKey(), "LUProxyOption",
                       registry::Value::string("1"));
}

// A number with the thousands separated by dots, as de_AT writes it.
std::string mitTausendern(std::size_t n)
{
    std::string s = std::to_string(n);
    for (std::size_t at = s.size(); at > 3; at -= 3)
        s.insert(at - 3, ".");
    return s;
}

// A file's modification time set back to 2025, as an old installation's.
void alt(const fs::path& datei)
{
    const utimbuf t{1735725600, 1735725600};  // 01.01.2025
    ASSERT_EQ(::utime(datei.c_str(), &t), 0);
}

class Verwaltungsweg : public GestartetesProgramm {
protected:
    void SetUp() override
    {
        GestartetesProgramm::SetUp();
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
            unsetenv(v);
        if (const char* t = std::getenv("TMPDIR"))
            altTmp_ = t;
        fs::create_directories(tmp_ / "temp");
        setenv("TMPDIR", (tmp_ / "temp").c_str(), 1);
        setenv("CUSTRA_MODAL_LOG", (tmp_ / "nachrichten.log").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("CUSTRA_MODAL_LOG");
        if (altTmp_)
            setenv("TMPDIR", altTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
        GestartetesProgramm::TearDown();
    }

    // "Extras > Novalink": the question answered with OK, the program ends
    // and the client's copy runs; waits for the copy to end. The lines the
    // client wrote during this run.
    std::string novalinkAusDemMenü()
    {
        const std::string log = tmp_ / "nachrichten.log";
        const std::size_t vorher = slurp(log).size();
        starten();
        auto& m = app::MainWin();
        EXPECT_TRUE(m.menExtras(9).Enabled());
        std::string frage;
        qt::whenModalShown([&frage] {
            frage = qt::messageBoxText();
            qt::pressMessageBoxButton("OK");
        });
        bool beendet = false;
        try {
            m.menExtras_Click(9);
        } catch (const forms::ProgramEnd&) {
            beendet = true;
        }
        EXPECT_TRUE(beendet || forms::programEnded());
        EXPECT_EQ(frage, "Um ein Update ausführen zu können, muss Zelm Custra nun beendet werden.");
        // The copy of the installed client runs from the user's own folder.
        const std::string kopie = core::UpdateCopyFolder() + "NovalinkCopy";
        const auto laufend = files::processesOf(kopie);
        EXPECT_EQ(laufend.size(), 1u) << kopie;
        // The program has ended: its windows go without their closing steps.
        forms::resetRuntime();
        session_.reset();
        core::setMainWindowLink(nullptr);
        if (laufend.size() != 1)
            return {};
        const bool fertig = waitUntil(tmp_, [&] { return slurp(log).find("Ende des Laufs", vorher) != std::string::npos; },
                                      std::chrono::milliseconds(120000));
        EXPECT_TRUE(fertig) << slurp(log);
        if (!fertig)
            ::kill(laufend[0].pid, SIGKILL);  // the client hangs: it goes with the test
        int status = -1;
        EXPECT_EQ(::waitpid(laufend[0].pid, &status, 0), laufend[0].pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return slurp(log).substr(vorher);
    }

    // Diagvel of the program folder prog in this process (the working
    // folder and the control file set by the caller, the Qt session
    // running): the local profile saved through "Speichern unter" as the
    // report bericht.
    static void profilAlsBericht(const fs::path& prog, const fs::path& bericht)
    {
        diagnostics::CDiagvelDoc doc;
        doc.m_strProgramFolder = prog.string();
        std::unique_ptr<diagnostics::CMainFrame> fenster;
        ASSERT_TRUE(diagnostics::StartDiagvel(doc, fenster, {}));
        qtbackend::processEvents();
        qt::whenModalShown([&] {
            qt::key('A', 2);
            qt::type(bericht.string());
            qt::key(forms::vbKeyReturn);
        });
        fenster->Execute(diagnostics::cmdSaveAs);
        EXPECT_EQ(fenster->Caption(), bericht.filename().string() + " - Quillmarode Diagnose (V1.0.1.41)");
        forms::Unload(*fenster);
        ASSERT_TRUE(fs::is_regular_file(bericht));
    }

    std::optional<std::string> altTmp_;
};

TEST_F(Verwaltungsweg, DieEinrichtungInstalliertJedesProgrammUndNovalinkAktualisiertNurVorwärts)
{
    // A fresh program folder made by the set-up program.
    const fs::path ordner = tmp_ / "Neu";
    ASSERT_EQ(einrichten(ordner, tmp_ / "einrichten.log"), 0) << slurp(tmp_ / "einrichten.log");
    for (const char* p : kProgramme) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(fs::is_regular_file(ordner / p));
        // A copy of its own, not a link into the build: rebuilding or
        // removing the checkout leaves the installation as it is.
        EXPECT_FALSE(fs::is_symlink(ordner / p));
        EXPECT_EQ(::access((ordner / p).c_str(), std::string(p).rfind("lib", 0) == 0 ? R_OK : X_OK), 0);
    }
    // The class table names the installed text server; the set-up recorded
    // what it placed.
    EXPECT_EQ(com::localServerPath("Textora.TextoraCls"), (ordner / "Textora").string());
    const std::string stand = slurp(ordner / ".novalink-stand");
    EXPECT_NE(stand.find("PPStandard.dkf\t\t"), std::string::npos) << stand;
    for (const char* p : kProgramme)
        EXPECT_NE(stand.find(std::string("\n") + p + "\t"), std::string::npos) << p << "\n" << stand;
    // The installed service starts from there and answers.
    EXPECT_EQ(setuptest::runToEnd({(ordner / "Sertavo").string(), "-v"}, tmp_ / "sertavo.out", tmp_ / "sertavo.err"),
              0);
    EXPECT_EQ(slurp(tmp_ / "sertavo.out").rfind("Sertavo Version", 0), 0u) << slurp(tmp_ / "sertavo.out");
    EXPECT_EQ(slurp(tmp_ / "sertavo.err"), "");
    // Every program loads its libraries from there (the loader lists them
    // without starting the program), none from the build folder.
    for (const char* p : {"Korvane", "Textora", "Novalink", "Diagvel", "Sertavo", "KorvaneEinrichten"}) {
        SCOPED_TRACE(p);
        std::string ausgabe;
        FILE* pipe = ::popen(("LD_TRACE_LOADED_OBJECTS=1 '" + (ordner / p).string() + "' 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            ausgabe.append(buf, n);
        EXPECT_EQ(::pclose(pipe), 0) << ausgabe;
        EXPECT_EQ(ausgabe.find("not found"), std::string::npos) << ausgabe;
        EXPECT_NE(ausgabe.find("libc.so"), std::string::npos) << ausgabe;
        EXPECT_EQ(ausgabe.find(CUSTRA_BINARY_DIR "/"), std::string::npos) << ausgabe;
        EXPECT_NE(ausgabe.find("=> " + ordner.string() + "/lib"), std::string::npos) << ausgabe;
    }

    // The road runs on the fixture's installation (the program folder of
    // the machine settings); its client is the test build, its trusted key
    // the server's.
    const fs::path prog = tmp_ / "Korvane";
    eigeneProgrammdateien(prog);
    fs::remove(prog / "Novalink");
    fs::create_symlink(NOVALINK_ANSWERING, prog / "Novalink");
    UpdateServer server(tmp_ / "server");
    fs::copy_file(server.schlüssel(), prog / "novalink.pub");
    updateEinstellungen(server);
    bibliothekMitVersion(prog / "libZusatz.so", 4, 0, 12);
    ASSERT_TRUE(fs::is_regular_file(prog / "PPStandard.dkf"));
    alt(prog / "PPStandard.dkf");

    // The first run: the newer library (by its version note) and the newer
    // header library (by its signed date).
    const std::string kopf2026 = "Kopfbibliothek, Stand 2026";
    const std::string kopf2025 = "Kopfbibliothek, Stand 2025";
    const std::string neueBibliothek = server.zweiDateien(tmp_, "PPStandard.dkf", kopf2026, "glExePf");
    const std::string erster = novalinkAusDemMenü();
    EXPECT_NE(erster.find("sind " + mitTausendern(neueBibliothek.size() + kopf2026.size()) +
                          " Bytes zu übertragen"),
              std::string::npos)
        << erster;
    EXPECT_NE(erster.find("| Das Update für das Programm Zelm Custra wurde durchgeführt."), std::string::npos) << erster;
    EXPECT_NE(erster.find("Ende des Laufs: Fehlernummer 0\n"), std::string::npos) << erster;
    EXPECT_EQ(slurp(prog / "libZusatz.so"), neueBibliothek);
    EXPECT_EQ(slurp(prog / "PPStandard.dkf"), kopf2026);
    // The refused and installed downloads are gone from the client's folder.
    EXPECT_FALSE(fs::exists(fs::path(core::UpdateCopyFolder()) / "downloads" / "PPStandard.dkf"));

    // The replay: the older release, genuinely signed with its own date,
    // offered again under a later entry date; then an older library.
    struct Wiederholung {
        const char* name;
        std::string bytes, version, signiert, eintrag;
        std::string grund;
    };
    bibliothekMitVersion(tmp_ / "libAlt.so", 4, 0, 11);
    const Wiederholung wiederholungen[] = {
        {"PPStandard.dkf", kopf2025, "", "01.06.2025 10:00:00", "01.01.2027 10:00:00",
         "Die Signatur der Datei PPStandard.dkf gilt für das Datum 01.06.2025 10:00:00 statt 01.01.2027 10:00:00."},
        {"libZusatz.so", slurp(tmp_ / "libAlt.so"), versionsfeld(4, 0, 11), "", "01.01.2027 10:00:00", ""},
    };
    for (const Wiederholung& w : wiederholungen) {
        SCOPED_TRACE(w.name);
        server.anbieten(w.name, w.bytes, "glExePf", w.version, w.signiert);
        server.antwort({UpdateServer::eintrag(w.name, w.bytes.size(), "glExePf", w.version, w.eintrag)});
        const std::string zweiter = novalinkAusDemMenü();
        EXPECT_EQ(slurp(prog / "libZusatz.so"), neueBibliothek);
        EXPECT_EQ(slurp(prog / "PPStandard.dkf"), kopf2026);
        EXPECT_EQ(zweiter.find("wurde durchgeführt."), std::string::npos) << zweiter;
        if (!w.grund.empty()) {
            // A file that came whole and was refused: the box says why.
            EXPECT_NE(zweiter.find("| " + w.grund + "\\n\\nDas Update für das Programm Zelm Custra wurde nicht "
                                   "durchgeführt."),
                      std::string::npos)
                << zweiter;
            EXPECT_NE(zweiter.find("Ende des Laufs: Fehlernummer 10"), std::string::npos) << zweiter;
        }
        EXPECT_FALSE(fs::exists(fs::path(core::UpdateCopyFolder()) / "downloads" / w.name));
    }
}

// Two update runs for one installation: the administrator's client from
// the program's menu (its copy in his folder) and a member's through the
// install service (the installation's client, as root, for the member).
// Only one runs; the other ends at its start and says that an update is
// running, by whom and how it came: once while the first is transferring,
// once when both are started together.
TEST_F(Verwaltungsweg, VonZweiUpdateläufenZugleichLäuftNurEinerUndDerAndereErfährtVonWem)
{
    const fs::path prog = tmp_ / "Korvane";
    eigeneProgrammdateien(prog);
    fs::remove(prog / "Novalink");
    fs::copy_file(NOVALINK_ANSWERING, prog / "Novalink");
    ::chmod((prog / "Novalink").c_str(), 0755);
    // The menu's copy, with the utility library's copy beside it.
    const fs::path kopie = fs::path(core::UpdateCopyFolder()) / "NovalinkCopy";
    fs::create_directories(kopie.parent_path());
    fs::copy_file(NOVALINK_ANSWERING, kopie, fs::copy_options::overwrite_existing);
    ::chmod(kopie.c_str(), 0755);
    fs::copy_file(prog / "libUtilor.so", kopie.parent_path() / "UtilorCopy.so", fs::copy_options::overwrite_existing);
    UpdateServer server(tmp_ / "server");
    fs::copy_file(server.schlüssel(), prog / "novalink.pub");
    updateEinstellungen(server);
    const std::vector<std::string> schalter{"/gProgName=Zelm Custra", "/gEXEName=Korvane", "/gProgVersion=4.00.012",
                                            "/User=admin",           "/LUStartPrg=Korvane", "/LUUpdateArt="};
    const fs::path log = tmp_ / "nachrichten.log";
    const auto menü = [&] {
        std::vector<std::string> w{kopie.string()};
        w.insert(w.end(), schalter.begin(), schalter.end());
        return setuptest::spawnLogged(w, tmp_ / "menue.out", tmp_ / "menue.err");
    };
    const auto dienst = [&] {
        // The service hands the client the member's id and names itself
        // in the switches.
        setuptest::EnvGuard env;
        env.set("CUSTRA_CALLER_UID", std::to_string(::geteuid()));
        std::string zeile;
        for (const std::string& w : schalter)
            zeile += " " + w;
        return setuptest::spawnLogged({(prog / "Novalink").string(), zeile + " /StartAsService=1"}, tmp_ / "dienst.out",
                                      tmp_ / "dienst.err");
    };
    const auto endet = [](pid_t pid) {
        int status = -1;
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    };
    const auto anzahl = [](const std::string& text, const std::string& was) {
        std::size_t n = 0;
        for (std::size_t at = text.find(was); at != std::string::npos; at = text.find(was, at + 1))
            ++n;
        return n;
    };
    // Offers a file big enough (sent slowly) that a run is still
    // transferring it when the other client starts.
    const auto angebot = [&](const std::string& name, const std::string& datum) {
        const std::string bytes(512 * 1024, name.back());
        server.anbieten(name, bytes, "glExePf", "", datum);
        server.antwort({UpdateServer::eintrag(name, bytes.size(), "glExePf", "", datum)});
        spit(tmp_ / "server" / "srv" / "slow.txt", "upd/" + name + "\n");
    };

    // The administrator's run transfers; the member's client starts.
    angebot("Gross1.bin", "16.12.2026 10:00:00");
    std::size_t vorher = slurp(log).size();
    const pid_t erster = menü();
    ASSERT_GT(erster, 0);
    ASSERT_TRUE(waitUntil(tmp_ / "server", [&] {
        return slurp(tmp_ / "server" / "requests.log").find("Gross1.bin") != std::string::npos;
    }, std::chrono::milliseconds(60000))) << slurp(log) << slurp(tmp_ / "menue.err");
    const pid_t zweiter = dienst();
    ASSERT_GT(zweiter, 0);
    endet(zweiter);
    endet(erster);
    std::string lauf = slurp(log).substr(vorher);
    EXPECT_NE(lauf.find(std::to_string(zweiter) + " | Ein Update dieser Installation wird bereits durchgeführt!\\n\\n"
                        "Novalink (Benutzer root aus dem Menü von Korvane, Prozess " +
                        std::to_string(erster) + ")\n"),
              std::string::npos)
        << lauf << slurp(tmp_ / "dienst.err");
    EXPECT_EQ(anzahl(lauf, "Ende des Laufs"), 1u) << lauf;
    EXPECT_NE(lauf.find(std::to_string(erster) + " | Ende des Laufs: Fehlernummer 0\n"), std::string::npos) << lauf;
    EXPECT_EQ(slurp(prog / "Gross1.bin").size(), 512u * 1024);

    // Both started together: one runs, the other is told of it.
    angebot("Gross2.bin", "17.12.2026 10:00:00");
    vorher = slurp(log).size();
    const pid_t a = menü(), b = dienst();
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    endet(a);
    endet(b);
    lauf = slurp(log).substr(vorher);
    EXPECT_EQ(anzahl(lauf, "Ende des Laufs"), 1u) << lauf;
    const bool aLief = lauf.find(std::to_string(a) + " | Ende des Laufs") != std::string::npos;
    const pid_t läufer = aLief ? a : b, anderer = aLief ? b : a;
    EXPECT_NE(lauf.find(std::to_string(anderer) + " | "), std::string::npos) << lauf;
    const std::string erfahren = lauf.substr(lauf.find(std::to_string(anderer) + " | "));
    EXPECT_TRUE(erfahren.find("Ein Update dieser Installation wird bereits durchgeführt!") != std::string::npos ||
                erfahren.find("Novalink wird bereits ausgeführt!") != std::string::npos)
        << lauf;
    EXPECT_NE(erfahren.find("Prozess " + std::to_string(läufer) + ")"), std::string::npos) << lauf;
    EXPECT_EQ(slurp(prog / "Gross2.bin").size(), 512u * 1024);
}

// A user changes the office's project folder in Extras > Optionen of the
// running program: the change is his alone, kept in his own settings, and
// the dialog says so by the field's caption; the installation's value
// stays as the administrator set it.
TEST_F(Verwaltungsweg, DieEigeneÄnderungDesProjektordnersWirdAlsSeineAlleinGesagt)
{
    const std::string programm = novalink::programKey("Zelm Custra", "4.00.012");
    const auto maschine = registry::getValue(registry::Hive::LocalMachine, programm, "glPrjPf");
    ASSERT_TRUE(maschine);
    starten();
    const std::string neu = (tmp_ / "Meine Projekte").string() + "/";
    fs::create_directories(neu);
    std::string meldung;
    bool gezeigt = false;
    qt::whenModalShown([&] {
        for (forms::Form* f : forms::Forms())
            if (auto* o = dynamic_cast<app::OptionenFrm*>(f)) {
                gezeigt = true;
                ASSERT_EQ(o->ListView1.ListItems().Item(3).Text(), "Projektverzeichnis");
                o->ListView1.ListItems().Item(3).setSubItems(1, neu);
                qt::whenModalShown([&] {
                    meldung = qt::messageBoxText();
                    qt::pressMessageBoxButton("OK");
                });
                qtbackend::sendClick(o->cmdBeenden(1));
                return;
            }
    });
    app::MainWin().menExtras_Click(3);
    qtbackend::processEvents();
    EXPECT_TRUE(gezeigt);
    EXPECT_NE(meldung.find("Folgende Änderungen gelten nur für Sie; die anderen Benutzer dieser Installation arbeiten "
                           "weiter mit den Ordnern des Administrators:"),
              std::string::npos)
        << meldung;
    EXPECT_NE(meldung.find("Projektverzeichnis"), std::string::npos) << meldung;
    EXPECT_EQ(meldung.find("glPrjPf"), std::string::npos) << meldung;
    EXPECT_EQ(registry::getValue(registry::Hive::CurrentUser, programm, "glPrjPf"), registry::Value::string(neu));
    EXPECT_EQ(registry::getValue(registry::Hive::LocalMachine, programm, "glPrjPf"), maschine);
    EXPECT_TRUE(core::Reg_Folder_Chosen(programm, "glPrjPf"));
}

// The files a running process has mapped: its program and every library
// it loaded.
std::set<std::string> geladeneDateien(pid_t pid)
{
    std::set<std::string> dateien;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string zeile; std::getline(maps, zeile);)
        if (const std::size_t at = zeile.find(" /"); at != std::string::npos)
            dateien.insert(zeile.substr(at + 1));
    return dateien;
}

// The words that start a program with the checkout (sources and build
// folder) out of its reach, as after the checkout was removed or while it
// is rebuilt: a mount namespace of its own with an empty, read-only folder
// over each. The program keeps its process id (no fork on the way).
std::vector<std::string> ohneCheckout(std::vector<std::string> programm)
{
    std::vector<std::string> w{"/usr/bin/unshare", "--mount"};
    if (::geteuid() != 0)
        w.push_back("--map-root-user");
    const std::string skript =
        "mount -t tmpfs -o ro,mode=0755 custra-leer \"$1\" || exit 97\n"
        "case \"$2\" in \"$1\"/*) ;; *) mount -t tmpfs -o ro,mode=0755 custra-leer \"$2\" || exit 97 ;; esac\n"
        "shift 2\nexec \"$@\"\n";
    w.insert(w.end(), {"/bin/sh", "-c", skript, "sh", CUSTRA_SOURCE_DIR, CUSTRA_BINARY_DIR});
    w.insert(w.end(), programm.begin(), programm.end());
    return w;
}

// The installation stands on its own: installed with the build's install
// rules and set up, its programs start from the program folder while the
// checkout is out of their reach (as when it is rebuilt or removed), each
// shows its first window, and none has a file of the checkout mapped. The
// text server comes through the class table when the editor of the
// program's documents asks for it.
TEST_F(Verwaltungsweg, DieInstallationLäuftOhneDenCheckout)
{
    const fs::path ordner = tmp_ / "Installiert";
    const std::string checkout[] = {CUSTRA_SOURCE_DIR "/", CUSTRA_BINARY_DIR "/"};
    for (const std::string& c : checkout)
        if ((ordner.string() + "/").rfind(c, 0) == 0)
            GTEST_SKIP() << "the test's folder " << ordner << " lies in the checkout " << c;
    // The installation's own settings, as on a machine of its own.
    setuptest::EnvGuard env;
    env.set("CUSTRA_REGISTRY_DIR", (tmp_ / "reg-installiert").string());
    env.set("HOME", (tmp_ / "home").string());
    env.set("XDG_DATA_HOME", (tmp_ / "home/daten").string());
    env.set("XDG_CACHE_HOME", (tmp_ / "home/cache").string());
    env.set("XDG_CONFIG_HOME", (tmp_ / "home/config").string());
    env.set("CUSTRA_MODAL_LOG", std::nullopt);
    fs::create_directories(tmp_ / "home");
    ASSERT_EQ(einrichten(ordner, tmp_ / "einrichten.log"), 0) << slurp(tmp_ / "einrichten.log");
    registry::setValue(registry::Hive::LocalMachine, novalink::commonKey(), "LUServer(1)",
                       registry::Value::string("http://127.0.0.1:9"));

    // Started out of the checkout's reach where the machine lets the test
    // make a mount namespace; elsewhere as they are, with the mapped files
    // checked all the same.
    const bool verdeckt =
        setuptest::runToEnd(ohneCheckout({"/bin/sh", "-c", "test ! -e '" CUSTRA_BINARY_DIR "/bin' && test ! -e '" CUSTRA_SOURCE_DIR
                                          "/CMakeLists.txt'"}),
                            tmp_ / "verdeckt.out", tmp_ / "verdeckt.err") == 0;
    if (!verdeckt)
        std::cout << "[ HINWEIS  ] the checkout stays in reach (no mount namespace: " << slurp(tmp_ / "verdeckt.err")
                  << "); the programs' mapped files are checked only\n";
    auto starte = [&](std::vector<std::string> w) { return verdeckt ? ohneCheckout(std::move(w)) : w; };

    auto nichtsAusDemCheckout = [&](pid_t pid, const std::string& programm) {
        const std::set<std::string> dateien = geladeneDateien(pid);
        std::error_code ec;
        EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec), ordner / programm);
        EXPECT_TRUE(dateien.count((ordner / programm).string())) << programm;
        EXPECT_TRUE(dateien.count((ordner / "libUtilor.so").string())) << programm;
        for (const std::string& d : dateien)
            for (const std::string& c : checkout)
                EXPECT_NE(d.rfind(c, 0), 0u) << programm << " has " << d << " mapped";
    };

    // The window programs, each with the probe that names its first window.
    const fs::path sonde = tmp_ / "fenstersonde.so";
    fs::copy_file(FENSTERSONDE, sonde);
    const std::string schalter[] = {"/gProgName=Zelm Custra", "/gEXEName=Korvane", "/gProgVersion=4.00.012",
                                    "/User=admin", "/LUStartPrg=Korvane", "/LUUpdateArt="};
    struct Fensterprogramm {
        const char* name;
        std::vector<std::string> schalter;
        std::string titel;  // the start of its main window's title
    };
    const Fensterprogramm programme[] = {
        {"Korvane", {}, "Zelm Custra"},
        // Its frame shows first, the report fills it then.
        {"Diagvel", {}, "Quillmarode Diagnose (V1.0.1.41)"},
        {"Novalink", {std::begin(schalter), std::end(schalter)}, "Novalink"},
    };
    for (const Fensterprogramm& p : programme) {
        SCOPED_TRACE(p.name);
        const fs::path gemeldet = tmp_ / (std::string(p.name) + ".fenster");
        setuptest::EnvGuard sondeEnv;
        sondeEnv.set("LD_PRELOAD", sonde.string());
        sondeEnv.set("FENSTERSONDE_DATEI", gemeldet.string());
        std::vector<std::string> w{(ordner / p.name).string()};
        w.insert(w.end(), p.schalter.begin(), p.schalter.end());
        const fs::path err = tmp_ / (std::string(p.name) + ".err");
        const pid_t pid = setuptest::spawnLogged(starte(w), tmp_ / (std::string(p.name) + ".out"), err);
        ASSERT_GT(pid, 0);
        // Its main window shows (a splash or a message box before it is no
        // proof that it started).
        const bool gezeigt = waitUntil(
            tmp_, [&] { return ("\n" + slurp(gemeldet)).find("\n" + p.titel) != std::string::npos; },
            std::chrono::milliseconds(60000));
        int status = 0;
        const bool läuft = ::waitpid(pid, &status, WNOHANG) == 0;
        EXPECT_TRUE(gezeigt) << slurp(gemeldet) << slurp(err);
        EXPECT_TRUE(läuft) << "ended with " << status << ": " << slurp(err);
        if (läuft) {
            nichtsAusDemCheckout(pid, p.name);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }

    // Without a screen the client ends at once and says why.
    {
        setuptest::EnvGuard ohneAnzeige;
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            ohneAnzeige.set(v, std::nullopt);
        std::vector<std::string> w{(ordner / "Novalink").string()};
        w.insert(w.end(), std::begin(schalter), std::end(schalter));
        EXPECT_EQ(setuptest::runToEnd(starte(w), tmp_ / "ohne-anzeige.out", tmp_ / "ohne-anzeige.err"), 1);
        EXPECT_EQ(slurp(tmp_ / "ohne-anzeige.err"),
                  "Novalink beendet ohne Fenster: keine Anzeige (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt)\n");
    }

    // The install service's program answers from there.
    EXPECT_EQ(setuptest::runToEnd(starte({(ordner / "Sertavo").string(), "-v"}), tmp_ / "sertavo.out",
                                  tmp_ / "sertavo.err"),
              0);
    EXPECT_EQ(slurp(tmp_ / "sertavo.out").rfind("Sertavo Version", 0), 0u) << slurp(tmp_ / "sertavo.out");
    EXPECT_EQ(slurp(tmp_ / "sertavo.err"), "");

    // The editor of the program's documents, in the program started on the
    // installation's settings, starts the text server that the class table
    // names: the installed one.
    ASSERT_EQ(com::localServerPath("Textora.TextoraCls"), (ordner / "Textora").string());
    starten();
    {
        auto editor = std::make_shared<documents::TXAllgCls>();
        documents::TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
        tx->let("ShowSaveChangesMsg", com::Value(base::Variant(false)));
        ASSERT_EQ(base::CInt(editor->EditTxFile(2, "", 16, false, "", base::Variant((tmp_ / "home").string()), tx, 2,
                                                true, "", 0, true, 3, "", "", true, false)),
                  1);
        const auto server = files::processesOf((ordner / "Textora").string());
        ASSERT_EQ(server.size(), 1u);
        nichtsAusDemCheckout(server[0].pid, "Textora");
        tx->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
    }
    documents::TXAllgCls::ReleaseClosedClients();
}

// Diagvel of the installation: the local profile written as a report,
// opened again, printed to the PDF printer. The date stands as de_AT
// writes it, the installed files' times in local time (Vienna, one hour
// ahead of UTC in December).
TEST_F(Verwaltungsweg, DiagvelSchreibtDenBerichtÖffnetIhnWiederUndDrucktIhnAlsPdf)
{
    const fs::path prog = tmp_ / "Korvane";
    ASSERT_TRUE(fs::is_regular_file(prog / "Diagvel.ini"));
    // The program as a file of its own, from 16.12.2026 09:30 UTC.
    fs::remove(prog / "Korvane");
    fs::copy_file(CUSTRA_BINARY_DIR "/bin/Korvane", prog / "Korvane");
    const utimbuf zeit{1797413400, 1797413400};
    ASSERT_EQ(::utime((prog / "Korvane").c_str(), &zeit), 0);
    base::setFixedClock(double(kTag0 + kHeute - 16) + 10.0 / 24);  // 16.12.2026 10:00
    setuptest::EnvGuard env;
    env.set("XDG_CACHE_HOME", (tmp_ / "cache").string());
    env.set("XDG_DATA_HOME", (tmp_ / "daten").string());
    const fs::path vorher = fs::current_path();
    fs::current_path(prog);
    diagnostics::g_strControlFile = "Diagvel.ini";
    diagnostics::ResetControlFilePath();
    const fs::path bericht = tmp_ / "Bericht.yq4d", pdf = tmp_ / "Bericht.pdf";
    session_ = std::make_unique<qtbackend::Session>();
    ASSERT_NO_FATAL_FAILURE(profilAlsBericht(prog, bericht));
    {
        diagnostics::CDiagvelDoc doc;
        doc.m_strProgramFolder = prog.string();
        std::unique_ptr<diagnostics::CMainFrame> fenster;
        ASSERT_TRUE(diagnostics::StartDiagvel(doc, fenster, {bericht.string()}));
        qtbackend::processEvents();
        EXPECT_EQ(fenster->Caption(), "Bericht.yq4d - Quillmarode Diagnose (V1.0.1.41)");
        // The reopened report with the installation's product and its components.
        fenster->vScroll.setValue(fenster->vScroll.Max());
        bild(*fenster, "verwaltungsweg_diagvel_bericht");
        EXPECT_TRUE(qtbackend::controlsOutsideClientArea(*fenster).empty());
        // The print dialog takes its proposal (the PDF printer); the PDF
        // printer asks for its file.
        prevora::SetPrintDialog([](const std::vector<std::string>*, std::string&, std::string&,
                                   prevora::PrintDialogRecord&) { return 1; });
        qt::whenModalShown([&] {
            qt::key('A', 2);
            qt::type(pdf.string());
            qt::key(forms::vbKeyReturn);
        });
        fenster->Execute(diagnostics::cmdPrint);
        prevora::SetPrintDialog(nullptr);
        forms::Unload(*fenster);
    }
    fs::current_path(vorher);
    diagnostics::g_strControlFile.clear();
    diagnostics::ResetControlFilePath();
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const fs::path text = tmp_ / "Bericht.txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + text.string() + "'").c_str()), 0);
    const std::string inhalt = slurp(text);
    EXPECT_NE(inhalt.find("Datum: 16.12.2026"), std::string::npos) << inhalt;
    EXPECT_NE(inhalt.find("Uhrzeit: 10:00:00"), std::string::npos) << inhalt;
    EXPECT_NE(inhalt.find("libUtilor.so"), std::string::npos) << inhalt;
    // The program's version with its file's local time.
    EXPECT_NE(inhalt.find("(16.12.2026 10:30:00)"), std::string::npos) << inhalt;
    EXPECT_EQ(inhalt.find("12/16/26"), std::string::npos) << inhalt;
    // The printed pages as pictures beside the screens.
    fs::create_directories(CUSTRA_BINARY_DIR "/screens");
    EXPECT_EQ(std::system(("pdftoppm -png -r 60 '" + pdf.string() + "' '" CUSTRA_BINARY_DIR
                           "/screens/verwaltungsweg_diagvel_druck'")
                              .c_str()),
              0);
}

// The arguments the stand-in xdg-email wrote down, one a line.
std::vector<std::string> mailArgumente(const fs::path& aufruf)
{
    std::istringstream zeilen(slurp(aufruf));
    std::vector<std::string> a;
    for (std::string z; std::getline(zeilen, z);)
        a.push_back(z);
    return a;
}

// The content of the report Diagvel attached to its mail ("" none).
std::string angehängterBericht(const std::vector<std::string>& a)
{
    std::string anhang;
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] == "--attach" && a[i + 1].ends_with("/Diagvel-Protokoll.YQ4D"))
            anhang = slurp(a[i + 1]);
    return anhang;
}

// A double click on a report: the installed Diagvel started as its own
// process with the report file, from the user's folder, shows that report
// (its title names it, the report it mails is the same file), and its
// hot-line mail goes to the recipient of the program folder's control
// file. A stand-in xdg-email first on the path writes down its arguments;
// the probe chooses "Datei > Protokoll per Mail senden ..." once the
// report is shown and fills the mail's form.
TEST_F(Verwaltungsweg, DiagvelÖffnetDenBerichtDesDoppelklicksUndMailtAnDieHotlineSeinerEinstellungen)
{
    const fs::path prog = tmp_ / "Installiert";
    setuptest::EnvGuard env;
    env.set("XDG_CACHE_HOME", (tmp_ / "cache").string());
    env.set("XDG_DATA_HOME", (tmp_ / "daten").string());
    env.set("CUSTRA_MODAL_LOG", std::nullopt);
    ASSERT_EQ(einrichten(prog, tmp_ / "einrichten.log"), 0) << slurp(tmp_ / "einrichten.log");
    // This office's hot line in the installation's settings, a file of
    // the program folder's own.
    const fs::path ini = prog / "Diagvel.ini";
    std::string einstellungen = slurp(ini);
    const std::string mitgeliefert = "HotlineMailAddress=SMTP:hotline@custra.de";
    const std::size_t at = einstellungen.find(mitgeliefert);
    ASSERT_NE(at, std::string::npos) << einstellungen;
    einstellungen.replace(at, mitgeliefert.size(), "HotlineMailAddress=SMTP:hotline.buero@zelm.example");
    fs::remove(ini);
    spit(ini, einstellungen);

    // The report, saved by Diagvel on the installation's program folder.
    const fs::path bericht = tmp_ / "Berichte" / "Baustelle Nord.yq4d";
    fs::create_directories(bericht.parent_path());
    fs::current_path(prog);
    diagnostics::g_strControlFile = "Diagvel.ini";
    diagnostics::ResetControlFilePath();
    session_ = std::make_unique<qtbackend::Session>();
    profilAlsBericht(prog, bericht);
    beenden();
    fs::current_path(altOrdner_);
    diagnostics::g_strControlFile.clear();
    diagnostics::ResetControlFilePath();
    ASSERT_FALSE(HasFatalFailure());

    const fs::path werkzeuge = tmp_ / "werkzeuge", aufruf = tmp_ / "xdg-email.argumente";
    fs::create_directories(werkzeuge);
    spit(werkzeuge / "xdg-email",
         "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ENDE; } >> '" + aufruf.string() + "'\n");
    ASSERT_EQ(::chmod((werkzeuge / "xdg-email").c_str(), 0755), 0);
    const fs::path sonde = tmp_ / "fenstersonde.so", gemeldet = tmp_ / "Diagvel.fenster", err = tmp_ / "Diagvel.err";
    fs::copy_file(FENSTERSONDE, sonde);
    const char* pfad = std::getenv("PATH");
    env.set("PATH", werkzeuge.string() + ":" + (pfad ? pfad : "/usr/bin:/bin"));
    env.set("QT_QPA_PLATFORM", "offscreen");
    env.set("LD_PRELOAD", sonde.string());
    env.set("FENSTERSONDE_DATEI", gemeldet.string());
    env.set("FENSTERSONDE_NACH", "Baustelle Nord.yq4d");
    env.set("FENSTERSONDE_BEFEHL", "Datei|Protokoll per Mail senden ...");
    env.set("FENSTERSONDE_EINGABE", "Bauleitung Nord");
    // The desktop starts it in the user's folder.
    fs::create_directories(tmp_ / "home");
    fs::current_path(tmp_ / "home");
    const pid_t pid = setuptest::spawnLogged({(prog / "Diagvel").string(), bericht.string()}, tmp_ / "Diagvel.out", err);
    fs::current_path(altOrdner_);
    ASSERT_GT(pid, 0);
    const bool gezeigt = waitUntil(
        tmp_,
        [&] {
            return ("\n" + slurp(gemeldet)).find("\nBaustelle Nord.yq4d - Quillmarode Diagnose (V1.0.1.41)\n") !=
                   std::string::npos;
        },
        std::chrono::milliseconds(60000));
    const bool gemailt = waitUntil(
        tmp_, [&] { return slurp(aufruf).find("ENDE\n") != std::string::npos; }, std::chrono::milliseconds(60000));
    EXPECT_TRUE(gezeigt) << slurp(gemeldet) << slurp(err);
    EXPECT_TRUE(gemailt) << slurp(gemeldet) << slurp(err);
    // The attachment stays until the program ends.
    const std::string argumente = slurp(aufruf);
    const std::vector<std::string> a = mailArgumente(aufruf);
    const std::string anhang = angehängterBericht(a);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "ended with " << status << ": " << slurp(err);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    if (!gemailt)
        return;
    // The recipient of the settings, by name and address, percent-encoded,
    // the last argument.
    ASSERT_GE(a.size(), 2u) << argumente;
    EXPECT_EQ(a[a.size() - 2], "mailto:%22Custra%20Hotline%22%20%3Chotline.buero%40zelm.example%3E") << argumente;
    EXPECT_EQ(argumente.find("hotline@custra.de"), std::string::npos) << argumente;
    EXPECT_NE(argumente.find("\nDiagnose-Protokoll an die Hotline\n"), std::string::npos) << argumente;
    EXPECT_NE(argumente.find("Firmenname: Bauleitung Nord"), std::string::npos) << argumente;
    // The report it mails is the opened one, saved again.
    EXPECT_EQ(anhang, slurp(bericht)) << argumente;
}

// True when path and every folder above it belong to root and no one else
// may write them: the install service runs only such programs.
bool nurRootDarfSchreiben(fs::path p)
{
    for (;;) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 022) != 0)
            return false;
        if (p == p.root_path())
            return true;
        p = p.parent_path();
    }
}

// The same road for a member of the install service's group: the member's
// request starts the installed client as root on a private socket; the
// root-only program folder is written by the service, the member's project
// folder with the member's rights.
TEST(VerwaltungswegDienst, DerDienstAktualisiertDenProgrammordnerUndDenProjektordnerDesMitglieds)
{
    const auto anna = fs::exists("/usr/bin/setpriv") ? setuptest::testUser("custra-test-anna", "custra-test-upd")
                                                     : std::nullopt;
    if (!anna)
        GTEST_SKIP() << "needs root, useradd and setpriv to run the caller as a real member of the admitted group";
    const fs::path basis = nurRootDarfSchreiben(CUSTRA_BINARY_DIR) ? fs::path(CUSTRA_BINARY_DIR) : fs::path("/var/lib");
    if (!nurRootDarfSchreiben(basis))
        GTEST_SKIP() << "no root-only folder for the program folder (" << basis << ")";
    std::string vorlage = (basis / "verwaltungsweg-XXXXXX").string();
    ASSERT_NE(::mkdtemp(vorlage.data()), nullptr);
    const fs::path wurzel = vorlage;
    ::chmod(wurzel.c_str(), 0755);
    // The service and the folder go with the test, also when it stops early.
    struct Aufräumen {
        fs::path wurzel;
        pid_t dienst = -1;
        ~Aufräumen()
        {
            if (dienst > 0) {
                ::kill(dienst, SIGTERM);
                ::waitpid(dienst, nullptr, 0);
            }
            std::error_code egal;
            fs::remove_all(wurzel, egal);
        }
    } aufräumen{wurzel};
    setuptest::EnvGuard env;
    const fs::path reg = wurzel / "reg", svc = wurzel / "svc", prog = wurzel / "Korvane";
    env.set("CUSTRA_REGISTRY_DIR", reg.string());
    env.set("CUSTRA_SERTAVO_DIR", svc.string());
    env.set("CUSTRA_MODAL_LOG", std::nullopt);
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "http_proxy", "HTTP_PROXY", "all_proxy"})
        env.set(v, std::nullopt);
    fs::create_directories(svc);

    // The installation: the set-up program, then the client's test build in
    // place of the client (a file of its own, as an installation has).
    ASSERT_EQ(einrichten(prog, wurzel / "einrichten.log"), 0) << slurp(wurzel / "einrichten.log");
    eigeneProgrammdateien(prog);
    fs::remove(prog / "Novalink");
    fs::copy_file(NOVALINK_ANSWERING, prog / "Novalink");
    ::chmod((prog / "Novalink").c_str(), 0755);

    // The office: the project folder is root's and shared through the team's
    // group, of which the member is one besides her own (admitted) group;
    // a second user is in neither.
    const auto bernd = setuptest::testUser("custra-test-bernd", "custra-test-fremd");
    ASSERT_TRUE(bernd) << "the second user of the test cannot be made";
    if (!::getgrnam("custra-test-team")) {
        ASSERT_EQ(std::system("/usr/sbin/groupadd custra-test-team"), 0);
    }
    ASSERT_EQ(std::system("/usr/sbin/usermod -a -G custra-test-team custra-test-anna"), 0);
    const gid_t team = ::getgrnam("custra-test-team")->gr_gid;
    base::test::TempFolder annasOrdner("verwaltungsweg-anna");
    const fs::path annas = annasOrdner.path();
    ::chmod(annas.c_str(), 0755);
    const fs::path projekte = annas / "Projekte", temp = annas / "temp";
    fs::create_directories(temp);
    ASSERT_EQ(::chown(temp.c_str(), anna->uid, anna->gid), 0);
    ::chmod(temp.c_str(), 0700);
    fs::create_directories(projekte);
    ASSERT_EQ(::chown(projekte.c_str(), 0, team), 0);
    ::chmod(projekte.c_str(), 02775);
    const fs::path kopie = temp / "NovalinkCopy";
    fs::copy_file(prog / "Novalink", kopie);
    ASSERT_EQ(::chown(kopie.c_str(), anna->uid, anna->gid), 0);
    ::chmod(kopie.c_str(), 0700);

    UpdateServer server(wurzel / "server");
    fs::copy_file(server.schlüssel(), prog / "novalink.pub");
    updateEinstellungen(server);
    const std::string key = novalink::programKey("Zelm Custra", "4.00.012");
    registry::setValue(registry::Hive::LocalMachine, key, "glPrjPf", registry::Value::string(projekte.string() + "/"));

    bibliothekMitVersion(prog / "libZusatz.so", 4, 0, 12);
    const std::string gewerke = "Gewerke der Projekte, Stand 2026";
    const std::string neueBibliothek = server.zweiDateien(wurzel, "Gewerke.txt", gewerke, "glPrjPf");

    // The service on its private socket, admitting the member's group and
    // the installed client only.
    spit(svc / "sertavo.conf", "Group=" + anna->group + "\nProgram=" + (prog / "Novalink").string() +
                                   "\nRegistryFolder=" + reg.string() + "\n");
    ::chmod((svc / "sertavo.conf").c_str(), 0644);
    const fs::path dienstLog = wurzel / "dienst.log";
    // The service's cache folder, as systemd hands it over (CacheDirectory=).
    const fs::path cache = wurzel / "cache";
    fs::create_directories(cache);
    ::chmod(cache.c_str(), 0700);
    env.set("CACHE_DIRECTORY", cache.string());
    const pid_t dienst = setuptest::spawnLogged({SERTAVO_PROGRAM, "-f"}, wurzel / "dienst.out", dienstLog);
    ASSERT_GT(dienst, 0);
    aufräumen.dienst = dienst;
    ASSERT_TRUE(waitUntil(wurzel, [&] { return slurp(dienstLog).find("Event 105") != std::string::npos; }))
        << slurp(dienstLog);

    // The member asks for the update as the program does, with its copy of
    // the client.
    const std::string schalter = " /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /User=anna "
                                 "/LUStartPrg=Korvane /LUUpdateArt= /StartAsService=1";
    const int code = setuptest::runToEnd({"/usr/bin/setpriv", "--reuid=" + std::to_string(anna->uid),
                                          "--regid=" + std::to_string(anna->gid), "--clear-groups",
                                          SERTAVO_CLIENT, kopie.string(), schalter},
                                         wurzel / "anfrage.out", wurzel / "anfrage.err");
    EXPECT_EQ(code, 0) << slurp(wurzel / "anfrage.err");
    EXPECT_EQ(slurp(wurzel / "anfrage.out"), "1\n");
    // The client's lines reach the service's log (the service hands on
    // none of its caller's variables).
    EXPECT_TRUE(waitUntil(wurzel, [&] { return slurp(dienstLog).find("Ende des Laufs") != std::string::npos; },
                          std::chrono::milliseconds(120000)))
        << slurp(dienstLog);
    const std::string log = slurp(dienstLog);
    EXPECT_NE(log.find("for uid " + std::to_string(anna->uid)), std::string::npos) << log;
    EXPECT_NE(log.find("| Das Update für das Programm Zelm Custra wurde durchgeführt."), std::string::npos) << log;
    EXPECT_NE(log.find("Ende des Laufs: Fehlernummer 0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("nun starten?"), std::string::npos) << log;  // no restart offer under the service

    struct stat b {}, g {}, stand {};
    ASSERT_EQ(::stat((prog / "libZusatz.so").c_str(), &b), 0);
    EXPECT_EQ(slurp(prog / "libZusatz.so"), neueBibliothek);
    EXPECT_EQ(b.st_uid, 0u);
    ASSERT_EQ(::stat((projekte / "Gewerke.txt").c_str(), &g), 0);
    EXPECT_EQ(slurp(projekte / "Gewerke.txt"), gewerke);
    EXPECT_EQ(g.st_uid, anna->uid);  // written with the member's rights, through the team's group
    EXPECT_EQ(g.st_gid, team);
    ASSERT_EQ(::stat((projekte / ".novalink-stand").c_str(), &stand), 0);
    EXPECT_EQ(stand.st_uid, anna->uid);
    // Nothing of the run stays in the program folder or the cache folder.
    for (const char* n : {"downloads", "downloads.lock", "empty.htm"})
        EXPECT_FALSE(fs::exists(prog / n)) << n;
    EXPECT_TRUE(fs::is_empty(cache));

    // A run that fails (the shared folder no longer writable by the team)
    // and a refused one (a signature for another file): the server hears
    // the code, and the run's downloads are gone each time.
    // The last run's program has ended, not only written its last line:
    // else the next run finds it still running (it checks its heap for
    // leaks as it ends in the sanitizer build).
    const auto letzterLaufBeendet = [&] {
        const std::string log = slurp(dienstLog);
        const std::size_t at = log.rfind(" as process ");
        if (at == std::string::npos)
            return true;
        const std::string stat = slurp(fs::path("/proc") / std::to_string(std::atol(log.c_str() + at + 12)) / "stat");
        const std::size_t klammer = stat.rfind(") ");
        return klammer == std::string::npos || stat.compare(klammer + 2, 1, "Z") == 0;
    };
    auto nochEinLauf = [&](const std::string& erwartet) {
        EXPECT_TRUE(waitUntil(wurzel, letzterLaufBeendet, std::chrono::milliseconds(120000)));
        const std::size_t vorher = slurp(dienstLog).size();
        EXPECT_EQ(setuptest::runToEnd({"/usr/bin/setpriv", "--reuid=" + std::to_string(anna->uid),
                                       "--regid=" + std::to_string(anna->gid), "--clear-groups", SERTAVO_CLIENT,
                                       kopie.string(), schalter},
                                      wurzel / "anfrage.out", wurzel / "anfrage.err"),
                  0);
        EXPECT_TRUE(waitUntil(wurzel,
                              [&] { return slurp(dienstLog).find("Ende des Laufs", vorher) != std::string::npos; },
                              std::chrono::milliseconds(120000)));
        const std::string lauf = slurp(dienstLog).substr(vorher);
        EXPECT_NE(lauf.find(erwartet), std::string::npos) << lauf;
        EXPECT_TRUE(fs::is_empty(cache));
        for (const char* n : {"downloads", "downloads.lock", "empty.htm"})
            EXPECT_FALSE(fs::exists(prog / n)) << n;
        return lauf;
    };
    const std::string gewerke2027 = "Gewerke der Projekte, Stand 2027";
    server.anbieten("Gewerke.txt", gewerke2027, "glPrjPf", "", "01.02.2027 10:00:00");
    server.antwort({UpdateServer::eintrag("Gewerke.txt", gewerke2027.size(), "glPrjPf", "", "01.02.2027 10:00:00")});
    ::chmod(projekte.c_str(), 02755);
    const std::string gescheitert = nochEinLauf("Ende des Laufs: Fehlernummer 11, Installation fehlgeschlagen\n");
    EXPECT_NE(gescheitert.find("Gewerke.txt konnte nicht kopiert werden!"), std::string::npos) << gescheitert;
    EXPECT_EQ(slurp(projekte / "Gewerke.txt"), gewerke);
    ::chmod(projekte.c_str(), 02775);
    server.anbieten("Gewerke.txt", gewerke2027, "glPrjPf", "", "01.03.2027 10:00:00");
    nochEinLauf("Ende des Laufs: Fehlernummer 10\n");
    EXPECT_EQ(slurp(projekte / "Gewerke.txt"), gewerke);
    // The server's log holds each body in hex.
    std::string code11;
    for (unsigned char c : std::string("CGI_AP_ErrorCode=11&")) {
        const char* digits = "0123456789abcdef";
        code11 += digits[c >> 4];
        code11 += digits[c & 15];
    }
    EXPECT_NE(slurp(wurzel / "server" / "requests.log").find(code11), std::string::npos);

    // The second user, with a copy of the client of his own, is not in the
    // admitted group: refused, nothing runs.
    const fs::path berndsOrdner = annas / "bernd", berndsKopie = berndsOrdner / "NovalinkCopy";
    fs::create_directories(berndsOrdner);
    fs::copy_file(prog / "Novalink", berndsKopie);
    ASSERT_EQ(::chown(berndsOrdner.c_str(), bernd->uid, bernd->gid), 0);
    ASSERT_EQ(::chown(berndsKopie.c_str(), bernd->uid, bernd->gid), 0);
    ::chmod(berndsOrdner.c_str(), 0700);
    const std::size_t vorher = slurp(dienstLog).size();
    EXPECT_EQ(setuptest::runToEnd({"/usr/bin/setpriv", "--reuid=" + std::to_string(bernd->uid),
                                   "--regid=" + std::to_string(bernd->gid), "--clear-groups", SERTAVO_CLIENT,
                                   berndsKopie.string(), schalter},
                                  wurzel / "bernd.out", wurzel / "bernd.err"),
              0);
    EXPECT_EQ(slurp(wurzel / "bernd.out"), "-3\n");
    EXPECT_EQ(slurp(dienstLog).find("for uid " + std::to_string(bernd->uid), vorher), std::string::npos);

}


// "Extras > Novalink" of an installation made as scripts/run makes it (the
// build's install rules, then the set-up): the menu copies the installed
// client into the user's folder and starts the copy there, which runs with
// the program folder's libraries (none of the build's, none missing) and
// binds the copy of the utility library beside it.
TEST_F(Verwaltungsweg, DasMenüStartetDieKopieDesInstalliertenClientsMitDenBibliothekenDesProgrammordners)
{
    const fs::path ordner = tmp_ / "Installiert";
    ASSERT_EQ(einrichten(ordner, tmp_ / "einrichten.log"), 0) << slurp(tmp_ / "einrichten.log");
    starten();
    core::glExePf = ordner.string() + "/";
    auto& m = app::MainWin();
    ASSERT_TRUE(m.menExtras(9).Enabled());
    qt::whenModalShown([] { qt::pressMessageBoxButton("OK"); });
    bool beendet = false;
    try {
        m.menExtras_Click(9);
    } catch (const forms::ProgramEnd&) {
        beendet = true;
    }
    // The program ends only once the copy runs.
    EXPECT_TRUE(beendet || forms::programEnded()) << slurp(tmp_ / "nachrichten.log");
    forms::resetRuntime();
    session_.reset();
    core::setMainWindowLink(nullptr);
    const std::string kopie = core::UpdateCopyFolder() + "NovalinkCopy";
    const auto laufend = files::processesOf(kopie);
    ASSERT_EQ(laufend.size(), 1u) << slurp(tmp_ / "nachrichten.log");
    // It answers once it runs, and binds the utility library's copy next.
    const std::string utilor = core::UpdateCopyFolder() + "UtilorCopy.so";
    EXPECT_TRUE(waitUntil(tmp_, [&] { return geladeneDateien(laufend[0].pid).count(utilor) > 0; },
                          std::chrono::milliseconds(30000)));
    const std::set<std::string> dateien = geladeneDateien(laufend[0].pid);
    for (const char* bibliothek : {"libupdate.so", "libplatform.so", "libplatform_qt.so", "libplatform_core.so"})
        EXPECT_TRUE(dateien.count((ordner / bibliothek).string())) << bibliothek;
    for (const std::string& d : dateien)
        EXPECT_NE(d.rfind(CUSTRA_BINARY_DIR "/", 0), 0u) << d;
    ::kill(laufend[0].pid, SIGKILL);
    ::waitpid(laufend[0].pid, nullptr, 0);
}

// An office on this machine: the administrator (root here) installs the
// program folder as scripts/run does, readable by all, and another real
// user whose home holds no settings starts the installed programs. Needs
// root, useradd and setpriv.
class Büro {
public:
    Büro()
    {
        bernd = fs::exists("/usr/bin/setpriv") ? setuptest::testUser("custra-test-bernd", "custra-test-fremd")
                                               : std::nullopt;
        if (!bernd)
            return;
        std::string vorlage = (fs::temp_directory_path() / "custra-buero-XXXXXX").string();
        if (!::mkdtemp(vorlage.data()))
            return;
        wurzel = vorlage;
        ::chmod(wurzel.c_str(), 0755);
        prog = wurzel / "Korvane";
        admin = wurzel / "admin";
        home = wurzel / "bernd";
        fs::create_directories(admin);
        fs::create_directories(home);
        if (::chown(home.c_str(), bernd->uid, bernd->gid) != 0)
            ADD_FAILURE() << "chown " << home;
        ::chmod(home.c_str(), 0700);
        for (const char* v : {"CUSTRA_REGISTRY_DIR", "CUSTRA_MACHINE_REGISTRY_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                              "XDG_CACHE_HOME", "CUSTRA_MODAL_LOG", "TMPDIR", "CUSTRA_SERTAVO_DIR"})
            env.set(v, std::nullopt);
        env.set("HOME", admin.string());
    }
    ~Büro()
    {
        for (pid_t p : prozesse) {
            ::kill(p, SIGKILL);
            ::waitpid(p, nullptr, 0);
        }
        std::error_code egal;
        if (!wurzel.empty())
            fs::remove_all(wurzel, egal);
    }
    bool bereit() const { return bernd && !wurzel.empty(); }

    // The administrator's installation, with program files of its own.
    void einrichten()
    {
        ASSERT_EQ(korvaneqt::einrichten(prog, wurzel / "einrichten.log"), 0) << slurp(wurzel / "einrichten.log");
        eigeneProgrammdateien(prog);
    }

    // Starts the installed program as the second user, with the probe that
    // names its first window; true once its window with the title shows
    // and it still runs. The process stays until end() or the end.
    bool alsBerndStarten(const std::string& name, const std::string& titel)
    {
        const fs::path sonde = home / "fenstersonde.so";
        if (!fs::exists(sonde)) {
            fs::copy_file(FENSTERSONDE, sonde);
            if (::chown(sonde.c_str(), bernd->uid, bernd->gid) != 0)
                return false;
        }
        setuptest::EnvGuard als;
        als.set("HOME", home.string());
        als.set("LD_PRELOAD", sonde.string());
        const fs::path gemeldet = home / (name + ".fenster");
        fs::remove(gemeldet);
        als.set("FENSTERSONDE_DATEI", gemeldet.string());
        const fs::path err = wurzel / (name + ".err");
        const pid_t pid = setuptest::spawnLogged(
            {"/usr/bin/setpriv", "--reuid=" + std::to_string(bernd->uid), "--regid=" + std::to_string(bernd->gid),
             "--clear-groups", (prog / name).string()},
            wurzel / (name + ".out"), err);
        if (pid <= 0)
            return false;
        prozesse.push_back(pid);
        const bool gezeigt = waitUntil(
            home, [&] { return ("\n" + slurp(gemeldet)).find("\n" + titel) != std::string::npos; },
            std::chrono::milliseconds(60000));
        int status = 0;
        EXPECT_TRUE(gezeigt) << slurp(gemeldet) << slurp(err);
        const bool läuft = ::waitpid(pid, &status, WNOHANG) == 0;
        EXPECT_TRUE(läuft) << "ended with " << status << ": " << slurp(err);
        return gezeigt && läuft;
    }
    // Ends the programs started so far.
    void beenden()
    {
        for (pid_t p : prozesse) {
            ::kill(p, SIGTERM);
            ::waitpid(p, nullptr, 0);
        }
        prozesse.clear();
    }
    // The second user's own settings file.
    std::string berndsEinstellungen() const
    {
        return slurp(home / ".local/share/custra/registry/HKEY_CURRENT_USER.reg");
    }

    std::optional<setuptest::TestUser> bernd;
    fs::path wurzel, prog, admin, home;
    setuptest::EnvGuard env;
    std::vector<pid_t> prozesse;
};

// An office's second user: another user whose home holds no settings at
// all starts the installed Korvane and the installed Diagvel. The
// machine-wide settings lie beside the program folder, not in the
// administrator's home; the user's own settings are made in his home from
// them. The installed install service starts in its foreground mode from
// there and makes the socket's folder it lacks.
TEST(VerwaltungswegBüro, EinZweiterBenutzerOhneEinstellungenStartetDieInstallation)
{
    Büro büro;
    if (!büro.bereit())
        GTEST_SKIP() << "needs root, useradd and setpriv to start the program as a second real user";
    const fs::path& prog = büro.prog;
    const fs::path& wurzel = büro.wurzel;
    // The administrator's installation: the machine-wide settings beside
    // the program folder, nothing of them in his own home.
    büro.einrichten();
    const std::string maschine = slurp(prog / "registry" / "HKEY_LOCAL_MACHINE.reg");
    EXPECT_NE(maschine.find("glPrjPf"), std::string::npos) << maschine;
    EXPECT_NE(slurp(prog / "registry" / "HKEY_CLASSES_ROOT.reg").find("Textora"), std::string::npos);
    EXPECT_FALSE(fs::exists(büro.admin / ".local/share/custra/registry/HKEY_LOCAL_MACHINE.reg"));
    struct stat st {};
    ASSERT_EQ(::stat((prog / "registry" / "HKEY_LOCAL_MACHINE.reg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0044, 0044u);  // readable by every user of the installation

    // The second user, as a real user of his own: a home without settings.
    EXPECT_TRUE(büro.alsBerndStarten("Korvane", "Zelm Custra"));
    EXPECT_TRUE(büro.alsBerndStarten("Diagvel", "Quillmarode Diagnose (V1.0.1.41)"));
    // His own settings, made in his home from the machine-wide defaults.
    const std::string eigene = büro.berndsEinstellungen();
    EXPECT_NE(eigene.find("glAdrPf"), std::string::npos) << eigene;
    EXPECT_EQ(slurp(prog / "registry" / "HKEY_LOCAL_MACHINE.reg"), maschine);  // the installation's stay as they were

    // The installed service in its foreground mode, on a socket folder that
    // does not exist yet.
    setuptest::EnvGuard env;
    const fs::path svc = wurzel / "svc" / "neu";
    fs::create_directories(wurzel / "svc");
    env.set("CUSTRA_SERTAVO_DIR", svc.string());
    const fs::path dienstLog = wurzel / "dienst.log";
    const pid_t dienst = setuptest::spawnLogged({(prog / "Sertavo").string(), "-f"}, wurzel / "dienst.out", dienstLog);
    ASSERT_GT(dienst, 0);
    büro.prozesse.push_back(dienst);
    EXPECT_TRUE(waitUntil(wurzel, [&] { return fs::exists(svc / "sertavo.sock"); })) << slurp(dienstLog);
}

// The administrator moves the office's project folder after a user has
// started once: at his next start the user works in the new folder (his
// copy made at the first start does not hide the change), while a folder
// he chose himself stays his. His temporary files go to a folder of his
// own that he may write, not to the program folder's, which is the
// administrator's.
TEST(VerwaltungswegBüro, DerNeueProjektordnerDesAdministratorsGiltBeimNächstenStartDesBenutzers)
{
    Büro büro;
    if (!büro.bereit())
        GTEST_SKIP() << "needs root, useradd and setpriv to start the program as a second real user";
    büro.einrichten();
    const std::string programm = novalink::programKey("Zelm Custra", "4.00.012");
    const auto eintrag = [](const std::string& name, const std::string& wert) {
        return "\"" + name + "\"=\"" + wert + "\"\r\n";
    };
    ASSERT_TRUE(büro.alsBerndStarten("Korvane", "Zelm Custra"));
    büro.beenden();
    const std::string prog = büro.prog.string() + "/";
    EXPECT_NE(büro.berndsEinstellungen().find(eintrag("glPrjPf", prog + "Projekte/")), std::string::npos)
        << büro.berndsEinstellungen();

    // The administrator's change: the office's project folder elsewhere.
    const fs::path projekte = büro.wurzel / "buero" / "Projekte";
    fs::create_directories(projekte);
    {
        setuptest::EnvGuard maschine;
        maschine.set("CUSTRA_MACHINE_REGISTRY_DIR", (büro.prog / "registry").string());
        registry::setValue(registry::Hive::LocalMachine, programm, "glPrjPf",
                           registry::Value::string(projekte.string() + "/"));
        registry::setValue(registry::Hive::LocalMachine, programm, "glExpPf",
                           registry::Value::string(büro.wurzel.string() + "/buero/Export/"));
    }
    // Bernd's own choice of the export folder, made before the change.
    const fs::path hive = büro.home / ".local/share/custra/registry/HKEY_CURRENT_USER.reg";
    std::string eigene = slurp(hive);
    const std::string alterExport = eintrag("glExpPf", prog + "Export/");
    const std::size_t at = eigene.find(alterExport);
    ASSERT_NE(at, std::string::npos) << eigene;
    eigene.replace(at, alterExport.size(), eintrag("glExpPf", büro.home.string() + "/Export/"));
    spit(hive, eigene);

    ASSERT_TRUE(büro.alsBerndStarten("Korvane", "Zelm Custra"));
    eigene = büro.berndsEinstellungen();
    EXPECT_NE(eigene.find(eintrag("glPrjPf", projekte.string() + "/")), std::string::npos) << eigene;
    EXPECT_NE(eigene.find(eintrag("glExpPf", büro.home.string() + "/Export/")), std::string::npos) << eigene;

    // His temporary folder: his own, writable by him alone.
    const std::string temp = büro.home.string() + "/.cache/custra/Temp/";
    EXPECT_NE(eigene.find(eintrag("glTmpPf", temp)), std::string::npos) << eigene;
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, büro.bernd->uid);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A second user whose home holds no settings, who never started Korvane,
// starts Diagvel: the temporary folder it shows for the installation's
// product (and proposes the trace log in) is one he may write, his own,
// not the program folder's, which only the administrator may write. The
// probe mails the shown profile to the hot line; the report it attaches
// holds what the window shows.
TEST(VerwaltungswegBüro, DiagvelZeigtEinemNeuenBenutzerEinenTemporärenOrdnerDenErSchreibenDarf)
{
    Büro büro;
    if (!büro.bereit())
        GTEST_SKIP() << "needs root, useradd and setpriv to start the program as a second real user";
    büro.einrichten();
    // A stand-in xdg-email first on his path writes down its arguments.
    const fs::path werkzeuge = büro.wurzel / "werkzeuge", aufruf = büro.home / "xdg-email.argumente";
    fs::create_directories(werkzeuge);
    ::chmod(werkzeuge.c_str(), 0755);
    spit(werkzeuge / "xdg-email",
         "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ENDE; } >> '" + aufruf.string() + "'\n");
    ASSERT_EQ(::chmod((werkzeuge / "xdg-email").c_str(), 0755), 0);
    setuptest::EnvGuard env;
    const char* pfad = std::getenv("PATH");
    env.set("PATH", werkzeuge.string() + ":" + (pfad ? pfad : "/usr/bin:/bin"));
    env.set("FENSTERSONDE_NACH", "Quillmarode Diagnose");
    env.set("FENSTERSONDE_BEFEHL", "Datei|Protokoll per Mail senden ...");
    env.set("FENSTERSONDE_EINGABE", "Bauleitung Nord");
    ASSERT_TRUE(büro.alsBerndStarten("Diagvel", "Quillmarode Diagnose (V1.0.1.41)"));
    const bool gemailt = waitUntil(
        büro.home, [&] { return slurp(aufruf).find("ENDE\n") != std::string::npos; },
        std::chrono::milliseconds(60000));
    ASSERT_TRUE(gemailt) << slurp(büro.home / "Diagvel.fenster") << slurp(büro.wurzel / "Diagvel.err");
    const std::string bericht = angehängterBericht(mailArgumente(aufruf));
    ASSERT_FALSE(bericht.empty()) << slurp(aufruf);
    // His own temporary folder, made for him alone, its state (a text of
    // its own after it) without a note: he may write it. The installation's
    // temporary folder is not named.
    const std::string temp = büro.home.string() + "/.cache/custra/Temp/";
    const std::string zustand = "     {HKLM}";
    EXPECT_NE(bericht.find(temp + char(zustand.size()) + zustand), std::string::npos) << bericht;
    EXPECT_EQ(bericht.find(büro.prog.string() + "/Temp/"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, büro.bernd->uid);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// An installation of the earlier layout kept the machine-wide settings in
// the administrator's own registry folder (a REGEDIT4 file as the registry
// writes it: CR LF, one section per key). The set-up of today's layout
// into the same program folder carries every machine-wide value into the
// installation's settings: the update servers, the trusted key, the mail
// CA, the shared project and address folders, the administrator's header
// library; a value the administrator already set in the installation's
// settings stays, one still at the set-up's default gives way. It says
// what it carried and names what it could not (a folder that is gone, the
// program folder of another place); the old file is renamed, so a later
// set-up carries nothing again over later changes.
TEST(VerwaltungswegBüro, DasEinrichtenÜbernimmtDieMaschinenweitenEinstellungenDerFrüherenInstallation)
{
    std::string vorlage = (fs::temp_directory_path() / "custra-upgrade-XXXXXX").string();
    ASSERT_NE(::mkdtemp(vorlage.data()), nullptr);
    const fs::path wurzel = vorlage;
    struct Aufräumen {
        fs::path wurzel;
        ~Aufräumen()
        {
            std::error_code egal;
            fs::remove_all(wurzel, egal);
        }
    } aufräumen{wurzel};
    const fs::path prog = wurzel / "Korvane", admin = wurzel / "admin", büro = wurzel / "buero";
    for (const fs::path& p : {prog, admin, büro / "Projekte", büro / "Adressen"})
        fs::create_directories(p);
    setuptest::EnvGuard env;
    for (const char* v : {"CUSTRA_REGISTRY_DIR", "CUSTRA_MACHINE_REGISTRY_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                          "XDG_CACHE_HOME", "CUSTRA_MODAL_LOG"})
        env.set(v, std::nullopt);
    env.set("HOME", admin.string());

    // What the earlier installation left: its hive in the administrator's
    // registry folder, its key and CA files.
    const fs::path alt = admin / ".local/share/custra/registry/HKEY_LOCAL_MACHINE.reg";
    fs::create_directories(alt.parent_path());
    spit(prog / "buero.pub", "untrusted comment: minisign public key\nRWQ=\n");
    spit(wurzel / "buero-ca.pem", "-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n");
    const std::string p = prog.string() + "/", b = büro.string() + "/";
    const std::string firma = "[HKEY_LOCAL_MACHINE\\Software\\ING. ZELM - Die Quillmarode GmbH\\";
    spit(alt, "REGEDIT4\r\n\r\n" + firma + "Common]\r\n\"glAdrPf\"=\"" + b + "Adressen/\"\r\n\"glUsrHom\"=\"" + p +
                  "\"\r\n\"glTmpPf\"=\"" + p + "Temp/\"\r\n\"LUServer(1)\"=\"updates.buero.example:8000\"\r\n"
                  "\"LUServer(2)\"=\"backup.buero.example\"\r\n\"LUTrustedKey\"=\"buero.pub\"\r\n\"MailCaFile\"=\"" +
                  wurzel.string() + "/buero-ca.pem\"\r\n\"glPPDruckKopfFile\"=\"BueroKopf\"\r\n"
                  "\"MaxLogEntries\"=dword:00000fa0\r\n\r\n" +
                  firma + "Zelm Custra\\4.0]\r\n\"glExePf\"=\"" + p + "\"\r\n\"glPrjPf\"=\"" + b +
                  "Projekte/\"\r\n\"glStmPf\"=\"" + p + "Stammdaten/\"\r\n\"glExpPf\"=\"" + wurzel.string() +
                  "/weg/Export/\"\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows Messaging Subsystem]\r\n"
                  "\"OLEMessaging\"=\"1\"\r\n\r\n");
    // The installation's own settings already hold one value the
    // administrator set and one at the set-up's default.
    {
        setuptest::EnvGuard maschine;
        maschine.set("CUSTRA_MACHINE_REGISTRY_DIR", (prog / "registry").string());
        registry::setValue(registry::Hive::LocalMachine, novalink::commonKey(), "LUServer(2)",
                           registry::Value::string("neu.buero.example"));
        registry::setValue(registry::Hive::LocalMachine, novalink::programKey("Zelm Custra", "4.00.012"), "glPrjPf",
                           registry::Value::string(p + "Projekte/"));
    }

    ASSERT_EQ(einrichten(prog, wurzel / "einrichten.log"), 0) << slurp(wurzel / "einrichten.log");
    setuptest::EnvGuard maschine;
    maschine.set("CUSTRA_MACHINE_REGISTRY_DIR", (prog / "registry").string());
    const auto wert = [](const std::string& key, const std::string& name) {
        const auto v = registry::getValue(registry::Hive::LocalMachine, key, name);
        return v ? v->text() : std::string("(fehlt)");
    };
    const std::string common = novalink::commonKey(), programm = novalink::programKey("Zelm Custra", "4.00.012");
    const struct {
        std::string key, name, erwartet;
    } werte[] = {
        {common, "LUServer(1)", "updates.buero.example:8000"},
        {common, "LUServer(2)", "neu.buero.example"},  // the administrator's, set here already
        {common, "LUTrustedKey", "buero.pub"},
        {common, "MailCaFile", wurzel.string() + "/buero-ca.pem"},
        {common, "glAdrPf", b + "Adressen/"},
        {common, "glPPDruckKopfFile", "BueroKopf"},
        {common, "MaxLogEntries", "4000"},
        {programm, "glPrjPf", b + "Projekte/"},  // over the set-up's default
        {programm, "glExePf", p},
        {programm, "glExpPf", p + "Export/"},  // the old folder is gone: the default
        {"SOFTWARE\\Microsoft\\Windows Messaging Subsystem", "OLEMessaging", "1"},
    };
    for (const auto& w : werte)
        EXPECT_EQ(wert(w.key, w.name), w.erwartet) << w.name;
    const std::string bericht = slurp(wurzel / "einrichten.log");
    EXPECT_NE(bericht.find("Die maschinenweiten Einstellungen der früheren Installation (" + alt.string() +
                           ") wurden übernommen:\n"),
              std::string::npos)
        << bericht;
    for (const char* z : {"  Common\\LUServer(1)\n", "  Common\\LUTrustedKey\n", "  Common\\MailCaFile\n",
                          "  Common\\glAdrPf\n", "  Zelm Custra\\4.0\\glPrjPf\n",
                          // below the key of the same name in another case
                          "  Software\\Microsoft\\Windows Messaging Subsystem\\OLEMessaging\n"})
        EXPECT_NE(bericht.find(z), std::string::npos) << z << bericht;
    EXPECT_NE(bericht.find("Nicht übernommen:\n"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("  Common\\LUServer(2): hier gilt schon neu.buero.example\n"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("  Zelm Custra\\4.0\\glExpPf: den Ordner " + wurzel.string() +
                           "/weg/Export/ gibt es nicht mehr\n"),
              std::string::npos)
        << bericht;
    EXPECT_FALSE(fs::exists(alt));
    EXPECT_TRUE(fs::exists(alt.string() + ".übernommen"));

    // The update client of the installation finds its servers and key.
    setuptest::EnvGuard ohne;
    ohne.set("CUSTRA_MACHINE_REGISTRY_DIR", (prog / "registry").string());
    const novalink::StartSettings s = novalink::readStartSettings(programm, false, false);
    EXPECT_EQ(s.servers, (std::vector<std::string>{"HTTP://UPDATES.BUERO.EXAMPLE:8000/", "HTTP://NEU.BUERO.EXAMPLE/"}));
    EXPECT_EQ(s.trustedKeyFile, p + "buero.pub");

    // A later set-up carries nothing again over the administrator's later
    // change.
    registry::setValue(registry::Hive::LocalMachine, common, "LUServer(1)", registry::Value::string("anders.example"));
    ASSERT_EQ(einrichten(prog, wurzel / "nochmal.log"), 0) << slurp(wurzel / "nochmal.log");
    EXPECT_EQ(wert(common, "LUServer(1)"), "anders.example");
    EXPECT_EQ(slurp(wurzel / "nochmal.log").find("früheren Installation"), std::string::npos);
}

} // namespace
} // namespace korvaneqt
