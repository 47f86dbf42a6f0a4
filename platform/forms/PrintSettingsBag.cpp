// The property bag and its byte form; layout in PrintSettingsBag.h.
#include "platform/forms/PrintSettingsBag.h"

#include "platform/base/Error.h"

#include <cstring>

namespace forms {
namespace {

constexpr char kMagic[4] = {'C', 'P', 'B', 'G'};
constexpr std::uint16_t kVersion = 1;

bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

template <class T>
void put(std::vector<std::uint8_t>& out, T v)
{
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T)); // little-endian host
    out.insert(out.end(), b, b + sizeof(T));
}

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
    [[noreturn]] static void fail(const std::string& what)
    {
        throw base::RuntimeError(481, "Einstellungen beschädigt: " + what, "PrintSettingsBag");
    }
    template <class T>
    T get()
    {
        if (b_.size() - pos_ < sizeof(T))
            fail("zu kurz");
        T v;
        std::memcpy(&v, b_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return v;
    }
    std::string text(std::size_t n)
    {
        if (b_.size() - pos_ < n)
            fail("Text zu lang");
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    bool atEnd() const { return pos_ == b_.size(); }

private:
    const std::vector<std::uint8_t>& b_;
    std::size_t pos_ = 0;
};

} // namespace

void PrintSettingsBag::WriteProperty(const std::string& name, const base::Variant& value)
{
    switch (value.varType()) {
    case base::vbEmpty: case base::vbNull: case base::vbInteger: case base::vbLong: case base::vbSingle:
    case base::vbDouble: case base::vbDate: case base::vbString: case base::vbBoolean: case base::vbByte:
        break;
    default:
        base::raiseError(13, "WriteProperty " + name);
    }
    for (auto& [n, v] : entries_)
        if (sameName(n, name)) {
            v = value;
            return;
        }
    entries_.emplace_back(name, value);
}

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

std::vector<std::uint8_t> PrintSettingsBag::Contents() const
{
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    put<std::uint16_t>(out, kVersion);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(entries_.size()));
    for (const auto& [name, v] : entries_) {
        put<std::uint16_t>(out, static_cast<std::uint16_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        const int type = v.varType();
        out.push_back(static_cast<std::uint8_t>(type));
        switch (type) {
        case base::vbInteger: put<std::int16_t>(out, static_cast<std::int16_t>(v.numberValue())); break;
        case base::vbLong: put<std::int32_t>(out, static_cast<std::int32_t>(v.numberValue())); break;
        case base::vbSingle: put<float>(out, static_cast<float>(v.numberValue())); break;
        case base::vbDouble:
        case base::vbDate: put<double>(out, v.numberValue()); break;
        case base::vbBoolean: put<std::int16_t>(out, v.numberValue() != 0 ? base::vbTrue : base::vbFalse); break;
        case base::vbByte: out.push_back(static_cast<std::uint8_t>(v.numberValue())); break;
        case base::vbString:
            put<std::uint32_t>(out, static_cast<std::uint32_t>(v.stringValue().size()));
            out.insert(out.end(), v.stringValue().begin(), v.stringValue().end());
            break;
        default: break; // Empty and Null carry no bytes
        }
    }
    return out;
}

PrintSettingsBag PrintSettingsBag::fromContents(const std::vector<std::uint8_t>& bytes)
{
    Reader r(bytes);
    if (bytes.size() < 10 || std::memcmp(bytes.data(), kMagic, 4) != 0)
        Reader::fail("Kennung fehlt");
    r.text(4);
    if (r.get<std::uint16_t>() != kVersion)
        Reader::fail("Version unbekannt");
    const std::uint32_t count = r.get<std::uint32_t>();
    if (count > kMaxEntries || count * 3ull > bytes.size())
        Reader::fail("Anzahl");
    PrintSettingsBag bag;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t len = r.get<std::uint16_t>();
        if (len > 255)
            Reader::fail("Name zu lang");
        std::string name = r.text(len);
        base::Variant v;
        switch (r.get<std::uint8_t>()) {
        case base::vbEmpty: break;
        case base::vbNull: v = base::Variant::null(); break;
        case base::vbInteger: v = base::Variant(r.get<std::int16_t>()); break;
        case base::vbLong: v = base::Variant(r.get<std::int32_t>()); break;
        case base::vbSingle: v = base::Variant(r.get<float>()); break;
        case base::vbDouble: v = base::Variant(r.get<double>()); break;
        case base::vbDate: v = base::Variant::date(r.get<double>()); break;
        case base::vbBoolean: v = base::Variant(r.get<std::int16_t>() != 0); break;
        case base::vbByte: v = base::Variant(r.get<std::uint8_t>()); break;
        case base::vbString: {
            const std::uint32_t n = r.get<std::uint32_t>();
            if (n > kMaxText)
                Reader::fail("Text zu lang");
            v = base::Variant(r.text(n));
            break;
        }
        default: Reader::fail("Typ unbekannt");
        }
        bag.entries_.emplace_back(std::move(name), std::move(v));
    }
    if (!r.atEnd())
        Reader::fail("Daten nach dem Ende");
    return bag;
}

bool operator==(const PrintSettingsBag& a, const PrintSettingsBag& b)
{
    if (a.entries_.size() != b.entries_.size())
        return false;
    for (std::size_t i = 0; i < a.entries_.size(); ++i) {
        const auto& [n1, v1] = a.entries_[i];
        const auto& [n2, v2] = b.entries_[i];
        if (n1 != n2 || v1.varType() != v2.varType())
            return false;
        if (v1.isString() ? v1.stringValue() != v2.stringValue()
                          : (v1.isNumberType() || v1.isDate() || v1.isBoolean()) && v1.numberValue() != v2.numberValue())
            return false;
    }
    return true;
}

} // namespace forms
