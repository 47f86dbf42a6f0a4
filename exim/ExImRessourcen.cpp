// The resource converters, one table per kind and direction: what each
// catalogue index reads or writes, at which offset and how.
#include "exim/ExImRessourcen.h"

#include "exim/ExIm_p.h"

#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

namespace exim {

namespace {

// Converts single fields between a resource's fixed-layout record, held as a byte string, and the
// values of an import or export. The field name is looked up in the catalogue, its index picks a
// row of the table for that kind and direction, and the row's art steers one switch in importieren
// or exportieren. Table order and catalogue order must therefore agree. Long texts lie outside the
// record in a block file reached through RessourcenTexte; the record holds only their start block.
// They are filed under the record's key, so the key must be in place before they are written or
// read.
constexpr std::int16_t BlockText = 102;  // characters per block of a resource text

enum class Ein : std::uint8_t {
    Text,         // text of width
    GrossText,    // text of width in capitals
    Real8,
    Real4,
    Ganz16,
    Hundertstel,  // the number times 100 as a whole 16-bit number
    Ganz16Leer,   // as Ganz16, an empty value -1
    Datum,        // day number (16-bit)
    JNCode,       // "N" 0, "J" 1, anything else 2 (16-bit)
    JNBit,        // bit 5 of the 4-character flag text
    KetteT,       // long text chain, field holds its first block
    KetteA,       // note chain
    Nicht,        // recognised, never imported
};
// One import row. The offset counts bytes from the start of the record, and breite matters only to
// the text kinds, since the others have a size fixed by art.
struct EinFeld {
    Ein art;
    std::uint16_t offset = 0;
    std::uint8_t breite = 0;
};

// Export kinds are not a mirror of Ein: several fields are written one way and read back another,
// such as the surcharge codes, which export as empty when out of range.
enum class Aus : std::uint8_t {
    Schluessel,  // the key, trimmed
    Text,        // text of width, trimmed
    TextRoh,     // text of width as stored
    Real8,
    Real4,
    Ganz16,
    Hundertstel,  // 16-bit divided by 100
    Datum,
    JNCode,  // 0 "N", 1 "J", else no value
    JNBit,   // "J" when bit 5 of the flag text is set, else "N"
    KetteT,
    KetteA,
    Zuschlag,       // surcharge code, empty outside 0..99
    ZuschlagSumme,  // sum of the rates of the three codes
    Kz2,            // the equipment's two-character code
};
// Schluessel, ZuschlagSumme and Kz2 rows carry no offset, because exportieren supplies the
// positions for them itself.
struct AusFeld {
    Aus art;
    std::uint16_t offset = 0;
    std::uint8_t breite = 0;
};

// Import tables, index by index (index 0 is the key at 1, width 14).
const EinFeld LohnEin[] = {
    {Ein::Text, 1, 14},     {Ein::Text, 17, 40},   {Ein::KetteT, 89},     {Ein::Text, 57, 4},
    {Ein::Real8, 125},      {Ein::Real8, 133},     {Ein::Real8, 141},     {Ein::Real8, 149},
    {Ein::JNCode, 157},     {Ein::Real8, 73},      {Ein::Datum, 61},      {Ein::Ganz16, 115},
    {Ein::Ganz16, 117},     {Ein::Ganz16Leer, 109}, {Ein::Ganz16Leer, 111}, {Ein::Ganz16Leer, 113},
    {Ein::Nicht},           {Ein::KetteA, 93},
};
// Row position is the catalogue index, so a row may only be added or removed together with its
// catalogue entry and the matching row in MaterialAus. The Nicht row at 23 holds the place of the
// computed ZuschlagSumme and keeps the note chain at 24.
const EinFeld MaterialEin[] = {
    {Ein::Text, 1, 14},      {Ein::Text, 17, 40},     {Ein::KetteT, 89},       {Ein::Text, 57, 4},
    {Ein::Real8, 119},       {Ein::Hundertstel, 127}, {Ein::GrossText, 203, 4}, {Ein::Real8, 129},
    {Ein::Real8, 137},       {Ein::Hundertstel, 153}, {Ein::Real4, 155},       {Ein::Real4, 159},
    {Ein::Text, 173, 8},     {Ein::Real8, 183},       {Ein::JNBit, 69},        {Ein::Text, 163, 10},
    {Ein::Real8, 73},        {Ein::Datum, 61},        {Ein::Ganz16, 115},      {Ein::Ganz16, 117},
    {Ein::Ganz16Leer, 109},  {Ein::Ganz16Leer, 111},  {Ein::Ganz16Leer, 113},  {Ein::Nicht},
    {Ein::KetteA, 93},
};
const EinFeld GeraetEin[] = {
    {Ein::Text, 1, 14},     {Ein::Text, 17, 40},    {Ein::KetteT, 89},      {Ein::Text, 57, 4},
    {Ein::Real8, 131},      {Ein::Real8, 139},      {Ein::Real8, 147},      {Ein::Text, 202, 2},
    {Ein::Text, 156, 1},    {Ein::Text, 157, 1},    {Ein::Real4, 158},      {Ein::Real4, 166},
    {Ein::Text, 119, 12},   {Ein::Real8, 73},       {Ein::Real8, 170},      {Ein::Ganz16, 115},
    {Ein::Ganz16, 204},     {Ein::Ganz16, 206},     {Ein::Ganz16Leer, 109}, {Ein::Ganz16Leer, 111},
    {Ein::Ganz16Leer, 113}, {Ein::Nicht},           {Ein::KetteA, 93},
};

const AusFeld LohnAus[] = {
    {Aus::Schluessel},    {Aus::Text, 17, 40},  {Aus::KetteT, 89},    {Aus::Text, 57, 4},
    {Aus::Real8, 125},    {Aus::Real8, 133},    {Aus::Real8, 141},    {Aus::Real8, 149},
    {Aus::JNCode, 157},   {Aus::Real8, 73},     {Aus::Datum, 61},     {Aus::Ganz16, 115},
    {Aus::Ganz16, 117},   {Aus::Zuschlag, 109}, {Aus::Zuschlag, 111}, {Aus::Zuschlag, 113},
    {Aus::ZuschlagSumme}, {Aus::KetteA, 93},
};
const AusFeld MaterialAus[] = {
    {Aus::Schluessel},      {Aus::Text, 17, 40},     {Aus::KetteT, 89},        {Aus::Text, 57, 4},
    {Aus::Real8, 119},      {Aus::Hundertstel, 127}, {Aus::TextRoh, 203, 4},   {Aus::Real8, 129},
    {Aus::Real8, 137},      {Aus::Hundertstel, 153}, {Aus::Real4, 155},        {Aus::Real4, 159},
    {Aus::Text, 173, 8},    {Aus::Real8, 183},       {Aus::JNBit, 69},         {Aus::Text, 163, 10},
    {Aus::Real8, 73},       {Aus::Datum, 61},        {Aus::Ganz16, 115},       {Aus::Ganz16, 117},
    {Aus::Zuschlag, 109},   {Aus::Zuschlag, 111},    {Aus::Zuschlag, 113},     {Aus::ZuschlagSumme},
    {Aus::KetteA, 93},
};
// Index 7 is imported as plain text at 202 but exported through Kz2, which hands the whole record
// to G_MigrateKz2 instead of reading two bytes here.
const AusFeld GeraetAus[] = {
    {Aus::Schluessel},    {Aus::Text, 17, 40},  {Aus::KetteT, 89},    {Aus::Text, 57, 4},
    {Aus::Real8, 131},    {Aus::Real8, 139},    {Aus::Real8, 147},    {Aus::Kz2},
    {Aus::Text, 156, 1},  {Aus::Text, 157, 1},  {Aus::Real4, 158},    {Aus::Real4, 166},
    {Aus::Text, 119, 12}, {Aus::Real8, 73},     {Aus::Real8, 170},    {Aus::Ganz16, 115},
    {Aus::Ganz16, 204},   {Aus::Ganz16, 206},   {Aus::Zuschlag, 109}, {Aus::Zuschlag, 111},
    {Aus::Zuschlag, 113}, {Aus::ZuschlagSumme}, {Aus::KetteA, 93},
};

// Pads a short or empty record with zero bytes to LohnSatzLaenge, for all three kinds; a longer
// one keeps its length. The offsets in the tables must fit within that length. The span points
// into satz, so satz must not be resized while the span is in use.
std::span<char> puffer(std::string& satz)
{
    if (satz.size() < core::LohnSatzLaenge)
        satz.resize(core::LohnSatzLaenge, '\0');
    return {satz.data(), satz.size()};
}

// Index of the first catalogue entry equal to feld, -1 when none.
int feldIndex(const FeldKatalog& kat, const std::string& feld) { return kat.indexOf(feld); }

// k must be a valid position in FeldNamen, as the name there opens the message.
[[noreturn]] void zuGross(const FeldKatalog& kat, int k, const std::string& v)
{
    throw base::RuntimeError(6, {}, kat.FeldNamen[std::size_t(k)] + " ´" + v + "´");
}

// Parses the value and also replaces it with its normalised text, so the caller of the import sees
// the rewritten form afterwards.
double nachZahlregel(base::Variant& value)
{
    std::string v = base::CStr(value);
    ZahlNormieren(v);
    value = base::Variant(v);
    return detail::zahl(v);
}

std::int16_t ganz16(double x, const FeldKatalog& kat, int k, const base::Variant& value)
{
    const double r = base::roundHalfEven(x);
    // The negated test also turns away NaN, which would pass a check written as r < -32768 || r >
    // 32767.
    if (!(r >= -32768 && r <= 32767))
        zuGross(kat, k, base::CStr(value));
    return std::int16_t(r);
}

// Today as text with two-digit day and month, day 5 of month 3 giving "05.03." before the year, in
// the form handed to EDate2Num.
std::string heute()
{
    const double d = base::Date();
    auto zwei = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
    return zwei(base::Day(d)) + "." + zwei(base::Month(d)) + "." + std::to_string(base::Year(d));
}

// Stores the text as a chain of blocks and puts the number of its first block into the record. The
// owner is the record's first byte plus the 14 key characters as they stand now, so importing the
// key after a chain would leave that chain filed under the old key.
void ketteSchreiben(std::span<char> s, std::uint16_t offset, const char* letter, const std::string& text,
                    RessourcenTexte& bm)
{
    if (bm.kanal <= 0)
        return;  // no block file: the chain field stays as it is
    const std::string owner = std::string(1, s[0]) + std::string(s.data() + 1, 14);
    std::vector<std::int32_t> bloecke(1002, 0);
    // Converted before the call, so the blocks are cut from the ANSI text and not from the wider
    // internal form.
    std::string ansi = base::toAnsi(text);
    core::DB_FolgeText(2, BlockText, letter, owner, bm.kanal, bm.letzterBlock, bloecke, ansi, 32);
    core::SF_PutI32(s, offset, bloecke[1]);
}

// Letter and owner must be the same as in ketteSchreiben. A start block of 0 or less, or no open
// block file, gives an empty text. Line breaks become single spaces, so the exported text has none
// of the CR LF pairs it was stored with.
std::string ketteLesen(std::span<const char> s, std::uint16_t offset, const char* letter, RessourcenTexte& bm)
{
    const std::int32_t start = core::SF_GetI32(s, offset);
    if (start <= 0 || bm.kanal <= 0)
        return {};
    const std::string owner = std::string(1, s[0]) + std::string(s.data() + 1, 14);
    const std::string t = core::DB_FolgeTextLesen(BlockText, letter, owner, bm.kanal, bm.letzterBlock, start, 1000);
    return base::Replace(base::fromAnsi(t), "\r\n", " ");
}

// Writes one field into the record. An unknown name, an index beyond the table, a Nicht row or a
// field switched off by the options returns before satz or value is touched. An out-of-range
// number throws before its field is written, though the record may already have been padded.
void importieren(std::span<const EinFeld> tabelle, std::string& satz, const FeldKatalog& kat,
                 const std::string& feld, const ImportOptionen& o, base::Variant& value, RessourcenTexte& bm)
{
    const int k = feldIndex(kat, feld);
    if (k < 0 || std::size_t(k) >= tabelle.size())
        return;
    const EinFeld& f = tabelle[std::size_t(k)];
    if (f.art == Ein::Nicht)
        return;
    // The key at index 0 is written whatever the options say.
    if (k != 0 && !detail::schreiben(o, k))
        return;
    std::span<char> s = puffer(satz);
    const std::string v = base::CStr(value);
    switch (f.art) {
    case Ein::Text: core::SF_PutText(s, f.offset, f.breite, v); break;
    case Ein::GrossText: core::SF_PutText(s, f.offset, f.breite, base::UCase(v)); break;
    case Ein::Real8: core::SF_PutF64(s, f.offset, nachZahlregel(value)); break;
    case Ein::Real4: {
        const double x = nachZahlregel(value);
        // Checked before the cast, because converting a double beyond the float range is undefined
        // in C++.
        if (std::fabs(x) > double(std::numeric_limits<float>::max()))
            zuGross(kat, k, v);
        const float r = float(x);
        // Copied bytewise, as offsets such as 155 are not aligned for a float.
        std::memcpy(s.data() + f.offset, &r, 4);
        break;
    }
    case Ein::Ganz16: core::SF_PutI16(s, f.offset, ganz16(nachZahlregel(value), kat, k, value)); break;
    // Scaled before rounding: 12.5 is stored as 1250, and the limits for the entered number are
    // -327.68 and 327.67.
    case Ein::Hundertstel: core::SF_PutI16(s, f.offset, ganz16(nachZahlregel(value) * 100, kat, k, value)); break;
    case Ein::Ganz16Leer:
        // Tested on the untouched text, so a blank becomes -1 and not a code 0.
        if (base::Trim(v).empty())
            core::SF_PutI16(s, f.offset, -1);
        else
            core::SF_PutI16(s, f.offset, ganz16(nachZahlregel(value), kat, k, value));
        break;
    case Ein::Datum: {
        std::int32_t tag = addon::EDate2Num(v);
        // A text that yields no day number of at least 1 is replaced by today's date; only then is
        // the upper limit checked.
        if (tag < 1)
            tag = addon::EDate2Num(heute());
        if (tag > 32767)
            zuGross(kat, k, v);
        core::SF_PutI16(s, f.offset, std::int16_t(tag));
        break;
    }
    case Ein::JNCode: {
        const std::string g = base::UCase(v);
        // Any other text, an empty one included, is stored as 2, which exportieren returns as no
        // value.
        core::SF_PutI16(s, f.offset, g == "N" ? 0 : g == "J" ? 1 : 2);
        break;
    }
    case Ein::JNBit: {
        // The four characters are taken out, changed in one bit and put back, so the other flags
        // in them survive.
        std::string bits(s.data() + f.offset, 4);
        addon::SetBit(bits, 5, base::UCase(v) == "J");
        std::memcpy(s.data() + f.offset, bits.data(), 4);
        break;
    }
    case Ein::KetteT: ketteSchreiben(s, f.offset, "T", v, bm); break;
    case Ein::KetteA: ketteSchreiben(s, f.offset, "A", v, bm); break;
    case Ein::Nicht: break;
    }
}

// Reads one field. An unknown name or an index beyond the table gives an empty Variant, which is
// distinct from the empty text returned for an out-of-range surcharge code. satz is not const
// because a short record is padded here too.
base::Variant exportieren(std::span<const AusFeld> tabelle, std::string& satz, const FeldKatalog& kat,
                          const std::string& feld, RessourcenTexte& bm)
{
    const int k = feldIndex(kat, feld);
    if (k < 0 || std::size_t(k) >= tabelle.size())
        return {};
    const AusFeld& f = tabelle[std::size_t(k)];
    std::span<char> s = puffer(satz);
    switch (f.art) {
    case Aus::Schluessel: return base::Trim(core::SF_GetText(s, 1, 14));
    case Aus::Text: return base::Trim(core::SF_GetText(s, f.offset, f.breite));
    case Aus::TextRoh: return core::SF_GetText(s, f.offset, f.breite);
    case Aus::Real8: return core::SF_GetF64(s, f.offset);
    case Aus::Real4: {
        float r = 0;
        std::memcpy(&r, s.data() + f.offset, 4);
        return base::Variant(r);
    }
    case Aus::Ganz16: return core::SF_GetI16(s, f.offset);
    // The cast makes this a floating-point division, so 1250 comes back as 12.5 and not 12.
    case Aus::Hundertstel: return double(core::SF_GetI16(s, f.offset)) / 100;
    case Aus::Datum: return addon::ENum2Date(core::SF_GetI16(s, f.offset));
    case Aus::JNCode: {
        const std::int16_t c = core::SF_GetI16(s, f.offset);
        return c == 0 ? base::Variant("N") : c == 1 ? base::Variant("J") : base::Variant();
    }
    case Aus::JNBit:
        return base::Variant(addon::GetBit(std::string_view(s.data() + f.offset, 4), 5) ? "J" : "N");
    case Aus::KetteT: return ketteLesen(s, f.offset, "T", bm);
    case Aus::KetteA: return ketteLesen(s, f.offset, "A", bm);
    case Aus::Zuschlag: {
        const std::int16_t c = core::SF_GetI16(s, f.offset);
        return c < 0 || c > 99 ? base::Variant("") : base::Variant(c);
    }
    case Aus::ZuschlagSumme:
        for (std::uint16_t o : {109, 111, 113}) {
            const std::int16_t c = core::SF_GetI16(s, o);
            // Here -1 is accepted as "no code", unlike in the Zuschlag case, where it exports as
            // empty. Codes -1, 5 and 12 pass, while a single 150 makes the result empty.
            if (c < -1 || c > 99)
                return base::Variant("");
        }
        return 0.0;  // no surcharge rates are kept in this program
    case Aus::Kz2: return core::G_MigrateKz2(s);
    }
    return {};
}

} // namespace

// For numeric fields value comes back normalised, and a number or date too large for its field
// throws. Import the key before the text chains.
void ImportLohn(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& o,
                base::Variant& value, RessourcenTexte& bm)
{
    importieren(LohnEin, satz, kat, feld, o, value, bm);
}
void ImportMaterial(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& o,
                    base::Variant& value, RessourcenTexte& bm)
{
    importieren(MaterialEin, satz, kat, feld, o, value, bm);
}
// Index 6 is stored in capitals, and indices 5 and 9 are kept as hundredths.
void ImportGeraet(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& o,
                  base::Variant& value, RessourcenTexte& bm)
{
    importieren(GeraetEin, satz, kat, feld, o, value, bm);
}

base::Variant ExpWertLohn(std::string& satz, const FeldKatalog& kat, const std::string& feld, RessourcenTexte& bm)
{
    return exportieren(LohnAus, satz, kat, feld, bm);
}
// Index 6 comes back untrimmed, with whatever padding the record holds.
base::Variant ExpWertMaterial(std::string& satz, const FeldKatalog& kat, const std::string& feld,
                              RessourcenTexte& bm)
{
    return exportieren(MaterialAus, satz, kat, feld, bm);
}
base::Variant ExpWertGeraet(std::string& satz, const FeldKatalog& kat, const std::string& feld, RessourcenTexte& bm)
{
    return exportieren(GeraetAus, satz, kat, feld, bm);
}

} // namespace exim
