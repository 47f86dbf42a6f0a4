// The container's byte layout (see the header for the table); texts go
// through the ANSI code page at the field boundary.
#include "textdoc/TextoraDokContainer.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <cstring>

namespace documents {

namespace {

// Converts the document container between structs and bytes, with no state kept between calls. The
// encoders start from a zeroed buffer and put each value at a fixed offset, and the decoders read
// the same offsets, so the two sides must change together. BuildDocContainer joins header,
// settings and data part, and IsDocContainer tells whether bytes have that shape. The data part is
// opaque to both; BuildControlImage and ParseControlImage give it a marker and version of its own.
constexpr char imageMarker[4] = {'Z', 'W', 'P', 'I'};
constexpr std::uint16_t imageVersion = 1;

// Shifting the unsigned value fixes the byte order whatever the host's is: -2 is stored as FE FF
// FF FF. The caller must have sized the buffer, as nothing here checks at + 3.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
std::int32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    // The top byte is widened to unsigned before its shift, so a set high bit cannot overflow an
    // int; FE FF FF FF reads as -2.
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
std::int16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
    // The narrowing cast restores the sign: FF FF is 65535 as an int and becomes -1, the set value
    // of the flags.
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

void putText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t width, const FixedText& t) {
    if (!t) return; // never set: the zero bytes stay
    std::string ansi = base::toAnsi(*t);
    // Cuts or pads in one step: for width 20, 25 bytes lose the last 5 and "AB" gains 18 blanks.
    // The conversion comes first because the width counts ANSI bytes. A text set to "" becomes all
    // blanks, which keeps it apart from a never-set field.
    ansi.resize(width, ' ');
    std::memcpy(b.data() + at, ansi.data(), width);
}

FixedText getText(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
    auto field = b.subspan(at, width);
    if (std::all_of(field.begin(), field.end(), [](std::uint8_t c) { return c == 0; })) return std::nullopt;
    std::string ansi(reinterpret_cast<const char*>(field.data()), width);
    // Without a zero byte find gives npos, and min turns that back into the full width.
    ansi.resize(std::min(ansi.find('\0'), ansi.size()));
    // The padding is no part of the text: a field reads the same however
    // it was padded, so writing it again gives a field that reads back equal.
    while (!ansi.empty() && ansi.back() == ' ') ansi.pop_back();
    return base::fromAnsi(ansi);
}

} // namespace

std::string TrimmedField(const FixedText& field) {
    if (!field) return "";
    std::string t = *field;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

std::string PaddedField(const FixedText& field, std::size_t width) {
    // Starts from blanks, not zeros, because putText leaves the buffer alone for a never-set
    // field.
    std::vector<std::uint8_t> b(width, ' ');
    if (field) putText(b, 0, width, field);
    return base::fromAnsi(std::string(b.begin(), b.end()));
}

std::vector<std::uint8_t> EncodeDocContainerHeader(const DocContainerHeader& h) {
    std::vector<std::uint8_t> b(DocContainerHeaderSize, 0);
    std::memcpy(b.data(), h.marker.data(), std::min<std::size_t>(12, h.marker.size()));
    put32(b, 12, h.version);
    put32(b, 16, h.dataOffset);
    put32(b, 20, h.dataLength);
    return b;
}

DocContainerHeader DecodeDocContainerHeader(std::span<const std::uint8_t, DocContainerHeaderSize> bytes) {
    DocContainerHeader h;
    h.marker.assign(reinterpret_cast<const char*>(bytes.data()), 12);
    h.version = get32(bytes, 12);
    h.dataOffset = get32(bytes, 16);
    h.dataLength = get32(bytes, 20);
    return h;
}

std::vector<std::uint8_t> EncodeDocSettings(const DocSettings& s) {
    // The zero fill also supplies the filler at 390, the reserve from 422 and the never-set texts.
    std::vector<std::uint8_t> b(DocSettingsSize, 0);
    put32(b, 0, s.DocType);
    put32(b, 4, s.StoreFormat);
    putText(b, 8, 50, s.DocTypeDesc);
    putText(b, 58, 256, s.Template);
    putText(b, 314, 30, s.Password);
    // The order here is the layout: element i goes to 344 + 4 * i, so Orientation, at index 10,
    // lands at 384. DecodeDocSettings lists its pointers in the same order.
    const std::int32_t longs[] = {s.PageMarginLeft,   s.PageMarginTop,    s.PageMarginRight,
                                  s.PageMarginBottom, s.PageHeight,       s.PageWidth,
                                  s.PageMarginHeader, s.PageMarginFooter, s.PageMarginHeaderFirstPage,
                                  s.PageMarginFooterFirstPage, s.Orientation};
    for (std::size_t i = 0; i < std::size(longs); ++i) put32(b, 344 + 4 * i, longs[i]);
    put16(b, 388, s.HFFirstPageDifferent);
    put32(b, 392, s.DocViewMode);
    put16(b, 396, s.Zoom);
    put16(b, 398, s.FieldMode);
    put16(b, 400, s.DocReadOnly);
    putText(b, 402, 20, s.AdrMatch);
    return b;
}

DocSettings DecodeDocSettings(std::span<const std::uint8_t, DocSettingsSize> b) {
    DocSettings s;
    s.DocType = get32(b, 0);
    s.StoreFormat = get32(b, 4);
    s.DocTypeDesc = getText(b, 8, 50);
    s.Template = getText(b, 58, 256);
    s.Password = getText(b, 314, 30);
    std::int32_t* longs[] = {&s.PageMarginLeft,   &s.PageMarginTop,    &s.PageMarginRight,
                             &s.PageMarginBottom, &s.PageHeight,       &s.PageWidth,
                             &s.PageMarginHeader, &s.PageMarginFooter, &s.PageMarginHeaderFirstPage,
                             &s.PageMarginFooterFirstPage, &s.Orientation};
    for (std::size_t i = 0; i < std::size(longs); ++i) *longs[i] = get32(b, 344 + 4 * i);
    s.HFFirstPageDifferent = get16(b, 388);
    s.DocViewMode = get32(b, 392);
    s.Zoom = get16(b, 396);
    s.FieldMode = get16(b, 398);
    s.DocReadOnly = get16(b, 400);
    s.AdrMatch = getText(b, 402, 20);
    return s;
}

std::vector<std::uint8_t> BuildDocContainer(const DocSettings& s, std::span<const std::uint8_t> data) {
    DocContainerHeader h;
    h.marker = DocContainerMarker;
    // The offset keeps its default of 680, which is the 24 header bytes plus the 656 of the
    // settings.
    h.dataLength = static_cast<std::int32_t>(data.size());
    std::vector<std::uint8_t> out = EncodeDocContainerHeader(h);
    auto settings = EncodeDocSettings(s);
    out.insert(out.end(), settings.begin(), settings.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool IsDocContainer(std::span<const std::uint8_t> bytes) {
    // Must come first: the marker comparison and the reads at 16 and 20 need these bytes.
    if (bytes.size() < DocContainerDataOffset) return false;
    if (std::memcmp(bytes.data(), DocContainerMarker, 12) != 0) return false;
    // Held in 64 bits so that the sum of two large stored values cannot overflow. A 100-byte data
    // part gives 680 + 100 = 780, the whole size.
    const std::int64_t offset = get32(bytes, 16), length = get32(bytes, 20);
    return offset + length == static_cast<std::int64_t>(bytes.size());
}

std::vector<std::uint8_t> BuildControlImage(int controlFormat, const std::string& text) {
    std::vector<std::uint8_t> b(8 + text.size(), 0);
    std::memcpy(b.data(), imageMarker, 4);
    put16(b, 4, static_cast<std::int16_t>(imageVersion));
    put16(b, 6, static_cast<std::int16_t>(controlFormat));
    if (!text.empty()) std::memcpy(b.data() + 8, text.data(), text.size());
    return b;
}

std::optional<ControlImage> ParseControlImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), imageMarker, 4) != 0) return std::nullopt;
    if (get16(bytes, 4) != imageVersion) return std::nullopt;
    ControlImage img;
    img.controlFormat = get16(bytes, 6);
    if (img.controlFormat != 1 && img.controlFormat != 3 && img.controlFormat != 5) return std::nullopt;
    // No text length is stored, so everything after the 8 bytes counts as text and the caller must
    // pass exactly the data part. An image of 8 bytes gives an empty text.
    img.text.assign(reinterpret_cast<const char*>(bytes.data()) + 8, bytes.size() - 8);
    return img;
}

} // namespace documents
