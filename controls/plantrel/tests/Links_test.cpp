// Links between bars and the calculation along them.
#include "controls/plantrel/Model.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace plantrel::testing {
namespace {

// Predecessor 1: Monday 8.1. to Friday 12.1. (5 calendar days); successor 2:
// three calendar days, far away until the calculation places it.
class LinkTest : public ::testing::Test {
protected:
    LinkTest()
    {
        Day s = kMon1, e = kMon1 + 100;
        m.SetDateTime(s, e);
        addBar(m, 1, 1, kMon8, 5);
        addBar(m, 2, 2, kMon8 + 40, 3);
    }
    Model m;
};

TEST_F(LinkTest, EveryTypeWithPositiveNegativeAndWorkingDayLags)
{
    struct Case {
        std::int16_t type, lag, kind;
        Day start;
    } cases[] = {
        {EA, 0, kCalendarDays, kFri12 + 1},  {EA, 0, kWorkDays, kFri12 + 3},
        {EA, 2, kWorkDays, kFri12 + 5},      {EA, 2, kCalendarDays, kFri12 + 3},
        {EA, -1, kCalendarDays, kFri12},     {EA, -1, kWorkDays, kFri12},
        {EA, -3, kWorkDays, kFri12 - 2},
        {AA, 0, kWorkDays, kMon8},           {AA, 2, kWorkDays, kMon8 + 2},
        {AA, -1, kWorkDays, kFri5},          {AA, -1, kCalendarDays, kSun7},
        {EE, 0, kCalendarDays, kFri12 - 2},  {EE, 2, kWorkDays, kFri12 + 4 - 2},
        {EE, -1, kWorkDays, kFri12 - 3},
        {AE, 0, kCalendarDays, kSun7 - 2},   {AE, 2, kWorkDays, kMon8 + 1 - 2},
        {AE, -1, kWorkDays, kFri5 - 1 - 2},
    };
    for (const auto& c : cases) {
        m.RemoveAllBeziehungen();
        m.setFBd(2, kMon8 + 40);
        ASSERT_EQ(m.AddBeziehung(1, 2, c.type, c.lag, c.kind), 1);
        EXPECT_EQ(m.RecalcBeziehungen(), 1);
        EXPECT_EQ(m.FBd(2), c.start) << "type " << c.type << " lag " << c.lag << " kind " << c.kind;
        EXPECT_EQ(m.FEd(2), c.start + 2);
        EXPECT_EQ(m.FBd(1), kMon8);  // the predecessor stays
    }
}

TEST_F(LinkTest, WorkingDaySuccessorEndsOnItsCalendar)
{
    addBar(m, 3, 3, kMon8 + 40, 3, kWorkDays);
    m.AddBeziehung(1, 3, EA, 0, kWorkDays);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FBd(3), kFri12 + 3);
    EXPECT_EQ(m.FEd(3), kFri12 + 5);
    // EE: ends with the predecessor on Friday, so starts on Wednesday.
    m.EditBeziehung(1, 3, EE, 0, kWorkDays, 1);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FEd(3), kFri12);
    EXPECT_EQ(m.FBd(3), kFri12 - 2);
}

TEST_F(LinkTest, SuccessorsMoveEarlierAndKeepTheGapsOfTheirParts)
{
    m.CutSubTask(2, kMon8 + 41);
    m.SetSubTaskData(2, 2, kMon8 + 45, 1, 2, kCalendarDays);  // a gap of four days
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.GetSubTaskStartDate(2, 0), kFri12 + 1);
    EXPECT_EQ(m.GetSubTaskEndDate(2, 0), kFri12 + 1);
    EXPECT_EQ(m.GetSubTaskStartDate(2, 1), kFri12 + 6);
    EXPECT_EQ(m.GetSubTaskEndDate(2, 1), kFri12 + 7);
    // EE moves it so that its last part ends on the predecessor's end.
    m.EditBeziehung(1, 2, EE, 0, kCalendarDays, 1);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FEd(2), kFri12);
    EXPECT_EQ(m.GetSubTaskStartDate(2, 1), kFri12 - 1);
    EXPECT_EQ(m.GetSubTaskStartDate(2, 0), kFri12 - 6);
}

TEST_F(LinkTest, MilestonesLinkOnTheirDay)
{
    // A milestone on Friday 12.1. leads to bar 2; bar 1 ends on milestone 3.
    addBar(m, 3, 3, kMon1, 1, kWorkDays);
    m.setIsMileStone(3, true);
    m.AddBeziehung(1, 3, EE, 0, kWorkDays);
    m.AddBeziehung(3, 2, EA, 0, kWorkDays);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FBd(3), kFri12);
    EXPECT_EQ(m.FEd(3), kFri12);
    EXPECT_EQ(m.Dauer(3), 0);
    EXPECT_EQ(m.FBd(2), kFri12 + 3);
}

TEST_F(LinkTest, ADiamondTakesTheLatestBound)
{
    // 1 -> 3 (EA), 1 -> 4 (EA +5), 3 -> 5 and 4 -> 5: 5 follows the later.
    // Bar 6 is linked to nothing.
    m.RemoveTask(2);
    addBar(m, 6, 6, kMon1, 2);
    addBar(m, 3, 3, kMon1, 2);
    addBar(m, 4, 4, kMon1, 2);
    addBar(m, 5, 5, kMon1, 1);
    m.AddBeziehung(1, 3, EA, 0, kCalendarDays);
    m.AddBeziehung(1, 4, EA, 5, kCalendarDays);
    m.AddBeziehung(3, 5, EA, 0, kCalendarDays);
    m.AddBeziehung(4, 5, EA, 0, kCalendarDays);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FBd(3), kFri12 + 1);
    EXPECT_EQ(m.FBd(4), kFri12 + 6);
    EXPECT_EQ(m.FBd(5), kFri12 + 8);
    // Backward pass: 5 ends the project; 3 may end a day before 5 starts.
    EXPECT_EQ(m.ProjectFinish(), kFri12 + 8);
    std::int32_t nr, row, dauer, res;
    Day fb, fe, sb, se;
    // Link 0 leads to 3.
    ASSERT_EQ(m.GetTaskData2Link(0, nr, row, fb, fe, sb, se, dauer, res), 1);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(fb, kFri12 + 1);
    EXPECT_EQ(se, kFri12 + 7);
    EXPECT_EQ(sb, kFri12 + 6);
    // 1 is critical: its latest dates are its own.
    EXPECT_EQ(m.task(1)->latestStart, kMon8);
    EXPECT_EQ(m.task(1)->latestEnd, kFri12);
    // The captions show the latest dates of this calculation.
    m.setTaskCaption(3, 4, "<SB> - <SE>");
    EXPECT_EQ(m.captionText(3, 4), "18.01.2024 - 19.01.2024");
    // Bar 6 may end with the project; it stays where it is.
    EXPECT_EQ(m.task(6)->latestEnd, kFri12 + 8);
    EXPECT_EQ(m.task(6)->latestStart, kFri12 + 7);
    EXPECT_EQ(m.FBd(6), kMon1);
}

TEST_F(LinkTest, ACycleLeavesItsBarsAsTheyAre)
{
    addBar(m, 3, 3, kMon1 + 50, 2);
    addBar(m, 4, 4, kMon1 + 60, 2);
    addBar(m, 5, 5, kMon1 + 70, 2);
    addBar(m, 6, 6, kMon1 + 80, 2);
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);  // outside the cycle: calculated
    m.AddBeziehung(3, 4, EA, 0, kCalendarDays);
    m.AddBeziehung(4, 3, EA, 0, kCalendarDays);
    m.AddBeziehung(4, 5, EA, 0, kCalendarDays);  // after the cycle
    m.AddBeziehung(6, 6, EA, 0, kCalendarDays);  // a self-link
    EXPECT_EQ(m.RecalcBeziehungen(), 1);
    EXPECT_EQ(m.FBd(2), kFri12 + 1);
    EXPECT_EQ(m.FBd(3), kMon1 + 50);
    EXPECT_EQ(m.FBd(4), kMon1 + 60);
    EXPECT_EQ(m.FBd(5), kMon1 + 70);
    EXPECT_EQ(m.FBd(6), kMon1 + 80);
}

// An end bound (EE, AE) on a weekend day: a working-day successor ends on
// the next working day, never before the day its link names; a
// calendar-day successor ends on the day itself.
TEST_F(LinkTest, AnEndBoundOnAWeekendEndsAWorkingDaySuccessorOnTheNextWorkingDay)
{
    struct Case {
        std::int16_t predDays;   // calendar days of bar 1 from Monday 8.1.
        std::int16_t type, lag, linkKind;
        std::int16_t succKind;   // bar 3: three days of this calendar
        Day end;                 // bar 3's end after the calculation
    } cases[] = {
        // Bar 1 ends on Friday 12.1.
        {5, EE, 0, kCalendarDays, kWorkDays, kFri12},
        {5, EE, 1, kCalendarDays, kWorkDays, kFri12 + 3},   // Saturday -> Monday
        {5, EE, 2, kCalendarDays, kWorkDays, kFri12 + 3},   // Sunday -> Monday
        {5, EE, 3, kCalendarDays, kWorkDays, kFri12 + 3},
        {5, EE, 1, kWorkDays, kWorkDays, kFri12 + 3},
        {5, EE, -1, kCalendarDays, kWorkDays, kFri12 - 1},
        {5, EE, 1, kCalendarDays, kCalendarDays, kFri12 + 1},  // calendar days may end on Saturday
        // Bar 1 ends on Saturday 13.1. (or Sunday): a zero lag lands there.
        {6, EE, 0, kWorkDays, kWorkDays, kFri12 + 3},
        {7, EE, 0, kCalendarDays, kWorkDays, kFri12 + 3},
        {7, EE, -1, kCalendarDays, kWorkDays, kFri12 + 3},
        {7, EE, -2, kCalendarDays, kWorkDays, kFri12},
        {6, EE, 0, kCalendarDays, kCalendarDays, kFri12 + 1},
        // AE: the end bound is the day before bar 1's start (Monday 8.1.).
        {5, AE, 0, kCalendarDays, kWorkDays, kMon8},        // Sunday -> Monday
        {5, AE, -1, kCalendarDays, kWorkDays, kMon8},       // Saturday -> Monday
        {5, AE, -2, kCalendarDays, kWorkDays, kFri5},
        {5, AE, 0, kWorkDays, kWorkDays, kFri5},
        {5, AE, 1, kCalendarDays, kWorkDays, kMon8},
        {5, AE, 0, kCalendarDays, kCalendarDays, kSun7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pred " << c.predDays << " type " << c.type << " lag " << c.lag
                                          << " link kind " << c.linkKind << " succ kind " << c.succKind);
        m.RemoveTask(3);
        m.RemoveAllBeziehungen();
        m.setDauer(1, c.predDays);
        addBar(m, 3, 3, kMon8 + 40, 3, c.succKind);
        ASSERT_EQ(m.AddBeziehung(1, 3, c.type, c.lag, c.linkKind), 1);
        m.RecalcBeziehungen();
        EXPECT_EQ(m.FEd(3), c.end);
        EXPECT_EQ(m.Dauer(3), 3);
        // Never before the day the link names.
        const Day named = addDays(c.type == EE ? m.FEd(1) : m.FBd(1), c.lag - (c.type == AE), c.linkKind);
        EXPECT_GE(m.FEd(3), named);
    }
}

// A bar of working days cut into two parts of two days with two working
// days between them: moved, it keeps that interruption across weekends.
class SplitGapTest : public ::testing::Test {
protected:
    SplitGapTest()
    {
        Day s = kMon1 - 20, e = kMon1 + 100;
        m.SetDateTime(s, e);
        addBar(m, 1, 1, kMon1, 4, kind());
        EXPECT_EQ(m.CutSubTask(1, kMon1 + 2), 2);  // Mon 1.1.-Tue 2.1. | Wed 3.1.-Thu 4.1.
    }
    static constexpr std::int16_t kind() { return kWorkDays; }
    // Puts part 2 (two days) on the given start.
    void part2At(Day start) { ASSERT_EQ(m.SetSubTaskData(1, 2, start, 1, 2, kind()), 1); }
    Model m;
};

TEST_F(SplitGapTest, MovedPartsKeepTheirWorkingDayGapAcrossWeekends)
{
    part2At(kFri5);  // part 2: Fri 5.1.-Mon 8.1.; Wed 3.1. and Thu 4.1. lie between
    struct Case {
        Day start;       // new start of the bar
        Day part2;       // part 2's start afterwards
        Day end;
    } cases[] = {
        {kMon1, kFri5, kMon8},
        {kMon1 + 1, kMon8, kMon8 + 1},           // Tue: gap Thu, Fri
        {kMon1 + 2, kMon8 + 1, kMon8 + 2},       // Wed: gap Fri, Mon
        {kMon1 + 3, kMon8 + 2, kMon8 + 3},       // Thu: gap Mon, Tue
        {kFri5, kMon8 + 3, kMon8 + 4},           // Fri: part 1 Fri-Mon, gap Tue, Wed
        {kMon8, kFri12, kFri12 + 3},             // a week later: as it was, a week later
        {kMon1 - 3, kMon1 + 3, kMon1 + 4},       // back into the week before: Fri-Mon, Tue, Wed, Thu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        m.setFBd(1, c.start);
        EXPECT_EQ(m.GetSubTaskStartDate(1, 0), c.start);
        EXPECT_EQ(m.GetSubTaskStartDate(1, 1), c.part2);
        EXPECT_EQ(m.FEd(1), c.end);
        EXPECT_EQ(m.Dauer(1), 4);
        // Two working days between the parts, wherever the bar stands.
        EXPECT_EQ(countDays(m.GetSubTaskEndDate(1, 0) + 1, c.part2 - 1, kWorkDays), 2);
    }
}

TEST_F(SplitGapTest, TheCalculationMovesSplitBarsInTheirOwnCalendar)
{
    part2At(kFri5);
    // Bar 2 (three working days from Monday 1.1.) leads to bar 1.
    addBar(m, 2, 2, kMon1, 3, kWorkDays);  // Mon-Wed
    struct Case {
        std::int16_t type, lag, kind;
        Day start, part2;
    } cases[] = {
        {EA, 0, kWorkDays, kMon1 + 3, kMon8 + 2},     // Thu; gap Mon, Tue; part 2 Wed
        {EA, 1, kWorkDays, kFri5, kMon8 + 3},
        {EA, 2, kCalendarDays, kFri5 + 1, kFri12},    // Saturday: part 1 Mon-Tue, gap Wed, Thu
        {AA, 0, kWorkDays, kMon1, kFri5},
        // EE: part 2 ends on Wed 3.1. + lag; part 1 ends two working days
        // before part 2 starts.
        {EE, 5, kWorkDays, kMon1 + 2, kMon8 + 1},     // part 2 Tue-Wed 10.1.
        {EE, 2, kCalendarDays, kMon1 - 3, kMon1 + 3}, // part 2 Thu-Fri 5.1.; part 1 Fri 29.12.-Mon 1.1.
        {EE, 3, kCalendarDays, kMon1, kFri5},         // Saturday 6.1.: part 2 ends on Monday 8.1.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " lag " << c.lag << " kind " << c.kind);
        m.RemoveAllBeziehungen();
        m.setFBd(1, kMon1 + 50);
        ASSERT_EQ(m.AddBeziehung(2, 1, c.type, c.lag, c.kind), 1);
        m.RecalcBeziehungen();
        EXPECT_EQ(m.FBd(1), c.start);
        EXPECT_EQ(m.GetSubTaskStartDate(1, 1), c.part2);
        EXPECT_EQ(countDays(m.GetSubTaskEndDate(1, 0) + 1, c.part2 - 1, kWorkDays), 2);
    }
}

TEST(PlantrelLinks, CalendarDayBarsKeepTheirGapInCalendarDays)
{
    Model m;
    addBar(m, 1, 1, kMon1, 4, kCalendarDays);
    ASSERT_EQ(m.CutSubTask(1, kMon1 + 2), 2);
    ASSERT_EQ(m.SetSubTaskData(1, 2, kSat6, 1, 2, kCalendarDays), 1);  // Wed..Fri between the parts
    for (const Day start : {kMon1 + 1, kMon1 + 3, kFri5, kMon8}) {
        SCOPED_TRACE(start);
        m.setFBd(1, start);
        EXPECT_EQ(m.GetSubTaskStartDate(1, 1), start + 5);
        EXPECT_EQ(m.FEd(1), start + 6);
    }
}

TEST(PlantrelLinks, ALinkClosesACycleWhenItsSuccessorLeadsBackToItsPredecessor)
{
    Model m;
    for (std::int32_t nr = 1; nr <= 5; ++nr)
        addBar(m, nr, nr, kMon1 + nr, 2);
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    m.AddBeziehung(2, 3, AA, 0, kCalendarDays);
    m.AddBeziehung(3, 4, EE, 0, kCalendarDays);
    struct Case {
        std::int32_t pred, succ;
        bool cycle;
    } cases[] = {
        {4, 1, true},  {3, 1, true}, {2, 1, true}, {4, 2, true}, {1, 1, true},
        {1, 4, false}, {1, 3, false}, {5, 1, false}, {1, 5, false}, {4, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pred << " -> " << c.succ);
        EXPECT_EQ(m.closesCycle(c.pred, c.succ), c.cycle);
    }
}

TEST(PlantrelLinks, TheCycleCheckFollowsLinksRemovedAndBarsDeletedAndLinksReadBack)
{
    Model m;
    for (std::int32_t nr = 1; nr <= 5; ++nr)
        addBar(m, nr, nr, kMon1 + nr, 2);
    ASSERT_EQ(m.AddBeziehung(1, 2, EA, 0, kCalendarDays), 1);
    ASSERT_EQ(m.AddBeziehung(2, 3, EA, 0, kCalendarDays), 1);
    ASSERT_EQ(m.AddBeziehung(3, 4, EA, 0, kCalendarDays), 1);
    EXPECT_TRUE(m.closesCycle(4, 1));
    // A link removed no longer leads anywhere.
    m.RemoveBeziehung(3, 2);
    EXPECT_FALSE(m.closesCycle(4, 1));
    EXPECT_TRUE(m.closesCycle(2, 1));
    // The same pair linked again leads again.
    ASSERT_EQ(m.AddBeziehung(2, 3, AA, 1, kCalendarDays), 1);
    EXPECT_TRUE(m.closesCycle(4, 1));
    // The links read back from the buffer lead as the ones they were made of.
    std::vector<std::uint8_t> buffer(std::size_t(m.GetLinksBufferSize()));
    ASSERT_FALSE(buffer.empty());
    ASSERT_EQ(m.GetLinks(&buffer), 1);
    m.RemoveAllBeziehungen();
    EXPECT_FALSE(m.closesCycle(4, 1));
    ASSERT_EQ(m.SetLinks(&buffer, 0), 1);
    EXPECT_TRUE(m.closesCycle(4, 1));
    EXPECT_FALSE(m.closesCycle(1, 4));
    // A bar deleted takes its links with it.
    m.RemoveTask(3);
    EXPECT_FALSE(m.closesCycle(4, 1));
    EXPECT_TRUE(m.closesCycle(2, 1));
}

TEST(PlantrelLinks, ExcelImportPredecessorTextRecalculated)
{
    // "5EA+2 Tage;7AA-1 Tage" on bar 9: from 5 end to start with lag 2, from
    // 7 start to start with lag -1, both in working days (calendar kind 1).
    Model m;
    addBar(m, 5, 1, kMon1, 5);      // Mo 1.1. - Fr 5.1.
    addBar(m, 7, 2, kMon8 + 3, 2);  // Th 11.1.
    addBar(m, 9, 3, kMon1, 4);
    ASSERT_EQ(m.AddBeziehung(5, 9, EA, 2, kWorkDays, 19), 1);
    ASSERT_EQ(m.AddBeziehung(7, 9, AA, -1, kWorkDays, 19), 1);
    EXPECT_EQ(m.GetVorg2Task(9), std::string("\x16" "000005" "1" "002" "1"
                                             "\x16" "000007" "2" "-01" "1"));
    m.RecalcBeziehungen(2);
    // EA: Fr 5.1. + 3 working days = We 10.1.; AA: Th 11.1. - 1 = We 10.1.
    EXPECT_EQ(m.FBd(9), kMon8 + 2);
    EXPECT_EQ(m.FEd(9), kMon8 + 5);
    EXPECT_EQ(m.Dauer(9), 4);
    // With lag +3 on the second link the later bound wins.
    m.EditBeziehung(7, 9, 0, 3, 0, 2);
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FBd(9), kMon8 + 8);  // Th 11.1. + 3 working days = Tu 16.1.
}

TEST(PlantrelLinks, Vorg2TaskRecords)
{
    Model m;
    addBar(m, 7, 1, kMon1, 2);
    addBar(m, 8, 1, kMon1, 2);
    addBar(m, 123456, 1, kMon1, 2);
    m.AddBeziehung(7, 8, AA, -1, kWorkDays);
    m.AddBeziehung(123456, 8, AE, 999, kCalendarDays);
    EXPECT_EQ(m.GetVorg2Task(8), std::string("\x16" "000007" "2" "-01" "1"
                                             "\x16" "123456" "4" "999" "2"));
    EXPECT_EQ(m.GetVorg2Task(7), "");
}

TEST(PlantrelLinks, AddEditAndRemoveCheckTheirValues)
{
    Model m;
    addBar(m, 1, 1, kMon1, 2);
    addBar(m, 2, 1, kMon1, 2);
    struct Case {
        std::int32_t pred, succ, type, lag, kind;
    } refused[] = {
        {1, 3, EA, 0, 1}, {3, 1, EA, 0, 1}, {1, 2, 0, 0, 1},   {1, 2, 5, 0, 1},
        {1, 2, EA, 0, 3}, {1, 2, EA, 1000, 1}, {1, 2, EA, -100, 1},
    };
    for (const auto& c : refused)
        EXPECT_EQ(m.AddBeziehung(c.pred, c.succ, c.type, c.lag, c.kind), 0) << c.type << " " << c.lag;
    EXPECT_EQ(m.GetNumBeziehungen(), -1);
    EXPECT_EQ(m.AddBeziehung(1, 2, EA, -99, 1), 1);
    EXPECT_EQ(m.AddBeziehung(1, 2, AA, 0, 1), 0);  // one link per pair and direction
    EXPECT_EQ(m.AddBeziehung(2, 1, AA, 0, 1), 1);
    EXPECT_EQ(m.GetNumBeziehungen(), 1);

    EXPECT_EQ(m.EditBeziehung(1, 2, 5, 0, 1, 1), -1);
    EXPECT_EQ(m.EditBeziehung(1, 2, EA, 0, 3, 4), -1);
    EXPECT_EQ(m.EditBeziehung(1, 2, EA, 1000, 1, 2), -1);
    EXPECT_EQ(m.EditBeziehung(2, 3, EA, 0, 1, 3), 0);
    EXPECT_EQ(m.EditBeziehung(1, 2, EE, 7, 2, 3), 1);
    EXPECT_EQ(m.links()[0], (Link{2, 1, EE, 7, 2}));
    EXPECT_EQ(m.EditBeziehung(1, 2, AE, 0, 1, 1), 1);   // the type only
    EXPECT_EQ(m.EditBeziehung(1, 2, 0, 4, 0, 2), 1);    // the lag only
    EXPECT_EQ(m.EditBeziehung(1, 2, 0, 0, 1, 4), 1);    // the calendar only
    EXPECT_EQ(m.links()[0], (Link{2, 1, AE, 4, 1}));

    // Successor first, then predecessor.
    EXPECT_EQ(m.RemoveBeziehung(2, 1), 1);
    ASSERT_EQ(m.GetNumBeziehungen(), 0);
    EXPECT_EQ(m.links()[0].predecessor, 2);
}

TEST(PlantrelLinks, RemovingABarRemovesItsLinks)
{
    Model m;
    addBar(m, 1, 1, kMon1, 2);
    addBar(m, 2, 2, kMon1, 2);
    addBar(m, 3, 3, kMon1, 2);
    m.AddBeziehung(1, 2, EA, 0, 1);
    m.AddBeziehung(2, 3, EA, 0, 1);
    m.AddBeziehung(1, 3, EA, 0, 1);
    m.RemoveTask(2);
    EXPECT_EQ(m.GetNumBeziehungen(), 0);
    // A later bar with the number inherits none.
    addBar(m, 2, 2, kMon1 + 30, 2);
    EXPECT_EQ(m.GetVorg2Task(2), "");
    m.RecalcBeziehungen();
    EXPECT_EQ(m.FBd(2), kMon1 + 30);
}

// The duplicate check answers from an index of the links; whatever happened
// to bars and links, AddBeziehung refuses exactly the pairs links() holds.
TEST(PlantrelLinks, TheDuplicateCheckFollowsEveryChange)
{
    constexpr std::int32_t kBars = 7;
    Model m;
    Day s = kMon1, e = kMon1 + 100;
    m.SetDateTime(s, e);
    m.setNumRows(kBars);
    for (std::int32_t nr = 1; nr <= kBars; ++nr)
        addBar(m, nr, nr, kMon1, 2);
    std::mt19937 random(17);
    const auto pick = [&] { return std::int32_t(random() % (kBars + 1)) + 1; }; // kBars + 1 is never a bar
    const auto check = [&](int step) {
        for (std::int32_t pred = 1; pred <= kBars + 1; ++pred)
            for (std::int32_t succ = 1; succ <= kBars + 1; ++succ) {
                const auto& links = m.links();
                const bool linked = std::any_of(links.begin(), links.end(), [&](const Link& l) {
                    return l.predecessor == pred && l.successor == succ;
                });
                const bool bars = m.task(pred) && m.task(succ);
                const std::int32_t before = m.GetNumBeziehungen();
                ASSERT_EQ(m.AddBeziehung(pred, succ, EA, 0, kCalendarDays), bars && !linked ? 1 : 0)
                    << "step " << step << ": " << pred << " -> " << succ;
                if (bars && !linked) {
                    m.RemoveBeziehung(succ, pred);
                    ASSERT_EQ(m.GetNumBeziehungen(), before);
                }
            }
    };
    for (int step = 0; step < 300; ++step) {
        switch (random() % 10) {
        case 0: case 1: case 2: case 3:
            m.AddBeziehung(pick(), pick(), AA, 1, kWorkDays);
            break;
        case 4: case 5:
            m.RemoveBeziehung(pick(), pick());
            break;
        case 6:
            m.RemoveTask(pick(), kNoQuestion);
            break;
        case 7:
            addBar(m, pick(), 1, kMon1 + 3, 4);
            break;
        case 8: {
            // The links back through their buffer, the first one twice (as
            // a buffer from elsewhere may hold it): removing it removes both.
            std::vector<std::uint8_t> buffer(std::size_t(std::max(m.GetLinksBufferSize(), 14)), 0);
            ASSERT_EQ(m.GetLinks(&buffer), 1);
            if (!m.links().empty())
                buffer.insert(buffer.begin() + 4, buffer.begin() + 4, buffer.begin() + 23);
            else
                buffer[0] = 'V', buffer[1] = '0', buffer[2] = '0', buffer[3] = '1';
            ASSERT_EQ(m.SetLinks(&buffer, 0), 1);
            break;
        }
        default:
            if (random() % 4 == 0)
                m.RemoveAllBeziehungen();
            break;
        }
        check(step);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(PlantrelLinks, TaskData2LinkCodes)
{
    Model m;
    addBar(m, 1, 1, kMon1, 2);
    addBar(m, 2, 4, kMon8, 3, kWorkDays);
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    // Links from a buffer: one to an absent bar, one without successor.
    std::vector<std::uint8_t> buf(14 + 3 * 19, 0);
    m.GetLinks(&buf);
    buf.resize(14 + 3 * 19 + 38);
    auto put = [&](std::size_t at, std::int32_t succ, std::int32_t pred) {
        buf[at] = 0x16;
        for (int i = 0; i < 4; ++i) {
            buf[at + 1 + i] = std::uint8_t(std::uint32_t(succ) >> (8 * i));
            buf[at + 5 + i] = std::uint8_t(std::uint32_t(pred) >> (8 * i));
        }
        buf[at + 9] = 1;
        buf[at + 13] = 1;
    };
    put(23, 77, 1);
    put(42, 0, 1);
    std::fill(buf.begin() + 61, buf.end(), 0);
    ASSERT_EQ(m.SetLinks(&buf, 1), 1);
    ASSERT_EQ(m.GetNumBeziehungen(), 2);

    std::int32_t nr = -9, row = -9, dauer = -9, res = -9;
    Day fb = -9, fe = -9, sb = -9, se = -9;
    ASSERT_EQ(m.GetTaskData2Link(0, nr, row, fb, fe, sb, se, dauer, res), 1);
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(fb, kMon1 + 2);
    EXPECT_EQ(fe, kFri5);
    EXPECT_EQ(dauer, 3);
    EXPECT_EQ(sb, kMon1 + 2);
    EXPECT_EQ(se, kFri5);
    EXPECT_EQ(m.GetTaskData2Link(1, nr, row, fb, fe, sb, se, dauer, res), -3);
    EXPECT_EQ(m.GetTaskData2Link(2, nr, row, fb, fe, sb, se, dauer, res), 0);
    EXPECT_EQ(m.GetTaskData2Link(3, nr, row, fb, fe, sb, se, dauer, res), -1);
    EXPECT_EQ(m.GetTaskData2Link(-1, nr, row, fb, fe, sb, se, dauer, res), -1);
    EXPECT_EQ(nr, 2);  // failing codes write nothing
}

TEST(PlantrelLinks, EventsComeInOrderAfterTheBarsAreConsistent)
{
    Model m;
    Day s = kMon1, e = kMon8;
    m.SetDateTime(s, e);
    addBar(m, 1, 1, kMon1, 5);
    addBar(m, 2, 2, kMon1, 10);
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    std::vector<std::string> seen;
    m.OnNewBauEnde = [&](Day& beginn, Day& ende, std::int32_t& reserved) {
        seen.push_back("NewBauEnde " + std::to_string(beginn - kMon1) + " " + std::to_string(ende - kMon1));
        // The bars already have their new dates.
        EXPECT_EQ(m.FEd(2), ende);
        ende = 0;  // the chart takes nothing back
        reserved = 5;
    };
    m.OnBeziehungenCalced = [&] {
        std::int32_t nr, row, dauer, res;
        Day fb, fe, sb, se;
        ASSERT_EQ(m.GetTaskData2Link(0, nr, row, fb, fe, sb, se, dauer, res), 1);
        seen.push_back("Calced " + std::to_string(nr) + " " + std::to_string(fb - kMon1));
    };
    m.RecalcBeziehungen(kRecalcRaiseEvent);
    EXPECT_EQ(seen, (std::vector<std::string>{"NewBauEnde 0 14", "Calced 2 5"}));
    EXPECT_EQ(m.rangeEnd(), kMon1 + 14);
    // Within the range nothing is extended; without flag 2 no event.
    seen.clear();
    m.RecalcBeziehungen();
    EXPECT_TRUE(seen.empty());
}

TEST(PlantrelLinks, AHandlerMayRemoveTheBarInHandAndRecalculate)
{
    Model m;
    addBar(m, 1, 1, kMon1, 5);
    addBar(m, 2, 2, kMon1, 3);
    addBar(m, 3, 3, kMon1, 3);
    m.AddBeziehung(1, 2, EA, 0, kCalendarDays);
    m.AddBeziehung(1, 3, EA, 0, kCalendarDays);
    int calls = 0;
    m.OnBeziehungenCalced = [&] {
        ++calls;
        // The plan editor's loop over the links, removing as it goes.
        for (std::int32_t i = 0; i <= m.GetNumBeziehungen(); ++i) {
            std::int32_t nr, row, dauer, res;
            Day fb, fe, sb, se;
            if (m.GetTaskData2Link(i, nr, row, fb, fe, sb, se, dauer, res) == 1)
                m.RemoveTask(nr);
        }
        // A nested calculation does not raise the event again.
        EXPECT_EQ(m.RecalcBeziehungen(kRecalcRaiseEvent), 1);
    };
    EXPECT_EQ(m.RecalcBeziehungen(kRecalcRaiseEvent), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m.TaskNr(2), -1);
    EXPECT_EQ(m.NumTasks(), 2);
    EXPECT_EQ(m.GetNumBeziehungen(), 0);
}

} // namespace
} // namespace plantrel::testing
