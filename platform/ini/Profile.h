// The private-profile functions over INI files, with Windows' rules:
//  - "[name]" opens a section; "key=value" lines belong to the section
//    above them; lines without "=" and lines starting with ";" are ignored,
//    as are lines before the first section.
//  - Section and key names compare without regard to case; the first
//    matching section is the section, the first matching key in it the key.
//  - Blanks and tabs around section names, keys and values are trimmed; a
//    value wholly enclosed in double or single quotes is read without them.
//  - The file is ANSI (the process code page, Windows-1252 by default) on
//    disk; texts are UTF-8 here. A relative file name is relative to the
//    current folder. An existing file is found ignoring the case of its
//    name.
//  - A write changes only the lines it must; every other byte of the file
//    stays as it was. A missing file is created; a missing folder fails.
//    New lines use the file's own line end (CR LF for a new file), and a
//    new section is appended after a blank line. The file is replaced
//    through a temporary file, so it is never left half written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ini {

// The value of key in section, or defaultValue (without its trailing
// blanks) when file, section or key is missing. Buffer semantics: at most
// bufferSize - 1 characters are returned, so the usual 255-character buffer
// gives values of up to 254 characters; bufferSize 0 gives "".
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& file,
                                    std::size_t bufferSize = 255);
// GetPrivateProfileString with a Null key: the key names of the section in
// file order (each once), empty when file or section is missing.
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::string& file);
// The value as a number: an optional sign, then decimal digits, or "0x"
// hexadecimal, "0o" octal, "0b" binary, up to the first other character
// (no digits give 0), wrapping at 32 bits. defaultValue when the key is
// missing or its value is empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& file);
// The "key=value" entries of the section (key and value trimmed, quotes
// kept), in file order; empty when file or section is missing.
std::vector<std::string> GetPrivateProfileSection(std::string_view section, const std::string& file);
// GetPrivateProfileSection for each of sections, from one reading of the
// file: the entries of sections[i] at index i.
std::vector<std::vector<std::string>> GetPrivateProfileSections(const std::vector<std::string_view>& sections,
                                                                const std::string& file);
// The section names of the file in file order (a repeated name once).
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file);

// Writes key=value into section, replacing the first matching key (its
// name keeps its spelling in the file) or appending it at the end of the
// section; the section is appended when missing. A Null value (nullopt)
// deletes the key; a Null key deletes the whole section with its lines; a
// Null section writes nothing. Returns false when the file cannot be
// written, and for names or values that would break the file's lines
// (CR, LF or NUL anywhere, "=" in a key, "]" in a section name).
bool WritePrivateProfileString(std::optional<std::string_view> section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file);
// Replaces every line of the section by entries ("key=value" each), or
// appends the section with them. false as above.
bool WritePrivateProfileSection(std::string_view section, const std::vector<std::string>& entries,
                                const std::string& file);
// WritePrivateProfileSection for each (section, entries) in turn, with one
// replacement of the file: its bytes are those the calls one after the
// other would leave. false as above; then nothing is written.
bool WritePrivateProfileSections(const std::vector<std::pair<std::string_view, std::vector<std::string>>>& sections,
                                 const std::string& file);

} // namespace ini
