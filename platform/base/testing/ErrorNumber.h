// Test helper: the runtime error number that a call raises.
#pragma once

#include "platform/base/Error.h"

#include <functional>

namespace base::test {

// The runtime error number that f raises, or 0 when it raises none.
inline int errorNumberOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

} // namespace base::test
