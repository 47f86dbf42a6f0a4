// The later-works record on disk: fresh files, kinds from the number, sorted
// inserts, reserves kept by writers, refused duplicates, text chains.
#include "plan/PSASatz.h"

#include "core/DB_Satz.h"
#include "core/FolgedatenBlock.h"
#include "core/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PSASatzTest : public enginetest::EngineTest {
protected:
    // letzter comes back as the number of the last record, 20 for a new file, and the tests carry
    // it from one insert to the next.
    int16_t oeffnePSA(int32_t& letzter)
    {
        bool warOffen = false;
        return open("P.PSA", core::DBZugriffRandom, letzter, warOffen);
    }
    // The insert moves letzter on when it succeeds, so successive calls share one variable.
    // Whether the number was accepted is read from ok, not from the returned record number.
    int32_t neu(int16_t ch, int32_t& letzter, std::string nr, bool& ok)
    {
        int32_t satzNr = 0;
        core::DB_AddNew(path("P.PSA"), nr, core::SatzartPSA, ch, letzter, satzNr, ok);
        return satzNr;
    }
};

TEST_F(PSASatzTest, FreshFileIs2560BytesWithLastRecord20)
{
    int32_t letzter = 0;
    int16_t ch = oeffnePSA(letzter);
    ASSERT_GT(ch, 0);
    EXPECT_EQ(letzter, 20);
    core::DB_Close(ch, false);
    std::string b = readFile(path("P.PSA"));
    // Twenty records of 128 bytes make 2560. The last record number sits in the first four bytes,
    // and from record 2 on the new file is zero.
    ASSERT_EQ(b.size(), 2560u);
    EXPECT_EQ(i32(b, 0), 20);
    EXPECT_EQ(b.substr(128), std::string(2560 - 128, '\0'));
}

TEST_F(PSASatzTest, NewRecordBytesAndKindFromNumberLength)
{
    struct Fall {
        const char* eingabe;
        const char* gespeichert;
        int16_t art;
    };
    // Two stored characters give kind 0, three or four give kind 1. The dot counts as a character,
    // while the trailing blank of "ab " is dropped first, so it is stored as "AB" with kind 0.
    const Fall faelle[] = {{"01", "01", 0}, {"a", "A", 0}, {"01.1", "01.1", 1}, {"101", "101", 1},
                           {"ab ", "AB", 0}};
    int32_t letzter = 0;
    int16_t ch = oeffnePSA(letzter);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        bool ok = false;
        int32_t n = neu(ch, letzter, f.eingabe, ok);
        ASSERT_TRUE(ok);
        // Records count from 1, so record 21 starts at byte 20 * 128 = 2560. The bytes are fetched
        // right after the insert because inserts are sorted: a later, smaller number can shift
        // this record.
        std::string b = readFile(path("P.PSA")).substr(std::size_t(n - 1) * 128, 128);
        EXPECT_EQ(b.substr(0, 10), pad(f.gespeichert, 10));
        EXPECT_EQ(i16(b, 10), f.art);
        EXPECT_EQ(b.substr(12, 43), std::string(43, ' '));
        EXPECT_EQ(b.substr(55, 28), std::string(28, '\0'));  // seven chain starts
        EXPECT_EQ(i32(b, 83), enginetest::kHeute);
        EXPECT_EQ(b[87], ' ');
        EXPECT_EQ(b.substr(88), std::string(40, '\0'));
        EXPECT_EQ(plan::PSAArtAusNummer(f.gespeichert), f.art);
    }
    // The five different numbers follow the 20 records a new file starts with.
    EXPECT_EQ(letzter, 25);
}

TEST_F(PSASatzTest, WriterKeepsReservesAndOtherFields)
{
    int32_t letzter = 0;
    int16_t ch = oeffnePSA(letzter);
    bool ok = false;
    int32_t n = neu(ch, letzter, "101", ok);
    // A record whose reserves hold foreign bytes: a writer must keep them.
    std::string roh = readFile(path("P.PSA"));
    // Bytes 87 and 100 lie outside the fields the writer is asked to change below, so both values
    // must survive it.
    roh[std::size_t(n - 1) * 128 + 87] = 'X';
    roh[std::size_t(n - 1) * 128 + 100] = '\x7f';
    // The channel is closed before the file is replaced underneath it and opened again afterwards,
    // so the read below works on the changed bytes.
    core::DB_Close(ch, false);
    writeFile(path("P.PSA"), roh);
    ch = oeffnePSA(letzter);

    plan::PSASatz s = plan::PSASatzLesen(ch, n);
    EXPECT_EQ(s.Nr, "101       ");
    s.Bezeichnung = "Dachrinne reinigen über 43 Zeichen hinaus, wird abgeschnitten";
    // Chain starts count from 1 and take four bytes each from byte 55, so the seventh is at 55 + 6
    // * 4 = 79.
    s.TextStart(7) = 99;
    plan::PSASatzSchreiben(ch, n, s);

    std::string b = readFile(path("P.PSA")).substr(std::size_t(n - 1) * 128, 128);
    // The cut counts characters after conversion to ANSI, where the umlaut is one byte, so the
    // 43rd is the blank after "hinaus,". The literal is split because "b" and "e" are hex digits
    // and would be drawn into the \xfc escape.
    EXPECT_EQ(b.substr(12, 43), std::string("Dachrinne reinigen \xfc" "ber 43 Zeichen hinaus, "));
    EXPECT_EQ(i32(b, 79), 99);
    EXPECT_EQ(b[87], 'X');
    EXPECT_EQ(b[100 - 0], '\x7f');
    EXPECT_EQ(plan::PSASatzBytes(plan::PSASatzAus(b)), b);
}

TEST_F(PSASatzTest, DuplicateNumberLeavesFileUnchanged)
{
    int32_t letzter = 0;
    int16_t ch = oeffnePSA(letzter);
    bool ok = false;
    neu(ch, letzter, "01", ok);
    std::string vorher = readFile(path("P.PSA"));
    // ok is still true from the first insert, so the false below comes from this call. The last
    // record number has to stay 21 as well, or later inserts would count a record that is not
    // there.
    int32_t n = neu(ch, letzter, "01", ok);
    EXPECT_FALSE(ok);
    (void)n;
    EXPECT_EQ(letzter, 21);
    EXPECT_EQ(readFile(path("P.PSA")), vorher);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 18990);
}

TEST_F(PSASatzTest, TemplatePathAnchorInRecord2)
{
    int32_t letzter = 0;
    int16_t ch = oeffnePSA(letzter);
    EXPECT_EQ(plan::PSAVorlagepfadStart(ch), 0);
    // Four different byte values reveal the byte order: the number is stored low byte first, at
    // byte 128, where record 2 begins.
    plan::PSAVorlagepfadStartSetzen(ch, 0x01020304);
    std::string b = readFile(path("P.PSA"));
    EXPECT_EQ(b.substr(128, 4), std::string("\x04\x03\x02\x01"));
    EXPECT_EQ(b.substr(132, 124), std::string(124, '\0'));
    EXPECT_EQ(plan::PSAVorlagepfadStart(ch), 0x01020304);
}

TEST_F(PSASatzTest, TextOf107CharactersTakesOneBlock108TakeTwo)
{
    bool warOffen = false;
    int32_t letzterBlock = 0;
    int16_t psf = open("P.PSF", core::DBZugriffBinaer, letzterBlock, warOffen);
    ASSERT_GT(psf, 0);
    // A block has 128 bytes, 21 of them ahead of the text, which leaves 107 characters. One more
    // character opens a second block.
    for (std::size_t laenge : {std::size_t(107), std::size_t(108)}) {
        SCOPED_TRACE(laenge);
        int32_t vorher = letzterBlock;
        // A chain of zeros has no start yet, so both lengths are written into new blocks and the
        // growth of letzterBlock can be counted.
        std::vector<int32_t> kette(plan::SpArKettenMax + 1, 0);
        std::string text(laenge, 'x');
        core::DB_FolgeText(2, plan::SpArBlockText, "h", "101       ", psf, letzterBlock, kette, text);
        EXPECT_EQ(letzterBlock - vorher, laenge == 107 ? 1 : 2);
        std::string b = readFile(path("P.PSF"));
        std::size_t off = std::size_t(kette[1] - 1) * 128;
        EXPECT_EQ(b[off + 10], 'h');
        EXPECT_EQ(b.substr(off + 11, 10), "101       ");
        if (laenge == 108) {
            // The second block directly follows the first here. Its single 'x' is at offset 21,
            // and blanks fill the other 106 places.
            EXPECT_EQ(b.substr(off + 128 + 22, 106), std::string(106, ' '));
        }
    }
}

} // namespace
