// The desktop's file manager, reached through the freedesktop interface
// org.freedesktop.FileManager1 on the session bus: a folder shown in its
// window ("explore") and a file's property sheet ("Properties"). Where no
// file manager answers on the bus (none running or activatable, no session
// bus), the desktop's opener (xdg-open, started without a shell) opens the
// folder instead, so the user still sees the place.
#pragma once

#include <string>

namespace desktop {

// How a request was served.
enum class Served { FileManager, Opener, Failed };

// The folder in the file manager (ShowFolders).
Served ShowFolder(const std::string& folder);
// The property sheet of the file or folder (ShowItemProperties); the
// fallback opens the folder that holds it.
Served ShowItemProperties(const std::string& path);
// The file selected in its folder's window (ShowItems); the fallback
// opens the folder.
Served ShowItem(const std::string& path);

} // namespace desktop
