// The lists of common protective installations, common responsibilities
// and responsible trades beside the second chart, built from the position
// grid of an opened plan.
#include "plan/SGBZPlanBearb02Frm.h"

#include "PlanTestSupport.h"

#include "platform/base/Strings.h"

#include <map>

namespace {

using plantest::Pos;

// Six measures with bars, days 4000.. (two overlapping pairs).
const std::vector<Pos> kMassnahmen = {
    {"01", 2, "Gerüst Nord", 4000, 10}, {"02", 2, "Gerüst Süd", 4005, 10}, {"03", 2, "Kran", 4020, 5},
    {"04", 2, "Netz", 4030, 4},         {"05", 2, "Netz Ost", 4032, 4},   {"06", 2, "Elektro", 4040, 2},
};

// The texts written into columns 5 and 6 of one position row. An empty string stands for a
// position without that entry.
struct Zeile {
    const char* gemeinsam;
    const char* gewerk;
};

// Each test gets the six measures in an opened editor through oeffnen(). It then reads the outcome
// from two places: the result grid with liste() and the second chart with balken().
class GemeinsamTest : public plantest::PlanTest {
protected:
    plan::SGBZPlanBearb02Frm& oeffnen(const std::vector<Zeile>& zeilen)
    {
        planAnlegen(kMassnahmen);
        // EXPECT and not ASSERT, because googletest's ASSERT macros need a function returning void
        // and this one returns a reference.
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        auto& f = *plan::gSGBZPlanBearb02;
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            // Grid rows count from 1, so entry 0 lands in row 1. Rows past the end of zeilen are
            // left as the plan loaded them.
            f.SS(0).SetText(5, int32_t(i + 1), base::Variant(std::string(zeilen[i].gemeinsam)));
            f.SS(0).SetText(6, int32_t(i + 1), base::Variant(std::string(zeilen[i].gewerk)));
        }
        return f;
    }
    void TearDown() override
    {
        // A test may have unloaded the window itself, and a failed ASSERT leaves it open, so both
        // states are handled. The window goes before the base class takes its fixture down.
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        plantest::PlanTest::TearDown();
    }
    // The result grid's rows as "text|Gemeinsamkeit|trade", trimmed.
    static std::vector<std::string> liste(plan::SGBZPlanBearb02Frm& f, int16_t tab)
    {
        // SS(0) is the position grid, so tabs 0 to 2 have their result grids in SS(1) to SS(3).
        grid::Spread& t = f.SS(int16_t(tab + 1));
        std::vector<std::string> z;
        for (int32_t r = 1; r <= t.MaxRows(); ++r)
            z.push_back(base::Trim(t.cellText(4, r)) + "|" + base::Trim(t.cellText(5, r)) + "|" +
                        base::Trim(t.cellText(6, r)));
        return z;
    }
    // The second chart's bars by row: "caption@start+length" in start order.
    static std::map<int32_t, std::vector<std::string>> balken(plan::SGBZPlanBearb02Frm& f)
    {
        std::map<int32_t, std::vector<std::string>> b;
        auto& g = f.BZPG;
        for (int32_t i = 0; i < g.NumTasks(); ++i) {
            // The loop runs over positions in the chart's task list. The other calls want the task
            // number, which has to be looked up first.
            const int32_t nr = g.GetTaskNrToIndex(i);
            b[g.ZNr(nr)].push_back(g.TaskBezeichnung(nr) + "@" + std::to_string(g.FBd(nr)) + "+" +
                                   std::to_string(g.Dauer(nr)));
        }
        for (auto& [row, v] : b)
            std::sort(v.begin(), v.end());
        return b;
    }
};

TEST_F(GemeinsamTest, EachTabListsItsGroupsWithTheBarsOfTheirMembers)
{
    struct Fall {
        const char* name;
        std::vector<Zeile> zeilen;
        // Tab 0 groups by Gemeinsamkeit, tab 1 by Gemeinsamkeit with differing trades, tab 2 by
        // trade alone.
        int16_t tab;
        std::vector<std::string> liste;
        std::vector<int32_t> balkenJeZeile;  // bars on chart rows 1..n
    };
    // In the first case rows 1 and 2 share G1 and rows 4 and 5 share G3, giving two entries of two
    // bars, while G2 stands alone and drops out. On tab 2 trade 10 occurs in rows 1, 3, 4 and 5,
    // hence four bars. The pairs A1 with 10 and A11 with 0 both read "A110" when joined, so they
    // show whether the two fields are compared separately.
    const std::vector<Fall> faelle = {
        {"a Gemeinsamkeit of one position is no group; the trade column stays empty",
         {{"G1", "10"}, {"G1", "20"}, {"G2", "10"}, {"G3", "10"}, {"G3", "10"}, {"", "30"}},
         0,
         {"Gerüst Nord|G1|", "Netz|G3|"},
         {2, 2}},
        {"one trade throughout is no common responsibility",
         {{"G1", "10"}, {"G1", "20"}, {"G2", "10"}, {"G3", "10"}, {"G3", "10"}, {"", "30"}},
         1,
         {"Gerüst Nord|G1|10", "Gerüst Süd|G1|20"},
         {1, 1}},
        {"every named trade, the single Gemeinsamkeit included; no trade is not listed",
         {{"G1", "10"}, {"G1", "20"}, {"G2", "10"}, {"G3", "10"}, {"G3", "10"}, {"G4", ""}},
         2,
         {"||10", "||20"},
         {4, 1}},
        {"a trade and no trade are two trades",
         {{"G1", "10"}, {"G1", ""}, {"G2", ""}, {"G2", ""}},
         1,
         {"Gerüst Nord|G1|10", "Gerüst Süd|G1|"},
         {1, 1}},
        {"the group shows the text of its first row after the sort",
         {{"G2", ""}, {"G1", ""}, {"G1", ""}, {"G2", ""}},
         0,
         {"Gerüst Süd|G1|", "Gerüst Nord|G2|"},
         {2, 2}},
        {"a group is its Gemeinsamkeit and trade, not the two texts run together",
         {{"A1", "05"}, {"A1", "10"}, {"A11", "0"}, {"A11", "20"}},
         1,
         {"Gerüst Nord|A1|05", "Gerüst Süd|A1|10", "Kran|A11|0", "Netz|A11|20"},
         {1, 1, 1, 1}},
        {"no Gemeinsamkeit twice gives no list", {{"G1", "10"}, {"G2", "20"}}, 0, {}, {}},
        {"positions without Gemeinsamkeit are never listed", {{"", "10"}, {"", "20"}}, 1, {}, {}},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        auto& f = oeffnen(c.zeilen);
        grid::Spread& t = f.SS(int16_t(c.tab + 1));
        // Read before the list is built, since the build has to leave the visibility as it found
        // it.
        const bool sichtbar = t.Visible();
        f.GeneriereGemeinsames(c.tab);
        EXPECT_EQ(liste(f, c.tab), c.liste);
        // The chart keeps one row more than the list has entries: two groups give three rows, and
        // an empty list still gives one.
        EXPECT_EQ(f.BZPG.NumRows(), int32_t(c.liste.size()) + 1);
        auto b = balken(f);
        std::vector<int32_t> n;
        // Indexing the map creates an empty entry for a row without bars, so such a row counts as
        // 0.
        for (int32_t r = 1; r <= int32_t(c.liste.size()); ++r)
            n.push_back(int32_t(b[r].size()));
        EXPECT_EQ(n, c.balkenJeZeile);
        // The result grid ends drawn, visible as before, its rows as high as the position grid's.
        EXPECT_TRUE(t.ReDraw());
        EXPECT_EQ(t.Visible(), sichtbar);
        for (int32_t r = 1; r <= t.MaxRows(); ++r)
            EXPECT_DOUBLE_EQ(t.RowHeight(r), f.SS(0).RowHeight(1));
        EXPECT_TRUE(f.BZPG.AutoRedraw());
        // The next case lays the plan and opens the editor again, so this one is closed first.
        forms::Unload(f);
    }
}

TEST_F(GemeinsamTest, BarsCarryTheTradeAndEveryPartOfASplitBar)
{
    auto& f = oeffnen({{"G1", "10"}, {"G1", "20"}});
    const int32_t id = f.GetTaskIDFromRow(1);
    ASSERT_GT(id, 0);
    // The first bar (days 4000..4009) cut into three parts.
    ASSERT_EQ(f.BZP.CutSubTask(id, 4003), 2);
    // The first bar now has three parts, which the loop below reads as sub-tasks 1 to 3.
    ASSERT_EQ(f.BZP.CutSubTask(id, 4006), 3);
    std::vector<std::string> soll = {"20@4005+10"};
    for (int32_t k = 1; k <= 3; ++k) {
        plantrel::Day start = 0;
        int32_t dauer = 0, spanne = 0, art = 0;
        ASSERT_EQ(f.BZP.GetSubTaskData(id, k, &start, &dauer, &spanne, &art), 1);
        // GetSubTaskData reports a length one below the Dauer that balken() prints, hence the + 1.
        soll.push_back("10@" + std::to_string(start) + "+" + std::to_string(dauer + 1));
    }
    std::sort(soll.begin(), soll.end());
    f.GeneriereGemeinsames(0);
    auto b = balken(f);
    EXPECT_EQ(b[1], soll);
    // Tab 2: the trades' rows carry their own positions' bars.
    f.GeneriereGemeinsames(2);
    b = balken(f);
    // Only position 1 has trade 10, so row 1 holds just its three parts. On tab 0 the same parts
    // shared a row with the bar of trade 20.
    EXPECT_EQ(b[1].size(), 3u);
    EXPECT_EQ(b[2], (std::vector<std::string>{"20@4005+10"}));
}

TEST_F(GemeinsamTest, RedMarksOnlyWhereBarsOfDifferentTradesOverlap)
{
    // Positions 1 and 2 overlap on days 4005..4009, 4 and 5 on 4032..4033.
    auto& f = oeffnen({{"G1", "10"}, {"G1", "20"}, {"", ""}, {"G2", "30"}, {"G2", "30"}});
    f.GeneriereGemeinsames(0);
    // Bar 1 covers days 4000 to 4009 and bar 2 days 4005 to 4014, with trades 10 and 20. The G2
    // pair overlaps too, but both bars have trade 30, so one mark remains.
    ASSERT_EQ(f.BZPG.overlapMarks().size(), 1u);
    const plantrel::OverlapMark& m = f.BZPG.overlapMarks()[0];
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(m.first, 4005);
    EXPECT_EQ(m.last, 4009);
    // Red sits in the low byte of the colour value.
    EXPECT_EQ(m.colour, 0x0000FF);
    // Bars of one trade overlap without a mark.
    f.SS(0).SetText(6, 2, base::Variant(std::string("10")));
    f.GeneriereGemeinsames(0);
    EXPECT_TRUE(f.BZPG.overlapMarks().empty());
}

TEST_F(GemeinsamTest, ShowingTheBarsReducesTheResultGridToItsVisibleRows)
{
    // No texts are set in the position grid, because this test fills the result grid by hand and
    // calls ShowGemeinsameBalken without the grouping step.
    auto& f = oeffnen({});
    grid::Spread& t = f.SS(1);
    t.setMaxRows(3);
    const char* zeilen[3][4] = {{"Gerüst", "G1", "10", "1"}, {"Gerüst Süd", "G1", "20", "2"}, {"Kran", "G2", "30", "3"}};
    for (int32_t r = 1; r <= 3; ++r) {
        t.SetText(4, r, base::Variant(std::string(zeilen[r - 1][0])));
        t.SetText(5, r, base::Variant(std::string(zeilen[r - 1][1])));
        t.SetText(6, r, base::Variant(std::string(zeilen[r - 1][2])));
        t.SetText(10, r, base::Variant(std::string(zeilen[r - 1][2])));
        // Column 11 holds the task ID that leads from a list row to the bar of its position.
        t.SetText(11, r, base::Variant(std::to_string(f.GetTaskIDFromRow(r))));
    }
    t.setRow(2);
    // Acts on the row chosen by setRow just before, so the two calls belong together in this
    // order.
    t.setRowHidden(true);
    f.ShowGemeinsameBalken(0);
    EXPECT_EQ(liste(f, 0), (std::vector<std::string>{"Gerüst|G1|10", "Kran|G2|30"}));
    // Padded as the group record holds them.
    EXPECT_EQ(t.cellText(5, 1), "G1        ");
    // The field is 43 characters wide, six for the word and 37 of padding. Measuring the word with
    // size() keeps the check right however many bytes the umlaut takes.
    EXPECT_EQ(t.cellText(4, 1).size(), std::string("Gerüst").size() + 37);
    auto b = balken(f);
    // Row 2 was hidden and is gone from the list, yet its bar stays, on the chart row of the
    // visible entry above it. The third list row therefore moves up to chart row 2.
    EXPECT_EQ(b[1], (std::vector<std::string>{"10@4000+10", "20@4005+10"}));
    EXPECT_EQ(b[2], (std::vector<std::string>{"30@4020+5"}));
    EXPECT_EQ(f.BZPG.NumRows(), 3);
}

TEST_F(GemeinsamTest, GroupsOfTheResponsibilitiesAreFencedOffAndOtherTabNumbersChangeNothing)
{
    auto& f = oeffnen({{"G1", "10"}, {"G1", "20"}, {"G2", "10"}, {"G2", "20"}});
    f.GeneriereGemeinsames(1);
    ASSERT_EQ(f.SS(2).MaxRows(), 4);
    EXPECT_EQ(f.BZPG.NumRows(), 5);
    const int32_t vorher = f.BZPG.NumTasks();
    // The values just outside the valid tabs 0 to 2. Both methods must leave the grid and the
    // chart built for tab 1 untouched.
    for (int16_t falsch : {int16_t(3), int16_t(-1)}) {
        f.GeneriereGemeinsames(falsch);
        f.ShowGemeinsameBalken(falsch);
    }
    EXPECT_EQ(f.SS(2).MaxRows(), 4);
    EXPECT_EQ(f.BZPG.NumTasks(), vorher);
    EXPECT_EQ(f.BZPG.NumRows(), 5);
}

TEST_F(GemeinsamTest, TabsPaneAndRefreshToolBuildTheListOfTheTabShown)
{
    auto& f = oeffnen({{"G1", "10"}, {"G1", "20"}, {"G2", "10"}});
    // Showing the common pane builds the list of the tab on show.
    f.SSTab.Tabs().Item(3).setSelected(true);
    EXPECT_EQ(liste(f, 2), (std::vector<std::string>{"||10", "||20"}));
    f.menAnsicht_Click(1);
    ASSERT_EQ(f.GZ_keitenAktiv, -1);
    EXPECT_TRUE(f.ToBa.Tools()("ID_GEM_ZUS_AKT").Enabled());
    // A tab click builds its own page.
    f.SSTab.Tabs().Item(1).setSelected(true);
    EXPECT_EQ(liste(f, 0), (std::vector<std::string>{"Gerüst Nord|G1|"}));
    EXPECT_TRUE(f.SS(1).Visible());
    // The refresh tool takes the text typed into the editor first.
    f.SSTab.Tabs().Item(2).setSelected(true);
    f.SS(0).setCol(6);
    f.SS(0).setRow(3);
    // Setting Col and Row only addresses the cell; this action makes it the active one, where the
    // editor is then placed.
    f.SS(0).setAction(grid::ActionActiveCell);
    f.SetCellEditor(1);
    f.SS(0).SetText(5, 3, base::Variant(std::string("G1")));
    // The 30 stands only in the editor so far. Were it not taken over before the grouping, row 3
    // would still count as trade 10 and fall into one group with row 1.
    f.It.setText("30");
    f.ToBa.ButtonClick(f.ToBa.Tools()("ID_GEM_ZUS_AKT"));
    EXPECT_EQ(liste(f, 1), (std::vector<std::string>{"Gerüst Nord|G1|10", "Gerüst Süd|G1|20", "Kran|G1|30"}));
    EXPECT_EQ(f.SS(0).cellText(6, 3), "30");
    // The chart's row height reaches the list while the pane is shown.
    f.SS(0).SetText(5, 1, base::Variant(std::string("")));
    int32_t h = 20, start = 0;
    // Row 1 has just lost its Gemeinsamkeit, so the disappearance of Gerüst Nord proves that the
    // height change rebuilt the list.
    f.BZP.OnRasterChanged(h, start);
    EXPECT_EQ(liste(f, 1), (std::vector<std::string>{"Gerüst Süd|G1|20", "Kran|G1|30"}));
}

} // namespace
