// The Entrel control: a single-line text box whose every editing, selection
// and painting decision is its edit engine's (TextEditEngine.h). This class
// is what the hosts see: the properties with their checks (errors 380 and
// 383), the events, persistence, the engine's life cycle and how properties
// reach it. It sits on an EntrelWindow, which the forms adapter (Entrel.h)
// or a test provides.
//
// Texts at this boundary are UTF-8; the engine holds ANSI, converted here.
// Property assignments that arrive before the window exists are stored and
// take effect when the engine is built at window creation.
#pragma once

#include "controls/PropertyBag.h"
#include "controls/entrel/EntrelWindow.h"
#include "controls/entrel/TextEditEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx {
class Canvas;
struct Rect;
} // namespace gfx

namespace entrel {

enum OverwritePasteMode : std::int16_t { OPM_Excel = 0, OPM_V2003 = 1 };

// The control's font, as its stock Font property holds it.
struct EntrelFont {
    std::string name = "MS Sans Serif";
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    friend bool operator==(const EntrelFont&, const EntrelFont&) = default;
};

// DISPIDs of the properties with predefined values.
inline constexpr int DISPID_Appearance = 1;
inline constexpr int DISPID_BorderStyle = 2;
inline constexpr int DISPID_Justification = 7;
inline constexpr int DISPID_VerticalAlign = 8;

class CEntrelCtrl : private EngineHost {
public:
    // window must outlive the control.
    explicit CEntrelCtrl(EntrelWindow& window);
    ~CEntrelCtrl() override;
    CEntrelCtrl(const CEntrelCtrl&) = delete;
    CEntrelCtrl& operator=(const CEntrelCtrl&) = delete;

    // Live controls in this process.
    static int liveControls();

    // --- life cycle ---------------------------------------------------------
    // The persisted defaults of a new control.
    void OnResetState();
    // Loads or saves the properties (version 1.0), after the standard entries.
    void DoPropExchange(controls::PropertyBag& bag, bool loading);
    // WM_CREATE: builds the engine and applies the stored text.
    void OnCreate();
    // WM_DESTROY.
    void OnDestroy();
    CTextEditEngine* engine() { return engine_.get(); }
    const CTextEditEngine* engine() const { return engine_.get(); }
    // Set by every change that the container should save.
    bool isModified() const { return modified_; }
    void setModified(bool v) { modified_ = v; }

    // --- properties -----------------------------------------------------------
    std::int16_t Appearance() const { return appearance_; }
    void setAppearance(std::int16_t v);
    std::int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(std::int16_t v);
    std::int16_t MaxLength() const { return maxLength_; }
    void setMaxLength(std::int16_t v);
    const std::string& Mask() const { return mask_; }
    void setMask(const std::string& mask);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool v);
    bool UseFillChar() const { return useFillChar_; }
    void setUseFillChar(bool v);
    std::int16_t Justification() const { return justification_; }
    void setJustification(std::int16_t v);
    std::int16_t VerticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(std::int16_t v);
    std::string Text() const;
    void setText(const std::string& text);
    std::int32_t SelStart() const;
    void setSelStart(std::int32_t v);
    std::int32_t SelLength() const;
    void setSelLength(std::int32_t v);
    std::string SelText() const;
    void setSelText(const std::string& text);
    bool Insert() const { return insert_; }
    void setInsert(bool v);
    std::uint32_t ForeColor() const { return foreColor_; }
    void setForeColor(std::uint32_t c);
    const std::string& FillChar() const { return fillChar_; }
    void setFillChar(const std::string& c);
    bool AutoUpdate() const { return autoUpdate_; }
    void setAutoUpdate(bool v) { autoUpdate_ = v; }
    std::string RawData() const;
    void setRawData(const std::string& raw);
    // The window while it exists, else 0; assigning raises error 383.
    std::int32_t hWnd() const { return window_.windowHandle(); }
    [[noreturn]] void setHWnd(std::int32_t);
    const std::string& PasswordChar() const { return passwordChar_; }
    void setPasswordChar(const std::string& c);
    bool HideSelection() const { return hideSelection_; }
    void setHideSelection(bool v) { hideSelection_ = v; }
    bool FocusSelect() const { return focusSelect_; }
    void setFocusSelect(bool v) { focusSelect_ = v; }
    bool ContextMenu() const { return contextMenu_; }
    void setContextMenu(bool v);
    std::int16_t OverwritePasteModeValue() const { return overwritePasteMode_; }
    // Values other than 0 and 1 are kept here and ignored by the engine.
    void setOverwritePasteMode(std::int16_t v);
    // Stock properties.
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t c);
    const EntrelFont& Font() const { return font_; }
    void setFont(const EntrelFont& f);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool v);

    // --- methods ----------------------------------------------------------------
    void AboutBox();
    void Refresh();
    // 0 removes the wheel buddy.
    void SetMouseWheelBuddyHWnd(std::int32_t hwnd) { wheelBuddy_ = hwnd; }

    // Predefined values of Appearance, BorderStyle, Justification and
    // VerticalAlign for property browsers; empty for other DISPIDs.
    static std::vector<std::pair<std::string, std::int32_t>> predefinedValues(int dispid);
    // The entry of the property's current value, "" for any other value.
    std::string displayString(int dispid) const;

    // The stock border style and appearance that BorderStyle and Appearance
    // map onto: a flat single line, or a sunken edge.
    bool stockBorder() const { return stockBorder_; }
    bool stockAppearance() const { return stockAppearance_; }
    // Pixels of frame on each side of the client area.
    int frameWidth() const;

    // --- events ------------------------------------------------------------------
    std::function<void()> Change;
    std::function<void()> InsertChange;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(std::int16_t& KeyCode, std::int16_t Shift)> KeyDown;
    std::function<void(std::int16_t& KeyAscii)> KeyPress;
    std::function<void(std::int16_t& KeyCode, std::int16_t Shift)> KeyUp;
    std::function<void(std::int16_t Button, std::int16_t Shift, int x, int y)> MouseDown;
    std::function<void(std::int16_t Button, std::int16_t Shift, int x, int y)> MouseMove;
    std::function<void(std::int16_t Button, std::int16_t Shift, int x, int y)> MouseUp;
    std::function<void(std::int16_t Shift, std::int16_t Delta)> MouseWheel;
    std::function<void(std::int32_t CommandType, std::int16_t& Cancel)> BeforeContextMenuCommand;
    std::function<void(std::int32_t CommandType)> AfterContextMenuCommand;

    // --- window messages -----------------------------------------------------------
    // The private messages of the engine (0x401 to 0x404); WM_SETTEXT with
    // lParam a UTF-8 const char*. Others answer 0.
    long WindowProc(unsigned message, long wParam, long lParam);
    // Key flow: KeyDown, and the engine when KeyCode is still not 0.
    // The key code after the KeyDown handlers (0: swallowed).
    std::int16_t onKeyDown(std::int16_t keyCode, std::int16_t shift);
    // KeyPress, and the engine types KeyAscii (ANSI) when still not 0.
    void onChar(std::int16_t keyAscii);
    void onKeyUp(std::int16_t keyCode, std::int16_t shift);
    // Mouse in client pixels; button 1 left, 2 right.
    void onMouseDown(std::int16_t button, std::int16_t shift, int x, int y);
    void onMouseMove(std::int16_t button, std::int16_t shift, int x, int y);
    void onMouseUp(std::int16_t button, std::int16_t shift, int x, int y);
    void onDblClick();
    // Wheel: keyState the MK_ flags, delta in multiples of 120. Sent on to
    // the wheel buddy when one is set (its answer returned), else raises
    // MouseWheel and answers 0.
    long onMouseWheel(int keyState, int delta);
    void onSetFocus();
    void onKillFocus();
    void onSize();
    void onTimer(int id);
    bool onSetCursor(int hitTest);
    // WM_CONTEXTMENU at a screen point: the menu, then the chosen command.
    void onContextMenu(int screenX, int screenY);
    // WM_COMMAND of a menu id; repaints when AutoUpdate.
    void onCommand(int id);

    // --- painting ----------------------------------------------------------------------
    // Paints the client area's invalid part (client pixels in the canvas's
    // current mapping), double-buffered.
    void OnDraw(gfx::Canvas& canvas, const gfx::Rect& invalid);
    // Paints the frame over the whole window rectangle (0, 0, width, height);
    // false when the platform's default frame is to be drawn instead.
    bool OnNcPaint(gfx::Canvas& canvas, int width, int height);

private:
    // EngineHost, forwarded to the window; private messages come back here.
    bool hasWindow() const override { return !building_ && window_.hasWindow(); }
    long sendMessage(unsigned message, long wParam, long lParam) override
    {
        return WindowProc(message, wParam, lParam);
    }
    bool isRunTime() const override { return window_.isRunTime(); }
    EngineRect clientRect() const override { return window_.clientRect(); }
    TextSize measureText(const std::string& ansi) const override { return window_.measureText(ansi); }
    TextSize fontMetrics() const override { return window_.fontMetrics(); }
    int borderWidth() const override { return window_.borderWidth(); }
    void invalidate() override { window_.invalidate(); }
    void scrollContents(int dx) override { window_.scrollContents(dx); }
    void createCaret(int w, int h) override { window_.createCaret(w, h); }
    void destroyCaret() override { window_.destroyCaret(); }
    void showCaret() override { window_.showCaret(); }
    void hideCaret() override { window_.hideCaret(); }
    void setCaretPos(int x, int y) override { window_.setCaretPos(x, y); }
    void setTimer(int id, int ms) override { window_.setTimer(id, ms); }
    void killTimer(int id) override { window_.killTimer(id); }
    void setCapture() override { window_.setCapture(); }
    void releaseCapture() override { window_.releaseCapture(); }
    void setFocus() override { window_.setFocus(); }
    void setCursor(bool iBeam) override { window_.setCursor(iBeam); }
    bool clipboardHasText() override { return window_.clipboardHasText(); }
    std::optional<std::string> clipboardText() override { return window_.clipboardText(); }
    bool setClipboardText(const std::string& ansi) override { return window_.setClipboardText(ansi); }
    int trackPopupMenu(const std::vector<MenuItem>& items, int x, int y) override
    {
        return window_.trackPopupMenu(items, x, y);
    }

    void buildEngine();
    void applyBorder();
    void repaintIfAutoUpdate();
    [[noreturn]] void invalidValue(const char* property);

    EntrelWindow& window_;
    std::unique_ptr<CTextEditEngine> engine_;
    bool building_ = false; // the engine being built reports nothing
    bool modified_ = false;

    std::int16_t appearance_ = 1;
    std::int16_t borderStyle_ = 1;
    std::int16_t maxLength_ = 0;
    std::string mask_;
    bool readOnly_ = false;
    bool useFillChar_ = false;
    std::int16_t justification_ = 0;
    std::int16_t verticalAlign_ = 1;
    bool insert_ = true;
    std::string storedText_; // Text before the engine exists
    std::uint32_t foreColor_ = 0;
    std::string fillChar_ = "_";
    bool autoUpdate_ = true;
    std::int32_t wheelBuddy_ = 0;
    std::string passwordChar_;
    bool hideSelection_ = false;
    bool focusSelect_ = false;
    bool contextMenu_ = true;
    std::int16_t overwritePasteMode_ = OPM_Excel;
    std::uint32_t backColor_ = 0xFFFFFF;
    EntrelFont font_;
    bool enabled_ = true;
    bool stockBorder_ = false;
    bool stockAppearance_ = true;
    bool leftPressed_ = false; // a left press on the control awaits its release (Click)
};

} // namespace entrel
