// Test support of the start-up routines: settings in a fresh registry
// folder, a test backend for the forms runtime, a fixed clock and a
// recorder of the message boxes with scripted answers.
#pragma once

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Tracing.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace startuptest {

// Gives start-up tests a process state of their own and puts the old one back afterwards. SetUp
// creates a temporary folder, points the registry there, fixes locale, clock and program identity,
// and installs a message box handler. That handler records a Box per call and takes its reply from
// the queued answers. TearDown undoes the handler, clock and registry redirection before it
// deletes the folder.
struct Box {
    std::string prompt;
    std::int16_t style;
    std::string title;
};

// A derived SetUp calls this one first, because dir() is empty until then; a derived TearDown
// calls it last, because the folder is gone afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "startuptest-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, hence the writable buffer.
        dir_ = mkdtemp(tmpl.data());
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        base::setLocale("de_AT");
        base::setFixedClock(base::DateSerial(2026, 12, 15) + base::TimeSerial(10, 20, 30), 123456);
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::AktProjekt.clear();
        core::SetSettingsRoots();
        forms::App().Path = dir_ + "/programm";
        forms::App().EXEName = "Korvane";
        forms::App().Major = 4;
        forms::App().Minor = 0;
        forms::App().Revision = 12;
        std::filesystem::create_directories(dir_ + "/programm");
        oldHandler_ = lang::setMessageBoxHandler([this](const std::string& p, std::int16_t s, const std::string& t) {
            boxes.push_back({p, s, t});
            // The low three bits of the style hold the button set: style 36 masks to 4. With no
            // answer queued, a Yes/No box gets Yes and other boxes get OK.
            if (answers.empty())
                return std::int16_t((s & 7) == lang::vbYesNo ? lang::vbYes : lang::vbOK);
            std::int16_t a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        core::EndTracing();
        core::glTraceLevel = 0;
        core::glTraceMethods = false;
        // The installed handler captures this fixture, so it must not outlive it.
        lang::setMessageBoxHandler(std::move(oldHandler_));
        base::clearFixedClock();
        if (oldRegistry_)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry_->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        std::filesystem::remove_all(dir_);
    }

    // The temp folder of the test, without a trailing "/".
    const std::string& dir() const { return dir_; }

    static std::string readFile(const std::string& path)
    {
        // A file that cannot be opened yields an empty string, not an error.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // Keeps the boxes of the forms runtime, apart from those recorded in boxes below.
    forms::TestBackend ui;
    std::vector<Box> boxes;
    std::deque<std::int16_t> answers;

private:
    std::string dir_;
    // No value means that the variable was not set, which differs from set but empty.
    std::optional<std::string> oldRegistry_;
    lang::MessageBoxHandler oldHandler_;
};

} // namespace startuptest
