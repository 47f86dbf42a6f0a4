// The address window on stores laid out for each case: opening on an empty
// file, showing with the soft lock, storing, the edit states, the record
// commands (new, delete, clipboard, search into the invoice match code) and
// stepping with Page Down on release.
#include "AdressTestSupport.h"

#include "address/ADRBearbeitenFrm.h"
#include "core/DB_Inhaber.h"
#include "controls/entrel/Entrel.h"
#include "lang/MessageBoxLink.h"
#include "address/ADRSuchen3Frm.h"
#include "core/MailBrowser.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Strings.h"
#include "ui/DatumSucheFrm.h"
#include "ui/InputFields.h"
#include "ui/YQ4SatzNewFrm.h"

#include <algorithm>
#include <fstream>
#include <functional>

#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using adrtest::AdressTest;
using adrtest::Statusleiste;

namespace {

class AdressFensterTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        core::setMainWindowLink(&status);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv",
                                   dir + "ADR_Ländercodes.csv");
        open();
    }
    void TearDown() override
    {
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        if (f.isLoaded())
            forms::Unload(f);
        core::setMainWindowLink(nullptr);
        AdressTest::TearDown();
    }
    // Closes the test's own object so that the window alone holds the files.
    void schließen()
    {
        adr->CloseADR();
        adr.reset();
    }
    // Writes the lock field (offset 739, 6 bytes) of record n in the file.
    void sperre(std::int32_t n, const std::string& wer)
    {
        std::fstream f(dir + "STAMM___.ADR", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(n - 1) * 896 + 739);
        f.write(adrtest::pad(wer, 6).data(), 6);
    }
    std::string sperreVon(std::int32_t n) const { return record(n).substr(739, 6); }
    std::string nam1Von(std::int32_t n) const { return record(n).substr(62, 40); }
    address::ADRBearbeitenFrm& öffnen()
    {
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        f.Form_Open();
        EXPECT_TRUE(f.isLoaded());
        return f;
    }
    Statusleiste status;
};

TEST_F(AdressFensterTest, AnEmptyFileAsksForTheFirstMatchCodeAndOpensOnIt)
{
    schließen();
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [](ui::YQ4SatzNewFrm& d) {
        d.E1.setText("MEIER");
        d.CMD1(0).Click();
    });
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_EQ(f.AktSaNr(), 3);
    EXPECT_EQ(f.LMatch.Caption(), "MEIER");
    EXPECT_EQ(sperreVon(3), "TESTER");  // showing took the lock
    EXPECT_FALSE(f.Im(3).ctrl().ReadOnly());
}

// A fresh installation: the window opens on the empty store even when the
// first match code is not given, writes nothing while it shows no address,
// and lets a new address be created from it.
TEST_F(AdressFensterTest, AnEmptyFileWithTheDialogCancelledOpensOnTheEmptyStoreAndWritesNothing)
{
    schließen();
    const std::string adrVorher = adrtest::readFile(dir + "STAMM___.ADR");
    const std::string adfVorher = adrtest::readFile(dir + "STAMM___.ADF");
    ASSERT_EQ(adrtest::i32(adrVorher, 0), 2);  // header: no address
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [](ui::YQ4SatzNewFrm& d) { d.CMD1(1).Click(); });
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    ASSERT_TRUE(f.isLoaded());
    ASSERT_NE(f.adr(), nullptr);
    EXPECT_EQ(f.LMatch.Caption(), "");
    EXPECT_EQ(f.Im(3).Text(), "");
    EXPECT_TRUE(f.Im(3).ctrl().ReadOnly());
    // What adds addresses stays available; what changes the shown one not.
    EXPECT_TRUE(f.menB(0).Enabled());
    EXPECT_TRUE(f.menXMLExportImport(0).Enabled());
    EXPECT_TRUE(f.menExportImport(0).Enabled());
    EXPECT_FALSE(f.menB(1).Enabled());
    EXPECT_FALSE(f.menB(3).Enabled());
    // Stepping and storing write nothing.
    f.Im(3).setText("Geister GmbH");
    ui.press(f.Im(3), forms::vbKeyF12);
    ui.press(f.Im(3), forms::vbKeyF11);
    f.StoreADR();
    EXPECT_EQ(adrtest::readFile(dir + "STAMM___.ADR"), adrVorher);
    EXPECT_EQ(adrtest::readFile(dir + "STAMM___.ADF"), adfVorher);
    // A new address from the window is shown and locked.
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [](ui::YQ4SatzNewFrm& d) {
        d.E1.setText("MEIER");
        d.CMD1(0).Click();
    });
    f.menB_Click(0);
    EXPECT_EQ(f.LMatch.Caption(), "MEIER");
    EXPECT_EQ(adrtest::i32(record(1), 0), 3);
    EXPECT_EQ(sperreVon(3), "TESTER");
    EXPECT_FALSE(f.Im(3).ctrl().ReadOnly());
    forms::Unload(f);
    EXPECT_EQ(sperreVon(3), "      ");
    for (std::int16_t c = 1; c <= core::DBKanalAnzahl; ++c)
        EXPECT_EQ(core::DBKanal[std::size_t(c)].Zugriffsart, 0) << "channel " << c << " left open";
}

TEST_F(AdressFensterTest, RecordNumbersBelowTheFirstAddressShowRecordThree)
{
    add("AAA", "Erste");
    add("BBB", "Zweite");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    for (std::int32_t n : {1, 2, 99}) {
        SCOPED_TRACE(n);
        f.setAktSaNr(n);
        f.ShowADR();
        EXPECT_EQ(f.AktSaNr(), n == 99 ? 4 : 3);
        EXPECT_EQ(f.Im(3).Text(), n == 99 ? "Zweite" : "Erste");
    }
}

TEST_F(AdressFensterTest, ARecordLockedElsewhereIsShownReadOnlyAndNeverWritten)
{
    add("AAA", "Alt");
    schließen();
    sperre(3, "OTHER");
    const std::string vorher = record(3);
    // Who holds it cannot be told from here: the user keeps it, once asked.
    ui.answerMsgBox(lang::vbNo, "Adresse übernehmen?");
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_TRUE(f.Im(3).ctrl().ReadOnly());
    EXPECT_TRUE(f.Im1(0).ctrl().ReadOnly());
    EXPECT_FALSE(f.menB(0).Enabled());
    EXPECT_FALSE(f.menB(3).Enabled());
    EXPECT_TRUE(f.menB(5).Enabled());  // searching stays
    EXPECT_FALSE(f.ToBa1.Tools().Item(base::Variant(std::string("ID_Del"))).Enabled());
    ASSERT_FALSE(status.texte.empty());
    // Without a note of the holder: his id and the address.
    const std::string erwartet = "6:Die Adresse AAA wird vom Benutzer OTHER bearbeitet und kann nur gelesen werden.";
    EXPECT_EQ(status.texte.back(), erwartet);
    f.Im(3).setText("Neu");
    f.StoreADR();
    EXPECT_EQ(record(3), vorher);
    // The next show keeps the view state for the same holder.
    f.ShowADR();
    EXPECT_TRUE(f.Im(3).ctrl().ReadOnly());
}

TEST_F(AdressFensterTest, LockAndStoreByUserId)
{
    struct Fall {
        const char* usr;
        bool sperrtBeimZeigen;
    };
    // Without a user id in the settings the login name stands in for it,
    // cut to the lock field's six characters.
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string anmeldung = adrtest::pad(std::string(pw->pw_name).substr(0, 6), 6);
    const Fall fälle[] = {{"TESTER", true}, {"", true}};
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(std::string("glUsr '") + fall.usr + "'");
        if (!adr)
            open();
        add(std::string("M") + (*fall.usr ? "1" : "2"), "Alt");
        schließen();
        core::glUsr = fall.usr;
        address::ADRBearbeitenFrm& f = öffnen();
        const std::int32_t n = f.AktSaNr();
        EXPECT_EQ(sperreVon(n), *fall.usr ? "TESTER" : anmeldung);
        EXPECT_FALSE(f.Im(3).ctrl().ReadOnly());
        f.Im(3).setText("Neu");
        f.StoreADR();
        EXPECT_EQ(base::RTrim(nam1Von(n)), "Neu");
        EXPECT_EQ(sperreVon(n), "      ");
        forms::Unload(f);
    }
}

// A first instance of the same user (a child process) holds the address:
// the window is told that "TESTER" edits it and shows it read-only, the
// first instance stores its salutation and telephone 2, and the window's
// later store writes nothing over them.
TEST_F(AdressFensterTest, ASecondInstanceOfTheSameUserIsKeptApartAndNeverOverwritesTheFirst)
{
    add("AAA", "Alt");
    schließen();
    dateienSchliessen();
    int gesperrt[2], weiter[2], fertig[2];
    ASSERT_EQ(pipe(gesperrt), 0);
    ASSERT_EQ(pipe(weiter), 0);
    ASSERT_EQ(pipe(fertig), 0);
    pid_t erste = fork();
    ASSERT_GE(erste, 0);
    if (erste == 0) {
        // The first instance's window as the address class sees it.
        int code = 0;
        try {
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                _exit(3);
            std::string m = "AAA";
            std::int32_t n = a.SucheADR(m, 0);
            a.GetADR(n);
            if (!a.BearbeitungBeanspruchen())
                _exit(4);
            std::string u = core::Benutzerkennung();
            a.LockADR(n, u);
            char c = 0;
            if (write(gesperrt[1], "L", 1) != 1 || read(weiter[0], &c, 1) != 1)
                _exit(6);
            a.setAnr("Frau");
            a.setTel2("0664 111");
            a.setLockFlg("");
            a.PutADR();
            a.CloseADR();
            if (write(fertig[1], "S", 1) != 1)
                code = 7;
        } catch (...) {
            code = 5;
        }
        _exit(code);
    }
    // Every wait is for the other side's byte, bounded.
    auto warten = [](int fd) {
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        return poll(&p, 1, 20000) == 1 && read(fd, &c, 1) == 1;
    };
    ASSERT_TRUE(warten(gesperrt[0]));
    EXPECT_EQ(sperreVon(3), "TESTER");
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_TRUE(f.Im(3).ctrl().ReadOnly());
    EXPECT_FALSE(f.menB(3).Enabled());
    // Who holds it, from his note beside the store: the user, his computer
    // and since when.
    core::DB_Inhaber notiz;
    ASSERT_TRUE(core::DB_InhaberLesen(dir + "STAMM___.ADR.414141.lock~", notiz));
    const std::string erwartet = "6:Die Adresse AAA wird seit " + notiz.seit + " vom Benutzer TESTER auf dem Rechner " +
                                 notiz.rechner + " bearbeitet und kann nur gelesen werden.";
    EXPECT_FALSE(notiz.seit.empty());
    EXPECT_FALSE(notiz.rechner.empty());
    EXPECT_NE(std::find(status.texte.begin(), status.texte.end(), erwartet), status.texte.end())
        << (status.texte.empty() ? std::string() : status.texte.back());
    ASSERT_EQ(write(weiter[1], "W", 1), 1);
    ASSERT_TRUE(warten(fertig[0]));
    f.Im(3).setText("Zweite");
    f.Im(2).setText("Herr");
    f.StoreADR();
    int status = 0;
    waitpid(erste, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
    const std::string r = record(3);
    EXPECT_EQ(base::RTrim(r.substr(32, 30)), "Frau");
    EXPECT_EQ(base::RTrim(r.substr(329, 40)), "0664 111");
    EXPECT_EQ(base::RTrim(r.substr(62, 40)), "Alt");
    EXPECT_EQ(sperreVon(3), "      ");
    for (int* p : {gesperrt, weiter, fertig}) {
        close(p[0]);
        close(p[1]);
    }
}

// A soft lock with the user's own id and no live instance behind it (a run
// that ended without releasing it) keeps the record editable: the store
// writes it and releases the lock.
TEST_F(AdressFensterTest, TheUsersOwnLockLeftByAnEndedRunIsTakenOver)
{
    add("AAA", "Alt");
    schließen();
    sperre(3, "TESTER");
    address::ADRBearbeitenFrm& f = öffnen();
    f.Im(3).setText("Neu");
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Neu");
    EXPECT_EQ(sperreVon(3), "      ");
}

// Another user's workstation on this computer shows the address and is
// killed: the window takes its lock over without a question and stores.
TEST_F(AdressFensterTest, TheLockOfAKilledWorkstationIsTakenOverAndTheAddressStored)
{
    add("AAA", "Alt");
    schließen();
    const pid_t halter = sperrendeStation("AAA", "ANNA");
    ASSERT_GT(halter, 0);
    töten(halter);
    ASSERT_EQ(sperreVon(3), "ANNA  ");
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_FALSE(f.Im(3).ctrl().ReadOnly());
    EXPECT_EQ(sperreVon(3), "TESTER");
    f.Im(3).setText("Neu");
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Neu");
    EXPECT_EQ(sperreVon(3), "      ");
}

// The second store holds no lock: it hands the note over to the class
// again, into new blocks, but writes no record, so the address on file
// keeps the first store's record and note (a note written in place there
// would change an address whose record this window may not write).
TEST_F(AdressFensterTest, TwoStoresInARowWriteTheRecordOnceAndTheSecondHandsTheNoteOverWithoutWritingIt)
{
    add("AAA", "Alt");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.Im(3).setText("Erster");
    f.TX.setText("Notiz 1");
    f.AnmChanged() = true;
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Erster");
    EXPECT_EQ(sperreVon(3), "      ");
    f.Im(3).setText("Zweiter");
    f.TX.setText("Notiz 2");
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Erster");  // no lock held: the record stays
    ASSERT_NE(f.adr(), nullptr);
    EXPECT_EQ(f.adr()->AnmTxt(), "Notiz 2");  // the set note flag handed it over again
    address::ADRV3Cls leser;
    ASSERT_TRUE(leser.OpenADR(102));
    std::int32_t n = 3;
    leser.GetADR(n);
    EXPECT_EQ(leser.AnmTxt(), "Notiz 1");
    leser.CloseADR();
}

TEST_F(AdressFensterTest, CountryCodesOnStore)
{
    struct Fall {
        const char* code;
        bool meldung;
        const char* gespeichert;
        const char* name;
    };
    const Fall fälle[] = {{"AT", false, "AT", "Österreich"}, {"QQ", true, "  ", ""}, {"", false, "  ", ""}};
    add("AAA", "Alt");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.code);
        f.ShowADR();
        if (fall.meldung)
            ui.answerMsgBox(forms::vbOK, lang::Sprache().ResS(31320));
        f.Im(15).setText(fall.code);
        f.L(11).setCaption("alt");
        f.StoreADR();
        EXPECT_EQ(record(3).substr(777, 2), fall.gespeichert);
        EXPECT_EQ(f.Im(15).Text(), fall.meldung ? "" : fall.code);
        EXPECT_EQ(f.L(11).Caption(), fall.name);
    }
}

// An address that came with a code the list lacks (an import's "A"):
// leaving its field and storing the address unchanged asks nothing and
// keeps the code; a code typed anew that the list lacks is still refused.
TEST_F(AdressFensterTest, AnUnchangedUnknownCountryCodeIsKeptWithoutAQuestion)
{
    add("AAA", "Alt");
    adr->setLndKen("A");
    adr->PutADR();
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ShowADR();
    ASSERT_EQ(base::Trim(f.Im(15).Text()), "A");
    ui.setFocus(f.Im(15));
    ui.setFocus(f.Im(6));
    EXPECT_TRUE(ui.messageBoxes().empty());
    f.StoreADR();
    EXPECT_EQ(record(3).substr(777, 2), "A ");
    f.ShowADR();
    ui.answerMsgBox(forms::vbOK, lang::Sprache().ResS(31320));
    f.Im(15).setText("QQ");
    f.StoreADR();
    EXPECT_EQ(record(3).substr(777, 2), "  ");
}

TEST_F(AdressFensterTest, DeletingTheLastAddressShowsTheNewLastAndTheOnlyOneClosesTheWindow)
{
    add("AAA", "Eins");
    add("BBB", "Zwei");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.setAktSaNr(4);
    f.ShowADR();
    ui.answerMsgBox(forms::vbYes);
    f.menB_Click(3);
    EXPECT_EQ(f.AktSaNr(), 3);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
    ui.answerMsgBox(forms::vbNo);
    f.menB_Click(3);  // No keeps it
    EXPECT_EQ(adrtest::i32(record(1), 0), 3);
    ui.answerMsgBox(forms::vbYes);
    f.Im(3).setText("nicht speichern");
    f.menB_Click(3);
    EXPECT_FALSE(address::AdressFenster().isLoaded());
    EXPECT_EQ(adrtest::i32(record(1), 0), 2);  // the file holds only its headers
}

TEST_F(AdressFensterTest, TheClipboardTextEndsWithTheCountryOnlyAbroad)
{
    add("AAA", "Alt");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    const char* felder[] = {"Herr", " Hans Huber ", "Bau", "", "Hauptstraße 1", "", "1010", "Wien"};
    const std::int16_t index[] = {2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i)
        f.Im(index[i]).setText(felder[i]);
    const std::string sieben = "Herr\r\nHans Huber\r\nBau\r\n\r\nHauptstraße 1\r\n\r\n1010 Wien";
    struct Fall {
        const char* code;
        const char* name;
        std::string text;
    };
    const Fall fälle[] = {{"AT", "Österreich", sieben},
                          {"DE", "Deutschland ", sieben + "\r\nDEUTSCHLAND"},
                          {"", "", sieben + "\r\n"}};
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.code);
        f.Im(15).setText(fall.code);
        f.L(11).setCaption(fall.name);
        f.menB_Click(2);
        EXPECT_EQ(forms::Clipboard().GetText(), fall.text);
    }
}

TEST_F(AdressFensterTest, SearchKeysInTheInvoiceMatchCodeFillItAndKeepTheAddress)
{
    add("AAA", "Eins");
    add("MEIER", "Meier");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(1);
    for (std::int16_t item : {5, 6}) {
        SCOPED_TRACE(item);
        f.Im1(11).setText("MEIER");
        ui.setFocus(f.Im1(11));
        std::string gesehen;
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
            gesehen = s.Seite() == 0 ? base::RTrim(s.pAdrMatch()) : std::string("page ") + std::to_string(s.Seite());
            s.ZeigeSeite(0);
            s.SS[0]->setRow(2);
            s.SS[0]->setAction(grid::ActionActiveCell);
            s.Auswählen();
        });
        f.menB_Click(item);
        EXPECT_EQ(gesehen, item == 5 ? "MEIER" : "page 1");  // F3 opens the full-text page
        EXPECT_EQ(f.AktSaNr(), 3);
        EXPECT_EQ(f.LMatch.Caption(), "AAA");
        EXPECT_EQ(base::RTrim(f.Im1(11).Text()), "MEIER");
    }
}

TEST_F(AdressFensterTest, PageDownStepsWhenTheKeyIsReleased)
{
    add("AAA", "Eins");
    add("BBB", "Zwei");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    ui.setFocus(f.Im(3));
    std::int16_t k = forms::vbKeyPageDown;
    f.Im(3).KeyDown(k, 0);
    f.Im(3).KeyDown(k, 0);  // held: repeated key-downs
    EXPECT_EQ(f.AktSaNr(), 3);
    k = forms::vbKeyPageDown;
    f.Im(3).KeyUp(k, 0);
    EXPECT_EQ(f.AktSaNr(), 4);
    k = forms::vbKeyPageDown;
    f.Im(3).KeyUp(k, 0);  // on the last address it stays
    EXPECT_EQ(f.AktSaNr(), 4);
    f.setAktSaNr(3);
    f.ShowADR();
    f.ZeigeSeite(1);
    ui.press(f.Im1(0), forms::vbKeyPageDown);  // bank fields do not step
    EXPECT_EQ(f.AktSaNr(), 3);
}

TEST_F(AdressFensterTest, OnlyTheInputsOfThePageShownAreEnabled)
{
    add("AAA", "Eins");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_TRUE(f.Im(0).Enabled());
    EXPECT_FALSE(f.SSKont.Enabled());
    EXPECT_FALSE(f.PicD.Visible());
    f.ZeigeSeite(5);
    EXPECT_FALSE(f.Im(0).Enabled());
    EXPECT_TRUE(f.SSKont.Enabled());
    EXPECT_TRUE(f.Cmb5(2).Enabled());
    EXPECT_TRUE(f.PicD.Visible());
    EXPECT_EQ(f.LD(0).Caption(), "AAA");
    f.ZeigeSeite(4);
    EXPECT_TRUE(f.It4.Enabled());
    EXPECT_FALSE(f.It.Enabled());
}

TEST_F(AdressFensterTest, AnAddressKindOutsideTheListShowsNoSelection)
{
    add("AAA", "Eins");
    adr->setAdrArt(7);
    adr->PutADR();
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    EXPECT_EQ(f.CmbAdrArt.ListIndex(), -1);
    f.StoreADR();
    EXPECT_EQ(adrtest::i16(record(3), 779), 7);  // the stored kind stays
}

} // namespace

namespace {

TEST_F(AdressFensterTest, CancelWritesNothingAndFreesOnlyTheOwnLockOnFileOkStores)
{
    add("AAA", "Alt");
    add("BBB", "Alt");
    schließen();
    {
        address::ADRBearbeitenFrm& f = öffnen();
        f.Im(3).setText("Verworfen");
        f.Cmd(1).Click();
        EXPECT_FALSE(address::AdressFenster().isLoaded());
        EXPECT_EQ(base::RTrim(nam1Von(3)), "Alt");
        EXPECT_EQ(sperreVon(3), "      ");  // the own lock went
    }
    {
        address::ADRBearbeitenFrm& f = öffnen();
        sperre(3, "OTHER");  // taken by another user meanwhile
        f.Cmd(1).Click();
        EXPECT_EQ(sperreVon(3), "OTHER ");  // another user's lock is left alone
        sperre(3, "");
    }
    {
        address::ADRBearbeitenFrm& f = öffnen();
        f.Im(3).setText("Gespeichert");
        f.Cmd(0).Click();
        EXPECT_EQ(base::RTrim(nam1Von(3)), "Gespeichert");
        EXPECT_EQ(sperreVon(3), "      ");
    }
    {
        address::ADRBearbeitenFrm& f = öffnen();
        f.Im(4).setText("Schließfeld");
        EXPECT_TRUE(ui.closeBox(f));
        EXPECT_EQ(base::RTrim(record(3).substr(102, 40)), base::toAnsi("Schließfeld"));
    }
}

TEST_F(AdressFensterTest, F11AndF12StepOnReleaseAndStayAtTheEnds)
{
    add("AAA", "Eins");
    add("BBB", "Zwei");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    const struct {
        std::int16_t taste;
        std::int32_t danach;
    } schritte[] = {{forms::vbKeyF11, 3}, {forms::vbKeyF12, 4}, {forms::vbKeyF12, 4}, {forms::vbKeyF11, 3}};
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.taste);
        f.Im(3).setText(std::string("Stand ") + std::to_string(s.danach));
        ui.press(f.Im(3), s.taste);
        EXPECT_EQ(f.AktSaNr(), s.danach);
    }
    // Every step stored the address it left.
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Stand 4");
    EXPECT_EQ(base::RTrim(nam1Von(4)), "Stand 3");
}

TEST_F(AdressFensterTest, EscOnAnotherPageGoesBackToTheMainData)
{
    add("AAA", "Eins");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(1);
    ui.setFocus(f.TX);
    f.TX.setText("Notiz");
    ui.press(f.TX, forms::vbKeyEscape);
    EXPECT_EQ(f.Seite(), 0);
    EXPECT_EQ(f.TX.text(), "Notiz");
    core::MdiChildEscUnload = false;
    ui.press(f.Im(3), forms::vbKeyEscape);
    EXPECT_TRUE(f.isLoaded());
    core::MdiChildEscUnload = true;
    ui.press(f.Im(3), forms::vbKeyEscape);
    EXPECT_FALSE(address::AdressFenster().isLoaded());
    core::MdiChildEscUnload = false;
}

TEST_F(AdressFensterTest, TheLinksMailTheFieldAndOpenTheHomePageAsTyped)
{
    add("AAA", "Eins");
    schließen();
    const std::string bin = dir + "bin";
    std::filesystem::create_directories(bin);
    const char* altPath = std::getenv("PATH");
    const std::string alt = altPath ? altPath : "";
    setenv("PATH", bin.c_str(), 1);
    adrtest::writeFile(bin + "/xdg-email",
                       "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + "mail'\nexit 0\n");
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    const std::string rohr = dir + "rohr";
    ASSERT_EQ(::mkfifo(rohr.c_str(), 0600), 0);
    adrtest::writeFile(bin + "/browser", "#!/bin/sh\n{ echo \"$#\"; echo \"$1\"; } > '" + rohr + "'\n");
    std::filesystem::permissions(bin + "/browser", std::filesystem::perms::owner_all);
    core::gBrowserPfad = bin + "/browser";
    address::ADRBearbeitenFrm& f = öffnen();
    f.Im(13).setText("neu@bau.at");  // changed, not stored
    f.Im(14).setText("https://bau.at/?a=1 b");
    f.LinkLabelCtl(0).Click();
    EXPECT_NE(adrtest::readFile(dir + "mail").find("mailto:neu%40bau.at"), std::string::npos);
    f.LinkLabelCtl(1).Click();
    EXPECT_EQ(adrtest::readFile(rohr), "1\nhttps://bau.at/?a=1 b\n");
    core::gBrowserPfad.clear();
    setenv("PATH", alt.c_str(), 1);
}

} // namespace

namespace {

TEST_F(AdressFensterTest, SearchKeysInLookupFieldsStartTheFieldsOwnChoice)
{
    add("AAA", "Eins");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    f.ZeigeSeite(2);
    f.Im2(7).setText("01.02.2020");
    ui.setFocus(f.Im2(7));
    for (std::int16_t item : {5, 6}) {
        SCOPED_TRACE(item);
        std::string vorbelegt;
        ui.onShow<ui::DatumSucheFrm>("DatumSucheFrm", [&](ui::DatumSucheFrm& d) {
            vorbelegt = d.Datum;
            d.Datum = "15.03.2021";
            d.Hide();
        });
        f.menB_Click(item);  // F3 too opens the picker, not the text search
        EXPECT_EQ(vorbelegt, "01.02.2020");
        EXPECT_EQ(f.Im2(7).Text(), "15.03.2021");
        f.Im2(7).setText("01.02.2020");
    }
    ui.setFocus(f.Im2(5));
    f.menB_Click(5);  // the quality mark: nothing opens
    EXPECT_EQ(f.AktSaNr(), 3);
}

} // namespace

namespace {

TEST_F(AdressFensterTest, EditsAfterACancelledNewAddressDialogAreStillStored)
{
    add("AAA", "Alt");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    ui.onShow<ui::YQ4SatzNewFrm>("YQ4SatzNewFrm", [](ui::YQ4SatzNewFrm& d) { d.CMD1(1).Click(); });
    f.menB_Click(0);
    EXPECT_EQ(adrtest::i32(record(1), 0), 3);  // nothing inserted
    EXPECT_EQ(sperreVon(3), "TESTER");         // the lock taken back
    f.Im(3).setText("Danach");
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Danach");
}

} // namespace

namespace {

// Ctrl+A in an input field of the address window or of the search selects
// the field's whole text.
TEST_F(AdressFensterTest, CtrlASelectsTheWholeTextOfTheFocusedField)
{
    add("AAA", "Hochbau Grüber");
    schließen();
    address::ADRBearbeitenFrm& f = öffnen();
    ui.setFocus(f.Im(3));
    ASSERT_EQ(f.ActiveControl(), &f.Im(3));
    f.Im(3).ctrl().setSelStart(3);
    f.Im(3).ctrl().setSelLength(0);
    ui.press(f.Im(3), forms::vbKeyA, forms::vbCtrlMask);
    EXPECT_EQ(f.Im(3).ctrl().SelStart(), 0);
    EXPECT_EQ(f.Im(3).ctrl().SelLength(), 14);  // characters, not bytes
    EXPECT_EQ(f.Im(3).Text(), "Hochbau Grüber");  // the key typed nothing
}

} // namespace

namespace {

// The country chooser's first row is padded so that its code column is wide
// enough for the column caption "Nummer"; the other rows stay as stored.
TEST(LänderAuswahl, TheFirstRowIsPaddedForTheColumnCaptionsAndTheOthersStayAsStored)
{
    const base::Variant w = address::LänderAuswahlWerte({{"AT", "Österreich"}, {"DE", "Deutschland"}});
    EXPECT_EQ(base::CStr(w.at(1, 1)), "AT        ");
    EXPECT_EQ(base::CStr(w.at(1, 2)), "Österreich" + std::string(30, ' '));
    EXPECT_EQ(base::CStr(w.at(2, 1)), "DE");
    EXPECT_EQ(base::CStr(w.at(2, 2)), "Deutschland");
    EXPECT_TRUE(address::LänderAuswahlWerte({}).isEmpty());
}

} // namespace

// Workstation B inserts addresses before and after the ones that
// workstation A's open window knows, and again before the one A then
// deletes: A's record numbers name other addresses afterwards. A chosen,
// stepped or deleted address is the one named by its match code, and
// stepping reaches the addresses B added.
TEST_F(AdressFensterTest, AnotherWorkstationsInsertMovesNoAddressUnderTheOpenWindow)
{
    add("MEIER", "Meier");
    add("ZIMMEREI", "Zimmerei");
    schließen();
    dateienSchliessen();
    // Workstation B: a process of its own, adding on each signal.
    int los[2], fertig[2];
    ASSERT_EQ(pipe(los), 0);
    ASSERT_EQ(pipe(fertig), 0);
    const pid_t b = fork();
    ASSERT_GE(b, 0);
    if (b == 0) {
        int code = 0;
        try {
            const std::vector<std::vector<std::pair<std::string, std::string>>> runden = {
                {{"AABAU", "Aabau"}, {"ZZBAU", "Zzbau"}}, {{"AAAA", "Aaaa"}, {"LEHNER", "Lehner"}}};
            for (const auto& runde : runden) {
                char c = 0;
                if (read(los[0], &c, 1) != 1)
                    _exit(6);
                address::ADRV3Cls a;
                if (!a.OpenADR(100))
                    _exit(3);
                for (const auto& [match, name] : runde) {
                    std::string m = match;
                    std::int32_t n = a.NewADR(m);
                    if (n <= 0)
                        _exit(4);
                    a.GetIndexADR();
                    a.GetADR(n);
                    a.setNam1(name);
                    a.PutADR();
                }
                a.CloseADR();
                if (write(fertig[1], "F", 1) != 1)
                    _exit(7);
            }
        } catch (...) {
            code = 5;
        }
        _exit(code);
    }
    auto bFügtEin = [&] {
        ASSERT_EQ(write(los[1], "G", 1), 1);
        pollfd p{fertig[0], POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 30000), 1) << "workstation B did not add";
        char c = 0;
        ASSERT_EQ(read(fertig[0], &c, 1), 1);
    };
    auto zeigt = [](address::ADRBearbeitenFrm& f, const std::string& match, const std::string& name) {
        EXPECT_EQ(f.LMatch.Caption(), match);
        EXPECT_EQ(f.Im(3).Text(), name);
    };

    address::ADRBearbeitenFrm& f = öffnen();
    f.ToolKey("ID_Next");
    zeigt(f, "ZIMMEREI", "Zimmerei");
    bFügtEin();  // AABAU before, ZZBAU after

    // F2, ZIMMEREI chosen from the list, Ok.
    std::int32_t zeilen = 0;
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& s) {
        s.ZeigeSeite(0);
        zeilen = s.SS[0]->MaxRows();
        for (std::int32_t r = 1; r <= zeilen; ++r) {
            s.SS[0]->setRow(r);
            s.SS[0]->setAction(grid::ActionActiveCell);
            if (base::RTrim(s.pAdrMatch()) == "ZIMMEREI")
                break;
        }
        s.Auswählen();
    });
    ui.setFocus(f.Im(3));
    f.menB_Click(5);
    EXPECT_EQ(zeilen, 4);
    zeigt(f, "ZIMMEREI", "Zimmerei");
    EXPECT_EQ(sperreVon(5), "TESTER");  // its lock on its record now

    const struct {
        const char* taste;
        const char* match;
        const char* name;
    } schritte[] = {
        {"ID_Next", "ZZBAU", "Zzbau"}, {"ID_Next", "ZZBAU", "Zzbau"}, {"ID_Prev", "ZIMMEREI", "Zimmerei"},
        {"ID_First", "AABAU", "Aabau"}, {"ID_Next", "MEIER", "Meier"},  {"ID_Last", "ZZBAU", "Zzbau"},
        {"ID_Prev", "ZIMMEREI", "Zimmerei"}, {"ID_Prev", "MEIER", "Meier"},
    };
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.taste);
        f.ToolKey(s.taste);
        zeigt(f, s.match, s.name);
    }

    // MEIER shown; B adds AAAA and LEHNER before it; A deletes MEIER.
    bFügtEin();
    ui.answerMsgBox(forms::vbYes);
    f.menB_Click(3);
    std::vector<std::string> bestand;
    for (std::int32_t n = 3; n <= adrtest::i32(record(1), 0); ++n)
        bestand.push_back(base::RTrim(record(n).substr(0, 10)));
    EXPECT_EQ(bestand, (std::vector<std::string>{"AAAA", "AABAU", "LEHNER", "ZIMMEREI", "ZZBAU"}));
    zeigt(f, "ZIMMEREI", "Zimmerei");  // the address after the deleted one

    forms::Unload(f);
    close(los[1]);
    int status = 0;
    waitpid(b, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(los[0]);
    close(fertig[0]);
    close(fertig[1]);
}

// Another window of the program opened the address files before the
// address window and shares their channels with it; it closes first. The
// address window still stores the record and its chains, and its own close
// then closes the files.
TEST_F(AdressFensterTest, AWindowThatOpenedTheFilesFirstClosesThemNotUnderTheAddressWindow)
{
    add("AAA", "Alt");
    schließen();
    auto andere = std::make_unique<address::ADRV3Cls>();
    ASSERT_TRUE(andere->OpenADR(102));  // as a text document's address fields open them
    address::ADRBearbeitenFrm& f = öffnen();
    andere->CloseADR();
    andere.reset();
    f.Im(3).setText("Neu");
    f.TX.setText("Notiz neu");
    f.AnmChanged() = true;
    f.SSAnsp.SetText(4, 1, base::Variant(std::string("Huber")));
    f.AnspChanged() = true;
    f.StoreADR();
    EXPECT_EQ(base::RTrim(nam1Von(3)), "Neu");
    address::ADRV3Cls r;
    ASSERT_TRUE(r.OpenADR(102));
    std::int32_t n = 3;
    r.GetADR(n);
    EXPECT_EQ(r.AnmTxt(), "Notiz neu");
    std::int16_t anzahl = 0;
    r.GetAnspPers(anzahl);
    ASSERT_EQ(anzahl, 1);
    EXPECT_EQ(r.apNam2(1), "Huber");
    r.CloseADR();
    forms::Unload(f);
    for (std::int16_t c = 1; c <= core::DBKanalAnzahl; ++c)
        EXPECT_EQ(core::DBKanal[std::size_t(c)].Zugriffsart, 0) << "channel " << c << " left open";
}

// ------------------------------------------------------------ what fields take

// What the window's fields take of what is typed, as a table: each kind of
// field (free text of the main data, of the bank details, of a contact
// person and of a contact; a match code, an upper-case code, digits) with a
// character of the code page outside ASCII, one outside the code page and
// one past the field's length, on a fresh home and after the options
// dialog was confirmed (its Ok writes the screen language "Austria" and
// sets the character sets anew). Each character is stored as typed, or
// refused with the status bar's note; none is dropped without a word, and
// none turns into "?".
namespace {

// The character sets of a fresh home (no screen language yet), or as the
// options dialog's Ok leaves them: it writes the language and sets them anew.
void zeichensaetzeNachOptionen(bool bestaetigt)
{
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_Sprache",
                       base::Variant(std::string(bestaetigt ? "Austria" : "")));
    core::G_InitZeichensaetze();
}

// One field kind of the window: the page it is on, the field, its length.
struct Feld {
    const char* name;
    std::int16_t seite;
    std::function<entrel::Entrel&(address::ADRBearbeitenFrm&)> feld;
};

// What typing one character into a field must give.
enum class Ergebnis { Gespeichert, Abgelehnt };

struct Fall {
    const char* zeichen;
    Ergebnis vorher, nachher;  // on a fresh home, after the options dialog
    const char* hinweis;       // part of the note of a refusal
};

} // namespace

TEST_F(AdressFensterTest, EveryFieldKindStoresACharacterAsTypedOrRefusesItWithANote)
{
    add("AAA", "Firma");
    schließen();
    using F = address::ADRBearbeitenFrm;
    const Feld felder[] = {
        {"Name", 0, [](F& f) -> entrel::Entrel& { return f.Im(3); }},
        {"Kontonummer", 1, [](F& f) -> entrel::Entrel& { return f.Im1(2); }},
        {"Funktion", 3, [](F& f) -> entrel::Entrel& { return f.Im3(3); }},
        {"Thema", 5, [](F& f) -> entrel::Entrel& { return f.Im5(2); }},
    };
    // Free text: every character of the code page, whatever the options.
    const Fall freitext[] = {
        {"–", Ergebnis::Gespeichert, Ergebnis::Gespeichert, ""},
        {"€", Ergebnis::Gespeichert, Ergebnis::Gespeichert, ""},
        {"„", Ergebnis::Gespeichert, Ergebnis::Gespeichert, ""},
        {"ü", Ergebnis::Gespeichert, Ergebnis::Gespeichert, ""},
        {"Č", Ergebnis::Abgelehnt, Ergebnis::Abgelehnt, "„Č“ kann nicht gespeichert werden"},
    };
    for (bool bestaetigt : {false, true}) {
        zeichensaetzeNachOptionen(bestaetigt);
        for (const Feld& feld : felder) {
            for (const Fall& fall : freitext) {
                SCOPED_TRACE(std::string(feld.name) + " " + fall.zeichen + (bestaetigt ? " after Ok" : ""));
                F& f = address::AdressFenster();
                if (!f.isLoaded())
                    öffnen();
                f.ZeigeSeite(feld.seite);
                if (feld.seite == 3 || feld.seite == 5) {
                    grid::Spread& ss = feld.seite == 3 ? f.SSAnsp : f.SSKont;
                    ss.setCol(1);
                    ss.setRow(1);
                    ss.setAction(grid::ActionActiveCell);
                }
                entrel::Entrel& e = feld.feld(f);
                e.setText("");
                status.texte.clear();
                ui.type(e, std::string("a") + fall.zeichen + "b");
                const Ergebnis soll = bestaetigt ? fall.nachher : fall.vorher;
                if (soll == Ergebnis::Gespeichert) {
                    EXPECT_EQ(e.Text(), std::string("a") + fall.zeichen + "b");
                    EXPECT_TRUE(status.hinweise().empty()) << status.hinweise().front();
                } else {
                    EXPECT_EQ(e.Text(), "ab");
                    ASSERT_FALSE(status.hinweise().empty());
                    EXPECT_NE(status.hinweise().front().find(fall.hinweis), std::string::npos)
                        << status.hinweise().front();
                }
                // Past the field's length: the rest is refused, with a note.
                const std::int32_t n = e.ctrl().MaxLength();
                e.setText(std::string(std::size_t(n - 1), 'x'));
                e.ctrl().setSelStart(n - 1);
                status.texte.clear();
                ui.type(e, std::string(fall.zeichen[0] == '\xC4' ? "y" : fall.zeichen) + "z");
                EXPECT_EQ(base::toCodePoints(e.Text()).size(), std::size_t(n));
                ASSERT_FALSE(status.hinweise().empty());
                EXPECT_EQ(status.hinweise().back(), ui::E_LaengeHinweis(n, false));
            }
        }
        // The stored address holds the last text of each field as shown.
        F& f = address::AdressFenster();
        f.Im(3).setText("Müller – Bau € „Nord“");
        f.Im1(2).setText("AT–12 €");
        f.StoreADR();
        address::ADRV3Cls r;
        ASSERT_TRUE(r.OpenADR(102));
        std::string m = "AAA";
        std::int32_t n = r.SucheADR(m, 0);
        r.GetADR(n);
        EXPECT_EQ(r.Nam1(), "Müller – Bau € „Nord“");
        EXPECT_EQ(base::RTrim(r.Ktn()), "AT–12 €");
        r.CloseADR();
        forms::Unload(f);
    }
}

// The coded fields keep to their character sets: a match code takes no
// umlaut, ß or euro sign, an upper-case code no euro sign once the options
// name the language, digits no letters. Each refusal has its note, naming
// the character as typed.
TEST_F(AdressFensterTest, CodedFieldsRefuseTheCharactersOfTheirSetWithANote)
{
    add("AAA", "Firma");
    schließen();
    using F = address::ADRBearbeitenFrm;
    struct CodeFall {
        const char* name;
        std::int16_t seite;
        std::function<entrel::Entrel&(F&)> feld;
        const char* getippt;
        const char* vorher;   // the field's text on a fresh home
        const char* nachher;  // after the options dialog
        const char* abgelehnt;  // the refused character named in the note, "" none
    };
    const CodeFall fälle[] = {
        {"Rechnungsmatch ü", 1, [](F& f) -> entrel::Entrel& { return f.Im1(11); }, "Müller", "MLLER", "MLLER", "ü"},
        {"Rechnungsmatch ß", 1, [](F& f) -> entrel::Entrel& { return f.Im1(11); }, "Fuß", "FU", "FU", "ß"},
        {"Rechnungsmatch €", 1, [](F& f) -> entrel::Entrel& { return f.Im1(11); }, "A€", "A", "A", "€"},
        {"UID €", 0, [](F& f) -> entrel::Entrel& { return f.Im(1); }, "AT€1", "AT€1", "AT1", "€"},
        {"Bonität", 2, [](F& f) -> entrel::Entrel& { return f.Im2(3); }, "1a2", "12", "12", "a"},
    };
    for (bool bestaetigt : {false, true}) {
        zeichensaetzeNachOptionen(bestaetigt);
        for (const CodeFall& fall : fälle) {
            SCOPED_TRACE(std::string(fall.name) + (bestaetigt ? " after Ok" : ""));
            F& f = address::AdressFenster();
            if (!f.isLoaded())
                öffnen();
            f.ZeigeSeite(fall.seite);
            entrel::Entrel& e = fall.feld(f);
            e.setText("");
            status.texte.clear();
            ui.type(e, fall.getippt);
            const std::string soll = bestaetigt ? fall.nachher : fall.vorher;
            EXPECT_EQ(e.Text(), soll);
            if (soll == std::string(fall.getippt)) {
                EXPECT_TRUE(status.hinweise().empty()) << status.hinweise().front();
            } else {
                ASSERT_FALSE(status.hinweise().empty());
                EXPECT_EQ(status.hinweise().front(),
                          ui::E_FeldZeichenHinweis(base::toCodePoints(fall.abgelehnt)[0]));
            }
        }
        forms::Unload(address::AdressFenster());
    }
}
