// Offscreen picture of the assignment picker with three tables, drawn by the
// Qt backend with the Austrian texts (build/address_ADRZuOrdFrm.png).
#include "address/ADRV3Cls.h"
#include "address/ADRZuOrdFrm.h"
#include "core/DBKanal.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileNumbers.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Writes an assignment file with three tables, presets two of the assignments and saves the
// picture of the picker. The presets are static members of the form class and not part of the form
// object, so they are reset before being set. The file, the section name and the presets must be
// ready before Show.
TEST(ZuOrdBild, ThePickerShowsThreeTablesInsideItsWindow)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "zuordbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glAdrPf = dir;
    core::glExePf = dir;
    {
        // The inner block closes the stream, so the file is complete before anything reads it.
        // toAnsi converts the umlauts, as in Niederösterreich, to the ANSI code page.
        std::ofstream ini(dir + "ADRZuOd.INI", std::ios::binary);
        ini << base::toAnsi("[ADRESSEN]\r\nAnzahlzeilen=3\r\nZ01=Gebiet|Wien|Niederösterreich|Steiermark\r\n"
                            "Z02=Kundentyp|Bauherr|Planer|Ausführende Firma\r\nZ03=Bewertung|gut|mittel|schlecht\r\n");
    }
    address::ADRV3Cls adr;
    ASSERT_TRUE(adr.OpenADR(100));
    address::ADRZuOrdFrm f;
    f.setPcADR(&adr);
    f.setPSektion("ADRESSEN");
    // Must come before the two presets, since resetting afterwards would lose them; it also drops
    // values left by an earlier form. The third table gets no preset.
    address::ADRZuOrdFrm::InitZuoArray();
    address::ADRZuOrdFrm::setPZuo(1, 2);
    address::ADRZuOrdFrm::setPZuo(2, 3);
    f.Show();
    // Scrolls the tree if needed, so that the fifth node is in the picture.
    f.SmartUI.Nodes().Item(5).EnsureVisible();
    EXPECT_TRUE(qtbackend::captionsWiderThanControls(f).empty());
    EXPECT_TRUE(qtbackend::controlsOutsideClientArea(f).empty());
    adrbild::speichern(f);
    // The form holds a pointer to adr, so it is unloaded before adr is closed.
    forms::Unload(f);
    adr.CloseADR();
    adrbild::aufräumen(dir);
}
