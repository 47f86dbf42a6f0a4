// The drawing control's window on the forms runtime.
#include "controls/skitzel/Skitzel.h"

#include "controls/ControlRegistration.h"
#include "controls/PropertyPage.h"
#include "controls/skitzel/Dialogs.h"
#include "controls/skitzel/ToolWindow.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Backend.h"

#include <cmath>

#include <algorithm>
#include <map>

namespace skitzel {

namespace {
// Connects the drawing control's logic to a real window of the forms runtime. Messages arrive in
// WindowProc, which passes them to ctrl_ and then, for most of them, to the base class. In the
// other direction ctrl_ calls back through the SkitzelWindow interface for the cursor, mouse
// capture, timer, clipboard, dialogs and tool window. Dialog results come back as numbers, with 1
// for OK and 2 for cancel where this code picks them itself.
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
} // namespace

// ctrl_ gets a reference to this object while it is still being built. cursor_ and the margins are
// declared after ctrl_, so the control's constructor must not call back into the window.
Skitzel::Skitzel(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry), ctrl_(static_cast<SkitzelWindow&>(*this))
{
}

// Unloading happens here, in the destructor body, while ctrl_ and toolWindow_ both still exist.
Skitzel::~Skitzel()
{
    if (toolWindow_ && toolWindow_->isLoaded()) forms::Unload(*toolWindow_);
}

void Skitzel::OnProperties()
{
    controls::ShowPropertyPage(propertyPageText);
}

CToolWindow* Skitzel::toolWindowForm() const
{
    return toolWindow_ && toolWindow_->isLoaded() ? toolWindow_.get() : nullptr;
}

// There is one tool window at a time: a loaded one is unloaded before the new one takes its place.
// It is placed before it is shown. The returned pointer stays owned by toolWindow_, so it ends
// with the next call or with this object.
ToolWindowAccess* Skitzel::openToolWindow(const gfx::Rect& client)
{
    if (toolWindow_ && toolWindow_->isLoaded()) forms::Unload(*toolWindow_);
    toolWindow_ = std::make_unique<CToolWindow>(hWnd());
    placeToolWindow(client);
    try {
        toolWindow_->Show(forms::vbModeless, &form());
    } catch (const base::RuntimeError&) {
        // No window while a modal form is shown: the control reports it not made.
        toolWindow_.reset();
        return nullptr;
    }
    return toolWindow_.get();
}

// The rectangle comes in client pixels, while the form is sized and moved in twips. At 15 twips
// per pixel, a 150 by 300 window becomes 2250 by 4500. Without a screen origin the client position
// is used as it is.
void Skitzel::placeToolWindow(const gfx::Rect& client)
{
    const double tx = forms::Screen().TwipsPerPixelX();
    const double ty = forms::Screen().TwipsPerPixelY();
    int sx = client.left, sy = client.top;
    if (const auto origin = forms::ScreenOrigin(*this)) {
        sx += origin->x;
        sy += origin->y;
    }
    toolWindow_->setClientSize(client.width() * tx, client.height() * ty);
    toolWindow_->Move(sx * tx, sy * ty);
}

// A pointer to an earlier tool window does nothing. Closing unloads the form but keeps the object,
// which is why toolWindowForm asks isLoaded as well.
void Skitzel::closeToolWindow(ToolWindowAccess* window)
{
    if (toolWindow_ && window == toolWindow_.get() && toolWindow_->isLoaded()) forms::Unload(*toolWindow_);
}

void Skitzel::moveToolWindow(ToolWindowAccess* window, const gfx::Rect& client)
{
    if (toolWindow_ && window == toolWindow_.get()) placeToolWindow(client);
}

// The caller's data is written back after OK alone; with any other result it keeps its old values.
int Skitzel::runTextDialog(TextDialogData& d)
{
    CMyFontDialog dlg;
    dlg.m_lf = d.font;
    dlg.m_color = d.color;
    dlg.SetAlignment(d.alignment);
    dlg.SetAutoSize(d.autoSize);
    dlg.SetText(d.text);
    dlg.SetTextEnabled(d.textEnabled);
    const int result = dlg.DoModal();
    if (result != IDOK) return result;
    d.font = dlg.m_lf;
    d.color = dlg.m_color;
    d.alignment = dlg.GetAlignment();
    d.autoSize = dlg.GetAutoSize();
    d.text = dlg.GetText();
    return result;
}

int Skitzel::runGridDialog(int& gridX, int& gridY, int& snap)
{
    CGridDialog dlg;
    dlg.m_nSpacingX = gridX;
    dlg.m_nSpacingY = gridY;
    dlg.m_nSnapInOut = snap;
    const int result = dlg.DoModal();
    if (result != IDOK) return result;
    gridX = dlg.m_nSpacingX;
    gridY = dlg.m_nSpacingY;
    snap = dlg.m_nSnapInOut;
    return result;
}

// Unlike the text and grid dialogs, this writes both outputs whatever the result, so the caller
// has to look at the result before using the path.
int Skitzel::choosePicture(std::string& path, bool& originalSize)
{
    const PictureChoice c = ChoosePictureFile();
    path = c.path;
    originalSize = c.originalSize;
    return c.result;
}

int Skitzel::messageBox(const std::string& text, const std::string& caption, bool withCancel)
{
    const auto answer = forms::MsgBox(text, (withCancel ? forms::vbOKCancel : forms::vbOKOnly) | forms::vbExclamation,
                                      caption);
    return answer == forms::vbOK ? 1 : 2;
}

// Switching the wait cursor off shows the arrow and leaves cursor_ alone, so cursorName still
// gives the name last set through setCursor.
void Skitzel::setWaitCursor(bool on) { setMousePointer(on ? forms::vbHourglass : forms::vbArrow); }

forms::LRESULT Skitzel::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_MOUSEMOVE:
    case forms::WM_LBUTTONDOWN:
    case forms::WM_LBUTTONUP:
    case forms::WM_LBUTTONDBLCLK: {
        // The pointer cannot be confined here: the handled positions are.
        forms::LPARAM l = lParam;
        // While captured, positions are held between the margin and the last client pixel: with
        // margin 22 and width 400, -5 becomes 22 and 450 becomes 399. The inner max keeps the
        // upper limit from falling below the lower one in a tiny window, which std::clamp does not
        // allow.
        if (hasCapture()) {
            const int x = std::clamp(forms::GET_X_LPARAM(lParam), marginLeft_, std::max(marginLeft_, clientWidth() - 1));
            const int y = std::clamp(forms::GET_Y_LPARAM(lParam), marginTop_, std::max(marginTop_, clientHeight() - 1));
            l = forms::MAKELPARAM(x, y);
        }
        ctrl_.WindowProc(msg, wParam, l);
        // A disabled control ends the message here, so the base class does not see the mouse.
        if (!ctrl_.m_bEnabled) return 0;
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    }
    case forms::WM_KEYDOWN:
        ctrl_.WindowProc(msg, wParam, lParam);
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_SIZE:
    case forms::WM_TIMER:
    case forms::WM_HSCROLL:
    case forms::WM_VSCROLL:
        ctrl_.WindowProc(msg, wParam, lParam);
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_DESTROY:
        // Runs before the base class handles the message, so the control can still stop its timer
        // and release the mouse.
        ctrl_.OnDestroy();
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_CONTEXTMENU:
        ctrl_.OnContextMenu(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam));
        return 0;
    default:
        // The drawing bar messages are recognized by their number range, so one added outside
        // these two ends would not reach the control.
        if (msg >= DBM_TOOL && msg <= DBM_DIMENSIONTEXT) return ctrl_.WindowProc(msg, wParam, lParam);
        return forms::CustomControl::WindowProc(msg, wParam, lParam);
    }
}

void Skitzel::OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty)
{
    ctrl_.OnDraw(canvas, {dirty.left, dirty.top, dirty.right, dirty.bottom});
}

void Skitzel::invalidate(const gfx::Rect& r) { Invalidate(forms::PixelRect{r.left, r.top, r.right, r.bottom}); }

std::intptr_t Skitzel::sendMessage(std::int32_t hwnd, std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam)
{
    return forms::SendMessage(hwnd, msg, wParam, lParam);
}

void Skitzel::setCursor(const std::string& name)
{
    static const std::map<std::string, std::int16_t> pointers = {
        {"arrow", forms::vbArrow},       {"cross", forms::vbCrosshair}, {"sizeall", forms::vbSizeAll},
        {"sizenwse", forms::vbSizeNWSE}, {"sizens", forms::vbSizeNS},   {"sizenesw", forms::vbSizeNESW},
        {"sizewe", forms::vbSizeWE},     {"point", forms::vbCrosshair},
    };
    // The name is kept even when the table lacks it and the arrow is shown instead.
    cursor_ = name;
    const auto it = pointers.find(name);
    setMousePointer(it != pointers.end() ? it->second : forms::vbArrow);
}

void Skitzel::captureMouse(int marginLeft, int marginTop)
{
    marginLeft_ = marginLeft;
    marginTop_ = marginTop;
    SetCapture();
}

void Skitzel::releaseMouse()
{
    // endCapture can run twice for one button release, as with the text field tool, so a missing
    // capture is normal here.
    if (hasCapture()) ReleaseCapture();
}

void Skitzel::setTimer(unsigned id, unsigned ms) { forms::SetTimer(hWnd(), id, ms); }
void Skitzel::killTimer(unsigned id) { forms::KillTimer(hWnd(), id); }

bool Skitzel::keyDown(int vk) const
{
    // The runtime knows Shift as one key: a held Shift counts as the left
    // one unless the right one is known to be down.
    if (vk == VK_LSHIFT)
        return forms::GetKeyState(VK_LSHIFT) < 0 ||
               (forms::GetKeyState(forms::vbKeyShift) < 0 && forms::GetKeyState(VK_RSHIFT) >= 0);
    return forms::GetKeyState(vk) < 0;
}

std::uint16_t Skitzel::registerClipboardFormat(const std::string& name)
{
    return forms::RegisterClipboardFormat(name);
}

bool Skitzel::clipboardHasFormat(std::uint16_t format) { return forms::Clipboard().GetFormat(format); }

std::optional<std::vector<std::uint8_t>> Skitzel::clipboardData(std::uint16_t format)
{
    return forms::Clipboard().GetData(format);
}

void Skitzel::setClipboardData(std::uint16_t format, const std::vector<std::uint8_t>& bytes)
{
    // Clearing first leaves this one format on the clipboard; a second call replaces the first.
    forms::Clipboard().Clear();
    forms::Clipboard().SetData(format, bytes);
}

std::int32_t Skitzel::trackPopupMenu(const std::string& name, const std::vector<forms::PopupItem>& items, int x,
                                     int y)
{
    return forms::TrackPopupMenu(*this, name, items, x, y);
}

// Returns 1 with the new colour, or 2 with color unchanged. The flag makes the dialog start from
// the colour passed in.
int Skitzel::pickColor(std::uint32_t& color)
{
    forms::DialogRequest r;
    r.kind = forms::DialogKind::Color;
    r.color = color;
    r.flags = forms::cdlCCRGBInit;
    forms::backend().commonDialog(r);
    if (!r.ok) return 2;
    color = r.color;
    return 1;
}

int Skitzel::logPixelsY() const
{
    // An inch has 1440 twips, so 15 twips per pixel give 96 and 12 give 120.
    return static_cast<int>(std::lround(1440.0 / forms::Screen().TwipsPerPixelY()));
}

namespace {
// Registering and unregistering both take their ids from here, so a change applies to both.
controls::LibraryRegistration registration(const std::string& serverPath)
{
    return controls::controlLibrary(serverPath, "Skitzel", "{EDE52850-1D86-4437-A9EF-DBCDA3E87FAE}",
                                    clsidSkitzel, progIdSkitzel,
                                    "{7C345A9B-0087-11D4-8B77-0080ADA77FA7}", progIdSkitzelPropPage);
}
} // namespace

std::int32_t DllRegisterServer(const std::string& serverPath)
{
    return controls::registerLibrary(registration(serverPath));
}

std::int32_t DllUnregisterServer() { return controls::unregisterLibrary(registration({})); }

} // namespace skitzel
