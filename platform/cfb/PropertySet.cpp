// Property-set streams: a checked reader over the stored bytes and a writer
// that lays sections out again, keeping values of types it does not know.
#include "platform/cfb/PropertySet.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Utf16.h"
#include "platform/cfb/CompoundFile.h"

#include <algorithm>

namespace cfb {

// Turns the bytes of a property-set stream into sections of typed values and back. Reading goes
// from readPropertySet through parsePropertySetStream and parseSection to readValue;
// writePropertySet parses what is stored, merges the new values and lays everything out through
// buildPropertySetStream, buildSection and writeValue. Text is held as UTF-8 in between, so a
// section's code page counts only where narrow text is decoded or encoded. Values that are not
// decoded carry their stored bytes, which lets a rewrite put them back. Identifiers are kept in
// stream byte order, so they compare directly with the 16 bytes read.
const FormatId SummaryInformationId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                       0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const FormatId DocSummaryInformationId = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                          0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
// Differs from DocSummaryInformationId in the first byte only. Both sets live in the same stream,
// so the section's identifier, not the stream name, tells them apart.
const FormatId UserDefinedPropertiesId = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                          0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

// Type words that start a stored value. readValue decodes all of these but vtI2, which matters
// only for the code page; other types are carried as raw bytes.
constexpr std::uint16_t vtEmpty = 0, vtI2 = 2, vtI4 = 3, vtLpstr = 30, vtLpwstr = 31, vtFiletime = 64;
constexpr std::uint32_t codePageId = 1;
// Streams larger than this are not summary information.
constexpr std::uint64_t maxStreamBytes = 1u << 20;
// A stream holds at most the summary section and the user-defined one.
constexpr std::uint32_t maxSections = 2;

// Every structural fault ends here, so callers see the same error number as for a damaged
// container, with name and what as context.
[[noreturn]] void damaged(const std::string& name, const std::string& what) {
    throw base::RuntimeError(DamagedFileError, "Ungültiges Dateiformat", name + ": " + what);
}

// Little-endian and without a bounds check: the caller must have proved that at + 2 bytes exist,
// and at + 4 for le32.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, because shifting a byte of 0x80 or
    // more by 24 as int would reach the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes that are already in b; used to fill in sizes and offsets that were
// reserved as zero.
void set32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Pads relative to the start of b, so b must hold one section from its first byte for the value
// offsets to be multiples of 4.
void pad4(std::vector<std::uint8_t>& b) {
    while (b.size() % 4) b.push_back(0);
}

// count UTF-16 units of b as UTF-8, up to the first zero unit.
std::string utf16ToUtf8(std::span<const std::uint8_t> b, std::size_t units) {
    std::u16string w;
    for (std::size_t i = 0; i < units; ++i) {
        // Assembled byte by byte, so the text needs no alignment in the buffer and the result does
        // not depend on the machine's byte order.
        const char16_t c = le16(b, 2 * i);
        if (c == 0) break;
        w.push_back(c);
    }
    return base::utf8FromUtf16(w);
}

// The bytes of an ANSI text in the section's code page as UTF-8.
std::string ansiToUtf8(std::string_view bytes, int codePage) {
    switch (codePage) {
    case 1250: return base::fromAnsi(bytes, base::CodePage::Windows1250);
    case 1251: return base::fromAnsi(bytes, base::CodePage::Windows1251);
    case 65001: return std::string(bytes);
    default: return base::fromAnsi(bytes, base::CodePage::Windows1252);
    }
}

// Decodes the value whose type word is at offset at of the section. end is the start of the next
// value or the section's end, so a wrong length cannot pull in a neighbour's bytes. The id serves
// error messages only.
PropertyValue readValue(std::span<const std::uint8_t> sec, std::size_t at, std::size_t end, int codePage,
                        const std::string& name, std::uint32_t id) {
    // Checks n bytes counted from the type word, not from the data: 4 covers the type word, 8 adds
    // a number or length, 12 a file time.
    auto need = [&](std::size_t n) {
        if (at + n > sec.size() || at + n > end)
            damaged(name, "property " + std::to_string(id) + " runs past its section");
    };
    need(4);
    const std::uint16_t type = le16(sec, at);
    const std::size_t data = at + 4;
    PropertyValue v;
    switch (type) {
    case vtEmpty: return v;
    case vtI4:
        need(8);
        v.kind = PropertyValue::Kind::Int32;
        v.number = static_cast<std::int32_t>(le32(sec, data));
        return v;
    case vtFiletime:
        need(12);
        v.kind = PropertyValue::Kind::FileTime;
        // Stored as two 32-bit halves, low half first; the high half is widened before the shift
        // so that its bits are not lost.
        v.fileTime = le32(sec, data) | (static_cast<std::uint64_t>(le32(sec, data + 4)) << 32);
        return v;
    case vtLpstr: {
        need(8);
        const std::uint32_t count = le32(sec, data);
        // Must come before the next check: count is 32 bits wide and 8 + count could wrap to a
        // small number, which this bound rules out. With data at 20 and end at 40, up to 16 bytes
        // of text are accepted.
        if (count > end - data - 4) damaged(name, "text of property " + std::to_string(id) + " is too long");
        need(8 + count);
        if (codePage == 1200) {
            // A code page of UTF-16 stores narrow strings as UTF-16 too.
            v.kind = PropertyValue::Kind::AnsiText;
            // count is in bytes here, so it is halved to get units; an odd last byte is ignored.
            v.text = utf16ToUtf8(sec.subspan(data + 4, count), count / 2);
            return v;
        }
        std::string_view bytes(reinterpret_cast<const char*>(sec.data() + data + 4), count);
        // The stored count includes the terminator and may include padding, so the text ends at
        // the first zero byte. Without one, find gives npos and the whole range is kept.
        bytes = bytes.substr(0, bytes.find('\0'));
        v.kind = PropertyValue::Kind::AnsiText;
        v.text = ansiToUtf8(bytes, codePage);
        return v;
    }
    case vtLpwstr: {
        need(8);
        const std::uint32_t count = le32(sec, data);
        // Here count is in UTF-16 units, hence the division: with 16 bytes left, 8 units fit.
        if (count > (end - data - 4) / 2) damaged(name, "text of property " + std::to_string(id) + " is too long");
        need(8 + 2 * static_cast<std::size_t>(count));
        v.kind = PropertyValue::Kind::WideText;
        v.text = utf16ToUtf8(sec.subspan(data + 4, 2 * static_cast<std::size_t>(count)), count);
        return v;
    }
    default:
        // Kept as stored up to the next value (or the section's end).
        v.kind = PropertyValue::Kind::Other;
        // Starts at the type word, so writeValue can put the bytes back without knowing the type.
        // Any padding before the next value is kept as well.
        v.raw.assign(sec.begin() + static_cast<std::ptrdiff_t>(at), sec.begin() + static_cast<std::ptrdiff_t>(end));
        return v;
    }
}

// Parses one section: its size, the property count, a table of id and offset pairs from byte 8 on,
// then the values. Offsets in the table count from the section's start, while the offset parameter
// counts from the stream's start.
PropertySection parseSection(std::span<const std::uint8_t> stream, std::uint32_t offset, const FormatId& id,
                             const std::string& name) {
    // The first test keeps the subtraction from wrapping; the 8 bytes are the size and count words
    // read below.
    if (offset > stream.size() || stream.size() - offset < 8) damaged(name, "section beyond the stream");
    const std::uint32_t size = le32(stream, offset);
    if (size < 8 || size > stream.size() - offset) damaged(name, "section size beyond the stream");
    auto sec = stream.subspan(offset, size);
    const std::uint32_t count = le32(sec, 4);
    // Each table entry takes 8 bytes, so a section of 48 bytes can list at most 5 properties. This
    // also keeps 8 + 8 * count within the section, and the table reads below rely on it.
    if (count > (size - 8) / 8) damaged(name, "more properties than the section holds");
    PropertySection out;
    out.formatId = id;
    // Value offsets in ascending order give each value its end.
    std::vector<std::uint32_t> starts;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = le32(sec, 12 + 8 * i);
        // A value may not start inside the table. With 3 properties the table ends at 32, so 32 is
        // the lowest offset accepted.
        if (at < 8 + 8 * count || at >= size) damaged(name, "property offset outside its section");
        starts.push_back(at);
    }
    std::sort(starts.begin(), starts.end());
    auto endOf = [&](std::uint32_t at) -> std::size_t {
        // upper_bound skips equal offsets, so two properties sharing one value both get the next
        // higher offset as end. With starts 32, 40, 40 and 56, a value at 40 ends at 56.
        auto next = std::upper_bound(starts.begin(), starts.end(), at);
        return next == starts.end() ? size : *next;
    };
    // The code page first: it decides how narrow texts read.
    int codePage = 1252;
    // A separate pass, because the table may list the code page after the texts that need it. When
    // it is absent or of another type, 1252 stays in force.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (le32(sec, 8 + 8 * i) != codePageId) continue;
        const std::uint32_t at = le32(sec, 12 + 8 * i);
        // Read as unsigned, so that 65001, which does not fit a signed 16-bit number, keeps its
        // value and matches the cases in ansiToUtf8.
        if (at + 6 <= size && le16(sec, at) == vtI2) codePage = le16(sec, at + 4);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t pid = le32(sec, 8 + 8 * i);
        const std::uint32_t at = le32(sec, 12 + 8 * i);
        Property p;
        p.id = pid;
        if (pid == 0) {
            // The dictionary of names has no type word; kept as stored.
            p.value.kind = PropertyValue::Kind::Other;
            p.value.raw.assign(sec.begin() + at, sec.begin() + static_cast<std::ptrdiff_t>(endOf(at)));
        } else if (pid == codePageId) {
            if (at + 6 > size) damaged(name, "code page runs past its section");
            // Kept raw rather than as a number, because PropertySection::codePage reads the type
            // word and value from these bytes.
            p.value.kind = PropertyValue::Kind::Other;
            p.value.raw.assign(sec.begin() + at, sec.begin() + at + 8 > sec.end() ? sec.end() : sec.begin() + at + 8);
        } else {
            p.value = readValue(sec, at, endOf(at), codePage, name, pid);
        }
        // Table order is kept, not offset order, and buildSection writes the values in this order.
        out.properties.push_back(std::move(p));
    }
    return out;
}

// Narrow text in the section's code page.
std::vector<std::uint8_t> narrowBytes(const std::string& utf8, int codePage) {
    std::string bytes;
    switch (codePage) {
    case 1250: bytes = base::toAnsi(utf8, base::CodePage::Windows1250); break;
    case 1251: bytes = base::toAnsi(utf8, base::CodePage::Windows1251); break;
    case 65001: bytes = utf8; break;
    case 1200: {
        std::vector<std::uint8_t> out;
        for (char16_t u : base::utf16FromUtf8(utf8)) put16(out, u);
        return out;
    }
    default: bytes = base::toAnsi(utf8, base::CodePage::Windows1252); break;
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Appends one value with its type word, at a length that is a multiple of 4 so the next one starts
// aligned.
void writeValue(std::vector<std::uint8_t>& b, const Property& p, int codePage) {
    using K = PropertyValue::Kind;
    const PropertyValue& v = p.value;
    switch (v.kind) {
    case K::Empty:
        put16(b, vtEmpty);
        put16(b, 0);
        return;
    case K::Int32:
        put16(b, vtI4);
        put16(b, 0);
        put32(b, static_cast<std::uint32_t>(v.number));
        return;
    case K::FileTime:
        put16(b, vtFiletime);
        put16(b, 0);
        put32(b, static_cast<std::uint32_t>(v.fileTime));
        put32(b, static_cast<std::uint32_t>(v.fileTime >> 32));
        return;
    case K::AnsiText: {
        auto bytes = narrowBytes(v.text, codePage);
        const std::size_t zero = codePage == 1200 ? 2 : 1;
        put16(b, vtLpstr);
        put16(b, 0);
        // The length counts bytes with the terminator but not the padding. "Ab" in 1252 gives 3,
        // and the value takes 4 + 4 + 3 = 11 bytes, padded to 12; in code page 1200 the length is
        // 6 and the value takes 14, padded to 16.
        put32(b, static_cast<std::uint32_t>(bytes.size() + zero));
        b.insert(b.end(), bytes.begin(), bytes.end());
        b.insert(b.end(), zero, 0);
        pad4(b);
        return;
    }
    case K::WideText: {
        const std::u16string units = base::utf16FromUtf8(v.text);
        put16(b, vtLpwstr);
        put16(b, 0);
        // Counts units rather than bytes, terminator included, as readValue expects: "Ab" gives 3.
        put32(b, static_cast<std::uint32_t>(units.size() + 1));
        for (char16_t u : units) put16(b, u);
        put16(b, 0);
        pad4(b);
        return;
    }
    case K::Other:
        // No type word is written here, because the raw bytes already hold it where there is one.
        b.insert(b.end(), v.raw.begin(), v.raw.end());
        pad4(b);
        return;
    }
}

// Size and offsets are known only once the values are laid out, so they are first written as zero
// and filled in afterwards.
std::vector<std::uint8_t> buildSection(const PropertySection& s) {
    std::vector<std::uint8_t> b;
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(s.properties.size()));
    for (std::size_t i = 0; i < s.properties.size(); ++i) {
        put32(b, s.properties[i].id);
        put32(b, 0);
    }
    for (std::size_t i = 0; i < s.properties.size(); ++i) {
        // The value's offset is the current length, so this must run before writeValue appends.
        // With 2 properties the first value lands at 24, right after the table.
        set32(b, 12 + 8 * i, static_cast<std::uint32_t>(b.size()));
        // The code page is taken from the section as it is now, so if a merge replaced that
        // property, the narrow texts are encoded to match the new one.
        writeValue(b, s.properties[i], s.codePage());
    }
    set32(b, 0, static_cast<std::uint32_t>(b.size()));
    return b;
}

Property codePage1252() {
    Property p;
    p.id = codePageId;
    p.value.kind = PropertyValue::Kind::Other;
    // A type word, two zero bytes, then E4 04, which is 0x04E4 = 1252, padded to 8 bytes. This is
    // the layout that PropertySection::codePage reads.
    p.value.raw = {vtI2, 0, 0, 0, 0xE4, 0x04, 0, 0};
    return p;
}

} // namespace

PropertyValue PropertyValue::int32(std::int32_t v) {
    PropertyValue p;
    p.kind = Kind::Int32;
    p.number = v;
    return p;
}
// Takes UTF-8; the conversion to UTF-16 happens when the value is written.
PropertyValue PropertyValue::wide(std::string utf8) {
    PropertyValue p;
    p.kind = Kind::WideText;
    p.text = std::move(utf8);
    return p;
}
// The text is UTF-8 here too, whatever the name says; it is converted to the section's code page
// on writing.
PropertyValue PropertyValue::ansi(std::string utf8) {
    PropertyValue p;
    p.kind = Kind::AnsiText;
    p.text = std::move(utf8);
    return p;
}
PropertyValue PropertyValue::time(std::uint64_t ticks) {
    PropertyValue p;
    p.kind = Kind::FileTime;
    p.fileTime = ticks;
    return p;
}

// Gives the first match, or null when there is none. The pointer goes into properties, so adding
// or removing properties can leave it dangling.
const PropertyValue* PropertySection::find(std::uint32_t id) const {
    for (const Property& p : properties)
        if (p.id == id) return &p.value;
    return nullptr;
}

// Falls back to 1252 exactly as parseSection does, so texts are encoded with the page they were
// decoded with.
int PropertySection::codePage() const {
    const PropertyValue* v = find(codePageId);
    if (!v || v->raw.size() < 6 || v->raw[0] != vtI2) return 1252;
    return v->raw[4] | (v->raw[5] << 8);
}

std::string propertySetStreamName(const FormatId& set) {
    // The second literal is split because D is a hex digit and would otherwise be read as part of
    // the \x05 escape. Any set other than the summary one maps to the document summary stream.
    return set == SummaryInformationId ? std::string("\x05SummaryInformation")
                                       : std::string("\x05" "DocumentSummaryInformation");
}

std::vector<PropertySection> parsePropertySetStream(std::span<const std::uint8_t> bytes, const std::string& name) {
    // The fixed header takes 28 bytes, with the section count in its last four. Each list entry
    // then takes 20: a 16-byte identifier and a 4-byte offset.
    if (bytes.size() < 28) damaged(name, "property set header cut off");
    if (le16(bytes, 0) != 0xFFFE) damaged(name, "no property set byte order mark");
    const std::uint32_t count = le32(bytes, 24);
    if (count > maxSections) damaged(name, "too many property sections");
    // Checked before the loop, which reads the list without further bounds checks. Two sections
    // need 68 bytes.
    if (bytes.size() < 28 + 20 * static_cast<std::size_t>(count)) damaged(name, "section list cut off");
    std::vector<PropertySection> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        FormatId id{};
        std::copy_n(bytes.begin() + 28 + 20 * i, 16, id.begin());
        out.push_back(parseSection(bytes, le32(bytes, 28 + 20 * i + 16), id, name));
    }
    return out;
}

std::vector<std::uint8_t> buildPropertySetStream(const std::vector<PropertySection>& sections) {
    std::vector<std::uint8_t> b;
    put16(b, 0xFFFE);
    put16(b, 0);
    put32(b, 0x00020006);
    b.insert(b.end(), 16, 0);
    put32(b, static_cast<std::uint32_t>(sections.size()));
    const std::size_t list = b.size();
    // The whole list is reserved before any section is appended, since its length shifts every
    // section. With two sections the first one starts at 28 + 40 = 68.
    b.insert(b.end(), 20 * sections.size(), 0);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        std::copy(sections[i].formatId.begin(), sections[i].formatId.end(), b.begin() + list + 20 * i);
        // Taken before the section is appended, so it is the section's start. Header, list and
        // sections all have lengths divisible by 4, which keeps each section aligned.
        set32(b, list + 20 * i + 16, static_cast<std::uint32_t>(b.size()));
        auto sec = buildSection(sections[i]);
        b.insert(b.end(), sec.begin(), sec.end());
    }
    return b;
}

// Gives no value both when the stream is missing and when it exists without a section for set; a
// malformed stream throws instead.
std::optional<PropertySection> readPropertySet(const CompoundReader& file, const FormatId& set) {
    const std::string stream = propertySetStreamName(set);
    if (!file.hasStream(stream)) return std::nullopt;
    CompoundStream s = file.openStream(stream);
    if (s.size() > maxStreamBytes) damaged(file.fileName(), "property set stream too large");
    auto bytes = s.readAll(maxStreamBytes);
    // Searches by identifier, not position, so the user-defined set is found behind the document
    // summary in their shared stream.
    for (PropertySection& sec : parsePropertySetStream(bytes, file.fileName()))
        if (sec.formatId == set) return std::move(sec);
    return std::nullopt;
}

// Merges values into the stored set: properties not named in values stay, as does the stream's
// other section. The tree is changed only in the last two steps, so a damaged stream throws with
// the old one still in place.
void writePropertySet(CompoundWriter& file, const FormatId& set, const std::vector<Property>& values) {
    const std::string stream = propertySetStreamName(set);
    std::vector<PropertySection> sections;
    if (file.hasStream(stream)) {
        auto bytes = file.streamData(stream);
        sections = parsePropertySetStream(bytes, stream);
    }
    auto it = std::find_if(sections.begin(), sections.end(), [&](const PropertySection& s) { return s.formatId == set; });
    if (it == sections.end()) {
        // The user-defined section goes second in its stream, so a new stream first gets a
        // document summary section that holds nothing but its code page.
        if (set == UserDefinedPropertiesId && sections.empty()) {
            PropertySection first;
            first.formatId = DocSummaryInformationId;
            first.properties.push_back(codePage1252());
            sections.push_back(std::move(first));
        }
        if (sections.size() >= maxSections) damaged(stream, "no room for another property section");
        PropertySection fresh;
        fresh.formatId = set;
        fresh.properties.push_back(codePage1252());
        sections.push_back(std::move(fresh));
        // Set again because push_back may have moved the sections. No section is added after this,
        // so it stays valid through the merge.
        it = sections.end() - 1;
    }
    // Values are applied in order, so when an id occurs twice the later one wins. A replaced
    // property keeps its place; a new one goes to the end.
    for (const Property& p : values) {
        auto same = std::find_if(it->properties.begin(), it->properties.end(),
                                 [&](const Property& q) { return q.id == p.id; });
        if (same != it->properties.end())
            same->value = p.value;
        else
            it->properties.push_back(p);
    }
    auto bytes = buildPropertySetStream(sections);
    // addStream refuses a path that is already taken, so the old stream has to go first. When
    // there was none, removeEntry just gives false.
    file.removeEntry(stream);
    file.addStream(stream, bytes);
}

} // namespace cfb
