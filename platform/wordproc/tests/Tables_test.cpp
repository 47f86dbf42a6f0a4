// Tables of the word-processor control: insertion at a position, cells by
// table, row and column, their attributes, the enumeration, deletion of rows,
// columns and whole tables, and tables in RTF and in the own format.
#include "platform/wordproc/TextControl.h"

#include "platform/wordproc/Layout.h"
#include "platform/wordproc/Rtf.h"

#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

using namespace wordproc;
using base::Variant;

namespace {

class TableHost : public forms::Form {
public:
    TableHost() : Form("TableHost") { setClientSize(9000, 6000); }
    TextControl Txt{this, "Txt", {0, 0, 9000, 6000}};
};

class TablesTest : public forms::FormsTest {
protected:
    TablesTest()
    {
        forms::Load(host);
        host.Show();
    }
    ~TablesTest() override { forms::Unload(host); }
    int errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const base::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    std::int32_t call(int id, std::vector<Variant> args) { return static_cast<std::int32_t>(t.invoke(id, args).numberValue()); }
    Variant I(std::int32_t v) { return Variant(v); }
    // Fills the cells of table id with "r.c".
    void fill(std::int16_t id)
    {
        for (std::int32_t r = 1; r <= t.tableRows(id); ++r)
            for (std::int32_t c = 1; c <= t.tableColumns(id); ++c)
                t.invoke(119, {I(id), I(r), I(c), Variant(std::to_string(r) + "." + std::to_string(c))});
    }
    TableHost host;
    TextControl& t = host.Txt;
};

TEST_F(TablesTest, AnInsertedTableStandsBeforeTheParagraphItsPositionBegins)
{
    t.setText("Vor\nNach");
    ASSERT_EQ(call(108, {I(2), I(3), I(4), I(10)}), 10);
    // Six empty cells, each ended by its mark, between the two paragraphs.
    EXPECT_EQ(t.text(), "Vor\n\n\n\n\n\n\nNach");
    EXPECT_EQ(call(118, {I(10)}), 2);
    EXPECT_EQ(call(117, {I(10)}), 3);
    // The caret goes into the first cell.
    EXPECT_EQ(t.property(120).numberValue(), 10);
    EXPECT_EQ(t.property(121).numberValue(), 1);
    EXPECT_EQ(t.property(122).numberValue(), 1);
    EXPECT_FALSE(t.property(110).numberValue() != 0);

    fill(10);
    EXPECT_EQ(t.text(), "Vor\n1.1\n1.2\n1.3\n2.1\n2.2\n2.3\nNach");
    EXPECT_EQ(t.invoke(119, {I(10), I(2), I(2)}).stringValue(), "2.2");
    // Starts count from 1: cell (1, 1) begins at position 4.
    EXPECT_EQ(call(132, {I(10), I(1), I(1)}), 5);
    EXPECT_EQ(call(133, {I(10), I(1), I(1)}), 3);
    EXPECT_EQ(call(132, {I(10), I(2), I(3)}), 25);
    // The caret in cell (2, 3) reports it.
    t.setSelStart(25);
    EXPECT_EQ(t.property(121).numberValue(), 3);
    EXPECT_EQ(t.property(122).numberValue(), 2);
    t.setSelStart(1);
    EXPECT_EQ(t.property(120).numberValue(), 0);
    EXPECT_TRUE(t.property(110).numberValue() != 0);
}

TEST_F(TablesTest, APositionInsideAParagraphPutsTheTableBehindIt)
{
    struct Row {
        const char* text;
        std::int32_t pos;
        const char* after;
    } rows[] = {
        {"Vor Nach", 3, "Vor Nach\n\n\n"}, // inside: behind the paragraph, and a paragraph after the table
        {"Vor Nach", 8, "Vor Nach\n\n\n"}, // at the end of the last one: the same
        {"Vor Nach", 0, "\n\nVor Nach"},   // at the start: before it
        {"", 0, "\n\n"},                   // an empty text: the table and a paragraph after it
        {"Vor\nNach", 99, "Vor\nNach\n\n\n"}, // beyond the end: clamped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.text) + " @" + std::to_string(r.pos));
        t.setText(r.text);
        ASSERT_EQ(call(108, {I(1), I(2), I(r.pos), I(12)}), 12);
        EXPECT_EQ(t.text(), r.after);
        EXPECT_EQ(t.invoke(119, {I(12), I(1), I(2)}).stringValue(), "");
        // A paragraph outside the table always follows it.
        const Document& d = t.document();
        EXPECT_EQ(d.paragraph(d.paragraphCount() - 1).format.cell.table, 0);
    }
}

TEST_F(TablesTest, RefusedInsertionsChangeNothing)
{
    t.setText("Text");
    ASSERT_EQ(call(108, {I(1), I(1), I(0), I(10)}), 10);
    const std::string before = t.text();
    struct Row {
        const char* why;
        std::int32_t rows, cols, pos, id;
    } rows[] = {
        {"no rows", 0, 2, -1, 11},
        {"no columns", 2, 0, -1, 11},
        {"negative rows", -1, 2, -1, 11},
        {"too many columns", 1, TextControl::maxTableColumns + 1, 5, 11},
        {"too many rows", TextControl::maxTableRows + 1, 1, 5, 11},
        {"id in use", 1, 1, 5, 10},
        {"position in a table", 1, 1, 0, 11},
        {"id beyond 16 bits", 1, 1, 5, 32768},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(call(108, {I(r.rows), I(r.cols), I(r.pos), I(r.id)}), 0);
        EXPECT_EQ(t.text(), before);
        EXPECT_EQ(t.document().tableIds(), std::vector<std::int16_t>{10});
    }
    t.setReadOnly(true);
    EXPECT_EQ(call(108, {I(1), I(1), I(5), I(11)}), 0);
    t.setReadOnly(false);
    // Without an id the control takes the smallest free one.
    EXPECT_EQ(call(108, {I(1), I(1), I(5)}), 1);
    EXPECT_EQ(call(108, {I(1), I(1), I(0)}), 0); // position 0 lies in table 10
}

TEST_F(TablesTest, FieldsBehindTheTableMoveWithTheirText)
{
    t.setText("Vor\nNach");
    t.setSelStart(4);
    t.setSelLength(4);
    ASSERT_TRUE(t.insertField("Nach"));
    const std::int16_t f = t.currentField();
    ASSERT_EQ(call(108, {I(2), I(2), I(0), I(10)}), 10);
    t.setCurrentField(f);
    EXPECT_EQ(t.fieldStart(), 8);
    EXPECT_EQ(t.fieldText(), "Nach");
    // Deleting the table gives the field its place back.
    t.setSelStart(call(132, {I(10), I(1), I(1)}) - 1);
    t.setSelLength(call(132, {I(10), I(2), I(2)}) + call(133, {I(10), I(2), I(2)}) - t.selStart());
    EXPECT_TRUE(t.invoke(109, {}).numberValue() != 0);
    EXPECT_EQ(t.text(), "Vor\nNach");
    t.setCurrentField(f);
    EXPECT_EQ(t.fieldStart(), 4);
}

TEST_F(TablesTest, CellTextWithLineEndsStaysInItsCell)
{
    t.setText("");
    ASSERT_EQ(call(108, {I(1), I(2), I(0), I(10)}), 10);
    t.invoke(119, {I(10), I(1), I(1), Variant(std::string("a\r\nb"))});
    t.invoke(119, {I(10), I(1), I(2), Variant(std::string("c"))});
    EXPECT_EQ(t.invoke(119, {I(10), I(1), I(1)}).stringValue(), "a\nb");
    EXPECT_EQ(call(133, {I(10), I(1), I(1)}), 3);
    EXPECT_EQ(call(117, {I(10)}), 2);
    EXPECT_EQ(call(132, {I(10), I(1), I(2)}), 5);
    // Replacing it again joins the paragraphs of the cell.
    t.invoke(119, {I(10), I(1), I(1), Variant(std::string("x"))});
    EXPECT_EQ(t.text(), "x\nc\n");
}

TEST_F(TablesTest, DeletingRowsAndColumnsOfTheSelectionRenumbersTheRest)
{
    t.setText("Ende");
    ASSERT_EQ(call(108, {I(3), I(3), I(0), I(20)}), 20);
    fill(20);
    // The caret in row 2 deletes that row; row 3 becomes row 2.
    t.setSelStart(call(132, {I(20), I(2), I(2)}));
    ASSERT_TRUE(t.property(161).numberValue() != 0);
    EXPECT_TRUE(t.invoke(109, {}).numberValue() != 0);
    EXPECT_EQ(call(118, {I(20)}), 2);
    EXPECT_EQ(t.invoke(119, {I(20), I(2), I(1)}).stringValue(), "3.1");
    // A selection over columns 1 and 2 of row 1 deletes both columns.
    t.setSelStart(call(132, {I(20), I(1), I(1)}) - 1);
    t.setSelLength(5);
    EXPECT_TRUE(t.invoke(158, {}).numberValue() != 0);
    EXPECT_EQ(call(117, {I(20)}), 1);
    EXPECT_EQ(t.invoke(119, {I(20), I(1), I(1)}).stringValue(), "1.3");
    EXPECT_EQ(t.invoke(119, {I(20), I(2), I(1)}).stringValue(), "3.3");
    EXPECT_EQ(t.text(), "1.3\n3.3\nEnde");
    // Outside tables nothing goes.
    t.setSelStart(10);
    EXPECT_FALSE(t.property(111).numberValue() != 0);
    EXPECT_FALSE(t.invoke(109, {}).numberValue() != 0);
    EXPECT_EQ(t.text(), "1.3\n3.3\nEnde");
    // Deleting the last column removes the table.
    t.setSelStart(0);
    EXPECT_TRUE(t.invoke(158, {}).numberValue() != 0);
    EXPECT_EQ(t.text(), "Ende");
    EXPECT_TRUE(t.document().tableIds().empty());
    EXPECT_EQ(errorOf([&] { call(118, {I(20)}); }), 380);
}

// The cell texts of a table, row by row, "|" between cells and "/" between rows.
std::string grid(TextControl& t, std::int16_t id)
{
    std::string out;
    for (std::int32_t r = 1; r <= t.tableRows(id); ++r) {
        if (r > 1)
            out += "/";
        for (std::int32_t c = 1; c <= t.tableColumns(id); ++c) {
            if (c > 1)
                out += "|";
            try {
                out += t.cellText(id, r, c);
            } catch (const base::RuntimeError&) {
                out += "#"; // a row shorter than the table
            }
        }
    }
    return out;
}

TEST_F(TablesTest, RowsAndColumnsGoInBesideTheCaretsCell)
{
    // (member, where, count): the grid afterwards and the caret's new cell.
    const struct {
        int member;
        std::int32_t where, count;
        const char* grid;
        std::int16_t row, col;
    } rows[] = {
        {159, 1, 1, "1.1|1.2/|/2.1|2.2", 2, 1},
        {159, 2, 1, "1.1|1.2/2.1|2.2/|", 3, 1},
        {159, 2, 2, "1.1|1.2/2.1|2.2/|/|", 3, 1},
        {160, 1, 0, "1.1||1.2/2.1||2.2", 2, 2},
        {160, 2, 0, "1.1|1.2|/2.1|2.2|", 2, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.grid);
        t.setText("Ende");
        ASSERT_EQ(call(108, {I(2), I(2), I(0), I(30)}), 30);
        fill(30);
        t.setSelStart(call(132, {I(30), I(2), I(2)}) - 1); // the caret in cell (2, 2)
        ASSERT_TRUE(t.property(r.member == 159 ? 163 : 162).numberValue() != 0);
        const std::vector<Variant> args = r.member == 159 ? std::vector<Variant>{I(r.where), I(r.count)}
                                                          : std::vector<Variant>{I(r.where)};
        EXPECT_TRUE(t.invoke(r.member, args).numberValue() != 0);
        EXPECT_EQ(grid(t, 30), r.grid);
        EXPECT_EQ(t.property(122).numberValue(), r.row);
        EXPECT_EQ(t.property(121).numberValue(), r.col);
        EXPECT_EQ(t.text().substr(t.text().size() - 4), "Ende");
    }
}

TEST_F(TablesTest, NewCellsTakeTheWidthOfTheirNeighbourAndFieldsBehindMoveOn)
{
    t.setText("Nach");
    t.setSelStart(0);
    t.setSelLength(4);
    ASSERT_TRUE(t.insertField("Nach"));
    const std::int16_t f = t.currentField();
    ASSERT_EQ(call(108, {I(1), I(2), I(0), I(7)}), 7);
    t.invoke(129, {I(7), I(1), I(1), I(TextControl::cellWidth), I(1000)});
    t.invoke(129, {I(7), I(1), I(2), I(TextControl::cellWidth), I(3000)});
    t.setSelStart(call(132, {I(7), I(1), I(2)}) - 1);
    ASSERT_TRUE(t.invoke(160, {I(1)}).numberValue() != 0);
    ASSERT_TRUE(t.invoke(159, {I(2), I(1)}).numberValue() != 0);
    EXPECT_EQ(call(129, {I(7), I(1), I(2), I(TextControl::cellWidth)}), 3000);
    EXPECT_EQ(call(129, {I(7), I(2), I(1), I(TextControl::cellWidth)}), 1000);
    EXPECT_EQ(call(129, {I(7), I(2), I(3), I(TextControl::cellWidth)}), 3000);
    t.setCurrentField(f);
    EXPECT_EQ(t.fieldText(), "Nach");
}

TEST_F(TablesTest, InsertingRowsOrColumnsOffATableOrReadOnlyChangesNothing)
{
    t.setText("kein Tisch");
    EXPECT_FALSE(t.property(162).numberValue() != 0);
    EXPECT_FALSE(t.property(163).numberValue() != 0);
    EXPECT_FALSE(t.invoke(159, {I(1), I(1)}).numberValue() != 0);
    EXPECT_FALSE(t.invoke(160, {I(2)}).numberValue() != 0);
    EXPECT_EQ(t.text(), "kein Tisch");
    ASSERT_EQ(call(108, {I(1), I(1), I(0), I(5)}), 5);
    EXPECT_EQ(errorOf([&] { t.invoke(159, {I(3), I(1)}); }), 380);
    EXPECT_EQ(errorOf([&] { t.invoke(159, {I(1), I(0)}); }), 380);
    EXPECT_EQ(errorOf([&] { t.invoke(160, {I(0)}); }), 380);
    t.setReadOnly(true);
    EXPECT_FALSE(t.property(162).numberValue() != 0);
    EXPECT_FALSE(t.invoke(160, {I(1)}).numberValue() != 0);
    t.setReadOnly(false);
    // At the column limit a column no longer fits, a row still does; rows
    // stop at theirs, also for a count that would pass it.
    for (int c = 1; c < TextControl::maxTableColumns; ++c)
        ASSERT_TRUE(t.invoke(160, {I(2)}).numberValue() != 0);
    EXPECT_EQ(call(117, {I(5)}), TextControl::maxTableColumns);
    EXPECT_FALSE(t.property(162).numberValue() != 0);
    EXPECT_FALSE(t.invoke(160, {I(2)}).numberValue() != 0);
    EXPECT_TRUE(t.property(163).numberValue() != 0);
    EXPECT_FALSE(t.invoke(159, {I(2), I(TextControl::maxTableRows)}).numberValue() != 0);
    EXPECT_EQ(call(118, {I(5)}), 1);
}

TEST_F(TablesTest, TheEnumerationWalksTheTablesInTextOrderAndEndsWithZero)
{
    t.setText("a\nb\nc");
    ASSERT_EQ(call(108, {I(1), I(1), I(4), I(30)}), 30);
    ASSERT_EQ(call(108, {I(1), I(1), I(0), I(11)}), 11);
    std::int32_t cont = 0;
    EXPECT_EQ(t.nextTable(cont), 11);
    EXPECT_EQ(t.nextTable(cont), 30);
    EXPECT_EQ(t.nextTable(cont), 0);
    EXPECT_EQ(cont, 0);
    EXPECT_EQ(call(131, {I(1)}), 30);
    EXPECT_EQ(call(131, {I(2)}), 0);
    EXPECT_EQ(call(131, {I(-5)}), 0);
}

TEST_F(TablesTest, CellAttributesWidthAndRuleWithTheirRanges)
{
    t.setText("");
    ASSERT_EQ(call(108, {I(1), I(2), I(0), I(10)}), 10);
    // The cells share the text width of the page.
    const PageSetup& p = t.page();
    EXPECT_EQ(call(129, {I(10), I(1), I(1), I(1)}), (p.width - p.marginLeft - p.marginRight) / 2);
    EXPECT_EQ(call(129, {I(10), I(1), I(2), I(8)}), 0);
    t.invoke(129, {I(10), I(1), I(2), I(1), I(2000)});
    t.invoke(129, {I(10), I(1), I(2), I(8), I(30)});
    EXPECT_EQ(call(129, {I(10), I(1), I(2), I(1)}), 2000);
    EXPECT_EQ(call(129, {I(10), I(1), I(2), I(8)}), 30);
    struct Row {
        const char* why;
        std::vector<Variant> args;
    } rows[] = {
        {"unknown attribute", {I(10), I(1), I(1), I(2)}},
        {"rule beyond 255", {I(10), I(1), I(1), I(8), I(256)}},
        {"negative width", {I(10), I(1), I(1), I(1), I(-1)}},
        {"no such table", {I(11), I(1), I(1), I(1)}},
        {"no such row", {I(10), I(2), I(1), I(1)}},
        {"column 0", {I(10), I(1), I(0), I(1)}},
        {"table id beyond 16 bits", {I(65546), I(1), I(1), I(1)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        EXPECT_EQ(errorOf([&] { t.invoke(129, r.args); }), 380);
    }
    EXPECT_EQ(errorOf([&] { t.invoke(119, {I(10), I(3), I(1)}); }), 380);
    EXPECT_EQ(errorOf([&] { t.invoke(132, {I(10), I(1), I(3)}); }), 380);
}

TEST_F(TablesTest, TablesKeepIdsTextsWidthsAndRulesThroughRtfAndTheOwnImage)
{
    t.setText("Kopf\nFuß");
    ASSERT_EQ(call(108, {I(2), I(2), I(5), I(32767)}), 32767);
    fill(32767);
    t.invoke(129, {I(32767), I(1), I(1), I(1), I(3000)});
    t.invoke(129, {I(32767), I(1), I(2), I(8), I(15)});
    ASSERT_EQ(call(108, {I(1), I(1), I(0), I(10)}), 10);
    t.invoke(119, {I(10), I(1), I(1), Variant(std::string("allein"))});
    for (int format : {fmtRtf, fmtOwn}) {
        SCOPED_TRACE(format);
        const std::string saved = t.save(format, false);
        TableHost other;
        forms::Load(other);
        TextControl& u = other.Txt;
        u.load(saved, format, false);
        EXPECT_EQ(u.text(), t.text());
        EXPECT_EQ(u.document().tableIds(), (std::vector<std::int16_t>{10, 32767}));
        EXPECT_EQ(u.cellText(32767, 2, 1), "2.1");
        EXPECT_EQ(u.cellAttribute(32767, 1, 1, 1), 3000);
        EXPECT_EQ(u.cellAttribute(32767, 1, 2, 8), 15);
        EXPECT_EQ(u.cellAttribute(32767, 2, 2, 8), 0);
        EXPECT_TRUE(sameContent(u.document(), t.document()));
        forms::Unload(other);
    }
}

TEST(TablesLayout, CellsOfARowStandSideBySideAndTheRowIsAsHighAsItsHighestCell)
{
    Document d;
    d.insertText(0, std::string_view("Vor\nNach"), CharFormat{});
    ASSERT_TRUE(d.insertTable(4, 10, 2, 2, 2000));
    Layout layout(d);
    layout.update();
    // Fill cell (1, 2) with two lines' worth of text through the model.
    Document::ParaSpan c12;
    ASSERT_TRUE(d.cellSpan(10, 1, 2, c12));
    d.insertText(d.paragraphStart(c12.first), std::string_view("eins\nzwei"), CharFormat{});
    layout.update();
    const std::vector<LineInfo>& lines = layout.lines();
    auto lineOf = [&](std::int16_t row, std::int16_t col, std::size_t k = 0) {
        Document::ParaSpan s;
        EXPECT_TRUE(d.cellSpan(10, row, col, s));
        for (const LineInfo& l : lines)
            if (l.para >= s.first && l.para <= s.last && k-- == 0)
                return l;
        ADD_FAILURE() << "no line";
        return LineInfo{};
    };
    const LineInfo vor = lines.front();
    const LineInfo a = lineOf(1, 1), b = lineOf(1, 2), b2 = lineOf(1, 2, 1), c = lineOf(2, 1), e = lineOf(2, 2);
    EXPECT_EQ(a.top, vor.top + vor.height);
    EXPECT_EQ(b.top, a.top);
    EXPECT_EQ(b2.top, b.top + b.height);
    EXPECT_EQ(a.left, 108);
    EXPECT_EQ(b.left, 2000 + 108);
    EXPECT_EQ(b.cellLeft, 2000);
    EXPECT_EQ(b.cellRight, 4000);
    // The second row begins under the higher cell of the first.
    EXPECT_EQ(c.top, b2.top + b2.height);
    EXPECT_EQ(e.top, c.top);
    EXPECT_EQ(lines.back().top, c.top + c.height);
    // A point in the second column finds its cell, not the first one.
    EXPECT_EQ(layout.positionAt(0, 2110, b.top + 1), d.paragraphStart(c12.first));
    // Under the first cell's only line, in its row: still that cell.
    EXPECT_EQ(layout.positionAt(0, 110, b2.top + 1), d.paragraphStart(a.para));
    EXPECT_EQ(layout.positionAt(0, 110, c.top + 1), d.paragraphStart(c.para));
}

// RTF as other writers give it: rows without ids, widths from \cellx, a
// line under a cell, a cell of two paragraphs, a table that ends the text.
TEST(TablesRtf, ForeignRowsReadAsTablesWithFreshIds)
{
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n"
        "\\pard Vor\\par\n"
        "\\trowd\\trgaph108\\trleft-108\\clbrdrb\\brdrs\\brdrw15\\cellx1892\\cellx4000\n"
        "\\pard\\intbl A\\cell B1\\par B2\\cell\\row\n"
        "\\trowd\\cellx1892\\cellx4000\\pard\\intbl C\\cell D\\cell\\row\n"
        "\\pard Zwischen\\par\n"
        "\\trowd\\cellx500\\pard\\intbl E\\cell\\row\n"
        "}";
    Document d;
    RtfError err;
    ASSERT_TRUE(readRtf(rtf, d, err)) << err.reason;
    EXPECT_EQ(d.plainText(), "Vor\nA\nB1\nB2\nC\nD\nZwischen\nE\n");
    EXPECT_EQ(d.tableIds(), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(d.tableRows(1), 2);
    EXPECT_EQ(d.tableColumns(1), 2);
    Document::ParaSpan cell;
    ASSERT_TRUE(d.cellSpan(1, 1, 2, cell));
    EXPECT_EQ(cell.last - cell.first, 1u); // B1 and B2
    ASSERT_TRUE(d.cellSpan(1, 1, 1, cell));
    EXPECT_EQ(d.paragraph(cell.first).format.cell.width, 2000);
    EXPECT_EQ(d.paragraph(cell.first).format.cell.rule, 15);
    // The border words of the cell leave the paragraph without a frame.
    EXPECT_EQ(d.paragraph(cell.first).format.frame.sides, 0);
    ASSERT_TRUE(d.cellSpan(1, 1, 2, cell));
    EXPECT_EQ(d.paragraph(cell.first).format.cell.width, 2108);
    EXPECT_EQ(d.paragraph(cell.first).format.cell.rule, 0);
    ASSERT_TRUE(d.cellSpan(2, 1, 1, cell));
    EXPECT_EQ(d.paragraph(cell.first).format.cell.width, 500);
    // The table at the end is followed by a plain paragraph.
    EXPECT_EQ(d.paragraph(d.paragraphCount() - 1).format.cell.table, 0);
}

TEST(TablesRtf, GivenIdsAreKeptAndARepeatedOneGetsAFreshId)
{
    const std::string rtf =
        "{\\rtf1\\ansi\n"
        "\\trowd{\\*\\tableid1}\\cellx1000\\pard\\intbl a\\cell\\row\n"
        "\\pard x\\par\n"
        "\\trowd{\\*\\tableid1}\\cellx1000\\pard\\intbl b\\cell\\row\n"
        "\\trowd{\\*\\tableid7}\\cellx1000\\pard\\intbl c\\cell\\row\n"
        "\\pard y\\par}";
    Document d;
    RtfError err;
    ASSERT_TRUE(readRtf(rtf, d, err)) << err.reason;
    // Rows naming another table start it even without a paragraph between.
    EXPECT_EQ(d.tableIds(), (std::vector<std::int16_t>{1, 2, 7}));
    EXPECT_EQ(d.plainText(), "a\nx\nb\nc\ny");
}

TEST(TablesRtf, DamagedTableWordsReadWithoutHarm)
{
    struct Row {
        const char* why;
        const char* rtf;
        const char* text;
        std::size_t tables;
    } rows[] = {
        {"a cell without a row definition", "{\\rtf1 \\pard\\intbl a\\cell b\\par}", "a\nb\n", 1},
        {"a row without cells", "{\\rtf1 \\trowd\\cellx100\\row a\\par}", "a", 0},
        {"more cells than definitions", "{\\rtf1 \\trowd\\cellx100\\intbl a\\cell b\\cell\\row}", "a\nb\n", 1},
        {"a table id without digits", "{\\rtf1 \\trowd{\\*\\tableid}\\intbl a\\cell\\row}", "a\n", 1},
        {"a table id beyond 16 bits", "{\\rtf1 \\trowd{\\*\\tableid99999}\\intbl a\\cell\\row}", "a\n", 1},
        {"a negative cell edge", "{\\rtf1 \\trowd\\cellx-500\\intbl a\\cell\\row}", "a\n", 1},
        {"the text ends inside a cell", "{\\rtf1 \\trowd\\cellx100\\intbl a", "a", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Document d;
        RtfError err;
        ASSERT_TRUE(readRtf(r.rtf, d, err)) << err.reason;
        EXPECT_EQ(d.plainText(), r.text);
        EXPECT_EQ(d.tableIds().size(), r.tables);
        for (std::int16_t id : d.tableIds())
            EXPECT_GT(id, 0);
        // What was read writes and reads back the same.
        Document again;
        ASSERT_TRUE(readRtf(writeRtf(d), again, err)) << err.reason;
        EXPECT_TRUE(sameContent(d, again));
    }
}

} // namespace

namespace {

// Tab moves from cell to cell, as word processors do: nine texts typed with
// Tab between them fill a 3 x 3 table row by row (no tab character goes into
// a cell), Tab in the last cell adds a row with the caret in its first
// cell, and Shift+Tab goes back with the cell's text selected. Outside a
// table Tab still types a tab character.
TEST_F(TablesTest, TabMovesBetweenTheCellsAndAddsARowAtTheEnd)
{
    const std::int16_t id = t.insertTable(3, 3, 0);
    ASSERT_NE(id, 0);
    t.setSelStart(t.cellStart(id, 1, 1) - 1);
    const char* texts[] = {"Gewerk", "Firma", "Termin", "Maurer", "Bau & Co", "März", "Zimmerer", "Holz", "April"};
    for (const char* text : texts) {
        t.setSelText(text);
        ui.press(t, forms::vbKeyTab);
    }
    EXPECT_EQ(t.tableRows(id), 4) << "Tab in the last cell adds a row";
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(texts[k]);
        EXPECT_EQ(t.cellText(id, k / 3 + 1, k % 3 + 1), texts[k]);
    }
    EXPECT_EQ(t.tableRowAtCaret(), 4);
    EXPECT_EQ(t.tableColumnAtCaret(), 1);
    ui.press(t, forms::vbKeyTab, forms::vbShiftMask);
    EXPECT_EQ(t.selText(), "April");
    ui.press(t, forms::vbKeyTab, forms::vbShiftMask);
    EXPECT_EQ(t.selText(), "Holz");
    // Behind the table: a tab character.
    t.setSelStart(static_cast<std::int32_t>(t.document().length()));
    ui.press(t, forms::vbKeyTab);
    EXPECT_EQ(t.text().back(), '\t');
}

} // namespace

// Cells with lines on their four sides, as LibreOffice writes a table with
// all borders: every side is read, written back and painted.
TEST(TablesRtf, TheLinesOfAllFourSidesOfACellAreKept)
{
    const std::string rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n"
        "\\pard Vor\\par\n"
        "\\trowd\\trgaph108\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw30"
        "\\clbrdrr\\brdrs\\brdrw40\\cellx2000\\clbrdrl\\brdrnone\\clbrdrr\\brdrs\\brdrw15\\cellx4000\n"
        "\\pard\\intbl A\\cell B\\cell\\row\n"
        "\\pard Ende\\par}";
    Document d;
    RtfError err;
    ASSERT_TRUE(readRtf(rtf, d, err)) << err.reason;
    Document::ParaSpan a, b;
    ASSERT_TRUE(d.cellSpan(1, 1, 1, a));
    ASSERT_TRUE(d.cellSpan(1, 1, 2, b));
    const CellRef& ca = d.paragraph(a.first).format.cell;
    EXPECT_EQ(ca.ruleTop, 10);
    EXPECT_EQ(ca.ruleLeft, 20);
    EXPECT_EQ(ca.rule, 30);
    EXPECT_EQ(ca.ruleRight, 40);
    const CellRef& cb = d.paragraph(b.first).format.cell;
    EXPECT_EQ(cb.ruleTop, 0);
    EXPECT_EQ(cb.ruleLeft, 0);
    EXPECT_EQ(cb.rule, 0);
    EXPECT_EQ(cb.ruleRight, 15);
    EXPECT_EQ(d.paragraph(a.first).format.frame.sides, 0);

    const std::string out = writeRtf(d);
    Document back;
    ASSERT_TRUE(readRtf(out, back, err)) << out;
    EXPECT_TRUE(sameContent(d, back)) << out;
    EXPECT_NE(out.find("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw30"
                       "\\clbrdrr\\brdrs\\brdrw40\\cellx"),
              std::string::npos)
        << out;

    // Printed (no screen grid): the first cell's four lines and the
    // second's right one; the second cell has no line above it.
    back.setPage(PageSetup{5760, 100000, 0, 0, 0, 0});
    Layout l(back);
    l.update();
    gfx::Image image(400, 200);
    {
        auto c = gfx::createImageCanvas(image, 96);
        c->fillRect(gfx::Rect{0, 0, 400, 200}, gfx::solidBrush(0xFFFFFF));
        c->setMapMode(gfx::MapMode::Anisotropic);
        c->setWindowExt({1440, 1440});
        c->setViewportExt({96, 96});
        l.paintPage(*c, 0, 0, 0, PaintOptions{});
    }
    ASSERT_GE(l.lines().size(), 2u);
    const int rowTop = l.lines()[1].top * 96 / 1440;
    const int rowBottom = l.lines()[1].rowBottom * 96 / 1440;
    const auto dark = [&](int x0, int x1, int y0, int y1) {
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                if (x >= 0 && y >= 0 && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    return true;
        return false;
    };
    const int mid = (rowTop + rowBottom) / 2;
    EXPECT_TRUE(dark(0, 1, mid, mid));                          // left of A
    EXPECT_TRUE(dark(60, 60, rowTop - 1, rowTop + 1));          // over A
    EXPECT_TRUE(dark(60, 60, rowBottom - 1, rowBottom + 1));    // under A
    EXPECT_TRUE(dark(131, 135, mid, mid));                      // right of A
    EXPECT_FALSE(dark(200, 200, rowTop - 1, rowTop + 1));       // nothing over B
    EXPECT_FALSE(dark(200, 200, rowBottom - 1, rowBottom + 1)); // nothing under B
    EXPECT_TRUE(dark(265, 268, mid, mid));                      // right of B
}
