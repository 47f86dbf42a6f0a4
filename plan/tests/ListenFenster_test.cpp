// The routines the list windows share: the shared open of a table's record
// file and the paging tools of their tool bars.
#include "plan/ListenFenster.h"
#include "plan/ListenWerkzeuge.h"

#include "core/DBKanal.h"
#include "plan/tests/ListenTestSupport.h"

namespace {

class ListenFensterTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        // Replaces the form dialogs that the base SetUp has registered, so engine errors are
        // collected in a list instead of appearing as boxes. The base TearDown removes the
        // registration.
        core::setEngineDialogs(&dialogs);
    }
    enginetest::ScriptedDialogs dialogs;
};

TEST_F(ListenFensterTest, AFreeFileIsKeptOpenShared)
{
    int16_t kan = 0;
    int32_t ind = 0;
    // Starts as true on purpose: the false expected below must then have been set by the call.
    bool warOffen = true;
    ASSERT_TRUE(plan::ListenDateiOeffnen(pfad("Projekt.PGW"), kan, ind, warOffen));
    ASSERT_GT(kan, 0);
    EXPECT_FALSE(warOffen);
    // The write lock was only the test: the channel stays shared.
    EXPECT_EQ(core::DBKanal[kan].Zugriffsart, core::DBZugriffRandom);
    EXPECT_TRUE(dialogs.errors.empty());
    // warOffen is handed back as received from the open, so the close can tell a channel opened
    // here from one that was open before.
    core::DB_Close(kan, warOffen);
}

TEST_F(ListenFensterTest, AFileAnotherWriterHoldsIsNotOpened)
{
    int32_t andererInd = 0;
    int16_t anderer = oeffnen(pfad("Projekt.PGW"), core::DBZugriffRandom, andererInd);
    ASSERT_GT(anderer, 0);
    int16_t kan = 0;
    int32_t ind = 0;
    bool warOffen = false;
    // The engine asks what to do about the locked file; this answer makes it give up.
    dialogs.errorAnswers = {core::ErrAntwAbbrechen};
    EXPECT_FALSE(plan::ListenDateiOeffnen(pfad("Projekt.PGW"), kan, ind, warOffen));
    // A failed open must leave no channel number behind that a caller might go on to use or close.
    EXPECT_EQ(kan, 0);
    // The engine said why, once; the other writer's channel is untouched.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].errorNumber, 70);
    EXPECT_TRUE(files::isOpen(anderer));
    core::DB_Close(anderer, false);
}

// The shift state has to match exactly: Alt together with Shift passes, as does Delete without
// Alt.
TEST(ListenFenster, AltInsertCreatesAltDeleteDeletesOtherKeysPass)
{
    struct Fall {
        std::int16_t taste, shift;
        const char* erwartet;  // "" when the key passes
    } faelle[] = {
        {forms::vbKeyInsert, forms::vbAltMask, "anlegen"},
        {forms::vbKeyDelete, forms::vbAltMask, "loeschen"},
        {forms::vbKeyDelete, 0, ""},
        {forms::vbKeyInsert, forms::vbCtrlMask, ""},
        {forms::vbKeyDelete, forms::vbAltMask | forms::vbShiftMask, ""},
        {forms::vbKeyHome, forms::vbAltMask, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.taste) + "/" + std::to_string(f.shift));
        // The actions append instead of assigning, so a callback run twice, or both run for one
        // key, would show in the text.
        std::string lief;
        // A copy, because the function sets the key to 0 when it takes it, and the original value
        // is needed for the comparison.
        std::int16_t taste = f.taste;
        const bool genommen =
            plan::AnlegenLoeschenTaste(taste, f.shift, [&] { lief += "anlegen"; }, [&] { lief += "loeschen"; });
        EXPECT_EQ(lief, f.erwartet);
        EXPECT_EQ(genommen, !lief.empty());
        EXPECT_EQ(taste, genommen ? 0 : f.taste) << "a taken key is swallowed";
    }
}

// Checks that the caller's own tools stay in front and the common ones follow in a fixed order,
// with just the two paging tips depending on the step.
TEST(ListenWerkzeuge, PagingAndHelpToolsFollowTheWindowsOwnRows)
{
    struct Fall {
        const char* schritt;
        const char* zurueck;
        const char* vor;
    } faelle[] = {{"Seite", "Eine Seite zurück", "Eine Seite nach vor"},
                  {"Position", "Eine Position zurück", "Eine Position nach vor"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.schritt);
        const auto zeilen =
            plan::MitBlaetternUndHilfe({{"ID_SUCHEN", 3, "Suchen <F2>"}, plan::Trenner()}, f.schritt);
        // The two rows passed in plus six appended ones: four for paging, a separator and the
        // help.
        ASSERT_EQ(zeilen.size(), 8u);
        EXPECT_EQ(zeilen[0].Key, "ID_SUCHEN");
        // A separator is recognised by its empty key.
        EXPECT_TRUE(zeilen[1].Key.empty());
        const plan::Werkzeug erwartet[6] = {{"ID_HOME", 9, "zum Beginn"}, {"ID_PGUP", 10, f.zurueck},
                                            {"ID_PGDN", 11, f.vor},       {"ID_END", 12, "zum Ende"},
                                            plan::Trenner(),             {"ID_Help", 34, "Hilfe <F1>"}};
        // The appended rows start behind the caller's two, hence the offset of 2.
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(zeilen[i + 2].Key, erwartet[i].Key) << i;
            EXPECT_EQ(zeilen[i + 2].Bild, erwartet[i].Bild) << i;
            EXPECT_EQ(zeilen[i + 2].Tip, erwartet[i].Tip) << i;
        }
    }
    // Without a step the tables' "Seite".
    EXPECT_EQ(plan::MitBlaetternUndHilfe({})[1].Tip, "Eine Seite zurück");
}

} // namespace
