// Popup menus built at run time from a list of entries, tracked at a point
// of a control: for the controls whose menus come from their own resources
// (command numbers) rather than from menu controls of a form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace forms {

class Control;

// A command (id > 0), a separator (text "-") or a submenu (entries in
// submenu; its own id is not chosen).
struct PopupItem {
    std::int32_t id = 0;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<PopupItem> submenu;
    // The entry's name for scripted choices; "" gives "ID" and the id.
    std::string name;
    // An owner-drawn entry's look, painted by the menu's owner.
    std::shared_ptr<const gfx::Image> picture;
};

// The entry with this command id, searched through the submenus; nullptr
// when there is none.
const PopupItem* findPopupItem(const std::vector<PopupItem>& items, std::int32_t id);
PopupItem* findPopupItem(std::vector<PopupItem>& items, std::int32_t id);

// Pops the entries up with the top-left corner at (x, y) pixels of owner's
// client area, on owner's form, and returns the id of the chosen command, 0
// when the menu closed without a choice or the chosen entry is disabled.
// name names the menu for scripts and records.
std::int32_t TrackPopupMenu(Control& owner, const std::string& name, const std::vector<PopupItem>& items, int x,
                            int y);

} // namespace forms
