// Offscreen picture of the branch list editor with three branches, drawn
// by the Qt backend with the Austrian texts (build/address_ADRBranchenBearbFrm.png).
#include "address/ADRBranchenBearbFrm.h"
#include "address/ADRV3Cls.h"
#include "core/DBKanal.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/files/FileNumbers.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Stores three branches through an open address object, shows the editor on that same object and
// saves its picture. The table has to be written before the form is shown, and the object must
// outlive the form, which receives only its address. Layout is checked as well: no caption may be
// wider than its control and no control may lie outside the window.
TEST(BranchenBild, TheEditorShowsTheListAndTheSelectedBranch)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "branchenbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glAdrPf = dir;
    core::glExePf = dir;
    {
        address::ADRV3Cls adr;
        ASSERT_TRUE(adr.OpenADR(100));
        // Row 0 and column 0 stay unused: the three branches sit in rows 1 to 3, and each row
        // begins with an empty string.
        address::Tabelle<3> b(4);
        b[1] = {"", "10", "Baumeister", "Rohbau und Verputz"};
        b[2] = {"", "20", "Zimmerer", ""};
        b[3] = {"", "30", "Elektriker", "Starkstrom"};
        adr.PutBRA(b);
        address::ADRBranchenBearbFrm f;
        f.setPcADR(&adr);
        f.Show();
        EXPECT_TRUE(qtbackend::captionsWiderThanControls(f).empty());
        EXPECT_TRUE(qtbackend::controlsOutsideClientArea(f).empty());
        adrbild::speichern(f);
        forms::Unload(f);
        adr.CloseADR();
    }
    adrbild::aufräumen(dir);
}
