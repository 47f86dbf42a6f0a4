// The choice of a plan project by its file in the open dialog, shared by
// the manager's project change and the favourites editor.
#pragma once

#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/CommonDialog.h"

#include <optional>
#include <string>

namespace documents::detail {

// The project's base path (folder and the file name up to its first dot);
// nullopt when cancelled or when the file is no ".PSG" (message 25475).
inline std::optional<std::string> ChoosePlanProject(forms::CommonDialog& dlg)
{
    auto& s = lang::Sprache();
    try {
        dlg.CancelError = true;
        dlg.DefaultExt = ".PSG";
        dlg.DialogTitle = s.ResS(25465);
        dlg.Filter = s.ResS(25470) + "|*.PSG";
        dlg.Flags = 2103300;
        dlg.InitDir = core::glPrjPf;
        dlg.ShowOpen();
    } catch (const base::RuntimeError&) {
        // Cancelled (32755) or the dialog failed: no choice.
        return std::nullopt;
    }
    std::string folder, file, ext, drive, baseName;
    core::D_SplitPath(dlg.FileName, folder, file, ext, drive, &baseName);
    if (base::LCase(ext) != "psg") {
        s.MyMsgBox(780, 25475, forms::vbInformation, base::Variant(dlg.FileName), base::Variant(core::gProgName));
        return std::nullopt;
    }
    return folder + baseName;
}

} // namespace documents::detail
