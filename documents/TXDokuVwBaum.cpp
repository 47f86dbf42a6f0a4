// The document manager's tree events, drops on the tree, the splitters and
// the opening of the template manager.
#include "documents/TXDokuVwFrm.h"

#include "core/FilePaths.h"
#include "documents/TXVorlManagerFrm.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <exception>

namespace documents {

namespace {

// Handles what happens on the folder tree: selecting, expanding and collapsing nodes, the
// right-button menu and files dropped on a node, along with splitter drops and a refresh after a
// save. Nodes are keyed by folder path, and currentNode_ points into the tree, so handlers that
// rebuild or remove child nodes clear it first when it lies below. In a drag, the drag-over
// handler marks the node under the pointer and keeps its key in dropHighlightKey_; the drop
// handler turns the data into a transfer bag for ExecuteFileOperation. Splitter drops are
// converted to form coordinates and end in PlaceSplitter.
constexpr forms::OLE_COLOR kHighlight = 0xC0C0C0;  // RGB(192, 192, 192)

// The walk starts at n's parent, so a node is not below itself, and a null n gives false. Nodes
// are compared by address, so n must still be in the tree.
bool below(const comctl::Node* n, const comctl::Node& ancestor)
{
    for (const comctl::Node* p = n ? n->Parent() : nullptr; p; p = p->Parent())
        if (p == &ancestor)
            return true;
    return false;
}

} // namespace

void TXDokuVwFrm::SmartTree_NodeClick(comctl::Node& node)
{
    if (!currentNode_ || node.Key() == currentNode_->Key())
        return;
    SetCurrentFolderNode(node);
    FillFileList(node);
}

void TXDokuVwFrm::SmartTree_Expand(comctl::Node& node)
{
    // The rebuild replaces the nodes below: a current folder among them
    // gives way to the expanded node.
    if (below(currentNode_, node)) {
        currentNode_ = nullptr;
        SetCurrentFolderNode(node);
        FillFileList(node);
    }
    // Runs last: by now currentNode_ no longer points at a node that this rebuild replaces.
    FillSubFolders(node);
}

void TXDokuVwFrm::SmartTree_Collapse(comctl::Node& node)
{
    // A current folder below the collapsed node goes with its node: the
    // collapsed node becomes the current folder.
    const bool currentBelow = below(currentNode_, node);
    if (currentBelow)
        currentNode_ = nullptr;
    // The ancestor test must be done before this, because below() follows Parent() links that are
    // gone once the nodes are removed.
    RemoveChildNodes(node);
    if (HasSubFolders(node)) {
        // The placeholder keeps the node expandable.
        SmartTree.Nodes().Add(node.Key(), comctl::tvwChild);
    }
    if (currentBelow) {
        SetCurrentFolderNode(node);
        FillFileList(node);
        return;
    }
    if (!currentNode_ || node.Key() != currentNode_->Key())
        FillFileList(node);
    if (SmartTree.SelectedItem() && SmartTree.SelectedItem()->Key() == node.Key())
        SetCurrentFolderNode(node);
}

void TXDokuVwFrm::SmartTree_MouseDown(std::int16_t Button, std::int16_t, double x, double y)
{
    if (Button != forms::vbRightButton)
        return;
    for (std::int32_t i = 1; i <= SmartTree.Nodes().Count(); ++i) {
        comctl::Node& n = SmartTree.Nodes().Item(i);
        if (NodeLabelHitTest(n, x, y)) {
            // Selecting on the press gives the menu opened by SmartTree_MouseUp the node it acts
            // on.
            SmartTree.setSelectedItem(&n);
            return;
        }
    }
}

void TXDokuVwFrm::SmartTree_MouseUp(std::int16_t Button, std::int16_t, double x, double y)
{
    if (Button != forms::vbRightButton)
        return;
    comctl::Node* selected = SmartTree.SelectedItem();
    // Pressing on one label and releasing elsewhere opens no menu.
    if (!selected || !NodeLabelHitTest(*selected, x, y))
        return;
    menTreeView(4).setVisible(ClipboardHasFiles());
    SmartTree.SetFocus();
    PopupMenu(menuTreeView);
    // The right click selected its node for the menu only. currentNode_ is read after the menu,
    // since a command may have changed it.
    if (currentNode_)
        SmartTree.setSelectedItem(currentNode_);
}

void TXDokuVwFrm::SmartTreeContainer_OLEDragOver(forms::DataObject& Data, std::int32_t& Effect, std::int16_t,
                                                 std::int16_t Shift, double x, double y, std::int16_t State)
{
    auto& nodes = SmartTree.Nodes();
    // The marked node is looked up by key, not held by pointer, because it may have left the tree
    // since it was marked.
    auto unmark = [&] {
        if (!dropHighlightKey_.empty() && nodes.exists(dropHighlightKey_))
            nodes.Item(dropHighlightKey_).setBackColor(SmartTree.BackColor());
    };
    if (State == forms::vbLeave) {
        unmark();
        dropHighlightKey_.clear();
        return;
    }
    if (State != forms::vbOver)
        return;
    if (!Data.GetFormat(forms::vbCFFiles) && !Data.GetBytes(m_ClipFormatInt))
        return;
    // The event's position is relative to the container, the hit test's to the tree: x = 500 with
    // the tree at Left 120 becomes 380.
    comctl::Node* n = GetNodeAtPoint(x - SmartTree.Left(), y - SmartTree.Top());
    if (!n) {
        Effect = forms::vbDropEffectNone;
        return;
    }
    unmark();
    n->setBackColor(kHighlight);
    dropHighlightKey_ = n->Key();
    // Lets the new colour be painted during the drag. n is not used afterwards, since events
    // handled here may change the tree.
    forms::DoEvents();
    if (Effect & (forms::vbDropEffectCopy | forms::vbDropEffectMove))
        Effect = (Shift & forms::vbCtrlMask) ? forms::vbDropEffectCopy : forms::vbDropEffectMove;
}

void TXDokuVwFrm::SmartTreeContainer_OLEDragDrop(forms::DataObject& Data, std::int32_t& Effect, std::int16_t,
                                                 std::int16_t Shift, double x, double y)
{
    // The own format is asked for first, so a drag from the file list, which carries both formats,
    // goes by its bag.
    const auto own = Data.GetBytes(m_ClipFormatInt);
    if (!own && !Data.GetFormat(forms::vbCFFiles))
        return;
    comctl::Node* target = GetNodeAtPoint(x - SmartTree.Left(), y - SmartTree.Top());
    if (!target)
        return;
    std::optional<DokuVWFileOperation> bag;
    std::int32_t operation = kNoOperationOverride;
    if (own) {
        bool trusted = false;
        bag = TransferBagFromBytes(*own, &trusted);
        // Only this process's own bag may move; any other is a copy.
        if (trusted)
            operation = (Shift & forms::vbCtrlMask) ? kFileOpCopy : kFileOpMove;
    } else {
        std::string list;
        for (const std::string& name : Data.Files)
            if (!base::Trim(name).empty())
                list += name + '\0';
        if (!list.empty())
            bag = *InitFileOperationPropBag(list, "", kFileOpCopy, kSourceFiles, 1);
    }
    target->setBackColor(SmartTree.BackColor());
    if (!bag) {
        Effect = forms::vbDropEffectNone;
        return;
    }
    // An override wins over the bag's operation, so the effect reported matches what is run: a bag
    // that says copy, dropped without Ctrl and overridden to move, reports a move.
    const std::int32_t done = operation == kNoOperationOverride ? bag->Operation() : operation;
    Effect = done == kFileOpCopy ? forms::vbDropEffectCopy : forms::vbDropEffectMove;
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    // The key is copied beforehand because the operation can remove or rebuild nodes; the target
    // is then found again by key, if it still exists.
    const std::string key = target->Key();
    ExecuteFileOperation(target, &*bag, operation);
    forms::Screen().setMousePointer(forms::vbDefault);
    if (SmartTree.Nodes().exists(key))
        SmartTree.setSelectedItem(&SmartTree.Nodes().Item(key));
}

void TXDokuVwFrm::PlaceSplitter(forms::PictureBox& splitter, double pos)
{
    // The pointer cannot be confined here: the drop is kept within the
    // range the confinement allows.
    const bool vertical = &splitter == &VSplitter;
    const double inner = vertical ? ScaleWidth() : ScaleHeight();
    // With an inner width of 10000, a drop at 200 lands at 1000 and one at 9500 at 9000.
    pos = std::clamp(pos, inner * 0.1, inner * 0.9);
    if (vertical)
        VSplitter.setLeft(pos);
    else
        HSplitter.setTop(pos);
    Form_Resize();
}

void TXDokuVwFrm::SplitterDropped(forms::Control& target, forms::Control& source, double x, double y)
{
    if (&source == &target || (&source != &VSplitter && &source != &HSplitter))
        return;
    // x and y are relative to the target, and the target's place is relative to its container, so
    // the offsets add up: panel at 3000, label at 200 and x = 50 give 3250.
    double left = target.Left(), top = target.Top();
    if (target.Container() == &PropPanel) {
        // A label or box of the panel: its place in the panel first.
        left = PropPanel.Left() + target.Left();
        top = PropPanel.Top() + target.Top();
    } else if (target.Container() == &SmartTreeContainer) {
        left = SmartTreeContainer.Left() + target.Left();
        top = SmartTreeContainer.Top() + target.Top();
    }
    if (&source == &VSplitter)
        PlaceSplitter(VSplitter, left + x);
    else if (&target != &VSplitter)
        PlaceSplitter(HSplitter, top + y);
}

void TXDokuVwFrm::OnTextoraDocumentSaved(std::int32_t&, std::string& filePath)
{
    try {
        if (!currentNode_)
            return;
        const std::string folder = core::GetFolderName(filePath);
        // The key has no trailing slash, so one is added to match the folder name; case is
        // ignored. Saves into other folders leave the list alone.
        if (base::LCase(folder) == base::LCase(currentNode_->Key() + "/"))
            RefreshProc();
    } catch (const std::exception&) {
    }
}

void TXDokuVwFrm::ShowTemplateManager()
{
    TXVorlManagerFrm manager;
    manager.setVisibleDocTypes(452);
    manager.Show(forms::vbModal, this);
    // The dialog is a local object, so it is unloaded here, before it goes out of scope, if
    // closing it left it loaded.
    if (manager.isLoaded())
        forms::Unload(manager);
}

} // namespace documents
