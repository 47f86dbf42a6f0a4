// PDF files of preview pages: drawn through the PDF printer's job, then the
// outline is added with qpdf before the file takes its name.
#include "platform/preview/Pdf.h"

#include "platform/preview/PdfOutline_p.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/print/Printers.h"

#include <optional>

namespace preview {
namespace {

// Runs one step on the PDF's files; their failures are reported as 75
// naming the PDF.
template <typename Step>
void fileStep(const std::string& path, Step&& step)
{
    try {
        step();
    } catch (const base::RuntimeError& e) {
        throw base::RuntimeError(75, {}, "PDF " + path + ": " + e.description());
    }
}

void addOutline(const std::string& in, const std::string& out, const Pages& pages,
                const std::vector<OutlineEntry>& outline)
{
    std::vector<detail::PdfMark> marks;
    for (const auto& e : outline) {
        if (e.page < 1 || e.page > static_cast<int>(pages.size()))
            continue;
        const Page& page = pages[static_cast<std::size_t>(e.page - 1)];
        const double top = (page.paperHeight - page.offsetY - e.top) / 20.0; // points from the bottom
        marks.push_back({e.level, e.title, e.page - 1, top});
    }
    detail::addPdfOutline(in, out, marks);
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
    // The pages are drawn into the replacement's temporary file; with an
    // outline they are drawn into a second one first (never committed), which
    // qpdf reads to write the first.
    std::optional<files::FileReplacement> out;
    std::optional<files::FileReplacement> drawn;
    fileStep(path, [&] { out.emplace(path, "PDF"); });
    if (!outline.empty())
        fileStep(path, [&] { drawn.emplace(path, "PDF"); });
    print::JobSettings settings;
    setJobPaper(settings, pages.front());
    settings.title = title;
    settings.outputFile = drawn ? drawn->tempPath() : out->tempPath();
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
    if (drawn) {
        try {
            addOutline(drawn->tempPath(), out->tempPath(), pages, outline);
        } catch (const std::exception& e) {
            throw base::RuntimeError(75, {}, "PDF " + path + ": " + e.what());
        }
        drawn->discard();
    }
    fileStep(path, [&] { out->commit(); });
}

} // namespace preview
