// Shared by the file-service and documents-folder tests: a temporary tree
// per test, a trash inside it, and the engine's dialogs answered from a
// script (error dialog, message boxes, sync options, replace questions).
#pragma once

#include "core/EngineDialogs.h"
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filetest {

// Stands in for the user in engine dialogs: the error, message-box and replace overrides record
// what they were asked, then take the front of their answer queue or a fixed default when it is
// empty. The FileTest fixture owns one such object and keeps it registered with the engine from
// SetUp to TearDown, so a test queues answers before a call and inspects the records afterwards.
// The fixture also redirects XDG_DATA_HOME into its own directory, against which its helpers
// resolve relative names.
class Dialogs : public core::EngineDialogs {
public:
    std::vector<core::EngineErrorReport> errors;
    std::deque<int16_t> errorAnswers;          // empty: cancel
    struct Box {
        std::string text;
        int16_t options;
        std::string title;
    };
    std::vector<Box> boxes;
    std::deque<int16_t> boxAnswers;            // empty: OK (1)
    std::function<void()> onError;             // runs before an error dialog answers
    // Sync options: how often shown, and the answer given.
    int optionsShown = 0;
    int16_t optionsMode = 1;
    int32_t optionsResult = 1;
    struct Replace {
        std::string source, dest, folder;
    };
    std::vector<Replace> replaces;
    std::deque<bool> replaceAnswers;           // empty: keep the file

    int16_t errorDialog(const core::EngineErrorReport& r) override
    {
        errors.push_back(r);
        if (onError)
            onError();
        // Tested only after onError has run, so that callback can still queue the answer to this
        // very dialog.
        if (errorAnswers.empty())
            return core::ErrAntwAbbrechen;
        int16_t a = errorAnswers.front();
        errorAnswers.pop_front();
        return a;
    }
    int16_t myMsgBox(int32_t, int32_t, int16_t, const std::vector<std::string>&) override { return 1; }
    int16_t msgBox(const std::string& text, int16_t o, const std::string& title) override
    {
        boxes.push_back({text, o, title});
        if (boxAnswers.empty())
            return 1;
        int16_t a = boxAnswers.front();
        boxAnswers.pop_front();
        return a;
    }
    std::string resS(int32_t nr) override
    {
        if (nr == 26400)
            return "Ordner {1} ersetzen?";
        if (nr == 26405)
            return "¶Weiter?";
        // Other numbers stay recognisable in a composed text: 19005 gives "T19005", so a test can
        // check the number without depending on wording.
        return "T" + std::to_string(nr);
    }
    void syncOptionsDialog(const std::string&, bool, int16_t& mode, int32_t& result) override
    {
        ++optionsShown;
        mode = optionsMode;
        result = optionsResult;
    }
    bool replaceFileDialog(const std::string& s, const std::string& d, const std::string& f) override
    {
        replaces.push_back({s, d, f});
        if (replaceAnswers.empty())
            return false;
        bool a = replaceAnswers.front();
        replaceAnswers.pop_front();
        return a;
    }
};

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Suite, test name and process id together keep test processes running at the same time
        // out of each other's directories.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (std::filesystem::temp_directory_path() /
               ("files_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
                std::to_string(::getpid())))
                  .string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const char* old = std::getenv("XDG_DATA_HOME");
        oldXdg = old ? old : "";
        // An unset variable and an empty one both leave oldXdg empty; this flag lets TearDown tell
        // them apart.
        hadXdg = old != nullptr;
        ::setenv("XDG_DATA_HOME", (dir + "/xdg").c_str(), 1);
        core::setEngineDialogs(&dialogs);
        char buf[4096];
        oldCwd = ::getcwd(buf, sizeof buf) ? buf : "/";
    }
    void TearDown() override
    {
        // Comes before the removal because the test may have changed into a directory below dir.
        if (::chdir(oldCwd.c_str()) != 0) {
            ADD_FAILURE() << "cannot go back to " << oldCwd;
        }
        // The engine holds a pointer to a member of this fixture, so it must be cleared before the
        // fixture is destroyed.
        core::setEngineDialogs(nullptr);
        if (hadXdg)
            ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        // A test may have taken rights away from dir, which would make remove_all fail; only dir
        // itself is restored, not its subdirectories.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
    }

    std::string path(const std::string& rel) const { return dir + "/" + rel; }
    void write(const std::string& rel, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
        // The unnamed stream is destroyed at the end of this statement, so the bytes are in the
        // file before write returns.
        std::ofstream(path(rel), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string read(const std::string& rel) const
    {
        // A missing file reads as an empty string, just like an empty one; exists tells them
        // apart.
        std::ifstream in(path(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& rel) const
    {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as existing.
        return std::filesystem::exists(std::filesystem::symlink_status(path(rel), ec));
    }
    void setMTime(const std::string& rel, time_t sec)
    {
        timespec t[2] = {{sec, 0}, {sec, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(rel).c_str(), t, 0), 0);
    }
    // The names in the trash's files folder.
    std::vector<std::string> trashed() const
    {
        std::vector<std::string> out;
        std::error_code ec;
        // With ec, a trash folder not yet created yields an empty list instead of an exception.
        for (auto& e : std::filesystem::directory_iterator(dir + "/xdg/Trash/files", ec))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets tests compare whole lists.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string dir;
    std::string oldXdg;
    bool hadXdg = false;
    std::string oldCwd;
    Dialogs dialogs;
};

} // namespace filetest
