// The code pages of RTF texts beyond the three tables of platform/base:
// Turkish, Greek, Baltic, Thai, the Asian double-byte ones and whatever
// else iconv knows, as \ansicpg and the fonts' \fcharset name them.
#pragma once

namespace wordproc::rtfcp {

// The code page of an RTF character set (\fcharset); ansiCpg for 0 and 1
// (the document's own), 42 for the symbol set, 1252 for a set RTF does
// not define.
int codePageOfCharset(int charset, int ansiCpg);

// Whether b opens a two-byte character in cp (932, 936, 949, 950, 1361).
bool isLeadByte(unsigned char b, int cp);
// The character of byte b in cp; U+FFFD where cp leaves it undefined or
// iconv does not know cp.
char32_t decodeByte(unsigned char b, int cp);
// The character of a two-byte sequence; U+FFFD where cp does not define it.
char32_t decodePair(unsigned char lead, unsigned char trail, int cp);
// The byte of c in the single-byte code page cp; -1 when it has none.
int encodeChar(char32_t c, int cp);

} // namespace wordproc::rtfcp
