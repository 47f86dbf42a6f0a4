// The user's internet links and e-mail addresses: the stored list under
// HKEY_CURRENT_USER, <Common>\Verknüpfungen, one string value per entry
// named <stem>(<n>) (stem "INetLink" or "EMailAdr", n = 1 to 47 without
// gaps), data "name|address|remark|mark" with always three separators;
// the three default rows of each mode; and the check of a link or address
// before it goes to the browser or the mail program: only http, https and
// mailto addresses are handed over.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Columns 1 to 4 of a grid row: name, address, remark, mark.
using INetZeile = std::array<std::string, 4>;

// Stored entries a list holds at most (grid rows 4 to 50).
inline constexpr int kINetEinträge = 47;

// "INetLink" for mode 1, "EMailAdr" for mode 2, "" otherwise.
std::string INetWertStamm(std::int16_t aktion);
// <Common>\Verknüpfungen.
std::string INetSchlüssel();
// Cuts a stored text at its first three "|"; a missing separator leaves
// the later parts empty, the fourth part is the whole rest.
INetZeile INetEintragTeilen(const std::string& text);
// Entries 1 to 47 of the stem; a missing or empty value gives an empty row.
std::vector<INetZeile> INetAdrLesen(const std::string& stem);
// Writes the rows whose columns 1 to 3 are not all empty as entries 1..n
// in row order and removes entries n+1 to 47; a "|" in columns 1 to 3 is
// left out so that the entry reads back into the same columns. False when
// a value could not be written or removed (the stored list may then be
// partial).
bool INetAdrSchreiben(const std::string& stem, const std::vector<INetZeile>& rows);
// The three default rows of the mode for the program id (every one marked
// "X"); empty for a mode other than 1 or 2.
std::array<INetZeile, 3> INetStandardZeilen(std::int16_t aktion, const std::string& programmId);

// The address handed to the browser or mail program: mode 2 prefixes "mailto:" unless the
// text has it already (an empty text gives "mailto:", a mail without a
// recipient); mode 1 takes the text as it stands. "" when the
// result is not an http, https or mailto address (or holds control
// characters or blanks), which the caller refuses.
std::string INetÖffnenAdresse(std::int16_t aktion, const std::string& text);

} // namespace app
