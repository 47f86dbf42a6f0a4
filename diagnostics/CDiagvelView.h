// The report's view: the report painted in a scrolling window, scrolled
// with the keyboard, and printed page by page by shifting the same
// painting down one page height at a time, with "Seite n" at the top right
// of every page. The window itself (Qt) only hands its canvas and keys in.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>

namespace diagnostics {

class CDiagvelDoc;

// The vertical scroll bar's range as the window reports it.
struct ScrollRange {
    int min = 0;
    int max = 0;  // the largest position
    int page = 0; // one page step
    int pos = 0;
};

// The keys the view scrolls with (virtual-key numbers).
enum ViewKey : int { vkPrior = 0x21, vkNext = 0x22, vkEnd = 0x23, vkHome = 0x24, vkUp = 0x26, vkDown = 0x28 };

// The last page number a print run may reach.
inline constexpr int lastPrintablePage = 0x8fff;

class CDiagvelView {
public:
    explicit CDiagvelView(const CDiagvelDoc& doc) : doc_(doc) {}

    // After every New and Open: scroll size 3000 x 3000 until the next
    // paint sets the height to the report's.
    void OnInitialUpdate();
    // Paints the report on dc and keeps its height.
    void OnDraw(gfx::Canvas& dc);
    gfx::Size ScrollSize() const { return scrollSize_; }
    int ReportHeight() const { return m_nReportHeight; }

    // The new vertical position for a key: Bild-auf/-ab one page, Ende the
    // maximum, Pos1 the minimum, Pfeil-auf/-ab 9 units, any other key the
    // same position; always within min..max. The window scrolls to it and
    // to the left edge for every key.
    static int KeyScrollPosition(int key, const ScrollRange& range);

    // The pages a report of height needs at resolution units per page:
    // at least 1.
    static int PagesNeeded(int height, int resolution);
    // Whether page n is printed: page 1 always, a later one while the
    // height of the last painting needs it.
    bool ContinuePrinting(int page, int resolution) const;
    // One printed page n on dc: "Seite n" in Arial 10 (weight 800) ending at
    // the right edge of the printable area, then the report shifted up by
    // (n - 1) page heights. False (the page left empty) when the number's
    // font cannot be made.
    bool PrintPage(gfx::Canvas& dc, int page);

    // Prints (preview false) or previews the report through the print
    // server, in landscape, under title. The number of pages made; 0 when
    // the print dialog was cancelled.
    int PrintReport(bool preview, const std::string& title);
    // The name a print of the report carries: the title without ".yq4d";
    // "Diagnosebericht" when nothing is left.
    static std::string DocumentName(const std::string& title);

private:
    const CDiagvelDoc& doc_;
    int m_nReportHeight = 0;
    bool m_bAdjustScrollSize = false;
    gfx::Size scrollSize_{3000, 3000};
};

} // namespace diagnostics
