// The service frame: switches, events, trace lines, start and stop.
#include "setup/service/CNTService.h"

#include "setup/service/Units.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/signalfd.h>
#include <syslog.h>
#include <unistd.h>

namespace sertavo {

namespace {

// One row per event. WriteEvent searches by id, so the order of rows does not matter, but an id
// without a row is dropped silently.
struct EventText {
    int id;
    int priority;
    const char* text;  // "%1" is the insertion string
};

constexpr std::array<EventText, 9> kEvents = {{
    {100, LOG_INFO, "The %1 service was installed."},
    {101, LOG_INFO, "The %1 service was removed."},
    {102, LOG_ERR, "The %1 service could not be removed."},
    {103, LOG_ERR, "The control handler could not be installed."},
    {104, LOG_ERR, "The initialization process failed."},
    {105, LOG_INFO, "The service was started."},
    {106, LOG_ERR, "The service received an unsupported request."},
    {108, LOG_INFO, "The service was stopped."},
    {109, LOG_ERR, "The file %1 could not be executed."},
}};

// The program's own full path.
std::string ownPath()
{
    // readlink does not terminate the text it stores, so the string below is built from the
    // returned length. A failed or empty result gives an empty path.
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

// Control characters of outside texts never reach the log as they are.
std::string printable(const std::string& s)
{
    // Each replaced byte stays one byte, so the length is kept. The cast matters where char is
    // signed: bytes from 0x80 up would otherwise compare as negative and UTF-8 text would turn
    // into question marks.
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

} // namespace

// openlog keeps the pointer it is given, so name_ must stay alive and unchanged until closelog in
// the destructor.
CNTService::CNTService(std::string name) : name_(std::move(name))
{
    // Under systemd standard error is the journal already.
    const bool journal = std::getenv("JOURNAL_STREAM") != nullptr;
    ::openlog(name_.c_str(), LOG_PID | (journal ? 0 : LOG_PERROR), LOG_DAEMON);
}

CNTService::~CNTService()
{
    // Only a service that served traces its end: a switch (-v, -i, -u)
    // prints its own answer and nothing more.
    if (served_)
        WriteTrace("CNTService::~CNTService()");
    ::closelog();
}

// The default empty insertion suits events without "%1". With id 109 and "/opt/a" the log gets
// "Event 109: The file /opt/a could not be executed."
void CNTService::WriteEvent(int id, const std::string& insertion)
{
    for (const auto& e : kEvents) {
        if (e.id != id)
            continue;
        std::string text = e.text;
        // Only the first "%1" is replaced, and the inserted text is not searched again, so an
        // insertion that itself contains "%1" stays as it is.
        if (auto at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, printable(insertion));
        ::syslog(e.priority, "Event %d: %s", id, text.c_str());
        return;
    }
}

void CNTService::WriteTrace(const std::string& text)
{
    // Line breaks become "?" here, so one call stays one log line. The cut below then limits the
    // text to 1024 bytes, not counting the name and thread prefix.
    std::string line = printable(text);
    if (line.size() > 1024)
        line.resize(1024);
    ::syslog(LOG_DEBUG, "[%s](%lu): %s", name_.c_str(), static_cast<unsigned long>(::gettid()), line.c_str());
}

bool CNTService::HandleSwitches(int argc, char** argv)
{
    if (argc < 2)
        return false;
    const char* s = argv[1];
    if (::strcasecmp(s, "-v") == 0) {
        std::printf("%s Version %d.%d\n", name_.c_str(), kMajor, kMinor);
        std::printf("The service is %s installed\n", QueryInstalled() ? "currently" : "not");
        return true;
    }
    if (::strcasecmp(s, "-i") == 0) {
        std::string failed;  // the file or folder of a step that failed
        // Installing twice is no failure: the exit code stays 0 and no event is written.
        if (QueryInstalled()) {
            std::printf("%s is already installed\n", name_.c_str());
        } else if (int e = InstallUnits(ownPath(), &failed); e && e != kNoServiceManager) {
            // kNoServiceManager passes this branch and counts as installed, with a hint on how to
            // enable the units later. Any other nonzero result ends with exit code 1.
            std::printf("%s failed to install. Error %d (%s: %s)\n", name_.c_str(), e, std::strerror(e),
                        failed.c_str());
            exitCode_ = 1;
        } else {
            std::printf("%s installed\n", name_.c_str());
            if (e == kNoServiceManager)
                std::printf("No service manager is running: the units are in %s. Once systemd runs, enable them "
                            "with \"systemctl daemon-reload && systemctl enable --now sertavo.socket\".\n",
                            unitFolder().c_str());
            WriteEvent(100, name_);
        }
        return true;
    }
    if (::strcasecmp(s, "-u") == 0) {
        if (!QueryInstalled()) {
            // Like a repeated -i, this leaves the exit code at 0.
            std::printf("%s is not installed\n", name_.c_str());
        } else if (int e = RemoveUnits(); e && e != kNoServiceManager) {
            std::printf("Could not remove %s. Error %d\n", name_.c_str(), e);
            WriteEvent(102, name_);
            exitCode_ = 1;
        } else {
            std::printf("%s removed. (You must delete the file (%s) yourself.)\n", name_.c_str(), ownPath().c_str());
            WriteEvent(101, name_);
        }
        return true;
    }
    return false;
}

void CNTService::StartDispatcher()
{
    // Set before anything can fail, so the destructor also traces the end of a service whose start
    // failed.
    served_ = true;
    WriteTrace("Entering CNTService::ServiceMain()");
    // Stop requests arrive as signals, read in the service's loop.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    int stopFd = -1;
    // The signals must be blocked before the descriptor can deliver them; unblocked, their default
    // action would end the process without OnStop. Blocking ahead of OnInit also keeps a stop
    // request that arrives during the start pending, so Run finds stopFd readable at once.
    if (::sigprocmask(SIG_BLOCK, &stop, nullptr) == 0)
        stopFd = ::signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
    if (stopFd < 0) {
        WriteEvent(103);
        exitCode_ = errno ? errno : 1;
        return;
    }
    // Cleared so that a value left by an earlier call is not taken for the reason OnInit failed.
    // If OnInit sets none, the exit code is 1.
    errno = 0;
    if (!OnInit()) {
        // Read before WriteEvent, whose logging may change errno.
        exitCode_ = errno ? errno : 1;
        WriteEvent(104);
        ::close(stopFd);
        return;
    }
    WriteEvent(105);
    // Blocks for the service's whole life. OnStop follows only here, so it can rely on OnInit
    // having succeeded.
    Run(stopFd);
    OnStop();
    WriteEvent(108);
    ::close(stopFd);
    WriteTrace("Leaving CNTService::ServiceMain()");
}

bool CNTService::OnInit()
{
    WriteTrace("CNTService::OnInit()");
    return true;
}

void CNTService::OnStop()
{
    WriteTrace("CNTService::OnStop()");
}

bool CNTService::OnUserControl(int code)
{
    char line[64];
    // Eight hex digits with leading zeros: code 42 is traced as "0000002AH".
    std::snprintf(line, sizeof line, "CNTService::OnUserControl(%8.8XH)", static_cast<unsigned>(code));
    WriteTrace(line);
    // The base class handles no code; a derived service overrides this to accept some.
    return false;
}

} // namespace sertavo
