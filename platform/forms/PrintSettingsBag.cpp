// The property bag and its byte form; layout in PrintSettingsBag.h.
#include "platform/forms/PrintSettingsBag.h"

#include "platform/base/Error.h"

#include <cstring>

namespace forms {
namespace {

// Turns named, typed values into bytes and back, and carries single automation values in the same
// form. Writing goes through put and appendVariant, which append to a growing byte vector. Reading
// goes through a Reader that checks what is left before it moves, and ends in readScalar or
// readVariant. The two directions mirror each other field by field, so a change to one needs the
// same change to the other. Refused input raises 13 or 7 when writing and 481 when reading.
constexpr char kMagic[4] = {'C', 'P', 'B', 'G'};
constexpr std::uint16_t kVersion = 1;

// Folds single bytes, so a letter that UTF-8 stores in several bytes is not folded as a whole. The
// casts matter because tolower is undefined for negative char values.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The field's width is sizeof(T), so callers name T instead of leaving it to the argument:
// put<std::uint16_t>(out, 1) appends 01 00.
template <class T>
void put(std::vector<std::uint8_t>& out, T v)
{
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // little-endian host
    out.insert(out.end(), b, b + sizeof(T));
}

// A cursor over bytes it does not own; they must outlive it. It relies on pos_ <= size_, which the
// constructor does not check: with a larger pos_ the unsigned size_ - pos_ would wrap to a huge
// number and every length test would pass.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size, std::size_t pos = 0) : b_(data), size_(size), pos_(pos) {}
    // [[noreturn]] lets readScalar end in a call to fail without returning a value there.
    [[noreturn]] static void fail(const std::string& what)
    {
        throw base::RuntimeError(481, "Einstellungen beschädigt: " + what, "PrintSettingsBag");
    }
    template <class T>
    T get()
    {
        if (size_ - pos_ < sizeof(T))
            fail("zu kurz");
        T v;
        // memcpy because fields are not aligned: a bag's 4-byte count starts at offset 6.
        std::memcpy(&v, b_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::string text(std::size_t n)
    {
        // Tested before the string is built, so a damaged length cannot ask for more memory than
        // the input has bytes.
        if (size_ - pos_ < n)
            fail("Text zu lang");
        std::string s(reinterpret_cast<const char*>(b_ + pos_), n);
        pos_ += n;
        return s;
    }
    std::vector<std::uint8_t> bytes(std::size_t n)
    {
        if (size_ - pos_ < n)
            fail("Daten zu kurz");
        std::vector<std::uint8_t> v(b_ + pos_, b_ + pos_ + n);
        pos_ += n;
        return v;
    }
    std::size_t left() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }
    std::size_t pos() const { return pos_; }

private:
    const std::uint8_t* b_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// These share the type byte with the scalar VarType numbers, so a new value must differ from all
// of those too.
constexpr std::uint8_t kTypeArray = 0x8C;
constexpr std::uint8_t kTypeBytes = 0x91;
constexpr std::uint8_t kTypeObject = 0x09;
constexpr std::uint8_t kTypeBag = 0x0D;

// The set that WriteProperty and appendVariant accept. A type added here also needs a case in
// appendVariant and readScalar, or it is written as a bare type byte that the reader refuses.
bool isScalarType(int type)
{
    switch (type) {
    case base::vbEmpty: case base::vbNull: case base::vbInteger: case base::vbLong: case base::vbSingle:
    case base::vbDouble: case base::vbDate: case base::vbString: case base::vbBoolean: case base::vbByte:
        return true;
    default:
        return false;
    }
}

// Recursive: depth counts the arrays around v, 0 for the outermost. A refusal inside an array
// leaves the bytes appended so far in out.
void appendVariant(std::vector<std::uint8_t>& out, const base::Variant& v, int depth)
{
    const int type = v.varType();
    if (v.isArray()) {
        const int dims = v.dimensions();
        // Arrays at depth 0 to 7 pass; scalars inside the eighth are still written, since they do
        // not reach this test. readVariant draws the same line.
        if (dims < 1 || dims > 2 || depth >= kMaxDepth)
            base::raiseError(13, "appendValue");
        out.push_back(kTypeArray);
        out.push_back(static_cast<std::uint8_t>(dims));
        for (int d = 1; d <= dims; ++d) {
            put<std::int32_t>(out, v.lbound(d));
            // Widened to 64 bits because bounds 0 to 2147483647 give 2147483648 elements, one more
            // than an int32 holds. An empty array with bounds 0 to -1 gives 0.
            put<std::uint32_t>(out, static_cast<std::uint32_t>(std::int64_t{v.ubound(d)} - v.lbound(d) + 1));
        }
        // For bounds (0..1, 0..2) the order is (0,0) (1,0) (0,1) (1,1) (0,2) (1,2); readVariant
        // fills with the same nesting.
        if (dims == 1)
            for (std::int32_t i = v.lbound(1); i <= v.ubound(1); ++i) appendVariant(out, v.at(i), depth + 1);
        else
            for (std::int32_t j = v.lbound(2); j <= v.ubound(2); ++j)
                for (std::int32_t i = v.lbound(1); i <= v.ubound(1); ++i) appendVariant(out, v.at(i, j), depth + 1);
        return;
    }
    if (!isScalarType(type))
        base::raiseError(13, "appendValue");
    out.push_back(static_cast<std::uint8_t>(type));
    switch (type) {
    case base::vbInteger: put<std::int16_t>(out, static_cast<std::int16_t>(v.numberValue())); break;
    case base::vbLong: put<std::int32_t>(out, static_cast<std::int32_t>(v.numberValue())); break;
    case base::vbSingle: put<float>(out, static_cast<float>(v.numberValue())); break;
    case base::vbDouble:
    case base::vbDate: put<double>(out, v.numberValue()); break;
    // Any nonzero number becomes vbTrue in 16 bits; readScalar takes any nonzero value as True.
    case base::vbBoolean: put<std::int16_t>(out, v.numberValue() != 0 ? base::vbTrue : base::vbFalse); break;
    case base::vbByte: out.push_back(static_cast<std::uint8_t>(v.numberValue())); break;
    case base::vbString:
        // The length counts bytes, not characters: "Größe" has 5 letters but 7 bytes in UTF-8.
        put<std::uint32_t>(out, static_cast<std::uint32_t>(v.stringValue().size()));
        out.insert(out.end(), v.stringValue().begin(), v.stringValue().end());
        break;
    default: break; // Empty and Null carry no bytes
    }
}

// Expects the type byte already consumed and reads the payload. The C++ type given to get selects
// the Variant constructor; a Date has the same 8 bytes as a Double and needs its own factory to
// stay a Date.
base::Variant readScalar(Reader& r, std::uint8_t type)
{
    switch (type) {
    case base::vbEmpty: return {};
    case base::vbNull: return base::Variant::null();
    case base::vbInteger: return base::Variant(r.get<std::int16_t>());
    case base::vbLong: return base::Variant(r.get<std::int32_t>());
    case base::vbSingle: return base::Variant(r.get<float>());
    case base::vbDouble: return base::Variant(r.get<double>());
    case base::vbDate: return base::Variant::date(r.get<double>());
    case base::vbBoolean: return base::Variant(r.get<std::int16_t>() != 0);
    case base::vbByte: return base::Variant(r.get<std::uint8_t>());
    case base::vbString: {
        const std::uint32_t n = r.get<std::uint32_t>();
        if (n > PrintSettingsBag::kMaxText)
            Reader::fail("Text zu lang");
        return base::Variant(r.text(n));
    }
    // An array inside a bag ends here too, because fromContents calls this function directly.
    default: Reader::fail("Typ unbekannt");
    }
}

base::Variant readVariant(Reader& r, int depth)
{
    const std::uint8_t type = r.get<std::uint8_t>();
    if (type != kTypeArray)
        return readScalar(r, type);
    // Bounds the recursion, so nested array headers in damaged input cannot exhaust the stack.
    if (depth >= kMaxDepth)
        Reader::fail("Feld zu tief verschachtelt");
    const std::uint8_t dims = r.get<std::uint8_t>();
    if (dims < 1 || dims > 2)
        Reader::fail("Felddimensionen");
    std::vector<base::ArrayBounds> bounds;
    std::uint64_t total = 1;
    for (int d = 0; d < dims; ++d) {
        const std::int32_t lower = r.get<std::int32_t>();
        const std::uint32_t count = r.get<std::uint32_t>();
        // The sum is done in 64 bits: lower 2147483647 with count 1 is accepted, with count 2 the
        // upper bound would be 2147483648 and is refused.
        if (count > kMaxElements || std::int64_t{lower} + count - 1 > INT32_MAX)
            Reader::fail("Feldgrenzen");
        // Cannot overflow: two counts of at most 2^20 give at most 2^40.
        total *= count;
        bounds.push_back({lower, static_cast<std::int32_t>(std::int64_t{lower} + count - 1)});
    }
    // Every element takes at least its type byte.
    if (total > kMaxElements || total > r.left())
        Reader::fail("Feld zu groß");
    // Allocated after the total was held against the bytes left, so a short input cannot claim a
    // million elements.
    base::Variant v = base::Variant::array(bounds);
    if (dims == 1)
        for (std::int32_t i = bounds[0].lower; i <= bounds[0].upper; ++i) v.at(i) = readVariant(r, depth + 1);
    else
        for (std::int32_t j = bounds[1].lower; j <= bounds[1].upper; ++j)
            for (std::int32_t i = bounds[0].lower; i <= bounds[0].upper; ++i) v.at(i, j) = readVariant(r, depth + 1);
    return v;
}

} // namespace

void PrintSettingsBag::WriteProperty(const std::string& name, const base::Variant& value)
{
    if (!isScalarType(value.varType()))
        base::raiseError(13, "WriteProperty " + name);
    for (auto& [n, v] : entries_)
        if (sameName(n, name)) {
            // Replacing keeps the entry's place and its first spelling: writing "copies" after
            // "Copies" leaves the name "Copies".
            v = value;
            return;
        }
    entries_.emplace_back(name, value);
}

// A stored Empty or Null is returned as it is; the default stands in for a missing name alone.
// With the default left out, contains tells a stored Empty from no entry.
base::Variant PrintSettingsBag::ReadProperty(const std::string& name, const base::Variant& defaultValue) const
{
    for (const auto& [n, v] : entries_)
        if (sameName(n, name))
            return v;
    return defaultValue;
}

bool PrintSettingsBag::contains(const std::string& name) const
{
    for (const auto& e : entries_)
        if (sameName(e.first, name))
            return true;
    return false;
}

// Entries go out in the order they were first written. An empty bag gives the 10 bytes of the
// header.
std::vector<std::uint8_t> PrintSettingsBag::Contents() const
{
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put<std::uint16_t>(out, kVersion);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(entries_.size()));
    for (const auto& [name, v] : entries_) {
        put<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        appendVariant(out, v, 0);
    }
    return out;
}

// The bag is local until the last check has passed, so a failure leaves the caller no half-filled
// one.
PrintSettingsBag PrintSettingsBag::fromContents(const std::vector<std::uint8_t>& bytes)
{
    Reader r(bytes.data(), bytes.size());
    // 10 is the header: 4 magic, 2 version, 4 count. The size is tested first so that memcmp stays
    // inside the bytes.
    if (bytes.size() < 10 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        Reader::fail("Kennung fehlt");
    r.text(4);
    if (r.get<std::uint16_t>() != kVersion)
        Reader::fail("Version unbekannt");
    const std::uint32_t count = r.get<std::uint32_t>();
    // The smallest entry takes 3 bytes: 2 for the length of an empty name and 1 type byte. A count
    // of 4 in 11 bytes fails, since 12 > 11.
    if (count > kMaxEntries || count * 3ull > bytes.size())
        Reader::fail("Anzahl");
    PrintSettingsBag bag;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t len = r.get<std::uint16_t>();
        if (len > 255)
            Reader::fail("Name zu lang");
        std::string name = r.text(len);
        // A bag holds scalars only.
        base::Variant v = readScalar(r, r.get<std::uint8_t>());
        // Bypasses WriteProperty, so a name that occurs twice is kept twice; ReadProperty then
        // finds the first.
        bag.entries_.emplace_back(std::move(name), std::move(v));
    }
    if (!r.atEnd())
        Reader::fail("Daten nach dem Ende");
    return bag;
}

WireValue WireValue::of(base::Variant v)
{
    WireValue w;
    w.variant = std::move(v);
    return w;
}

// Gives Kind::Bytes. For a bag's Contents the kind must be set to Bag by the caller, or the reader
// gets a plain byte array.
WireValue WireValue::ofBytes(std::vector<std::uint8_t> b)
{
    WireValue w;
    w.kind = Kind::Bytes;
    w.bytes = std::move(b);
    return w;
}

WireValue WireValue::ofObject(std::uint32_t id, bool ofWriter)
{
    WireValue w;
    w.kind = Kind::Object;
    w.objectId = id;
    w.objectOfWriter = ofWriter;
    return w;
}

void appendValue(std::vector<std::uint8_t>& out, const WireValue& value)
{
    switch (value.kind) {
    case WireValue::Kind::Variant: appendVariant(out, value.variant, 0); return;
    case WireValue::Kind::Bytes:
    case WireValue::Kind::Bag:
        // Checked before anything is appended, so error 7 leaves out unchanged.
        if (value.bytes.size() > kMaxBytes)
            base::raiseError(7, "appendValue");
        out.push_back(value.kind == WireValue::Kind::Bytes ? kTypeBytes : kTypeBag);
        put<std::uint32_t>(out, static_cast<std::uint32_t>(value.bytes.size()));
        out.insert(out.end(), value.bytes.begin(), value.bytes.end());
        return;
    case WireValue::Kind::Object:
        out.push_back(kTypeObject);
        put<std::uint32_t>(out, value.objectId);
        out.push_back(value.objectOfWriter ? 1 : 0);
        return;
    }
}

// pos is assigned after the whole value was read: a failure leaves it where it was, and repeated
// calls read consecutive values.
WireValue readValue(const std::uint8_t* data, std::size_t size, std::size_t& pos)
{
    if (pos > size)
        Reader::fail("Position");
    Reader r(data, size, pos);
    WireValue w;
    // Peeks without consuming, because readVariant reads the type byte itself; the other branches
    // skip it with their first get. At the end of the data 0xFF leads to the default branch, where
    // that read raises 481.
    const std::uint8_t type = data && pos < size ? data[pos] : 0xFF;
    switch (type) {
    case kTypeBytes:
    case kTypeBag: {
        r.get<std::uint8_t>();
        const std::uint32_t n = r.get<std::uint32_t>();
        if (n > kMaxBytes)
            Reader::fail("Bytefeld zu lang");
        w.kind = type == kTypeBytes ? WireValue::Kind::Bytes : WireValue::Kind::Bag;
        w.bytes = r.bytes(n);
        if (w.kind == WireValue::Kind::Bag)
            PrintSettingsBag::fromContents(w.bytes); // refuses a damaged bag here
        break;
    }
    case kTypeObject: {
        r.get<std::uint8_t>();
        w.kind = WireValue::Kind::Object;
        w.objectId = r.get<std::uint32_t>();
        const std::uint8_t owner = r.get<std::uint8_t>();
        if (owner > 1)
            Reader::fail("Objektbesitzer");
        w.objectOfWriter = owner == 1;
        break;
    }
    default: w.variant = readVariant(r, 0); break;
    }
    pos = r.pos();
    return w;
}

// Stricter than lookup: names must match in case, and the same entries in another order make
// unequal bags.
bool operator==(const PrintSettingsBag& a, const PrintSettingsBag& b)
{
    if (a.entries_.size() != b.entries_.size())
        return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i) {
        const auto& [n1, v1] = a.entries_[i];
        const auto& [n2, v2] = b.entries_[i];
        if (n1 != n2 || v1.varType() != v2.varType())
            return false;
        // Values that are neither string, number, date nor Boolean, such as Null, are equal once
        // their types agree.
        if (v1.isString() ? v1.stringValue() != v2.stringValue()
                          : (v1.isNumberType() || v1.isDate() || v1.isBoolean()) && v1.numberValue() != v2.numberValue())
            return false;
    }
    return true;
}

} // namespace forms
