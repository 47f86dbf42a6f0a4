// Shared by the serial e-mail dialog tests: settings and the temp folder in
// a temporary folder, the built Textora as text server with a letter whose
// fields are the address variables 2018, 2024 and 2025, an aiosmtpd peer on
// loopback, a recording xdg-email, and a reader of stored mails through
// Python's email package.
#pragma once

#include "AdressTestSupport.h"
#include "address/ADRMailFrm.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/com/Activation.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mailtest {

namespace fs = std::filesystem;
using base::Variant;
using com::Value;

// One leaf part of a stored mail: type, file name, payload bytes.
struct MailPart {
    std::string type, name, bytes;
};
struct StoredMail {
    std::string from, to, subject;
    std::vector<MailPart> parts;
};

inline std::string unhex(const std::string& h)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2)
        out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
    return out;
}

// A peer process ended with the test.
struct Peer {
    pid_t pid = -1;
    int port = 0;
    explicit Peer(const std::vector<std::string>& argv) { pid = base::test::startPeer(argv, port); }
    ~Peer() { stop(); }
    void stop()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
};

class MailFrmTest : public adrtest::AdressTest {
protected:
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::string mails;  // where the SMTP peer stores what it accepts

    void SetUp() override
    {
        AdressTest::SetUp();
        core::glTmpPf = dir + "tmp/";
        fs::create_directories(core::glTmpPf);
        mails = dir + "mails";
        fs::create_directories(mails);
        setenv("CUSTRA_SECRET_DIR", (dir + "secrets").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", Variant("Baubüro Huber"));
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", Variant("buero@bau.test"));
    }
    void TearDown() override
    {
        ::setenv("PATH", oldPath.c_str(), 1);
        unsetenv("CUSTRA_SECRET_DIR");
        AdressTest::TearDown();
    }

    static std::string res(std::int32_t n) { return lang::Sprache().ResS(n); }
    // Text n with {1}.. replaced.
    static std::string res(std::int32_t n, const std::vector<std::string>& v)
    {
        std::string t = res(n);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::string mark = "{" + std::to_string(i + 1) + "}";
            if (const auto at = t.find(mark); at != std::string::npos)
                t.replace(at, mark.size(), v[i]);
        }
        std::string out;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t.compare(i, 2, "¶") == 0) {
                out += "\r\n";
                ++i;
            } else {
                out += t[i];
            }
        }
        return out;
    }

    // A text server holding the letter "Brief an {2018}, {2024} {2025}."
    static ADRMailFrm::TextoraPtr letterServer()
    {
        auto s = std::make_shared<textserver::proxy::TextoraCls>();
        s->let("UseDocTemplate", Value(Variant(false)));
        s->let("ShowSaveChangesMsg", Value(Variant(false)));
        s->let("DocType", Value(Variant(std::int32_t(4))));  // a kind the fields are valid for
        s->method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
        s->let("Text", Value(Variant("Brief an ")));
        for (std::int16_t id : {2018, 2024, 2025}) {
            const std::string name = "{V" + std::to_string(id) + "}";
            s->method("AddInsertableVar", {Value(Variant::arrayOf({Variant(id), Variant(std::int32_t(16)),
                                                                   Variant(std::int32_t(0)), Variant(name), Variant(""),
                                                                   Variant(""), Variant(std::int32_t(-1))}))});
            // The caret to the end (positions are clamped to the text).
            s->let("SelStart", Value(Variant(std::int32_t(100000))));
            EXPECT_GT(base::CInt(s->method("InsertField", {Value(Variant(id))}).variant), 0);
            s->let("SelStart", Value(Variant(std::int32_t(100000))));
            s->let("SelText", Value(Variant(id == 2025 ? std::string(".") : std::string(" "))));
        }
        return s;
    }
    // Fills the three fields of letter n as the serial-letter manager does.
    static void fill(textserver::proxy::TextoraCls& s, std::int32_t n)
    {
        const std::string who[] = {"Frau Anna Huber", "Herrn Karl Maier", "Firma Bau & Co"};
        const std::string& name = who[(n - 1) % 3];
        s.let("VarValue", Value(Variant(name)), {Value(Variant(std::int32_t(2018)))});
        s.let("VarValue", Value(Variant("Zl. " + std::to_string(n))), {Value(Variant(std::int32_t(2024)))});
        s.let("VarValue", Value(Variant("Wien " + std::to_string(n))), {Value(Variant(std::int32_t(2025)))});
    }

    std::unique_ptr<Peer> smtp()
    {
        auto p = std::make_unique<Peer>(std::vector<std::string>{
            "/usr/bin/python3", std::string(CUSTRA_SOURCE_DIR) + "/platform/mail/tests/data/smtp_server.py", "plain",
            mails});
        EXPECT_GT(p->port, 0) << "the SMTP peer did not start";
        return p;
    }
    int storedCount() const
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(mails))
            n += e.path().extension() == ".eml";
        return n;
    }
    // Mail n as Python's email package reads it.
    StoredMail stored(int n) const
    {
        const std::string out = base::test::commandOutput(
            "/usr/bin/python3 " + std::string(CUSTRA_SOURCE_DIR) + "/platform/mail/tests/data/parse_mail.py '" +
            mails + "/" + std::to_string(n) + ".eml'");
        StoredMail m;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("From: ", 0) == 0)
                m.from = line.substr(6);
            else if (line.rfind("To: ", 0) == 0)
                m.to = line.substr(4);
            else if (line.rfind("Subject: ", 0) == 0)
                m.subject = line.substr(9);
            else if (line.rfind("Part: ", 0) == 0) {
                // "Part: type charset name hex"; charset and name may be empty.
                std::vector<std::string> f;
                std::size_t from = 6;
                for (int k = 0; k < 3; ++k) {
                    const std::size_t at = line.find(' ', from);
                    f.push_back(line.substr(from, at - from));
                    from = at + 1;
                }
                m.parts.push_back({f[0], f[2], unhex(line.substr(from))});
            }
        }
        return m;
    }
    // An xdg-email that records its arguments, one a line.
    std::string mailProgramm()
    {
        fs::create_directories(dir + "bin");
        const std::string script = dir + "bin/xdg-email";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << dir << "xdg-args'\nexit 0\n";
        fs::permissions(script, fs::perms::owner_all);
        ::setenv("PATH", (dir + "bin:" + oldPath).c_str(), 1);
        return dir + "xdg-args";
    }
};

}  // namespace mailtest
