// Two ends of a connection in one process, the peer served on a thread of
// its own: calls with optional and by-reference arguments, nested calls
// from an event handler, objects exported both ways and released, and the
// peer's end seen as error 462.
#include "platform/com/Connection.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using com::Arg;
using com::Args;
using com::InvokeKind;
using com::Value;
using base::Variant;

// A counter with events: 1 Add(n, byref total) raises event 5 (byref text)
// before it answers; 2 get Count; 3 Twice(object) calls member 1 of the
// object it gets; 4 Fail raises 380; 6 Hold(object) keeps it.
class Counter : public com::ConnectableObject {
public:
    std::int32_t count = 0;
    com::ObjectPtr held;
    Value invoke(std::int32_t dispid, InvokeKind kind, Args& args) override
    {
        switch (dispid) {
        case 1: {
            count += base::CLng(args.at(0).value.variant);
            Args ev{{Value(Variant("vorher")), true}};
            raise(5, ev);
            args.at(1).value = Value(Variant(count));
            return Value(ev[0].value.variant);
        }
        case 2: return Value(Variant(count));
        case 3: {
            Args a{{Value(Variant(std::int32_t{2})), false}, {Value(Variant()), true}};
            args.at(0).value.object->invoke(1, InvokeKind::Method, a);
            return a[1].value;
        }
        case 4: throw base::RuntimeError(380, "Ungültiger Eigenschaftswert");
        case 6: held = args.at(0).value.object; return {};
        case 7: return Value(Variant(args.at(0).value.missing));
        case 8: return Value::ofBytes(args.at(0).value.bytes);
        default: throw base::RuntimeError(com::errNoSuchMember);
        }
    }
    std::int32_t idOfName(const std::string& name) override
    {
        if (name == "Count")
            return 2;
        return Dispatch::idOfName(name);
    }
};

struct Pair {
    std::shared_ptr<com::Connection> client, server;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    std::thread serving;
    std::atomic<bool> stop{false};
    Pair()
    {
        int sv[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        client = com::Connection::open(sv[0]);
        server = com::Connection::open(sv[1]);
        server->exportRoot(counter);
        serving = std::thread([this] {
            while (!stop && server->serveFor(20)) {
            }
        });
    }
    ~Pair()
    {
        stop = true;
        serving.join();
    }
};

TEST(Connection, CallWithByReferenceAndEventHandlerCallingBack)
{
    Pair p;
    auto root = p.client->peerRoot();
    // The handler of event 5 calls Count of the raising object while Add waits.
    std::int32_t seenInHandler = -1;
    auto sink = std::make_shared<com::EventSink>([&](std::int32_t id, Args& a) {
        EXPECT_EQ(id, 5);
        EXPECT_EQ(a.at(0).value.variant.stringValue(), "vorher");
        Args none;
        seenInHandler = base::CLng(root->invoke(2, InvokeKind::PropertyGet, none).variant);
        a.at(0).value = Value(Variant("nachher"));
    });
    com::advise(root, sink);
    Args args{{Value(Variant(std::int32_t{4})), false}, {Value(Variant()), true}};
    const Value r = root->invoke(1, InvokeKind::Method, args);
    EXPECT_EQ(seenInHandler, 4);
    EXPECT_EQ(r.variant.stringValue(), "nachher");
    EXPECT_EQ(base::CLng(args[1].value.variant), 4);
}

TEST(Connection, ErrorsMissingArgumentsBytesAndNames)
{
    Pair p;
    auto root = p.client->peerRoot();
    Args none;
    try {
        root->invoke(4, InvokeKind::Method, none);
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 380);
        EXPECT_EQ(e.description(), "Ungültiger Eigenschaftswert");
    }
    Args m{{Value::missingArg(), false}};
    EXPECT_TRUE(base::CBool(root->invoke(7, InvokeKind::Method, m).variant));
    std::vector<std::uint8_t> big(300000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    Args b{{Value::ofBytes(big), false}};
    EXPECT_EQ(root->invoke(8, InvokeKind::Method, b).bytes, big);
    EXPECT_EQ(root->idOfName("Count"), 2);
    try {
        root->idOfName("Nichts");
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), com::errNoSuchMember);
    }
}

TEST(Connection, ObjectsGoBothWaysAndAreReleased)
{
    Pair p;
    auto root = p.client->peerRoot();
    // A client object handed to the server, which calls it back.
    auto local = std::make_shared<Counter>();
    Args a{{Value::ofObject(local), false}};
    root->invoke(3, InvokeKind::Method, a);
    EXPECT_EQ(local->count, 2);
    // Held by the server: one reference in our table until it lets go.
    Args h{{Value::ofObject(local), false}};
    root->invoke(6, InvokeKind::Method, h);
    EXPECT_EQ(p.client->peerReferences(local.get()), 1u);
    Args nothing{{Value::ofObject(nullptr), false}};
    root->invoke(6, InvokeKind::Method, nothing);
    // The release frame arrives before the reply of a later call.
    Args none;
    root->invoke(2, InvokeKind::PropertyGet, none);
    p.client->serveAvailable();
    EXPECT_EQ(p.client->peerReferences(local.get()), 0u);
    // Our proxy of the root goes: the server's table lets go of it.
    EXPECT_EQ(p.server->peerReferences(p.counter.get()), 1u);
    root.reset();
    // The serving thread takes the release frame when it runs next: a wait
    // for that, bounded generously for a busy machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (p.server->peerReferences(p.counter.get()) != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield(), usleep(1000);
    EXPECT_EQ(p.server->peerReferences(p.counter.get()), 0u);
}

TEST(Connection, PeerEndFailsWaitingAndLaterCallsWith462)
{
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    auto client = com::Connection::open(sv[0]);
    bool closedSeen = false;
    client->setClosedHandler([&] { closedSeen = true; });
    // The peer reads the call and dies without answering.
    std::thread peer([fd = sv[1]] {
        char buf[256];
        (void)::read(fd, buf, sizeof buf);
        ::close(fd);
    });
    auto root = client->peerRoot();
    Args none;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "pending" : "later");
        try {
            root->invoke(2, InvokeKind::PropertyGet, none);
            ADD_FAILURE();
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), com::errServerGone);
        }
    }
    peer.join();
    EXPECT_TRUE(closedSeen);
    EXPECT_FALSE(client->alive());
}

TEST(Connection, DamagedFrameEndsTheConnection)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"length 0", {0, 0, 0, 0}},
        {"length beyond the limit", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"reply to no call", {6, 0, 0, 0, 2, 9, 0, 0, 0, 0, 0}},
        {"release of an unknown object", {13, 0, 0, 0, 5, 0, 0, 0, 0, 77, 0, 0, 0, 1, 0, 0, 0}},
        {"cut off", {20, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        auto server = com::Connection::open(sv[1]);
        server->exportRoot(std::make_shared<Counter>());
        ASSERT_EQ(::write(sv[0], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        ::shutdown(sv[0], SHUT_WR);
        while (server->serveFor(1000)) {
        }
        EXPECT_FALSE(server->alive());
        EXPECT_EQ(server->peerReferences(nullptr), 0u);
        ::close(sv[0]);
    }
}

} // namespace

namespace {

TEST(Connection, EventToAClientThatHasGoneLeavesTheArgumentsAndDropsTheSink)
{
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    auto server = com::Connection::open(sv[1]);
    auto counter = std::make_shared<Counter>();
    server->exportRoot(counter);
    {
        // The client advises a sink, then its process is gone.
        auto client = com::Connection::open(sv[0]);
        auto root = client->peerRoot();
        auto sink = std::make_shared<com::EventSink>([](std::int32_t, Args& a) { a[0].value = Value(Variant("x")); });
        // Waits for the advise frame (bounded for a busy machine) and serves it.
        std::thread serve([&] { server->serveFor(60000); });
        com::advise(root, sink);
        serve.join();
        EXPECT_EQ(counter->sinkCount(), 1u);
        client->close();
    }
    Args ev{{Value(Variant("unverändert")), true}};
    counter->raise(5, ev);
    EXPECT_EQ(ev[0].value.variant.stringValue(), "unverändert");
    EXPECT_EQ(counter->sinkCount(), 0u);
}

} // namespace

namespace {

void writeFrame(int fd, const com::Frame& f)
{
    const std::vector<std::uint8_t> bytes = com::encodeFrame(f);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

com::Frame readFrame(int fd)
{
    std::uint8_t header[4];
    EXPECT_EQ(::read(fd, header, 4), 4);
    std::vector<std::uint8_t> body(com::frameLength(header));
    EXPECT_EQ(::read(fd, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    return com::decodeFrame(body.data(), body.size());
}

com::Frame replyFrame(std::uint32_t callId, std::int32_t result)
{
    com::Frame f;
    f.kind = com::FrameKind::Reply;
    f.callId = callId;
    f.result = forms::WireValue::of(Variant(result));
    return f;
}

} // namespace

TEST(Connection, NeighboursEventIsServedWhileACallWaitsAndAnOuterAnswerMayComeFirst)
{
    // Two peers written by hand: peer 1 answers our calls, peer 2 raises
    // an event whose handler calls peer 1 again.
    int one[2], two[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, one), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, two), 0);
    auto c1 = com::Connection::open(one[0]);
    auto c2 = com::Connection::open(two[0]);
    c1->setNeighbours([&] { return std::vector<std::shared_ptr<com::Connection>>{c2}; });
    auto peer1 = c1->peerRoot();
    std::vector<std::string> order;
    c2->exportRoot(std::make_shared<com::EventSink>([&](std::int32_t id, Args&) {
        order.push_back("event " + std::to_string(id));
        Args none;
        order.push_back("nested " + std::to_string(base::CLng(peer1->invoke(2, InvokeKind::PropertyGet, none).variant)));
    }));
    // Already sent: peer 2's event, peer 1's answer to the waiting call (1)
    // ahead of its answer to the handler's call (2).
    com::Frame event;
    event.kind = com::FrameKind::Event;
    event.callId = 7;
    event.objectId = 1;
    event.dispid = 9;
    writeFrame(two[1], event);
    writeFrame(one[1], replyFrame(1, 11));
    writeFrame(one[1], replyFrame(2, 22));

    Args none;
    const Value r = peer1->invoke(2, InvokeKind::PropertyGet, none);
    order.push_back("outer " + std::to_string(base::CLng(r.variant)));
    EXPECT_EQ(order, (std::vector<std::string>{"event 9", "nested 22", "outer 11"}));
    EXPECT_TRUE(c1->alive());
    // Peer 2 heard the answer to its event; peer 1 got both calls.
    const com::Frame answer = readFrame(two[1]);
    EXPECT_EQ(answer.kind, com::FrameKind::Reply);
    EXPECT_EQ(answer.callId, 7u);
    for (std::uint32_t id : {1u, 2u}) {
        SCOPED_TRACE(id);
        const com::Frame call = readFrame(one[1]);
        EXPECT_EQ(call.kind, com::FrameKind::Call);
        EXPECT_EQ(call.callId, id);
    }
    ::close(one[1]);
    ::close(two[1]);
}

namespace {

// A peer that stalls never holds its caller for good: one that stops in the
// middle of its answer, and one that takes nothing of a long call. Each call
// ends with 462 after the frame time-out, the wait hook runs meanwhile, and
// the end handlers hear of it.
TEST(Connection, AStalledPeerEndsTheCallWith462)
{
    enum class Stall { MidFrame, NeverReads };
    const struct {
        const char* name;
        Stall stall;
    } cases[] = {{"stops in the middle of its answer", Stall::MidFrame}, {"never reads", Stall::NeverReads}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int sv[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
        auto client = com::Connection::open(sv[0]);
        client->setFrameTimeout(300);
        int hookRuns = 0;
        client->setWaitHook([&] { ++hookRuns; });
        bool endedSeen = false;
        client->addEndedHandler([&] { endedSeen = true; });
        std::atomic<bool> release{false};
        std::thread peer([&, fd = sv[1], stall = c.stall] {
            if (stall == Stall::MidFrame) {
                char buf[256];
                (void)::read(fd, buf, sizeof buf);
                // An answer of 20 bytes of which two arrive.
                const std::uint8_t part[] = {20, 0, 0, 0, 2, 1};
                (void)::write(fd, part, sizeof part);
            }
            while (!release)
                std::this_thread::yield(), usleep(1000);
            ::close(fd);
        });
        auto root = client->peerRoot();
        // Far more than the socket's buffers hold, for the peer that never reads.
        Args args{{Value::ofBytes(std::vector<std::uint8_t>(c.stall == Stall::NeverReads ? 16u << 20 : 1, 7)), false}};
        const auto started = std::chrono::steady_clock::now();
        try {
            root->invoke(8, InvokeKind::Method, args);
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), com::errServerGone);
        }
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, std::chrono::seconds(20));
        EXPECT_GT(hookRuns, 0);
        EXPECT_TRUE(endedSeen);
        EXPECT_FALSE(client->alive());
        release = true;
        peer.join();
    }
}

} // namespace
