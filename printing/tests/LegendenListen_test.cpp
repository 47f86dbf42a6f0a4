// The legends of the other lists: cost kinds and accounts, bills of
// quantities, construction data, guarantee letters, AS lists, hours and
// weekly plans, the measurement-sheet footer and the site-diary sheet.
#include "LegendenTestSupport.h"

#include "core/FilePaths.h"
#include "core/ValueHelpers.h"
#include "core/MainWindowLink.h"
#include "platform/forms/Runtime.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>

namespace {

using namespace legendentest;
using base::Variant;
namespace fs = std::filesystem;

class ListenLegendenTest : public LegendenFixture {
protected:
    void SetUp() override
    {
        LegendenFixture::SetUp();
        gespeichert = {core::glDrUID, core::glDrDat, core::glDrZeit, core::glDrPrj};
        glUsr = core::glUsr;
        projekt = core::AktProjekt;
        exePf = core::glExePf;
        firma = core::gFirmenname;
        version = {forms::App().Major, forms::App().Minor};
        core::glDrUID = core::glDrDat = core::glDrZeit = core::glDrPrj = false;
        forms::App().Major = 4;
        forms::App().Minor = 7;
    }
    void TearDown() override
    {
        core::glDrUID = gespeichert[0];
        core::glDrDat = gespeichert[1];
        core::glDrZeit = gespeichert[2];
        core::glDrPrj = gespeichert[3];
        core::glUsr = glUsr;
        core::AktProjekt = projekt;
        core::glExePf = exePf;
        core::gFirmenname = firma;
        forms::App().Major = version.first;
        forms::App().Minor = version.second;
        gLegLVArt.clear();
        gLegBD08Text.clear();
        gAmblBild1.clear();
        gAmblBild2.clear();
        gBTLogo.clear();
        gBTFussBild1.clear();
        gBTFussBild2.clear();
        LegendenFixture::TearDown();
    }

    std::string pdf(const std::string& name)
    {
        const std::string datei = tmp.dir() + name + ".pdf";
        pp->SaveDocument(datei, DOCTYPE_PDF);
        return datei;
    }
    // Page pixels (a tenth of a millimetre each) of a region point.
    std::pair<int, int> pixel(std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b)
    {
        const auto& seite = PreviewCtl().pages().at(0);
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, b);
        return {static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips)),
                static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips))};
    }

    std::array<bool, 4> gespeichert{};
    std::string glUsr, projekt, exePf, firma;
    std::pair<std::int16_t, std::int16_t> version;
};

const Variant Wahr(true), Falsch(false);
Variant I(std::int16_t v) { return Variant(v); }

std::vector<Cap> operator+(std::vector<Cap> a, const std::vector<Cap>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(ListenLegendenTest, CostKindAndAccountLists)
{
    const std::vector<Cap> bas = {{"P1080", 0, 'l', 0}, {"P475", 130, 'l', 0}};
    const std::vector<Cap> bas12 = {{"P1085", 1130, 'r', 0}, {"P1090", 1380, 'r', 0}, {"P1095", 1630, 'r', 0},
                                    {"P1100", kRechterRand, 'r', 0}};
    const std::vector<Cap> bas25 = {{"P45", 125, 'l', 1}, {"P50", 450, 'l', 1}};
    const std::vector<Cap> koa = {{"P1760", 100, 'r', 0}, {"P475", 125, 'l', 0}};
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

TEST_F(ListenLegendenTest, BillOfQuantitiesLists)
{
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
    core::glPreisanteilAnz = 3;
    core::glPreisanteilBez[3] = "Gerät";
    check({{"Leg_LV_02", {}, "H",
            g2 + lv02z1 +
                std::vector<Cap>{{"P55", 0, 'l', 1}, {"Lohn", 600, 'r', 1}, {"Sonstiges", 890, 'r', 1},
                                 {"Gerät", 1180, 'r', 1}, {"P80", 1450, 'r', 1}, {"P75", kRechterRand, 'r', 1}}}});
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
    gLegBD08Text = "Zuschlag";
    gLegKey = "Leg_BD08";
    print();
    const auto t = texts();
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t.back().text, "Zuschlag");
    EXPECT_NEAR(t.back().right, pp->NettoDruckBreite(), 1.0);
}

TEST_F(ListenLegendenTest, AsAndHoursLists)
{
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
    print(1, "Q", 80);
    std::vector<Cap> want = {{"P470", 8, 'l', 0}, {"P475", 300, 'l', 0}, {"P1830", 1190, 'r', 0}, {"P65", 1200, 'l', 0}};
    // "P1825" in two-character pieces: "P1", "82", "5" and nine empty ones.
    want.push_back({"P1", 1300, 'c', 0});
    want.push_back({"82", 1400, 'c', 0});
    want.push_back({"5", 1500, 'c', 0});
    want.push_back({"P1835", 2460, 'l', 0});
    expectCaptions(texts(), want);

    const std::string datei = pdf("wochenplan");
    {
        // The day columns centred on their places, in the legend band.
        auto at = pdfWoerter(datei);
        const double links = PreviewCtl().marginLeft / kTwips / 10.0; // mm
        ASSERT_TRUE(at.count("82"));
        ASSERT_TRUE(at.count("P1835"));
        EXPECT_NEAR((at["82"].links + at["82"].rechts) / 2, links + 140.0, 0.5);
        EXPECT_NEAR(at["P1835"].links, links + 246.0, 0.5);
        ASSERT_TRUE(at.count("Zeile"));
        EXPECT_LT(at["P1835"].oben, at["Zeile"].oben);
    }
    const auto bild = Seitenbild::laden(datei, 1, tmp.dir() + "wochenplan");
    ASSERT_GT(bild.width, 2900);
    auto dunkel = [&](std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b, int r = 2) {
        const auto [u, v] = pixel(x, y, b);
        return bild.dunkelstes(u, v, r) < 128;
    };
    const auto N = DRUCK_BEREICH_NORMAL;
    const std::int32_t H = pp->NettoDruckHöhe();
    const std::int32_t oben = -(80 + 50);
    // The day rules and the thick ones reach from the legend's top to 5 mm
    // below the body; the outer two 4 mm further.
    for (std::int32_t x : {1350, 1450, 1950, 2350, 1250, 1850, 2450}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(dunkel(x, oben + 3, N));
        EXPECT_TRUE(dunkel(x, H / 2, N));
        EXPECT_TRUE(dunkel(x, H + 47, N));
        EXPECT_FALSE(dunkel(x, H + 60, N));
    }
    for (std::int32_t x : {0, pp->NettoDruckBreite()}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(dunkel(x, H / 2, N));
        EXPECT_TRUE(dunkel(x, H + 87, N));
        EXPECT_FALSE(dunkel(x, H + 100, N));
    }
    EXPECT_FALSE(dunkel(1300, H / 2, N)); // between two rules
    // Thickness 3 is wider than thickness 1.
    auto breite = [&](std::int32_t x) {
        const auto [u, v] = pixel(x, H / 2, N);
        int n = 0;
        for (int d = -10; d <= 10; ++d)
            n += bild.dunkelstes(u + d, v, 0) < 128;
        return n;
    };
    EXPECT_GT(breite(1250), breite(1350));
    bildschirmfoto(datei, "legende-wochenplan");
}

TEST_F(ListenLegendenTest, MeasurementSheetFooterShortAndFull)
{
    core::AktProjekt = "/home/bau/Projekte/Wohnanlage Nord";
    core::glUsr = "MH";
    core::glDrUID = core::glDrDat = true;
    pp->SetKopfVars(std::vector<std::array<std::string, 2>>(10)); // the sheet number goes into variable 7
    gLegKey = "Leg_Ambl01";
    gLegWerte[3] = I(4);
    gLegWerte[2] = I(2);
    gLegWerte[9] = Variant(std::int32_t{17000});
    print(2, "H", 100, 400);
    const std::string datum = core::G_Num2Datum(17000);
    pp->Font(std::string("Arial"), 10.0, false, false, false);
    const std::int32_t h = static_cast<std::int32_t>(std::nearbyint(pp->TextHeight("Äg")));
    pp->Font({}, 6.0);
    const std::int32_t h6 = static_cast<std::int32_t>(std::nearbyint(pp->TextHeight("Äg")));
    const std::int32_t halb = static_cast<std::int32_t>(std::nearbyint(pp->NettoDruckBreite() / 2.0));
    // Page 1: value 2 was advanced to 3 when the page began.
    for (std::size_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        const auto fuss = texts(page, DRUCK_BEREICH_FUSS);
        ASSERT_EQ(fuss.size(), 7u);
        EXPECT_EQ(fuss[0].text, "P1235 4." + std::to_string(3 + page));
        EXPECT_NEAR((fuss[0].left + fuss[0].right) / 2, halb, 1.0);
        EXPECT_NEAR(fuss[0].top, 0, 1.0);
        expectCaptions({fuss.begin() + 1, fuss.end()},
                       {{"P715 " + datum, 20, 'l', 1},
                        {"P720", 500, 'l', 1},
                        {"p710 _ _ . _ _ . _ _ _ _", halb + 20, 'l', 1},
                        {"P730", 1400, 'l', 1},
                        {"MH / 13.12.2026", 0, 'l', 2},
                        {"P95 Zelm Custra " + lang::Sprache().ResS(16345) + " 4.07", kRechterRand, 'r', 2}});
        EXPECT_NEAR(fuss[1].top, h + 180, 1.0);
        EXPECT_NEAR(fuss[5].top, 400 - h6, 1.0);
    }
    // The footer follows the legend of the same key on every page.
    EXPECT_EQ(texts(0).front().text, "P45");

    // The project line with the footer option; no sheet line while value 2
    // is 0 (the page's start has advanced it from -1).
    core::glDrPrj = true;
    core::glDrUID = false;
    gLegWerte[2] = I(-1);
    gLegWerte[3] = I(4);
    gLegWerte[9] = Variant();
    gLegKey = "Leg_Ambl01P";
    print(1, "H", 100, 400);
    auto fuss = texts(0, DRUCK_BEREICH_FUSS);
    ASSERT_EQ(fuss.size(), 7u);
    EXPECT_EQ(fuss[0].text, "P715 ");
    EXPECT_EQ(fuss[5].text, "P85: " + core::D_ShortPath(core::AktProjekt));
    EXPECT_NEAR(fuss[5].left, 400, 1.0);

    // The full footer: project in full, the page number from the first sheet.
    legende->AmblStandFuß = -1;
    legende->AmblNrSeite1 = 1;
    gLegWerte[3] = Variant();
    print(2, "H", 100, 450);
    for (std::size_t page : {0u, 1u}) {
        fuss = texts(page, DRUCK_BEREICH_FUSS, 450);
        ASSERT_EQ(fuss.size(), 8u);
        EXPECT_EQ(fuss[4].text, lang::Sprache().ResS(10) + ": " + core::AktProjekt);
        EXPECT_NEAR(fuss[4].top, h + 230, 1.0);
        EXPECT_EQ(fuss[5].text, lang::Sprache().ResS(2280) + ": " + std::to_string(page + 1));
        EXPECT_EQ(fuss[6].text, "13.12.2026");
        EXPECT_EQ(fuss[7].text, "P95 Zelm Custra " + lang::Sprache().ResS(16345) + " 4.07");
    }
    legende->AmblNrSeite1 = 0;
    print(1, "H", 100, 450);
    EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS, 450)[5].text, lang::Sprache().ResS(2280) + ": 0");
    EXPECT_TRUE(fehler.errors.empty()) << log();
}

// Pictures of the footer box: drawn when named, left out for value 10 = 3,
// for blank names and for the name that stands for no picture.
TEST_F(ListenLegendenTest, MeasurementSheetFooterPictures)
{
    core::glExePf = tmp.dir();
    gLegKey = "Leg_Ambl01";
    for (const auto& [bild1, wert10, fehlerZahl] : std::vector<std::tuple<std::string, Variant, std::size_t>>{
             {"fehlt.png", Variant(), 1},
             {"fehlt.png", I(3), 0},
             {"fehlt.png", Variant("3"), 0},
             {"   ", Variant(), 0},
             {"", I(2), 0},
             {lang::Sprache().ResS(2800), Variant(), 0},
         }) {
        SCOPED_TRACE(bild1);
        fehler.errors.clear();
        LegendeLeeren();
        gLegKey = "Leg_Ambl01";
        gLegWerte[10] = wert10;
        gAmblBild1 = bild1;
        print(1, "H", 100, 400);
        // A missing picture is reported by the server, once per page; the
        // footer is complete all the same (four captions, the version line).
        EXPECT_EQ(fehler.errors.size(), fehlerZahl) << log();
        EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS).size(), 5u);
    }
}

TEST_F(ListenLegendenTest, SiteDiaryCaptions)
{
    check({
        {"Leg_BT01", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 270, 'l', 0}, {"P1585", 270, 'l', 1}, {"P60", VomRand(100), 'r', 1},
          {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT02", {}, "H",
         {{"P1950", 0, 'l', 0}, {"P1955", 250, 'l', 0}, {"P1960", 650, 'l', 0}, {"P60", 1100, 'r', 0},
          {"P700", 1130, 'l', 0}, {"P475", 1250, 'l', 0}}},
        {"Leg_BT03", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P180", 150, 'l', 0}, {"P1970", 350, 'l', 0}, {"P4110", 1200, 'c', 0}}},
        {"Leg_BT04", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P45", 150, 'l', 0}, {"P50", 450, 'l', 0}, {"P1585", 450, 'l', 1},
          {"P60", VomRand(100), 'r', 1}, {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT05a", {}, "H",
         {{"P1965", 0, 'l', 0}, {"P180", 300, 'l', 0}, {"P1970", 550, 'l', 0}, {"P1350", 0, 'l', 1},
          {"P1355", 300, 'l', 1}, {"P1585", 890, 'l', 1}, {"P1860", 1750, 'r', 1}, {"P65", kRechterRand, 'r', 1}}},
        {"Leg_BT05b", {}, "H",
         {{"P1350", 0, 'l', 0}, {"P1355", 300, 'l', 0}, {"P60", 1230, 'r', 0}, {"P65", 1250, 'l', 0},
          {"P480", 1500, 'r', 0}, {"P500", kRechterRand, 'r', 0}}},
        {"Leg_BT05c", {}, "H", {{"P1975", 0, 'l', 0}, {"P1980", 300, 'l', 0}, {"Betrag", kRechterRand, 'r', 0}}},
        {"Leg_bt01", {}, "H", {}},
    });
}

// The site-diary sheet: counter in value 4, continuation note, firm name in
// place of a missing logo, and no picture errors for empty names.
TEST_F(ListenLegendenTest, SiteDiarySheetFrame)
{
    core::glExePf = tmp.dir();
    core::gFirmenname = "Baukoordination Huber";
    core::AktProjekt = "/home/bau/Projekte/Wohnanlage Nord";
    pp->setKopfHöhe(250);
    gLegKey = "BTB";
    gLegWerte[1] = "Bautagebuch";
    gLegWerte[2] = "KW 50";
    gLegWerte[3] = "Wohnanlage Nord";
    gLegWerte[4] = I(0);
    print(2, "Q", 100, 300);
    EXPECT_EQ(base::CLng(gLegWerte[4]), 2);
    EXPECT_TRUE(fehler.errors.empty()) << log();
    for (std::size_t page : {0u, 1u}) {
        SCOPED_TRACE(page);
        const auto kopf = texts(page, DRUCK_BEREICH_KOPF, 250);
        std::map<std::string, RegionText> k;
        for (const auto& t : kopf)
            k.emplace(t.text, t);
        ASSERT_TRUE(k.count("P740"));
        ASSERT_TRUE(k.count("Baukoordination Huber"));
        ASSERT_TRUE(k.count("Bautagebuch"));
        ASSERT_TRUE(k.count("KW 50"));
        ASSERT_TRUE(k.count("Wohnanlage Nord"));
        const std::string zaehler = "P90 : " + std::to_string(page + 1);
        ASSERT_TRUE(k.count(zaehler));
        const std::int32_t W = pp->NettoDruckBreite();
        const std::int32_t halb = static_cast<std::int32_t>(std::nearbyint(W / 2.0));
        EXPECT_NEAR(k["P740"].left, 20, 1.0);
        EXPECT_NEAR(k["P740"].top, 30, 1.0);
        EXPECT_NEAR(k["Bautagebuch"].left, halb + 20, 1.0);
        EXPECT_NEAR(k["KW 50"].right, W - 20, 1.0);
        EXPECT_NEAR(k["Wohnanlage Nord"].left, halb + 20, 1.0);
        EXPECT_GT(k["Wohnanlage Nord"].top, k["Bautagebuch"].top + 30);
        EXPECT_NEAR(k[zaehler].right, W - 20, 1.0);
        const auto fuss = texts(page, DRUCK_BEREICH_FUSS, 300);
        ASSERT_EQ(fuss.size(), 4u);
        EXPECT_EQ(fuss[0].text, "P750");
        EXPECT_NEAR((fuss[0].left + fuss[0].right) / 2, std::nearbyint(W / 4.0), 1.0);
        EXPECT_EQ(fuss[1].text, "P755");
        EXPECT_NEAR((fuss[1].left + fuss[1].right) / 2, std::nearbyint(3.0 * W / 4.0), 1.0);
        EXPECT_EQ(fuss[2].text, "P85: " + core::D_ShortPath(core::AktProjekt));
        EXPECT_EQ(fuss[3].text, "P95 Zelm Custra Vers. 4.07");
        EXPECT_NEAR(fuss[3].right, W, 1.0);
    }

    // Value 5 True: the note with the next sheet number above the footer.
    gLegWerte[5] = Wahr;
    print(1, "Q", 100, 300);
    EXPECT_EQ(base::CLng(gLegWerte[4]), 3);
    const auto rest = texts(0, DRUCK_BEREICH_FUSS, 300, -100);
    const auto note = std::find_if(rest.begin(), rest.end(), [](const RegionText& t) { return t.text == "P1230 4"; });
    ASSERT_NE(note, rest.end());
    EXPECT_NEAR(note->right, pp->NettoDruckBreite() - 10, 1.0);
    pp->Font(std::string("Arial"), 10.0);
    EXPECT_NEAR(note->top, -std::nearbyint(pp->TextHeight("Äg")), 1.0);

    const std::string datei = pdf("bautagebuch");
    {
        // The title right of the middle, the note at the right edge above the footer.
        auto at = pdfWoerter(datei);
        const double links = PreviewCtl().marginLeft / kTwips / 10.0; // mm
        const double W = pp->NettoDruckBreite() / 10.0;
        ASSERT_TRUE(at.count("Bautagebuch"));
        ASSERT_TRUE(at.count("P1230"));
        ASSERT_TRUE(at.count("P750"));
        EXPECT_NEAR(at["Bautagebuch"].links, links + std::nearbyint(W * 5) / 10.0 + 2.0, 0.5);
        EXPECT_LT(at["Bautagebuch"].oben, at["P1230"].oben);
        EXPECT_LT(at["P1230"].oben, at["P750"].oben);
        ASSERT_TRUE(at.count("4"));
        EXPECT_NEAR(at["4"].rechts, links + W - 1.0, 0.5);
    }
    const auto bild = Seitenbild::laden(datei, 1, tmp.dir() + "bautagebuch");
    ASSERT_GT(bild.width, 2900);
    const std::int32_t W = pp->NettoDruckBreite();
    // Grey title ground on the right half of the header, none on the left.
    const auto grau = pixel(W * 3 / 4 + 150, 15, DRUCK_BEREICH_KOPF);
    EXPECT_NEAR(bild.grau[static_cast<std::size_t>(grau.second) * bild.width + grau.first], 208, 12);
    const auto weiss = pixel(W / 4 + 150, 200, DRUCK_BEREICH_KOPF);
    EXPECT_GT(bild.grau[static_cast<std::size_t>(weiss.second) * bild.width + weiss.first], 240);
    // The frame: left and right edges through the body, the header's bottom.
    const auto links = pixel(0, 500, DRUCK_BEREICH_NORMAL);
    EXPECT_LT(bild.dunkelstes(links.first, links.second, 3), 80);
    const auto rechts = pixel(W, 500, DRUCK_BEREICH_NORMAL);
    EXPECT_LT(bild.dunkelstes(rechts.first, rechts.second, 3), 80);
    const auto kopfunten = pixel(W / 4, 250, DRUCK_BEREICH_KOPF);
    EXPECT_LT(bild.dunkelstes(kopfunten.first, kopfunten.second, 3), 80);
    bildschirmfoto(datei, "legende-bautagebuch");
}

// Named footer pictures that do not exist are reported by the server; a
// name of the program folder itself is refused without a crash.
TEST_F(ListenLegendenTest, SiteDiaryFooterPictures)
{
    core::glExePf = tmp.dir();
    gLegKey = "BTB";
    gBTFussBild1 = "fehlt.png";
    print(1, "Q", 100, 300);
    EXPECT_EQ(fehler.errors.size(), 1u) << log();
    fehler.errors.clear();
    gBTFussBild1.clear();
    gBTFussBild2 = "/";
    core::glExePf = tmp.dir();
    print(1, "Q", 100, 300);
    EXPECT_EQ(fehler.errors.size(), 1u) << log();
    EXPECT_EQ(texts(0, DRUCK_BEREICH_FUSS, 300).size(), 4u);
}

} // namespace
