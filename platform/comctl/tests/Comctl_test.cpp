// What the control kinds share: where a vertical scroll bar's thumb stands.
#include "platform/comctl/Comctl_p.h"

#include <gtest/gtest.h>

namespace {

using comctl::detail::barThumb;
using comctl::detail::barWidth;

TEST(BarThumb, ThumbSpansTheTrackFromFirstToLastRowAndKeepsItsBounds)
{
    const int bw = barWidth();
    struct Fall {
        const char* was;
        int top, bottom, count, visible, first;
        int thumbTop;     // -1: not checked
        int thumbBottom;  // -1: not checked
        int thumbHeight;  // -1: not checked
    } faelle[] = {
        // The first row on top: the thumb starts below the up arrow.
        {"first row", 0, 200, 100, 10, 0, bw, -1, (200 - 2 * bw) / 10},
        // The last possible top row: the thumb ends above the down arrow.
        {"last row", 0, 200, 100, 10, 90, -1, 200 - bw, (200 - 2 * bw) / 10},
        // The track starts below the caption of a tree.
        {"below a caption", 30, 230, 100, 10, 90, -1, 230 - bw, -1},
        // Very many rows: the thumb stays grabbable.
        {"many rows", 0, 200, 100000, 10, 0, bw, -1, 8},
        // No rows at all: the thumb fills the track.
        {"no rows", 0, 200, 0, 10, 0, bw, 200 - bw, 200 - 2 * bw},
        // Too small for both arrows: a track of one pixel, never negative.
        {"tiny", 0, 20, 50, 1, 10, -1, -1, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const auto t = barThumb(f.top, f.bottom, f.count, f.visible, f.first);
        EXPECT_EQ(t.trackTop, f.top + bw);
        EXPECT_GE(t.span, 0);
        EXPECT_GE(t.thumbTop, t.trackTop);
        EXPECT_LE(t.thumbTop, t.trackTop + t.span);
        if (f.thumbTop >= 0) {
            EXPECT_EQ(t.thumbTop, f.top + f.thumbTop);
        }
        if (f.thumbBottom >= 0) {
            EXPECT_EQ(t.thumbTop + t.thumbHeight, f.thumbBottom);
        }
        if (f.thumbHeight >= 0) {
            EXPECT_EQ(t.thumbHeight, f.thumbHeight);
        }
    }
}

} // namespace
