// The balloon tool tip on the test backend: where the window lies for
// each stem position, its shape, one tool tip at a time, and the text's
// lines in its height.
#include "native/utilor/ToolTipWindow.h"
#include "native/utilor/Utilor.h"

#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class HostForm : public forms::Form {
public:
    HostForm() : Form("HostForm") { setClientSize(400 * 15, 300 * 15); }
};

TEST(BalloonGeometry, TheStemsTipTouchesThePoint)
{
    struct Case {
        std::int16_t stem;
        bool above;      // the window lies above the point
        double share;    // where the stem stands in the width
    } cases[] = {{1, false, 0.1}, {2, false, 0.9}, {3, true, 0.9}, {0, true, 0.1}, {4, true, 0.1}, {-1, true, 0.1}};
    for (const auto& c : cases) {
        for (int textWidth : {0, 60, 331}) {
            SCOPED_TRACE(std::to_string(c.stem) + " / " + std::to_string(textWidth));
            const gfx::Rect place = utilor::balloonPlacement(200, 120, c.stem, textWidth, 14);
            const int W = place.right - place.left;
            const int H = place.bottom - place.top;
            EXPECT_EQ(W, std::max(textWidth + 30, 50));
            EXPECT_EQ(H, 14 + 35);
            const utilor::BalloonShape s = utilor::balloonShape(W, H, c.stem);
            // The tip in the parent's pixels is the point itself.
            EXPECT_EQ(place.left + s.stem[1].x, 200);
            EXPECT_EQ(place.top + s.stem[1].y, 120);
            EXPECT_EQ(s.stem[1].x, static_cast<int>(W * c.share));
            EXPECT_EQ(place.bottom <= 120, c.above);
            // The stem is 15 high and 15 wide and sits on the box.
            EXPECT_EQ(std::abs(s.stem[0].y - s.stem[1].y), 15);
            EXPECT_EQ(std::abs(s.stem[2].x - s.stem[0].x), 15);
            EXPECT_EQ(s.stem[0].y, c.above ? H - 15 : 15);
            EXPECT_EQ(s.box.top, c.above ? 0 : 15);
            EXPECT_EQ(s.box.bottom, c.above ? H - 14 : H);
            // The base lies between the rounded corners.
            EXPECT_GE(std::min(s.stem[0].x, s.stem[2].x), 5);
            EXPECT_LE(std::max(s.stem[0].x, s.stem[2].x), W - 5);
        }
    }
}

class ToolTipTest : public forms::FormsTest {
protected:
    void TearDown() override
    {
        HideToolTipWindow();
        forms::FormsTest::TearDown();
    }
};

TEST_F(ToolTipTest, OneToolTipAtATime)
{
    HostForm host;
    host.Show();
    EXPECT_EQ(HideToolTipWindow(), 0);
    EXPECT_EQ(ShowToolTipWindow(100, 80, 1, "Erster Hinweis", host.hWnd(), "Arial", 9), 1);
    const std::size_t controls = host.Controls().size();
    EXPECT_EQ(ShowToolTipWindow(10, 10, 3, "Zweiter", host.hWnd(), "Arial", 9), 0);
    EXPECT_EQ(host.Controls().size(), controls);
    EXPECT_EQ(HideToolTipWindow(), 1);
    EXPECT_EQ(HideToolTipWindow(), 0);
    EXPECT_EQ(host.Controls().size(), controls - 1);
    // No window: nothing shown, and nothing counts as shown.
    EXPECT_EQ(ShowToolTipWindow(10, 10, 1, "x", 0, "Arial", 9), 0);
    EXPECT_EQ(HideToolTipWindow(), 0);
    // Null texts are empty ones.
    EXPECT_EQ(ShowToolTipWindow(10, 10, 1, nullptr, host.hWnd(), nullptr, 9), 1);
}

TEST_F(ToolTipTest, WindowLiesAtTheStemAndTwoLinesMakeItHigher)
{
    HostForm host;
    host.Show();
    auto windowOf = [&]() -> forms::Control* {
        for (forms::Control* c : host.Controls())
            if (c->TypeName() == "ToolTip")
                return c;
        return nullptr;
    };
    const double tx = forms::Screen().TwipsPerPixelX();
    const double ty = forms::Screen().TwipsPerPixelY();
    ASSERT_EQ(ShowToolTipWindow(200, 150, 3, "Eine Zeile", host.hWnd(), "Arial", 9), 1);
    forms::Control* one = windowOf();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->windowText(), "ToolTip");
    const int oneHeight = static_cast<int>(one->Height() / ty);
    // Above and to the left of the point, its bottom right part at the point.
    EXPECT_LT(one->Left() / tx, 200);
    EXPECT_EQ(static_cast<int>(std::lround((one->Top() + one->Height()) / ty)), 150);
    HideToolTipWindow();

    ASSERT_EQ(ShowToolTipWindow(200, 150, 3, "Eine Zeile\nZweite Zeile", host.hWnd(), "Arial", 9), 1);
    forms::Control* two = windowOf();
    ASSERT_NE(two, nullptr);
    const int twoHeight = static_cast<int>(two->Height() / ty);
    // A second line of a 9-point font: about 12 to 20 pixels more.
    EXPECT_GT(twoHeight - oneHeight, 10);
    EXPECT_LT(twoHeight - oneHeight, 25);
    HideToolTipWindow();

    // Stem 1 hangs below the point.
    ASSERT_EQ(ShowToolTipWindow(200, 150, 1, "Eine Zeile", host.hWnd(), "Arial", 9), 1);
    EXPECT_EQ(static_cast<int>(std::lround(windowOf()->Top() / ty)), 150);
}

TEST_F(ToolTipTest, ParentThatGoesFirstLeavesTheToolTipCountedAsShown)
{
    {
        HostForm host;
        host.Show();
        ASSERT_EQ(ShowToolTipWindow(50, 50, 2, "Hinweis", host.hWnd(), "Arial", 9), 1);
    }
    // The window went with its form; the library forgets it only when told.
    HostForm other;
    other.Show();
    EXPECT_EQ(ShowToolTipWindow(50, 50, 2, "Hinweis", other.hWnd(), "Arial", 9), 0);
    EXPECT_EQ(HideToolTipWindow(), 1);
    EXPECT_EQ(ShowToolTipWindow(50, 50, 2, "Hinweis", other.hWnd(), "Arial", 9), 1);
}

} // namespace
