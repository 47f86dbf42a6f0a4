// Shared by the two sweeps over the form catalogue (texts on the test
// backend, layout on the Qt backend): what every form needs before it is
// made (settings in a temporary folder, the program folder with the
// language texts, the started main window and an open project made from
// the template), the registration of every library's forms, and the
// tables of faults that stay open in folders whose forms another change
// mends.
#pragma once

#include "address/FormCatalogue.h"
#include "app/Einrichtung.h"
#include "app/FormCatalogue.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "diagnostics/FormCatalogue.h"
#include "documents/FormCatalogue.h"
#include "exim/FormCatalogue.h"
#include "lang/FormCatalogue.h"
#include "lang/MessageBoxLink.h"
#include "lv/FormCatalogue.h"
#include "plan/FormCatalogue.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/forms/Forms.h"
#include "printing/FormCatalogue.h"
#include "printing/plan/FormCatalogue.h"
#include "printserver/FormCatalogue.h"
#include "project/FormCatalogue.h"
#include "project/Projektdateien.h"
#include "textserver/FormCatalogue.h"
#include "ui/FormCatalogue.h"
#include "update/FormCatalogue.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace formsweep {

// Every library's forms, in the order of the layers.
inline void registerAll() {
    forms::clearFormCatalogue();
    lang::registerForms();
    ui::registerForms();
    prevora::registerForms();
    printing::registerForms();
    project::registerForms();
    plan::registerForms();
    printing::registerPlanForms();
    address::registerForms();
    lv::registerForms();
    textserver::registerForms();
    documents::registerForms();
    exim::registerForms();
    app::registerForms();
    diagnostics::registerForms();
    novalink::registerForms();
}

// The program as a user meets it: installed into a temporary folder, started
// (its main window open) and, on demand, with a project open. The machine's
// queries (processes, fonts, printers, time of day) and the quick menu's
// desktop give fixed answers.
class Environment {
public:
    Environment() {
        if (const char* r = std::getenv("CUSTRA_REGISTRY_DIR")) altReg_ = r;
        setenv("CUSTRA_REGISTRY_DIR", (dir_ / "reg").c_str(), 1);
        std::string fehler;
        installed_ = app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (dir_ / "Korvane").string(), fehler);
        EXPECT_TRUE(installed_) << fehler;
        altBox_ = lang::setMessageBoxHandler([](const std::string& p, std::int16_t s, const std::string& t) {
            // The system-version warning depends on the machine's kernel.
            if (p.find("Betriebssystemversion") != std::string::npos) return std::int16_t(lang::vbOK);
            return forms::MsgBox(p, s, t);
        });
        start_ = app::startUmgebung();
        auto& u = app::startUmgebung();
        u.ProzessAnzahl = [](const std::string&) { return 1; };
        u.Terminalserver = [] { return false; };
        u.SchriftInstalliert = [](std::string_view) { return true; };
        u.DruckerAnzahl = [] { return 1; };
        u.Tageszeit = [this] { return zeit_ += 0.5; };
        quick_ = app::quickMenüUmgebung();
        auto& q = app::quickMenüUmgebung();
        q.BrowserDa = [] { return true; };
        q.MailDa = [] { return true; };
        q.RegistriertesProgramm = [](const std::string&) { return std::string(); };
        q.Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
        core::AktProjekt.clear();
    }
    ~Environment() {
        for (auto* f : forms::Forms()) forms::Unload(*f);
        app::startUmgebung() = start_;
        app::quickMenüUmgebung() = quick_;
        lang::setMessageBoxHandler(altBox_);
        core::setMainWindowLink(nullptr);
        core::AktProjekt.clear();
        if (altReg_) setenv("CUSTRA_REGISTRY_DIR", altReg_->c_str(), 1);
        else unsetenv("CUSTRA_REGISTRY_DIR");
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Starts the program: its set-up and its main window.
    bool start() {
        if (!installed_) return false;
        app::ProgrammEinrichten();
        try {
            app::Main();
        } catch (const forms::ProgramEnd&) {
            return false;
        }
        return true;
    }
    // The project "Bau" made from the template and opened in the main window.
    bool openProject() {
        if (!core::AktProjekt.empty()) return true;
        const std::string basis = core::glPrjPf + "Bau";
        if (!project::PrjExistiert(basis) && !project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", basis, "TESTER"))
            return false;
        app::MainWin().OpenProjekt(basis);
        return core::AktProjekt == basis;
    }

private:
    base::test::TempFolder folder_{"formsweep"};
    std::filesystem::path dir_{folder_.path()};
    bool installed_ = false;
    std::optional<std::string> altReg_;
    lang::MessageBoxHandler altBox_;
    app::StartUmgebung start_;
    app::QuickMenüUmgebung quick_;
    double zeit_ = 1000;
};

// A fault that another change mends: the form and the fault as the sweep
// reports it (a part of its line). The sweep lists these apart and does not
// fail on them; a fault of this table that no longer shows is reported so
// that its row can go.
struct OpenFault {
    const char* form;
    const char* fault;
};

inline bool isOpen(const std::vector<OpenFault>& table, const std::string& form, const std::string& line) {
    for (const auto& f : table)
        if (form == f.form && line.find(f.fault) != std::string::npos) return true;
    return false;
}

// Unloads every form but the main window: what a form opened goes with it.
inline void unloadAllBut(forms::Form& keep) {
    std::vector<forms::Form*> loaded;
    for (auto* f : forms::Forms())
        if (f != &keep) loaded.push_back(f);
    for (auto* f : loaded) forms::Unload(*f);
}

// Runs check in a child process and returns its lines; a child that does
// not end normally gives the one line "the process ended with signal n"
// (or "exit code n"); one that hangs ends after two minutes.
inline std::vector<std::string> inChild(const std::function<std::vector<std::string>()>& check) {
    int fds[2];
    if (::pipe(fds) != 0) return {"no pipe for the child"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(120);  // a form that never returns from its load ends with SIGALRM
        std::string out;
        for (const auto& l : check()) out += l + "\n";
        for (std::size_t at = 0; at < out.size();) {
            const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string in;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) in.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < in.size();) {
        const auto nl = in.find('\n', from);
        lines.push_back(in.substr(from, nl - from));
        from = nl == std::string::npos ? in.size() : nl + 1;
    }
    if (WIFSIGNALED(status)) lines.push_back("the process ended with signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0) lines.push_back("the process ended with exit code " + std::to_string(WEXITSTATUS(status)));
    return lines;
}

inline std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& z : v) s += "  " + z + "\n";
    return s;
}

} // namespace formsweep
