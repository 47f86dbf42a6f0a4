/*
 * Builds the modal dialog that asks for printer or screen, and puts it behind the interface
 * ui::PPAuswahlDialog. Page entry, hidden buttons and option captions must be set before the
 * dialog is shown, because Form_Load applies them. A choice goes through waehle, which stores the
 * result and only hides the form, so the caller can still read page number and check boxes before
 * UnloadDialog. Once the form is gone, the getters answer with defaults that amount to a cancel.
 */
#include "printing/PPAuswahlFrm.h"

#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

namespace printing {

PPAuswahlFrm::PPAuswahlFrm() : Form("PPAuswahlFrm")
{
    setCaption("Ausgabe auf");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(4005, 1665);
    CSSpin1.setMin(1);
    CSSpin1.setMax(1000);
    CSSpin1.setMaxLength(4);
    CSSpin1.setTabIndex(0);
    Chk.add(0, {120, 540, 3765, 255}).setVisible(false);
    Chk.add(1, {120, 840, 3765, 255}).setVisible(false);
    Chk(0).setTabIndex(1);
    Chk(1).setTabIndex(2);
    const char* captions[] = {"&Drucker", "&Bildschirm", "&Abbrechen"};
    // The left edges come out at 120, 1425 and 2730; the array index is also what waehle receives
    // as the choice.
    for (std::int16_t i = 0; i < 3; ++i) {
        auto& b = Cmd.add(i, {120 + 1305.0 * i, 1200, 1155, 345});
        b.setCaption(captions[i]);
        b.setTabIndex(3 + i);
    }
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) { waehle(index); });
}

std::int16_t PPAuswahlFrm::NrErste() { return static_cast<std::int16_t>(CSSpin1.Value()); }

void PPAuswahlFrm::setDruckOption(int index, const base::Variant& caption)
{
    // Index 1 or 2 maps to entry 0 or 1 of option_ and Chk; other indexes are ignored. Null is
    // caught before CStr, which would raise on it.
    if (index == 1 || index == 2)
        option_[index - 1] = caption.isEmpty() || caption.isNull() ? std::string() : base::CStr(caption);
}

base::Variant PPAuswahlFrm::DruckOption(int index) const
{
    if (index != 1 && index != 2)
        return base::Variant(false);
    return base::Variant(Chk(static_cast<std::int16_t>(index - 1)).Value() == forms::vbChecked);
}

void PPAuswahlFrm::Form_Load()
{
    // Has its counterpart in Form_Unload, so load and unload must stay paired.
    core::QMggfWeg();
    // The entry is only hidden; its value is still set to 1 below, so NrErste then returns 1.
    if (nrErste_ < 0) {
        Label1.setVisible(false);
        CSSpin1.setVisible(false);
    }
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    CSSpin1.setValue(1);
    vorschau_ = false;
    Label1.setBorderStyle(0);
    // The bits are tested separately, so a value of 3 hides both buttons.
    if (HideScreenButton & 1)
        Cmd(0).setVisible(false);
    if (HideScreenButton & 2)
        Cmd(1).setVisible(false);
    for (std::int16_t i = 0; i < 2; ++i) {
        // The check boxes start invisible, so an option without a caption stays hidden.
        if (!option_[i].empty()) {
            Chk(i).setCaption(option_[i]);
            Chk(i).setVisible(true);
        }
    }
    auto& s = lang::Sprache();
    setCaption(s.ResS(14640));
    Label1.setCaption(s.ResS(14645));
    Cmd(0).setCaption(s.ResS(4840));
    Cmd(1).setCaption(s.ResS(4845));
    Cmd(2).setCaption(s.ResS(815));
}

void PPAuswahlFrm::waehle(std::int16_t index)
{
    // Index 2 is the cancel: it clears both flags. Index 0 sets weiter_ alone, index 1 sets both.
    weiter_ = index != 2;
    vorschau_ = index == 1;
    Hide();
}

void PPAuswahlFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // Keys arrive here before the focused control because the constructor turns KeyPreview on;
    // setting KeyCode to 0 keeps that control from handling them as well.
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        waehle(2);
    } else if (KeyCode == forms::vbKeyReturn) {
        KeyCode = 0;
        waehle(0);
    } else if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
    }
}

void PPAuswahlFrm::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    // The close box is a cancel: an earlier choice must not print again.
    if (UnloadMode == forms::vbFormControlMenu) {
        weiter_ = false;
        vorschau_ = false;
    }
}

void PPAuswahlFrm::Form_Unload(std::int16_t&) { core::QMggfHer(false); }

namespace {

// The dialog behind ui::ShowPPAuswahl: one form reference, loaded and
// unloaded for every choice.
class PPAuswahlFenster : public ui::PPAuswahlDialog {
public:
    void setNrErste(std::int16_t v) override { frm_->setNrErste(v); }
    // The form is asked for only while it exists; after a close the page number falls back to 1.
    std::int16_t NrErste() override { return frm_.exists() ? frm_->NrErste() : 1; }
    void setHideScreenButton(std::int16_t v) override { frm_->HideScreenButton = v; }
    void setDruckOption(int index, const base::Variant& caption) override { frm_->setDruckOption(index, caption); }
    base::Variant DruckOption(int index) override
    {
        return frm_.exists() ? frm_->DruckOption(index) : base::Variant(false);
    }
    void ShowModal() override { frm_->Show(forms::vbModal, ui::MainWindow()); }
    // A form closed through its close box is gone: that is a cancel.
    bool Vorschau() override { return frm_.exists() && frm_->Vorschau(); }
    bool Weiter() override { return frm_.exists() && frm_->Weiter(); }
    void UnloadDialog() override
    {
        if (frm_.exists())
            forms::Unload(*frm_);
    }

private:
    forms::FormRef<PPAuswahlFrm> frm_;
};

} // namespace

void RegisterPPAuswahl()
{
    // Static, because the registered function hands out its address for as long as the program
    // runs.
    static PPAuswahlFenster fenster;
    ui::setPPAuswahlDialog([] { return &fenster; });
}

} // namespace printing
