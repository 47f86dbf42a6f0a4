/*
 * Shows the caller's items in a drop-down list and keeps the index of the one picked; texts and
 * items must be set before the form loads, as Form_Load copies them into the controls.
 */
#include "diagnostics/CProductChoiceDlg.h"

#include "diagnostics/OptionDialogs_p.h"

namespace diagnostics {

CProductChoiceDlg::CProductChoiceDlg() : Form("CProductChoiceDlg")
{
    detail::setUpOptionDialog(*this, "", 215, 53, okButton, cancelButton);
    products.setStyle(2); // drop-down list
    okButton.Click = [this] { close(true); };
    cancelButton.Click = [this] { close(false); };
}

void CProductChoiceDlg::Form_Load()
{
    setCaption(caption_);
    promptLabel.setCaption(prompt_);
    products.Clear();
    for (const std::string& item : items_)
        products.AddItem(item);
    if (!items_.empty()) {
        products.setListIndex(0);
        products.setDroppedHeight(100);  // the list opens 100 pixels down from the box's top
    }
}

void CProductChoiceDlg::close(bool ok)
{
    // Stored on Cancel too, so the index counts only together with confirmed().
    chosen_ = products.ListIndex();
    confirmed_ = ok;
    Hide();
}

} // namespace diagnostics
