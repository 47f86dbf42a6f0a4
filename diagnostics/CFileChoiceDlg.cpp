/*
 * Holds the caller's entries until the form loads, puts them in a list box and turns its selection
 * back into strings on closing. Entries added after Form_Load reach the list only with the next
 * load.
 */
#include "diagnostics/CFileChoiceDlg.h"

#include "diagnostics/OptionDialogs_p.h"

namespace diagnostics {

CFileChoiceDlg::CFileChoiceDlg() : Form("CFileChoiceDlg")
{
    detail::setUpOptionDialog(*this, "Datei auswählen", 238, 212, okButton, cancelButton);
    list.setSorted(true);
    list.setMultiSelect(2); // extended selection
    okButton.Click = [this] { close(true); };
    cancelButton.Click = [this] { close(false); };
}

bool CFileChoiceDlg::AddEntry(const std::string& entry)
{
    if (entry.size() > maxFileChoiceEntry)
        return false;
    entries_.push_back(entry);
    return true;
}

void CFileChoiceDlg::Form_Load()
{
    promptLabel.setCaption(prompt_);
    list.Clear();
    for (const std::string& e : entries_)
        list.AddItem(e);
    if (list.ListCount() > 0)
        list.setTopIndex(0);
}

void CFileChoiceDlg::Form_Activate()
{
    if (list.ListCount() > 0)
        list.SetFocus();
}

void CFileChoiceDlg::close(bool ok)
{
    // Cleared on Cancel as well as on OK, so entries of an earlier showing never mix with the new
    // ones.
    selection_.clear();
    for (std::int32_t i = 0; i < list.ListCount(); ++i)
        if (list.Selected(i))
            selection_.push_back(list.List(i));
    confirmed_ = ok;
    Hide();
}

} // namespace diagnostics
