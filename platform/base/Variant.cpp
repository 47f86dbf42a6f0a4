// The Variant value, its conversions and comparisons, and the reading of
// date texts in the user's locale.
#include "platform/base/Variant.h"

#include "platform/base/Clock.h"
#include "platform/base/Date_p.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf8_p.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <type_traits>
#include <utility>

namespace base {

// Elements in column-major order (the first index runs fastest), so that a
// ReDim Preserve of the last dimension keeps every element in place.
struct VariantArray {
    // The length of items is the product of the extents in dims. Whatever changes one has to
    // change the other, because at() checks an index against dims only.
    std::vector<ArrayBounds> dims;
    std::vector<Variant> items;
};

namespace {

// The one array type a Variant takes here: the elements are Variants themselves, so isArray can
// test for this exact value.
constexpr int kArrayType = vbArray + vbVariant;

std::size_t extent(const ArrayBounds& b)
{
    // Widened before subtracting, since the bounds may span more than 32 bits can hold. Bounds 5
    // To 9 give 5, and an upper bound one below the lower gives 0.
    return static_cast<std::size_t>(static_cast<long long>(b.upper) - b.lower + 1);
}

std::size_t totalSize(const std::vector<ArrayBounds>& dims)
{
    // An array without dimensions has no elements. Without this test the empty product would be 1.
    if (dims.empty())
        return 0;
    std::size_t n = 1;
    for (const ArrayBounds& b : dims) {
        // An upper bound one below the lower is allowed and means an empty dimension (0 To -1);
        // anything lower raises 9.
        if (static_cast<long long>(b.upper) < static_cast<long long>(b.lower) - 1)
            raiseError(9);
        const std::size_t e = extent(b);
        // The limit is divided rather than the product tested, so that n * e cannot overflow
        // first. Two dimensions of 65536 fail at the second one: 65536 > 2^31 / 65536 = 32768. The
        // test for e != 0 keeps an empty dimension from dividing by zero.
        if (e != 0 && n > (std::size_t(1) << 31) / e)
            raiseError(7); // more elements than memory can hold
        n *= e;
    }
    return n;
}

// A number written the runtime's way: up to `precision` significant digits,
// the exponent form "1E+15" / "1E-05" outside the fixed range, the locale's
// decimal separator.
std::string numberText(double x, int precision)
{
    // Negative zero compares equal to 0 as well, so it is written without a sign.
    if (x == 0)
        return "0";
    std::string s = generalText(x, precision, true);
    const std::size_t e = s.find('E');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : s.substr(e);
    // Zeros are cut only behind a decimal point; in "100" they are part of the value. "2.500"
    // becomes "2.5", and "2.000" loses its point too.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    // The locale's separator goes in last, because the trimming above looks for ".".
    const std::size_t dot = mantissa.find('.');
    if (dot != std::string::npos)
        mantissa.replace(dot, 1, currentLocale().decimalSeparator);
    if (!exponent.empty()) {
        // "E+05" -> "E+05"; the C library writes at least two exponent digits too.
        std::string digits = exponent.substr(2);
        // Leading zeros go until two digits are left, so "E+005" becomes "E+05" while "E+100"
        // stays.
        while (digits.size() > 2 && digits[0] == '0')
            digits.erase(0, 1);
        exponent = exponent.substr(0, 2) + digits;
    }
    return mantissa + exponent;
}

bool isNumberVarType(int t)
{
    // Boolean counts as a number, Date does not; numberValue admits dates by a test of its own.
    return t == vbInteger || t == vbLong || t == vbSingle || t == vbDouble || t == vbBoolean || t == vbByte;
}

// --- reading dates ---------------------------------------------------------

struct Token {
    enum Kind { Number, Word, Sep } kind;
    long value = 0;       // Number
    int digits = 0;       // Number: how many digits were written
    std::string text;     // Word (lower case) or Sep
};

// Cuts the text into numbers, lower-case words and separators for parseDateText. Blanks survive as
// a separator only between two parts that have no other one. The result is false only for a number
// of ten digits or more.
bool tokenize(std::string_view s, std::vector<Token>& out)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            Token t{Token::Number, 0, 0, {}};
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                // Nine digits at most keep the value within 32 bits, so the later casts to int
                // lose nothing.
                if (t.digits < 9)
                    t.value = t.value * 10 + (s[i] - '0');
                else
                    return false; // no part of a date has that many digits
                ++t.digits;
                ++i;
            }
            out.push_back(t);
        } else if (c == ' ' || c == '\t') {
            ++i;
            // A blank at the start or after another separator is dropped: "24. Dezember" gives 24,
            // "." and "dezember".
            if (!out.empty() && out.back().kind != Token::Sep)
                out.push_back({Token::Sep, 0, 0, " "});
        } else if (c == '.' || c == '/' || c == '-' || c == ':' || c == ',') {
            // Punctuation takes the place of a blank before it, so "13 : 05" yields the same
            // tokens as "13:05".
            if (!out.empty() && out.back().kind == Token::Sep && out.back().text == " ")
                out.back().text = std::string(1, c);
            else
                out.push_back({Token::Sep, 0, 0, std::string(1, c)});
            ++i;
        } else {
            // A word: letters up to the next digit, blank or separator.
            std::size_t j = i;
            // Bytes of non-ASCII letters match none of these tests and stay in the word, so LCase
            // gets whole characters ("märz"). The point of "Dez." ends the word and becomes a
            // separator.
            while (j < s.size() && !(s[j] >= '0' && s[j] <= '9') && s[j] != ' ' && s[j] != '\t' && s[j] != '.'
                   && s[j] != '/' && s[j] != '-' && s[j] != ':' && s[j] != ',')
                ++j;
            out.push_back({Token::Word, 0, 0, LCase(s.substr(i, j - i))});
            i = j;
        }
    }
    // Trim removes only " ", so a tab at the end of the text can still leave a blank token here.
    while (!out.empty() && out.back().kind == Token::Sep && out.back().text == " ")
        out.pop_back();
    return true;
}

// The month of a name or abbreviation in the locale or in English; 0 if none.
int monthOfWord(const std::string& word)
{
    const LocaleInfo& loc = currentLocale();
    const LocaleInfo& en = lookupLocale("en_US");
    // The user's locale is searched first, so it wins if a word means different months in the two
    // languages.
    for (const LocaleInfo* l : {&loc, &en})
        for (int m = 0; m < 12; ++m) {
            // The tokenizer never leaves a point in a word, so the point that ends an abbreviation
            // has to go before the comparison.
            std::string abbr = LCase(l->monthAbbrevs[static_cast<std::size_t>(m)]);
            if (!abbr.empty() && abbr.back() == '.')
                abbr.pop_back();
            if (word == LCase(l->monthNames[static_cast<std::size_t>(m)]) || word == abbr)
                return m + 1;
        }
    return 0;
}

int fullYear(const Token& t)
{
    // Two-digit years turn at 30: 24 is 2024, 30 is 1930. The digits as written decide, not the
    // value, so "0024" stays the year 24, which validDay then refuses.
    if (t.digits <= 2)
        return t.value < 30 ? static_cast<int>(2000 + t.value) : static_cast<int>(1900 + t.value);
    return static_cast<int>(t.value);
}

bool validDay(int y, int m, int d)
{
    // The month is tested before daysInMonth is called, so that function only sees months 1 to 12.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// Reads "24.12.2024", "24.12.", "24. Dezember 2024", "2024-12-24",
// "13:05", "13:05:30", "1:05 PM" and a date followed by a time.
bool parseDateText(std::string_view text, double& result)
{
    // The time is found first by its ":" and cut out; what is left is read as the date. Either
    // part may be missing, but not both. result is written only on success.
    std::vector<Token> tokens;
    if (!tokenize(Trim(text), tokens) || tokens.empty())
        return false;
    const LocaleInfo& loc = currentLocale();
    // The time: the number before the first ':' and what follows it.
    std::size_t timeStart = tokens.size(), timeEnd = tokens.size();
    int hour = 0, minute = 0, second = 0;
    bool hasTime = false;
    // Starts at 1 because the hour is the token before the ":".
    for (std::size_t k = 1; k < tokens.size(); ++k)
        if (tokens[k].kind == Token::Sep && tokens[k].text == ":" && tokens[k - 1].kind == Token::Number) {
            timeStart = k - 1;
            break;
        }
    if (timeStart < tokens.size()) {
        std::size_t k = timeStart;
        std::vector<long> parts;
        parts.push_back(tokens[k++].value);
        // Takes up to two more ":number" pairs, so "13:05:30" gives 13, 5, 30. A fourth number
        // stays among the date tokens and makes the text fail there.
        while (k + 1 < tokens.size() && tokens[k].kind == Token::Sep && tokens[k].text == ":"
               && tokens[k + 1].kind == Token::Number && parts.size() < 3) {
            parts.push_back(tokens[k + 1].value);
            k += 2;
        }
        // An hour with nothing after its colon ("13:") is not a time.
        if (parts.size() < 2)
            return false;
        hour = static_cast<int>(parts[0]);
        minute = static_cast<int>(parts[1]);
        second = parts.size() > 2 ? static_cast<int>(parts[2]) : 0;
        if (k < tokens.size() && tokens[k].kind == Token::Sep && tokens[k].text == " ")
            ++k;
        // A word right after the time has to be an AM or PM mark; any other word, a month name
        // included, makes the whole text fail.
        if (k < tokens.size() && tokens[k].kind == Token::Word) {
            const std::string& w = tokens[k].text;
            const bool am = w == "am" || w == "a" || (!loc.amText.empty() && w == LCase(loc.amText));
            const bool pm = w == "pm" || w == "p" || (!loc.pmText.empty() && w == LCase(loc.pmText));
            if (!am && !pm)
                return false;
            // With a mark the hour runs from 1 to 12, so "13:05 PM" is refused.
            if (hour < 1 || hour > 12)
                return false;
            // The remainder maps 12 to 0 before the half day is added: 12 AM is 0, 12 PM is 12, 1
            // PM is 13.
            hour = (hour % 12) + (pm ? 12 : 0);
            ++k;
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        timeEnd = k;
        hasTime = true;
    }
    // The date: the tokens outside the time.
    std::vector<Token> date(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(timeStart));
    // What stood before and after the time is joined, so the time may come before or after the
    // date.
    date.insert(date.end(), tokens.begin() + static_cast<std::ptrdiff_t>(timeEnd), tokens.end());
    std::vector<Token> numbers;
    int monthName = 0;
    std::size_t monthNamePos = 0;
    for (const Token& t : date) {
        if (t.kind == Token::Number)
            numbers.push_back(t);
        else if (t.kind == Token::Word) {
            const int m = monthOfWord(t.text);
            // An unknown word or a second month name makes the text no date.
            if (m == 0 || monthName != 0)
                return false;
            monthName = m;
            // Keeps how many numbers came before the name; 0 means that the text began with the
            // month.
            monthNamePos = numbers.size();
        }
    }
    double day = 0;
    // A time alone skips this block and leaves day at 0, so the result is just the fraction of a
    // day.
    if (!numbers.empty() || monthName != 0) {
        int y = 0, m = 0, d = 0;
        const int currentYear = Year(Date());
        if (monthName != 0) {
            m = monthName;
            if (numbers.empty() || numbers.size() > 2)
                return false;
            if (numbers.size() == 1) {
                // A lone number beside a month name is a year if written with more than two
                // digits, else a day of the current year: "Dezember 24" is the 24th, not 2024.
                if (numbers[0].digits > 2) { // "Dezember 2024"
                    y = fullYear(numbers[0]);
                    d = 1;
                } else {
                    d = static_cast<int>(numbers[0].value);
                    y = currentYear;
                }
            } else if (monthNamePos == 0 && numbers[0].digits > 2) { // "2024 Dez 24" is rare; "Dez 2024 24" never
                return false;
            } else {
                d = static_cast<int>(numbers[0].value); // "24. Dez 2024", "Dec 24, 2024"
                y = fullYear(numbers[1]);
            }
        } else if (numbers.size() == 3) {
            const Token &a = numbers[0], &b = numbers[1], &c = numbers[2];
            // A first number that cannot be a day is taken as the year whatever the locale says,
            // so "2024-12-24" reads the same everywhere. Otherwise the locale's order decides:
            // "05.06.24" is 5 June with 'D' and 6 May with 'M'.
            if (a.digits > 2 || a.value > 31 || loc.dateOrder == 'Y') {
                y = fullYear(a);
                m = static_cast<int>(b.value);
                d = static_cast<int>(c.value);
            } else if (loc.dateOrder == 'M') {
                m = static_cast<int>(a.value);
                d = static_cast<int>(b.value);
                y = fullYear(c);
            } else {
                d = static_cast<int>(a.value);
                m = static_cast<int>(b.value);
                y = fullYear(c);
            }
        } else if (numbers.size() == 2) {
            const Token &a = numbers[0], &b = numbers[1];
            // A second number that cannot be a day or month makes this a month and year: "12.2024"
            // is 1 December 2024.
            if (b.digits > 2 || b.value > 31) { // month and year
                m = static_cast<int>(a.value);
                y = fullYear(b);
                d = 1;
            } else if (loc.dateOrder == 'D') {
                d = static_cast<int>(a.value);
                m = static_cast<int>(b.value);
                y = currentYear;
            } else {
                // The orders 'M' and 'Y' both put the month before the day when the year is left
                // out.
                m = static_cast<int>(a.value);
                d = static_cast<int>(b.value);
                y = currentYear;
            }
        } else
            return false;
        // The branches above only assign the parts; this is the one test that they form a real
        // day, so "31.02.2024" fails here.
        if (!validDay(y, m, d))
            return false;
        day = static_cast<double>(detail::daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)));
    } else if (!hasTime)
        return false;
    // Only separators may stand between the parts of the date.
    for (const Token& t : date)
        if (t.kind == Token::Sep && t.text == ":")
            return false;
    // Seconds since midnight as a fraction of 86400: 13:05 is 47100 / 86400, about 0.545.
    const double time = hasTime ? (hour * 3600 + minute * 60 + second) / 86400.0 : 0.0;
    result = detail::linearToOle(day + time);
    return true;
}

} // namespace

// --- construction ----------------------------------------------------------

Variant::Variant() noexcept = default;
Variant::Variant(std::int16_t value) noexcept : type_(vbInteger), number_(value) {}
Variant::Variant(std::int32_t value) noexcept : type_(vbLong), number_(value) {}
Variant::Variant(float value) noexcept : type_(vbSingle), number_(value) {}
Variant::Variant(double value) noexcept : type_(vbDouble), number_(value) {}
// True is -1 as in the runtime, so CInt of it gives -1 and CByte raises 6.
Variant::Variant(bool value) noexcept : type_(vbBoolean), number_(value ? -1 : 0) {}
Variant::Variant(std::uint8_t value) noexcept : type_(vbByte), number_(value) {}
namespace {
// Long when the value fits in 32 bits, else Double.
template <typename T>
std::pair<int, double> wideInteger(T value)
{
    // The lower limit is tested for signed types only; an unsigned value cannot fall below it, and
    // a large one could turn negative in the cast. 3000000000 does not fit and becomes a Double.
    const bool fits = value <= static_cast<T>(INT32_MAX)
        && (!std::is_signed_v<T> || static_cast<long long>(value) >= INT32_MIN);
    return {fits ? vbLong : vbDouble, static_cast<double>(value)};
}
} // namespace

Variant::Variant(long value) noexcept : type_(wideInteger(value).first), number_(wideInteger(value).second) {}
Variant::Variant(long long value) noexcept : type_(wideInteger(value).first), number_(wideInteger(value).second) {}
Variant::Variant(unsigned value) noexcept : type_(wideInteger(value).first), number_(wideInteger(value).second) {}
Variant::Variant(unsigned long value) noexcept : type_(wideInteger(value).first), number_(wideInteger(value).second) {}
Variant::Variant(unsigned long long value) noexcept
    : type_(wideInteger(value).first), number_(wideInteger(value).second) {}
Variant::Variant(std::string value) : type_(vbString), text_(std::move(value)) {}
Variant::Variant(std::string_view value) : type_(vbString), text_(value) {}
// A null pointer gives the text "", not Empty or Null.
Variant::Variant(const char* value) : type_(vbString), text_(value ? value : "") {}

// The array is cloned with its elements, nested arrays included, so a change to the copy does not
// reach the original.
Variant::Variant(const Variant& other)
    : type_(other.type_)
    , number_(other.number_)
    , text_(other.text_)
    , array_(other.array_ ? std::make_unique<VariantArray>(*other.array_) : nullptr)
{
}

Variant::Variant(Variant&& other) noexcept
    : type_(other.type_)
    , number_(other.number_)
    , text_(std::move(other.text_))
    , array_(std::move(other.array_))
{
    // The source has to become Empty: still marked as an array but without array_, it would pass
    // isArray() and the next access would go through a null pointer.
    other.type_ = vbEmpty;
    other.number_ = 0;
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // The copy is complete before anything in this object changes. A failed allocation thus
        // leaves the old value, and v = v.at(0) works although the source lies in the array being
        // released.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept
{
    if (this != &other) {
        type_ = other.type_;
        number_ = other.number_;
        text_ = std::move(other.text_);
        array_ = std::move(other.array_);
        other.type_ = vbEmpty;
        other.number_ = 0;
    }
    return *this;
}

// Defaulted here, where VariantArray is a complete type, as unique_ptr needs in order to delete
// it.
Variant::~Variant() = default;

Variant Variant::null() noexcept
{
    Variant v;
    v.type_ = vbNull;
    return v;
}

// Stores the value without testing its range; CDate does that when the value passes through it.
Variant Variant::date(double oleDate) noexcept
{
    Variant v;
    v.type_ = vbDate;
    v.number_ = oleDate;
    return v;
}

// Picks the narrowest type by value, unlike the constructors, which go by the C++ type: 300
// becomes Integer, 70000 Long, 3000000000 Double.
Variant Variant::number(long long value) noexcept
{
    if (value >= INT16_MIN && value <= INT16_MAX)
        return Variant(static_cast<std::int16_t>(value));
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Variant(static_cast<std::int32_t>(value));
    return Variant(static_cast<double>(value));
}

Variant Variant::array(std::vector<ArrayBounds> dims)
{
    // Counted first, so that bad bounds raise before anything is built, and because dims is moved
    // away below. Without dimensions the result is an array of no elements that redimPreserve can
    // grow.
    const std::size_t n = totalSize(dims);
    Variant v;
    v.type_ = kArrayType;
    v.array_ = std::make_unique<VariantArray>();
    v.array_->dims = std::move(dims);
    v.array_->items.resize(n);
    return v;
}

Variant Variant::arrayOf(std::vector<Variant> items)
{
    Variant v;
    v.type_ = kArrayType;
    v.array_ = std::make_unique<VariantArray>();
    // The bounds are taken before items is moved from. An empty list gives 0 To -1.
    v.array_->dims = {{0, static_cast<std::int32_t>(items.size()) - 1}};
    v.array_->items = std::move(items);
    return v;
}

// --- inspection ------------------------------------------------------------

int Variant::varType() const noexcept { return type_; }
bool Variant::isEmpty() const noexcept { return type_ == vbEmpty; }
bool Variant::isNull() const noexcept { return type_ == vbNull; }
bool Variant::isArray() const noexcept { return type_ == kArrayType; }
bool Variant::isString() const noexcept { return type_ == vbString; }
bool Variant::isDate() const noexcept { return type_ == vbDate; }
bool Variant::isBoolean() const noexcept { return type_ == vbBoolean; }
bool Variant::isNumberType() const noexcept { return isNumberVarType(type_); }

const std::string& Variant::stringValue() const
{
    // Reads without converting: a number raises 13 here, while CStr would give its text.
    if (type_ != vbString)
        raiseError(13);
    return text_;
}

double Variant::numberValue() const
{
    // Accepts the number types and dates. Empty raises 13 too, so callers that count it as 0 test
    // for it first.
    if (!isNumberVarType(type_) && type_ != vbDate)
        raiseError(13);
    return number_;
}

// --- arrays ----------------------------------------------------------------

int Variant::dimensions() const
{
    if (!isArray())
        raiseError(13);
    return static_cast<int>(array_->dims.size());
}

std::int32_t Variant::lbound(int dimension) const
{
    if (!isArray())
        raiseError(13);
    // An array without dimensions reports 0 here and -1 from ubound, so a loop from lower to upper
    // bound runs zero times instead of raising 9.
    if (array_->dims.empty() && dimension == 1)
        return 0;
    if (dimension < 1 || dimension > static_cast<int>(array_->dims.size()))
        raiseError(9);
    return array_->dims[static_cast<std::size_t>(dimension - 1)].lower;
}

std::int32_t Variant::ubound(int dimension) const
{
    if (!isArray())
        raiseError(13);
    if (array_->dims.empty() && dimension == 1)
        return -1;
    if (dimension < 1 || dimension > static_cast<int>(array_->dims.size()))
        raiseError(9);
    return array_->dims[static_cast<std::size_t>(dimension - 1)].upper;
}

std::size_t Variant::elementCount() const
{
    if (!isArray())
        raiseError(13);
    return array_->items.size();
}

Variant& Variant::at(std::int32_t i)
{
    // Shares the checks of the const overload; the cast only takes back the const that as_const
    // added.
    return const_cast<Variant&>(std::as_const(*this).at(i));
}

const Variant& Variant::at(std::int32_t i) const
{
    if (!isArray())
        raiseError(13);
    const auto& dims = array_->dims;
    // The number of indexes must match the dimensions: one index into a two-dimensional array
    // raises 9, as does an index out of bounds.
    if (dims.size() != 1 || i < dims[0].lower || i > dims[0].upper)
        raiseError(9);
    // The offset counts from the lower bound: index 7 in 5 To 9 is element 2. The subtraction is
    // widened, since an index far from a negative lower bound could overflow 32 bits.
    return array_->items[static_cast<std::size_t>(static_cast<long long>(i) - dims[0].lower)];
}

Variant& Variant::at(std::int32_t i, std::int32_t j)
{
    return const_cast<Variant&>(std::as_const(*this).at(i, j));
}

const Variant& Variant::at(std::int32_t i, std::int32_t j) const
{
    if (!isArray())
        raiseError(13);
    const auto& dims = array_->dims;
    if (dims.size() != 2 || i < dims[0].lower || i > dims[0].upper || j < dims[1].lower || j > dims[1].upper)
        raiseError(9);
    // The second index steps over whole runs of the first. With bounds 0 To 2 and 1 To 4, element
    // (1, 3) lies at 1 + 2 * 3 = 7.
    const std::size_t offset = static_cast<std::size_t>(static_cast<long long>(i) - dims[0].lower)
        + static_cast<std::size_t>(static_cast<long long>(j) - dims[1].lower) * extent(dims[0]);
    return array_->items[offset];
}

void Variant::redimPreserve(std::int32_t newUpper)
{
    if (!isArray())
        raiseError(13);
    auto& dims = array_->dims;
    // An array without dimensions becomes a one-dimensional one that starts at 0.
    if (dims.empty())
        dims.push_back({0, -1});
    // The new bounds are tried on a copy, so if totalSize raises or the resize throws, dims still
    // fits the elements held.
    std::vector<ArrayBounds> next = dims;
    next.back().upper = newUpper;
    const std::size_t n = totalSize(next);
    // Only the last dimension changes, so growing or shrinking happens at the end. From 2 by 3 to
    // 2 by 4 the count goes from 6 to 8 and element (1, 2) stays at offset 5; added elements are
    // Empty.
    array_->items.resize(n);
    dims = std::move(next);
}

bool Variant::sameAs(const Variant& other) const
{
    // Stricter than ==: the types must match, so a Long 1 and a Double 1 differ. Texts are
    // compared byte for byte, and arrays by bounds and then element by element without raising.
    if (type_ != other.type_)
        return false;
    if (type_ == vbString)
        return text_ == other.text_;
    if (type_ == kArrayType) {
        if (array_->dims.size() != other.array_->dims.size() || array_->items.size() != other.array_->items.size())
            return false;
        for (std::size_t k = 0; k < array_->dims.size(); ++k)
            if (array_->dims[k].lower != other.array_->dims[k].lower
                || array_->dims[k].upper != other.array_->dims[k].upper)
                return false;
        for (std::size_t k = 0; k < array_->items.size(); ++k)
            if (!array_->items[k].sameAs(other.array_->items[k]))
                return false;
        return true;
    }
    // NaN is unequal to itself in C++, so two of them are matched explicitly.
    return number_ == other.number_ || (std::isnan(number_) && std::isnan(other.number_));
}

// --- conversions -----------------------------------------------------------

double CDbl(const Variant& v)
{
    // CInt, CLng, CByte and CSng convert through here, so they share its rules: Empty is 0, Null
    // raises 94, arrays raise 13.
    switch (v.varType()) {
    case vbEmpty:
        return 0.0;
    case vbNull:
        raiseError(94);
    case vbString: {
        double value = 0;
        // Only numbers: a date text ("13:05") is a type mismatch, as in the runtime.
        if (parseLocaleNumber(v.stringValue(), value))
            return value;
        raiseError(13);
    }
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbDate:
    case vbBoolean:
    case vbByte:
        return v.numberValue();
    default:
        raiseError(13);
    }
}

std::int16_t CInt(const Variant& v)
{
    // Rounding comes before the range test, and halves go to the even neighbour: 2.5 gives 2, 3.5
    // gives 4, and 32767.5 becomes 32768 and raises 6.
    const double r = roundHalfEven(CDbl(v));
    // Written as a negated "in range" so that NaN, which fails every comparison, raises as well
    // instead of reaching the cast.
    if (!(r >= -32768.0 && r <= 32767.0))
        raiseError(6);
    return static_cast<std::int16_t>(r);
}

std::int32_t CLng(const Variant& v)
{
    const double r = roundHalfEven(CDbl(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raiseError(6);
    return static_cast<std::int32_t>(r);
}

std::uint8_t CByte(const Variant& v)
{
    // Rounding first lets -0.5 through as 0, while 255.5 becomes 256 and raises 6.
    const double r = roundHalfEven(CDbl(v));
    if (!(r >= 0.0 && r <= 255.0))
        raiseError(6);
    return static_cast<std::uint8_t>(r);
}

float CSng(const Variant& v)
{
    const double d = CDbl(v);
    // Tested before the cast, because converting a finite double beyond the float range is
    // undefined in C++. Infinity and NaN pass on unchanged.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
        raiseError(6);
    return static_cast<float>(d);
}

bool CBool(const Variant& v)
{
    if (v.isString()) {
        const std::string t = LCase(Trim(v.stringValue()));
        const LocaleInfo& loc = currentLocale();
        // The English words are accepted in any locale beside the locale's own, in any case and
        // with blanks around them. Other text must be a number, of which only 0 is False.
        if (t == "true" || t == LCase(loc.trueText))
            return true;
        if (t == "false" || t == LCase(loc.falseText))
            return false;
        double value = 0;
        if (parseLocaleNumber(v.stringValue(), value))
            return value != 0;
        raiseError(13);
    }
    return CDbl(v) != 0;
}

double CDate(const Variant& v)
{
    switch (v.varType()) {
    case vbEmpty:
        return 0.0;
    case vbNull:
        raiseError(94);
    case vbString: {
        double value = 0;
        // The date reading comes first, so a text that is both a date and a number counts as a
        // date: "5.12" is a day in May or December, by the locale's order.
        if (parseDateText(v.stringValue(), value))
            return value;
        // A number in text is taken as a date value.
        if (!parseLocaleNumber(v.stringValue(), value))
            raiseError(13);
        // Only the number read from text needs this test; parseDateText limits the year through
        // validDay.
        if (!detail::inDateRange(value))
            raiseError(6);
        return value;
    }
    case vbInteger:
    case vbLong:
    case vbSingle:
    case vbDouble:
    case vbDate:
    case vbBoolean:
    case vbByte:
        // Dates are tested too, since Variant::date accepts any double.
        if (!detail::inDateRange(v.numberValue()))
            raiseError(6);
        return v.numberValue();
    default:
        raiseError(13);
    }
}

std::string CStr(const Variant& v)
{
    switch (v.varType()) {
    case vbEmpty:
        return {};
    case vbNull:
        raiseError(94);
    case vbString:
        return v.stringValue();
    case vbBoolean:
        return v.numberValue() != 0 ? currentLocale().trueText : currentLocale().falseText;
    case vbInteger:
    case vbLong:
    case vbByte:
        // These types hold whole numbers, so they are written in full and without an exponent.
        return std::to_string(static_cast<long long>(v.numberValue()));
    case vbSingle:
        // A Single is stored widened to double, where 0.1 is 0.10000000149...; seven digits hide
        // that tail and give "0.1".
        return numberText(v.numberValue(), 7);
    case vbDouble:
        // Fifteen digits hide the binary rounding error: 0.1 + 0.2 gives "0.3".
        return numberText(v.numberValue(), 15);
    case vbDate:
        return Format(v, "General Date");
    default:
        raiseError(13);
    }
}

// --- inspection functions --------------------------------------------------

int VarType(const Variant& v) { return v.varType(); }
bool IsNull(const Variant& v) { return v.isNull(); }
bool IsEmpty(const Variant& v) { return v.isEmpty(); }
bool IsArray(const Variant& v) { return v.isArray(); }

bool IsDate(const Variant& v)
{
    if (v.isDate())
        return true;
    if (!v.isString())
        return false;
    double value = 0;
    // Narrower than what CDate takes: the text "45000" converts there as a number but is no date
    // here, and neither is a numeric Variant.
    return parseDateText(v.stringValue(), value);
}

bool IsNumeric(const Variant& v)
{
    // Empty counts as numeric, as CDbl makes it 0. A Date does not, although CDbl converts it.
    if (v.isEmpty() || v.isNumberType())
        return true;
    if (!v.isString())
        return false;
    double value = 0;
    return parseLocaleNumber(v.stringValue(), value);
}

std::string TypeName(const Variant& v)
{
    switch (v.varType()) {
    case vbEmpty: return "Empty";
    case vbNull: return "Null";
    case vbInteger: return "Integer";
    case vbLong: return "Long";
    case vbSingle: return "Single";
    case vbDouble: return "Double";
    case vbDate: return "Date";
    case vbString: return "String";
    case vbBoolean: return "Boolean";
    case vbByte: return "Byte";
    case kArrayType: return "Variant()";
    default: return "Unknown";
    }
}

// --- comparison ------------------------------------------------------------

std::optional<int> compareVariants(const Variant& a, const Variant& b, VbCompareMethod method)
{
    // Tested before Null, so an array compared with Null raises 13 rather than giving no result.
    if (a.isArray() || b.isArray())
        raiseError(13);
    // No value means "unknown"; the operators below turn it into false.
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const bool aText = a.isString(), bText = b.isString();
    if (aText || bText) {
        // Empty against a text counts as "".
        if ((aText || a.isEmpty()) && (bText || b.isEmpty()))
            return StrComp(aText ? a.stringValue() : std::string(), bText ? b.stringValue() : std::string(), method);
        // The text is not converted, so the number 10 is less than the text "9".
        return aText ? 1 : -1; // a number is less than a text
    }
    const double x = a.isEmpty() ? 0.0 : a.numberValue();
    const double y = b.isEmpty() ? 0.0 : b.numberValue();
    return x < y ? -1 : x > y ? 1 : 0;
}

bool operator==(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    return c && *c == 0;
}

bool operator!=(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    // Not the negation of ==: when one side is Null, both operators give false.
    return c && *c != 0;
}

bool operator<(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    return c && *c < 0;
}

bool operator<=(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    return c && *c <= 0;
}

bool operator>(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    return c && *c > 0;
}

bool operator>=(const Variant& a, const Variant& b)
{
    const auto c = compareVariants(a, b);
    return c && *c >= 0;
}

Variant concat(const Variant& a, const Variant& b)
{
    // Null gives Null only when both sides are Null; beside another value it counts as "". It must
    // not reach CStr, which raises 94 for it.
    if (a.isNull() && b.isNull())
        return Variant::null();
    return Variant((a.isNull() ? std::string() : CStr(a)) + (b.isNull() ? std::string() : CStr(b)));
}

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << TypeName(v);
    switch (v.varType()) {
    case vbEmpty:
    case vbNull:
        return;
    case vbString:
        *os << "(\"" << v.stringValue() << "\")";
        return;
    case kArrayType: {
        *os << "(";
        // An array without dimensions skips the loop and prints as "Variant()()".
        for (int d = 1; d <= v.dimensions(); ++d)
            *os << (d > 1 ? ", " : "") << v.lbound(d) << " To " << v.ubound(d);
        *os << ")";
        return;
    }
    case vbDate: {
        *os << "(" << generalText(v.numberValue(), 10);
        // The readable form is added only within the date range, so that an odd value can still be
        // printed by its number.
        if (detail::inDateRange(v.numberValue()))
            *os << " = " << CStr(v);
        *os << ")";
        return;
    }
    // Seventeen digits tell any two doubles apart, so values that CStr writes alike still print
    // differently: 0.1 shows as 0.10000000000000001.
    default: {
        *os << "(" << generalText(v.numberValue(), 17) << ")";
    }
    }
}

} // namespace base
