// The update client's window: start checks, options, tabs and the host of
// an update run.
#include "update/NovalinkFrm.h"

#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Process.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "update/InstallationLock.h"
#include "update/NovalinkStart.h"
#include "update/UpdateProtocol.h"

#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <syslog.h>

extern char** environ;

namespace novalink {

namespace {

const std::string kCaption = "Novalink";

// Opens a file, folder or page through the desktop opener, without a shell.
void desktopOpen(const std::string& target)
{
    std::string opener = "xdg-open";
    std::string arg = target;
    char* argv[] = {opener.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0)
        ::waitpid(pid, nullptr, WNOHANG);
}

// The groups the group database gives a user, its own group included, as
// a log-in would set them (getgrouplist).
std::vector<unsigned> groupsOf(const passwd& pw)
{
    int count = 32;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0)
            count = 0;
    }
    groups.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (groups.empty())
        groups.push_back(pw.pw_gid);
    return {groups.begin(), groups.end()};
}

// The user a running client works for: the member who asked the install
// service for it (the caller's id the service handed it), else the
// process's own user.
std::string askedBy(const files::RunningProgram& r)
{
    if (r.user != "root" && r.user != "0")
        return r.user;
    std::ifstream in("/proc/" + std::to_string(r.pid) + "/environ", std::ios::binary);
    const std::string prefix = "CUSTRA_CALLER_UID=";
    for (std::string entry; std::getline(in, entry, '\0');) {
        if (entry.rfind(prefix, 0) != 0)
            continue;
        const std::string id = entry.substr(prefix.size());
        if (id.empty() || id.size() > 10 || id.find_first_not_of("0123456789") != std::string::npos)
            break;
        const passwd* pw = ::getpwuid(static_cast<uid_t>(std::stoul(id)));
        return (pw ? std::string(pw->pw_name) : id) + " über den Installationsdienst";
    }
    return r.user;
}

std::string aboutPageText()
{
    // The maker's contact data.
    return "Zelm Custra - Novalink\n"
           "----------------------------------------\n"
           "ING. ZELM - Die Quillmarode GmbH\n"
           "Hauptstraße 1, 1010 Wien\n"
           "Tel.: +43 1 000 00 00   Fax: +43 1 000 00 01\n"
           "E-Mail: office@zelm-quillmarode.at\n"
           "http://www.zelm-quillmarode.at\n\n"
           "ZELM Quillmarode GmbH\n";
}

}  // namespace

const std::vector<std::string>& NovalinkFrm::suitePrograms()
{
    static const std::vector<std::string> list = {"Korvane", "Diagvel", "Textora", "KorvaneEinrichten"};
    return list;
}

NovalinkFrm::NovalinkFrm(std::string commandLine, std::optional<UtilorFunctions> utilor)
    : Form("Novalink"), commandLine_(std::move(commandLine)), clientFolder_(userClientFolder()), utilor_(utilor)
{
    setCaption(kCaption);
    setBorderStyle(1);  // fixed single
    setMinButton(false);
    setMaxButton(false);
    setClientSize(9015, 6255);
    Label1.setCaption("Server:");
    Label1.setAlignment(2);
    url.setStyle(2);  // a drop-down list: the user picks, typing is not possible
    Command1.add(0, {7560, 60, 1332, 315});
    Command1(0).setCaption("Updates suchen");
    TabStrip1.Tabs().Clear();  // a new strip comes with one tab of its own
    TabStrip1.Tabs().Add(-1, "", "Details zum Update");
    TabStrip1.Tabs().Add(-1, "", "Tipp's und Trick's");
    TabStrip1.Tabs().Add(-1, "", "Verbindungsoptionen");
    info.setMultiLine(true);
    info.setLocked(true);
    info.setScrollBars(3);
    info.setFontName("Courier New");
    info.setFontSize(10.5);
    WebBrowser1.setMultiLine(true);
    WebBrowser1.setLocked(true);
    WebBrowser1.setScrollBars(2);

    Label4.setContainer(&Optionen);
    Label4.setCaption("Verbindungsoptionen und Proxy-Einstellungen");
    Label4.setFontBold(true);
    Label4.setBackStyle(0);
    const char* proxyCaptions[] = {"Standardeinstellungen (wie z.B. im Internet Explorer)",
                                   "direkte Verbindung zum Internet", "Verbindung via Proxy"};
    for (std::int16_t i = 0; i < 3; ++i) {
        Proxy.add(i, {1680, 660.0 + 300 * i, 4755, 315});
        Proxy(i).setContainer(&Optionen);
        Proxy(i).setCaption(proxyCaptions[i]);
        Proxy(i).Click = [this, i] { proxyClick(i); };
    }
    Proxy(0).setValue(true);
    const char* labels[] = {"Proxy Server: ", "Benutzername: ", "Passwort: "};
    for (std::int16_t i = 0; i < 3; ++i) {
        Label3.add(i, {1680, 1620.0 + 360 * i, 1695, 315});
        Label3(i).setContainer(&Optionen);
        Label3(i).setCaption(labels[i]);
        Label3(i).setAlignment(1);
    }
    for (forms::TextBox* t : {&ProxyServer, &ProxyUsername, &ProxyPasswort})
        t->setContainer(&Optionen);
    ProxyPasswort.setPasswordChar("*");
    // The stored name and password travel with a Save but are never shown.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Label3(1), &ProxyUsername, &Label3(2), &ProxyPasswort})
        c->setVisible(false);
    Command2.setContainer(&Optionen);
    Command2.setCaption("&Speichern");

    Option1.add(0, {3240, 60, 3795, 300});  // ends where the second one starts
    Option1.add(1, {3240, 360, 4455, 315});
    Option1(0).setContainer(&SSPanel1);
    Option1(1).setContainer(&SSPanel1);
    Option1(0).setCaption("Novalink für diesen PC durchführen");
    Option1(1).setCaption("verteilbare Update-Datei beziehen");

    Label2.add(2, {60, 300, 1275, 255});
    Label2.add(3, {1380, 300, 7335, 255});
    Label2.add(0, {60, 600, 1275, 255});
    Label2.add(1, {60, 900, 1275, 255});
    PB.add(0, {1380, 600, 7335, 195});
    PB.add(1, {1380, 900, 7335, 195});
    Label2(2).setCaption("aktuelle Aktion: ");
    Label2(0).setCaption("aktuelle Datei: ");
    Label2(1).setCaption("gesamte Dateien: ");
    for (std::int16_t i = 0; i < 4; ++i)
        Label2(i).setContainer(&SSPanel2);
    for (std::int16_t i = 0; i < 2; ++i) {
        PB(i).setContainer(&SSPanel2);
        PB(i).setVisible(false);
        Label2(i).setVisible(false);
    }

    Command1(0).Click = [this] { runUpdate(); };
    Command2.Click = [this] { save(); };
    TabStrip1.Click = [this] { tabClick(); };
}

void NovalinkFrm::AddInfoLine(const std::string& text)
{
    const std::string previous = info.Text();
    info.setText(text + "\r\n" + previous);
}

void NovalinkFrm::Form_Load()
{
    setHeight(6700);
    setLeft((forms::Screen().Width() - Width()) / 2);
    setTop((forms::Screen().Height() - Height()) / 2);
    started_ = startSteps();
    if (!started_) {
        // The client ends before its window shows: why, for whoever
        // started it (stderr) and for the system's log.
        const std::string line = "Novalink beendet ohne Fenster: " +
                                 (endReason_.empty() ? std::string("abgebrochen") : endReason_);
        std::fprintf(stderr, "%s\n", line.c_str());
        ::syslog(LOG_USER | LOG_WARNING, "%s", line.c_str());
        forms::End();
    }
}

bool NovalinkFrm::startSteps()
{
    auto stop = [this](const std::string& text) {
        endReason_ = text;
        forms::MsgBox(text, forms::vbExclamation, kCaption);
        return false;
    };
    serviceMode_ = isServiceStart(GetCommandLineParameter(commandLine_, "StartAsService"));
    if (!utilor_) {
        // The library could not be bound: the first call fails.
        endReason_ = libraryFailure_.empty() ? "die Bibliothek libUtilor.so fehlt" : libraryFailure_;
        return false;
    }
    char os[257];
    std::fill(os, os + 256, ' ');
    os[256] = '\0';
    utilor_->GetOSVersionString(os, 256);
    osText_ = base::Trim(std::string(os, ::strnlen(os, 256)));
    if (utilor_->IsUserAdministrator() != 1)
        return stop("Sie verfügen nicht über ausreichende Berechtigungen um ein Update durchzuführen!\r\n"
                    "Wenden Sie sich an Ihren Administrator.");
    progName_ = GetCommandLineParameter(commandLine_, "gProgName");
    exeName_ = GetCommandLineParameter(commandLine_, "gEXEName");
    progVersion_ = GetCommandLineParameter(commandLine_, "gProgVersion");
    if (progName_.empty() || exeName_.empty() || progVersion_.empty())
        return stop("Fehlende Parameter für Programmstart!");
    luStartPrg_ = GetCommandLineParameter(commandLine_, "LUStartPrg");
    luUpdateArt_ = GetCommandLineParameter(commandLine_, "LUUpdateArt");
    terminalServer_ = utilor_->IsTerminalServicesEnabled() != 0;
    settings_ = readStartSettings(programKey(progName_, progVersion_), terminalServer_, serviceMode_);
    if (settings_.servers.empty())
        return stop("Für die Programmausführung fehlen notwendige Eintragungen in der Windows Registry. Wenden Sie "
                    "sich an Ihren Administrator!");
    for (const std::string& s : settings_.servers)
        url.AddItem(s);
    url.setListIndex(settings_.serverIndex);

    Proxy(static_cast<std::int16_t>(settings_.connection.option)).setValue(true);
    proxyClick(static_cast<std::int16_t>(settings_.connection.option));
    ProxyServer.setText(settings_.connection.server);
    ProxyUsername.setText(settings_.connection.user);
    ProxyPasswort.setText(settings_.connection.password);

    const UpdateKinds kinds = chooseUpdateKinds(luUpdateArt_, terminalServer_);
    Option1(0).setEnabled(kinds.thisPcEnabled);
    Option1(1).setEnabled(kinds.distributableEnabled);
    Option1(kinds.thisPcSelected ? 0 : 1).setValue(true);

    // Only the programs of this installation's program folder hold its
    // files open: those are counted, each named with its user. Without a
    // program folder the library counts every program of the name.
    std::string programFolder = settings_.folders["glExePf"];
    if (!programFolder.empty() && programFolder.back() != '/')
        programFolder += '/';
    // Another client of this installation: this very program file (the
    // user's copy, or the installed client started by hand) or the
    // installation's client. Clients of other installations, which the
    // library's count by name takes in as well, update other files.
    if (programFolder.empty()) {
        if (utilor_->GetProcessCount("novalink") > 1)
            return stop("Novalink wird bereits ausgeführt!");
    } else {
        // A process this one was forked from runs the same start, not
        // another client.
        std::string others;
        std::vector<int> seen = files::ancestorProcesses();
        for (const std::string& p : {std::string("/proc/self/exe"), programFolder + "Novalink"})
            for (const files::RunningProgram& r : files::processesOf(p))
                if (std::find(seen.begin(), seen.end(), r.pid) == seen.end()) {
                    seen.push_back(r.pid);
                    others += "\r\nNovalink (Benutzer " + askedBy(r) + ", Prozess " + std::to_string(r.pid) + ")";
                }
        if (!others.empty())
            return stop("Novalink wird bereits ausgeführt!\r\n" + others);
        // One update run per installation, whichever road its client came
        // by (the install service, a program's menu, by hand): the lock on
        // the program folder, held until this client ends.
        std::string holder;
        if (!installationLock_.take(programFolder, holder))
            return stop("Ein Update dieser Installation wird bereits durchgeführt!\r\n\r\n" + holder);
    }
    // The program that handed over to this client (the menu's program,
    // which ends once the client runs: the one that started it, or under
    // the service the caller the service names) is not one that still has
    // to end.
    std::vector<int> handingOver = files::ancestorProcesses();
    if (const char* caller = std::getenv("CUSTRA_CALLER_PID"); serviceMode_ && caller) {
        const std::string pid = caller;
        if (!pid.empty() && pid.size() < 10 && pid.find_first_not_of("0123456789") == std::string::npos)
            handingOver.push_back(std::stoi(pid));
    }
    while (true) {
        bool running = false;
        std::string blocking;
        for (const std::string& p : suitePrograms()) {
            if (programFolder.empty()) {
                const int count =
                    terminalServer_ ? utilor_->TSGetProcInstances(p.c_str()) : utilor_->GetProcessCount(p.c_str());
                running = running || count > 0;
                continue;
            }
            for (const files::RunningProgram& r : files::processesOf(programFolder + p)) {
                if (std::find(handingOver.begin(), handingOver.end(), r.pid) != handingOver.end())
                    continue;
                running = true;
                blocking += "\r\n" + p + " (Benutzer " + r.user + ", Prozess " + std::to_string(r.pid) + ")";
            }
        }
        if (!running)
            break;
        const std::string text = "Bitte beenden Sie alle Programme der Firma ZELM Quillmarode GmbH!" +
                                 (blocking.empty() ? std::string() : "\r\n" + blocking);
        if (forms::MsgBox(text, forms::vbRetryCancel | forms::vbExclamation, kCaption) != forms::vbRetry) {
            endReason_ = text;
            return false;
        }
    }

    // The pages over the tab strip's client area.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&info, &WebBrowser1, &Optionen})
        c->Move(TabStrip1.ClientLeft(), TabStrip1.ClientTop(), TabStrip1.ClientWidth(), TabStrip1.ClientHeight());
    TabStrip1.setSelectedItem(TabStrip1.Tabs().Item(1));
    shownTab_ = 0;
    tabClick();
    info.setText("");
    writeAboutPage();
    return true;
}

void NovalinkFrm::writeAboutPage()
{
    // The about page: a fixed text of the maker's contact data, written
    // beside the client and shown as text (no scripts, no network).
    const std::string path = clientFolder_ + "empty.htm";
    const std::string page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
           "<meta http-equiv=\"Content-Language\" content=\"de-at\"><title>Zelm Custra - Novalink</title></head>"
           "<body style=\"font-family: Arial\"><h3>Zelm Custra - Novalink</h3><hr>"
           "<p>ING. ZELM - Die Quillmarode GmbH<br>Hauptstra\xDF" "e 1, 1010 Wien<br>Tel.: +43 1 000 00 00<br>"
           "Fax: +43 1 000 00 01<br><a href=\"mailto:office@zelm-quillmarode.at\">office@zelm-quillmarode.at</a><br>"
           "<a href=\"http://www.zelm-quillmarode.at\" target=\"_blank\">www.zelm-quillmarode.at</a></p>"
           "<h5>ZELM Quillmarode GmbH</h5></body></html>\r\n";
    // Replaced whole, never written over in place; a folder that cannot take
    // it leaves the page shown from memory only, as before. Under the
    // service the client's folder is the program folder, which the page
    // must not change: it is shown from memory only.
    if (!serviceMode_)
        files::tryWriteFileReplacing(path, {reinterpret_cast<const std::uint8_t*>(page.data()), page.size()});
    tipsAddress_ = "file://" + path;
    WebBrowser1.setText(aboutPageText());
}

void NovalinkFrm::proxyClick(std::int16_t index)
{
    const bool on = index == 2;
    ProxyServer.setEnabled(on);
    ProxyUsername.setEnabled(on);
    ProxyPasswort.setEnabled(on);
}

void NovalinkFrm::tabClick()
{
    const std::int32_t tab = TabStrip1.selectedIndex();
    if (tab == shownTab_)
        return;
    info.setVisible(tab == 1);
    WebBrowser1.setVisible(tab == 2);
    Optionen.setVisible(tab == 3);
    shownTab_ = tab;
    forms::DoEvents();
    if (tab == 2) {
        if (tipsAddress_.empty()) {
            WebBrowser1.setText("about:blank");
        } else if (tipsAddress_.rfind("file://", 0) == 0) {
            WebBrowser1.setText(aboutPageText());
        } else {
            // A tips page of the server opens in the desktop's browser.
            WebBrowser1.setText(tipsAddress_);
            if (serviceMode_)
                AddInfoLine("Öffnen von " + tipsAddress_ + " übersprungen (Dienstmodus)");
            else
                desktopOpen(tipsAddress_);
        }
    }
}

ConnectionSettings NovalinkFrm::shownConnection() const
{
    ConnectionSettings c;
    for (std::int16_t i = 0; i < 3; ++i)
        if (const_cast<NovalinkFrm*>(this)->Proxy(i).Value())
            c.option = i;
    c.server = ProxyServer.Text();
    c.user = ProxyUsername.Text();
    c.password = ProxyPasswort.Text();
    return c;
}

void NovalinkFrm::save()
{
    saveConnection(shownConnection());
}

void NovalinkFrm::runUpdate()
{
    if (running_)
        return;
    running_ = true;
    Command2.setEnabled(false);
    Reg_SetValue("LUServerRecent", std::to_string(url.ListIndex()));
    url.setEnabled(false);
    Command1(0).setEnabled(false);
    info.setText("");

    RunConfig c;
    c.clientFolder = clientFolder_;
    c.server = url.ListIndex() >= 0 ? url.List(url.ListIndex()) : std::string();
    c.connection = transferOptions(shownConnection());
    c.progName = progName_;
    c.exeName = exeName_;
    c.progVersion = progVersion_;
    c.osText = osText_;
    const char* user = std::getenv("USER");
    c.userName = user && std::string(user).size() >= 1 ? user : "";
    c.luStartPrg = luStartPrg_;
    c.serviceMode = serviceMode_;
    // The service's cache folder (systemd's CacheDirectory=, handed on by
    // the service), else the temporary folder.
    if (const char* cache = std::getenv("CACHE_DIRECTORY"); serviceMode_ && cache && cache[0] == '/') {
        const std::string first = cache;
        c.downloadBase = first.substr(0, first.find(':'));
    }
    // Under the service the caller's user id (the service sets it from the
    // socket's credentials): its folders are written as that user.
    const char* caller = std::getenv("CUSTRA_CALLER_UID");
    if (serviceMode_ && caller) {
        const std::string user = caller;
        if (!user.empty() && user.size() < 10 && user.find_first_not_of("0123456789") == std::string::npos)
            if (const passwd* pw = ::getpwuid(static_cast<uid_t>(std::stoul(user)))) {
                c.callerUid = static_cast<int>(pw->pw_uid);
                c.callerGid = static_cast<int>(pw->pw_gid);
                c.callerGroups = groupsOf(*pw);
            }
    }
    c.thisPcSelected = Option1(0).Value();
    c.communicationError = commError_;
    c.folders = settings_.folders;
    c.identLine = settings_.identLine;
    c.scrambleShift = settings_.scrambleShift;
    c.trustedKeyFile = settings_.trustedKeyFile;
    const UtilorFunctions u = *utilor_;
    c.versionOf = [u](const std::string& path) -> std::optional<std::uint64_t> {
        std::uint32_t ms = 0, ls = 0;
        if (u.GetFileVersion(path.c_str(), &ms, &ls) != 1)
            return std::nullopt;
        return (static_cast<std::uint64_t>(ms) << 32) | ls;
    };
    c.registerFile = [u](const std::string& path) { return static_cast<int>(u.RegisterFile(path.c_str())); };
    http_.setOptions(c.connection);
    UpdateRun run(c, *this, http_);
    lastRun_ = run.run();
    commError_ = run.communicationError();
    running_ = false;
    if (closed_ || lastRun_.cancelled)
        return;
    if (lastRun_.restart) {
        forms::End();
    }
    if (lastRun_.errorCode != 0 || lastRun_.refused) {
        Command1(0).setEnabled(true);
        url.setEnabled(true);
    }
    Command2.setEnabled(true);
}

void NovalinkFrm::setAction(const std::string& text)
{
    Label2(3).setCaption(text);
}

void NovalinkFrm::setBar(int bar, double maximum, double value)
{
    forms::ProgressBar& pb = PB(static_cast<std::int16_t>(bar));
    // Values outside the bar's range are skipped.
    if (maximum > pb.Min() && maximum != pb.Max())
        pb.setMax(maximum);
    if (value >= pb.Min() && value <= pb.Max())
        pb.setValue(value);
}

void NovalinkFrm::showProgress()
{
    for (std::int16_t i = 0; i < 2; ++i) {
        PB(i).setVisible(true);
        Label2(i).setVisible(true);
    }
}

bool NovalinkFrm::confirmTransfer(const std::string& text)
{
    return forms::MsgBox(text, forms::vbOKCancel | forms::vbQuestion, kCaption) == forms::vbOK;
}

void NovalinkFrm::message(const std::string& text, bool information)
{
    forms::MsgBox(text, information ? forms::vbInformation : forms::vbExclamation, kCaption);
}

bool NovalinkFrm::askRestart(const std::string& text)
{
    return forms::MsgBox(text, forms::vbYesNo | forms::vbInformation, kCaption) == forms::vbYes;
}

void NovalinkFrm::showTips(const std::string& address)
{
    // Only pages of the web: a file or other scheme of a server's answer
    // is not opened.
    const std::string lower = base::LCase(address);
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0)
        return;
    tipsAddress_ = address;
    TabStrip1.setSelectedItem(TabStrip1.Tabs().Item(2));
}

void NovalinkFrm::shellOpen(const std::string& path, const std::string& verb)
{
    if (serviceMode_) {
        AddInfoLine("Öffnen von " + path + " übersprungen (Dienstmodus)");
        return;
    }
    // A program (the restart of the updated one) is started itself, without
    // a shell; files and folders go to the desktop's opener.
    struct stat st {};
    if (verb == "open" && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) {
        std::string program = path;
        char* argv[] = {program.data(), nullptr};
        pid_t pid = 0;
        ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
        return;
    }
    desktopOpen(path);
}

bool NovalinkFrm::processEvents()
{
    forms::DoEvents();
    return !closed_;
}

void NovalinkFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // Closing the window cancels a running transfer; the run ends without
    // a further request.
    closed_ = true;
}

}  // namespace novalink
