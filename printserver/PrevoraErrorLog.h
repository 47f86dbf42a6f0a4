// The print server's error log PREVORAErrors.log: one line per reported
// error, ANSI, CR LF, appended under a lock that all our processes honour;
// kept to its last MaxErrorLogSize + 1 bytes by writing the tail into a copy
// that is renamed over the log while the lock is held. The log never reports
// a failure of its own.
//
// Line: "<short date>; <time>; Fehler: <number>; [Modul: <module>; ][Beschreibung: <description>]"
#pragma once

#include <cstdint>
#include <string>

namespace prevora {

// The log's path: PREVORAErrors.log in the folder of the print server's
// library file, unless set.
std::string ErrorLogPath();
// Sets the log's path (empty: back to the library's folder).
void SetErrorLogPath(const std::string& path);

// The line for one error, without its CR LF.
std::string ErrorLogLine(std::int32_t number, const std::string& modul, const std::string& description);

// Appends the line and trims the log to maxSize + 1 bytes.
void AppendErrorLog(const std::string& path, std::int32_t number, const std::string& modul,
                    const std::string& description, std::int32_t maxSize);

} // namespace prevora
