// The preview control: one recording canvas per page (twips, origin at the
// printable area's corner), texts and tags kept beside it, pages printed by
// the one player of PreviewDocument.cpp.
#include "platform/preview/PreviewControl.h"

#include "platform/base/Error.h"
#include "platform/forms/CommonDialog.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/preview/PrintAbortWindow.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace preview {
namespace {

// Pages are recorded at 1440 dots per inch, so one device pixel is one twip.
constexpr int kRecordDpi = 1440;

// Rounds to the nearest whole twip, halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int round(double v) { return static_cast<int>(std::lround(v)); }

// Only 1 means landscape; any other number counts as portrait, the same rule setOrientation
// applies.
print::Orientation toOrientation(int o) { return o == 1 ? print::Orientation::Landscape : print::Orientation::Portrait; }

// A style outside 0..6 falls back to the solid pen, whereas brushOf turns an unknown style into no
// filling. The width is rounded, so anything below half a twip becomes 0, the one-pixel pen.
gfx::Pen penOf(const DrawState& d)
{
    int style = d.penStyle;
    if (style < 0 || style > 6)
        style = 0;
    return gfx::makePen(style, static_cast<int>(std::lround(d.penWidth)), d.penColor);
}

gfx::Brush brushOf(const DrawState& d)
{
    switch (d.brushStyle) {
    case 0: return gfx::solidBrush(d.brushColor);
    case 2: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::Horizontal), d.brushColor);
    case 3: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::Vertical), d.brushColor);
    case 4: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::BDiagonal), d.brushColor);
    case 5: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::FDiagonal), d.brushColor);
    case 6: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::Cross), d.brushColor);
    case 7: return gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::DiagCross), d.brushColor);
    default: return gfx::nullBrush(); // 1 transparent and unknown styles
    }
}

// The angle is passed in rather than read from the control: canvas() gives textAngle, while the
// measuring methods give 0 and so measure the text as if it ran level.
gfx::Font fontOf(const FontState& f, int angle)
{
    gfx::Font font;
    font.faceName = f.name;
    // 10 points give 10 * 20 = 200 twips, stored as -200. The lower bound of 1 keeps a size of 0
    // or less from producing height 0 or a height of the opposite sign.
    font.height = -std::max(1, round(f.size * 20.0)); // points to twips
    font.weight = f.bold ? 700 : 400;
    font.italic = f.italic;
    font.underline = f.underline;
    font.strikeOut = f.strikeThru;
    font.escapement = angle;
    font.orientation = angle;
    return font;
}

// Start value for Impl::caps, replaced as soon as the constructor calls refreshCaps. The sheet is
// given in tenths of a millimetre at 5.67 twips each; multiplying before dividing keeps the
// integer arithmetic exact to the last twip: 2100 * 567 / 100 = 11907.
gfx::DeviceCaps referenceCaps()
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Printer;
    caps.dpiX = caps.dpiY = kRecordDpi;
    caps.width = caps.physicalWidth = 2100 * 567 / 100;
    caps.height = caps.physicalHeight = 2970 * 567 / 100;
    return caps;
}

// The default sink: the pages go to the printer as one job, while the
// abort window names the page being printed. False when the user stopped
// the run with the window's button: the job is dropped, nothing printed.
bool printToPrinter(const Pages& pages, const std::vector<int>& numbers, const std::string& printerName,
                    int paperBin, int copies, const std::string& title, const PreviewControl& control)
{
    // An empty run counts as completed, not as cancelled, and numbers.front() below needs at least
    // one entry.
    if (numbers.empty())
        return true;
    const auto printer = printerName.empty() ? print::defaultPrinter() : print::findPrinter(printerName);
    if (!printer)
        base::raiseError(482, "Print " + printerName);
    // The job's paper comes from the first page to be printed, not from the control's present
    // setting, which may have changed since the pages were made. Page numbers count from 1, hence
    // the minus 1; printPages has already dropped those out of range.
    const Page& first = pages[static_cast<std::size_t>(numbers.front() - 1)];
    print::JobSettings settings;
    setJobPaper(settings, first);
    settings.copies = std::max(1, copies);
    settings.paperSource = paperBin;
    settings.title = title;
    settings.duplex = control.printerChoice.duplex;
    settings.collate = control.printerChoice.collate != 0;
    settings.color = control.printerChoice.colorMode;
    if (printer->isPdf) {
        // As a PDF printer does: it asks where the file goes, proposing the
        // document's name in the documents folder. Cancelled, nothing is
        // printed, as when the run is stopped.
        const std::string vorschlag = print::defaultPdfOutputFile(title);
        // With the error code the call does not throw when the folder cannot be made; the save
        // dialog is shown all the same and the user can pick another place.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(vorschlag).parent_path(), ec);
        const auto file =
            forms::GetSaveFileName("Druckausgabe speichern unter", vorschlag, "PDF-Dokumente (*.pdf)|*.pdf", "pdf");
        if (!file)
            return false;
        settings.outputFile = *file;
    }
    print::PrintJob job(*printer, settings);
    PrintAbortWindow window(control.abortTexts);
    window.begin(printer->deviceName, printer->port);
    // Ends the window on every way out after this point: the early return, an exception while a
    // page is played, and the normal end. Being declared after window and job, it is destroyed
    // before both.
    struct Closing {
        PrintAbortWindow& window;
        ~Closing() { window.end(); }
    } closing{window};
    // The pages go to the printer from a copy: the events the window lets
    // run may change or drop the document (Esc in the preview) meanwhile.
    Pages chosen;
    chosen.reserve(numbers.size());
    for (int n : numbers)
        chosen.push_back(pages[static_cast<std::size_t>(n - 1)]);
    bool firstPage = true;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        // The window gets the page's number in the document, not its position in the run: printing
        // pages 3 and 5 reports 3, then 5.
        if (!window.page(numbers[i]))
            return false; // the job ends unfinished: aborted, no file left
        const Page& page = chosen[i];
        // The orientation is handed over before newPage begins the next sheet, page by page, so
        // one job can mix portrait and landscape.
        job.setOrientation(toOrientation(page.orientation));
        if (!firstPage)
            job.newPage();
        firstPage = false;
        playPage(page, job.canvas(), job.settings().dpi);
    }
    // Reached only when all chosen pages have been played; a stop or an exception leaves the job
    // without this call.
    job.finish();
    return true;
}

} // namespace

// State behind the public fields of the control. While a page is recorded, recording, handle and
// page belong together: drawing goes to recording, texts and tags collect in page, and finishPage
// joins the two into one entry of pages. Between documents recording, handle and probe are null.
struct PreviewControl::Impl {
    PreviewListener* listener = nullptr;
    print::PrinterInfo printer = print::defaultPrinter();
    int paperSize = 9;
    int userWidth = 0, userHeight = 0; // the user-defined sheet (0.1 mm); 0 until one is set
    int orientation = 0;
    int paperBin = 0;
    int copies = 1;
    bool printCancelled = false;
    std::string docName;
    bool physical = false;
    int columns = 1;
    int column = 1;
    bool open = false;
    Pages pages;
    // The page being recorded.
    std::unique_ptr<gfx::RecordingCanvas> recording;
    // Made from *recording and declared after it, so that it is destroyed first; finishPage and
    // killDoc keep the same order.
    std::unique_ptr<gfx::CanvasHandle> handle; // the page's hdc
    Page page;
    gfx::DeviceCaps caps = referenceCaps(); // of the page being recorded (or the next one)
    std::vector<std::size_t> openTags;      // indexes into page.tags
    PrintSink sink; // empty: the printer

    // While a page is recorded, its texts are measured on one probe for its
    // device: making a canvas costs more than most measures. Selecting a
    // font and measuring record nothing, so the probe stays empty; it goes
    // with the page.
    std::unique_ptr<gfx::RecordingCanvas> probe;

    // Runs what on a canvas that has the font f selected and returns its result. Without a page
    // being recorded the canvas lives for this one call; otherwise the shared probe is used, and
    // the font is selected anew each time because the previous measure may have used another one.
    template <class What>
    auto measure(const gfx::Font& f, What&& what)
    {
        if (!recording) {
            gfx::RecordingCanvas once(caps);
            once.selectFont(f);
            return what(once);
        }
        if (!probe)
            probe = std::make_unique<gfx::RecordingCanvas>(caps);
        probe->selectFont(f);
        return what(*probe);
    }

    // The paper the pages are laid out on.
    print::PaperSize paper() const
    {
        // A user-defined sheet that print::userPaper rejects falls through to the table lookup
        // below.
        if (paperSize == print::userPaperSize)
            if (auto p = print::userPaper(userWidth, userHeight))
                return *p;
        // An unknown number falls back to size 9, the initial one. The argument of value_or is
        // evaluated even when the lookup succeeds, so size 9 must stay in the platform's table.
        return print::findPaperSize(paperSize).value_or(*print::findPaperSize(9));
    }

    // Computes without touching caps, so margins and sheet size can be asked for an orientation
    // other than the current one.
    gfx::DeviceCaps capsFor(int o) const { return print::pageCaps(printer, paper(), toOrientation(o), kRecordDpi); }

    // Must follow every change of printer, paper or orientation. The probe was made for the old
    // caps and would go on measuring for the old device, so it is dropped and made again on the
    // next measure.
    void refreshCaps()
    {
        caps = capsFor(orientation);
        probe.reset();
    }

    // Copies the sheet, the offsets and the orientation into the page, so a finished page keeps
    // its own paper when the settings change for later ones. Tags still open are forgotten,
    // because their indexes belong to the previous page's list: a tag does not reach across a page
    // break.
    void beginPage()
    {
        refreshCaps();
        recording = std::make_unique<gfx::RecordingCanvas>(caps);
        handle = std::make_unique<gfx::CanvasHandle>(*recording);
        page = Page{};
        page.paperWidth = caps.physicalWidth;
        page.paperHeight = caps.physicalHeight;
        page.offsetX = caps.offsetX;
        page.offsetY = caps.offsetY;
        page.paperSize = paperSize;
        page.orientation = orientation;
        openTags.clear();
        column = 1;
    }

    // Does nothing without a recording, so a listener that drops the document in onEndPage does
    // not cause endDoc to store an empty page. The picture is taken before the recording is
    // released, and the handle goes before its canvas.
    void finishPage()
    {
        if (!recording)
            return;
        page.picture = recording->close();
        handle.reset();
        recording.reset();
        probe.reset();
        pages.push_back(std::move(page));
        page = Page{};
    }

    // Records the text and widens the box of each open tag, not just the innermost: with an outer
    // and an inner tag open, the text counts for both. openTags holds indexes because page.tags
    // may move its elements when another tag is added.
    void noteText(const gfx::Rect& box, const std::string& s)
    {
        page.runs.push_back(TextRun{box, s});
        for (std::size_t i : openTags)
            page.tags[i].box = gfx::unite(page.tags[i].box, box);
    }
};

PreviewControl::PreviewControl() : impl_(std::make_unique<Impl>()) { impl_->refreshCaps(); }
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
PreviewControl::~PreviewControl() = default;

// The listener is not owned: it must outlive its use here or be taken out with nullptr.
void PreviewControl::setListener(PreviewListener* listener) { impl_->listener = listener; }

std::string PreviewControl::device() const { return impl_->printer.deviceName; }

bool PreviewControl::setDevice(const std::string& name)
{
    const auto p = name.empty() ? std::optional(print::defaultPrinter()) : print::findPrinter(name);
    if (!p)
        return false;
    impl_->printer = *p;
    impl_->refreshCaps();
    return true;
}

std::vector<std::string> PreviewControl::devices() const
{
    std::vector<std::string> names;
    for (const auto& p : print::printers())
        names.push_back(p.deviceName);
    return names;
}

int PreviewControl::paperSize() const { return impl_->paperSize; }

bool PreviewControl::setPaperSize(int code)
{
    // The user-defined number is accepted only once setUserPaperSize has stored a sheet; until
    // then userWidth is 0 and the call is refused.
    const bool known = code == print::userPaperSize ? impl_->userWidth > 0 : print::findPaperSize(code).has_value();
    if (!known)
        return false;
    impl_->paperSize = code;
    impl_->refreshCaps();
    return true;
}

bool PreviewControl::setUserPaperSize(int width, int height)
{
    // Checked before anything is stored, so the remembered width and height have passed
    // print::userPaper.
    if (!print::userPaper(width, height))
        return false;
    impl_->userWidth = width;
    impl_->userHeight = height;
    impl_->paperSize = print::userPaperSize;
    impl_->refreshCaps();
    return true;
}

int PreviewControl::userPaperWidth() const { return impl_->userWidth; }
int PreviewControl::userPaperHeight() const { return impl_->userHeight; }

int PreviewControl::orientation() const { return impl_->orientation; }
void PreviewControl::setOrientation(int o)
{
    impl_->orientation = o == 1 ? 1 : 0;
    impl_->refreshCaps();
}
int PreviewControl::paperBin() const { return impl_->paperBin; }
void PreviewControl::setPaperBin(int bin) { impl_->paperBin = bin; }
int PreviewControl::copies() const { return impl_->copies; }
void PreviewControl::setCopies(int n) { impl_->copies = std::max(1, n); }
void PreviewControl::setDocName(const std::string& name) { impl_->docName = name; }
std::string PreviewControl::docName() const { return impl_->docName; }

// The Rect carries four margins, not a box: left and top are the offsets of the printable area,
// right and bottom the strips beyond it. A sheet 12000 wide with a printable width of 11400 and an
// offset of 300 has 12000 - 11400 - 300 = 300 on the right.
gfx::Rect PreviewControl::unprintableMargins(int o) const
{
    const auto c = impl_->capsFor(o);
    return gfx::Rect{c.offsetX, c.offsetY, c.physicalWidth - c.width - c.offsetX,
                     c.physicalHeight - c.height - c.offsetY};
}

gfx::Rect PreviewControl::sheetSize(int o) const
{
    const auto c = impl_->capsFor(o);
    return gfx::Rect{0, 0, c.physicalWidth, c.physicalHeight};
}

std::int32_t PreviewControl::hdc() const { return impl_->handle ? impl_->handle->hDC() : 0; }

int PreviewControl::dpi() const { return kRecordDpi; }

bool PreviewControl::physicalPage() const { return impl_->physical; }
void PreviewControl::setPhysicalPage(bool on) { impl_->physical = on; }

// Reads caps, which the printer and paper setters refresh at once, so the width can be asked
// before startDoc.
double PreviewControl::pageWidth() const
{
    return impl_->physical ? impl_->caps.physicalWidth : impl_->caps.width;
}

double PreviewControl::pageHeight() const
{
    return impl_->physical ? impl_->caps.physicalHeight : impl_->caps.height;
}

int PreviewControl::columns() const { return impl_->columns; }
void PreviewControl::setColumns(int n) { impl_->columns = std::max(1, n); }
int PreviewControl::currentColumn() const { return impl_->column; }
// std::clamp needs its lower bound not above the upper one; setColumns guarantees this by keeping
// columns at 1 or more.
void PreviewControl::setCurrentColumn(int c) { impl_->column = std::clamp(c, 1, impl_->columns); }

// A document still open is dropped through killDoc, without onEndPage or onEndDoc for it. The
// first page is recording and the position stands at the margins before the listener is called, so
// its handlers can draw at once and move the position for the body.
void PreviewControl::startDoc()
{
    if (impl_->open)
        killDoc();
    impl_->pages.clear();
    impl_->open = true;
    impl_->beginPage();
    currentX = marginLeft;
    currentY = marginTop;
    if (impl_->listener) {
        impl_->listener->onStartDoc();
        impl_->listener->onNewPage();
    }
}

// onEndPage comes while the page is still recording, so a footer can be drawn. onEndDoc comes
// after the document is closed: its handler finds the last page in pages() and may call setPages,
// but can no longer draw.
void PreviewControl::endDoc()
{
    if (!impl_->open)
        return;
    if (impl_->listener)
        impl_->listener->onEndPage();
    impl_->finishPage();
    impl_->open = false;
    if (impl_->listener)
        impl_->listener->onEndDoc();
}

// Notifies nobody, and also empties the pages of a document already finished, which is what
// clear() relies on. The open tags and the column are reset by the next beginPage.
void PreviewControl::killDoc()
{
    impl_->handle.reset();
    impl_->recording.reset();
    impl_->probe.reset();
    impl_->page = Page{};
    impl_->pages.clear();
    impl_->open = false;
}

bool PreviewControl::docOpen() const { return impl_->open; }

// The old page can be drawn on until onEndPage returns; onNewPage already finds the new one, with
// the column back at 1. The canvas pointer and the hdc of the old page must not be used
// afterwards.
void PreviewControl::newPage()
{
    if (!impl_->open)
        return;
    if (impl_->listener)
        impl_->listener->onEndPage();
    impl_->finishPage();
    impl_->beginPage();
    currentX = marginLeft;
    currentY = marginTop;
    if (impl_->listener)
        impl_->listener->onNewPage();
}

// With 3 columns, calls in columns 1 and 2 only raise the column and put currentY back to the top
// margin, without a notification; the call in column 3 starts a page. Within the page currentX
// stays as it is, and paragraphBox takes its left edge from it.
void PreviewControl::newColumn()
{
    if (!impl_->open)
        return;
    if (impl_->column < impl_->columns) {
        ++impl_->column;
        currentY = marginTop;
        return;
    }
    newPage();
}

// Counts the page being recorded, which pages() does not contain yet: while page 3 is recorded
// this gives 3 and pages() holds 2.
int PreviewControl::pageCount() const { return static_cast<int>(impl_->pages.size()) + (impl_->recording ? 1 : 0); }
const Pages& PreviewControl::pages() const { return impl_->pages; }

// Changes just the orientation stored with finished pages; their recorded picture and sheet
// measures stay, and a page being recorded is not touched.
void PreviewControl::turnPages(int from, int to)
{
    for (Page& page : impl_->pages)
        if (page.orientation == from)
            page.orientation = to;
}

bool PreviewControl::setPages(Pages pages, bool append)
{
    // An open document appends its own finished pages to the same list, so foreign pages would end
    // up among them.
    if (impl_->open)
        return false;
    if (!append)
        impl_->pages.clear();
    for (auto& p : pages)
        impl_->pages.push_back(std::move(p));
    return true;
}

void PreviewControl::clear()
{
    killDoc();
}

// The public fields font, draw and textAngle take effect here: they have no setters, so each call
// selects them all again. A caller holding the pointer sees later changes only after calling
// canvas() again, and the pointer is good only until the page ends.
gfx::Canvas* PreviewControl::canvas()
{
    if (!impl_->recording)
        return nullptr;
    gfx::Canvas& c = *impl_->recording;
    c.selectFont(fontOf(font, textAngle));
    c.selectPen(penOf(draw));
    c.selectBrush(brushOf(draw));
    c.setTextColor(draw.textColor);
    c.setBkMode(gfx::BkMode::Transparent);
    return &c;
}

void PreviewControl::text(const std::string& s)
{
    gfx::Canvas* c = canvas();
    if (!c || s.empty())
        return;
    // Fixes the alignment in case someone drawing through canvas() changed it; the box noted below
    // takes x, y as the text's top-left corner. The current position does not move.
    c->setTextAlign(gfx::ta::Top | gfx::ta::Left);
    const int x = round(currentX), y = round(currentY);
    c->textOut(x, y, s);
    const gfx::Size ext = c->textExtent(s);
    impl_->noteText(gfx::Rect{x, y, x + ext.cx, y + ext.cy}, s);
}

double PreviewControl::textWidth(const std::string& s) const
{
    if (s.empty())
        return 0;
    return impl_->measure(fontOf(font, 0), [&](gfx::Canvas& probe) { return double(probe.textExtent(s).cx); });
}

double PreviewControl::textHeight(const std::string& s) const
{
    return impl_->measure(fontOf(font, 0), [&](gfx::Canvas& probe) {
        // An empty text is measured by a sample with an umlaut above and a descender below, so an
        // empty line still has a usable height.
        return double(probe.textExtent(s.empty() ? std::string("Äg") : s).cy);
    });
}

namespace {
// The box a paragraph is wrapped in, shared by measuring and drawing so that both break lines
// alike. It depends on currentX, currentY and the current column, so these must be set before
// measuring.
gfx::Rect paragraphBox(const PreviewControl& p)
{
    const int left = round(p.currentX + p.indentLeft);
    // In columns a paragraph wraps at its column's right edge: half the
    // spacing before the next column begins.
    double edge = p.pageWidth() - p.marginRight;
    const int n = p.columns();
    if (n > 1 && p.currentColumn() < n) {
        const double width = p.pageWidth() - p.marginLeft - p.marginRight;
        // With page width 11000, margins of 500, 2 columns and a spacing of 400, the body is 10000
        // wide and column 1 ends at 500 + 10000 / 2 * 1 - 200 = 5300. The last column keeps the
        // edge at the right margin, 10500.
        edge = p.marginLeft + width / n * p.currentColumn() - p.columnSpacing / 2;
    }
    const int right = round(edge - p.indentRight);
    // The width is at least one twip even if the indents leave no room. The height of 1 is a
    // placeholder: the callers take the real one from drawText.
    return gfx::Rect{left, round(p.currentY), std::max(left + 1, right), round(p.currentY) + 1};
}
} // namespace

// CalcRect draws nothing but fits r to the wrapped text, so the result is the width the lines
// really take, not that of the column.
double PreviewControl::paragraphWidth(const std::string& s) const
{
    gfx::Rect r = paragraphBox(*this);
    impl_->measure(fontOf(font, 0), [&](gfx::Canvas& probe) {
        return probe.drawText(s, r, gfx::dt::WordBreak | gfx::dt::NoPrefix | gfx::dt::CalcRect);
    });
    return r.width();
}

// drawText returns the height of the wrapped text. A caller can compare it with the room left on
// the page before calling paragraph, which does not break pages itself.
double PreviewControl::paragraphHeight(const std::string& s) const
{
    gfx::Rect r = paragraphBox(*this);
    return impl_->measure(fontOf(font, 0), [&](gfx::Canvas& probe) {
        return probe.drawText(s, r, gfx::dt::WordBreak | gfx::dt::NoPrefix | gfx::dt::CalcRect);
    });
}

void PreviewControl::paragraph(const std::string& s)
{
    gfx::Canvas* c = canvas();
    if (!c || s.empty())
        return;
    gfx::Rect r = paragraphBox(*this);
    // Measured on a copy, because CalcRect narrows the rectangle and r must keep its full width
    // for drawing. The copy's right edge then gives the noted box its tight fit.
    gfx::Rect calc = r;
    const int h = c->drawText(s, calc, gfx::dt::WordBreak | gfx::dt::NoPrefix | gfx::dt::CalcRect);
    r.bottom = r.top + h;
    c->drawText(s, r, gfx::dt::WordBreak | gfx::dt::NoPrefix | gfx::dt::NoClip);
    impl_->noteText(gfx::Rect{r.left, r.top, calc.right, r.bottom}, s);
    // Only y moves on, by the measured height, so the next paragraph starts directly below at the
    // same x.
    currentY += h;
}

void PreviewControl::drawLine(double x1, double y1, double x2, double y2)
{
    if (gfx::Canvas* c = canvas()) {
        c->moveTo(round(x1), round(y1));
        c->lineTo(round(x2), round(y2));
    }
}

// The corners may come in any order; they are sorted to left, top, right, bottom.
void PreviewControl::drawRectangle(double x1, double y1, double x2, double y2)
{
    if (gfx::Canvas* c = canvas())
        c->rectangle(round(std::min(x1, x2)), round(std::min(y1, y2)), round(std::max(x1, x2)),
                     round(std::max(y1, y2)));
}

void PreviewControl::drawEllipse(double x1, double y1, double x2, double y2, double start, double end)
{
    gfx::Canvas* c = canvas();
    if (!c)
        return;
    const int l = round(std::min(x1, x2)), t = round(std::min(y1, y2));
    const int r = round(std::max(x1, x2)), b = round(std::max(y1, y2));
    if (start == 0 && end == 0) {
        c->ellipse(l, t, r, b);
        return;
    }
    // Rays from the centre through the angles; y grows downwards on the page.
    const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rad = std::max(r - l, b - t);
    // The two points only give directions and need not lie on the ellipse. In a box from 0, 0 to
    // 200, 200 the centre is 100, 100 and rad 200: 0 to 90 degrees gives the points 300, 100 and
    // 100, -100, a quarter from 3 o'clock up to 12. The sine is subtracted because y grows
    // downwards.
    const double a1 = start * M_PI / 180.0, a2 = end * M_PI / 180.0;
    const auto prev = c->setArcDirection(gfx::ArcDirection::CounterClockwise);
    c->arc(l, t, r, b, round(cx + rad * std::cos(a1)), round(cy - rad * std::sin(a1)),
           round(cx + rad * std::cos(a2)), round(cy - rad * std::sin(a2)));
    // canvas() does not reset the arc direction, so it is put back for whatever is drawn next.
    c->setArcDirection(prev);
}

void PreviewControl::drawPolygon(const std::vector<gfx::Point>& points)
{
    if (gfx::Canvas* c = canvas())
        c->polygon(points);
}

void PreviewControl::drawPolyline(const std::vector<gfx::Point>& points)
{
    if (gfx::Canvas* c = canvas())
        c->polyline(points);
}

void PreviewControl::drawPicture(const std::string& file, double x1, double y1, double x2, double y2, int align)
{
    gfx::Canvas* c = canvas();
    if (!c)
        return;
    const gfx::Rect box{round(x1), round(y1), round(x2), round(y2)};
    std::string ext = std::filesystem::path(file).extension().string();
    // Lower case makes ".EMF" count as a metafile too; any other extension goes to the image
    // loader. The parameter is unsigned char because std::tolower is undefined for negative
    // values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    int pw = 0, ph = 0;
    gfx::Metafile emf;
    gfx::Image image;
    if (ext == ".emf") {
        emf = gfx::Metafile::load(file);
        const auto& f = emf.header().frame; // 0.01 mm
        // One hundredth of a millimetre is 0.567 twips. The frame includes its last unit, hence
        // the plus 1: 0 to 9999 are 10000 units, or 5670 twips.
        pw = round((f.right - f.left + 1) * 567.0 / 1000.0);
        ph = round((f.bottom - f.top + 1) * 567.0 / 1000.0);
    } else {
        image = gfx::Image::load(file);
        // Pixels count as 1/96 inch, 15 twips each, so 200 pixels give 3000; no resolution of the
        // picture's own is consulted.
        pw = round(image.width() * 1440.0 / 96.0);
        ph = round(image.height() * 1440.0 / 96.0);
    }
    gfx::Rect dest = box;
    if (align != 11) {
        // Natural size, placed by the alignment: column from align % 3, row
        // 0 top, 1 bottom, 2 middle.
        const int col = align >= 0 && align <= 8 ? align % 3 : 0;
        // Code 5 gives column 2 and row 1, the bottom right corner; codes outside 0..8 other than
        // 11 land at the top left. Nothing is scaled here, so a picture larger than the box
        // reaches beyond it.
        const int row = align >= 0 && align <= 8 ? align / 3 : 0;
        const int x = col == 0 ? box.left : col == 1 ? box.left + (box.width() - pw) / 2 : box.right - pw;
        const int y = row == 0 ? box.top : row == 1 ? box.bottom - ph : box.top + (box.height() - ph) / 2;
        dest = gfx::Rect{x, y, x + pw, y + ph};
    }
    if (!emf.isNull())
        emf.play(*c, dest);
    else
        c->drawImage(dest, image, gfx::Rect{0, 0, image.width(), image.height()});
}

// Without a page being recorded the tag is dropped. Tags may nest: openTags works as a stack, and
// endTag closes the one opened last.
void PreviewControl::startTag(const std::string& tagText)
{
    if (!impl_->recording)
        return;
    impl_->page.tags.push_back(Tag{gfx::Rect{}, tagText});
    impl_->openTags.push_back(impl_->page.tags.size() - 1);
}

// Closing only stops the box from growing; the tag itself stays in the page. A surplus call is
// ignored.
void PreviewControl::endTag()
{
    if (!impl_->openTags.empty())
        impl_->openTags.pop_back();
}

void PreviewControl::setOverlay(int page, std::vector<OverlayMark> marks)
{
    // Only finished pages can take an overlay; the one being recorded is not in the list yet.
    if (page >= 1 && page <= static_cast<int>(impl_->pages.size()))
        impl_->pages[static_cast<std::size_t>(page - 1)].overlay = std::move(marks);
}

// Order and repetitions are kept: of 2, 0, 2, 7 in a document of 3 pages, page 2 is printed twice.
// If nothing remains no run takes place and printCancelled keeps its value. A sink reports no
// cancelling, so the flag stays false after it.
void PreviewControl::printPages(const std::vector<int>& numbers)
{
    std::vector<int> valid;
    for (int n : numbers)
        if (n >= 1 && n <= static_cast<int>(impl_->pages.size()))
            valid.push_back(n);
    if (valid.empty())
        return;
    impl_->printCancelled = false;
    if (impl_->sink)
        impl_->sink(impl_->pages, valid, impl_->printer.deviceName, impl_->paperBin, impl_->copies);
    else
        impl_->printCancelled = !printToPrinter(impl_->pages, valid, impl_->printer.deviceName, impl_->paperBin,
                                                impl_->copies, impl_->docName, *this);
}

bool PreviewControl::printCancelled() const { return impl_->printCancelled; }

void PreviewControl::setPrintSink(PrintSink sink) { impl_->sink = std::move(sink); }

// With 5 pages, "2,4-" gives 2, 4, 5, while "3-1" gives nothing and still succeeds. Entries keep
// their order and repetitions. The result is built in out and handed over only at the end, so a
// failure leaves pages empty.
bool parsePageList(const std::string& text, int pageCount, std::vector<int>& pages)
{
    pages.clear();
    std::vector<int> out;
    std::size_t i = 0;
    auto number = [&](int& v) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
        long n = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // The cap keeps a long row of digits from overflowing; the surplus digits are still
            // read, so the text remains valid.
            n = std::min<long>(n * 10 + (text[i] - '0'), 1000000);
            ++i;
        }
        v = static_cast<int>(n);
        return true;
    };
    while (i < text.size()) {
        if (text[i] == ',') {
            ++i;
            continue;
        }
        int first = 0, last = 0;
        if (!number(first))
            return false;
        last = first;
        if (i < text.size() && text[i] == '-') {
            ++i;
            // Nothing or a comma after the dash is the open range; anything else must be a number.
            if (i == text.size() || text[i] == ',')
                last = pageCount;
            else if (!number(last))
                return false;
        }
        // An entry must end at a comma or the end of the text, which refuses "1-2-3" and "3 5".
        if (i < text.size() && text[i] != ',')
            return false;
        // Both ends are clipped to the document, so "0-2" gives 1 and 2.
        for (int p = std::max(first, 1); p <= std::min(last, pageCount); ++p)
            out.push_back(p);
    }
    pages = std::move(out);
    return true;
}

} // namespace preview
