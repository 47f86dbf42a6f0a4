/*
 * Checks a list with indexes from 1 whose entries hold three strings, a number and a fixed count
 * of values. Refusals are compared by error number, which errorNumberOf takes from the thrown
 * error. The fixture builds three entries whose fields all derive from one letter, so that after
 * removing or swapping, order() shows the sequence and expectWhole shows whether an entry moved
 * with all its fields. The tests also pin down that the count of values can change only while the
 * list is empty, and how capacity follows adding and clearing.
 */
#include "core/DataHolderCls.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using base::Variant;
using core::DataHolderCls;

// Returns 0 if nothing is thrown. Exceptions of another type are not caught and fail the test.
template <typename F>
int errorNumberOf(F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// A list holding entries A, B, C with distinct fields and a value each.
class DataHolderABC : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* t : {"A", "B", "C"}) {
            // For "A" this gives "PA", "A", "KA" and 65, the character code, which expectWhole
            // compares with t[0].
            const int32_t i = list.Add(std::string("P") + t, t, std::string("K") + t, static_cast<int16_t>(t[0]));
            list.value(i, 1, Variant(t));
        }
    }
    std::string order() const
    {
        std::string s;
        for (int32_t i = 1; i <= list.UpperBound(); ++i) s += list.Text(i);
        return s;
    }
    // Every field of entry i belongs to the same original entry t.
    void expectWhole(int32_t i, const std::string& t) const
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Text(i), t);
        EXPECT_EQ(list.PosNumber(i), "P" + t);
        EXPECT_EQ(list.Satzart(i), "K" + t);
        EXPECT_EQ(list.Stufe(i), t[0]);
        EXPECT_TRUE(list.value(i, 1).sameAs(Variant(t)));
    }
    DataHolderCls list;
};

TEST(DataHolderCls, NewListAndValuesPerEntry)
{
    DataHolderCls list;
    EXPECT_EQ(list.UpperBound(), 0);
    EXPECT_EQ(list.UpperBoundValues(), 5);
    // Room is reserved only with the first Add.
    EXPECT_EQ(list.capacity(), 0u);

    // A count below 1 is refused and the previous one stays in force.
    EXPECT_EQ(errorNumberOf([&] { list.UpperBoundValues(0); }), 9);
    EXPECT_EQ(errorNumberOf([&] { list.UpperBoundValues(-3); }), 9);
    EXPECT_EQ(list.UpperBoundValues(), 5);
    list.UpperBoundValues(2);
    EXPECT_EQ(list.UpperBoundValues(), 2);

    EXPECT_EQ(list.Add("1", "a", "X", 1), 1);
    // With an entry present even a larger count is refused, with error 5 instead of 9.
    EXPECT_EQ(errorNumberOf([&] { list.UpperBoundValues(3); }), 5);
    EXPECT_EQ(list.UpperBoundValues(), 2);
    EXPECT_TRUE(list.value(1, 1).isEmpty());
    EXPECT_TRUE(list.value(1, 2).isEmpty());
    EXPECT_EQ(errorNumberOf([&] { list.value(1, 3); }), 9);

    // RemoveAll keeps the number of values and allows changing it again.
    list.RemoveAll();
    EXPECT_EQ(list.UpperBoundValues(), 2);
    list.UpperBoundValues(7);
    // Empty strings make a valid entry, and numbering starts at 1 again after clearing.
    EXPECT_EQ(list.Add("", "", "", 0), 1);
    EXPECT_TRUE(list.value(1, 7).isEmpty());
}

TEST(DataHolderCls, GrowsInStepsOfFiftyAndKeepsEntries)
{
    DataHolderCls list;
    for (int32_t i = 1; i <= 120; ++i) {
        ASSERT_EQ(list.Add(std::to_string(i), "T" + std::to_string(i), "K", static_cast<int16_t>(i)), i);
        list.value(i, 5, Variant(i));
        // Growth comes with the entry that no longer fits: entry 50 leaves capacity at 50, entry
        // 51 makes it 100, entry 101 makes it 150.
        const size_t expected = i <= 50 ? 50u : i <= 100 ? 100u : 150u;
        ASSERT_EQ(list.capacity(), expected) << i;
    }
    // Read back only after both growth steps, so entries lost or mixed up while growing would
    // show.
    for (int32_t i = 1; i <= 120; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.PosNumber(i), std::to_string(i));
        EXPECT_EQ(list.Text(i), "T" + std::to_string(i));
        EXPECT_EQ(list.Stufe(i), i);
        EXPECT_TRUE(list.value(i, 5).sameAs(Variant(i)));
    }
    list.RemoveAll();
    EXPECT_EQ(list.UpperBound(), 0);
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(list.Add("a", "b", "c", 0), 1);
    EXPECT_EQ(list.capacity(), 50u);
}

TEST_F(DataHolderABC, RemoveAtMovesLaterEntriesUp)
{
    // Indexes outside the list are ignored here, whereas field access with such an index raises
    // error 9.
    list.RemoveAt(0);
    list.RemoveAt(4);
    list.RemoveAt(-1);
    EXPECT_EQ(order(), "ABC");

    list.RemoveAt(2);
    EXPECT_EQ(order(), "AC");
    expectWhole(1, "A");
    expectWhole(2, "C");
    // Removing single entries keeps the reserved room; RemoveAll gives it back.
    EXPECT_EQ(list.capacity(), 50u);
    EXPECT_EQ(list.Add("PD", "D", "KD", 'D'), 3);

    // The list is A, C, D. Removing 1 leaves C, D, removing 2 leaves C, removing 1 leaves none:
    // first, last and sole entry are each covered.
    list.RemoveAt(1);
    list.RemoveAt(2);
    list.RemoveAt(1);
    EXPECT_EQ(list.UpperBound(), 0);
    list.RemoveAt(1);   // empty list: nothing happens
    EXPECT_EQ(list.UpperBound(), 0);
}

TEST_F(DataHolderABC, SwapElementsExchangesWholeEntries)
{
    // An index swapped with itself counts as no swap and returns false, just like an index outside
    // the list.
    EXPECT_FALSE(list.SwapElements(1, 1));
    EXPECT_FALSE(list.SwapElements(0, 2));
    EXPECT_FALSE(list.SwapElements(1, 4));
    EXPECT_EQ(order(), "ABC");

    EXPECT_TRUE(list.SwapElements(1, 3));
    EXPECT_EQ(order(), "CBA");
    expectWhole(1, "C");
    expectWhole(3, "A");
    // The larger index comes first, so the order of the arguments must not matter: CBA becomes
    // CAB.
    EXPECT_TRUE(list.SwapElements(3, 2));
    EXPECT_EQ(order(), "CAB");
}

TEST_F(DataHolderABC, FieldsCheckTheirIndexes)
{
    // The same names read and write; the extra argument makes the call a write.
    list.PosNumber(2, "P2");
    list.Text(2, "Zwei");
    list.Satzart(2, "S");
    list.Stufe(2, -7);
    list.value(2, 5, Variant(2.5));
    EXPECT_EQ(list.PosNumber(2), "P2");
    EXPECT_EQ(list.Text(2), "Zwei");
    EXPECT_EQ(list.Satzart(2), "S");
    EXPECT_EQ(list.Stufe(2), -7);
    EXPECT_TRUE(list.value(2, 5).sameAs(Variant(2.5)));

    // A stored value is a copy.
    Variant v("x");
    list.value(1, 2, v);
    v = Variant("y");
    EXPECT_TRUE(list.value(1, 2).sameAs(Variant("x")));

    // The calls are stored and run only in the loop below, where errors are caught. With three
    // entries and five values, 0, 4 and 6 lie just outside the limits.
    struct Case { const char* name; std::function<void()> call; };
    const Case cases[] = {
        {"Text(0)", [&] { list.Text(0); }},
        {"Text(4)", [&] { list.Text(4); }},
        {"PosNumber(-1)", [&] { list.PosNumber(-1); }},
        {"Satzart(4) write", [&] { list.Satzart(4, "x"); }},
        {"Stufe(0) write", [&] { list.Stufe(0, 1); }},
        {"value(1, 6)", [&] { list.value(1, 6); }},
        {"value(1, 0)", [&] { list.value(1, 0); }},
        {"value(4, 1)", [&] { list.value(4, 1); }},
        {"value(1, 6) write", [&] { list.value(1, 6, Variant(1.0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorNumberOf(c.call), 9);
    }
    // The refused writes changed no text; "Zwei" comes from the valid write above.
    EXPECT_EQ(order(), "AZweiC");
}

} // namespace
