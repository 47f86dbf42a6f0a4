// PDF output of preview pages: each page played by the one page player
// into a job of the built-in PDF printer (platform/print), so its texts are
// real PDF text in place, plus an outline (bookmarks) for headings.
#pragma once

#include "platform/preview/PreviewDocument.h"

#include <string>
#include <vector>

namespace preview {

// One bookmark: its level (1 the top), title, page (1-based) and the top
// of the heading on that page in twips from the printable area's corner.
struct OutlineEntry {
    int level = 1;
    std::string title;
    int page = 1;
    int top = 0;
};

// Writes pages as the PDF file path: through a temporary file in the same
// folder that replaces path only when complete. An entry that starts deeper
// than one level below the one before hangs under the nearest shallower
// one. No pages: error 5. Failure: error 75 naming path; path is untouched.
void writePdf(const Pages& pages, const std::string& path, const std::string& title,
              const std::vector<OutlineEntry>& outline = {});

} // namespace preview
