// The registered questions of the kinds that host controls.
#include "platform/forms/Hosting.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace forms {

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}
std::vector<HostQuestion>& questions() {
    static std::vector<HostQuestion> q;
    return q;
}

} // namespace

void registerHostQuestion(HostQuestion question) {
    std::lock_guard lock(guard());
    auto& q = questions();
    if (question && std::find(q.begin(), q.end(), question) == q.end()) q.push_back(question);
}

bool hostsControl(const Control& host, const Control& c) {
    // Works on a copy taken under the lock, so the questions run with the mutex free: one that
    // calls registerHostQuestion or hostsControl itself would otherwise lock it twice.
    std::vector<HostQuestion> q;
    {
        std::lock_guard lock(guard());
        q = questions();
    }
    // No control hosts itself, whatever a question would say; with nothing registered the answer
    // is false.
    return std::any_of(q.begin(), q.end(), [&](HostQuestion ask) { return &host != &c && ask(host, c); });
}

} // namespace forms
