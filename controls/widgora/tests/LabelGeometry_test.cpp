// The label's rectangles and caption format.
#include "controls/widgora/LabelGeometry.h"

#include <gtest/gtest.h>

namespace widgora {
namespace {

TEST(LabelGeometry, TextRectangleBySizeBorderAndAppearance)
{
    // With a border the left and right insets come out one pixel larger than the top and bottom
    // ones: 3 against 2 with the edge metrics, 2 against 1 with the border metrics.
    const BorderMetrics m{1, 1, 2, 2};
    struct Case {
        double width, height;
        int border, appearance;
        PixelBox full, text;
    };
    const Case cases[] = {
        {1500, 300, 0, 1, {0, 0, 100, 20}, {0, 0, 100, 20}},
        {1500, 300, 1, 1, {0, 0, 100, 20}, {3, 2, 97, 18}}, // 1 + SM_CXEDGE from the left, SM_CYEDGE from the top
        {1500, 300, 1, 0, {0, 0, 100, 20}, {2, 1, 98, 19}}, // flat: the border metrics
        {1507.5, 307.5, 0, 1, {0, 0, 100, 20}, {0, 0, 100, 20}}, // 1507.5 rounds to 1508, then 1508 \ 15
        {1514, 14, 0, 1, {0, 0, 100, 0}, {0, 0, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " border " + std::to_string(c.border));
        // Sizes are rounded to whole twips, then divided without remainder at 15 per pixel, so
        // 1514 still gives 100 and a height of 14 gives 0.
        const PixelBox full = labelFullRect(c.width, c.height, 15, 15);
        EXPECT_EQ(full, c.full);
        EXPECT_EQ(labelTextRect(full, c.border, c.appearance, m), c.text);
    }
}

TEST(LabelGeometry, CaptionFormat)
{
    struct Case {
        int alignment, vertAlign;
        unsigned format;
    };
    // The parts add up: vertAlign 2 contributes 0x28 and alignment 2 contributes 0x01 to the base
    // 0x10, giving 0x39. Values out of range, as in {5, 5}, leave just the base.
    const Case cases[] = {
        {0, 0, 0x10}, {1, 0, 0x12}, {2, 0, 0x11}, {0, 1, 0x34}, {2, 2, 0x39}, {5, 5, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alignment) + "/" + std::to_string(c.vertAlign));
        EXPECT_EQ(labelTextFormat(c.alignment, c.vertAlign), c.format);
    }
}

} // namespace
} // namespace widgora
