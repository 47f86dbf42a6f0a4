// A program run of the office tests: converts the RTF file argv[1] into a
// Word file in the folder argv[2] in the kept office, writes the office's
// process id, then ends ("ende") or waits until it is killed ("warten").
#include "platform/base/Error.h"
#include "platform/files/Office.h"

#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    files::OfficeJob job;
    job.source = argv[1];
    job.filter = "doc:MS Word 97";
    job.outDir = std::string(argv[2]) + "/aus";
    job.profile = std::string(argv[2]) + "/profil";
    try {
        files::convertInKeptOffice(job, {"nicht da", "kein Ergebnis", "zu langsam"}, "OfficeRun");
    } catch (const base::RuntimeError& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), e.description().c_str());
        return 1;
    }
    std::printf("%d\n", files::keptOfficeProcess());
    std::fflush(stdout);
    if (std::string(argv[3]) == "warten")
        for (;;)
            ::pause();
    return 0;
}
