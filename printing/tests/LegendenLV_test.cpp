// The legends of the bill-of-quantities lists and their additional columns.
#include "LegendenTestSupport.h"


namespace {

using namespace legendentest;
using base::Variant;

// Adds nothing to LegendenFixture. The derived class gives these tests their own suite name, while
// check and the captured captions come from the fixture.
class LVLegendenTest : public LegendenFixture {};

// Runs in two passes. The first table covers each key with the values listed in its row. The
// second repeats "Leg_LV_02" after the globals it reads have been changed.
TEST_F(LVLegendenTest, BillOfQuantitiesLists)
{
    // A caption is its text, its x position, the edge that position refers to ('l' left, 'r'
    // right) and its line, counted from 0. "P45" stands for printer text 45.
    const std::vector<Cap> g2 = {{"P45", 0, 'l', 0}, {"P46", 310, 'r', 0}};
    const Cap g1{"P45", 0, 'l', 0};
    // The additional columns on the line below the block, by mode.
    auto zusatz = [](int line, std::int32_t x1, std::int32_t x2) {
        return std::vector<Cap>{{"P4705", x1, 'l', line}, {"P880", x2, 'r', line}, {"P4710", x2 + 30, 'l', line}};
    };
    const std::vector<Cap> lv01z2 = {{"P60", 580, 'r', 1}, {"P65", 600, 'l', 1}, {"P70", 1330, 'r', 1},
                                     {"P75", kRechterRand, 'r', 1}};
    const std::vector<Cap> lv02z1 = {{"P50", 330, 'l', 0}, {"P1245", 1200, 'l', 0}, {"P60", 1720, 'r', 0},
                                     {"P65", kRechterRand, 'r', 0}};
    // A row must list every value it depends on, since nothing carries over: the third row expects
    // "P45" again although the second had set value 1. Value 1 also outranks value 2: with both
    // set, "P55" is missing as well. In "Leg_LV_24" value 1 appears twice, behind "P1310" and
    // "P1320", and 2.5 is printed with a decimal comma. Keys are case-sensitive, so "leg_LV_01"
    // yields no captions.
    check({
        {"Leg_LV_01", {}, "H", g2 + std::vector<Cap>{{"P50", 330, 'l', 0}, {"P1245", 1330, 'l', 0}} + lv01z2},
        // Value 1 True: the first column captions are left out.
        {"Leg_LV_01", {{1, Wahr}}, "H", std::vector<Cap>{{"P50", 330, 'l', 0}, {"P1245", 1330, 'l', 0}} + lv01z2},
        // Value 2 equal to "3", as text or number, adds printer text 55.
        {"Leg_LV_01", {{2, Variant("3")}}, "H",
         g2 + std::vector<Cap>{{"P50", 330, 'l', 0}, {"P1245", 1330, 'l', 0}, {"P55", 0, 'l', 1}} + lv01z2},
        {"Leg_LV_01", {{2, Variant(3.0)}, {3, Wahr}}, "H",
         g2 + std::vector<Cap>{{"P50", 330, 'l', 0}, {"P1245", 1330, 'l', 0}, {"P55", 0, 'l', 1}} + lv01z2 +
             zusatz(2, 330, 1520)},
        {"Leg_LV_01", {{2, Variant("3")}, {1, Wahr}}, "H",
         std::vector<Cap>{{"P50", 330, 'l', 0}, {"P1245", 1330, 'l', 0}} + lv01z2},
        {"Leg_LV_02", {}, "H",
         g2 + lv02z1 +
             std::vector<Cap>{{"Lohn", 600, 'r', 1}, {"Sonstiges", 890, 'r', 1}, {"P80", 1450, 'r', 1},
                              {"P75", kRechterRand, 'r', 1}}},
        {"Leg_LV_03", {}, "H",
         g2 + lv02z1 +
             std::vector<Cap>{{"P70", 950, 'r', 1}, {"P80", 1405, 'r', 1}, {"P75", kRechterRand, 'r', 1}}},
        {"Leg_LV_06", {{3, Wahr}}, "H",
         std::vector<Cap>{g1, {"P50", 225, 'l', 0}, {"P60", 1000, 'r', 0}, {"P65", 1015, 'l', 0},
                          {"P1245", 1100, 'l', 0}, {"P80", 1525, 'r', 0}, {"P75", kRechterRand, 'r', 0}} +
             zusatz(1, 230, 1420)},
        {"Leg_LV_08", {{3, Wahr}}, "H",
         std::vector<Cap>{g1, {"P50", 330, 'l', 0}, {"P60", 940, 'r', 0}, {"P65", 965, 'l', 0},
                          {"P1275", 1015, 'l', 0}, {"Lohn", 1200, 'r', 0}, {"Sonstiges", 1400, 'r', 0},
                          {"P80", 1600, 'r', 0}, {"P75", kRechterRand, 'r', 0}} +
             zusatz(1, 230, 1420)},
        {"Leg_LV_09", {{3, Wahr}}, "H", {g1, {"P50", 330, 'l', 0}}},
        // "Leg_LV_11" ends with a line feed, neither calls the follow-up.
        {"Leg_LV_11", {{3, Wahr}}, "H", {g1, {"P50", 330, 'l', 0}, {"P1245", 1250, 'l', 0}, {"P75", kRechterRand, 'r', 0}}},
        {"Leg_LV_12", {{3, Wahr}}, "H", {g1, {"P50", 330, 'l', 0}, {"P75", kRechterRand, 'r', 0}}},
        {"Leg_LV_13", {}, "H",
         {g1, {"P50", 300, 'l', 0}, {"P65", 1100, 'r', 0}, {"P80 P82", 1400, 'r', 0}, {"P80 P83", 1700, 'r', 0}}},
        {"Leg_LV_20", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P1115", 1300, 'r', 0}, {"P65", 1310, 'l', 0},
          {"P1295", 1580, 'r', 0}, {"P1300", kRechterRand, 'r', 0}}},
        {"Leg_LV_21", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P1290", 1300, 'r', 0}, {"P65", 1310, 'l', 0},
          {"P1295", 1580, 'r', 0}, {"P1300", kRechterRand, 'r', 0}}},
        // Unset values: each caption followed by one blank.
        {"Leg_LV_24", {}, "Q",
         {{"P42", 0, 'l', 0}, {"P50", 270, 'l', 0}, {"P1115", 1000, 'r', 0}, {"P65", 1030, 'l', 0},
          {"P1065", 1100, 'l', 0}, {"P1310 ", 1670, 'r', 0}, {"P1315 ", 2190, 'r', 0},
          {"P1320 ", kRechterRand, 'r', 0}, {"P1325", 1400, 'r', 1}, {"P1330", 1670, 'r', 1},
          {"P1325", 1940, 'r', 1}, {"P1330", 2190, 'r', 1}}},
        {"Leg_LV_24", {{1, Variant("A")}, {2, Variant(2.5)}}, "Q",
         {{"P42", 0, 'l', 0}, {"P50", 270, 'l', 0}, {"P1115", 1000, 'r', 0}, {"P65", 1030, 'l', 0},
          {"P1065", 1100, 'l', 0}, {"P1310 A", 1670, 'r', 0}, {"P1315 2,5", 2190, 'r', 0},
          {"P1320 A", kRechterRand, 'r', 0}, {"P1325", 1400, 'r', 1}, {"P1330", 1670, 'r', 1},
          {"P1325", 1940, 'r', 1}, {"P1330", 2190, 'r', 1}}},
        {"Leg_WesPos", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}, {"P1245", 1580, 'l', 0}, {"P60", 1400, 'r', 0},
          {"P65", 1415, 'l', 0}}},
        {"leg_LV_01", {}, "H", {}},
    });

    // The kind "3" adds printer text 55; a third price share its column.
    gLegLVArt = "3";
    // Must stay below the first table, whose "Leg_LV_02" row expects two price shares and no
    // "P55".
    core::glPreisanteilAnz = 3;
    // The names are counted from 1, so index 3 is the third share. Its column continues the step
    // of 290: 600, 890, 1180.
    core::glPreisanteilBez[3] = "Gerät";
    // Here "P55" comes from gLegLVArt alone, as no value 2 is set.
    check({{"Leg_LV_02", {}, "H",
            g2 + lv02z1 +
                std::vector<Cap>{{"P55", 0, 'l', 1}, {"Lohn", 600, 'r', 1}, {"Sonstiges", 890, 'r', 1},
                                 {"Gerät", 1180, 'r', 1}, {"P80", 1450, 'r', 1}, {"P75", kRechterRand, 'r', 1}}}});
}

} // namespace
