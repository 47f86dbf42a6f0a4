// Path helpers. Paths are native POSIX paths with "/" as the separator;
// drive letters and shares have no meaning here.
#pragma once

#include <string>
#include <string_view>

namespace files {

// Turns every "\" into "/" (for paths built from stored Windows-style texts).
std::string normalizePath(std::string_view path);

// folder + "/" + name, with exactly one "/" between them; an empty folder
// gives name, an empty name gives folder; an absolute name wins.
std::string joinPath(std::string_view folder, std::string_view name);

// The folder part up to, not including, the last "/" ("/" for "/a", "" for
// "a"); the name after the last "/"; the extension after the name's last "."
// without the dot ("" when the name has none or only a leading dot).
std::string folderOf(std::string_view path);
std::string fileNameOf(std::string_view path);
std::string extensionOf(std::string_view path);
// The name without its extension and dot.
std::string baseNameOf(std::string_view path);

// path with a trailing "/" added when missing ("" stays "").
std::string withTrailingSlash(std::string_view path);

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share (no
// trailing "/"). Not created.
std::string userDataFolder();
// The user's cache folder: $XDG_CACHE_HOME, else $HOME/.cache (no trailing
// "/"). Not created.
std::string userCacheFolder();
// The temporary folder with a trailing "/": $TMPDIR, else /tmp/.
std::string tempFolder();

// An existing path for path: path itself when it exists, else the path whose
// components match case-insensitively (of several matches the smallest name
// in byte order, so the choice is stable). From the first component that
// has no match on, the rest stays exactly as given, so a new file gets its
// exact name inside a folder found in other letter case.
std::string resolveExistingPath(const std::string& path);

// True when path names an existing file or folder (no fallback).
bool pathExists(const std::string& path);

} // namespace files
