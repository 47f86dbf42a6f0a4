// The send engines of a run: the SMTP engine against aiosmtpd on loopback
// and against addresses it refuses, the mail program as a recording
// xdg-email on PATH, the messaging session without a profile.
#include "AdressTestSupport.h"
#include "address/ADRMailVersand.h"
#include "address/BIB_CDO.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs one mail at a time through ADRMailVersand and checks the three fields of the result:
// Status, Uebergeben and ErrorText. The number given to BeginSend, Senden and EndSend picks the
// engine: 0 is SMTP, 2 the messaging session, other numbers the mail program. Uebergeben is
// expected true only where the mail program took the mail, since nothing then shows that it was
// sent. The cases share a temporary folder and the PATH of the process, which is put back after
// each test.
class MailVersand : public adrtest::AdressTest {
protected:
    base::test::TempFolder tmp{"versand"};
    // Copied while the fixture is built, before a test changes PATH, because setenv may invalidate
    // the pointer that getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        AdressTest::TearDown();
    }
    std::string ersetzt(std::int32_t n, const std::string& v) const
    {
        std::string t = lang::Sprache().ResS(n);
        // Replaces the first {1} only. A text without {1} makes replace throw std::out_of_range,
        // so the test fails instead of comparing an unfilled text.
        return t.replace(t.find("{1}"), 3, v);
    }
    // An xdg-email that records its arguments and exits with code.
    void mailProgramm(int code)
    {
        fs::create_directories(tmp / "bin");
        const std::string script = tmp / "bin/xdg-email";
        // The temporary stream closes at the end of this statement; Linux refuses to execute a
        // file still open for writing. The script appends one argument per line, so several calls
        // add up in the same args file.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (tmp / "args") << "'\nexit " << code << "\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (tmp / "bin:" + oldPath).c_str(), 1);
    }
};

TEST_F(MailVersand, SmtpFailuresCarryTheTextOfTheirCause)
{
    const base::test::ClosedPort stopped;
    const std::string closed = stopped.address();
    const std::string missing = tmp / "fehlt.pdf";
    // The attachment, sender and recipient rows use the stopped server too: getting their own text
    // rather than the connection's shows that these causes are reported ahead of it.
    const struct {
        const char* name;
        std::string server, sender, address, attachment, text;
    } cases[] = {
        {"stopped server", closed, "buero@bau.test", "a@b.test", "", ersetzt(27835, closed)},
        {"attachment missing", closed, "buero@bau.test", "a@b.test", missing,
         "Die Anlage \"" + missing + "\" kann nicht gelesen werden."},
        // Follows a failure with an event: its text is not carried over.
        {"sender unusable", closed, "buero", "a@b.test", "", ersetzt(27840, "buero")},
        {"recipient with a header", closed, "buero@bau.test", "a@b.test\r\nBcc: x@y.test", "",
         ersetzt(27845, "a@b.test\r\nBcc: x@y.test")},
        {"server address with a path", "mail.test/x", "buero@bau.test", "a@b.test", "", ersetzt(27835, "mail.test/x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ADRMailZugang z;
        z.SmtpServer = c.server;
        z.SenderEmail = c.sender;
        ADRMailVersand v(z);
        v.BeginSend(0);
        std::vector<std::string> files;
        if (!c.attachment.empty())
            files.push_back(c.attachment);
        const ADRMailErgebnis r = v.Senden(0, "Anna", c.address, "Plan", "x", 0, files, {});
        EXPECT_EQ(0, r.Status);
        EXPECT_FALSE(r.Uebergeben);
        EXPECT_EQ(c.text, r.ErrorText);
        v.EndSend(0);
    }
}

TEST_F(MailVersand, SmtpEngineSendsHtmlOnlyForTheHtmlFormat)
{
    int port = 0;
    const pid_t peer = base::test::startPeer(
        {"/usr/bin/python3", std::string(CUSTRA_SOURCE_DIR) + "/platform/mail/tests/data/smtp_server.py", "plain", tmp.path()},
        port);
    // Ends the test here if the server gave no port, before a mail is tried.
    ASSERT_GT(port, 0);
    ADRMailZugang z;
    z.SmtpServer = "127.0.0.1:" + std::to_string(port);
    z.SenderEmail = "buero@bau.test";
    ADRMailVersand v(z);
    v.BeginSend(0);
    const struct {
        int format;
        const char* type;
    } cases[] = {{0, "text/plain"}, {1, "text/plain"}, {2, "text/html"}};  // RTF goes as its source text
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const ADRMailErgebnis r = v.Senden(0, "Anna", "anna@kunde.test", "Plan", "{\\rtf1 x}", c.format, {}, {});
        EXPECT_EQ(1, r.Status);
        EXPECT_FALSE(r.Uebergeben);
        EXPECT_EQ("", r.ErrorText);
        // The server numbers its files from 1 in order of arrival, so n is raised before use:
        // format 0 is read from 1.eml, format 2 from 3.eml.
        const std::string mail = base::test::readFile(tmp / (std::to_string(++n) + ".eml"));
        EXPECT_NE(std::string::npos, mail.find(std::string("Content-Type: ") + c.type + "; charset=UTF-8"));
    }
    v.EndSend(0);
    ::kill(peer, SIGTERM);
    ::waitpid(peer, nullptr, 0);
}

TEST_F(MailVersand, MailProgramOnlyHandsTheMailOver)
{
    for (int engine : {1, 7}) {  // any engine but 0 and 2 is the mail program
        SCOPED_TRACE(engine);
        // The script appends, so without this the second engine would find the lines of both
        // calls. In the first round there is no file, which fs::remove accepts.
        fs::remove(tmp / "args");
        mailProgramm(0);
        ADRMailVersand v({});
        v.BeginSend(engine);
        const ADRMailErgebnis r = v.Senden(engine, "Anna Huber", "anna@kunde.test", "Plan", "Text", 0, {}, {});
        v.EndSend(engine);
        EXPECT_EQ(1, r.Status);
        EXPECT_TRUE(r.Uebergeben);
        // The @ of the address arrives percent-encoded as %40, and the recipient's name is not
        // passed on. Reading args at once relies on Senden returning only after the program has
        // run.
        EXPECT_EQ("--utf8\n--subject\nPlan\n--body\nText\nmailto:anna%40kunde.test\n", base::test::readFile(tmp / "args"));
    }
    mailProgramm(3);
    ADRMailVersand v({});
    const ADRMailErgebnis r = v.Senden(1, "Anna", "anna@kunde.test", "Plan", "Text", 0, {}, {});
    EXPECT_NE(1, r.Status);
    EXPECT_FALSE(r.Uebergeben);
    EXPECT_FALSE(r.ErrorText.empty());
}

TEST_F(MailVersand, ACancelledSessionLogOnFailsEveryMailWithItsText)
{
    // No profile: the log-on asks, the user cancels.
    int gefragt = 0;
    // Registered before BeginSend, because the log-on form shows inside that call.
    ui.onShow("BIB_CDOAnmeldenFrm", [&](forms::Form& f) {
        ++gefragt;
        forms::Unload(f);
    });
    ADRMailVersand v({});
    v.BeginSend(2);
    EXPECT_EQ(1, gefragt);
    // Two recipients show that the failed log-on holds for the whole run, not just for the first
    // mail.
    for (const char* to : {"anna@kunde.test", "karl@kunde.test"}) {
        const ADRMailErgebnis r = v.Senden(2, "Anna", to, "Plan", "Text", 0, {}, {});
        EXPECT_EQ(0, r.Status);
        EXPECT_FALSE(r.Uebergeben);
        EXPECT_EQ(lang::Sprache().ResS(27855), r.ErrorText);
    }
    v.EndSend(2);
    EXPECT_FALSE(address::gCDOSession);
}

}  // namespace
