// The text server's document half, without its window: the container a
// client gets and sets, the own document files (a compound file with the
// streams "DataBlock" and "SLDataSource" and both summary property sets),
// the foreign files the word-processor control writes itself (1 ANSI text,
// 5 RTF), the summary properties, the document statistics and the editing
// clock. The editor window owns one TextoraDok and implements its host.
//
// Store formats here: 1 ANSI text, 3 own document, 5 RTF, 65536 template
// (an own document handed to the control as 3). Container formats are 3
// and 65536; 2, 7 and 8 are refused with 0.
//
// Saving an own file writes a new compound file beside the target and
// renames it over the target only when the container and both property
// sets are written, so a failed save leaves the old file as it was; an own
// file replaced keeps its "SLDataSource" stream (serial letters rely on
// it). SaveDocAsFile and LoadDocFromFile return their result; the window
// raises OnDocumentSaved / OnDocumentLoaded with the path only for a
// result other than 0.
//
// Another workstation may have the same file open: while a document is
// open here, a holder note beside it names who has it (DokumentVermerk),
// unless another editor's note was there first. A save over a file that
// another holder has open, or that changed since it was read or last
// written here, asks before it replaces the file.
#pragma once

#include "textdoc/DokumentVermerk.h"
#include "textdoc/TextoraDokContainer.h"
#include "textdoc/cCompoundFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wordproc {
class TextControl;
}

namespace documents {

inline constexpr std::int32_t fmtAnsiText = 1;
inline constexpr std::int32_t fmtInternal = 3;
inline constexpr std::int32_t fmtRtf = 5;
inline constexpr std::int32_t fmtUnicodeText = 6; // UTF-16 little-endian behind its byte-order mark
inline constexpr std::int32_t fmtTemplate = 65536;

// The current document settings: the container's record and the summary
// part, which travels in the file's property sets.
struct TextoraDocSettings {
    DocSettings doc;
    std::string DocTitle, DocTheme, DocAuthor, DocManager, DocCompany, DocCategory, DocKeyWords, DocComment;
    std::string LastSavedBy;
    SystemTime LastPrinted, Created, LastSaved, Opened;
    std::int32_t TotalEditingTime = 0; // minutes
};

// The defaults of a new document: A4 portrait (2100 x 2970), margins left
// 200, top 200, right 150, bottom 250, header and footer 100, orientation
// 1, view mode 2, zoom 100, blank type description, password and address
// match, not read-only.
TextoraDocSettings InitDocSettings();

// What the editor window does for the document half.
class TextoraDokHost {
public:
    virtual ~TextoraDokHost() = default;
    virtual wordproc::TextControl& textControl() = 0;
    // The Error event of the automation class.
    virtual void raiseError(std::int32_t number, const std::string& description) = 0;
    // The error box "Textora-Error" with code, text and source.
    virtual void serverErrorBox(std::int32_t code, const std::string& text, const std::string& source);
    // Before a save that loses parts of a received file: message names the
    // format and the parts; true to save all the same (OK), false to keep
    // the file as it is (Cancel).
    virtual bool confirmSaveLoss(const std::string& message);
    // BeforeLoadingText (the client supplies the variable list).
    virtual void raiseBeforeLoadingText() {}
    // The password dialog: askToOpen true for "enter it to open"; true when
    // accepted (the dialog checks with addon::PasswordMatchesHash).
    virtual bool askDocPassword(bool askToOpen) = 0;
    // A new empty document (after a refused password).
    virtual void initNewDocument() = 0;
    // The field mode of the fields class (1 names, 2 contents) and the
    // pressed state of "ID_FIELDS".
    virtual std::int16_t fieldMode() const = 0;
    virtual void setFieldMode(std::int16_t mode) = 0;
    // Whether the user may switch the field view: a document whose view is
    // fixed (a print template, whose fields get their values per record
    // when printed) goes into foreign files with the fields' names, which a
    // print run from such a file makes into fields again; only the letters
    // of a run (mergingLetters) are written with their values.
    virtual bool fieldModeSwitchable() const { return true; }
    virtual bool mergingLetters() const { return false; }
    // Refreshes the field values (reRead: ask the client for dynamic ones).
    virtual void updateFields(bool reRead) { (void)reRead; }
    // The window's part of applying settings: headers and footers, the
    // address-match caption, the view mode.
    virtual void settingsApplied(const TextoraDocSettings& settings) { (void)settings; }
    // The caption of the address-match button.
    virtual void setAdrMatchCaption(const std::string& caption) { (void)caption; }
    // The current document name or format changed: update the caption.
    virtual void captionChanged() {}
    // A save or a load succeeded (OnDocumentSaved / OnDocumentLoaded with
    // the path); never called after a failure.
    virtual void documentSaved(const std::string& path) { (void)path; }
    virtual void documentLoaded(const std::string& path) { (void)path; }
    // The mouse pointer: busy while true.
    virtual void setBusy(bool busy) { (void)busy; }
};

// The current local time as a record (the runtime's clock).
SystemTime NowSystemTime();

// Word, line, character and paragraph counts of an ANSI text; the word
// count takes whether the control's plain text is empty.
std::int32_t CountWords(std::string_view ansi, bool plainTextEmpty);
std::int32_t CountParagraphs(std::string_view ansi);

// Whether path is an own document: a compound file whose "DataBlock"
// starts with the container marker, or a raw container file. Never
// throws; false for a missing or unreadable file.
bool IsValidTextoraFile(const std::string& path);

class TextoraDok {
public:
    explicit TextoraDok(TextoraDokHost& host);

    TextoraDocSettings CurDocSettings;
    std::string User;           // the current user (last author)
    std::string AppName;        // the calling program's name
    bool modified = false;      // the document's modified flag
    std::string currentName;    // the current document's path, "" none
    std::int32_t currentFormat = fmtInternal;

    // Copies settings into CurDocSettings and onto the control (margins,
    // page size in twips, zoom, read-only, view mode), lets the host apply
    // its part and clears the modified flag; then optionally the creation
    // time becomes now, DocAuthor the user and the editing clock starts.
    void ApplyDocSettings(const TextoraDocSettings& settings, bool setCreated, bool setAuthor, bool startClock);

    // The container of the current document in format: 1 done (doc
    // replaced), 0 refused or failed (doc untouched).
    std::int32_t GetDocument(std::vector<std::uint8_t>& doc, std::int32_t format, bool resetModified);
    // Puts a container into the editor: 1 done; 0 failed or password
    // refused; -1 not a container (error box with text 23780 when
    // showErrorMsg, the editor untouched).
    std::int32_t SetDocument(const std::vector<std::uint8_t>& doc, std::int32_t format, bool showErrorMsg);
    // Writes the document to fileName: 1 done (the modified flag cleared),
    // 0 failed or not wanted (the old file stays): when another holder has
    // the file open, or it changed since it was read or written here, the
    // user is asked first.
    std::int32_t SaveDocAsFile(const std::string& fileName, std::int32_t format);
    // Writes a copy of the document to fileName (1 done, 0 failed) and
    // leaves the modified flag, the current name and format alone; no
    // saved notification.
    std::int32_t SaveCopyAsFile(const std::string& fileName, std::int32_t format);
    // Loads a file: nonzero done (current name and format set), 0 failed.
    std::int32_t LoadDocFromFile(const std::string& fileName, std::int32_t format, bool showErrorMsg);
    // Both property sets of filePath into CurDocSettings: 1 read.
    std::int32_t ReadSummaryInformation(const std::string& filePath, bool showErrorMsg);
    // Both property sets from CurDocSettings and the counts: 1 written.
    std::int32_t WriteSummaryInformation(const std::string& filePath, bool showErrorMsg);

    // The document as it stands now is the saved one: the modified flag is
    // cleared and its text, settings and summary are remembered.
    void MarkUnchanged();
    // Whether the modified flag is set and the document differs from what
    // MarkUnchanged remembered (a print that showed the fields' contents
    // for a while and put them back changed nothing). Without a
    // remembered state the flag decides.
    bool ChangedSinceSave();

    // Empties the control's text (a new document).
    void ClearText();
    // Tells the host that the caption changed; a document left (the current
    // name is another now) gives up its holder note.
    void UpdateCaption();

    std::int32_t GetWordsCount() const;
    std::int32_t GetLinesCount() const;
    std::int32_t GetCharsCount() const;
    std::int32_t GetParagraphsCount(bool selectionOnly) const;

    // The editing clock: the stored total plus the whole minutes since
    // the clock started.
    void RestartEditingClock();
    std::int32_t CurrentEditingTime() const;
    // After a save that returned 1: the stored total takes the current
    // total and the clock restarts.
    void CarryEditingTimeForward();

private:
    std::int32_t saveFile(const std::string& fileName, std::int32_t format);
    std::int32_t saveOwnFile(const std::string& fileName, std::int32_t format);
    std::int32_t loadOwnFile(const std::string& fileName, std::int32_t format, bool showErrorMsg);

    // Text, settings and summary in one text, to compare states.
    std::string stateFingerprint();

    // Whether fileName may be replaced: asks when another holder has it
    // open or it changed since this editor read or wrote it.
    bool mayReplace(const std::string& fileName);
    // The file as it stands now is the one this editor has open.
    void opened(const std::string& fileName, bool takeNote);

    TextoraDokHost& host_;
    DokumentVermerk note_;      // while this editor has a document open
    std::string openedName_;    // the file read or written last
    DateiStand openedState_;    // its state then
    std::optional<std::vector<std::uint8_t>> openedBlock_; // its "DataBlock" then, for an own file
    std::uint32_t clockStart_ = 0;
    std::optional<std::string> unchangedState_; // the state MarkUnchanged remembered
};

} // namespace documents
