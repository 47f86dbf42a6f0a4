// The preview window on the Qt backend (offscreen): a finished document of
// three pages shown with the options InvisibleElements leaves, at the zoom
// the registry holds. Each picture goes into build/screens/.
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/qt/QtBackend.h"
#include "platform/registry/Registry.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/PrevoraExport.h"
#include "printserver/PrevoraFrm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace prevora;

namespace {

// Puts every entry on a line of its own, so that a failed check lists the controls one below the
// other; an empty list gives an empty text.
std::string zeilen(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& z : v)
        s += z + "\n";
    return s;
}

// Four cases run one after the other in a single Qt session. Each stores its zoom, prints the same
// document, checks the window and saves its picture, then quits so that the next case finds no
// window left over.
TEST(PrevoraFrmQt, WindowShowsTheOptionsAndTheZoomItWasGiven)
{
    // The process id keeps the folders of test runs going on at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("prevora-frm-qt-" + std::to_string(::getpid()));
    fs::create_directories(dir / "registry");
    ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    SetErrorLogPath((dir / "PREVORAErrors.log").string());
    ASSERT_EQ(lang::Sprache().InitResArrays(CUSTRA_BINARY_DIR "/bin/", "Korvane", "Austria", "Austria"), -1);
    const std::string screens = CUSTRA_BINARY_DIR "/screens";
    fs::create_directories(screens);
    {
        // The session lives in this inner block, so it ends before the registry folder under it is
        // deleted.
        qtbackend::Session session;
        // invisible and zoom go in, zoomMode is what must come out. The digit after "U|" is not
        // the mode itself: "U|1" must give 4 and "U|4" must give 3, while "P|150" must give 0.
        struct Case {
            std::int32_t invisible;
            const char* zoom;
            const char* file;
            int zoomMode;
        } const cases[] = {{14, "U|1", "prevora_14_seitenbreite.png", 4},
                           {6, "P|150", "prevora_6_150.png", 0},
                           {255, "U|4", "prevora_255_ganze_seite.png", 3},
                           {0, "U|3", "prevora_0_struktur_zwei_seiten.png", 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            // The zoom has to be stored before the document and its window exist; each pass
            // overwrites the value of the one before.
            registry::createKey(registry::Hive::CurrentUser, PrevoraSettingsKey());
            registry::setValue(registry::Hive::CurrentUser, PrevoraSettingsKey(), "Zoom",
                               registry::Value::string(c.zoom));
            ASSERT_TRUE(PreviewCtl().setDevice(print::pdfPrinterName));
            PreviewCtl().setPaperSize(9);
            auto p = PrevoraCls::create();
            p->setProjekt("Wohnanlage Nord");
            p->setUsDaZe("Huber 13.12.2026 14:05");
            p->setInvisibleElements(c.invisible);
            // The header from the library the installation ships.
            p->setDruckkopfdatei(CUSTRA_BINARY_DIR "/bin/PPStandard.dkf");
            p->setDruckkopfname("Standard_01");
            p->SetKopfVars({{"<Firma>", "Baumeister Huber GmbH"}, {"<KopfText1>", "Baukoordination"},
                            {"<ProjBez1>", "Wohnanlage Nord"}, {"<ProjBez2>", "Bauteil A"}, {"<Titel1>", "Mängelliste"},
                            {"<Titel2>", "Stand Dezember"}, {"<Bez>", ""}, {"<#LOGO>", ""}, {"<#KADR>", ""},
                            {"<Gewerk>", "Gerüstbau"}});
            PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM;
            ASSERT_TRUE(p->StartDoc(mode, 1, "Mängelliste", "H"));
            // NewPage runs only ahead of pages 2 and 3, since the document starts on its first
            // page. The 30 rows have to fit on one page: a further break would change the total in
            // the "2 von 3" check.
            for (int page = 1; page <= 3; ++page) {
                if (page > 1)
                    p->NewPage();
                p->Font(std::string("Arial"), 16.0, true);
                p->text(0, "Abschnitt " + std::to_string(page), AUSRICHTUNG_links, true, -1, TT_HEADER1);
                p->Font(std::string("Arial"), 10.0, false);
                for (int row = 1; row <= 30; ++row)
                    p->text(0, "Position " + std::to_string(page) + "." + std::to_string(row) +
                                   "  Absturzsicherung am Gerüst prüfen", AUSRICHTUNG_links, true);
            }
            p->EndDoc();
            // The window is looked up again for each case, and a null pointer ends the test here
            // because the lines below use it.
            PrevoraFrm* w = LoadedPrevoraWindow();
            ASSERT_NE(w, nullptr);
            // Checked before any command runs, so the mode can only come from the stored zoom.
            EXPECT_EQ(PreviewCtl().zoomMode, c.zoomMode);
            // One step forward from page 1, which is why the tool bar must read page 2 of 3.
            w->runCommand("NEXT");
            if (c.invisible == 0) {
                // The structure tree beside two pages.
                w->runCommand("DOCSTRUCTURE");
                EXPECT_TRUE(w->TreeShown);
            }
            qtbackend::processEvents();
            EXPECT_EQ(w->SmartToolbar.Tools().Item(std::string("PAGE_N_OF_X")).Caption(), "2 von 3");
            if (c.invisible == 14) {
                // While printing, the still picture stands in for the pages
                // and the tool bar is disabled.
                const std::string still = screens + "/prevora_druckt_standbild.png";
                // Set only inside the print sink. If the sink were never called, its checks would
                // be skipped unnoticed, and this flag reveals that.
                bool pictured = false;
                PreviewCtl().setPrintSink(
                    [&](const preview::Pages&, const std::vector<int>&, const std::string&, int, int) {
                        EXPECT_TRUE(w->ScreenDumpShown);
                        EXPECT_FALSE(w->VSPrinter.Visible());
                        qtbackend::processEvents();
                        pictured = qtbackend::saveFormImage(*w, still);
                    });
                // Answers the print dialog with 1 at once, so that printing goes on without a
                // user.
                SetPrintDialog(
                    [](const std::vector<std::string>*, std::string&, std::string&, PrintDialogRecord&) { return 1; });
                w->PrintDocumentProc();
                // Both hooks are taken out again before the block ends: the sink refers to local
                // variables of this block and must not outlive them.
                SetPrintDialog(nullptr);
                PreviewCtl().setPrintSink(nullptr);
                EXPECT_TRUE(pictured);
                EXPECT_TRUE(w->VSPrinter.Visible());
                qtbackend::processEvents();
            }
            const std::string file = screens + "/" + c.file;
            ASSERT_TRUE(qtbackend::saveFormImage(*w, file));
            // A file this small would point to an empty or broken picture.
            EXPECT_GT(fs::file_size(file), 2000u);
            const auto outside = qtbackend::controlsOutsideClientArea(*w);
            EXPECT_TRUE(outside.empty()) << zeilen(outside);
            p->Quit();
            EXPECT_EQ(LoadedPrevoraWindow(), nullptr);
        }
    }
    // The log path and the registry variable stop pointing into the folder before it is deleted.
    SetErrorLogPath("");
    ::unsetenv("CUSTRA_REGISTRY_DIR");
    fs::remove_all(dir);
}

} // namespace
