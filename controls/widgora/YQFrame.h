// YQFrame: the group frame of the forms. A container whose inner runtime
// frame (set in by one pixel on every side) holds every property; its
// Enabled switches the inner frame and every control the host placed inside
// it on or off together.
#pragma once

#include "controls/widgora/WidgoraControl.h"
#include "platform/forms/Controls.h"

namespace widgora {

class YQFrame : public WidgoraControl {
public:
    YQFrame(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "YQFrame"; }
    bool canFocus() const override { return false; }

    forms::OLE_COLOR BackColor() const { return frame_.BackColor(); }
    void setBackColor(forms::OLE_COLOR c) override;
    forms::OLE_COLOR ForeColor() const { return frame_.ForeColor(); }
    void setForeColor(forms::OLE_COLOR c) override;
    bool Enabled() const { return frame_.Enabled(); }
    // Sets the inner frame and every contained control (errors skipped).
    void setEnabled(bool on) override;
    const forms::Font& Font() const { return frame_.font(); }
    void setFont(const forms::Font& f) override;
    std::int16_t BorderStyle() const { return frame_.BorderStyle(); }
    void setBorderStyle(std::int16_t v);
    const std::string& Caption() const { return frame_.Caption(); }
    void setCaption(const std::string& c);
    // The inner frame's window, not the control's own.
    forms::HWND hwnd() const { return frame_.hWnd(); }
    // Repaints the inner frame.
    void RefreshFrame() { frame_.Refresh(); }

    // The inner frame: the parent for the controls the host places inside.
    forms::Frame& innerFrame() { return frame_; }
    // The controls the host placed inside this one: those in the inner
    // frame, then those created with this control as their parent.
    std::vector<forms::Control*> containedControls() const;

    void InitProperties() override;
    void ReadProperties(const controls::PropertyBag& bag) override;
    void WriteProperties(controls::PropertyBag& bag) const override;

protected:
    void sizeChanged() override;

private:
    forms::Frame frame_;
};

} // namespace widgora
