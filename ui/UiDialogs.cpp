// The engine's dialog link, answered by the windows of the program.
#include "ui/UiDialogs.h"

#include "lang/MessageBoxLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "ui/Error01Frm.h"

namespace ui {

// Answers the engine's requests for dialogs, texts and the busy pointer with the program's windows
// and language services. RegisterUiDialogs hands the engine the one shared object, and from then
// on its requests arrive here. Most are passed straight on; the sync options and file replacement
// go through hooks that may be unset.
std::int16_t UiEngineDialogs::errorDialog(const core::EngineErrorReport& report) { return ShowErrorDialog(report); }

std::int16_t UiEngineDialogs::myMsgBox(std::int32_t titleNr, std::int32_t textNr, std::int16_t options,
                                       const std::vector<std::string>& fields)
{
    // Missing fields become Empty: with two strings given, the third and fourth are Empty. Entries
    // beyond the fourth are not passed on.
    auto field = [&](size_t i) { return i < fields.size() ? base::Variant(fields[i]) : base::Variant(); };
    return lang::Sprache().MyMsgBox(titleNr, textNr, options, field(0), field(1), field(2), field(3));
}

std::int16_t UiEngineDialogs::msgBox(const std::string& text, std::int16_t options, const std::string& title)
{
    return lang::showMessageBox(text, options, title);
}

std::string UiEngineDialogs::resS(std::int32_t textNr) { return lang::Sprache().ResS(textNr); }

void UiEngineDialogs::setBusy(bool busy)
{
    // Calls are not counted, so a single false ends the hourglass even after several true calls.
    forms::Screen().setMousePointer(busy ? forms::vbHourglass : forms::vbDefault);
}

void UiEngineDialogs::syncOptionsDialog(const std::string& prjName, bool showOkAll, std::int16_t& syncMode,
                                        std::int32_t& dialogResult)
{
    // Without a hook, syncMode and dialogResult keep the caller's values.
    if (syncOptions)
        syncOptions(prjName, showOkAll, syncMode, dialogResult);
}

bool UiEngineDialogs::replaceFileDialog(const std::string& sourceFile, const std::string& destFile,
                                        const std::string& destFolder)
{
    // Without a hook the answer is false, the same as a refusal.
    return replaceFile && replaceFile(sourceFile, destFile, destFolder);
}

UiEngineDialogs& uiDialogs()
{
    // Being static, the object outlives the registration, so the pointer given to the engine stays
    // valid until the program ends.
    static UiEngineDialogs dialogs;
    return dialogs;
}

void RegisterUiDialogs() { core::setEngineDialogs(&uiDialogs()); }

} // namespace ui
