// The legends of the cost-calculation forms and cost lists.
#include "LegendenTestSupport.h"

#include <cmath>

namespace {

using namespace legendentest;
using base::Variant;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class KostenLegendenTest : public LegendenFixture {};


// The further-costs block on the two lines after line n.
std::vector<Cap> weitereKosten(int n)
{
    return {{"P1780", 0, 'l', n + 1},    {"P475", 300, 'l', n + 1},  {"P1585", 300, 'l', n + 2},
            {"P880", 1180, 'r', n + 2},  {"P65", 1185, 'l', n + 2},  {"P490", 1400, 'r', n + 2},
            {"P480", 1600, 'r', n + 2},  {"P485", kRechterRand, 'r', n + 2}};
}

TEST_F(KostenLegendenTest, CostKindLists)
{
    // Some captions join a printer text with fixed characters, as in "P1370 1-4" here or "P1405%"
    // and "P1480/P65" below. The fixed part belongs to the expected text.
    const std::vector<Cap> lo = {{"P1350", 0, 'l', 0},    {"P1355", 300, 'l', 0},      {"P65", 1000, 'l', 0},
                                 {"P1360", 1090, 'c', 0}, {"P1365", 1130, 'l', 0},     {"P1370 1-4", 1500, 'r', 0},
                                 {"P1375", kRechterRand, 'r', 0}};
    const std::vector<Cap> ma = {
        {"P1350", 0, 'l', 0},    {"P1355", 280, 'l', 0},  {"P65", 900, 'l', 0},     {"P1366", 980, 'l', 0},
        {"P1380", 1180, 'c', 0}, {"P1385", 1310, 'c', 0}, {"P1390", 1530, 'r', 0},  {"P1395", kRechterRand, 'r', 0},
        {"P1400", 350, 'r', 1},  {"P1405%", 480, 'r', 1}, {"P1410", 680, 'r', 1},   {"P1415", 880, 'r', 1},
        {"P245", 1080, 'r', 1},  {"P1420", 1230, 'r', 1}, {"P1425%", 1350, 'r', 1}, {"P255", 1550, 'r', 1},
        {"P1430", kRechterRand, 'r', 1}};
    const std::vector<Cap> ge = {
        {"P1350", 0, 'l', 0},    {"P1355", 270, 'l', 0},  {"P65", 900, 'l', 0},    {"P1366", 970, 'l', 0},
        {"P1435", 1350, 'r', 0}, {"P1440", 1520, 'r', 0}, {"P1395", kRechterRand, 'r', 0},
        {"P1445", 100, 'l', 1},  {"P1450", 480, 'r', 1},  {"P1455", 680, 'r', 1},  {"P1460", 880, 'r', 1},
        {"P1465", 1120, 'r', 1}, {"P1470", 1360, 'r', 1}, {"P1475", 1580, 'r', 1}, {"P1480/P65", kRechterRand, 'r', 1}};
    const std::vector<Cap> ak = {{"P1350", 0, 'l', 0}, {"P1355", 300, 'l', 0}, {"P65", 1000, 'l', 0}};
    // Kept apart from ak because the further-costs block brings P490, P480 and P485 itself, at the
    // same x but on its second line. The variant with the block therefore takes ak without this
    // ending.
    const std::vector<Cap> akEnde = {{"P490", 1400, 'r', 0}, {"P480", 1600, 'r', 0}, {"P485", kRechterRand, 'r', 0}};
    // A row holds the legend key, its parameters by index, the page format and the expected
    // captions. The last three rows expect an empty legend: a key in small letters, one with a
    // trailing blank and an unknown one must not fall back to a similar key.
    check({
        {"Leg_BM_LO", {}, "H", lo},
        {"Leg_BM_LO_WeitKos", {}, "H", lo + weitereKosten(0)},
        {"Leg_BM_MA", {}, "H", ma},
        {"Leg_BM_MA_WeitKos", {}, "H", ma + weitereKosten(1)},
        {"Leg_BM_GE", {}, "H", ge},
        {"Leg_BM_GE_WeitKos", {}, "H", ge + weitereKosten(1)},
        {"Leg_BM_AK", {}, "H", ak + akEnde},
        {"Leg_BM_K5", {}, "H", ak + akEnde},
        {"Leg_BM_AK_WeitKos", {}, "H", ak + weitereKosten(0)},
        {"Leg_BM_ak", {}, "H", {}},
        {"Leg_BM_AK ", {}, "H", {}},
        {"Leg_K7", {}, "H", {}},
    });
}

// K6, WGR and PW are judged by their captions alone. UML is printed separately, because its
// vertical start and the pen and fill it leaves behind are checked too.
TEST_F(KostenLegendenTest, K6WgrPwAndUml)
{
    check({
        {"Leg_BM_K6", {}, "H",
         {{"P1485", 100, 'r', 0},      {"P1350", 150, 'l', 0},      {"P1355", 430, 'l', 0},
          {"P1445", 1250, 'l', 0},     {"P1490", 360, 'r', 1},      {"P1495", 560, 'r', 1},
          {"P1500", 760, 'r', 1},      {"P1505", 880, 'r', 1},      {"P1480", 1100, 'c', 1},
          {"P1510", 1440, 'c', 1},     {"P1515", 1690, 'c', 1},     {"P1520", 360, 'r', 2},
          {"P1525 P1530", 560, 'r', 2}, {"P1525 P1345", 760, 'r', 2}, {"P400", 1100, 'r', 2},
          {"P1535", 1310, 'r', 2},     {"P1530", 1420, 'r', 2},     {"P1345", 1550, 'r', 2},
          {"P1530", 1670, 'r', 2},     {"P1345", kRechterRand, 'r', 2}}},
        {"Leg_WGR", {}, "H", {{"P1760", 100, 'r', 0}, {"P475", 200, 'l', 0}, {"P4075", 1100, 'c', 0}}},
        {"Leg_PW", {}, "H",
         {{"P1690", 0, 'l', 0}, {"P475", 280, 'l', 0}, {"P65", 930, 'r', 0}, {"P1695", 1050, 'r', 0},
          {"P1700", 1250, 'r', 0}, {"P1415", 1400, 'r', 0}, {"P1705", 1600, 'r', 0}, {"P1710", kRechterRand, 'r', 0}}},
    });

    // UML: the block starts one line down (the first line is empty).
    struct Nachher : PrevoraEvents {
        // Both fields start with values the checks below do not accept, so an event that never
        // arrives makes the test fail.
        double dicke = 0;
        int fuellung = -1;
        void EndPage(PREVORA_PAGETYPE&) override
        {
            // Copied at the end of the page, when the legend has been drawn; the check relies on
            // this handler running after that drawing.
            dicke = PreviewCtl().draw.penWidth;
            fuellung = PreviewCtl().draw.brushStyle;
        }
    } nachher;
    pp->subscribe(&nachher);
    gLegKey = "Leg_UML";
    print(1, "Q");
    // The object is a local of this test while pp lives on until TearDown. It is taken off before
    // the first ASSERT, which could leave the test early with the pointer still registered.
    pp->unsubscribe(&nachher);
    const auto t = texts();
    ASSERT_EQ(t.size(), 19u);
    // TextHeight measures in the current font, so the font is set before the height of the empty
    // first line is taken. With a height of 35, for example, the first caption would have to start
    // at 10 + 35 = 45.
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    EXPECT_NEAR(t[0].top, 10 + std::nearbyint(pp->TextHeight("Äg")), 1.0);
    std::vector<Cap> want = {{"P45", 8, 'l', 0},     {"P50", 250, 'l', 0},   {"P65", 825, 'l', 0},
                             {"P1790", 1100, 'r', 0}, {"P1795", 1325, 'r', 0}, {"P1800", 1620, 'r', 0},
                             {"P1810", 1845, 'r', 0}, {"P1815", 2070, 'r', 0}, {"P1820", 2295, 'r', 0},
                             {"P1725", kRechterRand, 'r', 0}, {"P1805", 1620, 'r', 1}, {"P6500", kRechterRand, 'r', 1},
                             {"A", 1100, 'r', 2},     {"B", 1325, 'r', 2},     {"C", 1620, 'r', 2},
                             {"D", 1845, 'r', 2},     {"E=(D-C)*A", 2070, 'r', 2}, {"F=(D-C)*B", 2295, 'r', 2},
                             {"G=F-E", kRechterRand, 'r', 2}};
    expectCaptions(t, want);
    // Thickness 2 (in twips) and a transparent fill are left behind.
    EXPECT_NEAR(nachher.dicke, 2 * kTwips, 0.5);
    EXPECT_EQ(nachher.fuellung, bsTransparent);
}

TEST_F(KostenLegendenTest, K4K5AndPaForms)
{
    // Second line shared by both K4 headings. They differ only on the first line, where the WaLi
    // form puts P1350 at 0 and moves P1355 to 300 and P65 to 1200.
    const std::vector<Cap> k4Zeile2 = {{"P1385", 0, 'l', 1},   {"P1410", 470, 'r', 1},  {"P1415", 700, 'r', 1},
                                       {"P245", 980, 'r', 1},  {"P1420", 1150, 'r', 1}, {"P1425%", 1300, 'r', 1},
                                       {"P255", 1550, 'r', 1}, {"P1430", kRechterRand, 'r', 1}};
    // A position 5 units in from the right edge, whatever the page width. The PDF test below
    // checks the same place as net print width minus 5.
    constexpr std::int32_t R5 = VomRand(5);
    check({
        {"Leg_BM_K4", {}, "H", std::vector<Cap>{{"P1355", 0, 'l', 0}, {"P65", 900, 'l', 0}} + k4Zeile2},
        {"Leg_BM_K4_WaLi", {}, "H",
         std::vector<Cap>{{"P1350", 0, 'l', 0}, {"P1355", 300, 'l', 0}, {"P65", 1200, 'l', 0}} + k4Zeile2},
        {"Leg_BM_K4_1999", {}, "Q",
         {{"P3080", 50, 'c', 0},   {"P475 / P1385", 105, 'l', 0}, {"P3085", 1150, 'l', 0}, {"P3090", 1260, 'l', 0},
          {"P3095", 1800, 'l', 0}, {"P3100", 2295, 'r', 0},       {"P3105", R5, 'r', 0},
          {"P3110", 750, 'r', 1},  {"P3115", 1000, 'r', 1},       {"P3100", 1245, 'r', 1},  {"P3120", 1445, 'r', 1},
          {"P3125", 1645, 'r', 1}, {"% ", 1845, 'r', 1},          {"P3125", 2045, 'r', 1},  {"P1280", 2295, 'r', 1},
          {"P1280", R5, 'r', 1},   {"P3130", 1000, 'r', 2},       {"P1545", 1245, 'r', 2},  {"P1280", 2045, 'r', 2},
          {"P1285", 2295, 'r', 2}, {"P1285", R5, 'r', 2},         {"P1285", 2045, 'r', 3},  {"P1345", 2295, 'r', 3},
          {"P1345", R5, 'r', 3}}},
        {"Leg_BM_K5_1999", {}, "Q",
         {{"P475", 5, 'l', 0},     {"P65", 1100, 'c', 0},   {"P3135", 1500, 'l', 0},  {"P3140", 2150, 'l', 0},
          {"P3145", 5, 'l', 1},    {"P1585", 1045, 'r', 1}, {"P490", 1345, 'r', 1},   {"P1280", 1595, 'r', 1},
          {"P1285", 1845, 'r', 1}, {"P490", 2045, 'r', 1},  {"P1280", 2295, 'r', 1},  {"P1285", R5, 'r', 1}}},
        {"Leg_BM_PA", {}, "H",
         {{"P1350", 0, 'l', 0},   {"P1355", 300, 'l', 0},   {"P60", 520, 'r', 1},    {"P65", 550, 'l', 1},
          {"P1385", 800, 'c', 1}, {"P1540", 1100, 'c', 1},  {"P1405  %", 1300, 'c', 1}, {"P1415", 1470, 'c', 1},
          {"P1545", 1690, 'c', 1}}},
        {"Leg_BM_PA", {{1, Wahr}}, "H",
         {{"P1350", 0, 'l', 0},   {"P1355", 300, 'l', 0},   {"P480", 1100, 'c', 0},  {"P480", 1690, 'c', 0},
          {"P60", 520, 'r', 1},   {"P65", 550, 'l', 1},     {"P1385", 800, 'c', 1},  {"P1540", 1100, 'c', 1},
          {"P1405  %", 1300, 'c', 1}, {"P1415", 1470, 'c', 1}, {"P1545", 1690, 'c', 1}}},
        {"Leg_BM_PA", {{1, Variant(std::int16_t{1})}}, "H",
         {{"P1350", 0, 'l', 0},   {"P1355", 300, 'l', 0},   {"P60", 520, 'r', 1},    {"P65", 550, 'l', 1},
          {"P1385", 800, 'c', 1}, {"P1540", 1100, 'c', 1},  {"P1405  %", 1300, 'c', 1}, {"P1415", 1470, 'c', 1},
          {"P1545", 1690, 'c', 1}}},
    });
}

// The K4 1999 form in the PDF: captions placed, the rules to D and D + 40.
TEST_F(KostenLegendenTest, K4Form1999RulesInThePdf)
{
    struct Nachher : PrevoraEvents {
        double dicke = 0;
        void EndPage(PREVORA_PAGETYPE&) override { dicke = PreviewCtl().draw.penWidth; }
    } nachher;
    // Registered before printing, since the pen width is captured while the page ends.
    pp->subscribe(&nachher);
    gLegKey = "Leg_BM_K4_1999";
    print(1, "Q", 200);
    pp->unsubscribe(&nachher);
    EXPECT_NEAR(nachher.dicke, 5 * kTwips, 0.5); // the style of the right border stays
    const std::string pdf = tmp.dir() + "k4.pdf";
    // The checks on words and pixels below read this saved file, whereas the pen width above came
    // from the preview control.
    pp->SaveDocument(pdf, DOCTYPE_PDF);
    bildschirmfoto(pdf, "legende-k4-1999");

    // pdftotext places printer text 3105 against the right edge, 0.5 mm in.
    auto at = pdfWoerter(pdf);
    // Presence is asserted first, because the index operator of a map would create an empty entry
    // for a missing word and the comparison would run on zeros.
    ASSERT_TRUE(at.count("P3105"));
    ASSERT_TRUE(at.count("P3080"));
    // Dividing by kTwips gives tenths of a millimetre and the further 10 gives millimetres, the
    // unit of the word positions.
    const double links = PreviewCtl().marginLeft / kTwips / 10.0; // mm
    EXPECT_NEAR(at["P3105"].rechts, links + (pp->NettoDruckBreite() - 5) / 10.0, 0.5);
    // P3080 is centred at x 50, which is 5.0 mm and the middle of the first column between the
    // border at 0 and the rule at 100.
    EXPECT_NEAR((at["P3080"].links + at["P3080"].rechts) / 2, links + 5.0, 0.5);

    const auto bild = Seitenbild::laden(pdf, 1, tmp.dir() + "k4");
    // Guards the scale that punkt relies on, one pixel per tenth of a millimetre: a page 297 mm
    // wide gives 2970 pixels. With a coarser picture the probes would hit the wrong places.
    ASSERT_GT(bild.width, 2900);
    const auto& seite = PreviewCtl().pages().at(0);
    // Turns a point of the legend area into a pixel of the picture. BereichToPage works on a
    // rectangle and changes its arguments in place, so the point is passed as a rectangle without
    // extent, in copies, and the first corner is read back. The page offset is added before the
    // division because it is in the same unit as the converted corner.
    auto punkt = [&](std::int32_t x, std::int32_t y) {
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, DRUCK_BEREICH_LEGENDE);
        return std::pair<int, int>{static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips)),
                                   static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips))};
    };
    // Ink means darker than half of the grey range. The search reaches one pixel around the point,
    // which absorbs rounding in punkt.
    auto tinte = [&](std::int32_t x, std::int32_t y) {
        const auto [u, v] = punkt(x, y);
        return bild.dunkelstes(u, v, 1) < 128;
    };
    // Measures a vertical rule by counting dark pixels in a single row, from 8 left to 8 right of
    // x. The result cannot exceed 17, and another rule inside that window would be counted as
    // well. At this scale a rule of 0.3 mm gives about 3.
    auto breite = [&](std::int32_t x, std::int32_t y) {
        const auto [u, v] = punkt(x, y);
        int n = 0;
        for (int d = -8; d <= 8; ++d)
            n += bild.dunkelstes(u + d, v, 0) < 128;
        return n;
    };
    // Lower end of the column rules, counted from the top of the legend: they run on through the
    // body and the gap above and below it. A legend of 300, a body of 1500 and a gap of 10 would
    // give 300 + 1500 + 20 = 1820.
    const std::int32_t D = pp->LegendenHöhe() + pp->NettoDruckHöhe() + 2 * pp->AbstandNettoBereich();
    const std::int32_t W = pp->NettoDruckBreite();
    // Columns to D, the outer borders to D + 40.
    for (std::int32_t x : {100, 1250, 1650, 2050, 2300}) {
        SCOPED_TRACE(x);
        // Each column is probed near the top, just before its end and past it. D + 20 tells
        // columns from outer borders, which still have ink there.
        EXPECT_TRUE(tinte(x, 20));
        EXPECT_TRUE(tinte(x, D - 5));
        EXPECT_FALSE(tinte(x, D + 20));
    }
    EXPECT_FALSE(tinte(1450, 25)); // from the rule at y 45 down
    // These two columns hang from the rule at y 45, so their upper probe is at 100 and not at 20.
    for (std::int32_t x : {1450, 1850}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(tinte(x, 100));
        EXPECT_TRUE(tinte(x, D - 5));
    }
    // The probes at D + 35 and D + 50 enclose the end of the left border at D + 40.
    EXPECT_TRUE(tinte(0, D + 35));
    EXPECT_FALSE(tinte(0, D + 50));
    EXPECT_TRUE(tinte(W, D + 35));
    EXPECT_TRUE(tinte(1600, 45));
    EXPECT_FALSE(tinte(2200, 45)); // the rule at 45 ends at 2050
    // The second horizontal rule, at y 150, does reach x 2200, where the one at 45 is absent.
    EXPECT_TRUE(tinte(2200, 150));
    // 0.5 mm borders are wider than the 0.3 mm columns.
    EXPECT_GT(breite(0, D / 2) + 1, breite(1250, D / 2));
    // The comparison above allows one pixel of slack and would also hold if both rules were
    // missing, as 0 + 1 > 0. Asking for at least two pixels here rules that out.
    EXPECT_GT(breite(1250, D / 2), 1);
}

TEST_F(KostenLegendenTest, K7ListsAndSurcharges)
{
    const std::vector<Cap> chk1 = {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P1250", 1300, 'l', 0},
                                   {"P1115", 1710, 'r', 0}, {"P65", 1720, 'l', 0}};
    auto chkEnde = [](int line) {
        return std::vector<Cap>{{"P1840", 100, 'r', line}, {"P1781", 300, 'l', line}, {"P1610", 500, 'l', line},
                                {"P1860", 1500, 'r', line}};
    };
    const std::vector<Cap> zu = {{"P470", 0, 'l', 0}, {"P475", 300, 'l', 0}, {"P65", 850, 'l', 0},
                                 {"P1365", 1050, 'l', 0}, {"P1380", 1230, 'l', 0}};
    const std::vector<Cap> zu2 = {{"P1840", 950, 'r', 1}, {"P1610", 1000, 'l', 1}, {"P1845", kRechterRand, 'r', 1}};
    check({
        {"Leg_ChkK7", {}, "H", chk1 + chkEnde(1)},
        {"Leg_ChkK7", {{1, Wahr}}, "H",
         chk1 + std::vector<Cap>{{"P1850", 300, 'l', 1}, {"P1855", 500, 'l', 1}} + chkEnde(2)},
        {"Leg_ChkK7", {{2, Wahr}}, "H", chk1 + std::vector<Cap>{{"P2435", 300, 'l', 1}} + chkEnde(2)},
        {"Leg_ChkK7", {{1, Wahr}, {2, Variant(std::int16_t{-1})}}, "H",
         chk1 + std::vector<Cap>{{"P1850", 300, 'l', 1}, {"P1855", 500, 'l', 1}, {"P2435", 300, 'l', 2}} +
             chkEnde(3)},
        {"Leg_ChkK7", {{1, Variant(std::int16_t{1})}}, "H", chk1 + chkEnde(1)},
        {"Leg_K7Rck", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P65", 1100, 'l', 0}, {"P1115", 1550, 'r', 0},
          {"P80", kRechterRand, 'r', 0}, {"P1580", 50, 'l', 1}, {"P1115", 1080, 'r', 1}, {"P1585", 1325, 'r', 1},
          {"P1585*P60", 1550, 'r', 1}, {"P500", kRechterRand, 'r', 1}}},
        {"Leg_BmZuL", {}, "H", zu + std::vector<Cap>{{"P1560", 1400, 'l', 0}, {"P1360", kRechterRand, 'r', 0}} + zu2},
        {"Leg_BmZuM", {}, "H", zu + std::vector<Cap>{{"P1560", 1400, 'l', 0}, {"P4690", kRechterRand, 'r', 0}} + zu2},
        {"Leg_BmZuG", {}, "H", zu + std::vector<Cap>{{"P4695", 1400, 'l', 0}, {"P4700", kRechterRand, 'r', 0}} + zu2},
        {"Leg_BmZuA", {}, "H", zu + zu2},
        {"Leg_BmZu", {}, "H", {}},
    });
}

} // namespace
