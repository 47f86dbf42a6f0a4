// Private to project/: whole records through an open channel of the
// record-file engine (channels are the runtime's file numbers; a random
// channel is addressed by record number, a binary one by byte position).
#pragma once

#include "project/SatzKanal.h"

#include <cstdint>
#include <string>

namespace project::detail {

using project::SatzLesen;
using project::SatzSchreiben;

// Little-endian fields of a record held as bytes (0-based offsets).
int32_t getI32(const std::string& s, std::size_t off);
int16_t getI16(const std::string& s, std::size_t off);
void putI32(std::string& s, std::size_t off, int32_t v);
void putI16(std::string& s, std::size_t off, int16_t v);
// ANSI text field as UTF-8 with trailing blanks and NULs removed.
std::string getText(const std::string& s, std::size_t off, std::size_t width);
// UTF-8 text into an ANSI field, blank-padded or cut.
void putText(std::string& s, std::size_t off, std::size_t width, const std::string& utf8);

} // namespace project::detail
