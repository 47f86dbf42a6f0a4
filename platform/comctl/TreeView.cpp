// The tree view: rows of the visible nodes, indented 16 pixels a level.
#include "platform/comctl/TreeView.h"

#include "platform/comctl/Comctl_p.h"

#include <algorithm>

namespace comctl {
namespace {
constexpr int kIndent = 16;
} // namespace

void TreeNode::setExpanded(bool on) {
    expanded_ = on;
    if (owner_) owner_->changed();
}

TreeView::TreeView(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry) {}

TreeView::~TreeView() = default;

TreeNode& TreeView::addNode(const std::string& parentKey, std::string key, std::string text) {
    if (!key.empty())
        for (const auto& n : nodes_)
            if (n->key_ == key) detail::raiseCollectionError(35602, "TreeView.Nodes.Add(" + key + ")");
    TreeNode* parent = parentKey.empty() ? nullptr : &node(parentKey);
    auto n = std::make_unique<TreeNode>();
    n->key_ = std::move(key);
    n->text_ = std::move(text);
    n->parent_ = parent;
    n->owner_ = this;
    (parent ? parent->children_ : roots_).push_back(n.get());
    nodes_.push_back(std::move(n));
    changed();
    return *nodes_.back();
}

void TreeView::clear() {
    selected_ = nullptr;
    roots_.clear();
    nodes_.clear();
    top_ = 0;
    changed();
}

TreeNode& TreeView::node(const std::string& key) const {
    for (const auto& n : nodes_)
        if (n->key_ == key) return *n;
    detail::raiseCollectionError(35601, "TreeView.Nodes(" + key + ")");
}

std::vector<std::pair<TreeNode*, int>> TreeView::visibleNodes() const {
    std::vector<std::pair<TreeNode*, int>> out;
    struct Walk {
        std::vector<std::pair<TreeNode*, int>>& out;
        void operator()(const std::vector<TreeNode*>& level, int depth) {
            for (TreeNode* n : level) {
                out.emplace_back(n, depth);
                if (n->expanded_) (*this)(n->children_, depth + 1);
            }
        }
    } walk{out};
    walk(roots_, 0);
    return out;
}

int TreeView::rowHeight() const { return detail::lineHeight(font()) + 2; }

void TreeView::select(TreeNode* n, bool click) {
    selected_ = n;
    // Open the parents so that the node shows.
    for (TreeNode* p = n ? n->parent_ : nullptr; p; p = p->parent_) p->expanded_ = true;
    if (n) {
        const auto rows = visibleNodes();
        const int row = static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                                      [n](const auto& r) { return r.first == n; }) -
                                         rows.begin());
        const int shown = std::max(1, clientHeight() / std::max(1, rowHeight()));
        if (row < top_) top_ = row;
        if (row >= top_ + shown) top_ = row - shown + 1;
    }
    changed();
    if (n && click) NodeClick(*n);
}

void TreeView::changed() {
    if (hWnd()) Invalidate();
}

void TreeView::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) {
    const int w = clientWidth(), h = clientHeight();
    canvas.fillRect({0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(BackColor())));
    gfx::Font old = canvas.selectFont(detail::canvasFont(font(), false));
    canvas.setBkMode(gfx::BkMode::Transparent);
    const int rh = rowHeight();
    const auto rows = visibleNodes();
    for (std::size_t i = static_cast<std::size_t>(std::max(0, top_)); i < rows.size(); ++i) {
        const int y = (static_cast<int>(i) - top_) * rh;
        if (y > h) break;
        const auto [n, depth] = rows[i];
        const int x = 4 + depth * kIndent;
        if (!n->children_.empty()) {
            const int cy = y + rh / 2;
            canvas.fillRect({x, cy - 4, x + 9, cy + 5}, gfx::solidBrush(0xFFFFFF));
            canvas.drawEdge({x, cy - 4, x + 9, cy + 5}, gfx::edge::SunkenOuter, gfx::edge::BfRect);
            detail::line(canvas, x + 2, cy, x + 7, cy, forms::vbWindowText);
            if (!n->expanded_) detail::line(canvas, x + 4, cy - 2, x + 4, cy + 3, forms::vbWindowText);
        }
        gfx::Rect t{x + 13, y, w, y + rh};
        if (n == selected_) {
            const int tw = detail::textWidth(font(), n->text_) + 4;
            canvas.fillRect({t.left - 2, y, t.left + tw, y + rh},
                            gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorHighlight))));
            canvas.setTextColor(gfx::resolveColor(gfx::sysColor(gfx::ColorHighlightText)));
        } else {
            canvas.setTextColor(gfx::resolveColor(ForeColor()));
        }
        canvas.drawText(n->text_, t, gfx::dt::Left | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
    }
    canvas.selectFont(old);
}

forms::LRESULT TreeView::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) {
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
        const auto rows = visibleNodes();
        const int row = top_ + y / std::max(1, rowHeight());
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            auto [n, depth] = rows[static_cast<std::size_t>(row)];
            const int box = 4 + depth * kIndent;
            if (!n->children_.empty() && x >= box && x < box + 10)
                n->setExpanded(!n->expanded_);
            else
                select(n, true);
        }
        break;
    }
    case forms::WM_KEYDOWN: {
        const auto rows = visibleNodes();
        if (rows.empty()) break;
        auto at = std::find_if(rows.begin(), rows.end(), [this](const auto& r) { return r.first == selected_; });
        int row = at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
        if (wParam == forms::vbKeyDown && row + 1 < static_cast<int>(rows.size())) {
            select(rows[static_cast<std::size_t>(row + 1)].first, true);
            return forms::kKeySwallowed;
        }
        if (wParam == forms::vbKeyUp && row > 0) {
            select(rows[static_cast<std::size_t>(row - 1)].first, true);
            return forms::kKeySwallowed;
        }
        break;
    }
    default: break;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

} // namespace comctl
