// The trade mask opened from the trades table: address assignment through a
// scripted address source, saving, paging in the table's order, cancel,
// the Projektzuordnung, and deleting the last trade.
#include "plan/GEMaskeFrm.h"

#include "core/MainWindowLink.h"
#include "plan/GEAdressen.h"
#include "plan/GETabelleFrm.h"
#include "plan/GWSatz.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/base/Strings.h"

namespace {

// Answers the mask's address search and read by script.
class Adressen : public plan::GEAdressQuelle {
public:
    // gesuchtAb keeps the start text so a test can check what the mask passed on. nr is
    // overwritten in both cases, and a gewaehlt of 0 or less plays a search that ends without a
    // choice.
    bool suchen(const std::string& start, int32_t& nr) override
    {
        gesuchtAb = start;
        nr = gewaehlt;
        return gewaehlt > 0;
    }
    // Number 7 is the single address that can be read, matching the default of gewaehlt, so a
    // successful suchen leads to a readable address. For other numbers a stays as the caller had
    // it.
    bool lesen(int32_t nr, plan::GEAdresse& a) override
    {
        if (nr != 7)
            return false;
        a = adresse;
        return true;
    }
    // Just the stored number is trimmed, not the one asked for. With adresse.Nr "MAIER", asking
    // for "MAIER" gives 7 and true, while "XAVER" gives 0 and false.
    bool finden(const std::string& nr, int32_t& saNr) override
    {
        saNr = nr == base::Trim(adresse.Nr) ? 7 : 0;
        return saNr > 0;
    }
    int32_t gewaehlt = 7;
    std::string gesuchtAb;
    plan::GEAdresse adresse;
};

// Every test starts with the trades A, B and C in records 2, 3 and 4, because record 1 is the
// file's header. In ascending order table row r therefore shows record r + 1.
class GEMaskeTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        core::AktProjekt = pfad("Projekt");
        int32_t ind = 0;
        int16_t ch = oeffnen(pfad("Projekt.PGW"), core::DBZugriffRandom, ind);
        for (std::string nr : {"A", "B", "C"}) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(pfad("Projekt.PGW"), nr, core::SatzartGW, ch, ind, n, ok);
            // Read, change two fields, write back: the rest of the record stays as DB_AddNew laid
            // it out, which the byte comparisons further down rely on.
            plan::GWSatz s = plan::GWSatzLesen(ch, n);
            s.Bezeichnung = "Gewerk " + nr;
            s.ZHd = "Frau Huber";
            plan::GWSatzSchreiben(ch, n, s);
        }
        // The channel used for the setup is given up before a form opens the file, so the table
        // works on a channel of its own.
        core::DB_Close(ch, false);
        plan::setGEAdressen(&adressen);
    }
    void TearDown() override
    {
        // The registration outlives the fixture but adressen does not, so the pointer has to be
        // taken back here. The table is unloaded before the base TearDown, which closes all
        // channels; the other way round the form would unload with its channel already gone.
        plan::setGEAdressen(nullptr);
        if (plan::GETabelle().isLoaded())
            forms::Unload(plan::GETabelle());
        ListenTest::TearDown();
    }
    // Opens the mask for the trade in the given table row and runs play on it. The mask is shown
    // inside the click, so play has to be registered first and has to close the mask itself, by a
    // button or Escape. Once maske returns, the file and the table can be checked.
    void maske(int32_t row, std::function<void(plan::GEMaskeFrm&)> play)
    {
        // The table may already be open here. Its sort order survives the second Form_Open, and
        // the paging test depends on that.
        plan::GETabelle().Form_Open();
        plan::GETabelleFrm& t = plan::GETabelle();
        // Column and row just name the cell; the action is what makes it the active one, and the
        // menu command works on the active row.
        t.SS.setCol(1);
        t.SS.setRow(row);
        t.SS.setAction(grid::ActionActiveCell);
        ui.onShow<plan::GEMaskeFrm>("GEMaskeFrm", play);
        ui.click(t.menBearbeiten(4));
    }
    // Records count from 1, so record 3 starts at byte 1024. The file is read anew on each call
    // and shows what has really been written.
    std::string satz(int32_t n) { return lesen(pfad("Projekt.PGW")).substr(std::size_t(n - 1) * 512, 512); }
    Adressen adressen;
};

TEST_F(GEMaskeTest, AddressAssignmentCutsToTheFieldsAndKeepsZHd)
{
    // The first name has 35 characters against a field of 30, and the postcode 6 against a field
    // of 7, so one test covers both cutting and padding.
    adressen.adresse = {"MAIER", std::string(35, 'N'), "Bau GmbH", "Hauptstraße 1", "A-5310", "Mondsee",
                        "06232 1234", "06232 1235"};
    maske(2, [&](plan::GEMaskeFrm& f) {
        ui.type(f.Im(1), "MA");
        // The name does not fit the trade's 30 characters: it is said.
        ui.answerMsgBox(forms::vbOK, "„" + std::string(35, 'N') + "“ (30 Zeichen: „" + std::string(30, 'N') + "“)");
        // The search starts from what has been typed so far, here "MA", and not from a complete
        // number.
        ui.click(f.CSCmd(1));
        EXPECT_EQ(adressen.gesuchtAb, "MA");
        // A scripted answer that was never used would still be pending, so an empty script proves
        // that the message box did appear.
        EXPECT_TRUE(ui.pendingScript().empty());
        ui.click(f.Cmd(0));
    });
    // Row 2 is trade B, hence record 3. The address number starts at byte 53, the name at 63,
    // z.Hd. at 123, the postcode at 183 and the town at 190.
    std::string b = satz(3);
    EXPECT_EQ(b.substr(53, 10), "MAIER     ");
    EXPECT_EQ(b.substr(63, 30), std::string(30, 'N'));
    // The address carries no contact person, so the one written in SetUp has to survive the
    // assignment.
    EXPECT_EQ(b.substr(123, 30), pad("Frau Huber", 30));
    EXPECT_EQ(b.substr(183, 7), "A-5310 ");
    EXPECT_EQ(b.substr(190, 30), pad("Mondsee", 30));
    // From byte 284 to the end of the record are 512 - 284 = 228 bytes that the mask does not
    // edit; they must still be zero.
    EXPECT_EQ(b.substr(284), std::string(228, '\0'));
    // Saving also refreshes the table's row, and the cell shows the name as cut for the record,
    // not the 35 characters of the address.
    EXPECT_EQ(plan::GETabelle().SS.cellText(4, 2), std::string(30, 'N'));
}

// Another address number typed into "Nummer" and the field left: the
// fields take that address (z.Hd. stays); an unknown number is refused
// with its name and the number of the address shown comes back; leaving
// the field unchanged asks nothing.
TEST_F(GEMaskeTest, LeavingTheAddressNumberTakesThatAddressOrRefusesAnUnknownOne)
{
    adressen.adresse = {"MAIER", "Maier Bau", "GmbH", "Hauptstraße 1", "A-5310", "Mondsee", "06232 1234", "06232 1235"};
    maske(2, [&](plan::GEMaskeFrm& f) {
        f.Im(1).setText("");
        // A different name is put in first, so "Maier Bau" further down can only have come from
        // the address found.
        f.Im(2).setText("Huber Dach");
        ui.type(f.Im(1), "MAIER");
        // Moving the focus away from the number is what triggers the lookup; typing alone does not
        // change the other fields.
        ui.setFocus(f.Im(4));
        EXPECT_EQ(f.Im(2).Text(), "Maier Bau");
        EXPECT_EQ(f.Im(7).Text(), "Mondsee");
        EXPECT_EQ(f.Im(4).Text(), "Frau Huber");
        // Unchanged: nothing asked.
        ui.setFocus(f.Im(1));
        ui.setFocus(f.Im(5));
        // The list holds every box since the mask was opened, so this covers the successful lookup
        // as well as the unchanged field.
        EXPECT_TRUE(ui.messageBoxes().empty());
        // Unknown: refused, naming it; the firm keeps its number and address.
        ui.setFocus(f.Im(1));
        f.Im(1).setText("");
        ui.type(f.Im(1), "XAVER");
        ui.answerMsgBox(forms::vbOK, "Eine Adresse mit der Nummer „XAVER“ ist nicht vorhanden.");
        ui.setFocus(f.Im(5));
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_EQ(f.Im(1).Text(), "MAIER");
        EXPECT_EQ(f.Im(2).Text(), "Maier Bau");
        // Typed and stored with Ok before leaving the field: the same check.
        f.Im(1).setText("");
        ui.type(f.Im(1), "ZENZ");
        ui.answerMsgBox(forms::vbOK, "„ZENZ“ ist nicht vorhanden");
        ui.click(f.Cmd(0));
        EXPECT_TRUE(ui.pendingScript().empty());
    });
    // The refused "ZENZ" must not reach the file: what is stored is the number of the last address
    // found, together with that address's name.
    const std::string b = satz(3);
    EXPECT_EQ(b.substr(53, 10), "MAIER     ");
    EXPECT_EQ(b.substr(63, 30), pad("Maier Bau", 30));
    EXPECT_EQ(b.substr(123, 30), pad("Frau Huber", 30));
}

// Opened from the table, the mask has the focus in the designation: what
// is typed first goes there, also when it is opened a second time.
TEST_F(GEMaskeTest, TheMaskOpenedWithTheFocusElsewhereThanTheDesignation)
{
    // The first pass ends with a click on Cmd(1), so the second one shows that the focus is set on
    // each opening and not carried over from the last.
    for (int32_t row : {1, 2}) {
        SCOPED_TRACE(row);
        maske(row, [&](plan::GEMaskeFrm& f) {
            EXPECT_EQ(forms::Screen().ActiveControl(), &f.Im(0));
            ui.click(f.Cmd(1));
        });
    }
}

// The whole file is compared, header and neighbouring records included. A field padded differently
// or a lost reserve byte would show up here.
TEST_F(GEMaskeTest, OkWithoutChangeRewritesIdenticalBytes)
{
    std::string vorher = lesen(pfad("Projekt.PGW"));
    maske(1, [&](plan::GEMaskeFrm& f) {
        EXPECT_EQ(f.Im(0).Text(), "Gewerk A");
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(lesen(pfad("Projekt.PGW")), vorher);
}

TEST_F(GEMaskeTest, PagingSavesAndFollowsTheTableOrder)
{
    plan::GETabelle().Form_Open();
    // Row 0 is the header, and the first click on it sorts descending. Row 1 is now trade C,
    // although C is record 4 in the file.
    plan::GETabelle().SS.CellClick(1, 0);  // C B A
    maske(1, [&](plan::GEMaskeFrm& f) {
        EXPECT_EQ(f.L(1).Caption().substr(0, 1), "C");
        f.Im(0).setText("Maler");
        // Leaving a trade by paging stores it first, so "Maler" is written before B is loaded.
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.L(1).Caption().substr(0, 1), "B");
        // Alt+End goes to the last row of the table's order, which is A, and not to the last
        // record of the file.
        ui.press(f.Im(0), forms::vbKeyEnd, forms::vbAltMask);
        EXPECT_EQ(f.L(1).Caption().substr(0, 1), "A");
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.L(1).Caption().substr(0, 1), "A");  // stays on the last
        ui.press(f.Im(0), forms::vbKeyHome, forms::vbAltMask);
        EXPECT_EQ(f.L(1).Caption().substr(0, 1), "C");
        ui.click(f.Cmd(1));
    });
    // Closing with Cmd(1) came after the paging and does not take back what the paging had stored.
    // C is record 4 and stands in table row 1.
    EXPECT_EQ(satz(4).substr(10, 5), "Maler");
    EXPECT_EQ(plan::GETabelle().SS.cellText(2, 1).substr(0, 5), "Maler");
}

// Opens the same trade three times. Bytes 280 to 283 of its record hold where the chain with the
// path starts; 0 means that there is none.
TEST_F(GEMaskeTest, ProjektzuordnungChosenThenCancelledOrEmptied)
{
    maske(1, [&](plan::GEMaskeFrm& f) {
        // The dialog asks for the trade's LV file, not for a project.
        std::string titel, filter;
        ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
            titel = r.title;
            filter = r.filter;
            r.fileName = "/lv/Neu.PLV";
            return true;
        });
        ui.click(f.CSCmd(0));
        EXPECT_EQ(titel, "LV-Datei auswählen");
        EXPECT_EQ(filter, "Alle Dateien(*.PLV)|*.PLV");
        EXPECT_EQ(f.Text1.Text(), "/lv/Neu.PLV");
        ui.click(f.Cmd(1));
    });
    // The chosen path was just text in the mask. Closed with Cmd(1), neither the path nor a chain
    // start is stored.
    EXPECT_EQ(i32(satz(2), 280), 0);
    maske(1, [&](plan::GEMaskeFrm& f) {
        f.Text1.setText("/lv/Neu.PLV");
        ui.click(f.Cmd(0));
    });
    EXPECT_GT(i32(satz(2), 280), 0);
    maske(1, [&](plan::GEMaskeFrm& f) {
        // The path shown has made the way through the file: the record holds the start of the
        // chain, and the text is read back from there.
        EXPECT_EQ(f.Text1.Text(), "/lv/Neu.PLV");
        f.Text1.setText("");
        ui.press(f, forms::vbKeyEscape);  // closes and saves
    });
    // An emptied path puts the start back to 0 rather than pointing to an empty text.
    EXPECT_EQ(i32(satz(2), 280), 0);
}

// After each deletion the mask moves on to a remaining trade, so the same command can be clicked
// three times. The last record number falls from 4 to 1, leaving just the header.
TEST_F(GEMaskeTest, DeletingEveryTradeShowsEmptyFieldsAndWritesNoHeader)
{
    maske(1, [&](plan::GEMaskeFrm& f) {
        for (int i = 0; i < 3; ++i)
            ui.click(f.menBearbeiten(2));
        EXPECT_EQ(f.pPGWInd, 1);
        EXPECT_FALSE(f.Im(0).Enabled());
        // With no trade left, Ok must store nothing: the current record could only be number 1,
        // and writing the empty fields there would destroy the header.
        ui.click(f.Cmd(0));
    });
    std::string b = lesen(pfad("Projekt.PGW"));
    // The file shrinks with the deletions, from 4 records to 1. The header's first four bytes hold
    // the last record number, now 1.
    ASSERT_EQ(b.size(), 512u);
    EXPECT_EQ(i32(b, 0), 1);
}

} // namespace

namespace {

TEST_F(GEMaskeTest, ToolBarPagesFromAnyControlAndItsSearchFollowsTheFocus)
{
    maske(1, [&](plan::GEMaskeFrm& f) {
        ASSERT_EQ(f.ToBa.Tools().Count(), 12);
        auto tool = [&](const char* key) -> comctl::Tool& { return f.ToBa.Tools().Item(base::Variant(std::string(key))); };
        EXPECT_GE(f.L(0).Top(), f.TBPic.Height());
        ui.setFocus(f.Im(1));
        EXPECT_TRUE(tool("ID_SUCHEN").Enabled());
        EXPECT_EQ(tool("ID_SUCHEN").ToolTipText(), "Adresse suchen <F2>");
        EXPECT_EQ(f.menSuchen(0).Caption(), "&Adresse suchen");
        // This field has nothing to search for, so the tool is disabled and loses its tip; both
        // come back with the next searchable field.
        ui.setFocus(f.Im(5));
        EXPECT_FALSE(tool("ID_SUCHEN").Enabled());
        EXPECT_EQ(tool("ID_SUCHEN").ToolTipText(), "");
        ui.setFocus(f.Im(0));
        EXPECT_EQ(tool("ID_SUCHEN").ToolTipText(), "Gewerk suchen <F2>");
        // The focus rests on a button, not on a field, so paging must not depend on which control
        // is active.
        ui.setFocus(f.Cmd(0));
        f.ToBa.ButtonClick(tool("ID_PGDN"));
        EXPECT_EQ(f.L(1).Caption(), "B");
        f.ToBa.ButtonClick(tool("ID_END"));
        EXPECT_EQ(f.L(1).Caption(), "C");
        f.ToBa.ButtonClick(tool("ID_HOME"));
        EXPECT_EQ(f.L(1).Caption(), "A");
        ui.click(f.Cmd(0));
    });
}

} // namespace
