// Test helper: a printed PDF read back word by word (PdfWoerter.h) and
// checked against what the records hold: every stored word on the page, in
// the place it belongs to (a page, a column, a band), none outside the
// printable area, none over another word or past its column's right edge.
// All measures are points from the sheet's top left corner, as pdftotext
// -bbox gives them; tolerances absorb the rounding of the PDF writer.
#pragma once

#include "platform/base/testing/PdfWoerter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace base::test {

inline std::ostream& operator<<(std::ostream& o, const Wort& w)
{
    return o << "\"" << w.text << "\" (page " << w.seite << ", " << w.x << "-" << w.rechts << " x " << w.y << "-"
             << w.unten << ")";
}

// A part of the pages: seite 0 is every page; links and rechts hold a
// word's left edge (where it begins, so a column), oben and unten the
// whole word (a band of the page, the body above the footer).
struct PdfBereich {
    int seite = 0;
    double links = 0, rechts = std::numeric_limits<double>::max();
    double oben = 0, unten = std::numeric_limits<double>::max();
    bool enthaelt(const Wort& w) const
    {
        return (seite == 0 || w.seite == seite) && w.x >= links - 0.5 && w.x < rechts && w.y >= oben - 0.5 &&
               w.unten <= unten + 0.5;
    }
};

// The area a word must stay inside on its page (the printable area, or the
// body above the footer).
struct PdfRahmen {
    double links = 0, oben = 0, rechts = 0, unten = 0;
};

class PdfPruefer {
public:
    explicit PdfPruefer(const std::string& pdf) : s_(pdfLesen(pdf)), benutzt_(s_.woerter.size(), false) {}
    // The words already read (the visible ones of a tiled print, say).
    explicit PdfPruefer(PdfSeiten s) : s_(std::move(s)), benutzt_(s_.woerter.size(), false) {}

    const PdfSeiten& seiten() const { return s_; }
    int seitenzahl() const { return static_cast<int>(s_.groesse.size()); }

    // The words of a stored text (split at blanks, tabs and line ends) that
    // are not found inside bereich, in the text's order. Each word of the
    // PDF answers one stored word only, so a word stored twice must stand
    // there twice; found words are taken in reading order.
    std::vector<std::string> fehlend(const std::string& gespeichert, const PdfBereich& bereich = {})
    {
        std::vector<std::string> out;
        for (const std::string& w : woerter(gespeichert)) {
            bool gefunden = false;
            for (std::size_t i = 0; i < s_.woerter.size() && !gefunden; ++i) {
                if (benutzt_[i] || s_.woerter[i].text != w || !bereich.enthaelt(s_.woerter[i]))
                    continue;
                benutzt_[i] = gefunden = true;
            }
            if (!gefunden)
                out.push_back(w);
        }
        return out;
    }

    // The words that reach outside rahmen on their page (page n's frame from
    // rahmenVon(n)).
    template <class RahmenVon>
    std::vector<Wort> ausserhalb(RahmenVon rahmenVon) const
    {
        std::vector<Wort> out;
        for (const Wort& w : s_.woerter) {
            const PdfRahmen r = rahmenVon(w.seite);
            if (w.x < r.links - 0.5 || w.rechts > r.rechts + 0.5 || w.y < r.oben - 0.5 || w.unten > r.unten + 0.5)
                out.push_back(w);
        }
        return out;
    }
    std::vector<Wort> ausserhalb(const PdfRahmen& r) const
    {
        return ausserhalb([&r](int) { return r; });
    }

    // Pairs of words printed over each other: their boxes share more than
    // half a point across and more than a third of the lower one's height
    // (lines that merely touch do not count).
    std::vector<std::pair<Wort, Wort>> ueberdeckt() const
    {
        std::vector<std::pair<Wort, Wort>> out;
        const auto& v = s_.woerter;
        for (std::size_t i = 0; i < v.size(); ++i) {
            for (std::size_t j = i + 1; j < v.size(); ++j) {
                const Wort &a = v[i], &b = v[j];
                if (a.seite != b.seite)
                    continue;
                const double dx = std::min(a.rechts, b.rechts) - std::max(a.x, b.x);
                const double dy = std::min(a.unten, b.unten) - std::max(a.y, b.y);
                const double h = std::min(a.unten - a.y, b.unten - b.y);
                if (dx > 0.5 && dy > h / 3)
                    out.push_back({a, b});
            }
        }
        return out;
    }

    // The words that begin inside the column [von, bis) and reach past bis:
    // text running on into the next column.
    std::vector<Wort> ueberSpalte(double von, double bis, const PdfBereich& bereich = {}) const
    {
        std::vector<Wort> out;
        for (const Wort& w : s_.woerter)
            if (bereich.enthaelt(w) && w.x >= von - 0.5 && w.x < bis && w.rechts > bis + 0.5)
                out.push_back(w);
        return out;
    }

    // How often a word stands in the PDF (on page n, 0: any).
    int anzahl(const std::string& text, int seite = 0) const
    {
        int n = 0;
        for (const Wort& w : s_.woerter)
            n += w.text == text && (seite == 0 || w.seite == seite);
        return n;
    }

    // The median distance down from one of these words to the next below it
    // in the same column on its page (points): the row pitch of a table
    // whose rows each hold one of them; 0 with fewer than two in a column.
    double medianZeilenabstand(const std::vector<std::string>& texte) const
    {
        std::vector<const Wort*> v;
        for (const Wort& w : s_.woerter)
            if (std::find(texte.begin(), texte.end(), w.text) != texte.end())
                v.push_back(&w);
        std::sort(v.begin(), v.end(), [](const Wort* a, const Wort* b) {
            return a->seite != b->seite ? a->seite < b->seite : a->y < b->y;
        });
        std::vector<double> d;
        for (std::size_t i = 0; i < v.size(); ++i)
            for (std::size_t j = i + 1; j < v.size() && v[j]->seite == v[i]->seite; ++j)
                if (std::abs(v[j]->x - v[i]->x) < 2 && v[j]->y > v[i]->y + 0.5) {
                    d.push_back(v[j]->y - v[i]->y);
                    break;
                }
        if (d.empty())
            return 0;
        std::nth_element(d.begin(), d.begin() + std::ptrdiff_t(d.size() / 2), d.end());
        return d[d.size() / 2];
    }

    // The words of page n (0: all pages) joined by blanks, for messages.
    std::string text(int seite = 0) const
    {
        std::string t;
        for (const Wort& w : s_.woerter)
            if (seite == 0 || w.seite == seite)
                t += w.text + " ";
        return t;
    }

    // The first word with this text (on page n, 0: any), or nullptr.
    const Wort* finde(const std::string& text, int seite = 0) const
    {
        for (const Wort& w : s_.woerter)
            if (w.text == text && (seite == 0 || w.seite == seite))
                return &w;
        return nullptr;
    }

    static std::vector<std::string> woerter(const std::string& text)
    {
        std::vector<std::string> out;
        std::string w;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                if (!w.empty())
                    out.push_back(w);
                w.clear();
            } else {
                w += c;
            }
        }
        if (!w.empty())
            out.push_back(w);
        return out;
    }

private:
    PdfSeiten s_;
    std::vector<bool> benutzt_;
};

} // namespace base::test
