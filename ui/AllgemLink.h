// The program's general routines (context help, spell check) as the shared
// forms reach them. The main window registers the one instance that it
// holds for the program's lifetime, after giving it the help folder and
// name; without a registered instance (tools, tests) a default instance
// with empty settings serves, whose context help fails with error 53.
#pragma once

#include "lang/YQ4AllgemCls.h"

namespace lang {
class YQ4AllgemCls;
}
namespace forms {
class Form;
}

namespace ui {

// The registered instance, else the default one.
lang::YQ4AllgemCls& Allgem();
// nullptr goes back to the default instance.
void setAllgem(lang::YQ4AllgemCls* allgem);

// The message that F1 shows where the help is not installed.
inline constexpr const char* kKeineHilfe = lang::kKeineHilfe;
// F1 of a window: the form's context help without additional number; where
// the help's index file is missing, the message above instead.
void ContextHelpOf(forms::Form& form);

} // namespace ui
