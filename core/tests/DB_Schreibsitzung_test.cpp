// Write sessions: the same calls with and without a session leave the same
// bytes; a session writes in few runs with the header last, reads its own
// writes back, and leaves the file alone until it is completed.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Feld.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/FolgedatenBlock.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace {

using enginetest::EngineTest;

// Record length in bytes. Records count from 1, so record n starts at offset (n - 1) * kL: record
// 25 starts at 24 * 256 = 6144.
constexpr int16_t kL = 256;

class SchreibsitzungTest : public EngineTest {
protected:
    // Record n: its number fills the first ten bytes and c fills the rest, so a comparison shows
    // both a misplaced record and one holding stale content.
    std::string satz(int32_t n, char c)
    {
        std::string s(std::size_t(kL), c);
        s.replace(0, 10, pad(std::to_string(n), 10));
        return s;
    }
    // A plan file with five positions and a block file with two texts,
    // the state every run starts from.
    void anlegen(const std::string& ordner)
    {
        std::filesystem::create_directories(dir / ordner);
        std::vector<std::string> saetze;
        for (int32_t i = 21; i <= 25; ++i)
            saetze.push_back(satz(i, 'a'));
        writeFile(path(ordner + "/P.PSG"), makeFile(21, kL, saetze));
        // The first call creates the block file and hands back channel and block counter in ch and
        // last, which the chain writes below go on using.
        int16_t ch = 0;
        int32_t last = 0;
        bool wo = false;
        std::vector<std::string> d(1);
        std::vector<int32_t> b(2, 0);
        int16_t n = 0;
        core::DB_Folgedaten(0, path(ordner + "/P.PSF"), 107, "T", "", ch, last, d, b, n, wo);
        for (const char* t : {"alt", "noch ein alter Text"}) {
            std::vector<int32_t> k(51, 0);
            std::string text = t;
            // Mode 2 writes a text and fills k with the numbers of its blocks, the first at index
            // 1. The chain is kept because rewriting or reading the text later needs these
            // numbers.
            core::DB_FolgeText(2, 107, "T", "0000000021", ch, last, k, text);
            alteKette.push_back(k);
        }
        core::DB_Close(ch, false);
    }

    // Channels and block counters of one run. They are local to skript, so the second run starts
    // again from zero.
    struct Kanaele {
        int16_t psg = 0, psf = 0, quelle = 0;
        int32_t psgInd = 0, psfInd = 0, quelleInd = 0;
    };

    // The fixed script of record and chain writes; with sitzung both plan
    // files are written through a session. Returns what reading back in
    // the middle of the script gave.
    std::vector<std::string> skript(const std::string& ordner, bool sitzung)
    {
        Kanaele k;
        bool wo = false;
        k.psg = open(ordner + "/P.PSG", core::DBZugriffRandom, k.psgInd, wo);
        k.psf = open(ordner + "/P.PSF", core::DBZugriffBinaer, k.psfInd, wo);
        k.quelle = open("Q.PSF", core::DBZugriffBinaer, k.quelleInd, wo);
        std::vector<std::string> gelesen;
        {
            // The sessions live in an inner scope, so they are gone before the channels they were
            // opened on are closed. Without sitzung both stay empty and the same calls write
            // directly.
            std::optional<core::DB_Schreibsitzung> s1, s2;
            if (sitzung) {
                s1.emplace(k.psg);
                s2.emplace(k.psf);
            }
            // Records: appended, one overwritten, one far behind the end.
            for (int32_t i = 26; i <= 140; ++i)
                core::DB_PutSatz(k.psg, i, kL, satz(i, char('A' + i % 26)));
            core::DB_PutSatz(k.psg, 23, kL, satz(23, 'z'));
            // Records end at 140 before this, so 141 to 159 become a gap that nobody writes.
            // Reading record 150 further down falls into it.
            core::DB_PutSatz(k.psg, 160, kL, satz(160, 'y'));
            core::DB_SetLastSatzNr(160, k.psg);
            EXPECT_TRUE(core::DB_WriteByte(k.psg, 2, kL, 225, 4, base::Variant(int32_t(16900))));
            // The field is five bytes wide and the text has four, so a blank is added. Reading ten
            // bytes from position 11 then gives two old bytes, "Feld " and three old bytes:
            // "aaFeld aaa".
            EXPECT_TRUE(core::DB_WriteByte(k.psg, 24, kL, 13, 5, base::Variant(std::string("Feld"))));
            gelesen.push_back(core::DB_ReadByte(k.psg, 24, kL, 11, 10, false).stringValue());
            gelesen.push_back(core::DB_GetSatz(k.psg, 23, kL));
            gelesen.push_back(core::DB_GetSaetze(k.psg, 22, 3, kL));
            gelesen.push_back(core::DB_GetSatz(k.psg, 150, kL));  // the gap reads as NUL
            int32_t letzter = 0;
            // During a session the new last number is not in the file yet, so 160 can come back
            // only if the read looks at the pending writes.
            core::DB_GetLastSatzNr(letzter, k.psg);
            gelesen.push_back(std::to_string(letzter));

            // Chains: texts of one to five blocks, a copy from another
            // block file, an old chain rewritten in its blocks.
            for (int32_t i = 0; i < 40; ++i) {
                std::vector<int32_t> kette(51, 0);
                // Lengths jump about instead of rising steadily: i = 0 gives 1 character, i = 5
                // gives 486, i = 7 gives 679 % 500 + 1 = 180.
                std::string text(std::size_t(1 + (i * 97) % 500), char('a' + i % 26));
                core::DB_FolgeText(2, 107, "T", pad(std::to_string(i), 10), k.psf, k.psfInd, kette, text);
                neueKetten.push_back(kette);
            }
            // The copy takes the source's first block in anker and returns the first block of the
            // new chain in it. A local variable is needed, as quellAnker must still hold the
            // source for the second run.
            int32_t anker = quellAnker;
            std::string art = "T";
            core::DB_FolgedatenCopy(anker, 107, art, 10000, "0000000021", k.quelle, k.quelleInd, "0000000099", k.psf,
                                    k.psfInd);
            std::vector<int32_t> alt = alteKette[1];
            std::string neu = "ersetzt";
            core::DB_FolgeText(2, 107, "T", "0000000021", k.psf, k.psfInd, alt, neu);
            // Mode 1 reads a text back. Each chain is read under the key it was written with: "7"
            // padded for neueKetten[7], the position number for the rewritten one.
            for (const auto& kette : {neueKetten[7], alt}) {
                std::vector<int32_t> b = kette;
                std::string t;
                core::DB_FolgeText(1, 107, "T", b == alt ? "0000000021" : pad("7", 10), k.psf, k.psfInd, b, t);
                gelesen.push_back(t);
            }
            std::vector<int32_t> b(51, 0);
            // The number of the first block is enough for reading; the other entries stay 0 and
            // the remaining blocks are found from there.
            b[1] = anker;
            std::string t;
            core::DB_FolgeText(1, 107, "T", "0000000099", k.psf, k.psfInd, b, t);
            gelesen.push_back(t);
            // The block counter joins the results, so both runs must also have taken the same
            // number of blocks.
            gelesen.push_back(std::to_string(k.psfInd));
            // All records in one read: header and records written, records
            // only in the file before, behind and between them, the gap and
            // past the end.
            gelesen.push_back(core::DB_GetSaetze(k.psg, 1, 165, kL));
            if (sitzung) {
                // Without these calls the sessions would be dropped at the end of the scope and
                // nothing written in them would reach the files.
                s1->Abschliessen();
                s2->Abschliessen();
            }
        }
        // The next run reads neueKetten[7] as its own eighth text; leftovers would make that index
        // point to a chain of the previous run.
        neueKetten.clear();
        core::DB_Close(k.psg, false);
        core::DB_Close(k.psf, false);
        core::DB_Close(k.quelle, false);
        return gelesen;
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        // The source of the chain copy: a text of three blocks.
        int16_t ch = 0;
        int32_t last = 0;
        bool wo = false;
        std::vector<std::string> d(1);
        std::vector<int32_t> b(2, 0);
        int16_t n = 0;
        core::DB_Folgedaten(0, path("Q.PSF"), 107, "T", "", ch, last, d, b, n, wo);
        std::vector<int32_t> k(51, 0);
        std::string text(300, 'q');
        core::DB_FolgeText(2, 107, "T", "0000000021", ch, last, k, text);
        quellAnker = k[1];
        core::DB_Close(ch, false);
    }

    // alteKette gets two chains from each call of anlegen; neueKetten holds the chains of the
    // current run of skript.
    std::vector<std::vector<int32_t>> alteKette, neueKetten;
    int32_t quellAnker = 0;
};

TEST_F(SchreibsitzungTest, SameBytesWithAndWithoutASessionAndItsOwnWritesReadBack)
{
    anlegen("einzeln");
    // Keeps index 1 on the second text of a single file. The chains left are those of "sitzung",
    // and they fit "einzeln" too, because both files are built by the same calls.
    alteKette.clear();
    anlegen("sitzung");
    auto ohne = skript("einzeln", false);
    const auto mit = skript("sitzung", true);
    EXPECT_EQ(mit, ohne);
    // An ASSERT, because the lines below index into the list and cut pieces out of its last
    // element.
    ASSERT_EQ(ohne.size(), 10u);
    EXPECT_EQ(ohne[9].substr(std::size_t(24) * kL, std::size_t(kL)), satz(25, 'a'));
    EXPECT_EQ(ohne[9].substr(std::size_t(159) * kL, std::size_t(kL)), satz(160, 'y'));
    EXPECT_EQ(ohne[9].substr(std::size_t(150) * kL, std::size_t(kL)), std::string(std::size_t(kL), '\0'));
    EXPECT_EQ(ohne[0], "aaFeld aaa");
    // From here on each index is one lower than the order of the push_back calls in skript:
    // ohne[0] is now record 23 and ohne[3] the last record number.
    ohne.erase(ohne.begin());
    EXPECT_EQ(ohne[0], satz(23, 'z'));
    EXPECT_EQ(ohne[1], satz(22, 'a') + satz(23, 'z') + satz(24, 'a').replace(12, 5, "Feld "));
    EXPECT_EQ(ohne[2], std::string(std::size_t(kL), '\0'));
    EXPECT_EQ(ohne[3], "160");
    EXPECT_EQ(ohne[5], "ersetzt");
    EXPECT_EQ(ohne[6], std::string(300, 'q'));
    for (const char* datei : {"/P.PSG", "/P.PSF"}) {
        SCOPED_TRACE(datei);
        const std::string a = readFile(path(std::string("einzeln") + datei));
        const std::string b = readFile(path(std::string("sitzung") + datei));
        EXPECT_EQ(a.size(), b.size());
        EXPECT_TRUE(a == b);
    }
    // The file reaches exactly to the record written far behind the end: 160 * 256 = 40960 bytes,
    // gap included.
    EXPECT_EQ(readFile(path("einzeln/P.PSG")).size(), 160u * kL);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SchreibsitzungTest, ADroppedSessionLeavesTheFilesAsTheyWere)
{
    anlegen("f");
    const std::string psg = readFile(path("f/P.PSG")), psf = readFile(path("f/P.PSF"));
    int32_t psgInd = 0, psfInd = 0;
    bool wo = false;
    int16_t a = open("f/P.PSG", core::DBZugriffRandom, psgInd, wo);
    int16_t b = open("f/P.PSF", core::DBZugriffBinaer, psfInd, wo);
    {
        // The two sessions end in different ways: s2 is discarded explicitly, s1 by its
        // destructor. Discarding one must leave the other open.
        core::DB_Schreibsitzung s1(a), s2(b);
        core::DB_PutSatz(a, 22, kL, satz(22, 'x'));
        core::DB_PutSatz(a, 40, kL, satz(40, 'x'));
        core::DB_SetLastSatzNr(40, a);
        std::vector<int32_t> k(51, 0);
        std::string t(500, 't');
        core::DB_FolgeText(2, 107, "T", "", b, psfInd, k, t);
        EXPECT_EQ(core::DB_GetSatz(a, 22, kL), satz(22, 'x'));
        s2.Verwerfen();
        EXPECT_FALSE(s2.offen());
        EXPECT_TRUE(s1.offen());
    }
    // The same channel that returned the pending record inside the scope must now return the old
    // one, so nothing of the session may linger in later reads.
    EXPECT_EQ(core::DB_GetSatz(a, 22, kL), satz(22, 'a'));
    EXPECT_EQ(readFile(path("f/P.PSG")), psg);
    EXPECT_EQ(readFile(path("f/P.PSF")), psf);
}

TEST_F(SchreibsitzungTest, CompletingWritesOneRunOfNewBlocksAndThenTheHeaderOnce)
{
    anlegen("f");
    int32_t psfInd = 0;
    bool wo = false;
    int16_t b = open("f/P.PSF", core::DBZugriffBinaer, psfInd, wo);
    // The counter is also the number of the last block. Each text of 250 characters takes three
    // blocks, so 30 texts raise it by 90.
    const int32_t vorher = psfInd;
    core::DB_Schreibsitzung s(b);
    for (int i = 0; i < 30; ++i) {
        std::vector<int32_t> k(51, 0);
        std::string t(250, char('a' + i));
        core::DB_FolgeText(2, 107, "T", "", b, psfInd, k, t);
    }
    EXPECT_EQ(psfInd, vorher + 90);
    std::vector<int32_t> kopfBeimSchreiben;
    // The hook runs before each write and notes the counter then in the file. The header's own
    // write therefore still notes the old value, which gives four old entries and, for the two
    // steps after it, two new ones.
    core::dbengine::vorDemSchreiben = [&] { kopfBeimSchreiben.push_back(i32(readFile(path("f/P.PSF")), 0)); };
    s.Abschliessen();
    // The hook is global and refers to a local vector, so it has to be cleared before the test
    // returns.
    core::dbengine::vorDemSchreiben = nullptr;
    // The journal of what is overwritten (its body, then its head), the
    // blocks while the header still counts the old ones, then the header;
    // then the journal's mark cleared and its removal.
    EXPECT_EQ(kopfBeimSchreiben, (std::vector<int32_t>{vorher, vorher, vorher, vorher, vorher + 90, vorher + 90}));
    const std::string f = readFile(path("f/P.PSF"));
    EXPECT_EQ(i32(f, 0), vorher + 90);
    // Counter times block size equals the file size, so the run of new blocks left neither a hole
    // nor a tail.
    EXPECT_EQ(f.size(), std::size_t(vorher + 90) * 128u);
}

TEST_F(SchreibsitzungTest, TheSessionHoldsTheHeaderLockAndRefusesASecondSessionOrAClosedChannel)
{
    anlegen("f");
    int32_t psfInd = 0;
    bool wo = false;
    int16_t b = open("f/P.PSF", core::DBZugriffBinaer, psfInd, wo);
    auto saved = core::dbengine::SperrWarteZeit;
    // The waiting time for locks is shortened because refusals are expected here. It is global,
    // hence saved first and restored afterwards.
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(20);
    files::Open(path("f/P.PSF"), files::OpenMode::Binary, 70, files::OpenAccess::ReadWrite);
    {
        core::DB_Schreibsitzung s(b);
        // Another writer cannot take blocks meanwhile.
        try {
            // Bytes 1 to 128 are the header block. The session has written nothing yet, so the
            // lock must come from its constructor. The channel number 70 and the error number 70
            // are unrelated.
            files::Lock(70, 1, 128);
            ADD_FAILURE() << "header lock taken during the session";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 70);
        }
        try {
            core::DB_Schreibsitzung zweite(b);
            ADD_FAILURE() << "second session";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 55);
        }
        // The refused second session must not have harmed the first, which still completes;
        // afterwards the header can be locked again.
        s.Abschliessen();
    }
    EXPECT_NO_THROW(files::Lock(70, 1, 128));
    files::Unlock(70, 1, 128);
    // The other writer's lock keeps a session from starting.
    files::Lock(70, 1, 128);
    try {
        core::DB_Schreibsitzung s(b);
        ADD_FAILURE() << "session under a foreign header lock";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 70);
    }
    files::Close(70);
    core::dbengine::SperrWarteZeit = saved;
    try {
        core::DB_Schreibsitzung s(int16_t(49));
        ADD_FAILURE() << "session on a closed channel";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
    }
}

TEST_F(SchreibsitzungTest, AChannelClosedUnderASessionGivesItsNumberToTheNextFileUntouched)
{
    anlegen("f");
    int32_t ind = 0;
    bool wo = false;
    int16_t a = open("f/P.PSG", core::DBZugriffRandom, ind, wo);
    core::DB_Schreibsitzung s(a);
    core::DB_PutSatz(a, 22, kL, satz(22, 'x'));
    // A copy is closed, so that a keeps the number for the comparison below whatever the call does
    // to its argument.
    int16_t geschlossen = a;
    core::DB_Close(geschlossen, false);
    writeFile(path("N.PSG"), makeFile(21, kL, {satz(21, 'n')}));
    int16_t b = open("N.PSG", core::DBZugriffRandom, ind, wo);
    // The rest of the test means something only if the number really is reused, so it stops here
    // otherwise.
    ASSERT_EQ(b, a);
    core::DB_PutSatz(b, 21, kL, satz(21, 'w'));
    // The record is in the file at once. Had the old session still caught writes by channel
    // number, it would be missing here.
    EXPECT_EQ(readFile(path("N.PSG")).substr(20 * kL), satz(21, 'w'));
    // The new file's header lock is not the session's to release.
    files::Lock(b, 1, 1);
    try {
        s.Abschliessen();
        ADD_FAILURE() << "completed after its channel was closed";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
    }
    EXPECT_FALSE(s.offen());
    EXPECT_EQ(readFile(path("f/P.PSG")).substr(21 * kL, kL), satz(22, 'a'));
    files::Open(path("N.PSG"), files::OpenMode::Binary, 71, files::OpenAccess::ReadWrite);
    auto saved = core::dbengine::SperrWarteZeit;
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(10);
    // The lock on record 1 must have survived the failed completion, so a second handle asking for
    // the same bytes is refused.
    EXPECT_THROW(files::Lock(71, 1, kL), base::RuntimeError);
    core::dbengine::SperrWarteZeit = saved;
    files::Close(71);
}

} // namespace
