// A line of the bill of quantities (the position's number, a tab and its
// short text) put into a text of a plan position or a later work.
#pragma once

#include "platform/wordproc/TextControl.h"

#include <cstdint>
#include <string>

namespace plan {

// Inserts zeile as a paragraph of its own at the start of the paragraph the
// caret stands in: the user's sentence stays whole, whichever of its lines
// on the screen the caret is on. The caret goes behind the new paragraph.
inline void LVZeileEinfuegen(wordproc::TextControl& t, const std::string& zeile)
{
    // Positions count characters of the plain text, one LF a paragraph end.
    const std::string text = t.text();
    const std::int32_t caret = t.selStart();
    std::int32_t zeichen = 0, absatz = 0;
    for (std::size_t i = 0; i < text.size() && zeichen < caret; ++zeichen) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            absatz = zeichen + 1;
        i += c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    }
    t.setSelStart(absatz);
    t.setSelLength(0);
    t.setSelText(zeile + "\n");
}

} // namespace plan
