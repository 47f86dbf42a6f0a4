// The request protocol between RunElevated (the client in Utilor) and the
// install service Sertavo, shared by both sides. Header only: the service
// includes it without linking the library.
//
// One connection to the service's Unix-domain stream socket carries one
// request. Every item is a frame, and the service answers each frame before
// the client sends the next:
//
//   offset size meaning (little-endian)
//   0      2    item code (kItem...)
//   2      2    payload length, at most kMaxItemBytes
//   4      n    payload (8-bit text, no terminating zero)
//
//   answer: 4 bytes, a signed 32-bit result (kAnswer...)
//
// Items, in this order:
//   kItemPath     the path of the client's copy of the program, as text for
//                 the service's messages; the copy itself travels as an
//                 open descriptor (SCM_RIGHTS) with the frame, so the
//                 service never opens a path the caller names
//   kItemDisplay  optional: the caller's DISPLAY, with its X authority file
//                 as an optional descriptor opened with the caller's rights
//   kItemWayland  optional: the caller's WAYLAND_DISPLAY
//   kItemArgs     optional: the switches of the update client
//   kItemRun      empty payload: start the permitted program
// The caller is checked by the credentials of the socket, never by what the
// request says; the service starts only the program its configuration lists,
// at its listed place, and only when the copy equals it byte for byte.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace installrequest {

inline constexpr std::uint16_t kItemPath = 130;
inline constexpr std::uint16_t kItemRun = 131;
inline constexpr std::uint16_t kItemArgs = 132;
inline constexpr std::uint16_t kItemDisplay = 133;
inline constexpr std::uint16_t kItemWayland = 134;

// Longest payload of an item; longer items are refused, never cut.
inline constexpr std::size_t kMaxItemBytes = 519;
inline constexpr std::size_t kHeaderBytes = 4;

inline constexpr std::int32_t kAnswerAccepted = 1;     // item taken; for kItemRun: program started
inline constexpr std::int32_t kAnswerNotAdmitted = -3; // caller not in the admitted group
inline constexpr std::int32_t kAnswerRefused = -4;     // item malformed, out of order or its value refused
inline constexpr std::int32_t kAnswerRunRefused = -5;  // the copy is not the permitted program, or the start failed

// The variable that names, in a client copy that the program starts
// directly, the descriptor on which the copy answers "1" once it runs, or
// "0" and a line why it ends at its start; a copy that cannot start at all
// (a library missing) closes it without an answer.
inline constexpr const char* kStartNotifyVariable = "CUSTRA_START_NOTIFY_FD";

// The folder that holds socket and configuration while $CUSTRA_SERTAVO_DIR
// names one (tests, a private instance); "" for the system's places.
inline std::string privateFolder()
{
    const char* d = std::getenv("CUSTRA_SERTAVO_DIR");
    return (d && *d) ? std::string(d) : std::string();
}

// The service's socket: /run/sertavo/sertavo.sock, or sertavo.sock in the
// private folder.
inline std::string socketPath()
{
    std::string d = privateFolder();
    return d.empty() ? std::string("/run/sertavo/sertavo.sock") : d + "/sertavo.sock";
}

// The service's configuration: /etc/custra/sertavo.conf, or sertavo.conf in
// the private folder.
inline std::string configPath()
{
    std::string d = privateFolder();
    return d.empty() ? std::string("/etc/custra/sertavo.conf") : d + "/sertavo.conf";
}

} // namespace installrequest
