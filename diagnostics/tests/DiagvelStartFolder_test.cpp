// The started Diagvel program: run through the set-up's link in a program
// folder from a folder without a control file, it works in that program
// folder (where its Diagvel.ini lies), not in the folder of the built file,
// and registers its report file type for that link.
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A program folder with the set-up's link to the built program and a
// control file, a user's folder to start it from, and the started program,
// ended when the test ends.
class DiagvelStarted : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmp = fs::canonical(folder.path());
        prog = tmp / "Programm";
        user = tmp / "Benutzer";
        fs::create_directories(prog);
        fs::create_directories(user);
        fs::create_symlink(CUSTRA_BINARY_DIR "/bin/Diagvel", prog / "Diagvel");
        std::ofstream(prog / "Diagvel.ini", std::ios::binary) << "[Products]\r\nProductList=\r\n";

        const std::string program = (prog / "Diagvel").string();
        std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "HOME=" + tmp.string(),
                                        "XDG_DATA_HOME=" + (tmp / "data").string(),
                                        "XDG_CONFIG_HOME=" + (tmp / "config").string(),
                                        "XDG_CACHE_HOME=" + (tmp / "cache").string(),
                                        "XDG_RUNTIME_DIR=" + tmp.string(),
                                        "CUSTRA_REGISTRY_DIR=" + (tmp / "registry").string(), "PATH=/usr/bin:/bin",
                                        "LC_ALL=C.UTF-8"};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = program;
        char* argv[] = {arg0.data(), nullptr};
        std::vector<char> here(4096);
        ASSERT_NE(::getcwd(here.data(), here.size()), nullptr);
        fs::current_path(user);
        const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
        fs::current_path(here.data());
        ASSERT_EQ(rc, 0);
    }
    void TearDown() override
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Waits up to 30 s for done; false when the program ended before.
    template <class Done> bool waitFor(Done done)
    {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < bound) {
            if (done()) return true;
            if (::waitpid(pid, nullptr, WNOHANG) == pid) { pid = 0; return false; }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    base::test::TempFolder folder;
    fs::path tmp, prog, user;
    pid_t pid = 0;
};

TEST_F(DiagvelStarted, StartedThroughALinkItReadsTheControlFileOfTheLinksFolder)
{
    // The program changes its folder before its window comes: wait for it.
    const std::string cwdLink = "/proc/" + std::to_string(pid) + "/cwd";
    std::error_code ec;
    fs::path seen;
    waitFor([&] {
        seen = fs::read_symlink(cwdLink, ec);
        return !ec && seen != user;
    });
    EXPECT_EQ(seen, prog);
}

TEST_F(DiagvelStarted, ItRegistersTheReportFileTypeForTheLinkOnceStarted)
{
    // The window comes first; the desktop entry and the MIME type follow.
    const fs::path entry = tmp / "data" / "applications" / "Diagvel.desktop";
    const fs::path mime = tmp / "data" / "mime" / "packages" / "Diagvel.Document.xml";
    std::string text;
    ASSERT_TRUE(waitFor([&] {
        std::ifstream in(entry, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        return text.find("MimeType=") != std::string::npos && fs::exists(mime);
    })) << text;
    EXPECT_NE(text.find("Exec=\"" + (prog / "Diagvel").string() + "\" %f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Path=" + prog.string() + "\n"), std::string::npos) << text;
}

} // namespace
