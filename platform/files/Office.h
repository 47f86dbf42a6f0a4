// Document conversions by LibreOffice run headless. Every run has a profile
// folder of its own (the user's running office would otherwise take the
// job, and its settings and recovery stay untouched) and writes into an
// output folder of its own; the program gets an argument vector, never a
// shell. Conversions that come again and again go to one office kept for
// the program run, which spares each of them the office's start.
#pragma once

#include <string>

namespace files {

// The LibreOffice program in PATH ("" none).
std::string officeProgram();
// The folder of the installed program with links resolved ("" none).
std::string officeProgramFolder();

// A folder made for one job (mode 0700, unpredictable name under the
// temporary folder); removed with its content when the object ends.
class PrivateFolder {
public:
    // Throws base::RuntimeError 75 when the folder cannot be made.
    explicit PrivateFolder(const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

struct OfficeJob {
    std::string source;   // the file to convert
    std::string filter;   // the --convert-to argument: "rtf", "doc:MS Word 97"
    std::string inFilter; // the --infilter argument; "" lets LibreOffice choose
    std::string outDir;   // where the result goes (LibreOffice makes it)
    std::string profile;  // the run's profile folder
    int timeoutMs = 120000;
};

// What a failed conversion reports: its number 75 and text "what".
struct OfficeTexts {
    std::string notInstalled; // number 429
    std::string noOutput;     // LibreOffice ended without writing the result
    std::string tooSlow;      // it was stopped at the time limit
};

// Runs the job and returns the path of the file written: outDir, the
// source's name without its extension, the filter's extension. Failures
// throw base::RuntimeError with the texts and errorSource as its source.
std::string convertWithOffice(const OfficeJob& job, const OfficeTexts& texts, const std::string& errorSource);

// As convertWithOffice, in the office kept for the program run: started by
// the first such job (on the user's profile kept in the cache folder,
// $XDG_CACHE_HOME/custra/office, made anew for another LibreOffice version
// or when no office starts on it; on a profile of its own for the run while
// another run's kept office uses that one; job.profile serves only the
// fallback), it converts one job at a time and ends with
// the program, also with a killed one. An office found ended before a job
// is replaced; one that ends during a job, or that cannot be kept (no UNO
// bridge for Python), leaves the job to convertWithOffice, as does a
// filter that names no export filter ("rtf" alone). A job over its time
// limit ends the kept office and fails with texts.tooSlow.
std::string convertInKeptOffice(const OfficeJob& job, const OfficeTexts& texts, const std::string& errorSource);

// The process id of the kept office; 0 while none runs.
int keptOfficeProcess();

// Puts the file made (anywhere, also on another file system) in place of
// target: copied beside it and renamed over it, so an existing target is
// replaced only once its successor is whole. A failure throws
// base::RuntimeError (75 with errorSource when the copy fails, else the
// number of the failed step); target then stays as it was.
void replaceWithFile(const std::string& made, const std::string& target, const std::string& errorSource);

} // namespace files
