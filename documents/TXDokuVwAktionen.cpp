// Commands of the document manager on the selection or the whole project:
// printing or previewing own text documents (one hidden editor each, in
// turn), mailing the selected files, the document search, and changing
// the open project by a chosen plan file or a favourite.
#include "documents/TXDokuVwFrm.h"

#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "documents/TXAllgCls.h"
#include "documents/PlanDateiWahl_p.h"
#include "documents/TXDokSucheFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "project/SGPrjVWFrm.h"
#include "textserver/TextoraProxy.h"

namespace documents {

void TXDokuVwFrm::FilePrintProc(bool Preview)
{
    const std::int32_t count = ListView.ListItems().Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        const comctl::ListItem& item = ListView.ListItems().Item(i);
        if (!item.Selected() || !IsValidTextoraFile(item.Key()))
            continue;
        auto client = std::make_shared<TXAllgCls>();
        TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
        client->EditTxFile(1, item.Key(), 0, false, "", base::Variant(std::string()), tx, 2, true, "",
                           aktion_ == 1 ? 1024 : 0, true, 3, "", "", true, false);
        // A file its server could not open (the server said why) is not
        // printed: the editor would print its empty new document instead.
        if (base::CStr(tx->get("DocStoreName")) != item.Key()) {
            tx->method("Quit", {com::Value(base::Variant(false)), com::Value(base::Variant(true))});
            continue;
        }
        tx->method("PrintDoc", {com::Value(base::Variant(Preview)), com::Value(base::Variant(true))});
        // Server and client go before the next entry: one server each.
    }
}

void TXDokuVwFrm::FileSendProc()
{
    std::vector<std::string> paths;
    for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
        const comctl::ListItem& item = ListView.ListItems().Item(i);
        if (item.Selected())
            paths.push_back(item.Key());
    }
    auto& s = lang::Sprache();
    if (paths.empty()) {
        forms::MsgBox(s.ResS(25455) + "\r\n" + s.ResS(25460), forms::vbInformation | forms::vbOKOnly, s.ResS(780));
        return;
    }
    // One attachment per file; the names are the file system's bytes.
    SAFEARRAY* list = SafeArrayCreateVector(VT_BSTR, 1, static_cast<std::uint32_t>(paths.size()));
    if (!list)
        return;
    void* data = nullptr;
    SafeArrayAccessData(list, &data);
    BSTR* entry = static_cast<BSTR*>(data);
    for (std::size_t i = 0; i < paths.size(); ++i)
        entry[i] = SysAllocStringByteLen(paths[i].data(), static_cast<std::uint32_t>(paths[i].size()));
    SafeArrayUnaccessData(list);
    SendMail("", "", "", "", &list);
    SafeArrayDestroy(list);
}

void TXDokuVwFrm::FileSearchProc()
{
    // A fresh window at each opening: its load fits the design positions to
    // the user's font, which on the positions of an earlier opening would
    // make the controls grow each time.
    if (!search_ || !search_->isLoaded())
        search_ = std::make_unique<TXDokSucheFrm>();
    auto& f = static_cast<TXDokSucheFrm&>(*search_);
    f.SearchDirectory(currentNode_ ? currentNode_->Key() : rootPath_);
    f.SetTxDokuVwFrm(this);
    f.Show(forms::vbModal, this);
}

void TXDokuVwFrm::ChangeProjectProc(std::int16_t Index)
{
    std::string basePath;
    if (Index == -1) {
        const std::optional<std::string> chosen = detail::ChoosePlanProject(ComDlg);
        if (!chosen)
            return;
        basePath = *chosen;
    } else if (Index == 0) {
        basePath = core::AktProjekt;
    } else if (Index <= favorites_.Count()) {
        basePath = favorites_.Path(Index);
    }
    if (base::Trim(basePath).empty())
        return;
    project::MainOpenProjekt(basePath);
    OpenDocumentStore();
    if (Index != -1)
        return;
    std::int32_t entry = -1;
    const std::string wanted = base::LCase(basePath);
    if (wanted == base::LCase(core::AktProjekt)) {
        entry = 0;
    } else {
        for (std::int32_t i = 1; i <= favorites_.Count(); ++i)
            if (base::LCase(favorites_.Path(i)) == wanted) {
                entry = i;
                break;
            }
    }
    // Selecting here is no user's choice: it must not open the project again.
    const bool loaded = loaded_;
    loaded_ = false;
    if (entry < ComboFavorites.ListCount())
        ComboFavorites.setListIndex(entry);
    loaded_ = loaded;
}

} // namespace documents
