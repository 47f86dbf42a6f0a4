// Frames between the two ends of a connection, and the messages they carry.
//
// Frame (little-endian):
//   0  4  length n of what follows (5 to kMaxFrame)
//   4  1  kind: 1 call, 2 reply, 3 error, 4 event, 5 release
//   5  4  call id: a call's number; its reply or error repeats it
//   9  n-5 payload, by kind:
//     call, event  4 object id (in the receiver's table), 4 dispatch id
//                  (signed), 1 invoke kind (1 method, 2 get, 4 let),
//                  1 argument count (at most kMaxArgs), per argument
//                  1 flags (1 by reference, 2 missing) and, unless
//                  missing, the value (the byte form of PrintSettingsBag.h)
//     reply        the result value, 1 count of by-reference arguments,
//                  per argument 1 its position and its value
//     error        4 error number (signed), 4 length (at most 65535) and
//                  the description, UTF-8
//     release      4 object id (in the receiver's table), 4 references
//                  given up (at least 1)
// A frame is input from another process: decodeFrame checks every length
// and count and refuses a damaged frame (481); the connection then ends.
#pragma once

#include "platform/forms/PrintSettingsBag.h"

#include <cstdint>
#include <string>
#include <vector>

namespace com {

inline constexpr std::uint32_t kMaxFrame = forms::kMaxBytes + (1u << 20);
inline constexpr std::size_t kMaxArgs = 32;
inline constexpr std::size_t kFrameHeader = 9;

enum class FrameKind : std::uint8_t { Call = 1, Reply = 2, Error = 3, Event = 4, Release = 5 };

struct WireArg {
    forms::WireValue value;
    bool byRef = false;
    bool missing = false;
};

struct Frame {
    FrameKind kind = FrameKind::Call;
    std::uint32_t callId = 0;
    // call, event
    std::uint32_t objectId = 0;
    std::int32_t dispid = 0;
    std::uint8_t invokeKind = 1;
    std::vector<WireArg> args;
    // reply
    forms::WireValue result;
    std::vector<std::pair<std::uint8_t, forms::WireValue>> outArgs;
    // error
    std::int32_t errorNumber = 0;
    std::string description;
    // release: objectId and count
    std::uint32_t count = 0;
};

// The whole frame, header included.
std::vector<std::uint8_t> encodeFrame(const Frame& f);
// The length field of a header (the first 4 bytes); 481 when it is below 5
// or above kMaxFrame.
std::uint32_t frameLength(const std::uint8_t header[4]);
// A frame from its bytes after the length field (kind, call id, payload).
Frame decodeFrame(const std::uint8_t* body, std::size_t size);

} // namespace com
