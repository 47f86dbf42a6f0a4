// The pictures of the preview window's tool bar: one 16 x 16 picture per
// tool key ("TOSTART", "XTOSTART", "PREV", "NEXT", "XTOEND", "TOEND",
// "ZOOM", "PRINT", "OPTIONS", "CLOSE"), drawn in the program's picture
// style on the mask colour magenta, which stays transparent.
#pragma once

#include <string>
#include <vector>

namespace comctl {
class ImageList;
}

namespace prevora {

// The list, drawn on first use; it lives until the process ends.
comctl::ImageList& PreviewToolPictures();
// The keys of the pictures, in the list's order.
const std::vector<std::string>& PreviewToolPictureKeys();

} // namespace prevora
