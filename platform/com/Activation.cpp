// The class table, the start of a server process per object and the
// client's event pump.
#include "platform/com/Activation.h"

#include "platform/base/Error.h"
#include "platform/files/Process.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace com {
namespace {

// Connections this process opened to servers (weak: the proxies own them),
// with the processes still to be reaped.
std::vector<std::weak_ptr<Connection>>& clientConnections()
{
    static std::vector<std::weak_ptr<Connection>> c;
    return c;
}

// A process id enters this list only when its connection closes, through the closed handler set in
// createObject, and leaves it once childEnded answers true. A server whose connection is still
// open is therefore not looked at.
std::vector<int>& unreaped()
{
    static std::vector<int> p;
    return p;
}

ConnectionWatcher& watcher()
{
    static ConnectionWatcher w;
    return w;
}

std::map<std::string, std::function<ObjectPtr()>>& inProcessServers()
{
    static std::map<std::string, std::function<ObjectPtr()>> m;
    return m;
}

std::function<void()>& waitHook()
{
    static std::function<void()> h;
    return h;
}

// The open client connections other than self.
std::vector<std::shared_ptr<Connection>> othersThan(const Connection* self)
{
    std::vector<std::shared_ptr<Connection>> out;
    // Ended connections are passed over here but stay in the list until serveClientConnections
    // rebuilds it. The shared pointers handed out keep each connection alive while the caller
    // works through them.
    for (auto& w : clientConnections())
        if (auto c = w.lock(); c && c.get() != self && c->alive())
            out.push_back(std::move(c));
    return out;
}

std::vector<std::shared_ptr<Connection>> openClientConnections() { return othersThan(nullptr); }

void reapEnded()
{
    auto& p = unreaped();
    p.erase(std::remove_if(p.begin(), p.end(), [](int pid) { return files::childEnded(pid); }), p.end());
}

// A text that begins with a brace is taken as the class id without a look-up; any other is looked
// up as a ProgID. Empty means that the class is unknown.
std::string classId(const std::string& progIdOrClsid)
{
    if (!progIdOrClsid.empty() && progIdOrClsid.front() == '{')
        return progIdOrClsid;
    const auto v = registry::getValue(registry::Hive::ClassesRoot, progIdOrClsid + "\\CLSID", "");
    return v ? v->text() : std::string{};
}

} // namespace

void registerLocalServer(const std::string& progId, const std::string& clsid, const std::string& programPath)
{
    using registry::Hive;
    using registry::Value;
    // The class id goes into the keys exactly as given, so it needs its braces here for
    // localServerPath to find the class by id as well.
    registry::setValue(Hive::ClassesRoot, progId + "\\CLSID", "", Value::string(clsid));
    registry::setValue(Hive::ClassesRoot, "CLSID\\" + clsid + "\\LocalServer32", "", Value::string(programPath));
    registry::setValue(Hive::ClassesRoot, "CLSID\\" + clsid + "\\ProgID", "", Value::string(progId));
}

std::string localServerPath(const std::string& progIdOrClsid)
{
    const std::string clsid = classId(progIdOrClsid);
    if (clsid.empty())
        return {};
    const auto v = registry::getValue(registry::Hive::ClassesRoot, "CLSID\\" + clsid + "\\LocalServer32", "");
    return v ? v->text() : std::string{};
}

ObjectPtr createObject(const std::string& progIdOrClsid, const std::vector<std::string>& extraArgs)
{
    // Servers that ended since the last start are collected first, so a client without an event
    // loop does not pile up zombies.
    reapEnded();
    // The match is on the exact text: a function set under the ProgID is not found when the class
    // id is asked for. It comes before the class table, so the class need not be registered, and
    // extraArgs go unused.
    if (auto local = inProcessServers().find(progIdOrClsid); local != inProcessServers().end())
        return local->second();
    const std::string path = localServerPath(progIdOrClsid);
    if (path.empty() || path.front() != '/')
        throw base::RuntimeError(errCannotCreate, "Objekterstellung durch ActiveX-Komponente nicht möglich.",
                                 progIdOrClsid);
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
        throw base::RuntimeError(errCannotCreate, "Objekterstellung durch ActiveX-Komponente nicht möglich.",
                                 "socketpair");
    std::vector<std::string> args{kAutomationSwitch};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // The server gets its end as a descriptor of its own. Our copy is closed right after, since
    // while it stayed open the server's exit would never show as the end of the stream.
    const int pid = files::startWithDescriptor(path, args, sv[1]);
    ::close(sv[1]);
    if (pid <= 0) {
        ::close(sv[0]);
        throw base::RuntimeError(errCannotCreate, "Objekterstellung durch ActiveX-Komponente nicht möglich.", path);
    }
    auto conn = Connection::open(sv[0]);
    conn->setChildPid(pid);
    // The handler holds the bare address, because a shared pointer stored inside the connection
    // would keep it alive for ever. It may run from the destructor, so the watcher can use the
    // address only to recognise the connection.
    conn->setClosedHandler([pid, c = conn.get()] {
        unreaped().push_back(pid);
        if (watcher().closed)
            watcher().closed(c);
    });
    conn->setNeighbours([c = conn.get()] { return othersThan(c); });
    conn->setWaitHook(waitHook());
    clientConnections().push_back(conn);
    // The list holds only weak pointers, so until the proxy exists the local conn is what keeps
    // the connection open.
    if (watcher().opened)
        watcher().opened(conn);
    // No frame is exchanged here: a program that starts but then fails is noticed only at the
    // first call.
    return conn->peerRoot();
}

void setInProcessServer(const std::string& progIdOrClsid, std::function<ObjectPtr()> make)
{
    if (make)
        inProcessServers()[progIdOrClsid] = std::move(make);
    else
        inProcessServers().erase(progIdOrClsid);
}

std::shared_ptr<Connection> connectionOf(const ObjectPtr& object)
{
    if (auto* r = dynamic_cast<RemoteObject*>(object.get()))
        return r->connection();
    return nullptr;
}

int serverProcessId(const ObjectPtr& object)
{
    auto c = connectionOf(object);
    return c ? c->childPid() : 0;
}

void serveClientConnections(int timeoutMs)
{
    auto& all = clientConnections();
    // Strong references for the whole round: a handler may drop the last proxy of a connection or
    // create new objects, which changes the shared list but not this one.
    std::vector<std::shared_ptr<Connection>> live;
    for (auto& w : all)
        if (auto c = w.lock(); c && c->alive())
            live.push_back(c);
    all.assign(live.begin(), live.end());
    reapEnded();
    if (live.empty())
        return;
    std::vector<pollfd> fds;
    for (auto& c : live) fds.push_back({c->fd(), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    bool served = false;
    for (std::size_t i = 0; i < live.size(); ++i)
        if (fds[i].revents != 0) {
            // Any event counts, a hang-up too, so that the end of the stream is read and the
            // connection closed. An earlier handler may have closed this one since the poll;
            // serveAvailable checks for that.
            live[i]->serveAvailable();
            served = true;
        }
    if (served)
        clientServed();
}

namespace {
std::function<void()>& servedHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setClientServedHook(std::function<void()> hook) { servedHook() = std::move(hook); }

void clientServed()
{
    // A copy runs: the hook may set another one meanwhile.
    if (auto hook = servedHook())
        hook();
}

int reapEndedServers()
{
    reapEnded();
    return static_cast<int>(unreaped().size());
}

void setClientConnectionWatcher(ConnectionWatcher w)
{
    watcher() = std::move(w);
    // Connections opened before the watcher was set are reported now, otherwise the loop would
    // never serve them.
    if (watcher().opened)
        for (const auto& c : openClientConnections())
            watcher().opened(c);
}

void setClientWaitHook(std::function<void()> hook)
{
    waitHook() = std::move(hook);
    // Open connections were given the earlier hook when they were made, so each one is handed the
    // new one.
    for (const auto& c : openClientConnections())
        c->setWaitHook(waitHook());
}

bool startedForAutomation(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), std::string(kAutomationSwitch)) != args.end();
}

} // namespace com
