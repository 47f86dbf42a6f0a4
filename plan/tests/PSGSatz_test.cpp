// The plan-position record on disk: kinds by number length, new-record
// bytes, reserves kept by the writer, the text chains' block layout and
// their limits.
#include "plan/PSGSatz.h"

#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class PSGSatzTest : public enginetest::EngineTest {
protected:
    // The base class is set up first, then both files are opened for the whole test. A failed
    // ASSERT in SetUp keeps the test body from running on a bad channel.
    void SetUp() override
    {
        EngineTest::SetUp();
        bool w = false;
        psg = open("P.PSG", core::DBZugriffRandom, letzter, w);
        psf = open("P.PSF", core::DBZugriffBinaer, psfInd, w);
        ASSERT_GT(psg, 0);
        ASSERT_GT(psf, 0);
    }
    // EXPECT is used because the ASSERT macros need a function returning void. A refused number
    // therefore marks the test as failed but lets it run on.
    int32_t neu(std::string nr)
    {
        int32_t n = 0;
        bool ok = false;
        core::DB_AddNew(path("P.PSG"), nr, core::SatzartPSG, psg, letzter, n, ok);
        EXPECT_TRUE(ok);
        return n;
    }
    // Position records are 256 bytes and text blocks 128, both counted from 1. The two helpers
    // read the file anew on each call, so the tests compare what is on disk and not what a struct
    // holds.
    std::string satzBytes(int32_t n) { return readFile(path("P.PSG")).substr(std::size_t(n - 1) * 256, 256); }
    std::string block(int32_t b) { return readFile(path("P.PSF")).substr(std::size_t(b - 1) * 128, 128); }

    int16_t psg = 0, psf = 0;
    int32_t letzter = 0, psfInd = 0;
};

TEST_F(PSGSatzTest, NewRecordKindFollowsNumberLengthAndBytesAreTheInitialOnes)
{
    struct Fall {
        const char* nr;
        int16_t art;
    };
    // Lengths 1 and 2 give kind 0, lengths 3 and 4 kind 1, and the longer ones, up to the full ten
    // characters, kind 2. The trailing blank of "01 " does not count, otherwise it would fall into
    // kind 1.
    const Fall faelle[] = {{"1", 0}, {"01 ", 0}, {"011", 1}, {"0111", 1}, {"01111", 2}, {"0111111111", 2}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        EXPECT_EQ(plan::PSGArtAusNummer(f.nr), f.art);
        int32_t n = neu(f.nr);
        std::string b = satzBytes(n);
        EXPECT_EQ(i16(b, 10), f.art);
        EXPECT_EQ(b.substr(12, 63), std::string(63, ' '));   // designation, commonality, trade
        // The 44 bytes split into 12 reserved ones, 4 for the start, 8 for the duration from byte
        // 91, and 20 for the chain starts.
        EXPECT_EQ(b.substr(75, 44), std::string(44, '\0'));  // reserved, start, duration, chains
        EXPECT_EQ(i32(b, 119), enginetest::kHeute);
        EXPECT_EQ(b[123], ' ');
        EXPECT_EQ(b.substr(124, 45), std::string(45, ' '));
        EXPECT_EQ(b.substr(169, 14), std::string(14, '\0'));
        EXPECT_EQ(b.substr(183), std::string(73, '\0'));
        // The struct reads and writes the same bytes.
        EXPECT_EQ(plan::PSGSatzBytes(plan::PSGSatzLesen(psg, n)), b);
    }
    EXPECT_EQ(plan::PSGArtAusNummer(""), 0);
    // The record built in memory has the same zero tail as one inserted through DB_AddNew.
    EXPECT_EQ(plan::PSGSatzBytes(plan::PSGSatzNeu()).substr(183), std::string(73, '\0'));
}

TEST_F(PSGSatzTest, WriterKeepsReservesItDoesNotOwn)
{
    int32_t n = neu("01011");
    std::string roh = satzBytes(n);
    // The foreign values differ from the blanks and zeros of a new record, so a writer that filled
    // these ranges afresh would be noticed.
    roh.replace(75, 12, "ABCDEFGHIJKL");
    roh[123] = 'Q';
    roh.replace(179, 4, "\x01\x02\x03\x04");
    roh.replace(183, 73, std::string(73, '\x7f'));
    core::DB_PutSatz(psg, n, 256, roh);

    // The reserves travel inside the struct: reading, changing and writing the same one preserves
    // them. A struct from PSGSatzNeu would bring a zero tail instead.
    plan::PSGSatz s = plan::PSGSatzLesen(psg, n);
    s.Bezeichnung = "Absturzsicherung";
    s.Farbe = 0x0000FF;
    s.Muster = 4;
    s.Dauer = 2.5;
    plan::PSGSatzSchreiben(psg, n, s);
    std::string b = satzBytes(n);
    EXPECT_EQ(b.substr(75, 12), "ABCDEFGHIJKL");
    EXPECT_EQ(b[123], 'Q');
    EXPECT_EQ(b.substr(179, 4), "\x01\x02\x03\x04");
    EXPECT_EQ(b.substr(183), std::string(73, '\x7f'));
    EXPECT_EQ(b.substr(12, 43), pad("Absturzsicherung", 43));
    EXPECT_EQ(i32(b, 173), 0x0000FF);
    EXPECT_EQ(i16(b, 177), 4);
    double d = 0;
    // The duration starts at byte 91, which is not aligned for a double, so the bytes are copied
    // rather than read through a cast pointer.
    std::memcpy(&d, b.data() + 91, 8);
    EXPECT_EQ(d, 2.5);
}

TEST_F(PSGSatzTest, TextOf107CharactersFillsOneBlock108UseTwo)
{
    // A chain started with 0 has no blocks to reuse. The writer puts the number of the first block
    // into k[1], and that is the value a record has to hold to find the text again.
    std::vector<int32_t> k = plan::PosKette(0);
    ASSERT_TRUE(plan::PosTextSchreiben(psf, psfInd, 0, "01011", k, std::string(107, 'x')));
    const int32_t erster = k[1];
    ASSERT_GT(erster, 1);
    std::string b = block(erster);
    // The first four bytes have two meanings: in the first block of a chain they count its blocks,
    // in a following block they name the previous one. Bytes 4 to 7 name the next block, with 0 at
    // the end.
    EXPECT_EQ(i32(b, 0), 1);  // one block in the chain
    EXPECT_EQ(i32(b, 4), 0);
    EXPECT_EQ(i16(b, 8), 1);
    EXPECT_EQ(b[10], 'T');
    EXPECT_EQ(b.substr(11, 10), pad("01011", 10));
    EXPECT_EQ(b.substr(21), std::string(107, 'x'));

    std::vector<int32_t> k2 = plan::PosKette(0);
    // The third argument selects which text is written, and the letter at byte 10 follows it: 0
    // gives 'T', 2 gives 'R'.
    ASSERT_TRUE(plan::PosTextSchreiben(psf, psfInd, 2, "01011", k2, std::string(108, 'y')));
    std::string b1 = block(k2[1]);
    EXPECT_EQ(i32(b1, 0), 2);
    EXPECT_EQ(b1[10], 'R');
    std::string b2 = block(i32(b1, 4));
    EXPECT_EQ(i32(b2, 0), k2[1]);  // previous block
    EXPECT_EQ(b2.substr(21), "y" + std::string(106, ' '));

    std::vector<int32_t> lesen = plan::PosKette(k2[1]);
    // The first block number is enough to read the chain. The 106 blanks that fill up the second
    // block are not part of the result.
    EXPECT_EQ(plan::PosTextLesen(psf, psfInd, 2, "01011", lesen), std::string(108, 'y'));
}

TEST_F(PSGSatzTest, FormFeedReadsBackWithOneBlankAndEmptyTextIsChainStartZero)
{
    std::vector<int32_t> k = plan::PosKette(0);
    // The line break after the form feed comes back as a single blank, so this text is not the
    // same after a round trip.
    ASSERT_TRUE(plan::PosTextSchreiben(psf, psfInd, 4, "01", k, "Seite\f\r\n"));
    std::vector<int32_t> r = plan::PosKette(k[1]);
    EXPECT_EQ(plan::PosTextLesen(psf, psfInd, 4, "01", r), "Seite\f ");

    const std::string vorher = readFile(path("P.PSF"));
    // The chain starts from an existing text, so the 0 below is set by the call. It changes the
    // vector alone; a start kept in a record has to be updated separately.
    std::vector<int32_t> leer = plan::PosKette(k[1]);
    ASSERT_TRUE(plan::PosTextSchreiben(psf, psfInd, 4, "01", leer, ""));
    EXPECT_EQ(leer[1], 0);
    EXPECT_EQ(readFile(path("P.PSF")), vorher);  // no block written, the old ones stay
    std::vector<int32_t> null = plan::PosKette(0);
    EXPECT_EQ(plan::PosTextLesen(psf, psfInd, 4, "01", null), "");
}

TEST_F(PSGSatzTest, TooLongTextKeepsFormerChainStartAndMessageNamesTheText)
{
    std::vector<int32_t> k = plan::PosKette(0);
    ASSERT_TRUE(plan::PosTextSchreiben(psf, psfInd, 1, "01011", k, "kurz"));
    const int32_t alt = k[1];
    // 10000 blocks hold 1,070,000 characters; one more does not fit.
    EXPECT_TRUE(plan::PosTextSchreiben(psf, psfInd, 1, "01011", k, std::string(1070000, 'z')));
    EXPECT_GT(k[1], 0);
    std::vector<int32_t> k2 = plan::PosKette(alt);
    // The 10001st block is refused. The start in k2 stays as it was, so a caller that stores it
    // afterwards keeps pointing at the former text.
    EXPECT_FALSE(plan::PosTextSchreiben(psf, psfInd, 1, "01011", k2, std::string(1070001, 'z')));
    EXPECT_EQ(k2[1], alt);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 18995);
    EXPECT_EQ(dialogs.myMsgs[0].fields, std::vector<std::string>{"01011 LV Positionen"});
}

TEST_F(PSGSatzTest, TemplatePathAnchorIsRecordTwoBytesZeroToThree)
{
    plan::PSGVorlagepfadStartSetzen(psg, 0x01020304);
    // With 256-byte records, record 2 begins at byte 256, unlike the 128 of the later-works file.
    EXPECT_EQ(i32(readFile(path("P.PSG")), 256), 0x01020304);
    EXPECT_EQ(plan::PSGVorlagepfadStart(psg), 0x01020304);
}

} // namespace
