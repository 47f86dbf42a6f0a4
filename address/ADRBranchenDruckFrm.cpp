// The branch list print.
#include "address/ADRBranchenDruckFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckEinrichtung.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/YQ4ArrayViewerFrm.h"

namespace address {

// Asks for a range of branch numbers, the notes option and the target, then hides and prints
// before it unloads. Drucken creates the print object in pp_, subscribes this form to its events
// and writes the matching branches; EndPage adds the headings when a page ends and learns from
// anmerkungen_ whether notes are printed. pp_ is held only for the job, and each place that gives
// it up unsubscribes first, so that no event goes to a form that is gone.
ADRBranchenDruckFrm::ADRBranchenDruckFrm() : Form("ADRBranchenDruckFrm")
{
    setCaption("Branchen drucken");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(3855, 1680);
    L.add(0, {120, 120, 600, 255}).setCaption("von");
    L.add(1, {120, 480, 600, 255}).setCaption("bis");
    for (std::int16_t i = 0; i < 2; ++i) {
        entrel::Entrel& f = Im.add(i, {780, 90 + 360.0 * i, 1200, 285});
        f.setTag("M");
        f.ctrl().setMaxLength(6);
        f.GotFocus = [this, i] { ui::E_GotFocus(Im(i)); };
        f.LostFocus = [this, i] { ui::E_LostFocus(Im(i)); };
        f.KeyPress = [this, i](std::int16_t& k) { ui::E_KeyPress(Im(i), k); };
        f.KeyDown = [this, i](std::int16_t& k, std::int16_t s) {
            if (k == forms::vbKeyF2 || k == forms::vbKeyF3) {
                k = 0;
                BrancheWählen(i);
            } else if (k == forms::vbKeyReturn) {
                k = 0;
                ui::SendKeyEvent(forms::vbKeyTab);
            } else {
                ui::E_KeyDown("M", Im(i), k, s);
            }
        };
    }
    Chk.setCaption("Anmerkungen drucken");
    Cmd.add(0, {120, 1260, 1155, 345}).setCaption("&Bildschirm");
    Cmd.add(1, {1350, 1260, 1155, 345}).setCaption("&Drucker");
    Cmd.add(2, {2580, 1260, 1155, 345}).setCaption("&Abbrechen");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i < 2) {
            // The window goes away before printing, but its fields stay readable until the unload
            // below.
            Hide();
            Drucken(Im(0).Text(), Im(1).Text(), i == 0);
        }
        forms::Unload(*this);
    });
}

// Covers a form destroyed while still subscribed; after a finished job pp_ is null and nothing
// happens.
ADRBranchenDruckFrm::~ADRBranchenDruckFrm()
{
    if (pp_)
        pp_->unsubscribe(this);
}

void ADRBranchenDruckFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    auto& s = lang::Sprache();
    setCaption(s.ResS(5830));
    L(0).setCaption(s.ResS(5840));
    L(1).setCaption(s.ResS(4640));
    Chk.setCaption(s.ResS(5825));
    Cmd(0).setCaption(s.ResS(4845));
    Cmd(1).setCaption(s.ResS(4840));
    Cmd(2).setCaption(s.ResS(815));
}

// Without an address class or a confirmed choice the field keeps its text.
void ADRBranchenDruckFrm::BrancheWählen(std::int16_t i)
{
    std::string nummer;
    if (adr_ && BrancheAuswählen(*adr_, lang::Sprache().ResS(6030), nummer))
        Im(i).setText(base::RTrim(nummer));
}

void ADRBranchenDruckFrm::Drucken(std::string von, std::string bis, bool Vorschau)
{
    using namespace prevora;
    // Both bounds are filled up to six characters, the length limit of the fields: "12" becomes
    // "12" and four blanks. This comes before the range is put in order.
    base::Variant v(core::G_PadRight(base::Variant(von), 6)), b(core::G_PadRight(base::Variant(bis), 6));
    core::G_NormalizeRange(v, b);
    // Compared as the stored bytes: ANSI, code 255 above every character.
    const std::string unten = base::toAnsi(base::CStr(v)), oben = base::toAnsi(base::CStr(b));
    // Read once here, so that the rows and the headings in EndPage agree for the whole job.
    anmerkungen_ = Chk.Value() == forms::vbChecked;
    auto& s = lang::Sprache();
    const std::string titel = s.ResS(5280);
    if (pp_)
        pp_->unsubscribe(this);
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    // Subscribed before StartDoc, so that EndPage is reached from the first page on.
    pp.subscribe(this);
    pp.setDruckkopfdatei(core::glExePf + core::glPPDruckKopfFile + ".dkf");
    pp.setDruckkopfname("Standard_02");
    pp.SetKopfVars(KopfOhneProjekt(titel));
    printing::SetDruckFuss(pp, PP_STANDARD_FUSS);
    pp.setLegendenHöhe(80);
    printing::SetDruckEinstellungen(pp, true);
    PREVORA_PREVIEWMODE modus = Vorschau ? PREV_MODE_BILDSCHIRM : PREV_MODE_DRUCKER;
    pp.StartDoc(modus, 1, titel, "H", TYPE_NORMAL);  // the list is built whatever it answers
    pp.Font(core::glPPFont, 10.0, false, false, false);
    Tabelle<3> branchen;
    // Without an address class the table stays empty and the document is started and ended without
    // branches.
    if (adr_)
        adr_->GetBRA(branchen);
    for (std::size_t i = 1; i < branchen.size(); ++i) {
        const std::string nummer = base::toAnsi(branchen[i][1]);
        // The order is that of texts, not of values: with the bounds "10" and "11" the number
        // "100" is printed, because its third character sorts after the blank in the lower bound
        // and its second before that of the upper.
        if (nummer < unten || nummer > oben)
            continue;
        // Checked before the first text of a branch, with more room asked for when a note may
        // follow the name.
        pp.PruefeUmbruch(anmerkungen_ ? 200 : 50);
        pp.text(0, branchen[i][1], AUSRICHTUNG_links, false, -1, TT_NONE, "");
        pp.text(200, branchen[i][2], AUSRICHTUNG_links, true, -1, TT_NONE, "");
        // A note of blanks alone counts as none.
        const std::string notiz = base::RTrim(branchen[i][3]);
        if (anmerkungen_ && !notiz.empty()) {
            pp.Font(std::nullopt, 9.0);
            pp.setIndentLeft(200);
            pp.setIndentRight(650);
            pp.text(200, notiz, AUSRICHTUNG_links, true, -1, TT_NONE, "");
            // Size and indents stay set in the print object, so they are put back before the next
            // branch is written.
            pp.Font(std::nullopt, 10.0);
            pp.setIndentLeft(0);
            pp.setIndentRight(0);
            pp.VAbst(10);
        }
        pp.VAbst(10);
    }
    pp.EndDoc();
    // Only after EndDoc, so that a page end raised there still gets its headings.
    pp.unsubscribe(this);
    pp_.reset();
}

void ADRBranchenDruckFrm::EndPage(prevora::PREVORA_PAGETYPE&)
{
    using namespace prevora;
    if (!pp_)
        return;
    PrevoraCls& pp = *pp_;
    auto& s = lang::Sprache();
    pp.Font(core::glPPFont, 8.0, false, false, true);
    // The headings use the positions 0 and 200, the same as number and name in Drucken; change
    // them together.
    pp.SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
    pp.text(0, s.ResP(470), AUSRICHTUNG_links, false, -1, TT_NONE, "");
    pp.text(200, s.ResP(475), AUSRICHTUNG_links, false, -1, TT_NONE, "");
    if (anmerkungen_) {
        pp.lf();
        pp.text(200, s.ResP(1200), AUSRICHTUNG_links, false, -1, TT_NONE, "");
    }
}

void ADRBranchenDruckFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    FensterTaste(*this, KeyCode);
}

// Releases a print object that is still held when the window closes; after a completed Drucken
// there is none.
void ADRBranchenDruckFrm::Form_Unload(std::int16_t&)
{
    if (pp_)
        pp_->unsubscribe(this);
    pp_.reset();
}

} // namespace address
