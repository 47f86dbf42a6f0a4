// Shape groups of placed pictures: reading their place, flow and picture,
// and writing them.
#include "platform/wordproc/PlacedPicture.h"

#include <algorithm>
#include <climits>

namespace wordproc {

namespace {

// Places are outside input: kept within two page lengths of the anchor,
// sides within the largest page, so that layout sums stay in range.
constexpr long long kMaxPlace = 63360;
// Also the upper bound of each wrap distance in parsePlacedPicture().
constexpr int kMaxSide = 31680;
// The reader divides by this and the writer multiplies by it, so a distance held in whole twips
// comes back unchanged.
constexpr int kEmuPerTwip = 635;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The end (one past its '}') of the group opening at rtf[open]; npos when
// it does not close. Escaped braces and backslashes do not count.
std::size_t groupEnd(std::string_view rtf, std::size_t open)
{
    // rtf[open] must be '{': depth is then 1 after the first character and returns to 0 only at
    // the matching brace.
    int depth = 0;
    for (std::size_t i = open; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// A whole number as RTF writes it (optional '-', digits), clamped to int.
bool readNumber(std::string_view s, long long& v)
{
    // Leading blanks are passed over because a property value arrives with the blank that follows
    // \sv.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    // v is left untouched when there is no digit, also after a lone '-'.
    if (i >= s.size() || s[i] < '0' || s[i] > '9')
        return false;
    // Clamping after each digit keeps a run of any length from overflowing; the result lies
    // between -INT_MAX and INT_MAX.
    v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (s[i] - '0'), INT_MAX);
    if (negative)
        v = -v;
    return true;
}

// With both edges within 63360 of the anchor, right - left is at most 126720 and fits an int.
int clampPlace(long long v) { return static_cast<int>(std::clamp(v, -kMaxPlace, kMaxPlace)); }

} // namespace

// Fills a local PlacedPicture and moves it to out only on success, so a false return leaves out as
// it was. withData is handed on to parsePicture().
bool parsePlacedPicture(std::string_view rtf, PlacedPicture& out, bool withData)
{
    // The letter test turns away longer words with the same start, such as \shpgrp and \shppict.
    if (rtf.substr(0, 5) != "{\\shp" || (rtf.size() > 5 && isLetter(rtf[5])))
        return false;
    const std::size_t whole = groupEnd(rtf, 0);
    if (whole == std::string_view::npos)
        return false;
    // Text behind the group is cut off, so that the picture search further down cannot find one
    // outside this shape.
    rtf = rtf.substr(0, whole);
    PlacedPicture placed;
    bool pictureSeen = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '{' && rtf.substr(i, 5) == "{\\sn ") {
            // {\sn name}{\sv value}: a property of the shape.
            const std::size_t nameEnd = rtf.find('}', i + 5);
            if (nameEnd == std::string_view::npos)
                break;
            const std::string_view name = rtf.substr(i + 5, nameEnd - i - 5);
            // The value group must follow the name at once; otherwise the scan goes on character
            // by character.
            const std::size_t sv = nameEnd + 1;
            if (rtf.substr(sv, 4) != "{\\sv")
                continue;
            // The value may hold groups of its own, such as {\pict ...}, so its end is found by
            // counting braces.
            const std::size_t svEnd = groupEnd(rtf, sv);
            if (svEnd == std::string_view::npos)
                break;
            // Drops the four characters of {\sv and the closing brace: {\sv 75} is 8 long and
            // leaves " 75", 3 long.
            const std::string_view value = rtf.substr(sv + 4, svEnd - sv - 5);
            if (name == "pib") {
                const std::size_t pict = value.find("{\\pict");
                if (pict != std::string_view::npos && parsePicture(value.substr(pict), placed.picture, withData))
                    pictureSeen = true;
            } else {
                static constexpr std::string_view kDistances[4] = {"dxWrapDistLeft", "dyWrapDistTop",
                                                                    "dxWrapDistRight", "dyWrapDistBottom"};
                // Division drops the remainder: 72390 EMUs give 114 twips, 72400 also 114. A
                // negative distance becomes 0.
                long long v = 0;
                for (std::size_t k = 0; k < 4; ++k)
                    if (name == kDistances[k] && readNumber(value, v))
                        placed.distance[k] = static_cast<int>(std::clamp<long long>(v / kEmuPerTwip, 0, kMaxSide));
            }
            // Continues behind the whole value, so control words inside it are not taken for words
            // of the shape.
            i = svEnd - 1;
            continue;
        }
        if (rtf[i] != '\\')
            continue;
        std::size_t e = i + 1;
        while (e < rtf.size() && isLetter(rtf[e]))
            ++e;
        const std::string_view word = rtf.substr(i + 1, e - i - 1);
        long long v = 0;
        // Twelve characters hold a sign and any 32-bit number; longer runs of digits are clamped
        // anyway.
        const bool hasValue = readNumber(rtf.substr(e, 12), v);
        // Words count at any depth of the group, and a repeated one overrides the earlier.
        if (word == "shpleft" && hasValue)
            placed.left = clampPlace(v);
        else if (word == "shptop" && hasValue)
            placed.top = clampPlace(v);
        else if (word == "shpright" && hasValue)
            placed.right = clampPlace(v);
        else if (word == "shpbottom" && hasValue)
            placed.bottom = clampPlace(v);
        else if (word == "shpbxpage")
            placed.fromX = PlacedPicture::From::Page;
        else if (word == "shpbxmargin" || word == "shpbxcolumn")
            placed.fromX = PlacedPicture::From::Margin;
        else if (word == "shpbypage")
            placed.fromY = PlacedPicture::From::Page;
        else if (word == "shpbymargin")
            placed.fromY = PlacedPicture::From::Margin;
        else if (word == "shpbypara")
            placed.fromY = PlacedPicture::From::Paragraph;
        else if (word == "shpwr" && hasValue)
            placed.textFlow = static_cast<int>(std::clamp<long long>(v, 0, 5));
        else if (word == "shpfblwtxt" && hasValue)
            placed.behindText = v != 0;
        i = e - 1;
    }
    // Other writers hold the picture in the shape's {\shppict} (or its
    // result's {\pict}) instead of its "pib" property.
    if (!pictureSeen) {
        // Only the first {\pict} is tried, also when a "pib" was present but could not be read.
        const std::size_t pict = rtf.find("{\\pict");
        pictureSeen = pict != std::string_view::npos && parsePicture(rtf.substr(pict), placed.picture, withData);
    }
    if (!pictureSeen)
        return false;
    // A box turned inside out, or wider than a page, takes the picture's size.
    if (placed.right <= placed.left || placed.right - placed.left > kMaxSide)
        placed.right = placed.left + placed.picture.width();
    // Height is settled apart from width: with \shptop1440 and no \shpbottom, bottom is still 0
    // and becomes 1440 plus the picture's height.
    if (placed.bottom <= placed.top || placed.bottom - placed.top > kMaxSide)
        placed.bottom = placed.top + placed.picture.height();
    out = std::move(placed);
    return true;
}

std::string placedPictureRtf(const PlacedPicture& p)
{
    auto n = [](long long v) { return std::to_string(v); };
    std::string out = "{\\shp{\\*\\shpinst\\shpleft" + n(p.left) + "\\shptop" + n(p.top) + "\\shpright" +
                      n(p.right) + "\\shpbottom" + n(p.bottom);
    // Any horizontal origin other than Page is written as margin; the reader sets only these two.
    out += p.fromX == PlacedPicture::From::Page ? "\\shpbxpage" : "\\shpbxmargin";
    out += "\\shpbxignore";
    out += p.fromY == PlacedPicture::From::Page     ? "\\shpbypage"
           : p.fromY == PlacedPicture::From::Margin ? "\\shpbymargin"
                                                    : "\\shpbypara";
    out += "\\shpbyignore\\shpwr" + n(p.textFlow) + "\\shpwrk0\\shpfblwtxt" + n(p.behindText ? 1 : 0) +
           "\\shpz0\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}";
    // The order is that of PlacedPicture::distance and of the table in parsePlacedPicture(); all
    // three must change together.
    static constexpr const char* kDistances[4] = {"dxWrapDistLeft", "dyWrapDistTop", "dxWrapDistRight",
                                                  "dyWrapDistBottom"};
    // Widened before multiplying, so that a large distance set by a caller does not overflow int.
    for (std::size_t k = 0; k < 4; ++k)
        out += std::string("{\\sp{\\sn ") + kDistances[k] + "}{\\sv " +
               n(static_cast<long long>(p.distance[k]) * kEmuPerTwip) + "}}";
    // The four braces close the value, the property, \shpinst and \shp, in that order.
    out += "{\\sp{\\sn pib}{\\sv " + pictureRtf(p.picture) + "}}}}";
    return out;
}

} // namespace wordproc
