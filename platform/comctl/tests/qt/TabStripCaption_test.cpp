// The tab strip's captions on the Qt backend (offscreen): every caption is
// drawn with room on both sides inside its tab (the selected one with its
// focus mark, and its left neighbour up to the selected tab's edge), at the
// default font and a larger one.
#include "platform/comctl/TabStrip.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

class StripForm : public forms::Form {
public:
    StripForm() : Form("StripForm") { setClientSize(9000, 3000); }
    comctl::TabStrip Strip{this, "Strip", {0, 0, 9000, 3000}};
};

// Free pixels between a caption (with its focus mark) and each edge of its tab.
constexpr int kRoom = 6;

bool dark(gfx::Color c)
{
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return r + g + b < 3 * 128;
}

TEST(TabStripCaption, EveryCaptionHasRoomOnBothSidesOfItsTab)
{
    qtbackend::Session session;
    for (double size : {8.25, 12.0}) {
        StripForm f;
        f.Strip.setFontSize(size);
        f.Strip.Tabs().Clear();
        for (const char* caption : {"Details zum Update", "Tipp's und Trick's", "Verbindungsoptionen", "Wwwwwwww"})
            f.Strip.Tabs().Add(-1, "", caption);
        f.Show();
        f.Strip.SetFocus();
        for (std::int32_t i = 1; i <= f.Strip.Tabs().Count(); ++i) {
            SCOPED_TRACE(std::to_string(size) + " pt, tab " + std::to_string(i));
            f.Strip.setSelectedItem(f.Strip.Tabs().Item(i));
            qtbackend::processEvents();
            const std::string path = std::string(CUSTRA_BINARY_DIR) + "/comctl_qt_tabcaption.png";
            ASSERT_TRUE(qtbackend::saveFormImage(f, path));
            const gfx::Image img = gfx::Image::load(path);
            ASSERT_FALSE(img.isNull());
            // Each tab's pixel span on the row's middle line, found by hit
            // testing (the selected one lies over its neighbours' edges).
            const int y = f.Strip.tabRowHeightPixels() / 2 + 2;
            auto span = [&](std::int32_t tab) {
                std::pair<int, int> s{-1, -1};
                for (int x = 0; x < img.width(); ++x)
                    if (f.Strip.HitTest(x * 15.0 + 7, y * 15.0 + 7) == &f.Strip.Tabs().Item(tab)) {
                        if (s.first < 0)
                            s.first = x;
                        s.second = x + 1;
                    }
                return s;
            };
            // The drawn columns (caption and focus mark) between from and to.
            auto marks = [&](int from, int to) {
                std::pair<int, int> m{-1, -1};
                for (int x = from; x < to; ++x)
                    for (int yy = 3; yy < f.Strip.tabRowHeightPixels(); ++yy)
                        if (dark(img.pixel(x, yy))) {
                            if (m.first < 0)
                                m.first = x;
                            m.second = x + 1;
                            break;
                        }
                return m;
            };
            const auto [left, right] = span(i);
            ASSERT_GE(left, 0);
            // The selected tab: light edge at left, two dark lines at right - 2.
            const auto [first, end] = marks(left + 1, right - 2);
            ASSERT_GE(first, 0) << "no caption drawn";
            EXPECT_GE(first - left, kRoom) << "caption at " << first << ".." << end << ", tab " << left << ".." << right;
            EXPECT_GE(right - 2 - end, kRoom) << "caption at " << first << ".." << end << ", tab " << left << ".." << right;
            // Its left neighbour ends where the selected tab's edge begins.
            if (i > 1) {
                const auto [nLeft, nRight] = span(i - 1);
                const auto [nFirst, nEnd] = marks(nLeft + 1, nRight);
                ASSERT_GE(nFirst, 0) << "no caption drawn left of the selected tab";
                EXPECT_GE(nFirst - nLeft, kRoom) << "caption at " << nFirst << ".." << nEnd << ", tab " << nLeft << ".." << nRight;
                EXPECT_GE(nRight - nEnd, kRoom) << "caption at " << nFirst << ".." << nEnd << ", tab " << nLeft << ".." << nRight;
            }
        }
        forms::Unload(f);
    }
}

} // namespace
