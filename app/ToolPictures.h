// The main window's picture stores, from which the other windows take their
// pictures: ImLi (pictures by key: 1 the drag picture of the template grids,
// 2 "drop allowed", 3 "no drop", and the product picture "FrmIcoZELM" that
// is the window icon), ImLi_32_32 (one 32 x 32 picture per quick-menu item
// id), the tool-picture grid TbPicClip and the tool image list TbImageList
// built from it, images numbered from 1 (cell k is image k + 1).
//
// The pictures are drawn by this program itself. The stores exist once per
// process; ImLi, ImLi_32_32 and TbPicClip draw their pictures on first use,
// TbImageList stays empty until BuildToolPictures fills it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace comctl {
class ImageList;
class PictureClip;
}
namespace forms {
class Form;
}

namespace app {

// Rows and columns of the tool-picture grid and the size of a cell.
inline constexpr std::int16_t kTbPicRows = 12;
inline constexpr std::int16_t kTbPicCols = 10;
inline constexpr int kTbPicCell = 16;
// The colour that tool pictures leave transparent (magenta).
inline constexpr std::uint32_t kTbMaskColor = 0xFF00FF;

comctl::ImageList& ImLi();
comctl::ImageList& ImLi_32_32();
comctl::PictureClip& TbPicClip();
comctl::ImageList& TbImageList();

// The quick-menu item ids that ImLi_32_32 holds a picture for, in the
// quick menu's order (an id that stands in two groups once).
const std::vector<std::string>& QuickMenuPictureIds();

// The first two steps of the main window's load: gives mainWindow the
// product picture "FrmIcoZELM" of ImLi as its icon, then fills TbImageList
// with every cell of TbPicClip, cell k as image k + 1, and registers it as
// the tool image list of the shared tool-bar builder. Draws the pictures
// on the first call; later calls rebuild TbImageList from the grid.
void BuildToolPictures(forms::Form& mainWindow);

// Unregisters the tool image list (the main window's unload, tests).
void ReleaseToolPictures();

} // namespace app
