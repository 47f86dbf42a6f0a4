// The LV files beside SQLite doing the same work. Build: n positions
// inserted in random order of their numbers at their sorted place
// (LVPosEinfuegen, one at a time), each with a short text in its record, a
// long text of five blocks and a note in the text file. Read: every
// position's record and both texts, in record order. SQLite: the same rows
// inserted into a table keyed by the position number (one statement each,
// WAL, no sync, as the LV files write without sync) and read back by key in
// random order. Import: the same rows in random order as a text file,
// imported into an empty sorted LV by the export/import run (kind 100),
// beside SQLite inserting them in one transaction.
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "exim/ExImLauf.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/files/FileNumbers.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Zeile {
    std::string oz, kurz, lang, notiz;
};

// The numbers are unique and without gaps, and the shuffle has a fixed seed, so the LV files and
// SQLite get the same rows in the same random order.
std::vector<Zeile> zeilen(long n)
{
    std::vector<Zeile> z;
    z.reserve(std::size_t(n));
    for (long i = 0; i < n; ++i) {
        // Adding 1000000 and dropping the leading 1 keeps the zeros: 42 becomes 1000042 and then
        // 000042. With a fixed width, text order equals number order; this holds up to i = 999999.
        std::string oz = std::to_string(1000000 + i).substr(1);  // 6 digits, in order of i
        std::string lang;
        while (lang.size() < 5 * 103 - 10)
            lang += "Langtext der Position " + oz + ". ";
        // The loop overshoots by part of a sentence, and the cut brings each long text to exactly
        // 505 characters.
        lang.resize(5 * 103 - 10);
        z.push_back({oz, "Kurztext " + oz, lang, "Notiz " + oz});
    }
    std::mt19937 rng(11);
    std::shuffle(z.begin(), z.end(), rng);
    return z;
}

// Deletes the folder with all its content on every call. Call it once for each fresh start and
// keep the result; a second call with the same name would remove files still in use. The path
// returned ends in a slash.
std::string ordner(const char* name)
{
    const char* b = std::getenv("BENCH_DIR");
    std::filesystem::path p = std::filesystem::path(b ? b : "/tmp") / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string() + "/";
}

// Runs in each iteration after AktProjekt points to the new folder and before the LV file is
// opened. The three variables only satisfy the signature; nothing reads them afterwards.
void leeren()
{
    int32_t c = 0, r = 0;
    std::string n;
    lv::LVIndex(6, c, n, r);
}

// The peer's database: WAL, no sync (the LV files write without sync), the
// rows keyed by the position number.
sqlite3* peerOeffnen(const std::string& pfad)
{
    sqlite3* db = nullptr;
    sqlite3_open(pfad.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    // WITHOUT ROWID keeps the rows in the tree of the primary key itself, so a row inserted in
    // random order goes to its sorted place, as a position does in the LV.
    sqlite3_exec(db, "CREATE TABLE lv(oz TEXT PRIMARY KEY, kurz TEXT, lang TEXT, notiz TEXT) WITHOUT ROWID;", nullptr,
                 nullptr, nullptr);
    return db;
}

// The rows of the peer's table.
double peerZeilen(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM lv", -1, &st, nullptr);
    // A count of -1 shows that the query gave no row, which an empty table (0) does not.
    const double n = sqlite3_step(st) == SQLITE_ROW ? double(sqlite3_column_int64(st, 0)) : -1;
    sqlite3_finalize(st);
    return n;
}

// Each row by one run of the insert statement.
void peerEinfuegen(sqlite3_stmt* ins, const std::vector<Zeile>& z)
{
    for (const Zeile& x : z) {
        // SQLITE_STATIC makes SQLite use the strings in place without a copy. That is allowed
        // because z stays unchanged until the statement has run.
        sqlite3_bind_text(ins, 1, x.oz.data(), int(x.oz.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, x.kurz.data(), int(x.kurz.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 3, x.lang.data(), int(x.lang.size()), SQLITE_STATIC);
        sqlite3_bind_text(ins, 4, x.notiz.data(), int(x.notiz.size()), SQLITE_STATIC);
        sqlite3_step(ins);
        // Needed before the statement can be bound and run again. The old bindings survive a
        // reset, but the next row replaces all four.
        sqlite3_reset(ins);
    }
}

// Building and reading are timed separately with its own clock and reported as counters. The time
// the benchmark library shows also covers creating the folder and opening and closing the files.
void BM_LV_Aufbau_und_Lesen(benchmark::State& state)
{
    const long n = state.range(0);
    const auto z = zeilen(n);
    double aufbau = 0, lesen = 0, positionen = 0, gelesen = 0;
    for (auto _ : state) {
        core::AktProjekt = ordner("lv_bench") + "Bau";
        leeren();
        std::string plv = core::AktProjekt + ".PLV", plt = core::AktProjekt + ".PLT";
        int16_t ch = 0, tk = 0;
        int32_t count = 0, lb = 0;
        bool wo = false, two = false;
        core::DB_Open(plv, 100, ch, count, wo);
        core::DB_Open(plt, 200, tk, lb, two);
        auto t0 = std::chrono::steady_clock::now();
        // Receives the block numbers of a text, with the first in kette[1]. It is cleared before
        // each text so that no entry of the previous one remains.
        std::vector<int32_t> kette(1002, 0);
        for (const Zeile& x : z) {
            std::string nr = x.oz, art = "  ";
            int16_t fehler = 0;
            const int32_t p = lv::LVPosEinfuegen(plv, 100, ch, count, wo, -1, nr, art, 0, fehler);
            // The insertion has already written a record with the position number, so it is read
            // back, completed and rewritten at the same place p.
            lv::LVSatz s = lv::LVSatzLesen(ch, p);
            s.setKurztext(x.kurz);
            std::string t = x.lang;
            kette.assign(1002, 0);
            core::DB_FolgeText(2, 103, "L", s.OZ(), tk, lb, kette, t, 32);
            // Has to be taken over before kette is cleared for the note, or the way to the long
            // text would be lost.
            s.setLangtextPtr(kette[1]);
            t = x.notiz;
            kette.assign(1002, 0);
            core::DB_FolgeText(2, 103, "N", s.OZ(), tk, lb, kette, t, 32);
            s.setNotizPtr(kette[1]);
            // Written once, after the short text and both pointers are set; before that the record
            // on disk does not lead to its texts.
            lv::LVSatzSchreiben(ch, p, s);
        }
        auto t1 = std::chrono::steady_clock::now();
        std::size_t bytes = 0;
        // The records a hundred at a time, as the list fills read them.
        for (int32_t r = lv::LVErsterSatz; r <= count; r += 100) {
            // Both ends count, hence the + 1. The last block may be shorter: with 40 records left,
            // m is 40 and nothing is read beyond count.
            const int32_t m = std::min<int32_t>(100, count - r + 1);
            const std::string block = core::DB_GetSaetze(ch, r, m, lv::LVSatzLaenge);
            for (int32_t i = 0; i < m; ++i) {
                // 384 is the record length and has to agree with LVSatzLaenge used for the read
                // above. Record i = 2 of a block covers bytes 768 to 1151.
                const lv::LVSatz s(block.substr(std::size_t(i) * 384, 384));
                // The short text without its field's padding, as SQLite holds it.
                const std::string kurz = s.Kurztext();
                // For a field of blanks only, find_last_not_of returns npos, and adding 1 wraps to
                // 0, so an empty text counts no bytes.
                bytes += kurz.find_last_not_of(' ') + 1;
                // A text is found by the same letter and position number it was stored with, plus
                // the pointer from the record.
                bytes += core::DB_FolgeTextLesen(103, "L", s.OZ(), tk, lb, s.LangtextPtr()).size();
                bytes += core::DB_FolgeTextLesen(103, "N", s.OZ(), tk, lb, s.NotizPtr()).size();
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bytes);
        gelesen = double(bytes);
        // The first 40 records are not positions; with n = 2000 a complete LV ends at count 2040.
        // The check at the end of the loop uses the same 40.
        positionen = count - 40;
        aufbau += std::chrono::duration<double>(t1 - t0).count();
        lesen += std::chrono::duration<double>(t2 - t1).count();
        core::DB_Close(ch, wo);
        core::DB_Close(tk, two);
        files::Close();
        if (count != 40 + n)
            state.SkipWithError("LV incomplete");
    }
    // Seconds summed over the iterations become microseconds for one position: 0.5 s for 10,000
    // positions in one iteration gives 50.
    state.counters["einfuegen_us"] = aufbau * 1e6 / double(n) / double(state.iterations());
    state.counters["lesen_us"] = lesen * 1e6 / double(n) / double(state.iterations());
    state.counters["work_positions"] = positionen;
    state.counters["work_bytes"] = gelesen;
}

void BM_SQLite_Aufbau_und_Lesen(benchmark::State& state)
{
    const long n = state.range(0);
    const auto z = zeilen(n);
    double aufbau = 0, lesen = 0, positionen = 0, gelesen = 0;
    for (auto _ : state) {
        const std::string pfad = ordner("lv_bench_sqlite") + "peer.sqlite";
        sqlite3* db = peerOeffnen(pfad);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO lv VALUES(?, ?, ?, ?)", -1, &ins, nullptr);
        auto t0 = std::chrono::steady_clock::now();
        // No transaction is open here, so every row is committed by itself, in keeping with the
        // one-at-a-time insertion into the LV.
        peerEinfuegen(ins, z);
        auto t1 = std::chrono::steady_clock::now();
        sqlite3_stmt* sel = nullptr;
        sqlite3_prepare_v2(db, "SELECT kurz, lang, notiz FROM lv WHERE oz = ?", -1, &sel, nullptr);
        std::size_t bytes = 0;
        for (const Zeile& x : z) {
            sqlite3_bind_text(sel, 1, x.oz.data(), int(x.oz.size()), SQLITE_STATIC);
            // The byte total shows that both sides read the same amount. A row has 15 + 505 + 12 =
            // 532 bytes, so 2,000 rows give 1,064,000.
            if (sqlite3_step(sel) == SQLITE_ROW)
                bytes += std::size_t(sqlite3_column_bytes(sel, 0) + sqlite3_column_bytes(sel, 1) +
                                     sqlite3_column_bytes(sel, 2));
            sqlite3_reset(sel);
        }
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bytes);
        gelesen = double(bytes);
        positionen = peerZeilen(db);
        // Both statements have to be finalized before the close, since sqlite3_close refuses a
        // connection that still has open ones.
        sqlite3_finalize(ins);
        sqlite3_finalize(sel);
        sqlite3_close(db);
        aufbau += std::chrono::duration<double>(t1 - t0).count();
        lesen += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["einfuegen_us"] = aufbau * 1e6 / double(n) / double(state.iterations());
    state.counters["lesen_us"] = lesen * 1e6 / double(n) / double(state.iterations());
    state.counters["work_positions"] = positionen;
    state.counters["work_bytes"] = gelesen;
}

// The settings and language texts that an export/import run needs, once.
forms::TestBackend& oberflaeche()
{
    static forms::TestBackend b;
    // The initializer of this static runs the setup exactly once, at the first call. b is declared
    // before it because the setup already uses it.
    static const bool bereit = [] {
        // This folder stays in use as settings, master data and temporary folder for all later
        // runs, so its name must not be passed to ordner again.
        const std::string reg = ordner("lv_bench_registry");
        setenv("CUSTRA_REGISTRY_DIR", reg.c_str(), 1);
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glStmPf = reg;
        core::glTmpPf = reg;
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        b.setFailureSink([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
        forms::setBackend(&b);
        return true;
    }();
    (void)bereit;
    return b;
}

void BM_LV_Import(benchmark::State& state)
{
    const long n = state.range(0);
    const auto z = zeilen(n);
    forms::TestBackend& ui = oberflaeche();
    // The source has a folder of its own because the target folder is wiped in every iteration.
    const std::string text = ordner("lv_bench_import_quelle") + "LV.TXT";
    {
        std::ofstream out(text, std::ios::binary);
        // These headings are the names on the right side of the field pairs below; a change here
        // needs the same change there.
        out << "OZ\tKurz\tLang\tNotiz\r\n";
        for (const Zeile& x : z)
            out << x.oz << '\t' << base::toAnsi(x.kurz) << '\t' << base::toAnsi(x.lang) << '\t' << base::toAnsi(x.notiz)
                << "\r\n";
    }
    const auto res = [](int nr) { return lang::Sprache().ResS(nr); };
    double zeit = 0, positionen = 0;
    for (auto _ : state) {
        core::AktProjekt = ordner("lv_bench_import") + "Bau";
        leeren();
        {
            // An empty LV whose header says its records are sorted, so that
            // every position goes to its place by number.
            std::string plv = core::AktProjekt + ".PLV";
            int16_t ch = 0;
            int32_t count = 0;
            bool wo = false;
            core::DB_Open(plv, 100, ch, count, wo);
            // Record 2 holds the header with the sorted mark. The whole record is read, two bytes
            // at offset 287 are replaced, and it is written back, so its other fields stay as
            // DB_Open created them.
            std::string kopf = core::DB_GetSatz(ch, 2, lv::LVSatzLaenge);
            const int16_t sortiert = -1;
            std::memcpy(kopf.data() + 287, &sortiert, 2);
            core::DB_PutSatz(ch, 2, lv::LVSatzLaenge, kopf);
            // Closed before the import, which learns of this LV only through AktProjekt and opens
            // the files itself.
            core::DB_Close(ch, wo);
        }
        exim::ExImLauf l;
        l.KatalogLaden(100);
        l.was = 0;
        l.ExImName = text;
        l.Caption = "LV";
        // On the left stands the program's own field name, taken from the language texts because
        // it depends on the language loaded, and on the right the heading in the text file.
        l.FeldListe = {res(5370) + " <==> OZ", res(3170) + " <==> Kurz", res(6115) + " <==> Lang",
                       "Notiz <==> Notiz"};
        exim::ImportOptionen o{};
        o[1] = -1;
        ui.answerMsgBox(forms::vbOK);
        const auto t0 = std::chrono::steady_clock::now();
        // Only this call is timed; creating the LV, loading the catalogue and counting the result
        // stay outside.
        l.ExImDurchfuehren(o);
        zeit += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        int32_t count = 0;
        // The import keeps its own count, so the last record number is asked for afterwards to
        // show how many positions arrived.
        core::DB_GetLastSatzNr(count, 0, true, "PLV");
        files::Close();
        positionen = count - 40;
    }
    state.counters["einfuegen_us"] = zeit * 1e6 / double(n) / double(state.iterations());
    state.counters["work_positions"] = positionen;
}

void BM_SQLite_Import_Transaktion(benchmark::State& state)
{
    const long n = state.range(0);
    const auto z = zeilen(n);
    double zeit = 0, positionen = 0;
    for (auto _ : state) {
        const std::string pfad = ordner("lv_bench_sqlite_import") + "peer.sqlite";
        sqlite3* db = peerOeffnen(pfad);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO lv VALUES(?, ?, ?, ?)", -1, &ins, nullptr);
        const auto t0 = std::chrono::steady_clock::now();
        // One transaction around all rows means a single commit instead of one for each row. BEGIN
        // and COMMIT lie inside the timed span, so the cost of that commit is included.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        peerEinfuegen(ins, z);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        zeit += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        positionen = peerZeilen(db);
        sqlite3_finalize(ins);
        sqlite3_close(db);
    }
    state.counters["einfuegen_us"] = zeit * 1e6 / double(n) / double(state.iterations());
    state.counters["work_positions"] = positionen;
}

// Applied to both import benchmarks, so each LV figure has a SQLite figure of the same size. One
// iteration is enough because the counters are already averages over n positions.
void importGroessen(benchmark::internal::Benchmark* b)
{
    b->Arg(10000)->Arg(100000);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LV_Import)->Apply(importGroessen);
BENCHMARK(BM_SQLite_Import_Transaktion)->Apply(importGroessen);

// The same pairing for build and read, with 2,000 positions as an additional small size to show
// how the cost of a sorted insertion changes with the length of the LV.
void groessen(benchmark::internal::Benchmark* b)
{
    b->Arg(2000)->Arg(10000)->Arg(100000);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LV_Aufbau_und_Lesen)->Apply(groessen);
BENCHMARK(BM_SQLite_Aufbau_und_Lesen)->Apply(groessen);

} // namespace

BENCHMARK_MAIN();
