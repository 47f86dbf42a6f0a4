// Tool bars built from a definition table: every window with a tool bar
// fills a two-dimensional table, one row per tool, and L_ToolBarInit turns
// it into tools whose pictures come from the main window's tool image list.
//
// The main window registers that list at start-up (SetToolImageList); the
// shared forms cannot see the main window itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {
class Variant;
}
namespace comctl {
class ImageList;
class ToolBar;
}

namespace ui {

// The main window's tool image list (pictures numbered from 1); nullptr
// until the main window registers it, and again after it unregisters it.
void SetToolImageList(comctl::ImageList* list);
comctl::ImageList* ToolImageList();

// Mode 1 builds the tools of ToBa from Definition (rows 1 to its first
// upper bound; columns 1 tool number, 2 key, 3 caption, 4 kind, 5 image
// number, 6 tool tip, 7 unused, 8 width in twips): the bar takes the tool
// image list, column 4 is replaced by the kind's style code (0 or Empty
// 100, 1 101, 2 102, 3 103, 4 108), one tool is added per row at the
// position of its number, its tip set, and its width fixed when column 8
// is above 0. Tables without columns 7 and 8 count as having them empty.
// A kind outside 0..4 stays as it is and the bar refuses it (380). The
// other modes build nothing; Zustand is not used by mode 1.
// Errors (a table that is not two-dimensional 13 or 9, a number that is no
// free position 35600, a used key 35602) reach the caller.
void L_ToolBarInit(std::int16_t Modus, comctl::ToolBar& ToBa, base::Variant& Definition, const std::string& Zustand);

// A row of such a table for a bar whose tools are fixed data: the tool
// number is the row's (from 1), there is no caption and no fixed width; an
// empty key and image 0 stand for the table's Empty cells.
struct ToolRow {
    std::string_view key;
    std::int16_t kind = 0;  // as column 4: 0 button, 1 check, 2 group, 3 separator, 4 placeholder
    std::int16_t image = 0;
    std::string_view tip;
};
// Mode 1 of L_ToolBarInit for such rows, without building the table.
void L_ToolBarInit(comctl::ToolBar& ToBa, std::span<const ToolRow> rows);

} // namespace ui
