// Every window the program builds, realised offscreen with the fonts the
// widgets really draw: no caption of a label, button, check or option box
// or frame is wider (or, broken into lines, taller) than its control.
#include "app/INetAdrFrm.h"
#include "app/OptionenFrm.h"
#include "app/QMAnpassenFrm.h"
#include "app/SGInfoFrm.h"
#include "app/StartFormFrm.h"
#include "documents/DateiUberschrDlgFrm.h"
#include "documents/PrjvwAbgleichOptFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGPrjVWFrm.h"
#include "project/frmNeuesProjekt.h"
#include "ui/DatumSucheFrm.h"
#include "ui/Error01Frm.h"
#include "ui/SSQuickPrintFrm.h"
#include "ui/SSToolsFrm.h"
#include "ui/SimpleProgressFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"
#include "ui/YQ4InputBoxFrm.h"
#include "ui/YQ4SatzNewFrm.h"

#include "OptionenTestSupport.h"
#include "platform/qt/QtBackend.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Builds the windows one after another, shows each in a Qt session and collects the captions that
// do not fit their controls. A table of factories supplies the windows, so a new one is covered by
// adding a line to it. The language texts and the session must be there before the first factory
// runs. The verdict falls once, after the last window.
class BeschriftungenTest : public optionentest::OptionenTest {};

TEST_F(BeschriftungenTest, EveryCaptionFitsItsControlInTheFontItIsDrawnIn)
{
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    writeFile(programm() + "Korvane", "x");
    std::filesystem::create_directories(dir() + "/Dokumente");
    // Declared outside the loop, so it outlives each window, which is destroyed at the end of its
    // own round.
    qtbackend::Session session;
    // Each window as its own constructor and load build it.
    const std::vector<std::function<std::unique_ptr<forms::Form>()>> fenster = {
        [] { return std::make_unique<app::StartFormFrm>(); },
        [] { return std::make_unique<app::SGInfoFrm>(); },
        [] { return std::make_unique<app::INetAdrFrm>(); },
        [] { return std::make_unique<app::OptionenFrm>(); },
        [] { return std::make_unique<app::QMAnpassenFrm>(); },
        [] { return std::make_unique<project::SGAllgProjDat01Frm>(); },
        [] { return std::make_unique<project::SGAendProtFrm>(); },
        [] { return std::make_unique<project::SGPrjVWFrm>(); },
        [] { return std::make_unique<project::frmNeuesProjekt>(); },
        [this] {
            // This dialog compares two files, so both must exist and be named before it is shown:
            // Plan.rtf as the source and a file of the same name in the target folder.
            auto f = std::make_unique<documents::DateiUberschrDlgFrm>();
            writeFile(dir() + "/Plan.rtf", "neu");
            writeFile(dir() + "/Dokumente/Plan.rtf", "alt");
            f->setSourceFile(dir() + "/Plan.rtf");
            f->setDestFile(dir() + "/Dokumente/Plan.rtf");
            f->setDestFolder(dir() + "/Dokumente/");
            return f;
        },
        [] { return std::make_unique<documents::PrjvwAbgleichOptFrm>(); },
        [] { return std::make_unique<ui::DatumSucheFrm>(); },
        [] { return std::make_unique<ui::Error01Frm>(); },
        [] { return std::make_unique<ui::SSQuickPrintFrm>(); },
        [] { return std::make_unique<ui::SSToolsFrm>(); },
        [] { return std::make_unique<ui::SimpleProgressFrm>(); },
        [] { return std::make_unique<ui::YQ4ArrayViewerFrm>(); },
        [] { return std::make_unique<ui::YQ4InputBoxFrm>(); },
        [] { return std::make_unique<ui::YQ4SatzNewFrm>(); },
    };
    std::vector<std::string> zuBreit;
    for (const auto& bauen : fenster) {
        auto f = bauen();
        SCOPED_TRACE(f->Name());
        f->Show();
        // Lets Qt work off its pending events first, so that the captions are measured on the
        // window as displayed.
        qtbackend::processEvents();
        for (auto& zeile : qtbackend::captionsWiderThanControls(*f))
            zuBreit.push_back(zeile);
        // The cast gives null for the other windows. The flag must be cleared before the unload
        // below, which would otherwise save the options.
        if (auto* optionen = dynamic_cast<app::OptionenFrm*>(f.get()))
            optionen->SaveOnClose = false;  // closed unseen: nothing is saved
        forms::Unload(*f);
    }
    std::string liste;
    for (const auto& z : zuBreit)
        liste += z + "\n";
    // Checked after the loop, so one run reports the misfits of all windows together instead of
    // stopping at the first.
    EXPECT_TRUE(zuBreit.empty()) << liste;
}

} // namespace
