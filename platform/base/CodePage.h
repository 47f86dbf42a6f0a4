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

// The character sets a text file from another program comes in: UTF-8,
// UTF-16 of either byte order, and the single-byte sets of Windows (western
// and central European), of DOS (code page 850, a spreadsheet's "CSV
// (MS-DOS)") and of the Macintosh.
enum class Charset { Utf8, Utf16LE, Utf16BE, Windows1252, Windows1250, Dos850, MacRoman };

struct CharsetGuess {
    Charset charset = Charset::Windows1252;
    bool bom = false;  // the text begins with the byte-order mark of charset
};

// The character set of a text from its first bytes (complete: they are the
// whole text, so a character cut at their end is a fault, not the cut).
// A byte-order mark decides; else UTF-16 by the NUL bytes of ASCII text in
// every other place; else valid UTF-8 that holds a byte above 127; else the
// single-byte set under which the bytes above 127 read most like the
// letters of German and central European names (and least like box
// drawing, symbols between letters and undefined bytes). A tie, and a text
// of ASCII only, goes to preferred.
CharsetGuess detectCharset(std::string_view bytes, bool complete, Charset preferred = Charset::Windows1252);

bool isSingleByte(Charset cs);
// The character of one byte in a single-byte set (Windows-1252 for the
// others); undefined bytes of the Windows sets as their C1 controls.
char32_t charsetToUnicode(unsigned char byte, Charset cs);
// A single-byte text to UTF-8; UTF-8 is given back as it is. UTF-16 is
// read by its reader, not here.
std::string fromCharset(std::string_view bytes, Charset cs);

} // namespace base
