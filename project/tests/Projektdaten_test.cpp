/*
 * Drives the windows for the general project data and the change log as a user would, and then
 * compares what they showed with what the project files hold. Each test starts from a fresh
 * project made from the template, which is also the current project the windows work on. The usual
 * path is to open a window, type, press its button and read the files again through separate
 * channels. Field widths, refused characters, invalid dates and closing with unsaved entries are
 * covered along the way. The log's entries are numbered from 1, so element 0 of a loaded vector is
 * never an entry.
 */
#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"

#include "project/PSGKopf.h"
#include "project/Projektdateien.h"
#include "project/modSG01.h"
#include "ProjektTestSupport.h"

#include "core/DB_Feld.h"
#include "core/MainWindowLink.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/ErrorNumber.h"
#include "ui/InputFields.h"

namespace {

using projekttest::kHeute;

// Opens each test with the project "Bau", set as the current one. Its helpers read the stored
// change log and look for channels left open.
class ProjektdatenTest : public projekttest::ProjektTest {
protected:
    void SetUp() override
    {
        ProjektTest::SetUp();
        vorlageKopieren();
        ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau"), "TESTER"));
        core::AktProjekt = prj("Bau");
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        ProjektTest::TearDown();
    }
    // The change log as the files hold it; the count of entries.
    int16_t protokollLesen(std::vector<modSG01::AendProtEintrag>& e)
    {
        int32_t psgInd = 0, psfInd = 0;
        // Both files are opened for reading only, so looking at the log cannot change what is
        // being judged.
        int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
        int16_t psf = oeffnen(prj("Bau.PSF"), core::DBZugriffBinaerLesen, psfInd);
        std::vector<int32_t> starts;
        const int16_t n = modSG01::AendProtLaden(psg, psf, psfInd, e, starts);
        core::DB_Close(psg, false);
        core::DB_Close(psf, false);
        return n;
    }
    // Channels are numbered from 1, and an access mode of 0 marks a free one. A window that forgot
    // to close a file after saving or closing would leave a mode behind and make this false.
    bool kanaeleFrei() const
    {
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            if (core::DBKanal[k].Zugriffsart != 0)
                return false;
        return true;
    }
};

TEST_F(ProjektdatenTest, GeneralProjectDataAreEditedAndWrittenToTheHeader)
{
    project::SGAllgProjDat01Frm frm;
    ASSERT_TRUE(frm.Form_Open());
    // The template brings no project name, so what is read back later must come from the typing
    // below.
    EXPECT_EQ(frm.E(1).Text(), "");
    EXPECT_EQ(frm.E(26).Text(), "");  // no plan date yet
    ui.type(frm.E(1), "Wohnanlage Süd");
    ui.type(frm.E(26), "15.06.2026");
    ui.type(frm.E(27), "SG-01");
    ui.type(frm.E(9), "/bilder/logo.png");
    ui.click(frm.Cmd(0));
    EXPECT_FALSE(frm.isLoaded());
    EXPECT_TRUE(kanaeleFrei());

    std::string plan = lesen(prj("Bau.PSG"));
    // In the code page the name takes 14 bytes, and the 15th is the blank that pads the field. The
    // literal is split because the d after \xFC would otherwise be read as a further hex digit.
    EXPECT_EQ(plan.substr(256 + 138, 15), "Wohnanlage S\xFC" "d ");  // ANSI in the file
    // Records count from 1, so the one starting at 5 * 256 is record 6; the plan date is stored
    // there as a day number.
    EXPECT_EQ(i32(plan, 5 * 256 + 172), kHeute);
    EXPECT_EQ(plan.substr(2 * 256 + 86, 5), "SG-01");

    // Shown again as entered.
    project::SGAllgProjDat01Frm wieder;
    ASSERT_TRUE(wieder.Form_Open());
    EXPECT_EQ(wieder.E(1).Text(), "Wohnanlage Süd");
    EXPECT_EQ(wieder.E(26).Text(), "15.06.2026");
    EXPECT_EQ(wieder.E(9).Text(), "/bilder/logo.png");
    // The field is changed before cancelling; without a change the comparison with the earlier
    // file would prove nothing.
    ui.type(wieder.E(1), " geändert");
    ui.click(wieder.Cmd(1));  // cancel writes nothing
    EXPECT_EQ(lesen(prj("Bau.PSG")), plan);
}

TEST_F(ProjektdatenTest, ADateThatIsNoDateIsRefusedAndTheStoredDateKept)
{
    {
        // Stores a valid date first, so that the refusals below have something to preserve.
        project::SGAllgProjDat01Frm frm;
        ASSERT_TRUE(frm.Form_Open());
        ui.type(frm.E(26), "15.06.2026");
        ui.click(frm.Cmd(0));
    }
    const std::string plan = lesen(prj("Bau.PSG"));
    // Four ways to be wrong: a day the month does not have, a real day not written as dd.mm.yyyy,
    // a month that does not exist, and plain text.
    for (const char* falsch : {"31.02.2026", "1.3.26", "15.13.2026", "gestern"}) {
        SCOPED_TRACE(falsch);
        project::SGAllgProjDat01Frm frm;
        ASSERT_TRUE(frm.Form_Open());
        // The stored date is shown on opening and has to be removed before the wrong one is typed.
        frm.E(26).setText("");
        ui.type(frm.E(26), falsch);
        // A valid change in another field goes along, so the comparison of the file also shows
        // that the good entries are not saved without the bad one.
        ui.type(frm.E(1), "Neuer Name");
        const auto vorher = ui.messageBoxes().size();
        ui.answerMsgBox(forms::vbOK);
        ui.click(frm.Cmd(0));
        ASSERT_EQ(ui.messageBoxes().size(), vorher + 1);  // said once
        EXPECT_TRUE(frm.isLoaded());                     // the entry stays to be mended
        EXPECT_EQ(frm.E(26).Text(), falsch);
        EXPECT_EQ(lesen(prj("Bau.PSG")), plan);          // nothing written
        // Cancelling closes the window before the next case opens its own.
        ui.click(frm.Cmd(1));
    }
    // Emptying the field is the user's choice: no date is stored.
    project::SGAllgProjDat01Frm frm;
    ASSERT_TRUE(frm.Form_Open());
    frm.E(26).setText("");
    ui.click(frm.Cmd(0));
    EXPECT_FALSE(frm.isLoaded());
    // 0 is the stored form of "no date"; the earlier day number must not stay behind.
    EXPECT_EQ(i32(lesen(prj("Bau.PSG")), 5 * 256 + 172), 0);
}

TEST_F(ProjektdatenTest, WindowsAreNotShownWithoutAProject)
{
    core::AktProjekt.clear();
    project::SGAllgProjDat01Frm a;
    EXPECT_FALSE(a.Form_Open());
    project::SGAendProtFrm b;
    EXPECT_FALSE(b.Form_Open());
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(b.isLoaded());
}

TEST_F(ProjektdatenTest, ChangeLogEntriesAreAddedDeletedAndStored)
{
    project::SGAendProtFrm frm;
    ASSERT_TRUE(frm.Form_Open());
    EXPECT_EQ(frm.EDatum.Text(), "15.06.2026");
    EXPECT_EQ(frm.EBearbeiter.Text(), "TESTER");
    EXPECT_EQ(frm.Lst.ListCount(), 0);
    // The same note field serves three entries in a row, so adding an entry has to leave it ready
    // for the next text.
    for (const char* notiz : {"Plan angelegt", "Irrtum", "Gerüst ergänzt"}) {
        ui.type(frm.ENotiz, notiz);
        ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    }
    // List rows count from 0, so row 1 is the second entry, "Irrtum".
    ui.select(frm.Lst, 1);
    ui.click(frm.Cmd(project::SGAendProtFrm::Loeschen));
    // An invalid date is refused.
    frm.EDatum.setText("31.02.2026");
    ui.answerMsgBox(forms::vbOK, "gültiges Datum");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    // Three added and one deleted leaves two; the attempt with the invalid date must not have
    // added another.
    EXPECT_EQ(frm.Lst.ListCount(), 2);
    ui.click(frm.Cmd(project::SGAendProtFrm::OK));
    EXPECT_TRUE(kanaeleFrei());

    int32_t psgInd = 0, psfInd = 0;
    int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
    int16_t psf = oeffnen(prj("Bau.PSF"), core::DBZugriffBinaerLesen, psfInd);
    // The log is reached through a start block kept in the plan header, so saving has to update
    // the .PSG file as well as write the .PSF file.
    EXPECT_GT(project::PSGKopf_GetLong(psg, project::PSGKopf::AendProtStart), 1);
    std::vector<modSG01::AendProtEintrag> e;
    std::vector<int32_t> starts;
    ASSERT_EQ(modSG01::AendProtLaden(psg, psf, psfInd, e, starts), 2);
    EXPECT_EQ(e[1].Notiz, "Plan angelegt");
    EXPECT_EQ(e[2].Notiz, "Gerüst ergänzt");
    // The date comes from the fixed clock by way of the window's default, 15.06.2026.
    EXPECT_EQ(e[2].Datum, kHeute);
    EXPECT_EQ(e[2].Bearbeiter, "TESTER");
}

TEST_F(ProjektdatenTest, ClosingTheChangeLogWithUnsavedEntriesAsksFirst)
{
    // Counts the entries in the files, independent of what the window shows, and closes its
    // channels so that the final check sees only those of the window.
    auto gespeichert = [&] {
        int32_t psgInd = 0, psfInd = 0;
        int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
        int16_t psf = oeffnen(prj("Bau.PSF"), core::DBZugriffBinaerLesen, psfInd);
        std::vector<modSG01::AendProtEintrag> e;
        std::vector<int32_t> starts;
        int16_t n = modSG01::AendProtLaden(psg, psf, psfInd, e, starts);
        core::DB_Close(psg, false);
        core::DB_Close(psf, false);
        return n;
    };
    project::SGAendProtFrm frm;
    ASSERT_TRUE(frm.Form_Open());
    ui.type(frm.ENotiz, "Gerüst abgenommen");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    // Cancelled: the window stays with its entry.
    ui.answerMsgBox(forms::vbCancel, "Änderungen am Änderungsprotokoll speichern?");
    // closeBox returns false when the window declines to close.
    EXPECT_FALSE(ui.closeBox(frm));
    EXPECT_TRUE(frm.isLoaded());
    EXPECT_EQ(frm.Lst.ListCount(), 1);
    // Closed by another command (as the quick menu does), Nein drops it.
    ui.answerMsgBox(forms::vbNo, "speichern?");
    // Unloading from code has to ask the same question as the close box. The entry is still
    // unsaved after the cancel, so the answer No leaves the stored count at 0.
    EXPECT_TRUE(forms::Unload(frm));
    EXPECT_EQ(gespeichert(), 0);
    // Ja stores it; unchanged, closing asks nothing.
    ASSERT_TRUE(frm.Form_Open());
    ui.type(frm.ENotiz, "Gerüst abgenommen");
    ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
    ui.answerMsgBox(forms::vbYes, "speichern?");
    EXPECT_TRUE(ui.closeBox(frm));
    EXPECT_EQ(gespeichert(), 1);
    // No answer is set up for this round, since closing without a change must not ask.
    ASSERT_TRUE(frm.Form_Open());
    EXPECT_EQ(frm.Lst.ListCount(), 1);
    EXPECT_TRUE(ui.closeBox(frm));
    EXPECT_TRUE(kanaeleFrei());
}

// Catches what the windows show in the main window's status bar.
class StatusLeiste : public core::MainWindowLink {
public:
    // Registers itself for as long as it lives. Where a window should report to it until the end,
    // it is declared before the window, so that the window is destroyed first.
    StatusLeiste() { core::setMainWindowLink(this); }
    ~StatusLeiste() override { core::setMainWindowLink(nullptr); }
    void StatusBar_Handler(int16_t aktion, int32_t, int32_t, const std::string& kommentar) override
    {
        // Hints arrive as action 6; other status bar calls are ignored, so the list can be
        // compared exactly.
        if (aktion == 6)
            hinweise.push_back(kommentar);
    }
    std::vector<std::string> hinweise;
};

// One typed text with what has to remain of it. Refused characters are left out one by one,
// without stopping the rest and without a substitute such as "?".
struct ZeichenFall {
    const char* getippt;
    const char* gezeigt;                  // the field's text afterwards
    std::vector<char32_t> abgelehnt;      // the characters refused, in order
};
// In the first case Ł and ź are dropped while ó and d stay, which turns "Łódź" into "ód" and gives
// two hints in that order.
const ZeichenFall kZeichenFaelle[] = {
    {"Koordinator Łódź", "Koordinator ód", {U'Ł', U'ź'}},
    {"Preis 5 € ?", "Preis 5 € ?", {}},  // € is in the code page, "?" typed as such
    {"Größe ÄÖÜ ß", "Größe ÄÖÜ ß", {}},
    {"Ω", "", {U'Ω'}},
    {"Gödöllő – Süd", "Gödöll – Süd", {U'ő'}},  // the dash is in it, ő is not
};

TEST_F(ProjektdatenTest, CharactersThePlanFileCannotHoldAreRefusedAtTypingWithAHint)
{
    // The table holds for Windows-1252 only; under another code page different characters would be
    // refused.
    ASSERT_EQ(base::ansiCodePage(), base::CodePage::Windows1252);
    for (const ZeichenFall& f : kZeichenFaelle) {
        SCOPED_TRACE(f.getippt);
        std::vector<std::string> erwartet;
        for (char32_t c : f.abgelehnt)
            erwartet.push_back(ui::E_ZeichenHinweis(c));
        {
            StatusLeiste leiste;
            project::SGAendProtFrm frm;
            ASSERT_TRUE(frm.Form_Open());
            ui.type(frm.ENotiz, f.getippt);
            EXPECT_EQ(frm.ENotiz.Text(), f.gezeigt);
            // Compared before the next field is typed into, because the same text there adds the
            // same hints a second time.
            EXPECT_EQ(leiste.hinweise, erwartet);
            // The field opens with the user name in it, which would otherwise mix with the typed
            // text.
            frm.EBearbeiter.setText("");
            ui.type(frm.EBearbeiter, f.getippt);
            EXPECT_EQ(frm.EBearbeiter.Text(), f.gezeigt);
            ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
            ui.click(frm.Cmd(project::SGAendProtFrm::OK));
        }
        {
            StatusLeiste leiste;
            // A new listener comes with the second window, so its hints are counted from none.
            project::SGAllgProjDat01Frm frm;
            ASSERT_TRUE(frm.Form_Open());
            frm.E(16).setText("");
            ui.type(frm.E(16), f.getippt);
            EXPECT_EQ(frm.E(16).Text(), f.gezeigt);
            EXPECT_EQ(leiste.hinweise, erwartet);
            ui.click(frm.Cmd(0));
        }
        // What was shown is what the files hold.
        int32_t psgInd = 0;
        int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
        // Reads the header field directly, so a character lost or replaced on the way to the file
        // would differ from the text shown.
        EXPECT_EQ(project::PSGKopf_GetText(psg, project::PSGKopf::BaustellenkoordZ1), f.gezeigt);
        core::DB_Close(psg, false);
        std::vector<modSG01::AendProtEintrag> e;
        const int16_t n = protokollLesen(e);
        ASSERT_GE(n, 1);
        // The log grows from case to case. All entries carry the same date and entries of one day
        // keep their order, so the newest one stands at index n.
        EXPECT_EQ(e[std::size_t(n)].Notiz, addon::QPTrim(f.gezeigt));
        EXPECT_EQ(e[std::size_t(n)].Bearbeiter, addon::QPTrim(f.gezeigt));
    }
}

// Every general-project-data field takes as many characters as its place
// in the plan header holds, and what it shows is stored whole.
TEST_F(ProjektdatenTest, GeneralProjectDataFieldsTakeNoMoreThanTheHeaderStores)
{
    // Pairs the index of an input field with the header field it is stored in; the expected width
    // is taken from the header field.
    struct Fall {
        int16_t index;
        project::PSGKopfFeld feld;
    };
    namespace K = project::PSGKopf;
    const Fall faelle[] = {
        {1, K::ProjektbezeichnungZ1}, {2, K::ProjektbezeichnungZ2}, {4, K::BauherrZ1},
        {8, K::BauherrZ5},            {10, K::PlanungskoordZ1},     {14, K::PlanungskoordZ5},
        {16, K::BaustellenkoordZ1},   {20, K::BaustellenkoordZ5},   {22, K::PlantitelZ1},
        {25, K::HinweisZ2},           {27, K::Plannummer},
    };
    {
        project::SGAllgProjDat01Frm frm;
        ASSERT_TRUE(frm.Form_Open());
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.index);
            frm.E(f.index).setText("");
            // 213 characters typed, as a user who keeps typing does: the
            // field says once it is full.
            std::string getippt;
            // The alphabet starts at a different letter from one index to the next: field 1 gets
            // "bcd", field 2 gets "cde". A text stored in the neighbouring field, or shifted by a
            // character, is therefore noticed.
            for (int i = 0; i < 213; ++i)
                getippt += char('a' + (i + f.index) % 26);
            // A listener for each field, so the count below belongs to that field alone.
            StatusLeiste leiste;
            ui.type(frm.E(f.index), getippt);
            EXPECT_EQ(frm.E(f.index).Text(), getippt.substr(0, std::size_t(f.feld.breite)));
            ASSERT_FALSE(leiste.hinweise.empty());
            EXPECT_EQ(leiste.hinweise.front(), ui::E_LaengeHinweis(f.feld.breite, false));
            // Each character beyond the width gives one hint: a field 43 wide would take 43 of the
            // 213 and refuse 170.
            EXPECT_EQ(leiste.hinweise.size(), std::size_t(213 - f.feld.breite));
        }
        // All fields are saved together in one go, so a field that ran over into another would
        // spoil a value checked below.
        ui.click(frm.Cmd(0));
    }
    int32_t psgInd = 0;
    int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandomLesen, psgInd);
    // Rebuilds the same sequence up to the field's width and compares it with the file, which
    // shows that nothing is cut a second time on saving.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.index);
        std::string erwartet;
        for (int i = 0; i < f.feld.breite; ++i)
            erwartet += char('a' + (i + f.index) % 26);
        EXPECT_EQ(project::PSGKopf_GetText(psg, f.feld), erwartet);
    }
    core::DB_Close(psg, false);
    // The rest: paths as long as a path, the date as "dd.mm.yyyy".
    EXPECT_EQ(modSG01::AllgProjDatenBreite(3), modSG01::AllgProjPfadBreite);
    EXPECT_EQ(modSG01::AllgProjDatenBreite(28), modSG01::AllgProjPfadBreite);
    EXPECT_EQ(modSG01::AllgProjDatenBreite(26), 10);
    EXPECT_EQ(modSG01::AllgProjDatenBreite(29), 0);
}

// A header record read at once gives every field of it as the field reads
// do: texts with umlauts, blank, cut and never written (NUL) ones, numbers.
TEST_F(ProjektdatenTest, AHeaderRecordReadAtOnceGivesWhatItsFieldsReadOneByOneGive)
{
    namespace K = project::PSGKopf;
    int32_t psgInd = 0;
    int16_t psg = oeffnen(prj("Bau.PSG"), core::DBZugriffRandom, psgInd);
    ASSERT_GT(psg, 0);
    project::PSGKopf_SetText(psg, K::FreieSpalte1, "Größe");
    project::PSGKopf_SetText(psg, K::FreieSpalte2, "");
    // 20 characters, more than the field holds; the read below expects the first 15.
    project::PSGKopf_SetText(psg, K::FreieSpalte3, std::string(20, 'x'));
    // Writes NUL bytes past PSGKopf_SetText, to stand for a field that was never filled. Reading
    // it must give an empty text and not a string of NULs.
    core::DB_WriteByte(psg, 3, project::PSGKopfSatzLaenge, K::Plannummer.pos, K::Plannummer.breite,
                       base::Variant(std::string(std::size_t(K::Plannummer.breite), '\0')));
    project::PSGKopf_SetLong(psg, K::PlanBeginn, 45000);
    // A negative value shows that the sign survives reading from the record's bytes.
    project::PSGKopf_SetLong(psg, K::SubTaskStart, -7);
    const project::PSGKopfFeld texte[] = {K::FreieSpalte1, K::FreieSpalte2, K::FreieSpalte3, K::Plannummer,
                                          K::PlanungskoordZ1};
    // Reads record 3 once; the fields below are then taken from that one object. The writes above
    // have to come first, or it could hold the old values.
    const project::PSGKopfSatz satz3(psg, 3);
    for (const project::PSGKopfFeld& f : texte) {
        SCOPED_TRACE(f.pos);
        EXPECT_EQ(satz3.Text(f), project::PSGKopf_GetText(psg, f));
    }
    EXPECT_EQ(satz3.Text(K::FreieSpalte1), "Größe");
    EXPECT_EQ(satz3.Text(K::FreieSpalte3), std::string(15, 'x'));
    EXPECT_EQ(satz3.Text(K::Plannummer), "");
    // The long values belong to record 2, so they need an object of their own.
    const project::PSGKopfSatz satz2(psg, 2);
    for (const project::PSGKopfFeld& f : {K::PlanBeginn, K::PlanEnde, K::LinksStart, K::SubTaskStart}) {
        SCOPED_TRACE(f.pos);
        EXPECT_EQ(satz2.Long(f), project::PSGKopf_GetLong(psg, f));
    }
    EXPECT_EQ(satz2.Long(K::PlanBeginn), 45000);
    EXPECT_EQ(satz2.Long(K::SubTaskStart), -7);
    // FreieSpalte1 belongs to record 3. Asking the object for record 2 must raise error 5, Basic's
    // number for an invalid procedure call, instead of returning bytes from the wrong place.
    EXPECT_EQ(base::test::errorNumberOf([&] { satz2.Text(K::FreieSpalte1); }), 5) << "a field of another record";
    // With channel 0 there is no file to read; numbers then come out as 0 and texts as empty, with
    // no error.
    const project::PSGKopfSatz ohne(0, 2);
    EXPECT_EQ(ohne.Long(K::PlanBeginn), 0);
    EXPECT_EQ(ohne.Text(K::BauherrZ1), "");
    core::DB_Close(psg, false);
}

TEST_F(ProjektdatenTest, ChangeLogFieldsTakeNoMoreThanAnEntryStores)
{
    // Far longer than either field, which hold 20 characters for the editor and 60 for the note.
    const std::string lang(213, 'x');
    {
        project::SGAendProtFrm frm;
        ASSERT_TRUE(frm.Form_Open());
        frm.EBearbeiter.setText("");
        ui.type(frm.EBearbeiter, lang);
        ui.type(frm.ENotiz, lang);
        EXPECT_EQ(frm.EBearbeiter.Text(), std::string(20, 'x'));
        EXPECT_EQ(frm.ENotiz.Text(), std::string(60, 'x'));
        ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
        ui.click(frm.Cmd(project::SGAendProtFrm::OK));
    }
    std::vector<modSG01::AendProtEintrag> e;
    // Reads back from the files, to show that what fitted into the fields also fits into the
    // stored entry.
    ASSERT_EQ(protokollLesen(e), 1);
    EXPECT_EQ(e[1].Bearbeiter, std::string(20, 'x'));
    EXPECT_EQ(e[1].Notiz, std::string(60, 'x'));
}

// The list stands in date order (entries of one day in the order they
// were made), its columns start where the heading's do, and the order is
// the one stored.
TEST_F(ProjektdatenTest, ChangeLogListIsInDateOrderInColumnsUnderItsHeading)
{
    struct Eintrag {
        const char* datum;
        const char* bearbeiter;
        const char* notiz;
    };
    // Entered out of date order, with two entries for 20.06.2026 and another between them, so that
    // both the sorting and the order within one day are put to the test.
    const Eintrag eingabe[] = {
        {"20.06.2026", "MAYR", "Gerüst"},
        {"10.06.2026", "Ö. HUBER", "Plan angelegt"},
        {"20.06.2026", "TESTER", "Kran"},
        {"01.01.2026", "X", "früher"},
    };
    // The expected order by index: 01.01. is 3, 10.06. is 1, then the two of 20.06. as they were
    // entered, 0 before 2.
    const Eintrag erwartet[] = {eingabe[3], eingabe[1], eingabe[0], eingabe[2]};
    {
        project::SGAendProtFrm frm;
        ASSERT_TRUE(frm.Form_Open());
        EXPECT_EQ(frm.LDatum.Caption(), "Datum");
        EXPECT_EQ(frm.LBearbeiter.Caption(), "Bearbeiter");
        EXPECT_EQ(frm.LNotiz.Caption(), "Änderung");
        for (const Eintrag& e : eingabe) {
            // Replaces today's date, which the window would otherwise offer.
            frm.EDatum.setText(e.datum);
            frm.EBearbeiter.setText(e.bearbeiter);
            ui.type(frm.ENotiz, e.notiz);
            ui.click(frm.Cmd(project::SGAendProtFrm::Hinzufuegen));
        }
        // Columns are measured in characters, not bytes. "Ö. HUBER" has 8 characters but 9 bytes
        // in UTF-8, so byte positions would put the note of that row one place off.
        const std::u32string kopf = base::toCodePoints(frm.LKopf.Caption());
        const std::size_t spalteBearbeiter = kopf.find(U"Bearbeiter"), spalteNotiz = kopf.find(U"Änderung");
        ASSERT_EQ(kopf.find(U"Datum"), 0u);
        ASSERT_NE(spalteBearbeiter, std::u32string::npos);
        ASSERT_NE(spalteNotiz, std::u32string::npos);
        ASSERT_EQ(frm.Lst.ListCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const std::u32string zeile = base::toCodePoints(frm.Lst.List(i));
            EXPECT_EQ(zeile.substr(0, 10), base::toCodePoints(erwartet[i].datum));
            // Compares just the length of the name, because blanks may follow it up to the next
            // column.
            EXPECT_EQ(zeile.substr(spalteBearbeiter, base::toCodePoints(erwartet[i].bearbeiter).size()),
                      base::toCodePoints(erwartet[i].bearbeiter));
            // The note is the last column, so the rest of the row has to match it completely.
            EXPECT_EQ(zeile.substr(spalteNotiz), base::toCodePoints(erwartet[i].notiz));
        }
        ui.click(frm.Cmd(project::SGAendProtFrm::OK));
    }
    std::vector<modSG01::AendProtEintrag> e;
    // The order must be in the files as well and not merely in the list on screen.
    ASSERT_EQ(protokollLesen(e), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e[std::size_t(i) + 1].Notiz, erwartet[i].notiz) << i;
}

} // namespace
