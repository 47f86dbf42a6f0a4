// The byte form of the diagnostics report file (.yq4d): the archive's
// numbers and length-prefixed texts, little-endian, no alignment.
//
//   int32 / uint32  4 bytes     int16  2 bytes     byte  1 byte
//   text            length prefix, then the characters (ANSI, Windows-1252
//                   by default), no terminator. Prefix:
//                     length < 0xFF:      one byte
//                     length < 0xFFFE:    FF, 16-bit length
//                     otherwise:          FF, FFFF, 32-bit length
//                   A reader also takes a wide text: FF, FFFE, then a
//                   prefix of the same three forms counting UTF-16LE
//                   characters, then those characters.
//
// Texts are UTF-8 in memory and ANSI in the file. The file comes from other
// machines (it travels by mail), so the reader checks every length against
// the bytes that are left and reports a short or damaged file as an error
// (57 "Unerwartetes Dateiformat.") naming the file and the offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace diagnostics {

class ArchiveWriter {
public:
    void writeInt32(std::int32_t v);
    void writeUInt32(std::uint32_t v);
    void writeInt16(std::int16_t v);
    void writeByte(std::uint8_t v);
    // UTF-8 text written as ANSI with its length prefix.
    void writeText(std::string_view utf8);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

class ArchiveReader {
public:
    // fileName names the file in error messages (the bytes are not copied).
    ArchiveReader(std::string_view bytes, std::string fileName);
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::int16_t readInt16();
    std::uint8_t readByte();
    // A text as UTF-8.
    std::string readText();
    // How many bytes are left; the reader bounds record counts with it.
    std::size_t remaining() const { return bytes_.size() - offset_; }
    std::size_t offset() const { return offset_; }
    // A count read at the current record: at least 0 and no more records
    // than the remaining bytes can hold at minRecordSize each; more throws.
    std::int32_t checkedCount(std::int32_t count, std::size_t minRecordSize, std::size_t countOffset) const;
    // Throws the damaged-file error at offset.
    [[noreturn]] void fail(std::size_t at, std::string_view what) const;
    const std::string& fileName() const { return fileName_; }

private:
    const unsigned char* take(std::size_t n, std::string_view what);
    std::size_t readLength(std::string_view what);
    std::string_view bytes_;
    std::string fileName_;
    std::size_t offset_ = 0;
};

} // namespace diagnostics
