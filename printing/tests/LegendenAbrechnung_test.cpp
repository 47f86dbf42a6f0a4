// The legends of the billing lists and their relatives, read from the pages.
#include "LegendenTestSupport.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <utility>

namespace {

using namespace legendentest;
using base::Variant;
namespace fs = std::filesystem;

// Prints one legend at a time, chosen by its key, and compares the captions found on the page with
// an expected list. A table case names the key, the numbered input values, the orientation ("H"
// portrait, "Q" landscape) and the captions; check runs the table. Where a table is not enough, a
// test sets gLegKey and gLegWerte itself, calls print and reads the page through texts. These
// globals keep their values between prints, so a second print in a test builds on the first unless
// they are cleared. Positions and distances are in tenths of a millimetre.
class AbrechnungLegendenTest : public LegendenFixture {};

// Falsch is an explicit False and Leer an empty value. Several legends tell them apart from Null,
// so the cases name them separately.
const Variant Falsch(false), Leer;

// Covers the measurement sheets, where an input value can add captions or move whole columns. In
// Leg_Ambl03Q, for example, the value 5 already moves P1590 from 1000 to 850, but only True adds
// P80 and P500.
TEST_F(AbrechnungLegendenTest, MeasurementSheets)
{
    // A Cap holds the text, its x position, the alignment ('l', 'r' or 'c') and the line, counted
    // from 0.
    const std::vector<Cap> zeile1 = {{"P45", 0, 'l', 0}, {"P50", 330, 'l', 0}};
    // The first list is taken by value, so appending to it leaves the shared lists unchanged.
    auto plus = [](std::vector<Cap> a, const std::vector<Cap>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The version without extra columns. Its last caption is placed 520 in from the right edge,
    // which leaves room for the two captions that value 10 can add.
    const std::vector<Cap> ambl01P = plus(zeile1, {{"P1590", 0, 'l', 1}, {"P880", 1210, 'r', 1},
                                                   {"P65", VomRand(520), 'r', 1}});
    // The first line shared by Leg_Ambl02 in both orientations and by Leg_Ambl04; only their
    // second lines differ.
    const std::vector<Cap> kopf0204 = {{"P1020", 0, 'l', 0},   {"P695", 330, 'l', 0},  {"P700", 1100, 'l', 0},
                                       {"P705", 1300, 'r', 0}, {"P1040", 1400, 'r', 0}, {"P1600", kRechterRand, 'r', 0}};
    // For Leg_Ambl01P a missing value 10, 0, 4 and Null print the plain header, 2 adds P80 and
    // P500, and 3 adds P1595/P65 and P1645. The 3 is passed as a floating-point number, so the
    // comparison goes by value and not by type. The key "leg_ambl01" expects no captions at all,
    // because keys are case-sensitive.
    check({
        // Value 10 is not read for this key.
        {"Leg_Ambl01", {{10, I(2)}}, "H",
         plus(zeile1, {{"P1590", 150, 'l', 1}, {"P880", 1720, 'r', 1}, {"P65", kRechterRand, 'r', 1}})},
        {"Leg_Ambl01P", {}, "Q", ambl01P},
        {"Leg_Ambl01P", {{10, I(0)}}, "Q", ambl01P},
        {"Leg_Ambl01P", {{10, I(4)}}, "Q", ambl01P},
        {"Leg_Ambl01P", {{10, Variant::null()}}, "Q", ambl01P},
        {"Leg_Ambl01P", {{10, I(2)}}, "Q",
         plus(ambl01P, {{"P80", VomRand(280), 'r', 1}, {"P500", kRechterRand, 'r', 1}})},
        {"Leg_Ambl01P", {{10, Variant(3.0)}}, "Q",
         plus(ambl01P, {{"P1595/P65", VomRand(280), 'r', 1}, {"P1645", kRechterRand, 'r', 1}})},
        {"leg_ambl01", {}, "H", {}},
        // Portrait keeps the second line at fixed places; landscape follows the edge.
        {"Leg_Ambl02", {}, "H",
         plus(kopf0204, {{"P1605", 0, 'l', 1}, {"P42", 100, 'l', 1}, {"P1610", 400, 'l', 1}, {"P60", 1680, 'r', 1},
                         {"P65", 1700, 'l', 1}})},
        {"Leg_Ambl02", {}, "Q",
         plus(kopf0204, {{"P1605", 0, 'l', 1}, {"P42", 100, 'l', 1}, {"P50", 400, 'l', 1}, {"P1610", 1100, 'l', 1},
                         {"P60", VomRand(120), 'r', 1}, {"P65", VomRand(100), 'l', 1}})},
        {"Leg_Ambl04", {}, "H",
         plus(kopf0204, {{"P1606", 0, 'l', 1}, {"P42", 70, 'l', 1}, {"P1610", 330, 'l', 1}, {"P60", 1700, 'r', 1},
                         {"P65", kRechterRand, 'r', 1}})},
        {"Leg_Ambl02Z", {}, "H", {{"P42", 0, 'l', 0}, {"P50", 300, 'l', 0}}},
        {"Leg_Ambl02Z", {{1, I(-1)}}, "H",
         {{"P42", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P80", VomRand(300), 'r', 0}, {"P500", kRechterRand, 'r', 0}}},
        {"Leg_Ambl03", {}, "H",
         {{"P45", 0, 'l', 0}, {"P1590", 300, 'l', 0}, {"P880", 1700, 'r', 0}, {"P65", kRechterRand, 'r', 0}}},
        // Value 1 True: printer texts 80 and 500 on a line of their own,
        // under 880 and 65, where they overlap nothing.
        {"Leg_Ambl03", {{1, Wahr}}, "H",
         {{"P45", 0, 'l', 0}, {"P1590", 300, 'l', 0}, {"P880", 1700, 'r', 0}, {"P65", kRechterRand, 'r', 0},
          {"P80", 1700, 'r', 1}, {"P500", kRechterRand, 'r', 1}}},
        {"Leg_Ambl03Q", {}, "Q",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P1590", 1000, 'l', 0}, {"P880", 2460, 'r', 0},
          {"P65", kRechterRand, 'r', 0}}},
        // Neither False nor True: the third column's places, no 80 and 500.
        {"Leg_Ambl03Q", {{1, I(5)}}, "Q",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P1590", 850, 'l', 0}, {"P880", 2000, 'r', 0},
          {"P65", 2090, 'r', 0}}},
        {"Leg_Ambl03Q", {{1, Wahr}}, "Q",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P1590", 850, 'l', 0}, {"P880", 2000, 'r', 0},
          {"P65", 2090, 'r', 0}, {"P80", 2300, 'r', 0}, {"P500", kRechterRand, 'r', 0}}},
        {"Leg_AMBL_V1", {}, "H",
         {{"P1760", 0, 'l', 0}, {"P695", 150, 'l', 0}, {"P701", 880, 'l', 0}, {"P705", 980, 'l', 0},
          {"P1040", 1080, 'l', 0}, {"P1045", 1180, 'l', 0}, {"P1050", 1280, 'l', 0}, {"P1055", 1380, 'l', 0},
          {"P1060", 1480, 'l', 0}, {"P1070", 1580, 'l', 0}, {"P180", 1620, 'l', 0}}},
        {"Leg_AMBL_V2", {}, "H", {{"P1020", 200, 'l', 0}, {"P695", 350, 'l', 0}}},
    });
}

// Value 1 selects the second line: the codes 1 to 7 give an ordered header with movable columns,
// while empty, 0, 8 and True give the fixed one. Values 2 and 4 shape the first line, value 3 the
// caption at the right edge, and value 5 a marker.
TEST_F(AbrechnungLegendenTest, TotalsSheetHeaderOrders)
{
    const Cap c45{"P45", 0, 'l', 0}, c50{"P50", 325, 'l', 0};
    // The ordered header: three captions by code, then the shared part.
    auto geordnet = [](std::int32_t p1040, std::int32_t p705, std::int32_t p700, std::vector<Cap> summe) {
        // The three arguments are x positions, so the smallest one names the leading column. Code
        // 3 passes 200, 0, 80: P705 stands first at 0, then P700 at 80 and P1040 at 200. The
        // captions after them keep their places for each code.
        std::vector<Cap> v = {{"P1040", p1040, 'l', 1}, {"P705", p705, 'l', 1}, {"P700", p700, 'l', 1},
                              {"P1020", 300, 'l', 1},   {"P695", 500, 'l', 1},  {"P1021", 1350, 'r', 1},
                              {"P65", 1430, 'r', 1}};
        v.insert(v.end(), summe.begin(), summe.end());
        return v;
    };
    auto mit = [](std::vector<Cap> a, const std::vector<Cap>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<Cap> fest = {{"P1020", 125, 'l', 1},  {"P695", 325, 'l', 1},  {"P700", 900, 'l', 1},
                                   {"P1040", 1050, 'l', 1}, {"P705", 1125, 'l', 1}, {"P1615", 1200, 'l', 1},
                                   {"P710", 1400, 'c', 1},  {"P880", 1700, 'r', 1}, {"P65", kRechterRand, 'r', 1}};
    const Cap rand65{"P65", kRechterRand, 'r', 0};
    // The first line as it looks while value 4 is empty.
    const std::vector<Cap> kopf = {c45, c50, rand65};
    // The marker P1605 of value 5 belongs to the fixed header: with code 1 it does not appear
    // although value 5 is True. Codes 2 and 4 run with value 3 set to True and 1 and lose P65 at
    // the edge; code 3 with False, and the codes that leave value 3 empty, keep it. Codes 6 and 7
    // share their column order and differ only in the total's caption, "P701-P115" against "P115".
    check({
        // All values empty: the first line ends at the edge, then the fixed header.
        {"Leg_SuBl01", {}, "H", mit(kopf, fest)},
        {"Leg_SuBl01", {{1, I(8)}}, "H", mit(kopf, fest)},
        {"Leg_SuBl01", {{1, Wahr}}, "H", mit(kopf, fest)},
        // Value 4 True, 2 not: the first line ends at 1430.
        {"Leg_SuBl01", {{4, Wahr}}, "H",
         mit({c45, c50, {"P80", 1350, 'r', 0}, {" / P65", 1430, 'r', 0}}, fest)},
        {"Leg_SuBl01", {{4, Wahr}, {2, I(-1)}}, "H",
         mit({c45, c50, {"P80", 1350, 'r', 0}, {" / P65", 1430, 'r', 0}, {"P1115", 1720, 'r', 0},
              {"P65", kRechterRand, 'r', 0}},
             fest)},
        // A Null value 4 is neither True nor False: nothing at the edge.
        {"Leg_SuBl01", {{4, Variant::null()}}, "H", mit({c45, c50}, fest)},
        // The marker shares the second line with the fixed header.
        {"Leg_SuBl01", {{1, I(0)}, {5, Wahr}}, "H", mit(mit(kopf, {{"P1605", 0, 'l', 1}}), fest)},
        {"Leg_SuBl01", {{1, Leer}, {5, Wahr}}, "H", mit(mit(kopf, {{"P1605", 0, 'l', 1}}), fest)},
        {"Leg_SuBl01", {{1, I(1)}, {5, Wahr}}, "H",
         mit(kopf, geordnet(0, 80, 160, {{"P1040-P115", 1720, 'r', 1}, {"P65", kRechterRand, 'r', 1}}))},
        // Value 3 not False: no caption at the edge.
        {"Leg_SuBl01", {{1, I(2)}, {3, Wahr}}, "H", mit(kopf, geordnet(0, 200, 80, {{"P500", 1700, 'r', 1}}))},
        {"Leg_SuBl01", {{1, I(3)}, {3, Falsch}}, "H",
         mit(kopf, geordnet(200, 0, 80, {{"P705-P115", 1700, 'r', 1}, {"P65", kRechterRand, 'r', 1}}))},
        {"Leg_SuBl01", {{1, I(4)}, {3, I(1)}}, "H", mit(kopf, geordnet(80, 0, 200, {{"P705-P115", 1700, 'r', 1}}))},
        {"Leg_SuBl01", {{1, I(5)}}, "H",
         mit(kopf, geordnet(120, 200, 0, {{"P701-P115", 1700, 'r', 1}, {"P65", kRechterRand, 'r', 1}}))},
        {"Leg_SuBl01", {{1, I(6)}}, "H",
         mit(kopf, geordnet(200, 120, 0, {{"P701-P115", 1700, 'r', 1}, {"P65", kRechterRand, 'r', 1}}))},
        {"Leg_SuBl01", {{1, I(7)}}, "H",
         mit(kopf, geordnet(200, 120, 0, {{"P115", 1700, 'r', 1}, {"P65", kRechterRand, 'r', 1}}))},
    });
}

// The block ends 5 mm below its last line, italic off, whichever header.
TEST_F(AbrechnungLegendenTest, TotalsSheetEndsWithASpaceAndItalicOff)
{
    // Listens for the end of the page and records the vertical position and the italic setting at
    // that moment, when the legend has been printed. kursiv starts as true, so the test also fails
    // if the event never arrives.
    struct Nachher : PrevoraEvents {
        PrevoraCls* pp = nullptr;
        std::int32_t y = 0;
        bool kursiv = true;
        void EndPage(PREVORA_PAGETYPE&) override
        {
            y = pp->CurrentY(DRUCK_BEREICH_LEGENDE);
            kursiv = PreviewCtl().font.italic;
        }
    } nachher;
    // The handler reads through this pointer, so it is set before subscribing.
    nachher.pp = pp.get();
    pp->subscribe(&nachher);
    // Selects the legend's own font, 8 pt italic Arial, because TextHeight measures in the current
    // font.
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    const double zeile = std::nearbyint(pp->TextHeight("Äg"));
    // Fixed header: its line feed, then the space.
    gLegKey = "Leg_SuBl01";
    print();
    const auto fest = texts();
    EXPECT_FALSE(nachher.kursiv);
    // The last caption's top plus one line height plus 50, which is the 5 mm space. The tolerance
    // of 2 absorbs rounding.
    EXPECT_NEAR(nachher.y, fest.back().top + zeile + 50, 2.0);
    // Value 3 not False: the position stays on the header line and moves
    // down by the space alone.
    gLegWerte[1] = std::int16_t{2};
    gLegWerte[3] = true;
    // Set back to true so that the second print has to prove again that italic is off.
    nachher.kursiv = true;
    print();
    const auto geordnet = texts();
    EXPECT_FALSE(nachher.kursiv);
    // No line height in this sum: this header does not feed a line, so only the 50 separate the
    // caption's top from the end position.
    EXPECT_NEAR(nachher.y, geordnet.back().top + 50, 2.0);
    // The subscription holds the address of a local object and has to end before that object does.
    pp->unsubscribe(&nachher);
}

// The amount columns stand under each other: in Leg_MgArVgl P1120 and P1675 both end at 1800,
// P1125 and P1680 at 2100. A changed x position on one line therefore needs the same change on the
// other.
TEST_F(AbrechnungLegendenTest, QuantityComparisons)
{
    check({
        {"Leg_MgArVgl", {}, "Q",
         {{"P45", 0, 'l', 0},       {"P50", 300, 'l', 0},      {"P1245", 1000, 'l', 0},   {"P1120", 1800, 'r', 0},
          {"P65", 1820, 'l', 0},    {"P1125", 2100, 'r', 0},   {"+/- P60", 2350, 'r', 0}, {"P46", 0, 'l', 1},
          {"Lohn", 450, 'r', 1},    {"Sonstiges", 700, 'r', 1},
          {"P80", 1500, 'r', 1},    {"P1675", 1800, 'r', 1},   {"P1680", 2100, 'r', 1},   {"+/- P480", 2350, 'r', 1},
          {"+/- %", kRechterRand, 'r', 1}}},
        {"Leg_MgAbw", {}, "Q",
         {{"P45", 0, 'l', 0},       {"P50", 300, 'l', 0},      {"P1120", 1075, 'r', 0},  {"P65", 1100, 'l', 0},
          {"P1125", 1375, 'r', 0},  {"P1130", 1625, 'r', 0},   {"P1670", 1850, 'c', 0},  {"P3600", 2300, 'r', 0},
          {"P46", 0, 'l', 1},       {"P1245", 300, 'l', 1},    {"P80", 750, 'r', 1},     {"P1675", 1075, 'r', 1},
          {"P1680", 1375, 'r', 1},  {"P1685", 1625, 'r', 1},   {"P3605", kRechterRand, 'r', 1}}},
        {"Leg_MgVgl", {}, "H",
         {{"P45", 0, 'l', 0},      {"P50", 230, 'l', 0},     {"P1120", 975, 'r', 0},  {"P65", 985, 'l', 0},
          {"P1125", 1200, 'r', 0}, {"P1130", 1425, 'r', 0},  {"P1670", kRechterRand, 'r', 0},
          {"P46", 0, 'l', 1},      {"P1245", 230, 'l', 1},   {"P80", 750, 'r', 1},    {"P1675", 975, 'r', 1},
          {"P1680", 1200, 'r', 1}, {"P1685", 1425, 'r', 1}}},
    });
}

TEST_F(AbrechnungLegendenTest, InvoiceLists)
{
    // The opening of the second line shared by Leg_RE_02, Leg_RE_2% and Leg_RE_03. P65 starts 20
    // to the right of where P60 ends.
    const std::vector<Cap> zeile2 = {{"P60", 550, 'r', 1}, {"P65", 570, 'l', 1}, {"P70", 1050, 'r', 1}};
    // P46 is right-aligned to end at 310, 15 before P50 begins.
    const Cap c45{"P45", 0, 'l', 0}, c46{"P46", 310, 'r', 0}, c50{"P50", 325, 'l', 0};
    // Leg_RE_08 is Leg_RE_01 with its three middle captions moved 50 to the left, for example P60
    // from 1230 to 1180. In Leg_RE_04, P80 ends and " / P65" begins at the same 525, so the two
    // read as one text. "Leg_RE_4" matches no key and expects an empty page.
    check({
        {"Leg_RE_01", {}, "H",
         {c45, c46, c50, {"P60", 1230, 'r', 0}, {"P65", 1240, 'l', 0}, {"P80", 1535, 'r', 0},
          {"P75", kRechterRand, 'r', 0}}},
        {"Leg_RE_AV", {}, "H",
         {c45, {"P50", 300, 'l', 0}, {"P1250", 930, 'l', 0}, {"P60", 1230, 'r', 0}, {"P65", 1240, 'l', 0},
          {"P80", 1535, 'r', 0}, {"P75", kRechterRand, 'r', 0}}},
        {"Leg_RE_08", {}, "H",
         {c45, c46, c50, {"P60", 1180, 'r', 0}, {"P65", 1190, 'l', 0}, {"P80", 1485, 'r', 0},
          {"P75", kRechterRand, 'r', 0}}},
        {"Leg_RE_02", {}, "H", {c45, c46, c50, zeile2[0], zeile2[1], zeile2[2], {"P75", kRechterRand, 'r', 1}}},
        {"Leg_RE_2%", {}, "H",
         {c45, c46, c50, {"P1335", kRechterRand, 'r', 0}, zeile2[0], zeile2[1], zeile2[2],
          {"P75", kRechterRand, 'r', 1}}},
        {"Leg_RE_03", {}, "H",
         {c45, c46, c50, zeile2[0], zeile2[1], zeile2[2], {"P1340", 1400, 'r', 1}, {"P75", kRechterRand, 'r', 1}}},
        {"Leg_RE_04", {}, "H",
         {c45, c50, {"P1335", kRechterRand, 'r', 0}, {"P46", 260, 'r', 1}, {"P80", 525, 'r', 1},
          {" / P65", 525, 'l', 1}, {"Lohn", 1000, 'r', 1}, {"Sonstiges", 1400, 'r', 1}, {"P60", 525, 'r', 2},
          {" P65", 525, 'l', 2}, {"P116-Lohn", 1000, 'r', 2}, {"P116-Sonstiges", 1400, 'r', 2},
          {"P1345", kRechterRand, 'r', 2}}},
        {"Leg_RE_4", {}, "H", {}},
    });

    // The second line stands one line height plus 0.5 mm below the first,
    // measured in the 8 pt italic print font.
    gLegKey = "Leg_RE_02";
    print();
    const auto t = texts();
    pp->Font(std::string("Arial"), 8.0, false, false, true);
    const double zeile = std::nearbyint(pp->TextHeight("Äg"));
    // Three captions fill the first line, so index 3 is the first one on the second line. The 5 is
    // the extra half millimetre.
    EXPECT_NEAR(t[3].top - t[0].top, zeile + 5, 1.0);
}

TEST_F(AbrechnungLegendenTest, InvoiceListColumnsFollowTheNumberOfPriceShares)
{
    // Entry 0 stays empty because the shares are numbered from 1.
    core::glPreisanteilBez = {"", "Lohn", "Sonstiges", "Gerät", "Fremd"};
    struct Fall {
        std::int16_t anzahl;
        std::vector<std::int32_t> x;
        std::int32_t p2;
    };
    // Each case gives the number of shares, the right ends of their columns and the right end of
    // the captions before them. Four shares begin with a column ending at 700, so p2 moves from
    // 525 to 375 to make room; with three the first column ends at 900 and p2 stays.
    const Fall faelle[] = {
        {1, {1000}, 525}, {2, {1000, 1400}, 525}, {3, {900, 1200, 1500}, 525}, {4, {700, 975, 1250, 1525}, 375},
        {0, {}, 0},
    };
    const char* namen[] = {"Lohn", "Sonstiges", "Gerät", "Fremd"};
    for (const auto& f : faelle) {
        // Adds the number of shares to failure messages, since the same comparison runs for five
        // cases.
        SCOPED_TRACE(f.anzahl);
        core::glPreisanteilAnz = f.anzahl;
        gLegKey = "Leg_RE_04";
        print();
        std::vector<Cap> want = {{"P45", 0, 'l', 0},  {"P50", 325, 'l', 0},    {"P1335", kRechterRand, 'r', 0},
                                 {"P46", 260, 'r', 1}, {"P80", f.p2, 'r', 1}, {" / P65", f.p2, 'l', 1}};
        // With no shares this loop and the one below add nothing, and only the surrounding
        // captions remain.
        for (std::size_t i = 0; i < f.x.size(); ++i)
            want.push_back({namen[i], f.x[i], 'r', 1});
        want.push_back({"P60", f.p2, 'r', 2});
        want.push_back({" P65", f.p2, 'l', 2});
        for (std::size_t i = 0; i < f.x.size(); ++i)
            want.push_back({std::string("P116-") + namen[i], f.x[i], 'r', 2});
        want.push_back({"P1345", kRechterRand, 'r', 2});
        expectCaptions(texts(), want);
    }
    // Checked before the failing case below, so that the single error counted there can only come
    // from it.
    EXPECT_TRUE(fehler.errors.empty()) << log();

    // Only four names exist: a fifth share fails (9) after the fourth name,
    // which it has no place for, and ends the block there.
    core::glPreisanteilAnz = 5;
    print();
    const auto t = texts();
    // Six captions precede the shares (P45, P50, P1335, P46, P80 and " / P65"), then come four
    // names. The third line is never reached.
    ASSERT_EQ(t.size(), 6u + 4u);
    EXPECT_EQ(t.back().text, "Fremd");
    EXPECT_EQ(fehler.errors.size(), 1u);
    EXPECT_NE(log().find("Fehler 9:"), std::string::npos) << log();
}

// The table covers the plain columns, the part after it a name too long for its column. KO_Rech01
// puts each name and its "P500-" caption in neighbouring columns, such as Lohn at 900 and
// P500-Lohn at 1200.
TEST_F(AbrechnungLegendenTest, CostLists)
{
    check({
        {"KO_Liste", {}, "H",
         {{"P1985", 0, 'l', 0}, {"P1990", 300, 'l', 0}, {"P180", 1200, 'l', 0}, {"P1995", kRechterRand, 'r', 0}}},
        {"KO_Rech01", {}, "H",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P60", 525, 'r', 1}, {"P65", 550, 'l', 1},
          {"Lohn", 900, 'r', 1}, {"P500-Lohn", 1200, 'r', 1}, {"Sonstiges", 1500, 'r', 1},
          {"P500-Sonstiges", kRechterRand, 'r', 1}}},
        // An empty third name: nothing to see at 1575 and "P500-" alone at the edge.
        {"KO_Rech02", {}, "Q",
         {{"P45", 0, 'l', 0}, {"P50", 300, 'l', 0}, {"P60", 375, 'r', 1}, {"P65", 400, 'l', 1},
          {"Lohn", 675, 'r', 1}, {"P500-Lohn", 900, 'r', 1}, {"Sonstiges", 1125, 'r', 1},
          {"P500-Sonstiges", 1350, 'r', 1}, {"P500-", kRechterRand, 'r', 1}}},
    });

    // Step 9 of "KO_Rech02" is cut to 200; the others never are.
    core::glPreisanteilBez[2] = "Sonstige Kosten der Baustelleneinrichtung";
    gLegKey = "KO_Rech02";
    print(1, "Q");
    const auto t = texts();
    // Guards the fixed indexes below: 6 is the second share's name, 7 the same name with "P500-"
    // in front.
    ASSERT_EQ(t.size(), 9u);
    const std::string voll = "P500-" + core::glPreisanteilBez[2];
    EXPECT_EQ(t[6].text, core::glPreisanteilBez[2]);
    pp->Font(std::string("Arial"), 8.0, false, false, true); // the legend's font
    // CutTxt measures in the current font, so the result matches only because the legend's font
    // was selected just before.
    EXPECT_EQ(t[7].text, pp->CutTxt(voll, 200));
    // Shows that the sample name really is too long; otherwise the comparison above would also
    // hold for an uncut text.
    EXPECT_LT(t[7].text.size(), voll.size());
    // The measured width may exceed the 200 of the cut by up to 15.
    EXPECT_LE(t[7].right - t[7].left, 215);
}

// Joined to its caption a Null legend value prints as nothing.
TEST_F(AbrechnungLegendenTest, B2114FormAndOneLineList)
{
    check({
        {"Leg_B2114M0", {}, "H",
         {{"P1620", 0, 'l', 0}, {"P45", 100, 'l', 0}, {"P825/P701", 400, 'l', 0}, {"P830", 550, 'l', 0},
          {"P60 (*1000)", 900, 'r', 0}}},
    });

    // The three inputs differ in kind: a text, a number that prints with a decimal comma ("2,5"),
    // and Null, which leaves only the caption and ": ".
    gLegKey = "Leg_B2114_Exp";
    glProjBez1 = "Neubau Wohnanlage";
    gLegWerte[1] = "AG-17";
    gLegWerte[2] = 2.5;
    gLegWerte[3] = Variant::null();
    print(12, "H", 260, 220);
    // Page indexes count from 0, so index 2 must print page number 3 and index 11 page number 12.
    // The higher one checks the repeated header with a two-digit number.
    for (std::size_t page : {2u, 11u}) {
        SCOPED_TRACE(page);
        const std::string nr = std::to_string(page + 1);
        // 10 pt for the legend part; its lines advance 1, 1.8 and 1.9 lines.
        expectCaptions(texts(page),
                       {{"P85: Neubau Wohnanlage", 0, 'l', 0}, {"13.12.2026", 1250, 'l', 0},
                        {"P90: " + nr, VomRand(10), 'r', 0}, {"P800: AG-17", 0, 'l', 1}, {"P805: 2,5", 800, 'l', 1},
                        {"P810: ", 1300, 'l', 1}, {"P820", 180, 'l', 2}, {"P825", 450, 'l', 2},
                        {"P830", 550, 'l', 2}, {"P835", 650, 'l', 2}, {"P65", 1360, 'l', 2}, {"P840", 0, 'l', 3},
                        {"P845", 160, 'l', 3}, {"P850", 310, 'l', 3}, {"P855 1", 650, 'r', 3},
                        {"P855 2", 840, 'r', 3}, {"P855 3", 1030, 'r', 3}, {"P855 4", 1220, 'r', 3},
                        {"P855 5", 1410, 'r', 3}, {"P880", VomRand(10), 'r', 3}});
        // The footer is a print region of its own and is read separately; its line numbers start
        // again at 0.
        expectCaptions(texts(page, DRUCK_BEREICH_FUSS),
                       {{"P720", 0, 'l', 0}, {"P730", 750, 'l', 0}, {"P1200", 1500, 'l', 0}, {"P1205", 0, 'l', 1},
                        {"P1210", 750, 'l', 1}});
        const auto fuss = texts(page, DRUCK_BEREICH_FUSS);
        // Index 3 is P1205, the first caption of the footer's second line, expected 14 mm below
        // the first.
        EXPECT_NEAR(fuss[3].top - fuss[0].top, 140, 1.0);
    }
    EXPECT_TRUE(fehler.errors.empty()) << log();

    // Empty values and designation: the captions and ": " alone.
    LegendeLeeren();
    // The designation is a global of its own beside the legend values, so it is cleared
    // separately.
    glProjBez1.clear();
    gLegKey = "Leg_B2114_Exp";
    print(1, "H", 260, 220);
    const auto leer = texts();
    // Protects the index accesses up to 5. Entries 1 and 2 are the date and the page number and
    // are skipped here.
    ASSERT_GE(leer.size(), 6u);
    EXPECT_EQ(leer[0].text, "P85: ");
    EXPECT_EQ(leer[3].text, "P800: ");
    EXPECT_EQ(leer[4].text, "P805: ");
    EXPECT_EQ(leer[5].text, "P810: ");
}

// The rules of the form, looked for in a page image of the PDF.
TEST_F(AbrechnungLegendenTest, B2114FormRulesInThePdf)
{
    // Texts can be read from the page records, but ruled lines are checked by their ink. The form
    // is therefore saved as PDF, turned into an image and probed at single points, both where a
    // rule must be and where the paper must stay blank.
    gLegKey = "Leg_B2114_Exp";
    print(1, "H", 260, 220);
    const std::string pdf = tmp.dir() + "b2114.pdf";
    pp->SaveDocument(pdf, DOCTYPE_PDF);
    const auto bild = Seitenbild::laden(pdf, 1, tmp.dir() + "b2114");
    // At ten pixels to the millimetre an A4 portrait page is about 2100 pixels wide; a much
    // smaller image would make the computed points meaningless.
    ASSERT_GT(bild.width, 2000);
    const auto& seite = PreviewCtl().pages().at(0);
    // Page pixels of a region point (one pixel a tenth of a millimetre).
    auto px = [&](std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b) {
        // BereichToPage writes the page coordinates back into its arguments, so it gets copies.
        // Both corners are the same because only one point is wanted.
        std::int32_t x1 = x, y1 = y, x2 = x, y2 = y;
        pp->BereichToPage(x1, y1, x2, y2, b);
        // The page offset is in page units, so it is added before the division that turns those
        // units into pixels.
        return std::pair<int, int>{static_cast<int>(std::lround((x1 + seite.offsetX) / kTwips)),
                                   static_cast<int>(std::lround((y1 + seite.offsetY) / kTwips))};
    };
    // Takes the darkest pixel around the point, with a reach of 2, and counts anything below 128
    // as ink. The reach allows for a thin rule landing a pixel beside the rounded position.
    auto tinte = [&](std::int32_t x, std::int32_t y, PREVORA_DRUCKBEREICH b) {
        const auto [u, v] = px(x, y, b);
        return bild.dunkelstes(u, v, 2) < 128;
    };
    const auto L = DRUCK_BEREICH_LEGENDE, F = DRUCK_BEREICH_FUSS;
    const std::int32_t mitte = 1600; // right of every vertical rule of the legend
    // The three horizontal rules bound the two rows of the form, 110 to 180 and 180 to 250.
    for (std::int32_t y : {110, 180, 250})
        EXPECT_TRUE(tinte(mitte, y, L)) << y;
    // Vertical rules of the upper row, probed at 145, halfway between its horizontal rules so that
    // those cannot be mistaken for them.
    for (std::int32_t x : {430, 540, 620, 1280, 1350})
        EXPECT_TRUE(tinte(x, 145, L)) << x;
    // The lower row has its own column rules, probed at 232, well inside 180 to 250.
    for (std::int32_t x : {300, 390, 660, 850, 1040, 1230})
        EXPECT_TRUE(tinte(x, 232, L)) << x;
    // These two rules run through both rows, so each is probed at both heights.
    for (std::int32_t x : {150, 1420}) {
        EXPECT_TRUE(tinte(x, 145, L)) << x;
        EXPECT_TRUE(tinte(x, 232, L)) << x;
    }
    // No rule where none belongs: 300 only in the lower row, 430 only in the upper.
    EXPECT_FALSE(tinte(300, 120, L));
    EXPECT_FALSE(tinte(430, 240, L));
    // The horizontal rules at the top and bottom of the footer's box.
    for (std::int32_t y : {0, 200})
        EXPECT_TRUE(tinte(1000, y, F)) << y;
    // The footer's two vertical rules, probed midway between its horizontal ones.
    for (std::int32_t x : {700, 1450})
        EXPECT_TRUE(tinte(x, 100, F)) << x;
    // Blank paper between the rules shows that the hits above came from lines and not from a
    // filled area.
    EXPECT_FALSE(tinte(1000, 100, F));
    fs::create_directories(std::string(CUSTRA_BINARY_DIR) + "/screens");
    // A smaller picture for viewing. With -singlefile pdftoppm adds .png to the given name itself,
    // so the name is passed without it, and the quotes keep paths with blanks in one piece.
    run("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + CUSTRA_BINARY_DIR + "/screens/legende-b2114'");
}

} // namespace
