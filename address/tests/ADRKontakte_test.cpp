// The contact query (its filters over hand-chosen contacts, the result
// grid, the Excel workbook read by xlrd, a failed export keeping the old
// workbook), the contact history print read back by pdftotext, and the
// address window's texts and menus.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"
#include "FremderSchreiber.h"

#include "address/ADEtDrFrm.h"
#include "address/ADEtOptFrm.h"
#include "address/ADRBearbeitenFrm.h"
#include "lang/MessageBoxLink.h"
#include "address/ADRDruckenFrm.h"
#include "platform/registry/Registry.h"
#include "address/ADRKontAbfraFrm.h"
#include "address/ADRKontakeDruckFrm.h"
#include "address/ADRXMLImportFrm.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/forms/Input.h"
#include "platform/grid/Spread.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraFrm.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

using adrtest::AdressTest;

namespace {

struct StillerStatus : core::MainWindowLink {
    void StatusBar_Handler(int16_t, int32_t, int32_t, const std::string&) override {}
};

// One contact: date, time, topic, person, who, kind, state, next date,
// next time, next person, next kind, note.
struct Kontakt {
    const char *dat, *zeit, *thema, *ansp, *wer;
    std::int16_t art, stat;
    const char *nxtD, *nxtZ, *nxtAnsp;
    std::int16_t nxtArt;
    const char* notiz;
};

address::KontaktFilter filter(const std::array<const char*, 10>& k)
{
    auto t = [&](std::size_t i) { return std::string(k[i] ? k[i] : ""); };
    address::KontaktFilter f;
    f.vonMatch = t(0);
    f.bisMatch = t(1);
    f.datumVon = t(2);
    f.datumBis = t(3);
    f.kontakter = t(4);
    f.status = t(5);
    f.nxtVon = t(6);
    f.nxtBis = t(7);
    f.ansprechpartner = t(8);
    f.art = t(9);
    return f;
}

class KontakteTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        core::G_InitZeichensaetze();
        core::setMainWindowLink(&status);
        core::glExpPf = dir;
        open();
    }
    void TearDown() override
    {
        if (address::KontaktAbfrage().isLoaded())
            forms::Unload(address::KontaktAbfrage());
        if (address::AdressFenster().isLoaded())
            forms::Unload(address::AdressFenster());
        core::setMainWindowLink(nullptr);
        AdressTest::TearDown();
    }
    // Closes the test's own store and opens the address window alone on it.
    address::ADRBearbeitenFrm& fenster()
    {
        adr->CloseADR();
        adr.reset();
        address::ADRBearbeitenFrm& f = address::AdressFenster();
        f.Form_Open();
        return f;
    }
    // n addresses "K1000", "K1001" ... with one contact each, topic "T0",
    // "T1" ...; then the test's store and the files are closed.
    void mitKontaktenSchliessen(int n)
    {
        for (int i = 0; i < n; ++i)
            adresse("K" + std::to_string(1000 + i), "Firma " + std::to_string(i),
                    {{"10.01.2026", "09:00", ("T" + std::to_string(i)).c_str(), "", "Gruber", 1, 0, "", "", "", 0,
                      ""}});
        adr->CloseADR();
        adr.reset();
        dateienSchliessen();
    }
    void adresse(const std::string& match, const std::string& name, const std::vector<Kontakt>& k)
    {
        add(match, name);
        std::int16_t n = 0;
        adr->GetKont(n);
        for (std::size_t j = 0; j < k.size(); ++j) {
            const std::int32_t i = std::int32_t(j + 1);
            const Kontakt& c = k[j];
            adr->setKoDat(i, c.dat);
            adr->setKoZeit(i, c.zeit);
            adr->setKoThem(i, c.thema);
            adr->setKoAnsp(i, c.ansp);
            adr->setKoWer(i, c.wer);
            adr->setKoArt(i, c.art);
            adr->setKoStat(i, c.stat);
            adr->setKonxtD(i, c.nxtD);
            adr->setKonxtZ(i, c.nxtZ);
            adr->setKonxtAnsp(i, c.nxtAnsp);
            adr->setKonxtArt(i, c.nxtArt);
            if (*c.notiz) {
                std::int32_t start = 0;
                std::string t;
                adr->KoAnmTxt(1, start, t);
                t = c.notiz;
                adr->KoAnmTxt(2, start, t);
                adr->setKozAnm(i, start);
            }
        }
        adr->PutKont();
        adr->PutADR();
    }
    // Three addresses, four contacts; the topics name them.
    void vier()
    {
        adresse("AAA", "Alpha",
                {{"10.01.2026", "09:00", "A1", "Frau Berg", "Maier", 4, 2, "01.02.2026", "10:00", "Herr Huber", 1, ""},
                 {"", "", "A2", "", "maier", 0, 1, "", "", "", 2, ""}});
        adresse("BBB", "Beta",
                {{"15.03.2026", "11:30", "B1", "", "Obermaier", 1, 0, "20.03.2026", "", "Frau Kern", 4, ""}});
        adresse("CCC", "Gamma", {{"01.04.2026", "", "C1", "", "Maier", 0, 2, "", "", "", 1, "Rückruf"}});
    }
    static std::string themen(grid::Spread& ss)
    {
        std::string s;
        for (std::int32_t r = 1; r <= ss.MaxRows(); ++r)
            s += ss.cellText(9, r) + ";";
        return s;
    }
    // The four contacts, the address window open and its query on page 2.
    address::ADRKontAbfraFrm& auswertung()
    {
        vier();
        return abfrage();
    }
    // The stored contacts, the address window open and its query on page 2.
    address::ADRKontAbfraFrm& abfrage()
    {
        adr->CloseADR();
        adr.reset();
        address::AdressFenster().Form_Open();
        address::AdressFenster().menAbfr_Click(0);
        address::ADRKontAbfraFrm& q = address::KontaktAbfrage();
        q.ZeigeSeite(2);
        return q;
    }
    StillerStatus status;
};

TEST_F(KontakteTest, QueryFilters)
{
    vier();
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    struct Fall {
        const char* name;
        std::array<const char*, 10> f;  // the criteria in the order of KontaktFilter
        const char* themen;
    } fälle[] = {
        {"no criteria", {"", "", "", "", "", "", "", "", "", ""}, "A1;A2;B1;C1;"},
        {"from BBB", {"BBB"}, "B1;C1;"},
        {"swapped bounds", {"CCC", "AAA"}, "A1;A2;B1;C1;"},
        {"missing to code takes the next greater", {"AAA", "BB"}, "A1;A2;B1;"},
        {"to code beyond the last", {"B", "ZZZ"}, "B1;C1;"},
        {"only a to date", {"", "", "", "31.03.2026"}, "A1;B1;"},
        {"dates swapped", {"", "", "01.04.2026", "01.01.2026"}, "A1;B1;C1;"},
        {"a date without its day is no bound", {"", "", "__.03.2026"}, "A1;A2;B1;C1;"},
        {"Kontakter is a case-sensitive substring", {"", "", "", "", "maier"}, "A2;B1;"},
        {"Kontakter Maier", {"", "", "", "", "Maier"}, "A1;C1;"},
        {"status Erledigt", {"", "", "", "", "", "Erledigt"}, "A1;C1;"},
        {"next date from", {"", "", "", "", "", "", "01.01.2026"}, "A1;B1;"},
        {"next contact person", {"", "", "", "", "", "", "", "", "Huber"}, "A1;"},
        {"kind of the next contact", {"", "", "", "", "", "", "", "", "", "Telefon"}, "A1;C1;"},
        {"nothing found", {"", "", "", "", "", "Delegiert"}, ""},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        const std::int32_t n = address::KontakteSelektieren(*adr, filter(c.f), ss);
        EXPECT_EQ(themen(ss), c.themen);
        EXPECT_EQ(n, ss.MaxRows());
    }
    address::KontakteSelektieren(*adr, filter({"AAA", "AAA"}), ss);
    const char* zeile1[] = {"AAA",  "Alpha",      "",      "",          "",        "",        "10.01.2026", "09:00", "A1",
                            "Frau Berg", "Maier", "Brief", "Erledigt", "01.02.2026", "10:00", "Herr Huber", "Telefon", ""};
    for (std::int32_t col = 1; col <= 18; ++col)
        EXPECT_EQ(base::RTrim(ss.cellText(col, 1)), zeile1[col - 1]) << "column " << col;
    address::KontakteSelektieren(*adr, filter({"CCC"}), ss);
    EXPECT_EQ(ss.cellText(18, 1), "Rückruf");
}

// The query tests the contacts as stored before it reads them, and where
// the stored bytes cannot tell, the read texts decide: each filter finds
// what the read texts give, with characters of the code page's upper half,
// a blank after a name, a character the code page lacks, and state and kind
// numbers outside their lists, which raise 9 as before wherever the walk
// gets to them and nowhere else. A query that finds nothing at the end
// leaves the last address with its own contacts read.
TEST_F(KontakteTest, TheStoredContactsDropOnlyWhatTheReadTextsWouldDrop)
{
    adresse("AAA", "Alpha",
            {{"10.01.2026", "", "A1", "", "Müller", 1, 2, "", "", "Frau Öller", 1, ""},
             {"11.01.2026", "", "A2", "", "Müller Franz", 1, 0, "", "", "", 1, ""}});
    adresse("BBB", "Beta", {{"12.01.2026", "", "B1", "", "€uro Maier", 1, 0, "", "", "", 1, ""}});
    // A state and a kind number outside the lists (9, 12).
    adresse("CCC", "Gamma", {{"01.06.2026", "", "C1", "", "Maier", 1, 9, "", "", "", 12, ""}});
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    struct Fall {
        const char* name;
        std::array<const char*, 10> f;
        const char* themen;
        int fehler;
    } fälle[] = {
        {"Kontakter with an umlaut", {"", "", "", "", "Mü"}, "A1;A2;", 0},
        {"Kontakter the umlaut alone", {"", "", "", "", "ü"}, "A1;A2;", 0},
        {"a blank after the name", {"", "", "", "", "Müller "}, "A2;", 0},
        {"the euro sign", {"", "", "", "", "€uro"}, "B1;", 0},
        {"a character the code page lacks", {"", "", "", "", "Łuk"}, "", 0},
        {"next contact person with an umlaut", {"", "", "", "", "", "", "", "", "Öl"}, "A1;", 0},
        {"nobody", {"", "", "", "", "Zz"}, "", 0},
        {"a state outside the list behind the date", {"", "", "", "31.03.2026", "", "Erledigt"}, "A1;", 0},
        {"a state outside the list reached", {"", "", "", "", "", "Erledigt"}, "", 9},
        {"a kind outside the list behind the date", {"", "", "", "31.03.2026", "", "", "", "", "", "Telefon"},
         "A1;A2;B1;", 0},
        {"a kind outside the list reached", {"", "", "", "", "", "", "", "", "", "Telefon"}, "", 9},
        {"a kind outside the list behind the person", {"", "", "", "", "", "", "", "", "Öl", "Telefon"}, "A1;", 0},
    };
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.name);
        std::int32_t n = -1;
        EXPECT_EQ(adrtest::errorOf([&] { n = address::KontakteSelektieren(*adr, filter(c.f), ss); }), c.fehler);
        if (c.fehler)
            continue;
        EXPECT_EQ(themen(ss), c.themen);
        EXPECT_EQ(n, ss.MaxRows());
        EXPECT_EQ(base::RTrim(adr->Nr()), "CCC");
        EXPECT_EQ(adr->koThem(1), "C1") << "the last address's contacts";
    }
}

// A contact chain out of order is reported as reading the address's
// contacts reports it, also by a query that finds nothing there.
TEST_F(KontakteTest, AContactChainOutOfOrderIsReportedByAQueryThatFindsNothing)
{
    adresse("AAA", "Alpha", {{"10.01.2026", "", "A1", "", "Maier", 1, 0, "", "", "", 1, ""}});
    adresse("BBB", "Beta",
            {{"10.01.2026", "", "B1", "", "Maier", 1, 0, "", "", "", 1, ""},
             {"11.01.2026", "", "B2", "", "Maier", 1, 0, "", "", "", 1, ""}});
    adr->CloseADR();
    adr.reset();
    dateienSchliessen();
    // The second block of BBB's contacts gets a wrong sequence number.
    const std::string stamm = adrtest::readFile(dir + "STAMM___.ADR");
    const std::int32_t erster = adrtest::i32(stamm, 3 * 896 + address::offKetteKontakte);
    std::string adf = adrtest::readFile(dir + "STAMM___.ADF");
    const std::int32_t zweiter = adrtest::i32(adf, std::size_t(erster - 1) * 384 + 4);
    ASSERT_GT(zweiter, 1);
    adf[std::size_t(zweiter - 1) * 384 + 8] = 9;
    adrtest::writeFile(dir + "STAMM___.ADF", adf);
    open();
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    ui.answerMsgBox(forms::vbOK, "F001");
    ui.answerMsgBox(forms::vbOK, "F005");
    EXPECT_EQ(address::KontakteSelektieren(*adr, filter({"", "", "", "", "Huber"}), ss), 0);
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
}

// Over more addresses than one read of the walk takes, with the contact
// chains of the first half in the records' order and of the second half in
// another, every contact is found once in the order of the match codes; a
// change stored between two runs is in the second.
TEST_F(KontakteTest, AQueryOverManyAddressesFindsEveryContactOnceAndTheNextRunSeesAChange)
{
    constexpr int kAnzahl = 300;
    auto match = [](int i) {
        char m[8];
        std::snprintf(m, sizeof m, "K%03d", i);
        return std::string(m);
    };
    auto wer = [](int i) { return i % 7 == 0 ? "Maier" : "Gruber"; };
    for (int k = 0; k < kAnzahl; ++k) {
        const int i = k < kAnzahl / 2 ? k : kAnzahl / 2 + (k * 71) % (kAnzahl / 2);
        adresse(match(i), "Firma " + std::to_string(i),
                {{"10.01.2026", "09:00", ("T" + std::to_string(i)).c_str(), "", wer(i), 1, 0, "", "", "", 0, ""}});
    }
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    auto erwartet = [&](bool nurMaier, int geändert) {
        std::string t;
        for (int i = 0; i < kAnzahl; ++i)
            if (!nurMaier || i % 7 == 0)
                t += (i == geändert ? "neu" : "T" + std::to_string(i)) + ";";
        return t;
    };
    EXPECT_EQ(address::KontakteSelektieren(*adr, filter({}), ss), kAnzahl);
    EXPECT_EQ(themen(ss), erwartet(false, -1));
    EXPECT_EQ(address::KontakteSelektieren(*adr, filter({"", "", "", "", "Maier"}), ss), (kAnzahl + 6) / 7);
    EXPECT_EQ(themen(ss), erwartet(true, -1));
    for (std::int32_t r = 1; r <= ss.MaxRows(); ++r)
        ASSERT_EQ(ss.cellText(2, r), "Firma " + ss.cellText(9, r).substr(1)) << "row " << r;

    // Another instance stores a new topic for an address of the second half.
    {
        address::ADRV3Cls zweite;
        ASSERT_TRUE(zweite.OpenADR(100));
        std::string m = match(203);
        std::int32_t n = zweite.AdrSatzNrvonMatchUngefähr(m);
        zweite.GetADR(n);
        ASSERT_EQ(base::RTrim(zweite.Nr()), match(203));
        std::int16_t k = 0;
        zweite.GetKont(k);
        zweite.setKoThem(1, "neu");
        zweite.PutKont();
        zweite.PutADR();
        zweite.CloseADR();
    }
    EXPECT_EQ(address::KontakteSelektieren(*adr, filter({}), ss), kAnzahl);
    EXPECT_EQ(themen(ss), erwartet(false, 203));
}

namespace {

// The status bar of a query beside the writer: at the query's start (before
// its walk begins, after it has counted the addresses) and at each of its
// pauses, up to a number, it lets the writer add in front.
struct Schreibend : core::MainWindowLink {
    adrtest::FremderSchreiber* schreiber = nullptr;
    int amAnfang = 0;  // orders at the start
    int pausen = 0, maxPausen = 0;
    bool fehler = false;
    void StatusBar_Handler(int16_t art, int32_t, int32_t, const std::string&) override
    {
        if (art == 1)
            for (int i = 0; i < amAnfang; ++i)
                fehler |= !schreiber->einfügen("A", 5, "");
        if (art == 2 && ++pausen <= maxPausen)
            fehler |= !schreiber->einfügen("A", 5, "");
    }
};

} // namespace

// Another workstation adds addresses in front of those with contacts:
// first 200 before the query (the count this program last saw is out of
// date), then five more at every pause of the query's status bar, which
// move the records between its blocks. Every address with a contact is
// listed once, in order.
TEST_F(KontakteTest, AQueryBesideAWriterListsEveryAddressOnceWhileAnotherWorkstationAddsInFront)
{
    constexpr int kAnzahl = 300;
    mitKontaktenSchliessen(kAnzahl);

    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    Schreibend status;
    status.schreiber = &schreiber;
    status.maxPausen = 40;

    open();  // before the writer adds: its count goes out of date
    ASSERT_TRUE(schreiber.einfügen("A", 200, ""));
    core::setMainWindowLink(&status);
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    const std::int32_t n = address::KontakteSelektieren(*adr, filter({}), ss);
    core::setMainWindowLink(&this->status);
    EXPECT_EQ(schreiber.beenden(), "");
    EXPECT_FALSE(status.fehler);
    EXPECT_GE(status.pausen, 40);  // the writer added in front while the query ran
    EXPECT_EQ(n, kAnzahl);
    std::string erwartet;
    for (int i = 0; i < kAnzahl; ++i)
        erwartet += "T" + std::to_string(i) + ";";
    EXPECT_EQ(themen(ss), erwartet);
    adr->GetIndexADR();
    EXPECT_EQ(adr->Ind(), 2 + kAnzahl + 200 + 5 * 40);
}

// The writer adds in front right after the query has counted the addresses
// and found its bounds, before its walk begins (and again at its pauses):
// every address of the filter's range is listed once, the last ones
// included, and none outside it, with and without match-code bounds.
TEST_F(KontakteTest, AQueryKeepsItsLastAddressesWhenAnotherWorkstationAddsInFrontAsItBegins)
{
    constexpr int kAnzahl = 300;
    mitKontaktenSchliessen(kAnzahl);
    struct Fall {
        const char *von, *bis;
        int erster, letzter;  // the addresses i listed
        int amAnfang, pausen;
    };
    const Fall fälle[] = {
        {"", "", 0, kAnzahl - 1, 4, 0},            // 20 in front at the start: none lost at the end
        {"", "", 0, kAnzahl - 1, 1, 30},           // and more at its pauses
        {"K1100", "K1199", 100, 199, 4, 10},       // bounds by match code
        {"K1250", "", 250, kAnzahl - 1, 4, 10},    // from a match code to the end
        {"", "K1049", 0, 49, 4, 5},                // from the first to a match code
    };
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    open();
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxCols(18);
    for (const Fall& c : fälle) {
        SCOPED_TRACE(std::string(c.von) + ".." + c.bis);
        Schreibend status;
        status.schreiber = &schreiber;
        status.amAnfang = c.amAnfang;
        status.maxPausen = c.pausen;
        core::setMainWindowLink(&status);
        const std::int32_t n = address::KontakteSelektieren(*adr, filter({c.von, c.bis}), ss);
        core::setMainWindowLink(&this->status);
        EXPECT_FALSE(status.fehler);
        std::string erwartet;
        for (int i = c.erster; i <= c.letzter; ++i)
            erwartet += "T" + std::to_string(i) + ";";
        EXPECT_EQ(themen(ss), erwartet);
        EXPECT_EQ(n, c.letzter - c.erster + 1);
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(KontakteTest, AFileWithoutAddressesScansNothing)
{
    forms::Form host("Host");
    grid::Spread ss(&host, "SS", {0, 0, 9000, 3000});
    ss.setMaxRows(5);
    EXPECT_EQ(address::KontakteSelektieren(*adr, filter({}), ss), 0);
    EXPECT_EQ(ss.MaxRows(), 0);
}

TEST_F(KontakteTest, TheQueryWindowReportsRowsAndTheAddressWindowFollows)
{
    vier();
    adr->CloseADR();
    adr.reset();
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    ASSERT_TRUE(f.isLoaded());
    f.menAbfr_Click(0);
    address::ADRKontAbfraFrm& q = address::KontaktAbfrage();
    ASSERT_TRUE(q.isLoaded());
    EXPECT_EQ(q.Cmb1(0).ListCount(), 6);  // the empty entry and five states
    EXPECT_EQ(q.Cmb1(1).ListCount(), 10);
    EXPECT_FALSE(q.menMenue.Enabled());
    q.Im1(0).setText("BBB");
    q.ZeigeSeite(2);
    EXPECT_TRUE(q.menMenue.Enabled());
    EXPECT_EQ(themen(q.SS), "B1;C1;");
    EXPECT_EQ(f.LMatch.Caption(), "BBB");  // row 1 reported at the end of the query
    q.SS.setCol(1);
    q.SS.setRow(2);
    q.SS.setAction(grid::ActionActiveCell);
    ui.press(q.SS, forms::vbKeyUp);
    ui.press(q.SS, forms::vbKeyDown);
    EXPECT_EQ(f.LMatch.Caption(), "CCC");
    // An unknown match code leaves the window as it was.
    std::string fremd = "XYZ";
    f.KontAbfrage_OnNewSSRow(fremd);
    EXPECT_EQ(f.LMatch.Caption(), "CCC");
    forms::Unload(q);
    std::string m = "AAA";
    f.KontAbfrage_OnNewSSRow(m);  // no longer linked
    EXPECT_EQ(f.LMatch.Caption(), "CCC");
    // Closing the address window closes an open query window with it.
    f.menAbfr_Click(0);
    ASSERT_TRUE(address::KontaktAbfrage().isLoaded());
    forms::Unload(f);
    EXPECT_FALSE(address::KontaktAbfrage().isLoaded());
}

TEST_F(KontakteTest, TheExcelWorkbookHoldsSheetKontakteWithTheHeaderRowAndOneRowPerContact)
{
    address::ADRKontAbfraFrm& q = auswertung();
    const std::string datei = dir + "AdressKontakte";
    EXPECT_EQ(address::ADRKontAbfraFrm::ExportDatei(), datei);
    ui.answerMsgBox(forms::vbOK, "Die Exportdatei " + datei + " wurde erstellt! ");
    q.menMen_Click(0);
    adrtest::writeFile(dir + "lies.py", "import sys, xlrd\n"
                                        "b = xlrd.open_workbook(sys.argv[1])\n"
                                        "print(b.sheet_names())\n"
                                        "s = b.sheet_by_index(0)\n"
                                        "for r in range(s.nrows):\n"
                                        "    print(s.cell_value(r, 0), s.cell_value(r, 8), s.cell_value(r, 12))\n");
    const std::string aus = adrtest::run("/usr/bin/python3 '" + dir + "lies.py' '" + datei + "' 2>&1");
    EXPECT_EQ(aus, "['Kontakte']\nMatch Thema Status\nAAA A1 Erledigt\nAAA A2 Wiedervorlage\nBBB B1 unbekannt\n"
                   "CCC C1 Erledigt\n");
}

TEST_F(KontakteTest, AFailedExcelExportShowedNothingAndNowShowsItsReasonAndKeepsTheOldFile)
{
    address::ADRKontAbfraFrm& q = auswertung();
    const std::string datei = dir + "AdressKontakte";
    adrtest::writeFile(datei, "alte Mappe");
    // A text longer than a workbook cell holds: the grid refuses it.
    q.SS.SetText(18, 1, base::Variant(std::string(40000, 'x')));
    ui.answerMsgBox(forms::vbOK);
    q.menMen_Click(0);
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().text, q.SS.ExcelError());
    EXPECT_FALSE(q.SS.ExcelError().empty());
    EXPECT_EQ(adrtest::readFile(datei), "alte Mappe");
}

// ---------------------------------------------------------------- history print

class HistorieTest : public KontakteTest {
protected:
    void SetUp() override
    {
        KontakteTest::SetUp();
        druck.an(dir);
        ASSERT_TRUE(druck.bereit);
        // The installation's header layouts, so that the page header is the
        // list's own and no notice of a missing layout.
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        core::glPPDruckKopfFile = "PPStandard";
    }
    void TearDown() override
    {
        core::glPPDruckKopfFile.clear();
        KontakteTest::TearDown();
    }
    std::string drucken(bool quer, bool notizen)
    {
        std::string m = "AAA";
        std::int32_t n = adr->SucheADR(m, 0);
        adr->GetADR(n);
        address::ADRKontakeDruckFrm d;
        d.setP_cADR(adr.get());
        d.optFormat(quer ? 1 : 0).setValue(true);
        d.Chk.setValue(notizen ? forms::vbChecked : forms::vbUnchecked);
        d.PrintContactHistory(true);
        EXPECT_NE(d.pp(), nullptr);
        const std::string pdf = dir + "historie.pdf";
        d.pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        return adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    }
    adrtest::DruckUmgebung druck;
};

int vorkommen(const std::string& text, const std::string& s)
{
    int n = 0;
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1))
        ++n;
    return n;
}

// The line of text holding s.
std::string zeileMit(const std::string& text, const std::string& s)
{
    const std::size_t at = text.find(s);
    if (at == std::string::npos)
        return {};
    const std::size_t a = text.rfind('\n', at), e = text.find('\n', at);
    return text.substr(a == std::string::npos ? 0 : a + 1, e == std::string::npos ? e : e - a - 1);
}

TEST_F(HistorieTest, PortraitTakesTwoLinesPerContactAndWrapsLongTopicsInTheirColumn)
{
    adresse("AAA", "Alpha Bau",
            {{"10.01.2026", "09:00", "Ein sehr langes Thema das nicht passt", "Frau Berg", "Maier", 4, 2, "01.02.2026",
              "10:00", "Herr Huber", 1, "Bitte zurückrufen"}});
    const std::string t = drucken(false, true);
    const std::string erste = zeileMit(t, "10.01.2026");
    EXPECT_NE(erste.find("Brief"), std::string::npos) << t;
    EXPECT_NE(erste.find("Erledigt"), std::string::npos);
    EXPECT_EQ(erste.find("01.02.2026"), std::string::npos);  // the next contact on its own line
    EXPECT_EQ(erste.find("nicht passt"), std::string::npos) << t;  // wrapped at 33 mm
    EXPECT_NE(erste.find("Ein sehr"), std::string::npos);
    const std::string zweite = zeileMit(t, "01.02.2026");
    EXPECT_NE(zweite.find("Herr Huber"), std::string::npos);
    EXPECT_NE(zweite.find("Telefon"), std::string::npos);
    EXPECT_NE(t.find("passt"), std::string::npos) << t;
    EXPECT_LT(t.find("passt"), t.find("01.02.2026")) << "the topic's lines come before the next contact";
    EXPECT_NE(t.find("Bitte zurückrufen"), std::string::npos);
    EXPECT_NE(zeileMit(t, "AAA").find("Alpha Bau"), std::string::npos);
    // One caption line on the page.
    EXPECT_EQ(vorkommen(t, "Datum"), 1);
    EXPECT_EQ(vorkommen(t, "Kontakter"), 1);
    EXPECT_EQ(t.find("AKTUELLER KONTAKT"), std::string::npos);
}

// A history of more contacts than a page holds, with topics, names and
// notes wider than their columns, read back word by word: every stored word
// in its column inside the body (so above the captions at the foot), none
// over another, the notes inside their right indent.
TEST_F(HistorieTest, ALongHistoryKeepsEveryWordInItsColumnAndBreaksPagesBetweenContacts)
{
    std::vector<std::string> themen, personen;
    for (int i = 1; i <= 40; ++i) {
        // The stored fields hold 50 and 30 characters.
        themen.push_back("Begehung Süd – Gerüst, Abnahme Fanggerüst Teil " + std::to_string(i));
        personen.push_back("Ing. Wilhelmine Oberhauser " + std::to_string(i));
    }
    // Every third contact with a note of two paragraphs, each wider than
    // the note's column.
    std::vector<std::string> notizen(40);
    for (std::size_t i = 0; i < 40; i += 3)
        notizen[i] = "Gerüstfreigabe erst nach Prüfung der Verankerungen und der Bordbretter an allen Lagen, "
                     "Protokoll " + std::to_string(i) + " an die örtliche Bauaufsicht übermitteln.\r\n"
                     "Zweiter Absatz: Nachkontrolle vereinbart.";
    std::vector<Kontakt> k;
    for (std::size_t i = 0; i < 40; ++i)
        k.push_back({"10.01.2026", "09:00", themen[i].c_str(), personen[i].c_str(), "Maier", 4, 2, "01.02.2026",
                     "10:00", "Herr Huber", 1, notizen[i].c_str()});
    adresse("AAA", "Alpha Bau", k);
    for (const bool quer : {false, true}) {
        SCOPED_TRACE(quer ? "landscape" : "portrait");
        drucken(quer, true);
        const base::test::PdfBereich koerper = adrtest::pdfKoerper(quer);
        base::test::PdfPruefer p(dir + "historie.pdf");
        ASSERT_GE(p.seitenzahl(), 2) << p.text();
        const std::string bilder = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(bilder);
        adrtest::run("pdftoppm -png -r 80 -singlefile -f 1 -l 1 '" + dir + "historie.pdf' '" + bilder +
                     (quer ? "/kontakthistorie_quer" : "/kontakthistorie_hoch") + "' 2>/dev/null");
        for (const base::test::Wort& w : p.ausserhalb(adrtest::pdfDruckbereich(quer)))
            ADD_FAILURE() << "outside the printable area: " << w;
        for (const auto& [a, b] : p.ueberdeckt())
            ADD_FAILURE() << a << " over " << b;
        auto x = [&](std::int32_t zehntelmm) { return koerper.links + zehntelmm * 72.0 / 254.0; };
        // Topic at T2 up to T3, contact person at T3 up to T4.
        const std::int32_t t2 = 250, t3 = quer ? 580 : 610, t4 = quer ? 890 : 950;
        base::test::PdfBereich thema = koerper, person = koerper;
        thema.links = x(t2);
        thema.rechts = x(t3);
        person.links = x(t3);
        person.rechts = x(t4);
        for (std::size_t i = 0; i < 40; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p.fehlend(themen[i], thema), std::vector<std::string>{});
            EXPECT_EQ(p.fehlend(personen[i], person), std::vector<std::string>{});
        }
        // Notes last: their words stand from T2 up to the right indent (60 or
        // 140 mm from the body's right edge).
        base::test::PdfBereich notiz = koerper;
        notiz.links = x(t2);
        for (std::size_t i = 0; i < 40; ++i)
            EXPECT_EQ(p.fehlend(notizen[i], notiz), std::vector<std::string>{}) << i;
        const double notizRand = koerper.rechts - (quer ? 1400 : 600) * 72.0 / 254.0;
        for (const base::test::Wort& w : p.seiten().woerter)
            if (w.text == "Verankerungen" || w.text == "Bordbretter" || w.text == "übermitteln.") {
                EXPECT_LE(w.rechts, notizRand + 0.5) << w;
            }
        // The notes' lines run on over the columns; the other words do not.
        std::set<std::string> notizWörter;
        for (const std::string& n : notizen)
            for (const std::string& w : base::test::PdfPruefer::woerter(n))
                notizWörter.insert(w);
        for (const base::test::Wort& w : p.ueberSpalte(x(t2), x(t3), koerper))
            if (!notizWörter.count(w.text))
                ADD_FAILURE() << "past the topic column: " << w;
        for (const base::test::Wort& w : p.ueberSpalte(x(t3), x(t4), koerper))
            if (!notizWörter.count(w.text))
                ADD_FAILURE() << "past the contact person column: " << w;
    }
}

TEST_F(HistorieTest, LandscapeTakesOneLinePerContactUnderTwoCaptionLines)
{
    adresse("AAA", "Alpha Bau",
            {{"10.01.2026", "09:00", "Thema", "Frau Berg", "Maier", 4, 2, "01.02.2026", "10:00", "Herr Huber", 1,
              "Bitte zurückrufen"}});
    const std::string t = drucken(true, false);
    const std::string zeile = zeileMit(t, "10.01.2026");
    EXPECT_NE(zeile.find("01.02.2026"), std::string::npos) << t;
    EXPECT_NE(zeile.find("Herr Huber"), std::string::npos);
    EXPECT_EQ(vorkommen(t, "Datum"), 2);  // the captions of both contacts
    EXPECT_EQ(vorkommen(t, "AKTUELLER KONTAKT"), 1);
    EXPECT_EQ(vorkommen(t, "NÄCHSTER"), 1);
    EXPECT_EQ(t.find("Bitte zurückrufen"), std::string::npos);  // notes off
}

// The preview of the history is captioned with the history's title, not
// with the title of the document previewed before it.
TEST_F(HistorieTest, ThePreviewIsCaptionedWithTheHistoryNotWithTheDocumentBefore)
{
    adresse("AAA", "Alpha Bau", {{"10.01.2026", "09:00", "Begehung", "Frau Berg", "Maier", 0, 0, "", "", "", 0, ""}});
    {
        auto vorher = prevora::PrevoraCls::create();
        prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_BILDSCHIRM;
        ASSERT_TRUE(vorher->StartDoc(modus, 1, "Adressenliste", "H", prevora::TYPE_NORMAL));
        vorher->EndDoc();
        vorher->Quit();
    }
    drucken(false, false);
    prevora::PrevoraFrm* w = prevora::LoadedPrevoraWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption(), "Kontakte");
}

TEST_F(HistorieTest, TheNoteStandsIndentedUnderTheTopic)
{
    adresse("AAA", "Alpha Bau",
            {{"10.01.2026", "09:00", "Thema", "Frau Berg", "Maier", 4, 2, "", "", "", 0, "Bitte zurückrufen"}});
    const std::string t = drucken(false, true);
    ASSERT_NE(zeileMit(t, "Bitte zurückrufen"), "") << t;
    // At T2, the topic's column (the caption "Thema" stands there too).
    const base::test::PdfPruefer p(dir + "historie.pdf");
    const base::test::Wort *notiz = p.finde("Bitte"), *thema = p.finde("Thema"), *datum = p.finde("10.01.2026");
    ASSERT_TRUE(notiz && thema && datum) << p.text();
    EXPECT_NEAR(notiz->x, thema->x, 0.5);
    EXPECT_GT(notiz->y, datum->y);
}

// ---------------------------------------------------------------- texts and menus

TEST_F(KontakteTest, WithTheAustrianTextsNoCaptionShowsAMissingTextMarker)
{
    add("AAA", "Alpha");
    adr->CloseADR();
    adr.reset();
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    const std::regex marke(R"(\?[A-Z]\?)");
    std::vector<std::string> texte;
    for (forms::Control* c : f.Controls()) {
        texte.push_back(c->windowText());
        texte.push_back(c->ToolTipText());
        if (auto* l = dynamic_cast<widgora::YQLabel*>(c))
            texte.push_back(l->Caption());
        if (auto* r = dynamic_cast<widgora::YQFrame*>(c))
            texte.push_back(r->Caption());
        if (auto* k = dynamic_cast<forms::ComboBox*>(c))
            for (std::int32_t i = 0; i < k->ListCount(); ++i)
                texte.push_back(k->List(i));
    }
    for (std::int32_t t = 1; t <= f.SSTab.Tabs().Count(); ++t)
        texte.push_back(f.SSTab.Tabs().Item(t).Caption());
    for (const std::string& t : texte)
        EXPECT_FALSE(std::regex_search(t, marke)) << t;
    struct Fall {
        const forms::Menu& m;
        const char* text;
    } fälle[] = {{f.menB(0), "&Neue Adresse          Alt + Einfg"},
                 {f.menDruck(9), "&Kontakte - Historie"},
                 {f.menDruck(3), "&Serienbrief ..."},
                 {f.menAbfr(0), "&Kontakte"},
                 {f.menXMLExportImport(0), "Adressen &Import"},
                 {f.menDatAus(3), "&Lieferantenbeurteilung importieren"}};
    for (const Fall& c : fälle)
        EXPECT_EQ(c.m.Caption(), c.text);
    EXPECT_EQ(f.CmdAnspAnm.Caption(), "An&merkung...");
    EXPECT_EQ(f.SSTab.Tabs().Item(4).Caption(), "&4 - Ansprechpersonen");
    EXPECT_EQ(f.L5(7).Caption(), "Uhrzeit");
}

TEST_F(KontakteTest, OnlyTheMenuItemsWhoseWindowsArePartOfTheProgramAreEnabled)
{
    add("AAA", "Alpha");
    adr->CloseADR();
    adr.reset();
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    struct Fall {
        const forms::Menu& m;
        bool an;
    } fälle[] = {{f.menDruck(0), true},          {f.menDruck(1), true},          {f.menDruck(3), true},
                 {f.menDruck(7), true},          {f.menDruck(9), true},          {f.menEtDruck(0), true},
                 {f.menEtDruck(1), true},        {f.menEtDruck(3), true},        {f.menAbfr(0), true},
                 {f.menExportImport(0), true},  {f.menExportImport(1), true},  {f.menXMLExportImport(0), true},
                 {f.menXMLExportImport(1), true}, {f.menDatAus(5), true}};
    for (const Fall& c : fälle)
        EXPECT_EQ(c.m.Enabled(), c.an) << c.m.Name() << "(" << c.m.Index() << ")";
    for (const char* key : {"ID_Print", "ID_PrintET", "ID_StammBlPrint"})
        EXPECT_TRUE(f.ToBa1.Tools().Item(base::Variant(std::string(key))).Enabled()) << key;
    EXPECT_FALSE(f.menDatAus(3).Visible());
}

TEST_F(KontakteTest, TheXMLImportRunsWithTheDialogsFlagsAndShowsTheFirstAddress)
{
    add("AAA", "Alpha");
    add("MMM", "Mitte");
    adr->CloseADR();
    adr.reset();
    const std::string xml = dir + "ein.xml";
    adrtest::writeFile(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adressen Version=\"4.00\">\n"
                            "<Adresse><Adressdaten><MATCH>NEU</MATCH><Nam1>Neu GmbH</Nam1></Adressdaten></Adresse>\n"
                            "<Adresse><Adressdaten><MATCH>AAA</MATCH><Nam1>Geändert</Nam1></Adressdaten></Adresse>\n"
                            "</Adressen>\n");
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    f.Form_Open();
    f.setAktSaNr(4);
    f.ShowADR();
    ASSERT_EQ(f.LMatch.Caption(), "MMM");
    ui.onShow<address::ADRXMLImportFrm>("ADRXMLImportFrm", [&](address::ADRXMLImportFrm& d) {
        ui.answerFile(forms::DialogKind::Open, xml);
        ui.click(d.Command2);
        ui.click(d.Check1(0));  // do not update existing addresses
        ui.answerMsgBox(forms::vbNo);  // no protocol after the import
        ui.click(d.Command1(0));
    });
    f.menXMLExportImport_Click(0);
    EXPECT_EQ(f.xmlImportQuellDatei(), xml);
    EXPECT_FALSE(f.xmlImportFlag(1));
    EXPECT_TRUE(f.xmlImportFlag(2));
    EXPECT_EQ(f.AktSaNr(), 3);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
    EXPECT_EQ(base::RTrim(f.Im(3).Text()), "Alpha");  // not updated
    EXPECT_EQ(f.adr()->Ind(), 5);                     // NEU created
    // Cancelled: no import, the first address shown all the same.
    f.setAktSaNr(5);
    f.ShowADR();
    ui.onShow<address::ADRXMLImportFrm>("ADRXMLImportFrm", [&](address::ADRXMLImportFrm& d) {
        ui.click(d.Command1(1));
    });
    f.menXMLExportImport_Click(0);
    EXPECT_EQ(f.xmlImportQuellDatei(), "");
    EXPECT_EQ(f.AktSaNr(), 3);
}

TEST_F(KontakteTest, TheAddressListAndItsToolOfferTheShownAddressAsBothBounds)
{
    add("AAA", "Alpha");
    add("MMM", "Mitte");
    address::ADRBearbeitenFrm& f = fenster();
    for (bool werkzeug : {false, true}) {
        SCOPED_TRACE(werkzeug);
        f.setAktSaNr(4);
        f.ShowADR();
        f.Im(3).setText("Mitte neu");  // an edit, stored before the wizard
        std::string von, bis;
        std::int16_t schritt = -1;
        ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& w) {
            von = w.Im(0).Text();
            bis = w.Im(1).Text();
            schritt = w.Schritt();
            ui.press(w, forms::vbKeyEscape);
        });
        if (werkzeug)
            f.ToolKey("ID_Print");
        else
            f.menDruck_Click(0);
        EXPECT_EQ(base::RTrim(von), "MMM");
        EXPECT_EQ(base::RTrim(bis), "MMM");
        EXPECT_EQ(schritt, 0);  // the list print starts on its first page
        EXPECT_EQ(f.LMatch.Caption(), "MMM");
        EXPECT_EQ(base::RTrim(f.Im(3).Text()), "Mitte neu");
    }
    std::int32_t satz = 4;
    f.adr()->GetADR(satz);
    EXPECT_EQ(base::RTrim(f.adr()->Nam1()), "Mitte neu");
}

TEST_F(KontakteTest, TheSingleLabelAsksForTheContactPersonOnlyWhenThereAreTwo)
{
    struct Fall {
        std::vector<std::array<const char*, 3>> personen;
        bool wahl;              // the choice dialog is shown (and the second entry taken)
        const char* ansprech;   // the contact-person line on the label
        const char* land;       // the country code of the address
    } fälle[] = {
        {{}, false, "", "AT"},
        {{{"Herr", "Max", "Huber"}}, false, "Herr Max Huber", ""},
        {{{"Herr", "Max", "Huber"}, {"", "", ""}, {"Frau", "Eva", "Berger"}}, true, "Frau Eva Berger", "DE"},
    };
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv", dir + "ADR_Ländercodes.csv");
    int nr = 0;
    for (const Fall& c : fälle) {
        SCOPED_TRACE(nr);
        if (!adr)
            open();
        const std::string match = "M" + std::to_string(++nr);
        add(match, "Firma " + match);
        adr->setStr("Weg 1");
        adr->setPLZ("1010");
        adr->setOrt("Wien");
        adr->setLndKen(c.land);
        std::int16_t n = 0;
        adr->GetAnspPers(n);
        for (std::size_t i = 0; i < c.personen.size(); ++i) {
            adr->setApAnr(std::int32_t(i + 1), c.personen[i][0]);
            adr->setApNam1(std::int32_t(i + 1), c.personen[i][1]);
            adr->setApNam2(std::int32_t(i + 1), c.personen[i][2]);
        }
        adr->PutAnspPers();
        adr->PutADR();
        const std::int32_t satz = adr->Ind();
        address::ADRBearbeitenFrm& f = fenster();
        f.setAktSaNr(satz);
        f.ShowADR();
        ASSERT_EQ(f.LMatch.Caption(), match);
        // The backend fails on a dialog that is not scripted: the choice
        // dialog is scripted only where it must come.
        bool gefragt = false;
        std::vector<std::string> liste;
        if (c.wahl) {
            ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& d) {
                gefragt = true;
                for (std::int32_t i = 0; i < d.Combo1.ListCount(); ++i)
                    liste.push_back(d.Combo1.List(i));
                ui.select(d.Combo1, 1);
                ui.click(d.C1(0));
            });
        }
        std::string etikett;
        bool etikettGezeigt = false;
        ui.onShow<address::ADEtDrFrm>("ADEtDrFrm", [&](address::ADEtDrFrm& d) {
            etikettGezeigt = true;
            etikett = d.TXE.document().plainText();
            ui.click(d.C1(2));  // cancel: nothing printed
        });
        f.menEtDruck_Click(0);
        EXPECT_EQ(gefragt, c.wahl);
        if (c.wahl) {
            EXPECT_EQ(liste, (std::vector<std::string>{"Herr Max Huber", "Frau Eva Berger"}));
        }
        ASSERT_TRUE(etikettGezeigt);
        EXPECT_NE(etikett.find("Firma " + match), std::string::npos) << etikett;
        EXPECT_NE(etikett.find("1010 Wien"), std::string::npos) << etikett;
        if (*c.ansprech) {
            EXPECT_NE(etikett.find(c.ansprech), std::string::npos) << etikett;
        }
        if (c.wahl) {
            EXPECT_EQ(etikett.find("Herr Max Huber"), std::string::npos) << etikett;
        }
        // Abroad the label ends with the upper-cased country name.
        EXPECT_EQ(etikett.find("DEUTSCHLAND") != std::string::npos, std::string(c.land) == "DE") << etikett;
        forms::Unload(f);
    }
}

TEST_F(KontakteTest, ASingleLabelWithTheChoiceCancelledShowsNoLabel)
{
    add("AAA", "Alpha");
    std::int16_t n = 0;
    adr->GetAnspPers(n);
    adr->setApNam2(1, "Huber");
    adr->setApNam2(2, "Berger");
    adr->PutAnspPers();
    adr->PutADR();
    address::ADRBearbeitenFrm& f = fenster();
    bool gefragt = false;
    ui.onShow<address::ADEtOptFrm>("ADEtOptFrm", [&](address::ADEtOptFrm& d) {
        gefragt = true;
        ui.click(d.C1(1));
    });
    f.menEtDruck_Click(0);  // a label window shown would fail as unscripted
    EXPECT_TRUE(gefragt);
}

TEST_F(KontakteTest, TheXMLExportOpensTheWizardOnTheCriteriaAndShowsTheFirstAddress)
{
    add("AAA", "Alpha");
    add("MMM", "Mitte");
    address::ADRBearbeitenFrm& f = fenster();
    f.setAktSaNr(4);
    f.ShowADR();
    std::int16_t schritt = -1;
    bool kopf = true;
    ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& w) {
        schritt = w.Schritt();
        kopf = w.CmdPrint(1).Visible();
        ui.press(w, forms::vbKeyEscape);
    });
    f.menXMLExportImport_Click(1);
    EXPECT_EQ(schritt, 1);
    EXPECT_FALSE(kopf);
    EXPECT_EQ(f.AktSaNr(), 3);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
}

// The item stays enabled: without the messaging interface it says that
// the interface is needed, opens no wizard (an unexpected one would fail
// the test) and comes back on the first address.
TEST_F(KontakteTest, WithoutTheMessagingInterfaceTheSynchronisationSaysSoAndShowsTheFirstAddress)
{
    add("AAA", "Alpha");
    add("BBB", "Beta");
    address::ADRBearbeitenFrm& f = fenster();
    EXPECT_TRUE(f.menDatAus(5).Enabled());
    std::string m = "BBB";
    f.setAktSaNr(f.adr()->SucheADR(m, 0));
    f.ShowADR();
    ASSERT_EQ(f.LMatch.Caption(), "BBB");
    ui.answerMsgBox(forms::vbOK, "Für die Synchronisation der Adressen mit MS-Outlook wird die CDO-Schnittstelle "
                                 "benötigt!");
    f.menDatAus_Click(5);
    EXPECT_EQ(f.AktSaNr(), 3);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
}

// Another user edits the shown address: the imports and the
// synchronisation are disabled with the other editing commands, and come
// back with the edit state.
TEST_F(KontakteTest, TheImportsAndTheSynchronisationAreOffWhileAnotherUserEditsTheAddress)
{
    add("AAA", "Alpha");
    adr->setLockFlg("OTHER");
    adr->PutADR();
    add("BBB", "Beta");
    ui.answerMsgBox(lang::vbNo, "Adresse übernehmen?");  // whether OTHER still runs cannot be told
    address::ADRBearbeitenFrm& f = fenster();
    ASSERT_EQ(f.LMatch.Caption(), "AAA");
    for (const forms::Menu* m : {&f.menExportImport(0), &f.menXMLExportImport(0), &f.menDatAus(5)})
        EXPECT_FALSE(m->Enabled()) << m->Name() << "(" << m->Index() << ")";
    EXPECT_TRUE(f.menExportImport(1).Enabled());  // the exports only read
    std::string m = "BBB";
    f.setAktSaNr(f.adr()->SucheADR(m, 0));
    f.ShowADR();
    for (const forms::Menu* m : {&f.menExportImport(0), &f.menXMLExportImport(0), &f.menDatAus(5)})
        EXPECT_TRUE(m->Enabled()) << m->Name() << "(" << m->Index() << ")";
}

TEST_F(KontakteTest, TheSynchronisationItemOpensTheWizardForItsSelection)
{
    add("AAA", "Alpha");
    registry::setValue(registry::Hive::LocalMachine, "SOFTWARE\\Microsoft\\Windows Messaging Subsystem",
                       "OLEMessaging", registry::Value::string("1"));
    address::ADRBearbeitenFrm& f = fenster();
    EXPECT_TRUE(f.menDatAus(5).Enabled());
    bool gezeigt = false;
    ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& w) {
        gezeigt = true;
        EXPECT_EQ(w.Schritt(), 1);
        ui.press(w, forms::vbKeyEscape);
    });
    f.menDatAus_Click(5);
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
}

TEST_F(KontakteTest, TheMasterSheetToolPrintsTheShownAddressWithoutAsking)
{
    add("AAA", "Alpha");
    add("MMM", "Mitte");
    add("ZZZ", "Zeta");
    adrtest::DruckUmgebung druck;
    druck.an(dir);
    ASSERT_TRUE(druck.bereit);
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
    core::glPPDruckKopfFile = "PPStandard";
    address::ADRBearbeitenFrm& f = fenster();
    f.setAktSaNr(4);
    f.ShowADR();
    // The wizard itself asks nothing; only the preview of the sheet comes.
    const std::string pdf = dir + "stammblatt.pdf";
    ui.onShow("PrevoraFrm", [&](forms::Form& p) {
        ASSERT_NE(prevora::CurrentPrevora(), nullptr);
        prevora::CurrentPrevora()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        forms::Unload(p);
    });
    f.ToolKey("ID_StammBlPrint");
    EXPECT_EQ(f.LMatch.Caption(), "MMM");
    core::glPPDruckKopfFile.clear();
    const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("MMM"), std::string::npos) << text;
    EXPECT_EQ(text.find("AAA"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZZZ"), std::string::npos) << text;
}

} // namespace

// The pointer resting on a cut-off cell of the result grid: its tip holds
// the whole text, in the grid's font a fifth larger and the input colours.
TEST_F(KontakteTest, TheResultGridsTipShowsACutOffTopicWhole)
{
    const std::int32_t hfE = core::glHfE, vfE = core::glVfE;
    core::glHfE = 0x00C0FFFF;
    core::glVfE = 0x00000080;
    const std::string thema = "Begehung Gerüst Nordseite mit Polier";
    adresse("AAA", "Alpha", {{"10.01.2026", "09:00", thema.c_str(), "", "Maier", 0, 0, "", "", "", 0, ""}});
    address::ADRKontAbfraFrm& q = abfrage();
    grid::Spread& ss = q.SS;
    ASSERT_EQ(ss.cellText(9, 1), thema);
    ASSERT_GT(ss.TextColWidth({thema}), ss.ColWidth(9));  // the cell cuts the topic off
    ss.setLeftCol(9);
    double x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(ss.GetCellPos(9, 1, x, y, w, h));
    const int px = static_cast<int>((x + w / 2) / 15), py = static_cast<int>((y + h / 2) / 15);
    ui.setFocus(q.SSTab);
    ui.mouseMove(ss, 0, px, py);
    ui.advance(1000);
    EXPECT_EQ(ui.tipShown(ss), nullptr);  // only while the grid has the focus
    ui.setFocus(ss);
    ui.mouseLeave(ss);
    ui.mouseMove(ss, 0, px, py);
    ui.advance(249);
    EXPECT_EQ(ui.tipShown(ss), nullptr);
    ui.advance(1);
    const forms::TipWindow* tip = ui.tipShown(ss);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text, thema);
    EXPECT_EQ(tip->font.Name, ss.font().Name);
    EXPECT_EQ(tip->font.Size, base::roundHalfEven(ss.font().Size * 1.2));
    EXPECT_FALSE(tip->font.Bold);
    EXPECT_FALSE(tip->font.Italic);
    EXPECT_EQ(tip->back, 0x00C0FFFFu);
    EXPECT_EQ(tip->fore, 0x00000080u);
    core::glHfE = hfE;
    core::glVfE = vfE;
}

// The tip's size: 1.2 times the grid's font size, rounded to a whole size.
TEST_F(KontakteTest, TheResultGridsTipFontIsAFifthLargerRoundedToAWholeSize)
{
    vier();
    adr->CloseADR();
    adr.reset();
    address::AdressFenster().Form_Open();
    const struct {
        double grid, tip;
    } fälle[] = {{8, 10}, {8.25, 10}, {10, 12}, {11, 13}, {12, 14}, {7.5, 9}};
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.grid);
        address::ADRKontAbfraFrm& q = address::KontaktAbfrage();
        q.SS.forms::Component::setFontSize(f.grid);
        address::AdressFenster().menAbfr_Click(0);
        ASSERT_TRUE(q.isLoaded());
        ASSERT_EQ(q.SS.font().Size, f.grid);
        EXPECT_EQ(q.SS.TextTipFont().Size, f.tip);
        EXPECT_EQ(q.SS.TextTip(), grid::TextTipFloatingFocusOnly);
        EXPECT_EQ(q.SS.TextTipDelay(), 250);
        forms::Unload(q);
    }
}

namespace {

// The lock notes (.lock~) beside the master file.
std::vector<std::string> sperrVermerke(const std::string& dir)
{
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().ends_with(".lock~"))
            v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// The query shows its rows (the address window following them) while
// another workstation opens one of those addresses for editing: it gets the
// lock, and the querying program holds none and leaves no lock note. Coming
// to the address window takes the lock of the address it shows, as the
// window does; closing it releases the lock and removes its note.
TEST_F(KontakteTest, AddressesShownByTheContactQueryWereLockedForEveryoneElse)
{
    vier();
    address::ADRKontAbfraFrm& q = abfrage();
    address::ADRBearbeitenFrm& f = address::AdressFenster();
    ASSERT_EQ(themen(q.SS), "A1;A2;B1;C1;");
    // Every row once, up and down: the window shows each address in turn.
    for (std::int32_t r = 1; r <= q.SS.MaxRows(); ++r)
        ui.press(q.SS, forms::vbKeyDown);
    for (std::int32_t r = 1; r <= q.SS.MaxRows(); ++r)
        ui.press(q.SS, forms::vbKeyUp);
    EXPECT_EQ(f.LMatch.Caption(), "AAA");
    for (std::int32_t n : {3, 4, 5})
        EXPECT_EQ(record(n).substr(739, 6), "      ") << n;
    EXPECT_EQ(sperrVermerke(dir), std::vector<std::string>{});

    // BBB at the other workstation, while this one's query shows it.
    q.SS.setCol(1);
    q.SS.setRow(2);
    q.SS.setAction(grid::ActionActiveCell);
    ui.press(q.SS, forms::vbKeyDown);
    ASSERT_EQ(f.LMatch.Caption(), "BBB");
    char antwort = 0;
    const pid_t station = sperrendeStation("BBB", "ANNA", &antwort);
    ASSERT_GT(station, 0);
    EXPECT_EQ(antwort, 'L');
    EXPECT_EQ(record(4).substr(739, 6), "ANNA  ");
    EXPECT_EQ(sperrVermerke(dir), std::vector<std::string>{"STAMM___.ADR.424242.lock~"});
    // Shown here meanwhile, read only and without a question.
    ui.press(q.SS, forms::vbKeyDown);
    ui.press(q.SS, forms::vbKeyUp);
    EXPECT_EQ(f.LMatch.Caption(), "BBB");
    EXPECT_EQ(record(4).substr(739, 6), "ANNA  ");
    töten(station);

    // CCC opened from the query: the window takes its lock and note.
    ui.press(q.SS, forms::vbKeyDown);
    ASSERT_EQ(f.LMatch.Caption(), "CCC");
    EXPECT_EQ(record(5).substr(739, 6), "      ");
    forms::input::activated(f);
    EXPECT_EQ(f.LMatch.Caption(), "CCC");
    EXPECT_EQ(record(5).substr(739, 6), "TESTER");
    EXPECT_EQ(sperrVermerke(dir),
              (std::vector<std::string>{"STAMM___.ADR.424242.lock~", "STAMM___.ADR.434343.lock~"}));
    forms::Unload(f);
    EXPECT_EQ(record(5).substr(739, 6), "      ");
    // The killed workstation's note stays until its lock is taken over.
    EXPECT_EQ(sperrVermerke(dir), std::vector<std::string>{"STAMM___.ADR.424242.lock~"});
}

// The query's grid printed on paper, portrait and landscape: every date
// whole inside its column, whose edge lies 30 twips (1.5 pt) before the
// next column's text.
TEST_F(KontakteTest, TheQuerysGridPrintHoldsItsDatesInsideTheirColumns)
{
    address::ADRKontAbfraFrm& q = auswertung();
    ASSERT_EQ(themen(q.SS), "A1;A2;B1;C1;");
    const auto dir = std::filesystem::temp_directory_path() / ("kontakt_druck_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int lage : {1, 2}) {
        SCOPED_TRACE(lage);
        q.SS.PrintOrientation = lage;
        q.SS.PrintOutputFile = (dir / ("abfrage" + std::to_string(lage) + ".pdf")).string();
        q.SS.setAction(grid::ActionPrint);
        base::test::PdfPruefer p(q.SS.PrintOutputFile);
        EXPECT_TRUE(p.fehlend("10.01.2026 09:00 01.02.2026 10:00 15.03.2026 11:30 20.03.2026 01.04.2026").empty());
        for (const char* datum : {"10.01.2026", "15.03.2026", "01.04.2026"}) {
            const base::test::Wort* d = p.finde(datum);
            ASSERT_TRUE(d) << datum;
            // The next column's text on the same line.
            double naechste = 1e9;
            for (const auto& w : p.seiten().woerter)
                if (w.seite == d->seite && std::abs(w.y - d->y) < 2 && w.x > d->x + 1)
                    naechste = std::min(naechste, w.x);
            ASSERT_LT(naechste, 1e9) << datum;
            EXPECT_LE(d->rechts, naechste - 1.5) << datum;
        }
    }
    forms::Unload(q);
    forms::Unload(address::AdressFenster());
    std::filesystem::remove_all(dir);
}
