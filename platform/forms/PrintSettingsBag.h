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
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace forms {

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
