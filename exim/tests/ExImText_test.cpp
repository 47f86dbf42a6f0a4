// Text exchange files with the personnel master file: the exact bytes of
// an export, imports with TAB and ";", the separator-count stop, quotes,
// line breaks and TABs in values, cancel, the range limits, the import
// options and the faults of new records and unmatched columns.
#include "EximTestSupport.h"
#include "lv/SECls.h"

namespace {

using eximtest::person;
using eximtest::readFile;
using eximtest::writeFile;

// Export and import share one file name, so a test can write a file with one helper and read it
// back with the other.
class TextTest : public eximtest::EximTest {
protected:
    std::string datei() const { return dir + "PERSONAL.TXT"; }
    void exportiere(std::vector<std::string> felder)
    {
        auto& l = neuerLauf(300, 1, datei(), std::move(felder));
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
    }
    // Imports file with the assignment lines; final message expected when
    // fertig.
    void importiere(const std::vector<std::string>& zeilen, exim::ImportOptionen o, bool fertig = true)
    {
        // An assignment line has the field of the personnel file on the left of <==> and the
        // column caption of the exchange file on the right.
        auto& l = neuerLauf(300, 0, datei(), zeilen);
        // With fertig false the test must script the expected message before it calls this helper,
        // because the whole run takes place inside.
        if (fertig)
            ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        l.ExImDurchfuehren(o);
    }
    static std::vector<std::string> nrName() { return {"Personalnummer <==> Personalnummer", "Name <==> Name"}; }
};

TEST_F(TextTest, PersonnelExportWritesExactBytes)
{
    writePersonnel({person("10", "Meier"), person("20", base::toAnsi("Müller"))});
    exportiere({"Personalnummer", "Name"});
    // A TAB follows each value, the last one too, and the umlaut is written as its single
    // Windows-1252 byte.
    EXPECT_EQ(readFile(datei()), "Personalnummer\tName\t\r\n10\tMeier\t\r\n20\tM\xFCller\t\r\n");
    EXPECT_EQ(lauf->Laeuft, true);
    ASSERT_FALSE(fortschritt.calls.empty());
    // The two persons are records 2 and 3, the first and last record announced at the start. Calls
    // of kind 2 report the current record, and kind 3 closes the display.
    EXPECT_EQ(fortschritt.calls.front(), "1:2:3:Export");
    EXPECT_EQ(fortschritt.calls.back(), "3:0:0:");
}

TEST_F(TextTest, ExportedWagesAreInTheUsersNumberFormat)
{
    writePersonnel({person("10", "Meier", "B1", "Polier", 12.5, 0.75, "KS-1", "MEIER")});
    exportiere({"Personalnummer", "KV-Lohn", "KV-Mehrlohn", "Betrieb", "Qualifikation", "Kostenstellennummer",
                "Matchcode"});
    // The columns follow the order of the field list passed in, and the wages have a decimal
    // comma.
    EXPECT_EQ(readFile(datei()), "Personalnummer\tKV-Lohn\tKV-Mehrlohn\tBetrieb\tQualifikation\t"
                                 "Kostenstellennummer\tMatchcode\t\r\n10\t12,5\t0,75\tB1\tPolier\tKS-1\tMEIER\t\r\n");
}

TEST_F(TextTest, LineBreaksInAValueAreDeletedAndTabsBecomeBlanks)
{
    writePersonnel({person("10", "line1\r\nline2"), person("20", "a\tb\rc\nd")});
    exportiere({"Personalnummer", "Name"});
    // A TAB left in a value would open another column and a line break would split the record, so
    // neither may reach the file: "a", TAB, "b", CR, "c", LF, "d" becomes "a bcd".
    EXPECT_EQ(readFile(datei()), "Personalnummer\tName\t\r\n10\tline1line2\t\r\n20\ta bcd\t\r\n");
}

TEST_F(TextTest, ExportOfAnEmptyPersonnelFileWritesTheHeaderOnly)
{
    // Record 1 is no person, so the records to export would run from 2 to 1 and there is nothing
    // to write below the header.
    writePersonnel({});
    exportiere({"Personalnummer", "Name"});
    EXPECT_EQ(readFile(datei()), "Personalnummer\tName\t\r\n");
}

TEST_F(TextTest, CancelledExportKeepsTheLinesWritten)
{
    std::vector<std::string> leute;
    // Persons 101 to 124 become records 2 to 25, so record n holds number 99 + n.
    for (int i = 1; i <= 24; ++i)
        leute.push_back(person(std::to_string(100 + i), "P" + std::to_string(i)));
    writePersonnel(leute);
    auto& l = neuerLauf(300, 1, datei(), {"Personalnummer"});
    // The cancel button acts while the progress shows record 10.
    fortschritt.beiAufruf = [&](std::int16_t a, std::int32_t w) {
        if (a == 2 && w == 10)
            l.Abbruch = true;
    };
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);  // no final message
    std::string erwartet = "Personalnummer\t\r\n";
    // Record 10 is person 109. The record shown when the cancel comes in is still written, which
    // makes nine lines, 101 to 109.
    for (int i = 1; i <= 9; ++i)
        erwartet += std::to_string(100 + i) + "\t\r\n";
    EXPECT_EQ(readFile(datei()), erwartet);
}

TEST_F(TextTest, SemicolonImportAddsRecordWithPaddedFields)
{
    writePersonnel({person("10", "Meier"), person("20", "Maier")});
    // The header holds no TAB, so ";" separates the columns. The quotes belong to the file, not to
    // the name.
    writeFile(datei(), "Personalnummer;Name;Betrieb\r\n30;\"M\xFCller\";B7\r\n");
    importiere({"Personalnummer <==> Personalnummer", "Name <==> Name", "Betrieb <==> Betrieb"},
               optionen(true, false));
    EXPECT_EQ(ppsLast(), 4);
    EXPECT_EQ(ppsRecord(4), eximtest::neu("30", base::toAnsi("Müller"), "B7"));
}

TEST_F(TextTest, PersonnelImportDoesNotReopenTheFileForEveryNewPerson)
{
    writePersonnel({person("10", "Meier")});
    writeFile(datei(), "Personalnummer\tName\r\n20\tA\r\n30\tB\r\n40\tC\r\n");
    // The channels of the personnel file open in the binary mode that adding
    // a person uses, seen before each row.
    std::vector<std::int16_t> kanaele;
    fortschritt.beiAufruf = [&](std::int16_t art, std::int32_t) {
        // Calls of kind 2 come once per row; the start and end of the display are left out.
        if (art != 2)
            return;
        // The channel table keeps names in its own form, so the path is converted before it is
        // compared.
        const std::string name = core::DBKanalName(pps());
        for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
            if (core::DBKanal[k].Zugriffsart == 200 && core::DBKanal[k].DateiName == name)
                kanaele.push_back(std::int16_t(k));
    };
    importiere(nrName(), optionen(true, false));
    EXPECT_EQ(ppsLast(), 5);
    // Three rows with exactly one matching channel each. Nothing found at a row, or a second open
    // channel, would change the count.
    ASSERT_EQ(kanaele.size(), 3u);
    // The first and the last row must see the same channel.
    EXPECT_EQ(kanaele[0], kanaele[2]);
    for (std::size_t k = 1; k < core::DBKanal.size(); ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;  // nothing left open
}

TEST_F(TextTest, HeaderSeparatorDecidesTheWholeFile)
{
    // A TAB in the header makes "Name;Ort" one caption.
    writePersonnel({});
    writeFile(datei(), "Personalnummer\tName;Ort\r\n30\tA;B\r\n");
    importiere({"Personalnummer <==> Personalnummer", "Name <==> Name;Ort"}, optionen(true, false));
    // The ";" stays in the value as well, not just in the caption.
    EXPECT_EQ(ppsRecord(2), eximtest::neu("30", "A;B"));
}

TEST_F(TextTest, OnlyAMatchedPairOfQuotesIsRemoved)
{
    // Quotes go only if they stand at both ends. A single quote character cannot be opening and
    // closing at once, so it stays, while two of them enclose an empty text.
    const struct {
        std::string feld, name;
    } rows[] = {{"\"abc\"", "abc"}, {"\"abc", "\"abc"}, {"abc\"", "abc\""}, {"\"", "\""}, {"\"\"", ""},
                {"a\"b", "a\"b"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.feld);
        writePersonnel({});
        writeFile(datei(), "Personalnummer;Name\r\n30;" + r.feld + "\r\n");
        importiere(nrName(), optionen(true, false));
        EXPECT_EQ(ppsRecord(2), eximtest::neu("30", r.name));
    }
}

TEST_F(TextTest, FilesOfSpreadsheetsImportEveryPersonWhole)
{
    // LibreOffice and Gnumeric files (tests/data/textquelle/make.sh): quoted
    // captions, a ";" in a name, a name over two lines, doubled quotes,
    // UTF-8 with and without a byte-order mark, UTF-16, Windows-1252. What a field
    // cannot hold is named per row in the protocol, with the character set.
    const std::string zuLang = "Zeile 5, Qualifikation: ´Kranführer´ auf die Feldlänge gekürzt zu ´Kranführ´";
    // Ł and ź have no place in Windows-1252 and turn into "?", but ó has one and survives.
    const std::string polnisch = "Zeile 6, Name: ´Łódź Bau´ gespeichert als ´?ód? Bau´ (Zeichen, die der "
                                 "Zeichensatz Windows-1252 nicht kennt)";
    // The ANSI file expects no entry about lost characters: its character set cannot hold them, so
    // the "?" is already in the file and nothing is replaced on import.
    const struct {
        const char* datei;
        std::vector<std::string> protokoll;
    } faelle[] = {
        {"lo_semikolon_utf8.csv", {"Zeichensatz der Datei: UTF-8", zuLang, polnisch}},
        {"lo_semikolon_bom.csv", {"Zeichensatz der Datei: UTF-8 (mit Byte-Order-Mark)", zuLang, polnisch}},
        {"lo_tab_utf8.txt", {"Zeichensatz der Datei: UTF-8", zuLang, polnisch}},
        {"gnumeric_semikolon.txt", {"Zeichensatz der Datei: UTF-8", zuLang, polnisch}},
        {"gnumeric_utf16.csv", {"Zeichensatz der Datei: UTF-16 (mit Byte-Order-Mark)", zuLang, polnisch}},
        {"gnumeric_utf16_tab.txt", {"Zeichensatz der Datei: UTF-16 (mit Byte-Order-Mark)", zuLang, polnisch}},
        {"lo_semikolon_ansi.csv", {"Zeichensatz der Datei: ANSI (Windows-1252)", zuLang}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        writePersonnel({});
        auto& l = neuerLauf(300, 0, std::string(CUSTRA_TEST_DATA) + "/textquelle/" + f.datei,
                            {"Personalnummer <==> Personalnummer", "Name <==> Name", "Betrieb <==> Betrieb",
                             "Qualifikation <==> Qualifikation"});
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        // The messages come in this order: first the closing message, then the protocol, which is
        // shown because it has entries.
        ui.answerMsgBox(forms::vbOK, "Importprotokoll");
        auto o = optionen(true, false);
        l.ExImDurchfuehren(o);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_FALSE(l.Abbruch);
        // The whole list is compared, so an additional entry fails as well as a missing one.
        EXPECT_EQ(l.Protokoll(), f.protokoll);
        // The records up to 5 are read next, so the test stops here if fewer were added.
        ASSERT_EQ(ppsLast(), 5);
        EXPECT_EQ(ppsRecord(2), eximtest::neu("30", base::toAnsi("Gerüstbau; Müller"), "B1", "Polier"));
        EXPECT_EQ(ppsRecord(3), eximtest::neu("40", "Huber Josef", "B2", "Maurer"));  // a name is one line
        // The qualification holds 8 characters, so "Kranführer" with its 10 loses the last two.
        // Doubled quotes inside the quoted name become single ones.
        EXPECT_EQ(ppsRecord(4), eximtest::neu("50", "Gasthof \"Zur Post\"", "B3", base::toAnsi("Kranführ")));
        // The literal is split after F3 because the d that follows is a hex digit and would be
        // read as part of the escape.
        EXPECT_EQ(ppsRecord(5), eximtest::neu("60", "?\xF3" "d? Bau", "B4", "\xD6l"));
    }
}

TEST_F(TextTest, CommaSeparatedFileIsRefusedNamingBothSeparators)
{
    writePersonnel({});
    auto& l = neuerLauf(300, 0, std::string(CUSTRA_TEST_DATA) + "/textquelle/gnumeric_komma.csv", nrName());
    ui.answerMsgBox(forms::vbOK, "durch Kommas getrennt");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(ui.pendingScript().empty());
    const std::string text = ui.messageBoxes().back().text;
    EXPECT_NE(text.find("gnumeric_komma.csv"), std::string::npos) << text;
    EXPECT_NE(text.find("Tabulator oder den Strichpunkt (;)"), std::string::npos) << text;
    // The refusal takes the place of the warning about unmatched columns, so the captions must not
    // turn up in the text.
    EXPECT_EQ(text.find("´Personalnummer´"), std::string::npos) << text;
    EXPECT_TRUE(l.Abbruch);
    EXPECT_EQ(ppsLast(), 1);
}

TEST_F(TextTest, AFileOfAnotherSeparatorIsRefusedNamingTheSeparatorsTheImportTakes)
{
    // In the second file the comma stands inside a quoted caption and does not count, so "|" must
    // be named as its separator.
    const struct {
        const char* inhalt;
        std::vector<const char*> meldungen;
    } rows[] = {
        {"Personalnummer|Name\r\n30|Huber\r\n", {"´ ist durch „|“ getrennt. Der Import erwartet den Tabulator oder den "
                                                   "Strichpunkt (;) als Trennzeichen."}},
        {"\"Name, Vorname\"|Personalnummer\r\n", {"´ ist durch „|“ getrennt."}},
        // One column without a separator of any kind: the pairs find no
        // column, and the message says where the import splits.
        {"Personalnummer Name\r\n30 Huber\r\n",
         {"Der Import trennt die Spalten am Tabulator oder am Strichpunkt (;).", "ist keiner Spalte"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.inhalt);
        writePersonnel({});
        writeFile(dir + "strich.txt", r.inhalt);
        auto& l = neuerLauf(300, 0, dir + "strich.txt", nrName());
        // One answer is scripted for each expected message, in the order in which they appear; the
        // check after the run shows that none was left over.
        for (const char* m : r.meldungen)
            ui.answerMsgBox(forms::vbOK, m);
        auto o = optionen(true, false);
        l.ExImDurchfuehren(o);
        EXPECT_TRUE(ui.pendingScript().empty());
        EXPECT_TRUE(l.Abbruch);
        EXPECT_EQ(ppsLast(), 1);
    }
}

TEST_F(TextTest, ExportedFileReadsBackByteForByte)
{
    // Values that begin with quotes or hold ";" pass through a file of this
    // program unchanged: it is read as it always was.
    writePersonnel({person("10", "\"Zur Post\""), person("20", "\"abc", "B\"", "a;b"),
                    person("30", base::toAnsi("Müller \"\" Öd"), "", "\"\"")});
    const std::vector<std::string> felder{"Personalnummer", "Name", "Betrieb", "Qualifikation"};
    exportiere(felder);
    const std::string einmal = readFile(datei());
    // Quotes and ";" go out as they are, without any quoting around them. The literal is split
    // after D6 because the d behind it would count as a hex digit.
    EXPECT_EQ(einmal, "Personalnummer\tName\tBetrieb\tQualifikation\t\r\n10\t\"Zur Post\"\t\t\t\r\n"
                      "20\t\"abc\tB\"\ta;b\t\r\n30\tM\xFCller \"\" \xD6" "d\t\t\"\"\t\r\n");
    writePersonnel({});
    importiere({"Personalnummer <==> Personalnummer", "Name <==> Name", "Betrieb <==> Betrieb",
                "Qualifikation <==> Qualifikation"},
               optionen(true, false));
    // Unlike the files of spreadsheets, a file of this program leaves no protocol entry at all,
    // not even one for the character set.
    EXPECT_TRUE(lauf->Protokoll().empty());
    ASSERT_EQ(ppsLast(), 4);
    EXPECT_EQ(ppsRecord(2), eximtest::neu("10", "\"Zur Post\""));
    EXPECT_EQ(ppsRecord(3), eximtest::neu("20", "\"abc", "B\"", "a;b"));
    EXPECT_EQ(ppsRecord(4), eximtest::neu("30", base::toAnsi("Müller \"\" Öd"), "", "\"\""));
    // With the first file gone, the comparison below cannot succeed on old content if the second
    // export writes nothing.
    std::filesystem::remove(datei());
    exportiere(felder);
    EXPECT_EQ(readFile(datei()), einmal);
}

TEST_F(TextTest, ExtraSeparatorStopsAfterTheLinesBefore)
{
    writePersonnel({});
    writeFile(datei(), "Personalnummer\tName\r\n30\tA\r\n40\tB\tzuviel\r\n50\tC\r\n");
    ui.answerMsgBox(forms::vbOK, "Zeile 3");
    importiere(nrName(), optionen(true, false), false);
    EXPECT_EQ(ppsLast(), 2);
    // The line before the stop is already stored and stays; the line after it is not read,
    // although it is well formed.
    EXPECT_EQ(ppsRecord(2), eximtest::neu("30", "A"));
    EXPECT_TRUE(lauf->Abbruch);
}

TEST_F(TextTest, OverlongLineStopsTheImportNamingIt)
{
    writePersonnel({});
    // The name alone has 1,048,581 characters, five more than 2 to the power of 20.
    writeFile(datei(), "Personalnummer\tName\r\n30\tA\r\n40\t" + std::string((1u << 20) + 5, 'x') + "\r\n50\tC\r\n");
    ui.answerMsgBox(forms::vbOK, "Zeile 3");
    importiere(nrName(), optionen(true, false), false);
    EXPECT_EQ(ppsLast(), 2);
}

TEST_F(TextTest, ImportOptionsDecideRowsAndFields)
{
    const struct {
        const char* name;
        // The first flag admits new persons, the second keeps existing ones as they are, and the
        // list names the fields that may be updated: 2 is the name, 3 the qualification.
        exim::ImportOptionen o;
        std::string rec10, rec20;  // Meier exists; 20 is new
        std::int32_t last;
    } rows[] = {
        {"new and update all chosen", optionen(true, false, {2, 3}), person("10", "Neu", "", "Q2"),
         eximtest::neu("20", "Zwei", "", "Q3"), 3},
        {"new ignored", optionen(false, false, {2}), person("10", "Neu", "", "Polier"), "", 2},
        {"existing kept", optionen(true, true, {2, 3}), person("10", "Meier", "", "Polier"),
         eximtest::neu("20", "Zwei", "", "Q3"), 3},
        {"only the name updated", optionen(true, false, {2}), person("10", "Neu", "", "Polier"),
         eximtest::neu("20", "Zwei", "", "Q3"), 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        writePersonnel({person("10", "Meier", "", "Polier")});
        // The new person stands before the existing one in the file, yet record 2 stays with
        // person 10 and the new one is appended as record 3.
        writeFile(datei(), "Nr\tName\tQ\r\n20\tZwei\tQ3\r\n10\tNeu\tQ2\r\n");
        importiere({"Personalnummer <==> Nr", "Name <==> Name", "Qualifikation <==> Q"}, r.o);
        EXPECT_EQ(ppsLast(), r.last);
        EXPECT_EQ(ppsRecord(2), r.rec10);
        // Where new persons are ignored there is no record 3 to read.
        if (r.last == 3) {
            EXPECT_EQ(ppsRecord(3), r.rec20);
        }
    }
}

TEST_F(TextTest, NewPersonStartsFromAnEmptyRecordNotThePreviousOne)
{
    // Row 1 updates Meier (read with all his fields); row 2 is new and
    // carries no qualification or wage of its own.
    writePersonnel({person("10", "Meier", "B1", "Polier", 20, 3, "KS", "MEIER")});
    writeFile(datei(), "Nr\tName\r\n10\tMeier2\r\n30\tNeu\r\n");
    importiere({"Personalnummer <==> Nr", "Name <==> Name"}, optionen(true, false, {2}));
    // The fields that have no column in the file keep their old values.
    EXPECT_EQ(ppsRecord(2), person("10", "Meier2", "B1", "Polier", 20, 3, "KS", "MEIER"));
    EXPECT_EQ(ppsRecord(3), person("30", "Neu"));
}

TEST_F(TextTest, ColumnCaptionsAreComparedTrimmedAndUnmatchedPairsWarned)
{
    writePersonnel({});
    writeFile(datei(), " Nr \tName\r\n30\tA\r\n");
    auto& l = neuerLauf(300, 0, datei(), {"Personalnummer <==> Nr", "Name <==> Name", "Betrieb <==> Werk"});
    // A pair without a column just brings a warning as long as the key has one; the import then
    // runs and leaves that field empty.
    ui.answerMsgBox(forms::vbOK, "´Werk´");
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    EXPECT_EQ(ppsRecord(2), eximtest::neu("30", "A"));
}

TEST_F(TextTest, ImportWithoutKeyColumnIsRefusedBeforeAnyRow)
{
    writePersonnel({});
    writeFile(datei(), "Nr\tName\r\n30\tA\r\n");
    // Two messages come here: the warning about the unmatched caption, as for other fields, and
    // then the refusal, because without the key no row can be assigned to a person.
    ui.answerMsgBox(forms::vbOK, "´Nummer´");
    ui.answerMsgBox(forms::vbOK, "´Personalnummer´ ist keiner Spalte");
    importiere({"Personalnummer <==> Nummer", "Name <==> Name"}, optionen(true, false), false);
    EXPECT_EQ(ppsLast(), 1);
}

TEST_F(TextTest, WageThatIsNoNumberStopsTheImportNamingTheLine)
{
    writePersonnel({});
    writeFile(datei(), "Nr\tLohn\r\n30\t12,5\r\n40\tviel\r\n50\t3\r\n");
    ui.answerMsgBox(forms::vbOK, "Zeile 3");
    importiere({"Personalnummer <==> Nr", "KV-Lohn <==> Lohn"}, optionen(true, false), false);
    EXPECT_EQ(ppsLast(), 2);
    EXPECT_EQ(ppsRecord(2), eximtest::neu("30", "", "", "", 12.5));
}

TEST_F(TextTest, MissingImportFileIsReported)
{
    writePersonnel({});
    auto& l = neuerLauf(300, 0, dir + "FEHLT.TXT", nrName());
    ui.answerMsgBox(forms::vbOK, "FEHLT.TXT");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(l.Abbruch);
}

TEST_F(TextTest, DamagedTextFileGivesMessagesNotACrash)
{
    // NUL bytes and invalid bytes in a header or its lines, a lone CR, a
    // cut last line.
    const struct {
        // The texts with NUL bytes are given with a length, since a plain literal would end at the
        // first NUL. The third case shows that a lone CR ends a line too, for person 30 is stored.
        // In the fourth the cut line lacks the separator that the header has. An empty file ends
        // normally with nothing imported.
        std::string bytes;
        std::vector<std::string> meldungen;
        std::int32_t last;
    } rows[] = {
        {std::string("\x00\x01\xff\xfe", 4), {"´Personalnummer´, ´Name´", "´Personalnummer´ ist keiner"}, 1},
        {std::string("Personalnummer\tName\r\n\x00\x00\x00\r\n", 24), {"Zeile 2"}, 1},
        {"Personalnummer\tName\r30\tA\r\n", {"abgeschlossen"}, 2},
        {"Personalnummer\tName\r\n30", {"Zeile 2"}, 1},
        {"", {"abgeschlossen"}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.bytes.size());
        writePersonnel({});
        writeFile(datei(), r.bytes);
        auto& l = neuerLauf(300, 0, datei(), nrName());
        for (const auto& m : r.meldungen)
            ui.answerMsgBox(forms::vbOK, m);
        auto o = optionen(true, false);
        l.ExImDurchfuehren(o);
        EXPECT_EQ(ppsLast(), r.last);
    }
}

TEST_F(TextTest, RangeLimitsChooseTheExportedRecords)
{
    const struct {
        const char* name;
        std::size_t field;
        // Limits given in the wrong order are swapped. For the name the limit is a set of words:
        // "Bau.Firma" asks for both, in either order, any case and with any of the separators used
        // here, so "bau-firma" fits and "Firma Holz" does not.
        std::string lo, hi;
        std::string nummern;  // exported numbers
    } rows[] = {
        {"no limits", 0, "", "", "10,20,30,40"},
        {"number from 20", 0, "20", "", "20,30,40"},
        {"number 20 to 30", 0, "20", "30", "20,30"},
        {"swapped limits", 0, "30", "20", "20,30"},
        {"word pair", 2, "Bau.Firma", "", "10,30"},
        {"one word, any case", 2, "firma", "", "10,20,30"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        writePersonnel({person("10", "Firma Bau"), person("20", "Firma Holz"), person("30", "bau-firma"),
                        person("40", "Maier")});
        auto& l = neuerLauf(300, 1, datei(), {"Personalnummer"});
        // The limits belong to the run and must be set before it starts; the index is the number
        // of the field, 0 for the personnel number and 2 for the name.
        l.VonNr[r.field] = r.lo;
        l.BisNr[r.field] = r.hi;
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        std::string erwartet = "Personalnummer\t\r\n";
        for (const auto& n : base::Split(r.nummern, ","))
            erwartet += n + "\t\r\n";
        EXPECT_EQ(readFile(datei()), erwartet);
    }
}

TEST_F(TextTest, NumberLimitsCompareAbsoluteValues)
{
    // The wage column read as a number field.
    const struct {
        // The sign is ignored, so -150 passes a lower limit of 100. Limits are inclusive, 10
        // passing an upper limit of 10 and 10.01 not, and are swapped if reversed: 300 lies
        // between 500 and 100. An empty limit sets no bound.
        std::string lo, hi;
        double wert;
        bool genommen;
    } rows[] = {
        {"100", "", -150, true}, {"100", "", 99.5, false}, {"500", "100", 300, true},
        {"1", "", 0, false},     {"", "", 0, true},        {"", "10", 10, true},
        {"", "10", 10.01, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lo + "/" + r.hi + "/" + std::to_string(r.wert));
        writePersonnel({person("10", "A", "", "", r.wert)});
        auto& l = neuerLauf(300, 1, datei(), {"Personalnummer"});
        // Field 4 is the wage; with a number format its limits are compared as numbers.
        l.katalog.FormList[4] = "#,0.00;;\\ \\";
        l.VonNr[4] = r.lo;
        l.BisNr[4] = r.hi;
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        EXPECT_EQ(readFile(datei()), std::string("Personalnummer\t\r\n") + (r.genommen ? "10\t\r\n" : ""));
    }
}

TEST_F(TextTest, LimitThatIsNoNumberEndsTheExportWithItsMessage)
{
    writePersonnel({person("10", "A")});
    auto& l = neuerLauf(300, 1, datei(), {"Personalnummer"});
    l.katalog.FormList[4] = "#,0.00";
    // With a number format in place the limit has to be a number, so the export fails on it before
    // it gets to any record.
    l.VonNr[4] = "abc";
    ui.answerMsgBox(forms::vbOK, "abc");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(l.Abbruch);
    // A failed export writes no file: not even its header line.
    EXPECT_FALSE(std::filesystem::exists(datei()));
}

} // namespace

namespace {

class AbrechnungTest : public eximtest::EximTest {};

TEST_F(AbrechnungTest, BillingRowsCollectInAListGrowingBy50)
{
    std::string text = "Positionsnummer;Abrechnungsmenge\r\n";
    for (int i = 1; i <= 120; ++i)
        text += "01." + std::to_string(1000 + i) + ";" + (i == 7 ? "1.234,50" : std::to_string(i)) + "\r\n";
    eximtest::writeFile(dir + "ABR.TXT", text);
    auto& l = neuerLauf(400, 0, dir + "ABR.TXT",
                        {"Positionsnummer <==> Positionsnummer", "Abrechnungsmenge <==> Abrechnungsmenge"});
    exim::ImportOptionen o{};  // the options dialog is not shown for this kind
    l.ExImDurchfuehren(o);      // and there is no closing message
    // Row n is kept in entry n and entry 0 holds no row. The number of rows therefore comes from
    // the counter, not from the size of the list, which grows ahead of need.
    ASSERT_EQ(l.AbrechnungAnzahl(), 120);
    EXPECT_EQ(l.Abrechnung().size(), 153u);  // 0..50, then up to 51 + 50 and 102 + 50
    EXPECT_EQ(l.Abrechnung()[1].PosNr, "01.1001       ");
    // The amount is kept as text in the spelling of the file, padded to 52 characters, and is not
    // converted to a number here.
    EXPECT_EQ(l.Abrechnung()[7].Menge, eximtest::pad("1.234,50", 52));
    EXPECT_EQ(l.Abrechnung()[120].PosNr, "01.1120       ");
    EXPECT_EQ(l.Abrechnung()[120].Menge, eximtest::pad("120", 52));
}

} // namespace

namespace {

class RessourcenTest : public eximtest::EximTest {};

TEST_F(RessourcenTest, ResourceExportWarnsAndWritesItsHeaderOnly)
{
    // No resource files exist in this system: the records run from 2 to 0.
    const std::int16_t kinds[] = {1, 2, 3};
    for (std::int16_t kind : kinds) {
        SCOPED_TRACE(kind);
        const auto k = exim::KatalogBilden(kind);
        // The captions differ from kind to kind, so they are taken from the catalogue of the kind
        // tested.
        auto& l = neuerLauf(kind, 1, dir + "RES.TXT", {k.FeldNamen[0], k.FeldNamen[1]});
        // The warning comes first. The export still runs to its end, and the second message names
        // the file.
        ui.answerMsgBox(forms::vbOK, "keine weiteren Kosten exportiert werden können!");
        ui.answerMsgBox(forms::vbOK, "RES.TXT");
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        // The captions are converted because the text file is written in the ANSI character set.
        EXPECT_EQ(eximtest::readFile(dir + "RES.TXT"), base::toAnsi(k.FeldNamen[0] + "\t" + k.FeldNamen[1] + "\t\r\n"));
    }
}

} // namespace
