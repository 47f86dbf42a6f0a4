// TXDokVorlAuswFrm: the template choice dialog, a modal dialog that lists
// the document templates (".ZTV") of a folder, by default the template
// folder glDocVorlPf, lets the user pick another folder or open a template
// for editing, and hands back the chosen template's full path or the fact
// that the user cancelled. OK, cancel and Esc only hide it, so the opener
// reads Abbruch and FileName before it unloads the dialog.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <functional>
#include <string>

namespace documents {

class TXDokVorlAuswFrm : public forms::Form {
public:
    TXDokVorlAuswFrm();

    // True once the user cancelled (cancel button, Esc).
    bool Abbruch() const noexcept { return abbruch_; }
    // The key of the selected row, the template's full path; "" when no
    // row is selected.
    std::string FileName() const;

    // Fills the list with the ".ZTV" files of the folder shown, by name.
    void ReadTemplates();
    // Opens the selected template in an editor of its own; nothing without
    // a selected row.
    void EditTemplateProc();

    // Opens a template in the text server for EditTemplateProc (path,
    // folder shown); the default starts a client of its own. Tests replace it.
    using TemplateEditor = std::function<void(const std::string& path, const std::string& folder)>;
    static void setTemplateEditor(TemplateEditor editor);

    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::TextBox txtSourceDir{this, "txtSourceDir", {1560, 165, 4890, 315}};
    widgora::YQLabel Label1{this, "Label1", {120, 660, 6690, 255}};
    widgora::YQLabel Label2{this, "Label2", {120, 195, 1380, 255}};
    comctl::ListView ListView{this, "ListView", {120, 960, 6690, 3015}};
    comctl::ImageList ImageList;

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void InitTemplateListView();
    void ListView_DblClick();
    void chooseFolder();

    bool abbruch_ = false;
};

// Shows the template choice dialog modally over the main window. True with
// fileName the chosen template's full path ("" after OK without a
// selection); false when the user cancelled or closed the dialog, with
// fileName unchanged.
bool ShowTXDokVorlAuswFrm(std::string& fileName);

} // namespace documents
