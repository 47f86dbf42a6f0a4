// MDIMain: the main window of Korvane. Its load initialises the program
// (settings, number masks, language texts), builds the menus, the quick-menu
// panel and the status bar and opens the first project; it is the program's
// progress service (StatusBar_Handler) and keeps the recent-projects list,
// which is written through to the program key at every change.
//
// Project state: AktProjekt (core) empty <=> no project open <=> the
// Bearbeiten menu and the quick-menu editing group are disabled.
#pragma once

#include "app/StatusBarUI.h"
#include "core/MainWindowLink.h"
#include "platform/forms/Forms.h"

#include <array>
#include <cstdint>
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
    forms::ListBox QMParentSUI{&QMPic, "QMParentSUI", {60, 60, 2580, 1800}};
    forms::ControlArray<forms::ListBox> QMChildSUI{&QMPic, "QMChildSUI"};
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
    // Slots 1..9 (index 0 unused) and the number shown.
    std::array<std::string, 10> glUsrPrjSG;
    int16_t glUsrPrjAnz = 4;

    // ---- menu commands by index
    void menProjekt_Click(int16_t Index);
    void menBearbeiten_Click(int16_t Index);
    void menExtras_Click(int16_t Index);
    void menHilfe_Click(int16_t Index);

    // ---- quick menu
    void InitQuickMenü();
    void QMggfWeg();
    void QMggfHer(bool formsCheck);
    bool QMShow = true;
    bool QMOnTop = false;
    bool QMLProj = true;

    // Fortschritt, held between progress calls.
    int32_t Von = 0, Bis = 0, Spanne = 0;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void projektAbhaengigeMenus(bool an);
    void statusPanelEvents();
    void statusBarMausTaste(int16_t Button, int16_t Shift, double X, double Y, bool alleinOffen);
    void qmGruppeGewaehlt();
    void qmEintragGewaehlt(int16_t liste);
    // The item ids of each shown item list, in list order.
    std::array<std::vector<std::string>, 3> qmIds_;
    StatusPanel* letztesPanel_ = nullptr;
};

// The one main window (created on first use).
MDIMain& MainWin();
// The version text "V 2005." + revision formatted "000".
std::string VersionText(int revision);

} // namespace app
