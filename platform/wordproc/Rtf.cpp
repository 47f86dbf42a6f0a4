// The RTF reader and writer. The reader is one pass over the bytes with an
// explicit stack of group states (bounded by kMaxDepth); groups the model
// does not show are cut out whole by scanGroup() and kept as raw parts.
#include "platform/wordproc/Rtf.h"

#include "platform/wordproc/Note.h"
#include "platform/wordproc/Picture.h"
#include "platform/wordproc/RtfCodePages_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace wordproc {

bool isRtf(std::string_view text)
{
    return text.substr(0, 5) == "{\\rtf";
}

namespace {

// ----------------------------------------------------------- code pages
// The code page of an RTF character set, and bytes to characters and back
// (RtfCodePages.cpp: every code page iconv knows). A byte the code page
// leaves undefined reads as U+FFFD: kept as a control, it would be written
// as \u131 and read back as the 1252 character of that byte.
int codePageOfCharset(int charset, int ansiCpg) { return rtfcp::codePageOfCharset(charset, ansiCpg); }
char32_t decodeByte(unsigned char b, int cp) { return rtfcp::decodeByte(b, cp); }
int encodeChar(char32_t c, int cp) { return rtfcp::encodeChar(c, cp); }

// -------------------------------------------------------------- reading
enum class Dest { Body, FontTable, FontEntry, ColorTable, ListNumber, ListText, Skip };

struct GroupState {
    Dest dest = Dest::Body;
    CharFormat chr;
    int fontId = -1; // \f number of chr (for the code page)
    ParaFormat para;
    int ucSkip = 1;
    int tabKind = 0;     // kind for the next \tx
    int borderSide = 0;  // side:: bit the \brdr words apply to
    bool inTable = false; // \intbl: the paragraph stands in a table cell
    bool pageBefore = false; // \pagebb: the paragraph begins a page
    int listOverride = 0;    // \ls: the list of the paragraph (0: none)
    int listLevel = 0;       // \ilvl
    std::string field;       // the instruction of the field whose result the group's text is
};

struct FontEntry {
    std::string name;
    int charset = 0;
};

struct Token {
    enum Kind { Open, Close, Word, Symbol, Hex, Text, Bin, End } kind = End;
    std::size_t offset = 0;
    std::string_view word;
    bool hasParam = false;
    long long param = 0;
    unsigned char byte = 0; // Text, Hex, Symbol
};

// A raw group with its 8-bit bytes written as \'hh (the same text to an RTF
// reader), so that the output stays 7-bit; \bin data stays as it is.
std::string sevenBit(std::string_view g)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(g.size());
    for (std::size_t i = 0; i < g.size(); ++i) {
        const auto c = static_cast<unsigned char>(g[i]);
        if (c >= 0x80) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
            continue;
        }
        out += static_cast<char>(c);
        if (c != '\\' || i + 1 >= g.size())
            continue;
        if (g.compare(i + 1, 3, "bin") == 0) {
            std::size_t p = i + 4, n = 0;
            while (p < g.size() && g[p] >= '0' && g[p] <= '9' && n < 1000000000)
                n = n * 10 + static_cast<std::size_t>(g[p++] - '0');
            if (p < g.size() && g[p] == ' ')
                ++p;
            // The reader checked the count against the text; the group holds it.
            p = std::min(p + n, g.size());
            out.append(g.substr(i + 1, p - i - 1));
            i = p - 1;
        } else if (static_cast<unsigned char>(g[i + 1]) < 0x80) {
            out += g[++i];
        }
    }
    return out;
}

} // namespace

int hexDigitValue(char c) { return base::hexDigitValue(c); }

std::string fieldInstruction(std::string_view g)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (g.substr(0, 7) != "{\\field")
        return {};
    const std::size_t inst = g.find("\\fldinst");
    // The instruction's first word, past the control words before it.
    std::string name;
    std::size_t p = inst == std::string_view::npos ? g.size() : inst + 8;
    while (p < g.size() && name.empty()) {
        if (g[p] == '\\') {
            ++p;
            while (p < g.size() && (letter(g[p]) || (g[p] >= '0' && g[p] <= '9') || g[p] == '-'))
                ++p;
            continue;
        }
        while (p < g.size() && letter(g[p]) && name.size() < 16)
            name += static_cast<char>(g[p++] & ~0x20);
        ++p;
    }
    return name;
}

const char* const kUnkeptSections = "Seitenausrichtung, Seitengröße und Kopf- und Fußzeilen weiterer Abschnitte";

namespace {
// The text of the destination word (its escapes read) in a {\field ...}
// group g, blanks at its ends dropped; empty when there is none.
std::string fieldPartText(std::string_view g, std::string_view word)
{
    const std::size_t inst = g.substr(0, 7) == "{\\field" ? g.find(word) : std::string_view::npos;
    if (inst == std::string_view::npos)
        return {};
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::u32string text;
    int depth = 1; // inside the group that the word opens
    int skip = 0;  // the characters standing in for a \u character
    for (std::size_t p = inst + word.size(); p < g.size() && depth > 0;) {
        const char c = g[p];
        if (c == '{' || c == '}') {
            depth += c == '{' ? 1 : -1;
            ++p;
            continue;
        }
        if (c == '\\' && p + 1 < g.size() && letter(g[p + 1])) {
            std::size_t e = p + 1;
            while (e < g.size() && letter(g[e]))
                ++e;
            const std::string_view w = g.substr(p + 1, e - p - 1);
            const std::size_t n = e;
            if (e < g.size() && (g[e] == '-' || (g[e] >= '0' && g[e] <= '9')))
                ++e;
            while (e < g.size() && g[e] >= '0' && g[e] <= '9')
                ++e;
            if (w == "u") {
                long long v = 0;
                std::from_chars(g.data() + n, g.data() + e, v);
                text += static_cast<char32_t>(v < 0 ? v + 65536 : v);
                skip = 1;
            }
            if (e < g.size() && g[e] == ' ')
                ++e;
            p = e;
            continue;
        }
        if (c == '\\' && p + 3 < g.size() && g[p + 1] == '\'') {
            const int hi = hexDigitValue(g[p + 2]), lo = hexDigitValue(g[p + 3]);
            if (skip > 0)
                --skip;
            else if (hi >= 0 && lo >= 0)
                text += static_cast<char32_t>(hi * 16 + lo);
            p += 4;
            continue;
        }
        if (c == '\\') {
            if (p + 1 < g.size() && (g[p + 1] == '\\' || g[p + 1] == '{' || g[p + 1] == '}'))
                text += static_cast<char32_t>(g[p + 1]);
            p += 2;
            continue;
        }
        ++p;
        if (c == '\r' || c == '\n')
            continue;
        if (skip > 0) {
            --skip;
            continue;
        }
        text += static_cast<char32_t>(static_cast<unsigned char>(c));
    }
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && text[first] == U' ')
        ++first;
    return base::fromCodePoints(text.substr(first));
}
} // namespace

std::string fieldInstructionText(std::string_view g) { return fieldPartText(g, "\\fldinst"); }

namespace {

// Destinations kept as raw groups where they stand in the text.
const std::set<std::string_view>& rawDestinations()
{
    static const std::set<std::string_view> s = {
        "pict", "object", "field", "shp", "shpgrp", "shppict", "nonshppict", "header", "footer",
        "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "footnote", "annotation",
        "xe", "tc", "txe", "do", "result", "bkmkstart", "bkmkend", "ftnsep", "ftnsepc", "ftncn",
        "aftnsep", "aftnsepc", "aftncn"};
    return s;
}

// Destinations of the header kept as raw groups of the document.
const std::set<std::string_view>& headerDestinations()
{
    static const std::set<std::string_view> s = {
        "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
        "xmlnstbl", "mmathPr", "themedata", "colorschememapping", "latentstyles", "datastore",
        "pgdsctbl", "defchp", "defpap", "filetbl", "userprops", "pnseclvl", "wgrffmtfilter"};
    return s;
}

// Line widths of a table cell's sides: bottom, top, left, right.
using CellRules = std::array<int, 4>;

class Reader {
public:
    Reader(std::string_view in, Document& doc, RtfError& err) : in_(in), doc_(doc), err_(err) {}

    // Headers and footers of the section go to parts instead of the text.
    void takeSectionParts(RtfSectionParts& parts) { sectionParts_ = &parts; }

    // Whether run() met the end of the text before the document's group closed.
    bool cutOff() const { return cutOff_; }

    bool run()
    {
        if (!isRtf(in_))
            return fail(0, "der Text beginnt nicht mit {\\rtf");
        std::vector<GroupState> stack;
        GroupState st;
        st.chr = plainFormat();
        bool started = false;
        while (true) {
            Token t;
            if (!next(t))
                return false;
            if (t.kind == Token::End)
                break;
            if (t.kind == Token::Open || t.kind == Token::Close || t.kind == Token::Word)
                leadByte_ = 0; // a two-byte character's halves stand side by side
            switch (t.kind) {
            case Token::Open: {
                if (!started) {
                    started = true; // the document's own group
                    stack.push_back(st);
                    break;
                }
                if (stack.size() >= static_cast<std::size_t>(kMaxDepth))
                    return fail(t.offset, "Gruppen tiefer als " + std::to_string(kMaxDepth) + " verschachtelt");
                if (st.dest == Dest::Body || st.dest == Dest::Skip) {
                    const int handled = maybeRawGroup(t.offset, stack.size(), st.dest == Dest::Skip, st.chr);
                    if (handled < 0)
                        return false;
                    if (handled > 0)
                        break;
                }
                stack.push_back(st);
                if (!openedField_.empty())
                    st.chr.field = st.field = std::move(openedField_);
                openedField_.clear();
                if (st.dest == Dest::FontTable)
                    st.dest = Dest::FontEntry;
                break;
            }
            case Token::Close:
                if (st.dest == Dest::FontEntry || st.dest == Dest::FontTable)
                    commitFont();
                flush(st);
                // The document's own group ends the text; what follows is ignored.
                if (stack.size() <= 1)
                    return finish(st);
                {
                    const Dest inner = st.dest;
                    st = stack.back();
                    stack.pop_back();
                    // A \pn group without a level word sets no list: its
                    // start and indent have nothing to number.
                    if (inner == Dest::ListNumber && st.dest == Dest::Body)
                        st.para.list = listOf_.kind == ListKind::None ? ListFormat{} : listOf_;
                    if (inner == Dest::ListText && st.dest != Dest::ListText)
                        listTextPending_ = true;
                    // Text before any \f or \plain is in the default font.
                    if (inner == Dest::FontTable && st.fontId < 0) {
                        const CharFormat plain = plainFormat();
                        st.chr.font = plain.font;
                        st.chr.charset = plain.charset;
                        st.fontId = deff_;
                    }
                }
                break;
            case Token::Word:
                if (!word(t, st))
                    return false;
                break;
            case Token::Symbol:
                symbol(t, st);
                break;
            case Token::Hex:
                if (skip_ > 0) {
                    --skip_;
                    break;
                }
                {
                    char32_t c = 0;
                    if (!textByte(st, t.byte, c))
                        break;
                    // An escaped ";" in a font name is part of the name.
                    if ((st.dest == Dest::FontEntry || st.dest == Dest::FontTable) && fontName_.size() < 256) {
                        fontName_.push_back(c);
                        break;
                    }
                    text(st, c);
                }
                break;
            case Token::Text:
                if (skip_ > 0) {
                    --skip_;
                    break;
                }
                {
                    char32_t c = 0;
                    if (textByte(st, t.byte, c))
                        text(st, c);
                }
                break;
            case Token::Bin:
                break; // binary data outside a raw group: no place in the model
            case Token::End:
                break;
            }
        }
        // A missing closing brace: the text read so far counts, and the
        // caller learns that the text was cut off.
        cutOff_ = true;
        return finish(st);
    }

private:
    bool fail(std::size_t offset, std::string reason)
    {
        err_.offset = offset;
        err_.reason = std::move(reason);
        return false;
    }

    CharFormat plainFormat() const
    {
        CharFormat f;
        auto it = fonts_.find(deff_);
        if (it != fonts_.end()) {
            f.font = it->second.name;
            f.charset = it->second.charset;
        }
        f.halfPoints = 24;
        return f;
    }

    int codePage(const GroupState& st) const
    {
        if (st.dest == Dest::FontEntry || st.dest == Dest::FontTable)
            return codePageOfCharset(fontCharset_, ansiCpg_);
        auto it = fonts_.find(st.fontId);
        return codePageOfCharset(it == fonts_.end() ? 0 : it->second.charset, ansiCpg_);
    }

    // ----------------------------------------------------------- tokens
    bool next(Token& t)
    {
        while (pos_ < in_.size() && (in_[pos_] == '\r' || in_[pos_] == '\n'))
            ++pos_;
        t = Token{};
        t.offset = pos_;
        if (pos_ >= in_.size()) {
            t.kind = Token::End;
            return true;
        }
        const char c = in_[pos_];
        if (c == '{') {
            ++pos_;
            t.kind = Token::Open;
            return true;
        }
        if (c == '}') {
            ++pos_;
            t.kind = Token::Close;
            return true;
        }
        if (c != '\\') {
            ++pos_;
            t.kind = Token::Text;
            t.byte = static_cast<unsigned char>(c);
            return true;
        }
        return controlToken(t);
    }

    // After a backslash: a control word with its parameter, \'hh, or a symbol.
    bool controlToken(Token& t)
    {
        ++pos_;
        if (pos_ >= in_.size()) {
            t.kind = Token::End; // a lone backslash at the end
            return true;
        }
        const char c = in_[pos_];
        if (c == '\'') {
            if (pos_ + 2 >= in_.size())
                return fail(t.offset, "\\' ohne zwei Hexadezimalziffern");
            const int hi = hexValue(in_[pos_ + 1]);
            const int lo = hexValue(in_[pos_ + 2]);
            if (hi < 0 || lo < 0)
                return fail(t.offset, "\\' ohne zwei Hexadezimalziffern");
            pos_ += 3;
            t.kind = Token::Hex;
            t.byte = static_cast<unsigned char>(hi * 16 + lo);
            return true;
        }
        if (!isLetter(c)) {
            ++pos_;
            t.kind = Token::Symbol;
            t.byte = static_cast<unsigned char>(c);
            return true;
        }
        const std::size_t start = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_]) && pos_ - start < 32)
            ++pos_;
        if (pos_ < in_.size() && isLetter(in_[pos_]))
            return fail(t.offset, "Steuerwort länger als 32 Buchstaben");
        t.kind = Token::Word;
        t.word = in_.substr(start, pos_ - start);
        if (pos_ < in_.size() && (in_[pos_] == '-' || isDigit(in_[pos_]))) {
            const bool neg = in_[pos_] == '-';
            if (neg)
                ++pos_;
            const std::size_t ds = pos_;
            while (pos_ < in_.size() && isDigit(in_[pos_]))
                ++pos_;
            if (pos_ - ds > 10)
                return fail(t.offset, "Zahl mit mehr als 10 Ziffern");
            long long v = 0;
            for (std::size_t k = ds; k < pos_; ++k)
                v = v * 10 + (in_[k] - '0');
            if (v > 2147483647LL + (neg ? 1 : 0))
                return fail(t.offset, "Zahl außerhalb von 32 Bit");
            t.hasParam = pos_ > ds;
            t.param = neg ? -v : v;
        }
        if (pos_ < in_.size() && in_[pos_] == ' ')
            ++pos_; // the delimiting blank belongs to the word
        if (t.word == "bin") {
            const long long n = t.hasParam ? t.param : 0;
            if (n < 0 || static_cast<unsigned long long>(n) > in_.size() - pos_)
                return fail(t.offset, "\\bin-Länge reicht über das Textende");
            pos_ += static_cast<std::size_t>(n);
            t.kind = Token::Bin;
        }
        return true;
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c) { return hexDigitValue(c); }

    // The end of the group that opens at `open` (one past its '}'), or the
    // end of the text when it is not closed. -1 (error set) for too deep
    // nesting or a \bin beyond the text.
    long long scanGroup(std::size_t open, std::size_t depthAbove)
    {
        std::size_t p = open;
        std::size_t depth = 0;
        unclosed_ = 0;
        cutBackslash_ = false;
        while (p < in_.size()) {
            const char c = in_[p];
            if (c == '{') {
                if (++depth + depthAbove > static_cast<std::size_t>(kMaxDepth)) {
                    fail(p, "Gruppen tiefer als " + std::to_string(kMaxDepth) + " verschachtelt");
                    return -1;
                }
                ++p;
            } else if (c == '}') {
                ++p;
                if (--depth == 0)
                    return static_cast<long long>(p);
            } else if (c == '\\') {
                ++p;
                if (p >= in_.size())
                    cutBackslash_ = true; // the text ends after a lone backslash
                if (p < in_.size() && isLetter(in_[p])) {
                    const std::size_t ws = p;
                    while (p < in_.size() && isLetter(in_[p]))
                        ++p;
                    const std::string_view w = in_.substr(ws, p - ws);
                    bool neg = false;
                    if (p < in_.size() && in_[p] == '-') {
                        neg = true;
                        ++p;
                    }
                    const std::size_t ds = p;
                    while (p < in_.size() && isDigit(in_[p]))
                        ++p;
                    if (w == "bin") {
                        long long n = 0;
                        if (p - ds > 10) {
                            fail(ws - 1, "Zahl mit mehr als 10 Ziffern");
                            return -1;
                        }
                        for (std::size_t k = ds; k < p; ++k)
                            n = n * 10 + (in_[k] - '0');
                        if (p < in_.size() && in_[p] == ' ')
                            ++p;
                        if (neg || static_cast<unsigned long long>(n) > in_.size() - p) {
                            fail(ws - 1, "\\bin-Länge reicht über das Textende");
                            return -1;
                        }
                        p += static_cast<std::size_t>(n);
                    }
                } else if (p < in_.size()) {
                    ++p;
                }
            } else {
                ++p;
            }
        }
        unclosed_ = depth;
        return static_cast<long long>(in_.size());
    }

    // At a '{' in the body: a group kept raw, dropped or parsed. Returns 1
    // when it was consumed, 0 to parse it, -1 on error.
    int maybeRawGroup(std::size_t open, std::size_t depth, bool skipping, const CharFormat& chr)
    {
        std::size_t p = open + 1;
        while (p < in_.size() && (in_[p] == '\r' || in_[p] == '\n'))
            ++p;
        bool ignorable = false;
        if (in_.substr(p, 2) == "\\*") {
            ignorable = true;
            p += 2;
            while (p < in_.size() && (in_[p] == ' ' || in_[p] == '\r' || in_[p] == '\n'))
                ++p;
        }
        if (p >= in_.size() || in_[p] != '\\')
            return 0;
        std::size_t ws = p + 1, we = ws;
        while (we < in_.size() && isLetter(in_[we]))
            ++we;
        const std::string_view w = in_.substr(ws, we - ws);
        if (w.empty())
            return 0;
        if (w == "tableid" && ignorable)
            return tableIdGroup(open, depth, skipping);
        if (sectionParts_ && !skipping && !ignorable) {
            if (std::optional<Document>* part = sectionPart(w); part && !*part)
                return sectionPartGroup(open, we, depth, *part);
            if (pastFirstSection_ && sectionPart(w))
                unkept(kUnkeptSections);
        }
        if (!skipping) {
            if (nestedTableGroup(w))
                unkept("verschachtelte Tabellen");
            else if (w == "object")
                unkept("eingebettete Objekte");
            else if (w == "shptxt")
                unkept("Textfelder");
        }
        if (w == "field" && !skipping) {
            const int shows = fieldShowsResult(open, depth);
            if (shows < 0)
                return -1;
            if (shows > 0) {
                // The result's text keeps the field's instruction.
                const long long end = scanGroup(open, depth);
                openedField_ = fieldInstructionText(in_.substr(open, static_cast<std::size_t>(end) - open));
                return 0;
            }
        }
        // A field's shown result is text also when marked \* (AbiWord).
        const bool parsed = w == "fonttbl" || w == "colortbl" || w == "pn" || w == "pntext" || w == "listtext" ||
                            w == "fldrslt";
        const bool dropped = nestedTableGroup(w) || w == "fldinst";
        const bool header = headerDestinations().count(w) > 0;
        const bool raw = rawDestinations().count(w) > 0 || (ignorable && !parsed);
        if (parsed || !(dropped || header || raw))
            return 0;
        const long long end = scanGroup(open, depth);
        if (end < 0)
            return -1;
        std::string group(in_.substr(open, static_cast<std::size_t>(end) - open));
        pos_ = static_cast<std::size_t>(end);
        if (skipping || dropped)
            return 1;
        // A group cut off by the end of the text is closed, so that it
        // writes back as one group.
        if (unclosed_ > 0) {
            // A backslash cut off at the end would escape the closing brace.
            if (cutBackslash_)
                group.pop_back();
            group.append(unclosed_, '}');
        }
        group = sevenBit(group);
        flushPending();
        if (w == "listtable")
            readListTable(group);
        else if (w == "listoverridetable")
            readListOverrides(group);
        if (header && !bodyStarted_) {
            doc_.headerGroups().push_back(std::move(group));
            return 1;
        }
        // A PNG or JPEG picture that decodes stands as a character; a
        // damaged one is kept as read but not shown.
        Picture pic;
        // A footnote or endnote stands as a character, its mark.
        if ((w == "pict" || w == "shppict") && parsePicture(group, pic, true) && pictureDecodes(pic)) {
            doc_.appendPicture(std::move(group), doc_.intern(chr));
        } else if (w == "footnote" && isNoteGroup(group)) {
            // The mark is raised as a mark: the \super around \chftn is no
            // format of its character (LibreOffice reads the text after a
            // raised note as part of it).
            CharFormat mark = chr;
            mark.script = Script::Normal;
            doc_.appendPicture(std::move(group), doc_.intern(mark));
        } else
            doc_.appendRaw(std::move(group));
        return 1;
    }

    // Where a header or footer destination of the section goes when the
    // caller takes them apart from the text (\header and \headerr are the
    // header of all pages); null for any other word.
    std::optional<Document>* sectionPart(std::string_view w)
    {
        if (w == "header" || w == "headerr")
            return &sectionParts_->header;
        if (w == "headerf")
            return &sectionParts_->firstHeader;
        if (w == "footer" || w == "footerr")
            return &sectionParts_->footer;
        if (w == "footerf")
            return &sectionParts_->firstFooter;
        return nullptr;
    }

    // A header or footer group (opening at open, its destination word ending
    // at wordEnd) read as a text of its own with the document's fonts and
    // colours. 1 when consumed, -1 on error.
    int sectionPartGroup(std::size_t open, std::size_t wordEnd, std::size_t depth, std::optional<Document>& part)
    {
        const long long end = scanGroup(open, depth);
        if (end < 0)
            return -1;
        pos_ = static_cast<std::size_t>(end);
        std::string text = "{\\rtf1";
        text.append(in_.substr(wordEnd, static_cast<std::size_t>(end) - wordEnd));
        // A group cut off by the end of the text is closed (a backslash cut
        // off at the end would escape the closing brace).
        if (unclosed_ > 0 && cutBackslash_)
            text.pop_back();
        text.append(unclosed_, '}');
        Document d;
        RtfError err;
        Reader sub(text, d, err);
        sub.ansiCpg_ = ansiCpg_;
        sub.deff_ = deff_;
        sub.fonts_ = fonts_;
        sub.colors_ = colors_;
        sub.bodyStarted_ = true;
        if (!sub.run()) {
            fail(open, err.reason);
            return -1;
        }
        part = std::move(d);
        return 1;
    }

    // The section's words about its header and footer. True when w was one.
    bool sectionWord(std::string_view w, long long v)
    {
        if (w == "headery")
            sectionParts_->headerDistance = static_cast<int>(std::clamp(v, 0LL, 31680LL));
        else if (w == "footery")
            sectionParts_->footerDistance = static_cast<int>(std::clamp(v, 0LL, 31680LL));
        else if (w == "titlepg")
            sectionParts_->titlePage = true;
        else
            return false;
        return true;
    }

    // {\*\tableid N}: the id of the table whose row it stands in.
    int tableIdGroup(std::size_t open, std::size_t depth, bool skipping)
    {
        const long long end = scanGroup(open, depth);
        if (end < 0)
            return -1;
        const std::string_view g = in_.substr(open, static_cast<std::size_t>(end) - open);
        pos_ = static_cast<std::size_t>(end);
        if (skipping)
            return 1;
        const std::size_t w = g.find("tableid");
        long long v = 0;
        std::size_t k = w + 7, digits = 0;
        while (k < g.size() && isDigit(g[k]) && digits < 6) {
            v = v * 10 + (g[k++] - '0');
            ++digits;
        }
        rowGivenId_ = digits > 0 && v >= 1 && v <= 32767 ? static_cast<std::int16_t>(v) : 0;
        return 1;
    }

    // ------------------------------------------------------------ words
    bool word(const Token& t, GroupState& st)
    {
        const std::string_view w = t.word;
        const long long v = t.param;
        const bool on = !t.hasParam || v != 0;
        // A control word counts as one character of a \u fallback.
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        if (w == "u") {
            char32_t c = static_cast<char32_t>(v < 0 ? v + 65536 : v) & 0xFFFF;
            // Surrogate halves pair up; a half without its partner is U+FFFD.
            const bool low = c >= 0xDC00 && c <= 0xDFFF;
            if (highSurrogate_ && !low)
                text(st, 0xFFFD);
            if (c >= 0xD800 && c <= 0xDBFF) {
                highSurrogate_ = c;
            } else if (low) {
                text(st, highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00) : 0xFFFD);
                highSurrogate_ = 0;
            } else {
                highSurrogate_ = 0;
                // \u128 to \u159 are control characters no text holds: writers
                // that took an ANSI byte for its code point (\u128 for the euro
                // sign) meant the character of that byte in the ANSI code page.
                if (c >= 0x80 && c <= 0x9F)
                    c = decodeByte(static_cast<unsigned char>(c), ansiCpg_);
                text(st, c);
            }
            skip_ = st.ucSkip;
            return true;
        }
        if (w == "uc") {
            if (v < 0 || v > 10)
                return fail(t.offset, "\\uc-Zahl außerhalb von 0 bis 10");
            st.ucSkip = static_cast<int>(v);
            return true;
        }
        switch (st.dest) {
        case Dest::FontTable:
        case Dest::FontEntry:
            if (w == "f") {
                commitFont();
                fontId_ = static_cast<int>(v);
                fontCharset_ = 0;
                fontName_.clear();
            } else if (w == "fcharset") {
                fontCharset_ = static_cast<int>(v);
            }
            return true;
        case Dest::ColorTable:
            if (w == "red")
                red_ = static_cast<int>(v) & 0xFF;
            else if (w == "green")
                green_ = static_cast<int>(v) & 0xFF;
            else if (w == "blue")
                blue_ = static_cast<int>(v) & 0xFF;
            colorSet_ = true;
            return true;
        case Dest::ListNumber:
            if (w == "pnlvlblt")
                listOf_.kind = ListKind::Bullet, listOf_.level = 1;
            else if (w == "pnlvlbody")
                listOf_.kind = ListKind::Number, listOf_.level = 1;
            else if (w == "pnlvl")
                listOf_.kind = ListKind::Number, listOf_.level = std::clamp(static_cast<int>(v), 1, 9);
            else if (w == "pnstart")
                listOf_.start = static_cast<int>(std::clamp(v, 0LL, 32767LL));
            else if (w == "pnindent")
                listOf_.indent = static_cast<int>(v);
            else if (w == "pntxtb" || w == "pntxta")
                st.dest = Dest::Skip;
            return true;
        case Dest::ListText:
            listTextWord(w, v, st);
            return true;
        case Dest::Skip:
            return true;
        case Dest::Body:
            break;
        }
        if (w == "rtf" || w == "ansi") {
            return true;
        }
        if (sectionParts_ && sectionWord(w, v))
            return true;
        if (w == "ansicpg") {
            ansiCpg_ = static_cast<int>(v);
        } else if (w == "deff") {
            deff_ = static_cast<int>(v);
        } else if (w == "deftab") {
            doc_.setDefaultTab(static_cast<int>(std::clamp(v, 1LL, 31680LL)));
        } else if (w == "fonttbl") {
            st.dest = Dest::FontTable;
        } else if (w == "colortbl") {
            st.dest = Dest::ColorTable;
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        } else if (w == "pn") {
            st.dest = Dest::ListNumber;
            listOf_ = ListFormat{};
        } else if (w == "listtext" || w == "pntext") {
            st.dest = Dest::ListText;
            listText_.clear();
            listTextPending_ = false;
        } else if (int PageSetup::*side = pageWord(w)) {
            // The first section's own values (\marglsxn ...) follow the
            // document's; the model has the one page of the first section.
            if (!pastFirstSection_ || !w.ends_with("sxn")) {
                page_.*side = std::clamp(clampTwips(v), 0, 31680 * 2);
                pageGiven_ = true;
            }
        } else if (w == "landscape") {
            landscape_ = true;
        } else if (w == "lndscpsxn") {
            sectionLandscape_ = true;
        } else if (noteNumberingWord(w)) {
            doc_.setNoteNumbering(doc_.noteNumbering() + "\\" + std::string(w));
        } else if (w == "page") {
            text(st, U'\f'); // a manual page break: a character of the text
        } else if (w == "pagebb") {
            st.pageBefore = true;
        } else if (w == "sect") {
            sectionTurned();
            paragraphEnd(st, false);
            sectionEnded_ = true;
            pastFirstSection_ = true;
        } else if (w == "sectd") {
            sectionLandscape_ = false;
            sectionBreaksPage_ = true; // a section begins a page unless it says otherwise
        } else if (w == "sbknone" || w == "sbkcol") {
            sectionBreaksPage_ = false;
        } else if (w == "sbkpage" || w == "sbkeven" || w == "sbkodd") {
            sectionBreaksPage_ = true;
        } else if (w == "par") {
            paragraphEnd(st, false);
        } else if (w == "cell") {
            paragraphEnd(st, true);
        } else if (w == "nestcell") {
            nestedCellEnd(st);
        } else if (w == "row") {
            rowEnd();
        } else if (w == "intbl") {
            st.inTable = true;
        } else if (w == "trowd") {
            rowDefs_.clear();
            rowLeft_ = 0;
            cellBorder_ = 0;
            rowGivenId_ = 0;
        } else if (w == "trleft") {
            rowLeft_ = v;
        } else if (w == "clbrdrb" || w == "clbrdrt" || w == "clbrdrl" || w == "clbrdrr") {
            cellBorder_ = cellBorderSide(w);
        } else if (w == "cellx") {
            rowDefs_.push_back(CellDef{v, cellRules_});
            cellRules_ = {};
            cellBorder_ = 0;
        } else if (w == "line") {
            text(st, U'\v');
        } else if (w == "tab") {
            text(st, U'\t');
        } else if (w == "emdash") {
            text(st, 0x2014);
        } else if (w == "endash") {
            text(st, 0x2013);
        } else if (w == "bullet") {
            text(st, 0x2022);
        } else if (w == "lquote") {
            text(st, 0x2018);
        } else if (w == "rquote") {
            text(st, 0x2019);
        } else if (w == "ldblquote") {
            text(st, 0x201C);
        } else if (w == "rdblquote") {
            text(st, 0x201D);
        } else if (w == "emspace") {
            text(st, 0x2003);
        } else if (w == "enspace") {
            text(st, 0x2002);
        } else if (w == "plain") {
            flush(st);
            st.chr = plainFormat();
            st.chr.field = st.field;
            st.fontId = deff_;
        } else if (w == "f") {
            flush(st);
            st.fontId = static_cast<int>(v);
            auto it = fonts_.find(st.fontId);
            if (it != fonts_.end()) {
                st.chr.font = it->second.name;
                st.chr.charset = it->second.charset;
            }
        } else if (w == "fs") {
            flush(st);
            st.chr.halfPoints = t.hasParam ? static_cast<int>(std::clamp(v, 2LL, 3276LL)) : 24;
        } else if (w == "b") {
            flush(st), st.chr.bold = on;
        } else if (w == "i") {
            flush(st), st.chr.italic = on;
        } else if (w == "strike" || w == "striked") {
            flush(st), st.chr.strike = on;
        } else if (w == "super") {
            flush(st), st.chr.script = on ? Script::Super : Script::Normal;
        } else if (w == "sub") {
            flush(st), st.chr.script = on ? Script::Sub : Script::Normal;
        } else if (w == "nosupersub") {
            flush(st), st.chr.script = Script::Normal;
        } else if (w == "v") {
            flush(st), st.chr.hidden = on;
        } else if (w == "ul") {
            flush(st), st.chr.underline = on ? Underline::Single : Underline::None;
        } else if (w == "ulnone") {
            flush(st), st.chr.underline = Underline::None;
        } else if (w == "uldb") {
            flush(st), st.chr.underline = on ? Underline::Double : Underline::None;
        } else if (w == "uld") {
            flush(st), st.chr.underline = on ? Underline::Dotted : Underline::None;
        } else if (w == "ulw") {
            flush(st), st.chr.underline = on ? Underline::Words : Underline::None;
        } else if (w == "ulth") {
            flush(st), st.chr.underline = on ? Underline::Thick : Underline::None;
        } else if (w == "uldash") {
            flush(st), st.chr.underline = on ? Underline::Dash : Underline::None;
        } else if (w == "ulwave") {
            flush(st), st.chr.underline = on ? Underline::Wave : Underline::None;
        } else if (w == "cf") {
            flush(st), st.chr.color = colorAt(v);
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            flush(st), st.chr.background = colorAt(v);
        } else if (w == "clvmgf" || w == "clvmrg" || w == "clmgf" || w == "clmrg") {
            unkept("verbundene Zellen");
        } else if (w == "ls" || w == "ilvl") {
            if (w == "ilvl" && v > 0)
                unkept("Listenebenen");
            (w == "ls" ? st.listOverride : st.listLevel) = static_cast<int>(v);
            st.para.list = listOfTable(st.listOverride, st.listLevel);
        } else if (w == "pard") {
            st.listOverride = st.listLevel = 0;
            st.para = ParaFormat{};
            st.tabKind = 0;
            st.inTable = false;
            st.pageBefore = false;
        } else if (w == "ql") {
            st.para.align = Align::Left;
        } else if (w == "qr") {
            st.para.align = Align::Right;
        } else if (w == "qc") {
            st.para.align = Align::Center;
        } else if (w == "qj") {
            st.para.align = Align::Justify;
        } else if (w == "li") {
            st.para.leftIndent = clampTwips(v);
        } else if (w == "ri") {
            st.para.rightIndent = clampTwips(v);
        } else if (w == "fi") {
            st.para.firstIndent = clampTwips(v);
        } else if (w == "sb") {
            st.para.spaceBefore = clampTwips(v);
        } else if (w == "sa") {
            st.para.spaceAfter = clampTwips(v);
        } else if (w == "sl") {
            st.para.lineSpacing = clampTwips(v);
        } else if (w == "tqr") {
            st.tabKind = 1;
        } else if (w == "tqc") {
            st.tabKind = 2;
        } else if (w == "tqdec") {
            st.tabKind = 3;
        } else if (w == "tx" || w == "tb") {
            for (TabStop& ts : st.para.tabs)
                if (ts.pos == 0) {
                    ts.pos = std::max(1, clampTwips(v));
                    ts.kind = static_cast<TabKind>(st.tabKind);
                    break;
                }
            st.tabKind = 0;
        } else if (cellBorder_ != 0 && (w == "brdrw" || w == "brdrs" || w == "brdrnone" || w == "brdrl" ||
                                        w == "brdrt" || w == "brdrr" || w == "brdrb" || w == "brsp")) {
            cellBorderWord(w, v);
        } else if (w == "brdrl") {
            st.borderSide = side::Left, st.para.frame.sides |= side::Left;
        } else if (w == "brdrt") {
            st.borderSide = side::Top, st.para.frame.sides |= side::Top;
        } else if (w == "brdrr") {
            st.borderSide = side::Right, st.para.frame.sides |= side::Right;
        } else if (w == "brdrb") {
            st.borderSide = side::Bottom, st.para.frame.sides |= side::Bottom;
        } else if (w == "box") {
            st.borderSide = 15, st.para.frame.sides = 15;
        } else if (w == "brdrw") {
            st.para.frame.lineWidth = static_cast<int>(std::clamp(v, 0LL, 255LL));
        } else if (w == "brsp") {
            st.para.frame.distance = clampTwips(v);
        } else if (w == "brdrnone") {
            st.para.frame.sides &= ~st.borderSide;
        } else if (w == "brdrdb") {
            st.para.frame.doubleLine = true;
        }
        return true;
    }

    // The page value a page word sets; null for other words.
    static int PageSetup::*pageWord(std::string_view w)
    {
        if (w == "paperw" || w == "pgwsxn")
            return &PageSetup::width;
        if (w == "paperh" || w == "pghsxn")
            return &PageSetup::height;
        if (w == "margl" || w == "marglsxn")
            return &PageSetup::marginLeft;
        if (w == "margr" || w == "margrsxn")
            return &PageSetup::marginRight;
        if (w == "margt" || w == "margtsxn")
            return &PageSetup::marginTop;
        if (w == "margb" || w == "margbsxn")
            return &PageSetup::marginBottom;
        return nullptr;
    }

    static int clampTwips(long long v) { return static_cast<int>(std::clamp(v, -31680LL * 4, 31680LL * 4)); }

    Color colorAt(long long index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= colors_.size())
            return autoColor;
        return colors_[static_cast<std::size_t>(index)];
    }

    void symbol(const Token& t, GroupState& st)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (t.byte) {
        case '\\': case '{': case '}':
            text(st, t.byte);
            break;
        case '~': text(st, 0x00A0); break;
        case '_': text(st, 0x2011); break;
        case '-': break; // an optional hyphen
        case '\t': text(st, U'\t'); break;
        case '\r':
        case '\n':
            // A backslash before a line end is a paragraph end (TextEdit and
            // the Windows RTF component write every line end so).
            if (st.dest == Dest::Body)
                paragraphEnd(st, false);
            break;
        case '*':
            // An ignorable group inside a table (\panose, \falt ...) holds no entry text.
            if (st.dest == Dest::FontEntry || st.dest == Dest::FontTable || st.dest == Dest::ColorTable)
                st.dest = Dest::Skip;
            break;
        default: break;
        }
    }

    // ------------------------------------------------ other writers' texts
    // A byte of the text in its font's code page: c its character. The
    // first byte of a two-byte character waits for the second (false).
    bool textByte(const GroupState& st, unsigned char b, char32_t& c)
    {
        const int cp = codePage(st);
        if (leadByte_ != 0) {
            c = rtfcp::decodePair(leadByte_, b, cp);
            leadByte_ = 0;
            return true;
        }
        if (rtfcp::isLeadByte(b, cp)) {
            leadByte_ = b;
            return false;
        }
        c = b < 0x80 ? char32_t(b) : decodeByte(b, cp);
        return true;
    }

    // {\field}: 1 when its shown result (\fldrslt) is read as text, 0 when
    // the field stays a raw group (a page number, whose result would go
    // stale, or a field without a result), -1 on error.
    int fieldShowsResult(std::size_t open, std::size_t depth)
    {
        const long long end = scanGroup(open, depth);
        if (end < 0)
            return -1;
        const std::string_view g = in_.substr(open, static_cast<std::size_t>(end) - open);
        if (g.find("\\fldrslt") == std::string_view::npos)
            return 0;
        const std::string name = fieldInstruction(g);
        if (name == "PAGE" || name == "NUMPAGES" || name == "SECTIONPAGES")
            return 0;
        // A result without text (LibreOffice's AUTHOR) has nothing to carry
        // the field: the group stays whole.
        return fieldPartText(g, "\\fldrslt").empty() ? 0 : 1;
    }

    // The document's words of how footnotes and endnotes are numbered.
    static bool noteNumberingWord(std::string_view w)
    {
        for (std::string_view kind : {"ar", "alc", "auc", "rlc", "ruc", "chi"})
            if (w == "ftnn" + std::string(kind) || w == "aftnn" + std::string(kind))
                return true;
        return false;
    }

    // The groups of a nested table that a reader of one table level drops:
    // the inner rows' properties and the text for readers without nesting.
    static bool nestedTableGroup(std::string_view w) { return w == "nesttableprops" || w == "nonesttables"; }

    // \nestcell: the cell of a table inside a cell ends; its text stays a
    // paragraph of its own in the outer cell, apart from its neighbours.
    void nestedCellEnd(GroupState& st)
    {
        st.inTable = true;
        paragraphEnd(st, false);
    }

    // ------------------------------------------------------ list tables
    // The list table of the header: each list's levels with their number
    // format (\levelnfc: 0 decimal, 23 bullet ...) and first number.
    struct ListLevel {
        int nfc = 0;
        int start = 1;
    };
    // A group's words in order with the depth they stand at (from 1).
    template <class Each>
    static void eachWord(std::string_view g, Each&& each)
    {
        int depth = 0;
        for (std::size_t i = 0; i < g.size(); ++i) {
            const char c = g[i];
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            } else if (c == '\\' && i + 1 < g.size()) {
                if (!isLetter(g[i + 1])) {
                    ++i;
                    continue;
                }
                std::size_t e = i + 1;
                while (e < g.size() && isLetter(g[e]))
                    ++e;
                const std::string_view w = g.substr(i + 1, e - i - 1);
                long long v = 0;
                bool neg = e < g.size() && g[e] == '-';
                std::size_t d = neg ? e + 1 : e;
                while (d < g.size() && isDigit(g[d]) && d - e < 9)
                    v = v * 10 + (g[d++] - '0');
                each(w, neg ? -v : v, depth, g[i - 1] == '{');
                i = d - 1;
            }
        }
    }

    void readListTable(std::string_view g)
    {
        std::vector<ListLevel> levels;
        int listDepth = -1, levelDepth = -1;
        eachWord(g, [&](std::string_view w, long long v, int depth, bool opens) {
            if (w == "list" && opens) {
                levels.clear();
                listDepth = depth;
            } else if (w == "listlevel" && opens) {
                levels.emplace_back();
                levelDepth = depth;
            } else if (w == "levelnfc" && depth == levelDepth && !levels.empty()) {
                levels.back().nfc = static_cast<int>(v);
            } else if (w == "levelstartat" && depth == levelDepth && !levels.empty()) {
                levels.back().start = static_cast<int>(std::clamp(v, 0LL, 32767LL));
            } else if (w == "listid" && depth == listDepth && lists_.size() < 4096) {
                lists_[v] = levels;
            }
        });
    }

    void readListOverrides(std::string_view g)
    {
        long long id = 0;
        eachWord(g, [&](std::string_view w, long long v, int, bool opens) {
            if (w == "listoverride" && opens)
                id = 0;
            else if (w == "listid")
                id = v;
            else if (w == "ls" && overrides_.size() < 4096)
                overrides_[v] = id;
        });
    }

    // The list format of a paragraph in list ls at level: bullets at every
    // level and decimal numbers at the first, as the layout draws them;
    // none for others (their marks stay the text of \listtext).
    ListFormat listOfTable(int ls, int level) const
    {
        const auto o = overrides_.find(ls);
        if (o == overrides_.end())
            return {};
        const auto l = lists_.find(o->second);
        if (l == lists_.end() || level < 0 || static_cast<std::size_t>(level) >= l->second.size())
            return {};
        const ListLevel& lv = l->second[static_cast<std::size_t>(level)];
        ListFormat f;
        if (lv.nfc == 23) {
            f.kind = ListKind::Bullet;
        } else if (lv.nfc == 0 && level == 0) {
            f.kind = ListKind::Number;
            f.start = lv.start;
        } else {
            return {};
        }
        return f; // level 1: the layout draws every level's bullet alike
    }

    // A word inside \listtext or \pntext: the font (for its code page) and
    // the characters such groups hold.
    void listTextWord(std::string_view w, long long v, GroupState& st)
    {
        if (w == "f")
            st.fontId = static_cast<int>(v);
        else if (w == "tab")
            text(st, U'\t');
        else if (w == "bullet")
            text(st, 0x2022);
        else if (w == "endash")
            text(st, 0x2013);
        else if (w == "emdash")
            text(st, 0x2014);
    }

    // The list text read last opens its paragraph, unless the paragraph's
    // own list format (\pn) numbers it. Symbol-font marks become the
    // Unicode bullets they show.
    void emitListText(GroupState& st)
    {
        listTextPending_ = false;
        if (st.para.list.kind != ListKind::None)
            return;
        for (char32_t c : listText_) {
            if ((c & 0xFF00) == 0xF000)
                c = c == 0xF0A7 ? 0x25AA : c == 0xF06F ? 0x25E6 : c == 0xF0FC ? 0x2713 : 0x2022;
            text(st, c);
        }
        listText_.clear();
    }

    // ------------------------------------------------------------- text
    void text(GroupState& st, char32_t c)
    {
        switch (st.dest) {
        case Dest::FontTable:
        case Dest::FontEntry:
            if (c == U';')
                commitFont();
            else if (fontName_.size() < 256)
                fontName_.push_back(c);
            return;
        case Dest::ColorTable:
            if (c == U';') {
                colors_.push_back(colorSet_ ? (static_cast<Color>(red_) | (green_ << 8) | (blue_ << 16)) : autoColor);
                red_ = green_ = blue_ = 0;
                colorSet_ = false;
            }
            return;
        case Dest::ListText:
            if (listText_.size() < 64)
                listText_.push_back(c);
            return;
        case Dest::ListNumber:
        case Dest::Skip:
            return;
        case Dest::Body:
            break;
        }
        if (c < 0x20 && c != U'\t' && c != U'\v' && c != U'\f')
            return;
        breakBefore(st, c);
        if (listTextPending_)
            emitListText(st);
        bodyStarted_ = true;
        if (!pendingFormat_ || !(*pendingFormat_ == st.chr)) {
            flushPending();
            pendingFormat_ = st.chr;
        }
        pending_.push_back(c);
    }

    // A paragraph that begins a page (\pagebb, or the first of a section
    // that begins one) opens with a manual page break, as the model keeps
    // it. Not before the first text, not twice (next: the character that
    // opens the paragraph), not inside a table cell.
    void breakBefore(GroupState& st, char32_t next = 0)
    {
        if (paraStarted_)
            return;
        paraStarted_ = true;
        const bool wanted = (st.pageBefore || (sectionEnded_ && sectionBreaksPage_)) && next != U'\f';
        sectionEnded_ = false;
        if (!wanted || st.inTable || !bodyStarted_)
            return;
        const std::vector<Paragraph>& ps = doc_.paragraphs();
        if (ps.size() < 2 && ps.back().text.empty() && pending_.empty())
            return;
        const Paragraph& before = ps.size() >= 2 ? ps[ps.size() - 2] : ps.back();
        if (ps.size() >= 2 && !before.text.empty() && before.text.back() == U'\f')
            return;
        if (!pendingFormat_ || !(*pendingFormat_ == st.chr)) {
            flushPending();
            pendingFormat_ = st.chr;
        }
        pending_.push_back(U'\f');
    }

    void commitFont()
    {
        if (fontId_ < 0)
            return;
        std::u32string n = fontName_;
        while (!n.empty() && n.back() == U' ')
            n.pop_back();
        while (!n.empty() && n.front() == U' ')
            n.erase(n.begin());
        if (fonts_.size() < 4096 && !fonts_.count(fontId_))
            fonts_[fontId_] = FontEntry{base::fromCodePoints(n), fontCharset_};
        fontId_ = -1;
        fontName_.clear();
    }

    void flushPending()
    {
        if (pending_.empty())
            return;
        doc_.appendText(pending_, doc_.intern(*pendingFormat_));
        pending_.clear();
    }
    void flush(GroupState&) { flushPending(); }

    // A paragraph's format as the model keeps it: a frame without a side
    // has no width or distance either (\brsp or \brdrw before any side
    // word, or all sides taken away by \brdrnone).
    static ParaFormat stored(ParaFormat f)
    {
        if (f.frame.sides == 0)
            f.frame = Frame{};
        return f;
    }

    // The end of a paragraph; cellEnd: of a table cell (\cell). A paragraph
    // in a table takes the open row's cell; one outside ends the table.
    void paragraphEnd(GroupState& st, bool cellEnd)
    {
        breakBefore(st);
        if (listTextPending_)
            emitListText(st);
        flushPending();
        paraStarted_ = false;
        bodyStarted_ = true;
        ParaFormat f = stored(st.para);
        f.cell = CellRef{};
        if (cellEnd || st.inTable)
            f.cell = tableCell();
        else
            tableOpen_ = 0;
        doc_.appendParagraphEnd(f, doc_.intern(st.chr));
        if (cellEnd && f.cell.table != 0 && col_ < 32767)
            ++col_;
    }

    // The cell the next table paragraph belongs to; a new table when none is
    // open or the row names another table.
    CellRef tableCell()
    {
        const bool rowStart = col_ == 1 && !rowHasText_;
        if (tableOpen_ != 0 && rowStart && rowGivenId_ != 0 && rowGivenId_ != tableGivenId_)
            tableOpen_ = 0;
        if (tableOpen_ == 0) {
            // Ids are 16-bit: text beyond the 32767th table reads as plain paragraphs.
            if (usedIds_.size() + static_cast<std::size_t>(-unnamed_) >= 32767)
                return CellRef{};
            if (rowGivenId_ != 0 && usedIds_.insert(rowGivenId_).second) {
                tableOpen_ = rowGivenId_;
            } else {
                // No id of its own (or one an earlier table has): numbered at the end.
                tableOpen_ = --unnamed_;
            }
            tableGivenId_ = rowGivenId_;
            row_ = 1;
            col_ = 1;
        }
        rowHasText_ = true;
        const std::size_t c = static_cast<std::size_t>(col_) - 1;
        CellRef cell{tableOpen_, row_, col_, 1440, 0};
        if (c < rowDefs_.size()) {
            // Widths up to 22 inches, so that a row's edges stay inside 32 bits.
            const long long left = c == 0 ? rowLeft_ : rowDefs_[c - 1].right;
            cell.width = static_cast<std::int32_t>(std::clamp(rowDefs_[c].right - left, 0LL, 31680LL));
            setCellRules(cell, rowDefs_[c].rules);
        }
        return cell;
    }

    // The side of a cell border word (\clbrdrb and so on): its CellRules index + 1.
    static int cellBorderSide(std::string_view w)
    {
        if (w == "clbrdrt")
            return 2;
        if (w == "clbrdrl")
            return 3;
        if (w == "clbrdrr")
            return 4;
        return 1; // clbrdrb
    }

    // A \brdr word of the cell border being described: its width gives the
    // side's line, \brdrnone takes it away.
    void cellBorderWord(std::string_view w, long long v)
    {
        int& rule = cellRules_[static_cast<std::size_t>(cellBorder_ - 1)];
        if (w == "brdrw")
            rule = static_cast<int>(std::clamp(v, 0LL, 255LL));
        else if (w == "brdrnone")
            rule = 0;
    }

    static void setCellRules(CellRef& cell, const CellRules& r)
    {
        cell.rule = r[0];
        cell.ruleTop = r[1];
        cell.ruleLeft = r[2];
        cell.ruleRight = r[3];
    }

    void rowEnd()
    {
        if (tableOpen_ == 0 || !rowHasText_)
            return;
        rowHasText_ = false;
        col_ = 1;
        if (row_ == 32767)
            tableOpen_ = 0; // a longer table goes on as a table of its own
        else
            ++row_;
    }

    // Tables read without an id of their own take the smallest free ids.
    void numberTables()
    {
        std::int16_t next = 1;
        for (std::int16_t id : doc_.tableIds()) {
            if (id > 0)
                continue;
            while (usedIds_.count(next))
                ++next;
            usedIds_.insert(next);
            Document::ParaSpan span;
            doc_.tableSpan(id, span);
            const std::int16_t to = next;
            doc_.changeCells(span.first, span.last, [to](CellRef& c) { c.table = to; });
        }
    }

    bool finish(GroupState& st)
    {
        flushPending();
        // The text after a final \par is no paragraph of its own.
        const Paragraph& last = doc_.paragraphs().back();
        if (doc_.paragraphCount() > 1 && last.text.empty() && last.raw.empty()) {
            doc_.dropEmptyLastParagraph();
        } else {
            ParaFormat f = stored(st.para);
            f.cell = CellRef{};
            doc_.setLastParagraphFormat(f, doc_.intern(st.chr));
        }
        // A table never ends the text: a plain paragraph follows it.
        const Paragraph& end = doc_.paragraphs().back();
        if (end.format.cell.table != 0) {
            ParaFormat f = end.format;
            f.cell = CellRef{};
            const std::uint32_t endFmt = end.endFormat;
            doc_.appendParagraphEnd(end.format, endFmt);
            doc_.setLastParagraphFormat(f, endFmt);
        }
        numberTables();
        // A landscape page given in portrait sizes is turned.
        if (landscape_ && page_.width < page_.height)
            std::swap(page_.width, page_.height);
        doc_.setPage(page_);
        if (pastFirstSection_)
            sectionTurned();
        if (sectionParts_) {
            sectionParts_->pageGiven = pageGiven_;
            sectionParts_->unkept = unkept_;
        }
        return true;
    }

    // At the end of a section: one turned otherwise than the first one
    // (a landscape plan page in a letter) keeps its own page only in a
    // model of sections.
    void sectionTurned()
    {
        if (!pastFirstSection_)
            firstLandscape_ = sectionLandscape_;
        else if (sectionLandscape_ != firstLandscape_)
            unkept(kUnkeptSections);
    }

    // A part of the text that the model does not hold, named as a save
    // names what it loses.
    void unkept(const char* what)
    {
        if (std::find(unkept_.begin(), unkept_.end(), what) == unkept_.end())
            unkept_.push_back(what);
    }

    std::string_view in_;
    Document& doc_;
    RtfError& err_;
    RtfSectionParts* sectionParts_ = nullptr; // set: headers and footers go there, not into the text
    std::vector<std::string> unkept_;
    std::size_t pos_ = 0;
    std::size_t unclosed_ = 0; // groups scanGroup found open at the end of the text
    bool cutOff_ = false;       // the text ended before the document's group closed
    bool cutBackslash_ = false; // and whether the text ended after a lone backslash
    int ansiCpg_ = 1252;
    int deff_ = 0;
    std::map<int, FontEntry> fonts_;
    std::vector<Color> colors_;
    // The font table entry being read.
    int fontId_ = -1;
    int fontCharset_ = 0;
    std::u32string fontName_;
    // The colour table entry being read.
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    ListFormat listOf_;
    std::map<long long, std::vector<ListLevel>> lists_; // the list table by \listid
    std::map<long long, long long> overrides_;           // \ls to \listid
    PageSetup page_;
    bool pageGiven_ = false; // a page word was read
    bool landscape_ = false; // \landscape
    // Characters still to skip after \u (the fallback of readers without Unicode).
    int skip_ = 0;
    char32_t highSurrogate_ = 0;
    unsigned char leadByte_ = 0;    // the first byte of a two-byte character, waiting
    std::u32string listText_;       // the text of the last \listtext or \pntext
    bool listTextPending_ = false;  // and whether it still waits for its paragraph
    std::u32string pending_;
    std::optional<CharFormat> pendingFormat_;
    std::string openedField_; // the instruction of the field whose group opens next
    bool bodyStarted_ = false;
    bool paraStarted_ = false;       // the paragraph being read has text or ended
    bool sectionEnded_ = false;      // a \sect ended the last section
    bool pastFirstSection_ = false;  // some \sect was read
    bool sectionLandscape_ = false;  // \lndscpsxn in the section being read
    bool firstLandscape_ = false;    // the first section's
    bool sectionBreaksPage_ = true;  // and the next one begins a page
    // Tables: the open row's cell definitions (right edges and the lines
    // of the cells' sides), the cell side the \brdr words describe
    // (cellBorderSide, 0: none), the table being read.
    struct CellDef {
        long long right = 0;
        CellRules rules{};
    };
    std::vector<CellDef> rowDefs_;
    long long rowLeft_ = 0;
    int cellBorder_ = 0;
    CellRules cellRules_{};
    std::int16_t rowGivenId_ = 0;   // {\*\tableid} of the row being read
    std::int16_t tableOpen_ = 0;    // 0: no table open; below 0: numbered at the end
    std::int16_t tableGivenId_ = 0; // the id the open table's first row named
    std::int16_t unnamed_ = 0;
    std::int16_t row_ = 1;
    std::int16_t col_ = 1;
    bool rowHasText_ = false;
    std::set<std::int16_t> usedIds_;
};

// -------------------------------------------------------------- writing
class Writer {
public:
    explicit Writer(const Document& doc) : doc_(&doc) {}
    // A whole document for another word processor: its header and footer
    // parts as the section's destinations, page-number fields as PAGE fields.
    Writer(const Document& doc, const RtfParts& parts) : doc_(&doc), parts_(&parts), pageFields_(true) {}

    std::string run()
    {
        collectTables();
        if (parts_)
            for (const RtfPart& part : parts_->parts)
                if (part.text) {
                    const Document* main = doc_;
                    doc_ = part.text;
                    collectTables();
                    doc_ = main;
                }
        out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab" + std::to_string(doc_->defaultTab()) + "\\uc1";
        out_ += "{\\fonttbl";
        for (std::size_t i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts_[i].second) + " ";
            writeText(base::toCodePoints(fonts_[i].first), codePageOfCharset(fonts_[i].second, 1252), true);
            out_ += ";}";
        }
        out_ += "}";
        if (!colors_.empty()) {
            out_ += "{\\colortbl;";
            for (Color c : colors_)
                out_ += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
                        std::to_string((c >> 16) & 0xFF) + ";";
            out_ += "}";
        }
        for (const std::string& g : doc_->headerGroups())
            out_ += g;
        out_ += doc_->noteNumbering();
        const PageSetup& p = doc_->page();
        out_ += "\\paperw" + std::to_string(p.width) + "\\paperh" + std::to_string(p.height) + "\\margl" +
                std::to_string(p.marginLeft) + "\\margr" + std::to_string(p.marginRight) + "\\margt" +
                std::to_string(p.marginTop) + "\\margb" + std::to_string(p.marginBottom) +
                (p.width > p.height ? "\\landscape\n" : "\n");
        if (parts_)
            writeParts();
        writeBody();
        out_ += "}";
        return std::move(out_);
    }

private:
    // The header and footer destinations of the one section, each with the
    // fonts and colours of the common tables.
    void writeParts()
    {
        const Document* main = doc_;
        bool firstPage = false;
        for (const RtfPart& part : parts_->parts)
            firstPage = firstPage || (part.text && (part.destination == "headerf" || part.destination == "footerf"));
        if (firstPage)
            out_ += "\\titlepg";
        if (parts_->headerDistance > 0)
            out_ += "\\headery" + std::to_string(parts_->headerDistance);
        if (parts_->footerDistance > 0)
            out_ += "\\footery" + std::to_string(parts_->footerDistance);
        out_ += "\n";
        for (const RtfPart& part : parts_->parts) {
            if (!part.text)
                continue;
            doc_ = part.text;
            out_ += "{\\" + part.destination + " ";
            writeBody();
            out_ += "}\n";
        }
        doc_ = main;
    }

    void writeBody()
    {
        const std::vector<Paragraph>& paras = doc_->paragraphs();
        paraStart_ = 0;
        for (std::size_t i = 0; i < paras.size();) {
            if (paras[i].format.cell.table == 0) {
                writeParagraph(paras[i++], nullptr);
                continue;
            }
            // One table row: its cell definitions, its cells, \row.
            const CellRef& first = paras[i].format.cell;
            std::size_t end = i;
            while (end < paras.size() && paras[end].format.cell.table == first.table &&
                   paras[end].format.cell.row == first.row)
                ++end;
            out_ += "\\trowd\\trgaph108{\\*\\tableid" + std::to_string(first.table) + "}";
            long long right = 0;
            for (std::size_t k = i; k < end; ++k) {
                const CellRef& c = paras[k].format.cell;
                if (k > i && c.col == paras[k - 1].format.cell.col)
                    continue; // a further paragraph of the same cell
                writeCellRules(c);
                right += c.width;
                out_ += "\\cellx" + std::to_string(right);
            }
            out_ += "\n";
            for (std::size_t k = i; k < end; ++k) {
                const bool cellEnds = k + 1 == end || paras[k + 1].format.cell.col != paras[k].format.cell.col;
                writeParagraph(paras[k], cellEnds ? "\\cell" : "\\par");
            }
            out_ += "\\row\n";
            i = end;
        }
    }

    // A cell's lines, each side as \clbrdr<side>\brdrs\brdrw<width>.
    void writeCellRules(const CellRef& c)
    {
        const std::pair<const char*, std::int32_t> sides[] = {
            {"t", c.ruleTop}, {"l", c.ruleLeft}, {"b", c.rule}, {"r", c.ruleRight}};
        for (const auto& [word, width] : sides)
            if (width > 0)
                out_ += std::string("\\clbrdr") + word + "\\brdrs\\brdrw" + std::to_string(width);
    }

    void collectTables()
    {
        auto fontIndex = [&](const CharFormat& f) {
            for (std::size_t i = 0; i < fonts_.size(); ++i)
                if (fonts_[i].first == f.font && fonts_[i].second == f.charset)
                    return;
            fonts_.emplace_back(f.font, f.charset);
        };
        auto colorIndex = [&](Color c) {
            if (c != autoColor && std::find(colors_.begin(), colors_.end(), c & 0xFFFFFF) == colors_.end())
                colors_.push_back(c & 0xFFFFFF);
        };
        // Only the formats in use, so that a written text reads back to the same tables.
        auto use = [&](std::uint32_t i) {
            fontIndex(doc_->format(i));
            colorIndex(doc_->format(i).color);
            colorIndex(doc_->format(i).background);
        };
        fontIndex(doc_->defaultFormat());
        for (const Paragraph& p : doc_->paragraphs()) {
            for (const Run& r : p.runs)
                use(r.format);
            use(p.endFormat);
        }
    }

    int fontNumber(const CharFormat& f) const
    {
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i].first == f.font && fonts_[i].second == f.charset)
                return static_cast<int>(i);
        return 0;
    }
    int colorNumber(Color c) const
    {
        if (c == autoColor)
            return 0;
        auto it = std::find(colors_.begin(), colors_.end(), c & 0xFFFFFF);
        return it == colors_.end() ? 0 : static_cast<int>(it - colors_.begin()) + 1;
    }

    // A paragraph; in a table cell (endWord \cell or \par) with \intbl.
    void writeParagraph(const Paragraph& p, const char* endWord)
    {
        const ParaFormat& f = p.format;
        out_ += endWord ? "\\pard\\intbl" : "\\pard";
        switch (f.align) {
        case Align::Left: break;
        case Align::Right: out_ += "\\qr"; break;
        case Align::Center: out_ += "\\qc"; break;
        case Align::Justify: out_ += "\\qj"; break;
        }
        auto num = [&](const char* w, int v) {
            if (v != 0)
                out_ += std::string("\\") + w + std::to_string(v);
        };
        num("li", f.leftIndent);
        num("ri", f.rightIndent);
        num("fi", f.firstIndent);
        num("sb", f.spaceBefore);
        num("sa", f.spaceAfter);
        if (f.lineSpacing != 0)
            out_ += "\\sl" + std::to_string(f.lineSpacing) + "\\slmult0";
        for (const TabStop& t : f.tabs) {
            if (t.pos <= 0)
                continue;
            switch (t.kind) {
            case TabKind::Left: break;
            case TabKind::Right: out_ += "\\tqr"; break;
            case TabKind::Center: out_ += "\\tqc"; break;
            case TabKind::Decimal: out_ += "\\tqdec"; break;
            }
            out_ += "\\tx" + std::to_string(t.pos);
        }
        static const std::pair<int, const char*> sides[] = {
            {side::Top, "brdrt"}, {side::Left, "brdrl"}, {side::Bottom, "brdrb"}, {side::Right, "brdrr"}};
        for (const auto& [bit, w] : sides)
            if (f.frame.sides & bit)
                out_ += std::string("\\") + w + (f.frame.doubleLine ? "\\brdrdb" : "\\brdrs") + "\\brdrw" +
                        std::to_string(f.frame.lineWidth) + "\\brsp" +
                        std::to_string(f.frame.distance);
        switch (f.list.kind) {
        case ListKind::None: break;
        case ListKind::Bullet:
            out_ += "{\\*\\pn\\pnlvlblt\\pnstart" + std::to_string(f.list.start) + "\\pnindent" +
                    std::to_string(f.list.indent) + "{\\pntxtb\\'b7}}";
            break;
        case ListKind::Number:
            out_ += "{\\*\\pn" + std::string(f.list.level == 1 ? "\\pnlvlbody" : "\\pnlvl" + std::to_string(f.list.level)) +
                    "\\pndec\\pnstart" + std::to_string(f.list.start) + "\\pnindent" + std::to_string(f.list.indent) +
                    "{\\pntxta .}}";
            break;
        }
        // A manual page break that opens the paragraph is the paragraph's
        // break before it: LibreOffice drops a \page at the start of the
        // paragraph that follows a table.
        leadingBreak_ = pageFields_ && !p.text.empty() && p.text.front() == U'\f';
        if (leadingBreak_)
            out_ += "\\pagebb";
        // Picture characters are written as their raw groups behind them.
        auto writeSpan = [&](std::u32string_view text, int cp, bool inField, std::size_t offset) {
            std::size_t from = 0;
            for (std::size_t k = 0; k < text.size(); ++k) {
                if (pageFields_ && emptyPageFieldAt(paraStart_ + offset + k)) {
                    writeText(text.substr(from, k - from), cp, inField);
                    from = k;
                    out_ += kEmptyPageField;
                }
                Picture pic;
                if (text[k] == pictureChar && pictureAt(p, offset + k, pic, false)) {
                    writeText(text.substr(from, k - from), cp, inField);
                    from = k + 1;
                    continue;
                }
                // A note's character is its automatic mark, its group behind it.
                if (text[k] == pictureChar && !noteAt(p, offset + k).empty()) {
                    writeText(text.substr(from, k - from), cp, inField);
                    out_ += "{\\super\\chftn}";
                    from = k + 1;
                    continue;
                }
                // A page-number field wholly inside this span: the program
                // that reads the file numbers each page itself.
                const Field* f = pageFields_ ? pageFieldAt(paraStart_ + offset + k) : nullptr;
                if (f && f->end > f->start && f->end - paraStart_ - offset <= text.size()) {
                    const std::size_t n = f->end - f->start;
                    writeText(text.substr(from, k - from), cp, inField);
                    out_ += "{\\field{\\*\\fldinst PAGE }{\\fldrslt ";
                    writeText(text.substr(k, n), cp, inField);
                    out_ += "}}";
                    k += n - 1;
                    from = k + 1;
                }
            }
            writeText(text.substr(from), cp, inField);
        };
        std::size_t at = 0, rawIndex = 0;
        auto writeRawUpTo = [&](std::size_t offset) {
            while (rawIndex < p.raw.size() && p.raw[rawIndex].offset <= offset)
                out_ += p.raw[rawIndex++].rtf;
        };
        writeRawUpTo(0);
        // Text with a field's instruction is that field's shown result.
        const std::string* openField = nullptr;
        auto closeField = [&] {
            if (openField)
                out_ += "}}";
            openField = nullptr;
        };
        for (const Run& r : p.runs) {
            const CharFormat& cf = doc_->format(r.format);
            if (!openField || *openField != cf.field) {
                closeField();
                if (!cf.field.empty()) {
                    out_ += "{\\field{\\*\\fldinst ";
                    writeText(base::toCodePoints(cf.field), 1252, false);
                    out_ += "}{\\fldrslt ";
                    openField = &cf.field;
                }
            }
            writeCharFormat(cf);
            const int cp = codePageOfCharset(cf.charset, 1252);
            std::size_t from = at;
            // Raw parts inside the run break it where they stand.
            while (rawIndex < p.raw.size() && p.raw[rawIndex].offset < at + r.length) {
                const std::size_t o = p.raw[rawIndex].offset;
                writeSpan(std::u32string_view(p.text).substr(from, o - from), cp, false, from);
                writeRawUpTo(o);
                from = o;
            }
            writeSpan(std::u32string_view(p.text).substr(from, at + r.length - from), cp, false, from);
            at += r.length;
            if (at < p.text.size())
                writeRawUpTo(at);
        }
        closeField();
        writeRawUpTo(p.text.size());
        if (pageFields_ && emptyPageFieldAt(paraStart_ + p.text.size()))
            out_ += kEmptyPageField;
        // The paragraph mark carries its own format (the size of an empty line).
        writeCharFormat(doc_->format(p.endFormat));
        out_ += endWord ? endWord : "\\par";
        out_ += "\n";
        paraStart_ += p.text.size() + 1;
    }

    // A page-number field without text of its own (the editor's page field
    // shows its number only as it lays the page out) at document position
    // pos: the reader numbers each page itself.
    static constexpr const char* kEmptyPageField = "{\\field{\\*\\fldinst PAGE }{\\fldrslt }}";
    bool emptyPageFieldAt(std::size_t pos) const
    {
        for (const Field& f : doc_->fields())
            if (f.pageMode == 3 && f.start == pos && f.end == f.start)
                return true;
        return false;
    }

    // The page-number field that starts at document position pos, if any.
    const Field* pageFieldAt(std::size_t pos) const
    {
        for (const Field& f : doc_->fields())
            if (f.pageMode == 3 && f.start == pos)
                return &f;
        return nullptr;
    }

    void writeCharFormat(const CharFormat& f)
    {
        out_ += "\\plain";
        const int fn = fontNumber(f);
        if (fn != 0)
            out_ += "\\f" + std::to_string(fn);
        out_ += "\\fs" + std::to_string(f.halfPoints);
        if (f.bold)
            out_ += "\\b";
        if (f.italic)
            out_ += "\\i";
        if (f.strike)
            out_ += "\\strike";
        if (f.script == Script::Super)
            out_ += "\\super";
        else if (f.script == Script::Sub)
            out_ += "\\sub";
        if (f.hidden)
            out_ += "\\v";
        switch (f.underline) {
        case Underline::None: break;
        case Underline::Single: out_ += "\\ul"; break;
        case Underline::Double: out_ += "\\uldb"; break;
        case Underline::Dotted: out_ += "\\uld"; break;
        case Underline::Words: out_ += "\\ulw"; break;
        case Underline::Thick: out_ += "\\ulth"; break;
        case Underline::Dash: out_ += "\\uldash"; break;
        case Underline::Wave: out_ += "\\ulwave"; break;
        }
        if (f.color != autoColor)
            out_ += "\\cf" + std::to_string(colorNumber(f.color));
        if (f.background != autoColor)
            out_ += "\\chcbpat" + std::to_string(colorNumber(f.background));
        out_ += ' ';
    }

    void writeText(std::u32string_view t, int cp, bool fontName)
    {
        static const char* hex = "0123456789abcdef";
        auto hexByte = [&](int b) {
            out_ += "\\'";
            out_ += hex[(b >> 4) & 15];
            out_ += hex[b & 15];
        };
        for (char32_t c : t) {
            if (fontName && c == U';') {
                hexByte(';');
            } else if (c == U'\\' || c == U'{' || c == U'}') {
                out_ += '\\';
                out_ += static_cast<char>(c);
            } else if (c == U'\t' && !fontName) {
                out_ += "\\tab ";
            } else if (c == U'\v' && !fontName) {
                out_ += "\\line ";
            } else if (c == U'\f' && !fontName) {
                if (leadingBreak_)
                    leadingBreak_ = false;
                else
                    out_ += "\\page ";
            } else if (c < 0x20) {
                hexByte(static_cast<int>(c));
            } else if (c < 0x80) {
                out_ += static_cast<char>(c);
            } else if (cp == 42 && (c & 0xFF00) == 0xF000) {
                hexByte(static_cast<int>(c & 0xFF));
            } else if (c == 0xA0) {
                out_ += "\\~";
            } else {
                auto unicodeWord = [&](char32_t u) {
                    const int v = u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u);
                    out_ += "\\u" + std::to_string(v);
                };
                if (c > 0xFFFF) {
                    const char32_t v = c - 0x10000;
                    unicodeWord(0xD800 + (v >> 10));
                    out_ += '?';
                    unicodeWord(0xDC00 + (v & 0x3FF));
                    out_ += '?';
                    continue;
                }
                unicodeWord(c);
                const int b = encodeChar(c, cp);
                if (b >= 0x80)
                    hexByte(b);
                else
                    out_ += '?';
            }
        }
    }

    const Document* doc_;              // the text being written: the main text or a part
    const RtfParts* parts_ = nullptr;  // header and footer parts, when writing for another program
    bool leadingBreak_ = false;        // the paragraph's opening page break is written as \pagebb
    bool pageFields_ = false;          // page-number fields as PAGE fields with their shown text as result
    std::size_t paraStart_ = 0;        // document position of the paragraph being written
    std::vector<std::pair<std::string, int>> fonts_;
    std::vector<Color> colors_;
    std::string out_;
};

} // namespace

bool readRtf(std::string_view rtf, Document& out, RtfError& error)
{
    RtfWarning ignored; // callers of this form take a cut-off text as it is
    return readRtf(rtf, out, error, ignored);
}

bool readRtf(std::string_view rtf, Document& out, RtfError& error, RtfWarning& warning)
{
    Document doc;
    Reader reader(rtf, doc, error);
    if (!reader.run())
        return false;
    out = std::move(doc);
    warning = {};
    if (reader.cutOff()) {
        warning.cutOff = true;
        warning.offset = rtf.size();
    }
    return true;
}

bool readRtf(std::string_view rtf, Document& out, RtfSectionParts& parts, RtfError& error, RtfWarning& warning)
{
    Document doc;
    RtfSectionParts taken;
    Reader reader(rtf, doc, error);
    reader.takeSectionParts(taken);
    if (!reader.run())
        return false;
    out = std::move(doc);
    parts = std::move(taken);
    warning = {};
    if (reader.cutOff()) {
        warning.cutOff = true;
        warning.offset = rtf.size();
    }
    return true;
}

std::string writeRtf(const Document& doc)
{
    return Writer(doc).run();
}

std::string writeRtf(const Document& doc, std::size_t pos, std::size_t count)
{
    return Writer(doc.fragment(pos, count)).run();
}

std::string writeRtfForExchange(const Document& doc, const RtfParts& parts)
{
    return Writer(doc, parts).run();
}

} // namespace wordproc
