// The wizard's selection and actions on a small address folder: the
// criteria tables with their edge rows, contact-person rows of action 2,
// marks and sorting, the serial-letter control file (read back by the grid
// and by a Python reader of the documented layout), the print marks and
// the hand-over file.
#include "AdressTestSupport.h"

#include "address/ADRAuswahl.h"
#include "core/MainWindowLink.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <sys/stat.h>

using adrtest::AdressTest;

namespace {

struct Person {
    std::string anr, vor, nach, sex;
    std::int16_t zuo1 = 0;
};

class AuswahlTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        open();
        // Record order follows the match codes: ALPHA 3, BETA 4, DELTA 5, GAMMA 6.
        adresse("ALPHA", [](address::ADRV3Cls& a) {
            a.setNam1("Meierhof GmbH");
            a.setPLZ("1010");
            a.setLndKen("AT");
            a.setOrt("Wien");
            a.setTel1("01 234");
            a.setBon(5);
            a.setFGr(50);
            a.setQKen(3);
            a.setZuo(1, 2);
            a.setEmail("office@meierhof.at");
        });
        branchen("ALPHA", {"12"});
        adresse("BETA", [](address::ADRV3Cls& a) {
            a.setNam1("Bau AG");
            a.setNam2("Meier");
            a.setPLZ("4020");
            a.setOrt("Linz");
            a.setTel2("0732 55");
        });
        branchen("BETA", {"305"});
        adresse("GAMMA", [](address::ADRV3Cls& a) {
            a.setNam1("Gamma");
            a.setNam3("Meier");
            a.setPLZ("8010");
            a.setOrt("Graz");
            a.setFGr(2000000);
        });
        personen("GAMMA", {{"Herr", "Max", "Muster", "m", 0}});
        adresse("DELTA", [](address::ADRV3Cls& a) {
            a.setNam1("Delta");
            a.setPLZ("9020");
            a.setOrt("Klagenfurt");
        });
        branchen("DELTA", {"31", "44"});
        personen("DELTA", {{"Frau", "Anna", "Eins", "w", 1},
                           {"Herr", "Bert", "Zwei", "m", 2},
                           {"", "Cora", "Drei", "w", 1},
                           {"", "Dora", "Vier", "w", 2},
                           {"", "Emil", "Fünf", "m", 1}});
        address::AuswahlGridEinrichten(SS);
        address::SteuerGridEinrichten(SSSaveSB);
        core::glTmpPf = dir;
        core::AktProjekt.clear();
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        AdressTest::TearDown();
    }
    template <class F>
    void adresse(const std::string& match, F setzen)
    {
        add(match);
        setzen(*adr);
        adr->PutADR();
    }
    void lies(const std::string& match)
    {
        std::string m = match;
        std::int32_t n = adr->SucheADR(m, 0);
        ASSERT_GT(n, 2) << match;
        adr->GetADR(n);
    }
    void branchen(const std::string& match, const std::vector<std::string>& nummern)
    {
        lies(match);
        std::vector<std::string> b(61);
        for (std::size_t i = 0; i < nummern.size(); ++i) b[i + 1] = nummern[i];
        adr->DimAdrBraPtr();
        adr->PutAdrBra(b);
        adr->PutADR();
    }
    void personen(const std::string& match, const std::vector<Person>& pp)
    {
        lies(match);
        std::int16_t n = 0;
        adr->GetAnspPers(n);
        for (std::size_t i = 0; i < pp.size(); ++i) {
            const auto k = std::int32_t(i + 1);
            adr->setApAnr(k, pp[i].anr);
            adr->setApNam1(k, pp[i].vor);
            adr->setApNam2(k, pp[i].nach);
            adr->setApSex(k, pp[i].sex);
            adr->setApZuo(k, 1, pp[i].zuo1);
        }
        adr->PutAnspPers();
        adr->PutADR();
    }
    // Column c of every row, joined by blanks.
    std::string spalte(std::int32_t c, const grid::Spread& g)
    {
        std::string s;
        for (std::int32_t r = 1; r <= g.MaxRows(); ++r) s += (r > 1 ? " " : "") + g.cellText(c, r);
        return s;
    }
    std::string fülle(const address::AuswahlKriterien& k, std::int16_t aktion = address::AktionListe)
    {
        address::AuswahlFuellen(*adr, k, aktion, SS);
        return spalte(2, SS);
    }
    forms::Form host{"ADRDruckenFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 8000, 3000}};
    grid::Spread SSSaveSB{&host, "SSSaveSB", {0, 3000, 8000, 100}};
};

TEST_F(AuswahlTest, CriteriaSelectTheAddressesOfTheirEdgeCases)
{
    struct Fall {
        const char* name;
        std::vector<std::pair<int, std::string>> felder;
        const char* erwartet;
    } fälle[] = {
        {"blank criteria: every address", {}, "ALPHA BETA DELTA GAMMA"},
        {"match-code range", {{0, "BETA"}, {1, "DELTA"}}, "BETA DELTA"},
        {"swapped match-code range", {{0, "DELTA"}, {1, "BETA"}}, "BETA DELTA"},
        {"one match code in both fields", {{0, "GAMMA"}, {1, "GAMMA"}}, "GAMMA"},
        {"postcode range", {{4, "4000"}, {5, "8999"}}, "BETA GAMMA"},
        {"swapped postcode range", {{4, "8999"}, {5, "4000"}}, "BETA GAMMA"},
        {"blank upper postcode: no upper limit", {{4, "4000"}, {5, "   "}}, "BETA DELTA GAMMA"},
        {"credit rating with upper bound 0", {{11, "3"}, {12, "0"}}, "ALPHA"},
        {"company size beyond 16 bits", {{13, "100"}, {14, "0"}}, "GAMMA"},
        {"swapped company sizes", {{13, "60"}, {14, "40"}}, "ALPHA"},
        {"quality mark 3 to 3", {{15, "3"}, {16, "3"}}, "ALPHA"},
        {"name meier: first name line only", {{2, "meier"}}, "ALPHA"},
        {"contact maxmuster", {{3, "maxmuster"}}, "GAMMA"},
        {"contact max muster with a blank", {{3, "max muster"}}, ""},
        {"branch 12, 3*", {{8, "12, 3*"}}, "ALPHA BETA DELTA"},
        {"branch with leading and trailing comma", {{8, ",12,"}}, "ALPHA"},
        {"branch ? wildcard", {{8, "4?"}}, "DELTA"},
        {"branch 3 is no prefix without a wildcard", {{8, "3"}}, ""},
        {"telephone in either field", {{7, "55"}}, "BETA"},
        {"place", {{6, "linz"}}, "BETA"},
        {"country code", {{17, "at"}}, "ALPHA"},
    };
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        address::AuswahlKriterien k;
        for (const auto& [feld, text] : f.felder) k.Im[std::size_t(feld)] = text;
        EXPECT_EQ(fülle(k), f.erwartet);
    }
}

TEST_F(AuswahlTest, RowsCarryMarkNamePostcodeWithCountryAndRecordNumber)
{
    address::AuswahlKriterien k;
    k.zuoAdrTabelle = 1;
    k.zuoAdrWert = 1;  // list position 1 is value 2
    EXPECT_EQ(fülle(k), "ALPHA");
    EXPECT_EQ(SS.cellText(1, 1), "-1");
    EXPECT_EQ(SS.cellText(3, 1), "Meierhof GmbH");
    EXPECT_EQ(SS.cellText(4, 1), "AT-1010");
    EXPECT_EQ(SS.cellText(5, 1), "Wien");
    EXPECT_EQ(SS.cellText(6, 1), "");
    EXPECT_EQ(SS.cellText(8, 1), "3");
    k.zuoAdrWert = 0;
    EXPECT_EQ(fülle(k), "");
}

TEST_F(AuswahlTest, ActionTwoListsTwoOfFiveContactPersonsAndAddressesWithoutAny)
{
    address::AuswahlKriterien k;
    k.maxAnsp = 2;
    k.Im[0] = "BETA";
    k.Im[1] = "DELTA";
    EXPECT_EQ(fülle(k, address::AktionSteuerdatei), "BETA DELTA DELTA");
    // BETA has no contact person: columns 6 and 7 stay empty.
    EXPECT_EQ(SS.cellText(6, 1), "");
    EXPECT_EQ(SS.cellText(7, 1), "");
    EXPECT_EQ(SS.cellText(6, 2), "Frau Anna Eins");
    EXPECT_EQ(SS.cellText(7, 2), "1");
    EXPECT_EQ(SS.cellText(3, 2), "Delta");
    EXPECT_EQ(SS.cellText(6, 3), "Herr Bert Zwei");
    EXPECT_EQ(SS.cellText(7, 3), "2");
    EXPECT_EQ(SS.cellText(8, 3), "5");
    EXPECT_EQ(SS.cellText(1, 3), "-1");
    EXPECT_EQ(SS.cellText(3, 3) + SS.cellText(4, 3) + SS.cellText(5, 3), "");
    // The contact-person assignment keeps persons 1, 3 and 5 (value 1) and
    // drops addresses without such a person.
    k.maxAnsp = 100;
    k.zuoPerTabelle = 1;
    k.zuoPerWert = 0;
    EXPECT_EQ(fülle(k, address::AktionSteuerdatei), "DELTA DELTA DELTA");
    EXPECT_EQ(spalte(7, SS), "1 3 5");
    // Other actions list no contact persons.
    EXPECT_EQ(fülle(k, address::AktionListe), "BETA DELTA");
}

TEST_F(AuswahlTest, MarksToggleF5ClearsAndHeaderClicksSortAscendingThenDescending)
{
    fülle({});
    address::MarkeUmschalten(SS, 2);
    EXPECT_FALSE(address::ZeileGewaehlt(SS, 2));
    EXPECT_TRUE(address::ZeileGewaehlt(SS, 1));
    address::MarkeUmschalten(SS, 2);
    EXPECT_TRUE(address::ZeileGewaehlt(SS, 2));
    address::MarkeUmschalten(SS, 99);  // outside the rows: nothing
    address::AlleDemarkieren(SS);
    for (std::int32_t r = 1; r <= SS.MaxRows(); ++r) EXPECT_FALSE(address::ZeileGewaehlt(SS, r));
    address::NachSpalteSortieren(SS, 3);
    EXPECT_EQ(spalte(3, SS), "Bau AG Delta Gamma Meierhof GmbH");
    address::NachSpalteSortieren(SS, 3);
    EXPECT_EQ(spalte(3, SS), "Meierhof GmbH Gamma Delta Bau AG");
    // Whatever column is clicked next, the order turns again.
    address::NachSpalteSortieren(SS, 5);
    EXPECT_EQ(spalte(5, SS), "Graz Klagenfurt Linz Wien");
}

// Reads a control file by the documented byte layout alone and prints the
// header and each row as tab-joined lines.
constexpr const char* kLeser = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
assert b[:8] == b'CSGRID\x1a\x00', 'magic'
ver, res, C, R = struct.unpack_from('<HHII', b, 8)
assert ver == 1 and res == 0
at = 20
cols = []
for c in range(C + 1):
    w, fl, ty, r2, ml = struct.unpack_from('<IBBHI', b, at)
    cols.append((w, fl, ty, ml))
    at += 12
print('cols', C, 'rows', R, 'w1', cols[1][0], 'len1', cols[1][3], 'len28', cols[28][3], 'flags28', cols[28][1])
for r in range(R + 1):
    cells = []
    for c in range(C):
        n, = struct.unpack_from('<I', b, at)
        at += 4
        cells.append(b[at:at + n].decode('utf-8'))
        at += n
    print('\t'.join(cells))
assert at == len(b), 'trailing bytes'
)PY";

TEST_F(AuswahlTest, ThreeContactPersonsOfOneAddressGiveThreeLettersThatTheGridAndAPythonReaderRead)
{
    address::AuswahlKriterien k;
    k.maxAnsp = 3;
    k.Im[0] = k.Im[1] = "DELTA";
    fülle(k, address::AktionSteuerdatei);
    ASSERT_EQ(SS.MaxRows(), 3);
    core::AktProjekt = "/home/koord/Projekte/Schule";
    const std::string datei = dir + "Kunden.2005.SBSt";
    adrtest::writeFile(datei, "alte Datei");
    std::string fehler;
    ASSERT_TRUE(address::SteuerdateiErstellen(*adr, SS, SSSaveSB, datei, fehler)) << fehler;

    forms::Form editor{"ADRSBSteuBearbFrm"};
    grid::Spread g{&editor, "SS", {0, 0, 8000, 3000}};
    ASSERT_TRUE(g.LoadFromFile(datei)) << g.FileError();
    EXPECT_EQ(g.MaxCols(), 28);
    ASSERT_EQ(g.MaxRows(), 3);
    EXPECT_EQ(spalte(1, g), "DELTA DELTA DELTA");
    EXPECT_EQ(spalte(16, g), "Anna Bert Cora");
    EXPECT_EQ(spalte(17, g), "Eins Zwei Drei");
    EXPECT_EQ(g.cellText(5, 3), "Delta");
    EXPECT_EQ(g.cellText(19, 1), "/home/koord/Projekte/Schule");
    EXPECT_EQ(g.cellText(26, 2), "TESTER");
    g.setCol(19), g.setRow(1);
    EXPECT_EQ(g.TypeMaxEditLen(), 255);
    EXPECT_DOUBLE_EQ(g.ColWidth(18), 2);

    const std::string py = dir + "leser.py";
    adrtest::writeFile(py, kLeser);
    int status = 0;
    const std::string aus = adrtest::run("/usr/bin/python3 '" + py + "' '" + datei + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << aus;
    std::vector<std::string> zeilen;
    for (std::size_t at = 0, nl; (nl = aus.find('\n', at)) != std::string::npos; at = nl + 1)
        zeilen.push_back(aus.substr(at, nl - at));
    ASSERT_EQ(zeilen.size(), 5u) << aus;
    EXPECT_EQ(zeilen[0], "cols 28 rows 3 w1 1200 len1 10 len28 0 flags28 0");
    EXPECT_EQ(zeilen[1].substr(0, 24), "Matchcode\tKu.Nr.\tUID-Nr\t");
    EXPECT_NE(zeilen[1].find("\tStraße\t"), std::string::npos);
    EXPECT_EQ(zeilen[2].substr(0, 6), "DELTA\t");
    EXPECT_EQ(aus.find("Emil"), std::string::npos);  // the fourth and fifth persons are past the maximum
    EXPECT_NE(zeilen[4].find("\tCora\tDrei\tw\t/home/koord/Projekte/Schule\t\t\t\t\t\t\tTESTER\t"), std::string::npos)
        << zeilen[4];
}

TEST_F(AuswahlTest, TheControlFileLeavesOutUnmarkedAndVanishedRowsWithoutGaps)
{
    fülle({});
    ASSERT_EQ(spalte(2, SS), "ALPHA BETA DELTA GAMMA");
    address::MarkeUmschalten(SS, 2);  // BETA unmarked
    SS.setCellText(2, 3, "WEG");      // DELTA's row names an address that is gone
    const std::string datei = dir + "a.SBSt";
    std::string fehler;
    ASSERT_TRUE(address::SteuerdateiErstellen(*adr, SS, SSSaveSB, datei, fehler));
    grid::Spread g{&host, "G", {}};
    ASSERT_TRUE(g.LoadFromFile(datei));
    EXPECT_EQ(spalte(1, g), "ALPHA GAMMA");
    // A row without contact person leaves 15..18 empty; no project: 19 empty.
    EXPECT_EQ(g.cellText(15, 1) + g.cellText(16, 1) + g.cellText(17, 1) + g.cellText(18, 1) + g.cellText(19, 1), "");
    EXPECT_EQ(g.cellText(27, 1), "office@meierhof.at");
    EXPECT_EQ(g.cellText(28, 1), "AT");
    EXPECT_EQ(g.cellText(8, 1), "1010");

    // No marked row: the header alone.
    address::AlleDemarkieren(SS);
    ASSERT_TRUE(address::SteuerdateiErstellen(*adr, SS, SSSaveSB, datei, fehler));
    ASSERT_TRUE(g.LoadFromFile(datei));
    EXPECT_EQ(g.MaxRows(), 0);
    EXPECT_EQ(g.cellText(1, 0), "Matchcode");
}

TEST_F(AuswahlTest, AControlFileThatCannotBeWrittenIsReportedAndAnEmptyPathWritesNothing)
{
    fülle({});
    std::string fehler;
    EXPECT_TRUE(address::SteuerdateiErstellen(*adr, SS, SSSaveSB, "", fehler));
    EXPECT_TRUE(fehler.empty());
    const std::string datei = dir + "fehlt/a.SBSt";
    EXPECT_FALSE(address::SteuerdateiErstellen(*adr, SS, SSSaveSB, datei, fehler));
    EXPECT_NE(fehler.find(datei), std::string::npos) << fehler;
}

TEST_F(AuswahlTest, PrintMarksEndUpOnExactlyTheChosenAddresses)
{
    lies("ALPHA");
    adr->setPrFl(-1);
    adr->PutADR();
    fülle({});
    address::AlleDemarkieren(SS);
    address::MarkeUmschalten(SS, 2);  // BETA
    address::DruckkennzeichenSetzen(*adr, SS);
    // Record n's print mark at offset 561 of the 896-byte record.
    for (auto [satz, mark] : {std::pair{3, 0}, {4, -1}, {5, 0}, {6, 0}}) {
        SCOPED_TRACE(satz);
        EXPECT_EQ(adrtest::i16(record(satz), 561), mark);
    }
}

TEST_F(AuswahlTest, TheHandOverFileListsTheMarkedMatchCodesOwnerOnly)
{
    fülle({});
    address::MarkeUmschalten(SS, 2);
    address::MarkeUmschalten(SS, 3);
    const std::string datei = address::AdressexportDatei();
    EXPECT_EQ(datei, dir + "Adressexport.tmp");
    address::AdressexportSchreiben(SS, datei);
    EXPECT_EQ(adrtest::readFile(datei), "ALPHA\r\nGAMMA\r\n");
    struct stat st{};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    address::AlleDemarkieren(SS);
    address::AdressexportSchreiben(SS, datei);
    ASSERT_TRUE(std::filesystem::exists(datei));
    EXPECT_EQ(std::filesystem::file_size(datei), 0u);
}

} // namespace
