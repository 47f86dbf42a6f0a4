// The chart's mouse: moving, stretching and drawing bars, drawing links,
// split mode, right clicks, quick info, auto-scroll, and the drawing tools.
// A drag changes nothing until the button comes up; handlers that run
// meanwhile (OnValidateOperation, dialogs) may remove bars, so the release
// looks the bar up again and applies nothing for one that went.
#include "controls/plantrel/Mouse_p.h"

#include "controls/plantrel/PlantrelLinkFrm.h"

#include "platform/base/Format.h"
#include "platform/base/Locale.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <utility>

namespace plantrel {

namespace {

// Turns window messages into chart operations. WindowProc passes a press to mouseDown, which picks
// the operation from mode, Shift and hit test and stores it in drag_; mouseMove then only updates
// the drag's end point and preview band, and mouseUp hands over to finishDrag, which writes to the
// model and raises the events. Points in a drag are chart pixels, so they stay valid while the
// chart scrolls. Without a drag, mouse moves run the quick info through a timer. Host handlers and
// message boxes can change the model in between, so bars are looked up again by number after them.
constexpr forms::UINT kQuickInfoTimer = 0x5154;
constexpr std::uint32_t kQuickInfoDelay = 500;
// Pixels at a bar's right end that stretch it; at an object's corner that size it.
constexpr int kStretchZone = 3;
// Also the margin by which objectAt enlarges an object, so the outer half of the sizing corner can
// be hit.
constexpr int kSizeZone = 4;
// Pixels the pointer travels before a press on an empty line becomes the
// drawing of a new bar (the system's drag distance): a click only selects.
constexpr int kDragDistance = 4;

std::string dateText(Day d)
{
    return base::Format(base::Variant::date(oleDate(d)), "dd.mm.yyyy");
}

// The order of the texts must match the fields of ChartTexts. The split question needs exactly one
// %s, which splitAt fills with the date, and the link types must stand in the order of the type
// numbers, because the dialog derives the number from the list position.
const ChartTexts kGerman{
    "Beginn", "Ende", "Dauer", "Tage",
    "Soll der Balken am %s unterbrochen werden?",
    "Beziehung", "Art", "Zeitabstand (Tage)",
    {"Ende - Anfang", "Anfang - Anfang", "Ende - Ende", "Anfang - Ende"},
    "OK", "Abbrechen",
    "Die Beziehung wird nicht angelegt, weil sie einen Kreis von Beziehungen schließen würde.",
};
const ChartTexts kEnglish{
    "Start", "Finish", "Duration", "days",
    "Split the bar on %s?",
    "Link", "Type", "Lag (days)",
    {"Finish to start", "Start to start", "Finish to finish", "Start to finish"},
    "OK", "Cancel",
    "The link is not added because it would close a cycle of links.",
};

} // namespace

const ChartTexts& chartTexts()
{
    // Searching backwards from position 0 tests the start of the name only, so "de-AT" gives
    // German; a name with "de" further on gives English.
    return base::currentLocale().name.rfind("de", 0) == 0 ? kGerman : kEnglish;
}

// Without a drag only the selection is passed on and the band keeps its defaults. The drag's band
// is in chart pixels.
PaintExtras paintExtras(const PlantrelCtrl::Drag* drag, std::int32_t selectedObject)
{
    PaintExtras e;
    e.selectedObject = selectedObject;
    if (drag) {
        e.showBand = true;
        e.band = drag->band;
        e.bandIsLine = drag->bandIsLine;
    }
    return e;
}

gfx::Point quickInfoAt(const PlantrelCtrl::Drag*, gfx::Point hover)
{
    return {hover.x + 12, hover.y + 16};
}

// The text is measured first and the box built around it: a text of 100 by 26 pixels gets a box of
// 108 by 32, and the inset of 4 and 3 pixels on each side gives the text back its 100 by 26.
// restoreDC puts the canvas's own font, pen and brush back before the local font goes out of
// scope.
void paintQuickInfo(gfx::Canvas& dc, const std::string& text, gfx::Point p)
{
    const int level = dc.saveDC();
    gfx::Font f = gfx::defaultGuiFont();
    dc.selectFont(f);
    gfx::Rect r{0, 0, 0, 0};
    dc.drawText(text, r, gfx::dt::CalcRect | gfx::dt::NoPrefix);
    r = {p.x, p.y, p.x + r.width() + 8, p.y + r.height() + 6};
    dc.selectPen(gfx::makePen(0, 1, 0));
    dc.selectBrush(gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorInfoBk))));
    dc.rectangle(r.left, r.top, r.right, r.bottom);
    dc.setBkMode(gfx::BkMode::Transparent);
    dc.setTextColor(gfx::resolveColor(gfx::sysColor(gfx::ColorInfoText)));
    gfx::Rect inner{r.left + 4, r.top + 3, r.right - 4, r.bottom - 3};
    dc.drawText(text, inner, gfx::dt::NoPrefix);
    dc.restoreDC(level);
}

// ---- window messages ------------------------------------------------------------------

forms::LRESULT PlantrelCtrl::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
    switch (msg) {
    case kMsgOverlapMarks:
        SetOverlapMarks(std::int32_t(wParam), std::int32_t(lParam));
        Redraw();
        return 0;
    case forms::WM_LBUTTONDOWN:
    case forms::WM_RBUTTONDOWN:
        CustomControl::WindowProc(msg, wParam, lParam);
        if (enableMouse_)
            mouseDown(x, y, (wParam & forms::MK_SHIFT) != 0, msg == forms::WM_RBUTTONDOWN);
        return 0;
    case forms::WM_MOUSEMOVE:
        CustomControl::WindowProc(msg, wParam, lParam);
        if (enableMouse_)
            mouseMove(x, y, (wParam & forms::MK_LBUTTON) != 0);
        return 0;
    case forms::WM_LBUTTONUP:
    case forms::WM_RBUTTONUP:
        if (enableMouse_)
            mouseUp(x, y, msg == forms::WM_RBUTTONUP);
        CustomControl::WindowProc(msg, wParam, lParam);
        return 0;
    case forms::WM_MOUSELEAVE:
        // Forgetting the bar matters for the return: mouseMove starts the timer only when the bar
        // under the pointer changes, so coming back to the same bar must count as a change.
        hoverTask_ = 0;
        forms::KillTimer(hWnd(), kQuickInfoTimer);
        if (!quickInfo_.empty()) {
            quickInfo_.clear();
            changed(true);
        }
        break;
    case forms::WM_MOUSEWHEEL: {
        // The high word is signed. 120 gives one notch and scrolls three rows up, -120 three rows
        // down; with Shift a notch moves three day widths sideways. A turn of less than 120 gives
        // 0 notches.
        const int notches = std::int16_t(forms::HIWORD(wParam)) / 120;
        if ((wParam & forms::MK_SHIFT) != 0)
            ScrollHorzTo(scrollX_ - notches * 3 * view_.tagesBreite);
        else
            scrollRows(-notches * 3, true);
        return 0;
    }
    case forms::WM_KEYDOWN:
        // One press ends one thing: a running drag goes first, and split mode ends only when no
        // drag is under way.
        if (wParam == forms::WPARAM(forms::vbKeyEscape)) {
            if (drag_)
                cancelDrag();
            else if (splitMode_)
                endSplitMode();
        }
        break;
    case forms::WM_KILLFOCUS:
        // The pointer went elsewhere (a dialog, another window): a drag
        // cannot finish any more.
        if (drag_)
            cancelDrag();
        break;
    case forms::WM_TIMER:
        if (wParam == kQuickInfoTimer) {
            // The timer would repeat, so it is stopped at its first tick. The pointer may have
            // left the bar or a drag may have begun since it was set, hence the test that follows.
            forms::KillTimer(hWnd(), kQuickInfoTimer);
            if (hoverTask_ != 0 && view_.showQuickInfo && !drag_)
                showQuickInfoFor(hoverTask_);
            return 0;
        }
        break;
    default:
        break;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

// ---- hit tests ---------------------------------------------------------------------------

gfx::Point PlantrelCtrl::toChart(int x, int y) const
{
    // The top row's upper edge lies at client y 0, so its chart position is added. With scrollX_
    // 200, a press at client x 30 is chart x 230.
    return {x + scrollX_, y + geometry().rowTop(topRow_)};
}

// Returns 0 where no bar lies, which callers use as "no bar". The row is compared first, so a
// bar's rectangle is built only for bars in the pointer's row.
std::int32_t PlantrelCtrl::taskAt(gfx::Point p) const
{
    const ChartGeometry g = geometry();
    const std::int32_t row = g.rowAt(p.y);
    // The last bar drawn is on top: search from the end.
    const auto& all = tasks();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->row == row && g.barRect(*it).contains(p))
            return it->nr;
    return 0;
}

std::int32_t PlantrelCtrl::objectAt(gfx::Point p) const
{
    const auto& all = drawingObjects().objects();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // A line may be stored with its ends in either order, so the rectangle is normalized
        // before the test. The margin makes a horizontal line, whose height is 0, wide enough to
        // hit.
        const gfx::Rect r = gfx::Rect{it->left, it->top, it->right, it->bottom}.normalized();
        if (gfx::Rect{r.left - kSizeZone, r.top - kSizeZone, r.right + kSizeZone, r.bottom + kSizeZone}.contains(p))
            return it->id;
    }
    return 0;
}

bool PlantrelCtrl::dragging() const
{
    return drag_ != nullptr;
}

// Without a handler everything is allowed. The answer starts at 1, so a handler that leaves
// ReturnValue alone agrees and only 0 refuses. The handler gets copies, so what it writes to the
// other arguments has no effect. Callers must look bars up again afterwards, because the handler
// may remove them.
bool PlantrelCtrl::allowed(std::int32_t operation, std::int32_t row, std::int32_t nr)
{
    if (!OnValidateOperation)
        return true;
    std::int32_t op = operation, p1 = row, p2 = nr, answer = 1;
    OnValidateOperation(op, p1, p2, answer);
    return answer != 0;
}

// ---- press, move, release --------------------------------------------------------------------

void PlantrelCtrl::mouseDown(int x, int y, bool shift, bool right)
{
    // A press ends the hover: the pending timer and a visible quick info both go before anything
    // else is decided.
    forms::KillTimer(hWnd(), kQuickInfoTimer);
    if (!quickInfo_.empty()) {
        quickInfo_.clear();
        changed(true);
    }
    if (drag_)
        cancelDrag(); // a second button during a drag ends it
    const gfx::Point p = toChart(x, y);
    const ChartGeometry g = geometry();

    if (drawingMode_) {
        if (right)
            return; // the object's menu comes on release
        if (drawingTool_ == kToolSelect) {
            // A press beside all objects sets the selection to 0; the lookup then finds nothing
            // and no drag starts.
            selectedObject_ = objectAt(p);
            changed(true);
            const DrawingObject* o = drawingObjects().find(selectedObject_);
            if (!o)
                return;
            auto d = std::make_unique<Drag>();
            const gfx::Rect r = gfx::Rect{o->left, o->top, o->right, o->bottom}.normalized();
            const bool corner = std::abs(p.x - r.right) <= kSizeZone && std::abs(p.y - r.bottom) <= kSizeZone;
            d->kind = corner ? DragKind::SizeObject : DragKind::MoveObject;
            d->objectId = o->id;
            d->from = d->to = p;
            // The band takes the stored corners, not the normalized ones used for the corner test,
            // so a line keeps its direction while it is moved or sized.
            d->band = {o->left, o->top, o->right, o->bottom};
            d->bandIsLine = o->kind == DrawLine;
            drag_ = std::move(d);
        } else {
            auto d = std::make_unique<Drag>();
            d->kind = DragKind::NewObject;
            d->tool = drawingTool_;
            d->from = d->to = p;
            d->band = {p.x, p.y, p.x, p.y};
            d->bandIsLine = drawingTool_ == DrawLine;
            drag_ = std::move(d);
        }
        SetCapture();
        return;
    }

    const std::int32_t nr = taskAt(p);
    if (right) {
        if (nr != 0 && OnTaskRButtonDown) {
            std::int32_t n = nr;
            OnTaskRButtonDown(n);
        }
        return;
    }
    const std::int32_t row = g.rowAt(p.y);
    if (row < 1 || row > NumRows())
        return;

    if (splitMode_) {
        const Task* t = task(nr);
        // A refusal, or a press beside the bars, leaves split mode on for another try. The bar is
        // fetched a second time because the handler ran in between.
        if (t && allowed(OpSplitTask, row, nr))
            if (const Task* still = task(nr))
                splitAt(*still, g.dayAt(p.x));
        return;
    }

    // The drag is built in a local and reaches drag_ only after the host has agreed, so each
    // refusal below can simply return without anything to undo.
    auto d = std::make_unique<Drag>();
    d->from = d->to = p;
    d->row = row;
    if (const Task* t = task(nr)) {
        const gfx::Rect bar = g.barRect(*t);
        d->nr = nr;
        d->band = bar;
        // Shift is tested before the stretch zone, so a link can also start at a bar's right end.
        // The host is asked here for the predecessor and again on release for the successor.
        if (shift) {
            d->kind = DragKind::Link;
            d->bandIsLine = true;
            d->band = {(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2, p.x, p.y};
            if (!allowed(OpAddLink, row, nr))
                return;
        } else if (!t->mileStone && p.x >= bar.right - kStretchZone) {
            d->kind = DragKind::StretchBar;
            if (!allowed(OpStretchTask, row, nr))
                return;
        } else {
            d->kind = DragKind::MoveBar;
            if (t->parts.size() > 1) {
                // The part under the pointer moves alone.
                for (std::size_t i = 0; i < t->parts.size(); ++i)
                    if (g.partRect(*t, t->parts[i]).contains(p)) {
                        d->part = std::int32_t(i);
                        d->band = g.partRect(*t, t->parts[i]);
                    }
            }
            if (!allowed(OpMoveTask, row, nr))
                return;
        }
    } else {
        // Only an empty row takes a new bar.
        for (const Task& other : tasks())
            if (other.row == row)
                return;
        d->kind = DragKind::NewBar;
        const Day day = g.dayAt(p.x);
        // The band starts as the one whole day under the pointer: the left edge of the next day is
        // the right edge of this one.
        d->band = {g.dayLeft(day), g.barTop(row), g.dayLeft(day + 1), g.barBottom(row)};
        if (!allowed(OpNewTask, row, 0))
            return;
    }
    // The handler may have removed the bar or started its own drag.
    if (d->nr != 0 && !task(d->nr))
        return;
    drag_ = std::move(d);
    SetCapture();
    changed(true);
}

void PlantrelCtrl::mouseMove(int x, int y, bool buttonDown)
{
    if (!drag_) {
        hoverPoint_ = {x, y};
        // With a button held but no drag under way the pointer counts as over no bar, so no quick
        // info appears.
        const std::int32_t nr = buttonDown ? 0 : taskAt(toChart(x, y));
        // The delay runs from entering a bar. Moves within the same bar neither restart the timer
        // nor hide the text.
        if (nr != hoverTask_) {
            hoverTask_ = nr;
            if (!quickInfo_.empty()) {
                quickInfo_.clear();
                changed(true);
            }
            forms::KillTimer(hWnd(), kQuickInfoTimer);
            if (nr != 0 && view_.showQuickInfo)
                forms::SetTimer(hWnd(), kQuickInfoTimer, kQuickInfoDelay);
        }
        return;
    }
    // Scrolling comes before the end point is computed, because toChart depends on the scroll
    // position. With the pointer still at the edge, each further move then reaches one more day or
    // row.
    autoScroll(x, y);
    if (!drag_)
        return; // a scroll handler ended it
    Drag& d = *drag_;
    d.to = toChart(x, y);
    const ChartGeometry g = geometry();
    // Counted in whole days, so bars snap to the day grid: from day 5 to day 7 dx is 2, and at a
    // day width of 20 the band shifts by 40 pixels.
    const std::int32_t dx = g.dayAt(d.to.x) - g.dayAt(d.from.x);
    switch (d.kind) {
    case DragKind::MoveBar: {
        const Task* t = task(d.nr);
        // d refers into drag_, which cancelDrag destroys, so the function must be left at once.
        if (!t)
            return cancelDrag();
        const gfx::Rect r = d.part >= 0 ? g.partRect(*t, t->parts[std::size_t(d.part)]) : g.barRect(*t);
        // The inner max keeps the upper limit at 1 or more when the chart has no rows; std::clamp
        // needs a lower limit that is not above the upper one.
        const std::int32_t row = std::clamp(g.rowAt(d.to.y), 1, std::max(1, NumRows()));
        const std::int32_t dy = g.barTop(row) - g.barTop(t->row);
        // The band is computed from the bar as stored, not from the previous band, so errors
        // cannot add up over many moves.
        d.band = {r.left + dx * view_.tagesBreite, r.top + dy, r.right + dx * view_.tagesBreite, r.bottom + dy};
        break;
    }
    case DragKind::StretchBar: {
        const Task* t = task(d.nr);
        if (!t)
            return cancelDrag();
        const gfx::Rect r = g.barRect(*t);
        const Day lastStart = t->parts.back().start;
        // The end cannot go before the start of the last part, so one day always remains. Only
        // that last part changes its length.
        const Day end = std::max(lastStart, g.dayAt(d.to.x));
        d.band = {r.left, r.top, g.dayLeft(end + 1), r.bottom};
        break;
    }
    case DragKind::NewBar: {
        const Day a = g.dayAt(d.from.x), b = g.dayAt(d.to.x);
        d.band = {g.dayLeft(std::min(a, b)), g.barTop(d.row), g.dayLeft(std::max(a, b) + 1), g.barBottom(d.row)};
        break;
    }
    case DragKind::Link:
        d.band.right = d.to.x;
        d.band.bottom = d.to.y;
        break;
    case DragKind::NewObject:
        d.band = {d.from.x, d.from.y, d.to.x, d.to.y};
        break;
    case DragKind::MoveObject:
    case DragKind::SizeObject: {
        const DrawingObject* o = drawingObjects().find(d.objectId);
        if (!o)
            return cancelDrag();
        const int mx = d.to.x - d.from.x, my = d.to.y - d.from.y;
        if (d.kind == DragKind::MoveObject)
            d.band = {o->left + mx, o->top + my, o->right + mx, o->bottom + my};
        else
            d.band = {o->left, o->top, o->right + mx, o->bottom + my};
        break;
    }
    }
    changed(true);
}

// Runs only on mouse moves, one day or one row each; a pointer at rest does not scroll. A size of
// 0 switches it off. Scrolling rows can call the host, so the caller checks drag_ afterwards.
void PlantrelCtrl::autoScroll(int x, int y)
{
    if (autoScrollSize_ <= 0)
        return;
    if (x < autoScrollSize_)
        ScrollHorzTo(scrollX_ - view_.tagesBreite);
    else if (x >= clientWidth() - autoScrollSize_)
        ScrollHorzTo(scrollX_ + view_.tagesBreite);
    if (y < autoScrollSize_)
        scrollRows(-1, true);
    else if (y >= clientHeight() - autoScrollSize_)
        scrollRows(1, true);
}

void PlantrelCtrl::mouseUp(int x, int y, bool right)
{
    if (right) {
        const gfx::Point p = toChart(x, y);
        if (drawingMode_) {
            const DrawingObject* o = drawingObjects().find(objectAt(p));
            if (!o || !OnDrawObjectRButtonUp)
                return;
            // The handler gets copies, so changes it makes to these arguments do not reach the
            // object.
            std::int32_t id = o->id, art = o->kind, fill = o->fillColour, frame = o->frameColour;
            std::int16_t strength = o->frameStrength;
            std::string text = o->text;
            std::int32_t showFill = o->showFill ? 1 : 0, showFrame = o->showFrame ? 1 : 0;
            OnDrawObjectRButtonUp(id, art, fill, frame, strength, text, showFill, showFrame);
            return;
        }
        const std::int32_t nr = taskAt(p);
        if (nr != 0 && OnTaskRButtonUp) {
            std::int32_t n = nr;
            OnTaskRButtonUp(n);
        }
        return;
    }
    if (drag_)
        finishDrag(x, y);
}

void PlantrelCtrl::cancelDrag()
{
    // The drag goes before the capture and the repaint, so whatever those calls trigger already
    // finds no drag.
    drag_.reset();
    ReleaseCapture();
    changed(true);
}

void PlantrelCtrl::finishDrag(int x, int y)
{
    // The drag ends first: the handlers below may start anything.
    mouseMove(x, y, true);
    if (!drag_)
        return;
    // A copy, because the original is destroyed on the next line while the steps below still need
    // its values.
    const Drag d = *drag_;
    drag_.reset();
    ReleaseCapture();
    changed(true);
    const ChartGeometry g = geometry();
    const std::int32_t dx = g.dayAt(d.to.x) - g.dayAt(d.from.x);

    const auto raisePosChanged = [this](std::int32_t nr) {
        const Task* t = task(nr);
        if (!t)
            return;
        // The range grows before the event, so the host sees a chart that already holds the bar's
        // end. The bar is then looked up again before it is reported.
        extendRangeTo(t->end());
        if (!OnTaskPosChanged || !task(nr))
            return;
        std::int32_t n = nr, row = t->row, dauer = t->dauer();
        Day start = t->start(), end = t->end();
        double startTime = 0, endTime = 0;
        OnTaskPosChanged(n, row, start, startTime, end, endTime, dauer);
    };

    switch (d.kind) {
    case DragKind::MoveBar: {
        const Task* t = task(d.nr);
        if (!t)
            return;
        const std::int32_t row = std::clamp(g.rowAt(d.to.y), 1, std::max(1, NumRows()));
        // A release on the same day and row is a plain click: nothing is written and no event is
        // raised.
        if (dx == 0 && row == t->row)
            return;
        // The press asked for the bar's own row; another row is a new question. A move within the
        // row is not asked about twice.
        if (row != t->row && !allowed(OpMoveTask, row, d.nr))
            return;
        t = task(d.nr);
        if (!t)
            return;
        // Day 1 is the first day a bar can start on.
        if (d.part >= 0 && std::size_t(d.part) < t->parts.size()) {
            // A part starting on day 3 and dragged 5 days to the left would start on day -2 and is
            // put on day 1.
            const Day start = std::max<Day>(1, t->parts[std::size_t(d.part)].start + dx);
            setPartStart(d.nr, d.part, start);
        } else {
            setFBd(d.nr, std::max<Day>(1, t->start() + dx));
        }
        // The row belongs to the whole bar: dragging one part to another row takes all parts
        // along, while only the dragged part changes its days.
        if (row != t->row)
            setTaskRow(d.nr, row);
        raisePosChanged(d.nr);
        recalcAfterMove();
        break;
    }
    case DragKind::StretchBar: {
        const Task* t = task(d.nr);
        if (!t)
            return;
        const Part& last = t->parts.back();
        const Day end = std::max(last.start, g.dayAt(d.to.x));
        // The length is counted in the part's own kind of days, and a span in which none of them
        // count still gives 1. The start stays where it is.
        const std::int32_t length = std::max(1, countDays(last.start, end, last.kind));
        if (length == last.length)
            return;
        setPartLength(d.nr, std::int32_t(t->parts.size()) - 1, length);
        raisePosChanged(d.nr);
        recalcAfterMove();
        break;
    }
    case DragKind::NewBar: {
        if (std::abs(d.to.x - d.from.x) < kDragDistance && std::abs(d.to.y - d.from.y) < kDragDistance)
            return;  // a click, not a drag: no bar
        // The drag may run in either direction: from day 9 back to day 6 gives first 6, last 9 and
        // 4 days.
        const Day a = g.dayAt(d.from.x), b = g.dayAt(d.to.x);
        const Day first = std::max<Day>(1, std::min(a, b)), last = std::max<Day>(first, std::max(a, b));
        // AddTask takes the duration as a 16-bit number, so longer spans are cut to 32767 days.
        const std::int32_t days = std::clamp(countDays(first, last, kCalendarDays), 1, 0x7FFF);
        std::int32_t id = 0;
        if (AddTask(&id, d.row, "", first, std::int16_t(days), 0, 0xFF0000, 0, kCalendarDays, kAddNewNumber) != 1)
            return;
        extendRangeTo(last);
        if (OnNewTask && task(id)) {
            std::int32_t n = id;
            OnNewTask(n);
        }
        break;
    }
    case DragKind::Link: {
        const std::int32_t succ = taskAt(d.to);
        // Dropping the link on an empty place or on its own bar does nothing.
        if (succ == 0 || succ == d.nr || !task(d.nr))
            return;
        if (!allowed(OpAddLink, task(succ)->row, succ))
            return;
        addLinkByMouse(d.nr, succ);
        break;
    }
    case DragKind::NewObject: {
        gfx::Rect r{d.from.x, d.from.y, d.to.x, d.to.y};
        // Only a line keeps the direction it was drawn in; other objects are stored with left and
        // top as the smaller values.
        if (d.tool != DrawLine)
            r = r.normalized();
        // A click without a drag gives an object of a useful size.
        if (std::abs(r.width()) < 3 && std::abs(r.height()) < 3)
            r = {d.from.x, d.from.y, d.from.x + 80, d.from.y + 40};
        const std::int32_t id = drawingObjects().add(std::int16_t(d.tool), r.left, r.top, r.right, r.bottom);
        if (id == 0)
            return;
        selectedObject_ = id;
        changed(true);
        std::int32_t n = id;
        if (d.tool == DrawText && OnTextfeldAdded)
            OnTextfeldAdded(n);
        else if (d.tool == DrawPicture && OnImageAdded)
            OnImageAdded(n);
        break;
    }
    case DragKind::MoveObject:
    case DragKind::SizeObject:
        if (d.to == d.from || !drawingObjects().find(d.objectId))
            return;
        // The band from the last move already holds the new corners, so moving and sizing end the
        // same way.
        drawingObjects().setBounds(d.objectId, d.band.left, d.band.top, d.band.right, d.band.bottom);
        changed(true);
        break;
    }
}

// ---- links, split mode, quick info -------------------------------------------------------------

void PlantrelCtrl::recalcAfterMove()
{
    // The links hold after every move: a moved predecessor pushes (or
    // pulls) its successors, and their new dates reach the host.
    if (GetNumBeziehungen() >= 0)
        RecalcBeziehungen(kRecalcRaiseEvent);
}

// Draws the link from pred to succ. The cycle test comes before the dialog, so the user is not
// asked for a type and lag that would be refused anyway. Lag and link both use the successor's
// calendar kind, so the days counted here are the days the link works with.
void PlantrelCtrl::addLinkByMouse(std::int32_t pred, std::int32_t succ)
{
    const Task* p = task(pred);
    const Task* s = task(succ);
    std::int32_t type = EA;
    std::int32_t lag = 0;
    const std::int16_t kind = s->kalenderArt;
    if (closesCycle(pred, succ)) {
        // Refused at once: the calculation could not place the bars of a
        // cycle, and the user would not learn why they stopped moving.
        forms::MsgBox(chartTexts().cycleRefused, forms::vbExclamation);
        return;
    }
    if (LinkMode() == kLinkModeGap) {
        // The days between the predecessor's end and the successor's start.
        const Day e = p->end(), b = s->start();
        // With the predecessor ending on day 10 and the successor starting on day 15, days 11 to
        // 14 are counted. If the successor starts on day 8 instead, the bars overlap and days 8 to
        // 10 count as a negative lag.
        lag = b > e ? countDays(e + 1, b - 1, kind) : -countDays(b, e, kind);
        lag = std::clamp(lag, kMinLag, kMaxLag);
    }
    if (showLinkDialog_ && !askLink(type, lag))
        return;
    if (AddBeziehung(pred, succ, type, lag, kind) != 1)
        return;
    if (OnBeziehungAdded) {
        std::int32_t a = pred, b = succ, t = type, l = lag;
        OnBeziehungAdded(a, b, t, l);
    }
    // The successors' new dates reach the host, which keeps them.
    RecalcBeziehungen(kRecalcRaiseEvent);
    changed(true);
}

// type and lag are written only after OK; otherwise they keep their values and the caller adds no
// link. accepted starts as false, so a dialog that goes away without OK counts as cancelled.
bool PlantrelCtrl::askLink(std::int32_t& type, std::int32_t& lag)
{
    PlantrelLinkFrm dialog(type, lag);
    // Over the window that holds the chart, where the link was drawn.
    dialog.Show(forms::vbModal, &form());
    const bool ok = dialog.accepted;
    if (ok) {
        type = dialog.type;
        lag = dialog.lag;
    }
    forms::Unload(dialog);
    return ok;
}

void PlantrelCtrl::EnterSplitMode(bool on)
{
    if (on) {
        if (drag_)
            cancelDrag();
        splitMode_ = true;
    } else if (splitMode_) {
        endSplitMode();
    }
}

void PlantrelCtrl::endSplitMode()
{
    if (!splitMode_)
        return;
    // Cleared before the event, so the handler sees split mode ended and may switch it on again.
    splitMode_ = false;
    if (OnEndSplitMode) {
        std::int32_t reserved = 0;
        OnEndSplitMode(reserved);
    }
}

void PlantrelCtrl::splitAt(const Task& t, Day day)
{
    // The number is copied because the bar behind t may be removed while the question is open;
    // after the message box t must not be used.
    const std::int32_t nr = t.nr;
    char question[160];
    std::snprintf(question, sizeof question, chartTexts().splitQuestion, dateText(day).c_str());
    const bool yes = forms::MsgBox(question, forms::vbYesNo + forms::vbQuestion) == forms::vbYes;
    if (yes && task(nr))
        CutSubTask(nr, day);
    // One question ends the mode, whether the answer was yes or no.
    endSplitMode();
    changed(true);
}

void PlantrelCtrl::showQuickInfoFor(std::int32_t nr)
{
    // The delay lies between hover and display, so the bar may have been removed meanwhile.
    const Task* t = task(nr);
    if (!t)
        return;
    const ChartTexts& tx = chartTexts();
    quickInfo_ = t->bezeichnung + "\n" + tx.start + ": " + dateText(t->start()) + "\n" + tx.end + ": " +
                 dateText(t->end()) + "\n" + tx.duration + ": " + std::to_string(t->dauer()) + " " + tx.days;
    changed(true);
}

// ---- drawing tools ---------------------------------------------------------------------------------

void PlantrelCtrl::SetDrawingMode(std::int32_t on)
{
    if (drag_)
        cancelDrag();
    drawingMode_ = on != 0;
    // Leaving drawing mode drops the selection, so no object stays marked while the mouse works on
    // bars.
    if (!drawingMode_ && selectedObject_ != 0) {
        selectedObject_ = 0;
        changed(true);
    }
}

void PlantrelCtrl::SetDrawingTool(std::int32_t tool)
{
    // An unknown number leaves the current tool. A drag under way is not affected, since it took
    // its tool when the button went down.
    if (tool != kToolSelect && !isDrawKind(tool))
        return;
    drawingTool_ = tool;
}

void PlantrelCtrl::setEnableMouse(bool on)
{
    // With the mouse off, WindowProc no longer passes on the release, so a running drag could
    // never finish and is cancelled here.
    if (!on && drag_)
        cancelDrag();
    enableMouse_ = on;
}

} // namespace plantrel
