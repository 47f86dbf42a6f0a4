// Test helper: the processor time this process has used. A test that
// bounds the work a step takes measures it in processor time: a busy
// machine stretches the step's wall-clock time, not the work it does.
#pragma once

#include <time.h>

#include <chrono>

namespace base::test {

inline std::chrono::nanoseconds processCpuTime()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

} // namespace base::test
