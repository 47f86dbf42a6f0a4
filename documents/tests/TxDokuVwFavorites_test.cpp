// The document manager's favourites: the registry form with the projects
// folder as "%glPrjPf%", which values count, which favourites a loading
// keeps (a deleted project goes, an unreachable folder's favourite stays
// stored), the list members, and the favourites editor working on them.
#include "documents/TxDokuVwFavorites.h"

#include "documents/TXDokuVwFrm.h"
#include "documents/TXFavEditFrm.h"
#include "documents/tests/TXAllgSupport.h"
#include "platform/base/Strings.h"
#include "platform/registry/Registry.h"
#include "ui/YQ4InputBoxFrm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using documents::TxDokuVwFavorites;

// Tests reach the registry by two routes: put and stored use it directly, the class only through
// Read and Write. So each direction is checked against the raw values and not against the other.
class TxDokuVwFavoritesTest : public txtest::TXAllgTest {
protected:
    void SetUp() override
    {
        TXAllgTest::SetUp();
        // The folder ends in a slash, so the placeholder stands directly before the rest of the
        // path: "%glPrjPf%Haus" means the project Haus inside prj.
        core::glPrjPf = tmp / "prj/";
    }
    void put(const std::string& name, const std::string& value)
    {
        core::Reg_SetValue(core::HKEY_CURRENT_USER, TxDokuVwFavorites::RegistryKey(), name, base::Variant(value));
    }
    // The stored values in enumeration order as name=value.
    std::vector<std::string> stored()
    {
        // Names and values come back as two arrays counted from 1. With no values count stays 0,
        // the loop is skipped and the result is an empty vector.
        base::Variant names, values;
        std::int16_t count = 0;
        core::Reg_EnumValues(core::HKEY_CURRENT_USER, TxDokuVwFavorites::RegistryKey(), names, values, count);
        std::vector<std::string> out;
        for (std::int16_t i = 1; i <= count; ++i)
            out.push_back(base::CStr(names.at(i)) + "=" + base::CStr(values.at(i)));
        return out;
    }
    // The base path carries no extension, just as a favourite's path does. Read(1) accepts the
    // favourite because it finds this ".PSG" file.
    void project(const std::string& base) { writeFile(base + ".PSG", "x"); }
};

TEST_F(TxDokuVwFavoritesTest, StoredFavouritesAreReadProvedAndWrittenBackWithThePlaceholder)
{
    project(tmp / "prj/Haus");
    project(tmp / "prj/Schule");
    fs::create_directories(tmp / "andere");
    project(tmp / "andere/Brücke");
    put("Favorite_1", "%glPrjPf%Haus|Haus");
    put("favorite_2", "%glPrjPf%Schule|klein geschrieben");     // not "Favorite_": ignored
    put("Favorite_7", tmp / "andere/Brücke|Brücke|Rest");        // the number is not read
    put("Favorite_3", "%glPrjPf%Schule|Schule");
    put("Favorite_4", "%glPrjPf%Haus|Haus");                      // the same project twice
    TxDokuVwFavorites favs;
    favs.Read(1);
    // The order is that of the stored values, not of their numbers: Favorite_7 was put before
    // Favorite_3 and so comes second. Its third part, "Rest", is dropped, and the double entry for
    // Haus is kept.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {tmp / "prj/Haus", "Haus"},
        {tmp / "andere/Brücke", "Brücke"},
        {tmp / "prj/Schule", "Schule"},
        {tmp / "prj/Haus", "Haus"}};
    ASSERT_EQ(favs.Count(), 4);
    for (std::int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(favs.Path(i), expected[std::size_t(i - 1)].first) << i;
        EXPECT_EQ(favs.Name(i), expected[std::size_t(i - 1)].second) << i;
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
    // Writing replaces the whole set and numbers it anew from 1. The former Favorite_7 becomes
    // Favorite_2 without "|Rest", and neither the old number 7 nor the ignored lower-case value is
    // left.
    favs.Write();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Favorite_1=%glPrjPf%Haus|Haus",
                                                  "Favorite_2=" + tmp / "andere/Brücke|Brücke",
                                                  "Favorite_3=%glPrjPf%Schule|Schule",
                                                  "Favorite_4=%glPrjPf%Haus|Haus"}));
}

TEST_F(TxDokuVwFavoritesTest, APathDifferingFromTheProjectsFolderInCaseIsStoredLiterally)
{
    TxDokuVwFavorites favs;
    // The whole folder path is put in upper case, not only "prj". The comparison with glPrjPf
    // respects case, so no placeholder is set and the path is stored as given.
    const std::string other = base::UCase(tmp / "prj/") + "Haus";
    favs.AddFavorite(other, "Haus");
    // A project in a subfolder keeps the rest of its path behind the placeholder. An empty name is
    // allowed and leaves the bar at the end of the value.
    favs.AddFavorite(tmp / "prj/Sub/Haus", "");
    favs.Write();
    EXPECT_EQ(stored(), (std::vector<std::string>{"Favorite_1=" + other + "|Haus", "Favorite_2=%glPrjPf%Sub/Haus|"}));
}

TEST_F(TxDokuVwFavoritesTest, ADeletedProjectsFavouriteIsDroppedAfterItsMessage)
{
    project(tmp / "prj/Haus");
    put("Favorite_1", "%glPrjPf%Weg|Weg");
    put("Favorite_2", "%glPrjPf%Haus|Haus");
    // The answer must be ready before Read, because the message box comes up during that call.
    ui.answerMsgBox(forms::vbOK, tmp / "prj/Weg");
    TxDokuVwFavorites favs;
    favs.Read(1);
    ASSERT_EQ(favs.Count(), 1);
    EXPECT_EQ(favs.Name(1), "Haus");
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, res(780));
    EXPECT_EQ(ui.messageBoxes()[0].style, forms::vbExclamation);
    favs.Write();
    // The dropped favourite is gone from the registry too, and Haus moves up from number 2 to
    // number 1.
    EXPECT_EQ(stored(), std::vector<std::string>{"Favorite_1=%glPrjPf%Haus|Haus"});
}

TEST_F(TxDokuVwFavoritesTest, AnUnreachableFoldersFavouriteIsReportedButStaysStored)
{
    project(tmp / "prj/Haus");
    // Here the folder itself is missing, whereas in the test before prj existed and only the
    // project file was gone. That difference decides whether the favourite survives.
    put("Favorite_1", "/nicht/erreichbar/Netz/Projekt|Netz");
    put("Favorite_2", "%glPrjPf%Haus|Haus");
    ui.answerMsgBox(forms::vbOK, "/nicht/erreichbar/Netz/Projekt");
    TxDokuVwFavorites favs;
    favs.Read(1);
    ASSERT_EQ(favs.Count(), 1);
    EXPECT_EQ(favs.Name(1), "Haus");
    favs.Write();
    // The unreachable favourite is not counted or shown, but Write appends it after the listed
    // ones. Haus therefore takes number 1 and the network path moves from 1 to 2.
    EXPECT_EQ(stored(), (std::vector<std::string>{"Favorite_1=%glPrjPf%Haus|Haus",
                                                  "Favorite_2=/nicht/erreichbar/Netz/Projekt|Netz"}));
}

TEST_F(TxDokuVwFavoritesTest, TheModeChoosesTheProjectFile)
{
    writeFile(tmp / "prj/LV.PLV", "x");
    put("Favorite_1", "%glPrjPf%LV|LV");
    // Mode 0 is satisfied by the ".PLV" file, while mode 1 misses a ".PSG" and reports the same
    // favourite. Neither object writes, so both read the same stored value.
    TxDokuVwFavorites inMode0;
    inMode0.Read(0);
    EXPECT_EQ(inMode0.Count(), 1);
    ui.answerMsgBox(forms::vbOK, tmp / "prj/LV");
    TxDokuVwFavorites inMode1;
    inMode1.Read(1);
    EXPECT_EQ(inMode1.Count(), 0);
}

TEST_F(TxDokuVwFavoritesTest, MembersAtTheEdgesOfTheList)
{
    TxDokuVwFavorites favs;
    std::vector<std::array<std::string, 2>> rows;
    EXPECT_FALSE(favs.GetFavoriteArray(rows));
    // A path of blanks alone is refused, yet a leading blank before a real path is kept.
    EXPECT_FALSE(favs.AddFavorite("   ", "leer"));
    EXPECT_TRUE(favs.AddFavorite(" /a", "A"));
    EXPECT_TRUE(favs.AddFavorite("/b", "B"));
    EXPECT_EQ(favs.Path(1), " /a");  // kept as given
    EXPECT_FALSE(favs.MoveFavoriteUp(1));
    EXPECT_FALSE(favs.MoveFavoriteDown(2));
    EXPECT_TRUE(favs.MoveFavoriteDown(1));
    // An index beyond the list still returns true and changes nothing, unlike a move at the edge,
    // which returns false.
    EXPECT_TRUE(favs.RemoveFavorite(9));
    EXPECT_TRUE(favs.EditFavoriteName(9, "x"));
    // After the move down the order is "/b", " /a", so index 2 now names the entry that was added
    // first.
    EXPECT_TRUE(favs.EditFavoriteName(2, "Neu"));
    ASSERT_TRUE(favs.GetFavoriteArray(rows));
    // Two favourites give three rows: the rows are filled from index 1, and row 0 holds no
    // favourite.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (std::array<std::string, 2>{"/b", "B"}));
    EXPECT_EQ(rows[2], (std::array<std::string, 2>{" /a", "Neu"}));
}

// ------------------------------------------------------------ the editor

class TXFavEditFrmTest : public TxDokuVwFavoritesTest {
protected:
    void TearDown() override
    {
        // An ASSERT that fails in a test leaves it at once with the editor still loaded, so the
        // unloading is done here and before the base tears down.
        if (editor.isLoaded())
            forms::Unload(editor);
        TxDokuVwFavoritesTest::TearDown();
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (std::int32_t i = 1; i <= editor.ListView.ListItems().Count(); ++i)
            out.push_back(editor.ListView.ListItems().Item(i).Text() + "|" +
                          editor.ListView.ListItems().Item(i).SubItems(1));
        return out;
    }
    void select(std::int32_t row) { editor.ListView.setSelectedItem(&editor.ListView.ListItems().Item(row)); }
    // The editor keeps a pointer to the manager. Members are destroyed in reverse order, so
    // declaring the manager first lets it outlive the editor.
    documents::TXDokuVwFrm manager;
    documents::TXFavEditFrm editor;
};

TEST_F(TXFavEditFrmTest, AddRenameMoveAndRemoveActOnTheManagersList)
{
    manager.AddFavorite(tmp / "prj/Haus", "Haus");
    // The reference must be set before loading, since the loaded editor already shows the
    // manager's favourites.
    editor.TxDokuVwReference = &manager;
    forms::Load(editor);
    EXPECT_EQ(rows(), std::vector<std::string>{tmp / "prj/Haus|Haus"});
    EXPECT_EQ(editor.Caption(), base::Replace(res(25355), "&", ""));

    // The file name is cut at its first dot, so "Schule.Alt.PSG" becomes the path ending in
    // "Schule".
    ui.answerFile(forms::DialogKind::Open, tmp / "prj/Schule.Alt.PSG");
    editor.AddFavoriteProc();
    // A file of another type is answered with a message and not added, so the count stays at 2
    // after two calls.
    ui.answerFile(forms::DialogKind::Open, tmp / "prj/Notiz.txt");
    ui.answerMsgBox(forms::vbOK, "Notiz.txt");
    editor.AddFavoriteProc();
    EXPECT_EQ(manager.m_Favorites().Count(), 2);
    EXPECT_EQ(manager.m_Favorites().Path(2), tmp / "prj/Schule");

    select(2);
    // The handler is set up first because the input box opens inside EditFavoriteNameProc. Return
    // confirms the new name.
    ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this](ui::YQ4InputBoxFrm& box) {
        box.Im.setText("Volksschule");
        ui.press(box.Im, forms::vbKeyReturn);
    });
    editor.EditFavoriteNameProc();
    // The selection moves along with the entry, from row 2 to row 1, so a further command still
    // acts on the same project.
    editor.MoveFavoriteUpProc();
    EXPECT_EQ(rows(), (std::vector<std::string>{tmp / "prj/Schule|Volksschule", tmp / "prj/Haus|Haus"}));
    ASSERT_TRUE(editor.ListView.SelectedItem());
    EXPECT_EQ(editor.ListView.SelectedItem()->Index(), 1);
    editor.MoveFavoriteUpProc();  // the first stays first
    EXPECT_EQ(editor.ListView.SelectedItem()->Index(), 1);

    // Removing asks first: No leaves the list as it was, and only Yes takes the entry out of both
    // the manager's list and the rows shown.
    ui.answerMsgBox(forms::vbNo, tmp / "prj/Schule");
    editor.RemoveFavoriteProc();
    EXPECT_EQ(manager.m_Favorites().Count(), 2);
    ui.answerMsgBox(forms::vbYes, tmp / "prj/Schule");
    editor.RemoveFavoriteProc();
    EXPECT_EQ(rows(), std::vector<std::string>{tmp / "prj/Haus|Haus"});
    ASSERT_EQ(manager.m_Favorites().Count(), 1);
    EXPECT_EQ(manager.m_Favorites().Name(1), "Haus");
}

} // namespace
