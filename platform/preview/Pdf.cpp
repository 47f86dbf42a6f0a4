// PDF files of preview pages: drawn through the PDF printer's job, then the
// outline is added with qpdf before the file takes its name.
#include "platform/preview/Pdf.h"

#include "platform/base/Error.h"
#include "platform/print/Printers.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace preview {
namespace {

// A fresh owner-only name beside path; the caller removes it.
std::string tempBeside(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        throw base::RuntimeError(75, {}, "PDF " + path + ": " + std::strerror(errno));
    ::close(fd);
    return tmpl;
}

// Removes a temporary file on every path out, unless released.
struct TempFile {
    std::string path;
    ~TempFile()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

void addOutline(const std::string& in, const std::string& out, const Pages& pages,
                const std::vector<OutlineEntry>& outline)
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
    std::vector<Node> stack{{outlines, 0}};
    for (const auto& e : outline) {
        if (e.page < 1 || e.page > static_cast<int>(pdfPages.size()))
            continue;
        while (stack.back().level >= e.level)
            stack.pop_back();
        QPDFObjectHandle parent = stack.back().h;
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(e.title));
        item.replaceKey("/Parent", parent);
        const Page& page = pages[static_cast<std::size_t>(e.page - 1)];
        QPDFObjectHandle pageObj = pdfPages[static_cast<std::size_t>(e.page - 1)].getObjectHandle();
        const double top = (page.paperHeight - page.offsetY - e.top) / 20.0; // points from the bottom
        QPDFObjectHandle dest = QPDFObjectHandle::newArray();
        dest.appendItem(pageObj);
        dest.appendItem(QPDFObjectHandle::newName("/XYZ"));
        dest.appendItem(QPDFObjectHandle::newNull());
        dest.appendItem(QPDFObjectHandle::newReal(top, 2));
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

void writePdf(const Pages& pages, const std::string& path, const std::string& title,
              const std::vector<OutlineEntry>& outline)
{
    if (pages.empty())
        base::raiseError(5, "PDF " + path + ": no pages");
    const auto printer = print::findPrinter(print::pdfPrinterName);
    if (!printer)
        base::raiseError(75, "PDF " + path);
    TempFile drawn{tempBeside(path)};
    print::JobSettings settings;
    settings.paperSize = pages.front().paperSize;
    settings.orientation = pages.front().orientation == 1 ? print::Orientation::Landscape : print::Orientation::Portrait;
    settings.title = title;
    settings.outputFile = drawn.path;
    {
        print::PrintJob job(*printer, settings);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            job.setOrientation(pages[i].orientation == 1 ? print::Orientation::Landscape
                                                         : print::Orientation::Portrait);
            if (i > 0)
                job.newPage();
            playPage(pages[i], job.canvas(), job.settings().dpi);
        }
        job.finish();
    }
    std::string finished = drawn.path;
    TempFile withOutline;
    if (!outline.empty()) {
        withOutline.path = tempBeside(path);
        try {
            addOutline(drawn.path, withOutline.path, pages, outline);
        } catch (const std::exception& e) {
            throw base::RuntimeError(75, {}, "PDF " + path + ": " + e.what());
        }
        finished = withOutline.path;
    }
    // The file gets the permissions of one made the usual way.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::filesystem::permissions(finished, static_cast<std::filesystem::perms>(0666 & ~mask));
    if (std::rename(finished.c_str(), path.c_str()) != 0)
        throw base::RuntimeError(75, {}, "PDF " + path + ": " + std::strerror(errno));
    (finished == drawn.path ? drawn.path : withOutline.path).clear();
}

} // namespace preview
