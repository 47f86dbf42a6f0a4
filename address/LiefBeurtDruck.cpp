// The supplier-evaluation print-out (layout in LiefBeurtDruck.h).
#include "address/LiefBeurtDruck.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "printing/DruckEinrichtung.h"
#include "printserver/PrevoraCls.h"

namespace address {

namespace {

// Entries 1 and 2 place the main line's text columns, entries 3 to 5 those of the detail lines.
// drucken and EndPage share them, so a caption moves together with the values below it.
constexpr std::int32_t DruckTabs[] = {0, 800, 1350, 500, 1000, 1300};

// The cell's value as text. The criterion figures of the evaluation rows use displayText instead,
// so they print as the grid shows them.
std::string zelle(grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v;
    ss.GetText(c, r, v);
    return base::CStr(v);
}

// Two decimals with grouping; zero (and no number) a blank.
std::string betrag(const std::string& text)
{
    double v = 0;
    if (!base::parseLocaleNumber(text, v) || v == 0)
        return " ";
    return base::Format(base::Variant(v), "#,0.00");
}

} // namespace

LiefBeurtDruck::LiefBeurtDruck(grid::Spread& ss, std::string match, std::string name, std::int16_t anzKrit)
    : ss_(ss), match_(std::move(match)), name_(std::move(name)), anzKrit_(anzKrit)
{
    // The step shrinks as criteria are added so that the last column stays left of the overall
    // figure at the right edge: 7 criteria end at 1630 + 6 x 135 = 2440, 8 at 1630 + 7 x 115 =
    // 2435.
    switch (anzKrit_) {
    case 6: DruckXSchritt = 150; break;
    case 7: DruckXSchritt = 135; break;
    case 8: DruckXSchritt = 115; break;
    case 9: DruckXSchritt = 100; break;
    case 10: DruckXSchritt = 90; break;
    default:
        if (anzKrit_ >= 1 && anzKrit_ <= 5)
            DruckXSchritt = 170;
    }
}

// The document is shared and can outlive this object, so the handler is withdrawn before its
// target disappears.
LiefBeurtDruck::~LiefBeurtDruck()
{
    if (pp_)
        pp_->unsubscribe(this);
}

// Each call builds a new document and lets go of the previous one, so a pointer taken from pp()
// earlier must not be used after it. details_ and the subscription are set before StartDoc because
// EndPage depends on both.
bool LiefBeurtDruck::drucken(bool Vorschau, std::int16_t NrErste, bool DruckDetails, bool DruckAnmerkung)
{
    using namespace prevora;
    auto& s = lang::Sprache();
    details_ = DruckDetails;
    if (pp_)
        pp_->unsubscribe(this);
    pp_ = PrevoraCls::create();
    PrevoraCls& pp = *pp_;
    pp.subscribe(this);
    pp.setMinDruckBreite(2550);
    // EndPage reads this height back as the room for the rotated criterion names.
    pp.setLegendenHöhe(250);
    std::string titel = s.ResP(6510), leer, layout = "Standard_03", firma, kopf, p1, p2;
    printing::SetDruckKopf(pp, titel, leer, layout, firma, kopf, p1, p2, PP_STANDARD_FUSS);
    pp.setProjekt(core::glAdrPf + "STAMM___.ADB");
    pp.setKopfVar(3, "");
    pp.setKopfVar(4, "");
    PREVORA_PREVIEWMODE modus = Vorschau ? PREV_MODE_BILDSCHIRM_INVISIBLE : PREV_MODE_DRUCKER;
    if (!pp.StartDoc(modus, NrErste, titel, "Q", TYPE_NORMAL))
        return false;
    const std::int32_t rechts = pp.NettoDruckBreite();
    const auto txt = [&](std::int32_t x, const std::string& t, PREVORA_AUSRICHTUNG a = AUSRICHTUNG_links,
                         bool lf = false) { pp.text(x, t, a, lf, -1, TT_NONE, ""); };
    pp.Font(core::glPPFont, 10.0, false, false, false);
    pp.Font(std::nullopt, 12.0, true, std::nullopt, true);
    txt(0, s.ResP(1385) + ":");
    pp.Font(std::nullopt, std::nullopt, true, std::nullopt, false);
    txt(500, match_, AUSRICHTUNG_links, true);
    pp.Font(std::nullopt, std::nullopt, false);
    txt(500, name_, AUSRICHTUNG_links, true);
    pp.Font(std::nullopt, 10.0);
    pp.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
    pp.VAbst(10);
    const std::int32_t gesamt = ss_.MaxRows();
    // The last row is the total line; it is left out here and printed after the closing rule.
    for (std::int32_t i = 1; i < gesamt; ++i) {
        // Each block checks the remaining room for itself, with 50 for the main line, 100 for the
        // two detail lines and 150 for a note, so a page may change between the blocks of one
        // evaluation.
        pp.PruefeUmbruch(50);
        if (DruckDetails)
            pp.Font(std::nullopt, std::nullopt, true);
        txt(0, zelle(ss_, 2, i));
        txt(DruckTabs[1], zelle(ss_, 6, i));
        txt(DruckTabs[2], zelle(ss_, 11, i));
        // Criterion j stands in grid column 13 + j, so ten criteria fill columns 14 to 23, just
        // before the overall figure in 24. With ten, the last one ends at 1630 + 9 x 90 = 2440.
        for (std::int32_t j = 1; j <= anzKrit_; ++j)
            txt(xKrit(j), ss_.displayText(13 + j, i), AUSRICHTUNG_RECHTS);
        txt(rechts, betrag(zelle(ss_, 24, i)), AUSRICHTUNG_RECHTS);
        pp.Font(std::nullopt, std::nullopt, false);
        pp.lf(1.1);
        if (DruckDetails) {
            pp.PruefeUmbruch(100);
            txt(0, zelle(ss_, 4, i));
            txt(DruckTabs[3], zelle(ss_, 5, i));
            txt(DruckTabs[4], zelle(ss_, 3, i));
            txt(DruckTabs[5], zelle(ss_, 7, i));
            pp.lf(1);
            // The first value of each pair loses its trailing blanks so that the slash follows it
            // directly.
            txt(0, base::RTrim(zelle(ss_, 8, i)) + " / " + zelle(ss_, 9, i));
            txt(DruckTabs[3], base::RTrim(zelle(ss_, 10, i)) + " / " + zelle(ss_, 11, i));
            txt(DruckTabs[4], base::RTrim(zelle(ss_, 12, i)) + " / " + zelle(ss_, 13, i));
            pp.lf(1.1);
        }
        const std::string notiz = zelle(ss_, 25, i);
        if (DruckAnmerkung && !notiz.empty()) {
            pp.PruefeUmbruch(150);
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
            txt(0, s.ResP(1200));
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
            // The indents hold a wrapped note in its own band, clear of the caption at the left.
            // They go back to 0 afterwards, or the next evaluation would be indented too.
            pp.setIndentFirst(500);
            pp.setIndentLeft(500);
            pp.setIndentRight(950);
            txt(500, notiz);
            pp.setIndentFirst(0);
            pp.setIndentLeft(0);
            pp.setIndentRight(0);
            pp.lf(1.1);
        }
        if (DruckDetails || DruckAnmerkung)
            pp.VAbst(30);
    }
    pp.HStrich(1, 0, 0, 0, DRUCK_BEREICH_NORMAL);
    pp.Font(std::nullopt, std::nullopt, true);
    txt(DruckTabs[1], s.ResP(7020));
    // Unlike the rows above, the averages pass through betrag: two decimals, and a blank for an
    // average of zero.
    for (std::int32_t j = 1; j <= anzKrit_; ++j)
        txt(xKrit(j), betrag(zelle(ss_, 13 + j, gesamt)), AUSRICHTUNG_RECHTS);
    txt(rechts, betrag(zelle(ss_, 24, gesamt)), AUSRICHTUNG_RECHTS);
    pp.lf(1);
    pp.HStrich(3, 0, 800, 0, DRUCK_BEREICH_NORMAL);
    pp.Font(std::nullopt, std::nullopt, false);
    pp.EndDoc();
    return true;
}

// Draws the captions from the live grid while drucken is still running, so the grid's header must
// stay unchanged until the document ends.
void LiefBeurtDruck::EndPage(prevora::PREVORA_PAGETYPE&)
{
    using namespace prevora;
    PrevoraCls& pp = *pp_;
    auto& s = lang::Sprache();
    const std::int32_t h = pp.LegendenHöhe();
    const auto txt = [&](std::int32_t x, const std::string& t) { pp.text(x, t, AUSRICHTUNG_links, false, -1, TT_NONE, ""); };
    pp.Font(core::glPPFont, 8.0, false, false, true);
    pp.SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
    txt(0, s.ResP(6515));
    txt(DruckTabs[1], s.ResP(7025));
    txt(DruckTabs[2], s.ResP(180));
    pp.setTextAngle(900);
    // Rotated text starts at the foot of the legend and runs upwards.
    pp.SetCurrentY(h, DRUCK_BEREICH_LEGENDE);
    for (std::int32_t j = 1; j <= anzKrit_; ++j) {
        base::Variant v;
        ss_.GetText(13 + j, grid::SpreadHeader + 1, v);
        // The name's length lies along the legend's height, so it is cut to that height less 30:
        // 220 of 250. The shift by 30 sets it left of the column's right edge, over the
        // right-aligned figures.
        txt(xKrit(j) - 30, pp.CutTxt(base::RTrim(base::CStr(v)), h - 30));
    }
    txt(pp.NettoDruckBreite() - 50, s.ResP(7030));
    pp.setTextAngle(0);
    // Back to the top of the legend; the line feed below then steps past the main captions already
    // drawn there.
    pp.SetCurrentY(10, DRUCK_BEREICH_LEGENDE);
    if (details_) {
        pp.lf(1);
        txt(0, s.ResP(6520));
        txt(DruckTabs[3], s.ResP(6525));
        txt(DruckTabs[4], s.ResP(40));
        txt(DruckTabs[5], s.ResP(7035));
        pp.lf(1);
        txt(0, s.ResP(7040));
        txt(DruckTabs[3], s.ResP(7045));
        txt(DruckTabs[4], s.ResP(1395));
    }
}

} // namespace address
