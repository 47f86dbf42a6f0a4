// The address class beside SQLite doing the same work on a store of
// 100,000 addresses: finding random match codes and reading their records
// (SucheADR + GetADR against a SELECT by primary key), and reading every
// record in match-code order (GetADR walk against a SELECT ... ORDER BY).
// SQLite holds the same 896-byte records in a table keyed by match code.
// Besides, the write of one address as an editor stores it (Schreiben):
// record, note, contact persons and contacts read, changed and written
// through the class (each chain into new blocks, committed with the record
// through the engine's rollback journal), against SQLite reading and
// replacing the same record and chain rows in one transaction, without
// syncs (WAL, synchronous off) and with its rollback journal and syncs as
// the class keeps them; both on a copy of a store of 1,000 addresses made
// afresh for each run, so that the stores the other rows read stay as they
// are.
#include "bench/AdressBenchBestand.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace {

constexpr long kAdressen = 100000;

struct Peer {
    sqlite3* db = nullptr;
    sqlite3_stmt* such = nullptr;
    sqlite3_stmt* alle = nullptr;
};

// The SQLite peer, built from the records of the store's master file.
Peer& peer()
{
    static Peer p = [] {
        Peer q;
        const std::string dir = adrbench::bestand(kAdressen);
        const std::string path = dir + "peer.sqlite";
        const bool neu = !std::filesystem::exists(path);
        sqlite3_open(path.c_str(), &q.db);
        sqlite3_exec(q.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        if (neu) {
            sqlite3_exec(q.db, "CREATE TABLE adr(match TEXT PRIMARY KEY, rec BLOB) WITHOUT ROWID; BEGIN;", nullptr,
                         nullptr, nullptr);
            std::ifstream in(dir + "STAMM___.ADR", std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), {});
            sqlite3_stmt* ins = nullptr;
            sqlite3_prepare_v2(q.db, "INSERT INTO adr VALUES(?, ?)", -1, &ins, nullptr);
            for (std::size_t off = 2 * 896; off + 896 <= all.size(); off += 896) {
                sqlite3_bind_text(ins, 1, all.data() + off, 10, SQLITE_TRANSIENT);
                sqlite3_bind_blob(ins, 2, all.data() + off, 896, SQLITE_TRANSIENT);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            sqlite3_finalize(ins);
            sqlite3_exec(q.db, "COMMIT;", nullptr, nullptr, nullptr);
        }
        sqlite3_prepare_v2(q.db, "SELECT rec FROM adr WHERE match = ?", -1, &q.such, nullptr);
        sqlite3_prepare_v2(q.db, "SELECT rec FROM adr ORDER BY match", -1, &q.alle, nullptr);
        return q;
    }();
    return p;
}

address::ADRV3Cls& store()
{
    static address::ADRV3Cls* a = [] {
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
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> d(0, kAdressen - 1);
    long gefunden = 0;
    for (auto _ : state) {
        std::string m = adrbench::matchCode(d(rng));
        std::int32_t n = a.SucheADR(m, 0);
        a.GetADR(n);
        gefunden += n > 0 && a.satz().compare(0, m.size(), m) == 0;
        benchmark::DoNotOptimize(a.satz().data());
    }
    state.counters["work_found"] = double(gefunden) / double(state.iterations());
}
BENCHMARK(BM_Suchen_Adressklasse);

void BM_Suchen_SQLite(benchmark::State& state)
{
    auto& p = peer();
    std::mt19937 rng(7);
    std::uniform_int_distribution<long> d(0, kAdressen - 1);
    long gefunden = 0;
    for (auto _ : state) {
        std::string m = adrbench::matchCode(d(rng));
        sqlite3_bind_text(p.such, 1, m.data(), 10, SQLITE_STATIC);
        gefunden += sqlite3_step(p.such) == SQLITE_ROW;
        benchmark::DoNotOptimize(sqlite3_column_blob(p.such, 0));
        sqlite3_reset(p.such);
    }
    state.counters["work_found"] = double(gefunden) / double(state.iterations());
}
BENCHMARK(BM_Suchen_SQLite);

void BM_Durchlauf_Adressklasse(benchmark::State& state)
{
    auto& a = store();
    long gelesen = 0;
    for (auto _ : state) {
        a.GetIndexADR();
        gelesen = 0;
        for (std::int32_t n = 3; n <= a.Ind(); ++n) {
            std::int32_t k = n;
            a.GetADR(k);
            ++gelesen;
            benchmark::DoNotOptimize(a.satz().data());
        }
    }
    state.counters["work_records"] = double(gelesen);
}
BENCHMARK(BM_Durchlauf_Adressklasse)->Unit(benchmark::kMillisecond);

void BM_Durchlauf_SQLite(benchmark::State& state)
{
    auto& p = peer();
    long gelesen = 0;
    for (auto _ : state) {
        gelesen = 0;
        while (sqlite3_step(p.alle) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(p.alle, 0));
            ++gelesen;
        }
        sqlite3_reset(p.alle);
    }
    state.counters["work_records"] = double(gelesen);
}
BENCHMARK(BM_Durchlauf_SQLite)->Unit(benchmark::kMillisecond);

// The walk's floor: one record-lock test per record and nothing else.
void BM_Durchlauf_nurSperrtest(benchmark::State& state)
{
    auto& a = store();
    const adrbench::Sperrtest t(adrbench::bestand(kAdressen) + "STAMM___.ADR");
    if (!t.ok()) {
        state.SkipWithError("STAMM___.ADR");
        return;
    }
    for (auto _ : state) {
        long gesperrt = 0;
        for (std::int32_t n = 3; n <= a.Ind(); ++n)
            gesperrt += t.gesperrt(off_t(n - 1) * 896, 896);
        benchmark::DoNotOptimize(gesperrt);
    }
}
BENCHMARK(BM_Durchlauf_nurSperrtest)->Unit(benchmark::kMillisecond);

// ---- the write of one address ----------------------------------------------

constexpr long kSchreibAdressen = 1000;

// A copy of the 1,000-address store, made once per run and removed at its end.
const std::string& schreibBestand()
{
    struct Ordner {
        std::string dir;
        ~Ordner()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Ordner o{[] {
        const std::string quelle = adrbench::bestand(kSchreibAdressen);
        const std::string dir = quelle.substr(0, quelle.size() - 1) + "_schreiben_" + std::to_string(::getpid()) + "/";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* f : {"STAMM___.ADR", "STAMM___.ADF"})
            std::filesystem::copy_file(quelle + f, dir + f);
        return dir;
    }()};
    return o.dir;
}

// The address of step i, in an order unrelated to the match codes.
std::string schreibMatch(long i) { return adrbench::matchCode((i * 7919) % kSchreibAdressen); }

void BM_Schreiben_Adressklasse(benchmark::State& state)
{
    core::glAdrPf = schreibBestand();
    address::ADRV3Cls a;
    if (!a.OpenADR(100)) {
        state.SkipWithError("STAMM___.ADR");
        return;
    }
    long i = 0, ketten = 0;
    for (auto _ : state) {
        std::string m = schreibMatch(i);
        std::int32_t n = a.SucheADR(m, 0);
        a.GetADR(n);
        const std::string neu = std::to_string(i++);
        a.setNam1("Baufirma " + neu);
        a.setAnmTxt(a.AnmTxt() + neu.substr(neu.size() - 1));
        std::int16_t k = 0;
        a.GetAnspPers(k);
        ketten += 1 + k;  // the note and each person
        a.setApNam2(1, "Huber " + neu);
        a.PutAnspPers();
        a.GetKont(k);
        ketten += k;
        a.setKoThem(1, "Besprechung " + neu);
        a.PutKont();
        a.PutADR();
    }
    // The chain rows read and written back per address.
    state.counters["work_chain_rows"] = double(ketten) / double(state.iterations());
    a.CloseADR();
}
BENCHMARK(BM_Schreiben_Adressklasse)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same records and chains in SQLite: the record by match code, each
// chain (note T, persons A, contacts K) as rows of 363 bytes.
// pragmas: how SQLite keeps its transactions (journal and syncs).
void schreibenSQLite(benchmark::State& state, const char* datei, const char* pragmas)
{
    const std::string dir = schreibBestand();
    const std::string path = dir + datei;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, pragmas, nullptr, nullptr, nullptr);
    sqlite3_exec(db,
                 "CREATE TABLE IF NOT EXISTS adr(match TEXT PRIMARY KEY, rec BLOB) WITHOUT ROWID;"
                 "CREATE TABLE IF NOT EXISTS kette(match TEXT, art TEXT, nr INTEGER, daten BLOB,"
                 " PRIMARY KEY(match, art, nr)) WITHOUT ROWID; DELETE FROM adr; DELETE FROM kette; BEGIN;",
                 nullptr, nullptr, nullptr);
    {
        // Filled from the store as the class reads it.
        core::glAdrPf = dir;
        address::ADRV3Cls a;
        a.OpenADR(102);
        sqlite3_stmt* insA = nullptr;
        sqlite3_stmt* insK = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO adr VALUES(?, ?)", -1, &insA, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO kette VALUES(?, ?, ?, ?)", -1, &insK, nullptr);
        auto zeile = [&](const std::string& m, const char* art, int nr, const std::string& daten) {
            sqlite3_bind_text(insK, 1, m.data(), int(m.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insK, 2, art, 1, SQLITE_STATIC);
            sqlite3_bind_int(insK, 3, nr);
            sqlite3_bind_blob(insK, 4, daten.data(), int(daten.size()), SQLITE_TRANSIENT);
            sqlite3_step(insK);
            sqlite3_reset(insK);
        };
        for (std::int32_t n = 3; n <= a.Ind(); ++n) {
            std::int32_t k = n;
            a.GetADR(k);
            const std::string m = a.satz().substr(0, 10);
            sqlite3_bind_text(insA, 1, m.data(), 10, SQLITE_TRANSIENT);
            sqlite3_bind_blob(insA, 2, a.satz().data(), 896, SQLITE_TRANSIENT);
            sqlite3_step(insA);
            sqlite3_reset(insA);
            zeile(m, "T", 1, a.AnmTxt());
            std::int16_t z = 0;
            a.GetAnspPers(z);
            for (int p = 1; p <= z; ++p)
                zeile(m, "A", p, std::string(363, 'p') + a.apNam2(p));
            a.GetKont(z);
            for (int p = 1; p <= z; ++p)
                zeile(m, "K", p, std::string(363, 'k') + a.koThem(p));
        }
        a.CloseADR();
        sqlite3_finalize(insA);
        sqlite3_finalize(insK);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_stmt *lies = nullptr, *ketten = nullptr, *setze = nullptr, *weg = nullptr, *neu = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM adr WHERE match = ?", -1, &lies, nullptr);
    sqlite3_prepare_v2(db, "SELECT art, nr, daten FROM kette WHERE match = ? AND art IN ('T', 'A', 'K')", -1,
                       &ketten, nullptr);
    sqlite3_prepare_v2(db, "UPDATE adr SET rec = ? WHERE match = ?", -1, &setze, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM kette WHERE match = ? AND art IN ('T', 'A', 'K')", -1, &weg, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO kette VALUES(?, ?, ?, ?)", -1, &neu, nullptr);
    long i = 0, kettenZeilen = 0;
    std::vector<std::tuple<std::string, int, std::string>> zeilen;
    for (auto _ : state) {
        const std::string m = schreibMatch(i);
        const std::string nr = std::to_string(i++);
        sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
        sqlite3_bind_text(lies, 1, m.data(), 10, SQLITE_STATIC);
        std::string rec;
        if (sqlite3_step(lies) == SQLITE_ROW)
            rec.assign(static_cast<const char*>(sqlite3_column_blob(lies, 0)), std::size_t(sqlite3_column_bytes(lies, 0)));
        sqlite3_reset(lies);
        rec.replace(10, 10, ("Baufirma " + nr + "          ").substr(0, 10));
        zeilen.clear();
        sqlite3_bind_text(ketten, 1, m.data(), 10, SQLITE_STATIC);
        while (sqlite3_step(ketten) == SQLITE_ROW)
            zeilen.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(ketten, 0)),
                                sqlite3_column_int(ketten, 1),
                                std::string(static_cast<const char*>(sqlite3_column_blob(ketten, 2)),
                                            std::size_t(sqlite3_column_bytes(ketten, 2))));
        sqlite3_reset(ketten);
        sqlite3_bind_blob(setze, 1, rec.data(), int(rec.size()), SQLITE_STATIC);
        sqlite3_bind_text(setze, 2, m.data(), 10, SQLITE_STATIC);
        sqlite3_step(setze);
        sqlite3_reset(setze);
        sqlite3_bind_text(weg, 1, m.data(), 10, SQLITE_STATIC);
        sqlite3_step(weg);
        sqlite3_reset(weg);
        for (auto& [art, n, daten] : zeilen) {
            if (n == 1)
                daten += nr.substr(nr.size() - 1);
            sqlite3_bind_text(neu, 1, m.data(), 10, SQLITE_STATIC);
            sqlite3_bind_text(neu, 2, art.data(), 1, SQLITE_STATIC);
            sqlite3_bind_int(neu, 3, n);
            sqlite3_bind_blob(neu, 4, daten.data(), int(daten.size()), SQLITE_STATIC);
            sqlite3_step(neu);
            sqlite3_reset(neu);
        }
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        kettenZeilen += long(zeilen.size());
    }
    state.counters["work_chain_rows"] = double(kettenZeilen) / double(state.iterations());
    for (sqlite3_stmt* st : {lies, ketten, setze, weg, neu})
        sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_Schreiben_SQLite(benchmark::State& state)
{
    schreibenSQLite(state, "peer.sqlite", "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;");
}
BENCHMARK(BM_Schreiben_SQLite)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same with SQLite's rollback journal and its syncs, as the class's save
// keeps one (the old bytes synced before the first overwrite, the file
// synced before the journal goes): the peer of the same durability.
void BM_Schreiben_SQLite_Journal(benchmark::State& state)
{
    schreibenSQLite(state, "peer_journal.sqlite", "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
}
BENCHMARK(BM_Schreiben_SQLite_Journal)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace

BENCHMARK_MAIN();
