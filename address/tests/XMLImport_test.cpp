// The XML import: files laid out by hand (and by lxml) go into the store;
// header, match-code, value, branch and capacity rules; unsafe files refused
// before anything is written; an export imported into an empty store gives
// the same addresses; the printed protocol.
#include "XMLAdressenSupport.h"
#include "DruckTestSupport.h"

#include "address/XMLAdressen_p.h"

#include "core/DB_Schreibhaken.h"
#include "core/SatzFeld.h"
#include "platform/base/testing/Kindprozess.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/preview/PreviewControl.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

using xmltest::XmlTest;

// Fixture for the import itself. Tests compose XML text with adresse() and datei(), run it through
// importiere() and read the result back from the fixture's own store instance. The order matters:
// the get calls used below read the current address, so zeige() has to succeed before a field is
// compared.
class XmlImportTest : public XmlTest {
protected:
    // Wraps the address elements in a root whose attributes are the text of kopf, so a test can
    // break the header alone. Each call writes the same file name and replaces the file before it;
    // import one file before building the next.
    std::string datei(const std::string& adressen, const std::string& kopf = "Version=\"4.00\"")
    {
        const std::string f = dir + "ein.xml";
        adrtest::writeFile(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adressen " + kopf + ">\n" + adressen +
                                  "</Adressen>\n");
        return f;
    }
    // The texts go in as they are, without escaping, so a caller writes &amp; himself where he
    // needs it. daten lands beside MATCH inside Adressdaten, rest behind Adressdaten as sibling
    // elements such as Anmerkungen, Branchen or Kontakte.
    static std::string adresse(const std::string& match, const std::string& daten = {},
                               const std::string& rest = {})
    {
        return "<Adresse><Adressdaten><MATCH>" + match + "</MATCH>" + daten + "</Adressdaten>" + rest +
               "</Adresse>\n";
    }
    // f1 lets addresses already stored be updated, f2 lets new ones be created. For runs that must
    // succeed; a test that expects a refusal calls XML_ImportLauf directly.
    address::XMLImportListen importiere(const std::string& f, bool f1 = true, bool f2 = true, bool f3 = true)
    {
        address::XMLImportListen l;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros. After a failure the test therefore runs on with whatever the lists hold.
        EXPECT_TRUE(adr->XML_ImportLauf(f, f1, f2, f3, l));
        return l;
    }
    // Makes the address current; false when it is not in the file.
    bool zeige(const std::string& match)
    {
        // Works on a copy, so the caller's text stays as it is whatever the search does with its
        // argument.
        std::string m = match;
        std::int32_t n = adr->SucheADR(m, 0);
        if (n == 0)
            return false;
        adr->GetADR(n);
        return true;
    }
    // Closes the store and gives its master and block file as they stand.
    std::pair<std::string, std::string> gespeicherteDateien()
    {
        // The store is closed and its channels are released before the files are read, so the
        // bytes compared are the final ones. adr is null afterwards and open() is needed before
        // the next use. The path is taken from glAdrPf, which must still point to the store just
        // closed.
        adr->CloseADR();
        adr.reset();
        dateienSchliessen();
        return {adrtest::readFile(core::glAdrPf + "STAMM___.ADR"), adrtest::readFile(core::glAdrPf + "STAMM___.ADF")};
    }
};

TEST_F(XmlImportTest, TheRootMustHoldExactlyOneVersionOfThreeOrFour)
{
    open();
    // The version counts as text, not as a number: 4.0 and 4.000 are refused although they equal
    // 4.00. A second attribute, an attribute name in lower case and a missing version are refused
    // as well.
    struct Case {
        const char* kopf;
        bool ok;
    } cases[] = {
        {"Version=\"4.00\"", true}, {"Version=\"3.00\"", true}, {"Version=\"4.0\"", false},
        {"Version=\"4.000\"", false}, {"Version=\"4.00\" Art=\"x\"", false}, {"version=\"4.00\"", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kopf);
        const std::string vorher = adrBytes();
        // The code comes from the position of the case in the array (K0, K1 and so on), which
        // works only because c is a reference into cases. With a code of its own, an accepted case
        // cannot pass on an address that an earlier case stored.
        const std::string f = datei(adresse(std::string("K") + std::to_string(&c - cases)), c.kopf);
        // The answer is registered before the run, since the box comes up during it, and only for
        // the cases that are to be refused.
        if (!c.ok)
            ui.answerMsgBox(forms::vbOK, "Üngültige XML-Datei - der Import kann nicht durchgeführt werden!");
        address::XMLImportListen l;
        EXPECT_EQ(adr->XML_ImportLauf(f, true, true, true, l), c.ok);
        if (!c.ok) {
            EXPECT_EQ(adrBytes(), vorher);
            ASSERT_FALSE(fortschritt.calls.empty());
            EXPECT_EQ(fortschritt.calls.back(), "3:0:0:");  // the end steps ran
        } else
            EXPECT_TRUE(zeige(std::string("K") + std::to_string(&c - cases)));
    }
}

TEST_F(XmlImportTest, MatchCodesAreTrimmedUpperCasedOrListedAsInvalid)
{
    open();
    // Covers blanks around a code, a letter outside ASCII, eleven characters, an empty code, ten
    // characters with the special signs, the same code twice, an address without Adressdaten and
    // one without MATCH.
    const std::string f = datei(adresse(" mueller ") + adresse("M\xC3\xBCller") + adresse("ABCDEFGHIJK") +
                                adresse("") + adresse("a+b*c.d-/e") + adresse("X1", "<Nam1>erst</Nam1>") +
                                adresse("X1", "<Nam1>dann</Nam1>") + "<Adresse><Anmerkungen/></Adresse>\n" +
                                "<Adresse><Adressdaten><Nam1>ohne</Nam1></Adressdaten></Adresse>\n");
    const auto l = importiere(f);
    // Each entry ends with the separator, so the empty code shows up as a separator alone. Invalid
    // codes are listed as the file spells them, not in upper case. The last two addresses of the
    // file have no MATCH element at all and appear in none of the lists.
    EXPECT_EQ(l.ungültig, "M\xC3\xBCller</>ABCDEFGHIJK</></>");
    EXPECT_EQ(l.neu, "MUELLER</>A+B*C.D-/E</>X1</>");
    // X1 is created by its first element and updated by its second within the same run, so it
    // stands in both lists and the later name wins.
    EXPECT_EQ(l.aktualisiert, "X1</>");
    ASSERT_TRUE(zeige("X1"));
    EXPECT_EQ(adr->Nam1(), "dann");
    EXPECT_EQ(adr->Ind(), 5);  // header records 1 and 2, then three addresses
}

TEST_F(XmlImportTest, TheFlagsDecideBetweenUpdateCreateAndSkip)
{
    // f1 and f2 are the update and create flags; altNeu says whether ALT must carry the name from
    // the file, neuDa whether NEU must exist afterwards. The four cases are all combinations of
    // the two flags.
    struct Case {
        bool f1, f2;
        bool altNeu, neuDa;
    } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, true},
                 {false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f1) + std::to_string(c.f2));
        open();
        // The cases share one store directory, so what the case before left is removed first.
        // Records 1 and 2 are the header and stay. Counting down keeps the numbers still to come
        // valid even when a deletion moves the later records up.
        for (std::int32_t n = adr->Ind(); n >= 3; --n) {
            std::int32_t k = n;
            adr->DeleteADR(k);
        }
        add("ALT", "vorher");
        const auto l = importiere(datei(adresse("ALT", "<Nam1>neu</Nam1>") + adresse("NEU")), c.f1, c.f2, false);
        ASSERT_TRUE(zeige("ALT"));
        EXPECT_EQ(adr->Nam1() == "neu", c.altNeu);
        EXPECT_EQ(zeige("NEU"), c.neuDa);
        // A skipped address is not reported either: the lists name what was stored, not what the
        // file contained.
        EXPECT_EQ(l.aktualisiert, c.altNeu ? "ALT</>" : "");
        EXPECT_EQ(l.neu, c.neuDa ? "NEU</>" : "");
        adr->CloseADR();
    }
}

TEST_F(XmlImportTest, AnAddressAnotherUserAddedMeanwhileFollowsTheUpdateFlag)
{
    open();
    add("AAA");
    // Brings this instance's index up to date while AAA is still the last address, so that the one
    // added next is unknown to it.
    adr->GetIndexADR();
    // Another instance adds the address behind this one's cached last record.
    {
        // A second object on the same files stands in for the other user. The block destroys it
        // before the import starts.
        address::ADRV3Cls andere;
        ASSERT_TRUE(andere.OpenADR(100));
        std::string m = "ZZZ";
        ASSERT_GT(andere.NewADR(m), 0);
    }
    // Found in the store as it is now: updated, without the engine's
    // message that the key exists.
    const auto l = importiere(datei(adresse("ZZZ", "<Nam1>aus der Datei</Nam1>")));
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_EQ(l.neu, "");
    EXPECT_EQ(l.aktualisiert, "ZZZ</>");
    ASSERT_TRUE(zeige("ZZZ"));
    EXPECT_EQ(adr->Nam1(), "aus der Datei");
    // The two header records, AAA and ZZZ. A fifth record would not show in the lists but would
    // mean a duplicate code in the file.
    EXPECT_EQ(adr->Ind(), 4);  // no second record
}

TEST_F(XmlImportTest, ValuesFollowTheirConversionRules)
{
    open();
    // Mind the order: the first argument goes into the p element, the second into t.
    const auto zahl = [](const std::string& s, const std::string& t) {
        return "<Anmerkungen><Zahlungsbedingungen><s1><t>" + t + "</t><p>" + s + "</p></s1></Zahlungsbedingungen></Anmerkungen>";
    };
    // The quality fields sit inside Branchen, so a valid branch row goes with them; its name is
    // left empty.
    const auto q = [](const std::string& e) {
        return "<Branchen><Branche><ZeilenNr>1</ZeilenNr><Nummer>10</Nummer><Bezeichnung/></Branche>"
               "<Qualitaetsmerkmale>" + e + "</Qualitaetsmerkmale></Branchen>";
    };
    // Numbers are read the German way: 2,5 is two and a half, and in 1.000,25 the point separates
    // thousands. Text that is no number gives 0. So do values too large for their field: 70000
    // does not wrap round to 4464, and 3000000000, above the signed 32-bit limit of 2147483647,
    // gives 0 as well.
    const std::string f = datei(
        adresse("P1", "", zahl("2,5", "14")) + adresse("P2", "", zahl("abc", "abc")) +
        adresse("P3", "", zahl("1.000,25", "70000")) + adresse("T1", "<Nam1>A &amp; B &lt;C&gt;</Nam1><Nam2>  x</Nam2>") +
        adresse("L1", "<LandID> at </LandID>") + adresse("L2", "<LandID>xx</LandID>") +
        adresse("O1", "<OutlookExp>false</OutlookExp><OutlookSync> ja </OutlookSync><AdressArt>2</AdressArt>") +
        adresse("O2", "<OutlookExp/><OutlookSync>0</OutlookSync><AdressArt>3</AdressArt>") +
        adresse("Q1", "", q("<Bon>-7</Bon><FGr>-5</FGr><QKen>x</QKen><KundeSeit>15.03.2020</KundeSeit>")) +
        adresse("Q2", "", q("<FGr>3000000000</FGr><KundeSeit>01.01.2060</KundeSeit>")) +
        adresse("U1", "<UIDNr>ATU1234567890123</UIDNr><PLZ>123456789</PLZ>"));
    importiere(f);
    // The expected texts also fix the rules for codes and lengths. The country is trimmed, put in
    // upper case and dropped when unknown; an AdressArt of 3 becomes 0 while 2 is kept; the date
    // in 2060 is dropped; the UIDNr is cut to 12 characters and the PLZ to 7. Leading blanks in a
    // name stay.
    struct Case {
        const char* match;
        std::function<std::string(address::ADRV3Cls&)> get;
        std::string want;
    } cases[] = {
        {"P1", [](address::ADRV3Cls& a) { return base::fixedText(a.s1p(), 2) + "/" + std::to_string(a.s1t()); }, "2.50/14"},
        {"P2", [](address::ADRV3Cls& a) { return base::fixedText(a.s1p(), 2) + "/" + std::to_string(a.s1t()); }, "0.00/0"},
        {"P3", [](address::ADRV3Cls& a) { return base::fixedText(a.s1p(), 2) + "/" + std::to_string(a.s1t()); }, "1000.25/0"},
        {"T1", [](address::ADRV3Cls& a) { return a.Nam1() + "|" + a.Nam2(); }, "A & B <C>|  x"},
        {"L1", [](address::ADRV3Cls& a) { return a.LndKen(); }, "AT"},
        {"L2", [](address::ADRV3Cls& a) { return a.LndKen(); }, ""},
        {"O1", [](address::ADRV3Cls& a) { return std::to_string(a.ExpOutL()) + std::to_string(a.ImpOutL()) + std::to_string(a.AdrArt()); }, "012"},
        {"O2", [](address::ADRV3Cls& a) { return std::to_string(a.ExpOutL()) + std::to_string(a.ImpOutL()) + std::to_string(a.AdrArt()); }, "000"},
        {"Q1", [](address::ADRV3Cls& a) { return std::to_string(a.Bon()) + "/" + std::to_string(a.FGr()) + "/" + std::to_string(a.QKen()) + "/" + a.KdSeit(); }, "-7/-5/0/15.03.2020"},
        {"Q2", [](address::ADRV3Cls& a) { return std::to_string(a.FGr()) + "/" + a.KdSeit(); }, "0/"},
        {"U1", [](address::ADRV3Cls& a) { return a.UIDNr() + "/" + a.PLZ(); }, "ATU123456789/1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        // The getters in the table read the current address, so a missing one has to end the test
        // here; otherwise the fields of the address shown before would be compared.
        ASSERT_TRUE(zeige(c.match));
        EXPECT_EQ(c.get(*adr), c.want);
    }
}

TEST_F(XmlImportTest, AVersionThreeFileIgnoresTheNewerElements)
{
    open();
    // LandID, OutlookExp, OutlookSync and AdressArt carry valid values here, so an empty result
    // can only come from the version in the header. Nam1 shows that the address as a whole was
    // still taken.
    const std::string daten = "<LandID>AT</LandID><OutlookExp>1</OutlookExp><OutlookSync>1</OutlookSync>"
                              "<AdressArt>2</AdressArt><Nam1>drei</Nam1>";
    // MitgliedsNr, KostenstellenNr and KundeSeit must be passed over, while their neighbours ZA
    // and Herold in the same parent elements are read. The version rule works on single elements,
    // not on whole sections.
    const std::string rest =
        "<Anmerkungen><Zahlungsbedingungen><MitgliedsNr>M</MitgliedsNr><KostenstellenNr>K</KostenstellenNr>"
        "<ZA>UE</ZA></Zahlungsbedingungen></Anmerkungen><Branchen><Qualitaetsmerkmale><KundeSeit>15.03.2020"
        "</KundeSeit><Herold>H</Herold></Qualitaetsmerkmale></Branchen>";
    importiere(datei(adresse("V3", daten, rest), "Version=\"3.00\""));
    ASSERT_TRUE(zeige("V3"));
    EXPECT_EQ(adr->Nam1(), "drei");
    EXPECT_EQ(adr->LndKen(), "");
    EXPECT_EQ(adr->ExpOutL() + adr->ImpOutL() + adr->AdrArt(), 0);
    // The three texts are joined, so one comparison fails as soon as any of them is filled.
    EXPECT_EQ(adr->MtgNr() + adr->KoStNr() + adr->KdSeit(), "");
    EXPECT_EQ(adr->ZA(), "UE");
    EXPECT_EQ(adr->Herold(), "H");
}

TEST_F(XmlImportTest, BranchRowsOutsideOneToTenAssignNothingAndNewNumbersJoinTheSortedDirectory)
{
    open();
    // Row 0 of a table is not used: size 3 means the rows 1 and 2. The same holds for the slot
    // tables of size 11 (rows 1 to 10) and 51 (rows 1 to 50) further down.
    address::Tabelle<3> b(3);
    // Entered out of order on purpose, 30 before 10, so that the sorted directory at the end has
    // to come from the import.
    b[1] = {"", "30", "Elektriker", "Notiz 30"};
    b[2] = {"", "10", "Baumeister", "Notiz 10"};
    adr->PutBRA(b);
    // z is the whole row-number element and not just its value, so a row can leave it out
    // altogether.
    const auto br = [](const std::string& z, const std::string& n, const std::string& t) {
        return "<Branche>" + z + "<Nummer>" + n + "</Nummer><Bezeichnung>" + t + "</Bezeichnung></Branche>";
    };
    // Of the five rows only 1 and 3 lie within 1 to 10 and fill a slot. Rows 11 and 0 and the one
    // without a number assign nothing.
    const std::string f = datei(adresse(
        "BR", "",
        "<Branchen>" + br("<ZeilenNr>1</ZeilenNr>", "40", "Maler") + br("<ZeilenNr>11</ZeilenNr>", "05", "Fliesen") +
            br("<ZeilenNr>0</ZeilenNr>", "10", "Baumeister") + br("<ZeilenNr>3</ZeilenNr>", "30", "Elektriker") +
            br("", "40", "Maler") + "</Branchen>"));
    const auto l = importiere(f);
    // Lists the numbers the directory did not know, in file order and each once: 40 occurs twice
    // in the file. 05 is there too, although its row 11 assigned nothing, so the directory learns
    // a branch regardless of the slot.
    EXPECT_EQ(l.branchen, "40</>05</>");
    ASSERT_TRUE(zeige("BR"));
    address::Tabelle<2> slots(11);
    std::int16_t anz = 0;
    adr->GetAdrBra(slots, anz);
    EXPECT_EQ(anz, 2);
    EXPECT_EQ(base::RTrim(slots[1][1]), "40");
    EXPECT_EQ(base::RTrim(slots[3][1]), "30");
    address::Tabelle<3> verz;
    adr->GetBRA(verz);
    // Row 0 and four branches.
    ASSERT_EQ(verz.size(), 5u);
    const char* nummern[] = {"05", "10", "30", "40"};
    // The notes have no element in the file. Those of 10 and 30 must survive the rewriting of the
    // directory and move along with their numbers; the two new branches start without one.
    const char* notizen[] = {"", "Notiz 10", "Notiz 30", ""};
    for (std::size_t i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(base::RTrim(verz[i][1]), nummern[i - 1]);
        EXPECT_EQ(base::RTrim(verz[i][3]), notizen[i - 1]);
    }
    EXPECT_EQ(adr->GetBrBez("05"), "Fliesen");
}

TEST_F(XmlImportTest, AMissingRowNumberIsEmptyNotThePreviousElementsValue)
{
    open();
    // In both lists a valid row is followed by one without ZeilenNr. If the number were carried
    // over, 20 would overwrite 10 in row 2, and W0 would overwrite W4 in row 4.
    const std::string f = datei(adresse(
        "FEHLT", "",
        "<Branchen><Branche><ZeilenNr>2</ZeilenNr><Nummer>10</Nummer><Bezeichnung/></Branche>"
        "<Branche><Nummer>20</Nummer><Bezeichnung/></Branche></Branchen>"
        "<weiterenAdressen><weiterenAdresse><ZeilenNr>4</ZeilenNr><MATCH>W4</MATCH><Anmerkung>a</Anmerkung>"
        "</weiterenAdresse><weiterenAdresse><MATCH>W0</MATCH><Anmerkung>b</Anmerkung></weiterenAdresse>"
        "</weiterenAdressen>"));
    importiere(f, true, true, false);
    ASSERT_TRUE(zeige("FEHLT"));
    address::Tabelle<2> slots(11);
    std::int16_t anz = 0;
    adr->GetAdrBra(slots, anz);
    // One slot in use shows that 20 was not put into some other row either.
    EXPECT_EQ(anz, 1);
    EXPECT_EQ(base::RTrim(slots[2][1]), "10");
    address::Tabelle<2> w(51);
    adr->GetwAdr(w);
    EXPECT_EQ(base::RTrim(w[4][1]), "W4");
    EXPECT_EQ(base::RTrim(w[4][2]), "a");
}

TEST_F(XmlImportTest, EntriesBeyondTheTablesAreLeftOutAndNamed)
{
    open();
    std::string personen = "<Ansprechpersonen>";
    // 101 entries, one more than an address can hold. Each note carries the number of its person,
    // so a mix-up between entries would show.
    for (int i = 1; i <= 101; ++i)
        personen += "<Ansprechperson><AnPe_Nam1>P" + std::to_string(i) + "</AnPe_Nam1><AnPe_Text>n" +
                    std::to_string(i) + "</AnPe_Text></Ansprechperson>";
    personen += "</Ansprechpersonen>";
    std::string kontakte = "<Kontakte>";
    for (int i = 1; i <= 101; ++i)
        kontakte += "<Kontakt><Them>K" + std::to_string(i) + "</Them></Kontakt>";
    kontakte += "</Kontakte>";
    // Row 50 is the last valid one; 51 and -1 lie just outside either end of the table, or below
    // it.
    const std::string weitere = "<weiterenAdressen><weiterenAdresse><ZeilenNr>50</ZeilenNr><MATCH>W50</MATCH>"
                                "</weiterenAdresse><weiterenAdresse><ZeilenNr>51</ZeilenNr><MATCH>W51</MATCH>"
                                "</weiterenAdresse><weiterenAdresse><ZeilenNr>-1</ZeilenNr><MATCH>WM</MATCH>"
                                "</weiterenAdresse></weiterenAdressen>";
    const auto l = importiere(datei(adresse("VOLL", "", personen + weitere + kontakte)));
    // Entries left out do not make the import fail. Each line begins with the match code, so the
    // user can find the address it belongs to.
    EXPECT_EQ(l.ausgelassen, (std::vector<std::string>{"VOLL: Ansprechperson 101 ...", "VOLL: weitere Adresse in Zeile 51",
                                                       "VOLL: weitere Adresse in Zeile -1", "VOLL: Kontakt 101 ..."}));
    ASSERT_TRUE(zeige("VOLL"));
    std::int16_t n = 0;
    adr->GetAnspPers(n);
    EXPECT_EQ(n, 100);
    EXPECT_EQ(adr->apNam1(100), "P100");
    // apzAnm gives the start of the person's note chain, and apAnmTxt reads the text from there.
    // The last person is read before the first to show that neither note depends on the other.
    std::int32_t z = adr->apzAnm(100);
    std::string t;
    adr->apAnmTxt(1, z, t);
    EXPECT_EQ(t, "n100");
    z = adr->apzAnm(1);
    adr->apAnmTxt(1, z, t);
    EXPECT_EQ(t, "n1");  // each note has its own chain
    adr->GetKont(n);
    EXPECT_EQ(n, 100);
    address::Tabelle<2> w(51);
    adr->GetwAdr(w);
    EXPECT_EQ(base::RTrim(w[50][1]), "W50");
}

TEST_F(XmlImportTest, AnUpdateReplacesTheWholeAddress)
{
    open();
    // Together with the full address below this gives the record branches, contact persons,
    // further addresses, contacts and a note, all of which the short file does not mention.
    branchen();
    vollständig("ERSETZT");
    importiere(datei(adresse("ERSETZT", "<Nam1>nur Name</Nam1>")));
    ASSERT_TRUE(zeige("ERSETZT"));
    EXPECT_EQ(adr->Nam1(), "nur Name");
    EXPECT_EQ(adr->Ort(), "");
    EXPECT_EQ(adr->AnmTxt(), "");
    // Looks at the chain starts in the raw record and not only through the readers: a start other
    // than 0 would still tie the address to its old blocks.
    for (std::size_t off : {address::offKettePersonen, address::offKetteWeitere, address::offKetteKontakte,
                            address::offKetteNotiz})
        EXPECT_EQ(adrtest::i32(adr->satz(), off), 0) << off;
    address::Tabelle<2> slots(11);
    std::int16_t anz = 0;
    adr->GetAdrBra(slots, anz);
    EXPECT_EQ(anz, 0);
}

TEST_F(XmlImportTest, UnsafeFilesAreRefusedBeforeAnythingIsWritten)
{
    open();
    // The file the external entity points to really exists, so the refusal cannot come merely from
    // a path that does not open.
    adrtest::writeFile(dir + "geheim.txt", "GEHEIM");
    // The deep element stands behind a complete address in the file. Were addresses stored while
    // reading, GUT would already be in the master file when the depth is noticed.
    std::string tief = "<Adresse><Adressdaten><MATCH>TIEF</MATCH></Adressdaten><x>";
    for (int i = 0; i < 200; ++i)
        tief += "<y>";
    for (int i = 0; i < 200; ++i)
        tief += "</y>";
    tief += "</x></Adresse>";
    // Entity a is ten characters long, and each of a1 to a9 repeats the one before it ten times:
    // a1 gives 100 characters, a9 ten thousand million. Expanding it would exhaust the memory long
    // before a length check on the name could act.
    std::string lachen = "<!DOCTYPE Adressen [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i <= 9; ++i) {
        lachen += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            lachen += "&a" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        lachen += "\">";
    }
    lachen += "]>";
    // meldung is the beginning of the expected message. Where the parser itself may report the
    // error, the number is left open.
    struct Case {
        const char* was;
        std::string bytes;
        const char* meldung;
    } cases[] = {
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE Adressen [<!ENTITY x SYSTEM \"file://" + dir +
             "geheim.txt\">]><Adressen Version=\"4.00\">" + adresse("ENT", "<Nam1>&x;</Nam1>") + "</Adressen>",
         "Error #: 9001: "},
        {"billion laughs",
         "<?xml version=\"1.0\"?>" + lachen + "<Adressen Version=\"4.00\">" + adresse("LOL", "<Nam1>&a9;</Nam1>") +
             "</Adressen>",
         "Error #: "},  // refused at the DTD, or earlier by libxml2's own loop guard
        {"200 levels", "<Adressen Version=\"4.00\">" + adresse("GUT") + tief + "</Adressen>", "Error #: 9002: "},
        {"broken at the end", "<Adressen Version=\"4.00\">" + adresse("GUT") + "<Adresse>", "Error #: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        const std::string f = dir + "boese.xml";
        // Written directly and not through datei(), since these cases need their own prologue,
        // document type or broken end.
        adrtest::writeFile(f, c.bytes);
        const std::string vorher = adrBytes() + adfBytes();
        ui.answerMsgBox(forms::vbOK, c.meldung);
        address::XMLImportListen l;
        EXPECT_FALSE(adr->XML_ImportLauf(f, true, true, true, l));
        // Master and block file are compared together: a chain block written without its record
        // would be a change too. In the last two cases this shows that the whole file is read
        // before the first address is stored.
        EXPECT_EQ(adrBytes() + adfBytes(), vorher);
        const auto boxes = ui.messageBoxes();
        ASSERT_FALSE(boxes.empty());
        // The message must also name the file that was refused.
        EXPECT_NE(boxes.back().text.find("Document URL: " + f), std::string::npos);
    }
}

TEST_F(XmlImportTest, FilesWrittenByLxmlInBothEncodingsImport)
{
    for (const char* enc : {"UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(enc);
        const std::string f = dir + "lxml.xml";
        // The doubled backslashes leave the escapes to Python, so the script is plain ASCII and
        // lxml alone decides how the umlauts are encoded. pretty_print puts line breaks and
        // indents between the elements, which the import has to pass over.
        const std::string py =
            "import sys\nfrom lxml import etree\n"
            "root = etree.Element('Adressen', Version='4.00')\n"
            "a = etree.SubElement(root, 'Adresse')\nd = etree.SubElement(a, 'Adressdaten')\n"
            "etree.SubElement(d, 'MATCH').text = 'LX'\n"
            "etree.SubElement(d, 'Nam1').text = 'M\\u00fcller & S\\u00f6hne'\n"
            "n = etree.SubElement(a, 'Anmerkungen')\netree.SubElement(n, 'Text').text = 'Stra\\u00dfe <1>'\n"
            "etree.ElementTree(root).write(sys.argv[1], encoding=sys.argv[2], xml_declaration=True, pretty_print=True)\n";
        adrtest::writeFile(dir + "schreibe.py", py);
        // Starts at a value that fails the check below, should no exit code be delivered. The test
        // needs python3 with lxml at this path.
        int rc = -1;
        xmltest::run("/usr/bin/python3 '" + dir + "schreibe.py' '" + f + "' " + enc + " 2>&1", &rc);
        ASSERT_EQ(rc, 0);
        open();
        importiere(f);
        ASSERT_TRUE(zeige("LX"));
        EXPECT_EQ(adr->Nam1(), "Müller & Söhne");
        EXPECT_EQ(adr->AnmTxt(), "Straße <1>");
        adr->CloseADR();
    }
}

TEST_F(XmlImportTest, AnExportImportedIntoAnEmptyStoreGivesTheSameAddresses)
{
    open();
    branchen();
    const std::int32_t n1 = vollständig("ERSTE");
    // ZWEITE sorts behind ERSTE, so n1 is still the right record number after this address has
    // been added.
    add("ZWEITE", "schlicht");
    std::int32_t n2 = 0;
    {
        std::string m = "ZWEITE";
        n2 = adr->SucheADR(m, 0);
    }
    const std::string file = dir + "rund.xml";
    exportiere(file, {{"-1", n1}, {"-1", n2}});
    // The source's bytes are taken now, because from here on the path and the channels belong to
    // the target store.
    const std::string quelleAdr = adrBytes();
    adr->CloseADR();
    adr.reset();
    files::Close();
    // The channel table is shared by all stores of the process. It is put back to its initial
    // state so that the target opens its own files instead of finding entries of the source.
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();

    const std::string quelle = dir;
    // The path must end in a slash, since the file names are simply appended to it.
    core::glAdrPf = dir + "ziel/";
    std::filesystem::create_directories(core::glAdrPf);
    auto ziel = std::make_unique<address::ADRV3Cls>();
    ASSERT_TRUE(ziel->OpenADR(100));
    address::XMLImportListen l;
    ASSERT_TRUE(ziel->XML_ImportLauf(file, true, true, true, l));
    EXPECT_EQ(l.neu, "ERSTE</>ZWEITE</>");
    EXPECT_EQ(l.branchen, "10</>30</>");  // the names come along; 20 was assigned to none

    // Record by record: equal apart from the chain starts and what the
    // format does not carry (print mark, assignments, lock, the VAT
    // extension, the Outlook chain, the reserve).
    const std::string zielAdr = adrtest::readFile(core::glAdrPf + "STAMM___.ADR");
    // Both addresses go into the empty store in the same order, so they have the same record
    // numbers there. Records are 896 bytes long and counted from 1: number 3 starts at byte 1792.
    for (std::int32_t nr : {n1, n2}) {
        SCOPED_TRACE(nr);
        std::string a = quelleAdr.substr(std::size_t(nr - 1) * 896, 896);
        std::string b = zielAdr.substr(std::size_t(nr - 1) * 896, 896);
        for (auto [off, len] : std::initializer_list<std::pair<std::size_t, std::size_t>>{
                 {561, 2}, {677, 20}, {697, 32}, {739, 10}, {773, 4}, {785, 111}}) {
            // The ranges that may differ are zeroed on both sides, so every remaining byte has to
            // agree. The last range, 111 bytes from 785, reaches exactly to the end of the record
            // at 896.
            a.replace(off, len, std::string(len, '\0'));
            b.replace(off, len, std::string(len, '\0'));
        }
        EXPECT_EQ(a, b);
    }
    std::int32_t n = n1;
    ziel->GetADR(n);
    // An XML parser passes a literal CR LF on as LF alone, so this comparison fails if the line
    // break of a note is not restored on its way through the file.
    EXPECT_EQ(ziel->AnmTxt(), "Zeile 1\r\nZeile 2");
    address::Tabelle<2> slots(11);
    std::int16_t anz = 0;
    ziel->GetAdrBra(slots, anz);
    EXPECT_EQ(base::RTrim(slots[1][1]) + "," + base::RTrim(slots[2][1]), "10,30");  // renumbered 1..n
    EXPECT_EQ(slots[1][2], "Baumeister");
    ziel->GetAnspPers(anz);
    ASSERT_EQ(anz, 2);
    EXPECT_EQ(ziel->apNam1(1) + "|" + ziel->apAbt(1) + "|" + ziel->apSex(1), "Huber|Einkauf|m");
    EXPECT_EQ(ziel->apGDat(2), "02.01.1980");
    std::int32_t z = ziel->apzAnm(1);
    std::string t;
    ziel->apAnmTxt(1, z, t);
    EXPECT_EQ(t, "mag Kaffee");
    address::Tabelle<2> w(51);
    // The second further address is blank in the source and must stay a gap: B3 belongs in row 3
    // and must not move up.
    ziel->GetwAdr(w);
    EXPECT_EQ(base::RTrim(w[1][1]) + "|" + base::RTrim(w[2][1]) + "|" + base::RTrim(w[3][1]) + "|" +
                  base::RTrim(w[3][2]),
              "B1||B3|Büro");
    ziel->GetKont(anz);
    ASSERT_EQ(anz, 1);
    EXPECT_EQ(ziel->koDat(1) + " " + ziel->koZeit(1) + " " + ziel->koThem(1), "01.02.2024 10:30:00 Termin");
    ziel->CloseADR();
    ziel.reset();
    // The path is global and outlives the test's own objects, so it goes back to the fixture's
    // directory.
    core::glAdrPf = quelle;
}

// Thirty addresses in a scrambled order, two of them twice and two in the
// store already, go in in one run, new ones held back for one pass or for
// several: master and block file come out byte for byte as when each
// address is imported on its own, one run after another, and every match
// code is there once, in order, with its own note, contact person and
// contact, the later of two in the file winning.
TEST_F(XmlImportTest, AnImportInAnyOrderStoresWhatOneRunPerAddressStores)
{
    // The version letter v is appended to every text of the address, so a record made up of parts
    // from both versions would be noticed.
    const auto teil = [](const std::string& code, const std::string& v) {
        return adresse(code, "<Nam1>Name " + code + v + "</Nam1>",
                       "<Anmerkungen><Text>Notiz " + code + v + "</Text></Anmerkungen>"
                       "<Ansprechpersonen><Ansprechperson><AnPe_Nam1>P " + code + v +
                           "</AnPe_Nam1><AnPe_Text>PN " + code + v + "</AnPe_Text></Ansprechperson></Ansprechpersonen>"
                           "<Kontakte><Kontakt><Them>T " + code + v + "</Them><Anmerkung>KN " + code + v +
                           "</Anmerkung></Kontakt></Kontakte>");
    };
    std::vector<std::string> teile;
    std::map<std::string, std::string> soll;  // match code -> the version that wins
    for (int i = 0; i < 30; ++i) {
        char c[8];
        // 17 and 30 have no common divisor, so the 30 steps hit each number from 0 to 29 exactly
        // once, in the order 0, 17, 4, 21 and so on.
        std::snprintf(c, sizeof c, "M%02d", (i * 17) % 30);
        teile.push_back(teil(c, "a"));
        soll[c] = "a";
    }
    // The second versions stand at the very end of the file, when the first ones have long been
    // read and may still be held back.
    for (const char* zweimal : {"M07", "M29"}) {
        teile.push_back(teil(zweimal, "b"));
        soll[zweimal] = "b";
    }
    std::string alles;
    for (const std::string& t : teile)
        alles += t;
    const std::string quelle = dir;
    // vormerkung is the value xmlImportVormerkung gets for the run. The first two entries keep the
    // preset, which is read here before the loop changes it; the value 2 forces several passes for
    // the 28 new addresses.
    struct Lauf {
        const char* name;
        bool einzeln;
        std::size_t vormerkung;
    } läufe[] = {{"einzeln", true, address::xmlImportVormerkung},
                 {"ein Durchgang", false, address::xmlImportVormerkung},
                 {"mehrere Durchgaenge", false, 2}};
    std::string adrErst, adfErst, neuErst, aktErst;
    for (const Lauf& lauf : läufe) {
        SCOPED_TRACE(lauf.name);
        // Each run has a directory of its own, so all three start from the same two addresses and
        // nothing carries over.
        core::glAdrPf = quelle + lauf.name + "/";
        std::filesystem::create_directories(core::glAdrPf);
        open();
        add("M03", "alt");
        add("M20", "alt");
        const std::size_t vorher = address::xmlImportVormerkung;
        address::xmlImportVormerkung = lauf.vormerkung;
        std::string neu, akt;
        // Runs over the 32 single addresses or over one file with all of them. The lists of the
        // single runs are joined, so they can be compared with those of the one run.
        for (const std::string& f : lauf.einzeln ? teile : std::vector<std::string>{alles}) {
            const auto l = importiere(datei(f), true, true, false);
            neu += l.neu;
            akt += l.aktualisiert;
        }
        // The setting is global, so it is put back before the first ASSERT below can leave the
        // test.
        address::xmlImportVormerkung = vorher;
        // Two header records and 30 addresses. The two repeated codes and the two already stored
        // must not add any.
        ASSERT_EQ(adr->Ind(), 32);
        for (std::int32_t r = 3; r <= adr->Ind(); ++r) {
            std::int32_t n = r;
            adr->GetADR(n);
            const std::string code = base::RTrim(adr->Nr());
            // A map is sorted by key, so record r has to hold the entry r - 3 places from its
            // start: record 3 holds M00, record 32 holds M29.
            ASSERT_EQ(code, std::next(soll.begin(), r - 3)->first);  // each once, in order
            const std::string v = soll[code];
            EXPECT_EQ(adr->Nam1(), "Name " + code + v);
            EXPECT_EQ(adr->AnmTxt(), "Notiz " + code + v);
            std::int16_t k = 0;
            adr->GetAnspPers(k);
            ASSERT_EQ(k, 1);
            EXPECT_EQ(adr->apNam1(1), "P " + code + v);
            std::int32_t z = adr->apzAnm(1);
            std::string t;
            adr->apAnmTxt(1, z, t);
            EXPECT_EQ(t, "PN " + code + v);
            adr->GetKont(k);
            ASSERT_EQ(k, 1);
            EXPECT_EQ(adr->koThem(1), "T " + code + v);
            z = adr->KozAnm(1);
            adr->KoAnmTxt(1, z, t);
            EXPECT_EQ(t, "KN " + code + v);
        }
        // Only after all the checks, because this closes the store.
        const auto [a, b] = gespeicherteDateien();
        // The run with one import per address comes first and sets the standard for the other two.
        if (adrErst.empty()) {
            adrErst = a;
            adfErst = b;
            neuErst = neu;
            aktErst = akt;
            // Each list entry contributes exactly one such sign: 30 codes less the two stored
            // before make 28.
            EXPECT_EQ(std::count(neu.begin(), neu.end(), '>'), 28);
            // M03 and M20 are at positions 9 and 10 of the scrambled order, since 9 * 17 = 153 and
            // 10 * 17 = 170 leave 3 and 20; the two repeats follow at the end.
            EXPECT_EQ(akt, "M03</>M20</>M07</>M29</>");
        } else {
            EXPECT_EQ(a, adrErst);
            EXPECT_EQ(b, adfErst);
            EXPECT_EQ(neu, neuErst);
            EXPECT_EQ(akt, aktErst);
        }
    }
    core::glAdrPf = quelle;
}

// Addresses with more and fewer contact persons and contacts one after
// another in one run: each keeps exactly its own entries and notes (none
// left over from the address before), and master and block file come out
// byte for byte as when each address is imported on its own.
TEST_F(XmlImportTest, EachAddressOfARunKeepsOnlyItsOwnContactPersonsAndContacts)
{
    // The counts jump up and down, from 3 persons to none and then to 2, so entries left in a
    // buffer from the address before would turn up in the next one.
    struct Fall {
        const char* code;
        int personen, kontakte;
    } fälle[] = {{"K5", 3, 2}, {"K1", 0, 0}, {"K4", 2, 3}, {"K2", 1, 0}, {"K3", 0, 1}, {"K6", 4, 4}, {"K0", 1, 1}};
    // The surrounding elements are written even when they hold no entry, so K1 also tests empty
    // lists. Names include the match code and thereby show which address an entry came from.
    const auto teil = [](const Fall& f) {
        std::string rest = "<Ansprechpersonen>";
        for (int k = 1; k <= f.personen; ++k)
            rest += "<Ansprechperson><AnPe_Nam1>P" + std::to_string(k) + " " + f.code +
                    "</AnPe_Nam1><AnPe_Text>PN" + std::to_string(k) + "</AnPe_Text></Ansprechperson>";
        rest += "</Ansprechpersonen><Kontakte>";
        for (int k = 1; k <= f.kontakte; ++k)
            rest += "<Kontakt><Them>K" + std::to_string(k) + " " + f.code + "</Them><Anmerkung>KN" +
                    std::to_string(k) + "</Anmerkung></Kontakt>";
        return adresse(f.code, "<Nam1>" + std::string(f.code) + "</Nam1>", rest + "</Kontakte>");
    };
    std::string alles;
    for (const Fall& f : fälle)
        alles += teil(f);
    const std::string quelle = dir;
    std::string adrErst, adfErst;
    // Here the single run over the whole file comes first and is the standard for the separate
    // runs.
    for (const bool einzeln : {false, true}) {
        SCOPED_TRACE(einzeln ? "one run per address" : "one run");
        core::glAdrPf = quelle + (einzeln ? "einzeln/" : "ganz/");
        std::filesystem::create_directories(core::glAdrPf);
        open();
        if (einzeln)
            for (const Fall& f : fälle)
                importiere(datei(teil(f)));
        else
            importiere(datei(alles));
        for (const Fall& f : fälle) {
            SCOPED_TRACE(f.code);
            ASSERT_TRUE(zeige(f.code));
            // The entries read, each with its name and note as the file gave them.
            const auto einträge = [&](std::int16_t k, int soll, const std::string& vorne, auto name, auto notiz) {
                EXPECT_EQ(k, soll) << vorne;
                // Runs only as far as both counts reach, so that a wrong count is reported once
                // and no entry is read that does not exist.
                for (std::int32_t i = 1; i <= std::min<std::int32_t>(k, soll); ++i) {
                    EXPECT_EQ(name(i), vorne + std::to_string(i) + " " + f.code);
                    EXPECT_EQ(notiz(i), vorne + "N" + std::to_string(i));
                }
            };
            std::int16_t k = 0;
            adr->GetAnspPers(k);
            einträge(k, f.personen, "P", [&](std::int32_t i) { return adr->apNam1(i); },
                     [&](std::int32_t i) {
                         std::int32_t z = adr->apzAnm(i);
                         std::string t;
                         adr->apAnmTxt(1, z, t);
                         return t;
                     });
            adr->GetKont(k);
            einträge(k, f.kontakte, "K", [&](std::int32_t i) { return adr->koThem(i); },
                     [&](std::int32_t i) {
                         std::int32_t z = adr->KozAnm(i);
                         std::string t;
                         adr->KoAnmTxt(1, z, t);
                         return t;
                     });
        }
        // Closes the store and ends the use of this directory; the next pass opens a new one.
        const auto [a, b] = gespeicherteDateien();
        if (adrErst.empty()) {
            adrErst = a;
            adfErst = b;
        } else {
            EXPECT_EQ(a, adrErst);
            EXPECT_EQ(b, adfErst);
        }
    }
    core::glAdrPf = quelle;
}

// A child imports new and changed addresses in a scrambled order and is
// killed before its n-th write, for every n until the import gets through:
// once the store is opened again, a reader finds each address old and whole
// or new and whole (record, note and contact alike), every match code once
// and in order, the old addresses all there. Each child is waited for with
// a bound, never with a pause.
TEST_F(XmlImportTest, AnImportKilledBeforeAnyOfItsWritesLeavesEachAddressOldOrNewWhole)
{
    open();
    for (const std::string m : {"B", "D", "F"}) {
        add(m, "Alt " + m);
        (void)adr->AnmTxt();
        // Gives each old address a note of its own, so an old name with a new note, or the
        // reverse, can be told apart later.
        adr->setAnmTxt("Notiz alt " + m);
        adr->PutADR();
    }
    adr->CloseADR();
    adr.reset();
    dateienSchliessen();
    // Image of the store before the import, from which every round starts. It is taken with all
    // files closed.
    const std::string adrAlt = adrBytes(), adfAlt = adfBytes();
    std::string inhalt;
    // D exists and is changed, A, C, E and G are new, and B and F are not in the file. New records
    // must therefore go in before, between and behind the old ones.
    for (const std::string m : {"E", "D", "A", "G", "C"})
        inhalt += adresse(m, "<Nam1>Neu " + m + "</Nam1>",
                          "<Anmerkungen><Text>Notiz neu " + m + "</Text></Anmerkungen><Kontakte><Kontakt><Them>T neu " +
                              m + "</Them></Kontakt></Kontakte>");
    const std::string f = datei(inhalt);
    bool durch = false;
    // Goes on until a child gets through alive. The limit of 399 rounds only ensures that the loop
    // ends.
    for (int n = 1; n < 400 && !durch; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        adrtest::writeFile(dir + "STAMM___.ADR", adrAlt);
        adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
        // A child that was killed may leave this file behind; without removing it the next round
        // would not start from the same state.
        std::filesystem::remove(dir + "STAMM___.ADR.sort~");
        // The exit codes: 4 when the store cannot be opened, 3 when the child was killed at the
        // chosen write, 0 when the import ran to its end.
        const int status = base::test::imKindprozess([&] {
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                return 4;
            int schreibt = 0;
            // The hook is set inside the child and is gone with it, so the reader in the parent is
            // not affected. It is called before each write: with n = 1 not a single write is
            // carried out.
            core::DB_SetzeSchreibhaken([&] {
                if (++schreibt == n)
                    _exit(3);  // dies before this write
            });
            address::XMLImportListen l;
            a.XML_ImportLauf(f, true, true, false, l);
            return 0;
        });
        ASSERT_TRUE(status == 0 || status == 3) << status;
        // Status 0 means the import needed fewer than n writes, so every point before a write has
        // had its turn.
        durch = status == 0;

        address::ADRV3Cls r;
        ASSERT_TRUE(r.OpenADR(102));
        std::string vorige, gesehen;
        for (std::int32_t nr = 3; nr <= r.Ind(); ++nr) {
            std::int32_t s = nr;
            r.GetADR(s);
            const std::string m = base::RTrim(r.Nr());
            SCOPED_TRACE(m);
            // Strictly less, so a code that occurs twice in a row fails just as one out of order
            // does.
            EXPECT_LT(vorige, m);  // once and in order
            vorige = m;
            gesehen += m;
            // The name decides which version this record claims to be; note and contact must then
            // belong to the same one. Old addresses have no contact, new ones exactly one.
            const bool neu = r.Nam1() == "Neu " + m;
            if (!neu) {
                EXPECT_EQ(r.Nam1(), "Alt " + m);
            }
            EXPECT_EQ(r.AnmTxt(), (neu ? "Notiz neu " : "Notiz alt ") + m);
            std::int16_t k = 0;
            r.GetKont(k);
            ASSERT_EQ(k, neu ? 1 : 0);
            if (neu) {
                EXPECT_EQ(r.koThem(1), "T neu " + m);
            }
        }
        // Holds at whatever write the child died: the old addresses may be old or new, but never
        // absent.
        for (const char m : std::string("BDF"))
            EXPECT_NE(gesehen.find(m), std::string::npos) << m;
        // Only the complete run must contain all seven; after a kill the new ones may be missing.
        if (durch) {
            EXPECT_EQ(gesehen, "ABCDEFG");
        }
        r.CloseADR();
        dateienSchliessen();
    }
    // Without this the test would pass even if the import never got through within the limit.
    EXPECT_TRUE(durch);
}

TEST_F(XmlImportTest, AReadOnlyStoreIsReportedBeforeAnythingIsWritten)
{
    open();
    add("DA");
    adr->CloseADR();
    adr.reset();
    // Releases everything still open, so that the store below really opens the files again and
    // meets the changed permissions.
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    std::filesystem::permissions(dir + "STAMM___.ADR", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::replace);
    // For root the permission bits do not stop writing, so the store would not be read-only and
    // the test would have no meaning.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    adr = std::make_unique<address::ADRV3Cls>();
    adr->OpenADR(102);
    // Makes sure the situation is really there; otherwise the refusal below might have another
    // cause.
    ASSERT_TRUE(adr->FileReadOnly());
    const std::string vorher = adfBytes();
    ui.answerMsgBox(forms::vbOK, "schreibgeschützt");
    address::XMLImportListen l;
    EXPECT_FALSE(adr->XML_ImportLauf(datei(adresse("NEU")), true, true, true, l));
    // The block file was left writable, so a write before the check would show here.
    EXPECT_EQ(adfBytes(), vorher);
}

// Fixture for the printed protocol: sets up a print environment in the test directory and keeps
// the global project option, which the tests may change.
class XmlProtokollTest : public XmlTest {
protected:
    void SetUp() override
    {
        // The base comes first because it provides dir; TearDown goes the other way and drops the
        // print environment before the base cleans up.
        XmlTest::SetUp();
        druck = std::make_unique<adrtest::DruckUmgebung>();
        druck->an(dir);
        ASSERT_TRUE(druck->bereit);
        drPrj = core::glDrPrj;
    }
    void TearDown() override
    {
        druck.reset();
        core::glDrPrj = drPrj;
        XmlTest::TearDown();
    }
    bool drPrj = false;
    std::unique_ptr<adrtest::DruckUmgebung> druck;
};

TEST_F(XmlProtokollTest, TheProtocolListsEachNonEmptyListUnderItsHeading)
{
    address::XMLImportListen l;
    // One named code and one empty one, so the list also holds an entry without text.
    l.ungültig = "M\xC3\xBCller</></>";
    l.neu = "NEU1</>NEU2</>";
    l.branchen = "05</>";
    auto pp = prevora::PrevoraCls::create();
    address::XMLImportProtokoll(*pp, l, prevora::PREV_MODE_BILDSCHIRM_INVISIBLE);
    const std::string pdf = dir + "protokoll.pdf";
    pp->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    pp->Quit();
    const std::string text = xmltest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    const char* inOrder[] = {"Protokoll über durchgeführten XML-Adressimport", "ungültige MATCH-Codes", "Müller",
                             "neue MATCH-Codes", "NEU1", "NEU2", "neue Branchen", "05"};
    // Each search starts behind the hit before it. All texts being found therefore also proves
    // their order, each entry under its own heading.
    std::size_t at = 0;
    for (const char* s : inOrder) {
        SCOPED_TRACE(s);
        const std::size_t f = text.find(s, at);
        ASSERT_NE(f, std::string::npos) << text;
        at = f + 1;
    }
    EXPECT_EQ(text.find("akutalisierte MATCH-Codes"), std::string::npos);  // an empty list has no heading
}

// 2,000 new addresses and the new branches: every list runs on over as many
// pages as it needs, and no line stands in the footer.
TEST_F(XmlProtokollTest, EveryListIsPrintedWholeOverAsManyPagesAsItNeeds)
{
    address::XMLImportListen l;
    for (int i = 1; i <= 2000; ++i)
        l.neu += "NEU" + std::to_string(i) + "</>";
    l.branchen = "05</>17</>";
    auto pp = prevora::PrevoraCls::create();
    address::XMLImportProtokoll(*pp, l, prevora::PREV_MODE_BILDSCHIRM_INVISIBLE);
    const std::string pdf = dir + "protokoll.pdf";
    pp->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    pp->Quit();
    const std::string text = xmltest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // The line break is part of the search: without it NEU10 would do for a missing NEU1. It also
    // means that each entry ends its line.
    for (int i = 1; i <= 2000; ++i)
        ASSERT_NE(text.find("NEU" + std::to_string(i) + "\n"), std::string::npos) << "NEU" << i;
    const std::size_t letzte = text.find("NEU2000");
    const std::size_t branchen = text.find("neue Branchen");
    ASSERT_NE(branchen, std::string::npos);
    // The branches must follow the last match code, so the long list has not pushed them aside or
    // cut them off.
    EXPECT_GT(branchen, letzte);
    EXPECT_NE(text.find("17", branchen), std::string::npos);
    const std::string info = xmltest::run("pdfinfo '" + pdf + "' 2>/dev/null");
    const std::size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    // Skips the six characters of the label; stoi passes over the blanks in front of the number.
    const int pages = std::stoi(info.substr(at + 6));
    // A lower bound only: 2,000 entries on 30 pages would be about 67 to a page.
    EXPECT_GE(pages, 30);
    // The last page as a picture.
    const std::string bilder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(bilder);
    xmltest::run("pdftoppm -png -r 60 -singlefile -f " + std::to_string(pages) + " -l " + std::to_string(pages) + " '" +
                 pdf + "' '" + bilder + "/xml_importprotokoll_letzte_seite' 2>/dev/null");
    EXPECT_TRUE(std::filesystem::exists(bilder + "/xml_importprotokoll_letzte_seite.png"));
    // On each page the entries end above the footer, whose page number is
    // the page's last line.
    std::size_t from = 0;
    for (int page = 1; page <= pages; ++page) {
        // pdftotext ends each page with a form feed. If none is found, the end of the text closes
        // the page.
        const std::size_t end = std::min(text.find('\f', from), text.size());
        std::string p = text.substr(from, end - from);
        // Trailing blanks and line breaks go first, or the last line would be an empty one and the
        // check below could not fail.
        while (!p.empty() && (p.back() == '\n' || p.back() == ' '))
            p.pop_back();
        const std::size_t lastLine = p.rfind('\n');
        const std::string tail = lastLine == std::string::npos ? p : p.substr(lastLine + 1);
        EXPECT_EQ(tail.find("NEU"), std::string::npos) << "page " << page << ": " << tail;
        from = end + 1;
    }
}

TEST_F(XmlProtokollTest, TheProtocolGivesTheProjectFooterOptionBack)
{
    open();
    // Starts from true, so an import that switches the option off for printing and leaves it off
    // is noticed.
    core::glDrPrj = true;
    core::AktProjekt = dir + "Bau";
    std::string f = dir + "p.xml";
    adrtest::writeFile(f, "<Adressen Version=\"4.00\"><Adresse><Adressdaten><MATCH>P</MATCH></Adressdaten></Adresse>"
                          "</Adressen>");
    ui.answerMsgBox(forms::vbYes, "Protokoll");
    // -1 is true and 0 false, as in Visual Basic: update and create are on, the third flag is off.
    std::int16_t a = -1, b = -1, c = 0;
    adr->XML_Import(f, a, b, c);
    EXPECT_TRUE(core::glDrPrj);
    // Looks for the heading in the preview. Without this an import that printed no protocol at all
    // would also leave the option unchanged and pass.
    bool gefunden = false;
    for (const auto& page : prevora::PreviewCtl().pages())
        for (const auto& r : page.runs)
            gefunden = gefunden || r.text == "neue MATCH-Codes";
    EXPECT_TRUE(gefunden);
    core::AktProjekt.clear();
}

} // namespace
