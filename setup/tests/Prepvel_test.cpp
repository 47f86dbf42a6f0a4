// Opening a data folder to all users, read back with getfacl: the access
// and default entries of the group, one entry after two calls, the modes
// of the internal call, and the folders that stay closed.
#include "setup/prepvel/Prepvel.h"
#include "setup/prepvel/Prepvel_p.h"

#include "BusSupport.h"

#include "platform/forms/TestSupport.h"
#include "platform/registry/Registry.h"

#include <algorithm>

namespace {

using namespace setuptest;
namespace detail = prepvel::detail;

// Each test starts from a fresh temporary tree, with the registry and service folders redirected
// into it. The ui object that records message boxes is inherited from the forms fixture.
class PrepvelTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        env.set("CUSTRA_REGISTRY_DIR", (tmp.path() / "registry").string());
        env.set("CUSTRA_SERTAVO_DIR", (tmp.path() / "svc").string());
        data = tmp.path() / "Daten";
        fs::create_directories(data / "Projekte");
        spit(data / "Projekte" / "plan.dat", "x");
        spit(data / "tool", "#!/bin/sh\n");
        // The owner's execute bit sets this file apart from plan.dat: the group is expected to get
        // rwx here but only rw- there.
        fs::permissions(data / "tool", fs::perms::owner_all);
    }
    void TearDown() override
    {
        // usersGroup() hands out a reference, so a name assigned by one test would otherwise stay
        // for the next ones in the same process.
        detail::usersGroup() = "users";
        forms::FormsTest::TearDown();
    }
    // getfacl's lines for path, without comments.
    std::vector<std::string> acl(const fs::path& path)
    {
        const fs::path out = tmp.path() / "getfacl.out";
        // A failed run is reported below but does not stop the helper, so an old dump must not be
        // left to be read as the new result.
        fs::remove(out);
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_EQ(runToEnd({"/usr/bin/getfacl", "-p", "-c", path.string()}, out, tmp.path() / "getfacl.err"), 0);
        std::vector<std::string> lines;
        std::istringstream in(slurp(out));
        for (std::string l; std::getline(in, l);)
            if (!l.empty())
                lines.push_back(l);
        return lines;
    }
    // Whole lines are compared. A default entry does not pass for an access entry, nor does one
    // that getfacl marks with "#effective:" because the mask cuts its rights.
    static bool has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // rfind with position 0 matches at the start of the line only, so "group:users:" does not
    // count "default:group:users:" lines.
    static std::size_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix)
    {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    TempFolder tmp;
    EnvGuard env;
    fs::path data;
};

TEST_F(PrepvelTest, DataFolderGetsAccessAndDefaultEntriesDownToItsFiles)
{
    ASSERT_TRUE(fs::exists("/usr/bin/getfacl"));
    EXPECT_EQ(SetFullAccessPolicy(data.c_str()), 1);
    for (const auto& folder : {data, data / "Projekte"}) {
        SCOPED_TRACE(folder.string());
        auto a = acl(folder);
        EXPECT_TRUE(has(a, "group:users:rwx"));
        EXPECT_TRUE(has(a, "default:group:users:rwx"));
        // The mask limits what named group entries really grant; with a narrower one the rwx entry
        // would not take full effect.
        EXPECT_TRUE(has(a, "mask::rwx"));
    }
    // Files: read and write, execution only where it was there before.
    EXPECT_TRUE(has(acl(data / "Projekte" / "plan.dat"), "group:users:rw-"));
    EXPECT_TRUE(has(acl(data / "tool"), "group:users:rwx"));
    // What is made later below inherits the entry.
    fs::create_directories(data / "Neu");
    // The folder did not exist during the call, so its entry can only come from the default entry
    // of data.
    EXPECT_TRUE(has(acl(data / "Neu"), "group:users:rwx"));
    // A second call leaves one entry of each kind.
    EXPECT_EQ(SetFullAccessPolicy(data.c_str()), 1);
    auto a = acl(data);
    // The rights are left out of the prefix so that a second entry with different rights would be
    // counted too.
    EXPECT_EQ(countPrefix(a, "group:users:"), 1u);
    EXPECT_EQ(countPrefix(a, "default:group:users:"), 1u);
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(PrepvelTest, MissingPathShowsTheReadingBox)
{
    ui.answerMsgBox(forms::vbOK, std::strerror(ENOENT));
    EXPECT_EQ(SetFullAccessPolicy((tmp.path() / "fehlt").c_str()), 0);
    auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "GetNamedSecurityInfo");
    // 0x70 keeps the icon bits of a MsgBox style and drops the buttons: 65 (vbOKCancel plus
    // vbInformation) gives 64 and would pass as well.
    EXPECT_EQ(boxes[0].style & 0x70, forms::vbInformation);
}

TEST_F(PrepvelTest, MissingUsersGroupGivesMinusTwo)
{
    detail::usersGroup() = "no-such-group-here";
    ui.answerMsgBox(forms::vbOK);
    EXPECT_EQ(SetFullAccessPolicy(data.c_str()), -2);
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    EXPECT_EQ(ui.messageBoxes()[0].caption, "LookupAccountSid");
    EXPECT_FALSE(has(acl(data), "group:users:rwx"));
}

TEST_F(PrepvelTest, InstallationAndServiceFoldersStayClosed)
{
    const fs::path programs = tmp.path() / "Programm";
    const fs::path svc = tmp.path() / "svc";
    const fs::path client = tmp.path() / "Client";
    for (const auto& d : {programs / "Sub", svc, client})
        fs::create_directories(d);
    // The stored folder ends in a slash while the paths in the cases do not, so the comparison has
    // to cope with both forms.
    registry::setValue(registry::Hive::LocalMachine, "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0",
                       "glExePf", registry::Value::string(programs.string() + "/"));
    // Novalink itself is never created; its folder has to be refused on the strength of the
    // Program line alone.
    spit(svc / "sertavo.conf", "Group=users\nProgram=" + (client / "Novalink").string() + "\n");
    fs::permissions(svc / "sertavo.conf", fs::perms::owner_read | fs::perms::owner_write);
    // Folders above a closed one count too: entries go down the tree, so opening tmp.path() would
    // reach Programm and svc below it.
    struct Case {
        const char* name;
        fs::path path;
    } cases[] = {
        {"program folder", programs},
        {"inside the program folder", programs / "Sub"},
        {"above the program folder", tmp.path()},
        {"service configuration", svc / "sertavo.conf"},
        {"service folder", svc},
        {"folder of a permitted program", client},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.answerMsgBox(forms::vbOK, std::strerror(EPERM));
        EXPECT_EQ(SetFullAccessPolicy(c.path.c_str()), 0);
        // The boxes add up over the cases, so the last one belongs to this call.
        EXPECT_EQ(ui.messageBoxes().back().caption, "SetNamedSecurityInfo");
        EXPECT_EQ(countPrefix(acl(c.path), "group:users:"), 0u);
    }
    // A data folder beside them is opened.
    EXPECT_EQ(SetFullAccessPolicy(data.c_str()), 1);
}

TEST_F(PrepvelTest, AccessModes)
{
    const fs::path f = data / "Projekte";
    // The steps share one folder and build on each other, with rights 4, 2 and 1 for r, w and x.
    // Set 4 gives r--, granting 2 and then 1 adds up to rwx, denying 2 leaves r-x, and set 2
    // replaces everything with -w-. Revoking twice succeeds both times, and an unknown word gives
    // -1. Upper and lower case make no difference.
    struct Case {
        const char* word;
        int rights;
        int result;
        const char* entry;  // the group's access entry afterwards; "" none
    } steps[] = {
        {"Set", 4, 1, "group:users:r--"},  {"grant", 2, 1, "group:users:rw-"}, {"GRANT", 1, 1, "group:users:rwx"},
        {"Deny", 2, 1, "group:users:r-x"}, {"set", 2, 1, "group:users:-w-"},   {"Revoke", 0, 1, ""},
        {"Revoke", 0, 1, ""},              {"Erlauben", 7, -1, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.word);
        EXPECT_EQ(detail::ApplyAccessEntry(f.string(), "users", s.word, s.rights, false, true), s.result);
        auto a = acl(f);
        if (*s.entry) {
            EXPECT_TRUE(has(a, s.entry));
        }
        EXPECT_EQ(countPrefix(a, "group:users:"), *s.entry ? 1u : 0u);
        // Without inheritance no default entries.
        EXPECT_EQ(countPrefix(a, "default:"), 0u);
    }
    EXPECT_TRUE(ui.messageBoxes().empty());
}

// Without a forms runtime (an installer's process) every refusal returns
// its failure value with the box's text on the error output; nothing is
// thrown through the export, so the caller lives on.
TEST(PrepvelWithoutWindows, RefusalsReturnTheirValueAndTheCallerLivesOn)
{
    TempFolder tmp;
    EnvGuard env;
    env.set("CUSTRA_REGISTRY_DIR", (tmp.path() / "registry").string());
    env.set("CUSTRA_SERTAVO_DIR", (tmp.path() / "svc").string());
    const fs::path programs = tmp.path() / "Programm";
    fs::create_directories(programs);
    registry::setValue(registry::Hive::LocalMachine, "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0",
                       "glExePf", registry::Value::string(programs.string() + "/"));
    struct Case {
        const char* name;
        std::string path;
        const char* group;
        int result;
        const char* box;  // the title written to the error output
    } cases[] = {
        {"missing path", (tmp.path() / "fehlt").string(), "users", 0, "GetNamedSecurityInfo"},
        {"program folder", programs.string(), "users", 0, "SetNamedSecurityInfo"},
        {"no users group", (tmp.path()).string(), "no-such-group-here", -2, "LookupAccountSid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path err = tmp.path() / "err.txt";
        // Output still buffered at the fork would be copied into the child and could come out a
        // second time.
        std::fflush(nullptr);
        // An exception escaping the export would end only the child, and the parent would see it
        // as a signal in the status.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Truncating for each case keeps the box title of an earlier one from satisfying the
            // search below.
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            // This changes the child's copy only, so the parent has nothing to restore.
            detail::usersGroup() = c.group;
            const int32_t r = SetFullAccessPolicy(c.path.c_str());
            // _exit does not flush stdio, hence the flush by hand. It also skips destructors, so
            // the child's copy of tmp is not destroyed there. Exit codes hold 0 to 255, so 10 is
            // added: -2 arrives as 8 instead of 254.
            std::fflush(stderr);
            ::_exit(r + 10);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), c.result + 10);
        EXPECT_NE(slurp(err).find(c.box), std::string::npos) << slurp(err);
    }
}

} // namespace
