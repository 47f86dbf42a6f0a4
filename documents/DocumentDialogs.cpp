// The synchronisation dialogs behind the engine's dialog link. Each
// question uses a new dialog object.
#include "documents/DocumentDialogs.h"

#include "documents/DateiUberschrDlgFrm.h"
#include "documents/PrjvwAbgleichOptFrm.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "ui/FormLayout.h"
#include "ui/UiDialogs.h"

namespace documents {

namespace {
forms::FormRef<PrjvwAbgleichOptFrm> gOptions;
forms::FormRef<DateiUberschrDlgFrm> gReplace;

// The default pointer while a dialog is open, the old one afterwards.
class DefaultPointer {
public:
    DefaultPointer() : old_(forms::Screen().MousePointer()) { forms::Screen().setMousePointer(forms::vbDefault); }
    ~DefaultPointer() { forms::Screen().setMousePointer(old_); }

private:
    std::int16_t old_;
};
} // namespace

void ShowSyncOptions(const std::string& prjName, bool showOkAll, std::int16_t& syncMode, std::int32_t& dialogResult)
{
    DefaultPointer pointer;
    PrjvwAbgleichOptFrm& f = *gOptions;
    f.setPrjName(prjName);
    f.setShowOkAllButton(showOkAll);
    f.setSyncMode(syncMode);
    f.Show(forms::vbModal, ui::MainWindow());
    if (!gOptions.exists()) {
        // Closed with the close box: no result, the preselected mode.
        dialogResult = 0;
        return;
    }
    std::int16_t chosen = gOptions->SyncMode();
    syncMode = chosen >= 0 ? chosen : syncMode;
    dialogResult = gOptions->DialogResult();
    forms::Unload(*gOptions);
}

bool ShowReplaceFile(const std::string& sourceFile, const std::string& destFile, const std::string& destFolder)
{
    DefaultPointer pointer;
    DateiUberschrDlgFrm& f = *gReplace;
    f.setSourceFile(sourceFile);
    f.setDestFile(destFile);
    f.setDestFolder(destFolder);
    f.Show(forms::vbModal, ui::MainWindow());
    if (!gReplace.exists())
        return false;  // closed with the close box: keep the file
    bool answer = gReplace->Overwrite();
    forms::Unload(*gReplace);
    return answer;
}

void RegisterDocumentDialogs()
{
    ui::uiDialogs().syncOptions = ShowSyncOptions;
    ui::uiDialogs().replaceFile = ShowReplaceFile;
}

} // namespace documents
