#include "platform/files/Office.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/Process.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace files {

std::string officeProgram()
{
    std::string p = findInPath("soffice");
    return p.empty() ? findInPath("libreoffice") : p;
}

std::string officeProgramFolder()
{
    const std::string p = officeProgram();
    if (p.empty())
        return {};
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    return ec ? std::string() : real.parent_path().string();
}

PrivateFolder::PrivateFolder(const std::string& prefix)
{
    std::string pattern = tempFolder() + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw base::RuntimeError(75, "Kein temporärer Ordner: " + pattern, "PrivateFolder");
    path_ = pattern;
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string convertWithOffice(const OfficeJob& job, const OfficeTexts& texts, const std::string& errorSource)
{
    const std::string program = officeProgram();
    if (program.empty())
        throw base::RuntimeError(429, texts.notInstalled, errorSource);
    std::vector<std::string> args{"-env:UserInstallation=" + fileUri(fs::absolute(job.profile).string()),
                                  "--headless", "--norestore", "--nologo", "--nolockcheck"};
    if (!job.inFilter.empty())
        args.push_back("--infilter=" + job.inFilter);
    // An absolute source: a name starting with "-" is never read as an option.
    args.insert(args.end(), {"--convert-to", job.filter, "--outdir", job.outDir, fs::absolute(job.source).string()});
    const ProcessOutput run = runAndRead(program, args, job.timeoutMs);
    const std::string ext = job.filter.substr(0, job.filter.find(':'));
    const std::string made = job.outDir + "/" + fs::path(job.source).stem().string() + "." + ext;
    std::error_code ec;
    if (!run.ok() || !fs::is_regular_file(made, ec))
        throw base::RuntimeError(75, run.timedOut ? texts.tooSlow : texts.noOutput, errorSource);
    return made;
}

void replaceWithFile(const std::string& made, const std::string& target, const std::string& errorSource)
{
    writeFileReplacingWith(target, [&](const std::string& temp) {
        std::error_code ec;
        fs::copy_file(made, temp, fs::copy_options::overwrite_existing, ec);
        if (ec)
            throw base::RuntimeError(75, "Die Datei '" + target + "' kann nicht geschrieben werden: " + ec.message(),
                                     errorSource);
    });
}

} // namespace files
