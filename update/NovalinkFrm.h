// Novalink: the update client's one window. It shows the server list and
// "Updates suchen", three tab pages (the log, the tips page as a local text
// view, the connection options), the choice of the update kind and the
// progress panel. Its load event runs the start checks; a click on
// "Updates suchen" runs an update (UpdateRun) with this window as host.
// Closing the window during a transfer cancels the run.
//
// Under the install service the window belongs to root: it opens no file,
// folder or page on the desktop (such requests are logged and skipped).
#pragma once

#include "platform/comctl/TabStrip.h"
#include "platform/forms/Forms.h"
#include "platform/http/Http.h"
#include "update/NovalinkSettings.h"
#include "update/InstallationLock.h"
#include "update/UpdateRun.h"
#include "update/UtilorBinding.h"

#include <functional>
#include <string>
#include <vector>

namespace novalink {

class NovalinkFrm : public forms::Form, public RunHost {
public:
    // commandLine: the switches as one text; utilor: the bound library
    // (nothing when it could not be bound: the start ends at once).
    NovalinkFrm(std::string commandLine, std::optional<UtilorFunctions> utilor);

    forms::Label Label1{this, "Label1", {120, 60, 735, 315}};
    forms::ComboBox url{this, "url", {900, 60, 6555, 315}};
    forms::ControlArray<forms::CommandButton> Command1{this, "Command1"};
    comctl::TabStrip TabStrip1{this, "TabStrip1", {60, 420, 8895, 3615}};
    forms::TextBox info{this, "info", {0, 0, 100, 100}};
    forms::TextBox WebBrowser1{this, "WebBrowser1", {0, 0, 100, 100}};
    forms::PictureBox Optionen{this, "Optionen", {0, 0, 100, 100}};
    forms::Label Label4{this, "Label4", {1680, 360, 4755, 315}};
    forms::ControlArray<forms::OptionButton> Proxy{this, "Proxy"};
    forms::ControlArray<forms::Label> Label3{this, "Label3"};
    forms::TextBox ProxyServer{this, "ProxyServer", {3420, 1620, 2175, 315}};
    forms::TextBox ProxyUsername{this, "ProxyUsername", {3420, 1980, 2175, 315}};
    forms::TextBox ProxyPasswort{this, "ProxyPasswort", {3420, 2340, 2175, 315}};
    forms::CommandButton Command2{this, "Command2", {5760, 2280, 1215, 375}};
    forms::PictureBox SSPanel1{this, "SSPanel1", {60, 4080, 8910, 720}};
    forms::ControlArray<forms::OptionButton> Option1{this, "Option1"};
    forms::PictureBox SSPanel2{this, "SSPanel2", {60, 4860, 8910, 1335}};
    forms::ControlArray<forms::Label> Label2{this, "Label2"};
    forms::ControlArray<forms::ProgressBar> PB{this, "PB"};

    // The log, newest line on top.
    void AddInfoLine(const std::string& text) override;
    // The programs whose running instances block an update.
    static const std::vector<std::string>& suitePrograms();
    bool started() const { return started_; }
    // The folder of downloads and the about page: the user's client folder
    // (userClientFolder) unless a test sets another before the window loads.
    void setClientFolder(std::string folder) { clientFolder_ = std::move(folder); }
    // Why the utility library could not be bound (the window was given none);
    // said when the client ends at its start.
    void setLibraryFailure(std::string why) { libraryFailure_ = std::move(why); }
    // The last run's result.
    const RunResult& lastRun() const { return lastRun_; }

    // RunHost
    void setAction(const std::string& text) override;
    void setBar(int bar, double maximum, double value) override;
    void showProgress() override;
    bool confirmTransfer(const std::string& text) override;
    void message(const std::string& text, bool information) override;
    bool askRestart(const std::string& text) override;
    void showTips(const std::string& address) override;
    void shellOpen(const std::string& path, const std::string& verb) override;
    bool processEvents() override;

protected:
    void Form_Load() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    bool startSteps();
    void proxyClick(std::int16_t index);
    void tabClick();
    void save();
    void runUpdate();
    void writeAboutPage();
    ConnectionSettings shownConnection() const;

    std::string commandLine_;
    std::string clientFolder_;
    std::string libraryFailure_;
    std::string endReason_;  // why the start ended the client
    std::optional<UtilorFunctions> utilor_;
    InstallationLock installationLock_;  // held from the start checks until the client ends
    std::string progName_, exeName_, progVersion_, luStartPrg_, luUpdateArt_, osText_;
    bool serviceMode_ = false;
    bool terminalServer_ = false;
    StartSettings settings_;
    std::string tipsAddress_;
    std::int32_t shownTab_ = 0;
    bool started_ = false;
    bool closed_ = false;
    bool running_ = false;
    http::Client http_;
    bool commError_ = false;  // kept across the runs of one client
    RunResult lastRun_;
};

}  // namespace novalink
