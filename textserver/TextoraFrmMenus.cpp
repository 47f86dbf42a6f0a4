// The editor window's menus: the menu bar and the right-click menu built as
// indexed arrays, their captions from the screen texts, what each item
// starts, the enabling, captions and check marks recomputed each time a
// menu opens, and the views, zoom, screen elements and menu visibility.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TXFormatFrm.h"
#include "textserver/TXInsertFieldFrm.h"
#include "textserver/TXMagnifierFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace textserver {
namespace {

using base::Variant;
using forms::addMenuItem;

// Runs the editor's menus on one shared key, the item's index within its array. buildMenus creates
// the items and attaches the handlers, SetMenuCaptions then replaces captions by index, and a
// click passes the index to a switch that calls the form's procedures or the control's numbered
// members. Before a menu is seen, its items are recomputed from ControlState. Check marks also
// serve as state, since the View items toggle by inverting their own mark. Moving an item
// therefore means changing the build, the captions, the state code and the switch together.
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }
// For texts that are stored without dots. Text 2295, for example, is the File menu's title as it
// stands and the item for inserting a file with the dots added.
std::string Dots(std::int32_t n) { return T(n) + "..."; }

// An empty answer counts as 0, so a state without a value reads as off. Others are rounded to the
// nearest whole number, halves away from zero. Callers that want yes or no compare with 0, so 1
// and -1 both mean yes.
std::int32_t num(const Variant& v) { return v.isEmpty() ? 0 : static_cast<std::int32_t>(std::lround(v.numberValue())); }

// The position in this table is the item's index in menZoom, and the caption is made from the
// value. All steps lie within the 10 to 400 that SetZoom lets through.
constexpr std::array<std::int16_t, 9> kZoomSteps{25, 50, 75, 100, 150, 200, 250, 300, 400};

// The whole number at the start of a caption ("150%" gives 150).
int leadingNumber(const std::string& caption)
{
    int n = 0;
    for (char c : caption) {
        // A caption that starts with no digit gives 0, which SetZoom would raise to 10. The sum
        // cannot overflow with the captions built from kZoomSteps, which have at most three
        // digits.
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Runs a menu command; a member the word-processor control does not have
// (error 438) makes the item do nothing, other errors go on.
template <class F>
void ignoringMissingMember(F f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        // Whatever the command did before the failing call stays done. The bare throw passes on
        // the same error object with its number and text.
        if (e.number() != 438)
            throw;
    }
}

} // namespace

// Separators and hidden items take an index like any other. An item that carries a submenu has to
// be added before the submenu's entries, because these name it as their parent. The captions given
// here hold until SetMenuCaptions replaces them.
void TextoraFrm::buildMenus()
{
    using forms::vbCtrlMask;
    using forms::vbShiftMask;
    addMenuItem(menDatei, MenuDatei, 0, "&Neu").setShortcut('N', vbCtrlMask);
    addMenuItem(menDatei, MenuDatei, 1, "Ö&ffnen").setShortcut('O', vbCtrlMask);
    addMenuItem(menDatei, MenuDatei, 2, "S&chließen");
    addMenuItem(menDatei, MenuDatei, 3, "-");
    addMenuItem(menDatei, MenuDatei, 4, "&Speichern").setShortcut('S', vbCtrlMask);
    addMenuItem(menDatei, MenuDatei, 5, "Speichern &unter...");
    addMenuItem(menDatei, MenuDatei, 6, "-");
    addMenuItem(menDatei, MenuDatei, 7, "Seite ein&richten...");
    addMenuItem(menDatei, MenuDatei, 8, "Seitenansic&ht...");
    addMenuItem(menDatei, MenuDatei, 9, "&Drucken...");
    addMenuItem(menDatei, MenuDatei, 10, "-");
    addMenuItem(menDatei, MenuDatei, 11, "S&enden an");
    addMenuItem(menDateiSend, menDatei(11), 0, "&Mailempfänger als Anlage");
    addMenuItem(menDatei, MenuDatei, 12, "Ei&genschaften");
    addMenuItem(menDatei, MenuDatei, 13, "-");
    addMenuItem(menDatei, MenuDatei, 14, "&Beenden");

    addMenuItem(menBearbeiten, MenuBearbeiten, 0, "&Rückgängig").setShortcut('Z', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 1, "&Wiederholen").setShortcut('Y', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 2, "-");
    addMenuItem(menBearbeiten, MenuBearbeiten, 3, "A&usschneiden").setShortcut('X', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 4, "&Kopieren").setShortcut('C', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 5, "E&infügen");
    addMenuItem(menBearbeiten, MenuBearbeiten, 6, "-");
    addMenuItem(menBearbeiten, MenuBearbeiten, 7, "Markierung lös&chen");
    addMenuItem(menBearbeiten, MenuBearbeiten, 8, "&Alles markieren").setShortcut('A', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 9, "-");
    addMenuItem(menBearbeiten, MenuBearbeiten, 10, "&Suchen...").setShortcut('F', vbCtrlMask);
    addMenuItem(menBearbeiten, MenuBearbeiten, 11, "&Ersetzen...").setShortcut('H', vbCtrlMask);

    addMenuItem(menAnsicht, MenuAnsicht, 0, "&Normal");
    addMenuItem(menAnsicht, MenuAnsicht, 1, "Seitenlay&out").setChecked(true);
    addMenuItem(menAnsicht, MenuAnsicht, 2, "-");
    addMenuItem(menAnsicht, MenuAnsicht, 3, "&Kopf- und Fußzeile");
    addMenuItem(menAnsicht, MenuAnsicht, 4, "-");
    // The marks of items 5 to 8 have to agree with what is really visible at the start:
    // menuAnsichtClick takes the opposite of the mark as the new state, so a wrong mark would make
    // the first click change nothing.
    addMenuItem(menAnsicht, MenuAnsicht, 5, "&Werkzeugleiste").setChecked(true);
    addMenuItem(menAnsicht, MenuAnsicht, 6, "&Formatierungsleiste").setChecked(true);
    addMenuItem(menAnsicht, MenuAnsicht, 7, "&Lineal").setChecked(true);
    addMenuItem(menAnsicht, MenuAnsicht, 8, "&Statusleiste").setChecked(true);
    addMenuItem(menAnsicht, MenuAnsicht, 9, "L&upe").setShortcut('L', vbCtrlMask);
    addMenuItem(menAnsicht, MenuAnsicht, 10, "-");
    addMenuItem(menAnsicht, MenuAnsicht, 11, "&Zoom");
    // The caption is more than display: the click handler and MenuAnsichtOpened both read the zoom
    // back out of it, so the number has to stay in front.
    for (std::size_t i = 0; i < kZoomSteps.size(); ++i)
        addMenuItem(menZoom, menAnsicht(11), static_cast<std::int16_t>(i), std::to_string(kZoomSteps[i]) + "%");

    addMenuItem(menEinfugen, menuEinfugen, 0, "Manueller &Wechsel...");
    addMenuItem(menEinfugen, menuEinfugen, 1, "Textbauste&in...").setShortcut(forms::vbKeyF2, vbShiftMask);
    addMenuItem(menEinfugen, menuEinfugen, 2, "&Feld...").setShortcut(forms::vbKeyF2);
    // Hidden rather than left out, so the items after it keep the numbers that the captions and
    // the click switch use.
    addMenuItem(menEinfugen, menuEinfugen, 3, "Symb&ol...").setVisible(false);
    addMenuItem(menEinfugen, menuEinfugen, 4, "-");
    addMenuItem(menEinfugen, menuEinfugen, 5, "&Grafik");
    addMenuItem(menEinfugenGrafik, menEinfugen(5), 0, "Als &Zeichen...");
    addMenuItem(menEinfugenGrafik, menEinfugen(5), 1, "Als veränderbare &Grafik...");
    addMenuItem(menEinfugen, menuEinfugen, 6, "&Datei...");
    addMenuItem(menEinfugen, menuEinfugen, 7, "O&bjekt...").setVisible(false);
    addMenuItem(menEinfugen, menuEinfugen, 8, "&Textmarke...").setVisible(false);
    addMenuItem(menEinfugen, menuEinfugen, 9, "&Hyperlink...").setVisible(false);
    menEinfugen(9).setShortcut('K', vbCtrlMask);

    addMenuItem(menFormat, menuFormat, 0, "&Zeichen...");
    addMenuItem(menFormat, menuFormat, 1, "&Absatz...");
    addMenuItem(menFormat, menuFormat, 2, "&Nummerierung und Aufzählungszeichen...");
    addMenuItem(menFormat, menuFormat, 3, "&Rahmen...");
    addMenuItem(menFormat, menuFormat, 4, "-");
    addMenuItem(menFormat, menuFormat, 5, "&Tabstopp...");
    addMenuItem(menFormat, menuFormat, 6, "-");
    addMenuItem(menFormat, menuFormat, 7, "&Hintergrund...");
    addMenuItem(menFormat, menuFormat, 8, "Format&vorlage...");

    addMenuItem(menExtras, menuExtras, 0, "&Rechtschreibung und Grammatik...").setVisible(false);
    menExtras(0).setShortcut(forms::vbKeyF7);
    addMenuItem(menExtras, menuExtras, 1, "-").setVisible(false);
    addMenuItem(menExtras, menuExtras, 2, "Doku&ment schützen...");
    addMenuItem(menExtras, menuExtras, 3, "-").setVisible(false);
    addMenuItem(menExtras, menuExtras, 4, "Serien&druck...").setVisible(false);
    addMenuItem(menExtras, menuExtras, 5, "Umschl&äge und Etiketten...").setVisible(false);
    addMenuItem(menExtras, menuExtras, 6, "&Brief-Assistent...").setVisible(false);
    addMenuItem(menExtras, menuExtras, 7, "-").setVisible(false);
    addMenuItem(menExtras, menuExtras, 8, "&Optionen...").setVisible(false);
    addMenuItem(menExtras, menuExtras, 9, "&Adresse suchen...");
    addMenuItem(menExtras, menuExtras, 10, "Felder auf&lösen");

    addMenuItem(menTabelle, menuTabelle, 0, "&Tabelle einfügen...");
    addMenuItem(menTabelle, menuTabelle, 1, "&Einfügen");
    addMenuItem(menTabelleEinfugen, menTabelle(1), 0, "Spalte &rechts");
    addMenuItem(menTabelleEinfugen, menTabelle(1), 1, "Spalte &links");
    addMenuItem(menTabelleEinfugen, menTabelle(1), 2, "-");
    addMenuItem(menTabelleEinfugen, menTabelle(1), 3, "Zeile &oberhalb");
    addMenuItem(menTabelleEinfugen, menTabelle(1), 4, "Zeile &unterhalb");
    addMenuItem(menTabelle, menuTabelle, 2, "&Löschen");
    addMenuItem(menTabelleLoeschen, menTabelle(2), 0, "&Tabelle");
    addMenuItem(menTabelleLoeschen, menTabelle(2), 1, "&Spalte");
    addMenuItem(menTabelleLoeschen, menTabelle(2), 2, "&Zeile");
    addMenuItem(menTabelle, menuTabelle, 3, "&Markieren");
    addMenuItem(menTabelleMarkieren, menTabelle(3), 0, "&Tabelle");
    addMenuItem(menTabelleMarkieren, menTabelle(3), 1, "&Zeile");
    addMenuItem(menTabelleMarkieren, menTabelle(3), 2, "&Zelle");
    addMenuItem(menTabelle, menuTabelle, 4, "-");
    addMenuItem(menTabelle, menuTabelle, 5, "&Eigenschaften...");
    addMenuItem(menTabelle, menuTabelle, 6, "Tabelle Auto&Format...").setVisible(false);
    addMenuItem(menTabelle, menuTabelle, 7, "-");
    addMenuItem(menTabelle, menuTabelle, 8, "Gitternetzlinien ausble&nden");

    // Keeps this menu out of the menu bar; ShowPopupMenu brings it up at a right-click.
    menuPopup1.setVisible(false);
    addMenuItem(menPopup1, menuPopup1, 0, "Rückgängig");
    addMenuItem(menPopup1, menuPopup1, 1, "Wiederherstellen");
    addMenuItem(menPopup1, menuPopup1, 2, "-");
    addMenuItem(menPopup1, menuPopup1, 3, "Ausschneiden");
    addMenuItem(menPopup1, menuPopup1, 4, "Kopieren");
    addMenuItem(menPopup1, menuPopup1, 5, "Einfügen");
    addMenuItem(menPopup1, menuPopup1, 6, "-");
    addMenuItem(menPopup1, menuPopup1, 7, "Suchen...");
    addMenuItem(menPopup1, menuPopup1, 8, "Ersetzen...");
    addMenuItem(menPopup1, menuPopup1, 9, "-");
    addMenuItem(menPopup1, menuPopup1, 10, "Felder aktualisieren");
    addMenuItem(menPopup1, menuPopup1, 11, "Feldfunktionen ein/aus");
    addMenuItem(menPopup1, menuPopup1, 12, "-");
    addMenuItem(menPopup1, menuPopup1, 13, "Zeile einfügen");
    addMenuItem(menPopup1, menuPopup1, 14, "Spalte einfügen");
    addMenuItem(menPopup1, menuPopup1, 15, "Zeile löschen");
    addMenuItem(menPopup1, menuPopup1, 16, "Spalte löschen");
    addMenuItem(menPopup1, menuPopup1, 17, "Tabelleneigenschaften...");
    bindMenus();
}

void TextoraFrm::bindMenus()
{
    using forms::Menu;
    // Each item array's clicks, guarded against members the control lacks.
    auto guarded = [](auto handler) {
        // The handler is copied into the returned function, which lives on after bindMenus has
        // ended. The inner function may hold references, because it is run and finished within the
        // same click.
        return [handler](std::int16_t i) { ignoringMissingMember([&] { handler(i); }); };
    };
    menDatei.on(&Menu::Click, guarded([this](std::int16_t i) { menuDateiClick(i); }));
    // A top-level menu raises Click as it drops down, so the items are brought up to date just
    // before the user sees them.
    MenuBearbeiten.Click = [this] { MenuBearbeitenOpened(); };
    menBearbeiten.on(&Menu::Click, guarded([this](std::int16_t i) { menuBearbeitenClick(i); }));
    MenuAnsicht.Click = [this] { MenuAnsichtOpened(); };
    menAnsicht.on(&Menu::Click, guarded([this](std::int16_t i) { menuAnsichtClick(i); }));
    menZoom.on(&Menu::Click, guarded([this](std::int16_t i) {
        // The item "150%" leads to SetZoom(150); the index only finds the caption.
        SetZoom(static_cast<std::int16_t>(leadingNumber(menZoom(i).Caption())));
    }));
    menEinfugen.on(&Menu::Click, guarded([this](std::int16_t i) { menuEinfugenClick(i); }));
    menEinfugenGrafik.on(&Menu::Click, guarded([this](std::int16_t i) {
        if (i == 0) {
            // The first -1 asks for insertion as a character and the last one for the properties
            // dialog, which starts at 100 in both directions. Position and the value 3 have no
            // effect in this case, as InsertImageProc uses them only for placed pictures.
            InsertImageProc(-1, 0, 0, 3, 1, 100, 100, -1);
        } else if (i == 1) {
            // Placed: 1000 twips in, as far down as the control's value 20 says.
            const double v = num(ControlState(20)) / forms::Screen().TwipsPerPixelX() * 20;
            // With 15 twips per pixel a value of 300 gives 300 / 15 * 20 = 400. The sign is
            // dropped, and a value of 30000 would give 40000, so the result is capped at 32767 to
            // fit the 16-bit parameter. InsertImageProc then adds the control's value 21 to it.
            InsertImageProc(0, 1000, static_cast<std::int16_t>(std::min(base::roundHalfEven(std::fabs(v)), 32767.0)), 3, 1,
                            100, 100, -1);
        }
    }));
    menFormat.on(&Menu::Click, guarded([this](std::int16_t i) { menuFormatClick(i); }));
    menuExtras.Click = [this] { MenuExtrasOpened(); };
    menExtras.on(&Menu::Click, guarded([this](std::int16_t i) { menuExtrasClick(i); }));
    menuTabelle.Click = [this] { MenuTabelleOpened(); };
    // The Table menu and its three submenus share one handler. Each array counts from 0 again, so
    // the name goes along to tell them apart and has to match the strings compared in
    // menuTabelleClick exactly.
    menTabelle.on(&Menu::Click, guarded([this](std::int16_t i) { menuTabelleClick("menTabelle", i); }));
    menTabelleEinfugen.on(&Menu::Click,
                          guarded([this](std::int16_t i) { menuTabelleClick("menTabelleEinfugen", i); }));
    menTabelleLoeschen.on(&Menu::Click,
                          guarded([this](std::int16_t i) { menuTabelleClick("menTabelleLoeschen", i); }));
    menTabelleMarkieren.on(&Menu::Click,
                           guarded([this](std::int16_t i) { menuTabelleClick("menTabelleMarkieren", i); }));
    menuHilfe.Click = [this] { TextoraAllgem().ContextHelp(*this, "", ""); };
    menPopup1.on(&Menu::Click, guarded([this](std::int16_t i) { menuPopupClick(i); }));
}

// ------------------------------------------------------------------ captions

void TextoraFrm::SetMenuCaptions()
{
    // Needs the items from buildMenus, since it reaches them by index. Items with no line here
    // keep their built caption; this matters for menZoom, whose captions are read back as numbers.
    // The captions of undo, redo and document protection set here last only until their menu
    // opens.
    MenuDatei.setCaption(T(2295));
    menDatei(0).setCaption(T(2355));
    menDatei(1).setCaption(T(30));
    menDatei(2).setCaption(T(35));
    menDatei(4).setCaption(T(2315));
    menDatei(5).setCaption(T(2320));
    menDatei(7).setCaption(T(2335));
    menDatei(8).setCaption(Dots(23515));
    menDatei(9).setCaption(T(280));
    menDatei(11).setCaption(T(23520));
    menDateiSend(0).setCaption(T(23525));
    menDatei(12).setCaption(T(23530));
    menDatei(14).setCaption(T(1355));
    MenuBearbeiten.setCaption(T(50));
    menBearbeiten(0).setCaption(T(2365));
    menBearbeiten(1).setCaption(T(2370));
    menBearbeiten(3).setCaption(T(2375));
    menBearbeiten(4).setCaption(T(1420));
    menBearbeiten(5).setCaption(T(2380));
    menBearbeiten(7).setCaption(T(23535));
    menBearbeiten(8).setCaption(T(1435));
    menBearbeiten(10).setCaption(T(1455));
    menBearbeiten(11).setCaption(T(2385));
    MenuAnsicht.setCaption(T(2410));
    menAnsicht(0).setCaption(T(2415));
    menAnsicht(1).setCaption(T(23540));
    menAnsicht(3).setCaption(T(23545));
    menAnsicht(5).setCaption(T(2425));
    menAnsicht(6).setCaption(T(2430));
    menAnsicht(7).setCaption(T(2435));
    menAnsicht(8).setCaption(T(2440));
    menAnsicht(9).setCaption(T(25885));
    menAnsicht(11).setCaption(T(2460));
    menuEinfugen.setCaption(T(2485));
    menEinfugen(0).setCaption(T(2490));
    menEinfugen(1).setCaption(Dots(23550));
    menEinfugen(2).setCaption(Dots(2390));
    menEinfugen(3).setCaption(Dots(23555));
    menEinfugen(5).setCaption(T(2510));
    menEinfugenGrafik(0).setCaption(Dots(23560));
    menEinfugenGrafik(1).setCaption(Dots(23565));
    menEinfugen(6).setCaption(Dots(2295));
    menEinfugen(7).setCaption(Dots(23570));
    menEinfugen(8).setCaption(Dots(23575));
    menEinfugen(9).setCaption(Dots(23580));
    menuFormat.setCaption(T(2520));
    menFormat(0).setCaption(T(2525));
    menFormat(1).setCaption(T(2530));
    menFormat(2).setCaption(Dots(23585));
    menFormat(3).setCaption(T(2535));
    menFormat(5).setCaption(Dots(23590));
    menFormat(7).setCaption(Dots(8225));
    menFormat(8).setCaption(Dots(23595));
    menuExtras.setCaption(T(2545));
    menExtras(0).setCaption(Dots(23600));
    menExtras(2).setCaption(Dots(23605));
    menExtras(9).setCaption(Dots(2555));
    menuTabelle.setCaption(T(3100));
    menTabelle(0).setCaption("& " + T(6730) + "...");
    menTabelle(1).setCaption(T(2485));
    menTabelleEinfugen(0).setCaption(T(23610));
    menTabelleEinfugen(1).setCaption(T(23615));
    menTabelleEinfugen(3).setCaption(T(23620));
    menTabelleEinfugen(4).setCaption(T(23625));
    menTabelle(2).setCaption(T(1425));
    menTabelleLoeschen(0).setCaption(T(3100));
    menTabelleLoeschen(1).setCaption(T(23630));
    menTabelleLoeschen(2).setCaption(T(23635));
    menTabelle(3).setCaption(T(7090));
    menTabelleMarkieren(0).setCaption(T(3100));
    menTabelleMarkieren(1).setCaption(T(23635));
    menTabelleMarkieren(2).setCaption(T(23640));
    menTabelle(5).setCaption(T(3995));
    menTabelle(6).setCaption(Dots(23645));
    menTabelle(8).setCaption(T(23650));
    menPopup1(0).setCaption(T(2905));
    menPopup1(1).setCaption(T(18830));
    menPopup1(3).setCaption(T(2375));
    menPopup1(4).setCaption(T(1420));
    menPopup1(5).setCaption(T(2485));
    menPopup1(7).setCaption(T(1455));
    menPopup1(8).setCaption(T(2385));
    menPopup1(10).setCaption(T(23655));
    menPopup1(11).setCaption(T(23660));
    menPopup1(13).setCaption(T(7270));
    menPopup1(14).setCaption(T(23665));
    menPopup1(15).setCaption(T(7265));
    menPopup1(16).setCaption(T(10740));
    menPopup1(17).setCaption(Dots(23670));
}

// ------------------------------------------------------------- control state

Variant TextoraFrm::ControlState(int dispid)
{
    // A query that has been set answers in place of the control, for menu states only. The
    // commands still go to TXTextControl directly.
    if (stateQuery)
        return stateQuery(dispid);
    return TXTextControl.property(dispid);
}

// -------------------------------------------------------- menus that open

namespace {

// The undo and redo step by the three texts: kinds 1..3 (typing or
// inserting, deleting, formatting); redo kinds 10..12 name the same steps,
// and this control answers its redo step by 1..3 as well.
std::string stepCaption(std::int32_t base, std::int32_t kind)
{
    // Redo kind 11 becomes 2 and gets the text for deleting. A kind beyond the known ones, such as
    // 13, becomes 4 and ends in the default with the bare command name, as does 0.
    if (kind >= 10)
        kind -= 9;
    switch (kind) {
    case 1: return T(base) + ": " + T(1018);
    case 2: return T(base) + ": " + T(2050);
    case 3: return T(base) + ": " + T(23675);
    default: return T(base);
    }
}

} // namespace

void TextoraFrm::MenuBearbeitenOpened()
{
    // Both steps are read once, and each value gives the caption as well as the enabling. A value
    // of 0 means there is nothing to undo or redo: the item is greyed and shows its name without a
    // step.
    const std::int32_t undo = num(ControlState(68));
    const std::int32_t redo = num(ControlState(69));
    menBearbeiten(0).setCaption(stepCaption(2365, undo));
    menBearbeiten(0).setEnabled(undo != 0);
    menBearbeiten(1).setCaption(stepCaption(2370, redo));
    menBearbeiten(1).setEnabled(redo != 0);
    const bool cut = num(ControlState(151)) != 0;
    // One state serves cutting and copying alike; pasting has its own, 152.
    menBearbeiten(3).setEnabled(cut);
    menBearbeiten(4).setEnabled(cut);
    menBearbeiten(5).setEnabled(num(ControlState(152)) != 0);
}

void TextoraFrm::MenuAnsichtOpened()
{
    // The modes are the ones menuAnsichtClick sets: 0 for the normal view, 2 for the page layout.
    // In mode 0 the header and footer item is greyed.
    const std::int32_t mode = num(ControlState(37));
    const std::int32_t zoom = num(ControlState(39));
    menAnsicht(3).setEnabled(mode != 0);
    // Visits every step so that the old mark goes away. At a zoom of 110, which is not in the
    // table, no step is marked.
    for (forms::Menu* m : menZoom.elements())
        m->setChecked(leadingNumber(m->Caption()) == zoom);
    menAnsicht(0).setChecked(mode == 0);
    menAnsicht(1).setChecked(mode == 2);
}

void TextoraFrm::MenuExtrasOpened()
{
    // A password of nothing but spaces counts as none. Only the caption changes here; the click
    // calls ProtectDocProc in both cases.
    if (!base::Trim(Module().CurrentDoc.Password).empty())
        menExtras(2).setCaption(T(23680) + " ...");
    else
        menExtras(2).setCaption(T(23685) + "...");
}

void TextoraFrm::MenuTabelleOpened()
{
    // All states are read before the first item is touched, and several items share one value, so
    // a menu item and its submenu entries cannot disagree within one opening.
    const bool inTable = num(ControlState(120)) != 0;
    const bool canInsert = num(ControlState(110)) != 0;
    const bool columnIn = num(ControlState(162)) != 0;
    const bool rowIn = num(ControlState(163)) != 0;
    const bool columnsOut = num(ControlState(111)) != 0;
    const bool rowsOut = num(ControlState(161)) != 0;
    menTabelle(0).setEnabled(canInsert);
    menTabelle(1).setEnabled(columnIn);
    menTabelleEinfugen(0).setEnabled(columnIn);
    menTabelleEinfugen(1).setEnabled(columnIn);
    menTabelleEinfugen(3).setEnabled(rowIn);
    menTabelleEinfugen(4).setEnabled(rowIn);
    // These items need nothing but the caret in a table: deleting or marking the whole table, and
    // marking a row or cell.
    for (forms::Menu* m : {&menTabelle(2), &menTabelleLoeschen(0), &menTabelle(3), &menTabelleMarkieren(0),
                           &menTabelleMarkieren(1), &menTabelleMarkieren(2)})
        m->setEnabled(inTable);
    menTabelleLoeschen(1).setEnabled(columnsOut);
    menTabelleLoeschen(2).setEnabled(rowsOut);
    // One of the three is enough, so the properties stay available when only rows or columns can
    // be deleted.
    menTabelle(5).setEnabled(inTable || rowsOut || columnsOut);
}

void TextoraFrm::SetPopupMenuState()
{
    // Uses the same state numbers as the Edit and Table menus, but the table entries vanish here
    // instead of being greyed, which keeps the menu short outside a table.
    menPopup1(0).setEnabled(num(ControlState(68)) != 0);
    menPopup1(1).setEnabled(num(ControlState(69)) != 0);
    const bool cut = num(ControlState(151)) != 0;
    menPopup1(3).setEnabled(cut);
    menPopup1(4).setEnabled(cut);
    menPopup1(5).setEnabled(num(ControlState(152)) != 0);
    // Follows the same switch as the toolbar button in ShowHideFieldMode, so both ways to the
    // field mode appear and vanish together.
    menPopup1(11).setVisible(Module().FieldModeEnabled);
    const bool inTable = num(ControlState(120)) != 0;
    // This separator heads the table entries and goes with them.
    menPopup1(12).setVisible(inTable);
    menPopup1(13).setVisible(num(ControlState(163)) != 0);
    // Inserting a column follows whether one can be inserted; the rows and
    // columns to delete follow the same members as the Table menu's items.
    menPopup1(14).setVisible(num(ControlState(162)) != 0);
    menPopup1(15).setVisible(num(ControlState(161)) != 0);
    menPopup1(16).setVisible(num(ControlState(111)) != 0);
    menPopup1(17).setVisible(inTable);
}

void TextoraFrm::ShowPopupMenu()
{
    // Has to come before the menu is shown: menuPopup1 has no handler of its own that would
    // refresh the items on opening.
    SetPopupMenuState();
    PopupMenu(menuPopup1);
}

// ------------------------------------------------------------ item commands

void TextoraFrm::menuDateiClick(std::int16_t index)
{
    switch (index) {
    case 0: NewDocProc(1); break;
    case 1: OpenDocProc(); break;
    case 4: SaveDocProc(); break;
    case 5: SaveDocAsProc(); break;
    case 7: PageSetup(); break;
    // Preview and printing are one procedure; the first argument is true for the preview.
    case 8: PrintDocProc(true, false); break;
    case 9: PrintDocProc(false, false); break;
    case 12: DocPropertiesProc(); break;
    // Unloads the very form whose handler is running, so nothing may use the form after this call.
    case 14: forms::Unload(*this); break;
    default: break;
    }
}

void TextoraFrm::menuBearbeitenClick(std::int16_t index)
{
    switch (index) {
    case 0: UndoProc(); break;
    case 1: RedoProc(); break;
    case 3: CutProc(); break;
    case 4: CopyProc(); break;
    case 5: PasteProc(); break;
    case 7: ClearSelectionProc(); break;
    case 8: SelectAllProc(); break;
    // 1 opens the search and 2 the replacement; the right-click menu passes the same values.
    case 10: FindReplaceProc(1); break;
    case 11: FindReplaceProc(2); break;
    default: break;
    }
}

void TextoraFrm::menuAnsichtClick(std::int16_t index)
{
    switch (index) {
    case 0: SetTXViewMode(0); break;
    case 1: SetTXViewMode(2); break;
    // Works as a switch: it enters when no header or footer is active, which the member shows as
    // 0, and otherwise asks to leave.
    case 3: EnterHeadersAndFooters(m_nActiveHeaderFooter == 0, -1); break;
    // The first argument is the element's bit in ShowHideScreenElement, not the menu index. That
    // method also sets the check mark, so the next click finds the new state and inverts it again.
    case 5: ShowHideScreenElement(1, !menAnsicht(5).Checked(), true); break;
    case 6: ShowHideScreenElement(2, !menAnsicht(6).Checked(), true); break;
    case 7: ShowHideScreenElement(4, !menAnsicht(7).Checked(), true); break;
    case 8: ShowHideScreenElement(8, !menAnsicht(8).Checked(), true); break;
    case 9: ShowHideScreenElement(32, !menAnsicht(9).Checked(), true); break;
    default: break;
    }
}

void TextoraFrm::menuEinfugenClick(std::int16_t index)
{
    switch (index) {
    // Code 12 is the form feed character, the usual sign for a new page.
    case 0: TXTextControl.setProperty(32, Variant(std::string(1, '\x0c'))); break;
    case 1:
        // The text is the return value of an event raised on the server object; without that
        // object the item does nothing. The focus is fetched back before the text goes in, as the
        // event's receiver may have taken it.
        if (Module().ServerObject) {
            const std::string text = Module().ServerObject->RaiseOnInsertTextModule();
            takeFocusBack();
            InsertRTFText(text);
        }
        break;
    case 2:
        // Nothing to offer: no dialog.
        if (Fields().NumInsertableVars() >= 1) {
            TXInsertFieldFrm dlg;
            dlg.SetTextControl(&TXTextControl);
            dlg.setListSorted(true);
            dlg.Show(forms::vbModal);
        }
        break;
    // The empty name is only a placeholder, since the file dialog requested by the second argument
    // supplies the real one.
    case 6: InsertFile("", true); break;
    // As a character the object takes its place in the text, so the two zeros for the position are
    // ignored.
    case 7: InsertObject(true, 0, 0); break;
    default: break;
    }
}

void TextoraFrm::menuFormatClick(std::int16_t index)
{
    switch (index) {
    case 0: TXTextControl.invoke(85, {}); break;
    case 1: TXTextControl.invoke(84, {}); break;
    case 2: TXTextControl.invoke(156, {}); break;
    case 3: {
        TXFormatFrm dlg;
        // The dialog only borrows the control. It is local and shown modally, so the pointer
        // cannot outlive the form that owns the control.
        dlg.TXControl = &TXTextControl;
        dlg.Show(forms::vbModal);
        // The dialog may already have unloaded itself when it was closed.
        if (dlg.isLoaded())
            forms::Unload(dlg);
        break;
    }
    case 5: TXTextControl.invoke(173, {}); break;
    case 7: TextColorProc(true, true, 0); break;
    case 8: TXTextControl.invoke(174, {}); break;
    default: break;
    }
}

void TextoraFrm::menuExtrasClick(std::int16_t index)
{
    switch (index) {
    case 2: ProtectDocProc(false); break;
    case 9: btnAdrMatch_Click(); break;
    case 10: BreakUpFieldsProc(); break;
    default: break;
    }
}

void TextoraFrm::menuTabelleClick(const std::string& menu, std::int16_t index)
{
    using V = Variant;
    // The two helpers fix the width of the number inside the Variant: 32 bits for the side or
    // place, 16 bits for the count of rows.
    auto i4 = [](std::int32_t v) { return V(v); };
    auto i2 = [](std::int16_t v) { return V(v); };
    if (menu == "menTabelle") {
        switch (index) {
        case 0: InsertTableProc(); break;
        case 5: TXTextControl.invoke(114, {}); break;
        case 8:
            // Writes the opposite of the current value: 0 becomes true, anything else false. The
            // check mark is turned over along with it.
            TXTextControl.setProperty(115, V(num(TXTextControl.property(115)) == 0));
            menTabelle(8).setChecked(!menTabelle(8).Checked());
            break;
        default: break;
        }
    } else if (menu == "menTabelleEinfugen") {
        switch (index) {
        // In call 160 the value 2 means right and 1 left; in call 159 below, 1 means above and 2
        // beneath the current row.
        case 0: TXTextControl.invoke(160, {i4(2)}); break;
        case 1: TXTextControl.invoke(160, {i4(1)}); break;
        case 3: TXTextControl.invoke(159, {i4(1), i2(1)}); break;
        case 4: TXTextControl.invoke(159, {i4(2), i2(1)}); break;
        default: break;
        }
    } else if (menu == "menTabelleLoeschen") {
        switch (index) {
        case 0: DeleteTableProc(); break;
        case 1: DeleteTableColumnsProc(true); break;
        case 2: DeleteTableRowsProc(true); break;
        default: break;
        }
    } else if (menu == "menTabelleMarkieren") {
        // The menu names no particular row or column, so both go in as -1.
        std::int16_t row = -1, col = -1;
        switch (index) {
        case 0: SelectTable(); break;
        case 1: SelectTableRow(); break;
        case 2: SelectTableCell(row, col); break;
        default: break;
        }
    }
}

void TextoraFrm::menuPopupClick(std::int16_t index)
{
    switch (index) {
    case 0: UndoProc(); break;
    case 1: RedoProc(); break;
    case 3: CutProc(); break;
    case 4: CopyProc(); break;
    case 5: PasteProc(); break;
    case 7: FindReplaceProc(1); break;
    case 8: FindReplaceProc(2); break;
    case 10: Fields().UpdateFields(false); break;
    case 11: toggleFieldModeFromMenu(); break;
    // The same calls as in the Table menu, fixed to one side: the new row goes above, and the new
    // column of the next item to the left.
    case 13: TXTextControl.invoke(159, {Variant(std::int32_t{1}), Variant(std::int16_t{1})}); break;
    case 14: TXTextControl.invoke(160, {Variant(std::int32_t{1})}); break;
    case 15: DeleteTableRowsProc(true); break;
    case 16: DeleteTableColumnsProc(true); break;
    case 17: TXTextControl.invoke(114, {}); break;
    default: break;
    }
}

void TextoraFrm::toggleFieldModeFromMenu()
{
    // The toolbar button holds the state, so the menu item turns the button over and picks the
    // mode from it: pressed goes with mode 1, unpressed with mode 2. Menu and toolbar thus cannot
    // drift apart.
    comctl::Tool& button = MainToolbar.Tools()("ID_FIELDS");
    if (button.Value() == comctl::tbrPressed) {
        button.setValue(comctl::tbrUnpressed);
        setFieldMode(2);
    } else {
        button.setValue(comctl::tbrPressed);
        setFieldMode(1);
    }
}

// ------------------------------------------------------ views and elements

void TextoraFrm::SetZoom(std::int16_t nZoom)
{
    // Values out of range are moved to the nearest limit rather than refused: 5 becomes 10, 1000
    // becomes 400, and 150 passes unchanged.
    if (nZoom < 10)
        nZoom = 10;
    if (nZoom > 400)
        nZoom = 400;
    TXTextControl.setZoom(nZoom);
}

void TextoraFrm::ShowHideScreenElement(std::int32_t nElement, bool bVisible, bool bRefresh)
{
    // nElement is a sum of bits, so one call can switch several elements: 3 takes the toolbar and
    // the button bar. Each branch sets the check mark with the element, because menuAnsichtClick
    // derives the next state from the mark.
    if (nElement & 1) {
        MainToolbar.setVisible(bVisible);
        menAnsicht(5).setChecked(bVisible);
    }
    if (nElement & 2) {
        TXButtonBar.setVisible(bVisible);
        menAnsicht(6).setChecked(bVisible);
    }
    if (nElement & 4) {
        TXRuler.setVisible(bVisible);
        menAnsicht(7).setChecked(bVisible);
    }
    if (nElement & 8) {
        TXStatusBar.setVisible(bVisible);
        menAnsicht(8).setChecked(bVisible);
    }
    if (nElement & 32) {
        // Set before the window appears, since fillMagnifier does nothing while this is false.
        m_bMagnifier = bVisible;
        menAnsicht(9).setChecked(bVisible);
        // The toolbar need not contain this button, so it is looked up before it is used.
        if (MainToolbar.Tools().exists("ID_MAGNIFIER"))
            MainToolbar.Tools()("ID_MAGNIFIER").setValue(bVisible ? comctl::tbrPressed : comctl::tbrUnpressed);
        if (bVisible) {
            showMagnifier();
        } else {
            // fillMagnifier selects the text it copies; this removes the selection it left behind.
            TXTextControl.setSelLength(0);
            hideMagnifier();
        }
    }
    // The layout is computed once, after all elements have changed. Passing false lets a caller
    // make further changes first.
    if (bRefresh)
        Form_Resize();
}

void TextoraFrm::showMagnifier()
{
    // The window object is made once and kept by the form; the two callbacks are attached only
    // then and stay valid for later openings.
    if (!m_MagnifierWindow) {
        m_MagnifierWindow = std::make_unique<TXMagnifierFrm>();
        m_MagnifierWindow->OnMagnifierFormClosed = [this] {
            // Closing by the user runs through ShowHideScreenElement to clear the mark, the button
            // and the selection. That call ends in hideMagnifier, which would unload the window a
            // second time if this flag were not set around it.
            magnifierClosing_ = true;
            ShowHideScreenElement(32, false, true);
            magnifierClosing_ = false;
        };
        m_MagnifierWindow->OnOptionsChanged = [this] {
            m_nNumPreviewChars = m_MagnifierWindow->NumPreviewChars();
        };
    }
    // Needed at each opening, because hideMagnifier unloads the window while the object stays. The
    // number of characters is read again after loading for the same reason.
    forms::Load(*m_MagnifierWindow);
    m_nNumPreviewChars = m_MagnifierWindow->NumPreviewChars();
    m_MagnifierWindow->Show(forms::vbModeless, this);
}

void TextoraFrm::hideMagnifier()
{
    // Closed by the user: it is unloading already.
    if (m_MagnifierWindow && m_MagnifierWindow->isLoaded() && !magnifierClosing_)
        forms::Unload(*m_MagnifierWindow);
}

void TextoraFrm::fillMagnifier(double x, double y)
{
    // The flag alone is not enough: the lens control may only be reached while its window exists
    // and is loaded.
    if (!m_bMagnifier || !m_MagnifierWindow || !m_MagnifierWindow->isLoaded())
        return;
    wordproc::TextControl& tx = TXTextControl;
    // Remembered so that the end of the function can put back whatever pointer was showing.
    const std::int16_t pointer = tx.MousePointer();
    try {
        tx.setMousePointer(12);
        // The text to copy is taken by really selecting it, so drawing is held back meanwhile to
        // keep the selection from flickering under the mouse.
        tx.setUpdateLocked(true);
        const std::int32_t index = num(tx.invoke(148, {Variant(std::lround(x)), Variant(std::lround(y))}));
        wordproc::TextControl& lens = m_MagnifierWindow->TxMagnifier();
        // -1 means there is no character at this point, and the lens is emptied instead of keeping
        // the last text.
        if (index == -1) {
            lens.setText("");
        } else {
            tx.setSelStart(index);
            tx.setSelLength(m_nNumPreviewChars);
            // Carries the selected text over as bytes. The format value 3 has to be the same in
            // the call that reads it out and in the call that loads it into the lens.
            const Variant bytes = tx.invoke(128, {Variant(std::int16_t{3}), Variant(true)});
            lens.invoke(127, {bytes, Variant(std::int16_t{3}), Variant(false)});
        }
    } catch (const base::RuntimeError&) {
        // A control that cannot tell the character under the mouse shows nothing.
    }
    // Stands after the catch, so it runs after an error too; otherwise the editor would stay
    // locked and stop redrawing.
    tx.setUpdateLocked(false);
    tx.setMousePointer(pointer);
}

void TextoraFrm::ShowHideMenu(std::int32_t nMenu, bool bVisible)
{
    try {
        if (nMenu & 1) {
            MenuDatei.setVisible(bVisible);
            // 766 is 2+4+8+16+32+64+128+512, the bits of all File items in the table below. Bit 1
            // thus takes the whole File menu with its toolbar buttons, while 256, 1024 and 2048
            // belong to other menus and are left alone.
            nMenu |= 766;
        }
        struct Row {
            std::int32_t bit;
            forms::Menu* item;
            const char* button;
        };
        // Ties each bit to its menu item and, where there is one, to the toolbar button that
        // starts the same command, so neither stays reachable when the other is hidden. The order
        // of the rows has no effect.
        const Row rows[] = {
            {2, &menDatei(0), "ID_NEW"},
            {4, &menDatei(1), "ID_OPEN"},
            {8, &menDatei(4), "ID_SAVE"},
            {16, &menDatei(5), nullptr},
            {32, &menDatei(7), nullptr},
            {64, &menDatei(8), "ID_PREVIEW"},
            {512, &menDatei(9), "ID_PRINT"},
            {128, &menDatei(12), nullptr},
            {1024, &menEinfugen(1), nullptr},
            {256, &menAnsicht(3), nullptr},
            {2048, &menuExtras, nullptr},
        };
        for (const Row& r : rows) {
            if ((nMenu & r.bit) == 0)
                continue;
            r.item->setVisible(bVisible);
            if (r.button)
                MainToolbar.Tools()(r.button).setVisible(bVisible);
        }
        auto shown = [this](std::int16_t i) { return menDatei(i).Visible(); };
        // Each separator shows only while an item of its group does. Hiding 8 and 16, for example,
        // takes away items 4 and 5, and so separator 6 goes as well. This has to follow the loop,
        // as it reads the visibility just set.
        menDatei(3).setVisible(shown(0) || shown(1));
        menDatei(6).setVisible(shown(4) || shown(5));
        menDatei(10).setVisible(shown(7) || shown(8) || shown(9));
        menDatei(13).setVisible(shown(11) || shown(12));
        menAnsicht(4).setVisible(menAnsicht(3).Visible());
    } catch (const base::RuntimeError& e) {
        // The error goes to the server object if there is one and does not reach the caller. Items
        // changed before it keep their new visibility.
        if (Module().ServerObject)
            Module().ServerObject->RaiseError(e.number(), "TextoraFrm::ShowHideMenu", e.what());
    }
}

void TextoraFrm::ShowHideFieldMode()
{
    try {
        // A toolbar without this button raises an error, which is dropped because there is then
        // nothing to show or hide.
        MainToolbar.Tools()("ID_FIELDS").setVisible(Module().FieldModeEnabled);
    } catch (const base::RuntimeError&) {
    }
}

} // namespace textserver
