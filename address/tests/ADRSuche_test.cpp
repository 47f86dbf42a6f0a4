// The full-text search on master files laid out by hand (checked against a
// Python scan of the same bytes), and the search dialog: type-ahead, the
// sort cycle, the detail page, lazy filling and the pick from page 2.
#include "AdressTestSupport.h"
#include "FremderSchreiber.h"

#include "address/ADRSuchen3Frm.h"
#include "address/ADRVolltext.h"
#include "address/Fenster_p.h"
#include "platform/base/Strings.h"
#include "platform/files/FileHandle.h"

#include <algorithm>

#include <sstream>

using adrtest::AdressTest;
using adrtest::pad;

namespace {

struct Adresse {
    const char* nr;
    const char* nam1;
    const char* nam2 = "";
    const char* nam3 = "";
    const char* str = "";
    const char* plz = "";
    const char* ort = "";
    const char* lnd = "";
};

// One record of 896 bytes: the fields at their offsets, blanks elsewhere.
std::string satz(const Adresse& a)
{
    std::string s(896, ' ');
    auto setze = [&](std::size_t at, const char* t, std::size_t n) { s.replace(at, n, pad(base::toAnsi(t), n)); };
    setze(0, a.nr, 10);
    setze(62, a.nam1, 40);
    setze(102, a.nam2, 40);
    setze(142, a.nam3, 40);
    setze(182, a.str, 40);
    setze(242, a.plz, 7);
    setze(249, a.ort, 40);
    setze(777, a.lnd, 2);
    return s;
}

class VolltextTest : public AdressTest {
protected:
    void schreiben(const std::vector<Adresse>& liste)
    {
        std::string f = adrtest::kopf(std::int32_t(liste.size()) + 2, 3, 896) + std::string(896, '\0');
        for (const Adresse& a : liste)
            f += satz(a);
        adrtest::writeFile(dir + "STAMM___.ADR", f);
    }
    std::string codes(const std::string& such, const address::VolltextFelder& felder)
    {
        std::string out;
        for (const auto& t : address::VolltextSuche(such, felder, nullptr))
            out += base::RTrim(t.nr) + "@" + std::to_string(t.satzNr) + ";";
        return out;
    }
    // The same search as an independent scan of the file's bytes.
    std::string python(const std::string& such, const address::VolltextFelder& f)
    {
        const std::string py =
            "import sys, re\n"
            "data = open(sys.argv[1], 'rb').read()\n"
            "last = int.from_bytes(data[0:4], 'little')\n"
            "flags = sys.argv[3]\n"
            "words = [w for w in re.split('[ .]', sys.argv[2]) if w]\n"
            "def up(b):\n"
            "    t = b.decode('cp1252')\n"
            "    return ''.join(c.upper() if ('a' <= c <= 'z' or c in 'äöü') else c for c in t)\n"
            "words = [up(w.encode('cp1252')) for w in words]\n"
            "out = ''\n"
            "if words and len(words) <= 10:\n"
            "    for n in range(3, last + 1):\n"
            "        r = data[(n - 1) * 896:n * 896]\n"
            "        t = b''\n"
            "        if flags[0] == '1': t += r[0:10]\n"
            "        if flags[1] == '1': t += r[62:182]\n"
            "        if flags[2] == '1': t += r[242:249]\n"
            "        if flags[3] == '1': t += r[249:289] + r[182:222]\n"
            "        t = up(t)\n"
            "        if words[0] in t and all(w.upper() in t.upper() for w in words):\n"
            "            out += r[0:10].decode('cp1252').rstrip() + '@' + str(n) + ';'\n"
            "sys.stdout.buffer.write(out.encode('utf-8'))\n";
        adrtest::writeFile(dir + "scan.py", py);
        const std::string flags = std::string(f.match ? "1" : "0") + (f.name ? "1" : "0") + (f.plz ? "1" : "0") +
                                  (f.ort ? "1" : "0");
        return adrtest::run("/usr/bin/python3 '" + dir + "scan.py' '" + dir + "STAMM___.ADR' '" + such + "' " + flags);
    }
};

TEST_F(VolltextTest, WordsAreFoundInTheChosenFieldsOnly)
{
    schreiben({{"ALPHA", "Bau GmbH", "MEIER", "WIEN", "Ring 1", "1010", "Graz", "AT"},
               {"BETA", "Meier", "", "", "Wiener Straße 3", "8010", "Wien", ""},
               {"GAMMA", "Huber", "", "", "Meiergasse 5", "4020", "Linz", "AT"},
               {"MEIER", "Müller", "", "", "", "1234", "Öd", "DE"},
               {"DELTA", "Café Bau"}});
    address::VolltextFelder name;
    address::VolltextFelder ort;
    ort.name = false;
    ort.ort = true;
    address::VolltextFelder match;
    match.name = false;
    match.match = true;
    address::VolltextFelder plz;
    plz.name = false;
    plz.plz = true;
    const struct {
        const char* such;
        const address::VolltextFelder* felder;
        const char* erwartet;
    } fälle[] = {
        {"MEIER WIEN", &name, "ALPHA@3;"},     // both in the name lines, not the town
        {"MEIER", &name, "ALPHA@3;BETA@4;"},
        {"meier", &name, "ALPHA@3;BETA@4;"},   // pasted lower case
        {"MEIER ", &name, "ALPHA@3;BETA@4;"},  // trailing blank
        {"MEIER.", &name, "ALPHA@3;BETA@4;"},  // trailing point
        {" MEIER  BAU", &name, "ALPHA@3;"},    // leading and doubled blanks
        {"MEIER", &ort, "GAMMA@5;"},           // the street counts with the town
        {"WIEN", &ort, "BETA@4;"},
        {"müller", &name, "MEIER@6;"},         // umlauts by the same table
        {"ÖD", &ort, "MEIER@6;"},
        {"MEIER", &match, "MEIER@6;"},
        {"8010", &plz, "BETA@4;"},
        {"BAU café", &name, "DELTA@7;"},  // later words without regard to case: é finds É
        {"BAU CAFÉ", &name, "DELTA@7;"},  // É finds é: the record's text is folded too
        {"MEIER GRAZ", &name, ""},        // a later word of plain letters missing from the text

        {"", &name, ""},
        {" . ", &name, ""},
        {"A B C D E F G H I J K", &name, ""},  // more than ten words
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(std::string("'") + f.such + "'");
        EXPECT_EQ(codes(f.such, *f.felder), f.erwartet);
        EXPECT_EQ(python(f.such, *f.felder), f.erwartet);
    }
}

// The record text is upper-cased eight ASCII bytes at a time and through the
// table otherwise, and ASCII text skips the folding: rows where either
// shortcut would give another result than the byte-by-byte scan.
TEST_F(VolltextTest, TheWordAtATimeCompareFindsWhatTheByteScanFinds)
{
    const std::string ortVoll(40, 'O');  // a town filling its field: the street follows without a blank
    const std::string endeVoll = std::string(36, 'x') + "Ende";  // a name line ending at its last byte
    const std::string qVoll(40, 'Q');
    std::vector<Adresse> liste(101, Adresse{"LEER", ""});
    liste[0] = {"RAND1", "@[ Rand", "", "", "Ring 1", "1010", "Wien"};                 // record 3
    liste[1] = {"RAND2", "`{ Rand za", "", "", "Ring 2", "1010", "Wien"};              // record 4
    liste[2] = {"UMLAUT", "xÖx Müller", "Straße 5", "", "", "", "Öd"};                // record 5
    liste[3] = {"CAFE1", "Café Bau"};                                                  // record 6
    liste[4] = {"CAFE2", "Cafe Bau"};                                                  // record 7
    liste[5] = {"LANG", "Baumeister", "", "", "Xstraße 9", "", ortVoll.c_str()};      // record 8
    liste[6] = {"KÖNIGäü", "Zeichen"};                                                 // record 9: umlauts in the 10-byte code
    liste[6].plz = "äöüÄÖÜ";
    liste[7] = {"HAUS", "CAFÉ Haus"};      // record 10: nothing the folding changes
    liste[8] = {"ECKE", "Straße Café"};    // record 11: ß and a small é
    liste[9] = {"ENDE", "Ende", "", endeVoll.c_str()};                 // record 12
    liste[10] = {"VOLL", qVoll.c_str(), qVoll.c_str(), qVoll.c_str()};  // record 13: no blank in the names
    liste[49] = {"KANTE1", "Kante Blockende"};   // record 52, the last of the first block
    liste[50] = {"KANTE2", "Kante Blockanfang"};  // record 53, the first of the second
    liste[99] = {"KANTE3", "Kante vorletzter"};  // record 102
    liste[100] = {"KANTE4", "Kante letzter"};    // record 103, alone in the third block
    schreiben(liste);
    address::VolltextFelder name;
    address::VolltextFelder ort;
    ort.name = false;
    ort.ort = true;
    address::VolltextFelder alles;
    alles.match = alles.plz = alles.ort = true;
    const std::string überLang(121, 'B');
    const struct {
        std::string such;
        const address::VolltextFelder* felder;
        const char* erwartet;
    } fälle[] = {
        {"@[", &name, "RAND1@3;"},  // the bytes next to A-Z and a-z are no letters
        {"`{", &name, "RAND2@4;"},
        {"`{ rand", &name, "RAND2@4;"},
        {"ZA", &name, "RAND2@4;"},
        {"MÜLLER", &name, "UMLAUT@5;"},
        {"müller xöx", &name, "UMLAUT@5;"},
        {"MuLlEr", &name, ""},  // u is no ü
        {"STRAßE", &name, "UMLAUT@5;ECKE@11;"},
        {"straße", &name, "UMLAUT@5;ECKE@11;"},
        {"STRASSE", &name, ""},
        {"CAFÉ BAU", &name, ""},       // the first word exactly: é stays small in the record text
        {"café bau", &name, "CAFE1@6;"},
        {"bau CAFÉ", &name, "CAFE1@6;"},  // a later word folded: É finds é, not e
        {"BAU cafe", &name, "CAFE2@7;"},
        {"haus café", &name, "HAUS@10;"},  // the folded word in text the folding leaves alike
        {"HAUS CAFE", &name, ""},
        {"STRAßE CAFÉ", &name, "ECKE@11;"},
        {"OOOOOXSTRA", &ort, "LANG@8;"},  // the town's end and the street's start joined
        {"XSTRAßE OOOO", &ort, "LANG@8;"},
        {überLang, &name, ""},           // longer than the text
        {"XENDE", &name, "ENDE@12;"},    // the text's last bytes
        {std::string(120, 'Q'), &name, "VOLL@13;"},  // the whole text
        {std::string(121, 'Q'), &name, ""},
        {"KÖNIGÄÜ", &alles, "KÖNIGäü@9;"},
        {"ZEICHEN ÄÖÜÄÖÜ", &alles, "KÖNIGäü@9;"},
        {"KANTE", &name, "KANTE1@52;KANTE2@53;KANTE3@102;KANTE4@103;"},
        {"kante BLOCK", &name, "KANTE1@52;KANTE2@53;"},
        {"LETZTER", &name, "KANTE3@102;KANTE4@103;"},
        {"LEER", &name, ""},  // the empty names of the other records
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(std::string("'") + f.such + "'");
        EXPECT_EQ(codes(f.such, *f.felder), f.erwartet);
        EXPECT_EQ(python(f.such, *f.felder), f.erwartet);
    }
}

TEST_F(VolltextTest, AHitCarriesTheStoredFieldsAndTheCountryBeforeThePostcode)
{
    schreiben({{"ALPHA", "Bau GmbH", "", "", "", "1010", "Wien", "AT"}, {"BETA", "Bau AG", "", "", "", "8010", "Graz"}});
    const auto t = address::VolltextSuche("BAU", {}, nullptr);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].nr, "ALPHA     ");
    EXPECT_EQ(t[0].nam1, pad("Bau GmbH", 40));
    EXPECT_EQ(t[0].kennPlz, "AT-1010   ");
    EXPECT_EQ(t[0].ort, pad("Wien", 40));
    EXPECT_EQ(t[1].kennPlz, "8010   ");  // no country code: the postcode alone
}

TEST_F(VolltextTest, FiftyOneRecordsAreReadInTwoBlocks)
{
    std::vector<std::string> nr(51);
    std::vector<Adresse> liste;
    for (int i = 0; i < 51; ++i) {
        nr[std::size_t(i)] = "N" + std::to_string(100 + i);
        liste.push_back({nr[std::size_t(i)].c_str(), i == 50 ? "Letzter Meier" : "Name"});
    }
    schreiben(liste);
    std::int32_t reads = 0;
    const auto t = address::VolltextSuche("MEIER", {}, nullptr, &reads);
    EXPECT_EQ(reads, 2);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].satzNr, 53);
}

// Each block read tests the locks of its 50 records: a record another
// handle holds locked ends the search with 70; the channel is closed again,
// so the next search after the lock finds as before.
TEST_F(VolltextTest, ALockedRecordInABlockEndsTheSearchWith70)
{
    std::vector<std::string> nr(60);
    std::vector<Adresse> liste;
    for (int i = 0; i < 60; ++i) {
        nr[std::size_t(i)] = "N" + std::to_string(100 + i);
        liste.push_back({nr[std::size_t(i)].c_str(), "Meier"});
    }
    schreiben(liste);
    const struct {
        std::int64_t satz;  // the record locked
        bool fehler;
    } fälle[] = {{2, false}, {3, true}, {52, true}, {53, true}, {62, true}};
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.satz);
        {
            files::FileHandle h(dir + "STAMM___.ADR", files::Access::ReadWrite, files::Disposition::OpenExisting,
                                files::Share::DenyNone);
            auto sperre = files::RangeLock::acquire(h, std::uint64_t(f.satz - 1) * 896, 896, files::LockKind::Exclusive);
            if (f.fehler) {
                try {
                    address::VolltextSuche("MEIER", {}, nullptr);
                    ADD_FAILURE() << "no error";
                } catch (const base::RuntimeError& e) {
                    EXPECT_EQ(e.number(), 70);
                }
            } else {
                EXPECT_EQ(address::VolltextSuche("MEIER", {}, nullptr).size(), 60u);
            }
        }
        EXPECT_EQ(address::VolltextSuche("MEIER", {}, nullptr).size(), 60u);
    }
}

TEST_F(VolltextTest, NoAddressesOrNoFileFindNothing)
{
    std::int32_t reads = -1;
    EXPECT_TRUE(address::VolltextSuche("MEIER", {}, nullptr, &reads).empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "STAMM___.ADR"));  // not created by the search
    schreiben({});
    EXPECT_TRUE(address::VolltextSuche("MEIER", {}, nullptr, &reads).empty());
    EXPECT_EQ(reads, 0);
}

TEST_F(VolltextTest, NotesAndContactPersonsComeThroughTheAddressClass)
{
    open();
    add("ALPHA", "Bau");
    add("BETA", "Bau");
    add("GAMMA", "Bau");
    std::int32_t n = 3;
    adr->GetADR(n);
    adr->AnmTxt();  // the note chain is read before it is written
    adr->setAnmTxt("Zuverlässiger Partner");
    adr->PutADR();
    n = 4;
    adr->GetADR(n);
    std::int16_t anz = 0;
    adr->GetAnspPers(anz);
    adr->setApNam1(1, "Anna");
    adr->setApNam2(1, "Gruber");
    adr->PutAnspPers();
    adr->PutADR();
    n = 5;
    adr->GetADR(n);
    adr->AnmTxt();
    adr->setAnmTxt(std::string(300, 'n') + " Schlusswort");  // a long text: the word at its end
    adr->PutADR();
    address::VolltextFelder f;
    f.anmerkung = true;
    f.ansprech = true;
    const struct {
        const char* such;
        const char* erwartet;
    } fälle[] = {{"PARTNER", "ALPHA"}, {"anna gruber", "BETA"}, {"BAU GRUBER", "BETA"}, {"SCHLUSSWORT", "GAMMA"}};
    for (const auto& fall : fälle) {
        SCOPED_TRACE(fall.such);
        const auto t = address::VolltextSuche(fall.such, f, adr.get());
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(base::RTrim(t[0].nr), fall.erwartet);
    }
}

class SuchDialogTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        open();
        for (const char* m : {"ALPHA", "MAIER", "MEIER", "MEYER", "ZETA"})
            add(m, std::string("Name ") + m);
        adr->CloseADR();
        adr.reset();
    }
    void TearDown() override
    {
        address::ADRSuchen3Frm& s = address::AdressSuche();
        if (s.isLoaded())
            forms::Unload(s);
        AdressTest::TearDown();
    }
    // Opens the dialog with key, runs play while it is shown.
    address::ADRSuchen3Frm& zeigen(std::int16_t key, const std::string& start,
                                   const std::function<void(address::ADRSuchen3Frm&)>& play)
    {
        address::ADRSuchen3Frm& s = address::AdressSuche();
        s.setPF2F3Key(key);
        s.setPStartMatch(start);
        ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& d) {
            play(d);
            if (d.Visible())
                d.Hide();
        });
        s.Form_Open();
        return s;
    }
    static std::string spalte(grid::Spread& ss)
    {
        std::string out;
        for (std::int32_t r = 1; r <= ss.MaxRows(); ++r)
            out += base::RTrim(address::ZellText(ss, 1, r)) + ";";
        return out;
    }
};

TEST_F(SuchDialogTest, StartMatchAndTypeAheadPositionTheList)
{
    zeigen(113, "MEYER", [&](address::ADRSuchen3Frm& d) {
        grid::Spread& ss = *d.SS[0];
        EXPECT_EQ(ss.MaxRows(), 5);
        EXPECT_EQ(ss.ActiveRow(), 4);
        d.TypeAhead(0, 'm');
        EXPECT_EQ(ss.ActiveRow(), 2);  // MAIER: the first at or after M
        d.TypeAhead(0, 'E');
        EXPECT_EQ(ss.ActiveRow(), 3);  // MEIER
        EXPECT_EQ(d.StatBar.paneText(0), "ME");
        d.TypeAhead(0, '!');  // not a match-code character
        EXPECT_EQ(d.StatBar.paneText(0), "ME");
        d.TypeAhead(0, 8);
        EXPECT_EQ(d.StatBar.paneText(0), "M");
        std::int16_t k = forms::vbKeyDown;
        d.SS[0]->KeyDown(k, 0);
        EXPECT_EQ(d.StatBar.paneText(0), "");
    });
}

TEST_F(SuchDialogTest, F2OpensOnTheListPageShowingTheListWithoutTheTextSearchControls)
{
    zeigen(113, "MEIER", [&](address::ADRSuchen3Frm& d) {
        EXPECT_EQ(d.Seite(), 0);
        EXPECT_TRUE(d.Pic(0).Visible());
        EXPECT_FALSE(d.Pic(1).Visible());
        EXPECT_FALSE(d.Pic(2).Visible());
        EXPECT_FALSE(d.Im.Visible());
        for (std::int16_t i = 0; i <= 5; ++i)
            EXPECT_FALSE(d.ChkIn(i).Visible()) << i;
        EXPECT_EQ(d.SS[0]->MaxRows(), 5);
        EXPECT_EQ(d.SS[0]->ActiveRow(), 3);
    });
}

TEST_F(SuchDialogTest, TheTextSearchPageLabelsItsFieldsAsSearchTextAndFieldsToSearch)
{
    zeigen(114, "", [&](address::ADRSuchen3Frm& d) {
        EXPECT_EQ(d.Seite(), 1);
        EXPECT_EQ(d.L1(1).Caption(), "Suchtext");
        EXPECT_EQ(d.L1(0).Caption(), "Suche in");
        EXPECT_TRUE(d.Im.Visible());
    });
}

TEST_F(SuchDialogTest, TenTypedCharactersAreTheMost)
{
    zeigen(113, "", [&](address::ADRSuchen3Frm& d) {
        for (char c : std::string("ABCDEFGHIJKL"))
            d.TypeAhead(0, c);
        EXPECT_EQ(d.StatBar.paneText(0), "ABCDEFGHIJ");
        d.TypeAhead(0, 8);  // Backspace after ten changes nothing either
        EXPECT_EQ(d.StatBar.paneText(0), "ABCDEFGHIJ");
    });
}

TEST_F(SuchDialogTest, TheSortCycleAlternatesPerGridAndSwitchesTypeAhead)
{
    zeigen(113, "", [&](address::ADRSuchen3Frm& d) {
        grid::Spread& ss = *d.SS[0];
        EXPECT_LT(d.GeleseneZeilen(), 5 + 1);
        d.Sortieren(0, 1);
        EXPECT_TRUE(d.AllRowsLoaded());
        EXPECT_EQ(spalte(ss), "ZETA;MEYER;MEIER;MAIER;ALPHA;");  // first click: descending
        d.TypeAhead(0, 'M');
        EXPECT_EQ(d.StatBar.paneText(0), "");  // type-ahead off
        d.Sortieren(0, 1);
        EXPECT_EQ(spalte(ss), "ALPHA;MAIER;MEIER;MEYER;ZETA;");  // second: ascending, type-ahead on
        d.TypeAhead(0, 'M');
        EXPECT_EQ(d.StatBar.paneText(0), "M");
        d.Sortieren(0, 2);
        EXPECT_EQ(spalte(ss), "ZETA;MEYER;MEIER;MAIER;ALPHA;");  // third: descending on any column
        d.Sortieren(0, 2);
        d.TypeAhead(0, 'A');
        EXPECT_EQ(d.StatBar.paneText(0), "M");  // ascending on column 2 leaves it off: A ignored
    });
}

TEST_F(SuchDialogTest, F9ShowsTheDetailsOfTheActiveRowAndTheResultsAreEmptyThere)
{
    zeigen(113, "MEIER", [&](address::ADRSuchen3Frm& d) {
        std::int16_t k = forms::vbKeyF9;
        d.SS[0]->KeyDown(k, 0);
        EXPECT_EQ(d.Seite(), 2);
        EXPECT_FALSE(d.Cmd(0).Enabled());
        const std::string t = d.TX->text();
        EXPECT_EQ(t.substr(0, t.find('\n')), "Matchcode\tMEIER");
        EXPECT_NE(t.find("Name\tName MEIER\n"), std::string::npos);
        EXPECT_NE(t.find("Anmerkungen\t\n"), std::string::npos);
        EXPECT_EQ(d.pAdrSaNr(), 0);
        EXPECT_EQ(d.pAdrMatch(), "");
    });
}

// Another workstation adds addresses in front while the list shows: the
// details of the active row are those of its address, not of the one that
// now stands at the record number the row was loaded from.
TEST_F(SuchDialogTest, F9ShowsTheActiveRowsAddressWhileAnotherWorkstationAddsInFront)
{
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        zeigen(113, "MEIER", [&](address::ADRSuchen3Frm& d) {
            ASSERT_TRUE(schreiber.einfügen("A", anzahl));
            std::int16_t k = forms::vbKeyF9;
            d.SS[0]->KeyDown(k, 0);
            const std::string t = d.TX->text();
            EXPECT_EQ(t.substr(0, t.find('\n')), "Matchcode\tMEIER");
            EXPECT_NE(t.find("Name\tName MEIER\n"), std::string::npos) << t;
        });
        forms::Unload(address::AdressSuche());
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

// Another workstation adds addresses in front after the list has read its
// first rows: scrolled to the end, then read whole by a sort, the list holds
// every address once.
TEST_F(SuchDialogTest, TheListHoldsEveryAddressOnceWhileAnotherWorkstationAddsInFront)
{
    adrtest::FremderSchreiber schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    int eingefügt = 0;
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added");
        zeigen(113, "", [&](address::ADRSuchen3Frm& d) {
            ASSERT_TRUE(schreiber.einfügen("A", anzahl));
            eingefügt += anzahl;
            std::int32_t top = d.SS[0]->MaxRows();
            d.SS[0]->setTopRow(top);
            d.Sortieren(0, 1);
            std::vector<std::string> gelistet, erwartet;
            for (std::int32_t r = 1; r <= d.SS[0]->MaxRows(); ++r)
                gelistet.push_back(base::RTrim(address::ZellText(*d.SS[0], 1, r)));
            std::sort(gelistet.begin(), gelistet.end());
            for (int i = 0; i < eingefügt; ++i)
                erwartet.push_back("A" + std::to_string(10000 + i));
            for (const char* m : {"ALPHA", "MAIER", "MEIER", "MEYER", "ZETA"})
                erwartet.push_back(m);
            EXPECT_EQ(gelistet, erwartet);
        });
        forms::Unload(address::AdressSuche());
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

TEST_F(SuchDialogTest, DetailsRuleOffTheUIDCountryHomepageAndContactPersonBlocks)
{
    open();
    std::int32_t n = 5;
    adr->GetADR(n);
    ASSERT_EQ(base::RTrim(adr->Nr()), "MEIER");
    std::int16_t anz = 0;
    adr->GetAnspPers(anz);
    adr->setApNam1(1, "Anna");
    adr->setApNam1(2, "Bernd");
    adr->PutAnspPers();
    adr->AnmTxt();  // the note chain is read before it is written
    adr->setAnmTxt("Notiz");
    adr->PutADR();
    adr->CloseADR();
    adr.reset();
    std::vector<std::string> zeilen;
    std::vector<bool> linien;
    zeigen(113, "MEIER", [&](address::ADRSuchen3Frm& d) {
        std::int16_t k = forms::vbKeyF9;
        d.SS[0]->KeyDown(k, 0);
        const std::string t = d.TX->text();
        std::int32_t start = 0;
        for (std::size_t von = 0; von < t.size();) {
            const std::size_t bis = t.find('\n', von);
            const std::string zeile = t.substr(von, bis - von);
            d.TX->setSelStart(start);
            d.TX->setSelLength(0);
            zeilen.push_back(zeile);
            linien.push_back((d.TX->paragraphValue(19) & 8) != 0);
            start += std::int32_t(base::Len(zeile)) + 1;
            von = bis + 1;
        }
    });
    ASSERT_EQ(zeilen.size(), 21u);
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        SCOPED_TRACE(zeilen[i]);
        const bool soll = i == 6 || i == 10 || i == 15 || i == 18;
        EXPECT_EQ(linien[i], soll) << i;
    }
    EXPECT_EQ(zeilen[16].substr(0, 17), "Ansprechpersonen\t");
    EXPECT_EQ(zeilen[18], "\t");
    EXPECT_EQ(zeilen[19], "Anmerkungen\t");
    EXPECT_EQ(zeilen[20], "Notiz");
}

TEST_F(SuchDialogTest, APickOnTheFullTextPageReturnsTheRecordAndThePaddedMatchCode)
{
    address::ADRSuchen3Frm& s = zeigen(114, "", [&](address::ADRSuchen3Frm& d) {
        EXPECT_EQ(d.Seite(), 1);
        EXPECT_TRUE(d.CmdSuchen.Enabled());
        d.Im.setText("NAME ER");
        d.FullTextSearch(1);
        EXPECT_EQ(spalte(*d.SS[1]), "MAIER;MEIER;MEYER;");
        EXPECT_EQ(d.ChkSucheNeu.Value(), 0);  // the next search narrows
        EXPECT_FALSE(d.ChkIn(4).Enabled());
        d.Im.setText("MEY");
        d.FullTextSearch(2);
        EXPECT_EQ(d.SS[1]->RowHeight(1), 0);  // MAIER and MEIER hidden
        EXPECT_EQ(d.SS[1]->RowHeight(2), 0);
        EXPECT_GT(d.SS[1]->RowHeight(3), 0);
        EXPECT_EQ(d.SS[1]->ActiveRow(), 3);
        d.Im.setText("XYZ");
        d.FullTextSearch(2);
        EXPECT_EQ(d.L1(2).Caption(), "Suchtext nicht gefunden!");
        EXPECT_EQ(d.ChkSucheNeu.Value(), 1);
        d.Auswählen();
    });
    EXPECT_TRUE(s.pOk());
    EXPECT_EQ(s.pAdrSaNr(), 6);
    EXPECT_EQ(s.pAdrMatch(), "MEYER     ");
}

TEST_F(SuchDialogTest, AnEmptyFileHasNoRowsAndNoPick)
{
    std::filesystem::remove(dir + "STAMM___.ADR");
    open();
    adr->CloseADR();
    adr.reset();
    address::ADRSuchen3Frm& s = zeigen(113, "", [&](address::ADRSuchen3Frm& d) {
        EXPECT_EQ(d.SS[0]->MaxRows(), 0);
        d.Auswählen();
    });
    EXPECT_FALSE(s.pOk());
    EXPECT_EQ(s.pAdrSaNr(), 0);
}

} // namespace

namespace {

TEST_F(AdressTest, TheListReadsOnlyTheRowsInViewUntilItIsSorted)
{
    open();
    for (int i = 0; i < 120; ++i)
        add("K" + std::to_string(1000 + i));
    adr->CloseADR();
    adr.reset();
    address::ADRSuchen3Frm& s = address::AdressSuche();
    s.setPF2F3Key(113);
    s.setPStartMatch("");
    ui.onShow<address::ADRSuchen3Frm>("ADRSuchen3Frm", [&](address::ADRSuchen3Frm& d) {
        EXPECT_EQ(d.SS[0]->MaxRows(), 120);
        const std::int32_t erst = d.GeleseneZeilen();
        EXPECT_GT(erst, 0);
        EXPECT_LT(erst, 60);  // the first page and two more rows, not the file
        std::int32_t top = 80;
        d.SS[0]->setTopRow(top);
        EXPECT_EQ(address::ZellText(*d.SS[0], 1, 80), "K1079");  // filled when it came into view
        const std::int32_t nachScroll = d.GeleseneZeilen();
        d.SS[0]->setTopRow(1);
        EXPECT_EQ(d.GeleseneZeilen(), nachScroll);  // rows read once are not read again
        d.Sortieren(0, 1);
        EXPECT_EQ(d.GeleseneZeilen(), 120);  // sorting needs every row, each read once
        d.Hide();
    });
    s.Form_Open();
    forms::Unload(s);
}

} // namespace
