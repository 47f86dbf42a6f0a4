// Tembar on the forms runtime: the custom-painted time bar that the plan
// editor and the time-scale dialogs place on their forms. It owns the
// CTembarCtrl and is its window: the chart's messages reach the control
// through SendMessage on hWnd(), WM_CREATE applies the sizes, painting goes
// to the control's OnDraw. MouseUp is the stock event of the Control slots;
// OnSizeChange is on ctrl().
#pragma once

#include "controls/tembar/TembarCtrl.h"
#include "controls/tembar/TembarWindow.h"
#include "platform/forms/CustomControl.h"

namespace tembar {

class Tembar : public forms::CustomControl, private TembarWindow {
public:
    Tembar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "Tembar"; }

    CTembarCtrl& ctrl() { return ctrl_; }
    const CTembarCtrl& ctrl() const { return ctrl_; }

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    // TembarWindow
    int windowHandle() const override { return hWnd(); }
    void invalidate() override { Invalidate(); }
    void updateNow() override { UpdateWindow(); }
    void scrollClient(int) override { Invalidate(); }
    // The forms runtime has no form designer: the bar is always at run time.
    bool ambientUserMode() const override { return true; }
    int clientWidth() const override { return CustomControl::clientWidth(); }
    int clientHeight() const override { return CustomControl::clientHeight(); }

    CTembarCtrl ctrl_;
};

} // namespace tembar
