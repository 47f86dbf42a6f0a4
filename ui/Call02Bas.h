// The call wrappers of the shared modal dialogs: each fills the dialog's
// inputs, shows it modally over the main window, reads its results and
// unloads it. Each dialog exists at most once (created on first use).
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <optional>
#include <string>

namespace forms {
class Form;
}

namespace ui {

// The message box of DlgParameter (YQ4MsgBoxFrm): the pressed button 0..2,
// -1 after Esc or the close box. Every slot is Null afterwards.
base::Variant ShowMsgBox(const std::string& caption, const std::string& message, const std::string& button0,
                         const std::string& button1, const std::string& button2,
                         const base::Variant& fontName = base::Variant(std::string()),
                         const base::Variant& alignment = base::Variant(std::int16_t(7)),
                         const base::Variant& number1 = base::Variant(std::int32_t(0)),
                         const base::Variant& number2 = base::Variant(std::int32_t(0)));
// The input box: the trimmed text when confirmed, "" when cancelled.
base::Variant ShowInputBox(const std::string& caption, const std::string& label, const base::Variant& preset,
                           std::int16_t maxLength, const std::string& fieldKind,
                           std::optional<std::string> passwordChar = std::nullopt);
// The folder picker of the forms runtime starting at startFolder: the
// chosen folder with a closing "/", or "" when cancelled.
std::string BrowseForFolder(forms::Form* owner, const std::string& title, const std::string& startFolder);
// Names of the active form, the active control, a form's active control;
// "" when there is none.
std::string GetActiveFormName();
std::string GetActiveControlName();
std::string GetFormActiveControlName(const forms::Form& form);

} // namespace ui
