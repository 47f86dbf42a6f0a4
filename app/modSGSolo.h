// The start routine of Korvane: program identity, tracing, splash, the
// start checks (second instance, fonts "Arial" and "Wingdings", a printer)
// in that order, the main window's load, at least 2 seconds of splash, then
// the main window. A failed check ends the program at once (forms::End).
//
// It also holds the edition hooks through which other windows open the
// bill-of-quantities search and explorer (core/LVFensterLink.h) and copy
// time scales between two time bars. None of them traps errors: a failure
// of the window or the control reaches the caller.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/tembar/TembarCtrl.h"

namespace lv {
class LVSatz;
}

namespace app {

// What the start routine asks of the machine; each member has the real
// query as default, tests replace them.
struct StartUmgebung {
    std::function<int32_t(const std::string& exe)> ProzessAnzahl;  // -1 unreadable
    std::function<bool()> Terminalserver;
    std::function<bool(std::string_view font)> SchriftInstalliert;  // exact name
    std::function<int()> DruckerAnzahl;
    // Starts asking for the printers in the background (after the splash).
    std::function<void()> DruckerVorabfrage;
    std::function<double()> Tageszeit;  // seconds since midnight
};
StartUmgebung& startUmgebung();

// Seconds from t0 to t, both times of day; a t below t0 counts as the next day.
double VergangeneZeit(double t0, double t);

// What the program installs before its first window: the runtime's
// program data from the build (title, version, product and company), the
// error trap that routes escaping errors to GlobalErrorMessage, and the
// windows behind the record engine's dialog link (with the documents
// folder's synchronisation dialogs). The main program's main() and the
// tests of the started program call it before Main().
void ProgrammEinrichten();
// Gives the plan windows the main window's drag pictures (ImLi by number).
void RegisterZiehBilder();

void Main();

// True while the explorer tree opened by ShowLVBaum is showing; the
// position search hides its own explorer button then.
extern bool LVBaumOffen;

// Opens the position search modally with the arguments as its start values;
// afterwards SatzNr, PosNr and OK (an Integer, -1 or 0) are the window's.
// BildZeiger omitted is false. Without a registered search window it acts
// as cancelled: OK is 0 and the other arguments stay as they are.
void ShowLVSuche(std::string& Projekt, std::int16_t& Register, std::int16_t& OpMode, std::int32_t& SatzNr,
                 std::string& PosNr, const base::Variant& BildZeiger, base::Variant& OK);
void ShowLVSuche(std::string& Projekt, std::int16_t& Register, std::int16_t& OpMode, std::int32_t& SatzNr,
                 std::string& PosNr, base::Variant& OK);

// Opens the explorer tree modally; returns -1 when it was closed with OK
// (PosNr and SatzNr are then the tree's), else 0 with both unchanged. A
// request while the tree is already showing, and every request without a
// registered tree window, gives 0 at once. GanzesLV omitted is false,
// Projekt omitted the open project (AktProjekt). The window is unloaded
// and LVBaumOffen is false again on every way out, errors included.
std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr);
std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr, const base::Variant& GanzesLV);
std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr, const base::Variant& GanzesLV,
                        const base::Variant& Projekt);

// The text the position search puts after the second tab of a position's
// heading line in its detail view (the record is not used): empty in this
// program.
std::string LVDetailPrefix(const lv::LVSatz& Satz);

// Copies one time bar's scales to another (controls/tembar/TembarCtrl.h).
using ::tembar::CopyTimeScales;

} // namespace app
