// The Qt tests and the painting tests share one process: the widgets
// application must exist before anything paints, or painting would make a
// plain GUI application first. A Qt session at start makes it.
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

namespace {
class QtFirst : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
const auto* const registered = ::testing::AddGlobalTestEnvironment(new QtFirst);
} // namespace
