// The ANSI code page of stored texts. Texts are UTF-8 in memory; record
// files, block chains, language files and every fixed-width byte format hold
// single-byte characters of the ANSI code page (Windows-1252 by default, 1250
// or 1251 where the language setting asks for it), converted at the boundary.
#pragma once

#include <string>
#include <string_view>

namespace base {

enum class CodePage { Windows1250 = 1250, Windows1251 = 1251, Windows1252 = 1252 };

// The process-wide ANSI code page; Windows-1252 until set.
CodePage ansiCodePage();
void setAnsiCodePage(CodePage cp);

// UTF-8 to single-byte ANSI. A character the code page lacks becomes '?';
// malformed UTF-8 bytes become '?' too. The result has one byte per character.
std::string toAnsi(std::string_view utf8);
std::string toAnsi(std::string_view utf8, CodePage cp);

// Single-byte ANSI to UTF-8. Bytes the code page leaves undefined map to the
// C1 control of the same value, so that a round trip keeps every byte.
std::string fromAnsi(std::string_view ansi);
std::string fromAnsi(std::string_view ansi, CodePage cp);
// The same text without a copy where ansi is plain ASCII: the view is ansi
// itself. Otherwise ansi is converted into buffer and the view shows buffer
// (valid until buffer changes).
std::string_view fromAnsiView(std::string_view ansi, std::string& buffer);
std::string_view fromAnsiView(std::string_view ansi, CodePage cp, std::string& buffer);

// The Unicode code point of one ANSI byte, and back (-1 when unmapped).
char32_t ansiToUnicode(unsigned char byte, CodePage cp);
int unicodeToAnsi(char32_t codePoint, CodePage cp);

} // namespace base
