// The dispatch ids of the chart's interface: hosts address members by these
// numbers, so they are part of the interface and never change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plantrel {

enum class MemberKind : std::uint8_t { Method, Property, Event };

struct DispatchEntry {
    std::string_view name;
    std::int32_t dispid;
    MemberKind kind;
};

// Every member the hosts call, with its id; events have their own ids.
std::span<const DispatchEntry> dispatchTable();
// The id of a method or property by name (case-insensitive); none when
// the chart has no such member.
std::optional<std::int32_t> dispidOf(std::string_view name);
// The method or property with that id; "" for none.
std::string_view memberName(std::int32_t dispid);

// Window message: overlap marks, wParam the colour, lParam the pattern.
inline constexpr unsigned kMsgOverlapMarks = 0x0465;

} // namespace plantrel
