// The diagnostics program's window and its dialogs on the Qt backend
// (offscreen): each shown, every control inside its window, the captions
// fitting their controls, German texts; each picture goes into
// build/screens/.
#include "diagnostics/CAboutDlg.h"
#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/Product.h"
#include "diagnostics/CProductOptionsDialog.h"
#include "diagnostics/CTraceOptionsDialog.h"
#include "diagnostics/CMainFrame.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/CUpdateServiceDlg.h"
#include "diagnostics/DiagUtils.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/DiagvelStart.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the diagnostics program in a temporary folder with its own registry and ini file, then
// shows the main window and the dialogs one after another. Each form goes through checkAndSave,
// which saves its picture and looks for controls outside the window and captions that are too
// wide. The forms live inside one Qt session, and the process-wide settings changed for the run
// are put back after that session has ended.
std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& z : v)
        s += z + "\n";
    return s;
}

// The form must already be shown. A failed ASSERT leaves only this function, so the remaining
// forms are still checked.
void checkAndSave(forms::Form& form, const std::string& file)
{
    SCOPED_TRACE(file);
    // Lets pending layout and paint events run first, so the picture and the measurements show the
    // finished form.
    qtbackend::processEvents();
    const std::string screens = CUSTRA_BINARY_DIR "/screens";
    fs::create_directories(screens);
    // Stops here when no picture was written, because file_size would throw on a missing file.
    ASSERT_TRUE(qtbackend::saveFormImage(form, screens + "/" + file));
    EXPECT_GT(fs::file_size(screens + "/" + file), 1000u);
    const auto outside = qtbackend::controlsOutsideClientArea(form);
    EXPECT_TRUE(outside.empty()) << joined(outside);
    const auto wide = qtbackend::captionsWiderThanControls(form);
    EXPECT_TRUE(wide.empty()) << joined(wide);
}

TEST(DiagvelScreens, WindowAndDialogs)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("diagvel-qt-" + std::to_string(::getpid()));
    fs::create_directories(dir / "registry");
    ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    const fs::path old = fs::current_path();
    // The ini file below is written by its bare name, so the current folder has to change first.
    fs::current_path(dir);
    std::ofstream("Diagvel.ini") << "[Products]\r\nProductList=\r\n[Hotline]\r\nHotlineFaxNumber=01 234 56\r\n";
    {
        // The block ends the session before the cleanup. Locals are destroyed in reverse order, so
        // the forms and the document go before the session they depend on.
        qtbackend::Session session;
        diagnostics::CDiagvelDoc doc;
        std::unique_ptr<diagnostics::CMainFrame> frame;
        ASSERT_TRUE(diagnostics::StartDiagvel(doc, frame, {}));
        EXPECT_EQ(frame->Caption(), "Lokales Profil - Quillmarode Diagnose (V1.0.1.41)");
        EXPECT_TRUE(qtbackend::widgetInfo(*frame).maximized);
        EXPECT_EQ(frame->statusBar.paneText(0), "Bereit");
        EXPECT_EQ(frame->statusBar.paneCount(), 4);
        checkAndSave(*frame, "diagvel_hauptfenster.png");
        {
            // The tool bar shows its pictures: the blue of the save button's
            // disk appears nowhere else in the window.
            const gfx::Image shot = gfx::Image::load(CUSTRA_BINARY_DIR "/screens/diagvel_hauptfenster.png");
            // A picture that could not be loaded shows up as width 0.
            ASSERT_GT(shot.width(), 0);
            int blue = 0;
            // Only the top quarter is searched, where the tool bar lies. The mask drops the
            // highest byte, so just the colour itself is compared.
            for (int y = 0; y < shot.height() / 4; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    blue += (shot.pixel(x, y) & 0xFFFFFF) == comctl::palette::kBlue ? 1 : 0;
            // The threshold keeps a few stray pixels from passing as the picture.
            EXPECT_GT(blue, 40);
        }

        diagnostics::CFileChoiceDlg files;
        files.setPrompt("Wählen Sie jene Datei aus, die registriert werden soll.\n(Die Liste ist alphabetisch sortiert)");
        for (const char* e : {"libUtilor.so", "libPrevora.so", "libEntrel.so"})
            files.AddEntry(e);
        files.Show();
        checkAndSave(files, "diagvel_datei_auswaehlen.png");
        forms::Unload(files);

        diagnostics::CProductChoiceDlg products;
        products.setTexts("Setup zurücksetzen", "Das Setup-Programm welches Produkts soll zurückgesetzt werden?");
        products.setItems({"Zelm Custra", "Zelm Bautagebuch"});
        products.Show();
        EXPECT_EQ(qtbackend::widgetInfo(products).text, "Setup zurücksetzen");
        checkAndSave(products, "diagvel_produkt_auswaehlen.png");
        forms::Unload(products);

        diagnostics::CUpdateServiceDlg update;
        // Set before Show, so the dialog is pictured with a set box and no service has to be
        // asked.
        update.m_check = forms::vbChecked;
        update.Show();
        checkAndSave(update, "diagvel_live_update.png");
        forms::Unload(update);

        diagnostics::CAboutDlg about;
        about.Show();
        EXPECT_EQ(qtbackend::widgetInfo(about).text, "Info über Diagvel");
        checkAndSave(about, "diagvel_info.png");
        forms::Unload(about);

        diagnostics::CMailInfoDlg mail;
        mail.Show();
        checkAndSave(mail, "diagvel_protokoll_senden.png");
        forms::Unload(mail);

        // Shared by the next two dialogs and declared before them, so it outlives both.
        diagnostics::CProduct product;
        diagnostics::CTraceOptionsDialog tracing(product);
        tracing.Show();
        EXPECT_EQ(qtbackend::widgetInfo(tracing).text, "Tracing einstellen");
        checkAndSave(tracing, "diagvel_tracing.png");
        forms::Unload(tracing);

        diagnostics::CProductOptionsDialog options(product);
        options.Show();
        checkAndSave(options, "diagvel_optionen.png");
        forms::Unload(options);

        forms::Unload(*frame);
    }
    // The temporary folder must not be the current one when it is removed.
    fs::current_path(old);
    // The control file's path is global; left as it is, it could still point into the removed
    // folder for later code in this process.
    diagnostics::g_strControlFile.clear();
    diagnostics::ResetControlFilePath();
    ::unsetenv("CUSTRA_REGISTRY_DIR");
    ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(dir);
}

} // namespace
