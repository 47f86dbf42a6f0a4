// The event ring log.
//
// Record 1 (ring header): 256 bytes, only the i32 at offset 4 is used: the
// number of the record written last. Records 2..limit (LogEventSatz),
// little-endian, texts single-byte ANSI, left-aligned, blank-padded:
//   off  size  content
//     0   4   event code
//     4   4   day number of today (EDate2Num of "dd.mm.yyyy")
//     8   4   time number of now (Time2Num of "hh:mm:ss")
//    12   4   tick count in milliseconds
//    16   4   flags: 1 instance count > 0, 2 administrator
//    20   4   platform id (2)
//    24   4   major version of the kernel
//    28   4   minor version
//    32   4   build (the kernel's patch level)
//    36   4   check value: sum of the 256 plain bytes (check field 0) x 7
//    40  60   text 1            enciphered
//   100  50   text 2            enciphered
//   150  10   reserved, blanks  enciphered
//   160  14   "V 4.00.012"      enciphered
//   174  30   user name         enciphered
//   204  16   computer name     enciphered
//   220   4   processes of the program in all sessions (16-bit, widened)
//   224  32   zero bytes
// The header is rewritten whole with only its offset 4 changed; both writes
// happen under an exclusive lock of the header record.
#include "core/EventLog.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"
#include "platform/files/Paths.h"
#include "platform/forms/Runtime.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace core {

namespace {

constexpr std::size_t kSatz = 256;

void putI32(std::string& rec, std::size_t off, std::int32_t v)
{
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        rec[off + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int32_t getI32(const std::string& rec, std::size_t off)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(rec[off + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// An ANSI text cut or padded with blanks to width, written at off.
void putText(std::string& rec, std::size_t off, std::size_t width, const std::string& utf8)
{
    std::string ansi = base::toAnsi(utf8);
    ansi.resize(width, ' ');
    rec.replace(off, width, ansi);
}

struct OsVersion {
    std::int32_t platform = 2;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t build = 0;
};

// The kernel release "6.1.0-18-amd64" as major 6, minor 1, build 0.
OsVersion osVersion()
{
    OsVersion v;
    utsname u{};
    if (uname(&u) == 0)
        std::sscanf(u.release, "%d.%d.%d", &v.major, &v.minor, &v.build);
    return v;
}

std::string computerName()
{
    char buf[261] = {};
    gethostname(buf, sizeof buf - 1);
    return addon::QPTrim(buf);
}

std::string userName()
{
    if (passwd* pw = getpwuid(geteuid()))
        return addon::QPTrim(pw->pw_name);
    return {};
}

std::string versionText()
{
    const forms::AppObject& app = forms::App();
    char buf[32];
    std::snprintf(buf, sizeof buf, "V %d.%02d.%03d", app.Major, app.Minor, app.Revision);
    return buf;
}

std::string zweistellig(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

} // namespace

std::string LogEventKey()
{
    std::string key;
    key.reserve(511);
    std::uint32_t x = 0x5A454C4Du;  // the seed of the log key
    for (int i = 0; i < 511; ++i) {
        x = x * 214013u + 2531011u;
        key.push_back(static_cast<char>(32 + (x >> 16) % 223));  // codes 32..254
    }
    return key;
}

std::int32_t LogEventRingLimit()
{
    base::Variant v = Reg_GetValue(HKEY_LOCAL_MACHINE, Common, "MaxLogEntries", base::Variant("2000"));
    std::int32_t limit = 0;
    std::string text = base::CStr(v);
    if (base::IsNumeric(base::Variant(text))) {
        double d = base::CDbl(base::Variant(text));
        if (d > INT32_MAX)
            limit = INT32_MAX;
        else if (d > 0)
            limit = base::CLng(base::Variant(d));
    }
    return limit < 1000 ? 1000 : limit;
}

std::string ProgramLogPath()
{
    // Tools and tests that never set the program's path still get a log in a
    // fixed place, never in whatever the current folder happens to be.
    std::string folder = forms::App().Path;
    if (folder.empty())
        folder = glExePf;
    if (folder.empty())
        folder = files::userDataFolder();
    return files::joinPath(folder, gEXEName + ".INT");
}

std::string ProjectLogPath()
{
    if (AktProjekt.empty())
        return {};
    return AktProjekt + ".INT";
}

bool LogEvent(std::int32_t code, const std::string& text1, const std::string& text2, bool programLog)
{
    try {
        const std::string key = LogEventKey();
        OsVersion os = osVersion();
        std::string computer = computerName();
        std::string user = userName();
        std::int32_t limit = LogEventRingLimit();

        std::string rec(kSatz, '\0');
        putI32(rec, 0, code);
        base::DateParts now = base::splitDate(base::Now());
        putI32(rec, 4,
               addon::EDate2Num(zweistellig(now.day) + "." + zweistellig(now.month) + "." + std::to_string(now.year)));
        putI32(rec, 8,
               addon::Time2Num(zweistellig(now.hour) + ":" + zweistellig(now.minute) + ":" + zweistellig(now.second)));
        putI32(rec, 12, static_cast<std::int32_t>(base::tickCount()));
        // Linux executables carry no ".exe": the program is counted by its own name.
        std::int32_t instanzen = TSGetProcInstances(gEXEName.c_str());
        putI32(rec, 220, instanzen);
        std::int32_t flags = 0;
        if (instanzen > 0)
            flags += 1;
        if (IsUserAdministrator() != 0)
            flags += 2;
        putI32(rec, 16, flags);
        putI32(rec, 20, os.platform);
        putI32(rec, 24, os.major);
        putI32(rec, 28, os.minor);
        putI32(rec, 32, os.build);
        putText(rec, 40, 60, text1);
        putText(rec, 100, 50, text2);
        putText(rec, 150, 10, "");
        putText(rec, 160, 14, versionText());
        putText(rec, 174, 30, user);
        putText(rec, 204, 16, computer);

        // The check value over the byte image as written, texts plain.
        SAFEARRAY* image = nullptr;
        std::int32_t check = -1;
        if (BufferToByteArray(rec.data(), kSatz, &image) == 1) {
            std::int32_t sum = 0;
            const auto* bytes = static_cast<const unsigned char*>(image->data);
            for (std::size_t i = 0; i < kSatz; ++i)
                sum += bytes[i];
            check = sum * kLogEventCheckFactor;
            SafeArrayDestroy(image);
        }
        putI32(rec, 36, check);

        for (auto [off, width] : {std::pair{40, 60}, {100, 50}, {150, 10}, {160, 14}, {174, 30}, {204, 16}}) {
            std::string field = rec.substr(off, width);
            addon::Encrypt(field, key);
            rec.replace(off, width, field);
        }

        std::string datei = programLog ? ProgramLogPath() : ProjectLogPath();
        if (datei.empty())
            datei = ProgramLogPath();  // no project open: the program log takes the event
        bool existed = files::pathExists(files::resolveExistingPath(datei));
        files::FileHandle file(datei, files::Access::ReadWrite, files::Disposition::OpenOrCreate);
        auto lock = files::RangeLock::acquire(file, 0, kSatz, files::LockKind::Exclusive, std::chrono::seconds(5));
        std::string kopf(kSatz, '\0');
        std::int32_t letzter = 1;
        if (existed) {
            file.readAt(0, kopf.data(), kSatz);  // a short header reads as zero bytes
            letzter = getI32(kopf, 4);
        }
        if (letzter == INT32_MAX)
            base::raiseError(6, "LogEvent " + datei);  // the record number would overflow
        std::int32_t satz = letzter + 1;
        // A header naming no entry record (damaged) starts the ring again.
        if (satz > limit || satz < 2)
            satz = 2;
        file.writeAt(static_cast<std::uint64_t>(satz - 1) * kSatz, rec.data(), kSatz);
        putI32(kopf, 4, satz);
        file.writeAt(0, kopf.data(), kSatz);
        return true;
    } catch (const base::RuntimeError& e) {
        if (lang::YQ4AllgemCls().IsIDE()) {
            const lang::YQ4SpracheCls& s = lang::Sprache();
            lang::showMessageBox(s.ResS(17205) + ":\r\n\r\n" + e.description() + "\r\n\r\n" + s.ResS(17200) + ": " +
                                     std::to_string(e.number()) + "\r\n" + s.ResS(16775) + ": LogEvent",
                                 lang::vbCritical, "Debug-Only-Fehlermeldung");
        }
        return false;
    }
}

} // namespace core
