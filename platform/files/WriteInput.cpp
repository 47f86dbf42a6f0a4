// Write # and Input #: comma-separated values in the runtime's locale-free
// form ("." as the decimal point, #TRUE#, #NULL#, #yyyy-mm-dd hh:mm:ss#),
// one record per CR LF line, texts in the ANSI code page.
#include "platform/files/FileNumbers.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/files/FileNumbers_p.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace files {

namespace {

// A number as the runtime writes it without locale: up to 15 significant
// digits, no leading zero before the point (".5", "-.25"), "1E+20".
std::string numberText(double d)
{
    // Whole values below 1e15 print as plain digits. 1e20 fails the size test and goes on to the
    // exponent handling below, and NaN fails the comparison with its own floor.
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        const std::string whole = base::fixedText(d, 0);
        // Negative zero passes the whole-number test, so its sign is dropped here.
        return whole == "-0" ? "0" : whole;
    }
    std::string s = base::generalText(d, 15, true);
    // Mantissa trailing zeros are already gone with %G; write the exponent
    // as E+20 / E-05 the way the runtime does (at least two digits).
    if (auto e = s.find('E'); e != std::string::npos) {
        // The character right after E is taken as the sign without a test, so generalText has to
        // write one even for positive exponents.
        std::string mant = s.substr(0, e), exp = s.substr(e + 1);
        char sign = exp[0];
        std::string digits = exp.substr(1);
        // Zeros are stripped down to two digits: "E+020" becomes "E+20", while "E-05" stays as it
        // is.
        while (digits.size() > 2 && digits[0] == '0')
            digits.erase(0, 1);
        s = mant + "E" + sign + digits;
    }
    // Both tests look at the start of the text alone, so "0.5" becomes ".5" and "-0.25" becomes
    // "-.25", but "10.5" is left as it is.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

std::string dateText(double date)
{
    base::DateParts p = base::splitDate(date);
    char buf[48];
    const bool hasTime = p.hour || p.minute || p.second;
    // Day zero marks a bare time: 0.5 is written as #12:00:00#. Exactly 0 has neither day nor time
    // and falls to the last branch, which writes its date.
    const bool hasDay = std::floor(date) != 0;
    if (hasDay && hasTime)
        std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d %02d:%02d:%02d#", p.year, p.month, p.day, p.hour, p.minute, p.second);
    else if (hasTime)
        std::snprintf(buf, sizeof buf, "#%02d:%02d:%02d#", p.hour, p.minute, p.second);
    else
        std::snprintf(buf, sizeof buf, "#%04d-%02d-%02d#", p.year, p.month, p.day);
    return buf;
}

std::string fieldText(const base::Variant& v)
{
    switch (v.varType()) {
    case base::vbEmpty:
        // Empty leaves nothing between the commas, and Input turns such a field back into Empty.
        return {};
    case base::vbNull:
        return "#NULL#";
    case base::vbBoolean:
        return base::CBool(v) ? "#TRUE#" : "#FALSE#";
    case base::vbDate:
        return dateText(base::CDate(v));
    case base::vbString:
        return "\"" + v.stringValue() + "\"";
    case base::vbInteger:
    case base::vbLong:
    case base::vbByte:
        return std::to_string(base::CLng(v));
    case base::vbSingle:
    case base::vbDouble:
    case base::vbCurrency:
        return numberText(base::CDbl(v));
    default:
        // Write builds its whole line before writing, so a value refused here leaves no partial
        // record in the file.
        throw base::RuntimeError(13, {}, "Write #");
    }
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Reads "#yyyy-mm-dd#", "#yyyy-mm-dd hh:mm:ss#" or "#hh:mm:ss#".
bool parseDate(const std::string& s, double& out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char end = 0;
    base::DateParts p;
    // The seventh conversion takes the character after the seconds. Demanding a count of 7 and a
    // '#' there refuses a field that stops early or lacks its closing mark.
    if (std::sscanf(s.c_str(), "#%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &se, &end) == 7 && end == '#') {
        p = {y, mo, d, h, mi, se};
    } else if (std::sscanf(s.c_str(), "#%d-%d-%d%c", &y, &mo, &d, &end) == 4 && end == '#') {
        p = {y, mo, d, 0, 0, 0};
    } else if (std::sscanf(s.c_str(), "#%d:%d:%d%c", &h, &mi, &se, &end) == 4 && end == '#') {
        // A bare time is placed on 1899-12-30, day zero of this date count, which matches the
        // time-only form of dateText.
        p = {1899, 12, 30, h, mi, se};
    } else {
        return false;
    }
    try {
        out = base::makeDate(p);
    } catch (const base::RuntimeError&) {
        return false; // not a valid date: the field stays a text
    }
    return true;
}

bool parseNumber(const std::string& s, double& out)
{
    if (s.empty())
        return false;
    // The number has to use up the whole field: "12abc" stays a text.
    if (base::readDecimal(s, out) != s.size())
        return false;
    // A second filter admits just digits, point, signs and exponent letters, whatever else
    // readDecimal may accept. The cast keeps bytes above 127 from reaching isdigit as negative
    // values.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    return true;
}

} // namespace

void Write(int number, const std::vector<base::Variant>& values)
{
    // Held until the record is written, because f refers to an entry of the shared table.
    std::lock_guard guard(detail::tableMutex());
    detail::OpenFile& f = detail::entry(number, "Write");
    std::string line;
    // The comma goes before each value but the first, so "a", Empty, 5 gives "a",,5 and an empty
    // list writes a bare line end.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            line += ',';
        line += fieldText(values[i]);
    }
    detail::writeText(f, base::toAnsi(line) + "\r\n", "Write");
}

base::Variant Input(int number)
{
    std::lock_guard guard(detail::tableMutex());
    detail::OpenFile& f = detail::entry(number, "Input");
    if (f.mode != OpenMode::Input)
        throw base::RuntimeError(54, {}, detail::context(f, "Input"));
    // Line ends are not blanks here, so an empty line is read as one Empty field rather than
    // skipped.
    while (isBlank(detail::peekByte(f)))
        ++f.pos;
    if (detail::peekByte(f) < 0)
        throw base::RuntimeError(62, {}, detail::context(f, "Input"));

    std::string raw;
    bool quoted = false;
    if (detail::peekByte(f) == '"') {
        quoted = true;
        ++f.pos;
        // Commas and line ends inside the quotes belong to the text; just a quote or the end of
        // the file stops it.
        for (int c = detail::peekByte(f); c >= 0 && c != '"'; c = detail::peekByte(f)) {
            raw += static_cast<char>(c);
            ++f.pos;
        }
        if (detail::peekByte(f) == '"')
            ++f.pos;
        while (isBlank(detail::peekByte(f)))
            ++f.pos;
    } else {
        for (int c = detail::peekByte(f); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = detail::peekByte(f)) {
            raw += static_cast<char>(c);
            ++f.pos;
        }
        while (!raw.empty() && isBlank(static_cast<unsigned char>(raw.back())))
            raw.pop_back();
    }
    // The field ends at a comma or a line end, which are consumed.
    int c = detail::peekByte(f);
    // CR LF, a lone CR and a lone LF each count as one end, so the next call starts at the next
    // record's first field. At the end of the file nothing is consumed.
    if (c == ',') {
        ++f.pos;
    } else if (c == '\r') {
        ++f.pos;
        if (detail::peekByte(f) == '\n')
            ++f.pos;
    } else if (c == '\n') {
        ++f.pos;
    }

    // Decided before the forms below are tried, so a quoted "12" or "#TRUE#" comes back as a text.
    if (quoted)
        return base::Variant(base::fromAnsi(raw));
    if (raw.empty())
        return base::Variant();
    if (raw == "#TRUE#")
        return base::Variant(true);
    if (raw == "#FALSE#")
        return base::Variant(false);
    if (raw == "#NULL#")
        return base::Variant::null();
    double d = 0;
    // A field such as #2024-13-45# fails here, fails as a number because of its '#', and ends as a
    // text.
    if (raw.front() == '#' && parseDate(raw, d))
        return base::Variant::date(d);
    // Integers that Write wrote come back as Double too, since the field carries no type.
    if (parseNumber(raw, d))
        return base::Variant(d);
    return base::Variant(base::fromAnsi(raw));
}

} // namespace files
