// The status bar as it paints: the project picture beside the project
// panel's text, and the key-state panels greyed while their key is off.
#include "app/StatusBarUI.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace {

class Leiste : public forms::Form {
public:
    Leiste() : Form("Leiste") { setClientSize(9000, 600); }
    app::SmartStatusBar Bar{this, "StatusBarUI", {0, 0, 9000, 330}};
};

class StatusBarUITest : public forms::FormsTest {};

// Counts the pixels of the panel's box (x from..to) that have colour c.
int zähle(const gfx::Image& bild, int von, int bis, gfx::Color c) {
    int n = 0;
    for (int x = von; x < bis; ++x)
        for (int y = 0; y < bild.height(); ++y)
            if (bild.pixel(x, y) == c) ++n;
    return n;
}

gfx::Image malen(app::SmartStatusBar& bar) {
    gfx::Image bild(bar.clientWidth(), bar.clientHeight());
    auto canvas = gfx::createImageCanvas(bild);
    bar.OnPaint(*canvas, {0, 0, bar.clientWidth(), bar.clientHeight()});
    return bild;
}

TEST_F(StatusBarUITest, ProjectPictureAndKeyStatesArePainted) {
    Leiste f;
    forms::Load(f);
    f.Bar.Add("PROJ", app::PanelArt::Text, "Projekt ").Width = 3000;
    f.Bar.Add("NUM", app::PanelArt::NumLock, " Num ").Width = 600;
    f.Bar.Add("INS", app::PanelArt::Insert).Width = 700;
    auto& proj = f.Bar.Panel("PROJ");  // after the last Add: the panels stay where they are
    const gfx::Color gelb = 0x40C0F0, grau = 0xA0A0A0;
    // PROJ: 0..200 px; NUM: 200..240; INS: 240..286.
    proj.Picture = "Open";
    forms::setKeyToggled(forms::vbKeyNumlock, false);
    forms::setKeyToggled(forms::vbKeyInsert, false);
    gfx::Image bild = malen(f.Bar);
    EXPECT_GT(zähle(bild, 0, 30, gelb), 10);  // the open folder
    EXPECT_GT(zähle(bild, 200, 286, grau), 5);  // both keys off: grey text
    proj.Picture = "Closed";
    forms::setKeyToggled(forms::vbKeyNumlock, true);
    forms::setKeyToggled(forms::vbKeyInsert, true);
    bild = malen(f.Bar);
    EXPECT_EQ(zähle(bild, 0, 30, gelb), 0);    // a closed, grey folder
    EXPECT_GT(zähle(bild, 0, 30, grau), 10);
    EXPECT_EQ(zähle(bild, 200, 286, grau), 0);  // keys on: the texts are black
    EXPECT_GT(zähle(bild, 200, 286, 0x000000), 5);
    forms::Unload(f);
}

} // namespace
