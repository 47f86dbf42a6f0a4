// The main window as the Qt backend shows it: title, menus, status bar and
// quick menu; a picture of it goes into the build folder.
#include "app/Einrichtung.h"
#include "app/MDIMain.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "lang/MessageBoxLink.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(KorvaneQt, MainWindowShowsTitleMenusStatusBarAndQuickMenu) {
    fs::path tmp = fs::temp_directory_path() / "korvane_qt_test";
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    std::string altReg = std::getenv("CUSTRA_REGISTRY_DIR") ? std::getenv("CUSTRA_REGISTRY_DIR") : "";
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "reg").c_str(), 1);
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler));
    auto altBox = lang::setMessageBoxHandler([](const std::string& p, std::int16_t, const std::string&) {
        // Only the kernel-dependent system-version warning may come up here.
        EXPECT_NE(p.find("Betriebssystemversion"), std::string::npos) << p;
        return std::int16_t(lang::vbOK);
    });
    app::StartUmgebung saved = app::startUmgebung();
    double zeit = 0;
    app::startUmgebung().ProzessAnzahl = [](const std::string&) { return 1; };
    app::startUmgebung().Tageszeit = [&zeit] { return zeit += 1.0; };
    {
        qtbackend::Session session;
        app::Main();
        qtbackend::processEvents();
        auto& m = app::MainWin();
        auto info = qtbackend::widgetInfo(m);
        ASSERT_TRUE(info.exists);
        EXPECT_TRUE(info.visible);
        EXPECT_EQ(m.Caption(), "Zelm Custra 2005 Professional");
        EXPECT_TRUE(qtbackend::widgetInfo(m.StatusBarUI).visible);
        EXPECT_TRUE(qtbackend::widgetInfo(m.QMParentSUI).exists);
        EXPECT_TRUE(m.hasMenuBar());
        std::string bild = CUSTRA_BINARY_DIR "/Korvane_Hauptfenster.png";
        EXPECT_TRUE(qtbackend::saveFormImage(m, bild));
        EXPECT_GT(fs::file_size(bild), 1000u);
        forms::Unload(m);
    }
    app::startUmgebung() = saved;
    lang::setMessageBoxHandler(altBox);
    core::setMainWindowLink(nullptr);
    if (altReg.empty()) unsetenv("CUSTRA_REGISTRY_DIR");
    else setenv("CUSTRA_REGISTRY_DIR", altReg.c_str(), 1);
    fs::remove_all(tmp);
}
