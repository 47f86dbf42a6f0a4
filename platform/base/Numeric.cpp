// Rounding, Val and the locale's number reading.
#include "platform/base/Numeric.h"

#include "platform/base/Error.h"
#include "platform/base/Locale.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace base {

namespace {

// Converts doubles to decimal text and back through std::to_chars and std::from_chars, so the C
// library's locale has no say in digits or point. The readers pick out by hand the characters that
// belong to a number and pass only those on, with "." and "e". Val and parseLocaleNumber share
// readRadix, which gathers hex or octal digits, and radixValue, which then gives them a sign.
// Round rounds in the digit text and reads the result back with parseC. Failure differs by entry
// point: Val and Round raise runtime errors, parseLocaleNumber returns false, readDecimal returns
// 0.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Expects text without a sign: from_chars accepts no leading "+", and the callers put the minus on
// the result themselves. Text that starts no number gives 0.
double parseC(const std::string& s)
{
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v unchanged here, so without the error an unreadable magnitude would pass
    // as 0.
    if (res.ec == std::errc::result_out_of_range)
        raiseError(6);
    return v;
}

// Reads hex or octal digits as the runtime's &H / &O literals: 16 bits when
// they fit, else 32 bits; beyond 32 bits is an overflow.
double radixValue(std::uint64_t v)
{
    // The narrowing turns the top bit into a sign: &H8000 is 32768 and becomes -32768, while
    // &H10000 needs a 17th bit and stays 65536. The value decides, not the number of digits, so
    // &H0000FFFF is -1 as well.
    if (v <= 0xFFFF)
        return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
    if (v <= 0xFFFFFFFFull)
        return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    raiseError(6);
}

// Reads &H / &O digits from s at i (just after the prefix); false when none.
bool readRadix(std::string_view s, std::size_t& i, int radix, bool skipBlanks, std::uint64_t& v)
{
    v = 0;
    bool any = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (skipBlanks && (c == ' ' || c == '\t' || c == '\n'))
            continue;
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (radix == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (radix == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // An 8 or 9 ends octal digits. i stays on the first character not taken, so a caller can
        // tell whether anything follows.
        if (digit < 0 || digit >= radix)
            break;
        v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        // Tested after each digit: v was at most 0xFFFFFFFF before the step, so v * 16 + 15 cannot
        // wrap around 64 bits unnoticed.
        if (v > 0xFFFFFFFFull)
            raiseError(6);
        any = true;
    }
    return any;
}

} // namespace

double roundHalfEven(double x)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(x);
}

double Round(double x, int decimals)
{
    if (decimals < 0)
        raiseError(5);
    // Infinity and NaN have no digits to cut, so they must leave before the text is taken apart.
    if (!std::isfinite(x) || decimals > 22)
        return x;
    // Round the shortest decimal text that reads back as x, so that 2.675
    // counts as the half it is written as.
    char buf[64];
    // For 2.675 at 2 decimals this writes "2.675e+00": exponent 0, digits "2675", keep 0 + 1 + 2 =
    // 3, so "267" is kept and "5" dropped.
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative)
        sci.erase(0, 1);
    const std::size_t ePos = sci.find('e');
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (isDigit(c))
            digits += c;
    // digits[0] stands for 10^exponent; keep those down to 10^-decimals.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    // No digit lies beyond the wanted decimals, so x returns bit for bit. Zero also ends here: its
    // one digit "0" never exceeds keep.
    if (keep >= static_cast<long>(digits.size()))
        return x;
    // x is then below a tenth of the last wanted unit and can only round to zero; the sign
    // survives as -0.0.
    if (keep < 0)
        return negative ? -0.0 : 0.0;
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    const std::string rest = digits.substr(static_cast<std::size_t>(keep));
    bool up;
    // The first dropped digit settles everything but a 5. A 5 with a non-zero digit after it is
    // above the half; a bare 5 rounds up only when the last kept digit is odd. Nothing kept counts
    // as an even 0, so 0.5 gives 0 and 0.6 gives 1.
    if (rest[0] > '5')
        up = true;
    else if (rest[0] < '5')
        up = false;
    else if (rest.find_first_not_of('0', 1) != std::string::npos)
        up = true;
    else
        up = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    std::string text = kept.empty() ? "0" : kept;
    if (up) {
        // Carries over trailing nines: 9.995 at 2 decimals keeps "999", which turns to "000" and
        // then "1000", read below as 1000e-2 = 10.
        int i = static_cast<int>(text.size()) - 1;
        while (i >= 0 && text[static_cast<std::size_t>(i)] == '9') {
            text[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            text.insert(text.begin(), '1');
        else
            ++text[static_cast<std::size_t>(i)];
    }
    const double v = parseC(text + "e-" + std::to_string(decimals));
    return negative ? -v : v;
}

double Fix(double x)
{
    return std::trunc(x);
}

double Int(double x)
{
    return std::floor(x);
}

namespace {

std::string charsText(double x, std::chars_format form, int precision)
{
    // 330 digits hold the longest fixed Double (1e308 with decimals).
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, form, precision);
    // The longest text is a sign, 309 digits, the point and 60 decimals, 371 characters in all.
    // This holds only while callers clamp the precision to 60.
    assert(res.ec == std::errc() && "a Double with at most 60 decimals fits the buffer");
    return std::string(buf, res.ptr);
}

} // namespace

std::string fixedText(double x, int decimals)
{
    // More than 60 decimals say nothing more of a Double and could not fit.
    return charsText(x, std::chars_format::fixed, std::clamp(decimals, 0, 60));
}

std::string generalText(double x, int precision, bool upper)
{
    std::string s = charsText(x, std::chars_format::general, std::clamp(precision, 1, 60));
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string scientificText(double x, int precision)
{
    return charsText(x, std::chars_format::scientific, std::clamp(precision, 0, 60));
}

std::size_t readDecimal(std::string_view text, double& value)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The number proper: digits, one point, digits; at least one digit.
    const std::size_t numberStart = i;
    std::size_t digits = 0;
    long pointShift = 0;     // digits of the whole part, leading zeros left out
    bool seenNonZero = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isDigit(c))
            break;
        ++digits;
        if (c != '0')
            seenNonZero = true;
        // pointShift ends as the power p that writes the number as 0.d... times 10^p: 3 for 123.4,
        // -1 for 0.05.
        if (!seenPoint && seenNonZero)
            ++pointShift;
        else if (seenPoint && !seenNonZero)
            --pointShift;
    }
    if (digits == 0)
        return 0;
    std::size_t end = i;
    long exponent = 0;
    // The exponent counts only with a digit in it; "12e" and "12e+" both return 2 and leave the
    // "e" to the caller.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j < text.size() && isDigit(text[j])) {
            // The value stops growing at six digits so that it cannot overflow. from_chars still
            // sees the full text; the capped number only serves the range decision below.
            for (; j < text.size() && isDigit(text[j]); ++j)
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[j] - '0');
            if (expNegative)
                exponent = -exponent;
            end = j;
        }
    }
    double v = 0;
    const auto res = std::from_chars(text.data() + numberStart, text.data() + end, v, std::chars_format::general);
    // The error does not tell too large from too small, the decimal magnitude does: 1e400 gives 1
    // + 400 > 0 and infinity, 1e-400 gives 1 - 400 and zero.
    if (res.ec == std::errc::result_out_of_range)
        v = pointShift + exponent > 0 ? HUGE_VAL : 0.0;
    value = negative ? -v : v;
    return end;
}

double Val(std::string_view text)
{
    // Blanks, tabs and line feeds are ignored wherever they stand.
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c;
    std::size_t i = 0;
    // The prefix is looked for before the sign, so "-&H10" finds no digit after the minus and
    // gives 0.
    if (i < s.size() && s[i] == '&') {
        std::uint64_t v = 0;
        if (i + 1 < s.size() && (s[i + 1] == 'h' || s[i + 1] == 'H')) {
            i += 2;
            return readRadix(s, i, 16, false, v) ? radixValue(v) : 0.0;
        }
        i += (i + 1 < s.size() && (s[i + 1] == 'o' || s[i + 1] == 'O')) ? 2 : 1;
        return readRadix(s, i, 8, false, v) ? radixValue(v) : 0.0;
    }
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            number += '-';
        ++i;
    }
    bool any = false;
    while (i < s.size() && isDigit(s[i])) {
        number += s[i++];
        any = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        number += '.';
        while (i < s.size() && isDigit(s[i])) {
            number += s[i++];
            any = true;
        }
    }
    if (!any)
        return 0.0;
    // "D" is rewritten as "e", the only marker from_chars knows. The exponent is gathered apart
    // and joined only if it has digits, so "12e+" reads as 12.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp += s[j++];
        bool expDigits = false;
        while (j < s.size() && isDigit(s[j])) {
            exp += s[j++];
            expDigits = true;
        }
        if (expDigits)
            number += exp;
    }
    if (number.back() == '.')
        number.pop_back();
    if (number == "-")
        return 0.0;
    const double v = parseC(number[0] == '-' ? number.substr(1) : number);
    return number[0] == '-' ? -v : v;
}

// value is written only on success. The text is narrowed from the outside in: blanks, parentheses,
// sign; what remains must be used up to its last character.
bool parseLocaleNumber(std::string_view text, double& value)
{
    const LocaleInfo& loc = currentLocale();
    const std::string& dec = loc.decimalSeparator;
    const std::string& thou = loc.thousandsSeparator;
    // Where the locale groups with a no-break space, a plain blank groups too.
    const bool blankGroups = thou == "\xC2\xA0";
    std::size_t i = 0, end = text.size();
    auto isBlank = [&](std::size_t k) { return text[k] == ' ' || text[k] == '\t'; };
    while (i < end && isBlank(i))
        ++i;
    while (end > i && isBlank(end - 1))
        --end;
    if (i >= end)
        return false;
    std::string_view t = text.substr(i, end - i);
    bool negative = false;
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        negative = true;
        t = t.substr(1, t.size() - 2);
    }
    auto trimBlanks = [](std::string_view v) {
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
            v.remove_suffix(1);
        return v;
    };
    t = trimBlanks(t);
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        // "(-5)" would be negative twice and is refused, while "(+5)" reads as -5.
        if (negative && t.front() == '-')
            return false;
        negative = negative || t.front() == '-';
        t = trimBlanks(t.substr(1));
    } else if (!t.empty() && (t.back() == '+' || t.back() == '-')) {
        if (negative && t.back() == '-')
            return false;
        negative = negative || t.back() == '-';
        t = trimBlanks(t.substr(0, t.size() - 1));
    }
    if (t.empty())
        return false;
    if (t[0] == '&') {
        std::size_t k = 1;
        int radix = 8;
        if (k < t.size() && (t[k] == 'h' || t[k] == 'H')) {
            radix = 16;
            ++k;
        } else if (k < t.size() && (t[k] == 'o' || t[k] == 'O'))
            ++k;
        std::uint64_t v = 0;
        try {
            // "&H1G" is refused for its leftover "G", where Val would stop there and return 1.
            if (!readRadix(t, k, radix, false, v) || k != t.size())
                return false;
            value = radixValue(v);
        } catch (const RuntimeError&) {
            return false;
        }
        if (negative)
            value = -value;
        return true;
    }
    std::string number;
    std::size_t k = 0;
    bool intDigits = false, fracDigits = false;
    while (k < t.size()) {
        if (isDigit(t[k])) {
            number += t[k++];
            intDigits = true;
            continue;
        }
        // A thousands separator only between digits of the whole part.
        std::size_t sepLen = 0;
        if (!thou.empty() && t.substr(k, thou.size()) == thou)
            sepLen = thou.size();
        else if (blankGroups && t[k] == ' ')
            sepLen = 1;
        // Group lengths are not checked: with "." for thousands and "," for decimals, "1.234,5"
        // reads as 1234.5 and "1.5" as 15.
        if (sepLen > 0 && intDigits && k + sepLen < t.size() && isDigit(t[k + sepLen])) {
            k += sepLen;
            continue;
        }
        break;
    }
    if (k < t.size() && t.substr(k, dec.size()) == dec) {
        k += dec.size();
        number += '.';
        while (k < t.size() && isDigit(t[k])) {
            number += t[k++];
            fracDigits = true;
        }
    }
    if (!intDigits && !fracDigits)
        return false;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E' || t[k] == 'd' || t[k] == 'D')) {
        std::size_t j = k + 1;
        std::string exp = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            exp += t[j++];
        bool expDigits = false;
        while (j < t.size() && isDigit(t[j])) {
            exp += t[j++];
            expDigits = true;
        }
        // Unlike in Val, an exponent without digits makes the whole text invalid.
        if (!expDigits)
            return false;
        number += exp;
        k = j;
    }
    if (k != t.size())
        return false;
    if (number.back() == '.')
        number.pop_back();
    if (number[0] == '.')
        number.insert(number.begin(), '0');
    double v = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), v);
    if (res.ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

} // namespace base
