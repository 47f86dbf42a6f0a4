/*
 * Keeps the chart's drawing objects in one vector whose order is the drawing order, changes them
 * by ID, and writes them to and reads them from the exchange buffer. Changing members look the
 * object up first and report a missing one through their return value, leaving the vector as it
 * was. Size calculation and writer share one record length formula, so the two have to change
 * together, and the reader has to follow any change of the layout. The reader builds its objects
 * aside and replaces the vector only once the whole buffer has been accepted.
 */
#include "controls/plantrel/DrawingObjects.h"

#include "controls/plantrel/ByteIo_p.h"
#include "platform/base/CodePage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numeric>

// DrawingObjectsBuffer: "V001", then per object its record and the
// separator byte 0x16, then 10 zero bytes. Numbers little-endian; texts in
// the ANSI code page.
//
//   offset  bytes  field
//   0       4      n: length of the rest of the record (separator excluded)
//   4       4      ID
//   8       2      kind (DrawKind)
//   10      16     left, top, right, bottom (i32 each)
//   26      4      fill colour
//   30      4      frame colour
//   34      2      frame strength
//   36      2      flags: 1 fill shown, 2 frame shown, 4 behind the bars
//   38      4      order: position in the drawing order, 0 backmost
//   42      4      t: text length, then t bytes of text
//   46+t    2      f: font name length, then f bytes of the name
//   48+t+f  2      font size
//   50+t+f  4      font colour
//   54+t+f  2      bold, 2 underlined, 2 italic
//   60+t+f  1      picture format (0 none, 1 BMP, 2 WMF, 3 EMF)
//   61+t+f  4      p: picture length, then p bytes of the picture file
//
// n = 61 + t + f + p. The reader stops at a length of 0 (the slack) or when
// fewer than 4 bytes are left. A record of an unknown kind is skipped by its
// length; one whose fields do not add up to n, that runs past the array or
// lacks its separator refuses the whole buffer.

namespace plantrel {
namespace {

using detail::getI16;
using detail::getI32;
using detail::getLe;
using detail::putLe;

// Closes a record. The reader looks for it exactly where the record's length says the record ends,
// so a wrong length is noticed there.
constexpr std::uint8_t kSeparator = 0x16;
// The zero bytes after the last record are what ends reading: the next length read from them is 0.
constexpr std::size_t kSlack = 10;
constexpr std::size_t kFixed = 61;  // record bytes after n without t, f, p

// Takes the texts already converted to the ANSI code page, because the stored lengths count
// converted bytes and these can differ from the size of the text in memory. An object with no
// text, the font "Arial" and no picture gives 61 + 5 = 66.
std::size_t recordLength(const DrawingObject& o, const std::string& text, const std::string& font)
{
    return kFixed + text.size() + font.size() + o.picture.size();
}

enum Flags : std::uint16_t { FillShown = 1, FrameShown = 2, BehindBars = 4 };

} // namespace

// Takes 32 bits so that a caller's number can be tested before it is narrowed. The kinds have a
// gap at 5, so a plain range test would not do.
bool isDrawKind(std::int32_t kind)
{
    switch (kind) {
    case DrawLine: case DrawRectangle: case DrawEllipse: case DrawRoundRect: case DrawText: case DrawPicture:
        return true;
    default:
        return false;
    }
}

// Each size test comes before the reads it covers; the EMF test, for example, reads up to byte 43.
// Only header bytes are looked at, so a file cut later on still gets its format.
PictureFormat pictureFormatOf(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M')
        return PictureBmp;
    if (b.size() >= 22 && getLe(b, 0, 4) == 0x9AC6CDD7u)
        return PictureWmf;
    // A plain WMF has no signature of its own, so three header fields together have to fit: the
    // type, the header size and one of two version values.
    if (b.size() >= 18) {
        const auto type = getLe(b, 0, 2), header = getLe(b, 2, 2), version = getLe(b, 4, 2);
        if ((type == 1 || type == 2) && header == 9 && (version == 0x0100 || version == 0x0300))
            return PictureWmf;
    }
    if (b.size() >= 88 && getLe(b, 0, 4) == 1 && getLe(b, 40, 4) == 0x464D4520u)
        return PictureEmf;
    return PictureNone;
}

// The corners are stored as given, without sorting them, which keeps the direction of a line. The
// new object goes to the end of the vector and so in front of the others.
std::int32_t DrawingObjects::add(std::int16_t kind, std::int32_t left, std::int32_t top, std::int32_t right,
                                 std::int32_t bottom)
{
    if (!isDrawKind(kind))
        return 0;
    // The highest ID is searched afresh for each new object, so an ID at the top is given again
    // after its object is removed: with 1 and 3 the next is 4, but once 3 is gone it is 2.
    std::int32_t highest = 0;
    for (const auto& o : objects_)
        highest = std::max(highest, o.id);
    DrawingObject o;
    o.id = highest + 1;
    o.kind = kind;
    o.left = left;
    o.top = top;
    o.right = right;
    o.bottom = bottom;
    // Text fields and pictures start without a fill, so that they do not cover what lies behind
    // them.
    if (kind == DrawText || kind == DrawPicture)
        o.showFill = false;
    objects_.push_back(std::move(o));
    return objects_.back().id;
}

const DrawingObject* DrawingObjects::find(std::int32_t id) const
{
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.id == id; });
    return it == objects_.end() ? nullptr : &*it;
}

// The cast is sound because this member is not const, so the vector found in is not const either.
// The pointer holds until objects are added, removed or reordered.
DrawingObject* DrawingObjects::findMutable(std::int32_t id) { return const_cast<DrawingObject*>(find(id)); }

std::int32_t DrawingObjects::RemoveDrawingObject(std::int32_t id)
{
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.id == id; });
    if (it == objects_.end())
        return 0;
    objects_.erase(it);
    return 1;
}

// Replaces all six values at once, so a caller who wants to change one has to pass the others as
// they are. Any nonzero flag counts as shown, which covers an automation True of -1.
std::int32_t DrawingObjects::EditDrawingObject(std::int32_t id, std::int32_t fillColour, std::int32_t frameColour,
                                               std::int16_t frameStrength, const std::string& text,
                                               std::int16_t showFill, std::int16_t showFrame)
{
    DrawingObject* o = findMutable(id);
    if (!o)
        return -1;
    o->fillColour = fillColour;
    o->frameColour = frameColour;
    o->frameStrength = frameStrength;
    o->text = text;
    o->showFill = showFill != 0;
    o->showFrame = showFrame != 0;
    return 1;
}

std::int32_t DrawingObjects::SetDrawingObjectZOrder(std::int32_t id, std::int32_t order)
{
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.id == id; });
    if (it == objects_.end() || order < 1 || order > 4)
        return 0;
    const auto i = std::size_t(it - objects_.begin());
    switch (order) {
    case 1:
        // Moves the object to the end and the ones after it down by one, keeping their order: B in
        // A B C D gives A C D B.
        std::rotate(it, it + 1, objects_.end());
        break;
    case 2:
        // An object already in front has nothing to swap with; the call still returns 1. The same
        // goes for the backmost one in case 3.
        if (i + 1 < objects_.size())
            std::swap(objects_[i], objects_[i + 1]);
        break;
    case 3:
        if (i > 0)
            std::swap(objects_[i], objects_[i - 1]);
        break;
    case 4:
        // The reverse of case 1: C in A B C D gives C A B D.
        std::rotate(objects_.begin(), it, it + 1);
        break;
    }
    return 1;
}

std::int32_t DrawingObjects::SetDrawingObjectPos(std::int32_t id, std::int32_t pos)
{
    DrawingObject* o = findMutable(id);
    if (!o || (pos != 1 && pos != 2))
        return 0;
    // This is separate from the drawing order: the object keeps its place in the vector and only
    // changes its side of the bars.
    o->behindBars = pos == 2;
    return 1;
}

std::int32_t DrawingObjects::SetImage(std::int32_t id, const std::string& fileName)
{
    DrawingObject* o = findMutable(id);
    if (!o || o->kind != DrawPicture)
        return 0;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return 0;
    // The file is read completely and its format recognised before the object is touched, so a
    // failure leaves picture and format as they were. The format comes from the bytes, not from
    // the file name's extension.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return 0;
    const PictureFormat format = pictureFormatOf(bytes);
    if (format == PictureNone)
        return 0;
    o->picture = std::move(bytes);
    o->pictureFormat = format;
    return 1;
}

std::int32_t DrawingObjects::SetTextAttribute(std::int32_t id, const std::string& name, std::int16_t size,
                                              std::int32_t colour, std::int16_t bold, std::int16_t underline,
                                              std::int16_t italic)
{
    DrawingObject* o = findMutable(id);
    if (!o || o->kind != DrawText)
        return 0;
    o->font = TextFont{name, size, colour, bold, underline, italic};
    return 1;
}

std::int32_t DrawingObjects::GetTextAttribute(std::int32_t id, std::string& name, std::int16_t& size,
                                              std::int32_t& colour, std::int16_t& bold, std::int16_t& underline,
                                              std::int16_t& italic) const
{
    const DrawingObject* o = find(id);
    if (!o || o->kind != DrawText)
        return 0;
    name = o->font.name;
    size = o->font.size;
    colour = o->font.colour;
    bold = o->font.bold;
    underline = o->font.underline;
    italic = o->font.italic;
    return 1;
}

std::int32_t DrawingObjects::GetDrawObjBufferSize() const
{
    if (objects_.empty())
        return 0;
    // Version and slack count once; per object come 4 bytes of length, the record and 1 separator.
    // One object with a record of 66 bytes gives 4 + 10 + 71 = 85.
    std::size_t size = 4 + kSlack;
    for (const auto& o : objects_)
        size += 4 + recordLength(o, base::toAnsi(o.text), base::toAnsi(o.font.name)) + 1;
    return std::int32_t(size);
}

std::int32_t DrawingObjects::GetDrawingObjects(std::vector<std::uint8_t>* array) const
{
    if (!array)
        return 0;
    const std::size_t size = std::size_t(GetDrawObjBufferSize());
    if (array->size() < size)
        return 0;
    // Without objects an empty array is enough, and nothing is written, not even the version.
    if (size == 0)
        return 1;
    auto& b = *array;
    detail::putVersion(b);
    std::size_t at = 4;
    // Writes a number at the running position and moves on. The order of the calls below is
    // therefore the layout itself.
    auto put = [&](std::uint32_t v, int bytes) {
        putLe(b, at, v, bytes);
        at += std::size_t(bytes);
    };
    auto putBytes = [&](const auto& bytes) {
        std::copy(bytes.begin(), bytes.end(), b.begin() + std::ptrdiff_t(at));
        at += bytes.size();
    };
    std::int32_t order = 0;
    for (const auto& o : objects_) {
        const std::string text = base::toAnsi(o.text), font = base::toAnsi(o.font.name);
        put(std::uint32_t(recordLength(o, text, font)), 4);
        put(std::uint32_t(o.id), 4);
        put(std::uint16_t(o.kind), 2);
        for (std::int32_t v : {o.left, o.top, o.right, o.bottom})
            put(std::uint32_t(v), 4);
        put(std::uint32_t(o.fillColour), 4);
        put(std::uint32_t(o.frameColour), 4);
        put(std::uint16_t(o.frameStrength), 2);
        put(std::uint16_t((o.showFill ? FillShown : 0) | (o.showFrame ? FrameShown : 0) |
                          (o.behindBars ? BehindBars : 0)),
            2);
        // The position in the vector is written as the order, so the numbers run from 0 without
        // gaps whatever was read before.
        put(std::uint32_t(order++), 4);
        put(std::uint32_t(text.size()), 4);
        putBytes(text);
        put(std::uint16_t(font.size()), 2);
        putBytes(font);
        put(std::uint16_t(o.font.size), 2);
        put(std::uint32_t(o.font.colour), 4);
        put(std::uint16_t(o.font.bold), 2);
        put(std::uint16_t(o.font.underline), 2);
        put(std::uint16_t(o.font.italic), 2);
        put(o.pictureFormat, 1);
        put(std::uint32_t(o.picture.size()), 4);
        putBytes(o.picture);
        b[at++] = kSeparator;
    }
    // Clears just the slack; bytes of a larger array beyond it stay as they are.
    std::fill_n(b.begin() + std::ptrdiff_t(at), kSlack, std::uint8_t(0));
    return 1;
}

std::int32_t DrawingObjects::SetDrawingObjects(const std::vector<std::uint8_t>* array)
{
    if (!array || array->size() < 5 || !detail::hasVersion(*array))
        return 0;
    const auto& b = *array;
    const std::size_t size = b.size();
    // The order is needed only for sorting and is not part of an object, so it travels beside it.
    struct Read {
        std::int32_t order;
        DrawingObject object;
    };
    std::vector<Read> read;
    std::size_t at = 4;
    // The position does not pass the array's size, because a record is accepted only with its
    // separator inside; the unsigned subtraction therefore cannot wrap.
    while (size - at >= 4) {
        const std::size_t n = getLe(b, at, 4);
        if (n == 0)
            break;
        // The record and its separator must lie inside the array.
        if (n < kFixed || n > size - at - 4 || size - at - 4 - n < 1)
            return 0;
        const std::size_t rec = at + 4, end = rec + n;
        if (b[end] != kSeparator)
            return 0;
        // Moves past the record before its kind is looked at, so that skipping an unknown kind
        // goes on at the next record.
        at = end + 1;
        const std::int16_t kind = getI16(b, rec + 4);
        if (!isDrawKind(kind))
            continue;
        DrawingObject o;
        o.id = getI32(b, rec);
        o.kind = kind;
        o.left = getI32(b, rec + 6);
        o.top = getI32(b, rec + 10);
        o.right = getI32(b, rec + 14);
        o.bottom = getI32(b, rec + 18);
        o.fillColour = getI32(b, rec + 22);
        o.frameColour = getI32(b, rec + 26);
        o.frameStrength = getI16(b, rec + 30);
        const auto flags = getLe(b, rec + 32, 2);
        o.showFill = flags & FillShown;
        o.showFrame = flags & FrameShown;
        o.behindBars = flags & BehindBars;
        const std::int32_t order = getI32(b, rec + 34);
        // Offsets here count from the ID, so they are 4 less than in the table: the order at 38 is
        // read at 34, and the text length follows at 38. The minimum length checked above covers
        // these fixed reads.
        std::size_t p = rec + 38;
        // Each length is checked against what is left of the record.
        auto take = [&](std::size_t count, std::string* text, std::vector<std::uint8_t>* bytes) {
            // Compares with what is left instead of adding the count to the position, so a huge
            // length cannot overflow.
            if (count > end - p)
                return false;
            if (text)
                *text = base::fromAnsi(std::string(b.begin() + std::ptrdiff_t(p), b.begin() + std::ptrdiff_t(p + count)));
            if (bytes)
                bytes->assign(b.begin() + std::ptrdiff_t(p), b.begin() + std::ptrdiff_t(p + count));
            p += count;
            return true;
        };
        const std::size_t t = getLe(b, p, 4);
        p += 4;
        if (!take(t, &o.text, nullptr) || end - p < 2)
            return 0;
        const std::size_t f = getLe(b, p, 2);
        p += 2;
        // 17 is the fixed rest after the font name: 12 bytes of font values, 1 of picture format
        // and 4 of picture length.
        if (!take(f, &o.font.name, nullptr) || end - p < 17)
            return 0;
        o.font.size = getI16(b, p);
        o.font.colour = getI32(b, p + 2);
        o.font.bold = getI16(b, p + 6);
        o.font.underline = getI16(b, p + 8);
        o.font.italic = getI16(b, p + 10);
        const std::uint8_t format = b[p + 12];
        if (format > PictureEmf)
            return 0;
        o.pictureFormat = PictureFormat(format);
        const std::size_t pictureLength = getLe(b, p + 13, 4);
        p += 17;
        // After the picture the position has to be exactly the record's end; bytes left over
        // refuse the buffer just as missing ones do.
        if (!take(pictureLength, nullptr, &o.picture) || p != end)
            return 0;
        read.push_back({order, std::move(o)});
    }
    // Records with the same order number keep their sequence in the buffer, because the sort is
    // stable.
    std::stable_sort(read.begin(), read.end(), [](const Read& a, const Read& c) { return a.order < c.order; });
    objects_.clear();
    for (auto& r : read)
        objects_.push_back(std::move(r.object));
    return 1;
}

std::int32_t DrawingObjects::setBounds(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom)
{
    DrawingObject* o = findMutable(id);
    if (!o)
        return 0;
    o->left = left;
    o->top = top;
    o->right = right;
    o->bottom = bottom;
    return 1;
}

} // namespace plantrel
