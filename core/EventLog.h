// The event ring log (Startprotokoll): a file of 256-byte records, record 1
// the ring header, records 2 up to the ring limit the entries, each with
// the event code, two caller texts and a snapshot of machine, user and
// program. The diagnostics program mails it for support; nothing here
// reads it back.
//
// The texts of an entry are enciphered with a key built at run time. That
// is obfuscation for a format other tools read, not protection: anyone
// with the program can read the user and computer names.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Event codes written by the system.
inline constexpr std::int32_t kEventUpdateGestartet = 601;
inline constexpr std::int32_t kEventFehlerdialogGeladen = 705;
inline constexpr std::int32_t kEventFehlerdialogTaste = 706;

// Appends an entry to the program log <program folder>/<program id>.INT
// (programLog) or to the project log <AktProjekt>.INT; with no project
// open, project events go to the program log. True when the entry and the
// ring header were written. Failures are silent (a message only in a
// development run).
bool LogEvent(std::int32_t code, const std::string& text1, const std::string& text2, bool programLog);

// The ring limit: MaxLogEntries of the machine-wide Common key (default
// 2000), at least 1000.
std::int32_t LogEventRingLimit();

// The path of the program log and of the project log (empty when no
// project is open). The program log lies in the program's folder; without
// one, in glExePf, else in the user's data folder.
std::string ProgramLogPath();
std::string ProjectLogPath();

// The factor of the check value and the 511-character key, for readers of
// the log (the diagnostics program and the tests).
inline constexpr std::int32_t kLogEventCheckFactor = 7;
std::string LogEventKey();

} // namespace core
