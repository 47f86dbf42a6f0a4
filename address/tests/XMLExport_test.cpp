// The XML export: the file an outside reader (lxml, xmllint) finds, element
// by element, for a store laid out through the address class; the template
// kept; the progress steps; a failed export that leaves the old file alone.
#include "XMLAdressenSupport.h"

#include "core/SatzFeld.h"

#include <filesystem>

namespace {

using xmltest::XmlTest;

class XmlExportTest : public XmlTest {
protected:
    // Splits a dump into its lines. The final line break adds no empty entry, and an empty dump
    // gives an empty vector, so the result can be compared with an exact list.
    std::vector<std::string> zeilen(const std::string& dump)
    {
        std::vector<std::string> out;
        std::istringstream in(dump);
        std::string l;
        while (std::getline(in, l))
            out.push_back(l);
        return out;
    }
};

TEST_F(XmlExportTest, NoMarkedRowGivesTheTemplateAgainAndRunsTheProgress)
{
    open();
    add("A1");
    const std::string file = dir + "leer.xml";
    // "0" is no mark, so the single row is counted by the progress but contributes no Adresse
    // element.
    exportiere(file, {{"0", 3}});
    // The template as a tree saves it: declaration, the empty root.
    EXPECT_EQ(adrtest::readFile(file), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Adressen Version=\"4.00\"/>\n");
    // The start call carries the number of rows, here 1, and the end call follows directly, since
    // a single row never reaches a step of ten.
    EXPECT_EQ(fortschritt.calls, (std::vector<std::string>{"1:1:1:Adressen werden exportiert", "3:0:0:"}));
}

TEST_F(XmlExportTest, MarkedRowsNineTenElevenStepTheProgressOnceAtTen)
{
    open();
    std::vector<std::pair<std::string, std::int32_t>> rows;
    for (int i = 1; i <= 12; ++i) {
        add("A" + std::to_string(10 + i));
        // Row i holds record 2 + i and code A(10 + i): the marked rows 9 to 11 are A19 to A21, in
        // records 11 to 13.
        rows.push_back({i >= 9 && i <= 11 ? "-1" : "0", 2 + i});
    }
    // Index 11 is the twelfth row, A22, and index 3 the fourth, A14; both codes must be missing
    // from the file below.
    rows[11].first = "1";  // a mark other than -1 is no mark
    rows[3].first = "x";
    const std::string file = dir + "neun.xml";
    exportiere(file, rows);
    // The step reports the position in the grid, not the number of addresses exported: only three
    // rows are marked, yet it says 10. Twelve rows contain one multiple of ten, hence one step.
    EXPECT_EQ(fortschritt.calls,
              (std::vector<std::string>{"1:1:12:Adressen werden exportiert", "2:10:0:", "3:0:0:"}));
    const std::string dump = xmltest::lxmlDump(file);
    // The line break after the code makes the whole value match, not just its beginning.
    for (const char* m : {"A19", "A20", "A21"})
        EXPECT_NE(dump.find("Adresse/Adressdaten/MATCH=" + std::string(m) + "\n"), std::string::npos) << m;
    EXPECT_EQ(dump.find("MATCH=A22"), std::string::npos);
    EXPECT_EQ(dump.find("MATCH=A14"), std::string::npos);
}

TEST_F(XmlExportTest, AnOutsideReaderFindsEveryElementInOrderWithItsValue)
{
    open();
    // The branch table has to exist before the export, which takes each Bezeichnung from it; the
    // address itself holds only the numbers.
    branchen();
    const std::int32_t n = vollständig("MUELLER");
    const std::string file = dir + "voll.xml";
    exportiere(file, {{"-1", n}});
    // Starts at -1 so that the check fails if run never sets it. xmllint judges well-formedness
    // separately from the lxml dump.
    int rc = -1;
    xmltest::run("xmllint --noout '" + file + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0);
    const auto lines = zeilen(xmltest::lxmlDump(file));
    // Cuts each line at its first equals sign. Element paths contain none, so a value with an
    // equals sign of its own does no harm.
    std::vector<std::string> pfade;
    for (const auto& l : lines)
        pfade.push_back(l.substr(0, l.find('=')));
    const std::string a = "Adresse/Adressdaten/", m = "Adresse/Anmerkungen/", z = m + "Zahlungsbedingungen/",
                      b = "Adresse/Branchen/", q = b + "Qualitaetsmerkmale/", p = "Adresse/Ansprechpersonen/",
                      w = "Adresse/weiterenAdressen/", k = "Adresse/Kontakte/";
    // The expected paths are built in document order and compared as one list, so a missing,
    // additional or misplaced element fails the test. Fields never set on the address, such as
    // Nam3 or Fax, are listed too, because the export writes them empty or as 0.
    std::vector<std::string> want = {"Adresse", "Adresse/Adressdaten"};
    for (const char* e : {"MATCH", "KdNr", "Anr", "UIDNr", "Nam1", "Nam2", "Nam3", "STr", "pf", "PLZ", "Ort", "LandID",
                          "Land", "Tel1", "Tel2", "Fax", "Email", "www", "OutlookExp", "OutlookSync", "AdressArt"})
        want.push_back(a + e);
    want.insert(want.end(), {"Adresse/Anmerkungen", m + "Text", m + "Bankverbindung", m + "Bankverbindung/BaNa",
                             m + "Bankverbindung/Blz", m + "Bankverbindung/Ktn", m + "Zahlungsbedingungen"});
    for (const char* s : {"s1", "s2", "s3"})
        want.insert(want.end(), {z + s, z + s + "/t", z + s + "/p"});
    for (const char* e : {"ZA", "KuKa", "ReMatch", "MitgliedsNr", "KostenstellenNr"})
        want.push_back(z + e);
    want.push_back("Adresse/Branchen");
    // Two branches, although the filled entries are 1 and 3: the empty one between them is left
    // out.
    for (int i = 0; i < 2; ++i)
        want.insert(want.end(), {b + "Branche", b + "Branche/ZeilenNr", b + "Branche/Nummer", b + "Branche/Bezeichnung"});
    want.push_back(b + "Qualitaetsmerkmale");
    for (const char* e : {"Herold", "KSV", "FBNr", "LiefNr", "Bon", "FGr", "QKen", "KundeSeit"})
        want.push_back(q + e);
    want.push_back("Adresse/Ansprechpersonen");
    for (int i = 0; i < 2; ++i) {
        want.push_back(p + "Ansprechperson");
        for (const char* e : {"AnPe_Anr", "AnPe_Nam1", "AnPe_Nam2", "AnPe_Fkt", "AnPe_AbT", "AnPe_GDat", "AnPe_Tel1",
                              "AnPe_Tel2", "AnPe_Email", "AnPe_Fax", "AnPe_Sex", "AnPe_Hob", "AnPe_Kenn", "AnPe_Text"})
            want.push_back(p + "Ansprechperson/" + e);
    }
    want.push_back("Adresse/weiterenAdressen");
    // Three further addresses, although only rows 1 and 3 are filled: the list runs to the last
    // filled row and includes the empty one.
    for (int i = 0; i < 3; ++i)
        want.insert(want.end(), {w + "weiterenAdresse", w + "weiterenAdresse/ZeilenNr", w + "weiterenAdresse/MATCH",
                                 w + "weiterenAdresse/Anmerkung"});
    want.push_back("Adresse/Kontakte");
    want.push_back(k + "Kontakt");
    for (const char* e : {"Dat", "Zeit", "Art", "Them", "Ansp", "Wer", "nxtD", "nxtZ", "nxtArt", "nxtAnsp", "Stat",
                          "Anmerkung"})
        want.push_back(k + "Kontakt/" + e);
    EXPECT_EQ(pfade, want);

    // Values: texts without trailing blanks (leading ones kept), escaped
    // characters, the percentage in the user's format, dates and times as
    // the numbers they are stored as.
    const std::string werte[] = {
        a + "MATCH=MUELLER", a + "UIDNr=ATU123456789", a + "Nam1=Müller & Söhne <Bau>", a + "Nam2=  eingerückt",
        a + "Nam3=", a + "LandID=AT", a + "Land=Österreich", a + "OutlookExp=1", a + "OutlookSync=0",
        a + "AdressArt=2", m + "Text=Zeile 1\\r\\nZeile 2", z + "s1/t=14", z + "s1/p=2,5", z + "s2/p=3",
        z + "s3/p=0", z + "ReMatch=RECHNUNG", b + "Branche/ZeilenNr=1", b + "Branche/Nummer=10",
        b + "Branche/Bezeichnung=Baumeister", b + "Branche/ZeilenNr=2", b + "Branche/Nummer=30",
        b + "Branche/Bezeichnung=Elektriker", q + "Bon=3", q + "FGr=120000", q + "QKen=-1",
        q + "KundeSeit=15.03.2020", p + "Ansprechperson/AnPe_GDat=0", p + "Ansprechperson/AnPe_GDat=1",
        p + "Ansprechperson/AnPe_Text=mag Kaffee", w + "weiterenAdresse/ZeilenNr=2",
        w + "weiterenAdresse/MATCH=", w + "weiterenAdresse/Anmerkung=Büro", k + "Kontakt/Zeit=" +
        std::to_string(37800), k + "Kontakt/Them=Termin", k + "Kontakt/nxtD=0"};
    // Each value must equal a complete line, so "Nam3=" proves an empty element. Only presence is
    // checked here: for repeated elements this does not tell which entry held the value. The order
    // of the elements was settled by the path list above.
    for (const std::string& v : werte) {
        SCOPED_TRACE(v);
        EXPECT_NE(std::find(lines.begin(), lines.end(), v), lines.end());
    }
    // The contact date is the stored day number.
    std::int16_t anz = 0;
    adr->GetKont(anz);
    // The expected number comes from the program's own date conversion, so the test depends on no
    // particular day count.
    const std::string dat = std::to_string(core::G_Datum2Num(base::Variant(std::string("01.02.2024"))));
    EXPECT_NE(std::find(lines.begin(), lines.end(), k + "Kontakt/Dat=" + dat), lines.end());
}

TEST_F(XmlExportTest, OptionalSectionsFollowTheirChainsAndUnknownCountriesHaveNoName)
{
    open();
    std::int32_t n = add("KAHL");
    adr->GetADR(n);
    // XX is not in the country table, so the code is exported as it stands while the Land element
    // stays empty.
    adr->setLndKen("XX");
    // With the date at 0 and the other quality fields untouched, the Qualitaetsmerkmale section is
    // expected to be left out.
    adr->setKdSeitAsLong(0);
    adr->PutADR();
    // A contact-person chain start that yields no block: the section is
    // there, empty.
    std::string satz = record(n);
    // Puts the number 1, low byte first, into the four bytes of the chain start. The explicit
    // length 4 is needed because the literal contains zero bytes: without it the string would end
    // after the first byte and the record would shrink by three.
    satz.replace(address::offKettePersonen, 4, std::string("\x01\x00\x00\x00", 4));
    std::string bytes = adrBytes();
    // Records are 896 bytes long and counted from 1, so record 3 begins at byte 1792. The
    // replacement has the same length, which keeps all later records in place.
    bytes.replace(std::size_t(n - 1) * 896, 896, satz);
    adrtest::writeFile(dir + "STAMM___.ADR", bytes);
    const std::string file = dir + "kahl.xml";
    exportiere(file, {{"-1", n}});
    const std::string dump = xmltest::lxmlDump(file);
    EXPECT_NE(dump.find("Adresse/Adressdaten/LandID=XX\nAdresse/Adressdaten/Land=\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Branchen"), std::string::npos);
    EXPECT_EQ(dump.find("Qualitaetsmerkmale"), std::string::npos);
    // The section is present with an empty value, in contrast to the other optional sections,
    // which are missing altogether.
    EXPECT_NE(dump.find("Adresse/Ansprechpersonen=\n"), std::string::npos);
    // The slash matters: without it the search would also hit the container Ansprechpersonen,
    // which is expected.
    EXPECT_EQ(dump.find("Ansprechperson/"), std::string::npos);
    EXPECT_EQ(dump.find("weiterenAdressen"), std::string::npos);
    EXPECT_EQ(dump.find("Kontakte"), std::string::npos);
}

// The store fails while the rows are read (its files are closed under the
// export at its first pause): the error reaches the caller, and the old
// target file stays.
TEST_F(XmlExportTest, AFailedExportLeavesTheOldFileAsItWas)
{
    open();
    const std::string file = dir + "alt.xml";
    adrtest::writeFile(file, "<alt/>");
    forms::Form host("Liste");
    grid::Spread ss(&host, "SS", {0, 0, 6000, 3000});
    ss.setMaxCols(8);
    // Twelve marked rows, so that the step at ten comes while rows are still left to read.
    ss.setMaxRows(12);
    for (std::int32_t r = 1; r <= 12; ++r) {
        add("A" + std::to_string(10 + r));
        ss.SetText(1, r, base::Variant(std::string("-1")));
        ss.SetText(2, r, base::Variant("A" + std::to_string(10 + r)));
    }
    // Records like its base and then closes the store at the first step call. It reacts to kind 2
    // only, so the start and end calls leave the store alone.
    struct Schliessend : xmltest::Fortschritt {
        address::ADRV3Cls* adr = nullptr;
        void StatusBar_Handler(int16_t a, int32_t w1, int32_t w2, const std::string& k) override
        {
            Fortschritt::StatusBar_Handler(a, w1, w2, k);
            if (a == 2)
                adr->CloseADR();
        }
    } schliessend;
    schliessend.adr = adr.get();
    core::setMainWindowLink(&schliessend);
    // Only the file dialog is answered; no completion message is prepared, since the export is
    // expected to end with an error.
    ui.answerFile(forms::DialogKind::Save, file);
    EXPECT_NE(adrtest::errorOf([&] { adr->XML_Export(ss); }), 0);
    // The local recorder ends with this test body, before TearDown runs, so the link goes back to
    // the fixture's recorder, which also takes over the calls for the last check.
    core::setMainWindowLink(&fortschritt);
    fortschritt.calls = schliessend.calls;
    EXPECT_EQ(adrtest::readFile(file), "<alt/>");
    // Counts files directly in the folder whose name contains .tmp, each match adding 1; a failed
    // export must leave no temporary file behind.
    std::size_t dateien = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        dateien += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(dateien, 0u);
    EXPECT_EQ(fortschritt.calls.back(), "3:0:0:");  // the progress display ended
}

TEST_F(XmlExportTest, ACancelledDialogWritesNothing)
{
    open();
    forms::Form host("Liste");
    grid::Spread ss(&host, "SS", {0, 0, 6000, 3000});
    ui.cancelDialog(forms::DialogKind::Save);
    adr->XML_Export(ss);
    // Not even the start call is made, so the file dialog comes before the progress display
    // begins.
    EXPECT_TRUE(fortschritt.calls.empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "Adressen"));
}

TEST_F(XmlExportTest, TheTemplateIsInstalledOnceAndKeptAfterwards)
{
    // No store is opened: SetUp has already installed the template, and this checks that its
    // content is the built-in one.
    EXPECT_EQ(adrtest::readFile(dir + address::XMLVorlageName), address::XMLVorlageInhalt());
    // Stands for a template the user has changed; installing again must not overwrite it.
    adrtest::writeFile(dir + address::XMLVorlageName, "<eigene Version=\"4.00\"/>");
    address::XMLVorlageInstallieren(dir);
    EXPECT_EQ(adrtest::readFile(dir + address::XMLVorlageName), "<eigene Version=\"4.00\"/>");
}

} // namespace
