// What the control kinds share: where a vertical scroll bar's thumb stands.
#include "platform/comctl/Comctl_p.h"

#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// Text widths are kept once measured: each answer, asked again in any order,
// is what measuring the text in that font gives; a changed caption, font,
// style or access-key reading is measured as itself.
TEST(TextWidth, KeptWidthsAreThoseMeasuredForEachTextAndFont)
{
    gfx::Image image(1, 1);
    std::unique_ptr<gfx::Canvas> cv = gfx::createImageCanvas(image, comctl::detail::screenDpi());
    auto gemessen = [&](const forms::Font& f, const std::string& text, bool prefix) {
        cv->selectFont(comctl::detail::canvasFont(f, false));
        gfx::Rect r{0, 0, 10000, 1000};
        cv->drawText(text, r, gfx::dt::CalcRect | gfx::dt::SingleLine | (prefix ? 0u : gfx::dt::NoPrefix));
        return r.right - r.left;
    };
    forms::Font normal, fett, gross, kursiv;
    fett.Bold = true;
    gross.Size = 14;
    kursiv.Italic = true;
    struct Fall {
        const forms::Font* font;
        std::string text;
        bool prefix;
    };
    const Fall faelle[] = {
        {&normal, "Gemeinsame Zuständigkeit", true}, {&normal, "Gemeinsame Zuständigkeiten", true},
        {&fett, "Gemeinsame Zuständigkeit", true},   {&gross, "Gemeinsame Zuständigkeit", true},
        {&kursiv, "Gemeinsame Zuständigkeit", true}, {&normal, "&Datei", true},
        {&normal, "&Datei", false},                  {&normal, "W", true},
        {&normal, "", true},
    };
    for (int runde = 0; runde < 2; ++runde)
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.text + (f.prefix ? " prefix" : "") + " round " + std::to_string(runde));
            const int w = comctl::detail::textWidth(*f.font, f.text, f.prefix);
            EXPECT_EQ(w, f.text.empty() ? 0 : gemessen(*f.font, f.text, f.prefix));
        }
    EXPECT_GT(comctl::detail::textWidth(normal, "Gemeinsame Zuständigkeiten"),
              comctl::detail::textWidth(normal, "Gemeinsame Zuständigkeit"));
}

} // namespace
