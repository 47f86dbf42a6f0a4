// The extension a save dialog gives a file name typed without one. Every
// save dialog answered OK (CommonDialog::ShowSave, GetSaveFileName, on any
// backend) passes its answer through withSaveExtension, once: the file then
// has the type its filter names and shows in the open dialogs that filter
// by that type. A typed extension is kept.
#pragma once

#include <string>

namespace forms {

// The extension (without its dot) for a name typed without one: that of
// the chosen filter's first pattern ("Text (*.txt)|*.txt", index 1, gives
// "txt"), else defaultExt without its leading "." or "*."; "" when neither
// names one ("*.*", a wildcard in the extension, an index beyond the list).
std::string saveExtension(const std::string& filter, int filterIndex, const std::string& defaultExt);

// path with "." and saveExtension(...) added when its file name (after the
// last "/") has no extension; else path as it stands. A name ending in "."
// counts as one with an (empty) extension and is kept.
std::string withSaveExtension(const std::string& path, const std::string& filter, int filterIndex,
                              const std::string& defaultExt);

} // namespace forms
