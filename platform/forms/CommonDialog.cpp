// The common-dialog control and the folder picker: they fill a request,
// let the backend answer it and take the answer back on OK; a save
// dialog's answer gets the type's extension here, for every backend.
#include "platform/forms/CommonDialog.h"

#include "platform/forms/Runtime_p.h"
#include "platform/forms/SaveExtension.h"

#include "platform/base/Error.h"
#include "platform/print/Printers.h"

#include <filesystem>

#include <cctype>

namespace forms {

// Runs the common dialogs: the control's Show calls and the two free functions each fill a
// DialogRequest and pass it to ask(), which lets the backend edit it in place. ask() holds what
// the dialogs share, the depth count and the program's end, and for saves the completed name and
// its overwrite question. Callers take values back only while ok is set, so a cancelled dialog
// leaves the control's properties as they were.
void setPrinterListProvider(std::function<std::vector<std::string>()> provider) {
    state().printerList = std::move(provider);
}

std::vector<std::string> printerList() {
    // An installed provider decides alone: even an empty list from it is returned, without asking
    // the print module.
    if (state().printerList) return state().printerList();
    std::vector<std::string> names;
    for (const auto& p : print::printers()) names.push_back(p.deviceName);
    return names;
}

namespace {
std::string extensionOfPattern(std::string pattern) {
    // "*.doc;*.dot": the first pattern names the type.
    pattern = pattern.substr(0, pattern.find(';'));
    while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
    while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
    // Folders go before the dot is searched, so a dot in a folder name is not taken for the
    // extension. "*.doc;*.dot" gives "doc", "*.tar.gz" gives "gz", and "*.*" gives nothing because
    // a wildcard is no usable extension.
    const auto slash = pattern.find_last_of('/');
    if (slash != std::string::npos) pattern.erase(0, slash + 1);
    const auto dot = pattern.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = pattern.substr(dot + 1);
    if (ext.find_first_of("*?") != std::string::npos) return {};
    return ext;
}
} // namespace

std::string saveExtension(const std::string& filter, int filterIndex, const std::string& defaultExt) {
    // description|pattern pairs; a trailing "|" ends the list.
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto bar = filter.find('|', from);
        // The piece is stored before the end test, so the last pattern counts without a closing
        // bar; a closing bar only adds an empty part.
        parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // Patterns sit at the odd places and filterIndex counts from 1: in "Word|*.doc|Text|*.txt"
    // index 2 gives 2 * 2 - 1 = 3, "*.txt". An index below 1 is mapped to parts.size(), which
    // fails the range test like one past the end, and leads to the default extension.
    const std::size_t at = filterIndex >= 1 ? static_cast<std::size_t>(filterIndex) * 2 - 1 : parts.size();
    if (at < parts.size()) {
        const std::string ext = extensionOfPattern(parts[at]);
        if (!ext.empty()) return ext;
        // "*.*" and the like: the default extension, as without a filter.
    }
    std::string ext = defaultExt;
    // The default may be written "doc", ".doc" or "*.doc"; all three end as "doc".
    if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
    while (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    if (ext.find_first_of("*?") != std::string::npos) return {};
    return ext;
}

std::string withSaveExtension(const std::string& path, const std::string& filter, int filterIndex,
                              const std::string& defaultExt) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last path part is tested: "/a.b/Brief" can still get ".doc", while "Brief 1.5"
    // counts as having an extension and stays as typed.
    if (name.empty() || name.find('.') != std::string::npos) return path;
    const std::string ext = saveExtension(filter, filterIndex, defaultExt);
    return ext.empty() ? path : path + "." + ext;
}

namespace {
void ask(DialogRequest& r) {
    // The depth must come down again on both ways out, hence the catch that only restores it and
    // rethrows.
    ++state().depth;
    try {
        backend().commonDialog(r);
    } catch (...) {
        --state().depth;
        throw;
    }
    --state().depth;
    // The program may have ended while the dialog was open. Throwing after the depth is restored
    // keeps callers from using the answer.
    if (state().ended) throw ProgramEnd{};
    // Every backend's answer gets the type's extension here, once.
    if (r.ok && r.kind == DialogKind::Save) {
        // Uses the filter index as the backend left it, so a type chosen in the dialog decides the
        // extension.
        const std::string completed = withSaveExtension(r.fileName, r.filter, r.filterIndex, r.defaultExt);
        // The backend asked about the name as typed: a file of the completed
        // name is asked about here, as the dialog would have; No cancels.
        std::error_code ec;
        // An unchanged name is not asked about a second time. With the error code, a failed lookup
        // counts as "does not exist" instead of throwing.
        if (completed != r.fileName && (r.flags & cdlOFNOverwritePrompt) != 0 &&
            std::filesystem::exists(completed, ec)) {
            const std::string name = std::filesystem::path(completed).filename().string();
            if (MsgBox("´" + name + "´ ist bereits vorhanden.\r\n\r\nSoll die Datei ersetzt werden?",
                       vbYesNo | vbExclamation, r.title.empty() ? "Speichern unter" : r.title) != vbYes) {
                // The caller sees an ordinary cancel; the request keeps the name as typed.
                r.ok = false;
                return;
            }
        }
        r.fileName = completed;
    }
}

std::string fileTitleOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

CommonDialog::CommonDialog(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
    RuntimeAccess::visible(*this) = false;
}

bool CommonDialog::ShowOpen() { return run(DialogKind::Open); }
bool CommonDialog::ShowSave() { return run(DialogKind::Save); }
bool CommonDialog::ShowColor() { return run(DialogKind::Color); }
bool CommonDialog::ShowFont() { return run(DialogKind::Font); }
bool CommonDialog::ShowPrinter() { return run(DialogKind::Printer); }

bool CommonDialog::run(DialogKind kind) {
    DialogRequest r;
    r.kind = kind;
    r.title = DialogTitle;
    r.fileName = FileName;
    r.initDir = InitDir;
    r.filter = Filter;
    r.filterIndex = FilterIndex;
    r.defaultExt = DefaultExt;
    r.flags = Flags;
    r.color = Color;
    r.font.Name = FontName;
    r.font.Size = FontSize;
    r.font.Bold = FontBold;
    r.font.Italic = FontItalic;
    r.font.Underline = FontUnderline;
    r.font.Strikethrough = FontStrikethru;
    // The printer list is fetched only for the dialog that needs it; the other fields are filled
    // for every kind.
    if (kind == DialogKind::Printer) r.printers = printerList();
    r.printerName = PrinterName;
    r.copies = Copies;
    r.fromPage = FromPage;
    r.toPage = ToPage;
    r.minPage = Min;
    r.maxPage = Max;
    ask(r);
    if (!r.ok) {
        // With CancelError set, a cancel reaches the caller as error cdlCancel instead of false.
        // Either way no property has been written yet.
        if (CancelError) base::raiseError(cdlCancel, "common dialog " + Name());
        return false;
    }
    // Each kind writes back only its own properties, so a colour dialog cannot disturb the file
    // name or the font.
    switch (kind) {
    case DialogKind::Open:
    case DialogKind::Save:
    case DialogKind::Folder:
        FileName = r.fileName;
        FileTitle = fileTitleOf(r.fileName);
        FilterIndex = r.filterIndex;
        break;
    case DialogKind::Color: Color = r.color; break;
    case DialogKind::Font:
        FontName = r.font.Name;
        FontSize = r.font.Size;
        FontBold = r.font.Bold;
        FontItalic = r.font.Italic;
        FontUnderline = r.font.Underline;
        FontStrikethru = r.font.Strikethrough;
        break;
    case DialogKind::Printer:
        PrinterName = r.printerName;
        Copies = r.copies;
        FromPage = r.fromPage;
        ToPage = r.toPage;
        // The page-range choice (flag 2) comes back with the flags.
        Flags = r.flags;
        break;
    }
    return true;
}

std::optional<std::string> BrowseForFolder(Form* owner, const std::string& title, const std::string& startFolder) {
    DialogRequest r;
    r.kind = DialogKind::Folder;
    r.title = title;
    r.fileName = startFolder;
    r.initDir = startFolder;
    // ask() completes names only for saves, so the folder comes back just as the backend set it.
    ask(r);
    if (!r.ok) return std::nullopt;
    return r.fileName;
}

std::optional<std::string> GetSaveFileName(const std::string& title, const std::string& proposal,
                                           const std::string& filter, const std::string& defaultExt) {
    DialogRequest r;
    r.kind = DialogKind::Save;
    r.title = title;
    const auto slash = proposal.find_last_of('/');
    // "/home/x/Brief" starts in "/home/x"; a proposal without a slash leaves the start folder
    // empty. The file name keeps the whole proposal.
    r.initDir = slash == std::string::npos ? std::string() : proposal.substr(0, slash);
    r.fileName = proposal;
    r.filter = filter;
    r.defaultExt = defaultExt;
    // The overwrite flag also makes ask() check the name once the extension has been added.
    r.flags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;
    ask(r);
    // An OK with an empty name is treated like a cancel.
    if (!r.ok || r.fileName.empty()) return std::nullopt;
    return r.fileName;
}

void DialogRequest::fileSelected(const std::string& path) {
    fileName = path;
    // Without a caption there is no check box to keep in step, so its fields stay untouched.
    if (checkBoxCaption.empty()) return;
    if (checkBoxExtension.empty()) {
        checkBoxEnabled = true;
        return;
    }
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "/a.b/Brief" has no extension.
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : path.substr(dot + 1);
    // The cast matters because tolower is undefined for negative char values, as bytes of UTF-8
    // umlauts can be.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string want = checkBoxExtension;
    for (char& c : want) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Case does not count, so "DOC" matches "doc"; the wanted extension must come without its dot.
    checkBoxEnabled = ext == want;
    // A disabled box also loses its tick, and choosing a matching file later enables it without
    // ticking it again.
    if (!checkBoxEnabled) checkBoxValue = false;
}

} // namespace forms
