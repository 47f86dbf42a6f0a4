// The chains of an address: new blocks for every write, written with the
// record, capacities, trims and the refusals of writes without a read.
#include "AdressTestSupport.h"

#include "core/DB_Schreibhaken.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <climits>
#include <functional>
#include <set>

using adrtest::AdressTest;
using adrtest::errorOf;
using adrtest::i16;
using adrtest::i32;

namespace {

// Blocks of one chain followed from its start, by their head fields.
std::vector<std::int32_t> chainBlocks(const adrtest::AdressTest& t, std::int32_t start)
{
    std::vector<std::int32_t> out;
    for (std::int32_t b = start; b > 1 && out.size() < 3000; b = i32(t.block(b), 4))
        out.push_back(b);
    return out;
}

} // namespace

TEST_F(AdressTest, NoteBlocksAreCutAt363AndARewriteTakesNewBlocks)
{
    auto& a = open();
    add("MUSTER");
    struct Case {
        std::size_t length;
        std::size_t blocks;
    } cases[] = {{1, 1}, {363, 1}, {364, 2}, {726, 2}, {727, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        a.DimAnmTxtPtr();
        a.setAnmTxt(std::string(c.length, 'n'));
        ASSERT_TRUE(a.PutADR());  // the chain reaches the file with the record
        const auto blocks = chainBlocks(*this, a.zAnm());
        ASSERT_EQ(blocks.size(), c.blocks);
        const std::string last = block(blocks.back());
        EXPECT_EQ(last[10], 'T');
        EXPECT_EQ(last.substr(11, 10), "MUSTER    ");
        EXPECT_EQ(i32(block(blocks.front()), 0), std::int32_t(c.blocks));  // count in the first block
        const std::size_t inLast = c.length - 363 * (c.blocks - 1);
        EXPECT_EQ(last.substr(21 + inLast), std::string(363 - inLast, ' '));
        EXPECT_EQ(a.AnmTxt(), std::string(c.length, 'n'));
    }
    // A stored three-block note rewritten after its read, as four blocks and
    // as one: each time a new chain at the end of the file, while the block
    // file stays byte for byte as it was until the record is written (the
    // chain waits for it in the save's session); the replaced chain then
    // stays unreferenced.
    a.DimAnmTxtPtr();
    a.setAnmTxt(std::string(900, 'a'));
    a.PutADR();
    const std::int32_t alt = a.zAnm();
    const auto three = chainBlocks(*this, alt);
    ASSERT_EQ(three.size(), 3u);
    std::string altBytes;
    for (std::int32_t b : three)
        altBytes += block(b);
    struct Neu {
        std::size_t length;
        std::vector<std::int32_t> blocks;  // after the last block before the write
    } neu[] = {{1200, {1, 2, 3, 4}}, {4, {1}}};
    for (const Neu& n : neu) {
        SCOPED_TRACE(n.length);
        (void)a.AnmTxt();
        const std::int32_t before = lastBlock();
        const std::string adfVorher = adfBytes();
        a.setAnmTxt(std::string(n.length, 'b'));
        EXPECT_EQ(adfBytes(), adfVorher);
        EXPECT_EQ(i32(record(3), 717), alt);  // the record on file: still the old note
        std::string jetzt;
        for (std::int32_t b : three)
            jetzt += block(b);
        EXPECT_EQ(jetzt, altBytes);
        address::ADRV3Cls leser;
        ASSERT_TRUE(leser.OpenADR(102));
        std::int32_t nr = 3;
        leser.GetADR(nr);
        EXPECT_EQ(leser.AnmTxt(), std::string(900, 'a'));
        leser.CloseADR();
        EXPECT_EQ(chainBlocks(*this, alt), three);
        EXPECT_EQ(lastBlock(), before);
        // This instance reads its own chain, from the session.
        EXPECT_EQ(a.AnmTxt(), std::string(n.length, 'b'));
    }
    // Stored: both chains taken (four blocks, then one) reach the file, the
    // record points to the last, and the old chain is untouched.
    const std::int32_t vorher = lastBlock();
    ASSERT_TRUE(a.PutADR());
    EXPECT_EQ(i32(record(3), 717), a.zAnm());
    EXPECT_EQ(chainBlocks(*this, a.zAnm()), std::vector<std::int32_t>{vorher + 5});
    EXPECT_EQ(lastBlock(), vorher + 5);
    std::string danach;
    for (std::int32_t b : three)
        danach += block(b);
    EXPECT_EQ(danach, altBytes);
    EXPECT_EQ(a.AnmTxt(), "bbbb");
}

TEST_F(AdressTest, NoteTrimsAndFormFeedsAndAnEmptyNoteDropsTheChain)
{
    auto& a = open();
    add("MUSTER");
    a.DimAnmTxtPtr();
    a.setAnmTxt("Zeile  \t\r\n");
    EXPECT_EQ(a.AnmTxt(), "Zeile");
    a.setAnmTxt("Seite\f");
    EXPECT_EQ(a.AnmTxt(), "Seite\f ");
    a.setAnmTxt("Größe € 5");
    EXPECT_EQ(a.AnmTxt(), "Größe € 5");
    const std::size_t size = adfBytes().size();
    a.setAnmTxt("");
    EXPECT_EQ(a.zAnm(), 0);
    EXPECT_EQ(adfBytes().size(), size);  // the old block stays, unreferenced
    EXPECT_EQ(a.AnmTxt(), "");
}

TEST_F(AdressTest, ARefusedOverlongNoteKeepsTheStoredNote)
{
    auto& a = open();
    add("MUSTER");
    a.DimAnmTxtPtr();
    a.setAnmTxt("die alte Notiz");
    a.PutADR();
    const std::int32_t start = a.zAnm();
    ui.answerMsgBox(forms::vbOK, "MUSTER");
    a.setAnmTxt(std::string(363 * 1000 + 1, 'x'));
    EXPECT_EQ(a.zAnm(), start);
    EXPECT_EQ(a.AnmTxt(), "die alte Notiz");
    // The next write takes new blocks; the stored note keeps its own.
    const std::string gespeichert = block(start);
    a.setAnmTxt("neu");
    EXPECT_GT(a.zAnm(), start);
    EXPECT_EQ(a.AnmTxt(), "neu");
    EXPECT_EQ(block(start), gespeichert);
}

TEST_F(AdressTest, WritesWithoutAReadOfTheirKindFailWithError9AndWriteNothing)
{
    auto& a = open();
    add("MUSTER");
    const std::string adf = adfBytes();
    const std::string adr = adrBytes();
    EXPECT_EQ(errorOf([&] { a.setAnmTxt("x"); }), 9);
    EXPECT_EQ(errorOf([&] { a.PutAdrBra({"", "12"}); }), 9);
    EXPECT_EQ(errorOf([&] { a.PutAnspPers(); }), 9);
    EXPECT_EQ(errorOf([&] { a.PutKont(); }), 9);
    EXPECT_EQ(errorOf([&] { a.PutwAdr(address::Tabelle<2>(51)); }), 9);
    std::int32_t s = 0;
    std::string t = "x";
    EXPECT_EQ(errorOf([&] { a.apAnmTxt(2, s, t); }), 9);
    EXPECT_EQ(errorOf([&] { a.KoAnmTxt(2, s, t); }), 9);
    EXPECT_EQ(errorOf([&] { (void)a.apNam1(1); }), 9);
    EXPECT_EQ(errorOf([&] { (void)a.koThem(1); }), 9);
    EXPECT_EQ(adfBytes(), adf);
    EXPECT_EQ(adrBytes(), adr);
}

TEST_F(AdressTest, BranchAssignmentsKeepTheirSlots)
{
    auto& a = open();
    add("MUSTER");
    address::Tabelle<3> dir(3);
    dir[1] = {"", "12", "Beton", ""};
    dir[2] = {"", "40", "Holz", ""};
    a.PutBRA(dir);
    std::vector<std::string> nummern(61);
    nummern[1] = "12";
    nummern[5] = "99";
    nummern[7] = "12345678";  // stored as its first 6
    a.DimAdrBraPtr();
    a.PutAdrBra(nummern);
    a.PutADR();
    const std::string b = block(i32(record(3), 697));
    EXPECT_EQ(b[10], 'b');
    EXPECT_EQ(b.substr(21, 6), "12    ");
    EXPECT_EQ(b.substr(21 + 24, 6), "99    ");
    EXPECT_EQ(b.substr(21 + 36, 6), "123456");
    EXPECT_EQ(b.substr(21 + 360), "   ");
    address::Tabelle<2> rows(62);
    std::int16_t anzahl = 0;
    a.GetAdrBra(rows, anzahl);
    EXPECT_EQ(anzahl, 3);
    EXPECT_EQ(rows[1][1], "12    ");
    EXPECT_EQ(rows[1][2], "Beton");
    EXPECT_EQ(rows[2][1], "      ");
    EXPECT_EQ(rows[5][2], "");  // not in the directory
    EXPECT_EQ(rows[61][1], "   ");  // the block's last three positions
    EXPECT_EQ(rows[61][2], "");
    {
        address::Tabelle<2> alle(1);
        a.GetBrNrBez(alle);
        ASSERT_EQ(alle.size(), 3u);  // 99 did not join the directory
        EXPECT_EQ(alle[2][1], "40");
    }
    // A 61st number has no slot: refused, nothing written.
    nummern.assign(62, "");
    nummern[61] = "77";
    a.GetAdrBra(rows, anzahl);
    const std::string before = adfBytes();
    EXPECT_EQ(errorOf([&] { a.PutAdrBra(nummern); }), 9);
    EXPECT_EQ(adfBytes(), before);
    // An address without branch chain reads empty slots.
    add("LEER");
    a.GetAdrBra(rows, anzahl);
    EXPECT_EQ(anzahl, 0);
    EXPECT_EQ(rows[1][1], "");
}

TEST_F(AdressTest, ContactPersonsAreStoredUpToTheLastNamedOne)
{
    auto& a = open();
    add("MUSTER");
    a.DimAnspPers();
    a.setApNam1(1, "  Eva");
    a.setApNam2(1, "Huber");
    a.setApSex(1, "w");
    a.setApGDat(1, "03.04.1985");
    a.setApZuo(1, 3, 2);
    a.setApAnr(3, "Herr");
    a.setApTel1(4, "0664 1234");  // a last person with only a telephone is not stored
    a.PutAnspPers();
    a.PutADR();
    const std::int32_t start = i32(record(3), 725);
    const auto blocks = chainBlocks(*this, start);
    ASSERT_EQ(blocks.size(), 3u);
    const std::string p1 = block(blocks[0]).substr(21);
    EXPECT_EQ(p1.substr(20, 30), "Eva" + std::string(27, ' '));  // leading blanks trimmed
    EXPECT_EQ(p1.substr(254, 1), "w");
    EXPECT_EQ(i16(p1, 291 + 4), 2);
    EXPECT_EQ(p1.substr(315), std::string(48, '\0'));
    EXPECT_EQ(block(blocks[1]).substr(21, 110), std::string(110, ' '));  // person 2 kept blank
    std::int16_t n = 0;
    a.GetAnspPers(n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(a.apNam1(1), "Eva");
    EXPECT_EQ(a.apGDat(1), "03.04.1985");
    EXPECT_EQ(a.apZuo(1, 3), 2);
    EXPECT_EQ(a.apZuo(1, 0), 0);
    EXPECT_EQ(errorOf([&] { (void)a.apZuo(1, 11); }), 9);
    EXPECT_EQ(errorOf([&] { a.setApZuo(1, 0, 1); }), 9);
    EXPECT_EQ(errorOf([&] { (void)a.apNam1(101); }), 9);
    EXPECT_EQ(a.apNam1(2), "");
    EXPECT_EQ(a.apAnr(3), "Herr");
    EXPECT_EQ(a.apTel1(4), "");
    EXPECT_EQ(address::ADRV3Cls::pAnzAnspPers(), 100);
    // No named person left: the chain goes.
    for (std::int32_t i = 1; i <= 3; ++i) {
        a.setApNam1(i, "");
        a.setApNam2(i, "");
        a.setApAnr(i, " ");
    }
    a.PutAnspPers();
    a.PutADR();
    EXPECT_EQ(i32(record(3), 725), 0);
}

TEST_F(AdressTest, SalutationsAreExactAndCaseSensitive)
{
    struct Case {
        const char* sex;
        const char* first;
        const char* second;
    } cases[] = {{"m", "geehrter Herr", "Herrn"}, {"w", "geehrte Frau", "Frau"}, {"M", "", ""},
                 {"m ", "", ""},                 {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex);
        EXPECT_EQ(address::ADRV3Cls::AnspPersLogik(c.sex), c.first);
        EXPECT_EQ(address::ADRV3Cls::AnspPersLogik_2(c.sex), c.second);
    }
}

TEST_F(AdressTest, APersonsFirstNoteTakesNewBlocks)
{
    auto& a = open();
    add("MUSTER");
    std::int16_t n = 0;
    a.GetAnspPers(n);
    std::int32_t start = 0;
    std::string text;
    a.apAnmTxt(1, start, text);
    EXPECT_EQ(text, "");
    text = "ruft nur vormittags an";
    const std::int32_t before = lastBlock();
    a.apAnmTxt(2, start, text);
    EXPECT_EQ(start, before + 1);
    ASSERT_TRUE(a.PutADR());  // the chain reaches the file with the record
    EXPECT_EQ(block(start)[10], 'a');
    std::string back;
    a.apAnmTxt(1, start, back);
    EXPECT_EQ(back, "ruft nur vormittags an");
}

TEST_F(AdressTest, FurtherAddressesKeepTheirRowsUpToTheLastMatchCode)
{
    auto& a = open();
    add("ZIEL", "Ziel Bau");
    add("MUSTER");
    address::Tabelle<2> rows(51);
    a.GetwAdr(rows);
    rows[2] = {"", "ZIEL", "Generalunternehmer"};
    rows[7] = {"", "ZUWEITMATCHCODE", "x"};  // 12+ characters: first 10 stored
    rows[9] = {"", "  ", "verloren"};
    a.PutwAdr(rows);
    a.PutADR();
    const auto blocks = chainBlocks(*this, i32(record(3), 705));  // MUSTER sorts before ZIEL
    ASSERT_EQ(blocks.size(), 7u);
    EXPECT_EQ(block(blocks[1]).substr(21, 50), "ZIEL      Generalunternehmer" + std::string(22, ' '));
    EXPECT_EQ(block(blocks[1]).substr(71), std::string(313, '\0'));
    EXPECT_EQ(block(blocks[6]).substr(21, 10), "ZUWEITMATC");
    address::Tabelle<2> back(51);
    a.GetwAdr(back);
    EXPECT_EQ(back[1][1], std::string(10, ' '));
    EXPECT_EQ(back[2][1], "ZIEL      ");
    EXPECT_EQ(back[9][2], "");
    address::Tabelle<2> tooSmall(4);
    EXPECT_EQ(errorOf([&] { a.GetwAdr(tooSmall); }), 9);
    std::vector<std::string> bez(4, "unverändert");
    a.wAdrBez("   ", bez);
    EXPECT_EQ(bez[1], "unverändert");
    a.wAdrBez("ZIEL", bez);
    EXPECT_EQ(bez[1], "Ziel Bau  ");  // blank second and third lines: joined with blanks
    EXPECT_EQ(bez[2], std::string(7, ' '));
    EXPECT_EQ(bez[3], std::string(40, ' '));
    a.wAdrBez("NIEMAND", bez);
    EXPECT_EQ(bez[1], "Ziel Bau  ");
    EXPECT_EQ(address::ADRV3Cls::pAnzWAdr(), 50);
}

TEST_F(AdressTest, ContactLogCountsDatesTimesAndTopics)
{
    auto& a = open();
    add("MUSTER");
    std::int16_t n = 0;
    a.GetKont(n);
    EXPECT_EQ(n, 0);
    a.setKoThem(1, "  Angebot");
    a.setKoDat(1, "10.12.2026");
    a.setKoZeit(1, "09:30");
    a.setKoArt(1, 1);
    a.setKonxtD(2, "20.12.2026");  // only a next date: stored
    a.setKoArt(3, 2);             // kind, person and state only: not stored
    a.setKoAnsp(3, "Maier");
    a.setKoStat(3, 1);
    a.PutKont();
    a.PutADR();
    const auto blocks = chainBlocks(*this, i32(record(3), 709));
    ASSERT_EQ(blocks.size(), 2u);
    const std::string k1 = block(blocks[0]).substr(21);
    EXPECT_EQ(k1.substr(10, 9), "  Angebot");  // leading blanks kept
    EXPECT_EQ(i16(k1, 8), 1);
    EXPECT_EQ(i32(k1, 4), 9 * 3600 + 30 * 60);
    EXPECT_EQ(k1.substr(166), std::string(197, '\0'));
    a.GetKont(n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(a.koThem(1), "  Angebot");
    EXPECT_EQ(a.koDat(1), "10.12.2026");
    EXPECT_EQ(a.koZeit(1), "09:30:00");
    EXPECT_EQ(a.koZeit(2), "");
    EXPECT_EQ(a.konxtD(2), "20.12.2026");
    EXPECT_EQ(a.koAnsp(3), "");
    std::vector<std::string> arten;
    for (std::int16_t i = 0; !a.KontaktArten(i).empty(); ++i)
        arten.push_back(a.KontaktArten(i));
    EXPECT_EQ(arten.size(), 9u);
    EXPECT_EQ(a.KontaktStatus(4), "in Bearbeitung");
    EXPECT_EQ(a.KontaktStatus(5), "");
    EXPECT_EQ(errorOf([&] { (void)a.KontaktArten(10); }), 9);
    EXPECT_EQ(errorOf([&] { (void)a.KontaktStatus(6); }), 9);
    // An emptied log loses its chain.
    a.setKoThem(1, "");
    a.setKoDat(1, "");
    a.setKoZeit(1, "");
    a.setKonxtD(2, "");
    a.PutKont();
    EXPECT_EQ(i32(a.satz(), 709), 0);
}

TEST_F(AdressTest, OutlookIdsRoundTripAndAStoreWithoutAReadTakesNewBlocks)
{
    auto& a = open();
    add("MUSTER");
    std::string ids;
    a.OutlookID(1, ids);
    EXPECT_EQ(ids, "");
    std::string v(400, 'i');
    a.OutlookID(2, v);
    a.PutADR();
    const auto blocks = chainBlocks(*this, i32(record(3), 773));
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(block(blocks[0])[10], 's');
    std::string back;
    a.OutlookID(1, back);
    EXPECT_EQ(back, std::string(400, 'i'));
    // A second address written without a read of its own ids: new blocks,
    // the first address's stay as they are.
    add("ANDERE");
    std::string other = "x";
    a.OutlookID(2, other);
    a.PutADR();
    EXPECT_GT(i32(record(3), 773), blocks.back());
    std::string m = "MUSTER";
    std::int32_t nr = a.SucheADR(m, 0);
    a.GetADR(nr);
    a.OutlookID(1, back);
    EXPECT_EQ(back, std::string(400, 'i'));
}

TEST_F(AdressTest, ADamagedChainGivesTheEngineMessageAndThePartRead)
{
    auto& a = open();
    add("MUSTER");
    a.DimAnmTxtPtr();
    a.setAnmTxt(std::string(363, 'a') + std::string(363, 'b'));
    a.PutADR();
    a.CloseADR();
    // Block 3 (the note's second block) gets a wrong sequence number.
    std::string adf = adfBytes();
    adf[2 * 384 + 8] = 9;
    adrtest::writeFile(dir + "STAMM___.ADF", adf);
    auto& b = open();
    std::int32_t n = 3;
    b.GetADR(n);
    ui.answerMsgBox(forms::vbOK, "F001");
    ui.answerMsgBox(forms::vbOK, "F005");  // one block read where two were announced
    EXPECT_EQ(b.AnmTxt(), std::string(363, 'a'));
}

TEST_F(AdressTest, ContactEntriesBeyondTheCountAreEmptyAfterTheNextRead)
{
    // The contact table is kept between reads: every entry past the count
    // must read empty, whether an earlier read filled it or a setter wrote
    // into it without storing.
    auto& a = open();
    struct Fall {
        const char* was;
        std::int16_t kontakte;  // contacts stored for the address
        std::int32_t geschrieben;  // entry written afterwards without storing, 0 none
    };
    static const Fall fälle[] = {
        {"three contacts", 3, 0},
        {"one contact after three", 1, 0},
        {"none after one, entry 100 written", 0, 100},
        {"two after a written entry 100", 2, 57},
        {"one after a written entry 57", 1, 0},
    };
    std::int32_t nr = 0;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        const std::string match = "K" + std::to_string(++nr);
        std::int32_t satz = add(match);
        std::int16_t n = 0;
        a.GetKont(n);
        ASSERT_EQ(n, 0);
        for (std::int32_t i = 1; i <= 100; ++i) {
            EXPECT_EQ(a.koThem(i), "") << "new address, entry " << i;
            EXPECT_EQ(a.koStat(i), 0) << "new address, entry " << i;
        }
        for (std::int16_t i = 1; i <= f.kontakte; ++i) {
            a.setKoThem(i, match + "-" + std::to_string(i));
            a.setKoDat(i, "10.12.2026");
            a.setKoWer(i, "Maier");
        }
        a.PutKont();
        a.PutADR();
        a.GetADR(satz);
        a.GetKont(n);
        ASSERT_EQ(n, f.kontakte);
        for (std::int32_t i = 1; i <= 100; ++i) {
            const bool voll = i <= f.kontakte;
            EXPECT_EQ(a.koThem(i), voll ? match + "-" + std::to_string(i) : "") << "entry " << i;
            EXPECT_EQ(a.koDat(i), voll ? "10.12.2026" : "") << "entry " << i;
            EXPECT_EQ(a.koWer(i), voll ? "Maier" : "") << "entry " << i;
        }
        if (f.geschrieben > 0) {
            a.setKoThem(f.geschrieben, "nicht gespeichert");
            a.setKoStat(f.geschrieben, 2);
        }
    }
}

TEST_F(AdressTest, ContactDayNumbersAreWhatTheDateTextsRead)
{
    // The query tests dates by number; each stored number must give what
    // EDate2Num reads from the date text, at the range's edges too.
    auto& a = open();
    add("MUSTER");
    std::int16_t n = 0;
    a.GetKont(n);
    a.setKoThem(1, "Besprechung");
    a.PutKont();
    a.PutADR();
    a.CloseADR();
    const std::int32_t kette = i32(record(3), 709);
    ASSERT_GT(kette, 1);
    static const std::int32_t werte[] = {0,           1,          -1,          -32768,      -29220, -29219,
                                         -29218,      17145,      30998,       30999,       31000,  2929244,
                                         2929245,     INT32_MAX,  INT32_MIN};
    for (std::int32_t w : werte) {
        SCOPED_TRACE(w);
        // The contact's date and next date laid into its block by hand.
        std::string adf = adfBytes();
        const std::size_t daten = std::size_t(kette - 1) * 384 + 21;
        std::memcpy(adf.data() + daten + 0, &w, 4);
        std::memcpy(adf.data() + daten + 120, &w, 4);
        adrtest::writeFile(dir + "STAMM___.ADF", adf);
        auto& b = open();
        std::int32_t satz = 3;
        b.GetADR(satz);
        b.GetKont(n);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(b.koDatTag(1), addon::EDate2Num(b.koDat(1)));
        EXPECT_EQ(b.konxtDTag(1), addon::EDate2Num(b.konxtD(1)));
        b.CloseADR();
    }
}

namespace {

// What an address holds in version v (0 the old one): fields and every
// chain kind, the chains of different lengths in odd and even versions and
// each version's own fill character, so that a chain of one version written
// over the blocks of another would show.
struct Fassung {
    std::string name, ort, notiz, ids;
    std::vector<std::string> branchen;                        // slots 1..
    std::vector<std::pair<std::string, std::string>> personen;  // name, note
    std::vector<std::pair<std::string, std::string>> weitere;   // match code, remark
    std::vector<std::pair<std::string, std::string>> kontakte;  // topic, note
};

Fassung fassung(const std::string& m, int v)
{
    const bool u = v % 2 != 0;
    const std::string t = "v" + std::to_string(v) + " " + m;
    const char füll = char('a' + v % 26);
    Fassung f;
    f.name = "Name " + t;
    f.ort = "Ort " + t;
    f.notiz = std::string(u ? 400 : 800, füll) + t;
    f.ids = std::string(u ? 500 : 20, füll) + t;
    f.branchen = u ? std::vector<std::string>{"20", "", "30"} : std::vector<std::string>{"10"};
    for (int k = 1; k <= (u ? 3 : 2); ++k)
        f.personen.emplace_back("P" + std::to_string(k) + " " + t, std::string(u ? 380 : 40 * k, füll) + t);
    for (int k = 1; k <= (u ? 2 : 1); ++k)
        f.weitere.emplace_back("W" + std::to_string(k) + m, "Bemerkung " + t);
    for (int k = 1; k <= (u ? 1 : 2); ++k)
        f.kontakte.emplace_back("Thema " + std::to_string(k) + " " + t, std::string(u ? 10 : 700, füll) + t);
    return f;
}

// Writes version v of the current address through the class's own road:
// with lesen each chain is read first, as an editor of the stored address
// reads it, and then written; without, every kind is set up empty (a new
// address). Then PutADR.
void schreibeFassung(address::ADRV3Cls& a, const std::string& m, int v, bool lesen)
{
    const Fassung f = fassung(m, v);
    std::int16_t anzahl = 0;
    if (lesen) {
        (void)a.AnmTxt();
        address::Tabelle<2> bra(61);
        a.GetAdrBra(bra, anzahl);
        a.GetAnspPers(anzahl);
    } else {
        a.KettenNeuSchreiben();
        a.DimAnspPers();
    }
    a.setNam1(f.name);
    a.setOrt(f.ort);
    a.setAnmTxt(f.notiz);
    std::vector<std::string> slots(61);
    std::copy(f.branchen.begin(), f.branchen.end(), slots.begin() + 1);
    a.PutAdrBra(slots);
    // Entries 1..plätze of a table: each entry's note read (with lesen) and
    // written, its new start put into the entry, and its name set.
    using A = address::ADRV3Cls;
    auto einträge = [&](const std::vector<std::pair<std::string, std::string>>& soll, std::int32_t plätze,
                        std::int32_t (A::*start)(std::int32_t) const, void (A::*setzeStart)(std::int32_t, std::int32_t),
                        void (A::*notiz)(std::int16_t, std::int32_t&, std::string&),
                        void (A::*setzeName)(std::int32_t, std::string_view)) {
        for (std::int32_t k = 1; k <= plätze; ++k) {
            const bool da = std::size_t(k) <= soll.size();
            std::int32_t z = (a.*start)(k);
            std::string text;
            if (lesen)
                (a.*notiz)(1, z, text);
            text = da ? soll[std::size_t(k - 1)].second : std::string();
            (a.*notiz)(2, z, text);
            (a.*setzeStart)(k, z);
            (a.*setzeName)(k, da ? soll[std::size_t(k - 1)].first : std::string());
        }
    };
    einträge(f.personen, 3, &A::apzAnm, &A::setApzAnm, &A::apAnmTxt, &A::setApNam2);
    a.PutAnspPers();
    address::Tabelle<2> w(51);
    if (lesen)
        a.GetwAdr(w);
    for (std::size_t k = 1; k <= 2; ++k) {
        const bool da = k <= f.weitere.size();
        w[k][1] = da ? f.weitere[k - 1].first : std::string();
        w[k][2] = da ? f.weitere[k - 1].second : std::string();
    }
    a.PutwAdr(w);
    a.GetKont(anzahl);
    einträge(f.kontakte, 2, &A::KozAnm, &A::setKozAnm, &A::KoAnmTxt, &A::setKoThem);
    for (std::int32_t k = 1; k <= 2; ++k)
        a.setKoDat(k, std::size_t(k) <= f.kontakte.size() ? "10.12.2026" : "");
    a.PutKont();
    std::string ids = f.ids;
    if (lesen) {
        std::string alt;
        a.OutlookID(1, alt);
    }
    a.OutlookID(2, ids);
    a.PutADR();
}

// Everything a reader finds of address m, in one text.
std::string bild(address::ADRV3Cls& r, const std::string& m)
{
    std::string such = m;
    std::int32_t n = r.SucheADR(such, 0);
    if (n <= 0)
        return "fehlt";
    r.GetADR(n);
    std::string b = r.Nam1() + "|" + r.Ort() + "|" + r.AnmTxt() + "|";
    address::Tabelle<2> bra(61);
    std::int16_t anzahl = 0;
    r.GetAdrBra(bra, anzahl);
    for (std::size_t i = 1; i <= 60; ++i)
        b += base::RTrim(bra[i][1]) + ",";
    // The entries read last: count, and each one's name and note.
    using A = address::ADRV3Cls;
    auto einträge = [&](std::int32_t (A::*start)(std::int32_t) const,
                        void (A::*notiz)(std::int16_t, std::int32_t&, std::string&),
                        std::string (A::*name)(std::int32_t) const) {
        b += "|" + std::to_string(anzahl);
        for (std::int32_t k = 1; k <= anzahl; ++k) {
            std::int32_t z = (r.*start)(k);
            std::string t;
            (r.*notiz)(1, z, t);
            b += "|" + (r.*name)(k) + ":" + t;
        }
    };
    r.GetAnspPers(anzahl);
    einträge(&A::apzAnm, &A::apAnmTxt, &A::apNam2);
    address::Tabelle<2> w(51);
    r.GetwAdr(w);
    for (std::size_t k = 1; k <= 50; ++k)
        b += "|" + base::RTrim(w[k][1]) + ":" + base::RTrim(w[k][2]);
    r.GetKont(anzahl);
    einträge(&A::KozAnm, &A::KoAnmTxt, &A::koThem);
    for (std::int32_t k = 1; k <= anzahl; ++k)
        b += "|" + r.koDat(k);
    std::string ids;
    r.OutlookID(1, ids);
    return b + "|" + ids;
}

std::string verzeichnisBild(address::ADRV3Cls& r)
{
    address::Tabelle<3> t;
    r.GetBRA(t);
    std::string b;
    for (std::size_t i = 1; i < t.size(); ++i)
        b += base::RTrim(t[i][1]) + ":" + base::RTrim(t[i][2]) + "|";
    return b;
}

address::Tabelle<3> verzeichnis(int v)
{
    address::Tabelle<3> t(v ? 4 : 3);
    t[1] = {"", "10", v ? "Baumeister neu" : "Baumeister", ""};
    t[2] = {"", "20", "Zimmerer", ""};
    if (v)
        t[3] = {"", "30", "Elektriker", ""};
    return t;
}

// Starts arbeit in a child process (its result the exit status). The child
// ends by SIGALRM after 30 seconds at the latest, so that every wait for it
// is bounded.
pid_t kindStarten(const std::function<int()>& arbeit)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        int rc = 97;
        try {
            rc = arbeit();
        } catch (...) {
            rc = 98;
        }
        ::_exit(rc);
    }
    return pid;
}

// The child's end as waitpid reports it; -1 when it did not start.
int imKind(const std::function<int()>& arbeit)
{
    const pid_t pid = kindStarten(arbeit);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return pid > 0 ? status : -1;
}

// Two addresses in their old version (0) and the branch directory, beside an
// address no writer touches; the files as laid, and what a reader finds.
class SchreiberTest : public AdressTest {
protected:
    void altAnlegen()
    {
        auto& a = open();
        a.PutBRA(verzeichnis(0));
        for (const std::string& m : matches) {
            add(m);
            schreibeFassung(a, m, 0, false);
        }
        add("ZZZ", "Unbeteiligt");
        adr->CloseADR();
        adr.reset();
        dateienSchliessen();
        adrAlt = adrBytes();
        adfAlt = adfBytes();
    }
    void altZurück()
    {
        adrtest::writeFile(dir + "STAMM___.ADR", adrAlt);
        adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
    }
    // The addresses, the directory and the untouched address as a reader
    // of a store opened afresh finds them.
    std::vector<std::string> bilder()
    {
        address::ADRV3Cls r;
        EXPECT_TRUE(r.OpenADR(102));
        std::vector<std::string> b;
        for (const std::string& m : matches)
            b.push_back(bild(r, m));
        b.push_back(verzeichnisBild(r));
        b.push_back(bild(r, "ZZZ"));
        r.CloseADR();
        dateienSchliessen();
        return b;
    }
    // Writes version v of both addresses as an editor does (each read
    // first), then, for version 1, the directory; 0 when it got through.
    int schreiben(int v)
    {
        address::ADRV3Cls w;
        if (!w.OpenADR(100))
            return 4;
        for (const std::string& m : matches) {
            std::string such = m;
            std::int32_t nr = w.SucheADR(such, 0);
            if (nr <= 0)
                return 5;
            w.GetADR(nr);
            schreibeFassung(w, m, v, true);
        }
        if (v == 1) {
            address::Tabelle<3> t;
            w.GetBRA(t);
            w.PutBRA(verzeichnis(1));
        }
        w.CloseADR();
        return 0;
    }

    const std::vector<std::string> matches{"AAA", "BBB"};
    std::string adrAlt, adfAlt;
};

} // namespace

// A writer process changes two addresses (every field kind and chain kind,
// each chain read before it is written, as an editor of the stored address
// does) and then the branch directory through the class's own writes, and
// is killed with SIGKILL right before its n-th write to the files, for
// every n until it gets through. After each kill a reader opens the store
// without any damage message and finds each address wholly old or wholly
// new and the directory likewise; then the same writer, run again on what
// the kill left, gets through, and the store's block file header agrees
// with its length: the blocks a kill left behind are unreferenced, never
// handed to a chain (the format frees no block; they stay as the replaced
// chains do).
TEST_F(SchreiberTest, AWriterKilledBeforeAnyOfItsWritesLeavesEachAddressWhollyOldOrWhollyNew)
{
    altAnlegen();
    const std::vector<std::string> alt = bilder();
    // The writer; n 0 is never killed. Without the old files laid anew it
    // goes on from what the last kill left.
    auto schreiber = [&](int n, bool anfangen) {
        return imKind([&] {
            if (anfangen)
                altZurück();
            core::DB_SetzeSchreibhaken([n, k = 0]() mutable {
                if (++k == n) {
                    ::kill(::getpid(), SIGKILL);
                    ::_exit(99);  // not reached
                }
            });
            return schreiben(1);
        });
    };
    ASSERT_EQ(schreiber(0, true), 0);
    const std::vector<std::string> neu = bilder();
    for (std::size_t i = 0; i + 1 < alt.size(); ++i)
        ASSERT_NE(alt[i], neu[i]) << i;
    EXPECT_EQ(neu.back(), alt.back());

    int getötet = 0;
    std::set<std::string> ausgänge;  // which of A, B, directory were new, as "010"
    bool durch = false;
    for (int n = 1; n <= 400 && !durch; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        const int status = schreiber(n, true);
        durch = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!durch) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            ++getötet;
        }
        const std::vector<std::string> jetzt = bilder();
        std::string ausgang;
        for (std::size_t i = 0; i < jetzt.size(); ++i) {
            SCOPED_TRACE(i);
            const bool istNeu = jetzt[i] == neu[i];
            if (!istNeu) {
                EXPECT_EQ(jetzt[i], alt[i]) << "neither old nor new";
            }
            ausgang += istNeu ? '1' : '0';
        }
        ausgang.pop_back();  // the untouched address
        ausgänge.insert(ausgang);
        if (durch) {
            EXPECT_EQ(ausgang, "111");
        }
        // The writer run again on what the kill left gets through whole.
        ASSERT_EQ(schreiber(0, false), 0);
        EXPECT_EQ(bilder(), neu);
        const std::string adf = adfBytes();
        EXPECT_EQ(std::int64_t(adf.size()), std::int64_t(i32(adf, 0)) * 384);
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(durch);
    EXPECT_GT(getötet, 20);
    // Killed before the first address's record, between the two, before
    // the directory's record, and not at all.
    EXPECT_EQ(ausgänge, (std::set<std::string>{"000", "100", "110", "111"}));
}

// Another workstation reads the addresses over and over while a writer
// process stores 40 versions of them in turn: every read finds each
// address as one of its versions, whole, and no damaged chain (a message
// would fail the test); at the end the last version. Chains written in
// place would let a reader meet the new blocks of a chain beside the old
// record, or half of each.
TEST_F(SchreiberTest, AReaderBesideAWriterProcessFindsEachAddressAsOneOfItsVersionsWhole)
{
    altAnlegen();
    constexpr int kFassungen = 40;
    // Each version's images, written in turn here.
    std::vector<std::set<std::string>> bekannt(matches.size());
    std::vector<std::string> zuletzt;
    for (int v = 0; v <= kFassungen; ++v) {
        if (v > 0) {
            ASSERT_EQ(schreiben(v), 0);
        }
        zuletzt = bilder();
        for (std::size_t i = 0; i < matches.size(); ++i)
            EXPECT_TRUE(bekannt[i].insert(zuletzt[i]).second) << "version " << v << " like another";
    }
    altZurück();

    const pid_t schreiber = kindStarten([&] {
        for (int v = 1; v <= kFassungen; ++v)
            if (const int rc = schreiben(v))
                return rc;
        return 0;
    });
    ASSERT_GT(schreiber, 0);
    address::ADRV3Cls r;
    ASSERT_TRUE(r.OpenADR(102));
    int status = 0;
    bool geendet = false;
    while (!geendet && !HasFailure()) {
        geendet = ::waitpid(schreiber, &status, WNOHANG) == schreiber;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            const std::string b = bild(r, matches[i]);
            EXPECT_EQ(bekannt[i].count(b), 1u) << matches[i] << ": no version of its own";
        }
    }
    r.CloseADR();
    dateienSchliessen();
    if (!geendet)
        ::waitpid(schreiber, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(bilder(), zuletzt);
}
