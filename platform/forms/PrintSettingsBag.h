// The property bag of the forms-and-automation runtime, as the print
// settings travel in it: values written by name with their type (Empty,
// Null, Integer, Long, Single, Double, Date, String, Boolean, Byte), read
// back by name with a default, and a byte form (Contents) from which an
// equal bag is rebuilt in another process.
//
// Byte form (little-endian; names and texts UTF-8):
//   0  4  magic "CPBG"   4  2  version 1   6  4  count (at most kMaxEntries)
//   each entry: 2 name length (at most 255), the name, 1 type (VarType),
//   then by type: Integer 2, Long 4, Single 4, Double 8, Date 8, Boolean 2,
//   Byte 1, String 4 length (at most kMaxText) and the bytes; Empty and Null nothing.
// The bytes come from another process: every length is checked; a damaged
// form is error 481 and rebuilds nothing.
//
// The same value form carries the arguments and results of automation calls
// between processes (platform/com), with four further types after the type
// byte:
//   0x8C array of Variants: 1 dimensions (1 or 2), per dimension 4 lower
//        bound (signed) and 4 element count, then the elements, each a value
//        in this form, the first index running fastest; nested at most
//        kMaxDepth deep, at most kMaxElements elements per array
//   0x91 byte array: 4 length (at most kMaxBytes) and the bytes
//   0x09 object reference: 4 object id, 1 owner (1 = the side that wrote
//        the value exports it, 0 = the side that reads it does)
//   0x0D property bag: 4 length (at most kMaxBytes) and its Contents
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace forms {

// One value in the byte form, as it crosses a process boundary.
struct WireValue {
    enum class Kind : std::uint8_t { Variant, Bytes, Object, Bag };
    Kind kind = Kind::Variant;
    base::Variant variant;           // Variant: scalars and arrays of Variants
    std::vector<std::uint8_t> bytes; // Bytes: the byte array; Bag: the bag's Contents
    std::uint32_t objectId = 0;      // Object: the id in its owner's table
    bool objectOfWriter = false;     // Object: the writing side owns the object

    static WireValue of(base::Variant v);
    static WireValue ofBytes(std::vector<std::uint8_t> b);
    static WireValue ofObject(std::uint32_t id, bool ofWriter);
};

inline constexpr std::uint32_t kMaxBytes = 64u << 20;
inline constexpr std::uint32_t kMaxElements = 1u << 20;
inline constexpr int kMaxDepth = 8;

// Appends the value's bytes. Arrays of more than two dimensions, or nested
// deeper than kMaxDepth, raise 13; a byte array beyond kMaxBytes 7.
void appendValue(std::vector<std::uint8_t>& out, const WireValue& value);
// Reads one value at pos and moves pos behind it; damaged bytes raise 481.
WireValue readValue(const std::uint8_t* data, std::size_t size, std::size_t& pos);

class PrintSettingsBag {
public:
    static constexpr std::uint32_t kMaxEntries = 10000;
    static constexpr std::uint32_t kMaxText = 1u << 20;

    // Writes or replaces name (names compare without regard to case); a new
    // name goes to the end. Arrays and objects cannot be stored: error 13.
    void WriteProperty(const std::string& name, const base::Variant& value);
    // The value stored under name, or defaultValue when there is none.
    base::Variant ReadProperty(const std::string& name, const base::Variant& defaultValue = {}) const;
    bool contains(const std::string& name) const;
    std::size_t size() const { return entries_.size(); }

    std::vector<std::uint8_t> Contents() const;
    // Rebuilds a bag from Contents(); error 481 when the bytes are not one.
    static PrintSettingsBag fromContents(const std::vector<std::uint8_t>& bytes);

    friend bool operator==(const PrintSettingsBag& a, const PrintSettingsBag& b);

private:
    std::vector<std::pair<std::string, base::Variant>> entries_;
};

} // namespace forms
