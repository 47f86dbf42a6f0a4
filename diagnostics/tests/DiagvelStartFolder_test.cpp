// The started Diagvel program: run through the set-up's link in a program
// folder from a folder without a control file, it works in that program
// folder (where its Diagvel.ini lies), not in the folder of the built file.
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(DiagvelStartFolder, StartedThroughALinkItReadsTheControlFileOfTheLinksFolder)
{
    base::test::TempFolder folder;
    const fs::path tmp = fs::canonical(folder.path());
    const fs::path prog = tmp / "Programm";
    const fs::path user = tmp / "Benutzer";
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
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
    fs::current_path(here.data());
    ASSERT_EQ(rc, 0);

    // The program changes its folder before its window comes: wait for it.
    const std::string cwdLink = "/proc/" + std::to_string(pid) + "/cwd";
    std::error_code ec;
    fs::path seen;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < bound) {
        seen = fs::read_symlink(cwdLink, ec);
        if (!ec && seen != user) break;
        if (::waitpid(pid, nullptr, WNOHANG) == pid) { pid = 0; break; }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(seen, prog);
}

} // namespace
