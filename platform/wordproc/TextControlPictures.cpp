// The word-processor control's pictures: inserting a picture file as a
// character, the current picture and its scales.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/wordproc/Picture.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace wordproc {

namespace {

// The document positions of the picture characters, in text order.
std::vector<std::size_t> picturePositions(const Document& doc)
{
    std::vector<std::size_t> out;
    std::size_t start = 0;
    for (const Paragraph& p : doc.paragraphs()) {
        for (std::size_t i = 0; i < p.text.size(); ++i) {
            Picture pic;
            if (p.text[i] == pictureChar && pictureAt(p, i, pic, false))
                out.push_back(start + i);
        }
        start += p.text.size() + 1;
    }
    return out;
}

bool pictureAtPosition(const Document& doc, std::size_t pos, Picture& pic, bool withData)
{
    const Document::Location loc = doc.locate(pos);
    return pictureAt(doc.paragraph(loc.para), loc.offset, pic, withData);
}

} // namespace

bool TextControl::insertPictureFile(const std::string& file, std::int32_t pos, std::int32_t scaleX, std::int32_t scaleY)
{
    if (readOnly_)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw base::RuntimeError(53, {}, file);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture pic;
    try {
        pic = pictureFromBytes(bytes, scaleX, scaleY);
    } catch (const base::RuntimeError&) {
        throw base::RuntimeError(481, {}, file);
    }
    if (pos >= 0) {
        anchor_ = caret_ = std::min<std::size_t>(static_cast<std::size_t>(pos), doc_.length());
        selectionChanged();
    }
    Document frag;
    frag.insertPicture(0, pictureRtf(pic), selectionFormat());
    const ParaFormat pf = doc_.paraFormatAt(static_cast<std::size_t>(selStart()));
    frag.applyParaFormat(0, frag.length(), [&](ParaFormat& f) { f = pf; });
    replaceSelection(frag, false);
    return true;
}

std::int16_t TextControl::pictureCount() const
{
    return static_cast<std::int16_t>(std::min<std::size_t>(picturePositions(doc_).size(), 32767));
}

std::int16_t TextControl::currentObject() const
{
    if (selLength() != 1)
        return 0;
    const std::vector<std::size_t> at = picturePositions(doc_);
    for (std::size_t k = 0; k < at.size() && k < 32767; ++k)
        if (at[k] == static_cast<std::size_t>(selStart()))
            return static_cast<std::int16_t>(k + 1);
    return 0;
}

void TextControl::setCurrentObject(std::int16_t n)
{
    if (n == 0)
        return;
    const std::vector<std::size_t> at = picturePositions(doc_);
    if (n < 0 || static_cast<std::size_t>(n) > at.size())
        base::raiseError(380, Name() + ".CurrentObject");
    anchor_ = at[static_cast<std::size_t>(n - 1)];
    caret_ = anchor_ + 1;
    selectionChanged();
}

std::int32_t TextControl::objectScale(int which) const
{
    Picture pic;
    if (currentObject() == 0 || !pictureAtPosition(doc_, static_cast<std::size_t>(selStart()), pic, false))
        return 0;
    return which == 1 ? pic.scaleX : pic.scaleY;
}

void TextControl::setObjectScale(int which, std::int32_t percent)
{
    Picture pic;
    if (readOnly_ || currentObject() == 0 || percent < 1 || percent > 32767 ||
        !pictureAtPosition(doc_, static_cast<std::size_t>(selStart()), pic, true))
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

std::string TextControl::pictureFilter()
{
    return "Grafiken (*.png;*.jpg;*.jpeg)|*.png;*.jpg;*.jpeg|PNG (*.png)|*.png|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg";
}

} // namespace wordproc
