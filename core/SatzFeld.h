// Fields of record buffers: a record is held as its bytes exactly as stored
// (packed, little-endian integers, IEEE doubles, texts as single-byte ANSI
// characters left-aligned and blank-padded). These helpers read and write one
// field by its byte offset and width and convert texts at the field boundary
// (UTF-8 in memory, the ANSI code page in the record).
//
// A field that does not lie inside the buffer is a caller's bug: error 9.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

using SatzPuffer = std::span<char>;
using SatzDaten = std::span<const char>;

// The text of a field, converted to UTF-8, trailing blanks included.
std::string SF_GetText(SatzDaten satz, std::size_t offset, std::size_t width);
// The same text without a copy: a view of the record's bytes where they are
// plain ASCII, else of buffer, which then holds the converted text. The view
// lives as long as the record and buffer stay unchanged.
std::string_view SF_GetTextView(SatzDaten satz, std::size_t offset, std::size_t width, std::string& buffer);
// Writes text into a field: converted to ANSI, padded with blanks or cut.
void SF_PutText(SatzPuffer satz, std::size_t offset, std::size_t width, std::string_view utf8);
// Fills a field with one byte value.
void SF_Fill(SatzPuffer satz, std::size_t offset, std::size_t width, char value);

int16_t SF_GetI16(SatzDaten satz, std::size_t offset);
int32_t SF_GetI32(SatzDaten satz, std::size_t offset);
double SF_GetF64(SatzDaten satz, std::size_t offset);
void SF_PutI16(SatzPuffer satz, std::size_t offset, int16_t value);
void SF_PutI32(SatzPuffer satz, std::size_t offset, int32_t value);
void SF_PutF64(SatzPuffer satz, std::size_t offset, double value);

} // namespace core
