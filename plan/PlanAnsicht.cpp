// Reading and writing the plan window's view file.
#include "plan/PlanAnsicht.h"

#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "platform/ini/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace plan {

const std::array<double, 22> kSpaltenBasisBreite = {0, 3, 7, 3, 30, 7, 10, 2, 7, 6, 7, 2, 3, 3, 3, 3, 3, 9, 10, 10, 10, 5};

namespace {

// The grid's date columns: start, end and change date.
constexpr int kDatumsSpalten[] = {8, 10, 17};

// A date column at least as wide as the widest date in the grid's font:
// every digit is measured in every place of "dd.mm.yyyy", so a font with
// digits of unequal width shows every date whole too. A wider column keeps
// its width; one of width 0 (hidden by the view) stays so, and a hidden
// one keeps its hidden state.
void DatumsSpaltenAnpassen(grid::Spread& ss)
{
    std::vector<std::string> daten;
    for (char z = '0'; z <= '9'; ++z)
        daten.push_back(std::string(2, z) + "." + std::string(2, z) + "." + std::string(4, z));
    const double noetig = ss.TextColWidth(daten);
    for (int c : kDatumsSpalten)
        if (c <= ss.MaxCols() && ss.ColWidth(c) > 0 && ss.ColWidth(c) < noetig)
            ss.setColWidth(c, noetig);
}

constexpr const char* kAllg = "ALLGEMEIN";
constexpr const char* kSS = "SS";
constexpr const char* kBZP = "BZP";

// The keys of one section as the file holds them, read once: a view has
// some sixty keys, and the profile functions read the file for each one.
class Sektion {
public:
    explicit Sektion(std::vector<std::string> eintraege) : eintraege_(std::move(eintraege)) {}
    // The value of the first matching key, as the profile functions give
    // it (trimmed, enclosing quotes removed, at most 254 characters), or
    // the default.
    std::string text(const std::string& key, const std::string& deflt) const
    {
        for (const std::string& e : eintraege_) {
            std::size_t gleich = e.find('=');
            if (gleich == std::string::npos || !gleicherName(e.substr(0, gleich), key))
                continue;
            std::string v = trim(e.substr(gleich + 1));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v.substr(0, 254);
        }
        return trim(deflt);
    }

private:
    static bool gleicherName(const std::string& a, const std::string& b)
    {
        std::string x = trim(a);
        if (x.size() != b.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    static std::string trim(const std::string& t)
    {
        std::size_t a = t.find_first_not_of(std::string(" \t\0", 3));
        if (a == std::string::npos)
            return {};
        return t.substr(a, t.find_last_not_of(std::string(" \t\0", 3)) - a + 1);
    }
    std::vector<std::string> eintraege_;
};

// One key converted by its type; a value that does not convert gives the
// key's default, and reading goes on with the next key.
int16_t i16(const Sektion& s, const std::string& k, int16_t d)
{
    try {
        return base::CInt(base::Variant(s.text(k, std::to_string(d))));
    } catch (const base::RuntimeError& e) {
        if (e.number() != 13 && e.number() != 6)
            throw;
        return d;
    }
}
int32_t i32(const Sektion& s, const std::string& k, int32_t d)
{
    try {
        return base::CLng(base::Variant(s.text(k, std::to_string(d))));
    } catch (const base::RuntimeError& e) {
        if (e.number() != 13 && e.number() != 6)
            throw;
        return d;
    }
}
bool flag(const Sektion& s, const std::string& k) { return i16(s, k, -1) != 0; }

// The keys of one section, set by fertig() into the section's entries as
// the file holds them: a key the file has keeps its place and spelling, a
// new key is appended, and every other key of the section stays. The
// caller writes the section only when fertig() changed it.
class SektionSchreiben {
public:
    explicit SektionSchreiben(std::vector<std::string>& zeilen) : zeilen_(zeilen) { werte_.reserve(64); }
    void operator()(std::string_view key, std::string_view wert)
    {
        Wert& w = werte_.emplace_back();
        w.keyLaenge = std::min(key.size(), sizeof w.key);
        std::memcpy(w.key, key.data(), w.keyLaenge);
        w.wert.assign(wert);
    }
    void operator()(std::string_view key, int32_t wert)
    {
        char text[16];
        auto [ende, fehler] = std::to_chars(text, text + sizeof text, wert);
        (void)fehler;  // an int32 always fits
        (*this)(key, std::string_view(text, std::size_t(ende - text)));
    }
    // Sets the collected keys; true when the entries changed.
    bool fertig()
    {
        bool geaendert = false;
        std::vector<bool> gesetzt(werte_.size(), false);
        // Each value goes to the first line of its key; the keys are
        // distinct, so a line matches one value at most. The search for a
        // line's value starts after the value found last: the file mostly
        // holds the keys in the order they are written.
        std::size_t naechster = 0;
        for (std::string& z : zeilen_) {
            std::size_t gleich = z.find('=');
            if (gleich == std::string::npos || werte_.empty())
                continue;
            const std::string_view key(z.data(), gleich);
            for (std::size_t n = 0; n < werte_.size(); ++n) {
                const std::size_t i = (naechster + n) % werte_.size();
                if (!gleich_(key, werte_[i].name()))
                    continue;
                naechster = i + 1;
                if (!gesetzt[i]) {
                    gesetzt[i] = true;
                    if (z.compare(gleich + 1, std::string::npos, werte_[i].wert) != 0) {
                        z.replace(gleich + 1, std::string::npos, werte_[i].wert);
                        geaendert = true;
                    }
                }
                break;
            }
        }
        for (std::size_t i = 0; i < werte_.size(); ++i) {
            if (gesetzt[i])
                continue;
            zeilen_.push_back(std::string(werte_[i].name()) + "=" + werte_[i].wert);
            geaendert = true;
        }
        return geaendert;
    }

private:
    struct Wert {
        char key[40];  // the keys are this routine's own and short
        std::size_t keyLaenge = 0;
        std::string wert;
        std::string_view name() const { return std::string_view(key, keyLaenge); }
    };
    static bool gleich_(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    std::vector<std::string>& zeilen_;
    std::vector<Wert> werte_;
};

// The three sections, read in one go.
std::vector<std::vector<std::string>> sektionenLesen(const std::string& datei)
{
    return ini::GetPrivateProfileSections({kAllg, kSS, kBZP}, datei);
}

std::string b(bool v) { return v ? "-1" : "0"; }

// "Col" and the column number of at least two digits.
std::string colKey(int i)
{
    std::string key = "Col";
    if (i >= 0 && i < 10)
        key.push_back('0');
    char ziffern[16];
    auto [ende, fehler] = std::to_chars(ziffern, ziffern + sizeof ziffern, i);
    (void)fehler;
    key.append(ziffern, ende);
    return key;
}

// The timescale keys of scale n (0..3): "TimeScaleType_n" and the others.
constexpr const char* kSkalenTyp[4] = {"TimeScaleType_0", "TimeScaleType_1", "TimeScaleType_2", "TimeScaleType_3"};
constexpr const char* kSkalenAusrichtung[4] = {"TimeScaleAlign_0", "TimeScaleAlign_1", "TimeScaleAlign_2",
                                               "TimeScaleAlign_3"};
constexpr const char* kSkalenFormat[4] = {"TimeScaleFormat_0", "TimeScaleFormat_1", "TimeScaleFormat_2",
                                          "TimeScaleFormat_3"};

} // namespace

std::string RealText(double wert)
{
    // As printf's "%.7g" of the single-precision value.
    char buf[32];
    auto [ende, fehler] = std::to_chars(buf, buf + sizeof buf, float(wert), std::chars_format::general, 7);
    (void)fehler;  // a float in general form always fits
    std::string t(buf, ende);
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
    double v = 0;
    if (base::readDecimal(t, v) != t.size() || !std::isfinite(v))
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
        // One reading of the file for all three sections; only the sections
        // that change are written, in one replacement of the file (each
        // replacement waits for the disk).
        std::vector<std::vector<std::string>> sektionen = sektionenLesen(datei);
        std::vector<std::pair<std::string_view, std::vector<std::string>>> geaendert;
        {
            SektionSchreiben w(sektionen[0]);
            w("BauzeitPlanAktiv%", a.BauzeitPlanAktiv);
            w("GZ_keitenAktiv%", a.GZ_keitenAktiv);
            w("HSplitTop&", a.HSplitTop);
            w("VSplitLeft&", a.VSplitLeft);
            w("MDIMainArrange%", a.MDIMainArrange);
            if (w.fertig())
                geaendert.emplace_back(kAllg, std::move(sektionen[0]));
        }
        {
            SektionSchreiben w(sektionen[1]);
            for (int i = 1; i <= ss.MaxCols(); ++i)
                w(colKey(i), RealText(ss.ColWidth(i)));
            if (w.fertig())
                geaendert.emplace_back(kSS, std::move(sektionen[1]));
        }
        SektionSchreiben w(sektionen[2]);
        const plantrel::PlantrelCtrl& d = z.bzp;
        w("BZP.ShowRaster", b(d.ShowRaster()));
        w("BZP.ShowQuickInfo", b(d.ShowQuickInfo()));
        w("BZP.ShowBeziehungen", b(d.ShowBeziehungen()));
        w("BZP.TaskHoehe", d.TaskHoehe());
        w("BZP.Task2TaskAbstand", d.Task2TaskAbstand());
        w("BZP.CenterBalken", b(d.CenterBalken()));
        w("BZP.AutoScrollSize", d.AutoScrollSize());
        w("BZP.ShowWeekend", b(d.ShowWeekend()));
        w("BZP.ShowLinkDialog", b(d.ShowLinkDialog()));
        w("BZP.ShowText", b(d.ShowText()));
        w("BZP.LinkMode", z.bzp.LinkMode());
        w("BZP.BarHeight", bar.GetTimeScalesHeight());
        for (int16_t n = 0; n <= 3; ++n) {
            int16_t typ = bar.TimeScaleType(n);
            if (typ == -1) {
                w(kSkalenTyp[n], 0);
                w(kSkalenAusrichtung[n], 1);
                w(kSkalenFormat[n], -1);
            } else {
                w(kSkalenTyp[n], typ);
                w(kSkalenAusrichtung[n], bar.TimeScaleTextAlign(n));
                w(kSkalenFormat[n], bar.TimeScaleTextFormat(n));
            }
        }
        w("ZoomSkala", a.ZoomSkala);
        w("BZP.WeekendDefaultColor", d.WeekendDefaultColor());
        w("BZP.WeekendDefaultPattern", d.WeekendDefaultPattern());
        if (w.fertig())
            geaendert.emplace_back(kBZP, std::move(sektionen[2]));
        if (!geaendert.empty())
            ini::WritePrivateProfileSections(geaendert, datei);  // the result is not examined, as for every view key
        return;
    }
    if (Modus != 1)
        return;

    // ALLGEMEIN
    auto& screen = forms::Screen();
    std::vector<std::vector<std::string>> sektionen = sektionenLesen(datei);
    const Sektion allg(std::move(sektionen[0]));
    a.BauzeitPlanAktiv = i16(allg, "BauzeitPlanAktiv%", 0);
    a.GZ_keitenAktiv = i16(allg, "GZ_keitenAktiv%", 0);
    a.HSplitTop = i32(allg, "HSplitTop&", int32_t(std::nearbyint(float(screen.Height()) / 3.0f * 2.0f)));
    a.VSplitLeft = i32(allg, "VSplitLeft&", int32_t(std::nearbyint(float(screen.Width()) / 3.0f)));
    a.MDIMainArrange = i16(allg, "MDIMainArrange%", 2);

    // SS: widths; the grid's redrawing stays off for the caller to restore.
    ss.setReDraw(false);
    const Sektion spalten(std::move(sektionen[1]));
    for (int i = 1; i <= 21; ++i) {
        double basis = kSpaltenBasisBreite[std::size_t(i)] * core::FormScaleFactor;
        std::string text = spalten.text(colKey(i), RealText(basis));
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
    DatumsSpaltenAnpassen(ss);

    // BZP: chart settings with its automatic redrawing off meanwhile.
    struct RedrawZurueck {
        plantrel::Model& m;
        bool vorher;
        ~RedrawZurueck() { m.setAutoRedraw(vorher); }
    } zurueck{z.bzp, true};
    z.bzp.setAutoRedraw(false);
    const Sektion bzp(std::move(sektionen[2]));
    plantrel::PlantrelCtrl& d = z.bzp;
    d.setShowRaster(flag(bzp, "BZP.ShowRaster"));
    d.setShowQuickInfo(flag(bzp, "BZP.ShowQuickInfo"));
    d.setShowBeziehungen(flag(bzp, "BZP.ShowBeziehungen"));
    d.setShowWeekend(flag(bzp, "BZP.ShowWeekend"));
    d.setShowText(flag(bzp, "BZP.ShowText"));
    d.setShowLinkDialog(flag(bzp, "BZP.ShowLinkDialog"));
    d.setLinkMode(i16(bzp, "BZP.LinkMode", 1));
    int16_t h = i16(bzp, "BZP.TaskHoehe", 12);
    d.setTaskHoehe(h < 9 || h > 20 ? 12 : h);
    int16_t abst = i16(bzp, "BZP.Task2TaskAbstand", 4);
    d.setTask2TaskAbstand(abst < 4 || abst > 10 ? 4 : abst);
    d.setCenterBalken(flag(bzp, "BZP.CenterBalken"));
    d.setAutoScrollSize(i16(bzp, "BZP.AutoScrollSize", 5));
    d.setWeekendDefaultColor(i32(bzp, "BZP.WeekendDefaultColor", 14671839));
    d.setWeekendDefaultPattern(i16(bzp, "BZP.WeekendDefaultPattern", 1));

    for (int16_t n = 0; n <= 3; ++n) {
        int16_t typ = i16(bzp, kSkalenTyp[n], n < 3 ? int16_t(1 << n) : 0);
        if (typ == 0)
            continue;
        int16_t idx = bar.AddTimeScale(typ, z.planBeginn, z.planEnde);
        bar.setTimeScaleTextAlign(idx, i16(bzp, kSkalenAusrichtung[n], 1));
        bar.setTimeScaleTextFormat(idx, i16(bzp, kSkalenFormat[n], -1));
    }
    a.ZoomSkala = i16(bzp, "ZoomSkala", 50);
    d.setTagesBreite(16.0 / 100.0 * a.ZoomSkala);  // the chart takes the real as a whole number
    int16_t barHeight = i16(bzp, "BZP.BarHeight", -1);
    int16_t skalen = bar.TimeScalesCount();
    if (skalen >= 1 && barHeight != -1)
        bar.setSingleTimeScaleHeight(int16_t(std::nearbyint(double(barHeight) / skalen)));
    else
        bar.setSingleTimeScaleHeight(bar.SingleTimeScaleHeight());
}

} // namespace plan
