// The client's proxy of TextoraCls.
#include "textserver/TextoraProxy.h"

#include "platform/base/Error.h"
#include "platform/com/Activation.h"

namespace textserver::proxy {

// Starts the server object, listens to its events and turns calls by name or number into slot
// calls. Each call finds its slot, has its arguments completed and goes through send. A lost
// server is noticed either by a failing call or by the connection's end, and both report to
// noticeLost.
TextoraCls::TextoraCls()
{
    object_ = com::createObject(kTextoraProgId);
    sink_ = std::make_shared<com::EventSink>([this](std::int32_t id, com::Args& a) {
        if (handler_)
            handler_(id, a);
    });
    com::advise(object_, sink_);
    token_ = std::make_shared<TextoraCls*>(this);
    // The handler holds the token weakly; a strong reference would keep it alive beyond the proxy
    // and leave its pointer dangling.
    if (auto c = com::connectionOf(object_))
        c->addEndedHandler([w = std::weak_ptr<TextoraCls*>(token_)] {
            if (auto t = w.lock())
                (*t)->noticeLost();
        });
}

TextoraCls::~TextoraCls() = default;

void TextoraCls::noticeLost()
{
    if (lostSeen_)
        return;
    // Set before the callback, so a second loss noticed during it returns at once.
    lostSeen_ = true;
    if (lost_)
        lost_();
}

int TextoraCls::processId() const { return com::serverProcessId(object_); }

com::Value TextoraCls::send(const SlotInfo& slot, com::Args& args)
{
    completeArgs(slot, args);
    try {
        return object_->invoke(slot.pos, invokeKindOf(slot.kind), args);
    } catch (const base::RuntimeError& e) {
        if (e.number() == com::errServerGone)
            noticeLost();
        throw;
    }
}

com::Value TextoraCls::call(int dispid, com::Args& args)
{
    const SlotInfo* slot = slotInfo(dispid);
    if (!slot)
        base::raiseError(com::errNoSuchMember, "TextoraCls");
    return send(*slot, args);
}

namespace {
const SlotInfo& named(std::string_view name, SlotKind kind)
{
    const SlotInfo* s = slotInfo(slotId(name, kind));
    if (!s)
        throw base::RuntimeError(com::errNoSuchMember, {}, std::string(name));
    return *s;
}

com::Args argsOf(std::vector<com::Value> values)
{
    com::Args a;
    for (auto& v : values) a.push_back({std::move(v), false});
    return a;
}
} // namespace

com::Value TextoraCls::method(std::string_view name, std::vector<com::Value> args, com::Args* refs)
{
    com::Args a = argsOf(std::move(args));
    com::Value r = send(named(name, SlotKind::Method), a);
    // Reached only after a successful call; when send throws, refs keeps its old content.
    if (refs)
        *refs = std::move(a);
    return r;
}

base::Variant TextoraCls::get(std::string_view name, std::vector<com::Value> index)
{
    com::Args a = argsOf(std::move(index));
    return send(named(name, SlotKind::Get), a).variant;
}

void TextoraCls::let(std::string_view name, com::Value value, std::vector<com::Value> index)
{
    // A Let slot declares the new value last, after the indexes, as in VarName's "L,S".
    index.push_back(std::move(value));
    com::Args a = argsOf(std::move(index));
    send(named(name, SlotKind::Let), a);
}

} // namespace textserver::proxy
