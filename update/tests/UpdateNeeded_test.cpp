/*
 * Checks whether an offered file has to be installed, given what is known about the installed one.
 * entryNeeded gets an offer and an InstalledFile built by hand, so versions, file times and
 * recorded stands can be combined freely without touching the disk. The remaining tests cover the
 * two steps before that decision: finding the path an offer would be installed to, and reading
 * existence, version and local time from a real file. Times are compared as wall-clock seconds, so
 * the results do not depend on the time zone.
 */
#include "update/UpdateNeeded.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>

namespace novalink {
namespace {

// Builds an offer with a fixed date, so the table rows vary the installed side around it. The
// defaults make it an offer for this computer only; an empty version leaves the date to decide.
UpdateFileEntry entry(const std::string& version, bool pc = true, bool dist = false)
{
    UpdateFileEntry e;
    e.fileName = "A.DLL";
    e.version = version;
    e.stamp = EntryTime{2005, 2, 1, 10, 0, 0};
    e.thisPcFlag = pc;
    e.distributableFlag = dist;
    return e;
}

constexpr std::uint64_t ver(std::uint32_t hi, std::uint32_t lo)
{
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. With
    // the high part on top, plain comparison orders versions: ver(3, 99) is below ver(4, 0).
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

TEST(Needed, VersionDateAndKind)
{
    // The offer's date on the same scale as the installed time, so stamp - 1 is a file one second
    // older than the offer.
    const std::int64_t stamp = wallSeconds(EntryTime{2005, 2, 1, 10, 0, 0});
    struct Row {
        const char* name;
        UpdateFileEntry e;
        InstalledFile installed;
        bool distributableRun;
        bool thisPc;
        bool needed;
    };
    // The installed side lists existence, version, file time and record; {} means no file. With
    // versions on both sides only they count: "4-1" beats ver(4, 0) at the same date. "4" has no
    // low part and is no version, so the date decides even against ver(9, 0). A distributable run
    // looks at its flag alone: set, the file is needed even when the installed one is newer;
    // clear, it is not needed even when none is installed.
    const Row rows[] = {
        {"no installed file", entry("4-0"), {}, false, true, true},
        {"newer version, same date", entry("4-1"), {true, ver(4, 0), stamp, std::nullopt}, false, true, true},
        {"newer low part", entry("4-0"), {true, ver(3, 99), stamp, std::nullopt}, false, true, true},
        // An equal version is the installed file, whatever the entry's
        // (unsigned) date says.
        {"same version, date one second later", entry("4-0"), {true, ver(4, 0), stamp - 1, std::nullopt}, false, true, false},
        {"same version, same date", entry("4-0"), {true, ver(4, 0), stamp, std::nullopt}, false, true, false},
        {"same version, installed newer", entry("4-0"), {true, ver(4, 0), stamp + 5, std::nullopt}, false, true, false},
        {"older version, later date", entry("3-9"), {true, ver(4, 0), stamp - 3600, std::nullopt}, false, true, false},
        {"older version in distributable run", entry("3-9", true, true), {true, ver(4, 0), stamp, std::nullopt}, true, false,
         false},
        {"no version field, later date", entry("4"), {true, ver(9, 0), stamp - 1, std::nullopt}, false, true, true},
        {"no version field, same date", entry("4"), {true, ver(1, 0), stamp, std::nullopt}, false, true, false},
        {"installed without version note, date decides", entry("4-0"), {true, std::nullopt, stamp, std::nullopt}, false, true,
         false},
        {"installed without version note, later date", entry("4-0"), {true, std::nullopt, stamp - 2, std::nullopt}, false, true,
         true},
        {"not for this computer", entry("5-0", false, true), {true, ver(4, 0), stamp, std::nullopt}, false, true, false},
        {"distributable run needs it whatever its date", entry("4-0", false, true), {true, ver(4, 0), stamp + 9, std::nullopt},
         true, false, true},
        {"distributable run, flag clear", entry("4-0", true, false), {}, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(entryNeeded(r.e, r.installed, r.distributableRun, r.thisPc), r.needed);
    }
}

// The target folder's record decides over the file's own time and note:
// the file time is the time of the last install, not the stand installed.
TEST(Needed, TheRecordedStandDecidesTheFileTimeOnlyWithoutARecord)
{
    const std::int64_t stamp = wallSeconds(EntryTime{2005, 2, 1, 10, 0, 0});
    // One day before the offer's date, exactly on it, and one second after it.
    const EntryTime before{2005, 1, 31, 10, 0, 0}, same{2005, 2, 1, 10, 0, 0}, after{2005, 2, 1, 10, 0, 1};
    // Builds a record in which version and date can each be absent, so a row can show what takes
    // the place of the missing part.
    auto recorded = [](std::optional<std::uint64_t> v, std::optional<EntryTime> d) {
        OfferStand s;
        s.version = v;
        s.date = d;
        return std::optional<OfferStand>(s);
    };
    struct Row {
        const char* name;
        UpdateFileEntry e;
        InstalledFile installed;
        bool needed;
    };
    // In most rows the file's own time or note contradicts the record, which shows which one is
    // used. In the first, the file is a day newer than the offer (stamp + 86400), but the recorded
    // date is a day older, so the offer is needed. A missing part of the record falls back to the
    // file's time or note, and a record without its file counts for nothing.
    const Row rows[] = {
        // Installed after the offer's date, but the record holds an older stand.
        {"recorded date older, file time newer", entry(""), {true, std::nullopt, stamp + 86400, recorded({}, before)},
         true},
        {"recorded date equal, file time older", entry(""), {true, std::nullopt, stamp - 86400, recorded({}, same)},
         false},
        {"recorded date newer", entry(""), {true, std::nullopt, stamp - 86400, recorded({}, after)}, false},
        {"record without a date: the file time", entry(""), {true, std::nullopt, stamp - 1, recorded(ver(4, 0), {})},
         true},
        {"no record: the file time", entry(""), {true, std::nullopt, stamp + 1, std::nullopt}, false},
        // The recorded version over the file's note.
        {"recorded version equal, note older", entry("4-14"), {true, ver(4, 13), stamp - 99, recorded(ver(4, 14), same)},
         false},
        {"recorded version older, note equal", entry("4-14"), {true, ver(4, 14), stamp, recorded(ver(4, 13), same)},
         true},
        {"recorded version newer", entry("4-14"), {true, ver(4, 14), stamp - 99, recorded(ver(4, 15), before)}, false},
        {"record without version: the note", entry("4-14"), {true, ver(4, 13), stamp, recorded({}, after)}, true},
        {"versioned offer over a dated record", entry("4-14"), {true, std::nullopt, stamp + 99, recorded({}, before)},
         true},
        {"no file, a stale record", entry(""), {false, std::nullopt, 0, recorded({}, after)}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(entryNeeded(r.e, r.installed, false, true), r.needed);
    }
}

TEST(Needed, InstalledPathOfArchivesAndBareNames)
{
    UpdateFileEntry e = entry("");
    e.targetFolder = "/opt/custra";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    // An archive is compared through the file it contains, so the ending is cut off, in either
    // case of letters.
    e.fileName = "A.DLL.ZIP";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    e.fileName = "A.DLL.zip";
    e.targetFolder = "/opt/custra/";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    // An empty folder must give the bare name; adding a slash here would turn it into a path at
    // the root.
    e.targetFolder.clear();
    EXPECT_EQ(installedPath(e), "A.DLL");
}

// Replaces the reader of version notes, so a one-byte file can have a version. It answers for any
// path, so a missing file has to be recognised without its help.
std::optional<std::uint64_t> fixedVersion(const std::string&)
{
    return ver(4, 7);
}

TEST(Needed, InstalledFileReadInLocalTime)
{
    base::test::TempFolder tmp;
    const std::string file = tmp.path() + "/A.DLL";
    // The temporary stream is closed at the end of this statement. Were it still open, a later
    // flush could overwrite the time set below.
    std::ofstream(file) << "x";
    std::tm local{};
    // Years count from 1900 and months from zero: 105 and 1 mean February 2005.
    local.tm_year = 105;
    local.tm_mon = 1;
    local.tm_mday = 1;
    local.tm_hour = 10;
    // Lets mktime find out itself whether summer time applies on that day.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    utimbuf times{t, t};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    const InstalledFile f = inspectInstalled(file, fixedVersion);
    EXPECT_TRUE(f.exists);
    // The value of t differs between time zones, but the clock reading does not: 10:00 local time
    // has to match an offer dated 10:00.
    EXPECT_EQ(f.modified, wallSeconds(EntryTime{2005, 2, 1, 10, 0, 0}));
    EXPECT_EQ(f.version, ver(4, 7));
    EXPECT_FALSE(inspectInstalled(tmp.path() + "/none", fixedVersion).exists);
    EXPECT_FALSE(inspectInstalled(tmp.path(), fixedVersion).exists);  // a folder is no installed file
}

}  // namespace
}  // namespace novalink
