// Reading and encoding the print-header library's storages and variant
// streams; see the header for the layout.
#include "printserver/DruckKopfFormat.h"

#include "native/utilor/BstrText.h"
#include "platform/cfb/CompoundFile.h"

namespace prevora {
namespace {

// Translates between the in-memory tree of a print-header library and plain values. A reader first
// builds a checked path with kopfPfad or unterSpeicher, fetches the bytes with stream and, except
// for the drawing, decodes them with LiesVariant. LongVariant and StringVariant produce the same
// byte layout for writing. Nothing here changes the tree or keeps state, and problems found here
// leave as a DruckKopfFehler.
constexpr std::uint16_t kVtLong = 3;
constexpr std::uint16_t kVtString = 8;

// The caller must make sure that four bytes exist at the offset. The top byte is widened to
// unsigned first, because shifting a value of 128 or more by 24 would overflow a signed int.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The header storage's path; 30002 when there is none.
std::string kopfPfad(const cfb::CompoundWriter& root, const std::string& name)
{
    PruefeKopfName(name);
    if (!root.hasStorage(name))
        throw DruckKopfFehler{30002};
    return name;
}

std::vector<std::uint8_t> stream(const cfb::CompoundWriter& root, const std::string& path)
{
    if (!root.hasStream(path))
        throw DruckKopfFehler{30002};
    return root.streamData(path);
}

std::string unterSpeicher(const cfb::CompoundWriter& root, const std::string& kopf, const char* name)
{
    const std::string storage = kopfPfad(root, kopf) + "/" + name;
    if (!root.hasStorage(storage))
        throw DruckKopfFehler{30002};
    return storage;
}

} // namespace

// The length is counted in bytes, so an umlaut in UTF-8 uses two of the 31. A slash is refused
// because it separates the parts of a path in the tree.
void PruefeKopfName(const std::string& name)
{
    if (name.empty() || name.size() > 31 || name.find('/') != std::string::npos)
        throw DruckKopfFehler{30252};
}

// 1900 is 0x076C and becomes 03 00 6C 07 00 00. The cast to unsigned makes the shifts well defined
// for negative values, so -1 gives four FF bytes.
std::vector<std::uint8_t> LongVariant(std::int32_t v)
{
    std::vector<std::uint8_t> b{kVtLong, 0};
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return b;
}

// The length field counts bytes, not characters, and no terminator follows: "Aü" gives 08 00 04 00
// 00 00 41 00 FC 00.
std::vector<std::uint8_t> StringVariant(const std::string& text)
{
    const std::u16string w = utilor::utf16(text);
    const std::uint32_t n = static_cast<std::uint32_t>(w.size() * 2);
    std::vector<std::uint8_t> b{kVtString, 0};
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    for (char16_t c : w) {
        b.push_back(static_cast<std::uint8_t>(c & 0xFF));
        b.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return b;
}

KopfVariant LiesVariant(const std::vector<std::uint8_t>& b)
{
    if (b.size() < 6)
        throw DruckKopfFehler{30030};
    KopfVariant v;
    v.type = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    if (v.type == kVtLong) {
        v.number = static_cast<std::int32_t>(le32(b, 2));
        v.text = std::to_string(v.number);
        return v;
    }
    if (v.type == kVtString) {
        const std::uint32_t n = le32(b, 2);
        // The size is at least 6 here, so the subtraction cannot wrap, whereas n + 6 could. An odd
        // n would split a UTF-16 unit. Bytes after the text are ignored.
        if (n % 2 != 0 || n > b.size() - 6)
            throw DruckKopfFehler{30030};
        std::u16string w(n / 2, u'\0');
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<char16_t>(b[6 + 2 * i] | (b[7 + 2 * i] << 8));
        v.text = utilor::utf8(w);
        return v;
    }
    throw DruckKopfFehler{30030};
}

std::vector<std::string> KopfNamen(const cfb::CompoundWriter& root)
{
    std::vector<std::string> names;
    for (const auto& e : root.entries())
        if (e.storage)
            names.push_back(e.name);
    return names;
}

// One unreadable variable fails the whole call, so the caller gets complete pairs or an exception.
std::vector<std::string> KopfVariablen(const cfb::CompoundWriter& root, const std::string& kopf)
{
    const std::string storage = unterSpeicher(root, kopf, "Variablen");
    std::vector<std::string> out;
    for (const auto& e : root.entries(storage)) {
        if (e.storage)
            continue;
        out.push_back(e.name);
        out.push_back(LiesVariant(stream(root, storage + "/" + e.name)).text);
    }
    return out;
}

std::vector<std::string> KopfBerechtigungen(const cfb::CompoundWriter& root, const std::string& kopf)
{
    const std::string storage = unterSpeicher(root, kopf, "Berechtigungen");
    std::vector<std::string> out;
    for (const auto& e : root.entries(storage))
        if (!e.storage)
            out.push_back(LiesVariant(stream(root, storage + "/" + e.name)).text);
    return out;
}

// The drawing is stored as raw bytes without a type field, so it does not pass through
// LiesVariant.
std::vector<std::uint8_t> KopfZeichnung(const cfb::CompoundWriter& root, const std::string& kopf)
{
    return stream(root, kopfPfad(root, kopf) + "/Kopfdaten");
}

std::string KopfAnmerkung(const cfb::CompoundWriter& root, const std::string& kopf)
{
    return LiesVariant(stream(root, kopfPfad(root, kopf) + "/Anmerkung")).text;
}

void KopfAusmasse(const cfb::CompoundWriter& root, const std::string& kopf, std::int32_t& breite, std::int32_t& hoehe)
{
    const std::string k = kopfPfad(root, kopf);
    const KopfVariant w = LiesVariant(stream(root, k + "/Kopfbreite"));
    const KopfVariant h = LiesVariant(stream(root, k + "/Kopfhoehe"));
    // Both values are read and checked before either output is set, so a failure leaves the
    // caller's variables unchanged.
    if (w.type != kVtLong || h.type != kVtLong)
        throw DruckKopfFehler{30030};
    breite = w.number;
    hoehe = h.number;
}

} // namespace prevora
