// Pictures standing as characters in the text: a PNG, JPEG or metafile
// picture (WMF, \wmetafile8; EMF, \emfblip) is one character (pictureChar)
// of its paragraph, followed by a raw part holding
// its RTF group ({\pict\pngblip ...} or {\*\shppict{\pict ...}}) at the
// offset behind it, so that edits, copies and removal move the picture with
// its character. The raw group is kept as read and written back unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Canvas;
struct Rect;
} // namespace gfx

namespace wordproc {

struct Paragraph;

inline constexpr char32_t pictureChar = U'\uFFFC';

enum class PictureKind : int { Png = 0, Jpeg = 1, Wmf = 2, Emf = 3 };

struct Picture {
    PictureKind kind = PictureKind::Png;
    std::vector<std::uint8_t> bytes; // the picture file's bytes
    int pixelWidth = 0;              // \picw, \pich
    int pixelHeight = 0;
    int goalWidth = 0;               // \picwgoal, \pichgoal: twips at 100 %; 0: from \picw and \pich
    int goalHeight = 0;              // (pixels at 96 a inch, a metafile's 0.01 mm)
    int scaleX = 100;                // \picscalex, \picscaley: percent
    int scaleY = 100;
    // The size it takes in the text, twips (at most 31680 a side).
    int width() const;
    int height() const;
};

// Reads the picture of an RTF group: its kind, sizes and scales, and with
// withData its bytes (hex digits, or \binN followed by N bytes). False when
// the group holds no PNG, JPEG, WMF or EMF picture, or (read with withData)
// its data is neither. Without withData reading stops where the data begin.
bool parsePicture(std::string_view rtf, Picture& out, bool withData);

// Whether the picture's bytes decode as its kind (a damaged picture does not).
bool pictureDecodes(const Picture& picture);

// Paints the picture stretched into box (the canvas's logical units); a
// picture that does not decode leaves the box empty.
void paintPicture(gfx::Canvas& canvas, const Picture& picture, const gfx::Rect& box);

// A picture from a file's bytes at the given scales: PNG or JPEG by its
// signature, sized at 96 dots per inch. Raises error 481 for bytes that are
// no readable PNG or JPEG picture.
Picture pictureFromBytes(std::span<const std::uint8_t> bytes, int scaleX, int scaleY);

// The RTF group the writer stores for a picture.
std::string pictureRtf(const Picture& picture);

// The picture whose character stands at offset i of the paragraph; false
// when that character is no picture.
bool pictureAt(const Paragraph& p, std::size_t i, Picture& out, bool withData);

} // namespace wordproc
