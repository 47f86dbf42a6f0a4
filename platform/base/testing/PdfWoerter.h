// Test helper: the words of a PDF with their places as pdftotext -bbox
// gives them, and each page's size, in points.
#pragma once

#include "platform/base/testing/Decimal.h"
#include "platform/base/testing/PeerProcess.h"

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace base::test {

// A word: its page (from 1), left edge, top, text, bottom and right edge.
struct Wort {
    int seite;
    double x, y;
    std::string text;
    double unten = 0;
    double rechts = 0;
};
struct PdfSeiten {
    std::vector<std::pair<double, double>> groesse;  // width, height in points
    std::vector<Wort> woerter;
};
inline PdfSeiten pdfLesen(const std::string& pdf)
{
    PdfSeiten s;
    const std::string xml = commandOutput("pdftotext -bbox '" + pdf + "' -");
    std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)")re");
    std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    int seite = 0;
    std::istringstream in(xml);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, page)) {
            ++seite;
            s.groesse.push_back({decimalOf(m[1]), decimalOf(m[2])});
        } else if (std::regex_search(line, m, word)) {
            std::string t = m[5];
            // pdftotext escapes the XML specials.
            for (auto [a, b] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&apos;", "'"},
                                {"&quot;", "\""}, {"&amp;", "&"}}) {
                for (auto p = t.find(a); p != std::string::npos; p = t.find(a, p + b.size()))
                    t.replace(p, a.size(), b);
            }
            s.woerter.push_back({seite, decimalOf(m[1]), decimalOf(m[2]), t, decimalOf(m[4]), decimalOf(m[3])});
        }
    }
    return s;
}

} // namespace base::test
