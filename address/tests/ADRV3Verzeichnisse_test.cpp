// The branch directory, the assignment tables with their picker and the
// country table.
#include "AdressTestSupport.h"

#include "address/ADRZuOrdFrm.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"

using adrtest::AdressTest;
using adrtest::errorOf;
using adrtest::i16;
using adrtest::i32;

// Checks how the address class stores and reads three kinds of lookup table, using real files in
// the fixture's temporary folder. The branch directory is written with PutBRA, then compared with
// the raw bytes of record 2 and its block and with what GetBRA and GetBrBez return. Assignment
// tables come from ADRZuOd.INI and end up in name lists, a tree and the modal picker. Country
// names come from a semicolon-separated file whose columns are picked by two registry settings.
// Files and settings are put in place before the calls that read them, and message box answers are
// queued before the call that raises the box.
TEST_F(AdressTest, BranchDirectoryRoundTripWithItsWidths)
{
    auto& a = open();
    address::Tabelle<3> t;
    a.GetBRA(t);
    EXPECT_EQ(t.size(), 1u);  // rows 0..0 only
    // With the directory still empty, GetBrNrBez must leave the caller's row as it is; the filler
    // text would show any overwriting.
    address::Tabelle<2> alle(1, {"", "vorher", "vorher"});
    a.BRAVerzInit();
    a.GetBrNrBez(alle);
    EXPECT_EQ(alle[0][1], "vorher");  // left alone
    EXPECT_EQ(a.GetBrBez("12"), "");

    address::Tabelle<3> neu(3);
    // Number and name are longer than their fields on purpose: "12345678" is cut to 6 characters
    // and the 60 N to 50.
    neu[1] = {"", "12345678", std::string(60, 'N'), "Notiz"};
    neu[2] = {"", "40", "Holzbau", ""};
    a.PutBRA(neu);
    const std::string zwei = record(2);
    const std::int32_t start = i32(zwei, 0);
    // Row 0 is not stored, so a table of size 3 gives a count of 2.
    EXPECT_EQ(i16(zwei, 4), 2);
    EXPECT_EQ(zwei.substr(6, 762), std::string(762, '\0'));
    const std::string b1 = block(start);
    EXPECT_EQ(b1[10], 'B');
    EXPECT_EQ(b1.substr(11, 6), "123456");  // no owner key: data from byte 11
    EXPECT_EQ(b1.substr(17, 50), std::string(50, 'N'));
    EXPECT_EQ(b1.substr(67, 200), "Notiz" + std::string(195, ' '));
    // The fields end at 11 + 6 + 50 + 200 = 267, which leaves 384 - 267 = 117 zero bytes in the
    // block.
    EXPECT_EQ(b1.substr(267), std::string(117, '\0'));
    a.GetBRA(t);
    ASSERT_EQ(t.size(), 3u);
    // GetBRA hands the fields back padded to their full width, while GetBrBez strips the padding
    // from the name.
    EXPECT_EQ(t[2][1], "40    ");
    EXPECT_EQ(t[2][2], "Holzbau" + std::string(43, ' '));
    EXPECT_EQ(t[2][3], std::string(200, ' '));
    EXPECT_EQ(a.GetBrBez("40 "), "Holzbau");  // a trailing blank finds it
    EXPECT_EQ(a.GetBrBez(" 40"), "");         // a leading one does not
    a.PutBRA(address::Tabelle<3>(1));        // rows 1..0: an empty directory
    EXPECT_EQ(i32(record(2), 0), 0);
    EXPECT_EQ(i16(record(2), 4), 0);
}

// PutBRA may change only the first 768 bytes of record 2. The last 128 are marked directly in the
// file, and a one-row directory is then written over the record.
TEST_F(AdressTest, RecordTwoKeepsItsTailWhenTheDirectoryIsWritten)
{
    auto& a = open();
    a.CloseADR();
    std::string bytes = adrBytes();
    // Record 2 starts at byte 896, so the marks land on file bytes 1664 to 1791.
    for (std::size_t i = 768; i < 896; ++i)
        bytes[896 + i] = 'Z';
    adrtest::writeFile(dir + "STAMM___.ADR", bytes);
    // open() replaces the fixture's instance and destroys the first one, so the reference a
    // dangles from here on and only b may be used.
    auto& b = open();
    address::Tabelle<3> neu(2);
    neu[1] = {"", "1", "Erdbau", ""};
    b.PutBRA(neu);
    EXPECT_EQ(record(2).substr(768), std::string(128, 'Z'));
}

TEST_F(AdressTest, DuplicateBranchNumbersAreReportedOnceEachAndTheFirstWins)
{
    auto& a = open();
    address::Tabelle<3> neu(4);
    neu[1] = {"", "12", "Beton", ""};
    neu[2] = {"", "12", "Holz", ""};
    neu[3] = {"", "12", "Stahl", ""};
    // The box names the row that repeats a number, not the one that had it first, so three rows
    // with number 12 give two boxes.
    ui.answerMsgBox(forms::vbOK, "Branche 12 Holz doppelt vorhanden!");
    ui.answerMsgBox(forms::vbOK, "Branche 12 Stahl doppelt vorhanden!");
    a.PutBRA(neu);
    EXPECT_EQ(a.GetBrBez("12"), "Beton");
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Achtung");
    // 0x70 masks the icon bits of the box style; 48 is the exclamation icon.
    EXPECT_EQ(boxes[0].style & 0x70, 48);
}

// ---- assignment tables ------------------------------------------------------

class ZuordnungTest : public AdressTest {
protected:
    // The file is ANSI, as every settings file of the program.
    void writeIni(const std::string& text) { adrtest::writeFile(dir + "ADRZuOd.INI", base::toAnsi(text)); }
};

TEST_F(ZuordnungTest, TablesAreReadFromTheSection)
{
    auto& a = open();
    std::vector<std::string> namen{"unverändert"};
    // -1 tells a missing file from a missing count, which gives 0 further down.
    EXPECT_EQ(a.GetZuordBez("ADRESSEN", namen), -1);  // no file
    EXPECT_EQ(namen.size(), 1u);
    writeIni("[ADRESSEN]\r\nAnzahlzeilen= 3 \r\nZ01=Gebiet|Nord|Süd\r\nZ02=Ohne Einträge\r\n"
             "Z03=  Größe |klein| mittel |groß  \r\n[ANSPRECHPERSONEN]\r\nZ01=Rolle|Chef\r\n");
    EXPECT_EQ(a.ZuordIniFile(), dir + "ADRZuOd.INI");
    EXPECT_EQ(a.GetZuordBez("ADRESSEN", namen), 3);
    // Slot 0 is an empty filler, so a table's number is also its index. Names lose their outer
    // blanks.
    EXPECT_EQ(namen, (std::vector<std::string>{"", "Gebiet", "Ohne Einträge", "Größe"}));
    EXPECT_EQ(a.GetZuordBez("ANSPRECHPERSONEN", namen), 0);  // no count
    std::vector<std::string> wahl{"alt"};
    a.GetZuordWahl("ADRESSEN", "Größe", wahl);
    // Blanks inside the line belong to the entry, as " mittel " shows; "groß" lost its blanks
    // because they stood at the end of the line.
    EXPECT_EQ(wahl, (std::vector<std::string>{"", "klein", " mittel ", "groß"}));
    std::vector<std::string> unverändert{"alt"};
    a.GetZuordWahl("ADRESSEN", "größe", unverändert);  // case matters
    EXPECT_EQ(unverändert, std::vector<std::string>{"alt"});
    a.GetZuordWahl("ADRESSEN", "Ohne Einträge", unverändert);
    EXPECT_EQ(unverändert.size(), 1u);  // a name without entries: an empty list
    forms::FormRef<address::ADRZuOrdFrm> f;
    comctl::TreeView& baum = f->SmartUI;
    a.GetZuordTab("ADRESSEN", baum);
    // Heads and entries share one running index: Gebiet is 1, Nord and Süd are 2 and 3, and the
    // next head is 4.
    ASSERT_EQ(baum.Nodes().Count(), 3 + 2 + 0 + 3);
    EXPECT_EQ(baum.Nodes().Item(1).Text(), "Gebiet");
    EXPECT_EQ(baum.Nodes().Item(1).Children(), 2);
    EXPECT_EQ(baum.Nodes().Item(4).Text(), "Ohne Einträge");
    EXPECT_EQ(baum.Nodes().Item(4).Children(), 0);
}

TEST_F(ZuordnungTest, CountsAboveTenAreCutWithAMessageAndOthersReadAsZero)
{
    auto& a = open();
    std::string ini = "[ADRESSEN]\r\nAnzahlzeilen=12\r\n";
    for (int n = 1; n <= 12; ++n)
        ini += "Z" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "=T" + std::to_string(n) + "|a\r\n";
    // The comma is the decimal sign of the fixture's de_AT locale, yet 3,5 is not rounded or cut
    // to a whole number: the count reads as 0 and Z01 is ignored.
    ini += "[ANSPRECHPERSONEN]\r\nAnzahlzeilen=3,5\r\nZ01=x|y\r\n";
    writeIni(ini);
    std::vector<std::string> namen;
    ui.answerMsgBox(forms::vbOK, "Maximal 10 Zuordnungen möglich!");
    EXPECT_EQ(a.GetZuordBez("ADRESSEN", namen), 10);
    EXPECT_EQ(namen.back(), "T10");
    ui.answerMsgBox(forms::vbOK, "Maximal 10 Zuordnungen möglich!");  // on every call
    std::vector<std::string> wahl;
    // The count is read again here, which brings up the second box. T11 lies beyond the cut at 10,
    // so it is not found and the list stays empty.
    a.GetZuordWahl("ADRESSEN", "T11", wahl);
    EXPECT_TRUE(wahl.empty());
    EXPECT_EQ(a.GetZuordBez("ANSPRECHPERSONEN", namen), 0);
}

TEST_F(ZuordnungTest, PickerTakesBackTheChosenEntries)
{
    auto& a = open();
    writeIni("[ADRESSEN]\r\nAnzahlzeilen=3\r\nZ01=Gebiet|Nord|Süd\r\nZ02=Art|A|B|A\r\nZ03=Größe|klein|groß\r\n");
    // Plays one pass through the picker: ten values in, the user's steps while the modal Show
    // blocks, ten values out. A shorter initializer leaves the remaining values 0.
    auto run = [&](std::array<std::int16_t, 10> in, const std::function<void(address::ADRZuOrdFrm&)>& user) {
        forms::FormRef<address::ADRZuOrdFrm> f;
        f->setPcADR(&a);
        f->setPSektion("ADRESSEN");
        f->InitZuoArray();
        // The values belong to the class, not to one form, since pZuo and setPZuo also work
        // without a form. Setting all ten keeps the results of an earlier run out of this one.
        for (int n = 1; n <= 10; ++n)
            f->setPZuo(n, in[std::size_t(n - 1)]);
        ui.onShow<address::ADRZuOrdFrm>("ADRZuOrdFrm", user);
        f->Show(forms::vbModal);
        std::array<std::int16_t, 10> out{};
        for (int n = 1; n <= 10; ++n)  // read after the picker has unloaded
            out[std::size_t(n - 1)] = address::ADRZuOrdFrm::pZuo(n);
        return out;
    };
    // OK: tables 4..10 become 0; the second "A" of table 2 wins; a stored
    // value beyond table 3's entries names nothing and stays.
    auto out = run({2, 1, 7, 5, 5, 5, 5, 5, 5, 5}, [&](address::ADRZuOrdFrm& f) {
        EXPECT_EQ(f.Caption(), "Zuordnungen");
        // Tree items 1 to 3 are Gebiet with its entries, 4 to 7 Art and 8 to 10 Größe.
        EXPECT_EQ(f.SmartUI.Nodes().Item(1).Text(), "Gebiet: Süd");
        EXPECT_EQ(f.SmartUI.Nodes().Item(4).Text(), "Art: A");
        EXPECT_EQ(f.SmartUI.Nodes().Item(8).Text(), "Größe");
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(out, (std::array<std::int16_t, 10>{2, 3, 7, 0, 0, 0, 0, 0, 0, 0}));
    // Choosing an entry, then Esc (which accepts as OK does).
    out = run({1, 0, 0}, [&](address::ADRZuOrdFrm& f) {
        f.SmartUI.Nodes().Item(9).EnsureVisible();
        // Item 10 is the second entry under head 8, hence the 2 expected in out[2].
        f.SmartUI.NodeClick(f.SmartUI.Nodes().Item(10));  // "groß"
        EXPECT_EQ(f.SmartUI.Nodes().Item(8).Text(), "Größe: groß");
        ui.press(f, forms::vbKeyEscape);
    });
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 2);
    // Cancel gives the values back as they came.
    out = run({1, 2, 1, 4, 4, 4, 4, 4, 4, 9}, [&](address::ADRZuOrdFrm& f) {
        // Item 3 is Süd, which would turn table 1 from 1 into 2. Cancel drops that choice and also
        // spares tables 4 to 10 the reset to 0 that OK makes.
        f.SmartUI.NodeClick(f.SmartUI.Nodes().Item(3));
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(out, (std::array<std::int16_t, 10>{1, 2, 1, 4, 4, 4, 4, 4, 4, 9}));
    // Valid numbers are 1 to 10; the neighbours on both sides raise error 9, subscript out of
    // range.
    EXPECT_EQ(errorOf([&] { address::ADRZuOrdFrm::setPZuo(11, 1); }), 9);
    EXPECT_EQ(errorOf([&] { (void)address::ADRZuOrdFrm::pZuo(0); }), 9);
}

// ---- country codes ----------------------------------------------------------

class LänderTest : public AdressTest {
protected:
    void table(const std::string& utf8)
    {
        adrtest::writeFile(dir + "ADR_Ländercodes.csv", base::toAnsi(utf8));
    }
    // The screen language decides name kind 1 of GetLänderCodeName, the print language kind 2.
    void languages(const std::string& screen, const std::string& print)
    {
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_Sprache",
                           base::Variant(screen));
        core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, "Korvane_PRNSprache",
                           base::Variant(print));
    }
};

TEST_F(LänderTest, ColumnsFollowTheLanguageSettings)
{
    // Austria heads columns 1 and 3 with different names below, so the result shows which one is
    // used. The X row ends after column 2 and has nothing for column 3.
    table("Code;Austria;England;Austria\r\nAT; Österreich ;Austria;Ö2\r\nDEU;Deutschland;Germany;D2\r\n"
          "X;Irgendwo;Somewhere\r\n");
    languages("Austria", "England");
    address::ADRV3Cls a;
    ASSERT_EQ(a.länderTabelle().size(), 3u);
    EXPECT_EQ(a.GetLänderCodeName(1, "AT"), "Ö2");  // the later "Austria" column
    EXPECT_EQ(a.GetLänderCodeName(2, "AT"), "Austria");
    EXPECT_EQ(a.GetLänderCodeName(1, "DE"), "D2");  // three characters: the first two
    EXPECT_EQ(a.GetLänderCodeName(1, "X "), "");    // short line: no field, empty name
    EXPECT_EQ(a.GetLänderCodeName(2, "X "), "Somewhere");
    EXPECT_EQ(a.GetLänderCodeName(2, "X"), "");     // the code is "X " with its blank
    EXPECT_EQ(a.GetLänderCodeName(3, "AT"), "");
    EXPECT_EQ(a.GetLänderCodeName(1, ""), "");
    EXPECT_EQ(a.GetLänderIDName("ö2"), "AT");       // case folded, umlauts included
    EXPECT_EQ(a.GetLänderIDName("Austria"), "");    // print names are not searched
    // Kind 3 is neither screen nor print: the codes are still listed, but with empty names.
    auto t = a.GetLänderCodeTabelle(3);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].first, "DE");
    EXPECT_EQ(t[1].second, "");
    languages("Tschechien", "");  // not among the heads: column 1
    address::ADRV3Cls b;
    EXPECT_EQ(b.GetLänderCodeName(1, "AT"), "Österreich");
}

TEST_F(LänderTest, AMissingFileGivesAnEmptyTableAndLongFilesAreCut)
{
    {
        address::ADRV3Cls a;
        EXPECT_TRUE(a.GetLänderCodeTabelle(1).empty());
        EXPECT_EQ(a.GetLänderIDName("Österreich"), "");
    }
    std::string csv = "Code;Austria\r\n";
    // The codes run from 10 to 99 and repeat after 90 rows, so the limit of 500 counts rows,
    // duplicates included.
    for (int i = 0; i < 600; ++i)
        csv += std::to_string(10 + i % 90) + ";Land " + std::to_string(i) + "\r\n";
    table(csv);
    languages("Austria", "Austria");
    address::ADRV3Cls a;
    EXPECT_EQ(a.GetLänderCodeTabelle(1).size(), 500u);
    table("Code;Austria\r\n");
    address::ADRV3Cls b;
    EXPECT_TRUE(b.GetLänderCodeTabelle(1).empty());
}

TEST_F(LänderTest, TheShippedTableNamesTheProgramsLanguagesAndItsCountries)
{
    const std::string shipped = adrtest::readFile(std::string(CUSTRA_BINARY_DIR) + "/bin/ADR_Ländercodes.csv");
    ASSERT_FALSE(shipped.empty());
    // The heads are plain ASCII, so the raw ANSI bytes can be compared with the literal.
    EXPECT_EQ(shipped.substr(0, shipped.find("\r\n")), "Code;Austria;Deutschland;England;Tschechien;Russland;Slowakai");
    EXPECT_EQ(shipped.find('\n') - 1, shipped.find('\r'));  // CR LF
    table(base::fromAnsi(shipped));
    languages("Austria", "England");
    address::ADRV3Cls a;
    EXPECT_GT(a.länderTabelle().size(), 200u);
    EXPECT_EQ(a.GetLänderCodeName(1, "AT"), "Österreich");
    EXPECT_EQ(a.GetLänderCodeName(2, "AT"), "Austria");
    EXPECT_EQ(a.GetLänderIDName("deutschland"), "DE");
}

// The mark before the first dash becomes the country code, and the text up to the next dash stays
// as postcode: "D-1-2" gives DE and "1". CH is cut off too but leaves the country empty. Where a
// country is already set, as in A5, the postcode is not touched.
TEST_F(LänderTest, MigrationMovesTheCountryMarkOutOfThePostcode)
{
    auto& a = open();
    struct Case {
        const char* match;
        const char* lnd;
        const char* plz;
        const char* wantLnd;
        const char* wantPlz;
    } cases[] = {
        {"A1", "", "A-1010", "AT", "1010   "}, {"A2", "", "CH-8000", "", "8000   "},
        {"A3", "", "D-1-2", "DE", "1      "},  {"A4", "", "1010", "", "1010   "},
        {"A5", "DE", "A-1010", "DE", "A-1010 "}, {"A6", "", "CZ-110", "CZ", "110    "},
    };
    for (const auto& c : cases) {
        // add() makes the new address the current record, so the setters below fill it and PutADR
        // writes it.
        add(c.match);
        a.setLndKen(c.lnd);
        a.setPLZ(c.plz);
        a.PutADR();
    }
    a.KonvertLänderCode();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].match);
        // Record 2 is the branch directory; the addresses follow from record 3 in the order they
        // were added.
        const std::string r = record(std::int32_t(3 + i));
        EXPECT_EQ(base::RTrim(r.substr(777, 2)), cases[i].wantLnd);
        EXPECT_EQ(r.substr(242, 7), cases[i].wantPlz);
    }
}
