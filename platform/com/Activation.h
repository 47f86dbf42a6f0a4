// Creating objects of out-of-process servers through the class table of
// the registry stand-in, and the server side of such a start.
//
// Class table (classes hive): "<ProgID>\CLSID" default value = the class id,
// "CLSID\<class id>\LocalServer32" default value = the server program's
// absolute path, "CLSID\<class id>\ProgID" = the ProgID. A set-up (or a
// test) writes it with registerLocalServer.
//
// Every object created starts its own server process: a Unix-domain socket
// pair is made, the program starts without a shell with one end as its
// descriptor 3 and the switch "/Automation", and the object is the proxy of
// the server's object 1. No bus, no daemon, no listening socket.
#pragma once

#include "platform/com/Connection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com {

inline constexpr const char* kAutomationSwitch = "/Automation";
inline constexpr int kServerDescriptor = 3;

void registerLocalServer(const std::string& progId, const std::string& clsid, const std::string& programPath);
// The program path of a ProgID (or of a class id in braces); "" when the
// class table has none.
std::string localServerPath(const std::string& progIdOrClsid);

// Starts the class's server and returns the proxy of its object. 429 when
// the class is not in the table or its program cannot be started.
ObjectPtr createObject(const std::string& progIdOrClsid, const std::vector<std::string>& extraArgs = {});

// A test that drives a server's windows with the keyboard and the mouse has
// the class's objects made in its own process: createObject with that
// ProgID (or class id) then returns make() instead of starting the server
// program. An empty function removes it.
void setInProcessServer(const std::string& progIdOrClsid, std::function<ObjectPtr()> make);

// The connection of a proxy made by createObject (or any proxy), or
// nullptr for a local object.
std::shared_ptr<Connection> connectionOf(const ObjectPtr& object);
// The process id of the server behind a proxy made by createObject; 0 otherwise.
int serverProcessId(const ObjectPtr& object);

// Serves the peers of every connection that createObject made in this
// process and that is still open: their events reach the sinks here. Waits
// up to timeoutMs for the first frame. Connections that ended are dropped
// and their processes reaped. While a call to one server waits, the other
// servers' frames are served as well (Connection::setNeighbours).
void serveClientConnections(int timeoutMs);

// Runs after the client's loop has served a connection's frames (their
// events handled; the loop, not a waiting call, served them): a client
// lets go there of what an event told it to release, which it may not do
// inside that event. serveClientConnections and the Qt loop call
// clientServed; an empty hook removes it.
void setClientServedHook(std::function<void()> hook);
void clientServed();

// Reaps the server processes whose connections ended and that have ended
// by now; answers how many of them still run (a client's event loop calls
// it again a little later until none is left, so no ended server stays a
// zombie).
int reapEndedServers();

// The client's event loop: the watcher is told of every connection
// createObject makes (and of those already open when it is set), so the
// loop can serve a connection whenever its descriptor has a frame, and of
// its end (its descriptor is closed by then); the wait hook runs about
// every 10 ms while a call to a server waits (the windows keep painting).
// Empty functions remove them.
struct ConnectionWatcher {
    std::function<void(const std::shared_ptr<Connection>&)> opened;
    std::function<void(const Connection*)> closed;
};
void setClientConnectionWatcher(ConnectionWatcher watcher);
void setClientWaitHook(std::function<void()> hook);

// Server side: true when the program was started by createObject (the
// automation switch among args).
bool startedForAutomation(const std::vector<std::string>& args);

} // namespace com
