// A display-free control for the edit engine: proportional text widths
// ("i" 3, "W" 11, every other character 7 pixels; 15 pixels high), a 100 x 21
// client area, an in-memory clipboard and a scripted context menu. It records
// the private messages, the caret, the timer and the capture.
#pragma once

#include "controls/entrel/EntrelWindow.h"
#include "controls/entrel/MaskEditEngine.h"
#include "controls/entrel/TextEditEngine.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace entrel::testing {

class FakeHost : public EntrelWindow {
public:
    bool window = true;
    bool runTime = true;
    EngineRect client{0, 0, 100, 21};
    int changes = 0;
    int insertChanges = 0;
    std::vector<std::pair<unsigned, long>> commands; // before/after messages with their type
    long cancelFor = 0;                               // command type to cancel, 0 none
    int invalidations = 0;
    int scrolled = 0;
    bool caretExists = false;
    int caretW = 0, caretH = 0, caretX = -1, caretY = -1;
    std::map<int, int> timers; // id -> period
    bool captured = false;
    int focusRequests = 0;
    bool iBeam = false;
    std::optional<std::string> clipboard;
    bool clipboardFails = false;
    std::vector<MenuItem> lastMenu;
    int menuChoice = 0;
    std::string textWhenChanged; // the engine's text as the change handler saw it
    CTextEditEngine* engine = nullptr;

    bool hasWindow() const override { return window; }
    long sendMessage(unsigned message, long, long lParam) override
    {
        switch (message) {
        case WM_TEXTBOX_CHANGED:
            ++changes;
            if (engine)
                textWhenChanged = engine->GetText(false);
            return 0;
        case WM_TEXTBOX_INSERTCHANGED:
            ++insertChanges;
            return 0;
        case WM_TEXTBOX_BEFORECOMMAND:
            commands.emplace_back(message, lParam);
            return lParam == cancelFor ? 1 : 0;
        case WM_TEXTBOX_AFTERCOMMAND:
            commands.emplace_back(message, lParam);
            return 0;
        default:
            return 0;
        }
    }
    bool isRunTime() const override { return runTime; }
    EngineRect clientRect() const override { return client; }
    static int charWidth(unsigned char c) { return c == 'i' ? 3 : c == 'W' ? 11 : 7; }
    TextSize measureText(const std::string& ansi) const override
    {
        int w = 0;
        for (char c : ansi)
            w += charWidth(static_cast<unsigned char>(c));
        return {w, 15};
    }
    TextSize fontMetrics() const override { return {7, 15}; }
    int borderWidth() const override { return 1; }
    void invalidate() override { ++invalidations; }
    void scrollContents(int dx) override { scrolled += dx; }
    void createCaret(int w, int h) override
    {
        caretExists = true;
        caretW = w;
        caretH = h;
    }
    void destroyCaret() override { caretExists = false; }
    void showCaret() override {}
    void hideCaret() override {}
    void setCaretPos(int x, int y) override
    {
        caretX = x;
        caretY = y;
    }
    void setTimer(int id, int ms) override { timers[id] = ms; }
    void killTimer(int id) override { timers.erase(id); }
    void setCapture() override { captured = true; }
    void releaseCapture() override { captured = false; }
    void setFocus() override
    {
        ++focusRequests;
        if (engine)
            engine->OnSetFocus();
    }
    void setCursor(bool ib) override { iBeam = ib; }
    bool clipboardHasText() override { return clipboard.has_value(); }
    std::optional<std::string> clipboardText() override { return clipboard; }
    bool setClipboardText(const std::string& ansi) override
    {
        if (clipboardFails)
            return false;
        clipboard = ansi;
        return true;
    }
    int trackPopupMenu(const std::vector<MenuItem>& items, int, int) override
    {
        lastMenu = items;
        return menuChoice;
    }

    // EntrelWindow
    int hwnd = 0; // 0 until the test says the window exists
    int frameRepaints = 0;
    bool styles = true;
    std::optional<Colour> themeColour = 0x7A7A7A;
    std::vector<std::tuple<int, unsigned, long, long>> forwarded;
    std::vector<std::string> aboutBoxes;
    int windowHandle() const override { return window ? hwnd : 0; }
    void repaintFrame() override { ++frameRepaints; }
    bool visualStyles() const override { return styles; }
    std::optional<Colour> themeBorderColour(bool enabled) const override
    {
        if (!themeColour)
            return std::nullopt;
        return enabled ? *themeColour : 0xBFBFBF;
    }
    long forwardMessage(int h, unsigned message, long wParam, long lParam) override
    {
        forwarded.emplace_back(h, message, wParam, lParam);
        return 77;
    }
    void showAboutBox(const std::string& caption, const std::string& line) override
    {
        aboutBoxes.push_back(caption + "|" + line);
    }
    void fontChanged() override {}
    Colour highlightColour() const override { return 0x00D77800; }
    Colour greyTextColour() const override { return 0x006D6D6D; }
};

// An engine on a fake host, laid out and (optionally) focused.
struct EngineFixture {
    FakeHost host;
    std::unique_ptr<CTextEditEngine> engine;

    explicit EngineFixture(const std::string& mask = {}, int maxLength = 0, bool insert = true)
    {
        if (mask.empty())
            engine = std::make_unique<CTextEditEngine>(&host, insert, maxLength, false, false, 0, 1, '_');
        else
            engine = std::make_unique<CMaskEditEngine>(&host, insert, maxLength, false, false, 0, 1, '_', mask);
        host.engine = engine.get();
        engine->OnSize();
        host.changes = 0;
    }
    CTextEditEngine& operator*() { return *engine; }
    CTextEditEngine* operator->() { return engine.get(); }
};

// Plays keys on an engine: plain characters are typed; {Name} presses a key,
// with prefixes S- (Shift), C- (Ctrl) and A- (Alt): {Left}, {S-Right},
// {C-Right}, {Home}, {End}, {Ins}, {Del}, {BS}, {C-C}, {C-V}, {C-X}.
void play(CTextEditEngine& e, const std::string& keys);

} // namespace entrel::testing
