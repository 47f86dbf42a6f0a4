// The insert-field dialog of the editor: the insertable variables (the
// client's and the predefined page, page-count, date and time ones) in a
// list keyed "KEY:<id>"; OK inserts the chosen one at the caret as a field,
// or a date or time once as plain text. Type-ahead over the names after
// their first character within one second of the last key. The two options
// and the last variable chosen are kept per user in the registry.
#pragma once

#include "platform/comctl/ListView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace wordproc {
class TextControl;
}

namespace textserver {

class TXInsertFieldFrm : public forms::Form {
public:
    TXInsertFieldFrm();

    void SetTextControl(wordproc::TextControl* control) { tx_ = control; }
    bool ListSorted() const { return m_bListSorted; }
    void setListSorted(bool sorted) { m_bListSorted = sorted; }
    // Inserts the selected variable; true when the dialog may close.
    bool InsertVar();

    forms::Frame Frame1{this, "Frame1", {120, 60, 5775, 3855}};
    comctl::ListView ListView{&Frame1, "ListView", {120, 240, 5535, 2775}};
    forms::CheckBox chkInsertSpace{&Frame1, "chkInsertSpace", {120, 3105, 5535, 255}};
    forms::CheckBox chkAutoUpdate{&Frame1, "chkAutoUpdate", {120, 3465, 5535, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void itemClick(comctl::ListItem& item);
    void showItem(comctl::ListItem& item);
    void typeAhead(std::int16_t keyAscii);
    void okClick();
    bool m_bListSorted = false;
    wordproc::TextControl* tx_ = nullptr;
    std::uint32_t m_lLastKeyTime = 0;
    std::string m_strTypeAhead;
};

// The number after "KEY:" of an item key; 0 when there is none.
std::int16_t IdFromKey(const std::string& key);

} // namespace textserver
