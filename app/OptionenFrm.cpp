// The options dialog: builds its pages, loads the settings into the
// controls and writes them back when it is left other than by a cancel.
// The common dialogs (colour, picture file, path profile) run on a hidden
// host form that each command loads and unloads again.
#include "app/OptionenFrm.h"

#include "app/PfadProfil.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "ui/Call02Bas.h"
#include "ui/frmPosCmDialog.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

// Numbered texts are looked up at the moment of the call, so the captions that Form_Load sets stay
// as they were until the dialog is loaded again.
std::string T(std::int32_t nr) { return lang::Sprache().ResS(nr); }

// Places c inside container at the given twips.
template <class C>
C& in(C& c, forms::Control& container, forms::Geometry g)
{
    // The container comes before the move because Left and Top count from the container's corner,
    // not from the form's.
    c.setContainer(&container);
    c.Move(g.Left, g.Top, g.Width, g.Height);
    return c;
}

// Prepares a path for comparison: cuts spaces at both ends and upper-cases the rest, so "
// c:\Daten " becomes "C:\DATEN". A text of nothing but spaces gives an empty string. Form_Unload
// uses it to tell whether the root folder really changed.
std::string obenOhneRand(std::string s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    // a is the first character that is not a space, so the last one exists as well. For "  ab " a
    // is 2 and the last is 3, which gives the length 3 - 2 + 1 = 2.
    s = s.substr(a, s.find_last_not_of(' ') - a + 1);
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::toupper(ch); });
    return s;
}

// The system colour of grey (disabled) text in the runtime's encoding.
const forms::OLE_COLOR kGrau = 0x80000011u;

// The colour setting and sample side of each colour button.
struct FarbKnopf {
    std::int16_t Index;
    // Points at the running program's own colour value. farbenZeigen reads through it and
    // cmdHinterGr_Click writes through it, so the colours never pass through d_.
    std::int32_t* Global;
    std::int16_t Zeile;  // EColor index
    bool Hintergrund;
};

// Ties a button index to its colour: 0 to 2 are the text colours of rows 0 to 2, 10 to 12 the
// background colours of the same rows. The constructor adds cmdHinterGr with these very indices,
// so a new entry here needs a button there.
const std::array<FarbKnopf, 6>& farbKnöpfe()
{
    static const std::array<FarbKnopf, 6> k{{
        {0, &core::glVfE, 0, false},
        {1, &core::glVfgE, 1, false},
        {2, &core::glVfK, 2, false},
        {10, &core::glHfE, 0, true},
        {11, &core::glHfgE, 1, true},
        {12, &core::glHfK, 2, true},
    }};
    return k;
}

// A filter is a chain of description and pattern pairs split by bars; FilterIndex 1 selects the
// first pair.
const char* const kProfilFilter = "Profile|*.SPR|Alle Dateien|*.*";
const char* const kBildFilter = "Bitmap(*.bmp)|*.bmp|Windows Meta File(*.wmf)|*.wmf|"
                                "Windows Enhanced Meta File(*.emf)|*.emf|";

} // namespace

// Creates the controls and attaches their handlers; captions, final positions and values follow in
// Form_Load. u_ takes a copy and d_ the moved original, so both hold the same hooks. Members are
// initialised in the order of their declaration, so u_ has to be declared before d_, or it would
// copy from an emptied object.
OptionenFrm::OptionenFrm(OptionenUmgebung umgebung) : Form("OptionenFrm"), u_(umgebung), d_(std::move(umgebung))
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    // With key preview the form sees a key before the focused control does; the shortcuts in
    // Form_KeyDown depend on it.
    setKeyPreview(true);
    TabStrip1.setTabStop(false);
    // The page panels lie over the strip's client area (placed at load);
    // they show no border of their own.
    for (std::int16_t k = 0; k < 5; ++k)
        SSPanTab.add(k, {60, 360, 6615, 4215}).setBorderStyle(0);
    // Index 1 leaves the dialog and saves, index 0 leaves it without saving.
    cmdBeenden.add(1, {6840, 3900, 975, 315});
    cmdBeenden.add(0, {6840, 4305, 975, 315});

    // Folders page
    auto& p0 = SSPanTab(0);
    in(ListView1, p0, {0, 0, 5355, 3675});
    ListView1.setHideSelection(false);
    in(Frame8, p0, {5400, 0, 1095, 1095});
    in(Command2.add(1), Frame8, {60, 240, 975, 315});
    in(Command2.add(0), Frame8, {60, 660, 975, 315});
    in(cmdChange, p0, {5460, 3360, 1095, 315});

    // User page; the fields are created in the order of their rows, which
    // is their tab order (the folder list, a member, comes first of all)
    auto& p1 = SSPanTab(1);
    in(L1.add(0), p1, {60, 240, 795, 255});
    in(E1.add(0), p1, {900, 240, 3795, 255}).ctrl().setMaxLength(40);
    in(L1.add(1), p1, {60, 660, 795, 255});
    in(E1.add(1), p1, {900, 600, 915, 255}).ctrl().setMaxLength(6);
    E1(1).setTag("A");
    in(L1.add(2), p1, {60, 1080, 795, 255});
    // Fields 2 to 6 stand 300 twips apart, from 1080 for i = 2 down to 1080 + 300 * 4 = 2280 for i
    // = 6. They share the one label L1(2).
    for (std::int16_t i = 2; i <= 6; ++i)
        in(E1.add(i), p1, {900, 1080.0 + 300 * (i - 2), 3795, 255}).ctrl().setMaxLength(40);
    in(L1.add(9), p1, {60, 2640, 795, 255});
    in(E1.add(7), p1, {900, 2640, 3795, 255}).ctrl().setMaxLength(60);
    in(L1.add(10), p1, {60, 3000, 795, 255});
    in(E1.add(8), p1, {900, 3000, 675, 255}).ctrl().setMaxLength(2);
    // The user cannot type a country code; it changes through LänderSuche, which sets the code and
    // the name beside it together.
    E1(8).ctrl().setReadOnly(true);
    E1(8).setTag("A");
    in(CSCmd, p1, {1620, 3000, 315, 255});
    in(L1.add(26), p1, {2040, 3000, 2655, 255}).setBorderStyle(1);

    // Display page
    auto& p2 = SSPanTab(2);
    in(Frame3, p2, {60, 60, 6495, 1455});
    in(L1.add(6), Frame3, {4140, 165, 1035, 255}).setAlignment(2);
    in(L1.add(7), Frame3, {5280, 165, 1035, 255}).setAlignment(2);
    // The labels of the three colour rows have the indices 3, 5 and 8, while sample and buttons
    // are numbered by row: row r has EColor(r), the text colour button r and the background button
    // 10 + r.
    const std::int16_t zeilenLabel[3] = {3, 5, 8};
    const double zeilenTop[3] = {435, 750, 1065};
    const double labelBreite[3] = {2295, 2235, 2355};
    for (std::int16_t r = 0; r < 3; ++r) {
        in(L1.add(zeilenLabel[r]), Frame3, {120, r == 1 ? 780.0 : zeilenTop[r], labelBreite[r], 255});
        auto& e = in(EColor.add(r), Frame3, {2520, zeilenTop[r], 1455, 255});
        e.ctrl().setReadOnly(true);
        e.setTabStop(false);
        in(cmdHinterGr.add(r), Frame3, {4500, zeilenTop[r], 315, 255});
        in(cmdHinterGr.add(static_cast<std::int16_t>(10 + r)), Frame3, {5640, zeilenTop[r], 315, 255});
    }
    in(Frame4, p2, {60, 1560, 3795, 1215});
    // The first two options reach up to the factor label, the third one
    // up to the slider beside it.
    for (std::int16_t i = 0; i < 3; ++i)
        in(BildOpt.add(i), Frame4, {180, 300.0 + 300 * i, i < 2 ? 2400.0 : 1755.0, 255});
    // The slider shares the line of the third option, whose top is 300 + 300 * 2 = 900. That
    // option ends at 180 + 1755 = 1935, just short of the slider at 1980.
    in(Slider1, Frame4, {1980, 900, 1635, 255});
    // anzeigen clamps the stored value to the same 10 to 17, so a new range has to be changed in
    // both places.
    Slider1.setMin(10);
    Slider1.setMax(17);
    in(Label1, Frame4, {2700, 660, 435, 255});
    in(Frame7, p2, {3900, 1560, 2655, 1215});
    in(L1.add(13), Frame7, {120, 240, 735, 255});
    // Style 2 is the drop-down list without free text, so the list index alone describes the
    // choice when übernehmen reads it.
    in(Cmb3, Frame7, {840, 240, 1635, 315}).setStyle(2);
    in(L1.add(14), Frame7, {120, 720, 2355, 255}).setBorderStyle(1);
    in(Frame6, p2, {3900, 2820, 2655, 1035});
    in(L1.add(11), Frame6, {120, 240, 735, 255});
    in(Cmb1, Frame6, {900, 240, 1635, 315}).setStyle(2);
    in(L1.add(12), Frame6, {120, 600, 735, 255});
    in(Cmb2, Frame6, {900, 600, 1635, 315}).setStyle(2);
    in(L1.add(4), p2, {240, 3090, 2055, 255});
    in(chkBeep, p2, {240, 3420, 2595, 255});

    // Print page: the frames are arranged at load
    auto& p3 = SSPanTab(3);
    in(Frame1.add(1), p3, {0, 0, 2835, 1650});
    for (std::int16_t i = 0; i < 4; ++i)
        in(FZChk.add(i), Frame1(1), {120, 405.0 + 270 * i, 2295, 195});
    in(Frame1.add(2), p3, {0, 0, 2835, 780});
    in(ChkDoppel, Frame1(2), {120, 285, 2295, 375});
    in(Frame1.add(0), p3, {0, 0, 3615, 2235});
    in(L1.add(15), Frame1(0), {120, 240, 1155, 255});
    in(cmbDruckFont.add(0), Frame1(0), {1260, 240, 2235, 315}).setStyle(2);
    in(L1.add(16), Frame1(0), {120, 600, 1155, 255});
    in(cmbDruckFont.add(1), Frame1(0), {1260, 600, 2235, 315}).setStyle(2);
    in(L1.add(17), Frame1(0), {120, 1020, 3075, 315}).setBorderStyle(1);
    in(L1.add(18), Frame1(0), {120, 1380, 3075, 795}).setBorderStyle(1);
    in(L1.add(20), Frame1(0), {3240, 1020, 255, 315}).setAlignment(2);
    in(L1.add(21), Frame1(0), {3240, 1380, 255, 315}).setAlignment(2);
    in(L1.add(19), p3, {3180, 2400, 3375, 315}).setAlignment(2);
    // OLE colours hold blue, green and red from the high byte to the low one, so 0x0000FF is red.
    L1(19).setForeColor(0x0000FF);
    L1(19).setVisible(false);
    in(Frame1.add(4), p3, {0, 0, 6495, 1575});
    in(L1.add(22), Frame1(4), {120, 300, 2115, 255});
    in(CmbLayout, Frame1(4), {2640, 240, 3075, 315}).setStyle(2);
    in(L1.add(25), Frame1(4), {120, 600, 1155, 315});
    in(E3.add(0), Frame1(4), {1680, 600, 4000, 255}).ctrl().setMaxLength(60);
    in(L1.add(23), Frame1(4), {120, 900, 1395, 315});
    in(E3.add(1), Frame1(4), {1680, 900, 4000, 255}).ctrl().setMaxLength(255);
    in(CmdLogo, Frame1(4), {5700, 900, 375, 255});
    in(L1.add(24), Frame1(4), {120, 1200, 1395, 315});
    in(E3.add(2), Frame1(4), {1680, 1200, 4000, 255}).ctrl().setMaxLength(255);
    in(CmdWZ, Frame1(4), {5700, 1200, 375, 255});
    // Both picture paths are filled by the file dialog and emptied by the Delete key handled
    // below; they cannot be typed.
    E3(1).ctrl().setReadOnly(true);
    E3(2).ctrl().setReadOnly(true);

    // Input page
    auto& p4 = SSPanTab(4);
    in(Frame5, p4, {120, 120, 5175, 2475});
    // The boxes are created from index 2 down to 0, which is their order on the page from top to
    // bottom and hence their tab order.
    in(Check1.add(2), Frame5, {120, 300, 2775, 255});
    in(Check1.add(1), Frame5, {120, 600, 2775, 255});
    in(Check1.add(0), Frame5, {120, 900, 3135, 255});
    in(L1.add(27), Frame5, {120, 1320, 3975, 435})
        .setCaption("Verhalten beim Einfügen aus der Zwischenablage im Überschreibmodus:");
    L1(27).setWordWrap(true);
    // The option index is the value kept in PasteMode: 0 for this one, 1 for the next.
    in(optInputOverwritePasteMode.add(0), Frame5, {420, 1800, 4335, 255})
        .setCaption("Microsoft Excel kompatibel (Standard)");
    in(optInputOverwritePasteMode.add(1), Frame5, {420, 2100, 4335, 255})
        .setCaption("V2003 oder früher kompatibel");

    // ---- handlers
    cmdBeenden(0).Click = [this] {
        // The flag has to fall before Unload, because Form_Unload reads it to decide whether to
        // save.
        SaveOnClose = false;
        forms::Unload(*this);
    };
    // Leaves SaveOnClose as Form_Load set it, so unloading saves the settings.
    cmdBeenden(1).Click = [this] { forms::Unload(*this); };
    // The two events split a page change: BeforeClick hides the page that tab_ still names, Click
    // shows the newly selected one and moves tab_ on.
    TabStrip1.BeforeClick = [this](bool&) { TabStrip1_BeforeClick(); };
    TabStrip1.Click = [this] { TabStrip1_Click(); };
    // A greyed row disables the change button. VerzeichnisWählen asks for that state, so a double
    // click or Return on such a row is refused too.
    ListView1.ItemClick = [this](comctl::ListItem& item) { cmdChange.setEnabled(item.ForeColor() != kGrau); };
    cmdChange.Click = [this] { VerzeichnisWählen(); };
    ListView1.DblClick = [this] { VerzeichnisWählen(); };
    for (std::int16_t i = 0; i < 2; ++i)
        Command2(i).Click = [this, i] { Command2_Click(i); };
    for (std::int16_t i = 0; i <= 8; ++i) {
        // eingabeFeld has to run first, since it sets the KeyDown handler that is picked up on the
        // next line and wrapped.
        eingabeFeld(E1(i), true);
        auto weiter = E1(i).KeyDown;
        E1(i).KeyDown = [this, i, weiter](std::int16_t& key, std::int16_t shift) {
            // 113 is F2; in the country field it opens the country search. Other keys, and F2 in
            // the other fields, go on to the navigation handler.
            if (key == 113 && i == 8) {
                LänderSuche();
                return;
            }
            weiter(key, shift);
        };
    }
    CSCmd.Click = [this] { LänderSuche(); };
    // The preview follows the control directly; d_ learns of the new font when übernehmen copies
    // the list index.
    Cmb3.Click = [this] { L1(14).setFontName(Cmb3.Text()); };
    for (std::int16_t i = 0; i < 3; ++i)
        BildOpt(i).Click = [this, i] {
            // The slider and its factor label can be used with the third option alone. Choosing
            // another option locks them but leaves the slider's value as it is.
            Slider1.setEnabled(i == 2);
            Label1.setEnabled(i == 2);
        };
    Slider1.Scroll = [this] {
        // d_ turns the slider value into the label text, so the value has to be handed over before
        // Slider1_Scroll runs.
        d_.Slider1 = static_cast<std::int16_t>(Slider1.Value());
        d_.Slider1_Scroll();
        Label1.setCaption(d_.Label1);
    };
    // Scroll reports dragging and Change the other moves of the slider, such as by key, so the
    // label keeps up with both.
    Slider1.Change = Slider1.Scroll;
    for (const auto& k : farbKnöpfe()) {
        // The index is copied into a local so that the handler keeps its own value after the loop
        // has ended.
        const std::int16_t index = k.Index;
        cmdHinterGr(index).Click = [this, index] { cmdHinterGr_Click(index); };
    }
    for (int liste = 0; liste < 2; ++liste)
        cmbDruckFont(static_cast<std::int16_t>(liste)).Click = [this, liste] {
            auto& cmb = cmbDruckFont(static_cast<std::int16_t>(liste));
            // cmbDruckFont_Click checks the selected entry, so the new index has to be in d_
            // before the call. Mark, preview font and warning are then read back from the result.
            d_.cmbDruckFontIndex[liste] = static_cast<std::int16_t>(cmb.ListIndex());
            d_.cmbDruckFont_Click(liste);
            L1(static_cast<std::int16_t>(20 + liste)).setCaption(d_.Marke[liste]);
            L1(static_cast<std::int16_t>(17 + liste)).setFontName(d_.VorschauFont[liste]);
            // The warning is a single label shared by both lists, so it is refreshed whichever
            // list was changed.
            L1(19).setVisible(d_.WarnungSichtbar);
        };
    CmdLogo.Click = [this] {
        const std::string datei = BildDateiWählen("Logo-Datei auswählen");
        // An empty answer means the file dialog was cancelled; the path shown so far then stays.
        if (!datei.empty())
            E3(1).setText(datei);
    };
    CmdWZ.Click = [this] {
        const std::string datei = BildDateiWählen("Wasserzeichen auswählen");
        if (!datei.empty())
            E3(2).setText(datei);
    };
    for (std::int16_t i = 0; i <= 2; ++i) {
        // Without navigation eingabeFeld sets no KeyDown, so the handler that fields 1 and 2 get
        // below displaces nothing.
        eingabeFeld(E3(i), false);
        if (i == 0)
            continue;  // Delete in the address field is an ordinary key
        E3(i).KeyDown = [this, i](std::int16_t& key, std::int16_t) {
            // The read-only picture fields are emptied by Delete over the
            // whole text; a partial selection leaves them.
            if (key == 46 && static_cast<std::int32_t>(E3(i).Text().size()) == E3(i).ctrl().SelLength())
                E3(i).setText("");
        };
    }
}

// Gives a field its common key and focus handling, and with navigation also moves by Enter and
// arrow keys. The handlers hold the field by reference, so it must outlive them; the callers pass
// elements of E1 and E3.
void OptionenFrm::eingabeFeld(entrel::Entrel& feld, bool navigation)
{
    feld.KeyPress = [&feld](std::int16_t& key) { ui::E_KeyPress(feld, key); };
    feld.GotFocus = [&feld] { ui::E_GotFocus(feld); };
    feld.LostFocus = [&feld] { ui::E_LostFocus(feld); };
    if (!navigation)
        return;
    // Enter and Down go to the next field, Up to the one before.
    feld.KeyDown = [](std::int16_t& key, std::int16_t) {
        // 13 is Enter, 40 Down and 38 Up. The move is made by sending a Tab key, so it follows the
        // tab order and thereby the order in which the constructor creates the fields.
        if (key == 13 || key == 40) {
            ui::SendKeyEvent(forms::vbKeyTab);
            // A key code of 0 swallows the key, so the field does not act on it as well.
            key = 0;
        } else if (key == 38) {
            // The 1 is the Shift mask, so this sends Shift+Tab and goes backwards.
            ui::SendKeyEvent(forms::vbKeyTab, 1);
            key = 0;
        }
    };
}

// Reads a folder as the list shows it now, including changes not yet in d_. k counts from 0 and
// list items from 1, so k = 0 reads item 1; a k outside the list gives an empty text.
std::string OptionenFrm::Ordner(int k) const
{
    if (k < 0 || k >= ListView1.ListItems().Count())
        return {};
    return ListView1.ListItems().Item(k + 1).SubItems(1);
}

// Lets the user pick a new folder for the selected row; the button, a double click and Return in
// the list all end here. The choice goes into the list alone and reaches d_ through übernehmen, so
// leaving by Cancel discards it.
void OptionenFrm::VerzeichnisWählen()
{
    comctl::ListItem* item = ListView1.SelectedItem();
    // Double click and Return do not pass through the button, so its state is tested here to keep
    // greyed rows unchanged.
    if (!cmdChange.Enabled() || !item)
        return;
    // An item index below 1 would wrap round to a huge unsigned number, which the range check
    // below turns away together with rows past the table.
    const auto k = static_cast<std::size_t>(item->Index() - 1);
    if (k >= d_.PfadTabelle.size())
        return;
    const std::string neu =
        ui::BrowseForFolder(this, T(1120) + " " + d_.PfadTabelle[k].Caption, item->SubItems(1));
    // An empty answer leaves the row as it was.
    if (!neu.empty())
        item->setSubItems(1, neu);
    // The focus can be set only while the form is shown.
    if (Visible())
        ui::L_SetFocus(ListView1);
}

// Selects a tab by its number from 1 on and ignores other numbers. Switching the page panel is
// left to the two TabStrip1 handlers.
void OptionenFrm::TabWählen(std::int16_t k)
{
    if (k < 1 || k > TabStrip1.Tabs().Count())
        return;
    TabStrip1.Tabs().Item(k).setSelected(true);
}

void OptionenFrm::TabStrip1_BeforeClick()
{
    // tab_ still holds the page being left and counts from 1, the panels from 0: with tab_ = 3
    // this is SSPanTab(2).
    auto& p = SSPanTab(static_cast<std::int16_t>(tab_ - 1));
    p.setEnabled(false);
    // Only the page in front is shown, so that a page never shows through
    // the gaps of another.
    p.setVisible(false);
}

void OptionenFrm::TabStrip1_Click()
{
    const auto k = static_cast<std::int16_t>(TabStrip1.selectedIndex());
    if (k < 1 || k > 5)
        return;
    // Has to be kept in step with the visible panel, because the next BeforeClick hides the page
    // that tab_ names.
    tab_ = k;
    auto& p = SSPanTab(static_cast<std::int16_t>(k - 1));
    p.setVisible(true);
    p.ZOrder(0);
    p.setEnabled(true);
    // The pages have the help numbers 1003001 to 1003005; Form_Load sets the first one itself.
    setHelpContextID(1003000 + k);
    // While the form is still hidden no control can take the focus, so the page change ends here.
    if (!Visible())
        return;
    switch (k) {
    case 1: ui::L_SetFocus(ListView1); break;
    case 2: ui::L_SetFocus(E1(0)); break;
    case 3: ui::L_SetFocus(cmdHinterGr(0)); break;
    case 4: ui::L_SetFocus(cmbDruckFont(0)); break;
    default: break;  // the input page keeps the focus where it is
    }
}

// Builds the dialog in steps that lean on earlier ones: the form gets its size, the tab strip its
// place, the panels then fill the strip's client area, and the values come after the captions. The
// print page is arranged once its panel has its final size.
void OptionenFrm::Form_Load()
{
    // Each step on its own: a failing step is reported once and the next
    // one runs, so the dialog opens with whatever could be set up.
    auto schritt = [](auto&& f) {
        // A RuntimeError ends just the step it occurs in: the rest of that step is skipped and the
        // next one starts. Other kinds of exception are not caught here.
        try {
            f();
        } catch (const base::RuntimeError& e) {
            lang::Sprache().MyMsgBox(1110, 1115, 16, base::Variant(std::to_string(e.number())),
                                     base::Variant(e.context()), base::Variant(e.description()));
        }
    };
    forms::Screen().setMousePointer(forms::vbHourglass);
    // Saving is the default. The cancel button, Escape and the close box clear the flag, so an
    // unload by any other way stores the settings.
    SaveOnClose = true;
    schritt([&] {
        // Calling an empty std::function would throw std::bad_function_call, which schritt does
        // not catch, hence the test. Form_Unload makes the matching call to QMggfHer.
        if (u_.QMggfWeg)
            u_.QMggfWeg();
    });
    schritt([&] {
        setCaption(T(875));
        const std::int32_t seiten[5] = {1070, 1075, 895, 1085, 1090};
        auto& tabs = TabStrip1.Tabs();
        // The strip is cut back to one tab from the end and then filled up again, so that a
        // repeated load does not double the tabs.
        while (tabs.Count() > 1)
            tabs.Remove(tabs.Count());
        if (tabs.Count() == 0)
            tabs.Add();
        // The ampersand marks the digit as the access key, so the caption reads "1 - " followed by
        // the page name.
        tabs.Item(1).setCaption("&1 - " + T(seiten[0]));
        for (int k = 1; k < 5; ++k)
            tabs.Add(-1, {}, "&" + std::to_string(k + 1) + " - " + T(seiten[k]));
    });
    schritt([&] {
        setWidth(8000);
        setHeight(5100);
        ui::L_FormAnpassen(*this);
        // The cast gives null when no main window is registered or when it is not a Form, and that
        // null is passed on.
        ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    });
    schritt([&] { TabStrip1.Move(0, 0); });
    schritt([&] {
        for (std::int16_t k = 0; k < 5; ++k) {
            auto& p = SSPanTab(k);
            // Client position and size are read after the strip has been moved to the corner, so
            // the panels land on its final area.
            p.Move(TabStrip1.ClientLeft(), TabStrip1.ClientTop(), TabStrip1.ClientWidth(), TabStrip1.ClientHeight());
            p.setEnabled(false);
            p.setVisible(k == 0);
        }
        // No tab has been clicked yet, so the first page is brought to the front by hand. tab_ has
        // to say 1, because the first BeforeClick hides the page it names.
        tab_ = 1;
        SSPanTab(0).ZOrder(0);
        SSPanTab(0).setEnabled(true);
        setHelpContextID(1003001);
    });
    schritt([&] {
        // The two columns take 4 and 5 tenths of the list's width, which leaves a tenth free: a
        // width of 5355 gives 2142 and 2677.5.
        const double w = ListView1.Width();
        auto& spalten = ListView1.ColumnHeaders();
        spalten.Clear();
        spalten.Add(-1, {}, T(1100), w / 10 * 4);
        spalten.Add(-1, {}, T(1105), w / 10 * 5);
        ListView1.setView(comctl::lvwReport);
        // The present extended styles are read first and written back with the full-row bit added.
        // The mask 0 in the next call makes the control take over the whole value, so any style
        // left out would be switched off.
        const auto stil = forms::SendMessage(ListView1.hWnd(), comctl::LVM_GETEXTENDEDLISTVIEWSTYLE);
        forms::SendMessage(ListView1.hWnd(), comctl::LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                           stil | static_cast<forms::LPARAM>(comctl::LVS_EX_FULLROWSELECT));
    });
    schritt([&] {
        for (forms::Label* l : {&Label1, &L1(11), &L1(12), &L1(13), &L1(15), &L1(16), &L1(19), &L1(20), &L1(21)})
            l->setBorderStyle(0);
        // In Wingdings the character "ü" is drawn as a tick, which is how an accepted print font
        // gets its mark.
        L1(20).setFontName("Wingdings");
        L1(21).setFontName("Wingdings");
    });
    schritt([&] {
        Frame8.setCaption(T(10155));
        // Index 1 opens a profile and index 0 saves one, as Command2_Click reads them.
        Command2(1).setCaption(T(18790));
        Command2(0).setCaption(T(2315));
        cmdChange.setCaption(T(1000));
        cmdBeenden(1).setCaption(T(820));
        cmdBeenden(0).setCaption(T(815));
        L1(0).setCaption(T(1005));
        L1(1).setCaption(T(1010));
        L1(2).setCaption(T(1015));
        L1(9).setCaption(T(5210));
        L1(10).setCaption(T(18450));
        CSCmd.setCaption("...");
        Frame3.setCaption(T(950));
        L1(6).setCaption(T(970));
        L1(7).setCaption(T(965));
        L1(3).setCaption(T(975));
        L1(5).setCaption(T(980));
        L1(8).setCaption(T(960));
        for (std::int16_t r = 0; r < 3; ++r) {
            // The samples need some text to show the text colour on the background; farbenZeigen
            // sets both colours.
            EColor(r).setText(T(955));
            cmdHinterGr(r).setCaption("...");
            cmdHinterGr(static_cast<std::int16_t>(10 + r)).setCaption("...");
        }
        Frame4.setCaption(T(930));
        BildOpt(0).setCaption(T(945));
        BildOpt(1).setCaption(T(940));
        BildOpt(2).setCaption(T(935));
        Frame7.setCaption(T(4846));
        L1(13).setCaption(T(4847));
        L1(14).setCaption(T(4848) + " - abc ABC öäü ÄÖÜ");
        Frame6.setCaption(T(988));
        L1(11).setCaption(T(990));
        L1(12).setCaption(T(5760));
        L1(4).setCaption(T(995));
        chkBeep.setCaption(T(985));
        Frame1(1).setCaption(T(905));
        const std::int32_t fz[4] = {925, 920, 915, 910};
        for (std::int16_t i = 0; i < 4; ++i)
            FZChk(i).setCaption(T(fz[i]));
        Frame1(2).setCaption(T(895));
        ChkDoppel.setCaption(T(900));
        Frame1(0).setCaption(T(5761));
        L1(15).setCaption(T(895));
        L1(16).setCaption(T(6116));
        L1(17).setCaption(T(4848) + " " + T(895) + " - abc ABC öäü");
        const std::string zeile = T(4848) + " " + T(6116) + " - abc ABC öäü ÄÖÜ";
        L1(18).setCaption(zeile + "\r\n" + zeile + "\r\n" + zeile);
        L1(19).setCaption(T(5762));
        Frame1(4).setCaption(T(18535));
        L1(22).setCaption(T(18800));
        L1(25).setCaption(T(1015));
        L1(23).setCaption(T(18805));
        L1(24).setCaption(T(18810));
        CmdLogo.setCaption("...");
        CmdWZ.setCaption("...");
        Frame5.setCaption(T(1018));
        Check1(2).setCaption(T(1026));
        Check1(1).setCaption(T(1020));
        Check1(0).setCaption(T(1025));
    });

    schritt([&] {
        // Loading and showing form one step: should LoadDaten throw, anzeigen is skipped and no
        // half-filled values appear.
        d_.LoadDaten();
        anzeigen();
    });

    // Print page frames: footer and general on the left, fonts on the
    // right, the extended settings along the bottom.
    schritt([&] {
        // The metrics 32 and 33 are the width and height of a sizing border; here they serve as
        // the horizontal gap f and the vertical gap g.
        const double f = ui::L_GetSystemMetrics(32), g = ui::L_GetSystemMetrics(33);
        auto& P = SSPanTab(3);
        Frame1(1).Move(f, g);
        // The 2 * g are the margin above the first frame and the gap between the two frames.
        Frame1(2).Move(f, Frame1(1).Height() + 2 * g);
        // The font frame starts after the left margin f, the footer frame's width and a gap of 2 *
        // f.
        Frame1(0).Move(Frame1(1).Width() + 3 * f, g);
        // This frame hangs from the lower edge, g above it, and spans the page with a margin of f
        // on either side. The button positions below are taken from its new width, so it has to be
        // moved first.
        Frame1(4).Move(f, P.Height() - Frame1(4).Height() - g, P.Width() - 2 * f, Frame1(4).Height());
        CmdWZ.Move(Frame1(4).Width() - CmdWZ.Width() - 2 * f, E3(2).Top() + E3(2).Height() - CmdWZ.Height());
        // On a very narrow page the difference would be negative; the width then stops at 0.
        E3(2).setWidth(std::max(0.0, P.Width() - CmdWZ.Width() - E3(2).Left() - 5 * f));
        CmdLogo.Move(Frame1(4).Width() - CmdLogo.Width() - 2 * f,
                     E3(1).Top() + E3(1).Height() - CmdLogo.Height());
        E3(1).setWidth(std::max(0.0, P.Width() - CmdLogo.Width() - E3(1).Left() - 5 * f));
        // The address field has no button but gives up the same width, so its right edge lines up
        // with that of the logo field.
        E3(0).setWidth(std::max(0.0, P.Width() - CmdLogo.Width() - E3(0).Left() - 5 * f));
        // The layout list keeps its width and is shifted instead, until its right edge stands at
        // the same place as those of the fields.
        CmbLayout.setLeft(P.Width() - CmdLogo.Width() - CmbLayout.Width() - 5 * f);
    });

    schritt([&] {
        Frame1(1).setVisible(true);
        // The controls hidden here still take part: anzeigen fills them and übernehmen reads them
        // back, so saving returns their loaded values. The third colour row disappears as a whole,
        // with its label, sample and both buttons.
        Frame6.setVisible(false);
        L1(8).setVisible(false);
        EColor(2).setVisible(false);
        cmdHinterGr(2).setVisible(false);
        cmdHinterGr(12).setVisible(false);
        L1(4).setVisible(false);
        chkBeep.setVisible(false);
        Check1(0).setVisible(false);
    });
    // Only the folder list's column widths come back (the dialog has a
    // fixed size), and only where widths were stored earlier.
    schritt([&] { ui::L_FormLayoutRestore(*this); });
    // Kept so that Form_Unload can compare the root folder after saving with the one in force when
    // the dialog opened.
    StmPfAtLoad = core::glStmPf;
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Paints the samples straight from the globals. A sample is visited twice, once for the text
// colour and once for the background of its row.
void OptionenFrm::farbenZeigen()
{
    for (const auto& k : farbKnöpfe()) {
        auto& sample = EColor(k.Zeile);
        // The cast keeps the bit pattern, so system colours, whose top bit makes the signed value
        // negative, arrive unchanged.
        const auto farbe = static_cast<forms::OLE_COLOR>(*k.Global);
        if (k.Hintergrund)
            sample.setBackColor(farbe);
        else
            sample.setForeColor(farbe);
    }
}

// Lets the user choose the colour behind a button and puts it straight into the global, not into
// d_. An index missing from the table does nothing.
void OptionenFrm::cmdHinterGr_Click(std::int16_t index)
{
    const auto& knöpfe = farbKnöpfe();
    const auto k = std::find_if(knöpfe.begin(), knöpfe.end(), [&](const FarbKnopf& f) { return f.Index == index; });
    if (k == knöpfe.end())
        return;
    ui::frmPosCmDialog host(6650, 5000);
    auto& dlg = host.ComDial1;
    // The present colour goes in as the preset, and cdlCCRGBInit makes the dialog open with it.
    dlg.Color = static_cast<forms::OLE_COLOR>(*k->Global);
    dlg.Flags = forms::cdlCCRGBInit;
    dlg.CancelError = false;  // a cancelled dialog answers the preset
    dlg.ShowColor();
    *k->Global = static_cast<std::int32_t>(dlg.Color);
    farbenZeigen();
}

// Asks for an existing picture file and returns its path, or an empty text when cancelled; the two
// callers then leave their field alone.
std::string OptionenFrm::BildDateiWählen(const std::string& titel)
{
    std::string datei;
    // A file dialog can change the current directory, so it is noted here and set again at the
    // end.
    const std::string ordner = files::CurDir();
    {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        dlg.Flags = forms::cdlOFNFileMustExist | forms::cdlOFNHideReadOnly;
        dlg.InitDir = core::glExePf;
        dlg.DialogTitle = titel;
        dlg.Filter = kBildFilter;
        dlg.FilterIndex = 1;
        // With CancelError a cancel arrives as the error cdlCancel and can be told from a chosen
        // file; any other error goes on to the caller.
        dlg.CancelError = true;
        try {
            dlg.ShowOpen();
            datei = dlg.FileName;
        } catch (const base::RuntimeError& e) {
            if (e.number() != forms::cdlCancel)
                throw;
            datei.clear();  // cancelled: the caller keeps its file
        }
    }
    files::ChDir(ordner);
    return datei;
}

// Opens the pick list of country codes, from the button or F2, and puts the chosen code and its
// name into the dialog. With no table, or one of fewer than two rows, the list does not open and
// just the focus moves.
void OptionenFrm::LänderSuche()
{
    std::vector<std::pair<std::string, std::string>> tabelle;
    if (u_.LänderTabelle)
        tabelle = u_.LänderTabelle();
    if (tabelle.size() > 1) {
        const auto n = static_cast<std::int32_t>(tabelle.size());
        // Rows run from 1 to n and columns from 0 to 2; column 0 stays empty, code and name go
        // into 1 and 2.
        base::Variant werte = base::Variant::array({{1, n}, {0, 2}});
        for (std::int32_t r = 1; r <= n; ++r) {
            const auto& [code, name] = tabelle[static_cast<std::size_t>(r - 1)];
            // The first row sets the pick list's column widths.
            werte.at(r, 1) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(code), 5) : code);
            werte.at(r, 2) = base::Variant(r == 1 ? core::G_PadRight(base::Variant(name), 40) : name);
        }
        std::int32_t zeile = 0;
        bool ok = false;
        ui::ShowArrayViewer(2, "Ländercode suchen", werte, zeile, ok);
        // zeile is the chosen row counted from 1, so row 3 is tabelle[2]. The range test keeps a
        // wrong number from reading outside the table.
        if (ok && zeile >= 1 && zeile <= n) {
            // Code and name as the table holds them, without the padding.
            E1(8).setText(tabelle[static_cast<std::size_t>(zeile - 1)].first);
            L1(26).setCaption(tabelle[static_cast<std::size_t>(zeile - 1)].second);
        }
    }
    if (Visible())
        ui::L_SetFocus(E1(8));
}

// Asks for the profile file, to open when laden is true and to save otherwise. An empty result
// stands for both a cancel and a failure, and Command2_Click then stops.
std::string OptionenFrm::profilDatei(bool laden)
{
    const std::string ordner = files::CurDir();
    std::string datei;
    {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        dlg.FileName.clear();
        dlg.InitDir = core::glUsrHom;
        dlg.Filter = kProfilFilter;
        dlg.FilterIndex = 1;
        dlg.CancelError = true;
        try {
            if (laden) {
                dlg.Flags = forms::cdlOFNFileMustExist | forms::cdlOFNHideReadOnly;
                dlg.DialogTitle = "Profil öffnen";
                dlg.ShowOpen();
            } else {
                dlg.Flags = 0;  // no overwrite question, no extension added
                dlg.DialogTitle = "Profil speichern";
                dlg.ShowSave();
            }
            datei = dlg.FileName;
        } catch (const base::RuntimeError& e) {
            if (e.number() == forms::cdlCancel)
                return {};  // cancelled: the command ends here
            datei.clear();  // any other failure: the command does nothing
        }
    }
    files::ChDir(ordner);
    return datei;
}

void OptionenFrm::Command2_Click(std::int16_t index)
{
    const std::string datei = profilDatei(index == 1);
    if (datei.empty())
        return;
    // Works on a copy filled with the folders the list shows, so a saved profile includes changes
    // not yet stored and d_ stays untouched until übernehmen.
    auto zeilen = d_.PfadTabelle;
    for (int k = 0; k < static_cast<int>(zeilen.size()); ++k)
        zeilen[static_cast<std::size_t>(k)].Wert = Ordner(k);
    if (index == 0) {
        // The result is compared with the number of profile keys, so a partly written profile is
        // reported as an error.
        if (PfadProfilSpeichern(datei, zeilen) == static_cast<int>(kProfilSchlüssel.size()))
            forms::MsgBox("Das Profil wurde in der Datei " + datei + " gespeichert.", forms::vbOKOnly,
                          forms::App().Title);
        else
            forms::MsgBox("Fehler beim Speichern des Profiles in der Datei " + datei + "!", forms::vbOKOnly + 48,
                          forms::App().Title);
        return;
    }
    PfadProfilLaden(datei, zeilen);
    // The loop starts at k = 2: the first two rows keep their shown folders, and the profile is
    // applied from list item 3 on. The new values go into the list alone and are stored when the
    // dialog is saved.
    for (int k = 2; k < static_cast<int>(zeilen.size()) && k < ListView1.ListItems().Count(); ++k)
        ListView1.ListItems().Item(k + 1).setSubItems(1, zeilen[static_cast<std::size_t>(k)].Wert);
    if (Visible())
        ui::L_SetFocus(ListView1);
}

// Carries the values from d_ into the controls; übernehmen is the way back, so a new setting needs
// a line in both.
void OptionenFrm::anzeigen()
{
    // The rows are added in table order after clearing, so list item k + 1 belongs to
    // PfadTabelle[k]. Ordner, VerzeichnisWählen and Command2_Click count on this.
    ListView1.ListItems().Clear();
    for (const auto& z : d_.PfadTabelle) {
        auto& item = ListView1.ListItems().Add(-1, {}, z.Caption);
        item.setSubItems(1, z.Wert);
        if (z.Grau)
            item.setForeColor(kGrau);
    }
    for (std::int16_t i = 0; i < 9; ++i)
        E1(i).setText(d_.E1[static_cast<std::size_t>(i)]);
    L1(26).setCaption(d_.L1_26);
    farbenZeigen();
    chkBeep.setValue(d_.chkBeep ? 1 : 0);
    for (std::int16_t i = 0; i < 3; ++i)
        Check1(i).setValue(d_.Check1[static_cast<std::size_t>(i)] ? 1 : 0);
    // Any stored value other than 1 selects option 0, so one of the two is always set.
    optInputOverwritePasteMode(d_.PasteMode == 1 ? 1 : 0).setValue(true);
    // A value outside the slider's range is pulled to its nearer end, so 25 is shown as 17.
    Slider1.setValue(std::clamp<std::int32_t>(d_.Slider1, 10, 17));
    Label1.setCaption(d_.Label1);
    // -1 means that no option was chosen; then none is set.
    if (d_.BildOpt >= 0 && d_.BildOpt < 3)
        BildOpt(d_.BildOpt).setValue(true);
    // Comes after the option has been set, whose Click handler may switch the same two controls,
    // so the state from d_ has the last word.
    Slider1.setEnabled(d_.SliderEnabled);
    Label1.setEnabled(d_.SliderEnabled);
    auto füllen = [](forms::ComboBox& c, const std::vector<std::string>& liste, std::int32_t index) {
        c.Clear();
        for (const auto& s : liste)
            c.AddItem(s);
        // With an index outside the list, such as -1 for no choice, nothing is selected.
        if (index >= 0 && index < c.ListCount())
            c.setListIndex(index);
    };
    füllen(Cmb1, d_.Cmb1, d_.Cmb1Index);
    füllen(Cmb2, d_.Cmb2, d_.Cmb2Index);
    füllen(Cmb3, d_.Cmb3, d_.Cmb3Index);
    L1(14).setFontName(d_.L1_14Font.empty() ? std::string("Arial") : d_.L1_14Font);
    ChkDoppel.setValue(d_.ChkDoppel ? 1 : 0);
    füllen(CmbLayout, d_.CmbLayout, d_.CmbLayoutIndex);
    for (std::int16_t i = 0; i < 3; ++i)
        E3(i).setText(d_.E3[static_cast<std::size_t>(i)]);
    for (std::int16_t i = 0; i < 4; ++i)
        FZChk(i).setValue(d_.FZChk[static_cast<std::size_t>(i)] ? 1 : 0);
    for (std::int16_t l = 0; l < 2; ++l) {
        // The lists are filled without running their check again: LoadDaten
        // has checked the stored fonts already.
        auto& c = cmbDruckFont(l);
        // The handler is taken out while the list is filled and has to go back afterwards, or
        // later choices would no longer be checked.
        auto click = std::move(c.Click);
        füllen(c, d_.cmbDruckFont[static_cast<std::size_t>(l)], d_.cmbDruckFontIndex[static_cast<std::size_t>(l)]);
        c.Click = std::move(click);
        L1(static_cast<std::int16_t>(20 + l)).setCaption(d_.Marke[static_cast<std::size_t>(l)]);
        // Without a preview font from d_ the label keeps the font it has.
        if (!d_.VorschauFont[static_cast<std::size_t>(l)].empty())
            L1(static_cast<std::int16_t>(17 + l)).setFontName(d_.VorschauFont[static_cast<std::size_t>(l)]);
    }
    L1(19).setVisible(d_.WarnungSichtbar);
}

// Collects the controls' state into d_, where SaveDaten finds it. The colours are missing here
// because they already stand in their globals.
void OptionenFrm::übernehmen()
{
    for (int k = 0; k < static_cast<int>(d_.PfadTabelle.size()) && k < ListView1.ListItems().Count(); ++k)
        d_.PfadTabelle[static_cast<std::size_t>(k)].Wert = Ordner(k);
    for (std::int16_t i = 0; i < 9; ++i)
        d_.E1[static_cast<std::size_t>(i)] = E1(i).Text();
    d_.L1_26 = L1(26).Caption();
    d_.chkBeep = chkBeep.Value() == 1;
    for (std::int16_t i = 0; i < 3; ++i)
        d_.Check1[static_cast<std::size_t>(i)] = Check1(i).Value() == 1;
    d_.PasteMode = optInputOverwritePasteMode(1).Value() ? 1 : 0;
    // Starts from none, since it can be that no option is set.
    d_.BildOpt = -1;
    for (std::int16_t i = 0; i < 3; ++i)
        if (BildOpt(i).Value())
            d_.BildOpt = i;
    d_.Slider1 = static_cast<std::int16_t>(Slider1.Value());
    // Indices alone travel back. The lists were filled from the vectors in d_ in the same order,
    // so an index means the same entry on both sides.
    d_.Cmb1Index = static_cast<std::int16_t>(Cmb1.ListIndex());
    d_.Cmb2Index = static_cast<std::int16_t>(Cmb2.ListIndex());
    d_.Cmb3Index = static_cast<std::int16_t>(Cmb3.ListIndex());
    d_.ChkDoppel = ChkDoppel.Value() == 1;
    d_.CmbLayoutIndex = static_cast<std::int16_t>(CmbLayout.ListIndex());
    for (std::int16_t i = 0; i < 3; ++i)
        d_.E3[static_cast<std::size_t>(i)] = E3(i).Text();
    for (std::int16_t i = 0; i < 4; ++i)
        d_.FZChk[static_cast<std::size_t>(i)] = FZChk(i).Value() == 1;
    for (std::int16_t l = 0; l < 2; ++l)
        d_.cmbDruckFontIndex[static_cast<std::size_t>(l)] = static_cast<std::int16_t>(cmbDruckFont(l).ListIndex());
}

void OptionenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    // Alt must be the sole modifier, so Alt+Shift+1 is not taken. The digit's code less '0' is the
    // tab number: '2' gives 50 - 48 = 2.
    if (Shift == forms::vbAltMask && KeyCode >= '1' && KeyCode <= '3') {
        TabWählen(static_cast<std::int16_t>(KeyCode - '0'));
        KeyCode = 0;
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        // Runs the cancel button's own handler, so Escape also clears SaveOnClose before the
        // dialog unloads.
        cmdBeenden(0).Click();
    } else if (KeyCode == forms::vbKeyReturn && ActiveControl() == &ListView1) {
        // Return is taken over while the folder list has the focus; elsewhere it goes on to the
        // control, where the user page fields use it to move on.
        KeyCode = 0;
        VerzeichnisWählen();
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        if (u_.Hilfe)
            u_.Hilfe(*this);
    }
}

// Runs before Form_Unload, so clearing the flag here is still in time. An unload from code, as by
// the buttons, has another mode and keeps the flag it came with.
void OptionenFrm::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    // The close box leaves the settings as they were, like Cancel.
    if (UnloadMode == forms::vbFormControlMenu)
        SaveOnClose = false;
}

void OptionenFrm::Form_Unload(std::int16_t&)
{
    // The order counts: übernehmen brings the controls into d_, SaveDaten writes d_ out, and its
    // result decides the messages after it. Without the flag the controls' state is simply
    // dropped.
    if (SaveOnClose) {
        übernehmen();
        const auto fehler = d_.SaveDaten();
        // Placement and the folder list's column widths; never fails.
        ui::L_FormLayoutSave(*this);
        // Changes kept for this user alone, those only the administrator
        // may make and settings the registry refused are named by their
        // captions; the rest is stored.
        if (const std::string text = d_.SpeicherHinweis(fehler); !text.empty())
            forms::MsgBox(text, forms::vbOKOnly + (fehler.empty() ? 64 : 48), forms::App().Title);
        // By now SaveDaten has renewed the global, so this compares the root folder before and
        // after. Changes in letter case or outer spaces alone, such as "C:\Daten" to "c:\daten ",
        // bring no message.
        if (obenOhneRand(StmPfAtLoad) != obenOhneRand(core::glStmPf))
            forms::MsgBox("Da das Stammverzeichnis geändert wurde, muss das aktuelle Projekte geschlossen werden!",
                          forms::vbOKOnly, forms::App().Title);
    }
    // Stands outside the saving branch, because the quick-menu panel that gave way in Form_Load
    // has to come back after a cancel too.
    if (u_.QMggfHer)
        u_.QMggfHer(false);
}

} // namespace app
