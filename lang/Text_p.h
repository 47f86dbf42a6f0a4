// UTF-8 helpers private to the language library: characters are code
// points, as the runtime counts the characters of a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lang::detail {

// Byte length of the UTF-8 sequence that starts with byte b (1 for stray bytes).
inline std::size_t utf8Len(unsigned char b)
{
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

// Byte offset of the character at 0-based index i (size when beyond the end).
inline std::size_t utf8Offset(std::string_view s, std::size_t i)
{
    std::size_t pos = 0;
    while (i > 0 && pos < s.size()) {
        pos += utf8Len(static_cast<unsigned char>(s[pos]));
        --i;
    }
    return pos < s.size() ? pos : s.size();
}

// Upper case of one code point: Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t upperOf(char32_t c);

// The UTF-8 text with its first character upper-cased.
std::string upperFirst(std::string_view s);

// Every occurrence of alt replaced by neu, left to right, continuing behind
// each insertion; empty alt: s unchanged.
std::string replaceAll(std::string_view s, std::string_view alt, std::string_view neu);

} // namespace lang::detail
