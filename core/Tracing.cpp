// Tracing into TraceLog.log and the global error message.
#include "core/Tracing.h"

#include "core/RegAccess.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"

#include <fcntl.h>
#include <unistd.h>

namespace core {

// The level and method flags answer the trace tests, while glTraceOpen alone decides whether
// TraceWrite writes. They can differ: with level 2 and an empty TraceLogFile, IsTracing() is true
// but no line is written.
std::int16_t glTraceLevel = 0;
bool glTraceMethods = false;
bool glTraceOpen = false;

namespace {

// -1 while no log is open. InitTracing sets it before glTraceOpen, so an open state comes with a
// valid descriptor.
int glTraceFile = -1;  // descriptor of the open log

const std::string kStars(32, '*');

// Puts the whole trace state back to off. The descriptor is tested first because InitTracing also
// comes here when the open failed or a setting could not be read, before there is anything to
// close.
void tracingAus()
{
    if (glTraceFile >= 0)
        ::close(glTraceFile);
    glTraceFile = -1;
    glTraceOpen = false;
    glTraceLevel = 0;
    glTraceMethods = false;
}

// Whole-number reading of a setting: 13 for a text that is no number.
std::int32_t zahlVon(const base::Variant& v) { return base::CLng(v); }

// Builds the line that both the session header and the session footer carry, so the two can be
// matched in a log holding several sessions.
std::string programmZeile()
{
    const forms::AppObject& app = forms::App();
    std::string version = std::to_string(app.Major) + "." + std::to_string(app.Minor) + "." +
                          std::to_string(app.Revision);
    std::string pfad = app.Path;
    // Drops trailing slashes but keeps a lone "/": "/opt/app//" becomes "/opt/app", and the root
    // stays "/".
    while (pfad.size() > 1 && pfad.back() == '/')
        pfad.pop_back();
    return lang::YQ4AllgemCls::S_ErsetzeMehrfach(
        "Program={1}; Version={2}; Path={3}; ThreadID={4}",
        std::vector<base::Variant>{base::Variant(app.EXEName), base::Variant(version), base::Variant(pfad),
                                   base::Variant(static_cast<std::int32_t>(::getpid()))});
}

} // namespace

// Reads the settings in order of need: without a valid level neither the method flag nor the file
// name is looked at.
void InitTracing()
{
    glTraceOpen = false;
    try {
        std::string key = Programmschlüssel + "\\Tracing";
        // The default -1 lies outside 1 to 3, so a missing value ends in the return below and
        // leaves tracing off.
        std::int32_t level = zahlVon(Reg_GetValue(HKEY_CURRENT_USER, key, "TraceLevel", base::Variant(std::int32_t(-1))));
        if (level < 1 || level > 3)
            return;
        glTraceLevel = static_cast<std::int16_t>(level);
        // Any number other than 0 switches the method lines on.
        glTraceMethods = zahlVon(Reg_GetValue(HKEY_CURRENT_USER, key, "TraceMethods", base::Variant(std::int32_t(0)))) != 0;
        std::string datei = base::CStr(Reg_GetValue(HKEY_CURRENT_USER, key, "TraceLogFile", base::Variant("")));
        if (datei.empty())
            return;  // level and method flags stay set; nothing is written
        // An existing log is kept and extended, since nothing truncates it. O_CLOEXEC keeps
        // programs started by this process from inheriting the descriptor.
        int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            tracingAus();
            return;
        }
        // Both must be set before the header lines, because TraceWrite returns at once while
        // glTraceOpen is false.
        glTraceFile = fd;
        glTraceOpen = true;
        TraceWrite("", kStars);
        TraceWrite("", "* NEW SESSION");
        TraceWrite("", kStars);
        TraceWrite("", programmZeile());
    } catch (const base::RuntimeError&) {
        tracingAus();  // an unexpected error switches tracing off without a message
    }
}

void EndTracing()
{
    // Without an open log, or on a second call, there is nothing to finish.
    if (!glTraceOpen || glTraceFile < 0)
        return;
    // The footer has to be written before glTraceOpen is cleared below, or TraceWrite would drop
    // it.
    TraceWrite("", programmZeile());
    TraceWrite("", kStars);
    TraceWrite("", "* END SESSION");
    TraceWrite("", kStars);
    ::fdatasync(glTraceFile);
    ::close(glTraceFile);
    // The system may hand the closed number to another file, so it must not stay here for a later
    // close or write.
    glTraceFile = -1;
    glTraceOpen = false;
}

void TraceWrite(const std::string& modul, const std::string& text)
{
    if (!glTraceOpen)
        return;
    // Concatenated rather than filled in, so that placeholders inside the
    // texts stay as they are.
    std::string zeile = base::CStr(base::Variant::date(base::Now())) + " - " +
                        std::to_string(static_cast<std::int32_t>(base::tickCount())) + " - " +
                        std::to_string(::getpid()) + " - " + modul + ": " + text + "\r\n";
    // Converted before writing so that the size passed on counts the ANSI bytes, not the UTF-8
    // ones. The whole line goes out in one call, which keeps its parts together when other
    // processes append too.
    std::string bytes = base::toAnsi(zeile);
    // The file is opened for appending: each write lands at the current end.
    ssize_t n = ::write(glTraceFile, bytes.data(), bytes.size());
    (void)n;  // a failing write is ignored
}

// The template is filled before TraceWrite looks at glTraceOpen, so a direct call pays for the
// filling even with the log closed. TraceIf1 avoids this when its test fails.
void TraceWrite1(const std::string& modul, const std::string& tmpl, const base::Variant& a1)
{
    TraceWrite(modul, lang::YQ4AllgemCls::S_ErsetzeMehrfach(tmpl, std::vector<base::Variant>{a1}));
}

void TraceWrite2(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2)
{
    TraceWrite(modul, lang::YQ4AllgemCls::S_ErsetzeMehrfach(tmpl, std::vector<base::Variant>{a1, a2}));
}

void TraceWrite3(const std::string& modul, const std::string& tmpl, const std::string& a1, const base::Variant& a2,
                 const std::string& a3)
{
    TraceWrite(modul, lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                          tmpl, std::vector<base::Variant>{base::Variant(a1), a2, base::Variant(a3)}));
}

void TraceWrite4(const std::string& modul, const std::string& tmpl, const std::string& a1, const base::Variant& a2,
                 const std::string& a3, const base::Variant& a4)
{
    TraceWrite(modul, lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                          tmpl, std::vector<base::Variant>{base::Variant(a1), a2, base::Variant(a3), a4}));
}

bool IsTraceMethods() { return glTraceMethods; }
bool IsTracing() { return glTraceLevel > 0; }
bool IsTraceLevel2() { return glTraceLevel > 1; }
// Equality is enough because InitTracing accepts no level above 3.
bool IsTraceLevel3() { return glTraceLevel == 3; }

// Maps the test number to the flags. At level 2, tests 2 and 3 hold and 4 does not; test 1 depends
// on glTraceMethods alone, whatever the level.
bool IsTraceEnabled(std::int32_t test)
{
    switch (test) {
    case 1: return IsTraceMethods();
    case 2: return IsTracing();
    case 3: return IsTraceLevel2();
    case 4: return IsTraceLevel3();
    default: return false;
    }
}

void TraceIf(const std::string& modul, const std::string& text, std::int32_t test)
{
    if (IsTraceEnabled(test))
        TraceWrite(modul, text);
}

void TraceIf1(const std::string& modul, const std::string& tmpl, const base::Variant& a1, std::int32_t test)
{
    if (IsTraceEnabled(test))
        TraceWrite1(modul, tmpl, a1);
}

void TraceIf2(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2,
              std::int32_t test)
{
    if (IsTraceEnabled(test))
        TraceWrite2(modul, tmpl, a1, a2);
}

void TraceIf3(const std::string& modul, const std::string& tmpl, const base::Variant& a1, const base::Variant& a2,
              const base::Variant& a3, std::int32_t test)
{
    // TraceWrite3 takes its first and third argument as text, hence the conversions; they run only
    // when the test holds.
    if (IsTraceEnabled(test))
        TraceWrite3(modul, tmpl, base::CStr(a1), base::Variant(base::CStr(a2)), base::CStr(a3));
}

void GlobalErrorMessage(std::int32_t errNumber, const std::string& errDescription, const std::string& modul)
{
    // Traced before the box is shown, so the log has the error even while the box is still waiting
    // for an answer.
    TraceIf3("BIBModul01", "GlobalErrorMessage: ErrorNumber={1}; ErrorDescription={2}; Module={3}",
             base::Variant(std::to_string(errNumber)), base::Variant(errDescription), base::Variant(modul), 2);
    const lang::YQ4SpracheCls& sprache = lang::Sprache();
    // Gives the heading, a blank line, the description, another blank line, then the number and
    // the module on a line each, every label followed by a colon.
    std::string text = sprache.ResS(17205) + ":\r\n\r\n" + errDescription + "\r\n\r\n" + sprache.ResS(17200) + ": " +
                       std::to_string(errNumber) + "\r\n" + sprache.ResS(16775) + ": " + modul;
    lang::showMessageBox(text, lang::vbCritical | lang::vbOKOnly, "Error");
}

} // namespace core
