// Registration of components: shared libraries through their entry point,
// programs through "/REGSERVER", assemblies refused with their text, and
// the check that follows each registration.
#include "diagnostics/Product.h"

#include "DiagTestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace diagnostics;

// The product is filled by hand, without control file or registry. The test modules are copied
// under component names, and their entry point leaves a log file by which entryRan can tell
// whether it was called.
class RegistrationTest : public diagtest::DiagTest {
protected:
    void SetUp() override
    {
        DiagTest::SetUp();
        const std::string modules = REGTEST_MODULES;
        write("exe/Ok.DLL", read(modules + "/regtest_ok.so"));
        // Two names that differ only in case need a file system that tells them apart.
        write("exe/ok.dll", read(modules + "/regtest_ok.so"));
        write("exe/Fails.OCX", read(modules + "/regtest_fails.so"));
        write("exe/None.DLL", read(modules + "/regtest_none.so"));
        write("system/Sys.DLL", read(modules + "/regtest_ok.so"));
        write("exe/Readme.TXT", "x");
        ::setenv("REGTEST_LOG", path("reg.log").c_str(), 1);
        product.m_versionBound = true;
        // The program folder ends in a slash and the system folder does not, the same forms a
        // product read from the control file has.
        product.m_strExeFolder = path("exe/");
        product.m_strSystemFolder = path("system");
    }
    void TearDown() override
    {
        ::unsetenv("REGTEST_LOG");
        DiagTest::TearDown();
    }
    // Asking also resets: the log is removed, so the next call answers for what has happened
    // since.
    bool entryRan()
    {
        const bool ran = std::filesystem::exists(path("reg.log"));
        std::filesystem::remove(path("reg.log"));
        return ran;
    }
    CProduct product;
};

// The result tells whether the steps were carried out, not whether they succeeded. A module whose
// entry point fails (Fehler 3) or is missing (Fehler 2) still gives 1; a file that is not found
// (Fehler 1), an entry that is not registrable and an assembly give 0.
TEST_F(RegistrationTest, ResultTextsOfOneComponent)
{
    struct Case {
        const char* entry;
        int result;
        const char* status;
        bool entryRan;
    };
    const Case cases[] = {
        {"Ok.DLL|1.0.0.0|TRUE|DLL|1", 1, "-reg. OK", true},
        {"ok.dll|1.0.0.0|TRUE|DLL|1", 1, "-reg. OK", true},            // ".dll" like ".DLL"
        {"Sys.DLL|1.0.0.0|TRUE|DLL|2", 1, "-reg. OK", true},           // system folder
        {"Fails.OCX|1.0.0.0|TRUE|OCX|1|{F}", 1, "-reg. Fehler 3", true},
        {"None.DLL|1.0.0.0|TRUE|DLL|1", 1, "-reg. Fehler 2", false},
        {"Fehlt.OCX|1.0.0.0|TRUE|OCX|1|{X}", 0, "-reg. Fehler 1", false},
        {"Ok.DLL|1.0.0.0|FALSE|DLL|1", 0, "", false},                  // not registrable
        {"Ok.DLL|1.0.0.0|TRUE|ASM|1", 0, "-reg. Fehler (.NET-Assemblies können auf diesem System nicht registriert werden)", false},
        {"Ok.DLL|1.0.0.0|TRUE|TXT|1", 1, "", false},                   // a DLL of another kind
        {"Readme.TXT|1.0.0.0|TRUE|DLL|1", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ComponentEntry e = ParseComponentEntry(c.entry);
        EXPECT_EQ(product.RegisterComponent(e), c.result);
        EXPECT_EQ(e.status, c.status);
        // This separates a failing entry point from one that was never reached, and clears the log
        // for the next row.
        EXPECT_EQ(entryRan(), c.entryRan);
    }
    // A path of its own (location 3).
    ComponentEntry own = ParseComponentEntry(path("exe/Ok.DLL") + "|1.0.0.0|TRUE|DLL|3");
    // For location 3 the entry's name is the full path, and no product folder is put before it.
    EXPECT_EQ(product.RegisterComponent(own), 1);
    EXPECT_EQ(own.status, "-reg. OK");
}

TEST_F(RegistrationTest, ProgramsAreStartedWithRegServer)
{
    // The program reports its arguments through a pipe, so the test waits
    // for the started program without sleeping.
    const std::string fifo = path("args.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The script writes the number of its arguments and the first one, so an additional argument
    // would be noticed too.
    write("exe/Server.EXE", "#!/bin/sh\necho \"$#:$1\" > '" + fifo + "'\n");
    ::chmod(path("exe/Server.EXE").c_str(), 0755);
    // The reading end must be open before the program starts, or the script would block on opening
    // the pipe. O_NONBLOCK lets this open return although there is no writer yet.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ComponentEntry e = ParseComponentEntry("Server.EXE|1.0.0.0|TRUE|OTHER|1");
    EXPECT_EQ(product.RegisterComponent(e), 1);
    EXPECT_EQ(e.status, "-reg. OK");
    std::string got;
    pollfd p{fd, POLLIN, 0};
    // A line may arrive in pieces, so reading goes on up to the line break. The wait is bounded by
    // 10 seconds for each poll and by the number of rounds. A read of 0 bytes ends the loop only
    // once something has arrived.
    for (int round = 0; round < 1000 && got.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0; ++round) {
        char buf[64];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 && !got.empty())
            break;
    }
    ::close(fd);
    EXPECT_EQ(got, "1:/REGSERVER\n");

    ComponentEntry missing = ParseComponentEntry("Fehlt.EXE|1.0.0.0|TRUE|OTHER|1");
    EXPECT_EQ(product.RegisterComponent(missing), 0);
    EXPECT_EQ(missing.status, "-reg. Fehler 1");
}

// Group 1 registers the DLL and group 2 the OCX. Afterwards each of the three entries is checked
// again, and the check adds its text to the one from the registration.
TEST_F(RegistrationTest, GroupsRegisterTheirKindsAndRecheckEveryEntry)
{
    write("exe/Old.DLL", diagtest::versionedElf(1, 0, 0, 0));
    auto entries = [&] {
        product.m_components = {ParseComponentEntry("Ok.DLL|0.0.0.0|TRUE|DLL|1"),
                                ParseComponentEntry("Old.DLL|2.0.0.0|FALSE|DLL|1"),
                                ParseComponentEntry("Fails.OCX|0.0.0.0|TRUE|OCX|1|{NR}")};
        // The old text must vanish in both groups, also for entries that the group does not
        // register.
        for (ComponentEntry& e : product.m_components)
            e.status = "alt";
    };
    entries();
    product.RegisterComponents(1);
    EXPECT_EQ(product.m_components[0].status, "-reg. OK"); // a good version adds no Ok text
    EXPECT_EQ(product.m_components[1].status, "Falsche Version!");
    // The control is not registered in group 1; its check registers it on
    // its own as it is missing, and finds it missing still.
    EXPECT_EQ(product.m_components[2].status, "Nicht registriert-reg. Fehler 3");
    EXPECT_EQ(product.m_components[2].checkFlags & cfNotFound, cfNotFound);

    entries();
    entryRan();
    product.RegisterComponents(2);
    EXPECT_EQ(product.m_components[0].status, ""); // emptied and checked, not registered
    EXPECT_EQ(product.m_components[1].status, "Falsche Version!");
    // Three steps have left their text: the group's registration fails, the check finds no
    // registration, and its own attempt to register fails again.
    EXPECT_EQ(product.m_components[2].status, "-reg. Fehler 3Nicht registriert-reg. Fehler 3");
}

// Names are compared without regard to case, so "ok.DLL" matches the first two entries, of which
// the second is not registrable. An unknown name and a null pointer both give false.
TEST_F(RegistrationTest, ByNameRegistersEveryRegistrableEntryOfThatName)
{
    product.m_components = {ParseComponentEntry("OK.dll|0.0.0.0|TRUE|DLL|1"),
                            ParseComponentEntry("Ok.DLL|0.0.0.0|FALSE|DLL|1"),
                            ParseComponentEntry("None.DLL|0.0.0.0|TRUE|DLL|1")};
    EXPECT_TRUE(product.RegisterComponentByName("ok.DLL"));
    EXPECT_EQ(product.m_components[0].status, "-reg. OK"); // the file of that name in any case
    EXPECT_FALSE(product.RegisterComponentByName("Fehlt.DLL"));
    EXPECT_FALSE(product.RegisterComponentByName(nullptr));
    EXPECT_TRUE(product.RegisterComponentByName("none.dll")); // the steps ran: 1 although the entry is missing
    EXPECT_EQ(product.m_components[2].status, "-reg. Fehler 2");
}

} // namespace
