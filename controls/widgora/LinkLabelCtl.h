// LinkLabelCtl: a label that behaves as a link. While ShowLink is true and
// the mouse moves over it, the text turns blue and underlined and a 300 ms
// timer watches for the pointer to leave; a tick with the pointer outside
// turns it black without underline and stops the timer. A click raises
// Click while ShowLink is true.
//
// States: idle (timer stopped, black text) and hovered (timer running, blue
// underlined text); a mouse move with ShowLink moves to hovered
// (onLabelMouseMove), a tick with the pointer outside back to idle (onTick).
#pragma once

#include "controls/widgora/WidgoraControl.h"
#include "platform/forms/Controls.h"

#include <functional>
#include <optional>

namespace widgora {

// Screen pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

class LinkLabelCtl : public WidgoraControl {
public:
    LinkLabelCtl(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "LinkLabelCtl"; }
    bool canFocus() const override { return false; }

    const std::string& Caption() const { return label_.Caption(); }
    void setCaption(const std::string& c);
    std::int16_t BorderStyle() const { return label_.BorderStyle(); }
    void setBorderStyle(std::int16_t v);
    const forms::Font& Font() const { return label_.font(); }
    void setFont(const forms::Font& f) override;
    bool ShowLink() const { return showLink_; }
    void setShowLink(bool v);

    bool isHovered() const { return hovered_; }
    forms::Label& label() { return label_; }
    forms::Timer& timer() { return timer_; }

    // Where the pointer is, and where the control's client origin is, in
    // screen pixels. By default the forms runtime's screen answers
    // (CursorPosition, ScreenOrigin); tests may install their own
    // (setScreenQueries). Where neither knows (no screen), the pointer
    // counts as over the control only when it moved over the label since
    // the last tick.
    using CursorQuery = std::function<std::optional<ScreenPoint>()>;
    using OriginQuery = std::function<ScreenPoint(const forms::Control&)>;
    static void setScreenQueries(CursorQuery cursor, OriginQuery origin);

    void InitProperties() override;
    void ReadProperties(const controls::PropertyBag& bag) override;
    void WriteProperties(controls::PropertyBag& bag) const override;

protected:
    void sizeChanged() override;

private:
    void onLabelMouseMove(double x, double y);
    void onTick();

    forms::Label label_;
    forms::Timer timer_;
    bool showLink_ = false;
    bool hovered_ = false;
    std::optional<ScreenPoint> lastMove_; // client pixels of the last move over the label
};

} // namespace widgora
