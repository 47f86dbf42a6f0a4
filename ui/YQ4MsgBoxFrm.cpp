// The message box of the dialog parameter block and its layout.
#include "ui/YQ4MsgBoxFrm.h"

#include "core/DlgParameter.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/addon/Addon.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"

#include <algorithm>

namespace ui {

// Shows a message with up to three buttons and keeps the index of the one pressed. All inputs come
// from the shared DlgParameter block, so the caller fills that block before the form loads.
// Form_Load copies the values, resets the block, hides buttons without a caption and computes the
// window from the label and the buttons left. Clicks and Esc store button_ and hide the form, so
// pButton can be read before it is unloaded.
YQ4MsgBoxFrm::YQ4MsgBoxFrm() : Form("YQ4MsgBoxFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(4965, 2010);
    L1.setAlignment(forms::vbCenter);
    forms::Font f;
    f.Name = "MS Sans Serif";
    f.Size = 8.25;
    L1.setFont(f);
    const forms::Geometry g[3] = {{300, 1440, 1335, 315}, {1800, 1440, 1395, 315}, {3360, 1440, 1335, 315}};
    for (std::int16_t i = 0; i < 3; ++i)
        Cmd.add(i, g[i]).setTabIndex(i);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        button_ = index;
        Hide();
    });
}

void YQ4MsgBoxFrm::Form_Load()
{
    using core::DlgParameter;
    // Set first, so that a box closed without a button press answers -1.
    button_ = -1;
    setCaption(base::CStr(DlgParameter(1)));
    std::string message = addon::QPTrim(base::CStr(DlgParameter(2)));
    // A message that does not end in a line break gets one. The size test comes first because
    // size() - 2 would wrap around for a shorter text and make compare throw.
    if (message.size() < 2 || message.compare(message.size() - 2, 2, "\r\n") != 0)
        message += "\r\n";
    L1.setCaption(message);
    // Slots 3 to 5 are the captions of buttons 0 to 2; an empty one removes its button further
    // down.
    for (std::int16_t i = 0; i < 3; ++i)
        Cmd(i).setCaption(base::CStr(DlgParameter(3 + i)));
    std::string fontName = DlgParameter(6).isNull() ? std::string() : base::CStr(DlgParameter(6));
    // Null becomes 7, which the limit of 2 below turns into 2 like any larger value; 0 and 1 pass
    // unchanged.
    std::int16_t alignment = DlgParameter(7).isNull() ? 7 : static_cast<std::int16_t>(base::CLng(DlgParameter(7)));
    // Comes after the last slot is read, which is why font name and alignment are held in local
    // variables. Without the reset, values of this box could carry over into the next one.
    core::DlgParameterReset();

    L_FormAnpassen(*this);
    core::TraceIf2("YQ4MsgBoxFrm", "Caption = {1}; Message = {2}", base::Variant(Caption()),
                   base::Variant(L1.Caption()), 4);
    // Caps the text size on strongly scaled screens: 8.25 at a factor of 1.5 would be 12.375 and
    // becomes 10, while a factor of 1.2 gives 9.9 and changes nothing.
    if (font().Size * core::FormScaleFactor > 10) {
        setFontSize(10);
        L1.setFontSize(10);
    }
    int n = 0;
    for (std::int16_t i = 0; i < 3; ++i) {
        Cmd(i).setVisible(!Cmd(i).Caption().empty());
        n += Cmd(i).Visible() ? 1 : 0;
    }
    if (!fontName.empty())
        L1.setFontName(fontName);
    L1.setAlignment(std::min<std::int16_t>(alignment, 2));

    const double g = L_GetSystemMetrics(32);
    const double v = L_GetSystemMetrics(33);
    const double c = L_GetSystemMetrics(4);
    const double W = Cmd(0).Width();
    // n buttons with a gap before, between and after them: two of 1335 with g = 60 need 2 * 1335 +
    // 3 * 60 = 2850, so a label of 4215 would decide the width.
    const double need = n * W + (n + 1) * g;
    // The wider of the buttons' row and the label.
    setWidth((L1.Width() < need ? need : L1.Width()) + 4 * g);
    setHeight(L1.Height() + 2 * Cmd(0).Height() + 2 * v + c);
    // Needs the window's new width. The label's centre m then serves as the axis for placing the
    // buttons.
    L1.Move((ScaleWidth() - L1.Width()) / 2, v);
    const double m = L1.Left() + L1.Width() / 2;
    const double top = ScaleHeight() - Cmd(0).Height() - 2 * v;
    for (std::int16_t i = 0; i < 3; ++i)
        Cmd(i).setTop(top);
    if (n == 1) {
        for (std::int16_t k = 0; k < 3; ++k)
            if (Cmd(k).Visible())
                Cmd(k).setLeft(m - Cmd(k).Width() / 2);
    } else if (n == 2) {
        // The pair stands g / 2 to either side of m: with W = 1335, g = 60 and m = 2400, button 0
        // runs from 1035 to 2370 and the other starts at 2430. If button 0 is hidden, the pair can
        // only be 1 and 2.
        if (Cmd(0).Visible()) {
            Cmd(0).setLeft(m - W - g / 2);
            forms::CommandButton& other = Cmd(1).Visible() ? Cmd(1) : Cmd(2);
            other.setLeft(Cmd(0).Left() + W + g);
        } else {
            Cmd(1).setLeft(m - W - g / 2);  // the width of button 0, as designed
            Cmd(2).setLeft(Cmd(1).Left() + Cmd(1).Width() + g);
        }
    } else if (n == 3) {
        const double W1 = Cmd(1).Width();
        // The middle button is centred on m and the outer two are set off from its edges.
        Cmd(1).setLeft(m - W1 / 2);
        Cmd(0).setLeft(m - W1 / 2 - g - W1);
        Cmd(2).setLeft(m + W1 / 2 + g);
    }
    L1.setBorderStyle(0);
    // The two lines lie one pixel apart in different colours, which gives the etched look; y puts
    // them 2 * v above the buttons.
    const double y = Cmd(0).Top() - 2 * v;
    Line1.setBorderColor(0x80000010);
    // Across the inside to its last pixel.
    const double rand = ScaleWidth() - forms::Screen().TwipsPerPixelX();
    Line1.setX1(0);
    Line1.setX2(rand);
    Line1.setY1(y);
    Line1.setY2(y);
    Line2.setBorderColor(0x80000005);
    Line2.setX1(0);
    Line2.setX2(rand);
    Line2.setY1(y + forms::Screen().TwipsPerPixelY());
    Line2.setY2(y + forms::Screen().TwipsPerPixelY());
    // Comes last, as centring needs the final size.
    L_FormZentrieren(*this, MainWindow());
}

void YQ4MsgBoxFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        button_ = -1;
        Hide();
    }
}

} // namespace ui
