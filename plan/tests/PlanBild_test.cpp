// The later-works table and mask, the trades table and the new-entry dialog
// rendered offscreen into PNGs beside the build.
#include "plan/GEMaskeFrm.h"
#include "plan/GETabelleFrm.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/SuchTabNeu3Frm.h"

#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/GWSatz.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/qt/QtBackend.h"

#include <filesystem>

namespace {

// No additions to the base fixture; the class gives these pictures a test suite name of their own.
class PlanBildTest : public listentest::ListenTest {};

TEST_F(PlanBildTest, TablesMasksAndDialogOffscreenPictures)
{
    // The language resources are read from the build's bin directory, and -1 is the result
    // required before the test goes on.
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    core::AktProjekt = pfad("Projekt");
    dokumentation(core::AktProjekt, {"01", "01.1", "01.2", "02", "02.1", "03"}, "Dach");
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(pfad("Projekt.PGW"), core::DBZugriffRandom, ind);
        // DB_AddNew creates a record that has its number but no texts, so each one is read back,
        // filled in and written again. The numbers ascend, so no later insert moves a record
        // already filled.
        for (std::string nr : {"01", "02", "10"}) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(pfad("Projekt.PGW"), nr, core::SatzartGW, ch, ind, n, ok);
            plan::GWSatz s = plan::GWSatzLesen(ch, n);
            s.Bezeichnung = "Gewerk " + nr;
            s.Name1 = "Baufirma " + nr;
            s.PLZ = "A-5310";
            s.Ort = "Mondsee";
            plan::GWSatzSchreiben(ch, n, s);
        }
        // The channel is closed here because the trades table opened further down brings its own,
        // handed on through pPGWKan.
        core::DB_Close(ch, false);
    }
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    // Pending events are handled first so that the form is painted before it is saved. A failed
    // ASSERT leaves just this lambda, and the test goes on with the next picture. The size limit
    // catches a file with next to nothing in it.
    auto bild = [&](forms::Form& f, const std::string& name) {
        qtbackend::processEvents();
        const std::string png = folder + "/" + name;
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    };

    // The session is created before the first form and outlives them, as the forms are unloaded
    // before the test ends.
    qtbackend::Session session;
    plan::SPATabelleFrm& t = plan::SPATabelle();
    t.Form_Open();
    ASSERT_TRUE(t.isLoaded());
    // The window state is set to normal before the size, so the picture has fixed dimensions.
    t.setWindowState(forms::vbNormal);
    t.setWidth(11000);
    t.setHeight(5000);
    bild(t, "SPATabelleFrm.png");

    {
        plan::SPAMaskeFrm m;
        // The mask works on the channels of the loaded table, so it is unloaded before the table
        // is. Entries of a later-works file start at record 21, which makes 22 the second one.
        m.pTabelle = &t;
        m.pPSAKan = t.pPSAKan();
        m.pPSAInd = t.pPSAInd();
        m.pCurrSaNr = 22;
        m.pPSFKan = t.pPSFKan();
        m.pPSFInd = t.pPSFInd();
        m.Show();
        bild(m, "SPAMaskeFrm.png");
        forms::Unload(m);
    }
    forms::Unload(t);

    plan::GETabelleFrm& g = plan::GETabelle();
    g.Form_Open();
    ASSERT_TRUE(g.isLoaded());
    g.setWindowState(forms::vbNormal);
    g.setWidth(11000);
    g.setHeight(4000);
    bild(g, "GETabelleFrm.png");
    {
        plan::GEMaskeFrm m;
        m.pTabelle = &g;
        m.pPGWKan = g.pPGWKan();
        m.pPGWInd = g.pPGWInd();
        m.pCurrSaNr = 3;
        m.Show();
        bild(m, "GEMaskeFrm.png");
        forms::Unload(m);
    }
    forms::Unload(g);

    {
        int32_t ind = 0;
        int16_t ch = oeffnen(pfad("Projekt.PST"), core::DBZugriffRandom, ind);
        plan::SuchTabNeu3Frm d;
        // This dialog has no table behind it, so the test supplies the file, channel and last
        // record itself and closes the channel after the dialog is unloaded.
        d.Art = "O";
        d.LngNr = 6;
        d.pSuchTabDatei = pfad("Projekt.PST");
        d.pPSTKan = ch;
        d.pPSTInd = ind;
        d.Show();
        bild(d, "SuchTabNeu3Frm.png");
        forms::Unload(d);
        core::DB_Close(ch, false);
    }
}

} // namespace
