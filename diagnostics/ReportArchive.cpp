// Reading and writing the archive's numbers and texts of the report file.
#include "diagnostics/ReportArchive.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <string>

namespace diagnostics {

// The cast keeps the bit pattern, so -1 goes out as FF FF FF FF and readInt32 gets it back by the
// reverse cast.
void ArchiveWriter::writeInt32(std::int32_t v) { writeUInt32(static_cast<std::uint32_t>(v)); }

// Shifting the value instead of copying its memory fixes the byte order whatever the host uses:
// 0x01020304 becomes 04 03 02 01.
void ArchiveWriter::writeUInt32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void ArchiveWriter::writeInt16(std::int16_t v)
{
    // Made unsigned first, so the shift below works on plain bits: -2 is 0xFFFE and goes out as FE
    // FF.
    const auto u = static_cast<std::uint16_t>(v);
    bytes_.push_back(static_cast<char>(u & 0xFF));
    bytes_.push_back(static_cast<char>(u >> 8));
}

void ArchiveWriter::writeByte(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }

void ArchiveWriter::writeText(std::string_view utf8)
{
    // Converted before measuring, because the prefix counts ANSI bytes: "Ä" is two bytes in UTF-8
    // but one in Windows-1252.
    const std::string ansi = base::toAnsi(utf8);
    const std::size_t n = ansi.size();
    // A length of 255 already needs the longer form, since a first byte of FF is the marker: 300
    // goes out as FF 2C 01.
    if (n < 0xFF) {
        writeByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        writeByte(0xFF);
        writeInt16(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)));
    } else {
        writeByte(0xFF);
        // Writes FFFF, the marker for a 32-bit length. FFFE stays reserved for wide texts, which
        // is why the 16-bit form ends at 0xFFFD.
        writeInt16(-1);
        writeUInt32(static_cast<std::uint32_t>(n));
    }
    bytes_ += ansi;
}

ArchiveReader::ArchiveReader(std::string_view bytes, std::string fileName)
    : bytes_(bytes), fileName_(std::move(fileName))
{
}

void ArchiveReader::fail(std::size_t at, std::string_view what) const
{
    throw base::RuntimeError(57, "Unerwartetes Dateiformat.",
                             "'" + fileName_ + "', Offset " + std::to_string(at) + ": " + std::string(what));
}

// The read methods get their bytes here, so this one check keeps offset_ within the data and
// remaining() from wrapping below zero. The pointer leads into the caller's buffer, which must
// outlive the reader.
const unsigned char* ArchiveReader::take(std::size_t n, std::string_view what)
{
    // Compared with what is left rather than as offset_ + n, which could overflow for a huge n. A
    // failure leaves offset_ where it was.
    if (n > remaining())
        fail(offset_, std::string(what) + " reicht über das Dateiende");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset_);
    offset_ += n;
    return p;
}

std::uint32_t ArchiveReader::readUInt32()
{
    const unsigned char* p = take(4, "Zahl");
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit after << 24.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::int32_t ArchiveReader::readInt32() { return static_cast<std::int32_t>(readUInt32()); }

std::int16_t ArchiveReader::readInt16()
{
    const unsigned char* p = take(2, "Zahl");
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

std::uint8_t ArchiveReader::readByte() { return *take(1, "Byte"); }

// The plain length forms of a prefix (after any wide marker).
std::size_t ArchiveReader::readLength(std::string_view what)
{
    const std::uint8_t b = readByte();
    if (b < 0xFF)
        return b;
    const auto w = static_cast<std::uint16_t>(readInt16());
    if (w < 0xFFFE)
        return w;
    // The wide marker may stand only once, and readText has already consumed it. The offset steps
    // back two bytes to name the marker itself.
    if (w == 0xFFFE)
        fail(offset_ - 2, std::string(what) + ": doppelte Kennung eines Unicode-Texts");
    return readUInt32();
}

std::string ArchiveReader::readText()
{
    // Kept so that an overlong text is reported at its prefix, not somewhere behind it.
    const std::size_t start = offset_;
    const std::uint8_t b = readByte();
    if (b < 0xFF) {
        if (b > remaining())
            fail(start, "Text reicht über das Dateiende");
        const unsigned char* p = take(b, "Text");
        return base::fromAnsi(std::string_view(reinterpret_cast<const char*>(p), b));
    }
    const auto w = static_cast<std::uint16_t>(readInt16());
    if (w == 0xFFFE) {
        // A wide text: UTF-16LE characters, kept as the ANSI code page keeps them.
        const std::size_t chars = readLength("Unicode-Text");
        // Halving the rest avoids doubling an unchecked count, which could overflow where
        // std::size_t has 32 bits.
        if (chars > remaining() / 2)
            fail(start, "Unicode-Text reicht über das Dateiende");
        const unsigned char* p = take(chars * 2, "Unicode-Text");
        std::u32string cps;
        for (std::size_t i = 0; i < chars; ++i) {
            char32_t c = char32_t(p[2 * i] | p[2 * i + 1] << 8);
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. A high half without a low one behind it is replaced alone, and the next
            // unit is decoded in its own turn.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
                const char32_t lo = char32_t(p[2 * i + 2] | p[2 * i + 3] << 8);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
            if (c >= 0xD800 && c < 0xE000)
                c = U'?'; // an unpaired half has no character
            cps.push_back(c);
        }
        const std::string utf8 = base::fromCodePoints(cps);
        // The text as the ANSI code page holds it: characters it lacks become '?'.
        return base::fromAnsi(base::toAnsi(utf8));
    }
    std::size_t n = w;
    if (w == 0xFFFF)
        n = readUInt32();
    if (n > remaining())
        fail(start, "Text reicht über das Dateiende");
    const unsigned char* p = take(n, "Text");
    return base::fromAnsi(std::string_view(reinterpret_cast<const char*>(p), n));
}

std::int32_t ArchiveReader::checkedCount(std::int32_t count, std::size_t minRecordSize, std::size_t countOffset) const
{
    // A negative count is taken as an empty list, not as damage.
    if (count <= 0)
        return 0;
    // Division keeps a large count from overflowing a product; minRecordSize must not be zero.
    // With 100 bytes left and records of at least 24, a count of 4 passes and 5 throws.
    if (static_cast<std::size_t>(count) > remaining() / minRecordSize)
        fail(countOffset, "Anzahl " + std::to_string(count) + " passt nicht in den Rest der Datei");
    return count;
}

} // namespace diagnostics
