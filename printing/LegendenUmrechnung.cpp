// The legends of the conversion lists for wages, material and equipment:
// under each value caption a pair of printer texts 1635 and 1640.
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"

#include <string_view>
#include <utility>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::AUSRICHTUNG_links;
using prevora::AUSRICHTUNG_RECHTS;
using prevora::AUSRICHTUNG_ZENTRIERT;
constexpr auto R = AUSRICHTUNG_RECHTS;

// The step at 1675 ends the first row. In the second row each value caption has a 1635/1640 pair:
// 1125 and 1350 lie around the caption centred at 1220, 1575 and the right edge belong to the one
// at 1675.
const Legendenschritt Lohn[] = {
    {0, B::druck(1350)},
    {275, B::druck(1355)},
    {875, B::druck(65)},
    {1220, B::druck(1630), AUSRICHTUNG_ZENTRIERT},
    {1675, B::druck(480), AUSRICHTUNG_ZENTRIERT, 0, true},
    {1125, B::druck(1635), R},
    {1350, B::druck(1640), R},
    {1575, B::druck(1635), R},
    {kRechterRand, B::druck(1640), R},
};

// Each 1640 in the third row ends at the same position as a value caption in the second: 400, 800,
// 1200, 1400 and the right edge. A moved value caption has to take its pair along.
const Legendenschritt Material[] = {
    {0, B::druck(1350)},
    {275, B::druck(1355)},
    {875, B::druck(65), AUSRICHTUNG_links, 0, true},
    {400, B::druck(250), R},
    {800, B::druck(245), R},
    {1200, B::druck(1400), R},
    {1400, B::druck(1405), R},
    {kRechterRand, B::druck(1650), R, 0, true},
    {200, B::druck(1635), R},
    {400, B::druck(1640), R},
    {600, B::druck(1635), R},
    {800, B::druck(1640), R},
    {1000, B::druck(1635), R},
    {1200, B::druck(1640), R},
    {1300, B::druck(1635), R},
    {1400, B::druck(1640), R},
    {1600, B::druck(1635), R},
    {kRechterRand, B::druck(1640), R},
};

// Built like Material, with 900, 1350 and the right edge as the shared positions.
const Legendenschritt Geraet[] = {
    {0, B::druck(1350)},
    {275, B::druck(1355)},
    {875, B::druck(65), AUSRICHTUNG_links, 0, true},
    {900, B::druck(1655), R},
    {1350, B::druck(1660), R},
    {kRechterRand, B::druck(1665), R, 0, true},
    {575, B::druck(1635), R},
    {900, B::druck(1640), R},
    {1125, B::druck(1635), R},
    {1350, B::druck(1640), R},
    {1575, B::druck(1635), R},
    {kRechterRand, B::druck(1640), R},
};

const std::pair<std::string_view, std::span<const Legendenschritt>> Layouts[] = {
    {"Leg_BMUmrech_Lohn", Lohn},
    {"Leg_BMUmrech_Mat", Material},
    {"Leg_BMUmrech_Geraet", Geraet},
};

} // namespace

// Draws the first exact key match and stops; an unknown key draws nothing. The conditions in these
// tables are all 0, so no callback is passed.
void PPLegendenCls::Leg_BMUmrech()
{
    for (const auto& [key, schritte] : Layouts) {
        if (gLegKey == key) {
            ZeichneSchritte(*PP_, schritte);
            return;
        }
    }
}

} // namespace printing
