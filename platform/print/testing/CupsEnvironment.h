// The private CUPS scheduler of a test program as a gtest environment: it
// starts before the first test (so that CUPS_SERVER is set before anything
// asks CUPS) in <build>/cups-<program>, and stops after the last. Include it
// in the test files that need it; NEED_PRIVATE_CUPS() skips a test with the
// reason when the scheduler could not start.
#pragma once

#include "platform/print/testing/PrivateCups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace print::testing {

inline std::unique_ptr<PrivateCups>& sharedCupsSlot()
{
    static std::unique_ptr<PrivateCups> cups;
    return cups;
}

// The scheduler of this program; nullptr outside the test run.
inline PrivateCups* sharedCups() { return sharedCupsSlot().get(); }

class CupsEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
        sharedCupsSlot() = std::make_unique<PrivateCups>(std::filesystem::path(CUSTRA_BINARY_DIR) / ("cups-" + program));
    }
    void TearDown() override { sharedCupsSlot().reset(); }
};

inline ::testing::Environment* const cupsEnvironment = ::testing::AddGlobalTestEnvironment(new CupsEnvironment);

} // namespace print::testing

#define NEED_PRIVATE_CUPS()                                                                                            \
    if (!::print::testing::sharedCups() || !::print::testing::sharedCups()->available())                               \
    GTEST_SKIP() << "private cupsd not available: "                                                                    \
                 << (::print::testing::sharedCups() ? ::print::testing::sharedCups()->reason() : "not started")
