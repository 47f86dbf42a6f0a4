// The BIFF8 reader: the globals of the Workbook stream at opening, a sheet
// substream on request.
//
// Every length and offset read from the file is checked before use; a
// fault throws 321 with file, stream, offset and record. Records are read
// through a window of the stream, so memory grows with the cells read,
// never with a length field.
#include "platform/xls/Workbook.h"

#include "platform/xls/Biff_p.h"

#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

namespace xls {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string hex(std::uint64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llX", width, static_cast<unsigned long long>(v));
    return buf;
}

std::string recordName(std::uint16_t id) {
    switch (id) {
    case biff::Bof: return "BOF";
    case biff::Eof: return "EOF";
    case biff::Sst: return "SST";
    case biff::Continue: return "CONTINUE";
    case biff::BoundSheet8: return "BOUNDSHEET8";
    case biff::Xf: return "XF";
    case biff::Font: return "FONT";
    case biff::Format: return "FORMAT";
    case biff::LabelSst: return "LABELSST";
    case biff::Label: return "LABEL";
    case biff::RString: return "RSTRING";
    case biff::Number: return "NUMBER";
    case biff::Rk: return "RK";
    case biff::MulRk: return "MULRK";
    case biff::MulBlank: return "MULBLANK";
    case biff::Blank: return "BLANK";
    case biff::BoolErr: return "BOOLERR";
    case biff::Formula: return "FORMULA";
    case biff::String: return "STRING";
    case biff::ColInfo: return "COLINFO";
    case biff::FilePass: return "FILEPASS";
    default: return "record " + hex(id, 4);
    }
}

// Where the bytes of the Workbook stream come from.
struct Source {
    virtual ~Source() = default;
    virtual std::uint64_t size() const = 0;
    virtual std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t n) = 0;
};

struct MemorySource : Source {
    std::span<const std::uint8_t> bytes;
    explicit MemorySource(std::span<const std::uint8_t> b) : bytes(b) {}
    std::uint64_t size() const override { return bytes.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
        if (offset >= bytes.size()) return 0;
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes.size() - offset));
        std::memcpy(out, bytes.data() + offset, n);
        return n;
    }
};

struct StreamSource : Source {
    cfb::CompoundStream stream;
    explicit StreamSource(cfb::CompoundStream s) : stream(std::move(s)) {}
    std::uint64_t size() const override { return stream.size(); }
    std::size_t read(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
        return stream.read(offset, std::span<std::uint8_t>(out, n));
    }
};

struct Rec {
    std::uint16_t id = 0;
    std::uint64_t offset = 0;  // of the record header in the stream
    const std::uint8_t* body = nullptr;
    std::size_t size = 0;
};

// Reads records one after the other through a window of the stream.
class RecordReader {
public:
    RecordReader(Source& src, const std::string& file) : src_(src), file_(file) {}

    [[noreturn]] void fail(const Rec& r, const std::string& what) const {
        throw base::RuntimeError(BadWorkbookError, "Ungültiges Dateiformat",
                                 file_ + ": stream Workbook, offset " + hex(r.offset, 8) + ", " +
                                     recordName(r.id) + ": " + what);
    }
    [[noreturn]] void failAt(std::uint64_t offset, const std::string& what) const {
        throw base::RuntimeError(BadWorkbookError, "Ungültiges Dateiformat",
                                 file_ + ": stream Workbook, offset " + hex(offset, 8) + ": " + what);
    }

    void seek(std::uint64_t offset) { pos_ = offset; }
    std::uint64_t position() const { return pos_; }
    bool atEnd() const { return pos_ + 4 > src_.size(); }

    // The next record; fails when its body runs past the stream's end.
    Rec next() {
        if (pos_ + 4 > src_.size()) failAt(pos_, "the stream ends before the EOF record");
        const std::uint8_t* head = window(pos_, 4);
        Rec r;
        r.id = biff::u16(head);
        r.size = biff::u16(head + 2);
        r.offset = pos_;
        if (r.size > biff::MaxRecordBody) fail(r, "record length " + std::to_string(r.size) + " over 8224");
        if (pos_ + 4 + r.size > src_.size()) fail(r, "record runs past the end of the stream");
        r.body = window(pos_ + 4, r.size);
        pos_ += 4 + r.size;
        return r;
    }
    // The id of the next record without reading it (0xFFFF at the end).
    std::uint16_t peekId() {
        if (pos_ + 4 > src_.size()) return 0xFFFF;
        return biff::u16(window(pos_, 2));
    }

private:
    // n bytes at offset, valid until the next call.
    const std::uint8_t* window(std::uint64_t offset, std::size_t n) {
        if (offset < winStart_ || offset + n > winStart_ + win_.size()) {
            constexpr std::size_t kWindow = 256 * 1024;
            win_.resize(std::max(kWindow, n));
            std::size_t got = src_.read(offset, win_.data(), win_.size());
            win_.resize(got);
            winStart_ = offset;
            if (got < n) failAt(offset, "stream cannot be read");
        }
        return win_.data() + (offset - winStart_);
    }

    Source& src_;
    const std::string& file_;
    std::uint64_t pos_ = 0;
    Bytes win_;
    std::uint64_t winStart_ = 0;
};

// A string's characters in compressed or UTF-16 form, appended as UTF-8.
void appendChars(std::string& out, const std::uint8_t* p, std::size_t count, bool wide) {
    if (!wide) {
        biff::appendLatin1(out, p, count);
        return;
    }
    std::u16string units(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) units[i] = static_cast<char16_t>(biff::u16(p + 2 * i));
    biff::appendUtf8(out, units.data(), count);
}

// Reads an XLUnicodeString (2-byte count) at body[at] within one record.
std::optional<std::string> unicodeString(const Rec& r, std::size_t at, std::size_t* end = nullptr) {
    if (at + 3 > r.size) return std::nullopt;
    std::size_t cch = biff::u16(r.body + at);
    std::uint8_t flags = r.body[at + 2];
    bool wide = flags & 1;
    std::size_t p = at + 3;
    // Rich and phonetic parts are skipped (RSTRING keeps its runs apart).
    std::size_t runs = 0, ext = 0;
    if (flags & 8) {
        if (p + 2 > r.size) return std::nullopt;
        runs = biff::u16(r.body + p);
        p += 2;
    }
    if (flags & 4) {
        if (p + 4 > r.size) return std::nullopt;
        ext = biff::u32(r.body + p);
        p += 4;
    }
    std::size_t bytes = cch * (wide ? 2 : 1);
    if (p + bytes > r.size) return std::nullopt;
    std::string s;
    appendChars(s, r.body + p, cch, wide);
    p += bytes;
    if (end) *end = std::min<std::size_t>(r.size, p + runs * 4 + std::min<std::size_t>(ext, r.size));
    return s;
}

// ---------------------------------------------------------------- refusals

// What the user can do with a file this reader does not take.
constexpr const char* kSaveAs =
    " Öffnen Sie sie in Excel oder LibreOffice Calc und speichern Sie sie mit „Speichern unter“ im Format "
    "„Excel 97-2003 (*.xls)“ oder als CSV-Datei mit „;“ als Trennzeichen.";
constexpr const char* kSaveWithoutPassword =
    " Öffnen Sie sie in Excel oder LibreOffice Calc mit dem Kennwort und speichern Sie sie mit „Speichern unter“ "
    "ohne Kennwort im Format „Excel 97-2003 (*.xls)“ oder als CSV-Datei mit „;“ als Trennzeichen.";

std::string notAWorkbook(const std::string& path, const std::string& what) {
    return "Die Datei ´" + path + "´ ist keine Excel-97-2003-Arbeitsmappe, sondern " + what + "." + kSaveAs;
}

std::string passwordText(const std::string& path) {
    return "Die Arbeitsmappe ´" + path + "´ ist mit einem Kennwort geschützt (verschlüsselt) und kann nicht gelesen werden." +
           kSaveWithoutPassword;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// What the first bytes of a file that is no compound file say it is; empty
// when they say nothing this reader knows.
std::string kindOfHead(const std::string& head) {
    if (head.compare(0, 4, "PK\x03\x04") == 0) {
        if (head.find("application/vnd.oasis.opendocument.spreadsheet") != std::string::npos)
            return "eine OpenDocument-Tabelle (.ods)";
        if (head.find("xl/workbook.bin") != std::string::npos)
            return "eine binäre Excel-Arbeitsmappe ab Excel 2007 (.xlsb)";
        if (head.find("xl/") != std::string::npos)
            return "eine Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx)";
        return "ein ZIP-Archiv";
    }
    // BOF of BIFF2 (0009), BIFF3 (0209), BIFF4 (0409), little-endian.
    if (head.size() >= 4 && (head[1] == 0 || head[1] == 2 || head[1] == 4) && head[0] == 9 && head[3] == 0)
        return "eine Tabelle von Excel 2.x bis 4.0";
    if (head.compare(0, 2, "\xFF\xFE") == 0 || head.compare(0, 2, "\xFE\xFF") == 0)
        return "eine Textdatei (Unicode-Text), die nur den Namen einer Excel-Datei trägt";
    std::size_t start = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < head.size() && (head[start] == ' ' || head[start] == '\t' || head[start] == '\r' || head[start] == '\n'))
        ++start;
    const std::string low = lowerAscii(std::string_view(head).substr(start, 4096));
    if (low.rfind("<?xml", 0) == 0 && low.find("urn:schemas-microsoft-com:office:spreadsheet") != std::string::npos)
        return "eine XML-Tabelle von Excel 2003 (XML-Kalkulationstabelle)";
    if (low.rfind("mime-version:", 0) == 0 && low.find("text/html") != std::string::npos)
        return "eine Webseite als Webarchiv (.mht), die nur den Namen einer Excel-Datei trägt";
    if (low.rfind("<!doctype html", 0) == 0 || low.rfind("<html", 0) == 0 || low.rfind("<table", 0) == 0 ||
        low.rfind("<meta", 0) == 0 || (low.rfind("<", 0) == 0 && low.find("<html") != std::string::npos))
        return "eine Webseite (HTML), die nur den Namen einer Excel-Datei trägt";
    // Text: no control characters but TAB and line ends.
    bool text = !head.empty();
    for (const char ch : head)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\r' && ch != '\n' && ch != '\f') {
            text = false;
            break;
        }
    if (text)
        return "eine Textdatei (etwa CSV), die nur den Namen einer Excel-Datei trägt";
    return {};
}

} // namespace

std::string refusalText(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};  // the reader names a missing or unreadable file
    std::string head(65536, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    if (head.empty()) return "Die Datei ´" + path + "´ ist leer und enthält keine Tabelle.";
    if (head.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0) {
        std::string kind = kindOfHead(head);
        if (kind.empty()) kind = "eine Datei eines anderen Formats";
        return notAWorkbook(path, kind);
    }
    try {
        cfb::CompoundReader cf(path);
        if (cf.hasStream("Workbook")) {
            cfb::CompoundStream s = cf.openStream("Workbook");
            std::uint8_t bof[8] = {};
            if (s.read(0, bof) < 8 || biff::u16(bof) != biff::Bof) return {};  // damage: the reader names it
            if (biff::u16(bof + 4) != biff::Biff8Version)
                return notAWorkbook(path, "eine Arbeitsmappe von Excel 5.0/95");
            std::uint8_t rec[2] = {};
            if (s.read(4u + biff::u16(bof + 2), rec) == 2 && biff::u16(rec) == biff::FilePass) return passwordText(path);
            return {};
        }
        if (cf.hasStream("EncryptionInfo") || cf.hasStream("EncryptedPackage"))
            return "Die Datei ´" + path +
                   "´ ist eine mit einem Kennwort verschlüsselte Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx) und "
                   "kann nicht gelesen werden." +
                   kSaveWithoutPassword;
        if (cf.hasStream("Book")) return notAWorkbook(path, "eine Arbeitsmappe von Excel 5.0/95");
        if (cf.hasStream("WordDocument")) return notAWorkbook(path, "ein Word-Dokument");
        return notAWorkbook(path, "eine Verbunddatei ohne Arbeitsmappe");
    } catch (const base::RuntimeError&) {
        // A damaged compound file: the reader names its fault.
        return {};
    }
}

// ---------------------------------------------------------------- reader

struct WorkbookReader::Impl {
    std::string file;
    ReadLimits limits;
    std::unique_ptr<cfb::CompoundReader> container;
    std::unique_ptr<Source> source;
    std::vector<std::string> sheetNames;
    std::vector<std::uint64_t> sheetPos;
    bool date1904 = false;
    // Shared strings: texts in one pool.
    std::string sstPool;
    std::vector<std::uint32_t> sstStart;  // count + 1 entries
    // XF index to style index, and the styles.
    std::vector<std::uint16_t> xfStyle;
    std::vector<CellStyle> styles{CellStyle{}};

    void readGlobals();
    void readSst(RecordReader& rr, const Rec& first);
    std::string_view sstString(std::size_t i) const {
        return std::string_view(sstPool).substr(sstStart[i], sstStart[i + 1] - sstStart[i]);
    }
    std::uint16_t styleOf(std::uint16_t xf) const { return xf < xfStyle.size() ? xfStyle[xf] : 0; }
};

namespace {

// A record and its CONTINUE records as one sequence of segments (the SST,
// or the STRING of a formula's text over 8,224 bytes); a string's
// characters that run into the next segment resume there after a flag
// byte, which may switch between the compressed and the UTF-16 form.
class ContinuedCursor {
public:
    ContinuedCursor(RecordReader& rr, const Rec& first, std::string what) : rr_(rr), what_(std::move(what)) {
        add(first);
        while (rr_.peekId() == biff::Continue) add(rr_.next());
    }
    [[noreturn]] void fail(const std::string& what) const { rr_.fail(recs_[std::min(seg_, recs_.size() - 1)], what); }
    bool atSegmentEnd() const { return pos_ >= recs_[seg_].size; }
    std::size_t remaining() const { return seg_ < recs_.size() ? recs_[seg_].size - pos_ : 0; }

    // Moves to the next segment when the current one is used up.
    void advance() {
        while (seg_ < recs_.size() && pos_ >= recs_[seg_].size) {
            if (seg_ + 1 >= recs_.size()) fail(what_ + " past the " + recordName(recs_[0].id) + " and its CONTINUE records");
            ++seg_;
            pos_ = 0;
        }
    }
    std::uint8_t byte() {
        advance();
        return recs_[seg_].body[pos_++];
    }
    std::uint32_t u16v() {
        std::uint32_t lo = byte();
        return lo | (static_cast<std::uint32_t>(byte()) << 8);
    }
    std::uint32_t u32v() {
        std::uint32_t lo = u16v();
        return lo | (u16v() << 16);
    }
    void skip(std::uint64_t n) {
        while (n > 0) {
            advance();
            std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, recs_[seg_].size - pos_));
            pos_ += k;
            n -= k;
        }
    }
    void chars(std::string& out, std::size_t cch, bool wide) {
        while (cch > 0) {
            if (pos_ >= recs_[seg_].size) {
                advance();
                wide = byte() & 1;  // the flag byte of the continued part
                continue;
            }
            std::size_t unit = wide ? 2 : 1;
            std::size_t avail = (recs_[seg_].size - pos_) / unit;
            if (avail == 0) fail("a UTF-16 character is split between records");
            std::size_t n = std::min(avail, cch);
            appendChars(out, recs_[seg_].body + pos_, n, wide);
            pos_ += n * unit;
            cch -= n;
        }
    }
    bool done() const { return seg_ + 1 >= recs_.size() && pos_ >= recs_[seg_].size; }

private:
    void add(const Rec& r) {
        // The window may move: the bodies are copied.
        store_.push_back(Bytes(r.body, r.body + r.size));
        Rec copy = r;
        copy.body = store_.back().data();
        recs_.push_back(copy);
    }
    RecordReader& rr_;
    std::string what_;  // what runs past the records, for a message
    std::vector<Bytes> store_;
    std::vector<Rec> recs_;
    std::size_t seg_ = 0, pos_ = 0;
};

} // namespace

void WorkbookReader::Impl::readSst(RecordReader& rr, const Rec& first) {
    if (first.size < 8) rr.fail(first, "SST shorter than its counts");
    const std::uint32_t unique = biff::u32(first.body + 4);
    ContinuedCursor cur(rr, first, "shared strings run");
    cur.skip(8);
    // Each string takes at least 3 bytes: a count beyond that is damage,
    // and nothing is reserved on the file's word.
    if (static_cast<std::uint64_t>(unique) * 3 > source->size()) rr.fail(first, "SST count " + std::to_string(unique) + " beyond the stream");
    sstStart.reserve(unique + 1u);
    sstStart.push_back(0);
    for (std::uint32_t i = 0; i < unique; ++i) {
        std::size_t cch = cur.u16v();
        std::uint8_t flags = cur.byte();
        std::size_t runs = (flags & 8) ? cur.u16v() : 0;
        std::uint64_t ext = (flags & 4) ? cur.u32v() : 0;
        cur.chars(sstPool, cch, flags & 1);
        cur.skip(runs * 4);
        cur.skip(ext);
        if (sstPool.size() > 0xFFFFFFF0u) cur.fail("shared strings over 4 GB");
        sstStart.push_back(static_cast<std::uint32_t>(sstPool.size()));
    }
}

void WorkbookReader::Impl::readGlobals() {
    RecordReader rr(*source, file);
    Rec bof = rr.next();
    if (bof.id != biff::Bof || bof.size < 4) rr.fail(bof, "the stream does not start with a BOF record");
    if (biff::u16(bof.body) != biff::Biff8Version) rr.fail(bof, "not an Excel 97 (BIFF8) workbook (version " + hex(biff::u16(bof.body), 4) + ")");
    if (biff::u16(bof.body + 2) != biff::BofGlobals) rr.fail(bof, "no workbook globals");
    struct Font {
        bool bold = false;
    };
    std::vector<Font> fonts;
    std::map<std::uint16_t, std::string> formats;
    struct XfRec {
        std::uint16_t font, format;
        std::uint8_t align;
    };
    std::vector<XfRec> xfs;
    for (;;) {
        Rec r = rr.next();
        switch (r.id) {
        case biff::Eof:
            goto done;
        case biff::FilePass:
            throw base::RuntimeError(BadWorkbookError, passwordText(file),
                                     file + ": stream Workbook, offset " + hex(r.offset, 8) + ", FILEPASS: the workbook is encrypted");
        case biff::DateMode:
            if (r.size >= 2) date1904 = biff::u16(r.body) == 1;
            break;
        case biff::Font:
            if (r.size < 14) rr.fail(r, "FONT too short");
            fonts.push_back({biff::u16(r.body + 6) >= 700});
            break;
        case biff::Format: {
            if (r.size < 2) rr.fail(r, "FORMAT too short");
            auto code = unicodeString(r, 2);
            if (!code) rr.fail(r, "format text runs past its record");
            formats[biff::u16(r.body)] = *code;
            break;
        }
        case biff::Xf:
            if (r.size < 20) rr.fail(r, "XF too short");
            if (xfs.size() >= 65536) rr.fail(r, "too many XF records");
            xfs.push_back({biff::u16(r.body), biff::u16(r.body + 2), static_cast<std::uint8_t>(r.body[6] & 7)});
            break;
        case biff::BoundSheet8: {
            if (r.size < 8) rr.fail(r, "BOUNDSHEET8 too short");
            std::uint32_t pos = biff::u32(r.body);
            std::uint8_t kind = r.body[5];
            std::size_t cch = r.body[6];
            bool wide = r.body[7] & 1;
            if (8 + cch * (wide ? 2 : 1) > r.size) rr.fail(r, "sheet name runs past its record");
            std::string name;
            appendChars(name, r.body + 8, cch, wide);
            if (kind != 0) break;  // charts, macro sheets and modules are no worksheets
            if (pos >= source->size()) rr.fail(r, "sheet \"" + name + "\" starts beyond the stream (" + hex(pos, 8) + ")");
            sheetNames.push_back(std::move(name));
            sheetPos.push_back(pos);
            break;
        }
        case biff::Sst:
            if (!sstStart.empty()) rr.fail(r, "a second SST");
            readSst(rr, r);
            break;
        case biff::Bof:
            rr.fail(r, "a BOF inside the workbook globals");
        default:
            break;  // names, links, macros, drawings and the rest are not ours
        }
    }
done:
    if (sstStart.empty()) sstStart.push_back(0);
    // One style per XF, equal ones shared.
    xfStyle.resize(xfs.size());
    for (std::size_t i = 0; i < xfs.size(); ++i) {
        CellStyle s;
        std::uint16_t fi = xfs[i].font;
        std::size_t fontRec = fi < 4 ? fi : fi - 1u;  // index 4 does not exist
        s.bold = fi != 4 && fontRec < fonts.size() && fonts[fontRec].bold;
        std::uint16_t fmt = xfs[i].format;
        if (auto it = formats.find(fmt); it != formats.end())
            s.numberFormat = it->second;
        else if (!biff::builtinFormat(fmt).empty())
            s.numberFormat = std::string(biff::builtinFormat(fmt));
        switch (xfs[i].align) {
        case 1: s.align = HAlign::Left; break;
        case 2: s.align = HAlign::Center; break;
        case 3: s.align = HAlign::Right; break;
        default: s.align = HAlign::General; break;
        }
        auto it = std::find(styles.begin(), styles.end(), s);
        if (it == styles.end()) it = styles.insert(styles.end(), s);
        xfStyle[i] = static_cast<std::uint16_t>(it - styles.begin());
    }
}

WorkbookReader::WorkbookReader(const std::string& path, ReadLimits limits) : impl_(std::make_unique<Impl>()) {
    impl_->file = path;
    impl_->limits = limits;
    // A file of another kind is named in German with what to do; a missing
    // or unreadable file reaches the compound-file reader's error.
    if (std::string why = refusalText(path); !why.empty())
        throw base::RuntimeError(BadWorkbookError, why, path);
    impl_->container = std::make_unique<cfb::CompoundReader>(path);
    if (!impl_->container->hasStream("Workbook")) {
        if (impl_->container->hasStream("Book"))
            throw base::RuntimeError(BadWorkbookError, "Ungültiges Dateiformat",
                                     path + ": an Excel 5/95 workbook (BIFF5); only Excel 97 (BIFF8) is read");
        throw base::RuntimeError(BadWorkbookError, "Ungültiges Dateiformat", path + ": no Workbook stream");
    }
    cfb::CompoundStream stream = impl_->container->openStream("Workbook");
    if (stream.size() > limits.maxStreamBytes)
        throw base::RuntimeError(BadWorkbookError, "Ungültiges Dateiformat",
                                 path + ": stream Workbook of " + std::to_string(stream.size()) + " bytes is over the limit");
    impl_->source = std::make_unique<StreamSource>(std::move(stream));
    impl_->readGlobals();
}

WorkbookReader::WorkbookReader(std::span<const std::uint8_t> bytes, std::string name, ReadLimits limits)
    : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(name);
    impl_->limits = limits;
    impl_->source = std::make_unique<MemorySource>(bytes);
    impl_->readGlobals();
}

WorkbookReader::~WorkbookReader() = default;

const std::vector<std::string>& WorkbookReader::sheetNames() const { return impl_->sheetNames; }
bool WorkbookReader::date1904() const { return impl_->date1904; }
const std::vector<CellStyle>& WorkbookReader::styles() const { return impl_->styles; }

Sheet WorkbookReader::readSheet(std::size_t index, std::vector<std::string>* log) {
    Impl& im = *impl_;
    if (index >= im.sheetNames.size())
        base::raiseError(9, im.file + ": no sheet " + std::to_string(index) + " (the workbook has " +
                                std::to_string(im.sheetNames.size()) + ")");
    Sheet sheet(im.sheetNames[index]);
    RecordReader rr(*im.source, im.file);
    rr.seek(im.sheetPos[index]);
    Rec bof = rr.next();
    if (bof.id != biff::Bof || bof.size < 4 || biff::u16(bof.body) != biff::Biff8Version)
        rr.fail(bof, "sheet \"" + sheet.name() + "\" does not start with a BIFF8 BOF record");
    if (biff::u16(bof.body + 2) != biff::BofWorksheet)
        rr.fail(bof, "sheet \"" + sheet.name() + "\" is no worksheet");

    std::uint64_t cellCount = 0;
    auto note = [&](const Rec& r, const std::string& what) {
        if (log) log->push_back(sheet.name() + ", offset " + hex(r.offset, 8) + ", " + recordName(r.id) + ": " + what);
    };
    // Checks a cell's position and the cap; rows are 16-bit and always fit.
    auto cellAt = [&](const Rec& r, std::size_t minSize) -> std::pair<std::uint32_t, std::uint16_t> {
        if (r.size < minSize) rr.fail(r, "cell record too short");
        std::uint32_t row = biff::u16(r.body);
        std::uint16_t col = biff::u16(r.body + 2);
        if (col >= MaxCols) rr.fail(r, "column " + std::to_string(col + 1) + " beyond 256");
        if (++cellCount > im.limits.maxCells) rr.fail(r, "more than " + std::to_string(im.limits.maxCells) + " cells");
        return {row, col};
    };
    auto styleAt = [&](const Rec& r, std::size_t at) { return im.styleOf(biff::u16(r.body + at)); };

    // A FORMULA whose cached value is a text waits for its STRING record.
    std::optional<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>> pendingString;
    int depth = 0;  // embedded substreams (charts) are skipped whole
    for (;;) {
        Rec r = rr.next();
        if (depth > 0) {
            if (r.id == biff::Bof) ++depth;
            if (r.id == biff::Eof) --depth;
            continue;
        }
        switch (r.id) {
        case biff::Eof:
            if (pendingString) note(r, "formula text without its STRING record left empty");
            return sheet;
        case biff::Bof:
            ++depth;
            note(r, "embedded substream skipped");
            break;
        case biff::ColInfo: {
            if (r.size < 10) rr.fail(r, "COLINFO too short");
            std::uint32_t first = biff::u16(r.body), last = biff::u16(r.body + 2);
            if (first > last || first >= MaxCols) rr.fail(r, "column range beyond 256");
            last = std::min<std::uint32_t>(last, MaxCols - 1);  // Excel writes 256 for "to the end"
            double width = biff::u16(r.body + 4) / 256.0;
            bool hidden = biff::u16(r.body + 8) & 1;
            for (std::uint32_t c = first; c <= last; ++c) {
                sheet.setColumnWidth(static_cast<std::uint16_t>(c), width);
                sheet.setColumnHidden(static_cast<std::uint16_t>(c), hidden);
            }
            break;
        }
        case biff::LabelSst: {
            auto [row, col] = cellAt(r, 10);
            std::uint32_t isst = biff::u32(r.body + 6);
            if (isst + 1ull >= im.sstStart.size())
                rr.fail(r, "shared string " + std::to_string(isst) + " out of range (" + std::to_string(im.sstStart.size() - 1) + " strings)");
            sheet.setText(row, col, im.sstString(isst), styleAt(r, 4));
            break;
        }
        case biff::Label:
        case biff::RString: {
            auto [row, col] = cellAt(r, 9);
            auto s = unicodeString(r, 6);
            if (!s) rr.fail(r, "text runs past its record");
            sheet.setText(row, col, *s, styleAt(r, 4));
            break;
        }
        case biff::Number: {
            auto [row, col] = cellAt(r, 14);
            sheet.setNumber(row, col, biff::f64(r.body + 6), styleAt(r, 4));
            break;
        }
        case biff::Rk: {
            auto [row, col] = cellAt(r, 10);
            sheet.setNumber(row, col, biff::rkToDouble(biff::u32(r.body + 6)), styleAt(r, 4));
            break;
        }
        case biff::MulRk:
        case biff::MulBlank: {
            const bool rk = r.id == biff::MulRk;
            const std::size_t each = rk ? 6 : 2;
            if (r.size < 6 + each) rr.fail(r, "record too short");
            std::uint32_t row = biff::u16(r.body);
            std::uint32_t first = biff::u16(r.body + 2);
            std::uint32_t last = biff::u16(r.body + r.size - 2);
            std::size_t n = (r.size - 6) / each;
            if (last < first || last - first + 1 != n || (r.size - 6) % each != 0)
                rr.fail(r, "column range " + std::to_string(first + 1) + ".." + std::to_string(last + 1) +
                               " does not match the record's length");
            if (last >= MaxCols) rr.fail(r, "column " + std::to_string(last + 1) + " beyond 256");
            cellCount += n;
            if (cellCount > im.limits.maxCells) rr.fail(r, "more than " + std::to_string(im.limits.maxCells) + " cells");
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint8_t* p = r.body + 4 + k * each;
                std::uint16_t col = static_cast<std::uint16_t>(first + k);
                if (rk)
                    sheet.setNumber(row, col, biff::rkToDouble(biff::u32(p + 2)), im.styleOf(biff::u16(p)));
                else
                    sheet.setBlank(row, col, im.styleOf(biff::u16(p)));
            }
            break;
        }
        case biff::Blank: {
            auto [row, col] = cellAt(r, 6);
            sheet.setBlank(row, col, styleAt(r, 4));
            break;
        }
        case biff::BoolErr: {
            auto [row, col] = cellAt(r, 8);
            if (r.body[7])
                sheet.setError(row, col, r.body[6], styleAt(r, 4));
            else
                sheet.setBoolean(row, col, r.body[6] != 0, styleAt(r, 4));
            break;
        }
        case biff::Formula: {
            // Only the cached value counts; the formula is never evaluated.
            auto [row, col] = cellAt(r, 20);
            std::uint16_t style = styleAt(r, 4);
            const std::uint8_t* v = r.body + 6;
            if (biff::u16(v + 6) != 0xFFFF) {
                sheet.setNumber(row, col, biff::f64(v), style);
            } else {
                switch (v[0]) {
                case 0: pendingString = std::tuple{row, col, style}; break;
                case 1: sheet.setBoolean(row, col, v[2] != 0, style); break;
                case 2: sheet.setError(row, col, v[2], style); break;
                case 3: sheet.setText(row, col, "", style); break;
                default: note(r, "formula with an unknown cached value left empty"); break;
                }
            }
            break;
        }
        case biff::String: {
            if (!pendingString) {
                note(r, "STRING without a formula skipped");
                break;
            }
            // A text over 8,224 bytes goes on in CONTINUE records, each
            // starting with a flag byte, as in the SST.
            if (r.size < 3) rr.fail(r, "text runs past its record");
            ContinuedCursor cur(rr, r, "the formula's text runs");
            std::string s;
            const std::size_t cch = cur.u16v();
            const std::uint8_t flags = cur.byte();
            // The counts of rich and phonetic parts come before the
            // characters; the parts themselves are not kept.
            if (flags & 8) cur.u16v();
            if (flags & 4) cur.u32v();
            cur.chars(s, cch, flags & 1);
            auto [row, col, style] = *pendingString;
            sheet.setText(row, col, s, style);
            pendingString.reset();
            break;
        }
        case 0x001C: note(r, "note skipped"); break;
        case 0x005D: note(r, "object skipped"); break;
        case 0x01B8: note(r, "hyperlink skipped"); break;
        case 0x00E5: note(r, "merged cells stored as single cells"); break;
        case biff::FilePass: rr.fail(r, "the sheet is encrypted");
        default:
            break;  // layout, print settings, drawings: not part of the cells
        }
    }
}

bool isBiff8Workbook(const std::string& path) noexcept {
    try {
        if (!cfb::hasCompoundSignature(path)) return false;
        cfb::CompoundReader reader(path);
        if (!reader.hasStream("Workbook")) return false;
        cfb::CompoundStream s = reader.openStream("Workbook");
        std::uint8_t head[8] = {};
        if (s.read(0, head) < 8) return false;
        if (biff::u16(head) != biff::Bof || biff::u16(head + 4) != biff::Biff8Version ||
            biff::u16(head + 6) != biff::BofGlobals)
            return false;
        // An encrypted workbook names FILEPASS right after its BOF.
        std::uint64_t next = 4u + biff::u16(head + 2);
        std::uint8_t rec[2] = {};
        if (s.read(next, rec) == 2 && biff::u16(rec) == biff::FilePass) return false;
        return true;
    } catch (...) {
        // Any fault means "not a workbook we read"; the test never throws.
        return false;
    }
}

} // namespace xls
