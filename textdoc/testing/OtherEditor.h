// Another editor for the tests: a process of its own that has a document
// open (its holder note taken as an editor takes it) until it is told to
// leave it, or is killed.
#pragma once

#include "textdoc/DokumentVermerk.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace documents::test {

class OtherEditor {
public:
    OtherEditor(const std::string& document, const std::string& user)
    {
        int ready[2], leave[2];
        if (::pipe(ready) != 0 || ::pipe(leave) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(leave[1]);
            documents::DokumentVermerk note;
            const char ok = note.nehmen(document, user) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(leave[0], &c, 1);
            note.freigeben();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(leave[0]);
        leave_ = leave[1];
        char ok = 0;
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        took_ = ok == '1';
    }
    ~OtherEditor() { leave(); }
    bool took() const { return took_; }
    pid_t pid() const { return pid_; }
    void leave()
    {
        if (pid_ <= 0)
            return;
        const char c = 'x';
        (void)!::write(leave_, &c, 1);
        ::close(leave_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        ::close(leave_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int leave_ = -1;
    bool took_ = false;
};

} // namespace documents::test
