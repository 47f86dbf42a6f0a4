// The tab strip: the tab collection, the selection with its two events,
// layout, painting and the user's input. Layout in pixels: the row of tabs
// from the top (the selected tab stands 2 pixels higher and wider than the
// others), below it the raised frame of the client area, which is inset by
// 4 pixels at the left, right and bottom. A row wider than the strip gets
// two square arrow buttons at its right end, as high as the unselected tabs.
#include "platform/comctl/TabStrip.h"

#include "platform/comctl/Comctl_p.h"

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace comctl {

using detail::fill;
using detail::line;

namespace {

// Runs a strip of tabs: Tabs owns the Tab objects and numbers them, while TabStrip holds a plain
// pointer to the selected one. Changes to the collection or a caption end in contentChanged(),
// which clamps the scroll position and repaints. Tab widths and rectangles are not stored but
// computed from the captions and the font when painting, hit testing or scrolling needs them.
// Mouse, keyboard and setSelectedItem() meet in selectWithEvents(), whereas Add, Remove and Clear
// set the pointer directly and raise no selection events.
constexpr int kRowTop = 2;     // the unselected tabs start 2 pixels lower
constexpr int kInset = 4;      // client area inset at left, right and bottom
constexpr int kPadding = 16;   // caption padding of a tab, both sides together

// Returns the position from 1, so that 0 can mean "not found". Keys are compared exactly, case
// included.
std::int32_t findTabKey(const std::vector<std::unique_ptr<Tab>>& items, const std::string& key)
{
    // An empty key counts as no key: several tabs may have none without failing the duplicate
    // check in Add().
    if (key.empty())
        return 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->Key() == key)
            return static_cast<std::int32_t>(i) + 1;
    return 0;
}

} // namespace

// ------------------------------------------------------------ Tab

void Tab::setCaption(std::string caption)
{
    caption_ = std::move(caption);
    // The caption decides the tab's width, so a new one can make the scroll arrows appear or
    // vanish.
    owner_->contentChanged();
}

bool Tab::Selected() const { return owner_->SelectedItem() == this; }

void Tab::setSelected(bool on)
{
    if (on)
        owner_->setSelectedItem(*this);
}

// ------------------------------------------------------------ Tabs

Tab& Tabs::Add(std::int32_t index, std::string key, std::string caption)
{
    // An index of 0 or less keeps this slot and appends. In a strip of three tabs, index 4 gives
    // slot 3, which appends as well.
    std::size_t slot = items_.size();
    if (index > 0) {
        if (static_cast<std::size_t>(index) > items_.size() + 1)
            detail::raiseCollectionError(35600, "Tabs.Add " + std::to_string(index));
        slot = static_cast<std::size_t>(index - 1);
    }
    // Index and key are both checked before the insertion, so a refused Add leaves the collection
    // as it was.
    if (findTabKey(items_, key))
        detail::raiseCollectionError(35602, "Tabs.Add \"" + key + "\"");
    auto tab = std::unique_ptr<Tab>(new Tab(*owner_));
    tab->key_ = std::move(key);
    tab->caption_ = std::move(caption);
    // Taken before the move empties the pointer. The Tab stays where it is on the heap, so the
    // reference outlives later growth of the vector.
    Tab& ref = *tab;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(tab));
    // The tabs behind the slot have moved. Painting finds the selected tab's rectangle by its
    // Index(), so a stale number would pick the wrong one.
    renumber();
    if (!owner_->selected_)
        owner_->selected_ = &ref;
    owner_->contentChanged();
    return ref;
}

Tab& Tabs::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        detail::raiseCollectionError(35600, "Tabs(" + std::to_string(index) + ")");
    return *items_[static_cast<std::size_t>(index - 1)];
}

Tab& Tabs::Item(const std::string& key) const
{
    std::int32_t i = findTabKey(items_, key);
    if (!i)
        detail::raiseCollectionError(35601, "Tabs(\"" + key + "\")");
    return *items_[static_cast<std::size_t>(i - 1)];
}

void Tabs::Remove(std::int32_t index)
{
    Tab& tab = Item(index);
    // Compared before the erase, which destroys the Tab and leaves the reference dangling.
    const bool wasSelected = owner_->selected_ == &tab;
    items_.erase(items_.begin() + (index - 1));
    renumber();
    // Removing tab 2 of 3 leaves slot 1, now the former tab 3. Removing tab 3 of 3 gives min(2, 1)
    // = 1, the new last tab.
    if (wasSelected)
        owner_->selected_ = items_.empty() ? nullptr
                                           : items_[std::min<std::size_t>(static_cast<std::size_t>(index - 1),
                                                                          items_.size() - 1)]
                                                 .get();
    owner_->contentChanged();
}

void Tabs::Remove(const std::string& key) { Remove(Item(key).Index()); }

void Tabs::Clear()
{
    items_.clear();
    // The Tab it pointed to is gone, so the pointer is reset before contentChanged() asks for a
    // repaint.
    owner_->selected_ = nullptr;
    owner_->contentChanged();
}

void Tabs::renumber()
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<std::int32_t>(i) + 1;
}

// ------------------------------------------------------------ TabStrip

TabStrip::TabStrip(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), tabs_(*this)
{
    setBackColor(forms::vbButtonFace);
    setForeColor(forms::vbButtonText);
    // selected_ is still null here, so Add() makes this tab the selected one.
    tabs_.Add(-1, {}, "Tab1");
}

TabStrip::~TabStrip() = default;

void TabStrip::contentChanged()
{
    clampScroll();
    Invalidate();
}

std::int32_t TabStrip::selectedIndex() const noexcept { return selected_ ? selected_->Index() : 0; }

void TabStrip::setSelectedItem(Tab& tab)
{
    // selected_ must point into this strip's own collection, as its Index() is used to address
    // this strip's rectangles.
    if (tab.owner_ != this)
        detail::raiseCollectionError(35601, "TabStrip.SelectedItem");
    selectWithEvents(tab);
}

bool TabStrip::selectWithEvents(Tab& tab)
{
    if (selected_ == &tab)
        return true;
    bool cancel = false;
    // BeforeClick runs while selected_ still names the old tab; Click below runs when it already
    // names the new one.
    if (BeforeClick)
        BeforeClick(cancel);
    if (cancel)
        return false;
    selected_ = &tab;
    scrollIntoView(tab);
    Invalidate();
    if (Click)
        Click();
    return true;
}

int TabStrip::tabRowHeightPixels() const { return detail::lineHeight(font()) + 8; }

double TabStrip::ClientLeft() const { return Left() + kInset * detail::tppX(); }

// With a line height of 13 pixels the row is 21 high, and the client area starts 2 + 21 + 1 = 24
// pixels below Top().
double TabStrip::ClientTop() const { return Top() + (kRowTop + tabRowHeightPixels() + 1) * detail::tppY(); }

// A strip narrower than both insets together gives 0, not a negative width.
double TabStrip::ClientWidth() const { return std::max(0.0, Width() - 2 * kInset * detail::tppX()); }

double TabStrip::ClientHeight() const
{
    // Takes off what ClientTop() skips plus the bottom inset: 24 + 4 = 28 pixels for a row 21
    // high.
    return std::max(0.0, Height() - (kRowTop + tabRowHeightPixels() + 1 + kInset) * detail::tppY());
}

std::vector<int> TabStrip::tabWidths() const
{
    std::vector<int> widths;
    for (std::int32_t i = 1; i <= tabs_.Count(); ++i)
        widths.push_back(std::max(40, detail::textWidth(font(), tabs_.Item(i).Caption(), true) + kPadding));
    return widths;
}

bool TabStrip::scrollArrowsShown() const
{
    // The 2 is where tabRects() starts the first tab; the 2 added below leaves room for a selected
    // last tab, which sticks out to the right. Three tabs of 40 need 124 pixels, so the arrows
    // show at 123.
    int total = 2;
    for (int w : tabWidths())
        total += w;
    return total + 2 > clientWidth();
}

int TabStrip::arrowsLeft() const
{
    if (!scrollArrowsShown())
        return clientWidth();
    // Each button is a square with sides of the row height less 2: a row of 21 pixels gives up 38
    // to the pair.
    return clientWidth() - 2 * (tabRowHeightPixels() - 2);
}

forms::PixelRect TabStrip::scrollArrowRect(bool right) const
{
    // No point lies in an empty rectangle, so the mouse code can test it without asking whether
    // the arrows show.
    if (!scrollArrowsShown())
        return {};
    const int side = tabRowHeightPixels() - 2;
    const int left = arrowsLeft() + (right ? side : 0);
    return {left, kRowTop + 2, left + side, kRowTop + 2 + side};
}

bool TabStrip::restFits() const
{
    const auto widths = tabWidths();
    // Lays the tabs out as tabRects() does and needs firstVisible_ to be at least 1. With three
    // tabs of 60, firstVisible_ 2 and the arrows at 130, x ends at 122 and the rest fits.
    int x = 2;
    for (std::size_t i = static_cast<std::size_t>(firstVisible_ - 1); i < widths.size(); ++i)
        x += widths[i];
    return x <= arrowsLeft();
}

void TabStrip::clampScroll()
{
    // When the row fits there are no arrows to bring back a hidden tab, so the row must start at
    // the first one.
    if (!scrollArrowsShown()) {
        firstVisible_ = 1;
        return;
    }
    // The inner max keeps the upper bound from falling below 1 when there are no tabs, as
    // std::clamp requires ordered bounds.
    firstVisible_ = std::clamp(firstVisible_, 1, std::max<std::int32_t>(1, tabs_.Count()));
}

void TabStrip::scrollBy(int step)
{
    clampScroll();
    // A step to the right is refused once the remaining tabs fit, so the row does not scroll on
    // into empty space. A refused step returns without a repaint.
    if (step < 0 && firstVisible_ > 1)
        --firstVisible_;
    else if (step > 0 && firstVisible_ < tabs_.Count() && !restFits())
        ++firstVisible_;
    else
        return;
    Invalidate();
}

void TabStrip::scrollIntoView(const Tab& tab)
{
    clampScroll();
    if (!scrollArrowsShown())
        return;
    if (tab.Index() < firstVisible_) {
        firstVisible_ = tab.Index();
    } else {
        const auto widths = tabWidths();
        const int limit = arrowsLeft();
        // The right edge the tab would have with the row starting at firstVisible_. It captures by
        // reference, so each call sees the value the loop below has reached.
        auto rightOf = [&] {
            int x = 2;
            for (std::int32_t i = firstVisible_; i <= tab.Index(); ++i)
                x += widths[static_cast<std::size_t>(i - 1)];
            return x;
        };
        // Scrolls no further than needed and stops at the tab itself, so one wider than the room
        // still shows its left part. With three tabs of 80 and a limit of 170, tab 3 ends at 242
        // from tab 1 and at 162 from tab 2, so firstVisible_ becomes 2.
        while (firstVisible_ < tab.Index() && rightOf() > limit)
            ++firstVisible_;
    }
    Invalidate();
}

std::vector<forms::PixelRect> TabStrip::tabRects() const
{
    std::vector<forms::PixelRect> rects;
    const int bottom = kRowTop + tabRowHeightPixels();
    const auto widths = tabWidths();
    // A firstVisible_ left over from a narrower strip or a wider font has no effect once the row
    // fits.
    const std::int32_t first = scrollArrowsShown() ? std::clamp(firstVisible_, 1, tabs_.Count()) : 1;
    int x = 2;
    for (std::int32_t i = 1; i <= tabs_.Count(); ++i) {
        if (i < first) {
            // The placeholder keeps rects[i] matched to tab i + 1, which HitTest() and paint()
            // rely on.
            rects.push_back({});
            continue;
        }
        const Tab& t = tabs_.Item(i);
        const int w = widths[static_cast<std::size_t>(i - 1)];
        forms::PixelRect r{x, kRowTop + 2, x + w, bottom};
        // The extra pixel at the bottom covers the top line of the frame. x still advances by the
        // plain width, so the neighbours do not shift: with x = 42 and w = 60 the selected tab
        // spans 40 to 104.
        if (&t == selected_)
            r = {x - 2, kRowTop, x + w + 2, bottom + 1};
        rects.push_back(r);
        x += w;
    }
    return rects;
}

Tab* TabStrip::HitTest(double x, double y) const
{
    // floor and not a bare cast: at 15 twips per pixel, -5 must become pixel -1, outside the
    // strip, where a cast would give 0.
    const int px = static_cast<int>(std::floor(x / detail::tppX()));
    const int py = static_cast<int>(std::floor(y / detail::tppY()));
    const auto rects = tabRects();
    // The rectangles are not cut off at the arrows, so a tab running beneath them would otherwise
    // be hit there.
    if (px >= arrowsLeft())
        return nullptr;
    // The selected tab overlaps its neighbours: it is hit first.
    if (selected_) {
        // If the selected tab is scrolled out at the left, its rectangle is empty and matches no
        // point.
        const forms::PixelRect& r = rects[static_cast<std::size_t>(selected_->Index() - 1)];
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom)
            return selected_;
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const forms::PixelRect& r = rects[i];
        if (px >= r.left && px < r.right && py >= r.top && py < r.bottom)
            return &tabs_.Item(static_cast<std::int32_t>(i) + 1);
    }
    return nullptr;
}

void TabStrip::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void TabStrip::paint(gfx::Canvas& cv) const
{
    const int W = clientWidth(), H = clientHeight();
    const int rowBottom = kRowTop + tabRowHeightPixels();
    fill(cv, {0, 0, W, H}, BackColor());
    // The frame of the client area.
    cv.drawEdge({0, rowBottom, W, H}, gfx::edge::Raised, gfx::edge::BfRect);

    cv.setBkMode(gfx::BkMode::Transparent);
    cv.selectFont(detail::canvasFont(font(), false));
    const auto rects = tabRects();
    auto drawTab = [&](std::size_t i) {
        const forms::PixelRect& p = rects[i];
        const Tab& t = tabs_.Item(static_cast<std::int32_t>(i) + 1);
        const bool sel = &t == selected_;
        gfx::Rect r{p.left, p.top, p.right, p.bottom};
        fill(cv, r, BackColor());
        // Light left and top edges, dark right edge; the bottom stays open
        // on the selected tab so that it joins its page.
        line(cv, r.left, r.bottom - 1, r.left, r.top + 2, forms::vbWhite);
        line(cv, r.left, r.top + 2, r.left + 2, r.top, forms::vbWhite);
        line(cv, r.left + 2, r.top, r.right - 3, r.top, forms::vbWhite);
        line(cv, r.right - 2, r.top + 1, r.right - 2, r.bottom, forms::vbButtonShadow);
        line(cv, r.right - 1, r.top + 2, r.right - 1, r.bottom, 0x404040);
        if (!sel)
            line(cv, r.left, rowBottom, r.right, rowBottom, forms::vbWhite);
        gfx::Rect tr{r.left + 4, r.top + 1, r.right - 4, r.bottom - 1};
        cv.setTextColor(detail::rgb(Enabled() ? ForeColor() : forms::vbGrayText));
        // CalcRect writes the measured size into the rectangle it is given, so it gets a copy; tr
        // must keep its full width for the centred drawing.
        gfx::Rect calc = tr;
        cv.drawText(t.Caption(), calc, gfx::dt::SingleLine | gfx::dt::CalcRect);
        cv.drawText(t.Caption(), tr, gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Center);
        if (sel && hasFocus_) {
            const int cw = calc.right - calc.left;
            // Repeats the centring of the caption: with tr from 10 to 70 and a caption 30 wide, cx
            // is 25 and the focus box spans 23 to 57.
            const int cx = (tr.left + tr.right - cw) / 2;
            cv.drawFocusRect({cx - 2, tr.top + 1, cx + cw + 2, tr.bottom - 1});
        }
    };
    const bool arrows = scrollArrowsShown();
    // The clip keeps a partly visible tab off the arrow buttons. It is undone before these are
    // drawn, since they lie outside it.
    const int saved = cv.saveDC();
    if (arrows)
        cv.intersectClipRect(0, 0, arrowsLeft(), H);
    // Tabs scrolled out have empty rectangles and are skipped; the selected one is held back for
    // the step below.
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].right > rects[i].left && (!selected_ || static_cast<std::int32_t>(i) + 1 != selected_->Index()))
            drawTab(i);
    // Drawn last because it overlaps both neighbours: drawn in turn, the next tab would fill over
    // its right edge.
    if (selected_ && rects[static_cast<std::size_t>(selected_->Index() - 1)].right >
                         rects[static_cast<std::size_t>(selected_->Index() - 1)].left)
        drawTab(static_cast<std::size_t>(selected_->Index() - 1));
    cv.restoreDC(saved);
    if (!arrows)
        return;
    // The arrow pair; an arrow that cannot scroll further is grey.
    const bool canLeft = firstVisible_ > 1, canRight = !restFits();
    for (bool right : {false, true}) {
        const forms::PixelRect p = scrollArrowRect(right);
        const gfx::Rect b{p.left, p.top, p.right, p.bottom};
        fill(cv, b, forms::vbButtonFace);
        cv.drawEdge(b, gfx::edge::Raised, gfx::edge::BfRect);
        const gfx::Color mark =
            detail::rgb(Enabled() && (right ? canRight : canLeft) ? forms::vbButtonText : forms::vbGrayText);
        // Pen and brush share one colour, so the outline of the triangle does not stand out from
        // its filling.
        cv.selectPen(gfx::makePen(0, 0, mark));
        cv.selectBrush(gfx::solidBrush(mark));
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        const std::vector<gfx::Point> tri = right ? std::vector<gfx::Point>{{cx - 2, cy - 4}, {cx - 2, cy + 4}, {cx + 2, cy}}
                                                  : std::vector<gfx::Point>{{cx + 2, cy - 4}, {cx + 2, cy + 4}, {cx - 2, cy}};
        cv.polygon(tri);
    }
}

void TabStrip::setFont(const forms::Font& f)
{
    CustomControl::setFont(f);
    // Row height and tab widths are read from the font on each use, so there is no stored layout
    // to refresh.
    Invalidate();
}

// A negative key state means that the key is down: the strip claims Tab while Ctrl is held and
// otherwise does not.
bool TabStrip::wantsTab() const { return forms::GetKeyState(forms::vbKeyControl) < 0; }

void TabStrip::keyDown(std::int16_t key, std::int16_t shift)
{
    const std::int32_t n = tabs_.Count();
    if (n == 0 || !selected_)
        return;
    const std::int32_t cur = selected_->Index();
    std::int32_t next = cur;
    const bool ctrl = shift & forms::vbCtrlMask;
    if (ctrl && (key == forms::vbKeyTab || key == forms::vbKeyPageDown || key == forms::vbKeyPageUp)) {
        const bool back = key == forms::vbKeyPageUp || (key == forms::vbKeyTab && (shift & forms::vbShiftMask));
        // The Ctrl keys wrap around, whereas the plain arrows stop at the ends: on tab 3 of 3,
        // Ctrl+Tab goes to tab 1, but Right stays on 3 and raises nothing.
        next = back ? (cur == 1 ? n : cur - 1) : (cur == n ? 1 : cur + 1);
    } else if (!ctrl && (key == forms::vbKeyLeft || key == forms::vbKeyUp)) {
        next = std::max(1, cur - 1);
    } else if (!ctrl && (key == forms::vbKeyRight || key == forms::vbKeyDown)) {
        next = std::min(n, cur + 1);
    } else if (!ctrl && key == forms::vbKeyHome) {
        next = 1;
    } else if (!ctrl && key == forms::vbKeyEnd) {
        next = n;
    } else {
        return;
    }
    if (next != cur)
        selectWithEvents(tabs_.Item(next));
}

forms::LRESULT TabStrip::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        const int px = forms::GET_X_LPARAM(lParam), py = forms::GET_Y_LPARAM(lParam);
        // The arrows come before the tabs, and a press on one returns from here, so it scrolls the
        // row without changing the selection.
        for (bool right : {false, true}) {
            const forms::PixelRect a = scrollArrowRect(right);
            if (px >= a.left && px < a.right && py >= a.top && py < a.bottom) {
                scrollBy(right ? 1 : -1);
                return CustomControl::WindowProc(msg, wParam, lParam);
            }
        }
        Tab* tab = HitTest(detail::toTwipsX(forms::GET_X_LPARAM(lParam)), detail::toTwipsY(forms::GET_Y_LPARAM(lParam)));
        if (tab && isFocusable() && form().ActiveControl() != this)
            SetFocus();
        // The base class handles the press before the selection changes, so BeforeClick and Click
        // come after its work.
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        if (tab)
            selectWithEvents(*tab);
        return res;
    }
    case forms::WM_LBUTTONUP: {
        // Click belongs to a change of the selection, not to every release.
        std::int16_t shift = 0;
        if (wParam & forms::MK_SHIFT)
            shift |= forms::vbShiftMask;
        if (wParam & forms::MK_CONTROL)
            shift |= forms::vbCtrlMask;
        // Raised here directly, as this case returns without calling the base class.
        if (MouseUp)
            MouseUp(forms::vbLeftButton, shift, detail::toTwipsX(forms::GET_X_LPARAM(lParam)),
                    detail::toTwipsY(forms::GET_Y_LPARAM(lParam)));
        return 0;
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        const std::int16_t shift = detail::shiftNow();
        if (KeyDown)
            KeyDown(key, shift);
        // A key that is 0 after the KeyDown event is not handled any further; otherwise the strip
        // moves its selection.
        if (key != 0)
            keyDown(key, shift);
        return 0;
    }
    case forms::WM_SIZE:
        // A narrower strip may have pushed the selected tab out of sight; in one wide enough for
        // the row, the clamp inside goes back to the first tab.
        if (selected_)
            scrollIntoView(*selected_);
        Invalidate();
        return 0;
    // The flag is set ahead of the repaint, as paint() draws the focus box around the selected
    // caption by it.
    case forms::WM_SETFOCUS: hasFocus_ = true; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS: hasFocus_ = false; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

} // namespace comctl
