// The document password of a text document: its 30-character field in
// the container holds no password and no reversible scramble, only a
// salted one-way hash, so a container handed round or a file copied
// elsewhere does not give the password away. The document text itself is
// not encrypted: the password guards opening in the editor, nothing more.
//
// Field: "#", 8 characters of random salt, 21 characters of the hash
// (PBKDF2 with HMAC-SHA-256, 20000 rounds, the first 126 bits), each
// character one of the 64 "./0-9A-Za-z". A blank field means no password.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace documents {

inline constexpr std::size_t DocPasswordFieldWidth = 30;

// The field for password with a fresh random salt; "" gives the blank field.
std::string MakeDocPasswordField(std::string_view password);
// The same with a given salt (8 characters of the alphabet; tests).
std::string MakeDocPasswordField(std::string_view password, std::string_view salt);
// Whether password gives field exactly; a blank field matches only "".
bool DocPasswordMatches(std::string_view field, std::string_view password);

// SHA-256 of data (the hash the field is built on).
std::array<std::uint8_t, 32> Sha256(std::string_view data);

} // namespace documents
