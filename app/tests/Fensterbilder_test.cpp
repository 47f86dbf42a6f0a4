// The windows a user reaches first, as the started program shows them on
// the Qt backend (offscreen): the two link windows as children of the main
// window, the general project data of an open project and the about box.
// Each picture goes into build/screens/; every control lies inside its
// window and no caption is wider than its control.
#include "app/Einrichtung.h"
#include "app/INetAdrFrm.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "app/SGInfoFrm.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "project/Projektdateien.h"
#include "project/SGAendProtFrm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Ends each entry with a newline, so a failed check lists its findings one below the other; an
// empty list gives an empty string.
std::string zeilen(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& z : v) s += z + "\n";
    return s;
}

// Saves the picture and checks the window's layout as drawn.
void bildUndPrüfung(forms::Form& f, const std::string& datei) {
    // Names the picture in the message of a failed check, as several windows pass through this
    // helper.
    SCOPED_TRACE(datei);
    // Pending events are handled first, so that the picture and both layout checks see the window
    // as drawn.
    qtbackend::processEvents();
    const std::string ordner = CUSTRA_BINARY_DIR "/screens";
    fs::create_directories(ordner);
    // The assertion leaves only this helper, not the test, which goes on with the next window. It
    // also guards the size query below, which throws for a file that does not exist.
    ASSERT_TRUE(qtbackend::saveFormImage(f, ordner + "/" + datei));
    EXPECT_GT(fs::file_size(ordner + "/" + datei), 1000u);
    auto draußen = qtbackend::controlsOutsideClientArea(f);
    EXPECT_TRUE(draußen.empty()) << zeilen(draußen);
    auto zuBreit = qtbackend::captionsWiderThanControls(f);
    EXPECT_TRUE(zuBreit.empty()) << zeilen(zuBreit);
}

// Gives the first form of that name in the runtime's list, or null when there is none. The caller
// does not own it.
forms::Form* geladen(const std::string& name) {
    for (forms::Form* f : forms::Forms())
        if (f->Name() == name) return f;
    return nullptr;
}

TEST(KorvaneFenster, LinkWindowsProjectDataAndAboutBoxShowEveryControlInside) {
    base::test::TempFolder ordner("korvane-fenster");
    fs::path tmp = ordner.path();
    // Copied into a string before setenv, which may invalidate the pointer from getenv. Unset and
    // empty both become "".
    std::string altReg = std::getenv("CUSTRA_REGISTRY_DIR") ? std::getenv("CUSTRA_REGISTRY_DIR") : "";
    // Set before the set-up runs, because that already writes registry values; they land in the
    // temporary folder.
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "reg").c_str(), 1);
    std::string fehler;
    ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp / "Korvane").string(), fehler));
    // Answers each message with OK, so none waits for a user, and fails the test for a text
    // without this word.
    auto altBox = lang::setMessageBoxHandler([](const std::string& p, std::int16_t, const std::string&) {
        EXPECT_NE(p.find("Betriebssystemversion"), std::string::npos) << p;
        return std::int16_t(lang::vbOK);
    });
    app::StartUmgebung saved = app::startUmgebung();
    double zeit = 0;
    // One process means no second instance, so the start asks no question about it.
    app::startUmgebung().ProzessAnzahl = [](const std::string&) { return 1; };
    // Each call moves the clock on by one second (1, 2, 3 ...), so the splash's two-second wait
    // ends after a few calls.
    app::startUmgebung().Tageszeit = [&zeit] { return zeit += 1.0; };
    app::QuickMenüUmgebung savedQM = app::quickMenüUmgebung();
    // Fixed answers keep the quick menu independent of the machine's programs, and nothing is
    // started.
    app::quickMenüUmgebung().BrowserDa = [] { return true; };
    app::quickMenüUmgebung().MailDa = [] { return true; };
    app::quickMenüUmgebung().RegistriertesProgramm = [](const std::string&) { return std::string(); };
    app::quickMenüUmgebung().Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
    {
        // Declared first in the block, so it is destroyed last, after the forms declared further
        // down.
        qtbackend::Session session;
        app::ProgrammEinrichten();
        app::Main();
        qtbackend::processEvents();
        auto& m = app::MainWin();

        const struct {
            std::int16_t aktion;
            const char* datei;
        } links[] = {{1, "Korvane_Internetlinks.png"}, {2, "Korvane_EMailadressen.png"}};
        for (const auto& l : links) {
            app::ShowINetAdr(l.aktion);
            app::INetAdrFrm* f = app::OffenesINetAdrFrm();
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->MDIChild());
            bildUndPrüfung(*f, l.datei);
            f->Cmd(0).Click();
        }

        ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", core::glPrjPf + "Bau1", "TESTER"));
        m.OpenProjekt(core::glPrjPf + "Bau1");
        // A refused project leaves this path empty, and the menu command below needs an open
        // project.
        ASSERT_EQ(core::AktProjekt, core::glPrjPf + "Bau1");
        // The command hands back no window, so it is looked up by its name afterwards.
        m.menBearbeiten_Click(0);
        forms::Form* daten = geladen("SGAllgProjDat01Frm");
        ASSERT_NE(daten, nullptr);
        bildUndPrüfung(*daten, "Korvane_AllgemeineProjektdaten.png");
        forms::Unload(*daten);
        // The change log with entries: labelled fields, its list in columns.
        {
            project::SGAendProtFrm protokoll;
            ASSERT_TRUE(protokoll.Form_Open());
            for (const char* notiz : {"Plan angelegt", "Gerüst für Fassade ergänzt"}) {
                protokoll.ENotiz.setText(notiz);
                protokoll.Cmd(project::SGAendProtFrm::Hinzufuegen).Click();
            }
            bildUndPrüfung(protokoll, "Korvane_Aenderungsprotokoll.png");
            protokoll.Cmd(project::SGAendProtFrm::Abbrechen).Click();
        }

        app::SGInfoFrm info;
        info.Show();
        bildUndPrüfung(info, "Korvane_Info.png");
        // Centred over the main window, not in the screen's corner.
        EXPECT_GT(info.Left(), 0);
        EXPECT_GT(info.Top(), 0);
        forms::Unload(info);
        forms::Unload(m);
    }
    // The clock hook refers to the local zeit, so it must be replaced before the test returns.
    app::startUmgebung() = saved;
    app::quickMenüUmgebung() = savedQM;
    lang::setMessageBoxHandler(altBox);
    core::setMainWindowLink(nullptr);
    // An empty saved value removes the variable instead of setting it to "".
    if (altReg.empty()) unsetenv("CUSTRA_REGISTRY_DIR");
    else setenv("CUSTRA_REGISTRY_DIR", altReg.c_str(), 1);
}

} // namespace
