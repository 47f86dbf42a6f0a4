// The window the preview control shows while its pages go to a printer:
// which page is being printed, on which printer, and a button that stops
// the print run. States: hidden -> shown (begin) -> hidden (end); the
// button moves to cancelled, which page() reports after it let the
// pending events run.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/preview/PreviewControl.h"

#include <string>

namespace preview {

class PrintAbortWindow : public forms::Form {
public:
    explicit PrintAbortWindow(AbortTexts texts);

    forms::Label lblPage{this, "lblPage", {240, 240, 4800, 255}};
    forms::Label lblDevice{this, "lblDevice", {240, 600, 4800, 255}};
    forms::CommandButton cmdAbbrechen{this, "cmdAbbrechen", {1980, 1080, 1320, 375}};

    // Shows the window for the printer and its connection.
    void begin(const std::string& printer, const std::string& port);
    // Shows page n in the page line and lets pending events run; false
    // once the button was pressed.
    bool page(int n);
    // Hides and unloads the window.
    void end();
    bool cancelled() const { return cancelled_; }

    // The text with its first "%d" replaced by n.
    static std::string pageLine(const std::string& text, int n);
    // The text with its first two "%s" replaced by printer and port.
    static std::string deviceLine(const std::string& text, const std::string& printer, const std::string& port);

protected:
    // Closing the window by its close box stops the run as the button does.
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    AbortTexts texts_;
    bool cancelled_ = false;
};

} // namespace preview
