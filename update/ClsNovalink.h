// The text scrambler of the update protocol: every ANSI code of a text is
// moved by a fixed shift (direction +1) or back (direction -1), modulo 256.
// The shift is shared with the update server; it is a setting whose
// default, 128, keeps scrambled letters, digits, ".", "-", "_" and blanks
// clear of "&", "=", "%" and "+", so scrambled values can go out raw in a
// form body.
#pragma once

#include <string>
#include <string_view>

namespace novalink {

inline constexpr int kDefaultScrambleShift = 128;

class ClsNovalink {
public:
    explicit ClsNovalink(int shift = kDefaultScrambleShift);
    // The scrambled (+1) or restored (-1) form of ansiText, byte for byte;
    // the result has as many bytes as the text. Any other direction gives
    // the text unchanged.
    std::string Scramble(int direction, std::string_view ansiText) const;

private:
    int shift_;  // 1 to 255
};

}  // namespace novalink
