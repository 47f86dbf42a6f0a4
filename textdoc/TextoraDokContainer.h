// The text server's document container: the bytes a client gets from and
// hands to the editor, and what the stream "DataBlock" of an own document
// file holds. Integers are little-endian (Long 32-bit, Integer 16-bit,
// signed); texts are single-byte ANSI, left-aligned, blank-padded when set,
// zero bytes when never set, no terminator.
//
// DocContainerHeader, bytes 0-23:
//   0   12  marker "TEXTORA__DOC"
//   12  4   version (Long), written 1, not checked when read
//   16  4   data offset (Long), written 680
//   20  4   data length (Long)
//
// DocSettings, bytes 24-679 (offsets from 24):
//   0   4   DocType (Long)             4   4   store format (Long)
//   8   50  DocTypeDesc                58  256 template
//   314 30  document password (a salted one-way hash, blank when none)
//   344 4   left margin   348 4 top margin   352 4 right margin
//   356 4   bottom margin 360 4 page height  364 4 page width
//   368 4   header distance              372 4 footer distance
//   376 4   header distance, first page  380 4 footer distance, first page
//   384 4   orientation (1 portrait, anything else landscape)
//   388 2   HFFirstPageDifferent (0 / -1)   390 2 filler, zero
//   392 4   DocViewMode (0 normal, 2 centred)
//   396 2   zoom percent   398 2 field mode (1 names, 2 contents)
//   400 2   DocReadOnly (0 / -1)   402 20 AdrMatch
//   422 234 reserve, zero
// Measures are tenths of a millimetre.
//
// Data part (from the data offset, data-length bytes): our image of the
// word-processor control's document:
//   0   4   marker "ZWPI"
//   4   2   image version, 1
//   6   2   control format of the text that follows (1 plain, 3 own, 5 RTF)
//   8   ..  the control's saved text in that format
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace documents {

inline constexpr std::size_t DocContainerHeaderSize = 24;
inline constexpr std::size_t DocSettingsSize = 656;
inline constexpr std::size_t DocContainerDataOffset = 680;
inline constexpr char DocContainerMarker[] = "TEXTORA__DOC";

// A fixed-width text field: nullopt is never set (zero bytes), a value is
// the text as set (blank-padded, cut to the width when written). Read
// fields end at their first zero byte and lose their trailing blanks.
using FixedText = std::optional<std::string>;

struct DocContainerHeader {
    std::string marker;          // 12 bytes as stored
    std::int32_t version = 1;
    std::int32_t dataOffset = static_cast<std::int32_t>(DocContainerDataOffset);
    std::int32_t dataLength = 0;
};

struct DocSettings {
    std::int32_t DocType = 0;
    std::int32_t StoreFormat = 0;
    FixedText DocTypeDesc;  // 50
    FixedText Template;     // 256
    FixedText Password;     // 30
    std::int32_t PageMarginLeft = 0, PageMarginTop = 0, PageMarginRight = 0, PageMarginBottom = 0;
    std::int32_t PageHeight = 0, PageWidth = 0;
    std::int32_t PageMarginHeader = 0, PageMarginFooter = 0;
    std::int32_t PageMarginHeaderFirstPage = 0, PageMarginFooterFirstPage = 0;
    std::int32_t Orientation = 0;
    std::int16_t HFFirstPageDifferent = 0;
    std::int32_t DocViewMode = 0;
    std::int16_t Zoom = 0;
    std::int16_t FieldMode = 0;
    std::int16_t DocReadOnly = 0;
    FixedText AdrMatch;     // 20
    friend bool operator==(const DocSettings&, const DocSettings&) = default;
};

// The field's text without its padding (trailing blanks); "" never set.
std::string TrimmedField(const FixedText& field);
// The field as it is stored, padded with blanks to width (UTF-8 of the
// ANSI bytes); a never-set field gives width blanks.
std::string PaddedField(const FixedText& field, std::size_t width);

std::vector<std::uint8_t> EncodeDocContainerHeader(const DocContainerHeader& h);
DocContainerHeader DecodeDocContainerHeader(std::span<const std::uint8_t, DocContainerHeaderSize> bytes);
std::vector<std::uint8_t> EncodeDocSettings(const DocSettings& s);
DocSettings DecodeDocSettings(std::span<const std::uint8_t, DocSettingsSize> bytes);

// The container of settings and data part; header with version 1, offset
// 680 and the data length.
std::vector<std::uint8_t> BuildDocContainer(const DocSettings& s, std::span<const std::uint8_t> data);
// Whether bytes are a container: at least 680 bytes, the marker, and data
// offset plus data length equal to the size (the version is not checked).
bool IsDocContainer(std::span<const std::uint8_t> bytes);

// The data part's image of a control text in a control format.
std::vector<std::uint8_t> BuildControlImage(int controlFormat, const std::string& text);
// The control format and text of an image; nullopt when the bytes are no
// image of a version we read.
struct ControlImage {
    int controlFormat = 0;
    std::string text;
};
std::optional<ControlImage> ParseControlImage(std::span<const std::uint8_t> bytes);

} // namespace documents
