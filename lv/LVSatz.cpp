// Typed fields of LVSatz over its stored bytes; the offsets are those of the
// table in the header.
#include "lv/LVSatz.h"

#include "lv/LVDatei_p.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"

namespace lv {

namespace {

// Turns a field number counted from 1 into a zero-based step for the offset sums below. The
// callers pass their own upper limit and field name, so the error text reads like
// "LVSatz.Umlage(3)".
std::size_t index(int k, int hoechstens, const char* feld)
{
    // Tested while k is still signed: a k of 0 would become a huge std::size_t after the
    // subtraction and point far outside the record.
    if (k < 1 || k > hoechstens)
        base::raiseError(9, std::string("LVSatz.") + feld + "(" + std::to_string(k) + ")");
    return std::size_t(k - 1);
}

} // namespace

LVSatz::LVSatz() : b_(std::size_t(LVSatzLaenge), '\0') { core::InitLVSatz(b_); }

LVSatz::LVSatz(std::string bytes) : b_(std::move(bytes))
{
    // The accessors work at fixed offsets, the furthest ending at byte 356, so the length is
    // settled once here. The test reads b_ because bytes has already been moved from.
    if (b_.size() != std::size_t(LVSatzLaenge))
        base::raiseError(5, "LVSatz: " + std::to_string(b_.size()) + " Bytes statt 384");
}

// Each text getter and its setter repeat the same offset and width, so a change to one must be
// made to the other.
std::string LVSatz::PosArt() const { return core::SF_GetText(b_, 0, 2); }
void LVSatz::setPosArt(std::string_view v) { core::SF_PutText(b_, 0, 2, v); }
std::string LVSatz::OZ() const { return core::SF_GetText(b_, 6, 14); }
void LVSatz::setOZ(std::string_view v) { core::SF_PutText(b_, 6, 14, v); }
std::string LVSatz::Kurztext() const { return core::SF_GetText(b_, 20, 43); }
void LVSatz::setKurztext(std::string_view v) { core::SF_PutText(b_, 20, 43, v); }
std::string LVSatz::PosTyp() const { return core::SF_GetText(b_, 63, 1); }
void LVSatz::setPosTyp(std::string_view v) { core::SF_PutText(b_, 63, 1, v); }
std::string LVSatz::Einheit() const { return core::SF_GetText(b_, 67, 4); }
void LVSatz::setEinheit(std::string_view v) { core::SF_PutText(b_, 67, 4, v); }
std::string LVSatz::LBNr() const { return core::SF_GetText(b_, 83, 7); }
void LVSatz::setLBNr(std::string_view v) { core::SF_PutText(b_, 83, 7, v); }
std::string LVSatz::Baukostenschluessel() const { return core::SF_GetText(b_, 90, 6); }
void LVSatz::setBaukostenschluessel(std::string_view v) { core::SF_PutText(b_, 90, 6, v); }
std::string LVSatz::Markierung() const { return core::SF_GetText(b_, 353, 1); }
void LVSatz::setMarkierung(std::string_view v) { core::SF_PutText(b_, 353, 1, v); }

// Taken as raw bytes, not through SF_GetText, since a character conversion would alter flag bytes
// above 127.
std::string LVSatz::PosFlags() const { return b_.substr(100, 8); }
void LVSatz::setPosFlags(std::string_view bytes8)
{
    // The replace below puts in the whole view whatever its length. Seven bytes would shrink the
    // record to 383 and shift each field behind the flags, Menge from 109 to 108.
    if (bytes8.size() != 8)
        base::raiseError(5, "LVSatz.PosFlags: " + std::to_string(bytes8.size()) + " Bytes statt 8");
    b_.replace(100, 8, bytes8);
}
// Bit numbers count from the start of the flag bytes at 100, not from the start of the record.
bool LVSatz::flag(int32_t bit) const { return addon::GetBit(std::string_view(b_).substr(100, 8), bit); }
void LVSatz::setFlag(int32_t bit, bool on)
{
    // SetBit works on a copy, so the record changes only once the new flags are complete.
    std::string f = PosFlags();
    addon::SetBit(f, bit, on);
    b_.replace(100, 8, f);
}

double LVSatz::Menge() const { return core::SF_GetF64(b_, 109); }
void LVSatz::setMenge(double v) { core::SF_PutF64(b_, 109, v); }
// k = 2 gives 117 + 8 = 125. The limit of 2 matters because k = 3 would land on 133, the first
// MengenAnteil.
double LVSatz::Umlage(int k) const { return core::SF_GetF64(b_, 117 + 8 * index(k, 2, "Umlage")); }
void LVSatz::setUmlage(int k, double v) { core::SF_PutF64(b_, 117 + 8 * index(k, 2, "Umlage"), v); }
double LVSatz::MengenAnteil(int k) const { return core::SF_GetF64(b_, 133 + 8 * index(k, 4, "MengenAnteil")); }
void LVSatz::setMengenAnteil(int k, double v) { core::SF_PutF64(b_, 133 + 8 * index(k, 4, "MengenAnteil"), v); }
// k = 4 gives 165 + 24 = 189, and that value ends just before 197.
double LVSatz::EPAnteil(int k) const { return core::SF_GetF64(b_, 165 + 8 * index(k, 4, "EPAnteil")); }
void LVSatz::setEPAnteil(int k, double v) { core::SF_PutF64(b_, 165 + 8 * index(k, 4, "EPAnteil"), v); }

// The pointer setters store only the number in this record; the chain it leads to is neither
// written nor released here.
int32_t LVSatz::KurztextFolgePtr() const { return core::SF_GetI32(b_, 217); }
void LVSatz::setKurztextFolgePtr(int32_t v) { core::SF_PutI32(b_, 217, v); }
int32_t LVSatz::ZusatztextPtr(int k) const
{
    // A table, because the four starts are not evenly spaced: stepping by 4 from 221 would give
    // 225 for k = 2, which is LangtextPtr.
    static constexpr std::size_t o[] = {221, 233, 237, 245};
    return core::SF_GetI32(b_, o[index(k, 4, "ZusatztextPtr")]);
}
void LVSatz::setZusatztextPtr(int k, int32_t v)
{
    // Must stay equal to the table in the getter, or a start would be written to one field and
    // read from another.
    static constexpr std::size_t o[] = {221, 233, 237, 245};
    core::SF_PutI32(b_, o[index(k, 4, "ZusatztextPtr")], v);
}
int32_t LVSatz::LangtextPtr() const { return core::SF_GetI32(b_, 225); }
void LVSatz::setLangtextPtr(int32_t v) { core::SF_PutI32(b_, 225, v); }
int32_t LVSatz::ZweitsprachePtr() const { return core::SF_GetI32(b_, 229); }
void LVSatz::setZweitsprachePtr(int32_t v) { core::SF_PutI32(b_, 229, v); }
int32_t LVSatz::ETextPtr() const { return core::SF_GetI32(b_, 241); }
void LVSatz::setETextPtr(int32_t v) { core::SF_PutI32(b_, 241, v); }
int32_t LVSatz::LueckenwertePtr() const { return core::SF_GetI32(b_, 253); }
void LVSatz::setLueckenwertePtr(int32_t v) { core::SF_PutI32(b_, 253, v); }
int32_t LVSatz::NotizPtr() const { return core::SF_GetI32(b_, 257); }
void LVSatz::setNotizPtr(int32_t v) { core::SF_PutI32(b_, 257, v); }
int32_t LVSatz::UmlageSatzNr() const { return core::SF_GetI32(b_, 285); }
void LVSatz::setUmlageSatzNr(int32_t v) { core::SF_PutI32(b_, 285, v); }
int32_t LVSatz::DiagrammSatzNr() const { return core::SF_GetI32(b_, 289); }
void LVSatz::setDiagrammSatzNr(int32_t v) { core::SF_PutI32(b_, 289, v); }
int32_t LVSatz::BDPtr() const { return core::SF_GetI32(b_, 325); }
void LVSatz::setBDPtr(int32_t v) { core::SF_PutI32(b_, 325, v); }
int16_t LVSatz::Zusatzauftrag() const { return core::SF_GetI16(b_, 354); }
void LVSatz::setZusatzauftrag(int16_t v) { core::SF_PutI16(b_, 354, v); }

LVSatz LVSatzLesen(int16_t channel, int32_t n)
{
    const int32_t letzter = detail::pruefeLVKanal(channel, "LVSatzLesen");
    // Checked before the read. With a last record of 50, n may be 41 to 50; with a last record of
    // 40, each n is refused.
    if (n < LVErsterSatz || n > letzter)
        detail::schaden(63, channel, n, "kein Positionssatz (letzter Satz " + std::to_string(letzter) + ")");
    return LVSatz(core::DB_GetSatz(channel, n, LVSatzLaenge));
}

void LVSatzSchreiben(int16_t channel, int32_t n, const LVSatz& satz)
{
    // Records below 41 hold the header, which a position record would overwrite. No upper limit is
    // tested here, and the header's count is not raised, so a caller appending a record must do
    // that itself after the write.
    if (n < LVErsterSatz)
        detail::schaden(63, channel, n, "kein Positionssatz");
    core::DB_PutSatz(channel, n, LVSatzLaenge, satz.bytes());
}

} // namespace lv
