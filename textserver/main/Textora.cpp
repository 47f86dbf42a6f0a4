// Entry of Textora: started by a client through the class table with one
// end of a socket pair as descriptor 3 and the automation switch. It makes
// the one TextoraCls object of the process, serves the client's calls in
// the Qt event loop and ends when no client holds the object and no editor
// is shown (the editor unloaded, or the last reference went before one
// was shown). SIGTERM (the session ending) closes the editor as the user's
// close would.
#include "platform/com/Activation.h"
#include "platform/com/Connection.h"
#include "platform/forms/Form.h"
#include "platform/qt/QtBackend.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"

#include <QApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int gSignalPipe[2] = {-1, -1};

void onTerm(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!com::startedForAutomation(args)) {
        std::fprintf(stderr, "Textora wird von seinen Clients gestartet (Automatisierung).\n");
        return 2;
    }
    ::fcntl(com::kServerDescriptor, F_SETFD, FD_CLOEXEC);
    qtbackend::Session session;
    auto conn = com::Connection::open(com::kServerDescriptor);
    std::weak_ptr<textserver::TextoraCls> object;
    {
        auto o = textserver::TextoraCls::create();
        object = o;
        conn->exportRoot(o);
    }
    QEventLoop loop;
    bool ending = false;
    auto check = [&] {
        auto o = object.lock();
        const bool clientHolds = conn->alive() && o && conn->peerReferences(o.get()) > 0;
        if (!clientHolds && !textserver::Module().EditorShown && !ending) {
            ending = true;
            // Leave the loop once the frame being served is done.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        }
    };
    conn->setWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    conn->setReleaseHandler(check);
    conn->setClosedHandler(check);
    if (auto o = object.lock())
        o->setLifetimeListener(check);

    QSocketNotifier incoming(com::kServerDescriptor, QSocketNotifier::Read);
    QObject::connect(&incoming, &QSocketNotifier::activated, [&] {
        if (!conn->serveAvailable())
            incoming.setEnabled(false);
        check();
    });

    if (::pipe2(gSignalPipe, O_CLOEXEC) == 0)
        std::signal(SIGTERM, onTerm);
    QSocketNotifier term(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&term, &QSocketNotifier::activated, [&] {
        char c;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &c, 1);
        if (textserver::TextoraFrm* f = textserver::LoadedEditor())
            forms::Unload(*f);
        else
            textserver::Module().EditorShown = false;
        check();
    });

    check();
    if (!ending)
        loop.exec();
    textserver::Module().ServerObject.reset();
    conn->close();
    return 0;
}
