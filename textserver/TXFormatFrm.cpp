// The paragraph-border dialog.
#include "textserver/TXFormatFrm.h"

#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"

#include <string>

namespace textserver {
namespace {

// The frame-style bit of each check box.
constexpr std::int16_t kBits[7] = {1, 2, 4, 8, 16, 128, 64};

// Control members: line distance, line width, frame style; read-only; font size.
constexpr int kFrameDistance = 17, kFrameLineWidth = 18, kFrameStyle = 19, kReadOnly = 65, kFontSize = 9;

} // namespace

// Creates the controls and wires their events. The check boxes, text boxes and spins are children
// of the form, so their positions count from its corner and not from the frame they appear in. The
// index ties things together: Chk[i] stands for kBits[i], and row 0 of Text and Spin is the line
// width, row 1 the distance.
TXFormatFrm::TXFormatFrm() : Form("TXFormatFrm")
{
    setClientSize(6300, 4620);
    setKeyPreview(true);
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    for (std::int16_t i = 0; i < 4; ++i)
        Chk.add(i, {240, 360.0 + i * 300, 2600, 255});
    for (std::int16_t i = 4; i < 7; ++i)
        Chk.add(i, {240, 1980.0 + (i - 4) * 300, 2600, 255});
    // Labels 0 and 1 name the two rows, labels 2 and 3 carry the unit behind them. The text boxes
    // are locked, so a number can only come from the spin beside them and stays within its range.
    for (std::int16_t i = 0; i < 2; ++i) {
        const double top = 2940.0 + i * 480;
        // Two lines of room: "Abstand der Linie zum Text" breaks once.
        L.add(i, {240, top - 60, 1300, 420});
        Text.add(i, {1560, top, 600, 315}).setLocked(true);
        Spin.add(i, {2160, top, 255, 315});
        L.add(static_cast<std::int16_t>(2 + i), {2460, top + 40, 400, 255}).setCaption("pt");
    }
    Cmd.add(0, {3480, 4140, 1335, 375});
    Cmd.add(1, {4860, 4140, 1335, 375});
    Cmd[0].setDefault(true);
    Cmd[1].setCancel(true);
    // A click marks its bit as changed and nothing here takes the mark back: ticking a box and
    // clearing it again still counts as a change in GetFrameStyle. The preview follows at once,
    // the target control waits for OK.
    Chk.on(&forms::CheckBox::Click, [this](std::int16_t index) {
        m_nChangedMask = static_cast<std::int16_t>(m_nChangedMask | kBits[index]);
        ApplyFrameFormat(TXPreview);
    });
    Spin.on(&comctl::UpDown::Change, [this](std::int16_t index) {
        Text[index].setText(std::to_string(Spin[index].Value()));
        ApplyFrameFormat(TXPreview);
    });
    // OK must write before Unload, because Form_Unload clears TXControl. Without a target control,
    // OK just closes the dialog like Cancel.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0 && TXControl)
            ApplyFrameFormat(*TXControl);
        forms::Unload(*this);
    });
}

void TXFormatFrm::Form_Load()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    setCaption(s.ResS(23895));
    Frame1.setCaption(s.ResS(6385));
    Frame3.setCaption(s.ResS(23900));
    Frame2.setCaption(s.ResS(4848));
    const std::int32_t texts[7] = {8395, 8520, 22450, 22455, 23905, 23910, 23915};
    for (std::int16_t i = 0; i < 7; ++i)
        Chk[i].setCaption(i < 2 ? lang::YQ4AllgemCls::FirstUcase(s.ResS(texts[i])) : s.ResS(texts[i]));
    L[0].setCaption(s.ResS(4360));
    L[1].setCaption(s.ResS(23920));
    Cmd[0].setCaption(s.ResS(820));
    Cmd[1].setCaption(s.ResS(815));
    // A sample text for the preview, in the size the preview shows.
    TXPreview.setText("Beispieltext Beispieltext Beispieltext Beispieltext Beispieltext Beispieltext");
    // With -1 a spin is left where it stands. The same holds when no control is bound; then no box
    // is ticked either.
    std::int16_t style = 0, width = -1, distance = -1;
    if (TXControl) {
        style = base::CInt(TXControl->property(kFrameStyle));
        width = base::CInt(TXControl->property(kFrameLineWidth));
        distance = base::CInt(TXControl->property(kFrameDistance));
    }
    for (std::int16_t i = 0; i < 7; ++i)
        if (style & kBits[i])
            Chk[i].setValue(forms::vbChecked); // its click updates the preview
    // Ticking the boxes above ran the click handler, which marked each of them as changed. The
    // mask is cleared only after that loop; otherwise an untouched dialog would write back all the
    // lines it had just read.
    m_nChangedMask = 0;
    for (std::int16_t i = 0; i < 2; ++i) {
        // The range has to stand before the values below are set. The text is filled directly, so
        // that it shows a number even if no spin change follows.
        Spin[i].setMin(0);
        Spin[i].setMax(12);
        Text[i].setText(std::to_string(Spin[i].Value()));
    }
    // Widths beyond the spin's range are shown at its end.
    if (width != -1)
        Spin[0].setValue(std::clamp(static_cast<std::int32_t>(base::roundHalfEven(width / 20.0)), 0, 12));
    // The control's value is in twentieths of a point and the spin counts whole points, with
    // halves going to the even number: 30 gives 1.5 and shows 2, 50 gives 2.5 and also shows 2,
    // 300 gives 15 and is held at 12.
    if (distance != -1)
        Spin[1].setValue(std::clamp(static_cast<std::int32_t>(base::roundHalfEven(distance / 20.0)), 0, 12));
    TXPreview.setProperty(kReadOnly, base::Variant(std::int16_t(2)));
    TXPreview.setProperty(4, base::Variant(std::int16_t(0)));
    TXPreview.setSelStart(0);
    TXPreview.setSelLength(-1);
    TXPreview.setProperty(kFontSize, base::Variant(std::int16_t(8)));
}

// Builds the frame-style value from the boxes whose bit is in m_nChangedMask. For the first five,
// the low byte switches an attribute on and the same bit in the high byte switches it off: box 0
// ticked and box 2 cleared give 1 + 4 * 256 = 1025. The last box chooses between 64 and 32. With
// nothing changed the result is 0. The largest possible sum stays below 32767, so the cast loses
// nothing.
std::int16_t TXFormatFrm::GetFrameStyle() const
{
    int v = 0;
    for (std::int16_t i = 0; i < 7; ++i) {
        if (!(m_nChangedMask & kBits[i]))
            continue; // untouched: the paragraphs keep the attribute
        const bool on = Chk[i].Value() == forms::vbChecked;
        if (i <= 4)
            v += on ? kBits[i] : kBits[i] * 256;
        else if (i == 5)
            v += on ? 128 : 0; // connecting is never switched off here
        else
            v += on ? 64 : 32;
    }
    return static_cast<std::int16_t>(v);
}

// Serves both the preview and the target, so both get their values by the same path. The spins'
// points are turned back into twentieths: 3 points are written as 60.
void TXFormatFrm::ApplyFrameFormat(wordproc::TextControl& control)
{
    // Each value on its own: a refused one does not stop the others.
    try {
        control.setProperty(kFrameStyle, base::Variant(GetFrameStyle()));
    } catch (const base::RuntimeError&) {
    }
    try {
        control.setProperty(kFrameLineWidth, base::Variant(Spin[0].Value() * 20.0));
    } catch (const base::RuntimeError&) {
    }
    try {
        control.setProperty(kFrameDistance, base::Variant(Spin[1].Value() * 20.0));
    } catch (const base::RuntimeError&) {
    }
}

void TXFormatFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // Key preview, switched on in the constructor, brings the key here before the focused control
    // sees it. Setting it to 0 consumes it, so nothing else handles Escape while the form unloads.
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void TXFormatFrm::Form_Unload(std::int16_t&)
{
    // The dialog does not own the control. The caller has to set the pointer again before the next
    // load.
    TXControl = nullptr;
}

} // namespace textserver
