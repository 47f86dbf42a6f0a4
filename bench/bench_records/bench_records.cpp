// The record-file engine beside SQLite doing the same work: keyed lookup,
// keyed insert and delete in files of 10^3, 10^5 and 10^6 records, record
// moves, block-chain writes and reads of 1 KB and 100 KB texts, and the file
// sort of 1 MB and 200 MB files (with GNU sort on the same keys: with its
// defaults, and with one thread and the memory our sort took). Each sort
// reports its peak memory: ours as the growth of the process's peak resident
// set during the sort, GNU sort's by getrusage of the child.
//
// SQLite runs in WAL mode without syncing, the closest match to the engine,
// which never syncs either; each SQLite statement is its own transaction,
// as each engine call is. Files go to a folder under $BENCH_DIR (default
// /tmp), removed at the end of the run.
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/FolgedatenBlock.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::string folder()
{
    // Never destroyed: the handler at exit still finds the name (a static
    // string would be destroyed before it, as it is made after the handler
    // is registered, and nothing would be removed).
    static const std::string& f = *[] {
        const char* env = std::getenv("BENCH_DIR");
        auto* d = new std::string(std::string(env && *env ? env : "/tmp") + "/bench_records_" + std::to_string(::getpid()));
        std::filesystem::create_directories(*d);
        // The files are large (several GB in all): removed when the run ends.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return d;
    }();
    return f;
}

std::string key10(int64_t n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%010lld", static_cast<long long>(n));
    return b;
}

void put32(std::string& s, std::size_t off, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[off + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// A .PSG of n records (keys 0, 2, 4 ... as 10 digits), written directly.
std::string makePsg(int64_t n, const std::string& tag)
{
    std::string path = folder() + "/" + tag + std::to_string(n) + ".PSG";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string header(20 * 256, '\0');
    put32(header, 0, int32_t(20 + n));
    put32(header, 4, 21);
    header[8] = char(400 & 0xFF);
    header[9] = char(400 >> 8);
    header[10] = 0;
    header[11] = 1;  // 256
    out.write(header.data(), std::streamsize(header.size()));
    std::string chunk;
    for (int64_t i = 0; i < n; ++i) {
        std::string rec = key10(2 * i) + std::string(246, 'r');
        chunk += rec;
        if (chunk.size() >= (1 << 20)) {
            out.write(chunk.data(), std::streamsize(chunk.size()));
            chunk.clear();
        }
    }
    out.write(chunk.data(), std::streamsize(chunk.size()));
    return path;
}

struct Engine {
    std::string path;
    int16_t ch = 0;
    int32_t last = 0;
    bool wo = false;
    explicit Engine(const std::string& p) : path(p)
    {
        std::string n = path;
        core::DB_Open(n, core::DBZugriffRandom, ch, last, wo);
    }
    ~Engine() { core::DB_Close(ch, wo); }
};

sqlite3* makeDb(int64_t n, const std::string& tag)
{
    std::string path = folder() + "/" + tag + std::to_string(n) + ".db";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE t(k TEXT PRIMARY KEY, v BLOB); BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, zeroblob(246))", -1, &ins, nullptr);
    for (int64_t i = 0; i < n; ++i) {
        std::string k = key10(2 * i);
        sqlite3_bind_text(ins, 1, k.c_str(), 10, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    return db;
}

// ---- keyed lookup -------------------------------------------------------------

void BM_DB_Seek(benchmark::State& state)
{
    int64_t n = state.range(0);
    static std::map<int64_t, std::string> files;
    if (!files.count(n))
        files[n] = makePsg(n, "seek");
    Engine e(files[n]);
    std::mt19937_64 rng(1);
    int64_t found = 0;
    for (auto _ : state) {
        std::string key = key10(2 * int64_t(rng() % uint64_t(n)));
        int32_t pos = 0;
        bool f = false;
        core::DB_Seek(key, e.last, core::SatzartPSG, e.ch, pos, f, false);
        found += f;
    }
    state.counters["work_found"] = double(found) / double(state.iterations());
    state.counters["work_records"] = double(n);
}

void BM_SQLite_Lookup(benchmark::State& state)
{
    int64_t n = state.range(0);
    sqlite3* db = makeDb(n, "lookup");
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT v FROM t WHERE k = ?", -1, &q, nullptr);
    std::mt19937_64 rng(1);
    int64_t found = 0;
    for (auto _ : state) {
        std::string key = key10(2 * int64_t(rng() % uint64_t(n)));
        sqlite3_bind_text(q, 1, key.c_str(), 10, SQLITE_TRANSIENT);
        if (sqlite3_step(q) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
            ++found;
        }
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    state.counters["work_found"] = double(found) / double(state.iterations());
    state.counters["work_records"] = double(n);
}

// ---- keyed insert and delete ------------------------------------------------------

void BM_DB_AddNew(benchmark::State& state)
{
    int64_t n = state.range(0);
    Engine e(makePsg(n, "add"));
    std::mt19937_64 rng(2);
    int64_t added = 0;
    for (auto _ : state) {
        std::string key = key10(2 * int64_t(rng() % uint64_t(n)) + 1);  // odd: new
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(e.path, key, core::SatzartPSG, e.ch, e.last, pos, done);
        added += done;
    }
    state.counters["work_added"] = double(added) / double(state.iterations());
    state.counters["work_records"] = double(n);
}

void BM_SQLite_Insert(benchmark::State& state)
{
    int64_t n = state.range(0);
    sqlite3* db = makeDb(n, "insert");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO t VALUES(?, zeroblob(246))", -1, &ins, nullptr);
    std::mt19937_64 rng(2);
    int64_t added = 0;
    for (auto _ : state) {
        std::string key = key10(2 * int64_t(rng() % uint64_t(n)) + 1);
        sqlite3_bind_text(ins, 1, key.c_str(), 10, SQLITE_TRANSIENT);
        sqlite3_step(ins);
        added += sqlite3_changes(db);
        sqlite3_reset(ins);
    }
    state.counters["work_added"] = double(added) / double(state.iterations());
    state.counters["work_records"] = double(n);
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

void BM_DB_Delete(benchmark::State& state)
{
    int64_t n = state.range(0);
    Engine e(makePsg(n, "del"));
    std::mt19937_64 rng(3);
    int64_t deleted = 0;
    for (auto _ : state) {
        int32_t last = 0;
        core::DB_GetLastSatzNr(last, e.ch);
        int32_t rec = 21 + int32_t(rng() % uint64_t(last - 20));
        core::DB_DeleteSatz(e.path, rec);
        int32_t after = 0;
        core::DB_GetLastSatzNr(after, e.ch);
        deleted += last - after;
    }
    state.counters["work_deleted"] = double(deleted) / double(state.iterations());
    state.counters["work_records"] = double(n);
}

void BM_SQLite_Delete(benchmark::State& state)
{
    int64_t n = state.range(0);
    sqlite3* db = makeDb(n, "delete");
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM t WHERE k = ?", -1, &del, nullptr);
    // As the engine deletes one of the records left each time: a key drawn
    // among those not deleted yet.
    std::vector<int64_t> left(static_cast<std::size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        left[static_cast<std::size_t>(i)] = 2 * i;
    std::mt19937_64 rng(3);
    int64_t deleted = 0;
    for (auto _ : state) {
        const std::size_t i = std::size_t(rng() % left.size());
        std::string key = key10(left[i]);
        left[i] = left.back();
        left.pop_back();
        sqlite3_bind_text(del, 1, key.c_str(), 10, SQLITE_TRANSIENT);
        sqlite3_step(del);
        deleted += sqlite3_changes(db);
        sqlite3_reset(del);
    }
    state.counters["work_deleted"] = double(deleted) / double(state.iterations());
    state.counters["work_records"] = double(n);
    sqlite3_finalize(del);
    sqlite3_close(db);
}

// ---- record moves: a gap at the first record of a file of n records -------------------

void BM_DB_MoveRecords(benchmark::State& state)
{
    int64_t n = state.range(0);
    std::string path = makePsg(n, "move");
    int64_t bytes = 0;
    for (auto _ : state) {
        int16_t ch = 0;
        int32_t last = 0;
        bool wo = false;
        std::string p = path;
        core::DB_Open(p, core::DBZugriffBinaer, ch, last, wo);
        core::DB_Close(ch, wo);
        core::DB_InsertSatz(path, 21, 256);
        bytes += int64_t(last - 20) * 256;
    }
    state.SetBytesProcessed(bytes);
}

// ---- block chains -------------------------------------------------------------------

// Makes a fresh text file at path and opens it for block chains.
int16_t openChainFile(const std::string& path, int32_t& last, bool& wasOpen)
{
    std::filesystem::remove(path);
    int16_t ch = 0;
    std::vector<std::string> d(1);
    std::vector<int32_t> b(2);
    int16_t c = 0;
    core::DB_Folgedaten(0, path, 107, "T", "", ch, last, d, b, c, wasOpen);
    return ch;
}

void BM_DB_ChainWrite(benchmark::State& state)
{
    std::string text(std::size_t(state.range(0)), 'x');
    std::string path = folder() + "/chain" + std::to_string(state.range(0)) + ".PSF";
    int32_t last = 0;
    bool wo = false;
    int16_t ch = openChainFile(path, last, wo);
    std::vector<int32_t> blocks(10002, 0);
    for (auto _ : state) {
        std::fill(blocks.begin(), blocks.end(), 0);  // a new chain each time
        std::string t = text;
        core::DB_FolgeText(2, 117, "T", "", ch, last, blocks, t, 32);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["work_bytes"] = double(text.size());
    core::DB_Close(ch, wo);
}

void BM_DB_ChainRead(benchmark::State& state)
{
    std::string text(std::size_t(state.range(0)), 'x');
    std::string path = folder() + "/chainr" + std::to_string(state.range(0)) + ".PSF";
    int32_t last = 0;
    bool wo = false;
    int16_t ch = openChainFile(path, last, wo);
    std::vector<int32_t> blocks(2002, 0);
    std::string t = text;
    core::DB_FolgeText(2, 117, "T", "", ch, last, blocks, t, 32);
    int32_t anchor = blocks[1];
    std::size_t got = 0;
    for (auto _ : state) {
        std::vector<int32_t> bl(2002, 0);
        bl[1] = anchor;
        std::string out;
        core::DB_FolgeText(1, 117, "T", "", ch, last, bl, out, 32);
        benchmark::DoNotOptimize(out);
        got = out.size();
    }
    state.counters["work_bytes"] = double(got);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    core::DB_Close(ch, wo);
}

sqlite3* makeTextDb(const std::string& tag)
{
    std::string path = folder() + "/" + tag + ".db";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; CREATE TABLE x(id INTEGER PRIMARY KEY, t BLOB);",
                 nullptr, nullptr, nullptr);
    return db;
}

void BM_SQLite_TextWrite(benchmark::State& state)
{
    std::string text(std::size_t(state.range(0)), 'x');
    sqlite3* db = makeTextDb("textw" + std::to_string(state.range(0)));
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO x(t) VALUES(?)", -1, &ins, nullptr);
    for (auto _ : state) {
        sqlite3_bind_blob(ins, 1, text.data(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["work_bytes"] = double(text.size());
    sqlite3_finalize(ins);
    sqlite3_close(db);
}

void BM_SQLite_TextRead(benchmark::State& state)
{
    std::string text(std::size_t(state.range(0)), 'x');
    sqlite3* db = makeTextDb("textr" + std::to_string(state.range(0)));
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO x(id, t) VALUES(1, ?)", -1, &ins, nullptr);
    sqlite3_bind_blob(ins, 1, text.data(), int(text.size()), SQLITE_STATIC);
    sqlite3_step(ins);
    sqlite3_finalize(ins);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT t FROM x WHERE id = 1", -1, &q, nullptr);
    std::size_t got = 0;
    for (auto _ : state) {
        sqlite3_step(q);
        std::string out(static_cast<const char*>(sqlite3_column_blob(q, 0)), std::size_t(sqlite3_column_bytes(q, 0)));
        benchmark::DoNotOptimize(out);
        got = out.size();
        sqlite3_reset(q);
    }
    state.counters["work_bytes"] = double(got);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// ---- the file sort ----------------------------------------------------------------

// Records of 256 bytes with random 10-digit keys; the same keys as text
// lines of 256 bytes for GNU sort.
void makeSortInput(int64_t bytes, const std::string& recordFile, const std::string& lineFile)
{
    std::mt19937_64 rng(4);
    std::ofstream rec(recordFile, std::ios::binary | std::ios::trunc);
    std::ofstream lines(lineFile, std::ios::binary | std::ios::trunc);
    std::string a, b;
    for (int64_t i = 0; i < bytes / 256; ++i) {
        std::string k = key10(int64_t(rng() % 10000000000ull));
        a += k + std::string(246, 's');
        b += k + std::string(245, 's') + "\n";
        if (a.size() >= (1 << 20)) {
            rec.write(a.data(), std::streamsize(a.size()));
            lines.write(b.data(), std::streamsize(b.size()));
            a.clear();
            b.clear();
        }
    }
    rec.write(a.data(), std::streamsize(a.size()));
    lines.write(b.data(), std::streamsize(b.size()));
}

// A line of /proc/self/status ("VmHWM:   1234 kB") in kB; 0 when missing.
long statusKB(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(name) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            long v = 0;
            for (char c : line.substr(prefix.size()))
                if (c >= '0' && c <= '9')
                    v = v * 10 + (c - '0');
            return v;
        }
    return 0;
}

// Resets the process's peak resident set to what it holds now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long maxrssKB(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss;
}

// The largest memory growth our 200 MB sort showed, for the GNU peer limited
// to the same memory (kB).
long g_sortPeakKB = 0;

void BM_DB_ShellSort(benchmark::State& state)
{
    int64_t bytes = state.range(0);
    std::string src = folder() + "/sort" + std::to_string(bytes) + ".src";
    std::string lines = folder() + "/sort" + std::to_string(bytes) + ".txt";
    std::string work = folder() + "/sort" + std::to_string(bytes) + ".TMP";
    makeSortInput(bytes, src, lines);
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(src, work, std::filesystem::copy_options::overwrite_existing);
        resetPeak();
        const long vorher = statusKB("VmRSS");
        state.ResumeTiming();
        int32_t first = 1, last = int32_t(bytes / 256);
        core::DB_ShellSort(work, 256, first, last, 1, 10, 1, "");
        state.PauseTiming();
        peak = std::max(peak, statusKB("VmHWM") - vorher);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["peak_MB"] = double(peak) / 1024.0;
    state.counters["maxrss_MB"] = double(maxrssKB(RUSAGE_SELF)) / 1024.0;
    state.counters["work_bytes"] = double(std::filesystem::file_size(work));
    if (bytes >= 100000000)
        g_sortPeakKB = std::max(g_sortPeakKB, peak);
}

void BM_GNU_Sort(benchmark::State& state)
{
    int64_t bytes = state.range(0);
    std::string src = folder() + "/sort" + std::to_string(bytes) + ".src";
    std::string lines = folder() + "/sort" + std::to_string(bytes) + ".txt";
    if (!std::filesystem::exists(lines))
        makeSortInput(bytes, src, lines);
    // Ours keeps records with equal keys in file order: so does sort -s.
    std::string cmd = "LC_ALL=C sort -s -k1,1 ";
    if (state.range(1)) {
        // One thread and the memory our sort took (at least 1 MB).
        cmd += "--parallel=1 -S " + std::to_string(std::max<long>(g_sortPeakKB, 1024)) + "K ";
        state.counters["S_MB"] = double(std::max<long>(g_sortPeakKB, 1024)) / 1024.0;
    }
    cmd += "-o '" + lines + ".out' '" + lines + "'";
    long peak = 0;
    for (auto _ : state) {
        // Through the shell, waited for with its own resource use.
        pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage u{};
        wait4(pid, &status, 0, &u);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("sort failed");
        peak = std::max(peak, long(u.ru_maxrss));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["peak_MB"] = double(peak) / 1024.0;
    std::error_code ec;
    state.counters["work_bytes"] = double(std::filesystem::file_size(lines + ".out", ec));
}

} // namespace

BENCHMARK(BM_DB_Seek)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_SQLite_Lookup)->Arg(1000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_DB_AddNew)->Arg(1000)->Arg(100000)->Iterations(200);
BENCHMARK(BM_DB_AddNew)->Arg(1000000)->Iterations(10);
BENCHMARK(BM_SQLite_Insert)->Arg(1000)->Arg(100000)->Iterations(200);
BENCHMARK(BM_SQLite_Insert)->Arg(1000000)->Iterations(10);
BENCHMARK(BM_DB_Delete)->Arg(1000)->Arg(100000)->Iterations(200);
BENCHMARK(BM_DB_Delete)->Arg(1000000)->Iterations(10);
BENCHMARK(BM_SQLite_Delete)->Arg(1000)->Arg(100000)->Iterations(200);
BENCHMARK(BM_SQLite_Delete)->Arg(1000000)->Iterations(10);
BENCHMARK(BM_DB_MoveRecords)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_ChainWrite)->Arg(1024)->Arg(102400);
BENCHMARK(BM_SQLite_TextWrite)->Arg(1024)->Arg(102400);
BENCHMARK(BM_DB_ChainRead)->Arg(1024)->Arg(102400);
BENCHMARK(BM_SQLite_TextRead)->Arg(1024)->Arg(102400);
BENCHMARK(BM_DB_ShellSort)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DB_ShellSort)->Arg(200000000)->Iterations(1)->Unit(benchmark::kMillisecond);
// Second argument 0: GNU sort with its defaults; 1: one thread, our memory.
BENCHMARK(BM_GNU_Sort)->Args({1000000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GNU_Sort)->Args({200000000, 0})->Args({200000000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
