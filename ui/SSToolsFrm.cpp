// The grid tools window (see SSToolsFrm.h).
#include "ui/SSToolsFrm.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "ui/SSRoutines.h"

namespace ui {

namespace {

// The code's character at 1-based position, or a blank.
char codeAt(const std::string& code, std::size_t pos) { return code.size() >= pos ? code[pos - 1] : ' '; }

} // namespace

SSToolsFrm::SSToolsFrm() : Form("SSToolsFrm") {
    setBorderStyle(forms::vbFixedToolWindow);
    setKeyPreview(true);
    for (std::int16_t k = 0; k < 3; ++k) {
        L.add(k, {120, 300.0 + 420 * k, 1800, 255});
        Cmb.add(k, {2000, 270.0 + 420 * k, 2300, 315}).setStyle(2);
        Cmb.add(static_cast<std::int16_t>(k + 3), {4400, 270.0 + 420 * k, 1300, 315}).setStyle(2);
    }
    Cmd.add(0, {6100, 180, 1575, 375});
    Cmd.add(1, {6100, 660, 1575, 375});
    Cmd2.add(0, {3240, 120, 1455, 375});
    Cmd2.add(1, {3240, 600, 1455, 375});
    Cmd2.add(2, {3240, 1080, 1455, 375});
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) sort();
        else forms::Unload(*this);
    });
    Cmd2.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) {
            showSelection();
        } else if (i == 1) {
            for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) SS.SetText(2, r, base::Variant("1"));
            showSelection();
        } else {
            forms::Unload(*this);
        }
    });
}

void SSToolsFrm::Form_Load() {
    grid::Spread& t = *SSTabelle;
    const auto& s = lang::Sprache();
    for (auto* p : SSPan.elements()) {
        p->setCaption(" ");
        p->setEnabled(p->Index() == Aktion);
        p->setVisible(p->Index() == Aktion);
    }
    for (auto* c : Cmb.elements()) c->Clear();
    captions_.clear();
    if (Aktion == 1) {
        setCaption(s.ResS(28480));
        Frame1.setCaption(s.ResS(28535));
        for (std::int16_t k = 0; k < 3; ++k) L(k).setCaption(s.ResS(28530 + k));
        Cmd(0).setCaption(s.ResS(28540));
        Cmd(1).setCaption(s.ResS(35));
        setClientSize(8000, 2400);
        setHelpContextID(7006000);
        for (std::int16_t k = 0; k < 3; ++k) {
            Cmb(k).AddItem(s.ResS(12875));
            Cmb(static_cast<std::int16_t>(k + 3)).AddItem(s.ResS(30440));
            Cmb(static_cast<std::int16_t>(k + 3)).AddItem(s.ResS(30445));
        }
        for (std::int32_t c = 1; c <= t.MaxCols(); ++c) {
            std::string code = base::RTrim(t.cellText(c, HeaderRowToScan));
            if (codeAt(code, 2) != 's') continue;
            std::string cap = base::Mid(code, 6);
            // One column per caption: the first keeps it.
            if (!captions_.emplace(cap, c).second) continue;
            for (std::int16_t k = 0; k < 3; ++k) Cmb(k).AddItem(cap);
        }
        for (std::int16_t k = 0; k < 6; ++k) Cmb(k).setListIndex(0);
    } else if (Aktion == 2) {
        setCaption(s.ResS(21820));
        Cmd2(0).setCaption(s.ResS(28545));
        Cmd2(1).setCaption(s.ResS(28550));
        Cmd2(2).setCaption(s.ResS(35));
        setClientSize(4900, 3900);
        setHelpContextID(7003003);
        SS.setMaxCols(3);
        SS.setMaxRows(t.MaxCols());
        SS.setBorderStyle(0);
        SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
        SS.setLockForeColor(static_cast<forms::OLE_COLOR>(core::glVfgE));
        SS.setCol(1);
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
        for (std::int32_t c = 1; c <= t.MaxCols(); ++c) {
            std::string code = base::RTrim(t.cellText(c, HeaderRowToScan));
            std::string cap = base::Mid(code, 6);
            if (codeAt(code, 4) != 'a' || cap.empty()) continue;
            ++n;
            t.setCol(c);
            SS.SetText(1, n, base::Variant(cap));
            SS.SetText(2, n, base::Variant(t.ColHidden() ? "0" : "1"));
            SS.SetText(3, n, base::Variant(c));
        }
        SS.setMaxRows(n);
        forms::Font f = SS.font();
        f.Size = Cmd2(0).font().Size;
        SS.setFont(f);
        SS_FitColumn(SS, 1);
        SS.setCol(2);
        SS.setRow(1);
        SS.setAction(grid::ActionActiveCell);
    }
}

void SSToolsFrm::sort() {
    grid::Spread& t = *SSTabelle;
    t.setCol(-1);
    t.setRow(-1);
    t.setCol2(-1);
    t.setRow2(-1);
    t.setSortBy(grid::SortByRow);
    for (int k = 0; k < 3; ++k) {
        auto it = captions_.find(Cmb(static_cast<std::int16_t>(k)).Text());
        t.setSortKey(k + 1, it == captions_.end() ? 0 : it->second);
        t.setSortKeyOrder(k + 1, Cmb(static_cast<std::int16_t>(k + 3)).ListIndex() + 1);
    }
    t.setAction(grid::ActionSort);
    for (std::int32_t c = 1; c <= t.MaxCols(); ++c) t.setColUserSortIndicator(c, grid::SortIndicatorNone);
    if (t.SortKey(1) >= 1) t.setColUserSortIndicator(t.SortKey(1), t.SortKeyOrder(1));
}

void SSToolsFrm::showSelection() {
    grid::Spread& t = *SSTabelle;
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) {
        const std::string shown = SS.cellText(2, r);
        const std::int32_t col = base::CLng(base::Variant(SS.cellText(3, r)));
        t.setCol(col);
        if (shown == "0" && !t.ColHidden()) t.setColHidden(true);
        else if (shown == "1" && t.ColHidden()) t.setColHidden(false);
    }
}

void SSToolsFrm::Form_Unload(std::int16_t&) { captions_.clear(); }

} // namespace ui
