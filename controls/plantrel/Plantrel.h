// Plantrel, the schedule chart control, on the forms runtime. The model
// (Model.h) holds every member the hosts call, under the interface's names;
// this class places it on a form, answers the window messages and asks the
// user before a bar of several parts goes. Painting and the mouse belong to
// the chart's view.
#pragma once

#include "controls/plantrel/Dispatch.h"
#include "controls/plantrel/Model.h"
#include "platform/forms/CustomControl.h"

#include <string>

namespace plantrel {

// The question before a bar of several parts is removed (OK / Cancel).
extern const char* const kRemovePartsQuestion;

class PlantrelCtrl : public forms::CustomControl, public Model {
public:
    PlantrelCtrl(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~PlantrelCtrl() override;
    std::string_view TypeName() const override { return "Plantrel"; }

    // Repaints the chart now.
    void Redraw();

    // 0x0465 sets the overlap marks (wParam colour, lParam pattern); the
    // rest goes to the runtime's handling.
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

    // Repaint requests since the control was made (for the view and tests).
    int repaintRequests() const { return repaints_; }

protected:
    void changed(bool force) override;

private:
    int repaints_ = 0;
};

} // namespace plantrel
