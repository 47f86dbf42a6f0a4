// The start of the diagnostics program: the report file type registered
// with the desktop (its MIME type and the program's desktop entry, at every
// start), the local profile or the file of the command line, and the main
// window shown maximized. A start that cannot show a report ends the
// program.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace diagnostics {

class CDiagvelDoc;
class CMainFrame;

inline constexpr const char* reportMimeType = "application/x-zelm-diagvel-report";

// Writes the shared-mime-info package of ".yq4d" and the desktop entry
// that opens such files with program into dataFolder ("mime/packages",
// "applications"); files already holding the same text are left alone.
// Where a file was written, or the desktop's cache of its folder
// (mime.cache, mimeinfo.cache) is missing or older than it,
// update-mime-database or update-desktop-database is started for that
// folder when it is on PATH, without waiting for it; toolsStarted, when
// given, gets the names of those started. False when a file cannot be
// written.
bool RegisterReportFileType(const std::string& dataFolder, const std::string& program,
                            std::vector<std::string>* toolsStarted = nullptr);
// The data folder of the registration: the system's for an installation
// for all users (program under /usr or /opt), else the user's
// ($XDG_DATA_HOME or ~/.local/share).
std::string RegistrationDataFolder(const std::string& program);

// Runs the start: args are the command line after the program name (no
// argument: the local profile; a file: that file). False when the program
// must end (no control file, a refused or damaged file).
bool StartDiagvel(CDiagvelDoc& doc, std::unique_ptr<CMainFrame>& frame, const std::vector<std::string>& args);

} // namespace diagnostics
