/*
 * Runs a tool window whose sliders set the zoom of its text control and the number of preview
 * characters. A zoom change acts on the control directly, while a changed character count is only
 * announced through an event for the owner to act on. LoadSaveSettings restores sliders, options
 * and placement on loading and writes them back on unloading. The loaded flag keeps the event
 * silent in between, and the layout is worked out again whenever the size or the visible options
 * change.
 */
#include "textserver/TXMagnifierFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraBas.h"

#include <cmath>
#include <optional>

namespace textserver {
namespace {

constexpr std::uint32_t kCurrentUser = 0x80000001u;

std::string settingsKey() { return std::string(kTextoraKey) + "TXMagnifierFrm"; }
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }

// The whole number at the start of a stored value (sign and digits, a
// fraction cut off); nullopt when the value is missing.
std::optional<long> storedNumber(const std::string& name)
{
    std::string text;
    if (TextoraBas::RegGetValue(kCurrentUser, settingsKey(), name, text) != 1)
        return std::nullopt;
    // "-12.7" gives -12. A value that exists but has no leading digits gives 0, not nullopt, so
    // the callers' defaults don't apply to it.
    const std::string t = base::Trim(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    long n = 0;
    // The limit stops the loop before a tenth digit: the largest result is 999999999, which fits a
    // 32-bit long. "1234567890" is read as 123456789.
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && n < 100000000)
        n = n * 10 + (t[i++] - '0');
    return negative ? -n : n;
}

void store(const std::string& name, long value)
{
    TextoraBas::RegSetValue(kCurrentUser, settingsKey(), name, std::to_string(value));
}

} // namespace

TXMagnifierFrm::TXMagnifierFrm() : Form("TXMagnifierFrm")
{
    setClientSize(3420, 3060);
    setBorderStyle(forms::vbSizableToolWindow);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // This caption and those of the two labels last only until Form_Load, which replaces them with
    // texts from the language resources and the current values.
    setCaption("Lupe");
    L.add(0, {1560, 1920, 2640, 255}).setCaption("Zoomfaktor");
    L.add(1, {1560, 2400, 2640, 255}).setCaption("Vorschau Zeichenanzahl");
    CmdOptions.setCaption("#");
    ZoomSlider.Change = [this] {
        const std::int32_t v = ZoomSlider.Value();
        // The slider starts at 0, but only 11 to 400 reach the control; lower positions leave its
        // zoom and the captions as they were.
        if (v <= 400 && v > 10) {
            TX.setZoom(static_cast<std::int16_t>(v));
            UpdateZoomCaption();
            ArrangeControls();
        }
    };
    NumCharsSlider.Click = [this] { UpdatePreviewCharsCaption(); };
    CmdOptions.Click = [this] { SetOptionsVisible(!m_bShowOptions); };
}

void TXMagnifierFrm::Form_Load()
{
    // Has to be false before the settings are read, because UpdatePreviewCharsCaption would
    // otherwise report the restored value as a change made by the user.
    m_bLoaded = false;
    m_bShowOptions = true;
    closedByUser_ = false;
    // The ranges are set before LoadSaveSettings gives the sliders their values, so that a stored
    // value meets the range it was limited to.
    ZoomSlider.setMin(0);
    ZoomSlider.setMax(400);
    ZoomSlider.setTickFrequency(50);
    NumCharsSlider.setMin(10);
    NumCharsSlider.setMax(100);
    NumCharsSlider.setTickFrequency(10);
    CmdOptions.setCaption("");
    LoadSaveSettings(false);
    UpdateZoomCaption();
    UpdatePreviewCharsCaption();
    TX.setText("");
    m_bLoaded = true;
}

void TXMagnifierFrm::Form_Activate() { setTopMost(true); }

void TXMagnifierFrm::Form_Resize() { ArrangeControls(); }

void TXMagnifierFrm::Form_QueryUnload(std::int16_t&, std::int16_t UnloadMode)
{
    // Runs before Form_Unload, which no longer learns the reason for closing; the flag carries it
    // over. Unloading from code leaves it false.
    closedByUser_ = UnloadMode == forms::vbFormControlMenu;
}

void TXMagnifierFrm::Form_Unload(std::int16_t&)
{
    // The settings are saved first, while the sliders and the window still have their last values.
    LoadSaveSettings(true);
    m_bLoaded = false;
    if (closedByUser_) {
        // The flag is cleared before the event is raised, so the handler finds the closing already
        // dealt with. The event comes only after the close box was used; an owner that unloads the
        // window itself isn't called back.
        closedByUser_ = false;
        if (OnMagnifierFormClosed)
            OnMagnifierFormClosed();
    }
}

// The zoom also goes into the window title, as in "(300 %)", so it can still be read when the
// options and their label are hidden.
void TXMagnifierFrm::UpdateZoomCaption()
{
    const std::string v = std::to_string(ZoomSlider.Value());
    setCaption(T(25885) + " (" + v + " %)");
    L[0].setCaption(T(17115) + " (" + v + " %)");
}

void TXMagnifierFrm::UpdatePreviewCharsCaption()
{
    L[1].setCaption(T(25890) + " (" + std::to_string(NumCharsSlider.Value()) + ")");
    // Calls made while loading update the label but raise no event.
    if (m_bLoaded && OnOptionsChanged)
        OnOptionsChanged();
}

void TXMagnifierFrm::SetOptionsVisible(bool bShow)
{
    m_bShowOptions = bShow;
    // The two symbols stand for fewer and more details.
    CmdOptions.setCaption(bShow ? "\xc2\xab" : "\xc2\xbb");
    CmdOptions.setToolTipText(T(bShow ? 25895 : 25900));
    L[0].setVisible(bShow);
    L[1].setVisible(bShow);
    ZoomSlider.setVisible(bShow);
    NumCharsSlider.setVisible(bShow);
    // The layout depends on m_bShowOptions, so it must follow the change: hiding the options gives
    // their room to the text control, and showing them takes it back.
    ArrangeControls();
}

// Lays out from the bottom edge upwards: the sliders first, their labels above them, and the text
// control in what remains. Later positions are computed from controls already moved, so the order
// of the moves matters.
void TXMagnifierFrm::ArrangeControls()
{
    try {
        const double SW = ScaleWidth(), SH = ScaleHeight();
        const double W = CmdOptions.Width(), H = CmdOptions.Height();
        if (m_bShowOptions) {
            // A slider is 2500 twips wide if the button still fits beside it, otherwise it shrinks
            // with the window. With a button of 315, a width of 3000 gives 2500 and a width of
            // 2800 gives 2800 - 100 - 315 = 2385.
            const double SLW = W + 2600 < SW ? 2500 : SW - 100 - W;
            NumCharsSlider.Move(50, SH - 1.2 * NumCharsSlider.Height(), SLW, NumCharsSlider.Height());
            L[1].Move(50, NumCharsSlider.Top() - L[1].Height(), NumCharsSlider.Width(), L[1].Height());
            // Side by side, the sliders need 50 + 2500 + 100 + 2500 = 5150 twips plus the button;
            // in a narrower window the zoom slider goes above the other one.
            if (W + 5150 < SW) {
                ZoomSlider.Move(NumCharsSlider.Left() + NumCharsSlider.Width() + 100, NumCharsSlider.Top(),
                                NumCharsSlider.Width(), NumCharsSlider.Height());
                L[0].Move(ZoomSlider.Left(), L[1].Top(), L[1].Width(), L[1].Height());
            } else {
                ZoomSlider.Move(50, L[1].Top() - 1.2 * ZoomSlider.Height(), SLW, ZoomSlider.Height());
                L[0].Move(50, ZoomSlider.Top() - L[0].Height(), ZoomSlider.Width(), L[0].Height());
            }
            CmdOptions.Move(SW - 50 - W, L[0].Top());
            // In both arrangements no option control lies higher than L[0], so its top limits the
            // text control. The test keeps the height positive; in a window too low the control
            // keeps its previous height.
            if (L[0].Top() > 50)
                TX.setHeight(L[0].Top() - 50);
        } else {
            CmdOptions.Move(SW - 50 - W, SH - H - 50);
            if (CmdOptions.Top() > 50)
                TX.setHeight(CmdOptions.Top() - 50);
        }
        TX.setWidth(SW);
    } catch (const base::RuntimeError&) {
        // A window too small keeps what could be placed.
    }
}

void TXMagnifierFrm::LoadSaveSettings(bool bSave)
{
    const double screenW = forms::Screen().Width(), screenH = forms::Screen().Height();
    if (bSave) {
        store("Zoom", ZoomSlider.Value());
        store("NumPreviewChars", NumCharsSlider.Value());
        // Loading takes any number other than 0 as shown, and a missing value as shown too.
        store("ShowOptions", m_bShowOptions ? -1 : 0);
        store("Top", std::lround(Top()));
        store("Left", std::lround(Left()));
        store("Width", std::lround(Width()));
        store("Height", std::lround(Height()));
        return;
    }
    const long zoom = storedNumber("Zoom").value_or(300);
    // Stored values are forced into the range: 5 becomes 10 and 900 becomes 400.
    ZoomSlider.setValue(static_cast<std::int32_t>(zoom < 10 ? 10 : zoom > 400 ? 400 : zoom));
    const long chars = storedNumber("NumPreviewChars").value_or(20);
    NumCharsSlider.setValue(static_cast<std::int32_t>(chars < 10 ? 10 : chars > 100 ? 100 : chars));
    const auto show = storedNumber("ShowOptions");
    SetOptionsVisible(!show.has_value() || *show != 0);
    // A position off the screen, for example after a change to a smaller resolution, falls back to
    // its default. A size is treated differently: one that is too large is cut to the screen, and
    // only a negative one gets the default of 3000.
    double top = 0.3 * screenH, left = 0.7 * screenW, width = 3000, height = 3000;
    if (const auto t = storedNumber("Top"))
        top = *t >= 0 && *t <= screenH ? static_cast<double>(*t) : 0.3 * screenH;
    if (const auto l = storedNumber("Left"))
        left = *l >= 0 && *l <= screenW ? static_cast<double>(*l) : 0.7 * screenW;
    if (const auto w = storedNumber("Width"))
        width = *w > screenW ? screenW : *w < 0 ? 3000 : static_cast<double>(*w);
    if (const auto h = storedNumber("Height"))
        height = *h > screenH ? screenH : *h < 0 ? 3000 : static_cast<double>(*h);
    Move(left, top, width, height);
}

} // namespace textserver
