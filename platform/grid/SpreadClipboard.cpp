// The grid's copy and paste through the runtime's clipboard (tab-separated
// text, rows on lines ended by CR LF).
#include "platform/grid/Spread.h"
#include "platform/grid/Spread_p.h"

#include "platform/forms/Runtime.h"

namespace grid {

namespace {

// Copy and paste both start from one ordered rectangle: the selected block, or the active cell
// when there is none. Copy walks the whole rectangle, while paste uses only its top-left corner.
// The text then decides how far paste writes, up to the grid's last row and column.
struct Block {
    std::int32_t c1, r1, c2, r2;
};

Block block(const Spread& g)
{
    if (!g.hasBlockSelection()) return {g.ActiveCol(), g.ActiveRow(), g.ActiveCol(), g.ActiveRow()};
    Block b{g.SelBlockCol(), g.SelBlockRow(), g.SelBlockCol2(), g.SelBlockRow2()};
    // A -1 at either end means the full span, and must be replaced before the swaps order it as a
    // real index.
    if (b.c1 == -1 || b.c2 == -1) b.c1 = 1, b.c2 = g.MaxCols();
    if (b.r1 == -1 || b.r2 == -1) b.r1 = 1, b.r2 = g.MaxRows();
    if (b.c1 > b.c2) std::swap(b.c1, b.c2);
    if (b.r1 > b.r2) std::swap(b.r1, b.r2);
    return b;
}

} // namespace

void Spread::ClipboardCopy() const
{
    const Block b = block(*this);
    std::string text;
    for (std::int32_t r = b.r1; r <= b.r2; ++r) {
        for (std::int32_t c = b.c1; c <= b.c2; ++c) {
            if (c > b.c1) text += '\t';
            text += cellText(c, r);
        }
        text += "\r\n";
    }
    forms::Clipboard().SetText(text);
}

void Spread::ClipboardPaste()
{
    const Block b = block(*this);
    const std::string text = forms::Clipboard().GetText();
    std::int32_t r = b.r1;
    std::size_t at = 0;
    while (at < text.size() && r <= impl().maxRows()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::int32_t c = b.c1;
        std::size_t p = 0;
        while (c <= impl().maxCols()) {
            const std::size_t tab = line.find('\t', p);
            const std::string cell = line.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
            // A locked cell under protection loses its text, but the column still advances, so
            // later values stay aligned.
            const bool locked = impl().resolve(&Fmt::lock, c, r, false) && protect_;
            if (!locked) setCellText(c, r, cell);
            ++c;
            if (tab == std::string::npos) break;
            p = tab + 1;
        }
        ++r;
        // A final CR LF adds no blank row: for "a\r\n", end is 2, at becomes 3, the text's size,
        // and the loop stops.
        at = end + 1;
    }
}

} // namespace grid
