// Notes of the text: recognising their groups and reading their text.
#include "platform/wordproc/Note.h"

#include "platform/wordproc/Document.h"
#include "platform/wordproc/Picture.h"
#include "platform/wordproc/Rtf.h"

#include <algorithm>

namespace wordproc {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the control word w stands at rtf[at] (a backslash) as a whole word.
bool wordAt(std::string_view rtf, std::size_t at, std::string_view w)
{
    if (rtf.substr(at, w.size() + 1) != std::string("\\").append(w))
        return false;
    const std::size_t e = at + w.size() + 1;
    return e >= rtf.size() || !isLetter(rtf[e]);
}

// Past the group's opening: "{", an optional "\*" and blanks; npos when
// the group does not open with \footnote.
std::size_t bodyStart(std::string_view rtf)
{
    if (rtf.empty() || rtf[0] != '{')
        return std::string_view::npos;
    std::size_t p = 1;
    auto blanks = [&] {
        while (p < rtf.size() && (rtf[p] == ' ' || rtf[p] == '\r' || rtf[p] == '\n'))
            ++p;
    };
    blanks();
    if (rtf.substr(p, 2) == "\\*") {
        p += 2;
        blanks();
    }
    if (!wordAt(rtf, p, "footnote"))
        return std::string_view::npos;
    return p + 9;
}

} // namespace

bool isNoteGroup(std::string_view rtf, bool* endnote)
{
    const std::size_t p = bodyStart(rtf);
    if (p == std::string_view::npos)
        return false;
    if (endnote) {
        // \ftnalt stands among the note's first words.
        std::size_t q = p;
        while (q < rtf.size() && rtf[q] == ' ')
            ++q;
        *endnote = wordAt(rtf, q, "ftnalt");
    }
    return true;
}

std::string_view noteAt(const Paragraph& p, std::size_t i)
{
    if (i >= p.text.size() || p.text[i] != pictureChar)
        return {};
    const auto it = std::lower_bound(p.raw.begin(), p.raw.end(), i + 1,
                                     [](const RawPart& r, std::size_t o) { return r.offset < o; });
    if (it == p.raw.end() || it->offset != i + 1 || !isNoteGroup(it->rtf))
        return {};
    return it->rtf;
}

Document noteDocument(std::string_view rtf, const std::string& number)
{
    const std::size_t from = bodyStart(rtf);
    Document d;
    if (from == std::string_view::npos) {
        d.insertText(0, std::string_view(number), d.defaultFormat());
        return d;
    }
    // The automatic marks become the number, each in a group of its own so
    // that its digits cannot join a control word before them.
    std::string text = "{\\rtf1 ";
    bool marked = false;
    for (std::size_t i = from; i < rtf.size(); ++i) {
        if (rtf[i] == '\\' && (wordAt(rtf, i, "chftn") || wordAt(rtf, i, "ftnalt"))) {
            const bool mark = wordAt(rtf, i, "chftn");
            i += mark ? 6 : 7;
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            --i;
            if (mark) {
                text += "{" + number + "}";
                marked = true;
            }
            continue;
        }
        text += rtf[i];
        // An escaped character is copied with its backslash.
        if (rtf[i] == '\\' && i + 1 < rtf.size() && !isLetter(rtf[i + 1]))
            text += rtf[++i];
    }
    RtfError err;
    if (!readRtf(text, d, err)) {
        d = Document();
        d.insertText(0, std::string_view(number), d.defaultFormat());
        return d;
    }
    if (!marked)
        d.insertText(0, std::string_view(number + " "), d.charFormatAt(0));
    return d;
}

} // namespace wordproc
