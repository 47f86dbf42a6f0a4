// TxDokuVwFavorites: the document manager's favourite projects, an ordered
// list of (project base path, display name) kept in memory while the
// manager is open, read from the registry when it loads and written back,
// whole, when it unloads.
//
// Stored form: the key Programmschlüssel + "\TxDokuVwFavorites" (current
// user), one string value per favourite named "Favorite_<n>" (n = list
// position from 1) holding "<path>|<display name>", where every occurrence
// of the projects folder glPrjPf in the path is written as "%glPrjPf%"
// (exact letter case), so favourites follow a moved projects folder.
//
// Reading takes the values in the registry's order; only names starting
// with "Favorite_" (exact case) count. A favourite is proved by its project
// file (<path>.PSG in mode 1, <path>.PLV in mode 0): a missing file in a
// reachable folder drops it (a deleted project); a folder that cannot be
// reached (an offline share) is reported too, but the favourite stays
// stored, out of the list, and is written back after the listed ones.
#pragma once

#include "core/DataHolderCls.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace documents {

class TxDokuVwFavorites {
public:
    TxDokuVwFavorites();

    // The registry key of the list.
    static std::string RegistryKey();

    // A blank (trimmed) path: false, nothing added. Else appends
    // (path as given, name) and returns true; duplicates are allowed.
    bool AddFavorite(const std::string& strFileName, const std::string& strFavoriteName = {});
    // Removes entry nIndex (outside 1..count: nothing); true.
    bool RemoveFavorite(std::int16_t nIndex);
    // Sets the display name of nIndex; an index outside the list changes
    // nothing. Always true.
    bool EditFavoriteName(std::int16_t nIndex, const std::string& strNewName);
    // Swap with the neighbour above / below: false for the first / last.
    bool MoveFavoriteUp(std::int32_t lIndex);
    bool MoveFavoriteDown(std::int32_t lIndex);
    // False for an empty list (array untouched); else rows 1..count as
    // {path, name} (element 0 unused).
    bool GetFavoriteArray(std::vector<std::array<std::string, 2>>& FavoriteArray) const;

    std::int32_t Count() const { return m_List.UpperBound(); }
    std::string Path(std::int32_t index) const;
    std::string Name(std::int32_t index) const;

    // Fills the list from the registry as described above; aktion chooses
    // the project file (0 ".PLV", 1 ".PSG", else a message per favourite
    // and no extension).
    void Read(std::int32_t aktion);
    // Deletes the key and writes the list (then the unreachable ones kept).
    void Write() const;

    // Favourites kept stored because their folder was unreachable at
    // reading: "<path>|<name>" as stored.
    const std::vector<std::string>& Unreachable() const { return unreachable_; }

private:
    core::DataHolderCls m_List;
    std::vector<std::string> unreachable_;
};

} // namespace documents
