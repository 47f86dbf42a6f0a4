// Entry of Diagvel: hands over to the Qt backend, which runs the start
// (local profile or the file of the command line), registers the report file
// type with the desktop and runs the main window's events.
#include "diagnostics/CMainFrame.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/DiagvelStart.h"
#include "platform/files/Process.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The program folder is the one Diagvel was started from: the set-up's
    // link there, not the built file it points to.
    const fs::path program = files::startedProgramPath(argc > 0 ? argv[0] : "");
    const std::string folder = program.parent_path().string();
    // Started from the desktop the current folder is the user's: the
    // control file lies in the program folder then. A report file named
    // relative to the folder the program was started in stays that file.
    const fs::path started = fs::current_path(ec);
    if (!fs::exists("Diagvel.yqdini", ec) && !fs::exists("Diagvel.ini", ec) && !folder.empty())
        fs::current_path(folder, ec);
    diagnostics::CDiagvelDoc doc;
    doc.m_strProgramFolder = folder;
    std::unique_ptr<diagnostics::CMainFrame> frame;
    return qtbackend::run(argc, argv, [&] {
        std::vector<std::string> args = forms::commandArgs();
        for (std::string& a : args)
            if (!a.empty() && a[0] != '/' && !started.empty())
                a = (started / a).string();
        const bool ok = diagnostics::StartDiagvel(doc, frame, args);
        // The report file type is registered once the window stands: the
        // desktop's cache tools that it may start do not hold up the frame.
        diagnostics::RegisterReportFileType(diagnostics::RegistrationDataFolder(program.string()), program.string());
        if (!ok)
            forms::End();
    });
}
