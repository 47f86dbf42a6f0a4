// The routines that put texts into word-processor controls and take them
// out: a text (RTF when it begins with "{\rtf", else plain) into the whole
// content or the selection, the content as RTF, the current printer for the
// layout, the caret kept off the end, and the zoom steps of the status bar.
#pragma once

#include <cstdint>
#include <string>

namespace wordproc {
class TextControl;
}

namespace ui {

// Puts text into the control and empties the caller's variable. RTF goes
// in through the control's load (into the selection or for the whole
// content); plain text replaces the whole content, keeping the previous
// text's font size and font name, and stays selected with intoSelection.
// Without intoSelection the caret goes to the start. RTF the control cannot
// read (its error 20029) is shown as plain text, its source; any other
// error leaves text as it was and reaches the caller. An empty text changes
// nothing but the caret.
void TX_SetText(wordproc::TextControl& control, std::string& text, bool intoSelection);
// The whole content, or the selection, as RTF.
std::string TX_GetRTF(wordproc::TextControl& control, bool selectionOnly);
// Tells the control the runtime's current printer ("device,driver,port"),
// so that it lays the text out on that printer's metrics.
void TX_SetPrinter(wordproc::TextControl& control, std::int16_t parameter);
// With nothing selected and the caret at (or past) the end of the text, the
// caret moves one position left; at position 0 it stays.
void TX_CaretFix(wordproc::TextControl& control);
// Direction 1: zoom + 5, at most 400; 2: zoom - 5, at least 10; others nothing.
void TX_ZoomStep(std::int16_t direction, wordproc::TextControl& control);

} // namespace ui
