// The version note of an ELF file (layout in VersionNote.h), read for the
// version exports. Every size and offset in the file is checked against
// the file's length before it is used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace utilor::version {

struct Version {
    uint32_t ms = 0;     // major << 16 | minor
    uint32_t ls = 0;     // build << 16 | revision
    uint32_t flags = 0;  // CUSTRA_SELF_REGISTER ...
};

// The version note of the file at path (UTF-8). nullopt when the file
// cannot be opened, is no ELF file (32- or 64-bit, either byte order), is
// damaged, or carries no version note. Note sections are searched first,
// then the note segments of a file without section headers.
std::optional<Version> readVersion(const std::string& path);

} // namespace utilor::version
