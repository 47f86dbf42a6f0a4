// YQ4ArrayViewerFrm: a modal pick list over a two-dimensional array (rows
// from 1; row 0 the captions where the mode takes them from the array).
// Typing searches column 1 incrementally, F3 filters the rows by words of
// the search column, a header click chooses the search column. Enter, a
// double click or OK confirm; Esc and cancel do not; F1 opens the window's
// context help. The mode chooses the columns: 1, 2, 3, 21, 22, 23, 31-33,
// 41, 42, 103-106, 200 and 1000; an unknown mode shows no columns.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

class YQ4ArrayViewerFrm : public forms::Form {
public:
    YQ4ArrayViewerFrm();

    // Builds the columns of the mode, fills the table, sizes and places the
    // window. A missing element raises 9 (subscript out of range); modes
    // 103 and 104 show as many rows as column 1 has non-empty values, more
    // than 32,767 raise 6 (overflow).
    void Init(std::int16_t Aktion, const std::string& frmCapt, const base::Variant& Werte);
    // Set: a row above 0 becomes the active row, centred. Get: the active
    // row when confirmed (0 and the OK flag cleared when none), else 0.
    void setPElemNr(std::int32_t row);
    std::int32_t pElemNr();
    bool pOk() const { return ok_; }

    std::int32_t searchColumn() const { return searchCol_; }
    const std::string& searchText() const { return search_; }
    const std::string& filterText() const { return filter_; }

    grid::Spread SS{this, "SS", {0, 0, 6200, 3000}};
    forms::PictureBox SSPan{this, "SSPan", {0, 3000, 6200, 480}};
    widgora::YQLabel L{&SSPan, "L", {120, 120, 3000, 255}};
    forms::ControlArray<forms::CommandButton> Cmd{&SSPan, "Cmd"};

protected:
    void Form_Load() override;
    // F1: the window's context help.
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    // Maximum text lengths, cell types and alignments of the mode's columns.
    void setColumnSettings(std::int16_t Aktion, const base::Variant& Werte);
    // The column shows its numbers with thousands separators.
    void showSeparators(std::int32_t col);
    void keyPress(std::int16_t& KeyAscii);
    void keyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void headerClick(std::int32_t col, std::int32_t row);
    void filter();
    void showAll();
    void setMarker();
    void goTo(std::int32_t row);

    bool ok_ = false;
    std::string search_;
    std::int32_t lastMatch_ = 1;
    std::string filter_;
    std::int32_t searchCol_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t preselect_ = 0;
};

// The wrapper: preselected row in and the chosen row out; ok the OK flag.
void ShowArrayViewer(std::int16_t mode, const std::string& caption, const base::Variant& values, std::int32_t& row,
                     bool& ok);

} // namespace ui
