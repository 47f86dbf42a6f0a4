// Export and import of personnel-like records (8 fields each): 100,000 to
// a text file beside Python's csv writer in the tab dialect writing the
// same rows (timed inside Python, interpreter start left out), 65,535 to an
// Excel 97 workbook beside libxlsxwriter writing the same rows to .xlsx,
// then the imports of both files into an empty personnel file.
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "exim/ExImLauf.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/xls/Workbook.h"

#include <benchmark/benchmark.h>

#ifdef HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kText = 100000;
// An Excel 97 sheet has 65,536 rows; one goes to the headings, which leaves 65,535 for people.
constexpr int kXls = 65535;

// Creates the folder on the first call and returns it with a trailing slash, so that callers can
// append a file name directly.
std::string folder()
{
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "custra-bench-exim").string() + "/";
        std::filesystem::create_directories(d + "registry");
        return d;
    }();
    return dir;
}

struct Person {
    std::string nr, betr, name, qual, ksnr, match;
    double kvlo, kvmlo;
};

// Every value is computed from i, so all benchmarks work on identical rows. For i = 100 the person
// is 00000100, B2, Name Nummer 100, Q9, KS-3, M100, with 10.0 and 0.5 as the two amounts.
const std::vector<Person>& people()
{
    static const std::vector<Person> p = [] {
        std::vector<Person> v;
        for (int i = 0; i < kText; ++i) {
            // Eight digits and the terminating zero; i stays below 100,000, so the number always
            // fits.
            char nr[9];
            std::snprintf(nr, sizeof nr, "%08d", i);
            v.push_back({nr, "B" + std::to_string(i % 7), "Name Nummer " + std::to_string(i), "Q" + std::to_string(i % 13),
                         "KS-" + std::to_string(i % 97), "M" + std::to_string(i), 10.0 + (i % 50) * 0.25,
                         (i % 9) * 0.5});
        }
        return v;
    }();
    return p;
}

// Gives a field its exact width: a shorter text is filled with blanks and a longer one is cut,
// since one byte too many would shift every field after it.
std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}
// The bytes as they lie in memory, so a double enters the record in binary form and not as text.
std::string raw(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

// The personnel file with the first n people (192-byte records).
void writePersonnel(int n)
{
    std::string f(192, '\0');
    // Record 1 is the header, so people start at record 2 and n people end at n + 1. Three people
    // occupy records 2 to 4; for n = 0 the last number, 1, lies below the first, which describes
    // an empty file.
    const std::int32_t last = n + 1, first = 2;
    const std::int16_t ver = 400, len = 192;
    std::memcpy(f.data(), &last, 4);
    std::memcpy(f.data() + 4, &first, 4);
    std::memcpy(f.data() + 8, &ver, 2);
    std::memcpy(f.data() + 10, &len, 2);
    f.reserve(std::size_t(n + 1) * 192);
    for (int i = 0; i < n; ++i) {
        const Person& p = people()[std::size_t(i)];
        // The widths have to add up to the record length: 8 + 10 + 4 + 40 + 8 + 8 + 8 + 20 + 10 +
        // 76 = 192. A changed width needs a matching change in the filler at the end.
        f += pad(p.nr, 8) + std::string(10, ' ') + pad(p.betr, 4) + pad(p.name, 40) + pad(p.qual, 8) +
             raw(&p.kvlo, 8) + raw(&p.kvmlo, 8) + pad(p.ksnr, 20) + pad(p.match, 10) + std::string(76, '\0');
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a run opens it.
    std::ofstream(folder() + "Personalstamm.PPS", std::ios::binary | std::ios::trunc) << f;
}

// The order is also the column order of the libxlsxwriter peer, which writes these names as
// headings and then the values by fixed column numbers. The Python script repeats the same list.
const std::vector<std::string> kFelder = {"Personalnummer", "Betrieb", "Name", "Qualifikation",
                                          "KV-Lohn", "KV-Mehrlohn", "Kostenstellennummer", "Matchcode"};

// The lines of a text file (header and rows), for the work of both sides.
double zeilen(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    double n = 0;
    while (std::getline(in, line))
        ++n;
    return n;
}

// Static because forms::setBackend gets its address, so the object has to outlive every run.
forms::TestBackend& backend()
{
    static forms::TestBackend b;
    return b;
}

// Each benchmark calls this first, so any of them can run alone under a filter. The flag makes
// later calls return at once.
void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("CUSTRA_REGISTRY_DIR", (folder() + "registry").c_str(), 1);
    base::setLocale("de_AT");
    core::gProgName = "Zelm Custra";
    core::gEXEName = "Korvane";
    core::SetSettingsRoots();
    core::glStmPf = folder();
    core::glTmpPf = folder();
    lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
    backend().setFailureSink([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });
    forms::setBackend(&backend());
}

// The callers pass was = 1 with import false and was = 0 with import true; the two have to agree,
// because import only selects the form of the field list.
void run(std::int16_t was, const std::string& file, bool import)
{
    exim::ExImLauf l;
    l.KatalogLaden(300);
    l.was = was;
    l.ExImName = file;
    l.Caption = "Personal";
    if (import) {
        // An import pairs two names in each entry, as in "Name <==> Name", while an export lists
        // the bare field names.
        l.FeldListe.clear();
        for (const auto& f : kFelder)
            l.FeldListe.push_back(f + " <==> " + f);
    } else {
        l.FeldListe = kFelder;
    }
    exim::ImportOptionen o{};
    o[1] = -1;
    // The answer is supplied before the run starts, since nobody is there to press OK.
    backend().answerMsgBox(forms::vbOK);
    l.ExImDurchfuehren(o);
}

void BM_TextExport(benchmark::State& state)
{
    setUp();
    writePersonnel(kText);
    for (auto _ : state)
        run(1, folder() + "personal.txt", false);
    state.SetItemsProcessed(state.iterations() * kText);
    state.counters["work_rows"] = zeilen(folder() + "personal.txt");
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

// Times only the csv writing: the script measures itself and prints the seconds, which become the
// iteration time.
void BM_TextExport_PythonCsv(benchmark::State& state)
{
    setUp();
    // The same rows, each value as our export writes it.
    std::string rows = folder() + "rows.txt";
    {
        std::ofstream out(rows, std::ios::binary);
        for (const Person& p : people())
            out << p.nr << '\t' << p.betr << '\t' << p.name << '\t' << p.qual << '\t'
                << base::CStr(base::Variant(p.kvlo)) << '\t' << base::CStr(base::Variant(p.kvmlo)) << '\t' << p.ksnr
                << '\t' << p.match << '\n';
    }
    const std::string py = folder() + "csvpeer.py";
    // The rows are read and split before the script's clock starts, so only opening and writing
    // the output file count. The stream is a temporary and is closed before Python is started.
    std::ofstream(py) << "import csv, sys, time\n"
                         "rows = [l.rstrip('\\n').split('\\t') for l in open(sys.argv[1], encoding='cp1252')]\n"
                         "t = time.perf_counter()\n"
                         "with open(sys.argv[2], 'w', newline='', encoding='cp1252') as f:\n"
                         "  w = csv.writer(f, dialect='excel-tab', quoting=csv.QUOTE_NONE, escapechar='\\\\')\n"
                         "  w.writerow(['Personalnummer','Betrieb','Name','Qualifikation','KV-Lohn','KV-Mehrlohn',"
                         "'Kostenstellennummer','Matchcode'])\n"
                         "  w.writerows(rows)\n"
                         "print(time.perf_counter() - t)\n";
    for (auto _ : state) {
        FILE* p = popen(("/usr/bin/python3 '" + py + "' '" + rows + "' '" + folder() + "peer.txt'").c_str(), "r");
        char buf[64] = {0};
        // One byte of the buffer is kept free for the terminating zero set below.
        const std::size_t n = p ? std::fread(buf, 1, sizeof buf - 1, p) : 0;
        if (p)
            pclose(p);
        buf[n] = 0;
        // Takes effect through UseManualTime in the registration, which replaces the measured time
        // with this value in seconds.
        state.SetIterationTime(std::atof(buf));
    }
    state.SetItemsProcessed(state.iterations() * kText);
    state.counters["work_rows"] = zeilen(folder() + "peer.txt");
}
BENCHMARK(BM_TextExport_PythonCsv)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TextImport(benchmark::State& state)
{
    setUp();
    writePersonnel(kText);
    // The input is exported here and not taken from BM_TextExport, so this benchmark does not
    // depend on another having run.
    run(1, folder() + "personal.txt", false);
    for (auto _ : state) {
        state.PauseTiming();
        // Empties the personnel file before each import, with the clock stopped; otherwise a later
        // iteration would start with the people of the one before.
        writePersonnel(0);
        state.ResumeTiming();
        run(0, folder() + "personal.txt", true);
    }
    state.SetItemsProcessed(state.iterations() * kText);
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond);

void BM_XlsExport(benchmark::State& state)
{
    setUp();
    writePersonnel(kXls);
    // Nothing but the file name differs from the text export's call, so the ending is what selects
    // the workbook format.
    for (auto _ : state)
        run(1, folder() + "personal.xls", false);
    state.SetItemsProcessed(state.iterations() * kXls);
    // The rows of the workbook, read back.
    std::uint32_t rows = 0;
    // Cell rows count from 0, so the highest one plus 1 is the number of rows: last row 65,535
    // gives 65,536, headings included.
    for (const xls::Cell& c : xls::WorkbookReader(folder() + "personal.xls").readSheet(0).cells())
        rows = std::max(rows, c.row + 1);
    state.counters["work_rows"] = rows;
}
BENCHMARK(BM_XlsExport)->Unit(benchmark::kMillisecond);

#ifdef HAVE_XLSXWRITER
void BM_XlsxExport_libxlsxwriter(benchmark::State& state)
{
    setUp();
    double rows = 0;
    for (auto _ : state) {
        rows = 0;
        lxw_workbook* wb = workbook_new((folder() + "peer.xlsx").c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_format* text = workbook_add_format(wb);
        format_set_num_format(text, "@");
        for (std::size_t c = 0; c < kFelder.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), kFelder[c].c_str(), bold);
        for (int i = 0; i < kXls; ++i) {
            const Person& p = people()[std::size_t(i)];
            // Row 0 holds the headings, so person i goes to row i + 1.
            const lxw_row_t r = lxw_row_t(i + 1);
            worksheet_write_string(ws, r, 0, p.nr.c_str(), text);
            worksheet_write_string(ws, r, 1, p.betr.c_str(), text);
            worksheet_write_string(ws, r, 2, p.name.c_str(), text);
            worksheet_write_string(ws, r, 3, p.qual.c_str(), text);
            worksheet_write_number(ws, r, 4, p.kvlo, text);
            // A zero amount gets no cell, which happens for every ninth person (i = 0, 9, 18 and
            // so on).
            if (p.kvmlo != 0)
                worksheet_write_number(ws, r, 5, p.kvmlo, text);
            worksheet_write_string(ws, r, 6, p.ksnr.c_str(), text);
            worksheet_write_string(ws, r, 7, p.match.c_str(), text);
            rows = r + 1;
        }
        // Closing is what writes the file, so it belongs in the timed loop. It also frees the
        // workbook with its sheet and formats; none of these pointers may be used afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("libxlsxwriter failed");
    }
    state.SetItemsProcessed(state.iterations() * kXls);
    state.counters["work_rows"] = rows;
}
BENCHMARK(BM_XlsxExport_libxlsxwriter)->Unit(benchmark::kMillisecond);
#endif

void BM_XlsImport(benchmark::State& state)
{
    setUp();
    writePersonnel(kXls);
    // Exports its own workbook first. As in BM_TextImport, the personnel file is then emptied
    // outside the timing before each import.
    run(1, folder() + "personal.xls", false);
    for (auto _ : state) {
        state.PauseTiming();
        writePersonnel(0);
        state.ResumeTiming();
        run(0, folder() + "personal.xls", true);
    }
    state.SetItemsProcessed(state.iterations() * kXls);
}
BENCHMARK(BM_XlsImport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
