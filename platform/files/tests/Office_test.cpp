// LibreOffice conversions: a hand-made web page converted while another
// LibreOffice of the same user runs on the default profile, the messages
// without LibreOffice and without a result, and the replacement of the
// target by the result.
#include "platform/files/Office.h"

#include "TestSupport.h"

#include "platform/base/Error.h"
#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const files::OfficeTexts kTexts{"nicht da", "kein Ergebnis", "zu langsam"};

// Sets an environment variable for the scope.
struct EnvSet {
    std::string name, old;
    bool had;
    EnvSet(const char* n, const std::string& value) : name(n)
    {
        const char* v = std::getenv(n);
        had = v != nullptr;
        old = v ? v : "";
        ::setenv(n, value.c_str(), 1);
    }
    ~EnvSet()
    {
        if (had)
            ::setenv(name.c_str(), old.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

int errorOf(const std::function<void()>& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

TEST(Office, AConversionRunsBesideTheUsersRunningLibreOffice)
{
    const std::string folder = files::officeProgramFolder();
    if (folder.empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    files::test::TempDir tmp("office");
    // The user's office: on the default profile of a home of its own, kept
    // running by a listening pipe.
    const std::string home = tmp.path() + "/home";
    fs::create_directories(home);
    EnvSet homeVar("HOME", home);
    // Its profile first (a first start on a new profile restarts itself).
    ASSERT_TRUE(files::runAndRead("soffice", {"--headless", "--norestore", "--terminate_after_init"}, 120000).ok());
    // Its pipe for handing jobs over marks it ready.
    auto pipes = [] {
        std::set<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/tmp", ec))
            if (e.path().filename().string().rfind("OSL_PIPE_" + std::to_string(::getuid()) + "_SingleOfficeIPC_", 0) == 0)
                out.insert(e.path().string());
        return out;
    };
    const std::set<std::string> before = pipes();
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int user = files::startWithDescriptor(folder + "/soffice.bin",
                                                {"--headless", "--norestore", "--nologo",
                                                 "--accept=pipe,name=custra-office-test;urp;"},
                                                devNull);
    ::close(devNull);
    ASSERT_GT(user, 0);
    struct Stop {
        int pid;
        ~Stop()
        {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 1000 && !files::childEnded(pid); ++i)
                ::usleep(10000);
            if (!files::childEnded(pid)) {
                ::kill(pid, SIGKILL);
                while (!files::childEnded(pid))
                    ::usleep(10000);
            }
            // The listening pipe a stopped office leaves behind.
            std::error_code ec;
            fs::remove("/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_custra-office-test", ec);
        }
    } stop{user};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pipes() == before && !files::childEnded(user) && std::chrono::steady_clock::now() < deadline)
        ::usleep(20000);
    ASSERT_NE(pipes(), before) << "the user's office did not start";

    const std::string page = tmp.path() + "/Seite.htm";
    files::test::writeFile(page, "<html><body><p>Sicherheit auf der <b>Baustelle</b></p></body></html>");
    files::PrivateFolder work("custra-office-test-");
    files::OfficeJob job;
    job.source = page;
    job.filter = "rtf";
    job.inFilter = "HTML (StarWriter)";
    job.outDir = work.path() + "/aus";
    job.profile = work.path() + "/profil";
    const std::string made = files::convertWithOffice(job, kTexts, "Test");
    EXPECT_EQ(made, job.outDir + "/Seite.rtf");
    const std::string rtf = files::test::readFile(made);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("Baustelle"), std::string::npos);
    // Its own profile was used, the user's office is still running.
    EXPECT_TRUE(fs::exists(job.profile + "/user"));
    EXPECT_FALSE(files::childEnded(user));
}

TEST(Office, WithoutLibreOfficeOrWithoutAResultTheCallerTextsComeWithTheirNumbers)
{
    files::test::TempDir tmp("office");
    files::OfficeJob job;
    job.source = tmp.path() + "/Ordner.doc";
    fs::create_directory(job.source);
    job.filter = "rtf";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    std::string text;
    {
        EnvSet path("PATH", tmp.path());
        EXPECT_EQ(files::officeProgram(), "");
        EXPECT_EQ(errorOf([&] { files::convertWithOffice(job, kTexts, "Test"); }, &text), 429);
        EXPECT_EQ(text, "nicht da");
    }
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    // A folder is no document: LibreOffice ends without writing.
    EXPECT_EQ(errorOf([&] { files::convertWithOffice(job, kTexts, "Test"); }, &text), 75);
    EXPECT_EQ(text, "kein Ergebnis");
}

TEST(Office, TheResultReplacesTheTargetOnlyOnceItIsWhole)
{
    files::test::TempDir tmp("office");
    const std::string made = tmp.path() + "/neu.doc";
    const std::string target = tmp.path() + "/Ziel/Brief.doc";
    files::test::writeFile(made, "neuer Inhalt");
    // No target folder: an error, nothing made.
    EXPECT_NE(errorOf([&] { files::replaceWithFile(made, target, "Test"); }), 0);
    EXPECT_FALSE(fs::exists(target));
    fs::create_directory(tmp.path() + "/Ziel");
    files::test::writeFile(target, "alter Inhalt");
    files::replaceWithFile(made, target, "Test");
    EXPECT_EQ(files::test::readFile(target), "neuer Inhalt");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() + "/Ziel"), {}), 1) << "no temporary file left";
    // A result that cannot be read leaves the old target.
    EXPECT_NE(errorOf([&] { files::replaceWithFile(tmp.path() + "/fehlt.doc", target, "Test"); }), 0);
    EXPECT_EQ(files::test::readFile(target), "neuer Inhalt");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() + "/Ziel"), {}), 1);
}
