// BIFF8 record numbers, little-endian byte helpers and text conversion,
// shared by the reader and the writer of this folder only.
//
// A record is: id (2 bytes), size (2 bytes, at most 8224), body. All
// numbers are little-endian. Texts are UTF-16LE, or "compressed" as one
// byte per character (the character's code below 256, i.e. Latin-1) when a
// flag byte says so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xls::biff {

enum Record : std::uint16_t {
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    DateMode = 0x0022,
    Font = 0x0031,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    ColInfo = 0x007D,
    BoundSheet8 = 0x0085,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Window2 = 0x023E,
    Rk = 0x027E,
    Style = 0x0293,
    Format = 0x041E,
    Bof = 0x0809,
};

inline constexpr std::size_t MaxRecordBody = 8224;
inline constexpr std::uint16_t Biff8Version = 0x0600;
inline constexpr std::uint16_t BofGlobals = 0x0005;
inline constexpr std::uint16_t BofWorksheet = 0x0010;
// The first cell XF: 15 style XFs come before it.
inline constexpr std::uint16_t FirstCellXf = 15;
// The first number format id of our own.
inline constexpr std::uint16_t FirstCustomFormat = 164;

inline std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
double f64(const std::uint8_t* p);
// The number of an RK value: bit 0 divides by 100, bit 1 marks a 30-bit
// integer, else the 30 bits are the high bits of a double.
double rkToDouble(std::uint32_t rk);
// The RK form of value when it has one exactly.
bool doubleToRk(double value, std::uint32_t& rk);

// Appends little-endian values.
inline void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putF64(std::vector<std::uint8_t>& out, double v);

// UTF-8 to code units (UTF-16), invalid bytes becoming U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// Appends UTF-16 units as UTF-8 (lone surrogates become U+FFFD).
void appendUtf8(std::string& out, const char16_t* units, std::size_t count);
// Appends compressed characters (Latin-1) as UTF-8.
void appendLatin1(std::string& out, const std::uint8_t* bytes, std::size_t count);
// The UTF-16 length of a UTF-8 text.
std::size_t utf16Length(std::string_view utf8);
// Whether every unit fits one byte (the compressed form).
bool fitsLatin1(const std::u16string& units);

// The format code of a built-in number format id ("" when unknown).
std::string_view builtinFormat(std::uint16_t id);

} // namespace xls::biff
