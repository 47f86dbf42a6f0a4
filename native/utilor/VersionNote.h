/* The version data of our programs and libraries: an ELF note that the
 * version exports of Utilor read (GetFileVersion, GetFileVersionString,
 * CompareFileVersion, SupportsSelfRegister). A file without this note has
 * no version.
 *
 * Note layout (the standard ELF note, in the file's byte order):
 *
 *   offset size meaning
 *    0     4    name size: 7 ("Custra" and its zero)
 *    4     4    descriptor size: 12
 *    8     4    type: 1 (file version)
 *   12     8    "Custra", zero, one padding zero
 *   20     4    MS: major << 16 | minor
 *   24     4    LS: build << 16 | revision
 *   28     4    flags: bit 0 the file registers itself (it exports
 *               DllRegisterServer)
 *
 * A binary embeds it once, in one of its source files:
 *   CUSTRA_VERSION_NOTE(4, 0, 12, 0, 0)
 */
#pragma once

#include <stdint.h>

#define CUSTRA_VERSION_NOTE_NAME "Custra"
#define CUSTRA_VERSION_NOTE_TYPE 1u
#define CUSTRA_SELF_REGISTER 1u

struct CustraVersionNote {
    uint32_t nameSize;
    uint32_t descSize;
    uint32_t type;
    char name[8];
    uint32_t ms;
    uint32_t ls;
    uint32_t flags;
};

/* The linker gathers sections named .note.* into the file's note segment. */
#define CUSTRA_VERSION_NOTE(major, minor, build, revision, flags)                                        \
    __attribute__((section(".note.custra.version"), used, aligned(4)))                                   \
    const struct CustraVersionNote custraVersionNote = {                                                  \
        7u, 12u, CUSTRA_VERSION_NOTE_TYPE, {'C', 'u', 's', 't', 'r', 'a', 0, 0},                          \
        ((uint32_t)(major) << 16) | ((uint32_t)(minor) & 0xFFFFu),                                          \
        ((uint32_t)(build) << 16) | ((uint32_t)(revision) & 0xFFFFu), (uint32_t)(flags)};
