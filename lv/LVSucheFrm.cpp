// The LV position search window: list, word search and detail on three
// tabs; the opener's properties in, record and number out.
#include "lv/LVSucheFrm.h"

#include "lv/LVDatei_p.h"
#include "lv/LVDetail.h"
#include "lv/LVFenster.h"
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <algorithm>

namespace lv {

namespace {

// Drives a modal window with a list, a word search and a detail tab, from which the user picks one
// or more LV positions. Each showing runs through aktivieren, which opens the .PLV, and
// sucheBeenden, which reads the choice, closes the file and hides the window. In between, the list
// fill, the list's type-ahead and the detail share the channel lvKanal_, while the word search
// opens the files itself by project name. List rows map to records by a fixed offset, result rows
// through a hidden record number column. Buttons, keys and double clicks set okAnforderung_ first
// and then call sucheBeenden, which depends on it.
constexpr std::int16_t kSpalteOZ = 1, kSpalteKurz = 2, kSpalteEP = 3, kSpalteMenge = 4, kSpalteEinheit = 5,
                       kSpalteSaNr = 6;

std::string res(std::int32_t nr) { return lang::Sprache().ResS(nr); }

constexpr const char* kNurKurztext =
    "Die n\u00e4chste Suche grenzt die gefundenen Positionen nach ihrem Kurztext ein; "
    "\u201eSuche neu beginnen\u201c sucht wieder im ganzen LV.";

// The list grid as the fill sees it.
class ListenGitter : public LVListe {
public:
    explicit ListenGitter(grid::Spread& ss) : ss_(ss) {}
    std::int32_t oberzeile() const override { return ss_.TopRow(); }
    // This test decides whether a row is read from the file: a record whose position number is
    // blank still counts as empty after it was written, so each later fill over it reads it again.
    bool leer(std::int32_t r) const override { return detail::trim(ss_.cellTextRef(kSpalteOZ, r)).empty(); }
    void schreibe(std::int32_t r, const LVZeile& z) override
    {
        ui::SS_SetCellValue(ss_, kSpalteOZ, r, base::Variant(z.oz));
        ui::SS_SetCellValue(ss_, kSpalteKurz, r, base::Variant(z.kurztext));
        ui::SS_SetCellValue(ss_, kSpalteEP, r, base::Variant(z.ep), true);
        ui::SS_SetCellValue(ss_, kSpalteMenge, r, base::Variant(z.menge), true);
        ui::SS_SetCellValue(ss_, kSpalteEinheit, r, base::Variant(z.einheit));
        // The list has a sixth column only when Form_Load added the "P" column; gitterEinrichten
        // alone gives it five.
        if (ss_.MaxCols() == 6)
            ss_.SetText(6, r, base::Variant(std::string(z.bdPtr ? "X" : " ")));
        if (z.gruppe)
            ui::SS_SetBlock(ss_, 2, base::Variant(true), r, r, -1, -1);
    }
    void neuZeichnen(bool an) override { ss_.setReDraw(an); }

private:
    grid::Spread& ss_;
};

// Turns the text of the hidden SaNr column back into a record number; the cell text is trimmed
// before the conversion.
std::int32_t zahl(const std::string& s)
{
    base::Variant v(detail::trim(s));
    return base::CLng(core::G_ValTyp("L", v));
}

} // namespace

// Sets the fixed properties and connects the handlers once. Positions given here are only starting
// values: LVSucheFrmInit moves the buttons once the window has its final size.
LVSucheFrm::LVSucheFrm() : Form("LVSucheFrm")
{
    setCaption("LV-Positionssuche");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(9230, 5100);
    ChkWo.add(0, {1680, 450, 1900, 255});
    ChkWo.add(1, {3660, 450, 1900, 255});
    ChkWo.add(2, {5640, 450, 1900, 255});
    CMD1.add(0, {6690, 4620, 1200, 375});
    CMD1.add(1, {7970, 4620, 1200, 375});
    CMD1.add(2, {60, 4620, 1200, 375});
    CMD1.add(3, {1340, 4620, 1200, 375});
    // Buttons 2 (search) and 4 (print) share one place. tabNachher hides both and then shows at
    // most one of them, so a change there must keep the two apart.
    CMD1.add(4, {60, 4620, 1200, 375});
    // The project path from the left, the type-ahead text at the right end:
    // a long path does not run into the typed number.
    SSPan1.setAlignment(0);
    L1_1.setAlignment(1);
    ChkNeu.setCaption("Suche neu beginnen");
    ChkNeu.setValue(forms::vbChecked);

    CMD1.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        switch (i) {
        // The request flag has to be set before the call, because sucheBeenden decides by it
        // whether to take the selection or to restore the start values.
        case 0: okAnforderung_ = true; sucheBeenden(); break;
        case 1: okAnforderung_ = false; sucheBeenden(); break;
        case 2:
            I1.SetFocus();
            suchen();  // the search as Enter in the input starts it
            break;
        case 3: explorerOeffnen(); break;
        case 4: drucken(); break;
        default: break;
        }
    });
    // BeforeClick comes while the old tab is still the selected one. tabVorher needs that to note
    // which tab is being left; tabNachher then works with the new one.
    TabStrip1.BeforeClick = [this](bool&) { tabVorher(); };
    TabStrip1.Click = [this] { tabNachher(); };
    ChkNeu.Click = [this] { chkNeuKlick(); };
    // Only the user's own clicks on the long-text box are remembered. While the window sets the
    // box itself, bereichSetzen_ is true and the remembered choice stays as it was.
    ChkWo.on(&forms::CheckBox::Click, [this](std::int16_t i) {
        if (i == 1 && !bereichSetzen_)
            langtextWahl_ = ChkWo(1).Value() == forms::vbChecked;
    });

    // With the input focused, Enter means search, so confirming and the explorer are switched off
    // here. SS1.GotFocus turns them on again when there are hits.
    I1.GotFocus = [this] {
        ui::E_GotFocus(I1);
        CMD1(0).setEnabled(false);
        CMD1(2).setEnabled(true);
        CMD1(3).setEnabled(false);
    };
    I1.LostFocus = [this] { ui::E_LostFocus(I1); };
    I1.KeyDown = [this](std::int16_t& k, std::int16_t shift) {
        if (k == forms::vbKeyA && shift == forms::vbCtrlMask) {
            // Ctrl+A selects the whole search text, as in every text field.
            k = 0;
            I1.ctrl().setSelStart(0);
            // The selection length counts characters, not UTF-8 bytes: "für" has 3 characters but
            // 4 bytes.
            I1.ctrl().setSelLength(static_cast<std::int32_t>(base::toCodePoints(I1.Text()).size()));
        }
    };
    // Enter and Esc skip the input field's key check because KeyUp acts on them.
    I1.KeyPress = [this](std::int16_t& k) {
        if (k == forms::vbKeyReturn || k == forms::vbKeyEscape)
            return;
        ui::E_KeyPress(I1, k);
    };
    I1.KeyUp = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyReturn) {
            suchen();
        } else if (k == forms::vbKeyEscape) {
            okAnforderung_ = false;
            sucheBeenden();
        }
    };
    // Esc leaves the detail for the tab it was opened from. vorherTab_ counts from 0 and tabs from
    // 1, hence the + 1. Clearing k keeps the key from being handled further by the control.
    txt.KeyDown = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyEscape) {
            k = 0;
            tabWaehlen(static_cast<std::int16_t>(vorherTab_ + 1));
        }
    };
    // Dropping each typed character keeps the detail text from being changed by typing.
    txt.KeyPress = [](std::int16_t& k) { k = 0; };

    for (int g = 0; g < 2; ++g) {
        grid::Spread& ss = SS(g);
        // Scrolling brings unfilled rows into view, so the fill runs again. Until geladen_ is set,
        // scroll events raised by the grid setup are ignored. Both grids use this handler, but the
        // fill works on the list alone.
        ss.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
            if (geladen_)
                listeFuellen();
        };
        ss.KeyPress = [this, g](std::int16_t& k) { tippen(g, k); };
        // A click on the header of the price or quantity column hides that column and shows the
        // other one at width 10.3. As quantity starts with width 0, the first click on the price
        // header brings it up, and a click on the quantity header brings the price back. A click
        // in any cell also drops the typed type-ahead text.
        ss.CellClick = [this, &ss](std::int32_t col, std::int32_t row) {
            if (row == 0 && (col == kSpalteEP || col == kSpalteMenge)) {
                const bool epWeg = col == kSpalteEP;
                ss.setColWidth(kSpalteEP, epWeg ? 0 : core::L_Scale(10.3));
                ss.setColWidth(kSpalteMenge, epWeg ? core::L_Scale(10.3) : 0);
            }
            tippLeeren();
        };
        ss.CellDblClick = [this](std::int32_t, std::int32_t row) {
            if (row < 1)
                return;  // the header row confirms nothing
            okAnforderung_ = true;
            sucheBeenden();
        };
        ss.KeyDown = [this](std::int16_t& k, std::int16_t) {
            if (k == forms::vbKeyDown || k == forms::vbKeyUp || k == forms::vbKeyPageUp || k == forms::vbKeyPageDown)
                tippLeeren();
            else if (k == forms::vbKeyReturn)
                enterUnten_ = true;
        };
        ss.KeyUp = [this](std::int16_t& k, std::int16_t) {
            if (k == forms::vbKeyReturn) {
                // Enter confirms only if it also went down in a grid. Otherwise, releasing an
                // Enter that was pressed in another control, just before the focus moved here,
                // would close the window at once. OK must be enabled as well.
                const bool bestaetigen = enterUnten_ && CMD1(0).Enabled();
                enterUnten_ = false;
                if (bestaetigen) {
                    okAnforderung_ = true;
                    sucheBeenden();
                }
            } else if (k == forms::vbKeyEscape) {
                okAnforderung_ = false;
                sucheBeenden();
            }
        };
    }
    // A result grid without rows offers nothing to confirm or to open in the explorer, so both
    // buttons follow the row count. The search button is off while the grid has the focus.
    SS1.GotFocus = [this] {
        const bool zeilen = SS1.MaxRows() > 0;
        CMD1(0).setEnabled(zeilen);
        CMD1(3).setEnabled(zeilen);
        CMD1(2).setEnabled(false);
    };
}

// An empty name is replaced by the value core::AktProjekt has at the time of this call; a later
// change of it is not followed.
void LVSucheFrm::setPProjName(const std::string& v) { pProjName_ = v.empty() ? core::AktProjekt : v; }

// Form_Load adds the "P" column according to this flag, so a value set once the window is loaded
// is ignored. An empty variant counts as false.
void LVSucheFrm::setPShowBDPtr(const base::Variant& v)
{
    // Read only while the window loads: later openings keep the columns.
    if (!isLoaded())
        pShowBDPtr_ = !v.isEmpty() && base::CBool(v);
}

// The index counts from 1 and the vector from 0, so i = 1 reads selRows_[0]. An index outside 1 to
// pSelRows() raises error 9.
std::int32_t LVSucheFrm::pSelRowsArray(std::int16_t i) const
{
    if (i < 1 || i > pSelRows())
        base::raiseError(9, "LVSucheFrm.pSelRowsArray");
    return selRows_[std::size_t(i - 1)];
}

// Clearing aktiviert_ makes the next Form_Activate run aktivieren for this showing. Activations
// after that, such as on return from another window, leave the open file and the selection alone.
void LVSucheFrm::ShowModal()
{
    aktiviert_ = false;
    Show(forms::vbModal);
}

// Sets up the columns both grids have in common; the result grid gets one more for the record
// number. Form_Load appends the "P" column afterwards, since setMaxCols here would cut it off
// again.
void LVSucheFrm::gitterEinrichten(grid::Spread& ss, bool ergebnis)
{
    ss.setSelectBlockOptions(0);
    ss.setUserResize(1);
    ss.setMaxCols(ergebnis ? 6 : 5);
    ss.setColHeadersShow(true);
    ss.setRowHeadersShow(true);
    const std::array<std::int32_t, 5> koepfe{3165, 3170, 3205, 6165, 3200};
    const std::array<double, 5> breiten{12.5, 35, 10.3, 0, 4};
    for (std::int16_t c = 1; c <= 5; ++c) {
        ss.SetText(c, 0, base::Variant(res(koepfe[std::size_t(c - 1)])));
        ss.setColWidth(c, core::L_Scale(breiten[std::size_t(c - 1)]));
    }
    ui::SS_SetColType(ss, kSpalteOZ, 14, grid::CellTypeEdit);
    ui::SS_SetColType(ss, kSpalteKurz, 43, grid::CellTypeEdit);
    ui::SS_SetColType(ss, kSpalteEP, core::glNk1, grid::CellTypeFloat);
    ui::SS_SetColType(ss, kSpalteMenge, core::glNk3, grid::CellTypeFloat);
    ui::SS_SetColType(ss, kSpalteEinheit, 4, grid::CellTypeEdit);
    // Hits are not consecutive records, so each result row carries its record number in a column
    // of width 0. Starting with no rows matters too: tabNachher offers the search button while the
    // row count is 0.
    if (ergebnis) {
        ss.SetText(kSpalteSaNr, 0, base::Variant(std::string("SaNr")));
        ss.setColWidth(kSpalteSaNr, 0);
        ui::SS_SetColType(ss, kSpalteSaNr, 0, grid::CellTypeInteger);
        ss.setMaxRows(0);
        ss.setColWidth(0, 3);
    }
    ui::SS_FitColumn(ss, kSpalteKurz);
    ss.setRowHeight(0, ss.RowHeight(0) * 1.1);
}

// Has to run after L_FormAnpassen, because all positions are worked out from the client area as it
// is then. The lower limits keep sizes usable and positions from going negative in a very small
// window.
void LVSucheFrm::LVSucheFrmInit()
{
    // The button row stands at the foot of the client area as the window
    // has it after the layout adaptation (its scale factor, the frame the
    // desktop takes), OK and cancel at the right edge; the project panel
    // spans the width; the strip takes the height between them.
    const double rand = 60;
    const double knopfOben = std::max(0.0, ScaleHeight() - rand - CMD1(0).Height());
    for (std::int16_t i = 0; i < 5; ++i)
        CMD1(i).setTop(knopfOben);
    CMD1(1).setLeft(std::max(0.0, ScaleWidth() - rand - CMD1(1).Width()));
    CMD1(0).setLeft(std::max(0.0, CMD1(1).Left() - 80 - CMD1(0).Width()));
    SSPan1.setWidth(ScaleWidth());
    L1_1.setLeft(std::max(0.0, SSPan1.Width() - rand - L1_1.Width()));
    TabStrip1.setWidth(ScaleWidth());
    TabStrip1.setHeight(std::max(600.0, knopfOben - rand - TabStrip1.Top()));
    // The strip already has its first tab, so only two are added; their order fixes the tab
    // numbers 1 to 3 used in the rest of the window.
    TabStrip1.Tabs().Item(1).setCaption("&1 - " + res(6870));
    TabStrip1.Tabs().Add(-1, {}, "&2 - " + res(2870));
    TabStrip1.Tabs().Add(-1, {}, "&3 - " + res(6875));
    setCaption(res(4285));
    const std::array<std::int32_t, 5> knoepfe{820, 815, 1190, 4290, 280};
    for (std::int16_t i = 0; i < 5; ++i)
        CMD1(i).setCaption(res(knoepfe[std::size_t(i)]));
    CMD1(4).setTop(CMD1(2).Top());
    // The keys of the window, where the pointer rests.
    TabStrip1.Tabs().Item(1).setToolTipText(res(6870) + " <F2>");
    TabStrip1.Tabs().Item(2).setToolTipText(res(2870) + " <F3>");
    TabStrip1.Tabs().Item(3).setToolTipText(res(6875) + " <F9>");
    CMD1(0).setToolTipText("Position \u00fcbernehmen <Enter>");
    CMD1(1).setToolTipText("Abbrechen <Esc>");
    CMD1(2).setToolTipText("Suchen <Enter>");
    CMD1(3).setToolTipText("LV-Explorer \u00f6ffnen <Umschalt+F2>");
    CMD1(4).setToolTipText("Detail drucken");
    L1_0.setCaption(res(4310));
    L1_2.setCaption(res(9900));
    ChkNeu.setCaption(res(4300));
    ChkWo(0).setCaption(res(3170));
    ChkWo(1).setCaption(res(6115));
    ChkWo(2).setCaption(res(5535));
    I1.setToolTipText(res(4305));
    for (int i = 0; i < 3; ++i) {
        comctl::Panel3D& p = SSPan(i);
        // The strip's client area is given in the window's coordinates.
        p.setLeft(TabStrip1.ClientLeft());
        p.setTop(TabStrip1.ClientTop());
        p.setWidth(TabStrip1.ClientWidth());
        p.setHeight(TabStrip1.ClientHeight());
        p.setCaption("");
        // All three panels start disabled. tabNachher enables the panel of the chosen tab and
        // tabVorher disables the one being left.
        p.setEnabled(false);
        p.setVisible(i == 0);
    }
    SS0.setLeft(0);
    SS0.setTop(0);
    SS0.setWidth(SSPan0.Width());
    SS0.setHeight(SSPan0.Height());
    gitterEinrichten(SS0, false);
    // The result grid starts a small gap below the label L1_2 and takes the remaining height of
    // its panel, but at least 300.
    const double oben = L1_2.Top() + L1_2.Height() + 2.0 * ui::L_GetSystemMetrics(33);
    SS1.setLeft(0);
    SS1.setTop(oben);
    SS1.setWidth(SSPan1_.Width());
    SS1.setHeight(std::max(300.0, SSPan1_.Height() - oben));
    gitterEinrichten(SS1, true);
    txt.setLeft(0);
    txt.setTop(0);
    // The text sits on the third panel; taking the size of the first works because the loop above
    // gave all three the same size.
    txt.setWidth(SSPan0.Width());
    txt.setHeight(SSPan0.Height());
}

// Runs when the window is loaded, not at each showing, since sucheBeenden only hides it. The
// project, the file and the start position therefore belong in aktivieren.
void LVSucheFrm::Form_Load()
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    LVSucheFrmInit();
    if (pShowBDPtr_) {
        for (int g = 0; g < 2; ++g) {
            grid::Spread& ss = SS(g);
            // The list goes from 5 to 6 columns and the results from 6 to 7.
            // ListenGitter::schreibe tests for 6 and suchen for 7 to learn whether the column
            // exists, so another added column means changing both tests.
            const std::int32_t c = ss.MaxCols() + 1;
            ss.setMaxCols(c);
            ss.SetText(c, 0, base::Variant(std::string("P")));
            ss.setColWidth(c, core::L_Scale(2));
            ui::SS_SetColType(ss, static_cast<std::int16_t>(c), 1, grid::CellTypeEdit);
            ui::SS_FitColumn(ss, kSpalteKurz);
        }
    }
    txt.setFontName(core::glPPFont.empty() ? std::string("Arial") : core::glPPFont);
    forms::DoEvents();
    txt.setFontSize(10);
    // Set last, so that the scroll handlers do nothing until both grids have their columns.
    geladen_ = true;
    forms::Screen().setMousePointer(forms::vbDefault);
}

void LVSucheFrm::Form_Activate()
{
    if (!aktiviert_)
        aktivieren();
}

// Starts one showing: resets the scope, opens the file, finds the start record, fills the visible
// list rows and selects the tab asked for.
void LVSucheFrm::aktivieren()
{
    // An activation that arrives during a call to the explorer is part of that call and must not
    // start the window anew.
    if (explorerAufruf_)
        return;
    // Set before the file is opened and before DoEvents, since a further activation during these
    // steps would otherwise enter here a second time and open the file again.
    aktiviert_ = true;
    stop_ = false;
    const bool baumOffen = lvUmgebung().lvBaumOffen && lvUmgebung().lvBaumOffen();
    // The explorer button is shown only when the tree is not open yet. sucheBeenden later reads
    // this visibility to learn how things stood at the start.
    CMD1(3).setVisible(!baumOffen);
    bereichSetzen_ = true;
    ChkWo(0).setValue(forms::vbChecked);
    ChkWo(1).setValue(forms::vbUnchecked);
    bereichSetzen_ = false;
    langtextWahl_ = false;
    std::string name = pProjName_ + ".PLV";
    // The channel stays open until sucheBeenden closes it with lvWasOpen_. If opening fails,
    // lvKanal_ is not above 0, and the fill and the list's type-ahead return without reading.
    core::DB_Open(name, core::DBZugriffRandomLesen, lvKanal_, lvLetzter_, lvWasOpen_);
    if (lvKanal_ > 0)
        ImportAbbruchMelden(name);
    // A position number handed in takes precedence and is looked up in the file; without one, the
    // record number already in pCurrLVSaNr_ is used.
    if (!posNrEin_.empty()) {
        std::string nr = posNrEin_;
        std::int32_t letzter = 0;
        pCurrLVSaNr_ = core::DB_SeekLVPos(nr, pProjName_, 0, letzter);
    }
    // The lower bound first: an empty LV starts at record 40.
    startSatz_ = std::min(std::max(pCurrLVSaNr_, LVErsterSatz), lvLetzter_);
    // One row for each position record: row r stands for record r + LVErsterSatz - 1, which is r +
    // 40. A last record of 100 gives 60 rows, and a file with header records only gives 0.
    SS0.setMaxRows(std::max<std::int32_t>(0, lvLetzter_ - (LVErsterSatz - 1)));
    SS0.setOperationMode(pOpMode_);
    SS1.setOperationMode(pOpMode_);
    // In an LV without positions the start record lies below LVErsterSatz and there is no row to
    // select. Otherwise the row is brought to the top before listeFuellen, which fills downwards
    // from the top row.
    if (startSatz_ >= LVErsterSatz)
        zeileWaehlen(SS0, startSatz_ - (LVErsterSatz - 1));
    SSPan1.setCaption(core::D_ShortPath(pProjName_ + " "));
    // The row header grows with the number of digits: width 3 up to 999, 4 up to 9999, then 5.
    SS0.setColWidth(0, lvLetzter_ <= 999 ? 3 : (lvLetzter_ <= 9999 ? 4 : 5));
    ui::SS_FitColumn(SS0, kSpalteKurz);
    // A single entry of 0 stands for "no multiple selection"; selRowsSammeln replaces it only when
    // at least two rows are marked.
    selRows_.assign(1, 0);
    fuellAnzahl_ = LVFuellAnzahl;
    listeFuellen();
    if (startSatz_ >= LVErsterSatz) {
        SS0.setPosition(grid::PositionUpperLeft);
        SS0.setAction(grid::ActionGotoCell);
        SS0.setSelModeSelected(true);
    }
    forms::DoEvents();
    tabWaehlen(pReg_);
}

// Tabs count from 1, panels from 0. With no tab selected, the first one is assumed.
std::int16_t LVSucheFrm::aktuellerTab() const
{
    const comctl::Tab* t = TabStrip1.SelectedItem();
    return t ? static_cast<std::int16_t>(t->Index()) : 1;
}

void LVSucheFrm::tabWaehlen(std::int16_t tab)
{
    // A value outside the three tabs is moved to the nearest one: 0 becomes 1 and 5 becomes 3.
    tab = std::clamp<std::int16_t>(tab, 1, 3);
    if (aktuellerTab() == tab) {
        // The strip raises nothing for its selected tab: the change runs here.
        tabVorher();
        tabNachher();
        return;
    }
    TabStrip1.setSelectedItem(TabStrip1.Tabs().Item(tab));
}

// Must run before the selection changes. The index noted here, counted from 0, tells the detail
// tab which grid supplies its record and tells Esc where to return.
void LVSucheFrm::tabVorher()
{
    vorherTab_ = static_cast<std::int16_t>(aktuellerTab() - 1);
    SSPan(vorherTab_).setEnabled(false);
}

void LVSucheFrm::tippLeeren()
{
    tipp_[0].text.clear();
    tipp_[1].text.clear();
    L1_1.setCaption("");
}

// Sets the buttons to a common state first and then lets the chosen tab change what differs. A new
// button state needs its default in the common part, or it would carry over from the tab shown
// before.
void LVSucheFrm::tabNachher()
{
    forms::DoEvents();
    const std::int16_t tab = aktuellerTab();
    comctl::Panel3D& p = SSPan(tab - 1);
    // Only the tab's own panel shows: the others, laid on the same place,
    // would otherwise stand behind it with their grids and fields.
    for (int i = 0; i < 3; ++i)
        SSPan(i).setVisible(i == tab - 1);
    p.ZOrder(0);
    p.setEnabled(true);
    tippLeeren();
    CMD1(0).setEnabled(true);
    CMD1(1).setEnabled(true);
    CMD1(2).setVisible(false);
    CMD1(3).setEnabled(true);
    CMD1(4).setVisible(false);
    switch (tab) {
    case 1:
        setHelpContextID(2005001);
        if (Visible())
            ui::L_SetFocus(SS0);
        break;
    case 2:
        setHelpContextID(2005002);
        // Without hits only a search makes sense, so its button appears and OK and the explorer
        // are off. Once there are hits, the button stays hidden on later visits to this tab.
        if (SS1.MaxRows() == 0) {
            CMD1(0).setEnabled(false);
            CMD1(2).setVisible(true);
            CMD1(3).setEnabled(false);
        }
        if (Visible())
            I1.SetFocus();
        break;
    default:
        setHelpContextID(2005003);
        // The record is taken from the tab just left, so the detail shows the row that was active
        // there.
        detailSatz_ = satzVonTab(static_cast<std::int16_t>(vorherTab_ + 1));
        // OK and cancel are off in the detail; the user goes back to a grid, with Esc or a tab
        // key, and confirms or cancels there.
        CMD1(0).setEnabled(false);
        CMD1(1).setEnabled(false);
        CMD1(4).setVisible(true);
        LVSucheFrmDetail(pProjName_, lvKanal_, detailSatz_);
        if (Visible())
            txt.SetFocus();
        break;
    }
}

// Gives the record number belonging to a tab. The list works it out from the active row, so row 5
// is record 45; the results read it from the hidden column.
std::int32_t LVSucheFrm::satzVonTab(std::int16_t tab)
{
    switch (tab) {
    case 1: return SS0.ActiveRow() + (LVErsterSatz - 1);
    case 2: return zahl(SS1.cellText(kSpalteSaNr, SS1.ActiveRow()));
    // Choosing the detail tab again while it is open makes it its own previous tab; it then keeps
    // its record. The start record serves as long as no detail has been shown.
    default: return tab == 3 && detailSatz_ ? detailSatz_ : startSatz_;
    }
}

void LVSucheFrm::LVSucheFrmDetail(const std::string& suchProj, std::int16_t lvKan, std::int32_t saNr)
{
    // The lv:: is needed: without it the name would find this member, which takes other arguments,
    // instead of the free function.
    lv::LVSucheFrmDetail(txt, suchProj, lvKan, saNr, lvUmgebung().detail);
}

// May be called as often as the view changes, because rows that already show a number are skipped.
// A set stop_ ends the fill before its next row.
void LVSucheFrm::listeFuellen()
{
    if (lvKanal_ <= 0)
        return;
    ListenGitter liste(SS0);
    LVSucheSSFuellen(liste, lvKanal_, lvLetzter_, fuellAnzahl_, [this] { return stop_.load(); });
}

// The action applies to the cell named by column and row, so both are set before it.
void LVSucheFrm::zeileWaehlen(grid::Spread& ss, std::int32_t row)
{
    ss.setTopRow(row);
    ss.setCol(1);
    ss.setRow(row);
    ss.setAction(grid::ActionActiveCell);
    ss.setSelModeSelected(true);
}

// Handles one typed character in grid g, 0 for the list and 1 for the results. The scan start is a
// record number for the list but a row number for the results, which is why anfang differs.
void LVSucheFrm::tippen(int g, std::int16_t& keyAscii)
{
    LVTippZustand& z = tipp_[std::size_t(g)];
    const std::int32_t anfang = g == 0 ? LVErsterSatz : 1;
    if (!LVTippTaste(z, keyAscii, anfang))
        return;
    L1_1.setCaption(z.text);
    std::int32_t treffer = 0;
    // The list is scanned in the file, since rows never scrolled into view are still empty in the
    // grid. The results are complete in their grid and are scanned there.
    if (g == 0) {
        treffer = LVTippSuchenDatei(z.text, z.start, lvLetzter_, lvKanal_);
        if (treffer > 0) {
            zeileWaehlen(SS0, treffer - (LVErsterSatz - 1));
            // The jump may land on rows not read so far, so they are filled right away.
            listeFuellen();
        }
    } else {
        treffer = LVTippSuchen(z.text, z.start, SS1.MaxRows(),
                               [this](std::int32_t r) { return SS1.cellText(kSpalteOZ, r); });
        if (treffer > 0)
            zeileWaehlen(SS1, treffer);
    }
    // The next character can continue from this hit: a key not below "01.02" is not below "01."
    // either, so it cannot stand before the first hit for "01.". Without a hit the old start is
    // kept, and Backspace goes back to the beginning because a shorter text may match earlier.
    if (treffer > 0)
        z.start = treffer;
}

// Either searches the whole file and refills the result grid, or narrows the hits already shown,
// depending on ChkNeu. The stop flag is cleared first, as one left over from an earlier Esc would
// end the search at its first record.
void LVSucheFrm::suchen()
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    stop_ = false;
    const bool neu = ChkNeu.Value() == forms::vbChecked;
    SS1.setReDraw(false);
    if (neu) {
        LVSuchAuftrag auftrag{I1.Text(), ChkWo(0).Value() == forms::vbChecked, ChkWo(1).Value() == forms::vbChecked,
                              ChkWo(2).Value() == forms::vbChecked};
        const std::vector<LVZeile> treffer = LVTextSuche(pProjName_, auftrag, [this] { return stop_.load(); });
        SS1.setMaxRows(static_cast<std::int32_t>(treffer.size()));
        // Entry 0 is unused so that the index equals the grid row: 3 hits give 4 entries. All rows
        // start as shown, and later narrowing marks them here.
        verborgen_.assign(treffer.size() + 1, false);
        const bool zeiger = SS1.MaxCols() == 7;
        for (std::size_t i = 0; i < treffer.size(); ++i) {
            const LVZeile& z = treffer[i];
            const std::int32_t r = static_cast<std::int32_t>(i + 1);
            SS1.setCellText(kSpalteOZ, r, z.oz);
            SS1.setCellText(kSpalteKurz, r, z.kurztext);
            base::Variant ep(z.ep), menge(z.menge);
            ui::SS_SetCellValue(SS1, kSpalteEP, r, ep, true);
            ui::SS_SetCellValue(SS1, kSpalteMenge, r, menge, true);
            SS1.setCellText(kSpalteEinheit, r, z.einheit);
            // This number is the only link from a hit back to its record; the detail, the explorer
            // and the final selection read it from here.
            SS1.SetText(kSpalteSaNr, r, base::Variant(z.satzNr));
            if (zeiger)
                SS1.SetText(7, r, base::Variant(std::string(z.bdPtr ? "X" : " ")));
            if (z.gruppe)
                ui::SS_SetBlock(SS1, 2, base::Variant(true), r, r, -1, -1);
        }
        // From now on a search narrows these hits. The box is cleared before the grid gets the
        // focus, because chkNeuKlick moves the focus to the input.
        ChkNeu.setValue(forms::vbUnchecked);
        SS1.setReDraw(true);
        SS1.SetFocus();
        if (zeiger)
            ui::SS_FitColumn(SS1, kSpalteKurz);
        if (SS1.MaxRows() > 0)
            zeileWaehlen(SS1, 1);
    } else {
        // Rows count from 1 here too, so the vector has an unused entry 0. Hidden rows are passed
        // along as well, which keeps the indexes in step with verborgen_.
        std::vector<std::string> kurz(std::size_t(SS1.MaxRows()) + 1);
        for (std::int32_t r = 1; r <= SS1.MaxRows(); ++r)
            kurz[std::size_t(r)] = SS1.cellText(kSpalteKurz, r);
        const std::int32_t erste = LVSucheEinengen(I1.Text(), kurz, verborgen_);
        // Rows that drop out get height 0 but stay in the grid, so row numbers still match
        // verborgen_ at the next narrowing.
        for (std::int32_t r = 1; r <= SS1.MaxRows(); ++r)
            if (verborgen_[std::size_t(r)])
                SS1.setRowHeight(r, 0);
        // No row is left to narrow further, so the next search is set back to the whole file and
        // the user returns to the input.
        if (erste == 0) {
            ChkNeu.setValue(forms::vbChecked);
            SS1.setReDraw(true);
            I1.SetFocus();
        } else {
            zeileWaehlen(SS1, erste);
            SS1.setReDraw(true);
            SS1.SetFocus();
        }
    }
    forms::Screen().setMousePointer(forms::vbDefault);
}

void LVSucheFrm::chkNeuKlick()
{
    // The focus moves only when the search tab is on screen; resets made in another tab or while
    // the window is hidden leave it alone.
    if (Visible() && aktuellerTab() == 2)
        I1.SetFocus();
    // Narrowing reads the hits' short texts only: the long-text box shows
    // that while it lasts, and a new search gets the user's choice back.
    bereichSetzen_ = true;
    if (ChkNeu.Value() == forms::vbUnchecked) {
        ChkWo(0).setValue(forms::vbChecked);
        ChkWo(0).setEnabled(false);
        ChkWo(1).setValue(forms::vbUnchecked);
        ChkWo(1).setEnabled(false);
        ChkWo(1).setToolTipText(kNurKurztext);
        ChkNeu.setToolTipText(kNurKurztext);
    } else {
        ChkWo(0).setEnabled(true);
        ChkWo(1).setEnabled(true);
        ChkWo(1).setValue(langtextWahl_ ? forms::vbChecked : forms::vbUnchecked);
        ChkWo(1).setToolTipText("");
        ChkNeu.setToolTipText("");
    }
    bereichSetzen_ = false;
}

// Collects the record numbers of the marked rows in grid order. With fewer than two, selRows_
// stays as it is and the choice is carried by pCurrLVSaNr_ alone. Must run before sucheBeenden
// empties the grids.
void LVSucheFrm::selRowsSammeln(grid::Spread& ss)
{
    std::vector<std::int32_t> zeilen;
    for (std::int32_t r = 1; r <= ss.MaxRows(); ++r)
        if (ss.isRowMarked(r))
            zeilen.push_back(&ss == &SS0 ? r + (LVErsterSatz - 1) : zahl(ss.cellText(kSpalteSaNr, r)));
    if (zeilen.size() >= 2)
        selRows_ = std::move(zeilen);
}

void LVSucheFrm::sucheBeenden()
{
    const bool baumOffen = lvUmgebung().lvBaumOffen && lvUmgebung().lvBaumOffen();
    // A visible explorer button means the tree was closed when this showing began. If it is open
    // now, the window stays as it is and does not close.
    if (baumOffen && CMD1(3).Visible())
        return;
    const std::int16_t tab = aktuellerTab();
    // The selection is read from the grids here, before their rows are removed below. On cancel
    // the start record and the number handed in are given back instead.
    if (okAnforderung_) {
        if (tab == 1) {
            pCurrLVSaNr_ = SS0.ActiveRow() + (LVErsterSatz - 1);
            posNrAus_ = SS0.cellText(kSpalteOZ, SS0.ActiveRow());
            selRowsSammeln(SS0);
        } else if (tab == 2) {
            pCurrLVSaNr_ = zahl(SS1.cellText(kSpalteSaNr, SS1.ActiveRow()));
            posNrAus_ = SS1.cellText(kSpalteOZ, SS1.ActiveRow());
            selRowsSammeln(SS1);
        }
    } else {
        pCurrLVSaNr_ = startSatz_;
        posNrAus_ = posNrEin_;
    }
    okErgebnis_ = okAnforderung_;
    okAnforderung_ = false;
    // Set before the rows go, so a fill set off by emptying the list ends at once.
    stop_ = true;
    // The fill skips rows that already show a number. Rows left standing would therefore still
    // show the old project's positions at the next opening.
    SS0.setMaxRows(0);
    SS1.setMaxRows(0);
    verborgen_.clear();
    ChkNeu.setValue(forms::vbChecked);
    core::DB_Close(lvKanal_, lvWasOpen_);
    // With the channel at 0, a late scroll event finds nothing to read.
    lvKanal_ = 0;
    CMD1(0).setEnabled(false);
    aktiviert_ = false;
    // Hiding ends the modal display, so ShowModal returns to the opener. The window stays loaded,
    // and its results can be read afterwards.
    Hide();
}

void LVSucheFrm::explorerOeffnen()
{
    explorerAufruf_ = true;
    // Resets the flag on each way out, including the early return below and an error raised in the
    // explorer; a flag left set would block aktivieren at later showings.
    struct Zuruecksetzen {
        bool& flag;
        ~Zuruecksetzen() { flag = false; }
    } zuruecksetzen{explorerAufruf_};
    if (!CMD1(3).Enabled())
        return;
    const std::int16_t tab = aktuellerTab();
    std::int32_t satz = tab == 3 ? detailSatz_ : satzVonTab(tab);
    std::string posNr;
    std::int16_t ok = 0;
    // The current record goes in, and satz is taken afterwards as the record chosen in the
    // explorer. If no explorer is connected, ok stays 0 and the list does not move.
    if (lvUmgebung().showLVBaum)
        ok = lvUmgebung().showLVBaum(posNr, satz, base::Variant(false), base::Variant(pProjName_));
    forms::DoEvents();
    // Only the list follows the choice. A record below LVErsterSatz would give row 0 or less, so
    // it is not followed.
    if (tab == 1 && ok && satz >= LVErsterSatz) {
        zeileWaehlen(SS0, satz - (LVErsterSatz - 1));
        SSPan1.setCaption(pProjName_ + " ");
        listeFuellen();
        SS0.setPosition(grid::PositionUpperLeft);
        SS0.setAction(grid::ActionGotoCell);
    } else if (tab == 2) {
        SS1.SetFocus();
    }
    // The focus comes back into the tab, so that Esc and the keys act at
    // once, not only after a click.
    if (Visible() && tab == 1)
        ui::L_SetFocus(SS0);
    else if (Visible() && tab == 3)
        txt.SetFocus();
}

void LVSucheFrm::drucken()
{
    // Straight to the default printer, page by page, without a dialog.
    const std::int32_t seiten = txt.pageCount();
    // An empty detail has no pages, and nothing is sent to the printer.
    if (seiten > 0)
        txt.print(res(4285), 1, seiten, 1);
}

// With key preview on, the form sees the keys before the focused control. Esc only requests a stop
// here and is passed on; closing or going back is up to the handlers of the input, the grids and
// the detail text.
void LVSucheFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t shift)
{
    switch (keyCode) {
    case forms::vbKeyF1: ui::ContextHelpOf(*this); break;
    case forms::vbKeyF2:
        if (shift == 0)
            tabWaehlen(1);
        else if (shift == forms::vbShiftMask)
            explorerOeffnen();
        break;
    case forms::vbKeyF3: tabWaehlen(2); break;
    case forms::vbKeyF9: tabWaehlen(3); break;
    case forms::vbKeyEscape: stop_ = true; break;
    default: return;
    }
}

void LVSucheFrm::Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode)
{
    if (unloadMode == forms::vbFormCode)
        return;  // the program's own unload goes through
    // The close box cancels the search; the window stays loaded.
    cancel = 1;
    stop_ = true;
    // A hidden window has already gone through sucheBeenden; a second pass would overwrite the
    // result the opener may still read.
    if (Visible()) {
        okAnforderung_ = false;
        sucheBeenden();
    }
}

} // namespace lv
