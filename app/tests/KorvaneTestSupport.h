// The started program on the test backend: the program folder installed
// into a temporary folder, settings in it, the start checks' machine
// queries and the quick menu's desktop replaced.
#pragma once

#include "app/Einrichtung.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvanetest {

namespace fs = std::filesystem;

class KorvaneTest : public forms::FormsTest {
protected:
    void SetUp() override {
        if (const char* r = std::getenv("CUSTRA_REGISTRY_DIR")) altReg_ = r;
        setenv("CUSTRA_REGISTRY_DIR", (tmp_ / "reg").c_str(), 1);
        std::string fehler;
        ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp_ / "Korvane").string(), fehler))
            << fehler;
        // The system-version warning depends on the machine's kernel.
        alt_ = lang::setMessageBoxHandler([](const std::string& p, std::int16_t s, const std::string& t) {
            if (p.find("Betriebssystemversion") != std::string::npos) return std::int16_t(lang::vbOK);
            return forms::MsgBox(p, s, t);
        });
        saved_ = app::startUmgebung();
        auto& u = app::startUmgebung();
        u.ProzessAnzahl = [this](const std::string&) { return prozesse_; };
        u.Terminalserver = [this] { return terminal_; };
        u.SchriftInstalliert = [this](std::string_view f) {
            return std::find(fonts_.begin(), fonts_.end(), std::string(f)) != fonts_.end();
        };
        u.DruckerAnzahl = [this] { return drucker_; };
        u.Tageszeit = [this] { return zeit_ += 0.5; };
        // The quick menu asks the desktop nothing and starts nothing here.
        savedQM_ = app::quickMenüUmgebung();
        auto& q = app::quickMenüUmgebung();
        q.BrowserDa = [] { return true; };
        q.MailDa = [] { return true; };
        q.RegistriertesProgramm = [](const std::string&) { return std::string(); };
        q.Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
        core::AktProjekt.clear();
    }
    void TearDown() override {
        for (auto* f : forms::Forms()) forms::Unload(*f);
        app::startUmgebung() = saved_;
        app::quickMenüUmgebung() = savedQM_;
        lang::setMessageBoxHandler(alt_);
        core::setMainWindowLink(nullptr);
        core::AktProjekt.clear();
        FormsTest::TearDown();
        if (altReg_) setenv("CUSTRA_REGISTRY_DIR", altReg_->c_str(), 1);
        else unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Runs the start routine; true when it ended the program.
    bool starten() {
        try {
            app::Main();
        } catch (const forms::ProgramEnd&) {
            return true;
        }
        return false;
    }
    // A plan file of the given size in the projects folder; its base path.
    std::string planDatei(const std::string& name, std::size_t groesse) {
        fs::create_directories(tmp_ / "P");
        fs::path p = tmp_ / "P" / (name + ".PSG");
        std::ofstream(p, std::ios::binary) << std::string(groesse, '\0');
        return (tmp_ / "P" / name).string();
    }

    // A folder of its own per test and run, so that two runs cannot collide.
    base::test::TempFolder ordner_{"korvane-test"};
    fs::path tmp_{ordner_.path()};
    std::optional<std::string> altReg_;
    lang::MessageBoxHandler alt_;
    app::StartUmgebung saved_;
    app::QuickMenüUmgebung savedQM_;
    int prozesse_ = 1;
    bool terminal_ = false;
    std::vector<std::string> fonts_{"Arial", "Wingdings"};
    int drucker_ = 1;
    double zeit_ = 1000;
};

} // namespace korvanetest
