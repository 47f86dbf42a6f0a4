// UTF-8 stepping, case mapping and text collation shared inside platform/base.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace base::detail {

// Decodes the character at s[i]; sets len to its byte length. A malformed
// byte is one character of its own and decodes as U+FFFD.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len);
void appendUtf8(std::string& out, char32_t cp);
// Byte offsets of every character start, plus s.size() at the end.
std::vector<std::size_t> charOffsets(std::string_view s);

char32_t toUpperCp(char32_t cp);
char32_t toLowerCp(char32_t cp);
// The base letters of a character for text comparison ("ä" -> "a",
// "ß" -> "ss"), lower case.
std::u32string primaryKey(char32_t cp);
// Text comparison: case ignored, accents only break ties. -1, 0, 1.
int compareText(std::string_view a, std::string_view b);
// Whether two characters are equal when case is ignored.
bool equalIgnoringCase(char32_t a, char32_t b);

} // namespace base::detail
