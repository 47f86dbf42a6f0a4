// The grid tools window over another window's grid: sorts its rows by up
// to three columns (Aktion 1) or chooses which columns are shown
// (Aktion 2). The columns come from the header row HeaderRowToScan, whose
// cells hold codes: character 2 "s" (a sort key), character 4 "a" (the user
// may show or hide it), the caption from character 6 ("| |a|Nummer").
#pragma once

#include "platform/forms/Forms.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

namespace detail {
class SortPage;
}

class SSToolsFrm : public forms::Form {
public:
    SSToolsFrm();
    ~SSToolsFrm() override;

    grid::Spread* SSTabelle = nullptr;
    std::int16_t Aktion = 0;
    std::int16_t HeaderRowToScan = 0;

    forms::ControlArray<forms::Frame> SSPan{this, "SSPan"};
    forms::Frame Frame1{&SSPan.add(1, {0, 0, 7900, 2300}), "Frame1", {120, 60, 5800, 1600}};
    forms::ControlArray<forms::Label> L{&Frame1, "L"};
    forms::ControlArray<forms::ComboBox> Cmb{&Frame1, "Cmb"};
    forms::ControlArray<forms::CommandButton> Cmd{&SSPan(1), "Cmd"};
    grid::Spread SS{&SSPan.add(2, {0, 0, 4800, 3800}), "SS", {120, 120, 3000, 3000}};
    forms::ControlArray<forms::CommandButton> Cmd2{&SSPan(2), "Cmd2"};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void sort();
    void showSelection();

    std::unique_ptr<detail::SortPage> sortPage_;
};

} // namespace ui
