// Key player of the engine tests.
#include "FakeHost_p.h"

#include <stdexcept>

namespace entrel::testing {

// Turns a key script into engine calls: plain characters go to HandleKeyPress, names in braces to
// HandleKeyDown with their shift state.
void play(CTextEditEngine& e, const std::string& keys)
{
    static const std::map<std::string, int> vk = {
        {"End", 0x23}, {"Home", 0x24}, {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27}, {"Down", 0x28},
        {"Ins", 0x2D}, {"Del", 0x2E}, {"C", 0x43}, {"V", 0x56}, {"X", 0x58}, {"Tab", 0x09}, {"Enter", 0x0D},
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            // Through unsigned char, so ANSI codes from 0x80 up do not turn negative.
            e.HandleKeyPress(static_cast<unsigned char>(keys[i]));
            continue;
        }
        const std::size_t close = keys.find('}', i);
        std::string name = keys.substr(i + 1, close - i - 1);
        i = close;
        int shift = 0;
        // Prefixes are peeled off one by one: "C-S-Left" gives kCtrl and kShift and leaves "Left".
        while (name.size() > 2 && name[1] == '-') {
            shift |= name[0] == 'S' ? kShift : name[0] == 'C' ? kCtrl : kAlt;
            name = name.substr(2);
        }
        // Backspace acts as character 8, not as a key press.
        if (name == "BS") {
            e.HandleKeyPress(8);
            continue;
        }
        const auto it = vk.find(name);
        if (it == vk.end())
            throw std::invalid_argument("unknown key " + name);
        e.HandleKeyDown(it->second, shift);
    }
}

} // namespace entrel::testing
