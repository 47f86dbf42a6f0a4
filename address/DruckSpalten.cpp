// Texts laid out in the columns of the address prints (DruckSpalten_p.h).
#include "address/DruckSpalten_p.h"

#include "platform/base/Strings.h"
#include "printing/DruckZeilen.h"
#include "printserver/PrevoraCls.h"

namespace address {

namespace {

// Breaks texts into lines that fit a print column, measuring each candidate line with the
// TextWidth of pp. AbsatzZeilen cuts a text at its line feeds and hands each paragraph to
// SpaltenZeilen, which takes the words from woerter and fills each line as far as it goes. Both
// return at least one line, even for an empty text. Nothing here sets a font, so the caller must
// have chosen it in pp beforehand.
std::vector<std::string> woerter(const std::string& text)
{
    std::vector<std::string> out;
    std::string wort;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!wort.empty())
                out.push_back(std::move(wort));
            wort.clear();
        } else {
            wort += c;
        }
    }
    if (!wort.empty())
        out.push_back(std::move(wort));
    return out;
}

} // namespace

std::vector<std::string> SpaltenZeilen(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite)
{
    // Without this exit a negative breite would keep the piece loop below running, as even an
    // empty word is wider than that.
    if (breite <= 0)
        return {base::Trim(text)};
    std::vector<std::string> zeilen;
    std::string zeile;
    for (std::string wort : woerter(text)) {
        const std::string mit = zeile.empty() ? wort : zeile + " " + wort;
        if (pp.TextWidth(mit) <= breite) {
            zeile = mit;
            continue;
        }
        if (!zeile.empty())
            zeilen.push_back(zeile);
        // A word wider than the column goes on in pieces that each fill it.
        while (pp.TextWidth(wort) > breite) {
            std::string stueck = printing::AufBreite(pp, wort, breite);
            if (stueck.empty()) {
                // Not even one character fits: one a line, so none is lost.
                const std::u32string z = base::toCodePoints(wort);
                stueck = base::fromCodePoints(z.substr(0, 1));
            }
            zeilen.push_back(stueck);
            // Counts bytes, so the piece must be the exact start of the word.
            wort.erase(0, stueck.size());
        }
        // The rest of a broken word opens the next line, and later words may join it.
        zeile = wort;
    }
    if (!zeile.empty() || zeilen.empty())
        zeilen.push_back(zeile);
    return zeilen;
}

std::vector<std::string> AbsatzZeilen(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite)
{
    std::vector<std::string> zeilen;
    std::string absatz;
    // Runs one step past the end, which closes the last paragraph: "a\n" gives "a" and an empty
    // line.
    for (std::size_t k = 0; k <= text.size(); ++k) {
        if (k < text.size() && text[k] != '\n') {
            if (text[k] != '\r')
                absatz += text[k];
            continue;
        }
        for (std::string& z : SpaltenZeilen(pp, absatz, breite))
            zeilen.push_back(std::move(z));
        absatz.clear();
    }
    return zeilen;
}

} // namespace address
