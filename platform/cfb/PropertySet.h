// Property sets of compound files: the summary information and document
// summary information that Office programs and our own editor keep in the
// streams "\x05SummaryInformation" and "\x05DocumentSummaryInformation".
//
// A property-set stream is little-endian throughout:
//
//   offset  size  meaning
//   0       2     byte order mark FE FF
//   2       2     format version (0 or 1)
//   4       4     system identifier (we write 0x00020006, Windows 6.2)
//   8       16    class id (we write zeros)
//   24      4     number of sections (1 or 2)
//   28      20*n  per section: format id (16 bytes), offset of the section
//                 from the start of the stream (4)
//
// A section:
//
//   0       4     size of the section in bytes
//   4       4     number of properties
//   8       8*n   per property: id (4), offset of its value from the
//                 section's start (4)
//   ...           values, each a 16-bit type, 2 bytes padding, the data,
//                 padded to a multiple of 4
//
// Types read and written: VT_I2 (2; only the code page, id 1), VT_I4 (3),
// VT_LPSTR (30; byte count with the zero, then the bytes in the section's
// code page), VT_LPWSTR (31; character count with the zero, then UTF-16),
// VT_FILETIME (64; 100-ns ticks since 1601 in universal time). Other types
// are read as Other and kept byte for byte when the section is rewritten.
//
// Everything read is input: counts, offsets and lengths are checked against
// the section and the stream; a damaged set throws base::RuntimeError 321
// naming the stream and the fault, never reads outside its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cfb {

class CompoundReader;
class CompoundWriter;

using FormatId = std::array<std::uint8_t, 16>;

// {F29F85E0-4FF9-1068-AB91-08002B27B3D9} in stream byte order.
extern const FormatId SummaryInformationId;
// {D5CDD502-2E9C-101B-9397-08002B2CF9AE}
extern const FormatId DocSummaryInformationId;
// {D5CDD505-2E9C-101B-9397-08002B2CF9AE}: the user-defined properties, the
// second section of the document summary stream.
extern const FormatId UserDefinedPropertiesId;

// The stream that holds a set: "\x05SummaryInformation" for the summary
// information, "\x05DocumentSummaryInformation" for the other two.
std::string propertySetStreamName(const FormatId& set);

// One property's value.
struct PropertyValue {
    enum class Kind { Empty, Int32, AnsiText, WideText, FileTime, Other };
    Kind kind = Kind::Empty;
    std::int32_t number = 0;    // Int32
    std::string text;           // AnsiText, WideText: UTF-8
    std::uint64_t fileTime = 0; // FileTime
    std::vector<std::uint8_t> raw; // Other: type word, padding and data as stored

    static PropertyValue int32(std::int32_t v);
    static PropertyValue wide(std::string utf8);
    static PropertyValue ansi(std::string utf8);
    static PropertyValue time(std::uint64_t ticks);
    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

struct Property {
    std::uint32_t id = 0;
    PropertyValue value;
    friend bool operator==(const Property&, const Property&) = default;
};

// One section of a set, in stored order (the code page, id 1, included).
struct PropertySection {
    FormatId formatId{};
    std::vector<Property> properties;
    // The value of id, or nullptr.
    const PropertyValue* find(std::uint32_t id) const;
    // The section's code page (property 1); 1252 when there is none.
    int codePage() const;
};

// The sections of one property-set stream. Throws 321 when damaged.
std::vector<PropertySection> parsePropertySetStream(std::span<const std::uint8_t> bytes, const std::string& name);
// The bytes of a stream holding the sections in order.
std::vector<std::uint8_t> buildPropertySetStream(const std::vector<PropertySection>& sections);

// The section of set in file, nullopt when its stream or section is missing;
// 321 when the stream is damaged or larger than 1 MB.
std::optional<PropertySection> readPropertySet(const CompoundReader& file, const FormatId& set);
// Writes values into set in file: a property of the same id is replaced,
// a new one appended, every other property and section kept. A missing
// stream or section is created (a user-defined section behind an empty
// document summary section). Empty values are stored as VT_EMPTY. Throws
// 321 when the stream present is damaged.
void writePropertySet(CompoundWriter& file, const FormatId& set, const std::vector<Property>& values);

} // namespace cfb
