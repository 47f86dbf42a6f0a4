// The word-processor control: a custom control that edits a Document, lays
// it out for the screen or for a printer, paints it with caret, selection
// and zoom, and works with its companions (ruler, button bar, status bar).
//
// Positions and lengths count in the plain text (one LF per paragraph end).
// A selection is an anchor and a caret; SelStart is the smaller of the two.
// Character-format setters apply to the selection; without one they set the
// format that the next typed text takes. Paragraph-format setters apply to
// every paragraph the selection touches.
//
// The members that callers reach by dispatch id are listed in one table
// (dispatchTable()): property(id), setProperty(id, value) and invoke(id,
// args) go through it, so each id has one member. Errors are the runtime's:
// 380 for a value out of range, 438 for an id the control does not have,
// 20029 for RTF it cannot read (with the byte offset and reason).
//
// Notifications: Change (the text changed), PosChange (the caret moved),
// FontChanged (the character format at the caret changed by the user),
// ZoomChanged; and the stock KeyDown / KeyPress / KeyUp / MouseDown /
// MouseMove / MouseUp events with their by-reference arguments, raised
// before the control acts on a key (KeyCode = 0 swallows it).
//
// Undo keeps the last 100 edits (typing in one run is one edit).
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Layout.h"
#include "platform/forms/FileContent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
struct DeviceCaps;
}

namespace wordproc {

struct RtfSectionParts;
class Ruler;
class ButtonBar;
class StatusBar;

// Formats of load and save.
inline constexpr int fmtAnsiText = 1;    // plain text in the ANSI code page (Windows-1252), both ways
inline constexpr int fmtOwn = 3;
inline constexpr int fmtRtf = 5;
inline constexpr int fmtHtml = 4;        // written here; files read through LibreOffice
inline constexpr int fmtUnicodeText = 6; // UTF-16 little-endian with its byte-order mark
inline constexpr int fmtMsWord = 9;      // files only, through LibreOffice (read and written)
inline constexpr int fmtPdf = 12;        // a file only: every page printed on the PDF printer

// The control's error for RTF it cannot read.
inline constexpr int errRtfUnreadable = 20029;

// Window messages the control answers.
inline constexpr forms::UINT msgLineCount = 1139;    // lines of the laid-out text
inline constexpr forms::UINT msgLineStart = 1140;    // wParam line (from 0): its first position
inline constexpr forms::UINT msgFontStep = 1177;     // wParam 1 larger, 0 smaller
inline constexpr forms::UINT msgSetPrinter = 2037;   // lParam "device,driver,port" (const char*)
inline constexpr forms::UINT msgObjectInfo = 1235;   // wParam object id, lParam its 60-byte record; 0 none
inline constexpr forms::UINT msgHeaderOrFooter = 1290; // the active header/footer part, 0 in the main text

class TextControl : public forms::CustomControl, public forms::FileContentControl {
public:
    TextControl(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~TextControl() override;
    std::string_view TypeName() const override { return "TXTextControl"; }

    Document& document() { return doc_; }
    const Document& document() const { return doc_; }
    Layout& layout();

    // ----------------------------------------------------- text, selection
    std::string text() const;
    // Replaces the whole content by plain text in the current format.
    void setText(const std::string& text);
    std::int32_t selStart() const;
    // Moves the caret (nothing selected); clamped to the text.
    void setSelStart(std::int32_t pos);
    std::int32_t selLength() const;
    // -1 selects to the end of the text; others are clamped.
    void setSelLength(std::int32_t len);
    std::string selText() const;
    // Replaces the selection (or inserts at the caret); the caret goes behind it.
    void setSelText(const std::string& text);
    void selectAll();

    // Load (format 1 plain, 6 Unicode text, 3 and 5 RTF) into the document
    // or the selection. RTF the reader refuses raises 20029; an unknown
    // format (HTML among them) or Unicode text of an odd length 380.
    void load(const std::string& data, int format, bool intoSelection);
    // The document or the selection as plain text (format 1), Unicode text
    // (6), HTML (4) or RTF (3, 5).
    std::string save(int format, bool selectionOnly) const;
    // FileContentControl: the same through a file (53 / 75 for file errors);
    // a save replaces the file only once the new content is whole. An RTF
    // file (5) is written with its headers and footers; a whole RTF, Word or
    // HTML file read brings its page size and margins where it gives them. Saving
    // format 12 prints every page into a PDF file. Word files (9) and HTML
    // files (4) are read as the RTF LibreOffice makes of them, Word files
    // written from the document's RTF the same way; without LibreOffice
    // these raise 429, a conversion that writes nothing 75.
    void Save(const std::string& file, std::int16_t format) override;
    void Load(const std::string& file, std::int16_t format) override;
    // Loads a file's content as the document or into the selection; a
    // missing file raises 53.
    void loadFile(const std::string& file, std::int16_t format, bool intoSelection);
    // What the last load found wrong in an RTF text it still took: the text
    // ended before its groups closed (a cut-off file), with the file's name
    // for a load from a file; empty after a whole text. Callers show it.
    std::string loadWarning() const override { return loadWarning_; }
    // The parts of the file last opened that the document does not hold
    // (merged cells, nested tables, list levels ...), which a save in a
    // format with formats loses; empty for a document made here.
    const std::vector<std::string>& unkeptParts() const { return unkept_; }
    // What a save as format would lose, said before it: "Beim Speichern als
    // RTF gehen verloren: verbundene Zellen, Listenebenen."; empty when
    // nothing is lost or the format keeps no formats anyway.
    std::string saveLossWarning(std::int16_t format) const;

    // ------------------------------------------------------ character format
    bool formatSelection() const { return formatSelection_; }
    void setFormatSelection(bool on) { formatSelection_ = on; }
    CharFormat selectionFormat() const;
    void changeCharFormat(const std::function<void(CharFormat&)>& change);
    bool fontBold() const { return selectionFormat().bold; }
    void setFontBold(bool on);
    bool fontItalic() const { return selectionFormat().italic; }
    void setFontItalic(bool on);
    bool fontStrikethru() const { return selectionFormat().strike; }
    void setFontStrikethru(bool on);
    bool fontUnderline() const { return selectionFormat().underline != Underline::None; }
    void setFontUnderline(bool on);
    std::int16_t underlineStyle() const { return static_cast<std::int16_t>(selectionFormat().underline); }
    void setUnderlineStyle(std::int16_t style);
    std::string fontName() const { return selectionFormat().font; }
    void setFontName(const std::string& name);
    // Points; 1 to 1638, else 380.
    double fontSize() const { return selectionFormat().halfPoints / 2.0; }
    void setFontSize(double points);
    // 0x00BBGGRR; the automatic colour reads as 0 (text) and 0xFFFFFF (background).
    std::int32_t textColor() const;
    void setTextColor(std::int32_t color);
    std::int32_t textBackColor() const;
    void setTextBackColor(std::int32_t color);
    // Steps the size to the next larger or smaller of the usual sizes.
    void stepFontSize(bool larger);

    // ------------------------------------------------------ paragraph format
    ParaFormat paragraphFormat() const;
    void changeParaFormat(const std::function<void(ParaFormat&)>& change);
    // 0 left, 1 right, 2 centre, 3 justified; others 380.
    std::int16_t alignment() const { return static_cast<std::int16_t>(paragraphFormat().align); }
    void setAlignment(std::int16_t a);
    std::int32_t indentLeft() const { return paragraphFormat().leftIndent; }
    void setIndentLeft(std::int32_t twips);
    std::int32_t indentRight() const { return paragraphFormat().rightIndent; }
    void setIndentRight(std::int32_t twips);
    // The current tab stop (1 to 14) and its position (0 = none, twips).
    std::int16_t currentTab() const { return currentTab_; }
    void setCurrentTab(std::int16_t n);
    std::int32_t tabPosition() const;
    void setTabPosition(std::int32_t twips);
    // The current tab stop's kind: 1 left, 2 right, 3 centred, 4 decimal;
    // others 380. A position set afterwards makes the stop left-aligned.
    std::int16_t tabType() const;
    void setTabType(std::int16_t type);
    // The paragraph values by dispatch id: the frame's distance 17 and line
    // width 18 (twips; -1 read over paragraphs that differ) and style 19
    // (read: 1 left, 2 right, 4 top, 8 bottom, 16 tab lines, 64 double line,
    // 128 connected, those all selected paragraphs have; written: the low
    // byte switches on, the high byte off, 32 in the low byte a single line),
    // line spacing 53, first-line indent 77, space before 78 and after 79.
    std::int32_t paragraphValue(int dispid) const;
    void setParagraphValue(int dispid, std::int32_t v);
    // List attribute sets: 155 reads 1 (none), 2 (bullets) or 4 (numbers);
    // set A (153, 6 values) holds bullets, set B (154, 10 values) numbers.
    std::int32_t listKind() const;
    void setListSelector(std::int32_t selector);
    base::Variant listValue(int set, int index) const;
    void setListValue(int set, int index, const base::Variant& v);
    // The list attribute sets being written before their selector applies them.
    struct ListStage;

    // ---------------------------------------------------------------- page
    const PageSetup& page() const { return doc_.page(); }
    void setPage(const PageSetup& p);
    std::int32_t pageCount();

    // ----------------------------------------------------------------- view
    // 10 to 400 percent, else 380.
    std::int16_t zoom() const { return zoom_; }
    void setZoom(std::int16_t percent);
    bool controlChars() const { return controlChars_; }
    void setControlChars(bool on);
    bool insertMode() const { return insert_; }
    void setInsertMode(bool on) { insert_ = on; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    std::int32_t viewMode() const { return viewMode_; }
    void setViewMode(std::int32_t m) { viewMode_ = m; }
    // The vertical scroll position: twips of the text above the view, 0 at
    // the top; at most verticalScrollMax, the text's height less the view's
    // (0 when the whole text shows). Setting it clamps to that range.
    int verticalScroll() const { return scrollY_; }
    int verticalScrollMax();
    void setVerticalScroll(int twips);
    // The view's height in twips of the text (at the zoom).
    int viewHeightTwips() const;
    // While locked the control neither lays out nor paints; unlocking does both.
    bool updateLocked() const { return locked_; }
    void setUpdateLocked(bool on);
    void refresh();

    // ---------------------------------------------------------------- editing
    bool canUndo() const;
    bool canRedo() const;
    // The kind of the step undo / redo would take back: 0 none, 1 typing or
    // inserting, 2 deleting, 3 formatting.
    std::int16_t undoKind() const;
    std::int16_t redoKind() const;
    // The position of the character under a point of the client area
    // (twips, as the mouse events give it); -1 outside the area or below
    // the text.
    std::int32_t charIndexAt(std::int32_t x, std::int32_t y);
    void undo();
    void redo();
    // 1 cut, 2 copy, 3 paste, 4 delete the selection; others 380. Copied
    // text goes as plain text and RTF, its whole fields with their data
    // beside them; pasted RTF brings the fields back under fresh ids.
    void clipboard(std::int16_t action);
    // The paragraph dialog (ParagraphDialog.h), modal over the control's
    // form; true when OK wrote the values. False, showing nothing, when
    // read-only.
    bool paragraphDialog();
    // Whether there is a selection to cut or copy; whether the clipboard
    // holds text or RTF that can be pasted here (not read-only).
    bool canCopy() const { return selLength() > 0; }
    bool canPaste() const;

    // -------------------------------------------------------------- printing
    // Lays the text out for the named printer (the screen when empty).
    void setPrinter(const std::string& deviceName);
    const std::string& printerName() const { return printer_; }
    std::int32_t printDevice() const { return printDevice_; }
    void setPrintDevice(std::int32_t hdc) { printDevice_ = hdc; }
    // Prints pages first..last (from 1, clamped) in copies on the printer
    // of setPrinter (the runtime's Printer when none): errors 482 / 75.
    void print(const std::string& jobName, std::int32_t first, std::int32_t last, std::int32_t copies);
    // Prints every page on the PDF printer into file (replaced once whole).
    void printPdf(const std::string& file);

    // -------------------------------------------------------------- pictures
    // Pictures stand as characters in the text (see Picture.h) or are
    // placed on the page (see PlacedPicture.h); both are the document's
    // objects, numbered from 1 in text order (a placed picture at its
    // anchor, before a character at the same place).
    // Inserts the PNG or JPEG file as a character at pos (-1: the caret,
    // replacing the selection) at the scales in percent (scale 1
    // horizontal, scale 2 vertical; 0 or less: 100). A missing file raises
    // 53, bytes that are no readable picture 481; the text stays unchanged.
    // False when read-only.
    bool insertPictureFile(const std::string& file, std::int32_t pos, std::int32_t scaleX, std::int32_t scaleY);
    // Places the PNG or JPEG file on the page, anchored to the paragraph at
    // the caret: x twips from the text area's left edge, y twips below the
    // top of that paragraph, at the scales in percent (0 or less: 100), with
    // the text flow (2 round the picture, 3 or 0 the picture in front) and the
    // distances to the text (left, top, right, bottom; twips, 0 to 31680).
    // Errors as insertPictureFile, 380 for another flow or distance. Clears
    // the undo history (its steps cannot hold the picture's place). False
    // when read-only.
    bool insertPlacedPictureFile(const std::string& file, std::int32_t x, std::int32_t y, std::int32_t scaleX,
                                 std::int32_t scaleY, std::int32_t flow, const std::array<std::int32_t, 4>& distances);
    std::int16_t pictureCount() const;
    // The current object (0: none): a placed picture chosen by a click or
    // by number until the selection moves or the text changes, else the
    // picture character the selection covers exactly. Setting n selects
    // object n (a placed one: the caret goes to its anchor), 0 leaves the
    // selection, others raise 380.
    std::int16_t currentObject() const;
    void setCurrentObject(std::int16_t n);
    // The current picture's scale 1 (horizontal) or 2 (vertical), percent;
    // 0 without a current picture. Setting one without a current picture,
    // or a value outside 1 to 32767, raises 380.
    std::int32_t objectScale(int which) const;
    void setObjectScale(int which, std::int32_t percent);
    // The open dialog's filter for picture files.
    static std::string pictureFilter();
    // Fills the 60-byte record of message 1235 for object id (0: the
    // current object): at 2 the embed mode (16-bit; 1 a character, 2
    // placed), at 4 its text position, at 8 and 12 its left and top edge
    // (twips from the text area of its page), at 16 and 20 its width and
    // height (32-bit each, little-endian); bytes 24 to 59 cleared. False,
    // with the record untouched, for no such object.
    bool objectInfo(std::int32_t id, std::uint8_t* record);

    // ---------------------------------------------------------------- search
    // Find options: findMatchCase compares case; findNoMessage (the
    // control shows no message box in any case).
    static constexpr std::int32_t findMatchCase = 4;
    static constexpr std::int32_t findNoMessage = 16;
    // The first match of what from start (-1: from the caret), which
    // becomes the selection; -1 when there is none or what is empty.
    std::int32_t find(const std::string& what, std::int32_t start, std::int32_t options);

    // ---------------------------------------------------------------- fields
    // Field ids are the control's, from 1, unique over all text parts. The
    // current field (0: none) is the one the per-field members address.
    // Inserts text at the caret (replacing the selection) as a new field,
    // which becomes the current one; false when read-only.
    bool insertField(const std::string& text);
    std::int16_t currentField() const { return currentField_; }
    // An id of no field of the active text raises 380.
    void setCurrentField(std::int16_t id);
    // The current field's text, start and end; 380 without one.
    std::string fieldText() const;
    void setFieldText(const std::string& text);
    std::int32_t fieldStart() const;
    std::int32_t fieldEnd() const;
    // Removes the current field: with its text, or leaving it as plain text.
    void deleteField(bool withText);
    // The field after the given one in the active text (0: the first); 0 at the end.
    std::int16_t nextField(std::int16_t after) const;
    // Per-field values by id (380 for an unknown id).
    std::string fieldData(std::int16_t id) const;
    void setFieldData(std::int16_t id, const std::string& data);
    Field& field(std::int16_t id);
    const Field& field(std::int16_t id) const;

    // ---------------------------------------------------------------- tables
    // Tables of the active text, by id (1 to 32767). Rows and columns count
    // from 1; a cell's start counts from 1 (its first character's position
    // plus one), its length excludes its end mark. Members naming a table or
    // cell the text does not hold raise 380.
    //
    // Inserts rows x cols empty cells sharing the text width, at pos (-1:
    // the caret; before the paragraph pos begins, else behind the one that
    // holds it); id 0 takes the smallest free id. Returns the id, 0 when
    // refused (read-only, pos in a table, id in use, fewer than one or more
    // than maxTableRows / maxTableColumns rows or columns).
    static constexpr std::int16_t maxTableRows = 1000;
    static constexpr std::int16_t maxTableColumns = 63;
    std::int16_t insertTable(std::int32_t rows, std::int32_t cols, std::int32_t pos = -1, std::int32_t id = 0);
    // Whether a table can go in at the caret (not read-only, not in a table).
    bool canInsertTable() const;
    // The table at the input position, the start of the selection (0: none),
    // and the column and row there.
    std::int16_t tableAtCaret() const;
    std::int16_t tableColumnAtCaret() const;
    std::int16_t tableRowAtCaret() const;
    std::int16_t tableRows(std::int32_t id) const;
    std::int16_t tableColumns(std::int32_t id) const;
    std::string cellText(std::int32_t id, std::int32_t row, std::int32_t col) const;
    void setCellText(std::int32_t id, std::int32_t row, std::int32_t col, const std::string& text);
    // Attributes: 1 the cell's width, 8 the width of the line under it
    // (twips, 0 to 255, 0: none); others 380.
    static constexpr std::int32_t cellWidth = 1;
    static constexpr std::int32_t cellRule = 8;
    std::int32_t cellAttribute(std::int32_t id, std::int32_t row, std::int32_t col, std::int32_t which) const;
    void setCellAttribute(std::int32_t id, std::int32_t row, std::int32_t col, std::int32_t which, std::int32_t value);
    std::int32_t cellStart(std::int32_t id, std::int32_t row, std::int32_t col) const;
    std::int32_t cellLength(std::int32_t id, std::int32_t row, std::int32_t col) const;
    // The tables in document order: continuation 0 gives the first one's id
    // and the continuation for the next; id 0 (and 0) after the last.
    std::int16_t nextTable(std::int32_t& continuation) const;
    // Removes the rows (or the columns) of the cells the selection touches;
    // a table left without cells is gone. False when it touches no table.
    bool deleteTableRows();
    bool deleteTableColumns();
    // Inserts count empty rows above (where 1) or below (2) the row at the
    // caret, or one empty column left (1) or right (2) of the caret's
    // column; the caret goes into the first new cell. False, with nothing
    // changed, off a table, when read-only or beyond maxTableRows /
    // maxTableColumns; 380 for another where or a count below 1.
    bool insertTableRows(std::int32_t where, std::int32_t count);
    // The Tab key in a table: the next cell (back: the one before) with its
    // text selected; Tab in the last cell adds a row below (not when
    // read-only) and puts the caret into its first cell.
    void tabToCell(bool back);
    bool insertTableColumn(std::int32_t where);
    // Whether a row / a column can go in at the caret.
    bool canInsertTableRow() const;
    bool canInsertTableColumn() const;
    // Whether the selection touches a table whose rows / columns can go.
    bool canDeleteTableRows() const;
    bool canDeleteTableColumns() const { return canDeleteTableRows(); }

    // ------------------------------------------------------ headers, footers
    // Parts: 1 header, 2 first-page header, 4 footer, 8 first-page footer;
    // 0 or 16 the main text. The set of parts present is a bit set.
    std::int32_t headerFooterParts() const { return partsPresent_; }
    // Parts added start empty, parts left out are dropped with their text.
    void setHeaderFooterParts(std::int32_t parts);
    // Puts the caret into a part (16 or 0: the main text); false when the
    // document has no such part.
    bool activatePart(std::int32_t part);
    // Activates the part and selects all of its text; false when absent.
    bool selectPart(std::int32_t part);
    std::int32_t activePart() const { return activePart_; }
    // Distance of a part from the page edge, twips.
    std::int32_t partDistance(std::int32_t part) const;
    void setPartDistance(std::int32_t part, std::int32_t twips);
    // The text of a part that is not active (the main text for 16); empty
    // for a part not present.
    const Document* partDocument(std::int32_t part) const;

    // Paints page (from 1) of the main text with its header and footer onto
    // canvas, whose mapping is twips from the sheet's corner; offsetX/Y are
    // the sheet corner's place in those twips (the printable area's offset).
    void paintPage(gfx::Canvas& canvas, std::int32_t page, int offsetX = 0, int offsetY = 0);
    // Prints page (from 1) onto the canvas of the print device (property
    // 26), at the device's resolution; 380 for a page outside the text, 5
    // for a device that names no canvas.
    void printPageOnDevice(std::int32_t page);

    // ------------------------------------------------------------ companions
    void setStatusBar(StatusBar* bar);
    void setRuler(Ruler* ruler);
    void setButtonBar(ButtonBar* bar);
    StatusBar* statusBar() const { return statusBar_; }

    // --------------------------------------------------------- dispatch ids
    base::Variant property(int dispid, int index = -1) const;
    void setProperty(int dispid, const base::Variant& value, int index = -1);
    base::Variant invoke(int dispid, const std::vector<base::Variant>& args);
    struct Member;
    static const std::vector<Member>& dispatchTable();

    // ----------------------------------------------------- notifications
    forms::Event<> PosChange;
    forms::Event<> FontChanged;
    forms::Event<> ZoomChanged;
    // The vertical scroll position changed (the wheel, scroll messages, a
    // caret that left the view).
    forms::Event<> VScrolled;
    // A header or footer part became the active text (its part code); the
    // main text became active again.
    forms::Event<std::int32_t> HeaderFooterActivated;
    forms::Event<> MainTextActivated;
    // A double click on a picture: its number (the current object then).
    forms::Event<std::int16_t> ImageActivated;
    // A field came into the text with a paste of text this kind of control
    // copied (with its data, under a fresh id): its id, once per field.
    forms::Event<std::int16_t> FieldCreated;

    // Caret place in client pixels (for tests and the status bar).
    forms::PixelRect caretRect();
    // The line (from 1) and column (from 1) of the caret; its page (from 1).
    int caretLine();
    int caretColumn() const;
    int caretPage();

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    bool wantsTab() const override { return true; }
    bool wantsReturn() const override { return true; }
    std::string windowText() const override { return text(); }
    void setWindowText(const std::string& t) override { setText(t); }

    // A format change by the user (keys, button bar): on the selection
    // whatever formatSelection says, then FontChanged.
    void userFormat(const std::function<void()>& change);
    // Twips between the control's edge and the text.
    static constexpr int textLeftPad = 144;
    // Horizontal view mapping: a position of the text area (twips) and
    // the client pixel where it shows, at the zoom and scroll position.
    int pixelAtTwips(int twips) const;
    int twipsAtPixel(int px) const;

    // The editing keys, as a user types them (after the KeyDown event).
    void handleKey(std::int16_t keyCode, std::int16_t shift);
    void typeChar(char32_t c);

private:
    struct Edit;
    void replaceSelection(const Document& frag, bool typing);
    void recordParaFormats(std::size_t firstPara, std::size_t lastPara, const std::vector<ParaFormat>& before);
    void afterEdit();
    void moveCaret(std::size_t pos, bool extend);
    void ensureCaretVisible();
    void relayout();
    void selectionChanged();
    std::size_t wordLeft(std::size_t pos) const;
    std::size_t wordRight(std::size_t pos) const;
    std::size_t hitTest(int px, int py);
    // A client pixel as a place of the stacked pages: x from the text
    // area's left edge, y from the first page's top (twips).
    void viewPlace(int px, int py, int& x, long long& y) const;
    // The number of the placed picture under a client pixel (0: none).
    std::int16_t placedPictureAt(int px, int py);
    // The current placed picture's index in the layout's placed pictures (-1: none).
    int currentPlacedIndex() const;
    double pixelsPerTwip() const;
    void companionsChanged();
    // Drops every undo and redo step (after a change they cannot take back).
    void forgetUndo();
    // An id no field of any part has.
    std::int16_t freshFieldId();
    // The own format of the whole document (main text, parts, fields).
    std::string ownImage() const;
    void loadOwnImage(const std::string& data);
    // After a whole load of another format: the loaded file's header and
    // footer (none for a plain text) replace the previous document's.
    void replaceHeaderFooterParts(RtfSectionParts parts);
    // The RTF LibreOffice makes of a Word or HTML file.
    std::string officeFileAsRtf(const std::string& file, std::int16_t format) const;
    // The first page's own header and footer of a Word file, which
    // LibreOffice's RTF leaves out: read from its ODF text (none: parts
    // without titlePage).
    RtfSectionParts officeFirstPageParts(const std::string& file) const;
    // Writes the document as a Word file through LibreOffice.
    void saveWordFile(const std::string& file) const;
    // The whole document as RTF for other programs: the main text with the
    // header and footer parts as its section's.
    std::string exchangeRtf() const;
    // After a whole load: no field current, no undo, caret at 0, laid out afresh.
    void documentReplaced();
    // After a change of table structure: no undo across it, caret at pos.
    void tableChanged(std::size_t caret);
    // The cell's paragraphs; 380 when there is none.
    Document::ParaSpan cell(std::int32_t id, std::int32_t row, std::int32_t col) const;
    // The paragraphs the selection touches.
    Document::ParaSpan selectedParagraphs() const;
    // Paints page at the device's resolution with the twips mapping.
    void printOn(gfx::Canvas& canvas, const gfx::DeviceCaps& caps, std::int32_t page);
    // Values a caller sets that only the bought control knew (14, 56 ...).
    void keep(int dispid, const base::Variant& value);
    base::Variant keptValue(int dispid) const;

    Document doc_;
    std::unique_ptr<Layout> layout_;
    std::unique_ptr<gfx::Canvas> metricsCanvas_;
    struct Metrics;
    std::unique_ptr<Metrics> metrics_;
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    // The format the next typed text takes when set (a caret format change).
    std::unique_ptr<CharFormat> pending_;
    std::vector<std::unique_ptr<Edit>> undo_;
    std::vector<std::unique_ptr<Edit>> redo_;
    bool formatSelection_ = true;
    std::int16_t currentTab_ = 1;
    std::int32_t listSelector_ = 0;
    std::unique_ptr<ListStage> listStage_;
    std::int16_t zoom_ = 100;
    bool controlChars_ = false;
    bool insert_ = true;
    bool readOnly_ = false;
    bool locked_ = false;
    bool focused_ = false;
    bool selecting_ = false;
    std::int32_t viewMode_ = 0;
    std::int32_t printDevice_ = 0;
    std::string printer_;
    int scrollX_ = 0; // twips
    int scrollY_ = 0;
    StatusBar* statusBar_ = nullptr;
    Ruler* ruler_ = nullptr;
    ButtonBar* buttonBar_ = nullptr;
    std::vector<std::pair<int, base::Variant>> kept_;
    bool tableGrid_ = true; // the cells' grey edges on the screen (property 115)
    std::int16_t currentField_ = 0;
    std::int16_t placedCurrent_ = 0; // a placed picture chosen as the current object
    std::int16_t nextFieldId_ = 1;
    // The texts that are not active: slot 0 the main text, 1 to 4 the parts
    // 1, 2, 4, 8 (nullptr while active or absent).
    std::array<std::unique_ptr<Document>, 5> parked_;
    std::array<std::int32_t, 5> partDistance_{0, 709, 709, 709, 709};
    std::int32_t partsPresent_ = 0;
    std::int32_t activePart_ = 0;
    std::string loadWarning_;
    std::vector<std::string> unkept_;
    bool takeFilePage_ = false; // while a file loads: the page it gives replaces the control's
    // While a Word file loads: its first page's own header and footer.
    std::unique_ptr<RtfSectionParts> firstPageOfFile_;
};

struct TextControl::Member {
    int dispid;
    const char* role;
    base::Variant (*get)(const TextControl&, int index);
    void (*set)(TextControl&, const base::Variant&, int index);
    base::Variant (*call)(TextControl&, const std::vector<base::Variant>&);
};

} // namespace wordproc
