// A display-free window for the time-bar control: a fixed client size, the
// user mode the test sets, and a record of repaint requests and scrolls.
#pragma once

#include "controls/tembar/TembarWindow.h"

#include <vector>

namespace tembar::testing {

class FakeWindow : public TembarWindow {
public:
    int hwnd = 0x10010;
    int width = 300;
    int height = 60;
    bool userMode = true;
    int invalidations = 0;
    int updates = 0;
    std::vector<int> scrolls;

    int windowHandle() const override { return hwnd; }
    void invalidate() override { ++invalidations; }
    void updateNow() override { ++updates; }
    void scrollClient(int dx) override { scrolls.push_back(dx); }
    bool ambientUserMode() const override { return userMode; }
    int clientWidth() const override { return width; }
    int clientHeight() const override { return height; }
};

} // namespace tembar::testing
