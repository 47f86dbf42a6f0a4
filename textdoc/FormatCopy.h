// The format copy of the text editors (the RTF text editor and the text
// server's editor): take() keeps the selection's character format (and the
// format of its first paragraph when the selection reaches over a paragraph
// end: frame, indents, spacing, tab stops, bullets or numbering); apply()
// gives it to the control's current selection. Both work on the control's
// members by dispatch id and leave property 2 (format the selection) as it
// was; an error of the control travels to the caller after the control's
// window-update lock is lifted.
#pragma once

#include "platform/base/Variant.h"

#include <array>
#include <cstdint>
#include <string>

namespace wordproc {
class TextControl;
}

namespace documents {

class FormatCopy {
public:
    void take(wordproc::TextControl& tx);
    void apply(wordproc::TextControl& tx) const;

private:
    void run(wordproc::TextControl& tx, bool taking);
    std::string font_;
    std::int32_t size_ = 0;
    std::int32_t color_ = 0;
    std::int32_t back_ = 0;
    std::int32_t kind_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false, strike_ = false;
    std::int32_t underlineStyle_ = 0;
    bool paragraph_ = false;
    std::array<base::Variant, 6> setA_{};
    std::array<base::Variant, 10> setB_{};
    std::array<std::int32_t, 14> tabs_{};
    std::int32_t align_ = 0;
    std::array<std::int32_t, 9> para_{};
};

} // namespace documents
