// The summary properties of compound files by property id: set 1 the
// summary information, 2 the document summary information, 3 the
// user-defined properties (the second section of the document summary
// stream). Times travel as 16-byte system-time records in local time and
// are stored as file times in universal time.
#include "native/utilor/Utilor.h"

#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/PropertySet.h"
#include "platform/cfb/StorageFile.h"
#include "platform/files/FileHandle.h"
#include "native/utilor/BstrText.h"

#include <cstring>
#include <ctime>
#include <optional>

namespace {

// Paths beyond this many characters are not opened.
constexpr std::size_t maxPathChars = 1023;
// 100-ns ticks between 1601-01-01 and 1970-01-01.
constexpr std::int64_t epochTicks = 116444736000000000LL;

const cfb::FormatId* formatIdOf(int16_t set)
{
    switch (set) {
    case 1: return &cfb::SummaryInformationId;
    case 2: return &cfb::DocSummaryInformationId;
    case 3: return &cfb::UserDefinedPropertiesId;
    default: return nullptr;
    }
}

bool idArrayReadable(const SAFEARRAY* a)
{
    return a && a->dims == 1 && (a->vt == VT_I4 || a->vt == VT_UI4);
}

// A file time as the 16-byte record year, month, weekday, day, hour,
// minute, second, milliseconds in local time.
std::optional<std::array<uint16_t, 8>> fileTimeToLocal(std::uint64_t ticks)
{
    const std::int64_t sinceEpoch = static_cast<std::int64_t>(ticks) - epochTicks;
    std::int64_t secs = sinceEpoch / 10000000;
    std::int64_t rest = sinceEpoch % 10000000;
    if (rest < 0) {
        rest += 10000000;
        --secs;
    }
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827)
        return std::nullopt;
    return std::array<uint16_t, 8>{static_cast<uint16_t>(tm.tm_year + 1900), static_cast<uint16_t>(tm.tm_mon + 1),
                                   static_cast<uint16_t>(tm.tm_wday), static_cast<uint16_t>(tm.tm_mday),
                                   static_cast<uint16_t>(tm.tm_hour), static_cast<uint16_t>(tm.tm_min),
                                   static_cast<uint16_t>(tm.tm_sec), static_cast<uint16_t>(rest / 10000)};
}

// The record (local time) as a file time in universal time; nullopt when
// its fields name no time.
std::optional<std::uint64_t> localToFileTime(const uint8_t* rec)
{
    auto f = [&](int i) { return static_cast<int>(rec[2 * i] | (rec[2 * i + 1] << 8)); };
    if (f(0) < 1601 || f(1) < 1 || f(1) > 12 || f(3) < 1 || f(3) > 31 || f(4) > 23 || f(5) > 59 || f(6) > 59 ||
        f(7) > 999)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = f(0) - 1900;
    tm.tm_mon = f(1) - 1;
    tm.tm_mday = f(3);
    tm.tm_hour = f(4);
    tm.tm_min = f(5);
    tm.tm_sec = f(6);
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mday == 31))
        return std::nullopt;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(t) * 10000000 + epochTicks + f(7) * 10000LL);
}

BSTR newBstr(const std::string& utf8)
{
    std::u16string w = utilor::utf16(utf8);
    return SysAllocStringLen(w.data(), static_cast<uint32_t>(w.size()));
}

// Fills v from a stored value; false when memory ran out.
bool toVariant(const cfb::PropertyValue* p, VARIANT& v)
{
    using K = cfb::PropertyValue::Kind;
    v = VARIANT{};
    if (!p)
        return true;
    switch (p->kind) {
    case K::Int32:
        v.vt = VT_I4;
        v.lVal = p->number;
        return true;
    case K::AnsiText:
    case K::WideText:
        // An empty narrow text reads as empty, an empty wide one as "".
        if (p->kind == K::AnsiText && p->text.empty())
            return true;
        v.vt = VT_BSTR;
        v.bstrVal = newBstr(p->text);
        return v.bstrVal != nullptr;
    case K::FileTime: {
        auto rec = fileTimeToLocal(p->fileTime);
        if (!rec)
            return true;
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, 16);
        if (!a)
            return false;
        auto* d = static_cast<uint8_t*>(a->data);
        for (int i = 0; i < 8; ++i) {
            d[2 * i] = static_cast<uint8_t>((*rec)[i]);
            d[2 * i + 1] = static_cast<uint8_t>((*rec)[i] >> 8);
        }
        v.vt = VT_ARRAY | VT_UI1;
        v.parray = a;
        return true;
    }
    case K::Empty:
    case K::Other:
        return true;
    }
    return true;
}

cfb::PropertyValue fromVariant(const VARIANT& v)
{
    if (v.vt == VT_I4)
        return cfb::PropertyValue::int32(v.lVal);
    if (v.vt == VT_BSTR)
        return cfb::PropertyValue::wide(
            utilor::utf8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal))));
    if (v.vt == (VT_ARRAY | VT_UI1) && v.parray && v.parray->count == 16 && v.parray->data) {
        if (auto ticks = localToFileTime(static_cast<const uint8_t*>(v.parray->data)))
            return cfb::PropertyValue::time(*ticks);
    }
    return {};
}

bool tooLong(const char* path) { return utilor::utf16(path).size() > maxPathChars; }

} // namespace

extern "C" {

int16_t ReadSummaryInformation(const char* path, int16_t propertySet, SAFEARRAY** ids, SAFEARRAY** values)
{
    if (!path)
        return 0;
    if (!values || *values || !ids || !*ids)
        return -1;
    const cfb::FormatId* set = formatIdOf(propertySet);
    if (!set || !idArrayReadable(*ids))
        return -1;
    SAFEARRAY* idArray = *ids;
    void* idData = nullptr;
    if (SafeArrayAccessData(idArray, &idData) != 0)
        return -1;
    struct Unlock {
        SAFEARRAY* a;
        ~Unlock() { SafeArrayUnaccessData(a); }
    } unlock{idArray};
    if (idArray->count == 0)
        return 1;
    if (tooLong(path))
        return 0;
    std::optional<cfb::PropertySection> section;
    try {
        // Others may read while we do, nobody may write.
        files::FileHandle h(path, files::Access::Read, files::Disposition::OpenExisting, files::Share::DenyWrite);
        static const uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        uint8_t head[8] = {};
        if (h.readAt(0, reinterpret_cast<char*>(head), 8) != 8 || std::memcmp(head, sig, 8) != 0)
            return -3;
        const std::uint64_t len = h.length();
        if (len > cfb::StorageFile::maxBytes)
            return 0;
        std::vector<uint8_t> bytes(static_cast<std::size_t>(len));
        bytes.resize(h.readAt(0, std::as_writable_bytes(std::span(bytes))));
        cfb::CompoundReader reader(std::span<const uint8_t>(bytes), h.path());
        section = cfb::readPropertySet(reader, *set);
    } catch (const base::RuntimeError& e) {
        // A share conflict is the file in use; a missing, unreadable or
        // damaged file and a damaged property set read as nothing.
        return e.number() == 70 ? -2 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!section)
        return 0;
    SAFEARRAY* out = SafeArrayCreateVector(VT_VARIANT, 0, idArray->count);
    if (!out)
        return 0;
    auto* items = static_cast<VARIANT*>(out->data);
    const auto* idValues = static_cast<const uint32_t*>(idData);
    for (uint32_t i = 0; i < idArray->count; ++i) {
        if (!toVariant(section->find(idValues[i]), items[i])) {
            SafeArrayDestroy(out);
            return 0;
        }
    }
    *values = out;
    return 1;
}

int16_t WriteSummaryInformation(const char* path, int16_t propertySet, SAFEARRAY** ids, SAFEARRAY** values)
{
    if (!path)
        return 0;
    if (!values || !*values || !ids || !*ids)
        return -1;
    const cfb::FormatId* set = formatIdOf(propertySet);
    if (!set || !idArrayReadable(*ids) || (*values)->dims != 1 || (*values)->vt != VT_VARIANT ||
        (*ids)->count != (*values)->count)
        return -1;
    void* idData = nullptr;
    void* valueData = nullptr;
    if (SafeArrayAccessData(*ids, &idData) != 0)
        return -1;
    if (SafeArrayAccessData(*values, &valueData) != 0) {
        SafeArrayUnaccessData(*ids);
        return -1;
    }
    struct Unlock {
        SAFEARRAY* a;
        SAFEARRAY* b;
        ~Unlock()
        {
            SafeArrayUnaccessData(a);
            SafeArrayUnaccessData(b);
        }
    } unlock{*ids, *values};
    if ((*ids)->count == 0)
        return 1;
    if (tooLong(path))
        return 0;
    std::vector<cfb::Property> props;
    const auto* idValues = static_cast<const uint32_t*>(idData);
    const auto* items = static_cast<const VARIANT*>(valueData);
    for (uint32_t i = 0; i < (*ids)->count; ++i)
        props.push_back({idValues[i], fromVariant(items[i])});
    try {
        auto file = cfb::StorageFile::open(path, files::Access::ReadWrite, files::Share::DenyReadWrite);
        cfb::writePropertySet(file->tree(), *set, props);
        file->commit();
    } catch (const base::RuntimeError&) {
        // Not opened, the set damaged, or the file not written: nothing
        // more to tell the caller than that the write failed.
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

} // extern "C"
