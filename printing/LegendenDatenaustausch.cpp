// The legend of the error list of a standard-format data exchange: title,
// column captions, and a character-position ruler in a fixed-pitch font
// closed by a rule, so the reader can count the positions of the record
// lines printed below in the same font.
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

namespace printing {

namespace {

using B = Beschriftung;
using prevora::AUSRICHTUNG_links;
using prevora::AUSRICHTUNG_RECHTS;

const Legendenschritt OENErrTitel[] = {
    {0, B::druck(1910), AUSRICHTUNG_links, 0, true},
};

const Legendenschritt OENErrSpalten[] = {
    {0, B::druck(1606)},
    {125, B::druck(1607)},
    {250, B::druck(1620)},
    {325, B::druck(1915)},
    {500, B::druck(1920)},
    {1500, B::druck(1925)},
    {kRechterRand, B::druck(1930), AUSRICHTUNG_RECHTS, 0, true},
};

// 88 positions each: the tens digits 1 to 8 at 10, 20 ... 80, the 9 at 88.
const Legendenschritt OENErrLineal[] = {
    {0, B::literal("         1         2         3         4         5         6         7         8       9"),
     AUSRICHTUNG_links, 0, true},
    {0, B::literal("1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678"),
     AUSRICHTUNG_links, 0, true},
};

} // namespace

void PPLegendenCls::Leg_OENErr()
{
    if (gLegKey != "Leg_ÖNErr")
        return;
    ZeichneSchritte(*PP_, OENErrTitel);
    PP_->Font({}, {}, false);
    ZeichneSchritte(*PP_, OENErrSpalten);
    PP_->Font(std::string("Courier New"), {}, {}, {}, false);
    ZeichneSchritte(*PP_, OENErrLineal);
    PP_->HStrich(1, 0, 0, 0, prevora::DRUCK_BEREICH_NORMAL);
}

} // namespace printing
