// The word-processor control's pictures: inserting a picture file as a
// character or placed on the page, the current object, its scales and the
// object record of message 1235.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/wordproc/Picture.h"
#include "platform/wordproc/PlacedPicture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace wordproc {

namespace {

// One object of the document: a picture character or a placed picture.
struct ObjectRef {
    // True for a picture anchored in a paragraph's raw parts, false for one that is a character of
    // the text. It decides whether index or pos leads to the picture.
    bool placed = false;
    std::size_t pos = 0;   // the character's position, or the placed picture's anchor
    // The number of the paragraph, counted from 0, which together with index finds a placed
    // picture's raw part again.
    std::size_t para = 0;
    std::size_t index = 0; // the raw part of a placed picture
};

// A cheap look at the first five characters. A match is only a candidate, since parsePlacedPicture
// still has to accept the part before it counts as an object.
bool isShapeRaw(const RawPart& r) { return r.rtf.compare(0, 5, "{\\shp") == 0; }

// The objects in text order; a placed picture stands before the character
// at its anchor.
std::vector<ObjectRef> objectList(const Document& doc)
{
    std::vector<ObjectRef> out;
    // Document position of the current paragraph's first character; the offsets inside the
    // paragraph are added to it.
    std::size_t start = 0;
    for (std::size_t pi = 0; pi < doc.paragraphCount(); ++pi) {
        const Paragraph& p = doc.paragraph(pi);
        std::size_t k = 0;
        // k lives outside the lambda, so each raw part is looked at once, however often this is
        // called. This needs p.raw in ascending order of offset. Parts that are no pictures still
        // advance k, so the stored index stays valid for p.raw.
        auto placedUpTo = [&](std::size_t offset) {
            for (; k < p.raw.size() && p.raw[k].offset <= offset; ++k) {
                PlacedPicture pp;
                if (isShapeRaw(p.raw[k]) && parsePlacedPicture(p.raw[k].rtf, pp, true))
                    out.push_back({true, start + p.raw[k].offset, pi, k});
            }
        };
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            placedUpTo(i);
            Picture pic;
            if (p.text[i] == pictureChar && pictureAt(p, i, pic, false))
                out.push_back({false, start + i, pi, 0});
        }
        // Takes the pictures anchored behind the last character, and is the only call that reaches
        // those of an empty paragraph.
        placedUpTo(p.text.size());
        // The paragraph break counts as one position: after a first paragraph of 5 characters the
        // second starts at 6.
        start += p.text.size() + 1;
    }
    return out;
}

// Placed pictures sharing an anchor give the same position more than once, so the size of the
// result is the number of objects.
std::vector<std::size_t> picturePositions(const Document& doc)
{
    std::vector<std::size_t> out;
    for (const ObjectRef& o : objectList(doc))
        out.push_back(o.pos);
    return out;
}

// Callers that only need sizes or scales pass withData as false; setObjectScale passes true
// because it writes the picture back.
bool pictureAtPosition(const Document& doc, std::size_t pos, Picture& pic, bool withData)
{
    const Document::Location loc = doc.locate(pos);
    return pictureAt(doc.paragraph(loc.para), loc.offset, pic, withData);
}

// A file that can't be opened raises error 53. An empty one gives an empty vector and is left to
// pictureFromBytes.
std::vector<std::uint8_t> readPictureFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw base::RuntimeError(53, {}, file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the low byte first, byte by byte, so the record doesn't depend on the machine's byte
// order: 0x1234 becomes 34 12.
void put16(std::uint8_t* at, std::int32_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void put32(std::uint8_t* at, std::int32_t v)
{
    // Shifting is done on the unsigned value, so negative numbers keep their two's complement
    // bytes: -1 gives four bytes FF.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

} // namespace

bool TextControl::insertPictureFile(const std::string& file, std::int32_t pos, std::int32_t scaleX, std::int32_t scaleY)
{
    if (readOnly_)
        return false;
    // The file is read and decoded before the selection is touched, so a missing or unusable file
    // leaves the document and the caret as they were.
    const std::vector<std::uint8_t> bytes = readPictureFile(file);
    Picture pic;
    try {
        pic = pictureFromBytes(bytes, scaleX, scaleY);
    } catch (const base::RuntimeError&) {
        throw base::RuntimeError(481, {}, file);
    }
    // A position from 0 up collapses the selection there, and nothing is replaced; one past the
    // end becomes the end. A negative position keeps the selection, which the picture then
    // replaces.
    if (pos >= 0) {
        anchor_ = caret_ = std::min<std::size_t>(static_cast<std::size_t>(pos), doc_.length());
        selectionChanged();
    }
    Document frag;
    frag.insertPicture(0, pictureRtf(pic), selectionFormat());
    // The fragment has a paragraph of its own, which takes the format found at the insertion place
    // instead of bringing a different one along.
    const ParaFormat pf = doc_.paraFormatAt(static_cast<std::size_t>(selStart()));
    frag.applyParaFormat(0, frag.length(), [&](ParaFormat& f) { f = pf; });
    replaceSelection(frag, false);
    return true;
}

std::int16_t TextControl::pictureCount() const
{
    // Capped at 32767, the largest number the return type holds.
    return static_cast<std::int16_t>(std::min<std::size_t>(picturePositions(doc_).size(), 32767));
}

bool TextControl::insertPlacedPictureFile(const std::string& file, std::int32_t x, std::int32_t y,
                                          std::int32_t scaleX, std::int32_t scaleY, std::int32_t flow,
                                          const std::array<std::int32_t, 4>& distances)
{
    if (readOnly_)
        return false;
    // Arguments are checked before the file is opened, so a wrong flow or distance raises 380 even
    // when the file is missing too.
    if (flow != 0 && flow != 2 && flow != 3)
        base::raiseError(380, Name() + ".ObjectInsertFixed");
    for (const std::int32_t d : distances)
        if (d < 0 || d > 31680)
            base::raiseError(380, Name() + ".ObjectInsertFixed");
    const std::vector<std::uint8_t> bytes = readPictureFile(file);
    PlacedPicture placed;
    try {
        placed.picture = pictureFromBytes(bytes, scaleX, scaleY);
    } catch (const base::RuntimeError&) {
        throw base::RuntimeError(481, {}, file);
    }
    // A place off the page by more than a page is brought back to its edge.
    placed.left = std::clamp(x, -31680, 31680);
    placed.top = std::clamp(y, -31680, 31680);
    // The box follows from the corner and the scaled size. Only the corner is clamped: left 31680
    // with a width of 500 gives right 32180.
    placed.right = placed.left + placed.picture.width();
    placed.bottom = placed.top + placed.picture.height();
    placed.fromX = PlacedPicture::From::Margin;
    placed.fromY = PlacedPicture::From::Paragraph;
    placed.textFlow = flow == 0 ? 3 : flow; // none given: in front of the text
    for (std::size_t k = 0; k < 4; ++k)
        placed.distance[k] = distances[k];
    // Anchored where the selection begins.
    const auto at = static_cast<std::size_t>(selStart());
    doc_.insertRaw(at, placedPictureRtf(placed));
    // The raw part goes in directly and not through replaceSelection, so the undo steps are given
    // up here.
    forgetUndo();
    anchor_ = caret_ = at;
    afterEdit();
    // The new picture becomes the current object.
    const std::vector<ObjectRef> objects = objectList(doc_);
    const Document::Location loc = doc_.locate(at);
    // Searched from the back, so among several placed pictures at this anchor the last in the list
    // is taken.
    for (std::size_t n = objects.size(); n-- > 0;)
        if (objects[n].placed && objects[n].para == loc.para && objects[n].pos == at) {
            // Object numbers count from 1, which leaves 0 free to mean no current object.
            placedCurrent_ = static_cast<std::int16_t>(std::min<std::size_t>(n + 1, 32767));
            break;
        }
    Invalidate();
    return true;
}

std::int16_t TextControl::currentObject() const
{
    const std::vector<ObjectRef> objects = objectList(doc_);
    // The remembered number is checked against the present list and counts only while it still
    // names a placed picture; otherwise the selection decides.
    if (placedCurrent_ > 0 && static_cast<std::size_t>(placedCurrent_) <= objects.size() &&
        objects[static_cast<std::size_t>(placedCurrent_ - 1)].placed)
        return placedCurrent_;
    // A picture character is current only while exactly that one character is selected.
    if (selLength() != 1)
        return 0;
    for (std::size_t k = 0; k < objects.size() && k < 32767; ++k)
        if (!objects[k].placed && objects[k].pos == static_cast<std::size_t>(selStart()))
            return static_cast<std::int16_t>(k + 1);
    return 0;
}

void TextControl::setCurrentObject(std::int16_t n)
{
    if (n == 0)
        return;
    const std::vector<ObjectRef> objects = objectList(doc_);
    if (n < 0 || static_cast<std::size_t>(n) > objects.size())
        base::raiseError(380, Name() + ".CurrentObject");
    const ObjectRef& o = objects[static_cast<std::size_t>(n - 1)];
    anchor_ = o.pos;
    // A placed picture takes up no character, so the caret just goes to its anchor. A picture
    // character gets selected, which is how currentObject finds it again.
    caret_ = o.placed ? o.pos : o.pos + 1;
    selectionChanged();
    if (o.placed) {
        placedCurrent_ = n;
        Invalidate();
    }
}

std::int32_t TextControl::objectScale(int which) const
{
    const std::int16_t n = currentObject();
    if (n == 0)
        return 0;
    // The object is copied because the list is a temporary that is gone after this statement; a
    // reference into it would dangle.
    const ObjectRef o = objectList(doc_)[static_cast<std::size_t>(n - 1)];
    if (o.placed) {
        PlacedPicture pp;
        if (!parsePlacedPicture(doc_.paragraph(o.para).raw[o.index].rtf, pp, false))
            return 0;
        return which == 1 ? pp.picture.scaleX : pp.picture.scaleY;
    }
    Picture pic;
    if (!pictureAtPosition(doc_, o.pos, pic, false))
        return 0;
    return which == 1 ? pic.scaleX : pic.scaleY;
}

void TextControl::setObjectScale(int which, std::int32_t percent)
{
    // A read-only document raises 380 here, whereas the two insert methods quietly return false.
    const std::int16_t n = currentObject();
    if (readOnly_ || n == 0 || percent < 1 || percent > 32767)
        base::raiseError(380, Name() + ".ObjectScale");
    const ObjectRef o = objectList(doc_)[static_cast<std::size_t>(n - 1)];
    if (o.placed) {
        PlacedPicture pp;
        // Read with its data, because the whole raw part is written anew from pp.
        if (!parsePlacedPicture(doc_.paragraph(o.para).raw[o.index].rtf, pp, true))
            base::raiseError(380, Name() + ".ObjectScale");
        (which == 1 ? pp.picture.scaleX : pp.picture.scaleY) = percent;
        // The box keeps its corner and takes the picture's new size.
        pp.right = pp.left + pp.picture.width();
        pp.bottom = pp.top + pp.picture.height();
        doc_.setRaw(o.para, o.index, placedPictureRtf(pp));
        forgetUndo();
        afterEdit();
        placedCurrent_ = n;
        Invalidate();
        return;
    }
    Picture pic;
    if (!pictureAtPosition(doc_, o.pos, pic, true))
        base::raiseError(380, Name() + ".ObjectScale");
    (which == 1 ? pic.scaleX : pic.scaleY) = percent;
    // The picture is put in anew at its place (one undo step) and stays selected.
    const std::size_t at = static_cast<std::size_t>(selStart());
    Document frag = doc_.fragment(at, 1);
    frag.remove(0, 1);
    frag.insertPicture(0, pictureRtf(pic), doc_.charFormatAt(at + 1));
    replaceSelection(frag, false);
    anchor_ = at;
    caret_ = at + 1;
    selectionChanged();
}

int TextControl::currentPlacedIndex() const
{
    const std::int16_t n = currentObject();
    if (n == 0)
        return -1;
    const ObjectRef o = objectList(doc_)[static_cast<std::size_t>(n - 1)];
    if (!o.placed)
        return -1;
    // The layout's boxes and the object list are numbered separately, so paragraph and raw index
    // serve as the common key.
    const std::vector<PlacedBox> boxes = layout_->placedPictures();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].para == o.para && boxes[i].raw == o.index)
            return static_cast<int>(i);
    return -1;
}

std::int16_t TextControl::placedPictureAt(int px, int py)
{
    // Brings the boxes up to date with the document before they are compared with the point.
    layout_->update();
    const PageSetup& pg = doc_.page();
    const int pageH = std::max(1, pg.height - pg.marginTop - pg.marginBottom);
    int x = 0;
    long long y = 0;
    viewPlace(px, py, x, y);
    const std::vector<PlacedBox> boxes = layout_->placedPictures();
    // The one painted last (in front) wins.
    for (std::size_t i = boxes.size(); i-- > 0;) {
        const PlacedBox& b = boxes[i];
        // Pages are stacked by the height between their margins: with pageH 1000, a box at top 50
        // on page 2 (counted from 0) lies at 2050.
        const long long top = static_cast<long long>(b.page) * pageH + b.top;
        const long long bottom = static_cast<long long>(b.page) * pageH + b.bottom;
        // Right and bottom edges are outside, so of two boxes that touch only one is hit.
        if (x < b.left || x >= b.right || y < top || y >= bottom)
            continue;
        const std::vector<ObjectRef> objects = objectList(doc_);
        for (std::size_t n = 0; n < objects.size() && n < 32767; ++n)
            if (objects[n].placed && objects[n].para == b.para && objects[n].index == b.raw)
                return static_cast<std::int16_t>(n + 1);
    }
    return 0;
}

// The record must hold at least 60 bytes. Bytes 0 and 1 are left as the caller set them, and when
// false is returned nothing has been written. An id of 0 asks for the current object.
bool TextControl::objectInfo(std::int32_t id, std::uint8_t* record)
{
    if (!record)
        return false;
    const std::vector<ObjectRef> objects = objectList(doc_);
    if (id == 0)
        id = currentObject();
    if (id < 1 || static_cast<std::size_t>(id) > objects.size())
        return false;
    const ObjectRef& o = objects[static_cast<std::size_t>(id - 1)];
    layout_->update();
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    if (o.placed) {
        // Without a matching box in the layout, place and size stay 0 and the record is still
        // filled.
        for (const PlacedBox& b : layout_->placedPictures())
            if (b.para == o.para && b.raw == o.index) {
                left = b.left, top = b.top, width = b.right - b.left, height = b.bottom - b.top;
                break;
            }
    } else {
        Picture pic;
        pictureAtPosition(doc_, o.pos, pic, false);
        const CaretPlace c = layout_->caret(o.pos);
        // With a line top of 1000, an ascent of 800 and a picture height of 600, the picture's top
        // comes to 1200.
        const LineInfo& line = layout_->lines().at(c.line);
        width = pic.width();
        height = pic.height();
        left = c.x;
        top = line.top + line.ascent - height; // it stands on the baseline
    }
    put16(record + 2, o.placed ? 2 : 1);
    put32(record + 4, static_cast<std::int32_t>(o.pos));
    put32(record + 8, left);
    put32(record + 12, top);
    put32(record + 16, width);
    put32(record + 20, height);
    std::fill(record + 24, record + 60, std::uint8_t{0});
    return true;
}

std::string TextControl::pictureFilter()
{
    // Labels and patterns alternate, separated by bars, and semicolons join the patterns of one
    // entry.
    return "Grafiken (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg|PNG (*.png)|*.png|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg";
}

} // namespace wordproc
