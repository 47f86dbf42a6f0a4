// The drawing control's editing operations, context menus, messages and
// automation members, on the recording window.
#include "controls/skitzel/SkitzelCtrl.h"
#include "controls/skitzel/tests/FakeSkitzelWindow.h"

#include "platform/base/Error.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace skitzel::testing {
namespace {

using base::Variant;
// Runs the editing commands along the three ways they come in: window messages, choices in a
// context menu and numbered automation members. They all work on the same document and selection,
// so a test sets up objects, selects some, issues a command and compares rectangles, pens, brushes
// or result codes. The fake window plays the user: it returns a preset menu choice or colour and
// keeps the menus, messages and clipboard for checking. The order of selecting matters, since the
// object selected last is the primary one.
constexpr std::int32_t kToolBar = 501;
constexpr std::int32_t kStatusBar = 502;

// Gives the number of the runtime error a call raises, or 0 if it raises none. Other exceptions
// pass through and fail the test.
int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Throws with the missing id instead of dereferencing null. The reference points into the given
// list, so the list has to outlive it.
const forms::PopupItem& entry(const std::vector<forms::PopupItem>& items, std::int32_t id)
{
    const forms::PopupItem* i = forms::findPopupItem(items, id);
    if (!i) throw std::runtime_error("no entry " + std::to_string(id));
    return *i;
}

class SkitzelEditTest : public ::testing::Test {
protected:
    SkitzelEditTest()
    {
        ctrl.m_hToolBar = kToolBar;
        ctrl.m_hStatusBar = kStatusBar;
    }
    CDrawObject* rect(int x1, int y1, int x2, int y2) { return ctrl.m_document.CreateObject(KindRectangle, x1, y1, x2, y2); }
    CDrawObject* at(int i) const { return ctrl.m_document.GetObject(i); }
    // A right click at a client point opens the menu with this answer.
    void rightClick(int x, int y, std::int32_t choice = 0)
    {
        // Set on every call, so the choice of an earlier click is not carried over. The default 0
        // opens the menu and picks nothing.
        win.choice = choice;
        ctrl.OnContextMenu(x, y);
    }
    FakeWindow win;
    CSkitzelCtrl ctrl{win};
};

TEST_F(SkitzelEditTest, DrawingOrderMovesTheSelection)
{
    CDrawObject* bottom = rect(0, 0, 10, 10);
    rect(20, 20, 30, 30);
    rect(40, 40, 50, 50);
    ctrl.ChangeZOrder(3, true);
    EXPECT_TRUE(ctrl.m_bModified); // also with nothing selected
    EXPECT_EQ(at(0), bottom);
    ctrl.Select(bottom, false);
    // lParam carries the order command and index 0 is the lowest object. The rectangle goes from 0
    // to 2 with command 3, to 1 with 2 and to 0 with 4; 9 is no command and changes nothing,
    // though.
    EXPECT_EQ(ctrl.WindowProc(DBM_ZORDER, 0, 3), 1);
    EXPECT_EQ(at(2), bottom);
    ctrl.WindowProc(DBM_ZORDER, 0, 2);
    EXPECT_EQ(at(1), bottom);
    ctrl.WindowProc(DBM_ZORDER, 0, 4);
    EXPECT_EQ(at(0), bottom);
    ctrl.WindowProc(DBM_ZORDER, 0, 9);
    EXPECT_EQ(at(0), bottom);
}

TEST_F(SkitzelEditTest, CopyAndPasteLandOneGridStepAwayEveryTime)
{
    ctrl.Select(rect(10, 10, 50, 50), false);
    EXPECT_EQ(ctrl.WindowProc(DBM_COPY, 0, 0), 1);
    // 0xC000 is the start of the range that Windows gives to registered clipboard formats.
    ASSERT_EQ(win.clipboard.count(0xC000), 1u);
    EXPECT_EQ(win.of(DBM_STATUSTEXT).back()->text, " Auswahl wurde kopiert");
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        // Another tool is set first, so the checks below show that pasting itself goes back to
        // ToolSelect and tells the toolbar.
        ctrl.OnSetTool(ToolLine, 0);
        win.sent.clear();
        EXPECT_EQ(ctrl.WindowProc(DBM_PASTE, 0, 0), 1);
        ASSERT_EQ(ctrl.m_document.GetCount(), 1 + n);
        // The clipboard keeps the original position, so both pastes land at 10 + 10 = 20, one on
        // top of the other.
        EXPECT_EQ(at(n)->GetRect(), (DrawRect{20, 20, 60, 60}));
        EXPECT_EQ(ctrl.m_selection, std::vector<CDrawObject*>{at(n)});
        EXPECT_EQ(ctrl.m_nTool, ToolSelect);
        ASSERT_EQ(win.of(DBM_TOOL).size(), 1u);
        EXPECT_EQ(win.of(DBM_TOOL)[0]->hwnd, kToolBar);
        EXPECT_EQ(win.of(DBM_TOOL)[0]->lParam, 1);
        // The text has a single byte for the umlaut. The escape ends there because g is not a hex
        // digit.
        EXPECT_EQ(win.of(DBM_STATUSTEXT).back()->text, " Auswahl wurde eingef\xfcgt");
    }
    EXPECT_TRUE(ctrl.m_bModified);
    // Nothing selected: the clipboard keeps what it has.
    ctrl.DeselectAll(false);
    // A full copy of the clipboard, so that the comparison would notice changed content and not
    // just a missing format.
    const auto kept = win.clipboard;
    ctrl.CopySelection();
    EXPECT_EQ(win.clipboard, kept);
}

TEST_F(SkitzelEditTest, DuplicateTwiceCopiesTheFirstCopies)
{
    ctrl.Select(rect(10, 10, 50, 50), false);
    rightClick(300, 200, 32788); // the edit menu, over empty space
    rightClick(300, 200, 32788);
    ASSERT_EQ(ctrl.m_document.GetCount(), 3);
    // Duplicating selects the new copy, so the second call starts from the first copy: 10, then
    // 20, then 30.
    EXPECT_EQ(at(1)->GetRect(), (DrawRect{20, 20, 60, 60}));
    EXPECT_EQ(at(2)->GetRect(), (DrawRect{30, 30, 70, 70}));
    EXPECT_EQ(ctrl.m_selection, std::vector<CDrawObject*>{at(2)});
}

TEST_F(SkitzelEditTest, RightClickChoosesTheObjectOrKeepsTheSelection)
{
    // These rectangles are hollow and are hit on their outline, not inside. The clicks below
    // therefore land on left edges: (300, 20) on d and (100, 20) on b.
    CDrawObject* a = rect(0, 0, 40, 40);
    CDrawObject* b = rect(100, 0, 140, 40);
    CDrawObject* c = rect(200, 0, 240, 40);
    CDrawObject* d = rect(300, 0, 340, 40);
    for (CDrawObject* o : {a, b, c}) ctrl.Select(o, false);
    // On an object outside the selection: it alone.
    rightClick(300, 20);
    EXPECT_EQ(ctrl.m_selection, std::vector<CDrawObject*>{d});
    ASSERT_EQ(win.menus.size(), 1u);
    EXPECT_EQ(win.menus[0].name, "ObjEigenschaften");
    // The current object is released again once the menu has closed.
    EXPECT_EQ(ctrl.m_pCurObject, nullptr);
    // On one of three: the three stay, and width 3 goes to all of them.
    ctrl.DeselectAll(false);
    for (CDrawObject* o : {a, b, c}) {
        // The outline is switched off so that the width command has to switch it back on; a new
        // width would not show otherwise.
        o->SetOutline(false);
        ctrl.Select(o, false);
    }
    rightClick(100, 20, 32777);
    EXPECT_EQ(ctrl.m_selection.size(), 3u);
    for (CDrawObject* o : {a, b, c}) {
        EXPECT_EQ(o->GetLogPen().widthX, 3);
        EXPECT_EQ(o->GetLogPen().widthY, 3);
        EXPECT_TRUE(o->GetOutline());
    }
    EXPECT_EQ(d->GetLogPen().widthX, 1);
    // Three selected: no marks.
    for (std::int32_t id : {32775, 32776, 32777, 32778, 105, 106, 107, 150, 151})
        EXPECT_FALSE(entry(win.menus.back().items, id).checked) << id;
}

TEST_F(SkitzelEditTest, MarksFollowTheOnlySelectedObject)
{
    CDrawObject* r = rect(0, 0, 40, 40);
    // Pen style 1 with width 2, no outline of the defaults: among the marks below, 32776 belongs
    // to the width and 107 to the style.
    r->SetLogPen({1, 2, 2, 0});
    rect(100, 0, 140, 40);
    rightClick(0, 20);
    // A copy: the later menus are added to the same list.
    const std::vector<forms::PopupItem> m = win.menus.back().items;
    for (std::int32_t id : {32775, 32776, 32777, 32778})
        EXPECT_EQ(entry(m, id).checked, id == 32776) << id;
    for (std::int32_t id = 105; id <= 110; ++id) EXPECT_EQ(entry(m, id).checked, id == 107) << id;
    // Hollow brush: "no fill" marked; then a hatched one.
    EXPECT_TRUE(entry(m, 150).checked);
    // Brush style 2 is hatched and the last value, 4, is the hatch, which belongs to entry 153.
    r->SetLogBrush({2, 0, 4});
    rightClick(0, 20);
    for (std::int32_t id = 150; id <= 157; ++id) EXPECT_EQ(entry(win.menus.back().items, id).checked, id == 153) << id;
    // Text editing needs a single text field; order needs two objects.
    EXPECT_FALSE(entry(m, 32769).enabled);
    EXPECT_TRUE(entry(m, 32782).enabled);
    // One object is left and there is nothing to order it against, so the four order entries are
    // disabled.
    ctrl.Delete(1, 0);
    rightClick(0, 20);
    for (std::int32_t id = 32782; id <= 32785; ++id) EXPECT_FALSE(entry(win.menus.back().items, id).enabled) << id;
    EXPECT_FALSE(entry(win.menus.back().items, 32790).enabled); // nothing on the clipboard
}

TEST_F(SkitzelEditTest, EmptySpaceToolsAndDisabledControl)
{
    rightClick(300, 200);
    ASSERT_EQ(win.menus.size(), 1u);
    EXPECT_EQ(win.menus[0].name, "ContextMenuEdit");
    ASSERT_EQ(win.menus[0].items.size(), 4u);
    for (const auto& i : win.menus[0].items) EXPECT_FALSE(i.enabled) << i.text;
    EXPECT_EQ(win.menus[0].items[3].text, "Aus Zwischenablage einfügen");
    // Something selected and a drawing on the clipboard: all four.
    ctrl.Select(rect(0, 0, 10, 10), false);
    ctrl.CopySelection();
    rightClick(300, 200);
    for (const auto& i : win.menus.back().items) EXPECT_TRUE(i.enabled) << i.text;
    // A right click opens no menu while a drawing tool is active.
    ctrl.OnSetTool(ToolRectangle, 0);
    rightClick(5, 5);
    // Back to ToolSelect, so that the disabled control is the one remaining reason for no menu.
    // The count stays at the two menus opened before.
    ctrl.OnSetTool(ToolSelect, 0);
    ctrl.m_bEnabled = false;
    rightClick(5, 5);
    EXPECT_EQ(win.menus.size(), 2u);
}

TEST_F(SkitzelEditTest, SolidFillOfAMouseDrawnObjectAndTheColourDialogs)
{
    ctrl.OnSetTool(ToolRectangle, 0);
    ctrl.OnLButtonDown(1, 10, 10);
    ctrl.OnMouseMove(1, 60, 60);
    ctrl.OnLButtonUp(0, 60, 60);
    ctrl.OnSetTool(ToolSelect, 0);
    CDrawObject* o = at(0);
    EXPECT_FALSE(o->GetFill());
    rightClick(10, 30, 151);
    EXPECT_TRUE(o->GetFill());
    // The solid fill keeps the grey the object got when it was drawn; the command changes the
    // fill, not the colour.
    EXPECT_EQ(o->GetLogBrush(), (LogBrush{0, 0x7B7B7B, 0}));
    // The fill colour dialog starts with black; a cancel changes nothing.
    rightClick(10, 30, 32770);
    EXPECT_EQ(win.colorsAsked, std::vector<std::uint32_t>{0});
    EXPECT_EQ(o->GetBrushColor(), 0x7B7B7Bu);
    // From here on the fake dialog answers with this colour; before, it had no answer and so acted
    // as a cancel. The value stays set for the pen dialog below.
    win.colorAnswer = 0x0000FF;
    rightClick(10, 30, 32770);
    EXPECT_EQ(o->GetBrushColor(), 0x0000FFu);
    rightClick(10, 30, 32772);
    EXPECT_EQ(o->GetPenColor(), 0x0000FFu);
    // Pen style and pattern commands by their item data.
    rightClick(10, 30, 105);
    EXPECT_EQ(o->GetLogPen().style, 5);
    rightClick(10, 30, 157);
    EXPECT_EQ(o->GetLogBrush().style, 2);
    EXPECT_EQ(o->GetLogBrush().hatch, 1);
    // Without a place to store the colour the result is 2, even though the fake window still has
    // an answer ready.
    EXPECT_EQ(ctrl.PickColor(nullptr), 2);
}

TEST_F(SkitzelEditTest, AlignToThePrimarySelection)
{
    CDrawObject* other = ctrl.m_document.CreateObject(KindLine, 10, 50, 30, 50);
    // This line runs from right to left, so its width is negative. Selected last, it becomes the
    // reference for the other one.
    CDrawObject* ref = ctrl.m_document.CreateObject(KindLine, 100, 0, 0, 0);
    ctrl.Select(other, false);
    EXPECT_EQ(ctrl.WindowProc(DBM_ALIGN, 0, 5), 0); // one selected
    ctrl.Select(ref, false);
    // Commands run from 1 to 7; the values just outside that range are refused with 0.
    for (std::intptr_t bad : {0, 8, -1}) EXPECT_EQ(ctrl.WindowProc(DBM_ALIGN, 0, bad), 0);
    EXPECT_EQ(ctrl.WindowProc(DBM_ALIGN, 0, 5), 1);
    // Command 5 takes over the signed width: 0 - 100 = -100, so x2 becomes 10 - 100 = -90 while
    // the start stays.
    EXPECT_EQ(other->GetRect(), (DrawRect{10, 50, -90, 50}));
    EXPECT_EQ(ctrl.WindowProc(DBM_ALIGN, 0, 1), 1);
    EXPECT_EQ(other->GetRect().y1, 0);
    EXPECT_EQ(ctrl.WindowProc(DBM_ALIGN, 0, 4), 1);
    EXPECT_EQ(other->GetRect().x1, 100);
    // Aligning moves objects without setting Modified.
    EXPECT_FALSE(ctrl.m_bModified);
}

TEST_F(SkitzelEditTest, FrameClipsThePaintingAndRemovesWhatLiesOutside)
{
    rect(10, 10, 50, 50);
    rect(60, 10, 100, 50);
    EXPECT_EQ(ctrl.WindowProc(DBM_SETFRAME, 0, 0), 1);
    EXPECT_EQ(ctrl.m_document.GetCount(), 0);
    // The two rectangles leave the document and live on as clip shapes, which restrict later
    // painting.
    EXPECT_EQ(ctrl.clipShapes().size(), 2u);
    // Covers the whole image, so a white pixel below can come from nothing but the clipping.
    CDrawObject* big = rect(0, 0, 200, 100);
    big->SetBrush(0x0000FF, 0, 0);
    big->SetFill(true);
    gfx::Image img(200, 100, 0);
    auto dc = gfx::createImageCanvas(img);
    ctrl.OnDraw(*dc, {0, 0, 200, 100});
    dc.reset();
    EXPECT_EQ(img.pixel(30, 30), 0x0000FFu);  // inside a frame rectangle
    EXPECT_EQ(img.pixel(150, 80), 0xFFFFFFu); // outside both
    EXPECT_EQ(img.pixel(55, 30), 0xFFFFFFu);  // between them
}

TEST_F(SkitzelEditTest, RulerUnitAndDimensionText)
{
    // Only the lowest bit of the unit counts: 2 leaves the plain units, 1 selects millimetres.
    EXPECT_EQ(ctrl.WindowProc(DBM_RULERUNIT, 2, 1), 1);
    EXPECT_DOUBLE_EQ(ctrl.ToDisplayUnits(100), 100);
    ctrl.WindowProc(DBM_RULERUNIT, 1, 1);
    EXPECT_NEAR(ctrl.ToDisplayUnits(100), 35.277723881255185, 1e-12);
    win.sent.clear();
    ctrl.OnMouseMove(0, 100, 50);
    // Millimetre positions are cut, not rounded: 50 units are about 17.64 mm and are sent as 17.
    EXPECT_EQ(win.of(DBM_POSITION).back()->wParam, 35);
    EXPECT_EQ(win.of(DBM_POSITION).back()->lParam, 17);
    CDrawObject* dim = ctrl.m_document.CreateObject(KindDimension, 0, 50, 100, 50);
    CDrawObject* r = rect(0, 0, 10, 10);
    ctrl.Select(dim, false);
    ctrl.Select(r, false);
    const std::string text = "2,50 m";
    // lParam carries the address of the text, which must stay valid during the call. Of the two
    // selected objects the dimension takes it and the rectangle stays without text.
    EXPECT_EQ(ctrl.WindowProc(DBM_DIMENSIONTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str())), 1);
    EXPECT_EQ(dim->GetText(), "2,50 m");
    EXPECT_EQ(r->GetText(), "");
}

TEST_F(SkitzelEditTest, SelectAllSkipsWhatTheWorkingLayersExclude)
{
    rect(0, 0, 10, 10);
    // An object gets the layer that is current when it is created, so the second rectangle belongs
    // to layer 2 and stays there after the switch back.
    ctrl.setCurrentLayer(2);
    rect(20, 20, 30, 30);
    ctrl.setCurrentLayer(1);
    const Variant one(1);
    ctrl.Invoke(5, std::span(&one, 1));
    ctrl.WindowProc(DBM_SELECTALL, 0, 0);
    EXPECT_EQ(ctrl.m_selection, std::vector<CDrawObject*>{at(0)});
    // Hiding layer 1 with a selection empties it.
    ctrl.Invoke(6, std::span(&one, 1));
    EXPECT_TRUE(ctrl.m_selection.empty());
}

TEST_F(SkitzelEditTest, TextFitRectKeepsTheCornerAndAddsTenToTheInk)
{
    EXPECT_EQ(ctrl.TextFitRect(rect(0, 0, 10, 10)), gfx::Rect{});
    EXPECT_EQ(ctrl.TextFitRect(nullptr), gfx::Rect{});
    // The box is smaller than the text, so the measured size has to come from the text itself. The
    // rectangle created above is object 0 and this is object 1.
    CDrawObject* t = ctrl.m_document.CreateObject(KindTextField, 30, 40, 35, 45);
    t->SetText("Baustelle");
    const gfx::Rect one = ctrl.TextFitRect(t);
    EXPECT_EQ(one.left, 30);
    EXPECT_EQ(one.top, 40);
    EXPECT_GT(one.width(), 10 + 20);
    EXPECT_GT(one.height(), 10 + 4);
    t->SetText("Baustelle\nBaustelle");
    const gfx::Rect two = ctrl.TextFitRect(t);
    EXPECT_EQ(two.width(), one.width());
    EXPECT_GT(two.height(), one.height());
    t->SetText("");
    // Without ink the added 10 remains on both axes: 30 + 10 = 40 and 40 + 10 = 50.
    EXPECT_EQ(ctrl.TextFitRect(t), (gfx::Rect{30, 40, 40, 50}));
    // Object 0 is a rectangle and gives -1, a missing object gives 0. On success the fitted box is
    // stored and the automatic size switched on.
    EXPECT_EQ(ctrl.AutoSizeText(0), -1);
    EXPECT_EQ(ctrl.AutoSizeText(5), 0);
    t->SetText("Baustelle");
    EXPECT_EQ(ctrl.AutoSizeText(1), 1);
    EXPECT_TRUE(t->GetAutoSize());
    EXPECT_EQ(t->GetRect(), (DrawRect{30, 40, one.right, one.bottom}));
}

TEST_F(SkitzelEditTest, MembersOnObjectsByDispId)
{
    auto call = [&](std::int32_t id, std::vector<Variant> args) { return base::CLng(ctrl.Invoke(id, args)); };
    // Kind 6 is the text field. The result is the index of the new object, here 0.
    EXPECT_EQ(call(17, {Variant(std::int16_t{6}), Variant(0), Variant(0), Variant(80), Variant(20), Variant(0)}), 0);
    EXPECT_EQ(call(21, {Variant(0), Variant(12), Variant(700), Variant(std::int16_t{0}), Variant(std::int16_t{1}),
                        Variant(std::int16_t{0}), Variant("Arial"), Variant(255), Variant(0)}),
              1);
    const LogFont& f = at(0)->GetLogFont();
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a character
    // height in a Windows font description.
    EXPECT_EQ(f.height, -16);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.underline, 1);
    EXPECT_EQ(at(0)->GetTextColor(), 255u);
    EXPECT_EQ(call(21, {Variant(7), Variant(12), Variant(700), Variant(std::int16_t{0}), Variant(std::int16_t{1}),
                        Variant(std::int16_t{0}), Variant("Arial"), Variant(255), Variant(0)}),
              0);
    // Control points: their numbers are checked before the object.
    EXPECT_EQ(call(39, {Variant(9), Variant(0), Variant(1), Variant(0), Variant(0), Variant(0)}), -2);
    EXPECT_EQ(call(39, {Variant(9), Variant(1), Variant(3), Variant(0), Variant(0), Variant(0)}), -2);
    // With valid numbers the object counts: 9 does not exist and gives 0, while object 0, a text
    // field, gives -1.
    EXPECT_EQ(call(39, {Variant(9), Variant(1), Variant(1), Variant(0), Variant(0), Variant(0)}), 0);
    EXPECT_EQ(call(39, {Variant(0), Variant(1), Variant(1), Variant(0), Variant(0), Variant(0)}), -1);
    // Handles of a rectangle.
    EXPECT_EQ(call(17, {Variant(std::int16_t{2}), Variant(10), Variant(10), Variant(50), Variant(50), Variant(0)}), 1);
    EXPECT_EQ(call(27, {Variant(1), Variant(9), Variant(0), Variant(0)}), -1);
    // A rectangle has 8 handles. Number 9 is refused, but 0 is accepted and moves nothing, as the
    // unchanged rectangle shows.
    EXPECT_EQ(call(27, {Variant(1), Variant(0), Variant(99), Variant(99)}), 1);
    EXPECT_EQ(at(1)->GetRect(), (DrawRect{10, 10, 50, 50}));
    EXPECT_EQ(call(29, {Variant(1)}), 8);
    EXPECT_EQ(call(29, {Variant(5)}), 0);
    // Results come back through the arguments, so the call needs a vector that can be written to.
    // Handle 5 is the corner at (50, 50).
    std::vector<Variant> point{Variant(1), Variant(5), Variant(0), Variant(0), Variant(0)};
    EXPECT_EQ(base::CLng(ctrl.InvokeRef(30, point)), 1);
    EXPECT_EQ(base::CLng(point[2]), 50);
    EXPECT_EQ(base::CLng(point[3]), 50);
    for (std::int32_t align : {0, 1, 4, -1}) {
        call(38, {Variant(0), Variant(align), Variant(0)});
        // The alignment ends up as 1 for all four values, so a number outside the range does not
        // get stored.
        EXPECT_EQ(at(0)->GetTextAlign(), 1) << align;
    }
    // SetPen keeps the outline flag; SetBrush switches the fill on.
    at(0)->SetOutline(false);
    EXPECT_EQ(call(20, {Variant(0), Variant(2), Variant(std::int16_t{3}), Variant(0xFF)}), 1);
    EXPECT_FALSE(at(0)->GetOutline());
    EXPECT_EQ(at(0)->GetLogPen(), (LogPen{2, 3, 3, 0xFF}));
    EXPECT_EQ(call(19, {Variant(1), Variant(2), Variant(0x00FF00), Variant(5)}), 1);
    EXPECT_TRUE(at(1)->GetFill());
    EXPECT_EQ(call(22, {Variant(0), Variant::null(), Variant(0)}), 0);
    EXPECT_EQ(call(23, {Variant(1), Variant("x.bmp"), Variant(0)}), -4);
    EXPECT_EQ(call(24, {Variant(1), Variant(0), Variant(0), Variant(0)}), -1);
    std::vector<Variant> range{Variant(0), Variant(0), Variant(0), Variant(0)};
    EXPECT_EQ(base::CLng(ctrl.InvokeRef(26, range)), 1);
    EXPECT_EQ(base::CLng(range[2]), 80);
}

TEST_F(SkitzelEditTest, BufferMembersTakeByteArraysOnly)
{
    rect(10, 10, 50, 50);
    const auto size = static_cast<std::int32_t>(ctrl.GetDrawingSize());
    auto bytes = [](std::int32_t n) {
        std::vector<Variant> items(static_cast<std::size_t>(n), Variant(std::uint8_t{7}));
        return Variant::arrayOf(std::move(items));
    };
    std::vector<Variant> shortArg{bytes(size - 1)};
    EXPECT_EQ(base::CLng(ctrl.InvokeRef(9, shortArg)), 0);
    EXPECT_EQ(base::CLng(shortArg[0].at(0)), 7); // untouched
    // Refused because of its two dimensions; its size alone would be enough for the drawing.
    std::vector<Variant> twoDim{Variant::array({{0, 1}, {0, size}})};
    EXPECT_EQ(base::CLng(ctrl.InvokeRef(9, twoDim)), 0);
    std::vector<Variant> fit{bytes(size)};
    EXPECT_EQ(base::CLng(ctrl.InvokeRef(9, fit)), 1);
    // The element is a byte and converts to its number: 86 is the code of V, the first character
    // of "V003".
    EXPECT_EQ(base::CStr(fit[0].at(0)), "86"); // 'V'
    // Read back into a new drawing.
    ctrl.Cls();
    const Variant args[] = {fit[0], Variant(1)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(15, args)), 1);
    EXPECT_EQ(at(0)->GetRect(), (DrawRect{10, 10, 50, 50}));
    // A string is not taken as a buffer, even when its characters match the start of a drawing.
    const Variant notBytes[] = {Variant("V003"), Variant(1)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(15, notBytes)), 0);
    EXPECT_EQ(ctrl.m_document.GetCount(), 1);
    // A buffer of version 4 is refused; the drawing and Modified stay.
    Variant v4 = fit[0];
    v4.at(3) = Variant(std::uint8_t{'4'});
    // Set by hand, so that the check below can tell whether the refused buffer reset it.
    ctrl.m_bModified = true;
    const Variant refused[] = {v4, Variant(1)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(15, refused)), -2);
    EXPECT_EQ(ctrl.m_document.GetCount(), 1);
    EXPECT_TRUE(ctrl.m_bModified);
}

TEST_F(SkitzelEditTest, OutputMembersByDispId)
{
    const int t = ctrl.Add(KindTextField, 10, 10, 200, 40, 0);
    // The placeholder has no closing bracket. The replacement matches exactly the text given, so
    // nothing is left behind in the result.
    ctrl.SetText(t, std::string("Projekt: <#PROJEKT"), 0);
    const Variant replace[] = {Variant("<#PROJEKT"), Variant("Wien Nord"), Variant(0)};
    ctrl.Invoke(37, replace);
    EXPECT_EQ(at(0)->GetText(), "Projekt: Wien Nord");
    const std::string file = ::testing::TempDir() + "skitzel_dispid.bmp";
    const Variant four[] = {Variant(file), Variant(100), Variant(50), Variant(1)};
    EXPECT_EQ(base::CLng(ctrl.Invoke(40, four)), 1); // Reserved left out
    // 54 bytes are the two headers of a bitmap file (14 + 40), so a larger file also contains
    // pixels.
    EXPECT_GT(std::filesystem::file_size(file), 54u);
    std::filesystem::remove(file);
    EXPECT_EQ(errorOf([&] { ctrl.Invoke(40, std::span(four, 3)); }), 450);
}

TEST_F(SkitzelEditTest, PropertiesByDispIdAndThroughTheBag)
{
    const Variant off(false);
    ctrl.Invoke(2, std::span(&off, 1));
    EXPECT_FALSE(ctrl.m_bAutoRedraw);
    // A member called with one argument is set, and without arguments it is read. Property 3
    // cannot be written, which gives error 383.
    EXPECT_EQ(errorOf([&] { ctrl.Invoke(3, std::span(&off, 1)); }), 383);
    const Variant four(4);
    ctrl.Invoke(4, std::span(&four, 1));
    EXPECT_EQ(base::CLng(ctrl.Invoke("CurrentLayer", {})), 4);
    // -515 is the standard number for a control's window handle.
    EXPECT_EQ(base::CLng(ctrl.Invoke(-515, {})), 500);
    controls::PropertyBag bag;
    ctrl.SaveProperties(bag);
    // The fallback differs from the expected value here, so a property missing from the bag fails
    // the test.
    EXPECT_EQ(bag.readInt("CurrentLayer", 0), 4);
    EXPECT_EQ(bag.readInt("WorkingLayers", 0), 0xFFFF);
    EXPECT_FALSE(bag.readBool("AutoRedraw", true));
    // A second control on its own window, so the bag is the only way the values can reach it.
    FakeWindow otherWin;
    CSkitzelCtrl other{otherWin};
    other.LoadProperties(bag);
    EXPECT_FALSE(other.m_bAutoRedraw);
    EXPECT_EQ(other.m_document.GetCurrentLayer(), 4u);
    // An empty bag gives the defaults.
    other.LoadProperties(controls::PropertyBag{});
    // The control still held the values loaded before, so missing entries must reset a property
    // and not leave it as it was.
    EXPECT_TRUE(other.m_bAutoRedraw);
    EXPECT_TRUE(other.m_bEnabled);
    EXPECT_EQ(other.m_document.GetCurrentLayer(), 1u);
    EXPECT_EQ(other.m_document.GetInvisibleLayers(), 0u);
}

} // namespace
} // namespace skitzel::testing
