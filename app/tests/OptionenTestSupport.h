// Test support of the options dialog and its neighbours: settings in a
// fresh registry folder, the program folder in a temporary folder, locale
// de_AT and a fixed clock.
#pragma once

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace optionentest {

// A fixture for tests that touch settings and program files; each test runs in its own temporary
// folder, which SetUp creates and TearDown deletes. A derived fixture that overrides either method
// must still call this one, or its paths and the registry variable are left unset or unrestored.
class OptionenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X in place, so it needs a writable string of its own.
        std::string tmpl = (std::filesystem::temp_directory_path() / "optionentest-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        // Read before setenv replaces the variable, and copied because the pointer from getenv may
        // not outlive that call. An unset variable stays distinct from an empty one, so TearDown
        // can unset it again.
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir_ + "/registry");
        std::filesystem::create_directories(programm());
        base::setLocale("de_AT");
        base::setFixedClock(base::DateSerial(2026, 12, 15) + base::TimeSerial(10, 20, 30), 123456);
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        core::SetSettingsRoots();
        core::glExePf = programm();
        core::glTerminalserver = false;
        core::glUsr.clear();
    }
    void TearDown() override
    {
        base::clearFixedClock();
        if (oldRegistry_)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry_->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        std::filesystem::remove_all(dir_);
    }

    const std::string& dir() const { return dir_; }
    // The program folder, ending in "/".
    std::string programm() const { return dir_ + "/programm/"; }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file on
        // return. Binary mode keeps "\r\n" as given.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string readFile(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, just like an empty file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The stored text of a value, nothing when missing.
    static std::optional<std::string> reg(registry::Hive hive, const std::string& key, const std::string& name)
    {
        auto v = registry::getValue(hive, key, name);
        if (!v)
            return std::nullopt;
        return v->text();
    }

private:
    std::string dir_;
    std::optional<std::string> oldRegistry_;
};

} // namespace optionentest
