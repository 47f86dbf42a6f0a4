// Offscreen pictures of the serial-print manager in both modes and of the
// print wizard's free list, drawn by the Qt backend with the Austrian texts
// (build/screens/address_<form>_<n>.png).
#include "address/ADRDruckenFrm.h"
#include "address/ADRSBDruckenFrm.h"
#include "address/ADRV3Cls.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Saves a form under its name and a suffix, which separates the two modes of the serial-print
// manager and the list choice of the print wizard. The manager is shown without an address object,
// so the store is opened only afterwards, for the wizard. Both parts also check that the buttons
// belonging to the chosen mode or list are visible before the picture is taken.
void bild(forms::Form& f, const std::string& n)
{
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens/";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "address_" + f.Name() + "_" + n + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

} // namespace

TEST(SeriendruckBild, TheManagerInBothModesAndTheWizardsFreeListShowTheirControls)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "seriendruckbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glAdrPf = dir;
    core::glExePf = dir;
    core::glDocVorlPf = dir;
    // A new form for each mode, because the mode is set before Show.
    for (std::int16_t art : {1, 2}) {
        address::ADRSBDruckenFrm f;
        f.setDruckArt(art);
        f.Show();
        // The button has to be visible in mode 1 and hidden in mode 2.
        EXPECT_EQ(f.CmdPrint(2).Visible(), art == 1);
        bild(f, std::to_string(art));
        forms::Unload(f);
    }
    address::ADRV3Cls adr;
    ASSERT_TRUE(adr.OpenADR(100));
    {
        address::ADRDruckenFrm f;
        f.setPcADR(&adr);
        f.Show();
        // List indexes start at 0, so 3 picks the fourth entry, the one that brings up the button
        // checked next.
        f.Cmb0.setListIndex(3);
        EXPECT_TRUE(f.cmdFreieListen.Visible());
        bild(f, "3");
        forms::Unload(f);
    }
    adr.CloseADR();
    // The store is closed first, so its files are no longer in use when the folder is removed.
    std::filesystem::remove_all(dir);
}
