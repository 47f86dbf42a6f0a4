// The tree view of the common controls: nodes with a key and a text under
// a parent node or at the root, shown indented by level with lines and a
// box that opens or closes a node with children. Painted on gfx::Canvas.
//
// Keys are unique ("" allowed for nodes not looked up); a used key raises
// 35602, an unknown one 35601. A click on a node's text selects it and
// raises NodeClick; a click on its box opens or closes it. Up and Down move
// the selection through the visible nodes and raise NodeClick too.
#pragma once

#include "platform/forms/CustomControl.h"

#include <memory>
#include <string>
#include <vector>

namespace comctl {

class TreeNode {
public:
    const std::string& Key() const noexcept { return key_; }
    const std::string& Text() const noexcept { return text_; }
    TreeNode* Parent() const noexcept { return parent_; }
    const std::vector<TreeNode*>& children() const noexcept { return children_; }
    bool Expanded() const noexcept { return expanded_; }
    void setExpanded(bool on);

private:
    friend class TreeView;
    std::string key_, text_;
    TreeNode* parent_ = nullptr;
    std::vector<TreeNode*> children_;
    bool expanded_ = false;
    class TreeView* owner_ = nullptr;
};

class TreeView : public forms::CustomControl {
public:
    TreeView(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~TreeView() override;
    std::string_view TypeName() const override { return "TreeView"; }

    // A node as the last child of the node keyed parentKey ("" the root).
    TreeNode& addNode(const std::string& parentKey, std::string key, std::string text);
    void clear();
    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    TreeNode& node(const std::string& key) const;
    // The root nodes in order.
    const std::vector<TreeNode*>& roots() const noexcept { return roots_; }
    TreeNode* SelectedItem() const noexcept { return selected_; }
    // Selects (and shows) the node; raises NodeClick when click is set.
    void select(TreeNode* node, bool click = false);
    // The nodes as shown now, top to bottom, with their level.
    std::vector<std::pair<TreeNode*, int>> visibleNodes() const;
    // Height of a row in pixels.
    int rowHeight() const;

    forms::Event<TreeNode& /*Node*/> NodeClick;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    friend class TreeNode;
    void changed();
    std::vector<std::unique_ptr<TreeNode>> nodes_;
    std::vector<TreeNode*> roots_;
    TreeNode* selected_ = nullptr;
    int top_ = 0; // first visible row
};

} // namespace comctl
