// Text gaps: marker forms, the row list of a position and its base
// position with the numbering checks, the stored "Ü" bytes, the filled-in
// text, and damaged stored lists.
#include "lv/SetTexte2SS.h"

#include "lv/tests/LVTestSupport.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace {

using lvtest::LVTest;

// Exercises lv::SetTexte2SS, whose first argument picks the work: 1 loads a stored row list, 2
// stores it, 3 builds rows from the markers in the texts, 4 fills the stored values into a text.
// Rows and chain numbers are counted from 1, and entry 1 of the chain holds the list's first
// block. The fixture keeps channels, last record numbers, rows and arguments as shared state, so
// lv() has to lay out and open the two files before a mode is run. Messages gather in dialogs
// until a test clears them.
constexpr char kUe = '\xDC';  // "Ü" in the ANSI code page

// Holds everything a call reads or changes as members, so a test can look at rows, chain and
// arguments afterwards. The helpers reset rows and arguments before they call.
class SetTexte2SSTest : public LVTest {
protected:
    // An LV with the given records and an empty text file, both open.
    void lv(const std::vector<std::string>& saetze, const std::vector<std::string>& bloecke = {})
    {
        // A test may call lv() several times; the channels of the previous round are closed before
        // their files are overwritten.
        enginetest::closeAllChannels();
        writeFile(plv(), lvDatei(saetze));
        writeFile(plt(), blockDatei(bloecke));
        lvKanal = oeffne("Bau.PLV", 102, lvLetzter);
        pltKanal = oeffne("Bau.PLT", 200, pltLetzter);
        ASSERT_GT(lvKanal, 0);
        ASSERT_GT(pltKanal, 0);
    }
    // Mode 3 for record satzNr with own text; rows start as "-".
    int16_t bauen(int32_t satzNr, const std::string& text, bool* fehler = nullptr)
    {
        // 1001 entries give the usable rows 1 to 1000. A "-" that is still there afterwards marks
        // a row the call did not touch.
        rows.assign(1001, {"-", "-"});
        args = {};
        args.text = text;
        args.lvKanal = lvKanal;
        args.lvLetzterSatz = lvLetzter;
        args.satzNr = satzNr;
        args.fehler = fehler;
        // A start value that is no row count: 0 means the numbering was refused, while -7 means
        // the count was not set at all.
        int16_t n = -7;
        lv::SetTexte2SS(3, "POS", pltKanal, pltLetzter, rows, kette, n, args);
        return n;
    }
    // Mode 4 over the list stored in block 2 for a position of kind art
    // with short text kurz; the row count comes back in m.
    std::string fuelleMitListe(const std::string& text, const std::string& art, const std::string& kurz, int16_t& m)
    {
        rows.assign(1001, {"", ""});
        std::vector<int32_t> k(1002, 0);
        // Block 1 of the text file is its header, so the first block given to lv() has the number
        // 2.
        k[1] = 2;
        args = {};
        args.text = text;
        args.posArt = art;
        args.kurztext = kurz;
        m = 0;
        lv::SetTexte2SS(4, "0101", pltKanal, pltLetzter, rows, k, m, args);
        return args.text;
    }
    int16_t lvKanal = 0, pltKanal = 0;
    int32_t lvLetzter = 0, pltLetzter = 0;
    lv::LueckenZeilen rows;
    std::vector<int32_t> kette = std::vector<int32_t>(1002, 0);
    lv::LueckenArgs args;
};

TEST_F(SetTexte2SSTest, MarkerForms)
{
    lv({lvSatz("  ", "01")});
    struct Case {
        std::string text, code;
    };
    // A marker is "&" with three or five digits directly behind it. Exactly four digits count as
    // none, and of seven the first five are taken. In "&&010" the first "&" is passed over and the
    // second one starts the marker.
    const Case cases[] = {
        {"&123x", "123"},  {"&12345", "12345"}, {"&1234x", "-"}, {"&12x", "-"},   {"& 12", "-"},
        {"a &123", "123"}, {"&&010", "010"},    {"&01", "-"},    {"&1234567", "12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Codes such as 123 do not begin the numbering at 01. With the flag passed, that goes into
        // it rather than into a message, and the row is filled all the same.
        bool fehler = false;
        bauen(41, c.text, &fehler);
        EXPECT_EQ(rows[1][0], c.code);
    }
    EXPECT_TRUE(dialogs.myMsgs.empty());
}

TEST_F(SetTexte2SSTest, RowsOfBasePositionAndOwnTextsWithChecks)
{
    // 41 a heading, 42 the base position "01" (short text with a marker,
    // long text "L" with a type digit 5), 43 an ordinary position "0101".
    const std::string lang = "Lang &025 Text";
    std::string gp = lvSatz("GP", "01", "Basis &010");
    // Links the long text: the four bytes at 225 hold the first block of the "L" chain, here block
    // 2.
    gp.replace(225, 4, le32(2));
    const std::vector<std::string> saetze = {lvSatz("LG", "0"), gp, lvSatz("  ", "0101", "eigener")};
    const std::vector<std::string> l = {block(1, 0, 1, 'L', pad("01", 14), lang)};

    struct Case {
        std::string text;
        int16_t anzahl;
        std::vector<std::string> codes;
        int32_t meldung;
        std::vector<std::string> felder;
    };
    // The first two digits are the gap's number, the third its type. The base position supplies 01
    // and 02, so 03 and 04 may follow. "&040" alone skips 03, and the message names the last
    // number and the expected one. "&035" has the right number, but its type digit 5 is refused in
    // the position's own text, although the base row 025 has it.
    const Case cases[] = {
        {"&030 und &040", 4, {"010GP", "025GP", "030", "040"}, 0, {}},
        {"&040", 0, {"010GP", "025GP", "040"}, 19025, {"POS", "02", "03"}},
        {"&035", 0, {"010GP", "025GP", "035"}, 19030, {"POS"}},
        {"", 2, {"010GP", "025GP"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        lv(saetze, l);
        // lv() does not empty the collected messages, and the checks below count those of a single
        // case.
        dialogs.myMsgs.clear();
        // Records start at 41, so 43 is the position "0101". When the numbering is refused the
        // count is 0, yet the rows found so far stay filled.
        EXPECT_EQ(bauen(43, c.text), c.anzahl);
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(rows[i + 1][0], c.codes[i]) << "row " << i + 1;
            EXPECT_EQ(rows[i + 1][1], "");
        }
        // The row behind the last expected one must be untouched, so no extra gap was taken.
        EXPECT_EQ(rows[c.codes.size() + 1][0], "-");
        if (c.meldung == 0) {
            EXPECT_TRUE(dialogs.myMsgs.empty());
        } else {
            ASSERT_EQ(dialogs.myMsgs.size(), 1u);
            EXPECT_EQ(dialogs.myMsgs[0].text, c.meldung);
            EXPECT_EQ(dialogs.myMsgs[0].title, 780);
            EXPECT_EQ(dialogs.myMsgs[0].options, 48);
            EXPECT_EQ(dialogs.myMsgs[0].fields, c.felder);
        }
    }
}

TEST_F(SetTexte2SSTest, OwnGapAfterTheBaseRowMustContinueItsNumbering)
{
    lv({lvSatz("GP", "01", "&010"), lvSatz("  ", "0101")});
    EXPECT_EQ(bauen(42, "&020 und &030"), 3);
    EXPECT_EQ(rows[1][0], "010GP");
    EXPECT_EQ(rows[2][0], "020");
    EXPECT_EQ(rows[3][0], "030");
    EXPECT_TRUE(dialogs.myMsgs.empty());
    // Here the base position ends at 01, so "&030" leaves out 02: the message names 01 as the last
    // number and 02 as the expected one.
    EXPECT_EQ(bauen(42, "&030"), 0);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 19025);
    EXPECT_EQ(dialogs.myMsgs[0].fields, (std::vector<std::string>{"POS", "01", "02"}));
}

TEST_F(SetTexte2SSTest, BrokenChainOfTheBaseLongTextIsReportedNotFollowed)
{
    // The "L" chain announces two blocks; its second block points back to
    // the first.
    std::string gp = lvSatz("GP", "01", "&010");
    gp.replace(225, 4, le32(2));
    // Block 2 names block 3 as its next, and block 3 names block 2 again. Followed blindly, this
    // chain would have no end.
    lv({gp, lvSatz("  ", "0101")},
       {block(2, 3, 1, 'L', pad("01", 14), "&020"), block(2, 2, 2, 'L', pad("01", 14), "mehr")});
    bool fehler = false;
    // The rows are 010GP, 020GP and 030. The "&020" from the first block keeps the numbering
    // whole, so "&030" is accepted in spite of the damage.
    EXPECT_EQ(bauen(42, "&030", &fehler), 3);
    // The flag stands for wrong numbering; chain damage is reported through a box of its own
    // instead.
    EXPECT_FALSE(fehler);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "T1110");
    EXPECT_EQ(dialogs.boxes[0].text.substr(0, 3), "F00") << dialogs.boxes[0].text;
    EXPECT_EQ(rows[2][0], "020GP");  // the blocks read before the damage count
}

TEST_F(SetTexte2SSTest, WithoutBasePositionTheFirstGapMustBeOne)
{
    // A heading ends the search; a base position whose number the position
    // does not contain is none.
    const std::vector<std::vector<std::string>> lvs = {
        {lvSatz("  ", "0101")},
        {lvSatz("GP", "02", "&010"), lvSatz("  ", "0101")},
        {lvSatz("GP", "01", "&010"), lvSatz("OG", "01"), lvSatz("  ", "0101")},
    };
    for (const auto& s : lvs) {
        SCOPED_TRACE(s.size());
        lv(s);
        dialogs.myMsgs.clear();
        // 40 plus the number of records is the last record, which is the position "0101" in all
        // three layouts. In the second, base number "02" does not fit "0101"; in the third, the
        // "OG" heading lies in between.
        EXPECT_EQ(bauen(40 + int32_t(s.size()), "Text &020"), 0);
        EXPECT_EQ(rows[1][0], "020");
        ASSERT_EQ(dialogs.myMsgs.size(), 1u);
        EXPECT_EQ(dialogs.myMsgs[0].text, 19020);
        EXPECT_EQ(dialogs.myMsgs[0].fields, (std::vector<std::string>{"POS", "01"}));
    }
    // The error flag instead of the message.
    bool fehler = false;
    // The LV of the last round is still open; 42 is its "OG" heading, whose own text is held to
    // the same rule.
    EXPECT_EQ(bauen(41 + 1, "&020", &fehler), 0);
    EXPECT_TRUE(fehler);
    // Still the one message from the last round: with the flag passed, no second one was added.
    EXPECT_EQ(dialogs.myMsgs.size(), 1u);
}

TEST_F(SetTexte2SSTest, RecordNumberOutsideTheLVIsBroughtIntoRange)
{
    lv({lvSatz("  ", "01"), lvSatz("  ", "02")});
    // One below the first record and, further down, one above the last: args.satzNr is set to the
    // nearest record, but the count stays -7 and no row is built. The caller has to call again
    // with the corrected number.
    EXPECT_EQ(bauen(40, "&010"), -7);
    EXPECT_EQ(args.satzNr, 41);
    EXPECT_EQ(bauen(43, "&010"), -7);
    EXPECT_EQ(args.satzNr, 42);
    EXPECT_EQ(rows[1][0], "-");
}

TEST_F(SetTexte2SSTest, StoresTheRowListBytesAndLoadsThemBack)
{
    lv({});
    rows.assign(1001, {"", ""});
    // The trailing blank is cut off before storing, in the file and also in the caller's row, so
    // the stored length is 5 and not 6.
    rows[1] = {"010GP", "Beton "};
    rows[2] = {"020", ""};
    int16_t n = 2;
    lv::SetTexte2SS(2, "0101", pltKanal, pltLetzter, rows, kette, n, args);
    EXPECT_EQ(kette[1], 2);
    EXPECT_EQ(rows[1][1], "Beton");
    const std::string f = readFile(plt());
    // A row is stored as a four-byte value length, the code padded to 5 characters and the value.
    // An empty value has length 0 and the next row follows at once; these two rows take 14 and 9
    // bytes.
    const std::string liste = le32(5) + "010GP" + "Beton" + le32(0) + "020  ";
    // The text file was empty apart from its header, so the list lands in block 2, which begins at
    // byte 128.
    EXPECT_EQ(f.substr(128, 128), block(1, 0, 1, kUe, pad("0101", 14), liste));

    lv::LueckenZeilen r(1001, {"x", "x"});
    int16_t m = -1;
    std::vector<int32_t> k(1002, 0);
    k[1] = 2;
    lv::SetTexte2SS(1, "0101", pltKanal, pltLetzter, r, k, m, args);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(r[1][0], "010GP");
    EXPECT_EQ(r[1][1], "Beton");
    // Just the three digits are compared; whether the padding comes back with the code is left
    // open.
    EXPECT_EQ(r[2][0].substr(0, 3), "020");
    EXPECT_EQ(r[2][1], "");
    EXPECT_EQ(r[3][0], "x");

    // No rows: detached, nothing written.
    n = 0;
    // With no rows the chain entry is set to 0, which detaches the list; the old block stays in
    // the file unchanged.
    lv::SetTexte2SS(2, "0101", pltKanal, pltLetzter, rows, kette, n, args);
    EXPECT_EQ(kette[1], 0);
    EXPECT_EQ(readFile(plt()), f);
}

TEST_F(SetTexte2SSTest, ListLongerThanThousandBlocksIsRefusedAndTheOldOneStaysReadable)
{
    lv({}, {block(1, 0, 1, kUe, pad("0101", 14), le32(4) + "010  " + "alt!")});
    const std::string vorher = readFile(plt());
    rows.assign(1001, {"", ""});
    // 1000 rows of 4 + 5 + 100 bytes make 109000 bytes. A block has 103 bytes left for the list
    // after its 11-byte head and the 14-byte key, so 1059 blocks would be needed.
    for (int i = 1; i <= 1000; ++i)
        rows[std::size_t(i)] = {"010", std::string(100, 'v')};
    int16_t n = 1000;
    kette[1] = 2;
    lv::SetTexte2SS(2, "0101", pltKanal, pltLetzter, rows, kette, n, args);
    // -1 tells a refused list from 0, which means no list. The caller's link to the old list is
    // gone from kette, so the check below reads it through a chain of its own.
    EXPECT_EQ(kette[1], -1);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 18995);
    EXPECT_EQ(dialogs.myMsgs[0].fields, (std::vector<std::string>{"0101"}));
    // Byte for byte as before: the refusal leaves no half-written list behind.
    EXPECT_EQ(readFile(plt()), vorher);
    std::vector<int32_t> k(1002, 0);
    k[1] = 2;
    int16_t m = 0;
    lv::SetTexte2SS(1, "0101", pltKanal, pltLetzter, rows, k, m, args);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(rows[1][1], "alt!");
    // More rows than the row array holds: refused.
    n = 1001;
    EXPECT_THROW(lv::SetTexte2SS(2, "0101", pltKanal, pltLetzter, rows, kette, n, args), base::RuntimeError);
}

TEST_F(SetTexte2SSTest, DamagedListsAreErrorsNamingFileAndBlock)
{
    const std::string owner = pad("0101", 14);
    struct Case {
        const char* name;
        std::string payload;
    };
    // In the third case a sound first row with the value "a" is followed by three bytes, one too
    // few for a length. The fourth length is 2147483647, the largest a signed 32-bit number can
    // hold, so adding an offset to it in that type would overflow.
    const Case cases[] = {
        {"length past the text", le32(50) + "010  " + "kurz"},
        {"negative length", le32(-3) + "010  " + "abc"},
        {"length cut off", le32(1) + "010  " + "a" + std::string("\x02\x00", 2) + "X"},
        {"huge length", std::string("\xFF\xFF\xFF\x7F", 4) + "010  x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lv({}, {block(1, 0, 1, kUe, owner, c.payload)});
        lv::LueckenZeilen r(1001, {"x", "x"});
        int16_t m = 9;
        std::vector<int32_t> k(1002, 0);
        k[1] = 2;
        try {
            lv::SetTexte2SS(1, "0101", pltKanal, pltLetzter, r, k, m, args);
            // Reached just when the call did not throw; without this line a damaged list that was
            // accepted would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 62);
            EXPECT_NE(std::string(e.what()).find("Bau.PLT: Satz 2"), std::string::npos) << e.what();
        }
        // Count and rows keep their start values, even where the first row was sound: a damaged
        // list is not handed over in part.
        EXPECT_EQ(m, 9);
        EXPECT_EQ(r[1][0], "x");
    }
}

// Starts from a stored list of two rows, the base position's 01 with the value "Beton" and an own
// gap 02 without a value, so that filled and open gaps can be seen side by side.
class FillInTest : public SetTexte2SSTest {
protected:
    void SetUp() override
    {
        SetTexte2SSTest::SetUp();
        // The same byte form that mode 2 writes: length, code in 5 characters, value.
        const std::string liste = le32(5) + "010GP" + "Beton" + le32(0) + "020  ";
        lv({}, {block(1, 0, 1, kUe, pad("0101", 14), liste)});
    }
    // Runs mode 4 and returns the filled text; the row count and args stay in the fixture for
    // further checks. start is the first block of the list.
    std::string fuellen(const std::string& text, const std::string& art, bool fragen, int32_t start = 2)
    {
        rows.assign(1001, {"", ""});
        std::vector<int32_t> k(1002, 0);
        k[1] = start;
        args = {};
        args.text = text;
        args.posArt = art;
        args.kurztext = "kurz";
        args.fragen = fragen;
        n = 0;
        lv::SetTexte2SS(4, "0101", pltKanal, pltLetzter, rows, k, n, args);
        return args.text;
    }
    int16_t n = 0;
};

// Stands in for the owner that asks for a gap's value. It notes the question and supplies no
// value, so the gap stays open in the result.
class Befrager : public lv::SSOwner {
public:
    std::vector<std::string> fragen;
    void SetTexte2SS(const std::string& art, const std::string& typ, const std::string& nr) override
    {
        fragen.push_back(art + "/" + typ + "/" + nr);
    }
};

TEST_F(FillInTest, FillsGapsHeadedByTheBasePositionsValues)
{
    Befrager b;
    // The global points to a local object, so it is set back to null at the end of the test,
    // before b ceases to exist.
    lv::gSSOwner = &b;
    struct Case {
        std::string text, art;
        bool fragen;
        std::string ergebnis;
        int16_t gefragt;
        std::vector<std::string> fragenErwartet;
    };
    const std::string punkte43(43, '.');
    // Rows are matched by the gap's number, so "&021" finds row 020. An empty value gives 43 dots.
    // Type 0 asks just when fragen is set, types 1 and 2 ask in any case, and type 3 stays in the
    // text unasked. In "&0221099" the code is 02210: its last two digits give 10 dots, and "99"
    // remains as text. For "GP" the text stays as it is, but the head line is still put before it.
    const Case cases[] = {
        {"Dicke &020 cm", "  ", false, "&010: Beton\r\n\r\nDicke " + punkte43 + " cm", 0, {}},
        {"Dicke &020 cm", "  ", true, "&010: Beton\r\n\r\nDicke " + punkte43 + " cm", -1, {"  /0/0101          "}},
        {"Dicke &021 cm", "  ", false, "&010: Beton\r\n\r\nDicke " + punkte43 + " cm", -1, {"  /1/0101          "}},
        {"Lang &0221099", "  ", false, "&010: Beton\r\n\r\nLang " + std::string(10, '.') + "99", -1,
         {"  /2/0101          "}},
        {"Basis &020 bleibt", "GP", false, "&010: Beton\r\n\r\nBasis &020 bleibt", 0, {}},
        {"Wert &010 hier", "  ", false, "&010: Beton\r\n\r\nWert Beton hier", 0, {}},
        {"Typ &023 bleibt", "  ", true, "&010: Beton\r\n\r\nTyp &023 bleibt", 0, {}},
        {"", "  ", false, "&010: Beton", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + c.art);
        b.fragen.clear();
        EXPECT_EQ(fuellen(c.text, c.art, c.fragen), c.ergebnis);
        EXPECT_EQ(args.gefragt, c.gefragt);
        EXPECT_EQ(b.fragen, c.fragenErwartet);
    }
    lv::gSSOwner = nullptr;
    // Without an owner asking only marks the result.
    EXPECT_EQ(fuellen("&021", "  ", false), "&010: Beton\r\n\r\n" + punkte43);
    // -1 records that an answer is needed, even though with no owner set nobody could be asked.
    EXPECT_EQ(args.gefragt, -1);
}

TEST_F(SetTexte2SSTest, EmptyBaseValueHeadsTheTextAsAGapLine)
{
    // The base row has no value here, while the position's own gap 02 holds "ab".
    lv({}, {block(1, 0, 1, kUe, pad("0101", 14), le32(0) + "010GP" + le32(2) + "020  " + "ab")});
    int16_t m = 0;
    EXPECT_EQ(fuelleMitListe("Wert &020", "--", "", m),
              "L\xC3\xBC" "cke &010 aus GP " + std::string(40, '.') + "\r\n\r\nWert ab");
    EXPECT_EQ(m, 2);
}

TEST_F(FillInTest, WithoutListAndTextNothingChanges)
{
    args.gefragt = 5;
    rows.assign(1001, {"", ""});
    std::vector<int32_t> k(1002, 0);
    lv::LueckenArgs a;
    a.gefragt = 5;
    int16_t m = 0;
    // The chain entry is 0 and the text is empty, so there is nothing to fill; gefragt keeps the 5
    // it came with and is not reset to 0.
    lv::SetTexte2SS(4, "0101", pltKanal, pltLetzter, rows, k, m, a);
    EXPECT_EQ(a.text, "");
    EXPECT_EQ(a.gefragt, 5);
}

TEST_F(FillInTest, FirstRowIsDroppedForKTLOrAMarkedShortText)
{
    // An ordinary position whose short text holds a marker: its first row
    // (the base value) is not part of the head.
    int16_t m = 0;
    // The same list with the short text "kurz" gives the head "&010: Beton". The marker in this
    // one drops the row, so the head is missing and the count falls from 2 to 1.
    EXPECT_EQ(fuelleMitListe("x &020", "  ", "mit &010", m), "x " + std::string(43, '.'));
    EXPECT_EQ(m, 1);
}

// A value that holds a marker of its own row is inserted once: the fill
// goes on after the value, so it cannot grow without end.
TEST_F(SetTexte2SSTest, ValueHoldingAMarkerDoesNotFillForever)
{
    // The value's five characters include the marker "&010", which would match this very row again
    // if the filled text were searched from its start. The code has no "GP" ending, so no head
    // line is expected.
    lv({}, {block(1, 0, 1, kUe, pad("0101", 14), le32(5) + "010  " + "a&010")});
    int16_t m = 0;
    EXPECT_EQ(fuelleMitListe("T &010 E", "--", "", m), "T a&010 E");
}

} // namespace
