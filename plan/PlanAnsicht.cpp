// Reading and writing the plan window's view file.
#include "plan/PlanAnsicht.h"

#include "controls/plantrel/Model.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/ini/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plan {

const std::array<double, 22> kSpaltenBasisBreite = {0, 3, 7, 3, 30, 7, 10, 2, 7, 6, 7, 2, 3, 3, 3, 3, 3, 9, 10, 10, 10, 5};

namespace {

constexpr const char* kAllg = "ALLGEMEIN";
constexpr const char* kSS = "SS";
constexpr const char* kBZP = "BZP";

// One key read by its type code; a value that does not convert gives the
// key's default, and reading goes on with the next key.
base::Variant lesen(const char* sektion, const std::string& key, const std::string& deflt, const std::string& datei,
                    const char* typ)
{
    try {
        return core::Ini_GetValue(sektion, key, deflt, datei, typ);
    } catch (const base::RuntimeError& e) {
        if (e.number() != 13 && e.number() != 6)
            throw;
        return base::Variant(deflt);  // the key's default; the caller converts it
    }
}

int16_t i16(const char* s, const std::string& k, int16_t d, const std::string& f)
{
    return base::CInt(lesen(s, k, std::to_string(d), f, "I"));
}
int32_t i32(const char* s, const std::string& k, int32_t d, const std::string& f)
{
    return base::CLng(lesen(s, k, std::to_string(d), f, "L"));
}
bool flag(const char* s, const std::string& k, const std::string& f) { return i16(s, k, -1, f) != 0; }

void schreiben(const char* sektion, const std::string& key, const std::string& wert, const std::string& datei)
{
    ini::WritePrivateProfileString(sektion, key, wert, datei);  // results are not examined, as for every view key
}
void schreiben(const char* sektion, const std::string& key, int32_t wert, const std::string& datei)
{
    schreiben(sektion, key, std::to_string(wert), datei);
}
std::string b(bool v) { return v ? "-1" : "0"; }

std::string colKey(int i)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "Col%02d", i);
    return buf;
}

} // namespace

std::string RealText(double wert)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", float(wert));
    std::string t = buf;
    std::size_t p = t.find('.');
    if (p != std::string::npos)
        t.replace(p, 1, base::currentLocale().decimalSeparator);
    return t;
}

bool RealWert(const std::string& text, double& wert)
{
    std::string t;
    for (char c : text)
        if (c != ' ')
            t.push_back(c == ',' ? '.' : c);
    if (t.empty())
        return false;
    char* ende = nullptr;
    double v = std::strtod(t.c_str(), &ende);
    if (ende == t.c_str() || *ende != '\0' || !std::isfinite(v))
        return false;
    wert = v;
    return true;
}

void AnsichtLesenSchreiben(int16_t Modus, const std::string& datei, AnsichtZiel z)
{
    PlanAnsicht& a = z.ansicht;
    grid::Spread& ss = z.ss;
    auto& bar = z.bzLst;
    if (Modus == 2) {
        schreiben(kAllg, "BauzeitPlanAktiv%", a.BauzeitPlanAktiv, datei);
        schreiben(kAllg, "GZ_keitenAktiv%", a.GZ_keitenAktiv, datei);
        schreiben(kAllg, "HSplitTop&", a.HSplitTop, datei);
        schreiben(kAllg, "VSplitLeft&", a.VSplitLeft, datei);
        schreiben(kAllg, "MDIMainArrange%", a.MDIMainArrange, datei);
        for (int i = 1; i <= ss.MaxCols(); ++i)
            schreiben(kSS, colKey(i), RealText(ss.ColWidth(i)), datei);
        const BZPAnzeige& d = a.bzp;
        schreiben(kBZP, "BZP.ShowRaster", b(d.ShowRaster), datei);
        schreiben(kBZP, "BZP.ShowQuickInfo", b(d.ShowQuickInfo), datei);
        schreiben(kBZP, "BZP.ShowBeziehungen", b(d.ShowBeziehungen), datei);
        schreiben(kBZP, "BZP.TaskHoehe", d.TaskHoehe, datei);
        schreiben(kBZP, "BZP.Task2TaskAbstand", d.Task2TaskAbstand, datei);
        schreiben(kBZP, "BZP.CenterBalken", b(d.CenterBalken), datei);
        schreiben(kBZP, "BZP.AutoScrollSize", d.AutoScrollSize, datei);
        schreiben(kBZP, "BZP.ShowWeekend", b(d.ShowWeekend), datei);
        schreiben(kBZP, "BZP.ShowLinkDialog", b(d.ShowLinkDialog), datei);
        schreiben(kBZP, "BZP.ShowText", b(d.ShowText), datei);
        schreiben(kBZP, "BZP.LinkMode", z.bzp.LinkMode(), datei);
        schreiben(kBZP, "BZP.BarHeight", bar.GetTimeScalesHeight(), datei);
        for (int16_t n = 0; n <= 3; ++n) {
            const std::string s = std::to_string(n);
            int16_t typ = bar.TimeScaleType(n);
            if (typ == -1) {
                schreiben(kBZP, "TimeScaleType_" + s, 0, datei);
                schreiben(kBZP, "TimeScaleAlign_" + s, 1, datei);
                schreiben(kBZP, "TimeScaleFormat_" + s, -1, datei);
            } else {
                schreiben(kBZP, "TimeScaleType_" + s, typ, datei);
                schreiben(kBZP, "TimeScaleAlign_" + s, bar.TimeScaleTextAlign(n), datei);
                schreiben(kBZP, "TimeScaleFormat_" + s, bar.TimeScaleTextFormat(n), datei);
            }
        }
        schreiben(kBZP, "ZoomSkala", a.ZoomSkala, datei);
        schreiben(kBZP, "BZP.WeekendDefaultColor", d.WeekendDefaultColor, datei);
        schreiben(kBZP, "BZP.WeekendDefaultPattern", d.WeekendDefaultPattern, datei);
        return;
    }
    if (Modus != 1)
        return;

    // ALLGEMEIN
    auto& screen = forms::Screen();
    a.BauzeitPlanAktiv = i16(kAllg, "BauzeitPlanAktiv%", 0, datei);
    a.GZ_keitenAktiv = i16(kAllg, "GZ_keitenAktiv%", 0, datei);
    a.HSplitTop = i32(kAllg, "HSplitTop&", int32_t(std::nearbyint(float(screen.Height()) / 3.0f * 2.0f)), datei);
    a.VSplitLeft = i32(kAllg, "VSplitLeft&", int32_t(std::nearbyint(float(screen.Width()) / 3.0f)), datei);
    a.MDIMainArrange = i16(kAllg, "MDIMainArrange%", 2, datei);

    // SS: widths; the grid's redrawing stays off for the caller to restore.
    ss.setReDraw(false);
    for (int i = 1; i <= 21; ++i) {
        double basis = kSpaltenBasisBreite[std::size_t(i)] * core::FormScaleFactor;
        std::string text = ini::GetPrivateProfileString(kSS, colKey(i), RealText(basis), datei, 255);
        double w = basis;
        if (!RealWert(text, w) || w < 0)
            w = basis;
        ss.setColWidth(i, w);
    }
    for (int i = 1; i <= ss.MaxCols(); ++i) {
        if (ss.ColWidth(i) == 0) {
            ss.setCol(i);
            ss.setColHidden(true);
        }
    }
    if (ss.ColWidth(4) < 1) {
        ss.setColWidth(4, 30);
        ss.setCol(4);
    }

    // BZP: chart settings with its automatic redrawing off meanwhile.
    struct RedrawZurueck {
        plantrel::Model& m;
        bool vorher;
        ~RedrawZurueck() { m.setAutoRedraw(vorher); }
    } zurueck{z.bzp, true};
    z.bzp.setAutoRedraw(false);
    BZPAnzeige& d = a.bzp;
    d.ShowRaster = flag(kBZP, "BZP.ShowRaster", datei);
    d.ShowQuickInfo = flag(kBZP, "BZP.ShowQuickInfo", datei);
    d.ShowBeziehungen = flag(kBZP, "BZP.ShowBeziehungen", datei);
    d.ShowWeekend = flag(kBZP, "BZP.ShowWeekend", datei);
    d.ShowText = flag(kBZP, "BZP.ShowText", datei);
    d.ShowLinkDialog = flag(kBZP, "BZP.ShowLinkDialog", datei);
    z.bzp.setLinkMode(i16(kBZP, "BZP.LinkMode", 1, datei));
    int16_t h = i16(kBZP, "BZP.TaskHoehe", 12, datei);
    d.TaskHoehe = h < 9 || h > 20 ? 12 : h;
    int16_t abst = i16(kBZP, "BZP.Task2TaskAbstand", 4, datei);
    d.Task2TaskAbstand = abst < 4 || abst > 10 ? 4 : abst;
    d.CenterBalken = flag(kBZP, "BZP.CenterBalken", datei);
    d.AutoScrollSize = i16(kBZP, "BZP.AutoScrollSize", 5, datei);
    d.WeekendDefaultColor = i32(kBZP, "BZP.WeekendDefaultColor", 14671839, datei);
    d.WeekendDefaultPattern = i16(kBZP, "BZP.WeekendDefaultPattern", 1, datei);

    for (int16_t n = 0; n <= 3; ++n) {
        const std::string s = std::to_string(n);
        int16_t typ = i16(kBZP, "TimeScaleType_" + s, n < 3 ? int16_t(1 << n) : 0, datei);
        if (typ == 0)
            continue;
        int16_t idx = bar.AddTimeScale(typ, z.planBeginn, z.planEnde);
        bar.setTimeScaleTextAlign(idx, i16(kBZP, "TimeScaleAlign_" + s, 1, datei));
        bar.setTimeScaleTextFormat(idx, i16(kBZP, "TimeScaleFormat_" + s, -1, datei));
    }
    a.ZoomSkala = i16(kBZP, "ZoomSkala", 50, datei);
    d.TagesBreite = int32_t(std::nearbyint(16.0 / 100.0 * a.ZoomSkala));
    int16_t barHeight = i16(kBZP, "BZP.BarHeight", -1, datei);
    int16_t skalen = bar.TimeScalesCount();
    if (skalen >= 1 && barHeight != -1)
        bar.setSingleTimeScaleHeight(int16_t(std::nearbyint(double(barHeight) / skalen)));
    else
        bar.setSingleTimeScaleHeight(bar.SingleTimeScaleHeight());
}

} // namespace plan
