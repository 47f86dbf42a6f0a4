// Damaged headers and interrupted writers: a header whose last record number
// lies outside the file is refused (63) at once, and a process that dies in
// the middle of an insert, add, delete or sort leaves every record it found,
// once, after the next open; stray sort copies are not trusted.
// Operations that could hang or are to be interrupted run in child
// processes, so that a hang or a kill shows as a result here.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Satz.h"
#include "core/SuchTab.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

namespace {

using enginetest::EngineTest;

constexpr int kGetoetet = 99;  // exit code of a child ended by the write hook

// Runs f in a child process that the system ends after one second. Returns
// the number of the error f raised, 0 when it returned, or minus the signal
// that ended the child.
int imKind(const std::function<void()>& f)
{
    pid_t pid = fork();
    if (pid == 0) {
        alarm(1);
        int code = 0;
        try {
            f();
        } catch (const base::RuntimeError& e) {
            code = e.number();
        } catch (...) {
            code = 250;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The writes that f makes through the engine.
int schreibvorgaengeVon(const std::function<void()>& f)
{
    int n = 0;
    core::dbengine::vorDemSchreiben = [&] { ++n; };
    f();
    core::dbengine::vorDemSchreiben = nullptr;
    return n;
}

// The engine's write hook that ends the process before its n-th write.
void stirbBeimSchreiben(int n)
{
    core::dbengine::vorDemSchreiben = [n, count = 0]() mutable {
        if (++count == n)
            _exit(kGetoetet);
    };
}

// The engine's write hook that ends the process in the middle of its n-th
// write: the first half of its bytes reach the file.
void zerreissBeimSchreiben(int n)
{
    core::dbengine::vorDemSchreibenTeil = [n, count = 0](std::size_t size,
                                                         const std::function<void(std::size_t)>& schreibe) mutable {
        if (++count == n) {
            schreibe(size / 2);
            _exit(kGetoetet);
        }
    };
}

class RecordFileDamageTest : public EngineTest {
protected:
    void TearDown() override
    {
        core::dbengine::vorDemSchreiben = nullptr;
        core::dbengine::vorDemSchreibenTeil = nullptr;
        core::dbengine::sortFensterBytes = std::size_t(16) << 20;
        core::dbengine::sortMitIndex = true;
        EngineTest::TearDown();
    }

    // A search-table record: letter, code, text; the rest NUL.
    static std::string eintrag(const std::string& code, const std::string& text)
    {
        std::string r = "A" + pad(code, 10) + pad(text, 40);
        r.resize(128, '\0');
        return r;
    }
    static std::string code4(int n)
    {
        std::string s = std::to_string(n);
        return std::string(4 - s.size(), '0') + s;
    }
    // Opens and closes name once (what an open finishes is then done);
    // False when the open failed.
    bool einmalOeffnen(const std::string& name, int16_t mode = core::DBZugriffRandom)
    {
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open(name, mode, last, wo);
        if (ch <= 0)
            return false;
        core::DB_Close(ch, wo);
        return true;
    }
    // A file of 120 records of 128 bytes out of order, the same sorted, and
    // the writes of one sort of it (written back in many writes); the file
    // holds its sorted bytes afterwards.
    struct Sortierfall {
        std::string original, sortiert, file, kopie;
        int32_t lastRecord = 0;
        std::function<void()> sortiere;
        int schreibvorgaenge = 0;
    };
    Sortierfall sortierfall(const std::string& name)
    {
        core::dbengine::sortFensterBytes = 8 * 128;
        std::vector<std::string> recs;
        for (int i = 0; i < 120; ++i) {
            std::string r = pad(std::to_string(100000 + (i * 7919) % 100003), 10) + "satz " + std::to_string(i);
            r.resize(128, 'r');
            recs.push_back(r);
        }
        Sortierfall f;
        f.original = makeFile(2, 128, recs);
        std::sort(recs.begin(), recs.end());
        f.sortiert = makeFile(2, 128, recs);
        f.file = path(name);
        f.kopie = f.file + ".sort~";
        f.lastRecord = int32_t(recs.size()) + 1;
        f.sortiere = [file = f.file, lastRecord = f.lastRecord] {
            int32_t first = 2, last = lastRecord;
            core::DB_ShellSort(file, 128, first, last, 1, 10, 1, "");
        };
        writeFile(f.file, f.original);
        f.schreibvorgaenge = schreibvorgaengeVon(f.sortiere);
        return f;
    }
    // The records first..last (header) of a file's bytes.
    static std::vector<std::string> datensaetze(const std::string& b, int32_t F, std::size_t L)
    {
        std::vector<std::string> out;
        for (int32_t n = F; n <= i32(b, 0); ++n)
            out.push_back(b.substr(std::size_t(n - 1) * L, L));
        return out;
    }
};

// ---- damaged headers -----------------------------------------------------------

TEST_F(RecordFileDamageTest, LastRecordOutsideTheFileIsRefusedWithinASecond)
{
    // Search table: entries in records 2 to 4 (F = 2). Bill of quantities:
    // positions in records 41 to 43 (F = 41), sorted or not.
    auto pst = [&](int32_t last, bool partial) {
        std::string b = makeFile(2, 128, {eintrag("1", "x"), eintrag("2", "y"), "B" + pad("1", 10)});
        b.replace(0, 4, le32(last));
        if (partial)
            b.resize(3 * 128 + 20);  // the last record only partly written
        writeFile(path("S.PST"), b);
    };
    auto plv = [&](int32_t last, bool sorted) {
        std::string b = makeFile(41, 384, {pad("      01", 384), pad("      02", 384), pad("      04", 384)});
        b.replace(384 + 287, 2, sorted ? le16(-1) : le16(0));
        b.replace(0, 4, le32(last));
        writeFile(path("Proj.PLV"), b);
    };
    auto seek = [&] {
        int32_t last = 0, pos = 0;
        bool wo = false, found = false;
        int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
        std::string key = "B";
        core::DB_Seek(key, last, core::SatzartPST, ch, pos, found, true);
    };
    auto range = [&] {
        int32_t last = 0, first = 0, lastOf = 0;
        bool wo = false;
        int16_t ch = open("S.PST", core::DBZugriffRandomLesen, last, wo);
        core::SuchTab_GetRange("B", ch, last, first, lastOf);
    };
    auto addNew = [&] {
        int32_t last = 0, pos = 0;
        bool wo = false, done = false;
        int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
        std::string key = "C1";
        core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
    };
    auto insert = [&] { core::DB_InsertSatz(path("S.PST"), 3, 128); };
    auto remove = [&] {
        int32_t n = 3;
        core::DB_DeleteSatz(path("S.PST"), n);
    };
    auto lvPos = [&](const char* key, int16_t exact) {
        return [this, key, exact] {
            std::string k = key;
            int32_t last = 0;
            core::DB_SeekLVPos(k, path("Proj"), exact, last);
        };
    };
    struct Op {
        const char* name;
        std::function<void()> run;
        bool lv;
        bool belowHarmless;  // a header below F - 1 is an empty file to it
    } ops[] = {{"DB_Seek", seek, false, true},
               {"SuchTab_GetRange", range, false, true},
               {"DB_AddNew", addNew, false, false},
               {"DB_InsertSatz", insert, false, false},
               {"DB_DeleteSatz", remove, false, false},
               {"DB_SeekLVPos sorted", lvPos("99", -1), true, false},
               {"DB_SeekLVPos unsorted exact", lvPos("99", -1), true, false},
               {"DB_SeekLVPos unsorted insertion point", lvPos("00", 0), true, false}};
    struct Limit {
        const char* name;
        int32_t pst, plv;  // the header's last record number
        bool partial;
        bool refused;
    } limits[] = {{"largest record number", 2147483647, 2147483647, false, true},
                  {"one beyond the file", 5, 44, false, true},
                  {"below the first data record minus one", 0, 39, false, true},
                  {"negative", -1, -1, false, true},
                  {"the last record of the file", 4, 43, false, false},
                  {"a partly written last record", 4, 43, true, false}};
    for (const Limit& l : limits)
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(op.name) + ", " + l.name);
            if (op.lv)
                plv(l.plv, std::string(op.name).find("unsorted") == std::string::npos);
            else
                pst(l.pst, l.partial);
            const std::string file = path(op.lv ? "Proj.PLV" : "S.PST");
            const std::string before = readFile(file);
            const bool below = l.pst < 1;  // below F - 1 of the search table
            const int want = l.refused && !(below && op.belowHarmless) ? 63 : 0;
            EXPECT_EQ(imKind(op.run), want);
            if (want == 63) {
                EXPECT_EQ(readFile(file), before);
            }
        }
}

// A last record number that another process's delete has made out of date
// is not damage: the search covers the records the header now counts.
TEST_F(RecordFileDamageTest, SearchByANumberOutOfDateAfterADeleteCoversTheFile)
{
    writeFile(path("S.PST"), makeFile(2, 128, {eintrag("1", ""), eintrag("2", ""), eintrag("3", "")}));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
    ASSERT_EQ(last, 4);
    int32_t n = 2;
    core::DB_DeleteSatz(path("S.PST"), n);  // as another process would: file cut to 3 records
    ASSERT_EQ(readFile(path("S.PST")).size(), 3u * 128u);
    struct Case {
        std::string key;
        bool append;
        int32_t pos;
        bool found;
    } cases[] = {{"A2", false, 2, true}, {"A3", false, 3, true}, {"A9", false, 3, false}, {"A9", true, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string key = c.key;
        int32_t pos = 0;
        bool found = !c.found;
        core::DB_Seek(key, last, core::SatzartPST, ch, pos, found, c.append);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(found, c.found);
    }
    int32_t first = 0, lastOf = 0;
    core::SuchTab_GetRange("A", ch, last, first, lastOf);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(lastOf, 3);
}

TEST_F(RecordFileDamageTest, DeletingAHeaderRecordIsRefused)
{
    writeFile(path("H.PSG"), makeFile(21, 256, {"1"}));
    const std::string before = readFile(path("H.PSG"));
    int32_t n = 5;
    try {
        core::DB_DeleteSatz(path("H.PSG"), n);
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 63);
    }
    EXPECT_EQ(readFile(path("H.PSG")), before);
}

// A kind whose search starts behind the file's first data record would
// place the first record where the header cannot reach it.
TEST_F(RecordFileDamageTest, AddNewBeyondTheRecordAfterTheLastIsRefused)
{
    writeFile(path("E.PST"), makeFile(2, 128, {}));
    const std::string before = readFile(path("E.PST"));
    int32_t last = 0, pos = 0;
    bool wo = false, done = true;
    int16_t ch = open("E.PST", core::DBZugriffRandom, last, wo);
    std::string key = "10";
    try {
        core::DB_AddNew(path("E.PST"), key, core::SatzartPSA, ch, last, pos, done);  // searches from 21
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 63);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(readFile(path("E.PST")), before);
}

// ---- interrupted writers --------------------------------------------------------

// A child adds an entry in front (all records move), appends one, opens a
// gap in the middle and fills it, and deletes a record; it is ended before
// its first, second, third ... write, or in the middle of it, until it gets
// through. After every end and the next open, each record whose operation
// returned is there exactly once, in order, the one cut short at most once,
// and the file's header is sound.
TEST_F(RecordFileDamageTest, InterruptedInsertAddAndDeleteLoseNoRecord)
{
    std::vector<std::string> original;
    for (int i = 1; i <= 400; ++i)
        original.push_back(eintrag(code4(10 * i), "satz " + std::to_string(i)));
    const std::string bytes = makeFile(2, 128, original);
    const std::string vorne = eintrag("0005", ""), hinten = eintrag("9999", "");
    const std::string lueckeSatz = eintrag("0975", "eingefuegt");
    const std::string geloescht = original[47];  // record 50 once 0005 is in front
    ASSERT_EQ(geloescht.substr(1, 4), "0480");

    auto kind = [&](int fd) {
        int32_t last = 0, pos = 0;
        bool wo = false, done = false;
        int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
        std::string key = "A0005";
        core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
        (void)!write(fd, "1", 1);
        key = "A9999";
        core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
        (void)!write(fd, "2", 1);
        core::DB_InsertSatz(path("S.PST"), 100, 128);
        files::Put(ch, 100, lueckeSatz);
        (void)!write(fd, "3", 1);
        int32_t n = 50;
        core::DB_DeleteSatz(path("S.PST"), n);
        (void)!write(fd, "4", 1);
    };

    // Ended before its k-th write, or in the middle of it (half of its
    // bytes written, as a process killed inside a large write leaves it).
    for (bool zerrissen : {false, true}) {
    int punkte = 0;
    for (int k = 1; k < 300; ++k) {
        SCOPED_TRACE(std::string(zerrissen ? "ended inside write " : "ended before write ") + std::to_string(k));
        writeFile(path("S.PST"), bytes);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            if (zerrissen)
                zerreissBeimSchreiben(k);
            else
                stirbBeimSchreiben(k);
            try {
                kind(fds[1]);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        close(fds[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        char progress[8];
        auto fertig = read(fds[0], progress, sizeof progress);
        close(fds[0]);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == kGetoetet || code == 0) << code;
        const int m = int(std::max<ssize_t>(0, fertig));  // operations completed

        // The next open finishes what was cut short.
        {
            int32_t last = 0;
            bool wo = false;
            int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
            ASSERT_GT(ch, 0);
            core::DB_Close(ch, wo);
            EXPECT_FALSE(std::filesystem::exists(path("S.PST.move~")));
        }

        // Confirmed records: exactly once. Records of the operation cut
        // short: at most once. Nothing else.
        std::map<std::string, int> muss;
        for (const std::string& r : original)
            muss[r] = 1;
        if (m >= 1)
            muss[vorne] = 1;
        if (m >= 2)
            muss[hinten] = 1;
        if (m >= 3)
            muss[lueckeSatz] = 1;
        if (m >= 3)
            muss.erase(geloescht);  // gone, or still there while its delete was cut short
        std::map<std::string, int> da;
        const std::string b = readFile(path("S.PST"));
        std::vector<std::string> recs = datensaetze(b, 2, 128);
        for (const std::string& r : recs)
            ++da[r];
        for (const auto& [r, n] : da) {
            bool bekannt = muss.count(r) || r == vorne || r == hinten || r == lueckeSatz || r == geloescht;
            EXPECT_TRUE(bekannt) << "unknown record " << r.substr(0, 11);
            EXPECT_EQ(n, 1) << "twice: " << r.substr(0, 11);
        }
        for (const auto& [r, n] : muss)
            EXPECT_TRUE(da.count(r)) << "lost " << r.substr(0, 11);
        EXPECT_TRUE(std::is_sorted(recs.begin(), recs.end()));
        EXPECT_LE(b.size(), (recs.size() + 2) * 128);
        if (code == 0) {
            EXPECT_EQ(m, 4);
            EXPECT_EQ(da.size(), muss.size());
        }
        // The file is sound for the engine: every entry is found.
        int32_t last = 0, first = 0, lastOf = 0;
        bool wo = false;
        int16_t ch = open("S.PST", core::DBZugriffRandomLesen, last, wo);
        ASSERT_GT(ch, 0);
        for (const auto& [r, n] : muss) {
            std::string key = r.substr(0, 11);
            int32_t pos = 0;
            bool found = false;
            core::DB_Seek(key, last, core::SatzartPST, ch, pos, found, false);
            EXPECT_TRUE(found) << key;
        }
        core::SuchTab_GetRange("A", ch, last, first, lastOf);
        EXPECT_EQ(first, 2);
        EXPECT_EQ(lastOf, last);
        core::DB_Close(ch, wo);
        if (HasFailure() || code == 0)
            break;
        ++punkte;
    }
    EXPECT_GT(punkte, 10);
    }
}

// A process that holds the file open for writing while another dies in a
// move: its next add finishes that move first (DB_Open, which finishes moves
// of files nobody holds, is not called again), so no record is lost or
// doubled and the journal is gone.
TEST_F(RecordFileDamageTest, AMoveCutShortIsFinishedByAProcessHoldingTheFile)
{
    std::vector<std::string> original;
    for (int i = 1; i <= 400; ++i)
        original.push_back(eintrag(code4(10 * i), "satz " + std::to_string(i)));
    const std::string bytes = makeFile(2, 128, original);
    int geprueft = 0;
    for (int k = 1; k < 16; ++k) {  // the delete's writes: journal slots, chunks, header, cut
        SCOPED_TRACE("mover ended before write " + std::to_string(k));
        writeFile(path("S.PST"), bytes);
        int32_t last = 0, pos = 0;
        bool wo = false, done = false;
        int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
        ASSERT_GT(ch, 0);
        const int code = imKind([&] {
            stirbBeimSchreiben(k);
            int32_t n = 3;
            core::DB_DeleteSatz(path("S.PST"), n);  // moves 397 records down
        });
        ASSERT_TRUE(code == kGetoetet || code == 0) << code;
        const bool abgebrochen = std::filesystem::exists(path("S.PST.move~"));
        std::string key = "A0005";
        core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
        EXPECT_TRUE(done);
        core::DB_Close(ch, wo);
        EXPECT_FALSE(std::filesystem::exists(path("S.PST.move~")));

        std::map<std::string, int> da;
        const std::vector<std::string> recs = datensaetze(readFile(path("S.PST")), 2, 128);
        for (const std::string& r : recs)
            ++da[r];
        EXPECT_EQ(recs.size(), da.size()) << "a record twice";
        // Record 3, the one deleted (i = 1): gone or, cut short early, still there.
        for (std::size_t i = 0; i < original.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(da[original[i]], 1) << original[i].substr(0, 11);
            }
        }
        EXPECT_LE(da[original[1]], 1);
        EXPECT_EQ(da[eintrag("0005", "")], 1);
        EXPECT_TRUE(std::is_sorted(recs.begin(), recs.end()));
        if (HasFailure())
            break;
        geprueft += abgebrochen;
    }
    EXPECT_GT(geprueft, 3);  // moves really were cut short with the journal left
}

// An add that dies while it writes its complete copy over the file, beside
// a process that has the file open already: that process finishes the add
// before it reads or writes, so it reads every record once, and a record it
// changes then is not undone by the next open.
TEST_F(RecordFileDamageTest, AnAddCutShortBesideAnOpenChannelIsFinishedBeforeItsReadsAndWrites)
{
    core::dbengine::sortFensterBytes = 8 * 128;  // the copy is written back in several writes
    std::vector<std::string> original, neu;
    for (int i = 1; i <= 60; ++i)
        original.push_back(eintrag(code4(10 * i), "alt " + std::to_string(i)));
    for (int i = 1; i <= 30; ++i)
        neu.push_back(eintrag(code4(20 * i - 5), "neu " + std::to_string(i)));
    const std::string bytes = makeFile(2, 128, original);
    int geprueft = 0;
    for (int k = 1; k < 40; ++k) {
        SCOPED_TRACE("adder cut in write " + std::to_string(k));
        writeFile(path("A.PST"), bytes);
        files::Close();
        for (auto& e : core::DBKanal)
            e = core::DBKanalEintrag();
        int offen[2];
        ASSERT_EQ(pipe(offen), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(5);
            char c = 0;
            if (read(offen[0], &c, 1) != 1)
                _exit(6);
            int32_t l = 0;
            bool w = false;
            std::string n = path("A.PST");
            int16_t kanal = 0;
            core::DB_Open(n, core::DBZugriffRandom, kanal, l, w);
            if (kanal <= 0)
                _exit(3);
            zerreissBeimSchreiben(k);
            std::vector<bool> drin;
            core::DB_AddNewSortiert(n, core::SatzartPST, kanal, neu, drin, l);
            _exit(0);
        }
        // Opened before the adder starts.
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("A.PST", core::DBZugriffRandom, last, wo);
        ASSERT_GT(ch, 0);
        ASSERT_EQ(write(offen[1], "G", 1), 1);
        close(offen[0]);
        close(offen[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code == kGetoetet || code == 0) << code;
        const bool halb = std::filesystem::exists(path("A.PST.sort~")) &&
                          readFile(path("A.PST")) != bytes;

        core::DB_GetLastSatzNr(last, ch);
        ASSERT_TRUE(last == 61 || last == 91) << last;
        const std::string alle = core::DB_GetSaetze(ch, 2, last - 1, 128);
        std::vector<std::string> recs;
        for (int32_t r = 0; r < last - 1; ++r)
            recs.push_back(alle.substr(std::size_t(r) * 128, 128));
        EXPECT_TRUE(std::is_sorted(recs.begin(), recs.end()));
        std::map<std::string, int> da;
        for (const std::string& r : recs)
            ++da[r];
        for (const std::string& r : original)
            EXPECT_EQ(da[r], 1) << r.substr(0, 11);
        for (const std::string& r : neu)
            EXPECT_EQ(da[r], last == 91 ? 1 : 0) << r.substr(0, 11);
        // A change stored now stays.
        std::string key = "A0300";
        int32_t pos = 0;
        bool found = false;
        core::DB_Seek(key, last, core::SatzartPST, ch, pos, found, false);
        ASSERT_TRUE(found);
        core::DB_PutSatz(ch, pos, 128, eintrag("0300", "geaendert"));
        core::DB_Close(ch, wo);
        EXPECT_TRUE(einmalOeffnen("A.PST"));
        const std::vector<std::string> danach = datensaetze(readFile(path("A.PST")), 2, 128);
        EXPECT_EQ(std::count(danach.begin(), danach.end(), eintrag("0300", "geaendert")), 1);
        EXPECT_EQ(danach.size(), std::size_t(last - 1));
        EXPECT_FALSE(std::filesystem::exists(path("A.PST.sort~")));
        if (HasFailure() || code == 0)
            break;
        geprueft += halb;
    }
    EXPECT_GT(geprueft, 2);  // killed while writing the copy back, the file half new
}

// A journal left by a mover that died is followed only for the file it was
// written for: a file put in its place since (a copy restored from a
// backup) is opened as it is and the journal removed, not moved by it.
TEST_F(RecordFileDamageTest, AJournalLeftBesideAReplacedFileIsNotFollowed)
{
    std::vector<std::string> original, ersatz;
    for (int i = 1; i <= 400; ++i) {
        original.push_back(eintrag(code4(10 * i), "satz " + std::to_string(i)));
        ersatz.push_back(eintrag(code4(10 * i + 5), "kopie " + std::to_string(i)));
    }
    const std::string bytes = makeFile(2, 128, original);
    const std::string kopie = makeFile(2, 128, ersatz);
    int geprueft = 0;
    for (int k = 2; k < 10; ++k) {
        SCOPED_TRACE("mover ended before write " + std::to_string(k));
        writeFile(path("S.PST"), bytes);
        const int code = imKind([&] {
            stirbBeimSchreiben(k);
            int32_t n = 3;
            core::DB_DeleteSatz(path("S.PST"), n);
        });
        ASSERT_TRUE(code == kGetoetet || code == 0) << code;
        if (!std::filesystem::exists(path("S.PST.move~")))
            continue;
        ++geprueft;
        // The restored copy comes in by a rename, as copies made beside
        // their target do.
        writeFile(path("S.PST.neu"), kopie);
        std::filesystem::rename(path("S.PST.neu"), path("S.PST"));
        ASSERT_TRUE(einmalOeffnen("S.PST"));
        EXPECT_FALSE(std::filesystem::exists(path("S.PST.move~")));
        EXPECT_EQ(readFile(path("S.PST")), kopie);
    }
    EXPECT_GT(geprueft, 3);
}

// A child sorts a file and is ended before one of its writes; the next open
// of the file finishes the sort from its complete copy or, when the copy
// was not complete, finds the file as it was. Small files (sorted in
// memory), and on-disk sorts by the key index and pass by pass, with small
// windows so that writing back takes many writes.
TEST_F(RecordFileDamageTest, InterruptedSortIsFinishedOrUndoneFromItsCopy)
{
    struct Case {
        const char* name;
        std::size_t L;
        int records;
        bool index;
    } cases[] = {{"S.PST", 128, 300, true}, {"I.PMF", 1024, 1100, true}, {"P.PMF", 1024, 1100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::dbengine::sortFensterBytes = 64 * 1024;
        core::dbengine::sortMitIndex = c.index;
        std::vector<std::string> recs;
        for (int i = 0; i < c.records; ++i) {
            std::string key = std::to_string(100000 + (i * 7919) % 100003);
            std::string r = pad(key, 10) + "satz " + std::to_string(i);
            r.resize(c.L, 'r');
            recs.push_back(r);
        }
        const std::string original = makeFile(2, int16_t(c.L), recs);
        std::sort(recs.begin(), recs.end());
        const std::string sortiert = makeFile(2, int16_t(c.L), recs);
        const std::string file = path(c.name), kopie = file + ".sort~";
        const int32_t lastRecord = c.records + 1;
        auto sortiere = [&] {
            int32_t first = 2, last = lastRecord;
            core::DB_ShellSort(file, int16_t(c.L), first, last, 1, 10, 1, "");
        };

        // The writes of one whole sort.
        writeFile(file, original);
        const int schreibvorgaenge = schreibvorgaengeVon(sortiere);
        ASSERT_EQ(readFile(file), sortiert);
        ASSERT_GT(schreibvorgaenge, 3);
        // Every write of a short sort; of a long one the last 30 (the copy's
        // trailer, the writing back, the removal) and 20 spread before them.
        std::vector<int> punkte;
        for (int k = 1; k <= schreibvorgaenge; ++k)
            if (schreibvorgaenge <= 80 || k > schreibvorgaenge - 30 || k % (schreibvorgaenge / 20 + 1) == 0)
                punkte.push_back(k);

        int rueckgaengig = 0, vollendet = 0, gemischt = 0;
        for (int k : punkte) {
            SCOPED_TRACE("ended before write " + std::to_string(k) + " of " + std::to_string(schreibvorgaenge));
            writeFile(file, original);
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                stirbBeimSchreiben(k);
                sortiere();
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), kGetoetet);
            const std::string roh = readFile(file);
            const bool mix = roh != original && roh != sortiert;
            // The next open deals with the copy.
            int32_t last = 0;
            bool wo = false;
            int16_t ch = open(c.name, core::DBZugriffRandomLesen, last, wo);
            ASSERT_GT(ch, 0);
            EXPECT_EQ(last, lastRecord);
            core::DB_Close(ch, wo);
            const std::string danach = readFile(file);
            EXPECT_FALSE(std::filesystem::exists(kopie));
            if (danach == original) {
                EXPECT_FALSE(mix);
                ++rueckgaengig;
            } else {
                ASSERT_EQ(danach, sortiert);
                ++vollendet;
                gemischt += mix ? 1 : 0;
            }
            if (HasFailure())
                break;
        }
        EXPECT_GT(rueckgaengig, 0);
        EXPECT_GT(vollendet, 0);
        if (c.L == 1024) {
            EXPECT_GT(gemischt, 1);  // killed while writing back, finished by the open
        }
    }
}

// This process holds the file open for reading and has read from it; another
// sorts it
// and is ended before one of its writes, from the copy's trailer on (so
// also half way through writing the copy back). The next record read here,
// with nothing else in between (no header read, no lock, no open), finds
// the sort finished or undone: every record read one by one is the
// original's or every one the sorted file's, and the copy is gone.
TEST_F(RecordFileDamageTest, ASortCutShortByAnotherProcessIsFinishedBeforeTheNextReadOfAnOpenChannel)
{
    const Sortierfall f = sortierfall("O.PST");
    const std::string &original = f.original, &sortiert = f.sortiert, &file = f.file, &kopie = f.kopie;
    const int32_t lastRecord = f.lastRecord;
    const auto& sortiere = f.sortiere;
    const int schreibvorgaenge = f.schreibvorgaenge;
    ASSERT_EQ(readFile(file), sortiert);
    ASSERT_GT(schreibvorgaenge, 10);

    int gemischt = 0;
    for (int k = std::max(1, schreibvorgaenge - 25); k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE("sorter ended before write " + std::to_string(k) + " of " + std::to_string(schreibvorgaenge));
        writeFile(file, original);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("O.PST", core::DBZugriffRandomLesen, last, wo);
        ASSERT_GT(ch, 0);
        ASSERT_EQ(core::DB_GetSatz(ch, 2, 128), original.substr(128, 128));
        const int code = imKind([&] {
            stirbBeimSchreiben(k);
            sortiere();
        });
        ASSERT_EQ(code, kGetoetet);
        const std::string roh = readFile(file);
        gemischt += roh != original && roh != sortiert;
        std::string gelesen = original.substr(0, 128);
        for (int32_t n = 2; n <= lastRecord; ++n)
            gelesen += core::DB_GetSatz(ch, n, 128);
        EXPECT_TRUE(gelesen == original || gelesen == sortiert);
        EXPECT_FALSE(std::filesystem::exists(kopie));
        core::DB_Close(ch, wo);
        if (HasFailure())
            break;
    }
    EXPECT_GT(gemischt, 3);  // ended while writing the copy back: the file half sorted
}

// Another process holds the whole file locked (as an add does from its
// copy's making to its removal) while a read here waits for it; only then
// it makes its sort copy, and it ends half way through writing the copy
// back. The read that waited, and every one after it, finds the sort
// finished: on the main thread and on another (whose reads ask the watch
// themselves).
TEST_F(RecordFileDamageTest, ASortCutShortWhileAReadWaitsForItsLockIsFinishedBeforeTheReadReturns)
{
    const Sortierfall f = sortierfall("W.PST");
    ASSERT_GT(f.schreibvorgaenge, 10);

    for (const bool eigenerFaden : {false, true}) {
        SCOPED_TRACE(eigenerFaden ? "read on another thread" : "read on the main thread");
        writeFile(f.file, f.original);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("W.PST", core::DBZugriffRandomLesen, last, wo);
        ASSERT_GT(ch, 0);
        ASSERT_EQ(core::DB_GetSatz(ch, 2, 128), f.original.substr(128, 128));
        int gesperrt[2];
        ASSERT_EQ(pipe(gesperrt), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(5);
            // Records 1 .. ShareLockBase, as the engine locks a whole file.
            const int fd = ::open(f.file.c_str(), O_RDWR | O_CLOEXEC);
            struct flock fl {};
            fl.l_type = F_WRLCK;
            fl.l_whence = SEEK_SET;
            fl.l_len = off_t(files::ShareLockBase);
            if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0 || write(gesperrt[1], "L", 1) != 1)
                _exit(3);
            // The read there waits for the lock by now; the sort is ended in
            // the middle of writing its copy back.
            usleep(100 * 1000);
            stirbBeimSchreiben(f.schreibvorgaenge - 6);
            f.sortiere();
            _exit(0);
        }
        close(gesperrt[1]);
        char c = 0;
        ASSERT_EQ(read(gesperrt[0], &c, 1), 1);
        close(gesperrt[0]);
        // From the last record down: the one that waits lies where the
        // copy was not written back yet.
        std::vector<std::string> gelesen(std::size_t(f.lastRecord) + 1);
        std::string fehler;
        auto lesen = [&] {
            try {
                for (int32_t n = f.lastRecord; n >= 2; --n)
                    gelesen[std::size_t(n)] = core::DB_GetSatz(ch, n, 128);
            } catch (const base::RuntimeError& e) {
                fehler = e.what();
            }
        };
        if (eigenerFaden)
            std::thread(lesen).join();
        else
            lesen();
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), kGetoetet);
        EXPECT_EQ(fehler, "");
        for (int32_t n = f.lastRecord; n >= 2; --n)
            EXPECT_EQ(gelesen[std::size_t(n)], f.sortiert.substr(std::size_t(n - 1) * 128, 128)) << "record " << n;
        EXPECT_FALSE(std::filesystem::exists(f.kopie));
        core::DB_Close(ch, wo);
        if (HasFailure())
            break;
    }
}

TEST_F(RecordFileDamageTest, ACopyOfARunningSortIsLeftAloneAnIncompleteOneRemoved)
{
    const std::string bytes = makeFile(2, 128, {"b", "a"});
    writeFile(path("K.TMP"), bytes);
    writeFile(path("K.TMP.sort~"), std::string(300, 'z'));  // no trailer: the sort died before its end
    {
        // A running sort holds the file against writers and its copy against everyone.
        files::FileHandle datei(path("K.TMP"), files::Access::ReadWrite, files::Disposition::OpenExisting,
                                files::Share::DenyWrite);
        files::FileHandle kopie(path("K.TMP.sort~"), files::Access::ReadWrite, files::Disposition::OpenExisting,
                                files::Share::DenyReadWrite);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("K.TMP", core::DBZugriffRandomLesen, last, wo);
        EXPECT_GT(ch, 0);
        core::DB_Close(ch, wo);
        EXPECT_TRUE(std::filesystem::exists(path("K.TMP.sort~")));
    }
    EXPECT_TRUE(einmalOeffnen("K.TMP"));
    EXPECT_FALSE(std::filesystem::exists(path("K.TMP.sort~")));
    EXPECT_EQ(readFile(path("K.TMP")), bytes);
    EXPECT_TRUE(dialogs.errors.empty());
}

} // namespace

namespace {

std::string le64(uint64_t v)
{
    std::string b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[std::size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// A sort copy laid out by hand: the records, then the trailer (mark,
// offset, length, the file's length, record length, zero, checksum).
std::string sortKopie(const std::string& records, uint64_t offset, uint64_t laenge, uint64_t dateiLaenge,
                      int32_t L, const char* mark = "DBSORT2")
{
    std::string t = std::string(mark, 7) + '\0' + le64(offset) + le64(laenge) + le64(dateiLaenge) +
                    base::test::le32(L) + base::test::le32(0);
    return records + t + le64(core::dbengine::sortKopiePruefsumme(records.data(), records.size(), t.data()));
}

} // namespace

// A copy beside a file is written over it only when it is whole and ours;
// any other is removed and the file opens as it is.
TEST_F(RecordFileDamageTest, AStrayOrDamagedSortCopyIsRemovedAndTheFileLeftAlone)
{
    // A plan file: header block of 20 records of 256 bytes, three positions.
    const std::string datei = makeFile(21, 256, {pad("30", 256), pad("10", 256), pad("20", 256)});
    const uint64_t laenge = datei.size();  // 23 records
    const std::string sortiert = pad("10", 256) + pad("20", 256) + pad("30", 256);
    const std::string gut = sortKopie(sortiert, 20 * 256, 768, laenge, 256);
    std::string falscheSumme = gut;
    falscheSumme[5] ^= 1;  // a record byte changed after the checksum
    struct Case {
        const char* name;
        std::string kopie;
        bool fremderBesitzer;
        bool angewandt;
    } cases[] = {
        {"whole copy", gut, false, true},
        {"152 bytes of text", std::string(152, 'x'), false, false},
        {"trailer of the old form", sortiert + "DBSORT1" + '\0' + le64(20 * 256) + le64(768) + le64(laenge), false,
         false},
        {"checksum does not match", falscheSumme, false, false},
        {"not a whole number of records", sortKopie(sortiert.substr(0, 700), 20 * 256, 700, laenge, 256), false,
         false},
        {"offset not at a record", sortKopie(sortiert, 20 * 256 + 1, 768, laenge, 256), false, false},
        {"offset wraps around", sortKopie(sortiert, uint64_t(0) - 256, 768, laenge, 256), false, false},
        {"records beyond the end", sortKopie(sortiert, 21 * 256, 768, laenge, 256), false, false},
        {"offset inside the header block", sortKopie(sortiert, 256, 768, laenge, 256), false, false},
        {"offset zero over the header", sortKopie(sortiert, 0, 768, laenge, 256), false, false},
        {"file length differs", sortKopie(sortiert, 20 * 256, 768, laenge + 256, 256), false, false},
        {"record length zero", sortKopie(sortiert, 20 * 256, 768, laenge, 0), false, false},
        {"owned by another user", gut, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("P.PSG"), datei);
        writeFile(path("P.PSG.sort~"), c.kopie);
        if (c.fremderBesitzer) {
            if (geteuid() != 0)
                continue;  // only root can give a file away
            ASSERT_EQ(chown(path("P.PSG.sort~").c_str(), 4242, 4242), 0);
        }
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("P.PSG", core::DBZugriffRandom, last, wo);
        EXPECT_GT(ch, 0);
        EXPECT_EQ(last, 23);
        core::DB_Close(ch, wo);
        EXPECT_FALSE(std::filesystem::exists(path("P.PSG.sort~")));
        EXPECT_TRUE(readFile(path("P.PSG")) == (c.angewandt ? datei.substr(0, 20 * 256) + sortiert : datei));
        EXPECT_TRUE(dialogs.errors.empty());
    }
}

// The header and header block of a record file are not records: a sort
// from record 1 sorts the data records only.
TEST_F(RecordFileDamageTest, SortFromTheFirstRecordLeavesTheHeaderBlock)
{
    std::string datei = makeFile(21, 256, {pad("30", 256), pad("10", 256), pad("20", 256)});
    datei.replace(256, 4, "zzzz");  // a header block that would sort behind the records
    writeFile(path("P.PSG"), datei);
    int32_t first = 1, last = 23;
    core::DB_ShellSort(path("P.PSG"), 256, first, last, 1, 10, 1, "");
    EXPECT_EQ(first, 21);
    EXPECT_EQ(last, 23);
    EXPECT_TRUE(readFile(path("P.PSG")) ==
                datei.substr(0, 20 * 256) + pad("10", 256) + pad("20", 256) + pad("30", 256));
}
