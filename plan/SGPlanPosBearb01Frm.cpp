// The position window: preparing, loading and saving a position, the tabs,
// keys and stepping, the predecessors grid, bar colour, pattern and labels,
// and the five text tabs on one word processor.
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/LVZeileEinfuegen.h"

#include "lv/LVTexte.h"

#include "plan/GWSatz.h"
#include "plan/PlanZeilen.h"
#include "plan/ListenFenster.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/PlanDruckLink.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FilePaths.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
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
#include "platform/gfx/Handles.h"
#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/TXRoutines.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/frmPosCmDialog.h"

#include <cmath>

namespace plan {

namespace {

// The place in this list is the value of pos_.Art and of the combo box's ListIndex alike: 0, 1 or
// 2. A new order here would give stored positions another kind.
constexpr const char* kArten[3] = {"Leistung/Gewerk", "Gefährdung", "Maßnahme"};
constexpr const char* kTabs[8] = {" - Allgemein", " - Vorgänger", " - Beschriftung", " - Text",
                                  " - LV Positionen", " - Regelwerk", " - Pläne", " - Notizen"};
// Label box k shows chart caption line kZeile[k]; its apply bit is
// 2 ^ (line - 1).
constexpr int16_t kZeile[5] = {1, 3, 2, 4, 5};
constexpr const char* kBeschriftung[5] = {"Links", "Rechts", "Oben", "Unten", "Innen"};
// Blue, since Windows keeps the blue part of a colour in the highest of the three bytes. It stands
// in for a negative colour and colours the sample bar.
constexpr int32_t kBlau = 0xFF0000;

// Takes away the blanks at the end, with which the record fields are filled up; blanks at the
// front or inside stay.
std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

int32_t zahl(const std::string& s)
{
    const std::string t = base::Trim(s);
    if (t.empty())
        return 0;
    double v = 0;
    // A cell without a number counts as 0; beyond the range of a Long too.
    if (base::readDecimal(t, v) == 0 || !(std::fabs(v) < 2147483647.5))
        return 0;
    // Rounds halves away from zero: "2,5" read as 2.5 gives 3 and -2.5 gives -3. The limit tested
    // above ends at half a unit past the largest Long, so 2147483647.4 still rounds into range;
    // written as a negated "less than", the test also turns away a value that is not a number.
    return int32_t(std::lround(v));
}

} // namespace

// ------------------------------------------------------------ predecessors

std::vector<VorgEintrag> VorgaengerListe(const std::string& text)
{
    std::vector<VorgEintrag> liste;
    // An entry starts behind a \x16 mark and runs to the next mark or the end. Text before the
    // first mark is ignored, and a text without any mark gives an empty list.
    std::size_t p = text.find('\x16');
    while (p != std::string::npos) {
        const std::size_t q = text.find('\x16', p + 1);
        const std::string e = text.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
        p = q;
        VorgEintrag v;
        // Nine characters are the least an entry can have: six for the number, one for the link
        // kind, one or more for the lag and one at the end. "    12" + "1" + "-3" + "7" is ten
        // long: Nr 12, Art 1, and the lag from position 7 with length 10 - 8 = 2, so -3.
        if (e.size() >= 9) {
            v.Nr = zahl(e.substr(0, 6));
            v.Art = int16_t(e[6] - '0');
            // Between the type and the closing calendar digit: the lag,
            // however wide the chart wrote it.
            v.Abstand = zahl(e.substr(7, e.size() - 8));
        }
        // An entry that is too short goes in as well, unfilled, so the list is as long as the
        // number of marks. LoadPosition passes over entries whose Nr is not above 0.
        liste.push_back(v);
    }
    return liste;
}

// The reverse of VorgArtText. Blanks around the text do not matter, capitals do: "EA" gives 1,
// "ea" gives 0. 0 means no valid kind, and SavePosition then leaves that link as it is.
int16_t VorgArtAusText(const std::string& text)
{
    const std::string t = base::Trim(text);
    for (int16_t a = 1; a <= 4; ++a)
        if (t == VorgArtText(a))
            return a;
    return 0;
}

const char* VorgArtText(int16_t art)
{
    switch (art) {
    case 1: return "EA";
    case 2: return "AA";
    case 3: return "EE";
    case 4: return "AE";
    default: return "";
    }
}

// ------------------------------------------------------------ the window

SGPlanPosBearb01Frm::SGPlanPosBearb01Frm() : Form("SGPlanPosBearb01Frm")
{
    setCaption("SiGe-Position bearbeiten");
    // With key preview the form sees a key before the control that has the focus. taste depends on
    // it to catch F11, F12, Alt+Home and the others from whatever field the user is in.
    setKeyPreview(true);
    ToBa.setContainer(&TBPic);
    for (int16_t i = 0; i <= 3; ++i)
        SSPan.add(i, {0, 900, 7600, 3800});
    // Header: number, kind and designation, above every tab.
    L.add(0, {120, 120, 1100, 255}).setCaption("Nummer:");
    L.add(1, {3900, 120, 600, 255}).setCaption("Art:");
    L.add(2, {120, 480, 1100, 255}).setCaption("Bezeichnung:");
    L.add(3, {1320, 120, 1500, 255});
    for (forms::Control* c : std::initializer_list<forms::Control*>{&L(0), &L(1), &L(2), &L(3), &Im, &Cmb})
        c->setContainer(&SSPanHeader);
    Cmb.setLeft(4560);
    // Style 2 is the pure drop-down list: the kind can be chosen but not typed, so ListIndex stays
    // within the entries of kArten.
    Cmb.setStyle(2);
    // The designation is for reading here; the field also serves as the place where the focus
    // rests on tabs 1 and 2, from where imTaste leads into the predecessors.
    Im.ctrl().setReadOnly(true);
    Im.ctrl().setMaxLength(43);

    // Tab 1: colour, pattern and the dates.
    L.add(4, {120, 240, 1200, 255}).setCaption("Farbe:");
    L.add(5, {120, 720, 1200, 255}).setCaption("Muster:");
    Pic1.Move(1380, 225, 735, 285);
    btnBalkenFarbe.Move(2220, 210, 1500, 315);
    btnBalkenFarbe.setCaption("Balken&farbe ...");
    Pic2.Move(1380, 705, 735, 285);
    btnBalkenMuster.Move(2220, 690, 1500, 315);
    btnBalkenMuster.setCaption("Balken&muster ...");
    Frm.add(0, {120, 1260, 5400, 1500}).setCaption("Terminberechnung");
    L.add(6, {120, 300, 1800, 255}).setCaption("Frühester Beginn:");
    L.add(7, {2040, 285, 1500, 285});
    L.add(8, {120, 660, 1800, 255}).setCaption("Frühestes Ende:");
    L.add(9, {2040, 645, 1500, 285});
    L.add(10, {120, 1020, 1800, 255}).setCaption("Dauer in Tagen:");
    L.add(11, {2040, 1005, 1500, 285});
    for (forms::Control* c : std::initializer_list<forms::Control*>{&L(4), &L(5), &Pic1, &btnBalkenFarbe, &Pic2,
                                                                   &btnBalkenMuster, &Frm(0)})
        c->setContainer(&SSPan(0));
    for (int16_t i = 6; i <= 11; ++i)
        L(i).setContainer(&Frm(0));

    // Tab 2: predecessors and the legend of the link kinds.
    SSV.Move(120, 120, 4800, 3000);
    SSV.setContainer(&SSPan(1));
    // The cell editor lies in the same panel as the grid, so both count their position from the
    // same corner. It stays invisible until VorgEditorSchalten needs it.
    ItV.setContainer(&SSPan(1));
    ItV.setVisible(false);
    Frm.add(1, {5040, 120, 2460, 1500}).setCaption("Mögliche Eingaben Spalte ArtV");
    Frm(1).setContainer(&SSPan(1));
    const char* legende[4] = {"EA ... Ende-Anfang", "AA ... Anfang-Anfang", "EE ... Ende-Ende", "AE ... Anfang-Ende"};
    for (int16_t i = 0; i < 4; ++i) {
        L.add(int16_t(12 + i), {120, 300 + 270.0 * i, 2200, 255}).setCaption(legende[i]);
        L(int16_t(12 + i)).setContainer(&Frm(1));
    }

    // Tab 3: the five bar labels, applying them to all bars, the preview.
    for (int16_t k = 0; k < 5; ++k) {
        // Rows 390 twips apart, starting at 120: box 0 lies at 120, box 4 at 1680. Label, text box
        // and check box of one row share the index k, the label as L(16 + k).
        const double top = 120 + 390.0 * k;
        L.add(int16_t(16 + k), {120, top + 15, 900, 255}).setCaption(kBeschriftung[k]);
        ImTxt.add(k, {1080, top, 4800, 285});
        ImTxt(k).ctrl().setMaxLength(80);
        ChkApply.add(k, {6000, top, 300, 255});
        for (forms::Control* c : std::initializer_list<forms::Control*>{&L(int16_t(16 + k)), &ImTxt(k), &ChkApply(k)})
            c->setContainer(&SSPan(2));
    }
    L.add(21, {1080, 2115, 4800, 255}).setCaption("Markierte Beschriftungen auf alle Balken anwenden:");
    L(21).setWordWrap(true);
    L(21).setContainer(&SSPan(2));
    CmdApply.Move(6000, 2085, 1200, 315);
    CmdApply.setCaption("Anwenden");
    CmdApply.setContainer(&SSPan(2));
    BZPBsp.Move(120, 2640, 7300, 1000);
    BZPBsp.setContainer(&SSPan(2));

    // Tabs 4 to 8: one word processor.
    SSCmd.add(0, {6540, 0, 330, 330});
    SSCmd.add(1, {6870, 0, 330, 330});
    for (forms::Control* c : std::initializer_list<forms::Control*>{&TxtBut1, &SSCmd(0), &SSCmd(1), &TXRuler1, &Txt1,
                                                                   &TXStatBar1})
        c->setContainer(&SSPan(3));

    Cmd.add(0, {7920, 600, 1215, 375}).setCaption("&Ok");
    Cmd.add(1, {7920, 1080, 1215, 375}).setCaption("&Abbrechen");
    Cmd.add(2, {7920, 1560, 1215, 375}).setCaption("&Übernehmen");

    // Form_Initialize: the predecessors' editing rules.
    vorgSpalten_ = base::Variant::array({{1, 4}, {1, 2}});
    // One entry per grid column: the input format goes into column 1 of vorgSpalten_ and the
    // greatest length into column 2. The cell editor gets this table at every change of cell.
    const char* arten[4] = {"#,0;;\\ \\", "a", "\\EA", "#,0;;\\ \\"};
    const int16_t laengen[4] = {3, 40, 2, 3};
    for (int32_t c = 1; c <= 4; ++c) {
        vorgSpalten_.at(c, 1) = base::Variant(arten[c - 1]);
        vorgSpalten_.at(c, 2) = base::Variant(laengen[c - 1]);
    }

    // ---- events
    Cmd.on(&forms::CommandButton::Click, [this](int16_t i) {
        // Button 0 saves and closes, 1 closes without saving, 2 saves and stays. Closing means
        // hiding: ShowPosDetail waits on the modal window, still reads values from it afterwards
        // and then unloads it.
        if (i == 0 || i == 2)
            SavePosition();
        if (i == 0 || i == 1)
            Hide();
    });
    ToBa.ButtonClick = [this](comctl::Tool& t) {
        // A tool is turned into the key that does the same and sent through taste, so tool and key
        // cannot drift apart. A tool without an entry leaves code at 0 and nothing happens.
        const std::string& k = t.Key();
        int16_t code = 0, shift = 0;
        if (k == "ID_SUCHEN")
            code = forms::vbKeyF2;
        else if (k == "ID_PGUP")
            code = forms::vbKeyF11;
        else if (k == "ID_PGDN")
            code = forms::vbKeyF12;
        else if (k == "ID_HOME")
            code = forms::vbKeyHome, shift = forms::vbAltMask;
        else if (k == "ID_END")
            code = forms::vbKeyEnd, shift = forms::vbAltMask;
        else if (k == "ID_Help")
            code = forms::vbKeyF1;
        if (code != 0)
            taste(code, shift);
    };
    TabStrip.BeforeClick = [this](bool&) {
        // Before the click the strip still names the old tab, after it the new one. Leaving and
        // entering are therefore split over the two events, and the flag ties them together.
        tabWechsel_ = true;
        tabVerlassen(TabStrip.selectedIndex());
    };
    TabStrip.Click = [this] {
        if (!tabWechsel_)
            return;  // a click the strip did not announce
        tabWechsel_ = false;
        tabBetreten(TabStrip.selectedIndex());
    };
    Cmb.Click = [this] { artGewaehlt(); };
    btnBalkenFarbe.Click = [this] { farbeWaehlen(); };
    btnBalkenMuster.Click = [this] { musterWaehlen(); };
    Pic2.Paint = [this](gfx::Canvas& c) { musterMalen(c); };
    for (int16_t k = 0; k < 5; ++k) {
        ImTxt(k).GotFocus = [this, k] { ui::E_GotFocus(ImTxt(k)); };
        // On leaving the box its text goes to the sample bar, so the preview changes when the user
        // moves on and not with each letter.
        ImTxt(k).LostFocus = [this, k] {
            ui::E_LostFocus(ImTxt(k));
            setBspCaption(kZeile[k], k);
        };
        ImTxt(k).KeyDown = [this, k](std::int16_t& code, std::int16_t shift) { beschriftungTaste(k, code, shift); };
        ChkApply(k).Click = [this] { anwendenSchalten(); };
    }
    CmdApply.Click = [this] { aufAlleAnwenden(); };
    SSV.CellClick = [this](int32_t c, int32_t r) { vorgKlick(c, r); };
    ItV.KeyDown = [this](std::int16_t& code, std::int16_t shift) { vorgTaste(code, shift); };
    // The address of vorgGeaendert_ goes along so that typing in a cell can mark the links as
    // changed; SavePosition then recalculates them.
    ItV.KeyPress = [this](std::int16_t& k) { ui::E_KeyPress(ItV, k, &vorgGeaendert_); };
    // When the focus goes back to the header field on tab 2, the cell editor is put away with its
    // text written to the cell. Normal mode of the grid is the sign that it was on.
    Im.GotFocus = [this] {
        if (TabStrip.selectedIndex() == 2 && SSV.OperationMode() == grid::OpModeNormal)
            VorgEditorSchalten(2);
    };
    Im.KeyDown = [this](std::int16_t& code, std::int16_t shift) { imTaste(code, shift); };
    Txt1.KeyDown = [this](std::int16_t& code, std::int16_t shift) { txtTaste(code, shift); };
    Txt1.Change = [this] { caretVorSchlussmarke(); };
    Txt1.PosChange = [this] { caretVorSchlussmarke(); };
    TXStatBar1.MouseDown = [this](std::int16_t button, std::int16_t, double, double) {
        ui::TX_ZoomStep(button, Txt1);
    };
    SSCmd(0).Click = [this] {
        Txt1.setControlChars(!Txt1.controlChars());
        ui::L_SetFocus(Txt1);
    };
    SSCmd(1).Click = [this] { ui::Allgem().RechtschreibPrüfungInWord(lang::RTFText, Txt1); };
}

SGPlanPosBearb01Frm::~SGPlanPosBearb01Frm() = default;

SGBZPlanBearb02Frm& SGPlanPosBearb01Frm::editor() const
{
    // A window without pEditor works on the global editor window; one of the two must exist before
    // any method here runs.
    return pEditor ? *pEditor : *gSGBZPlanBearb02;
}

void SGPlanPosBearb01Frm::setPStartTab(int16_t tab)
{
    // Tabs count from 1 to 8, and a number outside that range becomes 1. Form_Load uses the value,
    // so it has to be set before the window is shown.
    startTab_ = tab < 1 || tab > 8 ? int16_t(1) : tab;
}

int16_t SGPlanPosBearb01Frm::pStartTab() const
{
    // Gives the tab selected now, not the one set with setPStartTab. ShowPosDetail reads it after
    // the window has closed to open the next position on the same tab.
    return int16_t(TabStrip.selectedIndex());
}

// ------------------------------------------------------------ preparing

void SGPlanPosBearb01Frm::InitToolBar()
{
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_SUCHEN", 3, "Suchen <F2>"}, Trenner()}, "Position"));
}

// Each size rests on one set before it: the button area on the tool bar, the tab strip on the
// button area, header and panels on the strip's client area. The order of the lines must therefore
// stay.
void SGPlanPosBearb01Frm::layout()
{
    TBPic.setBorderStyle(0);
    TBPic.setHeight(ToBa.Height());
    ToBa.setWidth(TBPic.Width());
    TabStrip.setLeft(0);
    TabStrip.setTop(TBPic.Height());
    // The 1500 twips kept free on the right hold the command buttons, which stand 120 from the
    // strip and are 1215 wide, 1335 together.
    TabStrip.setWidth(std::max(0.0, ScaleWidth() - 1500));
    TabStrip.setHeight(std::max(0.0, ScaleHeight() - TBPic.Height()));
    SSPanHeader.Move(TabStrip.ClientLeft(), TabStrip.ClientTop(), TabStrip.ClientWidth(), 900);
    for (int16_t i = 0; i <= 3; ++i) {
        // The four panels cover the same rectangle below the header, and the one in front is what
        // the user sees. The others are disabled so that the Tab key does not reach fields lying
        // behind.
        comctl::Panel3D& p = SSPan(i);
        p.Move(TabStrip.ClientLeft(), TabStrip.ClientTop() + SSPanHeader.Height(), TabStrip.ClientWidth(),
                       std::max(0.0, TabStrip.ClientHeight() - SSPanHeader.Height()));
        p.setCaption("");
        p.setEnabled(false);
    }
    SSPan(0).ZOrder(0);
    SSPan(0).setEnabled(true);
    SSPanHeader.ZOrder(0);
    for (int16_t i = 0; i <= 2; ++i)
        Cmd(i).setLeft(TabStrip.Width() + 120);
    // The text page: button bar with its two buttons, ruler, text, status bar.
    const double w = SSPan(3).Width() - 60;
    // Placed from right to left: the second button against the edge, the first beside it, and the
    // button bar takes the width that is left.
    SSCmd(1).setLeft(w - SSCmd(1).Width());
    SSCmd(0).setLeft(SSCmd(1).Left() - SSCmd(0).Width());
    TxtBut1.Move(30, 30, std::max(0.0, SSCmd(0).Left() - 30), SSCmd(0).Height());
    SSCmd(0).setTop(30);
    SSCmd(1).setTop(30);
    TXRuler1.Move(30, TxtBut1.Top() + TxtBut1.Height(), w - 30, 330);
    TXStatBar1.Move(30, SSPan(3).Height() - 315, w - 30, 285);
    // The text gets the height between ruler and status bar, but no less than 300 twips, so that a
    // very small window does not give a negative height.
    Txt1.Move(30, TXRuler1.Top() + TXRuler1.Height(), w - 30,
                      std::max(300.0, TXStatBar1.Top() - TXRuler1.Top() - TXRuler1.Height()));
}

void SGPlanPosBearb01Frm::Form_Load()
{
    // A. preparing
    geladen_ = false;
    setClientSize(9300, 5700);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    InitToolBar();
    // The strip comes with one tab, which gets its caption here; the loop adds the other seven.
    // They must be there before layout asks for the client area.
    TabStrip.Tabs().Item(1).setCaption(std::string("&1") + kTabs[0]);
    for (int i = 2; i <= 8; ++i)
        TabStrip.Tabs().Add(-1, {}, "&" + std::to_string(i) + kTabs[i - 1]);
    layout();
    Cmb.Clear();
    for (const char* a : kArten)
        Cmb.AddItem(a);
    // The kind can be changed on the first tab alone: tabBetreten enables the box there and
    // tabVerlassen disables it again.
    Cmb.setEnabled(false);
    // All labels lose their border first, then the four that show values get one: number, earliest
    // start, earliest end and duration.
    for (forms::Label* l : L.elements())
        l->setBorderStyle(0);
    for (int16_t i : {3, 7, 9, 11})
        L(i).setBorderStyle(1);

    SSV.setOperationMode(grid::OpModeReadOnly);
    SSV.setLockBackColor(forms::OLE_COLOR(core::glHfgE));
    SSV.setLockForeColor(forms::OLE_COLOR(core::glVfgE));
    const Spalte spalten[4] = {{"Nr.", core::L_Scale(5)},
                               {"Vorgangsname", core::L_Scale(17)},
                               {"ArtV", core::L_Scale(4)},
                               {"Zeitabstand in Tagen", core::L_Scale(10)}};
    SpaltenEinrichten(SSV, spalten, 0);
    ui::SS_SetBlock(SSV, 1, base::Variant(true), -1, -1, 1, 2);
    SSV.setRowHeight(0, SSV.RowHeight(0) * 2);
    // Column 1 carries the chart's number of the predecessor. It is hidden from the user, but
    // SavePosition and vorgLoeschen read it to find the link.
    SSV.setCol(1);
    SSV.setColHidden(true);
    ui::SS_FitColumn(SSV, 2);
    SSV.setCol(3);
    SSV.setRow(1);
    SSV.setAction(grid::ActionActiveCell);

    TxtBut1.setBorderStyle(0);
    // Text and bars are made known to each other in both directions: the text gets its three bars
    // here, and the bars get the text through attach.
    Txt1.setButtonBar(&TxtBut1);
    Txt1.setRuler(&TXRuler1);
    Txt1.setStatusBar(&TXStatBar1);
    TxtBut1.attach(&Txt1);
    TXRuler1.attach(&Txt1);
    TXStatBar1.attach(&Txt1);
    wordproc::PageSetup seite = Txt1.page();
    // A4 in twips, 210 by 297 mm at 1440 twips to the inch. The margins follow in InitTextControl.
    seite.width = 11906;
    seite.height = 16837;
    Txt1.setPage(seite);
    // The zoom follows the scaling of the form and is kept between 10 and 400: 100 at a factor of
    // 1.25 becomes 125.
    Txt1.setZoom(int16_t(std::clamp(std::lround(Txt1.zoom() * core::FormScaleFactor), 10L, 400L)));
    ui::TX_SetPrinter(Txt1, 1);
    auto& s = lang::Sprache();
    TXStatBar1.setProperty(8, base::Variant(s.ResS(2290)));
    TXStatBar1.setProperty(7, base::Variant(s.ResS(2285)));
    TXStatBar1.setProperty(6, base::Variant(s.ResS(2280)));
    SSCmd(0).setToolTipText("Steuerzeichen ein/aus");
    SSCmd(1).setToolTipText("Rechtschreibprüfung");

    // The preview chart: one sample bar around today.
    const int32_t heute = addon::EDate2Num(core::G_DatumHeute());
    plantrel::Day von = heute - 5, bis = heute + 5;
    BZPBsp.SetDateTime(von, bis);
    BZPBsp.setNumRows(3);
    BZPBsp.setEnableMouse(false);
    BZPBsp.setBackColor(BackColor());
    BZPBsp.setTaskHoehe(14);
    BZPBsp.setShowText(true);
    // The sample bar has the number 1, which setBspCaption uses to give it its captions. AddTask
    // takes the number by address, hence the variable.
    int32_t eins = 1;
    BZPBsp.AddTask(&eins, 2, "Bez", heute - 2, 6, 0, kBlau, 1, 2, 0);
    BZPBsp.setFS(1, 0);

    // Seven rows, counted from 1: the variable that goes into a label and the explanation the user
    // chooses by. beschriftungTaste inserts column 1 of the chosen row.
    platzhalter_ = base::Variant::array({{1, 7}, {1, 2}});
    const char* ph[7][2] = {{"<ZNR>", "Zeilennummer"},     {"<BEZ>", "Bezeichnung"},  {"<FB>", "frühester Beginn"},
                            {"<FE>", "frühestes Ende"},   {"<SB>", "spätester Beginn"},
                            {"<SE>", "spätestes Ende"},   {"<DA>", "Dauer"}};
    for (int r = 1; r <= 7; ++r) {
        platzhalter_.at(r, 1) = base::Variant(ph[r - 1][0]);
        platzhalter_.at(r, 2) = base::Variant(ph[r - 1][1]);
    }

    // Loading comes before the first tab is entered, since a text tab shows what LoadPosition has
    // put into texte_.
    LoadPosition();
    // The start tab, through the same steps as a click on it.
    if (startTab_ == 1) {
        // The first tab is selected already and would not report a click, so its entry is called
        // directly. Any other tab is selected through the strip, whose events then run
        // tabVerlassen and tabBetreten.
        tabBetreten(1);
    } else {
        TabStrip.Tabs().Item(startTab_).setSelected(true);
    }
    // Set last: until then SavePosition returns at once, so half-filled fields cannot be written
    // to the position.
    geladen_ = true;
}

// ------------------------------------------------------------ loading, saving

void SGPlanPosBearb01Frm::LoadPosition()
{
    SGBZPlanBearb02Frm& ed = editor();
    grid::Spread& ss = ed.SS(0);
    plantrel::PlantrelCtrl& bzp = ed.BZP;
    // The positions start behind 20 leading records, so grid row 1 is record 21. SavePosition
    // turns this round to get from the record to the row.
    satzNr_ = ss.ActiveRow() + 20;
    pos_ = PSGSatzLesen(PSGKan, satzNr_);
    // The raw record is kept as it was read. SavePosition compares it with the record it has
    // written to learn whether anything changed.
    abbild_ = core::DB_GetSatz(PSGKan, satzNr_, PSGSatzLaenge);
    artBeimLaden_ = pos_.Art;
    task_ = ed.GetTaskIDFromRow(ss.ActiveRow());

    // A bar needs both a task number for the row and a chart that knows it. Without one, colour
    // and pattern come from the record, and end date, captions and predecessors stay empty.
    const bool balken = task_ > 0 && bzp.TaskNr(task_) != -1;
    const int32_t fed = balken ? PlanTermin(pos_.Art, pos_.Beginn, pos_.Dauer, task_, bzp).ende : 0;
    const int32_t farbe = balken ? bzp.Farbe(task_) : pos_.Farbe;
    muster_ = balken ? bzp.Muster(task_) : pos_.Muster;
    for (int16_t k = 0; k < 5; ++k)
        ImTxt(k).setText(balken ? bzp.TaskCaption(task_, kZeile[k]) : std::string());

    CmdApply.setEnabled(false);
    // Stepping with F11 or F12 changes the position while a label box keeps the focus, so no focus
    // event comes. The box with the focus is therefore dressed by hand for its new state, editable
    // or read-only.
    forms::Control* fokus = forms::Screen().ActiveControl();
    for (int16_t k = 0; k < 5; ++k) {
        L(int16_t(16 + k)).setEnabled(balken);
        ChkApply(k).setEnabled(balken);
        ChkApply(k).setValue(0);
        ImTxt(k).ctrl().setReadOnly(!balken);
        if (fokus == &ImTxt(k)) {
            if (balken)
                ui::E_GotFocus(ImTxt(k));
            else
                ui::E_LostFocus(ImTxt(k));
        }
    }

    L(3).setCaption(rtrim(pos_.Nr));
    Im.setText(rtrim(pos_.Bezeichnung));
    // A start of 0 means that no date is set and is shown as an empty field.
    L(7).setCaption(pos_.Beginn != 0 ? core::G_Num2Datum(pos_.Beginn) : std::string());
    // Duration and end belong to kind 2, "Maßnahme"; the other kinds show both fields empty. The
    // end is also left out where no bar gave one and fed is still 0.
    if (pos_.Art == 2) {
        L(11).setCaption(base::CStr(base::Variant(pos_.Dauer)));
        L(9).setCaption(fed >= 1 ? core::G_Num2Datum(fed) : std::string());
    } else {
        L(11).setCaption("");
        L(9).setCaption("");
    }
    // The background of this box is also where the colour is kept: SavePosition and musterMalen
    // read it from here. A negative colour becomes blue.
    Pic1.setBackColor(forms::OLE_COLOR(farbe < 0 ? kBlau : farbe));
    const bool massnahme = pos_.Art == 2;
    L(5).setEnabled(massnahme);
    Pic2.setEnabled(massnahme);
    // The pattern dialog sits in the print layer, which registers it at start-up.
    btnBalkenMuster.setEnabled(massnahme && static_cast<bool>(planDruckLink().MusterWaehlen));
    // Setting ListIndex from code raises the same Click as a choice by the user. The flag keeps
    // artGewaehlt from asking its question while a position is being loaded.
    artWirdGesetzt_ = true;
    Cmb.setListIndex(pos_.Art >= 0 && pos_.Art <= 2 ? pos_.Art : 0);
    artWirdGesetzt_ = false;
    Pic2.Refresh();

    // Predecessors.
    const std::vector<VorgEintrag> vorg = balken ? VorgaengerListe(bzp.GetVorg2Task(task_)) : std::vector<VorgEintrag>{};
    // There is a row for each entry of the list, including those skipped below. The rows are
    // emptied first, since the grid may still hold the links of the position before.
    SSV.setMaxRows(int32_t(vorg.size()));
    for (int32_t r = 1; r <= SSV.MaxRows(); ++r)
        for (int32_t c = 0; c <= 4; ++c)
            SSV.SetText(c, r, base::Variant(""));
    // Valid links move up without gaps. Of three entries with numbers 7, 0 and 9, the first and
    // third fill rows 1 and 2, and row 3 stays empty; SavePosition skips it because its number
    // reads as 0.
    int32_t zeile = 0;
    for (const VorgEintrag& v : vorg) {
        if (v.Nr <= 0)
            continue;  // leaves an empty row at the end
        ++zeile;
        SSV.SetText(0, zeile, base::Variant(bzp.ZNr(v.Nr)));
        SSV.SetText(1, zeile, base::Variant(v.Nr));
        SSV.SetText(2, zeile, base::Variant(rtrim(bzp.TaskBezeichnung(v.Nr))));
        SSV.SetText(3, zeile, base::Variant(VorgArtText(v.Art)));
        base::Variant lag(v.Abstand);
        SSV.SetText(4, zeile, ui::SS_NumValue(lag));
    }
    SSV.setCol(3);
    SSV.setRow(1);
    SSV.setAction(grid::ActionActiveCell);
    sichtbareZeilen_ = ui::SS_VisibleRows(SSV);
    // Without links there is no cell to edit, so a cell editor left from the position before is
    // put away.
    if (SSV.MaxRows() == 0)
        VorgEditorSchalten(2);

    // Texts.
    for (int16_t i = 0; i < PosTextAnzahl; ++i) {
        // The chain of blocks is kept with each text, because SavePosition hands it back when the
        // text is written again.
        ketten_[std::size_t(i)] = PosKette(pos_.Start[std::size_t(i)]);
        texte_[std::size_t(i)] = PosTextLesen(PSFKan, PSFInd, i, pos_.Nr, ketten_[std::size_t(i)]);
    }
    // If a text tab is open while stepping, the word processor gets the new position's text here.
    // On tabs 1 to 3 the call does nothing.
    TextTabGetPut(1);
}

void SGPlanPosBearb01Frm::SavePosition()
{
    if (!geladen_)
        return;
    SGBZPlanBearb02Frm& ed = editor();
    grid::Spread& ss = ed.SS(0);
    plantrel::PlantrelCtrl& bzp = ed.BZP;
    // A combo box without a choice gives -1, which is stored as kind 0.
    pos_.Art = int16_t(std::max(0, Cmb.ListIndex()));
    pos_.Farbe = int32_t(Pic1.BackColor());
    pos_.Muster = muster_;
    bool balkenEntfernt = false;
    // Just a "Maßnahme" has a trade, common work, a duration and the free columns; for the other
    // kinds these fields are emptied before the record is written.
    if (pos_.Art != 2) {
        task_ = ed.GetTaskIDFromRow(ss.Row());
        pos_.Gemeinsamkeit.clear();
        pos_.GewerkNr.clear();
        if (task_ == 0)
            pos_.Beginn = 0;
        pos_.Dauer = 0;
        for (std::string& f : pos_.FreieSpalte)
            f.clear();
        if (artBeimLaden_ == 2) {
            // The user was told that links and time position go: the bar
            // and its links leave the chart, the record its bar and start.
            if (task_ > 0)
                bzp.RemoveTask(task_, 0);
            // With the number at 0 the part for bars at the end of this method is skipped, so
            // nothing is written to the bar just removed. balkenEntfernt remembers that the grid
            // row must be cleaned.
            task_ = 0;
            pos_.TaskID = 0;
            pos_.Beginn = 0;
            balkenEntfernt = true;
        }
    }
    // The text on the open tab still lives in the word processor. It has to come into texte_
    // before the loop writes the five texts.
    TextTabGetPut(2);
    for (int16_t i = 0; i < PosTextAnzahl; ++i) {
        std::vector<int32_t>& k = ketten_[std::size_t(i)];
        PosTextSchreiben(PSFKan, PSFInd, i, pos_.Nr, k, texte_[std::size_t(i)]);
        // Writing a text may give it another first block, so the start is taken from the chain
        // afterwards and put into the record. The texts must therefore be written before the
        // record.
        pos_.Start[std::size_t(i)] = k[1];
    }
    PSGSatzSchreiben(PSGKan, satzNr_, pos_);
    // The change date is not yet set at this point, so the comparison sees real changes alone.
    // Saving an untouched record keeps its old date; a changed one gets today's date and is
    // written a second time.
    if (core::DB_GetSatz(PSGKan, satzNr_, PSGSatzLaenge) != abbild_) {
        pos_.AendDatum = addon::EDate2Num(core::G_DatumHeute());
        PSGSatzSchreiben(PSGKan, satzNr_, pos_);
        // The new state becomes the measure for the next save, as "&Übernehmen" leaves the window
        // open and may be pressed again.
        abbild_ = core::DB_GetSatz(PSGKan, satzNr_, PSGSatzLaenge);
        ss.setReDraw(false);
        int32_t n = satzNr_;
        ed.ShowPSGSatz(n, false);
        if (balkenEntfernt) {
            // Record number back to grid row: record 21 is row 1. The cells that belonged to the
            // removed bar are emptied one by one.
            const int32_t row = satzNr_ - 20;
            for (int32_t c : {5, 6, 9, 18, 19, 20, 21})
                ss.SetText(c, row, base::Variant(""));
            ss.SetText(8, row, base::Variant(""));
        }
        ss.setReDraw(true);
    }
    // From here on the new kind counts as the loaded one, so a second save does not try to remove
    // the bar again and artGewaehlt asks by the current kind.
    artBeimLaden_ = pos_.Art;
    if (task_ > 0 && bzp.TaskNr(task_) != -1) {
        bzp.setFarbe(task_, pos_.Farbe);
        bzp.setMuster(task_, muster_);
        // Puts the text of the cell being edited into the grid; without it the loop would read
        // that cell's old value.
        VorgEditorSchalten(2);
        for (int32_t r = 1; r <= SSV.MaxRows(); ++r) {
            const int32_t vorg = zahl(SSV.cellText(1, r));
            const int16_t art = VorgArtAusText(SSV.cellText(3, r));
            if (vorg <= 0 || art == 0)
                continue;  // no valid kind typed: the link keeps its own
            bzp.EditBeziehung(vorg, task_, art, zahl(SSV.cellText(4, r)), 2, 3);
        }
        // The links are recalculated once after the loop, and just when one was edited. The mark
        // is taken back so that the next save starts afresh.
        if (vorgGeaendert_) {
            bzp.RecalcBeziehungen();
            vorgGeaendert_ = false;
        }
        for (int16_t k = 0; k < 5; ++k) {
            const std::string t = base::Trim(ImTxt(k).Text());
            // Captions are compared without the blanks around them, and a line is set when it
            // differs from what the chart holds.
            if (t != bzp.TaskCaption(task_, kZeile[k]))
                bzp.setTaskCaption(task_, kZeile[k], t);
        }
        bzp.setAutoRedraw(true);
        bzp.Redraw();
    }
}

// ------------------------------------------------------------ frame

void SGPlanPosBearb01Frm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // Any other way of unloading passes, among them the call in ShowPosDetail that ends the
    // window.
    if (UnloadMode == forms::vbFormControlMenu) {
        // The close box hides without saving; the editor unloads the window.
        Cancel = 1;
        Hide();
    }
}

void SGPlanPosBearb01Frm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    taste(KeyCode, Shift);
}

void SGPlanPosBearb01Frm::taste(std::int16_t& KeyCode, std::int16_t Shift)
{
    forms::Control* fokus = forms::Screen().ActiveControl();
    const bool imZellEditor = fokus == &ItV;
    if (KeyCode == forms::vbKeyF1) {
        ui::Allgem().ContextHelp(*this, "", "");
        return;
    }
    if (KeyCode == forms::vbKeyEscape) {
        // Escape keeps the changes, unlike "&Abbrechen", which hides the window without saving.
        SavePosition();
        Hide();
        return;
    }
    if (imZellEditor)
        return;  // the cell editor keeps every other key
    const int32_t zeilen = editor().SS(0).MaxRows();
    const int32_t aktiv = editor().SS(0).ActiveRow();
    const bool alt = Shift == forms::vbAltMask;
    if (KeyCode == forms::vbKeyF11 && Shift == 0) {
        // A key that was used is set to 0 so that the focused control does not act on it as well.
        // This holds for the four stepping keys.
        KeyCode = 0;
        // On the first row the step leads to the same row, which saves and loads the position
        // again. F12 does likewise on the last.
        schritt(aktiv > 1 ? aktiv - 1 : aktiv);
    } else if (KeyCode == forms::vbKeyF12 && Shift == 0) {
        KeyCode = 0;
        schritt(aktiv < zeilen ? aktiv + 1 : aktiv);
    } else if (KeyCode == forms::vbKeyHome && alt) {
        KeyCode = 0;
        schritt(1);
    } else if (KeyCode == forms::vbKeyEnd && alt) {
        KeyCode = 0;
        schritt(zeilen);
    } else if (KeyCode == forms::vbKeyF2) {
        // F2 has three meanings: the search in the bill of quantities from the text of tab 5, a
        // variable inside a label box, and the search for a position anywhere else. The first two
        // are sorted out before positionSuchen is reached.
        if (TabStrip.selectedIndex() == 5 && fokus == &Txt1) {
            lvSuche(Shift);
            return;
        }
        for (int16_t k = 0; k < 5; ++k)
            if (fokus == &ImTxt(k))
                return;  // the label box inserts a variable
        positionSuchen();
    }
}

void SGPlanPosBearb01Frm::schritt(int32_t zeile)
{
    // The position in hand is saved first, while satzNr_, task_ and the fields still belong to it;
    // LoadPosition then replaces them all.
    SavePosition();
    grid::Spread& ss = editor().SS(0);
    // An empty grid asks for row 0 through Alt+End; it becomes row 1.
    if (zeile < 1)
        zeile = 1;
    // Row and column choose the cell, and the action makes it the active one. LoadPosition goes by
    // ActiveRow, so setting the row alone would load the old position again.
    ss.setRow(zeile);
    ss.setCol(std::max(1, ss.ActiveCol()));
    ss.setAction(grid::ActionActiveCell);
    LoadPosition();
}

void SGPlanPosBearb01Frm::positionSuchen()
{
    int32_t zeile = editor().SS(0).ActiveRow();
    bool ok = false;
    // zeile goes in as the row to start from and comes back as the row found; it is used when ok
    // is set.
    modSG01::SGNummerSuchen(PSGKan, PSGInd, zeile, ok);
    if (!ok)
        return;
    schritt(zeile);
}

void SGPlanPosBearb01Frm::tabVerlassen(int32_t tab)
{
    if (tab < 1)
        return;
    // Tabs 1 to 3 have a panel each, 0 to 2, and tabs 4 to 8 share panel 3. tabBetreten uses the
    // same rule.
    SSPan(int16_t(tab <= 3 ? tab - 1 : 3)).setEnabled(false);
    if (tab == 1)
        Cmb.setEnabled(false);
    else if (tab >= 4)
        TextTabGetPut(2);
}

// Also called directly by Form_Load for the first tab, so it cannot rely on a tab having been left
// before.
void SGPlanPosBearb01Frm::tabBetreten(int32_t tab)
{
    if (tab < 1)
        return;
    comctl::Panel3D& p = SSPan(int16_t(tab <= 3 ? tab - 1 : 3));
    p.ZOrder(0);
    p.setEnabled(true);
    // Bringing the panel to the front could cover the header, so the header is raised after it.
    SSPanHeader.ZOrder(0);
    // The "LV Positionen" text names its insertion keys.
    Txt1.setToolTipText(tab == 5 ? lv::LVEinfuegenHinweis : "");
    switch (tab) {
    case 1:
        Cmb.setEnabled(true);
        // The focus rests on the designation here and on tab 2 as well, where Enter, Tab or Down
        // then leads into the grid.
        ui::L_SetFocus(Im);
        break;
    case 2:
        ui::SS_FitColumn(SSV, 2);  // the grid has its final size now
        ui::L_SetFocus(Im);
        break;
    case 3: ui::L_SetFocus(ImTxt(0)); break;
    // For the text tabs TextTabGetPut loads the text and sets the focus itself.
    default: TextTabGetPut(1); break;
    }
}

void SGPlanPosBearb01Frm::artGewaehlt()
{
    // The question comes when a "Maßnahme" is about to become another kind. Nothing is removed
    // yet: links and bar go in SavePosition, so the user can still cancel the window or choose
    // kind 2 again.
    if (artWirdGesetzt_ || artBeimLaden_ != 2 || Cmb.ListIndex() == 2)
        return;
    const int16_t a = forms::MsgBox("Sie verändern eine Maßnahme.\r\nDabei gehen alle Verknüpfungen und die zeitliche "
                                    "Lage verloren.",
                                    forms::vbOKCancel | forms::vbCritical | forms::vbDefaultButton2, "Achtung");
    if (a != forms::vbOK) {
        // The old kind is put back under the flag, as this would otherwise raise the event and the
        // question once more.
        artWirdGesetzt_ = true;
        Cmb.setListIndex(artBeimLaden_);
        artWirdGesetzt_ = false;
    }
}

// ------------------------------------------------------------ colour, pattern, labels

void SGPlanPosBearb01Frm::farbeWaehlen()
{
    ui::frmPosCmDialog dlg(6650, 5000);
    dlg.ComDial1.Color = Pic1.BackColor();
    dlg.ComDial1.Flags = 1;
    // Cancelling now arrives as an error with the number cdlCancel, which is told apart from the
    // others below: those are passed on to the caller.
    dlg.ComDial1.CancelError = true;
    try {
        dlg.ComDial1.ShowColor();
    } catch (const base::RuntimeError& e) {
        if (e.number() == forms::cdlCancel)
            return;  // cancelled: colour and preview stay
        throw;
    }
    Pic1.setBackColor(dlg.ComDial1.Color);
    // The pattern is painted in the bar colour, so its box has to be painted again as well.
    Pic2.Refresh();
}

void SGPlanPosBearb01Frm::musterWaehlen()
{
    // The print layer may not have registered the dialog; calling the empty function would raise
    // an error.
    if (!planDruckLink().MusterWaehlen)
        return;
    // The dialog shows the editor chart's patterns; a negative pattern starts at 1.
    muster_ = planDruckLink().MusterWaehlen(editor().BZP, muster_ < 0 ? int16_t(1) : muster_);
    Pic2.Refresh();
}

void SGPlanPosBearb01Frm::musterMalen(gfx::Canvas& c)
{
    if (task_ < 1)
        return;  // no bar: the box stays empty
    const auto& scr = forms::Screen();
    // The box measures in twips, the pattern is drawn in pixels: 735 twips at 15 to the pixel are
    // 49 pixels.
    const int32_t w = int32_t(std::lround(Pic2.ScaleWidth() / scr.TwipsPerPixelX()));
    const int32_t h = int32_t(std::lround(Pic2.ScaleHeight() / scr.TwipsPerPixelY()));
    // FillWithPattern draws on a Windows device context. The helper lends that of the canvas and
    // must live until the call is done.
    gfx::CanvasHandle dc(c);
    editor().BZP.FillWithPattern(dc.hDC(), 1, 1, w, h, muster_, int32_t(Pic1.BackColor()));
}

void SGPlanPosBearb01Frm::setBspCaption(int16_t zeile, int16_t box)
{
    BZPBsp.setTaskCaption(1, zeile, ImTxt(box).Text());
}

void SGPlanPosBearb01Frm::beschriftungTaste(int16_t box, std::int16_t& KeyCode, std::int16_t Shift)
{
    // Enter and Down move on like Tab, Up goes back like Shift+Tab, so the five boxes can be
    // walked through like lines of a list.
    if (KeyCode == forms::vbKeyReturn || KeyCode == forms::vbKeyDown) {
        ui::SendKeyEvent(forms::vbKeyTab);
    } else if (KeyCode == forms::vbKeyUp) {
        ui::SendKeyEvent(forms::vbKeyTab, forms::vbShiftMask);
    } else if (KeyCode == forms::vbKeyF2 && !ImTxt(box).ctrl().ReadOnly()) {
        int32_t zeile = 0;
        bool ok = false;
        ui::ShowArrayViewer(22, "Variable einfügen", platzhalter_, zeile, ok);
        // The variable goes to the end of the text, wherever the caret stands: "Dauer " with row 7
        // chosen becomes "Dauer <DA>". The row is tested before it is used as an index.
        if (ok && zeile >= 1 && zeile <= 7)
            ImTxt(box).setText(ImTxt(box).Text() + base::CStr(platzhalter_.at(zeile, 1)));
    }
    (void)Shift;
}

void SGPlanPosBearb01Frm::anwendenSchalten()
{
    bool eines = false;
    // One ticked box is enough to enable the button; with the last tick gone it is disabled again.
    for (int16_t k = 0; k < 5; ++k)
        eines = eines || ChkApply(k).Value() == 1;
    CmdApply.setEnabled(eines);
}

void SGPlanPosBearb01Frm::aufAlleAnwenden()
{
    const int16_t a = forms::MsgBox("Wollen Sie die markierten Beschriftungen wirklich auf alle Balken anwenden?\r\n"
                                    "Bereits vorhandene Eingaben werden dadurch überschrieben.",
                                    forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2, "Achtung");
    if (a != forms::vbOK)
        return;
    plantrel::PlantrelCtrl& bzp = editor().BZP;
    int32_t maske = 0;
    for (int16_t k = 0; k < 5; ++k) {
        if (ChkApply(k).Value() != 1)
            continue;
        // The captions go to this bar first, because ApplyTextToAll is given the bar and the mask
        // but no texts. This happens at once, so "&Abbrechen" does not take it back.
        bzp.setTaskCaption(task_, kZeile[k], base::Trim(ImTxt(k).Text()));
        maske |= 1 << (kZeile[k] - 1);
    }
    bzp.ApplyTextToAll(task_, maske, true);
}

// ------------------------------------------------------------ predecessors

void SGPlanPosBearb01Frm::VorgEditorSchalten(int16_t modus)
{
    if (modus == 1) {
        if (SSV.MaxRows() < 1)
            return;
        ItV.setVisible(true);
        // -1 for the old cell says that none is being left; the editor opens on the grid's current
        // cell. Mode 2 uses the same call the other way round, with -1 for the new cell, to write
        // the text back and leave.
        int32_t oc = -1, orow = -1, nc = SSV.Col(), nr = SSV.Row();
        ui::SetSSUnReDo(SSV, ItV, oc, orow, nc, nr, vorgSpalten_);
        SSV.setOperationMode(grid::OpModeNormal);
        ItV.ZOrder(0);
        if (!ItV.Visible())
            ItV.setVisible(true);
        ui::L_SetFocus(ItV);
        forms::DoEvents();
        return;
    }
    if (modus != 2)
        return;
    int32_t oc = SSV.Col(), orow = SSV.Row(), nc = -1, nr = -1;
    // Normal mode stands for "the editor is on a cell". In read-only mode there is nothing to
    // write back, so mode 2 can be called as often as wanted, as LoadPosition and SavePosition do.
    if (SSV.MaxRows() >= 1 && SSV.OperationMode() == grid::OpModeNormal)
        ui::SetSSUnReDo(SSV, ItV, oc, orow, nc, nr, vorgSpalten_);
    ItV.ZOrder(1);
    SSV.setOperationMode(grid::OpModeReadOnly);
}

void SGPlanPosBearb01Frm::vorgKlick(int32_t col, int32_t row)
{
    if (SSV.MaxRows() < 1)
        return;
    // The first click switches editing on at the grid's current cell; the code below then moves
    // the editor to the cell that was clicked.
    if (SSV.OperationMode() == grid::OpModeReadOnly)
        VorgEditorSchalten(1);
    int32_t c = col, r = row;
    int32_t oc = SSV.Col(), orow = SSV.Row();
    // Column 0 holds the row numbers and cannot be edited, even if the check would accept it. For
    // such a cell the other branch opens the editor again where it was.
    if (ui::SS_EditCheck(SSV, c, r) && col != 0) {
        ui::SS_CellEditor(2, SSV, ItV, 0, vorgSpalten_);
        int32_t nc = col, nr = row;
        ui::SetSSUnReDo(SSV, ItV, oc, orow, nc, nr, vorgSpalten_);
    } else {
        int32_t nc = oc, nr = orow;
        ui::SetSSUnReDo(SSV, ItV, oc, orow, nc, nr, vorgSpalten_);
    }
}

void SGPlanPosBearb01Frm::vorgTaste(std::int16_t& KeyCode, std::int16_t Shift)
{
    const bool nurAlt = Shift == forms::vbAltMask;
    if (Shift == forms::vbShiftMask || Shift == forms::vbCtrlMask)
        return;
    // Plain Left, Right and Home are missing from the list, as they move the caret inside the
    // cell; with Alt they count as commands for the grid.
    const bool behandelt = nurAlt ? (KeyCode == forms::vbKeyDelete || KeyCode == forms::vbKeyRight ||
                                     KeyCode == forms::vbKeyHome || KeyCode == forms::vbKeyLeft)
                                  : (KeyCode == forms::vbKeyDelete || KeyCode == forms::vbKeyReturn ||
                                     KeyCode == forms::vbKeyUp || KeyCode == forms::vbKeyDown);
    if (!behandelt)
        return;
    // The key is remembered before the shared handling, which gets KeyCode by reference and may
    // change it. The choice below goes by this copy.
    const int16_t taste = KeyCode;
    int16_t shift = Shift;
    ui::E_KeyDown("T", ItV, KeyCode, shift);
    // Old and new cell start out equal and one step is then added: Enter or Alt+Right one column
    // on, Alt+Left one back, Up and Down one row.
    int32_t oc = SSV.Col(), orow = SSV.Row();
    int32_t nc = oc, nr = orow;
    if ((taste == forms::vbKeyReturn && !nurAlt) || (taste == forms::vbKeyRight && nurAlt))
        ++nc;
    else if (taste == forms::vbKeyLeft && nurAlt)
        --nc;
    else if (taste == forms::vbKeyUp)
        --nr;
    else if (taste == forms::vbKeyDown)
        ++nr;
    else if (taste == forms::vbKeyDelete && !nurAlt) {
        // Plain Delete changes the text in the cell, so the links count as changed. With Alt the
        // same key removes the whole link.
        vorgGeaendert_ = true;
        return;
    } else if (taste == forms::vbKeyDelete && nurAlt) {
        KeyCode = 0;
        vorgLoeschen();
        return;
    } else {
        return;  // Alt+Home: nothing beyond the shared handling
    }
    KeyCode = 0;
    ui::SetSSUnReDo(SSV, ItV, oc, orow, nc, nr, vorgSpalten_);
}

void SGPlanPosBearb01Frm::vorgLoeschen()
{
    if (SSV.MaxRows() < 1)
        return;
    const int32_t row = std::clamp(SSV.Row(), 1, SSV.MaxRows());
    // The editor is put away before the row goes, as its text would otherwise be written to
    // whatever row moves up into that place.
    VorgEditorSchalten(2);
    const int32_t vorg = zahl(SSV.cellText(1, row));
    // At once, without a question: "&Abbrechen" does not bring it back.
    editor().BZP.RemoveBeziehung(task_, vorg);
    // Deleting a row may move the others up and still leave the row count as it was. The count is
    // then lowered here: with three rows and one deleted it goes from 3 to 2, and no empty row
    // stays at the end.
    const int32_t vorher = SSV.MaxRows();
    SSV.setRow(row);
    SSV.setAction(grid::ActionDeleteRow);
    if (SSV.MaxRows() == vorher)
        SSV.setMaxRows(vorher - 1);
    if (SSV.MaxRows() >= 1) {
        // After the last row was deleted the one before it becomes current: of 2 rows left, row 3
        // becomes 2.
        SSV.setRow(std::min(row, SSV.MaxRows()));
        SSV.setAction(grid::ActionActiveCell);
    }
    // With no row left this returns at once and the editor stays away.
    VorgEditorSchalten(1);
}

void SGPlanPosBearb01Frm::imTaste(std::int16_t& KeyCode, std::int16_t)
{
    if (TabStrip.selectedIndex() != 2)
        return;
    // From the header field these keys lead into the cell editor, provided that there is a link to
    // edit. The key is used up, so the focus does not also move on.
    if ((KeyCode == forms::vbKeyReturn || KeyCode == forms::vbKeyTab || KeyCode == forms::vbKeyDown) &&
        SSV.OperationMode() == grid::OpModeReadOnly && SSV.MaxRows() >= 1) {
        KeyCode = 0;
        VorgEditorSchalten(1);
    }
}

// ------------------------------------------------------------ texts

void SGPlanPosBearb01Frm::InitTextControl()
{
    ui::TX_SetPrinter(Txt1, 1);
    // The text is emptied and then given one line feed, the final paragraph mark that
    // caretVorSchlussmarke looks for.
    Txt1.setText("");
    Txt1.setText("\n");
    // Selecting everything makes the font and size below apply to that mark too, so text typed
    // before it starts in the same font.
    Txt1.selectAll();
    Txt1.setFontName(core::glPPLTxtFont.empty() ? std::string("Arial") : core::glPPLTxtFont);
    Txt1.setFontSize(10);
    Txt1.setProperty(14, base::Variant(int16_t(3)));  // scroll bars: both
    Txt1.setViewMode(0);
    wordproc::PageSetup p = Txt1.page();
    p.marginLeft = 1134;  // 2 cm
    p.marginRight = 567;  // 1 cm
    Txt1.setPage(p);
    Txt1.setIndentLeft(0);
    // Of the page width 11906, the margins and this indent leave 11906 - 1134 - 567 - 3912 = 6293
    // twips for a line.
    Txt1.setIndentRight(3912);
    // Sets the fourteen tab stops to 0, from the last to the first, so that none from the text
    // before is left. lvSuche sets its own stop later.
    for (int16_t t = 14; t >= 1; --t) {
        Txt1.setCurrentTab(t);
        Txt1.setTabPosition(0);
    }
    Txt1.setSelStart(0);
}

void SGPlanPosBearb01Frm::caretVorSchlussmarke()
{
    // The text's final paragraph mark (the line feed InitTextControl puts
    // in) is where typing ends: the caret never rests behind it, so that
    // nothing is typed into an empty paragraph after it. At the end of a
    // text without that mark the caret stays where it is: moving it back
    // there would put each typed character before the one typed last.
    if (textLaden_)
        return;
    // The mark shows as a last paragraph that is empty and has another before it. A single empty
    // paragraph does not count, so an empty document is left alone.
    const wordproc::Document& d = Txt1.document();
    if (d.paragraphCount() > 1 && d.paragraphs().back().text.empty() && d.paragraphs().back().raw.empty())
        ui::TX_CaretFix(Txt1);
}

void SGPlanPosBearb01Frm::TextTabGetPut(int16_t modus)
{
    const int32_t tab = TabStrip.selectedIndex();
    // Callers need not know which tab is open: on tabs 1 to 3 there is no text to move. The strip
    // must still name the tab that is meant, which is why tabVerlassen runs before the click.
    if (tab < 4 || tab > 8)
        return;
    // Filling and selecting raise Change and PosChange. The flag keeps caretVorSchlussmarke quiet
    // until the text is complete.
    textLaden_ = true;
    // A reference, so that reading the text back changes the stored one: tab 4 is entry 0, tab 8
    // is entry 4.
    std::string& text = texte_[std::size_t(tab - 4)];
    if (modus == 1) {
        InitTextControl();
        ui::TX_SetText(Txt1, text, false);
        Txt1.setSelStart(0);
        ui::L_SetFocus(Txt1);
    } else if (modus == 2) {
        // The whole text is selected for reading and the selection is taken off again below.
        Txt1.setSelStart(0);
        Txt1.setSelLength(int32_t(Txt1.text().size()));
        // A text of blanks, tabs and line ends, or one shorter than two characters, is stored as
        // empty. Otherwise the RTF framing would make a blank page count as content.
        if (base::Trim(Txt1.text()).find_first_not_of("\r\n\t") == std::string::npos || base::Trim(Txt1.text()).size() < 2)
            text.clear();
        else
            text = ui::TX_GetRTF(Txt1, false);
        Txt1.setSelLength(0);
    }
    textLaden_ = false;
}

void SGPlanPosBearb01Frm::txtTaste(std::int16_t& KeyCode, std::int16_t Shift)
{
    const bool einfuegen = (KeyCode == forms::vbKeyV && Shift == forms::vbCtrlMask) ||
                           (KeyCode == forms::vbKeyInsert && Shift == forms::vbShiftMask);
    if (einfuegen) {
        if (!forms::Clipboard().GetFormat(forms::vbCFText))
            KeyCode = 0;  // only text is pasted
        return;
    }
    // Insert switches between inserting and overwriting. With Shift it pastes and has been dealt
    // with above.
    if (KeyCode == forms::vbKeyInsert && Shift == 0)
        Txt1.setInsertMode(!Txt1.insertMode());
}

void SGPlanPosBearb01Frm::lvSuche(std::int16_t Shift)
{
    // Where no search can open, the user is told why and where the link
    // is made.
    std::string pfad;
    if (Shift == 0) {
        // Without Shift the search goes through the bill of quantities of the trade in column 6 of
        // the current row; with Ctrl it takes the one linked to the project. Other modifiers do
        // nothing.
        const std::string gewerk = rtrim(editor().SS(0).cellText(6, editor().SS(0).Row()));
        if (base::Trim(gewerk).empty()) {
            lv::LVOhneSucheMelden(lv::LVOhneSuche::KeinGewerk);
            return;
        }
        int16_t pgw = 0;
        int32_t pgwInd = 0;
        bool pgwOffen = false;
        std::string pgwName = core::AktProjekt + ".PGW";
        // Read only, and only a file that is there: opening creates one.
        if (addon::Exist(pgwName) == 0) {
            lv::LVOhneSucheMelden(lv::LVOhneSuche::GewerkFehlt, gewerk);
            return;
        }
        core::DB_Open(pgwName, core::DBZugriffRandomLesen, pgw, pgwInd, pgwOffen);
        // A handle of 0 means that the file did not open; the search then ends without a message.
        if (pgw == 0)
            return;
        std::string key = gewerk;
        int32_t nr = 0;
        bool gefunden = false;
        core::DB_Seek(key, pgwInd, core::SatzartGW, pgw, nr, gefunden, false);
        if (gefunden) {
            const GWSatz g = GWSatzLesen(pgw, nr);
            std::string pltName = core::AktProjekt + ".PLT";
            // The path lies in a second file as a chain of text blocks. Start 0 means that the
            // trade has none; pfad then stays empty and is reported below.
            if (g.ProjektzuordnungStart > 0 && addon::Exist(pltName) != 0) {
                int16_t plt = 0;
                int32_t pltInd = 0;
                bool pltOffen = false;
                core::DB_Open(pltName, core::DBZugriffBinaer, plt, pltInd, pltOffen);
                if (plt != 0) {
                    // Chains count from 1, so the list has one place more than blocks and the
                    // start goes into k[1].
                    std::vector<int32_t> k(GWKettenMax + 1, 0);
                    k[1] = g.ProjektzuordnungStart;
                    core::DB_FolgeText(1, GWBlockText, " ", "", plt, pltInd, k, pfad);
                    core::DB_Close(plt, pltOffen);
                }
            }
        }
        // The file is closed before the outcome is looked at, so that the returns below do not
        // leave it open.
        core::DB_Close(pgw, pgwOffen);
        if (!gefunden) {
            lv::LVOhneSucheMelden(lv::LVOhneSuche::GewerkFehlt, gewerk);
            return;
        }
        if (base::Trim(pfad).empty()) {
            lv::LVOhneSucheMelden(lv::LVOhneSuche::GewerkOhneLV, gewerk);
            return;
        }
    } else if (Shift == forms::vbCtrlMask) {
        // Header record 3, 1-based position 111: the chain of the path of
        // the bill of quantities linked to the project.
        const std::string kopf = core::DB_GetSatz(PSGKan, 3, PSGSatzLaenge);
        // Position 111 counted from 1 is offset 110. The four bytes there are a binary Long, which
        // CVL turns into a number.
        const int32_t start = addon::CVL(std::string_view(kopf).substr(110, 4));
        if (start > 0) {
            std::vector<int32_t> k(11, 0);
            k[1] = start;
            core::DB_FolgeText(1, 117, " ", "", PSFKan, PSFInd, k, pfad);
        }
        if (base::Trim(pfad).empty()) {
            lv::LVOhneSucheMelden(lv::LVOhneSuche::ProjektOhneLV);
            return;
        }
    } else {
        return;
    }
    // The path was stored in the Windows code page and is converted before it is used as a file
    // name; umlauts in a folder would otherwise not be found.
    pfad = base::fromAnsi(base::Trim(pfad));
    if (addon::Exist(pfad) == 0) {
        lv::LVOhneSucheMelden(lv::LVOhneSuche::DateiFehlt, pfad);
        return;
    }
    ui::SendKeyEvent(forms::vbKeyHome);
    std::string ordner, name, ext, lw, basis;
    core::D_SplitPath(pfad, ordner, name, ext, lw, &basis);
    int32_t satz = 0;
    // The search takes the path without its extension and gives back the number of the chosen
    // record in satz. Leaving the search without a choice ends here.
    if (!ui::ShowLVSuche(ordner + basis, 1, 5, satz, ""))
        return;
    // The number and the whole short text: the field and its continuation.
    const lv::LVPositionsText pos = lv::LVPositionLesen(pfad, satz);
    const std::string& posNr = pos.oz;
    if (!pos.gelesen)
        return;
    const std::string& kurz = pos.kurztext;
    // The stop is cleared and then set to 3 cm, so the short text lines up behind the number and
    // the tab put between them.
    Txt1.setCurrentTab(1);
    Txt1.setTabPosition(0);
    Txt1.setTabPosition(1701);  // 3 cm
    LVZeileEinfuegen(Txt1, posNr + "\t" + kurz);
}

// ------------------------------------------------------------ opening from the editor

void ShowPosDetail(SGBZPlanBearb02Frm& ed, int16_t Modus, int32_t TaskID)
{
    grid::Spread& ss = ed.SS(0);
    // Its destructor runs at every return of this function, the early ones included.
    SGBZPlanBearb02Frm::EditorKlammer klammer(ed);
    // The window reads the position from the data file, so what was typed in the grid row has to
    // be written there first.
    ed.Zeilen().SavePSGSatz(ss.ActiveRow(), false);
    if (Modus == 2) {
        // The chart reports a bar by its task number; ZNr gives the grid row. That row is made
        // active, since the window loads the active row.
        const int32_t row = ed.BZP.ZNr(TaskID);
        if (row < 1 || row > ss.MaxRows())
            return;  // a bar without a row of its own
        ss.setRow(row);
        ss.setCol(std::max(1, ss.ActiveCol()));
        ss.setAction(grid::ActionActiveCell);
    }
    if (ss.ActiveRow() < 1 || ss.ActiveRow() > ss.MaxRows())
        return;
    // Opens the outline before the window appears, and the call with 2 below restores it. The
    // early returns lie above this line, so the two calls stay a pair.
    ed.Zeilen().OutlineExpandRestore(1);
    ss.setCol(1);
    ss.setColHidden(true);
    // The tool shows the position window open.
    auto detailWerkzeug = [&ed](int16_t wert) {
        // The tool bar may not be filled yet, so the tool is looked for before it is used.
        if (ed.ToBa.Tools().exists("ID_DETAIL"))
            ed.ToBa.Tools()("ID_DETAIL").setValue(wert);
    };
    detailWerkzeug(comctl::tbrPressed);
    {
        SGPlanPosBearb01Frm w;
        w.pEditor = &ed;
        // The window works on the editor's open files. Handles and indexes must be set before
        // Show, as loading the form already reads the position.
        w.PSGKan = ed.PSGKan;
        w.PSGInd = ed.PSGInd;
        w.PSFKan = ed.PSFKan;
        w.PSFInd = ed.PSFInd;
        w.setPStartTab(ed.StartTab);
        w.Show(forms::vbModal);
        // Read while the window still exists: it was hidden, not unloaded.
        ed.StartTab = w.pStartTab();
        // The window appended text blocks: the editor writes after them.
        ed.PSFInd = std::max(ed.PSFInd, w.PSFInd);
        if (w.isLoaded())
            forms::Unload(w);
    }
    ed.Zeilen().OutlineExpandRestore(2);
    // Column 1 with the outline marks comes back when the chart is off; with the chart on it stays
    // hidden, as SetBauzeitPlanStatus has it.
    if (!ed.BauzeitPlanAktiv) {
        ss.setColWidth(1, core::L_Scale(3));
        ss.setCol(1);
        ss.setColHidden(false);
    }
    ss.setCol(4);
    // The user may have stepped to another position, so the row is taken from the grid again
    // instead of from the time before the window opened.
    ss.setRow(ss.ActiveRow());
    ss.setAction(grid::ActionActiveCell);
    // The tool is released as long as the editor window is still ready.
    if (ed.FormBereit)
        detailWerkzeug(comctl::tbrUnpressed);
}

void PositionsFensterAnbinden(SGBZPlanBearb02Frm& ed)
{
    // The edit menu's handler (menBearbeiten_Click) opens the window.
    ed.menBearbeiten(7).setEnabled(true);
    // The handler keeps a reference to the editor. It is stored in that editor's own chart, so it
    // does not outlive what it refers to. Mode 2 makes ShowPosDetail look up the row of the bar.
    ed.BZP.OnTaskRButtonUp = [&ed](int32_t& nr) { ShowPosDetail(ed, 2, nr); };
}

} // namespace plan
