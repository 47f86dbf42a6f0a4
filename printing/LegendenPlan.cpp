// The legends of the lists this program prints itself: the SiGe plan in its
// list kinds, the positions to be put out to tender, the change log and the
// documentation for later works.
#include "core/MainWindowLink.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <string_view>
#include <utility>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::AUSRICHTUNG_links;
using prevora::AUSRICHTUNG_RECHTS;

// The callback in Leg_SiGe_SpAr answers these condition numbers. It has no case for Immer and
// would return false for it. A new number needs its own case there, or its steps count as refused.
enum Bedingung : int {
    Immer = 0,
    MitEtiketten = 1, // at least one free-column label is set
    Korvane = 2,      // the running program is this one
    Fremd = 3,        // another product of the family
};

// A step without a caption that only ends the line; the steps listed after it belong to the next
// caption row.
constexpr Legendenschritt Lf{0, B::keine(), AUSRICHTUNG_links, Immer, true};

const Legendenschritt SpAr01[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Anlage/Bauteil  Art der Arbeiten")},
};

// "Einrichtung" in the second row stands at 1450, under "Sicherheitstechnische", and finishes that
// caption. Move both together.
const Legendenschritt SpAr02[] = {
    {0, B::literal("Anlage / Bauteil")},
    {550, B::literal("Arbeiten")},
    {1100, B::literal("Gefährdung")},
    {1450, B::literal("Sicherheitstechnische")},
    {1800, B::literal("Pläne")},
    {2000, B::literal("LV Positionen")},
    {2200, B::literal("Hinweis")},
    Lf,
    {400, B::literal("Art")},
    {750, B::literal("Häufigkeit")},
    {1450, B::literal("Einrichtung")},
};

const Legendenschritt SiGe01[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Leistung/Gewerk / Gefährdung / Maßnahme")},
    {1100, B::literal("Koord.")},
    {1280, B::literal("Gewerk")},
    {1550, B::literal("Baubeg.")},
    {kRechterRand, B::literal("Baudauer"), AUSRICHTUNG_RECHTS},
};

// The right edge is used twice: "Beginn" ends its line, so "Ende" stands below it instead of on
// top of it. That line feed carries no label condition because "Ende" needs the second row even
// without labels. The three free labels share this row.
const Legendenschritt SiGe01_1[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Leistung/Gewerk / Gefährdung / Maßnahme")},
    {960, B::literal("Gemeinsamkeit")},
    {1170, B::literal("Zuständigkeit")},
    {1600, B::literal("Dauer"), AUSRICHTUNG_RECHTS},
    {kRechterRand, B::literal("Beginn"), AUSRICHTUNG_RECHTS, Immer, true},
    {kRechterRand, B::literal("Ende"), AUSRICHTUNG_RECHTS},
    {250, B::wert(1), AUSRICHTUNG_links, MitEtiketten},
    {700, B::wert(2), AUSRICHTUNG_links, MitEtiketten},
    {1150, B::wert(3), AUSRICHTUNG_links, MitEtiketten},
};

// Steps at the same position form pairs, here at 1200 and 2300. The callback gives Korvane and
// Fremd opposite answers, so one caption of a pair is drawn. If one half were removed, the column
// would have no heading in the other case.
const Legendenschritt SiGe02[] = {
    {0, B::literal("Leistungen/Gewerke")},
    {400, B::literal("Gefährdungen")},
    {800, B::literal("Maßnahmen")},
    {1200, B::literal("Koord."), AUSRICHTUNG_links, Korvane},
    {1200, B::literal("Gemeinsamk."), AUSRICHTUNG_links, Fremd},
    {1400, B::literal("Text/Regelwerke")},
    {1800, B::literal("LV Positionen")},
    {2100, B::literal("Pläne")},
    {2300, B::literal("Auftrag im Gewerk."), AUSRICHTUNG_links, Korvane},
    {2300, B::literal("Zuständigkeit"), AUSRICHTUNG_links, Fremd},
};

const Legendenschritt SiGe03[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Maßnahme")},
    {1100, B::literal("Gewerk"), AUSRICHTUNG_links, Korvane},
    {1100, B::literal("Zuständigkeit"), AUSRICHTUNG_links, Fremd},
    Lf,
    {250, B::literal("Positionen")},
};

const Legendenschritt SiGe04[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Leistung/Gewerk / Gefährdung / Maßnahme")},
    {1100, B::literal("Koord.")},
    {1280, B::literal("Gewerk")},
};

// Here the line feed itself depends on MitEtiketten: the second row holds nothing but the labels,
// so without labels no second row is begun.
const Legendenschritt SiGe04_1[] = {
    {0, B::literal("Nummer")},
    {250, B::literal("Leistung/Gewerk / Gefährdung / Maßnahme")},
    {960, B::literal("Gemeinsa.")},
    {1130, B::literal("Zuständigkeit")},
    {0, B::keine(), AUSRICHTUNG_links, MitEtiketten, true},
    {250, B::wert(1), AUSRICHTUNG_links, MitEtiketten},
    {700, B::wert(2), AUSRICHTUNG_links, MitEtiketten},
    {1150, B::wert(3), AUSRICHTUNG_links, MitEtiketten},
};

const Legendenschritt SiGe05[] = {
    {0, B::literal("Leistungen/Gewerke")},
    {650, B::literal("Gefährdungen")},
    {1300, B::literal("Maßnahmen")},
    {1950, B::literal("Koord."), AUSRICHTUNG_links, Korvane},
    {1950, B::literal("Gemeinsamkeit"), AUSRICHTUNG_links, Fremd},
    {2250, B::literal("Auftrag im Gewerk"), AUSRICHTUNG_links, Korvane},
    {2250, B::literal("Zuständigkeit"), AUSRICHTUNG_links, Fremd},
};

const Legendenschritt SiGe06[] = {
    {0, B::literal("Index")},
    {80, B::literal("Datum")},
    {300, B::literal("Bearbeiter")},
    Lf,
    {300, B::literal("Änderungsvermerk")},
    Lf,
    {300, B::literal("erweiterter Änderungsvermerk")},
};

// In the order the keys are compared.
const std::pair<std::string_view, std::span<const Legendenschritt>> Layouts[] = {
    {"Leg_Sp_Ar_01", SpAr01},     {"Leg_Sp_Ar_02", SpAr02}, {"Leg_Si_Ge_01", SiGe01},
    {"Leg_Si_Ge_01_1", SiGe01_1}, {"Leg_Si_Ge_02", SiGe02}, {"Leg_Si_Ge_03", SiGe03},
    {"Leg_Si_Ge_04", SiGe04},     {"Leg_Si_Ge_04_1", SiGe04_1}, {"Leg_Si_Ge_05", SiGe05},
    {"Leg_Si_Ge_06", SiGe06},
};

} // namespace

// Looks up gLegKey in Layouts by exact, case-sensitive match and draws the first hit. An unknown
// key falls out of the loop and draws nothing.
void PPLegendenCls::Leg_SiGe_SpAr()
{
    for (const auto& [key, schritte] : Layouts) {
        if (gLegKey != key)
            continue;
        const bool korvane = core::gEXEName == "Korvane";
        // The empty argument after the callback is the place where Leg_PV hands over the text for
        // a merktext step; no layout here has such a step.
        ZeichneSchritte(*PP_, schritte, [korvane](int b) {
            switch (b) {
            case MitEtiketten:
                // One set label out of the three is enough to release all label steps. With only
                // label 2 set, the steps for 1 and 3 are released as well.
                return IstGesetzt(gLegWerte[1]) || IstGesetzt(gLegWerte[2]) || IstGesetzt(gLegWerte[3]);
            case Korvane:
                return korvane;
            case Fremd:
                return !korvane;
            }
            return false;
        }, {}, SpaltenSchnitt::Schneiden);
        return;
    }
}

} // namespace printing
