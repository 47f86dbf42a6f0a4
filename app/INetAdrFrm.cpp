// The internet links dialog: the grid of default and user rows, the
// floating editor and its keys, the layout, and the stored list that every
// close but the cancel button writes.
#include "app/INetAdrFrm.h"

#include "app/INetAdr.h"
#include "app/ToolPictures.h"
#include "core/MailBrowser.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <algorithm>

namespace app {

namespace {

// Rows and columns of the grid, fixed in the window's design.
constexpr std::int32_t kZeilen = 50;
constexpr std::int32_t kSpalten = 5;
// The first user row (rows before it are the default rows).
constexpr std::int32_t kErsteNutzerzeile = 4;

forms::FormRef<INetAdrFrm> gINetAdrFrm;

bool zeileLeer(grid::Spread& ss, std::int32_t row)
{
    for (std::int32_t c = 1; c <= 3; ++c)
        if (!ss.cellText(c, row).empty())
            return false;
    return true;
}

} // namespace

INetAdrFrm::INetAdrFrm() : Form("INetAdrFrm")
{
    setMDIChild(true);
    setKeyPreview(true);
    SS.setMaxCols(kSpalten);
    SS.setMaxRows(kZeilen);
    It.setVisible(false);
    Cmd.add(0, {8055, 4560, 1215, 375});
    Cmd.add(1, {6720, 4560, 1215, 375});
    Cmd.add(2, {4440, 4560, 2040, 375});

    // Kind and maximum length of the five columns: name, address, remark
    // as free text of 60 characters, the mark and the hidden column as
    // yes/no of one character.
    columns_ = base::Variant::array({{1, kSpalten}, {1, 2}});
    const char* arten[kSpalten] = {"a", "a", "a", "J", "J"};
    const std::int32_t längen[kSpalten] = {60, 60, 60, 1, 1};
    for (std::int32_t c = 1; c <= kSpalten; ++c) {
        columns_.at(c, 1) = base::Variant(std::string(arten[c - 1]));
        columns_.at(c, 2) = base::Variant(längen[c - 1]);
    }

    It.KeyDown = [this](std::int16_t& KeyCode, std::int16_t Shift) { itKeyDown(KeyCode, Shift); };
    It.KeyPress = [this](std::int16_t& KeyAscii) { itKeyPress(KeyAscii); };
    It.Change = [this] { itChange(); };
    SS.CellClick = [this](std::int32_t col, std::int32_t row) { ssClick(col, row); };
    SS.CellDblClick = [this](std::int32_t, std::int32_t) { rePlace(); };
    SS.ColWidthChange = [this](std::int32_t, std::int32_t) { rePlace(); };
    SS.TopLeftChange = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
        ui::SS_CellEditor(1, SS, It, navigating_ ? 1 : 0, columns_);
    };
    Cmd(0).Click = [this] {
        cancelled_ = true;
        forms::Unload(*this);
    };
    Cmd(1).Click = [this] { forms::Unload(*this); };
    Cmd(2).Click = [this] { action(); };
}

// ---------------------------------------------------------------- load

void INetAdrFrm::Form_Load()
{
    loaded_ = false;
    cancelled_ = false;
    core::QMggfWeg();

    setWidth(9400);
    setHeight(5400);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));

    const lang::YQ4SpracheCls& sprache = lang::Sprache();
    stem_ = INetWertStamm(mode_);
    defaultRows_ = 3;
    if (mode_ == 1) {
        setCaption(sprache.ResS(22995));
        Cmd(2).setCaption(sprache.ResS(23000) + "...");
        symbol("QM_VKN_Div_www");
    } else if (mode_ == 2) {
        setCaption(sprache.ResS(23005));
        Cmd(2).setCaption(sprache.ResS(23010) + "...");
        symbol("QM_VKN_Div_Mail");
    }
    Cmd(0).setCaption(sprache.ResS(815));
    Cmd(1).setCaption(sprache.ResS(820));

    SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
    SS.setLockForeColor(static_cast<forms::OLE_COLOR>(core::glVfgE));
    const std::string kopf[kSpalten] = {sprache.ResS(1005), sprache.ResS(23015), sprache.ResS(14270), "S", "D"};
    const double breiten[kSpalten] = {10, 10, 10, 3, 1};
    for (std::int32_t c = 1; c <= kSpalten; ++c) {
        SS.SetText(c, 0, base::Variant(kopf[c - 1]));
        SS.setColWidth(c, breiten[c - 1]);
    }
    SS.setRowHeight(0, SS.RowHeight(0) * 1.1);

    const auto standard = INetStandardZeilen(mode_, core::gEXEName);
    for (std::int32_t r = 1; r <= defaultRows_; ++r)
        for (std::int32_t c = 1; c <= 4; ++c)
            SS.SetText(c, r, base::Variant(standard[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)]));

    // The addresses are drawn as links in every row.
    SS.setCol(2);
    SS.setRow(-1);
    SS.setFontUnderline(true);
    SS.setCellForeColor(forms::RGB(0, 0, 255));

    ui::SS_SetBlock(SS, 1, base::Variant(true), 1, defaultRows_, 4, 4);
    ui::SS_SetBlock(SS, 1, base::Variant(true), -1, -1, 5, 5);
    SS.setCol(5);
    SS.setRow(-1);
    SS.setColHidden(true);

    SS.setCol(1);
    SS.setRow(1);
    SS.setAction(grid::ActionActiveCell);
    readEntries();
    loaded_ = true;
}

void INetAdrFrm::symbol(const std::string& key)
{
    try {
        setIcon(ImLi_32_32().listImages()(base::Variant(key)).pictureFile());
    } catch (const base::RuntimeError& e) {
        // The picture file cannot be written (75): the window keeps the
        // program's default icon; any other error is a fault.
        if (e.number() != 75)
            throw;
    }
}

void INetAdrFrm::readEntries()
{
    if (stem_.empty()) {
        forms::Beep();
        return;  // no mode: no stored list
    }
    const auto einträge = INetAdrLesen(stem_);
    const std::int32_t letzte = std::min<std::int32_t>(SS.MaxRows(), kErsteNutzerzeile - 1 + kINetEinträge);
    for (std::int32_t r = kErsteNutzerzeile; r <= letzte; ++r) {
        const INetZeile& z = einträge[static_cast<std::size_t>(r - kErsteNutzerzeile)];
        if (z == INetZeile{})
            continue;  // an empty value leaves the row as it is
        for (std::int32_t c = 1; c <= 4; ++c)
            SS.SetText(c, r, base::Variant(z[static_cast<std::size_t>(c - 1)]));
    }
    forms::Beep();
}

// ---------------------------------------------------------- activation

void INetAdrFrm::Form_Activate()
{
    if (SS.MaxRows() > 0) {
        SS.setOperationMode(grid::OpModeNormal);
        It.setVisible(true);
        It.ZOrder(0);
        ui::L_SetFocus(It);
        placeOnly();
    }
    editorStyle();
    // The first resize of a window comes before it is active, so the
    // layout runs at the first activation.
    if (!laidOut_)
        Form_Resize();
}

void INetAdrFrm::editorStyle()
{
    const std::int32_t c = SS.Col();
    const bool standard = c >= 1 && c <= 3 && SS.cellText(4, SS.Row()) == "X";
    It.ctrl().setReadOnly(standard);
    if (standard) {
        It.setBackColor(forms::vbWindowBackground);
        It.setForeColor(forms::vbWindowText);
    } else {
        It.setBackColor(static_cast<forms::OLE_COLOR>(core::glHfE));
        It.setForeColor(static_cast<forms::OLE_COLOR>(core::glVfE));
    }
}

void INetAdrFrm::setNavigating(bool on)
{
    navigating_ = on;
    if (!on)
        editorStyle();
}

// ---------------------------------------------------------- moves

void INetAdrFrm::moveTo(std::int32_t col, std::int32_t row)
{
    std::int32_t oc = SS.Col(), orow = SS.Row();
    ui::SetSSUnReDo(SS, It, oc, orow, col, row, columns_);
}

void INetAdrFrm::rePlace() { moveTo(SS.Col(), SS.Row()); }

void INetAdrFrm::placeOnly()
{
    std::int32_t oc = -1, orow = -1, nc = SS.Col(), nr = SS.Row();
    ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, columns_);
}

void INetAdrFrm::storeOnly()
{
    std::int32_t oc = SS.Col(), orow = SS.Row(), nc = -1, nr = -1;
    ui::SetSSUnReDo(SS, It, oc, orow, nc, nr, columns_);
}

// ---------------------------------------------------------- keys

void INetAdrFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        ui::L_EscUnload(*this);
    }
}

void INetAdrFrm::itKeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        ui::L_EscUnload(*this);
        return;
    }
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);  // the main window's general routines
        return;
    }
    bool handled = false;
    if (Shift == forms::vbAltMask) {
        switch (KeyCode) {
        case forms::vbKeyRight:
        case forms::vbKeyLeft:
        case forms::vbKeyHome:
        case forms::vbKeyEnd:
        case forms::vbKeyInsert:
        case forms::vbKeyDelete: handled = true; break;
        default: break;
        }
    } else if (Shift != forms::vbShiftMask && Shift != forms::vbCtrlMask) {
        // No modifier, or two or more of them.
        switch (KeyCode) {
        case forms::vbKeyTab:
        case forms::vbKeyReturn:
        case forms::vbKeyUp:
        case forms::vbKeyDown:
        case forms::vbKeyPageUp:
        case forms::vbKeyPageDown:
        case forms::vbKeyF4: handled = true; break;
        default: break;
        }
    }
    if (!handled)
        return;  // the editor's own key

    std::int16_t shift = Shift;
    ui::E_KeyDown("T", It, KeyCode, shift);
    const std::int32_t c = SS.Col(), r = SS.Row();
    const bool alt = shift == forms::vbAltMask;
    setNavigating(true);
    switch (KeyCode) {
    case forms::vbKeyTab:
    case forms::vbKeyReturn: moveTo(c + 1, r); break;
    case forms::vbKeyRight:
        if (alt)
            moveTo(c + 1, r);
        break;
    case forms::vbKeyLeft:
        if (alt)
            moveTo(c - 1, r);
        break;
    case forms::vbKeyUp: moveTo(c, r - 1); break;
    case forms::vbKeyDown: moveTo(c, r + 1); break;
    case forms::vbKeyPageUp: moveTo(c, r - pageRows_); break;
    case forms::vbKeyPageDown: moveTo(c, r + pageRows_); break;
    case forms::vbKeyEnd:
        if (alt)
            moveTo(c, SS.MaxRows());
        break;
    case forms::vbKeyHome:
        if (alt)
            moveTo(c, 1);
        break;
    case forms::vbKeyInsert:
        if (alt)
            insertRow();
        break;
    case forms::vbKeyDelete:
        if (alt)
            deleteRow();
        break;
    case forms::vbKeyF4:
        if (r >= 2)
            It.setText(SS.cellText(c, r - 1));
        break;
    default: break;
    }
    setNavigating(false);
    KeyCode = 0;  // the window moved: the key is spent
}

void INetAdrFrm::itKeyPress(std::int16_t& KeyAscii)
{
    if (KeyAscii == '|') {
        // "|" separates the parts of a stored entry: it cannot be part of
        // a cell's text.
        ui::E_Beep();
        KeyAscii = 0;
        return;
    }
    ui::E_KeyPress(It, KeyAscii);
}

void INetAdrFrm::itChange()
{
    // A pasted "|" is taken out as a typed one is refused.
    if (filtering_ || It.Text().find('|') == std::string::npos)
        return;
    filtering_ = true;
    const std::int32_t caret = It.ctrl().SelStart();
    It.setText(base::Replace(It.Text(), "|", ""));
    It.ctrl().setSelStart(std::min<std::int32_t>(caret, static_cast<std::int32_t>(It.Text().size())));
    filtering_ = false;
    ui::E_Beep();
}

void INetAdrFrm::insertRow()
{
    storeOnly();
    const std::int32_t r = SS.Row();
    if (!zeileLeer(SS, SS.MaxRows())) {
        // The grid keeps its 50 rows: a full last row would be pushed out
        // of the list.
        ui::E_Beep();
        placeOnly();
        return;
    }
    SS.setBlockMode(false);
    SS.setRow(r);
    SS.setAction(grid::ActionInsertRow);
    SS.setMaxRows(kZeilen);  // the empty last row pushed out
    placeOnly();
}

void INetAdrFrm::deleteRow()
{
    const std::int32_t r = SS.Row();
    if (!base::RTrim(SS.cellText(4, r)).empty())
        return;  // default rows and marked rows stay
    storeOnly();
    SS.setBlockMode(false);
    SS.setRow(r);
    SS.setAction(grid::ActionDeleteRow);
    SS.setMaxRows(kZeilen);  // an empty row comes in at the end
    if (SS.Row() > SS.MaxRows())
        SS.setRow(SS.MaxRows());
    placeOnly();
}

// ---------------------------------------------------------- grid events

void INetAdrFrm::ssClick(std::int32_t col, std::int32_t row)
{
    std::int32_t c = col, r = row;
    if (ui::SS_EditCheck(SS, c, r) && col != 0) {
        ui::SS_CellEditor(2, SS, It, 0, columns_);
        setNavigating(true);
        moveTo(col, row);
        setNavigating(false);
    } else {
        placeOnly();
    }
}

// ---------------------------------------------------------- layout

void INetAdrFrm::Form_Resize()
{
    if (!loaded_ || WindowState() == forms::vbMinimized)
        return;
    if (auto* mw = dynamic_cast<forms::Form*>(core::mainWindowLink()); mw && mw->WindowState() == forms::vbMinimized)
        return;
    if (forms::Screen().ActiveForm() != this)
        return;
    laidOut_ = true;

    ui::L_FormMinSize(*this, 3000, 5000);
    const double W = ScaleWidth(), H = ScaleHeight();
    SS.Move(0, 0, W, std::max(0.0, H - 500));
    const double fest = grid::Spread::ColWidthToTwips(SS.ColWidth(0)) + grid::Spread::ColWidthToTwips(SS.ColWidth(4));
    const double je = grid::Spread::TwipsToColWidth(std::max(0.0, (W - fest) / 3));
    for (std::int32_t c = 1; c <= 3; ++c)
        SS.setColWidth(c, je);
    ui::SS_FitColumn(SS, 2);
    pageRows_ = ui::SS_VisibleRows(SS, 1);
    if (!It.Text().empty())
        rePlace();
    else
        placeOnly();

    const double X = ui::L_GetSystemMetrics(32), Y = ui::L_GetSystemMetrics(33);
    auto& b0 = Cmd(0);
    auto& b1 = Cmd(1);
    auto& b2 = Cmd(2);
    b0.Move(W - b0.Width() - X, H - b0.Height() - Y);
    b1.Move(b0.Left() - b1.Width() - 2 * X, b0.Top());
    b2.Move(b1.Left() - b2.Width() - 4 * X, b0.Top());
}

// ---------------------------------------------------------- buttons

void INetAdrFrm::action()
{
    storeOnly();
    const std::string text = SS.cellText(2, SS.Row());
    const std::string adresse = INetÖffnenAdresse(mode_, text);
    if (adresse.empty()) {
        if (mode_ == 1 && base::Trim(text).empty())
            return;  // no address: nothing to open
        // Only web and mail addresses go to the desktop's opener.
        forms::MsgBox("Die Adresse ´" + text + "´ kann nicht geöffnet werden: nur http-, https- und mailto-Adressen "
                      "werden übergeben.",
                      forms::vbOKOnly + forms::vbExclamation, forms::App().Title);
        return;
    }
    if (mode_ == 1) {
        // Without a browser found nothing starts; a failed start says nothing.
        core::StartBrowser(adresse);
        return;
    }
    // The mail helper reports a missing mail program itself.
    std::string body;
    core::EMailVersand({std::string()}, adresse.substr(7), "", body);  // without "mailto:"
}

// ---------------------------------------------------------- unload

void INetAdrFrm::Form_Unload(std::int16_t&)
{
    if (!cancelled_) {
        storeOnly();
        writeEntries();
    }
    core::QMggfHer(false);
    loaded_ = false;
}

void INetAdrFrm::writeEntries()
{
    if (stem_.empty())
        return;  // no mode: no list
    std::vector<INetZeile> rows;
    for (std::int32_t r = kErsteNutzerzeile; r <= SS.MaxRows(); ++r)
        rows.push_back({SS.cellText(1, r), SS.cellText(2, r), SS.cellText(3, r), SS.cellText(4, r)});
    if (!INetAdrSchreiben(stem_, rows))
        forms::MsgBox("Die Liste konnte nicht vollständig gespeichert werden.",
                      forms::vbOKOnly + forms::vbExclamation, forms::App().Title);
}

// ---------------------------------------------------------- opening

void ShowINetAdr(std::int16_t aktion)
{
    if (gINetAdrFrm.exists() && gINetAdrFrm->isLoaded())
        forms::Unload(*gINetAdrFrm);
    INetAdrFrm& f = *gINetAdrFrm;
    f.setAktion(aktion);
    f.Show(forms::vbModeless);
}

INetAdrFrm* OffenesINetAdrFrm()
{
    if (!gINetAdrFrm.exists() || !gINetAdrFrm->isLoaded())
        return nullptr;
    return &*gINetAdrFrm;
}

} // namespace app
