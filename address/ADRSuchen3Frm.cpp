// The address search dialog.
#include "address/ADRSuchen3Frm.h"

#include "address/ADRV3Cls.h"
#include "address/Fenster_p.h"
#include "address/ADRVolltext.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <cmath>

namespace address {

namespace {

// Lets the user pick one address in a modal dialog with three pages: the address list read from
// the file page by page, the hits of a text search, and a details text for the row last active in
// either grid. Form_Open or Form_Load opens the address files, Form_Load sets up the grids and the
// starting page, and Form_Unload closes the files. Accepting a row sets pOk_ and hides the form,
// so the caller can still read pAdrSaNr, pAdrMatch and pAdrName from the loaded grids. Until the
// list is sorted, its row r stands for record r + 2, which loading and positioning rely on.
forms::FormRef<ADRSuchen3Frm> gSuche;

// The match-code characters that type-ahead takes.
bool matchZeichen(std::int16_t k)
{
    return (k >= '0' && k <= '9') || (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') || k == '+' || k == '*' ||
           k == '-' || k == '/' || k == '.' || k == '_' || k == ' ';
}

} // namespace

ADRSuchen3Frm& AdressSuche()
{
    return *gSuche;
}

ADRSuchen3Frm::ADRSuchen3Frm() : Form("ADRSuchen3Frm")
{
    setCaption("Adresse suchen");
    setBorderStyle(forms::vbSizable);
    setMinButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    // The three pages start disabled; Seitenwechsel enables the one it shows and disables the
    // others.
    for (std::int16_t i = 0; i <= 2; ++i) {
        Pic.add(i, {60, 420, 7680, 4600}).setEnabled(false);
        Pic(i).setBorderStyle(0);
    }
    Pic(1).Move(60, 1300, 7680, 3700);
    for (std::int16_t g = 0; g <= 1; ++g) {
        SS[std::size_t(g)] = std::make_unique<grid::Spread>(&Pic(g), "SS" + std::to_string(g),
                                                            forms::Geometry{0, 0, 7600, 3600});
        grid::Spread& ss = gitter(g);
        // Return accepts the active row just as a double click does. In an empty grid the key is
        // swallowed and the dialog stays open. Other characters go to the type-ahead.
        ss.KeyPress = [this, g](std::int16_t& k) {
            if (k == forms::vbKeyReturn) {
                k = 0;
                if (gitter(g).MaxRows() > 0) {
                    pOk_ = true;
                    Hide();
                }
                return;
            }
            TypeAhead(g, k);
        };
        ss.KeyDown = [this, g](std::int16_t& k, std::int16_t) {
            // Moving by hand drops the typed prefix of both grids, so the next letter begins a new
            // search instead of extending a text that no longer fits the active row.
            if (k == forms::vbKeyUp || k == forms::vbKeyDown || k == forms::vbKeyPageUp || k == forms::vbKeyPageDown) {
                TypeAheadText_ = {};
                StatBar.setPaneText(0, "");
            } else if (k == forms::vbKeyF2 && g == 1) {
                ZeigeSeite(0);
            } else if (k == forms::vbKeyF3 && g == 0) {
                ZeigeSeite(1);
            } else if (k == forms::vbKeyF9) {
                ZeigeSeite(2);
            }
        };
        ss.CellClick = [this, g](std::int32_t c, std::int32_t r) {
            // Row 0 holds the captions. Column 0, the row header, is no sort key, and an empty
            // grid has nothing to sort.
            if (r == 0 && c >= 1 && gitter(g).MaxRows() > 0)
                Sortieren(g, c);
        };
        ss.CellDblClick = [this](std::int32_t, std::int32_t r) {
            if (r >= 1) {
                pOk_ = true;
                Hide();
            }
        };
    }
    // The list alone is filled on demand while scrolling; the grid of search hits gets its rows in
    // full from FullTextSearch.
    SS[0]->TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t top) { LoadPage(top); };
    TX = std::make_unique<wordproc::TextControl>(&Pic(2), "TX", forms::Geometry{0, 0, 7600, 4500});
    TX->setReadOnly(true);
    L1.add(0, {120, 840, 1000, 255}).setCaption("Suche in");
    L1.add(1, {120, 480, 1000, 255}).setCaption("Suchtext");
    L1.add(2, {0, 0, 7600, 255}).setCaption("");
    // The message label lies inside page 1, where it takes the place of the grid while a search
    // runs or has found nothing.
    L1(2).setContainer(&Pic(1));
    L1(2).setVisible(false);
    Im.setTag("A");
    Im.GotFocus = [this] { ui::E_GotFocus(Im); };
    Im.LostFocus = [this] { ui::E_LostFocus(Im); };
    Im.KeyPress = [this](std::int16_t& k) { ui::E_KeyPress(Im, k); };
    Im.KeyDown = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyReturn) {
            k = 0;
            // Mode 1 searches the address files anew, mode 2 narrows the hits already in the grid.
            // The check box decides, for Return as for both buttons.
            FullTextSearch(ChkSucheNeu.Value() == 1 ? 1 : 2);
        }
    };
    CSCmd.Click = [this] { FullTextSearch(ChkSucheNeu.Value() == 1 ? 1 : 2); };
    CmdSuchen.setCaption("&Suchen");
    CmdSuchen.setEnabled(false);
    CmdSuchen.Click = [this] { CSCmd.Click(); };
    ChkSucheNeu.setCaption("Suche neu beginnen");
    ChkSucheNeu.setValue(1);
    ChkSucheNeu.Click = [this] { SucheNeuClick(); };
    static const char* const kIn[] = {"Matchcode", "Name", "PLZ", "Ort", "Anmerkung", "Ansprechpersonen"};
    static const double kBreite[] = {1250, 850, 700, 700, 1200, 1700};
    double x = 1200;
    for (std::int16_t i = 0; i <= 5; ++i) {
        ChkIn.add(i, {x, 840, kBreite[i], 255}).setCaption(kIn[i]);
        ChkIn(i).setValue(i == 1 ? 1 : 0);
        x += kBreite[i] + 30;
    }
    ChkIn.on(&forms::CheckBox::Click, [this](std::int16_t) { ui::L_SetFocus(Im); });
    Cmd.add(0, {7900, 4300, 1300, 330}).setCaption("&Ok");
    Cmd.add(1, {7900, 4700, 1300, 330}).setCaption("&Abbrechen");
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) {
            const std::int16_t s = Seite();
            // Ok counts as a choice on a grid page that has rows. Otherwise the dialog still
            // closes, but pOk_ is left as it was, so the caller finds no new choice.
            if ((s == 0 && gitter(0).MaxRows() > 0) || (s == 1 && gitter(1).MaxRows() > 0))
                pOk_ = true;
        }
        Hide();
    });
    StatBar.setPanes({{1, 120, false, ""}, {2, 400, true, ""}});
    SSTab.Click = [this] { Seitenwechsel(Seite()); };
}

ADRSuchen3Frm::~ADRSuchen3Frm() = default;

std::int16_t ADRSuchen3Frm::Seite() const
{
    // Tabs count from 1, pages from 0. With no tab selected an index of 0 gives -1, which
    // aktiverText turns into an empty result.
    return std::int16_t(SSTab.selectedIndex() - 1);
}

// pF2F3Key_ and pStartMatch_ are read while the form loads, so they have to be set before this
// call. If the files cannot be opened, nothing is shown and pOk_ stays false.
void ADRSuchen3Frm::Form_Open()
{
    pOk_ = false;
    cADR_ = std::make_unique<ADRV3Cls>();
    if (!cADR_->OpenADR(102)) {
        cADR_->CloseADR();
        cADR_.reset();
        return;
    }
    AdrInd_ = cADR_->Ind();
    // cADR_ is already set here, so Form_Load skips its own opening of the files.
    forms::Load(*this);
    StatBar.setPaneText(1, core::glAdrPf + "STAMM___");
    Show(forms::vbModal);
}

void ADRSuchen3Frm::Form_Load()
{
    pOk_ = false;
    // Shown without Form_Open: the dialog opens the address files itself,
    // read-only. Files that cannot be opened were reported by the record
    // engine; the dialog then does not open.
    if (!cADR_) {
        cADR_ = std::make_unique<ADRV3Cls>();
        if (!cADR_->OpenADR(102)) {
            cADR_->CloseADR();
            cADR_.reset();
            forms::Unload(*this);
            return;
        }
        AdrInd_ = cADR_->Ind();
        StatBar.setPaneText(1, core::glAdrPf + "STAMM___");
    }
    AllRowsLoaded_ = false;
    TypeAheadText_ = {};
    TypeAheadOn_ = {true, true};
    gelesen_ = 0;
    setWidth(9400);
    setHeight(5800);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    auto& s = lang::Sprache();
    setCaption(s.ResS(6020));
    SSTab.Tabs().Clear();
    SSTab.Tabs().Add(-1, {}, "&1 - " + s.ResS(6870));
    SSTab.Tabs().Add(-1, {}, "&2 - " + s.ResS(2870));
    SSTab.Tabs().Add(-1, {}, "&3 - " + s.ResS(6875));
    // The search text's label: text 9900 reads "Gefundene Positionen:"
    // (the result count's caption of the LV search), not the label's
    // "Suchtext".
    L1(1).setCaption("Suchtext");
    ChkSucheNeu.setCaption(s.ResS(4300));
    L1(0).setCaption(s.ResS(21135));
    static const int kIn[] = {5115, 1005, 14950, 5855, 3805, 3895};
    for (std::int16_t i = 0; i <= 5; ++i)
        ChkIn(i).setCaption(s.ResS(kIn[i]));
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
    for (std::int16_t g = 0; g <= 1; ++g) {
        grid::Spread& ss = gitter(g);
        ss.setMaxCols(5);
        // Records 1 and 2 are headers, so the list has two rows fewer than the highest record
        // number: with Ind() 12, rows 1 to 10 stand for records 3 to 12. The rows are empty until
        // LoadRow fills them. The search grid starts without rows.
        ss.setMaxRows(g == 0 ? std::max(0, AdrInd_ - 2) : 0);
        ss.setOperationMode(grid::OpModeSingle);
        static const int kKopf[] = {5115, 1005, 14950, 5855};
        static const double kBreite[] = {12, 30, 8, 20};
        ss.setColWidth(0, 5);
        for (std::int32_t c = 1; c <= 4; ++c) {
            ss.SetText(c, 0, base::Variant(s.ResS(kKopf[c - 1])));
            ss.setColWidth(c, kBreite[c - 1]);
        }
        ss.SetText(5, 0, base::Variant(std::string("SaNr")));
        ss.setColWidth(5, 8);
        ss.setCol(5);
        // The record number travels with its row in hidden column 5, so pAdrSaNr still finds it
        // after a sort has moved the row.
        ss.setColHidden(true);
        ss.setRowHeight(0, ss.RowHeight(0) * 1.2);
    }
    // 2 stands for descending. The list comes from the file in ascending match-code order, so the
    // first caption click turns it round.
    NextSortOrder_ = {2, 2};
    TX->setText("");
    TX->setFontName(core::glPPFont);
    // Layout.
    const double fx = ui::L_GetSystemMetrics(32), fy = ui::L_GetSystemMetrics(33);
    const double w = ScaleWidth(), h = ScaleHeight();
    StatBar.Move(0, h - StatBar.Height(), w, StatBar.Height());
    SSTab.Move(0, 0, std::max(0.0, w - Cmd(0).Width() - 2 * fx), std::max(0.0, h - StatBar.Height()));
    // Outer height less client height is the strip of the tabs; the pages begin below it.
    const double tab = SSTab.Height() - SSTab.ClientHeight();
    for (std::int16_t i : {0, 2})
        Pic(i).Move(fx, tab + fy, std::max(0.0, SSTab.Width() - 2 * fx), std::max(0.0, SSTab.Height() - tab - 2 * fy));
    // Page 1 begins lower than the other two, because the search text and the check boxes stand
    // above it, directly on the form.
    const double t = L1(1).Top() + L1(1).Height() + 3 * fy + 300;
    L1(0).setTop(L1(1).Top() + L1(1).Height() + fy + 60);
    for (std::int16_t i = 0; i <= 5; ++i)
        ChkIn(i).setTop(L1(0).Top());
    Pic(1).Move(fx, t, std::max(0.0, SSTab.Width() - 2 * fx), std::max(0.0, SSTab.Height() - t - fy));
    for (std::int16_t g = 0; g <= 1; ++g)
        gitter(g).Move(0, 0, std::max(0.0, Pic(g).Width() - fx), std::max(0.0, Pic(g).Height() - fy));
    TX->Move(0, 0, std::max(0.0, Pic(2).Width() - fx), std::max(0.0, Pic(2).Height() - fy));
    const double rechts = w - fx;
    Cmd(1).Move(rechts - Cmd(1).Width(), StatBar.Top() - fy - Cmd(1).Height(), Cmd(1).Width(), Cmd(1).Height());
    Cmd(0).Move(rechts - Cmd(0).Width(), Cmd(1).Top() - fy - Cmd(0).Height(), Cmd(0).Width(), Cmd(0).Height());
    CmdSuchen.Move(rechts - CmdSuchen.Width(), Cmd(0).Top() - 3 * fy - CmdSuchen.Height(), CmdSuchen.Width(),
                   CmdSuchen.Height());
    for (std::int16_t g = 0; g <= 1; ++g)
        ui::SS_FitColumn(gitter(g), 2);
    // The grid gives row heights in its own unit.
    const double zeile = gitter(0).MaxRows() > 0 && gitter(0).RowHeight(1) > 0
                             ? grid::Spread::RowHeightToTwips(gitter(0).RowHeight(1))
                             : 255;
    // The number of rows that fit on the page, with 255 twips per row assumed for an empty list. A
    // height of 4590 gives 4590 / 255 = 18. It must be known before the LoadPage below, which
    // derives its range from it.
    PageRows_ = std::int16_t(std::lround(Pic(0).Height() / zeile));
    LoadPage(1);
    if (pF2F3Key_ == 113) {
        Pic(0).setEnabled(true);
        SSTab.Tabs().Item(1).setSelected(true);
        // The list page is selected from the start, so no Click switches
        // to it: shown here, without the text search's controls.
        if (Seite() == 0)
            Seitenwechsel(0);
        // The search works on a copy, so pStartMatch_ keeps the caller's text.
        std::string m = pStartMatch_;
        const std::int32_t n = cADR_->SucheADR(m, 0);
        // Address records start at 3; a smaller result is no address, and the list then stays at
        // its top.
        if (n > 2)
            Positionieren(n);
    } else if (pF2F3Key_ == 114) {
        Pic(1).setEnabled(true);
        SSTab.Tabs().Item(2).setSelected(true);
        if (Seite() == 1)
            Seitenwechsel(1);
    }
    // Also covers a pF2F3Key_ other than 113 or 114, where neither branch above has switched to a
    // page. Seitenwechsel needs this value to know which grid the details belong to.
    vorherigeSeite_ = Seite();
}

void ADRSuchen3Frm::Form_Activate()
{
    if (!TopMost())
        return;
    if (pF2F3Key_ == 113)
        ui::L_SetFocus(gitter(0));
    else if (pF2F3Key_ == 114)
        ui::L_SetFocus(gitter(1));
}

void ADRSuchen3Frm::Form_Unload(std::int16_t&)
{
    if (cADR_) {
        cADR_->CloseADR();
        cADR_.reset();
    }
}

void ADRSuchen3Frm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box hides: the caller reads the results and unloads.
    if (UnloadMode == forms::vbFormControlMenu) {
        Cancel = 1;
        Hide();
    }
}

// Key preview is on, so these keys arrive here before the focused control; setting KeyCode to 0
// keeps them from it. Escape hides without setting pOk_.
void ADRSuchen3Frm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (AllesMarkieren(*this, KeyCode, Shift))
        return;
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        Hide();
    }
}

// Makes the row of record satz active and scrolls it to the top. The mapping satz - 2 holds as
// long as the rows stand in file order, so record 3 is row 1; callers pass numbers above 2.
void ADRSuchen3Frm::Positionieren(std::int32_t satz)
{
    grid::Spread& ss = gitter(0);
    ss.setCol(1);
    ss.setRow(satz - 2);
    ss.setAction(grid::ActionActiveCell);
    ss.setTopRow(satz - 2);
    // Fills the page directly instead of relying on a scroll event. Should TopLeftChange fire as
    // well, LoadRow skips the rows that are already filled.
    LoadPage(satz - 2);
}

void ADRSuchen3Frm::LoadRow(std::int32_t r)
{
    grid::Spread& ss = gitter(0);
    // A filled match code marks the row as loaded. This check also protects a sorted list, where
    // row r no longer belongs to record r + 2 and must not be overwritten.
    if (r < 1 || r > ss.MaxRows() || !base::Trim(ZellText(ss, 1, r)).empty())
        return;
    std::int32_t satz = r + 2;
    cADR_->GetADR(satz);
    ss.SetText(1, r, base::Variant(cADR_->Nr()));
    ss.SetText(2, r, base::Variant(cADR_->Nam1()));
    ss.SetText(3, r, base::Variant(cADR_->Kenn_PLZ()));
    ss.SetText(4, r, base::Variant(cADR_->Ort()));
    ss.SetText(5, r, base::Variant(std::to_string(r + 2)));
    ++gelesen_;
}

void ADRSuchen3Frm::LoadPage(std::int32_t start)
{
    if (!cADR_)
        return;
    // Until the list is sorted its rows are the records by number: once
    // another workstation has added or removed addresses since they were
    // read, those read name other records than the rows still to come, so
    // the list is read afresh at the store's count. The count and the page
    // are read under the store lock, so that no insert lands between them
    // or between two rows of the page.
    cADR_->UnterSpeichersperre([&] {
        // Has to come before the range is worked out, since it may change MaxRows.
        anzahlPrüfen();
        const std::int32_t von = std::max<std::int32_t>(start, 1);
        // Reads a few rows beyond the visible page: with PageRows_ 18 and start 1, rows 1 to 21,
        // or fewer at the end of the list.
        const std::int32_t bis = std::min<std::int32_t>(von + PageRows_ + 2, gitter(0).MaxRows());
        for (std::int32_t r = von; r <= bis; ++r)
            LoadRow(r);
    });
}

// Compares the store's current record count with the one the list was built for and empties the
// list when they differ. Callers run it under the store lock and load rows afterwards. Once all
// rows are loaded it does nothing, so a sorted list keeps its content.
void ADRSuchen3Frm::anzahlPrüfen()
{
    if (AllRowsLoaded_)
        return;
    cADR_->GetIndexADR();
    if (cADR_->Ind() != AdrInd_) {
        AdrInd_ = cADR_->Ind();
        // Going through 0 discards the old cells. Without that LoadRow would take the filled rows
        // for loaded and keep the addresses of the former numbering.
        gitter(0).setMaxRows(0);
        gitter(0).setMaxRows(std::max(0, AdrInd_ - 2));
    }
}

// Reads each row still missing, as a sort needs the complete list. AllRowsLoaded_ must still be
// false here, or the count check inside would be skipped; Sortieren therefore sets it after this
// call.
void ADRSuchen3Frm::LoadAllRows()
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    // The rows of earlier pages and the rest as one state of the file.
    if (cADR_)
        cADR_->UnterSpeichersperre([&] {
            anzahlPrüfen();
            for (std::int32_t r = 1; r <= gitter(0).MaxRows(); ++r)
                LoadRow(r);
        });
    forms::Screen().setMousePointer(forms::vbDefault);
}

void ADRSuchen3Frm::ZeigeSeite(std::int16_t i)
{
    if (i < 0 || i > 2)
        return;
    // Selecting another tab runs SSTab.Click and so Seitenwechsel. A tab that is already selected
    // brings no click, so the page is switched directly.
    if (Seite() != i)
        SSTab.Tabs().Item(i + 1).setSelected(true);
    else
        Seitenwechsel(i);
}

// Shows page neu, enables it alone and moves the focus there. The page left behind is remembered
// first, because the details page shows the active row of the grid the user came from. Both
// type-ahead texts are dropped.
void ADRSuchen3Frm::Seitenwechsel(std::int16_t neu)
{
    const std::int16_t vorher = vorherigeSeite_;
    vorherigeSeite_ = neu;
    TypeAheadText_ = {};
    StatBar.setPaneText(0, "");
    for (std::int16_t i = 0; i <= 2; ++i) {
        Pic(i).setEnabled(false);
        Pic(i).setVisible(i == neu);
    }
    // These controls do not lie in Pic(1), so hiding that page would not hide them; they are
    // switched one by one.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Im, &CSCmd, &ChkSucheNeu, &L1(0), &L1(1)})
        c->setVisible(neu == 1);
    for (std::int16_t i = 0; i <= 5; ++i)
        ChkIn(i).setVisible(neu == 1);
    if (neu == 0) {
        Pic(0).setEnabled(true);
        Cmd(0).setEnabled(true);
        ui::L_SetFocus(gitter(0));
        CmdSuchen.setEnabled(false);
    } else if (neu == 1) {
        Pic(1).setEnabled(true);
        Cmd(0).setEnabled(true);
        ui::L_SetFocus(Im);
        CmdSuchen.setEnabled(true);
    } else if (neu == 2) {
        Pic(2).setEnabled(true);
        TX->setText("");
        // Details need a grid page as origin and an active row in it. Otherwise the text stays
        // empty and Ok keeps its state.
        if (vorher == 0 || vorher == 1) {
            grid::Spread& ss = gitter(vorher);
            if (ss.MaxRows() > 0 && ss.ActiveRow() > 0) {
                Cmd(0).setEnabled(false);
                ui::L_SetFocus(*TX);
                ShowDetails(ZellText(ss, 1, ss.ActiveRow()));
            }
        }
        CmdSuchen.setEnabled(false);
    }
}

// Reads the address again and builds one text of label, tab and value per line. Character ranges
// are noted while the text grows, and the formatting is applied once the whole text is in the
// control. cADR_ must be open.
void ADRSuchen3Frm::ShowDetails(const std::string& match)
{
    ADRV3Cls& a = *cADR_;
    TX->setVisible(false);
    // By the row's match code as the file holds it now: the record number
    // the row was loaded from names another address once another
    // workstation inserted since.
    if (a.LeseADRvonMatch(match) == 0) {
        TX->setText("");
        TX->setVisible(true);
        return;
    }
    struct Zeile {
        std::string label, wert;
        bool linie = false;  // a rule under the line
    };
    std::vector<Zeile> z = {{"Matchcode", a.Nr()},
                            {"Anrede", a.Anr()},
                            {"Name", a.Nam1()},
                            {"", a.Nam2()},
                            {"", a.Nam3()},
                            {"Kundennummer", a.KdNr()},
                            {"UID-Nummer", a.UIDNr(), true},
                            {"Straße", a.Str()},
                            {"Postfach", a.pf()},
                            {"PLZ/Ort", base::RTrim(a.Kenn_PLZ()) + " " + a.Ort()},
                            {"", base::UCase(a.GetLänderCodeName(1, a.LndKen())), true},
                            {"Telefon", a.Tel1()},
                            {"", a.Tel2()},
                            {"Fax", a.Fax()},
                            {"E-Mail", a.Email()},
                            {"Homepage", a.www(), true}};
    std::int16_t n = 0;
    a.GetAnspPers(n);
    for (std::int32_t i = 1; i <= n; ++i)
        z.push_back({i == 1 ? "Ansprechpersonen" : "", base::LTrim(a.apAnr(i) + " " + a.apNam1(i) + " " + a.apNam2(i))});
    z.push_back({"", "", true});
    z.push_back({"Anmerkungen", ""});
    std::string text;
    std::vector<std::pair<std::int32_t, std::int32_t>> fett;
    // The first character of each line with a rule and of the line after it.
    std::vector<std::pair<std::int32_t, std::int32_t>> linien;
    auto länge = [](const std::string& s) { return std::int32_t(base::Len(s)); };
    for (const Zeile& l : z) {
        // The text length so far is the position where this line starts. If the match code is
        // MAIER, the first line takes 9 + 1 + 5 + 1 = 16 characters: its bold range is 0 to 8, and
        // the second line starts at 16.
        const std::int32_t anfang = länge(text);
        fett.emplace_back(anfang, länge(l.label));
        text += l.label + "\t" + l.wert + "\n";
        if (l.linie)
            linien.emplace_back(anfang, länge(text));
    }
    text += a.AnmTxt() + "\n";
    TX->setText(text);
    // The tab stop is set with everything selected, so that the values of all lines align in one
    // column.
    TX->selectAll();
    TX->setCurrentTab(1);
    TX->setTabPosition(2268);  // 4 cm
    for (auto [start, len] : fett) {
        if (len == 0)
            continue;
        TX->setSelStart(start);
        TX->setSelLength(len);
        TX->setFontBold(true);
    }
    // Paragraph frame style: 8 switches the bottom line on, 8 in the high
    // byte (2048) off again for the paragraph after it.
    for (auto [zeile, danach] : linien) {
        TX->setSelStart(zeile);
        TX->setSelLength(0);
        TX->setParagraphValue(19, 8);
        TX->setSelStart(danach);
        TX->setParagraphValue(19, 2048);
    }
    TX->setSelStart(0);
    TX->setSelLength(0);
    TX->setVisible(true);
}

// Extends or shortens the typed prefix and moves to the first match code that fits. The list asks
// the file's index, the hits are scanned in the grid. Both need ascending match codes, which is
// why Sortieren switches TypeAheadOn_ off for other orders.
void ADRSuchen3Frm::TypeAhead(std::int16_t g, std::int16_t k)
{
    if (!TypeAheadOn_[std::size_t(g)] || !(matchZeichen(k) || k == 8))
        return;
    std::string& t = TypeAheadText_[std::size_t(g)];
    t = base::RTrim(t);
    // A match code has 10 characters, so a longer prefix could not match.
    if (t.size() >= 10)
        return;
    if (k == 8) {
        if (!t.empty())
            t.pop_back();
    } else {
        // Match codes are created in upper case, so letters are raised: 'a' is 97, less 32 gives
        // 65, 'A'.
        t += char(k >= 'a' && k <= 'z' ? k - 32 : k);
    }
    StatBar.setPaneText(0, t);
    grid::Spread& ss = gitter(g);
    if (g == 0) {
        std::string m = t;
        const std::int32_t n = cADR_->SucheADR(m, 1);
        if (n > 2)
            Positionieren(n);
        return;
    }
    // The first letter starts at the top; further letters go on from the last hit, since a longer
    // prefix cannot sort before a shorter one. With ADAM, BAUER, BERG, typing B stops at row 2,
    // and BE goes on from there to row 3.
    if (t.size() == 1)
        TypeAheadRow_ = 1;
    for (std::int32_t r = TypeAheadRow_; r <= ss.MaxRows(); ++r) {
        if (ZellText(ss, 1, r) >= t) {
            ss.setCol(1);
            ss.setRow(r);
            ss.setAction(grid::ActionActiveCell);
            TypeAheadRow_ = r;
            return;
        }
    }
}

void ADRSuchen3Frm::Sortieren(std::int16_t g, std::int32_t c)
{
    grid::Spread& ss = gitter(g);
    if (ss.MaxRows() < 1)
        return;
    ss.setReDraw(false);
    forms::Screen().setMousePointer(forms::vbHourglass);
    // Unread rows have no values to sort by, and after the sort their row number would no longer
    // lead to their record. The rest is therefore read first, once.
    if (g == 0 && !AllRowsLoaded_) {
        LoadAllRows();
        AllRowsLoaded_ = true;
    }
    std::int16_t& order = NextSortOrder_[std::size_t(g)];
    // order holds the direction about to be applied. On a fresh list the first click on column 1
    // sorts descending and turns type-ahead off; the second sorts ascending and turns it on again.
    TypeAheadOn_[std::size_t(g)] = order == 1 && c == 1;
    ss.setSortBy(grid::SortByRow);
    ss.setSortKey(1, c);
    ss.setSortKeyOrder(1, order == 1 ? grid::SortKeyOrderAscending : grid::SortKeyOrderDescending);
    ss.setCol(1);
    ss.setCol2(ss.MaxCols());
    ss.setRow(1);
    ss.setRow2(ss.MaxRows());
    ss.setAction(grid::ActionSort);
    order = order == 1 ? 2 : 1;
    ss.setReDraw(true);
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Narrowing works on the grid's cells, which hold no notes and no contact persons. Those two boxes
// are therefore cleared and locked until a new search is chosen.
void ADRSuchen3Frm::SucheNeuClick()
{
    const bool neu = ChkSucheNeu.Value() == 1;
    if (!neu) {
        ChkIn(4).setValue(0);
        ChkIn(5).setValue(0);
    }
    ChkIn(4).setEnabled(neu);
    ChkIn(5).setEnabled(neu);
    ui::L_SetFocus(Im);
}

void ADRSuchen3Frm::FullTextSearch(std::int16_t mode)
{
    grid::Spread& ss = gitter(1);
    const std::string such = Im.Text();
    forms::Screen().setMousePointer(forms::vbHourglass);
    ss.setReDraw(false);
    // The grid stays hidden while the label reports progress; it reappears only when there is a
    // hit to show.
    ss.setVisible(false);
    L1(2).setCaption("Suche nach " + such + " ...");
    L1(2).setVisible(true);
    L1(2).Refresh();
    bool treffer = false;
    if (mode == 1) {
        ss.setMaxRows(0);
        VolltextFelder f;
        f.match = ChkIn(0).Value() == 1;
        f.name = ChkIn(1).Value() == 1;
        f.plz = ChkIn(2).Value() == 1;
        f.ort = ChkIn(3).Value() == 1;
        f.anmerkung = ChkIn(4).Value() == 1;
        f.ansprech = ChkIn(5).Value() == 1;
        const std::vector<VolltextTreffer> liste = VolltextSuche(such, f, cADR_.get(), &blockReads_);
        ss.setMaxRows(std::int32_t(liste.size()));
        for (std::size_t j = 0; j < liste.size(); ++j) {
            const std::int32_t r = std::int32_t(j + 1);
            ss.SetText(1, r, base::Variant(liste[j].nr));
            ss.SetText(2, r, base::Variant(liste[j].nam1));
            ss.SetText(3, r, base::Variant(liste[j].kennPlz));
            ss.SetText(4, r, base::Variant(liste[j].ort));
            ss.SetText(5, r, base::Variant(std::to_string(liste[j].satzNr)));
        }
        treffer = !liste.empty();
        // The next search narrows these hits by default. The Click puts the focus on the search
        // field, so the focus is set to the grid after this line.
        ChkSucheNeu.setValue(0);  // its Click runs
        if (treffer) {
            L1(2).setCaption("");
            L1(2).setVisible(false);
            ss.setVisible(true);
            ss.setReDraw(true);
            ui::L_SetFocus(ss);
        } else {
            L1(2).setCaption("Suchtext nicht gefunden!");
            ui::L_SetFocus(Im);
        }
    } else {
        const std::vector<std::string> wörter = VolltextWörter(such);
        std::int32_t erste = 0;  // wider than a 16-bit row number
        for (std::int32_t r = 1; r <= ss.MaxRows(); ++r) {
            std::string t;
            if (ChkIn(0).Value() == 1)
                t += ZellText(ss, 1, r);
            if (ChkIn(1).Value() == 1)
                t += ZellText(ss, 2, r);
            if (ChkIn(2).Value() == 1)
                t += ZellText(ss, 3, r);
            if (ChkIn(3).Value() == 1)
                t += ZellText(ss, 4, r);
            // Rows that do not match are hidden by height 0, not removed. Heights are not restored
            // here, so each narrowing adds to the earlier ones: a row hidden by the first stays
            // hidden in the second even if it matches there.
            if (!VolltextTrifft(wörter, t))
                ss.setRowHeight(r, 0);
            else if (erste == 0 && ss.RowHeight(r) > 0)
                erste = r;
        }
        if (erste == 0) {
            L1(2).setCaption("Suchtext nicht gefunden!");
            // No row is left to narrow, so the next search is set to start anew; the Click also
            // unlocks the boxes for notes and contact persons.
            ChkSucheNeu.setValue(1);
            ui::L_SetFocus(Im);
        } else {
            L1(2).setCaption("");
            L1(2).setVisible(false);
            ss.setVisible(true);
            ss.setReDraw(true);
            ss.setTopRow(erste);
            ss.setCol(1);
            ss.setRow(erste);
            ss.setAction(grid::ActionActiveCell);
            ui::L_SetFocus(ss);
        }
    }
    // Needed for searches without a hit, which leave redrawing off up to this point.
    ss.setReDraw(true);
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Runs the Ok handler from code, with the same conditions on page and rows.
void ADRSuchen3Frm::Auswählen()
{
    Cmd(0).Click();
}

std::int32_t ADRSuchen3Frm::pAdrSaNr() const
{
    base::Variant v(aktiverText(5));
    return base::CLng(core::G_ValTyp("L", v));
}

std::string ADRSuchen3Frm::pAdrMatch() const
{
    return aktiverText(1);
}

std::string ADRSuchen3Frm::pAdrName() const
{
    return aktiverText(2);
}

// Gives column c of the active row on the current grid page. The result is empty when the form is
// not loaded, the details page is showing or no valid row is active, so callers must read it
// before unloading the form.
std::string ADRSuchen3Frm::aktiverText(std::int32_t c) const
{
    const std::int16_t s = Seite();
    if (!isLoaded() || s < 0 || s > 1)
        return {};
    const grid::Spread& ss = gitter(s);
    if (ss.ActiveRow() < 1 || ss.ActiveRow() > ss.MaxRows())
        return {};
    return ZellText(ss, c, ss.ActiveRow());
}

} // namespace address
