// The grid tools window (see SSToolsFrm.h).
#include "ui/SSToolsFrm.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"
#include "ui/SortPage_p.h"

namespace ui {

namespace {

// The code's character at 1-based position, or a blank.
char codeAt(const std::string& code, std::size_t pos) { return code.size() >= pos ? code[pos - 1] : ' '; }

} // namespace

SSToolsFrm::SSToolsFrm()
    : Form("SSToolsFrm"), sortPage_(std::make_unique<detail::SortPage>(*this, Frame1, L, Cmb, Cmd)) {
    setBorderStyle(forms::vbFixedToolWindow);
    setKeyPreview(true);
    // The callback reads SSTabelle only when a sort is requested, because the caller has not set
    // the grid yet while the constructor runs.
    sortPage_->create([this] { sort(); });
    detail::createColumnPageButtons(Cmd2);
    Cmd2.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) {
            showSelection();
        } else if (i == 1) {
            // Ticks every listed row and then applies the ticks like button 0, so only columns
            // offered in the list are shown again.
            for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) SS.SetText(2, r, base::Variant("1"));
            showSelection();
        } else {
            forms::Unload(*this);
        }
    });
}

void SSToolsFrm::Form_Load() {
    grid::Spread* t = SSTabelle;  // set by the caller before the form loads
    const auto& s = lang::Sprache();
    // Panel indexes match the Aktion values, so exactly the panel of the chosen mode stays visible
    // and enabled; any other Aktion hides both.
    for (auto* p : SSPan.elements()) {
        p->setCaption(" ");
        p->setEnabled(p->Index() == Aktion);
        p->setVisible(p->Index() == Aktion);
    }
    for (auto* c : Cmb.elements()) c->Clear();
    sortPage_->clear();
    if (Aktion == 1 && t) {
        sortPage_->load();
        for (std::int32_t c = 1; c <= t->MaxCols(); ++c) {
            std::string code = base::RTrim(t->cellText(c, HeaderRowToScan));
            if (codeAt(code, 2) != 's') continue;
            sortPage_->addColumn(base::Mid(code, 6), c);
        }
        sortPage_->selectFirst();
    } else if (Aktion == 2 && t) {
        detail::loadColumnPage(*this, Cmd2);
        SS.setMaxCols(3);
        // The grid's column count is the upper limit for the list; it is cut to the n rows really
        // filled after the loop.
        SS.setMaxRows(t->MaxCols());
        SS.setBorderStyle(0);
        SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
        SS.setLockForeColor(static_cast<forms::OLE_COLOR>(core::glVfgE));
        SS.setCol(1);
        // Row -1 addresses the whole column, and it stays set below, so the check box type also
        // reaches all rows of column 2.
        SS.setRow(-1);
        SS.setLock(true);
        SS.setProtect(true);
        SS.setRowHeight(0, 1.5 * SS.RowHeight(0));
        SS.SetText(1, 0, base::Variant(s.ResS(2290)));
        SS.SetText(2, 0, base::Variant(s.ResS(245, true)));
        SS.setCol(2);
        SS.setCellType(grid::CellTypeCheckBox);
        SS.setTypeHAlign(grid::HAlignCenter);
        SS.setCol(3);
        SS.setColHidden(true);
        std::int32_t n = 0;
        for (std::int32_t c = 1; c <= t->MaxCols(); ++c) {
            std::string code = base::RTrim(t->cellText(c, HeaderRowToScan));
            std::string cap = base::Mid(code, 6);
            if (codeAt(code, 4) != 'a' || cap.empty()) continue;
            ++n;
            // ColHidden answers for the grid's current column, so the column must be selected
            // first.
            t->setCol(c);
            SS.SetText(1, n, base::Variant(cap));
            SS.SetText(2, n, base::Variant(t->ColHidden() ? "0" : "1"));
            // Skipped columns make list row and grid column differ, so hidden column 3 keeps the
            // real number: if only columns 2 and 5 qualify, row 2 holds 5.
            SS.SetText(3, n, base::Variant(c));
        }
        SS.setMaxRows(n);
    }
    // Both modes: the user's layout, centred over the main window.
    L_FormAnpassen(*this);
    L_FormZentrieren(*this, MainWindow());
    if (Aktion == 2) {
        forms::Font f = SS.font();
        f.Size = Cmd2(0).font().Size;
        SS.setFont(f);
        // Fitted only after the layout and font are settled, since the width left for column 1
        // depends on the grid's final client area.
        SS_FitColumn(SS, 1);
        SS.setCol(2);
        SS.setRow(1);
        SS.setAction(grid::ActionActiveCell);
    }
}

void SSToolsFrm::sort() { sortPage_->sortGrid(*SSTabelle); }

void SSToolsFrm::showSelection() {
    grid::Spread& t = *SSTabelle;
    // Maps each list row back to its grid column through column 3 and sets ColHidden only where it
    // differs from the tick; a text other than "0" or "1" changes nothing.
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) {
        const std::string shown = SS.cellText(2, r);
        const std::int32_t col = base::CLng(base::Variant(SS.cellText(3, r)));
        t.setCol(col);
        if (shown == "0" && !t.ColHidden()) t.setColHidden(true);
        else if (shown == "1" && t.ColHidden()) t.setColHidden(false);
    }
}

// Defined here because the header only forward-declares SortPage, and unique_ptr needs the
// complete type to delete it.
SSToolsFrm::~SSToolsFrm() = default;

void SSToolsFrm::Form_Unload(std::int16_t&) { sortPage_->clear(); }

} // namespace ui
