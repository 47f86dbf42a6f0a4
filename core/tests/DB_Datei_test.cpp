// Opening and closing record files: creation bytes, channel reuse by mode,
// the channel table and the failures shown in the error dialog.
#include "EngineTestSupport.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"

#include <unistd.h>

#include <filesystem>

namespace {

using enginetest::EngineTest;
using enginetest::kHeute;

// Opens, shares and closes record files in the test folder and judges the outcome by the bytes on
// disk, the channel table DBKanal and the reports gathered in dialogs.errors. An open hands back a
// channel number, the last record number and a flag telling whether the channel was already open;
// channel 0 means that nothing was opened. The flag then goes to DB_Close together with the
// channel, and decides whether a sole opener's channel is really closed. Channels belong to the
// whole process, so the loops close what they opened before the next case starts.
class DB_DateiTest : public EngineTest {};

TEST_F(DB_DateiTest, MissingPsgIsCreatedWithHeaderBlockAndHeader)
{
    // Both outputs start with values the open must replace: -5 has to become 20 and true has to
    // become false, so the checks cannot pass on leftovers.
    int32_t last = -5;
    bool wo = true;
    int16_t ch = open("Plan.PSG", core::DBZugriffRandom, last, wo);
    ASSERT_GT(ch, 0);
    EXPECT_FALSE(wo);
    EXPECT_EQ(last, 20);
    std::string b = readFile(path("Plan.PSG"));
    // The header block takes the room of records 1 to 20, so a file without data has 20 x 256 =
    // 5120 bytes and a last record number of 20, one below the first data record 21.
    ASSERT_EQ(b.size(), 5120u);
    EXPECT_EQ(i32(b, 0), 20);
    EXPECT_EQ(i32(b, 4), 21);
    // Offset 8 holds the version and offset 10 the record length, the same 400 and 256 that
    // DB_KanalInfo returns below; the 21 at offset 4 comes back there as F.
    EXPECT_EQ(i16(b, 8), 400);
    EXPECT_EQ(i16(b, 10), 256);
    EXPECT_EQ(i16(b, 12), kHeute);
    EXPECT_EQ(b.substr(14, 6), "TESTER");
    EXPECT_EQ(b.substr(20, 40), std::string(40, ' '));
    EXPECT_EQ(b.substr(60, 4), std::string(4, '\0'));
    EXPECT_EQ(b.substr(64), std::string(5120 - 64, '\0'));

    std::string name;
    int16_t L = 0, mode = 0, F = 0, version = 0;
    core::DB_KanalInfo(ch, &name, &L, &mode, &F, &version);
    // The table holds names at a fixed 200 characters filled up with blanks, so the path is padded
    // the same way before comparing.
    EXPECT_EQ(name, pad(path("Plan.PSG"), 200));
    EXPECT_EQ(L, 256);
    EXPECT_EQ(mode, 100);
    EXPECT_EQ(F, 21);
    EXPECT_EQ(version, 400);
    core::DB_Close(ch, false);
    EXPECT_EQ(ch, 0);
    // A free entry can be asked about without an error: it gives mode 0, length 0 and a name of
    // 200 blanks, not an empty string.
    core::DB_KanalInfo(1, &name, &L, &mode, &F);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(L, 0);
    EXPECT_EQ(name, std::string(200, ' '));
}

TEST_F(DB_DateiTest, KindsTableByExtensionCaseInsensitive)
{
    // F is the first data record and L the record length that a new file gets from its extension.
    // For a.adr, 3 and 896 give a last record of 2 and a file of 2 x 896 = 1792 bytes; for d.plv
    // it is 40 x 384 = 15360.
    struct Case {
        const char* name;
        int16_t F, L;
    } cases[] = {{"a.adr", 3, 896}, {"b.PRR", 2, 64}, {"c.Psa", 21, 128}, {"d.plv", 41, 384},
                 {"e.K3B", 6, 1024}, {"f.pgw", 2, 512}, {"g.OFA", 3, 520}, {"h.PVF", 21, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open(c.name, core::DBZugriffBinaer, last, wo);
        ASSERT_GT(ch, 0);
        EXPECT_EQ(last, c.F - 1);
        std::string b = readFile(path(c.name));
        EXPECT_EQ(b.size(), std::size_t(c.F - 1) * std::size_t(c.L));
        EXPECT_EQ(i16(b, 10), c.L);
        core::DB_Close(ch, false);
    }
}

TEST_F(DB_DateiTest, NameLengthAndUnknownKindFailWithOwnMessage)
{
    // A.ADR with five characters passes, B.AD with four does not. The last two names are long
    // enough but carry an extension without a known kind, which brings a different message.
    struct Case {
        std::string name;
        bool ok;
        std::string message;
    } cases[] = {{"A.ADR", true, ""},
                 {"B.AD", false, "T18975"},
                 {"Datei.XYZ", false, "Open Fehler (unbekanter Dateityp)"},
                 {"Datei.PKV", false, "Open Fehler (unbekanter Dateityp)"}};
    // A relative name is used as given, so the cases run in the test folder.
    struct Cwd {
        // The destructor puts the old folder back even when a failed ASSERT leaves the test early;
        // the working directory belongs to the process and would otherwise carry over into later
        // tests.
        std::filesystem::path saved = std::filesystem::current_path();
        ~Cwd() { std::filesystem::current_path(saved); }
    } cwd;
    std::filesystem::current_path(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        std::string n = c.name;
        // Channel and last record start at 7 and 9 so that the zeros expected after a refusal must
        // come from DB_Open itself.
        int16_t ch = 7;
        int32_t last = 9;
        bool wo = false;
        dialogs.errorAnswers = {core::ErrAntwWiederholen};  // whatever the answer: channel 0
        core::DB_Open(n, core::DBZugriffRandom, ch, last, wo);
        if (c.ok) {
            EXPECT_GT(ch, 0);
            EXPECT_TRUE(dialogs.errors.empty());
            core::DB_Close(ch, false);
        } else {
            EXPECT_EQ(ch, 0);
            EXPECT_EQ(last, 0);
            // A refused name is reported once: the scripted retry does not repeat the open, or a
            // second report would be here.
            ASSERT_EQ(dialogs.errors.size(), 1u);
            // No runtime error lies behind this report. The engine's own message and number 0
            // stand in its place, unlike a refused lock, where errorGiven is true.
            EXPECT_FALSE(dialogs.errors[0].errorGiven);
            EXPECT_EQ(dialogs.errors[0].IntErrMld, c.message);
            EXPECT_EQ(dialogs.errors[0].IntErrNr, 0);
            EXPECT_EQ(dialogs.errors[0].Buttons, "1101");
            EXPECT_EQ(dialogs.errors[0].ErrInProc, "DB_Open | " + c.name + " | 100");
            EXPECT_FALSE(std::filesystem::exists(dir / c.name));
        }
    }
}

TEST_F(DB_DateiTest, InvalidModeIsRefusedAndCreatesNothing)
{
    std::string n = path("Neu.PSG");
    int16_t ch = 3;
    int32_t last = 3;
    bool wo = false;
    core::DB_Open(n, 150, ch, last, wo);
    EXPECT_EQ(ch, 0);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].IntErrMld, "T18980");
    // The refused mode itself is passed on as the number of the report. Since the file does not
    // exist afterwards, a bad mode must not get as far as the creation step.
    EXPECT_EQ(dialogs.errors[0].IntErrNr, 150);
    EXPECT_FALSE(std::filesystem::exists(n));
}

TEST_F(DB_DateiTest, Mode999CreatesButOpensNothing)
{
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("Leer.PGW", core::DBZugriffKeine, last, wo);
    EXPECT_EQ(ch, 0);
    // Entries count from 1 because 0 stands for no channel. The whole table is searched, since a
    // result of 0 alone would not show an entry left occupied.
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0);
    EXPECT_EQ(readFile(path("Leer.PGW")).size(), 512u);
}

TEST_F(DB_DateiTest, ExistingHeaderDecidesRecordLength)
{
    // The engine gives a new PSG file records of 256 bytes, but this header says 512. With the
    // length taken from the extension, record 21 would be sought at 20 x 256 = 5120, still inside
    // the header block, instead of at 10240.
    writeFile(path("Alt.PSG"), makeFile(21, 512, {"X"}));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("Alt.PSG", core::DBZugriffRandom, last, wo);
    ASSERT_GT(ch, 0);
    EXPECT_EQ(last, 21);
    int16_t L = 0, F = 0;
    core::DB_KanalInfo(ch, nullptr, &L, nullptr, &F);
    EXPECT_EQ(L, 512);
    EXPECT_EQ(F, 21);
    // Random records are 512 bytes long: record 21 starts at 20 x 512.
    std::string rec(512, '\0');
    files::Get(ch, 21, rec);
    EXPECT_EQ(rec[0], 'X');
}

TEST_F(DB_DateiTest, ReuseOfChannelsByMode)
{
    // The order of the two modes matters: a channel opened with 100 also serves a later 102, but
    // one opened with 102 does not serve a later 100. A pair that does not share gets two channels
    // on the same file.
    struct Case {
        int16_t first, second;
        bool shared;
    } cases[] = {{100, 102, true}, {100, 100, true}, {102, 100, false}, {200, 200, true},
                 {200, 201, false}, {202, 202, true}, {201, 202, false}, {101, 102, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        int32_t last = 0;
        bool wo1 = true, wo2 = false;
        int16_t a = open("R.PSA", c.first, last, wo1);
        int16_t b = open("R.PSA", c.second, last, wo2);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_FALSE(wo1);
        EXPECT_EQ(wo2, c.shared);
        EXPECT_EQ(a == b, c.shared);
        EXPECT_EQ(last, 20);
        // The later opener's close leaves a shared channel open; the
        // later opener has let go of it either way.
        int16_t bb = b;
        core::DB_Close(bb, wo2);
        EXPECT_EQ(bb, 0);
        // The entry keeps the first opener's mode, even when a second open with another mode has
        // shared it, as in 100/102.
        EXPECT_EQ(core::DBKanal[a].Zugriffsart, c.first);
        EXPECT_TRUE(files::isOpen(a));
        core::DB_Close(a, false);
        EXPECT_EQ(a, 0);
    }
}

// Two windows share a channel; the one that opened it closes first. The
// other still reads and writes through it, and its close, the last, closes
// the file. A third opening between them shares it too.
TEST_F(DB_DateiTest, TheOpenersCloseLeavesASharedChannelToTheOthersAndTheLastClosesIt)
{
    for (int16_t mode : {core::DBZugriffRandom, core::DBZugriffBinaer}) {
        SCOPED_TRACE(mode);
        int32_t last = 0;
        bool wo1 = true, wo2 = false, wo3 = false;
        int16_t a = open("S.PSA", mode, last, wo1);
        int16_t b = open("S.PSA", mode, last, wo2);
        ASSERT_GT(a, 0);
        ASSERT_EQ(b, a);
        ASSERT_TRUE(wo2);
        // DB_Close sets the caller's variable to 0, so the number is kept apart to look into the
        // table afterwards.
        const int16_t kanal = a;
        core::DB_Close(a, wo1);  // the opener goes first
        EXPECT_EQ(a, 0);
        ASSERT_TRUE(files::isOpen(kanal));
        EXPECT_EQ(core::DBKanal[kanal].Zugriffsart, mode);
        int16_t L = 0;
        // The entry has to stay filled after the opener has gone: the others still take the record
        // length, here 128, from it.
        core::DB_KanalInfo(b, nullptr, &L);
        EXPECT_EQ(L, 128);
        core::DB_SetLastSatzNr(21, b);  // still written through
        int32_t n = 0;
        core::DB_GetLastSatzNr(n, b);
        EXPECT_EQ(n, 21);
        int16_t c = open("S.PSA", mode, last, wo3);
        EXPECT_EQ(c, kanal);
        EXPECT_TRUE(wo3);
        core::DB_Close(b, wo2);
        EXPECT_TRUE(files::isOpen(kanal));
        core::DB_Close(c, wo3);  // the last one closes the file
        EXPECT_EQ(c, 0);
        EXPECT_FALSE(files::isOpen(kanal));
        EXPECT_EQ(core::DBKanal[kanal].Zugriffsart, 0);
        // Opened afresh: its own channel again, with what was written.
        c = open("S.PSA", mode, last, wo1);
        EXPECT_FALSE(wo1);
        EXPECT_EQ(last, 21);
        // The same file serves the next mode too. If the count stayed at 21, the check after the
        // write through the shared channel would hold there even when nothing was written.
        core::DB_SetLastSatzNr(20, c);
        core::DB_Close(c, wo1);
    }
}

TEST_F(DB_DateiTest, WriteLockedSecondOpenFailsAndRetryRepeatsTheOpen)
{
    int32_t last = 0;
    bool wo = false;
    int16_t a = open("W.PGW", core::DBZugriffRandom, last, wo);
    ASSERT_GT(a, 0);
    // 103 denies other writers, and the first channel writes: refused (70).
    dialogs.errorAnswers = {core::ErrAntwWiederholen, core::ErrAntwAbbrechen};
    int16_t b = open("W.PGW", core::DBZugriffRandomSperre, last, wo);
    EXPECT_EQ(b, 0);
    // Two reports for two attempts: the first answer repeats the open, which is refused again, and
    // the second gives up.
    ASSERT_EQ(dialogs.errors.size(), 2u);
    EXPECT_TRUE(dialogs.errors[0].errorGiven);
    EXPECT_EQ(dialogs.errors[0].errorNumber, 70);
    EXPECT_EQ(dialogs.errors[0].Buttons, "1101");
    // Cancel closed what the attempt had open: only channel a remains.
    int open_ = 0;
    // All channels are counted, because one left open by either failed attempt would appear under
    // a number the test does not know.
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        open_ += files::isOpen(k) ? 1 : 0;
    EXPECT_EQ(open_, 1);
}

TEST_F(DB_DateiTest, AnOpenRefusedByAnotherHoldersLockSaidOnlyFehler70)
{
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends the name if it
    // fills the rest.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const std::string hier(host);
    // The holder's record laid out by hand, as another program wrote it.
    struct Fall {
        const char* was;
        std::string vermerk;  // "" : none
        std::string text;
    };
    const std::string anderes = "Die Datei W.PGW wird gerade von einem anderen Programm bearbeitet und kann nicht "
                                "geöffnet werden.";
    // A filled Benutzer is named first, an empty one gives way to Anmeldung, and with neither the
    // general text is shown. A record from another machine is taken at its word, while one from
    // this machine counts only as long as its process exists.
    const Fall fälle[] = {
        {"user sign", "Benutzer=MM\nAnmeldung=maria\nRechner=baustelle-pc\nProzess=4711\n",
         "Die Datei W.PGW wird gerade von MM auf dem Rechner baustelle-pc bearbeitet und kann nicht geöffnet werden."},
        {"login without sign", "Benutzer=\nAnmeldung=polier\nRechner=baustelle-pc\nProzess=4711\n",
         "Die Datei W.PGW wird gerade von polier auf dem Rechner baustelle-pc bearbeitet und kann nicht geöffnet "
         "werden."},
        {"control characters dropped", "Benutzer=M\aM\r\nRechner=bau\tstelle\nProzess=4711\n",
         "Die Datei W.PGW wird gerade von MM auf dem Rechner baustelle bearbeitet und kann nicht geöffnet werden."},
        {"left by a process of this machine that is gone", "Benutzer=MM\nRechner=" + hier + "\nProzess=99999999\n",
         anderes},
        {"nobody named", "Rechner=baustelle-pc\nProzess=4711\n", anderes},
        {"no record", "", anderes},
    };
    int32_t last = 0;
    bool wo = false;
    // The other holder: a channel that writes keeps a 103 open out.
    int16_t a = open("W.PGW", core::DBZugriffRandom, last, wo);
    ASSERT_GT(a, 0);
    for (const Fall& c : fälle) {
        SCOPED_TRACE(c.was);
        // The record of the case before must go first, or the case without one would find it and
        // name a holder.
        std::filesystem::remove(path("W.PGW.owner~"));
        if (!c.vermerk.empty())
            writeFile(path("W.PGW.owner~"), c.vermerk);
        dialogs.errors.clear();
        EXPECT_EQ(open("W.PGW", core::DBZugriffRandomSperre, last, wo), 0);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].errorNumber, 70);
        EXPECT_EQ(dialogs.errors[0].errorText, c.text);
        // The refused opener leaves the holder's record alone.
        EXPECT_EQ(std::filesystem::exists(path("W.PGW.owner~")), !c.vermerk.empty());
    }
    core::DB_Close(a, false);
}

TEST_F(DB_DateiTest, TheHolderOfAWriteLockWritesWhoItIsAndItsLastChannelRemovesIt)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    int32_t last = 0;
    bool wo = false;
    int16_t a = open("W.PGW", core::DBZugriffRandomSperre, last, wo);
    ASSERT_GT(a, 0);
    const std::string vermerk = readFile(path("W.PGW.owner~"));
    // Comparing rfind at position 0 with 0 tests for a prefix: the user sign comes first and the
    // login second. The login itself differs between machines and is not checked.
    EXPECT_EQ(vermerk.rfind("Benutzer=TESTER\nAnmeldung=", 0), 0u) << vermerk;
    EXPECT_NE(vermerk.find("\nRechner=" + std::string(host) + "\nProzess=" + std::to_string(::getpid()) + "\n"),
              std::string::npos)
        << vermerk;
    // A writing channel of the same process opens beside the holder and
    // keeps the others out with it; closing it leaves the record, closing
    // the holder last removes it.
    int16_t b = open("W.PGW", core::DBZugriffRandom, last, wo);
    ASSERT_GT(b, 0);
    // A 103 channel is not shared with a later 100 open, so there are two channels, and closing b
    // says nothing yet about the holder a.
    ASSERT_NE(b, a);
    core::DB_Close(b, false);
    EXPECT_TRUE(std::filesystem::exists(path("W.PGW.owner~")));
    core::DB_Close(a, false);
    EXPECT_FALSE(std::filesystem::exists(path("W.PGW.owner~")));
    // A plain writing channel writes none.
    int16_t c = open("W.PGW", core::DBZugriffRandom, last, wo);
    ASSERT_GT(c, 0);
    EXPECT_FALSE(std::filesystem::exists(path("W.PGW.owner~")));
    core::DB_Close(c, false);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(DB_DateiTest, RetryAfterTheBlockingOpenerClosedSucceeds)
{
    int32_t last = 0;
    bool wo = false;
    int16_t a = open("W.PGW", core::DBZugriffRandom, last, wo);
    ASSERT_GT(a, 0);
    // This dialog closes the blocking channel while the open is still waiting for its answer, so
    // the repeated attempt finds the file free. One report in the end shows that the second
    // attempt went through.
    struct ClosingDialogs : enginetest::ScriptedDialogs {
        int16_t* channel = nullptr;
        int16_t errorDialog(const core::EngineErrorReport& r) override
        {
            errors.push_back(r);
            core::DB_Close(*channel, false);  // the other user goes away
            return core::ErrAntwWiederholen;
        }
    } closing;
    closing.channel = &a;
    core::setEngineDialogs(&closing);
    int16_t b = open("W.PGW", core::DBZugriffRandomSperre, last, wo);
    EXPECT_GT(b, 0);
    EXPECT_EQ(closing.errors.size(), 1u);
    EXPECT_EQ(core::DBKanal[b].Zugriffsart, 103);
}

// A channel that keeps other writers out does not keep out this process's
// own record operations, which open a binary channel of their own.
TEST_F(DB_DateiTest, TheWriterLockHoldersOwnSecondChannelOpensBesideIt)
{
    int32_t last = 0;
    bool wo = false;
    int16_t a = open("S.PGW", core::DBZugriffRandomSperre, last, wo);
    ASSERT_GT(a, 0);
    // The order decides: a writing channel may join a 103 channel of its own process, whereas a
    // 103 open that comes after a writing channel is refused with 70.
    int16_t b = open("S.PGW", core::DBZugriffBinaer, last, wo);
    ASSERT_GT(b, 0);
    EXPECT_NE(b, a);
    EXPECT_FALSE(wo);
    EXPECT_TRUE(dialogs.errors.empty());
    core::DB_Close(b, false);
    EXPECT_TRUE(files::isOpen(a));
    // Closing the second channel left the first one's lock in place.
    EXPECT_EQ(core::DBKanal[a].Zugriffsart, 103);
    core::DB_Close(a, false);
}

TEST_F(DB_DateiTest, CloseWithWasOpenLeavesChannel)
{
    int32_t last = 0;
    bool wo = false;
    int16_t a = open("C.PST", core::DBZugriffRandom, last, wo);
    int16_t same = a;
    // The channel was opened only once, so the flag true matches no second opening. Nothing is
    // closed and the variable keeps its number, while a real sharer's variable is set to 0.
    core::DB_Close(same, true);
    EXPECT_EQ(same, a);
    EXPECT_TRUE(files::isOpen(a));
    int16_t zero = 0;
    // Closing channel 0 does nothing, so a caller may close after a failed open without checking
    // first.
    core::DB_Close(zero, false);
    EXPECT_EQ(zero, 0);
}

TEST_F(DB_DateiTest, NameDifferingInCaseIsAnotherChannel)
{
    int32_t last = 0;
    bool wo1 = false, wo2 = false;
    int16_t a = open("Fall.PST", core::DBZugriffRandom, last, wo1);
    // The file exists; an open by another case finds it case-insensitively,
    // but the channel table compares exactly.
    int16_t b = open("FALL.PST", core::DBZugriffRandom, last, wo2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_FALSE(wo2);
}

TEST_F(DB_DateiTest, LongNameIsStoredCutAndNeverReused)
{
    // The relative name alone has 120 + 1 + 90 + 4 = 215 characters, more than the 200 the table
    // holds. The cut name never equals the full one, so a second open gets its own channel.
    std::string sub(120, 'x');
    std::filesystem::create_directories(dir / sub);
    std::string rel = sub + "/" + std::string(90, 'y') + ".PST";
    int32_t last = 0;
    bool wo1 = false, wo2 = false;
    int16_t a = open(rel, core::DBZugriffRandom, last, wo1);
    int16_t b = open(rel, core::DBZugriffRandom, last, wo2);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_FALSE(wo2);
    std::string name;
    core::DB_KanalInfo(a, &name);
    EXPECT_EQ(name.size(), 200u);
    EXPECT_EQ(name, path(rel).substr(0, 200));
}

TEST_F(DB_DateiTest, ReadOnlyModeCreatesMissingFileFirst)
{
    for (int16_t mode : {core::DBZugriffRandomLesen, core::DBZugriffBinaerLesen}) {
        SCOPED_TRACE(mode);
        std::string name = "Lesen" + std::to_string(mode) + ".PGW";
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open(name, mode, last, wo);
        ASSERT_GT(ch, 0);
        // The new file has only its header block, one record of 512 bytes for PGW, hence a last
        // record of 1.
        EXPECT_EQ(last, 1);
        EXPECT_EQ(readFile(path(name)).size(), 512u);
        // The channel itself is read-only.
        EXPECT_THROW(files::Put(ch, 1, std::string(4, 'x')), base::RuntimeError);
        core::DB_Close(ch, false);
    }
}

// Shorter than the header block: NUL bytes only are a creation cut short
// and made again; anything else was cut and is refused as damage, the file
// left as it is.
TEST_F(DB_DateiTest, AFileShorterThanItsHeaderBlockIsRefusedUnlessACreationCutShort)
{
    // For PSA the header block is 20 x 128 = 2560 bytes, so 2559 is the longest file that still
    // counts as too short.
    std::string kopf = makeFile(21, 128, {});
    struct Fall {
        const char* was;
        std::string bytes;
        bool schaden;
    } faelle[] = {
        {"NUL bytes of a creation cut short", std::string(100, '\0'), false},
        {"one NUL byte short of the header block", std::string(2559, '\0'), false},
        {"a header cut after 100 bytes", kopf.substr(0, 100), true},
        {"a header block one byte short", kopf.substr(0, 2559), true},
        {"text", std::string(100, 'z'), true},
        {"one byte", std::string(1, '\x01'), true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dialogs.errors.clear();
        // Each case writes the file anew, because an accepted one has been completed to a full
        // header block by the open before.
        writeFile(path("Kurz.PSA"), f.bytes);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("Kurz.PSA", core::DBZugriffRandom, last, wo);
        if (f.schaden) {
            EXPECT_EQ(ch, 0);
            ASSERT_EQ(dialogs.errors.size(), 1u);
            EXPECT_EQ(dialogs.errors[0].errorNumber, 63);
            // The report has to name the file, since the error number alone does not tell which
            // one is damaged.
            EXPECT_NE(dialogs.errors[0].ErrInProc.find(path("Kurz.PSA")), std::string::npos);
            EXPECT_EQ(readFile(path("Kurz.PSA")), f.bytes);
            EXPECT_FALSE(files::isOpen(1));
            continue;
        }
        ASSERT_GT(ch, 0);
        EXPECT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(last, 20);
        std::string b = readFile(path("Kurz.PSA"));
        EXPECT_EQ(b.size(), 2560u);
        EXPECT_EQ(i16(b, 10), 128);
        EXPECT_EQ(b.substr(64), std::string(2560 - 64, '\0'));
        core::DB_Close(ch, wo);
    }
}

TEST_F(DB_DateiTest, HeaderWithImpossibleRecordLengthIsRefused)
{
    // 63 is the nearest miss: the header itself fills 64 bytes, and 64 is also the shortest record
    // length in the table of kinds above.
    for (int16_t L : {int16_t(0), int16_t(-256), int16_t(63)}) {
        SCOPED_TRACE(L);
        dialogs.errors.clear();
        std::string bytes = makeFile(21, 256, {});
        // Only the two length bytes at offset 10 are changed, so the refusal with 59 can come from
        // nothing else in the header.
        bytes.replace(10, 2, le16(L));
        writeFile(path("Falsch.PSG"), bytes);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("Falsch.PSG", core::DBZugriffRandom, last, wo);
        EXPECT_EQ(ch, 0);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].errorNumber, 59);
        EXPECT_EQ(readFile(path("Falsch.PSG")), bytes);  // nothing written
        EXPECT_FALSE(files::isOpen(1));
    }
}

TEST_F(DB_DateiTest, SetAndGetLastSatzNrKeepOtherHeaderFields)
{
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("H.PGW", core::DBZugriffRandom, last, wo);
    std::string before = readFile(path("H.PGW"));
    core::DB_SetLastSatzNr(123456, ch);
    std::string after = readFile(path("H.PGW"));
    // The number is stored without regard to the file's size: the file still ends after its header
    // block, yet 123456 is written and read back.
    EXPECT_EQ(i32(after, 0), 123456);
    EXPECT_EQ(after.substr(4), before.substr(4));
    int32_t got = 0;
    core::DB_GetLastSatzNr(got, ch);
    EXPECT_EQ(got, 123456);

    core::AktProjekt = path("H");
    // With channel 0 the file is found through AktProjekt and the extension, here H.PGW. That open
    // shares ch, so its own close must leave ch open.
    core::DB_GetLastSatzNr(got, 0, true, "PGW");
    EXPECT_EQ(got, 123456);
    EXPECT_TRUE(files::isOpen(ch));  // the shared channel stays
    // AktProjekt is global and would otherwise point later tests at this folder.
    core::AktProjekt.clear();
}

TEST_F(DB_DateiTest, CloseKillClosesAndDeletes)
{
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("K.PGW", core::DBZugriffRandom, last, wo);
    core::DB_CloseKill(1, path("K.PGW"), ch);
    EXPECT_FALSE(std::filesystem::exists(path("K.PGW")));
    // The call leaves ch with its old number, as the literals 40 and 0 below can be passed in its
    // place, so this looks at the entry just freed.
    EXPECT_EQ(core::DBKanal[ch].Zugriffsart, 0);
    // A missing file and a free channel: nothing fails.
    core::DB_CloseKill(2, path("nicht.PGW"), 40);
    core::DB_CloseKill(3, path("nicht.PGW"), 0);
}

} // namespace
