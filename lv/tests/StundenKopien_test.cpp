// Whole hours reports: copies within the project and between block files,
// and the hours per work code of one report or a range of reports.
#include "StundenTestSupport.h"

#include "core/DB_Datei.h"

#include <tuple>

using namespace lvtest;

namespace {

// Report R1 (hours chain at block 2): person 10 with codes 12 (4 h) and
// 7 (2 h), person 20 with code 12 (1.5 h). Report R2 (block 7): person 10
// with code 7 (3 h). Report R3 (block 9): one line without work codes.
class Reports : public StundenTest {
protected:
    void SetUp() override
    {
        StundenTest::SetUp();
        writePersonnel({person("10", "B1", "Adler"), person("20", "B2", "Bauer")});
        writeStandardCodes();
        // blockFile only joins the blocks, so the chain numbers are kept right by hand: each start
        // is the previous start plus the length of that chain (2 + 2 = 4, 4 + 2 = 6, 6 + 1 = 7).
        // The fourth argument of hoursLine must name the start of that line's work-code chain.
        // Adding a block shifts all numbers behind it and the expectations below.
        std::vector<std::string> b;
        append(b, chain('S', "R1    ", {hoursLine("10", "A", 6, 4, 99), hoursLine("20", "B", 1.5, 6)}, 2));
        append(b, chain('b', "10    ", {codeLine("12", 4), codeLine("7", 2)}, 4));
        append(b, chain('b', "20    ", {codeLine("12", 1.5)}, 6));
        append(b, chain('S', "R2    ", {hoursLine("10", "", 3, 8)}, 7));
        append(b, chain('b', "10    ", {codeLine("7", 3)}, 8));
        append(b, chain('S', "R3    ", {hoursLine("20", "", 1, 0)}, 9));
        writeFile(pbf(), blockFile(b));
        // Report records start at 11, so R1 to R4 are records 11 to 14. CopyStundenBericht is
        // called with these record numbers, BASStundenSummen with the block numbers given here.
        writeReports({{"R1", 2}, {"R2", 7}, {"R3", 9}, {"R4", 0}});
    }
};

} // namespace

TEST_F(Reports, CopyStundenBerichtOfRecordZeroOpensNothing)
{
    // With the report file gone, finding it again after the calls would show that one of them had
    // opened and so created it.
    std::filesystem::remove(base() + ".PBT");
    auto& s = openHours();
    const std::string before = pbfBytes();
    EXPECT_EQ(s.CopyStundenBericht(0), 0);
    EXPECT_EQ(s.CopyStundenBericht(-4), 0);
    EXPECT_FALSE(std::filesystem::exists(base() + ".PBT"));
    EXPECT_EQ(pbfBytes(), before);
}

TEST_F(Reports, CopyStundenBerichtOfAReportWithoutLinesWritesNothing)
{
    auto& s = openHours();
    const std::string before = pbfBytes();
    EXPECT_EQ(s.CopyStundenBericht(14), 0);  // R4
    EXPECT_EQ(pbfBytes(), before);
}

TEST_F(Reports, ACopiedReportHasNewBlocksAndTheSourceStaysAsItWas)
{
    auto& s = openHours();
    const std::string before = pbfBytes();
    const std::int32_t copy = s.CopyStundenBericht(11);
    // The work-code chains first (line 1: blocks 10 and 11, line 2: 12),
    // then the hours lines (13, 14).
    EXPECT_EQ(copy, 13);
    // Blocks 2 to 9 were in use; three work-code blocks and two hours blocks bring the last number
    // to 14.
    EXPECT_EQ(pbfLast(), 14);
    // Compares blocks 2 to 9. Block 1 is left out because its last-block number has to change when
    // the file grows.
    EXPECT_EQ(pbfBytes().substr(128, 8 * 128), before.substr(128, 8 * 128));
    // From byte 10 a block holds its kind letter, the 6-character owner and the payload; the links
    // and the sequence number before that are skipped.
    EXPECT_EQ(pbfBlock(10).substr(10), std::string("b10    ") + codeLine("12", 4));
    EXPECT_EQ(pbfBlock(11).substr(10), std::string("b10    ") + codeLine("7", 2));
    EXPECT_EQ(pbfBlock(12).substr(10), std::string("b20    ") + codeLine("12", 1.5));
    // The copied lines carry the 8-character number, the new work-code
    // chains and the old LOA block.
    EXPECT_EQ(pbfBlock(13).substr(10), std::string("SR1    ") + hoursLine("10", "A", 6, 10, 99));
    EXPECT_EQ(pbfBlock(14).substr(10), std::string("SR1    ") + hoursLine("20", "B", 1.5, 12));
    EXPECT_EQ(i32(pbfBlock(13), 0), 2);
    // The object's lines hold the copy.
    EXPECT_EQ(s.PtrBAS(1), 10);
    EXPECT_EQ(s.PtrBAS(2), 12);
}

TEST_F(Reports, CopyBetweenBlockFilesCopiesEveryChainUnderTheReportKey)
{
    auto& s = openHours();
    const std::string target = dir + "Z.PBF";
    // Block 2 of the target is already taken by another chain, so the copy starts at block 3 and
    // its pointers must differ from those of the source.
    writeFile(target, blockFile(chain('T', "", {"belegt"}, 2)));
    std::string name = target;
    std::int16_t zKan = 0;
    std::int32_t zInd = 0;
    bool zOpen = false;
    core::DB_Open(name, core::DBZugriffBinaer, zKan, zInd, zOpen);
    std::string src = pbf();
    std::int16_t qKan = 0;
    std::int32_t qInd = 0;
    bool qOpen = false;
    core::DB_Open(src, core::DBZugriffBinaer, qKan, qInd, qOpen);
    // 2 is the first hours block of R1 in the source. The result is the first hours block in the
    // target: 6, after the work-code blocks 3, 4 and 5.
    const std::int32_t first = s.CopyStundenBerichtQuelleZiel(2, "R1", qKan, qInd, zKan, zInd);
    // Both channels are closed before the target is read, so the checks see the file as the
    // finished copy leaves it.
    core::DB_Close(zKan, zOpen);
    core::DB_Close(qKan, qOpen);
    const std::string z = readFile(target);
    auto zBlock = [&](int n) { return z.substr(std::size_t(n - 1) * 128, 128); };
    EXPECT_EQ(first, 6);
    EXPECT_EQ(i32(z, 0), 7);
    // The owner is the report key here, whereas CopyStundenBericht keeps the personnel number
    // ("b10    ") on the work-code chains.
    EXPECT_EQ(zBlock(3).substr(10), std::string("bR1    ") + codeLine("12", 4));
    EXPECT_EQ(zBlock(4).substr(10), std::string("bR1    ") + codeLine("7", 2));
    EXPECT_EQ(zBlock(5).substr(10), std::string("bR1    ") + codeLine("12", 1.5));
    // The work-code pointer is renumbered for the target (4 becomes 3, and 6 becomes 5 in the next
    // line), while the LOA block 99 is carried over unchanged.
    EXPECT_EQ(zBlock(6).substr(10), std::string("SR1    ") + hoursLine("10", "A", 6, 3, 99));
    EXPECT_EQ(zBlock(7).substr(10), std::string("SR1    ") + hoursLine("20", "B", 1.5, 5));
}

TEST_F(Reports, BASStundenSummenAddsUpPerCodeInCodeOrder)
{
    auto& s = openHours();
    struct Case {
        const char* name;
        std::string relink;
        std::int32_t ptr;
        bool texts;
        std::vector<std::tuple<std::string, std::string, double>> rows;
    };
    const Case cases[] = {
        // "12" sorts before "7 " by its bytes; two lines with code 12 give one row.
        {"two lines", "R1", 2, true, {{"12  ", "Schalung", 5.5}, {"7   ", "Bewehrung", 2}}},
        {"without texts", "R1", 2, false, {{"12  ", "", 5.5}, {"7   ", "", 2}}},
        {"one line", "R2", 7, true, {{"7   ", "Bewehrung", 3}}},
        {"no work codes", "R3", 9, true, {}},
        {"no hours lines", "R4", 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Variant t;
        s.BASStundenSummen(c.relink, c.ptr, t, c.texts);
        // Without any work codes the result is still a two-dimensional array, with row 0 and
        // columns 0 to 3. A caller tells it from a filled one by the upper row bound 0, since real
        // rows start at 1.
        if (c.rows.empty()) {
            EXPECT_EQ(t.lbound(1), 0);
            EXPECT_EQ(t.ubound(1), 0);
            EXPECT_EQ(t.lbound(2), 0);
            EXPECT_EQ(t.ubound(2), 3);
            continue;
        }
        // These must stop the test on failure: the loop below uses the row bound to index c.rows
        // and would run past its end if there were more rows than expected.
        ASSERT_EQ(t.lbound(1), 1);
        ASSERT_EQ(t.ubound(1), std::int32_t(c.rows.size()));
        for (std::int32_t r = 1; r <= t.ubound(1); ++r) {
            const auto& [code, text, sum] = c.rows[std::size_t(r - 1)];
            // The code comes back padded to four characters, the text without padding.
            EXPECT_EQ(base::CStr(t.at(r, 1)), code);
            EXPECT_EQ(base::CStr(t.at(r, 2)), text);
            EXPECT_EQ(base::CDbl(t.at(r, 3)), sum);
        }
    }
}

TEST_F(Reports, BASStundenSummenVonBisSumsTheReportsOfTheKeyRange)
{
    auto& s = openHours();
    struct Case {
        std::string von, bis, vonAfter, bisAfter;
        double code7, code12;
    };
    // R1 has 2 h on code 7 and 4 + 1.5 = 5.5 h on code 12, R2 has 3 h on code 7, and R3 and R4 add
    // nothing. Both bounds count, so R1 to R2 gives 2 + 3 = 5 for code 7. "S" to "T" lies behind
    // the last key.
    const Case cases[] = {
        {"R1", "R1", "R1    ", "R1    ", 2, 5.5},
        {"R1", "R2", "R1    ", "R2    ", 5, 5.5},
        {"R2", "", "R2    ", "ÿÿÿÿÿÿ", 3, 0},  // a blank end: to the last key
        {"R2", "R1", "R1    ", "R2    ", 5, 5.5},  // swapped
        {"S", "T", "S     ", "T     ", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.von + "-" + c.bis);
        // The code number itself is the index, so 13 elements cover the codes 0 to 12.
        std::vector<double> sums(13, 0.0);
        std::string von = c.von, bis = c.bis;
        s.BASStundenSummenVonBis(von, bis, sums);
        // Both keys are handed back as they were used: padded to six characters and, if reversed,
        // swapped.
        EXPECT_EQ(von, c.vonAfter);
        EXPECT_EQ(bis, c.bisAfter);
        EXPECT_EQ(sums[7], c.code7);
        EXPECT_EQ(sums[12], c.code12);
        // Called again on the same array: the sums double.
        s.BASStundenSummenVonBis(von, bis, sums);
        EXPECT_EQ(sums[7], 2 * c.code7);
    }
}

TEST_F(Reports, BASStundenSummenVonBisRefusesAnArrayThatDoesNotCoverTheCodes)
{
    auto& s = openHours();
    struct Case {
        std::size_t size;
        int error;
    };
    // Code 12 needs index 12. An array of 12 elements ends at 11 and gives runtime error 9
    // (subscript out of range); 13 is the smallest size that passes.
    const Case cases[] = {{0, 9}, {12, 9}, {13, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<double> sums(c.size, 0.0);
        std::string von = "R1", bis = "R1";
        EXPECT_EQ(errorOf([&] { s.BASStundenSummenVonBis(von, bis, sums); }), c.error);
    }
}
