// The outline module, loaded from beside this library on the first PDF that
// gets an outline (see PdfOutline_p.h).
#include "platform/preview/PdfOutline_p.h"

#include "platform/base/SystemLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

namespace preview::detail {

namespace {

AddPdfOutline outlineEntry()
{
    static const AddPdfOutline entry = [] {
        Dl_info self{};
        if (!::dladdr(reinterpret_cast<void*>(&outlineEntry), &self) || !self.dli_fname)
            throw std::runtime_error(std::string(pdfOutlineModule) + ": the preview library's folder is unknown");
        const std::string path = (std::filesystem::path(self.dli_fname).parent_path() / pdfOutlineModule).string();
        static const base::SystemLibrary module(path.c_str());
        return module.function<AddPdfOutline>(pdfOutlineEntry);
    }();
    return entry;
}

} // namespace

void addPdfOutline(const std::string& in, const std::string& out, const std::vector<PdfMark>& marks)
{
    outlineEntry()(in, out, marks);
}

} // namespace preview::detail
