// The user's locale as far as the text box needs it: the decimal separator
// (from the runtime's locale) and whether the menu texts are German (LC_ALL,
// LC_MESSAGES, then LANG; with none set the language is German).
#pragma once

namespace entrel {

// The first character of the locale's decimal separator, ',' when none.
char localeDecimalSeparator();
// True when the messages locale's language is German.
bool localeIsGerman();

} // namespace entrel
