// The legends of cost kinds and accounts, construction data, guarantee
// letters, AS lists, hours lists and the weekly plan with its rules.
#include "LegendenTestSupport.h"

#include <cmath>

namespace {

using namespace legendentest;
using base::Variant;

// Groups the list legends under a suite name of their own. Printing and reading back are inherited
// from LegendenFixture.
class ListenLegendenTest : public LegendenFixture {};

// The expected lists are put together from shared blocks, so a changed position in one block
// affects every key that uses it.
TEST_F(ListenLegendenTest, CostKindAndAccountLists)
{
    const std::vector<Cap> bas = {{"P1080", 0, 'l', 0}, {"P475", 130, 'l', 0}};
    // The right edges are 250 apart: 1130, 1380, 1630. "Leg_BAS_4" keeps "P1090" at 1380 without
    // its neighbours, while "Leg_BAS_5" moves it to the right margin.
    const std::vector<Cap> bas12 = {{"P1085", 1130, 'r', 0}, {"P1090", 1380, 'r', 0}, {"P1095", 1630, 'r', 0},
                                    {"P1100", kRechterRand, 'r', 0}};
    const std::vector<Cap> bas25 = {{"P45", 125, 'l', 1}, {"P50", 450, 'l', 1}};
    const std::vector<Cap> koa = {{"P1760", 100, 'r', 0}, {"P475", 125, 'l', 0}};
    // Value 1 makes room for "P480" at the right margin: in "Leg_KOA_3" the unit moves from 1200
    // to 1130 and the quantity from 1500 to 1400. "Leg_KOA_4" shifts by the same 70 and 100, there
    // with -1 in place of True. Its second line otherwise equals that of "Leg_KOA_3" moved 200 to
    // the right.
    check({
        {"Leg_BAS_1", {}, "H", bas + bas12},
        {"Leg_BAS_2", {}, "H", bas + bas12 + bas25},
        {"Leg_BAS_3", {}, "H", bas},
        {"Leg_BAS_4", {}, "H", bas + std::vector<Cap>{{"P1090", 1380, 'r', 0}}},
        {"Leg_BAS_5", {}, "H", bas + std::vector<Cap>{{"P1090", kRechterRand, 'r', 0}} + bas25},
        {"Leg_BAS_6", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 310, 'l', 0}, {"P1115", 1360, 'r', 0}, {"P65", 1370, 'l', 0},
          {"P1250", 1460, 'l', 0}, {"P1081", 200, 'l', 1}, {"P475", 310, 'l', 1}, {"P1755", 1100, 'r', 1},
          {"P1090", kRechterRand, 'r', 1}}},
        {"Leg_KOA_1", {}, "H", koa + std::vector<Cap>{{"P1135", 1050, 'l', 0}}},
        {"Leg_KOA_2", {}, "H", koa},
        {"Leg_KOA_3", {}, "H",
         koa + std::vector<Cap>{{"P1135", 1050, 'l', 0}, {"P1780", 125, 'l', 1}, {"P1785", 475, 'l', 1},
                                {"P65", 1200, 'l', 1}, {"P60", 1500, 'r', 1}}},
        {"Leg_KOA_3", {{1, Wahr}}, "H",
         koa + std::vector<Cap>{{"P1135", 1050, 'l', 0}, {"P1780", 125, 'l', 1}, {"P1785", 475, 'l', 1},
                                {"P65", 1130, 'l', 1}, {"P60", 1400, 'r', 1}, {"P480", kRechterRand, 'r', 1}}},
        {"Leg_KOA_4", {}, "H",
         koa + std::vector<Cap>{{"P1780", 325, 'l', 1}, {"P1785", 675, 'l', 1}, {"P65", 1400, 'l', 1},
                                {"P60", 1700, 'r', 1}}},
        {"Leg_KOA_4", {{1, I(-1)}}, "H",
         koa + std::vector<Cap>{{"P1780", 325, 'l', 1}, {"P1785", 675, 'l', 1}, {"P65", 1330, 'l', 1},
                                {"P60", 1600, 'r', 1}, {"P480", kRechterRand, 'r', 1}}},
        {"Leg_KOA_5", {}, "H",
         koa + std::vector<Cap>{{"P1765", 1000, 'r', 0}, {"P1770", 1300, 'r', 0}, {"P1775", 1600, 'r', 0},
                                {"P1100", kRechterRand, 'r', 0}}},
        {"Leg_KOA_6", {}, "H", {}},
        {"leg_KOA_1", {}, "H", {}},
    });
}

TEST_F(ListenLegendenTest, ConstructionDataAndGuaranteeLetters)
{
    const std::vector<Cap> kopf = {{"Positionsnummer", 0, 'l', 0},   {"Positionstext", 300, 'l', 0},
                                   {"EH", kRechterRand, 'r', 0},     {"Proj-Nr", 300, 'l', 1},
                                   {"Projektbezeichnung", 500, 'l', 1}, {"Preisbasis", 1050, 'l', 1},
                                   {"Art", 1250, 'l', 1}};
    auto ende = [](const char* a, const char* b) {
        return std::vector<Cap>{{a, 1550, 'r', 1}, {b, kRechterRand, 'r', 1}};
    };
    // Captions repeat within one legend, such as "EH" on all three lines of "Leg_BD07", so the
    // text alone does not identify a column. The last column there ends at the fixed place 2548,
    // not at the right margin.
    check({
        {"Leg_BD01", {}, "H", kopf + ende("AR-Menge", "Ist-Stunden")},
        {"Leg_BD02", {}, "H", kopf + ende("LV-Menge", "Einheitspreis")},
        {"Leg_BD03", {}, "H", kopf + ende("LV-Menge", "Vergabepreis")},
        {"Leg_BD04", {}, "H", kopf + ende("LV-Menge", "Schätzpreis 1")},
        {"Leg_BD05", {}, "H", kopf + ende("LV-Menge", "Schätzpreis 2")},
        {"Leg_BD06", {}, "Q", kopf + ende("LV-Menge", "Frei")},
        {"Leg_BD07", {}, "Q",
         {{"Positionsnummer", 0, 'l', 0}, {"Positionstext", 300, 'l', 0}, {"EH", kRechterRand, 'r', 0},
          {"Proj-Nr", 100, 'l', 1}, {"Projektbezeichnung", 300, 'l', 1}, {"LV-Menge", 1450, 'r', 1},
          {"EH", 1475, 'l', 1}, {"SOLL-Stunden", 1800, 'r', 1}, {"Eigener-EP", 2050, 'r', 1},
          {"Schätzpreis-1", 2300, 'r', 1}, {"Art", 300, 'l', 2}, {"Größe", 550, 'r', 2},
          {"Preisbasis", 575, 'l', 2}, {"Zone", 750, 'l', 2}, {"Bauherr", 950, 'l', 2}, {"Index%", 1250, 'r', 2},
          {"AR-Menge", 1450, 'r', 2}, {"EH", 1475, 'l', 2}, {"IST-Stunden", 1800, 'r', 2},
          {"Vergabepreis", 2050, 'r', 2}, {"Schätzpreis-2", 2300, 'r', 2}, {"Frei", 2548, 'r', 2}}},
        // An empty gLegBD08Text prints nothing visible.
        {"Leg_BD08", {}, "H",
         {{"Positionsnummer", 0, 'l', 0}, {"Positionstext", 250, 'l', 0}, {"EH", kRechterRand, 'r', 0},
          {"Proj-Nr", 250, 'l', 1}, {"Projektbezeichnung", 500, 'l', 1}, {"Größe", 1150, 'r', 1},
          {"Preisbasis", 1200, 'l', 1}, {"Art", 1400, 'l', 1}}},
        {"Leg_HB1", {}, "H",
         {{"Haftbriefnr.", 0, 'l', 0}, {"Bauvorhaben", 200, 'l', 0}, {"Baubezeichnung", 550, 'l', 0},
          {"Ablauf AG", kRechterRand, 'r', 0}, {"Bauleiter", 550, 'l', 1}, {"Ablauf AN", kRechterRand, 'r', 1},
          {"Gewerk", 200, 'l', 2}, {"Gewerkbezeichnung", 550, 'l', 2}, {"Art", 1300, 'l', 2},
          {"Betrag", kRechterRand, 'r', 2}}},
        {"Leg_HB2", {}, "H",
         {{"Haftbriefnr.", 0, 'l', 0}, {"Baubezeichnung", 150, 'l', 0}, {"HBrDatum", 750, 'l', 0},
          {"HBrAblauf", 925, 'l', 0}, {"Gw.Ablf-AG", 1100, 'l', 0}, {"Gw.Ablf-AN", 1275, 'l', 0},
          {"Haftungsbetrag", kRechterRand, 'r', 0}, {"Begünstigter Name 1", 150, 'l', 1}, {"Bank", 750, 'l', 1},
          {"Bankbezeichnung", 925, 'l', 1}, {"Art", kRechterRand, 'r', 1}, {"Gewerk", 150, 'l', 2},
          {"Gewerkbezeichnung", 250, 'l', 2}, {"Bauleiter", 925, 'l', 2}}},
        {"Leg_HB3", {}, "H",
         {{"Haftbriefnr.", 0, 'l', 0}, {"Banknr.", 200, 'l', 0}, {"Bankbezeichnung", 350, 'l', 0},
          {"Art", 1000, 'l', 0}, {"Haftungsbetrag", kRechterRand, 'r', 0}, {"Bauvorhaben", 200, 'l', 1},
          {"Baubezeichnung", 550, 'l', 1}, {"Bauleiter", kRechterRand, 'r', 1}, {"Gewerk", 200, 'l', 2},
          {"Gewerkbezeichnung", 550, 'l', 2}, {"Firma", 400, 'l', 3}, {"Begünstigter", 1100, 'l', 3},
          {"HBrDatum", 200, 'l', 4}, {"HBrAblauf", 550, 'l', 4}, {"Gw.Ablf-AG", 900, 'l', 4},
          {"Gw.Ablf-AN", 1250, 'l', 4}}},
    });
    // Set after the table because the "Leg_BD08" row above expects the legend without this text.
    gLegBD08Text = "Zuschlag";
    gLegKey = "Leg_BD08";
    print();
    const auto t = texts();
    // Eight captions from the table row plus the additional text. The assertion also keeps back()
    // from being called on an empty list.
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t.back().text, "Zuschlag");
    EXPECT_NEAR(t.back().right, pp->NettoDruckBreite(), 1.0);
}

TEST_F(ListenLegendenTest, AsAndHoursLists)
{
    // "Leg_AS_01" leaves a gap between 1280 and 1720; "Leg_AS_02" fills it with "P1260" at 1500.
    const std::vector<Cap> as = {{"P45", 0, 'l', 0}, {"P50", 250, 'l', 0}, {"P1250", 1000, 'c', 0},
                                 {"P1255", 1280, 'r', 0}};
    const std::vector<Cap> std1 = {{"P45", 0, 'l', 0}, {"P50", 325, 'l', 0}, {"P1865", 1640, 'r', 0},
                                   {"P1870", 1950, 'r', 0}};
    auto letzte = [](int line) {
        return std::vector<Cap>{{"P1115", 650, 'r', line},  {"P1290", 1000, 'r', line}, {"P1890", 1330, 'r', line},
                                {"P1866", 1640, 'r', line}, {"P1895", 1950, 'r', line}, {"P1900", 2125, 'r', line},
                                {"P1100", 2300, 'r', line}, {"P1905", kRechterRand, 'r', line}};
    };
    check({
        {"Leg_AS_01", {}, "H", as + std::vector<Cap>{{"P1265", 1720, 'r', 0}, {"P65", kRechterRand, 'r', 0}}},
        {"Leg_AS_02", {}, "H",
         as + std::vector<Cap>{{"P1260", 1500, 'r', 0}, {"P1265", 1720, 'r', 0}, {"P65", kRechterRand, 'r', 0}}},
        {"Leg_as_01", {}, "H", {}},
        {"Leg_StdNaKa", {}, "Q", std1 + letzte(1)},
        {"Leg_StdNaKamBAS", {}, "Q",
         std1 +
             std::vector<Cap>{{"P370", 325, 'l', 1}, {"P1875", 425, 'l', 1}, {"P1880", 1100, 'r', 1},
                              {"P1100", 1325, 'r', 1}, {"P1885", 1640, 'r', 1}} +
             letzte(2)},
        {"Leg_stdNaKa", {}, "Q", {}},
    });
}

// The weekly plan: the day columns from printer text 1825 and the rules
// from the top of the legend region through the body.
TEST_F(ListenLegendenTest, WeeklyPlanCaptionsAndRules)
{
    gLegKey = "Leg_WoPl";
    // The 80 returns in the calculation of oben below, so both have to be changed together.
    print(1, "Q", 80);
    std::vector<Cap> want = {{"P470", 8, 'l', 0}, {"P475", 300, 'l', 0}, {"P1830", 1190, 'r', 0}, {"P65", 1200, 'l', 0}};
    // "P1825" in two-character pieces: "P1", "82", "5" and nine empty ones.
    want.push_back({"P1", 1300, 'c', 0});
    want.push_back({"82", 1400, 'c', 0});
    // Five characters split into 2, 2 and 1. The empty pieces leave no caption, so the list goes
    // straight on to "P1835".
    want.push_back({"5", 1500, 'c', 0});
    want.push_back({"P1835", 2460, 'l', 0});
    expectCaptions(texts(), want);

    const std::string datei = pdf("wochenplan");
    {
        // The day columns centred on their places, in the legend band.
        auto at = pdfWoerter(datei);
        // Positions are tenths of a millimetre, the words in the PDF are in millimetres from the
        // paper's edge. Place 1400 is therefore expected at the left margin plus 140.0.
        const double links = PreviewCtl().marginLeft / kTwips / 10.0; // mm
        // Checked first because at[] would insert an empty entry for a missing word and compare
        // its zeros.
        ASSERT_TRUE(at.count("82"));
        ASSERT_TRUE(at.count("P1835"));
        EXPECT_NEAR((at["82"].links + at["82"].rechts) / 2, links + 140.0, 0.5);
        EXPECT_NEAR(at["P1835"].links, links + 246.0, 0.5);
        ASSERT_TRUE(at.count("Zeile"));
        EXPECT_LT(at["P1835"].oben, at["Zeile"].oben);
    }
    const auto bild = Seitenbild::laden(datei, 1, tmp.dir() + "wochenplan");
    ASSERT_GT(bild.width, 2900);
    // True if the darkest pixel within r of the place is darker than mid-grey. The small radius
    // absorbs rounding when places are converted to pixels.
    auto dunkel = [&](std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b, int r = 2) {
        const auto [u, v] = pixel(x, y, b);
        return bild.dunkelstes(u, v, r) < 128;
    };
    const auto N = DRUCK_BEREICH_NORMAL;
    const std::int32_t H = pp->NettoDruckHöhe();
    // The legend lies above the body, so its top has a negative y in the body's coordinates: -130.
    const std::int32_t oben = -(80 + 50);
    // The day rules and the thick ones reach from the legend's top to 5 mm
    // below the body; the outer two 4 mm further.
    for (std::int32_t x : {1350, 1450, 1950, 2350, 1250, 1850, 2450}) {
        // The rules run halfway between the day centres: 1350 between 1300 and 1400. The thick
        // ones at 1250, 1850 and 2450 enclose two groups of six columns, each 600 wide.
        SCOPED_TRACE(x);
        EXPECT_TRUE(dunkel(x, oben + 3, N));
        EXPECT_TRUE(dunkel(x, H / 2, N));
        // The end is bracketed: 5 mm are 50 units, so 47 must still be dark and 60 clear.
        EXPECT_TRUE(dunkel(x, H + 47, N));
        EXPECT_FALSE(dunkel(x, H + 60, N));
    }
    for (std::int32_t x : {0, pp->NettoDruckBreite()}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(dunkel(x, H / 2, N));
        // Same bracket around 50 + 40 = 90 units, probed at 87 and 100.
        EXPECT_TRUE(dunkel(x, H + 87, N));
        EXPECT_FALSE(dunkel(x, H + 100, N));
    }
    // Shows that the dark hits come from the rules and not from a dark ground.
    EXPECT_FALSE(dunkel(1300, H / 2, N)); // between two rules
    // Thickness 3 is wider than thickness 1.
    auto breite = [&](std::int32_t x) {
        // Measured at half the body height, away from the captions.
        const auto [u, v] = pixel(x, H / 2, N);
        int n = 0;
        for (int d = -10; d <= 10; ++d)
            n += bild.dunkelstes(u + d, v, 0) < 128;
        // The number of dark pixels among the 21 from -10 to 10. Each is read with radius 0, as a
        // wider search would count neighbours and make every rule look thicker.
        return n;
    };
    EXPECT_GT(breite(1250), breite(1350));
    bildschirmfoto(datei, "legende-wochenplan");
}

} // namespace
