#include "textdoc/FormatCopy.h"

#include "platform/base/Error.h"
#include "platform/wordproc/TextControl.h"

#include <algorithm>
#include <cmath>

namespace documents {
namespace {

using base::Variant;

Variant i16(int v) { return Variant(static_cast<std::int16_t>(v)); }
Variant i32(std::int32_t v) { return Variant(v); }
std::int32_t num(const Variant& v) { return static_cast<std::int32_t>(std::lround(v.numberValue())); }

constexpr int kParaIds[9] = {17, 18, 19, 77, 79, 75, 76, 78, 53};

std::int32_t paragraphEnds(wordproc::TextControl& tx)
{
    const std::string bytes = tx.invoke(128, {i16(1), Variant(true)}).stringValue();
    return static_cast<std::int32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

} // namespace

void FormatCopy::take(wordproc::TextControl& tx) { run(tx, true); }

void FormatCopy::apply(wordproc::TextControl& tx) const { const_cast<FormatCopy*>(this)->run(tx, false); }

void FormatCopy::run(wordproc::TextControl& tx, bool taking)
{
    const Variant formatSelection = tx.property(2);
    try {
        tx.setProperty(2, Variant(true));
        tx.setProperty(150, Variant(true));
        if (taking) {
            paragraph_ = false;
            font_ = tx.property(8).stringValue();
            back_ = num(tx.property(80));
            size_ = num(tx.property(9));
            color_ = num(tx.property(-513));
            align_ = num(tx.property(16));
            bold_ = num(tx.property(6)) != 0;
            italic_ = num(tx.property(7)) != 0;
            strike_ = num(tx.property(10)) != 0;
            underline_ = num(tx.property(11)) != 0;
            underlineStyle_ = num(tx.property(123));
            const std::int32_t len = tx.selLength();
            const std::string bytes = tx.invoke(128, {i16(1), Variant(true)}).stringValue();
            const std::size_t i = bytes.find('\n');
            if (i != std::string::npos) {
                tx.setProperty(30, i32(i >= 2 ? static_cast<std::int32_t>(i) - 1 : 1));
                paragraph_ = true;
            }
            for (int k = 0; k < 9; ++k)
                para_[static_cast<std::size_t>(k)] = num(tx.property(kParaIds[k]));
            for (int n = 1; n <= 14; ++n) {
                tx.setProperty(44, i16(n));
                tabs_[static_cast<std::size_t>(n - 1)] = num(tx.property(46));
            }
            kind_ = num(tx.property(155));
            if (kind_ > 1) {
                for (int k = 0; k < 6; ++k)
                    setA_[static_cast<std::size_t>(k)] = tx.property(153, k);
                for (int k = 0; k < 10; ++k)
                    setB_[static_cast<std::size_t>(k)] = tx.property(154, k);
            }
            tx.setProperty(30, i32(len));
        } else {
            tx.setProperty(8, Variant(font_));
            tx.setProperty(80, i32(back_));
            tx.setProperty(9, i32(size_));
            tx.setProperty(-513, i32(color_));
            if (align_ < 4)
                tx.setProperty(16, i16(align_));
            tx.setProperty(6, Variant(bold_));
            tx.setProperty(7, Variant(italic_));
            tx.setProperty(10, Variant(strike_));
            tx.setProperty(11, Variant(underline_));
            tx.setProperty(123, i16(underlineStyle_));
            if (paragraphEnds(tx) > 0 && paragraph_) {
                tx.setProperty(30, i32(tx.selLength() - 1));
                for (int k = 0; k < 9; ++k)
                    tx.setProperty(kParaIds[k], i32(para_[static_cast<std::size_t>(k)]));
                for (int t = 1; t <= 14; ++t) {
                    tx.setProperty(44, i16(t));
                    tx.setProperty(46, i32(tabs_[static_cast<std::size_t>(t - 1)]));
                }
                if (kind_ & 2) {
                    tx.setProperty(155, i32(1));
                    for (int k : {0, 1, 2, 3, 5})
                        tx.setProperty(153, setA_[static_cast<std::size_t>(k)], k);
                    tx.setProperty(153, Variant(true), 4);
                    tx.setProperty(155, i32(2));
                }
                if (kind_ & 4) {
                    tx.setProperty(155, i32(1));
                    std::array<Variant, 10> b = setB_;
                    if (!b[1].isEmpty() && b[1].numberValue() < 3)
                        b[1] = i16(3);
                    for (int k = 0; k < 10; ++k)
                        tx.setProperty(154, b[static_cast<std::size_t>(k)], k);
                    tx.setProperty(155, i32(4));
                }
                tx.setProperty(30, i32(tx.selLength() + 1));
            }
        }
        tx.setProperty(150, Variant(false));
        tx.invoke(-550, {});
        tx.setProperty(2, formatSelection);
    } catch (const base::RuntimeError&) {
        // The lock is lifted so that the editor shows the text again.
        tx.setUpdateLocked(false);
        tx.setProperty(2, formatSelection);
        throw;
    }
}

} // namespace documents
