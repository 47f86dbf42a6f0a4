// The Spinnel control on the forms runtime: a custom-painted pair of arrow
// buttons around CSpinnelCtrl. A press on an arrow steps at once; holding it
// repeats (first after 500 ms, then every 100 ms) with the acceleration of
// the increment table; the release ends the scroll. The window exists from
// the form's load (WM_CREATE) to its unload.
#pragma once

#include "controls/spinnel/SpinnelCtrl.h"
#include "platform/forms/CustomControl.h"

namespace spinnel {

class Spinnel : public forms::CustomControl {
public:
    Spinnel(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Spinnel() override;
    std::string_view TypeName() const override { return "Spinnel"; }

    CSpinnelCtrl& ctrl() { return ctrl_; }
    const CSpinnelCtrl& ctrl() const { return ctrl_; }
    // Creates the up-down window now when the control has a handle and no
    // window yet; a later WM_CREATE finds it made.
    void ensureWindow();
    void setEnabled(bool on) override;

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

    // Whether a client point lies on the up (right) arrow.
    bool hitsUpArrow(int x, int y) const;

private:
    CSpinnelCtrl ctrl_;
    int heldMs_ = 0; // how long the pressed arrow has been held
};

} // namespace spinnel
