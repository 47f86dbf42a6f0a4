// The grid's own file: its saved state with formatting, and the
// tab-separated text save.
//
// Byte layout, every integer little-endian, texts UTF-8 without a
// terminator:
//
//   offset  size  meaning
//   0       8     magic "CSGRID" 0x1A 0x00
//   8       2     version, 1
//   10      2     reserved, 0
//   12      4     column count C, 0 .. 16384
//   16      4     row count R, 0 .. 1048576
//   20      12 x (C + 1)  column table, columns 0 .. C:
//           +0  4  width in hundredths of a character unit, 0 .. 100000
//           +4  1  flags: bit 0 hidden, bit 1 cell type set, bit 2 maximum
//                  length set; other bits 0
//           +5  1  cell type 0 .. 14 (0 when not set)
//           +6  2  reserved, 0
//           +8  4  maximum text length 0 .. 65535 (0 when not set)
//   then    the cells, header row 0 first, then rows 1 .. R, each row its
//           columns 1 .. C: 4 bytes length n (0 .. 65535), n bytes text
//
// The file ends with the last cell; anything short of or beyond that is a
// damaged file, and so is a file over 512 MiB. The reader checks every count against the bytes that are
// left before it allocates, and the grid takes nothing from a file that
// fails a check.
#include "platform/grid/Spread.h"
#include "platform/grid/Spread_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace grid {

namespace {

constexpr char kMagic[8] = {'C', 'S', 'G', 'R', 'I', 'D', 0x1A, 0x00};
constexpr std::uint16_t kVersion = 1;
constexpr std::uint32_t kMaxCols = 16384;
constexpr std::uint32_t kMaxRows = 1048576;
constexpr std::uint32_t kMaxWidth = 100000;
constexpr std::uint32_t kMaxText = 65535;
constexpr std::uint32_t kMaxLen = 65535;
constexpr std::streamoff kMaxFileBytes = std::streamoff(512) << 20;
constexpr std::size_t kHeadSize = 20;
constexpr std::size_t kColSize = 12;
constexpr std::uint8_t kHidden = 1, kTypeSet = 2, kLenSet = 4;

void put16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A reader over the file's bytes that never reads past the end.
struct Reader {
    const std::string& b;
    std::size_t at = 0;
    std::size_t left() const { return b.size() - at; }
    bool u8(std::uint8_t& v)
    {
        if (left() < 1) return false;
        v = std::uint8_t(b[at++]);
        return true;
    }
    bool u16(std::uint16_t& v)
    {
        if (left() < 2) return false;
        v = std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
        at += 2;
        return true;
    }
    bool u32(std::uint32_t& v)
    {
        if (left() < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + std::size_t(i)]);
        at += 4;
        return true;
    }
};

// The newer of the column's and the sheet's setting; stamp 0: not set.
template <class T>
const Slot<T>& columnSetting(const Spread::Impl& im, std::int32_t c, Slot<T> Fmt::*f)
{
    const Slot<T>& col = im.cols[std::size_t(c)].fmt.read().*f;
    const Slot<T>& sheet = im.sheet.*f;
    return col.stamp >= sheet.stamp ? col : sheet;
}

struct ColumnEntry {
    std::uint32_t width = 0;
    std::uint8_t flags = 0;
    std::uint8_t type = 0;
    std::uint32_t maxLen = 0;
};

// Keeps only what ANSI text lines can hold in one cell.
std::string tabCell(const std::string& t)
{
    std::string s = t;
    for (char& ch : s)
        if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    return s;
}

} // namespace

bool Spread::SaveToFile(const std::string& fileName, bool /*dataOnly*/)
{
    fileError_.clear();
    const Impl& im = impl();
    const std::int32_t C = im.maxCols(), R = im.maxRows();
    if (std::uint32_t(C) > kMaxCols || std::uint32_t(R) > kMaxRows) {
        fileError_ = "Das Raster ist für die Datei zu groß: " + fileName;
        return false;
    }
    std::string out(kMagic, sizeof kMagic);
    put16(out, kVersion);
    put16(out, 0);
    put32(out, std::uint32_t(C));
    put32(out, std::uint32_t(R));
    for (std::int32_t c = 0; c <= C; ++c) {
        ColumnEntry e;
        double w = im.cols[std::size_t(c)].width;
        if (!(w >= 0)) w = 0;
        e.width = std::uint32_t(std::min<double>(w * 100.0 + 0.5, kMaxWidth));
        if (im.cols[std::size_t(c)].hidden) e.flags |= kHidden;
        const Slot<int>& t = columnSetting(im, c, &Fmt::type);
        if (t.stamp && t.v >= 0 && t.v <= CellTypePercent) {
            e.flags |= kTypeSet;
            e.type = std::uint8_t(t.v);
        }
        const Slot<std::int32_t>& m = columnSetting(im, c, &Fmt::maxLen);
        if (m.stamp && m.v >= 0) {
            e.flags |= kLenSet;
            e.maxLen = std::min<std::uint32_t>(std::uint32_t(m.v), kMaxLen);
        }
        put32(out, e.width);
        out.push_back(char(e.flags));
        out.push_back(char(e.type));
        put16(out, 0);
        put32(out, e.maxLen);
    }
    auto cells = [&](const RowData* r) {
        for (std::int32_t c = 1; c <= C; ++c) {
            const std::string_view t = r ? r->at(c) : std::string_view();
            const std::size_t n = std::min<std::size_t>(t.size(), kMaxText);
            put32(out, std::uint32_t(n));
            out.append(t.substr(0, n));
        }
    };
    cells(im.headers.empty() ? nullptr : &im.headers[0]);
    for (std::int32_t r = 1; r <= R; ++r) cells(&im.rows[std::size_t(r - 1)]);
    if (int e = files::tryWriteFileReplacing(fileName, std::string_view(out))) {
        fileError_ = "Die Datei " + fileName + " konnte nicht geschrieben werden: " + std::strerror(e);
        return false;
    }
    return true;
}

bool Spread::LoadFromFile(const std::string& fileName)
{
    fileError_.clear();
    std::string b;
    {
        std::ifstream in(fileName, std::ios::binary);
        if (!in) {
            fileError_ = "Die Datei " + fileName + " wurde nicht gefunden.";
            return false;
        }
        // A file beyond this size is no grid of ours; it is not read in.
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        if (size < 0 || size > kMaxFileBytes) {
            fileError_ = "Die Datei " + fileName + " ist keine gültige Rasterdatei (zu groß).";
            return false;
        }
        in.seekg(0, std::ios::beg);
        b.assign(std::istreambuf_iterator<char>(in), {});
        if (in.bad()) {
            fileError_ = "Die Datei " + fileName + " konnte nicht gelesen werden.";
            return false;
        }
    }
    auto damaged = [&](const std::string& what) {
        fileError_ = "Die Datei " + fileName + " ist keine gültige Rasterdatei (" + what + ").";
        return false;
    };
    Reader rd{b};
    if (b.size() < kHeadSize || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
        return damaged("Kennung");
    rd.at = sizeof kMagic;
    std::uint16_t version = 0, reserved = 0;
    std::uint32_t C = 0, R = 0;
    rd.u16(version);
    rd.u16(reserved);
    rd.u32(C);
    rd.u32(R);
    if (version != kVersion) return damaged("Version " + std::to_string(version));
    if (C > kMaxCols) return damaged("Spaltenzahl");
    if (R > kMaxRows) return damaged("Zeilenzahl");
    // Every cell needs at least its length field: refuse counts that the
    // bytes left cannot hold before anything is allocated.
    const std::uint64_t need = std::uint64_t(C + 1) * kColSize + std::uint64_t(R + 1) * C * 4;
    if (need > rd.left()) return damaged("Datei zu kurz");
    std::vector<ColumnEntry> cols(C + 1);
    for (std::uint32_t c = 0; c <= C; ++c) {
        ColumnEntry& e = cols[c];
        std::uint16_t res = 0;
        rd.u32(e.width);
        rd.u8(e.flags);
        rd.u8(e.type);
        rd.u16(res);
        rd.u32(e.maxLen);
        const std::string where = "Spalte " + std::to_string(c);
        if (e.width > kMaxWidth) return damaged(where + ", Breite");
        if (e.flags & ~(kHidden | kTypeSet | kLenSet)) return damaged(where + ", Kennzeichen");
        if (e.type > CellTypePercent || (!(e.flags & kTypeSet) && e.type != 0)) return damaged(where + ", Zelltyp");
        if (e.maxLen > kMaxLen || (!(e.flags & kLenSet) && e.maxLen != 0)) return damaged(where + ", Länge");
        if (res != 0) return damaged(where);
    }
    std::vector<std::vector<std::string>> rows(R + 1, std::vector<std::string>(C));
    for (std::uint32_t r = 0; r <= R; ++r)
        for (std::uint32_t c = 0; c < C; ++c) {
            std::uint32_t n = 0;
            if (!rd.u32(n)) return damaged("Zeile " + std::to_string(r) + " zu kurz");
            if (n > kMaxText) return damaged("Zeile " + std::to_string(r) + ", Spalte " + std::to_string(c + 1));
            if (n > rd.left()) return damaged("Zeile " + std::to_string(r) + " zu kurz");
            rows[r][c].assign(b, rd.at, n);
            rd.at += n;
        }
    if (rd.left() != 0) return damaged("Daten nach der letzten Zeile");

    // All checks passed: the grid takes the file's state.
    const bool redraw = redraw_;
    redraw_ = false;
    setMaxRows(0);
    setMaxCols(0);
    setMaxCols(std::int32_t(C));
    setMaxRows(std::int32_t(R));
    const std::int32_t oldCol = col_, oldRow = row_, oldCol2 = col2_, oldRow2 = row2_;
    const bool oldBlock = blockMode_;
    blockMode_ = false;
    for (std::uint32_t c = 0; c <= C; ++c) {
        const ColumnEntry& e = cols[c];
        impl().cols[c].width = e.width / 100.0;
        impl().cols[c].hidden = (e.flags & kHidden) != 0;
        col_ = std::int32_t(c);
        row_ = -1;
        if (e.flags & kTypeSet) setCellType(e.type);
        if (e.flags & kLenSet) setTypeMaxEditLen(std::int32_t(e.maxLen));
    }
    col_ = oldCol, row_ = oldRow, col2_ = oldCol2, row2_ = oldRow2;
    blockMode_ = oldBlock;
    if (!impl().headers.empty())
        for (std::uint32_t c = 0; c < C; ++c) impl().headers[0].set(std::int32_t(c + 1), rows[0][c]);
    for (std::uint32_t r = 1; r <= R; ++r)
        for (std::uint32_t c = 0; c < C; ++c)
            if (!rows[r][c].empty()) setCellText(std::int32_t(c + 1), std::int32_t(r), rows[r][c]);
    setReDraw(redraw);
    changedView();
    return true;
}

bool Spread::SaveTabFile(const std::string& fileName)
{
    fileError_.clear();
    const Impl& im = impl();
    std::string out;
    for (std::int32_t r = 1; r <= im.maxRows(); ++r) {
        const RowData& row = im.rows[std::size_t(r - 1)];
        for (std::int32_t c = 1; c <= im.maxCols(); ++c) {
            if (c > 1) out.push_back('\t');
            out += base::toAnsi(tabCell(std::string(row.at(c))));
        }
        out += "\r\n";
    }
    if (int e = files::tryWriteFileReplacing(fileName, std::string_view(out))) {
        fileError_ = "Die Datei " + fileName + " konnte nicht geschrieben werden: " + std::strerror(e);
        return false;
    }
    return true;
}

} // namespace grid
