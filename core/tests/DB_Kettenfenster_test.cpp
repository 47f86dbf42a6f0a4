// Chain-read windows: chains read through a window are the file's chains,
// blocks a writer may still take are read from the file, a lock of another
// handle is waited for and reported as without the window, and the window
// steps aside when suspended or when its channel is closed.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Kettenfenster.h"
#include "core/DB_Lesesitzung.h"
#include "core/FolgedatenBlock.h"
#include "platform/files/FileHandle.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace {

using enginetest::EngineTest;

constexpr int16_t kL = 128;  // the record length DB_Folgedaten gives a new block file
constexpr int16_t kD = 107;  // data bytes a block with the owner below

class KettenfensterTest : public EngineTest {
protected:
    int16_t oeffnen(const std::string& name, int32_t& letzter)
    {
        std::vector<std::string> d(1);
        std::vector<int32_t> b(2, 0);
        int16_t n = 0, kanal = 0;
        bool offen = false;
        core::DB_Folgedaten(0, path(name), kD, "T", "", kanal, letzter, d, b, n, offen);
        EXPECT_GT(kanal, 0);
        return kanal;
    }
    int32_t schreiben(int16_t kanal, int32_t& letzter, const std::string& text)
    {
        std::vector<int32_t> b(text.size() / kD + 3, 0);
        std::string t = text;
        core::DB_FolgeText(2, kD, "T", owner, kanal, letzter, b, t, 32);
        return b[1];
    }
    std::string lesen(int16_t kanal, int32_t anker)
    {
        int32_t letzter = 0;
        return core::DB_FolgeTextLesen(kD, "T", owner, kanal, letzter, anker);
    }
    // A text of n letters that tells chain k from the others.
    static std::string text(int k, std::size_t n)
    {
        std::string t = std::to_string(k) + ":";
        for (std::size_t i = t.size(); i < n; ++i)
            t += char('a' + (i + std::size_t(k)) % 26);
        return t.substr(0, n);
    }

    std::string owner = "1.1.1     ";
};

// Chains of one to forty blocks, read in order (the window grows), backwards
// and by jumps (it stays a page), give the texts written, with no message.
TEST_F(KettenfensterTest, ChainsReadThroughTheWindowAreTheChainsWritten)
{
    int32_t letzter = 0;
    const int16_t kanal = oeffnen("P.PSF", letzter);
    std::vector<int32_t> anker;
    std::vector<std::string> texte;
    for (int k = 0; k < 400; ++k) {
        texte.push_back(text(k, std::size_t(1 + (k * 37) % (40 * kD))));
        anker.push_back(schreiben(kanal, letzter, texte.back()));
    }
    std::vector<std::size_t> vorwaerts, rueckwaerts, spruenge;
    for (std::size_t i = 0; i < anker.size(); ++i) {
        vorwaerts.push_back(i);
        rueckwaerts.push_back(anker.size() - 1 - i);
        spruenge.push_back(i * 157 % anker.size());
    }
    core::DB_Kettenfenster fenster(kanal);
    ASSERT_TRUE(fenster.aktiv());
    for (const auto* folge : {&vorwaerts, &rueckwaerts, &spruenge})
        for (std::size_t i : *folge) {
            SCOPED_TRACE(i);
            ASSERT_EQ(lesen(kanal, anker[i]), texte[i]);
        }
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// Blocks past the header's last block in use (left by a writer that was
// killed) are not kept: a chain written over them afterwards is read whole.
TEST_F(KettenfensterTest, BlocksPastTheLastBlockInUseAreReadFromTheFile)
{
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    const int32_t erster = schreiben(kanal, letzter, text(1, 300));
    core::DB_Close(kanal, false);
    // Ten blocks of an unfinished chain behind the last block in use.
    std::string f = readFile(path("P.PSF"));
    const int32_t inGebrauch = i32(f, 0);
    for (int i = 0; i < 10; ++i) {
        std::string b = le32(i == 0 ? 10 : inGebrauch + i) + le32(inGebrauch + i + 2) + le16(int16_t(i + 1)) + "T" +
                        owner + std::string(kD, 'X');
        f += b;
    }
    writeFile(path("P.PSF"), f);
    kanal = oeffnen("P.PSF", letzter);

    core::DB_Kettenfenster fenster(kanal);
    ASSERT_EQ(lesen(kanal, erster), text(1, 300));  // the window reads the page with the old blocks
    int32_t l = 0;
    const int32_t zweiter = schreiben(kanal, l, text(2, 5 * kD));
    EXPECT_EQ(zweiter, inGebrauch + 1) << "the new chain takes the blocks behind the last one in use";
    EXPECT_EQ(lesen(kanal, zweiter), text(2, 5 * kD));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// A lock another handle holds in the file (a writer at work) is waited for
// and, past the wait, reported under the error dialog, with the window as
// without it; once released the chain reads whole.
TEST_F(KettenfensterTest, ALockOfAnotherHandleIsWaitedForAndReportedAsWithoutTheWindow)
{
    int32_t letzter = 0;
    const int16_t kanal = oeffnen("P.PSF", letzter);
    const int32_t anker = schreiben(kanal, letzter, text(1, 5 * kD));
    const auto saved = core::dbengine::SperrWarteZeit;
    core::dbengine::SperrWarteZeit = std::chrono::milliseconds(5);
    files::FileHandle other(path("P.PSF"), files::Access::ReadWrite, files::Disposition::OpenExisting);
    for (bool mitFenster : {false, true}) {
        for (uint64_t block : {uint64_t(1), uint64_t(anker + 2)}) {
            SCOPED_TRACE(std::string(mitFenster ? "window" : "none") + ", block " + std::to_string(block));
            std::optional<core::DB_Kettenfenster> fenster;
            if (mitFenster)
                fenster.emplace(kanal);
            dialogs.errors.clear();
            {
                files::RangeLock lock =
                    files::RangeLock::acquire(other, (block - 1) * kL, kL, files::LockKind::Exclusive);
                EXPECT_EQ(lesen(kanal, anker), "") << "cancelled";
                ASSERT_EQ(dialogs.errors.size(), 1u);
                EXPECT_EQ(dialogs.errors[0].errorNumber, 70);
            }
            EXPECT_EQ(lesen(kanal, anker), text(1, 5 * kD));
            EXPECT_EQ(dialogs.errors.size(), 1u);
        }
    }
    core::dbengine::SperrWarteZeit = saved;
}

// Suspended, the window reads nothing from its bytes; going on, it reads the
// file anew. A channel with a read session keeps the session; a channel
// closed under a window lets go of it, and the number's next file is not
// taken over.
TEST_F(KettenfensterTest, SuspendedSessionsAndClosedChannels)
{
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    const int32_t anker = schreiben(kanal, letzter, text(1, 300));
    core::DB_Kettenfenster fenster(kanal);
    ASSERT_EQ(lesen(kanal, anker), text(1, 300));
    // Changed in place by another writer: seen once the window went aside.
    std::string f = readFile(path("P.PSF"));
    f.replace(std::size_t(anker - 1) * kL + 11 + owner.size(), 2, "NN");
    writeFile(path("P.PSF"), f);
    const std::string neu = "NN" + text(1, 300).substr(2);
    fenster.Aussetzen();
    EXPECT_FALSE(fenster.aktiv());
    EXPECT_EQ(lesen(kanal, anker), neu);
    fenster.Fortsetzen();
    EXPECT_TRUE(fenster.aktiv());
    EXPECT_EQ(lesen(kanal, anker), neu);
    fenster.Aussetzen();
    {
        core::DB_Lesesitzung sitzung(kanal);
        core::DB_Kettenfenster zweites(kanal);
        EXPECT_FALSE(zweites.aktiv());
        EXPECT_EQ(lesen(kanal, anker), neu);
    }
    fenster.Fortsetzen();
    ASSERT_TRUE(fenster.aktiv());
    const int16_t alt = kanal;
    core::DB_Close(kanal, false);
    EXPECT_FALSE(fenster.aktiv());
    EXPECT_EQ(core::dbengine::kettenvorrat(alt), nullptr);
    int32_t l = 0;
    kanal = oeffnen("Q.PSF", l);
    ASSERT_EQ(kanal, alt);
    const int32_t q = schreiben(kanal, l, text(7, 200));
    fenster.Fortsetzen();
    EXPECT_FALSE(fenster.aktiv()) << "another file on the number";
    EXPECT_EQ(lesen(kanal, q), text(7, 200));
}

// What a look at a chain handed to its test: the first bytes of each piece,
// in plain arrays (the test runs inside the mapping's fault guard).
struct Gesehen {
    int gewollt = 0;  // the piece (from 1) the test wants; 0: none
    int anzahl = 0;
    char anfang[8][4] = {};
};

bool pruefen(const char* stueck, void* context)
{
    Gesehen& g = *static_cast<Gesehen*>(context);
    if (g.anzahl < 8)
        std::memcpy(g.anfang[g.anzahl], stueck, 4);
    ++g.anzahl;
    return g.anzahl == g.gewollt;
}

std::vector<std::string> anfaenge(const Gesehen& g)
{
    std::vector<std::string> v;
    for (int i = 0; i < std::min(g.anzahl, 8); ++i)
        v.emplace_back(g.anfang[i], 4);
    return v;
}

// A look at a chain through the window hands its test the pieces a chain
// read gives, in order, and tells a piece wanted; it leaves to the usual
// read every chain it cannot vouch for (not plainly in order, longer than
// the bound, ended before its count, past the blocks in use, of another
// kind), and every chain while no window is active.
TEST_F(KettenfensterTest, ALookAtAChainSeesThePiecesAChainReadGivesOrLeavesItToTheRead)
{
    using D = core::DB_Kettenfenster::Durchsicht;
    int32_t letzter = 0;
    int16_t kanal = oeffnen("P.PSF", letzter);
    auto stueck = [](char c) { return std::string(1, c) + std::string(kD - 1, char(c + 1)); };
    const std::string drei = stueck('a') + stueck('d') + stueck('g');
    const int32_t regulaer = schreiben(kanal, letzter, drei);
    const int32_t folge = schreiben(kanal, letzter, drei);      // its second block's sequence number spoiled
    const int32_t zuKurz = schreiben(kanal, letzter, drei);     // its first block announces four
    const int32_t dahinter = schreiben(kanal, letzter, drei);   // behind the last block in use once cut back
    core::DB_Close(kanal, false);
    std::string f = readFile(path("P.PSF"));
    f.replace(std::size_t(folge) * kL + 8, 2, le16(7));
    f.replace(std::size_t(zuKurz - 1) * kL, 4, le32(4));
    f.replace(0, 4, le32(dahinter - 1));
    writeFile(path("P.PSF"), f);
    int32_t l = 0;
    const int16_t k = oeffnen("P.PSF", l);
    const std::vector<std::string> alle{"abbb", "deee", "ghhh"};
    struct Fall {
        const char* name;
        int32_t start;
        char letter;
        int32_t bound;
        int gewollt;
        D ergebnis;
        std::vector<std::string> gesehen;
    } faelle[] = {
        {"in order, none wanted", regulaer, 'T', 100, 0, D::KeinTreffer, alle},
        {"the second wanted", regulaer, 'T', 100, 2, D::Treffer, {"abbb", "deee"}},
        {"as long as the bound", regulaer, 'T', 3, 0, D::KeinTreffer, alle},
        {"longer than the bound", regulaer, 'T', 2, 0, D::Unklar, {}},
        {"no chain", 0, 'T', 100, 0, D::KeinTreffer, {}},
        {"another kind", regulaer, 'A', 100, 0, D::Unklar, {}},
        {"a sequence number out of order", folge, 'T', 100, 0, D::Unklar, {"abbb"}},
        {"ended before its count", zuKurz, 'T', 100, 0, D::Unklar, alle},
        {"behind the last block in use", dahinter, 'T', 100, 0, D::Unklar, {}},
    };
    auto ansehen = [&](const Fall& c, Gesehen& g) {
        g.gewollt = c.gewollt;
        return core::DB_Kettenfenster::Durchsehen(k, c.start, c.letter, owner.size(), kD, c.bound, pruefen, &g);
    };
    {
        core::DB_Kettenfenster fenster(k);
        ASSERT_TRUE(fenster.aktiv());
        for (const Fall& c : faelle) {
            SCOPED_TRACE(c.name);
            Gesehen g;
            EXPECT_EQ(ansehen(c, g), c.ergebnis);
            EXPECT_EQ(anfaenge(g), c.gesehen);
        }
        EXPECT_EQ(lesen(k, regulaer), drei);
        // A writer at work (a lock of another handle): no wait, no message.
        fenster.Aussetzen();
        fenster.Fortsetzen();
        {
            files::FileHandle other(path("P.PSF"), files::Access::ReadWrite, files::Disposition::OpenExisting);
            files::RangeLock lock = files::RangeLock::acquire(other, 0, kL, files::LockKind::Exclusive);
            Gesehen g;
            EXPECT_EQ(ansehen(faelle[0], g), D::Unklar) << "a writer at work";
            EXPECT_EQ(g.anzahl, 0);
            EXPECT_TRUE(dialogs.errors.empty());
        }
        fenster.Aussetzen();
        Gesehen g;
        EXPECT_EQ(ansehen(faelle[0], g), D::Unklar) << "a suspended window";
        EXPECT_EQ(g.anzahl, 0);
    }
    Gesehen g;
    EXPECT_EQ(ansehen(faelle[0], g), D::Unklar) << "no window";
    EXPECT_TRUE(dialogs.boxes.empty()) << "a look reports nothing";
    EXPECT_EQ(lesen(k, folge), stueck('a')) << "the read reports the spoiled chain";
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].text.rfind("F001", 0), 0u) << dialogs.boxes[0].text;
}

// Asking ahead for chains changes nothing a read gives: first block numbers
// of no chain, past the blocks in use or of a file cut since under the
// mapping are passed over without a fault or a message, and the chains read
// afterwards are the file's.
TEST_F(KettenfensterTest, AskingAheadForChainsChangesNothingAndSurvivesAFileCutUnderIt)
{
    int32_t letzter = 0;
    const int16_t kanal = oeffnen("P.PSF", letzter);
    // Enough blocks for pages of their own beyond the first chain's.
    std::vector<int32_t> anker;
    for (int k = 0; k < 400; ++k)
        anker.push_back(schreiben(kanal, letzter, text(k, 8 * kD)));
    core::DB_Kettenfenster fenster(kanal);
    ASSERT_EQ(lesen(kanal, anker[0]), text(0, 8 * kD));
    std::vector<int32_t> starts = anker;
    for (int32_t b : {0, 1, -5, letzter + 1, 1 << 30})
        starts.push_back(b);
    fenster.Vorholen(starts.data(), starts.size(), kL);
    for (std::size_t k = 0; k < anker.size(); ++k)
        ASSERT_EQ(lesen(kanal, anker[k]), text(int(k), 8 * kD)) << k;
    // Cut behind the first chain by another handle: the window's bytes of
    // the rest are gone under its mapping.
    {
        files::FileHandle other(path("P.PSF"), files::Access::ReadWrite, files::Disposition::OpenExisting);
        ASSERT_EQ(::ftruncate(other.nativeHandle(), off_t(anker[1] - 1) * kL), 0);
    }
    fenster.Vorholen(starts.data(), starts.size(), kL);
    EXPECT_EQ(lesen(kanal, anker[0]), text(0, 8 * kD));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace
