// The dialog-call wrappers.
#include "ui/Call02Bas.h"

#include "core/DlgParameter.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/FormLayout.h"
#include "ui/YQ4MsgBoxFrm.h"

namespace ui {

namespace {
// The references outlast the single call. After a modal Show, exists() tells whether the form is
// still loaded.
forms::FormRef<YQ4MsgBoxFrm> gMsgBox;
forms::FormRef<YQ4InputBoxFrm> gInputBox;
std::function<PPAuswahlDialog*()> gPPAuswahl;
std::function<bool()> gExImContr;
} // namespace

void setExImContr(std::function<bool()> show) { gExImContr = std::move(show); }

// Hands the values over in slots 1 to 5 of the shared parameter block. The block stays filled when
// the dialog returns true; it is emptied when the dialog returns false or none is set.
void ShowExImContr(std::int16_t& kind, std::int16_t& direction, std::int16_t& options, std::int16_t& priceBlock,
                   std::int32_t& value)
{
    core::DlgParameter(1) = base::Variant(kind);
    core::DlgParameter(2) = base::Variant(direction);
    core::DlgParameter(3) = base::Variant(options);
    core::DlgParameter(4) = base::Variant(priceBlock);
    core::DlgParameter(5) = base::Variant(value);
    if (!gExImContr || !gExImContr())
        core::DlgParameterReset();
}

void setPPAuswahlDialog(std::function<PPAuswahlDialog*()> provider) { gPPAuswahl = std::move(provider); }

// Copies the caller's values into the dialog, shows it and copies the results back, even when the
// return value is false. Without a dialog Vorschau becomes false and the other arguments keep
// their values.
bool ShowPPAuswahl(bool& Vorschau, std::int16_t& NrErste, std::int16_t HideScreenButton,
                   base::Variant& DruckOption1, base::Variant& DruckOption2)
{
    PPAuswahlDialog* dlg = gPPAuswahl ? gPPAuswahl() : nullptr;
    if (!dlg) {
        Vorschau = false;
        return false;
    }
    dlg->setNrErste(NrErste);
    dlg->setHideScreenButton(HideScreenButton);
    dlg->setDruckOption(1, DruckOption1);
    dlg->setDruckOption(2, DruckOption2);
    dlg->ShowModal();
    // The results are read before UnloadDialog, while the dialog still holds them.
    const bool weiter = dlg->Weiter();
    Vorschau = dlg->Vorschau();
    NrErste = dlg->NrErste();
    DruckOption1 = dlg->DruckOption(1);
    DruckOption2 = dlg->DruckOption(2);
    dlg->UnloadDialog();
    return weiter;
}

base::Variant ShowMsgBox(const std::string& caption, const std::string& message, const std::string& button0,
                         const std::string& button1, const std::string& button2, const base::Variant& fontName,
                         const base::Variant& alignment, const base::Variant& number1, const base::Variant& number2)
{
    using core::DlgParameter;
    DlgParameter(1) = base::Variant(caption);
    DlgParameter(2) = base::Variant(message);
    DlgParameter(3) = base::Variant(button0);
    DlgParameter(4) = base::Variant(button1);
    DlgParameter(5) = base::Variant(button2);
    DlgParameter(6) = fontName;
    DlgParameter(7) = alignment;
    DlgParameter(8) = number1;
    DlgParameter(9) = number2;
    // Show returns when the box is closed or hidden. A button leaves the form loaded, so its
    // answer can be fetched and the form unloaded here; the close box unloads it, which gives -1.
    gMsgBox->Show(forms::vbModal, MainWindow());
    // The block is empty again once the box has loaded.
    core::DlgParameterReset();
    if (!gMsgBox.exists())
        return base::Variant(std::int16_t(-1));  // closed with the close box
    base::Variant answer(gMsgBox->pButton());
    forms::Unload(*gMsgBox);
    return answer;
}

base::Variant ShowInputBox(const std::string& caption, const std::string& label, const base::Variant& preset,
                           std::int16_t maxLength, const std::string& fieldKind, std::optional<std::string> passwordChar)
{
    // This reference serves up to Show and not after it: the close box unloads the form, so the
    // code below goes through gInputBox again, once exists() has confirmed it.
    YQ4InputBoxFrm& box = *gInputBox;
    box.setFrmCaption(base::Variant(caption));
    box.setLCaption(base::Variant(label));
    box.setImText(1, preset);
    box.setImText(2, base::Variant(maxLength));
    box.setImText(3, base::Variant(fieldKind));
    // Without a password character the control keeps its own setting.
    if (passwordChar)
        box.Im.ctrl().setPasswordChar(*passwordChar);
    box.Show(forms::vbModal, MainWindow());
    if (!gInputBox.exists())
        return base::Variant(std::string());  // closed with the close box
    base::Variant answer = gInputBox->Eingabe();
    forms::Unload(*gInputBox);
    return answer;
}

std::string BrowseForFolder(forms::Form* owner, const std::string& title, const std::string& startFolder)
{
    std::string start = startFolder;
    // The dialog gets the folder without its final slash, "/data/" as "/data", but the root "/"
    // stays whole. The result has the slash again: "/data" comes back as "/data/". A cancelled
    // choice stays empty and must not turn into "/".
    if (start.size() > 1 && start.back() == '/')
        start.pop_back();
    std::optional<std::string> chosen = forms::BrowseForFolder(owner, title, start);
    std::string result = chosen.value_or(std::string());
    if (!result.empty() && result.back() != '/')
        result += '/';
    return result;
}

std::string GetActiveFormName()
{
    forms::Form* f = forms::Screen().ActiveForm();
    if (!f) {
        // With no active form the pending events are processed, but the form is not asked for
        // again: the result is empty in any case.
        forms::DoEvents();
        return {};
    }
    return f->Name();
}

std::string GetActiveControlName()
{
    forms::Control* c = forms::Screen().ActiveControl();
    if (!c) {
        forms::DoEvents();
        return {};
    }
    return c->Name();
}

std::string GetFormActiveControlName(const forms::Form& form)
{
    // Asks the given form, not the screen, so the form need not be the active one.
    forms::Control* c = form.ActiveControl();
    if (!c) {
        forms::DoEvents();
        return {};
    }
    return c->Name();
}

} // namespace ui
