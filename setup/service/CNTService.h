// The service frame of Sertavo: its name and version, the console
// switches (-v, -i, -u), its events and trace lines, and the life of the
// running service: start (event 105, or 104 when the start fails), the
// work of the derived service until a stop request (SIGTERM or SIGINT,
// event 108), the end.
//
// Events and trace lines go to the system log under the service's name
// (the journal under systemd). Outside systemd they are also written to
// standard error, so a service run in the foreground shows them.
//
// Events:
//   100 "The %1 service was installed."           101 "The %1 service was removed."
//   102 "The %1 service could not be removed."    103 "The control handler could not be installed."
//   104 "The initialization process failed."      105 "The service was started."
//   106 "The service received an unsupported request."
//   108 "The service was stopped."                109 "The file %1 could not be executed."
#pragma once

#include <string>

namespace sertavo {

class CNTService {
public:
    explicit CNTService(std::string name);
    virtual ~CNTService();
    CNTService(const CNTService&) = delete;
    CNTService& operator=(const CNTService&) = delete;

    const std::string& name() const { return name_; }
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 0;

    // The first argument: "-v", "-i", "-u" (any case) are handled with
    // their console lines and give true; anything else gives false.
    bool HandleSwitches(int argc, char** argv);
    // Runs the service until it is asked to stop.
    void StartDispatcher();
    // The process's exit code (0 unless the start failed).
    int exitCode() const { return exitCode_; }

    // One event of the table above; insertion is %1.
    void WriteEvent(int id, const std::string& insertion = {});
    // A trace line: "[name](thread id): " and the text.
    void WriteTrace(const std::string& text);

protected:
    // Prepares the work; false ends the service with event 104.
    virtual bool OnInit();
    // Does the work until stopFd becomes readable (a stop request).
    virtual void Run(int stopFd) = 0;
    virtual void OnStop();
    // A request the service does not know: true when handled.
    virtual bool OnUserControl(int code);

private:
    std::string name_;
    int exitCode_ = 0;
    bool served_ = false;  // the dispatcher ran
};

} // namespace sertavo
