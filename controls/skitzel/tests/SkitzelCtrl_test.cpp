// The drawing control's mouse and key handling, scripted message by message
// on a fake window that records repaints, cursors and bar messages.
#include "controls/skitzel/SkitzelCtrl.h"
#include "controls/skitzel/tests/FakeSkitzelWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace skitzel::testing {
namespace {

// Drives the control by calling its message handlers directly, with no real window: a press, moves
// and a release go in, and the tests read back the document, the selection and what the fake
// window recorded. Bar messages, repaint rectangles, timers and capture pile up in that window
// until a test clears them, so a count means "since the last clear". A gesture has to be played in
// message order, and a drag stays open until the release is sent. Later tests pass drawings
// through byte buffers and call members by number and by name, checking result codes and error
// numbers.
constexpr unsigned kShift = 0x0004;
constexpr unsigned kLeft = 0x0001;
constexpr std::int32_t kToolBar = 501;
constexpr std::int32_t kStatusBar = 502;

// win is declared before ctrl because the control is constructed on it; members are destroyed in
// reverse order, so the window also outlives the control.
class SkitzelCtrlTest : public ::testing::Test {
protected:
    SkitzelCtrlTest()
    {
        // Both bars need a nonzero handle before anything is sent to them. With 0 the send
        // functions return at once and win.sent stays empty, as the tool message test shows at its
        // end.
        ctrl.m_hToolBar = kToolBar;
        ctrl.m_hStatusBar = kStatusBar;
        ctrl.NewObject = [this](std::int32_t, std::int32_t) { ++newObjects; };
    }
    // Presses at one point and moves to the other but leaves the button down, so a test can look
    // at the object in mid-drag. To finish the object the caller sends OnLButtonUp itself.
    void drag(int tool, gfx::Point from, gfx::Point to, unsigned flags = 0)
    {
        ctrl.OnSetTool(tool, 0);
        ctrl.OnLButtonDown(flags | kLeft, from.x, from.y);
        ctrl.OnMouseMove(flags | kLeft, to.x, to.y);
    }
    // Puts the rectangle straight into the document without any mouse messages. It is not
    // selected; a test that needs a selection calls Select or clicks.
    CDrawObject* addRect(int x1, int y1, int x2, int y2)
    {
        return ctrl.m_document.CreateObject(KindRectangle, x1, y1, x2, y2);
    }
    // Indexes count from 0 in order of creation. The result of GetObject is used unchecked, so the
    // object must exist.
    DrawRect rectOf(int i) const { return ctrl.m_document.GetObject(i)->GetRect(); }

    FakeWindow win;
    CSkitzelCtrl ctrl{win};
    int newObjects = 0;
};

// A tie goes to the lower line: 15 gives 10 and 16 gives 20. Below zero the remainder is dropped:
// -16 gives -10, although -20 is nearer.
TEST_F(SkitzelCtrlTest, SnapsToTheGridTowardsTheNearerLineAndZeroForNegatives)
{
    struct Case { int v; int snapped; };
    for (const Case c : {Case{14, 10}, {15, 10}, {16, 20}, {-7, 0}, {-16, -10}, {0, 0}}) {
        EXPECT_EQ(ctrl.SnapToGrid(c.v, 0).x, c.snapped) << c.v;
    }
    ctrl.m_bSnapToGrid = true;
    // Start and end are the same point, so both corners come from one snapped position: 14 goes
    // down to 10 and 26 goes up to 30.
    drag(ToolRectangle, {14, 26}, {14, 26});
    EXPECT_EQ(rectOf(0).x1, 10);
    EXPECT_EQ(rectOf(0).y1, 30);
    ctrl.OnLButtonUp(0, 14, 26);
    drag(ToolRectangle, {15, 25}, {15, 25});
    EXPECT_EQ(rectOf(1).x1, 10);
    EXPECT_EQ(rectOf(1).y1, 20);
}

// The longer leg of the line is kept and the shorter one becomes either 0 or equally long. (100,
// 30) is about 17 degrees off the axis and goes flat; (100, 60) is about 31 degrees off and goes
// to the diagonal (100, 100).
TEST_F(SkitzelCtrlTest, ShiftConstrainsLinesToEightDirectionsAndEllipsesToCircles)
{
    struct Case { gfx::Point pointer; gfx::Point end; };
    const Case cases[] = {{{100, 30}, {100, 0}}, {{100, 60}, {100, 100}}, {{30, -100}, {0, -100}},
                          {{-100, -60}, {-100, -100}}};
    for (const Case& c : cases) {
        EXPECT_EQ(CSkitzelCtrl::ConstrainLine(0, 0, c.pointer.x, c.pointer.y), c.end) << c.pointer.x << "," << c.pointer.y;
    }
    // Scripted: a line dragged from (0, 0) to (100, 30) with Shift ends at (100, 0).
    drag(ToolLine, {0, 0}, {100, 30}, kShift);
    EXPECT_EQ(rectOf(0), (DrawRect{0, 0, 100, 0}));
    ctrl.OnLButtonUp(kShift, 100, 30);
    // The pointer moves 40 right and 40 up, yet the circle's box reaches from 10 to 50 in both
    // directions: the side is 40 and the box extends downwards.
    drag(ToolEllipse, {10, 10}, {50, -30}, kShift);
    EXPECT_EQ(rectOf(1), (DrawRect{10, 10, 50, 50}));
}

// Angles run counter-clockwise from the right while y grows downwards. From (50, 50), the pointer
// at (50, 0) is straight up and gives 90, and (150, 150) gives 315.
TEST_F(SkitzelCtrlTest, LineDragReportsItsAngleAndKeepsTheTool)
{
    struct Case { gfx::Point to; double angle; };
    for (const Case c : {Case{{150, 50}, 0}, {{50, 0}, 90}, {{50, 150}, 270}, {{150, 150}, 315}}) {
        // Cleared before every case, so that the single angle message and the two clearing
        // messages counted below belong to this drag.
        win.sent.clear();
        drag(ToolLine, {50, 50}, c.to);
        const auto angles = win.of(DBM_ANGLE);
        ASSERT_EQ(angles.size(), 1u);
        EXPECT_NEAR(angles[0]->angle, c.angle, 1e-9);
        EXPECT_EQ(angles[0]->lParam, 1);
        ctrl.OnLButtonUp(0, c.to.x, c.to.y);
        // A finished line leaves its tool active for the next one, unlike a finished polygon,
        // which goes back to ToolSelect.
        EXPECT_EQ(ctrl.m_nTool, ToolLine);
        EXPECT_FALSE(win.captured);
        EXPECT_EQ(win.of(DBM_CLEARANGLE).size(), 1u);
        EXPECT_EQ(win.of(DBM_CLEARMEASURES).size(), 1u);
    }
    // One callback for each of the four finished lines; moving the mouse adds none.
    EXPECT_EQ(newObjects, 4);
    // The finished line has its solid pen; during the drag it was dotted.
    EXPECT_EQ(ctrl.m_document.GetObject(0)->GetLogPen().style, 0);
}

TEST_F(SkitzelCtrlTest, NewObjectStartsGreyHollowDottedAndDragRepaintsTheUnion)
{
    ctrl.OnSetTool(ToolRectangle, 0);
    ctrl.OnLButtonDown(kLeft, 10, 10);
    CDrawObject* o = ctrl.m_document.GetObject(0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetBrushColor(), 0x7B7B7Bu);
    EXPECT_EQ(o->GetLogPen().style, 2);
    EXPECT_FALSE(o->GetFill());
    EXPECT_TRUE(ctrl.IsSelected(o));
    ASSERT_FALSE(win.invalid.empty());
    // The object still has no size here. The repaint reaches 10 units before the pressed point and
    // 12 beyond it.
    EXPECT_EQ(win.invalid.back(), (gfx::Rect{0, 0, 22, 22}));
    win.invalid.clear();
    ctrl.OnMouseMove(kLeft, 50, 40);
    // One rectangle has to cover the old and the new outline together, otherwise traces of the
    // previous drag position would stay on screen.
    ASSERT_EQ(win.invalid.size(), 1u);
    const gfx::Rect r = win.invalid[0];
    // Old bound rectangle and the new one enlarged by 10, widened by 20.
    EXPECT_LE(r.left, 10 - 20);
    // For the drag to (50, 40) this asks for at least 80 on the right and 70 at the bottom. The
    // checks are lower bounds, so a somewhat larger repaint also passes.
    EXPECT_GE(r.right, 50 + 10 + 20);
    EXPECT_GE(r.bottom, 40 + 10 + 20);
    EXPECT_LT(r.right, 400); // not the whole window
    const auto m = win.of(DBM_MEASURES);
    ASSERT_EQ(m.size(), 1u);
    // The label holds a single byte for the umlaut, not UTF-8. The hex escape ends by itself
    // because the following n is not a hex digit.
    EXPECT_STREQ(m[0]->measures.label1, "L\xe4nge");
    // The values are the sides of the dragged box: 50 - 10 = 40 across and 40 - 10 = 30 down.
    EXPECT_DOUBLE_EQ(m[0]->measures.value1, 40);
    EXPECT_STREQ(m[0]->measures.label2, "Breite");
    EXPECT_DOUBLE_EQ(m[0]->measures.value2, 30);
    EXPECT_EQ(m[0]->lParam, 3);
}

TEST_F(SkitzelCtrlTest, PolygonClosesOnItsFirstPointAndDoubleClickFinishes)
{
    ctrl.OnSetTool(ToolPolygon, 0);
    ctrl.OnLButtonDown(kLeft, 100, 100);
    ctrl.OnLButtonUp(0, 100, 100);
    ctrl.OnLButtonDown(kLeft, 200, 100);
    ctrl.OnLButtonUp(0, 200, 100);
    auto* poly = dynamic_cast<CDrawPolygon*>(ctrl.m_document.GetObject(0));
    ASSERT_NE(poly, nullptr);
    const int handles = poly->GetHandleCount();
    // (102, 100) is two units off: a new point.
    ctrl.OnLButtonDown(kLeft, 102, 100);
    // Compared with the earlier count instead of a fixed number, so the test does not depend on
    // how many handles one point brings.
    EXPECT_GT(poly->GetHandleCount(), handles);
    const int afterThird = poly->GetHandleCount();
    win.sent.clear();
    // (101, 99) is one unit from the first point on both axes, which counts as hitting it: the
    // polygon closes and gets no further point.
    ctrl.OnLButtonDown(kLeft, 101, 99);
    EXPECT_EQ(poly->GetHandleCount(), afterThird);
    EXPECT_TRUE(poly->IsClosed());
    EXPECT_EQ(ctrl.m_nTool, ToolSelect);
    const auto tools = win.of(DBM_TOOL);
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_EQ(tools[0]->hwnd, kToolBar);
    EXPECT_EQ(tools[0]->lParam, 1);
    // The polygon took several clicks but reports itself once.
    EXPECT_EQ(newObjects, 1);

    // A double click: its first click adds the point, the double click none.
    ctrl.OnSetTool(ToolPolygon, 0);
    ctrl.OnLButtonDown(kLeft, 300, 300);
    ctrl.OnLButtonUp(0, 300, 300);
    ctrl.OnLButtonDown(kLeft, 350, 300);
    ctrl.OnLButtonUp(0, 350, 300);
    auto* second = ctrl.m_document.GetObject(1);
    const int before = second->GetHandleCount();
    win.sent.clear();
    ctrl.OnLButtonDblClk(kLeft, 350, 300);
    // Windows sends a button-up after the double click as well. It must not finish the polygon
    // again, which the single tool message below confirms.
    ctrl.OnLButtonUp(0, 350, 300);
    EXPECT_EQ(second->GetHandleCount(), before);
    EXPECT_EQ(ctrl.m_nTool, ToolSelect);
    EXPECT_EQ(win.of(DBM_TOOL).size(), 1u);
    EXPECT_TRUE(win.of(DBM_STATUSTEXT).empty()); // pane 3 keeps its text
}

TEST_F(SkitzelCtrlTest, BackspaceTakesBackThePointOrDeletesAShortPolygon)
{
    ctrl.OnSetTool(ToolPolygon, 0);
    // Presses without releases are enough here, since a polygon takes its point on the
    // button-down.
    for (gfx::Point p : {gfx::Point{10, 10}, {60, 10}, {60, 60}}) ctrl.OnLButtonDown(kLeft, p.x, p.y);
    auto* poly = dynamic_cast<CDrawPolygon*>(ctrl.m_document.GetObject(0));
    ASSERT_NE(poly, nullptr);
    const int three = poly->GetHandleCount();
    ctrl.OnKeyDown(0x08, 1, 0);
    ASSERT_EQ(ctrl.m_document.GetCount(), 1);
    EXPECT_LT(poly->GetHandleCount(), three);
    // Handles are numbered from 1, so the handle count is also the number of the last handle: (60,
    // 10), once (60, 60) has been taken back.
    EXPECT_EQ(poly->GetHandle(poly->GetHandleCount()), (gfx::Point{60, 10}));
    // The rubber line has to fall back to the remaining last point too, or it would still end at
    // the point just removed.
    EXPECT_EQ(ctrl.m_ptRubberEnd, (gfx::Point{60, 10}));
    // Two points are left. Taking one more away removes the whole polygon, not just the point, so
    // poly is not used after this call. The tool stays active and the current object is cleared.
    ctrl.OnKeyDown(0x08, 1, 0);
    EXPECT_EQ(ctrl.m_document.GetCount(), 0);
    EXPECT_EQ(ctrl.m_nTool, ToolPolygon);
    EXPECT_EQ(ctrl.m_pCurObject, nullptr);
}

TEST_F(SkitzelCtrlTest, BandSelectsWhatItMeetsUnlessShiftIsHeld)
{
    CDrawObject* a = addRect(10, 10, 50, 50);
    CDrawObject* b = addRect(100, 100, 150, 150);
    // Solid brushes, so that a click inside hits the body.
    a->SetBrush(0xFF, 0, 0);
    b->SetBrush(0xFF, 0, 0);
    // Touching a's corner is enough.
    ctrl.OnLButtonDown(kLeft, 60, 60);
    // State 2 is the selection band, started by a press that hits no object.
    EXPECT_EQ(ctrl.m_nDragState, 2);
    ctrl.OnMouseMove(kLeft, 50, 50);
    ctrl.OnLButtonUp(0, 50, 50);
    EXPECT_EQ(ctrl.m_selection, (std::vector<CDrawObject*>{a}));
    // With Shift the band is dropped and the selection stays.
    ctrl.OnLButtonDown(kLeft | kShift, 90, 90);
    ctrl.OnMouseMove(kLeft | kShift, 200, 200);
    ctrl.OnLButtonUp(kShift, 200, 200);
    EXPECT_EQ(ctrl.m_selection, (std::vector<CDrawObject*>{a}));
    // A click on empty space empties it.
    ctrl.OnLButtonDown(kLeft, 300, 20);
    ctrl.OnLButtonUp(0, 300, 20);
    EXPECT_TRUE(ctrl.m_selection.empty());
    // Shift-click adds, the last is primary; a drag moves all.
    ctrl.OnLButtonDown(kLeft, 30, 30);
    ctrl.OnLButtonUp(0, 30, 30);
    ctrl.OnLButtonDown(kLeft | kShift, 120, 120);
    ctrl.OnLButtonUp(kShift, 120, 120);
    EXPECT_EQ(ctrl.m_selection, (std::vector<CDrawObject*>{a, b}));
    // A single object is primary at a time: adding b turns a from primary into merely selected.
    EXPECT_EQ(a->GetTrackerMode(), TrackerSelected);
    EXPECT_EQ(b->GetTrackerMode(), TrackerPrimary);
    // Pressing without Shift on an object that is already selected keeps the whole selection, so
    // both rectangles move by (5, 10).
    ctrl.OnLButtonDown(kLeft, 30, 30);
    ctrl.OnMouseMove(kLeft, 35, 40);
    ctrl.OnLButtonUp(0, 35, 40);
    EXPECT_EQ(a->GetRect(), (DrawRect{15, 20, 55, 60}));
    EXPECT_EQ(b->GetRect(), (DrawRect{105, 110, 155, 160}));
    EXPECT_TRUE(ctrl.m_bModified);
}

TEST_F(SkitzelCtrlTest, ArrowsMoveCornersWithLeftShiftOrCtrlAndTheObjectOtherwise)
{
    CDrawObject* r = addRect(10, 10, 50, 50);
    ctrl.Select(r, false);
    // The modifier state is read from the window's key table, not from the arguments of OnKeyDown.
    // The table is cleared between steps so that one modifier is down at a time.
    win.keys[0xA0] = true; // left Shift
    ctrl.OnKeyDown(0x25, 1, 0);
    // Left Shift moves the first corner, x1 from 10 to 9. Ctrl moves the opposite one, y2 from 50
    // to 51.
    EXPECT_EQ(r->GetRect(), (DrawRect{9, 10, 50, 50}));
    win.keys.clear();
    win.keys[0x11] = true; // Ctrl
    ctrl.OnKeyDown(0x28, 1, 0);
    EXPECT_EQ(r->GetRect(), (DrawRect{9, 10, 50, 51}));
    win.keys.clear();
    win.keys[0xA1] = true; // right Shift moves the object
    ctrl.OnKeyDown(0x27, 1, 0);
    EXPECT_EQ(r->GetRect(), (DrawRect{10, 10, 51, 51}));
}

TEST_F(SkitzelCtrlTest, DeleteHeldDeletesOnceAndKeysActWhileDisabled)
{
    CDrawObject* a = addRect(10, 10, 50, 50);
    addRect(100, 100, 150, 150);
    ctrl.m_bEnabled = false;
    ctrl.OnLButtonDown(kLeft, 120, 120);
    ctrl.OnMouseMove(kLeft, 130, 130);
    ctrl.OnLButtonUp(0, 130, 130);
    EXPECT_TRUE(ctrl.m_selection.empty());
    // While disabled, the control does not even report the pointer position to the bars.
    EXPECT_TRUE(win.sent.empty());
    EXPECT_FALSE(win.captured);
    ctrl.Select(a, false);
    ctrl.OnKeyDown(0x27, 1, 0);
    EXPECT_EQ(a->GetRect(), (DrawRect{11, 10, 51, 50}));
    // Auto-repeat (previous key state set) does nothing.
    ctrl.OnKeyDown(0x2E, 1, 1u << 14);
    EXPECT_EQ(ctrl.m_document.GetCount(), 2);
    ctrl.OnKeyDown(0x2E, 1, 0);
    EXPECT_EQ(ctrl.m_document.GetCount(), 1);
    ctrl.Select(ctrl.m_document.GetObject(0), false);
    // Bit 14 of the flags is bit 30 of the key message's lParam, the previous key state. The
    // remaining object is selected first, so this bit is the one reason it survives.
    ctrl.OnKeyDown(0x2E, 1, 1u << 14);
    EXPECT_EQ(ctrl.m_document.GetCount(), 1);
}

TEST_F(SkitzelCtrlTest, PositionIsMeasuredFromTheRulers)
{
    ctrl.OnShowRulers(1);
    ctrl.OnMouseMove(0, 122, 222);
    auto pos = win.of(DBM_POSITION);
    ASSERT_EQ(pos.size(), 1u);
    // The rulers take 22 pixels at the left and top: 122 - 22 = 100 and 222 - 22 = 200. Once they
    // are hidden, the client position is reported as it is.
    EXPECT_EQ(pos[0]->wParam, 100);
    EXPECT_EQ(pos[0]->lParam, 200);
    ctrl.OnShowRulers(0);
    ctrl.OnMouseMove(0, 122, 222);
    // The list holds what had been sent when of() was called, so it has to be fetched again after
    // the second move.
    pos = win.of(DBM_POSITION);
    EXPECT_EQ(pos.back()->wParam, 122);
    EXPECT_EQ(pos.back()->lParam, 222);
}

TEST_F(SkitzelCtrlTest, AutoScrollStartsNearTheRulersEdgeAndEndsWithTheButton)
{
    ctrl.OnShowRulers(1);
    ctrl.OnLButtonDown(kLeft, 200, 200);
    // With rulers, the edge that starts scrolling lies at 22, and 24 is close to it. Without them
    // the same position is too far from 0, and 3 is needed.
    ctrl.OnMouseMove(kLeft, 24, 200);
    EXPECT_EQ(ctrl.m_nAutoScrollDir, 1);
    EXPECT_TRUE(win.timers[autoScrollTimer]);
    ctrl.OnLButtonUp(0, 24, 200);
    EXPECT_FALSE(win.timers[autoScrollTimer]);
    ctrl.OnShowRulers(0);
    ctrl.OnLButtonDown(kLeft, 200, 200);
    ctrl.OnMouseMove(kLeft, 24, 200);
    EXPECT_EQ(ctrl.m_nAutoScrollDir, 0);
    ctrl.OnMouseMove(kLeft, 3, 200);
    EXPECT_EQ(ctrl.m_nAutoScrollDir, 1);
    ctrl.OnTimer();
    EXPECT_EQ(ctrl.GetScrollPosition().x, 0); // not below the minimum
    // The button is still down and the timer running, so destroying the control has to end both
    // the capture and the timer.
    ctrl.OnDestroy();
    EXPECT_FALSE(win.timers[autoScrollTimer]);
    EXPECT_FALSE(win.captured);
}

TEST_F(SkitzelCtrlTest, ScrollLineDownStopsAtTheScrollLimit)
{
    ctrl.OnSize(400, 300);
    // Scroll code 5 is a thumb drag to the given position, code 1 a line down. The line step is
    // cut short at the limit, moving from 2700 to 2701.
    ctrl.OnVScroll(5, 2700);
    ctrl.OnVScroll(1, 0);
    EXPECT_EQ(ctrl.GetScrollPosition().y, 2701);
    // Logical positions follow the scroll position.
    ctrl.OnMouseMove(0, 10, 10);
    EXPECT_EQ(win.of(DBM_POSITION).back()->lParam, 2711);
}

TEST_F(SkitzelCtrlTest, ToolMessagesNameTheModeAndIgnoreNumbersWithoutATool)
{
    EXPECT_EQ(ctrl.WindowProc(DBM_TOOL, ToolLine, 0), 1);
    ASSERT_EQ(win.of(DBM_STATUSTEXT).size(), 1u);
    EXPECT_EQ(win.of(DBM_STATUSTEXT)[0]->text, " Aktueller Modus: Zeichnen von Linien");
    // A number without a tool is still answered with 1, but the tool and the mode shown in the
    // status bar stay those of the line.
    EXPECT_EQ(ctrl.WindowProc(DBM_TOOL, 11, 0), 1);
    EXPECT_EQ(ctrl.m_nTool, ToolLine);
    EXPECT_EQ(win.of(DBM_STATUSTEXT).back()->text, " Aktueller Modus: Zeichnen von Linien");
    CDrawObject* r = addRect(10, 10, 50, 50);
    ctrl.Select(r, false);
    ctrl.WindowProc(DBM_TOOL, ToolRotate, 1);
    // Rotate is a selection mode, not a drawing tool: m_nSelectMode changes and m_nTool keeps its
    // value.
    EXPECT_EQ(ctrl.m_nTool, ToolLine);
    EXPECT_EQ(ctrl.m_nSelectMode, 3);
    // Without bars nothing is sent.
    ctrl.m_hStatusBar = 0;
    ctrl.m_hToolBar = 0;
    win.sent.clear();
    EXPECT_EQ(ctrl.SendToStatusBar(DBM_CLEARANGLE, 0, 0), -1);
    EXPECT_EQ(ctrl.SendToToolBar(DBM_TOOL, 0, 1), 0);
    EXPECT_TRUE(win.sent.empty());
}

TEST_F(SkitzelCtrlTest, PolygonAnglesAndMeasures)
{
    CDrawObject* o = ctrl.m_document.CreateObject(KindPolygon, 0, 0, 0, 0);
    auto* poly = dynamic_cast<CDrawPolygon*>(o);
    poly->AddPoint({0, 0});
    poly->AddPoint({100, 0});
    // The angle is taken at the last point, between the segment before it and the pointer.
    // Straight on gives 180, a right turn to (100, 100) gives 90, and the last point itself gives
    // exactly 0.
    EXPECT_NEAR(CSkitzelCtrl::PolygonAngle(*poly, 200, 0, -1), 180, 1e-9);
    EXPECT_NEAR(CSkitzelCtrl::PolygonAngle(*poly, 100, 100, -1), 90, 1e-9);
    EXPECT_EQ(CSkitzelCtrl::PolygonAngle(*poly, 100, 0, -1), 0);
    ctrl.ReportMeasures(poly, 130, 40, 1, 0);
    const auto m = win.of(DBM_MEASURES);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_STREQ(m[0]->measures.label1, "L1");
    // Measured from the last point (100, 0) to (130, 40): legs of 30 and 40 give 50.
    EXPECT_DOUBLE_EQ(m[0]->measures.value1, 50);
    EXPECT_EQ(m[0]->lParam, 1);
}

TEST_F(SkitzelCtrlTest, PaintingCoversOnlyTheInvalidRectangle)
{
    addRect(10, 10, 50, 50)->SetFill(true);
    // Green is neither the background nor the rectangle's colour, so an untouched pixel can be
    // told from a painted one.
    gfx::Image target(100, 100, 0x00FF00);
    auto dc = gfx::createImageCanvas(target);
    ctrl.OnDraw(*dc, {0, 0, 30, 30});
    dc.reset();
    EXPECT_NE(target.pixel(5, 5), 0x00FF00u);  // painted white
    EXPECT_EQ(target.pixel(60, 60), 0x00FF00u); // outside: untouched
}

} // namespace
} // namespace skitzel::testing

namespace skitzel::testing {
namespace {

TEST_F(SkitzelCtrlTest, RefusedBufferKeepsTheDrawingAndModified)
{
    ctrl.Add(KindRectangle, 10, 10, 50, 50, 0);
    // The saved bytes hold one object and the document then gets a second. The count therefore
    // tells whether a later buffer replaced the drawing or was refused.
    std::vector<std::uint8_t> bytes = ctrl.m_document.DrawingBytes();
    ctrl.Add(KindLine, 0, 0, 5, 5, 0);
    ctrl.m_bModified = true;
    std::vector<std::uint8_t> v4 = bytes;
    // The drawing starts with "V003", so this makes it version 4. An unsupported version gives -2,
    // while bytes that are no drawing give 0.
    v4[3] = '4';
    EXPECT_EQ(ctrl.SetDrawing(v4, 1), -2);
    EXPECT_EQ(ctrl.SetDrawing(std::vector<std::uint8_t>{'X', 'Y'}, 1), 0);
    EXPECT_EQ(ctrl.m_document.GetCount(), 2);
    EXPECT_TRUE(ctrl.m_bModified);
    // Accepted with flag 1: replaced; with flag 0: added on top.
    EXPECT_EQ(ctrl.SetDrawing(bytes, 1), 1);
    EXPECT_EQ(ctrl.m_document.GetCount(), 1);
    EXPECT_FALSE(ctrl.m_bModified);
    EXPECT_EQ(ctrl.SetDrawing(bytes, 0), 1);
    ASSERT_EQ(ctrl.m_document.GetCount(), 2);
    EXPECT_EQ(rectOf(1), (DrawRect{10, 10, 50, 50}));
}

TEST_F(SkitzelCtrlTest, GetDrawingChecksTheLengthFirst)
{
    ctrl.Add(KindRectangle, 10, 10, 50, 50, 0);
    const auto size = static_cast<std::size_t>(ctrl.GetDrawingSize());
    // Filled with 0xEE so that any byte written in spite of the refusal would show.
    std::vector<std::uint8_t> shortBuf(size - 1, 0xEE);
    EXPECT_EQ(ctrl.GetDrawing(shortBuf), 0);
    EXPECT_EQ(shortBuf, std::vector<std::uint8_t>(size - 1, 0xEE));
    std::vector<std::uint8_t> buf(size, 0);
    EXPECT_EQ(ctrl.GetDrawing(buf), 1);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 4), "V003");
}

TEST_F(SkitzelCtrlTest, AddDeleteAndBinding)
{
    EXPECT_EQ(ctrl.Add(0, 1, 2, 3, 4, 0), -1);
    EXPECT_EQ(ctrl.Add(KindRectangle, 50, 50, 10, 10, 0), 0);
    EXPECT_EQ(rectOf(0), (DrawRect{50, 50, 10, 10})); // as passed
    EXPECT_TRUE(ctrl.m_selection.empty());
    // Selected first, because deleting must also take the object out of the selection, which would
    // otherwise keep a pointer to it.
    ctrl.Select(ctrl.m_document.GetObject(0), false);
    EXPECT_EQ(ctrl.Delete(1, 0), 0);
    EXPECT_EQ(ctrl.Delete(-1, 0), 0);
    EXPECT_EQ(ctrl.Delete(0, 0), 1);
    EXPECT_TRUE(ctrl.m_selection.empty());
    EXPECT_EQ(ctrl.m_document.GetCount(), 0);
    win.sent.clear();
    EXPECT_EQ(ctrl.SetToolBar(777), 1);
    ASSERT_EQ(win.of(DBM_BIND).size(), 1u);
    EXPECT_EQ(win.of(DBM_BIND)[0]->hwnd, 777);
    // lParam carries 500, the control's own window handle, so that the bar knows whom to answer.
    EXPECT_EQ(win.of(DBM_BIND)[0]->lParam, 500);
    EXPECT_EQ(ctrl.SetToolBar(0), 0);
    EXPECT_EQ(ctrl.m_hToolBar, 0);
}

} // namespace
} // namespace skitzel::testing

#include "platform/base/Error.h"

namespace skitzel::testing {
namespace {

TEST_F(SkitzelCtrlTest, MembersAreCalledByDispidAndByName)
{
    using base::Variant;
    // Names are matched without regard to case, and an unknown name gives 0.
    EXPECT_EQ(CSkitzelCtrl::GetIDOfName("add"), 17);
    EXPECT_EQ(CSkitzelCtrl::GetIDOfName("Nothing"), 0);
    const Variant add[] = {Variant(std::int16_t{2}), Variant(10), Variant(10), Variant(50), Variant(50), Variant(0)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(17, add)), 0);
    EXPECT_EQ(base::CLng(ctrl.Invoke("GetDrawingSize", {})), ctrl.GetDrawingSize());
    const Variant del[] = {Variant(5), Variant(0)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(18, del)), 0);
    const Variant del0[] = {Variant(0), Variant(0)};
    EXPECT_EQ(base::CLng(ctrl.Invoke("Delete", del0)), 1);
    // Returns 0 when nothing is thrown, so a call that wrongly succeeds fails the comparison. 438
    // stands for an unknown member, 450 for a wrong number of arguments.
    auto errorOf = [&](auto call) {
        try {
            call();
        } catch (const base::RuntimeError& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(errorOf([&] { ctrl.Invoke(99, {}); }), 438);
    EXPECT_EQ(errorOf([&] { ctrl.Invoke("Bogus", {}); }), 438);
    EXPECT_EQ(errorOf([&] { ctrl.Invoke(18, std::span<const Variant>(del0, 1)); }), 450);
}

} // namespace
} // namespace skitzel::testing
