// TextFrm: the modal note editor. It takes caption, text and position from
// DlgParameter while it loads (slots 1 to 4, then the block is reset) and
// gives back the edited plain text (slot 1) and its result flag (slot 2)
// however it closes: True for OK, Esc and the close box, False for Cancel.
// One font for the whole text, no formatting; cut, copy, paste, undo,
// redo, control characters, spell check, address insertion (F2), print.
//
// The address insertion reaches the address subsystem through the
// interface below; without a registered address search F2 does nothing.
// The print goes through the print server: its print dialog, the standard
// header with the caption as title, the standard footer, page numbers from
// the spin box's first page. Failures of either are shown as a message and
// the editor stays open with its text.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>
#include <functional>
#include <string>

namespace documents {

// The address that F2 inserts.
struct NotizAdresse {
    std::string Anr, Nam1, Nam2, Nam3, Str, PLZ, Ort;
};
// The address search and read (search window, address files): true and the
// address when the user chose one. Errors reach the editor.
using NotizAdressSuche = std::function<bool(NotizAdresse& adresse)>;
NotizAdressSuche setNotizAdressSuche(NotizAdressSuche suche);

// The block of lines F2 inserts: salutation, name lines and street each
// with CR LF when not empty, then postcode, blank, town and CR LF.
std::string AdressBlock(const NotizAdresse& a);

class TextFrm : public forms::Form {
public:
    TextFrm();

    forms::PictureBox TBPic{this, "TBPic", {0, 0, 8500, 420}};
    comctl::ToolBar ToBa1{TBPic, "ToBa1", {0, 0, 8500, 420}};
    wordproc::TextControl TXT1{this, "TXT1", {0, 420, 8500, 3200}};
    wordproc::StatusBar TXSB1{this, "TXSB1", {0, 3620, 8500, 300}};
    forms::PictureBox SSPan1{this, "SSPan1", {0, 3920, 8500, 600}};
    widgora::YQLabel Label1{SSPan1, "Label1", {120, 150, 1800, 300}};
    widgora::SpinCtl CSSpin1{SSPan1, "CSSpin1", {1980, 120, 900, 315}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    bool ResultFlag() const { return resultFlag_; }
    const std::string& NoteFontName() const { return noteFontName_; }
    float NoteFontSize() const { return noteFontSize_; }

    void InsertAddress();
    void PrintNote();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void InitToolBar();
    void toolClick(const std::string& key);
    void keyDown(std::int16_t& keyCode, std::int16_t shift);

    bool resultFlag_ = true;
    std::string noteFontName_;
    float noteFontSize_ = 0;
};

} // namespace documents
