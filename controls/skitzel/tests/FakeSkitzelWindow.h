// A window for the drawing control in tests: records repaints, cursors,
// bar messages and menus, and answers clipboard and colour requests.
#pragma once

#include "controls/skitzel/SkitzelCtrl.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skitzel::testing {

// Takes the place of the control's window and keeps what the control asks of it, so that a test
// can look at it afterwards. Calls that only report something are recorded in public members;
// calls that want an answer take it from members the test sets beforehand, such as keys,
// clipboard, choice and colorAnswer. Message arguments that are pointers are read while the
// message is being sent and stored as values in the record.
struct Sent {
    std::int32_t hwnd;
    std::uint32_t msg;
    std::intptr_t wParam;
    std::intptr_t lParam;
    double angle = 0;
    DrawMeasures measures{};
    std::string text;
};

class FakeWindow : public SkitzelWindow {
public:
    std::int32_t windowHandle() const override { return 500; }
    int clientWidth() const override { return 400; }
    int clientHeight() const override { return 300; }
    void invalidate(const gfx::Rect& r) override { invalid.push_back(r); }
    void invalidateAll() override { ++wholeRepaints; }
    std::intptr_t sendMessage(std::int32_t hwnd, std::uint32_t msg, std::intptr_t w, std::intptr_t l) override
    {
        // The values follow the order of the fields in Sent; a new field in between would shift
        // them.
        Sent s{hwnd, msg, w, l, 0, {}, {}};
        if (msg == DBM_ANGLE) s.angle = *reinterpret_cast<const double*>(w);
        if (msg == DBM_MEASURES) std::memcpy(&s.measures, reinterpret_cast<const void*>(w), sizeof s.measures);
        if (msg == DBM_STATUSTEXT) s.text = reinterpret_cast<const char*>(l);
        sent.push_back(s);
        return 1;
    }
    void setCursor(const std::string& name) override { cursor = name; }
    void captureMouse(int, int) override { captured = true; }
    void releaseMouse() override { captured = false; }
    void setTimer(unsigned id, unsigned) override { timers[id] = true; }
    // The entry stays behind as false, so a stopped timer differs from one that was never set.
    void killTimer(unsigned id) override { timers[id] = false; }
    // A key without an entry counts as up; at would throw for it.
    bool keyDown(int vk) const override { return keys.count(vk) && keys.at(vk); }
    // One clipboard format, a scripted menu choice and colour answer.
    std::uint16_t registerClipboardFormat(const std::string&) override { return 0xC000; }
    bool clipboardHasFormat(std::uint16_t f) override { return clipboard.count(f) != 0; }
    std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t f) override
    {
        if (!clipboard.count(f)) return std::nullopt;
        return clipboard.at(f);
    }
    void setClipboardData(std::uint16_t f, const std::vector<std::uint8_t>& bytes) override
    {
        // Only one format is held at a time, so earlier data must go first.
        clipboard.clear();
        clipboard[f] = bytes;
    }
    std::int32_t trackPopupMenu(const std::string& name, const std::vector<forms::PopupItem>& items, int, int) override
    {
        menus.push_back({name, items});
        return choice;
    }
    int pickColor(std::uint32_t& c) override
    {
        // The colour offered is noted before an answer overwrites it. Without an answer the result
        // is 2 and the colour stays as it was.
        colorsAsked.push_back(c);
        if (!colorAnswer) return 2;
        c = *colorAnswer;
        return 1;
    }

    // The pointers lead into sent and hold only until the next message, which may move the
    // records.
    std::vector<const Sent*> of(std::uint32_t msg) const
    {
        std::vector<const Sent*> r;
        for (const Sent& s : sent)
            if (s.msg == msg) r.push_back(&s);
        return r;
    }

    std::vector<gfx::Rect> invalid;
    int wholeRepaints = 0;
    std::vector<Sent> sent;
    std::string cursor;
    bool captured = false;
    std::map<unsigned, bool> timers;
    std::map<int, bool> keys;
    std::map<std::uint16_t, std::vector<std::uint8_t>> clipboard;
    struct Shown {
        std::string name;
        std::vector<forms::PopupItem> items;
    };
    std::vector<Shown> menus;
    std::int32_t choice = 0;
    std::vector<std::uint32_t> colorsAsked;
    std::optional<std::uint32_t> colorAnswer;
};


} // namespace skitzel::testing
