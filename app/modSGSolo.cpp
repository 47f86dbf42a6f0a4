// Start routine of the main program.
#include "app/modSGSolo.h"

#include "app/Fehlerfalle.h"
#include "app/MDIMain.h"
#include "app/SGInfoDaten.h"
#include "app/StartFormFrm.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "documents/DocumentDialogs.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Fonts.h"
#include "platform/print/Printers.h"
#include "platform/forms/Runtime.h"
#include "ui/UiDialogs.h"

#include <chrono>
#include <memory>
#include <thread>

namespace app {

namespace {
constexpr const char* kFirma = "Software\\ING. ZELM - Die Quillmarode GmbH\\";
}

StartUmgebung& startUmgebung() {
    static StartUmgebung u{
        [](const std::string& exe) { return GetProcessCount(exe.c_str()); },
        [] {
            core::IsTerminalserver();
            return core::glTerminalserver;
        },
        [](std::string_view f) { return gfx::isFontInstalled(f); },
        [] { return static_cast<int>(print::printers().size()); },
        [] { return base::Timer(); },
    };
    return u;
}

void ProgrammEinrichten() {
    // One version everywhere: trace header, event log, support mail, about box.
    const VersionsDaten v = KorvaneVersion();
    auto& a = forms::App();
    a.Title = "Korvane";
    a.Major = v.Major;
    a.Minor = v.Minor;
    a.Revision = v.Revision;
    a.ProductName = v.ProductName;
    a.CompanyName = v.CompanyName;
    a.FileDescription = v.FileDescription;
    FehlerfalleEinrichten();
    ui::RegisterUiDialogs();
    documents::RegisterDocumentDialogs();
}

double VergangeneZeit(double t0, double t) { return t < t0 ? t + 86400.0 - t0 : t - t0; }

void Main() {
    StartUmgebung& u = startUmgebung();
    InitWindowsXPStyle();
    core::glXPTheme = (IsXPThemeActive() & 0xFFFF) != 0;
    core::gProgName = "Zelm Custra";
    core::gEXEName = "Korvane";
    core::Common = std::string(kFirma) + "Common";
    core::Forms = std::string(kFirma) + "Forms";
    core::Programmschlüssel = std::string(kFirma) + core::gProgName + "\\4.0";
    core::InitTracing();

    static forms::FormRef<StartFormFrm> splash;
    splash->Show();
    bool terminal = u.Terminalserver();
    if (!terminal && u.ProzessAnzahl(core::gEXEName) > 1) {
        std::string text = "Das Programm " + core::gProgName + " wird mehrmals auf diesem Computer ausgeführt." +
                           "\r\n" + "Dies kann zu Problemen beim gleichzeitigen Zugriff auf gleiche Projekte führen." +
                           "\r\n\r\n" + "Soll das Programm trotzdem gestartet werden?";
        if (forms::MsgBox(text, 52, std::string("Achtung")) == forms::vbNo) forms::End();
    }
    for (const char* font : {"Arial", "Wingdings"}) {
        if (!u.SchriftInstalliert(font)) {
            forms::MsgBox(std::string("Die Systemschriftart '") + font + "' ist nicht installiert!" +
                              " Ohne diese Schriftart kann das Programm nicht ausgeführt werden.",
                          16, std::string("ACHTUNG !!!"));
            forms::End();
        }
    }
    if (u.DruckerAnzahl() < 1) {
        forms::MsgBox(std::string("Kein Drucker installiert !") +
                          " Ohne einen installierten Drucker kann das Programm nicht ausgeführt werden.",
                      16, std::string("ACHTUNG !!!"));
        forms::End();
    }
    double t0 = static_cast<float>(u.Tageszeit());
    forms::Load(MainWin());
    // The wait dispatches nothing: the splash was painted when it loaded.
    while (VergangeneZeit(t0, u.Tageszeit()) <= 2.0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MainWin().Show();
    forms::Unload(*splash);
}

} // namespace app
