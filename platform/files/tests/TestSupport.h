// Helpers for the file tests: a fresh temporary folder per test, whole-file
// reads and writes, and a forked child process driven over pipes.
#pragma once

#include "platform/base/testing/TempFolder.h"

#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace files::test {

using TempDir = base::test::TempFolder;
using base::test::readFile;
using base::test::writeFile;

// A child process started by fork(). The child runs body with a reader of
// the parent's messages and a writer back; its return value is its exit
// code (exceptions give 99). The parent talks through send()/receive().
class Child {
public:
    using Body = std::function<int(int fromParent, int toParent)>;
    explicit Child(Body body)
    {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int rc = 99;
            try {
                rc = body(down[0], up[1]);
            } catch (...) {
                rc = 99;
            }
            ::_exit(rc);
        }
        ::close(down[0]);
        ::close(up[1]);
        toChild_ = down[1];
        fromChild_ = up[0];
    }
    ~Child()
    {
        if (pid_ > 0)
            wait();
        ::close(toChild_);
        ::close(fromChild_);
    }

    void send(char c) { ASSERT_EQ(::write(toChild_, &c, 1), 1); }
    // The child's next message byte; 0 when it closed the pipe.
    char receive()
    {
        char c = 0;
        return ::read(fromChild_, &c, 1) == 1 ? c : 0;
    }
    // Waits for the child's end and returns its exit code.
    int wait()
    {
        int status = 0;
        ::close(toChild_);
        toChild_ = -1;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }

    static void tell(int fd, char c) { [[maybe_unused]] auto n = ::write(fd, &c, 1); }
    static char hear(int fd)
    {
        char c = 0;
        return ::read(fd, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
};

} // namespace files::test
