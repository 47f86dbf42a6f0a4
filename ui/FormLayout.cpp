// Form layout adaptation and window placement. Positions are scaled, then
// rounded to whole twips and whole pixels, so that a scaled window lines up
// with the screen's pixel grid.
#include "ui/FormLayout.h"

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "core/MainWindowLink.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/PropertyList.h"
#include "platform/comctl/SmartList.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/TextControl.h"

#include <cmath>
#include <exception>
#include <functional>

namespace ui {

namespace {

// Scales a window and its controls, places windows on the screen or inside the main window, and
// keeps their layout in the registry. The scaling pass chooses a treatment by each control's type
// name and leaves the shared work to position and setFont. Saving and restoring build their
// registry names through L_FormLayoutKey and valueName, so both must keep using the same two
// functions. The main window pointer is set from outside and bounds MDI children in cutToMain, on
// saving as well as on restoring.
forms::Form* g_main = nullptr;
constexpr const char* kModul = "BIBModul01";

double tppX() { return forms::Screen().TwipsPerPixelX(); }
double tppY() { return forms::Screen().TwipsPerPixelY(); }

// Rounds to whole twips first, then to the nearest whole pixel, and returns twips again. With 15
// twips per pixel, 1003 becomes 67 pixels and so 1005.
double toPixels(double twips, double tpp)
{
    double whole = base::roundHalfEven(twips);
    return base::roundHalfEven(whole / tpp) * tpp;
}

void position(forms::Control& c, double f)
{
    // Factor 1.0 leaves before any rounding, so an unscaled control keeps its exact coordinates.
    if (f == 1.0 || c.Tag() == "L")
        return;
    // SSTab parks the controls of hidden tabs 75000 twips to the left. The offset is taken off
    // before scaling and put back after: with factor 1.5, -74000 becomes 1000 * 1.5 - 75000 =
    // -73500. Scaling the raw value would give -111000, and the control would be misplaced once
    // its tab is shown.
    double left = c.Left() < 0 ? (c.Left() + 75000) * f - 75000 : c.Left() * f;
    c.Move(toPixels(left, tppX()), toPixels(c.Top() * f, tppY()), toPixels(c.Width() * f, tppX()),
           toPixels(c.Height() * f, tppY()));
}

// The screen font and the scaled size on a control, through the kind's own
// font property where it has one.
void setFont(forms::Control& c, double size)
{
    // Name and size are changed in the font just read, which is then set as a whole, so its other
    // attributes carry over.
    if (auto* label = dynamic_cast<widgora::YQLabel*>(&c)) {
        forms::Font fnt = label->font();
        fnt.Name = core::glScreenFont;
        fnt.Size = size;
        label->setFont(fnt);
        return;
    }
    if (auto* e = dynamic_cast<entrel::Entrel*>(&c)) {
        forms::Font fnt = e->font();
        fnt.Name = core::glScreenFont;
        fnt.Size = size;
        e->setFont(fnt);
        return;
    }
    forms::Font fnt = c.font();
    fnt.Name = core::glScreenFont;
    fnt.Size = size;
    c.setFont(fnt);
}

void fontAndPosition(forms::Control& c, double f, double ff)
{
    // The font is set before position looks at the Tag and the factor, so a control tagged "L" and
    // an unscaled form still get the screen font.
    setFont(c, c.font().Size * ff);
    position(c, f);
}

bool is(std::string_view kind, std::initializer_list<std::string_view> kinds)
{
    for (auto k : kinds)
        if (k == kind)
            return true;
    return false;
}

// Runs each step of a routine that goes on after a failing statement.
void tryStep(const std::function<void()>& step)
{
    // Swallows std::exception and types derived from it; anything else thrown still leaves the
    // calling routine.
    try {
        step();
    } catch (const std::exception&) {
        // Layout steps that fail (a missing value, a property the control
        // lacks) are skipped; the routine goes on with the next.
    }
}

} // namespace

// Keeps the bare pointer and takes no ownership. While it is nullptr, cutToMain corrects negative
// positions but cuts no sizes.
void setMainWindow(forms::Form* mainWindow) { g_main = mainWindow; }
forms::Form* MainWindow() { return g_main; }

double L_FontFactor()
{
    // With a scale factor of 1.5, "Russland" gets a font factor of 1.05: positions grow by half,
    // the fonts by a twentieth.
    return core::glSprache == "Russland" ? core::FormScaleFactor * 0.7 : core::FormScaleFactor;
}

void L_FormAnpassen(forms::Form& form)
{
    // Both factors are read once, so the whole pass works with one pair of values.
    const double f = core::FormScaleFactor;
    const double ff = L_FontFactor();
    core::TraceIf(kModul, "L_FormAnpassen()", 1);
    core::TraceIf1(kModul, "Name={1}", base::Variant(form.Name()), 4);
    // The form itself is multiplied without the pixel rounding that position applies to controls.
    form.Move(form.Left() * f, form.Top() * f, form.Width() * f, form.Height() * f);

    for (forms::Control* cp : form.Controls()) {
        forms::Control& c = *cp;
        std::string_view kind = c.TypeName();
        // The type name alone selects the branch. A new control kind is left unscaled and lands in
        // the trace at the end of the chain until its name is added to one of these lists.
        if (is(kind, {"Label", "YQLabel", "LinkLabelCtl", "TextBox", "Frame", "YQFrame", "CommandButton", "CheckBox",
                      "OptionButton", "ListBox", "TabStrip", "TreeView", "ListView", "SSCommand", "SSTab",
                      "SpinCtl"})) {
            fontAndPosition(c, f, ff);
        } else if (kind == "Entrel") {
            // The cast is unchecked and relies on the type name "Entrel" belonging to this class;
            // the other static casts in this chain rest on the same agreement.
            auto& e = static_cast<entrel::Entrel&>(c);
            fontAndPosition(c, f, ff);
            e.ctrl().setHideSelection(false);
            e.ctrl().setFocusSelect(core::glSelect);
            e.ctrl().setInsert(core::glInsert);
            e.ctrl().setOverwritePasteMode(static_cast<std::int16_t>(core::InputOverwritePasteMode));
            // Fill characters are only switched on here; when the setting is off, the field keeps
            // what it already had.
            if (core::glFillChars) {
                e.ctrl().setUseFillChar(true);
                e.ctrl().setFillChar("_");
            }
        } else if (kind == "ComboBox" || kind == "ImageCombo") {
            if (f != 1.0) {
                // The height is passed on unscaled, and the font below takes the plain scale
                // factor, not the font factor.
                c.Move(c.Left() * f, c.Top() * f, c.Width() * f, c.Height());
                setFont(c, c.font().Size * f);
            }
        } else if (is(kind, {"HScrollBar", "VScrollBar", "Image", "PictureBox", "Toolbar", "ProgressBar", "Slider",
                             "Plantrel", "Tembar", "Skitzel", "Toolvane", "Stavel", "Metavue", "TXButtonBar",
                             "TXRuler", "TXStatusBar"})) {
            position(c, f);
        } else if (kind == "Line") {
            if (f != 1.0) {
                auto& l = static_cast<forms::Line&>(c);
                // All four end points are computed before the first setter runs, so no setter can
                // influence a value still to be scaled.
                double x1 = l.X1() * f, y1 = l.Y1() * f, x2 = l.X2() * f, y2 = l.Y2() * f;
                l.setY1(y1);
                l.setY2(y2);
                l.setX1(x1);
                l.setX2(x2);
            }
        } else if (kind == "TXTextControl") {
            auto& t = static_cast<wordproc::TextControl&>(c);
            if (f != 1.0) {
                position(c, f);
                t.setFontSize(t.fontSize() * f);
                wordproc::PageSetup p = t.page();
                // The page measures are whole numbers, so each product is rounded half to even:
                // with factor 1.5, 25 becomes 38 and 15 becomes 22. Page and margins grow along
                // with the font, which keeps the text in proportion to its page.
                auto times = [f](int v) { return static_cast<int>(base::roundHalfEven(v * f)); };
                p.width = times(p.width);
                p.height = times(p.height);
                p.marginLeft = times(p.marginLeft);
                p.marginRight = times(p.marginRight);
                p.marginTop = times(p.marginTop);
                p.marginBottom = times(p.marginBottom);
                t.setPage(p);
            }
            // The system colours for window background and window text, set whatever the factor
            // is.
            c.setBackColor(0x80000005);
            c.setForeColor(0x80000008);
        } else if (kind == "SSPanel") {
            fontAndPosition(c, f, ff);
            c.setBackColor(form.BackColor());
        } else if (kind == "fpSpread") {
            auto& g = static_cast<grid::Spread&>(c);
            fontAndPosition(c, f, ff);
            // All cells, so that the colours reach every cell.
            g.setRow(-1);
            g.setCol(-1);
            g.setShadowColor(form.BackColor());
            g.setGrayAreaBackColor(form.BackColor());
            c.setBackColor(0x80000005);
            c.setForeColor(0x80000008);
            // Rows keep their height: the user resizes columns only.
            g.setUserResize(g.UserResize() & ~2);
            if (g.GridSolid()) g.setGridSolid(false);
        } else if (kind == "SmartList" || kind == "PropertyList") {
            // The picture-list bars: the font unless locked, then the theme.
            if (c.Tag() != "L") setFont(c, c.font().Size * ff);
            position(c, f);
            // The branch serves two classes, so each setXP call depends on its own cast
            // succeeding.
            if (auto* l = dynamic_cast<comctl::SmartList*>(&c)) l->setXP(core::glXPTheme);
            if (auto* p = dynamic_cast<comctl::PropertyList*>(&c)) p->setXP(core::glXPTheme);
        } else if (kind == "StatusBar") {
            // A status bar is never moved or sized here; only its font follows the factor.
            if (f != 1.0 && c.Tag() != "L")
                setFont(c, c.font().Size * f);
        } else if (kind == "MonthView") {
            setFont(c, c.font().Size * f);
        } else if (is(kind, {"Menu", "CommonDialog", "Timer", "ImageList"})) {
            // nothing to adapt
        } else {
            core::TraceIf1(kModul, "Unhandled control: {1}", base::Variant(c.Name()), 3);
        }
    }
    core::TraceIf(kModul, "~L_FormAnpassen()", 1);
}

std::int16_t L_GetSystemMetrics(int index)
{
    // Twips per pixel are rounded to a whole number before multiplying: 17 pixels at 15 twips give
    // 255. The 16-bit result holds up to 32767 twips, which is 2184 pixels at that ratio.
    switch (index) {
    case 2:
    case 32: return static_cast<std::int16_t>(forms::GetSystemMetrics(index) * std::lround(tppX()));
    case 3:
    case 4:
    case 15:
    case 33: return static_cast<std::int16_t>(forms::GetSystemMetrics(index) * std::lround(tppY()));
    default: return 0;
    }
}

void L_FormMinSize(forms::Form& form, double minWidth, double minHeight)
{
    // A minimised or maximised window is left alone, so its minimum size is not enforced until a
    // later call finds it in the normal state.
    if (form.WindowState() != forms::vbNormal)
        return;
    if (form.Height() < minHeight)
        form.setHeight(minHeight);
    if (form.Width() < minWidth)
        form.setWidth(minWidth);
}

void L_EscUnload(forms::Form& form)
{
    if (core::MdiChildEscUnload)
        forms::Unload(form);
}

std::int16_t GetOptionIndex(const forms::Form& form, const std::string& groupName)
{
    // The members of a control array share one Name, so the search goes on past unchosen buttons
    // until one has its Value set.
    for (forms::Control* c : form.Controls())
        if (c->Name() == groupName)
            if (auto* o = dynamic_cast<forms::OptionButton*>(c); o && o->Value())
                return o->Index();
    return -1;
}

bool IsFormLoaded(const std::string& formName)
{
    for (forms::Form* f : forms::Forms())
        if (f->Name() == formName)
            return true;
    return false;
}

void L_SetFocus(forms::Control& control)
{
    // A control that fails one of the three tests is passed over silently, and the focus stays
    // where it was.
    if (control.Visible() && control.Enabled() && control.isFocusable())
        control.SetFocus();
}

void L_FormZentrieren(forms::Form& form, forms::Form* mainWindow)
{
    // An MDI child's position counts from the main window's client area, so Left and Top of the
    // main window play no part in this branch.
    if (form.MDIChild() && mainWindow) {
        form.setLeft((mainWindow->ScaleWidth() - form.Width()) / 2);
        form.setTop((mainWindow->ScaleHeight() - form.Height()) / 2);
    } else {
        double screenW = forms::Screen().Width();
        double screenH = forms::Screen().Height();
        double available = mainWindow ? base::roundHalfEven(mainWindow->Width()) : screenW;
        double offset = 0;
        if (mainWindow)
            if (forms::Control* qm = mainWindow->control("QMPic"); qm && qm->Visible()) {
                // The panel's width is taken from the available space and added again as an
                // offset. With a main window at 1000, 15000 wide, a panel of 3000 and a form of
                // 6000, Left becomes 1000 + (12000 - 6000) / 2 + 3000 = 7000.
                available -= qm->Width();
                offset = qm->Width();
            }
        double mainLeft = mainWindow ? mainWindow->Left() : 0;
        tryStep([&] { form.setLeft(mainLeft + (available - form.Width()) / 2 + offset); });
        tryStep([&] {
            // Checked after centring, since a main window near the right edge can push the form
            // beyond the screen.
            if (form.Left() + form.Width() > screenW)
                form.setLeft(screenW - form.Width() - L_GetSystemMetrics(32));
        });
        // The vertical centre comes from the screen height, even when a main window is given.
        tryStep([&] { form.setTop((screenH - form.Height()) / 2); });
    }
    // Runs last and for both branches: a form larger than its area gets a negative position from
    // centring and is put at 0, so its top left corner stays in reach.
    if (form.Left() < 0)
        form.setLeft(0);
    if (form.Top() < 0)
        form.setTop(0);
}

namespace {

// The client area's top-left corner of a window in screen pixels.
bool clientOrigin(forms::HWND hwnd, double& px, double& py)
{
    // The handle may belong to a form or to a control; the form is reached through the component
    // in either case.
    forms::Component* c = forms::fromHandle(hwnd);
    if (!c)
        return false;
    forms::Form& f = c->form();
    double x = f.Left() + f.frameWidth();
    double y = f.Top() + f.captionHeight();
    // A component that is not its own form is taken to be a control, and its offset within the
    // form is added.
    if (c != &f) {
        auto* ctl = static_cast<forms::Control*>(c);
        x += ctl->formLeft();
        y += ctl->formTop();
    }
    px = base::roundHalfEven(x / tppX());
    py = base::roundHalfEven(y / tppY());
    return true;
}

} // namespace

std::int32_t L_MapPointTwips(std::int32_t sourceHwnd, std::int32_t targetHwnd, std::int32_t& x, std::int32_t& y)
{
    double sx = 0, sy = 0, tx = 0, ty = 0;
    // Both origins are resolved before x or y is written, which is what keeps the point unchanged
    // on failure.
    if (!clientOrigin(sourceHwnd, sx, sy) || !clientOrigin(targetHwnd, tx, ty))
        return 0;
    // With 15 twips per pixel, x = 100 is 7 pixels; a source origin at 200 and a target origin at
    // 150 give 57 pixels, returned as 855 twips.
    double px = base::roundHalfEven(x / tppX()) + sx - tx;
    double py = base::roundHalfEven(y / tppY()) + sy - ty;
    x = static_cast<std::int32_t>(base::roundHalfEven(px * tppX()));
    y = static_cast<std::int32_t>(base::roundHalfEven(py * tppY()));
    return 1;
}

// The Tag is part of the key, so a form whose Tag differs between saving and restoring finds no
// layout.
std::string L_FormLayoutKey(const forms::Form& form) { return core::Forms + "\\" + form.Name() + form.Tag(); }

namespace {

// L_FormLayoutRestore reads this text back with parseLocaleNumber, so the two must agree on the
// number format.
std::string number(double v) { return base::Format(base::Variant(v)); }

// The value name of a control's column widths: its name, and its index for
// a member of a control array.
std::string valueName(const forms::Control& c)
{
    // Index 0 already counts as an array member: "Grid" with index 0 gives "Grid0", while a
    // negative index adds nothing.
    return c.Name() + (c.Index() >= 0 ? std::to_string(c.Index()) : std::string());
}

// A saved MDI child is cut to the main window's client area.
void cutToMain(forms::Form& form)
{
    // Position is corrected before the size, because the cuts below measure from Left and Top.
    if (form.Left() < 0)
        form.setLeft(0);
    if (form.Top() < 0)
        form.setTop(0);
    forms::Form* main = g_main;
    if (!form.MDIChild() || !main)
        return;
    // At Left 9000 and width 5000 in an area of 12000, the width becomes 3000. The lower bound of
    // 0 covers a form that starts beyond the edge.
    if (form.Left() + form.Width() > main->ScaleWidth())
        form.setWidth(std::max(0.0, main->ScaleWidth() - form.Left()));
    if (form.Top() + form.Height() > main->ScaleHeight())
        form.setHeight(std::max(0.0, main->ScaleHeight() - form.Top()));
}

} // namespace

void L_FormLayoutSave(forms::Form& form)
{
    const std::string key = L_FormLayoutKey(form);
    using core::HKEY_CURRENT_USER;
    // Written in every window state, because restoring treats a missing WindowState as no saved
    // layout at all.
    tryStep([&] { core::Reg_SetValue(HKEY_CURRENT_USER, key, "WindowState", base::Variant(std::int32_t(form.WindowState()))); });
    // In any other state the position and size saved earlier stay in the registry.
    if (form.WindowState() == forms::vbNormal) {
        // This changes the live form, not just the stored numbers, and must precede the four
        // writes that read it.
        tryStep([&] { cutToMain(form); });
        tryStep([&] { core::Reg_SetValue(HKEY_CURRENT_USER, key, "Left", base::Variant(number(form.Left()))); });
        tryStep([&] { core::Reg_SetValue(HKEY_CURRENT_USER, key, "Top", base::Variant(number(form.Top()))); });
        tryStep([&] { core::Reg_SetValue(HKEY_CURRENT_USER, key, "Width", base::Variant(number(form.Width()))); });
        tryStep([&] { core::Reg_SetValue(HKEY_CURRENT_USER, key, "Height", base::Variant(number(form.Height()))); });
    }
    for (forms::Control* c : form.Controls()) {
        if (auto* lv = dynamic_cast<comctl::ListView*>(c)) {
            // Header widths of columns 1 .. Count.
            tryStep([&] {
                std::string list;
                for (std::int32_t i = 1; i <= lv->ColumnHeaders().Count(); ++i)
                    list += number(lv->ColumnHeaders().Item(i).Width()) + "|";
                core::Reg_SetValue(HKEY_CURRENT_USER, key, valueName(*c), base::Variant(list));
            });
            continue;
        }
        auto* grid = dynamic_cast<grid::Spread*>(c);
        if (!grid)
            continue;
        // One step covers the loop and the write, so a failure partway stores no partial list.
        tryStep([&] {
            std::string list;
            // Grid lists start at column 0, list view lists at column 1; the restoring loops count
            // the same way.
            for (std::int32_t col = 0; col <= grid->MaxCols(); ++col) {
                // ColHidden answers for the current column, so the column has to be selected
                // first.
                grid->setCol(col);
                list += grid->ColHidden() ? std::string("-1") : number(grid->ColWidth(col));
                list += "|";
            }
            core::Reg_SetValue(HKEY_CURRENT_USER, key, valueName(*c), base::Variant(list));
        });
    }
}

void L_FormLayoutRestore(forms::Form& form)
{
    const std::string key = L_FormLayoutKey(form);
    using core::HKEY_CURRENT_USER;
    base::Variant state = core::Reg_GetValue(HKEY_CURRENT_USER, key, "WindowState", base::Variant());
    // Without a stored state nothing is restored, the column widths included.
    if (state.isEmpty() || base::CStr(state).empty())
        return;
    // A form with a fixed border keeps its state, position and size, but its column widths are
    // still restored below.
    if (form.BorderStyle() == forms::vbSizable || form.BorderStyle() == forms::vbSizableToolWindow) {
        tryStep([&] { form.setWindowState(static_cast<std::int16_t>(base::CLng(state))); });
        // Asks the form for its actual state, so a failed or refused state change is respected.
        if (form.WindowState() == forms::vbNormal) {
            auto read = [&](const char* name, double current) {
                base::Variant v = core::Reg_GetValue(HKEY_CURRENT_USER, key, name, base::Variant());
                double out = current;
                if (!base::CStr(v).empty() && base::parseLocaleNumber(base::CStr(v), out))
                    return out;
                // A missing or unreadable value falls back to the form's present measure, so the
                // other values still take effect.
                return current;
            };
            tryStep([&] {
                form.Move(read("Left", form.Left()), read("Top", form.Top()), read("Width", form.Width()),
                          read("Height", form.Height()));
            });
            // The main window may be smaller now than when the layout was saved.
            tryStep([&] { cutToMain(form); });
        }
    }
    for (forms::Control* c : form.Controls()) {
        if (auto* lv = dynamic_cast<comctl::ListView*>(c)) {
            std::string list;
            // If the read fails, the list stays empty and this control is skipped.
            tryStep([&] { list = base::CStr(core::Reg_GetValue(HKEY_CURRENT_USER, key, valueName(*c), base::Variant())); });
            if (list.empty())
                continue;
            std::vector<std::string> entries = base::Split(list, "|");
            // Headers the list does not describe keep their width; an entry
            // that is no width is skipped like any failing statement.
            for (std::int32_t i = 1; i <= lv->ColumnHeaders().Count() && i <= static_cast<std::int32_t>(entries.size());
                 ++i) {
                // Each header has its own step, so one bad width does not stop the following ones.
                tryStep([&] {
                    double w = 0;
                    // Headers count from 1 and entries from 0: header 1 takes entry 0.
                    const std::string& e = entries[static_cast<std::size_t>(i - 1)];
                    if (!e.empty() && base::parseLocaleNumber(e, w))
                        lv->ColumnHeaders().Item(i).setWidth(w);
                });
            }
            continue;
        }
        auto* grid = dynamic_cast<grid::Spread*>(c);
        if (!grid)
            continue;
        tryStep([&] {
            std::string list = base::CStr(core::Reg_GetValue(HKEY_CURRENT_USER, key, valueName(*c), base::Variant()));
            if (list.empty())
                return;
            std::vector<std::string> entries = base::Split(list, "|");
            // Columns the list does not describe keep their width.
            for (std::int32_t col = 0; col <= grid->MaxCols() && col < static_cast<std::int32_t>(entries.size());
                 ++col) {
                const std::string& e = entries[static_cast<size_t>(col)];
                // An empty entry ends the list for a grid, and the columns from there on keep
                // their width.
                if (e.empty())
                    break;
                if (e == "-1") {
                    grid->setColWidth(col, 0);
                    // setColHidden acts on the current column, so this selection must come before
                    // it.
                    grid->setCol(col);
                    grid->setColHidden(true);
                } else {
                    double w = 0;
                    if (base::parseLocaleNumber(e, w))
                        grid->setColWidth(col, w);
                }
            }
        });
    }
}

} // namespace ui
