// The legends of the billing lists and their relatives: measurement sheets,
// the totals sheet, quantity comparisons, invoice lists and cost lists. One
// routine selects the branch by the legend key; most branches are layouts
// of caption steps, a few place their captions from small position tables.
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <array>
#include <string_view>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::PrevoraCls;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto Z = prevora::AUSRICHTUNG_ZENTRIERT;
// A few captions pass alignment 0, which the server prints left-aligned.
constexpr auto L0 = static_cast<prevora::PREVORA_AUSRICHTUNG>(0);
// A step with no caption, used in a table for its last field alone: it ends the line where no
// caption is there to carry the line feed itself.
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

// ---------------------------------------------------------------- measurement sheets

const Legendenschritt Ambl01[] = {
    {0, B::druck(45)},        {330, B::druck(50), L, 0, true}, {150, B::druck(1590)},
    {1720, B::druck(880), R}, {kRechterRand, B::druck(65), R},
};

// The conditions start at 1 because 0 is what the unconditional steps carry.
enum : int { Wert10Ist2 = 1, Wert10Ist3 = 2 };
// The first line ends after printer text 50, and the rest share the second. The last four steps
// are two pairs for the same two places. Value 10 cannot be 2 and 3 at once, so the pairs do not
// overprint each other, and with another value both places stay empty.
const Legendenschritt Ambl01P[] = {
    {0, B::druck(45)},
    {330, B::druck(50), L, 0, true},
    {0, B::druck(1590)},
    {1210, B::druck(880), R},
    {VomRand(520), B::druck(65), R},
    {VomRand(280), B::druck(80), R, Wert10Ist2},
    {kRechterRand, B::druck(500), R, Wert10Ist2},
    {VomRand(280), B::druck(1595) + "/" + B::druck(65), R, Wert10Ist3},
    {kRechterRand, B::druck(1645), R, Wert10Ist3},
};

// Both Leg_Ambl02 and Leg_Ambl04 draw this line first. Its last step feeds the line, so the
// second-line tables start on a fresh one. A change here moves the columns of both legends.
const Legendenschritt Ambl02u04Kopf[] = {
    {0, B::druck(1020)},      {330, B::druck(695)},      {1100, B::druck(700)},
    {1300, B::druck(705), R}, {1400, B::druck(1040), R}, {kRechterRand, B::druck(1600), R, 0, true},
};

enum : int { Hochformat = 1, Querformat = 2 };
// In landscape printer text 50 takes the place at 400 and pushes 1610 out to 1100. Printer text 60
// ends 20 before 65 begins in both orientations: 1680 and 1700 in portrait, VomRand(120) and
// VomRand(100) in landscape.
const Legendenschritt Ambl02Zeile2[] = {
    {0, B::druck(1605)},
    {100, B::druck(42)},
    {400, B::druck(1610), L, Hochformat},
    {1680, B::druck(60), R, Hochformat},
    {1700, B::druck(65), L, Hochformat},
    {400, B::druck(50), L, Querformat},
    {1100, B::druck(1610), L, Querformat},
    {VomRand(120), B::druck(60), R, Querformat},
    {VomRand(100), B::druck(65), L, Querformat},
};

const Legendenschritt Ambl04Zeile2[] = {
    {0, B::druck(1606)},      {70, B::druck(42)}, {330, B::druck(1610)},
    {1700, B::druck(60), R}, {kRechterRand, B::druck(65), R},
};

enum : int { Wert1Wahr = 1 };
// Value 1 decides over the two right-hand captions together, so the line is either complete or
// ends after printer text 50.
const Legendenschritt Ambl02Z[] = {
    {0, B::druck(42)},
    {300, B::druck(50)},
    {VomRand(300), B::druck(80), R, Wert1Wahr},
    {kRechterRand, B::druck(500), R, Wert1Wahr},
};

const Legendenschritt AmblV1[] = {
    {0, B::druck(1760)},    {150, B::druck(695)},   {880, B::druck(701)},   {980, B::druck(705)},
    {1080, B::druck(1040)}, {1180, B::druck(1045)}, {1280, B::druck(1050)}, {1380, B::druck(1055)},
    {1480, B::druck(1060)}, {1580, B::druck(1070)}, {1620, B::druck(180)},
};

const Legendenschritt AmblV2[] = {{200, B::druck(1020)}, {350, B::druck(695)}};

// "Leg_Ambl03" and "Leg_Ambl03Q": positions from a table by key and value
// 1. For "Leg_Ambl03" with value 1 True the table has no places for
// printer texts 80 and 500; they go on a line of their own, right-aligned
// under printer texts 880 and 65, where they overlap nothing.
void Ambl03(PrevoraCls& pp)
{
    // Ambl03 serves two keys, and this flag separates them. Printer text 50 appears for
    // Leg_Ambl03Q alone, which is why the other branch sets no p[1].
    const bool quer = gLegKey == "Leg_Ambl03Q";
    const base::Variant& w1 = gLegWerte[1];
    // Places a branch does not set stay 0, so a caption may be drawn only where its place was
    // filled. The later conditions have to match the branches below.
    std::array<std::int32_t, 10> p{};
    if (!quer) {
        p[2] = 300;
        p[4] = 1700;
        p[5] = pp.NettoDruckBreite();
    } else if (IstFalsch(w1)) {
        p[1] = 300;
        p[2] = 1000;
        p[4] = 2460;
        p[5] = pp.NettoDruckBreite();
    } else {
        // Five columns must share the line here. Printer texts 880 and 65 move left from 2460 and
        // the right edge to 2000 and 2090, which frees 2300 and the right edge for 80 and 500.
        p[1] = 300;
        p[2] = 850;
        p[4] = 2000;
        p[5] = 2090;
        p[7] = 2300;
        p[9] = pp.NettoDruckBreite();
    }
    pp.text(0, TextVon(B::druck(45)), L);
    if (quer)
        pp.text(p[1], TextVon(B::druck(50)), L);
    pp.text(p[2], TextVon(B::druck(1590)), L);
    pp.text(p[4], TextVon(B::druck(880)), R);
    pp.text(p[5], TextVon(B::druck(65)), R);
    // True and False are tested separately. A value that is neither takes the narrow places of
    // Leg_Ambl03Q above but leaves here without the last two captions.
    if (!IstWahr(w1))
        return;
    if (!quer) {
        pp.lf();
        // Both places are still 0 for Leg_Ambl03. Right-aligned captions would end at the left
        // edge without these two lines. Now 80 ends at 1700 and 500 at the right edge.
        p[7] = p[4];
        p[9] = pp.NettoDruckBreite();
    }
    pp.text(p[7], TextVon(B::druck(80)), R);
    pp.text(p[9], TextVon(B::druck(500)), R);
}

// ---------------------------------------------------------------- totals sheet

enum : int { W4Wahr = 1, W2Wahr, W4u2Falsch, MarkerSub, W3Falsch, Code12W3Falsch, Code12W3NichtFalsch,
             Code34, Code56, Code7 };

// Printer text 65 stands twice at the right edge, but value 2 cannot be true and false at once, so
// one of the two prints at most. With value 4 true and value 2 false neither does, and 65 appears
// just behind the slash at 1430. The marker 1605 opens the second line, which SuBl01 then goes on
// filling.
const Legendenschritt SuBlZeile1[] = {
    {0, B::druck(45)},
    {325, B::druck(50)},
    {1350, B::druck(80), R, W4Wahr},
    {1430, " / " + B::druck(65), R, W4Wahr},
    {1720, B::druck(1115), R, W2Wahr},
    {kRechterRand, B::druck(65), R, W2Wahr},
    {kRechterRand, B::druck(65), R, W4u2Falsch},
    Lf,
    {0, B::druck(1605), L, MarkerSub},
};

// The shared part of the ordered header behind the three caption places.
const Legendenschritt SuBlGeordnet[] = {
    {300, B::druck(1020)},
    {500, B::druck(695)},
    {1350, B::druck(1021), R},
    {1430, B::druck(65), R},
    {1720, B::druck(1040) + "-" + B::druck(115), R, Code12W3Falsch},
    {1700, B::druck(500), R, Code12W3NichtFalsch},
    {1700, B::druck(705) + "-" + B::druck(115), R, Code34},
    {1700, B::druck(701) + "-" + B::druck(115), R, Code56},
    {1700, B::druck(115), R, Code7},
    {kRechterRand, B::druck(65), R, W3Falsch, true},
};

// Used when the order code is missing or outside 1 to 7. The captions begin at 125 because the
// marker 1605 may already stand at 0 on this line when the code is 0.
const Legendenschritt SuBlFest[] = {
    {125, B::druck(1020)},   {325, B::druck(695)},     {900, B::druck(700)},
    {1050, B::druck(1040)},  {1125, B::druck(705)},    {1200, B::druck(1615)},
    {1400, B::druck(710), Z}, {1700, B::druck(880), R}, {kRechterRand, B::druck(65), R, 0, true},
};

// Draws the first line, then picks one of two second lines by the order code in value 1. A code
// from 1 to 7 places three captions by table and adds SuBlGeordnet; anything else gets the fixed
// header SuBlFest. Both ways meet again at the closing space.
void SuBl01(PrevoraCls& pp)
{
    const auto& w = gLegWerte;
    const auto code = Auswahl(w[1]);
    ZeichneSchritte(pp, SuBlZeile1, [&](int b) {
        switch (b) {
        case W4Wahr:
            return IstWahr(w[4]);
        case W2Wahr:
            return IstWahr(w[2]);
        case W4u2Falsch:
            return IstFalsch(w[4]) && IstFalsch(w[2]);
        case MarkerSub:
            // The marker needs code 0, for which SuBlFest follows. It therefore cannot collide
            // with the captions the ordered header puts at 0.
            return code == 0 && IstWahr(w[5]);
        }
        return false;
    });
    // Places of printer texts 1040, 705 and 700 by order code.
    struct Ordnung {
        std::int32_t p1040, p705, p700;
    };
    // One row for each code from 1 to 7, in the order of the struct fields. Code 4 reads {80, 0,
    // 200}: printer text 705 leads at 0, 1040 follows at 80 and 700 at 200. The leading caption is
    // 1040 for codes 1 and 2, 705 for 3 and 4, and 700 for 5 to 7. Codes 6 and 7 share their
    // places and differ in the caption before the right edge.
    static constexpr Ordnung ordnungen[] = {
        {0, 80, 160}, {0, 200, 80}, {200, 0, 80}, {80, 0, 200}, {120, 200, 0}, {200, 120, 0}, {200, 120, 0},
    };
    // The presence test has to come before the dereference, and the range test keeps *code - 1
    // within the seven rows of ordnungen. A new code needs a new row and a wider range together.
    if (code && *code >= 1 && *code <= 7) {
        const Ordnung& o = ordnungen[*code - 1];
        pp.text(o.p1040, TextVon(B::druck(1040)), L);
        pp.text(o.p705, TextVon(B::druck(705)), L);
        pp.text(o.p700, TextVon(B::druck(700)), L);
        const int c = *code;
        // The conditions on the code follow the leading caption: codes 1 and 2 combine 1040 with
        // 115, codes 3 and 4 use 705, codes 5 and 6 use 701, and code 7 shows 115 alone. For codes
        // 1 and 2 value 3 also counts: unless it is False, printer text 500 replaces the combined
        // caption. Code 2 with value 3 True thus prints 500 at 1700 and no 65 at the right edge.
        ZeichneSchritte(pp, SuBlGeordnet, [&](int b) {
            switch (b) {
            case Code12W3Falsch:
                return c <= 2 && IstFalsch(w[3]);
            case Code12W3NichtFalsch:
                return c <= 2 && !IstFalsch(w[3]);
            case Code34:
                return c == 3 || c == 4;
            case Code56:
                return c == 5 || c == 6;
            case Code7:
                return c == 7;
            case W3Falsch:
                return IstFalsch(w[3]);
            }
            return false;
        });
    } else {
        ZeichneSchritte(pp, SuBlFest);
    }
    pp.VAbst(50);
    pp.Font({}, {}, {}, {}, false);
}

// ---------------------------------------------------------------- quantity comparisons

const Legendenschritt MgArVgl[] = {
    {0, B::druck(45)},
    {300, B::druck(50)},
    {1000, B::druck(1245)},
    {1800, B::druck(1120), R},
    {1820, B::druck(65)},
    {2100, B::druck(1125), R},
    {2350, "+/- " + B::druck(60), R, 0, true},
    {0, B::druck(46)},
    {450, B::preisanteil(1), R},
    {700, B::preisanteil(2), R},
    {950, B::preisanteil(3), R},
    {1200, B::preisanteil(4), R},
    {1500, B::druck(80), R},
    {1800, B::druck(1675), R},
    {2100, B::druck(1680), R},
    {2350, "+/- " + B::druck(480), R},
    {kRechterRand, B::literal("+/- %"), R, 0, true},
};

// The two lines form columns: 1675 ends under 1120 at 1075, 1680 under 1125 at 1375, and 1685
// under 1130 at 1625. Moving one place means moving its partner in the other line.
const Legendenschritt MgAbw[] = {
    {0, B::druck(45)},         {300, B::druck(50)},       {1075, B::druck(1120), R},
    {1100, B::druck(65)},      {1375, B::druck(1125), R}, {1625, B::druck(1130), R},
    {1850, B::druck(1670), Z}, {2300, B::druck(3600), R, 0, true},
    {0, B::druck(46)},         {300, B::druck(1245)},     {750, B::druck(80), R},
    {1075, B::druck(1675), R}, {1375, B::druck(1680), R}, {1625, B::druck(1685), R},
    {kRechterRand, B::druck(3605), R},
};

// The same pairs of captions as in MgAbw stand one above the other here, but at 975, 1200 and
// 1425. The tables are independent, so a shift in one does not carry over.
const Legendenschritt MgVgl[] = {
    {0, B::druck(45)},        {230, B::druck(50)},       {975, B::druck(1120), R},
    {985, B::druck(65)},      {1200, B::druck(1125), R}, {1425, B::druck(1130), R},
    {kRechterRand, B::druck(1670), R, 0, true},
    {0, B::druck(46)},        {230, B::druck(1245)},     {750, B::druck(80), R},
    {975, B::druck(1675), R}, {1200, B::druck(1680), R}, {1425, B::druck(1685), R},
};

// ---------------------------------------------------------------- invoice lists

enum : int { KeyRE01 = 1, KeyREAV, KeyRE2Prozent, KeyRE03 };

// Leg_RE_01 and Leg_RE_AV share this line. The first puts printer text 46 before 50, which starts
// at 325 to clear its end at 310. The second has no 46, starts 50 at 300 and adds 1250 at 930.
const Legendenschritt RE01[] = {
    {0, B::druck(45)},
    {310, B::druck(46), R, KeyRE01},
    {325, B::druck(50), L, KeyRE01},
    {300, B::druck(50), L, KeyREAV},
    {930, B::druck(1250), L, KeyREAV},
    {1230, B::druck(60), R},
    {1240, B::druck(65)},
    {1535, B::druck(80), R},
    {kRechterRand, B::druck(75), R},
};

// The columns of Leg_RE_01 with printer texts 60, 65 and 80 each set 50 further left, for instance
// 1180 instead of 1230.
const Legendenschritt RE08[] = {
    {0, B::druck(45)},         {310, B::druck(46), R}, {325, B::druck(50)},       {1180, B::druck(60), R},
    {1190, B::druck(65)},      {1485, B::druck(80), R}, {kRechterRand, B::druck(75), R},
};

// This table ends without a line feed because Leg_AR_RE sets the distance to RE02Zeile2 itself. A
// feed added here would come on top of that distance.
const Legendenschritt RE02Zeile1[] = {
    {0, B::druck(45)},
    {310, B::druck(46), R},
    {325, B::druck(50)},
    {kRechterRand, B::druck(1335), R, KeyRE2Prozent},
};

const Legendenschritt RE02Zeile2[] = {
    {550, B::druck(60), R},
    {570, B::druck(65)},
    {1050, B::druck(70), R},
    {1400, B::druck(1340), R, KeyRE03},
    {kRechterRand, B::druck(75), R},
};

// Answers the conditions of the invoice tables from the global key. The codes are distinct across
// RE01, RE02Zeile1 and RE02Zeile2, so one function serves all three. A code without a case counts
// as not met, and its step would stay out for every key.
bool SchluesselFrage(int b)
{
    switch (b) {
    case KeyRE01:
        return gLegKey == "Leg_RE_01";
    case KeyREAV:
        return gLegKey == "Leg_RE_AV";
    case KeyRE2Prozent:
        return gLegKey == "Leg_RE_2%";
    case KeyRE03:
        return gLegKey == "Leg_RE_03";
    }
    return false;
}

// Three lines with one column per price share, placed by their number.
void RE04(PrevoraCls& pp)
{
    std::array<std::int32_t, 10> p{};
    p[1] = 325;
    p[9] = pp.NettoDruckBreite();
    // Price share i stands at p[i + 2]: with three shares the third ends at p[5] = 1500. The
    // distance between shares shrinks with their number, from 400 to 300 to 275, and for four
    // shares p[2] also moves left to 375. One share uses the places of two and leaves p[4] unused.
    switch (core::glPreisanteilAnz) {
    case 1:
    case 2:
        p[2] = 525, p[3] = 1000, p[4] = 1400;
        break;
    case 3:
        p[2] = 525, p[3] = 900, p[4] = 1200, p[5] = 1500;
        break;
    case 4:
        p[2] = 375, p[3] = 700, p[4] = 975, p[5] = 1250, p[6] = 1525;
        break;
    default:
        break;
    }
    pp.text(0, TextVon(B::druck(45)), L);
    pp.text(p[1], TextVon(B::druck(50)), L);
    pp.text(p[9], TextVon(B::druck(1335)), R, true);
    pp.text(260, TextVon(B::druck(46)), R);
    // The two captions meet at p[2]: 80 is right-aligned and ends there, the slash with 65 is
    // left-aligned and begins there. They read as one text, so both must keep the same place.
    // Printer texts 60 and 65 do the same in the third line.
    pp.text(p[2], TextVon(B::druck(80)), R);
    pp.text(p[2], TextVon(" / " + B::druck(65)), L);
    // Only four names exist: a fifth share fails (9) and ends the block.
    const int n1 = core::glPreisanteilAnz;
    for (int i = 1; i <= n1; ++i)
        pp.text(p[static_cast<std::size_t>(i + 2)], TextVon(B::preisanteil(i)), R);
    pp.lf(1.0);
    pp.text(p[2], TextVon(B::druck(60)), R);
    pp.text(p[2], TextVon(" " + B::druck(65)), L);
    const int n2 = core::glPreisanteilAnz;
    // Uses the same places as the loop above, so each combined caption stands under the price
    // share it belongs to.
    for (int i = 1; i <= n2; ++i)
        pp.text(p[static_cast<std::size_t>(i + 2)], TextVon(B::druck(116) + "-" + B::preisanteil(i)), R);
    pp.text(p[9], TextVon(B::druck(1345)), R, true);
    pp.VAbst(50);
}

// ---------------------------------------------------------------- cost lists

const Legendenschritt KOListe[] = {
    {0, B::druck(1985)}, {300, B::druck(1990)}, {1200, B::druck(180)}, {kRechterRand, B::druck(1995), R},
};

const Legendenschritt KORechZeile1[] = {{0, B::druck(45)}, {300, B::druck(50)}, Lf};

const Legendenschritt KORech01Zeile2[] = {
    {525, B::druck(60), R},
    {550, B::druck(65)},
    {900, B::preisanteil(1), R},
    {1200, B::druck(500) + "-" + B::preisanteil(1), R},
    {1500, B::preisanteil(2), R},
    {kRechterRand, B::druck(500) + "-" + B::preisanteil(2), R},
};

// The line of KO_Rech02 is split in two tables because the caption between them has to be measured
// and cut while printing, which a constant step cannot do.
const Legendenschritt KORech02Vor[] = {
    {375, B::druck(60), R},
    {400, B::druck(65)},
    {675, B::preisanteil(1), R},
    {900, B::druck(500) + "-" + B::preisanteil(1), R},
    {1125, B::preisanteil(2), R},
};

const Legendenschritt KORech02Nach[] = {
    {1575, B::preisanteil(3), R},
    {kRechterRand, B::druck(500) + "-" + B::preisanteil(3), R},
};

void KORech(PrevoraCls& pp)
{
    ZeichneSchritte(pp, KORechZeile1);
    if (gLegKey == "KO_Rech01") {
        ZeichneSchritte(pp, KORech01Zeile2);
        return;
    }
    ZeichneSchritte(pp, KORech02Vor);
    // The column to the left ends at 1125, so 225 are free up to 1350. The limit of 200 is meant
    // for that gap and has to shrink with it if either place moves.
    pp.text(1350, pp.CutTxt(TextVon(B::druck(500) + "-" + B::preisanteil(2)), 200), R);
    ZeichneSchritte(pp, KORech02Nach);
}

// ---------------------------------------------------------------- B2114 exchange

const Legendenschritt B2114M0[] = {
    {0, B::druck(1620)},
    {100, B::druck(45)},
    {400, B::druck(825) + "/" + B::druck(701)},
    {550, B::druck(830)},
    {900, B::druck(60) + " (*1000)", R, 0, true},
};

const Legendenschritt B2114Kennung[] = {
    {0, B::druck(800) + ": " + B::wert(1)},
    {800, B::druck(805) + ": " + B::wert(2)},
    {1300, B::druck(810) + ": " + B::wert(3)},
};

// The places follow the vertical rules drawn in B2114Formular: 180 lies behind the rule at 150,
// 450 behind 430, 550 behind 540, 650 behind 620 and 1360 behind 1350. Move a caption and its rule
// together.
const Legendenschritt B2114Spalten1[] = {
    {180, B::druck(820)}, {450, B::druck(825)}, {550, B::druck(830)}, {650, B::druck(835)}, {1360, B::druck(65)},
};

// The left-aligned captions start 10 behind their rules at 150 and 300. The five numbered ones end
// 10 before theirs: 650 before 660, and so on up to 1410 before 1420.
const Legendenschritt B2114Spalten2[] = {
    {0, B::druck(840)},
    {160, B::druck(845)},
    {310, B::druck(850)},
    {650, B::druck(855) + " 1", R},
    {840, B::druck(855) + " 2", R},
    {1030, B::druck(855) + " 3", R},
    {1220, B::druck(855) + " 4", R},
    {1410, B::druck(855) + " 5", R},
    {VomRand(10), B::druck(880), R},
};

const Legendenschritt B2114Fuss1[] = {{0, B::druck(720)}, {750, B::druck(730)}, {1500, B::druck(1200)}};
const Legendenschritt B2114Fuss2[] = {{0, B::druck(1205)}, {750, B::druck(1210)}};

// The ruled form: a table of captions with the list's identification in
// the legend region, three boxes with captions in the footer region.
void B2114Formular(PrevoraCls& pp)
{
    using prevora::DRUCK_BEREICH_FUSS;
    using prevora::DRUCK_BEREICH_LEGENDE;
    // The pen has to be set before the first rule, since DrawLine takes no thickness of its own.
    pp.Style(prevora::bsSolid, prevora::psSolid, 1);
    // Three horizontal rules give two table rows of 70 each, from 110 to 180 and from 180 to 250.
    // The next two loops divide one row each, and the third draws the rules that run through both.
    for (std::int32_t y : {110, 180, 250})
        pp.DrawLine(0, y, pp.NettoDruckBreite(), y, DRUCK_BEREICH_LEGENDE);
    for (std::int32_t x : {430, 540, 620, 1280, 1350})
        pp.DrawLine(x, 110, x, 180, DRUCK_BEREICH_LEGENDE);
    for (std::int32_t x : {300, 390, 660, 850, 1040, 1230})
        pp.DrawLine(x, 180, x, 250, DRUCK_BEREICH_LEGENDE);
    for (std::int32_t x : {150, 1420})
        pp.DrawLine(x, 110, x, 250, DRUCK_BEREICH_LEGENDE);
    pp.Font(core::glPPFont, 10.0, false, false, false);
    pp.text(0, TextVon(B::druck(85) + ": ") + glProjBez1, L);
    pp.text(1250, base::Format(base::Variant::date(base::Date()), "dd.mm.yyyy"), L0);
    // A direct text call needs the finished position, so the distance from the right edge is
    // resolved through PositionVon first. In the tables the steps carry VomRand as it is.
    pp.text(PositionVon(pp, VomRand(10)),
            TextVon(B::druck(90) + ": ") + base::Format(base::Variant(pp.PageCount()), "####"), R);
    pp.lf(1.0);
    ZeichneSchritte(pp, B2114Kennung);
    // The rules stand at fixed heights while the captions reach their rows through the amounts
    // given here and below. Changing the font size of 10 or these amounts can push captions out of
    // their rows.
    pp.lf(1.8);
    ZeichneSchritte(pp, B2114Spalten1);
    pp.lf(1.9);
    ZeichneSchritte(pp, B2114Spalten2);
    for (std::int32_t y : {0, 200})
        pp.DrawLine(0, y, pp.NettoDruckBreite(), y, DRUCK_BEREICH_FUSS);
    // Two verticals split the footer into three boxes. The captions of the second and third begin
    // 50 behind them, at 750 and 1500.
    for (std::int32_t x : {700, 1450})
        pp.DrawLine(x, 0, x, 200, DRUCK_BEREICH_FUSS);
    pp.Font(core::glPPFont, 9.0, false);
    // Moves the text position from the table into the footer region, 10 below its upper rule.
    // Without it the footer captions would follow on from the table.
    pp.SetCurrentY(10, DRUCK_BEREICH_FUSS);
    ZeichneSchritte(pp, B2114Fuss1);
    // From 10 this leads to 150, so the second captions stand near the lower rule at 200. The
    // third box has none.
    pp.VAbst(140);
    ZeichneSchritte(pp, B2114Fuss2);
}

} // namespace

// Compares the legend key with one name after another and draws the layout of the match; an
// unknown key prints nothing. Ambl03, SchluesselFrage and KORech read gLegKey again themselves, so
// it must not change while the routine runs.
void PPLegendenCls::Leg_AR_RE()
{
    // The local copy shares ownership, so the print object lives until the routine ends even if
    // the member is reset meanwhile.
    const std::shared_ptr<PrevoraCls> pp = PP_;
    // The sample has an umlaut above and a descender below, so it covers the full height of a
    // line. It is measured in the font selected on entry and serves the two-line invoice legends.
    const std::int16_t zeilenhoehe = base::CInt(base::Variant(pp->TextHeight("Äg")));
    const std::string key = gLegKey;

    if (key == "Leg_Ambl01") {
        ZeichneSchritte(*pp, Ambl01);
    } else if (key == "Leg_Ambl01P") {
        const auto w10 = Auswahl(gLegWerte[10]);
        // Every condition other than Wert10Ist2 is answered as Wert10Ist3. A third condition in
        // Ambl01P would need a case of its own here.
        ZeichneSchritte(*pp, Ambl01P, [&](int b) { return b == Wert10Ist2 ? w10 == 2 : w10 == 3; });
    } else if (key == "Leg_Ambl02") {
        ZeichneSchritte(*pp, Ambl02u04Kopf);
        const bool hoch = pp->Orientation() == 0;
        ZeichneSchritte(*pp, Ambl02Zeile2, [hoch](int b) { return b == Hochformat ? hoch : !hoch; });
    } else if (key == "Leg_Ambl02Z") {
        ZeichneSchritte(*pp, Ambl02Z, [](int) { return IstWahr(gLegWerte[1]); });
    } else if (key == "Leg_Ambl03" || key == "Leg_Ambl03Q") {
        Ambl03(*pp);
    } else if (key == "Leg_Ambl04") {
        ZeichneSchritte(*pp, Ambl02u04Kopf);
        ZeichneSchritte(*pp, Ambl04Zeile2);
    } else if (key == "Leg_AMBL_V1") {
        ZeichneSchritte(*pp, AmblV1);
    } else if (key == "Leg_AMBL_V2") {
        ZeichneSchritte(*pp, AmblV2);
    } else if (key == "Leg_SuBl01") {
        SuBl01(*pp);
    } else if (key == "Leg_MgVgl") {
        ZeichneSchritte(*pp, MgVgl);
    } else if (key == "Leg_MgAbw") {
        ZeichneSchritte(*pp, MgAbw);
    } else if (key == "Leg_MgArVgl") {
        ZeichneSchritte(*pp, MgArVgl);
    } else if (key == "Leg_RE_01" || key == "Leg_RE_AV") {
        ZeichneSchritte(*pp, RE01, SchluesselFrage);
    } else if (key == "Leg_RE_08") {
        ZeichneSchritte(*pp, RE08);
    } else if (key == "Leg_RE_02" || key == "Leg_RE_03" || key == "Leg_RE_2%") {
        ZeichneSchritte(*pp, RE02Zeile1, SchluesselFrage);
        // The second line follows one line height plus 5 lower: a height of 40 gives 45. The sum
        // is formed in 64 bits, so adding 5 to a height near the 16-bit limit cannot overflow
        // before Ganzzahl16 narrows it.
        pp->VAbst(Ganzzahl16(static_cast<std::int64_t>(zeilenhoehe) + 5));
        ZeichneSchritte(*pp, RE02Zeile2, SchluesselFrage);
    } else if (key == "Leg_RE_04") {
        RE04(*pp);
    } else if (key == "KO_Liste") {
        ZeichneSchritte(*pp, KOListe);
    } else if (key == "KO_Rech01" || key == "KO_Rech02") {
        KORech(*pp);
    } else if (key == "Leg_B2114_Exp") {
        B2114Formular(*pp);
    } else if (key == "Leg_B2114M0") {
        ZeichneSchritte(*pp, B2114M0);
    }
}

} // namespace printing
