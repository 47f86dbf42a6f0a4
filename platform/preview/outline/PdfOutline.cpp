// Bookmarks of a PDF file through qpdf (see PdfOutline_p.h): the outline
// module, the only code that links qpdf.
#include "platform/preview/PdfOutline_p.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace {

using preview::detail::PdfMark;

// Copies the PDF in with an outline added. qpdf reads objects from in as it needs them, so out has
// to be a different file.
void writeWithOutline(const std::string& in, const std::string& out, const std::vector<PdfMark>& marks)
{
    QPDF pdf;
    pdf.processFile(in.c_str());
    const auto pdfPages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 0 >>"));
    struct Node {
        QPDFObjectHandle h;
        int level;
    };
    // The stack holds the chain of open ancestors. The root sits at level 0, so marks of level 1
    // and up never pop it.
    std::vector<Node> stack{{outlines, 0}};
    for (const auto& e : marks) {
        // A mark outside the document is dropped; deeper marks after it hang on the nearest
        // earlier mark that was kept.
        if (e.pageIndex < 0 || e.pageIndex >= static_cast<int>(pdfPages.size()))
            continue;
        // Levels 1, 2, 1: the second mark goes under the first, the third pops both and goes under
        // the root.
        while (stack.back().level >= e.level)
            stack.pop_back();
        QPDFObjectHandle parent = stack.back().h;
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(e.title));
        item.replaceKey("/Parent", parent);
        QPDFObjectHandle pageObj = pdfPages[static_cast<std::size_t>(e.pageIndex)].getObjectHandle();
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pageObj);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        // In an /XYZ destination null keeps the viewer's current value, here for the left edge and
        // the zoom.
        dest.appendItem(QPDFObjectHandle::newNull());
        dest.appendItem(QPDFObjectHandle::newReal(e.top, 2));
        dest.appendItem(QPDFObjectHandle::newNull());
        item.replaceKey("/Dest", dest);
        if (parent.hasKey("/Last")) {
            QPDFObjectHandle last = parent.getKey("/Last");
            last.replaceKey("/Next", item);
            item.replaceKey("/Prev", last);
        } else {
            parent.replaceKey("/First", item);
        }
        parent.replaceKey("/Last", item);
        // Every open ancestor counts the new item, so /Count covers all descendants. For levels 1,
        // 2, 1 the root ends at 3 and the first item at 1.
        for (auto& n : stack) {
            const long long c = n.h.hasKey("/Count") ? n.h.getKey("/Count").getIntValue() : 0;
            n.h.replaceKey("/Count", QPDFObjectHandle::newInteger(c + 1));
        }
        stack.push_back(Node{item, e.level});
    }
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
    QPDFWriter writer(pdf, out.c_str());
    writer.write();
}

} // namespace

// C linkage keeps the exported name unmangled.
extern "C" __attribute__((visibility("default"))) void
custra_add_pdf_outline(const std::string& in, const std::string& out, const std::vector<preview::detail::PdfMark>& marks)
{
    writeWithOutline(in, out, marks);
}
