// The tree control: nodes with a text, a key, children and named values, in
// a self-painting view with expand boxes, optional root lines and check
// boxes, a caption bar above the nodes, one selected node and a vertical
// scroll bar when the shown rows do not fit.
//
// Numbering. Nodes are numbered from 1 in tree order (a node before its
// children, siblings in their order); Index follows when nodes are added or
// removed. A bad index raises 35600, an unknown key 35601, a key already
// used 35602. A node stays at its address until it (or a parent) is
// removed or the tree is cleared.
//
// Shown rows. A node shows when it is not hidden and every parent is
// expanded and not hidden. Nodes start collapsed.
//
// Events. NodeClick follows a selection by mouse or key (never one set from
// code); NodeCheck a check box toggled by the user; Expand and Collapse a
// node opened or closed by the user (expand box, double click, Left and
// Right keys). KeyDown (Enter included: the tree keeps it), GotFocus and the
// other stock events reach the control's handlers.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

// Where Nodes::Add places a node relative to the node it names.
inline constexpr std::int16_t tvwFirst = 0;     // first sibling
inline constexpr std::int16_t tvwLast = 1;      // last sibling
inline constexpr std::int16_t tvwNext = 2;      // right after it
inline constexpr std::int16_t tvwPrevious = 3;  // right before it
inline constexpr std::int16_t tvwChild = 4;     // its last child
// LineStyle.
inline constexpr std::int16_t tvwTreeLines = 0;  // lines between children only
inline constexpr std::int16_t tvwRootLines = 1;  // lines and expand boxes at the root too

class TreeView;
class ImageList;
class ListImage;

class Node {
public:
    // Position in tree order, from 1.
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Key() const noexcept { return key_; }
    const std::string& Text() const noexcept { return text_; }
    void setText(std::string text);
    // A key another node holds raises 35602 (an empty key is never used).
    void setKey(std::string key);
    Node* Parent() const noexcept { return parent_; }
    // First child, next and previous sibling; nullptr when none.
    Node* Child() const noexcept { return children_.empty() ? nullptr : children_.front(); }
    Node* Next() const noexcept;
    Node* Previous() const noexcept;
    std::int32_t Children() const noexcept { return static_cast<std::int32_t>(children_.size()); }
    // Setting these from code fires no event.
    bool Checked() const noexcept { return checked_; }
    void setChecked(bool on);
    bool Expanded() const noexcept { return expanded_; }
    void setExpanded(bool on);
    // The label's back colour; vbWindowBackground until set (the tree's).
    forms::OLE_COLOR BackColor() const noexcept { return back_; }
    void setBackColor(forms::OLE_COLOR c);
    bool Hidden() const noexcept { return hidden_; }
    void setHidden(bool on);
    bool Selected() const noexcept;
    // Selects the node (false: the tree has no selection) without an event.
    void setSelected(bool on);
    // Named values kept with the node; an unknown name gives Empty. The
    // value "Image" (a key or a position of the tree's ImageList) is the
    // picture drawn before the text; "SelectedImage" replaces it while the
    // node is selected. A name the list does not hold shows none.
    base::Variant Value(const std::string& name) const;
    void setValue(const std::string& name, base::Variant value);
    // Expands the parents and scrolls so that the node shows.
    void EnsureVisible();
    std::string Tag;

private:
    friend class Nodes;
    friend class TreeView;
    explicit Node(TreeView& owner) : owner_(&owner) {}
    std::vector<Node*>& siblings() const;
    TreeView* owner_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string text_;
    bool checked_ = false;
    bool expanded_ = false;
    bool hidden_ = false;
    forms::OLE_COLOR back_ = forms::vbWindowBackground;
    std::map<std::string, base::Variant> values_;
};

class Nodes {
public:
    // Adds a node placed by relationship to the node with the key relative
    // (tvwChild: its last child); without relative a root node, at the end
    // (or first with tvwFirst). An unknown relative raises 35601, a used
    // key 35602 (an empty key is never "used"), a relationship outside
    // 0..4 raises 380.
    Node& Add(const std::string& relative = {}, std::int16_t relationship = tvwLast, std::string key = {},
              std::string text = {});
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(order_.size()); }
    Node& Item(std::int32_t index) const;
    Node& Item(const std::string& key) const;
    bool exists(const std::string& key) const;
    // Removes the node with its children.
    void Remove(std::int32_t index);
    void Remove(const std::string& key);
    void Clear();

private:
    friend class TreeView;
    friend class Node;
    explicit Nodes(TreeView& owner) : owner_(&owner) {}
    void renumber();
    TreeView* owner_;
    std::vector<Node*> roots_;
    std::vector<Node*> order_;  // tree order
    std::vector<std::unique_ptr<Node>> store_;
};

class TreeView : public forms::CustomControl {
public:
    TreeView(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~TreeView() override;
    std::string_view TypeName() const override { return "TreeView"; }

    comctl::Nodes& Nodes() noexcept { return nodes_; }
    const comctl::Nodes& Nodes() const noexcept { return nodes_; }

    Node* SelectedItem() const noexcept { return selected_; }
    void setSelectedItem(Node* node);

    bool CheckBoxes() const noexcept { return checkBoxes_; }
    void setCheckBoxes(bool on);
    std::int16_t LineStyle() const noexcept { return lineStyle_; }
    void setLineStyle(std::int16_t style);
    // Indentation of a level in twips.
    double Indentation() const noexcept { return indentation_; }
    void setIndentation(double twips);
    // False keeps the selection shown while the tree has no focus.
    bool HideSelection() const noexcept { return hideSelection_; }
    void setHideSelection(bool on);
    // The caption bar above the nodes ("" shows none).
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    // True paints an "&" in a node text as the underline of the next
    // character (access-key texts); false (the default) paints it as it is.
    bool AccessKeys() const noexcept { return accessKeys_; }
    void setAccessKeys(bool on);
    // 0 none, 1 fixed single.
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    // The pictures of the nodes (nullptr: none, the default). Not owned; it
    // must outlive the binding. While bound, every row leaves room for a
    // picture before its text.
    comctl::ImageList* Images() const noexcept { return images_; }
    void setImageList(comctl::ImageList* list);

    // The shown nodes in display order.
    std::vector<Node*> shownNodes() const;
    // First shown row on screen (0-based position in shownNodes()).
    std::int32_t TopRow() const noexcept { return top_; }
    void setTopRow(std::int32_t row);
    std::int32_t visibleRows() const;
    bool hasScrollBar() const;
    // The node under the point (twips of the client area); nullptr when none.
    Node* HitTest(double x, double y) const;
    // A shown node's row, its expand box and its check box in pixels of the
    // client area; empty when not on screen (the box when it has none).
    forms::PixelRect nodeRect(const Node& node) const;
    forms::PixelRect expandBoxRect(const Node& node) const;
    forms::PixelRect checkBoxRect(const Node& node) const;
    // The shown node's label (its text with the selection margin), in
    // pixels of the client area; empty when not on screen.
    forms::PixelRect labelRect(const Node& node) const;
    int rowHeightPixels() const;
    int captionHeightPixels() const;

    forms::Event<Node& /*Node*/> NodeClick;
    forms::Event<Node& /*Node*/> NodeCheck;
    forms::Event<Node& /*Node*/> Expand;
    forms::Event<Node& /*Node*/> Collapse;

    bool wantsReturn() const override { return true; }
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the tree as it shows now at one pixel per screen pixel.
    void paint(gfx::Canvas& canvas) const;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void setFont(const forms::Font& f) override;

private:
    friend class Node;
    friend class comctl::Nodes;
    void contentChanged();
    void nodeRemoved(Node& node);
    void clampTop();
    int level(const Node& node) const;
    int rowLeft(const Node& node) const;
    int rowsTop() const;
    int border() const { return borderStyle_ ? 2 : 0; }
    // Pixels kept before a node's text for its picture (0 without a list).
    int imageRoom() const;
    const ListImage* imageOf(const Node& node) const;
    // User actions.
    void selectByUser(Node& node);
    void toggleCheckByUser(Node& node);
    void toggleExpandByUser(Node& node);
    void keyDown(std::int16_t key);
    void mouseDown(int x, int y);
    void scrollBarPress(int y);

    comctl::Nodes nodes_;
    Node* selected_ = nullptr;
    bool checkBoxes_ = false;
    std::int16_t lineStyle_ = tvwTreeLines;
    double indentation_ = 285;
    bool hideSelection_ = true;
    std::string caption_;
    std::int16_t borderStyle_ = 1;
    bool accessKeys_ = false;
    comctl::ImageList* images_ = nullptr;
    std::int32_t top_ = 0;
    bool hasFocus_ = false;
};

} // namespace comctl
