// The full-text address search over the store of 100,000 addresses beside
// SQLite over the same fields in the same run: LIKE on the upper-cased text
// (the same full scan) and, for information, FTS5 (an index, word tokens
// instead of substrings); both peers copy the columns of every hit, as the
// search builds its result rows. Each query of the table runs in all three; the
// hit counts of the search and of LIKE are compared once at the start.
#include "bench/AdressBenchBestand.h"
#include "bench/SQLiteZeilen.h"

#include "address/ADRVolltext.h"
#include "platform/base/CodePage.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>

namespace {

constexpr long kAdressen = 100000;

struct Anfrage {
    const char* name;
    const char* text;   // as typed
    bool ort;           // town and street instead of the name lines
    const char* like;   // the WHERE of the LIKE peer
    const char* fts;    // the MATCH of the FTS5 peer
};

const Anfrage kAnfragen[] = {
    {"EinTreffer", "BAUFIRMA 99999", false, "nam LIKE '%BAUFIRMA%' AND nam LIKE '%99999%'", "nam:BAUFIRMA AND nam:99999"},
    {"KleineSchreibung", "baufirma 4711", false, "nam LIKE '%BAUFIRMA%' AND nam LIKE '%4711%'",
     "nam:baufirma AND nam:4711*"},
    {"KeinTreffer", "NIEMAND", false, "nam LIKE '%NIEMAND%'", "nam:NIEMAND"},
    {"Strasse", "HAUPTSTRAßE 17", true, "ort LIKE '%HAUPTSTRAßE%' AND ort LIKE '%17%'",
     "ort:HAUPTSTRAßE AND ort:17*"},
    {"AlleWien", "WIEN", true, "ort LIKE '%WIEN%'", "ort:WIEN"},
};

struct Peer {
    sqlite3* db = nullptr;
};

// Upper case as the search does it (a-z and the umlauts), ANSI bytes.
std::string gross(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

Peer& peer()
{
    static Peer p = [] {
        Peer q;
        const std::string dir = adrbench::bestand(kAdressen);
        const std::string path = dir + "volltext.sqlite";
        const bool neu = !std::filesystem::exists(path);
        sqlite3_open(path.c_str(), &q.db);
        sqlite3_exec(q.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        if (neu) {
            sqlite3_exec(q.db,
                         "CREATE TABLE adr(nr TEXT, nam TEXT, ort TEXT);"
                         "CREATE VIRTUAL TABLE fts USING fts5(nr UNINDEXED, nam, ort); BEGIN;",
                         nullptr, nullptr, nullptr);
            std::ifstream in(dir + "STAMM___.ADR", std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), {});
            sqlite3_stmt* ins = nullptr;
            sqlite3_stmt* fts = nullptr;
            sqlite3_prepare_v2(q.db, "INSERT INTO adr VALUES(?, ?, ?)", -1, &ins, nullptr);
            sqlite3_prepare_v2(q.db, "INSERT INTO fts VALUES(?, ?, ?)", -1, &fts, nullptr);
            for (std::size_t off = 2 * 896; off + 896 <= all.size(); off += 896) {
                const char* r = all.data() + off;
                const std::string nr(r, 10);
                const std::string nam = gross(base::fromAnsi(std::string(r + 62, 120)));
                const std::string ort = gross(base::fromAnsi(std::string(r + 249, 40) + std::string(r + 182, 40)));
                for (sqlite3_stmt* st : {ins, fts}) {
                    sqlite3_bind_text(st, 1, nr.data(), int(nr.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 2, nam.data(), int(nam.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_text(st, 3, ort.data(), int(ort.size()), SQLITE_TRANSIENT);
                    sqlite3_step(st);
                    sqlite3_reset(st);
                }
            }
            sqlite3_finalize(ins);
            sqlite3_finalize(fts);
            sqlite3_exec(q.db, "COMMIT;", nullptr, nullptr, nullptr);
        }
        return q;
    }();
    return p;
}

// Runs the query and takes every hit's columns as the result list would.
long zählen(const std::string& sql)
{
    return adrbench::zeilenKopieren(peer().db, sql, 3);
}

address::VolltextFelder felder(const Anfrage& a)
{
    address::VolltextFelder f;
    f.name = !a.ort;
    f.ort = a.ort;
    return f;
}

void BM_Volltext(benchmark::State& state, const Anfrage& a)
{
    core::glAdrPf = adrbench::bestand(kAdressen);
    std::size_t n = 0;
    for (auto _ : state) {
        n = address::VolltextSuche(a.text, felder(a), nullptr).size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["work_hits"] = double(n);
}

void BM_SQLiteLike(benchmark::State& state, const Anfrage& a)
{
    long n = 0;
    for (auto _ : state)
        n = zählen(std::string("SELECT nr, nam, ort FROM adr WHERE ") + a.like);
    state.counters["work_hits"] = double(n);
}

void BM_SQLiteFTS5(benchmark::State& state, const Anfrage& a)
{
    long n = 0;
    for (auto _ : state)
        n = zählen(std::string("SELECT nr, nam, ort FROM fts WHERE fts MATCH '") + a.fts + "'");
    state.counters["work_hits"] = double(n);
}

// The hit counts of the search and of LIKE must agree before timing means
// anything.
bool gleich()
{
    core::glAdrPf = adrbench::bestand(kAdressen);
    bool ok = true;
    for (const Anfrage& a : kAnfragen) {
        const long eigen = long(address::VolltextSuche(a.text, felder(a), nullptr).size());
        const long like = zählen(std::string("SELECT nr, nam, ort FROM adr WHERE ") + a.like);
        if (eigen != like) {
            std::fprintf(stderr, "%s: %ld hits, LIKE %ld\n", a.name, eigen, like);
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (!gleich())
        return 1;
    for (const Anfrage& a : kAnfragen) {
        benchmark::RegisterBenchmark((std::string("Volltext/") + a.name).c_str(), BM_Volltext, a)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SQLiteLike/") + a.name).c_str(), BM_SQLiteLike, a)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("SQLiteFTS5/") + a.name).c_str(), BM_SQLiteFTS5, a)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
