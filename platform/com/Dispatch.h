// Automation objects: reference-counted objects whose members are reached
// by dispatch id (by name through idOfName), with optional and
// by-reference arguments, and events through connection points.
//
// An object is held by std::shared_ptr; an object handed to another process
// stays alive while that process holds a reference (platform/com/Connection.h
// counts them). The members of an object run on the thread that serves its
// connection, one at a time; a member may call back into the peer and serve
// the peer's calls while it waits.
//
// Errors of a member are base::RuntimeError: they reach the caller with
// their number and description. 438 means the object has no such member,
// 449 that a required argument is missing, 462 that the other process has
// ended.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace com {

class Dispatch;
using ObjectPtr = std::shared_ptr<Dispatch>;

// How a member is reached: a method, a property read or a property write.
enum class InvokeKind : std::uint8_t { Method = 1, PropertyGet = 2, PropertyLet = 4 };

// Error numbers of the automation layer.
inline constexpr int errNoSuchMember = 438;
inline constexpr int errArgumentMissing = 449;
inline constexpr int errServerGone = 462;
inline constexpr int errCannotCreate = 429;
inline constexpr int errObjectRequired = 424;

// Text of error 462.
inline constexpr const char* kServerGoneText =
    "Der Remote-Server-Computer existiert nicht oder ist nicht verfügbar.";

// An argument or result: a Variant (arrays included), a byte array, an
// object or a property bag (its byte form). An optional argument that the
// caller left out is missing.
struct Value {
    enum class Kind : std::uint8_t { Variant, Bytes, Object, Bag };
    Kind kind = Kind::Variant;
    base::Variant variant;
    std::vector<std::uint8_t> bytes; // Bytes; Bag: the bag's Contents
    ObjectPtr object;                // Object; nullptr is Nothing
    bool missing = false;

    Value() = default;
    Value(base::Variant v) : variant(std::move(v)) {}
    static Value ofBytes(std::vector<std::uint8_t> b);
    static Value ofObject(ObjectPtr o);
    static Value ofBag(std::vector<std::uint8_t> contents);
    static Value missingArg();
};

// One argument of a call; by-reference arguments are sent back changed.
struct Arg {
    Value value;
    bool byRef = false;
};
using Args = std::vector<Arg>;

class Dispatch : public std::enable_shared_from_this<Dispatch> {
public:
    virtual ~Dispatch();
    // Runs a member. Args are in declaration order; a by-reference argument
    // that the member changes goes back to the caller.
    virtual Value invoke(std::int32_t dispid, InvokeKind kind, Args& args) = 0;
    // The dispatch id of a member name (compared without regard to case);
    // 438 when there is none. The default knows no names.
    virtual std::int32_t idOfName(const std::string& name);
};

// An object that raises events: clients advise a sink object, and raise()
// calls the event's dispatch id (the event id) on every sink in turn.
class ConnectableObject : public Dispatch {
public:
    // Adds a sink; returns its cookie (from 1).
    std::uint32_t advise(ObjectPtr sink);
    // Removes the sink of cookie; false when there is none.
    bool unadvise(std::uint32_t cookie);
    std::size_t sinkCount() const { return sinks_.size(); }
    // Calls event id on each sink and waits for it. A sink whose process
    // has ended (462) is dropped and leaves the by-reference arguments as
    // they were; other errors of a handler are the handler's own and are
    // not reported back to the raiser.
    void raise(std::int32_t eventId, Args& args);

private:
    std::vector<std::pair<std::uint32_t, ObjectPtr>> sinks_;
    std::uint32_t nextCookie_ = 1;
};

// Reserved dispatch ids that every object of this layer answers through
// its connection: name lookup, advise and unadvise of an event sink.
inline constexpr std::int32_t kDispidIdOfName = -1003;
inline constexpr std::int32_t kDispidAdvise = -1001;
inline constexpr std::int32_t kDispidUnadvise = -1002;

// Advises sink on an object in this or another process; 438 when the
// object raises no events.
std::uint32_t advise(const ObjectPtr& object, const ObjectPtr& sink);

// A sink object made of one function: every event id reaches it.
class EventSink : public Dispatch {
public:
    using Handler = std::function<void(std::int32_t eventId, Args& args)>;
    explicit EventSink(Handler h) : handler_(std::move(h)) {}
    Value invoke(std::int32_t dispid, InvokeKind kind, Args& args) override;

private:
    Handler handler_;
};

} // namespace com
