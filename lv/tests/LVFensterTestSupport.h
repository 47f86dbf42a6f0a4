// Shared by the tests of the LV windows: the LV test folder, the test
// backend as the user (unexpected dialogs fail the test, scripted ones must
// all be used) and the language texts of the captions.
#pragma once

#include "LVTestSupport.h"

#include "lv/LVFenster.h"

#include "core/EngineDialogs.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/TestBackend.h"
#include "ui/UiDialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace lvtest {

// The engine's message boxes as the program shows them, while it lives.
struct MitEngineDialogen {
    MitEngineDialogen() { core::setEngineDialogs(&ui::uiDialogs()); }
    ~MitEngineDialogen() { core::setEngineDialogs(nullptr); }
    MitEngineDialogen(const MitEngineDialogen&) = delete;
    MitEngineDialogen& operator=(const MitEngineDialogen&) = delete;
};

class LVFensterTest : public LVTest {
protected:
    void SetUp() override
    {
        LVTest::SetUp();
        ui.setFailureSink([](const std::string& m) { ADD_FAILURE() << m; });
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
    }
    void TearDown() override
    {
        lv::setLVUmgebung({});
        for (const auto& e : ui.pendingScript())
            ADD_FAILURE() << "scripted but never shown: " << e;
        LVTest::TearDown();
    }

    forms::TestBackend ui;
};

} // namespace lvtest
