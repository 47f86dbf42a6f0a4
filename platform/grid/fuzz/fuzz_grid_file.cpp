// Feeds arbitrary bytes to the grid's own file loader: every input must end
// with a loaded grid within the file's limits or a refusal, never a crash,
// a hang or a sanitizer report.
#include "platform/forms/Form.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static forms::TestBackend* backend = new forms::TestBackend();
    static forms::Form* host = new forms::Form("Host");
    static grid::Spread* grid = new grid::Spread(host, "SS", {0, 0, 6000, 3000});
    static const std::string path = "/tmp/fuzz_grid_" + std::to_string(::getpid()) + ".SBSt";
    (void)backend;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (grid->LoadFromFile(path)) {
        if (grid->MaxCols() > 16384 || grid->MaxRows() > 1048576) std::abort();
        // What loaded saves again.
        grid->SaveToFile(path);
    }
    return 0;
}
