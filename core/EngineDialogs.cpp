// Forwarders from the record-file engine to the registered windows, with the
// safe defaults that apply while no window is registered.
#include "core/EngineDialogs.h"

#include "platform/base/Clock.h"

#include <cmath>

namespace core {

namespace {
// Keeps one pointer to the registered dialog link and passes the engine's requests to it, or
// applies a default when there is none. The pointer is not owned, so whoever registers an object
// must keep it alive until another or nullptr is registered. Engine_Today needs no link.
EngineDialogs* g_dialogs = nullptr;
} // namespace

EngineDialogs* engineDialogs() { return g_dialogs; }
void setEngineDialogs(EngineDialogs* dialogs) { g_dialogs = dialogs; }

int16_t Engine_ErrorDialog(const EngineErrorReport& report)
{
    if (!g_dialogs)
        return ErrAntwAbbrechen;
    return g_dialogs->errorDialog(report);
}

int16_t Engine_MyMsgBox(int32_t titleNr, int32_t textNr, int16_t options,
                        const std::vector<std::string>& fields)
{
    if (!g_dialogs)
        return MsgResultOK;
    return g_dialogs->myMsgBox(titleNr, textNr, options, fields);
}

int16_t Engine_MsgBox(const std::string& text, int16_t options, const std::string& title)
{
    if (!g_dialogs)
        return MsgResultOK;
    return g_dialogs->msgBox(text, options, title);
}

std::string Engine_ResS(int32_t textNr)
{
    // Number 780 gives "?N?<780>?N?", so the missing text stays identifiable.
    if (!g_dialogs)
        return "?N?<" + std::to_string(textNr) + ">?N?";
    return g_dialogs->resS(textNr);
}

void Engine_SetBusy(bool busy)
{
    if (g_dialogs)
        g_dialogs->setBusy(busy);
}

void Engine_SyncOptionsDialog(const std::string& prjName, bool showOkAll, int16_t& syncMode,
                              int32_t& dialogResult)
{
    // Without a link both references keep the caller's values.
    if (g_dialogs)
        g_dialogs->syncOptionsDialog(prjName, showOkAll, syncMode, dialogResult);
}

bool Engine_ReplaceFileDialog(const std::string& sourceFile, const std::string& destFile,
                              const std::string& destFolder)
{
    // The pointer is tested first; without a link the answer is false and the existing file stays.
    return g_dialogs && g_dialogs->replaceFileDialog(sourceFile, destFile, destFolder);
}

// floor drops the time of day: 29222.75, the evening of 2 January 1980, gives 1.
int32_t Engine_Today()
{
    // OLE date 29221 is 1 January 1980, day 0 of the record files.
    return static_cast<int32_t>(std::floor(base::Date())) - 29221;
}

} // namespace core
