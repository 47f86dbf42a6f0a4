// Helpers of the print tests: a temporary folder per test and the poppler
// tools that read a written PDF back (text, page count, page size).
#pragma once

#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace print::testing {

class TempDirTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (dir / name).string(); }
    base::test::TempFolder temp{"print"};
    std::filesystem::path dir{temp.path()};
};

// Runs a command and returns what it wrote to stdout.
inline std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

inline std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The text of a PDF (or of one page) in reading order, as pdftotext gives it.
inline std::string pdfText(const std::string& pdf, int page = 0)
{
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return run("pdftotext -layout" + range + " " + quoted(pdf) + " - 2>/dev/null");
}

// A field of pdfinfo ("Pages", "Page size" ...) for the document or a page.
inline std::string pdfInfo(const std::string& pdf, const std::string& field, int page = 0)
{
    std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    const std::string out = run("pdfinfo" + range + " " + quoted(pdf) + " 2>/dev/null");
    const std::string key = page > 0 ? "Page " + std::string(page < 10 ? "   " : "  ") + std::to_string(page) + " " + field + ":"
                                     : field + ":";
    const size_t at = out.find(key);
    if (at == std::string::npos)
        return {};
    size_t start = out.find_first_not_of(' ', at + key.size());
    size_t end = out.find('\n', start);
    return out.substr(start, end - start);
}

inline int pdfPages(const std::string& pdf)
{
    const std::string v = pdfInfo(pdf, "Pages");
    return v.empty() ? 0 : std::stoi(v);
}

// Width and height in points of page `page` ("595.276 x 841.89 pts (A4)").
inline std::pair<double, double> pdfPageSize(const std::string& pdf, int page)
{
    const std::string v = pdfInfo(pdf, "size", page);
    double w = 0, h = 0;
    const std::size_t used = base::readDecimal(v, w);
    const std::size_t x = v.find(" x ", used);
    if (used == 0 || x == std::string::npos || base::readDecimal(std::string_view(v).substr(x + 3), h) == 0)
        return {0, 0};
    return {w, h};
}

inline constexpr auto errorOf = &base::test::errorNumberOf;

} // namespace print::testing
