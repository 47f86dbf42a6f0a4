// The legends of the price comparisons, the bar-chart plan with its month
// axis, the tender selections, and the WK cost, ABC and ARGE lists.
#include "core/Settings.h"
#include "platform/base/Strings.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::DRUCK_BEREICH_LEGENDE;
using prevora::DRUCK_BEREICH_NORMAL;
using prevora::PrevoraCls;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto Z = prevora::AUSRICHTUNG_ZENTRIERT;
constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

std::int16_t Runden16(double v) { return base::CInt(base::Variant(v)); }
std::int32_t Runden(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }


// ---------------------------------------------------------------- price comparisons

enum : int { KeyPV = 1, KeyPVWert1Wahr };

// Holds no line feed, so PVHaupt sets the position of the second row itself.
const Legendenschritt PV01[] = {
    {0, B::druck(45)}, {250, B::druck(50)},
};
// Each step depends on "Leg_PV", so for "Leg_PVZus" this row stays empty.
const Legendenschritt PV01Zeile2[] = {
    {380, B::druck(60), R, KeyPV},
    {400, B::druck(65), L, KeyPV},
    {480, B::druck(1251), L, KeyPV},
    {800, B::druck(1715), R, KeyPVWert1Wahr},
};
const Legendenschritt PV23[] = {
    {0, B::druck(45)},
    {250, B::druck(50)},
    {1300, B::druck(60), R, KeyPV},
    {1350, B::druck(65), L, KeyPV},
    {1420, B::druck(1251), L, KeyPV},
    {kRechterRand, B::druck(1715), R, KeyPVWert1Wahr, true},
};
// The line feed has the same condition as the row before it. For "Leg_PVZus" both drop out, and
// captions 370 and 1720 move up to the first line.
const Legendenschritt PV4[] = {
    {0, B::druck(45), L, KeyPV},
    {250, B::druck(50), L, KeyPV},
    {1300, B::druck(60), R, KeyPV},
    {1350, B::druck(65), L, KeyPV},
    {1420, B::druck(1251), L, KeyPV},
    {kRechterRand, B::druck(1715), R, KeyPVWert1Wahr},
    {0, B::keine(), L, KeyPV, true},
    {0, B::druck(370)},
    {50, B::druck(1720)},
};
// Kept apart from PV4 because PVHaupt draws the price shares between the two; the last step then
// closes the row they share.
const Legendenschritt PV4Ende[] = {
    {1525, B::druck(1345), R},
    {1675, B::druck(1725), R},
    {kRechterRand, B::druck(1730), R, 0, true},
};

const Legendenschritt PVProt[] = {
    {0, B::druck(45)},          {300, B::druck(50)},          {1400, B::druck(60), R},
    {1415, B::druck(65)},       {1500, B::druck(1250)},       Lf,
    {360, B::preisanteil(1), R}, {640, B::preisanteil(2), R}, {920, B::preisanteil(3), R},
    {1200, B::preisanteil(4), R}, {1500, B::druck(80), R},    {kRechterRand, B::druck(1330), R},
};

const Legendenschritt PVProtZus[] = {
    {0, B::druck(1735)},       {70, B::druck(470)},       {220, B::druck(475)},
    {1000, B::druck(1740), R}, {1300, B::druck(1745), R}, {1600, B::druck(1750), R},
};

enum : int { W1Eins = 1, W1u2Eins, W2Eins };
// The second caption set follows a line feed bound to W1u2Eins. With both values 1 the sets stand
// on two rows. With only value 2 equal to 1 there is no feed, and 3020 and 3026 take the row
// beside 3015.
const Legendenschritt PVAbw[] = {
    {0, B::druck(45)},
    {330, B::druck(50)},
    {1400, B::druck(60), R},
    {1415, B::druck(65)},
    {1580, B::merktext()},
    Lf,
    {500, B::druck(3015), R},
    {1000, B::druck(1715), R, W1Eins},
    {kRechterRand, B::druck(3025), R, W1Eins},
    {0, B::keine(), L, W1u2Eins, true},
    {1000, B::druck(3020), R, W2Eins},
    {kRechterRand, B::druck(3026), R, W2Eins},
};

// The comparison columns of variants 0 to 3 from y0, then the cost
// captions on the columns' third line and the closing space.
void PVSpalten(PrevoraCls& pp, bool keyPV, std::int16_t variante, std::int32_t y0, std::int32_t zh)
{
    // Without a column the cost captions stand on the line they take beside
    // the columns: the third below y0.
    std::int32_t yRow = y0 + 2 * zh;
    for (std::int32_t i = 1; i <= glPVAnzSpalten; ++i) {
        // The right edge of column i, less 10. A width of 200 and a start of 900 put column 2 at
        // 400 + 900 - 10 = 1290. The product is formed in 64 bits before Ganzzahl16 takes it to
        // 16.
        const std::int32_t x = Ganzzahl16(static_cast<std::int64_t>(i) * glPVSpaltenBreite) + glPVSpaltenStart - 10;
        // Back to the top for each column, because the captions of the column before have moved
        // the position down.
        pp.SetCurrentY(y0, DRUCK_BEREICH_NORMAL);
        pp.SetCurrentX(x);
        std::string name = base::RTrim(glPVSpaltenName[Listenindex(i, glPVSpaltenName.size())]);
        // Variants 2 and 3 cut the name to 210 and 190; variants 0 and 1 print it in full.
        if (variante == 2)
            name = pp.CutTxt(name, 210);
        else if (variante == 3)
            name = pp.CutTxt(name, 190);
        pp.text(x, name, R, true);
        if (keyPV) {
            pp.text(x, TextVon(B::druck(1325)), R, true);
            // Read after the name and caption 1325 have each ended their line, so this is the
            // third line as really printed and replaces the value worked out from zh.
            yRow = pp.CurrentY(DRUCK_BEREICH_NORMAL);
            pp.text(x, TextVon(B::druck(1935)), R, true);
        }
    }
    // Value 3 asks for "Kosten", value 2 for caption 1940. Both stand on yRow, so the position is
    // set again before the second one. Variants 2 and 3 print neither.
    if (keyPV && IstWahr(gLegWerte[3])) {
        pp.SetCurrentY(yRow, DRUCK_BEREICH_NORMAL);
        if (variante == 0)
            pp.text(450, "Kosten", R);
        else if (variante == 1)
            pp.text(320, "Kosten", R);
    }
    if (keyPV && variante <= 1 && IstWahr(gLegWerte[2])) {
        pp.SetCurrentY(yRow, DRUCK_BEREICH_NORMAL);
        pp.text(800, TextVon(B::druck(1940)), R);
    }
    pp.VAbst(50);
}

// Draws both "Leg_PV" and "Leg_PVZus"; keyPV tells them apart and gates many of the captions. A
// glPVVariante outside 0 to 4 draws nothing.
void PVHaupt(PrevoraCls& pp)
{
    const bool keyPV = gLegKey == "Leg_PV";
    // Each condition other than KeyPV is taken as KeyPVWert1Wahr, so a third condition number
    // would need its own branch here.
    const auto frage = [keyPV](int b) { return b == KeyPV ? keyPV : keyPV && IstWahr(gLegWerte[1]); };
    std::int32_t zh = Runden(pp.TextHeight("gÄ"));
    std::int32_t y0 = pp.CurrentY(DRUCK_BEREICH_NORMAL);
    const std::int16_t variante = glPVVariante;
    if (variante == 0 || variante == 1) {
        ZeichneSchritte(pp, PV01);
        // The second caption row belongs one line below y0. For "Leg_PVZus" nothing is printed
        // there, so the position is left alone.
        if (keyPV)
            pp.SetCurrentY(y0 + zh, DRUCK_BEREICH_NORMAL);
        ZeichneSchritte(pp, PV01Zeile2, frage);
        PVSpalten(pp, keyPV, variante, y0, zh);
    } else if (variante == 2 || variante == 3) {
        ZeichneSchritte(pp, PV23, frage);
        zh = Runden(pp.TextHeight("gÄ"));
        pp.lf(1.0);
        // Read again after the captions and the line feed: in these variants the columns go below
        // the caption row, while variants 0 and 1 start them level with it.
        y0 = pp.CurrentY(DRUCK_BEREICH_NORMAL);
        PVSpalten(pp, keyPV, variante, y0, zh);
    } else if (variante == 4) {
        ZeichneSchritte(pp, PV4, frage);
        // Index 1 to 4 are the right edges of the price shares, 5 is that of caption 1325, and 0
        // is unused. A position of 0 leaves the share out. Any count other than 3 or 4 gets the
        // default with two shares, even a count of 1.
        std::array<std::int32_t, 6> x{};
        switch (core::glPreisanteilAnz) {
        case 3:
            x = {0, 525, 775, 1025, 0, 1275};
            break;
        case 4:
            x = {0, 500, 700, 900, 1100, 1300};
            break;
        default:
            x = {0, 775, 1025, 0, 0, 1275};
            break;
        }
        for (int i = 1; i <= 4; ++i)
            if (x[static_cast<std::size_t>(i)] > 0)
                pp.text(x[static_cast<std::size_t>(i)], TextVon(B::preisanteil(i)), R);
        if (keyPV)
            pp.text(x[5], TextVon(B::druck(1325)), R);
        ZeichneSchritte(pp, PV4Ende);
        pp.VAbst(20);
    }
}

} // namespace

void PPLegendenCls::Leg_PV()
{
    const std::string key = gLegKey;
    if (key == "Leg_PV" || key == "Leg_PVZus") {
        PVHaupt(*PP_);
    } else if (key == "Leg_PV_PROT") {
        ZeichneSchritte(*PP_, PVProt);
    } else if (key == "Leg_PV_PROTZUS") {
        ZeichneSchritte(*PP_, PVProtZus);
    } else if (key == "Leg_PV_AbwAnaly") {
        const bool eins1 = Auswahl(gLegWerte[1]) == 1, eins2 = Auswahl(gLegWerte[2]) == 1;
        // txt1245_ supplies the text for the merktext step at 1580; the other layouts of this
        // method have no such step.
        ZeichneSchritte(
            *PP_, PVAbw,
            [&](int b) {
                switch (b) {
                case W1Eins:
                    return eins1;
                case W1u2Eins:
                    return eins1 && eins2;
                case W2Eins:
                    return eins2;
                }
                return false;
            },
            txt1245_);
    }
}

// ---------------------------------------------------------------- bar-chart plan

namespace {

// The bar-chart plan: position captions, a time axis of month columns
// under a year row, and the grid through the legend and the body.
void Balkenplan(PrevoraCls& pp)
{
    const auto& w = gLegWerte;
    const std::int16_t zh = Runden16(pp.TextHeight("Äg"));
    // The month is read from the first two characters and the year from the last four. What stands
    // between is ignored, so "11.2023" and "11/2023" read alike.
    const std::string start = base::CStr(w[1]);
    const std::int16_t n = base::CInt(w[2]);
    const std::int32_t xStart = base::CLng(w[3]);
    const std::int16_t colW = base::CInt(w[4]);
    // One month back, since the loop steps forward before it draws. "11.2023" starts at 10 and the
    // first column becomes 11; a January start gives 0, which becomes 1 without touching the year.
    std::int16_t m = Ganzzahl16(base::CInt(base::Variant(base::Left(start, 2))) - 1);
    std::int16_t yr = base::CInt(base::Variant(base::Right(start, 4)));
    // The distance from the top of the legend region to the end of the body, so a single line runs
    // through both.
    const auto yEnd = [&pp] { return pp.NettoDruckHöhe() + 2 * pp.AbstandNettoBereich() + pp.LegendenHöhe(); };

    pp.text(10, "Gr.", L);
    pp.text(80, "Positionsnummer", L);
    pp.text(410, "Positionstext", L);
    pp.SetCurrentY(0, DRUCK_BEREICH_NORMAL);
    const std::int32_t y0 = pp.CurrentY(DRUCK_BEREICH_NORMAL);
    pp.DrawLine(0, y0, pp.NettoDruckBreite(), y0, DRUCK_BEREICH_LEGENDE);
    for (std::int32_t x : {std::int32_t{0}, std::int32_t{70}, std::int32_t{400}, xStart})
        pp.DrawLine(x, y0, x, yEnd(), DRUCK_BEREICH_LEGENDE);
    pp.Style(prevora::bsSolid, prevora::psSolid, 7);
    pp.DrawLine(xStart, y0, xStart, yEnd(), DRUCK_BEREICH_LEGENDE);
    pp.lf(1.0);
    const std::int32_t y1 = pp.CurrentY(DRUCK_BEREICH_NORMAL);
    pp.DrawLine(0, y1 + zh, pp.NettoDruckBreite(), y1 + zh, DRUCK_BEREICH_LEGENDE);
    pp.SetCurrentY(pp.KopfHöhe(), prevora::DRUCK_BEREICH_KOPF);
    // The left edge of the year now running, needed to centre its label once the year's end is
    // reached.
    std::int32_t lastYearX = xStart;

    static constexpr const char* buchstaben[] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    std::string buchstabe;
    // Traced for "11.2023", 4 columns, xStart 1000 and width 50: N, D, J and F begin at 1000,
    // 1050, 1100 and 1150. At January the label 2023 is centred at 1050. After the loop 2024 is
    // centred between 1100 and 1200, at 1150.
    for (std::int32_t i = 1; i <= n; ++i) {
        m = Ganzzahl16(m + 1);
        if (m > 12) {
            m = 1;
            yr = Ganzzahl16(yr + 1);
        }
        if (m >= 1 && m <= 12)
            buchstabe = buchstaben[m - 1];
        const std::int32_t x = xStart + Ganzzahl16(static_cast<std::int64_t>(colW) * (i - 1));
        pp.SetCurrentY(zh, DRUCK_BEREICH_LEGENDE);
        pp.text(Runden(colW / 2.0 + x), buchstabe, Z);
        // A January line starts at 0 and so crosses the year row; the other months start at zh,
        // below it. April, July and October differ from the remaining months by the style value 3
        // instead of 1.
        if (m == 1) {
            pp.Style(prevora::bsVerLine, prevora::psSolid, 7);
            pp.DrawLine(x, 0, x, yEnd(), DRUCK_BEREICH_LEGENDE);
            const double mitte = (x - lastYearX) / 2.0 + lastYearX;
            // With a January start the first pass has x equal to lastYearX, so the middle falls on
            // xStart and no label appears for a year without columns. The label is yr - 1 because
            // yr already counts the new year.
            if (mitte > xStart) {
                pp.SetCurrentY(0, DRUCK_BEREICH_LEGENDE);
                pp.text(Runden(mitte), std::to_string(yr - 1), Z);
                pp.SetCurrentY(zh, DRUCK_BEREICH_LEGENDE);
            }
            lastYearX = x;
        } else {
            pp.Style(prevora::bsVerLine, prevora::psSolid, (m == 4 || m == 7 || m == 10) ? 3 : 1);
            pp.DrawLine(x, zh, x, yEnd(), DRUCK_BEREICH_LEGENDE);
        }
    }
    // The last year has no January after it to print its label, so that happens here. With n = 0
    // the label lands on xStart.
    pp.SetCurrentY(0, DRUCK_BEREICH_LEGENDE);
    const std::int32_t xEnd = n > 0 ? xStart + Ganzzahl16(static_cast<std::int64_t>(colW) * n) : xStart;
    pp.text(Runden((xEnd - lastYearX) / 2.0 + lastYearX), std::to_string(yr), Z);
}

} // namespace

void PPLegendenCls::Leg_PL()
{
    // "Leg_PL" is dispatched here and draws nothing.
    if (gLegKey == "Planung_Balkenplan")
        Balkenplan(*PP_);
}

// ---------------------------------------------------------------- tender selections

namespace {

// The number columns shared by the five AB_SEL lists, whose own captions begin at 350. There is no
// line feed at the end, so the first row of the list continues on the same line.
const Legendenschritt ABNummern[] = {
    {0, B::literal("JJ")}, {90, B::literal("Nr.")}, {180, B::literal("Ber.")}, {280, B::literal("Land")}};

const Legendenschritt ABSel01[] = {
    {350, B::literal("Abgabetermin")},
    {625, B::literal("Abteilung / Kalkulant")},
    {1050, B::literal("Bezeichnung")},
    {1900, B::literal("Abgabe als"), R},
    {2225, B::literal("Eigener Abgabepreis"), R},
    {kRechterRand, B::literal("Eigener Anteil"), R},
};

const Legendenschritt ABSel02[] = {
    {350, B::literal("Abgabetermin")},
    {550, B::literal("Abteilung / Kalkulant")},
    {1000, B::literal("Bezeichnung")},
    {1700, B::literal("Abgabe als")},
    {1900, B::literal("Auftrag")},
    {2250, B::literal("Anteil"), R},
    {kRechterRand, B::literal("Eigener Abgabepreis"), R, 0, true},
    {550, B::literal("Sachbearbeiter")},
    {1000, B::literal("Ausschreibende Stelle")},
    {1700, B::literal("AS-Art")},
    {1900, B::literal("PR-Art")},
    {2250, B::literal("Sparte"), R},
};

// "AB_SEL03" and "AB_SEL05" differ in three captions.
enum : int { Nur03 = 1, Nur05 };
// In each of the three rows a Nur03 and a Nur05 step share position 2000; the callback releases
// one of the two.
const Legendenschritt ABSel0305[] = {
    {350, B::literal("Bezeichnung des Bauvorhabens")},
    {1000, B::literal("Art der Arbeiten")},
    {1600, B::literal("Abteilung")},
    {2000, B::literal("Abgabetermin"), L, Nur03},
    {2000, B::literal("Abgabeort"), L, Nur05},
    Lf,
    {350, B::literal("Bauherr")},
    {1000, B::literal("Sparte")},
    {1600, B::literal("Kalkulant")},
    {2000, B::literal("Abgabe als"), L, Nur03},
    {2000, B::literal("Abgabetermin"), L, Nur05},
    {kRechterRand, B::literal("Eigener Abgabepreis"), R, 0, true},
    {350, B::literal("Ausschreiber")},
    {1000, B::literal("Art der Ausschreibung")},
    {1600, B::literal("Kategorie / Zuordnung")},
    {2000, B::literal("Auftrag"), L, Nur03},
    {2000, B::literal("Eröffnungstermin"), L, Nur05},
    {kRechterRand, B::literal("Eigener Anteil"), R},
};

const Legendenschritt ABSel04[] = {
    {350, B::literal("Abgabetermin")},   {625, B::literal("Abteilung / Kalkulant")},
    {1150, B::literal("Bezeichnung")},   {1850, B::literal("Kat Zuordnung")},
    {2150, B::literal("Abgabe als")},    {kRechterRand, B::literal("Eigener Preis"), R},
};

const Legendenschritt ABStat[] = {
    {0, B::literal("JJ")},          {50, B::literal("Nr.")},          {100, B::literal("Ber.")},
    {170, B::literal("Land")},      {350, B::literal("Bezeichnung")}, {1150, B::literal("Abgabedatum")},
    {kRechterRand, B::literal("Angebotssumme"), R},
};

} // namespace

void PPLegendenCls::Leg_AB_SEL()
{
    const std::string key = gLegKey;
    const std::pair<std::string_view, std::span<const Legendenschritt>> layouts[] = {
        {"AB_SEL01", ABSel01}, {"AB_SEL02", ABSel02}, {"AB_SEL03", ABSel0305},
        {"AB_SEL04", ABSel04}, {"AB_SEL05", ABSel0305},
    };
    for (const auto& [k, schritte] : layouts) {
        if (key != k)
            continue;
        ZeichneSchritte(*PP_, ABNummern);
        // Any condition number other than Nur03 is taken as Nur05. The lists 01, 02 and 04 carry
        // no conditions.
        ZeichneSchritte(*PP_, schritte, [&key](int b) { return b == Nur03 ? key == "AB_SEL03" : key == "AB_SEL05"; });
        return;
    }
    if (key == "AB_STAT")
        ZeichneSchritte(*PP_, ABStat);
}

// ---------------------------------------------------------------- WK, ABC and ARGE

namespace {

enum : int { V1Falsch = 1, V1NichtFalsch };
// With value 1 false, one 485/65 caption stands at 1520. Otherwise three captions are placed 900,
// 600 and 300 from the right edge. Caption 1570 is there in both cases.
const Legendenschritt WKKO[] = {
    {0, B::druck(1350)},
    {300, B::druck(1355)},
    {1220, B::druck(60), R},
    {1230, B::druck(65)},
    {1520, B::druck(485) + "/" + B::druck(65), R, V1Falsch},
    {VomRand(900), B::druck(480) + "/" + B::druck(65), R, V1NichtFalsch},
    {VomRand(600), B::druck(485) + "/" + B::druck(65), R, V1NichtFalsch},
    {VomRand(300), B::druck(1565), R, V1NichtFalsch},
    {kRechterRand, B::druck(1570), R},
};

const Legendenschritt WKGR[] = {
    {0, B::druck(1555)},
    {300, B::druck(1560)},
    Lf,
    {0, B::druck(1350)},
    {300, B::druck(1355)},
    Lf,
    {600, B::druck(60), R},
    {610, B::druck(65)},
    {970, B::druck(480) + "/" + B::druck(65), R},
    {1250, B::druck(485) + "/" + B::druck(65), R},
    {1520, B::druck(1565), R},
    {kRechterRand, B::druck(1570), R},
};

const Legendenschritt WKGRZuSt[] = {
    {0, B::druck(1555)}, {130, B::druck(1560)}, {1200, B::druck(485), R}, {1400, B::druck(1575) + " %", R}};

enum : int { Kosten = 1, Preis, Stunden };
const Legendenschritt ABC[] = {
    {0, B::druck(470)},
    {270, B::druck(475)},
    {1090, B::druck(60), R},
    {1100, B::druck(65)},
    {1380, B::druck(480) + " " + B::druck(495), R, Kosten},
    {1380, B::druck(485) + " " + B::druck(495), R, Preis},
    {1380, B::druck(490) + " " + B::druck(495), R, Stunden},
    {1600, B::druck(500), R},
    {1700, B::druck(505), R},
    {kRechterRand, B::druck(510), R},
};

// The ARGE list: one column per partner from xR to the right edge, each
// with its rule and its caption cut to the column, a frame from the top of
// the legend region down past the body, and the price-share captions.
void Arge(PrevoraCls& pp)
{
    // Writable, because the partner captions in the entries from 1 upward are replaced by their
    // cut form. Entries 7, 8 and 10 of the same array hold the column count, a switch and xR.
    auto& w = gLegWerte;
    const std::int16_t nCols = base::CInt(w[7]);
    const std::int32_t xR = base::CLng(w[10]);
    const auto yEnd = [&pp] { return pp.LegendenHöhe() + pp.NettoDruckHöhe() + 2 * pp.AbstandNettoBereich(); };
    pp.text(10, TextVon(B::druck(42)), L);
    pp.text(240, TextVon(B::druck(50)), L);
    pp.text(xR - 275, TextVon(B::druck(1115)), R);
    pp.text(xR - 265, TextVon(B::druck(65)), L);
    // A false value 8 adds this caption and, in the second row, 1302 at the same position.
    if (IstFalsch(w[8]))
        pp.text(xR - 10, TextVon(B::druck(490) + "/" + B::druck(65)), R);
    // Without a column there is no width to divide: the columns are left out.
    if (nCols != 0) {
        // A net width of 1900, xR 1300 and 3 columns give 200 each, with columns starting at 1300,
        // 1500 and 1700. The cast keeps the division from dropping the fraction before the
        // rounding.
        const std::int16_t colW = Runden16(static_cast<double>(pp.NettoDruckBreite() - xR) / nCols);
        const std::int16_t x0 = base::CInt(base::Variant(xR));
        pp.Style(prevora::bsTransparent, prevora::psSolid, 1);
        for (std::int32_t i = 1; i <= nCols; ++i) {
            const std::int16_t x = Ganzzahl16(x0 + static_cast<std::int64_t>(Ganzzahl16(static_cast<std::int64_t>(colW) * (i - 1))));
            pp.DrawLine(x, 0, x, yEnd(), DRUCK_BEREICH_LEGENDE);
            base::Variant& wert = w[Listenindex(i, w.size())];
            // The text begins 8 right of its rule and may be colW - 15 wide, which leaves 7 before
            // the next rule: with 200 it gets 185 and ends by 193. The cut text is stored, so the
            // next drawing starts from it.
            wert = base::Variant(pp.CutTxt(base::CStr(wert), colW - 15));
            pp.text(x + 8, base::CStr(wert), L);
        }
    }
    pp.Style(prevora::bsTransparent, prevora::psSolid, 2);
    const std::int32_t ndb = pp.NettoDruckBreite();
    pp.DrawLine(0, 0, ndb, 0, DRUCK_BEREICH_LEGENDE);
    pp.DrawLine(0, 0, 0, yEnd() + 40, DRUCK_BEREICH_LEGENDE);
    pp.DrawLine(ndb, 0, ndb, yEnd() + 40, DRUCK_BEREICH_LEGENDE);
    pp.lf(1.0);
    pp.text(80, TextVon(B::druck(1625)), R);
    const std::int16_t anteile = core::glPreisanteilAnz;
    for (std::int32_t i = 1; i <= anteile; ++i)
        pp.text(225 * i + 75, core::glPreisanteilBez[Listenindex(i, core::glPreisanteilBez.size())], R);
    // Share i ends at 225 * i + 75, and this caption takes the slot after the last one: 975 with
    // three shares. A negative count is treated as 0 and gives 300.
    pp.text(225 * (std::max<std::int16_t>(anteile, 0) + 1) + 75, TextVon(B::druck(80)), R);
    pp.text(xR - 200, TextVon(B::druck(75)), R);
    if (IstFalsch(w[8]))
        pp.text(xR - 10, TextVon(B::druck(1302)), R);
}

} // namespace

void PPLegendenCls::Leg_ABC_WK()
{
    const std::string key = gLegKey;
    if (key == "Leg_WK_KO") {
        // Comparing the two truths releases V1Falsch when value 1 is false and V1NichtFalsch when
        // it is not, so the two caption sets never appear together.
        ZeichneSchritte(*PP_, WKKO, [](int b) { return (b == V1Falsch) == IstFalsch(gLegWerte[1]); });
    } else if (key == "Leg_WK_GR") {
        ZeichneSchritte(*PP_, WKGR);
    } else if (key == "Leg_WK_GR_ZuSt") {
        ZeichneSchritte(*PP_, WKGRZuSt);
    } else if (key == "Leg_ABC_BM_Kosten" || key == "Leg_ABC_LV_Kosten" || key == "Leg_ABC_BM_Preis" ||
               key == "Leg_ABC_LV_Preis" || key == "Leg_ABC_LV_Stunden") {
        // The keys were matched in full above, so the ending alone decides here.
        // "Leg_ABC_LV_Stunden" is the one key left for the last case.
        const int wort = key.ends_with("Kosten") ? Kosten : key.ends_with("Preis") ? Preis : Stunden;
        ZeichneSchritte(*PP_, ABC, [wort](int b) { return b == wort; });
    } else if (key == "Leg_ARGE") {
        Arge(*PP_);
    }
}

} // namespace printing
