// The Qt backend offscreen: widgets at their twips positions, a rendered
// form with the standard kinds, keys through real widget events, a modal
// loop ended by a click, MDI children inside the MDI area.
#include "platform/qt/QtBackend.h"
#include "platform/qt/Widgets_p.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/comctl/ToolBar.h"
#include "platform/grid/Spread.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/qt/testing/X11Session.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QFontMetrics>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace forms;

namespace {

class QtFormsTest : public ::testing::Test {
protected:
    qtbackend::Session session;
};

// A custom-painted control: a red bar over its left half.
class Bar : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "TestBar"; }
    void OnPaint(gfx::Canvas& canvas, const PixelRect&) override {
        ++paints;
        canvas.selectBrush(gfx::solidBrush(gfx::rgb(255, 0, 0)));
        canvas.selectPen(gfx::nullPen());
        canvas.rectangle(0, 0, clientWidth() / 2 + 1, clientHeight() + 1);
    }
    int paints = 0;
};

class AllKindsFrm : public Form {
public:
    AllKindsFrm() : Form("AllKindsFrm") {
        setCaption("Alle Steuerelemente");
        setBorderStyle(vbFixedDialog);
        setClientSize(7200, 4800);
        Lbl.setCaption("&Name:");
        Txt.setText("Baustelle Süd");
        Cmd.setCaption("OK");
        Cmd.setDefault(true);
        Chk.setCaption("Aktiv");
        Chk.setValue(vbChecked);
        Fra.setCaption("Art");
        Opt1.setCaption("Neu");
        Opt1.setValue(true);
        Opt2.setCaption("Alt");
        Cmb.AddItem("Wien");
        Cmb.AddItem("Graz");
        Cmb.setListIndex(1);
        Lst.AddItem("Eins");
        Lst.AddItem("Zwei");
        Lst.AddItem("Drei");
        Lst.setListIndex(0);
        Hsb.setMax(100);
        Hsb.setValue(40);
        Vsb.setMax(10);
        Shp.setShape(2);
        Shp.setFillStyle(0);
        Shp.setFillColor(vbBlue);
        Prg.setValue(60);
        Pic.setBackColor(vbWhite);
    }
    Label Lbl{this, "Lbl", {120, 120, 1200, 255}};
    TextBox Txt{this, "Txt", {1440, 120, 2400, 285}};
    CommandButton Cmd{this, "Cmd", {5760, 120, 1215, 375}};
    CheckBox Chk{this, "Chk", {120, 600, 1800, 255}};
    Frame Fra{this, "Fra", {120, 960, 2400, 1095}};
    OptionButton Opt1{&Fra, "Opt1", {120, 300, 1500, 255}};
    OptionButton Opt2{&Fra, "Opt2", {120, 660, 1500, 255}};
    ComboBox Cmb{this, "Cmb", {2760, 960, 1800, 315}};
    ListBox Lst{this, "Lst", {2760, 1440, 1800, 1035}};
    HScrollBar Hsb{this, "Hsb", {120, 2640, 4440, 255}};
    VScrollBar Vsb{this, "Vsb", {4800, 960, 255, 1935}};
    Shape Shp{this, "Shp", {5400, 960, 1215, 735}};
    Line Lin{this, "Lin", 5400, 1920, 6840, 1920};
    PictureBox Pic{this, "Pic", {120, 3120, 2400, 1335}};
    Image Img{this, "Img", {2760, 3120, 735, 735}};
    ProgressBar Prg{this, "Prg", {3720, 3120, 3255, 255}};
    Bar Custom{this, "Custom", {3720, 3600, 3255, 495}};
    Timer Tmr{this, "Tmr"};
};

int px(double twips) { return static_cast<int>(std::lround(twips / 15.0)); }

} // namespace

TEST_F(QtFormsTest, RealisesTheStandardKindsAtTheirTwipsPositionsAndSavesAPng) {
    ASSERT_DOUBLE_EQ(Screen().TwipsPerPixelX(), 15.0);  // 96 dpi offscreen
    AllKindsFrm f;
    f.Show();
    qtbackend::processEvents();

    struct Case {
        Control* control;
        const char* qtClass;
    };
    const Case cases[] = {
        {&f.Lbl, "QLabel"},          {&f.Txt, "QLineEdit"},   {&f.Cmd, "QPushButton"}, {&f.Chk, "QCheckBox"},
        {&f.Fra, "QGroupBox"},       {&f.Opt1, "QRadioButton"}, {&f.Cmb, ""},          {&f.Lst, "QListWidget"},
        {&f.Hsb, "QScrollBar"},      {&f.Vsb, "QScrollBar"},  {&f.Pic, ""},            {&f.Img, "QLabel"},
        {&f.Prg, "QProgressBar"},    {&f.Shp, ""},            {&f.Custom, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        auto info = qtbackend::widgetInfo(*c.control);
        ASSERT_TRUE(info.exists);
        if (*c.qtClass) {
            EXPECT_EQ(info.className, c.qtClass);
        }
        EXPECT_EQ(info.x, px(c.control->formLeft()));
        EXPECT_EQ(info.y, px(c.control->formTop()));
        EXPECT_EQ(info.width, px(c.control->Width()));
        EXPECT_EQ(info.height, px(c.control->Height()));
        EXPECT_TRUE(info.visible);
    }
    // Inside the frame: relative to the frame, so the form position adds up.
    auto opt = qtbackend::widgetInfo(f.Opt2);
    EXPECT_EQ(opt.x, px(120 + 120));
    EXPECT_EQ(opt.y, px(960 + 660));
    auto form = qtbackend::widgetInfo(f);
    EXPECT_EQ(form.width, px(7200));
    EXPECT_EQ(form.height, px(4800));
    EXPECT_EQ(form.text, "Alle Steuerelemente");
    EXPECT_EQ(qtbackend::widgetInfo(f.Lbl).text, "Name:");  // access key marker not shown
    EXPECT_EQ(qtbackend::widgetInfo(f.Cmb).text, "Graz");
    EXPECT_FALSE(qtbackend::widgetInfo(f.Tmr).exists);  // timers have no window

    // Moving in the model moves the widget.
    f.Cmd.Move(6000, 4200, 1000, 400);
    auto moved = qtbackend::widgetInfo(f.Cmd);
    EXPECT_EQ(moved.x, 400);
    EXPECT_EQ(moved.y, 280);
    EXPECT_EQ(moved.width, px(1000));
    EXPECT_EQ(moved.height, px(400));

    std::string path = std::string(CUSTRA_BINARY_DIR) + "/platform_qt_all_kinds.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), px(7200));
    EXPECT_EQ(img.height(), px(4800));
    EXPECT_GT(f.Custom.paints, 0);
    // The custom control painted red on its left half, through gfx::Canvas.
    QColor red = img.pixelColor(px(3720) + 10, px(3600) + 10);
    EXPECT_EQ(red, QColor(255, 0, 0));
    QColor right = img.pixelColor(px(3720 + 3255) - 10, px(3600) + 10);
    EXPECT_NE(right, QColor(255, 0, 0));
    // The oval is filled blue at its centre.
    EXPECT_EQ(img.pixelColor(px(5400 + 600), px(960 + 360)), QColor(0, 0, 255));
}

// The outline "MS Sans Serif" joins "TM" into one trade-mark glyph when its
// text is shaped ("HTML" read "H™L"): captions are drawn letter by letter.
TEST_F(QtFormsTest, CaptionsAreDrawnLetterByLetterWithoutTheFontsLigatures) {
    forms::Font f;
    f.Name = "MS Sans Serif";
    f.Size = 8.25;
    const QFontMetrics m(qtbackend::toQFont(f));
    for (const char* text : {"HTML", "TM", "Format HTML"}) {
        int letters = 0;
        for (QChar c : QString::fromUtf8(text))
            letters += m.horizontalAdvance(c);
        EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8(text)), letters) << text;
    }
}

TEST_F(QtFormsTest, SwallowedKeysStaySwallowedAndReplacedOnesArriveReplaced) {
    AllKindsFrm f;
    f.Txt.KeyPress = [](std::int16_t& KeyAscii) {
        if (KeyAscii == 'x') KeyAscii = 0;
        if (KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii = static_cast<std::int16_t>(KeyAscii - 32);
    };
    std::vector<std::int16_t> downs;
    f.Txt.KeyDown = [&](std::int16_t& KeyCode, std::int16_t) {
        downs.push_back(KeyCode);
        if (KeyCode == vbKeyDelete) KeyCode = 0;  // Delete never reaches the widget
    };
    f.Show();
    f.Txt.setText("");
    f.Txt.SetFocus();
    qtbackend::processEvents();
    qtbackend::sendKey(f.Txt, Qt::Key_A, "a");
    qtbackend::sendKey(f.Txt, Qt::Key_X, "x");
    qtbackend::sendKey(f.Txt, Qt::Key_B, "b");
    EXPECT_EQ(f.Txt.Text(), "AB");
    EXPECT_EQ(qtbackend::widgetInfo(f.Txt).text, "AB");
    qtbackend::sendKey(f.Txt, Qt::Key_Home, "");
    qtbackend::sendKey(f.Txt, Qt::Key_Delete, "");
    EXPECT_EQ(f.Txt.Text(), "AB");
    EXPECT_EQ(downs, (std::vector<std::int16_t>{'A', 'X', 'B', vbKeyHome, vbKeyDelete}));
}

TEST_F(QtFormsTest, ModalFormRunsANestedLoopUntilHidden) {
    AllKindsFrm f;
    bool clicked = false;
    f.Cmd.Click = [&] {
        clicked = true;
        f.Hide();
    };
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(f.isModal());
        qtbackend::sendKey(f.Txt, Qt::Key_Return, "\r");  // Enter presses the Default button
    });
    f.Show(vbModal);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(f.isModal());
    EXPECT_FALSE(qtbackend::widgetInfo(f).visible);
    Unload(f);
    qtbackend::processEvents();
    EXPECT_FALSE(qtbackend::widgetInfo(f).exists);
}

// A multi-select list: what the user selects in the widget reaches the
// model, each change raising Click (the selection stayed in the widget).
TEST_F(QtFormsTest, AMultiSelectListsSelectionByTheKeyboardReachedTheModel) {
    AllKindsFrm f;
    f.Lst.setMultiSelect(2);
    for (const char* t : {"eins", "zwei", "drei"}) f.Lst.AddItem(t);
    int clicks = 0;
    f.Lst.Click = [&] { ++clicks; };
    f.Show();
    qtbackend::processEvents();
    f.Lst.SetFocus();
    qtbackend::processEvents();
    auto selected = [&] {
        std::string s;
        for (int i = 0; i < f.Lst.ListCount(); ++i) s += f.Lst.Selected(i) ? '1' : '0';
        return s;
    };
    qtbackend::sendKey(f.Lst, Qt::Key_Down, "");
    qtbackend::sendKey(f.Lst, Qt::Key_Down, "");
    const std::string one = selected();
    EXPECT_EQ(std::count(one.begin(), one.end(), '1'), 1) << one;
    qtbackend::sendKey(f.Lst, Qt::Key_Down, "", Qt::ShiftModifier);
    const std::string two = selected();
    EXPECT_EQ(std::count(two.begin(), two.end(), '1'), 2) << two;
    EXPECT_GE(clicks, 2);
    Unload(f);
}

namespace {
// Hides its form when the worker's message arrives.
class Receiver : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "Receiver"; }
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_USER + 7) {
            fromWorker = lParam == 42;
            form().Hide();
            return 0;
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    bool fromWorker = false;
};
class ReceiverFrm : public Form {
public:
    ReceiverFrm() : Form("ReceiverFrm") { setClientSize(3000, 2000); }
    Receiver R{this, "R", {0, 0, 1000, 1000}};
};
} // namespace

TEST_F(QtFormsTest, AMessagePostedByAWorkerWakesTheWaitingLoop) {
    ReceiverFrm f;
    std::thread worker;
    QTimer::singleShot(0, [&] {
        const HWND h = f.R.hWnd();
        worker = std::thread([h] { PostMessage(h, WM_USER + 7, 0, 42); });
    });
    // Should the wake never come, the loop still ends (and the test fails).
    QTimer::singleShot(10000, [&] { f.Hide(); });
    f.Show(vbModal);
    worker.join();
    EXPECT_TRUE(f.R.fromWorker);
    Unload(f);
}

namespace {
// A list-like control that takes the focus and leaves Enter to its form;
// Return in a text control is its own (a new paragraph).
class Liste : public CustomControl {
public:
    Liste(Parent p, std::string n, Geometry g, bool eigen) : CustomControl(p, std::move(n), g), eigen_(eigen) {}
    std::string_view TypeName() const override { return "Liste"; }
    bool wantsReturn() const override { return eigen_; }
    bool eigen_;
};
class DefaultFrm : public Form {
public:
    DefaultFrm() : Form("DefaultFrm") { setClientSize(4000, 2000); }
    Liste L{this, "L", {0, 0, 2000, 1500}, false};
    Liste T{this, "T", {2000, 0, 1000, 1500}, true};
    CommandButton Ok{this, "Ok", {3100, 0, 800, 400}};
};
} // namespace

// Enter in a custom control that does not want it takes the form's default
// button, as the classic runtime and the test backend do; one that wants it
// keeps it.
TEST_F(QtFormsTest, EnterInAListLikeCustomControlTakesTheDefaultButton) {
    DefaultFrm f;
    f.Ok.setDefault(true);
    int ok = 0;
    f.Ok.Click = [&] { ++ok; };
    f.Show();
    qtbackend::processEvents();
    qtbackend::sendKey(f.L, Qt::Key_Return, "\r");
    qtbackend::processEvents();
    EXPECT_EQ(ok, 1);
    qtbackend::sendKey(f.T, Qt::Key_Return, "\r");
    qtbackend::processEvents();
    EXPECT_EQ(ok, 1);
    Unload(f);
}

namespace {
class MainFrm : public MDIForm {
public:
    MainFrm() : MDIForm("MDIMain") { setClientSize(9600, 7200); }
    PictureBox QMPic{this, "QMPic", {0, 0, 1800, 100}};
    Menu menProj{this, "menProj", "&Projekt"};
    Menu menNeu{this, "menNeu", "&Neu", &menProj};
};
class ChildFrm : public Form {
public:
    explicit ChildFrm(std::string name) : Form(std::move(name)) {
        setMDIChild(true);
        setClientSize(3000, 2000);
    }
};
} // namespace

TEST_F(QtFormsTest, MdiChildrenShowInsideTheMdiAreaAndArrange) {
    MainFrm main;
    main.QMPic.setAlign(vbAlignLeft);
    main.Show();
    ChildFrm a("A"), b("B");
    a.Show();
    b.Show();
    qtbackend::processEvents();
    EXPECT_EQ(main.children().size(), 2u);
    EXPECT_TRUE(qtbackend::widgetInfo(a).exists);
    EXPECT_TRUE(qtbackend::widgetInfo(a).visible);
    main.Arrange(vbTileVertical);
    EXPECT_DOUBLE_EQ(a.Width(), main.ScaleWidth() / 2);
    EXPECT_DOUBLE_EQ(b.Left(), main.ScaleWidth() / 2);
    // The docked panel takes its width from the MDI area.
    EXPECT_DOUBLE_EQ(main.ScaleWidth(), 9600 - 1800);
    EXPECT_TRUE(Unload(main));
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(b.isLoaded());
}

TEST_F(QtFormsTest, AnMdiChildsClientAreaIsAsLargeAsItsModelSays) {
    MainFrm main;
    main.Show();
    ChildFrm a("A");
    CommandButton unten{&a, "Unten", {0, 2000 - 375, 1215, 375}};  // on the bottom edge
    a.Show();
    qtbackend::processEvents();
    // The child's frame and title bar come on top: the client area keeps its
    // size, and a control at the bottom edge lies inside it.
    auto info = qtbackend::widgetInfo(a);
    EXPECT_EQ(info.height, static_cast<int>(std::lround(a.ScaleHeight() / Screen().TwipsPerPixelY())));
    EXPECT_EQ(info.width, static_cast<int>(std::lround(a.ScaleWidth() / Screen().TwipsPerPixelX())));
    EXPECT_TRUE(qtbackend::controlsOutsideClientArea(a).empty());
    EXPECT_NEAR(a.ScaleHeight(), 2000, Screen().TwipsPerPixelY());  // whole pixels, not a title bar less
    unten.setTop(2100);  // now partly below the edge: reported
    qtbackend::processEvents();
    EXPECT_EQ(qtbackend::controlsOutsideClientArea(a).size(), 1u);
    Unload(main);
}

TEST_F(QtFormsTest, AMaximisedMdiChildFillsTheMdiAreaFollowsItAndRestoresItsGeometry) {
    MainFrm main;
    main.QMPic.setAlign(vbAlignLeft);
    main.Show();
    ChildFrm a("A");
    a.Move(600, 300, a.Width(), a.Height());
    Geometry normal = a.geometry();
    Load(a);
    a.setWindowState(vbMaximized);  // as a window does in its Form_Load
    a.Show();
    qtbackend::processEvents();
    double tx = Screen().TwipsPerPixelX(), ty = Screen().TwipsPerPixelY();
    auto mdiArea = [&] {
        return std::pair{static_cast<int>(std::lround(main.ScaleWidth() / tx)),
                         static_cast<int>(std::lround(main.ScaleHeight() / ty))};
    };
    auto info = qtbackend::widgetInfo(a);
    EXPECT_TRUE(info.maximized);
    // The client area is the MDI area less at most the child's frame and
    // title bar: nothing is cut off at the right or the bottom.
    EXPECT_LE(info.width, mdiArea().first);
    EXPECT_GT(info.width, mdiArea().first - 16);
    EXPECT_LE(info.height, mdiArea().second);
    EXPECT_GT(info.height, mdiArea().second - 40);
    // The model knows the size it shows with.
    EXPECT_NEAR(a.ScaleWidth() / tx, info.shownWidth, 1);
    EXPECT_NEAR(a.ScaleHeight() / ty, info.shownHeight, 1);
    EXPECT_TRUE(qtbackend::controlsOutsideClientArea(a).empty());

    // The main window grows: the maximised child grows with it.
    main.Move(main.Left(), main.Top(), main.Width() + 1500, main.Height() + 900);
    qtbackend::processEvents();
    info = qtbackend::widgetInfo(a);
    EXPECT_TRUE(info.maximized);
    EXPECT_LE(info.width, mdiArea().first);
    EXPECT_GT(info.width, mdiArea().first - 16);
    EXPECT_NEAR(a.ScaleWidth() / tx, info.shownWidth, 1);
    EXPECT_NEAR(a.ScaleHeight() / ty, info.shownHeight, 1);
    EXPECT_EQ(a.WindowState(), vbMaximized);

    // Restored, the child has its normal geometry again.
    a.setWindowState(vbNormal);
    qtbackend::processEvents();
    info = qtbackend::widgetInfo(a);
    EXPECT_FALSE(info.maximized);
    EXPECT_NEAR(a.Width(), normal.Width, tx);
    EXPECT_NEAR(a.Height(), normal.Height, ty);
    EXPECT_NEAR(info.width, std::lround(a.ScaleWidth() / tx), 1);
    EXPECT_NEAR(info.height, std::lround(a.ScaleHeight() / ty), 1);
    EXPECT_TRUE(Unload(main));
}

namespace {
// A child that maximises itself in Form_Load and lays out, shows and
// focuses its controls there and in Form_Resize, as the plan window does.
class SelfMaximisingFrm : public Form {
public:
    SelfMaximisingFrm() : Form("SelfMaximisingFrm") { setMDIChild(true); }
    void Form_Load() override {
        setWidth(9400);
        setHeight(5800);
        Move(300, 200, Width(), Height());
        setWindowState(vbMaximized);
        Links.setVisible(false);
        Links.Move(0, 0, 2000, 1000);
        Links.setVisible(true);
        Rechts.setVisible(true);
        bereit = true;
    }
    void Form_Activate() override {
        DoEvents();  // lets queued work run while the window is being shown
        Rechts.SetFocus();
    }
    void Form_Resize() override {
        if (!bereit || WindowState() == vbMinimized) return;
        if (WindowState() == vbNormal) {
            if (Width() < 4000) setWidth(4000);
            if (Height() < 2500) setHeight(2500);
        }
        Links.Move(0, 0, ScaleWidth() / 2, ScaleHeight());
        Rechts.Move(ScaleWidth() / 2, 0, ScaleWidth() / 2, ScaleHeight());
    }
    PictureBox Links{this, "Links", {0, 0, 1000, 1000}};
    TextBox Rechts{this, "Rechts", {1000, 0, 1000, 1000}};
    Menu menBearbeiten{this, "menBearbeiten", "&Bearbeiten"};
    Menu menSuchen{this, "menSuchen", "&Suchen", &menBearbeiten};
    bool bereit = false;
};
} // namespace

TEST_F(QtFormsTest, AChildMaximisedInItsLoadOpensMaximisedAgainAfterBeingClosed) {
    MainFrm main;
    main.QMPic.setAlign(vbAlignLeft);
    main.Show();
    qtbackend::processEvents();
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        SelfMaximisingFrm f;
        f.Show();
        f.Rechts.SetFocus();
        qtbackend::processEvents();
        EXPECT_EQ(f.WindowState(), vbMaximized);
        EXPECT_TRUE(qtbackend::widgetInfo(f).maximized);
        EXPECT_NEAR(f.ScaleWidth(), main.ScaleWidth(), 16 * Screen().TwipsPerPixelX());
        // The model has the size Qt shows the child with (its title bar
        // inside the MDI area, its menus in the main window's bar): the panes
        // laid out over the whole client end at its edges, not below them.
        auto info = qtbackend::widgetInfo(f);
        EXPECT_NEAR(f.ScaleWidth() / Screen().TwipsPerPixelX(), info.shownWidth, 1);
        EXPECT_NEAR(f.ScaleHeight() / Screen().TwipsPerPixelY(), info.shownHeight, 1);
        EXPECT_TRUE(qtbackend::controlsOutsideClientArea(f).empty());
        // The main window's docked panel changes: the MDI area and the child
        // are laid out again, and the model still has the child's real size.
        main.QMPic.setWidth(main.QMPic.Width() + 300 * opening);
        qtbackend::processEvents();
        info = qtbackend::widgetInfo(f);
        EXPECT_NEAR(f.ScaleWidth() / Screen().TwipsPerPixelX(), info.shownWidth, 1);
        EXPECT_NEAR(f.ScaleHeight() / Screen().TwipsPerPixelY(), info.shownHeight, 1);
        EXPECT_TRUE(Unload(f));
        qtbackend::processEvents();
    }
    EXPECT_TRUE(Unload(main));
}

TEST_F(QtFormsTest, TopLevelFormsHonourTheirStartUpPosition) {
    MainFrm main;
    main.setStartUpPosition(vbStartUpScreen);
    main.Show();
    qtbackend::processEvents();
    double tx = Screen().TwipsPerPixelX(), ty = Screen().TwipsPerPixelY();
    double screenW = Screen().Width(), screenH = Screen().Height();
    ASSERT_GT(screenW, main.Width());
    // Centred on the screen (within a pixel), in the model too.
    EXPECT_NEAR(main.Left() + main.Width() / 2, screenW / 2, 2 * tx);
    EXPECT_NEAR(main.Top() + main.Height() / 2, screenH / 2, 2 * ty);
    EXPECT_NEAR(qtbackend::widgetInfo(main).x, main.Left() / tx, 1);

    Form dlg("Dlg");
    dlg.setBorderStyle(vbFixedDialog);
    dlg.setClientSize(3000, 1500);
    dlg.setStartUpPosition(vbStartUpOwner);
    dlg.Show(vbModeless, &main);
    qtbackend::processEvents();
    // Over the middle of its owner, not at the screen's corner.
    EXPECT_GT(dlg.Left(), main.Left());
    EXPECT_GT(dlg.Top(), main.Top());
    EXPECT_NEAR(dlg.Left() + dlg.Width() / 2, main.Left() + main.Width() / 2, 40 * tx);
    EXPECT_NEAR(dlg.Top() + dlg.Height() / 2, main.Top() + main.Height() / 2, 40 * ty);

    // Left at the window system's default and never moved: over its owner
    // too, not at the screen's corner; without an owner, on the screen.
    Form plain("Plain");
    plain.setClientSize(3000, 1500);
    plain.Show(vbModeless, &main);
    qtbackend::processEvents();
    EXPECT_NEAR(plain.Left() + plain.Width() / 2, main.Left() + main.Width() / 2, 40 * tx);
    EXPECT_NEAR(plain.Top() + plain.Height() / 2, main.Top() + main.Height() / 2, 40 * ty);
    Form alone("Alone");
    alone.setClientSize(3000, 1500);
    alone.Show();
    qtbackend::processEvents();
    EXPECT_NEAR(alone.Left() + alone.Width() / 2, screenW / 2, 40 * tx);
    EXPECT_NEAR(alone.Top() + alone.Height() / 2, screenH / 2, 40 * ty);
    // A default-placed form its code moved keeps that place.
    Form moved("Moved");
    moved.Move(600, 750, 3000, 2000);
    moved.Show();
    qtbackend::processEvents();
    EXPECT_DOUBLE_EQ(moved.Left(), 600);
    EXPECT_DOUBLE_EQ(moved.Top(), 750);
    Unload(plain);
    Unload(alone);
    Unload(moved);

    // Manual keeps the form's own position.
    Form manual("Manual");
    manual.Move(300, 450, 3000, 2000);
    manual.setStartUpPosition(vbStartUpManual);
    manual.Show();
    qtbackend::processEvents();
    EXPECT_DOUBLE_EQ(manual.Left(), 300);
    EXPECT_DOUBLE_EQ(manual.Top(), 450);
    Unload(dlg);
    Unload(manual);
    Unload(main);
}

// A top-level window the window system moves or maximises is where the
// model says: a dialog centred on the model's Left and Top of a maximised
// editor opened in the lower right corner of the screen before.
TEST_F(QtFormsTest, TheModelFollowsWhereTheWindowSystemPutsATopLevelForm) {
    double tx = Screen().TwipsPerPixelX(), ty = Screen().TwipsPerPixelY();
    Form moved("Moved");
    moved.setClientSize(3000, 2000);
    moved.Move(600, 750);
    moved.Show();
    qtbackend::processEvents();
    ASSERT_DOUBLE_EQ(moved.Left(), 600);
    QWidget* w = qtbackend::widgetOf(moved);
    ASSERT_NE(w, nullptr);
    w->move(123, 77);  // dragged by its title bar
    qtbackend::processEvents();
    EXPECT_NEAR(moved.Left(), 123 * tx, tx);
    EXPECT_NEAR(moved.Top(), 77 * ty, ty);
    Unload(moved);

    Form big("Big");
    big.setClientSize(4000, 3000);
    big.Move(3000, 3225);
    big.Show();
    qtbackend::processEvents();
    big.setWindowState(vbMaximized);
    qtbackend::processEvents();
    QWidget* bw = qtbackend::widgetOf(big);
    ASSERT_TRUE(bw->isMaximized());
    EXPECT_NEAR(big.Left(), bw->x() * tx, tx);
    EXPECT_NEAR(big.Top(), bw->y() * ty, ty);
    // Centred on the model, a dialog lands in the middle of the screen.
    const double centreX = big.Left() + big.Width() / 2, centreY = big.Top() + big.Height() / 2;
    EXPECT_NEAR(centreX, (bw->x() + bw->width() / 2.0) * tx, 40 * tx);
    EXPECT_NEAR(centreY, (bw->y() + bw->height() / 2.0) * ty, 40 * ty);
    Unload(big);
}

TEST_F(QtFormsTest, CaptionsWiderThanTheirControlAreReportedInTheFontTheyAreDrawnIn) {
    Form f("CaptionFrm");
    f.setClientSize(6000, 3000);
    Label kurz{&f, "Kurz", {120, 120, 3000, 255}};
    Label lang{&f, "Lang", {120, 480, 900, 255}};
    CommandButton knopf{&f, "Knopf", {120, 900, 600, 375}};
    kurz.setCaption("Passt");
    lang.setCaption("Planungskoordination Zeile 1");
    knopf.setCaption("Zoomfaktor  ");  // blanks that pad it draw nothing
    f.Show();
    qtbackend::processEvents();
    auto zuBreit = qtbackend::captionsWiderThanControls(f);
    ASSERT_EQ(zuBreit.size(), 2u);
    EXPECT_EQ(zuBreit[0].rfind("CaptionFrm.Lang: ", 0), 0u) << zuBreit[0];
    EXPECT_EQ(zuBreit[1].rfind("CaptionFrm.Knopf: ", 0), 0u) << zuBreit[1];
    // The windows' font is the wine folder's MS Sans Serif, not a wider fallback.
    EXPECT_NE(zuBreit[0].find("(MS Sans Serif"), std::string::npos) << zuBreit[0];
    knopf.setWidth(1500);
    lang.setWidth(3000);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::captionsWiderThanControls(f).empty());
    Unload(f);
}

TEST_F(QtFormsTest, TheLayoutCheckFindsOverlapsAndAccessKeysThatLeadAway) {
    Form f("LayoutFrm");
    f.setClientSize(6000, 3000);
    Frame rahmen{&f, "Rahmen", {120, 120, 3000, 1500}};
    TextBox drinnen{&rahmen, "Drinnen", {120, 300, 1200, 285}};  // held by the frame: no fault
    Label name{&f, "LName", {3300, 120, 900, 255}};
    TextBox feldName{&f, "TName", {4260, 120, 1500, 285}};
    Label ort{&f, "LOrt", {3300, 600, 900, 255}};
    TextBox feldOrt{&f, "TOrt", {4260, 600, 1500, 285}};
    CommandButton ok{&f, "Ok", {4260, 2400, 1500, 375}};
    CommandButton drauf{&f, "Drauf", {4800, 2500, 900, 375}};  // over the OK button
    Shape linie{&f, "Linie", {0, 2300, 6000, 600}};               // decoration beneath: no fault
    name.setCaption("&Name:");
    ort.setCaption("&Ort:");
    // The tab order leads "&Name:" to the town's field, "&Ort:" to its own.
    name.setTabIndex(0);
    feldOrt.setTabIndex(1);
    ort.setTabIndex(2);
    feldName.setTabIndex(3);
    f.Show();
    qtbackend::processEvents();
    const auto overlaps = qtbackend::overlappingControls(f);
    ASSERT_EQ(overlaps.size(), 1u);
    EXPECT_EQ(overlaps[0].rfind("LayoutFrm.Ok overlaps LayoutFrm.Drauf: ", 0), 0u) << overlaps[0];
    const auto keys = qtbackend::accessKeysAwayFromTheirFields(f);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].rfind("LayoutFrm.LName \"&Name:\": its key leads to LayoutFrm.TOrt", 0), 0u) << keys[0];
    EXPECT_NE(keys[1].find("LayoutFrm.LOrt"), std::string::npos) << keys[1];
    EXPECT_EQ(qtbackend::layoutFaults(f).size(), 3u);
    // Mended: the tab order follows the labels, the button moves aside.
    name.setTabIndex(0);
    feldName.setTabIndex(1);
    ort.setTabIndex(2);
    feldOrt.setTabIndex(3);
    drauf.Move(2400, 2500, 900, 375);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::layoutFaults(f).empty());
    Unload(f);
}

// A text field wholly on a grid is its floating cell editor, a check box
// wholly on a tool bar stands on its placeholder; one that sticks out, or
// a button on the grid, still overlaps.
TEST_F(QtFormsTest, TheLayoutCheckTakesCellEditorsAndToolBarPlaceholdersForHeld) {
    Form f("GitterFrm");
    f.setClientSize(6000, 3000);
    comctl::ToolBar leiste{&f, "Leiste", {0, 0, 6000, 420}};
    CheckBox auswahl{&f, "Auswahl", {1200, 60, 1900, 300}};
    grid::Spread ss{&f, "SS", {0, 420, 4000, 2000}};
    TextBox editor{&f, "It", {600, 720, 1050, 255}};
    CommandButton knopf{&f, "Knopf", {4500, 2500, 900, 375}};
    Image bild{&f, "Bild", {4200, 2400, 1500, 600}};  // the button's background picture
    f.Show();
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::overlappingControls(f).empty());
    editor.Move(3500, 720, 1050, 255);  // half beyond the grid's edge
    knopf.Move(1000, 1400, 900, 375);   // a button is no cell editor
    auswahl.Move(1200, 300, 1900, 300); // half below the tool bar
    qtbackend::processEvents();
    const auto overlaps = qtbackend::overlappingControls(f);
    ASSERT_EQ(overlaps.size(), 4u);
    EXPECT_EQ(overlaps[0].rfind("GitterFrm.Leiste overlaps GitterFrm.Auswahl: ", 0), 0u) << overlaps[0];
    EXPECT_EQ(overlaps[1].rfind("GitterFrm.Auswahl overlaps GitterFrm.SS: ", 0), 0u) << overlaps[1];
    EXPECT_EQ(overlaps[2].rfind("GitterFrm.SS overlaps GitterFrm.It: ", 0), 0u) << overlaps[2];
    EXPECT_EQ(overlaps[3].rfind("GitterFrm.SS overlaps GitterFrm.Knopf: ", 0), 0u) << overlaps[3];
    Unload(f);
}

// Pages stacked at one place: what lies on a page behind the front one is
// hidden, not placed against the front page's controls; once the pages
// stand apart by a little, their fields overlap.
TEST_F(QtFormsTest, TheLayoutCheckLeavesOutThePagesBehindTheFrontOne) {
    Form f("SeitenFrm");
    f.setClientSize(6000, 3000);
    PictureBox seite1{&f, "Seite1", {0, 0, 4000, 2000}};
    PictureBox seite2{&f, "Seite2", {0, 0, 4000, 2000}};
    TextBox feld1{&seite1, "Feld1", {300, 300, 1500, 285}};
    TextBox feld2{&seite2, "Feld2", {300, 300, 1500, 285}};
    f.Show();
    seite1.ZOrder(0);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::layoutFaults(f).empty());
    seite2.ZOrder(0);
    qtbackend::processEvents();
    EXPECT_TRUE(qtbackend::layoutFaults(f).empty());
    seite2.Move(150, 0, 3850, 2000);
    qtbackend::processEvents();
    const auto overlaps = qtbackend::overlappingControls(f);
    EXPECT_FALSE(overlaps.empty());
    EXPECT_TRUE(std::any_of(overlaps.begin(), overlaps.end(), [](const std::string& l) {
        return l.rfind("SeitenFrm.Feld1 overlaps SeitenFrm.Feld2: ", 0) == 0;
    })) << overlaps.size();
    Unload(f);
}

TEST_F(QtFormsTest, TheToolkitSpeaksTheUsersLanguage) {
    // The tests run in de_AT: the toolkit's own buttons and dialogs are German.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Abbrechen");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open").toStdString(), "&Öffnen");
}

#include "platform/qt/QtWidgetFactory.h"

#include <QAbstractButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QElapsedTimer>

TEST_F(QtFormsTest, MessageBoxShowsTheStyleAndReturnsTheButtonPressed) {
    std::string title, text;
    std::vector<std::string> buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        text = box->text().toStdString();
        for (QAbstractButton* b : box->buttons()) buttons.push_back(b->text().toStdString());
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Nein") b->click();
    });
    EXPECT_EQ(MsgBox("Zelm Custra beenden ?", vbYesNo + vbQuestion + vbSystemModal, ""), vbNo);
    EXPECT_EQ(title, "");
    EXPECT_EQ(text, "Zelm Custra beenden ?");
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Ja", "Nein"}));
}

// The user types on into a field while a question comes up: the keys typed
// before the box was shown (stamped so by the window system) do not answer
// it; a key typed at the box does.
TEST_F(QtFormsTest, AMessageBoxTookAReturnTypedBeforeItWasShownAsItsAnswer) {
    AllKindsFrm f;
    f.Show();
    qtbackend::processEvents();
    f.Txt.SetFocus();
    qtbackend::processEvents();
    QWidget* field = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(field, nullptr);
    auto stamped = [](QWidget* to, QEvent::Type type, int key, const QString& text, quint64 stamp) {
        QKeyEvent e(type, key, Qt::NoModifier, text);
        e.setTimestamp(stamp);
        QCoreApplication::sendEvent(to, &e);
    };
    const quint64 start = 1000000;
    QElapsedTimer typing;
    typing.start();
    stamped(field, QEvent::KeyPress, Qt::Key_A, "a", start);
    stamped(field, QEvent::KeyRelease, Qt::Key_A, "a", start + 1);
    bool shownAfterTheEarlyReturn = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QWidget* target = box;  // Return at the box presses its default button
        // Typed just before the "a" and still waiting in the queue when the box came up.
        stamped(target, QEvent::KeyPress, Qt::Key_Return, "\r", start - 10);
        stamped(target, QEvent::KeyRelease, Qt::Key_Return, "\r", start - 9);
        shownAfterTheEarlyReturn = box->isVisible();
        // Typed at the box.
        const quint64 nowStamp = start + quint64(typing.elapsed()) + 5;
        stamped(target, QEvent::KeyPress, Qt::Key_Return, "\r", nowStamp);
        stamped(target, QEvent::KeyRelease, Qt::Key_Return, "\r", nowStamp + 1);
        if (box->isVisible()) box->reject();
    });
    EXPECT_EQ(MsgBox("Die Position ist gesperrt. Trotzdem speichern?", vbYesNo + vbQuestion, ""), vbYes);
    EXPECT_TRUE(shownAfterTheEarlyReturn);
    Unload(f);
}

TEST_F(QtFormsTest, InputBoxIsWideEnoughForItsTitle) {
    // A short prompt under a long title: the frame must not cut the title.
    const std::string title = "Position anlegen und sofort bearbeiten";
    int width = 0, titleWidth = 0;
    std::string shownTitle;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        box->adjustSize();
        width = box->width();
        titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        shownTitle = box->windowTitle().toStdString();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText("10");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    });
    EXPECT_EQ(InputBox("Nummer", title, ""), "10");
    EXPECT_EQ(shownTitle, title);
    EXPECT_GE(width, 360);
    EXPECT_GE(width, titleWidth + 100);
}

TEST_F(QtFormsTest, ValidateRefusalPutsTheFocusBack) {
    AllKindsFrm f;
    f.Txt.Validate = [&](bool& Cancel) { Cancel = f.Txt.Text().empty(); };
    f.Show();
    f.Txt.SetFocus();
    f.Txt.setText("");
    qtbackend::processEvents();
    qtbackend::widgetOf(f.Lst)->setFocus();  // the user clicks into the list
    qtbackend::processEvents();
    EXPECT_EQ(f.ActiveControl(), &f.Txt);
    EXPECT_TRUE(qtbackend::widgetInfo(f.Txt).focused);
    f.Txt.setText("x");
    qtbackend::widgetOf(f.Lst)->setFocus();
    qtbackend::processEvents();
    EXPECT_EQ(f.ActiveControl(), &f.Lst);
}

TEST_F(QtFormsTest, SyntheticKeyStrokesReachTheFocusedControl) {
    AllKindsFrm f;
    f.Show();
    f.Txt.setText("");
    f.Txt.SetFocus();
    SendKeyStroke(vbKeyA, vbShiftMask);
    SendKeyStroke(vbKeyB);
    EXPECT_EQ(f.Txt.Text(), "Ab");
    SendKeyStroke(vbKeyTab);  // on to the next control in tab order
    EXPECT_EQ(f.ActiveControl(), &f.Cmd);
    SendKeyStroke(vbKeyTab, vbShiftMask);
    EXPECT_EQ(f.ActiveControl(), &f.Txt);
}

TEST_F(QtFormsTest, MenuBarRunsTheItemsClick) {
    class M : public Form {
    public:
        M() : Form("M") { setClientSize(3000, 2000); }
        Menu menProj{this, "menProj", "&Projekt"};
        Menu menNeu{this, "menNeu", "&Neu", &menProj};
        Menu menEnde{this, "menEnde", "&Beenden", &menProj};
    } f;
    int neu = 0;
    f.menNeu.Click = [&] { ++neu; };
    f.menEnde.setEnabled(false);
    f.Show();
    qtbackend::processEvents();
    auto* bar = qtbackend::widgetOf(f)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    QMenu* menu = bar->actions()[0]->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(neu, 1);
    // The client area lies below the menu bar.
    EXPECT_EQ(qtbackend::widgetInfo(f).height, px(2000));
    f.menNeu.setCaption("&Neues Projekt");
    qtbackend::processEvents();
    bar = qtbackend::widgetOf(f)->findChild<QMenuBar*>();
    EXPECT_EQ(bar->actions()[0]->menu()->actions()[0]->text().toStdString(), "&Neues Projekt");
    // A mark before a blank marks nothing: Qt would underline the blank
    // ("_Tabelle einfügen..."); a doubled mark stays an ampersand.
    f.menNeu.setCaption("& Tabelle einfügen...");
    f.menEnde.setCaption("Bau && Co");
    qtbackend::processEvents();
    bar = qtbackend::widgetOf(f)->findChild<QMenuBar*>();
    EXPECT_EQ(bar->actions()[0]->menu()->actions()[0]->text().toStdString(), " Tabelle einfügen...");
    EXPECT_EQ(bar->actions()[0]->menu()->actions()[1]->text().toStdString(), "Bau && Co");
}

// An MDI child's menus show in the main window's menu bar while the child
// is the current one, as in the classic MDI: the child has no bar of its
// own, so a layout from its Height less caption and frames ends at the
// client's lower edge. The main window's own menus come back when a child
// without menus comes forward or the child goes.
TEST_F(QtFormsTest, AnMdiChildsMenusTakeTheMainWindowsMenuBarWhileItIsCurrent) {
    MainFrm main;
    main.Show();
    qtbackend::processEvents();
    class MenuChildFrm : public ChildFrm {
    public:
        MenuChildFrm() : ChildFrm("MenuChild") {}
        Menu menBearb{this, "menBearb", "&Bearbeiten"};
        Menu menSuchen{this, "menSuchen", "&Suchen", &menBearb};
        Menu menAnsicht{this, "menAnsicht", "&Ansicht"};
    };
    auto bars = [&] { return qtbackend::widgetOf(main)->findChildren<QMenuBar*>(); };
    auto captions = [&] {
        std::vector<std::string> out;
        const auto all = bars();
        if (all.size() != 1) return std::vector<std::string>{std::to_string(all.size()) + " menu bars"};
        for (QAction* a : all.front()->actions()) out.push_back(a->text().toStdString());
        return out;
    };
    using Captions = std::vector<std::string>;
    EXPECT_EQ(captions(), (Captions{"&Projekt"}));
    auto kind = std::make_unique<MenuChildFrm>();
    int gesucht = 0;
    kind->menSuchen.Click = [&] { ++gesucht; };
    kind->Show();
    qtbackend::processEvents();
    EXPECT_EQ(captions(), (Captions{"&Bearbeiten", "&Ansicht"}));
    ASSERT_EQ(bars().size(), 1u);
    QMenu* bearbeiten = bars().front()->actions()[0]->menu();
    ASSERT_NE(bearbeiten, nullptr);
    bearbeiten->actions()[0]->trigger();
    EXPECT_EQ(gesucht, 1);
    // No menu row in the child: its client is what its caption and frames leave.
    const double tpy = Screen().TwipsPerPixelY();
    EXPECT_DOUBLE_EQ(kind->captionHeight(), kind->frameWidth() + GetSystemMetrics(SM_CYCAPTION) * tpy);
    EXPECT_NEAR(kind->ScaleHeight(), 2000, tpy);  // the design client, to the pixel
    EXPECT_NEAR(kind->ScaleHeight() / tpy, qtbackend::widgetInfo(*kind).shownHeight, 1);
    ChildFrm ohne("OhneMenue");
    ohne.Show();
    qtbackend::processEvents();
    EXPECT_EQ(captions(), (Captions{"&Projekt"})) << "a child without menus shows the main window's";
    kind->Show();  // shown again: it comes to the front
    qtbackend::processEvents();
    EXPECT_EQ(captions(), (Captions{"&Bearbeiten", "&Ansicht"}));
    EXPECT_TRUE(Unload(*kind));
    kind.reset();
    qtbackend::processEvents();
    EXPECT_EQ(captions(), (Captions{"&Projekt"})) << "the child has gone";
    EXPECT_TRUE(Unload(ohne));
    EXPECT_TRUE(Unload(main));
}

// A custom control that logs the key, character and size messages it gets.
class LoggingPane : public CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "TestPane"; }
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_KEYDOWN) log.push_back("down " + std::to_string(w));
        if (msg == WM_CHAR) log.push_back("char " + std::to_string(w));
        if (msg == WM_SIZE) log.push_back("size " + std::to_string(LOWORD(l)) + "x" + std::to_string(HIWORD(l)));
        return CustomControl::WindowProc(msg, w, l);
    }
    std::vector<std::string> log;
};

TEST_F(QtFormsTest, CustomControlTakesKeysAndSizeAsMessages) {
    Form f("F");
    f.setClientSize(3000, 2000);
    LoggingPane p{&f, "P", {0, 0, 1500, 1500}};
    f.Show();
    p.SetFocus();
    qtbackend::sendKey(p, Qt::Key_Q, "q");
    p.setWidth(3000);
    std::vector<std::string> expected{"down 81", "char 113", "size 200x100"};
    EXPECT_EQ(p.log, expected);
}

// Delete sends DEL (0x7F) as its text, as X11 and QTest make it, with Alt
// and Ctrl too: it reaches a control as the key, never as a character that
// a field would store unseen. A text box deletes the character after the
// caret; its KeyPress sees nothing of the key.
TEST_F(QtFormsTest, DeleteReachedControlsAsAnInvisibleDelCharacter) {
    Form f("F");
    f.setClientSize(3000, 3000);
    LoggingPane p{&f, "P", {0, 0, 1500, 1500}};
    TextBox t{&f, "T", {0, 1600, 2400, 285}};
    std::vector<std::int16_t> gedrueckt;
    t.KeyPress = [&gedrueckt](std::int16_t& k) { gedrueckt.push_back(k); };
    f.Show();
    p.SetFocus();
    qtbackend::processEvents();
    for (int mods : {0, int(Qt::AltModifier), int(Qt::ControlModifier)})
        qtbackend::sendKey(p, Qt::Key_Delete, "\x7f", mods);
    EXPECT_EQ(p.log, (std::vector<std::string>{"down 46", "down 46", "down 46"}));
    t.setText("Absturz");
    t.SetFocus();
    qtbackend::processEvents();
    t.setSelStart(3);
    qtbackend::sendKey(t, Qt::Key_Delete, "\x7f");
    qtbackend::processEvents();
    EXPECT_EQ(t.Text(), "Absurz");
    EXPECT_EQ(gedrueckt, std::vector<std::int16_t>{});
    // A pasted DEL or C1 control is dropped as well; line breaks stay.
    forms::Clipboard().SetText("a\x7f" "b\xC2\x85" "c\n");
    EXPECT_EQ(forms::Clipboard().GetText(), "abc\n");
    EXPECT_TRUE(Unload(f));
}

TEST_F(QtFormsTest, ClassicDragFollowsThePointerToTheDrop) {
    AllKindsFrm f;
    std::vector<std::string> seen;
    f.Lst.DragOver = [&](Control& s, double, double, std::int16_t st) { seen.push_back("over " + std::to_string(st)); };
    f.Lst.DragDrop = [&](Control& s, double x, double y) { seen.push_back("drop " + s.Name()); };
    f.Show();
    qtbackend::processEvents();
    f.Pic.Drag(vbBeginDrag);
    QWidget* list = qtbackend::widgetOf(f.Lst);
    QPoint inside(10, 10);
    QPoint global = list->mapToGlobal(inside);
    ASSERT_EQ(QApplication::widgetAt(global) ? true : false, true);
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(global), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    QCoreApplication::sendEvent(list, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(inside), QPointF(global), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(list, &up);
    std::vector<std::string> expected{"over 0", "over 2", "drop Pic"};
    EXPECT_EQ(seen, expected);
}

TEST_F(QtFormsTest, DragIconIsThePointerDuringADragAndIsRestoredAfter) {
    AllKindsFrm f;
    f.Pic.setDragIcon(std::make_shared<const gfx::Image>(24, 20, 0x00FF00));
    f.Show();
    qtbackend::processEvents();
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    f.Pic.Drag(vbBeginDrag);
    const QCursor* shown = QGuiApplication::overrideCursor();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixmap().size(), QSize(24, 20));
    // A target that sets another icon while the pointer is over it.
    f.Lst.DragOver = [](Control& s, double, double, std::int16_t) {
        s.setDragIcon(std::make_shared<const gfx::Image>(12, 10, 0x0000FF));
    };
    QWidget* list = qtbackend::widgetOf(f.Lst);
    QPoint inside(10, 10);
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(list->mapToGlobal(inside)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &move);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->pixmap().size(), QSize(12, 10));
    f.Pic.Drag(vbCancelDrag);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(QtRun, RunReturnsWhenTheLastFormUnloads) {
    static Form* shown = nullptr;
    char name[] = "custra_test";
    char* argv[] = {name, const_cast<char*>("/AKTION=OPEN"), nullptr};
    int code = qtbackend::run(2, argv, [] {
        static Form f("Start");
        shown = &f;
        f.Show();
        EXPECT_EQ(Command(), "/AKTION=OPEN");
        QTimer::singleShot(0, [] { Unload(*shown); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(shown->isLoaded());
    EXPECT_FALSE(App().EXEName.empty());
}

TEST(QtRun, EndStopsTheLoopAndRunReturns) {
    char name[] = "custra_test";
    char* argv[] = {name, nullptr};
    static int after = 0;
    int code = qtbackend::run(1, argv, [] {
        static Form f("Start");
        static CommandButton b{&f, "B", {0, 0, 1000, 300}};
        b.Click = [] {
            End();
            ++after;
        };
        f.Show();
        QTimer::singleShot(0, [] { qtbackend::sendClick(b); });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(after, 0);
}

TEST_F(QtFormsTest, ControlArrayElementsLoadedAtRunTimeGetTheirWidget) {
    class A : public Form {
    public:
        A() : Form("A") {
            setClientSize(4000, 3000);
            Opt.add(0, {100, 100, 1500, 255}).setCaption("Eins");
        }
        ControlArray<OptionButton> Opt{this, "Opt"};
    } f;
    f.Show();
    OptionButton& o = f.Opt.Load(1);
    o.setTop(500);
    o.setCaption("Zwei");
    o.setVisible(true);
    auto info = qtbackend::widgetInfo(o);
    ASSERT_TRUE(info.exists);
    EXPECT_EQ(info.className, "QRadioButton");
    EXPECT_EQ(info.text, "Zwei");
    EXPECT_EQ(info.y, px(500));
    EXPECT_TRUE(info.visible);
    f.Opt.Unload(1);
    qtbackend::processEvents();
    EXPECT_EQ(f.control("Opt", 1), nullptr);
}

TEST_F(QtFormsTest, EditableComboBoxSeesTheKeysTypedIntoItsEditField) {
    AllKindsFrm f;
    std::vector<std::int16_t> keys;
    f.Cmb.KeyPress = [&](std::int16_t& k) {
        keys.push_back(k);
        if (k == 'q') k = 0;
    };
    f.Show();
    f.Cmb.SetFocus();
    f.Cmb.setText("");
    QWidget* edit = qtbackend::widgetOf(f.Cmb)->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    for (const char* ch : {"L", "q", "i"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QCoreApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(keys, (std::vector<std::int16_t>{'L', 'q', 'i'}));
    EXPECT_EQ(f.Cmb.Text(), "Li");
}

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace {

// What the save dialog showed: its folder and the file it would take.
struct SaveSeen {
    std::string folder, file;
};

// Accepts the next save dialog as shown, recording where it stood.
void acceptNextSaveDialog(SaveSeen& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen.folder = d->directory().absolutePath().toStdString();
        seen.file = d->selectedFiles().value(0).toStdString();
        static_cast<QDialog*>(d)->accept();
    });
}

} // namespace

TEST_F(QtFormsTest, AProposedFullPathOpensTheSaveDialogInItsFolder) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "custra-qt-save";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Dokumente");
    const std::string docs = (dir / "Dokumente").string();
    // The PDF printer's proposal: a full path.
    SaveSeen seen;
    acceptNextSaveDialog(seen);
    const auto chosen = GetSaveFileName("Speichern", docs + "/Plan.pdf", "PDF-Dokumente (*.pdf)|*.pdf", "pdf");
    EXPECT_EQ(seen.folder, docs);
    EXPECT_EQ(seen.file, docs + "/Plan.pdf");
    EXPECT_EQ(chosen, std::optional<std::string>(docs + "/Plan.pdf"));
    // A start folder with a bare name, as the dialog control passes them.
    Form f("SaveFrm");
    forms::CommonDialog dlg{&f, "Dlg"};
    dlg.InitDir = docs;
    dlg.FileName = "Liste.txt";
    SaveSeen second;
    acceptNextSaveDialog(second);
    EXPECT_TRUE(dlg.ShowSave());
    EXPECT_EQ(second.folder, docs);
    EXPECT_EQ(dlg.FileName, docs + "/Liste.txt");
    std::filesystem::remove_all(dir);
}

TEST_F(QtFormsTest, ASaveDialogAddsTheChosenFiltersExtensionToABareNameItself) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "custra-qt-save-ext";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Form f("SaveFrm");
    forms::CommonDialog dlg{&f, "Dlg"};
    dlg.InitDir = dir.string();
    dlg.Filter = "Word-Dokument (*.doc)|*.doc|Webseite (*.htm)|*.htm";
    dlg.Flags = forms::cdlOFNOverwritePrompt;
    // The user chooses the second type and types a bare name.
    std::string suffix;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->nameFilters().size(), 2);
        // A description that names its pattern shows it once.
        EXPECT_EQ(d->nameFilters().at(0).toStdString(), "Word-Dokument (*.doc)");
        const QString web = d->nameFilters().at(1);
        d->selectNameFilter(web);
        emit d->filterSelected(web);
        suffix = d->defaultSuffix().toStdString();
        d->selectFile(QStringLiteral("Brief"));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(dlg.ShowSave());
    EXPECT_EQ(suffix, "htm");
    EXPECT_EQ(dlg.FileName, (dir / "Brief.htm").string());
    EXPECT_EQ(dlg.FilterIndex, 2);
    // A typed extension is kept.
    dlg.FilterIndex = 1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->selectFile(QStringLiteral("Brief.rtf"));
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, (dir / "Brief.rtf").string());
    std::filesystem::remove_all(dir);
}

// An open dialog that allows several files: a click, Shift+click and
// Ctrl+click choose the first three and the fifth file; one file chosen
// comes back as its path.
TEST_F(QtFormsTest, AnOpenDialogForSeveralFilesExtendsItsSelectionWithShiftAndCtrl) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "custra-qt-open-multi";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* n : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt"})
        std::ofstream(dir / n) << n;
    Form f("OpenFrm");
    forms::CommonDialog dlg{&f, "Dlg"};
    dlg.InitDir = dir.string();
    dlg.Filter = "Alle Dateien (*.*)|*.*";
    dlg.Flags = forms::cdlOFNAllowMultiselect;
    // Clicks the rows of the dialog's list with the given modifiers, then
    // accepts the selection.
    auto clickRows = [](std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks) {
        QTimer::singleShot(0, [clicks] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* list = d->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            // The folder's files come in as the model reads them.
            for (int i = 0; i < 300 && list->model()->rowCount(list->rootIndex()) != 5; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const QModelIndex root = list->rootIndex();
            ASSERT_EQ(list->model()->rowCount(root), 5) << d->directory().absolutePath().toStdString();
            list->model()->sort(0);
            for (const auto& [row, mods] : clicks) {
                const QRect r = list->visualRect(list->model()->index(row, 0, root));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
            }
            auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
            ASSERT_NE(ok, nullptr);
            ok->click();
        });
    };
    clickRows({{0, Qt::NoModifier}, {2, Qt::ShiftModifier}, {4, Qt::ControlModifier}});
    ASSERT_TRUE(dlg.ShowOpen());
    // The folder and the names, each after a zero byte.
    std::string several = dir.string();
    for (const char* n : {"a1.txt", "a2.txt", "a3.txt", "a5.txt"})
        several += std::string(1, '\0') + n;
    EXPECT_EQ(dlg.FileName, several);
    dlg.FileName.clear();
    clickRows({{3, Qt::NoModifier}});
    ASSERT_TRUE(dlg.ShowOpen());
    EXPECT_EQ(dlg.FileName, (dir / "a4.txt").string());
    std::filesystem::remove_all(dir);
}

TEST_F(QtFormsTest, DisabledControlsShowGreyedTextWhateverTheirForeColor) {
    AllKindsFrm f;
    f.Show();
    qtbackend::processEvents();
    const struct {
        Control* control;
        QPalette::ColorRole role;  // the role its text is drawn in
    } cases[] = {{&f.Cmd, QPalette::ButtonText}, {&f.Chk, QPalette::WindowText}, {&f.Lbl, QPalette::WindowText},
                 {&f.Txt, QPalette::Text}, {&f.Lst, QPalette::Text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->Name());
        c.control->setEnabled(false);
        qtbackend::processEvents();
        QWidget* w = qtbackend::widgetOf(*c.control);
        ASSERT_NE(w, nullptr);
        const QPalette& pal = w->palette();
        EXPECT_NE(pal.color(QPalette::Disabled, c.role), pal.color(QPalette::Active, c.role));
        EXPECT_EQ(pal.color(QPalette::Disabled, c.role), QApplication::palette().color(QPalette::Disabled, c.role));
    }
}

namespace {
// The window of a form, as the window system knows it.
QWidget* windowOf(Form& f) { return qtbackend::topWidget(*static_cast<qtbackend::Peer*>(f.peer())); }

class HideCounter : public QObject {
public:
    int hides = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        hides += e->type() == QEvent::Hide;
        return false;
    }
};
} // namespace

TEST_F(QtFormsTest, TopMostChangesOnAShownWindowInPlace) {
    // The window is not taken down and shown anew (the window manager would
    // take it for a window just opened, put it on top and focus it), and it
    // keeps the id another process was given for it.
    Form f("Editor");
    f.setClientSize(4000, 3000);
    f.Show();
    qtbackend::processEvents();
    QWidget* w = windowOf(f);
    ASSERT_NE(w, nullptr);
    const std::uint32_t id = forms::nativeWindowId(f.hWnd());
    EXPECT_NE(id, 0u);
    EXPECT_EQ(id, static_cast<std::uint32_t>(w->winId()));
    HideCounter counter;
    w->installEventFilter(&counter);
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        f.setTopMost(on);
        qtbackend::processEvents();
        EXPECT_EQ(windowOf(f), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(counter.hides, 0);
        EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_EQ(forms::nativeWindowId(f.hWnd()), id);
    }
    w->removeEventFilter(&counter);
    // Another change of the frame still goes through Qt's own way.
    f.setBorderStyle(vbFixedToolWindow);
    qtbackend::processEvents();
    EXPECT_TRUE(windowOf(f)->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(windowOf(f)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(windowOf(f)->isVisible());
}

namespace {
// Takes what standard input holds now: true with a whole line in line (at
// its end, what is left, "" at last).
bool lineReady(std::string& partial, std::string& line) {
    for (;;) {
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        char c = 0;
        if (read(0, &c, 1) != 1 || c == '\n') {
            line = std::exchange(partial, std::string());
            return true;
        }
        partial += c;
    }
}
// The next line on standard input, while Qt keeps working.
std::string nextCommand(std::string& partial) {
    std::string line;
    for (;;) {
        qtbackend::processEvents();
        if (lineReady(partial, line)) return line;
        pollfd p{0, POLLIN, 0};
        poll(&p, 1, 10);
    }
}
} // namespace

// The two processes of the next test, each started on its own, on an X
// server with openbox. "editor": the text server's window, made top-most on
// "top" and not on "normal"; "client": a main window, on "show <id>" the
// dialog shown modally for the window id (the address search), top-most,
// and on "close" the dialog unloaded.
TEST_F(QtFormsTest, DISABLED_X11Process) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::string role = std::getenv("CUSTRA_X11_ROLE") ? std::getenv("CUSTRA_X11_ROLE") : "";
    Form main(role);
    main.setCaption(role);
    main.Move(role == "editor" ? 1500 : 150, role == "editor" ? 1500 : 150, 9000, 7000);
    main.Show();
    std::printf("window %u\n", forms::nativeWindowId(main.hWnd()));
    std::fflush(stdout);
    Form dialog("Dialog");
    std::string partial;
    std::function<void(const std::string&)> run = [&](const std::string& c) {
        if (c == "top") main.setTopMost(true);
        if (c == "max") main.setWindowState(vbMaximized);
        // As the text server's editor does once its client answered: not
        // top-most any more, and shown again to take the focus back.
        if (c == "normal") {
            main.setTopMost(false);
            main.Show();
        }
        if (c == "close") forms::Unload(dialog);
        // "show <id>" a fixed dialog, "show-plain <id>" a sizable window
        // (as the address search is).
        if (c.rfind("show ", 0) == 0 || c.rfind("show-plain ", 0) == 0) {
            const bool plain = c.rfind("show-plain ", 0) == 0;
            dialog.setCaption("Adresse suchen");
            dialog.setBorderStyle(plain ? vbSizable : vbFixedDialog);
            dialog.setTopMost(true);
            dialog.setForeignOwner(static_cast<std::uint32_t>(std::stoul(c.substr(plain ? 11 : 5))));
            dialog.setClientSize(4000, 2000);
            // Modal, as the search is: the commands go on while it stands.
            QTimer commands;
            QObject::connect(&commands, &QTimer::timeout, [&] {
                // Once the search is closed the lines that follow are the
                // main loop's ("end" among them).
                for (std::string line; dialog.isLoaded() && lineReady(partial, line);) run(line);
            });
            commands.start(10);
            QTimer::singleShot(0, [&] {
                std::printf("window %u\n", forms::nativeWindowId(dialog.hWnd()));
                std::fflush(stdout);
            });
            dialog.Show(vbModal);
        }
    };
    for (std::string c = nextCommand(partial); !c.empty() && c != "end"; c = nextCommand(partial)) run(c);
    forms::Unload(dialog);
    forms::Unload(main);
}

namespace {
// A process of the test program in one role of DISABLED_X11Process.
struct RoleProcess {
    qtbackend::test::X11Role role;
    RoleProcess(const qtbackend::test::X11Session& x, const std::string& role)
        : role(x, "QtFormsTest.DISABLED_X11Process", {{"CUSTRA_X11_ROLE", role}}) {}
    void command(const std::string& c) { role.command(c); }
    // The id of the window it showed next, 0 when it ended first.
    std::uint32_t window() {
        const auto id = role.lineAfter("window ");
        return id ? static_cast<std::uint32_t>(std::stoul(*id)) : 0u;
    }
    // Ends it; its test's result.
    int end() {
        command("end");
        return role.end();
    }
};
} // namespace

// The search shown by the client for the editor's window comes up in front
// of it and takes the focus, whether the editor is a window of its own
// size or fills the screen (maximised), and whichever of the dialog and
// the editor's top-most request reaches the window system first.
TEST(QtX11Stacking, ADialogShownForAnotherProcesssWindowComesAndStaysInFrontOfIt) {
    using qtbackend::test::X11Session;
    const struct {
        const char* what;
        bool maximised;
        bool topFirst;
        bool plain;  // a sizable window rather than a fixed dialog
    } rows[] = {{"normal editor, dialog first", false, false, false},
                {"maximised editor, dialog first", true, false, false},
                {"maximised editor, top-most first", true, true, false},
                {"maximised editor, sizable search", true, true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        X11Session x;
        if (!x.ok()) GTEST_SKIP() << x.reason();
        // The user worked in the client, then in the editor, whose click
        // asks the client for the address search.
        RoleProcess client(x, "client");
        const std::uint32_t clientId = client.window();
        ASSERT_NE(clientId, 0u);
        EXPECT_TRUE(x.click(clientId));
        RoleProcess editor(x, "editor");
        const std::uint32_t editorId = editor.window();
        ASSERT_NE(editorId, 0u);
        if (r.maximised) {
            // Asked of a window the window manager does not manage yet,
            // the state would be lost: wait until it lists the editor.
            ASSERT_TRUE(X11Session::settle([&] {
                return X11Session::holds(x.xprop("-root _NET_CLIENT_LIST"), X11Session::hexId(editorId));
            }));
            editor.command("max");
            EXPECT_TRUE(X11Session::settle([&] { return X11Session::holds(x.wmState(editorId), "MAXIMIZED"); }));
        }
        EXPECT_TRUE(x.click(editorId));
        // The editor's top-most request of the client may reach the window
        // system before the search or after it.
        if (r.topFirst) editor.command("top");
        client.command((r.plain ? "show-plain " : "show ") + std::to_string(editorId));
        const std::uint32_t dialogId = client.window();
        ASSERT_NE(dialogId, 0u);
        EXPECT_TRUE(X11Session::settle([&] { return x.mapped(dialogId); }));
        // The window system knows the editor as its owner.
        EXPECT_TRUE(X11Session::holds(x.xprop("-id " + std::to_string(dialogId) + " WM_TRANSIENT_FOR"),
                                      X11Session::hexId(editorId)));
        if (!r.topFirst) editor.command("top");
        EXPECT_TRUE(X11Session::settle([&] { return X11Session::holds(x.wmState(editorId), "_NET_WM_STATE_ABOVE"); }));
        EXPECT_TRUE(X11Session::settle([&] { return x.above(dialogId, editorId) && x.activeWindow() == dialogId; }))
            << "the search is not in front of the editor with the focus";
        // The search closes and the editor is no longer top-most: the user
        // is back in the editor, under its old id. The editor takes the
        // focus back once its client has answered, that is once the search
        // is gone.
        client.command("close");
        EXPECT_TRUE(X11Session::settle([&] {
            return !X11Session::holds(x.xprop("-root _NET_CLIENT_LIST_STACKING"), X11Session::hexId(dialogId)) &&
                   x.activeWindow() != dialogId;
        }));
        editor.command("normal");
        EXPECT_TRUE(X11Session::settle([&] {
            return !X11Session::holds(x.wmState(editorId), "_NET_WM_STATE_ABOVE") && x.activeWindow() == editorId;
        })) << "the editor did not get the focus back";
        EXPECT_EQ(client.end(), 0);
        EXPECT_EQ(editor.end(), 0);
    }
}

// A form whose members go before its base: taking down the focused text
// box's widget makes Qt move the focus on to the next one, whose GotFocus
// handler would then reach into members already destroyed. No focus event
// reaches the model while a form is taken down.
TEST_F(QtFormsTest, TakingDownAFormRaisesNoFocusEventsOnItsHalfDestroyedControls) {
    struct FocusFrm : Form {
        FocusFrm() : Form("FocusFrm") { setClientSize(4800, 1200); }
        TextBox First{this, "First", {120, 120, 2400, 285}};
        TextBox Second{this, "Second", {120, 480, 2400, 285}};
    };
    std::vector<std::string> log;
    {
        auto f = std::make_unique<FocusFrm>();
        f->First.GotFocus = [&log] { log.push_back("First"); };
        f->Second.GotFocus = [&log] { log.push_back("Second"); };
        f->First.LostFocus = [&log] { log.push_back("-First"); };
        f->Second.LostFocus = [&log] { log.push_back("-Second"); };
        f->Show();
        f->Second.SetFocus();
        qtbackend::processEvents();
        ASSERT_FALSE(log.empty());
        ASSERT_EQ(log.back(), "Second") << "the user's focus reached the model";
        ASSERT_EQ(f->ActiveControl(), &f->Second);
        log.clear();
    }  // Second goes first, then First, then the form
    qtbackend::processEvents();
    EXPECT_TRUE(log.empty()) << "focus events while the form was taken down: " << log.size();
}
