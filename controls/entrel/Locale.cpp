// Locale facts of the text box, from the environment.
#include "controls/entrel/Locale_p.h"

#include "platform/base/CodePage.h"
#include "platform/base/Locale.h"

#include <cstdlib>
#include <string>

namespace entrel {

namespace {
// The first non-empty of LC_ALL, the category's variable and LANG; "de_AT"
// when none is set. "C" and "POSIX" count as English.
std::string localeName(const char* category)
{
    for (const char* var : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value)
            return value;
    }
    return "de_AT";
}

std::string language(const char* category)
{
    std::string name = localeName(category);
    return name.substr(0, name.find_first_of("_.@"));
}
} // namespace

char localeDecimalSeparator()
{
    const std::string ansi = base::toAnsi(base::currentLocale().decimalSeparator);
    return ansi.empty() ? ',' : ansi[0];
}

bool localeIsGerman()
{
    return language("LC_MESSAGES") == "de";
}

} // namespace entrel
