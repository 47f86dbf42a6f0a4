// vCard text: escaping, folding and the property lines of a contact.
#include "platform/messaging/VCard.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <map>
#include <vector>

namespace messaging {

namespace {

std::string escaped(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ',': out += "\\,"; break;
        case ';': out += "\\;"; break;
        case '\r':
            if (i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n': out += "\\n"; break;
        default: out += c; break;
        }
    }
    return out;
}

// One content line folded at 75 octets: continuation lines start with a
// blank, and a UTF-8 sequence is never cut.
std::string folded(const std::string& line)
{
    std::string out;
    size_t pos = 0;
    size_t limit = 75;
    while (line.size() - pos > limit) {
        size_t end = pos + limit;
        while (end > pos + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        out.append(line, pos, end - pos);
        out += "\r\n ";
        pos = end;
        limit = 74;  // the leading blank counts
    }
    out.append(line, pos, std::string::npos);
    out += "\r\n";
    return out;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string unescaped(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char n = value[++i];
            out += (n == 'n' || n == 'N') ? '\n' : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The pieces of a value split at an unescaped separator, each still
// escaped as written.
std::vector<std::string> pieces(std::string_view value, char separator)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            out.back() += value[i];
            out.back() += value[++i];
        } else if (value[i] == separator) {
            out.emplace_back();
        } else {
            out.back() += value[i];
        }
    }
    return out;
}

// The components of a structured value, split at unescaped ";".
std::vector<std::string> components(std::string_view value)
{
    std::vector<std::string> out = pieces(value, ';');
    for (auto& c : out)
        c = unescaped(c);
    return out;
}

// The value of a QUOTED-PRINTABLE property: "=XX" is the byte XX; an "="
// not followed by two hex digits stays as it is.
std::string fromQuotedPrintable(std::string_view value)
{
    const auto hexDigit = base::hexDigitValue;
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 && hexDigit(value[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else {
            out += value[i];
        }
    }
    // A line break inside a value reads as LF, as an escaped one does.
    std::string lf;
    for (size_t i = 0; i < out.size(); ++i)
        if (!(out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n'))
            lf += out[i];
    return lf;
}

bool validUtf8(std::string_view s)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;  // continuation bytes
        if (c >= 0xC2 && c < 0xE0)
            n = 1;
        else if (c >= 0xE0 && c < 0xF0)
            n = 2;
        else if (c >= 0xF0 && c < 0xF5)
            n = 3;
        else if (c >= 0x80)
            return false;
        if (i + n >= s.size() && n > 0)
            return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n + 1;
    }
    return true;
}

// The value in UTF-8 from the character set a property names (CHARSET=,
// as version 2.1 writes it). Without one, or with one this reader does not
// know, a value that is no valid UTF-8 is taken as Windows-1252, the set
// of the address books that leave it out.
std::string toUtf8(const std::string& value, const std::string& charset)
{
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "iso8859-1") {
        std::string out;
        for (const char ch : value) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x80) {
                out += ch;
            } else {
                out += static_cast<char>(0xC0 | (b >> 6));
                out += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        return out;
    }
    for (const auto& [name, cp] : {std::pair{"windows-1250", base::CodePage::Windows1250},
                                   std::pair{"windows-1251", base::CodePage::Windows1251},
                                   std::pair{"windows-1252", base::CodePage::Windows1252}})
        if (charset == name)
            return base::fromAnsi(value, cp);
    if (validUtf8(value))
        return value;
    return base::fromAnsi(value, base::CodePage::Windows1252);
}

struct Line {
    std::string name;     // lower case, without group
    std::string types;    // every TYPE value (and bare 2.1-style parameter), lower case, comma-joined
    std::string value;    // raw, quoted-printable and the character set already decoded
    int pref = 0;         // 0: not preferred; else PREF=n (TYPE=pref counts as 1)
    bool binary = false;  // ENCODING=BASE64 / B: inline data, never a text
};

bool hasType(const Line& l, const char* type)
{
    const std::string t = "," + l.types + ",";
    return t.find(std::string(",") + type + ",") != std::string::npos;
}

// The first ":" outside a quoted parameter value; npos when there is none.
size_t valueColon(std::string_view raw)
{
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"')
            quoted = !quoted;
        else if (raw[i] == ':' && !quoted)
            return i;
    }
    return std::string_view::npos;
}

// Whether the parameters of a content line say quoted-printable
// (ENCODING=QUOTED-PRINTABLE, or the bare word, as version 2.1 allows).
bool quotedPrintableHead(std::string_view raw)
{
    const size_t colon = valueColon(raw);
    if (colon == std::string_view::npos)
        return false;
    const std::string head = lower(raw.substr(0, colon));
    return head.find(";encoding=quoted-printable") != std::string::npos ||
           head.find(";quoted-printable") != std::string::npos;
}

Line parseLine(std::string_view raw)
{
    Line l;
    // The value starts at the first ":" outside a quoted parameter value.
    const size_t colon = valueColon(raw);
    if (colon == std::string_view::npos)
        return l;
    std::string_view head = raw.substr(0, colon);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= head.size(); ++i)
        if (i == head.size() || head[i] == ';') {
            parts.emplace_back(head.substr(start, i - start));
            start = i + 1;
        }
    std::string name = lower(parts[0]);
    if (const size_t dot = name.find('.'); dot != std::string::npos)
        name = name.substr(dot + 1);  // a group prefix
    l.name = name;
    bool qp = false;
    std::string charset;
    for (size_t p = 1; p < parts.size(); ++p) {
        std::string param;
        for (const char c : lower(parts[p]))
            if (c != '"')
                param += c;
        const size_t eq = param.find('=');
        const std::string key = eq == std::string::npos ? std::string() : param.substr(0, eq);
        std::string values = eq == std::string::npos ? param : param.substr(eq + 1);
        if (key == "encoding" || (key.empty() && (values == "quoted-printable" || values == "base64" ||
                                                  values == "8bit" || values == "7bit" || values == "b"))) {
            qp = qp || values == "quoted-printable";
            l.binary = l.binary || values == "base64" || values == "b";
            continue;
        }
        if (key == "charset") {
            charset = values;
            continue;
        }
        if (key == "pref") {
            int n = 0;
            for (const char c : values)
                if (c >= '0' && c <= '9' && n < 1000)
                    n = n * 10 + (c - '0');
            l.pref = n > 0 ? n : 1;
            continue;
        }
        if (!key.empty() && key != "type")
            continue;  // VALUE=, LANGUAGE= and the rest say nothing of the kind
        // A bare word is a type, as version 2.1 writes them (TEL;WORK;VOICE).
        if (!l.types.empty())
            l.types += ",";
        l.types += values;
    }
    if (hasType(l, "pref") && l.pref == 0)
        l.pref = 1;
    std::string value(raw.substr(colon + 1));
    if (qp)
        value = fromQuotedPrintable(value);
    l.value = l.binary ? std::string() : toUtf8(value, charset);
    return l;
}

// A candidate value of one field: the preferred one wins; of equals the
// first stays, so a later line never replaces an earlier one by its order
// alone.
struct Choice {
    long score = -1;
    bool take(long s)
    {
        if (s <= score)
            return false;
        score = s;
        return true;
    }
};

long prefScore(const Line& l)
{
    return l.pref > 0 ? 1000 - std::min(l.pref, 999) : 0;
}

struct LogicalLine {
    std::string text;
    size_t begin = 0;  // offset of its first physical line
    size_t end = 0;    // one past its last line break
};

// The content lines of text: folded lines are joined (a line break before
// a blank or tab), and so are quoted-printable values that end in "=" (the
// soft line break of version 2.1).
std::vector<LogicalLine> logicalLines(std::string_view text, size_t offset)
{
    std::vector<LogicalLine> lines;
    LogicalLine current;
    current.begin = offset;
    bool open = false;
    size_t i = offset;
    while (i < text.size()) {
        size_t eol = i;
        while (eol < text.size() && text[eol] != '\r' && text[eol] != '\n')
            ++eol;
        std::string_view piece = text.substr(i, eol - i);
        size_t next = eol;
        if (next < text.size() && text[next] == '\r')
            ++next;
        if (next < text.size() && text[next] == '\n' && (next == eol || text[eol] == '\r'))
            ++next;
        if (!open)
            current = LogicalLine{std::string(), i, 0};
        current.text += piece;
        current.end = next;
        open = true;
        const bool folded = next < text.size() && (text[next] == ' ' || text[next] == '\t');
        const bool soft = !folded && !current.text.empty() && current.text.back() == '=' &&
                          quotedPrintableHead(current.text) && next < text.size();
        if (folded) {
            // A soft line break that a writer also folded: the "=" goes.
            if (!current.text.empty() && current.text.back() == '=' && quotedPrintableHead(current.text))
                current.text.pop_back();
            i = next + 1;
            continue;
        }
        if (soft) {
            current.text.pop_back();
            i = next;
            continue;
        }
        lines.push_back(std::move(current));
        open = false;
        i = next;
        if (eol == text.size())
            break;
    }
    if (open && !current.text.empty())
        lines.push_back(std::move(current));
    return lines;
}

// The content lines that gave a card's fields (indexes into the lines of
// readCard; npos: none). The address fields all come from one ADR line.
struct Sources {
    static constexpr size_t none = static_cast<size_t>(-1);
    size_t version = none, uid = none, fn = none, n = none, nickname = none, org = none, adr = none, work = none,
           home = none, fax = none, email = none, url = none, note = none, vat = none, end = none;
};

// Reads the card that begins at lines[first] (its BEGIN line) into card;
// returns the index past its END line (lines.size() without one). src,
// when given, learns which line gave each field.
size_t readCard(const std::vector<LogicalLine>& lines, size_t first, CardText& card, Sources* src = nullptr)
{
    Sources ignored;
    Sources& from = src ? *src : ignored;
    Contact out;
    std::string version;  // the card's VERSION as written
    bool hasVersion = false;
    bool ended = false;
    bool hasFn = false;
    Choice org, adr, work, home, fax, email;
    card.begin = lines[first].begin;
    size_t k = first + 1;
    int nested = 0;  // an embedded card (AGENT of version 2.1) is skipped whole
    for (; k < lines.size(); ++k) {
        const Line l = parseLine(lines[k].text);
        const bool isEnd = l.name == "end" && lower(l.value) == "vcard";
        if (l.name == "begin" && lower(l.value) == "vcard") {
            ++nested;
            continue;
        }
        if (nested > 0) {
            if (isEnd)
                --nested;
            continue;
        }
        if (isEnd) {
            ended = true;
            from.end = k;
            break;
        }
        if (l.name == "version") {
            hasVersion = true;
            version = l.value.substr(0, 16);
            from.version = k;
        } else if (l.name == "uid") {
            out.uid = unescaped(l.value);
            from.uid = k;
        } else if (l.name == "fn") {
            out.formattedName = unescaped(l.value);
            hasFn = true;
            from.fn = k;
        } else if (l.name == "n") {
            const auto parts = components(l.value);
            out.familyName = parts[0];
            out.givenName = parts.size() > 1 ? parts[1] : "";
            from.n = k;
        } else if (l.name == "nickname") {
            // A list: the first of its nicknames is the contact's.
            out.nickname = unescaped(pieces(l.value, ',')[0]);
            from.nickname = k;
        } else if (l.name == "org") {
            if (org.take(prefScore(l))) {
                out.organization = components(l.value)[0];
                from.org = k;
            }
        } else if (l.name == "adr") {
            if (adr.take(prefScore(l) * 2 + (hasType(l, "work") ? 1 : 0))) {
                from.adr = k;
                auto parts = components(l.value);
                parts.resize(7);
                out.postOfficeBox = parts[0];
                out.street = parts[2];
                // The extended address (a flat, a c/o) has no field of its
                // own: it stays with the street, behind it.
                if (!parts[1].empty())
                    out.street += (out.street.empty() ? "" : ", ") + parts[1];
                out.locality = parts[3];
                out.postalCode = parts[5];
                out.country = parts[6];
            }
        } else if (l.name == "tel") {
            std::string number = unescaped(l.value);
            if (number.rfind("tel:", 0) == 0)
                number = number.substr(4);
            if (hasType(l, "fax")) {
                if (fax.take(prefScore(l))) {
                    out.fax = number;
                    from.fax = k;
                }
            } else if (hasType(l, "home")) {
                if (home.take(prefScore(l))) {
                    out.homePhone = number;
                    from.home = k;
                }
            } else if (work.take(prefScore(l) * 4 + (hasType(l, "work") ? 2 : 0) + (hasType(l, "cell") ? 0 : 1))) {
                // The office's number before a mobile one.
                out.workPhone = number;
                from.work = k;
            }
        } else if (l.name == "email") {
            if (email.take(prefScore(l))) {
                out.email = unescaped(l.value);
                from.email = k;
            }
        } else if (l.name == "url") {
            out.url = l.value;
            from.url = k;
        } else if (l.name == "note") {
            out.note = unescaped(l.value);
            from.note = k;
        } else if (l.name == "x-vat-number") {
            out.vatNumber = unescaped(l.value);
            from.vat = k;
        }
    }
    card.end = k < lines.size() ? lines[k].end : lines.empty() ? card.begin : lines.back().end;
    card.ok = false;
    // A card without VERSION (Evolution wrote such) is read as the others:
    // nothing this reader takes differs between the versions.
    if (!ended)
        card.reason = "vCard ohne END:VCARD";
    else if (hasVersion && version != "2.1" && version != "3.0" && version != "4.0")
        card.reason = "vCard " + version + " wird nicht gelesen";
    else {
        // Version 2.1 needs no FN: the name stands in for it.
        if (!hasFn)
            out.formattedName = base::Trim(out.givenName + " " + out.familyName);
        if (out.formattedName.empty())
            out.formattedName = out.organization;
        card.ok = true;
        card.contact = std::move(out);
    }
    return k < lines.size() ? k + 1 : k;
}

}  // namespace

std::string writeVCard(const Contact& c, bool version4)
{
    std::string out = "BEGIN:VCARD\r\n";
    out += version4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    const auto put = [&out](const std::string& head, const std::string& value) {
        if (!value.empty())
            out += folded(head + ":" + value);
    };
    const auto text = [&](const std::string& head, const std::string& value) {
        if (!value.empty())
            put(head, escaped(value));
    };
    text("UID", c.uid);
    out += folded("FN:" + escaped(c.formattedName));
    if (!c.familyName.empty() || !c.givenName.empty())
        put("N", escaped(c.familyName) + ";" + escaped(c.givenName) + ";;;");
    text("NICKNAME", c.nickname);
    text("ORG", c.organization);
    if (!c.postOfficeBox.empty() || !c.street.empty() || !c.locality.empty() || !c.postalCode.empty() ||
        !c.country.empty())
        put(version4 ? "ADR;TYPE=work" : "ADR;TYPE=WORK",
            escaped(c.postOfficeBox) + ";;" + escaped(c.street) + ";" + escaped(c.locality) + ";;" + escaped(c.postalCode) + ";" +
                escaped(c.country));
    text(version4 ? "TEL;VALUE=text;TYPE=work,voice" : "TEL;TYPE=WORK,VOICE", c.workPhone);
    text(version4 ? "TEL;VALUE=text;TYPE=home,voice" : "TEL;TYPE=HOME,VOICE", c.homePhone);
    text(version4 ? "TEL;VALUE=text;TYPE=work,fax" : "TEL;TYPE=WORK,FAX", c.fax);
    text(version4 ? "EMAIL;TYPE=work" : "EMAIL;TYPE=INTERNET", c.email);
    put("URL", c.url);  // a URI: not escaped as text
    text("NOTE", c.note);
    text("X-VAT-NUMBER", c.vatNumber);
    out += "END:VCARD\r\n";
    return out;
}

namespace {

// A content line of a card as an update rewrites it: its head (group, name
// and parameters as written) and its value's pieces, each still escaped.
struct Rewrite {
    std::string head;
    std::vector<std::string> pieces;
    char separator = 0;   // ';' structured, ',' a list, 0 one value
    bool decoded = false; // the value was quoted-printable or of a named character set
    bool changed = false;
    bool removed = false;
};

// The version an update writes in: "4.0", "3.0" or "2.1" (a card without
// VERSION is written as 3.0, the version its writers meant).
std::string versionOf(const std::vector<LogicalLine>& lines, const Sources& from)
{
    if (from.version == Sources::none)
        return "3.0";
    const std::string v = parseLine(lines[from.version].text).value;
    return v == "4.0" || v == "2.1" ? v : "3.0";
}

std::string escapedFor(const std::string& version, std::string_view value, char separator)
{
    if (version != "2.1")
        return escaped(value);
    // Version 2.1 escapes only the separator of a structured value; line
    // breaks go into quoted-printable.
    std::string out;
    for (const char c : value) {
        if (c == ';' || (separator == ',' && c == ','))
            out += '\\';
        out += c;
    }
    return out;
}

std::string toQuotedPrintable(std::string_view value)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto b = static_cast<unsigned char>(value[i]);
        if (value[i] == '\n' && (i == 0 || value[i - 1] != '\r')) {
            out += "=0D=0A";
        } else if (b >= 0x80 || b < 0x20 || value[i] == '=') {
            out += '=';
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += value[i];
        }
    }
    return out;
}

// The head without the parameters that named how the value was encoded.
std::string withoutEncoding(std::string_view head)
{
    std::string out;
    size_t start = 0;
    bool first = true;
    for (size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && head[i] != ';')
            continue;
        const std::string part(head.substr(start, i - start));
        const std::string low = lower(part);
        if (first || !(low.rfind("encoding=", 0) == 0 || low.rfind("charset=", 0) == 0 || low == "quoted-printable" ||
                       low == "8bit"))
            out += (first ? "" : ";") + part;
        first = false;
        start = i + 1;
    }
    return out;
}

// A VALUE=uri parameter of a telephone line: the number written is a text.
std::string withTextValue(std::string head)
{
    const std::string low = lower(head);
    const size_t at = low.find(";value=uri");
    if (at != std::string::npos)
        head.replace(at, 10, ";VALUE=text");
    return head;
}

class CardUpdate {
public:
    CardUpdate(std::string_view original, const std::vector<LogicalLine>& lines, const Sources& from)
        : original_(original), lines_(lines), from_(from), version_(versionOf(lines, from))
    {
    }

    const std::string& version() const { return version_; }

    // The rewrite of line k, made on first use.
    Rewrite& line(size_t k, char separator)
    {
        auto it = rewrites_.find(k);
        if (it != rewrites_.end())
            return it->second;
        Rewrite r;
        const std::string& text = lines_[k].text;
        const size_t colon = valueColon(text);
        r.head = text.substr(0, colon);
        const std::string low = lower(r.head);
        r.decoded = low.find("quoted-printable") != std::string::npos || low.find("charset=") != std::string::npos;
        const std::string value = r.decoded ? parseLine(text).value : text.substr(colon + 1);
        r.separator = separator;
        r.pieces = separator ? pieces(value, separator) : std::vector<std::string>{value};
        return rewrites_.emplace(k, std::move(r)).first->second;
    }

    // Sets piece i of the line to value (escaped as text unless raw); the
    // line's bytes change only when the piece's value does.
    void set(Rewrite& r, size_t i, const std::string& value, bool raw = false)
    {
        if (r.pieces.size() <= i)
            r.pieces.resize(i + 1);
        const std::string now = raw ? r.pieces[i] : unescaped(r.pieces[i]);
        if (now == value)
            return;
        r.pieces[i] = raw ? value : escapedFor(version_, value, r.separator);
        r.changed = true;
    }

    void remove(size_t k) { line(k, 0).removed = true; }

    // A new content line, written before END:VCARD.
    void add(const std::string& head, const std::string& value) { added_.emplace_back(head, value); }

    Line parsed(size_t k) const { return parseLine(lines_[k].text); }
    void setBegin(size_t begin) { begin_ = begin; }

    std::string text() const
    {
        std::string out;
        size_t pos = lines_[begin_].begin;
        for (const auto& [k, r] : rewrites_) {
            if (!r.changed && !r.removed)
                continue;
            out.append(original_.substr(pos, lines_[k].begin - pos));
            if (!r.removed)
                out += written(r.head, r, breakOf(k));
            pos = lines_[k].end;
            // A line that ends in CR CR LF (as some exports write) goes
            // with its whole break.
            if (r.removed && breakOf(k) == "\r" && k + 1 < lines_.size() && lines_[k + 1].text.empty() &&
                original_.substr(lines_[k + 1].begin, lines_[k + 1].end - lines_[k + 1].begin) == "\r\n")
                pos = lines_[k + 1].end;
        }
        const size_t endAt = lines_[from_.end].begin;
        out.append(original_.substr(pos, endAt - pos));
        // A new line ends as the line before END:VCARD does.
        const std::string eol = breakOf(from_.end - 1);
        for (const auto& [head, value] : added_) {
            Rewrite r;
            r.head = head;
            r.pieces = {value};
            out += written(head, r, eol);
        }
        out.append(original_.substr(endAt, lines_[from_.end].end - endAt));
        return out;
    }

private:
    // The line break that ends line k as written: CR LF, LF or CR (CR LF
    // where it has none, the last line of a text).
    std::string breakOf(size_t k) const
    {
        const std::string_view line = original_.substr(lines_[k].begin, lines_[k].end - lines_[k].begin);
        if (line.ends_with("\r\n"))
            return "\r\n";
        if (line.ends_with('\n'))
            return "\n";
        if (line.ends_with('\r'))
            return "\r";
        return "\r\n";
    }

    std::string written(const std::string& head, const Rewrite& r, const std::string& eol) const
    {
        std::string value;
        for (size_t i = 0; i < r.pieces.size(); ++i)
            value += (i ? std::string(1, r.separator) : std::string()) + r.pieces[i];
        std::string h = r.decoded ? withoutEncoding(head) : head;
        if (lower(h.substr(0, h.find(';'))).ends_with("tel") && value.rfind("tel:", 0) != 0)
            h = withTextValue(h);
        if (version_ == "2.1" && (r.decoded || value.find('\n') != std::string::npos ||
                                  std::any_of(value.begin(), value.end(), [](char c) { return c & 0x80; }))) {
            if (r.decoded || std::any_of(value.begin(), value.end(), [](char c) { return c & 0x80; }))
                h = withoutEncoding(h) + ";CHARSET=UTF-8";
            if (value.find('\n') != std::string::npos)
                return h + ";ENCODING=QUOTED-PRINTABLE:" + toQuotedPrintable(value) + eol;
        }
        std::string line = folded(h + ":" + value);
        if (eol != "\r\n") {
            std::string other;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') {
                    other += eol;
                    ++i;
                } else {
                    other += line[i];
                }
            }
            line = std::move(other);
        }
        return line;
    }

    std::string_view original_;
    const std::vector<LogicalLine>& lines_;
    const Sources& from_;
    std::string version_;
    std::map<size_t, Rewrite> rewrites_;
    std::vector<std::pair<std::string, std::string>> added_;
    size_t begin_ = 0;
};

}  // namespace

std::string updateVCard(std::string_view original, const Contact& c)
{
    const size_t offset = original.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::vector<LogicalLine> lines = logicalLines(original, offset);
    size_t first = 0;
    while (first < lines.size() && !(parseLine(lines[first].text).name == "begin"))
        ++first;
    CardText card;
    Sources from;
    if (first == lines.size())
        return writeVCard(c, true);
    readCard(lines, first, card, &from);
    if (!card.ok || from.end == Sources::none)
        return writeVCard(c, true);
    const Contact& was = card.contact;
    CardUpdate u(original, lines, from);
    u.setBegin(first);
    const std::string& v = u.version();
    const bool v4 = v == "4.0", v21 = v == "2.1";

    // A whole-value text field: its line rewritten, removed when emptied
    // (FN, which a card needs, stays empty), added when it had none.
    const auto text = [&](const std::string Contact::*field, size_t source, const std::string& head, bool raw) {
        const std::string& want = c.*field;
        if (want == was.*field)
            return;
        if (source == Sources::none) {
            if (!want.empty())
                u.add(head, raw ? want : escapedFor(v, want, 0));
        } else if (want.empty() && field != &Contact::formattedName) {
            u.remove(source);
        } else {
            u.set(u.line(source, 0), 0, want, raw);
        }
    };
    text(&Contact::uid, from.uid, "UID", false);
    text(&Contact::formattedName, from.fn, "FN", false);
    // Structured fields: only the components the contact holds change;
    // the others stay as written.
    const auto structured = [&](size_t source, char sep, const std::string& head,
                                const std::vector<std::pair<size_t, std::string>>& parts, size_t count) {
        if (source == Sources::none) {
            bool any = false;
            std::vector<std::string> all(count);
            for (const auto& [i, value] : parts) {
                all[i] = escapedFor(v, value, sep);
                any = any || !value.empty();
            }
            if (!any)
                return;
            std::string value;
            for (size_t i = 0; i < count; ++i)
                value += (i ? std::string(1, sep) : std::string()) + all[i];
            u.add(head, value);
            return;
        }
        Rewrite& r = u.line(source, sep);
        for (const auto& [i, value] : parts)
            u.set(r, i, value);
        // N, which a card of version 3.0 needs, stays with its separators.
        if (head != "N" &&
            std::all_of(r.pieces.begin(), r.pieces.end(), [](const std::string& p) { return p.empty(); }))
            r.removed = true;
    };
    if (c.familyName != was.familyName || c.givenName != was.givenName) {
        std::vector<std::pair<size_t, std::string>> parts;
        if (c.familyName != was.familyName)
            parts.emplace_back(0, c.familyName);
        if (c.givenName != was.givenName)
            parts.emplace_back(1, c.givenName);
        structured(from.n, ';', "N", parts, 5);
    }
    if (c.nickname != was.nickname)
        structured(from.nickname, ',', "NICKNAME", {{0, c.nickname}}, 1);
    if (c.organization != was.organization)
        structured(from.org, ';', "ORG", {{0, c.organization}}, 1);

    if (c.postOfficeBox != was.postOfficeBox || c.street != was.street || c.locality != was.locality ||
        c.postalCode != was.postalCode || c.country != was.country) {
        // The work address: a home address the reader fell back on stays.
        const auto work = [&](size_t k) {
            const Line l = u.parsed(k);
            return l.name == "adr" && (hasType(l, "work") || !hasType(l, "home"));
        };
        size_t target = from.adr != Sources::none && work(from.adr) ? from.adr : Sources::none;
        for (size_t k = first + 1; target == Sources::none && k < from.end; ++k)
            if (work(k))
                target = k;
        std::vector<std::pair<size_t, std::string>> parts;
        const bool same = target == from.adr;
        const auto put = [&](size_t i, const std::string& want, const std::string& had) {
            if (want != had || !same)
                parts.emplace_back(i, want);
        };
        put(0, c.postOfficeBox, was.postOfficeBox);
        if (c.street != was.street || !same) {
            // The extended address reads as part of the street: it stays
            // while the street still ends with it.
            std::string street = c.street;
            std::string extended;
            if (target != Sources::none) {
                Rewrite& r = u.line(target, ';');
                extended = r.pieces.size() > 1 ? unescaped(r.pieces[1]) : std::string();
                const std::string tail = ", " + extended;
                if (!extended.empty() && street.size() >= tail.size() &&
                    street.compare(street.size() - tail.size(), tail.size(), tail) == 0)
                    street.resize(street.size() - tail.size());
                else if (!extended.empty() && street == extended)
                    street.clear();
                else
                    extended.clear();
            }
            parts.emplace_back(1, extended);
            parts.emplace_back(2, street);
        }
        put(3, c.locality, was.locality);
        put(5, c.postalCode, was.postalCode);
        put(6, c.country, was.country);
        bool any = false;
        for (const auto& p : parts)
            any = any || !p.second.empty();
        if (target != Sources::none || any)
            structured(target, ';', v4 ? "ADR;TYPE=work" : v21 ? "ADR;WORK" : "ADR;TYPE=WORK", parts, 7);
    }
    // The office's number: a mobile number the reader fell back on stays;
    // the number goes into the card's office line, or a new one.
    if (c.workPhone != was.workPhone) {
        const auto office = [&](size_t k) {
            const Line l = u.parsed(k);
            return l.name == "tel" && !hasType(l, "fax") && !hasType(l, "home") &&
                   (!hasType(l, "cell") || hasType(l, "work"));
        };
        size_t target = from.work != Sources::none && office(from.work) ? from.work : Sources::none;
        for (size_t k = first + 1; target == Sources::none && k < from.end; ++k)
            if (office(k))
                target = k;
        if (target != Sources::none && c.workPhone.empty()) {
            u.remove(target);
        } else if (target != Sources::none) {
            Rewrite& r = u.line(target, 0);
            std::string number = unescaped(r.pieces[0]);
            if (number.rfind("tel:", 0) == 0) {
                r.pieces[0] = number.substr(4);
                r.changed = true;
            }
            r.head = withTextValue(r.head);
            u.set(r, 0, c.workPhone);
        } else if (!c.workPhone.empty()) {
            u.add(v4 ? "TEL;VALUE=text;TYPE=work,voice" : v21 ? "TEL;WORK;VOICE" : "TEL;TYPE=WORK,VOICE",
                  escapedFor(v, c.workPhone, 0));
        }
    }

    text(&Contact::homePhone, from.home,
         v4 ? "TEL;VALUE=text;TYPE=home,voice" : v21 ? "TEL;HOME;VOICE" : "TEL;TYPE=HOME,VOICE", false);

    text(&Contact::fax, from.fax, v4 ? "TEL;VALUE=text;TYPE=work,fax" : v21 ? "TEL;WORK;FAX" : "TEL;TYPE=WORK,FAX",
         false);
    text(&Contact::email, from.email, v4 ? "EMAIL;TYPE=work" : v21 ? "EMAIL;INTERNET" : "EMAIL;TYPE=INTERNET", false);
    text(&Contact::url, from.url, "URL", true);
    text(&Contact::note, from.note, "NOTE", false);
    text(&Contact::vatNumber, from.vat, "X-VAT-NUMBER", false);
    return u.text();
}

std::vector<CardText> readVCards(std::string_view text)
{
    // A byte-order mark in front (some servers and editors write one) is
    // no part of the first line.
    const size_t offset = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const std::vector<LogicalLine> lines = logicalLines(text, offset);
    std::vector<CardText> cards;
    for (size_t k = 0; k < lines.size();) {
        const Line l = parseLine(lines[k].text);
        if (l.name == "begin" && lower(l.value) == "vcard") {
            CardText card;
            k = readCard(lines, k, card);
            cards.push_back(std::move(card));
        } else {
            ++k;
        }
    }
    return cards;
}

bool readVCard(std::string_view text, Contact& c)
{
    std::string reason;
    return readVCard(text, c, reason);
}

bool readVCard(std::string_view text, Contact& c, std::string& reason)
{
    std::vector<CardText> cards = readVCards(text);
    if (cards.empty()) {
        reason = "kein BEGIN:VCARD";
        return false;
    }
    if (!cards[0].ok) {
        reason = cards[0].reason;
        return false;
    }
    c = std::move(cards[0].contact);
    return true;
}

}  // namespace messaging
