/*
 * Checks that a bag of named, typed values survives being turned into bytes and back, and that
 * damaged bytes are refused. The tests start from one sample bag that mixes texts, numbers, a
 * date, an empty and a null value. Contents gives the byte form and fromContents rebuilds a bag
 * from it or raises error 481.
 */
#include "platform/forms/PrintSettingsBag.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace {

using forms::PrintSettingsBag;

PrintSettingsBag sample()
{
    PrintSettingsBag bag;
    bag.WriteProperty("StdDruckFont", base::Variant("Times New Roman"));
    bag.WriteProperty("CenterPrinting", base::Variant(std::int16_t{-1}));
    bag.WriteProperty("PrintWaterMark", base::Variant(true));
    bag.WriteProperty("LegendShadeColor", base::Variant(std::int32_t{0xC0C0C0}));
    bag.WriteProperty("Faktor", base::Variant(1.5));
    bag.WriteProperty("Stand", base::Variant::date(46000.5));
    bag.WriteProperty("Leer", base::Variant());
    bag.WriteProperty("Nichts", base::Variant::null());
    bag.WriteProperty("Text", base::Variant("Gerüst"));
    return bag;
}

TEST(PrintSettingsBag, ByteFormRebuildsAnEqualBag)
{
    const PrintSettingsBag bag = sample();
    const PrintSettingsBag copy = PrintSettingsBag::fromContents(bag.Contents());
    EXPECT_TRUE(copy == bag);
    // The type has to survive as well as the value: a date must not come back as a plain number.
    EXPECT_EQ(copy.ReadProperty("Stand").varType(), base::vbDate);
    EXPECT_EQ(copy.ReadProperty("CenterPrinting").varType(), base::vbInteger);
    EXPECT_EQ(copy.ReadProperty("Text").stringValue(), "Gerüst");
    EXPECT_TRUE(copy.ReadProperty("Nichts").isNull());
    EXPECT_EQ(copy.Contents(), bag.Contents());
}

TEST(PrintSettingsBag, ReadWithDefaultAndReplace)
{
    PrintSettingsBag bag = sample();
    EXPECT_EQ(bag.ReadProperty("fehlt", base::Variant("Arial")).stringValue(), "Arial");
    // Names are matched without regard to case, so this replaces the existing entry and the size
    // stays 9.
    bag.WriteProperty("stddruckfont", base::Variant("Arial"));
    EXPECT_EQ(bag.size(), 9u);
    EXPECT_EQ(bag.ReadProperty("StdDruckFont").stringValue(), "Arial");
    EXPECT_THROW(bag.WriteProperty("Liste", base::Variant::arrayOf({base::Variant(1)})), base::RuntimeError);
}

TEST(PrintSettingsBag, DamagedBytesAreRefused)
{
    const auto good = sample().Contents();
    std::vector<std::vector<std::uint8_t>> cases;
    cases.push_back({});
    cases.push_back({'X', 'P', 'B', 'G', 1, 0, 0, 0, 0, 0});
    auto v = good;
    // One byte too few and one too many are both refused, so the entries have to fill the bytes
    // exactly.
    v.pop_back();
    cases.push_back(v);
    v = good;
    v.push_back(0);
    cases.push_back(v);
    v = good;
    // The count no longer fits the nine entries that follow.
    v[6] = 0xFF; // count
    v[9] = 0x7F;
    cases.push_back(v);
    v = good;
    v[10] = 0xFF; // first name length
    v[11] = 0xFF;
    cases.push_back(v);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            PrintSettingsBag::fromContents(cases[i]);
            ADD_FAILURE() << "accepted";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
        }
    }
}

} // namespace
