// The resident size of the process's file mappings, for tests that check
// that a mapped walk gives its pages back.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

namespace base::test {

// The process's resident pages of mapped files, in bytes ("RssFile" of
// /proc/self/status); 0 when the line is missing.
inline std::size_t residentFileBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssFile:", 0) == 0)
            return std::size_t(std::stoull(line.substr(8))) * 1024;  // "RssFile:  1234 kB"
    return 0;
}

} // namespace base::test
