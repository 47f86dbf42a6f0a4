// Popup menus built from entry lists: nested choices, closing without a
// choice, the hidden root and the lookup of entries.
#include "platform/forms/PopupMenu.h"

#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(3000, 2000); }
    forms::Label Owner{this, "Owner", {300, 300, 1000, 300}};
};

std::vector<forms::PopupItem> entries()
{
    forms::PopupItem sub;
    sub.text = "Weitere";
    sub.name = "Weitere";
    sub.submenu = {{150, "Erste", true, false, {}, {}, nullptr}, {151, "Zweite", true, true, {}, {}, nullptr}};
    return {{1, "Eins", true, false, {}, "Eins", nullptr}, {0, "-", true, false, {}, {}, nullptr}, sub,
            {2, "Aus", false, false, {}, "Aus", nullptr}};
}

class PopupMenuTest : public forms::FormsTest {
protected:
    PopupMenuTest() { forms::Load(host); }
    ~PopupMenuTest() override { forms::Unload(host); }
    Host host;
};

TEST_F(PopupMenuTest, ChoicesFromTheMenuAndItsSubmenus)
{
    ui.choosePopup("ID151");
    EXPECT_EQ(forms::TrackPopupMenu(host.Owner, "Kontext", entries(), 5, 5), 151);
    ui.choosePopup("Eins");
    EXPECT_EQ(forms::TrackPopupMenu(host.Owner, "Kontext", entries(), 5, 5), 1);
    ui.choosePopup("");
    EXPECT_EQ(forms::TrackPopupMenu(host.Owner, "Kontext", entries(), 5, 5), 0);
    // The menu never shows in the form's menu bar, and its controls go with it.
    EXPECT_FALSE(host.hasMenuBar());
    EXPECT_TRUE(host.menus().empty());
    ASSERT_GE(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown().back().name, "Kontext");
}

TEST_F(PopupMenuTest, EntriesAreFoundThroughTheSubmenus)
{
    auto items = entries();
    ASSERT_TRUE(forms::findPopupItem(items, 151));
    EXPECT_TRUE(forms::findPopupItem(items, 151)->checked);
    EXPECT_FALSE(forms::findPopupItem(items, 2)->enabled);
    EXPECT_EQ(forms::findPopupItem(items, 0), nullptr); // separators are no commands
    EXPECT_EQ(forms::findPopupItem(items, 99), nullptr);
}

} // namespace
