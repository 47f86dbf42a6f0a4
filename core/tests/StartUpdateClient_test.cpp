// The hand-over to the update client: its command line, the messages per
// result of the install service, the copies and the direct start of the
// copy without a shell.
#include "core/StartUpdateClient.h"

#include "StartupTestSupport.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace core;

namespace {

// Drives StartUpdateClient and the functions around it against a temporary program folder, where
// plain bytes or small shell scripts stand in for the client. The fixture points TMPDIR, the
// program path and a registry value into that folder, so that a run leaves its traces there.
// Scripted message box answers steer a run; box texts, copied files and the event number in the
// program log judge it. The log consists of 256-byte records counted from 1, and eventAt reads the
// number from the first four bytes of one, lowest byte first.
std::int32_t eventAt(const std::string& bytes, std::size_t record)
{
    std::uint32_t u = 0;
    // Record 2 starts at byte 256; the bytes 5A 02 there give 90 + 2 * 256 = 602. The cast to
    // unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher bytes.
    // The index is unchecked, so the log must be long enough for the record.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[(record - 1) * 256 + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

class StartUpdateClientTest : public startuptest::StartupTest {
protected:
    // TMPDIR as it was before the test; empty stands for not set, and TearDown then removes the
    // variable.
    std::string oldTmp;
    void SetUp() override
    {
        // Must come first: it creates the folder behind dir(), and it does so under the TMPDIR
        // that was valid before this test changes it.
        StartupTest::SetUp();
        if (const char* t = std::getenv("TMPDIR"))
            oldTmp = t;
        std::filesystem::create_directories(dir() + "/tmp");
        setenv("TMPDIR", (dir() + "/tmp").c_str(), 1);
        // Ends in "/", unlike App().Path from the base fixture; the registry value below carries
        // the same form.
        glExePf = dir() + "/programm/";
        glUsr = "anna";
        forms::App().Title = "Korvane";
        registry::setValue(registry::Hive::LocalMachine, Programmschlüssel, "glExePf",
                           registry::Value::string(dir() + "/programm/"));
    }
    void TearDown() override
    {
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
        // Comes last because it deletes the folder that TMPDIR pointed to until here.
        StartupTest::TearDown();
    }
    std::string programLog() const { return dir() + "/programm/Korvane.INT"; }
    std::string copies() const { return UpdateCopyFolder(); }
};

TEST_F(StartUpdateClientTest, CommandLineWithoutServiceSwitch)
{
    // The version is built from the base fixture's 4, 0 and 12: the minor number is padded to two
    // digits and the revision to three, giving 4.00.012. The line starts with a blank and ends
    // with an empty /LUUpdateArt=.
    EXPECT_EQ(UpdateClientCommandLine(),
              " /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /User=anna /LUStartPrg=Korvane "
              "/LUUpdateArt=");
    forms::App().Minor = 12;
    forms::App().Revision = 3;
    // Minor 12 already fills its two digits, while revision 3 becomes 003. The trailing blank in
    // the search text makes sure that nothing follows the revision.
    EXPECT_NE(UpdateClientCommandLine().find("/gProgVersion=4.12.003 "), std::string::npos);
}

TEST_F(StartUpdateClientTest, MessagesPerResultOfTheInstallService)
{
    const std::string admin = "\r\nWenden Sie sich an Ihren Administrator, damit er das Novalink durchführt.";
    const std::string notInstalled =
        "Die Zelm Novalink-Funktion für Benutzer wurde auf diesem Gerät nicht installiert oder aktiviert!";
    struct Row {
        std::int32_t result;
        std::string message;
        std::int32_t event;
    };
    // From 0 down to -5 the event is 603 minus the result, so -2 gives 605 and -5 gives 608. The
    // results -6 and 2 stand for those that yield neither a message nor an event.
    const Row rows[] = {
        {0, "Unbekannter Fehler beim Ausführen des Novalinks mit erhöhten Rechten!" + admin, 603},
        {-1, "Die Datei 'ADVAPI32.DLL' konnte nicht geladen werden!" + admin, 604},
        {-2,
         "Der SCM-Manager konnte nicht geöffnet werden. Wahrscheinlich besitzen Sie nicht genügend Rechte für diese "
         "Operation" + admin,
         605},
        {-3, notInstalled + admin, 606},
        {-4, notInstalled + admin, 607},
        {-5, "Das Novalink mit erhöhten Rechten konnte nicht gestartet werden (Fehler #-5)!" + admin, 608},
        {-6, "", 0},
        {2, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        const ElevatedOutcome o = ElevatedStartOutcome(r.result);
        EXPECT_EQ(o.message, r.message);
        EXPECT_EQ(o.event, r.event);
    }
}

// A refusal by a service whose socket admits a group this user is not in
// names that group; with the socket in one of the user's groups the
// function counts as not installed or activated.
TEST_F(StartUpdateClientTest, ANonMemberIsToldWhichGroupAdmits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the service's socket a group this user is not in";
    const std::string svc = dir() + "/svc";
    std::filesystem::create_directories(svc);
    const std::string socketPath = svc + "/sertavo.sock";
    // Binding is enough to create the socket file. No listen follows, so what the test offers to
    // the function is the file with its group and mode, not a service that answers.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copying one byte less than the array holds keeps the final zero from addr{}, so the path
    // stays terminated.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::chmod(socketPath.c_str(), 0660);
    const char* old = std::getenv("CUSTRA_SERTAVO_DIR");
    // Copied because the setenv below may invalidate the pointer from getenv; afterwards old
    // serves just as the sign that the variable was set.
    const std::string oldDir = old ? old : "";
    setenv("CUSTRA_SERTAVO_DIR", svc.c_str(), 1);
    const std::string admin = "\r\nWenden Sie sich an Ihren Administrator, damit er das Novalink durchführt.";
    const group* nogroup = ::getgrnam("nogroup");
    ASSERT_NE(nogroup, nullptr);
    ASSERT_EQ(::chown(socketPath.c_str(), 0, nogroup->gr_gid), 0);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(ElevatedStartOutcome(-3).message,
              "Ihr Benutzer " + std::string(me->pw_name) +
                  " ist für die Zelm Novalink-Funktion auf diesem Gerät nicht zugelassen: zugelassen sind die Mitglieder "
                  "der Gruppe nogroup." + admin);
    EXPECT_EQ(ElevatedStartOutcome(-3).event, 606);
    // A configuration that names no group yet admits nobody: said so, not
    // the socket's group of root.
    {
        // The temporary stream is closed at the end of the statement, so the settings are on disk
        // before the next call reads them.
        std::ofstream(svc + "/sertavo.conf") << "Group=\nProgram=/opt/custra/Novalink\n";
    }
    EXPECT_EQ(ElevatedStartOutcome(-3).message,
              "Ihr Benutzer " + std::string(me->pw_name) +
                  " ist für die Zelm Novalink-Funktion auf diesem Gerät nicht zugelassen: die Einstellungen des "
                  "Installationsdienstes (" + svc + "/sertavo.conf) nennen noch keine Gruppe, deren Mitglieder "
                  "zugelassen sind." + admin);
    {
        // Replaces the previous settings. The comment line, the indentation, the lower-case key
        // and the blanks around "=" must not keep the group name from being found.
        std::ofstream(svc + "/sertavo.conf") << "# the office\n  group = nogroup\n";
    }
    EXPECT_NE(ElevatedStartOutcome(-3).message.find("der Gruppe nogroup."), std::string::npos);
    // The socket now belongs to the user's own effective group while the settings still name
    // nogroup, so the expected text shows that membership in the socket's group decides here.
    ASSERT_EQ(::chown(socketPath.c_str(), 0, ::getegid()), 0);
    EXPECT_EQ(ElevatedStartOutcome(-3).message,
              "Die Zelm Novalink-Funktion für Benutzer wurde auf diesem Gerät nicht installiert oder aktiviert!" + admin);
    ::close(fd);
    if (old)
        setenv("CUSTRA_SERTAVO_DIR", oldDir.c_str(), 1);
    else
        unsetenv("CUSTRA_SERTAVO_DIR");
}

TEST_F(StartUpdateClientTest, MissingClientGivesCopyFailureAndEvent602)
{
    // Only the library is put in place; the client itself is absent, which makes the copying fail.
    writeFile(dir() + "/programm/libUtilor.so", "lib");
    StartUpdateClient();
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fehler");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // text has this prefix.
    EXPECT_EQ(boxes[0].text.rfind("Beim Vorbereiten des Novalinks ist folgender Fehler aufgetreten:\r\n\r\n", 0), 0u);
    EXPECT_NE(boxes[0].text.find("\r\n\r\nFehlernummer: 2\r\nModul: Novalink"), std::string::npos);
    EXPECT_FALSE(forms::programEnded());
    const std::string log = readFile(programLog());
    // Two full records must exist before eventAt reads the second one, since it does not check the
    // length itself.
    ASSERT_GE(log.size(), 512u);
    EXPECT_EQ(eventAt(log, 2), 602);
}

TEST_F(StartUpdateClientTest, CancelKeepsTheCopiesAndLogsNothing)
{
    writeFile(dir() + "/programm/Novalink", "client");
    writeFile(dir() + "/programm/libUtilor.so", "lib");
    ui.answerMsgBox(forms::vbCancel, "Um ein Update ausführen zu können, muss Zelm Custra nun beendet werden.");
    StartUpdateClient();
    EXPECT_FALSE(forms::programEnded());
    // Both copies are there although the user cancelled, so they are made before the question is
    // asked.
    EXPECT_EQ(readFile(copies() + "NovalinkCopy"), "client");
    EXPECT_EQ(readFile(copies() + "UtilorCopy.so"), "lib");
    struct stat st {};
    ASSERT_EQ(::stat(copies().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // nobody else can swap a copy
    EXPECT_FALSE(std::filesystem::exists(programLog()));
}

TEST_F(StartUpdateClientTest, AdministratorStartsTheCopyDirectlyAndTheProgramEnds)
{
    // The client records its arguments into a pipe that the test reads, so
    // the test waits exactly until the started copy ran.
    const std::string fifo = dir() + "/args.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The script reports its start with a 1 on the notify descriptor before it opens the pipe. The
    // order matters: opening the pipe blocks until the test reads it, which happens only after
    // StartUpdateClient has come back. One line per argument shows where the arguments were
    // separated.
    writeFile(dir() + "/programm/Novalink",
              "#!/bin/sh\nprintf 1 >&$CUSTRA_START_NOTIFY_FD\n"
              "for a in \"$0\" \"$@\" \"$LD_LIBRARY_PATH\"; do printf '%s\\n' \"$a\"; done > '" + fifo + "'\n");
    ::chmod((dir() + "/programm/Novalink").c_str(), 0755);
    writeFile(dir() + "/programm/libUtilor.so", "lib");
    ui.answerMsgBox(forms::vbOK, "nun beendet werden");
    bool ended = false;
    // A successful start ends the program by throwing ProgramEnd; catching it here lets the test
    // go on and inspect what the copy received.
    try {
        StartUpdateClient();
    } catch (const forms::ProgramEnd&) {
        ended = true;
    }
    EXPECT_TRUE(ended);
    const std::string args = readFile(fifo);
    // The name with a blank, "Zelm Custra", must arrive as one argument. The last line is the
    // library path: the program folder without its trailing "/", followed by ":" and the former
    // value if there was one.
    EXPECT_EQ(args, copies() + "NovalinkCopy\n/gProgName=Zelm Custra\n/gEXEName=Korvane\n/gProgVersion=4.00.012\n"
                               "/User=anna\n/LUStartPrg=Korvane\n/LUUpdateArt=\n" +
                               dir() + "/programm" +
                               (std::getenv("LD_LIBRARY_PATH") ? ":" + std::string(std::getenv("LD_LIBRARY_PATH")) : "") +
                               "\n");
    // The copy alone in the temporary folder finds its libraries in the
    // program folder.
    EXPECT_EQ(args.find("StartAsService"), std::string::npos);
    EXPECT_EQ(eventAt(readFile(programLog()), 2), 601);
}

// A copy that cannot start (its libraries not found: the loader ends it
// with 127 before it runs a line of its own) or that ends at its start
// with a reason is told to the user while the program is still there; the
// program stays and logs event 608.
TEST_F(StartUpdateClientTest, ACopyThatDoesNotStartIsToldAndTheProgramStays)
{
    struct Row {
        const char* script;
        std::string why;
    };
    // The first two scripts end without a word on the descriptor, so the text comes from the exit
    // code. The third sends a 0 followed by its reason; that reason is shown without the 0 and the
    // line end, and exit code 1 does not appear.
    const Row rows[] = {
        {"exit 127", "Eine Bibliothek, die er braucht, wurde nicht gefunden (Fehlernummer 127)."},
        {"exit 3", "Er wurde sofort mit dem Code 3 beendet."},
        {"printf '0Novalink beendet ohne Fenster: keine Anzeige\\n' >&$CUSTRA_START_NOTIFY_FD; exit 1",
         "Novalink beendet ohne Fenster: keine Anzeige"},
    };
    // The log is kept across the rows, so the three runs are expected in records 2, 3 and 4.
    int record = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        writeFile(dir() + "/programm/Novalink", std::string("#!/bin/sh\n") + r.script + "\n");
        ::chmod((dir() + "/programm/Novalink").c_str(), 0755);
        writeFile(dir() + "/programm/libUtilor.so", "lib");
        ui.answerMsgBox(forms::vbOK, "nun beendet werden");
        StartUpdateClient();
        EXPECT_FALSE(forms::programEnded());
        const auto boxes = ui.messageBoxes();
        ASSERT_FALSE(boxes.empty());
        // The boxes of earlier rows may still be in the list; the last one belongs to this run.
        EXPECT_EQ(boxes.back().caption, "Fehler");
        EXPECT_EQ(boxes.back().text, "Der Novalink Client " + copies() + "NovalinkCopy konnte nicht gestartet werden.\r\n\r\n" +
                                         r.why + "\r\n\r\nZelm Custra bleibt geöffnet.");
        EXPECT_EQ(eventAt(readFile(programLog()), record), 608);
        ++record;
    }
}

}  // namespace
