#include "controls/plantrel/Plantrel.h"

#include "platform/forms/Runtime.h"

namespace plantrel {

const char* const kRemovePartsQuestion =
    "Dieser Balken besteht aus mehreren Teilen. Soll er mit allen Teilen entfernt werden?";

PlantrelCtrl::PlantrelCtrl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    confirmRemoveParts = [](std::int32_t) {
        return forms::MsgBox(kRemovePartsQuestion, forms::vbOKCancel + forms::vbQuestion, "Plantrel") == forms::vbOK;
    };
}

PlantrelCtrl::~PlantrelCtrl() = default;

void PlantrelCtrl::changed(bool force)
{
    if (force || AutoRedraw()) {
        ++repaints_;
        Invalidate();
    }
}

void PlantrelCtrl::Redraw()
{
    ++repaints_;
    Invalidate();
    UpdateWindow();
}

forms::LRESULT PlantrelCtrl::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == kMsgOverlapMarks) {
        SetOverlapMarks(std::int32_t(wParam), std::int32_t(lParam));
        Redraw();
        return 0;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

} // namespace plantrel
