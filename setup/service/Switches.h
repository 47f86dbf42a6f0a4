// What a request may hand the started program: the update client's own
// switches, each "/" name "=" value, and the caller's display. Everything
// else is refused, so a request cannot smuggle options, paths or
// characters that mean something to a shell or a terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sertavo {

// The switches of text as one argument each ("/gProgName=Korvane"), or
// nothing when text holds anything else: text before the first "/", an
// unknown or repeated name, a missing "=", a value over 255 bytes or with
// a character outside letters, digits, blank and . , _ - + ( ) : (bytes
// from 0x80, UTF-8 letters, are allowed). Blanks around names and values
// are dropped; "" gives no switches. why names the refusal.
std::optional<std::vector<std::string>> checkSwitches(const std::string& text, std::string& why);

// A local X display: ":" digits, optionally "." digits (":0", ":1.0").
bool checkDisplay(const std::string& display);
// A Wayland socket name in the user's runtime folder: 1 to 255 bytes of
// letters, digits, "-", "_" and ".", not starting with ".".
bool checkWaylandDisplay(const std::string& name);

} // namespace sertavo
