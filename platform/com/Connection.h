// One end of an automation connection over a Unix-domain stream socket:
// calls go out as frames (Frame.h) and wait for their reply; while a call
// waits, the peer's calls that arrive are served (nested), so a member that
// raises an event can take the handler's calls back into itself.
//
// Objects cross the connection by reference. Each end keeps a table of the
// objects it exports with the number of references the peer holds; a proxy
// of the peer's object gives its references back (a release frame) when it
// goes. The object with id 1 is the one the peer reaches first.
//
// The connection ends when the peer closes its end or dies, when a frame
// is damaged or too long, or by close(): the waiting call and every later
// call through a proxy fail with 462, and the exported objects are
// released. A waiting side calls the wait hook about every 10 ms, so a
// window can keep painting while it takes no user input. A frame once
// begun must go on: a peer that sends nothing more of it, or takes none of
// ours, for the frame time-out (30 s unless set) has stalled, and the
// connection ends as if the peer had died.
//
// A client with several servers names the other connections (neighbours):
// while one of its calls waits, their frames are served as well, before
// its own, so an event another server raises meanwhile reaches its
// handler. Replies are matched to the waiting call by call id, since a
// handler of a neighbour may call into this connection again.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/com/Frame.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace com {

class RemoteObject;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Takes over the socket descriptor fd.
    static std::shared_ptr<Connection> open(int fd);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    int fd() const { return fd_; }
    bool alive() const { return fd_ >= 0; }

    // Exports object as id 1 with one reference: the peer's first proxy.
    void exportRoot(ObjectPtr object);
    // The proxy of the peer's object 1 (one reference, taken once).
    ObjectPtr peerRoot();

    // Calls a member of the peer's object objectId and waits for its reply,
    // serving the peer's frames meanwhile. By-reference arguments come back
    // changed. The peer's error is thrown as base::RuntimeError; a connection
    // that has ended, or ends while waiting, throws 462.
    Value call(std::uint32_t objectId, std::int32_t dispid, InvokeKind kind, Args& args,
               FrameKind frameKind = FrameKind::Call);

    // Serves the frames that have arrived, without waiting for more.
    // False once the connection has ended.
    bool serveAvailable();
    // Waits up to timeoutMs (-1 without limit) for a frame, then serves
    // what has arrived. False once the connection has ended.
    bool serveFor(int timeoutMs);

    // Ends the connection (the peer sees its end).
    void close();

    void setWaitHook(std::function<void()> hook) { waitHook_ = std::move(hook); }
    // How long a frame under way may stand still, in each direction.
    void setFrameTimeout(int ms) { frameTimeoutMs_ = ms > 0 ? ms : 1; }
    using Neighbours = std::function<std::vector<std::shared_ptr<Connection>>()>;
    // The other open connections to serve while a call of this one waits.
    void setNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
    // Runs once when the connection ends, whatever ended it.
    void setClosedHandler(std::function<void()> handler) { closedHandler_ = std::move(handler); }
    // Runs (after the closed handler) when the peer ends, dies or is cut
    // off, or close() is called; not when the last proxy lets go of it.
    void addEndedHandler(std::function<void()> handler) { endedHandlers_.push_back(std::move(handler)); }
    // Runs after the peer gave references back.
    void setReleaseHandler(std::function<void()> handler) { releaseHandler_ = std::move(handler); }

    // References the peer holds on object; 0 when it holds none.
    std::uint32_t peerReferences(const Dispatch* object) const;
    // Depth of our calls waiting for a reply.
    int waitingCalls() const { return static_cast<int>(pending_.size()); }

    // The server process at the other end (0 when none was started here).
    int childPid() const { return childPid_; }
    void setChildPid(int pid) { childPid_ = pid; }

private:
    explicit Connection(int fd);
    friend class RemoteObject;

    struct Export {
        ObjectPtr object;
        std::uint32_t refs = 0;
    };

    void send(const Frame& f);
    // Reads one whole frame; false when the connection ended on the way.
    bool readFrame(Frame& f);
    bool readable(int timeoutMs);
    // Waits in 10 ms slices (the wait hook between them) until the socket
    // is ready for events; false at the deadline or once the connection ended.
    bool waitFor(short events, std::chrono::steady_clock::time_point deadline);
    // Waits for a frame of ours while serving the neighbours' frames; true
    // when one of ours is there and nothing else was served meanwhile.
    bool awaitOwnFrame(const std::vector<std::shared_ptr<Connection>>& others);
    void handle(Frame& f);
    void serveCall(Frame& f);
    void ended();
    void release(std::uint32_t objectId, std::uint32_t count);

    forms::WireValue toWire(const Value& v);
    Value fromWire(forms::WireValue w);
    std::uint32_t exportObject(const ObjectPtr& object);

    int fd_ = -1;
    int childPid_ = 0;
    int frameTimeoutMs_ = 30000;
    bool frameUnderWay_ = false; // a frame is being sent or read
    struct FrameUnderWay;
    std::uint32_t nextCallId_ = 1;
    std::uint32_t nextObjectId_ = 2; // 1 is the root
    std::map<std::uint32_t, Export> exports_;
    std::map<std::uint32_t, std::weak_ptr<RemoteObject>> imports_;
    bool rootTaken_ = false;
    // Calls of ours waiting for their reply, innermost last; a reply or
    // error fills the innermost.
    struct Pending {
        std::uint32_t callId = 0;
        bool done = false;
        Frame answer;
    };
    std::vector<Pending*> pending_;
    std::function<void()> waitHook_;
    Neighbours neighbours_;
    std::function<void()> closedHandler_;
    std::vector<std::function<void()>> endedHandlers_;
    std::function<void()> releaseHandler_;
};

// The proxy of an object of the peer: members go through the connection.
class RemoteObject : public Dispatch {
public:
    RemoteObject(std::shared_ptr<Connection> c, std::uint32_t id) : conn_(std::move(c)), id_(id) {}
    ~RemoteObject() override;
    Value invoke(std::int32_t dispid, InvokeKind kind, Args& args) override;
    std::int32_t idOfName(const std::string& name) override;
    // Calls like invoke, sent as an event frame.
    Value raiseOn(std::int32_t dispid, Args& args);
    const std::shared_ptr<Connection>& connection() const { return conn_; }
    std::uint32_t id() const { return id_; }

private:
    friend class Connection;
    std::shared_ptr<Connection> conn_;
    std::uint32_t id_;
    std::uint32_t refs_ = 1; // references received, given back together
};

} // namespace com
