// The run against a real loopback update server (Python's standard
// library), with files signed by the minisign tool.
#include "update/UpdateRun.h"
#include "platform/files/Installationsjournal.h"

#include "platform/base/SystemLibrary.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/ProxyProcess.h"
#include "platform/base/testing/Kindprozess.h"
#include "platform/base/testing/TempFolder.h"
#include "LoopbackServer.h"
#include "update/ArchiveUnpack.h"
#include "update/ClsNovalink.h"
#include "update/InstalledRecord.h"
#include "update/NovalinkSettings.h"
#include "update/UpdateProtocol.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace novalink {
namespace {

// Whether libzip was in the process before main(): the update client must
// not load it at its start.
const bool zipLoadedAtStart = base::SystemLibrary::isLoaded("libzip.so.4");

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string unhex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// The recording window.
class Host : public RunHost {
public:
    std::vector<std::string> log, messages, opened;
    std::vector<std::string> questions;
    bool confirm = true;
    bool restart = false;
    int closeAfterBarValues = -1;  // close the window after this many file-bar moves
    int barMoves = 0;

    void AddInfoLine(const std::string& text) override { log.push_back(text); }
    void setAction(const std::string&) override {}
    void setBar(int bar, double, double value) override
    {
        if (bar == 0 && value > 0)
            ++barMoves;
    }
    void showProgress() override {}
    bool confirmTransfer(const std::string& text) override
    {
        questions.push_back(text);
        return confirm;
    }
    void message(const std::string& text, bool) override { messages.push_back(text); }
    bool askRestart(const std::string& text) override
    {
        questions.push_back(text);
        return restart;
    }
    void showTips(const std::string&) override {}
    void shellOpen(const std::string& path, const std::string& verb) override { opened.push_back(verb + " " + path); }
    bool processEvents() override { return closeAfterBarValues < 0 || barMoves < closeAfterBarValues; }

    bool logged(const std::string& line) const
    {
        for (const auto& l : log)
            if (l == line)
                return true;
        return false;
    }
};

struct Request {
    std::string method, path, body;
};

class UpdateRunTest : public ::testing::Test {
public:
    base::test::TempFolder tmp;
    std::string root, client, target, keyDir;
    pid_t server = -1;
    int port = 0;
    Host host;
    http::Client http;

    void SetUp() override
    {
        root = tmp.path() + "/srv";
        client = tmp.path() + "/client";
        target = tmp.path() + "/prog";
        keyDir = tmp.path() + "/keys";
        for (const auto& d : {root, root + "/upd", client, target, keyDir})
            ::mkdir(d.c_str(), 0700);
        ASSERT_EQ(std::system(("minisign -G -W -f -p " + keyDir + "/trusted.pub -s " + keyDir +
                               "/trusted.key >/dev/null 2>&1")
                                  .c_str()),
                  0);
        startServer();
        ::unsetenv("http_proxy");
        ::unsetenv("HTTP_PROXY");
        ::unsetenv("https_proxy");
        ::unsetenv("all_proxy");
    }

    void TearDown() override
    {
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
    }

    void startServer()
    {
        server = test::startUpdateServer(std::string(CUSTRA_TEST_DATA) + "/update_server.py", root,
                                         tmp.path() + "/requests.log", port);
        ASSERT_GT(server, 0);
        ASSERT_GT(port, 0);
    }

    std::string serverAddress() const { return "HTTP://127.0.0.1:" + std::to_string(port) + "/"; }

    std::vector<Request> requests() const
    {
        std::vector<Request> out;
        std::istringstream in(base::test::readFile(tmp.path() + "/requests.log"));
        std::string line;
        while (std::getline(in, line)) {
            Request r;
            const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
            r.method = line.substr(0, a);
            r.path = line.substr(a + 1, b - a - 1);
            r.body = unhex(line.substr(b + 1));
            out.push_back(r);
        }
        return out;
    }

    // A file on the server with its signature; the trusted comment names
    // file, target key and version unless told otherwise.
    void offer(const std::string& name, const std::string& bytes, const std::string& key = "glExePf",
               const std::string& version = "4-1", const std::string& signedName = "", const std::string& signer = "trusted",
               const std::string& date = "")
    {
        base::test::writeFile(root + "/upd/" + name, bytes);
        const std::string comment = trustedCommentFor(signedName.empty() ? name : signedName, key, version, date);
        const std::string cmd = "minisign -S -s " + keyDir + "/" + signer + ".key -m " + root + "/upd/" + name +
                                " -t '" + comment + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    void answer(const std::vector<std::string>& entries, int status = -1)
    {
        std::string a = std::string(kDefaultIdentLine) + "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=" +
                        std::to_string(status) + "\r\nSessionID=S-9\r\n[Info]\r\nVersion=4.00.013\r\nTOTDURL=\r\n"
                        "[Files]\r\nFileCount=" + std::to_string(entries.size()) + "\r\n";
        for (std::size_t i = 0; i < entries.size(); ++i)
            a += entryKey(static_cast<int>(i + 1)) + "=x|" + entries[i] + "\r\n";
        base::test::writeFile(root + "/answer.txt", a);
    }

    static std::string entry(const std::string& name, std::size_t size, const std::string& key = "glExePf",
                             const std::string& version = "4-1", const std::string& date = "01.02.2005 10:00:00")
    {
        return name + "|" + version + "|" + date.substr(0, 10) + "|" + date.substr(11) + "|" + std::to_string(size) +
               "|" + key + "|upd/|False|False|True|False|";
    }

    RunConfig config()
    {
        RunConfig c;
        c.clientFolder = client;
        c.server = serverAddress();
        c.connection.accessType = 1;
        c.connection.connectTimeoutSeconds = 5;
        c.progName = "Zelm Custra";
        c.exeName = "Korvane";
        c.progVersion = "4.00.012";
        c.osText = "Linux";
        c.userName = "anna";
        c.luStartPrg = "Korvane";
        c.folders = {{"glExePf", target}, {"glAdrPf", ""}};
        c.identLine = std::string(kDefaultIdentLine);
        c.trustedKeyFile = keyDir + "/trusted.pub";
        c.versionOf = [](const std::string& path) -> std::optional<std::uint64_t> {
            // Test files carry their version in a first line "V<high>-<low>".
            const std::string s = base::test::readFile(path);
            if (s.size() < 4 || s[0] != 'V')
                return std::nullopt;
            const std::size_t dash = s.find('-');
            const std::size_t end = s.find('\n');
            return (std::stoull(s.substr(1, dash - 1)) << 32) | std::stoull(s.substr(dash + 1, end - dash - 1));
        };
        return c;
    }

    RunResult runOnce(RunConfig c)
    {
        http.setOptions(c.connection);
        UpdateRun run(std::move(c), host, http);
        return run.run();
    }
};

TEST_F(UpdateRunTest, RequestSequenceAndFileInstalled)
{
    const std::string bytes = "V4-1\nnew library";
    offer("A.DLL", bytes);
    answer({entry("A.DLL", bytes.size())});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold");

    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_FALSE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), bytes);
    EXPECT_FALSE(exists(client + "/downloads/update.txt"));
    EXPECT_FALSE(exists(client + "/downloads/A.DLL"));  // neither distributable nor opened
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Das Update für das Programm Zelm Custra wurde durchgeführt.\n\n");
    EXPECT_TRUE(host.logged("A.DLL wurde erfolgreich kopiert."));
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0], "Für das Update des Programmes Zelm Custra auf die Version 4.00.013 sind " +
                                     std::to_string(bytes.size()) +
                                     " Bytes zu übertragen.\nWollen Sie mit der Übertragung nun beginnen?");
    EXPECT_EQ(host.questions[1], "Wollen Sie Zelm Custra nun starten?");

    const auto req = requests();
    ASSERT_EQ(req.size(), 5u);
    EXPECT_EQ(req[0].method, "POST");
    EXPECT_EQ(req[0].path, "/cgi-bin/novalink_cgi.exe");
    const ClsNovalink s;
    EXPECT_EQ(req[0].body, "CGI_AP_Aktion=START UPDATE&CGI_AP_Version=" + s.Scramble(1, "4.00.012") +
                               "&CGI_AP_Produkt=" + s.Scramble(1, "Korvane") + "&CGI_AP_OSVersion=" +
                               s.Scramble(1, "Linux") + "&CGI_AP_WindowsUserName=" + s.Scramble(1, "anna") +
                               "&CGI_AP_LUStartPrg=Korvane");
    EXPECT_EQ(s.Scramble(-1, s.Scramble(1, "4.00.012")), "4.00.012");
    // The signature comes first, so the file is checked as it arrives.
    EXPECT_EQ(req[1].method + " " + req[1].path, "GET /upd/A.DLL.minisig");
    EXPECT_EQ(req[2].method + " " + req[2].path, "GET /upd/A.DLL");
    EXPECT_EQ(req[3].body, "CGI_AP_Aktion=GET FILE&CGI_AP_FileToGo=upd/A.DLL&CGI_AP_SessionID=S-9&"
                           "CGI_AP_ErrorCode=0&CGI_AP_FileSize=" + std::to_string(bytes.size()));
    EXPECT_EQ(req[4].body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=0&CGI_AP_SessionID=S-9");
}

TEST_F(UpdateRunTest, WholeRunThroughNamedProxyWithPassword)
{
    const std::string bytes = "V4-1\nnew library";
    offer("A.DLL", bytes);
    answer({entry("A.DLL", bytes.size())});
    int proxyPort = 0;
    const pid_t proxy = base::test::startTinyproxy(tmp.path(), "anna", "geheim.1_x", proxyPort);
    ASSERT_GT(proxy, 0);

    struct Row {
        const char* password;
        bool admitted;
    };
    // A wrong password is refused by the proxy: the server sees nothing and
    // the old file stays.
    const Row rows[] = {{"falsch", false}, {"", false}, {"geheim.1_x", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        base::test::writeFile(target + "/A.DLL", "V4-0\nold");
        ::unlink((tmp.path() + "/requests.log").c_str());
        host = Host{};
        ConnectionSettings connection;
        connection.option = 2;
        connection.server = "127.0.0.1:" + std::to_string(proxyPort);
        connection.user = "anna";
        connection.password = row.password;
        RunConfig c = config();
        c.connection = transferOptions(connection);
        c.connection.connectTimeoutSeconds = 5;
        const RunResult r = runOnce(std::move(c));
        EXPECT_FALSE(exists(client + "/downloads/update.txt"));
        if (row.admitted) {
            EXPECT_EQ(r.errorCode, 0);
            EXPECT_FALSE(r.installFailed);
            EXPECT_EQ(base::test::readFile(target + "/A.DLL"), bytes);
            EXPECT_TRUE(host.logged("A.DLL wurde erfolgreich kopiert."));
            const auto req = requests();
            ASSERT_EQ(req.size(), 5u);
            EXPECT_EQ(req[0].body.substr(0, 26), "CGI_AP_Aktion=START UPDATE");
            EXPECT_EQ(req[1].method + " " + req[1].path, "GET /upd/A.DLL.minisig");
            EXPECT_EQ(req[2].method + " " + req[2].path, "GET /upd/A.DLL");
            EXPECT_EQ(req[3].body.substr(0, 22), "CGI_AP_Aktion=GET FILE");
            EXPECT_EQ(req[4].body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=0&CGI_AP_SessionID=S-9");
        } else {
            EXPECT_NE(r.errorCode, 0);
            EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold");
            EXPECT_FALSE(exists(tmp.path() + "/requests.log"));
            EXPECT_TRUE(host.logged("Update nicht verfügbar! Wenden Sie sich an Ihren Administrator"));
        }
    }
    ::kill(proxy, SIGTERM);
    ::waitpid(proxy, nullptr, 0);
}

TEST_F(UpdateRunTest, RefusedDownloadsInstallNothing)
{
    struct Row {
        const char* name;
        std::function<void(UpdateRunTest&)> prepare;
        int code;
        const char* line;
        const char* reason = nullptr;  // the line before it that says why
    };
    const std::string bytes = "V4-1\npayload";
    const Row rows[] = {
        {"wrong size",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes);
             t.answer({entry("A.DLL", bytes.size() + 1)});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!", "Die Übertragung der Datei A.DLL wurde abgebrochen (12 von 13 Bytes)."},
        // The server's error page is a complete answer: stored, then refused by its size.
        {"missing file",
         [&](UpdateRunTest& t) { t.answer({entry("A.DLL", bytes.size())}); }, 10,
         "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"tampered file",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes);
             base::test::writeFile(t.root + "/upd/A.DLL", "V4-1\npayloaD");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL ist ungültig."},
        {"longer than announced",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes + std::string(100000, 'x'));
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!", "Die Datei A.DLL ist größer als angekündigt."},
        {"missing signature",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes);
             ::unlink((t.root + "/upd/A.DLL.minisig").c_str());
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL fehlt."},
        {"signed under another name",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glExePf", "4-1", "B.DLL");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL gilt für die Datei B.DLL."},
        {"signed for another target",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glPrjPf");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL gilt für das Ziel glPrjPf statt glExePf."},
        {"signed as another version",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glExePf", "4-2");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL gilt für die Version 4-2 statt 4-1."},
        {"signed by another key",
         [&](UpdateRunTest& t) {
             ASSERT_EQ(std::system(("minisign -G -W -f -p " + t.keyDir + "/other.pub -s " + t.keyDir +
                                    "/other.key >/dev/null 2>&1")
                                       .c_str()),
                       0);
             t.offer("A.DLL", bytes, "glExePf", "4-1", "", "other");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL ist ungültig."},
        {"older version note without a version field",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", "V3-0\nold one", "glExePf", "", "", "trusted", "01.02.2005 10:00:00");
             t.answer({entry("A.DLL", 12, "glExePf", "")});  // "V3-0\nold one" is 12 bytes
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Datei A.DLL ist älter als die installierte."},
        // Without a version the date decides, so the signature must carry it.
        {"no version and no signed date",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", "text", "glExePf", "");
             t.answer({entry("A.DLL", 4, "glExePf", "")});
         },
         10, "Datei A.DLL wurde abgelehnt!",
         "Die Signatur der Datei A.DLL nennt kein Datum (die Datei hat keine Version)."},
        {"signed with another date",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", "text", "glExePf", "", "", "trusted", "01.02.2005 10:00:00");
             t.answer({entry("A.DLL", 4, "glExePf", "", "01.02.2006 10:00:00")});
         },
         10, "Datei A.DLL wurde abgelehnt!", "Die Signatur der Datei A.DLL gilt für das Datum 01.02.2005 10:00:00 statt 01.02.2006 10:00:00."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        host = Host{};
        ::unlink((tmp.path() + "/requests.log").c_str());
        for (const char* f : {"/upd/A.DLL", "/upd/A.DLL.minisig"})
            ::unlink((root + f).c_str());
        base::test::writeFile(target + "/A.DLL", "V4-0\nold");
        const utimbuf old{978307200, 978307200};  // 2001: the offered date is later
        ::utime((target + "/A.DLL").c_str(), &old);
        startServer();
        r.prepare(*this);
        const RunResult res = runOnce(config());
        EXPECT_EQ(res.errorCode, r.code);
        EXPECT_TRUE(host.logged(r.line));
        // The reason is logged right before the failure line, and a refused
        // file is never "in Ordnung".
        if (r.reason) {
            ASSERT_GE(host.log.size(), 2u);
            const auto at = std::find(host.log.begin(), host.log.end(), r.line);
            ASSERT_NE(at, host.log.begin());
            EXPECT_EQ(*(at - 1), r.reason);
        }
        EXPECT_FALSE(host.logged("Datei A.DLL ist in Ordnung!"));
        EXPECT_FALSE(exists(client + "/downloads/A.DLL"));  // a refused download is removed at once
        EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold");
        const auto req = requests();
        ASSERT_FALSE(req.empty());
        EXPECT_EQ(req.back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=" + std::to_string(r.code) +
                                       "&CGI_AP_SessionID=S-9");
        for (const Request& q : req)
            EXPECT_EQ(q.body.find("GET FILE"), std::string::npos);
        // A file that came whole and was refused is boxed with the reason,
        // not as faultily transferred.
        const bool whole = std::string(r.line).find("abgelehnt") != std::string::npos;
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], std::string(whole ? r.reason : r.line) +
                                        "\n\nDas Update für das Programm Zelm Custra wurde nicht durchgeführt.");
    }
}

TEST_F(UpdateRunTest, OlderSignedOfferNeverReplacesANewerOne)
{
    struct Step {
        const char* name;
        const char* bytes;
        const char* version;     // "" for a file without version
        const char* signedDate;  // in the signature
        const char* entryDate;   // in the server's answer
        int code;                // 0 installed, 2 not needed by the record, 10 refused
        const char* reason;
    };
    // A text without version and a data file with one (its bytes carry no
    // version note): first the genuine newer release, then older releases,
    // genuinely signed, offered again. The installed file's time is set back
    // before each offer, so that only the signature and the record stop them.
    const char* other = "Die Signatur der Datei X.TXT gilt für das Datum 01.06.2025 10:00:00 statt 01.01.2027 "
                        "10:00:00.";
    const Step steps[] = {
        {"newer release", "Stand 2026", "", "16.12.2026 10:00:00", "16.12.2026 10:00:00", 0, nullptr},
        {"older release, later entry date", "Stand 2025", "", "01.06.2025 10:00:00", "01.01.2027 10:00:00", 10, other},
        // The record's date, not the file's time: nothing is fetched.
        {"older release, its own date", "Stand 2025", "", "01.06.2025 10:00:00", "01.06.2025 10:00:00", 2, nullptr},
        {"same release again", "Stand 2026", "", "16.12.2026 10:00:00", "16.12.2026 10:00:00", 2, nullptr},
        // A version alone says nothing against a dated stand; signed with
        // both, the date decides, then the version.
        {"versioned only", "data 4.2", "4-2", "", "01.02.2027 10:00:00", 10,
         "Die Signatur der Datei X.TXT nennt weder Version noch Datum, die sich mit der installierten vergleichen "
         "lassen."},
        {"versioned newer", "data 4.2", "4-2", "01.02.2027 10:00:00", "01.02.2027 10:00:00", 0, nullptr},
        {"versioned equal, later entry date", "data 4.2", "4-2", "", "01.02.2028 10:00:00", 2, nullptr},
        {"versioned older", "data 4.1", "4-1", "", "01.02.2028 10:00:00", 2, nullptr},
    };
    std::string current;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        host = Host{};
        if (!current.empty()) {
            const utimbuf old{978307200, 978307200};  // 2001
            ::utime((target + "/X.TXT").c_str(), &old);
        }
        ::unlink((root + "/upd/X.TXT.minisig").c_str());
        offer("X.TXT", st.bytes, "glExePf", st.version, "", "trusted", st.signedDate);
        answer({entry("X.TXT", std::string(st.bytes).size(), "glExePf", st.version, st.entryDate)});
        const RunResult r = runOnce(config());
        EXPECT_EQ(r.errorCode, st.code);
        if (st.code == 0) {
            EXPECT_FALSE(r.installFailed);
            current = st.bytes;
        } else if (st.code == 2) {
            EXPECT_EQ(host.messages, std::vector<std::string>{"Sie verfügen über die aktuellste Version!"});
        } else {
            EXPECT_TRUE(host.logged(st.reason));
            EXPECT_TRUE(host.logged("Datei X.TXT wurde abgelehnt!"));
        }
        EXPECT_EQ(requests().back().body,
                  "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=" + std::to_string(st.code) + "&CGI_AP_SessionID=S-9");
        EXPECT_EQ(base::test::readFile(target + "/X.TXT"), current);
    }
    // The record of what was installed, readable beside the files.
    EXPECT_EQ(base::test::readFile(target + "/.novalink-stand"), "X.TXT\t4-2\t01.02.2027 10:00:00\n");
}

// The replay rule as one table: the installed file (a data file without a
// version note) with each kind of record, against offers signed with a
// version, a date or both, each older, equal and newer than the installed
// stand (version 4-12, dated 01.06.2026 10:00:00).
TEST_F(UpdateRunTest, ReplayRuleOverRecordAndSignature)
{
    enum Record { None, Dated, Versioned, SetUp };
    enum Signature { VersionOnly, DateOnly, Both };
    struct Offer {
        const char* version;
        const char* date;
    };
    const Offer ages[3] = {{"4-11", "01.01.2026 10:00:00"}, {"4-12", "01.06.2026 10:00:00"},
                           {"4-13", "01.12.2026 10:00:00"}};
    const char* const ageNames[3] = {"older", "equal", "newer"};
    // Per record and signature the outcome for older, equal and newer:
    // + installed, = not needed by the recorded stand (nothing fetched),
    // i refused as not comparable.
    const char* const expected[4][3] = {
        {"iii", "+++", "+++"},  // no record: the file's time, which a version alone cannot pass
        {"==i", "==+", "==+"},  // a dated record: a version alone cannot show it newer
        {"==+", "iii", "==+"},  // a record with a version only: a date alone cannot
        {"==i", "==+", "==+"},  // the set-up's record: the file's time when it was placed
    };
    const char* const recordNames[4] = {"none", "dated", "versioned", "set-up"};
    const char* const signatureNames[3] = {"version only", "date only", "both"};
    const std::string incomparable =
        "Die Signatur der Datei X.TXT nennt weder Version noch Datum, die sich mit der installierten vergleichen lassen.";
    for (int rec = None; rec <= SetUp; ++rec) {
        for (int sig = VersionOnly; sig <= Both; ++sig) {
            for (int age = 0; age < 3; ++age) {
                SCOPED_TRACE(std::string(recordNames[rec]) + ", " + signatureNames[sig] + ", " + ageNames[age]);
                host = Host{};
                const std::string installed = "Stand Juni 2026";
                base::test::writeFile(target + "/X.TXT", installed);
                ::unlink((target + "/.novalink-stand").c_str());
                switch (rec) {
                case None:
                    break;
                case Dated:
                    base::test::writeFile(target + "/.novalink-stand", "X.TXT\t\t01.06.2026 10:00:00\n");
                    break;
                case Versioned:
                    base::test::writeFile(target + "/.novalink-stand", "X.TXT\t4-12\t\n");
                    break;
                case SetUp: {
                    // 01.06.2026 10:00:00 in Vienna (summer time).
                    const utimbuf t{1780300800, 1780300800};
                    ASSERT_EQ(::utime((target + "/X.TXT").c_str(), &t), 0);
                    ASSERT_TRUE(recordPlacedFiles(target, {"X.TXT"}, config().versionOf));
                    EXPECT_EQ(base::test::readFile(target + "/.novalink-stand"), "X.TXT\t\t01.06.2026 10:00:00\n");
                    break;
                }
                }
                // The file's own time plays no part: set far back, so that
                // the record and the signature alone decide.
                const utimbuf old{978307200, 978307200};  // 2001
                ::utime((target + "/X.TXT").c_str(), &old);
                const std::string version = sig == DateOnly ? "" : ages[age].version;
                const std::string signedDate = sig == VersionOnly ? "" : ages[age].date;
                const std::string bytes = std::string("Stand ") + ageNames[age];
                ::unlink((root + "/upd/X.TXT.minisig").c_str());
                offer("X.TXT", bytes, "glExePf", version, "", "trusted", signedDate);
                answer({entry("X.TXT", bytes.size(), "glExePf", version, ages[age].date)});
                const RunResult r = runOnce(config());
                const char outcome = expected[rec][sig][age];
                if (outcome == '=') {
                    EXPECT_EQ(r.errorCode, 2);
                    EXPECT_EQ(base::test::readFile(target + "/X.TXT"), installed);
                    EXPECT_EQ(host.messages, std::vector<std::string>{"Sie verfügen über die aktuellste Version!"});
                    EXPECT_EQ(requests().back().body,
                              "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=2&CGI_AP_SessionID=S-9");
                } else if (outcome == '+') {
                    EXPECT_EQ(r.errorCode, 0);
                    EXPECT_EQ(base::test::readFile(target + "/X.TXT"), bytes);
                    // The record holds what was installed: its version and its date.
                    EXPECT_EQ(base::test::readFile(target + "/.novalink-stand"),
                              "X.TXT\t" + version + "\t" + ages[age].date + "\n");
                } else {
                    EXPECT_EQ(r.errorCode, 10);
                    EXPECT_EQ(base::test::readFile(target + "/X.TXT"), installed);
                    EXPECT_TRUE(host.logged(incomparable));
                    ASSERT_FALSE(host.messages.empty());
                    EXPECT_NE(host.messages.back().find("wurde nicht durchgeführt"), std::string::npos);
                    EXPECT_EQ(requests().back().body,
                              "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=10&CGI_AP_SessionID=S-9");
                }
                EXPECT_FALSE(exists(client + "/downloads/X.TXT"));
            }
        }
    }
}

TEST_F(UpdateRunTest, NoServerEndsWithCode6AndNoReport)
{
    TearDown();
    server = -1;
    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 6);
    EXPECT_TRUE(host.logged("Probleme bei der Kommunikation mit " + serverAddress()));
    EXPECT_TRUE(host.logged("Update nicht verfügbar! Wenden Sie sich an Ihren Administrator"));
    EXPECT_FALSE(exists(client + "/downloads/update.txt"));
}

TEST_F(UpdateRunTest, AnswerCodesAndTheirMessages)
{
    struct Row {
        int status;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {1, 1, "Für dieses Produkt ist kein kein Update verfügbar!"},
        {2, 2, "Sie verfügen über die aktuellste Version!"},
        {7, 5, "Update nicht verfügbar! Wenden Sie sich an Ihren Administrator"},  // an unknown status ends the run
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        host = Host{};
        ::unlink((tmp.path() + "/requests.log").c_str());
        answer({}, r.status);
        const RunResult res = runOnce(config());
        EXPECT_EQ(res.errorCode, r.code);
        if (r.message) {
            ASSERT_EQ(host.messages.size(), 1u);
            EXPECT_EQ(host.messages[0], r.message);
        } else {
            EXPECT_TRUE(host.messages.empty());
        }
        const auto req = requests();
        ASSERT_EQ(req.size(), 2u);
        EXPECT_EQ(req[1].body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=" + std::to_string(r.code) +
                                   "&CGI_AP_SessionID=S-9");
    }
    // FileCount 0 with files following: nothing to transfer.
    host = Host{};
    answer({}, -1);
    EXPECT_EQ(runOnce(config()).errorCode, 2);
}

// Two files offered, one of them into a project folder that cannot be
// written (missing, or a file in the folder's place), before or after the
// other: the end of the run names the file that failed, never the other,
// and both targets stay as they were.
TEST_F(UpdateRunTest, TheFailedCopyNamesTheFileThatFailedInEitherOrder)
{
    struct Row {
        const char* name;
        bool projectFirst;
        bool folderIsAFile;
    };
    const Row rows[] = {{"project file second, folder missing", false, false},
                        {"project file first, folder missing", true, false},
                        {"project file second, a file in the folder's place", false, true},
                        {"project file first, a file in the folder's place", true, true}};
    const std::string datum = "16.12.2026 10:00:00";
    offer("Hinweis.txt", "Hinweis 2026", "glExePf", "", "", "trusted", datum);
    offer("Gewerke.txt", "Gewerke 2026", "glPrjPf", "", "", "trusted", datum);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host = Host{};
        const std::string projects = tmp.path() + "/projekte";
        std::filesystem::remove_all(projects);
        if (row.folderIsAFile)
            base::test::writeFile(projects, "no folder");
        base::test::writeFile(target + "/Hinweis.txt", "Hinweis 2025");
        const utimbuf alt{1735725600, 1735725600};  // 01.01.2025
        ASSERT_EQ(::utime((target + "/Hinweis.txt").c_str(), &alt), 0);
        ::unlink((target + "/.novalink-stand").c_str());
        const std::string hinweis = entry("Hinweis.txt", 12, "glExePf", "", datum),
                          gewerke = entry("Gewerke.txt", 12, "glPrjPf", "", datum);
        answer(row.projectFirst ? std::vector<std::string>{gewerke, hinweis} : std::vector<std::string>{hinweis, gewerke});
        RunConfig c = config();
        c.folders["glPrjPf"] = projects;
        const RunResult r = runOnce(c);
        EXPECT_EQ(r.errorCode, 11);
        EXPECT_TRUE(r.installFailed);
        EXPECT_TRUE(host.logged("Gewerke.txt konnte nicht kopiert werden!"));
        EXPECT_FALSE(host.logged("Hinweis.txt konnte nicht kopiert werden!"));
        EXPECT_FALSE(host.logged("Hinweis.txt wurde erfolgreich kopiert."));
        EXPECT_EQ(base::test::readFile(target + "/Hinweis.txt"), "Hinweis 2025");
        EXPECT_EQ(std::filesystem::is_regular_file(projects), row.folderIsAFile);
    }
    std::filesystem::remove(tmp.path() + "/projekte");
}

TEST_F(UpdateRunTest, DeclinedTransferSendsCode9)
{
    offer("A.DLL", "V4-1\nx");
    answer({entry("A.DLL", 6)});
    host.confirm = false;
    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 9);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Novalink wurde vorzeitig beendet!");
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(UpdateRunTest, FailedCopyRestoresEveryReplacedFile)
{
    // The second target folder is missing: the first file, already staged,
    // must not stay replaced.
    offer("A.DLL", "V4-1\nnew a");
    offer("B.DLL", "V4-1\nnew b", "glPrjPf");
    answer({entry("A.DLL", 10), entry("B.DLL", 10, "glPrjPf")});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold a");
    RunConfig c = config();
    c.folders["glPrjPf"] = tmp.path() + "/missing";
    const RunResult r = runOnce(c);
    EXPECT_EQ(r.errorCode, 11);
    EXPECT_TRUE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
    // The file that failed is named, not the one that was staged.
    EXPECT_TRUE(host.logged("B.DLL konnte nicht kopiert werden!"));
    EXPECT_FALSE(host.logged("A.DLL konnte nicht kopiert werden!"));
    ASSERT_EQ(host.messages.size(), 1u);
    // The message says which folder could not be written.
    EXPECT_EQ(host.messages[0], "Das Zielverzeichnis " + tmp.path() + "/missing ist nicht zugänglich (" +
                                    std::strerror(ENOENT) +
                                    ").\n\nDas Update für das Programm Zelm Custra konnte nicht durchgeführt werden. "
                                    "Die bisherigen Dateien wurden wiederhergestellt.");
    // Nothing staged is left behind in the target folder.
    int files = 0;
    for (const char* name : {"A.DLL"})
        files += exists(target + "/" + name);
    EXPECT_EQ(files, 1);
    // The server hears that the run failed.
    const auto req = requests();
    EXPECT_EQ(req.back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=11&CGI_AP_SessionID=S-9");
}

// A three-file run (two programs replaced, one library new in a second
// folder) killed before each link and rename that puts its set in place:
// at that moment every target name that was there still is; the next run
// undoes the half-done set (every target as it was, the new library gone)
// and removes every copy the killed run left; the record of what was
// installed never names the new release while the old files stand.
TEST_F(UpdateRunTest, ARunKilledBeforeEachRenameIsUndoneByTheNextRunWithNoNameMissing)
{
    const std::string zweiter = tmp.path() + "/zweiter";
    ::mkdir(zweiter.c_str(), 0755);
    offer("A.DLL", "V4-1\nnew a");
    offer("B.EXE", "V4-1\nnew b");
    offer("C.DLL", "V4-1\nnew c", "glPrjPf");
    auto kopien = [&] {
        std::vector<std::string> k;
        for (const std::string& o : {target, zweiter})
            for (const auto& e : std::filesystem::directory_iterator(o)) {
                const std::string n = e.path().filename().string();
                if (n.find(".novalink-") != std::string::npos && n != ".novalink-stand")
                    k.push_back(n);
            }
        return k;
    };
    int getötet = 0;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        answer({entry("A.DLL", 10), entry("B.EXE", 10), entry("C.DLL", 10, "glPrjPf")});
        base::test::writeFile(target + "/A.DLL", "V4-0\nold a");
        base::test::writeFile(target + "/B.EXE", "V4-0\nold b");
        std::filesystem::remove(zweiter + "/C.DLL");
        std::filesystem::remove(target + "/.novalink-stand");
        RunConfig c = config();
        c.folders["glPrjPf"] = zweiter;
        const int status = base::test::imKindprozess([&] {
            files::vorDemEinsetzen = [&, k = 0]() mutable {
                if (!exists(target + "/A.DLL") || !exists(target + "/B.EXE"))
                    ::_exit(7);  // a target name missing
                if (++k == n)
                    ::_exit(3);
            };
            const RunResult r = runOnce(c);
            return r.errorCode == 0 && !r.installFailed ? 0 : 5;
        });
        ASSERT_TRUE(status == 0 || status == 3) << status;
        if (status == 0) {
            EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-1\nnew a");
            EXPECT_EQ(base::test::readFile(zweiter + "/C.DLL"), "V4-1\nnew c");
            EXPECT_TRUE(kopien().empty());
            EXPECT_GE(getötet, 5);  // a link and a rename per replaced file, a rename for the new one
            return;
        }
        ++getötet;
        EXPECT_TRUE(exists(target + "/A.DLL"));
        EXPECT_TRUE(exists(target + "/B.EXE"));
        // The next run (it has nothing to install) undoes the set first.
        answer({}, 2);
        host = Host{};
        runOnce(c);
        EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
        EXPECT_EQ(base::test::readFile(target + "/B.EXE"), "V4-0\nold b");
        EXPECT_FALSE(exists(zweiter + "/C.DLL"));
        EXPECT_EQ(readInstalledRecord(target).count("A.DLL"), 0u);
        EXPECT_TRUE(kopien().empty()) << kopien().front();
        if (HasFailure())
            return;
    }
    FAIL() << "never got through";
}

TEST_F(UpdateRunTest, CancelDuringDownloadLeavesTargetsUnchanged)
{
    std::string big = "V4-1\n";
    big += std::string(400000, 'z');
    offer("A.DLL", big);
    base::test::writeFile(root + "/slow.txt", "upd/A.DLL");
    answer({entry("A.DLL", big.size())});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold");
    host.closeAfterBarValues = 2;
    const RunResult r = runOnce(config());
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold");
    const auto req = requests();
    ASSERT_EQ(req.size(), 3u);  // START UPDATE, the signature and the file: nothing after the cancel
    EXPECT_EQ(req[2].path, "/upd/A.DLL");
    EXPECT_FALSE(exists(client + "/downloads/A.DLL"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(UpdateRunTest, SecondClientOnTheSameDownloadFolderRefused)
{
    answer({}, 2);
    ::mkdir((client + "/downloads").c_str(), 0700);
    const int fd = ::open((client + "/downloads.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // flock locks belong to the open file, so a second open in this process
    // is refused like another client.
    const RunResult r = runOnce(config());
    ::close(fd);
    EXPECT_TRUE(r.refused);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Novalink wird bereits ausgeführt!");
    EXPECT_TRUE(requests().empty());
}

// The lock file of a run that was killed stays behind, but its lock went
// with the process: the next run goes ahead, as it does after a run that
// was killed while it held the lock in a process of its own.
TEST_F(UpdateRunTest, TheLockFileOfAKilledRunDoesNotStopTheNext)
{
    answer({}, 2);
    ::mkdir((client + "/downloads").c_str(), 0700);
    const pid_t killed = ::fork();
    if (killed == 0) {
        const int fd = ::open((client + "/downloads.lock").c_str(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    // Once the child holds the lock, it is killed.
    for (int i = 0; i < 500; ++i) {
        const int probe = ::open((client + "/downloads.lock").c_str(), O_RDWR);
        const bool held = probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0;
        if (probe >= 0)
            ::close(probe);
        if (held)
            break;
        ::usleep(10000);
    }
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ASSERT_TRUE(exists(client + "/downloads.lock"));
    const RunResult r = runOnce(config());
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.errorCode, 2);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Sie verfügen über die aktuellste Version!");
}

// The names left in a folder.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    return names;
}

TEST_F(UpdateRunTest, ServiceModeRefusesUserWritableTargetsAndSkipsOpening)
{
    offer("A.DLL", "V4-1\nnew a");
    answer({entry("A.DLL", 10)});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold a");
    ::chmod(target.c_str(), 0777);
    const std::string cache = tmp.path() + "/cache";
    ::mkdir(cache.c_str(), 0700);
    RunConfig c = config();
    c.serviceMode = true;
    c.downloadBase = cache;
    const RunResult r = runOnce(c);
    EXPECT_TRUE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.questions.size(), 1u);  // no restart offer under the service
    // The downloads lay in a folder of the run's own, gone with the run;
    // nothing was left in the client's folder.
    EXPECT_EQ(namesIn(cache), std::vector<std::string>{});
    EXPECT_EQ(namesIn(client), std::vector<std::string>{});

    // A refused download: the run's folder goes as well.
    host = Host{};
    offer("A.DLL", "V4-1\nnew a", "glExePf", "4-1", "B.DLL");
    const RunResult refused = runOnce(c);
    EXPECT_EQ(refused.errorCode, 10);
    EXPECT_EQ(namesIn(cache), std::vector<std::string>{});
    EXPECT_EQ(namesIn(client), std::vector<std::string>{});
}

// Under the install service (root) for a member of its group: the
// root-only program folder is written by the service, the user's own
// project folder as that user; a folder the user may not write fails the
// whole run and the program folder stays as it was.
TEST_F(UpdateRunTest, ServiceWritesTheProgramFolderAndTheCallersFolderAsTheCaller)
{
    if (::geteuid() != 0 || ::access("/usr/sbin/useradd", X_OK) != 0)
        GTEST_SKIP() << "needs root and useradd for a real unprivileged caller";
    if (!::getpwnam("custra-test-anna")) {
        ASSERT_EQ(std::system("/usr/sbin/useradd -M -N -s /usr/sbin/nologin custra-test-anna"), 0);
    }
    const passwd* anna = ::getpwnam("custra-test-anna");
    ASSERT_NE(anna, nullptr);
    // The program folder must be root-only all the way up: below the build
    // folder where that holds, else below /var/lib (a checkout under /tmp
    // has a world-writable ancestor).
    const auto rootOnlyUp = [](std::string path) {
        for (;;) {
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || st.st_uid != 0 || (st.st_mode & 022) != 0)
                return false;
            if (path == "/")
                return true;
            const auto slash = path.find_last_of('/');
            path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
        }
    };
    const std::string base = rootOnlyUp(CUSTRA_BINARY_DIR) ? std::string(CUSTRA_BINARY_DIR) : std::string("/var/lib");
    if (!rootOnlyUp(base))
        GTEST_SKIP() << "no root-only folder for the program folder (" << base << ")";
    std::string tmpl = base + "/service-target-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string programs = tmpl;
    ::chmod(programs.c_str(), 0755);
    const std::string projects = tmp.path() + "/projekte", foreign = tmp.path() + "/fremd";
    ::chmod(tmp.path().c_str(), 0755);
    for (const auto& d : {projects, foreign})
        ::mkdir(d.c_str(), 0755);
    ASSERT_EQ(::chown(projects.c_str(), anna->pw_uid, anna->pw_gid), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    // An office's shared folder: root's, writable through the team's group,
    // of which the caller is a member besides her own group; and a folder of
    // a group she is not in.
    for (const char* g : {"custra-test-team", "custra-test-other"})
        if (!::getgrnam(g)) {
            ASSERT_EQ(std::system(("/usr/sbin/groupadd " + std::string(g)).c_str()), 0);
        }
    ASSERT_EQ(std::system("/usr/sbin/usermod -a -G custra-test-team custra-test-anna"), 0);
    const gid_t team = ::getgrnam("custra-test-team")->gr_gid, otherTeam = ::getgrnam("custra-test-other")->gr_gid;
    const std::string shared = tmp.path() + "/gemeinsam", otherShared = tmp.path() + "/andere";
    for (const auto& [d, g] : {std::pair{shared, team}, std::pair{otherShared, otherTeam}}) {
        ::mkdir(d.c_str(), 0755);
        ASSERT_EQ(::chown(d.c_str(), 0, g), 0);
        ::chmod(d.c_str(), 02775);
    }
    const std::string cache = tmp.path() + "/cache";
    ::mkdir(cache.c_str(), 0700);
    base::test::writeFile(programs + "/A.DLL", "V4-0\nold a");
    offer("A.DLL", "V4-1\nnew a");
    offer("P.TXT", "plan", "glPrjPf", "", "", "trusted", "01.02.2005 10:00:00");

    struct Row {
        const char* name;
        std::string projectFolder;
        bool installed;
    };
    const Row rows[] = {{"folder of another user", foreign, false},
                        {"folder of a group the caller is not in", otherShared, false},
                        {"the caller's folder", projects, true},
                        {"folder shared through the caller's group", shared, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host = Host{};
        answer({entry("A.DLL", 10), entry("P.TXT", 4, "glPrjPf", "")});
        RunConfig c = config();
        c.serviceMode = true;
        c.callerUid = static_cast<int>(anna->pw_uid);
        c.callerGid = static_cast<int>(anna->pw_gid);
        c.callerGroups = {anna->pw_gid, team};
        c.downloadBase = cache;
        c.folders = {{"glExePf", programs}, {"glPrjPf", row.projectFolder}};
        base::test::writeFile(programs + "/A.DLL", "V4-0\nold a");
        ::unlink((programs + "/.novalink-stand").c_str());
        const RunResult r = runOnce(c);
        EXPECT_EQ(r.errorCode, row.installed ? 0 : 11);
        EXPECT_EQ(r.installFailed, !row.installed);
        struct stat a {}, p {};
        ASSERT_EQ(::stat((programs + "/A.DLL").c_str(), &a), 0);
        EXPECT_EQ(namesIn(cache), std::vector<std::string>{});  // the run's downloads are gone
        if (!row.installed) {
            EXPECT_EQ(base::test::readFile(programs + "/A.DLL"), "V4-0\nold a");
            EXPECT_FALSE(exists(row.projectFolder + "/P.TXT"));
            EXPECT_TRUE(host.logged("P.TXT konnte nicht kopiert werden!"));
            EXPECT_EQ(requests().back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=11&CGI_AP_SessionID=S-9");
            continue;
        }
        EXPECT_EQ(base::test::readFile(programs + "/A.DLL"), "V4-1\nnew a");
        EXPECT_EQ(a.st_uid, 0u);
        const std::string placed = row.projectFolder + "/P.TXT";
        ASSERT_EQ(::stat(placed.c_str(), &p), 0);
        EXPECT_EQ(base::test::readFile(placed), "plan");
        EXPECT_EQ(p.st_uid, anna->pw_uid);  // written as the caller
        struct stat rec {};
        ASSERT_EQ(::stat((row.projectFolder + "/.novalink-stand").c_str(), &rec), 0);
        EXPECT_EQ(rec.st_uid, anna->pw_uid);
    }
    // The service's own identity is back.
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), 0);
    std::system(("rm -rf " + programs).c_str());
}

// The README's worked example of an update server, run as it stands there
// (python3 -m http.server with its CGI script, keys and signature made by
// minisign), on a free port instead of 8000: the client installs the file.
TEST_F(UpdateRunTest, TheReadmesUpdateServerServesAnUpdate)
{
    const std::string readme = base::test::readFile(std::string(CUSTRA_TEST_DATA) + "/../../../README.md");
    const std::size_t at = readme.find("example with `python3 -m http.server` and `minisign`");
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = readme.find("```sh\n", at), to = readme.find("  ```\n", from + 6);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The block without the list item's indentation.
    std::string script;
    std::istringstream lines(readme.substr(from + 6, to - from - 6));
    for (std::string line; std::getline(lines, line);)
        script += (line.rfind("  ", 0) == 0 ? line.substr(2) : line) + "\n";
    // Run by root, http.server runs the script as nobody: the folders open to all.
    const std::string work = tmp.path() + "/readme";
    ::mkdir(work.c_str(), 0755);
    ::chmod(tmp.path().c_str(), 0755);
    base::test::writeFile(work + "/PPStandard.dkf", "Kopfbibliothek 2026");
    const int freePort = base::test::freePort();
    auto replace = [&](const std::string& what, const std::string& with) {
        const std::size_t p = script.find(what);
        ASSERT_NE(p, std::string::npos) << what;
        script.replace(p, what.size(), with);
    };
    replace("/path/to/new/PPStandard.dkf", work + "/PPStandard.dkf");
    replace("python3 -m http.server --cgi --bind 127.0.0.1 8000", "exec python3 -m http.server --cgi --bind 127.0.0.1 " +
                                                                      std::to_string(freePort) + " >/dev/null 2>" + work + "/server.err");
    base::test::writeFile(work + "/server.sh", "set -e\n" + script);
    TearDown();  // the test's own server is not needed
    server = ::fork();
    if (server == 0) {
        ::chdir(work.c_str());
        ::execlp("sh", "sh", (work + "/server.sh").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_TRUE(base::test::waitForPort(freePort));
    RunConfig c = config();
    c.server = "HTTP://127.0.0.1:" + std::to_string(freePort) + "/";
    c.trustedKeyFile = work + "/novalink.pub";
    const RunResult r = runOnce(c);
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_FALSE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/PPStandard.dkf"), "Kopfbibliothek 2026");
    EXPECT_TRUE(host.logged("Datei PPStandard.dkf ist in Ordnung!"));
    if (r.errorCode != 0)
        std::cerr << base::test::readFile(work + "/server.err");
}

// A download that breaks off or stalls: the run says what happened, the
// server still hears END UPDATE with the run's code, and nothing of the
// run stays in the download folder or the target.
TEST_F(UpdateRunTest, ACutOrStalledDownloadEndsWithEndUpdateAndSaysWhatHappened)
{
    const std::string bytes = "V4-1\n" + std::string(200000, 'b');
    struct Row {
        const char* marker;
        std::string line;
    };
    const Row rows[] = {
        {"cut.txt", "Die Verbindung zum Server " + serverAddress() +
                        " wurde während der Übertragung der Datei B.DLL unterbrochen (100.002 von 200.005 Bytes "
                        "empfangen)."},
        {"stall.txt", "Die Übertragung der Datei B.DLL ist stehen geblieben: der Server " + serverAddress() +
                          " hat 1 Sekunden lang keine Daten gesendet (100.002 von 200.005 Bytes empfangen)."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.marker);
        host = Host{};
        for (const char* m : {"/cut.txt", "/stall.txt"})
            ::unlink((root + m).c_str());
        base::test::writeFile(target + "/A.DLL", "V4-0\nold a");
        base::test::writeFile(target + "/B.DLL", "V4-0\nold b");
        offer("A.DLL", "V4-1\nnew a");
        offer("B.DLL", bytes);
        base::test::writeFile(root + "/" + r.marker, "upd/B.DLL");
        answer({entry("A.DLL", 10), entry("B.DLL", bytes.size())});
        RunConfig c = config();
        c.connection.lowSpeedSeconds = 1;  // a stall is given up after a second
        const RunResult res = runOnce(c);
        EXPECT_EQ(res.errorCode, 8);
        EXPECT_TRUE(host.logged(r.line)) << ::testing::PrintToString(host.log);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], r.line + "\n\nDas Update für das Programm Zelm Custra wurde nicht durchgeführt.");
        EXPECT_EQ(requests().back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=8&CGI_AP_SessionID=S-9");
        EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
        EXPECT_EQ(base::test::readFile(target + "/B.DLL"), "V4-0\nold b");
        // The accepted first download went with the run.
        for (const char* n : {"A.DLL", "B.DLL", "update.txt"})
            EXPECT_FALSE(exists(client + "/downloads/" + n)) << n;
    }
}

// The update decisions as one table, each file signed as the README says
// (the trusted comment written out here, not by the client's own code;
// versions as the high and the low word of the version note, so a file of
// version 4.0.0.13 is "262144-13"): the installed stand (a record, the
// file's time, its version note), the offer (signed date, signed version,
// the version note of its bytes), equal offers, rows the client cannot
// place and a target folder that holds the file without a record; each
// with the decision and the code END UPDATE reports.
TEST_F(UpdateRunTest, UpdateDecisions)
{
    const std::string projects = tmp.path() + "/prj";
    ::mkdir(projects.c_str(), 0700);
    const time_t y2001 = 978307200, y2027 = 1798761600;  // 01.01.2001, 01.01.2027
    struct Installed {
        std::string folder;  // "" for the program folder
        std::string bytes;   // "" for no installed file
        std::string record;  // the record line's version and date, "" for no record
        time_t fileTime = y2001;
    };
    struct Offered {
        std::string name, key, bytes, version, signedDate, entryDate;
    };
    struct Row {
        const char* name;
        Installed installed;
        std::vector<Offered> offers;
        int code;
        bool fetched;        // anything was downloaded
        std::string line;    // a line the run logs ("" none)
    };
    const std::string d2026_06 = "01.06.2026 10:00:00", d2026_12 = "01.12.2026 10:00:00";
    const Row rows[] = {
        {"recorded date older than the signed one, file installed later",
         {"", "Stand 1", "\t" + d2026_06, y2027}, {{"X.TXT", "glExePf", "Stand 2", "", d2026_12, d2026_12}}, 0, true, ""},
        {"recorded date newer than the signed one", {"", "Stand 1", "\t" + d2026_12, y2001},
         {{"X.TXT", "glExePf", "Stand 2", "", d2026_06, d2026_06}}, 2, false, ""},
        {"no record: the file's time, older", {"", "Stand 1", "", y2001},
         {{"X.TXT", "glExePf", "Stand 2", "", d2026_06, d2026_06}}, 0, true, ""},
        {"no record: the file's time, newer", {"", "Stand 1", "", y2027},
         {{"X.TXT", "glExePf", "Stand 2", "", d2026_06, d2026_06}}, 2, false, ""},
        {"signed version above the recorded one", {"", "V262144-12\n", "262144-12\t", y2027},
         {{"X.TXT", "glExePf", "V262144-13\n", "262144-13", "", d2026_06}}, 0, true, ""},
        {"signed version below the recorded one", {"", "V262144-13\n", "262144-13\t", y2001},
         {{"X.TXT", "glExePf", "V262144-12\n", "262144-12", "", d2026_12}}, 2, false, ""},
        {"equal offer with a later entry date", {"", "V262144-14\n", "262144-14\t" + d2026_06, y2001},
         {{"X.TXT", "glExePf", "V262144-14\n", "262144-14", "", d2026_12}}, 2, false, ""},
        {"version note of the installed file, no record", {"", "V262144-12\n", "", y2027},
         {{"X.TXT", "glExePf", "V262144-13\n", "262144-13", "", d2026_06}}, 0, true, ""},
        {"version note of the offered bytes below the installed version", {"", "V262144-12\n", "262144-12\t", y2001},
         {{"X.TXT", "glExePf", "V262144-11\n", "262144-13", "", d2026_06}}, 10, true,
         "Die Datei X.TXT ist älter als die installierte."},
        {"a row with a target this client does not know, beside a good one", {"", "Stand 1", "\t" + d2026_06, y2001},
         {{"X.TXT", "glExePf", "Stand 2", "", d2026_12, d2026_12}, {"V.DOT", "glDocVorlPf", "Vorlage", "", d2026_12, d2026_12}},
         10, false, "Die Datei V.DOT (File002) hat das Ziel \"glDocVorlPf\", für das es hier kein Verzeichnis gibt."},
        {"a mistyped target", {}, {{"X.TXT", "glExPf", "Stand 2", "", d2026_12, d2026_12}}, 10, false,
         "Die Datei X.TXT (File001) hat das Ziel \"glExPf\", für das es hier kein Verzeichnis gibt."},
        {"the Windows folder", {}, {{"A.DLL", "WinDir", "V4-1\n", "4-1", "", d2026_12}}, 10, false,
         "Die Datei A.DLL (File001) hat das Ziel \"WinDir\", für das es hier kein Verzeichnis gibt."},
        {"only opened, never placed", {}, {{"L.TXT", "OnlyShellExecute", "lies mich", "", d2026_12, d2026_12}}, 0, true,
         "L.TXT konnte nicht kopiert werden!"},
        {"a project folder with the file and no record: a version cannot be compared",
         {projects, "Gewerke", "", y2001}, {{"X.TXT", "glPrjPf", "V262144-13\n", "262144-13", "", d2026_06}}, 10, true,
         "Die Signatur der Datei X.TXT nennt weder Version noch Datum, die sich mit der installierten vergleichen "
         "lassen."},
        {"a project folder with the file and no record: a later signed date", {projects, "Gewerke", "", y2001},
         {{"X.TXT", "glPrjPf", "Gewerke 2", "", d2026_06, d2026_06}}, 0, true, ""},
        {"a project folder without the file", {projects, "", "", y2001},
         {{"X.TXT", "glPrjPf", "V262144-13\n", "262144-13", "", d2026_06}}, 0, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host = Host{};
        ::unlink((tmp.path() + "/requests.log").c_str());
        for (const std::string& f : {target, projects}) {
            for (const char* n : {"/X.TXT", "/A.DLL", "/L.TXT", "/.novalink-stand"})
                ::unlink((f + n).c_str());
        }
        const std::string folder = r.installed.folder.empty() ? target : r.installed.folder;
        if (!r.installed.bytes.empty()) {
            base::test::writeFile(folder + "/X.TXT", r.installed.bytes);
            if (!r.installed.record.empty())
                base::test::writeFile(folder + "/.novalink-stand", "X.TXT\t" + r.installed.record + "\n");
            const utimbuf t{r.installed.fileTime, r.installed.fileTime};
            ASSERT_EQ(::utime((folder + "/X.TXT").c_str(), &t), 0);
        }
        std::vector<std::string> rowsOffered;
        for (const Offered& o : r.offers) {
            base::test::writeFile(root + "/upd/" + o.name, o.bytes);
            ::unlink((root + "/upd/" + o.name + ".minisig").c_str());
            std::string comment = "file:" + o.name + "\ttarget:" + o.key + "\tversion:" + o.version;
            if (!o.signedDate.empty())
                comment += "\tdate:" + o.signedDate;
            ASSERT_EQ(std::system(("minisign -S -s " + keyDir + "/trusted.key -m " + root + "/upd/" + o.name +
                                   " -t \"$(printf '" + comment + "')\" >/dev/null 2>&1")
                                      .c_str()),
                      0);
            rowsOffered.push_back(entry(o.name, o.bytes.size(), o.key, o.version, o.entryDate));
        }
        answer(rowsOffered);
        RunConfig c = config();
        c.folders["glPrjPf"] = projects;
        const RunResult res = runOnce(c);
        EXPECT_EQ(res.errorCode, r.code);
        if (!r.line.empty()) {
            EXPECT_TRUE(host.logged(r.line)) << ::testing::PrintToString(host.log);
        }
        const auto req = requests();
        ASSERT_FALSE(req.empty());
        EXPECT_EQ(req.back().body,
                  "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=" + std::to_string(r.code) + "&CGI_AP_SessionID=S-9");
        bool fetched = false;
        for (const Request& q : req)
            fetched = fetched || (q.method == "GET" && q.path.find(".minisig") == std::string::npos);
        EXPECT_EQ(fetched, r.fetched);
        // Installed exactly when the run reports 0, and then every file.
        for (const Offered& o : r.offers) {
            if (o.key == "OnlyShellExecute")
                continue;
            const std::string at = (o.key == "glPrjPf" ? projects : target) + "/" + o.name;
            if (r.code == 0) {
                EXPECT_EQ(base::test::readFile(at), o.bytes) << o.name;
            } else if (o.name == "X.TXT") {
                EXPECT_EQ(base::test::readFile(at), r.installed.bytes) << o.name;
            } else {
                EXPECT_FALSE(exists(at)) << o.name;
            }
        }
        if (r.code == 2) {
            EXPECT_EQ(host.messages, std::vector<std::string>{"Sie verfügen über die aktuellste Version!"});
        }
        if (r.code == 10) {
            EXPECT_NE(host.messages.back().find("wurde nicht durchgeführt."), std::string::npos);
        }
        // A run that installed nothing keeps none of its downloads.
        if (r.code != 0) {
            for (const Offered& o : r.offers)
                EXPECT_FALSE(exists(client + "/downloads/" + o.name)) << o.name;
        }
    }
}

}  // namespace
}  // namespace novalink

namespace novalink {
namespace {

// An archive laid out by Python's zipfile with the given members.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    for (const auto& [name, bytes] : members)
        script += "z.writestr(" + std::string("'") + name + "','" + bytes + "')\n";
    script += "z.close()\n";
    base::test::writeFile(path + ".py", script);
    ASSERT_EQ(std::system(("python3 " + path + ".py " + path).c_str()), 0);
    ::unlink((path + ".py").c_str());
}

TEST(ArchiveLibrary, LibzipIsLoadedByTheFirstArchiveNotAtTheProgramsStart)
{
    EXPECT_FALSE(zipLoadedAtStart);
    base::test::TempFolder tmp;
    makeZip(tmp / "PAKET.ZIP", {{"A.DLL", "member a"}, {"B.DLL", "member b"}});
    const auto names = unpackArchive(tmp / "PAKET.ZIP", tmp.path() + "/");
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"A.DLL", "B.DLL"}));
    EXPECT_EQ(base::test::readFile(tmp / "B.DLL"), "member b");
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libzip.so.4"));
}

TEST_F(UpdateRunTest, ArchiveMembersAllInstalled)
{
    for (const char* archive : {"PAKET.ZIP", "paket.zip"}) {
        SCOPED_TRACE(archive);
        host = Host{};
        ::unlink((tmp.path() + "/requests.log").c_str());
        ::unlink((target + "/A.DLL").c_str());
        ::unlink((target + "/B.DLL").c_str());
        makeZip(root + "/upd/" + archive, {{"A.DLL", "member a"}, {"B.DLL", "member b"}});
        offer(archive, base::test::readFile(root + "/upd/" + archive));
        answer({entry(archive, base::test::readFile(root + "/upd/" + archive).size())});
        const RunResult r = runOnce(config());
        EXPECT_EQ(r.errorCode, 0);
        EXPECT_FALSE(r.installFailed);
        EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "member a");
        EXPECT_EQ(base::test::readFile(target + "/B.DLL"), "member b");
        EXPECT_FALSE(exists(target + "/" + archive));
        EXPECT_TRUE(host.logged("Datei erfolgreich entpackt"));
        const auto req = requests();
        ASSERT_EQ(req.size(), 5u);
        EXPECT_NE(req[3].body.find("CGI_AP_FileToGo=upd/B.DLL&"), std::string::npos);  // the unpacked file
    }
}

TEST_F(UpdateRunTest, ArchiveWithAPathMemberRefused)
{
    makeZip(root + "/upd/PAKET.ZIP", {{"A.DLL", "member a"}, {"../B.DLL", "escape"}});
    offer("PAKET.ZIP", base::test::readFile(root + "/upd/PAKET.ZIP"));
    answer({entry("PAKET.ZIP", base::test::readFile(root + "/upd/PAKET.ZIP").size())});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold");
    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 7);
    EXPECT_TRUE(host.logged("Datei NICHT erfolgreich entpackt"));
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold");
    EXPECT_FALSE(exists(client + "/B.DLL"));
    EXPECT_FALSE(exists(client + "/downloads/A.DLL"));
    const auto req = requests();
    ASSERT_GE(req.size(), 2u);
    EXPECT_NE(req[req.size() - 2].body.find("CGI_AP_ErrorCode=7"), std::string::npos);  // GET FILE carries 7
    EXPECT_EQ(req.back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=7&CGI_AP_SessionID=S-9");
}

}  // namespace
}  // namespace novalink
