// Helpers shared by the tests of platform/base.
#pragma once

#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/ErrorNumber.h"

#include <gtest/gtest.h>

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

} // namespace base::test
