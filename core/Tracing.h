// Tracing into TraceLog.log and the global error message.
//
// Tracing is switched on by the values TraceLevel (1..3), TraceMethods and
// TraceLogFile of the program key's subkey Tracing. States: off (start, and
// after any failure of InitTracing) -> open (InitTracing found a level and
// opened the file) -> closed (EndTracing; nothing more is written).
//
// Every line is "{date time} - {ticks} - {thread} - {module}: {text}" in the
// ANSI code page, ending in CR LF, appended at the current end of the file
// (the file is shared, so other processes may append between two lines).
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <string>

namespace core {

// Trace state of the process.
extern std::int16_t glTraceLevel;  // 0 off, 1 to 3
extern bool glTraceMethods;        // method entry and exit lines
extern bool glTraceOpen;           // the log is open

// Reads the Tracing values and opens the log; writes the session header.
// Any failure leaves tracing off without a message.
void InitTracing();
// Writes the session footer and closes the log; tracing is off afterwards.
void EndTracing();

// Appends one line when the log is open.
void TraceWrite(const std::string& modul, const std::string& text);
// The template's "{1}".."{4}" filled with the arguments ("¶" becomes CR LF).
void TraceWrite1(const std::string& modul, const std::string& tmpl, const base::Variant& a1);
void TraceWrite2(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2);
void TraceWrite3(const std::string& modul, const std::string& tmpl, const std::string& a1, const base::Variant& a2,
                 const std::string& a3);
void TraceWrite4(const std::string& modul, const std::string& tmpl, const std::string& a1, const base::Variant& a2,
                 const std::string& a3, const base::Variant& a4);

// Trace tests: 1 methods, 2 any level, 3 level 2 or more, 4 level 3; any
// other number never holds.
bool IsTraceEnabled(std::int32_t test);
bool IsTraceMethods();
bool IsTracing();
bool IsTraceLevel2();
bool IsTraceLevel3();

// The writers above when the test holds.
void TraceIf(const std::string& modul, const std::string& text, std::int32_t test);
void TraceIf1(const std::string& modul, const std::string& tmpl, const base::Variant& a1, std::int32_t test);
void TraceIf2(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2,
              std::int32_t test);
void TraceIf3(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2,
              const base::Variant& a3, std::int32_t test);

// Traces an unexpected error (under any trace level) and shows it in a
// message box built from language texts 17205, 17200 and 16775, titled
// "Error". The caller decides how to go on.
void GlobalErrorMessage(std::int32_t errNumber, const std::string& errDescription, const std::string& modul);

} // namespace core
