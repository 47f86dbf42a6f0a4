// Shared by the ui tests: the forms test backend, the German input
// settings of an Austrian installation, and a small mask with input fields
// that route their events to the input-field routines.
#pragma once

#include "controls/entrel/Entrel.h"
#include "core/Settings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"
#include "ui/InputFields.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "platform/base/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace uitest {

// A mask of three input fields; Tags are set by the test.
class MaskeFrm : public forms::Form {
public:
    // Gives the three fields the same handlers. These hold the address of their field, and
    // KeyPress that of the form as well, so the form must stay where it was built.
    MaskeFrm() : Form("MaskeFrm")
    {
        setClientSize(4000, 1500);
        for (entrel::Entrel* f : {&E1, &E2, &E3}) {
            f->KeyPress = [this, f](std::int16_t& k) { ui::E_KeyPress(*f, k, &changed); };
            f->KeyDown = [f](std::int16_t& k, std::int16_t s) {
                // E_KeyDown takes the shift state by reference, but the event passes it by value,
                // so a local copy is needed.
                std::int16_t shift = s;
                ui::E_KeyDown("M", *f, k, shift);
            };
            f->GotFocus = [f] { ui::E_GotFocus(*f); };
            f->LostFocus = [f] { ui::E_LostFocus(*f); };
        }
        E1.setTabIndex(0);
        E2.setTabIndex(1);
        E3.setTabIndex(2);
    }
    entrel::Entrel E1{this, "E1", {100, 100, 2000, 300}};
    entrel::Entrel E2{this, "E2", {100, 500, 2000, 300}};
    entrel::Entrel E3{this, "E3", {100, 900, 2000, 300}};
    // E_KeyPress gets the address of this flag from all three fields, so it tells that something
    // changed but not where.
    bool changed = false;
};

// Gives each test its own temporary folder and registry folder and sets the shared globals anew,
// so the results do not depend on the machine or on an earlier test. A derived fixture calls this
// SetUp first and this TearDown last.
class UiTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "uitest-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        // The value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset variable is kept apart from an empty one.
        const char* old = std::getenv("CUSTRA_REGISTRY_DIR");
        oldRegistry = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("CUSTRA_REGISTRY_DIR", (dir + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::gEXEName = "Korvane";
        // Called once the registry folder exists and both program names are set.
        core::SetSettingsRoots();
        core::glZeichenA = "1234567890qwertzuiopüasdfghjklöäyxcvbnmQWERTZUIOPÜASDFGHJKLÖÄYXCVBNM§ßø!$%&/\\()[]=?'#@+*~<>|,;.:-_° "
                           "½¼\"";
        core::glZeichenM = "1234567890qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM+*-/._ ";
        core::glZeichenZahl = "1234567890+-,. ";
        core::glZeichenF = "1234567890qwertzuiopüasdfghjklöäyxcvbnmQWERTZUIOPÜASDFGHJKLÖÄYXCVBNM§ßø!$%&()[]='#@+~,;-_ ";
        core::glDezimalSep = ",";
        core::glTausenderSep = ".";
        core::glLand = "Austria";
        core::glBeep = true;
        core::glInsert = true;
        core::glHfE = 0x00C0FFFF;
        core::glVfE = 0x00000080;
        core::FormScaleFactor = 1.0;
        core::glScreenFont = "MS Sans Serif";
        ui::gFokusText.clear();
        ui::setInsertPanelProvider([] { return std::optional<bool>(true); });
    }
    void TearDown() override
    {
        ui::setInsertPanelProvider(nullptr);
        forms::FormsTest::TearDown();
        if (oldRegistry)
            setenv("CUSTRA_REGISTRY_DIR", oldRegistry->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
        // With an error code remove_all does not throw, so a file that cannot be deleted does not
        // break the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::optional<std::string> oldRegistry;
};

} // namespace uitest
