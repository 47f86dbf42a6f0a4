// The utility library as the update client binds it: by full path (never
// found through a search path), each function by name. Started directly,
// the client binds "UtilorCopy.so" beside its own program file; under the
// install service it binds the installation's library in the program
// folder. A library that cannot be loaded, or lacks a function, fails the
// first call at start, and the client ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace novalink {

struct UtilorFunctions {
    std::int32_t (*GetOSVersionString)(char*, std::int32_t) = nullptr;
    std::int32_t (*IsUserAdministrator)() = nullptr;
    std::int16_t (*IsTerminalServicesEnabled)() = nullptr;
    std::int32_t (*GetProcessCount)(const char*) = nullptr;
    std::int16_t (*TSGetProcInstances)(const char*) = nullptr;
    std::int16_t (*GetFileVersion)(const char*, std::uint32_t*, std::uint32_t*) = nullptr;
    std::int32_t (*CompareFileVersionByNumber)(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) = nullptr;
    std::int16_t (*RegisterFile)(const char*) = nullptr;
};

// Loads the library at path and binds every function; nothing when the
// path is not absolute, the library does not load or a function is missing
// (why, when given, then says which).
std::optional<UtilorFunctions> bindUtilor(const std::string& path, std::string* why = nullptr);

// The folder of the running program file, with a closing "/".
std::string ownFolder();

// The client's own folder for its downloads and its about page: the
// user's folder <temp>/custra-novalink-<uid>/ of the temporary folder (the
// one the main program copies the client into), made 0700 when missing;
// never the program folder, which a run must leave as the installation
// made it.
std::string userClientFolder();

// The library the client of commandLine binds: under the install service
// the installation's own library in the program folder of the machine
// settings; else the copy beside the running program ("UtilorCopy.so"), or
// "libUtilor.so" there when the installed client itself was started.
// Nothing, with why set when given, when it cannot be bound.
std::optional<UtilorFunctions> bindClientLibrary(const std::string& commandLine, std::string* why = nullptr);

}  // namespace novalink
