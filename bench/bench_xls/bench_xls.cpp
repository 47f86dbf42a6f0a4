// Saving and loading the largest sheet an Excel 97 workbook holds: 65,536
// rows by 20 columns, half texts of 10 to 40 characters, half numbers.
// Our writer runs beside libxlsxwriter (constant-memory mode) writing the
// same cells, our reader beside FreeXL reading our file. A load's peak
// memory is measured in a process of its own (this program started again
// with --measure-load <file> <report>) and set against the file's size. The grid's
// save of 100,000 rows shows its refusal.
#include "platform/forms/Forms.h"
#include "platform/grid/Spread.h"
#include "platform/xls/Workbook.h"

#include <benchmark/benchmark.h>

#ifdef HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif
#ifdef HAVE_FREEXL
#include <freexl.h>
#endif

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Generates one reproducible set of cells and times several writers and readers on it, directly
// and through the grid. cells() and ourFile() build their data on first use and keep it for the
// process, so the load benchmarks all read the same file. The program also has a second mode:
// BM_LoadOurs calls loadInChild, which starts this executable again, and main then loads a single
// file and reports the memory mark before and after. The work_cells counters show that the
// compared programs handled the same number of cells.
extern char** environ;

namespace {

// Must be wider than 16 bits: a 16-bit row counter could never reach 65,536 and the loops would
// not end.
constexpr std::uint32_t kRows = 65536;
constexpr std::uint16_t kCols = 20;

// The cells: even columns texts of 10..40 characters, odd columns numbers.
struct Cells {
    // texts[k] and numbers[k] are neighbours in one row, with k = r * 10 + c / 2 for zero-based r
    // and even c. Row 2, column 6 gives k = 23.
    std::vector<std::string> texts;  // kRows * kCols / 2
    std::vector<double> numbers;
    Cells() {
        std::uint32_t seed = 4711;
        // Unsigned overflow wraps, so the sequence is the same on every run. The low bits of such
        // a generator repeat quickly, which is why the callers shift them away.
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        for (std::uint32_t r = 0; r < kRows; ++r)
            for (std::uint16_t c = 0; c < kCols; c += 2) {
                // The remainder is 0 to 30, so the length is 10 to 40.
                std::size_t len = 10 + (next() >> 8) % 31;
                std::string t;
                for (std::size_t i = 0; i < len; ++i) t.push_back(static_cast<char>('a' + (next() >> 10) % 26));
                texts.push_back(std::move(t));
                // After the shift the value is below 2^28, so the cast cannot turn it negative.
                // The largest number is 2,684,354.55.
                numbers.push_back(static_cast<double>(static_cast<std::int32_t>(next() >> 4)) / 100.0);
            }
    }
};
const Cells& cells() {
    static const Cells c;
    return c;
}

std::string folder() {
    static const std::string dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "custra-bench-xls").string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

xls::Workbook makeBook() {
    xls::Workbook book;
    book.sheets.emplace_back("Daten");
    xls::Sheet& s = book.sheets[0];
    // Texts average 25 characters in half of the cells, or 12.5 per cell, so 13 per cell lies just
    // above the expected total.
    s.reserve(kRows * kCols, kRows * kCols * 13);
    std::size_t k = 0;
    for (std::uint32_t r = 0; r < kRows; ++r)
        for (std::uint16_t c = 0; c < kCols; c += 2, ++k) {
            s.setText(r, c, cells().texts[k]);
            s.setNumber(r, static_cast<std::uint16_t>(c + 1), cells().numbers[k]);
        }
    return book;
}

// Written once per process, on the first call. Callers fetch the path before their timed loop to
// keep the writing out of the measurement.
const std::string& ourFile() {
    static const std::string path = [] {
        std::string p = folder() + "/ours.xls";
        xls::writeWorkbook(makeBook(), p);
        return p;
    }();
    return path;
}

// Returns the number of cells read, texts and numbers together; a complete file gives 1,310,720.
std::size_t loadOurs(const std::string& path) {
    xls::WorkbookReader reader(path);
    xls::Sheet sheet = reader.readSheet(0);
    return sheet.cells().size();
}

void BM_SaveOurs(benchmark::State& state) {
    xls::Workbook book = makeBook();
    const std::string path = folder() + "/save.xls";
    for (auto _ : state) xls::writeWorkbook(book, path);
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    // Counts what really reached the file, after the timing has ended.
    state.counters["work_cells"] = static_cast<double>(loadOurs(path));  // read back
}
BENCHMARK(BM_SaveOurs)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef HAVE_XLSXWRITER
void BM_SaveXlsxwriterConstantMemory(benchmark::State& state) {
    const std::string path = folder() + "/peer.xlsx";
    double written = 0;
    for (auto _ : state) {
        // Reset per iteration, so the counter describes one workbook and not the sum of three.
        written = 0;
        lxw_workbook_options options{};
        // In this mode libxlsxwriter keeps only the current row in memory, so the cells must be
        // written row by row, as the loops below do.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = nullptr;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Daten");
        std::size_t k = 0;
        for (std::uint32_t r = 0; r < kRows; ++r)
            for (std::uint16_t c = 0; c < kCols; c += 2, ++k) {
                written += worksheet_write_string(ws, r, c, cells().texts[k].c_str(), nullptr) == LXW_NO_ERROR;
                written += worksheet_write_number(ws, r, static_cast<lxw_col_t>(c + 1), cells().numbers[k], nullptr) ==
                           LXW_NO_ERROR;
            }
        // Closing assembles the file and frees the workbook, so it belongs inside the timed loop.
        if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["work_cells"] = written;
}
BENCHMARK(BM_SaveXlsxwriterConstantMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// The high-water mark of this process's resident memory (KB).
long highWaterKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    // Other lines do not match the format and leave kb at -1, which is also the result if the
    // entry is absent.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// Runs this program again to load path; its resident memory before and
// after the load (KB), or -1 when that fails.
std::pair<long, long> loadInChild(const std::string& path) {
    const std::string out = folder() + "/peak.txt";
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // argv needs writable character pointers, so the arguments live in local strings that outlast
    // the spawn call.
    std::string flag = "--measure-load", file = path, report = out;
    char* argv[] = {self.data(), flag.data(), file.data(), report.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return {-1, -1};
    int status = 0;
    // The child exits with 0 only if it read the full number of cells, so an incomplete load also
    // ends as -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, -1};
    long before = -1, after = -1;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        // Resets both values, as the first may already have been read when the second is missing.
        if (std::fscanf(f, "%ld %ld", &before, &after) != 2) before = after = -1;
        std::fclose(f);
    }
    return {before, after};
}

void BM_LoadOurs(benchmark::State& state) {
    const std::string& path = ourFile();
    std::size_t n = 0;
    for (auto _ : state) n = loadOurs(path);
    state.counters["work_cells"] = static_cast<double>(n);
    const double fileKb = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
    // A fresh process is needed because the mark never falls, and here it already includes the
    // generated cells and earlier loads.
    const auto [before, after] = loadInChild(path);
    if (before < 0) state.SkipWithError("the measuring process failed");
    state.counters["file_MB"] = fileKb * 1024 / 1e6;
    // The marks are in units of 1024 bytes: a rise of 50,000 gives 51.2 MB.
    state.counters["load_peak_MB"] = static_cast<double>(after - before) * 1024 / 1e6;
    state.counters["load_peak_per_file_size"] = static_cast<double>(after - before) / fileKb;
}
BENCHMARK(BM_LoadOurs)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef HAVE_FREEXL
void BM_LoadFreeXLOurFile(benchmark::State& state) {
    const std::string& path = ourFile();
    std::size_t texts = 0, read = 0;
    for (auto _ : state) {
        const void* handle = nullptr;
        if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
            state.SkipWithError("FreeXL cannot open our file");
            break;
        }
        freexl_select_active_worksheet(handle, 0);
        unsigned rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(handle, &rows, &cols);
        texts = read = 0;
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK || v.type == FREEXL_CELL_NULL) continue;
                ++read;
                // Counts only texts held in the shared string table; the check after the loop
                // expects 655,360 of them.
                texts += v.type == FREEXL_CELL_SST_TEXT;
            }
        freexl_close(handle);
    }
    if (texts != std::size_t(kRows) * kCols / 2) state.SkipWithError("FreeXL read other cells");
    state.counters["work_cells"] = static_cast<double>(read);
}
BENCHMARK(BM_LoadFreeXLOurFile)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

class Host : public forms::Form {
public:
    Host() : Form("Host") {}
    grid::Spread SS{this, "SS", {0, 0, 15000, 9000}};
};

// Grid columns and rows start at 1, so texts fall in odd columns and numbers in even ones.
void fillGrid(grid::Spread& g, std::int32_t rows) {
    g.setMaxCols(kCols);
    g.setMaxRows(rows);
    g.setCol(-1), g.setRow(-1);
    std::size_t k = 0;
    for (std::int32_t r = 1; r <= rows; ++r)
        for (std::int32_t c = 1; c <= kCols; c += 2, ++k) {
            // 100,000 rows need 1,000,000 pairs but only 655,360 exist, so from row 65,537 on the
            // values start over.
            std::size_t i = k % cells().texts.size();
            g.SetText(c, r, base::Variant(cells().texts[i]));
            g.SetText(c + 1, r, base::Variant(cells().numbers[i]));
        }
    for (std::int32_t c = 2; c <= kCols; c += 2) {
        g.setCol(c), g.setRow(-1);
        g.setCellType(grid::CellTypeFloat);
    }
}

void BM_GridExportToExcel(benchmark::State& state) {
    Host h;
    fillGrid(h.SS, kRows);
    const std::string path = folder() + "/grid.xls";
    for (auto _ : state)
        if (!h.SS.ExportToExcel(path, "Daten", "")) state.SkipWithError(h.SS.ExcelError().c_str());
}
BENCHMARK(BM_GridExportToExcel)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GridImportExcelSheet(benchmark::State& state) {
    Host h;
    const std::string& path = ourFile();
    for (auto _ : state) {
        std::vector<std::string> list;
        std::int16_t count = 0, handle = 0;
        // The handle filled in by the first call is what the second needs; || skips the import if
        // listing fails.
        if (!h.SS.GetExcelSheetList(path, list, count, "", handle, true) || !h.SS.ImportExcelSheet(handle, 0))
            state.SkipWithError(h.SS.ExcelError().c_str());
    }
}
BENCHMARK(BM_GridImportExcelSheet)->Unit(benchmark::kMillisecond)->Iterations(2);

// Here success is the error: the export must return false, and its message becomes the label.
void BM_GridSave100000RowsIsRefused(benchmark::State& state) {
    Host h;
    fillGrid(h.SS, 100000);
    const std::string path = folder() + "/zu-gross.xls";
    for (auto _ : state)
        if (h.SS.ExportToExcel(path, "Daten", "")) state.SkipWithError("100,000 rows were saved");
    state.SetLabel(h.SS.ExcelError());
}
BENCHMARK(BM_GridSave100000RowsIsRefused)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Checked before the benchmark library sees the arguments, so the child runs no benchmarks.
    if (argc == 4 && std::strcmp(argv[1], "--measure-load") == 0) {
        const long before = highWaterKb();
        // The sheet is already freed when the second mark is read, but the mark keeps the peak.
        const bool whole = loadOurs(argv[2]) == std::size_t(kRows) * kCols;
        const long after = highWaterKb();
        FILE* out = std::fopen(argv[3], "w");
        if (!out) return 1;
        std::fprintf(out, "%ld %ld\n", before, after);
        std::fclose(out);
        return whole ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
