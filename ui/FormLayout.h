// Form layout adaptation and window placement: every window calls
// L_FormAnpassen when it loads (scale factor, screen font, input-field
// settings, fixed colours), places itself with L_FormZentrieren or
// L_FormLayoutRestore and stores its layout with L_FormLayoutSave when it
// unloads, under Forms\<Name><Tag> in the registry. All measures twips.
#pragma once

#include <cstdint>
#include <string>

namespace forms {
class Form;
class Control;
}

namespace ui {

// Enlarges the form and its controls by FormScaleFactor (fonts by the font
// factor: the scale factor, times 0.7 for "Russland"), puts glScreenFont
// on text-showing controls and the user's settings on input fields. A
// control with the Tag "L" keeps its position (and, for bars, its font).
// Running it twice scales twice.
void L_FormAnpassen(forms::Form& form);
// The font factor L_FormAnpassen uses.
double L_FontFactor();
// A system metric in twips: 2 and 32 horizontally, 3, 4, 15 and 33
// vertically (pixels times the screen's twips per pixel); any other 0.
std::int16_t L_GetSystemMetrics(int index);
// In the normal window state: at least the given height, then width.
void L_FormMinSize(forms::Form& form, double minWidth, double minHeight);
// Unloads the form when MdiChildEscUnload is on.
void L_EscUnload(forms::Form& form);
// Index of the chosen option button of the group name; -1 when none.
std::int16_t GetOptionIndex(const forms::Form& form, const std::string& groupName);
// A loaded form with exactly this Name exists.
bool IsFormLoaded(const std::string& formName);
// Focus only to a visible and enabled control.
void L_SetFocus(forms::Control& control);

// Centres the form: an MDI child in the main window's client area, any
// other over the main window beside its visible quick-menu panel (QMPic)
// and inside the screen; mainWindow nullptr centres on the screen.
void L_FormZentrieren(forms::Form& form, forms::Form* mainWindow);
// The registry key of a form's layout: Forms + "\" + Name + Tag.
std::string L_FormLayoutKey(const forms::Form& form);
// Stores WindowState, Left/Top/Width/Height (normal state only) and the
// column widths of its grids (a hidden column as "-1") and list views (the
// header widths), "w|" per column; never reports errors.
void L_FormLayoutSave(forms::Form& form);
// Restores what L_FormLayoutSave stored: state and size of a sizable form,
// the column widths (a hidden column "-1" comes back hidden); columns that
// the stored list does not cover keep their width.
void L_FormLayoutRestore(forms::Form& form);

// Maps the point (x, y) in twips of the source window's client area to
// the target window's client area, through whole pixels as the screen has
// them. 1 when done; 0 (x and y unchanged) when a handle is no window.
std::int32_t L_MapPointTwips(std::int32_t sourceHwnd, std::int32_t targetHwnd, std::int32_t& x, std::int32_t& y);

// The main window, whose client area MDI children are cut to and beside
// whose quick-menu panel dialogs centre; registered by the main window.
void setMainWindow(forms::Form* mainWindow);
forms::Form* MainWindow();

} // namespace ui
