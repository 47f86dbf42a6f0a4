// The contact query over the store of 100,000 addresses (three contacts
// each), filled in order and in random order, beside SQLite answering the
// same filters over the same contacts in the same run. The query reads each address record and its contact chain
// and writes the 18 cells of every hit into the result grid; the peer reads
// a table of the contacts (one row each, with the address columns beside
// them) and copies the 18 columns of every hit. The hit counts are compared
// once before timing. BM_nurSperrtests is the floor of a query that reads
// address by address: the two lock tests it would need for each (its
// record, its contact chain), alone. The query reads the records in blocks
// and the chains through a window, with a test a block or window.
#include "bench/AdressBenchBestand.h"
#include "bench/SQLiteZeilen.h"

#include "address/ADRKontAbfraFrm.h"
#include "platform/addon/Addon.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr long kAdressen = 100000;

struct Filter {
    const char* name;
    address::KontaktFilter f;
    std::string where;  // the peer's condition
};

address::KontaktFilter filter(std::string von, std::string bis, std::string datBis, std::string wer,
                              std::string stat, std::string art)
{
    address::KontaktFilter f;
    f.vonMatch = std::move(von);
    f.bisMatch = std::move(bis);
    f.datumBis = std::move(datBis);
    f.kontakter = std::move(wer);
    f.status = std::move(stat);
    f.art = std::move(art);
    return f;
}

const std::vector<Filter>& filterSätze()
{
    static const std::vector<Filter> f = {
        {"Alle", filter("", "", "", "", "", ""), "1"},
        {"HalberBereich", filter("A000000000", "A000349993", "", "", "", ""),
         "nr BETWEEN 'A000000000' AND 'A000349993'"},
        {"DatumBis", filter("", "", "31.12.2026", "", "", ""),
         "dat <> -32768 AND dat <= " + std::to_string(addon::EDate2Num("31.12.2026"))},
        {"Kontakter", filter("", "", "", "Maier", "", ""), "instr(wer, 'Maier') > 0"},
        {"Status", filter("", "", "", "", "unbekannt", ""), "stat = 'unbekannt'"},
        {"NaechsteArt", filter("", "", "", "", "", "Telefon"), "nxtart = 'Telefon'"},
    };
    return f;
}

class Host : public forms::Form {
public:
    Host() : Form("Host") {}
    grid::Spread SS{this, "SS", {0, 0, 9000, 4000}};
};

// One store and its peer: the contacts of the store as an SQLite table.
struct Bestand {
    bool zufällig = false;
    sqlite3* db = nullptr;
    address::ADRV3Cls* adr = nullptr;
};

Bestand& bestand(bool zufällig)
{
    static Bestand b[2];
    Bestand& q = b[zufällig ? 1 : 0];
    if (q.adr)
        return q;
    q.zufällig = zufällig;
    const std::string dir = adrbench::bestand(kAdressen, zufällig);
    core::glAdrPf = dir;
    const std::string path = dir + "kontakte.sqlite";
    const bool neu = !std::filesystem::exists(path);
    sqlite3_open(path.c_str(), &q.db);
    sqlite3_exec(q.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    if (neu) {
        sqlite3_exec(q.db,
                     "CREATE TABLE ko(nr TEXT, nam1 TEXT, nam2 TEXT, plz TEXT, ort TEXT, tel TEXT, dat INTEGER, "
                     "zeit TEXT, thema TEXT, ansp TEXT, wer TEXT, art TEXT, stat TEXT, nxtd INTEGER, nxtz TEXT, "
                     "nxtansp TEXT, nxtart TEXT, anm TEXT); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(q.db, "INSERT INTO ko VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr);
        address::ADRV3Cls a;
        a.OpenADR(102);
        for (std::int32_t r = 3; r <= a.Ind(); ++r) {
            std::int32_t s = r;
            a.GetADR(s);
            std::int16_t n = 0;
            a.GetKont(n);
            for (std::int32_t i = 1; i <= n; ++i) {
                const std::string t[18] = {a.Nr(),        a.Nam1(),       a.Nam2(),
                                           a.PLZ(),       a.Ort(),        a.Tel1(),
                                           a.koDat(i),    a.koZeit(i),    a.koThem(i),
                                           a.koAnsp(i),   a.koWer(i),     a.KontaktArten(a.koArt(i)),
                                           a.KontaktStatus(a.koStat(i)), a.konxtD(i), a.konxtZ(i),
                                           a.konxtAnsp(i), a.KontaktArten(a.konxtArt(i)), ""};
                for (int c = 0; c < 18; ++c) {
                    if (c == 6 || c == 13)
                        sqlite3_bind_int(ins, c + 1, addon::EDate2Num(t[c]));
                    else
                        sqlite3_bind_text(ins, c + 1, t[c].data(), int(t[c].size()), SQLITE_TRANSIENT);
                }
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
        }
        a.CloseADR();
        sqlite3_finalize(ins);
        sqlite3_exec(q.db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    // The query's own instance, open for the whole run (the folder is read
    // when an instance is made).
    q.adr = new address::ADRV3Cls;
    q.adr->OpenADR(102);
    return q;
}

long sqlZählen(const Bestand& b, const Filter& f)
{
    return adrbench::zeilenKopieren(b.db, "SELECT * FROM ko WHERE " + f.where, 18);
}

void BM_Kontaktabfrage(benchmark::State& state, bool zufällig, const Filter& f)
{
    Bestand& b = bestand(zufällig);
    Host host;
    std::int32_t n = 0;
    for (auto _ : state) {
        n = address::KontakteSelektieren(*b.adr, f.f, host.SS);
        benchmark::DoNotOptimize(n);
    }
    state.counters["work_hits"] = double(n);
}

void BM_SQLite(benchmark::State& state, bool zufällig, const Filter& f)
{
    const Bestand& b = bestand(zufällig);
    long n = 0;
    for (auto _ : state)
        n = sqlZählen(b, f);
    state.counters["work_hits"] = double(n);
}

// The query's floor: per address the lock test of its record and the one of
// its contact chain's blocks, and nothing else.
void BM_nurSperrtests(benchmark::State& state)
{
    auto& a = *bestand(false).adr;
    const std::string dir = adrbench::bestand(kAdressen);
    const adrbench::Sperrtest adr(dir + "STAMM___.ADR"), adf(dir + "STAMM___.ADF");
    if (!adr.ok() || !adf.ok()) {
        state.SkipWithError("STAMM___");
        return;
    }
    for (auto _ : state) {
        long gesperrt = 0;
        for (std::int32_t n = 3; n <= a.Ind(); ++n)
            gesperrt += adr.gesperrt(off_t(n - 1) * 896, 896) + adf.gesperrt(off_t(n) * 128, 256);
        benchmark::DoNotOptimize(gesperrt);
    }
}

bool gleich(bool zufällig)
{
    Bestand& b = bestand(zufällig);
    Host host;
    bool ok = true;
    for (const Filter& f : filterSätze()) {
        const long a = address::KontakteSelektieren(*b.adr, f.f, host.SS), c = sqlZählen(b, f);
        if (a != c) {
            std::fprintf(stderr, "%s%s: query %ld, SQLite %ld\n", zufällig ? "Zufall/" : "", f.name, a, c);
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    for (bool zufällig : {false, true})
        if (!gleich(zufällig))
            return 1;
    for (bool zufällig : {false, true}) {
        const std::string vorne = zufällig ? "Zufall/" : "";
        for (const Filter& f : filterSätze()) {
            benchmark::RegisterBenchmark(("BM_Kontaktabfrage/" + vorne + f.name).c_str(), BM_Kontaktabfrage, zufällig, f)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_SQLite/" + vorne + f.name).c_str(), BM_SQLite, zufällig, f)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_nurSperrtests", BM_nurSperrtests)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
