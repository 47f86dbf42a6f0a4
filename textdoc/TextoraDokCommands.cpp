// The editor's file commands over the document half and the platform's
// file dialogs and message boxes.
#include "textdoc/TextoraDokCommands.h"
#include "textdoc/DokumentVermerk.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Types.h"

#include <charconv>
#include <filesystem>
#include <cstdio>
#include <string_view>

namespace documents {

namespace {

constexpr std::int32_t fmtPdf = 12;
constexpr std::int32_t fmtMsWordFile = 9;
// Overwrite prompt, hide read-only, path must exist.
constexpr std::int32_t saveFlags = 2054;
// File and path must exist, hide read-only.
constexpr std::int32_t openFlags = 6148;

// A whole decimal number of a stored setting; nullopt for anything else.
std::optional<std::int32_t> settingNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string t = base::Trim(*text);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty()) return std::nullopt;
    return v;
}

// The Word entry: format 9 under the extension ".doc".
bool isWordEntry(const TextoraFileType& t) { return t.storeFormat == fmtMsWordFile && base::LCase(t.extension) == ".doc"; }

// Whether name (in lower case) ends with the extension ext (in lower case,
// with its dot) after at least one other character.
bool endsWithExtension(const std::string& name, const std::string& ext) {
    return ext.size() >= 2 && ext[0] == '.' && name.size() > ext.size() &&
           name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

std::string withoutDot(const std::string& ext) { return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext; }

std::string fileTitle(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<TextoraFileType> DefaultFileTypes() {
    return {
        {"Zelm Textdokument", ".ztd", true, fmtInternal},
        {"Zelm Dokumentvorlage", ".ztv", true, fmtTemplate},
        {"Word-Dokument (*.doc)", ".doc", true, fmtMsWordFile},
        {"Webseite (*.htm)", ".htm", true, 4},
        {"Rich Text Format (*.rtf)", ".rtf", true, fmtRtf},
        {"Nur Text (*.txt)", ".txt", true, fmtAnsiText},
        {"Adobe PDF (*.pdf)", ".pdf", true, fmtPdf},
    };
}

std::string CreateFileDialogFilter(const std::vector<TextoraFileType>& table, bool forSave, std::int16_t* count) {
    std::string filter;
    std::int16_t n = 0;
    for (const TextoraFileType& t : table) {
        if (!t.enabled || (!forSave && t.storeFormat == fmtPdf)) continue;
        // Opening, the Word entry lists the files of Word 2007 and later
        // too: LibreOffice reads both kinds.
        if (!forSave && isWordEntry(t)) {
            std::string description = t.description;
            const std::string named = " (*" + t.extension + ")";
            if (description.size() > named.size() && description.ends_with(named))
                description.resize(description.size() - named.size());
            filter += description + " (*" + t.extension + " *" + t.extension + "x)|*" + t.extension + ";*" +
                      t.extension + "x|";
        } else {
            filter += t.description + "|*" + t.extension + "|";
        }
        ++n;
    }
    if (count) *count = n;
    return filter;
}

std::int16_t GetFilterIndexForFileFormat(const std::vector<TextoraFileType>& table, std::int32_t format) {
    std::int16_t pos = 0;
    for (const TextoraFileType& t : table) {
        if (!t.enabled) continue;
        ++pos;
        if (t.storeFormat == format) return pos;
    }
    return -1;
}

std::int32_t GetFileFormatForFilterIndex(const std::vector<TextoraFileType>& table, std::int32_t index) {
    std::int32_t pos = 0;
    for (const TextoraFileType& t : table) {
        if (!t.enabled) continue;
        if (++pos == index) return t.storeFormat;
    }
    return fmtInternal;
}

std::int32_t FormatOfFileToOpen(const std::vector<TextoraFileType>& table, const std::string& fileName,
                                std::int32_t chosen) {
    char head[5] = {};
    if (std::FILE* f = std::fopen(fileName.c_str(), "rb")) {
        const std::size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        if (n == sizeof head && std::string_view(head, sizeof head) == "{\\rtf") return fmtRtf;
        // A zip archive is no file of ours: a Word 2007 or OpenDocument text,
        // which LibreOffice reads as it reads a Word file.
        if (n == sizeof head && std::string_view(head, 4) == "PK\x03\x04") return fmtMsWordFile;
    }
    // A ".docx" is a Word file as a ".doc" is; a PDF is never read.
    const auto known = FormatOfExtension(table, fileName);
    return known && *known != fmtPdf ? *known : chosen;
}

std::optional<std::int32_t> FormatOfExtension(const std::vector<TextoraFileType>& table, const std::string& fileName) {
    const std::string name = base::LCase(fileTitle(fileName));
    for (const TextoraFileType& t : table) {
        if (!t.enabled) continue;
        const std::string ext = base::LCase(t.extension);
        if (endsWithExtension(name, ext) || (isWordEntry(t) && endsWithExtension(name, ext + "x")))
            return t.storeFormat;
    }
    return std::nullopt;
}

std::string ExtensionOfFormat(const std::vector<TextoraFileType>& table, std::int32_t format) {
    for (const TextoraFileType& t : table)
        if (t.enabled && t.storeFormat == format && t.extension.size() >= 2 && t.extension[0] == '.')
            return t.extension;
    return {};
}

TextoraDokCommands::TextoraDokCommands(TextoraDok& dok, TextoraCommandsHost& host) : dok_(dok), host_(host) {}

std::int16_t TextoraDokCommands::preselectedFilter(const char* setting) {
    std::int16_t index = -1;
    if (DefaultStoreFormat != 0)
        index = GetFilterIndexForFileFormat(FileTypes, DefaultStoreFormat);
    else if (auto last = settingNumber(host_.readSetting(setting)))
        index = GetFilterIndexForFileFormat(FileTypes, *last);
    return index < 1 ? std::int16_t(1) : index;
}

std::int32_t TextoraDokCommands::SaveDocProc() {
    std::int32_t result = 0;
    if (saveMode == 1) {
        host_.raiseOnSaveDocument(dok_.currentName, result);
    } else if (saveMode == 2) {
        // Formats below 2 (plain text) are never saved under the current name.
        if (!dok_.currentName.empty() && dok_.currentFormat >= 2)
            result = dok_.SaveDocAsFile(dok_.currentName, dok_.currentFormat);
        else
            result = SaveDocAsProc();
    }
    if (result == 1) dok_.CarryEditingTimeForward();
    return result;
}

std::int32_t TextoraDokCommands::SaveDocAsProc() {
    if (saveMode == 1) {
        std::int32_t result = 0;
        host_.raiseOnSaveDocumentAs(dok_.currentName, result);
        return result;
    }
    if (saveMode != 2) return 0;
    forms::DialogRequest req;
    req.kind = forms::DialogKind::Save;
    req.title = lang::Sprache().ResS(23795) + "...";
    req.filter = CreateFileDialogFilter(FileTypes, true);
    req.filterIndex = preselectedFilter("LastSaveType");
    req.defaultExt = FileTypes.empty() ? std::string() : withoutDot(FileTypes.front().extension);
    req.flags = saveFlags;
    req.initDir = DefaultDir;
    proposeCurrentFile(req);
    forms::backend().commonDialog(req);
    if (!req.ok) return -1;
    // A typed extension of a known type decides the type; a name without
    // one gets the chosen type's, so the file holds what its name says.
    std::string fileName = req.fileName;
    std::int32_t format = GetFileFormatForFilterIndex(FileTypes, req.filterIndex);
    if (const auto typed = FormatOfExtension(FileTypes, fileName)) {
        format = *typed;
    } else if (const std::string ext = ExtensionOfFormat(FileTypes, format); !ext.empty()) {
        fileName += ext;
        // The dialog asked about the typed name only.
        std::error_code ec;
        if (std::filesystem::exists(fileName, ec) &&
            forms::MsgBox("\u201E" + fileTitle(fileName) + "\u201C ist bereits vorhanden.\r\nMöchten Sie die Datei ersetzen?",
                          forms::vbYesNo | forms::vbExclamation, req.title) != forms::vbYes)
            return -1;
    }
    dok_.currentFormat = format;
    // The title comes from the name as typed.
    const std::string title = fileTitle(req.fileName);
    const auto dot = title.find('.');
    if (base::Trim(dok_.CurDocSettings.DocTitle).empty() && dot != std::string::npos && dot > 0)
        dok_.CurDocSettings.DocTitle = title.substr(0, dot);
    const std::int32_t result = dok_.SaveDocAsFile(fileName, dok_.currentFormat);
    // The name and the type are kept whether the save worked or not.
    dok_.currentName = fileName;
    host_.writeSetting("LastSaveType", std::to_string(dok_.currentFormat));
    dok_.UpdateCaption();
    if (result == 1) dok_.CarryEditingTimeForward();
    return result;
}

void TextoraDokCommands::proposeCurrentFile(forms::DialogRequest& req) const {
    if (dok_.currentName.empty()) return;
    const std::filesystem::path current(dok_.currentName);
    req.fileName = current.filename().string();
    if (current.has_parent_path()) req.initDir = current.parent_path().string();
    const std::int16_t index = GetFilterIndexForFileFormat(FileTypes, dok_.currentFormat);
    if (index >= 1) req.filterIndex = index;
}

std::int32_t TextoraDokCommands::OpenDocProc() {
    const std::string name = dok_.currentName;
    const std::int32_t format = dok_.currentFormat;
    if (!CloseCurDoc()) return 0;
    // The open document as it stands once the question about its changes
    // is answered: a file that does not open leaves it so (its name, type,
    // settings and changed state), and the next save writes it where it was.
    const TextoraDocSettings settings = dok_.CurDocSettings;
    const bool modified = dok_.modified;
    const auto keepOpenDocument = [&] {
        dok_.currentName = name;
        dok_.currentFormat = format;
        dok_.CurDocSettings = settings;
        dok_.modified = modified;
        dok_.UpdateCaption();
    };
    if (saveMode == 1) {
        std::int32_t ignored = 0;
        host_.raiseOnOpenDocument(ignored);
        return 0;
    }
    if (saveMode != 2) return 0;
    forms::DialogRequest req;
    req.kind = forms::DialogKind::Open;
    req.title = lang::Sprache().ResS(2860);
    req.filter = CreateFileDialogFilter(FileTypes, false);
    req.filterIndex = preselectedFilter("LastOpenType");
    req.defaultExt = FileTypes.empty() ? std::string() : withoutDot(FileTypes.front().extension);
    req.flags = openFlags;
    req.initDir = DefaultDir;
    forms::backend().commonDialog(req);
    if (!req.ok) {
        keepOpenDocument();
        return 0;
    }
    // A document another editor has open is opened beside it only when the
    // user wants; a save over it asks again.
    if (!DokumentTrotzdemOeffnen(req.fileName)) {
        keepOpenDocument();
        return 0;
    }
    // The chosen type is remembered; the file is read as what it is.
    const std::int32_t chosen = GetFileFormatForFilterIndex(FileTypes, req.filterIndex);
    const std::int32_t result =
        dok_.LoadDocFromFile(req.fileName, FormatOfFileToOpen(FileTypes, req.fileName, chosen), true);
    host_.writeSetting("LastOpenType", std::to_string(chosen));
    if (result == 0) keepOpenDocument();
    return result;
}

void TextoraDokCommands::NewDocProc(std::int16_t sender) {
    if (saveMode == 2)
        InitNewDocument();
    else
        host_.raiseOnNewDocument(sender);
}

void TextoraDokCommands::InitNewDocument() {
    if (!CloseCurDoc()) return;
    host_.rebindFields();
    auto fresh = [this] {
        TextoraDocSettings s = NewDocSettings;
        s.doc.DocType = DocType;
        s.doc.DocTypeDesc = DocTypeDesc;
        dok_.ClearText();
        dok_.ApplyDocSettings(s, true, true, true);
    };
    fresh();
    if (UseDocTemplate) {
        if (dok_.LoadDocFromFile(TemplateFile, fmtTemplate, true) != 0) {
            TextoraDocSettings& c = dok_.CurDocSettings;
            c.doc.DocType = DocType;
            c.doc.DocTypeDesc = DocTypeDesc;
            c.TotalEditingTime = 0;
            c.Created = NowSystemTime();
            c.LastPrinted = c.LastSaved = c.Opened = SystemTime{};
            c.DocAuthor = NewDocSettings.DocAuthor;
            c.DocCompany = NewDocSettings.DocCompany;
        } else {
            lang::Sprache().MyMsgBox(780, 23800, forms::vbExclamation | forms::vbSystemModal,
                                     base::Variant(TemplateFile));
            fresh();
        }
    }
    dok_.MarkUnchanged();
    dok_.currentName.clear();
    dok_.currentFormat = 0;
    dok_.UpdateCaption();
}

std::int32_t TextoraDokCommands::AskSaveChanges(bool ask) {
    if (!ShowSaveChangesMsg) return forms::vbNo;
    // Nothing changed since the last save or load: nothing to ask.
    const bool changed = dok_.ChangedSinceSave();
    if (!ask) return changed ? forms::vbYes : forms::vbNo;
    if (!changed) return forms::vbNo;
    auto& s = lang::Sprache();
    const std::int16_t a = forms::MsgBox(s.ResS(23810), forms::vbYesNoCancel | forms::vbQuestion, s.ResS(21795));
    if (a == forms::vbYes) return forms::vbYes;
    if (a == forms::vbCancel) return forms::vbCancel;
    return forms::vbNo;
}

bool TextoraDokCommands::CloseCurDoc() {
    const std::int32_t answer = AskSaveChanges(true);
    bool goOn = true;
    if (answer == forms::vbYes) {
        const std::int32_t r = SaveDocProc();
        goOn = r != 0 && r != -1;
    } else if (answer == forms::vbCancel) {
        goOn = false;
    }
    if (answer == forms::vbYes || answer == forms::vbNo) {
        // Also after a failed save: the document has no name any more.
        dok_.currentName.clear();
        dok_.currentFormat = 0;
        dok_.UpdateCaption();
    }
    return goOn;
}

std::string TextoraDokCommands::Caption() const {
    std::string caption = lang::Sprache().ResS(6855);
    if (!dok_.currentName.empty()) caption += " [" + dok_.currentName + "]";
    return caption;
}

} // namespace documents
