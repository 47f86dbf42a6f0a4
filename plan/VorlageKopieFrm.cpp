// The template-copy window shared by the plan positions and the later
// works: template choice, grid and groups, tool bar, keys, drag start and
// the copy with parents and text chains.
#include "plan/VorlageKopieFrm.h"
#include "plan/ListenFenster.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/PlanZiehBild.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DBKanal.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/frmPosCmDialog.h"

#include <cmath>
#include <filesystem>

namespace plan {

namespace {

constexpr int16_t kPfadText = 117;  // characters per block of a path chain
constexpr forms::OLE_COLOR kHellgrau = 0xE0E0E0;

// A file of the template: there, as a regular file.
bool vorhanden(const std::string& pfad)
{
    // The error_code overload keeps the check from throwing: a path that cannot be examined counts
    // as not there.
    std::error_code ec;
    return std::filesystem::is_regular_file(pfad, ec);
}

// Size in bytes, 0 when it cannot be read, so that such a file falls under the smallest length in
// vorlageOeffnen.
int64_t laenge(const std::string& pfad)
{
    std::error_code ec;
    const auto n = std::filesystem::file_size(pfad, ec);
    return ec ? 0 : int64_t(n);
}

// The record number as owner key of a text chain: converted to ANSI first, then padded with blanks
// or cut to ten bytes. The other order would count the bytes of an umlaut before conversion and
// could give a key of the wrong length.
std::string eigner(const std::string& nr)
{
    std::string k = base::toAnsi(nr);
    k.resize(10, ' ');
    return k;
}

} // namespace

// art and ziel are kept as references, so both must outlive the window. The handlers set here
// capture this and lead to the same few methods, whether the user comes by menu, tool bar, mouse
// or key.
VorlageKopieFrm::VorlageKopieFrm(const VorlageArt& art, VorlageZiel& ziel)
    : Form(art.Fenster), menFen{this, art.FensterMenue, "&Fenster anordnen"}, art_(art), ziel_(ziel)
{
    setCaption(art.Titel);
    setMDIChild(true);
    setKeyPreview(false);
    forms::addMenuItem(menBearbeiten, menBearb, 0, art.SuchenText);
    // The shortcut goes with the six-column member; gridTaste tests the same condition for F2.
    if (art.Spalten == 6)
        menBearbeiten(0).setShortcut(forms::vbKeyF2);
    forms::addMenuItem(menBearbeiten, menBearb, 1, "&Vorlageprojekt auswählen");
    forms::addMenuItem(menFenster, menFen, 0, "&Horizontal");
    forms::addMenuItem(menFenster, menFen, 1, "&Vertikal");
    forms::addMenuItem(menFenster, menFen, 2, "&Cascade");

    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        if (i == 0)
            suchen();
        else if (i == 1)
            VorlageWaehlen();
    });
    menFenster.on(&forms::Menu::Click, [this](int16_t i) {
        // Menu order to arrangement code: entry 0 (horizontal) gives 1, entry 1 (vertical) gives
        // 2, entry 2 (cascade) gives 0.
        const int16_t code = i == 0 ? 1 : i == 1 ? 2 : 0;
        // A main window that is not an MDI form yields nullptr and is not arranged; the target is
        // told the code in either case.
        if (auto* mdi = dynamic_cast<forms::MDIForm*>(ui::MainWindow()))
            mdi->Arrange(code);
        ziel_.Angeordnet(code);
    });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };
    ToBa.ButtonClick = [this](comctl::Tool& t) {
        const std::string& k = t.Key();
        if (k == "ID_SUCHEN")
            suchen();
        else if (k == "ID_VPROJ")
            VorlageWaehlen();
        else if (k == "ID_HOME")
            ui::SendKeyEvent(forms::vbKeyHome, forms::vbCtrlMask);
        else if (k == "ID_PGUP")
            ui::SendKeyEvent(forms::vbKeyPageUp);
        else if (k == "ID_PGDN")
            ui::SendKeyEvent(forms::vbKeyPageDown);
        else if (k == "ID_END")
            ui::SendKeyEvent(forms::vbKeyEnd, forms::vbCtrlMask);
        else if (k == "ID_Help")
            ui::Allgem().ContextHelp(*this, "", "");
    };
    SSV.CellClick = [this](int32_t col, int32_t row) {
        SetArtHeader(row);
        if (col != 1)
            return;
        // Toggling works on the active row, so the marker is read there and not in the clicked
        // row. A row that is no group has an empty marker and is left alone.
        const std::string m = SSV.cellText(1, SSV.ActiveRow());
        if (m == "-" || m == "+")
            ToggleGruppe(m[0]);
    };
    SSV.ButtonClicked = [this](int32_t col, int32_t row, std::int16_t) {
        if (col == 1 && row >= 1) {
            const std::string m = SSV.cellText(1, SSV.ActiveRow());
            if (m == "-" || m == "+")
                ToggleGruppe(m[0]);
        }
    };
    SSV.CellDblClick = [this](int32_t, int32_t row) {
        // Row 0 is the header; a double click there copies nothing.
        if (row >= 1)
            Copy();
    };
    SSV.KeyDown = [this](std::int16_t& k, std::int16_t s) { gridTaste(k, s); };
    SSV.KeyPress = [this](std::int16_t& k) {
        // No check of the row is needed here: ToggleGruppe ignores rows that are no group and a
        // sign that does not match the marker.
        if (k == '-' || k == '+')
            ToggleGruppe(char(k));
    };
    // A new active row by key or click: the header of column 4 follows.
    SSV.KeyUp = [this](std::int16_t&, std::int16_t) { SetArtHeader(SSV.ActiveRow()); };
    SSV.MouseDown = [this](std::int16_t button, std::int16_t, double, double) {
        // The drag carries the active row; a drop copies that row.
        if (button != forms::vbLeftButton)
            return;
        const int32_t row = SSV.ActiveRow();
        if (row < 1 || row > SSV.MaxRows())
            return;
        SSV.setTag(std::to_string(row));
        SSV.setDragIcon(ZiehBild(1));
        SSV.Drag(forms::vbBeginDrag);
    };
    // Back over the own grid: the template grids' drag picture again.
    SSV.DragOver = [this](forms::Control& quelle, double, double, std::int16_t) {
        if (art_.EigenesZiehBild)
            quelle.setDragIcon(ZiehBild(1));
    };
}

VorlageKopieFrm::~VorlageKopieFrm() = default;

// The project's file name, asked from its open channel because DB_AddNew wants the name besides
// the channel.
std::string VorlageKopieFrm::projektDatei() const
{
    std::string name;
    core::DB_KanalInfo(pzKan, &name);
    return base::Trim(name);
}

// ------------------------------------------------------------ opening

void VorlageKopieFrm::Form_Open()
{
    // A loaded window just comes to the front; the stored path is not read again and the open
    // template stays.
    if (isLoaded()) {
        Show(forms::vbModeless);
        return;
    }
    kette_.assign(11, 0);
    // Record 2 of the project's record file holds, in its first four bytes, the start block of the
    // chain with the template path.
    const std::string kopf = core::DB_GetSatz(pzKan, 2, art_.SatzLaenge);
    kette_[1] = core::SF_GetI32(core::SatzDaten(kopf.data(), kopf.size()), 0);
    std::string text;
    // Without a stored start the text stays empty, and vorlageOeffnen then opens nothing.
    if (kette_[1] > 0)
        core::DB_FolgeText(1, kPfadText, " ", "", pzPSFKan, pzPSFInd, kette_, text, 32);
    pfad_ = base::Trim(base::fromAnsi(text));
    // Opened before Show, because Form_Load takes the row count and the rows from the open
    // template.
    vorlageOeffnen();
    if (!VorlageOffen() && !art_.PfadBehalten)
        pfad_.clear();  // a template that cannot be opened counts as none
    Show(forms::vbModeless);
}

// Opens the two files belonging to pfad_, which carries no extension. Afterwards either both
// channels are open or neither is, which VorlageOffen and the copy rely on.
void VorlageKopieFrm::vorlageOeffnen()
{
    vorlageSchliessen();
    if (pfad_.empty())
        return;
    std::string rec = pfad_ + art_.Endung;
    std::string psf = pfad_ + ".PSF";
    // Only a template whose two files are there: opening would create them.
    if (!vorhanden(rec) || !vorhanden(psf) || laenge(rec) <= art_.KleinsteLaenge)
        return;
    core::DB_Open(rec, core::DBZugriffRandomLesen, vorlKan_, vorlInd_, vorlOffen_);
    if (vorlKan_ == 0)
        return;
    core::DB_Open(psf, core::DBZugriffBinaerLesen, vorlPsf_, vorlPsfInd_, vorlPsfOffen_);
    // The record file is open by now; it must not stay open alone.
    if (vorlPsf_ == 0)
        vorlageSchliessen();
}

// Closes whichever of the two files is open. The channels are set to 0 afterwards, so a second
// call closes nothing, and the last record number 0 keeps loops over the template empty.
void VorlageKopieFrm::vorlageSchliessen()
{
    if (vorlKan_ != 0)
        core::DB_Close(vorlKan_, vorlOffen_);
    if (vorlPsf_ != 0)
        core::DB_Close(vorlPsf_, vorlPsfOffen_);
    vorlKan_ = 0;
    vorlPsf_ = 0;
    vorlInd_ = 0;
    vorlPsfInd_ = 0;
}

void VorlageKopieFrm::InitCopyToolBar()
{
    // The keys ID_SUCHEN and ID_VPROJ are the ones the ButtonClick handler compares; change them
    // in both places.
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_SUCHEN", 3, "Position suchen <F2>"},
                                                       Trenner(),
                                                       {"ID_VPROJ", 1, "Vorlageprojekt auswählen"},
                                                       Trenner()}));
}

void VorlageKopieFrm::Form_Load()
{
    ziel_.Geladen();
    // While this is false Form_Resize returns at once, so size changes during loading do not lay
    // out a half-built window. The call at the end of loading makes up for it.
    geladen_ = false;
    setClientSize(9400, 5800);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    InitCopyToolBar();
    // Taken before any row is changed: ShowCopySatz derives the 1.5-fold height from it, and would
    // otherwise multiply a height already raised.
    zeilenhoehe_ = SSV.RowHeight(1);
    SSV.setOperationMode(grid::OpModeSingle);
    // The four-column member uses the first four entries of the same table, so the column numbers
    // 1 to 4 mean the same for both.
    const Spalte spalten[6] = {{"+/-", art_.Spalten == 6 ? 4.0 : 3.0}, {"Nummer", 8}, {"Art", 3}, {" ", 35},
                               {"Gemein- samkeit", 12}, {"Zuständig- keit", 12}};
    // One row for each record above 20: with last record 57 the grid gets 37 rows, with 20 or
    // fewer none.
    SpaltenEinrichten(SSV, std::span(spalten).first(std::size_t(art_.Spalten)),
                      VorlageOffen() && vorlInd_ > 20 ? vorlInd_ - 20 : 0);
    SSV.setRowHeight(0, SSV.RowHeight(0) * 2.2);
    // Column 3 is hidden but needed: it holds the record kind, from which SetArtHeader,
    // ToggleGruppe and the parent search in Copy read.
    SSV.setCol(3);
    SSV.setColHidden(true);
    SSV.setCol(1);
    SSV.setRow(1);
    SSV.setAction(grid::ActionActiveCell);
    SSVPan.setCaption(pfad_);
    SSVPan.setAlignment(0);
    FillCopyGrid();
    SetArtHeader(1);
    // Runs while geladen_ is still false, with the grid already filled.
    nachDemLaden();
    geladen_ = true;
    Form_Resize();
}

void VorlageKopieFrm::Form_Resize()
{
    if (!geladen_ || WindowState() == forms::vbMinimized)
        return;
    ui::L_FormMinSize(*this, 4000, 2500);
    ToBa.setWidth(ScaleWidth());
    SSVPan.Move(0, ToBa.Height(), ScaleWidth(), SSVPan.Height());
    // The height is held at 0 or more, for a window lower than tool bar and path panel together.
    SSV.Move(0, ToBa.Height() + SSVPan.Height(), ScaleWidth(),
             std::max(0.0, ScaleHeight() - ToBa.Height() - SSVPan.Height()));
}

void VorlageKopieFrm::Form_Unload(std::int16_t&)
{
    // The files are closed before the target hears of the unload, so it finds the template
    // released.
    vorlageSchliessen();
    ziel_.Entladen();
}

bool VorlageHaeltOffen(VorlageKopieFrm* vorlage, int16_t unloadMode)
{
    if (!vorlage || !vorlage->isLoaded())
        return false;
    // Tested before the refusal below, since the end of the program or of the session must go
    // through. Other ways of closing, such as an unload from code, are refused without a message.
    if (unloadMode == forms::vbFormMDIForm || unloadMode == forms::vbAppWindows ||
        unloadMode == forms::vbAppTaskManager)
        return false;
    if (unloadMode == forms::vbFormControlMenu) {
        const std::string titel = vorlage->Titel();
        forms::MsgBox("Dieses Fenster kann erst geschlossen werden, wenn das Fenster ´" + titel +
                          "´ geschlossen ist: es kopiert Positionen in dieses Fenster.",
                      forms::vbInformation, lang::Sprache().ResS(780));
        // Asked again because the message box lets events run, and the template window may have
        // been unloaded meanwhile.
        if (vorlage->isLoaded())
            vorlage->Show(forms::vbModeless);  // a loaded window comes to the front
    }
    return true;
}

void VorlageMitSchliessen(VorlageKopieFrm* vorlage)
{
    if (vorlage && vorlage->isLoaded())
        forms::Unload(*vorlage);
}

// ------------------------------------------------------------ grid

void VorlageKopieFrm::FillCopyGrid()
{
    SSV.setReDraw(false);
    // ShowCopySatz takes n by reference and must leave it unchanged, or this loop would skip or
    // repeat records. Without an open template the loop does not run and the grid keeps its rows.
    for (int32_t n = 21; VorlageOffen() && n <= vorlInd_; ++n)
        ShowCopySatz(n);
    SSV.setReDraw(true);
}

// Writes one template record into its row, record 21 into row 1. The row must exist already:
// records beyond MaxRows are dropped, so the caller sets the row count first.
void VorlageKopieFrm::ShowCopySatz(int32_t& satzNr)
{
    if (!VorlageOffen() || satzNr < 21 || satzNr > vorlInd_)
        return;
    const int32_t row = satzNr - 20;
    if (row > SSV.MaxRows())
        return;
    const std::string s = core::DB_GetSatz(vorlKan_, satzNr, art_.SatzLaenge);
    const core::SatzDaten d(s.data(), s.size());
    // The record starts with the number in bytes 0 to 9, then the kind as a 16-bit value at 10,
    // then the text of 43 bytes at 12. The two fields of the six-column member follow at 55 and
    // 65, ten bytes each.
    const int16_t art = core::SF_GetI16(d, 10);
    SSV.SetText(2, row, base::Variant(core::SF_GetText(d, 0, 10)));
    SSV.SetText(3, row, base::Variant(art));
    // With GruppenArten 2 the kinds 0 and 1 are groups, with 1 just kind 0.
    const bool gruppe = art >= 0 && art < art_.GruppenArten;
    SSV.setRow(row);
    for (int32_t c = 1; c <= art_.Spalten; ++c) {
        SSV.setCol(c);
        SSV.setFontBold(gruppe);
        // Column 1 keeps its own colour; it carries the button of a group.
        if (c >= 2) {
            forms::OLE_COLOR farbe = forms::vbWindowBackground;
            if (gruppe)
                farbe = art == 0 && art_.Spalten == 6 ? forms::vbScrollBars : kHellgrau;
            SSV.setCellBackColor(farbe);
        }
    }
    if (art_.Zeilenhoehe) {
        if (art == 0)
            SSV.setRowHeight(row, zeilenhoehe_ * 1.5);
        else if (art != 1)
            SSV.setRowHeight(row, zeilenhoehe_);
    }
    SSV.setCol(1);
    // The cell type is what marks a group for ToggleGruppe. Other rows are set back to an edit
    // cell, because a row may have held a group of the template shown before.
    SSV.setCellType(gruppe ? grid::CellTypeButton : grid::CellTypeEdit);
    SSV.SetText(1, row, base::Variant(gruppe ? "-" : ""));
    SSV.SetText(4, row, base::Variant(core::SF_GetText(d, 12, 43)));
    if (art_.Spalten == 6) {
        SSV.SetText(5, row, base::Variant(core::SF_GetText(d, 55, 10)));
        SSV.SetText(6, row, base::Variant(core::SF_GetText(d, 65, 10)));
    }
}

// Puts the name of the row's kind over column 4. The kind must be a single digit from 0 to 3,
// since it indexes the four names; for other text, or a kind without a name, the header stays as
// it was.
void VorlageKopieFrm::SetArtHeader(int32_t row)
{
    if (row < 1 || row > SSV.MaxRows())
        return;
    const std::string t = base::Trim(SSV.cellText(3, row));
    if (t.size() != 1 || t[0] < '0' || t[0] > '3')
        return;
    const char* name = art_.ArtNamen[std::size_t(t[0] - '0')];
    if (name && *name)
        SSV.SetText(4, 0, base::Variant(name));
}

void VorlageKopieFrm::ToggleGruppe(char c)
{
    if (c != '-' && c != '+')
        return;
    const int32_t row = SSV.ActiveRow();
    if (row < 1 || row > SSV.MaxRows())
        return;
    SSV.setCol(1);
    SSV.setRow(row);
    if (SSV.CellType() != grid::CellTypeButton)
        return;  // only trade and hazard rows are groups
    SSV.setReDraw(false);
    // The kind of the group is its level: a smaller kind stands higher.
    const int32_t k = int32_t(std::lround(base::Val(SSV.cellText(3, row))));
    const std::string m = SSV.cellText(1, row);
    // A group ends before the next row of the same or a smaller kind. Under a group of kind 1,
    // rows of kinds 2, 3, 2, 1 give three members, and the second 1 stops. A row without a kind
    // does not end it.
    auto stop = [&](int32_t r) {
        const std::string a = base::Trim(SSV.cellText(3, r));
        return !a.empty() && base::Val(a) <= k;
    };
    // Sign and marker must agree, so "-" on a collapsed group does nothing. A group in the last
    // row has nothing below it and keeps its marker.
    if (c == '-' && m == "-" && row < SSV.MaxRows()) {
        SSV.SetText(1, row, base::Variant("+"));
        for (int32_t r = row + 1; r <= SSV.MaxRows() && !stop(r); ++r) {
            // Hiding acts on the current row, so it is set first.
            SSV.setRow(r);
            SSV.setRowHidden(true);
        }
    } else if (c == '+' && m == "+" && row < SSV.MaxRows()) {
        SSV.SetText(1, row, base::Variant("-"));
        for (int32_t r = row + 1; r <= SSV.MaxRows() && !stop(r); ++r) {
            SSV.setRow(r);
            SSV.setRowHidden(false);
            SSV.setCol(1);
            // Expanding shows the members of inner groups too, even of those collapsed before, so
            // their markers return to "-" to match.
            if (SSV.CellType() == grid::CellTypeButton)
                SSV.SetText(1, r, base::Variant("-"));
        }
    }
    SSV.setReDraw(true);
}

void VorlageKopieFrm::gridTaste(std::int16_t& KeyCode, std::int16_t)
{
    switch (KeyCode) {
    case forms::vbKeyReturn:
        Copy();
        // The active row moves down after the copy, so pressing Enter repeatedly copies one row
        // after another.
        ui::SendKeyEvent(forms::vbKeyDown);
        break;
    case forms::vbKeyEscape: ui::L_EscUnload(*this); break;
    case forms::vbKeyF1: ui::Allgem().ContextHelp(*this, "", ""); break;
    case forms::vbKeyF2:
        if (art_.Spalten == 6)
            suchen();
        break;
    default: break;
    }
}

void VorlageKopieFrm::suchen()
{
    if (!VorlageOffen() || vorlInd_ <= 20)
        return;
    int32_t zeile = SSV.ActiveRow();
    bool ok = false;
    // zeile goes in as the active row and comes back as the chosen one; it is checked against the
    // grid before use.
    ziel_.NummerSuchen(vorlKan_, vorlInd_, zeile, ok);
    if (!ok || zeile < 1 || zeile > SSV.MaxRows())
        return;
    // RowHidden answers for the current row, so the row is set before asking.
    SSV.setRow(zeile);
    if (SSV.RowHidden())
        return;  // inside a collapsed group: not selected
    SSV.setCol(std::max(1, SSV.ActiveCol()));
    SSV.setAction(grid::ActionActiveCell);
    SetArtHeader(zeile);
}

// ------------------------------------------------------------ template choice

void VorlageKopieFrm::VorlageWaehlen()
{
    std::string datei;
    {
        // The dialog lives in its own block and is gone before the template is exchanged.
        ui::frmPosCmDialog dlg(6650, 5000);
        dlg.ComDial1.Flags = 4100;
        dlg.ComDial1.InitDir = core::glPrjPf;
        dlg.ComDial1.DialogTitle = art_.DialogTitel;
        dlg.ComDial1.Filter = art_.DialogFilter;
        dlg.ComDial1.FilterIndex = 1;
        // With this set, cancelling arrives as an error with the number cdlCancel, caught below;
        // other errors are passed on.
        dlg.ComDial1.CancelError = true;
        try {
            dlg.ComDial1.ShowOpen();
        } catch (const base::RuntimeError& e) {
            if (e.number() == forms::cdlCancel)
                return;  // cancelled: nothing changes
            throw;
        }
        datei = dlg.ComDial1.FileName;
    }
    if (datei.empty())
        return;
    // From here on the former template is closed; if the new one is refused, none is open and Copy
    // does nothing.
    vorlageSchliessen();
    std::string ordner, name, ext, lw, basis;
    core::D_SplitPath(datei, ordner, name, ext, lw, &basis);
    // Folder and base name without extension, since vorlageOeffnen appends the extensions itself.
    // A folder "a/b" and a base name "X" give "a/b/X", and "a/b/" gives the same.
    std::string neu = ordner + basis;
    if (!ordner.empty() && ordner.back() != '/')
        neu = ordner + "/" + basis;
    pfad_ = neu;
    vorlageOeffnen();
    if (!VorlageOffen()) {
        // Refused: nothing is stored; the grid no longer shows rows of a
        // template that is not open.
        SSV.setMaxRows(0);
        SSVPan.setCaption("");
        return;
    }
    std::string text = base::toAnsi(pfad_);
    // A separate list with no start block: kette_ keeps its former values until the path is
    // written.
    std::vector<int32_t> k(11, 0);
    core::DB_FolgeText(2, kPfadText, " ", "", pzPSFKan, pzPSFInd, k, text, 32);
    if (k[1] <= 0) {
        // Too long for its chain (the block store said so): nothing is
        // stored, and no rows stand for a template that is not kept.
        vorlageSchliessen();
        SSV.setMaxRows(0);
        SSVPan.setCaption("");
        return;
    }
    kette_ = k;
    // Read, changed in the first four bytes and written back, so the rest of record 2 is kept.
    std::string b = core::DB_GetSatz(pzKan, 2, art_.SatzLaenge);
    core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, kette_[1]);
    core::DB_PutSatz(pzKan, 2, art_.SatzLaenge, b);
    SSVPan.setCaption(pfad_);
    // The row count comes before the filling, because ShowCopySatz drops records that have no row.
    SSV.setMaxRows(vorlInd_ > 20 ? vorlInd_ - 20 : 0);
    FillCopyGrid();
    SetArtHeader(1);
}

// ------------------------------------------------------------ copying

void VorlageKopieFrm::Copy()
{
    if (!VorlageOffen())
        return;  // no template open: nothing to read
    const int32_t row = SSV.ActiveRow();
    const int32_t n = row + 20;
    if (row < 1 || row > SSV.MaxRows() || n > vorlInd_)
        return;
    std::string satz = core::DB_GetSatz(vorlKan_, n, art_.SatzLaenge);
    const std::string vorlNr = core::SF_GetText(core::SatzDaten(satz.data(), satz.size()), 0, 10);
    // The project may have grown since the last access; the search needs the current last record
    // number.
    core::DB_GetLastSatzNr(pzInd, pzKan);
    // A copy for the search: vorlNr must stay the template's number, under which einenKopieren
    // finds the text chains.
    std::string key = vorlNr;
    int32_t pos = 0;
    bool gefunden = false;
    core::DB_Seek(key, pzInd, art_.Satzart, pzKan, pos, gefunden, false);
    int32_t neu = 0;
    std::string nr = vorlNr;
    if (!gefunden) {
        bool ok = false;
        core::DB_AddNew(projektDatei(), nr, art_.Satzart, pzKan, pzInd, neu, ok);
        if (!ok)
            neu = 0;
    } else {
        // The number is taken: the target asks for another and returns it in nr. The last record
        // number is read again afterwards because a record may have been added.
        neu = ziel_.NeueNummer(nr, pzKan, pzInd);
        core::DB_GetLastSatzNr(pzInd, pzKan);
    }
    // Covers both ways of failing: a refused insert was set to 0, and the target answers 20 or
    // less when nothing was inserted.
    if (neu <= 20)
        return;
    // The new number must be in the record before the call, because einenKopieren reads the new
    // owner of the chains from there.
    core::SF_PutText(core::SatzPuffer(satz.data(), satz.size()), 0, 10, nr);
    einenKopieren(satz, vorlNr, neu);

    const int16_t art = core::SF_GetI16(core::SatzDaten(satz.data(), satz.size()), 10);
    // Each parent is the nearest row of its kind at or above the copied row. With kinds 0, 1, 2 in
    // rows 1 to 3, copying row 3 with parents 1 and 0 finds row 2, then row 1. Collapsed rows are
    // found too, as the cell texts remain.
    for (int16_t p : ziel_.Eltern(art)) {
        int32_t r = row;
        while (r >= 1 && base::Trim(SSV.cellText(3, r)) != std::to_string(p))
            --r;
        // The template has no such parent above the row; the next kind is still tried.
        if (r < 1)
            continue;
        std::string pnr = SSV.cellText(2, r);
        // The inserts before this one have lengthened the file, so the last record number is read
        // again for each parent.
        core::DB_GetLastSatzNr(pzInd, pzKan);
        int32_t ppos = 0;
        bool da = false;
        core::DB_Seek(pnr, pzInd, art_.Satzart, pzKan, ppos, da, false);
        if (da)
            continue;  // the project has it: not copied, not reported
        std::string psatz = core::DB_GetSatz(vorlKan_, r + 20, art_.SatzLaenge);
        const std::string pvorl = core::SF_GetText(core::SatzDaten(psatz.data(), psatz.size()), 0, 10);
        std::string pkey = pvorl;
        int32_t pneu = 0;
        bool ok = false;
        core::DB_AddNew(projektDatei(), pkey, art_.Satzart, pzKan, pzInd, pneu, ok);
        if (!ok || pneu <= 20)
            continue;
        core::SF_PutText(core::SatzPuffer(psatz.data(), psatz.size()), 0, 10, pkey);
        einenKopieren(psatz, pvorl, pneu);
    }
}

// Completes and writes a record already inserted as number r. satz comes by value with the new
// number in it; vorlNr is the number that owns the chains in the template.
void VorlageKopieFrm::einenKopieren(std::string satz, const std::string& vorlNr, int32_t r)
{
    core::SatzPuffer p(satz.data(), satz.size());
    const std::string nr = core::SF_GetText(core::SatzDaten(satz.data(), satz.size()), 0, 10);
    for (std::size_t i = 0; i < art_.Ketten.size(); ++i) {
        // The chain starts lie one after another, four bytes each: the third one at KettenOffset +
        // 8.
        const std::size_t off = art_.KettenOffset + 4 * i;
        int32_t start = core::SF_GetI32(core::SatzDaten(satz.data(), satz.size()), off);
        if (start > 0) {
            std::string kennung = art_.Ketten[i];
            // start goes in as a block of the template and is stored afterwards as the start in
            // the project's block file. Keeping the old value would point the record at unrelated
            // blocks of the project.
            core::DB_FolgedatenCopy(start, 107, kennung, art_.MaxBloecke, eigner(vorlNr), vorlPsf_, vorlPsfInd_,
                                    eigner(nr), pzPSFKan, pzPSFInd);
        } else {
            start = 0;
        }
        core::SF_PutI32(p, off, start);
    }
    ziel_.Zuruecksetzen(satz);
    // A new view of the record instead of p: Zuruecksetzen gets the string by reference and may
    // move its bytes.
    core::SF_PutI32(core::SatzPuffer(satz.data(), satz.size()), art_.AendOffset,
                    addon::Date2Num(core::G_DatumHeute()));
    // Written before the target is told, since it shows the record by its number.
    core::DB_PutSatz(pzKan, r, art_.SatzLaenge, satz);
    ziel_.Eingefuegt(r);
}

} // namespace plan
