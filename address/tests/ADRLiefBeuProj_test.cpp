// The project supplier-evaluation table in .PLV/.PLT, from files laid out by
// hand: reading a two-row table with a row text, writing it back block by
// block, an empty table, index errors, rounding, and a table too long to be
// written refused before any block is touched.
#include "AdressTestSupport.h"

#include "address/ADRLiefBeuProj.h"
#include "core/MainWindowLink.h"
#include "core/ValueHelpers.h"

using adrtest::AdressTest;

namespace {

using adrtest::kopf;
using adrtest::le16;
using adrtest::le32;
using adrtest::pad;
// A block of .PLT: head (count of the chain in its first block, else the
// previous block), next, sequence, kind, 117 data bytes; no owner key.
std::string baustein(std::int32_t head, std::int32_t next, std::int16_t seq, char kind, const std::string& data)
{
    std::string d = data;
    d.resize(117, '\0');
    return le32(head) + le32(next) + le16(seq) + std::string(1, kind) + d;
}

class LiefBeuProjTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        core::AktProjekt = dir + "Bau";
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        AdressTest::TearDown();
    }
    // .PLV with the table pointer, .PLT with the given blocks from block 2.
    void dateien(std::int32_t zeiger, const std::vector<std::string>& blöcke)
    {
        std::string plv = kopf(40, 41, 384);
        for (int r = 2; r <= 40; ++r) {
            std::string rec(384, '\0');
            if (r == 6)
                rec.replace(122, 4, le32(zeiger));
            plv += rec;
        }
        adrtest::writeFile(dir + "Bau.PLV", plv);
        std::string plt = kopf(std::int32_t(blöcke.size()) + 1, 2, 128);
        for (const auto& b : blöcke)
            plt += b;
        adrtest::writeFile(dir + "Bau.PLT", plt);
    }
    std::string plt() const { return adrtest::readFile(dir + "Bau.PLT"); }
    std::string pltBlock(std::int32_t n) const { return plt().substr(std::size_t(n - 1) * 128, 128); }
    std::int32_t zeiger() const { return adrtest::i32(adrtest::readFile(dir + "Bau.PLV"), 5 * 384 + 122); }
};

TEST_F(LiefBeuProjTest, ATwoRowTableReadsFromItsSixBlocksAndWritesBackInPlace)
{
    const std::int32_t tag = core::G_Datum2Num(base::Variant(std::string("01.02.2024")));
    const std::string a1 = pad("HUBER", 10) + pad("Baustelle Nord", 43) + pad("Maurer", 15) + pad("Sub", 30);
    const std::string b1 = pad("Polier", 30) + pad("Eigener", 30) + pad("OBL", 30) + pad("ANL", 6) + le32(tag) +
                           pad("GEA", 6) + le32(0);
    const std::string c1 = std::string(6, ' ') + std::string(4, '\0') + le16(250) + le16(0) + std::string(16, '\0') +
                           le16(263) + le32(8) + std::string(64, '\0') + pad("LETZT", 6) + le32(tag);
    const std::string a2 = pad("MAIER", 10);
    // Chain l: blocks 2..7; the row text of row 1: block 8, chain " ".
    dateien(2, {baustein(6, 3, 1, 'l', a1), baustein(2, 4, 2, 'l', b1), baustein(3, 5, 3, 'l', c1),
                baustein(4, 6, 4, 'l', a2), baustein(5, 7, 5, 'l', ""), baustein(6, 0, 6, 'l', std::string(6, ' ')),
                baustein(1, 0, 1, ' ', pad("gute Arbeit", 117))});
    address::ADRLiefBeuProj t;
    t.OpenLiefBeuProj();
    t.GetLiefBeuProj();
    ASSERT_EQ(t.AnzLiefBeuProj(), 2);
    EXPECT_EQ(t.AdrMatch(1), "HUBER");
    EXPECT_EQ(t.Baust(1), "Baustelle Nord");
    EXPECT_EQ(t.SubBL(1), "Sub");
    EXPECT_EQ(t.EigOBL(1), "OBL");
    EXPECT_EQ(t.Edat(1), "01.02.2024");
    EXPECT_EQ(t.uDat(1), "");
    EXPECT_EQ(t.LstEdtUser(1), "LETZT");
    EXPECT_EQ(t.LstEdtDat(1), "01.02.2024");
    EXPECT_FLOAT_EQ(t.Note(1, 1), 2.5f);
    EXPECT_FLOAT_EQ(t.GesNote(1), 2.63f);
    EXPECT_EQ(t.LiefBeurtText(1), "gute Arbeit");
    EXPECT_EQ(t.AdrMatch(2), "MAIER");
    EXPECT_EQ(t.LiefBeurtText(2), "");

    t.setNote(2, 3, 2.125f);  // 212.5 rounds to the even 212
    EXPECT_FLOAT_EQ(t.Note(2, 3), 2.12f);
    t.setLiefBeurtText(1, "neu");
    t.PutLiefBeuProj();
    t.CloseLiefBeuProj();
    EXPECT_EQ(zeiger(), 2);
    // Block A of row 1 over block 2: the fields, then NUL at 99..117.
    const std::string a = pltBlock(2).substr(11);
    EXPECT_EQ(a.substr(0, 98), a1);
    EXPECT_EQ(a.substr(98), std::string(19, '\0'));
    const std::string c = pltBlock(4).substr(11);
    EXPECT_EQ(c.substr(0, 6), std::string(6, ' '));
    EXPECT_EQ(adrtest::i16(c, 10), 250);
    EXPECT_EQ(adrtest::i32(c, 32), 8);  // the text went over its own block
    EXPECT_EQ(pltBlock(8).substr(11, 4), "neu ");
    EXPECT_EQ(adrtest::i16(pltBlock(7).substr(11), 14), 212);  // row 2, block C, mark 3
}

TEST_F(LiefBeuProjTest, NoTableReadsNoRowsAndAnEmptyTableWritesZero)
{
    dateien(0, {});
    address::ADRLiefBeuProj t;
    t.OpenLiefBeuProj();
    t.GetLiefBeuProj();
    EXPECT_EQ(t.AnzLiefBeuProj(), 0);
    t.PutLiefBeuProj();
    t.CloseLiefBeuProj();
    EXPECT_EQ(zeiger(), 0);
    EXPECT_EQ(plt().size(), 128u);
}

TEST_F(LiefBeuProjTest, IndexesOutsideTheirRangesRaiseNine)
{
    address::ADRLiefBeuProj t;
    struct Case {
        const char* was;
        std::function<void()> f;
    } cases[] = {
        {"AdrMatch(0)", [&] { (void)t.AdrMatch(0); }},
        {"AdrMatch(51)", [&] { t.setAdrMatch(51, "X"); }},
        {"Note(1, 11)", [&] { (void)t.Note(1, 11); }},
        {"Note(1, 0)", [&] { t.setNote(1, 0, 1.0f); }},
        {"LiefBeurtText(0)", [&] { (void)t.LiefBeurtText(0); }},
        {"Put before Get", [&] { t.PutLiefBeuProj(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.was);
        EXPECT_EQ(adrtest::errorOf(c.f), 9);
    }
}

TEST_F(LiefBeuProjTest, MoreThanFiftyRowsAreRefusedBeforeAnyTextIsWritten)
{
    dateien(0, {});
    address::ADRLiefBeuProj t;
    t.OpenLiefBeuProj();
    t.GetLiefBeuProj();
    for (int i = 1; i <= 50; ++i)
        t.setLiefBeurtText(i, "Text " + std::to_string(i));
    t.setAnzLiefBeuProj(51);
    const std::string vorher = plt();
    EXPECT_EQ(adrtest::errorOf([&] { t.PutLiefBeuProj(); }), 9);
    t.CloseLiefBeuProj();
    EXPECT_EQ(plt(), vorher);
    EXPECT_EQ(zeiger(), 0);
}

} // namespace
