// The text scrambler, byte by byte over the ANSI code page.
#include "update/ClsNovalink.h"

#include <cassert>

namespace novalink {

ClsNovalink::ClsNovalink(int shift) : shift_(shift)
{
    assert(shift >= 1 && shift <= 255 && "scrambler shift out of range");
}

std::string ClsNovalink::Scramble(int direction, std::string_view ansiText) const
{
    std::string out(ansiText);
    if (direction != 1 && direction != -1)
        return out;
    for (char& c : out) {
        // The cast comes first because char may be signed. With a shift of 1 to 255 the sum lies
        // between -255 and 510, so one correction by 256 suffices: 200 + 128 = 328 becomes 72.
        int code = static_cast<unsigned char>(c) + direction * shift_;
        if (code > 255)
            code -= 256;
        if (code < 0)
            code += 256;
        c = static_cast<char>(static_cast<unsigned char>(code));
    }
    return out;
}

}  // namespace novalink
