// The started program on the test backend (ProgrammUmgebung.h), the start
// checks' machine queries answered from the test's members.
#pragma once

#include "ProgrammUmgebung.h"
#include "app/MDIMain.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvanetest {

namespace fs = std::filesystem;

class KorvaneTest : public forms::FormsTest {
protected:
    void SetUp() override {
        std::string fehler;
        ASSERT_TRUE(umgebung_.einrichten(tmp_, fehler)) << fehler;
        auto& u = app::startUmgebung();
        u.ProzessAnzahl = [this](const std::string&) { return prozesse_; };
        u.Terminalserver = [this] { return terminal_; };
        u.SchriftInstalliert = [this](std::string_view f) {
            return std::find(fonts_.begin(), fonts_.end(), std::string(f)) != fonts_.end();
        };
        u.DruckerAnzahl = [this] { return drucker_; };
        u.DruckerVorabfrage = [] {};
        u.Tageszeit = [this] { return zeit_ += 0.5; };
    }
    void TearDown() override {
        umgebung_.zurückgeben();
        FormsTest::TearDown();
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
    ProgrammUmgebung umgebung_;
    int prozesse_ = 1;
    bool terminal_ = false;
    std::vector<std::string> fonts_{"Arial", "Wingdings"};
    int drucker_ = 1;
    double zeit_ = 1000;
};

} // namespace korvanetest
