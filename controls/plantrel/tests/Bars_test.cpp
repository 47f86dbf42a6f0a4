// Bars, rows, parts and captions of the chart's model.
#include "controls/plantrel/Model.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include <gtest/gtest.h>

namespace plantrel::testing {
namespace {

// Every row of the table runs on a fresh model, so no bar or number carries over to the next case.
// Together the rows pin the limits: a duration below 1 becomes 1, fs is held to 0..100, and the
// two ends of muster differ, as 9 becomes 1 but -2 becomes 0. Rows differ too: 0 and -5 become 1,
// while -3 and 4 stay.
TEST(PlantrelBars, AddTaskClampsItsArguments)
{
    struct Case {
        std::int32_t row;
        std::int16_t dauer, fs, muster, kind;
        std::int32_t wantRow, wantDauer;
        std::int16_t wantFs, wantMuster;
        // The last day is included: three working days from Friday are Friday, Monday and Tuesday
        // (kMon8 + 1), while three calendar days end on Sunday.
        Day wantEnd;  // from kFri5
    } cases[] = {
        {0, 0, 150, 9, 5, 1, 1, 100, 1, kFri5},            // row 0, duration 0, kind 5 -> working days
        {-3, 3, -5, -2, 1, -3, 3, 0, 0, kMon8 + 1},        // row -3 kept; 3 working days end on Tuesday
        {-5, 3, 100, 7, 2, 1, 3, 100, 7, kSun7},           // 3 calendar days
        {4, -7, 50, 0, 0, 4, 1, 50, 0, kFri5},
    };
    for (const auto& c : cases) {
        Model m;
        std::int32_t id = 0;
        ASSERT_EQ(m.AddTask(&id, c.row, "B", kFri5, c.dauer, c.fs, 0x123456, c.muster, c.kind, kAddNewNumber), 1);
        EXPECT_EQ(m.ZNr(id), c.wantRow);
        EXPECT_EQ(m.Dauer(id), c.wantDauer);
        EXPECT_EQ(m.FS(id), c.wantFs);
        EXPECT_EQ(m.Muster(id), c.wantMuster);
        EXPECT_EQ(m.FEd(id), c.wantEnd) << "row " << c.row;
        EXPECT_EQ(m.Farbe(id), 0x123456);
    }
}

// The name has 45 + 6 = 51 characters, so the limit of 49 leaves four of the umlauts. They tell
// characters from bytes: in UTF-8 each takes two bytes, and a cut at 49 bytes would keep only two
// of them.
TEST(PlantrelBars, DesignationKeepsFortyNineCharacters)
{
    Model m;
    const std::string longName = std::string(45, 'x') + "äöüßÄÖ";
    const auto id = addBar(m, 1, 1, kMon1, 1, kCalendarDays, longName);
    EXPECT_EQ(m.TaskBezeichnung(id), std::string(45, 'x') + "äöüß");
    m.setTaskBezeichnung(id, "Kran");
    EXPECT_EQ(m.TaskBezeichnung(id), "Kran");
}

TEST(PlantrelBars, NumbersAndFlags)
{
    Model m;
    // The number goes back through the first argument, so a null pointer is refused with 0 even
    // when a new number is asked for.
    EXPECT_EQ(m.AddTask(nullptr, 1, "A", kMon1, 1, 0, 0, 0, 2, kAddNewNumber), 0);
    std::int32_t id = 7;
    ASSERT_EQ(m.AddTask(&id, 1, "A", kMon1, 1, 0, 0, 0, 2, kAddKeepNumber), 1);
    EXPECT_EQ(id, 7);
    // Flag 1: highest + 1, returned in the first argument.
    id = 3;
    ASSERT_EQ(m.AddTask(&id, 1, "B", kMon1, 1, 0, 0, 0, 2, kAddNewNumber), 1);
    EXPECT_EQ(id, 8);
    // Flag 2 with a number in use: -1, nothing added.
    id = 7;
    EXPECT_EQ(m.AddTask(&id, 1, "C", kMon1, 1, 0, 0, 0, 2, kAddKeepNumber), -1);
    // So does flag 0: two bars with one number could not be told apart.
    EXPECT_EQ(m.AddTask(&id, 1, "C", kMon1, 1, 0, 0, 0, 2, 0), -1);
    EXPECT_EQ(m.NumTasks(), 2);
    // Numbers must fit the six digits of the predecessor records.
    id = 1000000;
    // A number out of range answers 0, unlike one in use, which answers -1.
    EXPECT_EQ(m.AddTask(&id, 1, "D", kMon1, 1, 0, 0, 0, 2, kAddKeepNumber), 0);
    id = 0;
    ASSERT_EQ(m.AddTask(&id, 1, "E", kMon1, 1, 0, 0, 0, 2, 0), 1);
    // Flag 0 with number 0 also gives the highest number plus one: 7 and 8 are taken, so 9.
    EXPECT_EQ(id, 9);
    // Indexes count from 0 in the order the bars were added; past the last one the answer is -1.
    EXPECT_EQ(m.GetTaskNrToIndex(0), 7);
    EXPECT_EQ(m.GetTaskNrToIndex(2), 9);
    EXPECT_EQ(m.GetTaskNrToIndex(3), -1);
    EXPECT_EQ(m.TaskNr(8), 8);
    EXPECT_EQ(m.TaskNr(5), -1);
    // Absent numbers answer -1 and ignore writes.
    EXPECT_EQ(m.FEd(5), -1);
    EXPECT_EQ(m.Farbe(5), -1);
    EXPECT_EQ(m.Muster(5), -1);
    m.setFarbe(5, 1);
    m.setTaskCaption(5, 1, "x");
    EXPECT_EQ(m.NumTasks(), 3);
}

// The highest number plus one would be 1000000, which no longer fits six digits. The search then
// starts from the bottom: 1 is taken, so the new bar gets 2.
TEST(PlantrelBars, NewNumbersPastTheLimitTakeTheLowestFree)
{
    Model m;
    addBar(m, 999999, 1, kMon1, 1);
    addBar(m, 1, 1, kMon1, 1);
    std::int32_t id = 0;
    ASSERT_EQ(m.AddTask(&id, 1, "x", kMon1, 1, 0, 0, 0, 2, kAddNewNumber), 1);
    EXPECT_EQ(id, 2);
}

TEST(PlantrelBars, MilestonesHaveNoDuration)
{
    Model m;
    const auto id = addBar(m, 1, 1, kFri5, 4, kWorkDays);
    m.setIsMileStone(id, true);
    // Flags read as -1 for true and 0 for false, so a caller must not compare with 1.
    EXPECT_EQ(m.IsMileStone(id), -1);
    EXPECT_EQ(m.Dauer(id), 0);
    EXPECT_EQ(m.FEd(id), kFri5);
    // A duration written to a milestone is dropped, not stored for later.
    m.setDauer(id, 10);
    EXPECT_EQ(m.Dauer(id), 0);
    EXPECT_EQ(m.GetSubTaskEndDate(id, 0), kFri5);
    m.setIsMileStone(id, false);
    EXPECT_EQ(m.IsMileStone(id), 0);
    // Neither the 4 days from before nor the 10 written meanwhile come back: an ordinary bar
    // starts again at the shortest duration, 1.
    EXPECT_EQ(m.Dauer(id), 1);
}

// For a part of three working days dauer is 2 and span is 3. SetSubTaskData takes the same pair,
// so values read can be written back unchanged.
TEST(PlantrelBars, PartsReportTheirLengthMinusOne)
{
    Model m;
    const auto id = addBar(m, 1, 1, kFri5, 3, kWorkDays);
    EXPECT_EQ(m.GetNumSubTasks(id), 1);
    EXPECT_EQ(m.GetNumSubTasks(99), 0);
    Day start = 0;
    std::int32_t dauer = 0, span = 0, spanType = 0;
    ASSERT_EQ(m.GetSubTaskData(id, 1, &start, &dauer, &span, &spanType), 1);
    EXPECT_EQ(start, kFri5);
    EXPECT_EQ(dauer, 2);
    EXPECT_EQ(span, 3);
    EXPECT_EQ(spanType, kWorkDays);
    EXPECT_EQ(m.GetSubTaskData(id, 2, &start, &dauer, &span, &spanType), 0);
    // One null output is enough to refuse the whole call.
    EXPECT_EQ(m.GetSubTaskData(id, 1, &start, nullptr, &span, &spanType), 0);

    // Cut on Monday: Friday alone, then Monday and Tuesday.
    EXPECT_EQ(m.CutSubTask(id, kMon8), 2);
    // GetSubTaskStartDate and GetSubTaskEndDate count parts from 0, whereas GetSubTaskData and
    // SetSubTaskData count from 1. The weekend at the cut belongs to neither part.
    EXPECT_EQ(m.GetSubTaskEndDate(id, 0), kFri5);
    EXPECT_EQ(m.GetSubTaskStartDate(id, 1), kMon8);
    EXPECT_EQ(m.GetSubTaskEndDate(id, 1), kMon8 + 1);
    EXPECT_EQ(m.GetSubTaskStartDate(id, 2), -1);
    EXPECT_EQ(m.Dauer(id), 3);
    EXPECT_EQ(m.CutSubTask(id, kFri5), 0);   // nothing before the first day
    EXPECT_EQ(m.CutSubTask(id, kMon8), 0);   // at the start of part 2

    // Move part 2 a week on, as the sub-task chain restores it.
    ASSERT_EQ(m.SetSubTaskData(id, 2, kMon8 + 7, 1, 2, kWorkDays), 1);
    EXPECT_EQ(m.FEd(id), kMon8 + 8);
    // Part count + 1 adds a part; further ones are refused.
    ASSERT_EQ(m.SetSubTaskData(id, 3, kMon8 + 14, 0, 1, kCalendarDays), 1);
    // With three parts only number 4 could be added; 5 would leave a hole.
    EXPECT_EQ(m.SetSubTaskData(id, 5, kMon8 + 20, 0, 1, kCalendarDays), 0);
    EXPECT_EQ(m.GetNumSubTasks(id), 3);
    // The bar's duration is the sum of its parts' spans, 1 + 2 + 1, without the gaps between them.
    EXPECT_EQ(m.Dauer(id), 4);
    EXPECT_EQ(m.FBd(id), kFri5);
    // Writing FBd moves every part by the same days.
    m.setFBd(id, kFri5 + 7);
    // Part 2 stood at kMon8 + 7 after the move above, so another 7 days give kMon8 + 14.
    EXPECT_EQ(m.GetSubTaskStartDate(id, 1), kMon8 + 14);
    EXPECT_EQ(m.GetSubTaskStartDate(id, 2), kMon8 + 21);
}

// Setting the duration of a bar in parts changes the last part only. The cut leaves 2 + 2 days; a
// total of 6 then gives the last part 6 - 2 = 4 days, read back as span 4 and dauer 3.
TEST(PlantrelBars, DauerWritesTheLastPart)
{
    Model m;
    const auto id = addBar(m, 1, 1, kMon1, 10, kCalendarDays);
    m.setDauer(id, 4);
    EXPECT_EQ(m.FEd(id), kMon1 + 3);
    m.CutSubTask(id, kMon1 + 2);
    m.setDauer(id, 6);
    EXPECT_EQ(m.Dauer(id), 6);
    Day s;
    std::int32_t d, span, type;
    m.GetSubTaskData(id, 2, &s, &d, &span, &type);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(span, 4);
}

TEST(PlantrelBars, RemovingABarOfSeveralPartsAsksFirst)
{
    Model m;
    const auto id = addBar(m, 1, 1, kMon1, 6);
    const auto single = addBar(m, 2, 2, kMon1, 6);
    m.CutSubTask(id, kMon1 + 3);
    std::vector<std::int32_t> asked;
    bool answer = false;
    m.confirmRemoveParts = [&](std::int32_t nr) {
        asked.push_back(nr);
        return answer;
    };
    // A refused question answers -1 and keeps the bar, while 0 means there is no such bar.
    EXPECT_EQ(m.RemoveTask(id), -1);
    EXPECT_EQ(m.NumTasks(), 2);
    EXPECT_EQ(m.RemoveTask(id, kNoQuestion), 1);
    EXPECT_EQ(m.RemoveTask(single), 1);
    // One entry only: neither kNoQuestion nor a bar of a single part calls the handler.
    EXPECT_EQ(asked, std::vector<std::int32_t>{id});
    EXPECT_EQ(m.RemoveTask(id), 0);
}

// The handler removes the very bar that the outer RemoveTask is asking about. Although it answers
// true, the outer call must find the bar gone and return 0; going on with a position or pointer
// from before the question could take bar 2 instead.
TEST(PlantrelBars, AHandlerRemovingTheBarInHandLeavesNothingDangling)
{
    Model m;
    const auto id = addBar(m, 1, 1, kMon1, 6);
    addBar(m, 2, 1, kMon1, 6);
    m.CutSubTask(id, kMon1 + 3);
    m.confirmRemoveParts = [&](std::int32_t nr) {
        m.RemoveTask(nr, kNoQuestion);
        return true;
    };
    EXPECT_EQ(m.RemoveTask(id), 0);
    EXPECT_EQ(m.NumTasks(), 1);
    EXPECT_EQ(m.GetTaskNrToIndex(0), 2);
    EXPECT_EQ(m.ZNr(2), 1);
}

TEST(PlantrelBars, RowsMoveWithInsertAndRemove)
{
    Model m;
    m.setNumRows(4);
    addBar(m, 1, 1, kMon1, 1);
    addBar(m, 2, 2, kMon1, 1);
    addBar(m, 3, 3, kMon1, 1);
    std::vector<std::pair<std::int32_t, std::int32_t>> inserted;  // row, ZNr of bar 2 then
    // The handler reads the model while it runs: bar 2 is already on row 3, so the event comes
    // after the rows have moved.
    m.OnInsertLine = [&](std::int32_t& row) { inserted.emplace_back(row, m.ZNr(2)); };
    EXPECT_EQ(m.InsertLine(2), 1);
    EXPECT_EQ(inserted, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 3}}));
    EXPECT_EQ(m.NumRows(), 5);
    EXPECT_EQ(m.ZNr(1), 1);
    EXPECT_EQ(m.ZNr(3), 4);
    EXPECT_EQ(m.InsertLine(7), 0);

    std::vector<std::int32_t> removed;
    m.OnRemoveLine = [&](std::int32_t& row) {
        removed.push_back(row);
        // The handler's writes reach nothing of the chart.
        row = 99;
    };
    EXPECT_EQ(m.RemoveLine(3), 0);   // holds bar 2, no flag 1
    EXPECT_EQ(m.RemoveLine(2), 1);   // the empty row
    EXPECT_EQ(m.ZNr(2), 2);
    EXPECT_EQ(m.RemoveLine(2, kRemoveLineBars), 1);
    EXPECT_EQ(m.TaskNr(2), -1);
    EXPECT_EQ(m.ZNr(3), 2);
    // Only successful removals raise the event. Both report row 2, because removing the empty row
    // moved bar 2 up to it.
    EXPECT_EQ(removed, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(m.NumRows(), 3);
    EXPECT_EQ(m.RemoveLine(4), 0);
}

// Moving a bar shifts the rows between its old and new place by one towards the gap. Bar 1 going
// from row 1 to 3 pulls bars 2 and 3 up, and row 4 stays; bar 4 going to row 1 pushes the others
// down.
TEST(PlantrelBars, MoveAndDuplicate)
{
    Model m;
    m.setNumRows(4);
    for (std::int32_t i = 1; i <= 4; ++i)
        addBar(m, i, i, kMon1, 2);
    EXPECT_EQ(m.MoveTask(1, 3), 1);
    EXPECT_EQ(m.ZNr(1), 3);
    EXPECT_EQ(m.ZNr(2), 1);
    EXPECT_EQ(m.ZNr(3), 2);
    EXPECT_EQ(m.ZNr(4), 4);
    EXPECT_EQ(m.MoveTask(4, 1), 1);
    EXPECT_EQ(m.ZNr(2), 2);
    EXPECT_EQ(m.ZNr(4), 1);
    // The two calls number their refusals differently: MoveTask answers -1 for a bad row and 0 for
    // an unknown bar, DuplicateTask -2 and -1.
    EXPECT_EQ(m.MoveTask(4, 5), -1);
    EXPECT_EQ(m.MoveTask(9, 1), 0);

    m.setTaskCaption(2, 3, "rechts");
    EXPECT_EQ(m.DuplicateTask(9, 1), -1);
    EXPECT_EQ(m.DuplicateTask(2, 0), -2);
    EXPECT_EQ(m.DuplicateTask(2, 5), -2);
    const auto copy = m.DuplicateTask(2, 4);
    EXPECT_EQ(copy, 5);
    EXPECT_EQ(m.ZNr(copy), 4);
    EXPECT_EQ(m.TaskCaption(copy, 3), "rechts");
    EXPECT_EQ(m.FEd(copy), m.FEd(2));
}

// Empty captions on a bar without any leave it as it was, but count as a
// change of the captions like any other; a caption set later, and an empty
// one over a set one, take their slot.
TEST(PlantrelBars, EmptyCaptionsOnABarWithoutAnyCountAsAChange)
{
    Model m;
    addBar(m, 1, 1, kMon1, 3);
    const auto stand = m.CaptionStand();
    for (std::int16_t k = 1; k <= 5; ++k)
        m.setTaskCaption(1, k, "");
    EXPECT_EQ(m.CaptionStand(), stand + 5);
    // The counter moves although nothing is stored, so a bar without captions keeps an empty
    // container.
    EXPECT_TRUE(m.task(1)->captions.empty());
    for (std::int16_t k = 1; k <= 5; ++k)
        EXPECT_EQ(m.TaskCaption(1, k), "");
    m.setTaskCaption(1, 4, "unten");
    m.setTaskCaption(1, 2, "");
    EXPECT_EQ(m.TaskCaption(1, 4), "unten");
    EXPECT_EQ(m.TaskCaption(1, 2), "");
    m.setTaskCaption(1, 4, "");
    EXPECT_EQ(m.TaskCaption(1, 4), "");
    // Five empty writes and the three after them, each counted once.
    EXPECT_EQ(m.CaptionStand(), stand + 8);
}

TEST(PlantrelBars, CaptionsAndApplyTextToAll)
{
    Model m;
    addBar(m, 1, 1, kMon1, 3);
    addBar(m, 2, 2, kMon1, 3);
    for (std::int16_t k = 1; k <= 5; ++k)
        m.setTaskCaption(1, k, "c" + std::to_string(k));
    m.setTaskCaption(2, 2, "keep");
    // Bit k - 1 of the mask stands for caption k. Captions outside the mask keep their text on the
    // other bars, as "keep" shows.
    m.ApplyTextToAll(1, 1 | 4 | 16, true);  // captions 1, 3, 5
    EXPECT_EQ(m.TaskCaption(2, 1), "c1");
    EXPECT_EQ(m.TaskCaption(2, 2), "keep");
    EXPECT_EQ(m.TaskCaption(2, 3), "c3");
    EXPECT_EQ(m.TaskCaption(2, 4), "");
    EXPECT_EQ(m.TaskCaption(2, 5), "c5");
    EXPECT_EQ(m.TaskCaption(2, 6), "");
    m.ApplyTextToAll(7, 31, true);  // no such bar: nothing
    EXPECT_EQ(m.TaskCaption(2, 2), "keep");

    m.setTaskCaption(1, 1, "<ZNR>: <BEZ> <FB>-<FE> <DA> Tage, spätestens <SB>-<SE> <X>");
    // Dates are written as day.month.year, and an unknown placeholder such as <X> stays as it
    // stands.
    EXPECT_EQ(m.captionText(1, 1), "1: Bar 01.01.2024-03.01.2024 3 Tage, spätestens 01.01.2024-03.01.2024 <X>");
}

TEST(PlantrelBars, RangeAndExtremes)
{
    Model m;
    Day s = 32767, e = 0;
    m.GetMinBauBeginnMaxBauEnde(s, e);
    // Without bars the pair is inverted, start after end, which tells a caller that there are no
    // extremes.
    EXPECT_EQ(s, 32767);
    EXPECT_EQ(e, 0);
    Day rs = kMon1, re = kMon1 + 60;
    m.SetDateTime(rs, re);
    // The project's dates come from the set range only while there are no bars; from the first bar
    // on they follow the bars' extremes.
    EXPECT_EQ(m.ProjectStart(), kMon1);
    EXPECT_EQ(m.ProjectFinish(), kMon1 + 60);
    addBar(m, 1, 1, kMon8, 3);
    addBar(m, 2, 1, kFri5, 20);
    m.GetMinBauBeginnMaxBauEnde(s, e);
    EXPECT_EQ(s, kFri5);
    // Bar 2 gives both ends: 20 days from kFri5 end at kFri5 + 19, and bar 1 lies within them.
    EXPECT_EQ(e, kFri5 + 19);
    EXPECT_EQ(m.ProjectStart(), kFri5);
    EXPECT_EQ(m.ProjectFinish(), kFri5 + 19);
    m.InitControl();
    EXPECT_EQ(m.NumTasks(), 0);
}

// Overrides the model's change hook to count explicit redraws apart from ordinary changes.
class CountingModel : public Model {
public:
    int plain = 0, forced = 0;

protected:
    void changed(bool force) override { force ? ++forced : ++plain; }
};

TEST(PlantrelBars, ChangesAndExplicitRedrawsAreReported)
{
    CountingModel m;
    std::int32_t id = 0;
    m.AddTask(&id, 1, "A", kMon1, 1, 0, 0, 0, 2, kAddNewNumber | kAddRedraw);
    EXPECT_EQ(m.forced, 1);
    m.setFarbe(id, 5);
    // Exactly 1, so the AddTask with kAddRedraw above reported a forced change and no plain one
    // besides.
    EXPECT_EQ(m.plain, 1);
    m.ApplyTextToAll(id, 1, false);
    EXPECT_EQ(m.forced, 1);
}

} // namespace
} // namespace plantrel::testing
