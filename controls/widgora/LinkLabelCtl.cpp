// The link label user control.
#include "controls/widgora/LinkLabelCtl.h"
#include "platform/forms/Runtime.h"

namespace widgora {

namespace {
// Shows a label as a link while the pointer is on it, and polls with a timer to find out when the
// pointer has gone. Mouse moves record a position and start the timer; each tick compares a
// pointer position with the label's bounds and either waits on or restores the plain look. The
// position comes from the installed queries, else from the forms runtime's screen, else from the
// last recorded move. The queries are static, so one installed pair serves every instance.
LinkLabelCtl::CursorQuery& cursorQuery()
{
    static LinkLabelCtl::CursorQuery q;
    return q;
}
LinkLabelCtl::OriginQuery& originQuery()
{
    static LinkLabelCtl::OriginQuery q;
    return q;
}
constexpr forms::OLE_COLOR kLinkBlue = 0x00FF0000;
constexpr std::int32_t kHoverInterval = 300;
} // namespace

void LinkLabelCtl::setScreenQueries(CursorQuery cursor, OriginQuery origin)
{
    // onTick uses the queries when both are set, so installing empty functions brings back the
    // runtime's screen.
    cursorQuery() = std::move(cursor);
    originQuery() = std::move(origin);
}

LinkLabelCtl::LinkLabelCtl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : WidgoraControl(parent, std::move(name), geometry), label_(*this, "Label1"), timer_(*this, "Timer1")
{
    setFocusable(false);
    timer_.setEnabled(false);
    label_.MouseMove = [this](std::int16_t, std::int16_t, double x, double y) { onLabelMouseMove(x, y); };
    // ShowLink and the handler are read at each click, so both may be set after construction; an
    // empty handler is skipped.
    label_.Click = [this] {
        if (showLink_ && Click)
            Click();
    };
    timer_.Tick = [this] { onTick(); };
    sizeChanged();
}

void LinkLabelCtl::sizeChanged()
{
    label_.Move(0, 0, Width(), Height());
}

void LinkLabelCtl::onLabelMouseMove(double x, double y)
{
    // Recorded even while ShowLink is false. Twips become whole pixels by truncation: x = 100 at
    // 15 twips per pixel gives 6.
    lastMove_ = ScreenPoint{static_cast<int>(x / twipsPerPixelX()), static_cast<int>(y / twipsPerPixelY())};
    if (!showLink_)
        return;
    label_.setForeColor(kLinkBlue);
    label_.setFontUnderline(true);
    timer_.setInterval(kHoverInterval); // every move restarts the same setting
    timer_.setEnabled(true);
    hovered_ = true;
}

void LinkLabelCtl::onTick()
{
    std::optional<ScreenPoint> cursor;
    ScreenPoint origin;
    std::optional<forms::ScreenPixel> pointer;
    std::optional<forms::ScreenPixel> labelOrigin;
    // The runtime is asked for the label's origin after it has given a pointer position; if either
    // is absent, the last move decides.
    if (!(cursorQuery() && originQuery())) {
        pointer = forms::CursorPosition();
        if (pointer) labelOrigin = forms::ScreenOrigin(label_);
    }
    if (cursorQuery() && originQuery()) {
        cursor = cursorQuery()();
        origin = originQuery()(*this);
    } else if (pointer && labelOrigin) {
        // The screen knows where the pointer rests.
        cursor = ScreenPoint{pointer->x, pointer->y};
        origin = ScreenPoint{labelOrigin->x, labelOrigin->y};
        // Drops the recorded move, so that it cannot count as fresh on a later tick without a
        // screen position.
        lastMove_.reset();
    } else {
        // A move counts for one tick. The next tick without a new move finds no position and ends
        // the hover, even if the pointer still rests on the label.
        cursor = lastMove_; // client pixels with the origin at 0, 0
        lastMove_.reset();
    }
    // Strict on all sides: the first row and column count as outside.
    const double w = label_.Width() / twipsPerPixelX();
    const double h = label_.Height() / twipsPerPixelY();
    // Without a position the test stops at the first operand and counts as outside. With the
    // origin at 0 and a width of 100 pixels, x from 1 to 99 is inside.
    const bool over = cursor && origin.x < cursor->x && cursor->x < origin.x + w && origin.y < cursor->y &&
                      cursor->y < origin.y + h;
    if (over) {
        timer_.setInterval(kHoverInterval);
        return;
    }
    label_.setForeColor(0x000000);
    label_.setFontUnderline(false);
    timer_.setInterval(0);
    timer_.setEnabled(false);
    hovered_ = false;
}

void LinkLabelCtl::setCaption(const std::string& c)
{
    label_.setCaption(c);
    PropertyChanged("Caption");
}

void LinkLabelCtl::setBorderStyle(std::int16_t v)
{
    label_.setBorderStyle(v);
    PropertyChanged("BorderStyle");
}

void LinkLabelCtl::setFont(const forms::Font& f)
{
    label_.setFont(f);
    PropertyChanged("Font");
}

void LinkLabelCtl::setShowLink(bool v)
{
    showLink_ = v; // a running hover ends at the next tick with the pointer outside
    PropertyChanged("ShowLink");
}

void LinkLabelCtl::InitProperties()
{
    // Set on the label directly and not through the setters, so no PropertyChanged is raised for
    // starting values.
    label_.setCaption({});
    label_.setBorderStyle(1);
    label_.setFont(ambientFont());
    showLink_ = false;
}

void LinkLabelCtl::ReadProperties(const controls::PropertyBag& bag)
{
    // The defaults for absent entries are the ones WriteProperties passes along when it writes;
    // change them in both places together.
    label_.setCaption(bag.readString("Caption", {}));
    label_.setBorderStyle(static_cast<std::int16_t>(bag.readInt("BorderStyle", 1)));
    label_.setFont(readFont(bag, "Font", ambientFont())); // "Font" here, not "MyFont"
    showLink_ = bag.readBool("ShowLink", false);
}

void LinkLabelCtl::WriteProperties(controls::PropertyBag& bag) const
{
    writeString(bag, "Caption", label_.Caption(), {});
    writeInt(bag, "BorderStyle", label_.BorderStyle(), 1);
    writeFont(bag, "Font", label_.font(), ambientFont());
    writeBool(bag, "ShowLink", showLink_, false);
}

} // namespace widgora
