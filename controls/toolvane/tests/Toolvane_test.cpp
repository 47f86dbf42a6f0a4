// The drawing tool bar: its buttons and drop-down menus turned into drawing
// bar messages, the messages it takes from the drawing control, its events,
// its fixed height, members by DISPID and its registration.
#include "controls/toolvane/Toolvane.h"

#include "controls/ControlRegistration.h"
#include "controls/PropertyPage.h"
#include "controls/skitzel/DrawBarMessages.h"
#include "controls/skitzel/Skitzel.h"
#include "controls/stavel/Stavel.h"
#include "platform/registry/Registry.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include <unistd.h>
#include <vector>

namespace toolvane::testing {
namespace {

using namespace skitzel;
using Message = std::tuple<forms::UINT, forms::WPARAM, forms::LPARAM>;

// Stands where the drawing control would: records what reaches it.
class Recorder : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "Recorder"; }
    // Records messages from 0x400 up, where the private window messages start, and leaves the rest
    // to the base class. The reply runs before the return, so it reaches the bar while the bar is
    // still inside its own send.
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
    {
        if (msg >= 0x400) {
            got.emplace_back(msg, w, l);
            if (reply) reply(msg, w, l);
            return 1;
        }
        return CustomControl::WindowProc(msg, w, l);
    }
    std::vector<Message> got;
    // Optional; a test sets it to play the drawing control's answer.
    std::function<void(forms::UINT, forms::WPARAM, forms::LPARAM)> reply;
};

class BarForm : public forms::Form {
public:
    BarForm() : Form("BarFrm") { setClientSize(9000, 3000); }
    // Asks for 900 twips on purpose; the bar cuts itself to 26 pixels and so stays clear of the
    // recorder, which begins at 600.
    Toolvane Tools{this, "Tools", {0, 0, 9000, 900}};
    Recorder Drawing{this, "Drawing", {0, 600, 9000, 2000}};
};

class ToolvaneTest : public forms::FormsTest {
protected:
    // The form is a member and exists before this body runs; the handlers are attached after Show,
    // so the two lists hold only what the test itself causes.
    ToolvaneTest()
    {
        ui.setTwipsPerPixel(15);
        f.Show();
        f.Tools.ShowRulerEvent = [this](std::int16_t v) { rulerEvents.push_back(v); };
        f.Tools.ShowToolWindow = [this](std::int16_t v) { windowEvents.push_back(v); };
    }
    ~ToolvaneTest() override { forms::Unload(f); }
    void bind() { ASSERT_EQ(f.Tools.SetSkitzel(f.Drawing.hWnd()), 1); }
    // Clicks the middle of the button with real mouse events, so the bar's own flipping of check
    // buttons is part of what is tested. The width check stops a click on a hidden button, which
    // has an empty rectangle.
    void click(int command)
    {
        comctl::Tool* t = f.Tools.toolOf(command);
        ASSERT_TRUE(t);
        const auto r = f.Tools.bar().toolRects()[static_cast<std::size_t>(t->Index() - 1)];
        ASSERT_GT(r.width(), 0);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        ui.mouseDown(f.Tools.bar(), forms::vbLeftButton, x, y);
        ui.mouseUp(f.Tools.bar(), forms::vbLeftButton, x, y);
    }
    // Returns all pressed buttons of the tool group, so a test that expects one entry also proves
    // that the others were released. Rotate is left out, as it does not belong to the group.
    std::vector<int> pressedTools() const
    {
        std::vector<int> out;
        for (int id : {ID_DRAW_SELECT, ID_DRAW_LINE, ID_DRAW_RECT, ID_DRAW_ROUNDRECT, ID_DRAW_ELLIPSE, ID_DRAW_POLYGON,
                       ID_DRAW_IMAGE, ID_DRAW_TEXT, ID_DRAW_DIMENSION, ID_DRAW_ARC})
            if (f.Tools.isPressed(id)) out.push_back(id);
        return out;
    }
    // Sends to the bar as the drawing control would.
    forms::LRESULT send(forms::UINT msg, forms::WPARAM w, forms::LPARAM l)
    {
        return forms::SendMessage(f.Tools.hWnd(), msg, w, l);
    }
    BarForm f;
    std::vector<std::int16_t> rulerEvents, windowEvents;
};

// The expected numbers are positions in toolButtons, not places on the bar: the dimension button
// stands next to the line button but sends 8. The polygon is missing here because its click opens
// a menu.
TEST_F(ToolvaneTest, ToolButtonsSendTheirToolAndFormOneGroup)
{
    bind();
    const struct {
        int command;
        int tool;
    } cases[] = {{ID_DRAW_LINE, 1}, {ID_DRAW_DIMENSION, 8}, {ID_DRAW_RECT, 2}, {ID_DRAW_ROUNDRECT, 4},
                 {ID_DRAW_ELLIPSE, 3}, {ID_DRAW_ARC, 9}, {ID_DRAW_TEXT, 6}, {ID_DRAW_IMAGE, 7}, {ID_DRAW_SELECT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for every case, so the size check shows that one click sends exactly one message
        // and that releasing the old button sends none.
        f.Drawing.got.clear();
        click(c.command);
        ASSERT_EQ(f.Drawing.got.size(), 1u);
        EXPECT_EQ(f.Drawing.got[0], Message(DBM_TOOL, c.tool, 0));
        EXPECT_EQ(pressedTools(), std::vector<int>{c.command});
    }
    // A second click on the pressed tool keeps it pressed.
    click(ID_DRAW_SELECT);
    // The bar's flip would release the button; the handler and chooseTool together keep it
    // pressed.
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_SELECT});
    EXPECT_TRUE(rulerEvents.empty());
    EXPECT_TRUE(windowEvents.empty());
}

TEST_F(ToolvaneTest, DropDownMenusSendTheirEntries)
{
    bind();
    // The choice is prepared before the click, because the menu opens and closes within the click.
    ui.choosePopup("ID_POLY_CLOSED");
    click(ID_DRAW_POLYGON);
    EXPECT_EQ(f.Drawing.got, std::vector<Message>{Message(DBM_TOOL, 5, 1)});
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_POLYGON});
    ui.choosePopup("ID_POLY_OPEN");
    click(ID_DRAW_POLYGON);
    EXPECT_EQ(f.Drawing.got.back(), Message(DBM_TOOL, 5, 0));
    // Closed without a choice: nothing.
    ui.choosePopup("");
    click(ID_DRAW_POLYGON);
    // Still the two messages of the earlier choices: a menu closed without a choice sends nothing.
    EXPECT_EQ(f.Drawing.got.size(), 2u);
    const struct {
        const char* entry;
        int code;
    } order[] = {{"ID_ZORDER_FRONT", 3}, {"ID_ZORDER_BACK", 4}, {"ID_ZORDER_FORWARD", 1}, {"ID_ZORDER_BACKWARD", 2}};
    for (const auto& o : order) {
        SCOPED_TRACE(o.entry);
        ui.choosePopup(o.entry);
        click(ID_ZORDER);
        EXPECT_EQ(f.Drawing.got.back(), Message(DBM_ZORDER, 0, o.code));
    }
    // Changing the order is no tool choice, so the polygon button is still the pressed one.
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_POLYGON});
    const auto menu = DropDownMenu(205);
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_EQ(menu[3].text, "Eine Ebenen nach hinten");
    EXPECT_EQ(DropDownMenu(206)[1].text, "Geschlossenes Vieleck");
}

TEST_F(ToolvaneTest, CommandAndCheckButtons)
{
    bind();
    click(ID_DRAW_COPY);
    click(ID_DRAW_PASTE);
    click(ID_GRID_SNAP);
    click(ID_VIEW_RULERS);
    click(ID_VIEW_RULERS);
    // The hidden rotate button takes its command as a check button.
    f.Tools.OnCommand(ID_DRAW_ROTATE);
    // One list for all clicks, so it checks the order as well. The two ruler clicks give 1 and
    // then 0, and rotate goes out as tool 10 with its new state.
    EXPECT_EQ(f.Drawing.got, (std::vector<Message>{Message(DBM_COPY, 0, 0), Message(DBM_PASTE, 0, 0),
                                                   Message(DBM_SNAP, 0, 1), Message(DBM_RULERS, 0, 1),
                                                   Message(DBM_RULERS, 0, 0), Message(DBM_TOOL, 10, 1)}));
    EXPECT_EQ(rulerEvents, (std::vector<std::int16_t>{1, 0}));
    EXPECT_TRUE(f.Tools.isPressed(ID_GRID_SNAP));
    EXPECT_TRUE(f.Tools.isPressed(ID_DRAW_ROTATE));
    EXPECT_FALSE(f.Tools.toolOf(ID_DRAW_ROTATE)->Visible());
    // The hidden button keeps its place in the rectangles with width 0; that is what lets Index()
    // - 1 find the buttons after it.
    EXPECT_EQ(f.Tools.bar().toolRects()[1].width(), 0);
}

// Without a bound window the buttons still change, apart from the image tool. The recorder is on
// the form all the time and must stay empty.
TEST_F(ToolvaneTest, UnboundButtonsChangeButSendNothing)
{
    click(ID_DRAW_LINE);
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_LINE});
    // The image tool alone waits for a drawing control.
    click(ID_DRAW_IMAGE);
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_LINE});
    f.Tools.setShowRuler(1);
    EXPECT_TRUE(f.Tools.ShowRuler());
    // Setting the property from code checks the button but fires no event; only the command does.
    EXPECT_TRUE(rulerEvents.empty());
    EXPECT_TRUE(f.Drawing.got.empty());
    // Unbinding gives 0.
    bind();
    EXPECT_EQ(f.Tools.SetSkitzel(0), 0);
    // Copy has no state of its own, so a message in the recorder would be the only trace of a
    // binding that was not undone.
    click(ID_DRAW_COPY);
    EXPECT_TRUE(f.Drawing.got.empty());
}

TEST_F(ToolvaneTest, MessagesFromTheDrawingControl)
{
    EXPECT_EQ(send(DBM_BIND, 0, f.Drawing.hWnd()), 1);
    EXPECT_EQ(f.Tools.boundSkitzel(), f.Drawing.hWnd());
    // A finished polygon: the select button replaces the polygon button.
    ui.choosePopup("ID_POLY_OPEN");
    click(ID_DRAW_POLYGON);
    EXPECT_EQ(send(DBM_TOOL, 0, 1), 1);
    // Tool 0 with lParam 1 moves the pressed state from the polygon to the select button.
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_SELECT});
    send(DBM_TOOL, 8, 1);
    EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_DIMENSION});
    // Numbers without a button change nothing; lParam 0 releases all.
    for (forms::WPARAM bad : {10, 11, -1}) {
        EXPECT_EQ(send(DBM_TOOL, bad, 1), 1);
        EXPECT_EQ(pressedTools(), std::vector<int>{ID_DRAW_DIMENSION});
    }
    // lParam 0 releases the group even though tool 2 is not the pressed one.
    send(DBM_TOOL, 2, 0);
    EXPECT_TRUE(pressedTools().empty());
    f.Drawing.got.clear();
    // State words: bit 0 the state, bit 1 forwards it.
    send(DBM_SNAP, 0, 3);
    EXPECT_TRUE(f.Tools.isPressed(ID_GRID_SNAP));
    EXPECT_EQ(f.Drawing.got, std::vector<Message>{Message(DBM_SNAP, 0, 1)});
    // Releases the button first, so that the next word has something to change; neither word has
    // bit 1 set, so neither is forwarded.
    send(DBM_SNAP, 0, 0);
    send(DBM_SNAP, 0, 1);
    EXPECT_TRUE(f.Tools.isPressed(ID_GRID_SNAP));
    send(DBM_RULERS, 0, 1);
    EXPECT_TRUE(f.Tools.ShowRuler());
    // Still the one message from the word 3 above: the words 0 and 1 sent since then were not
    // passed on.
    EXPECT_EQ(f.Drawing.got.size(), 1u);
    EXPECT_TRUE(rulerEvents.empty());
    send(DBM_TOOLWINDOW, 0, 1);
    send(DBM_TOOLWINDOW, 0, 2);
    // The word 2 holds state 0 with the forward bit, so the event gets 0 and not 2.
    EXPECT_EQ(windowEvents, (std::vector<std::int16_t>{1, 0}));
    EXPECT_FALSE(f.Tools.isPressed(ID_VIEW_TOOLWINDOW));
    EXPECT_EQ(f.Drawing.got.back(), Message(DBM_TOOLWINDOW, 0, 0));
}

// One click gives two events. The bar sends DBM_TOOLWINDOW, the answer comes back inside that send
// and fires the first, and OnCommand fires the second when the send returns.
TEST_F(ToolvaneTest, ToolWindowButtonFiresForEveryAnswer)
{
    bind();
    // The drawing control answers an opening with one DBM_TOOLWINDOW (0, 1).
    f.Drawing.reply = [this](forms::UINT msg, forms::WPARAM, forms::LPARAM l) {
        // The answer is 1 without the forward bit. With 3 the bar would send the state on again,
        // the recorder would answer again, and the two would never stop.
        if (msg == DBM_TOOLWINDOW && l) send(DBM_TOOLWINDOW, 0, 1);
    };
    click(ID_VIEW_TOOLWINDOW);
    EXPECT_EQ(windowEvents, (std::vector<std::int16_t>{1, 1}));
    EXPECT_TRUE(f.Tools.isPressed(ID_VIEW_TOOLWINDOW));
}

TEST_F(ToolvaneTest, HeightStaysTwentySixPixelsAndTipsAreTheButtons)
{
    EXPECT_DOUBLE_EQ(f.Tools.Height(), 26 * 15);
    // 2000 twips would be about 133 pixels; the control goes back to 26 pixels, which is 390
    // twips.
    f.Tools.setHeight(2000);
    EXPECT_DOUBLE_EQ(f.Tools.Height(), 26 * 15);
    f.Tools.setWidth(6000);
    // The inner bar follows the new width but keeps the fixed height.
    EXPECT_DOUBLE_EQ(f.Tools.bar().Width(), 6000);
    EXPECT_DOUBLE_EQ(f.Tools.bar().Height(), 26 * 15);
    EXPECT_STREQ(ToolTipOf(ID_DRAW_SELECT), "Objekte auswählen, verschieben, ändern");
    EXPECT_STREQ(ToolTipOf(ID_VIEW_TOOLWINDOW), "Schaltet das Toolfenster ein oder aus.");
    // A menu entry has no button and therefore no tip.
    EXPECT_EQ(ToolTipOf(ID_ZORDER_FRONT), nullptr);
    EXPECT_EQ(f.Tools.toolOf(ID_GRID_SNAP)->ToolTipText(), "Schaltet die Rasterverankerung ein/aus");
    // Disabled with the control, the bar takes no clicks.
    bind();
    // The click lands on the inner bar, so this shows that the disabled state was passed on to it.
    f.Tools.setEnabled(false);
    click(ID_DRAW_COPY);
    EXPECT_TRUE(f.Drawing.got.empty());
}

TEST_F(ToolvaneTest, DesignModeHidesTheBarAndShowsTheName)
{
    f.Tools.setDesignMode(true);
    EXPECT_FALSE(f.Tools.bar().Visible());
    gfx::Image img(f.Tools.clientWidth(), f.Tools.clientHeight(), 0xFFFFFF);
    auto dc = gfx::createImageCanvas(img);
    // Paints straight into a white picture, so what is read back comes from OnPaint alone.
    f.Tools.OnPaint(*dc, {0, 0, img.width(), img.height()});
    dc.reset();
    // Row 13 is the middle of the 26 rows. Near the left edge it shows the plain ground, clear of
    // the centred text.
    EXPECT_EQ(img.pixel(5, 13), 0xC0C0C0u);
    // Counts the black pixels of the middle row; at least one shows that the text was drawn.
    int dark = 0;
    for (int x = 0; x < img.width(); ++x) dark += img.pixel(x, 13) == 0;
    EXPECT_GT(dark, 0);
    EXPECT_DOUBLE_EQ(f.Tools.Height(), 26 * 15);
    f.Tools.setDesignMode(false);
    EXPECT_TRUE(f.Tools.bar().Visible());
}

TEST_F(ToolvaneTest, MembersByDispIdAndName)
{
    const base::Variant hwnd(static_cast<std::int32_t>(f.Drawing.hWnd()));
    EXPECT_EQ(base::CInt(f.Tools.Invoke("SetSkitzel", std::span(&hwnd, 1))), 1);
    const base::Variant on(true);
    f.Tools.Invoke(1, std::span(&on, 1));
    // True becomes the number -1 and is sent unchanged, while the button only asks whether the low
    // 16 bits are zero.
    EXPECT_EQ(f.Drawing.got, std::vector<Message>{Message(DBM_RULERS, 0, -1)});
    // Names are found in any case; no argument reads the property that one argument sets.
    EXPECT_TRUE(base::CBool(f.Tools.Invoke("showruler", {})));
    EXPECT_EQ(base::CLng(f.Tools.Invoke(-515, {})), f.Tools.hWnd());
    EXPECT_EQ(Toolvane::GetIDOfName("Nothing"), 0);
    // An unknown number raises an error, and so does SetSkitzel without its argument on the next
    // line.
    EXPECT_THROW(f.Tools.Invoke(99, {}), base::RuntimeError);
    EXPECT_THROW(f.Tools.Invoke(2, {}), base::RuntimeError);
}

// The three controls of a drawing window, bound as the hosts bind them.
class DrawWindow : public forms::Form {
public:
    DrawWindow() : Form("DrawWindow") { setClientSize(9000, 6600); }
    // 390, 5880 and 330 twips add up to the client height of 6600, and 390 is the bar's fixed 26
    // pixels at 15 twips each.
    Toolvane Tools{this, "Tools", {0, 0, 9000, 390}};
    skitzel::Skitzel Drawing{this, "Drawing", {0, 390, 9000, 5880}};
    stavel::Stavel Status{this, "Status", {0, 6270, 9000, 330}};
    void bind()
    {
        // This already binds the bar to the drawing control by message; SetSkitzel below repeats
        // it with the same window.
        Drawing.ctrl().SetToolBar(Tools.hWnd());
        Drawing.ctrl().SetStatusBar(Status.hWnd());
        Tools.SetSkitzel(Drawing.hWnd());
        Status.InitControl(0);
        Drawing.ctrl().InitControl(0);
        // Has to follow the binding, or the rulers message would go nowhere. The same holds for
        // the forwarded snap state on the next line.
        Tools.setShowRuler(1);
        forms::SendMessage(Tools.hWnd(), DBM_SNAP, 0, 3);
    }
};

// The same bar, now against the real drawing control, so the answers in these tests are its own
// and not prepared ones.
class BoundTest : public forms::FormsTest {
protected:
    BoundTest()
    {
        ui.setTwipsPerPixel(15);
        w.Show();
        w.Tools.ShowToolWindow = [this](std::int16_t v) { events.push_back(v); };
    }
    ~BoundTest() override { forms::Unload(w); }
    // Clicks three pixels inside the top left corner of the button.
    void click(int command)
    {
        const auto r = w.Tools.bar().toolRects()[static_cast<std::size_t>(w.Tools.toolOf(command)->Index() - 1)];
        ui.mouseDown(w.Tools.bar(), forms::vbLeftButton, r.left + 3, r.top + 3);
        ui.mouseUp(w.Tools.bar(), forms::vbLeftButton, r.left + 3, r.top + 3);
    }
    DrawWindow w;
    std::vector<std::int16_t> events;
};

TEST_F(BoundTest, BindingSwitchesRulersAndSnappingOn)
{
    EXPECT_FALSE(w.Drawing.ctrl().RulersVisible());
    w.bind();
    EXPECT_EQ(w.Tools.boundSkitzel(), w.Drawing.hWnd()); // by DBM_BIND already
    EXPECT_TRUE(w.Drawing.ctrl().RulersVisible());
    EXPECT_TRUE(w.Tools.isPressed(ID_GRID_SNAP));
    EXPECT_TRUE(w.Drawing.ctrl().m_bSnapToGrid);
    // State word 1 only checks the button.
    forms::SendMessage(w.Tools.hWnd(), DBM_SNAP, 0, 2);
    // The word 2 is state 0 with the forward bit, so the drawing control has switched snapping
    // off.
    EXPECT_TRUE(w.Drawing.ctrl().m_bSnapToGrid == false);
    forms::SendMessage(w.Tools.hWnd(), DBM_SNAP, 0, 1);
    EXPECT_TRUE(w.Tools.isPressed(ID_GRID_SNAP));
    // The word 1 pressed the button but was not forwarded: button and drawing control now differ,
    // which is what the missing bit 1 means.
    EXPECT_FALSE(w.Drawing.ctrl().m_bSnapToGrid);
    for (const auto& pane : w.Status.panes()) EXPECT_EQ(pane.text, "");
}

TEST_F(BoundTest, ToolWindowButtonFiresTwiceOpeningAndThreeTimesClosing)
{
    w.bind();
    click(ID_VIEW_TOOLWINDOW);
    // One event from the drawing control's answer and one from the click itself.
    EXPECT_EQ(events, (std::vector<std::int16_t>{1, 1}));
    ASSERT_TRUE(w.Drawing.toolWindowForm());
    events.clear();
    click(ID_VIEW_TOOLWINDOW);
    // The click itself fires once, so the other two come from DBM_TOOLWINDOW messages the drawing
    // control sends while closing.
    EXPECT_EQ(events, (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(w.Drawing.toolWindowForm(), nullptr);
    EXPECT_FALSE(w.Tools.isPressed(ID_VIEW_TOOLWINDOW));
}

TEST_F(BoundTest, PasteLeavesTheSelectButtonPressedAndSaysSo)
{
    w.bind();
    skitzel::CSkitzelCtrl& c = w.Drawing.ctrl();
    // Adds a rectangle from (10, 10) to (50, 50) and selects it, since copying works on the
    // selection.
    c.Select(c.m_document.GetObject(c.Add(2, 10, 10, 50, 50, 0)), false);
    click(ID_DRAW_COPY);
    EXPECT_EQ(w.Status.panes()[3].text, " Auswahl wurde kopiert");
    click(ID_DRAW_LINE);
    EXPECT_TRUE(w.Tools.isPressed(ID_DRAW_LINE));
    // The bar only sends DBM_PASTE and touches no tool button. The change to the select button
    // checked below is the drawing control's report.
    click(ID_DRAW_PASTE);
    EXPECT_TRUE(w.Tools.isPressed(ID_DRAW_SELECT));
    EXPECT_FALSE(w.Tools.isPressed(ID_DRAW_LINE));
    EXPECT_EQ(w.Status.panes()[3].text, " Auswahl wurde eingefügt");
    ASSERT_EQ(c.m_document.GetCount(), 2);
    // The pasted copy lies 10 further right and down than its source, so it does not cover it.
    EXPECT_EQ(c.m_document.GetObject(1)->GetRect(), (skitzel::DrawRect{20, 20, 60, 60}));
}

class RegistrationTest : public forms::FormsTest {
protected:
    RegistrationTest()
    {
        // The process number in the name keeps test runs at the same time apart. The registry is
        // pointed into this directory, and the destructor removes it.
        dir = std::filesystem::temp_directory_path() / ("toolvane_reg_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    }
    ~RegistrationTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Runs the same checks over the three libraries. All are registered before the first is removed.
TEST_F(RegistrationTest, TheThreeBarControlsComeAndGo)
{
    struct Library {
        std::function<std::int32_t(const std::string&)> reg;
        std::function<std::int32_t()> unreg;
        std::string progId, clsid, pageProgId, pageClsid, name;
    } libraries[] = {
        {DllRegisterServer, DllUnregisterServer, progIdToolvane, clsidToolvane, progIdToolvanePropPage,
         "{54846B65-03EA-11D4-8B79-0080ADA77FA7}", "Toolvane"},
        {skitzel::DllRegisterServer, skitzel::DllUnregisterServer, skitzel::progIdSkitzel, skitzel::clsidSkitzel,
         skitzel::progIdSkitzelPropPage, "{7C345A9B-0087-11D4-8B77-0080ADA77FA7}", "Skitzel"},
        {stavel::DllRegisterServer, stavel::DllUnregisterServer, stavel::progIdStavel, stavel::clsidStavel,
         stavel::progIdStavelPropPage, "{629CFE6A-0AB6-11D4-8B84-0080ADA77FA7}", "Stavel"},
    };
    for (const Library& l : libraries) {
        SCOPED_TRACE(l.progId);
        ASSERT_EQ(l.reg("/opt/custra/lib/control.so"), 0);
        EXPECT_EQ(controls::clsidFromProgId(l.progId), l.clsid);
        EXPECT_EQ(controls::clsidFromProgId(l.pageProgId), l.pageClsid);
        EXPECT_EQ(registry::getValue(registry::Hive::ClassesRoot, "CLSID\\" + l.clsid + "\\MiscStatus\\1", "")->text(),
                  "131473");
        // The classes carry the names the containers list them under.
        EXPECT_EQ(registry::getValue(registry::Hive::ClassesRoot, "CLSID\\" + l.clsid, "")->text(), l.name + " Control");
        EXPECT_EQ(registry::getValue(registry::Hive::ClassesRoot, "CLSID\\" + l.pageClsid, "")->text(),
                  l.name + " Property Page");
        // Follows the type library id from the control's class entry to the library's own entry,
        // so the two must agree.
        const std::string libId =
            registry::getValue(registry::Hive::ClassesRoot, "CLSID\\" + l.clsid + "\\TypeLib", "")->text();
        EXPECT_EQ(registry::getValue(registry::Hive::ClassesRoot, "TypeLib\\" + libId + "\\1.0", "")->text(),
                  l.name + "Lib");
    }
    for (const Library& l : libraries) {
        SCOPED_TRACE(l.progId);
        ASSERT_EQ(l.unreg(), 0);
        // An empty class id means the name is no longer registered; the control and its page must
        // both be gone.
        EXPECT_EQ(controls::clsidFromProgId(l.progId), "");
        EXPECT_EQ(controls::clsidFromProgId(l.pageProgId), "");
    }
}

} // namespace
} // namespace toolvane::testing

namespace toolvane::testing {
namespace {

TEST_F(BoundTest, PropertiesVerbShowsTheGeneralPages)
{
    // The handler is set before the page is opened, because the page is modal; Hide() ends it and
    // lets the test go on.
    ui.onShow<controls::PropertyPage>("PropertyPage", [](controls::PropertyPage& p) {
        EXPECT_EQ(p.Caption(), "General");
        EXPECT_TRUE(p.Text.Visible());
        // rfind with position 0 can match only at the start, so this tests how the caption begins.
        EXPECT_EQ(p.Text.Caption().rfind("ZU ERLEDIGEN: Steuerelemente zum Bearbeiten der Eigenschaften von Skitzel", 0),
                  0u);
        p.Hide();
    });
    w.Drawing.OnProperties();
    // One handler for each of the two pages opened below, the bar's and the status control's; both
    // show no text.
    for (int i = 0; i < 2; ++i)
        ui.onShow<controls::PropertyPage>("PropertyPage", [](controls::PropertyPage& p) {
            EXPECT_FALSE(p.Text.Visible());
            p.Hide();
        });
    w.Tools.OnProperties();
    w.Status.OnProperties();
}

} // namespace
} // namespace toolvane::testing
