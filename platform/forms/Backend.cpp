// The message-box style word decoded for backends.
#include "platform/forms/Backend.h"

namespace forms {

// Turns the low three bits of a style word into an ordered answer list, from which the captions
// and the Escape answer are both derived. Each answer adds one caption, so a caption's position
// gives its answer's position. The clipboard below is separate: it keeps one byte block per format
// number, and its text calls read and write the vbCFText block.
std::vector<std::int16_t> msgBoxAnswers(std::int32_t style) {
    switch (style & 0x7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

std::vector<std::string> msgBoxCaptions(std::int32_t style) {
    std::vector<std::string> out;
    for (std::int16_t a : msgBoxAnswers(style)) {
        switch (a) {
        case vbOK: out.emplace_back("OK"); break;
        case vbCancel: out.emplace_back("Abbrechen"); break;
        case vbAbort: out.emplace_back("Abbrechen"); break;
        case vbRetry: out.emplace_back("Wiederholen"); break;
        case vbIgnore: out.emplace_back("Ignorieren"); break;
        case vbYes: out.emplace_back("Ja"); break;
        case vbNo: out.emplace_back("Nein"); break;
        default: break;
        }
    }
    return out;
}

std::int16_t msgBoxEscapeAnswer(std::int32_t style) {
    auto answers = msgBoxAnswers(style);
    for (std::int16_t a : answers)
        if (a == vbCancel) return vbCancel;
    // A lone answer is the OK button. With style 260 (vbYesNo 4 plus vbDefaultButton2 256) there
    // are two answers and 260 & 0x300 is 256, so the result is vbNo; plain 4 falls through to 0.
    if (answers.size() == 1) return vbOK;
    // A question whose default is its "No" lets Escape answer it so: what
    // Enter does, Escape may do too.
    if (answers.size() == 2 && answers[1] == vbNo && (style & 0x300) == vbDefaultButton2) return vbNo;
    return 0;
}

// --------------------------------------------------------- MemoryClipboard
std::optional<std::vector<std::uint8_t>> MemoryClipboard::data(std::uint16_t format) const {
    auto it = formats_.find(format);
    if (it == formats_.end()) return std::nullopt;
    return it->second;
}

void MemoryClipboard::set(std::uint16_t format, std::vector<std::uint8_t> bytes) {
    if (format == 0) return;  // no format
    // Replaces this format's block and leaves the others. An empty block is stored too, so has()
    // can be true while text() gives "".
    formats_[format] = std::move(bytes);
}

std::string MemoryClipboard::text() const {
    auto it = formats_.find(static_cast<std::uint16_t>(vbCFText));
    return it == formats_.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

void MemoryClipboard::setText(const std::string& text) {
    set(static_cast<std::uint16_t>(vbCFText), std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace forms
