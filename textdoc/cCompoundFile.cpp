// cCompoundFile over the compound files of platform/cfb and the summary
// exports of Utilor; storage failures become the storage error numbers.
#include "textdoc/cCompoundFile.h"

#include "lang/YQ4SpracheCls.h"
#include "native/utilor/BstrText.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/StorageFile.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

#include <algorithm>
#include <optional>

namespace documents {

namespace {

// Creates and opens compound files, reads and writes their streams, and collects a file's summary
// properties in a bag. Stream calls work on the RootStorage that CreateCompoundFile or
// OpenCompoundFile returned, and fail on an empty one. Summary calls take a path instead and go
// through Utilor's exports, with values converted between base::Variant and VARIANT arrays on the
// way. Creating and opening turn runtime errors into storage numbers and an empty root;
// showErrorMsg_ decides whether a storage message appears, while bErrorMsg governs the summary
// messages.
constexpr std::int32_t stgInvalidFlag = 30255;
// What StorageErrorNumber falls back on for a runtime error without a counterpart.
constexpr std::int32_t stgUnknown = 30253;

struct OpenMode {
    files::Access access = files::Access::Read;
    files::Share share = files::Share::DenyReadWrite;
    bool create = false;
};

// The mode word as access, sharing and create; nullopt for bits we do not
// know.
std::optional<OpenMode> decodeMode(std::int32_t flags) {
    // Two bits of access, three of sharing and the create bit: 0x1012 decodes as read and write,
    // deny both to others, create. Any other bit is refused rather than ignored, so a caller
    // learns that its mode is not supported.
    constexpr std::int32_t known = 0x3 | 0x70 | 0x1000;
    if (flags & ~known) return std::nullopt;
    OpenMode m;
    switch (flags & 0x3) {
    case 0: m.access = files::Access::Read; break;
    case 1: m.access = files::Access::Write; break;
    case 2: m.access = files::Access::ReadWrite; break;
    default: return std::nullopt;
    }
    switch (flags & 0x70) {
    // No sharing bits at all mean the same as 0x40, deny none. The values 0x50 to 0x70 fall to the
    // default and are refused.
    case 0x00:
    case 0x40: m.share = files::Share::DenyNone; break;
    case 0x10: m.share = files::Share::DenyReadWrite; break;
    case 0x20: m.share = files::Share::DenyWrite; break;
    case 0x30: m.share = files::Share::DenyRead; break;
    default: return std::nullopt;
    }
    m.create = (flags & 0x1000) != 0;
    return m;
}

// The storage texts by error number.
int storageTextNumber(std::int32_t number) {
    static const std::pair<std::int32_t, int> table[] = {
        {30002, 24120}, {30003, 24125}, {30004, 24130}, {30005, 24135}, {30006, 24140}, {30008, 24145},
        {30009, 24150}, {30018, 24155}, {30025, 24160}, {30029, 24165}, {30030, 24170}, {30032, 24175},
        {30033, 24180}, {30080, 24185}, {30087, 24190}, {30112, 24195}, {30250, 24200}, {30251, 24205},
        {30252, 24210}, {30253, 24215}, {30255, 24220}, {30259, 24225}, {30260, 24230}, {30261, 24235},
    };
    for (auto [n, text] : table)
        if (n == number) return text;
    // 0 stands for no entry; StorageErrorMessage tests it as false and then uses the description.
    return 0;
}

// Variant arrays of the exports and back.
SAFEARRAY* idArrayOf(const std::vector<std::int32_t>& ids) {
    // The id array counts from 1, whereas the value arrays made in this file count from 0.
    SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 1, static_cast<std::uint32_t>(ids.size()));
    if (a && !ids.empty()) std::copy(ids.begin(), ids.end(), static_cast<std::int32_t*>(a->data));
    return a;
}

// Takes over 32-bit integers, strings and byte arrays; any other type comes back empty. A null
// string pointer has length 0 and gives an empty text.
base::Variant fromVariant(const VARIANT& v) {
    if (v.vt == VT_I4) return base::Variant(v.lVal);
    if (v.vt == VT_BSTR)
        return base::Variant(utilor::utf8(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal))));
    if (v.vt == (VT_ARRAY | VT_UI1) && v.parray) {
        // The bytes are copied out because GetSummaryInformation destroys the array once it has
        // converted the values.
        const auto* d = static_cast<const std::uint8_t*>(v.parray->data);
        return ByteArrayVariant(std::vector<std::uint8_t>(d, d + v.parray->count));
    }
    return {};
}

// Fills v from a Variant: Long and Integer as 32-bit integers, texts as
// strings, byte arrays as byte arrays, anything else empty.
bool toVariant(const base::Variant& in, VARIANT& v) {
    // Clearing v first means a type not handled below leaves it empty and still returns true.
    // False tells only of a failed allocation.
    v = VARIANT{};
    std::vector<std::uint8_t> bytes;
    if (in.varType() == base::vbLong || in.varType() == base::vbInteger) {
        v.vt = VT_I4;
        v.lVal = base::CLng(in);
    } else if (in.isString()) {
        std::u16string w = utilor::utf16(in.stringValue());
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(w.data(), static_cast<std::uint32_t>(w.size()));
        return v.bstrVal != nullptr;
    } else if (in.isArray() && VariantBytes(in, bytes)) {
        v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<std::uint32_t>(bytes.size()));
        if (!v.parray) return false;
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(v.parray->data));
        // Set last, so that v still counts as empty when the array could not be allocated.
        v.vt = VT_ARRAY | VT_UI1;
    }
    return true;
}

std::string crlf() { return "\r\n"; }

} // namespace

// ------------------------------------------------------------------ bag

void SummaryPropertyBag::WriteProperty(const std::string& name, const base::Variant& value) {
    // Names match without regard to case, so writing "doctitle" after "DocTitle" replaces the
    // value and keeps the first spelling. This keeps each name in the bag once.
    for (auto& e : entries_)
        if (base::StrComp(e.first, name, base::vbTextCompare) == 0) {
            e.second = value;
            return;
        }
    entries_.emplace_back(name, value);
}

// The default stands in only for a name that is absent; an entry written with an empty value
// returns that empty value.
base::Variant SummaryPropertyBag::ReadProperty(const std::string& name, const base::Variant& defaultValue) const {
    for (const auto& e : entries_)
        if (base::StrComp(e.first, name, base::vbTextCompare) == 0) return e.second;
    return defaultValue;
}

bool SummaryPropertyBag::contains(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return base::StrComp(e.first, name, base::vbTextCompare) == 0; });
}

// ------------------------------------------------------------ time records

std::vector<std::uint8_t> SystemTimeBytes(const SystemTime& t) {
    // The day of the week sits between month and day, as in the Windows SYSTEMTIME record. Each
    // field goes low byte first, so the year 2024 (0x07E8) becomes E8 07, and the record has 16
    // bytes.
    const std::uint16_t f[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
    std::vector<std::uint8_t> b;
    for (std::uint16_t v : f) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return b;
}

SystemTime ByteArrayToSystemTime(const base::Variant& value) {
    std::vector<std::uint8_t> b;
    // The array test comes before VariantBytes because that also accepts strings. Anything
    // unsuitable or shorter than 16 bytes gives an all-zero record, for which FormatSystemTime
    // returns "".
    if (!value.isArray() || !VariantBytes(value, b) || b.size() < 16) return {};
    auto f = [&](int i) { return static_cast<std::uint16_t>(b[2 * i] | (b[2 * i + 1] << 8)); };
    return {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}

base::Variant ByteArrayVariant(const std::vector<std::uint8_t>& bytes) {
    std::vector<base::Variant> items;
    items.reserve(bytes.size());
    for (std::uint8_t b : bytes) items.emplace_back(b);
    return base::Variant::arrayOf(std::move(items));
}

// A string is converted to its ANSI bytes, and an array must have one dimension and hold nothing
// but Byte elements. On false, out may already hold the elements before the one that did not fit,
// so use it only on true.
bool VariantBytes(const base::Variant& value, std::vector<std::uint8_t>& out) {
    out.clear();
    if (value.isString()) {
        std::string ansi = base::toAnsi(value.stringValue());
        out.assign(ansi.begin(), ansi.end());
        return true;
    }
    if (!value.isArray() || value.dimensions() != 1) return false;
    // Runs over the array's own bounds, since a Variant array need not start at 0.
    for (std::int32_t i = value.lbound(); i <= value.ubound(); ++i) {
        const base::Variant& e = value.at(i);
        if (e.varType() != base::vbByte) return false;
        out.push_back(base::CByte(e));
    }
    return true;
}

// ------------------------------------------------------------ cCompoundFile

bool cCompoundFile::IsCompoundFile(const std::string& path) { return cfb::hasCompoundSignature(path); }

RootStorage cCompoundFile::CreateCompoundFile(const std::string& path, std::int32_t lOpenFlags) {
    auto mode = decodeMode(lOpenFlags);
    // A new file has to be written, so read-only access is refused along with modes that do not
    // decode. The test of mode comes first, as the dereference needs it.
    if (!mode || mode->access == files::Access::Read) {
        ShowStorageError(stgInvalidFlag, "", "cCompoundFile::CreateCompoundFile", path);
        return {};
    }
    try {
        return RootStorage(cfb::StorageFile::create(path, mode->share));
    } catch (const base::RuntimeError& e) {
        // The runtime number is translated before it is shown: 70 becomes 30032, which selects
        // language text 24175. The caller gets an empty root whether or not a message appears.
        ShowStorageError(StorageErrorNumber(e.number()), e.description(), "cCompoundFile::CreateCompoundFile", path);
        return {};
    }
}

RootStorage cCompoundFile::OpenCompoundFile(const std::string& path, std::int32_t lOpenFlags) {
    // A file that is no compound file is no failure worth a message.
    if (!IsCompoundFile(path)) return {};
    // Checked after the signature, so a bad mode word on a file that is no compound file gives no
    // message either.
    auto mode = decodeMode(lOpenFlags);
    if (!mode) {
        ShowStorageError(stgInvalidFlag, "", "cCompoundFile::OpenCompoundFile", path);
        return {};
    }
    try {
        return RootStorage(cfb::StorageFile::open(path, mode->access, mode->share));
    } catch (const base::RuntimeError& e) {
        ShowStorageError(StorageErrorNumber(e.number()), e.description(), "cCompoundFile::OpenCompoundFile", path);
        return {};
    }
}

std::int32_t cCompoundFile::WriteStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                            const base::Variant& vData, std::int32_t lAccessMode) {
    std::vector<std::uint8_t> bytes;
    // A value that is neither a string nor a one-dimensional byte array gives 0 before the stream
    // is touched.
    if (!VariantBytes(vData, bytes)) return 0;
    return WriteStreamData(pRootStg, strStreamName, bytes, lAccessMode);
}

std::int32_t cCompoundFile::WriteStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                            std::span<const std::uint8_t> data, std::int32_t lAccessMode) {
    // The mode word only has to decode; how the file may be used was settled when its root was
    // created or opened.
    if (!pRootStg || !decodeMode(lAccessMode)) return 0;
    try {
        pRootStg->writeStream(strStreamName, data);
    } catch (const base::RuntimeError&) {
        // The stream could not be written: the caller learns it from 0.
        return 0;
    }
    return 1;
}

bool cCompoundFile::ReadStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                   base::Variant& vData, std::int32_t lAccessMode) {
    std::vector<std::uint8_t> bytes;
    if (!ReadStreamData(pRootStg, strStreamName, bytes, lAccessMode)) return false;
    // An empty stream counts as read and returns true, but vData then keeps what it held. Pass an
    // empty Variant to recognise that case.
    if (!bytes.empty()) vData = ByteArrayVariant(bytes);
    return true;
}

bool cCompoundFile::ReadStreamData(const RootStorage& pRootStg, const std::string& strStreamName,
                                   std::vector<std::uint8_t>& data, std::int32_t lAccessMode) {
    // Asking for the stream first makes a missing one a plain false, with data left as it was. A
    // runtime error raised by the read itself is not caught here and reaches the caller.
    if (!pRootStg || !decodeMode(lAccessMode) || !pRootStg->hasStream(strStreamName)) return false;
    data = pRootStg->readStream(strStreamName);
    return true;
}

std::int32_t cCompoundFile::GetSummaryInformation(const std::string& path, std::int16_t SummaryType,
                                                  const std::vector<std::int32_t>& lIDs, base::Variant& vValues,
                                                  bool bErrorMsg) {
    std::int32_t r = -1;
    // Only an empty vValues is filled. With anything else in it the export is not called and the
    // result stays -1.
    if (vValues.isEmpty()) {
        SAFEARRAY* ids = idArrayOf(lIDs);
        SAFEARRAY* values = nullptr;
        r = ReadSummaryInformation(path.c_str(), SummaryType, &ids, &values);
        // A result of 1 without an array leaves vValues empty, which is why
        // GetFileSummaryInformation asks isArray before it indexes.
        if (r == 1 && values) {
            std::vector<base::Variant> items;
            const auto* v = static_cast<const VARIANT*>(values->data);
            for (std::uint32_t i = 0; i < values->count; ++i) items.push_back(fromVariant(v[i]));
            vValues = base::Variant::arrayOf(std::move(items));
        }
        // Both arrays belong to this method, including the one the export handed back, and are
        // released whatever the result was.
        if (values) SafeArrayDestroy(values);
        if (ids) SafeArrayDestroy(ids);
    }
    if (bErrorMsg && r != 1) {
        auto& s = lang::Sprache();
        // -3, -2 and -1 each have a reason text of their own; every other failure shares 24110.
        const int reason = r == -3 ? 24105 : r == -2 ? 24100 : r == -1 ? 24095 : 24110;
        forms::MsgBox(s.ResS(24090) + crlf() + crlf() + s.ResS(reason),
                      forms::vbOKOnly | forms::vbExclamation | forms::vbSystemModal, s.ResS(780));
    }
    return r;
}

std::int32_t cCompoundFile::SetSummaryInformation(const std::string& path, std::int16_t SummaryType,
                                                  const std::vector<std::int32_t>& lIDs, const base::Variant& vValues,
                                                  bool bErrorMsg) {
    std::int32_t r = -1;
    // Anything but a one-dimensional array skips the export and leaves -1, reported below with
    // text 24095.
    if (vValues.isArray() && vValues.dimensions() == 1) {
        SAFEARRAY* ids = idArrayOf(lIDs);
        SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<std::uint32_t>(vValues.elementCount()));
        bool ok = ids && values;
        if (ok) {
            auto* v = static_cast<VARIANT*>(values->data);
            std::uint32_t k = 0;
            // i follows the source's bounds while k fills from 0, so elements 1 to 3 go to slots 0
            // to 2. The loop stops at the first value that cannot be converted.
            for (std::int32_t i = vValues.lbound(); ok && i <= vValues.ubound(); ++i) ok = toVariant(vValues.at(i), v[k++]);
        }
        // After a failed allocation or conversion the export is not called, so a half-filled array
        // never reaches the file; the result is then 0.
        r = ok ? WriteSummaryInformation(path.c_str(), SummaryType, &ids, &values) : 0;
        if (values) SafeArrayDestroy(values);
        if (ids) SafeArrayDestroy(ids);
    }
    if (bErrorMsg && r != 1) {
        auto& s = lang::Sprache();
        forms::MsgBox(s.ResS(24115) + crlf() + crlf() + s.ResS(r == -1 ? 24095 : 24110),
                      forms::vbOKOnly | forms::vbExclamation | forms::vbSystemModal, s.ResS(780));
    }
    return r;
}

std::int32_t cCompoundFile::GetFileSummaryInformation(const std::string& path,
                                                      std::shared_ptr<SummaryPropertyBag>& pProps, bool bErrorMsg) {
    // Dropping the caller's bag first means that pProps stays null when neither property set can
    // be read.
    pProps.reset();
    // The order matters, because the values are picked by position: indexes 0 to 7 are the plain
    // properties, 8 to 10 the times, 11 to 14 the counts and the application name. Id 11, for
    // instance, is at index 8 and becomes the last-printed time. Adding an id means shifting the
    // indexes and name lists below.
    static const std::vector<std::int32_t> ids1 = {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18};
    // Same positions as in keys below: id 14 is at index 3 and becomes DocManager.
    static const std::vector<std::int32_t> ids2 = {2, 5, 6, 14, 15};
    try {
        base::Variant values;
        const std::int32_t r1 = GetSummaryInformation(path, 1, ids1, values, bErrorMsg);
        if (r1 == 1) {
            pProps = std::make_shared<SummaryPropertyBag>();
            // With no array to index, every name is still written, with an empty value.
            auto value = [&](int k) { return values.isArray() ? values.at(k) : base::Variant(); };
            const char* plain[] = {"DocTitle", "DocSubject", "DocAuthor", "DocKeywords", "DocComments",
                                   "DocTemplate", "DocLastSavedBy", "DocTotalEditingTime"};
            for (int k = 0; k < 8; ++k) pProps->WriteProperty(plain[k], value(k));
            const char* times[3][3] = {
                {"DocLastPrintedString", "DocLastPrintedStringShort", "DocLastPrintedByteArray"},
                {"DocCreateDateTimeString", "DocCreateDateTimeStringShort", "DocCreateDateTimeByteArray"},
                {"DocLastSavedString", "DocLastSavedStringShort", "DocLastSavedByteArray"},
            };
            // Each time is stored three ways from one value: long text, short text and the value
            // as read. For t = 1 this is index 9, id 12, the creation time. A time that is missing
            // or too short gives two empty texts.
            for (int t = 0; t < 3; ++t) {
                const base::Variant v = value(8 + t);
                const SystemTime rec = ByteArrayToSystemTime(v);
                pProps->WriteProperty(times[t][0], FormatSystemTime(rec, "Long Date", "Long Time"));
                pProps->WriteProperty(times[t][1], FormatSystemTime(rec, "Short Date", "Short Time"));
                pProps->WriteProperty(times[t][2], v);
            }
            const char* counts[] = {"DocNumberOfPages", "DocNumberOfWords", "DocNumberOfChars", "DocNameOfCreatingApp"};
            for (int k = 0; k < 4; ++k) pProps->WriteProperty(counts[k], value(11 + k));
        }
        // Needed before the second read: GetSummaryInformation answers -1 when vValues still holds
        // the first set.
        values = base::Variant();
        const std::int32_t r2 = GetSummaryInformation(path, 2, ids2, values, bErrorMsg);
        if (r2 == 1) {
            // The second set may be readable when the first was not; the bag is then made here and
            // holds these five properties only.
            if (!pProps) pProps = std::make_shared<SummaryPropertyBag>();
            const char* keys[] = {"DocCategory", "DocLines", "DocParagraphs", "DocManager", "DocCompany"};
            for (int k = 0; k < 5; ++k) pProps->WriteProperty(keys[k], values.isArray() ? values.at(k) : base::Variant());
        }
        // 1 needs both sets. A result of 0 can still come with a partly filled bag, so a caller
        // that can use a part tests pProps as well.
        return r1 == 1 && r2 == 1 ? 1 : 0;
    } catch (const base::RuntimeError& e) {
        // A value the bag cannot take ends the read; what was written stays.
        ShowStorageError(e.number(), e.description(), "cCompoundFile::GetFileSummaryInformation", path);
        return 0;
    }
}

std::string cCompoundFile::FormatSystemTime(const SystemTime& t, const std::string& dateFormat,
                                            const std::string& timeFormat) {
    // An all-zero record, such as ByteArrayToSystemTime returns for a missing time, means no date
    // and must not reach DateSerial.
    if (t.day == 0 || t.month == 0 || t.year == 0) return "";
    try {
        // Date and time are built and formatted separately, each with its own format, then joined
        // by one blank.
        const double date = base::DateSerial(t.year, t.month, t.day);
        const double time = base::TimeSerial(t.hour, t.minute, t.second);
        return base::Format(base::Variant::date(date), dateFormat) + " " +
               base::Format(base::Variant::date(time), timeFormat);
    } catch (const base::RuntimeError&) {
        // A record outside the runtime's dates has no text.
        return "";
    }
}

// Translates runtime errors to storage numbers, for example 53 (file not found) to 30002. Numbers
// from 30000 up are taken as already translated and pass unchanged; any other, such as 62, becomes
// 30253.
std::int32_t cCompoundFile::StorageErrorNumber(std::int32_t runtimeNumber) {
    switch (runtimeNumber) {
    case 53: return 30002;
    case 76: return 30003;
    case 67: return 30004;
    case 75: return 30005;
    case 7: return 30008;
    case 57: return 30030;
    case 70: return 30032;
    case 58: return 30080;
    case 5: return 30087;
    case 61: return 30112;
    case 321: return 30251;
    case 52: return 30252;
    default: return runtimeNumber >= 30000 ? runtimeNumber : stgUnknown;
    }
}

std::string cCompoundFile::StorageErrorMessage(std::int32_t number, const std::string& description,
                                               const std::string& source, const std::string& path) {
    auto& s = lang::Sprache();
    std::string text;
    // These two numbers show their constant's name instead of a language text. After them comes
    // the table, and last the description, which serves numbers without an entry, such as the
    // untranslated ones from GetFileSummaryInformation.
    if (number == 30257)
        text = "STG_E_NOTCURRENT";
    else if (number == 30258)
        text = "STG_E_REVERTED";
    else if (int t = storageTextNumber(number))
        text = s.ResS(t);
    else
        text = description;
    std::string msg = s.ResS(24240) + crlf() + crlf() + text + crlf() + crlf();
    // The path and module lines appear only when there is something to put in them.
    if (!path.empty()) msg += "Datei: " + path + crlf();
    if (!source.empty()) msg += "Modul: " + source;
    return msg;
}

void cCompoundFile::ShowStorageError(std::int32_t number, const std::string& description, const std::string& source,
                                     const std::string& path) {
    // The switch silences the message alone; the methods that call this return their failure value
    // either way.
    if (!showErrorMsg_) return;
    forms::MsgBox(StorageErrorMessage(number, description, source, path),
                  forms::vbOKOnly | forms::vbCritical | forms::vbSystemModal, lang::Sprache().ResS(1110));
}

} // namespace documents
