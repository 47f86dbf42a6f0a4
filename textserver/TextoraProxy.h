// The client's TextoraCls: each object starts its own Textora process
// through the class table and reaches its members by the slot table, so
// the proxy fills optional arguments with the same defaults the server
// knows. Events of the server arrive at the handler while the client
// serves its connections (com::serveClientConnections) or waits in a call.
//
// When the server process dies, the pending call and every later call fail
// with 462; the lost-server handler runs once, and the client drops the
// server as on OnClosed. A server that dies while no call waits is seen as
// soon as the client serves its connections (its end arrives as end of
// file): the handler runs then.
#pragma once

#include "platform/com/Dispatch.h"
#include "textserver/TextoraSlots.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace textserver::proxy {

class TextoraCls {
public:
    using EventHandler = std::function<void(std::int32_t eventId, com::Args& args)>;

    // Starts a server; 429 when the class is not in the class table.
    TextoraCls();
    // Gives the object back: the server ends unless its editor is shown.
    ~TextoraCls();
    TextoraCls(const TextoraCls&) = delete;
    TextoraCls& operator=(const TextoraCls&) = delete;

    // A member by dispatch id with arguments in declaration order; left-out
    // trailing arguments take the table's defaults. By-reference arguments
    // come back in args.
    com::Value call(int dispid, com::Args& args);
    // The same by name and kind.
    com::Value method(std::string_view name, std::vector<com::Value> args = {}, com::Args* refs = nullptr);
    base::Variant get(std::string_view name, std::vector<com::Value> index = {});
    void let(std::string_view name, com::Value value, std::vector<com::Value> index = {});

    // Handler of the 16 events (dispatch id = event id).
    void setEventHandler(EventHandler h) { handler_ = std::move(h); }
    // The handler set now (empty when none), for a client that takes the
    // events for a while and hands them back afterwards.
    const EventHandler& eventHandler() const { return handler_; }
    void setServerLost(std::function<void()> h) { lost_ = std::move(h); }
    bool serverLost() const { return lostSeen_; }
    int processId() const;
    const com::ObjectPtr& object() const { return object_; }

private:
    com::Value send(const SlotInfo& slot, com::Args& args);
    com::ObjectPtr object_;
    com::ObjectPtr sink_;
    EventHandler handler_;
    void noticeLost();
    std::function<void()> lost_;
    bool lostSeen_ = false;
    // Reaches this object from the connection's end while it exists.
    std::shared_ptr<TextoraCls*> token_;
};

} // namespace textserver::proxy
