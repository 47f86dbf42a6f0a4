// What every test of the started program on the test backend sets up
// around it and gives back afterwards: the settings in a folder of the
// test's own, the program folder installed there, the system-version
// warning answered (it depends on the machine's kernel), the start checks'
// machine queries and the quick menu's desktop with fixed answers (one
// process, no terminal server, every font, one printer, a clock that moves
// on half a second per question; nothing asked of the desktop, nothing
// started), and no open project. A test replaces single answers after
// einrichten.
#pragma once

#include "app/Einrichtung.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanetest {

class ProgrammUmgebung {
public:
    ProgrammUmgebung() = default;
    ProgrammUmgebung(const ProgrammUmgebung&) = delete;
    ProgrammUmgebung& operator=(const ProgrammUmgebung&) = delete;
    ~ProgrammUmgebung() { zurückgeben(); }

    // The settings in ordner/reg, the program installed into ordner/Korvane;
    // false with the reason when the installation failed.
    bool einrichten(const std::filesystem::path& ordner, std::string& fehler) {
        aktiv_ = true;
        if (const char* r = std::getenv("CUSTRA_REGISTRY_DIR")) altReg_ = r;
        setenv("CUSTRA_REGISTRY_DIR", (ordner / "reg").c_str(), 1);
        altBox_ = lang::setMessageBoxHandler([](const std::string& p, std::int16_t s, const std::string& t) {
            if (p.find("Betriebssystemversion") != std::string::npos) return std::int16_t(lang::vbOK);
            return forms::MsgBox(p, s, t);
        });
        start_ = app::startUmgebung();
        auto& u = app::startUmgebung();
        u.ProzessAnzahl = [](const std::string&) { return 1; };
        u.Terminalserver = [] { return false; };
        u.SchriftInstalliert = [](std::string_view) { return true; };
        u.DruckerAnzahl = [] { return 1; };
        u.DruckerVorabfrage = [] {};
        u.Tageszeit = [this] { return zeit_ += 0.5; };
        quick_ = app::quickMenüUmgebung();
        auto& q = app::quickMenüUmgebung();
        q.BrowserDa = [] { return true; };
        q.MailDa = [] { return true; };
        q.RegistriertesProgramm = [](const std::string&) { return std::string(); };
        q.Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
        core::AktProjekt.clear();
        return app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (ordner / "Korvane").string(), fehler);
    }

    // Unloads every window and gives back what einrichten changed; once.
    void zurückgeben() {
        if (!aktiv_) return;
        aktiv_ = false;
        // One at a time: the main window's unload unloads the others and
        // lets the runtime delete them, so a window of the first list may be
        // gone by its turn.
        for (auto* f : forms::Forms()) {
            const std::vector<forms::Form*> offen = forms::Forms();
            if (std::find(offen.begin(), offen.end(), f) != offen.end()) forms::Unload(*f);
        }
        app::startUmgebung() = start_;
        app::quickMenüUmgebung() = quick_;
        lang::setMessageBoxHandler(altBox_);
        core::setMainWindowLink(nullptr);
        core::AktProjekt.clear();
        if (altReg_) setenv("CUSTRA_REGISTRY_DIR", altReg_->c_str(), 1);
        else unsetenv("CUSTRA_REGISTRY_DIR");
    }

private:
    bool aktiv_ = false;
    std::optional<std::string> altReg_;
    lang::MessageBoxHandler altBox_;
    app::StartUmgebung start_;
    app::QuickMenüUmgebung quick_;
    double zeit_ = 1000;
};

} // namespace korvanetest
