// ScrambleText: the symmetric scrambling of stored texts (the mail
// passwords that earlier installations kept in the settings). Applying it
// twice restores the text; the scrambled form has as many characters as the
// plain one and may hold any character of the code page.
//
// This is obfuscation, not protection: the key is computed by a fixed formula
// (511 characters, never stored) and the cipher is the add-on library's
// Encrypt. Both must stay exactly as they are so that values stored by other
// installations can be read back; new secrets belong in protected storage.
#pragma once

#include <string>

namespace core {

// Scrambles a plain text, or unscrambles a scrambled one, in place. The text
// is UTF-8 in memory and scrambled as single-byte characters of the ANSI code
// page (a character the code page lacks becomes "?" first). "" stays "".
void ScrambleText(std::string& text);

} // namespace core
