// What tests read of another process in /proc: whether it runs (a zombie
// counts as ended) and its parent.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace base::test {

// The state letter and the parent of process pid; false when it is gone.
inline bool processState(int pid, char& state, int& parent)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The name in parentheses may hold blanks: the fields follow its last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(line.substr(close + 2));
    return static_cast<bool>(rest >> state >> parent);
}

// The process runs: it exists and is no zombie.
inline bool processRuns(int pid)
{
    char state = 0;
    int parent = 0;
    return processState(pid, state, parent) && state != 'Z';
}

// The parent of a running process; 0 when it is gone or a zombie.
inline int parentOf(int pid)
{
    char state = 0;
    int parent = 0;
    return processState(pid, state, parent) && state != 'Z' ? parent : 0;
}

} // namespace base::test
