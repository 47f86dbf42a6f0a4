// The service-control library: three calls on systemd's manager over
// D-Bus (sd-bus on the system bus, $DBUS_SYSTEM_BUS_ADDRESS when set).
#include "setup/servalo/Servalo.h"
#include "setup/servalo/Servalo_p.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <systemd/sd-bus.h>
#include <functional>
#include <thread>
#include <vector>

namespace servalo::detail {

namespace {

// Controls a service as a pair of systemd units, a socket and a service, over D-Bus. Each exported
// call opens its own bus connection, turns the name into the two unit names and looks both up
// before it reads states or sends changes. Internally, outcomes travel as a Failure value and
// become the numeric result codes only at the end. StartServiceByName additionally polls the
// service until its start settles. The only state that outlives a call is the replaceable pause
// and clock, held here and in clockFn as function-local statics; empty ones stand for the real
// sleep and clock.
std::function<void(int)>& pauseFn()
{
    static std::function<void(int)> f;
    return f;
}
std::function<std::uint64_t()>& clockFn()
{
    static std::function<std::uint64_t()> f;
    return f;
}

} // namespace

// Clamps a tenth of the hint: 90,000 ms gives 9,000, 5,000 ms gives 500 and so 1,000, and 200,000
// ms gives 20,000 and so 10,000. The lower bound also keeps a hint of 0 from turning the wait into
// a busy loop.
int waitStep(std::uint32_t waitHintMs)
{
    return static_cast<int>(std::clamp<std::uint32_t>(waitHintMs / 10, 1000, 10000));
}

Status waitWhileStarting(Status status, const std::function<bool(Status&)>& query,
                         const std::function<void(int ms)>& pause, const std::function<std::uint64_t()>& nowMs)
{
    // The time limit counts from here and starts again whenever the check point grows, so a slow
    // start that reports progress is not given up.
    std::uint64_t since = nowMs();
    std::uint32_t checkPoint = status.checkPoint;
    while (status.state == 2) {
        pause(waitStep(status.waitHintMs));
        // The query works on a copy, so a failed one leaves the last good status to be returned.
        // That status is still start pending, which StartServiceByName reports as 0.
        Status next = status;
        if (!query(next))
            break;
        status = next;
        if (status.checkPoint > checkPoint) {
            checkPoint = status.checkPoint;
            // The comparison is strict and made only after a pause. With a hint of 20,000 ms and
            // pauses of exactly 2,000 ms, the tenth query at 20,000 ms still goes on and the
            // eleventh at 22,000 ms gives up.
            since = nowMs();
        } else if (nowMs() - since > status.waitHintMs) {
            break;
        }
    }
    return status;
}

// Both functions are shared by the whole process and stored without a lock. An empty function
// brings back the default for that one, because StartServiceByName fills in whatever is empty.
void setClock(std::function<void(int ms)> pause, std::function<std::uint64_t()> nowMs)
{
    pauseFn() = std::move(pause);
    clockFn() = std::move(nowMs);
}

void resetClock()
{
    pauseFn() = nullptr;
    clockFn() = nullptr;
}

} // namespace servalo::detail

namespace {

using servalo::detail::Status;

constexpr const char* kManager = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManagerIface = "org.freedesktop.systemd1.Manager";

// The failure of a call: the manager unreachable or refusing access, the
// unit unknown, or any other refusal.
enum class Failure { None, NoManager, NoUnit, Refused };

// Sorts a result by the D-Bus error name. A negative result whose error was never set, as when
// building the message failed and no call was made, counts as the manager not being reached.
Failure classify(int r, const sd_bus_error& e)
{
    if (r >= 0)
        return Failure::None;
    if (sd_bus_error_has_name(&e, SD_BUS_ERROR_ACCESS_DENIED) ||
        sd_bus_error_has_name(&e, "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired") ||
        sd_bus_error_has_name(&e, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
        sd_bus_error_has_name(&e, SD_BUS_ERROR_NAME_HAS_NO_OWNER) || !sd_bus_error_is_set(&e))
        return Failure::NoManager;
    if (sd_bus_error_has_name(&e, "org.freedesktop.systemd1.NoSuchUnit"))
        return Failure::NoUnit;
    return Failure::Refused;
}

// A connection to the system bus for one call of the library.
class Bus {
public:
    // The constructor only records whether the connection opened; openUnits checks ok() before the
    // first call is made on it.
    Bus() { ok_ = sd_bus_open_system(&bus_) >= 0; }
    ~Bus() { sd_bus_flush_close_unref(bus_); }
    // The object owns the connection and releases it in its destructor, so a copy would release it
    // twice.
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
    bool ok() const { return ok_; }

    // A manager method with unit names and flags; the reply is dropped.
    Failure call(const char* method, const std::vector<std::string>& units, const char* tail, int b1 = 0, int b2 = 0)
    {
        sd_bus_message* m = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &m, kManager, kManagerPath, kManagerIface, method);
        // The array borrows the text of units, which must stay unchanged until the append has
        // copied it. The closing null marks the end of the list for sd_bus_message_append_strv.
        std::vector<const char*> names;
        for (const auto& u : units)
            names.push_back(u.c_str());
        names.push_back(nullptr);
        if (r >= 0)
            r = sd_bus_message_append_strv(m, const_cast<char**>(names.data()));
        // tail is the D-Bus signature of the flags after the names: "b" sends b1 alone, "bb" sends
        // b1 and b2. The signature must match the method, or the manager rejects the call.
        if (r >= 0 && std::strcmp(tail, "b") == 0)
            r = sd_bus_message_append(m, "b", b1);
        else if (r >= 0 && std::strcmp(tail, "bb") == 0)
            r = sd_bus_message_append(m, "bb", b1, b2);
        return finish(m, r);
    }
    // StartUnit / StopUnit of one unit, mode "replace".
    Failure job(const char* method, const std::string& unit)
    {
        sd_bus_message* m = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &m, kManager, kManagerPath, kManagerIface, method);
        if (r >= 0)
            r = sd_bus_message_append(m, "ss", unit.c_str(), "replace");
        return finish(m, r);
    }
    Failure reload()
    {
        sd_bus_message* m = nullptr;
        int r = sd_bus_message_new_method_call(bus_, &m, kManager, kManagerPath, kManagerIface, "Reload");
        return finish(m, r);
    }
    // The object path of a unit (loaded on demand); NoUnit when systemd
    // has no file for it.
    Failure unitPath(const std::string& unit, std::string& path)
    {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        int r = sd_bus_call_method(bus_, kManager, kManagerPath, kManagerIface, "LoadUnit", &e, &reply, "s",
                                   unit.c_str());
        Failure f = classify(r, e);
        sd_bus_error_free(&e);
        const char* p = nullptr;
        // p points into the reply, so the path is copied before the reply is released. A
        // successful call whose reply holds no readable path is turned into a refusal.
        if (f == Failure::None && sd_bus_message_read(reply, "o", &p) >= 0 && p)
            path = p;
        else if (f == Failure::None)
            f = Failure::Refused;
        sd_bus_message_unref(reply);
        if (f != Failure::None)
            return f;
        std::string load;
        // LoadUnit also succeeds for a name without a unit file, so only the load state tells that
        // a service is unknown. A masked unit passes, which lets SetServiceStartType bring back a
        // disabled service.
        if (!property(path, "org.freedesktop.systemd1.Unit", "LoadState", load))
            return Failure::Refused;
        return load == "not-found" ? Failure::NoUnit : Failure::None;
    }
    bool property(const std::string& path, const char* iface, const char* name, std::string& value)
    {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        char* s = nullptr;
        int r = sd_bus_get_property_string(bus_, kManager, path.c_str(), iface, name, &e, &s);
        sd_bus_error_free(&e);
        if (r < 0 || !s)
            return false;
        // The library hands over a malloc'd string, which is copied and then freed here.
        value = s;
        std::free(s);
        return true;
    }
    bool property64(const std::string& path, const char* iface, const char* name, std::uint64_t& value)
    {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        int r = sd_bus_get_property_trivial(bus_, kManager, path.c_str(), iface, name, &e, 't', &value);
        sd_bus_error_free(&e);
        return r >= 0;
    }

private:
    // Takes over m and the result of building it: a failed build skips the call but still goes
    // through classify, and the message is released on either path.
    Failure finish(sd_bus_message* m, int r)
    {
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        if (r >= 0)
            r = sd_bus_call(bus_, m, 0, &e, &reply);
        Failure f = classify(r, e);
        sd_bus_error_free(&e);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(m);
        return f;
    }
    sd_bus* bus_ = nullptr;
    bool ok_ = false;
};

// The two units of a service.
struct Units {
    std::string socket;
    std::string service;
    std::vector<std::string> both() const { return {socket, service}; }
};

Units unitsOf(const char* name)
{
    std::string base = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be. "Sertavo" becomes sertavo.socket and sertavo.service.
    for (char& c : base)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {base + ".socket", base + ".service"};
}

// refused is the code for a plain refusal, which differs by operation: -3 while looking units up,
// -4 for a change, -5 for a start.
int32_t failureResult(Failure f, int32_t refused)
{
    switch (f) {
    case Failure::None:
        return 1;
    case Failure::NoManager:
        return -1;
    case Failure::NoUnit:
        return -3;
    case Failure::Refused:
        return refused;
    }
    return refused;
}

// Both units' object paths: 1, or -1 no manager, -3 a unit unknown.
int32_t openUnits(Bus& bus, const Units& u, std::string& socketPath, std::string& servicePath)
{
    if (!bus.ok())
        return -1;
    if (Failure f = bus.unitPath(u.service, servicePath); f != Failure::None)
        return failureResult(f, -3);
    if (Failure f = bus.unitPath(u.socket, socketPath); f != Failure::None)
        return failureResult(f, -3);
    return 1;
}

// The state of the pair as a classic service state: running while one of
// them is active, pending while one changes, else stopped. Without a
// socket path, the service's own state.
bool readStatus(Bus& bus, const std::string& socketPath, const std::string& servicePath, Status& status)
{
    std::string a;
    std::string b;
    if (!bus.property(servicePath, "org.freedesktop.systemd1.Unit", "ActiveState", b))
        return false;
    if (!socketPath.empty() && !bus.property(socketPath, "org.freedesktop.systemd1.Unit", "ActiveState", a))
        return false;
    // The order of the tests decides for a mixed pair: an active socket with an activating service
    // is 4, not 2. With no socket path, a stays empty and matches no state. Other states, "failed"
    // among them, end as 1.
    auto is = [&](const char* s) { return a == s || b == s; };
    if (is("active") || is("reloading"))
        status.state = 4;
    else if (is("activating"))
        status.state = 2;
    else if (is("deactivating"))
        status.state = 3;
    else
        status.state = 1;
    std::uint64_t timeoutUs = 0;
    // Microseconds become milliseconds, so 90,000,000 gives 90,000. An unlimited timeout is the
    // largest 64-bit value and is capped at 4,294,967,295 ms instead of being cut off. If the
    // property can't be read, the hint keeps its earlier value.
    if (bus.property64(servicePath, "org.freedesktop.systemd1.Service", "TimeoutStartUSec", timeoutUs))
        status.waitHintMs = static_cast<std::uint32_t>(std::min<std::uint64_t>(timeoutUs / 1000, 0xFFFFFFFFu));
    // systemd reports no progress of a start: the check point stays.
    status.checkPoint = 0;
    return true;
}

} // namespace

extern "C" {

int32_t IsServiceRunning(const char* serviceName)
{
    if (!serviceName)
        return 0;
    Bus bus;
    Units u = unitsOf(serviceName);
    std::string servicePath;
    std::string socketPath;
    if (int32_t r = openUnits(bus, u, socketPath, servicePath); r != 1)
        return r;
    Status s;
    if (!readStatus(bus, socketPath, servicePath, s))
        return -6;
    return s.state;
}

int32_t SetServiceStartType(const char* serviceName, int32_t startType)
{
    if (!serviceName)
        return 0;
    Bus bus;
    Units u = unitsOf(serviceName);
    std::string servicePath;
    std::string socketPath;
    // The units are looked up before the start type is judged, so an unknown service gives -3 even
    // together with an invalid type.
    if (int32_t r = openUnits(bus, u, socketPath, servicePath); r != 1)
        return r;
    // The steps are only collected here and run in the loop below, which stops at the first
    // failure. Steps already done are not undone. The lambdas refer to local variables and must
    // not outlive this call.
    std::vector<std::function<Failure()>> steps;
    switch (startType) {
    case 2:
        // Unmasking comes first because a masked unit can't be enabled, and the reload lets the
        // manager see the changed files before the socket starts. The service itself is left to be
        // started through its socket.
        steps = {[&] { return bus.call("UnmaskUnitFiles", u.both(), "b", 0); },
                 [&] { return bus.call("EnableUnitFiles", u.both(), "bb", 0, 1); }, [&] { return bus.reload(); },
                 [&] { return bus.job("StartUnit", u.socket); }};
        break;
    case 3:
        steps = {[&] { return bus.call("UnmaskUnitFiles", u.both(), "b", 0); },
                 [&] { return bus.call("DisableUnitFiles", u.both(), "b", 0); }, [&] { return bus.reload(); },
                 [&] { return bus.job("StopUnit", u.socket); }, [&] { return bus.job("StopUnit", u.service); }};
        break;
    case 4:
        // The socket stops before the service, since a connection arriving in between would start
        // the service again. Masking comes after both have stopped and been disabled.
        steps = {[&] { return bus.job("StopUnit", u.socket); }, [&] { return bus.job("StopUnit", u.service); },
                 [&] { return bus.call("DisableUnitFiles", u.both(), "b", 0); },
                 [&] { return bus.call("MaskUnitFiles", u.both(), "bb", 0, 1); }, [&] { return bus.reload(); }};
        break;
    default:
        return -4;
    }
    for (const auto& step : steps)
        if (Failure f = step(); f != Failure::None)
            return failureResult(f, -4);
    return 1;
}

int32_t StartServiceByName(const char* serviceName)
{
    using namespace servalo::detail;
    if (!serviceName)
        return 0;
    Bus bus;
    Units u = unitsOf(serviceName);
    std::string servicePath;
    std::string socketPath;
    if (int32_t r = openUnits(bus, u, socketPath, servicePath); r != 1)
        return r;
    Status s;
    // The state of the pair counts here, so an active socket alone is enough for 1; a connection
    // to it starts the service. A failed read is no error yet, and the start is tried anyway.
    if (readStatus(bus, socketPath, servicePath, s) && s.state == 4)
        return 1;  // already running
    if (Failure f = bus.job("StartUnit", u.service); f != Failure::None)
        return failureResult(f, -5);
    // From here the service itself: its socket is up at once.
    if (!readStatus(bus, std::string(), servicePath, s))
        return -6;
    // These are copies, so the defaults filled in below stay local and don't overwrite what
    // setClock stored.
    auto pause = pauseFn();
    auto now = clockFn();
    if (!pause)
        pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // The steady clock doesn't jump when the system time is set, so the time limit holds.
    if (!now)
        now = [] {
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now().time_since_epoch())
                                                  .count());
        };
    s = waitWhileStarting(
        s, [&](Status& next) { return readStatus(bus, std::string(), servicePath, next); }, pause, now);
    return s.state == 4 ? 1 : 0;
}

} // extern "C"
