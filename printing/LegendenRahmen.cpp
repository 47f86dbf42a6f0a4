// The page furniture that some lists draw from their legend: the footer of
// the measurement sheets (sheet number, date box with pictures, footer
// line) and the site-diary legends with the frame of a site-diary sheet.
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "printing/Legendenschritte.h"
#include "printing/Legendenwerte.h"
#include "printing/DruckEinrichtung.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraCls.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace printing {

namespace {

using B = Beschriftung;
using prevora::DRUCK_BEREICH_FUSS;
using prevora::DRUCK_BEREICH_KOPF;
using prevora::PrevoraCls;
constexpr auto L = prevora::AUSRICHTUNG_links;
constexpr auto R = prevora::AUSRICHTUNG_RECHTS;
constexpr auto Z = prevora::AUSRICHTUNG_ZENTRIERT;

// A length rounded to whole tenths of a millimetre, halves to even.
std::int32_t Runden(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// The program's version as major, a point and the minor in two digits.
std::string Version()
{
    return std::to_string(forms::App().Major) + "." +
           base::Format(base::Variant(static_cast<std::int32_t>(forms::App().Minor)), "00");
}

} // namespace

// ---------------------------------------------------------------- measurement-sheet footer

void PPLegendenCls::Leg_AmblFuss()
{
    PrevoraCls& pp = *PP_;
    const auto& w = gLegWerte;
    pp.Font(core::glPPFont, 10.0, false, false, false);
    const std::int32_t W = pp.NettoDruckBreite();
    const std::int32_t halb = Runden(W / 2.0);
    // Entry 3 must be above 0 and entry 2 at least 1, otherwise no sheet number is printed. Entry
    // 3 = 2 and entry 2 = 7 print as "2.7" after the caption. The box below keeps its place either
    // way, since it starts at h and not at the current position.
    if (w[3] > base::Variant(std::int16_t{0}) && w[2] >= base::Variant(std::int16_t{1})) {
        pp.SetCurrentY(0, DRUCK_BEREICH_FUSS);
        pp.text(halb,
                TextVon(B::druck(1235) + " ") + base::CStr(base::concat(base::concat(w[3], "."), w[2])), Z);
    }
    pp.Style(prevora::bsTransparent, prevora::psSolid, 2);
    // Measured in the 10-point font set above, on a sample with one letter reaching up and one
    // reaching down. Box, middle line, text row and pictures are all placed from h, so a font
    // change before this line shifts the whole block.
    const std::int32_t h = Runden(pp.TextHeight("Äg"));
    pp.DrawRectangle(0, h, W, h + 230, DRUCK_BEREICH_FUSS);
    pp.DrawLine(halb, h, halb, h + 230, DRUCK_BEREICH_FUSS);
    pp.SetCurrentY(h + 180, DRUCK_BEREICH_FUSS);
    pp.text(20, TextVon(B::druck(715) + " ") + core::G_Num2Datum(base::CLng(w[9])), L);
    pp.text(500, TextVon(B::druck(720)), L);
    pp.text(halb + 20, base::LCase(TextVon(B::druck(710))) + " _ _ . _ _ . _ _ _ _", L);
    pp.text(1400, TextVon(B::druck(730)), L);
    // The value "3" in entry 10 suppresses both pictures; the box and its captions stay.
    if (!GleichText(w[10], "3")) {
        // Resource text 2800 acts as a picture name that means no picture. Both sides are trimmed
        // before the comparison, so padding does not turn it into a file name.
        const std::string keinBild = addon::QPTrim(lang::Sprache().ResS(2800));
        const std::pair<const std::string*, std::pair<std::int32_t, std::int32_t>> bilder[] = {
            {&gAmblBild1, {10, halb - 10}}, {&gAmblBild2, {halb + 10, W - 10}}};
        for (const auto& [name, x] : bilder) {
            const std::string n = addon::QPTrim(*name);
            if (!n.empty() && n != keinBild)
                pp.DrawPicture(x.first, h + 10, x.second, h + 170, core::glExePf + *name, DRUCK_BEREICH_FUSS,
                               prevora::Stretch);
        }
    }
    const std::string versionszeile =
        TextVon(B::druck(95) + " ") + core::gProgName + " " + lang::Sprache().ResS(16345) + " " + Version();
    // There are two footers. This branch writes project and page number below the box and then the
    // small print; the other puts the small print at the bottom edge of the footer.
    if (AmblStandFuß != 0) {
        pp.Font(core::glPPFont, 10.0, false, false, false);
        pp.SetCurrentY(h + 230, DRUCK_BEREICH_FUSS);
        pp.text(0, lang::Sprache().ResS(10) + ": " + core::AktProjekt, L);
        // AmblNrSeite1 is the number the count starts from: a start of 5 and a page count of 3
        // give 5 + 3 - 1 = 7.
        const std::int32_t seite = static_cast<std::int32_t>(AmblNrSeite1) + pp.PageCount() - 1;
        pp.text(pp.NettoDruckBreite(), lang::Sprache().ResS(2280) + ": " + std::to_string(seite), R, true);
        pp.HStrich(1, 0, 0, 0, prevora::DRUCK_BEREICH_NORMAL);
        pp.Font({}, 6.0);
        pp.text(0, GetUsDaZe(), L);
        pp.text(pp.NettoDruckBreite(), versionszeile, R, true);
    } else {
        pp.Font({}, 6.0);
        // The 6-point font must be set first, because the line height measured here decides how
        // far above the footer's end the line begins.
        pp.SetCurrentY(pp.FussHöhe() - Runden(pp.TextHeight("Äg")), DRUCK_BEREICH_FUSS);
        pp.text(0, GetUsDaZe(), L);
        if (core::glDrPrj)
            pp.text(400, TextVon(B::druck(85) + ": ") + core::D_ShortPath(core::AktProjekt), L);
        pp.text(pp.NettoDruckBreite(), versionszeile, R, true);
    }
}

// ---------------------------------------------------------------- site diary

namespace {

constexpr Legendenschritt Lf{0, B::keine(), L, 0, true};

// The caption rows of the site-diary lists, a line feed between two rows.
const Legendenschritt BT01[] = {
    {0, B::druck(45)}, {270, B::druck(50)}, Lf,
    {270, B::druck(1585)}, {VomRand(100), B::druck(60), R}, {kRechterRand, B::druck(65), R},
};
const Legendenschritt BT02[] = {
    {0, B::druck(1950)},     {250, B::druck(1955)},  {650, B::druck(1960)},
    {1100, B::druck(60), R}, {1130, B::druck(700)}, {1250, B::druck(475)},
};
const Legendenschritt BT03[] = {
    {0, B::druck(1965)}, {150, B::druck(180)}, {350, B::druck(1970)}, {1200, B::druck(4110), Z}};
const Legendenschritt BT04[] = {
    {0, B::druck(1965)}, {150, B::druck(45)}, {450, B::druck(50)}, Lf,
    {450, B::druck(1585)}, {VomRand(100), B::druck(60), R}, {kRechterRand, B::druck(65), R},
};
const Legendenschritt BT05a[] = {
    {0, B::druck(1965)},   {300, B::druck(180)},  {550, B::druck(1970)},    Lf,
    {0, B::druck(1350)},   {300, B::druck(1355)}, {890, B::druck(1585)},    {1750, B::druck(1860), R},
    {kRechterRand, B::druck(65), R},
};
const Legendenschritt BT05b[] = {
    {0, B::druck(1350)},  {300, B::druck(1355)},   {1230, B::druck(60), R},
    {1250, B::druck(65)}, {1500, B::druck(480), R}, {kRechterRand, B::druck(500), R},
};
const Legendenschritt BT05c[] = {
    {0, B::druck(1975)}, {300, B::druck(1980)}, {kRechterRand, B::literal("Betrag"), R}};

// In the order the keys are compared.
const std::pair<std::string_view, std::span<const Legendenschritt>> BTLayouts[] = {
    {"Leg_BT01", BT01},   {"Leg_BT02", BT02},   {"Leg_BT03", BT03},   {"Leg_BT04", BT04},
    {"Leg_BT05a", BT05a}, {"Leg_BT05b", BT05b}, {"Leg_BT05c", BT05c},
};

// Draws a picture of the program folder; an empty name draws nothing.
void Bild(PrevoraCls& pp, const std::string& name, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
          prevora::PREVORA_DRUCKBEREICH bereich)
{
    // A name made only of blanks counts as empty too. Without this test an empty name would leave
    // the bare program folder as the picture path.
    if (addon::QPTrim(name).empty())
        return;
    pp.DrawPicture(x1, y1, x2, y2, core::glExePf + name, bereich, prevora::Stretch);
}

// The frame of a site-diary sheet with its title box, sheet counter,
// continuation note, footer captions and pictures, project and version.
void BTB(PrevoraCls& pp)
{
    // A writable reference: the sheet counter in entry 4 is raised below and has to last until the
    // next sheet.
    auto& w = gLegWerte;
    const std::int32_t W = pp.NettoDruckBreite();
    const std::int32_t halb = Runden(W / 2.0);
    // The quarter points are the centres of the two halves and carry the centred footer captions.
    // A width of 1900 gives 475, 950 and 1425.
    const std::int32_t viertel = Runden(W / 4.0);
    const std::int32_t dreiviertel = Runden(3.0 * W / 4.0);
    const std::int32_t kopf = pp.KopfHöhe();
    // The filled area is drawn before the lines; drawn after them it could cover the frame and the
    // divider along its edges.
    pp.Style(prevora::bsSolid, prevora::psTransparent, 0);
    pp.Color({}, 13684944);
    pp.DrawRectangle(halb, 0, W, kopf, DRUCK_BEREICH_KOPF);
    pp.Color(0);
    pp.Style(prevora::bsTransparent, prevora::psSolid, 5);
    // One rectangle in header coordinates spans header, legend, both gaps, body and footer less
    // 50. With 200, 100, twice 10, 2000 and 300 it ends at 2570. The footer's middle line stops at
    // the same 50 before the footer's end.
    pp.DrawRectangle(0, 0, W,
                     kopf + pp.LegendenHöhe() + 2 * pp.AbstandNettoBereich() + pp.NettoDruckHöhe() + pp.FussHöhe() - 50,
                     DRUCK_BEREICH_KOPF);
    pp.DrawLine(0, kopf, W, kopf, DRUCK_BEREICH_KOPF);
    pp.DrawLine(0, 0, W, 0, DRUCK_BEREICH_FUSS);
    pp.DrawLine(halb, 0, halb, kopf, DRUCK_BEREICH_KOPF);
    pp.DrawLine(halb, 0, halb, pp.FussHöhe() - 50, DRUCK_BEREICH_FUSS);
    // A logo file needs at least one byte to be drawn; otherwise caption 740 and the company name
    // fill the space.
    if (addon::FileSize(core::glExePf + gBTLogo) >= 1) {
        pp.DrawPicture(10, 10, halb - 10, kopf - 10, core::glExePf + gBTLogo, DRUCK_BEREICH_KOPF, prevora::Stretch);
    } else {
        pp.Font(core::glPPFont, 9.0, false, false, false, false);
        pp.SetCurrentY(30, DRUCK_BEREICH_KOPF);
        pp.text(20, TextVon(B::druck(740)), L, true);
        pp.text(20, core::gFirmenname, L);
    }
    pp.Font(core::glPPFont, 18.0, false, false, false, false);
    pp.SetCurrentY(30, DRUCK_BEREICH_KOPF);
    pp.text(halb + 20, TextVon(B::wert(1)), L);
    pp.text(W - 20, TextVon(B::wert(2)), R, true);
    pp.VAbst(30);
    pp.Font({}, 12.0, true);
    pp.text(halb + 20, TextVon(B::wert(3)), L);
    pp.Font({}, 10.0, false);
    // Raised before printing, so a preset of 0 prints 1 on the first sheet. Each call counts on:
    // drawing the frame twice for one sheet would skip a number.
    w[4] = PlusEins(w[4]);
    pp.text(W - 20, TextVon(B::druck(90) + " : ") + base::Format(w[4], "####"), R, true);
    if (IstWahr(w[5]) && w[4] >= base::Variant(std::int16_t{1})) {
        // The negative position puts the note one line height above the footer. The counter is
        // already raised, so on sheet 2 the note names sheet 3.
        pp.SetCurrentY(-Runden(pp.TextHeight("Äg")), DRUCK_BEREICH_FUSS);
        pp.text(W - 10, TextVon(B::druck(1230) + " ") + base::CStr(PlusEins(w[4])),
                R);
    }
    pp.SetCurrentY(10, DRUCK_BEREICH_FUSS);
    pp.Font({}, 9.0);
    pp.text(viertel, TextVon(B::druck(750)), Z);
    pp.text(dreiviertel, TextVon(B::druck(755)), Z);
    const double t = pp.TextHeight("Äg");
    // The pictures start below the caption row, which begins at 10 and is t high. They end 60
    // before the footer's end, 10 inside the frame.
    const std::int32_t oben = Runden(t + 10);
    Bild(pp, gBTFussBild1, 100, oben, halb - 100, pp.FussHöhe() - 60, DRUCK_BEREICH_FUSS);
    Bild(pp, gBTFussBild2, halb + 100, oben, W - 100, pp.FussHöhe() - 60, DRUCK_BEREICH_FUSS);
    pp.SetCurrentY(pp.FussHöhe() - Runden(t), DRUCK_BEREICH_FUSS);
    pp.text(10, TextVon(B::druck(85) + ": ") + core::D_ShortPath(core::AktProjekt), L);
    pp.Font(std::string("Arial"), 6.0, false, false, false);
    pp.text(W, TextVon(B::druck(95) + " ") + core::gProgName + " Vers. " + Version(), R);
}

} // namespace

// "BTB" is not in the table because it is drawn by code and not by steps. The table layouts carry
// no conditions, so no callback is passed. A key that matches neither draws nothing.
void PPLegendenCls::Leg_BT()
{
    const std::string key = gLegKey;
    for (const auto& [k, schritte] : BTLayouts) {
        if (key == k) {
            ZeichneSchritte(*PP_, schritte);
            return;
        }
    }
    if (key == "BTB")
        BTB(*PP_);
}

} // namespace printing
