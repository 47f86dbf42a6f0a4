// The file choice of the register-chosen-files command ("Datei auswählen"):
// the caller's entries in a sorted list of which any number can be
// selected. Closing, with OK or Cancel, collects the selected entries in
// list (sorted) order; the caller reads them only after OK.
#pragma once

#include "platform/forms/DialogUnits.h"
#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace diagnostics {

// The longest entry the choice takes: its slots hold 260 bytes with the end mark.
inline constexpr std::size_t maxFileChoiceEntry = 259;

class CFileChoiceDlg : public forms::Form {
public:
    CFileChoiceDlg();

    void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
    // Adds an entry to list; one over 259 bytes is refused (false), never cut.
    bool AddEntry(const std::string& entry);
    bool confirmed() const { return confirmed_; }
    // The selected entries after closing, in list order (empty for none).
    const std::vector<std::string>& Selection() const { return selection_; }
    std::size_t SelectionCount() const { return selection_.size(); }

    forms::CommandButton okButton{this, "C1", forms::dialogUnits(181, 173, 50, 14)};
    forms::CommandButton cancelButton{this, "C2", forms::dialogUnits(181, 191, 50, 14)};
    forms::Label promptLabel{this, "C1003", forms::dialogUnits(7, 7, 224, 19)};
    forms::ListBox list{this, "C1004", forms::dialogUnits(7, 28, 170, 177)};

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void close(bool ok);
    std::string prompt_;
    std::vector<std::string> entries_;
    std::vector<std::string> selection_;
    bool confirmed_ = false;
};

} // namespace diagnostics
