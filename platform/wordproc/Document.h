// The document model of the word-processor control: paragraphs of text runs
// with their character formats, paragraph formats, the page set-up, and the
// parts of an RTF text that the model does not show (pictures, objects,
// fields, unknown groups), kept as raw RTF so that they are written back
// unchanged.
//
// Positions count in the plain text of the document: the characters of the
// paragraphs, one LF between two paragraphs (the last paragraph has no end
// mark). An empty document has one empty paragraph and length 0. Text given
// to the model may end its lines with CR LF, CR or LF: each makes one
// paragraph end.
//
// Invariants kept by every operation:
// 1. There is at least one paragraph.
// 2. The run lengths of a paragraph add up to its text's length; no run is
//    empty and two neighbouring runs differ in format.
// 3. Every run's format index lies inside the format table.
// 4. Raw parts of a paragraph are ordered by offset, offsets inside the text.
// 5. A paragraph's revision changes whenever its text, runs, raw parts or
//    format change; no two paragraph states share a revision (the layout
//    keeps its results by revision).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wordproc {

// Colours are 0x00BBGGRR; autoColor leaves the colour to the device (text
// black, background none).
using Color = std::uint32_t;
inline constexpr Color autoColor = 0xFF000000u;

enum class Underline : int { None = 0, Single = 1, Double = 2, Dotted = 3, Words = 4, Thick = 5, Dash = 6, Wave = 7 };
// Characters raised and smaller (m², 10⁻³) or lowered and smaller (H₂O).
enum class Script : int { Normal = 0, Super = 1, Sub = 2 };

struct CharFormat {
    std::string font = "Arial";
    int charset = 0;      // the RTF font's \fcharset (0 ANSI, 238 East European, 204 Cyrillic, 2 symbol)
    int halfPoints = 20;  // font size in half points
    bool bold = false;
    bool italic = false;
    bool strike = false;
    Underline underline = Underline::None;
    Color color = autoColor;
    Color background = autoColor;
    Script script = Script::Normal;
    bool hidden = false; // hidden text (\v): kept and written, neither shown nor printed
    // The instruction of the field whose shown result this text is, as the
    // file gave it (HYPERLINK "https://...", DATE \@ "dd.MM.yyyy", TITLE,
    // AUTHOR); empty: the text is no field's. Neighbouring text with the
    // same instruction is one field.
    std::string field;
    friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class Align : int { Left = 0, Right = 1, Center = 2, Justify = 3 };
enum class TabKind : int { Left = 0, Right = 1, Center = 2, Decimal = 3 };

// One of the 14 tab stops of a paragraph; position 0 is no tab stop.
struct TabStop {
    int pos = 0; // twips from the left indent's origin (the text area's left edge)
    TabKind kind = TabKind::Left;
    friend bool operator==(const TabStop&, const TabStop&) = default;
};
inline constexpr int tabStopCount = 14;

// The frame drawn around a paragraph.
namespace side {
inline constexpr int Left = 1;
inline constexpr int Top = 2;
inline constexpr int Right = 4;
inline constexpr int Bottom = 8;
} // namespace side
struct Frame {
    int sides = 0;     // side:: bits
    int lineWidth = 0; // twips
    int distance = 0;  // twips between frame and text
    bool doubleLine = false;
    bool tabLines = false;  // lines at the tab positions
    bool connected = false; // joined with the frames of neighbouring paragraphs
    friend bool operator==(const Frame&, const Frame&) = default;
};

// A paragraph's list attributes (bullets or numbers before the first line).
enum class ListKind : int { None = 0, Bullet = 1, Number = 2 };
struct ListFormat {
    ListKind kind = ListKind::None;
    int level = 1;
    int start = 1;
    int indent = 360; // twips from the number to the text
    friend bool operator==(const ListFormat&, const ListFormat&) = default;
};

// The table cell a paragraph stands in; table 0: outside tables. A cell is
// the run of neighbouring paragraphs with the same table, row and column;
// its text ends before the paragraph end of its last paragraph, the cell's
// end mark. The cell's attributes are those of its first paragraph.
struct CellRef {
    std::int16_t table = 0;
    std::int16_t row = 0;   // from 1
    std::int16_t col = 0;   // from 1
    std::int32_t width = 0; // twips
    std::int32_t rule = 0;  // width of the line under the cell, twips; 0: none
    // Widths of the lines over, left and right of the cell, twips; 0: none.
    std::int32_t ruleTop = 0;
    std::int32_t ruleLeft = 0;
    std::int32_t ruleRight = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct ParaFormat {
    Align align = Align::Left;
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0; // of the first line, relative to the left indent
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \sl: 0 single, > 0 at least, < 0 exactly (twips)
    std::array<TabStop, tabStopCount> tabs{};
    Frame frame;
    ListFormat list;
    CellRef cell;
    friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
    // The tab stops that are set, by ascending position.
    std::vector<TabStop> sortedTabs() const;
};

// Page size and margins, twips; A4 with 2.5 cm margins left and right.
struct PageSetup {
    int width = 11906;
    int height = 16838;
    int marginLeft = 1417;
    int marginRight = 1417;
    int marginTop = 1417;
    int marginBottom = 1134;
    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct Run {
    std::uint32_t length = 0;
    std::uint32_t format = 0; // index into the document's format table
    friend bool operator==(const Run&, const Run&) = default;
};

// A part of the RTF text that the model keeps as it was read: a whole group
// "{...}" (a picture, an object, a field, an unknown destination) at a
// character offset of its paragraph. It takes no place in the plain text;
// it stands before the character at its offset, so a range takes the raw
// parts after its first character up to its end.
struct RawPart {
    std::uint32_t offset = 0;
    std::string rtf;
    friend bool operator==(const RawPart&, const RawPart&) = default;
};

// A field: a marked stretch [start, end) of the plain text with the data a
// caller gave it. Edits move it with its text; an edit inside it grows or
// shrinks it; removing all of its text (or the stretch around an empty
// field) removes the field. Text typed at its start or end stays outside.
struct Field {
    std::int16_t id = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    std::string data;
    std::int16_t kind = 0;     // a value the caller keeps with the field
    std::int32_t pageMode = 0; // 3: shows the number of the page it stands on
    friend bool operator==(const Field&, const Field&) = default;
};

struct Paragraph {
    std::u32string text;
    std::vector<Run> runs;
    std::uint32_t endFormat = 0; // format of the paragraph mark (typing into an empty paragraph)
    ParaFormat format;
    std::vector<RawPart> raw;
    std::uint64_t revision = 0;
};

class Document {
public:
    Document();

    // ------------------------------------------------------------ reading
    // Characters of the plain text (paragraph ends as one LF each).
    std::size_t length() const;
    std::size_t paragraphCount() const { return paras_.size(); }
    const Paragraph& paragraph(std::size_t i) const { return paras_.at(i); }
    const std::vector<Paragraph>& paragraphs() const { return paras_; }
    const CharFormat& format(std::uint32_t index) const { return formats_.at(index); }
    std::size_t formatCount() const { return formats_.size(); }
    // The plain text from pos, count characters (clamped to the text), as
    // UTF-8 with LF at paragraph ends; count npos: to the end.
    std::string plainText(std::size_t pos = 0, std::size_t count = std::string::npos) const;
    std::u32string plainText32(std::size_t pos = 0, std::size_t count = std::string::npos) const;

    // The paragraph holding pos and pos's offset in it; a position on a
    // paragraph end belongs to the paragraph it ends. Positions beyond the
    // text are clamped to its end.
    struct Location {
        std::size_t para = 0;
        std::size_t offset = 0;
    };
    Location locate(std::size_t pos) const;
    // The position where paragraph i begins.
    std::size_t paragraphStart(std::size_t i) const;

    // The format of the character before pos (the one typing continues),
    // or at pos at the start of a paragraph; the paragraph mark's format in
    // an empty paragraph.
    const CharFormat& charFormatAt(std::size_t pos) const;
    const ParaFormat& paraFormatAt(std::size_t pos) const;

    const PageSetup& page() const { return page_; }
    void setPage(const PageSetup& p) { page_ = p; }
    // The default tab distance (\deftab), twips; 720 unless read otherwise.
    int defaultTab() const { return defaultTab_; }
    void setDefaultTab(int twips) { defaultTab_ = twips > 0 ? twips : 720; }
    // The document's default character format (new documents, plain text).
    const CharFormat& defaultFormat() const { return formats_[0]; }
    void setDefaultFormat(const CharFormat& f);

    // Groups of the RTF header that the model keeps as read (style sheet,
    // information, list tables, generator ...), written back after the
    // font and colour tables.
    std::vector<std::string>& headerGroups() { return header_; }
    const std::vector<std::string>& headerGroups() const { return header_; }
    // How the notes are numbered, as the RTF words that say it ("\\ftnnar",
    // "\\aftnnrlc" ...; none: arabic numbers), written back as read.
    const std::string& noteNumbering() const { return noteNumbering_; }
    void setNoteNumbering(std::string words) { noteNumbering_ = std::move(words); }
    // The mark of note number n (from 1) in the numbering of its kind.
    std::string noteMark(int n, bool endnote) const;

    // ----------------------------------------------------------- editing
    // Positions are clamped to the text. Each returns the length of the
    // text it put in, so that callers can move the caret behind it.
    //
    // Inserts text in format fmt; CR LF, CR and LF each end a paragraph,
    // the new paragraphs take the paragraph format of the one split.
    std::size_t insertText(std::size_t pos, std::u32string_view text, const CharFormat& fmt);
    std::size_t insertText(std::size_t pos, std::string_view utf8, const CharFormat& fmt);
    // Removes count characters; a removed paragraph end joins two
    // paragraphs, the first one's format stays.
    void remove(std::size_t pos, std::size_t count);
    // A copy of the range as a document of its own (formats, paragraph
    // formats and raw parts inside it); page set-up and header go along.
    Document fragment(std::size_t pos, std::size_t count) const;
    // Inserts a fragment at pos: its first paragraph joins the text before
    // pos, its last the text after; a paragraph that begins at pos takes
    // the fragment's first paragraph format. Returns the inserted length.
    std::size_t insertFragment(std::size_t pos, const Document& frag);
    // Inserts a picture as one character (pictureChar) in format fmt, its
    // RTF group as the raw part behind it. Returns 1.
    std::size_t insertPicture(std::size_t pos, std::string rtf, const CharFormat& fmt);
    // Puts a raw part in at pos (behind raw parts already there); it takes
    // no place in the plain text.
    void insertRaw(std::size_t pos, std::string rtf);
    // Replaces the text of raw part index of paragraph para.
    void setRaw(std::size_t para, std::size_t index, std::string rtf);
    // Changes the character format of the range (a caret without range
    // changes nothing here; the control keeps a pending format for it).
    void applyCharFormat(std::size_t pos, std::size_t count, const std::function<void(CharFormat&)>& change);
    // Changes the paragraph format of every paragraph the range touches.
    void applyParaFormat(std::size_t pos, std::size_t count, const std::function<void(ParaFormat&)>& change);
    // Replaces everything by one empty paragraph in the default format.
    void clear();

    // ------------------------------------------------ building (readers)
    // The format table index of f (added when new).
    std::uint32_t intern(const CharFormat& f);
    // Appends text in format index fmt to the last paragraph (no paragraph
    // ends inside text).
    void appendText(std::u32string_view text, std::uint32_t fmt);
    // Ends the last paragraph with format pf and starts a new one.
    void appendParagraphEnd(const ParaFormat& pf, std::uint32_t endFmt);
    // Sets the format of the last paragraph.
    void setLastParagraphFormat(const ParaFormat& pf, std::uint32_t endFmt);
    void appendRaw(std::string rtf);
    // Appends a picture character in format index fmt with its RTF group.
    void appendPicture(std::string rtf, std::uint32_t fmt);
    // Drops the last paragraph when it is empty and not the only one
    // (the text after a final paragraph end).
    void dropEmptyLastParagraph();

    // ------------------------------------------------------------ fields
    // By position (ties by id).
    const std::vector<Field>& fields() const { return fields_; }
    std::vector<Field>& fields() { return fields_; }
    // Adds a field over [start, end) (clamped), kept in position order.
    Field& addField(const Field& f);
    Field* findField(std::int16_t id);
    const Field* findField(std::int16_t id) const;
    // Drops the field's mark; its text stays.
    void removeField(std::int16_t id);

    // ------------------------------------------------------------ tables
    // Tables are runs of neighbouring paragraphs with the same table id,
    // their cells in row order; a paragraph outside tables follows each.
    // Ids of the tables in document order.
    std::vector<std::int16_t> tableIds() const;
    // The paragraphs [first, last] of a table or of one of its cells; false
    // when there is none.
    struct ParaSpan {
        std::size_t first = 0;
        std::size_t last = 0;
    };
    bool tableSpan(std::int16_t id, ParaSpan& span) const;
    bool cellSpan(std::int16_t id, std::int16_t row, std::int16_t col, ParaSpan& span) const;
    // Rows and columns of a table (0 when there is none).
    std::int16_t tableRows(std::int16_t id) const;
    std::int16_t tableColumns(std::int16_t id) const;
    // Inserts a table of empty cells, each cellWidth twips wide: before the
    // paragraph that holds pos when pos is its start, else behind it. False,
    // with nothing changed, for a position inside a table, an id that is 0
    // or in use, or fewer than one row or column.
    bool insertTable(std::size_t pos, std::int16_t id, std::int16_t rows, std::int16_t cols, std::int32_t cellWidth);
    // Inserts an empty row above (below: beneath) row of the table, with
    // as many cells as that row has, each as wide as the cell it stands
    // over; count rows at once. The paragraph index of the first new cell;
    // npos, with nothing changed, when the table has no such row.
    std::size_t insertTableRows(std::int16_t id, std::int16_t row, bool below, std::int16_t count);
    // Inserts an empty cell left (right: right) of column col in every row
    // of the table that has that column, as wide as its neighbour. The
    // paragraph index of the new cell in the first such row; npos when no
    // row has the column.
    std::size_t insertTableColumn(std::int16_t id, std::int16_t col, bool right);
    // Removes paragraphs [first, first + count) with their ends (fields in
    // them go too); the document keeps at least one paragraph.
    void removeParagraphs(std::size_t first, std::size_t count);
    // Numbers a table's rows and each row's columns from 1 again (after
    // rows or cells were removed).
    void renumberTable(std::int16_t id);
    // Changes the cell data of every paragraph in [first, last].
    void changeCells(std::size_t first, std::size_t last, const std::function<void(CellRef&)>& change);

    // A deep comparison of content (plain text, formats by value, paragraph
    // formats, raw parts, page) for tests and round trips.
    friend bool sameContent(const Document& a, const Document& b);

private:
    void touch(Paragraph& p);
    static void normalize(Paragraph& p);
    // Splits paragraph i at offset; the new one follows it with the same format.
    void splitParagraph(std::size_t i, std::size_t offset);
    // Joins paragraph i + 1 into paragraph i.
    void joinParagraphs(std::size_t i);
    // Formats of the run covering offset (the one before it when ending there).
    std::uint32_t formatIndexAt(const Paragraph& p, std::size_t offset) const;

    // Puts empty paragraphs, each a copy of model's formats with the given
    // cell, in before paragraph at (fields behind move on).
    void insertEmptyParagraphs(std::size_t at, const Paragraph& model, const std::vector<CellRef>& cells);

    std::vector<Paragraph> paras_;
    std::vector<CharFormat> formats_;
    void fieldsInserted(std::size_t pos, std::size_t len);
    // The highest row or column number of a table's cells (0: no table).
    std::int16_t highest(std::int16_t id, std::int16_t CellRef::*member) const;
    void fieldsRemoved(std::size_t pos, std::size_t count);

    std::vector<std::string> header_;
    std::string noteNumbering_;
    std::vector<Field> fields_;
    PageSetup page_;
    int defaultTab_ = 720;
};

// Text positions as UTF-32 from UTF-8 with line ends made LF (CR LF, CR and
// LF each one LF).
std::u32string normalizeLineEnds(std::u32string_view text);

} // namespace wordproc
