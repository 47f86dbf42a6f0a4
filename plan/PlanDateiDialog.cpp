// File dialogs of the plan window's exchange commands.
#include "plan/PlanDateiDialog.h"

#include "core/FilePaths.h"
#include "platform/base/Error.h"
#include "platform/forms/CommonDialog.h"
#include "ui/frmPosCmDialog.h"

#include <filesystem>
#include <system_error>

namespace plan {

std::string PlanDateiWaehlen(const PlanDateiDialog& d)
{
    std::error_code ec;
    const std::filesystem::path vorher = std::filesystem::current_path(ec);
    // The folder of before the dialog comes back on every way out.
    struct Zurueck {
        const std::filesystem::path& ordner;
        ~Zurueck()
        {
            std::error_code e;
            if (!ordner.empty())
                std::filesystem::current_path(ordner, e);  // a vanished folder leaves the current one
        }
    } zurueck{vorher};
    if (!d.vorherWechselnNach.empty()) {
        std::string ordner = d.vorherWechselnNach;
        core::D_ChDir(ordner);
    }
    ui::frmPosCmDialog host(6400, 4000);
    forms::CommonDialog& dlg = host.ComDial1;
    dlg.Flags = d.flags;
    dlg.InitDir = d.startOrdner;
    dlg.DialogTitle = d.titel;
    dlg.Filter = d.filter;
    dlg.FilterIndex = 1;
    dlg.FileName.clear();
    dlg.DefaultExt = d.endung;
    dlg.CancelError = true;
    try {
        if (d.speichern)
            dlg.ShowSave();
        else
            dlg.ShowOpen();
    } catch (const base::RuntimeError& e) {
        if (e.number() != forms::cdlCancel)
            throw;
        return {};  // cancelled: no file
    }
    return dlg.FileName;
}

} // namespace plan
