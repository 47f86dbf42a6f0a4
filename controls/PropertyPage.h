// The property page a control shows for its container's Properties verb:
// caption "General", a modal page of 250 x 62 dialog units that shows and
// changes no property (an empty page carries one static text).
#pragma once

#include "platform/forms/Controls.h"
#include "platform/forms/DialogUnits.h"
#include "platform/forms/Form.h"

#include <string>

namespace controls {

class PropertyPage : public forms::Form {
public:
    // text: the page's static text ("" none).
    explicit PropertyPage(const std::string& text) : Form("PropertyPage")
    {
        setCaption("General");
        setBorderStyle(forms::vbFixedDialog);
        setClientSize(250 * forms::twipsPerDialogUnitX, 62 * forms::twipsPerDialogUnitY);
        Text.setCaption(text);
        Text.setVisible(!text.empty());
        const forms::Geometry g = forms::dialogUnits(7, 25, 229, 16);
        Text.Move(g.Left, g.Top, g.Width, g.Height);
        Text.setWordWrap(true);
    }
    forms::Label Text{this, "Text"};
};

// Shows the page modally; it returns when the user closes it.
inline void ShowPropertyPage(const std::string& text)
{
    PropertyPage page(text);
    page.Show(forms::vbModal);
    if (page.isLoaded()) forms::Unload(page);
}

} // namespace controls
