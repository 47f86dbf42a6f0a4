// The catalogue of the program settings that the options dialog edits, and
// the two routines that move them between storage and the dialog:
// LoadDaten fills the dialog's values once while it loads, SaveDaten writes
// every setting back (registry value and global together) and brings the
// running program up to date.
//
// The dialog's values live in OptionenDaten, one member per control, so that
// the catalogue works and is tested without a window; OptionenFrm binds its
// controls to them. What the catalogue needs of the world outside the
// registry and the globals (fonts, text widths, the main window's hooks)
// comes through OptionenUmgebung.
//
// Storage: string values under the roots Common and Programmschlüssel
// (HKEY_CURRENT_USER unless the catalogue says otherwise), flags "-1"/"0",
// numbers in the user's locale; an empty text deletes the value.
#pragma once

#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace forms {
class Form;
}

namespace app {

// One folder row of the Folders page: caption, value name and value.
struct PfadZeile {
    std::string Caption;
    std::string Name;
    std::string Wert;
    bool Grau = false;  // shown greyed: the change command refuses it
};

// What the catalogue uses beyond the registry and the globals. Every member
// has a working default except TextBreite (the dialog measures in its
// picture boxes); an empty function is skipped.
struct OptionenUmgebung {
    // The screen's fonts in the screen's order.
    std::function<std::vector<std::string>()> BildschirmSchriften;
    // The printer's fonts in the printer's order.
    std::function<std::vector<std::string>()> DruckerSchriften;
    // Whether a label accepts the font name (false: error 380).
    std::function<bool(const std::string&)> SchriftAnnehmbar;
    // The country name of a two-letter code in the screen language ("" when
    // unknown).
    std::function<std::string(const std::string&)> LänderName;
    // Width of the print-font sample in font at 10 points, bold or not.
    std::function<double(const std::string& font, bool bold)> TextBreite;
    // Font size of the main window's quick-menu panel (the scale base).
    std::function<float()> QMSchriftgröße;
    // Main window hooks after saving: the language hook, the quick-menu
    // tree state (action 2 before, 1 after the rebuild), the rebuild itself
    // and the status-bar font.
    std::function<void()> Sprachzuweisung;
    std::function<void(std::int16_t aktion)> QMBaumExpand;
    std::function<void()> QuickMenüNeu;
    std::function<void(const std::string&)> StatusBarSchrift;
    // The main window's quick-menu panel gives way while the dialog is
    // shown (QMggfWeg) and comes back when it unloads (QMggfHer(false)).
    std::function<void()> QMggfWeg;
    std::function<void(bool formsCheck)> QMggfHer;
    // The country-code table in the screen language: code and name per row.
    std::function<std::vector<std::pair<std::string, std::string>>()> LänderTabelle;
    // The context help of a form (F1).
    std::function<void(forms::Form&)> Hilfe;
    // Writes one setting; false when the registry refused it. The default
    // writes the value's text and deletes the value for an empty text.
    std::function<bool(std::uint32_t hive, const std::string& key, const std::string& name,
                       const base::Variant& value)>
        Schreiben;
};

// The standard environment: fonts from the font layer, the registry writer,
// the scale base and the hooks of the registered main window (none without
// one), the context help of the general routines; no text widths and no
// country table (the address store is not part of this program yet).
OptionenUmgebung StandardUmgebung();

// Writes one setting as Reg_SetValue does, but tells whether it was stored.
bool EinstellungSchreiben(std::uint32_t hive, const std::string& key, const std::string& name,
                          const base::Variant& value);

// The six known language names and their display-text numbers.
struct SprachEintrag {
    const char* Name;
    std::int32_t TextNr;
};
extern const std::array<SprachEintrag, 6> kSprachen;

// Language list from the files matching pattern (a folder and a file-name
// pattern such as ".../Korvane_*.RED"): the known names in listing order.
// Display texts are the screen texts of their numbers.
void SprachListe(const std::string& pattern, std::vector<std::string>& anzeige, std::vector<std::string>& namen);

// The print-font check's deviation p = (w1 - w0) / w0 x 100 of the rounded
// widths, rounded half to even; 0 when w0 rounds to 0.
std::int32_t DruckFontAbweichung(double w0, double w1);
// Whether list 0 (-20..10) or list 1 (-40..40) accepts the deviation.
bool DruckFontAngenommen(int liste, std::int32_t p);

class OptionenDaten {
public:
    explicit OptionenDaten(OptionenUmgebung umgebung = StandardUmgebung());

    // ---- the dialog's values, one per control ----
    std::array<PfadZeile, 13> PfadTabelle;  // ListView1: caption and second column
    std::array<std::string, 13> PfadBeimLaden;  // the folder values LoadDaten showed
    std::array<std::string, 9> E1;          // user page fields
    std::string L1_26;                      // the country's name
    std::int16_t CSSpin1 = 4;
    bool chkBeep = false;
    std::array<bool, 3> Check1{};
    std::int16_t PasteMode = 0;             // selected optInputOverwritePasteMode
    std::int16_t BildOpt = -1;              // selected BildOpt index, -1 none
    std::int16_t Slider1 = 10;
    bool SliderEnabled = false;
    std::string Label1;
    std::vector<std::string> Cmb1, SprachNamen;
    std::int16_t Cmb1Index = -1;
    std::vector<std::string> Cmb2, DruckSprachNamen;
    std::int16_t Cmb2Index = -1;
    std::string SpracheBeimLaden, DruckSpracheBeimLaden;
    std::vector<std::string> Cmb3;
    std::int16_t Cmb3Index = -1;
    std::string L1_14Font;                  // screen-font preview
    bool ChkDoppel = false;
    std::vector<std::string> CmbLayout;
    std::int16_t CmbLayoutIndex = -1;
    std::array<std::string, 3> E3;
    std::array<bool, 4> FZChk{};
    std::array<std::vector<std::string>, 2> cmbDruckFont;
    std::array<std::int16_t, 2> cmbDruckFontIndex{-1, -1};
    std::array<std::string, 2> Marke;       // L1(20), L1(21): "ü" accepted, "" refused
    std::array<std::string, 2> VorschauFont;  // L1(17), L1(18)
    bool WarnungSichtbar = false;           // L1(19)
    std::int32_t Beeps = 0;                 // beeps of refused print fonts

    // Fills every value from the registry and the globals; a failing step
    // is skipped.
    void LoadDaten();
    // Writes every setting and its global, then updates the program. Returns
    // the value names that could not be written (empty: all stored).
    // A machine-wide folder value (the user home folder, unless it lies
    // with the user) is written only when it was changed; refused, it keeps
    // its value and its caption goes to NurAdministrator. The captions of
    // changed folder rows that the user's own settings hold and that differ
    // from the machine-wide value go to NurFürSie.
    std::vector<std::string> SaveDaten();
    // What the last SaveDaten tells the user, by the fields' captions: the
    // changes that apply to him alone, those only the administrator may
    // make, and the settings that could not be stored (fehler, as
    // SaveDaten returned them). Empty when there is nothing to tell.
    std::string SpeicherHinweis(const std::vector<std::string>& fehler) const;
    std::vector<std::string> NurFürSie;
    std::vector<std::string> NurAdministrator;

    // True when the screen reports a font of exactly this name.
    bool SchriftVorhanden(const std::string& name) const;
    // The printer's fonts that a label accepts, sorted ignoring case, exact
    // duplicates once.
    std::vector<std::string> GetDruckerSchriften() const;

    // Change handlers that LoadDaten runs as it sets values.
    void Cmb3_Click();
    void BildOpt_Click(std::int16_t index);
    void Slider1_Scroll();
    // The print-font check of list 0 or 1 for its selected entry.
    void cmbDruckFont_Click(int liste);

private:
    void schreiben(std::vector<std::string>& fehler, std::uint32_t hive, const std::string& key,
                   const std::string& name, const base::Variant& value);
    OptionenUmgebung u_;
};

} // namespace app
