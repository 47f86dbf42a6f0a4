// The hand-over to the update client.
#include "core/StartUpdateClient.h"

#include "core/EventLog.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "native/utilor/BstrText.h"
#include "native/utilor/InstallRequest.h"
#include "native/utilor/Utilor.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <fstream>
#include <vector>

extern char** environ;

namespace core {

namespace {

const std::string kClient = "Novalink";
const std::string kLibrary = "libUtilor.so";
const std::string kClientCopy = "NovalinkCopy";
const std::string kLibraryCopy = "UtilorCopy.so";
// How long the copy may take to say that it runs.
constexpr int kStartAnswerMs = 60000;
const std::string kAdmin = "Wenden Sie sich an Ihren Administrator, damit er das Novalink durchführt.";

std::string padded(long value, std::size_t width)
{
    std::string s = std::to_string(value);  // whole numbers only: no locale involved
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

std::string withSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string trimmed(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::string errorText(int err)
{
    BSTR text = nullptr;
    GetLastErrorMessage(static_cast<uint32_t>(err), &text);
    std::string out = utilor::utf8Of(text);
    SysFreeString(text);
    return out;
}

// Copies source to target through a new file (replacing target); 0 or the
// error number.
int copyFile(const std::string& source, const std::string& target)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const std::string temp = target + ".new";
    ::unlink(temp.c_str());
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    char buffer[65536];
    int err = 0;
    while (true) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        if (::write(out, buffer, static_cast<std::size_t>(n)) != n) {
            err = errno ? errno : EIO;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err)
        ::unlink(temp.c_str());
    return err;
}

// The switches as one argument each, as the client and the install
// service take them.
std::vector<std::string> switchArguments(const std::string& line)
{
    std::vector<std::string> args;
    std::size_t at = line.find(" /");
    while (at != std::string::npos) {
        const std::size_t next = line.find(" /", at + 2);
        args.push_back(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
    }
    return args;
}

// The group of the install service's socket when the socket is there and
// this user is not in that group ("" otherwise). The socket takes the group
// the service admits, so a refusal then means that this user is not
// admitted, not that the function is missing.
std::string groupNotAdmittingUs()
{
    struct stat st {};
    if (::lstat(installrequest::socketPath().c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || (st.st_mode & S_IWOTH))
        return {};
    if (st.st_gid == ::getegid())
        return {};
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0 && ::getgroups(n, groups.data()) == n)
        for (gid_t g : groups)
            if (g == st.st_gid)
                return {};
    const group* g = ::getgrgid(st.st_gid);
    return g ? std::string(g->gr_name) : std::to_string(st.st_gid);
}

// Starts the copy directly, without a shell, each switch one argument. The
// copy finds its libraries in the program folder (its own folder holds
// only it and the utility library), and tells through an inherited pipe
// that it runs; a copy that ends before that (a library missing, no
// screen) is told to the user here, while the program is still there to
// say it. True when the copy runs.
bool startCopyDirectly(const std::string& clientCopy, std::vector<std::string> args, const std::string& exe)
{
    args.insert(args.begin(), clientCopy);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int ready[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        const int err = errno;
        forms::MsgBox("Der Novalink Client konnte nicht gestartet werden:\r\n\r\n" + errorText(err),
                      forms::vbCritical, std::string("Fehler"));
        return false;
    }
    // The child's end of the pipe as a descriptor of its own number, kept
    // open across the exec.
    constexpr int kChildFd = 3;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.rfind("LD_LIBRARY_PATH=", 0) != 0 && v.rfind(std::string(installrequest::kStartNotifyVariable) + "=", 0) != 0)
            env.emplace_back(v);
    }
    std::string libs = exe;
    if (libs.size() > 1 && libs.back() == '/')
        libs.pop_back();
    const char* old = std::getenv("LD_LIBRARY_PATH");
    env.push_back("LD_LIBRARY_PATH=" + libs + (old && *old ? ":" + std::string(old) : std::string()));
    env.push_back(std::string(installrequest::kStartNotifyVariable) + "=" + std::to_string(kChildFd));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], kChildFd);
    pid_t pid = 0;
    const int r = ::posix_spawn(&pid, clientCopy.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (r != 0) {
        ::close(ready[0]);
        forms::MsgBox("Der Novalink Client " + clientCopy + " konnte nicht gestartet werden:\r\n\r\n" + errorText(r) +
                          "\r\n\r\nFehlernummer: " + std::to_string(r),
                      forms::vbCritical, std::string("Fehler"));
        return false;
    }
    // The copy answers "1" once it runs, or a line why it ends; the pipe
    // closes without an answer when it could not start at all.
    std::string answer;
    bool closed = false;  // the copy's end of the pipe went (it ended)
    pollfd p{ready[0], POLLIN, 0};
    for (char buffer[512];;) {
        const int n = ::poll(&p, 1, kStartAnswerMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // no answer in time: the copy runs, but slowly; it is not stopped
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            closed = true;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
        if (answer == "1" || answer.size() > 4096 || answer.back() == '\n')
            break;
    }
    ::close(ready[0]);
    if (answer == "1" || (answer.empty() && !closed))
        return true;
    int status = 0;
    std::string why;
    if (!answer.empty() && answer[0] == '0') {
        why = answer.substr(1);
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r'))
            why.pop_back();
    }
    if (::waitpid(pid, &status, 0) == pid && why.empty()) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            why = "Eine Bibliothek, die er braucht, wurde nicht gefunden (Fehlernummer 127).";
        else if (WIFEXITED(status))
            why = "Er wurde sofort mit dem Code " + std::to_string(WEXITSTATUS(status)) + " beendet.";
        else if (WIFSIGNALED(status))
            why = "Er wurde durch das Signal " + std::to_string(WTERMSIG(status)) + " beendet.";
    }
    forms::MsgBox("Der Novalink Client " + clientCopy + " konnte nicht gestartet werden." +
                      (why.empty() ? std::string() : "\r\n\r\n" + why) + "\r\n\r\n" + gProgName +
                      " bleibt geöffnet.",
                  forms::vbCritical, std::string("Fehler"));
    return false;
}

// False when the install service's configuration, readable by all, names
// no admitted group (Group= empty or missing): its socket then keeps root's
// group and admits nobody. True when it names one or cannot be read.
bool configuredGroup()
{
    std::ifstream in(installrequest::configPath());
    if (!in)
        return true;
    // As the service reads it: key without regard to case, blanks and tabs
    // around key and value, "#" comments, the last line of a key wins.
    auto trim = [](const std::string& t) {
        const std::size_t a = t.find_first_not_of(" \t\r");
        return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(" \t\r") - a + 1);
    };
    std::string group;
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        const std::size_t eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        if (key == "group")
            group = trim(line.substr(eq + 1));
    }
    return !group.empty();
}

std::string ownUserName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return pw ? std::string(pw->pw_name) : std::to_string(::geteuid());
}

}  // namespace

std::string UpdateClientCommandLine()
{
    const forms::AppObject& app = forms::App();
    const std::string version =
        std::to_string(app.Major) + "." + padded(app.Minor, 2) + "." + padded(app.Revision, 3);
    return " /gProgName=" + gProgName + " /gEXEName=" + gEXEName + " /gProgVersion=" + version + " /User=" + glUsr +
           " /LUStartPrg=" + app.Title + " /LUUpdateArt=";
}

ElevatedOutcome ElevatedStartOutcome(std::int32_t result)
{
    const std::string notInstalled =
        "Die Zelm Novalink-Funktion für Benutzer wurde auf diesem Gerät nicht installiert oder aktiviert!";
    ElevatedOutcome o;
    switch (result) {
    case 0:
        o = {"Unbekannter Fehler beim Ausführen des Novalinks mit erhöhten Rechten!", kEventUpdateUnbekannt};
        break;
    case -1:
        o = {"Die Datei 'ADVAPI32.DLL' konnte nicht geladen werden!", kEventUpdateAdvapi};
        break;
    case -2:
        o = {"Der SCM-Manager konnte nicht geöffnet werden. Wahrscheinlich besitzen Sie nicht genügend Rechte für "
             "diese Operation",
             kEventUpdateScm};
        break;
    case -3:
        if (const std::string group = groupNotAdmittingUs(); !group.empty() && !configuredGroup())
            o = {"Ihr Benutzer " + ownUserName() +
                     " ist für die Zelm Novalink-Funktion auf diesem Gerät nicht zugelassen: die Einstellungen des "
                     "Installationsdienstes (" + installrequest::configPath() + ") nennen noch keine Gruppe, "
                     "deren Mitglieder zugelassen sind.",
                 kEventUpdateNichtInstalliert};
        else if (!group.empty())
            o = {"Ihr Benutzer " + ownUserName() +
                     " ist für die Zelm Novalink-Funktion auf diesem Gerät nicht zugelassen: zugelassen sind die "
                     "Mitglieder der Gruppe " + group + ".",
                 kEventUpdateNichtInstalliert};
        else
            o = {notInstalled, kEventUpdateNichtInstalliert};
        break;
    case -4:
        o = {notInstalled, kEventUpdateNichtUebergeben};
        break;
    case -5:
        o = {"Das Novalink mit erhöhten Rechten konnte nicht gestartet werden (Fehler #" + std::to_string(result) +
                 ")!",
             kEventUpdateNichtGestartet};
        break;
    default:
        return o;
    }
    o.message += "\r\n" + kAdmin;
    return o;
}

std::string UpdateCopyFolder()
{
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec)
        return {};
    return withSlash(trimmed(temp)) + "custra-novalink-" + std::to_string(::geteuid()) + "/";
}

void StartUpdateClient()
{
    std::string line = UpdateClientCommandLine();

    // The copies' folder: only this user may enter it, so nobody can swap
    // a copy between copying and starting it.
    const std::string folder = UpdateCopyFolder();
    struct stat st {};
    if (!folder.empty())
        ::mkdir(folder.c_str(), 0700);
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        forms::MsgBox("Die API-Funktion 'GetTempPath' schlug fehl. Das Novalink kann nicht ausgeführt werden.",
                      forms::vbCritical, std::string("Fehler"));
        return;
    }
    const std::string exe = withSlash(trimmed(glExePf));
    const std::string clientCopy = folder + kClientCopy;
    const std::string libraryCopy = folder + kLibraryCopy;
    ::unlink(clientCopy.c_str());  // old copies; a failure shows at the copy
    ::unlink(libraryCopy.c_str());

    int err = copyFile(exe + kClient, clientCopy);
    if (!err)
        err = copyFile(exe + kLibrary, libraryCopy);
    if (err) {
        forms::MsgBox("Beim Vorbereiten des Novalinks ist folgender Fehler aufgetreten:\r\n\r\n" + errorText(err) +
                          "\r\n\r\nFehlernummer: " + std::to_string(err) + "\r\nModul: Novalink",
                      forms::vbCritical, std::string("Fehler"));
        LogEvent(kEventUpdateKopierfehler, "Novalink", "", true);
        return;
    }
    if (::access(clientCopy.c_str(), F_OK) != 0 || ::access(libraryCopy.c_str(), F_OK) != 0) {
        forms::MsgBox("Der Novalink Client wurde nicht gefunden!\r\nFühren Sie das Setup-Programm erneut aus.",
                      forms::vbExclamation, std::string("Achtung"));
        return;
    }
    if (forms::MsgBox("Um ein Update ausführen zu können, muss " + gProgName + " nun beendet werden.",
                      forms::vbOKCancel | forms::vbInformation, std::string("Achtung")) != forms::vbOK)
        return;

    if (IsUserAdministrator() == 1) {
        if (startCopyDirectly(clientCopy, switchArguments(line), exe)) {
            LogEvent(kEventUpdateGestartet, "Novalink", "", true);
            forms::End();
        }
        LogEvent(kEventUpdateNichtGestartet, "Novalink", "", true);
        return;
    }

    line += " /StartAsService=1";
    const std::int32_t result = RunElevated(clientCopy.c_str(), line.c_str());
    if (result == 1) {
        LogEvent(kEventUpdateGestartet, "Novalink", "", true);
        forms::End();
    }
    const ElevatedOutcome o = ElevatedStartOutcome(result);
    if (o.event == 0)
        return;
    forms::MsgBox(o.message, forms::vbExclamation, std::string("Achtung"));
    LogEvent(o.event, "Novalink", "", true);
}

}  // namespace core
