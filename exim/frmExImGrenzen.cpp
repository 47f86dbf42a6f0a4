// The range-limits window.
#include "exim/frmExImGrenzen.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "core/ValueHelpers.h"
#include "lv/LVFenster.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include "core/DlgParameter.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "exim/ExImFenster_p.h"
#include "ui/AllgemLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <algorithm>

namespace exim {

namespace {

// Field names and captions are compared by their first six characters only, so a name with a
// number at its end still matches its caption.
std::string sechs(const std::string& s) { return base::Left(s, 6); }

// The test for an empty caption is needed because an empty field name would otherwise equal it and
// count as a branch field. With the caption "Branche", both "Branche1" and "Branche2" match, since
// all three shorten to "Branch".
bool istBranche(const std::string& name, const std::string& branche)
{
    return !branche.empty() && sechs(name) == sechs(branche);
}

// The field a row stands for, by its shown name: the first field of that
// name from index 'ab' on (the last element of the list not included), or
// the first branch field for the branch row.
int feldDerZeile(const std::vector<std::string>& feldListe, const std::string& name, const std::string& branche,
                 std::size_t ab)
{
    // The test for an empty list keeps size() - 1 from wrapping round to a huge unsigned value.
    const std::size_t n = feldListe.empty() ? 0 : feldListe.size() - 1;
    // The branch row shows the caption and not a field name, so it is looked up by prefix over the
    // whole range, and 'ab' plays no part.
    if (name == branche) {
        for (std::size_t j = 0; j < n; ++j)
            if (istBranche(feldListe[j], branche))
                return static_cast<int>(j);
        return -1;
    }
    for (std::size_t j = ab; j < n; ++j)
        if (feldListe[j] == name)
            return static_cast<int>(j);
    return -1;
}

// Reads past the end as an empty string, so the parallel lists may be shorter than the field list.
// The fallback is static because a reference to it is returned.
const std::string& at(const std::vector<std::string>& v, std::size_t i)
{
    static const std::string leer;
    return i < v.size() ? v[i] : leer;
}

} // namespace

// Builds one grid row per field in list order, leaving out fields of format "T" and folding the
// branch fields into one row. Each row keeps its field's index. Format "a" sets the last member,
// which Form_Load reads as bisGesperrt.
std::vector<GrenzZeile> GrenzZeilenBilden(const std::vector<std::string>& feldListe,
                                          const std::vector<std::string>& formList,
                                          const std::vector<std::string>& vonNr,
                                          const std::vector<std::string>& bisNr, const std::string& branche)
{
    std::vector<GrenzZeile> out;
    for (std::size_t k = 0; k < feldListe.size(); ++k) {
        const std::string& f = at(formList, k);
        if (f == "T")
            continue;
        const std::string& name = feldListe[k];
        if (istBranche(name, branche)) {
            // The branch fields share the row of the first one.
            if (name.empty() || name.back() != '1')
                continue;
            out.push_back({static_cast<int>(k), branche, at(vonNr, k), at(bisNr, k), f == "a"});
            continue;
        }
        out.push_back({static_cast<int>(k), name, at(vonNr, k), at(bisNr, k), f == "a"});
    }
    return out;
}

// Turns a format code into the editor's kind, length and mask. "M35" gives kind "A" with 35
// characters. Any other code becomes the kind itself with 10 characters, which is exactly the
// length of the date mask used for "D".
GrenzEditor GrenzEditorFuer(const std::string& format)
{
    GrenzEditor e;
    if (!format.empty() && format[0] == 'M') {
        e.art = "A";
        // The clamp keeps the number within a 16-bit integer: "M" alone gives 0 and "M40000" gives
        // 32767.
        e.maxLaenge = static_cast<std::int16_t>(std::clamp<long>(std::atol(format.c_str() + 1), 0, 32767));
        return e;
    }
    e.art = format;
    e.maxLaenge = 10;
    if (format == "D")
        e.maske = "%%.%%.%%%%";
    return e;
}

// The entry 'keine' comes first whatever the fields are, so the list is never empty and Form_Load
// can select index 0. The words are searched for anywhere in the upper-cased name, so "Kurztext"
// is left out as well.
std::vector<std::string> SortEintraege(const std::vector<std::string>& gewaehlt, const std::string& keine)
{
    std::vector<std::string> out{keine};
    for (const std::string& f : gewaehlt) {
        const std::string u = base::UCase(f);
        if (u.find("TEXT") == std::string::npos && u.find("KOMM") == std::string::npos &&
            u.find("ANMERK") == std::string::npos)
            out.push_back(f);
    }
    return out;
}

frmExImGrenzen::frmExImGrenzen() : Form("frmExImGrenzen")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    cmd1.add(0, {6900, 2340, 1035, 330}).setTabIndex(1);
    cmd1.add(1, {6900, 2835, 1035, 330}).setTabIndex(2);
    SS.setTabIndex(3);
    It.setTabIndex(4);
    It.setVisible(false);
    Combo1.setStyle(2);
    // Default editor of each column: kind and maximum length.
    spalten_ = base::Variant::array({{1, 3}, {1, 2}});
    const char* arten[3] = {"M", "a", "a"};
    const std::int32_t laengen[3] = {5, 35, 35};
    for (std::int32_t c = 1; c <= 3; ++c) {
        spalten_.at(c, 1) = base::Variant(std::string(arten[c - 1]));
        spalten_.at(c, 2) = base::Variant(laengen[c - 1]);
    }
    cmd1.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        detail::Fehlerfalle("frmExImGrenzen - cmd1_Click", [this, index] {
            // ok_ must be set before the unload, because Form_Unload reads it to decide what is
            // handed back.
            ok_ = index == 0;
            forms::Unload(*this);
        });
    });
    It.KeyDown = [this](std::int16_t& KeyCode, std::int16_t Shift) {
        detail::Fehlerfalle("frmExImGrenzen - It_KeyDown", [&] { itKeyDown(KeyCode, Shift); });
    };
    It.KeyPress = [this](std::int16_t& KeyAscii) { ui::E_KeyPress(It, KeyAscii); };
    SS.CellClick = [this](std::int32_t col, std::int32_t row) {
        detail::Fehlerfalle("frmExImGrenzen - SS_Click", [&] {
            // A click may come while the editor is still hidden; it is set up first, then moved to
            // the clicked cell.
            if (!It.Visible())
                ui::SS_CellEditor(2, SS, It, 0, spalten_);
            moveTo(col, row);
        });
    };
    auto neuPlatzieren = [this](std::int32_t, std::int32_t) {
        detail::Fehlerfalle("frmExImGrenzen - SS_DblClick", [this] { moveTo(SS.Col(), SS.Row()); });
    };
    SS.CellDblClick = neuPlatzieren;
    SS.ColWidthChange = neuPlatzieren;
    SS.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        detail::Fehlerfalle("frmExImGrenzen - SS_TopLeftChange",
                            [this] { ui::SS_CellEditor(1, SS, It, setupMark_, spalten_); });
    };
    // Typing belongs in the editor that lies over the current cell, so the grid passes the focus
    // on whenever the editor can take it.
    SS.GotFocus = [this] {
        if (It.Visible() && It.Enabled())
            It.SetFocus();
    };
}

// Takes the parameter block into members, builds the rows and fills the grid and the sort list.
// The block must be read before the reset, and it is free for the result that Form_Unload writes.
void frmExImGrenzen::Form_Load()
{
    detail::Fehlerfalle("frmExImGrenzen - Form_Load", [this] {
        auto& s = lang::Sprache();
        // While this is false, Form_Resize returns at once, so the size change below does not lay
        // out a form that is only half filled.
        geladen_ = false;
        setClientSize(8200, 3660 + 900);
        ui::L_FormAnpassen(*this);
        ui::L_FormZentrieren(*this, ui::MainWindow());
        setCaption(s.ResS(6315));
        cmd1(0).setCaption(s.ResS(820));
        cmd1(1).setCaption(s.ResS(815));
        Frame1(2).setCaption(s.ResS(6320));
        L1_2.setCaption(s.ResS(6325));
        ok_ = false;
        auto& p = core::DlgParameter;
        kind_ = static_cast<std::int16_t>(base::CLng(p(1)));
        feldListe_ = detail::alsListe(p(2));
        vonNr_ = detail::alsListe(p(3));
        bisNr_ = detail::alsListe(p(4));
        formList_ = detail::alsListe(p(5));
        sortList_ = detail::alsListe(p(6));
        core::DlgParameterReset();
        // The lists only grow here, so each field index is valid in all three when
        // zurueckschreiben writes through it. formList_ is not extended, as it is read through
        // at().
        for (auto* v : {&vonNr_, &bisNr_, &sortList_})
            if (v->size() < feldListe_.size())
                v->resize(feldListe_.size());
        setHelpContextID(kind_ == 51 ? 1009010 : 1009011);

        zeilen_ = GrenzZeilenBilden(feldListe_, formList_, vonNr_, bisNr_, s.ResS(5885));
        SS.setMaxCols(3);
        SS.setMaxRows(static_cast<std::int32_t>(zeilen_.size()));
        SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
        const std::int32_t kopf[3] = {6330, 5840, 4640};
        const double breiten[3] = {30, 12, 12};
        for (std::int32_t c = 1; c <= 3; ++c) {
            SS.SetText(c, 0, base::Variant(s.ResS(kopf[c - 1])));
            SS.setColWidth(c, core::L_Scale(breiten[c - 1]));
        }
        for (std::size_t r = 0; r < zeilen_.size(); ++r) {
            const auto row = static_cast<std::int32_t>(r + 1);
            SS.SetText(1, row, base::Variant(zeilen_[r].name));
            SS.SetText(2, row, base::Variant(zeilen_[r].von));
            SS.SetText(3, row, base::Variant(zeilen_[r].bis));
            if (zeilen_[r].bisGesperrt)
                ui::SS_SetBlock(SS, 1, base::Variant(true), row, row, 3, 3);
        }
        // With no rows the block would run from row 1 to row 0, so the call is skipped.
        if (!zeilen_.empty())
            ui::SS_SetBlock(SS, 1, base::Variant(true), 1, static_cast<std::int32_t>(zeilen_.size()), 1, 1);
        Combo1.Clear();
        for (const std::string& e : SortEintraege(gewaehlt_, s.ResS(6350)))
            Combo1.AddItem(e);
        Combo1.setListIndex(0);
        erste_ = true;
        geladen_ = true;
    });
}

// Places the editor on the first activation after a load; later activations must not throw it back
// to the first row.
void frmExImGrenzen::Form_Activate()
{
    if (!erste_)
        return;
    // Cleared before the work, so a failure in it is not repeated at the next activation.
    erste_ = false;
    detail::Fehlerfalle("frmExImGrenzen - Form_Activate", [this] {
        if (zeilen_.empty())
            return;
        It.setVisible(true);
        It.ZOrder(0);
        // The old cell -1/-1 means there is none to leave; the new one is column 2, the lower
        // limit, in row 1.
        std::int32_t oc = -1, orow = -1, nc = 2, nr = 1;
        ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, spalten_);
    });
}

// Fits the editor to the current cell's field: length, mask and kind come from the field's format
// code. A mark of -1 is only stored, which moveTo and Form_Unload use before they leave a cell.
// The stored mark is also what the scroll handler passes on.
void frmExImGrenzen::editorSetup(std::int16_t mark)
{
    setupMark_ = mark;
    if (mark == -1 || SS.Col() >= 4 || SS.Row() < 1)
        return;
    const std::string name = SS.cellText(1, SS.Row());
    const int j = feldDerZeile(feldListe_, name, lang::Sprache().ResS(5885), 0);
    if (j < 0)
        return;
    const GrenzEditor e = GrenzEditorFuer(at(formList_, static_cast<std::size_t>(j)));
    It.ctrl().setMaxLength(e.maxLaenge);
    It.ctrl().setMask(e.maske);
    // The cell's text is put in again once the mask is set, so that a masked editor shows the
    // current value.
    if (!e.maske.empty())
        It.setText(SS.cellText(SS.Col(), SS.Row()));
    It.setTag(e.art);
}

// The one way the editor changes cells once it is placed: mark the old cell as being left, switch,
// then set up for the new one. The editor's settings depend on the row's format, so the last call
// must follow the switch.
void frmExImGrenzen::moveTo(std::int32_t col, std::int32_t row)
{
    editorSetup(-1);
    std::int32_t oc = SS.Col(), orow = SS.Row();
    // Rows are held within the grid, so callers may overshoot. The inner max keeps the upper bound
    // at 1 for an empty grid, as std::clamp needs bounds in order.
    row = std::clamp<std::int32_t>(row, 1, std::max<std::int32_t>(1, SS.MaxRows()));
    col = std::max<std::int32_t>(col, 1);
    ui::SetSSUnReDo(SS, It, oc, orow, col, row, spalten_);
    editorSetup(0);
}

// Sorts out which keys belong to the grid and leaves the rest, such as plain Left and Right, to
// the editor. Return in column 2 of row 5 moves to column 3 of row 5.
void frmExImGrenzen::itKeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    bool genommen = false;
    if (Shift == forms::vbShiftMask) {
        if (KeyCode == forms::vbKeyDown) {
            // Shift+Down becomes F6 for the editor: nothing moves.
            KeyCode = forms::vbKeyF6;
            return;
        }
        genommen = KeyCode == forms::vbKeyF2;
    } else if (Shift == forms::vbAltMask) {
        genommen = KeyCode == forms::vbKeyLeft || KeyCode == forms::vbKeyRight;
    } else if (Shift != forms::vbCtrlMask) {
        switch (KeyCode) {
        case forms::vbKeyEscape:
        case forms::vbKeyReturn:
        case forms::vbKeyTab:
        case forms::vbKeyUp:
        case forms::vbKeyDown:
        case forms::vbKeyPageUp:
        case forms::vbKeyPageDown:
        case forms::vbKeyF2:
        case forms::vbKeyF3: genommen = true; break;
        default: break;
        }
    }
    if (!genommen)
        return;
    // The helper gets its own copy, so the Alt test below still sees the modifier as it was
    // pressed.
    std::int16_t shift = Shift;
    ui::E_KeyDown("T", It, KeyCode, shift);
    const std::int32_t c = SS.Col(), r = SS.Row();
    const bool alt = Shift == forms::vbAltMask;
    switch (KeyCode) {
    case forms::vbKeyReturn:
    case forms::vbKeyTab: moveTo(c + 1, r); break;
    case forms::vbKeyRight:
        if (alt)
            moveTo(c + 1, r);
        break;
    case forms::vbKeyLeft:
        if (alt)
            moveTo(c - 1, r);
        break;
    case forms::vbKeyDown: moveTo(c, r + 1); break;
    case forms::vbKeyUp: moveTo(c, r - 1); break;
    // With 20 rows, 12 of them visible, Page Down from row 15 asks for row 27 and moveTo stops at
    // 20.
    case forms::vbKeyPageDown: moveTo(c, r + sichtbar_); break;
    case forms::vbKeyPageUp: moveTo(c, r - sichtbar_); break;
    case forms::vbKeyF2:
    case forms::vbKeyF3: {
        // The key is saved first, since nachschlagen needs it after KeyCode is zeroed to mark it
        // as used up.
        const std::int16_t k = KeyCode;
        KeyCode = 0;
        nachschlagen(k);
        break;
    }
    default: break;
    }
}

// Both places are written because leaving the cell puts the editor's text into it; a value set in
// the grid alone would be overwritten by the old text.
void frmExImGrenzen::uebernehmen(std::int32_t col, std::int32_t row, const std::string& wert)
{
    It.setText(wert);
    SS.SetText(col, row, base::Variant(wert));
}

// Chooses the lookup by the caption of the current row, compared by its first six characters. A
// row that fits none of the four captions does nothing.
void frmExImGrenzen::nachschlagen(std::int16_t key)
{
    auto& s = lang::Sprache();
    // The cell the lookup started on: a value found belongs there, however
    // the window is activated again when the dialog closes.
    const std::int32_t col = SS.Col(), row = SS.Row();
    const std::string zeile = base::Trim(sechs(SS.cellText(1, row)));
    const std::string e = It.Text();
    auto ist = [&](std::int32_t nr) { return zeile == sechs(s.ResS(nr)); };
    // The LV position row: named like the position number of the LV
    // catalogues (text 5370, "Positionsnummer" for the prices).
    if (ist(5370)) {
        std::string projekt;
        std::int32_t satz = 0;
        std::string pos = e;
        bool ok = false;
        // The search receives 1 for F2 and 2 for F3, as their key codes are 113 and 114. pos goes
        // in with the editor's text, so with no search hooked up that same text is written back.
        if (lv::lvUmgebung().showLVSuche)
            lv::lvUmgebung().showLVSuche(projekt, static_cast<std::int16_t>(key - 112), 3, satz, pos, ok);
        if (!pos.empty())
            uebernehmen(col, row, pos);
    } else if (ist(3360)) {
        // The resource number: the search text is the kind letter and the
        // editor's text; no resource search stands behind it here.
        const char* buchstabe = kind_ == 1 ? "L" : kind_ == 2 ? "M" : kind_ == 3 ? "G" : "";
        const std::string such = buchstabe + e;
        if (!base::Trim(such).empty())
            It.setText(base::Trim(base::Mid(such, 2)));
    } else if (ist(5115)) {
        address::ADRSuchen3Frm& suche = address::AdressSuche();
        suche.setPF2F3Key(key);
        suche.Form_Open();
        const bool ok = suche.pOk();
        // The result is copied before the dialog is unloaded below.
        const std::string gewählt = suche.pAdrMatch();
        if (suche.isLoaded())
            forms::Unload(suche);
        if (!ok)
            return;
        // By the chosen match code as the store holds it now: the dialog's
        // record number names another address once another workstation
        // inserted.
        address::ADRV3Cls a;
        const bool offen = a.OpenADR(102);
        std::string nr;
        const bool da = offen && !base::Trim(gewählt).empty() && a.LeseADRvonMatch(gewählt) > 0;
        if (da)
            nr = a.Nr();
        a.CloseADR();
        if (da)
            uebernehmen(col, row, nr);
    } else if (ist(5255)) {
        // Entries count from 1; element 0 is not offered, which is why n is one less than the
        // size.
        address::Tabelle<2> branchen(1);
        {
            address::ADRV3Cls a;
            a.OpenADR(102);
            a.BRAVerzInit();
            a.GetBrNrBez(branchen);
            a.CloseADR();
        }
        const auto n = static_cast<std::int32_t>(branchen.size()) - 1;
        if (n < 1)
            return;
        base::Variant w = base::Variant::array({{1, n}, {0, 2}});
        for (std::int32_t i = 1; i <= n; ++i) {
            w.at(i, 1) = base::Variant(branchen[std::size_t(i)][1]);
            w.at(i, 2) = base::Variant(branchen[std::size_t(i)][2]);
        }
        // The first row sets the widths of the chooser's columns.
        w.at(1, 1) = base::Variant(core::G_PadRight(w.at(1, 1), 10));
        w.at(1, 2) = base::Variant(core::G_PadRight(w.at(1, 2), 40));
        std::int32_t gewaehlt = 0;
        bool ok = false;
        ui::ShowArrayViewer(2, "Branchen suchen", w, gewaehlt, ok);
        // The value comes from branchen and not from w, whose first row was padded with blanks for
        // the column widths.
        if (ok && gewaehlt >= 1 && gewaehlt <= n)
            uebernehmen(col, row, branchen[std::size_t(gewaehlt)][1]);
    }
}

// Escape closes as a cancel. Clearing ok_ first makes Form_Unload hand back False and drop the
// edits.
void frmExImGrenzen::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        ok_ = false;
        forms::Unload(*this);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    }
}

// Lays out the grid at the top left, the sort frame under it and the buttons at the right edge,
// measured from the bottom. It also counts the visible rows, the step for Page Up and Page Down.
void frmExImGrenzen::Form_Resize()
{
    if (!geladen_)
        return;
    detail::Fehlerfalle("frmExImGrenzen - Form_Resize", [this] {
        const double m = ui::L_GetSystemMetrics(32) * forms::Screen().TwipsPerPixelX();
        const double w = ScaleWidth(), h = ScaleHeight();
        // The sort frame stands below the grid, so that the grid never
        // covers it.
        const double rahmen = Frame1(2).Height();
        // The max calls keep a very small window from producing negative sizes. The grid ends 120
        // above the frame's height and the frame starts 60 above it, which leaves a gap of 60
        // between them and 60 below.
        SS.Move(0, 0, std::max(0.0, w - cmd1(0).Width() - 2 * m), std::max(0.0, h - rahmen - 120));
        Frame1(2).Move(60, std::max(0.0, h - rahmen - 60));
        ui::SS_FitColumn(SS, 1);
        // At least 1, or the page keys would not move at all.
        sichtbar_ = std::max<std::int16_t>(1, ui::SS_VisibleRows(SS));
        cmd1(0).Move(w - cmd1(0).Width() - m, h - 1000);
        cmd1(1).Move(w - cmd1(1).Width() - m, h - 500);
    });
}

// Copies the grid's limits back to the fields they belong to. For the branch row only the first
// branch field receives them; the others keep the limits they came with.
void frmExImGrenzen::zurueckschreiben()
{
    const std::string branche = lang::Sprache().ResS(5885);
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) {
        const std::string t = SS.cellText(1, r);
        // Rows only leave fields out, so the field of row r stands at index r - 1 or later. For
        // the fields A, A, B the search for row 2 starts at index 1 and finds the second A.
        const int j = feldDerZeile(feldListe_, t, branche, static_cast<std::size_t>(r - 1));
        if (j < 0)
            continue;
        vonNr_[static_cast<std::size_t>(j)] = SS.cellText(2, r);
        bisNr_[static_cast<std::size_t>(j)] = SS.cellText(3, r);
        sortList_[static_cast<std::size_t>(j)].clear();  // the grid has no sort column
    }
}

// Stores the pending edit, then hands the result back through the parameter block. The editor is
// emptied into its cell before zurueckschreiben reads the grid, or the value typed last would be
// lost.
void frmExImGrenzen::Form_Unload(std::int16_t&)
{
    auto& p = core::DlgParameter;
    detail::Fehlerfalle("frmExImGrenzen - Form_Unload", [&] {
        // The editor's text goes into its cell first.
        editorSetup(-1);
        // A new cell of -1/-1 means the old one is left without entering another.
        std::int32_t oc = SS.Col(), orow = SS.Row(), nc = -1, nr = -1;
        if (It.Visible())
            ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, spalten_);
        editorSetup(0);
        if (!ok_)
            return;
        zurueckschreiben();
    });
    // Tested again because the return above leaves only the lambda.
    if (!ok_) {
        p(1) = base::Variant(false);
        return;
    }
    // The slots differ from those at load: the field list is not returned, so the limits move up
    // to 2 and 3, the formats to 4 and the sort list to 5, and slot 6 holds the chosen sort text.
    p(1) = base::Variant(true);
    p(2) = detail::alsArray(vonNr_);
    p(3) = detail::alsArray(bisNr_);
    p(4) = detail::alsArray(formList_);
    p(5) = detail::alsArray(sortList_);
    p(6) = base::Variant(Combo1.Text());
}

} // namespace exim
