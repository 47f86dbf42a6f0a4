// SpinCtl: the numeric input of the forms. A text box covering the control
// with the up-down control Spinnel over its right end, bound as its buddy so
// that the arrows step the number shown. What the user types is validated
// and clamped into Min..Max when the text box loses the focus and whenever
// the host reads Value; Change is raised for the user's arrow steps only.
#pragma once

#include "controls/spinnel/Spinnel.h"
#include "controls/widgora/WidgoraControl.h"
#include "platform/forms/Controls.h"

namespace widgora {

class SpinCtl : public WidgoraControl {
public:
    SpinCtl(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "SpinCtl"; }

    // Always 0; setting it is only marked as changed.
    std::int16_t Alignment() const { return 0; }
    void setAlignment(std::int16_t);
    forms::OLE_COLOR BackColor() const { return text_.BackColor(); }
    void setBackColor(forms::OLE_COLOR c) override;
    std::int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(std::int16_t v);
    bool Enabled() const { return enabled_; }
    // Enables or disables the text box and the arrows.
    void setEnabled(bool on) override;
    const forms::Font& Font() const { return text_.font(); }
    void setFont(const forms::Font& f) override;
    forms::OLE_COLOR ForeColor() const { return text_.ForeColor(); }
    void setForeColor(forms::OLE_COLOR c) override;
    std::int32_t Increment() const { return updown_.ctrl().Increment(); }
    void setIncrement(std::int32_t v);
    bool Locked() const { return text_.Locked(); }
    // Also makes the text box a tab stop exactly when it is locked.
    void setLocked(bool v);
    std::int32_t Max() const { return updown_.ctrl().Max(); }
    void setMax(std::int32_t v);
    std::int32_t MaxLength() const { return text_.MaxLength(); }
    void setMaxLength(std::int32_t v);
    std::int32_t Min() const { return updown_.ctrl().Min(); }
    void setMin(std::int32_t v);
    // Validates the text first (without raising Change).
    std::int32_t Value();
    void setValue(std::int32_t v);
    void RefreshText() { text_.Refresh(); }

    // Declared for hosts; never raised.
    forms::Event<> DownClick;

    forms::TextBox& textBox() { return text_; }
    spinnel::Spinnel& upDown() { return updown_; }
    // The validation: the text's number, rounded and clamped, into Value.
    void validate();

    void InitProperties() override;
    void ReadProperties(const controls::PropertyBag& bag) override;
    void WriteProperties(controls::PropertyBag& bag) const override;

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

protected:
    void sizeChanged() override;

private:
    void bind();
    forms::TextBox text_;
    spinnel::Spinnel updown_;
    bool enabled_ = true;
    bool allowChange_ = false;
    std::int16_t borderStyle_ = 1; // the text box's border
    // Loaded before the up-down window exists: applied when it is made.
    bool pendingLoad_ = false;
    controls::PropertyBag pending_;
};

} // namespace widgora
