// An offscreen picture of a form holding each control in its usual states:
// focus with a selection, disabled, a date mask with fill characters, a
// password field, bordered and disabled labels, frames, spin boxes and a
// hovered link. The PNG is written to the build folder for inspection; the
// test checks the states' colours in it.
#include "controls/entrel/Entrel.h"
#include "controls/widgora/LinkLabelCtl.h"
#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Input.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace widgora::testing {
namespace {

double px(int p)
{
    return p * 15.0;
}

class Showcase : public forms::Form {
public:
    Showcase() : Form("ControlsShowcase")
    {
        setCaption("Steuerelemente");
        setClientSize(px(440), px(300));
    }
    YQLabel LblPlain{this, "LblPlain", {px(10), px(10), px(130), px(20)}};
    YQLabel LblBorder{this, "LblBorder", {px(150), px(10), px(130), px(20)}};
    YQLabel LblOff{this, "LblOff", {px(290), px(10), px(130), px(20)}};
    entrel::Entrel TxtFocus{this, "TxtFocus", {px(10), px(40), px(130), px(21)}};
    entrel::Entrel TxtOff{this, "TxtOff", {px(150), px(40), px(130), px(21)}};
    entrel::Entrel TxtDate{this, "TxtDate", {px(290), px(40), px(130), px(21)}};
    entrel::Entrel TxtPwd{this, "TxtPwd", {px(10), px(70), px(130), px(21)}};
    entrel::Entrel TxtRight{this, "TxtRight", {px(150), px(70), px(130), px(21)}};
    entrel::Entrel TxtFlat{this, "TxtFlat", {px(290), px(70), px(130), px(21)}};
    YQFrame Fra{this, "Fra", {px(10), px(100), px(200), px(80)}};
    forms::TextBox FraTxt{&Fra.innerFrame(), "FraTxt", {px(10), px(25), px(170), px(21)}};
    YQFrame FraOff{this, "FraOff", {px(220), px(100), px(200), px(80)}};
    forms::TextBox FraOffTxt{&FraOff.innerFrame(), "FraOffTxt", {px(10), px(25), px(170), px(21)}};
    SpinCtl Spin{this, "Spin", {px(10), px(190), px(90), px(21)}};
    SpinCtl SpinOff{this, "SpinOff", {px(110), px(190), px(90), px(21)}};
    LinkLabelCtl Link{this, "Link", {px(220), px(190), px(130), px(20)}};
    LinkLabelCtl LinkIdle{this, "LinkIdle", {px(220), px(220), px(130), px(20)}};
};

TEST(Showcase, FormWithEveryControlRendersItsStates)
{
    qtbackend::Session session;
    Showcase f;
    f.LblPlain.setCaption("Bauvorhaben");
    f.LblBorder.setBorderStyle(1);
    f.LblBorder.setCaption("Gerüst, 3D-Rand");
    f.LblOff.setBorderStyle(1);
    f.LblOff.setCaption("gesperrt");
    f.LblOff.setEnabled(false);
    f.TxtDate.ctrl().setMask("%%.%%.%%%%");
    f.TxtOff.ctrl().setBackColor(forms::vbButtonFace);
    f.TxtRight.ctrl().setJustification(2);
    f.TxtFlat.ctrl().setAppearance(0);
    f.Fra.setCaption("Schutzausrüstung");
    f.FraOff.setCaption("Gesperrt");
    f.Link.setCaption("Adresse bearbeiten");
    f.LinkIdle.setCaption("Kein Link");
    f.Show();
    f.TxtFocus.setText("Sicherheitsplan");
    f.TxtOff.setText("nicht änderbar");
    f.TxtOff.setEnabled(false);
    f.TxtDate.setText("12.05");
    f.TxtPwd.ctrl().setPasswordChar("*");
    f.TxtPwd.setText("geheim");
    f.TxtRight.setText("rechts");
    f.TxtFlat.setText("flach");
    f.FraOff.setEnabled(false);
    f.Spin.setMax(100);
    f.Spin.setValue(7);
    f.SpinOff.setValue(3);
    f.SpinOff.setEnabled(false);
    f.Link.setShowLink(true);
    f.TxtFocus.SetFocus();
    f.TxtFocus.ctrl().setSelStart(0);
    f.TxtFocus.ctrl().setSelLength(10);
    f.TxtFocus.Refresh();
    forms::input::mouseMove(f.Link.label(), 0, 0, 5, 5);
    qtbackend::processEvents();

    EXPECT_EQ(f.TxtDate.Text(), "12.05.____");
    EXPECT_TRUE(f.Link.isHovered());
    EXPECT_FALSE(f.FraOffTxt.Enabled());

    const std::filesystem::path png = std::filesystem::path(CUSTRA_BINARY_DIR) / "controls_showcase.png";
    std::filesystem::remove(png);
    ASSERT_TRUE(qtbackend::saveFormImage(f, png.string()));
    ASSERT_TRUE(std::filesystem::exists(png));
    const gfx::Image image = gfx::Image::load(png.string());
    ASSERT_FALSE(image.isNull());

    auto count = [&](int left, int top, int right, int bottom, gfx::Color c) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == c;
        return n;
    };
    const gfx::Color highlight = gfx::resolveColor(forms::vbHighlight);
    const gfx::Color window = gfx::resolveColor(forms::vbWindowBackground);
    // The focused box shows its selection in the highlight colour; the others none.
    EXPECT_GT(count(10, 40, 140, 61, highlight), 50);
    EXPECT_EQ(count(150, 40, 280, 61, highlight), 0);
    // The disabled box keeps the button-face background it was given.
    EXPECT_GT(count(152, 42, 278, 59, gfx::resolveColor(forms::vbButtonFace)), 500);
    EXPECT_GT(count(292, 42, 418, 59, window), 500);
    // The disabled label's caption is drawn in the grey-text colour.
    EXPECT_GT(count(290, 10, 420, 30, gfx::resolveColor(forms::vbGrayText)), 5);
}

} // namespace
} // namespace widgora::testing
