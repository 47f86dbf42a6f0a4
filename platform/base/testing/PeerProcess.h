// Starts a test peer (a loopback server) as a child process and reads the
// port it prints on its first output line.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace base::test {

// The child's process id (-1 when it could not start); port is the number
// of its first line (0 when it printed none).
inline pid_t startPeer(const std::vector<std::string>& argv, int& port)
{
    int fds[2];
    if (argv.empty() || ::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string line;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fds[0]);
    port = std::atoi(line.c_str());
    return pid;
}

}  // namespace base::test
