// Hours lines, work-code lines and the work-code table of SECls against
// project files laid out by hand.
#include "StundenTestSupport.h"

#include "ui/YQ4ArrayViewerFrm.h"

using namespace lvtest;

namespace {

// Leaves the block file to the tests: those that need existing chains write it before OpenStunden,
// the others start with block 2 as the first new one.
class Hours : public StundenTest {
protected:
    void SetUp() override
    {
        StundenTest::SetUp();
        // The second number has exactly eight characters, so that a longer stored number can match
        // it once it is cut to that length.
        writePersonnel({person("10", "B1", "Adler", "Polier"), person("12345678", "B2", "Bauer", "Maurer")});
        writeStandardCodes();
    }
};

} // namespace

TEST_F(Hours, TheWorkCodeTableAnswersGetBASBez)
{
    auto& s = openHours();
    ASSERT_EQ(s.BASTabelle().size(), 3u);
    struct Case {
        std::string key, handedBack, text;
    };
    // The lookup goes by numeric value, so "0007" finds code 7. The key is handed back with its
    // blanks removed, even inner ones, but with its leading zeros. An empty key gives an empty
    // text and not the text of code 0.
    const Case cases[] = {
        {"12", "12", "Schalung"},   {" 12 ", "12", "Schalung"}, {"1 2", "12", "Schalung"},
        {"7", "7", "Bewehrung"},    {"0007", "0007", "Bewehrung"},
        {"ab", "ab", "Allgemein"},  // not a number: work code 0
        {"99", "99", "?"},          {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.key + "'");
        std::string k = c.key;
        EXPECT_EQ(s.GetBASBez(k), c.text);
        EXPECT_EQ(k, c.handedBack);
    }
}

TEST_F(Hours, WithoutWorkCodeZeroOrWithoutTheChainEveryNumberIsUnknown)
{
    struct Case {
        std::vector<std::string> entries;
        std::string key, text;
    };
    // Text that is not a number falls back to work code 0, so without that entry it is as unknown
    // as a missing number. An empty entry list makes writeCodes store 0 as the chain start.
    const Case cases[] = {
        {{codeEntry(12, "Schalung")}, "ab", "?"},
        {{}, "12", "?"},
        {{}, "ab", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        writeCodes(c.entries);
        // The table is loaded by OpenStunden, so each case needs its own object, opened after the
        // files are rewritten.
        lv::SECls s;
        s.OpenStunden();
        std::string k = c.key;
        EXPECT_EQ(s.GetBASBez(k), c.text);
        s.CloseStunden();
    }
}

TEST_F(Hours, ADuplicateWorkCodeFailsTheLoadAndKeepsTheEntriesBeforeIt)
{
    // The third entry repeats code 1. Loading stops there with runtime error 457 (key already in
    // use), so "Drei" is not reached although its own code is free.
    writeCodes({codeEntry(1, "Eins"), codeEntry(2, "Zwei"), codeEntry(1, "Nochmal"), codeEntry(3, "Drei")});
    lv::SECls s;
    EXPECT_EQ(errorOf([&] { s.OpenStunden(); }), 457);
    ASSERT_EQ(s.BASTabelle().size(), 2u);
    EXPECT_EQ(s.BASTabelle()[1].second, "Zwei");
}

TEST_F(Hours, ReadingHoursLinesCompletesThemFromThePersonnelFile)
{
    // The first line points to work-code block 9, which this file does not have. Reading hours
    // lines hands the pointer back as stored and does not follow it.
    std::vector<std::string> blocks = chain('S', "R00001", {hoursLine("10", "P1", 7.5, 9, 4),
                                                            hoursLine("123456789012", "P2", 2.25, 0),
                                                            hoursLine("77", "", 1, 0)},
                                            2);
    writeFile(pbf(), blockFile(blocks));
    auto& s = openHours();
    // The key is passed by reference and comes back cut to the six characters of a block's owner
    // field.
    std::string relink = "R00001xx";
    std::int32_t ptr = 2;
    std::int16_t n = 0;
    // Mode 1 reads the chain starting at ptr into the line table and sets n to the number of
    // lines; mode 2 writes the table.
    s.StundenDatenGetPut(1, relink, ptr, n);
    EXPECT_EQ(relink, "R00001");
    ASSERT_EQ(n, 3);
    struct Row {
        const char *nr, *betrieb, *name, *quali, *partie;
        double hours;
        std::int32_t bas, loa;
    };
    const Row rows[] = {
        {"10", "B1", "Adler", "Polier", "P1", 7.5, 9, 4},
        {"12345678", "B2", "Bauer", "Maurer", "P2", 2.25, 0, 0},  // a 12-character number reads as its first 8
        {"77", "", "?", "", "", 1, 0, 0},                         // not in the personnel file
    };
    for (std::int16_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i - 1];
        EXPECT_EQ(s.PersNr(i), r.nr);
        EXPECT_EQ(s.Betrieb(i), r.betrieb);
        EXPECT_EQ(s.PersName(i), r.name);
        EXPECT_EQ(s.Quali(i), r.quali);
        EXPECT_EQ(s.Partie(i), r.partie);
        EXPECT_EQ(s.SummeHr(i), r.hours);
        EXPECT_EQ(s.PtrBAS(i), r.bas);
        EXPECT_EQ(s.PtrLOA(i), r.loa);
    }
}

TEST_F(Hours, WritingHoursLinesWritesUpToTheLastNumberedLine)
{
    auto& s = openHours();
    // Clears the list of known blocks. A write needs that list to exist, and an empty one makes it
    // append new blocks.
    s.StundenDatenPtrDel();
    s.setPersNr(5, "10");
    s.setPartie(5, "PA");
    s.setSummeHr(5, 3.5);
    s.setPtrBAS(5, 44);
    s.setPtrLOA(5, 55);
    std::string relink = "R1";
    // The start value is ignored: the block list decides where the lines go, and ptr comes back as
    // the first block of the new chain.
    std::int32_t ptr = -1;
    std::int16_t n = 0;
    s.StundenDatenGetPut(2, relink, ptr, n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(ptr, 2);
    EXPECT_EQ(pbfLast(), 6);
    for (std::int32_t b = 2; b <= 6; ++b) {
        SCOPED_TRACE(b);
        const std::string blk = pbfBlock(b);
        // Line n sits in block n + 1. The first field is the chain length 5 in block 2 and the
        // previous block number in the others; the second is the next block, 0 at the end.
        EXPECT_EQ(i32(blk, 0), b == 2 ? 5 : b - 1);
        EXPECT_EQ(i32(blk, 4), b < 6 ? b + 1 : 0);
        EXPECT_EQ(blk.substr(8, 2), le16(std::int16_t(b - 1)));
        EXPECT_EQ(blk.substr(10, 7), "SR1    ");
        if (b < 6) {  // lines 1 to 4: blank numbers, written as they are
            EXPECT_EQ(blk.substr(17), hoursLine("", "", 0, 0));
        }
    }
    EXPECT_EQ(pbfBlock(6).substr(17), hoursLine("10", "PA", 3.5, 44, 55));
}

TEST_F(Hours, WritingWithoutAnyNumberWritesNoBlock)
{
    auto& s = openHours();
    s.StundenDatenPtrDel();
    const std::string before = pbfBytes();
    std::string relink = "R1";
    // Values other than 0, so that the zeros below must come from the call. A caller can store the
    // returned pointer 0 as "no lines".
    std::int32_t ptr = 77;
    std::int16_t n = 9;
    s.StundenDatenGetPut(2, relink, ptr, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ptr, 0);
    EXPECT_EQ(pbfBytes(), before);
}

TEST_F(Hours, AWriteBeforeAnyReadOrClearOfItsBlockListFails)
{
    auto& s = openHours();
    // Both tables hold a numbered line, so there is something to write and the error comes from
    // the missing block lists. Hours lines and work-code lines each have their own list, and
    // neither call changes the file before failing.
    s.setPersNr(1, "10");
    s.setBASNr(1, "12");
    const std::string before = pbfBytes();
    std::string relink = "R1";
    std::int32_t ptr = 0;
    std::int16_t n = 0;
    EXPECT_EQ(errorOf([&] { s.StundenDatenGetPut(2, relink, ptr, n); }), 9);
    EXPECT_EQ(errorOf([&] { s.BASDatenGetPut(2, relink, ptr, n); }), 9);
    EXPECT_EQ(pbfBytes(), before);
}

TEST_F(Hours, ARewriteGoesOverTheBlocksReadAndAClearedListTakesNewOnes)
{
    // Three lines in blocks 2 to 4, so a rewrite in place leaves the last block number at 4 and a
    // new chain takes 5 to 7.
    writeFile(pbf(), blockFile(chain('S', "R1    ", {hoursLine("10", "", 1, 0), hoursLine("10", "", 2, 0),
                                                       hoursLine("10", "", 3, 0)},
                                     2)));
    auto& s = openHours();
    std::string relink = "R1";
    std::int32_t ptr = 2;
    std::int16_t n = 0;
    s.StundenDatenGetPut(1, relink, ptr, n);
    ASSERT_EQ(n, 3);
    // Shortened by the caller without blanking line 3: the old length is written.
    s.setSummeHr(1, 10);
    s.StundenDatenGetPut(2, relink, ptr, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ptr, 2);
    EXPECT_EQ(pbfLast(), 4);
    // The payload starts at byte 17 of a block, and the hours are an 8-byte number at offset 22
    // within it.
    EXPECT_EQ(d64(pbfBlock(2), 17 + 22), 10.0);
    // A cleared list builds a new chain; the old blocks keep the old lines.
    s.StundenDatenPtrDel();
    s.setSummeHr(1, 20);
    s.StundenDatenGetPut(2, relink, ptr, n);
    EXPECT_EQ(ptr, 5);
    EXPECT_EQ(pbfLast(), 7);
    EXPECT_EQ(d64(pbfBlock(5), 17 + 22), 20.0);
    EXPECT_EQ(d64(pbfBlock(2), 17 + 22), 10.0);
}

TEST_F(Hours, WorkCodeLinesReadWithTheirTextsAndWriteTheirLayout)
{
    writeFile(pbf(), blockFile(chain('b', "10    ", {codeLine("12", 1.5), codeLine("", 2), codeLine("99", 0.5)}, 2)));
    auto& s = openHours();
    std::string relink = "10";
    std::int32_t ptr = 2;
    std::int16_t n = 0;
    s.BASDatenGetPut(1, relink, ptr, n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(s.BASNr(1), "12");
    EXPECT_EQ(s.BASBez(1), "Schalung");
    EXPECT_EQ(s.BASStd(1), 1.5);
    EXPECT_EQ(s.BASNr(2), "");
    // Differs from GetBASBez with an empty key, which gives an empty text.
    EXPECT_EQ(s.BASBez(2), "Allgemein");  // a blank number reads as work code 0
    EXPECT_EQ(s.BASBez(3), "?");
    s.setBASNr(3, "");
    s.setBASNr(4, "7");
    s.setBASStd(4, 4.25);
    s.BASDatenPtrDel();
    s.BASDatenGetPut(2, relink, ptr, n);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(ptr, 5);
    EXPECT_EQ(pbfBlock(5).substr(10, 7), "b10    ");
    EXPECT_EQ(pbfBlock(5).substr(17), codeLine("12", 1.5));
    EXPECT_EQ(pbfBlock(8).substr(17), codeLine("7", 4.25));
}

TEST_F(Hours, BASStdReadsBackThroughFifteenDigitsAndTheOtherNumbersUnchanged)
{
    lv::SECls s;
    // 0.1 + 0.2 is stored as 0.30000000000000004. Rounded to 15 significant digits it equals the
    // literal 0.3, while SummeHr must return the unrounded sum.
    s.setBASStd(1, 0.1 + 0.2);
    EXPECT_EQ(s.BASStd(1), 0.3);
    s.setSummeHr(1, 0.1 + 0.2);
    EXPECT_EQ(s.SummeHr(1), 0.1 + 0.2);
    // A very large value must survive the way through the digits too.
    s.setBASStd(2, 1e300);
    EXPECT_EQ(s.BASStd(2), 1e300);
}

TEST_F(Hours, LineNumbersOutsideTheTablesAreRuntimeErrors)
{
    lv::SECls s;
    struct Case {
        std::int16_t i;
        int hours, codes;
    };
    // Hours lines run from 1 to 300 and work-code lines from 1 to 30, so 31 to 300 is valid for
    // the first group and runtime error 9 for the second. No file is open here; the line accessors
    // need none.
    const Case cases[] = {{0, 9, 9}, {-1, 9, 9}, {1, 0, 0}, {30, 0, 0}, {31, 0, 9}, {300, 0, 9}, {301, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(errorOf([&] { s.setPersNr(c.i, "1"); }), c.hours);
        EXPECT_EQ(errorOf([&] { (void)s.PtrLOA(c.i); }), c.hours);
        EXPECT_EQ(errorOf([&] { s.CopyStundenZeile(c.i); }), c.hours);
        EXPECT_EQ(errorOf([&] { s.setBASStd(c.i, 1); }), c.codes);
        EXPECT_EQ(errorOf([&] { (void)s.BASBez(c.i); }), c.codes);
    }
    EXPECT_EQ(s.MaxStundenZeilen(), 300);
    EXPECT_EQ(s.MaxBASZeilen(), 30);
    EXPECT_EQ(s.MaxLOAZeilen(), 30);
}

TEST_F(Hours, ChainsLongerThanTheirTablesAreReadToTheBoundAndReported)
{
    struct Case {
        char kind;
        int lines, bound;
    };
    // Each table is tried one line over its bound and exactly full; the full one must be read
    // without a message.
    const Case cases[] = {{'S', 301, 300}, {'S', 300, 300}, {'b', 31, 30}, {'b', 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind) + std::to_string(c.lines));
        std::vector<std::string> payloads;
        for (int i = 0; i < c.lines; ++i)
            payloads.push_back(c.kind == 'S' ? hoursLine("10", "", i, 0) : codeLine("12", i));
        writeFile(pbf(), blockFile(chain(c.kind, "10    ", payloads, 2)));
        lv::SECls s;
        s.OpenStunden();
        // Only the overlong chains may show F003, so an answer is scripted just for them.
        if (c.lines > c.bound)
            ui.answerMsgBox(forms::vbOK, "F003");
        std::string relink = "10";
        std::int32_t ptr = 2;
        std::int16_t n = 0;
        if (c.kind == 'S')
            s.StundenDatenGetPut(1, relink, ptr, n);
        else
            s.BASDatenGetPut(1, relink, ptr, n);
        EXPECT_EQ(n, c.bound);
        // The table is full; writing it back takes the blocks read, no more.
        if (c.kind == 'S') {
            EXPECT_EQ(s.SummeHr(300), 299.0);
            s.StundenDatenGetPut(2, relink, ptr, n);
        } else {
            EXPECT_EQ(s.BASStd(30), 29.0);
            s.BASDatenGetPut(2, relink, ptr, n);
        }
        EXPECT_EQ(n, c.bound);
        // The chain starts at block 2, so its last block is lines + 1. An unchanged number shows
        // that the write reused the blocks read and appended none.
        EXPECT_EQ(pbfLast(), c.lines + 1);
        s.CloseStunden();
    }
}

TEST_F(Hours, DamagedChainsGiveTheStoresMessageAndWhatWasRead)
{
    struct Case {
        const char* name;
        std::string file;
        std::int32_t start;
        std::vector<std::string> codes;  // the messages, in order
        std::int16_t read;
    };
    // The base chain is sound: blocks 2 and 3, one line each. Each copy below gets one damaged
    // field: the count is at byte 0, the next block at 4, the sequence number at 8 and the kind
    // letter at 10.
    auto two = chain('S', "R1    ", {hoursLine("10", "", 1, 0), hoursLine("10", "", 2, 0)}, 2);
    auto wrongKind = two;
    wrongKind[1][10] = 'X';
    auto wrongSeq = two;
    wrongSeq[1].replace(8, 2, le16(5));
    auto cut = two;
    cut[0].replace(0, 4, le32(3));  // announces three, holds two
    auto huge = two;
    huge[0].replace(0, 4, le32(50000));
    auto loop = two;
    loop[1].replace(4, 4, le32(2));  // the second block points back to the first
    // Lines read before the damage are kept and counted. F005 follows when fewer blocks were read
    // than announced, as with the wrong kind letter: one of two. The loop shows F001 alone,
    // because both announced lines were read before block 2 turned up again with sequence number 1
    // instead of 3. The absurd count is refused before the first line is read.
    const Case cases[] = {
        {"start beyond the last block", blockFile(two), 90, {"F004"}, 0},
        {"wrong kind letter", blockFile(wrongKind), 2, {"F002", "F005"}, 1},
        {"wrong sequence number", blockFile(wrongSeq), 2, {"F001", "F005"}, 1},
        {"fewer blocks than announced", blockFile(cut), 2, {"F005"}, 2},
        {"absurd block count", blockFile(huge), 2, {"F003"}, 0},
        {"a loop", blockFile(loop), 2, {"F001"}, 2},
        {"a header that ends before the chain", header(2, 2, 128) + two[0] + two[1], 2, {"F004", "F005"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(pbf(), c.file);
        lv::SECls s;
        s.OpenStunden();
        for (const auto& code : c.codes)
            ui.answerMsgBox(forms::vbOK, code);
        std::string relink = "R1";
        std::int32_t ptr = c.start;
        // Starts at -1 so that a result of 0 must have been set by the call.
        std::int16_t n = -1;
        s.StundenDatenGetPut(1, relink, ptr, n);
        EXPECT_EQ(n, c.read);
        s.CloseStunden();
        // An answer left in the script means that its message never appeared.
        for (const auto& entry : ui.pendingScript())
            ADD_FAILURE() << "not shown: " << entry;
    }
}

TEST_F(Hours, InsertStundenZeileHandsOutTheClipboardWithACopyOfItsWorkCodes)
{
    std::vector<std::string> blocks = chain('S', "R1    ", {hoursLine("10", "PA", 6, 3)}, 2);
    append(blocks, chain('b', "10    ", {codeLine("12", 4), codeLine("7", 2)}, 3));
    writeFile(pbf(), blockFile(blocks));
    auto& s = openHours();
    std::string relink = "R1";
    std::int32_t ptr = 2;
    std::int16_t n = 0;
    s.StundenDatenGetPut(1, relink, ptr, n);
    s.CopyStundenZeile(1);
    std::string nr, betr, partie, name, quali;
    double hours = 0;
    std::int32_t basPtr = 0;
    // The number comes back trimmed, but the other texts keep their fixed widths: 4 for Betrieb
    // and Partie, 40 for the name, 8 for Quali.
    s.InsertStundenZeile(nr, betr, partie, name, quali, hours, basPtr);
    EXPECT_EQ(nr, "10");
    EXPECT_EQ(betr, "B1  ");
    EXPECT_EQ(partie, "PA  ");
    EXPECT_EQ(name, pad("Adler", 40));
    EXPECT_EQ(quali, "Polier  ");
    EXPECT_EQ(hours, 6.0);
    // The new line gets its own work-code chain in blocks 5 and 6 instead of the pointer 3, so the
    // two lines do not share blocks that a later rewrite would change for both.
    EXPECT_EQ(basPtr, 5);
    EXPECT_EQ(pbfLast(), 6);
    EXPECT_EQ(pbfBlock(5).substr(10), std::string("b10    ") + codeLine("12", 4));
    EXPECT_EQ(pbfBlock(6).substr(10), std::string("b10    ") + codeLine("7", 2));
    // A line without work codes hands out 0.
    s.setPtrBAS(1, 0);
    s.CopyStundenZeile(1);
    s.InsertStundenZeile(nr, betr, partie, name, quali, hours, basPtr);
    EXPECT_EQ(basPtr, 0);
    EXPECT_EQ(pbfLast(), 6);
}

TEST_F(Hours, TheWorkCodeChoiceWindowListsTheTableWithFourDigits)
{
    auto& s = openHours();
    // The handler must be registered before BASSuchFenster is called, because it operates the
    // window while that call is waiting.
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxCols(), 2);
        EXPECT_EQ(f.SS.MaxRows(), 3);
        // The rows follow the order of the table in the file (0, 12, 7) and not the numbers: one
        // step down from the first row reaches code 12.
        ui.press(f.SS, forms::vbKeyDown);
        ASSERT_EQ(f.SS.ActiveRow(), 2);
        ui.press(f.SS, forms::vbKeyReturn);
    });
    std::string nr, bez;
    // Return confirms with -1 and fills both texts; Escape gives 0 and leaves the caller's number
    // untouched.
    EXPECT_EQ(s.BASSuchFenster(nr, bez), -1);
    EXPECT_EQ(nr, "0012");
    EXPECT_EQ(bez, "Schalung");
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                     [&](ui::YQ4ArrayViewerFrm& f) { ui.press(f.SS, forms::vbKeyEscape); });
    nr = "x";
    EXPECT_EQ(s.BASSuchFenster(nr, bez), 0);
    EXPECT_EQ(nr, "x");
}
