// Helpers shared by the tests of platform/base.
#pragma once

#include "platform/base/Error.h"
#include "platform/base/Locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace base::test {

// Pins a locale for one test and goes back to de_AT afterwards.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& name) { setLocale(name); }
    ~ScopedLocale() { setLocale("de_AT"); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
};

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
