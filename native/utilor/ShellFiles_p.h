// Internals of the file, version and shell exports of Utilor: the code-page
// conversion of the ANSI arguments and the places the tests point at
// fixtures (the opener program, the network-adapter folder).
#pragma once

#include "native/utilor/AutoArray.h"

#include <string>

namespace utilor::shell {

// An ANSI (Windows-1252) argument as the UTF-8 path the file system uses;
// nullptr gives "".
std::string ansiToUtf8(const char* ansi);

// Replaces the caller's string handle (freeing the old one) by a new one
// holding text (UTF-8) as UTF-16; a null target is left alone.
void replaceString(BSTR* target, const std::string& text);

struct Programme {
    std::string opener = "xdg-open";               // opens files and folders through the desktop
    std::string properties = "dbus-send";          // asks the file manager for a property sheet
    std::string netClassRoot = "/sys/class/net";   // one folder per network adapter
};
Programme& programme();

} // namespace utilor::shell
