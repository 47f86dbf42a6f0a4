// The trade record on disk: fresh file, sorted insert, reserve kept, fields
// cut to their widths.
#include "plan/GWSatz.h"

#include "core/DB_Satz.h"
#include "core/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Works on the record engine without any form. The tests compare raw bytes, so they fix the
// record's layout and not just what the reader makes of it.
class GWSatzTest : public enginetest::EngineTest {
protected:
    int16_t oeffne(int32_t& letzter)
    {
        bool warOffen = false;
        return open("P.PGW", core::DBZugriffRandom, letzter, warOffen);
    }
    int32_t neu(int16_t ch, int32_t& letzter, std::string nr, bool& ok)
    {
        int32_t satzNr = 0;
        core::DB_AddNew(path("P.PGW"), nr, core::SatzartGW, ch, letzter, satzNr, ok);
        return satzNr;
    }
    // Reads the file itself while the channel is usually still open, so a write has to be in the
    // file without waiting for DB_Close.
    std::string satz(int32_t n) { return readFile(path("P.PGW")).substr(std::size_t(n - 1) * 512, 512); }
};

TEST_F(GWSatzTest, FreshFileIs512BytesWithLastRecord1)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    ASSERT_GT(ch, 0);
    EXPECT_EQ(letzter, 1);
    EXPECT_EQ(readFile(path("P.PGW")).size(), 512u);
}

TEST_F(GWSatzTest, TradeBGoesBetweenAAndC)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    bool ok = false;
    neu(ch, letzter, "A", ok);
    neu(ch, letzter, "c", ok);
    // C was record 3 until now and moves to 4 to make room, so record numbers do not stay with a
    // trade after an insert.
    int32_t n = neu(ch, letzter, "b", ok);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(letzter, 4);
    EXPECT_EQ(satz(2).substr(0, 10), pad("A", 10));
    EXPECT_EQ(satz(3).substr(0, 10), pad("B", 10));
    EXPECT_EQ(satz(4).substr(0, 10), pad("C", 10));
    std::string b = satz(3);
    // The texts after the number fill bytes 10 to 279 with blanks, the chain start takes 280 to
    // 283, and 228 zero bytes complete the 512.
    EXPECT_EQ(b.substr(10, 270), std::string(270, ' '));
    EXPECT_EQ(i32(b, 280), 0);
    EXPECT_EQ(b.substr(284), std::string(228, '\0'));
    EXPECT_EQ(readFile(path("P.PGW")).size(), 4u * 512u);
}

TEST_F(GWSatzTest, DuplicateTradeLeavesFileUnchanged)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    bool ok = false;
    neu(ch, letzter, "A1", ok);
    std::string vorher = readFile(path("P.PGW"));
    neu(ch, letzter, "a1", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(path("P.PGW")), vorher);
}

TEST_F(GWSatzTest, WriterCutsFieldsAndKeepsReserve)
{
    int32_t letzter = 0;
    int16_t ch = oeffne(letzter);
    bool ok = false;
    int32_t n = neu(ch, letzter, "10", ok);
    std::string roh = readFile(path("P.PGW"));
    // Byte 300 lies behind the last field, which ends at 283. For record 2 this is byte 812 of the
    // file.
    roh[std::size_t(n - 1) * 512 + 300] = 'R';
    // Closed before the file is rewritten behind the engine's back, then opened again so that the
    // changed bytes are what it reads.
    core::DB_Close(ch, false);
    writeFile(path("P.PGW"), roh);
    ch = oeffne(letzter);

    plan::GWSatz s = plan::GWSatzLesen(ch, n);
    s.Name1 = std::string(35, 'N');
    s.PLZ = "A-53100";
    s.ZHd = "Frau Maier";
    s.ProjektzuordnungStart = 7;
    plan::GWSatzSchreiben(ch, n, s);
    std::string b = satz(n);
    EXPECT_EQ(b.substr(63, 30), std::string(30, 'N'));
    // The five surplus characters must not run into the next field, which starts at byte 93.
    EXPECT_EQ(b.substr(93, 30), std::string(30, ' '));
    EXPECT_EQ(b.substr(183, 7), "A-53100");
    EXPECT_EQ(b.substr(123, 30), pad("Frau Maier", 30));
    EXPECT_EQ(i32(b, 280), 7);
    EXPECT_EQ(b[300], 'R');
    // Taking the record apart and putting it together again has to give the same 512 bytes,
    // reserve included.
    EXPECT_EQ(plan::GWSatzBytes(plan::GWSatzAus(b)), b);
}

} // namespace
