// The main window as the Qt backend shows it: title, menus, status bar and
// the quick-menu panel with its groups and item lists; a picture of it goes
// into the build folder.
#include "app/Einrichtung.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(KorvaneQt, MainWindowShowsTitleMenusStatusBarAndQuickMenu) {
    // A folder of its own per run, so that two runs cannot collide.
    base::test::TempFolder ordner("korvane-qt");
    fs::path tmp = ordner.path();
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
    // Every link item available, nothing started.
    app::QuickMenüUmgebung savedQM = app::quickMenüUmgebung();
    app::quickMenüUmgebung().BrowserDa = [] { return true; };
    app::quickMenüUmgebung().MailDa = [] { return true; };
    app::quickMenüUmgebung().RegistriertesProgramm = [](const std::string&) { return std::string("office"); };
    app::quickMenüUmgebung().Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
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
        EXPECT_TRUE(qtbackend::widgetInfo(m.QMParentSUI).visible);
        for (int16_t p = 0; p <= 2; ++p) {
            SCOPED_TRACE(p);
            auto info = qtbackend::widgetInfo(m.QMChildSUI(p));
            EXPECT_TRUE(info.visible);
            EXPECT_EQ(m.QMChildSUI(p).Height(), m.QMChildSUI(p).PreferredHeight());
        }
        EXPECT_TRUE(m.hasMenuBar());
        std::string bild = CUSTRA_BINARY_DIR "/Korvane_Hauptfenster.png";
        EXPECT_TRUE(qtbackend::saveFormImage(m, bild));
        EXPECT_GT(fs::file_size(bild), 1000u);
        forms::Unload(m);
    }
    app::startUmgebung() = saved;
    app::quickMenüUmgebung() = savedQM;
    lang::setMessageBoxHandler(altBox);
    core::setMainWindowLink(nullptr);
    if (altReg.empty()) unsetenv("CUSTRA_REGISTRY_DIR");
    else setenv("CUSTRA_REGISTRY_DIR", altReg.c_str(), 1);
}
