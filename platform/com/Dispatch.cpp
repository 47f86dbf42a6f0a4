// Values, the connection points of event-raising objects and sinks.
#include "platform/com/Dispatch.h"

#include "platform/base/Error.h"
#include "platform/com/Connection.h"

namespace com {

Value Value::ofBytes(std::vector<std::uint8_t> b)
{
    Value v;
    v.kind = Kind::Bytes;
    v.bytes = std::move(b);
    return v;
}

Value Value::ofObject(ObjectPtr o)
{
    Value v;
    v.kind = Kind::Object;
    v.object = std::move(o);
    return v;
}

Value Value::ofBag(std::vector<std::uint8_t> contents)
{
    Value v;
    v.kind = Kind::Bag;
    v.bytes = std::move(contents);
    return v;
}

Value Value::missingArg()
{
    Value v;
    v.missing = true;
    return v;
}

Dispatch::~Dispatch() = default;

std::int32_t Dispatch::idOfName(const std::string& name)
{
    throw base::RuntimeError(errNoSuchMember, {}, name);
}

std::uint32_t ConnectableObject::advise(ObjectPtr sink)
{
    if (!sink)
        base::raiseError(errObjectRequired, "advise");
    const std::uint32_t cookie = nextCookie_++;
    sinks_.emplace_back(cookie, std::move(sink));
    return cookie;
}

bool ConnectableObject::unadvise(std::uint32_t cookie)
{
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
        if (it->first == cookie) {
            sinks_.erase(it);
            return true;
        }
    return false;
}

void ConnectableObject::raise(std::int32_t eventId, Args& args)
{
    // A handler may advise or unadvise while it runs: walk a copy.
    const auto sinks = sinks_;
    for (const auto& [cookie, sink] : sinks) {
        Args work = args;
        try {
            if (auto* remote = dynamic_cast<RemoteObject*>(sink.get()))
                remote->raiseOn(eventId, work);
            else
                sink->invoke(eventId, InvokeKind::Method, work);
            args = std::move(work);
        } catch (const base::RuntimeError& e) {
            // The event is the client's business: a handler that fails does
            // not fail the member that raised it. A client that has gone
            // hears nothing more.
            if (e.number() == errServerGone)
                unadvise(cookie);
        }
    }
}

std::uint32_t advise(const ObjectPtr& object, const ObjectPtr& sink)
{
    if (auto* cp = dynamic_cast<ConnectableObject*>(object.get()))
        return cp->advise(sink);
    Args a{{Value::ofObject(sink), false}};
    return static_cast<std::uint32_t>(base::CLng(object->invoke(kDispidAdvise, InvokeKind::Method, a).variant));
}

Value EventSink::invoke(std::int32_t dispid, InvokeKind, Args& args)
{
    handler_(dispid, args);
    return {};
}

} // namespace com
