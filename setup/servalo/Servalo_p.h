// Internals of Servalo that the tests reach: the wait while a service
// starts, with the clock and the pause replaceable.
#pragma once

#include <cstdint>
#include <functional>

namespace servalo::detail {

// What one status query gives.
struct Status {
    int state = 1;              // 1 stopped, 2 start pending, 3 stop pending, 4 running
    std::uint32_t checkPoint = 0;
    std::uint32_t waitHintMs = 0;
};

// The pause of one wait: a tenth of the wait hint, at least 1000 ms and at
// most 10,000 ms.
int waitStep(std::uint32_t waitHintMs);

// While status is start pending: pause (waitStep), query again (a failed
// query ends the wait), go on while the check point grows, else give up
// once more than the wait hint has passed since the last growth. Returns
// the last status read.
Status waitWhileStarting(Status status, const std::function<bool(Status&)>& query,
                         const std::function<void(int ms)>& pause, const std::function<std::uint64_t()>& nowMs);

// The pause and clock StartServiceByName uses; tests replace them.
void setClock(std::function<void(int ms)> pause, std::function<std::uint64_t()> nowMs);
void resetClock();

} // namespace servalo::detail
