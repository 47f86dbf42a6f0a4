// Starting helper programs (the desktop opener, the file manager) with an
// argument vector, never through a shell, so that a path or address given
// as an argument cannot become a command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace files {

// The absolute path of the executable file named program in a folder of
// PATH (the first one), or "" when there is none. A name holding "/" is
// taken as it is when executable.
std::string findInPath(const std::string& program);

// Starts program (looked up in PATH) with args and waits for it. True when
// it ran and exited with code 0; false when it could not be started or
// failed.
bool runAndWait(const std::string& program, const std::vector<std::string>& args);

// Starts the program file at programPath (an absolute path; no PATH search,
// no shell) with args in a session of its own and returns without waiting;
// the child is reaped when it ends. True when the program started; false
// when the file could not be run.
bool startDetached(const std::string& programPath, const std::vector<std::string>& args);

// Starts the program file at programPath (absolute; no PATH search, no
// shell) with args and hands it the descriptor fd as its descriptor 3; no
// other descriptor of ours stays open in it (they are opened close-on-exec).
// Returns the child's process id without waiting, or -1 when the program
// could not be started.
int startWithDescriptor(const std::string& programPath, const std::vector<std::string>& args, int fd);
// Reaps the child pid when it has ended, without waiting: true when it has
// ended (exitCode then holds its code, or -1 when a signal ended it).
bool childEnded(int pid, int* exitCode = nullptr);

// What runAndRead saw of a helper program.
struct ProcessOutput {
    bool started = false;   // the program was found and started
    bool timedOut = false;  // still running at the time limit: it was killed
    int exitCode = -1;      // its exit code; -1 when it did not exit normally
    std::string output;     // its standard output (the first maxOutput bytes)
    bool truncated = false; // it wrote more than maxOutput bytes
    // Started, exited in time with code 0.
    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Starts program (looked up in PATH) with args, standard input and error on
// /dev/null, and collects its standard output until it exits. A program
// still running after timeoutMs milliseconds is killed (timedOut). Output
// beyond maxOutput bytes is read and dropped, so the program never blocks
// on a full pipe.
ProcessOutput runAndRead(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                         std::size_t maxOutput = 1u << 20);

// A running process whose program is a given file.
struct RunningProgram {
    int pid = 0;
    std::string user;  // the name of the process's user, else its user id
};

// The processes (this one excepted) whose executable is the file at
// programPath, the same file after links are followed (device and inode),
// whatever name or link they were started by. A process whose executable
// cannot be read (another user's, without the rights) is recognised by its
// first argument when that is an absolute path. An empty list when the file
// does not exist.
std::vector<RunningProgram> processesOf(const std::string& programPath);

// The process ids of this process's parent, its parent and so on up to the
// first process; a process forked from this one's program is one of them.
std::vector<int> ancestorProcesses();

// The absolute path of the program as it was started, links not followed:
// argv0 holding "/" taken against the current folder (its "." and ".."
// steps kept, so that no link is resolved), a bare name looked
// up in PATH; the executable itself (/proc/self/exe) when neither names a
// program. A program started through a link in a program folder thus finds
// that folder, not the one its file lies in.
std::string startedProgramPath(const std::string& argv0);

// "file://" URI of an absolute path; every byte outside A-Z a-z 0-9 / - _ . ~
// is percent-encoded.
std::string fileUri(const std::string& absolutePath);

// The path with every byte outside A-Z a-z 0-9 / - _ . ~ percent-encoded.
std::string percentEncodePath(const std::string& path);
// The text with every byte outside A-Z a-z 0-9 - _ . ~ percent-encoded (a
// query value of a URI, such as a mail body).
std::string percentEncode(const std::string& text);

} // namespace files
