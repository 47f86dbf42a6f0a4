// Shared by the address tests: a temporary address folder, the forms test
// backend, the language texts, and readers of the raw files laid out from
// their byte tables (so that no test trusts the class to read what it wrote).
#pragma once

#include "address/ADRV3Cls.h"
#include "core/DBKanal.h"
#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace adrtest {

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs a command and returns what it wrote to stdout; status gets pclose's.
inline std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    const int rc = pclose(p);
    if (status)
        *status = rc;
    return out;
}

// The runtime error number that f raises, 0 when it returns.
inline int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

inline std::int32_t i32(const std::string& s, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);  // little-endian on this machine
    return v;
}

inline std::int16_t i16(const std::string& s, std::size_t at)
{
    std::int16_t v = 0;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

// Little-endian integers, blank-padded fields and a record-file header
// (last record, first data record, version 400, record length), for
// fixtures laid out by hand.
inline std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}
inline std::string le16(std::int16_t v)
{
    std::string s(2, '\0');
    std::memcpy(s.data(), &v, 2);
    return s;
}
inline std::string pad(const std::string& s, std::size_t w) { return (s + std::string(w, ' ')).substr(0, w); }
inline std::string kopf(std::int32_t last, std::int32_t first, std::int16_t len)
{
    std::string s = le32(last) + le32(first) + le16(400) + le16(len) + le16(0) + "TESTER";
    s.resize(std::size_t(len), '\0');
    return s;
}

// An evaluation record of STAMM___.ADB (256 bytes) laid out from its table:
// texts ANSI, the fixed names of the site people, no dates and no text.
inline std::string liefBeuSatz(const std::string& match, const std::string& baust, const std::string& eigBL,
                               const std::array<std::int16_t, 10>& note, std::int16_t ges)
{
    std::string s = pad(match, 10) + pad(baust, 43) + pad("Maurer", 15) + pad("Sub", 30) + pad("Polier", 30) +
                    pad(eigBL, 30) + pad("OBL", 30) + pad("ANL", 6) + le32(0) + pad("", 6) + le32(0) + pad("", 6) +
                    le32(0);
    for (std::int16_t n : note)
        s += le16(n);
    s += le16(ges) + le32(0);
    s.resize(256, '\0');
    return s;
}

// Records the status-bar calls of the window ("kind:text").
struct Statusleiste : core::MainWindowLink {
    std::vector<std::string> texte;
    void StatusBar_Handler(int16_t a, int32_t, int32_t, const std::string& k) override
    {
        texte.push_back(std::to_string(a) + ":" + k);
    }
    // The hints (kind 6) in their order, without the kind.
    std::vector<std::string> hinweise() const
    {
        std::vector<std::string> h;
        for (const std::string& t : texte)
            if (t.rfind("6:", 0) == 0)
                h.push_back(t.substr(2));
        return h;
    }
};

class AdressTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "adrtest-XXXXXX").string();
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir + "registry").c_str(), 1);
        std::filesystem::create_directories(dir + "registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glAdrPf = dir;
        core::glExePf = dir;
        core::glUsr = "TESTER";
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        // The engine's messages (chain damage, refusals) as real message boxes.
        core::setEngineDialogs(&ui::uiDialogs());
    }
    void TearDown() override
    {
        adr.reset();
        core::setEngineDialogs(nullptr);
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        forms::FormsTest::TearDown();
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A fresh, opened instance on the folder.
    address::ADRV3Cls& open(std::int16_t mode = 100)
    {
        adr = std::make_unique<address::ADRV3Cls>();
        EXPECT_TRUE(adr->OpenADR(mode));
        return *adr;
    }
    // Adds an address and makes it the current record.
    std::int32_t add(const std::string& match, const std::string& name = {})
    {
        std::string m = match;
        std::int32_t n = adr->NewADR(m);
        EXPECT_GT(n, 0) << match;
        adr->GetIndexADR();
        adr->GetADR(n);
        if (!name.empty()) {
            adr->setNam1(name);
            adr->PutADR();
        }
        return n;
    }
    // Closes every file number and empties the channel table: a child
    // process forked next opens the files on handles (and locks) of its own.
    static void dateienSchliessen()
    {
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
    }
    // Another workstation of user wer on this computer (a child process)
    // that shows the address match for editing as the address window does
    // (its claim, its soft lock) until it is killed, at the latest after 30
    // seconds. Its process id once it has tried; -1 when it did not get that
    // far. antwort, when given, tells what it got: 'L' the lock, 'R' only
    // reading (another holds the lock or the claim). The child opens the
    // files on handles and locks of its own; the caller's stay open.
    pid_t sperrendeStation(const std::string& match, const std::string& wer, char* antwort = nullptr)
    {
        int gesperrt[2];
        if (pipe(gesperrt) != 0)
            return -1;
        const pid_t kind = fork();
        if (kind == 0) {
            alarm(30);
            dateienSchliessen();
            core::glUsr = wer;
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                _exit(3);
            std::string m = match;
            std::int32_t n = a.SucheADR(m, 0);
            a.GetADR(n);
            std::string u = wer;
            const bool frei = (a.LockFlg().empty() || a.LockFlg() == wer) && a.BearbeitungBeanspruchen();
            if (frei)
                a.LockADR(n, u);
            const char c = frei && a.LockFlg() == wer ? 'L' : 'R';
            if (write(gesperrt[1], &c, 1) != 1)
                _exit(6);
            for (;;)
                pause();
        }
        pollfd p{gesperrt[0], POLLIN, 0};
        char c = 0;
        const bool da = kind > 0 && poll(&p, 1, 20000) == 1 && read(gesperrt[0], &c, 1) == 1;
        if (antwort)
            *antwort = c;
        close(gesperrt[0]);
        close(gesperrt[1]);
        return da ? kind : -1;
    }
    // Kills such a workstation and waits for its end.
    static void töten(pid_t station)
    {
        kill(station, SIGKILL);
        int status = 0;
        waitpid(station, &status, 0);
    }
public:
    std::string adrBytes() const { return readFile(dir + "STAMM___.ADR"); }
    std::string adfBytes() const { return readFile(dir + "STAMM___.ADF"); }
    // Record n (from 1) of the master file, block n of the block file.
    std::string record(std::int32_t n) const { return adrBytes().substr(std::size_t(n - 1) * 896, 896); }
    std::string block(std::int32_t n) const { return adfBytes().substr(std::size_t(n - 1) * 384, 384); }
    std::int32_t lastBlock() const { return i32(adfBytes(), 0); }

    std::string dir;
    std::optional<std::string> oldRegistry;
    std::unique_ptr<address::ADRV3Cls> adr;
};

} // namespace adrtest
