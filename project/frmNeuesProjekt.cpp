// The new-project dialog (see frmNeuesProjekt.h).
#include "project/frmNeuesProjekt.h"

#include "project/Projektdateien.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/files/Paths.h"
#include "ui/FormLayout.h"

namespace project {

frmNeuesProjekt::frmNeuesProjekt() : Form("frmNeuesProjekt")
{
    setBorderStyle(forms::vbFixedDialog);
    setCaption("Neues Projekt");
    setClientSize(5955, 1845);
    setKeyPreview(true);
    L1.add(0, {120, 510, 1335, 255}).setCaption("Projektordner:");
    L1.add(1, {1560, 510, 3735, 255}).setBorderStyle(1);
    L1.add(2, {120, 930, 1335, 255}).setCaption("Projektname:");
    CmdOrdner.setCaption("...");
    E1.setMaxLength(200);
    // The name is what the user types first: the field is first in the tab
    // order and has the focus when the dialog shows.
    E1.setTabIndex(0);
    Cmd.add(0, {3240, 1380, 1215, 345}).setCaption("OK");
    Cmd.add(1, {4560, 1380, 1215, 345}).setCaption("Abbrechen");
    Cmd(0).setDefault(true);
    Cmd(1).setCancel(true);
    Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) {
        if (Index == 0) {
            bestaetigen();
            return;
        }
        ok_ = false;
        Hide();
    });
    CmdOrdner.Click = [this] {
        auto ordner = forms::BrowseForFolder(this, "Projektordner auswählen", L1(1).Caption());
        if (ordner && !ordner->empty())
            L1(1).setCaption(files::withTrailingSlash(*ordner));
    };
}

void frmNeuesProjekt::Form_Load()
{
    // The main window's background and quick menu give way while the
    // window is loaded.
    core::QMggfWeg();
    // Over the main window, like the program's other dialogs.
    ui::L_FormZentrieren(*this, ui::MainWindow());
    ok_ = false;
    L1(1).setCaption(files::withTrailingSlash(core::glPrjPf));
    E1.setText("");
}

void frmNeuesProjekt::Form_Unload(int16_t&)
{
    core::QMggfHer(false);  // background and quick menu come back
}

void frmNeuesProjekt::bestaetigen()
{
    const std::string name = E1.Text();
    if (addon::QPTrim(name).empty() || L1(1).Caption().empty()) {
        // Nothing to create: the caller sees ok() False.
        ok_ = false;
        Hide();
        return;
    }
    if (!IstGueltigerProjektname(name)) {
        forms::MsgBox("Der Projektname \"" + name +
                          "\" ist nicht zulässig.\r\nEr darf weder \"/\", \"\\\", \"..\", \"*\", \"?\" noch "
                          "Steuerzeichen enthalten und nicht mit einem Leerzeichen beginnen oder enden.",
                      forms::vbExclamation, std::string("Neues Projekt"));
        E1.SetFocus();
        return;
    }
    ok_ = true;
    Hide();
}

} // namespace project
