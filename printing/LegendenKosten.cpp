// The legends of the cost-calculation forms and cost lists: the cost-kind
// lists with their further-costs block, the K4 to K7 forms, the PA form,
// the WGR, UML and PW lists and the surcharge lists. The 1999 forms and the
// PA form rule their columns from the top of the legend region through
// the body.
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <string_view>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::DRUCK_BEREICH_LEGENDE;
using prevora::PrevoraCls;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto Z = prevora::AUSRICHTUNG_ZENTRIERT;
// Carries no caption and only ends the line; tables use it where the last caption does not end the
// line itself. Its condition is 0, which is why the condition enums below start at 1.
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

// The depth of the column rules from the top of the legend region to the
// top of the footer region, read anew for every rule.
std::int32_t Tiefe(PrevoraCls& pp)
{
    // The first cast makes the whole sum 64-bit, so a result beyond the 32-bit range can be
    // noticed instead of wrapping. The gap counts twice: a legend of 150, a body of 2000 and a gap
    // of 20 give 150 + 2000 + 40 = 2190.
    const std::int64_t d = static_cast<std::int64_t>(pp.LegendenHöhe()) + pp.NettoDruckHöhe() +
                           2 * static_cast<std::int64_t>(pp.AbstandNettoBereich());
    // The limit is the largest value the 32-bit return type holds; a larger sum goes to error 6
    // before the narrowing cast.
    if (d > 2147483647LL)
        base::raiseError(6);
    return static_cast<std::int32_t>(d);
}

// Coordinates count from the top of the legend region, so y = 0 is its upper edge, and a y2 taken
// from Tiefe carries the rule on through the body.
void Linie(PrevoraCls& pp, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    pp.DrawLine(x1, y1, x2, y2, DRUCK_BEREICH_LEGENDE);
}

// ---------------------------------------------------------------- cost kinds

const Legendenschritt WeitereKosten[] = {
    {0, B::druck(1780)},       {300, B::druck(475)},      Lf,
    {300, B::druck(1585)},     {1180, B::druck(880), R},  {1185, B::druck(65)},
    {1400, B::druck(490), R},  {1600, B::druck(480), R},  {kRechterRand, B::druck(485), R},
};

// The two lines the "_WeitKos" keys add.
void WeitereKostenBlock(PrevoraCls& pp)
{
    // LO, MA, GE and AK all leave their last line open, so this feed has to come first; without it
    // the block would land on their captions.
    pp.lf(1.0);
    pp.Font({}, 8.0);
    ZeichneSchritte(pp, WeitereKosten);
}

// A caption joined with + is one step with one position: text 1370 and its suffix are set
// together, so both end at 1500 as a unit.
const Legendenschritt LO[] = {
    {0, B::druck(1350)},         {300, B::druck(1355)},               {1000, B::druck(65)},
    {1090, B::druck(1360), Z},   {1130, B::druck(1365)},              {1500, B::druck(1370) + " 1-4", R},
    {kRechterRand, B::druck(1375), R},
};

// The step at the right margin ends the first line, and the positions start over at 350 for the
// second. That line stays open, which WeitereKostenBlock relies on.
const Legendenschritt MA[] = {
    {0, B::druck(1350)},
    {280, B::druck(1355)},
    {900, B::druck(65)},
    {980, B::druck(1366)},
    {1180, B::druck(1380), Z},
    {1310, B::druck(1385), Z},
    {1530, B::druck(1390), R},
    {kRechterRand, B::druck(1395), R, 0, true},
    {350, B::druck(1400), R},
    {480, B::druck(1405) + "%", R},
    {680, B::druck(1410), R},
    {880, B::druck(1415), R},
    {1080, B::druck(245), R},
    {1230, B::druck(1420), R},
    {1350, B::druck(1425) + "%", R},
    {1550, B::druck(255), R},
    {kRechterRand, B::druck(1430), R},
};

// Two lines like MA, the second left open for WeitereKostenBlock. The positions of the lines are
// independent of each other, so a column can be moved in one line alone.
const Legendenschritt GE[] = {
    {0, B::druck(1350)},
    {270, B::druck(1355)},
    {900, B::druck(65)},
    {970, B::druck(1366)},
    {1350, B::druck(1435), R},
    {1520, B::druck(1440), R},
    {kRechterRand, B::druck(1395), R, 0, true},
    {100, B::druck(1445)},
    {480, B::druck(1450), R},
    {680, B::druck(1455), R},
    {880, B::druck(1460), R},
    {1120, B::druck(1465), R},
    {1360, B::druck(1470), R},
    {1580, B::druck(1475), R},
    {kRechterRand, B::druck(1480) + "/" + B::druck(65), R},
};

enum : int { OhneWeitKos = 1 };
const Legendenschritt AK[] = {
    {0, B::druck(1350)},
    {300, B::druck(1355)},
    {1000, B::druck(65)},
    {1400, B::druck(490), R, OhneWeitKos},
    {1600, B::druck(480), R, OhneWeitKos},
    {kRechterRand, B::druck(485), R, OhneWeitKos},
};

// ---------------------------------------------------------------- K6, WGR, UML, PW

const Legendenschritt K6Zeilen[] = {
    {100, B::druck(1485), R},  {150, B::druck(1350)},     {430, B::druck(1355)},    {1250, B::druck(1445)},
    Lf,
    {360, B::druck(1490), R},  {560, B::druck(1495), R},  {760, B::druck(1500), R}, {880, B::druck(1505), R},
    {1100, B::druck(1480), Z}, {1440, B::druck(1510), Z}, {1690, B::druck(1515), Z, 0, true},
    {360, B::druck(1520), R},  {560, B::druck(1525) + " " + B::druck(1530), R},
};

// The third line of the K6 form: printer text 1345 in capitals.
void K6(PrevoraCls& pp)
{
    // The table draws two whole lines and the start of the third. Its last step ends no line, so
    // the captions set by hand below continue beside those at 360 and 560; a line end added to the
    // table would tear the third line apart.
    ZeichneSchritte(pp, K6Zeilen);
    const std::string gross = base::UCase(TextVon(B::druck(1345)));
    // Only text 1345 goes through UCase; text 1525 and the blank are resolved separately and keep
    // their case.
    pp.text(760, TextVon(B::druck(1525) + " ") + gross, R);
    pp.text(1100, TextVon(B::druck(400)), R);
    pp.text(1310, TextVon(B::druck(1535)), R);
    pp.text(1420, TextVon(B::druck(1530)), R);
    pp.text(1550, base::UCase(TextVon(B::druck(1345))), R);
    pp.text(1670, TextVon(B::druck(1530)), R);
    // Outside a table the right margin is the printer's current net width; kRechterRand serves the
    // steps, which are built without a printer at hand.
    pp.text(pp.NettoDruckBreite(), base::UCase(TextVon(B::druck(1345))), R);
}

const Legendenschritt WGR[] = {{100, B::druck(1760), R}, {200, B::druck(475)}, {1100, B::druck(4075), Z}};

const Legendenschritt PW[] = {
    {0, B::druck(1690)},       {280, B::druck(475)},      {930, B::druck(65), R},   {1050, B::druck(1695), R},
    {1250, B::druck(1700), R}, {1400, B::druck(1415), R}, {1600, B::druck(1705), R}, {kRechterRand, B::druck(1710), R},
};

// The letters of the last line sit under their columns and explain the arithmetic; they are plain
// text and compute nothing. With A = 2, B = 5, C = 10 and D = 14, E is (14-10)*2 = 8, F is
// (14-10)*5 = 20 and G is 20-8 = 12. A column has to be moved in every line that uses its
// position.
const Legendenschritt UML[] = {
    Lf,
    {8, B::druck(45)},
    {250, B::druck(50)},
    {825, B::druck(65)},
    {1100, B::druck(1790), R},
    {1325, B::druck(1795), R},
    {1620, B::druck(1800), R},
    {1845, B::druck(1810), R},
    {2070, B::druck(1815), R},
    {2295, B::druck(1820), R},
    {kRechterRand, B::druck(1725), R},
    Lf,
    {1620, B::druck(1805), R},
    {kRechterRand, B::druck(6500), R},
    Lf,
    {1100, B::literal("A"), R},
    {1325, B::literal("B"), R},
    {1620, B::literal("C"), R},
    {1845, B::literal("D"), R},
    {2070, B::literal("E=(D-C)*A"), R},
    {2295, B::literal("F=(D-C)*B"), R},
    {kRechterRand, B::literal("G=F-E"), R},
};

void Uml(PrevoraCls& pp)
{
    // Read once before the captions and used for both rules, whereas the 1999 forms and the PA
    // form call Tiefe after their captions are set.
    const std::int32_t laenge = Tiefe(pp);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 1);
    // Both rules stand 5 to the right of a right-aligned column, 1330 beside 1325 and 1850 beside
    // 1845, so table and rules have to be moved together.
    Linie(pp, 1330, 0, 1330, laenge);
    Linie(pp, 1850, 0, 1850, laenge);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 2);
    ZeichneSchritte(pp, UML);
}

// ---------------------------------------------------------------- K4, K5 and PA forms

enum : int { WaLi = 1, NurK4 };
// The first line has two variants that share x = 0, so the predicate must let only one through.
// WaLi puts texts 1350, 1355 and 65 at 0, 300 and 1200; NurK4 drops 1350 and moves 1355 to 0 and
// 65 to 900. The second line is common to both.
const Legendenschritt K4[] = {
    {0, B::druck(1350), L, WaLi},
    {300, B::druck(1355), L, WaLi},
    {1200, B::druck(65), L, WaLi},
    {0, B::druck(1355), L, NurK4},
    {900, B::druck(65), L, NurK4},
    Lf,
    {0, B::druck(1385)},
    {470, B::druck(1410), R},
    {700, B::druck(1415), R},
    {980, B::druck(245), R},
    {1150, B::druck(1420), R},
    {1300, B::druck(1425) + "%", R},
    {1550, B::druck(255), R},
    {kRechterRand, B::druck(1430), R, 0, true},
};

// A place 5 inside the right margin, so that right-aligned captions stay clear of the frame line
// drawn at the net print width.
constexpr std::int32_t Rand5 = VomRand(5);
// Four lines of captions. From 1245 on, the right-aligned ones end 5 before a rule of
// K4_1999_Linien: 1245 for 1250, 1445 for 1450, up to 2295 for 2300. Changing a column here means
// changing its rule there.
const Legendenschritt K4_1999[] = {
    {50, B::druck(3080), Z},
    {105, B::druck(475) + " / " + B::druck(1385)},
    {1150, B::druck(3085)},
    {1260, B::druck(3090)},
    {1800, B::druck(3095)},
    {2295, B::druck(3100), R},
    {Rand5, B::druck(3105), R, 0, true},
    {750, B::druck(3110), R},
    {1000, B::druck(3115), R},
    {1245, B::druck(3100), R},
    {1445, B::druck(3120), R},
    {1645, B::druck(3125), R},
    {1845, B::literal("% "), R},
    {2045, B::druck(3125), R},
    {2295, B::druck(1280), R},
    {Rand5, B::druck(1280), R, 0, true},
    {1000, B::druck(3130), R},
    {1245, B::druck(1545), R},
    {2045, B::druck(1280), R},
    {2295, B::druck(1285), R},
    {Rand5, B::druck(1285), R, 0, true},
    {2045, B::druck(1285), R},
    {2295, B::druck(1345), R},
    {Rand5, B::druck(1345), R, 0, true},
};

void K4_1999_Linien(PrevoraCls& pp)
{
    pp.Style(prevora::bsSolid, prevora::psSolid, 0);
    // Separates the group headings of the first line from the four columns between 1250 and 2050
    // beneath them.
    Linie(pp, 1250, 45, 2050, 45);
    pp.Style(prevora::bsSolid, prevora::psSolid, 5);
    Linie(pp, 0, 0, pp.NettoDruckBreite(), 0);
    Linie(pp, 0, 150, pp.NettoDruckBreite(), 150);
    // The frame sides run 40 deeper than the column rules, here and on the right edge below.
    Linie(pp, 0, 0, 0, Tiefe(pp) + 40);
    pp.Style(prevora::bsSolid, prevora::psSolid, 3);
    // The second number is the height at which a rule starts. 1450 and 1850 start at 45, below the
    // short rule, so the headings over 1250 to 1650 and 1650 to 2050 are not cut. Only the first
    // element names std::pair; the list type is deduced from it, so it has to stay typed if the
    // list is reordered.
    for (const auto& [x, y] : {std::pair{100, 0}, {1250, 0}, {1450, 45}, {1650, 0}, {1850, 45}, {2050, 0}, {2300, 0}})
        Linie(pp, x, y, x, Tiefe(pp));
    pp.Style(prevora::bsSolid, prevora::psSolid, 5);
    Linie(pp, pp.NettoDruckBreite(), 0, pp.NettoDruckBreite(), Tiefe(pp) + 40);
}

// In the second line the right-aligned captions again end 5 before their rules, from 1045 for 1050
// to 2295 for 2300.
const Legendenschritt K5_1999[] = {
    {5, B::druck(475)},         {1100, B::druck(65), Z},    {1500, B::druck(3135)},     {2150, B::druck(3140)},
    Lf,
    {5, B::druck(3145)},        {1045, B::druck(1585), R},  {1345, B::druck(490), R},   {1595, B::druck(1280), R},
    {1845, B::druck(1285), R},  {2045, B::druck(490), R},   {2295, B::druck(1280), R},  {Rand5, B::druck(1285), R},
};

void K5_1999_Linien(PrevoraCls& pp)
{
    pp.Style(prevora::bsSolid, prevora::psSolid, 0);
    // Underlines the group headings from 1150 to the right margin. The closing rule follows at 90,
    // since this form has two caption lines; the K4 form with four closes at 150.
    Linie(pp, 1150, 45, pp.NettoDruckBreite(), 45);
    Linie(pp, 0, 0, pp.NettoDruckBreite(), 0);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 5);
    Linie(pp, 0, 90, pp.NettoDruckBreite(), 90);
    Linie(pp, 0, 0, 0, Tiefe(pp) + 40);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 2);
    // 1850 starts at the top because it divides the two groups, 1150 to 1850 and 1850 to the
    // margin. 1350, 1600, 2050 and 2300 start at 45 and divide only the columns inside a group.
    for (const auto& [x, y] :
         {std::pair{1050, 0}, {1150, 0}, {1350, 45}, {1600, 45}, {1850, 0}, {2050, 45}, {2300, 45}})
        Linie(pp, x, y, x, Tiefe(pp));
    pp.Style(prevora::bsTransparent, prevora::psSolid, 5);
    Linie(pp, pp.NettoDruckBreite(), 0, pp.NettoDruckBreite(), Tiefe(pp) + 40);
}

enum : int { Wert1Wahr = 1 };
// Text 480 stands above the columns at 1100 and 1690 only when value 1 is True. The line end after
// it is unconditional, so the second line keeps its height either way.
const Legendenschritt PA[] = {
    {0, B::druck(1350)},
    {300, B::druck(1355)},
    {1100, B::druck(480), Z, Wert1Wahr},
    {1690, B::druck(480), Z, Wert1Wahr},
    Lf,
    {520, B::druck(60), R},
    {550, B::druck(65)},
    {800, B::druck(1385), Z},
    {1100, B::druck(1540), Z},
    {1300, B::druck(1405) + "  %", Z},
    {1470, B::druck(1415), Z},
    {1690, B::druck(1545), Z},
};

void PA_Linien(PrevoraCls& pp)
{
    pp.Style(prevora::bsSolid, prevora::psSolid, 1);
    Linie(pp, 0, 0, pp.NettoDruckBreite(), 0);
    // The rules enclose the centred captions of the table: 1100 is the middle of 975 and 1225, and
    // 1300 the middle of 1225 and 1375.
    for (std::int32_t x : {975, 1225, 1375, 1575})
        Linie(pp, x, 0, x, Tiefe(pp));
    Linie(pp, pp.NettoDruckBreite(), 0, pp.NettoDruckBreite(), Tiefe(pp));
    pp.Style(prevora::bsTransparent, prevora::psSolid, 2);
    Linie(pp, 0, 0, 0, Tiefe(pp) + 40);
    Linie(pp, pp.NettoDruckBreite(), 0, pp.NettoDruckBreite(), Tiefe(pp) + 40);
}

// ---------------------------------------------------------------- K7 lists and surcharges

enum : int { ChkWert1 = 1, ChkWert2 };
// Each optional line has a line end under the same condition as its captions, so an unused one
// leaves no gap. With both values True the legend has four lines, with neither it has two.
const Legendenschritt ChkK7[] = {
    {0, B::druck(45)},
    {300, B::druck(50)},
    {1300, B::druck(1250)},
    {1710, B::druck(1115), R},
    {1720, B::druck(65)},
    Lf,
    {300, B::druck(1850), L, ChkWert1},
    {500, B::druck(1855), L, ChkWert1},
    {0, B::keine(), L, ChkWert1, true},
    {300, B::druck(2435), L, ChkWert2},
    {0, B::keine(), L, ChkWert2, true},
    {100, B::druck(1840), R},
    {300, B::druck(1781)},
    {500, B::druck(1610)},
    {1500, B::druck(1860), R, 0, true},
};

const Legendenschritt K7Rck[] = {
    {0, B::druck(45)},
    {300, B::druck(50)},
    {1100, B::druck(65)},
    {1550, B::druck(1115), R},
    {kRechterRand, B::druck(80), R, 0, true},
    {50, B::druck(1580)},
    {1080, B::druck(1115), R},
    {1325, B::druck(1585), R},
    {1550, B::druck(1585) + "*" + B::druck(60), R},
    {kRechterRand, B::druck(500), R, 0, true},
};

enum : int { ZuL = 1, ZuM, ZuG };
// The three conditional pairs share 1400 and the right margin, so at most one may print.
// "Leg_BmZuA" matches none of them, and its first line ends with text 1380 at 1230.
const Legendenschritt BmZu[] = {
    {0, B::druck(470)},
    {300, B::druck(475)},
    {850, B::druck(65)},
    {1050, B::druck(1365)},
    {1230, B::druck(1380)},
    {1400, B::druck(1560), L, ZuL},
    {kRechterRand, B::druck(1360), R, ZuL},
    {1400, B::druck(1560), L, ZuM},
    {kRechterRand, B::druck(4690), R, ZuM},
    {1400, B::druck(4695), L, ZuG},
    {kRechterRand, B::druck(4700), R, ZuG},
    Lf,
    {950, B::druck(1840), R},
    {1000, B::druck(1610)},
    {kRechterRand, B::druck(1845), R},
};

// Compares exactly, including case; an empty list gives false.
bool EinerVon(const std::string& key, std::initializer_list<std::string_view> keys)
{
    for (auto k : keys)
        if (key == k)
            return true;
    return false;
}

} // namespace

// Chooses one layout by gLegKey; a key that matches no branch prints nothing and raises no error.
// Captions come from the tables, and for the ruled 1999 and PA forms the rules follow the
// captions.
void PPLegendenCls::Leg_BM_K7()
{
    // A second owner for the length of the call keeps the reference below valid even if PP_ is
    // reassigned meanwhile. PP_ must already hold a printer, as it is dereferenced at once.
    const std::shared_ptr<PrevoraCls> halter = PP_;
    PrevoraCls& pp = *halter;
    const std::string key = gLegKey;
    // Both keys are recognised but draw nothing here.
    if (EinerVon(key, {"Leg_K7", "Leg_K7_Buch"})) {
        return;
    } else if (EinerVon(key, {"Leg_BmZuL", "Leg_BmZuM", "Leg_BmZuG", "Leg_BmZuA"})) {
        ZeichneSchritte(pp, BmZu, [&key](int b) {
            return (b == ZuL && key == "Leg_BmZuL") || (b == ZuM && key == "Leg_BmZuM") ||
                   (b == ZuG && key == "Leg_BmZuG");
        });
    } else if (key == "Leg_ChkK7") {
        // Any code other than ChkWert1 reads value 2, so a third condition would need a branch of
        // its own.
        ZeichneSchritte(pp, ChkK7, [](int b) { return IstWahr(gLegWerte[b == ChkWert1 ? 1 : 2]); });
    } else if (key == "Leg_K7Rck") {
        ZeichneSchritte(pp, K7Rck);
    } else if (key == "Leg_BM_K4_1999") {
        ZeichneSchritte(pp, K4_1999);
        K4_1999_Linien(pp);
    } else if (EinerVon(key, {"Leg_BM_K4", "Leg_BM_K4_WaLi"})) {
        const bool wali = key == "Leg_BM_K4_WaLi";
        // Lets through exactly one variant of the first line, as the table requires.
        ZeichneSchritte(pp, K4, [wali](int b) { return b == WaLi ? wali : !wali; });
    } else if (key == "Leg_BM_PA") {
        // PA has a single condition code, so the predicate need not look at it.
        ZeichneSchritte(pp, PA, [](int) { return IstWahr(gLegWerte[1]); });
        PA_Linien(pp);
    } else if (EinerVon(key, {"Leg_BM_LO", "Leg_BM_LO_WeitKos"})) {
        ZeichneSchritte(pp, LO);
        if (key == "Leg_BM_LO_WeitKos")
            WeitereKostenBlock(pp);
    } else if (EinerVon(key, {"Leg_BM_MA", "Leg_BM_MA_WeitKos"})) {
        ZeichneSchritte(pp, MA);
        if (key == "Leg_BM_MA_WeitKos")
            WeitereKostenBlock(pp);
    } else if (EinerVon(key, {"Leg_BM_GE", "Leg_BM_GE_WeitKos"})) {
        ZeichneSchritte(pp, GE);
        if (key == "Leg_BM_GE_WeitKos")
            WeitereKostenBlock(pp);
    } else if (key == "Leg_BM_K6") {
        K6(pp);
    } else if (EinerVon(key, {"Leg_BM_AK", "Leg_BM_K5", "Leg_BM_AK_WeitKos"})) {
        // WeitereKostenBlock prints texts 490, 480 and 485 at the same three positions one block
        // lower. The first line therefore drops them for this key, or they would appear twice.
        const bool weit = key == "Leg_BM_AK_WeitKos";
        ZeichneSchritte(pp, AK, [weit](int) { return !weit; });
        if (weit)
            WeitereKostenBlock(pp);
    } else if (key == "Leg_BM_K5_1999") {
        ZeichneSchritte(pp, K5_1999);
        K5_1999_Linien(pp);
    } else if (key == "Leg_WGR") {
        ZeichneSchritte(pp, WGR);
    } else if (key == "Leg_UML") {
        Uml(pp);
    } else if (key == "Leg_PW") {
        ZeichneSchritte(pp, PW);
    }
}

} // namespace printing
