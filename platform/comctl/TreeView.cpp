// The tree control: the node collection, the shown rows, painting and the
// user's input. Layout in pixels of the client area, top to bottom: the
// border, the caption bar (when there is a caption), then one row per shown
// node from TopRow; a row holds the indentation of its level, the expand box,
// the check box and the text. The vertical scroll bar takes the right edge
// when the rows do not fit.
#include "platform/comctl/TreeView.h"

#include "platform/comctl/Comctl_p.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"  // the collection error numbers

#include "platform/base/Error.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace comctl {

using detail::fill;
using detail::line;

namespace {

// The tick in paint uses fixed offsets inside this square, up to 10 across and 9 down, and does
// not scale with it.
constexpr int kCheckBox = 13;  // pixels
// Odd on purpose of the drawing: the plus sign's lines run at offset 4, the exact middle of 9
// pixels.
constexpr int kExpandBox = 9;  // pixels

using detail::barWidth;

} // namespace

// ------------------------------------------------------------------ Node

std::vector<Node*>& Node::siblings() const
{
    // Returns the list itself, not a copy: Add and Remove insert and erase through it. Top-level
    // nodes have no parent, and their list belongs to the collection.
    return parent_ ? parent_->children_ : owner_->nodes_.roots_;
}

// Goes by the sibling list alone, so a hidden sibling is returned like any other.
Node* Node::Next() const noexcept
{
    const auto& s = siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() || it + 1 == s.end() ? nullptr : *(it + 1);
}

Node* Node::Previous() const noexcept
{
    const auto& s = siblings();
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() || it == s.begin() ? nullptr : *(it - 1);
}

void Node::setText(std::string text)
{
    text_ = std::move(text);
    owner_->contentChanged();
}

void Node::setKey(std::string key)
{
    // Without this test, setting a node's own key again would find the node itself in exists and
    // raise. An empty key passes the check below and takes the key away.
    if (key == key_)
        return;
    if (owner_->Nodes().exists(key))
        detail::raiseCollectionError(ErrKeyNotUnique, "Node.Key " + key);
    key_ = std::move(key);
}

void Node::setBackColor(forms::OLE_COLOR c)
{
    back_ = c;
    owner_->contentChanged();
}

// Changing the mark from code fires no NodeCheck; that is left to toggleCheckByUser. The same
// holds for setExpanded with Expand and Collapse.
void Node::setChecked(bool on)
{
    checked_ = on;
    owner_->contentChanged();
}

void Node::setExpanded(bool on)
{
    expanded_ = on;
    owner_->contentChanged();
}

void Node::setHidden(bool on)
{
    hidden_ = on;
    // A hidden row cannot hold the selection.
    if (on && owner_->selected_) {
        // Climbs from the selected node to its root, since hiding an ancestor hides the selection
        // too. The climb uses n, so clearing selected_ on the way does not disturb it. Showing the
        // node again does not bring the selection back.
        for (Node* n = owner_->selected_; n; n = n->parent_)
            if (n == this)
                owner_->selected_ = nullptr;
    }
    owner_->contentChanged();
}

bool Node::Selected() const noexcept { return owner_->selected_ == this; }

// Switching off clears the selection only when this node holds it, so another node's selection
// survives.
void Node::setSelected(bool on)
{
    if (on)
        owner_->setSelectedItem(this);
    else if (Selected())
        owner_->setSelectedItem(nullptr);
}

base::Variant Node::Value(const std::string& name) const
{
    auto it = values_.find(name);
    return it == values_.end() ? base::Variant() : it->second;
}

// Names are free, but imageOf reads two of them, "Image" and "SelectedImage", to choose the node's
// picture.
void Node::setValue(const std::string& name, base::Variant value) { values_[name] = std::move(value); }

void Node::EnsureVisible()
{
    // Opens the ancestors, not the node itself, and writes the flag directly so that no Expand
    // fires and the repaint is asked for once, after the loop.
    for (Node* p = parent_; p; p = p->parent_)
        p->expanded_ = true;
    owner_->contentChanged();
    const auto shown = owner_->shownNodes();
    auto it = std::find(shown.begin(), shown.end(), this);
    if (it == shown.end())
        return;  // hidden itself
    const auto pos = static_cast<std::int32_t>(it - shown.begin());
    // At least 1, so that a control too low for a whole row still scrolls to the node.
    const std::int32_t rows = std::max(1, owner_->visibleRows());
    // Scrolls no further than needed: a node above becomes the first row, one below the last. With
    // 5 rows and the node at 12, the top becomes 12 - 5 + 1 = 8, which shows 8 to 12.
    if (pos < owner_->top_)
        owner_->setTopRow(pos);
    else if (pos >= owner_->top_ + rows)
        owner_->setTopRow(pos - rows + 1);
}

// ------------------------------------------------------------------ Nodes

Node& Nodes::Add(const std::string& relative, std::int16_t relationship, std::string key, std::string text)
{
    if (relationship < tvwFirst || relationship > tvwChild)
        base::raiseError(380, "Nodes.Add relationship");
    if (!key.empty() && exists(key))
        detail::raiseCollectionError(ErrKeyNotUnique, "Nodes.Add " + key);
    // The relative is found by its key, and an unknown one raises before the node is made, so
    // nothing has to be undone.
    Node* rel = relative.empty() ? nullptr : &Item(relative);
    auto node = std::unique_ptr<Node>(new Node(*owner_));
    Node* n = node.get();
    n->key_ = std::move(key);
    n->text_ = std::move(text);
    std::vector<Node*>* list = &roots_;
    std::size_t at = roots_.size();
    // A child goes after its parent's last child. Without a relative there is no parent to take:
    // the node becomes a root, placed first for tvwFirst and last otherwise.
    if (rel && relationship == tvwChild) {
        n->parent_ = rel;
        list = &rel->children_;
        at = list->size();
    } else if (rel) {
        n->parent_ = rel->parent_;
        list = &rel->siblings();
        const auto pos = static_cast<std::size_t>(std::find(list->begin(), list->end(), rel) - list->begin());
        // Relative to the third of four siblings (pos 2), tvwNext inserts at 3 and tvwPrevious,
        // the remaining case, at 2, which pushes the relative back.
        at = relationship == tvwFirst ? 0 : relationship == tvwLast ? list->size()
                                        : relationship == tvwNext   ? pos + 1
                                                                    : pos;
    } else if (relationship == tvwFirst) {
        at = 0;
    }
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), n);
    // Ownership lies in store_, in order of creation. The sibling lists and order_ hold plain
    // pointers to these nodes.
    store_.push_back(std::move(node));
    renumber();
    owner_->contentChanged();
    return *n;
}

// Numbers the nodes depth first, a parent before its children: A, its children A1 and A2, then B
// become 1 to 4. Hidden and collapsed nodes are counted, so an index is not a row. Any insert or
// removal can change the index of later nodes.
void Nodes::renumber()
{
    order_.clear();
    std::function<void(const std::vector<Node*>&)> walk = [&](const std::vector<Node*>& list) {
        for (Node* n : list) {
            order_.push_back(n);
            n->index_ = static_cast<std::int32_t>(order_.size());
            walk(n->children_);
        }
    };
    walk(roots_);
}

Node& Nodes::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        detail::raiseCollectionError(ErrIndexOutOfBounds, "Nodes(" + std::to_string(index) + ")");
    return *order_[static_cast<std::size_t>(index - 1)];
}

Node& Nodes::Item(const std::string& key) const
{
    // Keyless nodes store "", so an empty key is refused as a match and ends in the error below,
    // like an unknown one.
    for (Node* n : order_)
        if (!key.empty() && n->key_ == key)
            return *n;
    detail::raiseCollectionError(ErrElementNotFound, "Nodes(\"" + key + "\")");
}

bool Nodes::exists(const std::string& key) const
{
    return !key.empty() && std::any_of(order_.begin(), order_.end(), [&](Node* n) { return n->key_ == key; });
}

void Nodes::Remove(std::int32_t index)
{
    // An index out of range raises here, before anything is unlinked.
    Node& n = Item(index);
    auto& list = n.siblings();
    list.erase(std::find(list.begin(), list.end(), &n));
    // The node and its children go; the selection with them.
    std::vector<Node*> gone;
    std::function<void(Node*)> collect = [&](Node* x) {
        gone.push_back(x);
        for (Node* c : x->children_)
            collect(c);
    };
    // The whole branch is gathered before a node is destroyed, because collect reads the children
    // lists of the nodes that are about to go.
    collect(&n);
    for (Node* g : gone)
        owner_->nodeRemoved(*g);
    // Destroys the gathered nodes. From here until renumber rebuilds it, order_ still holds
    // pointers to them, so nothing in between may walk it.
    store_.erase(std::remove_if(store_.begin(), store_.end(),
                                [&](const std::unique_ptr<Node>& p) {
                                    return std::find(gone.begin(), gone.end(), p.get()) != gone.end();
                                }),
                 store_.end());
    renumber();
    owner_->contentChanged();
}

void Nodes::Remove(const std::string& key) { Remove(Item(key).Index()); }

void Nodes::Clear()
{
    // Selection and pointer lists are emptied before the nodes they point to are destroyed.
    owner_->selected_ = nullptr;
    roots_.clear();
    order_.clear();
    store_.clear();
    owner_->top_ = 0;
    owner_->contentChanged();
}

// ------------------------------------------------------------------ TreeView

TreeView::TreeView(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), nodes_(*this)
{
    setBackColor(forms::vbWindowBackground);
}

TreeView::~TreeView() = default;

void TreeView::contentChanged()
{
    // A change may leave fewer rows, or room for more, so the top row is brought back into range
    // before the repaint.
    clampTop();
    Invalidate();
}

void TreeView::nodeRemoved(Node& node)
{
    if (selected_ == &node)
        selected_ = nullptr;
}

// Selecting also opens the node's ancestors and scrolls to it. It fires no NodeClick; selectByUser
// adds that for the user's input.
void TreeView::setSelectedItem(Node* node)
{
    selected_ = node;
    // EnsureVisible works on the node's ancestors, so it is called for a node and left out when
    // the selection is cleared.
    if (node)
        node->EnsureVisible();
    Invalidate();
}

void TreeView::setCheckBoxes(bool on)
{
    // Check boxes can make the rows higher, so fewer may fit; the top row is checked again.
    checkBoxes_ = on;
    contentChanged();
}

void TreeView::setLineStyle(std::int16_t style)
{
    if (style != tvwTreeLines && style != tvwRootLines)
        base::raiseError(380, "TreeView.LineStyle");
    lineStyle_ = style;
    contentChanged();
}

void TreeView::setIndentation(double twips)
{
    if (twips < 0)
        base::raiseError(380, "TreeView.Indentation");
    indentation_ = twips;
    contentChanged();
}

void TreeView::setHideSelection(bool on)
{
    // Affects colours and not the layout, so a repaint is enough.
    hideSelection_ = on;
    Invalidate();
}

void TreeView::setCaption(std::string caption)
{
    caption_ = std::move(caption);
    contentChanged();
}

void TreeView::setAccessKeys(bool on)
{
    accessKeys_ = on;
    Invalidate();
}

void TreeView::setBorderStyle(std::int16_t s)
{
    if (s != 0 && s != 1)
        base::raiseError(380, "TreeView.BorderStyle");
    borderStyle_ = s;
    contentChanged();
}

void TreeView::setFont(const forms::Font& f)
{
    // The base class takes the font first, because the row and caption heights are then measured
    // from font().
    CustomControl::setFont(f);
    contentChanged();
}

// ------------------------------------------------------------------ layout

std::vector<Node*> TreeView::shownNodes() const
{
    // A node's place in this list is its row number, which top_, HitTest, nodeRect and keyDown all
    // count in. The list is built anew on each call, so it cannot lag behind the tree.
    std::vector<Node*> out;
    std::function<void(const std::vector<Node*>&)> walk = [&](const std::vector<Node*>& list) {
        for (Node* n : list) {
            // Skips the node together with everything below it, even if its children are not
            // hidden themselves.
            if (n->hidden_)
                continue;
            out.push_back(n);
            if (n->expanded_)
                walk(n->children_);
        }
    };
    walk(nodes_.roots_);
    return out;
}

int TreeView::rowHeightPixels() const
{
    // The largest need wins: a line height of 13 gives 16, a check box needs 16 as well, and
    // 32-pixel pictures raise every row to 33.
    int h = detail::lineHeight(font()) + 3;
    if (checkBoxes_)
        h = std::max(h, kCheckBox + 3);
    if (imageRoom() > 0)
        h = std::max(h, images_->ImageHeight() + 1);
    return h;
}

void TreeView::setImageList(comctl::ImageList* list)
{
    images_ = list;
    clampTop();
    Invalidate();
}

// A list without a picture width counts as no list. A result above 0 means that images_ is set,
// which rowHeightPixels and paint rely on. paint adds the room to each row, with or without a
// picture, so that the texts line up.
int TreeView::imageRoom() const { return images_ && images_->ImageWidth() > 0 ? images_->ImageWidth() + 3 : 0; }

const ListImage* TreeView::imageOf(const Node& node) const
{
    if (!images_)
        return nullptr;
    // The selected node prefers its "SelectedImage" and falls back to "Image" when that is missing
    // or Empty.
    if (selected_ == &node) {
        auto it = node.values_.find("SelectedImage");
        if (it != node.values_.end() && !it->second.isEmpty())
            return images_->listImages().find(it->second);
    }
    auto it = node.values_.find("Image");
    return it == node.values_.end() ? nullptr : images_->listImages().find(it->second);
}

int TreeView::captionHeightPixels() const { return caption_.empty() ? 0 : detail::lineHeight(font()) + 6; }

int TreeView::rowsTop() const { return border() + captionHeightPixels(); }

std::int32_t TreeView::visibleRows() const
{
    const int avail = clientHeight() - rowsTop() - border();
    // Counts whole rows: 190 pixels with rows of 16 give 11, and the 14 left over show part of a
    // twelfth. A control lower than its caption and borders gives 0.
    return std::max(0, avail / std::max(1, rowHeightPixels()));
}

bool TreeView::hasScrollBar() const { return static_cast<std::int32_t>(shownNodes().size()) > visibleRows(); }

void TreeView::clampTop()
{
    const auto count = static_cast<std::int32_t>(shownNodes().size());
    // With 20 rows and room for 8, the top row stays within 0..12, so no empty space is scrolled
    // in below the last row. When all rows fit, the range shrinks to 0.
    top_ = std::clamp<std::int32_t>(top_, 0, std::max<std::int32_t>(0, count - visibleRows()));
}

void TreeView::setTopRow(std::int32_t row)
{
    // Callers may pass a row out of range, such as top_ - 1 at the very top; clampTop corrects it.
    top_ = row;
    clampTop();
    Invalidate();
}

int TreeView::level(const Node& node) const
{
    int l = 0;
    for (Node* p = node.parent_; p; p = p->parent_)
        ++l;
    return l;
}

// Left edge of the expand box's column of the node.
int TreeView::rowLeft(const Node& node) const
{
    const int indent = std::max(1, static_cast<int>(std::lround(indentation_ / detail::tppX())));
    // With root lines a root has levels 1 and a child 2, so the child moves in by one indent.
    // Without them they have 0 and 1 and share the same left edge; the child's text stands further
    // right because it has a box column.
    const int levels = level(node) + (lineStyle_ == tvwRootLines ? 1 : 0);
    // A root without root lines has no box column: its text starts there.
    return border() + 2 + std::max(0, levels - 1) * indent;
}

forms::PixelRect TreeView::nodeRect(const Node& node) const
{
    const auto shown = shownNodes();
    auto it = std::find(shown.begin(), shown.end(), &node);
    if (it == shown.end())
        return {};
    const auto pos = static_cast<std::int32_t>(it - shown.begin()) - top_;
    // One row more than visibleRows is let through, for the row that is partly seen at the bottom.
    // Its rectangle is then cut at the border.
    if (pos < 0 || pos >= visibleRows() + 1)
        return {};
    const int rowH = rowHeightPixels();
    const int top = rowsTop() + pos * rowH;
    const int bottom = clientHeight() - border();
    if (top >= bottom)
        return {};
    const int right = clientWidth() - border() - (hasScrollBar() ? barWidth() : 0);
    return {border(), top, right, std::min(top + rowH, bottom)};
}

forms::PixelRect TreeView::expandBoxRect(const Node& node) const
{
    forms::PixelRect r = nodeRect(node);
    // No box for a node without children, nor for a root without root lines, which has no column
    // to put it in.
    if (r.height() <= 0 || node.children_.empty() || (lineStyle_ != tvwRootLines && !node.parent_))
        return {};
    const int indent = std::max(1, static_cast<int>(std::lround(indentation_ / detail::tppX())));
    // Centred in the indent column: with an indent of 19 the box starts 5 pixels in. The next line
    // uses the full row height, so a cut-off bottom row keeps its box where a whole row has it.
    const int x = rowLeft(node) + (indent - kExpandBox) / 2;
    const int y = r.top + (rowHeightPixels() - kExpandBox) / 2;
    return {x, y, x + kExpandBox, y + kExpandBox};
}

forms::PixelRect TreeView::checkBoxRect(const Node& node) const
{
    forms::PixelRect r = nodeRect(node);
    if (r.height() <= 0 || !checkBoxes_)
        return {};
    const int indent = std::max(1, static_cast<int>(std::lround(indentation_ / detail::tppX())));
    // The check box moves past the box column where there is one. paint works out the same place
    // by itself, so the two must be changed together.
    const int hasBoxColumn = lineStyle_ == tvwRootLines || node.parent_ ? indent : 0;
    const int x = rowLeft(node) + hasBoxColumn;
    const int y = r.top + (rowHeightPixels() - kCheckBox) / 2;
    return {x, y, x + kCheckBox, y + kCheckBox};
}

forms::PixelRect TreeView::labelRect(const Node& n) const
{
    const forms::PixelRect row = nodeRect(n);
    if (row.height() <= 0)
        return {};
    const int indent = std::max(1, static_cast<int>(std::lround(indentation_ / detail::tppX())));
    const bool boxColumn = lineStyle_ == tvwRootLines || n.parent_;
    int tx = rowLeft(n) + (boxColumn ? indent : 0);
    if (checkBoxes_)
        tx += kCheckBox + 4;
    const int tw = detail::textWidth(font(), n.text_, accessKeys_) + 6;
    return {tx, row.top, std::min(row.right, tx + tw), row.bottom};
}

Node* TreeView::HitTest(double x, double y) const
{
    const int px = static_cast<int>(std::lround(x / detail::tppX()));
    const int py = static_cast<int>(std::lround(y / detail::tppY()));
    // Points above the rows must be refused here: integer division rounds towards zero, so one
    // pixel too high would give row 0 and hit the top row. To the right there is no limit, and a
    // point beside the text still finds the node.
    if (py < rowsTop() || px < border())
        return nullptr;
    const auto shown = shownNodes();
    const std::int32_t pos = top_ + (py - rowsTop()) / std::max(1, rowHeightPixels());
    if (pos >= static_cast<std::int32_t>(shown.size()) || py >= clientHeight() - border())
        return nullptr;
    return shown[static_cast<std::size_t>(pos)];
}

// ------------------------------------------------------------------ painting

void TreeView::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void TreeView::paint(gfx::Canvas& cv) const
{
    const int W = clientWidth(), H = clientHeight();
    const int b = border();
    // Taken once for the whole paint, since each question walks the tree again.
    const bool bar = hasScrollBar();
    const int right = W - b - (bar ? barWidth() : 0);
    const int bottom = H - b;
    fill(cv, {0, 0, W, H}, Enabled() ? BackColor() : forms::vbButtonFace);
    if (b)
        cv.drawEdge({0, 0, W, H}, gfx::edge::Sunken, gfx::edge::BfRect);
    cv.setBkMode(gfx::BkMode::Transparent);

    const int capH = captionHeightPixels();
    if (capH) {
        gfx::Rect r{b, b, W - b, b + capH};
        fill(cv, r, forms::vbButtonFace);
        cv.drawEdge(r, gfx::edge::Raised, gfx::edge::BfRect);
        cv.selectFont(detail::canvasFont(font(), true));
        cv.setTextColor(detail::rgb(Enabled() ? forms::vbButtonText : forms::vbGrayText));
        gfx::Rect capText{r.left + 6, r.top, r.right - 4, r.bottom};
        cv.drawText(caption_, capText,
                    gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Left | gfx::dt::NoPrefix);
    }

    // Clips the rows to their area, so that a partly shown last row or a long text does not run
    // over the border, the caption or the scroll bar. The scroll bar is painted after the clip is
    // lifted.
    const int saved = cv.saveDC();
    cv.intersectClipRect(b, rowsTop(), right, bottom);
    const auto shown = shownNodes();
    const int rowH = rowHeightPixels();
    const int indent = std::max(1, static_cast<int>(std::lround(indentation_ / detail::tppX())));
    // Without the focus the selection shows only when HideSelection is off, and then in the button
    // colour instead of the highlight.
    const bool showSel = hasFocus_ || !hideSelection_;
    cv.selectFont(detail::canvasFont(font(), false));
    int y = rowsTop();
    for (std::size_t i = static_cast<std::size_t>(top_); i < shown.size() && y < bottom; ++i, y += rowH) {
        const Node& n = *shown[i];
        const bool boxColumn = lineStyle_ == tvwRootLines || n.parent_;
        const int x0 = rowLeft(n);
        const int mid = y + rowH / 2;
        if (boxColumn) {
            // The line from the parent's column to the row, and on down to
            // the next sibling.
            const int cx = x0 + indent / 2;
            line(cv, cx, mid, x0 + indent - 2, mid, forms::vbButtonShadow);
            // The very first root has nothing above it, so its line starts at the middle of the
            // row; others start at the top edge. A last sibling's line ends at the middle, giving
            // the corner shape.
            const bool first = !n.Previous() && !n.parent_;
            line(cv, cx, first ? mid : y, cx, n.Next() ? y + rowH : mid + 1, forms::vbButtonShadow);
        }
        // Lines of the ancestors that have siblings below.
        int ax = x0 - indent;
        // Steps one indent left per ancestor and draws a line through the row where that ancestor
        // has a sibling further down. A root ancestor gets one only with root lines, as it has no
        // column otherwise.
        for (const Node* a = n.parent_; a; a = a->parent_, ax -= indent)
            if (a->Next() && (lineStyle_ == tvwRootLines || a->parent_))
                line(cv, ax + indent / 2, y, ax + indent / 2, y + rowH, forms::vbButtonShadow);
        forms::PixelRect eb = expandBoxRect(n);
        if (eb.width() > 0) {
            gfx::Rect r{eb.left, eb.top, eb.right, eb.bottom};
            // Painted after the lines, so the fill covers the part that crosses the box.
            fill(cv, r, forms::vbWindowBackground);
            cv.frameRect(r, gfx::solidBrush(detail::rgb(forms::vbButtonShadow)));
            line(cv, r.left + 2, r.top + 4, r.right - 2, r.top + 4, forms::vbWindowText);
            // The stroke above makes the minus of an open node; this one turns it into a plus for
            // a closed one.
            if (!n.expanded_)
                line(cv, r.left + 4, r.top + 2, r.left + 4, r.bottom - 2, forms::vbWindowText);
        }
        int tx = x0 + (boxColumn ? indent : 0);
        if (checkBoxes_) {
            gfx::Rect box{tx, y + (rowH - kCheckBox) / 2, tx + kCheckBox, y + (rowH - kCheckBox) / 2 + kCheckBox};
            fill(cv, box, Enabled() ? forms::vbWindowBackground : forms::vbButtonFace);
            cv.frameRect(box, gfx::solidBrush(detail::rgb(forms::vbButtonShadow)));
            if (n.checked_) {
                cv.selectPen(gfx::makePen(0, 2, detail::rgb(Enabled() ? forms::vbWindowText : forms::vbGrayText)));
                std::vector<gfx::Point> mark{{box.left + 3, box.top + 6}, {box.left + 5, box.top + 9},
                                             {box.left + 10, box.top + 3}};
                cv.polyline(mark);
            }
            tx += kCheckBox + 4;
        }
        if (const int room = imageRoom()) {
            if (const ListImage* picture = imageOf(n))
                picture->Draw(cv, tx + 1, y + (rowH - images_->ImageHeight()) / 2);
            tx += room;
        }
        // Leaves 3 pixels on each side of the text; the drawing below starts 3 pixels in.
        const int tw = detail::textWidth(font(), n.text_, accessKeys_) + 6;
        gfx::Rect tr{tx, y, std::min(right, tx + tw), y + rowH};
        const bool sel = selected_ == &n && showSel;
        if (sel)
            fill(cv, tr, hasFocus_ ? forms::vbHighlight : forms::vbButtonFace);
        else if (n.back_ != forms::vbWindowBackground && n.back_ != BackColor())
            fill(cv, tr, n.back_);
        // Disabled wins over all else. The highlight text colour goes with the highlight fill, so
        // it needs the selection and the focus together.
        cv.setTextColor(detail::rgb(!Enabled()          ? forms::vbGrayText
                                    : sel && hasFocus_ ? forms::vbHighlightText
                                                       : ForeColor()));
        gfx::Rect textRect{tr.left + 3, tr.top, tr.right, tr.bottom};
        if (tr.right > tr.left + 3)
            cv.drawText(n.text_, textRect,
                        gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::Left |
                            (accessKeys_ ? 0u : gfx::dt::NoPrefix));
        if (sel && hasFocus_)
            cv.drawFocusRect(tr);
    }
    cv.restoreDC(saved);

    if (bar) {
        // scrollBarPress calls barThumb with the same values, so the thumb is hit where it is
        // drawn.
        const detail::BarThumb t =
            detail::barThumb(rowsTop(), bottom, static_cast<int>(shown.size()), visibleRows(), top_);
        detail::paintVerticalBar(cv, W - b - barWidth(), barWidth(), rowsTop(), bottom, t.thumbTop, t.thumbHeight,
                                 Enabled());
    }
}

// ------------------------------------------------------------------ input

void TreeView::selectByUser(Node& node)
{
    setSelectedItem(&node);
    if (NodeClick)
        NodeClick(node);
}

void TreeView::toggleCheckByUser(Node& node)
{
    // Set directly and before the event, so a NodeCheck handler reads the new state.
    node.checked_ = !node.checked_;
    Invalidate();
    if (NodeCheck)
        NodeCheck(node);
}

void TreeView::toggleExpandByUser(Node& node)
{
    // A node without children keeps its state and fires neither event.
    if (node.children_.empty())
        return;
    node.expanded_ = !node.expanded_;
    // A collapsed node takes the selection of a child it hides.
    if (!node.expanded_ && selected_ && selected_ != &node)
        for (Node* p = selected_->parent_; p; p = p->parent_)
            if (p == &node)
                selected_ = &node;
    // Runs before the events, so a handler finds the rows and the top row already in order.
    contentChanged();
    if (node.expanded_ && Expand)
        Expand(node);
    else if (!node.expanded_ && Collapse)
        Collapse(node);
}

void TreeView::keyDown(std::int16_t key)
{
    const auto shown = shownNodes();
    if (shown.empty())
        return;
    auto it = selected_ ? std::find(shown.begin(), shown.end(), selected_) : shown.end();
    // -1 stands for no selection, or one that is not among the shown rows. Down then gives -1 + 1
    // = 0, so the first press selects the first row.
    const std::int32_t cur = it == shown.end() ? -1 : static_cast<std::int32_t>(it - shown.begin());
    const auto last = static_cast<std::int32_t>(shown.size()) - 1;
    // One row less than fits, so a row of the old view stays in sight: with 10 rows a page moves
    // 9.
    const std::int32_t page = std::max(1, visibleRows() - 1);
    std::int32_t next = cur;
    switch (key) {
    case forms::vbKeySpace:
        if (checkBoxes_ && selected_)
            toggleCheckByUser(*selected_);
        return;
    case forms::vbKeyUp: next = cur <= 0 ? 0 : cur - 1; break;
    case forms::vbKeyDown: next = std::min(last, cur + 1); break;
    case forms::vbKeyHome: next = 0; break;
    case forms::vbKeyEnd: next = last; break;
    case forms::vbKeyPageUp: next = std::max(0, std::max(cur, 0) - page); break;
    case forms::vbKeyPageDown: next = std::min(last, std::max(cur, 0) + page); break;
    case forms::vbKeyLeft:
        if (!selected_)
            return;
        // Left first closes an open node; pressed again, or on a closed node or a leaf, it goes to
        // the parent.
        if (selected_->expanded_ && !selected_->children_.empty())
            toggleExpandByUser(*selected_);
        else if (selected_->parent_)
            selectByUser(*selected_->parent_);
        return;
    case forms::vbKeyRight:
        if (!selected_ || selected_->children_.empty())
            return;
        if (!selected_->expanded_)
            toggleExpandByUser(*selected_);
        else if (Node* c = shownNodes().size() > std::size_t(cur + 1) ? shownNodes()[std::size_t(cur + 1)] : nullptr)
            selectByUser(*c);
        return;
    default: return;
    }
    // Up on the first row or Down on the last changes nothing and fires no NodeClick.
    if (next < 0 || (next == cur && selected_))
        return;
    selectByUser(*shown[static_cast<std::size_t>(next)]);
}

void TreeView::scrollBarPress(int y)
{
    const int bottom = clientHeight() - border();
    const std::int32_t page = std::max(1, visibleRows());
    // The top and bottom barWidth() pixels are the arrows and move one row; what lies between is
    // the track.
    if (y < rowsTop() + barWidth())
        setTopRow(top_ - 1);
    else if (y >= bottom - barWidth())
        setTopRow(top_ + 1);
    else {
        // The track pages towards the press as seen from the thumb; the
        // thumb itself does not move the rows.
        const detail::BarThumb t =
            detail::barThumb(rowsTop(), bottom, static_cast<int>(shownNodes().size()), visibleRows(), top_);
        if (y < t.thumbTop)
            setTopRow(top_ - page);
        else if (y >= t.thumbTop + t.thumbHeight)
            setTopRow(top_ + page);
    }
}

void TreeView::mouseDown(int x, int y)
{
    // Tested before the rows, because HitTest sets no limit to the right and would take a press on
    // the bar for a row.
    if (hasScrollBar() && x >= clientWidth() - border() - barWidth() && y >= rowsTop()) {
        scrollBarPress(y);
        return;
    }
    Node* n = HitTest(detail::toTwipsX(x), detail::toTwipsY(y));
    if (!n)
        return;
    forms::PixelRect eb = expandBoxRect(*n);
    // The box takes presses 2 pixels beyond its sides and over the whole height of the row, as y
    // is not tested here.
    if (eb.width() > 0 && x >= eb.left - 2 && x < eb.right + 2) {
        toggleExpandByUser(*n);
        return;
    }
    forms::PixelRect cb = checkBoxRect(*n);
    if (cb.width() > 0 && x >= cb.left && x < cb.right) {
        // In a disabled control a press on the check box ends here: it neither toggles nor
        // selects.
        if (Enabled())
            toggleCheckByUser(*n);
        return;
    }
    selectByUser(*n);
}

forms::LRESULT TreeView::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        // The focus is taken first, so the press below already acts on a focused tree.
        if (isFocusable() && form().ActiveControl() != this)
            SetFocus();
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        mouseDown(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam));
        return res;
    }
    case forms::WM_LBUTTONDBLCLK: {
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        if (Node* n = HitTest(detail::toTwipsX(forms::GET_X_LPARAM(lParam)),
                              detail::toTwipsY(forms::GET_Y_LPARAM(lParam)))) {
            forms::PixelRect cb = checkBoxRect(*n);
            // Without check boxes the rectangle is empty and a double click anywhere in the row
            // toggles the node. With them it has to be right of the check box.
            if (!(cb.width() > 0 && forms::GET_X_LPARAM(lParam) < cb.right))
                toggleExpandByUser(*n);
        }
        return res;
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        const std::int16_t shift = detail::shiftNow();
        if (KeyDown)
            KeyDown(key, shift);
        // A KeyDown handler can set the key to 0; the tree then does nothing with it and reports
        // it as swallowed.
        if (key != 0)
            keyDown(key);
        return key == 0 ? forms::kKeySwallowed : 0;
    }
    case forms::WM_MOUSEWHEEL: {
        // The upper half of wParam is signed, so without the cast turning the wheel towards the
        // user would read as a large positive number.
        const int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        // One notch of 120 moves three rows up; -240 moves six down. setTopRow stops at the ends.
        setTopRow(top_ - 3 * delta / 120);
        return 0;
    }
    // A new height changes how many rows fit, so the top row may have to move.
    case forms::WM_SIZE: contentChanged(); return 0;
    // The focus decides how the selection is painted, hence the repaint; the base class still gets
    // the message.
    case forms::WM_SETFOCUS: hasFocus_ = true; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS: hasFocus_ = false; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

} // namespace comctl
