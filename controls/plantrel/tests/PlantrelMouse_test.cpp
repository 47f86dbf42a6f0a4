// Scripted mouse on the chart: moving, stretching and drawing bars, links
// under both link modes and through the link dialog, split mode, right
// buttons, quick info, scrolling, drawing tools; refused and cancelled
// operations leave the chart as it was.
//
// Geometry of the fixture: days of 10 pixels from 1.1.2024, rows of 18
// pixels, the bar of row r from y = 18 (r - 1) + 3 to + 15.
#include "controls/plantrel/PlantrelLinkFrm.h"
#include "controls/plantrel/tests/ChartForm_p.h"

#include "platform/base/Locale.h"

#include <gtest/gtest.h>

#include <tuple>

namespace plantrel::testing {
namespace {

constexpr int rowY(int row) { return 18 * (row - 1) + 9; }
constexpr int dayX(int day) { return 10 * day + 5; }

class MouseTest : public ChartTest {
protected:
    MouseTest()
    {
        f.BZP.setAutoScrollSize(0);
        f.BZP.OnValidateOperation = [this](std::int32_t& op, std::int32_t& row, std::int32_t& nr, std::int32_t& answer) {
            asked.push_back({op, row, nr});
            answer = refuse ? 0 : 1;
        };
        f.BZP.OnTaskPosChanged = [this](std::int32_t& nr, std::int32_t& row, Day& start, double&, Day& end, double&,
                                        std::int32_t& dauer) { moved.push_back({nr, row, start, end, dauer}); };
    }
    void drag(int x1, int y1, int x2, int y2, std::int16_t shift = 0)
    {
        ui.mouseDown(f.BZP, forms::vbLeftButton, x1, y1, shift);
        ui.mouseMove(f.BZP, forms::vbLeftButton, (x1 + x2) / 2, (y1 + y2) / 2, shift);
        ui.mouseMove(f.BZP, forms::vbLeftButton, x2, y2, shift);
        ui.mouseUp(f.BZP, forms::vbLeftButton, x2, y2, shift);
    }
    struct Asked {
        std::int32_t op, row, nr;
        friend bool operator==(const Asked&, const Asked&) = default;
    };
    struct Moved {
        std::int32_t nr, row;
        Day start, end;
        std::int32_t dauer;
        friend bool operator==(const Moved&, const Moved&) = default;
    };
    std::vector<Asked> asked;
    std::vector<Moved> moved;
    bool refuse = false;
};

TEST_F(MouseTest, MovingABarByDaysAndToAnotherRow)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5);
    drag(dayX(12), rowY(2), dayX(15), rowY(3));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 13);
    EXPECT_EQ(f.BZP.ZNr(1), 3);
    EXPECT_EQ(asked, (std::vector<Asked>{{OpMoveTask, 2, 1}, {OpMoveTask, 3, 1}}));
    EXPECT_EQ(moved, (std::vector<Moved>{{1, 3, kMon1 + 13, kMon1 + 17, 5}}));
    EXPECT_FALSE(f.BZP.hasCapture());
    // A click without moving changes nothing and raises nothing.
    moved.clear();
    drag(dayX(14), rowY(3), dayX(14), rowY(3));
    EXPECT_TRUE(moved.empty());
}

TEST_F(MouseTest, MovingOnePartOfASplitBar)
{
    addBar(f.BZP, 1, 1, kMon1, 10);
    ASSERT_EQ(f.BZP.CutSubTask(1, kMon1 + 5), 2);
    drag(dayX(7), rowY(1), dayX(9), rowY(1));
    EXPECT_EQ(f.BZP.GetSubTaskStartDate(1, 0), kMon1);
    EXPECT_EQ(f.BZP.GetSubTaskStartDate(1, 1), kMon1 + 7);
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 11);
    ASSERT_EQ(moved.size(), 1u);
}

TEST_F(MouseTest, StretchingTheEnd)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5); // x 100..149
    drag(148, rowY(2), dayX(18), rowY(2));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 18);
    EXPECT_EQ(asked, (std::vector<Asked>{{OpStretchTask, 2, 1}}));
    EXPECT_EQ(moved, (std::vector<Moved>{{1, 2, kMon1 + 10, kMon1 + 18, 9}}));
    // Stretched before its start, the bar keeps one day.
    drag(dayX(18) + 3, rowY(2), dayX(2), rowY(2));
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 10);
}

TEST_F(MouseTest, ARefusedOperationChangesNothing)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5);
    refuse = true;
    for (const auto& [x1, y1, x2, y2] : {std::tuple{dayX(12), rowY(2), dayX(15), rowY(4)},
                                        std::tuple{148, rowY(2), dayX(20), rowY(2)},
                                        std::tuple{dayX(3), rowY(6), dayX(8), rowY(6)}}) {
        drag(x1, y1, x2, y2);
        EXPECT_FALSE(f.BZP.hasCapture());
        EXPECT_FALSE(f.BZP.dragging());
    }
    EXPECT_EQ(asked, (std::vector<Asked>{{OpMoveTask, 2, 1}, {OpStretchTask, 2, 1}, {OpNewTask, 6, 0}}));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 14);
    EXPECT_EQ(f.BZP.ZNr(1), 2);
    EXPECT_EQ(f.BZP.NumTasks(), 1);
    EXPECT_TRUE(moved.empty());
    // Allowed where pressed but refused on the row it is dropped on: the
    // bar stays where it was.
    refuse = false;
    f.BZP.OnValidateOperation = [](std::int32_t&, std::int32_t& row, std::int32_t&, std::int32_t& answer) {
        answer = row == 2 ? 1 : 0;
    };
    drag(dayX(12), rowY(2), dayX(15), rowY(4));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    EXPECT_EQ(f.BZP.ZNr(1), 2);
}

TEST_F(MouseTest, AHandlerThatAsksOrRemovesTheBarEndsTheDragCleanly)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5);
    // The host asks the user, who says no.
    f.BZP.OnValidateOperation = [](std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t& answer) {
        answer = forms::MsgBox("Verschieben?", forms::vbYesNo) == forms::vbYes ? 1 : 0;
    };
    ui.answerMsgBox(forms::vbNo, "Verschieben");
    drag(dayX(12), rowY(2), dayX(15), rowY(2));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    EXPECT_FALSE(f.BZP.hasCapture());
    // The host removes the bar while answering yes.
    f.BZP.OnValidateOperation = [this](std::int32_t&, std::int32_t&, std::int32_t& nr, std::int32_t& answer) {
        f.BZP.RemoveTask(nr);
        answer = 1;
    };
    drag(dayX(12), rowY(2), dayX(15), rowY(3));
    EXPECT_EQ(f.BZP.NumTasks(), 0);
    EXPECT_FALSE(f.BZP.hasCapture());
    EXPECT_FALSE(f.BZP.dragging());
    EXPECT_TRUE(moved.empty());
    // Removed while the drag runs (from the scroll event of the auto-scroll).
    addBar(f.BZP, 2, 2, kMon1 + 10, 5);
    f.BZP.OnValidateOperation = nullptr;
    f.BZP.setAutoScrollSize(20);
    f.BZP.OnVScroll = [this](std::int32_t&) { f.BZP.RemoveTask(2); };
    ui.mouseDown(f.BZP, forms::vbLeftButton, dayX(12), rowY(2));
    ui.mouseMove(f.BZP, forms::vbLeftButton, dayX(12), 195); // the bottom edge scrolls
    EXPECT_FALSE(f.BZP.dragging());
    EXPECT_FALSE(f.BZP.hasCapture());
    ui.mouseUp(f.BZP, forms::vbLeftButton, dayX(12), 195);
    EXPECT_TRUE(moved.empty());
}

TEST_F(MouseTest, EscapeCancelsTheDrag)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5);
    ui.mouseDown(f.BZP, forms::vbLeftButton, dayX(12), rowY(2));
    ui.mouseMove(f.BZP, forms::vbLeftButton, dayX(20), rowY(2));
    ASSERT_TRUE(f.BZP.dragging());
    forms::SendMessage(f.BZP.hWnd(), forms::WM_KEYDOWN, forms::vbKeyEscape, 0);
    ui.mouseUp(f.BZP, forms::vbLeftButton, dayX(20), rowY(2));
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    EXPECT_TRUE(moved.empty());
    EXPECT_FALSE(f.BZP.hasCapture());
}

TEST_F(MouseTest, PastTheRangeEndTheRangeGrowsAndAStartStopsAtDayOne)
{
    std::vector<std::pair<Day, Day>> ends;
    f.BZP.OnNewBauEnde = [&](Day& b, Day& e, std::int32_t&) { ends.push_back({b, e}); };
    addBar(f.BZP, 1, 2, kMon1 + 50, 5); // to day 54 of a range of 60
    drag(dayX(52), rowY(2), dayX(58), rowY(2));
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 60);
    EXPECT_EQ(f.BZP.rangeEnd(), kMon1 + 60);
    EXPECT_EQ(ends, (std::vector<std::pair<Day, Day>>{{kMon1, kMon1 + 60}}));
    // A range from day 1: a bar dragged to before it starts on day 1.
    Day s = 1, e = 60;
    f.BZP.SetDateTime(s, e);
    addBar(f.BZP, 2, 4, 3, 2);
    drag(25, rowY(4), 5 - 40, rowY(4)); // 4 days to the left of day 1
    EXPECT_EQ(f.BZP.FBd(2), 1);
    EXPECT_EQ(f.BZP.FEd(2), 2);
}

TEST_F(MouseTest, DrawingABarOnAnEmptyRow)
{
    std::vector<std::int32_t> drawn;
    f.BZP.OnNewTask = [&](std::int32_t& id) { drawn.push_back(id); };
    addBar(f.BZP, 7, 2, kMon1, 3);
    drag(dayX(24), rowY(5), dayX(20), rowY(5)); // drawn from right to left
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], 8);
    EXPECT_EQ(f.BZP.ZNr(8), 5);
    EXPECT_EQ(f.BZP.FBd(8), kMon1 + 20);
    EXPECT_EQ(f.BZP.FEd(8), kMon1 + 24);
    EXPECT_EQ(asked, (std::vector<Asked>{{OpNewTask, 5, 0}}));
    // A row that holds a bar takes no new one.
    drag(dayX(30), rowY(2), dayX(35), rowY(2));
    EXPECT_EQ(f.BZP.NumTasks(), 2);
    EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(MouseTest, AClickOnAnEmptyRowSelectsAndDrawsNoBar)
{
    std::vector<std::int32_t> drawn;
    f.BZP.OnNewTask = [&](std::int32_t& id) { drawn.push_back(id); };
    // Released where it went down, or a hand's wobble away: a click.
    const struct {
        int dx, dy;
    } klicks[] = {{0, 0}, {2, 1}, {-3, 0}, {0, 3}};
    for (const auto& k : klicks) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
        drag(dayX(20), rowY(5), dayX(20) + k.dx, rowY(5) + k.dy);
        EXPECT_EQ(f.BZP.NumTasks(), 0);
    }
    EXPECT_TRUE(drawn.empty());
    // A drag draws, within one day too.
    drag(dayX(20) - 2, rowY(5), dayX(20) + 2, rowY(5));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(f.BZP.FBd(drawn[0]), kMon1 + 20);
    EXPECT_EQ(f.BZP.FEd(drawn[0]), kMon1 + 20);
}

TEST_F(MouseTest, DrawingLinksUnderBothLinkModes)
{
    std::vector<std::array<std::int32_t, 4>> added;
    f.BZP.OnBeziehungAdded = [&](std::int32_t& p, std::int32_t& s, std::int32_t& t, std::int32_t& l) {
        added.push_back({p, s, t, l});
    };
    addBar(f.BZP, 1, 1, kMon1, 5);       // days 0..4
    addBar(f.BZP, 2, 2, kMon1 + 10, 5);  // days 10..14
    addBar(f.BZP, 3, 3, kMon1 + 20, 5);  // days 20..24
    // Link mode 0: lag 0, and the calculation moves the successor.
    f.BZP.setLinkMode(0);
    drag(dayX(2), rowY(1), dayX(12), rowY(2), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetVorg2Task(2), "\x16" "000001" "1" "000" "2");
    EXPECT_EQ(f.BZP.FBd(2), kMon1 + 5);
    // Link mode 2: the days between the bars become the lag, so the
    // successor stays: 2's end is now day 9, 3 starts on day 20.
    f.BZP.setLinkMode(2);
    drag(dayX(7), rowY(2), dayX(22), rowY(3), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetVorg2Task(3), "\x16" "000002" "1" "010" "2");
    EXPECT_EQ(f.BZP.FBd(3), kMon1 + 20);
    EXPECT_EQ(added, (std::vector<std::array<std::int32_t, 4>>{{1, 2, 1, 0}, {2, 3, 1, 10}}));
    EXPECT_EQ(asked, (std::vector<Asked>{{OpAddLink, 1, 1}, {OpAddLink, 2, 2}, {OpAddLink, 2, 2}, {OpAddLink, 3, 3}}));
    // Released on empty space or on the bar itself: no link.
    drag(dayX(22), rowY(3), dayX(50), rowY(3), forms::vbShiftMask);
    drag(dayX(22), rowY(3), dayX(23), rowY(3), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 1);
}

// The plan's setting "enter the date difference as lag" is LinkMode 2;
// unticked it is 1, and the link then starts without lag.
TEST_F(MouseTest, OnlyLinkModeTwoProposesTheDateGapAsLag)
{
    struct Case {
        std::int32_t mode;
        std::int32_t lag;   // proposed in the dialog and stored
    } cases[] = {{0, 0}, {1, 0}, {2, 5}, {3, 0}};
    f.BZP.setShowLinkDialog(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        f.BZP.RemoveAllTasks();
        f.BZP.RemoveAllBeziehungen();
        addBar(f.BZP, 1, 1, kMon1, 5);       // days 0..4
        addBar(f.BZP, 2, 2, kMon1 + 10, 5);  // days 10..14: five days between
        f.BZP.setLinkMode(c.mode);
        std::string proposed;
        ui.onShow<PlantrelLinkFrm>("PlantrelLinkFrm", [&](PlantrelLinkFrm& d) {
            proposed = d.txtAbstand.Text();
            ui.click(d.cmdOK);
        });
        drag(dayX(2), rowY(1), dayX(12), rowY(2), forms::vbShiftMask);
        EXPECT_EQ(proposed, std::to_string(c.lag));
        EXPECT_EQ(f.BZP.GetVorg2Task(2).substr(8, 3), (c.lag ? "005" : "000"));
        EXPECT_EQ(f.BZP.FBd(2), kMon1 + 5 + c.lag);
    }
}

// Moving or stretching a predecessor with the mouse recalculates: the
// successor follows at once and the host hears of its new dates.
TEST_F(MouseTest, MovingAPredecessorPushesItsSuccessor)
{
    int calced = 0;
    f.BZP.OnBeziehungenCalced = [&] { ++calced; };
    addBar(f.BZP, 1, 1, kMon1, 5);        // days 0..4
    addBar(f.BZP, 2, 2, kMon1 + 20, 3);
    addBar(f.BZP, 3, 3, kMon1 + 30, 2);
    ASSERT_EQ(f.BZP.AddBeziehung(1, 2, EA, 0, kCalendarDays), 1);
    ASSERT_EQ(f.BZP.AddBeziehung(2, 3, EA, 1, kCalendarDays), 1);
    f.BZP.RecalcBeziehungen();
    ASSERT_EQ(f.BZP.FBd(2), kMon1 + 5);
    struct Step {
        const char* what;
        int x1, y1, x2;
        Day pred, succ, next;
    } steps[] = {
        {"later by four days", dayX(2), rowY(1), dayX(6), kMon1 + 4, kMon1 + 9, kMon1 + 13},
        {"earlier again by two", dayX(6), rowY(1), dayX(4), kMon1 + 2, kMon1 + 7, kMon1 + 11},
        {"stretched to day 12", 10 * 7 - 1, rowY(1), dayX(12), kMon1 + 2, kMon1 + 13, kMon1 + 17},
    };
    int events = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        drag(st.x1, st.y1, st.x2, st.y1);
        EXPECT_EQ(f.BZP.FBd(1), st.pred);
        EXPECT_EQ(f.BZP.FBd(2), st.succ);
        EXPECT_EQ(f.BZP.FBd(3), st.next);
        // The arrow never runs backwards.
        EXPECT_GT(f.BZP.FBd(2), f.BZP.FEd(1));
        EXPECT_EQ(calced, ++events);
    }
    EXPECT_EQ(moved.size(), 3u);
}

TEST_F(MouseTest, MovingAPartOfASplitPredecessorPushesItsSuccessor)
{
    addBar(f.BZP, 1, 1, kMon1, 10);       // days 0..9
    ASSERT_EQ(f.BZP.CutSubTask(1, kMon1 + 5), 2);
    addBar(f.BZP, 2, 2, kMon1 + 10, 3);
    ASSERT_EQ(f.BZP.AddBeziehung(1, 2, EA, 0, kCalendarDays), 1);
    f.BZP.RecalcBeziehungen();
    ASSERT_EQ(f.BZP.FBd(2), kMon1 + 10);
    drag(dayX(7), rowY(1), dayX(10), rowY(1));  // part 2: days 8..12
    EXPECT_EQ(f.BZP.GetSubTaskStartDate(1, 1), kMon1 + 8);
    EXPECT_EQ(f.BZP.FEd(1), kMon1 + 12);
    EXPECT_EQ(f.BZP.FBd(2), kMon1 + 13);
}

TEST_F(MouseTest, ALinkThatClosesACycleIsRefusedWithAMessage)
{
    addBar(f.BZP, 1, 1, kMon1, 3);
    addBar(f.BZP, 2, 2, kMon1 + 5, 3);
    addBar(f.BZP, 3, 3, kMon1 + 10, 3);
    drag(dayX(1), rowY(1), dayX(6), rowY(2), forms::vbShiftMask);
    drag(dayX(4), rowY(2), dayX(11), rowY(3), forms::vbShiftMask);
    ASSERT_EQ(f.BZP.GetNumBeziehungen(), 1);
    const Day s2 = f.BZP.FBd(2), s3 = f.BZP.FBd(3);
    // 3 -> 1 would close 1 -> 2 -> 3.
    ui.answerMsgBox(forms::vbOK, "Kreis");
    drag(dayX(7), rowY(3), dayX(1), rowY(1), forms::vbShiftMask);
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 1);
    EXPECT_EQ(f.BZP.GetVorg2Task(1), "");
    EXPECT_EQ(f.BZP.FBd(2), s2);
    EXPECT_EQ(f.BZP.FBd(3), s3);
    // A link that closes no cycle still goes in without a word.
    drag(dayX(1), rowY(1), dayX(s3 - kMon1 + 1), rowY(3), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 2);
}

TEST_F(MouseTest, TheLinkDialogChoosesTypeAndLag)
{
    addBar(f.BZP, 1, 1, kMon1, 5);
    addBar(f.BZP, 2, 2, kMon1 + 10, 5);
    f.BZP.setShowLinkDialog(true);
    ui.onShow<PlantrelLinkFrm>("PlantrelLinkFrm", [this](PlantrelLinkFrm& d) {
        EXPECT_EQ(d.Caption(), "Beziehung");
        EXPECT_EQ(d.cboArt.ListIndex(), 0);
        EXPECT_EQ(d.txtAbstand.Text(), "0");
        ui.select(d.cboArt, 1);
        d.txtAbstand.setText("abc"); // not a number: the dialog stays
        ui.click(d.cmdOK);
        EXPECT_TRUE(d.Visible());
        d.txtAbstand.setText("2");
        ui.click(d.cmdOK);
    });
    drag(dayX(2), rowY(1), dayX(12), rowY(2), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetVorg2Task(2), "\x16" "000001" "2" "002" "2");
    EXPECT_EQ(ui.beeps(), 1);
    // Cancel adds no link.
    ui.onShow<PlantrelLinkFrm>("PlantrelLinkFrm", [this](PlantrelLinkFrm& d) { ui.click(d.cmdAbbrechen); });
    ASSERT_EQ(f.BZP.FBd(2), kMon1 + 2); // the calculation moved it
    addBar(f.BZP, 3, 3, kMon1 + 20, 5);
    drag(dayX(4), rowY(2), dayX(22), rowY(3), forms::vbShiftMask);
    EXPECT_EQ(f.BZP.GetNumBeziehungen(), 0);
    EXPECT_EQ(f.BZP.FBd(3), kMon1 + 20);
}

// The link dialog opens over the window that holds the chart, not at the
// screen's corner.
TEST_F(MouseTest, TheLinkDialogOpensCentredOverTheChartsWindow)
{
    addBar(f.BZP, 1, 1, kMon1, 5);
    addBar(f.BZP, 2, 2, kMon1 + 10, 5);
    f.BZP.setShowLinkDialog(true);
    bool gezeigt = false;
    ui.onShow<PlantrelLinkFrm>("PlantrelLinkFrm", [&](PlantrelLinkFrm& d) {
        gezeigt = true;
        EXPECT_EQ(d.owner(), &f);
        EXPECT_EQ(d.StartUpPosition(), forms::vbStartUpOwner);
        ui.click(d.cmdAbbrechen);
    });
    drag(dayX(2), rowY(1), dayX(12), rowY(2), forms::vbShiftMask);
    EXPECT_TRUE(gezeigt);
}

TEST_F(MouseTest, SplitQuestionCarriesTheHostProgramsTitle)
{
    const std::string vorher = forms::App().Title;
    forms::App().Title = "Zelm Custra";
    addBar(f.BZP, 1, 2, kMon1 + 10, 10);
    f.BZP.EnterSplitMode(true);
    ui.answerMsgBox(forms::vbNo, "15.01.2024");
    drag(dayX(14), rowY(2), dayX(14), rowY(2));
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "Zelm Custra");
    forms::App().Title = vorher;
}

TEST_F(MouseTest, SplitModeCutsOnceAndEndsOnce)
{
    int ended = 0;
    f.BZP.OnEndSplitMode = [&](std::int32_t&) { ++ended; };
    addBar(f.BZP, 1, 2, kMon1 + 10, 10);
    f.BZP.EnterSplitMode(true);
    ui.answerMsgBox(forms::vbYes, "15.01.2024");
    drag(dayX(14), rowY(2), dayX(14), rowY(2));
    EXPECT_EQ(f.BZP.GetNumSubTasks(1), 2);
    EXPECT_EQ(f.BZP.GetSubTaskStartDate(1, 1), kMon1 + 14);
    EXPECT_FALSE(f.BZP.splitMode());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(asked, (std::vector<Asked>{{OpSplitTask, 2, 1}}));
    // Switched off when it is off already: no second event.
    f.BZP.EnterSplitMode(false);
    EXPECT_EQ(ended, 1);
    // Answered no: nothing is cut, the mode ends.
    f.BZP.EnterSplitMode(true);
    ui.answerMsgBox(forms::vbNo);
    drag(dayX(17), rowY(2), dayX(17), rowY(2));
    EXPECT_EQ(f.BZP.GetNumSubTasks(1), 2);
    EXPECT_EQ(ended, 2);
    // Escape ends it; so does switching it off.
    f.BZP.EnterSplitMode(true);
    forms::SendMessage(f.BZP.hWnd(), forms::WM_KEYDOWN, forms::vbKeyEscape, 0);
    f.BZP.EnterSplitMode(true);
    f.BZP.EnterSplitMode(false);
    EXPECT_EQ(ended, 4);
}

TEST_F(MouseTest, RightButtonsOnABar)
{
    std::vector<std::pair<char, std::int32_t>> got;
    f.BZP.OnTaskRButtonDown = [&](std::int32_t& nr) { got.push_back({'d', nr}); };
    f.BZP.OnTaskRButtonUp = [&](std::int32_t& nr) { got.push_back({'u', nr}); };
    addBar(f.BZP, 4, 2, kMon1 + 10, 5);
    ui.mouseDown(f.BZP, forms::vbRightButton, dayX(11), rowY(2));
    ui.mouseUp(f.BZP, forms::vbRightButton, dayX(11), rowY(2));
    ui.mouseDown(f.BZP, forms::vbRightButton, dayX(30), rowY(2)); // beside the bar
    ui.mouseUp(f.BZP, forms::vbRightButton, dayX(30), rowY(2));
    EXPECT_EQ(got, (std::vector<std::pair<char, std::int32_t>>{{'d', 4}, {'u', 4}}));
    // With EnableMouse off the chart takes no mouse operation.
    f.BZP.setEnableMouse(false);
    ui.mouseDown(f.BZP, forms::vbRightButton, dayX(11), rowY(2));
    drag(dayX(12), rowY(2), dayX(20), rowY(2));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(f.BZP.FBd(4), kMon1 + 10);
}

TEST_F(MouseTest, QuickInfoAfterHalfASecondInTheUsersLanguage)
{
    addBar(f.BZP, 1, 2, kMon1 + 10, 5, kCalendarDays, "Estrich");
    ui.mouseMove(f.BZP, 0, dayX(11), rowY(2));
    ui.advance(499);
    EXPECT_EQ(f.BZP.quickInfo(), "");
    ui.advance(1);
    EXPECT_EQ(f.BZP.quickInfo(), "Estrich\nBeginn: 11.01.2024\nEnde: 15.01.2024\nDauer: 5 Tage");
    ui.mouseMove(f.BZP, 0, dayX(40), rowY(2));
    EXPECT_EQ(f.BZP.quickInfo(), "");
    base::setLocale("en_US");
    ui.mouseMove(f.BZP, 0, dayX(12), rowY(2));
    ui.advance(500);
    EXPECT_EQ(f.BZP.quickInfo(), "Estrich\nStart: 11.01.2024\nFinish: 15.01.2024\nDuration: 5 days");
    base::setLocale("de_AT");
    // Switched off: no info.
    f.BZP.setShowQuickInfo(false);
    ui.mouseMove(f.BZP, 0, dayX(40), rowY(2));
    ui.mouseMove(f.BZP, 0, dayX(11), rowY(2));
    ui.advance(1000);
    EXPECT_EQ(f.BZP.quickInfo(), "");
}

TEST_F(MouseTest, WheelAndEdgesScroll)
{
    std::vector<std::int32_t> rows;
    f.BZP.OnVScroll = [&](std::int32_t& pos) { rows.push_back(pos); };
    forms::SendMessage(f.BZP.hWnd(), forms::WM_MOUSEWHEEL, forms::WPARAM(std::uint32_t(-120) << 16), 0);
    EXPECT_EQ(f.BZP.topRow(), 4);
    // Dragging at the right and bottom edges scrolls by a day and a row.
    Day s = kMon1, e = kMon1 + 89;
    f.BZP.SetDateTime(s, e);
    f.BZP.setAutoScrollSize(20);
    addBar(f.BZP, 1, 5, kMon1 + 2, 3);
    ui.mouseDown(f.BZP, forms::vbLeftButton, dayX(3), rowY(5) - 54);
    ui.mouseMove(f.BZP, forms::vbLeftButton, 590, 190);
    EXPECT_EQ(f.BZP.scrollX(), 10);
    EXPECT_EQ(f.BZP.topRow(), 5);
    forms::SendMessage(f.BZP.hWnd(), forms::WM_KEYDOWN, forms::vbKeyEscape, 0);
    EXPECT_EQ(rows, (std::vector<std::int32_t>{4, 5}));
}

TEST_F(MouseTest, DrawingToolsDrawMoveSizeAndReportObjects)
{
    std::vector<std::int32_t> texts, images;
    f.BZP.OnTextfeldAdded = [&](std::int32_t& id) { texts.push_back(id); };
    f.BZP.OnImageAdded = [&](std::int32_t& id) { images.push_back(id); };
    addBar(f.BZP, 1, 2, kMon1 + 10, 5);
    f.BZP.SetDrawingMode(1);
    f.BZP.SetDrawingTool(2);
    drag(300, 100, 360, 60);
    ASSERT_EQ(f.BZP.drawingObjects().objects().size(), 1u);
    const DrawingObject& r = f.BZP.drawingObjects().objects()[0];
    EXPECT_EQ((gfx::Rect{r.left, r.top, r.right, r.bottom}), (gfx::Rect{300, 60, 360, 100}));
    EXPECT_EQ(r.kind, DrawRectangle);
    f.BZP.SetDrawingTool(6);
    drag(400, 20, 480, 50);
    f.BZP.SetDrawingTool(7);
    drag(100, 120, 150, 170);
    f.BZP.SetDrawingTool(5); // no such tool: the picture tool stays
    EXPECT_EQ(f.BZP.drawingTool(), 7);
    EXPECT_EQ(texts, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(images, (std::vector<std::int32_t>{3}));
    // Drawing mode leaves the bars alone.
    EXPECT_EQ(f.BZP.FBd(1), kMon1 + 10);
    // Select: drag the rectangle's inside to move it, its corner to size it.
    f.BZP.SetDrawingTool(0);
    drag(330, 80, 340, 90);
    const DrawingObject* moved1 = f.BZP.drawingObjects().find(1);
    EXPECT_EQ((gfx::Rect{moved1->left, moved1->top, moved1->right, moved1->bottom}), (gfx::Rect{310, 70, 370, 110}));
    drag(370, 110, 390, 120);
    EXPECT_EQ(f.BZP.drawingObjects().find(1)->right, 390);
    EXPECT_EQ(f.BZP.drawingObjects().find(1)->bottom, 120);
    EXPECT_EQ(f.BZP.selectedObject(), 1);
    // The right button reports the object with its eight values.
    f.BZP.EditDrawingObject(2, 0xFFFFFF, 0x0000FF, 3, "Achtung", 1, 0);
    std::vector<std::string> reports;
    f.BZP.OnDrawObjectRButtonUp = [&](std::int32_t& id, std::int32_t& art, std::int32_t& fill, std::int32_t& frame,
                                      std::int16_t& strength, std::string& text, std::int32_t& showFill,
                                      std::int32_t& showFrame) {
        reports.push_back(std::to_string(id) + " " + std::to_string(art) + " " + std::to_string(fill) + " " +
                          std::to_string(frame) + " " + std::to_string(strength) + " " + text + " " +
                          std::to_string(showFill) + " " + std::to_string(showFrame));
    };
    ui.mouseDown(f.BZP, forms::vbRightButton, 440, 30);
    ui.mouseUp(f.BZP, forms::vbRightButton, 440, 30);
    EXPECT_EQ(reports, (std::vector<std::string>{"2 6 16777215 255 3 Achtung 1 0"}));
}

} // namespace
} // namespace plantrel::testing
