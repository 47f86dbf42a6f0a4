// The engine against real loopback servers: aiosmtpd in plain, STARTTLS
// and TLS mode with a test CA made by openssl, and a POP3 responder over
// TLS. Stored mails are read back by Python's email package.
#include "platform/mail/SmtpEngine.h"

#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TestCa.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace mail {
namespace {

// Folder given by the build; the Python peers and the mail parser are started from here.
const std::string kData = CUSTRA_TEST_DATA;

std::string run(const std::string& command)
{
    return base::test::commandOutput(command);
}

// Two lower-case digits per byte, so a body with NUL or line breaks fits on one line of the
// parser's output: "x" (0x78) becomes "78".
std::string hex(const std::string& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast comes before the shift because char may be signed: 0xff would otherwise be -1
        // and index before the start of digits. As unsigned it gives 15 and 15, so "ff".
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// A port on which nothing listens while the test runs.
int closedPort()
{
    // Static, so repeated calls return the same port and the object behind it lives until the
    // process ends.
    static const base::test::ClosedPort stopped;
    return stopped.port();
}

// A child process bound to a scope: the constructor starts it and takes over the port it listens
// on, the destructor ends it. A port still 0 means the start failed, which is why tests check it
// before they connect.
struct Peer {
    pid_t pid = -1;
    int port = 0;
    explicit Peer(const std::vector<std::string>& argv) { pid = base::test::startPeer(argv, port); }
    ~Peer()
    {
        // With pid 0 or -1, kill would signal the test's own process group or whatever processes
        // the user may signal. waitpid then reaps the child, so it is gone before the next peer
        // starts.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

class Smtp : public ::testing::Test {
protected:
    static inline std::unique_ptr<base::test::TempFolder> pki;  // CA and server certificate
    base::test::TempFolder out{"mail"};
    std::vector<std::string> errors;
    // Declared after errors, hence destroyed before it: the handler set in SetUp writes into that
    // list.
    SmtpEngine engine;

    static void SetUpTestSuite()
    {
        // Once for the whole suite, since making keys and certificates is slow next to a single
        // mail.
        pki = std::make_unique<base::test::TempFolder>("pki");
        base::test::makeTestCa(pki->path());
    }
    static void TearDownTestSuite() { pki.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so a missing certificate shows
        // up here and not as a puzzling TLS error later.
        ASSERT_TRUE(std::filesystem::exists(pki->path() + "/srv.pem")) << "openssl made no certificate";
        // Collects the failure texts. The handler is meant for status 0 alone, so tests also check
        // that the list stays empty for 1 and -1 and, in the address test, for -2 and -3.
        engine.setErrorHandler([this](const std::string& t) { errors.push_back(t); });
        engine.setTimeoutSeconds(10);
    }

    // The arguments are positional: mode, mail folder, certificate and key unless the mode is
    // plain, then user and password if a log-on is wanted. In plain mode the user name therefore
    // follows the folder directly.
    std::unique_ptr<Peer> smtp(const std::string& mode, bool auth = false)
    {
        std::vector<std::string> argv{"/usr/bin/python3", kData + "/smtp_server.py", mode, out.path()};
        if (mode != "plain") {
            argv.push_back(pki->path() + "/srv.pem");
            argv.push_back(pki->path() + "/srv.key");
        }
        if (auth) {
            argv.push_back("anna");
            argv.push_back("Geheim!1");
        }
        auto p = std::make_unique<Peer>(argv);
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one.
        EXPECT_GT(p->port, 0) << "the SMTP peer did not start";
        return p;
    }
    std::string ca() const { return pki->path() + "/ca.pem"; }
    std::string stored(int n, const char* ext) const { return base::test::readFile(out / (std::to_string(n) + ext)); }
    // Looking for the first number is enough only in tests where no mail has been delivered
    // before.
    bool anyStored() const { return std::filesystem::exists(out / "1.eml"); }
    std::string parsed(int n) const { return run("/usr/bin/python3 " + kData + "/parse_mail.py " + (out / (std::to_string(n) + ".eml"))); }
};

TEST_F(Smtp, StartTlsLogOnDeliversHeadersBodyAndAttachmentsAsSent)
{
    const auto server = smtp("starttls", true);
    const std::string pdf = out / "Prüfbericht ä.pdf";
    // The explicit length keeps what follows the NUL, where a C string would end. 16 counts the 15
    // bytes written out plus the literal's closing NUL, so the attachment ends in a zero byte.
    const std::string binary("%PDF\0\x01\xff\r\n.\r\nend", 16);
    base::test::writeFile(pdf, binary);
    const std::string txt = out / "notiz.txt";
    // A line holding a single dot ends the message in SMTP, so it must survive the transfer here
    // and in the body. The bare line feeds must also come back as they are, not as CR LF.
    base::test::writeFile(txt, "Zeile 1\n.\nZeile 3");
    engine.setCaFile(ca());
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    engine.setAuthenticationMode(1);
    engine.setUserName("anna");
    engine.setPassword("Geheim!1");
    const std::string body = "Sehr geehrte Frau Müller,\r\n.\r\nanbei der Bericht.\r\n";
    ASSERT_EQ(1, engine.Send("buero@bau.test", "mueller@kunde.test", "Baustelle Graz – Übergabe für März", body, 0, {pdf, txt}));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ("tls=1 login=anna from=buero@bau.test to=mueller@kunde.test", stored(1, ".meta"));
    // Compared as a whole, so an added, missing or reordered header fails here. Whoever changes
    // the engine's header set must also change the list in the attachment-name test.
    EXPECT_EQ("From: buero@bau.test\n"
              "To: mueller@kunde.test\n"
              "Subject: Baustelle Graz – Übergabe für März\n"
              "Headers: Date,From,To,Subject,Message-ID,MIME-Version,Content-Type\n"
              "Part: text/plain utf-8  " + hex(body) + "\n"
              "Part: application/octet-stream  Prüfbericht ä.pdf " + hex(binary) + "\n"
              "Part: application/octet-stream  notiz.txt " + hex("Zeile 1\n.\nZeile 3") + "\n",
              parsed(1));
}

TEST_F(Smtp, EachConnectionKindDeliversPlainAndHtml)
{
    struct Case {
        const char* mode;
        const char* scheme;  // prefix of the typed server address
        int isHtml;
        const char* tls;
        const char* type;
    } cases[] = {
        {"tls", "smtps://", 0, "tls=1", "text/plain"},
        {"tls", "SMTPS://", 1, "tls=1", "text/html"},
        {"starttls", "smtp://", 1, "tls=1", "text/html"},
        {"starttls", "", 2, "tls=1", "text/plain"},  // only 1 marks HTML
        {"plain", "", 0, "tls=0", "text/plain"},     // a LAN relay without log-on
    };
    engine.setCaFile(ca());
    // Runs on across the servers: they are started one after another on the same folder, so the
    // third case is read from 3.eml and 3.meta.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.scheme + " html " + std::to_string(c.isHtml));
        const auto server = smtp(c.mode);
        engine.setSmtpServer(std::string(c.scheme) + "127.0.0.1:" + std::to_string(server->port));
        ASSERT_EQ(1, engine.Send("a@b.test", "c@d.test", "Plan", "<p>Hallo</p>", c.isHtml, {}));
        ++n;
        EXPECT_EQ(std::string(c.tls) + " login= from=a@b.test to=c@d.test", stored(n, ".meta"));
        EXPECT_NE(std::string::npos, parsed(n).find("Part: " + std::string(c.type) + " utf-8  " + hex("<p>Hallo</p>")));
    }
}

TEST_F(Smtp, LogOnIsRefusedWhenTheServerOffersNoTls)
{
    // The peer knows these credentials, so an engine that sent them unencrypted would deliver the
    // mail; status 0 and an empty folder show that it did not.
    const auto server = smtp("plain", true);  // this server would take a log-on in the clear
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    engine.setAuthenticationMode(1);
    engine.setUserName("anna");
    engine.setPassword("Geheim!1");
    EXPECT_EQ(0, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("STARTTLS"));
    EXPECT_FALSE(anyStored());
}

TEST_F(Smtp, WrongPasswordFailsWithTheServersRefusal)
{
    const auto server = smtp("starttls", true);
    // Without the test CA the mail would already fail at the certificate and never reach the
    // log-on.
    engine.setCaFile(ca());
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    engine.setAuthenticationMode(1);
    engine.setUserName("anna");
    engine.setPassword("falsch");
    EXPECT_EQ(0, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("Anmeldung abgelehnt"));
    // The error text may be shown or logged, so it must not contain the password.
    EXPECT_EQ(std::string::npos, errors[0].find("falsch"));
    EXPECT_FALSE(anyStored());
}

TEST_F(Smtp, CertificateNotTrustedFailsTheMailAndTheCheck)
{
    const auto server = smtp("starttls");
    const std::string address = "127.0.0.1:" + std::to_string(server->port);
    engine.setSmtpServer(address);  // the test CA is not in the system store
    EXPECT_EQ(0, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("TLS"));
    EXPECT_FALSE(engine.CheckServer(address));
    EXPECT_FALSE(anyStored());
}

TEST_F(Smtp, CheckServerTellsUsableServersApart)
{
    const auto tls = smtp("tls");
    const auto plain = smtp("plain");
    engine.setCaFile(ca());
    const struct {
        std::string address;
        bool usable;
    } cases[] = {
        {"smtps://127.0.0.1:" + std::to_string(tls->port), true},
        {" 127.0.0.1:" + std::to_string(plain->port) + " ", true},
        {"127.0.0.1:" + std::to_string(closedPort()), false},  // a stopped server
        {"127.0.0.1:" + std::to_string(plain->port) + "/x", false},
        {"ftp://127.0.0.1:" + std::to_string(plain->port), false},
        {"127.0.0.1:0", false},
        {"127.0.0.1:", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(c.usable, engine.CheckServer(c.address));
    }
}

TEST_F(Smtp, StoppedServerGivesMinusOne)
{
    engine.setSmtpServer("127.0.0.1:" + std::to_string(closedPort()));
    EXPECT_EQ(-1, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    EXPECT_TRUE(errors.empty());
}

// A server that answers MAIL FROM with a line that is no reply, and one
// that never answers DATA: each mail fails within the engine's time-out
// (3 s here, bounded at 20 s), not as "not reachable", and the text says
// what the server answered last.
TEST_F(Smtp, AServerThatStopsAnsweringFailsInTimeWithWhatItSaid)
{
    const struct {
        const char* mode;
        const char* lastAnswer;
    } cases[] = {{"garbage", "Hallo Welt, hier spricht kein Mailserver"}, {"data", "250 OK"}};
    // Replaces the 10 seconds of SetUp. The number appears again in the expected error text, so
    // the two must change together.
    engine.setTimeoutSeconds(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        errors.clear();
        Peer server({"/usr/bin/python3", kData + "/smtp_stumm.py", c.mode});
        ASSERT_GT(server.port, 0);
        engine.setSmtpServer("127.0.0.1:" + std::to_string(server.port));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(0, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
        const auto dauer = std::chrono::steady_clock::now() - start;
        EXPECT_LT(dauer, std::chrono::seconds(20));
        ASSERT_EQ(1u, errors.size());
        EXPECT_NE(std::string::npos, errors[0].find("nicht innerhalb von 3 Sekunden")) << errors[0];
        EXPECT_NE(std::string::npos, errors[0].find(std::string("\"") + c.lastAnswer + "\"")) << errors[0];
    }
}

// Header lines as sent: an encoded subject folds so that no line passes 76
// octets, From carries the sender's name (quoted, or encoded when it needs
// it), and Python's email reads both back as typed.
TEST_F(Smtp, EncodedHeadersFoldWithinSeventySixOctetsAndFromCarriesTheName)
{
    const auto server = smtp("plain");
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    // The rows cover an encoded name, a plain ASCII name whose quotes need backslashes, no name,
    // and a name too long for one line. The last subject has 200 letters without a blank, so
    // folding has to split inside the word.
    const struct {
        std::string name, subject, from;
    } cases[] = {
        {"Jürgen Grüber", "Übergabe der Baustelle Graz – Prüfbericht für März und Änderungen € 1.200,–",
         "Jürgen Grüber <buero@bau.test>"},
        {"Anna \"Ann\" Bauer", "Plan", "\"Anna \\\"Ann\\\" Bauer\" <buero@bau.test>"},
        {"", "ä", "buero@bau.test"},
        {"Österreichische Arbeitsgemeinschaft für Sicherheit auf Baustellen und Gesundheitsschutz",
         std::string(200, 'x') + "ß", "Österreichische Arbeitsgemeinschaft für Sicherheit auf Baustellen und "
                                        "Gesundheitsschutz <buero@bau.test>"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine keeps the name between mails, so the empty name must be set too, or the third
        // mail would carry the second one's.
        engine.setSenderName(c.name);
        ASSERT_EQ(1, engine.Send("buero@bau.test", "c@d.test", c.subject, "x", 0, {}));
        ++n;
        const std::string eml = stored(n, ".eml");
        // The 2 keeps the line break of the last header, without which the loop would skip that
        // line. For "A: b\r\n\r\n" find gives 4 and kopf is "A: b\r\n": the loop measures 4
        // octets, goes on at 6 and stops.
        const std::string kopf = eml.substr(0, eml.find("\r\n\r\n") + 2);
        for (size_t von = 0, bis; (bis = kopf.find("\r\n", von)) != std::string::npos; von = bis + 2)
            EXPECT_LE(bis - von, 76u) << kopf.substr(von, bis - von);
        const std::string p = parsed(n);
        EXPECT_NE(std::string::npos, p.find("From: " + c.from + "\n")) << p;
        EXPECT_NE(std::string::npos, p.find("Subject: " + c.subject + "\n")) << p;
    }
}

TEST_F(Smtp, UnusableOrRefusedAddressesAndTextsSendNothing)
{
    const auto server = smtp("plain");
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    const struct {
        const char* name;
        std::string sender, recipient, subject, attachment;
        int status;
    } cases[] = {
        {"sender with header", "a@b.test\r\nBcc: x@y.test", "c@d.test", "Plan", "", -2},
        {"sender without @", "ab.test", "c@d.test", "Plan", "", -2},
        {"sender refused by server", "refused@b.test", "c@d.test", "Plan", "", -2},
        {"recipient with header", "a@b.test", "c@d.test\nBcc: x@y.test", "Plan", "", -3},
        {"recipient with two @", "a@b.test", "c@d@e.test", "Plan", "", -3},
        {"recipient empty", "a@b.test", "", "Plan", "", -3},
        {"recipient refused by server", "a@b.test", "nobody@d.test", "Plan", "", -3},
        {"subject with header", "a@b.test", "c@d.test", "Plan\r\nBcc: x@y.test", "", 0},
        {"subject with tab", "a@b.test", "c@d.test", "Plan\t2", "", 0},
        {"attachment missing", "a@b.test", "c@d.test", "Plan", out / "fehlt.pdf", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        std::vector<std::string> files;
        if (!c.attachment.empty())
            files.push_back(c.attachment);
        EXPECT_EQ(c.status, engine.Send(c.sender, c.recipient, c.subject, "x", 0, files));
        // Status 0 must report exactly one text; -2 and -3 speak for themselves and report none.
        EXPECT_EQ(c.status == 0 ? 1u : 0u, errors.size());
        EXPECT_FALSE(anyStored());
    }
}

TEST_F(Smtp, AttachmentNameWithLineBreakIsEncodedNotAHeader)
{
    const auto server = smtp("plain");
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    // POSIX allows any byte but "/" and NUL in a file name. Unlike a subject with a line break,
    // such a name does not fail the mail.
    const std::string path = out / "a\r\nX-Evil: 1.txt";
    base::test::writeFile(path, "x");
    ASSERT_EQ(1, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {path}));
    const std::string mail = parsed(1);
    EXPECT_NE(std::string::npos, mail.find("Headers: Date,From,To,Subject,Message-ID,MIME-Version,Content-Type\n"));
    // The parser decodes the name back to its original bytes, line break included; 78 is the
    // content "x". The raw mail checked next must have no line starting with X-Evil.
    EXPECT_NE(std::string::npos, mail.find("Part: application/octet-stream  a\r\nX-Evil: 1.txt 78\n"));
    EXPECT_EQ(std::string::npos, stored(1, ".eml").find("\nX-Evil"));
}

TEST_F(Smtp, PopBeforeSmtpLogsInToPopFirst)
{
    const auto server = smtp("plain");
    // Gets the same folder as the SMTP peer, so both leave their traces in one events file and its
    // line order shows which came first.
    Peer pop({"/usr/bin/python3", kData + "/pop3_server.py", out.path(), pki->path() + "/srv.pem",
              pki->path() + "/srv.key", "anna", "Geheim!1"});
    ASSERT_GT(pop.port, 0);
    engine.setCaFile(ca());
    engine.setSmtpServer("127.0.0.1:" + std::to_string(server->port));
    engine.setPopServer("pop3s://127.0.0.1:" + std::to_string(pop.port));
    engine.setAuthenticationMode(2);
    engine.setUserName("anna");
    engine.setPassword("Geheim!1");
    ASSERT_EQ(1, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    EXPECT_EQ("pop-login anna\nmail\n", base::test::readFile(out / "events"));

    engine.setPassword("falsch");
    errors.clear();
    EXPECT_EQ(0, engine.Send("a@b.test", "c@d.test", "Plan", "x", 0, {}));
    ASSERT_EQ(1u, errors.size());
    EXPECT_NE(std::string::npos, errors[0].find("POP3"));
    // Unchanged from the first mail: the failed POP log-on added no login, and no second mail
    // followed it.
    EXPECT_EQ("pop-login anna\nmail\n", base::test::readFile(out / "events"));
}

}  // namespace
}  // namespace mail
