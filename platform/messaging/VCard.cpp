// vCard text: escaping, folding and the property lines of a contact.
#include "platform/messaging/VCard.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexDigit.h"
#include "platform/base/Strings.h"

#include <algorithm>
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

// The components of a structured value, split at unescaped ";".
std::vector<std::string> components(std::string_view value)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            out.back() += value[i];
            out.back() += value[++i];
        } else if (value[i] == ';') {
            out.emplace_back();
        } else {
            out.back() += value[i];
        }
    }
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

// Reads the card that begins at lines[first] (its BEGIN line) into card;
// returns the index past its END line (lines.size() without one).
size_t readCard(const std::vector<LogicalLine>& lines, size_t first, CardText& card)
{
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
            break;
        }
        if (l.name == "version") {
            hasVersion = true;
            version = l.value.substr(0, 16);
        } else if (l.name == "uid")
            out.uid = unescaped(l.value);
        else if (l.name == "fn") {
            out.formattedName = unescaped(l.value);
            hasFn = true;
        } else if (l.name == "n") {
            const auto parts = components(l.value);
            out.familyName = parts[0];
            out.givenName = parts.size() > 1 ? parts[1] : "";
        } else if (l.name == "nickname")
            out.nickname = unescaped(l.value);
        else if (l.name == "org") {
            if (org.take(prefScore(l)))
                out.organization = components(l.value)[0];
        } else if (l.name == "adr") {
            if (adr.take(prefScore(l) * 2 + (hasType(l, "work") ? 1 : 0))) {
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
                if (fax.take(prefScore(l)))
                    out.fax = number;
            } else if (hasType(l, "home")) {
                if (home.take(prefScore(l)))
                    out.homePhone = number;
            } else if (work.take(prefScore(l) * 4 + (hasType(l, "work") ? 2 : 0) + (hasType(l, "cell") ? 0 : 1))) {
                // The office's number before a mobile one.
                out.workPhone = number;
            }
        } else if (l.name == "email") {
            if (email.take(prefScore(l)))
                out.email = unescaped(l.value);
        } else if (l.name == "url")
            out.url = l.value;
        else if (l.name == "note")
            out.note = unescaped(l.value);
        else if (l.name == "x-vat-number")
            out.vatNumber = unescaped(l.value);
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
