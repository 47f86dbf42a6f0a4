// The options dialog of the address XML import.
#include "address/ADRXMLImportFrm.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"

namespace address {

namespace {
// Collects a file path and three check box choices and passes them to the opener's record. The
// constructor builds the controls and wires the clicks, while Form_Load sets the starting state on
// each load. dateiWählen() puts the chosen path into Label1, and ok() reads it back from there, so
// the caption is the only place the path is kept. The target has to be set before a button is
// clicked, because both buttons write to it just before unloading.
constexpr const char* kTitel = "Adressimport aus XML-Datei";
} // namespace

ADRXMLImportFrm::ADRXMLImportFrm() : Form("ADRXMLImportFrm")
{
    setCaption(kTitel);
    setBorderStyle(forms::vbFixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // Lets the form see F1 before the control that has the focus.
    setKeyPreview(true);
    setClientSize(6735, 2475);
    Frame2.setCaption("XML-Datei");
    Label1.setCaption("");
    Label1.setBorderStyle(1);
    Command2.setCaption("...");
    Command2.setTabIndex(0);
    Frame1.setCaption("Optionen");
    const char* optionen[] = {"vorhandene Adressen aktualisieren", "nicht vorhandene Adressen anlegen",
                              "nicht vorhandene Branchen anlegen"};
    // The boxes lie 300 apart, with tops at 240, 540 and 840. They take tab positions 1 to 3,
    // between the file button (0) and the two command buttons (4 and 5).
    for (std::int16_t i = 0; i < 3; ++i) {
        auto& c = Check1.add(i, {180, double(240 + 300 * i), 5055, 285});
        c.setCaption(optionen[i]);
        c.setTabIndex(std::int16_t(1 + i));
    }
    Command1.add(0, {4560, 2100, 1035, 315}).setCaption("&Ok");
    Command1.add(1, {5640, 2100, 1035, 315}).setCaption("&Abbrechen");
    Command1(0).setTabIndex(4);
    Command1(1).setTabIndex(5);
    Command2.Click = [this] { dateiWählen(); };
    Command1.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) {
            ok();
            return;
        }
        // Only the path is cleared and the three flags keep their old values, so a reader must
        // test the path before looking at them.
        if (ziel_)
            ziel_->pXMLImportQuellDatei.clear();
        forms::Unload(*this);
    });
}

void ADRXMLImportFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    for (std::int16_t i = 0; i < 3; ++i)
        Check1(i).setValue(forms::vbChecked);
    Label1.setCaption("");
    // ok() does not test the path itself. It relies on this button staying disabled until
    // dateiWählen() has a file name.
    Command1(0).setEnabled(false);
}

void ADRXMLImportFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    }
}

void ADRXMLImportFrm::dateiWählen()
{
    std::string gewählt;
    try {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        dlg.Flags = 0;
        dlg.InitDir = core::glExpPf;
        dlg.DialogTitle = "Adressen aus XML importieren";
        dlg.FileName.clear();
        dlg.Filter = "XML|*.XML|Alle Dateien|*.*";
        dlg.FilterIndex = 1;
        // Makes a cancelled file dialog raise a runtime error, so cancelling leaves through the
        // catch below and skips the assignment of the path.
        dlg.CancelError = true;
        dlg.ShowOpen();
        gewählt = dlg.FileName;
    } catch (const base::RuntimeError&) {
        // Cancelled or failing: the dialog stays as it was.
        return;
    }
    if (gewählt.empty())
        return;
    Label1.setCaption(gewählt);
    Command1(0).setEnabled(true);
}

void ADRXMLImportFrm::ok()
{
    // The third option alone is not enough. With the first two unticked the dialog stays open and
    // the target is untouched.
    if (Check1(0).Value() != forms::vbChecked && Check1(1).Value() != forms::vbChecked) {
        forms::MsgBox("Wählen Sie bitte mindestens eine der beiden Optionen aus!", forms::vbInformation | forms::vbOKOnly,
                      Caption());
        return;
    }
    if (ziel_) {
        ziel_->pXMLImportQuellDatei = Label1.Caption();
        // Ticked becomes -1, the Basic value for True, and anything else 0. Boxes count from 0 and
        // flags from 1: ticked, unticked, ticked gives Flag1 = -1, Flag2 = 0, Flag3 = -1.
        const auto flag = [&](std::int16_t i) { return std::int16_t(Check1(i).Value() == forms::vbChecked ? -1 : 0); };
        ziel_->pXMLImportFlag1 = flag(0);
        ziel_->pXMLImportFlag2 = flag(1);
        ziel_->pXMLImportFlag3 = flag(2);
    }
    forms::Unload(*this);
}

} // namespace address
