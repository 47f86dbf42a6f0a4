// The drawing tool bar on the forms runtime: its buttons, their pictures,
// the drop-down menus and the drawing bar messages in both directions.
#include "controls/toolvane/Toolvane.h"

#include "controls/ControlRegistration.h"
#include "controls/PropertyPage.h"
#include "controls/skitzel/DrawBarMessages.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <array>
#include <cmath>

namespace toolvane {

using skitzel::DBM_BIND;
using skitzel::DBM_COPY;
using skitzel::DBM_PASTE;
using skitzel::DBM_RULERS;
using skitzel::DBM_SNAP;
using skitzel::DBM_TOOL;
using skitzel::DBM_TOOLWINDOW;
using skitzel::DBM_ZORDER;

namespace {

// The constructor turns each kind into a tool bar style: Tool and Check both become the check
// style, so either can show pressed. Membership of the exclusive tool group comes from
// toolButtons, not from the kind; the polygon button is a DropDown and still belongs to the group.
enum class Kind { Tool, Check, Command, DropDown, Separator };

// One entry of the bar. A separator has command 0 and null key and tip, so code that reads these
// strings must skip separators first.
struct Button {
    int command;
    // The key the tool is added under and found by in toolOf, so it has to be unique among the
    // buttons.
    const char* key;
    Kind kind;
    const char* tip;
};

// Left to right; the pictures are numbered in this order without the separators.
constexpr Button buttons[] = {
    {ID_DRAW_SELECT, "ID_DRAW_SELECT", Kind::Tool, "Objekte auswählen, verschieben, ändern"},
    {ID_DRAW_ROTATE, "ID_DRAW_ROTATE", Kind::Check, "Werkzeug zum Rotieren von Textenfeldern"},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_DRAW_LINE, "ID_DRAW_LINE", Kind::Tool, "Zeichnet eine Linie"},
    {ID_DRAW_DIMENSION, "ID_DRAW_DIMENSION", Kind::Tool, "Zeichnet eine Bemassungslinie"},
    {ID_DRAW_RECT, "ID_DRAW_RECT", Kind::Tool, "Zeichnet ein Rechteck"},
    {ID_DRAW_ROUNDRECT, "ID_DRAW_ROUNDRECT", Kind::Tool, "Zeichnet ein abgerundetes Rechteck"},
    {ID_DRAW_ELLIPSE, "ID_DRAW_ELLIPSE", Kind::Tool, "Zeichnet eine Ellipse"},
    {ID_DRAW_ARC, "ID_DRAW_ARC", Kind::Tool, "Zeichnet einen Kreisbogen"},
    {ID_DRAW_POLYGON, "ID_DRAW_POLYGON", Kind::DropDown, "Zeichnet ein offenes oder geschlossenes Vieleck"},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_DRAW_TEXT, "ID_DRAW_TEXT", Kind::Tool, "Fügt ein Textfeld ein"},
    {ID_DRAW_IMAGE, "ID_DRAW_IMAGE", Kind::Tool, "Fügt eine Grafik ein"},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_DRAW_COPY, "ID_DRAW_COPY", Kind::Command, "Kopiert die ausgewählten Elemente"},
    {ID_DRAW_PASTE, "ID_DRAW_PASTE", Kind::Command, "Fügt kopierte Elemente wieder ein"},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_ZORDER, "ID_ZORDER", Kind::DropDown, "Ändert die Darstellungsebene des ausgewählten Elements"},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_VIEW_RULERS, "ID_VIEW_RULERS", Kind::Check, "Lineale anzeigen"},
    {ID_VIEW_TOOLWINDOW, "ID_VIEW_TOOLWINDOW", Kind::Check, "Schaltet das Toolfenster ein oder aus."},
    {0, nullptr, Kind::Separator, nullptr},
    {ID_GRID_SNAP, "ID_GRID_SNAP", Kind::Check, "Schaltet die Rasterverankerung ein/aus"},
};

// The buttons that form the tool group, by tool number 0..9.
constexpr std::array<int, 10> toolButtons = {ID_DRAW_SELECT, ID_DRAW_LINE,  ID_DRAW_RECT,      ID_DRAW_ELLIPSE,
                                             ID_DRAW_ROUNDRECT, ID_DRAW_POLYGON, ID_DRAW_TEXT, ID_DRAW_IMAGE,
                                             ID_DRAW_DIMENSION, ID_DRAW_ARC};

// Separators are skipped, so command 0 gives nullptr and not the first separator. Menu entries
// such as ID_ZORDER_FRONT have no button and give nullptr too.
const Button* buttonOf(int command)
{
    for (const Button& b : buttons)
        if (b.command == command && b.kind != Kind::Separator) return &b;
    return nullptr;
}

// The position in toolButtons is the number that travels in DBM_TOOL, in both directions.
// ID_DRAW_DIMENSION stands at position 8 and is sent as 8, although it is the second drawing
// button on the bar. Reordering the array changes the messages. Commands outside the group give
// -1.
int toolOfCommand(int command)
{
    for (std::size_t i = 0; i < toolButtons.size(); ++i)
        if (toolButtons[i] == command) return static_cast<int>(i);
    return -1;
}

// ----------------------------------------------------------- the pictures

constexpr gfx::Color mask = gfx::rgb(255, 0, 255);
constexpr gfx::Color ink = gfx::rgb(0, 0, 0);
constexpr gfx::Color blue = gfx::rgb(0, 0, 128);
constexpr gfx::Color red = gfx::rgb(128, 0, 0);
constexpr gfx::Color green = gfx::rgb(0, 128, 0);
constexpr gfx::Color white = gfx::rgb(255, 255, 255);
constexpr gfx::Color grey = gfx::rgb(128, 128, 128);
constexpr gfx::Color yellow = gfx::rgb(255, 255, 0);

// Paints one 16 by 16 picture on a ground of the mask colour. The index counts the buttons from 0
// without the separators, so a button inserted in the table needs its case inserted at the same
// place here. An index without a case gives a picture of the mask colour alone.
gfx::Image picture(int index)
{
    gfx::Image img(16, 16, mask);
    auto c = gfx::createImageCanvas(img);
    auto pen = [&](gfx::Color col) { c->selectPen(gfx::makePen(0, 1, col)); };
    auto fill = [&](gfx::Color col) { c->selectBrush(gfx::solidBrush(col)); };
    // Draws from the first point to the second and sets the end pixel itself, so the line includes
    // (x2, y2) whatever lineTo does with its last point. The colour is read back from the selected
    // pen, so pen() must be called before line().
    auto line = [&](int x1, int y1, int x2, int y2) {
        c->moveTo(x1, y1);
        c->lineTo(x2, y2);
        c->setPixel(x2, y2, c->pen().color);
    };
    // Start state for each picture: no fill and a black pen. Cases that want a filled shape select
    // their brush first; a brush or pen stays selected for the following shapes of the same case.
    c->selectBrush(gfx::nullBrush());
    pen(ink);
    switch (index) {
    case 0: { // arrow
        fill(ink);
        const gfx::Point p[] = {{4, 1}, {4, 13}, {7, 10}, {9, 15}, {11, 14}, {9, 9}, {13, 9}};
        c->polygon(p);
        break;
    }
    case 1: // circular arrow with a plus
        pen(blue);
        c->arc(1, 1, 14, 14, 14, 7, 7, 1);
        line(12, 1, 14, 4);
        line(14, 4, 10, 5);
        pen(red);
        line(4, 8, 4, 12);
        line(2, 10, 6, 10);
        break;
    case 2: line(2, 13, 13, 2); break; // diagonal line
    case 3: // dimension line with 12
        line(1, 12, 14, 12);
        line(1, 10, 1, 14);
        line(14, 10, 14, 14);
        pen(blue);
        line(4, 2, 4, 8);
        line(3, 3, 4, 2);
        line(7, 2, 11, 2);
        line(11, 2, 11, 5);
        line(11, 5, 7, 5);
        line(7, 5, 7, 8);
        line(7, 8, 11, 8);
        break;
    case 4: fill(white); c->rectangle(1, 3, 15, 13); break;            // rectangle
    case 5: fill(white); c->roundRect(1, 3, 15, 13, 6, 6); break;       // rounded rectangle
    case 6: fill(white); c->ellipse(1, 3, 15, 13); break;               // ellipse
    // The box runs from (-12, 2) to (14, 28), so its centre is (1, 15) and most of the circle lies
    // outside the picture. The end points (14, 15) and (1, 2) lie right of and above the centre,
    // which leaves one quarter.
    case 7: c->arc(-12, 2, 14, 28, 14, 15, 1, 2); break;               // quarter arc
    case 8: { // open polygon
        const gfx::Point p[] = {{1, 13}, {4, 3}, {9, 9}, {14, 2}};
        c->polyline(p);
        break;
    }
    case 9: // page of text
        fill(white);
        c->rectangle(3, 1, 13, 15);
        // Five lines of text, at y = 4, 6, 8, 10 and 12.
        for (int y = 4; y <= 12; y += 2) line(5, y, 11, y);
        break;
    case 10: // landscape picture
        fill(white);
        c->rectangle(1, 2, 15, 14);
        pen(green);
        line(2, 12, 6, 7);
        line(6, 7, 9, 10);
        line(9, 10, 11, 8);
        line(11, 8, 14, 12);
        pen(yellow);
        fill(yellow);
        c->ellipse(9, 3, 13, 7);
        break;
    case 11: // two pages
        fill(white);
        c->rectangle(1, 1, 9, 11);
        c->rectangle(6, 5, 14, 15);
        break;
    case 12: // clipboard with page
        fill(gfx::rgb(128, 128, 0));
        c->rectangle(1, 2, 11, 15);
        fill(grey);
        c->rectangle(4, 1, 8, 4);
        fill(white);
        c->rectangle(7, 6, 15, 15);
        break;
    case 13: // two overlapping squares
        fill(grey);
        c->rectangle(1, 1, 10, 10);
        fill(white);
        c->rectangle(6, 6, 15, 15);
        break;
    case 14: { // set square and pencil
        fill(white);
        const gfx::Point tri[] = {{1, 14}, {1, 2}, {13, 14}};
        c->polygon(tri);
        pen(red);
        line(8, 2, 14, 8);
        line(9, 1, 15, 7);
        break;
    }
    case 15: // window with a hammer
        fill(white);
        c->rectangle(1, 1, 15, 15);
        fill(blue);
        c->rectangle(1, 1, 15, 4);
        pen(grey);
        line(5, 13, 10, 8);
        pen(ink);
        line(8, 6, 12, 10);
        break;
    case 16: // grid
        pen(grey);
        // v takes 2, 6, 10 and 14, which gives four lines in each direction.
        for (int v = 2; v <= 14; v += 4) {
            line(v, 1, v, 14);
            line(1, v, 14, v);
        }
        break;
    default: break;
    }
    // The canvas draws into img, so it is released before the finished picture is handed out.
    c.reset();
    return img;
}

} // namespace

const char* ToolTipOf(int command)
{
    const Button* b = buttonOf(command);
    return b ? b->tip : nullptr;
}

// The first field of an item is the command that dropDown passes on to OnCommand once the entry is
// chosen. A resource number other than 205 and 206 gives an empty menu.
std::vector<forms::PopupItem> DropDownMenu(int resource)
{
    if (resource == 205)
        return {{ID_ZORDER_FRONT, "In den Vordergrund", true, false, {}, "ID_ZORDER_FRONT", nullptr},
                {ID_ZORDER_BACK, "In den Hintergrund", true, false, {}, "ID_ZORDER_BACK", nullptr},
                {ID_ZORDER_FORWARD, "Eine Ebene nach vorne", true, false, {}, "ID_ZORDER_FORWARD", nullptr},
                {ID_ZORDER_BACKWARD, "Eine Ebenen nach hinten", true, false, {}, "ID_ZORDER_BACKWARD", nullptr}};
    if (resource == 206)
        return {{ID_POLY_OPEN, "Offenes Vieleck", true, false, {}, "ID_POLY_OPEN", nullptr},
                {ID_POLY_CLOSED, "Geschlossenes Vieleck", true, false, {}, "ID_POLY_CLOSED", nullptr}};
    return {};
}

// Builds the pictures first, then the bar that refers to them, then one tool per table entry, and
// connects the bar's events last.
Toolvane::Toolvane(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::UserControl(parent, std::move(name), geometry), images_(std::make_unique<comctl::ImageList>())
{
    setFocusable(false);
    const double tpp = forms::Screen().TwipsPerPixelY();
    // At 15 twips per pixel the fixed height is 26 * 15 = 390 twips. Setting it here can call
    // sizeChanged while bar_ is still null, which is why that method tests for the bar.
    if (std::lround(Height() / tpp) != barHeight) setHeight(barHeight * tpp);
    // The same colour that picture() uses as its ground, so the ground is what the list masks out.
    images_->setMaskColor(mask);
    images_->setImageWidth(16);
    images_->setImageHeight(16);
    // 17 is the number of table entries that are not separators. It has to grow with the table, or
    // the last buttons refer to pictures that do not exist.
    for (int i = 0; i < 17; ++i) images_->listImages().Add({}, {}, picture(i));
    bar_ = std::make_unique<comctl::ToolBar>(forms::Parent(*this), Name() + "Bar",
                                             forms::Geometry{0, 0, Width(), barHeight * tpp});
    bar_->setImageList(images_.get());
    // Image numbers start at 1, picture() at 0, and separators use up no number. ID_DRAW_LINE is
    // the third real button, gets image 3 and so shows picture(2).
    int image = 1;
    for (const Button& b : buttons) {
        if (b.kind == Kind::Separator) {
            bar_->Tools().Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
            continue;
        }
        comctl::ToolStyle style = comctl::ToolStyle::Button;
        if (b.kind == Kind::Tool || b.kind == Kind::Check) style = comctl::ToolStyle::Check;
        if (b.kind == Kind::DropDown) style = comctl::ToolStyle::DropDown;
        comctl::Tool& t = bar_->Tools().Add({}, base::Variant(b.key), {}, static_cast<std::int16_t>(style),
                                            base::Variant(static_cast<std::int32_t>(image++)));
        t.setToolTipText(b.tip);
        // The tag carries the command number as text; the two event handlers below turn it back
        // with stoi, so it must stay a plain number.
        t.Tag = std::to_string(b.command);
    }
    // The rotate button is never shown; its command still works.
    toolOf(ID_DRAW_ROTATE)->setVisible(false);
    // Undoing the bar's own flip lets OnCommand start from the state before the click. With
    // snapping off, a click makes the bar press the button, the handler releases it, and flip()
    // then presses it and sends 1. Without the undoing, flip() would read the new state and send
    // 0.
    bar_->ButtonClick = [this](comctl::Tool& t) {
        // The bar flipped a check tool already; the commands keep the states themselves.
        if (t.Style() == comctl::ToolStyle::Check)
            t.setValue(t.Value() == comctl::tbrPressed ? comctl::tbrUnpressed : comctl::tbrPressed);
        OnCommand(std::stoi(t.Tag));
    };
    bar_->ButtonDropDown = [this](comctl::Tool& t) { dropDown(std::stoi(t.Tag)); };
}

Toolvane::~Toolvane()
{
    // The bar holds the bare pointer of images_ and handlers that capture this, so it goes first,
    // while both still exist.
    bar_.reset();
}

// The tool belongs to the bar; callers must not delete it. Separators and menu commands give
// nullptr, which callers have to test.
comctl::Tool* Toolvane::toolOf(int command) const
{
    const Button* b = buttonOf(command);
    if (!b) return nullptr;
    return &bar_->Tools().Item(base::Variant(b->key));
}

bool Toolvane::isPressed(int command) const
{
    const comctl::Tool* t = toolOf(command);
    return t && t->Value() == comctl::tbrPressed;
}

// Changes only the look of the button: no message and no event. Messages from the drawing control
// can therefore be shown through it without being echoed back.
void Toolvane::setChecked(int command, bool on)
{
    if (comctl::Tool* t = toolOf(command)) t->setValue(on ? comctl::tbrPressed : comctl::tbrUnpressed);
    bar_->Invalidate();
}

// The window's answer can come back into WindowProc before this call returns, so button states and
// events may change during the send.
std::intptr_t Toolvane::SendToSkitzel(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return hSkitzel_ ? forms::SendMessage(hSkitzel_, msg, wParam, lParam) : -1;
}

// Releases the tool group only. Rotate, rulers, tool window and snapping keep their states.
void Toolvane::releaseTools()
{
    for (int command : toolButtons) setChecked(command, false);
}

// The message goes out first and the buttons follow, so this choice has the last word if the
// drawing control reports another tool while it handles the message. Releasing all before pressing
// one keeps the group exclusive, also when the pressed tool is clicked again.
void Toolvane::chooseTool(int command, int tool, int param)
{
    SendToSkitzel(DBM_TOOL, tool, param);
    releaseTools();
    setChecked(command, true);
}

void Toolvane::OnCommand(int command)
{
    // Derives the new state from the button itself, shows it and returns it as 1 or 0 for the
    // message.
    const auto flip = [&](int id) {
        const bool state = !isPressed(id);
        setChecked(id, state);
        return static_cast<std::intptr_t>(state ? 1 : 0);
    };
    switch (command) {
    case ID_DRAW_IMAGE:
        // Unbound, the image tool changes nothing.
        if (hSkitzel_) chooseTool(command, skitzel::ToolImage, 0);
        return;
    // The menu entries have no button of their own, so the polygon button is the one pressed. The
    // last argument tells the forms apart: 0 open, 1 closed.
    case ID_POLY_OPEN: chooseTool(ID_DRAW_POLYGON, skitzel::ToolPolygon, 0); return;
    case ID_POLY_CLOSED: chooseTool(ID_DRAW_POLYGON, skitzel::ToolPolygon, 1); return;
    // Sent as a tool message, but outside the group: the pressed tool button stays pressed, and
    // rotate keeps its own check state.
    case ID_DRAW_ROTATE: SendToSkitzel(DBM_TOOL, skitzel::ToolRotate, flip(command)); return;
    case ID_DRAW_COPY: SendToSkitzel(DBM_COPY, 0, 0); return;
    case ID_DRAW_PASTE: SendToSkitzel(DBM_PASTE, 0, 0); return;
    // The order code travels in lParam: 1 forward, 2 backward, 3 to the front, 4 to the back.
    case ID_ZORDER_FORWARD: SendToSkitzel(DBM_ZORDER, 0, 1); return;
    case ID_ZORDER_BACKWARD: SendToSkitzel(DBM_ZORDER, 0, 2); return;
    case ID_ZORDER_FRONT: SendToSkitzel(DBM_ZORDER, 0, 3); return;
    case ID_ZORDER_BACK: SendToSkitzel(DBM_ZORDER, 0, 4); return;
    case ID_VIEW_RULERS: {
        const auto state = flip(command);
        SendToSkitzel(DBM_RULERS, 0, state);
        if (ShowRulerEvent) ShowRulerEvent(static_cast<std::int16_t>(state));
        return;
    }
    case ID_VIEW_TOOLWINDOW: {
        const auto state = flip(command);
        // If the drawing control answers with DBM_TOOLWINDOW during this send, onStateWord fires
        // ShowToolWindow first and the line below fires it again. Listeners must accept repeated
        // values.
        SendToSkitzel(DBM_TOOLWINDOW, 0, state);
        if (ShowToolWindow) ShowToolWindow(static_cast<std::int16_t>(state));
        return;
    }
    case ID_GRID_SNAP: SendToSkitzel(DBM_SNAP, 0, flip(command)); return;
    default: break;
    }
    // Only plain tool buttons are left here. ID_DRAW_RECT gives 2 and is sent as tool 2; ID_ZORDER
    // gives -1 and does nothing.
    const int tool = toolOfCommand(command);
    // The polygon button itself only opens its menu.
    if (tool >= 0 && command != ID_DRAW_POLYGON) chooseTool(command, tool, 0);
}

// Shows the menu and runs the chosen entry as a command. Every command but ID_ZORDER gets the
// polygon menu.
void Toolvane::dropDown(int command)
{
    const bool order = command == ID_ZORDER;
    const comctl::Tool* t = toolOf(command);
    if (!t) return;
    const auto rects = bar_->toolRects();
    // Index() counts from 1 and the rectangles from 0. Separators and the hidden rotate button
    // have their places in both, so no correction is needed beyond the 1.
    const forms::PixelRect r = rects[static_cast<std::size_t>(t->Index() - 1)];
    // Below the button, its left edges in line.
    const std::int32_t chosen = forms::TrackPopupMenu(*bar_, order ? "PosDropDown" : "PolyLine_PolyGon",
                                                      DropDownMenu(order ? 205 : 206), r.left, r.bottom);
    // 0 means the menu was closed without a choice.
    if (chosen) OnCommand(chosen);
}

bool Toolvane::ShowRuler() const { return isPressed(ID_VIEW_RULERS); }

// The button looks at the low 16 bits only, while the message carries the value as given: an
// automation True arrives at the drawing control as -1, not as 1.
void Toolvane::setShowRuler(std::int32_t value)
{
    setChecked(ID_VIEW_RULERS, (value & 0xFFFF) != 0);
    SendToSkitzel(DBM_RULERS, 0, value);
}

std::int16_t Toolvane::SetSkitzel(std::int32_t hWnd)
{
    hSkitzel_ = hWnd;
    return hWnd ? 1 : 0;
}

// Bit 0 is the state, bit 1 asks for it to be passed on. 3 presses the button and sends 1, 2
// releases it and sends 0, 1 presses it and sends nothing. The forwarded value holds only bit 0.
// Of the three messages handled here, only DBM_TOOLWINDOW fires an event.
std::intptr_t Toolvane::onStateWord(std::uint32_t msg, int command, std::intptr_t lParam)
{
    const std::intptr_t state = lParam & 1;
    setChecked(command, state != 0);
    if (lParam & 2) SendToSkitzel(msg, 0, state);
    if (msg == DBM_TOOLWINDOW && ShowToolWindow) ShowToolWindow(static_cast<std::int16_t>(state));
    return 1;
}

void Toolvane::sizeChanged()
{
    const double tpp = forms::Screen().TwipsPerPixelY();
    // Compares whole pixels, not twips, so a rounding remainder in the height does not make
    // setHeight and this method call each other without end.
    if (std::lround(Height() / tpp) != barHeight) {
        setHeight(barHeight * tpp); // comes back here with the fixed height
        return;
    }
    if (bar_) bar_->Move(0, 0, Width(), barHeight * tpp);
    forms::UserControl::sizeChanged();
}

void Toolvane::OnProperties() { controls::ShowPropertyPage({}); }

void Toolvane::setDesignMode(bool on)
{
    designMode_ = on;
    bar_->setVisible(!on);
    // Before the window exists there is nothing to repaint.
    if (hWnd()) Invalidate();
}

void Toolvane::OnPaint(gfx::Canvas& dc, const forms::PixelRect&)
{
    // The bar covers the control; only design mode shows the control itself.
    if (!designMode_) return;
    const gfx::Rect r{0, 0, clientWidth(), clientHeight()};
    dc.fillRect(r, gfx::solidBrush(0xC0C0C0));
    dc.drawEdge(r, gfx::edge::Raised, gfx::edge::BfRect);
    // The canvas belongs to the caller, so the old background mode is kept and put back after the
    // text.
    const gfx::BkMode mode = dc.setBkMode(gfx::BkMode::Transparent);
    gfx::Rect t = r;
    dc.drawText("Toolvane 4.0", t, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
    dc.setBkMode(mode);
}

void Toolvane::setEnabled(bool on)
{
    forms::UserControl::setEnabled(on);
    // The bar is a control of its own and takes the clicks, so it has to be disabled along with
    // this one.
    if (bar_) bar_->setEnabled(on);
}

forms::LRESULT Toolvane::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case DBM_TOOL: {
        // Numbers without a tool button change nothing.
        if (wParam < 0 || wParam >= static_cast<forms::WPARAM>(toolButtons.size())) return 1;
        // Shows the reported tool without sending anything back. lParam 0 leaves the whole group
        // released, whatever tool wParam names.
        releaseTools();
        if (lParam) setChecked(toolButtons[static_cast<std::size_t>(wParam)], true);
        return 1;
    }
    case DBM_RULERS: return onStateWord(msg, ID_VIEW_RULERS, lParam);
    case DBM_SNAP: return onStateWord(msg, ID_GRID_SNAP, lParam);
    case DBM_TOOLWINDOW: return onStateWord(msg, ID_VIEW_TOOLWINDOW, lParam);
    // Lets the drawing control bind itself by message; the answer is 1 also when lParam is 0 and
    // unbinds.
    case DBM_BIND: SetSkitzel(static_cast<std::int32_t>(lParam)); return 1;
    default: return forms::UserControl::WindowProc(msg, wParam, lParam);
    }
}

// ------------------------------------------------------------- automation

namespace {
// The names are stored in capitals because GetIDOfName compares them with the upper-cased request;
// an entry in mixed case would never be found.
struct Member {
    std::int32_t id;
    const char* name;
};
constexpr Member members[] = {{1, "SHOWRULER"}, {2, "SETSKITZEL"}, {-515, "HWND"}, {-514, "ENABLED"}};
} // namespace

// 0 stands for an unknown name, so no member may use it as its number.
std::int32_t Toolvane::GetIDOfName(const std::string& name)
{
    const std::string n = base::UCase(name);
    for (const Member& m : members)
        if (n == m.name) return m.id;
    return 0;
}

base::Variant Toolvane::Invoke(std::int32_t dispId, std::span<const base::Variant> args)
{
    // Checks only the upper limit. For members 1 and -514 no argument reads and one argument sets.
    const auto wrongCount = [&](std::size_t most) {
        if (args.size() > most) base::raiseError(450, "Toolvane member " + std::to_string(dispId));
    };
    switch (dispId) {
    case 1:
        wrongCount(1);
        if (args.empty()) return base::Variant(ShowRuler());
        setShowRuler(base::CLng(args[0]));
        return {};
    case 2:
        // The only member that needs an argument, so here too few is an error as well.
        if (args.size() != 1) base::raiseError(450, "Toolvane member SetSkitzel");
        return base::Variant(SetSkitzel(base::CLng(args[0])));
    case -515: wrongCount(0); return base::Variant(static_cast<std::int32_t>(hWnd()));
    case -514:
        wrongCount(1);
        if (args.empty()) return base::Variant(Enabled());
        setEnabled(base::CBool(args[0]));
        return {};
    default: base::raiseError(438, "Toolvane member " + std::to_string(dispId));
    }
    return {};
}

base::Variant Toolvane::Invoke(const std::string& name, std::span<const base::Variant> args)
{
    const std::int32_t id = GetIDOfName(name);
    if (id == 0) base::raiseError(438, "Toolvane member " + name);
    return Invoke(id, args);
}

// ----------------------------------------------------------- registration

namespace {
// Registering and unregistering build their data here, so both work on the same identifiers.
// Unregistering passes an empty path.
controls::LibraryRegistration registration(const std::string& serverPath)
{
    return controls::controlLibrary(serverPath, "Toolvane", "{72E5D7D4-8527-4514-9A6A-BF9325CBE122}",
                                    clsidToolvane, progIdToolvane,
                                    "{54846B65-03EA-11D4-8B79-0080ADA77FA7}", progIdToolvanePropPage);
}
} // namespace

std::int32_t DllRegisterServer(const std::string& serverPath)
{
    return controls::registerLibrary(registration(serverPath));
}

std::int32_t DllUnregisterServer() { return controls::unregisterLibrary(registration({})); }

} // namespace toolvane
