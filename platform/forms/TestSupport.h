// GoogleTest fixture for form tests: a fresh runtime with a TestBackend
// `ui` whose failures (unexpected dialogs, errors escaping handlers) fail
// the test, and which checks at the end that every scripted answer was
// used. Include only from tests (it pulls in gtest).
#pragma once

#include "platform/forms/Forms.h"
#include "platform/forms/TestBackend.h"

#include <gtest/gtest.h>

namespace forms {

class FormsTest : public ::testing::Test {
protected:
    FormsTest() {
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void TearDown() override {
        for (const auto& entry : ui.pendingScript()) ADD_FAILURE() << "scripted but never shown: " << entry;
    }
    TestBackend ui;
};

} // namespace forms
