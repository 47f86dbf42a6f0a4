// DBKopfSatz: the first 64 bytes of record 1 of every record file.
//
//   offset width type  content
//   0      4     i32   last record number in use (F - 1: no data record;
//                      in a block file the last block in use)
//   4      4     i32   first data record F as the kinds table gave it
//   8      2     i16   format version (400 for files the engine creates)
//   10     2     i16   record length L; for an existing file this decides
//   12     2     i16   creation day (day number, 0 = 1 January 1980)
//   14     6     text  creator: short user id, blank-padded
//   20     40    text  reserved (blanks when the engine creates the file)
//   60     4     text  reserved, four NUL bytes
//
// Integers are little-endian, texts single-byte ANSI characters. The rest of
// record 1 belongs to the file kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace core {

inline constexpr std::size_t DBKopfSatzLaenge = 64;

struct DBKopfSatz {
    int32_t LetzterSatz = 0;
    int32_t ErsterSatz = 0;
    int16_t Version = 0;
    int16_t SatzLaenge = 0;
    int16_t ErstellTag = 0;
    std::string Ersteller = std::string(6, ' ');     // 6 ANSI bytes
    std::string Reserve = std::string(40, ' ');      // 40 ANSI bytes
    std::string Reserve2 = std::string(4, '\0');     // 4 bytes

    // Decodes the 64 bytes of a header.
    static DBKopfSatz fromBytes(std::span<const char, DBKopfSatzLaenge> bytes);
    // The 64 bytes of the header; the texts are cut or padded (Ersteller and
    // Reserve with blanks, Reserve2 with NUL) to their widths.
    void toBytes(std::span<char, DBKopfSatzLaenge> bytes) const;
};

} // namespace core
