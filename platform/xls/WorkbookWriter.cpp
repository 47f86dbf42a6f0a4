// The BIFF8 writer: the Workbook stream of a model, and the save into a
// compound file.
//
// Stream layout written:
//   globals  BOF, CODEPAGE 1200, WINDOW1, DATEMODE, FONT x5, FORMAT per
//            custom code, XF x15 (style) + one cell XF per model style,
//            STYLE "Normal", BOUNDSHEET8 per sheet (offsets patched once
//            the sheets are laid out), SST + CONTINUE, EXTSST, EOF
//   sheet    BOF, DEFCOLWIDTH, COLINFO per column run, DIMENSIONS, blocks of
//            up to 32 ROW records each followed by the cells of its rows
//            (LABELSST, RK or NUMBER, BOOLERR, BLANK), WINDOW2, EOF
// Font index 4 does not exist in BIFF: the fifth FONT record is index 5.
#include "platform/xls/Workbook.h"

#include "platform/xls/Biff_p.h"

#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace xls {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends one record; body must fit (asserted by the callers' sizes).
void record(Bytes& out, std::uint16_t id, const Bytes& body) {
    biff::put16(out, id);
    biff::put16(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

// Appends the characters of a text in the compressed or UTF-16 form.
void putChars(Bytes& out, const std::u16string& units, bool wide, std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (wide)
            biff::put16(out, units[i]);
        else
            out.push_back(static_cast<std::uint8_t>(units[i]));
    }
}

// ShortXLUnicodeString (1-byte count) or XLUnicodeString (2-byte count).
void putString(Bytes& out, std::string_view utf8, bool shortCount) {
    std::u16string u = biff::toUtf16(utf8);
    bool wide = !biff::fitsLatin1(u);
    if (shortCount)
        out.push_back(static_cast<std::uint8_t>(u.size()));
    else
        biff::put16(out, static_cast<std::uint32_t>(u.size()));
    out.push_back(wide ? 1 : 0);
    putChars(out, u, wide, 0, u.size());
}

void putFont(Bytes& out, bool bold, std::uint16_t points) {
    Bytes b;
    biff::put16(b, points * 20u);        // in twentieths of a point
    // Bit 0 bold as well as the weight: some readers look only at the bit.
    biff::put16(b, bold ? 0x0001 : 0);   // not italic, not struck out
    biff::put16(b, 0x7FFF);              // the window text colour
    biff::put16(b, bold ? 700 : 400);    // weight
    biff::put16(b, 0);                   // no super- or subscript
    b.push_back(0);                      // no underline
    b.push_back(2);                      // swiss family
    b.push_back(0);                      // character set: ANSI
    b.push_back(0);
    putString(b, "Arial", true);
    record(out, biff::Font, b);
}

// XF record: font, format, style or cell, horizontal alignment.
void putXf(Bytes& out, std::uint16_t font, std::uint16_t format, bool styleXf, std::uint8_t align) {
    Bytes b;
    biff::put16(b, font);
    biff::put16(b, format);
    biff::put16(b, styleXf ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
    b.push_back(static_cast<std::uint8_t>(align | 0x20));  // vertical: bottom
    b.push_back(0);                             // no rotation
    b.push_back(0);                             // no indent
    b.push_back(styleXf ? 0xF4 : 0xF8);         // attributes of its own
    biff::put32(b, 0);                          // no borders
    biff::put32(b, 0);
    biff::put16(b, 0x20C0);                     // pattern colours 64 / 65
    record(out, biff::Xf, b);
}

std::uint8_t alignCode(HAlign a) {
    switch (a) {
    case HAlign::General: return 0;
    case HAlign::Left: return 1;
    case HAlign::Center: return 2;
    case HAlign::Right: return 3;
    }
    return 0;
}

// The built-in id of a format code, or 0xFFFF.
std::uint16_t builtinId(std::string_view code) {
    for (std::uint16_t id = 0; id < 50; ++id) {
        std::string_view b = biff::builtinFormat(id);
        if (!b.empty() && b == code) return id;
    }
    return 0xFFFF;
}

// The shared strings: unique texts in first-use order.
struct StringTable {
    std::vector<std::string_view> unique;
    std::unordered_map<std::string_view, std::uint32_t> index;
    std::uint32_t total = 0;

    std::uint32_t add(std::string_view s) {
        ++total;
        auto [it, inserted] = index.try_emplace(s, static_cast<std::uint32_t>(unique.size()));
        if (inserted) unique.push_back(s);
        return it->second;
    }
};

// SST and its CONTINUE records, and EXTSST with a bucket per dsst strings.
// A string's count and flag byte never split; its characters may, and the
// CONTINUE that takes the rest starts with the flag byte again.
void putSst(Bytes& out, const StringTable& table) {
    const std::uint32_t count = static_cast<std::uint32_t>(table.unique.size());
    const std::uint16_t dsst = static_cast<std::uint16_t>(std::max<std::uint32_t>(8, count / 128 + 1));
    struct Bucket {
        std::uint32_t streamPos;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    Bytes body;  // the current record's body
    std::size_t recordStart = out.size();
    std::uint16_t recordId = biff::Sst;
    biff::put32(body, table.total);
    biff::put32(body, count);
    auto flush = [&](std::uint16_t nextId) {
        record(out, recordId, body);
        body.clear();
        recordId = nextId;
        recordStart = out.size();
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::u16string u = biff::toUtf16(table.unique[i]);
        const bool wide = !biff::fitsLatin1(u);
        const std::size_t unit = wide ? 2 : 1;
        // Header and at least one character go together.
        if (body.size() + 3 + (u.empty() ? 0 : unit) > biff::MaxRecordBody) flush(biff::Continue);
        if (i % dsst == 0)
            buckets.push_back({static_cast<std::uint32_t>(recordStart + 4 + body.size()),
                               static_cast<std::uint16_t>(4 + body.size())});
        biff::put16(body, static_cast<std::uint32_t>(u.size()));
        body.push_back(wide ? 1 : 0);
        std::size_t done = 0;
        while (done < u.size()) {
            std::size_t room = (biff::MaxRecordBody - body.size()) / unit;
            if (room == 0) {
                flush(biff::Continue);
                body.push_back(wide ? 1 : 0);
                continue;
            }
            std::size_t n = std::min(room, u.size() - done);
            putChars(body, u, wide, done, n);
            done += n;
        }
    }
    flush(biff::Continue);

    Bytes ext;
    biff::put16(ext, dsst);
    for (const Bucket& b : buckets) {
        biff::put32(ext, b.streamPos);
        biff::put16(ext, b.recordOffset);
        biff::put16(ext, 0);
    }
    // EXTSST holds at most 1023 buckets in its 8224 bytes; dsst keeps us
    // at 128 or fewer.
    record(out, biff::ExtSst, ext);
}

void putBof(Bytes& out, std::uint16_t kind) {
    Bytes b;
    biff::put16(b, biff::Biff8Version);
    biff::put16(b, kind);
    biff::put16(b, 0x0DBB);  // build
    biff::put16(b, 0x07CC);  // year
    biff::put32(b, 0);
    biff::put32(b, 0x06);    // lowest version that saved it: BIFF8
    record(out, biff::Bof, b);
}

void putEof(Bytes& out) { record(out, biff::Eof, {}); }

// One worksheet substream. xfOf maps a model style to its XF index.
void putSheet(Bytes& out, const Sheet& sheet, const std::vector<std::uint16_t>& xfOf, StringTable& strings,
              bool first) {
    putBof(out, biff::BofWorksheet);
    {
        Bytes b;
        biff::put16(b, 8);
        record(out, biff::DefColWidth, b);
    }
    // COLINFO for each column with a width or hidden flag of its own; runs
    // of equal columns share one record.
    for (std::uint32_t c = 0; c < sheet.columnInfoCount() && c < MaxCols;) {
        std::uint16_t col = static_cast<std::uint16_t>(c);
        double w = sheet.columnWidth(col);
        bool hidden = sheet.columnHidden(col);
        std::uint32_t last = c;
        while (last + 1 < sheet.columnInfoCount() && last + 1 < MaxCols &&
               sheet.columnWidth(static_cast<std::uint16_t>(last + 1)) == w &&
               sheet.columnHidden(static_cast<std::uint16_t>(last + 1)) == hidden)
            ++last;
        Bytes b;
        biff::put16(b, c);
        biff::put16(b, last);
        double units = std::clamp(std::round(w * 256.0), 0.0, 65535.0);
        biff::put16(b, static_cast<std::uint32_t>(units));
        biff::put16(b, biff::FirstCellXf);
        biff::put16(b, hidden ? 1 : 0);
        biff::put16(b, 0);
        record(out, biff::ColInfo, b);
        c = last + 1;
    }
    const auto& cells = sheet.cells();
    {
        Bytes b;
        biff::put32(b, 0);
        biff::put32(b, sheet.rowCount());
        biff::put16(b, 0);
        biff::put16(b, sheet.colCount());
        biff::put16(b, 0);
        record(out, biff::Dimensions, b);
    }
    std::size_t i = 0;
    while (i < cells.size()) {
        // The rows of one block of 32.
        const std::uint32_t blockFirst = cells[i].row / 32 * 32;
        std::size_t end = i;
        while (end < cells.size() && cells[end].row < blockFirst + 32) ++end;
        for (std::size_t k = i; k < end;) {
            std::uint32_t row = cells[k].row;
            std::size_t rowEnd = k;
            while (rowEnd < end && cells[rowEnd].row == row) ++rowEnd;
            Bytes b;
            biff::put16(b, row);
            biff::put16(b, cells[k].col);
            biff::put16(b, cells[rowEnd - 1].col + 1u);
            biff::put16(b, 0x00FF);      // default height
            biff::put16(b, 0);
            biff::put16(b, 0);
            biff::put32(b, 0x000F0100);  // default XF 15, flags as Excel writes them
            record(out, biff::Row, b);
            k = rowEnd;
        }
        Bytes b;
        for (std::size_t k = i; k < end; ++k) {
            const Cell& c = cells[k];
            b.clear();
            biff::put16(b, c.row);
            biff::put16(b, c.col);
            biff::put16(b, xfOf[c.style]);
            switch (c.kind) {
            case CellKind::Text:
                biff::put32(b, strings.add(sheet.text(c)));
                record(out, biff::LabelSst, b);
                break;
            case CellKind::Number: {
                std::uint32_t rk = 0;
                if (biff::doubleToRk(c.number, rk)) {
                    biff::put32(b, rk);
                    record(out, biff::Rk, b);
                } else {
                    biff::putF64(b, c.number);
                    record(out, biff::Number, b);
                }
                break;
            }
            case CellKind::Boolean:
            case CellKind::Error:
                b.push_back(static_cast<std::uint8_t>(c.number));
                b.push_back(c.kind == CellKind::Error ? 1 : 0);
                record(out, biff::BoolErr, b);
                break;
            case CellKind::Blank:
                record(out, biff::Blank, b);
                break;
            }
        }
        i = end;
    }
    {
        Bytes b;
        biff::put16(b, first ? 0x06B6 : 0x00B6);  // grid, headers, zeros, outline; first sheet selected
        biff::put16(b, 0);
        biff::put16(b, 0);
        biff::put16(b, 64);
        biff::put16(b, 0);
        biff::put16(b, 0);
        biff::put16(b, 0);
        biff::put16(b, 0);
        biff::put16(b, 0);
        record(out, biff::Window2, b);
    }
    putEof(out);
}

} // namespace

std::vector<std::uint8_t> encodeWorkbookStream(const Workbook& book) {
    checkWorkbook(book);
    Bytes out;
    putBof(out, biff::BofGlobals);
    {
        Bytes b;
        biff::put16(b, 1200);
        record(out, biff::CodePage, b);
    }
    {
        Bytes b;
        for (std::uint32_t v : {0x0000u, 0x0000u, 0x25BCu, 0x1572u, 0x0038u, 0x0000u, 0x0000u, 0x0001u, 0x0258u})
            biff::put16(b, v);
        record(out, biff::Window1, b);
    }
    {
        Bytes b;
        biff::put16(b, book.date1904 ? 1 : 0);
        record(out, biff::DateMode, b);
    }
    // Fonts 0..3 and 5: 0 regular, 1 bold.
    putFont(out, false, book.fontPoints);
    putFont(out, true, book.fontPoints);
    putFont(out, false, book.fontPoints);
    putFont(out, false, book.fontPoints);
    putFont(out, false, book.fontPoints);
    // Number formats: built-in codes by id, the others from 164 on.
    std::vector<std::uint16_t> formatOf(book.styles.size());
    std::vector<std::string_view> custom;
    for (std::size_t i = 0; i < book.styles.size(); ++i) {
        std::string_view code = book.styles[i].numberFormat;
        std::uint16_t id = builtinId(code);
        if (id == 0xFFFF) {
            auto it = std::find(custom.begin(), custom.end(), code);
            id = static_cast<std::uint16_t>(biff::FirstCustomFormat + (it - custom.begin()));
            if (it == custom.end()) custom.push_back(code);
        }
        formatOf[i] = id;
    }
    for (std::size_t k = 0; k < custom.size(); ++k) {
        Bytes b;
        biff::put16(b, static_cast<std::uint32_t>(biff::FirstCustomFormat + k));
        putString(b, custom[k].substr(0, 255), false);
        record(out, biff::Format, b);
    }
    for (int k = 0; k < biff::FirstCellXf; ++k) putXf(out, 0, 0, true, 0);
    std::vector<std::uint16_t> xfOf(book.styles.size());
    for (std::size_t i = 0; i < book.styles.size(); ++i) {
        const CellStyle& s = book.styles[i];
        putXf(out, s.bold ? 1 : 0, formatOf[i], false, alignCode(s.align));
        xfOf[i] = static_cast<std::uint16_t>(biff::FirstCellXf + i);
    }
    {
        Bytes b;
        biff::put16(b, 0x8000);  // built-in style of XF 0
        b.push_back(0);          // "Normal"
        b.push_back(0xFF);
        record(out, biff::Style, b);
    }
    std::vector<std::size_t> boundSheetPos;
    for (const Sheet& sheet : book.sheets) {
        Bytes b;
        biff::put32(b, 0);       // patched below
        b.push_back(0);          // visible
        b.push_back(0);          // worksheet
        putString(b, sheet.name(), true);
        boundSheetPos.push_back(out.size() + 4);
        record(out, biff::BoundSheet8, b);
    }
    // The sheets are laid out apart first: their LABELSST indexes fill the
    // shared-string table, which the globals must hold before them.
    StringTable strings;
    std::vector<Bytes> sheets(book.sheets.size());
    for (std::size_t i = 0; i < book.sheets.size(); ++i) putSheet(sheets[i], book.sheets[i], xfOf, strings, i == 0);
    putSst(out, strings);
    putEof(out);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        std::uint32_t pos = static_cast<std::uint32_t>(out.size());
        for (int k = 0; k < 4; ++k) out[boundSheetPos[i] + k] = static_cast<std::uint8_t>(pos >> (8 * k));
        out.insert(out.end(), sheets[i].begin(), sheets[i].end());
        Bytes().swap(sheets[i]);
    }
    return out;
}

void writeWorkbook(const Workbook& book, const std::string& path) {
    Bytes stream = encodeWorkbookStream(book);
    cfb::CompoundWriter writer;
    writer.addStream("Workbook", stream);
    Bytes().swap(stream);
    Bytes file = writer.finish();
    cfb::writeFileReplacing(path, file);
}

} // namespace xls
