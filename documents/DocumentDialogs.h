// The documents-folder synchronisation's two dialogs as the record
// engine's dialog link reaches them: registered into ui's link at start.
#pragma once

#include <cstdint>
#include <string>

namespace documents {

// Shows PrjvwAbgleichOptFrm; syncMode and dialogResult as the dialog left
// them (the close box: the preselected mode and 0).
void ShowSyncOptions(const std::string& prjName, bool showOkAll, std::int16_t& syncMode, std::int32_t& dialogResult);
// Shows DateiUberschrDlgFrm for one file: its Overwrite answer.
bool ShowReplaceFile(const std::string& sourceFile, const std::string& destFile, const std::string& destFolder);
// Puts both into ui::uiDialogs() and gives the serial-print manager the
// document client.
void RegisterDocumentDialogs();

} // namespace documents
