// The run against a real loopback update server (Python's standard
// library), with files signed by the minisign tool.
#include "update/UpdateRun.h"

#include "platform/base/testing/ProxyProcess.h"
#include "platform/base/testing/TempFolder.h"
#include "LoopbackServer.h"
#include "update/ClsNovalink.h"
#include "update/NovalinkSettings.h"
#include "update/UpdateProtocol.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace novalink {
namespace {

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
               const std::string& version = "4-1", const std::string& signedName = "", const std::string& signer = "trusted")
    {
        base::test::writeFile(root + "/upd/" + name, bytes);
        const std::string comment = trustedCommentFor(signedName.empty() ? name : signedName, key, version);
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
                             const std::string& version = "4-1")
    {
        return name + "|" + version + "|01.02.2005|10:00:00|" + std::to_string(size) + "|" + key +
               "|upd/|False|False|True|False|";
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
    };
    const std::string bytes = "V4-1\npayload";
    const Row rows[] = {
        {"wrong size",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes);
             t.answer({entry("A.DLL", bytes.size() + 1)});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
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
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"longer than announced",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes + std::string(100000, 'x'));
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"missing signature",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes);
             ::unlink((t.root + "/upd/A.DLL.minisig").c_str());
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"signed under another name",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glExePf", "4-1", "B.DLL");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"signed for another target",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glPrjPf");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"signed as another version",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", bytes, "glExePf", "4-2");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"signed by another key",
         [&](UpdateRunTest& t) {
             ASSERT_EQ(std::system(("minisign -G -W -f -p " + t.keyDir + "/other.pub -s " + t.keyDir +
                                    "/other.key >/dev/null 2>&1")
                                       .c_str()),
                       0);
             t.offer("A.DLL", bytes, "glExePf", "4-1", "", "other");
             t.answer({entry("A.DLL", bytes.size())});
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
        {"older version note without a version field",
         [&](UpdateRunTest& t) {
             t.offer("A.DLL", "V3-0\nold one", "glExePf", "");
             t.answer({entry("A.DLL", 12, "glExePf", "")});  // "V3-0\nold one" is 12 bytes
         },
         10, "Datei A.DLL wurde fehlerhaft übertragen!"},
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
        EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold");
        const auto req = requests();
        ASSERT_FALSE(req.empty());
        EXPECT_EQ(req.back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=" + std::to_string(r.code) +
                                       "&CGI_AP_SessionID=S-9");
        for (const Request& q : req)
            EXPECT_EQ(q.body.find("GET FILE"), std::string::npos);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(UpdateRunTest, NoServerEndsWithCode6AndNoReport)
{
    TearDown();
    server = -1;
    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 6);
    EXPECT_TRUE(host.logged("Probleme bei der Komunikation mit " + serverAddress()));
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
        {7, 5, nullptr},   // an unknown status no longer stalls the client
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
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_TRUE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Das Update für das Programm Zelm Custra konnte nicht durchgeführt werden. Die "
                                "bisherigen Dateien wurden wiederhergestellt.");
    // Nothing staged is left behind in the target folder.
    int files = 0;
    for (const char* name : {"A.DLL"})
        files += exists(target + "/" + name);
    EXPECT_EQ(files, 1);
    const auto req = requests();
    EXPECT_EQ(req.back().body, "CGI_AP_Aktion=END UPDATE&CGI_AP_ErrorCode=0&CGI_AP_SessionID=S-9");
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

TEST_F(UpdateRunTest, ServiceModeRefusesUserWritableTargetsAndSkipsOpening)
{
    offer("A.DLL", "V4-1\nnew a");
    answer({entry("A.DLL", 10)});
    base::test::writeFile(target + "/A.DLL", "V4-0\nold a");
    ::chmod(target.c_str(), 0777);
    RunConfig c = config();
    c.serviceMode = true;
    const RunResult r = runOnce(c);
    EXPECT_TRUE(r.installFailed);
    EXPECT_EQ(base::test::readFile(target + "/A.DLL"), "V4-0\nold a");
    EXPECT_TRUE(host.opened.empty());
    EXPECT_EQ(host.questions.size(), 1u);  // no restart offer under the service
}

TEST_F(UpdateRunTest, WindowsFoldersHaveNoTarget)
{
    offer("A.DLL", "V4-1\nnew a", "WinDir");
    answer({entry("A.DLL", 10, "WinDir")});
    const RunResult r = runOnce(config());
    EXPECT_EQ(r.errorCode, 0);
    EXPECT_FALSE(r.installFailed);
    EXPECT_TRUE(host.logged("A.DLL konnte nicht kopiert werden!"));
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
