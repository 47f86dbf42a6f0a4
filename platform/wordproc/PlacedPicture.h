// Pictures placed on the page: a PNG or JPEG picture anchored to a
// paragraph and standing at a place of the page that paragraph begins on,
// independent of the lines. It is a raw part of its anchor paragraph (it
// takes no place in the plain text), kept as RTF shape group:
//
//   {\shp{\*\shpinst\shpleft L\shptop T\shpright R\shpbottom B
//     \shpbxmargin\shpbxignore\shpbymargin\shpbyignore\shpwr W\shpwrk0
//     \shpfblwtxt0\shpz0\shplid1025 {\sp{\sn shapeType}{\sv 75}}
//     {\sp{\sn dxWrapDistLeft}{\sv E}} ... {\sp{\sn pib}{\sv {\pict ...}}}}}
//
// L, T, R, B: the picture's box in twips; \shpbx... says what L and R
// count from (page: the sheet's left edge; margin or column: the text
// area's), \shpby... what T and B count from (page: the sheet's top;
// margin: the text area's top; para, also when absent: the anchor
// paragraph's top). W: the text flow (2 the text goes round the box, 3 the
// picture stands in front of the text). The wrap distances are EMUs (635
// per twip). Shape groups read from other writers are kept byte for byte;
// their picture may also stand in a {\shppict} of the shape (or its
// result's {\pict}); those holding no picture that Picture.h reads are
// only kept.
#pragma once

#include "platform/wordproc/Picture.h"

#include <array>
#include <string>
#include <string_view>

namespace wordproc {

struct PlacedPicture {
    enum class From : int { Page = 0, Margin = 1, Paragraph = 2 };
    Picture picture;
    int left = 0, top = 0, right = 0, bottom = 0; // the box, twips
    From fromX = From::Margin;
    From fromY = From::Paragraph;
    int textFlow = 3;
    bool behindText = false;            // \shpfblwtxt1
    std::array<int, 4> distance{};      // left, top, right, bottom; twips
};

// Reads a shape group holding a picture; false when rtf is no {\shp ...}
// group or holds no readable picture (see parsePicture). A box
// whose right or bottom edge lies before its left or top edge is taken at
// the picture's own size.
bool parsePlacedPicture(std::string_view rtf, PlacedPicture& out, bool withData);

// The shape group the writer stores for a placed picture.
std::string placedPictureRtf(const PlacedPicture& placed);

} // namespace wordproc
