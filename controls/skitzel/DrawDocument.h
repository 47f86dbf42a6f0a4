// CDrawDocument: the drawing of the drawing control, an ordered list of
// drawing objects (index 0 the bottom of the z-order, drawn first) with
// three layer masks, and the reader and writer of its buffer ("V003").
//
// What stays true:
// - The document owns its objects; removing one destroys it unless the
//   caller takes it (bit 0 of RemoveAt's flags with a place to keep it).
// - An object is visible when its layer bits miss the invisible mask and
//   selectable when it is visible and its bits meet the working mask.
// - ReadDrawing never reads outside [start, end] nor past the data; a
//   record that does not fit is dropped and the scan goes on.
//
// Buffer: "V003" (4 bytes, no terminator), then one object record per
// object from the bottom, each followed by one unwritten gap byte; the size
// reported includes a 10-byte unwritten tail. An empty drawing is 0 bytes.
// Record layout: DrawBuffer.cpp.
#pragma once

#include "controls/skitzel/DrawObject.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gfx {
class Canvas;
}

namespace skitzel {

class CDrawDocument {
public:
    CDrawDocument() = default;
    virtual ~CDrawDocument();
    CDrawDocument(const CDrawDocument&) = delete;
    CDrawDocument& operator=(const CDrawDocument&) = delete;

    // A new object of kind 1..9 on that rectangle at the top, on the current
    // layer; any other kind gives nullptr.
    CDrawObject* CreateObject(int kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Appends an object at the top, its layer unchanged; null is ignored.
    CDrawObject* AddObject(std::unique_ptr<CDrawObject> object);
    void RemoveAll();
    virtual int GetCount() const { return static_cast<int>(m_objects.size()); }
    // nullptr outside 0..count-1.
    virtual CDrawObject* GetObject(int index) const;
    int IndexOf(const CDrawObject* object) const;
    // -1 for a negative index; 1 without change past the end; otherwise the
    // stored rectangle goes to rect (when given), the entry is removed and the
    // object destroyed, or with bit 0 of flags moved to kept (when given).
    virtual int RemoveAt(int index, DrawRect* rect, int flags, std::unique_ptr<CDrawObject>* kept = nullptr);
    // 0 when not in the list; otherwise as RemoveAt, with the normalised rectangle.
    int RemoveObject(CDrawObject* object, gfx::Rect* rect, int flags, std::unique_ptr<CDrawObject>* kept = nullptr);
    // Z-order: 0 when not in the list, else 1 (nothing moves past an end).
    int MoveBackward(CDrawObject* object);
    int MoveForward(CDrawObject* object);
    int MoveToBack(CDrawObject* object);
    int MoveToFront(CDrawObject* object);

    // Draws the visible objects bottom to top. Screen mode (printMode 0)
    // skips objects outside the clip box and draws trackers of selected ones.
    void DrawAll(gfx::Canvas& dc, int unused, int printMode) const;
    // The topmost selectable object whose body is hit, or nullptr.
    CDrawObject* ObjectFromPoint(std::int32_t x, std::int32_t y) const;
    int IsSelectable(const CDrawObject* object) const;
    int ScaleAll(double sx, double sy);
    int OffsetAll(std::int32_t dx, std::int32_t dy);
    // The extent of all handle points; the maxima start at 0, the minima at
    // 2147483647. 0 for a missing out value or an empty drawing, else 1.
    int GetRange(std::int32_t* minX, std::int32_t* minY, std::int32_t* maxX, std::int32_t* maxY) const;

    // Pictures by extension (".BMP", ".EMF", ".WMF", upper-cased): -1 other
    // extension, 0 no object, else 1 and the image's own loader's result is
    // left in the image (see LoadBitmapFile).
    int LoadImageFile(CDrawObject* object, const std::string& path, int flags);
    // 1; -2 the file cannot be opened; -3 not an enhanced metafile.
    int LoadEmfFile(CDrawObject* object, const std::string& path);
    // 1; -2 the file cannot be opened; -3 not readable or not a metafile
    // (a header claiming more words than the file holds gives -3 before any
    // allocation).
    int LoadWmfFile(CDrawObject* object, const std::string& path);

    // Replaces the variable name (trimmed, found case-insensitively) by value
    // in the text fields; "<#LOGO" turns the field into an image loaded
    // from value. 1 when a text changed, else 0.
    int ReplaceVar(const std::string& name, const std::string& value);
    int HasMetafileRiskObjects() const;
    // Asks (Yes/No) and deletes the objects none of whose handles lies in
    // rect (right and bottom excluded). Result 1.
    int RemoveOutside(const gfx::Rect& rect);

    std::uint32_t GetWorkingLayers() const { return m_nWorkingLayers; }
    std::uint32_t SetWorkingLayers(std::uint32_t m) { return std::exchange(m_nWorkingLayers, m); }
    std::uint32_t GetCurrentLayer() const { return m_nCurrentLayer; }
    std::uint32_t SetCurrentLayer(std::uint32_t m) { return std::exchange(m_nCurrentLayer, m); }
    std::uint32_t GetInvisibleLayers() const { return m_nInvisibleLayers; }
    std::uint32_t SetInvisibleLayers(std::uint32_t m) { return std::exchange(m_nInvisibleLayers, m); }

    // The buffer into destination, at least GetDrawingSize bytes (bytes not
    // written keep their value). Returns 1; 0 with nothing written for a
    // shorter destination.
    int WriteDrawing(std::span<std::uint8_t> destination) const;
    std::size_t GetDrawingSize() const;
    // The buffer as a new byte vector (zero-filled where nothing is written).
    std::vector<std::uint8_t> DrawingBytes() const;
    // Appends the objects of data[start..end]: 1 read, 0 fewer than five
    // bytes or no "V" tag, -2 a version outside 1..3.
    int ReadDrawing(std::span<const std::uint8_t> data, std::int64_t start, std::int64_t end);

private:
    std::vector<std::unique_ptr<CDrawObject>> m_objects;
    std::uint32_t m_nWorkingLayers = 0xFFFF;
    std::uint32_t m_nCurrentLayer = 1;
    std::uint32_t m_nInvisibleLayers = 0;
};

// The clipboard block of "Skitzel 1.0 Clipboard Format": "V003", then per
// object (in the given order) a clone moved by (dx, dy), its record and a
// zero gap byte; no tail.
std::vector<std::uint8_t> ClipboardBlock(std::span<CDrawObject* const> objects, std::int32_t dx, std::int32_t dy);
inline constexpr const char* clipboardFormatName = "Skitzel 1.0 Clipboard Format";

} // namespace skitzel
