// The chart's drag state and the screen-only pieces it paints: shared by
// Plantrel.cpp (painting) and PlantrelMouse.cpp (the mouse).
//
// Drag states (PlantrelCtrl::Drag::kind), each entered on a button press
// by PlantrelCtrl::mouseDown and left by finishDrag (button up) or
// cancelDrag (Escape, lost capture):
//   MoveBar     a bar or one of its parts follows the pointer by whole days
//               and rows; applied on release.
//   StretchBar  the bar's last part ends on the day under the pointer.
//   NewBar      a new bar spans the days between press and release; a
//               press released without travelling draws none.
//   Link        a line from the predecessor to the bar under the release.
//   NewObject   a drawing object spans press and release.
//   MoveObject, SizeObject  the selected drawing object follows.
#pragma once

#include "controls/plantrel/Plantrel.h"
#include "controls/plantrel/View.h"

#include <string>

namespace plantrel {

enum class DragKind { MoveBar, StretchBar, NewBar, Link, NewObject, MoveObject, SizeObject };

struct PlantrelCtrl::Drag {
    DragKind kind = DragKind::MoveBar;
    std::int32_t nr = 0;        // the bar (MoveBar, StretchBar, Link)
    std::int32_t part = -1;     // the part moved (index from 0), -1 the whole bar
    std::int32_t row = 0;       // the row pressed on
    std::int32_t objectId = 0;  // MoveObject, SizeObject
    std::int32_t tool = 0;      // NewObject
    gfx::Point from;            // chart pixels where the button went down
    gfx::Point to;              // chart pixels of the pointer now
    gfx::Rect band;             // what the release would give, chart pixels
    bool bandIsLine = false;
};

// The extras of a screen paint for the drag under way (none: nullptr).
PaintExtras paintExtras(const PlantrelCtrl::Drag* drag, std::int32_t selectedObject);
// Where the quick info box goes (client pixels).
gfx::Point quickInfoAt(const PlantrelCtrl::Drag* drag, gfx::Point hover);
// A box with the text's lines at p (client pixels), kept inside the canvas.
void paintQuickInfo(gfx::Canvas& dc, const std::string& text, gfx::Point p);

// The chart's own texts in the user's language (German, else English).
struct ChartTexts {
    const char* start;
    const char* end;
    const char* duration;
    const char* days;
    const char* splitQuestion;   // %s: the day
    const char* linkTitle;
    const char* linkType;
    const char* linkLag;
    const char* linkTypes[4];
    const char* ok;
    const char* cancel;
    const char* cycleRefused;    // a drawn link that would close a cycle
};
const ChartTexts& chartTexts();

} // namespace plantrel
