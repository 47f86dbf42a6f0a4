// Shared by the personnel and hours tests: a temporary master-data and
// project folder, the forms test backend, the language texts, and files laid
// out by hand from their byte tables (never by the class under test).
#pragma once

#include "core/DBKanal.h"
#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lv/SECls.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace lvtest {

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

inline int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

inline std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);  // little-endian on this machine
    return s;
}
inline std::string le16(std::int16_t v)
{
    std::string s(2, '\0');
    std::memcpy(s.data(), &v, 2);
    return s;
}
inline std::string f64(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}
inline std::int32_t i32(const std::string& s, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
inline double d64(const std::string& s, std::size_t at)
{
    double v = 0;
    std::memcpy(&v, s.data() + at, 8);
    return v;
}
inline std::string pad(std::string s, std::size_t n, char c = ' ')
{
    s.resize(n, c);
    return s;
}

// Record 1 of a record file: the 64-byte header (last record, first data
// record, version 400, record length), the rest NUL.
inline std::string header(std::int32_t last, std::int32_t first, std::int16_t length)
{
    std::string h = le32(last) + le32(first) + le16(400) + le16(length) + le16(0) + pad("T", 6) +
                    std::string(40, ' ') + std::string(4, '\0');
    return pad(h, std::size_t(length), '\0');
}

// A personnel record from its byte table (offsets 0, 18, 22, 62, 70, 78,
// 86, 106, reserve from 116).
inline std::string person(const std::string& nr, const std::string& betr, const std::string& name,
                          const std::string& qual = "", double kvlo = 0, double kvmlo = 0,
                          const std::string& ksnr = "", const std::string& match = "",
                          const std::string& text10 = std::string(10, ' '))
{
    std::string r = pad(nr, 8) + pad(text10, 10) + pad(betr, 4) + pad(name, 40) + pad(qual, 8) + f64(kvlo) +
                    f64(kvmlo) + pad(ksnr, 20) + pad(match, 10) + std::string(76, '\0');
    EXPECT_EQ(r.size(), 192u);
    return r;
}

// One block of 128 bytes: count or previous, next, sequence, kind letter,
// a 6-character owner key and 111 payload bytes (or no key and 117).
inline std::string block(std::int32_t first, std::int32_t next, std::int16_t seq, char kind,
                         const std::string& owner, const std::string& payload)
{
    std::string b = le32(first) + le32(next) + le16(seq) + std::string(1, kind) + owner;
    b += pad(payload, 128 - b.size(), '\0');
    return b.substr(0, 128);
}

// An hours-line payload (kind "S") and a work-code-line payload (kind "b").
inline std::string hoursLine(const std::string& persNr, const std::string& partie, double hours,
                             std::int32_t basPtr, std::int32_t loaPtr = 0)
{
    return pad(persNr, 18) + pad(partie, 4) + f64(hours) + le32(basPtr) + le32(loaPtr) + std::string(73, '\0');
}
inline std::string codeLine(const std::string& code, double hours)
{
    return pad(code, 4) + f64(hours) + std::string(99, '\0');
}
// A work-code table entry (kind "B"): number, 4 unread bytes, text 40.
inline std::string codeEntry(std::int16_t nr, const std::string& text)
{
    return le16(nr) + std::string(4, ' ') + pad(text, 40) + std::string(71, ' ');
}

class SEClsTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lvtest-XXXXXX").string();
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir + "registry").c_str(), 1);
        std::filesystem::create_directories(dir + "registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glStmPf = dir;
        core::glUsr = "TESTER";
        core::AktProjekt = dir + "P1";
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        core::setEngineDialogs(&ui::uiDialogs());
    }
    void TearDown() override
    {
        se.reset();
        core::setEngineDialogs(nullptr);
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        forms::FormsTest::TearDown();
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        core::AktProjekt.clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string pps() const { return dir + "Personalstamm.PPS"; }
    // A personnel file of the given records (each 192 bytes), laid out by hand.
    void writePersonnel(const std::vector<std::string>& records)
    {
        std::string f = header(std::int32_t(records.size()) + 1, 2, 192);
        for (const auto& r : records)
            f += r;
        writeFile(pps(), f);
    }
    std::string ppsRecord(std::int32_t n) const { return readFile(pps()).substr(std::size_t(n - 1) * 192, 192); }
    lv::SECls& openPersonnel(std::int16_t mode = 100)
    {
        se = std::make_unique<lv::SECls>();
        EXPECT_TRUE(se->OpenPersonal(mode));
        return *se;
    }

    std::string dir;
    std::optional<std::string> oldRegistry;
    std::unique_ptr<lv::SECls> se;
};

} // namespace lvtest
