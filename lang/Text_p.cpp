// UTF-8 helpers of the language library.
#include "lang/Text_p.h"

namespace lang::detail {

char32_t upperOf(char32_t c)
{
    // Each block maps by a fixed distance, so ä (0xE4) gives Ä (0xC4); the division sign 0xF7 sits
    // among the letters and must stay.
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: pairs upper/lower, except the ranges with odd
        // upper cases (0x139..0x148, 0x179..0x17E) and the dotless i.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 0) ? c - 1 : c;
        // By parity alone the odd ones here would turn into an unrelated neighbour, 0x149 into
        // 0x148 for instance.
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    // Final sigma 0x3C2 is left out because 32 below it no letter is assigned.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

std::string upperFirst(std::string_view s)
{
    if (s.empty()) return std::string(s);
    auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len = utf8Len(b0);
    // A sequence cut off by the end of the text is returned unchanged, which keeps the loop below
    // within s.
    if (len > s.size()) return std::string(s);
    char32_t c = 0;
    if (len == 1) {
        c = b0;
    } else {
        // The mask strips the length bits of the lead byte: for C3 A4, 0x03 and 0x24 join to 0xE4.
        c = b0 & (0x7F >> len);
        for (std::size_t i = 1; i < len; ++i)
            c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    }
    char32_t u = upperOf(c);
    // Code points above 0x45F leave here unchanged, so no four-byte encoding is needed below.
    if (u == c) return std::string(s);
    std::string out;
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    out.append(s.substr(len));
    return out;
}

std::string replaceAll(std::string_view s, std::string_view alt, std::string_view neu)
{
    // An empty alt would match at pos forever without advancing it.
    if (alt.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = s.find(alt, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(neu);
        pos = hit + alt.size();
    }
    out.append(s.substr(pos));
    return out;
}

} // namespace lang::detail
