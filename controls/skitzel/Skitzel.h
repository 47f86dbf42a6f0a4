// Skitzel on the forms runtime: the drawing control's window. It owns the
// CSkitzelCtrl and is its window: mouse, key, size, scroll, timer and the
// drawing bar messages reach the control through SendMessage on hWnd(),
// painting goes to the control's OnDraw. Hosts are always in user mode.
#pragma once

#include "controls/skitzel/SkitzelCtrl.h"
#include "platform/forms/CustomControl.h"

#include <memory>

namespace skitzel {

class CToolWindow;

// The static text of the control's property page.
inline constexpr const char* propertyPageText =
    "ZU ERLEDIGEN: Steuerelemente zum Bearbeiten der Eigenschaften von Skitzel Control in "
    "dieses Dialogfeld platzieren.";

class Skitzel : public forms::CustomControl, private SkitzelWindow {
public:
    Skitzel(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Skitzel() override;
    // The container's Properties verb: the property page, modal.
    void OnProperties();
    // The open tool window, nullptr when none.
    CToolWindow* toolWindowForm() const;
    std::string_view TypeName() const override { return "Skitzel"; }

    CSkitzelCtrl& ctrl() { return ctrl_; }
    const CSkitzelCtrl& ctrl() const { return ctrl_; }

    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // The cursor name last set by the control ("arrow", "cross", ...).
    const std::string& cursorName() const { return cursor_; }

private:
    // SkitzelWindow
    std::int32_t windowHandle() const override { return hWnd(); }
    int clientWidth() const override { return CustomControl::clientWidth(); }
    int clientHeight() const override { return CustomControl::clientHeight(); }
    void invalidate(const gfx::Rect& r) override;
    void invalidateAll() override { Invalidate(); }
    std::intptr_t sendMessage(std::int32_t hwnd, std::uint32_t msg, std::intptr_t wParam,
                              std::intptr_t lParam) override;
    void setCursor(const std::string& name) override;
    void captureMouse(int marginLeft, int marginTop) override;
    void releaseMouse() override;
    void setTimer(unsigned id, unsigned ms) override;
    void killTimer(unsigned id) override;
    bool keyDown(int virtualKey) const override;
    std::uint16_t registerClipboardFormat(const std::string& name) override;
    bool clipboardHasFormat(std::uint16_t format) override;
    std::optional<std::vector<std::uint8_t>> clipboardData(std::uint16_t format) override;
    void setClipboardData(std::uint16_t format, const std::vector<std::uint8_t>& bytes) override;
    std::int32_t trackPopupMenu(const std::string& name, const std::vector<forms::PopupItem>& items, int x,
                                int y) override;
    int pickColor(std::uint32_t& color) override;
    int logPixelsY() const override;
    ToolWindowAccess* openToolWindow(const gfx::Rect& client) override;
    void closeToolWindow(ToolWindowAccess* window) override;
    void moveToolWindow(ToolWindowAccess* window, const gfx::Rect& client) override;
    void placeToolWindow(const gfx::Rect& client);
    int runTextDialog(TextDialogData& data) override;
    int runGridDialog(int& gridX, int& gridY, int& snap) override;
    int choosePicture(std::string& path, bool& originalSize) override;
    int messageBox(const std::string& text, const std::string& caption, bool withCancel) override;
    void setWaitCursor(bool on) override;

    std::unique_ptr<CToolWindow> toolWindow_;
    CSkitzelCtrl ctrl_;
    std::string cursor_ = "arrow";
    int marginLeft_ = 0;
    int marginTop_ = 0;
};

inline constexpr const char* progIdSkitzel = "SKITZEL.SkitzelCtrl.1";
inline constexpr const char* clsidSkitzel = "{1620332C-2934-4FBD-A4CD-9B98BB435B7C}";
inline constexpr const char* progIdSkitzelPropPage = "SKITZEL.SkitzelPropPage.1";

// Self-registration of the library: the control and its property page;
// 0, SELFREG_E_TYPELIB or SELFREG_E_CLASS.
std::int32_t DllRegisterServer(const std::string& serverPath);
std::int32_t DllUnregisterServer();

} // namespace skitzel
