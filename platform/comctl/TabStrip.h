// The tab-strip control of the common controls: a row of tabs along the top
// and a client area below them, over which the form lays its page panels
// (the strip holds no controls of its own). A new strip has the one tab
// "Tab1", as a strip placed on a form at design time does.
//
// Selection. Exactly one tab is selected while there are tabs. A change of
// the selection, by the user (mouse, Ctrl+Tab / Ctrl+Shift+Tab, Ctrl+PageDown
// / Ctrl+PageUp, the arrow keys, Home and End while the strip has the focus)
// or from code (Tab.setSelected, setSelectedItem), raises BeforeClick first,
// whose Cancel keeps the old tab, and then Click. Selecting the tab that is
// selected already raises nothing.
//
// Captions. An "&" marks the next character as the tab's access key; it is
// drawn underlined and "&&" is a literal "&".
//
// Scrolling. Tabs that do not fit the strip's width stay on one row: a pair
// of arrow buttons appears at the right end of the row and scrolls the row
// by one tab; a selected tab is scrolled into view.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

class TabStrip;

class Tab {
public:
    // Position in Tabs, from 1.
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Key() const noexcept { return key_; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    const std::string& ToolTipText() const noexcept { return tip_; }
    void setToolTipText(std::string tip) { tip_ = std::move(tip); }
    bool Selected() const;
    // true selects this tab (BeforeClick, Click); false is ignored, as a
    // strip always has one selected tab.
    void setSelected(bool on);
    std::string Tag;

private:
    friend class Tabs;
    friend class TabStrip;
    explicit Tab(TabStrip& owner) : owner_(&owner) {}
    TabStrip* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string caption_;
    std::string tip_;
};

class Tabs {
public:
    // Inserts a tab before position index (1 .. Count + 1; 0 or -1 appends).
    // The first tab of an empty strip becomes the selected one (no event).
    // Bad indexes raise 35600, a used key 35602.
    Tab& Add(std::int32_t index = -1, std::string key = {}, std::string caption = {});
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // Tab i (1 .. Count, else 35600) or by key (else 35601).
    Tab& Item(std::int32_t index) const;
    Tab& Item(const std::string& key) const;
    // Removing the selected tab selects the one now at its place (or the
    // last), without events.
    void Remove(std::int32_t index);
    void Remove(const std::string& key);
    void Clear();

private:
    friend class TabStrip;
    explicit Tabs(TabStrip& owner) : owner_(&owner) {}
    void renumber();
    TabStrip* owner_;
    std::vector<std::unique_ptr<Tab>> items_;
};

class TabStrip : public forms::CustomControl {
public:
    TabStrip(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~TabStrip() override;
    std::string_view TypeName() const override { return "TabStrip"; }

    comctl::Tabs& Tabs() noexcept { return tabs_; }
    const comctl::Tabs& Tabs() const noexcept { return tabs_; }

    // The selected tab; nullptr only when the strip has no tabs.
    Tab* SelectedItem() const noexcept { return selected_; }
    // Selects the tab with BeforeClick and Click (see the file comment).
    void setSelectedItem(Tab& tab);
    // Index of the selected tab (1 ..), 0 when there is none.
    std::int32_t selectedIndex() const noexcept;

    // The client area below the tabs, in twips in the strip's container
    // (as Left and Top are), for the page panels laid over it.
    double ClientLeft() const;
    double ClientTop() const;
    double ClientWidth() const;
    double ClientHeight() const;
    // Height of the row of tabs in pixels for the current font.
    int tabRowHeightPixels() const;
    // The tab under the point (twips of the control); nullptr when none
    // (also over the scroll arrows).
    Tab* HitTest(double x, double y) const;
    // Whether the row of tabs is wider than the strip, so that the scroll
    // arrows show; the first tab shown on the row (1 ..).
    bool scrollArrowsShown() const;
    std::int32_t firstVisibleTab() const noexcept { return firstVisible_; }
    // The left and right arrow buttons in pixels of the control (empty
    // rectangles while the row fits).
    forms::PixelRect scrollArrowRect(bool right) const;

    // Cancel = true keeps the selected tab.
    forms::Event<bool& /*Cancel*/> BeforeClick;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the strip as it shows now at one pixel per screen pixel.
    void paint(gfx::Canvas& canvas) const;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void setFont(const forms::Font& f) override;
    bool wantsTab() const override;

private:
    friend class Tab;
    friend class comctl::Tabs;
    // Tab rectangles in pixels, one per tab in order; tabs scrolled out at
    // the left get empty rectangles.
    std::vector<forms::PixelRect> tabRects() const;
    // Widths of the tabs in pixels, in order.
    std::vector<int> tabWidths() const;
    // Left edge of the arrow pair (the strip's width while they are hidden).
    int arrowsLeft() const;
    // Whether tabs from firstVisible_ on all fit left of the arrows.
    bool restFits() const;
    void scrollBy(int step);
    void scrollIntoView(const Tab& tab);
    void clampScroll();
    void contentChanged();
    // Selection through the events; false when BeforeClick cancelled.
    bool selectWithEvents(Tab& tab);
    void keyDown(std::int16_t key, std::int16_t shift);

    comctl::Tabs tabs_;
    Tab* selected_ = nullptr;
    bool hasFocus_ = false;
    std::int32_t firstVisible_ = 1;
};

} // namespace comctl
