#include "update/UpdateNeeded.h"

#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <fstream>

namespace novalink {
namespace {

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
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

TEST(Needed, VersionDateAndKind)
{
    const std::int64_t stamp = wallSeconds(EntryTime{2005, 2, 1, 10, 0, 0});
    struct Row {
        const char* name;
        UpdateFileEntry e;
        InstalledFile installed;
        bool distributableRun;
        bool thisPc;
        bool needed;
    };
    const Row rows[] = {
        {"no installed file", entry("4-0"), {}, false, true, true},
        {"newer version, same date", entry("4-1"), {true, ver(4, 0), stamp}, false, true, true},
        {"newer low part", entry("4-0"), {true, ver(3, 99), stamp}, false, true, true},
        {"same version, date one second later", entry("4-0"), {true, ver(4, 0), stamp - 1}, false, true, true},
        {"same version, same date", entry("4-0"), {true, ver(4, 0), stamp}, false, true, false},
        {"same version, installed newer", entry("4-0"), {true, ver(4, 0), stamp + 5}, false, true, false},
        {"older version, later date", entry("3-9"), {true, ver(4, 0), stamp - 3600}, false, true, false},
        {"older version in distributable run", entry("3-9", true, true), {true, ver(4, 0), stamp}, true, false,
         false},
        {"no version field, later date", entry("4"), {true, ver(9, 0), stamp - 1}, false, true, true},
        {"no version field, same date", entry("4"), {true, ver(1, 0), stamp}, false, true, false},
        {"installed without version note, date decides", entry("4-0"), {true, std::nullopt, stamp}, false, true,
         false},
        {"installed without version note, later date", entry("4-0"), {true, std::nullopt, stamp - 2}, false, true,
         true},
        {"not for this computer", entry("5-0", false, true), {true, ver(4, 0), stamp}, false, true, false},
        {"distributable run needs it whatever its date", entry("4-0", false, true), {true, ver(4, 0), stamp + 9},
         true, false, true},
        {"distributable run, flag clear", entry("4-0", true, false), {}, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(entryNeeded(r.e, r.installed, r.distributableRun, r.thisPc), r.needed);
    }
}

TEST(Needed, InstalledPathOfArchivesAndBareNames)
{
    UpdateFileEntry e = entry("");
    e.targetFolder = "/opt/custra";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    e.fileName = "A.DLL.ZIP";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    e.fileName = "A.DLL.zip";
    e.targetFolder = "/opt/custra/";
    EXPECT_EQ(installedPath(e), "/opt/custra/A.DLL");
    e.targetFolder.clear();
    EXPECT_EQ(installedPath(e), "A.DLL");
}

std::optional<std::uint64_t> fixedVersion(const std::string&)
{
    return ver(4, 7);
}

TEST(Needed, InstalledFileReadInLocalTime)
{
    base::test::TempFolder tmp;
    const std::string file = tmp.path() + "/A.DLL";
    std::ofstream(file) << "x";
    std::tm local{};
    local.tm_year = 105;
    local.tm_mon = 1;
    local.tm_mday = 1;
    local.tm_hour = 10;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    utimbuf times{t, t};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);
    const InstalledFile f = inspectInstalled(file, fixedVersion);
    EXPECT_TRUE(f.exists);
    EXPECT_EQ(f.modified, wallSeconds(EntryTime{2005, 2, 1, 10, 0, 0}));
    EXPECT_EQ(f.version, ver(4, 7));
    EXPECT_FALSE(inspectInstalled(tmp.path() + "/none", fixedVersion).exists);
    EXPECT_FALSE(inspectInstalled(tmp.path(), fixedVersion).exists);  // a folder is no installed file
}

}  // namespace
}  // namespace novalink
