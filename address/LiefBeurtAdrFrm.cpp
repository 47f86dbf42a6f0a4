// The supplier evaluation window.
#include "address/LiefBeurtAdrFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"
#include "ui/ToolBarInit.h"

#include <algorithm>
#include <vector>

namespace address {

namespace {

// Shows the supplier evaluations of one address in a grid, with the details of the current row in
// labels and a text box, and lets the user sort, delete and print them. Form_Load sets up the
// columns, then füllen has AdrClass_ write the evaluations of AktMatch_ into the grid, from which
// the other methods read. The last grid row is the total line, so details, sorting and deletion
// stop before it. gezeigt_ holds the row last passed to the details, and Geladen_ holds back row
// changes and resizing until loading is done.
constexpr std::int32_t KopfZeile1 = grid::SpreadHeader, KopfZeile2 = grid::SpreadHeader + 1,
                       KopfZeile3 = grid::SpreadHeader + 2;

std::string zelle(grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v;
    ss.GetText(c, r, v);
    return base::CStr(v);
}

// These are the columns that the fixed list in Form_Load leaves visible. The header arrows and the
// click check both ask here, so a column shows an arrow exactly when a click sorts it.
bool sortierbar(std::int32_t c) { return c == 2 || c == 6 || c == 11 || (c >= 14 && c <= 24); }

} // namespace

LiefBeurtAdrFrm::LiefBeurtAdrFrm() : Form("LiefBeurtAdrFrm")
{
    // The form sees keys before the focused control does, so Escape and F1 work from within the
    // grid too.
    setKeyPreview(true);
    setClientSize(9800, 5820);
    TBPic.setBorderStyle(0);
    SSPan.setBorderStyle(0);
    const forms::Geometry rahmen[] = {{60, 60, 3180, 1260}, {3300, 60, 3180, 1260}, {6540, 60, 3060, 1260},
                                      {60, 1380, 8220, 780}};
    for (std::int16_t i = 0; i < 4; ++i)
        YQFrm.add(i, rahmen[i]);
    // Caption and value labels of the first three frames: four rows each,
    // the processing frame with a user and a date value per row.
    std::int16_t k = 0, v = 0;
    // Makes 4 + 4 + 3 = 11 captions, the number SetzeTexte fills, and 4 + 4 + 3 * 2 = 14 values.
    // L0a(0) and L0a(1) hold the match code and name, L0a(2) to L0a(13) the details of a row.
    for (std::int16_t f = 0; f < 3; ++f) {
        const double x = rahmen[f].Left + 90;
        for (std::int16_t z = 0; z < (f == 2 ? 3 : 4); ++z) {
            const double y = rahmen[f].Top + 240 + 240.0 * z;
            L0.add(k++, {x, y, 1250, 225});
            if (f < 2) {
                L0a.add(v++, {x + 1290, y, 1720, 225});
            } else {
                L0a.add(v++, {x + 1290, y, 780, 225});
                L0a.add(v++, {x + 2130, y, 780, 225});
            }
        }
    }
    Txt.setMultiLine(true);
    Cmd.add(0, {8340, 1800, 1260, 345}).setCaption("&Ok");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t) { forms::Unload(*this); });
    forms::addMenuItem(menBearbeiten, menBearb, 0, "Zeilen &löschen");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "&Drucken");
    menBearbeiten.on(&forms::Menu::Click, [this](std::int16_t i) {
        if (i == 0)
            Löschen();
        else
            Drucken();
    });
    ToBa1.ButtonClick = [this](comctl::Tool& t) {
        if (t.Key() == "ID_DEL") {
            if (!AdrFileLock_)
                Löschen();
        } else if (t.Key() == "ID_Print") {
            Drucken();
        } else if (t.Key() == "ID_Help") {
            ui::Allgem().ContextHelp(*this, "", "");
        }
    };
    // Header rows have numbers below 1, so a click there asks for a sort; Sortieren itself turns
    // down the other columns.
    SS.CellClick = [this](std::int32_t c, std::int32_t r) {
        if (r < 1)
            Sortieren(c);
        else
            zeileGewechselt();
    };
    // On release of the key the grid has already moved its active row, so arrow keys bring up the
    // details of the new row.
    SS.KeyUp = [this](std::int16_t&, std::int16_t) { zeileGewechselt(); };
}

void LiefBeurtAdrFrm::SetzeTexte()
{
    auto& s = lang::Sprache();
    setCaption(s.ResS(77));
    const int rahmen[] = {6220, 10, 25140, 3805};
    for (std::int16_t i = 0; i < 4; ++i)
        YQFrm(i).setCaption(s.ResS(rahmen[i]));
    // In the order the constructor makes the labels: 0 to 3 for the first frame, 4 to 7 for the
    // second, 8 to 10 for the third.
    const int namen[] = {5115, 1005, 15180, 21000, 32290, 1590, 15180, 34590, 32320, 32325, 32330};
    for (std::int16_t i = 0; i < 11; ++i)
        L0(i).setCaption(s.ResS(namen[i]));
    Cmd(0).setCaption(s.ResS(820));
    menBearb.setCaption(s.ResS(50));
    menBearbeiten(0).setCaption(s.ResS(34595));
    menBearbeiten(1).setCaption(s.ResS(34600));
}

void LiefBeurtAdrFrm::InitToolBar()
{
    auto& s = lang::Sprache();
    base::Variant def = base::Variant::array({{1, 5}, {1, 8}});
    const struct {
        const char* key;
        int bild;
        std::string tip;
    } tools[] = {{"ID_DEL", 13, s.ResS(34595, -1)}, {"", 0, ""}, {"ID_Print", 17, s.ResS(1085)}, {"", 0, ""},
                 {"ID_Help", 34, s.ResS(2270)}};
    // An entry without a key only gets its number and a 3 in column 4; its key, picture and tip
    // stay unset.
    for (std::int32_t r = 1; r <= 5; ++r) {
        const auto& t = tools[r - 1];
        def.at(r, 1) = base::Variant(std::int16_t(r));
        if (*t.key)
            def.at(r, 2) = base::Variant(std::string(t.key));
        def.at(r, 4) = base::Variant(std::int16_t(*t.key ? 0 : 3));
        if (t.bild > 0)
            def.at(r, 5) = base::Variant(std::int16_t(t.bild));
        if (!t.tip.empty())
            def.at(r, 6) = base::Variant(t.tip);
    }
    // Emptied first, so that filling the bar again does not append a second set of buttons.
    ToBa1.Tools().Clear();
    ui::L_ToolBarInit(1, ToBa1, def, "");
}

void LiefBeurtAdrFrm::Form_Load()
{
    // Setting up the size and the grid can raise events; while this is false, Form_Resize and
    // zeileGewechselt return at once.
    Geladen_ = false;
    TipSchriftGröße_ = font().Size;
    setWidth(9800);
    setHeight(6200);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    ui::L_FormLayoutRestore(*this);
    SetzeTexte();
    TBPic.setHeight(ToBa1.Height());
    ToBa1.setWidth(TBPic.Width());
    InitToolBar();
    for (std::int16_t i = 0; i < L0.Count(); ++i)
        L0(i).setBorderStyle(0);

    auto& s = lang::Sprache();
    SS.setMaxCols(26);
    SS.setMaxRows(0);
    SS.setOperationMode(grid::OpModeExtended);
    SS.setSortKeyOrder(1, grid::SortKeyOrderNone);  // the first sort request sorts ascending
    SS.setColHeaderRows(3);
    SS.setTextTip(grid::TextTipFloating);
    SS.setTextTipDelay(250);
    SS.SetTextTipAppearance(SS.font().Name, base::roundHalfEven(TipSchriftGröße_), false, false,
                            static_cast<forms::OLE_COLOR>(core::glHfE), static_cast<forms::OLE_COLOR>(core::glVfE));
    SS.AddCellSpan(1, KopfZeile1, 13, 1);
    // Covers columns 14 to 24, the ten marks and the total mark (14 + 11 - 1 = 24).
    SS.AddCellSpan(14, KopfZeile1, 11, 1);
    SS.SetText(1, KopfZeile1, base::Variant(s.ResS(10)));
    SS.SetText(14, KopfZeile1, base::Variant(s.ResS(34605)));
    SS.setRowHeight(KopfZeile1, SS.RowHeight(KopfZeile1) * 1.1);
    SS.SetText(2, KopfZeile2, base::Variant(s.ResS(32290)));
    SS.setColWidth(2, 20);
    SS.SetText(6, KopfZeile2, base::Variant(s.ResS(15180)));
    SS.setColWidth(6, 15);
    SS.SetText(11, KopfZeile2, base::Variant(s.ResS(1245)));
    SS.setColWidth(11, 9);
    base::Variant krit;
    if (AdrClass_)
        AdrClass_->GetLiefBeuKritTab(krit);
    // Without an AdrClass_ or a criteria table the count is 0, and the loop below hides all ten
    // mark columns.
    AnzKrit_ = krit.isArray() ? std::int16_t(krit.ubound(1)) : 0;
    for (std::int32_t i = 1; i <= 10; ++i) {
        // Criterion i stands in column 13 + i, so 1 is column 14 and 10 is column 23. Setting Col
        // also picks the column that setColHidden acts on.
        SS.setCol(13 + i);
        if (i <= AnzKrit_) {
            SS.SetText(13 + i, KopfZeile2, base::Variant(base::RTrim(base::CStr(krit.at(i, 1)))));
            SS.setColWidth(13 + i, 7);
            SS.setColHidden(false);
        } else {
            SS.setColHidden(true);
        }
    }
    SS.SetText(24, KopfZeile2, base::Variant(s.ResS(34610)));
    SS.setColWidth(24, 10);
    SS.setRowHeight(KopfZeile2, SS.RowHeight(KopfZeile2) * 1.8);
    // Header row 3 in the symbol font: the up-down arrow (244) over the
    // columns that sort on a header click.
    for (std::int32_t c = 1; c <= 26; ++c)
        SS.SetText(c, KopfZeile3, base::Variant(std::string(sortierbar(c) ? "\xC3\xB4" : " ")));
    // Column -1 means all columns, so the symbol font applies to the whole of header row 3 and to
    // no other row.
    SS.setCol(-1);
    SS.setRow(KopfZeile3);
    SS.setFontName("Wingdings");
    // Hidden but still filled and needed: ZeigeDetails reads most of them and the text in 25,
    // Löschen the match code in 1, the trade in 3 and the record number in 26.
    for (std::int32_t c : {1, 3, 4, 5, 7, 8, 9, 10, 12, 13, 25, 26}) {
        SS.setCol(c);
        SS.setColHidden(true);
    }
    ui::SS_SetColType(SS, 11, 0, grid::CellTypeDate);
    for (std::int16_t c = 14; c <= 23; ++c)
        ui::SS_SetColType(SS, c, 0, 13);
    ui::SS_SetColType(SS, 24, 2, 13);
    ui::SS_SetColType(SS, 25, 32000, 1);
    if (AdrFileLock_) {
        menBearbeiten(0).setEnabled(false);
        ToBa1.Tools().Item(base::Variant(std::string("ID_DEL"))).setEnabled(false);
    }
    füllen();
    L0a(0).setCaption(AktMatch_);
    L0a(1).setCaption(AdrClass_ ? AdrClass_->Nam1() : std::string());
    Geladen_ = true;
    // Called by hand, since the resize events during loading were ignored.
    Form_Resize();
}

void LiefBeurtAdrFrm::füllen()
{
    if (!AdrClass_)
        return;
    AdrClass_->OpenLiefBeuAdr();
    AdrClass_->LiefBeurtAdrToSS(SS, AktMatch_);
    AdrClass_->CloseLiefBeuAdr();
    // If there is no row above the total line, this empties the labels instead.
    ZeigeDetails(1);
    // Column 1 is hidden, so the active cell goes to the first visible one.
    SS.setCol(2);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
}

void LiefBeurtAdrFrm::ZeigeDetails(std::int32_t row)
{
    // Header rows can have negative numbers; for those the details stay as they are.
    if (row < 0)
        return;
    gezeigt_ = row;
    // Row 0 and the total line have no details and fall through to the clearing below.
    if (row > 0 && row < SS.MaxRows()) {
        // In the order of the labels from L0a(2) on: L0a(2) takes column 4, L0a(4) column 2, and
        // the first user and date pair, L0a(8) and L0a(9), columns 8 and 9.
        const std::int32_t spalten[] = {4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13};
        for (std::int16_t i = 0; i < 12; ++i)
            L0a(std::int16_t(i + 2)).setCaption(zelle(SS, spalten[i], row));
        Txt.setText(zelle(SS, 25, row));
        return;
    }
    for (std::int16_t i = 2; i < L0a.Count(); ++i)
        L0a(i).setCaption("");
    Txt.setText("");
}

void LiefBeurtAdrFrm::zeileGewechselt()
{
    if (Geladen_ && SS.ActiveRow() != gezeigt_)
        ZeigeDetails(SS.ActiveRow());
}

bool LiefBeurtAdrFrm::Sortieren(std::int32_t c)
{
    if (!sortierbar(c))
        return false;
    // The direction is kept in the grid's sort key, not per column: after an ascending sort by
    // column 2, a click on column 6 sorts descending.
    const int alt = SS.SortKeyOrder(1);
    SS.setSortBy(grid::SortByRow);
    SS.setSortKey(1, c);
    SS.setSortKeyOrder(1, alt == grid::SortKeyOrderAscending ? grid::SortKeyOrderDescending
                                                             : grid::SortKeyOrderAscending);
    // The total line stays last: only the rows above it are sorted.
    SS.setCol(1);
    // The full width, so that hidden columns move along with their row; otherwise the record
    // number in column 26 would belong to another evaluation.
    SS.setCol2(SS.MaxCols());
    SS.setRow(1);
    SS.setRow2(SS.MaxRows() - 1);
    SS.setAction(grid::ActionSort);
    return true;
}

void LiefBeurtAdrFrm::Löschen()
{
    if (AdrFileLock_ || !AdrClass_)
        return;
    // Holds back drawing until the list has been emptied and filled again.
    SS.setReDraw(false);
    // The marked rows' evaluations first, then each removed where the file
    // holds it then: a deletion moves the later records down, and another
    // workstation's insert or delete since the list was read moves them too.
    struct Bewertung {
        // The record number as read with the list; the three texts identify the evaluation should
        // it have moved since.
        std::int32_t nr;
        std::string match, baust, gew;
    };
    std::vector<Bewertung> weg;
    for (std::int32_t r = 1; r < SS.MaxRows(); ++r) {
        if (!SS.isRowMarked(r))
            continue;
        double n = 0;
        // Record 1 is the file header, so evaluations start at 2; a row without a valid number is
        // passed over.
        if (base::parseLocaleNumber(zelle(SS, 26, r), n) && n >= 2)
            weg.push_back({std::int32_t(n), zelle(SS, 1, r), zelle(SS, 2, r), zelle(SS, 3, r)});
    }
    // Highest number first: removing 3 before 5 would move record 5 down to 4, while removing 5
    // first leaves 3 in place.
    std::sort(weg.begin(), weg.end(), [](const Bewertung& a, const Bewertung& b) { return a.nr > b.nr; });
    for (const Bewertung& b : weg)
        AdrClass_->LiefBeurtAdrDelVon(b.nr, b.match, b.baust, b.gew);
    SS.setMaxRows(0);
    füllen();
    SS.selectBlock(-1, 1, -1, 1);
    SS.setReDraw(true);
}

void LiefBeurtAdrFrm::Drucken()
{
    auto& s = lang::Sprache();
    // Go into the dialog as the texts of two options and are read back below as yes or no.
    base::Variant details(s.ResS(34615)), anmerkung(s.ResS(5825));
    bool vorschau = false;
    std::int16_t erste = 0;
    if (!ui::ShowPPAuswahl(vorschau, erste, 1, details, anmerkung))
        return;
    // Held in a member, so the print object lives on beyond this call if drucken fails; the next
    // print or Form_Unload then releases it.
    PP_ = std::make_unique<LiefBeurtDruck>(SS, L0a(0).Caption(), L0a(1).Caption(), AnzKrit_);
    if (!PP_->drucken(vorschau, erste, base::CBool(details), base::CBool(anmerkung)))
        return;
    // The preview has to come before Quit, which ends the print object.
    if (vorschau)
        PP_->pp()->Show(true);
    PP_->pp()->Quit();
    PP_.reset();
}

void LiefBeurtAdrFrm::Form_Resize()
{
    if (!Geladen_)
        return;
    TBPic.Move(0, 0, ScaleWidth(), TBPic.Height());
    ToBa1.Move(0, 0, TBPic.Width(), ToBa1.Height());
    // The grid gets what the toolbar and the panel leave: 6000 high with 400 and 2200 taken gives
    // 3400. In a very small window it is 0, never negative.
    const double h = std::max(0.0, ScaleHeight() - SSPan.Height() - ToBa1.Height());
    SS.Move(0, ToBa1.Height(), ScaleWidth(), h);
    SSPan.Move(0, ToBa1.Height() + h, ScaleWidth(), SSPan.Height());
}

void LiefBeurtAdrFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    FensterTaste(*this, KeyCode);
}

void LiefBeurtAdrFrm::Form_Unload(std::int16_t&)
{
    ui::L_FormLayoutSave(*this);
    PP_.reset();
}

} // namespace address
