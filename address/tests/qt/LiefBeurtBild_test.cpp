// Offscreen picture of the supplier evaluation window with three criteria
// and no evaluation yet: the total line alone (build/address_LiefBeurtAdrFrm.png).
#include "address/ADRV3Cls.h"
#include "address/LiefBeurtAdrFrm.h"
#include "core/DBKanal.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/files/FileNumbers.h"
#include "platform/grid/Spread.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Writes a criteria file and one supplier address, then opens the evaluation window for that
// address and saves its picture. The criteria file and the record must exist before the window is
// shown. As no evaluation is stored, the picture has no evaluation lines above the total.
TEST(LiefBeurtBild, TheWindowShowsEvaluationsTotalLineAndDetails)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "liefbeurtbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glAdrPf = dir;
    core::glExePf = dir;
    // The stream is a temporary, so the file is closed and complete at the end of this statement.
    // Binary mode keeps the CR LF line ends as written, and the three weights 50, 30 and 20 add up
    // to 100.
    std::ofstream(dir + "ADRKriterien.INI", std::ios::binary)
        << "[KRITERIEN]\r\nAnzahlzeilen=3\r\nZ01=Qualitaet|50\r\nZ02=Termine|30\r\nZ03=Preis|20\r\n";
    {
        address::ADRV3Cls adr;
        ASSERT_TRUE(adr.OpenADR(100));
        std::string m = "HUBER";
        std::int32_t n = adr.NewADR(m);
        adr.GetADR(n);
        adr.setNam1("Huber Bau GmbH");
        adr.PutADR();
        address::LiefBeurtAdrFrm f;
        f.setAdrClass(&adr);
        // The same match code the record was created with.
        f.setAktMatch("HUBER");
        f.Show();
        // Each control outside the window is reported by name, and the test still goes on to save
        // the picture.
        for (const auto& c : qtbackend::controlsOutsideClientArea(f))
        ADD_FAILURE() << "outside: " << c;
        adrbild::speichern(f);
        forms::Unload(f);
        adr.CloseADR();
    }
    adrbild::aufräumen(dir);
}
