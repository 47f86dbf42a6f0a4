// The update run.
#include "update/UpdateRun.h"

#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/Installationsjournal.h"
#include "platform/sign/Minisign.h"
#include "update/ArchiveUnpack.h"
#include "update/ClsNovalink.h"
#include "update/InstalledRecord.h"
#include "update/UpdateNeeded.h"
#include "update/UpdateProtocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace novalink {

namespace {

constexpr std::size_t kMaxSignatureBytes = 4096;
// The error code of a run whose files could not all be installed (the
// replaced ones were put back).
constexpr int kInstallFailed = 11;
// How long END UPDATE may take after the run's transfer broke off or stalled.
constexpr long kEndAfterProblemSeconds = 10;

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string grouped(long long bytes)
{
    return base::Format(base::Variant::number(bytes), "###,###,###,###");
}

// A descriptor closed on every path.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    explicit operator bool() const { return fd >= 0; }
};

// True for a folder that only this process's user (or root) can change.
bool isPrivateFolder(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// True for a target folder nobody but root can write to: the folder and
// every folder above it are owned by root and not writable by group or
// others (a sticky, world-writable parent like /tmp fails the check).
bool isRootOnlyFolder(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return false;
    std::string p = resolved;
    while (true) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != 0 ||
            (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            return false;
        if (p == "/")
            return true;
        const std::size_t slash = p.find_last_of('/');
        p = slash == 0 ? "/" : p.substr(0, slash);
    }
}

// While it lives, the process's file accesses run with the file rights of
// another user: file-system ids and exactly that user's groups (as the group
// database lists them, the supplementary ones included), nothing of the
// process's own; when it ends the process's own identity is back. ok() is
// false when the change did not take (not root).
class AsUser {
public:
    AsUser(bool on, int uid, int gid, const std::vector<unsigned>& groups)
    {
        if (!on)
            return;
        active_ = true;
        const int n = ::getgroups(0, nullptr);
        if (n > 0) {
            groups_.resize(static_cast<std::size_t>(n));
            groups_.resize(static_cast<std::size_t>(std::max(0, ::getgroups(n, groups_.data()))));
        }
        const std::vector<gid_t> theirs(groups.begin(), groups.end());
        ok_ = uid >= 0 && gid >= 0 && ::setgroups(theirs.size(), theirs.data()) == 0;
        if (ok_) {
            ::setfsgid(static_cast<gid_t>(gid));
            ::setfsuid(static_cast<uid_t>(uid));
            // An invalid id changes nothing and answers the current one.
            ok_ = ::setfsuid(static_cast<uid_t>(-1)) == uid && ::setfsgid(static_cast<gid_t>(-1)) == gid;
        }
    }
    ~AsUser()
    {
        if (!active_)
            return;
        ::setfsuid(::geteuid());
        ::setfsgid(::getegid());
        ::setgroups(groups_.size(), groups_.data());
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;
    bool ok() const { return !active_ || ok_; }

private:
    bool active_ = false;
    bool ok_ = false;
    std::vector<gid_t> groups_;
};

// Why an offer is refused against the installed file's stand; empty when
// it is not older.
std::string ageRefusal(const std::string& name, const OfferStand& offer, std::optional<std::uint64_t> note,
                       const OfferStand& installed)
{
    switch (ageOf(offer, note, installed)) {
    case OfferAge::NotOlder:
        return {};
    case OfferAge::Older:
        return "Die Datei " + name + " ist älter als die installierte.";
    case OfferAge::Incomparable:
        return "Die Signatur der Datei " + name + " nennt weder Version noch Datum, die sich mit der installierten "
               "vergleichen lassen.";
    }
    return {};
}

void clearFolder(const std::string& folder)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const std::string path = folder + name;
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(path.c_str());  // a file that cannot be deleted stays; the download replaces it
    }
    ::closedir(d);
}

}  // namespace

struct UpdateRun::Entry {
    UpdateFileEntry e;
    std::string downloaded;  // full path in the download folder
    std::string signature;   // the detached signature as it was fetched
    bool fromArchive = false;  // a member of a checked archive (no signature of its own)
    bool dateSigned = false;   // the signature carries the entry's date
    bool asCaller = false;     // written as the user who asked the service
    // Set while installing.
    std::string tempName;    // staged name inside the target folder
    std::string backupName;  // the replaced file, kept aside
    bool placed = false;
};

UpdateRun::UpdateRun(RunConfig config, RunHost& host, http::Client& client)
    : cfg_(std::move(config)), host_(host), client_(client), commError_(cfg_.communicationError)
{
}

std::string UpdateRun::downloadFolder() const
{
    if (!runFolder_.empty())
        return runFolder_;
    std::string f = cfg_.clientFolder;
    if (f.empty() || f.back() != '/')
        f += '/';
    return f + "downloads/";
}

std::string UpdateRun::folderFor(const std::string& key) const
{
    const std::string k = base::UCase(key);
    // The Windows and system folders have no target here.
    if (k == "WINDIR" || k == "WINSYSDIR" || k == "ONLYSHELLEXECUTE")
        return {};
    for (const auto& [name, folder] : cfg_.folders)
        if (base::UCase(name) == k)
            return base::Trim(folder);
    return {};
}

bool UpdateRun::transfer(const std::string& url, const std::string* body, const std::string& file, std::int32_t size,
                         const std::function<void(std::string_view)>& observer)
{
    Fd out;
    if (!file.empty()) {
        ::unlink(file.c_str());
        out.fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    std::int64_t received = 0;
    const double fileMax = size / 1024.0;
    if (!file.empty() && body == nullptr)
        host_.setBar(0, fileMax, 0);
    // A download is kept to one byte over its announced size: enough for
    // the size check to refuse it, and no more disk for a server's excess.
    bool overflow = false;
    auto sink = [&](std::string_view bytes) {
        if (body == nullptr && size >= 0 && received + static_cast<std::int64_t>(bytes.size()) > size) {
            bytes = bytes.substr(0, static_cast<std::size_t>(size + 1 - received));
            overflow = true;
        }
        if (out && ::write(out.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return false;
        if (observer)
            observer(bytes);
        if (body == nullptr) {
            received += static_cast<std::int64_t>(bytes.size());
            overallValue_ += bytes.size() / 1024.0;
            host_.setBar(0, fileMax, std::round(received / 1024.0));
            host_.setBar(1, overallMax_, std::round(overallValue_));
        }
        return !overflow;
    };
    auto progress = [&](std::int64_t, std::int64_t) { return host_.processEvents(); };
    const http::Result r = body ? client_.post(url, *body, sink, progress) : client_.get(url, sink, progress);
    if (overflow && r.outcome == http::Outcome::Failed)
        return true;  // stopped by us: the file stays for the size check
    switch (r.outcome) {
    case http::Outcome::Complete:
        return true;
    case http::Outcome::Cancelled:
        cancelled_ = true;
        break;
    case http::Outcome::Failed:
        host_.AddInfoLine("Probleme bei der Kommunikation mit " + cfg_.server);
        // What happened, for the line and the closing message.
        if (r.timedOut && received > 0)
            commProblem_ = "Die Übertragung der Datei " + file.substr(file.find_last_of('/') + 1) +
                           " ist stehen geblieben: der Server " + cfg_.server + " hat " +
                           std::to_string(cfg_.connection.lowSpeedSeconds) + " Sekunden lang keine Daten gesendet (" +
                           grouped(received) + " von " + grouped(size) + " Bytes empfangen).";
        else if (r.timedOut)
            commProblem_ = "Der Server " + cfg_.server + " antwortet nicht (Zeitüberschreitung).";
        else if (body == nullptr && received > 0)
            commProblem_ = "Die Verbindung zum Server " + cfg_.server + " wurde während der Übertragung der Datei " +
                           file.substr(file.find_last_of('/') + 1) + " unterbrochen (" + grouped(received) + " von " +
                           grouped(size) + " Bytes empfangen).";
        else
            commProblem_ = "Der Server " + cfg_.server + " ist nicht erreichbar.";
        host_.AddInfoLine(commProblem_);
        commError_ = true;
        break;
    }
    // A request that did not complete leaves no file behind.
    if (!file.empty())
        ::unlink(file.c_str());
    return false;
}

void UpdateRun::report(const std::string& body)
{
    if (commError_ || cancelled_)
        return;
    transfer(cgiEndpoint(cfg_.server), &body, {}, 0);
}

void UpdateRun::reportEnd(const std::string& body)
{
    // The server hears how every run it answered ended, also one whose
    // transfer broke off or stalled; after such a problem the report may
    // take only a short while, so a server that stalls does not hold the
    // run's end.
    if (cancelled_ || !answered_)
        return;
    if (!commError_) {
        transfer(cgiEndpoint(cfg_.server), &body, {}, 0);
        return;
    }
    http::ConnectionOptions quick = cfg_.connection;
    quick.connectTimeoutSeconds = std::min<long>(quick.connectTimeoutSeconds, kEndAfterProblemSeconds);
    quick.totalTimeoutSeconds = kEndAfterProblemSeconds;
    client_.setOptions(quick);
    const std::string kept = commProblem_;
    const http::Result r = client_.post(cgiEndpoint(cfg_.server), body, [](std::string_view) { return true; },
                                        [&](std::int64_t, std::int64_t) { return host_.processEvents(); });
    client_.setOptions(cfg_.connection);
    if (r.outcome == http::Outcome::Cancelled)
        cancelled_ = true;
    else if (r.outcome != http::Outcome::Complete)
        host_.AddInfoLine("Das Ende des Updates konnte dem Server " + cfg_.server + " nicht gemeldet werden.");
    commProblem_ = kept;
}

RunResult UpdateRun::run()
{
    // A set of files a run died in the middle of putting in place is undone
    // first, and the copies dead runs left are removed.
    {
        std::vector<std::string> folders{folderFor("glExePf")};
        for (const auto& [name, folder] : cfg_.folders)
            folders.push_back(base::Trim(folder));
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const std::string& f : folders)
            if (!f.empty())
                files::UnfertigeInstallationAbwickeln(f);
    }
    RunResult result;
    cancelled_ = false;
    answered_ = false;
    commProblem_.clear();
    runFolder_.clear();
    Fd lock;
    // Under the service the run stages its downloads in a folder of its
    // own below the service's cache or temporary folder (created 0700 by
    // mkdtemp, so no other run or user shares it), never in the program
    // folder; the folder goes when the run ends, whatever its outcome.
    struct RunFolder {
        std::string path;
        ~RunFolder()
        {
            std::error_code ignored;  // nothing is left to report to at the end of the run
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    } own;
    if (cfg_.serviceMode) {
        std::string base = cfg_.downloadBase;
        if (base.empty()) {
            std::error_code ec;
            base = std::filesystem::temp_directory_path(ec).string();
        }
        if (base.empty() || base.back() != '/')
            base += '/';
        std::string name = base + "novalink-XXXXXX";
        if (!::mkdtemp(name.data())) {
            host_.AddInfoLine("Das Download-Verzeichnis unter " + base + " kann nicht angelegt werden!");
            result.refused = true;
            return result;
        }
        own.path = name;
        runFolder_ = name + "/";
    }
    const std::string folder = downloadFolder();

    // The staging folder: private to this user, and one client at a time.
    if (!cfg_.serviceMode) {
        ::mkdir(folder.c_str(), 0700);
        std::string lockPath = folder;
        lockPath.pop_back();
        lockPath += ".lock";
        lock.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (!lock || ::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
            host_.message("Novalink wird bereits ausgeführt!", false);
            result.refused = true;
            return result;
        }
    }
    if (!isPrivateFolder(folder) || (!cfg_.serviceMode && !isPrivateFolder(cfg_.clientFolder))) {
        host_.AddInfoLine("Das Download-Verzeichnis " + folder + " ist nicht geschützt!");
        result.refused = true;
        return result;
    }
    clearFolder(folder);

    host_.AddInfoLine("Verbindung mit Server " + cfg_.server + " wird aufgebaut.");
    const ClsNovalink scrambler(cfg_.scrambleShift);
    const std::string body =
        startUpdateBody(scrambler.Scramble(1, base::toAnsi(cfg_.progVersion)),
                        scrambler.Scramble(1, base::toAnsi(cfg_.exeName)), scrambler.Scramble(1, base::toAnsi(cfg_.osText)),
                        scrambler.Scramble(1, base::toAnsi(cfg_.userName)), base::toAnsi(cfg_.luStartPrg));
    const std::string answerFile = folder + "update.txt";
    answered_ = transfer(cgiEndpoint(cfg_.server), &body, answerFile, 0);
    if (cancelled_) {
        ::unlink(answerFile.c_str());
        result.cancelled = true;
        return result;
    }

    int code = 0;
    int phase = 2;
    UpdateAnswer answer;
    std::vector<Entry> entries;
    const bool distributableRun = !cfg_.thisPcSelected;
    const std::string notAvailable = "Update nicht verfügbar! Wenden Sie sich an Ihren Administrator";
    AnswerCheck check = readAnswer(answerFile, cfg_.identLine, answer);
    if (check != AnswerCheck::Missing && check != AnswerCheck::WrongIdent && check != AnswerCheck::Unusable &&
        check != AnswerCheck::NoUpdateFound)
        host_.setAction("Überprüfen der Update-Informationen");
    switch (check) {
    case AnswerCheck::Missing:
        code = 6;
        host_.AddInfoLine(notAvailable);
        break;
    case AnswerCheck::WrongIdent:
    case AnswerCheck::Unusable:
    case AnswerCheck::UnknownStatus:
        code = 5;
        host_.AddInfoLine(notAvailable);
        break;
    case AnswerCheck::UnsafeEntry:
        code = 10;
        host_.AddInfoLine("Die Antwort des Servers nennt eine Datei außerhalb ihres Verzeichnisses.");
        host_.AddInfoLine(notAvailable);
        break;
    case AnswerCheck::NoUpdateFound:
        code = 3;
        host_.AddInfoLine("Für dieses Produkt wurde kein Update gefunden!\nFehlernummer: 400");
        break;
    case AnswerCheck::NoUpdate:
        code = 1;
        host_.AddInfoLine("Für dieses Produkt ist kein kein Update verfügbar!");
        break;
    case AnswerCheck::UpToDate:
        code = 2;
        break;
    case AnswerCheck::Ok:
        break;
    }

    std::string failure;  // the line of the refusal, shown again at the end
    if (code == 0) {
        std::int64_t bytes = 0;
        int row = 0;
        for (UpdateFileEntry& e : answer.entries) {
            ++row;
            e.targetFolder = folderFor(e.targetKey);
            // Without a target folder nothing is installed, so nothing is compared.
            InstalledFile installed =
                e.targetFolder.empty() ? InstalledFile{} : inspectInstalled(installedPath(e), cfg_.versionOf);
            if (installed.exists) {
                const std::string path = installedPath(e);
                const auto record = readInstalledRecord(e.targetFolder);
                if (const auto r = record.find(path.substr(path.find_last_of('/') + 1)); r != record.end())
                    installed.recorded = r->second;
            }
            e.needed = entryNeeded(e, installed, distributableRun, cfg_.thisPcSelected);
            // A file this client cannot place fails the whole run before
            // anything is fetched: an update installed in part is no update.
            if (e.needed && e.targetFolder.empty() && base::UCase(base::Trim(e.targetKey)) != "ONLYSHELLEXECUTE" &&
                failure.empty()) {
                failure = "Die Datei " + e.fileName + " (" + entryKey(row) + ") hat das Ziel \"" + e.targetKey +
                          "\", für das es hier kein Verzeichnis gibt.";
                host_.AddInfoLine(failure);
                code = 10;
            }
            if (e.needed)
                bytes += e.size;
            Entry en;
            en.e = e;
            en.downloaded = folder + e.fileName;
            entries.push_back(std::move(en));
        }
        if (code != 0) {
            // the unplaceable row ends the run
        } else if (bytes < 1) {
            code = 2;
        } else if (!host_.confirmTransfer("Für das Update des Programmes " + cfg_.progName + " auf die Version " +
                                          answer.version + " sind " + grouped(bytes) + " Bytes zu übertragen.\n" +
                                          "Wollen Sie mit der Übertragung nun beginnen?")) {
            code = 9;
        } else {
            overallMax_ = bytes / 1024.0;
            overallValue_ = 0;
            host_.showProgress();
            if (!answer.totdUrl.empty())
                host_.showTips(answer.totdUrl);
        }
    }

    // Phase 2: the downloads.
    std::optional<sign::PublicKey> trusted;
    std::vector<Entry> unpacked;  // members of unpacked archives, installed after the entries
    if (code == 0) {
        host_.setAction("Übertragen der Dateien vom Novalink Server");
        trusted = sign::parsePublicKey(slurp(cfg_.trustedKeyFile));
    }
    for (Entry& en : entries) {
        if (code != 0 || cancelled_)
            break;
        const UpdateFileEntry& e = en.e;
        if (!e.needed)
            continue;
        const std::string name = e.fileName;
        const std::string address = downloadAddress(cfg_.server, e.serverPath, name);
        // The detached signature beside the file on the server.
        std::string sigText;
        bool sigTooLong = false;
        auto sigSink = [&](std::string_view bytes) {
            sigText.append(bytes);
            sigTooLong = sigText.size() > kMaxSignatureBytes;
            return !sigTooLong;
        };
        const http::Result sr =
            client_.get(address + ".minisig", sigSink, [&](std::int64_t, std::int64_t) { return host_.processEvents(); });
        if (sr.outcome == http::Outcome::Cancelled) {
            cancelled_ = true;
            break;
        }
        // The file is checked as it arrives, against the signature fetched first.
        std::optional<sign::Signature> sig;
        if (trusted && sr.outcome == http::Outcome::Complete && sr.status == 200)
            sig = sign::parseSignature(sigText);
        const CommentFit fit = sig ? trustedCommentFits(sig->trustedComment, e) : CommentFit::OtherEntry;
        std::unique_ptr<sign::Verifier> verifier;
        if (sig && fit == CommentFit::Fits)
            verifier = std::make_unique<sign::Verifier>(*trusted, *sig);
        host_.AddInfoLine("Download von: " + name + "  (" + grouped(e.size) + " Bytes)");
        transfer(address, nullptr, en.downloaded, e.size, [&](std::string_view bytes) {
            if (verifier)
                verifier->update(bytes);
        });
        if (cancelled_)
            break;
        struct stat st {};
        if (::lstat(en.downloaded.c_str(), &st) != 0) {
            failure = commProblem_.empty() ? "Datei " + name + " wurde nicht übertragen!" : commProblem_;
            host_.AddInfoLine(failure);
            code = 8;
            break;
        }
        // Why a file is refused, logged before the line of a faulty transfer;
        // a refused download is removed at once.
        std::string refusal;
        const bool whole = st.st_size == e.size;  // else the transfer itself was faulty
        if (st.st_size < e.size)
            refusal = "Die Übertragung der Datei " + name + " wurde abgebrochen (" + grouped(st.st_size) + " von " +
                      grouped(e.size) + " Bytes).";
        else if (st.st_size != e.size)
            refusal = "Die Datei " + name + " ist größer als angekündigt.";
        else if (!trusted)
            refusal = "Der Schlüssel zum Prüfen der Signaturen (" + cfg_.trustedKeyFile + ") fehlt.";
        else if (!sig)
            refusal = "Die Signatur der Datei " + name + " fehlt.";
        else if (fit == CommentFit::DateMissing)
            refusal = "Die Signatur der Datei " + name + " nennt kein Datum (die Datei hat keine Version).";
        else if (fit == CommentFit::OtherEntry)
            refusal = commentMismatch(sig->trustedComment, e);
        else if (!verifier->verify())
            refusal = "Die Signatur der Datei " + name + " ist ungültig.";
        // A signed file must not bring back an older offer than the installed
        // one: its signed version and date, and the version note of its
        // bytes, against what the record says of the installed file (the
        // file's own version note where the record has no version). An
        // offer that has nothing in common with a known stand cannot show
        // that it is newer and is refused as well.
        if (refusal.empty() && !e.targetFolder.empty()) {
            const std::string installed = installedPath(e);
            en.dateSigned = trustedCommentHasDate(sig->trustedComment);
            const auto record = readInstalledRecord(e.targetFolder);
            const auto last = record.find(installed.substr(installed.find_last_of('/') + 1));
            refusal = ageRefusal(name, offerOf(e, en.dateSigned), cfg_.versionOf ? cfg_.versionOf(en.downloaded) : std::nullopt,
                                 installedStand(last == record.end() ? std::nullopt : std::optional(last->second),
                                                cfg_.versionOf ? cfg_.versionOf(installed) : std::nullopt,
                                                fileTime(installed)));
        }
        en.signature = sigText;
        if (!refusal.empty()) {
            ::unlink(en.downloaded.c_str());
            host_.AddInfoLine(refusal);
            // A file that came whole was refused, not faultily transferred:
            // the closing message says why.
            failure = whole ? refusal : "Datei " + name + " wurde fehlerhaft übertragen!";
            host_.AddInfoLine(whole ? "Datei " + name + " wurde abgelehnt!" : failure);
            code = 10;
            break;
        }
        host_.AddInfoLine("Datei " + name + " ist in Ordnung!");
        // An archive (".zip" in any case) is unpacked; each member becomes an
        // entry of its own with the archive's target and flags.
        std::string reported = name;
        bool unpackFailed = false;
        if (name.size() >= 4 && base::UCase(name.substr(name.size() - 4)) == ".ZIP") {
            host_.setBar(0, 1, 0);
            const auto members = unpackArchive(en.downloaded, folder);
            if (!members) {
                code = 7;
                failure = "Datei NICHT erfolgreich entpackt";
                host_.AddInfoLine(failure);
                ::unlink(en.downloaded.c_str());
                unpackFailed = true;
            } else {
                host_.AddInfoLine("Datei erfolgreich entpackt");
                ::unlink(en.downloaded.c_str());
                en.e.needed = false;
                // A member must not be older than what was installed under its name.
                const auto record = e.targetFolder.empty() ? std::map<std::string, OfferStand>{}
                                                           : readInstalledRecord(e.targetFolder);
                std::string dir = e.targetFolder;
                if (!dir.empty() && dir.back() != '/')
                    dir += '/';
                for (const std::string& m : *members) {
                    if (dir.empty())
                        break;
                    const auto last = record.find(m);
                    const std::string why = ageRefusal(
                        m, offerOf(e, en.dateSigned), cfg_.versionOf ? cfg_.versionOf(folder + m) : std::nullopt,
                        installedStand(last == record.end() ? std::nullopt : std::optional(last->second),
                                       cfg_.versionOf ? cfg_.versionOf(dir + m) : std::nullopt, fileTime(dir + m)));
                    if (!why.empty()) {
                        host_.AddInfoLine(why);
                        failure = why;
                        code = 10;
                    }
                }
                if (code != 0) {
                    host_.AddInfoLine("Datei " + name + " wurde abgelehnt!");
                    for (const std::string& m : *members)
                        ::unlink((folder + m).c_str());
                    break;
                }
                for (const std::string& m : *members) {
                    Entry member;
                    member.e = en.e;
                    member.downloaded = folder + m;
                    member.fromArchive = true;
                    member.dateSigned = en.dateSigned;
                    member.e.fileName = m;
                    member.e.needed = true;
                    unpacked.push_back(std::move(member));
                    reported = m;
                }
            }
        }
        report(getFileBody(e.serverPath + reported, answer.sessionId, code, e.size));
        if (cancelled_ || unpackFailed)
            break;
    }
    for (Entry& m : unpacked)
        entries.push_back(std::move(m));
    if (cancelled_) {
        ::unlink(answerFile.c_str());
        result.cancelled = true;
        return result;
    }
    phase = code == 0 ? 3 : 99;
    (void)phase;

    // The final phase. The files are installed before END UPDATE, so that
    // the server hears whether they are in place: an installation that
    // was rolled back ends with code 11.
    ::unlink(answerFile.c_str());
    if (code == 0 && !cancelled_) {
        result.installFailed = !install(entries);
        if (result.installFailed)
            code = kInstallFailed;
    }
    result.errorCode = code;
    reportEnd(endUpdateBody(code, answer.sessionId));
    // A run that installed nothing keeps none of its downloads.
    if (code != 0 || result.installFailed)
        clearFolder(folder);
    if (cancelled_) {
        result.cancelled = true;
        return result;
    }

    if (result.installFailed) {
        host_.message((installProblem_.empty() ? std::string() : installProblem_ + "\n\n") +
                          "Das Update für das Programm " + cfg_.progName +
                          " konnte nicht durchgeführt werden. Die bisherigen Dateien wurden wiederhergestellt.",
                      false);
    } else if (code == 0 && !distributableRun) {
        host_.message("Das Update für das Programm " + cfg_.progName + " wurde durchgeführt.\n\n", true);
    } else if (code == 1 || code == 3) {
        host_.message("Für dieses Produkt ist kein kein Update verfügbar!", false);
    } else if (code == 2) {
        host_.message("Sie verfügen über die aktuellste Version!", false);
    } else if (code == 9) {
        host_.message("Novalink wurde vorzeitig beendet!", false);
    } else if (code == 6 && !commProblem_.empty()) {
        host_.message(commProblem_ + "\n\nDas Update für das Programm " + cfg_.progName + " wurde nicht durchgeführt.",
                      false);
    } else if (code == 5 || code == 6 || (code == 10 && failure.empty())) {
        host_.message(notAvailable, false);
    } else if (code != 0) {
        // A refused or missing file: the run's failure line, so the end of
        // the run says why nothing was installed.
        host_.message(failure + "\n\nDas Update für das Programm " + cfg_.progName + " wurde nicht durchgeführt.", false);
    }
    if (distributableRun && code == 0 && !result.installFailed) {
        host_.message("Die Dateien befinden sich im Verzeichnis " + folder, true);
        if (cfg_.serviceMode)
            host_.AddInfoLine("Öffnen von " + folder + " übersprungen (Dienstmodus)");
        else
            host_.shellOpen(folder, "explore");
    }
    if (!cfg_.serviceMode && base::UCase(cfg_.luStartPrg).find("LURUNMAN") == std::string::npos) {
        if (host_.askRestart("Wollen Sie " + cfg_.progName + " nun starten?")) {
            std::string exe = folderFor("glExePf");
            if (!exe.empty() && exe.back() != '/')
                exe += '/';
            host_.shellOpen(exe + cfg_.exeName, "open");
            result.restart = true;
        }
    }
    return result;
}

bool UpdateRun::install(std::vector<Entry>& entries)
{
    host_.setAction("Verteilen und Registrieren der aktuellen Dateien");
    const auto trusted = sign::parsePublicKey(slurp(cfg_.trustedKeyFile));
    bool ok = static_cast<bool>(trusted);
    std::string failedName;
    installProblem_.clear();
    // Whose rights a target is written with, for the line that says why it
    // could not be.
    auto whose = [this](const Entry& en) {
        if (!en.asCaller)
            return std::string();
        const passwd* pw = ::getpwuid(static_cast<uid_t>(cfg_.callerUid));
        return " mit den Rechten des Benutzers " + (pw ? std::string(pw->pw_name) : std::to_string(cfg_.callerUid));
    };
    const double count = static_cast<double>(entries.size());

    // Stage every needed file inside its target folder.
    int number = 0;
    for (Entry& en : entries) {
        ++number;
        host_.setBar(1, count, number);
        if (!ok)
            break;
        if (!en.e.needed || en.e.targetFolder.empty())
            continue;
        host_.setBar(0, 3, 1);
        const std::string& target = en.e.targetFolder;
        if (cfg_.serviceMode && !isRootOnlyFolder(target)) {
            if (cfg_.callerUid < 0) {
                host_.AddInfoLine("Zielverzeichnis " + target + " ist nicht geschützt: " + en.e.fileName +
                                  " konnte nicht kopiert werden!");
                ok = false;
                failedName = en.e.fileName;
                break;
            }
            en.asCaller = true;
        }
        // The download is read with the client's own rights, the target
        // written with those of whoever may write there.
        Fd in(::open(en.downloaded.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        const AsUser as(en.asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
        Fd dir(as.ok() ? ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
        if (!dir || !in) {
            if (!dir) {
                installProblem_ = "Das Zielverzeichnis " + target + " ist" + whose(en) + " nicht zugänglich (" +
                                  std::strerror(errno) + ").";
                host_.AddInfoLine(installProblem_);
            }
            ok = false;
            failedName = en.e.fileName;
            break;
        }
        // The signature is checked again on the bytes that are copied; an
        // archive's members were checked with their archive.
        const auto sig = en.fromArchive ? std::nullopt : sign::parseSignature(en.signature);
        if (!en.fromArchive &&
            (!sig || trustedCommentFits(sig->trustedComment, en.e) != CommentFit::Fits)) {
            ok = false;
            failedName = en.e.fileName;
            break;
        }
        struct stat existing {};
        const bool replaces = ::fstatat(dir.fd, en.e.fileName.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
        const mode_t mode = replaces && S_ISREG(existing.st_mode) ? (existing.st_mode & 0777) : 0644;
        en.tempName = "." + en.e.fileName + ".novalink-" + std::to_string(::getpid());
        Fd out(::openat(dir.fd, en.tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!out) {
            installProblem_ = "Im Zielverzeichnis " + target + " kann" + whose(en) + " keine Datei angelegt werden (" +
                              std::strerror(errno) + ").";
            host_.AddInfoLine(installProblem_);
            en.tempName.clear();
            ok = false;
            failedName = en.e.fileName;
            break;
        }
        std::unique_ptr<sign::Verifier> verifier;
        if (!en.fromArchive)
            verifier = std::make_unique<sign::Verifier>(*trusted, *sig);
        std::vector<char> buffer(1 << 20);
        bool copied = true;
        while (true) {
            const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
            if (n < 0) {
                copied = false;
                break;
            }
            if (n == 0)
                break;
            if (verifier)
                verifier->update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            if (::write(out.fd, buffer.data(), static_cast<std::size_t>(n)) != n) {
                copied = false;
                break;
            }
        }
        if (::fchmod(out.fd, mode) != 0 || ::fsync(out.fd) != 0)
            copied = false;
        if (!copied || (verifier && !verifier->verify())) {
            ok = false;
            failedName = en.e.fileName;
            break;
        }
    }

    // What is installed now, per target folder, staged beside the files so
    // that it goes into place with them: no older offer replaces them later.
    std::map<std::string, std::vector<const Entry*>> byFolder;
    if (ok)
        for (const Entry& en : entries)
            if (!en.tempName.empty())
                byFolder[en.e.targetFolder].push_back(&en);
    struct Record {
        std::string folder, tempName;
        bool asCaller = false;
    };
    std::vector<Record> records;
    for (const auto& [target, staged] : byFolder) {
        const AsUser as(staged.front()->asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
        auto record = readInstalledRecord(target);
        for (const Entry* en : staged)
            record[en->e.fileName] = recordedStand(en->e);
        const std::string text = installedRecordText(record);
        const std::string temp = std::string(kInstalledRecordName) + ".neu-" + std::to_string(::getpid());
        Fd dir(as.ok() ? ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
        bool staged_ = false;
        if (dir) {
            ::unlinkat(dir.fd, temp.c_str(), 0);
            Fd out(::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            staged_ = out && ::write(out.fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                      ::fsync(out.fd) == 0;
            if (!staged_)
                ::unlinkat(dir.fd, temp.c_str(), 0);
        }
        if (staged_)
            records.push_back({target, temp, staged.front()->asCaller});
        else
            host_.AddInfoLine("Der Stand der Dateien in " + target + " konnte nicht vermerkt werden.");
    }

    // Put the staged files in place as one set: its journal first, then
    // each old file kept aside by a link and the new one renamed over it, so
    // that no target name is ever missing; a run that dies on the way is
    // undone by the next start of a program of the suite or the next run.
    std::vector<files::InstallationsDatei> set;
    std::vector<Entry*> ofEntry;  // the entry of each file of the set (null: a record)
    std::vector<bool> setAsCaller;
    const std::string pid = std::to_string(::getpid());
    auto keptName = [&](const std::string& folder, const std::string& name) {
        std::string path = folder;
        if (!path.empty() && path.back() != '/')
            path += '/';
        struct stat st {};
        return ::lstat((path + name).c_str(), &st) == 0 ? "." + name + ".novalink-old-" + pid : std::string();
    };
    if (ok) {
        for (Entry& en : entries) {
            if (en.tempName.empty())
                continue;
            const AsUser as(en.asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            set.push_back({en.e.targetFolder, en.e.fileName, en.tempName, keptName(en.e.targetFolder, en.e.fileName)});
            ofEntry.push_back(&en);
            setAsCaller.push_back(en.asCaller);
        }
        for (const Record& r : records) {
            const AsUser as(r.asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            set.push_back({r.folder, kInstalledRecordName, r.tempName, keptName(r.folder, kInstalledRecordName)});
            ofEntry.push_back(nullptr);
            setAsCaller.push_back(r.asCaller);
        }
    }
    std::vector<bool> eingesetzt(set.size(), false);
    files::Installationsjournal journal;
    if (ok && !set.empty()) {
        std::string home = folderFor("glExePf");
        if (home.empty())
            home = set.front().ordner;
        if (!journal.Beginnen(files::Installationsjournal::Pfad(home), set)) {
            installProblem_ = "Im Verzeichnis " + home + " kann das Verzeichnis der Installation nicht angelegt werden (" +
                              std::strerror(errno) + ").";
            host_.AddInfoLine(installProblem_);
            ok = false;
            failedName = set.front().name;
        }
    }
    if (ok) {
        for (std::size_t i = 0; i < set.size(); ++i) {
            const AsUser as(setAsCaller[i], cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            if (!as.ok() || !journal.Einsetzen(i)) {
                ok = false;
                failedName = set[i].name;
                break;
            }
            eingesetzt[i] = true;
            if (Entry* en = ofEntry[i]) {
                en->tempName.clear();
                en->backupName = set[i].alt;
                en->placed = true;
            }
        }
    }

    if (!ok) {
        // Every target back as it was: each kept old file renamed back over
        // its name, each new one that had none removed, the staged ones
        // removed, with the rights the target was written with.
        for (std::size_t i = 0; i < set.size(); ++i) {
            const AsUser as(setAsCaller[i], cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            Fd dir(as.ok() ? ::open(set[i].ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
            if (!dir)
                continue;
            Entry* en = ofEntry[i];
            ::unlinkat(dir.fd, set[i].neu.c_str(), 0);
            struct stat st {};
            if (!set[i].alt.empty() && ::fstatat(dir.fd, set[i].alt.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                ::renameat(dir.fd, set[i].alt.c_str(), dir.fd, set[i].name.c_str());
            else if (set[i].alt.empty() && eingesetzt[i])
                ::unlinkat(dir.fd, set[i].name.c_str(), 0);
            if (en) {
                en->tempName.clear();
                en->placed = false;
                en->backupName.clear();
            }
        }
        journal.Aufgeben();
        // Staged files of entries that never reached the set.
        for (Entry& en : entries) {
            if (en.tempName.empty())
                continue;
            const AsUser as(en.asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            Fd dir(as.ok() ? ::open(en.e.targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
            if (dir)
                ::unlinkat(dir.fd, en.tempName.c_str(), 0);
        }
        for (const Record& r : records) {
            const AsUser as(r.asCaller, cfg_.callerUid, cfg_.callerGid, cfg_.callerGroups);
            Fd dir(as.ok() ? ::open(r.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
            if (dir)
                ::unlinkat(dir.fd, r.tempName.c_str(), 0);
        }
        host_.AddInfoLine(failedName + " konnte nicht kopiert werden!");
        host_.AddInfoLine("Die bisherigen Dateien wurden wiederhergestellt.");
        return false;
    }
    // Every file in place: the set is done, the kept old files go.
    journal.Festschreiben();

    number = 0;
    for (Entry& en : entries) {
        ++number;
        host_.setBar(1, count, number);
        host_.processEvents();  // the files are in place; closing now only ends the client
        if (!en.e.needed)
            continue;
        const std::string& name = en.e.fileName;
        if (!en.e.targetFolder.empty()) {
            host_.AddInfoLine(name + " wurde erfolgreich kopiert.");
            if (en.e.registerFlag && cfg_.registerFile) {
                host_.setBar(0, 3, 2);
                std::string path = en.e.targetFolder;
                if (path.back() != '/')
                    path += '/';
                switch (cfg_.registerFile(path + name)) {
                case 1:
                    host_.AddInfoLine(name + " wurde erfolgreich registriert.");
                    break;
                case 0:
                    host_.AddInfoLine("Allgemeiner Fehler");
                    break;
                case -1:
                    host_.AddInfoLine("Datei konnte nicht gefunden werden");
                    break;
                case -2:
                    host_.AddInfoLine("Einsprungadresse 'DLLRegisterServer' nicht gefunden");
                    break;
                case -3:
                    host_.AddInfoLine("DLLRegisterServer schlug fehl");
                    break;
                default:
                    break;
                }
            }
        } else {
            host_.AddInfoLine(name + " konnte nicht kopiert werden!");
        }
        host_.setBar(0, 3, 3);
        if (en.e.openFlag) {
            if (cfg_.serviceMode)
                host_.AddInfoLine("Öffnen von " + name + " übersprungen (Dienstmodus)");
            else
                host_.shellOpen(en.downloaded, "open");
        } else if (!en.e.distributableFlag) {
            ::unlink(en.downloaded.c_str());
        }
    }
    return true;
}

}  // namespace novalink
