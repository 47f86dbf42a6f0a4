// PPFindTextFrm: the preview's modeless find dialog. Each "Weitersuchen"
// finds the next text run of the finished document that holds the search
// text, shows its page and marks it on that page's overlay (one mark per
// page, the latest); past the last hit a message says so and the next
// search starts at the beginning again, as it does after the text changed.
// Unloading removes the marks.
//
// BuildDocStructure fills the preview's tree with the document's headings.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>
#include <vector>

namespace prevora {

class PrevoraFrm;

class PPFindTextFrm : public forms::Form {
public:
    PPFindTextFrm();

    forms::Label Label1{this, "Label1", {240, 240, 1080, 255}};
    forms::TextBox txtSearchText{this, "txtSearchText", {1320, 180, 2652, 312}};
    forms::CheckBox chkCaseSensitive{this, "chkCaseSensitive", {240, 600, 3492, 252}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    bool SearchActive = false;
    std::int16_t LastHitPage = 0;
    // The run of the last hit on LastHitPage (-1 none): a run's place in
    // the page's text order stands for the hit's lower edge.
    long LastHitRun = -1;
    std::vector<std::uint8_t> MarkedPages;

    void FindNext();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;
};

// The find dialog of the process (made at first use).
PPFindTextFrm& FindTextWindow();
// Unloads the find dialog when it is loaded.
void UnloadFindTextWindow();

// Fills the preview's tree with one node per outline tag of levels 1 to 4
// in document order: key "<ordinal>|<page>" (tags of other levels count in
// the ordinal too), the heading as text, one level up for levels above the
// first heading type in use. Returns 0.
std::int32_t BuildDocStructure(PrevoraFrm& window);

} // namespace prevora
