// The search-table entry on disk: sorted inserts across kinds, upper-casing,
// refused duplicates, text updates that keep the reserved bytes.
#include "plan/PSTSatz.h"

#include "core/DB_Satz.h"
#include "core/SuchTab.h"
#include "core/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PSTSatzTest : public enginetest::EngineTest {
protected:
    int16_t oeffne(int32_t& letzter)
    {
        bool warOffen = false;
        return open("S.PST", core::DBZugriffRandom, letzter, warOffen);
    }
    // The key is the kind letter followed directly by the code: "C0011" is code 0011 of kind C.
    int32_t neu(int16_t ch, int32_t& letzter, std::string key, bool& ok)
    {
        int32_t satzNr = 0;
        core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, letzter, satzNr, ok);
        return satzNr;
    }
    // The key takes 11 bytes, one for the kind and up to ten for the code, padded with blanks.
    std::string schluessel(int32_t n) { return readFile(path("S.PST")).substr(std::size_t(n - 1) * 128, 11); }
};

TEST_F(PSTSatzTest, InsertsSortByKindThenCode)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    ASSERT_EQ(letzter, 1);
    bool ok = false;
    // Record 1 is the header, so entries start at 2. "A01" goes in front of both earlier entries
    // and moves them to 3 and 4, which puts "C0012" at 4, between "C0011" and "L001". Digits sort
    // before letters, so "5001" takes record 2.
    EXPECT_EQ(neu(ch, letzter, "C0011", ok), 2);
    EXPECT_EQ(neu(ch, letzter, "L001", ok), 3);
    EXPECT_EQ(neu(ch, letzter, "A01", ok), 2);
    EXPECT_EQ(neu(ch, letzter, "C0012", ok), 4);
    EXPECT_EQ(neu(ch, letzter, "5001", ok), 2);
    EXPECT_EQ(letzter, 6);
    const char* erwartet[] = {"5001", "A01", "C0011", "C0012", "L001"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(schluessel(i + 2), pad(erwartet[i], 11));
    EXPECT_EQ(i32(readFile(path("S.PST")), 0), 6);
    int32_t erster = 0, letzterC = 0;
    // After the inserts the two C entries are neighbours at records 4 and 5, which is what lets a
    // kind be described by a first and a last record.
    core::SuchTab_GetRange("C", ch, letzter, erster, letzterC);
    EXPECT_EQ(erster, 4);
    EXPECT_EQ(letzterC, 5);
}

TEST_F(PSTSatzTest, NewEntryBytesAndLowerCaseCodeStoredUpper)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    bool ok = false;
    int32_t n = neu(ch, letzter, "Oabc", ok);
    ASSERT_TRUE(ok);
    std::string b = readFile(path("S.PST")).substr(std::size_t(n - 1) * 128, 128);
    EXPECT_EQ(b.substr(0, 11), pad("OABC", 11));
    EXPECT_EQ(b.substr(11, 40), std::string(40, ' '));
    EXPECT_EQ(b.substr(51), std::string(77, '\0'));
    std::string vorher = readFile(path("S.PST"));
    // Codes are compared in upper case, so "OAbC" meets the stored "OABC" and is refused.
    neu(ch, letzter, "OAbC", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(path("S.PST")), vorher);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    // The message shows the code without its kind letter.
    EXPECT_EQ(dialogs.myMsgs[0].fields.at(0).substr(0, 3), "ABC");
}

TEST_F(PSTSatzTest, TextUpdateCutsTo40AndKeepsReservedBytes)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    bool ok = false;
    int32_t n = neu(ch, letzter, "W10", ok);
    std::string roh = readFile(path("S.PST"));
    // Bytes 51 and 127 are the first and the last of the reserved range, so an overrun from the
    // text field shows as well as a cleared tail.
    roh[std::size_t(n - 1) * 128 + 51] = '\x01';
    roh[std::size_t(n - 1) * 128 + 127] = 'r';
    core::DB_Close(ch, false);
    writeFile(path("S.PST"), roh);
    ch = oeffne(letzter);
    // The order matters: "kurz" follows a full field of 40 characters, so its padding must wipe
    // out the remaining x's.
    for (std::string text : {std::string(45, 'x'), std::string("kurz")}) {
        plan::PSTBezeichnungSchreiben(ch, n, text);
        std::string b = readFile(path("S.PST")).substr(std::size_t(n - 1) * 128, 128);
        EXPECT_EQ(b.substr(11, 40), pad(text.substr(0, 40), 40));
        EXPECT_EQ(b[51], '\x01');
        EXPECT_EQ(b[127], 'r');
        EXPECT_EQ(b.substr(0, 11), pad("W10", 11));
    }
}

TEST(SuchTabArten, TableOrderAndLengths)
{
    // Positions count from 1, which leaves 0 free to mean that a letter is not in the table, as
    // for 'X'.
    EXPECT_EQ(plan::SuchTabArtNr('C'), 1);
    EXPECT_EQ(plan::SuchTabArtNr('O'), 20);
    EXPECT_EQ(plan::SuchTabArtNr('Q'), 26);
    EXPECT_EQ(plan::SuchTabArtNr('X'), 0);
    EXPECT_EQ(plan::SuchTabArten[18].LngNr, 2);  // B: "2 "
    EXPECT_EQ(plan::SuchTabArten[8].LngNr, 2);   // T
}

} // namespace
