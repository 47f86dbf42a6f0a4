// Runs a piece of a test in a child process made by fork() and waits for its
// end with a bound (never with a pause): for tests that let a child die part
// way through its work and then look at what it left.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace base::test {

// The child runs body and ends with its result as exit status (body may end
// it earlier with _exit). The exit status once the child has ended; -1 when
// it could not start, did not end within timeoutMs (it is killed then) or
// ended by a signal.
template <class F>
int imKindprozess(F&& body, int timeoutMs = 30000)
{
    int ende[2];
    if (::pipe(ende) != 0)
        return -1;
    const pid_t kind = ::fork();
    if (kind < 0) {
        ::close(ende[0]);
        ::close(ende[1]);
        return -1;
    }
    if (kind == 0) {
        ::close(ende[0]);
        ::_exit(body());
    }
    ::close(ende[1]);
    // The write end closes when the child ends, however it ends.
    pollfd p{ende[0], POLLIN, 0};
    const bool geendet = ::poll(&p, 1, timeoutMs) == 1;
    ::close(ende[0]);
    if (!geendet)
        ::kill(kind, SIGKILL);
    int status = 0;
    ::waitpid(kind, &status, 0);
    return geendet && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace base::test
