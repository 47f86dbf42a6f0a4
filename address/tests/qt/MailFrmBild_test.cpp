// Offscreen pictures of the serial e-mail dialog with the Austrian texts:
// its first page in attachment mode and the status page after a run
// (build/screens/adrmail_*.png).
#include "address/ADRMailFrm.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Draws the serial mail dialog in three states and saves each under a name of its own, since all
// three come from the same form. The test sets up settings and texts, enters recipients and a
// server, and then puts attachments and result counts straight into the controls. The status page
// therefore shows prepared figures, with no mail run behind them. Pictures go to the screens
// folder, which is created when absent.
void speichern(forms::Form& f, const std::string& name)
{
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace

TEST(MailFrmBild, TheSerialMailDialogFitsItsWindow)
{
    base::test::TempFolder tmp("mailbild");
    std::filesystem::create_directories(tmp.path() + "/reg");
    ::setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/reg").c_str(), 1);
    // Both program names and the registry folder are set before SetSettingsRoots is called.
    core::gProgName = "Zelm Custra";
    core::gEXEName = "Korvane";
    core::SetSettingsRoots();
    core::glTmpPf = tmp.path() + "/";
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    qtbackend::Session session;
    {
        // The form is a global object and not a local one, so it outlives this block and is
        // unloaded explicitly at its end.
        ADRMailFrm& f = *gADRMailFrm;
        for (const char* a : {"anna@kunde.test", "karl@kunde.test", "bau@kunde.test"})
            f.AddDestination(a, a);
        f.Show();
        f.optMailType(1).setValue(true);
        f.Im(0).setText("Bauzeitplan für März");
        f.Im(2).setText("smtps://mail.bau.test");
        // Comparing with an empty list, instead of asking whether it is empty, makes a failure
        // print the captions concerned.
        EXPECT_EQ(qtbackend::captionsWiderThanControls(f), std::vector<std::string>{});
        EXPECT_EQ(qtbackend::controlsOutsideClientArea(f), std::vector<std::string>{});
        speichern(f, "adrmail_allgemein");

        // The full path is the key and the bare file name the text; the folder goes into the first
        // sub-item.
        comctl::ListItem& item = f.ListViewAttachments.ListItems().Add(-1, "/home/bau/Lageplan.pdf", "Lageplan.pdf");
        item.setSubItems(1, "/home/bau/");
        // Tabs are picked by key, so their position does not matter.
        f.TabStrip1.setSelectedItem(f.TabStrip1.Tabs().Item("ATTACHMENT"));
        speichern(f, "adrmail_anlagen");

        f.TabStrip1.setSelectedItem(f.TabStrip1.Tabs().Item("STATE"));
        // The figures agree with each other: of 3 recipients 2 were sent, 1 failed and 0 were
        // skipped, and the bar at 3 of 3 is full.
        f.lblNumDests.setCaption("3");
        f.lblNumSentMails.setCaption("2");
        f.lblNumSendFailures.setCaption("1");
        f.lblNumSkippedDests.setCaption("0");
        f.ProgressBar1.setMax(3);
        f.ProgressBar1.setValue(3);
        speichern(f, "adrmail_status");
        forms::Unload(f);
    }
    ::unsetenv("CUSTRA_REGISTRY_DIR");
}
