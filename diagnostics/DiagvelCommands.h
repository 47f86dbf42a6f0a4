// The commands of the diagnostics program: their ids, where they stand in
// the menu, their captions and status texts, and the tool bar. The frame
// builds its menu and tool bar from these tables and asks the document
// whether each is enabled (CDiagvelDoc::IsCommandEnabled).
#pragma once

#include <span>

namespace diagnostics {

enum DiagvelCommand : int {
    cmdNewProfile = 57600,
    cmdOpen = 57601,
    cmdSave = 57603,
    cmdSaveAs = 57604,
    cmdPrint = 57607,
    cmdPrintPreview = 57609,
    cmdMailReport = 57612,
    cmdAbout = 57664,
    cmdExit = 57665,
    cmdToolBar = 59392,
    cmdStatusBar = 59393,
    cmdRegisterDlls = 32771,
    cmdRegisterOcxs = 32772,
    cmdRegisterChosen = 32782,
    cmdDeleteWrongDlls = 32778,
    cmdDeleteWrongOcxs = 32779,
    cmdResetSetup = 32775,
    cmdTakeOverSettings = 136,
    cmdConfigureUpdate = 32780,
    cmdConfigureProduct = 32792,
    cmdMailPrintErrorLog = 32776,
    cmdDeletePrintErrorLog = 32777,
    cmdMailStartProtocol = 32781,
    cmdConfigureTracing = 32788,
    cmdMailTraceLog = 32790,
    // Edit and pane commands of the accelerators: no handler, always disabled.
    cmdEditUndo = 57643,
    cmdEditCut = 57635,
    cmdEditCopy = 57634,
    cmdEditPaste = 57637,
    cmdNextPane = 57680,
    cmdPrevPane = 57681,
};

// One menu item: its pop-up path ("&Datei", "&Extras|Tracing" ...), its
// caption (a tab before the shortcut), the status text of its id (up to the
// first line feed is shown), and whether a separator follows it.
struct MenuEntry {
    int id;
    const char* popup;
    const char* caption;
    const char* status;
    bool separatorAfter;
};

// The menu in display order.
std::span<const MenuEntry> MenuTable();
// The tool bar: command ids, 0 for a separator.
std::span<const int> ToolBarTable();
// The status text shown for a command (up to its first line feed), "" when none.
const char* StatusTextOf(int id);

} // namespace diagnostics
