// Block chains: text round trips, block reuse, the file's bytes, and the
// damage codes of broken chains.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/FolgedatenBlock.h"
#include "platform/base/testing/ResidentFiles.h"
#include "platform/files/FileHandle.h"

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

using enginetest::EngineTest;

class FolgedatenTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::vector<std::string> data(1);
        std::vector<int32_t> blocks(2, 0);
        int16_t count = 0;
        core::DB_Folgedaten(0, path("P.PSF"), 107, "T", "", ch, last, data, blocks, count, wasOpen);
        ASSERT_GT(ch, 0);
    }
    // Writes text with the position-text parameters (owner of 10, D 107).
    std::vector<int32_t> write(const std::string& text, std::vector<int32_t> blocks = std::vector<int32_t>(51, 0))
    {
        std::string t = text;
        core::DB_FolgeText(2, 107, "T", owner, ch, last, blocks, t, 32);
        return blocks;
    }
    std::string read(std::vector<int32_t> blocks)
    {
        std::string t;
        core::DB_FolgeText(1, 107, "T", owner, ch, last, blocks, t, 32);
        return t;
    }
    // Pieces 1 .. count joined as a text read joins them.
    static std::string verbunden(const std::vector<std::string>& data, int16_t count)
    {
        std::string t;
        for (int16_t i = 1; i <= count; ++i)
            t += data[std::size_t(i)];
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    }
    std::string block(int32_t b) { return readFile(path("P.PSF")).substr(std::size_t(b - 1) * 128, 128); }
    // A new block file holding one chain of a text of length bytes from
    // block 2 on, damaged by damage; the dialogs shown so far forgotten.
    void neueKette(std::size_t length, const std::function<void(std::string&)>& damage)
    {
        files::Close();
        for (auto& e : core::DBKanal)
            e = core::DBKanalEintrag{};
        std::filesystem::remove(path("P.PSF"));
        SetUp();
        write(std::string(length, 'd'), std::vector<int32_t>(70, 0));
        std::string f = readFile(path("P.PSF"));
        damage(f);
        writeFile(path("P.PSF"), f);
        dialogs.boxes.clear();
    }
    // Mode 1 into an array of 51 entries from block 2; the pieces read.
    int16_t stueckeLesen(std::vector<std::string>& data, std::vector<int32_t>& blocks)
    {
        data.assign(51, std::string());
        blocks.assign(52, 0);
        blocks[1] = 2;
        int16_t count = -1;
        core::DB_Folgedaten(1, {}, 107, "T", owner, ch, last, data, blocks, count, wasOpen);
        return count;
    }

    int16_t ch = 0;
    int32_t last = 0;
    bool wasOpen = false;
    std::string owner = "1.1.1     ";
};

TEST_F(FolgedatenTest, OneBlockUpTo107CharactersAndTheBlockLayout)
{
    auto b1 = write(std::string(107, 'a'));
    EXPECT_EQ(b1[1], 2);
    EXPECT_EQ(b1[2], 0);
    EXPECT_EQ(last, 2);
    auto b2 = write(std::string(108, 'b'));
    EXPECT_EQ(b2[1], 3);
    EXPECT_EQ(b2[2], 4);
    std::string f = readFile(path("P.PSF"));
    EXPECT_EQ(f.size(), 4u * 128u);
    EXPECT_EQ(i32(f, 0), 4);  // header: last block in use
    std::string first = block(3), second = block(4);
    EXPECT_EQ(i32(first, 0), 2);   // number of blocks
    EXPECT_EQ(i32(first, 4), 4);   // next
    EXPECT_EQ(i16(first, 8), 1);   // sequence
    EXPECT_EQ(first.substr(10, 1), "T");
    EXPECT_EQ(first.substr(11, 10), owner);
    EXPECT_EQ(first.substr(21), std::string(107, 'b'));
    EXPECT_EQ(i32(second, 0), 3);  // previous
    EXPECT_EQ(i32(second, 4), 0);
    EXPECT_EQ(i16(second, 8), 2);
    EXPECT_EQ(second.substr(21), "b" + std::string(106, ' '));
    EXPECT_EQ(read(b2), std::string(108, 'b'));
}

TEST_F(FolgedatenTest, RewriteReusesBlocksShorterAndLonger)
{
    auto b = write(std::string(300, 'x'));  // blocks 2, 3, 4
    ASSERT_EQ(last, 4);
    std::string third = block(4);
    b = write(std::string(50, 'y'), b);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(i32(block(2), 4), 0);    // the chain ends early
    EXPECT_EQ(block(4), third);        // the surplus block is untouched
    EXPECT_EQ(read(b), std::string(50, 'y'));

    b[2] = 3;  // the caller's kept array from the long text
    b[3] = 4;
    b = write(std::string(500, 'z'), b);
    EXPECT_EQ(last, 6);  // 5 pieces: 3 reused, 2 new at the end
    EXPECT_EQ((std::vector<int32_t>(b.begin() + 1, b.begin() + 7)), (std::vector<int32_t>{2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(read(b), std::string(500, 'z'));
}

TEST_F(FolgedatenTest, TrailingControlCharactersAndFormFeed)
{
    EXPECT_EQ(read(write("abc\r\n")), "abc");
    EXPECT_EQ(read(write("abc\f")), "abc\f ");
    EXPECT_EQ(read(write("\r\n")), "\r\n");  // only control characters: kept whole
    auto empty = write("");
    EXPECT_EQ(empty[1], 0);
    for (int32_t anchor : {0, 1, -1}) {
        std::vector<int32_t> b(51, 0);
        b[1] = anchor;
        EXPECT_EQ(read(b), "");
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The bytes of block seq of a chain of n blocks whose blocks are blocks
// (1..n): the layout of the block file, data cut or padded to 107 bytes.
std::string blockBild(const std::vector<int32_t>& blocks, int32_t n, int32_t seq, const std::string& owner,
                      std::string data)
{
    std::string b(128, '\0');
    core::dbengine::putI32(b.data(), seq == 1 ? n : blocks[std::size_t(seq) - 1]);
    core::dbengine::putI32(b.data() + 4, seq == n ? 0 : blocks[std::size_t(seq) + 1]);
    core::dbengine::putI16(b.data() + 8, int16_t(seq));
    b[10] = 'T';
    b.replace(11, owner.size(), owner);
    data.resize(107, '\0');
    b.replace(21, 107, data);
    return b;
}

TEST_F(FolgedatenTest, WrittenBlocksHoldTheirPiecesByteForByte)
{
    // Texts: cut into pieces of 107, the last padded with the fill
    // character; a fill of 0 keeps trailing blanks and control characters.
    struct Fall {
        std::string text;
        int16_t fill;
        std::vector<std::string> stuecke;  // as stored, before the NUL padding
    };
    const std::string bin = std::string(100, 'x') + std::string(7, ' ') + std::string("\0\r\n ", 4);
    const Fall faelle[] = {
        {std::string(214, 'a'), 32, {std::string(107, 'a'), std::string(107, 'a')}},
        {std::string(215, 'b') + "\r\n", 32, {std::string(107, 'b'), std::string(107, 'b'), "b" + std::string(106, ' ')}},
        {bin, 0, {bin.substr(0, 107), bin.substr(107) + std::string(103, '\0')}},
        {"kurz\f\r", 32, {"kurz\f" + std::string(102, ' ')}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.stuecke.size());
        std::string t = f.text;
        std::vector<int32_t> b(51, 0);
        core::DB_FolgeText(2, 107, "T", owner, ch, last, b, t, f.fill);
        EXPECT_EQ(t, f.text);  // the caller's text stays as it is
        const int32_t n = int32_t(f.stuecke.size());
        ASSERT_EQ(b[std::size_t(n) + 1], 0);
        for (int32_t i = 1; i <= n; ++i)
            EXPECT_EQ(block(b[std::size_t(i)]), blockBild(b, n, i, owner, f.stuecke[std::size_t(i) - 1])) << i;
    }

    // Pieces of a data array: a short piece padded with NUL bytes, a long
    // one cut, a missing one empty; written into the blocks of a longer
    // chain, which keep their numbers.
    std::vector<int32_t> b = write(std::string(500, 'z'));
    std::vector<std::string> data = {"", "kurz", std::string(120, 'L'), std::string(107, 'g')};
    int16_t count = 4;
    core::DB_Folgedaten(2, {}, 107, "T", owner, ch, last, data, b, count, wasOpen);
    data.resize(5);
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(block(b[std::size_t(i)]), blockBild(b, 4, i, owner, data[std::size_t(i)])) << i;
    EXPECT_EQ(b[5], 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(FolgedatenTest, TooLongTextForTheArrayIsRefused)
{
    std::vector<int32_t> small(4, 0);  // room for 2 pieces
    std::string t(300, 'q');
    core::DB_FolgeText(2, 107, "T", " 12 ", ch, last, small, t, 32);
    EXPECT_EQ(small[1], -1);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 18995);
    EXPECT_EQ(dialogs.myMsgs[0].fields[0], "12");
    EXPECT_EQ(last, 1);
}

TEST_F(FolgedatenTest, ChainLongerThanTheArrayEnlargesIt)
{
    std::vector<int32_t> big(62, 0);
    big = write(std::string(60 * 107, 'w'), big);
    std::vector<std::string> data(51);
    std::vector<int32_t> blocks(52, 0);
    blocks[1] = big[1];
    int16_t count = 0;
    core::DB_Folgedaten(1, {}, 107, "T", owner, ch, last, data, blocks, count, wasOpen);
    EXPECT_EQ(count, 60);
    EXPECT_EQ(data.size(), 61u);
    EXPECT_EQ(data[60], std::string(107, 'w'));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(FolgedatenTest, CopyOfAChainLongerThanTheFirstReadTakesItWhole)
{
    for (int pieces : {63, 64, 65, 100}) {
        SCOPED_TRACE(pieces);
        std::vector<int32_t> b(std::size_t(pieces) + 2, 0);
        std::string text;
        for (int i = 0; i < pieces; ++i)
            text += std::string(107, char('a' + i % 26));
        b = write(text, b);
        int32_t anchor = b[1], srcLast = last;
        std::string letter = "T";
        core::DB_FolgedatenCopy(anchor, 107, letter, 10000, owner, ch, srcLast, owner, ch, last);
        ASSERT_GT(anchor, 0);
        std::vector<int32_t> kopie(std::size_t(pieces) + 2, 0);
        kopie[1] = anchor;
        EXPECT_EQ(read(kopie), text);
    }
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(FolgedatenTest, CopyWritesNewBlocksUnderNewLetterAndOwner)
{
    auto b = write(std::string(200, 'c'));
    int32_t anchor = b[1];
    std::string letter = "T";
    std::string neu = "A";
    int32_t srcLast = last;
    core::DB_FolgedatenCopy(anchor, 107, letter, 50, owner, ch, srcLast, "2.2       ", ch, last, &neu);
    EXPECT_EQ(letter, "A");
    EXPECT_EQ(anchor, 4);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(block(4).substr(10, 11), "A2.2       ");
    EXPECT_EQ(block(4).substr(21), block(2).substr(21));
    int32_t none = 0;
    core::DB_FolgedatenCopy(none, 107, letter, 50, owner, ch, srcLast, "x", ch, last);
    EXPECT_EQ(none, 0);
}

// Damaged chains, each made by patching the bytes of a written one.
TEST_F(FolgedatenTest, DamagedChainsReportTheirCodeAndNeverHang)
{
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        std::vector<std::string> codes;
        int16_t pieces;
    };
    auto at = enginetest::blockBytesSetzen;
    const Case cases[] = {
        {"loop back to the first block", [&](std::string& f) { at(f, 3, 4, le32(2)); }, {"F001", "F005"}, 2},
        {"wrong sequence", [&](std::string& f) { at(f, 3, 8, le16(7)); }, {"F001", "F005"}, 1},
        {"wrong letter", [&](std::string& f) { at(f, 3, 10, "X"); }, {"F002", "F005"}, 1},
        {"too many blocks announced", [&](std::string& f) { at(f, 2, 0, le32(2001)); }, {"F003"}, 0},
        {"block beyond the last", [&](std::string& f) { at(f, 3, 4, le32(99)); }, {"F004", "F005"}, 2},
        {"count says 4", [&](std::string& f) { at(f, 2, 0, le32(4)); }, {"F005"}, 3},
        {"second block ends the chain", [&](std::string& f) { at(f, 3, 4, le32(0)); }, {"F005"}, 2},
        {"truncated file", [&](std::string& f) { f.resize(128 + 40); }, {"F001", "F005"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neueKette(300, c.damage);  // blocks 2, 3, 4
        std::vector<std::string> data;
        std::vector<int32_t> blocks;
        EXPECT_EQ(stueckeLesen(data, blocks), c.pieces);
        ASSERT_EQ(dialogs.boxes.size(), c.codes.size());
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            EXPECT_EQ(dialogs.boxes[i].text.substr(0, 7), c.codes[i] + " - ");
            EXPECT_EQ(dialogs.boxes[i].options, core::MsgCritical);
            EXPECT_EQ(dialogs.boxes[i].title, "T1110");
        }
    }
}

// Reading the pieces one after another up to a bound gives what a read into
// an array of that bound gives: pieces, blocks (without the array's zeros
// after the first), count and messages, for
// whole chains of one, two and many blocks, one announcing more than the
// bound, and damaged ones.
TEST_F(FolgedatenTest, PiecesReadUpToABoundAgreeWithAnArrayOfThatBound)
{
    struct Case {
        const char* name;
        std::size_t textLength;
        std::function<void(std::string&)> damage;
    };
    auto at = enginetest::blockBytesSetzen;
    auto none = [](std::string&) {};
    const Case cases[] = {
        {"one piece", 50, none},
        {"two pieces", 200, none},
        {"many pieces", 40 * 107, none},
        {"more pieces than the bound", 60 * 107, none},
        {"loop back to the first block", 300, [&](std::string& f) { at(f, 3, 4, le32(2)); }},
        {"wrong letter", 300, [&](std::string& f) { at(f, 3, 10, "X"); }},
        {"too many blocks announced", 300, [&](std::string& f) { at(f, 2, 0, le32(2001)); }},
        {"block beyond the last", 300, [&](std::string& f) { at(f, 3, 4, le32(99)); }},
        {"count says 4", 300, [&](std::string& f) { at(f, 2, 0, le32(4)); }},
        {"truncated file", 300, [&](std::string& f) { f.resize(128 + 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neueKette(c.textLength, c.damage);
        std::vector<std::string> data;
        std::vector<int32_t> blocks;
        const int16_t count = stueckeLesen(data, blocks);
        const auto meldungen = dialogs.boxes;

        dialogs.boxes.clear();
        std::string stuecke = "alt";
        std::vector<int32_t> bloecke{7, 7};
        const int16_t gelesen = core::DB_FolgedatenLesen(107, "T", owner, ch, last, 2, 50, stuecke, bloecke);

        EXPECT_EQ(gelesen, count);
        ASSERT_EQ(stuecke.size(), std::size_t(count) * 107);
        for (int16_t i = 1; i <= count; ++i)
            EXPECT_EQ(stuecke.substr(std::size_t(i - 1) * 107, 107), data[std::size_t(i)]) << i;
        for (std::size_t i = std::size_t(count) + 1; i < data.size(); ++i)
            EXPECT_EQ(data[i], "") << i;
        // The same blocks, and a 0 after them where the array has zeros.
        ASSERT_EQ(bloecke.size(), std::size_t(count) + 2);
        EXPECT_EQ(std::vector<int32_t>(bloecke.begin(), bloecke.end() - 1),
                  std::vector<int32_t>(blocks.begin(), blocks.begin() + count + 1));
        EXPECT_EQ(bloecke.back(), 0);
        for (std::size_t i = std::size_t(count) + 1; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i], 0) << i;
        ASSERT_EQ(dialogs.boxes.size(), meldungen.size());
        for (std::size_t i = 0; i < meldungen.size(); ++i)
            EXPECT_EQ(dialogs.boxes[i].text, meldungen[i].text);
    }
}

TEST_F(FolgedatenTest, DamageMessageTexts)
{
    auto b = write(std::string(300, 'd'));
    std::string f = readFile(path("P.PSF"));
    f.replace(2 * 128 + 8, 2, le16(5));
    writeFile(path("P.PSF"), f);
    std::string t = read(b);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text,
              "F001 - T19085\r\n5 <> 2\r\nT19000 " + owner + "\r\nT6120 T\r\nT19005");
    EXPECT_EQ(dialogs.boxes[1].text, "F005 - T19005");
    EXPECT_EQ(t, std::string(107, 'd'));
}

TEST_F(FolgedatenTest, WriteUnderForeignHeaderLockWaitsThenReportsWithRetry)
{
    // Another handle holds the header block: the write waits, then the
    // dialog offers all four buttons; cancel leaves without writing.
    auto saved = core::dbengine::SperrWarteZeit;
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(20);
    files::Open(path("P.PSF"), files::OpenMode::Binary, 70, files::OpenAccess::ReadWrite);
    files::Lock(70, 1, 128);
    struct Releasing : enginetest::ScriptedDialogs {
        int16_t errorDialog(const core::EngineErrorReport& r) override
        {
            errors.push_back(r);
            files::Unlock(70, 1, 128);
            return core::ErrAntwWiederholen;
        }
    } rel;
    core::setEngineDialogs(&rel);
    auto b = write("text");
    core::setEngineDialogs(&dialogs);
    ASSERT_EQ(rel.errors.size(), 1u);
    EXPECT_EQ(rel.errors[0].Buttons, "1111");
    EXPECT_EQ(rel.errors[0].errorNumber, 70);
    EXPECT_EQ(rel.errors[0].ErrInProc.substr(0, 22), "DB_Folgedaten | 2 - T1");
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(read(b), "text");
    files::Close(70);
    core::dbengine::SperrWarteZeit = saved;
}

TEST_F(FolgedatenTest, ChainsAnotherHandleAppendedAreReadWithTheHeaderItWrote)
{
    // Chain after chain read through one channel, while another handle
    // appends a chain between two reads and moves the header's last block:
    // each read sees the header as the file holds it now, so the new chain
    // is read whole, not refused as lying beyond the last block (F004).
    std::vector<std::vector<int32_t>> anker;
    std::vector<std::string> texte;
    for (int i = 0; i < 3; ++i) {
        texte.push_back(std::string(200, char('a' + i)));
        anker.push_back(write(texte.back()));
    }
    for (int runde = 0; runde < 3; ++runde) {
        SCOPED_TRACE(runde);
        for (std::size_t i = 0; i < anker.size(); ++i)
            ASSERT_EQ(read(anker[i]), texte[i]);
        // Two blocks of kind T laid out by hand and appended, as another
        // process writes them: count or previous block, next block,
        // sequence, letter, owner, 107 data bytes.
        std::string f = readFile(path("P.PSF"));
        const int32_t erster = int32_t(f.size() / 128) + 1;
        const char zeichen = char('x' + runde);
        for (int32_t k = 0; k < 2; ++k) {
            std::string b = le32(k == 0 ? 2 : erster) + le32(k == 0 ? erster + 1 : 0) + le16(int16_t(k + 1)) + "T" +
                            owner + std::string(107, zeichen);
            ASSERT_EQ(b.size(), 128u);
            f += b;
        }
        f.replace(0, 4, le32(erster + 1));
        std::fstream out(path("P.PSF"), std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(0);
        out.write(f.data(), std::streamsize(f.size()));
        out.close();
        std::vector<int32_t> b(51, 0);
        b[1] = erster;
        EXPECT_EQ(read(b), std::string(214, zeichen));
        EXPECT_EQ(last, erster + 1);
        EXPECT_TRUE(dialogs.boxes.empty());
        anker.push_back(b);
        texte.push_back(std::string(214, zeichen));
    }
}

TEST_F(FolgedatenTest, ChainsBeyondTheFileMappingAndCutUnderItReadAsTheBlocksRead)
{
    // A first read maps the small file (its mapping reaches 1 MiB). Then
    // another handle appends a chain whose blocks lie on both sides of the
    // mapping's end, and later cuts the file inside a chain: each read
    // gives what the pieces read through the handle give.
    const std::string erster(300, 'e');
    const auto anker = write(erster);
    ASSERT_EQ(read(anker), erster);

    auto stuecke = [&](int32_t start, std::vector<std::string>& meldungen) {
        std::vector<std::string> data(51);
        std::vector<int32_t> blocks(52, 0);
        blocks[1] = start;
        int16_t count = 0;
        int32_t l = 0;
        dialogs.boxes.clear();
        core::DB_Folgedaten(1, {}, 107, "T", owner, ch, l, data, blocks, count, wasOpen);
        const std::string t = verbunden(data, count);
        for (const auto& box : dialogs.boxes)
            meldungen.push_back(box.text);
        dialogs.boxes.clear();
        return t;
    };
    auto text = [&](int32_t start, std::vector<std::string>& meldungen) {
        int32_t l = 0;
        dialogs.boxes.clear();
        std::string t = core::DB_FolgeTextLesen(107, "T", owner, ch, l, start, 50);
        for (const auto& box : dialogs.boxes)
            meldungen.push_back(box.text);
        dialogs.boxes.clear();
        return t;
    };

    // Blocks 100 and 8190 .. 8195 (the first mapping ends after block
    // 8192), laid out by hand in the order 100, 8193, 8190, 8194, 8191, 8195.
    const std::vector<int32_t> nach{100, 8193, 8190, 8194, 8191, 8195};
    std::string f = readFile(path("P.PSF"));
    f.resize(std::size_t(8195) * 128, '\0');
    std::string erwartet;
    for (std::size_t i = 0; i < nach.size(); ++i) {
        const std::string daten(107, char('p' + i));
        erwartet += daten;
        const std::string b = le32(i == 0 ? int32_t(nach.size()) : nach[i - 1]) +
                              le32(i + 1 < nach.size() ? nach[i + 1] : 0) + le16(int16_t(i + 1)) + "T" + owner +
                              daten;
        f.replace(std::size_t(nach[i] - 1) * 128, 128, b);
    }
    f.replace(0, 4, le32(8195));
    files::FileHandle other(path("P.PSF"), files::Access::ReadWrite, files::Disposition::OpenExisting);
    other.writeAt(0, f.data(), f.size());

    std::vector<std::string> m1, m2;
    EXPECT_EQ(text(nach[0], m1), erwartet);
    EXPECT_EQ(stuecke(nach[0], m2), erwartet);
    EXPECT_TRUE(m1.empty());
    EXPECT_TRUE(m2.empty());

    // Cut in the middle of the chain while the mapping still knows the
    // longer file: inside block 8193 (its head stays, its data is cut), and
    // at the start of the page of blocks 8161 .. 8192 (the pages of the
    // chain's later blocks are gone: the mapping faults there).
    for (const std::size_t laenge : {std::size_t(8192) * 128 + 60, std::size_t(8160) * 128}) {
        SCOPED_TRACE(laenge);
        other.setLength(laenge);
        std::vector<std::string> mt, ms;
        const std::string t = text(nach[0], mt);
        EXPECT_EQ(t, stuecke(nach[0], ms));
        EXPECT_EQ(mt, ms);
        EXPECT_FALSE(mt.empty()) << "the cut chain is reported";
    }
    EXPECT_EQ(read(anker), erster) << "the chain before the cut";
}

TEST_F(FolgedatenTest, AForeignLockInTheBlockFileIsTestedAtEachRead)
{
    // Another handle (another process) holds a block of the file: the read
    // waits, then offers the error dialog with 70, whichever block it holds
    // (a chain rewritten in place holds only the header while it writes its
    // blocks). A lock taken or released between two reads is seen by the
    // second.
    const std::string text(5 * 107, 'k');
    const auto anker = write(text);  // blocks 2 .. 6
    write(std::string(300, 'u'));    // blocks 7 .. 9
    auto lesen = [&] {
        int32_t l = 0;
        return core::DB_FolgeTextLesen(107, "T", owner, ch, l, anker[1], 50);
    };
    ASSERT_EQ(lesen(), text);

    const auto saved = core::dbengine::SperrWarteZeit;
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(5);
    files::FileHandle other(path("P.PSF"), files::Access::ReadWrite, files::Disposition::OpenExisting);
    struct Case {
        const char* name;
        uint64_t block;
    };
    const Case cases[] = {
        {"first block of the chain", 2}, {"a middle block", 4}, {"last block", 6},
        {"the header", 1},               {"another chain's block", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        {
            files::RangeLock lock =
                files::RangeLock::acquire(other, (c.block - 1) * 128, 128, files::LockKind::Exclusive);
            EXPECT_EQ(lesen(), "") << "cancelled";
            ASSERT_EQ(dialogs.errors.size(), 1u);
            EXPECT_EQ(dialogs.errors[0].errorNumber, 70);
            EXPECT_EQ(dialogs.errors[0].Buttons, "1111");
        }
        EXPECT_EQ(lesen(), text) << "lock released";
        EXPECT_EQ(dialogs.errors.size(), 1u);
    }
    core::dbengine::SperrWarteZeit = saved;
}

} // namespace

// A text read gives exactly what the pieces read give, joined: the same
// text, block array, messages and last block, for intact and damaged chains
// and block arrays of every size (the bound of the read is the array's); so
// does the text read without a block array.
TEST_F(FolgedatenTest, TextReadAgreesWithThePiecesRead)
{
    struct Case {
        const char* name;
        std::size_t textLength;
        std::size_t arrayEntries;
        std::function<void(std::string&)> damage;
    };
    auto at = enginetest::blockBytesSetzen;
    auto none = [](std::string&) {};
    // The chain written into blocks 2, 3, ... moved to the given blocks (the
    // first stays at 2): previous and next block set as a writer sets them,
    // the blocks it left filled with another kind's bytes, the header's last
    // block the highest one.
    auto verstreut = [](std::vector<int32_t> nach) {
        return [nach](std::string& f) {
            const int32_t hoechster = *std::max_element(nach.begin(), nach.end());
            std::vector<std::string> alt;
            for (std::size_t i = 0; i < nach.size(); ++i)
                alt.push_back(f.substr((i + 1) * 128, 128));
            for (std::size_t i = 1; i < nach.size(); ++i)
                f.replace((i + 1) * 128, 128, std::string(128, 'Z'));
            if (f.size() < std::size_t(hoechster) * 128)
                f.resize(std::size_t(hoechster) * 128, 'Z');
            for (std::size_t i = 0; i < nach.size(); ++i) {
                std::string b = alt[i];
                if (i > 0)
                    b.replace(0, 4, le32(nach[i - 1]));
                b.replace(4, 4, le32(i + 1 < nach.size() ? nach[i + 1] : 0));
                f.replace(std::size_t(nach[i] - 1) * 128, 128, b);
            }
            f.replace(0, 4, le32(hoechster));
        };
    };
    const Case cases[] = {
        {"blocks far apart and backwards", 5 * 107, 10002, verstreut({2, 40, 5, 3, 20})},
        {"blocks in many pages, the last one first", 40 * 107, 10002,
         verstreut([] {
             std::vector<int32_t> v{2};
             for (int32_t i = 40; i >= 2; --i)
                 v.push_back(i * 33);
             return v;
         }())},
        {"scattered blocks with a loop back", 5 * 107, 10002,
         [&](std::string& f) {
             verstreut({2, 40, 5, 3, 20})(f);
             at(f, 3, 4, le32(40));
         }},
        {"scattered blocks pointing past the last", 5 * 107, 10002,
         [&](std::string& f) {
             verstreut({2, 40, 5, 3, 20})(f);
             at(f, 5, 4, le32(41));
         }},
        {"first block of another kind", 300, 10002, [&](std::string& f) { at(f, 2, 10, "X"); }},
        {"first block out of sequence", 300, 10002, [&](std::string& f) { at(f, 2, 8, le16(2)); }},
        {"first block announces none", 300, 10002, [&](std::string& f) { at(f, 2, 0, le32(0)); }},
        {"first block announces 2000", 300, 10002, [&](std::string& f) { at(f, 2, 0, le32(2000)); }},
        {"one piece", 50, 10002, none},
        {"three pieces, text ends in blanks", 300, 10002, none},
        {"chain announces more than the array holds", 60 * 107, 52, none},
        {"array of two entries", 300, 2, none},
        {"empty array", 300, 0, none},
        {"bound below an understated count", 300, 4, [&](std::string& f) { at(f, 2, 0, le32(1)); }},
        {"count says 4", 300, 10002, [&](std::string& f) { at(f, 2, 0, le32(4)); }},
        {"loop back to the first block", 300, 10002, [&](std::string& f) { at(f, 3, 4, le32(2)); }},
        {"wrong letter", 300, 10002, [&](std::string& f) { at(f, 3, 10, "X"); }},
        {"too many blocks announced", 300, 10002, [&](std::string& f) { at(f, 2, 0, le32(2001)); }},
        {"block beyond the last", 300, 10002, [&](std::string& f) { at(f, 3, 4, le32(99)); }},
        {"truncated file", 300, 10002, [&](std::string& f) { f.resize(128 + 40); }},
        {"chain longer than announced", 5 * 107, 10002, [&](std::string& f) { at(f, 2, 0, le32(2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::Close();
        for (auto& e : core::DBKanal)
            e = core::DBKanalEintrag{};
        std::filesystem::remove(path("P.PSF"));
        SetUp();
        std::string text;
        for (std::size_t i = 0; i < c.textLength; ++i)
            text += char('a' + i % 26);
        text.replace(text.size() - 3, 3, "   ");
        const auto written = write(text, std::vector<int32_t>(c.textLength / 107 + 3, 0));
        std::string f = readFile(path("P.PSF"));
        c.damage(f);
        writeFile(path("P.PSF"), f);

        auto anfang = [&] {
            std::vector<int32_t> b(c.arrayEntries, 7);
            if (b.size() > 1)
                b[1] = written[1];
            return b;
        };
        // The texts of the messages shown since the last call.
        auto meldungen = [&] {
            std::vector<std::string> m;
            for (const auto& box : dialogs.boxes)
                m.push_back(box.text);
            dialogs.boxes.clear();
            return m;
        };
        // The pieces, joined as the text read joins them.
        dialogs.boxes.clear();
        std::vector<std::string> data(c.arrayEntries > 1 ? c.arrayEntries - 1 : 1);
        std::vector<int32_t> stueckBloecke = anfang();
        int16_t count = 0;
        int32_t stueckLast = 0;
        core::DB_Folgedaten(1, {}, 107, "T", owner, ch, stueckLast, data, stueckBloecke, count, wasOpen);
        const std::string erwartet = verbunden(data, count);
        const std::vector<std::string> stueckMeldungen = meldungen();

        std::vector<int32_t> textBloecke = anfang();
        std::string gelesen = "vorher";
        int32_t textLast = 0;
        core::DB_FolgeText(1, 107, "T", owner, ch, textLast, textBloecke, gelesen, 32);
        EXPECT_EQ(gelesen, erwartet);
        EXPECT_EQ(textBloecke, stueckBloecke);
        EXPECT_EQ(meldungen(), stueckMeldungen);
        EXPECT_EQ(textLast, stueckLast);

        // The text alone, without a block array.
        const std::vector<int32_t> start = anfang();
        int32_t alleinLast = 0;
        const std::string allein = core::DB_FolgeTextLesen(
            107, "T", owner, ch, alleinLast, start.size() > 1 ? start[1] : 0,
            static_cast<int32_t>(c.arrayEntries > 1 ? c.arrayEntries - 2 : 0));
        EXPECT_EQ(allein, erwartet);
        EXPECT_EQ(meldungen(), stueckMeldungen);
        EXPECT_EQ(alleinLast, stueckLast);
    }
    // The intact chains read back whole.
    EXPECT_EQ(read(write(std::string(60 * 107, 'w'), std::vector<int32_t>(62, 0))), std::string(60 * 107, 'w'));
}

// The copy against the pieces read and written by hand (a data array of the
// first bound, read again up to the maximum when the chain fills it): the
// same target bytes, anchor, block numbers and messages.
TEST_F(FolgedatenTest, CopyAgreesWithThePiecesReadAndWritten)
{
    struct Case {
        const char* name;
        std::size_t textLength;
        int32_t maxBlocks;
        std::function<void(std::string&)> damage;
    };
    auto at = enginetest::blockBytesSetzen;
    auto none = [](std::string&) {};
    const Case cases[] = {
        {"no chain", 0, 10000, none},
        {"one block", 50, 10000, none},
        {"three blocks", 300, 10000, none},
        {"longer than the first read", 70 * 107, 10000, none},
        {"exactly the first read", 64 * 107, 10000, none},
        {"maximum below the chain", 300, 2, none},
        {"maximum of 0", 300, 0, none},
        {"wrong letter", 300, 10000, [&](std::string& f) { at(f, 3, 10, "X"); }},
        {"count says 4", 300, 10000, [&](std::string& f) { at(f, 2, 0, le32(4)); }},
        {"too many blocks announced", 300, 10000, [&](std::string& f) { at(f, 2, 0, le32(2001)); }},
        {"announced above the first read", 300, 10000, [&](std::string& f) { at(f, 2, 0, le32(100)); }},
        {"block beyond the last", 300, 10000, [&](std::string& f) { at(f, 3, 4, le32(99)); }},
        {"truncated file", 300, 10000, [&](std::string& f) { f.resize(128 + 40); }},
    };
    // The texts of the messages shown since the last call.
    auto meldungen = [&] {
        std::vector<std::string> m;
        for (const auto& box : dialogs.boxes)
            m.push_back(box.text);
        dialogs.boxes.clear();
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files::Close();
        for (auto& e : core::DBKanal)
            e = core::DBKanalEintrag{};
        for (const char* n : {"P.PSF", "A.PSF", "B.PSF"})
            std::filesystem::remove(path(n));
        SetUp();
        int32_t anker = 0;
        if (c.textLength > 0) {
            std::string text;
            for (std::size_t i = 0; i < c.textLength; ++i)
                text += char('a' + i % 26);
            anker = write(text, std::vector<int32_t>(c.textLength / 107 + 3, 0))[1];
        }
        std::string f = readFile(path("P.PSF"));
        c.damage(f);
        writeFile(path("P.PSF"), f);
        // Two targets that already hold a chain of their own.
        auto ziel = [&](const char* name, int16_t& kanal, int32_t& letzter) {
            std::vector<std::string> d(1);
            std::vector<int32_t> b(2, 0);
            int16_t n = 0;
            bool offen = false;
            core::DB_Folgedaten(0, path(name), 107, "T", "", kanal, letzter, d, b, n, offen);
            ASSERT_GT(kanal, 0);
            std::string t(150, 'z');
            std::vector<int32_t> bl(5, 0);
            core::DB_FolgeText(2, 107, "T", "9.9       ", kanal, letzter, bl, t, 32);
        };
        int16_t chA = 0, chB = 0;
        int32_t lastA = 0, lastB = 0;
        ziel("A.PSF", chA, lastA);
        ziel("B.PSF", chB, lastB);
        dialogs.boxes.clear();

        // By hand.
        int32_t ankerA = anker, srcLastA = 0;
        std::string artA = "T";
        if (ankerA > 0) {
            const int32_t grenze = std::max(c.maxBlocks, 0);
            std::vector<std::string> data;
            std::vector<int32_t> bloecke;
            int16_t count = 0;
            for (int32_t bound = std::min(grenze, 64);; bound = grenze) {
                data.assign(std::size_t(bound) + 1, std::string());
                bloecke.assign(std::size_t(bound) + 2, 0);
                bloecke[1] = ankerA;
                count = 0;
                int16_t q = ch;
                core::DB_Folgedaten(1, {}, 107, artA, owner, q, srcLastA, data, bloecke, count, wasOpen);
                if (count < bound || bound >= grenze)
                    break;
            }
            artA = "A";
            bloecke.assign(std::size_t(count) + 2, 0);
            int16_t z = chA;
            core::DB_Folgedaten(2, {}, 107, artA, "2.2       ", z, lastA, data, bloecke, count, wasOpen);
            ankerA = count > 0 ? bloecke[1] : 0;
        } else {
            ankerA = 0;
        }
        const std::vector<std::string> meldungenA = meldungen();

        int32_t ankerB = anker, srcLastB = 0;
        std::string artB = "T";
        const std::string neu = "A";
        core::DB_FolgedatenCopy(ankerB, 107, artB, c.maxBlocks, owner, ch, srcLastB, "2.2       ", chB, lastB,
                                ankerB > 0 ? &neu : nullptr);
        EXPECT_EQ(ankerB, ankerA);
        EXPECT_EQ(srcLastB, srcLastA);
        EXPECT_EQ(lastB, lastA);
        EXPECT_EQ(artB, artA);
        EXPECT_EQ(meldungen(), meldungenA);
        EXPECT_EQ(readFile(path("B.PSF")), readFile(path("A.PSF")));
        if (c.textLength > 0 && c.maxBlocks > 0 && meldungenA.empty()) {
            EXPECT_GT(ankerB, 0);  // an intact chain is copied
        }
    }
}

// The error context names the call with the values it began with, though
// it is made only when asked for; the context of a later call replaces it.
TEST_F(FolgedatenTest, ErrorContextNamesTheCallAsItBegan)
{
    std::vector<int32_t> b = write("ein Text");
    int32_t letzter = 77;  // the caller's value, replaced by the read
    std::string t;
    core::DB_FolgeText(1, 107, "T", owner, ch, letzter, b, t, 32);
    EXPECT_EQ(t, "ein Text");
    EXPECT_EQ(letzter, 2);
    const std::string erwartet = "DB_Folgedaten | 1 - T19065 | " + std::to_string(ch) + " - T19075 | 77 - T19080 | ";
    EXPECT_EQ(core::DB_ErrorContext(), erwartet);
    EXPECT_EQ(core::DB_ErrorContext(), erwartet);  // made once, kept

    core::DB_FolgeText(1, 107, "T", owner, ch, letzter, b, t, 32);
    int16_t neu = 0;
    int32_t neuLetzter = 0;
    bool neuOffen = false;
    std::vector<std::string> d(1);
    std::vector<int32_t> nb(2, 0);
    int16_t n = 0;
    core::DB_Folgedaten(0, path("Q.PSF"), 107, "T", "", neu, neuLetzter, d, nb, n, neuOffen);
    EXPECT_EQ(core::DB_ErrorContext().rfind("DB_Open | ", 0), 0u) << core::DB_ErrorContext();

    core::DB_FolgeText(1, 107, "T", owner, ch, letzter, b, t, 32);
    core::DB_Folgedaten(7, {}, 107, "T", "", neu, neuLetzter, d, nb, n, neuOffen);
    EXPECT_EQ(core::DB_ErrorContext(), "");
}

TEST_F(FolgedatenTest, ReadingManyChainsKeptEveryMappedPageResident)
{
    // 40 chains of 1,900 pieces: about 9.7 MB of blocks read. With a
    // release bound of 1 MiB the resident size of the mapped file stays near
    // that bound instead of growing with the file (a file past the bound is
    // read through the handle).
    const std::size_t vorher = core::dbengine::abbildFreigabeBytes;
    core::dbengine::abbildFreigabeBytes = std::size_t(1) << 20;
    std::vector<std::string> texte;
    std::vector<std::vector<int32_t>> anker;
    for (int i = 0; i < 40; ++i) {
        std::string t(1900 * 107, char('A' + i % 26));
        t[0] = char('a' + i % 26);
        texte.push_back(t);
        anker.push_back(write(t, std::vector<int32_t>(1903, 0)));
    }
    const std::size_t anfang = base::test::residentFileBytes();
    std::size_t hoechst = anfang;
    for (int runde = 0; runde < 2; ++runde)
        for (std::size_t i = 0; i < texte.size(); ++i) {
            std::vector<int32_t> b(1903, 0);
            b[1] = anker[i][1];
            ASSERT_EQ(read(b), texte[i]) << "chain " << i << ", round " << runde;
            hoechst = std::max(hoechst, base::test::residentFileBytes());
        }
    core::dbengine::abbildFreigabeBytes = vorher;
    EXPECT_LT(hoechst - anfang, std::size_t(4) << 20);
}
