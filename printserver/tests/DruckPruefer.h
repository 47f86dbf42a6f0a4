// Test helper for every print that goes to the built-in PDF printer: the
// PDF read back with its words and their boxes (pdftotext -bbox), and the
// checks a handed-over print must pass: every stored word printed, no word
// outside the page's printable area, no word across a column's edge.
//
// Lengths are points from the page's top left corner, as pdftotext gives
// them; kPt converts the print server's tenths of a millimetre.
#pragma once

#include "platform/base/testing/PdfWoerter.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace druckpruefer {

using base::test::PdfSeiten;
using base::test::Wort;
using base::test::pdfLesen;

constexpr double kPt = 72.0 / 254.0;  // points per tenth of a millimetre

// The words of a stored text, split at blanks, tabs and line ends.
inline std::vector<std::string> woerter(const std::string& text)
{
    std::vector<std::string> out;
    std::string w;
    std::istringstream in(text);
    while (in >> w)
        out.push_back(w);
    return out;
}

// The stored words the PDF does not hold, each as often as it is missing.
// A word the layout broke after a hyphen counts when its two parts follow
// each other. `nur` picks the PDF words to look among (all when empty).
inline std::vector<std::string> fehlend(const PdfSeiten& s, const std::vector<std::string>& erwartet,
                                        const std::function<bool(const Wort&)>& nur = {})
{
    std::map<std::string, int> da;
    const Wort* vorher = nullptr;
    for (const Wort& w : s.woerter) {
        if (nur && !nur(w))
            continue;
        ++da[w.text];
        if (vorher && !vorher->text.empty() && vorher->text.back() == '-')
            ++da[vorher->text + w.text];
        vorher = &w;
    }
    std::vector<std::string> out;
    for (const std::string& e : erwartet) {
        auto it = da.find(e);
        if (it == da.end() || it->second == 0)
            out.push_back(e);
        else
            --it->second;
    }
    return out;
}

// The printable area of a page: the sheet less the printer's unprintable
// margins (points).
struct Bereich {
    double links = 0, oben = 0, rechts = 0, unten = 0;
};

// Words whose box leaves the printable area of their page: the page's size
// less the margins of r (tolerance 0.5 pt for the font's overhang).
inline std::vector<const Wort*> ausserhalb(const PdfSeiten& s, const Bereich& r = {})
{
    std::vector<const Wort*> out;
    for (const Wort& w : s.woerter) {
        if (w.seite < 1 || static_cast<std::size_t>(w.seite) > s.groesse.size())
            continue;
        const auto [breite, hoehe] = s.groesse[static_cast<std::size_t>(w.seite - 1)];
        if (w.x < r.links - 0.5 || w.y < r.oben - 0.5 || w.rechts > breite - r.rechts + 0.5 ||
            w.unten > hoehe - r.unten + 0.5)
            out.push_back(&w);
    }
    return out;
}

// Words that begin inside the column [links, rechts) and end beyond its
// right edge (tolerance 0.5 pt); `nur` picks the words the column holds
// (a page, a band of lines), all when empty.
inline std::vector<const Wort*> ueberSpalte(const PdfSeiten& s, double links, double rechts,
                                            const std::function<bool(const Wort&)>& nur = {})
{
    std::vector<const Wort*> out;
    for (const Wort& w : s.woerter)
        if ((!nur || nur(w)) && w.x >= links - 0.5 && w.x < rechts && w.rechts > rechts + 0.5)
            out.push_back(&w);
    return out;
}

// The words as one text for a failure message.
inline std::string liste(const std::vector<const Wort*>& w)
{
    std::string t;
    for (const Wort* x : w)
        t += "\"" + x->text + "\" (page " + std::to_string(x->seite) + ", x " + std::to_string(x->x) + "-" +
             std::to_string(x->rechts) + ", y " + std::to_string(x->y) + ") ";
    return t;
}
inline std::string liste(const std::vector<std::string>& w)
{
    std::string t;
    for (const std::string& x : w)
        t += "\"" + x + "\" ";
    return t;
}

// The words a reader sees: those with ink inside their box on the page
// rendered at 216 dpi (pdftoppm). A PDF keeps the text its clip hides (a
// sheet of a tiled plan ends on a row line and clips the rows below), and
// pdftotext lists it; on paper it is not there.
inline PdfSeiten sichtbar(const std::string& pdf, const PdfSeiten& s)
{
    PdfSeiten out;
    out.groesse = s.groesse;
    constexpr double kAufloesung = 216.0 / 72.0;  // pixels per point
    for (std::size_t p = 1; p <= s.groesse.size(); ++p) {
        const std::string pgm = base::test::commandOutput("pdftoppm -r 216 -gray -f " + std::to_string(p) + " -l " +
                                                           std::to_string(p) + " '" + pdf + "'");
        // P5 <w> <h> <max>\n then one byte a pixel.
        std::istringstream kopf(pgm);
        std::string magic;
        int w = 0, h = 0, max = 0;
        kopf >> magic >> w >> h >> max;
        const std::size_t daten = static_cast<std::size_t>(kopf.tellg()) + 1;
        if (magic != "P5" || w <= 0 || h <= 0 || pgm.size() < daten + static_cast<std::size_t>(w) * h)
            return s;  // not rendered: every word counts
        for (const Wort& wort : s.woerter) {
            if (wort.seite != static_cast<int>(p))
                continue;
            int tinte = 0;
            // The box's inner part: a frame or grid line along its edge is no ink of the word.
            const double rx = (wort.rechts - wort.x) * 0.2, ry = (wort.unten - wort.y) * 0.2;
            const int x0 = std::max(0, static_cast<int>((wort.x + rx) * kAufloesung));
            const int x1 = std::min(w - 1, static_cast<int>((wort.rechts - rx) * kAufloesung));
            const int y0 = std::max(0, static_cast<int>((wort.y + ry) * kAufloesung));
            const int y1 = std::min(h - 1, static_cast<int>((wort.unten - ry) * kAufloesung));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    tinte += static_cast<unsigned char>(pgm[daten + static_cast<std::size_t>(y) * w + x]) < 235;
            if (tinte > 0)
                out.woerter.push_back(wort);
        }
    }
    return out;
}

// The pages without a word.
inline std::vector<int> leereSeiten(const PdfSeiten& s)
{
    std::vector<int> out;
    for (std::size_t p = 1; p <= s.groesse.size(); ++p) {
        bool wort = false;
        for (const Wort& w : s.woerter)
            wort = wort || w.seite == static_cast<int>(p);
        if (!wort)
            out.push_back(static_cast<int>(p));
    }
    return out;
}

} // namespace druckpruefer
