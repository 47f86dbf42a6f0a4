// The connection's frame loop, its object tables and the proxies.
#include "platform/com/Connection.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace com {
namespace {

[[noreturn]] void serverGone()
{
    throw base::RuntimeError(errServerGone, kServerGoneText, "com");
}

} // namespace

// The connection must be owned by a shared pointer from the start, because peerRoot, call and the
// serving methods use shared_from_this.
std::shared_ptr<Connection> Connection::open(int fd)
{
    return std::shared_ptr<Connection>(new Connection(fd));
}

Connection::Connection(int fd) : fd_(fd) {}

Connection::~Connection()
{
    // After ended() the descriptor is -1 and this block is skipped, so the closed handler does not
    // run a second time.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        // The last proxy went: an end as well (a watcher lets go of the descriptor).
        if (closedHandler_)
            closedHandler_();
    }
}

void Connection::exportRoot(ObjectPtr object)
{
    // The one reference stands for the proxy that the peer makes in its peerRoot. When that is
    // given back, the root leaves the table like any other object.
    exports_[1] = Export{std::move(object), 1};
}

ObjectPtr Connection::peerRoot()
{
    // The peer counts a single reference for its root. A second proxy would give it back twice,
    // which the peer's release() answers by ending the connection.
    if (rootTaken_)
        base::raiseError(5, "peerRoot");
    rootTaken_ = true;
    auto p = std::make_shared<RemoteObject>(shared_from_this(), 1);
    imports_[1] = p;
    return p;
}

std::uint32_t Connection::peerReferences(const Dispatch* object) const
{
    for (const auto& [id, e] : exports_)
        if (e.object.get() == object)
            return e.refs;
    return 0;
}

// An object keeps one id while it is in the table, and each sending adds a reference. Sent three
// times, it has refs 3; if the peer gives back 2 while the third is still on its way, 1 remains
// and the id stays valid.
std::uint32_t Connection::exportObject(const ObjectPtr& object)
{
    for (auto& [id, e] : exports_)
        if (e.object == object) {
            ++e.refs;
            return id;
        }
    const std::uint32_t id = nextObjectId_++;
    exports_[id] = Export{object, 1};
    return id;
}

forms::WireValue Connection::toWire(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Variant: return forms::WireValue::of(v.variant);
    case Value::Kind::Bytes: return forms::WireValue::ofBytes(v.bytes);
    case Value::Kind::Bag: {
        forms::WireValue w = forms::WireValue::ofBytes(v.bytes);
        w.kind = forms::WireValue::Kind::Bag;
        return w;
    }
    // The flag tells whose table the id belongs to: true for the sender's, false for the
    // receiver's. A proxy of a different connection is exported like a local object, so calls to
    // it pass through this process.
    case Value::Kind::Object:
        if (!v.object)
            return forms::WireValue::ofObject(0, true); // Nothing
        if (auto* r = dynamic_cast<RemoteObject*>(v.object.get()); r && r->conn_.get() == this)
            return forms::WireValue::ofObject(r->id_, false); // back to its owner
        return forms::WireValue::ofObject(exportObject(v.object), true);
    }
    return {};
}

Value Connection::fromWire(forms::WireValue w)
{
    switch (w.kind) {
    case forms::WireValue::Kind::Variant: return Value(std::move(w.variant));
    case forms::WireValue::Kind::Bytes: return Value::ofBytes(std::move(w.bytes));
    case forms::WireValue::Kind::Bag: return Value::ofBag(std::move(w.bytes));
    case forms::WireValue::Kind::Object: {
        if (w.objectId == 0)
            return Value::ofObject(nullptr);
        // The id is one of our own exports coming home, so the real object is returned and no
        // proxy is made.
        if (!w.objectOfWriter) {
            auto it = exports_.find(w.objectId);
            if (it == exports_.end())
                throw base::RuntimeError(481, "Beschädigter Rahmen: unbekanntes Objekt", "com");
            return Value::ofObject(it->second.object);
        }
        // One live proxy serves each id. A repeated arrival raises its refs_, matching the count
        // that the peer's exportObject added; an expired entry falls through and is replaced.
        if (auto it = imports_.find(w.objectId); it != imports_.end())
            if (auto p = it->second.lock()) {
                ++p->refs_;
                return Value::ofObject(p);
            }
        auto p = std::make_shared<RemoteObject>(shared_from_this(), w.objectId);
        imports_[w.objectId] = p;
        return Value::ofObject(p);
    }
    }
    return {};
}

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

// Waits in slices of 10 ms so that the wait hook can run between them. The hook may close the
// connection, hence the check of fd_ in each round. True can also mean a hang-up or an error,
// which the caller's next send or recv then reports.
bool Connection::waitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        if (fd_ < 0)
            return false;
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, 10);
        if (r > 0)
            return true;
        if (r < 0 && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        if (waitHook_)
            waitHook_();
    }
}

// Marks a frame under way; a frame begun meanwhile by a handler that the
// wait hook ran would cut into it, so that one fails instead.
struct Connection::FrameUnderWay {
    explicit FrameUnderWay(Connection& c) : c_(c)
    {
        // Thrown before the flag is set, and a constructor that throws gets no destructor call, so
        // the frame already under way keeps its mark.
        if (c_.frameUnderWay_)
            throw base::RuntimeError(5, "Die Verbindung überträgt gerade einen Rahmen", "com");
        c_.frameUnderWay_ = true;
    }
    ~FrameUnderWay() { c_.frameUnderWay_ = false; }
    Connection& c_;
};

void Connection::send(const Frame& f)
{
    if (fd_ < 0)
        serverGone();
    const std::vector<std::uint8_t> bytes = encodeFrame(f);
    const FrameUnderWay underWay(*this);
    std::size_t done = 0;
    // A peer that stops reading fills the socket's buffer: the rest waits
    // in slices for room, and a peer that takes nothing for the frame
    // time-out has stalled; that ends the connection.
    auto deadline = Clock::now() + std::chrono::milliseconds(frameTimeoutMs_);
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // process. MSG_DONTWAIT leaves the waiting to waitFor, where the hook runs.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(POLLOUT, deadline)) {
                ended();
                serverGone();
            }
            continue;
        }
        if (n <= 0) {
            ended();
            serverGone();
        }
        done += static_cast<std::size_t>(n);
        // Progress renews the deadline, so a slow peer that keeps taking bytes is not cut off,
        // however long the whole frame takes.
        deadline = Clock::now() + std::chrono::milliseconds(frameTimeoutMs_);
    }
}

bool Connection::readable(int timeoutMs)
{
    if (fd_ < 0)
        return false;
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    // A hang-up or an error counts as readable, because only the read that follows discovers the
    // end and closes the connection.
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// True means that our own descriptor has something to read. False means only that the caller
// should check its state and ask again: after an empty slice, a failed poll or served neighbours.
bool Connection::awaitOwnFrame(const std::vector<std::shared_ptr<Connection>>& others)
{
    if (others.empty()) {
        if (readable(waitHook_ ? 10 : -1))
            return true;
        if (waitHook_)
            waitHook_();
        return false;
    }
    std::vector<pollfd> fds{{fd_, POLLIN, 0}};
    for (const auto& o : others) fds.push_back({o->fd(), POLLIN, 0});
    // What has already arrived first, so that a neighbour's frame waiting
    // beside our answer is served before the call returns.
    int r = ::poll(fds.data(), fds.size(), 0);
    if (r == 0)
        r = ::poll(fds.data(), fds.size(), waitHook_ ? 10 : -1);
    if (r <= 0) {
        if (waitHook_)
            waitHook_();
        return false;
    }
    bool servedOther = false;
    for (std::size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents != 0) {
            // Entry 0 of fds is our own descriptor, so entry i belongs to others[i - 1]. The
            // handler run here may even complete the call we are waiting for, which the caller
            // sees in its done flag.
            others[i - 1]->serveAvailable();
            servedOther = true;
        }
    // A neighbour's handler may have read our frames itself: ask again.
    if (servedOther)
        return false;
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

// Whenever this answers false, ended() has already run, so the callers need not close anything.
bool Connection::readFrame(Frame& f)
{
    // A frame once begun comes whole: a peer that sends nothing of the
    // rest for the frame time-out has stalled (the wait hook runs meanwhile).
    auto readAll = [this](std::uint8_t* to, std::size_t n) {
        std::size_t done = 0;
        auto deadline = Clock::now() + std::chrono::milliseconds(frameTimeoutMs_);
        while (done < n) {
            const ssize_t r = ::recv(fd_, to + done, n - done, MSG_DONTWAIT);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!waitFor(POLLIN, deadline))
                    return false;
                continue;
            }
            // Zero is the peer's orderly close; in the middle of a frame it is a failure like any
            // other.
            if (r <= 0)
                return false;
            done += static_cast<std::size_t>(r);
            deadline = Clock::now() + std::chrono::milliseconds(frameTimeoutMs_);
        }
        return true;
    };
    const FrameUnderWay underWay(*this);
    std::uint8_t header[4];
    if (!readAll(header, 4)) {
        ended();
        return false;
    }
    try {
        const std::uint32_t n = frameLength(header);
        // Grown as the bytes arrive, so that a length alone reserves nothing.
        std::vector<std::uint8_t> body;
        // A body announced with 2,500,000 bytes grows to 1,048,576, then 2,097,152, then
        // 2,500,000, each step only after the bytes before it have arrived.
        while (body.size() < n) {
            const std::size_t have = body.size();
            body.resize(have + std::min<std::size_t>(n - have, 1u << 20));
            if (!readAll(body.data() + have, body.size() - have)) {
                ended();
                return false;
            }
        }
        f = decodeFrame(body.data(), body.size());
        return true;
    } catch (const base::RuntimeError&) {
        // A damaged frame ends the connection: the peer cannot be trusted
        // to stay in step with us any more.
        ended();
        return false;
    }
}

// An event is served and answered just like a call, because the side that raised it waits for the
// reply.
void Connection::handle(Frame& f)
{
    switch (f.kind) {
    case FrameKind::Call:
    case FrameKind::Event: serveCall(f); return;
    case FrameKind::Reply:
    case FrameKind::Error:
    {
        // Mostly the innermost call; an outer one when a neighbour's handler
        // called in here while the outer call's answer was on its way.
        auto it = std::find_if(pending_.rbegin(), pending_.rend(),
                               [&](const Pending* p) { return p->callId == f.callId && !p->done; });
        if (it == pending_.rend()) {
            ended(); // an answer to no call of ours
            return;
        }
        (*it)->answer = std::move(f);
        (*it)->done = true;
        return;
    }
    case FrameKind::Release: release(f.objectId, f.count); return;
    }
}

void Connection::release(std::uint32_t objectId, std::uint32_t count)
{
    auto it = exports_.find(objectId);
    // The check also guards the unsigned subtraction below: with refs 1 and count 2 the result
    // would wrap to 4294967295 and the object would never be freed.
    if (it == exports_.end() || it->second.refs < count) {
        ended(); // the peer gives back what it never had
        return;
    }
    it->second.refs -= count;
    ObjectPtr keep;
    if (it->second.refs == 0) {
        keep = std::move(it->second.object); // destroyed after the table is consistent
        exports_.erase(it);
    }
    // The object is let go before the release handler runs, so the handler finds it out of the
    // table and this reference to it gone.
    keep.reset();
    if (releaseHandler_)
        releaseHandler_();
}

void Connection::serveCall(Frame& f)
{
    // The member called below may drop the last proxy of this connection; this reference keeps the
    // connection alive until the answer is sent.
    auto self = shared_from_this();
    Frame answer;
    answer.callId = f.callId;
    try {
        auto it = exports_.find(f.objectId);
        if (it == exports_.end())
            throw base::RuntimeError(errObjectRequired, "Objekt erforderlich", "com");
        // A copy of the pointer, since a Release handled while the member runs may remove the
        // table entry.
        ObjectPtr object = it->second.object;
        Args args;
        args.reserve(f.args.size());
        for (WireArg& a : f.args) {
            Arg arg;
            arg.byRef = a.byRef;
            if (a.missing)
                arg.value = Value::missingArg();
            else
                arg.value = fromWire(std::move(a.value));
            args.push_back(std::move(arg));
        }
        Value result;
        // Three reserved dispids are answered here without reaching the object's invoke: the name
        // look-up, advise and unadvise.
        if (f.dispid == kDispidIdOfName) {
            if (args.empty() || !args[0].value.variant.isString())
                base::raiseError(errArgumentMissing, "idOfName");
            result = Value(base::Variant(object->idOfName(args[0].value.variant.stringValue())));
        } else if (f.dispid == kDispidAdvise || f.dispid == kDispidUnadvise) {
            auto* cp = dynamic_cast<ConnectableObject*>(object.get());
            if (!cp || args.empty())
                base::raiseError(errNoSuchMember, "advise");
            if (f.dispid == kDispidAdvise)
                result = Value(base::Variant(static_cast<std::int32_t>(cp->advise(args[0].value.object))));
            else
                result = Value(base::Variant(cp->unadvise(static_cast<std::uint32_t>(base::CLng(args[0].value.variant)))));
        } else {
            result = object->invoke(f.dispid, static_cast<InvokeKind>(f.invokeKind), args);
        }
        answer.kind = FrameKind::Reply;
        answer.result = toWire(result);
        // Only by-reference arguments travel back, each with its position. For a by-value first
        // and a by-reference second argument, the answer carries one entry with index 1.
        for (std::size_t i = 0; i < args.size(); ++i)
            if (args[i].byRef)
                answer.outArgs.emplace_back(static_cast<std::uint8_t>(i), toWire(args[i].value));
    } catch (const base::RuntimeError& e) {
        // The failure may have come after the reply was partly filled, so the answer starts afresh
        // and only the call id is set again.
        answer = Frame{};
        answer.kind = FrameKind::Error;
        answer.callId = f.callId;
        answer.errorNumber = e.number();
        answer.description = e.description();
    } catch (const std::exception& e) {
        answer = Frame{};
        answer.kind = FrameKind::Error;
        answer.callId = f.callId;
        answer.errorNumber = 440;
        answer.description = e.what();
    }
    if (fd_ < 0)
        return; // the peer went while the member ran
    try {
        send(answer);
    } catch (const base::RuntimeError&) {
        // The peer ended before it heard the answer; ended() has run.
    }
}

// Sends the request, then serves whatever arrives until its own answer is there. The peer can
// therefore call back into this process while its member runs, and such calls nest on the stack.
Value Connection::call(std::uint32_t objectId, std::int32_t dispid, InvokeKind kind, Args& args, FrameKind frameKind)
{
    if (fd_ < 0)
        serverGone();
    auto self = shared_from_this();
    Frame f;
    f.kind = frameKind;
    f.callId = nextCallId_++;
    f.objectId = objectId;
    f.dispid = dispid;
    f.invokeKind = static_cast<std::uint8_t>(kind);
    for (const Arg& a : args) {
        WireArg w;
        w.byRef = a.byRef;
        w.missing = a.value.missing;
        if (!w.missing)
            w.value = toWire(a.value);
        f.args.push_back(std::move(w));
    }
    // The entry lives in this stack frame and is listed before the request goes out, so that
    // handle() can find it whichever nested loop reads the answer.
    Pending p;
    p.callId = f.callId;
    pending_.push_back(&p);
    struct Pop {
        std::vector<Pending*>& v;
        // Calls nest strictly, so the last entry is ours; removing it in a destructor keeps the
        // list right when an exception leaves the loop.
        ~Pop() { v.pop_back(); }
    } pop{pending_};
    send(f);
    while (!p.done) {
        if (fd_ < 0)
            serverGone();
        if (neighbours_) {
            // The neighbours are asked for anew in each round, so a server started by a handler
            // meanwhile is served too.
            if (!awaitOwnFrame(neighbours_()))
                continue;
        } else if (!readable(waitHook_ ? 10 : -1)) {
            if (waitHook_)
                waitHook_();
            continue;
        }
        Frame in;
        if (!readFrame(in))
            serverGone();
        handle(in);
    }
    // An error is raised before any by-reference argument is written, so a failed call leaves the
    // caller's arguments as they were.
    if (p.answer.kind == FrameKind::Error)
        throw base::RuntimeError(p.answer.errorNumber, p.answer.description, "com");
    for (auto& [index, v] : p.answer.outArgs) {
        // The peer may only fill arguments that were sent by reference; any other index means that
        // the two sides are out of step, which ends the connection.
        if (index >= args.size() || !args[index].byRef) {
            ended();
            serverGone();
        }
        args[index].value = fromWire(std::move(v));
    }
    return fromWire(std::move(p.answer.result));
}

bool Connection::serveAvailable()
{
    auto self = shared_from_this();
    // Reads until nothing more is waiting. Each handler may close the connection, so fd_ is
    // checked before each frame.
    while (fd_ >= 0 && readable(0)) {
        Frame f;
        if (!readFrame(f))
            break;
        handle(f);
    }
    return fd_ >= 0;
}

// False means that the connection has ended; a time-out without a frame still answers true.
bool Connection::serveFor(int timeoutMs)
{
    auto self = shared_from_this();
    if (fd_ >= 0 && readable(timeoutMs))
        return serveAvailable();
    return fd_ >= 0;
}

void Connection::close() { ended(); }

void Connection::ended()
{
    if (fd_ < 0)
        return;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    // Set before any handler or destructor runs: a nested ended() then returns at once, and
    // proxies that die meanwhile send no Release.
    fd_ = -1;
    // The peer's references are gone with it; objects are released after
    // the table is empty, since their ends may call back into it.
    std::map<std::uint32_t, Export> gone;
    gone.swap(exports_);
    gone.clear();
    if (closedHandler_) {
        // A copy runs, so the handler may be replaced while it is at work.
        auto h = closedHandler_;
        h();
    }
    // Taken out first: a handler may drop the last proxy of this connection.
    const std::vector<std::function<void()>> handlers = std::move(endedHandlers_);
    // Keeps the connection alive through the loop below, whose handlers may drop its last proxy.
    auto self = weak_from_this().lock();
    for (const auto& h : handlers)
        h();
}

RemoteObject::~RemoteObject()
{
    // Only an expired entry is removed; one that already points to a newer proxy of the same id
    // stays.
    if (auto it = conn_->imports_.find(id_); it != conn_->imports_.end() && it->second.expired())
        conn_->imports_.erase(it);
    if (!conn_->alive())
        return;
    Frame f;
    f.kind = FrameKind::Release;
    f.objectId = id_;
    // One frame gives back all references this proxy gathered. It goes out before conn_ is let go,
    // so even the last proxy sends it on an open descriptor.
    f.count = refs_;
    try {
        conn_->send(f);
    } catch (const base::RuntimeError&) {
        // The peer ended first; its end released everything.
    }
}

Value RemoteObject::invoke(std::int32_t dispid, InvokeKind kind, Args& args)
{
    return conn_->call(id_, dispid, kind, args);
}

Value RemoteObject::raiseOn(std::int32_t dispid, Args& args)
{
    // Waits for the answer like a call, so errors raised by the sink and its changes to
    // by-reference arguments reach the caller.
    return conn_->call(id_, dispid, InvokeKind::Method, args, FrameKind::Event);
}

std::int32_t RemoteObject::idOfName(const std::string& name)
{
    Args a{{Value(base::Variant(name)), false}};
    // Each look-up is a round trip to the peer; no ids are kept here.
    return base::CLng(conn_->call(id_, kDispidIdOfName, InvokeKind::Method, a).variant);
}

} // namespace com
