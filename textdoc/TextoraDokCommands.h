// New, Open, Save, Save as and Close of the text server's editor, without
// its window: the save mode decides whether the editor stores files itself
// (2, standalone) or its client does (1, master: the events below), the
// file dialogs take their filters from the file-type table and remember the
// last type chosen, and a new document starts from the template.
#pragma once

#include "textdoc/TextoraDok.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace forms {
struct DialogRequest;
}

namespace documents {

// One entry of the file-type table: description, extension with its dot,
// enabled, store format.
struct TextoraFileType {
    std::string description;
    std::string extension;
    bool enabled = true;
    std::int32_t storeFormat = 0;
};

// The seven default entries (own document, template, Word, web page, RTF,
// plain text, PDF), all enabled.
std::vector<TextoraFileType> DefaultFileTypes();

// description "|*" extension "|" for each enabled entry, leaving out the
// PDF entry (format 12) unless for saving; count receives how many. For
// opening, the Word entry (".doc") also lists "*.docx".
std::string CreateFileDialogFilter(const std::vector<TextoraFileType>& table, bool forSave,
                                   std::int16_t* count = nullptr);
// The 1-based position among the enabled entries of the first enabled one
// with format; -1 when there is none.
std::int16_t GetFilterIndexForFileFormat(const std::vector<TextoraFileType>& table, std::int32_t format);
// The format of the enabled entry at index; 3 below 1 or beyond them.
std::int32_t GetFileFormatForFilterIndex(const std::vector<TextoraFileType>& table, std::int32_t index);
// The format to read a file chosen for opening in: RTF when the file
// begins as one, else the format of the enabled entry whose extension the
// file's name ends with (case ignored), else the chosen filter's format.
// So a chosen filter that does not fit the file does not make it damaged.
std::int32_t FormatOfFileToOpen(const std::vector<TextoraFileType>& table, const std::string& fileName,
                                std::int32_t chosen);

// The format of the enabled entry whose extension the file's name ends
// with (case ignored; ".docx" counts as the Word entry's ".doc"); nullopt
// for none.
std::optional<std::int32_t> FormatOfExtension(const std::vector<TextoraFileType>& table, const std::string& fileName);
// The extension (with its dot) of the first enabled entry with format; ""
// for none.
std::string ExtensionOfFormat(const std::vector<TextoraFileType>& table, std::int32_t format);

// What the window and its automation class supply to the commands.
class TextoraCommandsHost {
public:
    virtual ~TextoraCommandsHost() = default;
    // The client's events; the result arguments are by reference.
    virtual void raiseOnSaveDocument(const std::string& name, std::int32_t& result) = 0;
    virtual void raiseOnSaveDocumentAs(const std::string& name, std::int32_t& result) = 0;
    virtual void raiseOnOpenDocument(std::int32_t& result) = 0;
    virtual void raiseOnNewDocument(std::int16_t sender) = 0;
    // "LastOpenType" / "LastSaveType" under the editor's registry key.
    virtual std::optional<std::string> readSetting(const std::string& name) = 0;
    virtual void writeSetting(const std::string& name, const std::string& value) = 0;
    // The fields class is handed the control again (a new document).
    virtual void rebindFields() {}
};

class TextoraDokCommands {
public:
    TextoraDokCommands(TextoraDok& dok, TextoraCommandsHost& host);

    std::int32_t saveMode = 1;                 // 1 master, 2 standalone
    std::int32_t DefaultStoreFormat = 0;       // 0 none
    std::string DefaultDir;
    bool ShowSaveChangesMsg = true;
    std::string TemplateFile = "Normal.ztv";
    bool UseDocTemplate = true;
    std::int32_t DocType = 0;                  // the client's values for new documents
    std::string DocTypeDesc;
    TextoraDocSettings NewDocSettings = InitDocSettings();
    std::vector<TextoraFileType> FileTypes = DefaultFileTypes();

    // 1 saved, 0 not saved, -1 cancelled in the save dialog. A result of 1
    // carries the editing clock forward. Save as takes the type from a
    // typed extension of a known type, else adds the chosen type's
    // extension to the name (asking before it replaces a file).
    std::int32_t SaveDocProc();
    std::int32_t SaveDocAsProc();
    // Closes the current document and opens a file the user chooses; the
    // result of loading it (0 when stopped or cancelled). A cancelled
    // dialog or a file that does not load leaves the open document's name,
    // type, settings and changed state as they were.
    std::int32_t OpenDocProc();
    // Save mode 2: a new document; otherwise OnNewDocument with sender.
    void NewDocProc(std::int16_t sender);
    void InitNewDocument();
    // Asks about unsaved changes; true when the caller may go on.
    bool CloseCurDoc();
    // 6 save, 7 do not save, 2 cancel.
    std::int32_t AskSaveChanges(bool ask);
    // Language text 6855, with " [" name "]" when a name is set.
    std::string Caption() const;

private:
    std::int16_t preselectedFilter(const char* setting);
    // A document with a name proposes that name, its folder and its type.
    void proposeCurrentFile(forms::DialogRequest& req) const;
    TextoraDok& dok_;
    TextoraCommandsHost& host_;
};

} // namespace documents
