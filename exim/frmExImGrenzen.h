// frmExImGrenzen ("Auswahlkriterien für den Export festlegen"): per field
// of the data kind a lower and an upper limit, and one sort field, for one
// export run. Slots read at load (then reset): 1 data kind, 2 field list,
// 3 lower limits, 4 upper limits, 5 format codes, 6 sort list, 7 unused
// text. Written at unload: OK gives 1 True, 2 and 3 the edited limits, 4 the
// format codes unchanged, 5 the sort list, 6 the chosen sort entry; closed
// otherwise only 1 False.
//
// Rows by format code: "T" no row; "a" a row whose upper limit is locked;
// the numbered branch fields (their name begins with the first six
// characters of text 5885) share one row, shown as text 5885, standing for
// the first branch field. The in-cell editor takes field kind "A" with the
// number n of "Mn" as maximum length, "D" with the mask "%%.%%.%%%%", any
// other code as the field kind with 10 characters.
//
// F2 and F3 in the editor look a value up by the row's name (its first six
// characters): the LV position search for the position number, the
// address search for the match code, the branch directory for the branch
// row; the resource number has no search in this program. A value chosen
// goes into the editor and into the cell the lookup started on.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <string>
#include <vector>

namespace exim {

// One grid row: the field it stands for, the name shown, its limits and
// whether the upper limit is locked.
struct GrenzZeile {
    int feld = -1;
    std::string name, von, bis;
    bool bisGesperrt = false;
};
// The rows of the grid; branch: text 5885.
std::vector<GrenzZeile> GrenzZeilenBilden(const std::vector<std::string>& feldListe,
                                          const std::vector<std::string>& formList,
                                          const std::vector<std::string>& vonNr,
                                          const std::vector<std::string>& bisNr, const std::string& branche);
// The editor of a field by its format code.
struct GrenzEditor {
    std::string art;   // the field kind (Tag)
    std::int16_t maxLaenge = 10;
    std::string maske;
};
GrenzEditor GrenzEditorFuer(const std::string& format);
// The entries of the sort list: text 6350 first, then the chosen fields
// whose name holds none of "TEXT", "KOMM", "ANMERK" in any case.
std::vector<std::string> SortEintraege(const std::vector<std::string>& gewaehlt, const std::string& keine);

class frmExImGrenzen : public forms::Form {
public:
    frmExImGrenzen();

    // The chosen fields of the field-assignment window (its right list),
    // for the sort list; set before the window loads.
    void setGewaehlteFelder(std::vector<std::string> f) { gewaehlt_ = std::move(f); }

    forms::ControlArray<forms::CommandButton> cmd1{this, "cmd1"};
    grid::Spread SS{this, "SS", {120, 360, 5115, 2805}};
    entrel::Entrel It{this, "It", {120, 60, 1335, 255}};
    forms::ControlArray<widgora::YQFrame> Frame1{this, "Frame1"};
    widgora::YQLabel L1_2{&Frame1.add(2, {1680, 1080, 4275, 780}).innerFrame(), "L1", {240, 360, 1335, 255}};
    forms::ComboBox Combo1{&Frame1(2).innerFrame(), "Combo1", {1620, 315, 2475, 315}};

    // Moves the active cell as the window's keys do (tests drive it).
    void moveTo(std::int32_t col, std::int32_t row);
    const std::vector<GrenzZeile>& zeilen() const { return zeilen_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Resize() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void editorSetup(std::int16_t mark);
    void itKeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void zurueckschreiben();
    void nachschlagen(std::int16_t key);
    // Puts a looked-up value into the editor and into cell col, row.
    void uebernehmen(std::int32_t col, std::int32_t row, const std::string& wert);

    std::int16_t kind_ = 0;
    std::vector<std::string> feldListe_, vonNr_, bisNr_, formList_, sortList_;
    std::vector<std::string> gewaehlt_;
    std::vector<GrenzZeile> zeilen_;
    base::Variant spalten_;  // the column table: kind and length per column
    bool ok_ = false;
    bool geladen_ = false;
    bool erste_ = false;
    std::int16_t setupMark_ = 0;
    std::int16_t sichtbar_ = 10;
};

} // namespace exim
