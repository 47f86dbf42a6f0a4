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
// The copied rows are sorted by the result grid itself; grouping, dropping
// and hiding then run on the sorted rows in memory, and the result grid is
// written once with the group rows. The result grid's redraw and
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

namespace plan {

// A row of a result grid while its list is built: columns 2, 4, 5, 6, 10
// and 11, and whether it is hidden as a repeat of the row above.
struct SGBZPlanBearb02Frm::GemeinsamZeile {
    std::string nr, text, gemeinsam, gewerk, balkenGewerk, taskId;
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

} // namespace

int16_t SGBZPlanBearb02Frm::aktiveSeite() const { return int16_t(SSTab.selectedIndex() - 1); }

void SGBZPlanBearb02Frm::GeneriereGemeinsames(int16_t Auswahl)
{
    if (Auswahl < 0 || Auswahl > 2)
        return;
    grid::Spread& ss = SS(0);
    grid::Spread& t = SS(int16_t(Auswahl + 1));
    AufbauKlammer klammer(t, BZPG);

    // Prepare and copy.
    t.setReDraw(false);
    t.setMaxRows(0);
    t.setMaxRows(ss.MaxRows());
    int32_t n = 0;
    for (int32_t r = 1; r <= ss.MaxRows(); ++r) {
        if (Auswahl < 2) {
            const std::string gemeinsam = base::RTrim(ss.cellText(5, r));
            if (gemeinsam.empty())
                continue;
            ++n;
            const std::string gewerk = base::RTrim(ss.cellText(6, r));
            t.SetText(4, n, base::Variant(base::RTrim(ss.cellText(4, r))));
            t.SetText(5, n, base::Variant(gemeinsam));
            t.SetText(6, n, base::Variant(gewerk));
            t.SetText(10, n, base::Variant(gewerk));
            t.SetText(8, n, base::Variant(base::RTrim(ss.cellText(8, r))));
            t.SetText(9, n, base::Variant(base::RTrim(ss.cellText(9, r))));
        } else {
            const std::string gewerk = ss.cellText(6, r);
            if (base::RTrim(gewerk).empty())
                continue;
            ++n;
            t.SetText(2, n, base::Variant(ss.cellText(2, r)));
            t.SetText(4, n, base::Variant(ss.cellText(4, r)));
            t.SetText(5, n, base::Variant(ss.cellText(5, r)));
            t.SetText(6, n, base::Variant(gewerk));
            t.SetText(10, n, base::Variant(gewerk));
            t.SetText(8, n, base::Variant(ss.cellText(8, r)));
            t.SetText(9, n, base::Variant(ss.cellText(9, r)));
        }
        t.SetText(11, n, base::Variant(ss.cellText(21, r)));
    }
    t.setMaxRows(n);

    // Sort by the tab's keys; equal keys keep the position grid's order.
    const std::vector<int32_t> schluessel = Auswahl == 0   ? std::vector<int32_t>{5}
                                            : Auswahl == 1 ? std::vector<int32_t>{5, 6}
                                                           : std::vector<int32_t>{6, 2};
    t.Sort(-1, -1, -1, -1, grid::SortByRow, schluessel,
           std::vector<int>(schluessel.size(), grid::SortKeyOrderAscending));

    std::vector<GemeinsamZeile> zeilen(std::size_t(t.MaxRows()));
    for (int32_t r = 1; r <= t.MaxRows(); ++r) {
        GemeinsamZeile& z = zeilen[std::size_t(r - 1)];
        z.nr = t.cellText(2, r);
        z.text = t.cellText(4, r);
        z.gemeinsam = t.cellText(5, r);
        z.gewerk = t.cellText(6, r);
        z.balkenGewerk = t.cellText(10, r);
        z.taskId = t.cellText(11, r);
    }

    // Runs of rows with one Gemeinsamkeit, and the rows a predicate drops.
    auto laeufe = [&zeilen](auto&& behalten) {
        std::vector<GemeinsamZeile> rest;
        rest.reserve(zeilen.size());
        for (std::size_t a = 0; a < zeilen.size();) {
            std::size_t b = a + 1;
            while (b < zeilen.size() && zeilen[b].gemeinsam == zeilen[a].gemeinsam)
                ++b;
            if (behalten(a, b))
                std::move(zeilen.begin() + std::ptrdiff_t(a), zeilen.begin() + std::ptrdiff_t(b),
                          std::back_inserter(rest));
            a = b;
        }
        zeilen = std::move(rest);
    };
    if (Auswahl < 2) {
        // A Gemeinsamkeit that only one position carries is no group.
        laeufe([](std::size_t a, std::size_t b) { return b - a > 1; });
    }
    if (Auswahl == 0) {
        for (GemeinsamZeile& z : zeilen)
            z.gewerk.clear();
    } else if (Auswahl == 1) {
        // A group stays when its positions name two different trades; no
        // trade counts as a trade of its own.
        laeufe([&zeilen](std::size_t a, std::size_t b) {
            for (std::size_t i = a + 1; i < b; ++i)
                if (zeilen[i].gewerk != zeilen[i - 1].gewerk)
                    return true;
            return false;
        });
    }
    // Only the first row of each group stays visible.
    auto schluesselText = [Auswahl](const GemeinsamZeile& z) {
        return Auswahl < 2 ? base::RTrim(z.gemeinsam) + base::RTrim(z.gewerk) : base::RTrim(z.gewerk);
    };
    for (std::size_t i = 1; i < zeilen.size(); ++i)
        zeilen[i].versteckt = schluesselText(zeilen[i]) == schluesselText(zeilen[i - 1]);

    gemeinsameBalken(Auswahl, zeilen);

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
    std::vector<GemeinsamZeile> zeilen(std::size_t(t.MaxRows()));
    for (int32_t r = 1; r <= t.MaxRows(); ++r) {
        GemeinsamZeile& z = zeilen[std::size_t(r - 1)];
        z.text = t.cellText(4, r);
        z.gemeinsam = t.cellText(5, r);
        z.gewerk = t.cellText(6, r);
        z.balkenGewerk = t.cellText(10, r);
        z.taskId = t.cellText(11, r);
        t.setRow(r);
        z.versteckt = t.RowHidden();
    }
    gemeinsameBalken(Auswahl, zeilen);
}

void SGBZPlanBearb02Frm::gemeinsameBalken(int16_t Auswahl, const std::vector<GemeinsamZeile>& zeilen)
{
    grid::Spread& t = SS(int16_t(Auswahl + 1));
    BZPG.RemoveAllTasks();
    struct Gruppe {
        std::string text, gemeinsam, gewerk;
    };
    std::vector<Gruppe> gruppen;
    int32_t i = 0;
    for (const GemeinsamZeile& z : zeilen) {
        if (!z.versteckt) {
            ++i;
            gruppen.push_back({core::G_PadRight(base::Variant(z.text), 43),
                               core::G_PadRight(base::Variant(z.gemeinsam), 10),
                               core::G_PadRight(base::Variant(z.gewerk), 10)});
        }
        const double wert = std::nearbyint(base::Val(z.taskId));
        if (!(wert >= 1 && wert <= plantrel::kMaxTaskNr))
            continue;  // a position without a bar
        const int32_t id = int32_t(wert);
        const int32_t teile = BZP.GetNumSubTasks(id);
        for (int32_t k = 1; k <= teile; ++k) {
            plantrel::Day start = 0;
            int32_t dauer = 0, spanne = 0, spannenArt = 0;
            BZP.GetSubTaskData(id, k, &start, &dauer, &spanne, &spannenArt);
            int32_t neu = 0;
            BZPG.AddTask(&neu, i, z.balkenGewerk, start, int16_t(std::clamp(dauer + 1, 1, 32767)), 0, kBlau, 1, 2,
                         plantrel::kAddNewNumber);
        }
    }

    t.setVisible(false);
    t.setMaxRows(0);
    t.setMaxRows(i);
    for (int32_t j = 1; j <= i; ++j) {
        const Gruppe& g = gruppen[std::size_t(j - 1)];
        if (Auswahl < 2) {
            t.SetText(4, j, base::Variant(g.text));
            t.SetText(5, j, base::Variant(g.gemeinsam));
        }
        t.SetText(6, j, base::Variant(g.gewerk));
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
            if (base::RTrim(t.cellText(5, j)) == base::RTrim(t.cellText(5, j - 1)))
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
