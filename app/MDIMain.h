// MDIMain: the main window of Korvane. Its load initialises the program
// (settings, number masks, language texts), builds the menus, the quick-menu
// panel and the status bar and opens the first project; it is the program's
// progress service (StatusBar_Handler) and keeps the recent-projects list,
// which is written through to the program key at every change.
//
// Project state: AktProjekt (core) empty <=> no project open <=> the
// Bearbeiten menu and the quick-menu editing group are disabled.
//
// Quick-menu panel: QMPic holds the group list QMParentSUI, whose three
// group entries host the item lists QMChildSUI(0..2). Windows shown over the
// main window call QMggfWeg while they load and QMggfHer(false) while they
// unload; with the on-top setting off the panel and the background give way
// to them and come back when the last one closes.
#pragma once

#include "app/StatusBarUI.h"
#include "core/MainWindowLink.h"
#include "platform/comctl/SmartList.h"
#include "platform/forms/Forms.h"

namespace documents {
class TXDokuVwFrm;
}

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

class MDIMain : public forms::MDIForm, public core::MainWindowLink {
public:
    MDIMain();
    ~MDIMain() override;

    // ---- menus (captions are the form's fixed texts)
    forms::Menu menProj{this, "menProj", "&Projekt"};
    forms::ControlArray<forms::Menu> menProjekt{this, "menProjekt"};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menExt{this, "menExt", "&Extras"};
    forms::ControlArray<forms::Menu> menExtras{this, "menExtras"};
    forms::Menu menHil{this, "menHil", "&?"};
    forms::ControlArray<forms::Menu> menHilfe{this, "menHilfe"};

    // ---- quick-menu side panel, background, status bar
    forms::PictureBox QMPic{this, "QMPic", {0, 0, 2700, 6000}};
    forms::Image ImgQM{&QMPic, "ImgQM", {0, 0, 2700, 6000}};
    comctl::SmartList QMParentSUI{&QMPic, "QMParentSUI", {0, 0, 2700, 6000}};
    forms::ControlArray<comctl::SmartList> QMChildSUI{&QMPic, "QMChildSUI"};
    forms::PictureBox Pic4Hintergrund{this, "Pic4Hintergrund", {2700, 0, 6000, 6000}};
    forms::PictureBox HGPic{&Pic4Hintergrund, "HGPic", {0, 0, 3000, 2000}};
    SmartStatusBar StatusBarUI{this, "StatusBarUI", {0, 6000, 9000, 330}};

    // ---- progress service: actions 1..7 (others do nothing)
    void StatusBar_Handler(int16_t Aktion, int32_t Wert1, int32_t Wert2, const std::string& Kommentar) override;

    // ---- recent projects and project opening
    // Puts a base path (or an entry caption "&n ...") at the top of the
    // list; returns the path now in slot 1, "" for an empty argument.
    std::string S_MenuCommand(const std::string& menuInItem, forms::Form& frm);
    // Captions and visibility of Projekt items 4..13 from the slots.
    void S_GetMenuEntries(forms::Form& frm);
    // Removes a base path (any case) from the list; DatNam is upper-cased.
    void S_DeleteFromMenu(std::string& DatNam);
    // Makes the project current after checking its plan file.
    void OpenProjekt(const std::string& LastSiGeProj);
    // "SiGe-Dokumentverwaltung": the open project's old texts into its
    // documents, then the document manager (plan projects), not modal;
    // an open manager comes to the front.
    void DokumentverwaltungZeigen();
    documents::TXDokuVwFrm* Dokumentverwaltung() const { return dokuVw_.get(); }
    // Slots 1..9 (index 0 unused); the number shown is the setting
    // core::glUsrPrjAnz, which the options dialog changes.
    std::array<std::string, 10> glUsrPrjSG;
    // A project renamed in the project window keeps its place in the list
    // under its new base path (slots compared without regard to case).
    void ProjektUmbenannt(const std::string& alt, const std::string& neu);

    // ---- menu commands by index
    void menProjekt_Click(int16_t Index);
    void menBearbeiten_Click(int16_t Index);
    void menExtras_Click(int16_t Index);
    void menHilfe_Click(int16_t Index);

    // ---- quick menu
    // (Re)builds the panel from the quick-menu model; the panel's
    // visibility is left to QMggfWeg / QMggfHer.
    void InitQuickMenü();
    // A window over the main window loads: the background goes, the panel
    // stays only with the on-top setting (when it is shown at all).
    void QMggfWeg() override;
    // A window over the main window unloads: unless DoNotCheckFormsCount,
    // nothing happens while 3 or more forms are loaded (the main window and
    // the closing one count); else background and panel come back.
    void QMggfHer(bool DoNotCheckFormsCount) override;
    // Hooks the options dialog calls after saving (language texts) and
    // around the rebuild of the quick menu (Aktion 2 before, 1 after);
    // nothing to do in this program.
    void Sprachzuweisung();
    void QMBaumExpand(int16_t Aktion);
    // Copies of the model's flags (-1 true, 0 false), taken at every build.
    int16_t QMShow = -1;
    int16_t QMOnTop = -1;
    int16_t QMLProj = -1;

    // Fortschritt, held between progress calls.
    int32_t Von = 0, Bis = 0, Spanne = 0;
    std::chrono::steady_clock::time_point fortschrittGezeigt_{};  // when the progress bar was last drawn

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void projektAbhaengigeMenus(bool an);
    // Closes the open project's windows; false when one refused to close.
    bool projektFensterSchliessen();
    void statusPanelEvents();
    void statusBarMausTaste(int16_t Button, int16_t Shift, double X, double Y, bool alleinOffen);
    // Item click on QMChildSUI(p), entry position n.
    void qmEintragGeklickt(int16_t p, int32_t n);
    // Mouse-button event on an item list: the customisation dialog.
    void qmMausTaste(int16_t Button);
    void qmWebLink();
    void qmSupportMail();
    void qmINetAdr(int16_t aktion);
    void qmGeschwister(const std::string& datei, const std::string& name);
    void qmRegistriert(const std::string& extension);
    // Hands target to the desktop's opener as its one argument; a failure
    // is reported with what (the message names it).
    bool qmÖffnen(const std::string& target, const std::string& what);
    StatusPanel* letztesPanel_ = nullptr;
    std::unique_ptr<documents::TXDokuVwFrm> dokuVw_;
};

// The one main window (created on first use).
MDIMain& MainWin();
// The version text "V 2005." + revision formatted "000".
std::string VersionText(int revision);

} // namespace app
