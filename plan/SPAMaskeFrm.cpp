// The later-works mask.
#include "plan/SPAMaskeFrm.h"
#include "plan/LVZeileEinfuegen.h"

#include "lv/LVTexte.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/GLTyp.h"
#include "core/FilePaths.h"
#include "core/DB_Feld.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "plan/ListenFenster.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/PSASatz.h"
#include "plan/SPATabelleFrm.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/forms/Runtime.h"
#include "project/PSGKopf.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/TXRoutines.h"
#include "ui/TextEditors.h"

#include <algorithm>
#include <cmath>

namespace plan {
namespace {

// Edits one record of the .PSA file at a time, with its kind, designation and seven formatted
// texts, next to a table grid that lists the same records. PSASatzGetPut is the hub: modus 1 loads
// record pCurrSaNr into the controls, modus 2 writes them back. Paging, creating, copying,
// searching and the large text editor each save first, then move or change files, then load again.
// The texts lie as block chains in the .PSF; the record holds the first block of each, and
// geaendert_ marks those to be written. Grid row and record number differ by 20 throughout, so
// record 21 is row 1.
constexpr const char* kArten[2] = {"Anlage / Bauteil", "Art der Arbeiten"};
// Client area at the design size and the least window size (twips).
constexpr double kBreite = 10800;
constexpr double kHoehe = 5400;
constexpr double kMinBreite = 3000;
constexpr double kMinHoehe = 5000;

// Text field i: its label's index and its frame.
constexpr int16_t kLabel(int16_t i) { return int16_t(i + 3); }

} // namespace

// Builds the controls and connects their events; no record is touched before Form_Load. The order
// matters: the panel comes first, then the frames on it, then the fields, because each is given an
// already existing container.
SPAMaskeFrm::SPAMaskeFrm() : Form("SPAMaskeFrm")
{
    setCaption("Unterlagen bearbeiten");
    setKeyPreview(true);
    setClientSize(kBreite, kHoehe);
    // Everything below the tool bar lies on the panel, each field in its
    // frame, so that resizing moves them together and a disabled frame
    // disables its fields. Positions are relative to the container.
    comctl::Panel3D& pan = SSPan.add(1, {0, 420, kBreite, kHoehe - 420});
    pan.setBevelOuter(0);
    auto aufPanel = [&pan](forms::Control& c) { c.setContainer(&pan); };
    aufPanel(L.add(0, {120, 150, 900, 255}));
    aufPanel(L.add(1, {1080, 120, 1515, 285}));
    aufPanel(L.add(2, {5760, 150, 600, 255}));
    L(0).setCaption("Nummer");
    L(2).setCaption("Art");
    aufPanel(Cmb);
    aufPanel(frm.add(0, {120, 540, 5235, 1500}));
    aufPanel(frm.add(1, {120, 2100, 5235, 1800}));
    aufPanel(frm.add(2, {5460, 540, 5235, 3360}));
    frm(0).setCaption(kArten[0]);
    frm(1).setCaption("Häufigkeit / Gefährdung");
    frm(2).setCaption("Einrichtung / Pläne / LV Positionen / Hinweis");
    // The designation is free text, as a position's designation is.
    Im.add(0, {1200, 300, 3915, 285}).setTag(ui::kFreitextAnsi);
    Im(0).setContainer(&frm(0).innerFrame());
    Im(0).ctrl().setMaxLength(43);
    // Text field i: its frame and its top in that frame; the label stands
    // at its left.
    constexpr struct {
        // Text 4, for example, has {2, 1050}: it sits in the third frame, 1050 twips from the top.
        // The index is the text's number everywhere, in Txt, geaendert_, SpArTextArten and, plus
        // 3, in the labels.
        int16_t rahmen;
        double oben;
    } lagen[7] = {{0, 690}, {1, 300}, {1, 1020}, {2, 300}, {2, 1050}, {2, 1800}, {2, 2550}};
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        forms::Control& innen = frm(lagen[i].rahmen).innerFrame();
        widgora::YQLabel& l = L.add(kLabel(i), {120, lagen[i].oben, 1020, 660});
        l.setCaption(SpArTextArten[std::size_t(i)].Bezeichnung);
        l.setContainer(&innen);
        Txt.add(i, {1200, lagen[i].oben, 3915, 660}).setContainer(&innen);
    }
    // abbrechen_ is handed over here and to MaskenTaste; Form_QueryUnload reads it to decide
    // whether the record is saved. The two buttons exist only after this call, so they can go onto
    // the panel only below it.
    OkAbbrechenAnlegen(*this, Cmd, 7920, 4440, abbrechen_);
    aufPanel(Cmd(0));
    aufPanel(Cmd(1));

    forms::addMenuItem(menBearbeiten, menBearb, 0, "Position &anlegen      Alt+Eingf");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "Position &kopieren").setShortcut(forms::vbKeyF4);
    forms::addMenuItem(menBearbeiten, menBearb, 2, "Position &löschen      Alt+Entf");
    forms::addMenuItem(menBearbeiten, menBearb, 3, "-");
    // Starts disabled; textFokus switches it with the focus of the text fields.
    forms::addMenuItem(menBearbeiten, menBearb, 4, "&Texte bearbeiten", false).setShortcut(forms::vbKeyF9);
    forms::addMenuItem(menSuchen, menSuch, 0, "Unterlagennummer &suchen").setShortcut(forms::vbKeyF2);

    // The case numbers are the item indexes given above; 3 is the separator and has no case.
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        switch (i) {
        case 0: NeuerSatz(); break;
        case 1: SatzKopieren(); break;
        case 2: SatzLoeschen(); break;
        case 4:
            if (int16_t t = aktivesTextfeld(); t >= 0)
                TextBearbeiten(t);
            break;
        default: break;
        }
    });
    menSuchen.on(&forms::Menu::Click, [this](int16_t) { SatzSuchen(); });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };
    Cmb.Click = [this] { artGewaehlt(); };
    Im(0).GotFocus = [this] {
        // fokusFeld_ remembers the field last entered: -1 is the designation, 0 and up a text
        // field, -2 the kind list or a button. werkzeug needs it because a click on the tool bar
        // takes the focus away before the command runs.
        fokusFeld_ = -1;
        ui::E_GotFocus(Im(0));
    };
    for (int16_t i = 0; i <= 1; ++i)
        Cmd(i).GotFocus = [this] { fokusFeld_ = -2; };
    Im(0).LostFocus = [this] { ui::E_LostFocus(Im(0)); };
    Im(0).KeyPress = [this](std::int16_t& k) { ui::E_KeyPress(Im(0), k); };
    Im(0).KeyDown = [this](std::int16_t& k, std::int16_t s) { imTaste(k, s); };
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        wordproc::TextControl& t = Txt(i);
        // Any key that reaches KeyPress counts as an edit, even if the text ends up the same. Keys
        // that raise no KeyPress are caught in txtTaste, and text inserted by code has to set the
        // flag itself.
        t.KeyPress = [this, i](std::int16_t&) { geaendert_[std::size_t(i)] = true; };
        t.KeyDown = [this, i](std::int16_t& k, std::int16_t s) { txtTaste(i, k, s); };
        t.DblClick = [this, i] { TextBearbeiten(i); };
        t.GotFocus = [this, i] {
            fokusFeld_ = i;
            textFokus(i, true);
        };
        // Lost to the tool bar's picture box, the text keeps its commands:
        // a click on the bar acts on it.
        t.LostFocus = [this, i] {
            const forms::Control* a = forms::Screen().ActiveControl();
            if (a != &TBPic && a != &ToBa)
                textFokus(i, false);
        };
    }
    ToBa.ButtonClick = [this](comctl::Tool& t) { werkzeug(t.Key()); };
    // The paging tools wait while the kind list has the focus.
    Cmb.GotFocus = [this] {
        fokusFeld_ = -2;
        for (const char* k : {"ID_HOME", "ID_PGUP", "ID_PGDN", "ID_END"})
            WerkzeugFreigeben(ToBa, k, false);
    };
    Cmb.LostFocus = [this] {
        for (const char* k : {"ID_HOME", "ID_PGUP", "ID_PGDN", "ID_END"})
            WerkzeugFreigeben(ToBa, k, true);
    };
    Cmb.KeyDown = [this](std::int16_t& k, std::int16_t) { ui::E_ComboKeyDown(Cmb, k); };
}

// Marks text field i as active or not and switches the commands that depend on it: text editing in
// menu and tool bar, and the caption of the search item. The caption changes for field 5 because
// SatzSuchen looks in the bill of quantities there instead of searching for a record number.
void SPAMaskeFrm::textFokus(int16_t i, bool bekommen)
{
    wordproc::TextControl& t = Txt(i);
    if (bekommen) {
        t.setBackColor(static_cast<forms::OLE_COLOR>(core::glHfE));
        t.setForeColor(static_cast<forms::OLE_COLOR>(core::glVfE));
        if (t.text().empty())
            for (int16_t n = 14; n >= 1; --n) {
                t.setCurrentTab(n);
                t.setTabPosition(0);
            }
    } else {
        t.setBackColor(forms::vbWindowBackground);
        t.setForeColor(forms::vbWindowText);
    }
    menBearbeiten(4).setEnabled(bekommen);
    WerkzeugFreigeben(ToBa, "ID_TXTBEARB", bekommen);
    menSuchen(0).setCaption(bekommen && i == 5 ? "in SiGe LV Projekt &suchen" : "Unterlagennummer &suchen");
}

// Returns the index of the text field that has the focus, or -1. While the focus is on the tool
// bar this is -1 too, which is why werkzeug falls back on fokusFeld_.
int16_t SPAMaskeFrm::aktivesTextfeld() const
{
    const forms::Control* aktiv = forms::Screen().ActiveControl();
    for (int16_t t = 0; t < SpArTextAnzahl; ++t)
        if (aktiv == &Txt(t))
            return t;
    return -1;
}

void SPAMaskeFrm::InitToolBar()
{
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_NEW", 30, "Position anlegen <Alt+Einfg>"},
                                                       {"ID_COPY", 5, "Position kopieren <F4>"},
                                                       {"ID_DEL", 25, "Position löschen <Alt+Entf>"},
                                                       Trenner(),
                                                       {"ID_TXTBEARB", 35, "Text bearbeiten <F9>"},
                                                       Trenner(),
                                                       {"ID_SUCHEN", 3, "Position suchen <F2>"},
                                                       Trenner()}, "Position"));
}

// Runs the command of a tool bar button. Commands on a field use the one that has the focus or, if
// the bar has taken it, the one kept in fokusFeld_.
void SPAMaskeFrm::werkzeug(const std::string& key)
{
    // A click on the bar gives the focus to the bar's picture box: the
    // field that had it before counts, and gets it back afterwards.
    const forms::Control* aktiv = forms::Screen().ActiveControl();
    const bool leiste = aktiv == &TBPic || aktiv == &ToBa;
    // With the focus on the bar, -1 and up allow paging; -2 does not, as the kind list or a button
    // was the last control entered.
    const bool blaetterbar = aktiv == &Im(0) || aktivesTextfeld() >= 0 || (leiste && fokusFeld_ >= -1);
    // Gives the focus back in its destructor, so it happens after the paging command on every way
    // out of the method. It acts only for the four paging keys and only if the bar had taken the
    // focus from a field; creating and copying set the focus themselves.
    struct FokusZurueck {
        SPAMaskeFrm& f;
        bool an;
        ~FokusZurueck()
        {
            if (an && f.isLoaded())
                ui::L_SetFocus(f.fokusFeld_ == -1 ? static_cast<forms::Control&>(f.Im(0))
                                                  : static_cast<forms::Control&>(f.Txt(f.fokusFeld_)));
        }
    } zurueck{*this, leiste && fokusFeld_ >= -1 &&
                         (key == "ID_HOME" || key == "ID_PGUP" || key == "ID_PGDN" || key == "ID_END")};
    if (key == "ID_NEW")
        NeuerSatz();
    else if (key == "ID_COPY")
        SatzKopieren();
    else if (key == "ID_DEL")
        SatzLoeschen();
    else if (key == "ID_TXTBEARB") {
        // The designation (-1) and the other controls (-2) fail the test t >= 0, so the editor
        // opens only for a text field.
        if (int16_t t = leiste ? fokusFeld_ : aktivesTextfeld(); t >= 0)
            TextBearbeiten(t);
    } else if (key == "ID_Help")
        ui::Allgem().ContextHelp(*this, "", "");
    else if (!blaetterbar)
        return;  // paging only from the designation and the text fields
    else if (key == "ID_HOME")
        Blaettern(PSAErsterSatz - pPSAInd);
    else if (key == "ID_PGUP")
        Blaettern(-1);
    else if (key == "ID_PGDN")
        Blaettern(1);
    else if (key == "ID_END")
        Blaettern(pPSAInd - pCurrSaNr);
    // "ID_SUCHEN" runs no command here: the search is F2 and the menu.
}

// The table whose grid follows the mask: the one set by the caller, otherwise the shared one.
SPATabelleFrm& SPAMaskeFrm::tabelle()
{
    return pTabelle ? *pTabelle : SPATabelle();
}

// Records before PSAErsterSatz are header records, so a smaller last number means that the file
// has no entry yet.
bool SPAMaskeFrm::hatSatz() const
{
    return pPSAInd >= PSAErsterSatz;
}

// The channels and record numbers must be set before loading, since the last step already reads
// the record. geladen_ stays false until then and keeps Form_Resize from working on a half-built
// window.
void SPAMaskeFrm::Form_Load()
{
    ersterFokus_ = true;
    geladen_ = false;
    abbrechen_ = false;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    InitToolBar();
    WerkzeugleisteEinpassen(TBPic, ToBa);
    WerkzeugFreigeben(ToBa, "ID_TXTBEARB", false);
    Cmb.Clear();
    // The list order is the stored value: index 0 is kind 0, index 1 is kind 1. kArten also
    // supplies the caption of the first frame.
    Cmb.AddItem(kArten[0]);
    Cmb.AddItem(kArten[1]);
    SSPan(1).setCaption("");
    SSPan(1).Move(0, TBPic.Height(), ScaleWidth(), std::max(0.0, ScaleHeight() - TBPic.Height()));
    // Labels 0 to 2 are the head line, 3 to 9 belong to the seven texts. Label 1 shows the
    // record's number and gets its border back below.
    for (int16_t i = 0; i <= 9; ++i)
        L(i).setBorderStyle(0);
    L(1).setBorderStyle(1);
    // The texts show at the size of the designation's font.
    const auto zoom = static_cast<int16_t>(std::lround(10 * Im(0).font().Size));
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        wordproc::TextControl& t = Txt(i);
        wordproc::PageSetup p = t.page();
        p.height = 16837;
        p.width = 11906;
        p.marginLeft = 1134;
        p.marginRight = 567;
        t.setPage(p);
        t.setIndentLeft(0);
        t.setIndentRight(3912);
        if (!core::glPPFont.empty())
            t.setFontName(core::glPPFont);
        t.setFontSize(10);
        t.setZoom(zoom);
        t.setSelStart(0);
    }
    PSASatzGetPut(1);
    geladen_ = true;
}

// Does nothing before loading has ended or while this window is minimised, nor while it is
// maximised under a minimised main window. The least size is applied first, so the panel is fitted
// to the final client area.
void SPAMaskeFrm::Form_Resize()
{
    if (!geladen_ || WindowState() == forms::vbMinimized)
        return;
    if (auto* haupt = dynamic_cast<forms::Form*>(core::mainWindowLink());
        haupt && WindowState() == forms::vbMaximized && haupt->WindowState() == forms::vbMinimized)
        return;
    ui::L_FormMinSize(*this, kMinBreite, kMinHoehe);
    const double oben = TBPic.Height();
    SSPan(1).Move(0, oben, ScaleWidth(), std::max(0.0, ScaleHeight() - oben));
}

// Closing saves the record shown unless the mask was cancelled. Cancelling drops only what was
// entered since the last save: records left by paging, and those saved before a search or a new
// record, are already written.
void SPAMaskeFrm::Form_QueryUnload(std::int16_t&, std::int16_t)
{
    if (!abbrechen_)
        PSASatzGetPut(2);
}

void SPAMaskeFrm::Form_Activate()
{
    // Opened, the mask waits for the designation, as after a new record.
    ErsterFokus(ersterFokus_, Im(0));
}

void SPAMaskeFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    MaskenTaste(*this, keyCode, abbrechen_);
}

// ---------------------------------------------------------------- records

void SPAMaskeFrm::leerZeigen()
{
    // No record left: nothing to show, nothing to edit.
    L(1).setCaption("");
    Im(0).setText("");
    Im(0).setEnabled(false);
    Cmb.setEnabled(false);
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        Txt(i).setText("");
        Txt(i).setEnabled(false);
    }
    for (int16_t f = 0; f < 3; ++f)
        frm(f).setEnabled(false);
    menBearbeiten(1).setEnabled(false);
    menBearbeiten(2).setEnabled(false);
    geaendert_.fill(false);
}

// Kind 0 leaves only the designation and text 0 usable, kind 1 opens all fields. The texts of
// disabled fields are neither cleared nor removed from the record, so switching back to kind 1
// shows them again.
void SPAMaskeFrm::artGewaehlt()
{
    const int32_t idx = Cmb.ListIndex();
    if (idx < 0 || idx > 1)
        return;
    frm(0).setCaption(kArten[idx]);
    const bool alle = idx == 1;
    frm(1).setEnabled(alle);
    frm(2).setEnabled(alle);
    for (int16_t i = 1; i < SpArTextAnzahl; ++i) {
        Txt(i).setEnabled(alle);
        L(kLabel(i)).setEnabled(alle);
    }
}

// Fills the seven text fields from the chains of record s and brings the marks in the table's row
// up to date. It relies on pCurrSaNr being the number of s, because the row is worked out from it.
void SPAMaskeFrm::texteLaden(const PSASatz& s)
{
    SPATabelleFrm& t = tabelle();
    const int32_t row = pCurrSaNr - 20;
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        wordproc::TextControl& f = Txt(i);
        // Text starts count from 1 in the record, the fields from 0. A start below 1 means that
        // there is no text.
        const int32_t start = s.TextStart(int16_t(i + 1));
        // The table's column shows "X" for a text that is there.
        const std::string marke(1, start < 1 ? ' ' : 'X');
        if (start < 1) {
            f.setText("");
        } else {
            // Element 1 holds the first block and element 0 is not used, hence the one extra
            // element.
            std::vector<int32_t> kette(SpArKettenMax + 1, 0);
            kette[1] = start;
            std::string text;
            core::DB_FolgeText(1, SpArBlockText, SpArTextArten[std::size_t(i)].Kennung, s.Nr, pPSFKan, pPSFInd,
                               kette, text);
            // The file holds ANSI text, the controls take UTF-8; saving converts the other way.
            std::string utf8 = base::fromAnsi(text);
            f.setText("");
            ui::TX_SetText(f, utf8, false);
            f.setSelStart(0);
            // Indents that come with the stored text are set to 0 over its whole length. The
            // selection is then reduced to nothing, otherwise the next key would replace the text.
            if (f.indentLeft() > 0 || f.indentRight() > 0) {
                f.selectAll();
                f.setIndentLeft(0);
                f.setIndentRight(0);
                f.setSelLength(0);
            }
        }
        // Texts 0 to 6 have columns 5 to 11. The cell is written only when the mark differs.
        if (t.SS.cellText(5 + i, row) != marke)
            t.SS.SetText(5 + i, row, base::Variant(marke));
    }
}

// Loads (1) or saves (2) record pCurrSaNr. Without any record, loading empties the mask and saving
// does nothing.
void SPAMaskeFrm::PSASatzGetPut(int16_t modus)
{
    if (!hatSatz()) {
        if (modus == 1)
            leerZeigen();
        return;  // never a header record
    }
    // Callers may pass a number beyond either end: paging past the last record or deleting it ends
    // on the last one left, a jump before the first on the first.
    pCurrSaNr = std::clamp(pCurrSaNr, PSAErsterSatz, pPSAInd);
    if (modus == 1) {
        PSASatz s = PSASatzLesen(pPSAKan, pCurrSaNr);
        L(1).setCaption(s.Nr);
        Cmb.setListIndex(s.Art == 0 ? 0 : 1);
        // Called before the texts are loaded, so that frame caption and enabled fields match the
        // kind of this record and not of the one shown before.
        artGewaehlt();
        Im(0).setText(addon::QPRTrim(s.Bezeichnung));
        texteLaden(s);
        SPATabelleFrm& t = tabelle();
        // Makes the record's row the active one in the table; Blaettern falls back on that row
        // when the current one is hidden.
        t.SS.setCol(1);
        t.SS.setRow(pCurrSaNr - 20);
        t.SS.setAction(grid::ActionActiveCell);
        return;
    }
    // The stored bytes are the base for the new record, so fields the mask does not show keep
    // their values, and they are what the result is compared with below.
    const std::string vorher = core::DB_GetSatz(pPSAKan, pCurrSaNr, PSASatzLaenge);
    PSASatz s = PSASatzAus(vorher);
    s.Art = int16_t(Cmb.ListIndex() == 0 ? 0 : 1);
    s.Bezeichnung = Im(0).Text();
    for (int16_t i = 0; i < SpArTextAnzahl; ++i) {
        // Unedited texts are skipped, so their chains and starts stay as they are.
        if (!geaendert_[std::size_t(i)])
            continue;
        wordproc::TextControl& f = Txt(i);
        const std::string art = SpArTextArten[std::size_t(i)].Kennung;
        std::vector<int32_t> kette(SpArKettenMax + 1, 0);
        kette[1] = s.TextStart(int16_t(i + 1));
        std::string alt;
        // The text read into alt is not used; kette goes on from this read into the write below.
        core::DB_FolgeText(1, SpArBlockText, art, s.Nr, pPSFKan, pPSFInd, kette, alt);
        // A lone paragraph mark counts as no text, so the chain is then written with an empty
        // string instead of formatting around nothing.
        if (f.text() == "\n")
            f.setText("");
        f.setSelStart(0);
        std::string text;
        const std::string plain = f.text();
        if (!plain.empty()) {
            // A stored text ends with a paragraph mark; one is added only if the last character is
            // something else.
            if (plain.back() != '\n') {
                f.setSelStart(std::int32_t(plain.size()));
                f.setSelText("\n");
            }
            text = base::toAnsi(ui::TX_GetRTF(f, false));
        }
        core::DB_FolgeText(2, SpArBlockText, art, s.Nr, pPSFKan, pPSFInd, kette, text);
        if (kette[1] < 0)
            continue;  // refused as too long (the block store said so): the former chain stays
        // Writing may give the text another first block, or its first one ever, so the start is
        // taken back into the record before that is written.
        s.TextStart(int16_t(i + 1)) = kette[1];
        geaendert_[std::size_t(i)] = false;
    }
    PSASatzSchreiben(pPSAKan, pCurrSaNr, s);
    // Compared with what the file holds after writing. Only a real difference sets the change day,
    // written in a second pass, and refreshes the table's row. An edited text counts here only if
    // its start in the record changed, since the text itself lies in the other file.
    if (core::DB_GetSatz(pPSAKan, pCurrSaNr, PSASatzLaenge) != vorher) {
        s.AenderungsTag = addon::EDate2Num(core::G_DatumHeute());
        PSASatzSchreiben(pPSAKan, pCurrSaNr, s);
        tabelle().ShowPSASatz(pCurrSaNr);
    }
}

// Saves, moves by schritt records and loads, passing over rows hidden in the table. Numbers
// outside the file are allowed, as loading brings them back into range. The jump to the start uses
// this: with first record 21, last 45 and current 30 the step is -24, the target 6, and record 21
// is shown.
void SPAMaskeFrm::Blaettern(int32_t schritt)
{
    if (!hatSatz())
        return;
    PSASatzGetPut(2);
    SPATabelleFrm& t = tabelle();
    int32_t ziel = pCurrSaNr + schritt;
    int32_t row = std::max<int32_t>(1, ziel - 20);
    if (modSG01::IsSSRowHidden(t.SS, row)) {
        // The search goes on in the direction of paging. If no visible row is left on that side,
        // the mask stays on its record.
        const int32_t richtung = schritt > 0 ? 1 : -1;
        bool gefunden = false;
        for (int32_t r = row; r >= 1 && r <= t.SS.MaxRows(); r += richtung)
            if (!modSG01::IsSSRowHidden(t.SS, r)) {
                ziel = r + 20;
                gefunden = true;
                break;
            }
        if (!gefunden)
            ziel = pCurrSaNr;
    }
    row = std::max<int32_t>(1, ziel - 20);
    // Reached with a hidden row when the current record is itself hidden and no visible one was
    // found; the table's active row is taken then.
    if (row <= t.SS.MaxRows() && modSG01::IsSSRowHidden(t.SS, row))
        ziel = t.SS.ActiveRow() + 20;
    pCurrSaNr = ziel;
    PSASatzGetPut(1);
}

// Shared end of creating and copying. The row must be in the grid before ShowPSASatz fills it, and
// pCurrSaNr is changed only here, after the callers have saved the former record.
void SPAMaskeFrm::nachNeuemSatz(int32_t neu)
{
    SPATabelleFrm& t = tabelle();
    t.SS.InsertRows(neu - 20, 1);  // the grid grows by the row
    t.ShowPSASatz(neu);
    pCurrSaNr = neu;
    // Needed when the file was empty before and leerZeigen had disabled everything. Loading at the
    // end disables the fields again that the new record's kind does not use.
    Im(0).setEnabled(true);
    Cmb.setEnabled(true);
    for (int16_t i = 0; i < SpArTextAnzahl; ++i)
        Txt(i).setEnabled(true);
    frm(0).setEnabled(true);
    menBearbeiten(1).setEnabled(true);
    menBearbeiten(2).setEnabled(true);
    PSASatzGetPut(1);
}

// The number shown is handed over as the starting value, or an empty one if there is no record. If
// the number comes back empty, was found already or led to no record, the mask stays where it was;
// the focus goes to the designation either way.
void SPAMaskeFrm::NeuerSatz()
{
    PSASatzGetPut(2);
    std::string nr = hatSatz() ? L(1).Caption() : std::string();
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSpArNummer(nr, pPSAKan, pPSAInd, gefunden, neu);
    if (!nr.empty() && gefunden == 0 && neu > 0)
        nachNeuemSatz(neu);
    ui::L_SetFocus(Im(0));
}

void SPAMaskeFrm::SatzKopieren()
{
    if (!hatSatz())
        return;
    PSASatzGetPut(2);
    // Read after saving, so the copy includes what was just typed, and held in memory before the
    // new record is created, so it does not depend on where the old one then stands.
    std::string satz = core::DB_GetSatz(pPSAKan, pCurrSaNr, PSASatzLaenge);
    std::string nr = L(1).Caption();
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSpArNummer(nr, pPSAKan, pPSAInd, gefunden, neu);
    if (nr.empty() || gefunden != 0 || neu <= 0) {
        ui::L_SetFocus(Im(0));
        return;
    }
    modSG01::CopyPSATexte(satz, pPSAKan, neu, pPSFKan, pPSFInd);
    nachNeuemSatz(neu);
    ui::L_SetFocus(Im(0));
}

// Unlike the other commands this one does not save first. pCurrSaNr stays as it is: after the
// deletion it stands for the record that moved up, or is brought back to the new last one by
// loading. If none is left, the mask is emptied.
void SPAMaskeFrm::SatzLoeschen()
{
    if (!hatSatz())
        return;
    int32_t satzNr = pCurrSaNr;
    core::DB_DeleteSatz(core::AktProjekt + ".PSA", satzNr);
    // The last record number has to be read again before loading, which uses it both as the upper
    // limit and to see whether a record is left.
    core::DB_GetLastSatzNr(pPSAInd, pPSAKan);
    SPATabelleFrm& t = tabelle();
    t.SS.DeleteRows(pCurrSaNr - 20, 1);  // the grid shrinks by the row
    geaendert_.fill(false);  // edits of the deleted record are dropped
    PSASatzGetPut(1);
}

// From text 5 the search inserts a position of the bill of quantities; from the designation and
// the other texts it looks for a record number. From any other control it does nothing.
void SPAMaskeFrm::SatzSuchen()
{
    if (!hatSatz())
        return;
    forms::Control* aktiv = forms::Screen().ActiveControl();
    if (aktiv == &Txt(5)) {
        LVPositionEinfuegen();
        return;
    }
    bool feld = aktiv == &Im(0);
    for (int16_t i = 0; i < SpArTextAnzahl; ++i)
        feld = feld || aktiv == &Txt(i);
    if (!feld)
        return;
    PSASatzGetPut(2);
    int32_t row = pCurrSaNr - 20;
    bool ok = false;
    modSG01::SpArNummerSuchen(pPSAKan, pPSAInd, row, ok);
    // A record whose row is hidden in the table is not shown, even if its number was found.
    if (!ok || modSG01::IsSSRowHidden(tabelle().SS, row))
        return;
    pCurrSaNr = row + 20;
    PSASatzGetPut(1);
}

// The large editor works on the files, so the mask's state is written before it opens and read
// back afterwards. A field disabled by the record's kind cannot be opened.
void SPAMaskeFrm::TextBearbeiten(int16_t i)
{
    if (!hatSatz() || i < 0 || i >= SpArTextAnzahl || !Txt(i).Enabled())
        return;
    PSASatzGetPut(2);
    modSG01::SpArTextBearbeiten(int16_t(i + 1), SpArTextArten[std::size_t(i)].Titel, pPSAKan, pCurrSaNr, pPSFKan,
                                pPSFInd);
    PSASatzGetPut(1);
}

// ---------------------------------------------------------------- keys

void SPAMaskeFrm::imTaste(std::int16_t& k, std::int16_t s)
{
    // E_KeyDown gets a copy of the shift state, so the comparisons below still see the state as it
    // was pressed. k may be changed by the call, and the tests use the changed value.
    std::int16_t shift = s;
    ui::E_KeyDown("M", Im(0), k, shift);
    if (k == forms::vbKeyReturn) {
        k = 0;
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (k == forms::vbKeyPageUp || k == forms::vbKeyF11) {
        k = 0;
        Blaettern(-1);
    } else if (k == forms::vbKeyPageDown || k == forms::vbKeyF12) {
        k = 0;
        Blaettern(1);
    } else if (s == forms::vbAltMask && k == forms::vbKeyHome) {
        k = 0;
        // The step reaches or passes the first record from wherever the mask stands, because the
        // current number is never above the last; loading limits it.
        Blaettern(PSAErsterSatz - pPSAInd);
    } else if (s == forms::vbAltMask && k == forms::vbKeyEnd) {
        k = 0;
        Blaettern(pPSAInd - pCurrSaNr);
    } else {
        AnlegenLoeschenTaste(k, s, [this] { NeuerSatz(); }, [this] { SatzLoeschen(); });
    }
}

void SPAMaskeFrm::txtTaste(int16_t i, std::int16_t& k, std::int16_t s)
{
    // Delete and Insert raise no KeyPress, so without this a text changed only by them would not
    // be saved. The flag has to be set before the paging keys below, which save.
    if (k == forms::vbKeyDelete || k == forms::vbKeyInsert || (s == forms::vbCtrlMask && k == 'V'))
        geaendert_[std::size_t(i)] = true;
    // Page Up and Page Down are not taken here, unlike in the designation, and so stay with the
    // text control.
    if (k == forms::vbKeyF11) {
        k = 0;
        Blaettern(-1);
    } else if (k == forms::vbKeyF12) {
        k = 0;
        Blaettern(1);
    } else if (s == forms::vbAltMask && k == forms::vbKeyHome) {
        k = 0;
        Blaettern(PSAErsterSatz - pPSAInd);
    } else if (s == forms::vbAltMask && k == forms::vbKeyEnd) {
        k = 0;
        Blaettern(pPSAInd - pCurrSaNr);
    }
}

// ---------------------------------------------------------------- LV insert

void SPAMaskeFrm::LVPositionEinfuegen()
{
    // The plan's link to its bill of quantities: a path chain in the .PSF
    // whose start the plan file's header keeps.
    std::string psg = core::AktProjekt + ".PSG";
    // Without a plan there is no link; a read-only open would create one.
    if (addon::Exist(psg) == 0)
        return;
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    // warOffen is filled by opening and handed to both DB_Close calls below.
    core::DB_Open(psg, core::DBZugriffRandomLesen, kanal, letzter, warOffen);
    if (kanal <= 0)
        return;  // the engine has said why
    int32_t start = 0;
    // The channel is closed on failure as well, then the error goes on to the caller.
    try {
        const auto& feld = project::PSGKopf::LVDateiStart;
        start = addon::CVL(core::DB_ReadByte(kanal, feld.satz, project::PSGKopfSatzLaenge, feld.pos, feld.breite, true)
                               .stringValue());
    } catch (...) {
        core::DB_Close(kanal, warOffen);
        throw;
    }
    core::DB_Close(kanal, warOffen);
    std::string pfad;
    // A start of 0 means that no path is stored; pfad then stays empty and the user gets the
    // message below.
    if (start > 0) {
        std::vector<int32_t> kette(1002, 0);
        kette[1] = start;
        core::DB_FolgeText(1, project::PSGKopfPfadBlockLaenge, " ", "", pPSFKan, pPSFInd, kette, pfad);
        pfad = addon::QPRTrim(base::fromAnsi(pfad));
    }
    // No bill of quantities to choose from: the user is told why.
    if (pfad.empty()) {
        lv::LVOhneSucheMelden(lv::LVOhneSuche::ProjektOhneLV);
        return;
    }
    if (addon::Exist(pfad) == 0) {
        lv::LVOhneSucheMelden(lv::LVOhneSuche::DateiFehlt, pfad);
        return;
    }
    ui::SendKeyEvent(forms::vbKeyHome);
    std::string ordner, datei, endung, laufwerk, basis;
    core::D_SplitPath(pfad, ordner, datei, endung, laufwerk, &basis);
    int32_t satzNr = 0;
    // The search takes the path without its extension. Cancelling, or a choice without a record
    // number, leaves the text untouched.
    if (!ui::ShowLVSuche(ordner + basis, 1, 5, satzNr, "") || satzNr <= 0)
        return;
    // The number and the whole short text: the field and its continuation.
    const lv::LVPositionsText pos = lv::LVPositionLesen(pfad, satzNr);
    const std::string& posNr = pos.oz;
    if (!pos.gelesen)
        return;
    const std::string& kurz = pos.kurztext;
    wordproc::TextControl& t = Txt(5);
    // The first tab stands at 3 cm, so the short text begins at the same place whatever the length
    // of the position number before it.
    t.setCurrentTab(1);
    t.setTabPosition(0);
    t.setTabPosition(1701);  // 3 cm
    LVZeileEinfuegen(t, posNr + "\t" + kurz);
    // Text inserted by code raises no key event, so the flag is set by hand; otherwise the next
    // save would skip the field.
    geaendert_[5] = true;
}

} // namespace plan
