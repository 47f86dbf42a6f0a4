// vCard text: escaping, folding and the property lines of a contact.
#include "platform/messaging/VCard.h"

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

struct Line {
    std::string name;   // lower case, without group
    std::string types;  // every TYPE value (and bare 2.1-style parameter), lower case, comma-joined
    std::string value;  // raw
};

bool hasType(const Line& l, const char* type)
{
    const std::string t = "," + l.types + ",";
    return t.find(std::string(",") + type + ",") != std::string::npos;
}

Line parseLine(std::string_view raw)
{
    Line l;
    // The value starts at the first ":" outside a quoted parameter value.
    size_t colon = std::string_view::npos;
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '"')
            quoted = !quoted;
        else if (raw[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon == std::string_view::npos)
        return l;
    l.value = std::string(raw.substr(colon + 1));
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
    for (size_t p = 1; p < parts.size(); ++p) {
        std::string param = lower(parts[p]);
        const size_t eq = param.find('=');
        std::string values;
        if (eq == std::string::npos)
            values = param;  // bare type, as older writers put it
        else if (param.substr(0, eq) == "type")
            values = param.substr(eq + 1);
        else
            continue;
        std::string clean;
        for (const char c : values)
            if (c != '"')
                clean += c;
        if (!l.types.empty())
            l.types += ",";
        l.types += clean;
    }
    return l;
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

bool readVCard(std::string_view text, Contact& c)
{
    std::string reason;
    return readVCard(text, c, reason);
}

bool readVCard(std::string_view text, Contact& c, std::string& reason)
{
    // A byte-order mark in front (some servers and editors write one) is
    // no part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Unfold: a line break followed by a blank or tab joins the lines.
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            if (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
                ++i;
                continue;
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.empty())
        lines.push_back(current);

    Contact out;
    bool inside = false;
    bool versionOk = false;
    std::string version;  // the card's VERSION as written
    bool ended = false;
    for (const std::string& raw : lines) {
        const Line l = parseLine(raw);
        if (!inside) {
            inside = l.name == "begin" && lower(l.value) == "vcard";
            continue;
        }
        if (l.name == "end" && lower(l.value) == "vcard") {
            ended = true;
            break;
        }
        if (l.name == "version") {
            versionOk = l.value == "3.0" || l.value == "4.0";
            version = l.value.substr(0, 16);
        }
        else if (l.name == "uid")
            out.uid = unescaped(l.value);
        else if (l.name == "fn")
            out.formattedName = unescaped(l.value);
        else if (l.name == "n") {
            const auto parts = components(l.value);
            out.familyName = parts[0];
            out.givenName = parts.size() > 1 ? parts[1] : "";
        } else if (l.name == "nickname")
            out.nickname = unescaped(l.value);
        else if (l.name == "org")
            out.organization = components(l.value)[0];
        else if (l.name == "adr" && (hasType(l, "work") || out.street.empty())) {
            auto parts = components(l.value);
            parts.resize(7);
            out.postOfficeBox = parts[0];
            out.street = parts[2];
            // The extended address (a flat, a c/o) has no field of its own:
            // it stays with the street, behind it.
            if (!parts[1].empty())
                out.street += (out.street.empty() ? "" : ", ") + parts[1];
            out.locality = parts[3];
            out.postalCode = parts[5];
            out.country = parts[6];
        } else if (l.name == "tel") {
            std::string number = unescaped(l.value);
            if (number.rfind("tel:", 0) == 0)
                number = number.substr(4);
            if (hasType(l, "fax"))
                out.fax = number;
            else if (hasType(l, "home"))
                out.homePhone = number;
            else if (out.workPhone.empty() || hasType(l, "work"))
                out.workPhone = number;
        } else if (l.name == "email" && out.email.empty())
            out.email = unescaped(l.value);
        else if (l.name == "url")
            out.url = l.value;
        else if (l.name == "note")
            out.note = unescaped(l.value);
        else if (l.name == "x-vat-number")
            out.vatNumber = unescaped(l.value);
    }
    if (!inside) {
        reason = "kein BEGIN:VCARD";
        return false;
    }
    if (!ended) {
        reason = "vCard ohne END:VCARD";
        return false;
    }
    if (!versionOk) {
        // Older address books put version 2.1 on servers; its encodings
        // (quoted-printable, character sets per property) are not read.
        reason = version.empty() ? "vCard ohne VERSION" : "vCard " + version + " wird nicht gelesen";
        return false;
    }
    c = out;
    return true;
}

}  // namespace messaging
