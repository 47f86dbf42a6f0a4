// A stand-in for a CUPS scheduler that takes every connection and never
// answers (a hung server): a Unix socket whose connections are counted and
// held open until the end.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace print::testing {

// One thread accepts connections while the owner reads the count. Check ok() after construction:
// when the socket could not be set up, no thread runs. Copying is ruled out because the thread
// holds this.
class SilentScheduler {
public:
    explicit SilentScheduler(std::string path) : path_(std::move(path))
    {
        ::unlink(path_.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than the field, so the zero from addr{} still ends the
        // path.
        path_.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 64) == 0;
        if (ok_)
            thread_ = std::thread([this] { take(); });
    }
    ~SilentScheduler()
    {
        // Must be set before join(), or take() would never leave its loop. Once the thread has
        // ended, held_ can be read without a lock.
        end_ = true;
        if (thread_.joinable())
            thread_.join();
        for (int c : held_)
            ::close(c);
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.c_str());
    }
    SilentScheduler(const SilentScheduler&) = delete;
    SilentScheduler& operator=(const SilentScheduler&) = delete;

    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    int connections() const { return count_; }

private:
    void take()
    {
        while (!end_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms limit lets the loop look at end_ regularly; a bare blocking accept would
            // hold up the destructor.
            if (::poll(&p, 1, 20) > 0) {
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    held_.push_back(c);
                    ++count_;
                }
            }
        }
    }
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> end_{false};
    std::atomic<int> count_{0};
    std::vector<int> held_;
    std::thread thread_;
};

} // namespace print::testing
