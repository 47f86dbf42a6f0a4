// One update run at a time per installation: the client holds a lock on
// the installation's program folder (flock on the folder itself, which
// every user who may read the folder can take, and which goes with the
// process, however it ends) for as long as it runs. A second client,
// whatever road it came by (the install service, a program's menu, by
// hand), finds the lock taken and is told which client holds it: program,
// user (the member who asked the install service for it), the road and
// process, as the system's lock table names the holder.
#pragma once

#include <string>

namespace novalink {

class InstallationLock {
public:
    InstallationLock() = default;
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;
    InstallationLock(InstallationLock&& other) noexcept;
    InstallationLock& operator=(InstallationLock&& other) noexcept;
    ~InstallationLock();

    // Takes the lock of programFolder without waiting. False when another
    // process holds it; holder then names that process (see holderOf). A
    // folder that cannot be opened is no installation to guard: true, and
    // nothing is held.
    bool take(const std::string& programFolder, std::string& holder);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// "Novalink (Benutzer <user>[ über den Installationsdienst| aus dem Menü von
// <program>], Prozess <pid>)" for the process pid: the member the install
// service named for it where its environment can be read, the program of
// whose menu the client is the copy (its switch LUStartPrg).
std::string describeClient(int pid);

// The process that holds a whole-file lock on the file or folder (device,
// inode) by the system's lock table; 0 when none is listed.
int lockHolder(unsigned long long device, unsigned long long inode);

} // namespace novalink
