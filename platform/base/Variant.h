// The classic runtime's Variant: a value that is Empty, Null, an Integer
// (16-bit), Long (32-bit), Single, Double, Date, String, Boolean, Byte or an
// array of Variants, with the runtime's conversions (CInt, CLng, CStr ...) and
// comparisons. A Variant is a value type: copying copies arrays too.
//
// Texts are UTF-8. Dates are OLE dates: days since 30.12.1899 as a double,
// the fraction being the time of day (for negative days the fraction still
// counts forward from midnight: -1.25 is 29.12.1899 06:00).
// Conversions that fail raise base::RuntimeError: 6 (overflow), 13 (type
// mismatch), 94 (invalid use of Null); array access out of range raises 9.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// The runtime's VarType numbers; an array of Variants is vbArray + vbVariant.
enum VbVarType : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
    vbByte = 17,
    vbArray = 8192,
};

// How texts compare: byte by byte, or case-insensitively in the locale.
enum VbCompareMethod : int { vbBinaryCompare = 0, vbTextCompare = 1 };

// The runtime's Boolean values as numbers.
inline constexpr std::int16_t vbTrue = -1;
inline constexpr std::int16_t vbFalse = 0;

// One dimension of an array: inclusive bounds, lower may be any number;
// upper = lower - 1 is an empty dimension.
struct ArrayBounds {
    std::int32_t lower = 0;
    std::int32_t upper = -1;
};

class Variant;
struct VariantArray;

class Variant {
public:
    // Empty.
    Variant() noexcept;
    Variant(std::int16_t value) noexcept;  // Integer
    Variant(std::int32_t value) noexcept;  // Long
    Variant(float value) noexcept;         // Single
    Variant(double value) noexcept;        // Double
    Variant(bool value) noexcept;          // Boolean (True = -1)
    Variant(std::uint8_t value) noexcept;  // Byte
    Variant(std::string value);            // String
    Variant(std::string_view value);       // String
    Variant(const char* value);            // String; nullptr gives ""
    // Wider integers (Len, sizes): Long when the value fits, else Double.
    Variant(long value) noexcept;
    Variant(long long value) noexcept;
    Variant(unsigned value) noexcept;
    Variant(unsigned long value) noexcept;
    Variant(unsigned long long value) noexcept;
    // A char is neither a number nor a text here; say which one is meant.
    Variant(char) = delete;

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept;
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept;
    ~Variant();

    static Variant null() noexcept;
    static Variant empty() noexcept { return Variant(); }
    // A Date of an OLE date value.
    static Variant date(double oleDate) noexcept;
    // The smallest of Integer/Long that holds value; Double beyond Long.
    static Variant number(long long value) noexcept;
    // A new array with one or two dimensions (more are allowed), every
    // element Empty. No dimension gives an array without elements
    // (LBound 0, UBound -1). upper < lower - 1 raises 9.
    static Variant array(std::vector<ArrayBounds> dims);
    // A one-dimensional array with lower bound 0 holding items (Array()).
    static Variant arrayOf(std::vector<Variant> items);

    // VarType: vbEmpty ... vbByte, or vbArray + vbVariant for arrays.
    int varType() const noexcept;
    bool isEmpty() const noexcept;
    bool isNull() const noexcept;
    bool isArray() const noexcept;
    bool isString() const noexcept;
    bool isDate() const noexcept;
    bool isBoolean() const noexcept;
    // Integer, Long, Single, Double, Byte or Boolean (not Date, not String).
    bool isNumberType() const noexcept;
    // The text of a String Variant without conversion; 13 for other types.
    const std::string& stringValue() const;
    // The stored number of a number, Boolean (-1/0) or Date Variant without
    // conversion; 13 for other types.
    double numberValue() const;

    // Array access. Not an array: 13. Index outside its bounds, or the
    // wrong number of indexes: 9.
    int dimensions() const;
    std::int32_t lbound(int dimension = 1) const;  // dimension < 1 or > dimensions: 9
    std::int32_t ubound(int dimension = 1) const;
    // Number of elements over all dimensions.
    std::size_t elementCount() const;
    Variant& at(std::int32_t i);
    const Variant& at(std::int32_t i) const;
    Variant& at(std::int32_t i, std::int32_t j);
    const Variant& at(std::int32_t i, std::int32_t j) const;
    // ReDim Preserve: a new upper bound of the last dimension, keeping the
    // elements that still fit; new elements are Empty.
    void redimPreserve(std::int32_t newUpper);

    // Strict identity for tests and containers: same VarType and same value
    // (arrays element by element). Not the runtime's "=".
    bool sameAs(const Variant& other) const;

private:
    int type_ = vbEmpty;                 // VbVarType; vbArray + vbVariant for arrays
    double number_ = 0;                  // every numeric type, Boolean as -1/0, Date
    std::string text_;                   // String
    std::unique_ptr<VariantArray> array_; // arrays only
};

// Conversions with the runtime's rules. Empty converts to 0 / "" / False;
// Null raises 94; text is read in the user's locale (CDbl("1,5") = 1.5 in
// de_AT); numbers round half to even; out of range raises 6; text that is
// no number (or date) raises 13; arrays raise 13.
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
float CSng(const Variant& v);
double CDbl(const Variant& v);
std::uint8_t CByte(const Variant& v);
// True for any non-zero number; text "Wahr"/"Falsch" (and "True"/"False"),
// or a number in text.
bool CBool(const Variant& v);
// The OLE date; numbers are taken as they are, text is read as a date
// and/or time in the locale ("24.12.2024", "24.12.2024 13:05", "13:05").
double CDate(const Variant& v);
// Numbers in the user's locale with up to 15 (Single: 7) significant digits
// ("1,5", "1E+20"), Booleans as the German runtime writes them ("Wahr",
// "Falsch"), dates as the locale's short date, plus the time when it is not
// midnight ("24.12.2024 13:05:00"); a time alone when the day is 0; Empty "".
std::string CStr(const Variant& v);
// A Variant of a converted value (CVar of a date, for example).
inline Variant CVDate(const Variant& v) { return Variant::date(CDate(v)); }

// The runtime's inspection functions.
int VarType(const Variant& v);
bool IsNull(const Variant& v);
bool IsEmpty(const Variant& v);
bool IsArray(const Variant& v);
// Date Variants, and texts that CDate reads.
bool IsDate(const Variant& v);
// Numbers, Empty, Booleans, and texts that read as a number in the locale
// (with sign, thousands separators, exponent, &H/&O); Null, dates and "" are not.
bool IsNumeric(const Variant& v);
// The runtime's type name: "Empty", "Null", "Integer", "Long", "Single",
// "Double", "Date", "String", "Boolean", "Byte", "Variant()".
std::string TypeName(const Variant& v);

// The runtime's comparison of two Variants (the "=", "<" ... operators):
//  - two numbers (Empty counting as 0, Booleans as -1/0, dates as their
//    OLE value) compare as numbers;
//  - two texts compare by method (Empty counting as "");
//  - a number and a text: the number is less;
//  - Null on either side: no result (std::nullopt).
// Returns -1, 0 or 1. Arrays raise 13.
std::optional<int> compareVariants(const Variant& a, const Variant& b,
                                   VbCompareMethod method = vbBinaryCompare);

// The operators as an If statement sees them: a Null result is False, so
// with Null on a side both a == b and a != b are false.
bool operator==(const Variant& a, const Variant& b);
bool operator!=(const Variant& a, const Variant& b);
bool operator<(const Variant& a, const Variant& b);
bool operator<=(const Variant& a, const Variant& b);
bool operator>(const Variant& a, const Variant& b);
bool operator>=(const Variant& a, const Variant& b);

// The "&" operator: both sides as text, Null counting as ""; Null & Null is Null.
Variant concat(const Variant& a, const Variant& b);

// Readable form for test failures: Long(5), String("a"), Null ...
void PrintTo(const Variant& v, std::ostream* os);

} // namespace base
