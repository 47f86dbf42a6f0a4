// The page display of the print-preview control: shows the pages of a
// PreviewControl as sheets on a grey ground, at the control's zoom mode
// (0 percentage of zoom, 1 six pages, 2 two pages, 3 whole page, 4 page
// width), starting with the page shown. Home and End show the first and the
// last page, Page Up and Page Down the one before and after; a sheet higher
// than the display scrolls with the mouse wheel and the Up and Down keys.
//
// The page shown always lies in 1 .. page count (0 without pages): a number
// outside is taken to the nearer end. PageChanged follows every change.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/gfx/Canvas.h"

#include <string>

namespace preview {

class PreviewControl;

class PreviewView : public forms::CustomControl {
public:
    PreviewView(forms::Parent parent, std::string name, PreviewControl& control, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "VSPrinter"; }

    int pageShown() const;
    void setPageShown(int page);
    // The pages side by side and the rows of them for the zoom mode.
    int pagesAcross() const;
    int pagesDown() const;
    // Screen pixels per twip of the sheet at the current zoom.
    double scale() const;
    // How far the sheets are scrolled up (pixels); 0 at a page change.
    int scrollTop() const { return scroll_; }
    void scrollBy(int pixels);
    // Scrolls the least that shows the rectangle (twips of the page shown,
    // as its overlay marks are placed) from its top to its bottom; a part
    // higher than the display shows its top.
    void scrollIntoView(const gfx::Rect& box);

    forms::Event<> PageChanged;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    PreviewControl& control_;
    int contentHeight() const;
    int page_ = 1;
    int scroll_ = 0;
};

} // namespace preview
