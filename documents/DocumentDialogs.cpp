// The synchronisation dialogs behind the engine's dialog link. Each
// question uses a new dialog object.
#include "documents/DocumentDialogs.h"

#include "address/ADRSBDruckenFrm.h"
#include "documents/DateiUberschrDlgFrm.h"
#include "documents/TXAllgCls.h"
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
    // The serial-print manager opens its main documents through a client
    // made for each call and let go at once (it lives on with its editor).
    address::setSerienbriefEditTxFile([](std::int32_t Action, const std::string& FilePath, std::int32_t whichDocument,
                                         bool bUseDocTemplate, const std::string& TemplateFile,
                                         const base::Variant& DefaultDir, TextoraPtr& Tx, std::int32_t SaveMode,
                                         bool bPredefinedVars, const std::string& DocTypeDesc,
                                         std::int32_t InvisibleMenuItems, bool bHide, std::int32_t DefaultFormat,
                                         const std::string& DefaultExt, const std::string& DefaultExtDesc,
                                         bool bUseStdDocType, bool SBDruckAktiv) {
        auto client = std::make_shared<TXAllgCls>();
        return client->EditTxFile(Action, FilePath, whichDocument, bUseDocTemplate, TemplateFile, DefaultDir, Tx,
                                  SaveMode, bPredefinedVars, DocTypeDesc, InvisibleMenuItems, bHide, DefaultFormat,
                                  DefaultExt, DefaultExtDesc, bUseStdDocType, SBDruckAktiv);
    });
}

} // namespace documents
