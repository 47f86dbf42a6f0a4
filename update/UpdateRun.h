// One update run: START UPDATE, the answer check, the needed test, the
// confirmation, the downloads with their size and signature checks, the
// reports to the server, END UPDATE, the installation and the closing
// messages. The window hands in what it shows and asks through RunHost;
// the run holds no window of its own, so tests drive it with a recording
// host against a real loopback server.
//
// Phases: 1 the answer to START UPDATE is expected and examined, 2 files
// are downloaded, 3 the final phase after a complete download phase, 99 the
// final phase after a problem, 0 a report is being sent.
//
// What keeps an installation whole:
//  - downloads are staged in a folder only the client's user can write
//    (created 0700 and checked: owner, no group or other write, no link);
//    a lock file beside it refuses a second client sharing that folder;
//    under the install service each run has a folder of its own below the
//    service's cache or temporary folder, removed when the run ends;
//  - each file is checked against its detached signature by the trusted
//    key, whose trusted comment must name the entry's file name, target
//    key and version; a signed or noted version below the installed file's
//    is refused;
//  - installing copies each file from the same open download, checking the
//    signature again as it copies, into a temporary name inside its target
//    folder (created exclusively, never through a link); only when every
//    file is staged are they renamed into place, the replaced ones kept
//    aside and put back when any step fails;
//  - under the install service only root-only target folders are written
//    as root; any other target is written as the user who asked for the
//    run, so the run can do there only what that user could;
//  - a cancelled run (the window closed) sends no further request and
//    leaves every target as it was.
#pragma once

#include "platform/http/Http.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace novalink {

// Answers and displays the run needs of its window.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual void AddInfoLine(const std::string& text) = 0;
    virtual void setAction(const std::string& text) = 0;
    // Bar 0 the current file, 1 all files; a value above the maximum is
    // skipped by the window.
    virtual void setBar(int bar, double maximum, double value) = 0;
    virtual void showProgress() = 0;
    // The question before the transfer: true for OK.
    virtual bool confirmTransfer(const std::string& text) = 0;
    // A closing message; information icon when `information`.
    virtual void message(const std::string& text, bool information) = 0;
    // The restart question: true for Yes.
    virtual bool askRestart(const std::string& text) = 0;
    virtual void showTips(const std::string& address) = 0;
    // Opens a file or folder on the desktop.
    virtual void shellOpen(const std::string& path, const std::string& verb) = 0;
    // Lets the window process its events; false once the window is closed,
    // which cancels the run.
    virtual bool processEvents() = 0;
};

struct RunConfig {
    std::string clientFolder;          // the download folder lies below it
    std::string server;                // the selected, normalised server
    http::ConnectionOptions connection;
    std::string progName, exeName, progVersion, osText, userName, luStartPrg;
    bool serviceMode = false;          // started by the install service
    // Under the service: the folder below which each run makes a download
    // folder of its own (the service's cache folder); empty for the
    // temporary folder.
    std::string downloadBase;
    // Under the service: the user who asked for the run. A target folder
    // that is not root-only is written with that user's file rights (as that
    // user), never with the service's; without a caller such a folder is
    // refused.
    int callerUid = -1, callerGid = -1;
    // The caller's groups as the group database lists them for that user
    // (getgrouplist), its own group included: a folder the caller may write
    // through a group is written through that group, and through no other.
    std::vector<unsigned> callerGroups;
    bool thisPcSelected = true;        // else the distributable kind
    bool communicationError = false;   // set by an earlier run of this client
    std::map<std::string, std::string> folders;  // target key (any case) -> folder
    std::string identLine;
    int scrambleShift = 128;
    std::string trustedKeyFile;        // the trusted public key; missing refuses every file
    // The version note of a file (high << 32 | low), nothing without one.
    std::function<std::optional<std::uint64_t>(const std::string&)> versionOf;
    // Registers a copied file: 1, 0, -1, -2, -3 as the utility library.
    std::function<int(const std::string&)> registerFile;
};

struct RunResult {
    int errorCode = 0;
    bool cancelled = false;        // the window was closed during a transfer
    bool installFailed = false;    // the files were restored
    bool restart = false;          // Yes to the restart question: the client ends
    bool refused = false;          // a second client holds the download folder
};

class UpdateRun {
public:
    UpdateRun(RunConfig config, RunHost& host, http::Client& client);
    // Runs to the end; the communication-error mark stays set between runs
    // of one client.
    RunResult run();
    bool communicationError() const { return commError_; }
    // The folder the downloads are staged in: below the client's folder,
    // or under the service the run's own folder while the run lasts.
    std::string downloadFolder() const;

private:
    struct Entry;
    // observer sees every byte written to file (the signature check).
    bool transfer(const std::string& url, const std::string* body, const std::string& file, std::int32_t size,
                  const std::function<void(std::string_view)>& observer = {});
    void report(const std::string& body);
    // END UPDATE: sent for every run the server answered, also after a
    // transfer that broke off (then bounded in time).
    void reportEnd(const std::string& body);
    bool install(std::vector<Entry>& entries);
    std::string folderFor(const std::string& key) const;

    RunConfig cfg_;
    RunHost& host_;
    http::Client& client_;
    bool commError_ = false;
    bool cancelled_ = false;
    bool answered_ = false;    // START UPDATE got an answer: the server knows the run
    std::string commProblem_;  // what went wrong with the last transfer that failed
    std::string installProblem_;  // why a file could not be placed
    double overallValue_ = 0;
    double overallMax_ = 0;
    std::string runFolder_;  // the run's own download folder under the service
};

}  // namespace novalink
