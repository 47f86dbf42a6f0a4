// Opening a saved print document through a print-server object made for
// this one use; the preview window stays, owned by the print server.
#include "ui/DruckDokument.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "printserver/PrevoraCls.h"
#include "ui/frmPosCmDialog.h"

#include <filesystem>
#include <system_error>

namespace ui {

void DruckDokumentOeffnen(std::string& Pfad)
{
    std::error_code ec;
    if (!Pfad.empty() && !std::filesystem::is_regular_file(Pfad, ec))
        Pfad.clear();
    if (Pfad.empty()) {
        std::string ordner;
        bool abgebrochen = false;
        {
            frmPosCmDialog host(6400, 4000);
            auto& dlg = host.ComDial1;
            // Every step of the dialog part passes over its failure and goes on.
            try {
                ordner = files::CurDir();
            } catch (const base::RuntimeError&) {
                ordner.clear(); // no current folder: nothing to restore
            }
            const auto& t = lang::Sprache();
            dlg.Flags = 4100;
            dlg.InitDir = core::glDruDokPf;
            dlg.DialogTitle = t.ResS(22950);
            dlg.Filter = t.ResS(22955) + "(*.ZDD)|*.ZDD";
            dlg.CancelError = true;
            try {
                dlg.ShowOpen();
                Pfad = dlg.FileName;
            } catch (const base::RuntimeError& e) {
                // Cancel (32755) opens nothing; another failure leaves the path empty.
                abgebrochen = e.number() == forms::cdlCancel;
            }
        }
        try {
            if (!ordner.empty())
                files::ChDir(ordner);
        } catch (const base::RuntimeError&) {
            // The remembered folder is gone: the program goes on where it is.
        }
        if (abgebrochen || Pfad.empty())
            return;
    }
    auto prevora = prevora::PrevoraCls::create();
    prevora->LoadDocument(Pfad, false, "", true);
}

} // namespace ui
