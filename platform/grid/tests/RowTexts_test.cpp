#include "platform/grid/RowTexts.h"
#include "platform/grid/Spread.h"

#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using grid::RowTexts;

// The texts a row should hold, as plain strings.
void expectRow(const RowTexts& row, const std::vector<std::string>& want) {
    for (std::size_t c = 0; c < want.size() + 3; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        EXPECT_EQ(row.at(static_cast<std::int32_t>(c)), c < want.size() ? want[c] : std::string());
    }
    std::size_t bytes = 0;
    for (const auto& t : want) bytes += t.size();
    EXPECT_EQ(row.textBytes(), bytes);
}

TEST(RowTexts, EmptyRowHoldsNothingAndReadsEmptyEverywhere) {
    RowTexts row;
    EXPECT_EQ(row.size(), 0);
    EXPECT_EQ(row.at(0), "");
    EXPECT_EQ(row.at(-1), "");
    EXPECT_EQ(row.at(1000), "");
    row.set(5, "");  // an empty text past the end takes no slot
    EXPECT_EQ(row.size(), 0);
    row.erase(0, 3);
    row.insert(0, 2);
    row.truncate(0);
    EXPECT_EQ(row.size(), 0);
    EXPECT_EQ(row.textBytes(), 0u);
}

// Texts of every length class of the stored length (one, two and three
// bytes), replaced by longer, shorter, equal and empty ones.
TEST(RowTexts, ReplacingTextsOfEveryLengthKeepsTheirNeighbours) {
    const std::vector<std::size_t> lengths = {0, 1, 15, 127, 128, 300, 16383, 16384, 70000};
    for (std::size_t first : lengths)
        for (std::size_t second : lengths) {
            SCOPED_TRACE(std::to_string(first) + " -> " + std::to_string(second));
            RowTexts row;
            std::vector<std::string> want = {"a", std::string(first, 'x'), "Position 00042", "", "Ende"};
            for (std::size_t c = 0; c < want.size(); ++c) row.set(static_cast<std::int32_t>(c), want[c]);
            expectRow(row, want);
            want[1] = std::string(second, 'y');
            row.set(1, want[1]);
            expectRow(row, want);
        }
}

TEST(RowTexts, TextWrittenPastTheEndLeavesEmptyColumnsBetween) {
    RowTexts row;
    row.set(21, "7");
    row.set(4, "Mauerwerk");
    EXPECT_EQ(row.size(), 22);
    std::vector<std::string> want(22);
    want[21] = "7";
    want[4] = "Mauerwerk";
    expectRow(row, want);
}

TEST(RowTexts, TextCopiedFromItsOwnRow) {
    RowTexts row;
    row.set(1, "kurz");
    row.set(2, std::string(200, 'L'));
    row.set(3, "abcd");
    // Views into the row itself, onto cells of other and equal lengths.
    row.set(1, row.at(2));
    row.set(3, row.at(1).substr(0, 4));
    row.set(2, row.at(2).substr(10, 5));
    expectRow(row, {"", std::string(200, 'L'), "LLLLL", "LLLL"});
}

TEST(RowTexts, InsertEraseTruncateAndClear) {
    RowTexts row;
    for (int c = 0; c < 6; ++c) row.set(c, std::string(1, char('a' + c)) + std::string(std::size_t(c) * 50, '.'));
    auto text = [](int c) { return std::string(1, char('a' + c)) + std::string(std::size_t(c) * 50, '.'); };
    row.insert(2, 3);
    expectRow(row, {text(0), text(1), "", "", "", text(2), text(3), text(4), text(5)});
    row.erase(1, 4);
    expectRow(row, {text(0), "", text(2), text(3), text(4), text(5)});
    row.erase(4, 100);  // to past the end
    expectRow(row, {text(0), "", text(2), text(3)});
    row.insert(10, 2);  // past the end: nothing moves
    expectRow(row, {text(0), "", text(2), text(3)});
    row.truncate(2);
    expectRow(row, {text(0), ""});
    row.clear();
    expectRow(row, {});
    row.set(3, "neu");
    expectRow(row, {"", "", "", "neu"});
}

TEST(RowTexts, MovedRowTakesItsTexts) {
    RowTexts a;
    a.set(2, "zwei");
    RowTexts b(std::move(a));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(b.at(2), "zwei");
    RowTexts c;
    c.set(0, "alt");
    c = std::move(b);
    EXPECT_EQ(c.at(2), "zwei");
    EXPECT_EQ(c.at(0), "");
}

// A long series of random edits against plain strings.
// Each step also reads one column at random, so that the entry the row
// found last stands anywhere when the next edit or read comes.
TEST(RowTexts, RandomEditsAgreeWithPlainStrings) {
    constexpr unsigned seed = 41;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    RowTexts row;
    std::vector<std::string> want;
    for (int step = 0; step < 20000; ++step) {
        const int op = int(rng() % 10);
        const std::int32_t col = std::int32_t(rng() % 30);
        if (op < 6) {
            const std::size_t len = rng() % 8 == 0 ? rng() % 400 : rng() % 20;
            std::string t(len, char('A' + step % 26));
            row.set(col, t);
            if (!t.empty() && std::size_t(col) >= want.size()) want.resize(std::size_t(col) + 1);
            if (std::size_t(col) < want.size()) want[std::size_t(col)] = t;
        } else if (op == 6) {
            const std::int32_t n = std::int32_t(rng() % 4);
            row.insert(col, n);
            if (std::size_t(col) < want.size()) want.insert(want.begin() + col, std::size_t(n), std::string());
        } else if (op == 7) {
            const std::int32_t end = col + std::int32_t(rng() % 5);
            row.erase(col, end);
            if (std::size_t(col) < want.size())
                want.erase(want.begin() + col, want.begin() + std::min<std::size_t>(want.size(), std::size_t(end)));
        } else if (op == 8 && rng() % 20 == 0) {
            row.truncate(col);
            if (std::size_t(col) < want.size()) want.resize(std::size_t(col));
        } else if (rng() % 200 == 0) {
            row.clear();
            want.clear();
        }
        const std::size_t look = rng() % 34;
        ASSERT_EQ(row.at(std::int32_t(look)), look < want.size() ? want[look] : std::string())
            << "column " << look << " after step " << step;
        if (step % 97 == 0) {
            SCOPED_TRACE("step " + std::to_string(step));
            expectRow(row, want);
        }
    }
    expectRow(row, want);
}

// The grid over its compact rows: a bulk fill, then rows inserted and
// deleted, cells replaced, the sheet cut and grown again.
class RowTextsGrid : public forms::FormsTest {};

TEST_F(RowTextsGrid, KeepsItsTextsThroughRowEditsAfterABulkFill) {
    forms::Form form("F");
    grid::Spread ss(&form, "SS");
    ss.setMaxCols(21);
    ss.setMaxRows(1000);
    auto text = [](std::int32_t c, std::int32_t r) {
        return c == 4 ? "Position " + std::to_string(r) + std::string(30, ' ') : std::to_string(r * 100 + c);
    };
    for (std::int32_t r = 1; r <= 1000; ++r)
        for (std::int32_t c = 1; c <= 21; ++c)
            if (c != 7 && c != 11) ss.setCellText(c, r, text(c, r));
    ss.InsertRows(500, 2);
    ss.DeleteRows(10, 1);
    ss.setCellText(4, 1, "");
    ss.setCellText(21, 2, std::string(5000, 'z'));
    ss.InsertCols(3, 1);
    ASSERT_EQ(ss.MaxRows(), 1001);
    EXPECT_EQ(ss.cellTextRef(5, 1), "");  // emptied
    EXPECT_EQ(ss.cellTextRef(4, 1), text(3, 1));
    EXPECT_EQ(ss.cellTextRef(22, 2), std::string(5000, 'z'));
    EXPECT_EQ(ss.cellTextRef(3, 2), "");  // the inserted column
    EXPECT_EQ(ss.cellTextRef(5, 9), text(4, 9));
    EXPECT_EQ(ss.cellTextRef(5, 10), text(4, 11));  // row 10 was deleted
    EXPECT_EQ(ss.cellTextRef(2, 498), text(2, 499));
    EXPECT_EQ(ss.cellTextRef(2, 499), "");  // the inserted rows
    EXPECT_EQ(ss.cellTextRef(9, 500), "");
    EXPECT_EQ(ss.cellTextRef(9, 501), text(8, 500));
    EXPECT_EQ(ss.cellTextRef(8, 501), "");  // column 7 was never written
    EXPECT_EQ(ss.cellTextRef(22, 1001), text(21, 1000));
    ss.setMaxRows(3);
    ss.setMaxRows(5);
    EXPECT_EQ(ss.cellTextRef(2, 3), text(2, 3));
    EXPECT_EQ(ss.cellTextRef(2, 4), "");  // a row cut off comes back empty
    ss.setMaxCols(4);
    ss.setMaxCols(21);
    EXPECT_EQ(ss.cellTextRef(4, 3), text(3, 3));
    EXPECT_EQ(ss.cellTextRef(5, 3), "");
}

} // namespace
