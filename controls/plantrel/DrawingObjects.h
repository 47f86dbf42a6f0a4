// The chart's drawing objects as data: lines, rectangles, ellipses, rounded
// rectangles, text fields and pictures, in drawing order (the last in front),
// each in front of or behind the bars, and their exchange buffer
// DrawingObjectsBuffer (layout tabled in DrawingObjects.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plantrel {

// Kinds, numbered as the drawing tools.
enum DrawKind : std::int16_t {
    DrawLine = 1,
    DrawRectangle = 2,
    DrawEllipse = 3,
    DrawRoundRect = 4,
    DrawText = 6,
    DrawPicture = 7,
};
bool isDrawKind(std::int32_t kind);

enum PictureFormat : std::uint8_t { PictureNone = 0, PictureBmp = 1, PictureWmf = 2, PictureEmf = 3 };
// The format of a picture file's bytes by its signature; PictureNone for
// anything else.
PictureFormat pictureFormatOf(const std::vector<std::uint8_t>& bytes);

struct TextFont {
    std::string name = "Arial";
    std::int16_t size = 10;
    std::int32_t colour = 0;
    std::int16_t bold = 0;
    std::int16_t underline = 0;
    std::int16_t italic = 0;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

struct DrawingObject {
    std::int32_t id = 0;
    std::int16_t kind = DrawRectangle;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // chart pixels
    std::int32_t fillColour = 0xFFFFFF;
    std::int32_t frameColour = 0;
    std::int16_t frameStrength = 1;
    bool showFill = true;
    bool showFrame = true;
    bool behindBars = false;
    std::string text;            // text fields
    TextFont font;               // text fields
    PictureFormat pictureFormat = PictureNone;
    std::vector<std::uint8_t> picture;  // the picture file's bytes
    friend bool operator==(const DrawingObject&, const DrawingObject&) = default;
};

class DrawingObjects {
public:
    // Adds an object of a known kind with the next number (highest + 1);
    // 0 for an unknown kind.
    std::int32_t add(std::int16_t kind, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom);
    const DrawingObject* find(std::int32_t id) const;
    const std::vector<DrawingObject>& objects() const { return objects_; }
    bool empty() const { return objects_.empty(); }

    // Moves or sizes an object to the corners given (a line keeps the
    // order of its ends). 1 done, 0 no such object.
    std::int32_t setBounds(std::int32_t id, std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom);
    // 1 removed, 0 no such object.
    std::int32_t RemoveDrawingObject(std::int32_t id);
    void RemoveAllDrawingObjects() { objects_.clear(); }
    // 1 set, -1 no such object.
    std::int32_t EditDrawingObject(std::int32_t id, std::int32_t fillColour, std::int32_t frameColour,
                                   std::int16_t frameStrength, const std::string& text, std::int16_t showFill,
                                   std::int16_t showFrame);
    // order: 1 to the front, 2 one forward, 3 one back, 4 to the back.
    // 1 done, 0 no such object or order.
    std::int32_t SetDrawingObjectZOrder(std::int32_t id, std::int32_t order);
    // pos: 1 in front of the bars, 2 behind them. 1 done, 0 otherwise.
    std::int32_t SetDrawingObjectPos(std::int32_t id, std::int32_t pos);
    // Loads a BMP, WMF (placeable or plain) or EMF file into a picture
    // object. 1 loaded; 0 no such picture object, the file cannot be read,
    // or it is not one of these formats (the object keeps its picture).
    std::int32_t SetImage(std::int32_t id, const std::string& fileName);
    // The font of a text field; 1 done, 0 no such text field.
    std::int32_t SetTextAttribute(std::int32_t id, const std::string& name, std::int16_t size, std::int32_t colour,
                                  std::int16_t bold, std::int16_t underline, std::int16_t italic);
    std::int32_t GetTextAttribute(std::int32_t id, std::string& name, std::int16_t& size, std::int32_t& colour,
                                  std::int16_t& bold, std::int16_t& underline, std::int16_t& italic) const;

    // 0 without objects, else the buffer's size (10 bytes of slack included).
    std::int32_t GetDrawObjBufferSize() const;
    // 1 written from the start of the array; 0 without an array or when it
    // is smaller than GetDrawObjBufferSize.
    std::int32_t GetDrawingObjects(std::vector<std::uint8_t>* array) const;
    // 1 taken over; 0 refused and the objects unchanged: no array, fewer
    // than 5 bytes, another version, a cut or inconsistent record. Records
    // of kinds this chart does not know are skipped.
    std::int32_t SetDrawingObjects(const std::vector<std::uint8_t>* array);

private:
    DrawingObject* findMutable(std::int32_t id);
    std::vector<DrawingObject> objects_;
};

} // namespace plantrel
