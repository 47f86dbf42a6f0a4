// The side-panel picture list: entries, layout of rows and hosted controls,
// painting and mouse input. Rows are laid out top to bottom in pixels from
// the control's font: a group header is one text line plus padding, an item
// row holds its picture (at least 32 pixels) or two text lines. Rows keep
// unscrolled tops; painting, hit tests and the hosted controls' places take
// the scroll offset off.
#include "platform/comctl/SmartList.h"

#include "platform/comctl/Comctl_p.h"
#include "platform/comctl/ImageList.h"
#include "platform/base/Error.h"
#include "platform/forms/Form.h"
#include "platform/forms/Hosting.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cmath>

namespace comctl {

namespace {

constexpr int kMargin = 3;       // left and right of every row
constexpr int kGap = 6;          // below a hosted control
constexpr int kPicture = 32;     // picture size without an image list
constexpr int kPicturePad = 4;   // around the picture

// Colours of the rows (RGB as gfx::rgb builds them).
constexpr gfx::Color kHeaderBack = gfx::rgb(205, 218, 245);
constexpr gfx::Color kHeaderFrame = gfx::rgb(160, 180, 225);
constexpr gfx::Color kHeaderText = gfx::rgb(33, 66, 148);
constexpr gfx::Color kHeaderHot = gfx::rgb(60, 110, 220);
constexpr gfx::Color kGreyText = gfx::rgb(128, 128, 128);
constexpr gfx::Color kClassicHeaderBack = gfx::rgb(212, 208, 200);
constexpr gfx::Color kClassicHeaderFrame = gfx::rgb(128, 128, 128);
constexpr gfx::Color kClassicHeaderText = gfx::rgb(0, 0, 0);
constexpr gfx::Color kHotBack = gfx::rgb(228, 237, 252);
constexpr gfx::Color kHotFrame = gfx::rgb(150, 178, 230);
constexpr gfx::Color kSelBack = gfx::rgb(196, 214, 246);
constexpr gfx::Color kSelFrame = gfx::rgb(86, 126, 204);
constexpr gfx::Color kFrameBack = gfx::rgb(235, 240, 250);
constexpr gfx::Color kContentBack = gfx::rgb(239, 243, 253);  // under a group header
// Caption lines kept per item; captionLines() drops the rest, so three lines of 13 pixels plus 8
// make a row 47 pixels high.
constexpr int kMaxLines = 3;
constexpr int kWheelLines = 3;   // lines per wheel notch (120)

using detail::barWidth;

// The first UTF-8 character of a text ("" for an empty text).
std::string firstCharacter(const std::string& s) {
    if (s.empty()) return {};
    // Steps over UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter such as C3 89
    // comes back whole and not cut in the middle.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

// "Name" or "Name(index)": the name and the index (-1 without one); false
// when the text has another form.
bool parseControlName(const std::string& text, std::string& name, int& index) {
    index = -1;
    // The first '(' decides: "Pic(3)" gives "Pic" and 3, while "Pic(1)(2)" fails because the
    // digits would be "1)(2".
    auto open = text.find('(');
    if (open == std::string::npos) {
        name = text;
        return !name.empty();
    }
    // back() is valid here because a '(' was found, so the text is not empty. A text that starts
    // with '(' has no name and is refused.
    if (text.back() != ')' || open == 0) return false;
    name = text.substr(0, open);
    std::string digits = text.substr(open + 1, text.size() - open - 2);
    // At most five digits keep the value within int, so the stoi below cannot overflow; "Name()"
    // is refused as well.
    if (digits.empty() || digits.size() > 5) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    index = std::stoi(digits);
    return true;
}

} // namespace

// ---------------------------------------------------------------- entries

SmartListEntry::SmartListEntry(SmartList& owner, std::string key, std::string caption, std::int32_t kind,
                               std::string picture)
    : owner_(&owner), key_(std::move(key)), caption_(std::move(caption)), kind_(kind), picture_(std::move(picture)) {}

bool SmartListEntry::isGroup() const noexcept { return kind_ == SmartList::kKindGroup; }

void SmartListEntry::setCaption(std::string caption) {
    caption_ = std::move(caption);
    // Drops the cached lines before entryChanged(), whose Arrange() measures the caption again.
    // The cache compares only width and font and would not notice a new text.
    linesWidth_ = -1;
    owner_->entryChanged(true);
}

void SmartListEntry::setValue(base::Variant value) {
    value_ = std::move(value);
    // Only a group's value names a hosted control and so changes the layout; for an item a repaint
    // is enough.
    owner_->entryChanged(isGroup());
}

void SmartListEntry::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    // A hidden row cannot be hovered. The selection stays, so the entry is painted as selected
    // again once it is shown.
    if (!on && owner_->hot_ == this) owner_->hot_ = nullptr;
    owner_->entryChanged(true);
}

void SmartListEntry::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Enabling changes colours and clicks but no row height, so nothing is arranged again.
    owner_->entryChanged(false);
}

void SmartListEntry::setToolTipText(std::string tip) {
    tip_ = std::move(tip);
    // The control has a single tool tip, which setHot() copies from the hovered entry; a change to
    // that entry's tip must be passed on here.
    if (owner_->hot_ == this) owner_->setToolTipText(tip_);
}

void SmartListEntry::setExpanded(bool on) {
    if (expanded_ == on) return;
    expanded_ = on;
    owner_->entryChanged(true);
}

// ---------------------------------------------------------------- control

SmartList::SmartList(forms::Parent p, std::string name, forms::Geometry g) : CustomControl(p, std::move(name), g) {
    // Lets the forms layer ask any host whether it hosts a given control. The answer rests on the
    // two arguments alone, and a host that is not a SmartList yields false.
    forms::registerHostQuestion([](const forms::Control& host, const forms::Control& c) {
        auto* list = dynamic_cast<const SmartList*>(&host);
        return list != nullptr && list->hostsControl(c);
    });
    setFocusable(false);
    setBackColor(forms::vbWindowBackground);
    setForeColor(forms::vbWindowText);
}

SmartList::~SmartList() = default;

void SmartList::Clear() {
    entries_.clear();
    // Tells a click in progress that its entry is gone: WM_LBUTTONUP compares this count before
    // and after running the stock handlers.
    ++rebuilds_;
    // These point into the entries just freed, so they must be null before anything paints or
    // handles input again.
    selected_ = hot_ = pressed_ = nullptr;
    setToolTipText("");
    entryChanged(true);
}

SmartListEntry& SmartList::Add(std::int16_t relative, const std::string& key, const std::string& caption,
                               std::int32_t kind, const std::string& pictureKey) {
    // Both checks come before the entry is made, so a call that raises leaves the list as it was.
    // Empty keys may repeat, since no lookup finds them.
    if (relative != 0) detail::raiseCollectionError(35600, Name() + ".Add(" + std::to_string(relative) + ")");
    if (!key.empty() && exists(key)) detail::raiseCollectionError(35602, Name() + ".Add(" + key + ")");
    // Each entry has its own allocation, so references handed out stay valid when the vector
    // grows. The constructor is private to the entry and its friend, hence the plain new.
    entries_.push_back(std::unique_ptr<SmartListEntry>(new SmartListEntry(*this, key, caption, kind, pictureKey)));
    // Count() already includes the new entry, so the first one gets index 1, as Entry(position)
    // expects.
    entries_.back()->index_ = Count();
    entryChanged(true);
    return *entries_.back();
}

SmartListEntry& SmartList::Entry(const std::string& key) {
    // An empty key is treated as unknown even when entries without a key exist.
    if (!key.empty())
        for (auto& e : entries_)
            if (e->key_ == key) return *e;
    detail::raiseCollectionError(35601, Name() + ".Entry(" + key + ")");
}

SmartListEntry& SmartList::Entry(std::int32_t position) {
    if (position < 1 || position > Count())
        detail::raiseCollectionError(35600, Name() + ".Entry(" + std::to_string(position) + ")");
    return *entries_[static_cast<std::size_t>(position - 1)];
}

bool SmartList::exists(const std::string& key) const {
    if (key.empty()) return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e->key_ == key; });
}

void SmartList::setBackStyle(std::int16_t style) {
    // Raises before storing, so the old style stays in force after a bad value.
    if (style != 0 && style != 1) base::raiseError(380, Name() + ".BackStyle");
    backStyle_ = style;
    Invalidate();
}

void SmartList::setXP(bool on) {
    xp_ = on;
    // The look changes colours only; the row heights do not depend on it.
    Invalidate();
}

void SmartList::setImageList(const comctl::ImageList* images) {
    images_ = images;
    entryChanged(true);  // the picture size sets the row height
}

void SmartList::setEnabled(bool on) {
    CustomControl::setEnabled(on);
    // Forgets a press begun while enabled, so that a release after the control is enabled again
    // does not count as a click.
    if (!on) hot_ = pressed_ = nullptr;
    Invalidate();
}

void SmartList::setFont(const forms::Font& f) {
    CustomControl::setFont(f);
    // The font sets line height, wrapping and header height. The cached lines need no reset here
    // because captionLines() compares the font they were measured with.
    entryChanged(true);
}

void SmartList::copyKindFrom(const forms::Control& other) {
    // Takes over the style and the image list pointer, which both lists then share without owning
    // it. The entries are not copied.
    if (auto* o = dynamic_cast<const SmartList*>(&other)) {
        backStyle_ = o->backStyle_;
        images_ = o->images_;
    }
}

void SmartList::sizeChanged() {
    CustomControl::sizeChanged();
    // A hosted list also comes through here when its host resizes it, and so places the controls
    // of its own groups.
    Arrange();
    Invalidate();
}

void SmartList::entryChanged(bool geometry) {
    if (geometry) Arrange();
    Invalidate();
}

// ---------------------------------------------------------------- layout

forms::Control* SmartList::hostedControl(const SmartListEntry& group) const {
    // The control is looked up by name at every call and never stored, so controls that come or go
    // on the form leave no dangling pointer.
    if (!group.isGroup() || !group.value_.isString()) return nullptr;
    std::string name;
    int index = -1;
    if (!parseControlName(base::CStr(group.value_), name, index)) return nullptr;
    for (forms::Control* c : form().Controls()) {
        // A list cannot host itself. Host and hosted control must share a container, because
        // Arrange() places the control in the coordinates of the list's own Left and Top.
        if (c == this || c->Container() != Container()) continue;
        // A value without an index gives -1 and matches only a control whose Index() is -1, so
        // "Pic" does not find "Pic(0)".
        if (c->Name() == name && c->Index() == index) return c;
    }
    return nullptr;
}

bool SmartList::hostsControl(const forms::Control& c) const {
    // Expansion is not asked: a control in a collapsed group is hidden but still counts as hosted.
    for (auto& e : entries_)
        if (e->visible_ && hostedControl(*e) == &c) return true;
    return false;
}

SmartList* SmartList::hostList() const {
    // The reverse of hostedControl(): searches the other lists on the form for a visible group
    // that names this one. It is worked out afresh at every call, painting and arranging included.
    for (forms::Control* c : form().Controls()) {
        auto* list = dynamic_cast<SmartList*>(c);
        if (!list || list == this) continue;
        for (auto& e : list->entries_)
            if (e->visible_ && list->hostedControl(*e) == this) return list;
    }
    return nullptr;
}

int SmartList::hostedPixels(forms::Control& c) const {
    double twips = c.Height();
    // A hosted list is sized by its content and not by its present height, otherwise it could
    // never grow or shrink with its entries.
    if (auto* list = dynamic_cast<SmartList*>(&c)) twips = list->PreferredHeight();
    return static_cast<int>(std::lround(twips / detail::tppY()));
}

int SmartList::textAreaWidth(int width) const {
    const int pw = images_ && images_->ImageWidth() > 0 ? images_->ImageWidth() : kPicture;
    // The width left for a caption: at 200 pixels with a 32-pixel picture, 200 - 6 - 4 - 32 - 6 -
    // 4 = 148. paintItem() draws from 45 to 195, two pixels more, so a line that fits here is not
    // cut there.
    return width - 2 * kMargin - kPicturePad - pw - 6 - 4;
}

// Depends on bar_, so rows laid out before Arrange() switches the bar may wrap differently
// afterwards.
int SmartList::rowsWidth() const { return std::max(0, clientWidth() - (bar_ ? barWidth() : 0)); }

const std::vector<std::string>& SmartList::captionLines(const SmartListEntry& e, int width) const {
    // Layout runs for every paint and hit test, so the lines are kept until width, font or caption
    // changes. The returned reference holds only until the entry is measured anew.
    if (e.linesWidth_ == width && e.linesFont_ == font()) return e.lines_;
    // A width of zero or less counts as unlimited: the caption stays on one line instead of
    // breaking at each word.
    auto fits = [&](const std::string& t) { return width <= 0 || detail::textWidth(font(), t) <= width; };
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    const std::string& c = e.caption_;
    std::size_t pos = 0;
    while (pos < c.size()) {
        std::size_t end = c.find(' ', pos);
        std::string word = c.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? c.size() : end + 1;
        // Several blanks in a row give empty words; skipping them leaves one blank between words.
        if (word.empty()) continue;
        std::string candidate = line.empty() ? word : line + " " + word;
        if (fits(candidate)) {
            line = candidate;
            continue;
        }
        flush();
        // A word wider than the line breaks after its last hyphen that
        // fits; a part without one stays whole on its line, where the
        // drawing cuts it at the edge (lines break between words only).
        while (!fits(word)) {
            std::size_t hyphen = 0;
            // Finds the last hyphen whose part still fits: when "left-hand-" fits but
            // "left-hand-side" does not, the line takes "left-hand-" and "side" goes on. A hyphen
            // at the very end is not tried, so something always remains after the cut.
            for (std::size_t k = word.find('-'); k != std::string::npos && k + 1 < word.size(); k = word.find('-', k + 1))
                if (fits(word.substr(0, k + 1))) hyphen = k + 1;
            if (hyphen == 0) break;
            lines.push_back(word.substr(0, hyphen));
            word.erase(0, hyphen);
        }
        if (!fits(word)) {
            // The part gets a line of its own; the current line was flushed above, so the next
            // word starts a new one.
            lines.push_back(word);
            continue;
        }
        line = word;
    }
    flush();
    // An empty caption still counts as one line, so callers never get an empty list.
    if (lines.empty()) lines.emplace_back();
    if (lines.size() > static_cast<std::size_t>(kMaxLines)) lines.resize(kMaxLines);
    e.lines_ = std::move(lines);
    e.linesWidth_ = width;
    e.linesFont_ = font();
    return e.lines_;
}

std::vector<SmartList::Row> SmartList::layout() const { return layout(rowsWidth(), false); }

std::vector<SmartList::Row> SmartList::layout(int width, bool measured) const {
    const int lh = detail::lineHeight(font());
    const int picture = images_ && images_->ImageHeight() > 0 ? images_->ImageHeight() : kPicture;
    const int headerHeight = lh + 10;
    const int textWidth = textAreaWidth(width);
    std::vector<Row> rows;
    int y = 0;
    for (auto& e : entries_) {
        // Hidden entries take no space and get no row, so every user of layout() passes them over.
        if (!e->visible_) continue;
        int height = e->isGroup() ? headerHeight
                                  : std::max(picture + 2 * kPicturePad, static_cast<int>(captionLines(*e, textWidth).size()) * lh + 8);
        // hostedHeight stays 0 for a collapsed group while hosted is still set; paintGroup() needs
        // the pointer to draw the mark.
        Row r{e.get(), y, height, nullptr, 0};
        y += r.height;
        if (e->isGroup()) {
            r.hosted = hostedControl(*e);
            if (r.hosted && e->expanded_) {
                auto* list = measured ? dynamic_cast<SmartList*>(r.hosted) : nullptr;
                // Measures a hosted list at the width Arrange() will give it, by recursion, so the
                // need for a bar is known before anything is moved. Other controls keep their
                // present height.
                r.hostedHeight = list ? contentPixels(list->layout(std::max(0, width - 2 * kMargin), true))
                                      : hostedPixels(*r.hosted);
                // With a header of 23 pixels at top 0 and 100 hosted pixels, the next row starts
                // at 23 + 100 + 6 = 129; after a group that shows no control it starts at 25.
                y += r.hostedHeight + kGap;
            } else {
                y += 2;
            }
        }
        rows.push_back(r);
    }
    return rows;
}

gfx::Rect SmartList::EntryRect(const SmartListEntry& entry) const {
    // The rectangle covers the header or item row alone, without the control hosted below it.
    for (const Row& r : layout())
        if (r.entry == &entry) return {0, r.top - offset_, rowsWidth(), r.top + r.height - offset_};
    return {};
}

SmartListEntry* SmartList::EntryAt(int x, int y) const {
    // Rows scrolled out of the client area show nowhere.
    if (x < 0 || x >= rowsWidth() || y < 0 || y >= clientHeight()) return nullptr;
    // Turns the client position into the unscrolled one the rows use: at offset 40, y 10 looks for
    // the row at 50. The area of a hosted control and the gaps belong to no row.
    y += offset_;
    for (const Row& r : layout())
        if (y >= r.top && y < r.top + r.height) return r.entry;
    return nullptr;
}

int SmartList::contentPixels(const std::vector<Row>& rows) {
    if (rows.empty()) return 0;
    const Row& last = rows.back();
    // Repeats the spacing layout() adds after an expanded group, so a control hosted by the last
    // row is counted in full.
    int bottom = last.top + last.height + (last.hostedHeight > 0 ? last.hostedHeight + kGap : 0);
    return bottom + 2;
}

double SmartList::PreferredHeight() const { return contentPixels(layout()) * detail::tppY(); }

void SmartList::Arrange() {
    // Moving and showing controls can lead back here; a nested call on the same list returns at
    // once. The guard object clears the flag on every way out, exceptions included.
    if (arranging_) return;
    arranging_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{arranging_};
    // Hosted controls of hidden groups are not in the layout: hide them too.
    for (auto& e : entries_) {
        if (e->visible_) continue;
        // Done before the visible groups are placed, so a control named by both a hidden and a
        // visible group ends up shown.
        if (forms::Control* c = hostedControl(*e)) c->setVisible(false);
    }
    // The bar shows when the content at the full width does not fit (beside
    // the bar it only grows). A hosted list shows none: the host sizes it to
    // its content, and moving it re-arranges it.
    const bool bar = !hostedByGroup() && contentPixels(layout(clientWidth(), true)) > clientHeight();
    if (bar != bar_) {
        bar_ = bar;
        // Without a bar there is no thumb to drag, so the drag ends here and gives the mouse
        // capture back.
        if (thumbDrag_ && !bar) {
            thumbDrag_ = false;
            ReleaseCapture();
        }
        Invalidate();
    }
    const double tppX = detail::tppX(), tppY = detail::tppY();
    const double left = Left() + kMargin * tppX;
    // Leaves the margins and the bar free; a list narrower than these gives its controls width 0,
    // never a negative one.
    const double width = std::max(0.0, Width() - (2 * kMargin + (bar_ ? barWidth() : 0)) * tppX);
    // Widths first: a hosted list's height depends on its width.
    for (auto& e : entries_) {
        forms::Control* c = e->visible_ ? hostedControl(*e) : nullptr;
        // Only the width and left edge change here. The new width may rewrap a hosted list's
        // captions, and the layout below then reads its true height.
        if (c && (c->Left() != left || c->Width() != width)) c->Move(left, c->Top(), width, c->Height());
    }
    const std::vector<Row> rows = layout();
    // Content of 500 pixels in a client area of 300 allows offsets 0 to 200. When a group
    // collapses and the content shrinks to 350, an offset of 200 comes back to 50.
    const int offset = bar_ ? std::clamp(offset_, 0, std::max(0, contentPixels(rows) - clientHeight())) : 0;
    if (offset != offset_) {
        offset_ = offset;
        Invalidate();
    }
    for (const Row& r : rows) {
        if (!r.hosted) continue;
        if (!r.entry->expanded_) {
            r.hosted->setVisible(false);
            continue;
        }
        // In the container's twips: a header at row top 100, 23 pixels high, with offset 40 puts
        // its control 83 pixels below the list's own top.
        double top = Top() + (r.top + r.height - offset_) * tppY;
        double height = r.hostedHeight * tppY;
        const auto& g = r.hosted->geometry();
        // A control already in place is not moved, which spares a hosted list a needless round of
        // arranging and painting.
        if (g.Left != left || g.Top != top || g.Width != width || g.Height != height)
            r.hosted->Move(left, top, width, height);
        // Shown only after the move, so the control does not appear at its old place first.
        r.hosted->setVisible(true);
    }
}

// ---------------------------------------------------------------- painting

void SmartList::OnPaint(gfx::Canvas& cv, const forms::PixelRect&) {
    // Transparent: what lies behind, the hosting group's content or the container.
    if (backStyle_ == 0 && hostedByGroup()) {
        // The same colour paintGroup() fills under a header, so a transparent hosted list blends
        // into its group.
        cv.fillRect({0, 0, clientWidth(), clientHeight()}, gfx::solidBrush(kContentBack));
    } else {
        forms::OLE_COLOR back = BackColor();
        if (backStyle_ == 0) back = Container() ? Container()->BackColor() : form().BackColor();
        detail::fill(cv, {0, 0, clientWidth(), clientHeight()}, back);
    }
    cv.setBkMode(gfx::BkMode::Transparent);
    const int height = clientHeight();
    for (Row r : layout()) {
        // The row is a copy, so it can be shifted to client pixels here; the paint methods below
        // take scrolled tops.
        r.top -= offset_;
        // The hosted part counts as well: a header scrolled off the top is still painted while its
        // content area is in view.
        if (r.top + r.height + r.hostedHeight + kGap < 0 || r.top >= height) continue;
        if (r.entry->isGroup()) paintGroup(cv, r);
        else paintItem(cv, r);
    }
    // Painted last, over the background; the rows end at rowsWidth() and keep clear of it.
    if (bar_) paintBar(cv);
}

// The vertical scroll bar in the look of the list view's: two arrow
// buttons, the track and a thumb whose size shows the visible share.
void SmartList::paintBar(gfx::Canvas& cv) const {
    int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
    thumbGeometry(trackTop, thumbTop, thumbH, span);
    detail::paintVerticalBar(cv, clientWidth() - barWidth(), barWidth(), 0, clientHeight(), thumbTop, thumbH, Enabled());
}

void SmartList::paintGroup(gfx::Canvas& cv, const Row& row) const {
    const SmartListEntry& e = *row.entry;
    gfx::Rect r{kMargin, row.top + 2, rowsWidth() - kMargin, row.top + row.height};
    cv.fillRect(r, gfx::solidBrush(xp_ ? kHeaderBack : kClassicHeaderBack));
    cv.frameRect(r, gfx::solidBrush(xp_ ? kHeaderFrame : kClassicHeaderFrame));
    const bool on = e.enabled_ && Enabled();
    const gfx::Color text = !on ? kGreyText : (hot_ == &e ? kHeaderHot : xp_ ? kHeaderText : kClassicHeaderText);
    cv.selectFont(detail::canvasFont(font(), true));
    cv.setTextColor(text);
    // The 20 pixels kept free at the right hold the open/closed mark, which spans from 15 to 7
    // pixels left of the bar's edge.
    gfx::Rect tr{r.left + 6, r.top, r.right - 20, r.bottom};
    cv.drawText(e.caption_, tr, gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix);
    // The hosted control's content area, seen where it is transparent.
    if (row.hosted && e.expanded_ && row.hostedHeight > 0)
        cv.fillRect({kMargin, r.bottom, rowsWidth() - kMargin, r.bottom + row.hostedHeight},
                    gfx::solidBrush(kContentBack));
    // The open/closed mark: a chevron pointing up while expanded.
    if (row.hosted) {
        const int cx = r.right - 11, cy = (r.top + r.bottom) / 2;
        // The sign flips the chevron: with -1 the ends lie at cy + 2 and the tip at cy - 2, so it
        // points up.
        const int d = e.expanded_ ? -1 : 1;
        cv.selectPen(gfx::Pen{gfx::PenStyle::Solid, 2, text});
        cv.moveTo(cx - 4, cy - 2 * d);
        cv.lineTo(cx, cy + 2 * d);
        cv.lineTo(cx + 4, cy - 2 * d);
    }
}

void SmartList::paintItem(gfx::Canvas& cv, const Row& row) const {
    const SmartListEntry& e = *row.entry;
    gfx::Rect r{kMargin, row.top + 1, rowsWidth() - kMargin, row.top + row.height - 1};
    const bool on = e.enabled_ && Enabled();
    // Selection wins over hover, and a disabled entry or list shows neither.
    if (selected_ == &e && on) {
        cv.fillRect(r, gfx::solidBrush(kSelBack));
        cv.frameRect(r, gfx::solidBrush(kSelFrame));
    } else if (hot_ == &e && on) {
        cv.fillRect(r, gfx::solidBrush(kHotBack));
        cv.frameRect(r, gfx::solidBrush(kHotFrame));
    }
    const int pw = images_ && images_->ImageWidth() > 0 ? images_->ImageWidth() : kPicture;
    const int ph = images_ && images_->ImageHeight() > 0 ? images_->ImageHeight() : kPicture;
    const int px = r.left + kPicturePad, py = row.top + (row.height - ph) / 2;
    // Without an image list, or with a key it lacks, a frame with the caption's first character
    // stands in at the same size, so the text does not shift.
    if (images_ && images_->listImages().exists(e.picture_)) {
        images_->listImages().Item(base::Variant(e.picture_)).Draw(cv, px, py);
    } else {
        cv.selectPen(gfx::Pen{gfx::PenStyle::Solid, 1, kGreyText});
        cv.selectBrush(gfx::solidBrush(kFrameBack));
        cv.roundRect(px, py, px + pw, py + ph, 8, 8);
        cv.selectFont(detail::canvasFont(font(), true));
        cv.setTextColor(on ? kHeaderText : kGreyText);
        gfx::Rect lr{px, py, px + pw, py + ph};
        cv.drawText(firstCharacter(e.caption_), lr,
                    gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Center | gfx::dt::NoPrefix);
    }
    cv.selectFont(detail::canvasFont(font(), false));
    cv.setTextColor(on ? detail::rgb(ForeColor()) : kGreyText);
    const int tx = r.left + kPicturePad + pw + 6, right = r.right - 2;
    // In a very narrow list the picture takes all the room and the caption is left out.
    if (right <= tx) return;
    // Must be the width layout() measured with, so that the number of lines matches the row's
    // height.
    const auto& lines = captionLines(e, textAreaWidth(rowsWidth()));
    const int lh = detail::lineHeight(font());
    // Centres the block of lines: two lines of 13 pixels in a row of 40 start 7 pixels below its
    // top.
    int ty = row.top + (row.height - static_cast<int>(lines.size()) * lh) / 2;
    for (const std::string& line : lines) {
        gfx::Rect lr{tx, ty, right, ty + lh};
        cv.drawText(line, lr, gfx::dt::SingleLine | gfx::dt::NoPrefix);
        ty += lh;
    }
}

// ---------------------------------------------------------------- scrolling

int SmartList::maxOffset() const {
    return bar_ ? std::max(0, contentPixels(layout()) - clientHeight()) : 0;
}

// As high as a group header, so one step scrolls by one header.
int SmartList::lineStep() const { return detail::lineHeight(font()) + 10; }

void SmartList::scrollTo(int offset) {
    // Callers may pass any offset, negative or beyond the end; it is clamped here.
    offset = std::clamp(offset, 0, maxOffset());
    if (offset == offset_) return;
    offset_ = offset;
    Arrange();  // the hosted controls follow
    Invalidate();
}

void SmartList::thumbGeometry(int& trackTop, int& thumbTop, int& thumbHeight, int& span) const {
    const int bw = barWidth();
    const int track = std::max(1, clientHeight() - 2 * bw);
    const int content = std::max(1, contentPixels(layout()));
    // The thumb takes the visible share of the track: with a 17-pixel bar, client height 300 and
    // content 600, the track is 266 and the thumb 133. It stays at least 8 pixels high unless the
    // track is shorter; the product is taken in long long against overflow.
    thumbHeight = std::min(track, std::max(8, static_cast<int>(static_cast<long long>(track) * clientHeight() / content)));
    span = std::max(0, track - thumbHeight);
    // At least 1, because it divides below; without a bar the largest offset is 0.
    const int most = std::max(1, maxOffset());
    trackTop = bw;
    // In the same example the span is 133 and the largest offset 300, so offset 150 puts the thumb
    // at 17 + 66 = 83.
    thumbTop = trackTop + static_cast<int>(static_cast<long long>(span) * offset_ / most);
}

void SmartList::barPress(int y) {
    const int bw = barWidth();
    // A page is the client height less one step, so that some of the old content stays in view:
    // 300 with a step of 23 gives 277.
    const int page = std::max(lineStep(), clientHeight() - lineStep());
    if (y < bw) {
        scrollTo(offset_ - lineStep());
    } else if (y >= clientHeight() - bw) {
        scrollTo(offset_ + lineStep());
    } else {
        int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
        thumbGeometry(trackTop, thumbTop, thumbH, span);
        if (y < thumbTop) {
            scrollTo(offset_ - page);
        } else if (y >= thumbTop + thumbH) {
            scrollTo(offset_ + page);
        } else {
            thumbDrag_ = true;
            // Remembers where inside the thumb the press landed, so the thumb does not jump to the
            // pointer at the first move.
            thumbGrab_ = y - thumbTop;
            SetCapture();
        }
    }
}

// ---------------------------------------------------------------- input

void SmartList::setHot(SmartListEntry* e) {
    // Mouse moves within one row end here, without a repaint or a new tool tip.
    if (e == hot_) return;
    hot_ = e;
    setToolTipText(e ? e->tip_ : std::string());
    Invalidate();
}

forms::LRESULT SmartList::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) {
    const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
    auto enabledAt = [&]() -> SmartListEntry* {
        SmartListEntry* e = Enabled() ? EntryAt(x, y) : nullptr;
        return e && e->enabled_ ? e : nullptr;
    };
    switch (msg) {
    case forms::WM_MOUSEMOVE:
        if (thumbDrag_) {
            // The thumb follows the pointer; the content follows the thumb.
            int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
            thumbGeometry(trackTop, thumbTop, thumbH, span);
            // Reverses thumbGeometry(): the thumb's distance from the track's top, scaled by
            // largest offset over span. A thumb that fills the track has no span and cannot
            // scroll.
            if (span > 0)
                scrollTo(static_cast<int>(std::lround(static_cast<double>(y - thumbGrab_ - trackTop) * maxOffset() / span)));
            break;
        }
        setHot(enabledAt());
        break;
    case forms::WM_MOUSELEAVE:
        setHot(nullptr);
        break;
    case forms::WM_LBUTTONDOWN:
        // Cleared first, so a press on the bar leaves no pressed row, and a thumb drag released
        // over a row is not a click.
        pressed_ = nullptr;
        if (bar_ && x >= rowsWidth()) {
            if (Enabled()) barPress(y);
        } else {
            pressed_ = enabledAt();
        }
        break;
    case forms::WM_MOUSEWHEEL: {
        // A hosted list scrolls with its host: the wheel goes there, at the
        // point in the host's pixels.
        if (SmartList* host = hostList()) {
            // Both lists share a container, so the difference of their Left values, turned into
            // pixels, shifts the point into the host.
            const int hx = x + static_cast<int>(std::lround((Left() - host->Left()) / detail::tppX()));
            const int hy = y + static_cast<int>(std::lround((Top() - host->Top()) / detail::tppY()));
            return host->WindowProc(msg, wParam, forms::MAKELPARAM(hx, hy));
        }
        if (!bar_ || !Enabled()) return 0;
        // The notch count is signed: the cast keeps a turn towards the user negative.
        const int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        // With a step of 23, one notch of 120 moves 69 pixels. Multiplying before dividing lets a
        // partial turn count too: 40 gives 23.
        scrollTo(offset_ - kWheelLines * lineStep() * delta / 120);
        return 0;
    }
    case forms::WM_LBUTTONUP: {
        if (thumbDrag_) {
            thumbDrag_ = false;
            ReleaseCapture();
        }
        SmartListEntry* hit = enabledAt();
        // Press and release must meet on the same enabled row; sliding off before the release
        // cancels the click.
        SmartListEntry* clicked = hit && hit == pressed_ ? hit : nullptr;
        pressed_ = nullptr;
        const unsigned rebuilds = rebuilds_;
        // The stock handlers run first, so they see the selection as it was before this click.
        forms::LRESULT result = CustomControl::WindowProc(msg, wParam, lParam);
        // The stock handlers may have rebuilt the list: the click is gone.
        if (clicked && rebuilds == rebuilds_) {
            selected_ = clicked;
            Invalidate();
            // The group toggles before EntryClick, so a handler sees the new state. Nothing
            // touches the entry after the event, so the handler may call Clear().
            if (clicked->isGroup() && hostedControl(*clicked)) clicked->setExpanded(!clicked->expanded_);
            if (EntryClick) EntryClick(*clicked);
        }
        return result;
    }
    default:
        break;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

} // namespace comctl
