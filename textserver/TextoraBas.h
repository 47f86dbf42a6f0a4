// The process-wide state of a Textora server process and its module
// services: start-up defaults, the file-type table, the server's own
// registry settings, the error box, the document settings record with its
// defaults and how it is applied to the editor, the edit-time clock, the
// date-time texts and the mail presence check.
//
// One copy per process: every TextoraCls object starts its own process, so
// the module state belongs to that one object (and its editor window).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace forms {
class Form;
}

namespace lang {
class YQ4AllgemCls;
}

namespace textserver {

class TextoraCls;

// The system's local-time structure; all fields zero = not set.
struct DocDateTime {
    std::int16_t Year = 0, Month = 0, DayOfWeek = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Milliseconds = 0;
    bool operator==(const DocDateTime&) const = default;
};

// The settings of one document. Fields marked fixed n hold exactly n
// characters (cut or padded with blanks by fixedText); lengths in tenths
// of a millimetre.
struct DocSettings {
    std::int32_t DocType = 0;
    std::int32_t reserved = 0;
    std::string DocTypeDesc;  // fixed 50
    std::string Template;     // fixed 256
    std::string Password;     // fixed 30
    std::int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    std::int32_t PageHeight = 0, PageWidth = 0;
    std::int32_t MarginHeader = 0, MarginFooter = 0;
    std::int32_t MarginHeaderFirstPage = 0, MarginFooterFirstPage = 0;
    std::int32_t Orientation = 0;
    std::int16_t HFFirstPageDifferent = 0;
    std::int32_t DocViewMode = 0;
    std::int16_t Zoom = 0;
    std::int16_t FieldMode = 0;
    std::int16_t DocReadOnly = 0;
    std::string AdrMatch;     // fixed 20
    std::string DocTitle, DocTheme, DocAuthor, DocManager, DocCompany, DocCategory, DocKeyWords, DocComment,
        DocLastSavedFrom;
    DocDateTime DocPrinted, DocCreated, DocLastEdit, DocOpened;
    std::int32_t DocEditTime = 0; // minutes
};

// The first 24 bytes of a document container.
struct DocContainerHeader {
    std::string Marker;       // 12 ANSI characters "TEXTORA__DOC"
    std::int32_t Version = 0;
    std::int32_t Offset = 0;  // of the word-processor data
    std::int32_t Length = 0;  // of the word-processor data
};

struct FileTypeEntry {
    std::string Text;
    std::string Extension;
    std::string Enabled;      // kept as text, "True" at start
    std::int32_t StoreFormat = 0;
};

// The module state of the server process.
struct ModuleState {
    std::shared_ptr<TextoraCls> ServerObject; // held from creation until the editor unloads
    bool EditorInitialised = false;
    bool EditorShown = false;
    DocSettings CurrentDoc, NewDocDefaults;
    std::array<FileTypeEntry, 8> FileTypes;   // rows 1 to 7; 0 unused
    std::string DateFormat, TimeFormat;       // of date and time fields
    std::string AppName, User, DocStoreName, DefaultDir;
    std::int32_t DocStoreFormat = 0;
    std::int32_t FormatCopyMode = 0;          // 0 off, 1 once, 2 repeatedly
    std::int32_t DoubleClickTime = 0;
    std::string PendingDocTypeDesc;
    std::int32_t PendingDocType = 0;
    std::string ResFile;
    std::int32_t Language = 0;
    std::int32_t SaveMode = 0;
    bool Modified = false;
    std::int32_t DefaultStoreFormat = 0;
    std::int32_t InvisibleMenus = 0;
    std::string TemplateFile;
    bool UseDocTemplate = false;
    bool AutoReplaceFieldsOnPrinting = false, FieldModeEnabled = false, ShowSaveChangesMsg = false;
    // While a serial replacement hands out its letters (their saves keep
    // the fields' values).
    bool MergingLetters = false;
    bool AdrMatchEnabled = false;
    std::uint32_t EditClockStart = 0;         // tick count when the edit clock started
};

ModuleState& Module();

// The general-routines object of the process (help, temporary folder).
lang::YQ4AllgemCls& TextoraAllgem();

// Text of exactly n characters: cut, or padded with blanks.
std::string fixedText(const std::string& text, std::size_t n);

// The registry key of the server's own settings, followed by a form name.
inline constexpr const char* kTextoraKey = "Software\\ING. ZELM - Die Quillmarode GmbH\\Textora\\4.0\\";

namespace TextoraBas {

// Start-up defaults of the process (once, from the creation of TextoraCls).
void InitServerDefaults();
// Texts of file-type rows 1 to 6 from the language texts; row 7 reset.
void TranslateFileTypes();
// The system-modal error box "Textora-Error" with number, description and source.
void ShowErrorBox(std::int32_t number, const std::string& description, const std::string& source);
// Writes a string value (root: the hive's handle value); 1 written, 0 failed
// (the Error event is raised with "Unbekannter Fehler.").
std::int32_t RegSetValue(std::uint32_t root, const std::string& key, const std::string& name, const std::string& data);
// Reads a string value into text; 1 when the value exists (text unchanged
// for values of other types), 0 when key or value is missing.
std::int32_t RegGetValue(std::uint32_t root, const std::string& key, const std::string& name, std::string& text);
void InitDocSettings(DocSettings& d);
void InitDocHeader(DocContainerHeader& h);
// Resets the editor's control, takes record as the current document and
// applies margins, page size, zoom, read-only, the address-match caption and
// the view mode; clears Modified; then the creation date, author and clock
// as asked. Without a loaded editor only the record and the flags change.
void ApplyDocSettings(const DocSettings& record, bool setCreated, bool setAuthor, bool startClock);
// Stored edit minutes plus the whole minutes since the clock started.
std::int32_t GetEditMinutes();
// Restarts the clock; returns an all-zero date-time.
DocDateTime RestartEditClock();
// Places a dialog in the middle of the editor window (of the screen when
// the editor is not loaded).
void CenterFormOnEditor(forms::Form& form);
// The context help of a window, only when a help path and name are set.
void ShowContextHelp(forms::Form& form);
// True when the mail value reads exactly "1".
bool IsMAPIInstalled();
// Equal after removing blanks at both ends.
bool PasswordsMatch(const std::string& text1, const std::string& text2);
// The 30-character password field of a password: a salted one-way hash,
// padded with blanks. The password text itself is kept nowhere and the
// document text is not enciphered by it.
std::string HashPassword(const std::string& text);
// True when the entered text is the password the field holds.
bool PasswordMatchesField(const std::string& entered, const std::string& field);
// Long date, a blank and long time; "" when day or month <= 0 or year < 1602.
std::string FormatDocDateTime(const DocDateTime& d);
DocDateTime GetLocalDateTime();

} // namespace TextoraBas
} // namespace textserver
