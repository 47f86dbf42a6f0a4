// The messages that the drawing control, its tool bar and its status bar
// exchange through SendMessage, the tools and the measure record.
// Pointer parameters point into the sender's memory and are valid only
// during the call.
#pragma once

#include <cstdint>

namespace skitzel {

// To the drawing control.
inline constexpr std::uint32_t DBM_TOOL = 0x401;
inline constexpr std::uint32_t DBM_RULERS = 0x402;
inline constexpr std::uint32_t DBM_ZORDER = 0x403;
inline constexpr std::uint32_t DBM_SNAP = 0x404;
inline constexpr std::uint32_t DBM_RULERUNIT = 0x405;
inline constexpr std::uint32_t DBM_COPY = 0x4c8;
inline constexpr std::uint32_t DBM_PASTE = 0x4c9;
inline constexpr std::uint32_t DBM_SELECTALL = 0x4ca;
inline constexpr std::uint32_t DBM_GRIDDIALOG = 0x4cb;
inline constexpr std::uint32_t DBM_TOOLWINDOW = 0x4cc;
inline constexpr std::uint32_t DBM_EDITTEXT = 0x4cd;
inline constexpr std::uint32_t DBM_ALIGN = 0x4ce;
inline constexpr std::uint32_t DBM_SETFRAME = 0x4cf;
inline constexpr std::uint32_t DBM_REMOVEOUTSIDE = 0x4d0;
inline constexpr std::uint32_t DBM_TOOLWINDOWCLOSED = 0x52c;
inline constexpr std::uint32_t DBM_APPLYPEN = 0x52d;
inline constexpr std::uint32_t DBM_APPLYBRUSH = 0x52e;
inline constexpr std::uint32_t DBM_DIMENSIONTEXT = 0x52f;
// To the tool bar (besides DBM_TOOL, DBM_RULERS, DBM_SNAP, DBM_TOOLWINDOW).
inline constexpr std::uint32_t DBM_BIND = 0x406;
// To the status bar.
inline constexpr std::uint32_t DBM_POSITION = 0x464;
inline constexpr std::uint32_t DBM_ANGLE = 0x465;
inline constexpr std::uint32_t DBM_CLEARPOSITION = 0x466;
inline constexpr std::uint32_t DBM_CLEARANGLE = 0x467;
inline constexpr std::uint32_t DBM_MEASURES = 0x468;
inline constexpr std::uint32_t DBM_CLEARMEASURES = 0x469;
inline constexpr std::uint32_t DBM_STATUSTEXT = 0x46a;

enum DrawTool : std::int32_t {
    ToolSelect = 0,
    ToolLine = 1,
    ToolRectangle = 2,
    ToolEllipse = 3,
    ToolRoundRect = 4,
    ToolPolygon = 5,
    ToolTextField = 6,
    ToolImage = 7,
    ToolDimension = 8,
    ToolArc = 9,
    ToolRotate = 10,
};

// The record of DBM_MEASURES (32 bytes, zero-filled by the sender): two
// pairs of an 8-byte zero-terminated label and a value.
struct DrawMeasures {
    char label1[8];
    double value1;
    char label2[8];
    double value2;
};
static_assert(sizeof(DrawMeasures) == 32);

} // namespace skitzel
