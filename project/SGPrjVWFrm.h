// SGPrjVWFrm: the project window (project management). It lists the
// projects of the projects folder glPrjPf (every <name>.PSG of at least
// 5120 bytes), and opens, copies, renames and deletes them with their whole
// file set and document store. New names must be valid project names; an
// existing project is never overwritten. The caller sets ProjName to the
// current project (its base path, or "") and shows the window not modal;
// "Öffnen" closes the window, hands the chosen project to the main
// window's OpenProjekt (setOpenProjektLink) and, when it opened, opens its
// SiGe plan (setPlanOeffnenLink).
#pragma once

#include "platform/forms/Forms.h"

#include <functional>
#include <string>
#include <vector>

namespace project {

// The main window's OpenProjekt(base path); registered by the main window.
void setOpenProjektLink(std::function<void(const std::string&)> link);
// Opens the project through the registered link; nothing without one.
void MainOpenProjekt(const std::string& basePath);
// Opens the current project's SiGe plan in the plan window, with the main
// window's status-bar comment while it loads; registered by the main window.
void setPlanOeffnenLink(std::function<void()> link);
// What the window tells the main window after renaming a project: the old
// and the new base path (the recent-projects list follows).
void setProjektUmbenanntLink(std::function<void(const std::string& alt, const std::string& neu)> link);

class SGPrjVWFrm : public forms::Form {
public:
    SGPrjVWFrm();

    forms::Label LblOrdner{this, "LblOrdner", {120, 120, 5535, 255}};
    forms::ListBox Lst{this, "Lst", {120, 420, 4095, 3660}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // The current project's base path; preselects its entry.
    std::string ProjName;

    // The listed project names (without folder and extension).
    const std::vector<std::string>& Projekte() const { return projekte_; }
    // Re-reads the list; keeps the selection on name when listed.
    void ListeFuellen(const std::string& name = {});

    // Sichern writes the chosen project's backup archive (.PSGPRJ) where the
    // save dialog says; Einlesen restores one chosen with the open dialog
    // into the project folder and lists it.
    enum Befehl : int16_t {
        Oeffnen = 0, Kopieren = 1, Umbenennen = 2, Loeschen = 3, Schliessen = 4, Sichern = 5, Einlesen = 6
    };

protected:
    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;

private:
    std::string gewaehlt() const;
    std::string neuerName(const std::string& titel, const std::string& vorgabe);
    void befehl(int16_t index);
    std::vector<std::string> projekte_;
};

} // namespace project
