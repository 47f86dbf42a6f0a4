// The document manager's file operations: names, new folder, rename,
// delete into the trash, the property sheet, transfers of files or of one
// folder described by a transfer bag, and the import of outside files.
#include "documents/TXDokuVwFrm.h"

#include "core/FilePaths.h"
#include "core/Tracing.h"
#include "documents/DocumentDialogs.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/BstrText.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/desktop/FileManager.h"
#include "platform/forms/Runtime.h"
#include "textdoc/DokumentVermerk.h"
#include "ui/Call02Bas.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace documents {

namespace {

constexpr const char* kInvalidChars = "\\/:*?<>|";

std::string systemText(int err)
{
    BSTR text = nullptr;
    GetLastErrorMessage(static_cast<std::uint32_t>(err), &text);
    std::string out = utilor::utf8Of(text);
    SysFreeString(text);
    return out;
}

void errorBox(std::int32_t textNo, int err)
{
    auto& s = lang::Sprache();
    forms::MsgBox(s.ResS(textNo) + "\r\n\r\n" + systemText(err), forms::vbCritical, s.ResS(780));
}

bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Whether path is folder itself or lies inside it.
bool inside(const std::string& path, const std::string& folder)
{
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

} // namespace

bool TXDokuVwFrm::IsValidFileName(const std::string& name, bool showMessage)
{
    const bool valid = name.find_first_of(kInvalidChars) == std::string::npos;
    if (!valid && showMessage) {
        auto& s = lang::Sprache();
        forms::MsgBox(s.ResS(25425) + "\r\n" + s.ResS(25430) + " \\ / : * ? < > |", forms::vbInformation,
                      s.ResS(780));
    }
    return valid;
}

std::int32_t TXDokuVwFrm::CountChar(const std::string& text, char c)
{
    std::int32_t n = 0;
    for (char x : text)
        n += x == c ? 1 : 0;
    return n;
}

void TXDokuVwFrm::NewFolderProc()
{
    if (!currentNode_)
        return;
    auto& s = lang::Sprache();
    const std::string answer =
        base::CStr(ui::ShowInputBox(s.ResS(25405), s.ResS(25410), base::Variant(std::string()), 255, "F"));
    if (base::Trim(answer).empty())
        return;
    if (!IsValidFileName(answer, true))
        return;
    const std::string path = currentNode_->Key() + "/" + answer;
    if (SmartTree.Nodes().exists(path)) {
        forms::MsgBox(s.ResS(25420), forms::vbExclamation, s.ResS(780));
        return;
    }
    std::error_code ec;
    if (exists(path))
        ec = std::make_error_code(std::errc::file_exists);
    else
        fs::create_directory(path, ec);
    if (ec)
        errorBox(25415, ec.value());
    comctl::Node& node = *currentNode_;
    node.setExpanded(true);
    FillSubFolders(node);
}

void TXDokuVwFrm::FileRenameProc()
{
    try {
        auto& s = lang::Sprache();
        const forms::Control* active = ActiveControl();
        comctl::Node* node = nullptr;
        comctl::ListItem* item = nullptr;
        std::string oldPath;
        std::int32_t label = 0;
        if (active == &SmartTree) {
            node = SmartTree.SelectedItem();
            if (!node)
                return;
            oldPath = node->Key();
            label = 25435;
            if (IsRootNode(node, true))
                return;
        } else if (active == &ListView) {
            item = ListView.SelectedItem();
            if (!item)
                return;
            oldPath = item->Key();
            label = 25440;
        } else {
            return;
        }
        if (!DokumentNirgendsGeoeffnet(oldPath, "umbenannt"))
            return;
        std::string folder, name, ext, drive;
        core::D_SplitPath(oldPath, folder, name, ext, drive);
        // A folder's name is all of it: a dot in it starts no extension.
        const std::string keptExt = node ? std::string() : core::GetFileExt(oldPath);
        const std::string preset = node ? name : core::GetPathWithoutExt(name);
        // The free-text kind, not the file-name kind: that one lacks the
        // dot, so "Protokoll 12.03" lost its dots as they were typed (and
        // a list of characters with the dot loses them when the field takes
        // the focus, as a number mask does). Characters a file name cannot
        // hold are named by IsValidFileName.
        const std::string answer =
            base::CStr(ui::ShowInputBox(s.ResS(1430, true), s.ResS(label), base::Variant(preset), 255, "a"));
        if (answer.empty() || !IsValidFileName(answer, true))
            return;
        const std::string newPath = folder + answer + keptExt;
        std::error_code ec;
        if (exists(newPath))
            ec = std::make_error_code(std::errc::file_exists);
        else
            fs::rename(oldPath, newPath, ec);
        if (ec) {
            errorBox(25445, ec.value());
            return;
        }
        if (node) {
            const bool current = currentNode_ && inside(currentNode_->Key(), oldPath);
            // The folder's own key and those of the nodes below it follow
            // the new path.
            for (std::int32_t i = SmartTree.Nodes().Count(); i >= 1; --i) {
                comctl::Node& n = SmartTree.Nodes().Item(i);
                if (&n != node && !n.Key().empty() && inside(n.Key(), oldPath))
                    n.setKey(newPath + n.Key().substr(oldPath.size()));
            }
            node->setText(answer);
            node->setKey(newPath);
            if (current) {
                editors_.setCurrentFolder(currentNode_->Key());
                FillFileList(*currentNode_);
            }
        } else {
            item->setText(answer);
            item->setKey(newPath);
        }
    } catch (const base::RuntimeError& e) {
        if (lang::YQ4AllgemCls().IsIDE())
            core::GlobalErrorMessage(e.number(), e.description(), "TxDokuVWFrm.FileRenameProc");
    } catch (const std::exception& e) {
        if (lang::YQ4AllgemCls().IsIDE())
            core::GlobalErrorMessage(5, e.what(), "TxDokuVWFrm.FileRenameProc");
    }
}

void TXDokuVwFrm::FileDeleteProc()
{
    if (!currentNode_)
        return;
    const forms::Control* active = ActiveControl();
    std::string items;
    comctl::Node* folder = nullptr;
    if (active == &SmartTree) {
        folder = SmartTree.SelectedItem();
        if (!folder)
            return;
        if (IsRootNode(folder, true))
            return;
        items = folder->Key() + '\0';
    } else if (active == &ListView) {
        items = SelectedItemKeys();
    } else {
        return;
    }
    if (items.empty())
        return;
    for (const std::string& item : SplitPathList(items))
        if (!DokumentNirgendsGeoeffnet(item, "gelöscht"))
            return;
    if (!ConfirmMoveToTrash(items, folder != nullptr))
        return;
    setMousePointer(forms::vbArrowHourglass);
    core::D_ShFileOp(items, "", core::FO_DELETE, 0, core::FOF_ALLOWUNDO, false);
    setMousePointer(forms::vbDefault);
    if (folder) {
        if (comctl::Node* parent = folder->Parent()) {
            SetCurrentFolderNode(*parent);
            FillSubFolders(*parent);
            FillFileList(*parent);
            SmartTree.setSelectedItem(parent);
        }
    } else {
        FillFileList(*currentNode_);
    }
}

bool TXDokuVwFrm::ConfirmMoveToTrash(const std::string& items, bool folder)
{
    // The desktop's question before items go to the trash, in its words.
    std::vector<std::string> paths;
    for (std::size_t start = 0; start < items.size();) {
        const std::size_t end = std::min(items.find('\0', start), items.size());
        if (end > start)
            paths.push_back(items.substr(start, end - start));
        start = end + 1;
    }
    if (paths.empty())
        return false;
    std::string prompt, title;
    if (paths.size() > 1) {
        // The question names what goes: the first ten, and how many more.
        constexpr std::size_t kNamed = 10;
        prompt = "Möchten Sie diese " + std::to_string(paths.size()) + " Elemente wirklich in den Papierkorb verschieben?\n";
        for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i)
            prompt += "\n\u201E" + core::GetFileName(paths[i]) + "\u201C";
        if (paths.size() > kNamed)
            prompt += "\nund " + std::to_string(paths.size() - kNamed) + " weitere";
        title = "Mehrere Elemente löschen";
    } else if (folder) {
        prompt = "Möchten Sie den Ordner \u201E" + core::GetFileName(paths.front()) +
                 "\u201C und seinen gesamten Inhalt wirklich in den Papierkorb verschieben?";
        title = "Ordner löschen";
    } else {
        prompt = "Möchten Sie \u201E" + core::GetFileName(paths.front()) + "\u201C wirklich in den Papierkorb verschieben?";
        title = "Datei löschen";
    }
    // "Nein" is the default: Enter and Escape keep the files.
    return forms::MsgBox(prompt, forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2, title) == forms::vbYes;
}

void TXDokuVwFrm::FilePropertiesProc()
{
    try {
        const forms::Control* active = ActiveControl();
        std::string path;
        if (active == &SmartTree && SmartTree.SelectedItem())
            path = SmartTree.SelectedItem()->Key();
        else if (active == &ListView && ListView.SelectedItem())
            path = ListView.SelectedItem()->Key();
        else
            return;
        desktop::ShowItemProperties(path);
    } catch (const std::exception&) {
    }
}

std::shared_ptr<DokuVWFileOperation> TXDokuVwFrm::InitFileOperationPropBag(const std::string& strFileList,
                                                                           const std::string& strSourceDir,
                                                                           std::int32_t nOperation,
                                                                           std::int16_t nSourceType,
                                                                           std::int16_t nVersion)
{
    auto bag = std::make_shared<DokuVWFileOperation>();
    bag->WriteProperty("Version", nVersion);
    bag->WriteProperty("Operation", nOperation);
    bag->WriteProperty("SourceDir", strSourceDir);
    bag->WriteProperty("Files", strFileList);
    bag->WriteProperty("SourceType", nSourceType);
    return bag;
}

std::string TXDokuVwFrm::TransferTargets(const std::string& files, const std::string& folder)
{
    std::string out;
    for (const std::string& part : SplitPathList(files))
        out += folder + "/" + core::GetFileName(part) + '\0';
    return out;
}

void TXDokuVwFrm::ExecuteFileOperation(comctl::Node* target, const DokuVWFileOperation* bag,
                                       std::int32_t operationOverride)
{
    if (!target || !bag)
        return;
    const std::string files = bag->Files();
    const std::string sourceDir = bag->SourceDir();
    std::int32_t operation = bag->Operation();
    const std::int16_t sourceType = bag->SourceType();
    if (operationOverride != kNoOperationOverride)
        operation = operationOverride;
    if (operation == kFileOpMove)
        for (const std::string& part : SplitPathList(files))
            if (!DokumentNirgendsGeoeffnet(part, "verschoben"))
                return;
    const std::string folder = target->Key();
    // Each item keeps its name in the target folder; an item that would
    // land on itself or inside itself is left out, and one whose name is
    // taken there goes only when the user agrees to replace that file.
    std::string sources, targets;
    bool skipped = false;
    for (const std::string& part : SplitPathList(files)) {
        const std::string to = folder + "/" + core::GetFileName(part);
        if (inside(folder, part) || to == part) {
            skipped = true;
            continue;
        }
        // A file (or a folder's document) there that an editor has open is
        // not replaced under it.
        if (exists(to) && (!DokumentNirgendsGeoeffnet(to, "ersetzt") || !ShowReplaceFile(part, to, folder))) {
            skipped = true;
            continue;
        }
        sources += part + '\0';
        targets += to + '\0';
    }
    if (sources.empty() && skipped)
        return;
    setMousePointer(forms::vbArrowHourglass);
    const std::int32_t result =
        sources.empty() ? 1
                        : core::D_ShFileOp(sources, targets, operation == kFileOpCopy ? core::FO_COPY : core::FO_MOVE,
                                           0, static_cast<std::int16_t>(core::FOF_ALLOWUNDO | core::FOF_MULTIDESTFILES),
                                           true);
    setMousePointer(forms::vbDefault);
    if (result != 0)
        return;
    if (operation == kFileOpMove) {
        forms::Clipboard().Clear();
        // The moved folder's node goes (when the folder really went).
        if (sourceType == kSourceFolder && SmartTree.Nodes().exists(sourceDir) && !exists(sourceDir)) {
            const bool current = currentNode_ && inside(currentNode_->Key(), sourceDir);
            if (current)
                currentNode_ = nullptr;
            SmartTree.Nodes().Remove(sourceDir);
        }
    }
    // The rebuild replaces the nodes below the target: a current folder
    // among them gives way to the target.
    if (currentNode_ && currentNode_ != target && inside(currentNode_->Key(), folder))
        currentNode_ = nullptr;
    FillSubFolders(*target);
    SetCurrentFolderNode(*target);
    FillFileList(*target);
}

void TXDokuVwFrm::FileImportProc()
{
    auto& s = lang::Sprache();
    comctl::Node* node = SmartTree.SelectedItem();
    if (!node)
        return;
    ComDlg.FileName.clear();
    ComDlg.InitDir.clear();
    ComDlg.DialogTitle = s.ResS(25495);
    ComDlg.Filter = s.ResS(10175) + " (*.*)|*.*";
    // Explorer look, file and path must exist, several files, no read-only box.
    ComDlg.Flags = 530948;
    ComDlg.CancelError = false;
    if (!ComDlg.ShowOpen())
        return;
    const std::vector<std::string> chosen = ChosenFiles(ComDlg.FileName);
    if (chosen.empty())
        return;
    std::string list;
    for (const std::string& f : chosen)
        list += f + '\0';
    const std::string folder = node->Key();
    auto bag = InitFileOperationPropBag(list, "", kFileOpCopy, kSourceFiles, 1);
    ExecuteFileOperation(node, bag.get(), kNoOperationOverride);
    // Every chosen file is in the folder now, or the user hears which is
    // not (one missing, one that would land on itself, a copy that failed;
    // a file the user chose not to replace keeps the old one there).
    std::string missing;
    for (const std::string& f : chosen)
        if (!exists(folder + "/" + core::GetFileName(f)))
            missing += "\r\n" + core::GetFileName(f);
    if (!missing.empty())
        forms::MsgBox("Diese Dateien wurden nicht importiert:\r\n" + missing, forms::vbExclamation, s.ResS(25495));
}

} // namespace documents
