// The stored options of the schedule print.
#include "printing/plan/BZPDruckOptionen.h"

#include "core/RegAccess.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/ini/Profile.h"

#include <string>

namespace printing {

namespace {

// The position in the array is the check-box index, so the order must match Chk[0] to Chk[2].
constexpr const char* kBoxSchluessel[3] = {"Gemeinsame Zuständigkeit", "Zuständige Gewerke", "Koordinationslinien"};
// Entry i belongs to Chk[3 + i], and with "Anz" appended to LenSpin[i]: "LV Pos" is Chk[4] and "LV
// PosAnz" is LenSpin[1]. A changed text no longer finds the values already stored.
constexpr const char* kSpaltenSchluessel[5] = {"Text", "LV Pos", "Regelwerke", "Pläne", "Notizen"};

// A numeric key into wert; a value that is no 16-bit number leaves wert.
void zahl(const std::string& datei, const std::string& key, std::int16_t standard, std::int16_t& wert)
{
    try {
        // The conversion runs before the assignment, so a stored "40000", too large for 16 bits,
        // raises the error while wert still has its old value.
        wert = base::CInt(core::Ini_GetValue(kBZPDruckSektion, key, std::to_string(standard), datei, "I"));
    } catch (const base::RuntimeError&) {
        // 13 or 6: the stored text is no 16-bit number; the field stays.
    }
}

void schreiben(const std::string& datei, const std::string& key, const std::string& wert)
{
    // A write that fails is skipped; the next key is written.
    ini::WritePrivateProfileString(std::string_view(kBZPDruckSektion), std::string_view(key),
                                   std::string_view(wert), datei);
}

} // namespace

void DruckOptionenLaden(BZPDruckOptionen& o, const std::string& datei)
{
    for (int i = 0; i < 3; ++i)
        if (o.ChkEnabled[std::size_t(i)])
            zahl(datei, kBoxSchluessel[i], 1, o.Chk[std::size_t(i)]);
    for (int i = 0; i < 5; ++i) {
        zahl(datei, kSpaltenSchluessel[i], 0, o.Chk[std::size_t(3 + i)]);
        zahl(datei, std::string(kSpaltenSchluessel[i]) + "Anz", 10, o.LenSpin[std::size_t(i)]);
    }
    // Read into a copy so that an unusable number never reaches the field. A stored -1, which
    // saving writes when nothing is selected, is dropped here too, and the selection stays as it
    // was before loading.
    std::int16_t index = o.Ausrichtung;
    zahl(datei, "Ausrichtung", 0, index);
    if (index == 0 || index == 1)
        o.Ausrichtung = index;
    zahl(datei, "Seiten breit", 1, o.SeitenBreit);
    zahl(datei, "Seiten hoch", 1, o.SeitenHoch);
    zahl(datei, "Text Faktor", 100, o.TextFaktor);
    // Read whatever ChkEnabled[9] says; the enabled flags matter for boxes 0 to 2 only.
    zahl(datei, "Drucke Plankopf", 1, o.Chk[9]);
    index = o.Plankopf;
    zahl(datei, "Plankopf", 0, index);
    if (index == 0 || index == 1)
        o.Plankopf = index;
    // A missing key empties the file name, replacing what the field held before.
    o.PlankopfDatei = base::CStr(core::Ini_GetValue(kBZPDruckSektion, "Plankopf Datei", "", datei));
}

// Uses the same key texts and index offsets as DruckOptionenLaden; a key changed in one of them
// has to change in the other, or the option falls back to its default on loading.
void DruckOptionenSpeichern(const BZPDruckOptionen& o, const std::string& datei)
{
    for (int i = 0; i < 3; ++i)
        if (o.ChkEnabled[std::size_t(i)])
            schreiben(datei, kBoxSchluessel[i], std::to_string(o.Chk[std::size_t(i)]));
    for (int i = 0; i < 5; ++i) {
        schreiben(datei, kSpaltenSchluessel[i], std::to_string(o.Chk[std::size_t(3 + i)]));
        schreiben(datei, std::string(kSpaltenSchluessel[i]) + "Anz", std::to_string(o.LenSpin[std::size_t(i)]));
    }
    schreiben(datei, "Ausrichtung", std::to_string(o.Ausrichtung));
    schreiben(datei, "Seiten breit", std::to_string(o.SeitenBreit));
    schreiben(datei, "Seiten hoch", std::to_string(o.SeitenHoch));
    schreiben(datei, "Text Faktor", std::to_string(o.TextFaktor));
    schreiben(datei, "Drucke Plankopf", std::to_string(o.Chk[9]));
    schreiben(datei, "Plankopf", std::to_string(o.Plankopf));
    schreiben(datei, "Plankopf Datei", o.PlankopfDatei);
}

} // namespace printing
