// The outline (bookmarks) of a finished PDF file, added with qpdf by the
// outline module (outline/PdfOutline.cpp, built as a module of its own
// beside this library): qpdf and the libraries it needs (TLS, JPEG) are
// loaded with it on the first PDF that gets an outline, not at every
// program start. The module's source needs nothing but the standard
// library and qpdf: qpdf's headers do not compile as C++20 with clang 14 (a
// std::vector of a type still incomplete where clang instantiates it), so
// with clang it is compiled as C++17 (see CMakeLists.txt).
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
// before it) and writes the result as out. qpdf's failures, and a module
// that cannot be loaded, are thrown as std::exception.
void addPdfOutline(const std::string& in, const std::string& out, const std::vector<PdfMark>& marks);

// The module's file name and its entry, of the type AddPdfOutline.
inline constexpr const char* pdfOutlineModule = "libplatform_preview_outline.so";
inline constexpr const char* pdfOutlineEntry = "custra_add_pdf_outline";
using AddPdfOutline = void (*)(const std::string& in, const std::string& out, const std::vector<PdfMark>& marks);

} // namespace preview::detail
