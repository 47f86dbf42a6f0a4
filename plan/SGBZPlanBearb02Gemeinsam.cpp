// The three lists beside the second chart, built from the position grid as
// it stands (the plan file is not read):
//   tab 0 SS(1) "Gemeinsame Schutzeinrichtungen": one row per Gemeinsamkeit
//         that at least two positions carry; the chart marks in red where
//         bars of different trades overlap;
//   tab 1 SS(2) "Gemeinsame Zuständigkeit": one row per (Gemeinsamkeit,
//         trade) within the Gemeinsamkeiten whose positions name at least
//         two different trades (no trade counts as one);
//   tab 2 SS(3) "Zuständige Gewerke": one row per trade named.
// The chart row of a group carries a bar for every part of every member's
// bar in BZP, captioned with the member's trade.
//
// The rows are read from the position grid without copies and sorted in
// the result grid's order (grid::Spread::SortOrder); grouping, dropping and
// hiding run on them in memory, and the result grid is written once with
// the group rows. The result grid's redraw and
// visibility and the chart's automatic redraw are restored on every path,
// also when a grid or chart call fails half-way.
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/plantrel/Dispatch.h"
#include "core/ValueHelpers.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

namespace plan {

// A row of a result grid while its list is built: columns 2, 4, 5, 6, 10
// and 11 (texts of the position grid or of the result grid, not copied),
// and whether it is hidden as a repeat of the row above.
struct SGBZPlanBearb02Frm::GemeinsamZeile {
    std::string_view nr, text, gemeinsam, gewerk, balkenGewerk, taskId;
    bool versteckt = false;
};

namespace {

// Keeps a result grid and the second chart usable whatever happens to the
// build: redraw on, visibility as before the build, automatic redraw on.
class AufbauKlammer {
public:
    AufbauKlammer(grid::Spread& t, plantrel::PlantrelCtrl& bzpg) : t_(t), bzpg_(bzpg), sichtbar_(t.Visible()) {}
    ~AufbauKlammer()
    {
        try {
            if (!bzpg_.AutoRedraw())
                bzpg_.setAutoRedraw(true);
            if (t_.Visible() != sichtbar_)
                t_.setVisible(sichtbar_);
            if (!t_.ReDraw())
                t_.setReDraw(true);
        } catch (...) {
            // The build's own error reaches the caller; restoring adds none.
        }
    }
    AufbauKlammer(const AufbauKlammer&) = delete;
    AufbauKlammer& operator=(const AufbauKlammer&) = delete;

private:
    grid::Spread& t_;
    plantrel::PlantrelCtrl& bzpg_;
    bool sichtbar_;
};

constexpr int32_t kRot = 0x0000FF;   // RGB(255, 0, 0)
constexpr int32_t kBlau = 0xFF0000;  // the second chart's bars

std::string_view rechtsGekuerzt(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// The text left-aligned in breite characters.
std::string aufgefuellt(std::string_view s, int16_t breite)
{
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        return core::G_PadRight(base::Variant(std::string(s)), breite);
    std::string t(s.substr(0, std::size_t(breite)));
    t.resize(std::size_t(breite), ' ');
    return t;
}

// The task number a text names, as Val reads it and rounded; plain digits
// are read directly.
double taskNummer(std::string_view s)
{
    if (!s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int32_t v = 0;
        for (char c : s)
            v = v * 10 + (c - '0');
        return v;
    }
    return std::nearbyint(base::Val(s));
}

} // namespace

int16_t SGBZPlanBearb02Frm::aktiveSeite() const { return int16_t(SSTab.selectedIndex() - 1); }

void SGBZPlanBearb02Frm::seitenRasterZeigen()
{
    const int16_t seite = aktiveSeite();
    for (int16_t g = 1; g <= 3; ++g)
        if (SS(g).Visible() != (g == seite + 1))
            SS(g).setVisible(g == seite + 1);
}

void SGBZPlanBearb02Frm::GeneriereGemeinsames(int16_t Auswahl)
{
    if (Auswahl < 0 || Auswahl > 2)
        return;
    grid::Spread& ss = SS(0);
    grid::Spread& t = SS(int16_t(Auswahl + 1));
    AufbauKlammer klammer(t, BZPG);
    t.setReDraw(false);
    t.setMaxRows(0);

    // The positions the tab lists: tabs 0 and 1 by Gemeinsamkeit (texts
    // right-trimmed), tab 2 by trade (texts as they stand).
    // The rows' buffer keeps its room from build to build (only the room: it
    // is emptied first), so that large plans do not map fresh memory for
    // every build.
    static thread_local std::vector<GemeinsamZeile> zeilen;
    zeilen.clear();
    zeilen.reserve(std::size_t(ss.MaxRows()));
    for (int32_t r = 1; r <= ss.MaxRows(); ++r) {
        GemeinsamZeile z;
        if (Auswahl < 2) {
            z.gemeinsam = rechtsGekuerzt(ss.cellTextRef(5, r));
            if (z.gemeinsam.empty())
                continue;
            z.text = rechtsGekuerzt(ss.cellTextRef(4, r));
            z.gewerk = rechtsGekuerzt(ss.cellTextRef(6, r));
        } else {
            z.gewerk = ss.cellTextRef(6, r);
            if (rechtsGekuerzt(z.gewerk).empty())
                continue;
            z.nr = ss.cellTextRef(2, r);
            z.text = ss.cellTextRef(4, r);
            z.gemeinsam = ss.cellTextRef(5, r);
        }
        z.balkenGewerk = z.gewerk;
        z.taskId = ss.cellTextRef(21, r);
        zeilen.push_back(z);
    }

    // Sorted by the tab's keys as the result grid sorts; equal keys keep
    // the position grid's order. The steps below work on the order.
    std::vector<int32_t> folge;
    {
        std::vector<std::vector<std::string_view>> schluessel(Auswahl == 0 ? 1 : 2);
        for (auto& k : schluessel)
            k.reserve(zeilen.size());
        for (const GemeinsamZeile& z : zeilen) {
            schluessel[0].push_back(Auswahl < 2 ? z.gemeinsam : z.gewerk);
            if (Auswahl > 0)
                schluessel[1].push_back(Auswahl == 1 ? z.gewerk : z.nr);
        }
        folge = grid::Spread::SortOrder(schluessel, std::vector<int>(schluessel.size(), grid::SortKeyOrderAscending));
    }
    auto zeile = [&folge](std::size_t i) -> GemeinsamZeile& { return zeilen[std::size_t(folge[i])]; };

    // Runs of rows with one Gemeinsamkeit, and the rows a predicate drops.
    auto laeufe = [&](auto&& behalten) {
        std::size_t n = 0;
        for (std::size_t a = 0; a < folge.size();) {
            std::size_t b = a + 1;
            while (b < folge.size() && zeile(b).gemeinsam == zeile(a).gemeinsam)
                ++b;
            if (behalten(a, b))
                for (std::size_t i = a; i < b; ++i)
                    folge[n++] = folge[i];  // n <= i: the rows kept move up
            a = b;
        }
        folge.resize(n);
    };
    if (Auswahl < 2) {
        // A Gemeinsamkeit that only one position carries is no group.
        laeufe([](std::size_t a, std::size_t b) { return b - a > 1; });
    }
    if (Auswahl == 0) {
        for (GemeinsamZeile& z : zeilen)
            z.gewerk = {};
    } else if (Auswahl == 1) {
        // A group stays when its positions name two different trades; no
        // trade counts as a trade of its own.
        laeufe([&](std::size_t a, std::size_t b) {
            for (std::size_t i = a + 1; i < b; ++i)
                if (zeile(i).gewerk != zeile(i - 1).gewerk)
                    return true;
            return false;
        });
    }
    // Only the first row of each group stays visible. The group is the pair
    // of Gemeinsamkeit and trade (tab 2: the trade).
    for (std::size_t i = 1; i < folge.size(); ++i) {
        GemeinsamZeile& z = zeile(i);
        const GemeinsamZeile& oben = zeile(i - 1);
        z.versteckt = rechtsGekuerzt(z.gewerk) == rechtsGekuerzt(oben.gewerk) &&
                      (Auswahl == 2 || rechtsGekuerzt(z.gemeinsam) == rechtsGekuerzt(oben.gemeinsam));
    }

    gemeinsameBalken(Auswahl, zeilen, folge);

    // Row heights of the position grid.
    if (ss.MaxRows() >= 1) {
        const double hoehe = ss.RowHeight(1);
        for (int32_t r = 1; r <= t.MaxRows(); ++r)
            if (t.RowHeight(r) > 0)
                t.setRowHeight(r, hoehe);
    }
    t.setReDraw(true);

    if (Auswahl == 0)
        forms::SendMessage(BZPG.hWnd(), plantrel::kMsgOverlapMarks, forms::WPARAM(kRot), 0);
}

void SGBZPlanBearb02Frm::ShowGemeinsameBalken(int16_t Auswahl)
{
    if (Auswahl < 0 || Auswahl > 2)
        return;
    grid::Spread& t = SS(int16_t(Auswahl + 1));
    AufbauKlammer klammer(t, BZPG);
    // The rows' texts are copied: the grid is emptied while they are used.
    const int32_t n = t.MaxRows();
    std::vector<std::string> texte;
    texte.reserve(std::size_t(n) * 5);
    for (int32_t r = 1; r <= n; ++r)
        for (int32_t c : {4, 5, 6, 10, 11})
            texte.push_back(t.cellText(c, r));
    std::vector<GemeinsamZeile> zeilen(static_cast<std::size_t>(n));
    for (int32_t r = 1; r <= n; ++r) {
        GemeinsamZeile& z = zeilen[std::size_t(r - 1)];
        const std::string* s = &texte[std::size_t(r - 1) * 5];
        z.text = s[0];
        z.gemeinsam = s[1];
        z.gewerk = s[2];
        z.balkenGewerk = s[3];
        z.taskId = s[4];
        t.setRow(r);
        z.versteckt = t.RowHidden();
    }
    std::vector<int32_t> folge(zeilen.size());
    std::iota(folge.begin(), folge.end(), 0);
    gemeinsameBalken(Auswahl, zeilen, folge);
}

void SGBZPlanBearb02Frm::gemeinsameBalken(int16_t Auswahl, const std::vector<GemeinsamZeile>& zeilen,
                                          const std::vector<int32_t>& folge)
{
    grid::Spread& t = SS(int16_t(Auswahl + 1));
    BZPG.RemoveAllTasks();
    // The groups: their first rows.
    std::vector<int32_t> gruppen;
    int32_t i = 0;
    for (int32_t nr : folge) {
        const GemeinsamZeile& z = zeilen[std::size_t(nr)];
        if (!z.versteckt) {
            ++i;
            gruppen.push_back(nr);
        }
        const double wert = taskNummer(z.taskId);
        if (!(wert >= 1 && wert <= plantrel::kMaxTaskNr))
            continue;  // a position without a bar
        const int32_t id = int32_t(wert);
        const int32_t teile = BZP.GetNumSubTasks(id);
        const std::string beschriftung(z.balkenGewerk);
        for (int32_t k = 1; k <= teile; ++k) {
            plantrel::Day start = 0;
            int32_t dauer = 0, spanne = 0, spannenArt = 0;
            BZP.GetSubTaskData(id, k, &start, &dauer, &spanne, &spannenArt);
            int32_t neu = 0;
            BZPG.AddTask(&neu, i, beschriftung, start, int16_t(std::clamp(dauer + 1, 1, 32767)), 0, kBlau, 1, 2,
                         plantrel::kAddNewNumber);
        }
    }

    t.setVisible(false);
    t.setMaxRows(0);
    t.setMaxRows(i);
    for (int32_t j = 1; j <= i; ++j) {
        const GemeinsamZeile& g = zeilen[std::size_t(gruppen[std::size_t(j - 1)])];
        if (Auswahl < 2) {
            t.SetText(4, j, base::Variant(aufgefuellt(g.text, 43)));
            t.SetText(5, j, base::Variant(aufgefuellt(g.gemeinsam, 10)));
        }
        t.SetText(6, j, base::Variant(aufgefuellt(g.gewerk, 10)));
    }
    if (Auswahl == 1) {
        // The Gemeinsamkeit groups are fenced off by a line along their top.
        auto rand = [&t](int32_t col, int32_t row, int art) {
            t.setCol(col);
            t.setRow(row);
            t.setCellBorderStyle(grid::BorderStyleSolid);
            t.setCellBorderType(art);
            t.setAction(grid::ActionSetCellBorder);
        };
        for (int32_t j = 2; j <= i; ++j) {
            if (rechtsGekuerzt(t.cellTextRef(5, j)) == rechtsGekuerzt(t.cellTextRef(5, j - 1)))
                continue;
            rand(-1, j, grid::BorderTypeTop);
            for (int32_t c : {4, 7})
                rand(c, j, grid::BorderTypeTop | grid::BorderTypeRight);
        }
    }

    BZPG.setAutoRedraw(false);
    BZPG.setNumRows(i + 1);
    BZPG.setAutoRedraw(true);
    BZPG.Redraw();
}

} // namespace plan
