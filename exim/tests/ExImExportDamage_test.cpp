// Exports that die or fail part way: a child process runs the export and is
// killed at each of its write points in turn; afterwards the target is the
// file it replaced or the whole new export, never a cut one. A write that
// fails (a full disk) leaves the old file and reports no success.
#include "EximTestSupport.h"
#include "exim/ExIm_p.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

using eximtest::person;
using eximtest::readFile;
using eximtest::writeFile;

class ExportDamage : public eximtest::EximTest {
protected:
    void TearDown() override
    {
        exim::detail::vorDemSchreiben = nullptr;
        EximTest::TearDown();
    }
    // Personnel of n persons with names of the field's full 40 characters.
    void viele(int n)
    {
        std::vector<std::string> leute;
        for (int i = 1; i <= n; ++i) {
            const std::string nr = std::to_string(10000 + i);
            leute.push_back(person(nr, "Name " + nr + std::string(29, 'x')));
        }
        writePersonnel(leute);
    }
    // The text export of viele(n), laid out from the file format: captions,
    // then per person number and name, each followed by TAB, lines CR LF.
    static std::string erwartet(int n)
    {
        std::string s = "Personalnummer\tName\t\r\n";
        for (int i = 1; i <= n; ++i) {
            const std::string nr = std::to_string(10000 + i);
            s += nr + "\t" + "Name " + nr + std::string(29, 'x') + "\t\r\n";
        }
        return s;
    }
    // Runs the export of file in a child that kills itself at its k-th write
    // point; true when the child was killed, false when it ran to its end.
    bool exportImKind(const std::string& file, int k)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            exim::detail::vorDemSchreiben = [k, n = 0]() mutable {
                if (++n == k)
                    std::raise(SIGKILL);
            };
            auto& l = neuerLauf(300, 1, file, {"Personalnummer", "Name"});
            ui.answerMsgBox(forms::vbOK, "abgeschlossen");
            exim::ImportOptionen o{};
            l.ExImDurchfuehren(o);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return true;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return false;
    }
};

TEST_F(ExportDamage, TextExportKilledAtEveryWritePointLeavesTheOldOrTheNewFile)
{
    const int n = 6000;  // several pieces of 64 KiB
    viele(n);
    const std::string ziel = dir + "PERSONAL.TXT";
    const std::string alt = "Personalnummer\tName\t\r\n1\tAlt\t\r\n";
    const std::string neu = erwartet(n);
    int getoetet = 0;
    bool fertig = false;
    for (int k = 1; k < 100 && !fertig; ++k) {
        SCOPED_TRACE("killed at write point " + std::to_string(k));
        writeFile(ziel, alt);
        fertig = !exportImKind(ziel, k);
        const std::string jetzt = readFile(ziel);
        if (fertig) {
            EXPECT_EQ(jetzt.size(), neu.size());
            EXPECT_TRUE(jetzt == neu);
        } else {
            ++getoetet;
            EXPECT_EQ(jetzt, alt);
        }
    }
    EXPECT_TRUE(fertig);
    EXPECT_GT(getoetet, 4);  // the pieces and the replacing were all hit
}

TEST_F(ExportDamage, WorkbookExportKilledBeforeItsSaveLeavesTheOldFile)
{
    viele(20);
    const std::string ziel = dir + "PERSONAL.xls";
    writeFile(ziel, "alte Mappe");
    EXPECT_TRUE(exportImKind(ziel, 1));
    EXPECT_EQ(readFile(ziel), "alte Mappe");
    EXPECT_FALSE(exportImKind(ziel, 2));
    EXPECT_EQ(readFile(ziel).substr(0, 4), "\xD0\xCF\x11\xE0");  // a compound file
}

TEST_F(ExportDamage, AFailingWriteKeepsTheOldFileAndReportsNoSuccess)
{
    viele(3000);
    const std::string ziel = dir + "PERSONAL.TXT";
    writeFile(ziel, "alt");
    exim::detail::vorDemSchreiben = [n = 0]() mutable {
        if (++n == 2)
            throw base::RuntimeError(61, {}, "Platte voll");
    };
    auto& l = neuerLauf(300, 1, ziel, {"Personalnummer", "Name"});
    ui.answerMsgBox(forms::vbOK, "Platte voll");  // the error, not the end
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(l.Abbruch);
    EXPECT_EQ(readFile(ziel), "alt");
    // Nothing of the run is left beside the target.
    int daneben = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        daneben += e.path().filename().string().find("PERSONAL.TXT.") != std::string::npos;
    EXPECT_EQ(daneben, 0);
}

} // namespace
