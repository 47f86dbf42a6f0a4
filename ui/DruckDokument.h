// Opening a saved print document (".ZDD") in the print server's preview:
// the given file, or one the user picks in the open dialog, which starts in
// the folder of saved print documents.
#pragma once

#include <string>

namespace ui {

// Opens Pfad in the preview; a path naming no existing file is cleared and
// the open dialog asks for one (cancelling opens nothing). The current
// folder is as it was afterwards. Reports nothing itself: the print server
// reports a file it cannot load.
void DruckDokumentOeffnen(std::string& Pfad);

} // namespace ui
