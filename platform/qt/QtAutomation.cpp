// The client's automation connections in the Qt event loop: a notifier per
// connection serves its server's events while the program waits for
// input, and a call that waits for its server keeps the windows painting
// without taking user input.
#include "platform/com/Activation.h"
#include "platform/com/Connection.h"
#include "platform/qt/QtAutomation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <map>

namespace qtbackend {
namespace {

std::map<const com::Connection*, QSocketNotifier*>& notifiers()
{
    static std::map<const com::Connection*, QSocketNotifier*> n;
    return n;
}

void watch(const std::shared_ptr<com::Connection>& c)
{
    if (!QCoreApplication::instance() || !c->alive() || notifiers().count(c.get()))
        return;
    auto* n = new QSocketNotifier(c->fd(), QSocketNotifier::Read, QCoreApplication::instance());
    notifiers()[c.get()] = n;
    std::weak_ptr<com::Connection> weak = c;
    QObject::connect(n, &QSocketNotifier::activated, n, [weak] {
        // A connection whose call waits serves its frames in that call.
        if (auto conn = weak.lock(); conn && conn->waitingCalls() == 0) {
            conn->serveAvailable();
            com::clientServed();
        }
    });
}

// The server of an ended connection ends soon after: the loop reaps it
// then, trying every 50 ms for 10 s (a server still running after that is
// reaped at the next server start).
void reapLater(int tries)
{
    QTimer::singleShot(50, QCoreApplication::instance(), [tries] {
        if (com::reapEndedServers() > 0 && tries > 1)
            reapLater(tries - 1);
    });
}

void unwatch(const com::Connection* c)
{
    if (QCoreApplication::instance())
        reapLater(200);
    auto it = notifiers().find(c);
    if (it == notifiers().end())
        return;
    // The descriptor is closed already: off before the loop polls it again.
    it->second->setEnabled(false);
    it->second->deleteLater();
    notifiers().erase(it);
}

} // namespace

void serveAutomationClients()
{
    com::setClientWaitHook([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    com::setClientConnectionWatcher({watch, unwatch});
}

} // namespace qtbackend
