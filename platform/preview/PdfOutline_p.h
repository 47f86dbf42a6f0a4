// The outline (bookmarks) of a finished PDF file, added with qpdf. Kept in
// a source of its own that needs nothing but the standard library and qpdf:
// qpdf's headers do not compile as C++20 with clang 14 (a std::vector of a
// type still incomplete where clang instantiates it), so with clang this
// source alone is compiled as C++17 (see CMakeLists.txt).
#pragma once

#include <string>
#include <vector>

namespace preview::detail {

// One bookmark as qpdf needs it: level (1 the top), title (UTF-8), page
// index from 0 and the heading's top in points from the page's bottom.
struct PdfMark {
    int level = 1;
    std::string title;
    int pageIndex = 0;
    double top = 0;
};

// Reads the PDF file in, adds the bookmarks (those on pages the file does
// not have are left out; a deeper one hangs under the nearest shallower one
// before it) and writes the result as out. qpdf's failures are thrown as
// std::exception.
void addPdfOutline(const std::string& in, const std::string& out, const std::vector<PdfMark>& marks);

} // namespace preview::detail
