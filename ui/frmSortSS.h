// The grid sort dialog: sorts the rows of gSortGrid by up to three columns
// (action 1), shows and hides its columns from a list (action 2), or shows
// only the marked rows, hides them, or shows all rows (action 3). Captions
// come from one column-header row of the grid. Closing gives the grid its
// current cell back.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <memory>
#include <string>

namespace grid {
class Spread;
}

namespace ui {

namespace detail {
class SortPage;
}

// The grid the dialog works on; set by the opener before showing it and
// cleared after the modal display ends.
extern grid::Spread* gSortGrid;

class frmSortSS : public forms::Form {
public:
    frmSortSS();
    ~frmSortSS() override;
    // The header row holding the captions (-1000 first, -999 second; 0 the first).
    void setScanHeaderRow(std::int16_t row) { scanHeaderRow_ = row; }
    std::int16_t ScanHeaderRow() const { return scanHeaderRow_; }
    // 1 sort, 2 columns, 3 rows.
    void setAktion(std::int16_t a) { aktion_ = a; }

    forms::ControlArray<forms::Frame> SSPan{this, "SSPan"};
    forms::Frame Frame1{&SSPan.add(1, {0, 0, 7900, 2300}), "Frame1", {120, 60, 5800, 1600}};
    forms::ControlArray<forms::Label> L{&Frame1, "L"};
    forms::ControlArray<forms::ComboBox> Cmb{&Frame1, "Cmb"};
    forms::ControlArray<forms::CommandButton> Cmd{&SSPan(1), "Cmd"};
    forms::ListBox List1{&SSPan.add(2, {0, 0, 4800, 3800}), "List1", {120, 120, 3000, 3000}};
    forms::ControlArray<forms::CommandButton> Cmd2{&SSPan(2), "Cmd2"};
    forms::ControlArray<forms::OptionButton> Opt{&SSPan.add(3, {0, 0, 4500, 1650}), "Opt"};
    forms::ControlArray<forms::CommandButton> Cmd3{&SSPan(3), "Cmd3"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    std::string caption(std::int32_t col) const;
    void sort();
    void showSelection();
    void showAll();
    void applyRows();

    std::int16_t scanHeaderRow_ = 0;
    std::int16_t aktion_ = 0;
    std::int32_t savedRow_ = 0, savedCol_ = 0;
    std::unique_ptr<detail::SortPage> sortPage_;
};

} // namespace ui
