// The grid sort dialog (see frmSortSS.h).
#include "ui/frmSortSS.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "ui/InputFields.h"
#include "ui/SortPage_p.h"

namespace ui {

// Fills one of three panels from the header captions and column states of the grid in gSortGrid,
// then writes the user's choice straight back to that grid. Form_Load picks the panel by aktion_,
// so the grid, the action and any header row other than the first must be set before the form
// loads. Sorting is left to SortPage and closes the window; the column and row commands leave it
// open, so they can be applied repeatedly. These commands move the grid's current cell as they
// work, and Form_Unload puts back the one saved at load.
grid::Spread* gSortGrid = nullptr;

namespace {

// A text with an access key on its first letter.
std::string withAccessKey(const std::string& text) { return "&" + base::Replace(text, "&", ""); }

// Width fitting the longest text; 1.5 or less becomes 2.
double fittedWidth(grid::Spread& g, std::int32_t col) {
    double w = g.MaxTextColWidth(col);
    return w <= 1.5 ? 2 : w;
}

} // namespace

frmSortSS::frmSortSS()
    : Form("frmSortSS"), sortPage_(std::make_unique<detail::SortPage>(*this, Frame1, L, Cmb, Cmd)) {
    setBorderStyle(forms::vbFixedToolWindow);
    // The form sees keys before its controls do, so Form_KeyDown catches Escape whichever control
    // has the focus.
    setKeyPreview(true);
    setStartUpPosition(forms::vbStartUpManual);
    sortPage_->create([this] { sort(); });
    List1.setMultiSelect(1);
    detail::createColumnPageButtons(Cmd2);
    for (std::int16_t k = 0; k < 3; ++k) Opt.add(k, {120, 120.0 + 360 * k, 3000, 300});
    Cmd3.add(0, {3300, 120, 1095, 375});
    Cmd3.add(1, {3300, 600, 1095, 375});

    Cmd2.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) showSelection();
        else if (i == 1) showAll();
        else forms::Unload(*this);
    });
    Cmd3.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) applyRows();
        else forms::Unload(*this);
    });
    // While the list is dropped down, its keys are left to the combo box itself.
    Cmb.on(&forms::ComboBox::KeyDown, [this](std::int16_t i, std::int16_t& KeyCode, std::int16_t) {
        if (!Cmb(i).droppedDown()) E_ComboKeyDown(Cmb(i), KeyCode);
    });
}

std::string frmSortSS::caption(std::int32_t col) const { return gSortGrid->cellText(col, scanHeaderRow_); }

// Defined here, where SortPage is a complete type, as the unique_ptr must be able to delete it;
// the header only declares the class.
frmSortSS::~frmSortSS() = default;

void frmSortSS::Form_Load() {
    grid::Spread& g = *gSortGrid;
    const auto& s = lang::Sprache();
    for (auto* c : Cmb.elements()) c->Clear();
    List1.Clear();
    sortPage_->clear();
    savedRow_ = g.Row();
    savedCol_ = g.Col();
    if (scanHeaderRow_ == 0) scanHeaderRow_ = static_cast<std::int16_t>(grid::SpreadHeader);
    for (auto* p : SSPan.elements()) {
        p->setCaption(" ");
        p->setVisible(p->Index() == aktion_);
    }
    switch (aktion_) {
    case 1: {
        sortPage_->load();
        const std::int32_t keepCol = g.Col();
        for (std::int32_t c = 1; c <= g.MaxCols(); ++c) {
            std::string cap = base::RTrim(caption(c));
            // ColHidden answers for the current column, so the column is made current before the
            // test.
            g.setCol(c);
            if (cap.empty() || cap[0] == ' ' || g.ColHidden()) continue;
            sortPage_->addColumn(cap, c);
        }
        g.setCol(keepCol);
        sortPage_->selectFirst();
        break;
    }
    case 2:
        detail::loadColumnPage(*this, Cmd2);
        for (std::int32_t c = 1; c <= g.MaxCols(); ++c) {
            std::string cap = caption(c);
            if (!cap.empty() && base::Trim(cap).empty()) continue;  // blanks only
            List1.AddItem(cap);
            g.setCol(c);
            List1.setSelected(List1.NewIndex(), !g.ColHidden());
        }
        g.setCol(savedCol_);
        break;
    case 3:
        setCaption(s.ResS(25790));
        Opt(0).setCaption(withAccessKey(s.ResS(30450)));
        Opt(1).setCaption(withAccessKey(s.ResS(30455)));
        Opt(2).setCaption(withAccessKey(s.ResS(30460)));
        Opt(0).setValue(true);
        Cmd3(0).setCaption(s.ResS(820));
        Cmd3(1).setCaption(s.ResS(35));
        setClientSize(4600, 1750);
        setHelpContextID(7003004);
        break;
    default:
        // No panel belongs to another action: the window stays empty.
        break;
    }
}

// The grid is sorted before the unload, because Form_Unload clears the sort page and with it the
// chosen columns.
void frmSortSS::sort() {
    sortPage_->sortGrid(*gSortGrid);
    forms::Unload(*this);
}

void frmSortSS::showSelection() {
    grid::Spread& g = *gSortGrid;
    g.setReDraw(false);
    for (std::int32_t i = 0; i < List1.ListCount(); ++i) {
        const std::string entry = List1.List(i);
        std::int32_t col = 0;
        // A list index is no column number, since Form_Load leaves out columns with blank
        // captions: if column 2 is blank, entry 1 stands for column 3. The column is therefore
        // looked up again by its caption.
        for (std::int32_t c = 1; c <= g.MaxCols() && col == 0; ++c)
            if (caption(c) == entry) col = c;
        if (col == 0) continue;
        g.setCol(col);
        if (List1.Selected(i)) {
            g.setColHidden(false);
            g.setColWidth(col, fittedWidth(g, col));
        } else {
            g.setColHidden(true);
            // Width 0 also marks the column for showAll, which refits any column narrower than 2.
            g.setColWidth(col, 0);
        }
    }
    g.setReDraw(true);
}

void frmSortSS::showAll() {
    grid::Spread& g = *gSortGrid;
    g.setReDraw(false);
    for (std::int32_t c = 1; c <= g.MaxCols(); ++c) {
        std::string cap = caption(c);
        if (!cap.empty() && cap[0] == ' ') continue;
        g.setCol(c);
        g.setColHidden(false);
        // A width of 2 or more is kept as it stands; only narrower columns, such as those
        // showSelection set to 0, are fitted to their text.
        if (g.ColWidth(c) < 2) {
            g.setColWidth(c, 50);
            g.setColWidth(c, fittedWidth(g, c));
        }
    }
    g.setReDraw(true);
}

// The first two options only hide rows and never bring one back, so their effects add up: applying
// one after the other leaves no row visible until the third option shows them all.
void frmSortSS::applyRows() {
    grid::Spread& g = *gSortGrid;
    g.setReDraw(false);
    auto hide = [&](std::int32_t r, bool on) {
        g.setRow(r);
        g.setRowHidden(on);
    };
    for (std::int32_t r = 1; r <= g.MaxRows(); ++r) {
        if (Opt(0).Value()) {
            if (!g.isRowMarked(r)) hide(r, true);
        } else if (Opt(1).Value()) {
            if (g.isRowMarked(r)) hide(r, true);
        } else if (Opt(2).Value()) {
            hide(r, false);
        }
    }
    g.setReDraw(true);
}

void frmSortSS::Form_KeyDown(std::int16_t& KeyCode, std::int16_t) {
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void frmSortSS::Form_Unload(std::int16_t&) {
    if (gSortGrid) {
        gSortGrid->setRow(savedRow_);
        gSortGrid->setCol(savedCol_);
    }
    sortPage_->clear();
    // Back to 0, so that the next load takes the first header row unless the opener sets another;
    // aktion_ keeps its value.
    scanHeaderRow_ = 0;
}

} // namespace ui
