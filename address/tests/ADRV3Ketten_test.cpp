// The chains of an address: block reuse, capacities, trims and the
// refusals of writes without a read.
#include "AdressTestSupport.h"

#include "platform/addon/Addon.h"
#include "platform/base/Error.h"

#include <climits>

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

TEST_F(AdressTest, NoteBlocksAreCutAt363AndReusedOnRewrite)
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
    // Three blocks rewritten as four reuse the three and append one; as one,
    // they reuse the first and leave the others unreferenced.
    a.DimAnmTxtPtr();
    a.setAnmTxt(std::string(900, 'a'));
    const auto three = chainBlocks(*this, a.zAnm());
    ASSERT_EQ(three.size(), 3u);
    (void)a.AnmTxt();
    const std::int32_t before = lastBlock();
    a.setAnmTxt(std::string(1200, 'b'));
    auto four = chainBlocks(*this, a.zAnm());
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(std::vector<std::int32_t>(four.begin(), four.begin() + 3), three);
    EXPECT_EQ(four[3], before + 1);
    (void)a.AnmTxt();
    a.setAnmTxt("kurz");
    EXPECT_EQ(chainBlocks(*this, a.zAnm()), std::vector<std::int32_t>{three[0]});
    EXPECT_EQ(lastBlock(), before + 1);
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
    // The block list still holds the old note's blocks: the next write reuses them.
    a.setAnmTxt("neu");
    EXPECT_EQ(a.zAnm(), start);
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

TEST_F(AdressTest, OutlookIdsRoundTripAndAStoreWithoutAReadReadsFirst)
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
    // A second address written without a read of its own ids: its own
    // (empty) chain is read first, the first address's blocks stay.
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
