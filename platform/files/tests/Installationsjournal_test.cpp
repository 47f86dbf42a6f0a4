// An update run's set of files put in place as one transaction: killed
// before each of its links and renames, no target name is missing at that
// moment, and the next start undoes the set (every target its old bytes) and
// removes every copy; killed after the set was marked done, the next start
// finishes it; a journal held by a live run is left alone.
#include "platform/files/Installationsjournal.h"

#include "platform/base/testing/Kindprozess.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string lies(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void schreib(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

class InstallationsjournalTest : public ::testing::Test {
protected:
    // Two folders: the program folder with two programs and the record, a
    // second folder with a file the set adds; each new file staged.
    void anlegen(const std::string& pid)
    {
        std::filesystem::remove_all(prog);
        std::filesystem::remove_all(andere);
        std::filesystem::create_directories(prog);
        std::filesystem::create_directories(andere);
        schreib(prog + "Korvane", "alt-K");
        schreib(prog + "libcore.so", "alt-L");
        schreib(prog + ".novalink-stand", "alt-S");
        satz.clear();
        for (auto [o, n, alt] : {std::tuple{prog, "Korvane", true}, {prog, "libcore.so", true},
                                 {andere, "Neu.dat", false}, {prog, ".novalink-stand", true}}) {
            const std::string neu = std::string(n) == ".novalink-stand" ? ".novalink-stand.neu-" + pid
                                                                         : "." + std::string(n) + ".novalink-" + pid;
            schreib(o + neu, "neu-" + std::string(n));
            satz.push_back({o, n, neu, alt ? "." + std::string(n) + ".novalink-old-" + pid : std::string()});
        }
    }
    std::vector<std::string> inhalt() const
    {
        return {lies(prog + "Korvane"), lies(prog + "libcore.so"), lies(prog + ".novalink-stand"),
                std::filesystem::exists(andere + "Neu.dat") ? lies(andere + "Neu.dat") : "fehlt"};
    }
    std::vector<std::string> uebrig() const
    {
        std::vector<std::string> u;
        for (const std::string& o : {prog, andere})
            for (const auto& e : std::filesystem::directory_iterator(o)) {
                const std::string n = e.path().filename().string();
                if (n != ".novalink-stand" && n.find("novalink-") != std::string::npos)
                    u.push_back(n);
            }
        return u;
    }
    bool zielFehlt() const
    {
        for (const char* n : {"Korvane", "libcore.so", ".novalink-stand"})
            if (!std::filesystem::exists(prog + n))
                return true;
        return false;
    }

    base::test::TempFolder temp{"installation"};
    std::string prog = temp.path() + "/prog/", andere = temp.path() + "/andere/";
    std::vector<files::InstallationsDatei> satz;
    const std::vector<std::string> alt{"alt-K", "alt-L", "alt-S", "fehlt"};
    const std::vector<std::string> neu{"neu-Korvane", "neu-libcore.so", "neu-.novalink-stand", "neu-Neu.dat"};
};

TEST_F(InstallationsjournalTest, KilledBeforeEachLinkOrRenameTheNextStartUndoesTheSetAndLeavesNoCopy)
{
    int getötet = 0;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("killed before step " + std::to_string(n));
        const int status = base::test::imKindprozess([&] {
            anlegen(std::to_string(::getpid()));
            files::vorDemEinsetzen = [&, k = 0]() mutable {
                // At every step every target name is there.
                if (zielFehlt())
                    ::_exit(7);
                if (++k == n)
                    ::_exit(3);
            };
            files::Installationsjournal j;
            if (!j.Beginnen(files::Installationsjournal::Pfad(prog), satz))
                return 4;
            for (std::size_t i = 0; i < satz.size(); ++i)
                if (!j.Einsetzen(i))
                    return 5;
            if (zielFehlt())
                return 7;
            j.Festschreiben();
            return 0;
        });
        ASSERT_TRUE(status == 0 || status == 3) << status;
        if (status == 0) {
            EXPECT_EQ(inhalt(), neu);
            EXPECT_TRUE(uebrig().empty());
            EXPECT_GE(getötet, 7);  // a link and a rename for each old file, a rename for the new one
            return;
        }
        ++getötet;
        EXPECT_FALSE(zielFehlt());
        EXPECT_TRUE(files::UnfertigeInstallationAbwickeln(prog));
        EXPECT_EQ(inhalt(), alt);
        EXPECT_TRUE(uebrig().empty()) << uebrig().front();
        EXPECT_FALSE(files::UnfertigeInstallationAbwickeln(prog));  // nothing left to do
    }
    FAIL() << "never got through";
}

TEST_F(InstallationsjournalTest, ASetMarkedDoneIsFinishedAndALiveRunsJournalIsLeftAlone)
{
    // Killed once the set is marked done, before its copies went: finished.
    const int status = base::test::imKindprozess([&] {
        anlegen(std::to_string(::getpid()));
        files::Installationsjournal j;
        if (!j.Beginnen(files::Installationsjournal::Pfad(prog), satz))
            return 4;
        for (std::size_t i = 0; i < satz.size(); ++i)
            j.Einsetzen(i);
        const int fd = ::open(files::Installationsjournal::Pfad(prog).c_str(), O_WRONLY | O_APPEND);
        if (::write(fd, "FERTIG\n", 7) != 7)
            return 6;
        ::close(fd);
        ::_exit(3);
    });
    ASSERT_EQ(status, 3);
    EXPECT_FALSE(uebrig().empty());
    EXPECT_TRUE(files::UnfertigeInstallationAbwickeln(prog));
    EXPECT_EQ(inhalt(), neu);
    EXPECT_TRUE(uebrig().empty());

    // A run at work holds its journal: a start beside it leaves the set.
    anlegen(std::to_string(::getpid()));
    files::Installationsjournal j;
    ASSERT_TRUE(j.Beginnen(files::Installationsjournal::Pfad(prog), satz));
    ASSERT_TRUE(j.Einsetzen(0));
    const int beiseite = base::test::imKindprozess([&] { return files::UnfertigeInstallationAbwickeln(prog) ? 1 : 0; });
    EXPECT_EQ(beiseite, 0);
    EXPECT_EQ(lies(prog + "Korvane"), "neu-Korvane");
    for (std::size_t i = 1; i < satz.size(); ++i)
        ASSERT_TRUE(j.Einsetzen(i));
    j.Festschreiben();
    EXPECT_EQ(inhalt(), neu);
    EXPECT_TRUE(uebrig().empty());

    // Copies a dead run left without a journal go at the next start.
    schreib(prog + ".Korvane.novalink-old-999999999", "x");
    schreib(prog + ".Korvane.novalink-999999999", "x");
    schreib(prog + ".novalink-stand.neu-999999999", "x");
    EXPECT_FALSE(files::UnfertigeInstallationAbwickeln(prog));
    EXPECT_TRUE(uebrig().empty());
}

} // namespace
