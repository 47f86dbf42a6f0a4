// Start routine of the main program.
#include "app/modSGSolo.h"

#include "app/Fehlerfalle.h"
#include "app/MDIMain.h"
#include "app/SGInfoDaten.h"
#include "app/StartFormFrm.h"
#include "app/ToolPictures.h"
#include "address/ADRDruckenFrm.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/LVFensterLink.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "documents/DocumentDialogs.h"
#include "exim/ExImContrFrm.h"
#include "exim/ExImLauf.h"
#include "native/utilor/Utilor.h"
#include "plan/PlanZiehBild.h"
#include "platform/comctl/ImageList.h"
#include "platform/base/Clock.h"
#include "platform/files/Process.h"
#include "platform/gfx/Fonts.h"
#include "platform/print/PrinterAnswers.h"
#include "platform/print/Printers.h"
#include "platform/forms/Runtime.h"
#include "printing/PPAuswahlFrm.h"
#include "printing/plan/PlanDruckRegistrierung.h"
#include "ui/UiDialogs.h"

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace app {

namespace {
constexpr const char* kFirma = "Software\\ING. ZELM - Die Quillmarode GmbH\\";
}

StartUmgebung& startUmgebung() {
    static StartUmgebung u{
        // Instances of this very program file (this one included): another
        // installation's Korvane shares no projects' program folder with it.
        [](const std::string&) { return static_cast<std::int32_t>(files::processesOf("/proc/self/exe").size()) + 1; },
        [] {
            core::IsTerminalserver();
            return core::glTerminalserver;
        },
        [](std::string_view f) { return gfx::isFontInstalled(f); },
        [] { return static_cast<int>(print::printers().size()); },
        [] { print::prefetchPrinters(); },
        [] { return base::Timer(); },
    };
    return u;
}

void ProgrammEinrichten() {
    // One version everywhere: trace header, event log, support mail, about box.
    const VersionsDaten v = KorvaneVersion();
    auto& a = forms::App();
    // Message boxes without a title of their own show the product name, as
    // the window captions do; the program id is no title for the user.
    a.Title = "Zelm Custra";
    a.Major = v.Major;
    a.Minor = v.Minor;
    a.Revision = v.Revision;
    a.ProductName = v.ProductName;
    a.CompanyName = v.CompanyName;
    a.FileDescription = v.FileDescription;
    FehlerfalleEinrichten();
    ui::RegisterUiDialogs();
    documents::RegisterDocumentDialogs();
    printing::RegisterPPAuswahl();
    exim::ExImContrAnmelden();
    // An address export lets the user choose its addresses in the print
    // wizard's hand-over action on the exporting address store.
    exim::ExImLauf::setAdressAssistent([](address::ADRV3Cls& adr) { address::ShowADRDruckenFrm(adr, 5); });
    printing::RegisterPlanDruck();
    RegisterZiehBilder();
}

void RegisterZiehBilder() {
    // The plan windows drag with the main window's ImLi pictures; one copy
    // per number, so a drag keeps the same picture while it runs.
    plan::setZiehBildQuelle([](int nummer) -> std::shared_ptr<const gfx::Image> {
        static std::map<int, std::shared_ptr<const gfx::Image>> bilder;
        auto& bild = bilder[nummer];
        if (!bild) {
            const comctl::ListImages& liste = ImLi().listImages();
            if (nummer < 1 || nummer > liste.Count()) return nullptr;
            bild = std::make_shared<const gfx::Image>(liste(base::Variant(nummer)).Picture());
        }
        return bild;
    });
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
    // The printers are asked for in the background from here on, while the
    // splash stands, so that the first preview or print does not wait for
    // the scheduler; asked before the splash, the query's loading of libcups
    // held up its showing.
    u.DruckerVorabfrage();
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

// --- Edition hooks -------------------------------------------------------------

bool LVBaumOffen = false;

void ShowLVSuche(std::string& Projekt, std::int16_t& Register, std::int16_t& OpMode, std::int32_t& SatzNr,
                 std::string& PosNr, const base::Variant& BildZeiger, base::Variant& OK) {
    core::LVSucheFenster* suche = core::lvFensterMacher().suche ? core::lvFensterMacher().suche() : nullptr;
    if (!suche) {
        OK = base::Variant(std::int16_t{0});
        return;
    }
    suche->setPProjName(Projekt);
    suche->setPReg(Register);
    suche->setPOpMode(OpMode);
    suche->setPCurrLVSaNr(SatzNr);
    suche->setPPosNr(PosNr);
    suche->setPShowBDPtr(BildZeiger);
    suche->ShowModal();
    SatzNr = suche->pCurrLVSaNr();
    PosNr = suche->pPosNr();
    OK = base::Variant(static_cast<std::int16_t>(suche->pOk() ? -1 : 0));
}

void ShowLVSuche(std::string& Projekt, std::int16_t& Register, std::int16_t& OpMode, std::int32_t& SatzNr,
                 std::string& PosNr, base::Variant& OK) {
    ShowLVSuche(Projekt, Register, OpMode, SatzNr, PosNr, base::Variant(false), OK);
}

std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr) {
    return ShowLVBaum(PosNr, SatzNr, base::Variant(false), base::Variant(core::AktProjekt));
}

std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr, const base::Variant& GanzesLV) {
    return ShowLVBaum(PosNr, SatzNr, GanzesLV, base::Variant(core::AktProjekt));
}

std::int16_t ShowLVBaum(std::string& PosNr, std::int32_t& SatzNr, const base::Variant& GanzesLV,
                        const base::Variant& Projekt) {
    // A nested request while the tree is showing is refused.
    if (LVBaumOffen) return 0;
    std::unique_ptr<core::LVBaumFenster> baum = core::lvFensterMacher().baum ? core::lvFensterMacher().baum() : nullptr;
    if (!baum) return 0;
    // The tree goes and the flag falls back on every way out, so that an
    // error in the tree does not block the explorer for the rest of the run.
    struct Schliessen {
        core::LVBaumFenster& baum;
        ~Schliessen() {
            LVBaumOffen = false;
            baum.Unload();
        }
    } schliessen{*baum};
    baum->setAktPosNrStr(PosNr);
    baum->setAktSatzNr(SatzNr);
    baum->setGanzesLV(GanzesLV);
    baum->setAktuellesProjekt(Projekt);
    LVBaumOffen = true;
    baum->ShowModal();
    LVBaumOffen = false;
    const std::int16_t ergebnis = baum->WeiterMitOK() ? -1 : 0;
    if (ergebnis) {
        PosNr = baum->AktPosNrStr();
        SatzNr = baum->AktSatzNr();
    }
    return ergebnis;
}

std::string LVDetailPrefix(const lv::LVSatz&) { return {}; }

} // namespace app
