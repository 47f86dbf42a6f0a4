// Helpers shared by the sources and converters of the export and import.
#pragma once

#include "exim/ExImLauf.h"
#include "core/DB_Schreibsitzung.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace exim {

// The sources of kind 100 while a run has them open.
struct ExImLauf::LV {
    std::int16_t plvKan = 0, pltKan = 0;
    std::int32_t plvInd = 0, pltInd = 0;
    bool plvWas = false, pltWas = false;
    std::int16_t layout = 0;  // the sorted flag of the header
    lv::LVSatz satz;
    std::string zsKurz, zsEinheit, zsLang;  // second-language texts
    lv::LVPosStapel neu;  // new positions of the import, inserted in one pass at its end
    // The import's chains go into the .PLT through a write session, a few
    // writes for many rows; it is completed before any record that points
    // into it is written, and after a bounded number of rows, since it keeps
    // other writers of the text file waiting.
    std::optional<core::DB_Schreibsitzung> kettenSitzung;
    std::size_t zeilenInSitzung = 0;
    // The mark of this import at work beside the .PLV (lvOeffnen); empty
    // when the run made none.
    std::string marke;
};

// The price side of kind 200 while a run has it open.
struct ExImLauf::LVPreis {
    std::int16_t pvfKan = 0;
    std::int32_t pvfInd = 0;
    bool pvfWas = false;
    std::int16_t satzLaenge = 0;  // record length of the .PVF
    std::array<double, 6> PreisWerte{};  // shares 1 to 4, unit price, total price
    std::string Anmerkung;       // note
    std::string nichtAngeboten;  // not-offered marker
};

} // namespace exim

namespace exim::detail {

// A seam for the tests of the exports: run before every write that an
// export makes to its exchange file (each piece of a text file, its
// replacing the target, the saving of a workbook). Not for the system's
// own code.
inline std::function<void()> vorDemSchreiben;

// Text of exactly n characters: cut, or padded with blanks.
inline std::string breite(const std::string& s, std::size_t n)
{
    std::u32string t = base::toCodePoints(s).substr(0, n);
    t.resize(n, U' ');
    return base::fromCodePoints(t);
}

// A number read in the user's format; 13 naming the text when it is none.
inline double zahl(const std::string& text)
{
    double v = 0;
    if (!base::parseLocaleNumber(text, v))
        throw base::RuntimeError(13, {}, "´" + text + "´ ist keine Zahl");
    return v;
}

// The protocol note of a value that a text field did not take as it came:
// characters the ANSI code page cannot hold (stored as "?"), or a text cut
// at the field's length. Empty when gespeichert (the field read back,
// right-trimmed) is the value.
inline std::string ablageVermerk(std::int32_t zeile, const std::string& feld, const std::string& wert,
                                 const std::string& gespeichert)
{
    const std::string w = base::RTrim(wert);
    if (gespeichert == w)
        return {};
    const std::string rund = base::RTrim(base::fromAnsi(base::toAnsi(w)));
    const bool zeichen = rund != w;
    const bool gekuerzt = rund != gespeichert;
    std::string n = "Zeile " + std::to_string(zeile) + ", " + feld + ": ´" + w + "´ ";
    if (zeichen)
        n += "gespeichert als ´" + gespeichert + "´ (Zeichen, die der Zeichensatz Windows-" +
             std::to_string(static_cast<int>(base::ansiCodePage())) + " nicht kennt" +
             (gekuerzt ? ", und auf die Feldlänge gekürzt)" : ")");
    else
        n += "auf die Feldlänge gekürzt zu ´" + gespeichert + "´";
    return n;
}

// A cell's value as the import takes it, by either road (workbook or text
// file): blanks before and after removed, and every line break (CR LF, LF
// or CR) as CR LF, the form a note keeps.
inline std::string zellWert(const std::string& roh)
{
    const std::string t = base::Trim(roh);
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\r' || t[i] == '\n') {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else {
            out += t[i];
        }
    }
    return out;
}

// The value of a one-line field: the lines of a cell joined with a blank
// (blanks around each break taken into one).
inline std::string einzeilig(const std::string& wert)
{
    if (wert.find_first_of("\r\n") == std::string::npos)
        return wert;
    std::string out;
    for (std::size_t i = 0; i < wert.size(); ++i) {
        if (wert[i] == '\r' || wert[i] == '\n') {
            while (i + 1 < wert.size() && (wert[i + 1] == '\r' || wert[i + 1] == '\n' || wert[i + 1] == ' '))
                ++i;
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            out += ' ';
        } else {
            out += wert[i];
        }
    }
    return out;
}

// Whether a field other than the key may be written: a new record takes
// every field, an existing one the fields chosen for updating.
inline bool schreiben(const ImportOptionen& o, int k)
{
    return (o[1] == base::vbTrue && o[3] == base::vbFalse) || (o[2] == base::vbFalse && o[10 + k] == base::vbTrue);
}

} // namespace exim::detail
