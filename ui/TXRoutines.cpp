// The word-processor control routines of the main program.
#include "ui/TXRoutines.h"

#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/TextControl.h"

#include <algorithm>

namespace ui {

// Moves text into and out of a word-processor control and adjusts its printer, caret and zoom. The
// routines keep no state of their own; everything lives in the control passed in. TX_SetText
// chooses between loading RTF and setting plain text, and falls back to plain text when the
// control cannot read the RTF. TX_GetRTF is the way back out.
void TX_SetText(wordproc::TextControl& control, std::string& text, bool intoSelection)
{
    // Each step that fails with the control's 20029 shows the text as plain
    // text and goes on with the next step; other errors end the routine.
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const base::RuntimeError& e) {
            if (e.number() != wordproc::errRtfUnreadable)
                throw;
            control.setText(text);
        }
    };
    if (!text.empty()) {
        step([&] {
            if (wordproc::isRtf(text)) {
                control.load(text, wordproc::fmtRtf, intoSelection);
            } else {
                // Size and font name are read before the text is replaced, so that the new text
                // can be given the former look.
                const double size = control.fontSize();
                const std::string font = control.fontName();
                control.setText(text);
                control.setSelStart(0);
                control.setSelLength(-1); // the whole new text
                // Formatting is switched to the selection while size and font are set, which is
                // why the whole text was selected first. The control's own setting is put back
                // afterwards.
                const bool whole = control.formatSelection();
                control.setFormatSelection(true);
                control.setFontSize(size);
                control.setFontName(font);
                control.setFormatSelection(whole);
            }
        });
    }
    if (!intoSelection)
        step([&] { control.setSelStart(0); });
    // This is reached only when no other error got out, so after a failure the caller still has
    // the text.
    text.clear();
}

std::string TX_GetRTF(wordproc::TextControl& control, bool selectionOnly)
{
    return control.save(wordproc::fmtRtf, selectionOnly);
}

void TX_SetPrinter(wordproc::TextControl& control, std::int16_t parameter)
{
    print::Printer& p = forms::Printer();
    // The string is a named local because the control receives only a pointer to its characters;
    // it must outlive the call below.
    const std::string printerText = p.DeviceName() + "," + p.DriverName() + "," + p.Port();
    // The answer is not used.
    control.WindowProc(wordproc::msgSetPrinter, static_cast<forms::WPARAM>(parameter),
                       reinterpret_cast<forms::LPARAM>(printerText.c_str()));
}

void TX_CaretFix(wordproc::TextControl& control)
{
    const std::int32_t start = control.selStart(), len = control.selLength();
    if (len > 0)
        return;
    // The length is not above 0 here. In a text of 12 characters a caret at 12 moves to 11, while
    // one at 11 stays.
    if (start + len >= static_cast<std::int32_t>(control.document().length()) && start > 0)
        control.setSelStart(start - 1);
}

void TX_ZoomStep(std::int16_t direction, wordproc::TextControl& control)
{
    switch (direction) {
    // The sum is limited before it is narrowed: 398 becomes 403 and then 400.
    case 1: control.setZoom(static_cast<std::int16_t>(std::min(control.zoom() + 5, 400))); break;
    // The lower limit works the same way: 12 becomes 7 and then 10.
    case 2: control.setZoom(static_cast<std::int16_t>(std::max(control.zoom() - 5, 10))); break;
    default: break;
    }
}

} // namespace ui
