// The document manager's favourites: the public members the favourites
// editor works through, the drop-down list of projects and the editor.
#include "documents/TXDokuVwFrm.h"

#include "documents/TXFavEditFrm.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/Runtime.h"

namespace documents {

bool TXDokuVwFrm::AddFavorite(const std::string& strFileName, const std::string& strFavoriteName)
{
    return favorites_.AddFavorite(strFileName, strFavoriteName);
}

// Returns true in every case; what the list did with nIndex is not passed on.
bool TXDokuVwFrm::RemoveFavorite(std::int16_t nIndex, bool bUpdateCombo)
{
    favorites_.RemoveFavorite(nIndex);
    if (bUpdateCombo)
        FillFavoritesCombo();
    return true;
}

bool TXDokuVwFrm::EditFavoriteName(std::int16_t nIndex, const std::string& strNewName)
{
    return favorites_.EditFavoriteName(nIndex, strNewName);
}

bool TXDokuVwFrm::MoveFavoriteUp(std::int32_t lIndex) { return favorites_.MoveFavoriteUp(lIndex); }

bool TXDokuVwFrm::MoveFavoriteDown(std::int32_t lIndex) { return favorites_.MoveFavoriteDown(lIndex); }

bool TXDokuVwFrm::GetFavoriteArray(std::vector<std::array<std::string, 2>>& FavoriteArray)
{
    return favorites_.GetFavoriteArray(FavoriteArray);
}

// The position in the drop-down is the index ChangeProjectProc receives: entry 0 is the current
// project and, as Name counts from 1, favourite n lands on entry n. Sorting or inserting entries
// here would open the wrong project.
void TXDokuVwFrm::FillFavoritesCombo()
{
    ComboFavorites.Clear();
    ComboFavorites.AddItem("[" + lang::YQ4AllgemCls::FirstUcase(lang::Sprache().ResS(16405)) + "]");
    for (std::int32_t i = 1; i <= favorites_.Count(); ++i)
        ComboFavorites.AddItem(favorites_.Name(i));
    ComboFavorites.setListIndex(0);
}

void TXDokuVwFrm::ComboFavorites_Click()
{
    // loaded_ is still false while Form_Load fills the list, so a Click raised by selecting entry
    // 0 there changes no project. An index below 0 means nothing is chosen.
    if (!loaded_ || ComboFavorites.ListIndex() < 0)
        return;
    ChangeProjectProc(static_cast<std::int16_t>(ComboFavorites.ListIndex()));
}

void TXDokuVwFrm::ShowFavoritesEditor()
{
    TXFavEditFrm editor;
    editor.TxDokuVwReference = this;
    editor.Show(forms::vbModal, this);
    // The modal call can also return with the editor merely hidden; it is then unloaded before the
    // local object goes out of scope.
    if (editor.isLoaded())
        forms::Unload(editor);
    FillFavoritesCombo();
}

} // namespace documents
