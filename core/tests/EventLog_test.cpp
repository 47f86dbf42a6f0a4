// The event ring log: the first entry, the entry layout, the ring limit and
// its wrap, the log files and the failures.
#include "core/EventLog.h"

#include "StartupTestSupport.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "native/utilor/Utilor.h"
#include "platform/addon/Addon.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <unistd.h>

using namespace core;

namespace {

// Puts a little-endian number together byte by byte, so the result does not depend on the machine.
// The step through unsigned char keeps bytes above 127 from being sign-extended. Example: C1 02 00
// 00 gives 193 + 2 * 256 = 705.
std::int32_t i32At(const std::string& bytes, std::size_t off)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[off + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// The reverse of i32At. It works on its own copy and returns it, so the caller must use the
// result; off + 4 must lie within the text.
std::string withI32(std::string bytes, std::size_t off, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[off + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

// A text field of an entry, deciphered.
std::string field(const std::string& rec, std::size_t off, std::size_t width)
{
    std::string f = rec.substr(off, width);
    // Works in place, and the same call that hides a text also brings it back, so no separate
    // deciphering is needed.
    addon::Encrypt(f, LogEventKey());
    return f;
}

class EventLogTest : public startuptest::StartupTest {
protected:
    std::string programLog() const { return dir() + "/programm/Korvane.INT"; }
    // A log of records 1..n whose header names last as the last record.
    void makeLog(const std::string& path, std::int32_t records, std::int32_t last)
    {
        // Records are 256 bytes and record 1 is the header, so records must be at least 1. The 'R'
        // filling lets a test see which entries were left alone. The last number may differ from
        // the real record count, which the ring tests use.
        std::string bytes(static_cast<std::size_t>(records) * 256, 'R');
        bytes.replace(0, 256, std::string(256, '\0'));
        bytes[0] = 'H';  // header bytes other than offset 4 are kept
        writeFile(path, withI32(bytes, 4, last));
    }
};

TEST_F(EventLogTest, FirstEntryCreatesHeaderAndRecordTwo)
{
    // In a development run a failure shows a box, and its text goes into the assertion message
    // below. The override is lifted before that assertion, because a failed ASSERT leaves the test
    // at once.
    lang::setIDEOverride(true);
    bool ok = LogEvent(705, "Form_Load", "", false);  // no project open: the program log
    lang::setIDEOverride(std::nullopt);
    ASSERT_TRUE(ok) << (boxes.empty() ? "" : boxes[0].prompt) << ProgramLogPath();
    std::string bytes = readFile(programLog());
    // One header and one entry: 2 * 256 = 512.
    ASSERT_EQ(bytes.size(), 512u);
    // The header counts as record 1, so the first entry is number 2.
    EXPECT_EQ(i32At(bytes, 4), 2);
    EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.substr(8, 248), std::string(248, '\0'));

    // From here on offsets count from the start of the entry, which is byte 256 of the file.
    std::string rec = bytes.substr(256);
    EXPECT_EQ(i32At(rec, 0), 705);
    EXPECT_EQ(i32At(rec, 4), addon::EDate2Num("15.12.2026"));
    EXPECT_EQ(i32At(rec, 8), addon::Time2Num("10:20:30"));
    EXPECT_EQ(i32At(rec, 12), 123456);
    EXPECT_EQ(i32At(rec, 20), 2);
    // Texts are padded with blanks to the field's width: 9 characters and 51 blanks make 60.
    EXPECT_EQ(field(rec, 40, 60), "Form_Load" + std::string(51, ' '));
    EXPECT_EQ(field(rec, 100, 50), std::string(50, ' '));
    EXPECT_EQ(field(rec, 150, 10), std::string(10, ' '));
    EXPECT_EQ(field(rec, 160, 14), "V 4.00.012    ");
    EXPECT_EQ(rec.substr(224), std::string(32, '\0'));
    // The instance count and the user's rights depend on the machine running the test, so no fixed
    // values are expected. The two lowest flag bits must merely agree with them.
    std::int32_t instances = i32At(rec, 220);
    std::int32_t flags = i32At(rec, 16);
    EXPECT_EQ((flags & 1) != 0, instances > 0);
    EXPECT_EQ((flags & 2) != 0, IsUserAdministrator() != 0);

    // The check value: the plain image with the check field 0, summed, x factor.
    std::string plain = rec;
    // The sum is formed over the plain texts, so the six text fields are deciphered in place
    // first. They adjoin without gaps from offset 40 up to 220, where the instance count begins.
    for (auto [off, width] : {std::pair{40, 60}, {100, 50}, {150, 10}, {160, 14}, {174, 30}, {204, 16}})
        plain.replace(off, width, field(rec, off, width));
    // The check field cannot cover itself, so it counts as 0 in the sum.
    plain = withI32(plain, 36, 0);
    std::int32_t sum = 0;
    // Read as unsigned, so bytes above 127 add to the sum and do not lower it.
    for (unsigned char c : plain)
        sum += c;
    EXPECT_EQ(i32At(rec, 36), sum * kLogEventCheckFactor);
    // The texts are not stored plain.
    EXPECT_EQ(rec.find("Form_Load"), std::string::npos);
}

TEST_F(EventLogTest, TextsAreCutAndPadded)
{
    // The first text is 70 characters for a field of 60. The second has 50 characters but 51 bytes
    // in UTF-8, so it fits only if it is converted to ANSI before it is cut.
    ASSERT_TRUE(LogEvent(703, std::string(70, 'a'), std::string(49, 'b') + "Ä", true));
    std::string rec = readFile(programLog()).substr(256);
    EXPECT_EQ(field(rec, 40, 60), std::string(60, 'a'));
    EXPECT_EQ(field(rec, 100, 50), std::string(49, 'b') + "\xC4");  // one ANSI byte
}

TEST_F(EventLogTest, RingLimitFromTheMachineSetting)
{
    // Without a setting the limit is 2000. Numbers below 1000 and texts that are no number are
    // raised to 1000, and larger values count as they are.
    struct Case {
        const char* setting;  // nullptr: missing
        std::int32_t limit;
    } cases[] = {{nullptr, 2000}, {"500", 1000}, {"abc", 1000}, {"5000", 5000}, {"1000", 1000}, {"-3", 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "missing");
        // The missing case is played by an empty text, which must give the default and not the
        // minimum.
        Reg_SetValue(HKEY_LOCAL_MACHINE, Common, "MaxLogEntries", base::Variant(c.setting ? c.setting : ""));
        EXPECT_EQ(LogEventRingLimit(), c.limit);
    }
}

TEST_F(EventLogTest, RingWrapsAtItsLimit)
{
    // The next number is 2000, exactly the limit, and still has to be appended.
    makeLog(programLog(), 1999, 1999);
    ASSERT_TRUE(LogEvent(601, "Novalink", "", true));
    std::string bytes = readFile(programLog());
    ASSERT_EQ(bytes.size(), 2000u * 256);
    EXPECT_EQ(i32At(bytes, 4), 2000);
    EXPECT_EQ(bytes[0], 'H');
    // Record n starts at (n - 1) * 256, so record 2000 starts at 1999 * 256.
    EXPECT_EQ(i32At(bytes.substr(1999 * 256), 0), 601);

    ASSERT_TRUE(LogEvent(602, "Novalink", "", true));  // past 2000: the oldest entry
    bytes = readFile(programLog());
    ASSERT_EQ(bytes.size(), 2000u * 256);
    // Number 2001 would pass the limit, so the ring goes on at record 2; record 1 is the header
    // and must survive. The file keeps its size.
    EXPECT_EQ(i32At(bytes, 4), 2);
    EXPECT_EQ(i32At(bytes.substr(256), 0), 602);
}

TEST_F(EventLogTest, FileOfALargerLimitWrapsAndKeepsRecordsAbove)
{
    // Such a file arises when the limit was once higher: 3000 is already past 2000, so the next
    // entry goes to record 2 at once.
    makeLog(programLog(), 3001, 3000);
    ASSERT_TRUE(LogEvent(601, "Novalink", "", true));
    std::string bytes = readFile(programLog());
    ASSERT_EQ(bytes.size(), 3001u * 256);
    EXPECT_EQ(i32At(bytes, 4), 2);
    // Records 2001 to 3001 are 1001 records; the file is neither shortened nor written to there.
    EXPECT_EQ(bytes.substr(2000 * 256), std::string(1001 * 256, 'R'));
}

TEST_F(EventLogTest, DamagedHeaderStartsTheRingAgain)
{
    // Counting on from 0 would give record 1 and overwrite the header, so a last number below 1
    // must lead to record 2.
    for (std::int32_t last : {0, -7}) {
        SCOPED_TRACE(last);
        makeLog(programLog(), 3, last);
        ASSERT_TRUE(LogEvent(601, "Novalink", "", true));
        std::string bytes = readFile(programLog());
        EXPECT_EQ(i32At(bytes, 4), 2);
        EXPECT_EQ(bytes[0], 'H');
        EXPECT_EQ(i32At(bytes.substr(256), 0), 601);
    }
    makeLog(programLog(), 3, INT32_MAX);  // the next number would overflow
    // Here the entry is refused: the call answers false and does not start the ring again.
    EXPECT_FALSE(LogEvent(601, "Novalink", "", true));
}

TEST_F(EventLogTest, ProjectEventsGoToTheProjectLog)
{
    std::filesystem::create_directories(dir() + "/projekte");
    AktProjekt = dir() + "/projekte/Baustelle";
    EXPECT_EQ(ProjectLogPath(), dir() + "/projekte/Baustelle.INT");
    ASSERT_TRUE(LogEvent(706, "Cmd1_Click 2", "", false));
    EXPECT_EQ(readFile(dir() + "/projekte/Baustelle.INT").size(), 512u);
    // Checked before the second event, whose last argument true sends it to the program log
    // although a project is open.
    EXPECT_FALSE(std::filesystem::exists(programLog()));
    ASSERT_TRUE(LogEvent(601, "Novalink", "", true));
    EXPECT_EQ(readFile(programLog()).size(), 512u);
}

TEST_F(EventLogTest, NoProjectOpenWritesNoFileInTheCurrentFolder)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::filesystem::create_directories(dir() + "/aktuell");
    ASSERT_EQ(chdir((dir() + "/aktuell").c_str()), 0);
    // The result is only stored here and judged after the folder is changed back, so a failure
    // cannot leave the later tests in the wrong folder.
    bool ok = LogEvent(705, "Form_Load", "", false);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_TRUE(ok);
    // An empty project name with the extension added would give just ".INT", a file in the current
    // folder.
    EXPECT_FALSE(std::filesystem::exists(dir() + "/aktuell/.INT"));
    EXPECT_EQ(readFile(programLog()).size(), 512u);
}

// Without the program's path (tools, tests) the program log goes to the
// program folder setting, else to the user's data folder; never to the
// current folder.
TEST_F(EventLogTest, ProgramLogWithoutTheProgramPath)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv. The
    // optional also tells an unset variable from an empty one, so the end of the test can restore
    // either state.
    const std::optional<std::string> xdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    const std::string oldExePf = glExePf;
    setenv("XDG_DATA_HOME", (dir() + "/daten").c_str(), 1);
    std::filesystem::create_directories(dir() + "/daten");
    std::filesystem::create_directories(dir() + "/exe");
    std::filesystem::create_directories(dir() + "/aktuell");
    // The order of precedence: the program's path wins over the folder setting, and the data
    // folder is used only when both are empty.
    struct Case {
        std::string appPath;
        std::string exePf;
        std::string expected;
    } cases[] = {
        {dir() + "/programm", dir() + "/exe/", dir() + "/programm/Korvane.INT"},
        {"", dir() + "/exe/", dir() + "/exe/Korvane.INT"},
        {"", "", dir() + "/daten/Korvane.INT"},
    };
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        forms::App().Path = c.appPath;
        glExePf = c.exePf;
        EXPECT_EQ(ProgramLogPath(), c.expected);
        // The entry is written from an empty folder, so a log that strays into the current folder
        // shows up below.
        ASSERT_EQ(chdir((dir() + "/aktuell").c_str()), 0);
        bool ok = LogEvent(601, "Novalink", "", true);
        ASSERT_EQ(chdir(cwd), 0);
        EXPECT_TRUE(ok);
        EXPECT_EQ(readFile(c.expected).size(), 512u);
        EXPECT_TRUE(std::filesystem::is_empty(dir() + "/aktuell"));
    }
    glExePf = oldExePf;
    if (xdg)
        setenv("XDG_DATA_HOME", xdg->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(EventLogTest, DevelopmentRunShowsTheFailure)
{
    lang::setIDEOverride(true);
    // The folder does not exist, so the log file cannot be created in it.
    forms::App().Path = dir() + "/fehlt";
    EXPECT_FALSE(LogEvent(601, "Novalink", "", true));
    lang::setIDEOverride(std::nullopt);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Debug-Only-Fehlermeldung");
    EXPECT_EQ(boxes[0].style, lang::vbCritical);
    // The message names the procedure that failed.
    EXPECT_NE(boxes[0].prompt.find(": LogEvent"), std::string::npos) << boxes[0].prompt;
}

TEST_F(EventLogTest, UnwritableLogReturnsFalseSilently)
{
    forms::App().Path = dir() + "/fehlt";
    // The same failure as in the development run, but without the override it is told only by the
    // return value.
    EXPECT_FALSE(LogEvent(601, "Novalink", "", true));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
