// The chart on a form: overlap marks through its window message, the
// question before a bar of several parts goes, and the dispatch ids.
#include "controls/plantrel/Plantrel.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace plantrel::testing {
namespace {

class ChartForm : public forms::Form {
public:
    ChartForm() : Form("ChartFrm") { setClientSize(9000, 4000); }
    PlantrelCtrl BZPG{this, "BZPG", {0, 0, 9000, 4000}};
};

class PlantrelForm : public forms::FormsTest {
protected:
    PlantrelForm()
    {
        f.Show();
        f.BZPG.setNumRows(4);
    }
    std::int32_t bar(std::int32_t row, const std::string& trade, Day start, std::int16_t days)
    {
        std::int32_t id = 0;
        f.BZPG.AddTask(&id, row, trade, start, days, 0, 0xFF0000, 1, kCalendarDays, kAddNewNumber);
        return id;
    }
    ChartForm f;
};

TEST_F(PlantrelForm, OverlapMarksOfTheCommonInstallationsList)
{
    // Row 1: trades 10 and 20 overlap on 5.1.-7.1.; row 2: the same trade
    // twice (also in other letter case); row 3: one bar; row 4: two trades
    // without overlap, then a third inside the second.
    bar(1, "10", kMon1, 7);
    bar(1, "20", kFri5, 10);
    bar(2, "Maler", kMon1, 7);
    bar(2, "MALER", kMon1 + 2, 7);
    bar(3, "10", kMon1, 20);
    bar(4, "10", kMon1, 3);
    bar(4, "20", kMon8, 10);
    bar(4, "30", kMon8 + 2, 2);
    const auto before = f.BZPG.NumTasks();
    ASSERT_NE(f.BZPG.hWnd(), 0);
    forms::SendMessage(f.BZPG.hWnd(), kMsgOverlapMarks, 0x0000FF, 0);
    EXPECT_EQ(f.BZPG.overlapMarks(), (std::vector<OverlapMark>{
                                         {1, kFri5, kSun7, 0x0000FF, 0},
                                         {4, kMon8 + 2, kMon8 + 3, 0x0000FF, 0},
                                     }));
    // Marks are not bars: not counted, not numbered, not in any buffer.
    EXPECT_EQ(f.BZPG.NumTasks(), before);
    EXPECT_EQ(f.BZPG.GetLinksBufferSize(), 0);
    // Sent again, the marks are made anew; a pattern outside 0..7 is 1.
    forms::SendMessage(f.BZPG.hWnd(), kMsgOverlapMarks, 0x00FF00, 9);
    ASSERT_EQ(f.BZPG.overlapMarks().size(), 2u);
    EXPECT_EQ(f.BZPG.overlapMarks()[0].pattern, 1);
    EXPECT_EQ(f.BZPG.overlapMarks()[0].colour, 0x00FF00);
    // Emptying the chart takes them too.
    f.BZPG.RemoveAllTasks();
    EXPECT_TRUE(f.BZPG.overlapMarks().empty());
}

TEST_F(PlantrelForm, AnOverlapMarkEndsWithTheEarlierBar)
{
    bar(1, "10", kMon1, 10);
    bar(1, "20", kMon1 + 2, 3);
    bar(1, "30", kMon1 + 9, 5);
    f.BZPG.SetOverlapMarks(0xFF, 0);
    EXPECT_EQ(f.BZPG.overlapMarks(), (std::vector<OverlapMark>{
                                         {1, kMon1 + 2, kMon1 + 4, 0xFF, 0},
                                         {1, kMon1 + 9, kMon1 + 9, 0xFF, 0},
                                     }));
}

// The chart asks in the name of the program that hosts it.
TEST_F(PlantrelForm, QuestionsCarryTheHostProgramsTitleNotTheControls)
{
    const std::string vorher = forms::App().Title;
    for (const char* titel : {"Zelm Custra", "Anderes Programm"}) {
        SCOPED_TRACE(titel);
        forms::App().Title = titel;
        const auto nr = bar(1, "10", kMon1, 10);
        f.BZPG.CutSubTask(nr, kMon1 + 4);
        ui.answerMsgBox(forms::vbOK, "mehreren Teilen");
        EXPECT_EQ(f.BZPG.RemoveTask(nr), 1);
        ASSERT_FALSE(ui.messageBoxes().empty());
        EXPECT_EQ(ui.messageBoxes().back().caption, titel);
    }
    forms::App().Title = vorher;
}

TEST_F(PlantrelForm, RemovingABarOfSeveralPartsAsksTheUser)
{
    bar(1, "10", kMon1, 10);
    f.BZPG.CutSubTask(1, kMon1 + 4);
    ui.answerMsgBox(forms::vbCancel, "mehreren Teilen");
    EXPECT_EQ(f.BZPG.RemoveTask(1), -1);
    EXPECT_EQ(f.BZPG.NumTasks(), 1);
    ui.answerMsgBox(forms::vbOK, "mehreren Teilen");
    EXPECT_EQ(f.BZPG.RemoveTask(1), 1);
    ASSERT_EQ(ui.messageBoxes().size(), 2u);
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbOKCancel + forms::vbQuestion);
    // Flag 8 and single bars go without a question (any box would fail).
    const auto again = bar(1, "10", kMon1, 10);
    f.BZPG.CutSubTask(again, kMon1 + 4);
    EXPECT_EQ(f.BZPG.RemoveTask(again, kNoQuestion), 1);
    bar(2, "20", kMon1, 10);
    EXPECT_EQ(f.BZPG.RemoveLine(2, kRemoveLineBars), 1);
}

TEST_F(PlantrelForm, AutoRedrawHoldsBackRepaints)
{
    EXPECT_EQ(f.BZPG.TypeName(), "Plantrel");
    const int start = f.BZPG.repaintRequests();
    f.BZPG.setAutoRedraw(false);
    bar(1, "10", kMon1, 3);
    f.BZPG.setNumRows(3);
    EXPECT_EQ(f.BZPG.repaintRequests(), start);
    f.BZPG.setAutoRedraw(true);
    EXPECT_EQ(f.BZPG.repaintRequests(), start + 1);
    f.BZPG.Redraw();
    EXPECT_EQ(f.BZPG.repaintRequests(), start + 2);
}

TEST(PlantrelDispatch, IdsOfTheInterface)
{
    struct Case {
        const char* name;
        std::int32_t id;
    } cases[] = {
        {"InitControl", 113}, {"SetDateTime", 45},      {"NumRows", 19},         {"NumTasks", 31},
        {"AddTask", 98},      {"RemoveTask", 50},       {"GetLinks", 92},        {"SetLinks", 93},
        {"GetLinksBufferSize", 94}, {"GetVorg2Task", 73}, {"EditBeziehung", 74}, {"RemoveBeziehung", 55},
        {"GetTaskData2Link", 101}, {"RecalcBeziehungen", 124}, {"TaskCaption", 160}, {"ZNr", 157},
        {"TaskNr", 156},      {"FS", 152},              {"IsMileStone", 155},    {"GetDrawObjBufferSize", 87},
        {"SetDrawingObjects", 88}, {"GetSubTaskEndDate", 142}, {"hWnd", -515},  {"ApplyTextToAll", 111},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dispidOf(c.name), c.id) << c.name;
        EXPECT_EQ(memberName(c.id), c.name);
    }
    EXPECT_EQ(dispidOf("addtask"), 98);
    EXPECT_EQ(dispidOf("OnNewBauEnde"), std::nullopt);  // events are not members
    EXPECT_EQ(dispidOf("Nichts"), std::nullopt);
    std::set<std::int32_t> members, events;
    for (const auto& e : dispatchTable()) {
        auto& ids = e.kind == MemberKind::Event ? events : members;
        EXPECT_TRUE(ids.insert(e.dispid).second) << e.name << " repeats id " << e.dispid;
    }
}

} // namespace
} // namespace plantrel::testing
