// Starting helper programs (the desktop opener, the file manager) with an
// argument vector, never through a shell, so that a path or address given
// as an argument cannot become a command.
#pragma once

#include <string>
#include <vector>

namespace files {

// Starts program (looked up in PATH) with args and waits for it. True when
// it ran and exited with code 0; false when it could not be started or
// failed.
bool runAndWait(const std::string& program, const std::vector<std::string>& args);

// "file://" URI of an absolute path; every byte outside A-Z a-z 0-9 / - _ . ~
// is percent-encoded.
std::string fileUri(const std::string& absolutePath);

// The path with every byte outside A-Z a-z 0-9 / - _ . ~ percent-encoded.
std::string percentEncodePath(const std::string& path);

} // namespace files
