// Single fields of one record, by 1-based character position and width,
// without a record layout: header values such as a sorted flag, a chain
// anchor or a caption. Numbers are stored as their little-endian bytes
// (MKI/MKL/MKD), texts left-aligned and blank-padded in the ANSI code page.
//
// Record lengths handled: 128, 200, 220, 256, 384, 512, 520, 768.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>

namespace core {

// The characters position..position + width - 1 of record recordNumber.
// A text field (numeric False) comes back converted to UTF-8 with trailing
// blanks removed; a numeric field (numeric True) comes back as its raw
// bytes, untrimmed, for CVI/CVL/CVD. Channel 0 or below, or a record length
// not handled: Empty. File errors reach the caller.
base::Variant DB_ReadByte(int16_t channel, int32_t recordNumber, int16_t recordLength, int32_t position,
                          int16_t width, bool numeric = false);

// Writes value into the field: Integer 2 bytes, Long 4, Double 8, Boolean
// the 2 bytes of -1/0, a text blank-padded or cut to width; at most width
// bytes and at most the converted value's length are replaced. Returns True
// when the record was written. False, without writing: a Date or another
// type, a record length not handled, a channel not writable (error 75, no
// dialog), or a failure the user cancelled or ignored in the error dialog
// (button code "1111"; retry repeats the failed step).
bool DB_WriteByte(int16_t channel, int32_t recordNumber, int16_t recordLength, int32_t position, int16_t width,
                  const base::Variant& value);

} // namespace core
