// The LV word search and list fill beside SQLite doing the same search.
// The LV is written byte by byte (records of 384 bytes from record 41, long
// texts as two-block chains of 103 characters in the text file), so that
// building 100,000 positions takes a second; the same texts go into one
// SQLite table scanned with LIKE and into an FTS5 table.
#include "lv/LVSatz.h"
#include "lv/LVSuche.h"

#include "core/DB_Datei.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates 100,000 positions, writes them as a .PLV and .PLT file pair and times the word search
// and the list fill on it, then times LIKE and FTS5 over the same texts in SQLite. The files and
// the two databases are built on first use and kept in function statics, so the benchmarks fetch
// them before their timed loops. The search benchmarks take 1 to 3 as argument, which is both the
// entry of kSuchen and its number of words. The word search also compares its hits with the LIKE
// scan and reports an error when they differ.
constexpr int kAnzahl = 100000;

const char* const kWoerter[] = {"Beton",    "Schalung", "Bewehrung", "Mauerwerk", "Ziegel",  "Estrich",
                                "Putz",     "Fliesen",  "Dämmung",   "Abdichtung", "Wand",   "Decke",
                                "Stütze",   "Fundament", "Treppe",   "Fenster",   "Tür",     "Dach",
                                "liefern",  "einbauen", "herstellen", "verlegen", "glätten", "C25/30",
                                "Sichtbeton", "Stahl",  "Holz",      "Gerüst",    "Aushub",  "Entsorgung"};

struct Position {
    std::string oz, kurz, lang;
};

// memcpy takes the bytes in the machine's own order, so the low byte comes first only on a
// little-endian machine: 41 becomes 29 00 00 00.
std::string le32(int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

// The fixed seed gives repeated runs the same texts. Lengths count UTF-8 bytes: the longest word
// has 10 bytes plus a space, so kurz ends at 40 bytes at most and lang at 190, and both fit their
// fields in lv() uncut.
std::vector<Position> positionen()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> w(0, int(std::size(kWoerter)) - 1);
    std::vector<Position> p(kAnzahl);
    for (int i = 0; i < kAnzahl; ++i) {
        // Adding 1000000 and dropping the first digit pads to six digits: 42 becomes 1000042, then
        // 000042.
        p[std::size_t(i)].oz = std::to_string(1000000 + i).substr(1);
        std::string k;
        while (k.size() < 30)
            k += std::string(kWoerter[w(rng)]) + " ";
        std::string l;
        while (l.size() < 180)
            l += std::string(kWoerter[w(rng)]) + " ";
        p[std::size_t(i)].kurz = k;
        p[std::size_t(i)].lang = l;
    }
    return p;
}

// A two-byte letter led by 0xC3 becomes one byte by adding 0x40 to its second: ü is C3 BC and
// turns into FC. Other bytes pass unchanged, which is enough for the umlauts in kWoerter.
std::string ansi(const std::string& utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size()) {
            out += char(static_cast<unsigned char>(utf8[++i]) + 0x40);
        } else {
            out += char(c);
        }
    }
    return out;
}

// The bench's folder, removed when the program ends.
std::filesystem::path gOrdner;

struct LV {
    std::string base;
    std::vector<Position> pos;
};

// Writes <dir>/Bau.PLV and .PLT: header record with the last record (and
// first data record, version 400, record length), zero header block.
LV& lv()
{
    static LV l = [] {
        LV r;
        const char* b = std::getenv("BENCH_DIR");
        std::filesystem::path dir = std::filesystem::path(b ? b : "/tmp") / "lv_search_bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        gOrdner = dir;
        // atexit takes no lambda with captures, so the path comes from gOrdner, which is
        // constructed before main and so outlives this handler. The error_code overload reports a
        // failed removal without throwing during exit.
        std::atexit([] {
            std::error_code fehler;
            std::filesystem::remove_all(gOrdner, fehler);
        });
        r.base = (dir / "Bau").string();
        r.pos = positionen();
        // Records count from 1, so 40 zeroed ones put the first position at record 41. In the text
        // file one zeroed block of 128 bytes is block 1, and the texts start at block 2.
        std::string plv(40 * 384, '\0'), plt(128, '\0');
        int32_t block = 2;
        for (const Position& p : r.pos) {
            std::string rec(384, '\0');
            rec.replace(0, 2, "  ");
            std::string oz = p.oz;
            oz.resize(14, ' ');
            rec.replace(6, 14, oz);
            // Converted before it is padded, since an umlaut takes two bytes in UTF-8 but only one
            // in the 43-byte field.
            std::string kurz = ansi(p.kurz);
            kurz.resize(43, ' ');
            rec.replace(20, 43, kurz);
            rec.replace(67, 4, "m2  ");
            rec.replace(225, 4, le32(block));
            std::string lang = ansi(p.lang);
            lang.resize(2 * 103, ' ');
            for (int k = 0; k < 2; ++k) {
                // A block has 128 bytes: two links of 4, the part number in 2, the L, 14 for oz
                // and 103 of text. The second link names the next block, and 0 ends the chain. The
                // first position gets block 2 with links 2 and 3 and block 3 with links 2 and 0;
                // the next gets block 4 with links 2 and 5 and block 5 with links 4 and 0.
                std::string blk = le32(k == 0 ? 2 : block - 1) + le32(k == 0 ? block + 1 : 0);
                blk += std::string{char(k + 1), '\0'} + "L" + oz + lang.substr(std::size_t(k) * 103, 103);
                plt += blk;
                ++block;
            }
            plv += rec;
        }
        std::string h = le32(40 + kAnzahl) + le32(41) + std::string("\x90\x01", 2) + std::string("\x80\x01", 2);
        plv.replace(0, h.size(), h);
        // The explicit length 2 keeps the zero byte of 80 00 (128, low byte first), where a plain
        // C string would end. Two blocks per position make 200001 the last block.
        std::string th = le32(block - 1) + le32(2) + std::string("\x90\x01", 2) + std::string("\x80\x00", 2);
        plt.replace(0, th.size(), th);
        // Both streams are temporaries and close at the end of their statement, so the files are
        // complete before a caller opens them.
        std::ofstream(r.base + ".PLV", std::ios::binary) << plv;
        std::ofstream(r.base + ".PLT", std::ios::binary) << plt;
        return r;
    }();
    return l;
}

// Capitals still find "Sichtbeton" in SQLite because LIKE ignores case for ASCII letters by
// default; an umlaut here would have to match in case.
const char* const kSuchen[] = {"SICHTBETON", "SICHTBETON HERSTELLEN", "SICHTBETON HERSTELLEN FENSTER"};

int64_t likeTreffer(const char* suche);

void BM_LV_Wortsuche(benchmark::State& state)
{
    LV& l = lv();
    lv::LVSuchAuftrag a{kSuchen[state.range(0) - 1], true, true, false};
    std::size_t treffer = 0;
    for (auto _ : state)
        treffer = lv::LVTextSuche(l.base, a).size();
    // SQLite counts after the timed loop, as its first call also fills the table.
    state.counters["work_hits"] = double(treffer);
    // The same hits as the scan of SQLite, or the figures mean nothing.
    if (int64_t(treffer) != likeTreffer(kSuchen[state.range(0) - 1]))
        state.SkipWithError("hit count differs from SQLite's LIKE scan");
}
BENCHMARK(BM_LV_Wortsuche)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// Stands in for the list on screen: rows land in a map, and a row is empty until schreibe() has
// stored it.
class Liste : public lv::LVListe {
public:
    int32_t top = 1;
    std::map<int32_t, lv::LVZeile> z;
    int32_t oberzeile() const override { return top; }
    bool leer(int32_t r) const override { return !z.count(r); }
    void schreibe(int32_t r, const lv::LVZeile& zeile) override { z[r] = zeile; }
    void neuZeichnen(bool) override {}
};

void BM_LV_Listenfuellung(benchmark::State& state)
{
    LV& l = lv();
    std::string name = l.base + ".PLV";
    int16_t ch = 0;
    int32_t last = 0;
    bool wasOpen = false;
    core::DB_Open(name, core::DBZugriffRandomLesen, ch, last, wasOpen);
    for (auto _ : state) {
        // A new list per step makes leer() true for all rows again, so no step meets the rows of
        // the one before.
        Liste liste;
        liste.top = int32_t(state.range(0));
        benchmark::DoNotOptimize(lv::LVSucheSSFuellen(liste, ch, last, lv::LVFuellAnzahl));
    }
    core::DB_Close(ch, wasOpen);
}
BENCHMARK(BM_LV_Listenfuellung)->Arg(1)->Arg(kAnzahl - 60)->Unit(benchmark::kMicrosecond);

// Returns one of two in-memory databases, filled on the first call for its kind and left open
// until the program ends. d refers to the static slot, so sqlite3_open stores the handle there.
sqlite3* datenbank(bool fts)
{
    static sqlite3* db[2] = {nullptr, nullptr};
    sqlite3*& d = db[fts ? 1 : 0];
    if (d)
        return d;
    sqlite3_open(":memory:", &d);
    sqlite3_exec(d,
                 fts ? "CREATE VIRTUAL TABLE pos USING fts5(oz, kurz, lang)"
                     : "CREATE TABLE pos(oz TEXT PRIMARY KEY, kurz TEXT, lang TEXT)",
                 nullptr, nullptr, nullptr);
    // One transaction around all inserts spares a commit per row.
    sqlite3_exec(d, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, "INSERT INTO pos VALUES (?, ?, ?)", -1, &st, nullptr);
    for (const Position& p : lv().pos) {
        // SQLITE_STATIC makes SQLite use the string in place without a copy; the positions live in
        // the static of lv() and outlast the statement.
        sqlite3_bind_text(st, 1, p.oz.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, p.kurz.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, p.lang.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(d, "COMMIT", nullptr, nullptr, nullptr);
    return d;
}

std::vector<std::string> woerter(const char* s)
{
    std::vector<std::string> w;
    std::string t;
    for (const char* c = s;; ++c) {
        // The terminator is handled like a space, so the last word is stored too; repeated spaces
        // give no empty words.
        if (*c == ' ' || *c == '\0') {
            if (!t.empty())
                w.push_back(t);
            t.clear();
            if (*c == '\0')
                break;
        } else {
            t += *c;
        }
    }
    return w;
}

// The LIKE statement over both texts, one pattern per word, bound.
sqlite3_stmt* likeAbfrage(const char* suche)
{
    const auto w = woerter(suche);
    // WHERE 1 is true for each row and lets every word, the first included, add its condition with
    // AND.
    std::string sql = "SELECT count(*) FROM pos WHERE 1";
    for (std::size_t i = 0; i < w.size(); ++i)
        sql += " AND (kurz || ' ' || lang) LIKE ?";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(datenbank(false), sql.c_str(), -1, &st, nullptr);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::string muster = "%" + w[i] + "%";
        // muster dies at the end of each pass, so SQLite has to take its own copy.
        sqlite3_bind_text(st, int(i + 1), muster.c_str(), -1, SQLITE_TRANSIENT);
    }
    return st;
}

int64_t likeTreffer(const char* suche)
{
    sqlite3_stmt* st = likeAbfrage(suche);
    sqlite3_step(st);
    const int64_t n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

void BM_SQLite_Like(benchmark::State& state)
{
    sqlite3_stmt* st = likeAbfrage(kSuchen[state.range(0) - 1]);
    int64_t treffer = 0;
    for (auto _ : state) {
        sqlite3_step(st);
        treffer = sqlite3_column_int64(st, 0);
        // The reset makes the next step scan the table again; the bound patterns stay.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["work_hits"] = double(treffer);
}

BENCHMARK(BM_SQLite_Like)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_SQLite_FTS5(benchmark::State& state)
{
    sqlite3* d = datenbank(true);
    const auto w = woerter(kSuchen[state.range(0) - 1]);
    std::string ausdruck;
    // Each word is quoted and joined, as in "SICHTBETON" AND "HERSTELLEN". FTS5 matches whole
    // words in any of the columns, while LIKE also finds parts of words.
    for (const std::string& x : w)
        ausdruck += (ausdruck.empty() ? "\"" : " AND \"") + x + "\"";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d, "SELECT count(*) FROM pos WHERE pos MATCH ?", -1, &st, nullptr);
    int64_t treffer = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, ausdruck.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        treffer = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    state.counters["work_hits"] = double(treffer);
}
BENCHMARK(BM_SQLite_FTS5)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
