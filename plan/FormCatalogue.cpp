// The forms of plan/: most made by their default constructor; the plan
// editor, its position window and the search-table windows with what their
// callers hand them (the open project's plan, an open search-table file).
#include "plan/FormCatalogue.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "plan/GEMaskeFrm.h"
#include "plan/GETabelleFrm.h"
#include "plan/PSGSatz.h"
#include "plan/PSTSatz.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SPAMaskeFrm.h"
#include "plan/SPATabelleFrm.h"
#include "plan/SuchTab3Frm.h"
#include "plan/SuchTabImportFrm.h"
#include "plan/SuchTabNeu3Frm.h"
#include "platform/base/Error.h"
#include "platform/forms/FormCatalogue.h"

#include <memory>

namespace plan {

namespace {

// A plan without positions opens the assistant first: the open project's
// plan gets a trade row, a hazard and a measure, each inserted under its
// number as the editor's "new position" inserts it.
void planMitPositionen() {
    std::string psg = core::AktProjekt + ".PSG";
    int16_t kan = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(psg, core::DBZugriffRandom, kan, letzter, warOffen);
    if (kan == 0) throw base::RuntimeError(52, "the plan " + psg + " does not open");
    struct Position {
        const char* nr;
        const char* bezeichnung;
        double dauer;
    };
    const Position positionen[] = {
        {"01", "Baustelleneinrichtung", 0},
        {"01.01", "Absturz von Personen", 0},
        {"01.01.01", "Seitenschutz an Deckenrändern", 10},
    };
    if (letzter < PSGErsterSatz)
        for (const auto& p : positionen) {
            std::string key = p.nr;
            int32_t satzNr = 0;
            bool ok = false;
            core::DB_AddNew(psg, key, core::SatzartPSG, kan, letzter, satzNr, ok);
            if (!ok) continue;
            PSGSatz satz = PSGSatzNeu();
            satz.Nr = p.nr;
            satz.Art = PSGArtAusNummer(p.nr);
            satz.Bezeichnung = p.bezeichnung;
            satz.Dauer = p.dauer;
            PSGSatzSchreiben(kan, satzNr, satz);
        }
    core::DB_Close(kan, warOffen);
}

// The program's plan editor on the open project's plan, as the Bearbeiten
// menu opens it; it is unloaded when the last holder lets go.
std::shared_ptr<SGBZPlanBearb02Frm> planEditor() {
    planMitPositionen();
    if (!SGBZPlanBearb02Oeffnen()) throw base::RuntimeError(52, "the plan editor does not open " + core::AktProjekt);
    return std::shared_ptr<SGBZPlanBearb02Frm>(&*gSGBZPlanBearb02, [](SGBZPlanBearb02Frm* f) {
        if (f->isLoaded()) forms::Unload(*f);
    });
}

// The position window over the editor's measure (the grid's third row), with
// the editor's channels, as the editor's detail command opens it.
struct PositionsFenster {
    std::shared_ptr<SGBZPlanBearb02Frm> editor = planEditor();
    SGPlanPosBearb01Frm fenster;
    PositionsFenster() {
        grid::Spread& ss = editor->SS(0);
        ss.setRow(3);
        ss.setCol(4);
        ss.setAction(grid::ActionActiveCell);
        fenster.pEditor = editor.get();
        fenster.PSGKan = editor->PSGKan;
        fenster.PSGInd = editor->PSGInd;
        fenster.PSFKan = editor->PSFKan;
        fenster.PSFInd = editor->PSFInd;
        fenster.setPStartTab(editor->StartTab);
    }
    ~PositionsFenster() {
        if (fenster.isLoaded()) forms::Unload(fenster);
    }
};

// The search tables of the address store with the customer categories
// (kind 20) only, as the address window opens them.
constexpr int16_t kKundenkategorie = 20;

std::shared_ptr<forms::Form> suchTabellen() {
    auto f = std::make_shared<SuchTab3Frm>();
    for (int16_t i = 1; i <= 26; ++i) f->SuchTabVisible(i, i == kKundenkategorie);
    if (!f->DateiOeffnen(core::glAdrPf + "STAMM___"))
        throw base::RuntimeError(52, "the search tables of the address store do not open");
    return f;
}

// The new-entry dialog as the search-table window opens it for a customer
// category, on the file it holds open.
struct NeuerEintrag {
    std::string datei = core::glAdrPf + "STAMM___.PST";
    bool warOffen = false;
    SuchTabNeu3Frm dialog;
    NeuerEintrag() {
        const SuchTabArt& art = SuchTabArten[kKundenkategorie - 1];
        std::string name = datei;
        core::DB_Open(name, core::DBZugriffRandom, dialog.pPSTKan, dialog.pPSTInd, warOffen);
        if (dialog.pPSTKan == 0) throw base::RuntimeError(52, "the search tables " + datei + " do not open");
        dialog.Art = std::string(1, art.Art);
        dialog.LngNr = art.LngNr;
        dialog.pSuchTabDatei = datei;
    }
    ~NeuerEintrag() {
        if (dialog.isLoaded()) forms::Unload(dialog);
        core::DB_Close(dialog.pPSTKan, warOffen);
    }
};

template <class T>
std::shared_ptr<forms::Form> halter(std::shared_ptr<T> ctx, forms::Form& form) {
    return std::shared_ptr<forms::Form>(std::move(ctx), &form);
}

} // namespace

void registerForms() {
    forms::registerForm<plan::GEMaskeFrm>("plan", "GEMaskeFrm");
    forms::registerForm<plan::GETabelleFrm>("plan", "GETabelleFrm");
    forms::registerForm({"plan", "SGBZPlanBearb02Frm", [] { return std::shared_ptr<forms::Form>(planEditor()); }, true});
    forms::registerForm({"plan", "SGPlanPosBearb01Frm",
                         [] {
                             auto ctx = std::make_shared<PositionsFenster>();
                             return halter(ctx, ctx->fenster);
                         },
                         true});
    forms::registerForm<plan::SPAMaskeFrm>("plan", "SPAMaskeFrm");
    forms::registerForm<plan::SPATabelleFrm>("plan", "SPATabelleFrm");
    forms::registerForm({"plan", "SuchTab3Frm", suchTabellen});
    forms::registerForm<plan::SuchTabImportFrm>("plan", "SuchTabImportFrm");
    forms::registerForm({"plan", "SuchTabNeu3Frm", [] {
                             auto ctx = std::make_shared<NeuerEintrag>();
                             return halter(ctx, ctx->dialog);
                         }});
}

} // namespace plan
