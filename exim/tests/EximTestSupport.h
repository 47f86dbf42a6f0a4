// Shared by the export and import tests: a temporary folder holding the
// master data (personnel, addresses), the temporary folder and the exchange
// files; the forms test backend; the language texts; a recorder of the
// progress display; personnel files laid out by hand from their byte table;
// python3-xlrd and python3-xlwt as the outside reader and writer of
// workbooks.
#pragma once

#include "core/DBKanal.h"
#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "exim/ExImLauf.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/TestSupport.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace eximtest {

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

// Runs a python3 script (the system's python, where xlrd and xlwt live)
// with the arguments; its stdout.
inline std::string python(const std::string& dir, const std::string& script, const std::string& args)
{
    writeFile(dir + "skript.py", script);
    return run("/usr/bin/python3 '" + dir + "skript.py' " + args + " 2>&1");
}

// Every cell of the first sheet as xlrd reads it, one line each: row,
// column, cell type, value, number format, bold flag, font name.
inline std::string xlrdZellen(const std::string& dir, const std::string& file)
{
    return python(dir,
                  "import sys, xlrd\n"
                  "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                  "s = b.sheet_by_index(0)\n"
                  "for r in range(s.nrows):\n"
                  "  for c in range(s.ncols):\n"
                  "    x = b.xf_list[s.cell_xf_index(r, c)]\n"
                  "    f = b.format_map[x.format_key].format_str\n"
                  "    font = b.font_list[x.font_index]\n"
                  "    print(r, c, s.cell_type(r, c), repr(s.cell_value(r, c)), f, font.bold, font.name)\n",
                  "'" + file + "'");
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
inline std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

// A personnel record (192 bytes, ANSI): number 0/8, text 8/10, works 18/4,
// name 22/40, qualification 62/8, wage 70/8, extra wage 78/8, cost centre
// 86/20, match code 106/10, reserve 116/76 NUL.
inline std::string person(const std::string& nr, const std::string& name, const std::string& betr = "",
                          const std::string& qual = "", double kvlo = 0, double kvmlo = 0,
                          const std::string& ksnr = "", const std::string& match = "")
{
    std::string r = pad(nr, 8) + std::string(10, ' ') + pad(betr, 4) + pad(name, 40) + pad(qual, 8) + f64(kvlo) +
                    f64(kvmlo) + pad(ksnr, 20) + pad(match, 10) + std::string(76, '\0');
    EXPECT_EQ(r.size(), 192u);
    return r;
}
// A person added by an import: the 10-character text field of a new
// record is NUL.
inline std::string neu(const std::string& nr, const std::string& name, const std::string& betr = "",
                       const std::string& qual = "", double kvlo = 0)
{
    std::string r = person(nr, name, betr, qual, kvlo);
    r.replace(8, 10, std::string(10, '\0'));
    return r;
}
// Record 1: last record, first data record, version 400, record length.
inline std::string header(std::int32_t last, std::int16_t length)
{
    std::string h = le32(last) + le32(2) + le16(400) + le16(length) + le16(0) + pad("T", 6) +
                    std::string(40, ' ') + std::string(4, '\0');
    h.resize(std::size_t(length), '\0');
    return h;
}

struct Fortschritt : core::MainWindowLink {
    std::vector<std::string> calls;
    std::function<void(std::int16_t, std::int32_t)> beiAufruf;
    void StatusBar_Handler(int16_t a, int32_t w1, int32_t w2, const std::string& k) override
    {
        calls.push_back(std::to_string(a) + ":" + std::to_string(w1) + ":" + std::to_string(w2) + ":" + k);
        if (beiAufruf)
            beiAufruf(a, w1);
    }
};

class EximTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "eximtest-XXXXXX").string();
        dir = std::string(mkdtemp(tmpl.data())) + "/";
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir + "registry").c_str(), 1);
        std::filesystem::create_directories(dir + "registry");
        std::filesystem::create_directories(dir + "tmp");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glStmPf = dir;
        core::glAdrPf = dir;
        core::glExePf = dir;
        core::glTmpPf = dir + "tmp/";
        core::glUsr = "TESTER";
        core::AktProjekt = dir + "P1";
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        core::setEngineDialogs(&ui::uiDialogs());
        core::setMainWindowLink(&fortschritt);
    }
    void TearDown() override
    {
        lauf.reset();
        exim::ExImLauf::setAdressAssistent({});
        core::setMainWindowLink(nullptr);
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
    void writePersonnel(const std::vector<std::string>& records)
    {
        std::string f = header(std::int32_t(records.size()) + 1, 192);
        for (const auto& r : records)
            f += r;
        writeFile(pps(), f);
    }
    std::string ppsRecord(std::int32_t n) const { return readFile(pps()).substr(std::size_t(n - 1) * 192, 192); }
    std::int32_t ppsLast() const
    {
        std::int32_t v = 0;
        std::memcpy(&v, readFile(pps()).data(), 4);
        return v;
    }

    // A run of kind over file with the given field list (or the whole
    // catalogue when empty).
    exim::ExImLauf& neuerLauf(std::int16_t kind, std::int16_t was, const std::string& file,
                              std::vector<std::string> felder = {})
    {
        lauf = std::make_unique<exim::ExImLauf>();
        lauf->KatalogLaden(kind);
        lauf->was = was;
        lauf->ExImName = file;
        lauf->Caption = "Export";
        lauf->ProjName = core::AktProjekt;
        if (!felder.empty())
            lauf->FeldListe = std::move(felder);
        return *lauf;
    }
    // Import options: new records imported, existing ones updated in the
    // fields k given.
    static exim::ImportOptionen optionen(bool neue, bool behalten, std::vector<int> felder = {})
    {
        exim::ImportOptionen o{};
        o[1] = neue ? -1 : 0;
        o[2] = behalten ? -1 : 0;
        for (int k : felder)
            o[std::size_t(10 + k)] = -1;
        return o;
    }

    std::string dir;
    std::optional<std::string> oldRegistry;
    std::unique_ptr<exim::ExImLauf> lauf;
    Fortschritt fortschritt;
};

} // namespace eximtest
