// Round trips to Textora beside a no-work peer on the same transport.
//   calls:  SelStart let, then get (two round trips per iteration)
//   events: a master-mode save (NewDoc with bSave) raising OnSaveDocument,
//           whose handler sets lReturn (one call plus one event)
// The peer is a forked process serving one object over a socket pair: its
// member 1 answers at once, member 2 raises event 5 with two by-reference
// arguments on the caller's sink and then answers.
#include "platform/base/testing/TempFolder.h"
#include "platform/com/Activation.h"
#include "platform/com/Connection.h"
#include "textserver/TextoraProxy.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using base::Variant;
using com::Value;

base::test::TempFolder& folder()
{
    static base::test::TempFolder f{"textora-bench"};
    return f;
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("CUSTRA_REGISTRY_DIR", (folder() / "registry").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
}

class NoWork : public com::ConnectableObject {
public:
    std::int32_t value = 0;
    Value invoke(std::int32_t dispid, com::InvokeKind kind, com::Args& args) override
    {
        if (dispid == 1) {
            if (kind == com::InvokeKind::PropertyLet)
                value = base::CLng(args[0].value.variant);
            return Value(Variant(value));
        }
        com::Args ev{{Value(Variant("name")), true}, {Value(Variant(std::int32_t{0})), true}};
        raise(5, ev);
        return ev[1].value;
    }
};

struct Peer {
    int pid = -1;
    com::ObjectPtr root;
    std::int64_t events = 0;
    Peer()
    {
        int sv[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
        pid = ::fork();
        if (pid == 0) {
            ::close(sv[0]);
            auto conn = com::Connection::open(sv[1]);
            conn->exportRoot(std::make_shared<NoWork>());
            while (conn->serveFor(-1)) {
            }
            ::_exit(0);
        }
        ::close(sv[1]);
        auto conn = com::Connection::open(sv[0]);
        root = conn->peerRoot();
        auto sink = std::make_shared<com::EventSink>([this](std::int32_t, com::Args& a) {
            a[1].value = Value(Variant(std::int32_t{1}));
            ++events;
        });
        com::advise(root, sink);
    }
    ~Peer()
    {
        root.reset();
        int st = 0;
        ::waitpid(pid, &st, 0);
    }
};

void BM_PeerCalls(benchmark::State& state)
{
    Peer p;
    std::int32_t i = 0;
    std::int64_t richtig = 0;
    for (auto _ : state) {
        const std::int32_t v = i++ % 5;
        com::Args let{{Value(Variant(v)), false}};
        p.root->invoke(1, com::InvokeKind::PropertyLet, let);
        com::Args none;
        const Value got = p.root->invoke(1, com::InvokeKind::PropertyGet, none);
        richtig += base::CLng(got.variant) == v;
    }
    // The round trips answered with the value set, per step.
    state.counters["work_answers"] = double(richtig) / double(state.iterations());
}

void BM_TextoraCalls(benchmark::State& state)
{
    setUp();
    textserver::proxy::TextoraCls s;
    s.let("UseDocTemplate", Value(Variant(false)));
    s.method("NewDoc");
    s.let("Text", Value(Variant("Hallo Welt")));
    std::int32_t i = 0;
    std::int64_t richtig = 0;
    for (auto _ : state) {
        const std::int32_t v = i++ % 5;
        s.let("SelStart", Value(Variant(v)));
        const Value got = s.get("SelStart");
        richtig += base::CLng(got.variant) == v;
    }
    state.counters["work_answers"] = double(richtig) / double(state.iterations());
}

void BM_PeerEvents(benchmark::State& state)
{
    Peer p;
    for (auto _ : state) {
        com::Args none;
        benchmark::DoNotOptimize(p.root->invoke(2, com::InvokeKind::Method, none));
    }
    // The events that reached the handler, per step.
    state.counters["work_events"] = double(p.events) / double(state.iterations());
}

void BM_TextoraEvents(benchmark::State& state)
{
    setUp();
    textserver::proxy::TextoraCls s;
    s.let("UseDocTemplate", Value(Variant(false)));
    s.let("ShowSaveChangesMsg", Value(Variant(false)));
    s.method("NewDoc");
    std::int64_t saved = 0;
    s.setEventHandler([&](std::int32_t id, com::Args& a) {
        if (id == textserver::EvOnSaveDocument) {
            a[1].value = Value(Variant(std::int32_t{1}));
            ++saved;
        }
    });
    for (auto _ : state)
        s.method("NewDoc", {Value(Variant(true))});
    state.counters["work_events"] = double(saved) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PeerCalls)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextoraCalls)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerEvents)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextoraEvents)->Iterations(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
