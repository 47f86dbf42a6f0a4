// The legends of the cost-kind and accounting lists (BAS, KOA), the
// construction-data lists, the guarantee-letter lists, the AS lists and the
// hours lists, and the weekly plan with its column rules.
#include "core/Settings.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <string_view>
#include <utility>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::PrevoraCls;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto Z = prevora::AUSRICHTUNG_ZENTRIERT;
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

// The frame's font, set again by the layouts that ask for it.
void Legendenschrift(PrevoraCls& pp) { pp.Font(core::glPPFont, 8.0, false, false, true); }

// ---------------------------------------------------------------- BAS and KOA

enum : int { Bas12 = 1, Bas4, Bas5, Bas25 };
// The digits in the condition names list the keys served, so Bas25 means keys 2 and 5. Key 1 gets
// four further captions, key 2 the same and a second line, key 3 none, key 4 text 1090 at 1380,
// and key 5 text 1090 at the right margin and the second line.
const Legendenschritt Bas1bis5[] = {
    {0, B::druck(1080)},
    {130, B::druck(475)},
    {1130, B::druck(1085), R, Bas12},
    {1380, B::druck(1090), R, Bas12},
    {1630, B::druck(1095), R, Bas12},
    {kRechterRand, B::druck(1100), R, Bas12},
    {1380, B::druck(1090), R, Bas4},
    {kRechterRand, B::druck(1090), R, Bas5},
    {0, B::keine(), L, Bas25, true},
    {125, B::druck(45), L, Bas25},
    {450, B::druck(50), L, Bas25},
};

// Two full lines, both ended in the table, so whatever is printed next starts on a fresh line.
const Legendenschritt Bas6[] = {
    {0, B::druck(45)},     {310, B::druck(50)},       {1360, B::druck(1115), R},
    {1370, B::druck(65)},  {1460, B::druck(1250), L, 0, true},
    {200, B::druck(1081)}, {310, B::druck(475)},      {1100, B::druck(1755), R},
    {kRechterRand, B::druck(1090), R, 0, true},
};

enum : int { Koa13 = 1, Koa5 };
// The only line end belongs to Koa5. For the other keys the line stays open, and keys 2 and 4 get
// just the first two captions.
const Legendenschritt Koa1bis5[] = {
    {100, B::druck(1760), R},
    {125, B::druck(475)},
    {1050, B::druck(1135), L, Koa13},
    {1000, B::druck(1765), R, Koa5},
    {1300, B::druck(1770), R, Koa5},
    {1600, B::druck(1775), R, Koa5},
    {kRechterRand, B::druck(1100), R, Koa5, true},
};

// The second line of "Leg_KOA_3" and "Leg_KOA_4": 200 to the right for 4;
// quantity and unit make room for printer text 480 when value 1 is True.
void Koa34(PrevoraCls& pp, bool vier)
{
    // Key 4 uses the same arrangement as key 3 moved by 200, so texts 1780 and 1785 stand at 325
    // and 675 instead of 125 and 475.
    const std::int32_t d = vier ? 200 : 0;
    const bool summe = IstWahr(gLegWerte[1]);
    // The 200 between the keys is already contained in these numbers. With text 480 present, text
    // 65 moves left by 70 and text 60 by 100: for key 3 from 1200 to 1130 and from 1500 to 1400.
    const std::int32_t x65 = vier ? (summe ? 1330 : 1400) : (summe ? 1130 : 1200);
    const std::int32_t x60 = vier ? (summe ? 1600 : 1700) : (summe ? 1400 : 1500);
    // Koa1bis5 leaves its line open for keys 3 and 4, so the second line has to be started here.
    pp.lf();
    pp.text(125 + d, TextVon(B::druck(1780)), L);
    pp.text(475 + d, TextVon(B::druck(1785)), L);
    pp.text(x65, TextVon(B::druck(65)), L);
    pp.text(x60, TextVon(B::druck(60)), R);
    if (summe)
        pp.text(pp.NettoDruckBreite(), TextVon(B::druck(480)), R);
    pp.lf();
}

} // namespace

// Handles both key families; each branch draws one table, and an unlisted key draws nothing.
void PPLegendenCls::Leg_BAS_KOA()
{
    // The helper and the predicates all test this copy, so one drawing works with one key
    // throughout.
    const std::string key = gLegKey;
    auto ist = [&key](std::initializer_list<std::string_view> keys) {
        for (auto k : keys)
            if (key == k)
                return true;
        return false;
    };
    if (ist({"Leg_BAS_1", "Leg_BAS_2", "Leg_BAS_3", "Leg_BAS_4", "Leg_BAS_5"})) {
        // Several conditions can hold for one key: "Leg_BAS_2" passes Bas12 and Bas25, "Leg_BAS_5"
        // passes Bas5 and Bas25.
        ZeichneSchritte(*PP_, Bas1bis5, [&](int b) {
            switch (b) {
            case Bas12:
                return ist({"Leg_BAS_1", "Leg_BAS_2"});
            case Bas4:
                return key == "Leg_BAS_4";
            case Bas5:
                return key == "Leg_BAS_5";
            case Bas25:
                return ist({"Leg_BAS_2", "Leg_BAS_5"});
            }
            return false;
        });
    } else if (key == "Leg_BAS_6") {
        // Among the keys handled here only this one sets the font, and it must do so before the
        // first caption.
        Legendenschrift(*PP_);
        ZeichneSchritte(*PP_, Bas6);
    } else if (ist({"Leg_KOA_1", "Leg_KOA_2", "Leg_KOA_3", "Leg_KOA_4", "Leg_KOA_5"})) {
        ZeichneSchritte(*PP_, Koa1bis5, [&](int b) {
            // Every code except Koa13 is answered as Koa5, so another condition needs its own
            // test.
            return b == Koa13 ? ist({"Leg_KOA_1", "Leg_KOA_3"}) : key == "Leg_KOA_5";
        });
        if (ist({"Leg_KOA_3", "Leg_KOA_4"}))
            Koa34(*PP_, key == "Leg_KOA_4");
    }
}

// ---------------------------------------------------------------- construction data

namespace {

// The second line stays open on purpose: Leg_BD adds the last two captions, which depend on the
// key.
const Legendenschritt BdKopf[] = {
    {0, B::literal("Positionsnummer")},
    {300, B::literal("Positionstext")},
    {kRechterRand, B::literal("EH"), R, 0, true},
    {300, B::literal("Proj-Nr")},
    {500, B::literal("Projektbezeichnung")},
    {1050, B::literal("Preisbasis")},
    {1250, B::literal("Art")},
};

// Lines two and three are stacked pairs at 1450, 1800, 2050 and 2300, for instance LV-Menge over
// AR-Menge and SOLL-Stunden over IST-Stunden. Both members of a pair must keep the same position.
const Legendenschritt Bd07[] = {
    {0, B::literal("Positionsnummer")},
    {300, B::literal("Positionstext")},
    {kRechterRand, B::literal("EH"), R, 0, true},
    {100, B::literal("Proj-Nr")},
    {300, B::literal("Projektbezeichnung")},
    {1450, B::literal("LV-Menge"), R},
    {1475, B::literal("EH")},
    {1800, B::literal("SOLL-Stunden"), R},
    {2050, B::literal("Eigener-EP"), R},
    {2300, B::literal("Schätzpreis-1"), R, 0, true},
    {300, B::literal("Art")},
    {550, B::literal("Größe"), R},
    {575, B::literal("Preisbasis")},
    {750, B::literal("Zone")},
    {950, B::literal("Bauherr")},
    {1250, B::literal("Index%"), R},
    {1450, B::literal("AR-Menge"), R},
    {1475, B::literal("EH")},
    {1800, B::literal("IST-Stunden"), R},
    {2050, B::literal("Vergabepreis"), R},
    {2300, B::literal("Schätzpreis-2"), R},
    {2548, B::literal("Frei"), R, 0, true},
};

// Ends with an open line as well; the caption at the right margin is supplied by the caller's
// text.
const Legendenschritt Bd08[] = {
    {0, B::literal("Positionsnummer")},
    {250, B::literal("Positionstext")},
    {kRechterRand, B::literal("EH"), R, 0, true},
    {250, B::literal("Proj-Nr")},
    {500, B::literal("Projektbezeichnung")},
    {1150, B::literal("Größe"), R},
    {1200, B::literal("Preisbasis")},
    {1400, B::literal("Art")},
};

} // namespace

// The first six keys share one heading and differ only in its last two captions; the other two
// have tables of their own.
void PPLegendenCls::Leg_BD()
{
    // The two captions each of the first six keys ends line 2 with.
    static constexpr std::pair<std::string_view, std::pair<const char*, const char*>> enden[] = {
        {"Leg_BD01", {"AR-Menge", "Ist-Stunden"}},   {"Leg_BD02", {"LV-Menge", "Einheitspreis"}},
        {"Leg_BD03", {"LV-Menge", "Vergabepreis"}},  {"Leg_BD04", {"LV-Menge", "Schätzpreis 1"}},
        {"Leg_BD05", {"LV-Menge", "Schätzpreis 2"}}, {"Leg_BD06", {"LV-Menge", "Frei"}},
    };
    for (const auto& [key, ende] : enden) {
        if (gLegKey != key)
            continue;
        ZeichneSchritte(*PP_, BdKopf);
        // Continues the open second line of BdKopf. The first caption ends at 1550 and the second
        // at the right margin, which has to be asked from the printer because this is no table
        // step.
        PP_->text(1550, ende.first, R);
        PP_->text(PP_->NettoDruckBreite(), ende.second, R);
        return;
    }
    if (gLegKey == "Leg_BD07") {
        ZeichneSchritte(*PP_, Bd07);
    } else if (gLegKey == "Leg_BD08") {
        ZeichneSchritte(*PP_, Bd08);
        // Completes the second line of Bd08 with a text set from outside, so this heading can
        // change without a new key.
        PP_->text(PP_->NettoDruckBreite(), gLegBD08Text, R);
    }
}

// ---------------------------------------------------------------- guarantee letters

namespace {

// The right margin is used by all three lines: Ablauf AG, Ablauf AN and Betrag stand above one
// another.
const Legendenschritt Hb1[] = {
    {0, B::literal("Haftbriefnr.")},
    {200, B::literal("Bauvorhaben")},
    {550, B::literal("Baubezeichnung")},
    {kRechterRand, B::literal("Ablauf AG"), R, 0, true},
    {550, B::literal("Bauleiter")},
    {kRechterRand, B::literal("Ablauf AN"), R, 0, true},
    {200, B::literal("Gewerk")},
    {550, B::literal("Gewerkbezeichnung")},
    {1300, B::literal("Art")},
    {kRechterRand, B::literal("Betrag"), R},
};

const Legendenschritt Hb2[] = {
    {0, B::literal("Haftbriefnr.")},
    {150, B::literal("Baubezeichnung")},
    {750, B::literal("HBrDatum")},
    {925, B::literal("HBrAblauf")},
    {1100, B::literal("Gw.Ablf-AG")},
    {1275, B::literal("Gw.Ablf-AN")},
    {kRechterRand, B::literal("Haftungsbetrag"), R, 0, true},
    {150, B::literal("Begünstigter Name 1")},
    {750, B::literal("Bank")},
    {925, B::literal("Bankbezeichnung")},
    {kRechterRand, B::literal("Art"), R, 0, true},
    {150, B::literal("Gewerk")},
    {250, B::literal("Gewerkbezeichnung")},
    {925, B::literal("Bauleiter")},
};

// Five lines, each with its own positions; the fourth starts at 400, while lines two, three and
// five start at 200. The last line is left open.
const Legendenschritt Hb3[] = {
    {0, B::literal("Haftbriefnr.")},
    {200, B::literal("Banknr.")},
    {350, B::literal("Bankbezeichnung")},
    {1000, B::literal("Art")},
    {kRechterRand, B::literal("Haftungsbetrag"), R, 0, true},
    {200, B::literal("Bauvorhaben")},
    {550, B::literal("Baubezeichnung")},
    {kRechterRand, B::literal("Bauleiter"), R, 0, true},
    {200, B::literal("Gewerk")},
    {550, B::literal("Gewerkbezeichnung"), L, 0, true},
    {400, B::literal("Firma")},
    {1100, B::literal("Begünstigter"), L, 0, true},
    {200, B::literal("HBrDatum")},
    {550, B::literal("HBrAblauf")},
    {900, B::literal("Gw.Ablf-AG")},
    {1250, B::literal("Gw.Ablf-AN")},
};

const std::pair<std::string_view, std::span<const Legendenschritt>> HbLayouts[] = {
    {"Leg_HB1", Hb1}, {"Leg_HB2", Hb2}, {"Leg_HB3", Hb3}};

// ---------------------------------------------------------------- AS lists

enum : int { NurAS02 = 1 };
// Without the 1500 caption the others stay where they are, so "Leg_AS_01" shows a gap between 1280
// and 1720.
const Legendenschritt AS[] = {
    {0, B::druck(45)},         {250, B::druck(50)},     {1000, B::druck(1250), Z},
    {1280, B::druck(1255), R}, {1500, B::druck(1260), R, NurAS02},
    {1720, B::druck(1265), R}, {kRechterRand, B::druck(65), R, 0, true},
};

// ---------------------------------------------------------------- hours lists

enum : int { MitBAS = 1 };
// The middle line is optional as a whole: its last step carries the line end under the same
// condition as the captions. "Leg_StdNaKamBAS" therefore gets three lines and "Leg_StdNaKa" two,
// without an empty one between them.
const Legendenschritt StdNaKa[] = {
    {0, B::druck(45)},
    {325, B::druck(50)},
    {1640, B::druck(1865), R},
    {1950, B::druck(1870), R, 0, true},
    {325, B::druck(370), L, MitBAS},
    {425, B::druck(1875), L, MitBAS},
    {1100, B::druck(1880), R, MitBAS},
    {1325, B::druck(1100), R, MitBAS},
    {1640, B::druck(1885), R, MitBAS, true},
    {650, B::druck(1115), R},
    {1000, B::druck(1290), R},
    {1330, B::druck(1890), R},
    {1640, B::druck(1866), R},
    {1950, B::druck(1895), R},
    {2125, B::druck(1900), R},
    {2300, B::druck(1100), R},
    {kRechterRand, B::druck(1905), R, 0, true},
};

// Leaves the line open so that the day captions of WoPl follow on it.
const Legendenschritt WoPlVor[] = {
    {8, B::druck(470)}, {300, B::druck(475)}, {1190, B::druck(1830), R}, {1200, B::druck(65)}};

// The weekly plan: captions, twelve day columns from printer text 1825 and
// the column rules from the top of the legend region through the body.
void WoPl(PrevoraCls& pp)
{
    using prevora::DRUCK_BEREICH_NORMAL;
    ZeichneSchritte(pp, WoPlVor);
    // One text holds all the day names, two characters for each column, without separators.
    const std::string tage = TextVon(B::druck(1825));
    for (std::size_t k = 1; k <= 12; ++k) {
        // Column 1 reads from 0, column 2 from 2 and column 12 from 22.
        const std::size_t von = 2 * k - 2;
        // substr throws when it starts beyond the end, so columns past the text get an empty
        // caption instead. A text of 12 characters fills columns 1 to 6 and leaves 7 to 12 blank.
        const std::string tag = von < tage.size() ? tage.substr(von, 2) : std::string();
        pp.text(static_cast<std::int32_t>(1200 + 100 * k), tag, Z);
    }
    pp.text(2460, TextVon(B::druck(1835)), L, true);
    pp.VAbst(30);
    // These rules are drawn in the body region, whose y starts below the legend, so the top has to
    // be negative to reach up through it. With a legend of 100 and a body of 2000 they run from
    // -150 to 2050.
    const std::int32_t oben = -(pp.LegendenHöhe() + 50);
    const std::int32_t unten = pp.NettoDruckHöhe() + 50;
    pp.Style(prevora::bsTransparent, prevora::psSolid, 1);
    // Puts a rule midway between neighbouring days: the captions are centred at 1300, 1400 and so
    // on, the rules stand at 1350, 1450 up to 2350.
    for (std::int32_t j = 1; j <= 11; ++j)
        pp.DrawLine(1250 + 100 * j, oben, 1250 + 100 * j, unten, DRUCK_BEREICH_NORMAL);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 3);
    // Sets off the block of days at 1250 and 2450 and divides it at 1850 into two halves of six
    // columns. 1850 was already drawn in the loop above, so the heavier style must come second to
    // show.
    for (std::int32_t x : {2450, 1250, 1850})
        pp.DrawLine(x, oben, x, unten, DRUCK_BEREICH_NORMAL);
    // The outer edges reach 40 further down than the column rules, to 2090 in the example above.
    pp.DrawLine(0, oben, 0, unten + 40, DRUCK_BEREICH_NORMAL);
    const std::int32_t w = pp.NettoDruckBreite();
    pp.DrawLine(w, oben, w, unten + 40, DRUCK_BEREICH_NORMAL);
    // Moves on after the rules, since these are placed by coordinates and do not need the line
    // position.
    pp.lf(1.0);
}

} // namespace

void PPLegendenCls::Leg_HB()
{
    // The first match ends the search; a key missing from the table leaves the page untouched.
    for (const auto& [key, schritte] : HbLayouts) {
        if (gLegKey == key) {
            ZeichneSchritte(*PP_, schritte);
            return;
        }
    }
}

void PPLegendenCls::Leg_AS()
{
    const std::string key = gLegKey;
    // The check stands before the font is set, so a foreign key changes neither page nor font.
    if (key != "Leg_AS_01" && key != "Leg_AS_02")
        return;
    Legendenschrift(*PP_);
    // NurAS02 is the only condition in the table, so the answer depends on the key alone.
    ZeichneSchritte(*PP_, AS, [&key](int) { return key == "Leg_AS_02"; });
}

void PPLegendenCls::Leg_StdNaKa_WoPl()
{
    const std::string key = gLegKey;
    if (key == "Leg_WoPl")
        WoPl(*PP_);
    else if (key == "Leg_StdNaKa" || key == "Leg_StdNaKamBAS")
        ZeichneSchritte(*PP_, StdNaKa, [&key](int) { return key == "Leg_StdNaKamBAS"; });
}

} // namespace printing
