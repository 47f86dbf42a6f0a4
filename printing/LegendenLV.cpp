// The legends of the bill-of-quantities lists and of the list of essential
// positions; most of them end with the line of the additional columns.
#include "core/Settings.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <string_view>

namespace printing {

namespace {

using B = Beschriftung;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

enum : int {
    V1Falsch = 1,    // the first column captions
    V1FalschV2Drei,  // printer text 55 of "Leg_LV_01"
    V1FalschArtDrei, // printer text 55 of "Leg_LV_02" and "Leg_LV_03"
    Anteile2,        // a second price share is in use
    Anteile3,        // a third one
};

// When value 1 is not False this caption is left out, but the ones after it keep their positions,
// because every step carries its own x.
constexpr Legendenschritt G45{0, B::druck(45), L, V1Falsch};
// Used by the first three layouts only. It ends at 310, which leaves 20 before text 50 at 330.
constexpr Legendenschritt G46{310, B::druck(46), R, V1Falsch};

const Legendenschritt LV01[] = {
    G45, G46, {330, B::druck(50)}, {1330, B::merktext()}, Lf,
    {0, B::druck(55), L, V1FalschV2Drei},
    {580, B::druck(60), R}, {600, B::druck(65)}, {1330, B::druck(70), R},
    {kRechterRand, B::druck(75), R, 0, true},
};

// The price shares fill the second line from the left: with two in use, 600 and 890 are captioned
// and 1180 stays empty, while texts 80 and 75 do not move.
const Legendenschritt LV02[] = {
    G45, G46, {330, B::druck(50)}, {1200, B::merktext()}, {1720, B::druck(60), R},
    {kRechterRand, B::druck(65), R, 0, true},
    {0, B::druck(55), L, V1FalschArtDrei},
    {600, B::preisanteil(1), R}, {890, B::preisanteil(2), R, Anteile2}, {1180, B::preisanteil(3), R, Anteile3},
    {1450, B::druck(80), R}, {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV03[] = {
    G45, G46, {330, B::druck(50)}, {1200, B::merktext()}, {1720, B::druck(60), R},
    {kRechterRand, B::druck(65), R, 0, true},
    {0, B::druck(55), L, V1FalschArtDrei},
    {950, B::druck(70), R}, {1405, B::druck(80), R}, {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV04[] = {
    G45, {330, B::druck(50)}, {1580, B::merktext()}, Lf,
    {580, B::druck(60), R}, {600, B::druck(65)}, {1080, B::druck(70), R}, {1450, B::druck(1270), R},
    {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV05[] = {
    G45, {330, B::druck(50)}, {1250, B::merktext()}, Lf,
    {580, B::druck(60), R}, {600, B::druck(65)}, {1180, B::druck(80), R}, {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV06[] = {
    G45, {225, B::druck(50)}, {1000, B::druck(60), R}, {1015, B::druck(65)}, {1100, B::merktext()},
    {1525, B::druck(80), R}, {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV07[] = {
    G45, {330, B::druck(50)}, {1200, B::merktext()}, {1720, B::druck(60), R},
    {kRechterRand, B::druck(65), R, 0, true},
};

// Both price shares are unconditional here, unlike in LV02, so the second caption is set even when
// only one share is in use.
const Legendenschritt LV08[] = {
    G45, {330, B::druck(50)}, {940, B::druck(60), R}, {965, B::druck(65)}, {1015, B::druck(1275)},
    {1200, B::preisanteil(1), R}, {1400, B::preisanteil(2), R}, {1600, B::druck(80), R},
    {kRechterRand, B::druck(75), R, 0, true},
};

const Legendenschritt LV09[] = {G45, {330, B::druck(50)}};

const Legendenschritt LV10[] = {
    G45, {330, B::druck(50)}, {1250, B::merktext()}, {1720, B::druck(60), R},
    {kRechterRand, B::druck(65), R, 0, true},
};

const Legendenschritt LV11[] = {
    G45, {330, B::druck(50)}, {1250, B::merktext()}, {kRechterRand, B::druck(75), R, 0, true}};

const Legendenschritt LV12[] = {G45, {330, B::druck(50)}, {kRechterRand, B::druck(75), R}};

// Text 80 heads two columns and is told apart by 82 or 83 behind it. The last caption ends at
// 1700, not at the right margin.
const Legendenschritt LV13[] = {
    G45, {300, B::druck(50)}, {1100, B::druck(65), R}, {1400, B::druck(80) + " " + B::druck(82), R},
    {1700, B::druck(80) + " " + B::druck(83), R, 0, true},
};

const Legendenschritt LV20[] = {
    {0, B::druck(45)}, {330, B::druck(50)}, {1300, B::druck(1115), R}, {1310, B::druck(65)},
    {1580, B::druck(1295), R}, {kRechterRand, B::druck(1300), R},
};

// Differs from LV20 only in the caption at 1300, text 1290 in place of 1115; a change of columns
// belongs in both.
const Legendenschritt LV21[] = {
    {0, B::druck(45)}, {330, B::druck(50)}, {1300, B::druck(1290), R}, {1310, B::druck(65)},
    {1580, B::druck(1295), R}, {kRechterRand, B::druck(1300), R},
};

const Legendenschritt LV22[] = {
    {0, B::druck(1020)}, {330, B::druck(1025)}, {1000, B::druck(1027)}, {1300, B::druck(705)},
    {1400, B::druck(1040)}, {kRechterRand, B::druck(1300), R},
};

const Legendenschritt LV23[] = {
    {0, B::druck(42)}, {250, B::druck(50)}, {930, B::druck(1250)}, {1200, B::druck(1255), R},
    {1450, B::druck(1260), R}, {1700, B::druck(1265), R}, {kRechterRand, B::druck(65), R},
};

// Value 1 appears twice, behind texts 1310 and 1320, and value 2 once. The second line repeats the
// pair 1325 and 1330, at 1400 and 1670 and again at 1940 and 2190.
const Legendenschritt LV24[] = {
    {0, B::druck(42)}, {270, B::druck(50)}, {1000, B::druck(1115), R}, {1030, B::druck(65)},
    {1100, B::druck(1065)},
    {1670, B::druck(1310) + " " + B::wert(1), R},
    {2190, B::druck(1315) + " " + B::wert(2), R},
    {kRechterRand, B::druck(1320) + " " + B::wert(1), R},
    Lf,
    {1400, B::druck(1325), R}, {1670, B::druck(1330), R}, {1940, B::druck(1325), R}, {2190, B::druck(1330), R},
};

// The steps are not in order of x, 1580 comes before 1400; that is harmless because each is placed
// by its own position.
const Legendenschritt WesPos[] = {
    {0, B::druck(45)}, {330, B::druck(50)}, {1580, B::merktext()}, {1400, B::druck(60), R}, {1415, B::druck(65)},
};

// The span refers to one of the static tables above and owns nothing. A table whose folge is not 0
// must end its last line, because Leg_LV_Zusatz writes without a feed of its own; LV09 and LV12
// have 0 and leave theirs open.
struct Layout {
    std::string_view key;
    std::span<const Legendenschritt> schritte;
    std::int16_t folge; // mode of the additional columns; 0: none
};

// In the order the keys are compared.
const Layout Layouts[] = {
    {"Leg_LV_01", LV01, 1}, {"Leg_LV_02", LV02, 1}, {"Leg_LV_03", LV03, 1}, {"Leg_LV_04", LV04, 1},
    {"Leg_LV_05", LV05, 1}, {"Leg_LV_06", LV06, 2}, {"Leg_LV_07", LV07, 1}, {"Leg_LV_08", LV08, 2},
    {"Leg_LV_09", LV09, 0}, {"Leg_LV_10", LV10, 1}, {"Leg_LV_11", LV11, 0}, {"Leg_LV_12", LV12, 0},
    {"Leg_LV_13", LV13, 1}, {"Leg_LV_20", LV20, 0}, {"Leg_LV_21", LV21, 0}, {"Leg_LV_22", LV22, 0},
    {"Leg_LV_23", LV23, 0}, {"Leg_LV_24", LV24, 0}, {"Leg_WesPos", WesPos, 0},
};

} // namespace

// Looks the key up in Layouts, draws that table and then, if the layout asks for it, the
// additional columns. An unknown key draws nothing.
void PPLegendenCls::Leg_LV()
{
    for (const auto& l : Layouts) {
        if (gLegKey != l.key)
            continue;
        // A reference, not a copy: the predicate reads the values as they stand while the steps
        // are drawn.
        const auto& w = gLegWerte;
        ZeichneSchritte(
            *PP_, l.schritte,
            [&w](int b) {
                // Turns the condition codes of the tables into tests of the current settings. The
                // two codes for text 55 both need value 1 to be False and differ in where the 3
                // comes from: value 2 for one, gLegLVArt for the other.
                switch (b) {
                case V1Falsch:
                    return IstFalsch(w[1]);
                case V1FalschV2Drei:
                    return IstFalsch(w[1]) && GleichText(w[2], "3");
                case V1FalschArtDrei:
                    return IstFalsch(w[1]) && gLegLVArt == "3";
                case Anteile2:
                    return core::glPreisanteilAnz > 1;
                case Anteile3:
                    return core::glPreisanteilAnz > 2;
                }
                // A code without a case suppresses its step, so a new condition has to be added to
                // the switch as well.
                return false;
            },
            txt1245_);
        if (l.folge != 0) {
            // The parameter is a non-const reference and cannot bind to the const table entry,
            // hence the local copy.
            std::int16_t modus = l.folge;
            Leg_LV_Zusatz(modus);
        }
        return;
    }
}

// Expects modus 1 or 2, the non-zero values in Layouts; it reads modus and does not change it.
void PPLegendenCls::Leg_LV_Zusatz(std::int16_t& modus)
{
    // Value 3 switches the additional line on; otherwise the layout ends with its own captions.
    if (!IstWahr(gLegWerte[3]))
        return;
    std::int32_t x1 = 0, x2 = 0;
    if (modus == 1) {
        x1 = 330;
        x2 = 1520;
    } else if (modus == 2) {
        x1 = 230;
        x2 = 1420;
    }
    PP_->text(x1, TextVon(B::druck(4705)), L);
    PP_->text(x2, TextVon(B::druck(880)), R);
    // The third caption starts 30 behind the right-aligned second one, at 1550 for mode 1 and at
    // 1450 for mode 2.
    PP_->text(x2 + 30, TextVon(B::druck(4710)), L);
}

} // namespace printing
