// The document manager's own clipboard, the file list's drags and drops,
// its mouse, key and double-click events, and the node under a point.
#include "documents/TXDokuVwFrm.h"

#include "core/Tracing.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace documents {

namespace {

// Carries files between the document manager, the clipboard and drags. Selected paths are joined
// into one list, each ended by a null character, packed into a transfer bag and stored as bytes
// under the manager's own format. On the way back, TransferBagFromBytes checks the bytes and
// ExecuteFileOperation does the work; plain file lists from elsewhere become copy bags. A drag out
// of the list spans several events tied together by two flags: a press on an item sets dragReady_,
// the next mouse move uses it up and starts the drag, and ownDrag_ stays set until the drag is
// over.
bool pathExists(const std::string& p)
{
    // symlink_status looks at a link itself, so a link whose target is gone still counts as
    // present. The error_code overload reports failure without throwing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

} // namespace

std::string TXDokuVwFrm::SelectedItemKeys() const
{
    // Two selected items give "a\0b\0" in list order; no selection gives an empty string, which
    // callers treat as nothing to do.
    std::string keys;
    for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
        const comctl::ListItem& it = ListView.ListItems().Item(i);
        if (it.Selected())
            keys += it.Key() + '\0';
    }
    return keys;
}

bool TXDokuVwFrm::ClipboardHasFiles() const
{
    return forms::Clipboard().GetFormat(static_cast<std::int32_t>(m_ClipFormat)) ||
           forms::Clipboard().GetFormat(forms::vbCFFiles);
}

std::optional<DokuVWFileOperation> TXDokuVwFrm::TransferBagFromBytes(const std::vector<std::uint8_t>& bytes,
                                                                     bool* trusted)
{
    // Cleared before anything can return, so a caller never reads a stale true.
    if (trusted)
        *trusted = false;
    bool own = false;
    std::optional<DokuVWFileOperation> bag = DokuVWFileOperation::fromBytes(bytes, &own);
    if (!bag)
        return std::nullopt;
    // Sorts out the paths that still exist. If one of three is gone, present holds two and all is
    // false, so even the process's own bag comes back as a copy of those two.
    std::string present;
    bool all = true;
    for (const std::string& p : SplitPathList(bag->Files())) {
        if (pathExists(p))
            present += p + '\0';
        else
            all = false;
    }
    if (present.empty())
        return std::nullopt;
    if (own && all) {
        if (trusted)
            *trusted = true;
        return bag;
    }
    // Data this process did not write (or that names missing items) may
    // only bring copies of what exists: it never moves or removes anything.
    DokuVWFileOperation copy;
    // Only the existing paths are taken over. The operation, source folder and source type are set
    // afresh, so a bag that asked for a move comes out as a copy, and ExecuteFileOperation finds
    // no source folder node to remove.
    copy.WriteProperty("Version", std::int16_t(1));
    copy.WriteProperty("Operation", kFileOpCopy);
    copy.WriteProperty("SourceDir", std::string());
    copy.WriteProperty("Files", present);
    copy.WriteProperty("SourceType", kSourceFiles);
    return copy;
}

void TXDokuVwFrm::FileCopyProc(std::int32_t operation)
{
    try {
        comctl::Node* selected = SmartTree.SelectedItem();
        if (!selected)
            return;
        if (operation == kFileOpMove && IsRootNode(selected, true))
            return;
        const forms::Control* active = ActiveControl();
        std::string items;
        std::int16_t sourceType = kSourceFiles;
        if (active == &SmartTree) {
            // For a folder, the item and the source directory passed below are the same path.
            // ExecuteFileOperation uses that directory to remove the folder's node after a move.
            items = selected->Key();
            sourceType = kSourceFolder;
        } else if (active == &ListView) {
            items = SelectedItemKeys();
        } else {
            return;
        }
        // Leaves before Clear, so copying with nothing selected keeps the clipboard's present
        // content.
        if (items.empty())
            return;
        setMousePointer(forms::vbArrowHourglass);
        auto bag = InitFileOperationPropBag(items, selected->Key(), operation, sourceType, 1);
        forms::Clipboard().Clear();
        forms::Clipboard().SetData(static_cast<std::int32_t>(m_ClipFormat), bag->bytes());
        // Asking for the format back shows whether the data was really stored; if not, the user is
        // told.
        if (!forms::Clipboard().GetFormat(static_cast<std::int32_t>(m_ClipFormat)))
            forms::MsgBox(lang::Sprache().ResS(25450), forms::vbInformation, lang::Sprache().ResS(780));
        setMousePointer(forms::vbDefault);
    } catch (const std::exception&) {
        // The failure may have come after the hourglass was set, so the pointer is put back here
        // too.
        setMousePointer(forms::vbDefault);
    }
}

void TXDokuVwFrm::FilePasterProc()
{
    // Errors are shown only when IsIDE() is true; otherwise a failed paste ends without a message.
    auto report = [](std::int32_t number, const std::string& text) {
        if (lang::YQ4AllgemCls().IsIDE())
            core::GlobalErrorMessage(number, text, "TXDokuVWFrm.FilePasterProc");
    };
    try {
        comctl::Node* target = SmartTree.SelectedItem();
        if (!target)
            return;
        auto& clip = forms::Clipboard();
        if (clip.GetFormat(static_cast<std::int32_t>(m_ClipFormat))) {
            const auto bytes = clip.GetData(static_cast<std::int32_t>(m_ClipFormat));
            if (!bytes)
                return;
            // The trust flag is not needed: bytes that fail the check already come back as a copy
            // bag, so the bag's own operation can stand. A cut therefore moves on paste.
            if (const auto bag = TransferBagFromBytes(*bytes, nullptr))
                ExecuteFileOperation(target, &*bag, kNoOperationOverride);
        } else if (clip.GetFormat(forms::vbCFFiles)) {
            auto& s = lang::Sprache();
            const std::vector<std::string> names = clip.GetFiles();
            // The clipboard can announce a file list and still deliver no names; that case gets a
            // message, while a list of blank names ends quietly below.
            if (names.empty()) {
                forms::MsgBox(s.ResS(26390) + "\r\n" + s.ResS(26385), forms::vbCritical, s.ResS(780));
                return;
            }
            std::string list;
            for (const std::string& n : names) {
                const std::string t = base::Trim(n);
                if (!t.empty())
                    list += t + '\0';
            }
            if (list.empty())
                return;
            auto bag = InitFileOperationPropBag(list, "", kFileOpCopy, kSourceFiles, 1);
            ExecuteFileOperation(target, bag.get(), kNoOperationOverride);
        }
    } catch (const base::RuntimeError& e) {
        report(e.number(), e.description());
    } catch (const std::exception& e) {
        report(5, e.what());
    }
}

bool TXDokuVwFrm::NodeLabelHitTest(const comctl::Node& node, double x, double y) const
{
    const forms::PixelRect r = SmartTree.labelRect(node);
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    // Positions come in twips, the label rectangle in pixels: at 15 twips per pixel, x = 300 is
    // pixel 20. The right and bottom edges are excluded, so labels that touch never both match.
    const double px = x / forms::Screen().TwipsPerPixelX(), py = y / forms::Screen().TwipsPerPixelY();
    return px >= r.left && px < r.right && py >= r.top && py < r.bottom;
}

comctl::Node* TXDokuVwFrm::GetNodeAtPoint(double x, double y)
{
    // Takes twips relative to the tree and returns the first node whose label is hit, or null when
    // the point is beside the labels.
    for (std::int32_t i = 1; i <= SmartTree.Nodes().Count(); ++i) {
        comctl::Node& n = SmartTree.Nodes().Item(i);
        if (NodeLabelHitTest(n, x, y))
            return &n;
    }
    return nullptr;
}

// ------------------------------------------------------------ list events

void TXDokuVwFrm::ListView_MouseDown(std::int16_t, std::int16_t, double x, double y)
{
    if (ListView.HitTest(x, y))
        dragReady_ = true;
}

void TXDokuVwFrm::ListView_MouseMove(std::int16_t Button, std::int16_t, double, double)
{
    if (!dragReady_)
        return;
    // Cleared on the first move whatever follows, so one press starts at most one drag.
    dragReady_ = false;
    if (Button != forms::vbLeftButton && Button != forms::vbRightButton)
        return;
    forms::DataObject data;
    std::int32_t allowed = 0;
    ListView_OLEStartDrag(data, allowed, Button);
    // ListView_OLEStartDrag returns nothing; ownDrag_ tells whether it found a current folder and
    // selected items to drag.
    if (!ownDrag_)
        return;
    forms::oleDrag(ListView, data, allowed);
    ListView_OLECompleteDrag();
}

void TXDokuVwFrm::ListView_MouseUp(std::int16_t Button, std::int16_t, double x, double y)
{
    // Without this, a click that did not move would leave the flag set, and a later move could
    // start a drag.
    dragReady_ = false;
    if (Button != forms::vbRightButton)
        return;
    if (!ListView.HitTest(x, y)) {
        menListViewNoFileSel(0).setEnabled(ClipboardHasFiles());
        PopupMenu(menuListViewNoFileSel);
    } else {
        menListViewFileSel(8).setEnabled(IsSelectionPrintable());
        PopupMenu(menuListViewFileSel);
    }
}

void TXDokuVwFrm::ListView_OLEStartDrag(forms::DataObject& Data, std::int32_t& AllowedEffects, std::int16_t Button)
{
    if (!currentNode_)
        return;
    // The logical left button moves, the right one copies.
    const std::int32_t operation = Button == forms::vbRightButton ? kFileOpCopy : kFileOpMove;
    // Both effects are offered and the drop target picks: the tree goes by Ctrl for a bag of this
    // process.
    AllowedEffects = forms::vbDropEffectCopy | forms::vbDropEffectMove;
    Data.Clear();
    const std::string keys = SelectedItemKeys();
    // The paths also go out as a plain file list, for targets that do not know the own format.
    Data.Files = SplitPathList(keys);
    if (keys.empty())
        return;
    auto bag = InitFileOperationPropBag(keys, currentNode_->Key(), operation, kSourceFiles, 1);
    Data.SetBytes(m_ClipFormatInt, bag->bytes());
    ownDrag_ = true;
}

void TXDokuVwFrm::ListView_OLECompleteDrag()
{
    forms::Screen().setMousePointer(forms::vbDefault);
    ownDrag_ = false;
}

void TXDokuVwFrm::ListView_OLEDragDrop(forms::DataObject& Data, std::int32_t& Effect, std::int16_t, std::int16_t,
                                       double, double)
{
    // Files dragged out of this list already lie in the current folder, so dropping them back is
    // refused. The flag is still set here because ListView_OLECompleteDrag runs after the drop.
    if (ownDrag_ || !currentNode_) {
        Effect = forms::vbDropEffectNone;
        return;
    }
    std::optional<DokuVWFileOperation> bag;
    if (const auto bytes = Data.GetBytes(m_ClipFormatInt)) {
        bag = TransferBagFromBytes(*bytes, nullptr);
    } else if (Data.GetFormat(forms::vbCFFiles)) {
        std::string list;
        for (const std::string& n : Data.Files)
            if (!base::Trim(n).empty())
                list += n + '\0';
        if (!list.empty())
            bag = *InitFileOperationPropBag(list, "", kFileOpCopy, kSourceFiles, 1);
    }
    // Covers data in neither format, blank names and bags whose files are all gone; the source is
    // told that nothing happened.
    if (!bag) {
        Effect = forms::vbDropEffectNone;
        return;
    }
    Effect = bag->Operation() == kFileOpCopy ? forms::vbDropEffectCopy : forms::vbDropEffectMove;
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    ExecuteFileOperation(currentNode_, &*bag, kNoOperationOverride);
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXDokuVwFrm::ListView_DragDrop(forms::Control& Source, double x, double y)
{
    if (&Source == &VSplitter) {
        PlaceSplitter(VSplitter, ListView.Left() + x);
    } else if (&Source == &HSplitter) {
        PlaceSplitter(HSplitter, ListView.Top() + y);
    }
}

void TXDokuVwFrm::ListView_DblClick()
{
    // The position of the double click itself, not of a later move.
    std::int32_t x = -1, y = -1;
    // The position is in pixels and is turned into twips for the hit test. If the call leaves x
    // and y at -1, or the point lies left of or above the list, nothing is opened.
    GetMessagePosition(static_cast<std::int32_t>(ListView.hWnd()), &x, &y);
    if (x < 0 || y < 0)
        return;
    if (ListView.HitTest(x * forms::Screen().TwipsPerPixelX(), y * forms::Screen().TwipsPerPixelY()))
        OpenSelectedDocuments(false);
}

void TXDokuVwFrm::ListView_KeyPress(std::int16_t& KeyAscii)
{
    // 13 is the Enter key.
    if (KeyAscii == 13)
        OpenSelectedDocuments(true);
}

} // namespace documents
