// What the record engine, the settings and the shared forms use of the main
// window: its progress service and the few globals that the start routine and
// the main window provide. The main window registers itself at load; without
// one (tools, tests) the progress calls do nothing and the globals keep their
// defaults.
#pragma once

#include <cstdint>
#include <string>

namespace core {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // aktion 1: start a progress over wert1..wert2 with kommentar;
    // aktion 2: progress at wert1 (kommentar shown when not empty);
    // aktion 3: end the progress. 1 and 2 let pending events be processed.
    virtual void StatusBar_Handler(int16_t aktion, int32_t wert1, int32_t wert2, const std::string& kommentar) = 0;
    // A window shown over the main window calls QMggfWeg while it loads
    // (the main window's background and quick-menu panel give way) and
    // QMggfHer(false) while it unloads (they come back once no other such
    // window is loaded). A main window without a panel does nothing.
    virtual void QMggfWeg() {}
    virtual void QMggfHer(bool DoNotCheckFormsCount) {}
};

// The registered main window, or nullptr.
MainWindowLink* mainWindowLink();
void setMainWindowLink(MainWindowLink* link);

// Forwards to the registered main window; without one it does nothing.
void StatusBar_Handler(int16_t aktion, int32_t wert1, int32_t wert2, const std::string& kommentar);
// Forward to the registered main window; without one they do nothing.
void QMggfWeg();
void QMggfHer(bool DoNotCheckFormsCount);

// Base path of the open project (folder and name without extension); empty
// when no project is open.
extern std::string AktProjekt;
// Its folder (through the last "/") and name parts, set with it by the open
// and new-project commands; emptying the project leaves them as they were.
extern std::string AktProjektOrdner;
extern std::string AktProjektName;
// The user's company name (at most 50 characters, trimmed).
extern std::string gFirmenname;
// Visual styles active (set by the start routine before any window loads).
extern bool glXPTheme;
// Product name and program id, set by the start routine before anything else.
extern std::string gProgName;
extern std::string gEXEName;

} // namespace core

namespace core {
// Font name for the main window's status bar: G_Init sets it to
// glScreenFont, the main window applies it when it loads (and at once when
// it is loaded already, through its own settings refresh).
extern std::string gStatusBarFontName;
} // namespace core
