// Picture groups of RTF: reading their control words and hex data, making
// and writing them. Decoding goes through gfx::Image (the platform's image
// loading); nothing here depends on the GUI.
#include "platform/wordproc/Picture.h"

#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Rtf.h"

#include <algorithm>
#include <climits>

namespace wordproc {

namespace {

// The largest side a picture takes in the text (22 inches, the largest
// page): the sizes come from outside input, and the layout adds them up.
constexpr long long kMaxSide = 31680;

int scaled(int goal, int scale)
{
    const long long v = static_cast<long long>(goal) * scale / 100;
    return static_cast<int>(std::clamp<long long>(v, 0, kMaxSide));
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the \pict group begins: the group itself, or the one a
// {\*\shppict ...} group holds; npos otherwise.
std::size_t pictGroupStart(std::string_view rtf)
{
    auto startsWord = [&](std::size_t at, std::string_view word) {
        if (rtf.substr(at, word.size()) != word)
            return false;
        const std::size_t e = at + word.size();
        return e >= rtf.size() || !isLetter(rtf[e]);
    };
    if (rtf.empty() || rtf[0] != '{')
        return std::string_view::npos;
    if (startsWord(1, "\\pict"))
        return 0;
    if (!startsWord(1, "\\*\\shppict"))
        return std::string_view::npos;
    const std::size_t at = rtf.find("{\\pict", 10);
    if (at == std::string_view::npos || !startsWord(at + 1, "\\pict"))
        return std::string_view::npos;
    return at;
}

} // namespace

namespace {
// The size at 100 % when the group gives no goal: a metafile's \picw is
// 0.01 mm, a bitmap's pixels at 96 a inch.
int naturalSize(const Picture& p, int goal, int given)
{
    if (goal > 0)
        return goal;
    const bool metafile = p.kind == PictureKind::Wmf || p.kind == PictureKind::Emf;
    const long long v = metafile ? static_cast<long long>(given) * 1440 / 2540 : static_cast<long long>(given) * 15;
    return static_cast<int>(std::clamp<long long>(v, 0, kMaxSide));
}
} // namespace

int Picture::width() const { return scaled(naturalSize(*this, goalWidth, pixelWidth), scaleX); }
int Picture::height() const { return scaled(naturalSize(*this, goalHeight, pixelHeight), scaleY); }

bool parsePicture(std::string_view rtf, Picture& out, bool withData)
{
    const std::size_t start = pictGroupStart(rtf);
    if (start == std::string_view::npos)
        return false;
    Picture pic;
    bool kindSeen = false;
    int depth = 0;
    int high = -1;     // the first digit of a byte
    int binGroups = 0; // open {\bin ...} groups: their data is the picture's
    // Without withData the data is read only as far as a PNG's header when
    // the group gives no size: its own size is then the picture's.
    auto headerRead = [&] {
        return !withData &&
               !(pic.kind == PictureKind::Png && pic.goalWidth == 0 && pic.pixelWidth == 0 && pic.bytes.size() < 24);
    };
    for (std::size_t i = start; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            if (depth == 1 && rtf.compare(i + 1, 4, "\\bin") == 0) {
                ++binGroups;
                continue;
            }
            ++depth;
            continue;
        }
        if (c == '}') {
            if (binGroups > 0) {
                --binGroups;
                continue;
            }
            if (--depth == 0)
                break;
            continue;
        }
        if (depth != 1)
            continue; // \*\blipuid, \*\picprop and the like
        if (c == '\\') {
            std::size_t e = i + 1;
            while (e < rtf.size() && isLetter(rtf[e]))
                ++e;
            const std::string_view word = rtf.substr(i + 1, e - i - 1);
            bool negative = false;
            if (e < rtf.size() && rtf[e] == '-')
                negative = true, ++e;
            long long value = 0;
            bool hasValue = false;
            while (e < rtf.size() && rtf[e] >= '0' && rtf[e] <= '9') {
                value = std::min<long long>(value * 10 + (rtf[e] - '0'), INT_MAX);
                hasValue = true;
                ++e;
            }
            if (e < rtf.size() && rtf[e] == ' ')
                ++e;
            const int v = static_cast<int>(negative ? -value : value);
            if (word.empty())
                return false; // escaped characters do not belong in picture data
            if (word == "bin") {
                // Binary data: the count's bytes follow the delimiting blank.
                if (headerRead())
                    break;
                if (negative || static_cast<unsigned long long>(value) > rtf.size() - e)
                    return false;
                pic.bytes.insert(pic.bytes.end(), rtf.begin() + static_cast<std::ptrdiff_t>(e),
                                 rtf.begin() + static_cast<std::ptrdiff_t>(e + static_cast<std::size_t>(value)));
                i = e + static_cast<std::size_t>(value) - 1;
                continue;
            }
            if (word == "pngblip")
                pic.kind = PictureKind::Png, kindSeen = true;
            else if (word == "jpegblip")
                pic.kind = PictureKind::Jpeg, kindSeen = true;
            else if (word == "wmetafile")
                pic.kind = PictureKind::Wmf, kindSeen = true;
            else if (word == "emfblip")
                pic.kind = PictureKind::Emf, kindSeen = true;
            else if (word == "picw" && hasValue)
                pic.pixelWidth = v;
            else if (word == "pich" && hasValue)
                pic.pixelHeight = v;
            else if (word == "picwgoal" && hasValue)
                pic.goalWidth = v;
            else if (word == "pichgoal" && hasValue)
                pic.goalHeight = v;
            else if (word == "picscalex" && hasValue)
                pic.scaleX = v;
            else if (word == "picscaley" && hasValue)
                pic.scaleY = v;
            i = e - 1;
            continue;
        }
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        const int h = hexDigitValue(c);
        if (h < 0)
            return false;
        if (headerRead())
            break; // the data come last: the header is read
        if (high < 0) {
            high = h;
        } else {
            pic.bytes.push_back(static_cast<std::uint8_t>(high * 16 + h));
            high = -1;
        }
    }
    // A PNG's own size: IHDR's width and height (big-endian, at 16 and 20).
    const std::vector<std::uint8_t>& b = pic.bytes;
    if (kindSeen && pic.kind == PictureKind::Png && pic.goalWidth == 0 && pic.pixelWidth == 0 && b.size() >= 24 &&
        b[12] == 'I' && b[13] == 'H' && b[14] == 'D' && b[15] == 'R') {
        auto be32 = [&](std::size_t at) {
            const unsigned long v = (static_cast<unsigned long>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
            return static_cast<int>(std::min<unsigned long>(v, kMaxSide));
        };
        pic.pixelWidth = be32(16);
        pic.pixelHeight = be32(20);
    }
    if (!withData) {
        pic.bytes.clear();
        high = -1;
    }
    if (!kindSeen || pic.goalWidth < 0 || pic.goalHeight < 0 || pic.scaleX <= 0 || pic.scaleY <= 0)
        return false;
    if (withData && high >= 0)
        return false; // half a byte: the data was cut
    out = std::move(pic);
    return true;
}

bool pictureDecodes(const Picture& picture)
{
    try {
        switch (picture.kind) {
        case PictureKind::Png:
        case PictureKind::Jpeg:
            return !gfx::Image::fromBytes(picture.bytes, picture.kind == PictureKind::Png ? "PNG" : "JPEG").isNull();
        case PictureKind::Wmf: return !gfx::WindowsMetafile::fromBytes(picture.bytes).isNull();
        case PictureKind::Emf: return !gfx::Metafile::fromBytes(picture.bytes).isNull();
        }
    } catch (const base::RuntimeError&) {
        // A damaged picture (481) is kept, not shown.
    }
    return false;
}

void paintPicture(gfx::Canvas& canvas, const Picture& pic, const gfx::Rect& box)
{
    if (box.right <= box.left || box.bottom <= box.top)
        return;
    try {
        switch (pic.kind) {
        case PictureKind::Png:
        case PictureKind::Jpeg: {
            const gfx::Image img = gfx::Image::fromBytes(pic.bytes, pic.kind == PictureKind::Png ? "PNG" : "JPEG");
            if (!img.isNull())
                canvas.drawImage(box, img, gfx::Rect{0, 0, img.width(), img.height()});
            return;
        }
        case PictureKind::Wmf: gfx::WindowsMetafile::fromBytes(pic.bytes).play(canvas, box); return;
        case PictureKind::Emf: gfx::Metafile::fromBytes(pic.bytes).play(canvas, box); return;
        }
    } catch (const base::RuntimeError&) {
        // A picture that does not decode leaves its box empty.
    }
}

Picture pictureFromBytes(std::span<const std::uint8_t> bytes, int scaleX, int scaleY)
{
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    Picture pic;
    if (bytes.size() >= sizeof png && std::equal(std::begin(png), std::end(png), bytes.begin()))
        pic.kind = PictureKind::Png;
    else if (bytes.size() >= sizeof jpeg && std::equal(std::begin(jpeg), std::end(jpeg), bytes.begin()))
        pic.kind = PictureKind::Jpeg;
    else
        base::raiseError(481, "LoadPicture (memory)");
    const gfx::Image img = gfx::Image::fromBytes(bytes, pic.kind == PictureKind::Png ? "PNG" : "JPEG");
    pic.bytes.assign(bytes.begin(), bytes.end());
    pic.pixelWidth = img.width();
    pic.pixelHeight = img.height();
    pic.goalWidth = img.width() * 15; // 1440 twips per inch at 96 dots
    pic.goalHeight = img.height() * 15;
    pic.scaleX = scaleX > 0 ? scaleX : 100;
    pic.scaleY = scaleY > 0 ? scaleY : 100;
    return pic;
}

std::string pictureRtf(const Picture& p)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "{\\pict";
    switch (p.kind) {
    case PictureKind::Png: out += "\\pngblip"; break;
    case PictureKind::Jpeg: out += "\\jpegblip"; break;
    case PictureKind::Wmf: out += "\\wmetafile8"; break;
    case PictureKind::Emf: out += "\\emfblip"; break;
    }
    out += "\\picw" + std::to_string(p.pixelWidth) + "\\pich" + std::to_string(p.pixelHeight);
    out += "\\picwgoal" + std::to_string(p.goalWidth) + "\\pichgoal" + std::to_string(p.goalHeight);
    out += "\\picscalex" + std::to_string(p.scaleX) + "\\picscaley" + std::to_string(p.scaleY);
    out += "\n";
    for (std::size_t i = 0; i < p.bytes.size(); ++i) {
        out += digits[p.bytes[i] >> 4];
        out += digits[p.bytes[i] & 15];
        if (i % 64 == 63 && i + 1 < p.bytes.size())
            out += "\n";
    }
    out += "}";
    return out;
}

bool pictureAt(const Paragraph& p, std::size_t i, Picture& out, bool withData)
{
    if (i >= p.text.size() || p.text[i] != pictureChar)
        return false;
    const auto it = std::lower_bound(p.raw.begin(), p.raw.end(), i + 1,
                                     [](const RawPart& r, std::size_t o) { return r.offset < o; });
    return it != p.raw.end() && it->offset == i + 1 && parsePicture(it->rtf, out, withData);
}

} // namespace wordproc
