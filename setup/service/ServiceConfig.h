// The install service's configuration: a root-owned text file of
// "Key=Value" lines ("#" starts a comment line, keys compare without regard
// to case, unknown keys are ignored):
//
//   Group=custra-update            the group whose members may ask (one);
//                                  none: nobody is admitted
//   Program=/opt/custra/Novalink   a program the service may start, by full
//                                  path (the line may repeat)
//   RegistryFolder=/var/lib/...    the settings folder the started program
//                                  gets (CUSTRA_REGISTRY_DIR)
//   RequestTimeout=10000           ms a connection may take for its request
//   IdleTimeout=1000               ms a connection may stay without sending
//                                  anything (at most RequestTimeout): the
//                                  client sends its first item at once, so
//                                  idle connections go long before slow ones
//   MaxConnections=16              connections served at the same time
//   MaxPerCaller=4                 connections one caller (user id) may hold
//                                  at the same time; more are closed at once
//
// The file counts only while no one but root (the service's own user) can
// change it or a folder above it; otherwise it is treated as missing, which
// admits nobody.
#pragma once

#include <string>
#include <vector>

namespace sertavo {

struct ServiceConfig {
    bool loaded = false;           // file read and safe
    std::string refusal;           // why it was not loaded ("" when it was or is missing)
    std::string group;
    std::vector<std::string> programs;
    std::string registryFolder;
    int requestTimeoutMs = 10000;
    int idleTimeoutMs = 1000;
    int maxConnections = 16;
    int maxPerCaller = 4;
};

// Reads the configuration at path (missing file: loaded false, refusal "").
ServiceConfig readConfig(const std::string& path);

// The text a new installation writes: the permitted program, no group.
std::string defaultConfigText(const std::string& program, const std::string& registryFolder);

} // namespace sertavo
