// The Format function: a mask is split into sections, each section into
// tokens (placeholders and literal text), and the value is written through
// the tokens of the section that its sign (or Null) selects.
#include "platform/base/Format.h"

#include "platform/base/Clock.h"
#include "platform/base/Date_p.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf8_p.h"
#include "platform/base/Variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace base {

namespace {

// --- sections and literals -------------------------------------------------

// Splits a mask at the ";" that are neither escaped nor quoted.
std::vector<std::string> splitSections(std::string_view mask)
{
    // Starting with one empty section means that sections[0] always exists, so callers index it
    // without a check. Empty sections are kept as well: "0;;x" gives "0", "" and "x", and the
    // position still tells which case a section serves.
    std::vector<std::string> sections(1);
    bool quoted = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quoted) {
            sections.back() += c;
            if (c == '"')
                quoted = false;
        } else if (c == '"') {
            // The quotes themselves stay in the section, because readLiteral needs them later to
            // tell literal text from placeholders.
            quoted = true;
            sections.back() += c;
        } else if (c == '\\') {
            // The backslash is kept for readLiteral, and the byte after it is copied unseen, so an
            // escaped quote opens no quotation and an escaped ";" ends no section. Of a multi-byte
            // character only the first byte is taken here; the others follow through the loop,
            // since no UTF-8 continuation byte equals an ASCII sign.
            sections.back() += c;
            if (i + 1 < mask.size())
                sections.back() += mask[++i];
        } else if (c == ';')
            sections.emplace_back();
        else
            sections.back() += c;
    }
    return sections;
}

// Reads a literal at s[i] ("\x" or "...") into out; false when s[i] starts none.
bool readLiteral(std::string_view s, std::size_t& i, std::string& out)
{
    if (s[i] == '\\') {
        // A backslash at the very end escapes nothing and shows nothing.
        if (i + 1 < s.size()) {
            // The whole UTF-8 character is escaped, not just its first byte; otherwise i would
            // stop in the middle of an umlaut.
            std::size_t len;
            detail::decodeAt(s, i + 1, len);
            out += s.substr(i + 1, len);
            i += 1 + len;
        } else
            i += 1;
        return true;
    }
    if (s[i] == '"') {
        // A quotation that is never closed runs to the end of the text, and i then stands at
        // s.size(), which ends the callers' loops.
        const std::size_t close = s.find('"', i + 1);
        const std::size_t end = close == std::string_view::npos ? s.size() : close;
        out += s.substr(i + 1, end - i - 1);
        i = close == std::string_view::npos ? s.size() : close + 1;
        return true;
    }
    return false;
}

// Copies one character (all its UTF-8 bytes) of s at i to out.
void copyChar(std::string_view s, std::size_t& i, std::string& out)
{
    std::size_t len;
    detail::decodeAt(s, i, len);
    out += s.substr(i, len);
    i += len;
}

// Selects the formatter that Format uses. The kind is decided once for the whole mask, across its
// sections, not for each section.
enum class MaskKind { Number, Date, Text };

// Compares at position i without copying; a word that would reach past the end of s does not
// match. The casts to unsigned char are needed because tolower is undefined for negative char
// values, which UTF-8 bytes can be.
bool startsWithNoCase(std::string_view s, std::size_t i, std::string_view word)
{
    if (i + word.size() > s.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(s[i + k])) != std::tolower(static_cast<unsigned char>(word[k])))
            return false;
    return true;
}

// A mask is a text mask when it holds "@" or "&", or only "<", ">", "!" and
// literals; a number mask when it holds "0" or "#"; a date mask when it holds
// a date or time letter; else a number mask.
MaskKind classify(std::string_view mask)
{
    // The signs are collected over the whole mask because a later one can outrank an earlier one:
    // in "Stk 0" the letters s and t look like date signs, yet the digit at the end makes it a
    // number mask. Only "@" and "&" settle the matter at once.
    bool textSigns = false, dateSigns = false, numberSigns = false, digitSigns = false;
    for (std::size_t i = 0; i < mask.size();) {
        std::string skipped;
        // Escaped and quoted text is passed over, so its letters cannot turn the mask into a date
        // mask.
        if (readLiteral(mask, i, skipped))
            continue;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
        if (c == '@' || c == '&')
            return MaskKind::Text;
        if (c == '<' || c == '>' || c == '!')
            textSigns = true;
        else if (c == 'e' && i + 1 < mask.size() && (mask[i + 1] == '+' || mask[i + 1] == '-'))
            numberSigns = true;
        else if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's' || c == 'w' || c == 'q'
                 || c == 'c' || c == 't' || startsWithNoCase(mask, i, "am/pm") || startsWithNoCase(mask, i, "a/p"))
            dateSigns = true;
        else if (c == '0' || c == '#')
            digitSigns = true;
        else if (c == '%' || c == '.' || c == ',')
            numberSigns = true;
        // The copied text is thrown away; the call serves to move i on by one whole character.
        copyChar(mask, i, skipped);
    }
    // Digit placeholders make a number mask whose letters are literal ("0 Stk").
    if (digitSigns)
        return MaskKind::Number;
    if (dateSigns)
        return MaskKind::Date;
    if (textSigns && !numberSigns)
        return MaskKind::Text;
    return MaskKind::Number;
}

// --- numbers ---------------------------------------------------------------

// The digits of |x| rounded (half away from zero) to `decimals` places, from
// its `precision` significant digits (15 for Double, 7 for Single): whole
// part without leading zeros ("" for 0), fraction exactly `decimals` digits.
void decimalDigits(double x, int decimals, std::string& whole, std::string& fraction, int precision)
{
    // The result for zero is set up first, so each early return below leaves an empty whole part
    // and a fraction of the right length.
    whole.clear();
    fraction.assign(static_cast<std::size_t>(decimals), '0');
    x = std::fabs(x);
    if (x == 0 || !std::isfinite(x))
        return;
    // Rounding works on the decimal text, not on the binary value. 1.005 is stored slightly below
    // 1.005, but its 15 digits read 1.00500000000000, so two places give 1.01 as a user expects.
    const std::string sci = scientificText(x, precision - 1);
    std::string digits;
    const char* p = sci.c_str();
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    // p stands on the "e" here, so atoi reads the signed exponent that follows.
    const int exponent = std::atoi(p + 1);
    // digits[k] has the weight 10^(exponent - k).
    const long pointPos = exponent + 1; // digits before the decimal point
    // The number of leading digits that survive the rounding. For 0.006 with two places the
    // exponent is -3, so keep is 0: nothing is kept, the first digit 6 decides alone, and the
    // carry below makes kept "1" and the fraction "01".
    const long keep = pointPos + decimals;
    // Even the first digit lies below the place that decides the rounding, as with 0.0009 at two
    // places, so the zeros set above are the answer.
    if (keep < 0)
        return;
    std::string kept = digits.substr(0, static_cast<std::size_t>(std::min<long>(keep, static_cast<long>(digits.size()))));
    // Places beyond the significant digits are filled with zeros, so large numbers and long
    // fractions keep their proper length.
    while (static_cast<long>(kept.size()) < keep)
        kept += '0';
    // Rounds up by carrying through the nines. For 9.996 with two places, kept is "999" and the
    // next digit is 6; the nines turn to "000", a "1" is put in front, and "1000" splits into "10"
    // and "00".
    if (keep < static_cast<long>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5') {
        long k = static_cast<long>(kept.size()) - 1;
        while (k >= 0 && kept[static_cast<std::size_t>(k)] == '9')
            kept[static_cast<std::size_t>(k--)] = '0';
        if (k < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(k)];
    }
    // kept holds all digits down to 10^-decimals.
    const long wholeLen = static_cast<long>(kept.size()) - decimals;
    if (wholeLen > 0)
        whole = kept.substr(0, static_cast<std::size_t>(wholeLen));
    // A negative wholeLen means that kept starts some places after the point; the zeros between
    // are put back, so the fraction has exactly the requested length.
    fraction = wholeLen >= 0 ? kept.substr(static_cast<std::size_t>(wholeLen))
                             : std::string(static_cast<std::size_t>(-wholeLen), '0') + kept;
    const std::size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
}

// One element of a parsed number section, in mask order. Commas get no token, as they only act on
// the section as a whole.
struct NumToken {
    enum Kind { Digit0, DigitHash, Point, Literal, Exponent } kind;
    std::string text;     // Literal
    bool expPlus = false; // Exponent: "E+" shows the sign always
    bool expUpper = true;
};

// A section ready for writing: the tokens in order, plus the effects that belong to the value as a
// whole and not to one position.
struct NumberSection {
    std::vector<NumToken> tokens;
    // Set by a "," that has digit placeholders on both sides within the whole part.
    bool grouping = false;
    int scale = 0;        // thousands scaling: divide by 1000^scale
    // How many unescaped "%" the section holds; each one multiplies the value by 100.
    int percent = 0;
};

// Works in two passes. The first turns the mask into tokens and only notes where commas stood; the
// second judges the commas, since their meaning depends on the digits after them and on where the
// whole part ends.
NumberSection parseNumberSection(std::string_view s)
{
    NumberSection sec;
    bool seenPoint = false, seenExponent = false;
    std::vector<std::size_t> commaSlots; // token positions where a "," stood in the whole part
    for (std::size_t i = 0; i < s.size();) {
        std::string lit;
        if (readLiteral(s, i, lit)) {
            sec.tokens.push_back({NumToken::Literal, lit});
            continue;
        }
        const char c = s[i];
        if (c == '0' || c == '#') {
            sec.tokens.push_back({c == '0' ? NumToken::Digit0 : NumToken::DigitHash, {}});
            ++i;
        } else if (c == '.' && !seenPoint && !seenExponent) {
            // Only the first point before an exponent is the decimal point; a further "." falls
            // through to the last branch and is shown as literal text.
            seenPoint = true;
            sec.tokens.push_back({NumToken::Point, {}});
            ++i;
        } else if (c == ',' && !seenPoint && !seenExponent) {
            // The slot is the index of the token that comes next, so tokens below it lie before
            // the comma and those from it on lie after.
            commaSlots.push_back(sec.tokens.size());
            ++i;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && !seenExponent) {
            seenExponent = true;
            NumToken t{NumToken::Exponent, {}};
            t.expPlus = s[i + 1] == '+';
            t.expUpper = c == 'E';
            sec.tokens.push_back(t);
            i += 2;
        } else if (c == '%') {
            // A "%" both scales the value and is shown. An escaped or quoted one has been taken by
            // readLiteral already and is only shown.
            ++sec.percent;
            sec.tokens.push_back({NumToken::Literal, "%"});
            ++i;
        } else {
            std::string ch;
            copyChar(s, i, ch);
            sec.tokens.push_back({NumToken::Literal, ch});
        }
    }
    // A "," between digit placeholders groups thousands; "," right before the
    // point (or after the last whole-part placeholder) scales by 1000 each.
    std::size_t pointAt = sec.tokens.size();
    // The whole part ends at the first point or exponent, or at the end of the tokens when there
    // is neither.
    for (std::size_t k = 0; k < sec.tokens.size(); ++k)
        if (sec.tokens[k].kind == NumToken::Point || sec.tokens[k].kind == NumToken::Exponent) {
            pointAt = k;
            break;
        }
    auto isDigitTok = [&](std::size_t k) {
        return sec.tokens[k].kind == NumToken::Digit0 || sec.tokens[k].kind == NumToken::DigitHash;
    };
    // Index 0 is also a valid position, so lastWholeDigit means something only together with
    // anyWholeDigit.
    std::size_t lastWholeDigit = 0;
    bool anyWholeDigit = false;
    for (std::size_t k = 0; k < pointAt; ++k)
        if (isDigitTok(k)) {
            lastWholeDigit = k;
            anyWholeDigit = true;
        }
    // In "#,##0,," the four digit tokens are 0 to 3 and the commas have the slots 1, 4 and 4. The
    // first has digits on both sides and turns grouping on; the others directly follow the last
    // digit and raise scale to 2, so 1234567 is shown as 1. A comma before the first digit, or
    // behind a literal that follows the last one, has no effect.
    for (std::size_t slot : commaSlots) {
        bool digitBefore = false, digitAfter = false;
        for (std::size_t k = 0; k < slot && k < pointAt; ++k)
            digitBefore = digitBefore || isDigitTok(k);
        for (std::size_t k = slot; k < pointAt; ++k)
            digitAfter = digitAfter || isDigitTok(k);
        if (digitBefore && digitAfter)
            sec.grouping = true;
        else if (digitBefore && anyWholeDigit && slot == lastWholeDigit + 1)
            ++sec.scale;
    }
    return sec;
}

// A separator goes in wherever the number of digits still to come is a multiple of three:
// "1234567" gets one before the 2 (six left) and one before the 5 (three left). There is none at
// the front, because k must be above 0.
std::string groupDigits(const std::string& digits, const std::string& sep)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += sep;
        out += digits[k];
    }
    return out;
}

// Writes |x| through one section (the caller adds a "-" where needed).
std::string formatNumberSection(double x, const NumberSection& sec, int precision)
{
    const LocaleInfo& loc = currentLocale();
    x = std::fabs(x);
    // Percent and thousands scaling come before any rounding, so that the places of the mask apply
    // to the number shown: 0.125 with "0.0%" becomes 12.5 and keeps its last digit.
    for (int k = 0; k < sec.percent; ++k)
        x *= 100;
    for (int k = 0; k < sec.scale; ++k)
        x /= 1000;
    const auto& toks = sec.tokens;
    // The value toks.size() stands for "no such token" in both positions, which lets the loops
    // below use them as plain upper bounds.
    std::size_t pointAt = toks.size(), expAt = toks.size();
    for (std::size_t k = 0; k < toks.size(); ++k) {
        if (toks[k].kind == NumToken::Point && pointAt == toks.size())
            pointAt = k;
        if (toks[k].kind == NumToken::Exponent)
            expAt = k;
    }
    // Digit placeholders behind the exponent sign count for the exponent, so the mantissa loops
    // must stop here.
    const std::size_t mantEnd = std::min(expAt, toks.size());
    int wholeSlots = 0, zeroSlots = 0, fracSlots = 0;
    for (std::size_t k = 0; k < mantEnd; ++k) {
        const bool digit = toks[k].kind == NumToken::Digit0 || toks[k].kind == NumToken::DigitHash;
        if (!digit)
            continue;
        // fracSlots sets the number of places to round to; zeroSlots is the least number of whole
        // digits to show.
        if (k < pointAt) {
            ++wholeSlots;
            zeroSlots += toks[k].kind == NumToken::Digit0;
        } else
            ++fracSlots;
    }
    // Lets a section show a word in place of a number: with the mask 0;;"none" the value 0 gives
    // the text none and no digits.
    if (wholeSlots == 0 && fracSlots == 0 && expAt == toks.size()) {
        // No placeholder: the section is literal text only.
        std::string out;
        for (const NumToken& t : toks)
            if (t.kind == NumToken::Literal)
                out += t.text;
            else if (t.kind == NumToken::Point)
                out += loc.decimalSeparator;
        return out;
    }
    int exponent = 0;
    if (expAt < toks.size() && x != 0) {
        // As many digits before the point as the mask has whole placeholders.
        const int lead = wholeSlots;
        // For 12345 with "0.00E+00" log10 is about 4.09 and lead is 1, so the exponent is 4 and
        // the mantissa 1.2345. Two whole placeholders would give exponent 3 and mantissa 12.345.
        exponent = static_cast<int>(std::floor(std::log10(x))) - (lead - 1);
        std::string w, f;
        // A trial rounding, of which only the length of the whole part is used. 9999 gives a
        // mantissa of 9.999, which rounds to 10.00; the exponent then goes from 3 to 4, and x is
        // divided afresh to 0.9999, which the real rounding below turns into 1.00.
        decimalDigits(x / std::pow(10.0, exponent), fracSlots, w, f, precision);
        if (static_cast<int>(w.size()) > lead)
            ++exponent; // rounding carried into one more digit (9,999 -> 10,00)
        x /= std::pow(10.0, exponent);
    }
    std::string whole, fraction;
    // The whole part is empty for values that round below 1, so "#.00" shows 0.5 without a digit
    // before the separator, while "0.00" gets its zero from the padding below.
    decimalDigits(x, fracSlots, whole, fraction, precision);
    // The whole part: at least as many digits as there are "0" placeholders.
    std::string wholeDigits = whole;
    if (static_cast<int>(wholeDigits.size()) < zeroSlots)
        wholeDigits.insert(0, static_cast<std::size_t>(zeroSlots) - wholeDigits.size(), '0');
    std::string out;
    if (sec.grouping) {
        // With grouping the finished number stands at the first digit placeholder and the other
        // whole-part placeholders write nothing. Literals keep their place before or after it.
        const std::string grouped = groupDigits(wholeDigits, loc.thousandsSeparator);
        bool placed = false;
        for (std::size_t k = 0; k < pointAt && k < mantEnd; ++k) {
            const NumToken& t = toks[k];
            if (t.kind == NumToken::Literal)
                out += t.text;
            else if (!placed) {
                out += grouped;
                placed = true;
            }
        }
    } else {
        // Digits fill the whole-part placeholders from the right; the first
        // placeholder takes every digit left over.
        std::vector<std::string> slotText(pointAt, std::string());
        // Counts the digits not yet placed, from the left end. For 12345 with "00-00" the slots
        // from the right take 5, 4 and 3, then the first slot takes "12", which gives "123-45".
        long remaining = static_cast<long>(wholeDigits.size());
        std::size_t firstSlot = pointAt;
        for (std::size_t k = 0; k < pointAt && k < mantEnd; ++k)
            if (toks[k].kind == NumToken::Digit0 || toks[k].kind == NumToken::DigitHash) {
                firstSlot = k;
                break;
            }
        for (std::size_t k = std::min(pointAt, mantEnd); k-- > 0;) {
            const NumToken& t = toks[k];
            if (t.kind != NumToken::Digit0 && t.kind != NumToken::DigitHash)
                continue;
            if (k == firstSlot) {
                // The first placeholder takes the whole rest, so no leading digit is lost when the
                // number is longer than the mask.
                slotText[k] = wholeDigits.substr(0, static_cast<std::size_t>(std::max(remaining, 0L)));
                remaining = 0;
            } else if (remaining > 0) {
                slotText[k] = wholeDigits.substr(static_cast<std::size_t>(remaining - 1), 1);
                --remaining;
            }
        }
        for (std::size_t k = 0; k < pointAt && k < mantEnd; ++k)
            out += toks[k].kind == NumToken::Literal ? toks[k].text : slotText[k];
    }
    // The fraction: "#" places drop trailing zeros, "0" places keep them.
    if (pointAt < mantEnd) {
        // Goes back from the last placeholder and drops a zero for each "#", stopping at a "0"
        // placeholder or at a digit other than zero. For 1.5 with "0.0##" the fraction "500"
        // shrinks to "5".
        std::size_t keepDigits = fraction.size();
        int slot = static_cast<int>(fracSlots);
        for (std::size_t k = mantEnd; k-- > pointAt + 1;) {
            const NumToken& t = toks[k];
            if (t.kind == NumToken::Digit0)
                break;
            if (t.kind == NumToken::DigitHash) {
                --slot;
                if (keepDigits > 0 && fraction[keepDigits - 1] == '0' && static_cast<int>(keepDigits) == slot + 1)
                    --keepDigits;
                else
                    break;
            }
        }
        // Written whenever the mask has a point, even if the "#" places after it have dropped all
        // their digits.
        out += loc.decimalSeparator;
        std::size_t next = 0;
        for (std::size_t k = pointAt + 1; k < mantEnd; ++k) {
            const NumToken& t = toks[k];
            if (t.kind == NumToken::Literal)
                out += t.text;
            else if (t.kind == NumToken::Point)
                continue;
            else {
                if (next < keepDigits)
                    out += fraction[next];
                // next also counts the placeholders whose digit was dropped, so it stays the index
                // of the current placeholder.
                ++next;
            }
        }
    }
    if (expAt < toks.size()) {
        const NumToken& e = toks[expAt];
        // The zeros directly behind the exponent sign set its least number of digits. Longer
        // exponents are not cut: 4 becomes "04" with "E+00", and 100 stays "100".
        int expZeros = 0;
        std::size_t k = expAt + 1;
        for (; k < toks.size() && (toks[k].kind == NumToken::Digit0 || toks[k].kind == NumToken::DigitHash); ++k)
            expZeros += toks[k].kind == NumToken::Digit0;
        out += e.expUpper ? "E" : "e";
        if (exponent < 0)
            out += "-";
        else if (e.expPlus)
            out += "+";
        std::string digits = std::to_string(std::abs(exponent));
        if (static_cast<int>(digits.size()) < expZeros)
            digits.insert(0, static_cast<std::size_t>(expZeros) - digits.size(), '0');
        out += digits;
        // From the first token that is no digit placeholder on, only literal text is written.
        for (; k < toks.size(); ++k)
            if (toks[k].kind == NumToken::Literal)
                out += toks[k].text;
    }
    return out;
}

bool isBlankSection(const std::string& s) { return s.empty(); }

// Chooses the section by sign: first for positive values, second for negative, third for zero. A
// missing or empty second or third section falls back to the first.
std::string formatNumber(double x, const std::vector<std::string>& sections, int precision)
{
    if (x < 0) {
        // A section for negative values is responsible for its own sign, because
        // formatNumberSection drops it: -5 with "0.00;(0.00)" shows the parentheses and no minus.
        // Only the fallback below adds "-".
        if (sections.size() >= 2 && !isBlankSection(sections[1]))
            return formatNumberSection(x, parseNumberSection(sections[1]), precision);
        const std::string body = formatNumberSection(x, parseNumberSection(sections[0]), precision);
        return "-" + body;
    }
    // The test uses the value before rounding, so 0.001 with two places still goes through the
    // first section.
    if (x == 0 && sections.size() >= 3 && !isBlankSection(sections[2]))
        return formatNumberSection(x, parseNumberSection(sections[2]), precision);
    return formatNumberSection(x, parseNumberSection(sections[0]), precision);
}

// --- dates -----------------------------------------------------------------

std::string formatDateMask(double date, std::string_view mask, int firstDayOfWeek, int firstWeekOfYear);

// Pads to two digits but never cuts; it expects a value that is not negative.
std::string twoDigits(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Shows the date, the time or both, whichever the value holds: 2.0 gives the short date, 0.5 the
// long time, and 2.5 both with a blank between them.
std::string generalDate(double date, int fdw, int fwy)
{
    const LocaleInfo& loc = currentLocale();
    const DateParts p = splitDate(date);
    const bool hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
    // Day 0, 30.12.1899, counts as no day, since a pure time is stored as a fraction of it. The
    // value 0 has neither day nor time and is shown as a date by the second test.
    const bool hasDay = std::trunc(date) != 0 || (p.year != 1899 || p.month != 12 || p.day != 30);
    if (!hasDay && hasTime)
        return formatDateMask(date, loc.longTime, fdw, fwy);
    if (!hasTime)
        return formatDateMask(date, loc.shortDate, fdw, fwy);
    return formatDateMask(date, loc.shortDate, fdw, fwy) + " " + formatDateMask(date, loc.longTime, fdw, fwy);
}

// The date mask letters that follow position i case-insensitively.
std::size_t runOf(std::string_view mask, std::size_t i, char letter)
{
    // letter must be lower case, since only the mask side is folded.
    std::size_t n = 0;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == letter)
        ++n;
    return n;
}

// Reads the mask from left to right, taking a run of equal letters as one placeholder. For the
// locale's own date and time formats it calls itself with the locale's mask, directly or through
// generalDate.
std::string formatDateMask(double date, std::string_view mask, int firstDayOfWeek, int firstWeekOfYear)
{
    const LocaleInfo& loc = currentLocale();
    const DateParts p = splitDate(date);
    // A 12-hour clock when the mask holds an AM/PM sign.
    bool twelve = false;
    // The whole mask is searched beforehand because the hour usually stands before the sign, as in
    // "h:mm AM/PM".
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (startsWithNoCase(mask, i, "am/pm") || startsWithNoCase(mask, i, "a/p") || startsWithNoCase(mask, i, "ampm"))
            twelve = true;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    std::string out;
    bool lastWasHour = false; // "m" right after an hour means minutes
    for (std::size_t i = 0; i < mask.size();) {
        std::string lit;
        if (readLiteral(mask, i, lit)) {
            out += lit;
            continue;
        }
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
        // The AM/PM signs must be taken as a unit before the switch; otherwise their "m" would be
        // read as month or minute. The case of the first letter decides the case of the output.
        if (startsWithNoCase(mask, i, "am/pm")) {
            const bool upper = mask[i] == 'A';
            out += p.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 5;
            continue;
        }
        if (startsWithNoCase(mask, i, "a/p")) {
            const bool upper = mask[i] == 'A';
            out += p.hour < 12 ? (upper ? "A" : "a") : (upper ? "P" : "p");
            i += 3;
            continue;
        }
        // This form uses the locale's own texts, with "AM" and "PM" standing in where the locale
        // has none.
        if (startsWithNoCase(mask, i, "ampm")) {
            const std::string& am = loc.amText.empty() ? std::string("AM") : loc.amText;
            const std::string& pm = loc.pmText.empty() ? std::string("PM") : loc.pmText;
            out += p.hour < 12 ? am : pm;
            i += 4;
            continue;
        }
        std::size_t n = runOf(mask, i, c);
        switch (c) {
        case 'c':
            out += generalDate(date, firstDayOfWeek, firstWeekOfYear);
            i += 1;
            continue;
        // The names are looked up with the week counted from Sunday, whatever firstDayOfWeek says,
        // because the index into the name tables must not depend on that argument.
        case 'd': {
            // At most six letters are used up; further ones start a new placeholder on the next
            // turn of the loop.
            if (n >= 6) {
                out += formatDateMask(date, loc.longDate, firstDayOfWeek, firstWeekOfYear);
                n = 6;
            } else if (n == 5)
                out += formatDateMask(date, loc.shortDate, firstDayOfWeek, firstWeekOfYear);
            else if (n == 4)
                out += loc.dayNames[static_cast<std::size_t>(Weekday(date, vbSunday) - 1)];
            else if (n == 3)
                out += loc.dayAbbrevs[static_cast<std::size_t>(Weekday(date, vbSunday) - 1)];
            else if (n == 2)
                out += twoDigits(p.day);
            else
                out += std::to_string(p.day);
            i += n;
            lastWasHour = false;
            continue;
        }
        case 'w':
            if (n >= 2) {
                out += std::to_string(DatePart("ww", date, firstDayOfWeek, firstWeekOfYear));
                n = 2;
            } else
                out += std::to_string(Weekday(date, firstDayOfWeek));
            i += n;
            lastWasHour = false;
            continue;
        case 'm': {
            // Minutes after an hour or before seconds, else the month.
            std::size_t after = i + n;
            while (after < mask.size() && (mask[after] == ':' || mask[after] == ' '))
                ++after;
            // "hh:mm" gives minutes because the ":" leaves lastWasHour set, and "mm:ss" does
            // because an "s" follows the separator. In "dd.mm" neither holds, so the month is
            // shown. Three or more letters always mean the month's name.
            const bool minutes = n <= 2 && (lastWasHour || (after < mask.size() && std::tolower(static_cast<unsigned char>(mask[after])) == 's'));
            if (minutes)
                out += n == 2 ? twoDigits(p.minute) : std::to_string(p.minute);
            else if (n >= 4) {
                out += loc.monthNames[static_cast<std::size_t>(p.month - 1)];
                n = 4;
            } else if (n == 3)
                out += loc.monthAbbrevs[static_cast<std::size_t>(p.month - 1)];
            else if (n == 2)
                out += twoDigits(p.month);
            else
                out += std::to_string(p.month);
            i += n;
            lastWasHour = false;
            continue;
        }
        case 'q':
            // Integer division: month 5 gives 4 / 3 + 1, the second quarter.
            out += std::to_string((p.month - 1) / 3 + 1);
            i += 1;
            lastWasHour = false;
            continue;
        case 'y':
            // Three or four letters give the full year, two its last two digits, and a single "y"
            // the day of the year.
            if (n >= 3) {
                out += std::to_string(p.year);
                n = n >= 4 ? 4 : 3;
            } else if (n == 2)
                out += twoDigits(p.year % 100);
            else
                out += std::to_string(DatePart("y", date));
            i += n;
            lastWasHour = false;
            continue;
        case 'h': {
            const int h = twelve ? hour12 : p.hour;
            n = std::min<std::size_t>(n, 2);
            out += n == 2 ? twoDigits(h) : std::to_string(h);
            i += n;
            lastWasHour = true;
            continue;
        }
        // "n" always means minutes, without looking at its neighbours as "m" does.
        case 'n':
            n = std::min<std::size_t>(n, 2);
            out += n == 2 ? twoDigits(p.minute) : std::to_string(p.minute);
            i += n;
            lastWasHour = false;
            continue;
        case 's':
            n = std::min<std::size_t>(n, 2);
            out += n == 2 ? twoDigits(p.second) : std::to_string(p.second);
            i += n;
            lastWasHour = false;
            continue;
        case 't':
            // Fewer than five letters are no placeholder; the break leads to copyChar, which shows
            // each "t" as it is.
            if (n >= 5) {
                out += formatDateMask(date, loc.longTime, firstDayOfWeek, firstWeekOfYear);
                i += 5;
                lastWasHour = false;
                continue;
            }
            break;
        case '/':
            out += loc.dateSeparator;
            i += 1;
            continue;
        case ':':
            out += loc.timeSeparator;
            i += 1;
            continue;
        default:
            break;
        }
        // Any other character is itself; separators keep "h:m" together.
        copyChar(mask, i, out);
    }
    return out;
}

// --- texts -----------------------------------------------------------------

std::string formatTextSection(const std::string& text, std::string_view mask)
{
    // A piece of a text mask: either a placeholder, whose text stays empty, or literal text.
    struct Tok {
        bool placeholder;
        bool required; // "@" shows a blank when no character is left
        std::string text;
    };
    std::vector<Tok> toks;
    // A single mode for the whole section: the last "<" or ">" wins, wherever it stands.
    int caseMode = 0; // 1 lower, 2 upper
    bool fromLeft = false;
    for (std::size_t i = 0; i < mask.size();) {
        std::string lit;
        if (readLiteral(mask, i, lit)) {
            toks.push_back({false, false, lit});
            continue;
        }
        const char c = mask[i];
        if (c == '@' || c == '&') {
            toks.push_back({true, c == '@', {}});
            ++i;
        } else if (c == '<') {
            caseMode = 1;
            ++i;
        } else if (c == '>') {
            caseMode = 2;
            ++i;
        } else if (c == '!') {
            fromLeft = true;
            ++i;
        } else {
            std::string ch;
            copyChar(mask, i, ch);
            toks.push_back({false, false, ch});
        }
    }
    // The case is changed before the text is cut up, since the offsets below must fit the
    // converted text, whose characters may differ in byte length.
    const std::string cased = caseMode == 1 ? LCase(text) : caseMode == 2 ? UCase(text) : text;
    // Holds the byte offset of each character and, as its last entry, the end of the text. Hence
    // the minus one below, and off[k + 1] is valid even for the last character.
    const std::vector<std::size_t> off = detail::charOffsets(cased);
    const std::size_t chars = off.size() - 1;
    std::size_t slots = 0;
    for (const Tok& t : toks)
        slots += t.placeholder;
    if (slots == 0) {
        // Case signs or literals alone: the text, then the literals.
        std::string out = cased;
        for (const Tok& t : toks)
            out += t.text;
        return out;
    }
    auto charAt = [&](std::size_t k) { return cased.substr(off[k], off[k + 1] - off[k]); };
    std::vector<std::string> fill(toks.size());
    // Filling from the left puts the blanks at the end: "ab" with "!@@@" gives "ab" and one blank.
    // A longer text is not cut, as the last placeholder takes the rest.
    if (fromLeft) {
        std::size_t next = 0, seen = 0;
        for (std::size_t k = 0; k < toks.size(); ++k) {
            if (!toks[k].placeholder)
                continue;
            ++seen;
            if (seen == slots) {
                // The last placeholder takes what is left.
                fill[k] = next < chars ? cased.substr(off[next]) : (toks[k].required ? " " : "");
                next = chars;
            } else if (next < chars)
                fill[k] = charAt(next++);
            else if (toks[k].required)
                fill[k] = " ";
        }
    } else {
        // Filling from the right puts the blanks in front: "ab" with "@@@" gives a blank and "ab".
        // The first placeholder takes what is left over, so "12345" with "@@-@@" becomes "123-45".
        std::size_t left = chars, seen = 0;
        for (std::size_t k = toks.size(); k-- > 0;) {
            if (!toks[k].placeholder)
                continue;
            ++seen;
            if (seen == slots) {
                fill[k] = left > 0 ? cased.substr(0, off[left]) : (toks[k].required ? " " : "");
                left = 0;
            } else if (left > 0)
                fill[k] = charAt(--left);
            else if (toks[k].required)
                fill[k] = " ";
        }
    }
    std::string out;
    for (std::size_t k = 0; k < toks.size(); ++k)
        out += toks[k].placeholder ? fill[k] : toks[k].text;
    return out;
}

// --- named formats ---------------------------------------------------------

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isGerman()
{
    // Only the language part is compared, so every region of German counts.
    return currentLocale().name.rfind("de_", 0) == 0;
}

// The value as a number for a number mask; false for a text that is none.
bool numberOf(const Variant& v, double& x)
{
    // Texts are read by the locale's rules, while Empty counts as 0. Format deals with Null before
    // it calls this.
    if (v.isString())
        return parseLocaleNumber(v.stringValue(), x);
    x = v.isEmpty() ? 0.0 : v.numberValue();
    return true;
}

// The value as a date for a date mask; false for a text that is none.
bool dateOf(const Variant& v, double& d)
{
    if (v.isString()) {
        // A text is tried as a date first and then as a number of days. A number outside the date
        // range gives false, so Format returns the text unchanged, whereas a numeric value outside
        // it raises error 5 below.
        if (!IsDate(v)) {
            double x = 0;
            if (!parseLocaleNumber(v.stringValue(), x) || !detail::inDateRange(x))
                return false;
            d = x;
            return true;
        }
        d = CDate(v);
        return true;
    }
    d = v.isEmpty() ? 0.0 : v.numberValue();
    if (!detail::inDateRange(d))
        raiseError(5);
    return true;
}

} // namespace

// Tries the cases from the special to the general: arrays are refused, an empty mask gives the
// plain text, then come the named formats, and only then is the mask split and classified. A text
// that cannot be read as the number or date the mask asks for is returned unchanged.
std::string Format(const Variant& value, std::string_view mask, int firstDayOfWeek, int firstWeekOfYear)
{
    if (value.isArray())
        raiseError(13);
    if (mask.empty())
        return value.isNull() ? std::string() : CStr(value);

    // Trimmed and lowered only for comparing names; a mask that is no name is used below exactly
    // as it was passed.
    const std::string named = lowerAscii(Trim(mask));
    const LocaleInfo& loc = currentLocale();
    const bool german = isGerman();
    // Shared by the three two-word formats: Null gives an empty text, any number other than zero
    // the first word, and zero the second.
    auto boolText = [&](const char* yesDe, const char* noDe, const char* yesEn, const char* noEn) -> std::string {
        if (value.isNull())
            return {};
        double x = 0;
        if (!numberOf(value, x))
            return value.stringValue();
        return x != 0 ? (german ? yesDe : yesEn) : (german ? noDe : noEn);
    };
    if (named == "yes/no")
        return boolText("Ja", "Nein", "Yes", "No");
    if (named == "true/false")
        return boolText("Wahr", "Falsch", "True", "False");
    if (named == "on/off")
        return boolText("Ein", "Aus", "On", "Off");
    // Each name stands for an ordinary mask and is handled by one further call of Format, which
    // ends there because none of these masks is itself a name.
    static const std::pair<const char*, const char*> numberNames[] = {
        {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"percent", "0.00%"}, {"scientific", "0.00E+00"}};
    for (const auto& [name, m] : numberNames)
        if (named == name)
            return Format(value, m, firstDayOfWeek, firstWeekOfYear);
    if (named == "general number") {
        if (value.isNull())
            return {};
        double x = 0;
        if (!numberOf(value, x))
            return value.stringValue();
        // A Single is converted from its own type; widened to Double, 0.1 would show as
        // 0.100000001490116.
        return value.varType() == vbSingle ? CStr(value) : CStr(Variant(x));
    }
    // Not static, unlike the number names, because the masks come from the current locale and must
    // follow a change of it.
    const std::pair<const char*, std::string> dateNames[] = {
        {"long date", loc.longDate},     {"medium date", "dd-mmm-yy"}, {"short date", loc.shortDate},
        {"long time", loc.longTime},     {"medium time", "hh:mm AMPM"}, {"short time", loc.shortTime}};
    const bool generalDateName = named == "general date";
    // "general date" enters the body on the first turn and ignores that entry's mask; it only
    // shares the handling of Null and of unreadable texts.
    for (const auto& [name, m] : dateNames)
        if (named == name || generalDateName) {
            if (value.isNull())
                return {};
            double d = 0;
            if (!dateOf(value, d))
                return value.stringValue();
            return generalDateName ? generalDate(d, firstDayOfWeek, firstWeekOfYear)
                                   : formatDateMask(d, m, firstDayOfWeek, firstWeekOfYear);
        }

    const std::vector<std::string> sections = splitSections(mask);
    switch (classify(mask)) {
    case MaskKind::Text: {
        // First section for texts, second for "" and Null.
        const std::string text = value.isNull() ? std::string() : CStr(value);
        // The second section is used even when it is empty, unlike in number and date masks:
        // "@;none" shows "none" for an empty text, and "@;" shows nothing.
        if (text.empty() && sections.size() >= 2)
            return formatTextSection(text, sections[1]);
        return formatTextSection(text, sections[0]);
    }
    case MaskKind::Date: {
        // The fourth section serves Null; day 0 is passed only because formatDateMask needs some
        // date, so literal text is what makes sense there.
        if (value.isNull())
            return sections.size() >= 4 ? formatDateMask(0, sections[3], firstDayOfWeek, firstWeekOfYear) : std::string();
        double d = 0;
        if (!dateOf(value, d))
            return value.stringValue();
        // A date mask with sections picks one by the sign like a number mask.
        std::string_view section = sections[0];
        // Empty sections fall back to the first as in formatNumber, but no minus sign is added for
        // dates before day 0.
        if (d < 0 && sections.size() >= 2 && !sections[1].empty())
            section = sections[1];
        else if (d == 0 && sections.size() >= 3 && !sections[2].empty())
            section = sections[2];
        return formatDateMask(d, section, firstDayOfWeek, firstWeekOfYear);
    }
    case MaskKind::Number: {
        if (value.isNull()) {
            // With fewer than four sections Null gives an empty text. The 0 merely fills
            // placeholders, should the fourth section have them.
            if (sections.size() >= 4)
                return formatNumberSection(0, parseNumberSection(sections[3]), 15);
            return {};
        }
        double x = 0;
        if (!numberOf(value, x))
            return value.stringValue();
        // A Single holds only about seven reliable digits; rounding from 15 would bring the noise
        // of its binary value into the result.
        return formatNumber(x, sections, value.varType() == vbSingle ? 7 : 15);
    }
    }
    return {};
}

} // namespace base
