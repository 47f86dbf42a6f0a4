// The tool bar: tools collection, layout, painting and mouse handling. One
// function (toolRects) turns the tools into their places; painting and hit
// testing both use it, so what is clicked is what is shown.
#include "platform/comctl/ToolBar.h"

#include "platform/base/Error.h"
#include "platform/comctl/Comctl_p.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>

namespace comctl {

namespace {

// The mouse left the control (sent by backends that track it).

constexpr int kMargin = 2;          // left edge to the first tool
// Added once to the whole content, not on each side: a 16-pixel picture gives 16 + 7 = 23, just
// kMinButtonWidth.
constexpr int kButtonPadding = 7;   // picture or caption to the button's width
constexpr int kMinButtonWidth = 23;
// Shared by the layout, the press test in mouseDown and paint. All three measure the arrow from
// the tool's right edge, so what is drawn as arrow is what opens the menu.
constexpr int kDropDownArrowWidth = 10;
constexpr int kMinButtonHeight = 22;
constexpr int kSeparatorWidth = 8;

using detail::raiseCollectionError;
using detail::tppX;
using detail::tppY;

// Judges by style alone; enabled and visible are left to the callers. buttonHeightPixels uses it
// too, to pick the tools that set the bar's height.
bool takesClicks(const Tool& t) {
    return t.Style() == ToolStyle::Button || t.Style() == ToolStyle::Check || t.Style() == ToolStyle::ButtonGroup ||
           t.Style() == ToolStyle::DropDown;
}

// The picture of a tool, or nullptr when it has none or the list lacks it.
const ListImage* pictureOf(const ImageList* list, const base::Variant& image) {
    if (!list || image.isEmpty() || image.isNull()) return nullptr;
    if (image.isString()) {
        // Text is taken as a key and checked with exists first, so a key the list lacks ends as
        // "no picture" while painting instead of reaching Item.
        const std::string& key = image.stringValue();
        return list->listImages().exists(key) ? &list->listImages().Item(image) : nullptr;
    }
    if (!image.isNumberType()) return nullptr;
    const double n = image.numberValue();
    // Positions run from 1 to Count. 0 fails the first test and so means no picture; 2.5 fails the
    // last one, as it is no whole number.
    if (n < 1 || n > list->listImages().Count() || n != std::floor(n)) return nullptr;
    return &list->listImages().Item(image);
}

// Paints the picture's pixels at (x, y), leaving those of the mask colour
// out; disabled pictures are drawn in greys, lighter than the original.
void drawPicture(gfx::Canvas& canvas, const ImageList& list, const gfx::Image& picture, int x, int y, bool grey) {
    gfx::Image shown = picture;
    const gfx::Color mask = gfx::resolveColor(list.MaskColor());
    const int w = picture.width(), h = picture.height();
    if (grey) {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                gfx::Color c = picture.pixel(px, py);
                if (list.UseMaskColor() && c == mask) continue;
                // The weights add up to 100, so luma stays within 0..255. The next step lifts it
                // into 128..213: black becomes 128, white 128 + 255 / 3 = 213.
                const int luma = (gfx::redOf(c) * 30 + gfx::greenOf(c) * 59 + gfx::blueOf(c) * 11) / 100;
                const int g = 128 + luma / 3;
                shown.setPixel(px, py, gfx::rgb(g, g, g));
            }
    }
    if (!list.UseMaskColor()) {
        canvas.drawImage({x, y, x + w, y + h}, shown, {0, 0, w, h});
        return;
    }
    // Splits each row into runs of pixels that differ from the mask and draws every run as a strip
    // one pixel high. With the mask in columns 0, 1 and 4 of a 5-pixel row, one strip covers
    // columns 2 and 3. The test reads picture, not shown, so a grey that happens to equal the mask
    // colour is still drawn.
    for (int row = 0; row < h; ++row) {
        int col = 0;
        while (col < w) {
            while (col < w && picture.pixel(col, row) == mask) ++col;
            const int start = col;
            while (col < w && picture.pixel(col, row) != mask) ++col;
            // A row that ends in mask pixels leaves col equal to start; the test keeps an empty
            // strip from being drawn.
            if (col > start)
                canvas.drawImage({x + start, y + row, x + col, y + row + 1}, shown, {start, row, col, row + 1});
        }
    }
}

} // namespace

// --------------------------------------------------------------------- Tool

void Tool::setCaption(std::string caption) {
    caption_ = std::move(caption);
    // A longer caption can widen this tool, move those to its right and raise the height of all.
    // None of that is stored, so asking for a repaint is enough.
    owner_->contentChanged();
}

void Tool::setImage(base::Variant image) {
    image_ = std::move(image);
    owner_->contentChanged();
}

// setHot hands the tip to the bar when the lit tool changes, so a new tip for the tool that is lit
// already has to be passed on here.
void Tool::setToolTipText(std::string tip) {
    tip_ = std::move(tip);
    if (owner_->hot_ == this) owner_->setToolTipText(tip_);
}

void Tool::setEnabled(bool on) {
    enabled_ = on;
    // Going through setHot also takes the tool's tip off the bar. With pressed_ cleared as well,
    // the coming button release finds nothing to click.
    if (!on && owner_->hot_ == this) owner_->setHot(nullptr);
    if (!on && owner_->pressed_ == this) owner_->pressed_ = nullptr;
    owner_->contentChanged();
}

// A hidden tool keeps its number and its place in the collection; toolRects gives it an empty
// rectangle, and the tools after it move left.
void Tool::setVisible(bool on) {
    visible_ = on;
    if (!on && owner_->hot_ == this) owner_->setHot(nullptr);
    if (!on && owner_->pressed_ == this) owner_->pressed_ = nullptr;
    owner_->contentChanged();
}

// The check comes before any change, so a refused value such as -1 leaves the tool and its group
// as they were. Setting the value from code fires no ButtonClick.
void Tool::setValue(std::int16_t value) {
    if (value != tbrUnpressed && value != tbrPressed) base::raiseError(380, "Value of tool " + key_);
    value_ = value;
    // Only pressing touches the neighbours. Setting a group tool to tbrUnpressed is allowed and
    // can leave its group with no tool pressed.
    if (value == tbrPressed && style_ == ToolStyle::ButtonGroup) owner_->pressInGroup(*this);
    owner_->contentChanged();
}

// The width is kept in either width mode, so Width and WidthMode can be set in any order.
void Tool::setWidth(float twips) {
    if (twips < 0) base::raiseError(380, "Width of tool " + key_);
    width_ = twips;
    owner_->contentChanged();
}

void Tool::setWidthMode(std::int16_t mode) {
    if (mode != tbrWidthAuto && mode != tbrWidthFixed) base::raiseError(380, "WidthMode of tool " + key_);
    widthMode_ = mode;
    owner_->contentChanged();
}

// The bar's layout is worked out anew for each of these four calls. Index_ - 1 finds the tool's
// rectangle because toolRects returns one entry per tool, hidden ones included, and renumber keeps
// index_ in step with the collection.
double Tool::Left() const { return owner_->toolRects()[static_cast<std::size_t>(index_ - 1)].left * tppX(); }
double Tool::Top() const { return owner_->toolRects()[static_cast<std::size_t>(index_ - 1)].top * tppY(); }
double Tool::Height() const { return owner_->toolRects()[static_cast<std::size_t>(index_ - 1)].height() * tppY(); }
// The width as laid out, in contrast to Width, which returns the stored fixed width even when the
// tool is sized by its content.
double Tool::actualWidth() const {
    return owner_->toolRects()[static_cast<std::size_t>(index_ - 1)].width() * tppX();
}

// -------------------------------------------------------------------- Tools

std::int32_t Tools::positionOf(const base::Variant& indexOrKey) const {
    if (indexOrKey.isEmpty() || indexOrKey.isNull() || indexOrKey.isArray()) base::raiseError(13, "Tools");
    // Text is a key even when it looks like a number: "2" finds the tool with that key, not the
    // second tool.
    if (indexOrKey.isString()) {
        const std::string& key = indexOrKey.stringValue();
        // Tools without a key store "", so the search must be skipped for an empty text or it
        // would return the first of them. It ends as an unknown key instead.
        if (!key.empty())
            for (const auto& t : items_)
                if (t->key_ == key) return t->index_;
        raiseCollectionError(35601, "Tools(\"" + key + "\")");
    }
    const double n = base::CDbl(indexOrKey);
    if (n < 1 || n > Count() || n != std::floor(n))
        raiseCollectionError(35600, "Tools(" + base::CStr(indexOrKey) + ")");
    return static_cast<std::int32_t>(n);
}

// All arguments are checked before the collection is touched, so a call that raises leaves the bar
// unchanged.
Tool& Tools::Add(const base::Variant& index, const base::Variant& key, const std::string& caption,
                 std::int16_t style, const base::Variant& image) {
    std::int32_t at = Count() + 1;
    if (!index.isEmpty()) {
        if (!index.isNumberType()) base::raiseError(13, "Tools.Add index");
        const double n = index.numberValue();
        // Count + 1 is allowed here, unlike in positionOf, since it stands for the place after the
        // last tool.
        if (n < 1 || n > Count() + 1 || n != std::floor(n))
            raiseCollectionError(35600, "Tools.Add " + base::CStr(index));
        at = static_cast<std::int32_t>(n);
    }
    // A key given as a number is stored as text: after adding with key 5, Item("5") finds the tool
    // while Item(5) asks for the fifth position. As exists says no to "", many tools may go
    // without a key.
    std::string k = key.isEmpty() || key.isNull() ? std::string() : base::CStr(key);
    if (exists(k)) raiseCollectionError(35602, "Tools.Add \"" + k + "\"");
    if (style < 0 || style > 5) base::raiseError(380, "Tools.Add style " + std::to_string(style));
    auto tool = std::unique_ptr<Tool>(new Tool(*owner_));
    tool->key_ = std::move(k);
    tool->caption_ = caption;
    tool->style_ = static_cast<ToolStyle>(style);
    tool->image_ = image;
    // Taken before the pointer moves into the vector. The tool itself lives on the heap, so later
    // inserts shift pointers and the reference stays good until the tool is removed.
    Tool& ref = *tool;
    // With three tools and at = 2, the new one goes to offset 1 and the old second tool becomes
    // the third.
    items_.insert(items_.begin() + (at - 1), std::move(tool));
    renumber();
    owner_->contentChanged();
    return ref;
}

Tool& Tools::Item(const base::Variant& indexOrKey) const {
    return *items_[static_cast<std::size_t>(positionOf(indexOrKey) - 1)];
}

bool Tools::exists(const std::string& key) const {
    if (key.empty()) return false;
    for (const auto& t : items_)
        if (t->key_ == key) return true;
    return false;
}

void Tools::Remove(const base::Variant& indexOrKey) {
    const std::int32_t at = positionOf(indexOrKey);
    // Must come before erase, which destroys the tool: hot_ and pressed_ would otherwise point at
    // freed memory.
    owner_->toolRemoved(items_[static_cast<std::size_t>(at - 1)].get());
    items_.erase(items_.begin() + (at - 1));
    renumber();
    owner_->contentChanged();
}

void Tools::Clear() {
    owner_->toolRemoved(nullptr);
    items_.clear();
    owner_->contentChanged();
}

// Has to follow any insert or single removal. Painting goes by offset, but pressInGroup, mouseDown
// and the position getters of Tool turn index_ into an offset and would reach the wrong tool.
void Tools::renumber() {
    std::int32_t i = 0;
    for (auto& t : items_) t->index_ = ++i;
}

// ------------------------------------------------------------------ ToolBar

ToolBar::ToolBar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), tools_(*this) {
    setFocusable(false);
    setBackColor(forms::vbButtonFace);
}

ToolBar::~ToolBar() = default;

// Tools hold a position or key rather than a picture, so each one is looked up in the new list at
// the next layout or paint.
void ToolBar::setImageList(comctl::ImageList* list) {
    images_ = list;
    contentChanged();
}

// The common end of changes made by Tool and Tools. There is no stored layout to refresh, because
// toolRects measures again whenever it is asked.
void ToolBar::contentChanged() { Invalidate(); }

void ToolBar::setSeparateDropDownArrows(bool on) {
    separateArrows_ = on;
    Invalidate();
}

void ToolBar::toolRemoved(const Tool* tool) {
    // nullptr: every tool goes.
    if (!tool || hot_ == tool) setHot(nullptr);
    // Undoes what mouseDown set up: the tool is no longer the pressed one and the mouse is let go,
    // so a later button release does nothing.
    if (!tool || pressed_ == tool) {
        pressed_ = nullptr;
        ReleaseCapture();
    }
}

void ToolBar::pressInGroup(Tool& tool) {
    // The group is the unbroken run of group tools around this one.
    const auto& items = tools_.items_;
    const std::size_t at = static_cast<std::size_t>(tool.index_ - 1);
    std::size_t first = at, last = at;
    while (first > 0 && items[first - 1]->style_ == ToolStyle::ButtonGroup) --first;
    while (last + 1 < items.size() && items[last + 1]->style_ == ToolStyle::ButtonGroup) ++last;
    // Releases the others only; the caller sets the tool's own value and asks for the repaint. In
    // the order group, group, separator, group, pressing the first tool releases the second and
    // leaves the fourth alone. Hidden group tools count as part of the run.
    for (std::size_t i = first; i <= last; ++i)
        if (i != at) items[i]->value_ = tbrUnpressed;
}

// Hidden tools are measured too, so hiding the tallest one does not change the bar's height.
// Picture and caption stand side by side, hence the larger counts, not the sum: a 32-pixel picture
// gives 38, a 16-pixel one just the minimum of 22.
int ToolBar::buttonHeightPixels() const {
    int h = kMinButtonHeight;
    const int textH = detail::lineHeight(font());
    for (const auto& t : tools_.items_) {
        if (!takesClicks(*t)) continue;
        int content = 0;
        if (pictureOf(images_, t->image_)) content = images_->ImageHeight();
        if (!t->caption_.empty()) content = std::max(content, textH);
        h = std::max(h, content + 6);
    }
    return h;
}

double ToolBar::ButtonHeight() const { return buttonHeightPixels() * tppY(); }

std::vector<forms::PixelRect> ToolBar::toolRects() const {
    std::vector<forms::PixelRect> rects;
    rects.reserve(tools_.items_.size());
    const int h = buttonHeightPixels();
    // A client height of 30 with tools of 22 puts them at 4. In a bar lower than its tools they
    // start at 0 and their lower edge is cut off.
    const int top = std::max(0, (clientHeight() - h) / 2);
    int x = kMargin;
    for (const auto& t : tools_.items_) {
        if (!t->visible_) {
            // The empty entry keeps the result in step with the collection; leaving it out would
            // shift the rectangles of all later tools. x stays put, so no room is taken.
            rects.push_back({});
            continue;
        }
        int w = 0;
        const bool fixed = t->widthMode_ == tbrWidthFixed;
        const int fixedW = static_cast<int>(std::lround(t->width_ / tppX()));
        switch (t->style_) {
        case ToolStyle::Separator:
            w = kSeparatorWidth;
            break;
        case ToolStyle::Placeholder:
            w = fixed ? fixedW : 0;
            break;
        case ToolStyle::Button:
        case ToolStyle::Check:
        case ToolStyle::ButtonGroup:
        case ToolStyle::DropDown:
            if (fixed) {
                // A fixed width is used as it is: the minimum does not apply, and a drop-down
                // tool's arrow lies inside it.
                w = fixedW;
            } else {
                const bool pic = pictureOf(images_, t->image_) != nullptr;
                int content = pic ? images_->ImageWidth() : 0;
                // The 4 pixels are the gap that paint leaves between picture and caption. A
                // 16-pixel picture with a 40-pixel caption makes 60, plus padding 67, or 77 for a
                // drop-down tool.
                if (!t->caption_.empty()) content += detail::textWidth(font(), t->caption_) + (pic ? 4 : 0);
                w = std::max(kMinButtonWidth, content + kButtonPadding);
                if (t->style_ == ToolStyle::DropDown) w += kDropDownArrowWidth;
            }
            break;
        }
        rects.push_back({x, top, x + w, top + h});
        x += w;
    }
    return rects;
}

Tool* ToolBar::toolAtPixel(int x, int y) const {
    const auto rects = toolRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& r = rects[i];
        // Left and top belong to the tool, right and bottom do not, so the pixel where two tools
        // meet goes to the right-hand one. Separators, placeholders and disabled tools are
        // returned as well; the callers filter them.
        if (r.width() > 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom) return tools_.items_[i].get();
    }
    return nullptr;
}

void ToolBar::setHot(Tool* tool) {
    // Mouse moves within one tool end here, without setting the tip again or repainting.
    if (hot_ == tool) return;
    hot_ = tool;
    setToolTipText(tool ? tool->tip_ : std::string());
    Invalidate();
}

void ToolBar::mouseMove(int x, int y, bool leftDown) {
    Tool* t = toolAtPixel(x, y);
    if (pressed_) {
        // While the button is held only the pressed tool lights up.
        const bool inside = t == pressed_ && leftDown;
        // Sliding off the pressed tool raises it and coming back sinks it again; a repaint is
        // asked for only when that changes.
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            Invalidate();
        }
        setHot(inside ? pressed_ : nullptr);
        return;
    }
    setHot(Enabled() && t && t->enabled_ && takesClicks(*t) ? t : nullptr);
}

void ToolBar::mouseDown(int x, int y) {
    if (!Enabled()) return;
    Tool* t = toolAtPixel(x, y);
    if (!t || !t->enabled_ || !takesClicks(*t)) return;
    if (t->style_ == ToolStyle::DropDown) {
        const auto r = toolRects()[static_cast<std::size_t>(t->index_ - 1)];
        // In a split tool that spans 30 to 63 the arrow starts at 53. This branch sets neither
        // pressed_ nor the capture, so releasing the button afterwards fires no ButtonClick.
        if (!separateArrows_ || x >= r.right - kDropDownArrowWidth) {
            setHot(t);
            if (ButtonDropDown) ButtonDropDown(*t);
            return;
        }
        // The face of a split drop-down tool: pressed as a plain button.
    }
    pressed_ = t;
    pressedInside_ = true;
    setHot(t);
    // With the mouse captured, the release reaches mouseUp even outside the bar.
    SetCapture();
    Invalidate();
}

void ToolBar::mouseUp(int x, int y) {
    Tool* t = pressed_;
    if (!t) return;
    // The press is over before any event fires, so a ButtonClick handler finds no pressed tool and
    // may well remove this one.
    pressed_ = nullptr;
    pressedInside_ = false;
    ReleaseCapture();
    Invalidate();
    if (toolAtPixel(x, y) != t || !t->enabled_) return;
    if (t->style_ == ToolStyle::Check) {
        t->value_ = t->value_ == tbrPressed ? tbrUnpressed : tbrPressed;
    } else if (t->style_ == ToolStyle::ButtonGroup) {
        // Clicking the group tool that is pressed already leaves it pressed and still fires
        // ButtonClick.
        t->value_ = tbrPressed;
        pressInGroup(*t);
    }
    // Comes last: the handler reads the new Value, and the tool is not touched here after it
    // returns.
    if (ButtonClick) ButtonClick(*t);
}

forms::LRESULT ToolBar::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) {
    const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
    switch (msg) {
    case forms::WM_MOUSEMOVE:
        mouseMove(x, y, (wParam & forms::MK_LBUTTON) != 0);
        break;
    case forms::WM_LBUTTONDOWN:
        mouseDown(x, y);
        break;
    case forms::WM_LBUTTONUP:
        mouseUp(x, y);
        break;
    case forms::WM_MOUSELEAVE:
        // During a press mouseMove decides what is lit, so leaving the control puts out the light
        // only when no tool is held.
        if (!pressed_) setHot(nullptr);
        return 0;
    default:
        break;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

void ToolBar::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void ToolBar::paint(gfx::Canvas& canvas) const {
    const gfx::Color face = gfx::resolveColor(BackColor());
    canvas.fillRect({0, 0, clientWidth(), clientHeight()}, gfx::solidBrush(face));
    gfx::Font oldFont = canvas.selectFont(detail::canvasFont(font(), false));
    canvas.setBkMode(gfx::BkMode::Transparent);
    const bool barEnabled = Enabled();
    const auto rects = toolRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Tool& t = *tools_.items_[i];
        const forms::PixelRect& pr = rects[i];
        // Drops hidden tools and placeholders without a fixed width.
        if (pr.width() <= 0) continue;
        gfx::Rect r{pr.left, pr.top, pr.right, pr.bottom};
        const bool enabled = barEnabled && t.enabled_;
        switch (t.style_) {
        case ToolStyle::Separator: {
            // In the 8 pixels of a separator, mid is left + 3, so the etched line takes the two
            // middle pixels.
            const int mid = r.left + r.width() / 2 - 1;
            canvas.drawEdge({mid, r.top + 2, mid + 2, r.bottom - 2}, gfx::edge::Etched, gfx::edge::BfLeft);
            continue;
        }
        case ToolStyle::Placeholder: {
            canvas.setTextColor(gfx::resolveColor(enabled ? ForeColor() : gfx::sysColor(gfx::ColorGrayText)));
            gfx::Rect tr{r.left + 2, r.top, r.right - 2, r.bottom};
            canvas.drawText(t.caption_, tr, gfx::dt::Left | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
            continue;
        }
        case ToolStyle::Button:
        case ToolStyle::Check:
        case ToolStyle::ButtonGroup:
        case ToolStyle::DropDown:
            break;
        }
        // Sunken while held with the mouse over it, or by its Value. Plain buttons are left out of
        // the second part, which is why their Value does not show.
        const bool down = (pressed_ == &t && pressedInside_) ||
                          (t.style_ != ToolStyle::Button && t.value_ == tbrPressed);
        const bool hot = enabled && hot_ == &t;
        if (down && !(pressed_ == &t && pressedInside_)) {
            // A checked tool that is not being pressed: lighter face.
            canvas.fillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                            gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnHighlight))));
        }
        // A split drop-down tool: its face and its arrow are edged apart, and
        // only the face sinks when pressed.
        const bool split = separateArrows_ && t.style_ == ToolStyle::DropDown;
        const gfx::Rect face = split ? gfx::Rect{r.left, r.top, r.right - kDropDownArrowWidth, r.bottom} : r;
        if (down)
            canvas.drawEdge(face, gfx::edge::SunkenOuter, gfx::edge::BfRect);
        else if (hot)
            canvas.drawEdge(face, gfx::edge::RaisedInner, gfx::edge::BfRect);
        if (split && (down || hot))
            canvas.drawEdge({face.right, r.top, r.right, r.bottom}, gfx::edge::RaisedInner, gfx::edge::BfRect);
        const int shift = down ? 1 : 0;
        if (t.style_ == ToolStyle::DropDown) {
            // The arrow at the right; the picture is centred in the rest.
            const int arrowShift = split ? 0 : shift;
            // The arrow is three rows of 5, 3 and 1 pixels, each drawn as a thin rectangle. It
            // moves with the press only when the whole button sinks.
            const int ax = r.right - kDropDownArrowWidth / 2 - 3 + arrowShift;
            const int ay = r.top + r.height() / 2 - 1 + arrowShift;
            const gfx::Color ink = gfx::resolveColor(enabled ? ForeColor() : gfx::sysColor(gfx::ColorGrayText));
            for (int i = 0; i < 3; ++i) canvas.fillRect({ax - 2 + i, ay + i, ax + 3 - i, ay + i + 1}, gfx::solidBrush(ink));
            // Cut off after the arrow is placed, so that the picture is centred and the caption
            // clipped in what is left.
            r.right -= kDropDownArrowWidth;
        }
        int x = r.left + 4 + shift;
        if (const ListImage* pic = pictureOf(images_, t.image_)) {
            const int y = r.top + (r.height() - pic->Picture().height()) / 2 + shift;
            if (t.caption_.empty()) x = r.left + (r.width() - pic->Picture().width()) / 2 + shift;
            drawPicture(canvas, *images_, pic->Picture(), x, y, !enabled);
            x += pic->Picture().width() + 4;
        }
        if (!t.caption_.empty()) {
            canvas.setTextColor(gfx::resolveColor(enabled ? ForeColor() : gfx::sysColor(gfx::ColorGrayText)));
            gfx::Rect tr{x, r.top + shift, r.right - 2, r.bottom + shift};
            canvas.drawText(t.caption_, tr, gfx::dt::Left | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
        }
    }
    canvas.selectFont(oldFont);
}

} // namespace comctl
