// Supplier evaluations: the criteria file, STAMM___.ADB laid out by hand from
// its byte table and shown in a grid with its total line, deletion, and the
// import of a workbook written by platform/xls (and read by xlrd first).
#include "AdressTestSupport.h"

#include "address/LiefBeuSatz.h"
#include "address/tests/FremderSchreiber.h"
#include "core/DB_Satz.h"
#include "core/DB_Schreibhaken.h"
#include "core/DlgParameter.h"
#include "core/ValueHelpers.h"
#include "core/tests/Schreibabbruch.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/xls/Workbook.h"

#include <array>
#include <cstdio>

using adrtest::AdressTest;

namespace {

using adrtest::kopf;
using adrtest::le16;
using adrtest::le32;
using adrtest::pad;

struct Bewertung {
    std::string match, baust, gew;
    std::array<std::int16_t, 10> note{};
    std::int16_t ges = 0;
    std::int32_t text = 0;
    std::int32_t edat = 0;
};

// One 256-byte record from the table of LiefBeuSatz.h.
std::string satz(const Bewertung& b)
{
    std::string s = pad(b.match, 10) + pad(b.baust, 43) + pad(b.gew, 15) + pad("Sub BL", 30) + pad("Polier", 30) +
                    pad("Eigener BL", 30) + pad("OBL", 30) + pad("ANLEG", 6) + le32(b.edat) + pad("", 6) + le32(0) +
                    pad("", 6) + le32(0);
    for (std::int16_t n : b.note)
        s += le16(n);
    s += le16(b.ges) + le32(b.text);
    s.resize(256, '\0');
    return s;
}

class LiefBeurtTest : public AdressTest {
protected:
    void kriterien(const std::string& ini) { adrtest::writeFile(dir + "ADRKriterien.INI", base::toAnsi(ini)); }
    void adb(const std::vector<Bewertung>& b)
    {
        std::string f = kopf(std::int32_t(b.size()) + 1, 2, 256);
        for (const auto& x : b)
            f += satz(x);
        adrtest::writeFile(dir + "STAMM___.ADB", f);
    }
    std::string cell(grid::Spread& ss, int c, int r)
    {
        base::Variant v;
        ss.GetText(c, r, v);
        return base::CStr(v);
    }
    // A workbook of one evaluation of "huber" whose text is text.
    void arbeitsmappe(const std::string& datei, const std::string& text)
    {
        xls::Workbook wb;
        xls::Sheet s("Tabelle1");
        s.setText(0, 0, "huber");
        s.setText(0, 1, "Baustelle Nord");
        s.setText(0, 2, "Maurer");
        s.setText(0, 8, "01.02.2024");
        s.setNumber(0, 13, 2.5);  // a fraction rounds to even: 2
        s.setNumber(0, 14, 3.5);  // 4
        s.setText(0, 15, " 1 ");  // blanks are removed
        s.setText(0, 16, "gut");  // no number: 0
        s.setNumber(0, 23, 2.63);
        s.setText(0, 24, text);
        wb.sheets.push_back(std::move(s));
        xls::writeWorkbook(wb, datei);
    }
    forms::Form host{"Host"};
    grid::Spread SS{&host, "SS", {0, 0, 9000, 3000}};
};

TEST_F(LiefBeurtTest, CriteriaFollowTheirFileAndItsChecks)
{
    struct Case {
        const char* ini;  // "" no file
        std::vector<std::pair<const char*, const char*>> rows;
        const char* meldung;
    } cases[] = {
        {"", {{"", ""}}, nullptr},
        {"[KRITERIEN]\r\nAnzahlzeilen=3\r\nZ01=Qualität|50\r\nZ02=Termine|30\r\nZ03=Preis|20\r\n",
         {{"Qualität", "50"}, {"Termine", "30"}, {"Preis", "20"}}, nullptr},
        {"[KRITERIEN]\r\nAnzahlzeilen=3\r\nZ01=Qualität|50\r\nZ02=Termine|30\r\nZ03=Preis|25\r\n",
         {{"Qualität", "0"}, {"Termine", "0"}, {"Preis", "0"}}, "Die Summe der Gewichtungen muss 100 betragen!"},
        {"[KRITERIEN]\r\nAnzahlzeilen=x\r\nZ01=  Sauberkeit |100  \r\nZ02=B|0\r\n", {{"Sauberkeit ", "100"}},
         "Die Anzah der Zeilen ist falsch!"},
        {"[KRITERIEN]\r\nAnzahlzeilen=0\r\nZ01=Alles|100\r\n", {{"Alles", "100"}}, "Die Anzah der Zeilen ist falsch!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        std::remove((dir + "ADRKriterien.INI").c_str());
        if (*c.ini)
            kriterien(c.ini);
        if (c.meldung)
            ui.answerMsgBox(forms::vbOK, c.meldung);
        address::ADRV3Cls a;
        base::Variant t;
        a.GetLiefBeuKritTab(t);
        ASSERT_EQ(t.ubound(1), std::int32_t(c.rows.size()));
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(base::CStr(t.at(std::int32_t(i + 1), 1)), c.rows[i].first);
            EXPECT_EQ(base::CStr(t.at(std::int32_t(i + 1), 2)), c.rows[i].second);
        }
    }
}

TEST_F(LiefBeurtTest, TwelveCriteriaAreCutToTenAndBrokenWeightsRaise)
{
    std::string ini = "[KRITERIEN]\r\nAnzahlzeilen=12\r\n";
    for (int i = 1; i <= 12; ++i)
        ini += "Z" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=K" + std::to_string(i) + "|10\r\n";
    kriterien(ini);
    ui.answerMsgBox(forms::vbOK, "Maximal 10 Kriterien möglich!");
    address::ADRV3Cls a;
    base::Variant t;
    a.GetLiefBeuKritTab(t);
    EXPECT_EQ(t.ubound(1), 10);
    EXPECT_EQ(base::CStr(t.at(10, 1)), "K10");
    EXPECT_EQ(base::CStr(t.at(10, 2)), "10");
    kriterien("[KRITERIEN]\r\nAnzahlzeilen=1\r\nZ01=A|viel\r\n");
    EXPECT_EQ(adrtest::errorOf([&] { a.GetLiefBeuKritTab(t); }), 13);
    kriterien("[KRITERIEN]\r\nAnzahlzeilen=1\r\nZ01=A|100|x\r\n");
    EXPECT_EQ(adrtest::errorOf([&] { a.GetLiefBeuKritTab(t); }), 9);
}

TEST_F(LiefBeurtTest, TheGridShowsAnAddresssEvaluationsAndAveragesOfThePositiveMarks)
{
    // Block file: header, then one block of chain L owned by "HUBER".
    std::string adf = kopf(2, 2, 384);
    std::string block = le32(1) + le32(0) + le16(1) + "L" + pad("HUBER", 10) + pad("sehr genau", 363);
    adf += block;
    adrtest::writeFile(dir + "STAMM___.ADF", adf);
    // Beside it the master file of an empty store (a block file with chains
    // and no master is damage).
    adrtest::writeFile(dir + "STAMM___.ADR", kopf(2, 3, 896) + std::string(896, '\0'));
    Bewertung a{"HUBER", "Baustelle Nord", "Maurer", {200, 150}, 263, 2, 0};
    Bewertung b{"HUBER", "Baustelle Süd", "Maurer", {0, 250}, 300, 0, 0};
    Bewertung c{"MAIER", "Baustelle Nord", "Maler", {500}, 500, 0, 0};
    a.baust = base::toAnsi(a.baust);
    b.baust = base::toAnsi(b.baust);
    adb({a, b, c});
    open();
    adr->OpenLiefBeuAdr();
    EXPECT_EQ(adr->ADBInd(), 4);
    std::string m = "HUBER";
    SS.setMaxCols(26);
    SS.setMaxRows(2);
    SS.SetText(25, 2, base::Variant(std::string("alt")));
    adr->LiefBeurtAdrToSS(SS, m);
    adr->CloseLiefBeuAdr();
    ASSERT_EQ(SS.MaxRows(), 3);
    struct Zelle {
        int col, row;
        std::string text;
    } zellen[] = {
        {1, 1, "HUBER     "}, {2, 1, "Baustelle Nord"}, {3, 1, "Maurer         "}, {14, 1, "2"}, {15, 1, "1,5"},
        {24, 1, "2,63"}, {25, 1, "sehr genau"}, {26, 1, "2"}, {2, 2, "Baustelle Süd"}, {14, 2, ""},
        {15, 2, "2,5"}, {25, 2, "alt"},  // no text: the cell stays as it was
        {26, 2, "3"}, {2, 3, "Gesamtwertung"}, {14, 3, "2,00"}, {15, 3, "2,00"}, {16, 3, ""}, {24, 3, "2,82"},
    };
    for (const Zelle& z : zellen) {
        SCOPED_TRACE(std::to_string(z.col) + "/" + std::to_string(z.row));
        EXPECT_EQ(SS.displayText(z.col, z.row), z.text);
    }
    // A match code with a trailing blank finds nothing: only the total line.
    adr->OpenLiefBeuAdr();
    std::string mitBlank = "HUBER ";
    grid::Spread leer{&host, "Leer", {0, 0, 9000, 3000}};
    leer.setMaxCols(26);
    adr->LiefBeurtAdrToSS(leer, mitBlank);
    adr->CloseLiefBeuAdr();
    EXPECT_EQ(leer.MaxRows(), 1);
    EXPECT_EQ(cell(leer, 2, 1), "Gesamtwertung");
    EXPECT_EQ(cell(leer, 14, 1), "");
}

TEST_F(LiefBeurtTest, DeletingRecordFiveOfSevenMovesTheLaterOnesDown)
{
    std::vector<Bewertung> b;
    for (int i = 0; i < 6; ++i)
        b.push_back({"A" + std::to_string(i), "B", "G", {}, 0, 0, 0});
    adb(b);  // records 2..7
    open();
    std::int32_t n = 5;
    adr->LiefBeurtAdrDel(n);
    const std::string f = adrtest::readFile(dir + "STAMM___.ADB");
    EXPECT_EQ(f.size(), 6u * 256);
    EXPECT_EQ(adrtest::i32(f, 0), 6);
    EXPECT_EQ(f.substr(4 * 256, 10), pad("A4", 10));  // former record 6 is record 5
    EXPECT_EQ(f.substr(5 * 256, 10), pad("A5", 10));
}

TEST_F(LiefBeurtTest, AWorkbookImportStoresMarksTimesAHundredAndAsksBeforeOverwriting)
{
    open();
    const std::string datei = dir + "Beurteilung_PLT.xls";
    auto schreibe = [&](const std::string& text) { arbeitsmappe(datei, text); };
    schreibe("erste Fassung");
    int rc = -1;
    const std::string xlrd = adrtest::run("/usr/bin/python3 -c \"import xlrd,sys; s=xlrd.open_workbook(sys.argv[1])"
                                          ".sheet_by_index(0); print(s.cell_value(0,0), s.cell_value(0,23))\" '" +
                                              datei + "' 2>&1",
                                          &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(xlrd, "huber 2.63\n");

    grid::Spread imp{&host, "SSLiefImport", {0, 0, 9000, 3000}};
    ui.answerFile(forms::DialogKind::Open, datei);
    adr->LiefBeurtAdrImport(imp);
    std::string f = adrtest::readFile(dir + "STAMM___.ADB");
    ASSERT_EQ(f.size(), 2u * 256);
    const std::string r = f.substr(256);
    EXPECT_EQ(r.substr(0, 10), "HUBER     ");
    EXPECT_EQ(r.substr(10, 43), pad("Baustelle Nord", 43));
    EXPECT_EQ(adrtest::i32(r, 194), core::G_Datum2Num(base::Variant(std::string("01.02.2024"))));
    EXPECT_EQ(adrtest::i16(r, 218), 200);
    EXPECT_EQ(adrtest::i16(r, 220), 400);
    EXPECT_EQ(adrtest::i16(r, 222), 100);
    EXPECT_EQ(adrtest::i16(r, 224), 0);
    EXPECT_EQ(adrtest::i16(r, 238), 263);
    const std::int32_t start = adrtest::i32(r, 240);
    ASSERT_GT(start, 1);
    EXPECT_EQ(block(start).substr(10, 1), "L");
    EXPECT_EQ(block(start).substr(11, 10), "HUBER     ");
    EXPECT_EQ(block(start).substr(21, 13), "erste Fassung");

    // Again: the engine's message, then the question; Yes writes the text
    // as a new chain, to which the record then points: the old chain is
    // never written over, so a write cut short leaves the old text whole.
    schreibe("zweite");
    ui.answerFile(forms::DialogKind::Open, datei);
    ui.answerMsgBox(forms::vbOK);
    ui.answerMsgBox(forms::vbYes, "Vorhandenen Daten überschreiben?");
    const std::int32_t letzter = lastBlock();
    adr->LiefBeurtAdrImport(imp);
    f = adrtest::readFile(dir + "STAMM___.ADB");
    ASSERT_EQ(f.size(), 2u * 256);
    const std::int32_t neu = adrtest::i32(f.substr(256), 240);
    EXPECT_EQ(neu, letzter + 1);
    EXPECT_EQ(block(neu).substr(10, 11), "LHUBER     ");
    EXPECT_EQ(block(neu).substr(21, 7), "zweite ");
    EXPECT_EQ(block(start).substr(21, 13), "erste Fassung");

    // A workbook whose name lacks "_PLT" imports nothing.
    const std::string anders = dir + "Beurteilung.xls";
    std::filesystem::copy_file(datei, anders);
    ui.answerFile(forms::DialogKind::Open, anders);
    std::remove((dir + "STAMM___.ADB").c_str());
    adr->LiefBeurtAdrImport(imp);
    EXPECT_FALSE(std::filesystem::exists(dir + "STAMM___.ADB"));
}

// An import that overwrites an evaluation, killed before each of its writes
// until it gets through: the evaluation on file keeps its old text whole or
// has the new one, never blocks of both.
TEST_F(LiefBeurtTest, AnOverwritingImportKilledBeforeAnyOfItsWritesLeavesTheOldTextOrTheNewOne)
{
    open();
    const std::string datei = dir + "Beurteilung_PLT.xls";
    arbeitsmappe(datei, std::string(500, 'e') + " erste Fassung");
    grid::Spread imp{&host, "SSLiefImport", {0, 0, 9000, 3000}};
    ui.answerFile(forms::DialogKind::Open, datei);
    adr->LiefBeurtAdrImport(imp);
    // A chain of another address after it: the evaluation's text is not the
    // last in the file.
    add("ANDERE");
    adr->DimAnmTxtPtr();
    adr->setAnmTxt("Notiz");
    adr->PutADR();
    adr->CloseADR();
    adr.reset();
    dateienSchliessen();
    const std::string adbAlt = adrtest::readFile(dir + "STAMM___.ADB"), adfAlt = adfBytes();
    // The text as the record's chain gives it, read from the bytes.
    auto text = [&] {
        const std::string adb = adrtest::readFile(dir + "STAMM___.ADB");
        std::string t;
        for (std::int32_t b = adrtest::i32(adb.substr(256), 240); b > 1 && t.size() < 4000;
             b = adrtest::i32(block(b), 4)) {
            EXPECT_EQ(block(b).substr(10, 11), "LHUBER     ");
            t += block(b).substr(21);
        }
        return base::RTrim(t);
    };
    const std::string alt = text();
    ASSERT_EQ(alt, std::string(500, 'e') + " erste Fassung");
    const std::string neu = std::string(900, 'z') + " zweite Fassung";  // three blocks where it had two
    arbeitsmappe(datei, neu);
    const int status = core::test::vorJedemSchreibenSterben(
        100,
        [&](int n) {
            adrtest::writeFile(dir + "STAMM___.ADB", adbAlt);
            adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                return 4;
            ui.answerFile(forms::DialogKind::Open, datei);
            ui.answerMsgBox(forms::vbOK);
            ui.answerMsgBox(forms::vbYes, "Vorhandenen Daten überschreiben?");
            core::test::vorDemSchreibenSterben(n);
            a.LiefBeurtAdrImport(imp);
            return 0;
        },
        [&](int n, int status) {
            SCOPED_TRACE("killed before write " + std::to_string(n));
            const std::string t = text();
            if (t != alt) {
                EXPECT_EQ(t, neu);
            }
            if (status == 0) {
                EXPECT_EQ(t, neu);
            }
        });
    EXPECT_EQ(status, 0);
}

// Another workstation that adds evaluations "AAA<number>" (numbers from
// 10000 on) of site "Vorne" and trade "G" to STAMM___.ADB, as the import
// adds them before it writes them (the engine writes the match code):
// sorted, they stand in front of those of "HUBER". The order is their count.
struct BewertungsEinfueger : adrtest::OffeneDatei {
    BewertungsEinfueger() : OffeneDatei(core::glAdrPf + "STAMM___.ADB") {}
    bool operator()(const std::string& zeile)
    {
        for (int i = 0, n = std::stoi(zeile); i < n; ++i) {
            core::DlgParameter(1) = base::Variant(pad("Vorne", 43));
            core::DlgParameter(2) = base::Variant(pad("G", 15));
            std::string key = pad("AAA" + std::to_string(nächste++), 10);
            std::int32_t nr = 0;
            bool neu = false;
            core::DB_AddNew(datei, key, core::SatzartADB, kanal, letzter, nr, neu);
            core::DlgParameterReset();
            if (!neu || nr <= 1)
                return false;
        }
        return true;
    }
    int nächste = 10000;
};

// An import that overwrites the evaluation of "huber" while another
// workstation adds 1, 5 or 50 evaluations in front of it, just as the
// import stores the new text (after the question): the new text lands on
// huber's evaluation, and every evaluation added stays as it was written.
TEST_F(LiefBeurtTest, AnOverwritingImportWritesTheEvaluationWhereItStandsAfterAnotherWorkstationAdded)
{
    open();
    const std::string datei = dir + "Beurteilung_PLT.xls";
    arbeitsmappe(datei, "erste Fassung");
    grid::Spread imp{&host, "SSLiefImport", {0, 0, 9000, 3000}};
    ui.answerFile(forms::DialogKind::Open, datei);
    adr->LiefBeurtAdrImport(imp);
    adrtest::FremderProzess<BewertungsEinfueger> anderer(dir);
    ASSERT_TRUE(anderer.läuft());
    int vorne = 0;
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added in front");
        const std::string text = "Fassung " + std::to_string(anzahl);
        arbeitsmappe(datei, text);
        ui.answerFile(forms::DialogKind::Open, datei);
        ui.answerMsgBox(forms::vbOK);
        ui.answerMsgBox(forms::vbYes, "Vorhandenen Daten überschreiben?");
        // The import's first write after the question is its new text.
        bool bestellt = false, gesendet = false;
        core::DB_SetzeSchreibhaken([&] {
            if (!gesendet) {
                gesendet = true;
                bestellt = anderer.auftrag(std::to_string(anzahl));
            }
        });
        adr->LiefBeurtAdrImport(imp);
        core::DB_SetzeSchreibhaken({});
        EXPECT_TRUE(bestellt);
        vorne += anzahl;
        const std::string f = adrtest::readFile(dir + "STAMM___.ADB");
        ASSERT_EQ(f.size(), std::size_t(vorne + 2) * 256);
        EXPECT_EQ(adrtest::i32(f, 0), vorne + 2);
        for (int i = 0; i < vorne; ++i) {
            const std::string r = f.substr(std::size_t(i + 1) * 256, 256);
            EXPECT_EQ(r.substr(0, 10), pad("AAA" + std::to_string(10000 + i), 10)) << i;
            EXPECT_EQ(r.substr(10, 234), std::string(234, '\0')) << i;
        }
        const std::string h = f.substr(std::size_t(vorne + 1) * 256, 256);
        EXPECT_EQ(h.substr(0, 10), "HUBER     ");
        EXPECT_EQ(h.substr(10, 43), pad("Baustelle Nord", 43));
        const std::int32_t start = adrtest::i32(h, 240);
        ASSERT_GT(start, 1);
        EXPECT_EQ(block(start).substr(21, text.size()), text);
    }
    EXPECT_EQ(anderer.beenden(), "");
}

} // namespace
