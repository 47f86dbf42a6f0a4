// The new search-table entry dialog.
#include "plan/SuchTabNeu3Frm.h"

#include "core/DB_Satz.h"
#include "core/DB_Speichersperre.h"
#include "core/SuchTab.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/PSTSatz.h"
#include "platform/addon/Addon.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

#include <cstring>

namespace plan {
namespace {

// Asks for the code and text of a new search-table entry and stores it. The opener sets Art,
// LngNr, the channel fields and optionally NewNr before the window loads; Form_Load turns them
// into a suggested code. Ok, or Return in the text field, runs EintragAnlegen, which adds the key,
// finds the record again and writes the text. Closing merely hides the window, so that ok_ and
// NewNr keep the result until Form_Unload clears NewNr.
std::string nullen(int16_t lngNr)
{
    // A length of 4 gives "0000"; zero or a negative length still gives one digit.
    return std::string(std::size_t(lngNr > 0 ? lngNr : 1), '0');
}

} // namespace

std::string SuchTabNeuVorschlag(const std::string& preset, char art, int16_t lngNr, int16_t kanal, int32_t letzter)
{
    if (!preset.empty()) {
        base::Variant v(preset);
        // A numeric preset is padded to the code length: "7" with length 4 becomes "0007".
        // Anything else, such as "A7", is taken as it stands.
        return base::IsNumeric(v) ? base::Format(base::Variant(base::Val(preset)), nullen(lngNr)) : preset;
    }
    int32_t erster = 0, letzterDerArt = 0;
    core::SuchTab_GetRange(std::string(1, art), kanal, letzter, erster, letzterDerArt);
    // No entry of this kind yet, so numbering starts at 1, padded to "0001" for length 4.
    if (letzterDerArt <= 1)
        return base::Format(base::Variant(int32_t(1)), nullen(lngNr));
    // The run is sorted by code: its last record holds the highest one.
    return addon::Sequence(PSTSatzLesen(kanal, letzterDerArt).Nr, 10);
}

// 'M' and 'Q' are answered before the table is asked. Kind numbers start at 1 and the table at 0,
// hence the minus one; an unknown letter gives an empty name.
std::string SuchTabNeuArtName(char art)
{
    if (art == 'M')
        return "Stoffgruppe";
    if (art == 'Q')
        return "";
    int16_t nr = SuchTabArtNr(art);
    return nr > 0 ? SuchTabArten[std::size_t(nr - 1)].Name : "";
}

SuchTabNeu3Frm::SuchTabNeu3Frm() : Form("SuchTabNeu3Frm")
{
    setCaption("Anlegen");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(6750, 1980);
    L.add(0, {240, 180, 2400, 255}).setCaption("Nummer für");
    L.add(1, {240, 555, 1935, 255});
    L.add(2, {240, 930, 1935, 255}).setCaption("Bezeichnung");
    Im.add(0, {2280, 540, 1575, 285}).setTag("M");
    Im.add(1, {2280, 915, 4215, 285}).setTag(ui::kFreitextAnsi);
    Im(1).ctrl().setMaxLength(40);
    Im(0).setTabIndex(0);
    Im(1).setTabIndex(1);
    Cmd1.add(0, {3840, 1440, 1215, 375}).setCaption("&Ok");
    Cmd1.add(1, {5280, 1440, 1215, 375}).setCaption("&Abbrechen");
    Cmd1(0).setTabIndex(2);
    Cmd1(1).setTabIndex(3);
    Cmd1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            EintragAnlegen();
        else
            ok_ = false;
        // Hides after a refused add as well; ok_ is then still false, which tells the two outcomes
        // apart.
        Hide();
    });
    for (std::int16_t i : {std::int16_t(0), std::int16_t(1)}) {
        // The handlers capture the control itself, not i, which no longer exists when the events
        // arrive. The controls belong to the form, so the references stay valid as long as it
        // does.
        entrel::Entrel& f = Im(i);
        f.GotFocus = [&f] { ui::E_GotFocus(f); };
        f.LostFocus = [&f] { ui::E_LostFocus(f); };
        f.KeyPress = [&f](std::int16_t& k) { ui::E_KeyPress(f, k); };
        f.KeyDown = [this, &f](std::int16_t& k, std::int16_t shift) { feldTasten(f, k, shift); };
    }
}

// Return in the text field acts like Ok, while in the code field it just moves on. Handled keys
// are set to 0 so that they are not processed further.
void SuchTabNeu3Frm::feldTasten(entrel::Entrel& feld, std::int16_t& taste, std::int16_t)
{
    if (taste == forms::vbKeyReturn) {
        taste = 0;
        if (&feld == &Im(1)) {
            EintragAnlegen();
            Hide();
        } else {
            ui::SendKeyEvent(forms::vbKeyTab);
        }
    } else if (taste == forms::vbKeyDown) {
        taste = 0;
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (taste == forms::vbKeyUp) {
        taste = 0;
        ui::SendKeyEvent(forms::vbKeyTab, 1);
    }
}

void SuchTabNeu3Frm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    if (keyCode == forms::vbKeyEscape) {
        keyCode = 0;
        ok_ = false;
        Hide();
    }
}

void SuchTabNeu3Frm::Form_Load()
{
    ok_ = false;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    for (std::int16_t i = 0; i <= 2; ++i)
        L(i).setBorderStyle(0);
    // An empty Art becomes a blank, so that the code below has a letter to test.
    const char art = Art.empty() ? ' ' : Art[0];
    L(1).setCaption(SuchTabNeuArtName(art));
    // strchr also finds the terminating zero of its string, so a zero letter needs the separate
    // test.
    if (std::strchr("LAFPV", art) != nullptr && art != '\0')
        Im(0).setTag("Z");
    auto& s = lang::Sprache();
    // A text missing from the language file keeps the design caption.
    auto text = [&s](int32_t nr, const char* design) {
        std::string t = s.ResS(nr);
        return t.rfind("?N?", 0) == 0 ? std::string(design) : t;
    };
    L(2).setCaption(text(15340, "Bezeichnung"));
    // Reads NewNr as the preset, so a value set after loading has no effect on the suggestion.
    Im(0).setText(SuchTabNeuVorschlag(NewNr, art, LngNr, pPSTKan, pPSTInd));
    Im(0).ctrl().setMaxLength(LngNr);
    Cmd1(0).setCaption(text(820, "&Ok"));
    Cmd1(1).setCaption(text(815, "&Abbrechen"));
}

void SuchTabNeu3Frm::Form_Unload(std::int16_t&)
{
    NewNr.clear();
}

void SuchTabNeu3Frm::EintragAnlegen()
{
    // Reset first, so each early return below reports failure.
    ok_ = false;
    // Letter and code form one key, "F" and "0007" giving "F0007"; cutting off the length of Art
    // yields the code again.
    std::string key = Art + Im(0).Text();
    int32_t satzNr = 0;
    bool status = false;
    core::DB_AddNew(pSuchTabDatei, key, core::SatzartPST, pPSTKan, pPSTInd, satzNr, status);
    if (!status)
        return;  // refused; the engine has said why
    // Called after the add but before the lock is taken, so the hook can change the table in
    // between.
    if (NachDemAnlegen)
        NachDemAnlegen();
    {
        // Written where the entry stands now, under the store lock: another
        // workstation's insert since the add moves it off the number given.
        core::DB_Speichersperre sperre(pPSTKan);
        satzNr = eintragFinden(pPSTKan, pPSTInd, Art, key.substr(Art.size()));
        if (satzNr < 2)
            return;  // removed meanwhile; nothing to name
        PSTBezeichnungSchreiben(pPSTKan, satzNr, Im(1).Text());
    }
    // Set once the text is written; until then NewNr still holds the preset.
    ok_ = true;
    // The code as stored, so that the opener finds the entry's row.
    NewNr = addon::QPRTrim(key.substr(Art.size()));
}

} // namespace plan
