// The windows behind the record engine's dialog link: Error01Frm for the
// error dialog, the language texts for MyMsgBox and ResS, the runtime's
// message box, the hourglass; and the two dialogs of the documents-folder
// synchronisation, which the document management registers here.
#pragma once

#include "core/EngineDialogs.h"

#include <functional>

namespace ui {

class UiEngineDialogs : public core::EngineDialogs {
public:
    std::int16_t errorDialog(const core::EngineErrorReport& report) override;
    std::int16_t myMsgBox(std::int32_t titleNr, std::int32_t textNr, std::int16_t options,
                          const std::vector<std::string>& fields) override;
    std::int16_t msgBox(const std::string& text, std::int16_t options, const std::string& title) override;
    std::string resS(std::int32_t textNr) override;
    void setBusy(bool busy) override;
    void syncOptionsDialog(const std::string& prjName, bool showOkAll, std::int16_t& syncMode,
                           std::int32_t& dialogResult) override;
    bool replaceFileDialog(const std::string& sourceFile, const std::string& destFile,
                           const std::string& destFolder) override;

    // Set by the document management; empty: the engine's safe defaults.
    std::function<void(const std::string&, bool, std::int16_t&, std::int32_t&)> syncOptions;
    std::function<bool(const std::string&, const std::string&, const std::string&)> replaceFile;
};

// The program's instance; RegisterUiDialogs makes it the engine's link.
UiEngineDialogs& uiDialogs();
void RegisterUiDialogs();

} // namespace ui
