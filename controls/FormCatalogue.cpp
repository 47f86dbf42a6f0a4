// The dialogs and windows of the control libraries, each filled as its
// control fills it before showing it.
#include "controls/FormCatalogue.h"

#include "controls/PropertyPage.h"
#include "controls/plantrel/PlantrelLinkFrm.h"
#include "controls/skitzel/Dialogs.h"
#include "controls/skitzel/Skitzel.h"
#include "controls/skitzel/ToolWindow.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/forms/Runtime.h"

#include <memory>

namespace controls {

void registerForms() {
    // The drawing control's text dialog for a text field in bold Arial.
    forms::registerForm({"controls", "CMyFontDialog", [] {
                             auto d = std::make_shared<skitzel::CMyFontDialog>();
                             d->m_lf.height = -16;
                             d->m_lf.weight = 700;
                             d->m_color = 0x0000FF;
                             d->SetAlignment(2);
                             d->SetText("Baustelleneinrichtung");
                             return std::shared_ptr<forms::Form>(d);
                         }});
    forms::registerForm({"controls", "CGridDialog", [] {
                             auto d = std::make_shared<skitzel::CGridDialog>();
                             d->m_nSpacingX = 20;
                             d->m_nSpacingY = 10;
                             d->m_nSnapInOut = 1;
                             return std::shared_ptr<forms::Form>(d);
                         }});
    // The floating property window at the size the drawing control gives
    // it (150 by 300 pixels), with no control window to report to.
    forms::registerForm({"controls", "CToolWindow", [] {
                             auto w = std::make_shared<skitzel::CToolWindow>(0);
                             w->setClientSize(150 * forms::Screen().TwipsPerPixelX(),
                                              300 * forms::Screen().TwipsPerPixelY());
                             return std::shared_ptr<forms::Form>(w);
                         }});
    // The chart's link dialog for an end-to-start link with two days' lag.
    forms::registerForm({"controls", "PlantrelLinkFrm",
                         [] { return std::make_shared<plantrel::PlantrelLinkFrm>(1, 2); }});
    forms::registerForm({"controls", "PropertyPage",
                         [] { return std::make_shared<PropertyPage>(skitzel::propertyPageText); }});
}

} // namespace controls
