// The address window's list pages driven through the test backend: contact
// persons, contacts, branches and further addresses. Every change is stored
// and read back through a separate address object; a page whose changed flag
// is not set writes nothing.
#include "AdressTestSupport.h"

#include "address/ADRBearbeitenFrm.h"
#include "address/ADRSuchen3Frm.h"
#include "core/tests/Schreibabbruch.h"
#include "core/DlgParameter.h"
#include "platform/base/Strings.h"
#include "ui/DatumSucheFrm.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "controls/entrel/Entrel.h"
#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/YQLabel.h"

#include <algorithm>
#include <tuple>

using adrtest::AdressTest;

namespace {

// Takes status bar calls and drops them, so that the window can report while a test runs without a
// main window behind it.
struct StillerStatus : core::MainWindowLink {
    void StatusBar_Handler(int16_t, int32_t, int32_t, const std::string&) override {}
};

// Fixture for the window's list pages. A test first seeds addresses through adr, then calls
// öffnen(), which gives adr up, then works on the window and at last checks the files through
// lesen(). Seeding therefore has to come before öffnen(), or after a new open().
class SeitenTest : public AdressTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the copy below needs its working folder in dir.
        AdressTest::SetUp();
        core::G_InitZeichensaetze();
        // The link points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        core::setMainWindowLink(&status);
        // copy_file without options fails if the target already exists, so each test relies on a
        // folder that does not yet hold this list.
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv",
                                   dir + "ADR_Ländercodes.csv");
        open();
    }
    // Runs after a failed ASSERT too, so it can't assume that the test unloaded its window. The
    // window goes first, while the status link and the folder still exist; the base class cleans
    // up last.
    void TearDown() override
    {
        // AdressFenster() hands out the same window to each caller. One left loaded would carry
        // its address and its changed flags into the next test.
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        if (f.isLoaded())
            forms::Unload(f);
        ui::setTextFrmEditor(alterEditor);
        core::setMainWindowLink(nullptr);
        AdressTest::TearDown();
    }
    // Switches from seeding to driving the window. Afterwards adr is null, which is why tests that
    // seed again inside a loop check it and call open().
    address::ADRBearbeitenFrm& öffnen()
    {
        // The seeding object is closed before the window opens, so the window works on what was
        // stored and not beside a second open address object.
        adr->CloseADR();
        adr.reset();
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        f.Form_Open();
        EXPECT_TRUE(f.isLoaded());
        return f;
    }
    // The window showing the address with this match code.
    address::ADRBearbeitenFrm& zeigen(address::ADRBearbeitenFrm& f, const std::string& match)
    {
        // The search gets its own copy, so match is still unchanged when it is compared with the
        // caption below.
        std::string m = match;
        // Stores first, so pending edits go to the address shown until now and not to the one
        // about to be loaded.
        f.StoreADR();
        // The search result is used directly as the current record number. An unknown match code
        // shows up only as a failed caption check, and the test runs on after it.
        f.setAktSaNr(f.adr()->SucheADR(m, 0));
        f.ShowADR();
        EXPECT_EQ(f.LMatch.Caption(), match);
        return f;
    }
    // A reader of its own, positioned on the address with this match code.
    std::unique_ptr<address::ADRV3Cls> lesen(const std::string& match)
    {
        // A new object has to fetch its data from the files, so what it returns was really stored
        // and is not just held in the window's memory. The caller closes it.
        auto r = std::make_unique<address::ADRV3Cls>();
        EXPECT_TRUE(r->OpenADR(102));
        std::string m = match;
        std::int32_t n = r->SucheADR(m, 0);
        // A number above 0 means found. The check does not end the helper, so GetADR is still
        // called after a failure.
        EXPECT_GT(n, 0) << match;
        r->GetADR(n);
        return r;
    }
    // Contact persons (salutation, first name, surname) of the current address.
    void personen(const std::vector<std::array<const char*, 3>>& p)
    {
        std::int16_t n = 0;
        // Gets the list before changing it; the count is not needed here. Persons are numbered
        // from 1 while p starts at 0, so p[0] becomes person 1.
        adr->GetAnspPers(n);
        for (std::size_t i = 0; i < p.size(); ++i) {
            adr->setApAnr(std::int32_t(i + 1), p[i][0]);
            adr->setApNam1(std::int32_t(i + 1), p[i][1]);
            adr->setApNam2(std::int32_t(i + 1), p[i][2]);
        }
        // The list is put first and the address record last. Both calls are needed for the persons
        // to be found again through the record.
        adr->PutAnspPers();
        adr->PutADR();
    }
    // Contacts (date, topic, who) of the current address.
    void kontakte(const std::vector<std::array<const char*, 3>>& k)
    {
        std::int16_t n = 0;
        // Same order as in personen(): get the list, set entries from 1 upwards, put the list,
        // then put the record.
        adr->GetKont(n);
        for (std::size_t i = 0; i < k.size(); ++i) {
            adr->setKoDat(std::int32_t(i + 1), k[i][0]);
            adr->setKoThem(std::int32_t(i + 1), k[i][1]);
            adr->setKoWer(std::int32_t(i + 1), k[i][2]);
        }
        adr->PutKont();
        adr->PutADR();
    }
    // Column first, then row: zelle(ss, 4, 2) is the fourth column of the second row.
    static std::string zelle(grid::Spread& ss, std::int32_t c, std::int32_t r) { return ss.cellText(c, r); }
    // Makes row r the active one, in column 1. Tests that go on to use the detail fields also call
    // ShowContactPersonRow or ShowContactRow for that row.
    static void aktiv(grid::Spread& ss, std::int32_t r)
    {
        ss.setCol(1);
        ss.setRow(r);
        ss.setAction(grid::ActionActiveCell);
    }

    StillerStatus status;
    // Installs an empty editor while the fixture is constructed, before SetUp, and keeps the one
    // it replaces so that TearDown can put it back.
    ui::TextFrmEditor alterEditor = ui::setTextFrmEditor({});
};

// ---------------------------------------------------------------- contact persons

TEST_F(SeitenTest, AFirstNameTypedWithEmptySalutationIsStoredAndShownTrimmedAgain)
{
    // Column 1 of the grid is a display name joined from salutation, first name and surname. With
    // an empty salutation the joining blank leads, giving " Eva Berger" until the address is
    // stored and shown again.
    add("AAA", "Firma");
    personen({{"Herr", "Max", "Huber"}, {"", "", "Berger"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    aktiv(f.SSAnsp, 2);
    // Filling the detail fields from the grid must not count as a change, which the next check
    // confirms before anything is typed.
    f.ShowContactPersonRow(2);
    EXPECT_FALSE(f.AnspChanged());
    // Field k of Im3 feeds grid column k + 2: the first name goes from field 1 to column 3, and
    // the birthday further below from field 5 to column 7.
    ui.type(f.Im3(1), "Eva");
    EXPECT_TRUE(f.AnspChanged());
    EXPECT_EQ(zelle(f.SSAnsp, 1, 2), " Eva Berger");  // untrimmed while typing
    EXPECT_EQ(zelle(f.SSAnsp, 3, 2), "Eva");
    f.StoreADR();
    EXPECT_FALSE(f.AnspChanged());
    {
        auto r = lesen("AAA");
        std::int16_t n = 0;
        r->GetAnspPers(n);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(r->apNam1(2), "Eva");
        EXPECT_EQ(r->apNam2(2), "Berger");
        // Person 1 was not touched and must come back unchanged from a store that writes the whole
        // list.
        EXPECT_EQ(r->apNam1(1), "Max");
        r->CloseADR();
    }
    // Rebuilds the grid from the stored address; only then is the leading blank gone from the
    // display name.
    f.ShowADR();
    EXPECT_EQ(zelle(f.SSAnsp, 1, 2), "Eva Berger");
}

// The visible detail fields of page 3 beside the visible label with this
// caption, left to right: each overlaps the label's line and starts right
// of the label's end.
std::vector<entrel::Entrel*> felderNeben(address::ADRBearbeitenFrm& f, const std::string& caption)
{
    // First pass: find the label. Both label classes are tried because a caption may sit on a
    // plain label or on a link label, and hidden controls are skipped since other pages may use
    // the same caption.
    const forms::Control* label = nullptr;
    for (forms::Control* c : f.Controls()) {
        if (!c->Visible())
            continue;
        const auto* l = dynamic_cast<const widgora::YQLabel*>(c);
        const auto* ll = dynamic_cast<const widgora::LinkLabelCtl*>(c);
        if ((l && l->Caption() == caption) || (ll && ll->Caption() == caption)) {
            // A second match is reported, and the search goes on with the later label.
            EXPECT_EQ(label, nullptr) << "two labels " << caption;
            label = c;
        }
    }
    std::vector<entrel::Entrel*> felder;
    if (!label) {
        ADD_FAILURE() << "no label " << caption;
        return felder;
    }
    // The label's vertical centre decides which line a field is on. A label at 100 with height 20
    // has its centre at 110, so a field reaching from 95 to 125 is beside it and one starting at
    // 115 is not.
    const double mitte = label->Top() + label->Height() / 2;
    for (forms::Control* c : f.Controls()) {
        auto* e = dynamic_cast<entrel::Entrel*>(c);
        if (e && e->Visible() && e->Name() == "Im3" && e->Top() <= mitte && mitte <= e->Top() + e->Height() &&
            e->Left() >= label->Left() + label->Width())
            felder.push_back(e);
    }
    // Controls() need not follow the layout, so the fields are sorted by their left edge. There is
    // no limit to the right, which is why the caller compares the number of fields with what it
    // expects.
    std::sort(felder.begin(), felder.end(), [](auto* a, auto* b) { return a->Left() < b->Left(); });
    return felder;
}

// Types by what the user sees and checks by what the file holds, so a field wired to the wrong
// column fails even if the grid looks right. Person 2 is a new row after the seeded one.
TEST_F(SeitenTest, EveryContactPersonFieldTypedBesideItsLabelIsStoredInThatField)
{
    add("GRUBER", "Hochbau Gruber");
    personen({{"Herr", "Max", "Huber"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    aktiv(f.SSAnsp, 2);
    f.ShowContactPersonRow(2);
    // Label, texts typed into its fields left to right, and the stored
    // field that each must land in.
    struct Fall {
        const char* label;
        std::vector<const char*> getippt;
        // Getters of the address object that take a person number; they are called below on the
        // reader for person 2. Entry k belongs to the k-th field from the left.
        std::vector<std::string (address::ADRV3Cls::*)(std::int32_t) const> gespeichert;
        std::vector<const char*> erwartet;
    };
    using A = address::ADRV3Cls;
    // Expected texts equal the typed ones except for the birthday, where the mask turns the digits
    // 03071981 into 03.07.1981. The two phone numbers share one label and must keep their
    // left-to-right order.
    const Fall fälle[] = {
        {"Anrede", {"Frau"}, {&A::apAnr}, {"Frau"}},
        {"Vorname", {"Jolanda"}, {&A::apNam1}, {"Jolanda"}},
        {"Nachname", {"Maier-Öztürk"}, {&A::apNam2}, {"Maier-Öztürk"}},
        {"Funktion", {"Bauleiterin"}, {&A::apFkt}, {"Bauleiterin"}},
        {"Abteilung", {"Hochbau"}, {&A::apAbt}, {"Hochbau"}},
        {"Geburtsdatum", {"03071981"}, {&A::apGDat}, {"03.07.1981"}},
        {"Telefon", {"+43 316 4711-0", "+43 664 1234567"}, {&A::apTel1, &A::apTel2}, {"+43 316 4711-0", "+43 664 1234567"}},
        {"E-Mail", {"j.maier@hochbau-gruber.at"}, {&A::apEmail}, {"j.maier@hochbau-gruber.at"}},
        {"Fax", {"+43 316 4711-99"}, {&A::apFax}, {"+43 316 4711-99"}},
        {"Geschlecht", {"w"}, {&A::apSex}, {"w"}},
        {"Hobby", {"Bergsteigen"}, {&A::apHob}, {"Bergsteigen"}},
        {"Kennung", {"JM-001"}, {&A::apKenn}, {"JM-001"}},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.label);
        std::vector<entrel::Entrel*> felder = felderNeben(f, c.label);
        // Ends the test on a mismatch, because the loop below uses the field index for the typed
        // texts as well.
        ASSERT_EQ(felder.size(), c.getippt.size());
        for (std::size_t k = 0; k < felder.size(); ++k)
            ui.type(*felder[k], c.getippt[k]);
    }
    f.StoreADR();
    auto r = lesen("GRUBER");
    std::int16_t n = 0;
    r->GetAnspPers(n);
    ASSERT_EQ(n, 2);
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.label);
        for (std::size_t k = 0; k < c.gespeichert.size(); ++k)
            EXPECT_EQ(((*r).*(c.gespeichert[k]))(2), c.erwartet[k]);
    }
    EXPECT_EQ(r->apNam2(1), "Huber");  // the first person stays as it was
    r->CloseADR();
}

// A child process stores a change of name, note, contact person and contact
// through the window and is killed before its n-th write, for every n until
// the store gets through: a reader then finds the old address whole or the
// new one whole, never a new note beside the old record. A window that does
// not hold the lock (another user's, which it declined to take over) hands
// its changes over into new blocks but writes no record: the old address
// stays whole at every point, and so does the other user's lock. Each child
// is waited for with a bound, never with a pause.
TEST_F(SeitenTest, AStoreKilledBeforeAnyOfItsWritesLeavesTheOldAddressOrTheNewOneWhole)
{
    add("AAA", "Alt");
    // Name, note, person and contact all start out with an old value, so each part can show on its
    // own which state it belongs to.
    personen({{"Herr", "Max", "Alt"}});
    kontakte({{"01.02.2024", "Thema alt", "TESTER"}});
    (void)adr->AnmTxt();
    adr->setAnmTxt("Notiz alt");
    adr->PutADR();
    adr->CloseADR();
    adr.reset();
    // The files are closed before their bytes are read, so the two images hold the complete
    // starting state.
    dateienSchliessen();
    const std::string adrVorher = adrBytes(), adfAlt = adfBytes();
    // With an empty lock field the window stores; with "OTHER" in it, and the take-over declined,
    // the record has to stay as it is.
    struct Fall {
        const char* halter;  // lock field on file before the store
        bool speichert;
    } fälle[] = {{"", true}, {"OTHER", false}};
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::string("lock held by '") + fall.halter + "'");
        std::string adrAlt = adrVorher;
        // Overwrites the lock field in the file image. Records are 896 bytes long and the address
        // is number 3, so two records lie before it: 2 * 896 + 739 = 2531. Padding to 6 characters
        // keeps the image the same length.
        adrAlt.replace(2 * 896 + 739, 6, adrtest::pad(fall.halter, 6));
        const int status = core::test::vorJedemSchreibenSterben(
            400,
            [&](int n) {
                // Both files are put back for each n, because the child before may have been
                // killed with only part of its writes done.
                adrtest::writeFile(dir + "STAMM___.ADR", adrAlt);
                adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
                // Only the foreign lock raises this question, so the answer is prepared for that
                // case alone.
                if (!fall.speichert)
                    ui.answerMsgBox(forms::vbNo, "Adresse übernehmen?");
                address::ADRBearbeitenFrm& f = address::AdressFenster();
                f.Form_Open();
                f.Im(3).setText("Neu");
                f.TX.setText("Notiz neu");
                // The texts are set by the program here, so the changed flags are set by hand. A
                // part whose flag is not set would not be written, and the test would miss its
                // writes.
                f.AnmChanged() = true;
                f.SSAnsp.SetText(4, 1, base::Variant(std::string("Neu")));
                f.AnspChanged() = true;
                f.SSKont.SetText(4, 1, base::Variant(std::string("Thema neu")));
                f.KontChanged() = true;
                // Armed after the window is open and filled, so that n counts the writes of the
                // store and not those of the preparation.
                core::test::vorDemSchreibenSterben(n);
                f.StoreADR();
                return 0;
            },
            [&](int n, int status) {
                SCOPED_TRACE("killed before write " + std::to_string(n));
                address::ADRV3Cls r;
                ASSERT_TRUE(r.OpenADR(102));
                std::string m = "AAA";
                std::int32_t nr = r.SucheADR(m, 0);
                ASSERT_EQ(nr, 3);
                r.GetADR(nr);
                // The name in the record decides which state is expected. Note, person and contact
                // must then all belong to that same state; a mixture fails.
                const bool neu = r.Nam1() == "Neu";
                if (!neu) {
                    EXPECT_EQ(r.Nam1(), "Alt");
                }
                EXPECT_EQ(r.AnmTxt(), neu ? "Notiz neu" : "Notiz alt");
                std::int16_t anzahl = 0;
                r.GetAnspPers(anzahl);
                ASSERT_EQ(anzahl, 1);
                EXPECT_EQ(r.apNam2(1), neu ? "Neu" : "Alt");
                r.GetKont(anzahl);
                ASSERT_EQ(anzahl, 1);
                EXPECT_EQ(r.koThem(1), neu ? "Thema neu" : "Thema alt");
                // Status 0 means the child came through the store. The new address must then be on
                // file if the window held the lock, and the old one if it did not.
                if (status == 0) {
                    EXPECT_EQ(neu, fall.speichert);
                }
                if (!fall.speichert) {
                    EXPECT_FALSE(neu);
                    EXPECT_EQ(r.LockFlg(), fall.halter);
                }
                r.CloseADR();
                // Closes the files again before the next child replaces them.
                dateienSchliessen();
            });
        // The series has to end with a child that finished its store; otherwise not every write
        // was reached.
        EXPECT_EQ(status, 0);
    }
}

// The cases build on one another, since the grid is not reloaded between them: the second swaps
// rows 1 and 2, and the third swaps them back for the two that follow.
TEST_F(SeitenTest, UpAndDownStopAtTheEndsAndAtUnnamedRows)
{
    add("AAA", "Firma");
    personen({{"", "Anna", "A"}, {"", "Bert", "B"}, {"", "", ""}, {"", "Carl", "C"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    struct Fall {
        std::int32_t zeile;
        const char* tool;
        std::int32_t danach;  // active row afterwards
        const char* zeile1;   // display name in row 1 afterwards
        const char* zeile2;
        bool geändert;
    } fälle[] = {
        {1, "ID_UP", 1, "Anna A", "Bert B", false},
        {2, "ID_UP", 1, "Bert B", "Anna A", true},
        {1, "ID_DOWN", 2, "Anna A", "Bert B", true},  // back again
        {2, "ID_DOWN", 2, "Anna A", "Bert B", false},  // row 3 is unnamed
        {4, "ID_DOWN", 4, "Anna A", "Bert B", false},  // row 5 is empty
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::to_string(c.zeile) + " " + c.tool);
        // Cleared per case, so the flag shows whether this one move changed something. Stopping at
        // an end must leave it unset.
        f.AnspChanged() = false;
        aktiv(f.SSAnsp, c.zeile);
        f.AnspVerschieben(c.tool);
        EXPECT_EQ(f.SSAnsp.ActiveRow(), c.danach);
        EXPECT_EQ(zelle(f.SSAnsp, 1, 1), c.zeile1);
        EXPECT_EQ(zelle(f.SSAnsp, 1, 2), c.zeile2);
        EXPECT_EQ(f.AnspChanged(), c.geändert);
    }
    // Bert is back in row 2 after two swaps. His surname in column 4 must have travelled with the
    // display name, as the detail data would otherwise belong to another person.
    EXPECT_EQ(zelle(f.SSAnsp, 4, 2), "B");  // the hidden columns moved with the person
}

// The grid keeps its 100 rows: P5 moves from row 5 to 6, P99 from 99 to 100, and P100 has no row
// left.
TEST_F(SeitenTest, InsertingIntoAFullListOfContactPersonsDropsRowHundred)
{
    add("AAA", "Firma");
    std::int16_t vorher = 0;
    adr->GetAnspPers(vorher);
    for (std::int32_t i = 1; i <= 100; ++i)
        adr->setApNam2(i, "P" + std::to_string(i));
    adr->PutAnspPers();
    adr->PutADR();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    aktiv(f.SSAnsp, 5);
    ui.press(f.SSAnsp, forms::vbKeyInsert, forms::vbAltMask);
    EXPECT_EQ(f.SSAnsp.MaxRows(), 100);
    EXPECT_EQ(zelle(f.SSAnsp, 4, 5), "");
    EXPECT_EQ(zelle(f.SSAnsp, 4, 6), "P5");
    EXPECT_EQ(zelle(f.SSAnsp, 4, 100), "P99");
    EXPECT_TRUE(f.AnspChanged());
    f.StoreADR();
    auto r = lesen("AAA");
    std::int16_t n = 0;
    r->GetAnspPers(n);
    // The empty row 5 counts as an entry because named persons follow it, so the list stays at 100
    // and P99 keeps position 100.
    EXPECT_EQ(n, 100);
    EXPECT_EQ(r->apNam2(5), "");
    EXPECT_EQ(r->apNam2(100), "P99");
    r->CloseADR();
}

TEST_F(SeitenTest, RowCommandsDoNothingWhileTheAddressIsReadOnly)
{
    add("AAA", "Firma");
    personen({{"", "Anna", "A"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    // Puts the window into its read-only state; Alt+Delete on the first person must then change
    // neither the grid nor the flag.
    f.SetViewState();
    ui.press(f.SSAnsp, forms::vbKeyDelete, forms::vbAltMask);
    EXPECT_EQ(zelle(f.SSAnsp, 1, 1), "Anna A");
    EXPECT_FALSE(f.AnspChanged());
}

// The handler stands in for the user and has to be registered before F2 opens the form. It sets
// the date and hides the form, which hands control back to the window.
TEST_F(SeitenTest, TheBirthdayPickerWritesItsDateIntoTheGrid)
{
    add("AAA", "Firma");
    personen({{"", "Anna", "A"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [](ui::DatumSucheFrm& d) {
        d.Datum = "03.04.1970";
        d.Hide();
    });
    ui.press(f.Im3(5), forms::vbKeyF2);
    EXPECT_EQ(zelle(f.SSAnsp, 7, 1), "03.04.1970");
    EXPECT_TRUE(f.AnspChanged());
}

// The editor reports back through the dialog parameters: the first holds the text, the second is 0
// for cancelled and -1 for accepted. Column 25 holds the start of the note's chain, with "0" for
// no note.
TEST_F(SeitenTest, TheNoteOfAPersonIsWrittenAtOnceAndItsChainStoredWithTheAddress)
{
    add("AAA", "Firma");
    personen({{"", "Anna", "A"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(3);
    // Cancelled: nothing changes.
    ui::setTextFrmEditor([] {
        core::DlgParameterReset();
        core::DlgParameter(1) = base::Variant(std::string("verworfen"));
        core::DlgParameter(2) = base::Variant(std::int16_t(0));
    });
    f.CmdAnspAnm.Click();
    EXPECT_EQ(zelle(f.SSAnsp, 25, 1), "0");
    EXPECT_FALSE(f.AnspChanged());
    ui::setTextFrmEditor([] {
        core::DlgParameterReset();
        core::DlgParameter(1) = base::Variant(std::string("ruft gern an"));
        core::DlgParameter(2) = base::Variant(std::int16_t(-1));
    });
    f.CmdAnspAnm.Click();
    // The start number is there before the address is stored, so the text itself is already
    // written. StoreADR then saves the person list that refers to it.
    EXPECT_NE(zelle(f.SSAnsp, 25, 1), "0");
    EXPECT_TRUE(f.AnspChanged());
    f.StoreADR();
    auto r = lesen("AAA");
    std::int16_t n = 0;
    r->GetAnspPers(n);
    // The reader follows the stored start number to the text, which proves that number and chain
    // belong together.
    std::int32_t start = r->apzAnm(1);
    std::string text;
    r->apAnmTxt(1, start, text);
    EXPECT_EQ(text, "ruft gern an");
    r->CloseADR();
}

TEST_F(SeitenTest, AStoreWithoutChangedFlagsWritesNoChain)
{
    add("AAA", "Firma");
    personen({{"", "Anna", "A"}});
    kontakte({{"01.02.2026", "Angebot", "ich"}});
    address::ADRBearbeitenFrm& f = öffnen();
    // Taken after the window is open, so only the page changes, stores and reloads below are
    // compared.
    const std::string vorher = adfBytes();
    for (std::int16_t seite : {2, 3, 4, 5}) {
        SCOPED_TRACE(seite);
        f.ZeigeSeite(seite);
        f.StoreADR();
        f.ShowADR();
    }
    EXPECT_EQ(adfBytes(), vorher);
}

// ---------------------------------------------------------------- contacts

TEST_F(SeitenTest, ContactTimesOfMidnightAreEmpty)
{
    // Typing 0000 clears a time, while one minute past midnight and 24:00 are kept. Field 1 goes
    // to column 2 and field 6 to column 8, and both follow the same rule.
    add("AAA", "Firma");
    kontakte({{"01.02.2026", "Angebot", "ich"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(5);
    struct Fall {
        std::int16_t feld;
        std::int32_t spalte;
        const char* getippt;
        const char* zelle;
    } fälle[] = {{1, 2, "0000", ""}, {1, 2, "0930", "09:30"}, {1, 2, "2400", "24:00"}, {6, 8, "0000", ""},
                 {6, 8, "0001", "00:01"}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::string(c.getippt) + " in " + std::to_string(c.feld));
        // Emptied first, as the cases share a field and the digits would otherwise meet the time
        // left by the case before.
        f.Im5(c.feld).setText("");
        ui.type(f.Im5(c.feld), c.getippt);
        EXPECT_EQ(zelle(f.SSKont, c.spalte, 1), c.zelle);
    }
}

// Below two contacts there is nothing to reorder, so the changed flag must stay unset. With three,
// the topics come out as Alpha, Mitte, Zeta.
TEST_F(SeitenTest, SortingByAHeaderClickSortsOnlyTheFilledContacts)
{
    struct Fall {
        std::vector<std::array<const char*, 3>> kontakte;
        bool sortiert;
    } fälle[] = {
        {{}, false},
        {{{"05.05.2026", "Nur", "x"}}, false},
        {{{"05.05.2026", "Zeta", "x"}, {"01.01.2026", "Alpha", "y"}, {"03.03.2026", "Mitte", "z"}}, true},
    };
    int nr = 0;
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.kontakte.size());
        // öffnen() gave adr up in the round before, so it is opened again for seeding.
        if (!adr)
            open();
        add("M" + std::to_string(++nr), "Firma");
        kontakte(c.kontakte);
        // From the second round on there are several addresses, so the one just added is brought
        // up by its match code.
        address::ADRBearbeitenFrm& f = zeigen(öffnen(), "M" + std::to_string(nr));
        f.ZeigeSeite(5);
        f.SSKont.userSort(4);  // topic
        EXPECT_EQ(f.SSKont.MaxRows(), 100);
        EXPECT_EQ(f.KontChanged(), c.sortiert);
        if (c.sortiert) {
            EXPECT_EQ(zelle(f.SSKont, 4, 1), "Alpha");
            EXPECT_EQ(zelle(f.SSKont, 4, 2), "Mitte");
            EXPECT_EQ(zelle(f.SSKont, 4, 3), "Zeta");
            // Alpha's date has moved to row 1 as well: whole rows are sorted, not just the topic
            // column.
            EXPECT_EQ(zelle(f.SSKont, 1, 1), "01.01.2026");
            // The empty rows stay behind the filled ones. Had they been sorted too, they would
            // have come before Alpha.
            EXPECT_EQ(zelle(f.SSKont, 4, 4), "");
            f.StoreADR();
            auto r = lesen(f.LMatch.Caption());
            std::int16_t n = 0;
            r->GetKont(n);
            EXPECT_EQ(n, 3);
            EXPECT_EQ(r->koThem(1), "Alpha");
            EXPECT_EQ(r->koThem(3), "Zeta");
            r->CloseADR();
        }
        forms::Unload(f);
    }
}

// The lists also change when the program shows a row, so only a choice made with the focus in the
// list may reach the grid.
TEST_F(SeitenTest, ContactListsWriteOnlyWhenTheUserChoosesAndAreStored)
{
    add("AAA", "Firma");
    kontakte({{"01.02.2026", "Angebot", "ich"}});
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(5);
    EXPECT_EQ(f.Cmb5(0).ListIndex(), 0);  // "unbekannt" for a row without a kind
    aktiv(f.SSKont, 2);
    f.ShowContactRow(2);
    for (std::int16_t i = 0; i <= 2; ++i)
        EXPECT_EQ(f.Cmb5(i).Text(), "unbekannt") << i;  // an empty row
    aktiv(f.SSKont, 1);
    f.ShowContactRow(1);
    f.Cmb5(2).setListIndex(1);  // set by the program: the grid keeps its value
    EXPECT_EQ(zelle(f.SSKont, 11, 1), "0");
    EXPECT_FALSE(f.KontChanged());
    // Focus and selection together make this a user's choice; index 2 then arrives in column 11,
    // which index 1 set by the program did not.
    ui.setFocus(f.Cmb5(2));
    ui.select(f.Cmb5(2), 2);
    ui.setFocus(f.Cmb5(1));
    ui.select(f.Cmb5(1), 1);
    EXPECT_EQ(zelle(f.SSKont, 11, 1), "2");
    EXPECT_TRUE(f.KontChanged());
    ui.setFocus(f.Im5(2));
    // Places the cursor behind the 7 letters of "Angebot" with nothing selected and insert mode
    // on, so typing " neu" gives "Angebot neu" and overwrites nothing.
    f.Im5(2).ctrl().setSelLength(0);
    f.Im5(2).ctrl().setSelStart(7);
    f.Im5(2).ctrl().setInsert(true);
    ui.type(f.Im5(2), " neu");
    f.StoreADR();
    auto r = lesen("AAA");
    std::int16_t n = 0;
    r->GetKont(n);
    EXPECT_EQ(r->KontaktStatus(r->koStat(1)), "Erledigt");
    EXPECT_EQ(r->KontaktArten(r->konxtArt(1)), "Telefon");
    EXPECT_EQ(r->koThem(1), "Angebot neu");
    r->CloseADR();
}

// The unnamed person 2 stays in the list as an empty line because a named one follows. List row
// and person number therefore agree, and row 3 is Berger.
TEST_F(SeitenTest, TheContactPersonChooserListsUpToTheLastNamedPerson)
{
    struct Fall {
        std::vector<std::array<const char*, 3>> personen;
        std::vector<std::string> liste;  // shown entries; empty: no chooser
    } fälle[] = {
        {{}, {}},
        {{{"Herr", "Max", "Huber"}, {"", "", ""}, {"", "Eva", "Berger"}}, {"Herr Max Huber", "", "Eva Berger"}},
    };
    int nr = 0;
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.liste.size());
        if (!adr)
            open();
        add("M" + std::to_string(++nr), "Firma");
        personen(c.personen);
        kontakte({{"01.02.2026", "Angebot", "ich"}});
        address::ADRBearbeitenFrm& f = zeigen(öffnen(), "M" + std::to_string(nr));
        f.ZeigeSeite(5);
        std::vector<std::string> gezeigt;
        // Registered only where a chooser is expected. In the case without persons, F2 must open
        // nothing and leave the cell empty.
        if (!c.liste.empty()) {
            ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
                // Reads the last column, which holds the shown name, and cuts its trailing blanks.
                for (std::int32_t r = 1; r <= v.SS.MaxRows(); ++r)
                    gezeigt.push_back(base::RTrim(v.SS.cellText(v.SS.MaxCols(), r)));
                v.SS.setRow(3);
                v.SS.setCol(1);
                v.SS.setAction(grid::ActionActiveCell);
                ui.press(v.SS, forms::vbKeyReturn);
            });
        }
        ui.press(f.Im5(3), forms::vbKeyF2);
        EXPECT_EQ(gezeigt, c.liste);
        EXPECT_EQ(zelle(f.SSKont, 5, 1), c.liste.empty() ? "" : "Eva Berger");
        forms::Unload(f);
    }
}

// ---------------------------------------------------------------- branches

TEST_F(SeitenTest, ANumberTypedAndEnterShowsItsNameAndMovesToTheNextRow)
{
    add("AAA", "Firma");
    // Tables count from 1, so size 2 means one usable row. The first text of each row is likewise
    // a placeholder for column 0.
    address::Tabelle<3> verzeichnis(2);
    verzeichnis[1] = {"", "M10", "Maurer", ""};
    adr->PutBRA(verzeichnis);
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(2);
    ASSERT_TRUE(f.It.Visible());
    EXPECT_EQ(f.SSBra.Row(), 1);
    // Lower case is turned into upper case while typing, so the number matches the directory entry
    // M10.
    ui.type(f.It, "m10");
    EXPECT_EQ(f.It.Text(), "M10");
    // Enter takes the number into the grid, fills in the name from the directory and moves the
    // editor to column 1 of the next row.
    ui.press(f.It, forms::vbKeyReturn);
    EXPECT_EQ(zelle(f.SSBra, 1, 1), "M10");
    EXPECT_EQ(zelle(f.SSBra, 2, 1), "Maurer");
    EXPECT_EQ(f.SSBra.Row(), 2);
    EXPECT_EQ(f.SSBra.Col(), 1);
    ui.type(f.It, "X99");  // not in the directory: stored with an empty name
    ui.press(f.It, forms::vbKeyDown);
    EXPECT_EQ(zelle(f.SSBra, 2, 2), "");
    EXPECT_TRUE(f.BraChanged());
    f.StoreADR();
    auto r = lesen("AAA");
    address::Tabelle<2> bra(61);
    std::int16_t n = 0;
    r->GetAdrBra(bra, n);
    EXPECT_EQ(n, 2);
    // Branch numbers are stored padded to 6 characters: M10 comes back with three blanks. Other
    // tests trim before comparing.
    EXPECT_EQ(bra[1][1], "M10   ");
    EXPECT_EQ(bra[2][1], "X99   ");
    r->CloseADR();
}

// With nothing to choose from, the editor has to stay visible in the same row and keep the focus,
// so that typing can go on.
TEST_F(SeitenTest, F2OnAnEmptyBranchDirectoryOpensNothingAndTheEditorComesBack)
{
    add("AAA", "Firma");
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(2);
    f.SSBra.setRow(3);
    f.BraCellEditor(2);
    f.BraCellEditor(1);
    ui.press(f.It, forms::vbKeyF2);  // no chooser: the backend fails on one
    EXPECT_TRUE(f.It.Visible());
    EXPECT_EQ(f.SSBra.Row(), 3);
    EXPECT_EQ(f.ActiveControl(), &f.It);
}

// The grid keeps its 60 rows: B5 moves to row 6, B59 to row 60, and B60 drops out.
TEST_F(SeitenTest, AltInsertOnRowFiveMovesTheBranchesDownAndRowSixtyDropsOut)
{
    add("AAA", "Firma");
    {
        address::Tabelle<2> t(61);
        std::int16_t n = 0;
        adr->GetAdrBra(t, n);
    }
    // Index 0 is not used; the branches stand at 1 to 60.
    std::vector<std::string> liste(61);
    for (std::int32_t i = 1; i <= 60; ++i)
        liste[std::size_t(i)] = "B" + std::to_string(i);
    adr->PutAdrBra(liste);
    adr->PutADR();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(2);
    f.BraCellEditor(2);
    f.SSBra.setRow(5);
    aktiv(f.SSBra, 5);
    f.BraCellEditor(1);
    ui.press(f.It, forms::vbKeyInsert, forms::vbAltMask);
    EXPECT_EQ(f.SSBra.MaxRows(), 60);
    EXPECT_EQ(base::RTrim(zelle(f.SSBra, 1, 5)), "");
    EXPECT_EQ(base::RTrim(zelle(f.SSBra, 1, 6)), "B5");
    EXPECT_EQ(base::RTrim(zelle(f.SSBra, 1, 60)), "B59");
    EXPECT_TRUE(f.BraChanged());
    f.StoreADR();
    auto r = lesen("AAA");
    address::Tabelle<2> bra(61);
    std::int16_t n = 0;
    r->GetAdrBra(bra, n);
    // The count covers filled branches only. Row 5 is empty, so it is 59 although B59 is stored at
    // position 60.
    EXPECT_EQ(n, 59);
    EXPECT_EQ(base::RTrim(bra[60][1]), "B59");
    r->CloseADR();
}

// Deletes the selected 3 characters of M10 in the editor without leaving the cell. The key must
// set the changed flag by itself, so that the store writes the emptied list.
TEST_F(SeitenTest, ThePlainDeleteKeyInTheBranchEditorWasLostOnTheNextStore)
{
    add("AAA", "Firma");
    {
        address::Tabelle<2> t(61);
        std::int16_t n = 0;
        adr->GetAdrBra(t, n);
    }
    std::vector<std::string> liste(61);
    liste[1] = "M10";
    adr->PutAdrBra(liste);
    adr->PutADR();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(2);
    ASSERT_EQ(base::RTrim(f.It.Text()), "M10");
    f.It.ctrl().setSelStart(0);
    f.It.ctrl().setSelLength(3);
    ui.press(f.It, forms::vbKeyDelete);
    EXPECT_EQ(base::RTrim(f.It.Text()), "");
    EXPECT_TRUE(f.BraChanged());
    f.StoreADR();
    auto r = lesen("AAA");
    address::Tabelle<2> bra(61);
    std::int16_t n = 0;
    r->GetAdrBra(bra, n);
    EXPECT_EQ(n, 0);
    r->CloseADR();
}

// ---------------------------------------------------------------- further addresses

TEST_F(SeitenTest, F9OnAFurtherAddressStoresTheShownOneAndJumpsToIt)
{
    add("AAA", "Firma A");
    std::int32_t b = add("BBB", "Firma B");
    (void)b;
    // The address added last is the current one, so postcode and town go to BBB.
    adr->setPLZ("1010");
    adr->setOrt("Wien");
    adr->PutADR();
    address::ADRBearbeitenFrm& f = öffnen();
    ASSERT_EQ(f.LMatch.Caption(), "AAA");
    f.ZeigeSeite(4);
    ASSERT_TRUE(f.It4.Visible());
    ui.type(f.It4, "bbb");
    ui.press(f.It4, forms::vbKeyReturn);  // to the designation
    EXPECT_EQ(zelle(f.SSwAdr, 1, 1), "BBB");
    // The three names are joined with blanks: "Firma B" plus two empty names leaves two trailing
    // blanks.
    EXPECT_EQ(zelle(f.SSwAdr, 3, 1), "Firma B  ");  // names 2 and 3 empty
    EXPECT_EQ(base::RTrim(zelle(f.SSwAdr, 5, 1)), "Wien");
    EXPECT_EQ(f.SSwAdr.Col(), 2);
    ui.type(f.It4, "Lieferant");
    // F9 takes the text in the editor as the match code. "Lieferant" is no address, so the window
    // stays on AAA until Alt+Left brings the editor back to the match code column.
    ui.press(f.It4, forms::vbKeyF9);  // the editor holds the designation: no such address
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
    ui.press(f.It4, forms::vbKeyLeft, forms::vbAltMask);
    EXPECT_EQ(f.SSwAdr.Col(), 1);
    // No store is called here. The jump itself has to save AAA with its new entry before BBB is
    // loaded, which the reader checks below.
    ui.press(f.It4, forms::vbKeyF9);
    EXPECT_EQ(f.LMatch.Caption(), "BBB");
    EXPECT_EQ(f.Seite(), 0);
    auto r = lesen("AAA");
    address::Tabelle<2> w(51);
    r->GetwAdr(w);
    EXPECT_EQ(base::RTrim(w[1][1]), "BBB");
    EXPECT_EQ(base::RTrim(w[1][2]), "Lieferant");
    r->CloseADR();
}

// Row 1 has a designation only, row 2 a match code. The store must keep row 1 because a later row
// is filled, while showing the address again leaves the designation blank and BBB in row 2.
TEST_F(SeitenTest, ADesignationWithoutMatchCodeIsStoredOnlyBeforeALaterMatchCodeAndNotShown)
{
    add("AAA", "Firma A");
    add("BBB", "Firma B");
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(4);
    f.wAdrCellEditor(2);
    f.SSwAdr.SetText(2, 1, base::Variant(std::string("ohne Match")));
    f.SSwAdr.SetText(1, 2, base::Variant(std::string("BBB")));
    // The cells are filled by the program, so the flag is set by hand; without it the store would
    // skip this list.
    f.wAdrChanged() = true;
    f.StoreADR();
    {
        auto r = lesen("AAA");
        address::Tabelle<2> w(51);
        r->GetwAdr(w);
        EXPECT_EQ(base::RTrim(w[1][2]), "ohne Match");
        EXPECT_EQ(base::RTrim(w[2][1]), "BBB");
        r->CloseADR();
    }
    f.ShowADR();
    EXPECT_EQ(zelle(f.SSwAdr, 2, 1), "");
    EXPECT_EQ(zelle(f.SSwAdr, 1, 2), "BBB");
}

TEST_F(SeitenTest, AnAltInsertOnTheFurtherAddressesWasLostOnTheNextStore)
{
    add("BBB", "Firma B");
    // Added last on purpose, as the entries below are written to the current address.
    add("AAA", "Firma A");  // the current record
    address::Tabelle<2> w(51);
    adr->GetwAdr(w);
    w[1][1] = "BBB";
    w[1][2] = "Partner";
    adr->PutwAdr(w);
    adr->PutADR();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(4);
    // Inserts an empty row above the first entry: BBB moves from row 1 to row 2 and the grid stays
    // at 50 rows.
    ui.press(f.It4, forms::vbKeyInsert, forms::vbAltMask);
    EXPECT_EQ(f.SSwAdr.MaxRows(), 50);
    EXPECT_EQ(zelle(f.SSwAdr, 1, 2), "BBB");
    EXPECT_TRUE(f.wAdrChanged());
    f.StoreADR();
    // Only shows that BBB itself can still be found after AAA was stored.
    auto r = lesen("BBB");
    r->CloseADR();
    auto a = lesen("AAA");
    address::Tabelle<2> gelesen(51);
    a->GetwAdr(gelesen);
    // The empty first entry is stored as well, so BBB keeps its position 2 instead of moving up.
    EXPECT_EQ(base::RTrim(gelesen[1][1]), "");
    EXPECT_EQ(base::RTrim(gelesen[2][1]), "BBB");
    a->CloseADR();
}

// Cancelling comes first, while the cell is still empty: nothing is written and the editor stays
// in column 1. A choice fills the match code and moves on to the designation in column 2.
TEST_F(SeitenTest, F2InTheMatchCodeColumnPicksAnAddressAndMovesToTheDesignation)
{
    add("AAA", "Firma A");
    add("MEIER", "Meier");
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(4);
    struct Fall {
        bool wählen;
        const char* match;
        std::int32_t spalte;
    } fälle[] = {{false, "", 1}, {true, "MEIER", 2}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.wählen);
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
            if (!c.wählen) {
                s.Hide();
                return;
            }
            s.ZeigeSeite(0);
            // Row 2 of the result list is MEIER, the second of the two addresses.
            s.SS[0]->setRow(2);
            s.SS[0]->setAction(grid::ActionActiveCell);
            s.Auswählen();
        });
        f.menB_Click(5);  // F2 reaches the editor through the search command
        EXPECT_EQ(base::RTrim(zelle(f.SSwAdr, 1, 1)), c.match);
        EXPECT_EQ(f.SSwAdr.Col(), c.spalte);
        // The search is used only to fill the cell; the window must not switch to the chosen
        // address.
        EXPECT_EQ(f.LMatch.Caption(), "AAA");
    }
    EXPECT_EQ(zelle(f.SSwAdr, 3, 1), "Meier  ");
    EXPECT_TRUE(f.wAdrChanged());
}

} // namespace

namespace {

// Each editor may be visible only on its own page, It on page 2 and It4 on page 4. The order of
// the cases covers leaving page 2 for page 4 directly, coming back, and going to a page with
// neither.
TEST_F(SeitenTest, TheBranchEditorStayedOpenOverItsHiddenGridOnTheFurtherAddressesPage)
{
    add("AAA", "Firma");
    address::ADRBearbeitenFrm& f = öffnen();
    struct Fall {
        std::int16_t seite;
        bool it, it4;
    } fälle[] = {{2, true, false}, {4, false, true}, {2, true, false}, {0, false, false}};
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.seite);
        f.ZeigeSeite(c.seite);
        EXPECT_EQ(f.It.Visible(), c.it);
        EXPECT_EQ(f.It4.Visible(), c.it4);
    }
}

} // namespace


// A contact person typed into row 70 (the grid's current row far down) of an
// address without persons, and one into row 40 of an address with one: each
// address gets only the persons typed, no empty entries before them.
TEST_F(SeitenTest, APersonTypedFarDownWasStoredBehindEmptyContactPersonEntries)
{
    add("ARCH_WEISS", "Architekt Weiss");
    add("BAU", "Baufirma");
    personen({{"Herr", "Max", "Huber"}});
    address::ADRBearbeitenFrm& f = öffnen();
    // Match code, row to type into, and persons already stored. The new person must become number
    // vorher + 1: row 70 gives person 1 for the first address, row 40 gives person 2 for the
    // second.
    for (const auto& [match, zeile, vorher] : {std::tuple{"ARCH_WEISS", 70, 0}, std::tuple{"BAU", 40, 1}}) {
        SCOPED_TRACE(match);
        // Also stores the address of the round before; its flags are already cleared by then.
        zeigen(f, match);
        f.ZeigeSeite(3);
        aktiv(f.SSAnsp, zeile);
        f.ShowContactPersonRow(zeile);
        ui.type(f.Im3(2), "Weiß");
        ui.type(f.Im3(3), "Architektin");
        EXPECT_TRUE(f.AnspChanged());
        f.StoreADR();
        auto r = lesen(match);
        std::int16_t n = 0;
        r->GetAnspPers(n);
        EXPECT_EQ(n, vorher + 1);
        if (vorher == 1) {
            EXPECT_EQ(r->apNam2(1), "Huber");
        }
        EXPECT_EQ(r->apNam2(vorher + 1), "Weiß");
        EXPECT_EQ(r->apFkt(vorher + 1), "Architektin");
        r->CloseADR();
    }
}

// A character the code page lacks typed into the note is refused with the
// hint (it became "?"); the characters around it stay.
TEST_F(SeitenTest, ACharacterOutsideTheCodePageBecameAQuestionMarkInTheNote)
{
    // Collects the hints instead of dropping them, and is linked before the window opens.
    adrtest::Statusleiste merker;
    core::setMainWindowLink(&merker);
    add("AAA", "Firma");
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(1);
    ui.type(f.TX, "Dvorák Čapek €");
    // Only the refused letter is missing. The accented a and the euro sign are in the code page
    // and stay, and so does the blank before the gap.
    EXPECT_EQ(f.TX.text(), "Dvorák apek €");
    const auto h = merker.hinweise();
    EXPECT_EQ(std::count_if(h.begin(), h.end(), [](const std::string& t) { return t.find("„Č“") != std::string::npos; }),
              1);
    // The collector ends with this test body, before TearDown unloads the window, so the link goes
    // back to the fixture's own object first.
    core::setMainWindowLink(&status);
}
