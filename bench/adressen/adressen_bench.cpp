// The address class beside SQLite doing the same work on a store of
// 100,000 addresses: finding random match codes and reading their records
// (SucheADR + GetADR against a SELECT by primary key), and reading every
// record in match-code order (GetADR walk against a SELECT ... ORDER BY).
// SQLite holds the same 896-byte records in a table keyed by match code.
#include "AdressBenchBestand.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

namespace {

// Both sides draw their codes from 0 to kAdressen - 1, so each searched code is one the store was
// filled with.
constexpr long kAdressen = 100000;

// The connection and its two prepared statements last for the whole process. Each bench resets its
// statement after use, so the next run can bind or step it again.
struct Peer {
    sqlite3* db = nullptr;
    sqlite3_stmt* such = nullptr;
    sqlite3_stmt* alle = nullptr;
};

// The SQLite peer, built from the records of the store's master file.
Peer& peer()
{
    // Built on the first call only. The benches call peer() ahead of their timed loop, which keeps
    // the filling out of the measurement.
    static Peer p = [] {
        Peer q;
        const std::string dir = adrbench::bestand(kAdressen);
        const std::string path = dir + "peer.sqlite";
        // Tested before sqlite3_open, which creates a missing file and would make the answer
        // always false.
        const bool neu = !std::filesystem::exists(path);
        sqlite3_open(path.c_str(), &q.db);
        sqlite3_exec(q.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        if (neu) {
            // BEGIN stays open until the COMMIT below, so all inserts form one transaction instead
            // of one each.
            sqlite3_exec(q.db, "CREATE TABLE adr(match TEXT PRIMARY KEY, rec BLOB) WITHOUT ROWID; BEGIN;", nullptr,
                         nullptr, nullptr);
            std::ifstream in(dir + "STAMM___.ADR", std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), {});
            sqlite3_stmt* ins = nullptr;
            sqlite3_prepare_v2(q.db, "INSERT INTO adr VALUES(?, ?)", -1, &ins, nullptr);
            // Record n starts at byte (n - 1) * 896, so 2 * 896 = 1792 is record 3, where the
            // walks below start too. An incomplete record at the end is left out.
            for (std::size_t off = 2 * 896; off + 896 <= all.size(); off += 896) {
                // A record begins with its match code, 10 characters long: address 5 has
                // "A000000035".
                sqlite3_bind_text(ins, 1, all.data() + off, 10, SQLITE_TRANSIENT);
                sqlite3_bind_blob(ins, 2, all.data() + off, 896, SQLITE_TRANSIENT);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            sqlite3_finalize(ins);
            sqlite3_exec(q.db, "COMMIT;", nullptr, nullptr, nullptr);
        }
        // Prepared only now, since on a new file the table has to exist first.
        sqlite3_prepare_v2(q.db, "SELECT rec FROM adr WHERE match = ?", -1, &q.such, nullptr);
        sqlite3_prepare_v2(q.db, "SELECT rec FROM adr ORDER BY match", -1, &q.alle, nullptr);
        return q;
    }();
    return p;
}

address::ADRV3Cls& store()
{
    static address::ADRV3Cls* a = [] {
        // bestand() sets this path only when it builds the store; for one already there it just
        // returns the folder, so the assignment is needed before OpenADR.
        core::glAdrPf = adrbench::bestand(kAdressen);
        auto* x = new address::ADRV3Cls;
        x->OpenADR(102);
        return x;
    }();
    return *a;
}

void BM_Suchen_Adressklasse(benchmark::State& state)
{
    auto& a = store();
    // The same seed as in the SQLite bench, so both look up the same sequence of codes.
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> d(0, kAdressen - 1);
    for (auto _ : state) {
        std::string m = adrbench::matchCode(d(rng));
        std::int32_t n = a.SucheADR(m, 0);
        a.GetADR(n);
        benchmark::DoNotOptimize(a.satz().data());
    }
}
BENCHMARK(BM_Suchen_Adressklasse);

void BM_Suchen_SQLite(benchmark::State& state)
{
    auto& p = peer();
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> d(0, kAdressen - 1);
    for (auto _ : state) {
        std::string m = adrbench::matchCode(d(rng));
        // SQLITE_STATIC makes no copy; m outlives the step and the reset within this iteration.
        sqlite3_bind_text(p.such, 1, m.data(), 10, SQLITE_STATIC);
        sqlite3_step(p.such);
        // Read before the reset, which ends the validity of the blob pointer.
        benchmark::DoNotOptimize(sqlite3_column_blob(p.such, 0));
        sqlite3_reset(p.such);
    }
}
BENCHMARK(BM_Suchen_SQLite);

void BM_Durchlauf_Adressklasse(benchmark::State& state)
{
    auto& a = store();
    for (auto _ : state) {
        a.GetIndexADR();
        for (std::int32_t n = 3; n <= a.Ind(); ++n) {
            // A copy goes into the call, so the loop counter stays independent of it.
            std::int32_t k = n;
            a.GetADR(k);
            benchmark::DoNotOptimize(a.satz().data());
        }
    }
}
BENCHMARK(BM_Durchlauf_Adressklasse)->Unit(benchmark::kMillisecond);

void BM_Durchlauf_SQLite(benchmark::State& state)
{
    auto& p = peer();
    for (auto _ : state) {
        // The table is stored in match order (WITHOUT ROWID, keyed by match), so ORDER BY needs no
        // sort.
        while (sqlite3_step(p.alle) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_blob(p.alle, 0));
        sqlite3_reset(p.alle);
    }
}
BENCHMARK(BM_Durchlauf_SQLite)->Unit(benchmark::kMillisecond);

// The walk's floor: one record-lock test per record and nothing else.
void BM_Durchlauf_nurSperrtest(benchmark::State& state)
{
    // Opened here only for Ind(), the number of the last record to test.
    auto& a = store();
    const adrbench::Sperrtest t(adrbench::bestand(kAdressen) + "STAMM___.ADR");
    if (!t.ok()) {
        state.SkipWithError("STAMM___.ADR");
        return;
    }
    for (auto _ : state) {
        long gesperrt = 0;
        // For n = 3 the range is bytes 1792 to 2687. gesperrt() also returns true when fcntl
        // fails, so the sum can include failed tests.
        for (std::int32_t n = 3; n <= a.Ind(); ++n)
            gesperrt += t.gesperrt(off_t(n - 1) * 896, 896);
        benchmark::DoNotOptimize(gesperrt);
    }
}
BENCHMARK(BM_Durchlauf_nurSperrtest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
