// The pages of a print preview: each page is one enhanced-metafile
// recording in twips, from the printable area's top-left corner, together
// with the texts printed on it (text runs, for searching and for the PDF's
// text) and the tags that marked parts of it (headings and other markers).
// One player (playPage) draws a page on the screen, a printer or a PDF, so
// the outputs never differ.
//
// What stays true:
// - A page's metafile, runs and tags are fixed once the page is finished;
//   documents are values that copy cheaply (metafiles share their bytes).
// - Rectangles are in twips of the page, right and bottom excluded.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Metafile.h"

#include <string>
#include <vector>

namespace print {
struct JobSettings;
}

namespace preview {

// A text printed on a page and the box it took.
struct TextRun {
    gfx::Rect box;
    std::string text;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A marker text kept with the page output between the opening and the
// closing of the tag; box covers the texts printed inside it.
struct Tag {
    gfx::Rect box;
    std::string text;
    friend bool operator==(const Tag&, const Tag&) = default;
};

// A mark over a page in the preview display only: neither printed nor saved.
struct OverlayMark {
    gfx::Rect box;       // twips of the page
    int penWidth = 0;    // twips
    gfx::Color color = 0;
};

struct Page {
    // The sheet in twips (for the page's orientation).
    int paperWidth = 0;
    int paperHeight = 0;
    // Where the printable area lies on the sheet, in twips; the recording's
    // origin is its top-left corner.
    int offsetX = 0;
    int offsetY = 0;
    int paperSize = 9;    // the runtime's paper number (256: user-defined, the sheet above)
    int orientation = 0;  // 0 portrait, 1 landscape
    gfx::Metafile picture;
    std::vector<TextRun> runs;
    std::vector<Tag> tags;
    // What the page's overlay holds now.
    std::vector<OverlayMark> overlay;
};

using Pages = std::vector<Page>;

// Gives a job the paper and orientation of page: its paper number, and for
// a user-defined paper the sheet in 0.1 mm as it is fed (the landscape turn
// undone).
void setJobPaper(print::JobSettings& settings, const Page& page);

// Draws page onto target, whose logical units are device pixels of dpi dots
// per inch with the origin at the printable area's corner (a printer job's
// canvas, an image of the page), or at origin (pixels) when one is given. A
// page without output draws nothing.
void playPage(const Page& page, gfx::Canvas& target, double dpi, gfx::Point origin = {});

// The number of the first page whose texts contain what (ignoring case),
// searching from page `from` (1-based) on; 0 when none.
int findText(const Pages& pages, const std::string& what, int from = 1);

// A text run that holds a searched text.
struct TextHit {
    int page = 0;         // 1-based; 0 when nothing was found
    std::size_t run = 0;  // index in the page's runs
    gfx::Rect box;        // the run's box
};
// The next run holding what (ignoring the case of ASCII letters unless
// matchCase), on page fromPage after run afterRun (-1: from its first run)
// or on a later page. page 0 when there is none or what is empty.
TextHit findTextRun(const Pages& pages, const std::string& what, bool matchCase, int fromPage, long afterRun);

} // namespace preview
