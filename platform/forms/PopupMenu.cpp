// Popup menus from entry lists: realised as menu controls of the owner's
// form for the time they are tracked.
#include "platform/forms/PopupMenu.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"

#include <cmath>
#include <memory>

namespace forms {

namespace {

template <class Items, class Item>
Item* find(Items& items, std::int32_t id)
{
    for (Item& i : items) {
        if (i.id == id && i.submenu.empty() && i.text != "-") return &i;
        if (Item* deeper = find<Items, Item>(i.submenu, id)) return deeper;
    }
    return nullptr;
}

// The menu controls of one tracking, owned here so that they go with it.
struct Built {
    std::vector<std::unique_ptr<Menu>> menus;
    std::int32_t chosen = 0;

    void add(Form& form, Menu& parent, const std::vector<PopupItem>& items)
    {
        for (const PopupItem& item : items) {
            const std::string name = !item.name.empty() ? item.name : "ID" + std::to_string(item.id);
            auto m = std::make_unique<Menu>(form, name, item.text, &parent);
            m->setEnabled(item.enabled);
            m->setChecked(item.checked);
            if (item.picture) m->setPicture(item.picture);
            Menu& ref = *m;
            menus.push_back(std::move(m));
            if (!item.submenu.empty()) {
                add(form, ref, item.submenu);
            } else if (item.text != "-" && item.id != 0) {
                const std::int32_t id = item.id;
                ref.Click = [this, id] { chosen = id; };
            }
        }
    }
};

} // namespace

const PopupItem* findPopupItem(const std::vector<PopupItem>& items, std::int32_t id)
{
    return find<const std::vector<PopupItem>, const PopupItem>(items, id);
}

PopupItem* findPopupItem(std::vector<PopupItem>& items, std::int32_t id)
{
    return find<std::vector<PopupItem>, PopupItem>(items, id);
}

std::int32_t TrackPopupMenu(Control& owner, const std::string& name, const std::vector<PopupItem>& items, int x,
                            int y)
{
    Form& form = owner.form();
    Built built;
    // A hidden top-level menu: it never shows in the form's menu bar.
    Menu root(form, name, name);
    root.setVisible(false);
    built.add(form, root, items);
    const double tx = owner.formLeft() + x * Screen().TwipsPerPixelX();
    const double ty = owner.formTop() + y * Screen().TwipsPerPixelY();
    form.PopupMenu(root, std::max(0.0, tx), std::max(0.0, ty));
    const std::int32_t chosen = built.chosen;
    // Entries go before their root.
    while (!built.menus.empty()) built.menus.pop_back();
    return chosen;
}

} // namespace forms
