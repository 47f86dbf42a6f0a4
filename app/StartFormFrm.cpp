// Splash window: the product picture, centred, painted before the start
// routine goes on.
#include "app/StartFormFrm.h"

#include "core/MainWindowLink.h"

namespace app {

// Shows a borderless splash window with the product picture and name. The constructor sets the
// fixed looks; loading fills in name and picture, fits and centres the window, then shows it.
StartFormFrm::StartFormFrm() : Form("StartFormFrm") {
    setBorderStyle(forms::vbBSNone);
    setShowInTaskbar(false);
    Img.add(0, {0, 0, 6000, 3600});
    Picture1.setBackColor(0x804000);
    LblProdukt.setFontSize(20);
    LblProdukt.setFontBold(true);
    LblProdukt.setForeColor(0xFFFFFF);
    LblProdukt.setBackStyle(0);
}

void StartFormFrm::Form_Load() {
    LblProdukt.setCaption(core::gProgName);
    Picture1.setPicture(Img(0).Picture());
    Picture1.Move(0, 0);
    setClientSize(Picture1.Width(), Picture1.Height());
    // Centring reads the window's final size, so it must follow setClientSize.
    setLeft((forms::Screen().Width() - Width()) / 2);
    setTop((forms::Screen().Height() - Height()) / 2);
    Show();
    forms::DoEvents();
}

} // namespace app
