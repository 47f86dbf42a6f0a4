// The desktop's pictures of files and folders, for lists and trees that show
// files as the file manager does: the icon of a file's MIME type (found by
// name and content through the shared MIME database) and named icons such
// as "folder", read from the icon themes (Adwaita, then hicolor) under the
// XDG data folders (XDG_DATA_HOME, then XDG_DATA_DIRS, by default
// /usr/local/share:/usr/share).
//
// The pictures are size x size pixels on the mask colour given: pixels the
// icon leaves fully transparent get that colour, the others are laid over
// white, the background of lists and trees. A type or name without an icon
// in any theme gives a null picture. Icon files are read once per process.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <string>

namespace comctl {

// The picture of the file's type, its MIME icon or else the MIME type's
// generic icon ("x-office-document", "text-x-generic" ...).
gfx::Image desktopFileIcon(const std::string& path, int size, gfx::Color mask);
// A named icon of a context folder of the themes ("places", "mimetypes" ...).
gfx::Image desktopIcon(const std::string& context, const std::string& name, int size, gfx::Color mask);

} // namespace comctl
