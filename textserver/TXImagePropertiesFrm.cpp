// The image-properties dialog.
#include "textserver/TXImagePropertiesFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Office.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"

#include <string>

namespace textserver {

// Builds the controls first and attaches the spin handler near the end, so that setting the ranges
// and the first option button does not run Spin_Change. Spins 0 to 3 are the distances in
// millimetres, 4 and 5 the scalings in percent; Distance and Zoom map their 1-based indexes onto
// these.
TXImagePropertiesFrm::TXImagePropertiesFrm() : Form("TXImagePropertiesFrm")
{
    setClientSize(7920, 3900);
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    Frame.add(0, {120, 120, 3840, 2160});
    Frame.add(1, {4080, 120, 3720, 2160});
    Frame.add(2, {4080, 2400, 3720, 900});
    // Distances left, right, top, bottom; scalings 1 and 2.
    for (std::int16_t i = 0; i < 6; ++i) {
        const double left = i < 4 ? 240 : 4200;
        const double top = 480.0 + (i < 4 ? i : i - 4) * 420;
        L.add(i, {left, top + 40, 1700, 255});
        Text.add(i, {left + 1800, top, 900, 315}).setLocked(true);
        Spin.add(i, {left + 2700, top, 255, 315});
        // Labels 0 to 5 are the names, 6 to 11 the units of the same rows.
        L.add(static_cast<std::int16_t>(i < 4 ? 6 + i : 6 + i), {left + 3000, top + 40, 500, 255})
            .setCaption(i < 4 ? "mm" : "%");
    }
    for (std::int16_t i = 0; i < 6; ++i) {
        Spin[i].setMin(i < 4 ? 0 : 10);
        Spin[i].setMax(i < 4 ? 500 : 250);
    }
    // Each button is its circle, its picture stands right of it.
    OpBtn.add(0, {4200, 2760, 360, 420}).setValue(true);
    OpBtn.add(1, {5880, 2760, 360, 420});
    for (std::int16_t i = 0; i < 2; ++i)
        Img.add(i, {OpBtn[i].Left() + 420, 2700, 720, 480}).setStretch(true);
    // The picture acts as part of its button. The check is needed because the picture itself stays
    // enabled when Form_Load disables the buttons.
    Img.on(&forms::Image::Click, [this](std::int16_t index) {
        if (OpBtn[index].Enabled())
            OpBtn[index].setValue(true);
    });
    Cmd.add(0, {5040, 3420, 1335, 375});
    Cmd.add(1, {6480, 3420, 1335, 375});
    Cmd[0].setDefault(true);
    Cmd[1].setCancel(true);
    Spin.on(&comctl::UpDown::Change, [this](std::int16_t index) { Spin_Change(index); });
    // The form is hidden and not unloaded, so the caller can still read the spins through Distance
    // and Zoom. Only OK sets m_bOK.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            m_bOK = true;
        Hide();
    });
}

// Defaulted here, where files::PrivateFolder is a complete type, as destroying pictures_ requires.
TXImagePropertiesFrm::~TXImagePropertiesFrm() = default;

// Draws both pictures, writes them as bitmap files into the private folder and loads them by path.
// pictures_ must already be set.
void TXImagePropertiesFrm::showFlowPictures()
{
    // Lines of text in grey and the picture as a blue box: beside the box
    // (the text goes round it) or through it (the picture in front).
    for (std::int16_t i = 0; i < 2; ++i) {
        gfx::Image image(48, 32);
        {
            // The inner block ends the canvas's life before the image is turned into file bytes.
            auto c = gfx::createImageCanvas(image, 96);
            c->fillRect(gfx::Rect{0, 0, 48, 32}, gfx::solidBrush(0xFFFFFF));
            for (int y = 4; y < 30; y += 5) {
                // Rows start at 4, 9, 14, 19, 24 and 29. In the first picture the four from 9 to
                // 24 are split into a piece on each side of the box, which spans 8 to 25; the
                // others run the full width.
                const bool beside = i == 0 && y > 6 && y < 26;
                c->fillRect(gfx::Rect{3, y, beside ? 14 : 45, y + 2}, gfx::solidBrush(0x808080));
                if (beside)
                    c->fillRect(gfx::Rect{34, y, 45, y + 2}, gfx::solidBrush(0x808080));
            }
            // Painted last, so in the second picture it covers the middle of the full-width rows.
            c->fillRect(gfx::Rect{17, 8, 31, 25}, gfx::solidBrush(0xC08040));
        }
        const std::string path = pictures_->path() + "/Textfluss" + std::to_string(i) + ".bmp";
        const std::vector<std::uint8_t> bytes = gfx::bmpFileBytes(image, 24);
        files::writeFileReplacing(path, std::span<const std::uint8_t>(bytes));
        Img[i].setPicture(path);
    }
}

void TXImagePropertiesFrm::Form_Load()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    setCaption(s.ResS(23865));
    Frame[0].setCaption(s.ResS(23860));
    Frame[1].setCaption(s.ResS(22785));
    Frame[2].setCaption(s.ResS(23890));
    const std::int32_t labels[6] = {4355, 4350, 23870, 4340, 23875, 23880};
    for (std::int16_t i = 0; i < 6; ++i) {
        L[i].setCaption(s.ResS(labels[i]) + ":");
        Text[i].setText("");
        Text[i].setText(std::to_string(Spin[i].Value()));
    }
    Chk.setCaption(s.ResS(23885));
    Chk.setValue(forms::vbChecked);
    Cmd[0].setCaption(s.ResS(820));
    Cmd[1].setCaption(s.ResS(815));
    try {
        // The folder is made once and reused when the form loads again; the files in it are then
        // replaced.
        if (!pictures_)
            pictures_ = std::make_unique<files::PrivateFolder>("custra-textfluss-");
        showFlowPictures();
    } catch (const base::RuntimeError& e) {
        // Without a place for the pictures (75) the buttons stay without them.
        if (e.number() != 75)
            throw;
    }
    // In these two modes only the scaling can be changed. Spins, labels and buttons are disabled
    // one by one as well as their frames, and the disabled buttons also make clicks on the
    // pictures do nothing.
    if (m_nObjectMode == 1 || m_nObjectMode == 3) {
        Frame[0].setEnabled(false);
        Frame[2].setEnabled(false);
        for (std::int16_t i = 0; i < 4; ++i) {
            Spin[i].setEnabled(false);
            L[i].setEnabled(false);
        }
        OpBtn[0].setEnabled(false);
        OpBtn[1].setEnabled(false);
    }
}

void TXImagePropertiesFrm::Spin_Change(std::int16_t index)
{
    Text[index].setText(std::to_string(Spin[index].Value()));
    // The two scalings are kept equal; the guard stops the copy bouncing back.
    if (m_bSyncEnabled && Chk.Value() == forms::vbChecked && (index == 4 || index == 5)) {
        // When spin 4 goes to 80, setting spin 5 to 80 calls this method again for index 5. That
        // inner call updates its text box and stops at the lowered guard. Both spins take 10 to
        // 250, so the copied value always fits.
        m_bSyncEnabled = false;
        Spin[index == 4 ? 5 : 4].setValue(Spin[index].Value());
        m_bSyncEnabled = true;
    }
}

std::int32_t TXImagePropertiesFrm::Distance(std::int16_t nIndex) const
{
    if (nIndex < 1 || nIndex > 4)
        return 0;
    // Turns whole millimetres into twips at 56.7 each: 10 mm give 567. Indexes 1 to 4 are left,
    // right, top and bottom; others yield 0.
    return static_cast<std::int32_t>(base::roundHalfEven(Spin[static_cast<std::int16_t>(nIndex - 1)].Value() * 56.7));
}

void TXImagePropertiesFrm::setDistance(std::int16_t nIndex, std::int32_t lValue)
{
    // Other indexes are ignored without an error. The spin holds whole millimetres, so a value can
    // come back altered: 600 becomes 11 mm, which Distance returns as 624.
    if (nIndex < 1 || nIndex > 4)
        return;
    // A value the spin does not take raises to the caller.
    Spin[static_cast<std::int16_t>(nIndex - 1)].setValue(static_cast<std::int32_t>(base::roundHalfEven(lValue / 56.7)));
}

std::int32_t TXImagePropertiesFrm::Zoom(std::int16_t nIndex) const
{
    // Indexes 1 and 2 are spins 4 and 5. For other indexes the result is 0, which no scaling can
    // have, since the range starts at 10.
    return nIndex == 1 || nIndex == 2 ? Spin[static_cast<std::int16_t>(nIndex + 3)].Value() : 0;
}

void TXImagePropertiesFrm::setZoom(std::int16_t nIndex, std::int32_t lValue)
{
    if (nIndex != 1 && nIndex != 2)
        return;
    try {
        // Runs Spin_Change, so while the box is ticked, setting one scaling sets the other too.
        Spin[static_cast<std::int16_t>(nIndex + 3)].setValue(lValue);
    } catch (const base::RuntimeError&) {
        // Values outside 10 to 250 leave the scaling as it is.
    }
}

void TXImagePropertiesFrm::setTextFlow(std::int16_t nValue)
{
    // Only 2 selects the first button, text running beside the picture; every other value selects
    // the second.
    OpBtn[nValue == 2 ? 0 : 1].setValue(true);
}

} // namespace textserver
