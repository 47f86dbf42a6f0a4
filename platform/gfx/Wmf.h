// Windows metafiles (WMF), with or without the 22-byte placeable header:
// reading and classic playback, writing from a recording, and conversion
// to an enhanced metafile.
//
// Placeable header (little-endian):
//   0 key 0x9AC6CDD7 (32 bits) | 4 handle 0 (16) | 6 left | 8 top | 10 right
//   | 12 bottom (signed 16 bits each) | 14 units per inch (16)
//   | 16 reserved 0 (32) | 20 checksum (16): the exclusive-or of the ten
//   16-bit words before it.
// Metafile header (18 bytes, after the placeable header when there is one):
//   0 type (1 memory, 2 disk) | 2 header size in words (9) | 4 version
//   | 6 size of the metafile in words (32) | 10 object count
//   | 12 largest record in words (32) | 16 0.
// Records: size in words (32), function (16), parameters; the last record
// is the end record (function 0).
//
// Classic playback draws into the target's own mapping: the metafile's
// window origin and extent records act on the target, as the caller set it
// up (for a placeable file the caller maps the bounding box by its viewport
// origin and extent). Objects take the lowest free slot of the object table,
// whatever their kind, so a record this player does not draw with (a
// palette, a region, a pattern brush) still takes its slot. The target's
// state is restored at the end and on every error. Damage is error 481.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Metafile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

inline constexpr std::uint32_t placeableKey = 0x9AC6CDD7;

// The 22-byte placeable header of a picture whose bounding box is bbox
// (each value stored in 16 bits), with unitsPerInch and the checksum.
std::array<std::uint8_t, 22> placeableHeader(const Rect& bbox, int unitsPerInch);

class WindowsMetafile {
public:
    // A null metafile (no records).
    WindowsMetafile();
    ~WindowsMetafile();
    WindowsMetafile(const WindowsMetafile&);
    WindowsMetafile& operator=(const WindowsMetafile&);

    // The bytes of a file, with or without the placeable header. The
    // metafile header and every record size are checked against the bytes:
    // error 481 naming the damage.
    static WindowsMetafile fromBytes(std::vector<std::uint8_t> bytes);
    // Missing: error 53; not to be opened: 75; a read failure: 57; damaged: 481.
    static WindowsMetafile load(const std::string& path);

    // Writes a recording as a placeable Windows metafile: the records that
    // a Windows metafile can hold, with coordinates in 16 bits (paths,
    // world transforms and clip regions are lost), behind the placeable
    // header of bbox and unitsPerInch.
    static WindowsMetafile fromEnhanced(const Metafile& emf, const Rect& bbox, int unitsPerInch);

    bool isNull() const;
    bool isPlaceable() const;
    // The placeable header's bounding box and units per inch (0 without one).
    Rect boundingBox() const;
    int unitsPerInch() const;
    // The file's bytes, placeable header included when there is one.
    const std::vector<std::uint8_t>& bytes() const;
    // The same file as a placeable one (the header of this metafile's box
    // and units, or of bbox and unitsPerInch when it has none).
    std::vector<std::uint8_t> placeableBytes(const Rect& bbox, int unitsPerInch) const;
    // Writes bytes() through a temporary file renamed over path; error 75.
    void save(const std::string& path) const;

    // Classic playback into target (see above).
    void play(Canvas& target) const;
    // Plays the picture fitted onto dest (target's logical units, right and
    // bottom excluded), as enhanced pictures are: a placeable file's box
    // fills dest, drawing where the box has it; a file without the header
    // has its drawn area fitted onto dest. The target's state is as before;
    // damage: error 481 with nothing drawn.
    void play(Canvas& target, const Rect& dest) const;
    // An enhanced metafile of the same drawing: a placeable file's box is
    // mapped onto itself (window origin and extent the box), others play
    // in the mapping the recording starts with.
    Metafile toEnhanced(const DeviceCaps& reference) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

} // namespace gfx
