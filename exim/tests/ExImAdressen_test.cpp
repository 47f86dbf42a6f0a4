// Address exchange: the export of the wizard's selection, the hand-over
// file, the address converters in both directions, contact persons kept on
// update, new addresses from an empty record.
#include "EximTestSupport.h"
#include "address/ADRV3Cls.h"
#include "core/tests/Schreibabbruch.h"
#include "exim/ExImContrFrm.h"
#include "exim/TextQuelle.h"
#include "exim/frmAdrCsv.h"

#include <algorithm>
#include <map>

namespace {

using eximtest::readFile;
using eximtest::writeFile;

class AdressenTest : public eximtest::EximTest {
protected:
    void SetUp() override
    {
        EximTest::SetUp();
        writeFile(dir + "ADR_Ländercodes.csv", base::toAnsi("Code;Austria\r\nAT;Österreich\r\nDE;Deutschland\r\n"));
        store = std::make_unique<address::ADRV3Cls>();
        ASSERT_TRUE(store->OpenADR(100));
    }
    void TearDown() override
    {
        if (store)
            store->CloseADR();
        store.reset();
        EximTest::TearDown();
    }
    void add(const std::string& match, const std::string& name, const std::string& ort = "",
             const std::string& land = "", const std::string& kontakt = "")
    {
        std::string m = match;
        std::int32_t n = store->NewADR(m);
        ASSERT_GT(n, 0);
        store->GetIndexADR();
        store->GetADR(n);
        store->setNam1(name);
        store->setOrt(ort);
        store->setLndKen(land);
        if (!kontakt.empty()) {
            store->DimAnspPers();
            store->setApAnr(1, "Herr");
            store->setApNam1(1, "Hans");
            store->setApNam2(1, kontakt);
            store->PutAnspPers();
        }
        store->PutADR();
    }
    // The address of match as the class reads it afresh.
    address::ADRV3Cls& lies(const std::string& match)
    {
        store->CloseADR();
        store = std::make_unique<address::ADRV3Cls>();
        EXPECT_TRUE(store->OpenADR(100));
        std::string m = match;
        std::int32_t n = store->AdrSatzNrvonMatch(m);
        EXPECT_GT(n, 1) << match;
        store->GetADR(n);
        return *store;
    }
    std::string res(int n) const { return lang::Sprache().ResS(n); }
    // A text file that updates A1 (Ort "Linz", Name "Neu") and adds N1,
    // imported with new records and updates of the place only.
    void ortUndNameImportieren()
    {
        writeFile(dir + "ADR.TXT", base::toAnsi("Match\tOrt\tName\r\nA1\tLinz\tNeu\r\nn1\tGraz\tNord\r\n"));
        auto& l = neuerLauf(51, 0, dir + "ADR.TXT",
                            {res(5115) + " <==> Match", res(5855) + " <==> Ort", res(1005) + " 1 <==> Name"});
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        auto o = optionen(true, false, {10});
        l.ExImDurchfuehren(o);
    }
    std::string tmp() const { return core::glTmpPf + "Adressexport.tmp"; }
    std::unique_ptr<address::ADRV3Cls> store;
};

TEST_F(AdressenTest, ExportTakesTheWizardsSelectionInRecordOrder)
{
    add("A1", "Alpha", "Wien", "AT", "Huber");
    add("B2", "Beta", "Graz", "DE");
    add("C3", "Gamma");
    exim::ExImLauf::setAdressAssistent([&](address::ADRV3Cls&) { writeFile(tmp(), "B2\r\nA1\r\n"); });
    auto& l = neuerLauf(51, 1, dir + "ADR.TXT",
                        {res(5115), res(1005) + " 1", res(5855), "Länderkürzel", "Land", res(3795) + " 1",
                         res(3795) + " 2", res(5885) + " 1"});
    ui.answerMsgBox(forms::vbOK, "ADR.TXT");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_EQ(l.Auswahl(), "|B2|A1|");
    EXPECT_EQ(readFile(dir + "ADR.TXT"),
              base::toAnsi(res(5115) + "\t" + res(1005) + " 1\t" + res(5855) + "\tLänderkürzel\tLand\t" +
                           res(3795) + " 1\t" + res(3795) + " 2\t" + res(5885) + " 1\t\r\n"
                           "A1\tAlpha\tWien\tAT\tÖsterreich\tHerr Hans Huber\t\t\t\r\n"
                           "B2\tBeta\tGraz\tDE\tDeutschland\t\t\t\t\r\n"));
    EXPECT_FALSE(std::filesystem::exists(tmp()));
}

TEST_F(AdressenTest, WizardClosedWithoutChoiceExportsNothing)
{
    add("A1", "Alpha");
    writeFile(tmp(), "A1\r\n");  // left over from an earlier run
    exim::ExImLauf::setAdressAssistent([](address::ADRV3Cls&) {});
    auto& l = neuerLauf(51, 1, dir + "ADR.TXT", {res(5115)});
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_FALSE(std::filesystem::exists(dir + "ADR.TXT"));
    EXPECT_FALSE(std::filesystem::exists(tmp()));
    EXPECT_FALSE(l.Laeuft);
}

TEST_F(AdressenTest, UpdateKeepsContactPersonsAndNewAddressStartsEmpty)
{
    add("A1", "Alpha", "Wien", "AT", "Huber");
    std::vector<std::string> bra(11);
    bra[1] = "10";
    store->DimAdrBraPtr();
    store->PutAdrBra(bra);
    store->PutADR();
    ortUndNameImportieren();
    // The import that ended well says so with the information icon.
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().style & 0x70, forms::vbInformation);
    auto& a = lies("A1");
    EXPECT_EQ(a.Ort(), "Linz");
    EXPECT_EQ(a.Nam1(), "Alpha");  // not chosen for updating
    std::int16_t anz = 0;
    a.DimAnspPers();
    a.GetAnspPers(anz);
    EXPECT_EQ(a.apNam2(1), "Huber");
    // The row carries no branch column: the stored branches stay.
    address::Tabelle<2> zweige(61);
    std::int16_t z = 0;
    a.GetAdrBra(zweige, z);
    EXPECT_EQ(base::Trim(zweige[1][1]), "10");
    auto& n = lies("N1");
    EXPECT_EQ(n.Nr(), "N1");
    EXPECT_EQ(n.Ort(), "Graz");
    EXPECT_EQ(n.Nam1(), "Nord");
    EXPECT_EQ(n.LndKen(), "");
}

// The import with no other window holding the store open: it opens the
// store for writing itself, so an existing address takes the update and a
// new row is added, and success is only said once they are on file.
TEST_F(AdressenTest, AnImportWithNoWindowOpenStoresItsUpdates)
{
    add("A1", "Alpha", "Wien", "AT", "Huber");
    store->CloseADR();
    store.reset();
    ortUndNameImportieren();
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().style & 0x70, forms::vbInformation);
    store = std::make_unique<address::ADRV3Cls>();
    ASSERT_TRUE(store->OpenADR(102));
    auto& a = lies("A1");
    EXPECT_EQ(a.Ort(), "Linz");
    EXPECT_EQ(a.Nam1(), "Alpha");  // not chosen for updating
    std::int16_t anz = 0;
    a.DimAnspPers();
    a.GetAnspPers(anz);
    EXPECT_EQ(a.apNam2(1), "Huber");
    EXPECT_EQ(lies("N1").Ort(), "Graz");
}

TEST_F(AdressenTest, ImportedBranchesAndNoteAndIgnoredCountryName)
{
    writeFile(dir + "ADR.TXT", base::toAnsi("M\tB1\tB2\tB3\tLand\tLK\tNotiz\tUID\r\nX9\t10\t\t30\tFrankreich\tDE\t"
                                            "  Zeile 1\tATU123456789XYZW\r\n"));
    auto& l = neuerLauf(51, 0, dir + "ADR.TXT",
                        {res(5115) + " <==> M", res(5885) + " 1 <==> B1", res(5885) + " 2 <==> B2",
                         res(5885) + " 3 <==> B3", "Land <==> Land", "Länderkürzel <==> LK", res(5120) + " <==> Notiz",
                         res(6110) + " <==> UID"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    auto& a = lies("X9");
    EXPECT_EQ(a.LndKen(), "DE");
    EXPECT_EQ(a.AnmTxt(), "Zeile 1");  // blanks around a value dropped, as from a workbook
    EXPECT_EQ(a.UIDNr(), "ATU123456789XYZW");
    address::Tabelle<2> bra(61);
    std::int16_t n = 0;
    a.GetAdrBra(bra, n);
    EXPECT_EQ(base::Trim(bra[1][1]), "10");
    EXPECT_EQ(base::Trim(bra[2][1]), "");
    EXPECT_EQ(base::Trim(bra[3][1]), "30");
}

// The program's own workbook export imported again into the same store,
// twice: every contact person is as it was, field by field, the join of
// salutation, first name and surname split back as the export made it.
// The file takes three contact persons by name: the end message names
// the addresses with more, or with a telephone or e-mail of a contact
// person, and none whose contact persons went over whole.
TEST_F(AdressenTest, TheEndMessageNamesTheAddressesWhoseContactPersonsWereNotAllExported)
{
    struct Person {
        const char *nachname, *tel, *email;
    };
    const std::vector<std::pair<std::string, std::vector<Person>>> adressen = {
        {"A1", {{"Eins", "", ""}, {"Zwei", "", ""}, {"Drei", "", ""}, {"Vier", "", ""}}},
        {"B2", {{"Huber", "0316 123", ""}}},
        {"C3", {{"Maier", "", ""}, {"Berger", "", ""}}},
        {"D4", {}},
        {"E5", {{"Gruber", "", ""}, {"Weiß", "", "weiss@example.at"}}},
        {"F6", {{"Eder", "", ""}, {"P2", "", ""}, {"P3", "", ""}, {"P4", "", ""}, {"P5", "", ""}, {"P6", "", ""},
                {"P7", "", ""}, {"Achter", "", "p8@example.at"}}},
    };
    for (const auto& [match, leute] : adressen) {
        add(match, "Firma " + match);
        store->DimAnspPers();
        for (std::size_t i = 0; i < leute.size(); ++i) {
            const std::int32_t n = std::int32_t(i + 1);
            store->setApNam2(n, leute[i].nachname);
            store->setApTel1(n, leute[i].tel);
            store->setApEmail(n, leute[i].email);
        }
        store->PutAnspPers();
        store->PutADR();
    }
    exim::ExImLauf::setAdressAssistent(
        [&](address::ADRV3Cls&) { writeFile(tmp(), "A1\r\nB2\r\nC3\r\nD4\r\nE5\r\nF6\r\n"); });
    auto& l = neuerLauf(51, 1, dir + "ADR.TXT", {res(5115), res(3795) + " 1", res(3795) + " 2", res(3795) + " 3"});
    ui.answerMsgBox(forms::vbOK, "ADR.TXT");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    const auto boxen = ui.messageBoxes();
    ASSERT_FALSE(boxen.empty());
    EXPECT_NE(boxen.back().text.find("nicht alle Ansprechpartner (weitere Ansprechpartner, Telefon, E-Mail) wurden "
                                     "exportiert bei den Adressen A1, B2, E5, F6."),
              std::string::npos)
        << boxen.back().text;
    // The three it takes are in the file all the same.
    EXPECT_NE(readFile(dir + "ADR.TXT").find("A1\tEins\tZwei\tDrei\t"), std::string::npos);
}

TEST_F(AdressenTest, AWorkbookRoundTripLeavesEveryContactPersonAsItWas)
{
    struct Person {
        const char* anrede;
        const char* vorname;
        const char* nachname;
        const char* funktion;
    };
    const std::vector<std::pair<std::string, std::vector<Person>>> adressen = {
        {"A1", {{"Herr Ing.", "Karl Heinz", "Maier-Öztürk", "Bauleiter"}, {"Frau", "", "Weiß", ""}}},
        {"B2",
         {{"", "Jürgen", "", "Polier"}, {"Herr", "Hans", "von der Au", ""}, {"Frau Mag.", "Eva", "Berger", "GF"}}},
        {"C3", {}},
    };
    for (const auto& [match, leute] : adressen) {
        add(match, "Firma " + match);
        store->DimAnspPers();
        for (std::size_t i = 0; i < leute.size(); ++i) {
            const std::int32_t n = std::int32_t(i + 1);
            store->setApAnr(n, leute[i].anrede);
            store->setApNam1(n, leute[i].vorname);
            store->setApNam2(n, leute[i].nachname);
            store->setApFkt(n, leute[i].funktion);
        }
        store->PutAnspPers();
        store->PutADR();
    }
    const std::vector<std::string> spalten = {res(5115), res(3795) + " 1", res(3795) + " 2", res(3795) + " 3"};
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        std::filesystem::remove(dir + "ADR.xls");
        exim::ExImLauf::setAdressAssistent([&](address::ADRV3Cls&) { writeFile(tmp(), "A1\r\nB2\r\nC3\r\n"); });
        auto& aus = neuerLauf(51, 1, dir + "ADR.xls", spalten);
        ui.answerMsgBox(forms::vbOK, "ADR.xls");
        exim::ImportOptionen keine{};
        aus.ExImDurchfuehren(keine);
        ASSERT_TRUE(std::filesystem::exists(dir + "ADR.xls"));
        std::vector<std::string> zuordnung;
        for (const auto& s : spalten)
            zuordnung.push_back(s + " <==> " + s);
        auto& ein = neuerLauf(51, 0, dir + "ADR.xls", zuordnung);
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        auto o = optionen(false, false, {17, 18, 19});
        ein.ExImDurchfuehren(o);
        for (const auto& [match, leute] : adressen) {
            SCOPED_TRACE(match);
            auto& a = lies(match);
            std::int16_t anzahl = 0;
            a.DimAnspPers();
            a.GetAnspPers(anzahl);
            ASSERT_EQ(anzahl, std::int16_t(leute.size()));
            for (std::size_t i = 0; i < leute.size(); ++i) {
                const std::int32_t n = std::int32_t(i + 1);
                EXPECT_EQ(a.apAnr(n), leute[i].anrede);
                EXPECT_EQ(a.apNam1(n), leute[i].vorname);
                EXPECT_EQ(a.apNam2(n), leute[i].nachname);
                EXPECT_EQ(a.apFkt(n), leute[i].funktion);
            }
        }
    }
}

// An update of an existing address, its process killed before each of the
// writes in turn: the address on file is as it was or as the whole import
// makes it, never its record of one and its contact persons of the other.
TEST_F(AdressenTest, AnUpdateKilledAtAnyWriteLeavesTheAddressWholeOldOrWholeNew)
{
    add("A1", "Alpha", "Wien", "AT", "Huber");
    store->DimAnmTxtPtr();
    store->setAnmTxt("Notiz alt");
    store->PutADR();
    store->CloseADR();
    store.reset();
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    const std::string adr = dir + "STAMM___.ADR", adf = dir + "STAMM___.ADF";
    const std::string adrAlt = readFile(adr), adfAlt = readFile(adf);
    writeFile(dir + "ADR.TXT",
              base::toAnsi("Match\tOrt\tAP\tNotiz\r\nA1\tLinz\tFrau Eva Berger\tNotiz neu\r\n"));
    // The address as a program that opens the store afterwards reads it.
    auto stand = [&] {
        address::ADRV3Cls r;
        EXPECT_TRUE(r.OpenADR(102));
        std::string m = "A1";
        std::int32_t n = r.SucheADR(m, 0);
        r.GetADR(n);
        std::int16_t anzahl = 0;
        r.GetAnspPers(anzahl);
        std::string s = r.Ort() + "|" + std::to_string(anzahl);
        for (std::int16_t i = 1; i <= anzahl; ++i)
            s += "|" + r.apAnr(i) + "/" + r.apNam1(i) + "/" + r.apNam2(i);
        s += "|" + r.AnmTxt();
        r.CloseADR();
        files::Close();
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        return s;
    };
    const std::string alt = stand();
    std::vector<std::string> gesehen;
    const int status = core::test::vorJedemSchreibenSterben(
        100,
        [&](int n) {
            writeFile(adr, adrAlt);
            writeFile(adf, adfAlt);
            // The import runs under the address window, which holds the
            // store open for writing.
            address::ADRV3Cls fenster;
            if (!fenster.OpenADR(100))
                return 4;
            core::test::vorDemSchreibenSterben(n);
            auto& l = neuerLauf(51, 0, dir + "ADR.TXT",
                                {res(5115) + " <==> Match", res(5855) + " <==> Ort", res(3795) + " 1 <==> AP",
                                 res(5120) + " <==> Notiz"});
            ui.answerMsgBox(forms::vbOK, "abgeschlossen");
            auto o = optionen(false, false, {10, 17, 30});
            l.ExImDurchfuehren(o);
            return 0;
        },
        [&](int, int) { gesehen.push_back(stand()); });
    ASSERT_EQ(status, 0);
    const std::string neu = gesehen.back();
    EXPECT_NE(neu.find("Linz|1|"), std::string::npos) << neu;
    EXPECT_NE(neu.find("|Notiz neu"), std::string::npos) << neu;
    for (std::size_t i = 0; i < gesehen.size(); ++i)
        EXPECT_TRUE(gesehen[i] == alt || gesehen[i] == neu) << "killed before write " << i + 1 << ": " << gesehen[i]
                                                            << "\n  old: " << alt << "\n  new: " << neu;
}

// The same list as a workbook (written by xlwt) and as a ";" text file
// (quoted cells, as LibreOffice writes them).
class ZweiWegeTest : public AdressenTest {
protected:
    // rows: cells of each row, None for an empty cell; the header first.
    void beideDateien(const std::string& name, const std::string& rows)
    {
        const std::string out = eximtest::python(dir,
                                                 "import sys, csv, xlwt\n"
                                                 "rows = " + rows + "\n"
                                                 "b = xlwt.Workbook()\n"
                                                 "s = b.add_sheet('Adressen')\n"
                                                 "for r, row in enumerate(rows):\n"
                                                 "  for c, v in enumerate(row):\n"
                                                 "    if v is not None: s.write(r, c, v)\n"
                                                 "b.save(sys.argv[1] + '.xls')\n"
                                                 "with open(sys.argv[1] + '.csv', 'w', newline='', encoding='utf-8') as f:\n"
                                                 "  w = csv.writer(f, delimiter=';', quoting=csv.QUOTE_MINIMAL, lineterminator='\\r\\n')\n"
                                                 "  for row in rows: w.writerow(['' if v is None else v for v in row])\n",
                                                 "'" + dir + name + "'");
        ASSERT_EQ(out, "");
    }
    // The protocol is shown when it has lines: a text file's always names
    // its character set.
    exim::ExImLauf& importieren(const std::string& datei, std::vector<std::string> zuordnung, bool protokoll = true,
                                std::optional<base::Charset> zs = std::nullopt)
    {
        auto& l = neuerLauf(51, 0, datei, std::move(zuordnung));
        l.Zeichensatz = zs;
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        if (protokoll)
            ui.answerMsgBox(forms::vbOK, "Importprotokoll");
        auto o = optionen(true, false);
        l.ExImDurchfuehren(o);
        EXPECT_TRUE(ui.pendingScript().empty());
        return l;
    }
};

TEST_F(ZweiWegeTest, ACellGivesTheSameValueByWorkbookAndByTextFile)
{
    beideDateien("liste", "[['Match', 'Name', 'Strasse', 'Notiz'],"
                          " ['W1', '  Bau GmbH ', 'Hauptstraße 1\\nStiege 2', 'Tor 3\\nBitte läuten'],"
                          " ['W2', 'Zwei', 'Gasse 2 \\r\\n Top 4', '  eingerückt\\r\\nzweite Zeile']]");
    const std::vector<std::string> zuordnung = {res(5115) + " <==> Match", res(1005) + " 1 <==> Name",
                                                res(3530) + " <==> Strasse", res(5120) + " <==> Notiz"};
    std::map<std::string, std::vector<std::string>> gespeichert;
    for (const char* datei : {"liste.xls", "liste.csv"}) {
        SCOPED_TRACE(datei);
        importieren(dir + datei, zuordnung, std::string(datei) == "liste.csv");
        for (const char* m : {"W1", "W2"}) {
            auto& a = lies(m);
            gespeichert[datei].push_back(base::RTrim(a.Nam1()));
            gespeichert[datei].push_back(base::RTrim(a.Str()));
            gespeichert[datei].push_back(a.AnmTxt());
        }
    }
    // A line break in a one-line field is a blank; a note keeps its lines
    // as CR LF; blanks around a cell are dropped.
    const std::vector<std::string> erwartet = {"Bau GmbH", "Hauptstraße 1 Stiege 2", "Tor 3\r\nBitte läuten",
                                               "Zwei",     "Gasse 2 Top 4",          "eingerückt\r\nzweite Zeile"};
    EXPECT_EQ(gespeichert["liste.xls"], erwartet);
    EXPECT_EQ(gespeichert["liste.csv"], erwartet);
}

// A country code the country list does not hold is stored as it came and
// named in the protocol, by either road; a known one and an empty one are not.
TEST_F(ZweiWegeTest, AnUnknownCountryCodeIsNamedInTheProtocol)
{
    const std::vector<std::string> zuordnung = {res(5115) + " <==> Match", "Länderkürzel <==> LK"};
    for (const std::string datei : {"laender.xls", "laender.csv"}) {
        SCOPED_TRACE(datei);
        // New addresses by each road.
        const std::string m = datei == "laender.xls" ? "W" : "T";
        beideDateien("laender", "[['Match', 'LK'], ['" + m + "1', 'A'], ['" + m + "2', 'AT'], ['" + m + "3', None], ['" +
                                    m + "4', 'XX']]");
        auto& l = importieren(dir + datei, zuordnung);
        std::vector<std::string> laender;
        for (const std::string& z : l.Protokoll())
            if (z.find("Länderliste") != std::string::npos)
                laender.push_back(z);
        EXPECT_EQ(laender, (std::vector<std::string>{
                               "Zeile 2, Länderkürzel: der Ländercode ´A´ ist in der Länderliste nicht vorhanden; er "
                               "wurde so gespeichert.",
                               "Zeile 5, Länderkürzel: der Ländercode ´XX´ ist in der Länderliste nicht vorhanden; er "
                               "wurde so gespeichert."}));
        EXPECT_EQ(base::Trim(lies(m + "1").LndKen()), "A");
        EXPECT_EQ(base::Trim(lies(m + "2").LndKen()), "AT");
        EXPECT_EQ(base::Trim(lies(m + "4").LndKen()), "XX");
    }
}

TEST_F(ZweiWegeTest, ARowWithoutItsKeyIsNamedAndNotStoredByEitherRoad)
{
    // 20 rows, the 7th (row 8) without its match code; in the workbook an
    // empty row ends the list, and the row after it is named.
    std::string rows = "[['Match', 'Name']";
    for (int i = 1; i <= 20; ++i)
        rows += i == 7 ? ", [None, 'Ohne Schlüssel']" : ", ['K" + std::to_string(i) + "', 'Firma " + std::to_string(i) + "']";
    beideDateien("zwanzig", rows + "]");
    const std::vector<std::string> zuordnung = {res(5115) + " <==> Match", res(1005) + " 1 <==> Name"};
    const std::string ohne = "Zeile 8: ´" + res(5115) + "´ ist leer, die Zeile wurde nicht eingelesen.";
    for (const char* datei : {"zwanzig.xls", "zwanzig.csv"}) {
        SCOPED_TRACE(datei);
        auto& l = importieren(dir + datei, zuordnung);
        EXPECT_NE(std::find(l.Protokoll().begin(), l.Protokoll().end(), ohne), l.Protokoll().end())
            << ::testing::PrintToString(l.Protokoll());
        for (int i : {1, 6, 8, 20}) {
            SCOPED_TRACE(i);
            EXPECT_EQ(base::RTrim(lies("K" + std::to_string(i)).Nam1()), "Firma " + std::to_string(i));
        }
        std::string leer;
        EXPECT_EQ(store->AdrSatzNrvonMatch(leer), 0) << "an address without a match code";
    }
    beideDateien("luecke", "[['Match', 'Name'], ['L1', 'Eins'], [None, None], ['L3', 'Drei']]");
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    ui.answerMsgBox(forms::vbOK, "Zeile 3 ist leer: der Import endet dort. Die Zeilen 4 bis 4 wurden nicht eingelesen.");
    auto& l = neuerLauf(51, 0, dir + "luecke.xls", zuordnung);
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_EQ(base::RTrim(lies("L1").Nam1()), "Eins");
}

// A Windows-1250 file (Polish names) read as Windows-1252, as the user
// chose: each value whose letters make no sense there is named with its
// row.
TEST_F(ZweiWegeTest, AWindows1250FileReadAs1252NamesTheLettersThatMakeNoSense)
{
    // "Nowak Łukasz", "Kowalski", "Świątek" in Windows-1250; "5 m³" and a
    // pound price are ordinary 1252 texts.
    writeFile(dir + "cp1250.csv", "Match;Name;Ort\r\nP1;Nowak \xA3ukasz;Linz\r\nP2;Kowalski;5 m\xB3\r\n"
                                  "P3;\x8Cwi\xB9tek;Wien\r\nP4;Preis 5 \xA3;Graz\r\n");
    auto& l = importieren(dir + "cp1250.csv", {res(5115) + " <==> Match", res(1005) + " 1 <==> Name",
                                               res(5855) + " <==> Ort"},
                          true, base::Charset::Windows1252);
    const std::vector<std::string>& p = l.Protokoll();
    ASSERT_EQ(p.size(), 4u) << ::testing::PrintToString(p);
    EXPECT_EQ(p[0], "Zeichensatz der Datei: ANSI (Windows-1252)");
    EXPECT_NE(p[1].find("Windows-1250"), std::string::npos) << p[1];
    EXPECT_NE(p[1].find("Speichern Sie sie als UTF-8"), std::string::npos) << p[1];
    EXPECT_EQ(p[2], "Zeile 2, " + res(1005) + " 1: ´Nowak £ukasz´ enthält £");
    EXPECT_EQ(p[3], "Zeile 4, " + res(1005) + " 1: ´Œwi¹tek´ enthält Œ¹");
    // The rows are stored as read.
    EXPECT_EQ(base::RTrim(lies("P1").Nam1()), "Nowak £ukasz");
}

// The character sets of a text import, each in files written by Python's
// codecs and, where its CSV filter writes that set, by LibreOffice, taken
// through the import window: the set preselected, the first rows shown read
// in it, and every name stored as it is, or named before anything is stored
// with the form the Windows-1252 store keeps.
class ZeichensatzTest : public AdressenTest {
protected:
    struct Name {
        const char* text;
        const char* gespeichert;  // as Windows-1252 keeps it
    };
    static constexpr Name kNamen[] = {
        {"Dvořák", "Dvo?ák"},           {"Őrs", "?rs"},   {"Stavby Čech", "Stavby ?ech"}, {"Spółka", "Spó?ka"},
        {"ť", "?"},                     {"Müller", "Müller"}, {"Kovačević", "Kova?evi?"},  {"Łukasz", "?ukasz"},
    };
    // The names a set can hold, in the order of kNamen (Python decides).
    std::vector<Name> namenIn(const std::string& codec)
    {
        std::string alle;
        for (const Name& n : kNamen)
            alle += std::string(n.text) + "\n";
        writeFile(dir + "namen.txt", alle);
        const std::string out = eximtest::python(dir,
                                                 "import sys\n"
                                                 "for i, n in enumerate(open(sys.argv[1], encoding='utf-8').read().split('\\n')[:-1]):\n"
                                                 "  try:\n"
                                                 "    n.encode(sys.argv[2]); print(i)\n"
                                                 "  except UnicodeEncodeError: pass\n",
                                                 "'" + dir + "namen.txt' " + codec);
        std::vector<Name> v;
        for (std::size_t a = 0; a < out.size();) {
            const std::size_t b = out.find('\n', a);
            v.push_back(kNamen[std::stoi(out.substr(a, b - a))]);
            a = b == std::string::npos ? out.size() : b + 1;
        }
        return v;
    }
    // The rows: header, then "<match><i>;<name>".
    std::string zeilen(const std::vector<Name>& namen, const std::string& match) const
    {
        std::string t = res(5115) + ";" + res(1005) + " 1\n";
        for (std::size_t i = 0; i < namen.size(); ++i)
            t += match + std::to_string(i + 1) + ";" + namen[i].text + "\n";
        return t;
    }
    // Python's codecs: the rows in codec, CR LF, with the byte-order mark
    // when bom.
    void pythonDatei(const std::string& datei, const std::string& text, const std::string& codec, bool bom)
    {
        writeFile(dir + "rows.txt", text);
        const std::string out = eximtest::python(
            dir,
            "import sys\n"
            "t = open(sys.argv[1], encoding='utf-8', newline='').read().replace('\\n', '\\r\\n')\n"
            "if sys.argv[4] == '1': t = '\\ufeff' + t\n"
            "open(sys.argv[2], 'wb').write(t.encode(sys.argv[3]))\n",
            "'" + dir + "rows.txt' '" + datei + "' " + codec + " " + (bom ? "1" : "0"));
        ASSERT_EQ(out, "");
    }
    // LibreOffice's CSV filter (";" and '"', the set by its number) over a
    // flat spreadsheet of the rows.
    void libreOfficeDatei(const std::string& datei, const std::string& text, int zeichensatz)
    {
        std::string fods =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
            "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:body><office:spreadsheet><table:table table:name=\"Adressen\">\n";
        for (std::size_t a = 0; a < text.size();) {
            const std::size_t b = text.find('\n', a);
            const std::string z = text.substr(a, b - a);
            const std::size_t s = z.find(';');
            fods += "<table:table-row>";
            for (const std::string& c : {z.substr(0, s), z.substr(s + 1)})
                fods += "<table:table-cell office:value-type=\"string\"><text:p>" + c + "</text:p></table:table-cell>";
            fods += "</table:table-row>\n";
            a = b + 1;
        }
        fods += "</table:table></office:spreadsheet></office:body></office:document>\n";
        const std::string ordner = dir + "lo" + std::to_string(zeichensatz) + "/";
        std::filesystem::create_directories(ordner);
        writeFile(ordner + "adressen.fods", fods);
        const std::string out = eximtest::run(
            "cd '" + ordner + "' && HOME='" + ordner + "' timeout 120 soffice -env:UserInstallation=file://" + ordner +
            "profil --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34," + std::to_string(zeichensatz) +
            "' --outdir '" + ordner + "' adressen.fods >/dev/null 2>&1; mv '" + ordner + "adressen.csv' '" + datei +
            "'");
        ASSERT_TRUE(std::filesystem::exists(datei)) << out;
    }
    // The import window over datei: the set it shows, its preview, the
    // message before storing (empty without one); then the import run
    // with what the window handed back.
    struct Fenster {
        std::string zeichensatz;
        std::vector<std::string> vorschau;
        std::string meldung;
    };
    Fenster importierenImFenster(const std::string& datei, bool meldung, bool protokoll)
    {
        Fenster w;
        core::glExpPf = dir;
        ui.answerFile(forms::DialogKind::Open, datei);
        ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
            EXPECT_TRUE(f.Zeichensatz.Visible());
            w.zeichensatz = f.Zeichensatz.List(f.Zeichensatz.ListIndex());
            for (std::int32_t i = 0; i < f.Vorschau.ListCount(); ++i)
                w.vorschau.push_back(f.Vorschau.List(i));
            ui.click(f.Cmd1(7));  // automatic assignment: the captions are the fields'
            const std::size_t vorher = ui.messageBoxes().size();
            if (meldung)
                ui.answerMsgBox(forms::vbOK, "werden so gespeichert");
            ui.click(f.Cmd1(0));
            const auto boxen = ui.messageBoxes();
            if (boxen.size() > vorher)
                w.meldung = boxen.back().text;
        });
        exim::ExImContrFrm c;
        std::int16_t ok = 0;
        std::string name;
        std::vector<std::string> felder = {res(5115), res(1005) + " 1"}, von, bis, form = {"a", "a"}, sort;
        std::string sortierer;
        c.lauf.KatalogLaden(51);
        c.ImortExport(0, "", felder, 51, ok, name, von, bis, form, sort, sortierer);
        EXPECT_NE(ok, 0);
        if (!felder.empty() && felder.back().empty())
            felder.pop_back();
        auto& l = neuerLauf(51, 0, datei, felder);
        l.Zeichensatz = c.lauf.Zeichensatz;
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        if (protokoll)
            ui.answerMsgBox(forms::vbOK, "Importprotokoll");
        auto o = optionen(true, false);
        l.ExImDurchfuehren(o);
        EXPECT_TRUE(ui.pendingScript().empty()) << ::testing::PrintToString(ui.pendingScript());
        return w;
    }
};

TEST_F(ZeichensatzTest, EachSetIsPreselectedPreviewedAndStoredOrNamedBeforeStoring)
{
    enum Macher { Python, LibreOffice };
    const struct Fall {
        const char* name;
        Macher macher;
        const char* codec;  // Python's name of the set
        bool bom;
        int loNummer;  // LibreOffice's number of the set
        base::Charset erwartet;
    } faelle[] = {
        {"utf8", Python, "utf-8", false, 0, base::Charset::Utf8},
        {"utf8bom", Python, "utf-8", true, 0, base::Charset::Utf8},
        {"utf16le", Python, "utf-16-le", true, 0, base::Charset::Utf16LE},
        {"utf16le_ohne", Python, "utf-16-le", false, 0, base::Charset::Utf16LE},
        {"utf16be", Python, "utf-16-be", true, 0, base::Charset::Utf16BE},
        {"utf16be_ohne", Python, "utf-16-be", false, 0, base::Charset::Utf16BE},
        {"cp1252", Python, "cp1252", false, 0, base::Charset::Windows1252},
        {"cp1250", Python, "cp1250", false, 0, base::Charset::Windows1250},
        {"cp850", Python, "cp850", false, 0, base::Charset::Dos850},
        {"macroman", Python, "mac_roman", false, 0, base::Charset::MacRoman},
        {"lo_utf8", LibreOffice, "utf-8", false, 76, base::Charset::Utf8},
        {"lo_utf16", LibreOffice, "utf-16-le", true, 65535, base::Charset::Utf16LE},
        {"lo_cp1252", LibreOffice, "cp1252", false, 1, base::Charset::Windows1252},
        {"lo_cp1250", LibreOffice, "cp1250", false, 33, base::Charset::Windows1250},
        {"lo_cp850", LibreOffice, "cp850", false, 4, base::Charset::Dos850},
        {"lo_macroman", LibreOffice, "mac_roman", false, 2, base::Charset::MacRoman},
    };
    char match = 'A';
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::vector<Name> namen = namenIn(f.codec);
        ASSERT_FALSE(namen.empty());
        const std::string datei = dir + f.name + ".csv";
        const std::string m(1, match++);
        if (f.macher == Python)
            pythonDatei(datei, zeilen(namen, m), f.codec, f.bom);
        else
            libreOfficeDatei(datei, zeilen(namen, m), f.loNummer);
        const bool verlust = std::any_of(namen.begin(), namen.end(),
                                         [](const Name& n) { return std::string(n.text) != n.gespeichert; });
        // The protocol names a set other than Windows-1252, and every value
        // not stored as it came.
        const Fenster w = importierenImFenster(datei, verlust, verlust || f.erwartet != base::Charset::Windows1252);
        EXPECT_EQ(w.zeichensatz, exim::ZeichensatzName(f.erwartet));
        // The header and the first five rows, as they read.
        std::vector<std::string> vorschau = {res(5115) + " | " + res(1005) + " 1"};
        for (std::size_t i = 0; i < namen.size() && i < 5; ++i)
            vorschau.push_back(m + std::to_string(i + 1) + " | " + namen[i].text);
        EXPECT_EQ(w.vorschau, vorschau);
        // Every name the store cannot keep named with its row before the
        // import, as it will be stored; and stored so.
        for (std::size_t i = 0; i < namen.size(); ++i) {
            SCOPED_TRACE(namen[i].text);
            const std::string z = "Zeile " + std::to_string(i + 2) + ", " + res(1005) + " 1: ´" + namen[i].text +
                                  "´ wird gespeichert als ´" + namen[i].gespeichert + "´";
            EXPECT_EQ(w.meldung.find(z) != std::string::npos, std::string(namen[i].text) != namen[i].gespeichert)
                << w.meldung;
            EXPECT_EQ(base::RTrim(lies(m + std::to_string(i + 1)).Nam1()), namen[i].gespeichert);
        }
    }
}

TEST_F(ZeichensatzTest, AnotherSetChosenTheColumnsAndThePreviewFollowAndCancelStoresNothing)
{
    const std::string datei = dir + "cp1250.csv";
    pythonDatei(datei, "Matchcode;Straße\nP1;Dvořák\n", "cp1250", false);
    core::glExpPf = dir;
    ui.answerFile(forms::DialogKind::Open, datei);
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        EXPECT_EQ(f.Zeichensatz.List(f.Zeichensatz.ListIndex()), "Windows-1250 (mitteleuropäisch)");
        EXPECT_EQ(f.Vorschau.List(1), "P1 | Dvořák");
        for (const auto& [name, zeile] : {std::pair{"DOS (Codepage 850)", "P1 | Dvo°ßk"},
                                          std::pair{"Windows-1252 (westeuropäisch)", "P1 | Dvoøák"}}) {
            for (std::int32_t i = 0; i < f.Zeichensatz.ListCount(); ++i)
                if (f.Zeichensatz.List(i) == name)
                    ui.select(f.Zeichensatz, i);
            EXPECT_EQ(f.Vorschau.List(1), zeile);
        }
        // The column captions as they read in the set chosen.
        bool strasse = false;
        for (std::int32_t i = 0; i < f.List1(1).ListCount(); ++i)
            strasse |= base::RTrim(f.List1(1).List(i)) == "Straße";
        EXPECT_TRUE(strasse);
        ui.click(f.Cmd1(1));
    });
    exim::ExImContrFrm c;
    std::int16_t ok = -1;
    std::string name;
    std::vector<std::string> felder = {res(5115)}, von, bis, form = {"a"}, sort;
    std::string sortierer;
    c.ImortExport(0, "", felder, 51, ok, name, von, bis, form, sort, sortierer);
    EXPECT_EQ(ok, 0);
    std::string p1 = "P1";
    EXPECT_EQ(store->AdrSatzNrvonMatch(p1), 0);
}

// A column no field takes is not stored: its values are not named.
TEST_F(ZeichensatzTest, OnlyTheColumnsStoredAreNamedBeforeStoring)
{
    const std::string datei = dir + "spalten.csv";
    pythonDatei(datei, res(5115) + ";" + res(1005) + " 1;Notiz\nQ1;Kovačević;Łukasz\n", "utf-8", false);
    core::glExpPf = dir;
    ui.answerFile(forms::DialogKind::Open, datei);
    std::string meldung;
    ui.onShow<exim::frmAdrCsv>("frmAdrCsv", [&](exim::frmAdrCsv& f) {
        ui.click(f.Cmd1(7));
        ui.answerMsgBox(forms::vbOK);  // a column is left over
        ui.answerMsgBox(forms::vbCancel, "werden so gespeichert");
        ui.click(f.Cmd1(0));
        meldung = ui.messageBoxes().back().text;
        EXPECT_TRUE(f.Visible());  // Cancel: the window stays, nothing stored
        ui.click(f.Cmd1(1));
    });
    exim::ExImContrFrm c;
    std::int16_t ok = -1;
    std::string name;
    std::vector<std::string> felder = {res(5115), res(1005) + " 1"}, von, bis, form = {"a", "a"}, sort;
    std::string sortierer;
    c.ImortExport(0, "", felder, 51, ok, name, von, bis, form, sort, sortierer);
    EXPECT_EQ(ok, 0);
    EXPECT_NE(meldung.find("Zeile 2, " + res(1005) + " 1: ´Kovačević´ wird gespeichert als ´Kova?evi?´"),
              std::string::npos)
        << meldung;
    EXPECT_EQ(meldung.find("Łukasz"), std::string::npos) << meldung;
    std::string q1 = "Q1";
    EXPECT_EQ(store->AdrSatzNrvonMatch(q1), 0);
}

} // namespace
