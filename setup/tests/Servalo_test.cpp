// The service-control calls against a private bus on which a Python peer
// plays systemd's manager: states, start types both ways, starts and the
// wait while a start is pending, and the failures of the manager.
#include "setup/servalo/Servalo.h"
#include "setup/servalo/Servalo_p.h"

#include "BusSupport.h"

namespace {

using namespace setuptest;
namespace detail = servalo::detail;

// The state words of one unit from the peer's dump.
std::string unitState(const std::string& dump, const std::string& unit, const std::string& key)
{
    std::istringstream in(dump);
    for (std::string l; std::getline(in, l);) {
        // The space after the unit name keeps a longer name with the same beginning from matching.
        if (l.rfind("unit " + unit + " ", 0) != 0)
            continue;
        // The space in front and the equals sign behind make the key match as a whole word:
        // "State" is not found inside "ActiveState".
        auto at = l.find(" " + key + "=");
        if (at == std::string::npos)
            return {};
        // The 2 stands for the space and the equals sign: for ActiveState, at moves on by 13 to
        // the first letter of the value.
        at += key.size() + 2;
        // For the last word of a line find returns npos; the length is then still larger than the
        // rest, and substr stops at the end.
        return l.substr(at, l.find(' ', at) - at);
    }
    return {};
}

// Keeps the order of the dump and cuts off the leading "call ", which leaves entries such as
// "StartUnit sertavo.service".
std::vector<std::string> calls(const std::string& dump)
{
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("call ", 0) == 0)
            out.push_back(l.substr(5));
    return out;
}

TEST(ServaloWait, EachWaitIsATenthOfTheHintWithinOneToTenSeconds)
{
    // Both limits and their edges: 30000 gives 3000, 5000 would give 500 and is raised to 1000,
    // 200000 would give 20000 and is cut to 10000. 10010 is the first step above the lower limit,
    // with 1001.
    struct Case {
        std::uint32_t hint;
        int wait;
    } cases[] = {{30000, 3000}, {5000, 1000}, {200000, 10000}, {0, 1000},     {9999, 1000},
                 {10000, 1000}, {10010, 1001}, {100000, 10000}, {100010, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hint);
        EXPECT_EQ(detail::waitStep(c.hint), c.wait);
    }
}

TEST(ServaloWait, PendingStartIsFollowedUntilItEndsOrStopsMoving)
{
    // A pause comes before each query, so two queries make two pauses. A hint of 5000 gives steps
    // of 1000; after five of them exactly 5000 has passed, which is not yet over the hint, and the
    // sixth ends the wait. With the moving check point the last change is seen at 4000, so a hint
    // of 3000 runs out only at 8000, after eight pauses.
    struct Case {
        const char* name;
        std::uint32_t hint;
        // States and check points the queries give, in order; after the
        // last the query fails.
        std::vector<std::pair<int, std::uint32_t>> answers;
        int finalState;
        std::vector<int> pauses;
    } cases[] = {
        {"running after two queries", 30000, {{2, 0}, {4, 0}}, 4, {3000, 3000}},
        {"never moving: given up after the hint", 5000, std::vector<std::pair<int, std::uint32_t>>(20, {2, 0}), 2,
         {1000, 1000, 1000, 1000, 1000, 1000}},
        {"moving check point keeps waiting",
         3000,
         {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}},
         2,
         {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
        {"failed query ends the wait", 30000, {{2, 0}}, 2, {3000, 3000}},
        {"stopped while starting", 200000, {{1, 0}}, 1, {10000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Simulated time, moved on only by the pauses, so no case really sleeps.
        std::uint64_t now = 1000000;
        std::vector<int> pauses;
        std::size_t next = 0;
        // State 2 is a pending start. The check point begins at 0, so a first answer of {2, 1}
        // already counts as movement.
        detail::Status s{2, 0, c.hint};
        s = detail::waitWhileStarting(
            s,
            [&](detail::Status& st) {
                // st is left untouched on failure, so the state read last is the one returned.
                if (next >= c.answers.size())
                    return false;
                st.state = c.answers[next].first;
                st.checkPoint = c.answers[next].second;
                ++next;
                return true;
            },
            [&](int ms) {
                pauses.push_back(ms);
                now += static_cast<std::uint64_t>(ms);
            },
            [&] { return now; });
        EXPECT_EQ(s.state, c.finalState);
        EXPECT_EQ(pauses, c.pauses);
    }
}

class ServaloTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<PrivateManager>(tmp.path());
        // A fatal failure in SetUp keeps the test body from running against a manager that is not
        // there.
        ASSERT_TRUE(manager->ready()) << manager->errors();
        manager->dump();
    }
    // A test may install clock functions that refer to its own local variables; they must be gone
    // before the next test calls them.
    void TearDown() override { detail::resetClock(); }
    // Declared before manager and therefore destroyed after it, so the folder outlives the manager
    // that was started in it.
    TempFolder tmp;
    std::unique_ptr<PrivateManager> manager;
};

TEST_F(ServaloTest, NullNameGivesZeroWithoutAskingTheManager)
{
    EXPECT_EQ(IsServiceRunning(nullptr), 0);
    EXPECT_EQ(SetServiceStartType(nullptr, 2), 0);
    EXPECT_EQ(StartServiceByName(nullptr), 0);
    // An empty call list shows that null is turned away before anything is sent to the manager.
    EXPECT_TRUE(calls(manager->dump()).empty());
}

TEST_F(ServaloTest, StateOfSocketAndServiceTogether)
{
    // One active unit is enough for 4, and reloading counts as active. A failed unit counts as
    // stopped, and a change under way shows as 2 or 3 when the other unit is inactive.
    struct Case {
        const char* socket;
        const char* service;
        int expected;
    } cases[] = {
        {"inactive", "inactive", 1}, {"active", "inactive", 4},     {"inactive", "active", 4},
        {"active", "active", 4},     {"inactive", "reloading", 4},  {"activating", "inactive", 2},
        {"inactive", "deactivating", 3}, {"failed", "inactive", 1}, {"failed", "failed", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.socket) + "/" + c.service);
        manager->set("sertavo.socket", "ActiveState", c.socket);
        manager->set("sertavo.service", "ActiveState", c.service);
        EXPECT_EQ(IsServiceRunning("Sertavo"), c.expected);
    }
}

TEST_F(ServaloTest, StartTypesBothWays)
{
    // The steps run in order on the same units, so 4 followed by 2 or 3 also proves that masking
    // is undone. Setting 3 twice succeeds, while 5, 1 and 0 give -4 and leave the units as they
    // were. Type 2 reports 4 because the socket becomes active, even if the service has not been
    // started.
    struct Case {
        int type;
        int result;
        const char* fileState;    // of both units afterwards
        const char* socketActive; // the socket's state afterwards
        int running;              // IsServiceRunning afterwards
    } steps[] = {
        {2, 1, "enabled", "active", 4},   {3, 1, "disabled", "inactive", 1}, {4, 1, "masked", "inactive", 1},
        {2, 1, "enabled", "active", 4},   {4, 1, "masked", "inactive", 1},   {3, 1, "disabled", "inactive", 1},
        {3, 1, "disabled", "inactive", 1}, {5, -4, "disabled", "inactive", 1}, {1, -4, "disabled", "inactive", 1},
        {0, -4, "disabled", "inactive", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.type);
        EXPECT_EQ(SetServiceStartType("Sertavo", s.type), s.result);
        std::string d = manager->dump();
        for (const char* unit : {"sertavo.socket", "sertavo.service"})
            EXPECT_EQ(unitState(d, unit, "UnitFileState"), s.fileState) << unit;
        EXPECT_EQ(unitState(d, "sertavo.socket", "ActiveState"), s.socketActive);
        EXPECT_EQ(IsServiceRunning("sertavo"), s.running);
    }
    // Off means the service is stopped too, after it ran.
    ASSERT_EQ(SetServiceStartType("Sertavo", 2), 1);
    ASSERT_EQ(StartServiceByName("Sertavo"), 1);
    ASSERT_EQ(SetServiceStartType("Sertavo", 4), 1);
    // The service unit is checked here because the steps above look only at the socket's
    // ActiveState.
    EXPECT_EQ(unitState(manager->dump(), "sertavo.service", "ActiveState"), "inactive");
}

TEST_F(ServaloTest, FailuresOfTheManagerGiveTheirResults)
{
    // Each failure must reach only the calls that need the failing request. Refused loading hits
    // all three with -1, a refused change of the unit files only the start type, and a refused
    // StartUnit only the start.
    struct Case {
        const char* name;
        const char* call;
        const char* error;
        int running, startType, start;
    } cases[] = {
        {"access denied", "LoadUnit sertavo.service", "org.freedesktop.DBus.Error.AccessDenied", -1, -1, -1},
        {"change refused", "EnableUnitFiles sertavo.socket,sertavo.service", "org.freedesktop.DBus.Error.Failed", 1,
         -4, 1},
        {"start refused", "StartUnit sertavo.service", "org.freedesktop.systemd1.UnitMasked", 1, 1, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->fail(c.call, c.error);
        // The case before may have left the units enabled and the socket active.
        for (const char* unit : {"sertavo.socket", "sertavo.service"}) {
            manager->set(unit, "ActiveState", "inactive");
            manager->set(unit, "UnitFileState", "disabled");
        }
        EXPECT_EQ(IsServiceRunning("Sertavo"), c.running);
        EXPECT_EQ(SetServiceStartType("Sertavo", 2), c.startType);
        // A successful change to type 2 makes the socket active, and the start has to be tried
        // from stopped units.
        for (const char* unit : {"sertavo.socket", "sertavo.service"})
            manager->set(unit, "ActiveState", "inactive");
        EXPECT_EQ(StartServiceByName("Sertavo"), c.start);
        manager->fail(c.call, "");
    }
    // A service systemd has no unit for.
    EXPECT_EQ(IsServiceRunning("Nichtda"), -3);
    // 3 is a valid type, so the result comes from the missing unit and not from the argument.
    EXPECT_EQ(SetServiceStartType("Nichtda", 3), -3);
    EXPECT_EQ(StartServiceByName("Nichtda"), -3);
    // State not readable.
    manager->failProperty("ActiveState");
    EXPECT_EQ(IsServiceRunning("Sertavo"), -6);
    EXPECT_EQ(StartServiceByName("Sertavo"), -6);
    manager->failProperty("");
}

TEST_F(ServaloTest, NoManagerOnTheBus)
{
    EnvGuard env;
    // Nothing listens at this path, so the connection itself fails although the fixture's manager
    // is running.
    env.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (tmp.path() / "nobus").string());
    EXPECT_EQ(IsServiceRunning("Sertavo"), -1);
    EXPECT_EQ(SetServiceStartType("Sertavo", 2), -1);
    EXPECT_EQ(StartServiceByName("Sertavo"), -1);
}

TEST_F(ServaloTest, StartWaitsWhileTheServiceStarts)
{
    std::uint64_t now = 0;
    std::vector<int> pauses;
    // Waiting only moves now forward, so even the start that never finishes is over without real
    // delay.
    detail::setClock(
        [&](int ms) {
            pauses.push_back(ms);
            now += static_cast<std::uint64_t>(ms);
        },
        [&] { return now; });
    // Already running: at once, without a start.
    manager->set("sertavo.service", "ActiveState", "active");
    EXPECT_EQ(StartServiceByName("Sertavo"), 1);
    EXPECT_TRUE(pauses.empty());
    auto c = calls(manager->dump());
    // The whole entry is compared, so a StartUnit for the socket would not be counted here.
    EXPECT_EQ(std::count(c.begin(), c.end(), "StartUnit sertavo.service"), 0);

    // Pending for three state reads of the service, then running; the
    // start timeout of 30 s gives waits of 3 s.
    manager->set("sertavo.service", "ActiveState", "inactive");
    // An active socket alone would already make the pair count as running.
    manager->set("sertavo.socket", "ActiveState", "inactive");
    // The property is in microseconds: 30000000 is a hint of 30000 ms, and a tenth of that is
    // 3000.
    manager->set("sertavo.service", "TimeoutStartUSec", "30000000");
    manager->startPending("3");
    EXPECT_EQ(StartServiceByName("Sertavo"), 1);
    // Without this check the loop below would also pass if there had been no wait at all.
    EXPECT_FALSE(pauses.empty());
    for (int p : pauses)
        EXPECT_EQ(p, 3000);
    c = calls(manager->dump());
    // Waiting only reads the state again; the start itself is requested once.
    EXPECT_EQ(std::count(c.begin(), c.end(), "StartUnit sertavo.service"), 1);

    // Pending for ever: given up once the timeout of 5 s passed, 1 s a wait.
    pauses.clear();
    manager->set("sertavo.service", "ActiveState", "inactive");
    manager->set("sertavo.socket", "ActiveState", "inactive");
    manager->set("sertavo.service", "TimeoutStartUSec", "5000000");
    manager->startPending("-1");
    EXPECT_EQ(StartServiceByName("Sertavo"), 0);
    // A tenth of 5000 ms is 500, raised to the minimum of 1000. Five waits reach the timeout
    // exactly, and the sixth goes past it and ends the attempt with 0.
    EXPECT_EQ(pauses, std::vector<int>(6, 1000));
}

} // namespace
