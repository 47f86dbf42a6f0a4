// Helpers of the diagnostics tests: a fixture with its own temporary folder
// as current folder, the registry hives and the system folder inside it,
// the forms test backend, and small files with a version note (the minimal
// 64-bit ELF file that the version reader takes).
#pragma once

#include "diagnostics/DiagUtils.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace diagtest {

// Little-endian bytes.
inline void le(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 64-bit little-endian ELF file holding only the version note
// major.minor.build.revision in one PT_NOTE segment.
inline std::string versionedElf(int major, int minor, int build, int revision)
{
    std::string note;
    le(note, 7, 4);  // name size
    le(note, 12, 4); // descriptor size
    le(note, 1, 4);  // type: file version
    note += std::string("Custra\0\0", 8);
    le(note, std::uint32_t(major) << 16 | std::uint32_t(minor), 4);
    le(note, std::uint32_t(build) << 16 | std::uint32_t(revision), 4);
    le(note, 0, 4);
    std::string e = std::string("\x7F" "ELF\x02\x01\x01", 7);
    e.append(9, '\0');
    le(e, 3, 2);       // shared object
    le(e, 62, 2);      // x86-64
    le(e, 1, 4);
    le(e, 0, 8);       // entry
    le(e, 64, 8);      // program headers right after the file header
    le(e, 0, 8);       // no section headers
    le(e, 0, 4);
    le(e, 64, 2);      // header size
    le(e, 56, 2);      // program header size
    le(e, 1, 2);       // one of them
    le(e, 0, 2);
    le(e, 0, 2);
    le(e, 0, 2);
    le(e, 4, 4);       // PT_NOTE
    le(e, 4, 4);
    le(e, 64 + 56, 8); // offset of the note
    le(e, 0, 8);
    le(e, 0, 8);
    le(e, note.size(), 8);
    le(e, note.size(), 8);
    le(e, 4, 8);
    return e + note;
}

class DiagTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        oldFolder_ = std::filesystem::current_path();
        std::filesystem::create_directories(temp.path() + "/registry");
        std::filesystem::create_directories(temp.path() + "/system");
        ::setenv("CUSTRA_REGISTRY_DIR", (temp.path() + "/registry").c_str(), 1);
        ::setenv("CUSTRA_SYSTEM_FOLDER", (temp.path() + "/system").c_str(), 1);
        std::filesystem::current_path(temp.path());
        diagnostics::g_strControlFile = "Diagvel.ini";
        diagnostics::ResetControlFilePath();
    }
    void TearDown() override
    {
        std::filesystem::current_path(oldFolder_);
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        ::unsetenv("CUSTRA_SYSTEM_FOLDER");
        diagnostics::g_strControlFile.clear();
        diagnostics::ResetControlFilePath();
        forms::FormsTest::TearDown();
    }
    // A file below the temporary folder (folders made as needed).
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path p = std::filesystem::path(temp.path()) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string read(const std::string& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string path(const std::string& name) const { return temp.path() + "/" + name; }
    // The control file Diagvel.ini of the current folder, CR LF lines.
    void controlFile(const std::string& text)
    {
        std::string crlf;
        for (char c : text) {
            if (c == '\n')
                crlf += '\r';
            crlf += c;
        }
        write("Diagvel.ini", crlf);
        diagnostics::ResetControlFilePath();
    }

    base::test::TempFolder temp{"diag"};

private:
    std::filesystem::path oldFolder_;
};

} // namespace diagtest
