// The favourites list of the document manager and its registry form.
#include "documents/TxDokuVwFavorites.h"

#include "core/FilePaths.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"

namespace documents {

namespace {

// Keeps an ordered list of project paths with display names and moves it between memory and the
// registry. Read turns each stored value into an entry after testing that the project file exists,
// and Write replaces the stored key by the current list. Between the two, paths are held in full;
// the placeholder for the projects folder appears only in the stored form. Entries whose folder
// could not be reached go into a second list that Write appends, so Read has to come before Write
// or they are lost.
constexpr const char* kPlaceholder = "%glPrjPf%";
constexpr const char* kPrefix = "Favorite_";

// Every occurrence of find replaced, exact case; an empty find changes nothing.
std::string replaceAll(const std::string& s, const std::string& find, const std::string& by)
{
    // Write passes the projects folder as find; when that is not set, the path is stored as it is.
    if (find.empty())
        return s;
    return base::Replace(s, find, by);
}

// The folder part of a path (up to the last "/"), "" without one.
std::string folderOf(const std::string& path)
{
    // The slash stays in the result: "P/Haus" gives "P/".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// Each entry has two values: 1 is the path and 2 the display name.
TxDokuVwFavorites::TxDokuVwFavorites() { m_List.UpperBoundValues(2); }

std::string TxDokuVwFavorites::RegistryKey() { return core::Programmschlüssel + "\\TxDokuVwFavorites"; }

bool TxDokuVwFavorites::AddFavorite(const std::string& strFileName, const std::string& strFavoriteName)
{
    if (base::Trim(strFileName).empty())
        return false;
    const std::int32_t i = m_List.Add("", "", "", 0);
    m_List.value(i, 1, base::Variant(strFileName));
    m_List.value(i, 2, base::Variant(strFavoriteName));
    return true;
}

bool TxDokuVwFavorites::RemoveFavorite(std::int16_t nIndex)
{
    m_List.RemoveAt(nIndex);
    return true;
}

bool TxDokuVwFavorites::EditFavoriteName(std::int16_t nIndex, const std::string& strNewName)
{
    if (nIndex >= 1 && nIndex <= m_List.UpperBound())
        m_List.value(nIndex, 2, base::Variant(strNewName));
    return true;
}

bool TxDokuVwFavorites::MoveFavoriteUp(std::int32_t lIndex) { return m_List.SwapElements(lIndex, lIndex - 1); }

bool TxDokuVwFavorites::MoveFavoriteDown(std::int32_t lIndex) { return m_List.SwapElements(lIndex, lIndex + 1); }

bool TxDokuVwFavorites::GetFavoriteArray(std::vector<std::array<std::string, 2>>& FavoriteArray) const
{
    if (m_List.UpperBound() == 0)
        return false;
    // One row more than there are entries, so that the row numbers equal the list positions.
    FavoriteArray.assign(std::size_t(m_List.UpperBound()) + 1, {});
    for (std::int32_t i = 1; i <= m_List.UpperBound(); ++i)
        FavoriteArray[std::size_t(i)] = {Path(i), Name(i)};
    return true;
}

std::string TxDokuVwFavorites::Path(std::int32_t index) const { return base::CStr(m_List.value(index, 1)); }

std::string TxDokuVwFavorites::Name(std::int32_t index) const { return base::CStr(m_List.value(index, 2)); }

// Appends to the list without clearing it, so it expects a new object; a second call would enter
// the favourites twice.
void TxDokuVwFavorites::Read(std::int32_t aktion)
{
    base::Variant names, values;
    std::int16_t count = 0;
    core::Reg_EnumValues(core::HKEY_CURRENT_USER, RegistryKey(), names, values, count);
    for (std::int16_t i = 1; i <= count; ++i) {
        const std::string name = base::CStr(names.at(i));
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        const std::string data = base::CStr(values.at(i));
        const std::size_t bar = data.find('|');
        // Without a bar the whole value is the path and the name stays empty. A second bar ends
        // the name: "a|b|c" gives path "a" and name "b".
        std::string path = data.substr(0, bar);
        std::string shown;
        if (bar != std::string::npos) {
            const std::size_t next = data.find('|', bar + 1);
            shown = data.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        }
        path = replaceAll(path, kPlaceholder, core::glPrjPf);
        std::string ext;
        if (aktion == 0)
            ext = ".PLV";
        else if (aktion == 1)
            ext = ".PSG";
        else
            forms::MsgBox("Unbekannter OperationMode! (Modul: TxDokuVwFrm::ReadFavorites)", forms::vbCritical,
                          "Achtung");
        // The extension serves only this test; the list keeps the path without it.
        if (addon::Exist(path + ext) != 0) {
            AddFavorite(path, shown);
            continue;
        }
        lang::Sprache().MyMsgBox(780, 25510, forms::vbExclamation, base::Variant(path));
        // An unreachable folder (a share that is offline) proves nothing:
        // the favourite stays stored for the next time.
        const std::string folder = folderOf(path);
        // The value is kept exactly as stored, placeholder included, so Write can put it back
        // without converting it.
        if (!folder.empty() && !core::D_FolderExists(folder))
            unreachable_.push_back(data);
    }
}

void TxDokuVwFavorites::Write() const
{
    // The old key goes first, since a shorter list would otherwise leave values with higher
    // numbers behind.
    registry::deleteTree(registry::Hive::CurrentUser, RegistryKey());
    std::int32_t n = 0;
    auto put = [&](const std::string& text) {
        core::Reg_SetValue(core::HKEY_CURRENT_USER, RegistryKey(), kPrefix + std::to_string(++n), base::Variant(text));
    };
    for (std::int32_t i = 1; i <= m_List.UpperBound(); ++i)
        put(replaceAll(Path(i), core::glPrjPf, kPlaceholder) + "|" + Name(i));
    // The numbering runs on: with three listed favourites the first kept one becomes "Favorite_4".
    for (const std::string& kept : unreachable_)
        put(kept);
}

} // namespace documents
