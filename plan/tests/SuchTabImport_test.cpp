// Search-table import: insert-only twice, update-only, both, the refusals and
// the protocol lines.
#include "plan/SuchTabImport.h"

#include "plan/PSTSatz.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/base/Strings.h"

#include <filesystem>
#include <map>

namespace {

// The tests call plan::SuchTabImportieren directly, without the dialog. C0001 is in both files,
// C0002 and W01 only in the source, A001 only in the target, so updating, inserting and leaving
// alone can be told apart. The marker byte in the reserve, q for the source and z for the target,
// shows which side a record's content came from.
class SuchTabImportTest : public listentest::ListenTest {
protected:
    // A .PST with the entries given as {key, text}; the reserve of each gets
    // a marker byte so that its copy can be seen.
    void tabelle(const std::string& datei, const std::vector<std::pair<std::string, std::string>>& eintraege,
                 char reserveMarke)
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(datei, core::DBZugriffRandom, ind);
        for (auto [key, text] : eintraege) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(datei, key, core::SatzartPST, ch, ind, n, ok);
            ASSERT_TRUE(ok);
            // The new record is read back and changed, so the key that DB_AddNew stored stays in
            // it.
            plan::PSTSatz s = plan::PSTSatzLesen(ch, n);
            s.Bezeichnung = text;
            s.Reserve[0] = reserveMarke;
            plan::PSTSatzSchreiben(ch, n, s);
        }
        core::DB_Close(ch, false);
    }
    std::vector<plan::PSTSatz> eintraege(const std::string& datei)
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(datei, core::DBZugriffRandomLesen, ind);
        std::vector<plan::PSTSatz> v;
        // Entries start at record 2, so index 0 of the result is record 2 and index 1 is record 3.
        for (int32_t i = 2; i <= ind; ++i)
            v.push_back(plan::PSTSatzLesen(ch, i));
        core::DB_Close(ch, false);
        return v;
    }
    plan::SuchTabImportAuftrag auftrag(bool akt, bool ein)
    {
        plan::SuchTabImportAuftrag a;
        a.Quelle = quelle;
        a.Ziel = ziel;
        // Written as group|kind. Raumnummer has no entry in the source and must not produce a
        // heading; the source's O and L entries are not chosen.
        a.Arten = {"Abrechnung|Bauteilcode", "Besprechungsprotokoll|Gewerk", "Objektberechnung|Raumnummer"};
        a.Aktualisieren = akt;
        a.Einfuegen = ein;
        return a;
    }
    void SetUp() override
    {
        ListenTest::SetUp();
        tabelle(quelle, {{"C0001", "Wand Quelle"}, {"C0002", "Decke Quelle"}, {"W01", "Maurer"}, {"O000001", "Kunde"},
                         {"L001", "Woche"}},
                'q');
        tabelle(ziel, {{"C0001", "Wand Ziel"}, {"A001", "Monat"}}, 'z');
    }
    std::string quelle = pfad("Quelle.PST");
    std::string ziel = pfad("Projekt.PST");
};

TEST_F(SuchTabImportTest, InsertOnlyTwiceListsOnlyTheFirstRun)
{
    std::vector<plan::ProtokollZeile> p;
    ASSERT_EQ(plan::SuchTabImportieren(auftrag(false, true), p), plan::SuchTabImportErgebnis::Importiert);
    // Two headings and two entries; C0001 is already in the target and is not listed.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].Schluessel, " 1");
    EXPECT_EQ(p[0].Text, "Abrechnung: Bauteilcode");
    EXPECT_EQ(p[1].Schluessel, " 10000");
    // The text is padded to 40 characters: 12 and 28 blanks.
    EXPECT_EQ(p[1].Text, "0002       Decke Quelle" + std::string(28, ' ') + " wurde eingefügt");
    EXPECT_EQ(p[2].Text, "Besprechungsprotokoll: Gewerk");
    EXPECT_EQ(p[3].Text.substr(0, 11), "01         ");
    auto z = eintraege(ziel);
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[1].Bezeichnung.substr(0, 9), "Wand Ziel");  // C0001 kept: update was off
    EXPECT_EQ(z[1].Reserve[0], 'z');
    EXPECT_EQ(z[2].Nr.substr(0, 4), "0002");
    EXPECT_EQ(z[2].Reserve[0], 'q');
    // An inserted entry takes its reserve from the source, while its Wert is eight zero bytes.
    EXPECT_EQ(z[2].Wert, std::string(8, '\0'));
    std::string nachErstem = lesen(ziel);
    ASSERT_EQ(plan::SuchTabImportieren(auftrag(false, true), p), plan::SuchTabImportErgebnis::Importiert);
    // p still held the four lines of the first run, so the import has to empty the list itself. A
    // run without changes gives no heading either and leaves the file the same byte for byte.
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(lesen(ziel), nachErstem);
}

TEST_F(SuchTabImportTest, UpdateOnlyChangesExistingCodesAndInsertsNothing)
{
    // The target's own Wert stays.
    int32_t ind = 0;
    int16_t ch = oeffnen(ziel, core::DBZugriffRandom, ind);
    // Record 2 is A001 and record 3 is C0001, the one code that both files have.
    plan::PSTSatz s = plan::PSTSatzLesen(ch, 3);
    s.Wert[0] = 'w';
    plan::PSTSatzSchreiben(ch, 3, s);
    core::DB_Close(ch, false);

    std::vector<plan::ProtokollZeile> p;
    ASSERT_EQ(plan::SuchTabImportieren(auftrag(true, false), p), plan::SuchTabImportErgebnis::Importiert);
    // A heading and one line: C0002 and W01 are not in the target, and Gewerk, with no entry
    // changed, gets no heading.
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].Text, "0001       Wand Quelle" + std::string(29, ' ') + " wurde aktualisiert");
    auto z = eintraege(ziel);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[1].Bezeichnung.substr(0, 11), "Wand Quelle");
    EXPECT_EQ(z[1].Reserve[0], 'q');
    EXPECT_EQ(z[1].Wert[0], 'w');
}

TEST_F(SuchTabImportTest, BothModesBringEveryChosenEntryAndSkipUnlistedKinds)
{
    std::vector<plan::ProtokollZeile> p;
    auto a = auftrag(true, true);
    a.Arten.push_back("Adresse|Kundenkategorie");  // kind O is not importable
    ASSERT_EQ(plan::SuchTabImportieren(a, p), plan::SuchTabImportErgebnis::Importiert);
    auto z = eintraege(ziel);
    std::vector<std::string> keys;
    // Four characters of the padded code follow the kind, hence the trailing blanks: W01 becomes
    // W, 01 and two blanks.
    for (auto& e : z)
        keys.push_back(e.Art + e.Nr.substr(0, 4));
    EXPECT_EQ(keys, (std::vector<std::string>{"A001 ", "C0001", "C0002", "W01  "}));
    EXPECT_EQ(z[1].Bezeichnung.substr(0, 11), "Wand Quelle");
    EXPECT_EQ(p.size(), 5u);  // two headings, three lines; Raumnummer has no entry, no heading
}

TEST_F(SuchTabImportTest, Refusals)
{
    std::vector<plan::ProtokollZeile> p;
    std::string vorher = lesen(ziel);
    ui.answerMsgBox(forms::vbOK, "aktualisieren bzw. neue");
    EXPECT_EQ(plan::SuchTabImportieren(auftrag(false, false), p), plan::SuchTabImportErgebnis::KeineOption);

    // The link makes the lower-case name lead to the target's file, so that path exists and has to
    // be recognised as the target itself.
    std::filesystem::create_symlink(ziel, pfad("projekt.pst"));
    for (std::string eigen : {ziel, pfad("projekt.pst")}) {
        auto a = auftrag(true, true);
        a.Quelle = eigen;
        ui.answerMsgBox(forms::vbOK, "nicht als vorlage");
        EXPECT_EQ(plan::SuchTabImportieren(a, p), plan::SuchTabImportErgebnis::EigeneDatei);
    }
    auto a = auftrag(true, true);
    a.Quelle = pfad("Fehlt.PST");
    ui.answerMsgBox(forms::vbOK, "nicht gefunden");
    EXPECT_EQ(plan::SuchTabImportieren(a, p), plan::SuchTabImportErgebnis::QuelleFehlt);
    EXPECT_FALSE(std::filesystem::exists(pfad("Fehlt.PST")));
    // None of the refusals may have touched the target.
    EXPECT_EQ(lesen(ziel), vorher);
}

// Another workstation adds entries in front of the chosen ones while the
// import runs (between finding a row's entry and writing it): every source
// text reaches the entry of its code, and the other entries keep theirs.
TEST_F(SuchTabImportTest, RowsReachTheirEntriesAfterAnotherWorkstationAddedInFront)
{
    struct Fall {
        const char* titel;
        std::vector<std::string> neu;
    };
    const std::vector<Fall> fälle = {
        {"one added in front", {"A002"}},
        {"five added in front", {"A002", "A003", "A004", "A005", "A006"}},
    };
    const std::string vorher = pfad("vorher.PST");
    std::filesystem::copy_file(ziel, vorher);
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.titel);
        // Puts the target back, so each case starts from the same entries.
        std::filesystem::copy_file(vorher, ziel, std::filesystem::copy_options::overwrite_existing);
        int aufrufe = 0;
        // Only the first call adds the foreign entries. In the first case A002 goes in behind A001
        // and moves C0001 from record 3 to 4; in the second, five entries move it to 8. A record
        // number found before that would put the text into a foreign entry.
        plan::SuchTabImportZeilenhaken() = [&] {
            if (aufrufe++ == 0)
                ASSERT_EQ(anderenArbeitsplatzEinfuegen(ziel, fall.neu), 0);
        };
        std::vector<plan::ProtokollZeile> p;
        const auto ergebnis = plan::SuchTabImportieren(auftrag(true, true), p);
        // The hook holds references to local variables and stays set after the call, so it is
        // cleared before the next assertion can leave the test.
        plan::SuchTabImportZeilenhaken() = nullptr;
        ASSERT_EQ(ergebnis, plan::SuchTabImportErgebnis::Importiert);
        std::map<std::string, std::string> erwartet = {
            {"A001", "Monat"}, {"C0001", "Wand Quelle"}, {"C0002", "Decke Quelle"}, {"W01", "Maurer"}};
        for (const std::string& k : fall.neu)
            erwartet[k] = "Fremd " + k;
        std::map<std::string, std::string> texte;
        for (const plan::PSTSatz& s : eintraege(ziel))
            texte[s.Art + base::RTrim(s.Nr)] = base::RTrim(s.Bezeichnung);
        EXPECT_EQ(texte, erwartet);
    }
}

TEST(SuchTabImportBaum, LettersFromGroupAndKind)
{
    EXPECT_EQ(plan::SuchTabImportBuchstabe("Objektberechnung", "Raumnummer"), '5');
    // The kind's name alone is not enough: under a group it does not belong to, the result is 0.
    EXPECT_EQ(plan::SuchTabImportBuchstabe("Abrechnung", "Raumnummer"), 0);
    EXPECT_EQ(plan::SuchTabImportArten.size(), 25u);
}

} // namespace
