// An offscreen picture of the address-book synchronisation dialog on its
// folder page, over a local contacts folder with two address books, drawn
// by the Qt backend (build/screens/ADRtoOutLookFrm.png).
#include "address/ADRtoOutLookFrm.h"
#include "address/BIB_CDO.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/messaging/Session.h"
#include "platform/qt/QtBackend.h"

#include "BildSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Sets up a contacts folder with two address books and a messaging profile that leads to it, then
// shows the synchronisation dialog and saves its folder page. Folders, profile and default profile
// must all be in place before the form is shown, because its tree is checked right afterwards.
TEST(SynchronisationBild, TheFolderPageShowsTheStoreAndItsAddressBooks)
{
    qtbackend::Session session;
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                            "Austria"),
              -1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "syncbild-XXXXXX").string();
    const std::string dir = std::string(mkdtemp(tmpl.data())) + "/";
    setenv("CUSTRA_REGISTRY_DIR", dir.c_str(), 1);
    core::glOS = "NT 6.1";
    core::gProgName = "Zelm Custra";
    // create_directories also makes the parent folder Adressbuecher, which the profile below names
    // as its store.
    for (const char* b : {"Kontakte", "Baustelle Süd"})
        std::filesystem::create_directories(dir + "Adressbuecher/" + b);
    messaging::writeProfile(address::CDO_ProfilesKey(), messaging::Profile{"Lokal", "", "", dir + "Adressbuecher", ""});
    // The default has to be the name of the profile just written, here Lokal.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, address::CDO_ProfilesKey(), "DefaultProfile", base::Variant("Lokal"));
    {
        ADRtoOutLookFrm f;
        f.Show();
        // One node for the store and one for each of the two address books make three; with
        // another count the test stops before drawing.
        ASSERT_EQ(f.tvFolders.Nodes().Count(), 3);
        f.SSTab1.Tabs().Item(1).setSelected(true);
        const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/ADRtoOutLookFrm.png";
        qtbackend::processEvents();
        // Removing the old file makes sure the size check sees a picture from this run.
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(f, path));
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        forms::Unload(f);
    }
    adrbild::aufräumen(dir);
}
