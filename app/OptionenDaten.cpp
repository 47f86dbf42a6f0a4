// The settings catalogue of the options dialog: LoadDaten and SaveDaten
// walk the catalogue in its fixed order, each step on its own, so that one
// failing step (a value out of range, a registry that refuses a write)
// leaves the others working.
#include "app/OptionenDaten.h"

#include "address/ADRV3Cls.h"
#include "app/MDIMain.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Fonts.h"
#include "platform/registry/Registry.h"
#include "ui/AllgemLink.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using core::HKEY_CURRENT_USER;
using core::HKEY_LOCAL_MACHINE;

// One folder row of the catalogue: caption text, value name, root, global.
struct PfadDef {
    // TextNr is the text number from which LoadDaten takes the row's caption. SpeicherHinweis
    // shows that same caption in place of the value name when a write was refused.
    std::int32_t TextNr;
    // Name is the registry value name. It is also what schreiben puts into the failure list, so
    // SpeicherHinweis can find the row again by comparing names.
    const char* Name;
    bool Common;        // root Common, else Programmschlüssel
    // Points at the core global that holds the folder in use. LoadDaten reads through it and
    // SaveDaten writes back through it, so the table needs no code of its own for each row.
    std::string* Global;
    // Passed on to PfadTabelle unchanged. SaveDaten does not look at it, so a row with Grau set is
    // written like the others.
    bool Grau;
};

// The position of a row is part of its meaning: PfadTabelle and PfadBeimLaden use the same index,
// and SaveDaten treats index 0 (glUsrHom) and index 8 (glAdrPf) specially. Inserting or moving a
// row means adjusting those two numbers as well.
const std::array<PfadDef, 13>& pfadDefs()
{
    static const std::array<PfadDef, 13> defs{{
        {1130, "glUsrHom", true, &core::glUsrHom, false},
        {1135, "glExePf", false, &core::glExePf, true},
        {1140, "glPrjPf", false, &core::glPrjPf, false},
        {1145, "glStmPf", false, &core::glStmPf, false},
        {1150, "glArchPf", false, &core::glArchPf, false},
        {1155, "glTmpPf", true, &core::glTmpPf, false},
        {1160, "glExpPf", false, &core::glExpPf, false},
        {18795, "glDruDokPf", false, &core::glDruDokPf, false},
        {1165, "glAdrPf", true, &core::glAdrPf, false},
        {1170, "glABBDat", false, &core::glABBDat, true},
        {1175, "glDocVorlPf", false, &core::glDocVorlPf, false},
        {1180, "glHBVDat", false, &core::glHBVDat, true},
        {1185, "glYQ2Dat", false, &core::glYQ2Dat, true},
    }};
    return defs;
}

// Returns a reference to the core string itself, so the key is read as it stands at the time of
// the call and is not frozen into the table.
const std::string& root(bool common) { return common ? core::Common : core::Programmschlüssel; }

// The text a value is stored as: flags "-1"/"0", Empty and Null "".
std::string speicherText(const base::Variant& value)
{
    // The empty result matters to EinstellungSchreiben, which removes the value from the registry
    // when the text is empty instead of storing an empty string.
    if (value.isNull() || value.isEmpty())
        return {};
    if (value.isBoolean())
        return base::CBool(value) ? "-1" : "0";
    return base::CStr(value);
}

// Reads a setting as text whatever its stored type; deflt is handed to Reg_GetValue as the
// fallback. A failing read or conversion throws, which is why most callers sit inside a schritt.
std::string regText(std::uint32_t hive, const std::string& key, const std::string& name,
                    const std::string& deflt = {})
{
    return base::CStr(core::Reg_GetValue(hive, key, name, base::Variant(deflt)));
}

// Runs one step; a failing step is skipped so that the next one runs.
template <class F>
void schritt(F&& f)
{
    // Only base::RuntimeError is absorbed; other exceptions still leave LoadDaten or SaveDaten.
    // Whatever the step had assigned before the error stays assigned, so the order of the
    // statements within a step matters.
    try {
        f();
    } catch (const base::RuntimeError&) {
        // The step's value is out of range or its storage failed: the
        // catalogue goes on with the next step.
    }
}

// Index of text in list, or -1.
std::int16_t finde(const std::vector<std::string>& list, const std::string& text)
{
    // The comparison is exact, including case, and the first match wins. The callers in LoadDaten
    // decide for themselves whether -1 falls back to the first entry or stays as "nothing
    // selected".
    auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? std::int16_t(-1) : std::int16_t(it - list.begin());
}

std::string eintrag(const std::vector<std::string>& list, std::int16_t index)
{
    // An index of -1, which LoadDaten leaves when a list is empty, ends here in error 381. Within
    // a schritt this skips the rest of the step, so nothing is written for a list without a
    // selection.
    if (index < 0 || index >= static_cast<std::int16_t>(list.size()))
        throw base::RuntimeError(381, "Invalid property array index");
    return list[static_cast<std::size_t>(index)];
}

// Whether the user home folder lives under the current user.
bool usrHomBeimBenutzer()
{
    // A flag that cannot be read or is not a number leaves 0 behind, because the failure is caught
    // by schritt. The answer is then false and SaveDaten addresses the machine-wide value for the
    // user home folder.
    double flag = 0;
    schritt([&] {
        flag = base::CDbl(core::Reg_GetValue(HKEY_LOCAL_MACHINE, core::Common, "UserHomeFlag",
                                             base::Variant(std::int32_t(0))));
    });
    // Both conditions are needed: a set flag has no effect unless glTerminalserver is set too.
    return flag != 0 && core::glTerminalserver;
}

// The registered main window, or nullptr.
MDIMain* hauptfenster() { return dynamic_cast<MDIMain*>(core::mainWindowLink()); }

} // namespace

// Name has to equal the part of a language file's name after its last underscore, and it is also
// the text stored as the chosen language. Only TextNr leads to what the user sees, so translating
// a Name would break both the file match and the stored settings.
const std::array<SprachEintrag, 6> kSprachen{{
    {"Austria", 34720},
    {"Deutschland", 34725},
    {"England", 34730},
    {"Tschechien", 34735},
    {"Russland", 34740},
    {"Slowakai", 34745},
}};

// The writer that StandardUmgebung installs. True means the setting now has the wanted state,
// whether by storing a text or by removing the value; false covers an unknown root, a key that
// cannot be opened for writing and a failed write or removal.
bool EinstellungSchreiben(std::uint32_t hive, const std::string& key, const std::string& name,
                          const base::Variant& value)
{
    auto h = registry::hiveFromHandle(hive);
    if (!h)
        return false;
    // The key is opened for writing before the text is even looked at, so a refusal is reported
    // the same way for a removal as for a store.
    core::RegKey k;
    if (core::RegCreateKeyWrite(hive, key, k) != core::ERROR_SUCCESS)
        return false;
    std::string text = speicherText(value);
    // Examples: a cleared e-mail field or no print-header library gives "", and the value is
    // deleted. The flag text "0" is not empty and is stored.
    if (text.empty()) {
        try {
            registry::deleteValue(*h, key, name);
        } catch (const base::RuntimeError&) {
            return false;  // the hive file cannot be written
        }
        return true;
    }
    return core::Reg_SetValueEx(k, name, core::REG_SZ, base::Variant(text)) == core::ERROR_SUCCESS;
}

// Gathers the dialog's contacts with the rest of the program as replaceable functions. The window
// hooks ask for the main window at each call instead of keeping a pointer, so the result may be
// built before that window is registered.
OptionenUmgebung StandardUmgebung()
{
    OptionenUmgebung u;
    u.BildschirmSchriften = [] {
        // The font list is read afresh at each call, so it follows the fonts the screen object
        // reports at that moment.
        std::vector<std::string> out;
        int n = forms::Screen().FontCount();
        for (int i = 0; i < n; ++i)
            out.push_back(forms::Screen().Fonts(i));
        return out;
    };
    u.DruckerSchriften = [] { return gfx::printerFonts(); };
    // With this default only an empty name is refused; GetDruckerSchriften leaves refused names
    // out of its list.
    u.SchriftAnnehmbar = [](const std::string& name) { return !name.empty(); };
    // The country table of the address store, in the screen language; an
    // instance is made only for it (it loads the table and opens no file).
    u.LänderName = [](const std::string& code) { return address::ADRV3Cls().GetLänderCodeName(1, code); };
    u.LänderTabelle = [] { return address::ADRV3Cls().GetLänderCodeTabelle(1); };
    // The main window's hooks act on the registered main window only; a
    // dialog shown without one (tools, tests) leaves them out.
    u.QMSchriftgröße = [] {
        auto* mw = hauptfenster();
        // 8.25 stands in for the panel's font size when no main window is registered. SaveDaten
        // uses the same number when the hook itself is not set, so both paths give the same scale
        // factor.
        return mw ? static_cast<float>(mw->QMPic.font().Size) : 8.25f;
    };
    u.Sprachzuweisung = [] {
        if (auto* mw = hauptfenster())
            mw->Sprachzuweisung();
    };
    u.QMBaumExpand = [](std::int16_t aktion) {
        if (auto* mw = hauptfenster())
            mw->QMBaumExpand(aktion);
    };
    u.QuickMenüNeu = [] {
        if (auto* mw = hauptfenster())
            mw->InitQuickMenü();
    };
    u.StatusBarSchrift = [](const std::string& name) {
        if (auto* mw = hauptfenster())
            mw->StatusBarUI.setFontName(name);
    };
    u.QMggfWeg = [] {
        if (auto* mw = hauptfenster())
            mw->QMggfWeg();
    };
    u.QMggfHer = [](bool formsCheck) {
        if (auto* mw = hauptfenster())
            mw->QMggfHer(formsCheck);
    };
    // The one instance of the general routines: the main window registers
    // its own with the help folder and name.
    u.Hilfe = [](forms::Form& f) { ui::ContextHelpOf(f); };
    u.Schreiben = EinstellungSchreiben;
    return u;
}

// Fills two parallel lists: anzeige for the combo box and namen for the stored value, so one index
// serves both. They follow the order in which the files are found, not the order of kSprachen.
void SprachListe(const std::string& pattern, std::vector<std::string>& anzeige, std::vector<std::string>& namen)
{
    anzeige.clear();
    namen.clear();
    for (std::string datei = files::Dir(pattern); !datei.empty(); datei = files::Dir()) {
        std::string name = base::Trim(datei);
        if (name.size() > 260)
            name.resize(260);
        // A name shorter than an extension with its dot would make the subtraction below wrap
        // around, since size() is unsigned.
        if (name.size() < 4)
            continue;
        name.resize(name.size() - 4);  // the extension with its dot
        // The last underscore counts, so a program name containing underscores does no harm.
        // Example: "My_App_England.RED" loses ".RED", the last "_" is followed by "England", and
        // that is looked up. A file whose ending is not in kSprachen is left out of both lists.
        std::size_t us = name.rfind('_');
        std::string sprache = us == std::string::npos ? name : name.substr(us + 1);
        for (const auto& s : kSprachen) {
            if (sprache == s.Name) {
                anzeige.push_back(lang::Sprache().ResS(s.TextNr));
                namen.push_back(sprache);
                break;
            }
        }
    }
}

// Gives the width of the chosen font relative to the reference as a whole percentage. Both widths
// are rounded first: 200.3 and 229.8 become 200 and 230, and 30 / 200 gives 15. A narrower font
// gives a negative number.
std::int32_t DruckFontAbweichung(double w0, double w1)
{
    double a = std::nearbyint(w0);
    double b = std::nearbyint(w1);
    if (a == 0)
        return 0;  // nothing measured: no deviation to judge
    return static_cast<std::int32_t>(std::nearbyint((b - a) / a * 100.0));
}

// List 0, which is measured in bold, has the narrower and lopsided range of -20 to 10; list 1
// takes -40 to 40. The limits themselves are accepted. A deviation of 15 is therefore refused in
// list 0 and accepted in list 1.
bool DruckFontAngenommen(int liste, std::int32_t p)
{
    return liste == 0 ? (p >= -20 && p <= 10) : (p >= -40 && p <= 40);
}

OptionenDaten::OptionenDaten(OptionenUmgebung umgebung) : u_(std::move(umgebung)) {}

bool OptionenDaten::SchriftVorhanden(const std::string& name) const
{
    // Without a font source no font counts as present, and LoadDaten then offers just "MS Sans
    // Serif". The name must match exactly, including case.
    if (!u_.BildschirmSchriften)
        return false;
    for (const auto& f : u_.BildschirmSchriften())
        if (f == name)
            return true;
    return false;
}

std::vector<std::string> OptionenDaten::GetDruckerSchriften() const
{
    std::vector<std::string> arbeit;
    if (u_.DruckerSchriften) {
        for (const auto& f : u_.DruckerSchriften()) {
            if (u_.SchriftAnnehmbar && !u_.SchriftAnnehmbar(f))
                continue;  // the label refuses it (error 380)
            arbeit.push_back(core::G_PadRight(base::Variant(f), 50));
        }
    }
    // Upper-casing is used only for the comparison, so the names keep their spelling. Names that
    // differ only in case count as equal here and stay in the order in which they came.
    std::stable_sort(arbeit.begin(), arbeit.end(),
                     [](const std::string& a, const std::string& b) { return base::UCase(a) < base::UCase(b); });
    std::vector<std::string> out;
    // Only an entry identical to its predecessor is dropped, and this test respects case: "Arial"
    // twice in a row gives one entry, "Arial" and "ARIAL" give two. The padding is removed last,
    // so the result can be compared with the font names in the globals.
    for (std::size_t i = 0; i < arbeit.size(); ++i)
        if (i == 0 || arbeit[i] != arbeit[i - 1])
            out.push_back(base::RTrim(arbeit[i]));
    return out;
}

// Throws error 381 for an index outside Cmb3. LoadDaten calls it inside a step after making sure
// that an entry is selected.
void OptionenDaten::Cmb3_Click() { L1_14Font = eintrag(Cmb3, Cmb3Index); }

void OptionenDaten::BildOpt_Click(std::int16_t index)
{
    // 0 is stored as glAnpassen -1, 1 as 0, and 2 as the slider's own factor, which is why the
    // slider is enabled for 2 alone.
    BildOpt = index;
    SliderEnabled = index == 2;
}

// The slider counts in tenths: position 12 shows the factor 1.2, the same division SaveDaten uses
// for glAnpassen.
void OptionenDaten::Slider1_Scroll() { Label1 = base::CStr(base::Variant(Slider1 / 10.0)); }

// Checks the font selected in one of the two print-font lists against Arial and records the
// verdict in Marke. SaveDaten reads that mark and leaves the font setting alone while it is empty,
// so this must run after every change of the selection.
void OptionenDaten::cmbDruckFont_Click(int liste)
{
    std::string font;
    auto idx = cmbDruckFontIndex[liste];
    if (idx >= 0 && idx < static_cast<std::int16_t>(cmbDruckFont[liste].size()))
        font = cmbDruckFont[liste][idx];
    if (font.empty())
        font = "Arial";
    bool fett = liste == 0;
    // Without a measuring function both widths are 0, the deviation is then 0 too, and the font is
    // accepted. The reference is measured in the same weight as the candidate, as otherwise bold
    // alone would count as a deviation.
    double w0 = u_.TextBreite ? u_.TextBreite("Arial", fett) : 0;
    double w1 = u_.TextBreite ? u_.TextBreite(font, fett) : 0;
    if (DruckFontAngenommen(liste, DruckFontAbweichung(w0, w1))) {
        WarnungSichtbar = false;
        Marke[liste] = "\xC3\xBC";  // "ü": a check mark in Wingdings
    } else {
        WarnungSichtbar = true;
        ++Beeps;
        forms::Beep();
        Marke[liste].clear();
    }
    // The preview takes the font even when the check refused it; only the mark decides about
    // saving.
    VorschauFont[liste] = font;
}

// Fills the dialog's fields from the globals and the registry. The order carries meaning: the font
// step needs the language read before it, and the print-font step runs the click handler that sets
// the marks SaveDaten depends on.
void OptionenDaten::LoadDaten()
{
    using namespace core;
    const auto& defs = pfadDefs();
    // 1. folder rows
    for (std::size_t k = 0; k < defs.size(); ++k) {
        schritt([&] {
            PfadTabelle[k].Caption = lang::Sprache().ResS(defs[k].TextNr);
            PfadTabelle[k].Name = defs[k].Name;
            PfadTabelle[k].Wert = *defs[k].Global;
            // Kept so that SaveDaten can tell a folder the user changed from one that merely
            // differs from the installation's value.
            PfadBeimLaden[k] = PfadTabelle[k].Wert;
            PfadTabelle[k].Grau = defs[k].Grau;
        });
    }
    // 2. user data
    schritt([&] { E1[0] = regText(HKEY_CURRENT_USER, Common, "UsrName"); });
    schritt([&] { E1[1] = glUsr; });
    for (int i = 1; i <= 5; ++i)
        schritt([&] { E1[1 + i] = regText(HKEY_CURRENT_USER, Common, "UsrAdr" + std::to_string(i)); });
    schritt([&] { E1[7] = regText(HKEY_CURRENT_USER, Common, "UserEmail"); });
    // 3. country
    schritt([&] {
        E1[8] = Länderkennung;
        L1_26 = u_.LänderName ? u_.LänderName(E1[8]) : std::string();
    });
    // 4. colours are shown from the globals by the dialog; nothing to hold here.
    // 5. recent projects and flags
    schritt([&] { CSSpin1 = glUsrPrjAnz; });
    chkBeep = glBeep;
    // The order select, insert, fill characters is fixed by position; SaveDaten takes the three
    // flags back by the same indexes.
    Check1 = {glSelect, glInsert, glFillChars};
    // 6. paste mode
    PasteMode = InputOverwritePasteMode == 1 ? 1 : 0;
    // 7. scaling
    schritt([&] {
        // A negative value other than -1 matches no branch and selects no option. SaveDaten
        // likewise leaves glAnpassen as it is when BildOpt is none of 0, 1 and 2.
        if (glAnpassen == -1) {
            BildOpt_Click(0);
        } else if (glAnpassen == 0) {
            BildOpt_Click(1);
        } else if (glAnpassen > 0) {
            BildOpt_Click(2);
            // Turns the factor into tenths: 1.2 becomes slider position 12. Slider1_Scroll is then
            // called directly so that the label agrees with the new position.
            Slider1 = base::CInt(base::Variant(glAnpassen * 10));
            Slider1_Scroll();
        }
    });
    // 8. and 9. languages
    schritt([&] {
        SpracheBeimLaden = regText(HKEY_CURRENT_USER, Programmschlüssel, gEXEName + "_Sprache", "Austria");
        SprachListe(glExePf + gEXEName + "_*.RED", Cmb1, SprachNamen);
        // The stored name is looked up in the internal names, not in the translated captions. If
        // its file is gone, the first language found is selected; with no files at all the index
        // stays -1 and SaveDaten skips the language step.
        Cmb1Index = finde(SprachNamen, SpracheBeimLaden);
        if (Cmb1Index < 0 && !SprachNamen.empty())
            Cmb1Index = 0;
    });
    schritt([&] {
        DruckSpracheBeimLaden =
            regText(HKEY_CURRENT_USER, Programmschlüssel, gEXEName + "_PRNSprache", "Austria");
        SprachListe(glExePf + gEXEName + "_*.REP", Cmb2, DruckSprachNamen);
        Cmb2Index = finde(DruckSprachNamen, DruckSpracheBeimLaden);
        if (Cmb2Index < 0 && !DruckSprachNamen.empty())
            Cmb2Index = 0;
    });
    // 10. screen fonts
    schritt([&] {
        Cmb3 = {"MS Sans Serif"};
        for (const char* f : {"Tahoma", "Arial"})
            if (SchriftVorhanden(f))
                Cmb3.push_back(f);
        // Depends on SpracheBeimLaden from the language step above, so the extra font is offered
        // according to the stored language and not to a selection made later in the dialog.
        if (SpracheBeimLaden == "Tschechien" && SchriftVorhanden("Arial CE"))
            Cmb3.push_back("Arial CE");
        // A screen font that is not offered falls back to entry 0, "MS Sans Serif", which is
        // present in every case. Saving then makes that the new screen font.
        Cmb3Index = finde(Cmb3, glScreenFont);
        if (Cmb3Index < 0)
            Cmb3Index = 0;
        Cmb3_Click();
    });
    // 11. centring
    ChkDoppel = glPPBund;
    // 12. print-header libraries
    schritt([&] {
        std::vector<std::string> namen;
        std::int16_t n = 0;
        D_GetFileList(glExePf + "*.dkf", namen, n);
        CmbLayout.clear();
        // The file names are read from 1 to n; position 0 of namen is not used.
        for (int i = 1; i <= n; ++i) {
            std::string name = namen[static_cast<std::size_t>(i)];
            name = name.size() >= 4 ? name.substr(0, name.size() - 4) : std::string();
            if (base::UCase(name) != "KOFORMULARE")
                CmbLayout.push_back(name);
        }
        // There is deliberately no fallback to the first entry: -1 means no library is selected,
        // and SaveDaten turns that into an empty setting.
        CmbLayoutIndex = finde(CmbLayout, glPPDruckKopfFile);
    });
    // 13. print texts
    E3 = {glPPZusAdr, glPPLogoFile, glPPWaZeFile};
    // 14. footer flags
    FZChk = {glDrPrj, glDrDat, glDrZeit, glDrUID};
    // 15. print fonts
    schritt([&] {
        auto liste = GetDruckerSchriften();
        // Position 0 is glPPFont and position 1 is glPPLTxtFont; the list numbers in
        // cmbDruckFont_Click and the font table in SaveDaten follow the same order.
        const std::array<const std::string*, 2> glob{&glPPFont, &glPPLTxtFont};
        for (int i = 0; i < 2; ++i) {
            cmbDruckFont[i] = liste;
            cmbDruckFontIndex[i] = finde(liste, *glob[i]);
            if (cmbDruckFontIndex[i] < 0 && !liste.empty())
                cmbDruckFontIndex[i] = 0;
            // Running the check here gives the loaded font its mark, so saving without touching
            // the list still works. With no printer fonts the check is not run from here.
            if (cmbDruckFontIndex[i] >= 0)
                cmbDruckFont_Click(i);
        }
    });
}

// Builds the message after a save from three sources: the two caption lists filled by the last
// SaveDaten and the value names it returned. Paragraphs appear only for lists with entries, so an
// empty text means there is nothing to tell.
std::string OptionenDaten::SpeicherHinweis(const std::vector<std::string>& fehler) const
{
    const auto zeilen = [](const std::vector<std::string>& namen) {
        std::string z;
        for (const std::string& n : namen)
            z += "\r\n" + n;
        return z;
    };
    std::string text;
    // The blank line goes in front of a paragraph only when text already holds one, so the message
    // neither starts nor ends with empty lines.
    const auto absatz = [&text](const std::string& t) { text += (text.empty() ? "" : "\r\n\r\n") + t; };
    if (!NurFürSie.empty())
        absatz("Folgende Änderungen gelten nur für Sie; die anderen Benutzer dieser Installation arbeiten weiter "
               "mit den Ordnern des Administrators:" +
               zeilen(NurFürSie));
    if (!NurAdministrator.empty())
        absatz("Folgende Einstellungen gelten für alle Benutzer dieser Installation; nur der Administrator kann "
               "sie ändern. Sie bleiben, wie sie waren:" +
               zeilen(NurAdministrator));
    // The other refused settings, by their fields' captions where the
    // catalogue has one.
    std::vector<std::string> rest;
    const auto& defs = pfadDefs();
    for (const std::string& name : fehler) {
        std::string anzeige = name;
        // fehler holds value names while NurAdministrator holds captions. The name is translated
        // first so that the search below compares like with like and a folder reserved for the
        // administrator is not listed a second time.
        for (std::size_t k = 0; k < defs.size(); ++k)
            if (name == defs[k].Name)
                anzeige = PfadTabelle[k].Caption.empty() ? name : PfadTabelle[k].Caption;
        if (std::find(NurAdministrator.begin(), NurAdministrator.end(), anzeige) == NurAdministrator.end())
            rest.push_back(anzeige);
    }
    if (!rest.empty())
        absatz("Folgende Einstellungen konnten nicht gespeichert werden:" + zeilen(rest));
    return text;
}

// Writes one setting and notes its name on failure without stopping the save. A missing writer
// counts as a failure. Each name is entered once, and SaveDaten recognises a refused folder by the
// list having grown.
void OptionenDaten::schreiben(std::vector<std::string>& fehler, std::uint32_t hive, const std::string& key,
                              const std::string& name, const base::Variant& value)
{
    bool ok = false;
    try {
        ok = u_.Schreiben ? u_.Schreiben(hive, key, name, value) : false;
    } catch (const base::RuntimeError&) {
        ok = false;  // reported below like a refused write
    }
    if (!ok && std::find(fehler.begin(), fehler.end(), name) == fehler.end())
        fehler.push_back(name);
}

// Takes the dialog's fields into the globals and stores them. Many of the writes stand outside a
// schritt because schreiben already absorbs runtime errors. The returned names are the input for
// SpeicherHinweis.
std::vector<std::string> OptionenDaten::SaveDaten()
{
    using namespace core;
    std::vector<std::string> f;
    const std::uint32_t cu = HKEY_CURRENT_USER;
    const auto& defs = pfadDefs();
    // 1. folder rows
    NurFürSie.clear();
    // Both lists describe a single save and are emptied first; otherwise a second save would
    // repeat the notices of the first.
    NurAdministrator.clear();
    for (std::size_t k = 0; k < defs.size(); ++k) {
        schritt([&] {
            const std::string wert = PfadTabelle[k].Wert;
            const std::string& key = root(defs[k].Common);
            std::uint32_t hive = cu;
            // Only the user home folder can be a machine-wide value. With the flag set on a
            // terminal server it belongs to the user and takes the ordinary path below.
            if (k == 0)
                hive = usrHomBeimBenutzer() ? cu : HKEY_LOCAL_MACHINE;
            if (hive == HKEY_LOCAL_MACHINE) {
                // The installation's value, for every user: stored only when
                // changed, and only by who may change the installation.
                if (wert == regText(HKEY_LOCAL_MACHINE, key, defs[k].Name)) {
                    *defs[k].Global = wert;
                    // Leaving here without a write keeps a user without administrator rights from
                    // getting a refusal for a value that was not changed.
                    return;
                }
                const std::size_t vorher = f.size();
                schreiben(f, hive, key, defs[k].Name, base::Variant(wert));
                // When the write was refused, the step ends before the global is touched, so the
                // running program keeps using the folder that is really in force.
                if (f.size() != vorher) {
                    NurAdministrator.push_back(PfadTabelle[k].Caption);
                    return;
                }
                *defs[k].Global = wert;
                return;
            }
            *defs[k].Global = wert;
            const std::size_t vorher = f.size();
            // In contrast to the machine-wide case the global has already taken the new folder, so
            // it holds for this session even if storing it fails.
            schreiben(f, hive, key, defs[k].Name, base::Variant(wert));
            if (k == 8)
                glTextbausteinPf = glAdrPf + "Textbausteine";
            // A change of a folder the administrator sets for the
            // installation is kept in the user's own settings: for him alone.
            if (f.size() == vorher && wert != PfadBeimLaden[k]) {
                // Example: the installation says D:\Plans and the user changes the row to
                // E:\Plans. The write succeeded, the value differs from the loaded one and from
                // the machine's, so the caption goes into NurFürSie. Without a machine value there
                // is nothing to deviate from and no notice.
                const std::string maschine = regText(HKEY_LOCAL_MACHINE, key, defs[k].Name);
                if (!maschine.empty() && maschine != wert)
                    NurFürSie.push_back(PfadTabelle[k].Caption);
            }
        });
    }
    // 2. user data
    schreiben(f, cu, Common, "UsrName", base::Variant(E1[0]));
    glUsr = base::Trim(E1[1]);
    schreiben(f, cu, Common, "glUsr", base::Variant(E1[1]));
    for (int i = 1; i <= 5; ++i)
        schreiben(f, cu, Common, "UsrAdr" + std::to_string(i), base::Variant(E1[1 + i]));
    schreiben(f, cu, Common, "UserEmail", base::Variant(E1[7]));
    Länderkennung = E1[8];
    schreiben(f, cu, Programmschlüssel, "Länderkennung", base::Variant(E1[8]));
    // 3. colours, from their globals
    const std::array<std::pair<const char*, std::int32_t*>, 6> farben{{{"glHfE", &glHfE},
                                                                       {"glVfE", &glVfE},
                                                                       {"glHfgE", &glHfgE},
                                                                       {"glVfgE", &glVfgE},
                                                                       {"glHfK", &glHfK},
                                                                       {"glVfK", &glVfK}}};
    // The colours have no fields in this class; what the globals hold at this moment is stored.
    for (const auto& [name, global] : farben)
        schreiben(f, cu, Common, name, base::Variant(*global));
    // 4. recent projects
    glUsrPrjAnz = CSSpin1;
    schreiben(f, cu, Programmschlüssel, "glUsrPrjAnz", base::Variant(CSSpin1));
    // 5. flags
    glBeep = chkBeep;
    glSelect = Check1[0];
    glInsert = Check1[1];
    glFillChars = Check1[2];
    schreiben(f, cu, Common, "glBeep", base::Variant(glBeep));
    schreiben(f, cu, Common, "glSelect", base::Variant(glSelect));
    schreiben(f, cu, Common, "glInsert", base::Variant(glInsert));
    schreiben(f, cu, Common, "glFillChars", base::Variant(glFillChars));
    // 6. paste mode
    InputOverwritePasteMode = PasteMode == 0 ? 0 : 1;
    schreiben(f, cu, Common, "InputOverwritePasteMode", base::Variant(InputOverwritePasteMode));
    // 7. scaling; without a selected option the global keeps its value
    if (BildOpt == 0)
        glAnpassen = -1;
    else if (BildOpt == 1)
        glAnpassen = 0;
    else if (BildOpt == 2)
        glAnpassen = Slider1 / 10.0;
    schreiben(f, cu, Common, "glAnpassen", base::Variant(glAnpassen));
    // 8. form scale factor
    schritt([&] {
        // The factor is set before the quick menu is rebuilt further down.
        float size = u_.QMSchriftgröße ? u_.QMSchriftgröße() : 8.25f;
        L_SetScaleFactor(size);
    });
    // 9. and 10. languages
    schritt([&] {
        // Throws when no language is selected, and the step ends before anything is written, so
        // the stored language survives a missing set of language files.
        std::string neu = eintrag(SprachNamen, Cmb1Index);
        schreiben(f, cu, Programmschlüssel, gEXEName + "_Sprache", base::Variant(neu));
        // Reloading the texts is limited to a real change. The new name is written first, and the
        // captions are assigned only after the reload was tried.
        if (neu != SpracheBeimLaden) {
            // The captions are reassigned even when reloading failed.
            schritt([] { G_InitSprache(); });
            if (u_.Sprachzuweisung)
                u_.Sprachzuweisung();
        }
    });
    schritt([&] {
        std::string neu = eintrag(DruckSprachNamen, Cmb2Index);
        schreiben(f, cu, Programmschlüssel, gEXEName + "_PRNSprache", base::Variant(neu));
        if (neu != DruckSpracheBeimLaden)
            G_InitSprache();
    });
    // 11. screen font
    schritt([&] {
        // If the index is invalid, the exception comes before the assignment and glScreenFont
        // keeps its value.
        glScreenFont = eintrag(Cmb3, Cmb3Index);
        schreiben(f, cu, Common, "glScreenFont", base::Variant(glScreenFont));
    });
    // 12. quick menu: the tree state is kept across the rebuild
    schritt([&] {
        // Saving the tree state, rebuilding and restoring are three separate steps, so the closing
        // call with 1 is made even when the rebuild fails. Their order must not change.
        if (u_.QMBaumExpand)
            u_.QMBaumExpand(2);
    });
    schritt([&] {
        if (u_.QuickMenüNeu)
            u_.QuickMenüNeu();
    });
    schritt([&] {
        if (u_.QMBaumExpand)
            u_.QMBaumExpand(1);
    });
    // 13. status-bar font
    schritt([&] {
        // Uses glScreenFont as the screen-font step left it, so this has to stay behind that step.
        gStatusBarFontName = glScreenFont;
        if (u_.StatusBarSchrift)
            u_.StatusBarSchrift(glScreenFont);
    });
    // 14. print flags
    glPPBund = ChkDoppel;
    glDrPrj = FZChk[0];
    glDrDat = FZChk[1];
    glDrZeit = FZChk[2];
    glDrUID = FZChk[3];
    schreiben(f, cu, Common, "glPPBund", base::Variant(glPPBund));
    schreiben(f, cu, Common, "glDrPrj", base::Variant(glDrPrj));
    schreiben(f, cu, Common, "glDrDat", base::Variant(glDrDat));
    schreiben(f, cu, Common, "glDrZeit", base::Variant(glDrZeit));
    schreiben(f, cu, Common, "glDrUID", base::Variant(glDrUID));
    // 15. print-header library; no selection removes the value
    glPPDruckKopfFile = CmbLayoutIndex >= 0 && CmbLayoutIndex < static_cast<std::int16_t>(CmbLayout.size())
                            ? CmbLayout[static_cast<std::size_t>(CmbLayoutIndex)]
                            : std::string();
    // An empty name reaches the writer as an empty text, which the standard writer answers by
    // deleting the value.
    schreiben(f, cu, Common, "glPPDruckKopfFile", base::Variant(glPPDruckKopfFile));
    // 16. print texts
    glPPZusAdr = E3[0];
    glPPLogoFile = E3[1];
    glPPWaZeFile = E3[2];
    schreiben(f, cu, Common, "glPPZusAdr", base::Variant(glPPZusAdr));
    schreiben(f, cu, Common, "glPPLogoFile", base::Variant(glPPLogoFile));
    schreiben(f, cu, Common, "glPPWaZeFile", base::Variant(glPPWaZeFile));
    // 17. and 18. print fonts, only when their check passed
    const std::array<std::pair<const char*, std::string*>, 2> fonts{{{"glPPFont", &glPPFont},
                                                                     {"glPPLTxtFont", &glPPLTxtFont}}};
    for (int i = 0; i < 2; ++i) {
        // An empty mark means the font was refused or never checked; global and registry then both
        // keep the former font.
        if (Marke[i].empty())
            continue;
        std::string font;
        auto idx = cmbDruckFontIndex[i];
        if (idx >= 0 && idx < static_cast<std::int16_t>(cmbDruckFont[i].size()))
            font = cmbDruckFont[i][idx];
        if (font.empty())
            font = "Arial";
        *fonts[i].second = font;
        schreiben(f, cu, Common, fonts[i].first, base::Variant(font));
    }
    // 19. allowed input characters
    schritt([] { G_InitZeichensaetze(); });
    // Holds the names of the writes that failed. A step that ended with an error before reaching
    // its write leaves no name here.
    return f;
}

} // namespace app
