// The rollback journal of a session's commit: a write that fails at any
// point leaves every file of the save as it was; a process killed at any
// point leaves a journal that the next open rolls back (or nothing to roll
// back); a journal cut short, or beside a file replaced since, puts nothing
// back; block numbers that would pass 2^31 are refused before they wrap.
#include "EngineTestSupport.h"
#include "Schreibabbruch.h"

#include "core/DBEngine_p.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "core/FolgedatenBlock.h"

#include <climits>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

using enginetest::EngineTest;

constexpr int16_t kL = 256;

class JournalTest : public EngineTest {
protected:
    // A plan file of five positions and a block file with a text of four
    // blocks owned by position 21; the state every case starts from.
    void SetUp() override
    {
        EngineTest::SetUp();
        std::vector<std::string> saetze;
        for (int32_t i = 21; i <= 25; ++i)
            saetze.push_back(pad(std::to_string(i), 10) + std::string(kL - 10, 'a'));
        writeFile(path("P.PSG"), makeFile(21, kL, saetze));
        int16_t ch = 0;
        int32_t last = 0;
        bool wo = false;
        std::vector<std::string> d(1);
        std::vector<int32_t> b(2, 0);
        int16_t n = 0;
        core::DB_Folgedaten(0, path("P.PSF"), 107, "T", "", ch, last, d, b, n, wo);
        std::vector<int32_t> k(51, 0);
        std::string text(4 * 107, 'o');
        core::DB_FolgeText(2, 107, "T", "0000000021", ch, last, k, text);
        anker = k[1];
        core::DB_Close(ch, false);
        psgAlt = readFile(path("P.PSG"));
        psfAlt = readFile(path("P.PSF"));
    }

    // The save: the text of position 21 rewritten, six blocks long, over
    // its own blocks (two more at the end), and record 23 changed, in one
    // commit. Errors reach the caller.
    void speichern()
    {
        int32_t psgInd = 0, psfInd = 0;
        bool wo = false;
        int16_t psg = open("P.PSG", core::DBZugriffRandom, psgInd, wo);
        int16_t psf = open("P.PSF", core::DBZugriffBinaer, psfInd, wo);
        {
            core::DB_Schreibsitzung s(psf);
            // The text's own blocks, as a read leaves them in the block list.
            std::vector<int32_t> k(51, 0);
            k[1] = anker;
            std::string alt;
            core::DB_FolgeText(1, 107, "T", "0000000021", psf, psfInd, k, alt);
            std::string text(6 * 107, 'n');
            core::DB_FolgeText(2, 107, "T", "0000000021", psf, psfInd, k, text);
            s.Abschliessen({core::DB_Mitschrift{psg, 23, pad("23", 10) + std::string(kL - 10, 'z')}});
        }
        core::DB_Close(psg, false);
        core::DB_Close(psf, false);
    }

    bool journalDa() const
    {
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".journal~") != std::string::npos)
                return true;
        return false;
    }

    std::string text21()
    {
        int32_t psfInd = 0;
        bool wo = false;
        int16_t psf = open("P.PSF", core::DBZugriffBinaer, psfInd, wo);
        std::vector<int32_t> k(51, 0);
        k[1] = anker;
        std::string t;
        core::DB_FolgeText(1, 107, "T", "0000000021", psf, psfInd, k, t);
        core::DB_Close(psf, false);
        return t;
    }

    int32_t anker = 0;
    std::string psgAlt, psfAlt;
};

// A write that fails (as a full disk fails it) at each write of the commit
// in turn: the commit raises that error and both files are byte for byte as
// before, with no journal beside them; once no write fails, both hold the
// new state, and the text grew by two blocks at the end, its first four
// rewritten where they were.
TEST_F(JournalTest, AWriteFailingAtAnyPointOfTheCommitLeavesBothFilesAsTheyWere)
{
    bool durch = false;
    int gescheitert = 0;
    for (int n = 1; n <= 30 && !durch; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        writeFile(path("P.PSG"), psgAlt);
        writeFile(path("P.PSF"), psfAlt);
        core::DB_SetzeSchreibhaken([n, k = 0]() mutable {
            if (++k == n)
                throw base::RuntimeError(61, {}, "voll");
        });
        int fehler = 0;
        try {
            speichern();
        } catch (const base::RuntimeError& e) {
            fehler = e.number();
        }
        core::DB_SetzeSchreibhaken({});
        enginetest::closeAllChannels();
        if (fehler == 0) {
            durch = true;
            break;
        }
        ++gescheitert;
        EXPECT_EQ(fehler, 61);
        EXPECT_EQ(readFile(path("P.PSG")), psgAlt);
        EXPECT_EQ(readFile(path("P.PSF")), psfAlt);
        EXPECT_FALSE(journalDa());
    }
    ASSERT_TRUE(durch);
    EXPECT_GE(gescheitert, 4);  // the journal, the blocks, the header, the record
    const std::string psf = readFile(path("P.PSF"));
    EXPECT_EQ(psf.size(), psfAlt.size() + 2 * 128);
    EXPECT_EQ(i32(psf, 0), i32(psfAlt, 0) + 2);
    EXPECT_EQ(text21(), std::string(6 * 107, 'n'));
    EXPECT_EQ(readFile(path("P.PSG")).substr(22 * kL, 11), pad("23", 10) + "z");
    EXPECT_FALSE(journalDa());
}

// A process killed right before each write of the save: what it leaves is
// rolled back (or was never begun, or is whole) once the next DB_Open of
// either file has looked: never half. Then a journal cut short in its own
// writing is removed without putting anything back, and one beside a file
// that was replaced since is not followed into the new file.
TEST_F(JournalTest, AProcessKilledAtAnyPointIsRolledBackByTheNextOpenOfEitherFile)
{
    int liegen = 0;
    const int status = core::test::vorJedemSchreibenSterben(
        30,
        [&](int n) {
            enginetest::closeAllChannels();
            writeFile(path("P.PSG"), psgAlt);
            writeFile(path("P.PSF"), psfAlt);
            core::test::vorDemSchreibenSterben(n);
            speichern();
            return 0;
        },
        [&](int n, int) {
            SCOPED_TRACE("killed before write " + std::to_string(n));
            auto stand = [&] {
                const std::string psg = readFile(path("P.PSG")), psf = readFile(path("P.PSF"));
                if (psg == psgAlt && psf == psfAlt)
                    return 'a';
                if (psg.substr(22 * kL, 11) == pad("23", 10) + "z" && text21() == std::string(6 * 107, 'n'))
                    return 'n';
                return 'h';  // half written
            };
            const char vorher = stand();
            // Either file's open finds the journal (it lies beside both).
            int32_t ind = 0;
            bool wo = false;
            int16_t ch = open(n % 2 ? "P.PSG" : "P.PSF", core::DBZugriffRandom2, ind, wo);
            core::DB_Close(ch, false);
            const char nachher = stand();
            EXPECT_NE(nachher, 'h');
            if (vorher == 'h') {
                ++liegen;
                EXPECT_EQ(nachher, 'a');  // a commit cut short is rolled back
            }
            // A journal cut short before its save wrote anything may still
            // lie beside the other file: its open removes it.
            ch = open(n % 2 ? "P.PSF" : "P.PSG", core::DBZugriffRandom2, ind, wo);
            core::DB_Close(ch, false);
            EXPECT_FALSE(journalDa());
            EXPECT_EQ(stand(), nachher);
        });
    EXPECT_EQ(status, 0);
    EXPECT_GE(liegen, 2);  // killed with the blocks written, and with the header too

    // A journal cut short in its own write: nothing was overwritten yet.
    writeFile(path("P.PSF"), psfAlt);
    const std::string geaendert = psfAlt.substr(0, 128 * 3) + std::string(128, 'x') + psfAlt.substr(128 * 4);
    writeFile(path("P.PSF"), geaendert);
    writeFile(path("P.PSF.journal~"), std::string("DBJOURN1") + std::string(40, '\x07'));
    int32_t ind = 0;
    bool wo = false;
    int16_t ch = open("P.PSF", core::DBZugriffBinaer, ind, wo);
    core::DB_Close(ch, false);
    EXPECT_EQ(readFile(path("P.PSF")), geaendert);
    EXPECT_FALSE(journalDa());

    // A whole journal beside a file that was put in its place since (a
    // restored copy): the copy is not this journal's file.
    const int kind = base::test::imKindprozess([&] {
        enginetest::closeAllChannels();
        writeFile(path("P.PSG"), psgAlt);
        writeFile(path("P.PSF"), psfAlt);
        core::test::vorDemSchreibenSterben(3);
        speichern();
        return 0;
    });
    ASSERT_EQ(kind, core::test::kVorDemSchreibenGestorben);
    ASSERT_TRUE(journalDa());
    const std::string halb = readFile(path("P.PSF"));
    std::filesystem::remove(path("P.PSF"));
    writeFile(path("P.PSF"), halb);  // another inode, the same bytes
    ch = open("P.PSF", core::DBZugriffBinaer, ind, wo);
    core::DB_Close(ch, false);
    EXPECT_EQ(readFile(path("P.PSF")), halb);
    EXPECT_EQ(readFile(path("P.PSG")), psgAlt);  // the record file of the save was rolled back
}

// A block file whose header counts blocks up to just below 2^31 (a sparse
// file of that length): a chain that needs new blocks past the last number
// is refused with a message naming the file and writes nothing, in a
// session too, whose commit then raises and writes nothing; a rewrite over
// the chain's own blocks still goes.
TEST_F(JournalTest, BlockNumbersThatWouldPass2To31AreRefusedBeforeTheyWrap)
{
    std::string psf = psfAlt;
    const int32_t letzter = INT32_MAX - 1;
    psf.replace(0, 4, le32(letzter));
    writeFile(path("P.PSF"), psf);
    {
        const int fd = ::open(path("P.PSF").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        if (::ftruncate(fd, off_t(letzter) * 128) != 0) {
            ::close(fd);
            GTEST_SKIP() << "no sparse file of 256 GiB here";
        }
        ::close(fd);
    }
    const auto groesse = std::filesystem::file_size(path("P.PSF"));
    int32_t psfInd = 0;
    bool wo = false;
    int16_t ch = open("P.PSF", core::DBZugriffBinaer, psfInd, wo);
    ASSERT_GT(ch, 0);
    std::vector<int32_t> k(51, 0);
    std::string text(3 * 107, 'x');
    dialogs.errors.clear();
    core::DB_FolgeText(2, 107, "T", "0000000099", ch, psfInd, k, text);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].errorText.find("P.PSF"), std::string::npos) << dialogs.errors[0].errorText;
    EXPECT_EQ(std::filesystem::file_size(path("P.PSF")), groesse);
    {
        std::ifstream in(path("P.PSF"), std::ios::binary);
        char kopf[4] = {};
        in.read(kopf, 4);
        EXPECT_EQ(i32(std::string(kopf, 4), 0), letzter);
    }
    {
        core::DB_Schreibsitzung s(ch);
        std::vector<int32_t> k2(51, 0);
        core::DB_FolgeText(2, 107, "T", "0000000099", ch, psfInd, k2, text);
        int fehler = 0;
        try {
            s.Abschliessen();
        } catch (const base::RuntimeError& e) {
            fehler = e.number();
        }
        EXPECT_EQ(fehler, 61);
    }
    EXPECT_EQ(std::filesystem::file_size(path("P.PSF")), groesse);
    // The text of position 21 rewritten over its own four blocks.
    std::vector<int32_t> k3(51, 0);
    k3[1] = anker;
    std::string vorher;
    core::DB_FolgeText(1, 107, "T", "0000000021", ch, psfInd, k3, vorher);
    ASSERT_EQ(vorher, std::string(4 * 107, 'o'));
    std::string neu(4 * 107, 'w');
    dialogs.errors.clear();
    core::DB_FolgeText(2, 107, "T", "0000000021", ch, psfInd, k3, neu);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(k3[1], anker);
    core::DB_Close(ch, false);
    std::filesystem::remove(path("P.PSF"));
}

} // namespace
