// The address print wizard's window (see ADRDruckenFrm.h).
#include "address/ADRDruckenFrm.h"

#include "address/Fenster_p.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRV3Cls.h"
#include "address/ADRtoOutLookFrm.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "printserver/PrevoraCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>

namespace address {

namespace {

// The criteria fields: label index, label text, design caption, tag, length.
struct Feld {
    // Index into L1, which differs from the field's own index in Im: the third entry is Im(2) but
    // has the label L1(1).
    std::int16_t label;
    // Number of the language text for the label. 4640 also marks the upper field of a range, which
    // the constructor uses to place the label.
    std::int32_t text;
    const char* tag;
    std::int32_t len;
    // Position and width before the constructor's shift: the field itself stands 150 lower than y.
    double x, y, w;
};
// The place in this table is the index in Im and, through Kriterien, in the criteria handed on.
// Other methods address fields 0, 1, 2, 7, 8 and 17 by number, so an entry put in between would
// shift them.
constexpr Feld Felder[18] = {
    {0, 31220, "M", 10, 1700, 120, 1300},   {7, 4640, "M", 10, 3400, 120, 1300},
    {1, 1005, "", 40, 1700, 480, 3000},     {2, 3795, "", 40, 1700, 840, 3000},
    {3, 31225, "", 7, 1700, 1560, 900},     {8, 4640, "", 7, 3400, 1560, 900},
    {4, 5855, "", 40, 1700, 1920, 3000},    {5, 3545, "", 40, 1700, 2280, 3000},
    {6, 5885, "A", 35, 1700, 2640, 3000},   {11, 23250, "A", 6, 6750, 120, 900},
    {12, 31100, "M", 10, 6750, 480, 1300},  {13, 31230, "Z", 3, 6750, 840, 500},
    {16, 4640, "Z", 3, 7850, 840, 500},     {14, 31235, "Z", 4, 6750, 1200, 600},
    {17, 4640, "Z", 4, 7850, 1200, 600},    {15, 31240, "Z", 2, 6750, 1560, 400},
    {18, 4640, "Z", 2, 7850, 1560, 400},    {19, 31070, "M", 2, 1700, 1200, 400},
};


// The focus goes to c only on a shown window: while the form loads it has
// none to give.
void fokus(forms::Form& f, forms::Control& c)
{
    // Hidden also covers the quick print, which runs through the steps after Hide.
    if (f.Visible()) ui::L_SetFocus(c);
}

} // namespace

// Creates the controls and connects them to their handlers; the captions given here are mostly
// design texts that Form_Load replaces in the chosen language. Buttons created at 0, 0 get their
// places there too, since these depend on the window size. No address data is read yet, because
// the address class is set only after construction.
ADRDruckenFrm::ADRDruckenFrm() : Form("ADRDruckenFrm")
{
    setCaption("Adressendruckassistent");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    Cmd.add(0, {0, 0, 1155, 345});
    Cmd.add(1, {0, 0, 1155, 345});
    Cmd.add(2, {0, 0, 1155, 345});
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        // Back and next are plain steps of one; SeiteAnzeigen keeps the result within 0 to 2.
        if (i == 0) SeiteAnzeigen(std::int16_t(schritt_ - 1));
        if (i == 1) SeiteAnzeigen(std::int16_t(schritt_ + 1));
        if (i == 2) forms::Unload(*this);
    });
    // Print options.
    L0.add(0, {120, 300, 1500, 255}).setCaption("Drucklayout");
    Cmb0.setStyle(2);
    Cmb0.Move(1700, 270, 3000, 315);
    L0.add(1, {120, 700, 1500, 255}).setCaption("freie Liste");
    L0.add(2, {1700, 700, 3000, 255});
    cmdFreieListen.Move(4760, 660, 1155, 345);
    cmdFreieListen.Click = [this] { freieListeWählen(); };
    const char* chk[6] = {"Auswahlkriterien drucken",         "Seitenumbruch nach Gruppenwechsel",
                          "Anmerkungen drucken",              "Branchen drucken",
                          "Ansprechpersonen drucken",         "weitere Adressen drucken"};
    for (std::int16_t i = 0; i < 6; ++i) {
        forms::CheckBox& c = Chk.add(i, {1700, 1200 + 330.0 * i, 4000, 255});
        c.setCaption(chk[i]);
        // All options start checked; listenArt then unchecks those the chosen list does not offer.
        c.setValue(forms::vbChecked);
    }
    Cmb0.Click = [this] { listenArt(); };
    // Criteria.
    for (std::int16_t i = 0; i < 18; ++i) {
        const Feld& d = Felder[i];
        const std::int16_t feld = i == 17 ? 17 : i;
        const bool bis = d.text == 4640;
        // The upper-bound test comes first, because such fields stand in both columns: one at x
        // 7850 gets its label at 7470. Other labels start 1750 to the left in the right column and
        // 1600 in the left one, so x 6750 gives 5000.
        L1.add(d.label, bis ? forms::Geometry{d.x - 380, d.y + 180, 340, 255}
                     : d.x > 5000 ? forms::Geometry{d.x - 1750, d.y + 180, 1700, 255}
                                  : forms::Geometry{d.x - 1600, d.y + 180, 1550, 255});
        entrel::Entrel& e = Im.add(feld, {d.x, d.y + 150, d.w, 285});
        e.setTag(d.tag);
        e.ctrl().setMaxLength(d.len);
        e.GotFocus = [this, feld] { ui::E_GotFocus(Im(feld)); };
        e.LostFocus = [this, feld] { ui::E_LostFocus(Im(feld)); };
        e.KeyPress = [this, feld](std::int16_t& k) { ui::E_KeyPress(Im(feld), k); };
        e.KeyDown = [this, feld](std::int16_t& k, std::int16_t s) { imKeyDown(feld, k, s); };
    }
    Im(2).setToolTipText("Die Suche erfolgt in allen 3 Namensfeldern");
    Im(7).setToolTipText("Die Suche erfolgt in allen 2 Telefonfeldern");
    CSCmd.Move(2160, 1350, 315, 285);
    CSCmd.Click = [this] { landWählen(); };
    // Shows the name of the chosen country beside its code. Its index lies outside the labels of
    // the Felder table.
    L1.add(20, {2520, 1350, 2200, 255});
    L1.add(9, {120, 3180, 1550, 255}).setCaption("Zuordnung");
    cmbZuOrdAdr.add(0, {1700, 3150, 1900, 315}).setStyle(2);
    L1.add(10, {3650, 3180, 150, 255}).setCaption("=");
    cmbZuOrdAdr.add(1, {3850, 3150, 1900, 315}).setStyle(2);
    // A new choice on the left refills the value box on the right.
    cmbZuOrdAdr(0).Click = [this] { zuordnung(false); };
    // Contact persons. The assignment boxes are wide enough for
    // "(kein Sortierbegriff)".
    L3.add(0, {120, 300, 1550, 255}).setCaption("Max. Anzahl");
    CSSpin1.Move(1700, 270, 800, 285);
    CSSpin1.setMin(1);
    CSSpin1.setMax(100);
    CSSpin1.setValue(1);
    CSSpin1.setLocked(true);
    CSSpin1.setToolTipText("1-100");
    L3.add(1, {120, 660, 1550, 255}).setCaption("Zuordnung");
    cmbZuOrdPer.add(0, {1700, 630, 1900, 315}).setStyle(2);
    L3.add(2, {3650, 660, 150, 255}).setCaption("=");
    cmbZuOrdPer.add(1, {3850, 630, 1900, 315}).setStyle(2);
    cmbZuOrdPer(0).Click = [this] { zuordnung(true); };
    // Selection.
    CmdPrint.add(0, {0, 0, 1155, 345}).setCaption("&Bildschirm");
    CmdPrint.add(1, {0, 0, 1155, 345}).setCaption("&Drucker");
    CmdPrint.on(&forms::CommandButton::Click, [this](std::int16_t i) { bestätigen(i); });
    SS.CellClick = [this](std::int32_t col, std::int32_t row) {
        // A click on the headings sorts by that column. In the rows only column 1 switches the
        // mark, so clicks elsewhere leave the selection as it is.
        if (row == 0) {
            forms::Screen().setMousePointer(forms::vbHourglass);
            NachSpalteSortieren(SS, col);
            forms::Screen().setMousePointer(forms::vbDefault);
        } else if (col == 1) {
            MarkeUmschalten(SS, row);
        }
    };
    SS.KeyDown = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyReturn || k == forms::vbKeySpace) {
            // Return and space switch the mark of the active row, while F5 removes all marks. The
            // key is set to 0 so that it has no further effect.
            MarkeUmschalten(SS, SS.ActiveRow());
            k = 0;
        } else if (k == forms::vbKeyF5) {
            AlleDemarkieren(SS);
            k = 0;
        }
    };
}

ADRDruckenFrm::~ADRDruckenFrm() = default;

// Creates the three step pages and, as the fourth, the contact-person criteria. Form_Load and
// SeiteAnzeigen address all four by index, so they must exist before either runs.
bool ADRDruckenFrm::seitenAnlegen()
{
    for (std::int16_t i = 0; i < 4; ++i) Frm.add(i, {0, 0, 9000, 4500});
    return true;
}

// Sets texts, places the controls, adapts the window to the action and shows the first step. The
// action, the match range and the address class are read here, so they must be set before the
// window loads.
void ADRDruckenFrm::Form_Load()
{
    auto& s = lang::Sprache();
    setWidth(9000);
    setHeight(5400);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    const std::int32_t frmTexte[4] = {5800, 31215, 21245, 31245};
    for (std::int16_t i = 0; i < 4; ++i) Frm(i).setCaption(s.ResS(frmTexte[i]));
    Cmd(0).setCaption(s.ResS(27280));
    Cmd(1).setCaption(s.ResS(31255));
    Cmd(2).setCaption(s.ResS(815));
    L0(0).setCaption(s.ResS(5820));
    L0(1).setCaption(s.ResS(31205));
    const std::int32_t chkTexte[6] = {5805, 5815, 5825, 5830, 6720, 31210};
    for (std::int16_t i = 0; i < 6; ++i) Chk(i).setCaption(s.ResS(chkTexte[i]));
    // The labels are reached through their index in the table, as their order differs from that of
    // the fields.
    for (const Feld& d : Felder) L1(d.label).setCaption(s.ResS(d.text));
    L1(20).setBorderStyle(1);
    CSCmd.setToolTipText(s.ResS(5790));
    L3(0).setCaption(s.ResS(31250));
    L3(1).setCaption(s.ResS(15175));
    L1(9).setCaption(s.ResS(15175));
    CmdPrint(0).setCaption(s.ResS(4845));
    CmdPrint(1).setCaption(s.ResS(4840));
    cmdFreieListen.setCaption(s.ResS(27110) + "...");
    L0(1).setVisible(false);
    L0(2).setVisible(false);
    cmdFreieListen.setVisible(false);
    // The order of these entries is the list type: 0 master sheet, 1 address list, 2 telephone
    // list, 3 free list. listenArt, SeiteAnzeigen and bestätigen rely on these numbers.
    Cmb0.AddItem(s.ResS(31195));
    Cmb0.AddItem(s.ResS(3010));
    Cmb0.AddItem(s.ResS(3010) + " " + s.ResS(3025));
    Cmb0.AddItem(s.ResS(31200));
    Cmb0.setListIndex(0);
    Im(0).setText(matchVon_);
    Im(1).setText(matchBis_);
    AuswahlGridEinrichten(SS);
    // A hidden helper grid that bestätigen passes to SteuerdateiErstellen.
    SteuerGridEinrichten(SSSaveSB);
    SSSaveSB.setVisible(false);

    // Layout.
    const double b32 = ui::L_GetSystemMetrics(32), b33 = ui::L_GetSystemMetrics(33);
    // Taken after the window has got its size, since the positions below are derived from it.
    const double w = ScaleWidth(), h = ScaleHeight();
    // The three step pages lie on top of each other and leave 500 units at the bottom for the step
    // buttons.
    for (std::int16_t i = 0; i < 3; ++i) {
        Frm(i).Move(0, 0, w, h - 500);
        Frm(i).setVisible(false);
    }
    Frm(3).setVisible(false);
    // Placed from right to left: cancel at the edge, then next and back, each measured from its
    // right neighbour, so the order of these lines matters.
    Cmd(2).Move(w - Cmd(2).Width() - b32, h - Cmd(2).Height() - b33, Cmd(2).Width(), Cmd(2).Height());
    Cmd(1).Move(Cmd(2).Left() - Cmd(1).Width() - 2 * b32, Cmd(2).Top(), Cmd(1).Width(), Cmd(1).Height());
    Cmd(0).Move(Cmd(1).Left() - Cmd(0).Width() - b32, Cmd(2).Top(), Cmd(0).Width(), Cmd(0).Height());
    SS.Move(b32, 300, Frm(2).Width() - 2 * b32, Frm(2).Height() - 1000);
    SSSaveSB.Move(b32, SS.Top() + SS.Height(), 100, 100);
    ui::SS_FitColumn(SS, 3);
    CmdPrint(0).Move(Frm(2).Width() - CmdPrint(0).Width() - 2 * b32, Frm(2).Height() - CmdPrint(0).Height() - 2 * b33,
                     CmdPrint(0).Width(), CmdPrint(0).Height());
    CmdPrint(1).Move(CmdPrint(0).Left() - CmdPrint(1).Width() - b32, CmdPrint(0).Top(), CmdPrint(1).Width(),
                     CmdPrint(1).Height());

    // The action's set-up.
    switch (aktion_) {
    case AktionListe:
        break;
    case AktionSteuerdatei:
        setCaption(s.ResS(31265));
        // The criteria page is cut off below the assignment boxes to make room for the
        // contact-person page, which this action shows beneath it in the same step.
        Frm(1).Move(0, 0, w, cmbZuOrdAdr(0).Top() + cmbZuOrdAdr(0).Height() + 2 * b33);
        Frm(3).Move(0, Frm(1).Top() + Frm(1).Height() + b33, w, 1000);
        // The missing height is what the lower page, with its border, reaches beyond the top of
        // the buttons. If it ends at 5000 and the buttons start at 4800, window and buttons both
        // move by 200.
        if (const double fehlt = Frm(3).Top() + Frm(3).Height() + b33 - Cmd(0).Top(); fehlt > 0) {
            // The window grows so that the step buttons stand below the
            // contact-person criteria.
            setHeight(Height() + fehlt);
            for (std::int16_t i = 0; i < 3; ++i)
                Cmd(i).Move(Cmd(i).Left(), Cmd(i).Top() + fehlt, Cmd(i).Width(), Cmd(i).Height());
        }
        CmdPrint(1).setVisible(false);
        CmdPrint(0).setCaption(s.ResS(25675, false, 1));
        break;
    case AktionEtiketten:
        setCaption(s.ResS(31260));
        break;
    case AktionDruckkennzeichen:
        setCaption(s.ResS(14945));
        CmdPrint(1).setVisible(false);
        CmdPrint(0).setCaption(s.ResS(25675, false, 1));
        break;
    default:
        setCaption(s.ResS(14945));
        CmdPrint(1).setVisible(false);
        CmdPrint(0).setCaption(s.ResS(30990));
        break;
    }
    // Print options exist only for lists; the other actions start with the criteria.
    SeiteAnzeigen(aktion_ == AktionListe ? 0 : 1);

    // Assignment boxes.
    if (adr_) {
        std::vector<std::string> namen;
        cmbZuOrdAdr(0).Clear();
        // Entry 0 stands for no assignment, so the tables, which count from 1, keep their number
        // as list index.
        cmbZuOrdAdr(0).AddItem(s.ResS(12875));
        const std::int16_t n = adr_->GetZuordBez("ADRESSEN", namen);
        // Bounded by the reported count and by the size of the vector, whichever is smaller.
        for (std::int16_t i = 1; i <= n && std::size_t(i) < namen.size(); ++i) cmbZuOrdAdr(0).AddItem(namen[std::size_t(i)]);
        // Without tables the box shows no selection.
        if (n > 0) cmbZuOrdAdr(0).setListIndex(0);
        namen.clear();
        cmbZuOrdPer(0).Clear();
        cmbZuOrdPer(0).AddItem(s.ResS(12875));
        const std::int16_t m = adr_->GetZuordBez("ANSPRECHPERSONEN", namen);
        for (std::int16_t i = 1; i <= m && std::size_t(i) < namen.size(); ++i) cmbZuOrdPer(0).AddItem(namen[std::size_t(i)]);
        cmbZuOrdPer(0).setListIndex(0);
    }
}

// For the quick print, goes through the wizard once by pressing its own buttons: next twice leads
// from the options over the criteria to the filled selection, then the first print button confirms
// it. The flag is set before anything else, so that a further activation does not print again.
void ADRDruckenFrm::Form_Activate()
{
    if (!quickPrint_ || quickPrintGelaufen_) return;
    quickPrintGelaufen_ = true;
    Hide();
    Cmd(1).setValue(true);
    Cmd(1).setValue(true);
    CmdPrint(0).setValue(true);
}

void ADRDruckenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        // The help topic is chosen by the action number.
        ui::Allgem().ContextHelp(*this, std::to_string(aktion_), "");
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

// Adapts the options to the chosen list type. Everything is first put back to enabled and the free
// list controls are hidden, then the type's limits are applied. An option unchecked here stays
// unchecked when a later type enables it again.
void ADRDruckenFrm::listenArt()
{
    L0(1).setVisible(false);
    L0(2).setVisible(false);
    cmdFreieListen.setVisible(false);
    for (std::int16_t i = 1; i <= 5; ++i) Chk(i).setEnabled(true);
    Cmd(1).setEnabled(true);
    // on: enabled, value kept; off: disabled and unchecked.
    static constexpr bool an[4][5] = {
        {false, true, true, true, true},     // master sheet
        {true, false, false, false, false},  // address list
        {true, false, false, true, false},   // telephone list
        {true, false, false, false, false},  // free list
    };
    // A box without selection reports -1 and is treated as the master sheet.
    const std::int32_t art = std::clamp<std::int32_t>(Cmb0.ListIndex(), 0, 3);
    // Option 0, printing the criteria, is open to all types and missing from the table, hence i -
    // 1. For the telephone list options 1 and 4 stay, while 2, 3 and 5 are switched off.
    for (std::int16_t i = 1; i <= 5; ++i)
        if (!an[art][i - 1]) {
            Chk(i).setValue(forms::vbUnchecked);
            Chk(i).setEnabled(false);
        }
    if (art == 3) {
        L0(1).setCaption(lang::Sprache().ResS(31205));
        L0(1).setVisible(true);
        L0(2).setVisible(true);
        cmdFreieListen.setVisible(true);
        // Without a template the free list cannot go on; SeiteAnzeigen applies the same condition
        // when the user comes back to this step.
        if (base::Trim(L0(2).Caption()).empty()) Cmd(1).setEnabled(false);
    }
    SS.setCol(6);
    SS.setColHidden(true);
    ui::SS_FitColumn(SS, 3);
}

// The label caption is the store for the chosen file: bestätigen reads the template from it. An
// empty result therefore also drops an earlier choice and blocks the next button.
void ADRDruckenFrm::freieListeWählen()
{
    auto& s = lang::Sprache();
    DateiDialog d;
    d.titel = s.ResS(31275);
    d.filter = s.ResS(31280) + " (*.AdDrVo)|*.AdDrVo";
    d.flags = 2054;
    const std::string gewählt = DateiWählen(d);
    L0(2).setCaption(gewählt);
    Cmd(1).setEnabled(!gewählt.empty());
}

// Refills the value box to match the table chosen in the left box, for addresses or contact
// persons. With entry 0 or no selection it stays empty, so its list index is -1.
void ADRDruckenFrm::zuordnung(bool personen)
{
    forms::ControlArray<forms::ComboBox>& box = personen ? cmbZuOrdPer : cmbZuOrdAdr;
    box(1).Clear();
    if (!adr_ || box(0).ListIndex() <= 0) return;
    std::vector<std::string> werte;
    adr_->GetZuordWahl(personen ? "ANSPRECHPERSONEN" : "ADRESSEN", box(0).Text(), werte);
    // Element 0 of the values is passed over, as with the table names.
    for (std::size_t i = 1; i < werte.size(); ++i) box(1).AddItem(werte[i]);
    if (box(1).ListCount() > 0) box(1).setListIndex(0);
}

// Collects the fields as they stand, both for filling the selection and for printing. The two
// indexes of an assignment count differently: the table box begins with the entry for none, the
// value box does not, so the second table with its third value gives 2 and 2. No table gives 0, no
// value -1.
AuswahlKriterien ADRDruckenFrm::Kriterien()
{
    AuswahlKriterien k;
    for (std::int16_t i = 0; i < 18; ++i) k.Im[std::size_t(i)] = Im(i).Text();
    k.zuoAdrTabelle = std::int16_t(std::max<std::int32_t>(cmbZuOrdAdr(0).ListIndex(), 0));
    k.zuoAdrWert = std::int16_t(cmbZuOrdAdr(1).ListIndex());
    k.zuoPerTabelle = std::int16_t(std::max<std::int32_t>(cmbZuOrdPer(0).ListIndex(), 0));
    k.zuoPerWert = std::int16_t(cmbZuOrdPer(1).ListIndex());
    k.maxAnsp = std::int16_t(std::clamp<std::int32_t>(CSSpin1.Value(), 1, 100));
    return k;
}

// Shows one step and sets the buttons that are allowed in it. Values outside the range are drawn
// in, so -1 gives 0 and 3 gives 2. Entering the last step fills the selection anew from the
// current criteria.
void ADRDruckenFrm::SeiteAnzeigen(std::int16_t s)
{
    schritt_ = std::clamp<std::int16_t>(s, 0, 2);
    for (std::int16_t i = 0; i < 4; ++i) Frm(i).setVisible(false);
    Frm(schritt_).setVisible(true);
    if (schritt_ == 1 && aktion_ == AktionSteuerdatei) Frm(3).setVisible(true);
    // A separate printer button is offered only to the actions numbered below the control file.
    CmdPrint(1).setVisible(aktion_ < AktionSteuerdatei);
    // Lets the new page be painted before a possibly long filling starts.
    forms::DoEvents();
    switch (schritt_) {
    case 0:
        Cmd(0).setEnabled(false);
        // The free list goes on only with its template.
        Cmd(1).setEnabled(Cmb0.ListIndex() != 3 || !base::Trim(L0(2).Caption()).empty());
        fokus(*this, Cmb0);
        break;
    case 1:
        // Only the list print has a step before the criteria to go back to.
        Cmd(0).setEnabled(aktion_ == AktionListe);
        Cmd(1).setEnabled(true);
        fokus(*this, Im(0));
        break;
    default:
        Cmd(0).setEnabled(true);
        Cmd(1).setEnabled(false);
        // Both confirm buttons are locked while the grid fills, so that no half-filled selection
        // can be confirmed.
        CmdPrint(0).setEnabled(false);
        CmdPrint(1).setEnabled(false);
        if (adr_) {
            forms::Screen().setMousePointer(forms::vbHourglass);
            AuswahlFuellen(*adr_, Kriterien(), aktion_, SS);
            forms::Screen().setMousePointer(forms::vbDefault);
        }
        // Also an empty selection may be confirmed.
        CmdPrint(0).setEnabled(true);
        CmdPrint(1).setEnabled(true);
        fokus(*this, SS);
        break;
    }
}

void ADRDruckenFrm::imKeyDown(std::int16_t i, std::int16_t& KeyCode, std::int16_t Shift)
{
    // Runs first and gets the key by reference, so the tests below see what it leaves of the key.
    ui::E_KeyDown("M", Im(i), KeyCode, Shift);
    if (KeyCode == forms::vbKeyReturn) {
        KeyCode = 0;
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (KeyCode == forms::vbKeyF2 && (i == 0 || i == 1)) {
        // The key is passed on before it is cleared, because the search window is given the key
        // that opened it.
        adresseSuchen(i, KeyCode);
        KeyCode = 0;
    } else if (KeyCode == forms::vbKeyF2 && i == 8) {
        KeyCode = 0;
        brancheWählen();
    } else if (KeyCode == forms::vbKeyF2 && i == 17) {
        KeyCode = 0;
        landWählen();
    } else if (KeyCode == 89 && Shift == 2 && i == 17) {
        KeyCode = 0;
        Im(17).setText("");
        L1(20).setCaption("");
    }
}

void ADRDruckenFrm::adresseSuchen(std::int16_t i, std::int16_t key)
{
    std::string start = Im(i).Text();
    // An empty upper bound starts its search at the lower bound, which is where the range begins.
    if (i == 1 && base::Trim(start).empty() && !base::Trim(Im(0).Text()).empty()) start = Im(0).Text();
    auto such = std::make_unique<ADRSuchen3Frm>();
    such->setPF2F3Key(key);
    such->setPStartMatch(base::RTrim(start));
    such->Form_Open();
    const bool ok = such->pOk();
    // The result is fetched before the search window is unloaded. Without a confirmed choice the
    // field keeps its text.
    const std::string match = ok ? such->pAdrMatch() : std::string();
    forms::Unload(*such);
    if (ok) Im(i).setText(match);
}

void ADRDruckenFrm::brancheWählen()
{
    std::string nummer;
    if (!adr_ || !BrancheAuswählen(*adr_, lang::Sprache().ResS(6030), nummer)) return;
    // The number goes directly after the text; the user types any separator.
    const std::string text = base::RTrim(Im(8).Text()) + base::RTrim(nummer);
    Im(8).setText(text);
    // The cursor goes to the end, ready for a further separator.
    Im(8).ctrl().setSelStart(std::int32_t(base::Len(text)));
}

void ADRDruckenFrm::landWählen()
{
    if (!adr_) return;
    const auto tabelle = adr_->GetLänderCodeTabelle(1);
    // With fewer than two entries no chooser opens and only the focus is set.
    if (tabelle.size() > 1) {
        const std::int32_t n = std::int32_t(tabelle.size());
        base::Variant werte = base::Variant::array({{1, n}, {1, 2}});
        for (std::int32_t r = 1; r <= n; ++r) {
            const auto& z = tabelle[std::size_t(r - 1)];
            // The viewer's array counts rows from 1 and the table from 0, so viewer row 3 is table
            // entry 2; the result below is converted the same way.
            werte.at(r, 1) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(z.first), 5) : z.first);
            werte.at(r, 2) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(z.second), 40) : z.second);
        }
        std::int32_t zeile = 0;
        bool ok = false;
        ui::ShowArrayViewer(2, lang::Sprache().ResS(31270), werte, zeile, ok);
        // The row is checked against the table size before it is used as an index.
        if (ok && zeile >= 1 && zeile <= n) {
            Im(17).setText(tabelle[std::size_t(zeile - 1)].first);
            L1(20).setCaption(tabelle[std::size_t(zeile - 1)].second);
        }
    }
    fokus(*this, Im(17));
}

// Carries out the action on the selection and closes the window. Lists and labels go through the
// print object for either button; the other actions answer only to button 0.
void ADRDruckenFrm::bestätigen(std::int16_t index)
{
    if (aktion_ == AktionListe) Hide();
    const bool liste = aktion_ == AktionListe || aktion_ == AktionEtiketten;
    if (liste && adr_) {
        druck_ = std::make_unique<ADRListenDruck>(*adr_, SS);
        // The first button uses the mode held in bildschirm_, the second goes to the printer.
        druck_->modus = index == 0 ? bildschirm_ : prevora::PREV_MODE_DRUCKER;
        druck_->quickPrint = quickPrint_;
        // Criteria and options have to be complete before one of the print calls below, which take
        // no arguments.
        druck_->kriterien = Kriterien();
        ListenOptionen& o = druck_->optionen;
        o.kriterien = Chk(0).Value() == forms::vbChecked;
        o.umbruch = Chk(1).Value() == forms::vbChecked;
        o.anmerkungen = Chk(2).Value() == forms::vbChecked;
        o.branchen = Chk(3).Value() == forms::vbChecked;
        o.ansprech = Chk(4).Value() == forms::vbChecked;
        o.weitere = Chk(5).Value() == forms::vbChecked;
        if (aktion_ == AktionEtiketten) {
            druck_->DruckeEtiketten();
        } else {
            switch (Cmb0.ListIndex()) {
            case 1: druck_->DruckeAdressliste(); break;
            case 2: druck_->DruckeTelefonliste(); break;
            case 3:
                druck_->freieVorlage = L0(2).Caption();
                druck_->DruckeFreieListe();
                break;
            // Also taken when nothing is selected, in line with listenArt.
            default: druck_->DruckeStammblatt(); break;
            }
        }
        // The preview opens only in screen mode and if the run left a print object, and it does so
        // before the window unloads.
        if (druck_->modus == prevora::PREV_MODE_BILDSCHIRM && druck_->pp()) druck_->pp()->Show(true);
    } else if (index == 0 && adr_) {
        switch (aktion_) {
        case AktionSteuerdatei:
            forms::DoEvents();
            // A failure is reported with the text the call has left in steuerFehler_; the window
            // closes afterwards all the same.
            if (!SteuerdateiErstellen(*adr_, SS, SSSaveSB, steuerDatName_, steuerFehler_))
                forms::MsgBox(steuerFehler_, forms::vbExclamation, lang::Sprache().ResS(780));
            break;
        case AktionDruckkennzeichen:
            DruckkennzeichenSetzen(*adr_, SS);
            break;
        case AktionXMLExport:
            // The window takes no input while the export works on its grid.
            setEnabled(false);
            adr_->XML_Export(SS);
            setEnabled(true);
            break;
        case AktionUebergabe:
            setEnabled(false);
            AdressexportSchreiben(SS, AdressexportDatei());
            setEnabled(true);
            break;
        case AktionOutlook:
            setEnabled(false);
            Hide();
            // The grid with the selection belongs to this window, so the window is only hidden and
            // not yet unloaded.
            ShowADRtoOutLookFrm(SS);
            setEnabled(true);
            break;
        default:
            break;
        }
    }
    forms::Unload(*this);
}

// Opens the wizard for one action and returns when its modal window has ended. All values are set
// before Show, because loading the form already reads them. The form keeps only the address of
// adr, which therefore has to exist for the whole call.
void ShowADRDruckenFrm(ADRV3Cls& adr, std::int16_t aktion, const std::string& steuerDatName,
                       const std::string& matchVon, const std::string& matchBis, bool stammBlattQuickPrint)
{
    auto f = std::make_unique<ADRDruckenFrm>();
    f->setPcADR(&adr);
    f->setP_Aktion(aktion);
    f->setP_SteuerDatName(steuerDatName);
    f->setMatchVon(matchVon);
    f->setMatchBis(matchBis);
    f->setStammBlattQuickPrint(stammBlattQuickPrint);
    f->Show(forms::vbModal);
    forms::Unload(*f);
}

} // namespace address
