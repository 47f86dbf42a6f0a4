// Shared by the two sweeps over the form catalogue (texts on the test
// backend, layout on the Qt backend): what every form needs before it is
// made (settings in a temporary folder, the program folder with the
// language texts, the started main window and an open project made from
// the template), the registration of every library's forms, and the
// tables of faults that stay open in folders whose forms another change
// mends.
#pragma once

#include "../ProgrammUmgebung.h"
#include "address/FormCatalogue.h"
#include "app/FormCatalogue.h"
#include "app/MDIMain.h"
#include "controls/FormCatalogue.h"
#include "core/Settings.h"
#include "diagnostics/FormCatalogue.h"
#include "documents/FormCatalogue.h"
#include "exim/FormCatalogue.h"
#include "lang/FormCatalogue.h"
#include "lv/FormCatalogue.h"
#include "native/FormCatalogue.h"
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

#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace formsweep {

// Every library's forms, in the order of the layers.
inline void registerAll() {
    forms::clearFormCatalogue();
    lang::registerForms();
    controls::registerForms();
    native::registerForms();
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

// The program as a user meets it: installed into a temporary folder with
// the fixed answers of ProgrammUmgebung.h, started (its main window open)
// and, on demand, with a project open.
class Environment {
public:
    Environment() {
        std::string fehler;
        installed_ = umgebung_.einrichten(folder_.path(), fehler);
        EXPECT_TRUE(installed_) << fehler;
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
    korvanetest::ProgrammUmgebung umgebung_;
    bool installed_ = false;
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
