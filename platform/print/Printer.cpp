// The runtime's Printer object on a PrintJob. Positions are kept in the
// scale mode's units and turned into printer pixels for each output; the
// job's canvas stays in MM_TEXT with its origin on the printable area.
#include "platform/print/Printer.h"

#include "platform/base/Error.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>

namespace print {
namespace {

// The page measurements, the job settings and the measuring canvas all take this resolution. It
// must stay one value, or text measured before the document starts would not match the text
// printed.
constexpr int printerDpi = 600;

// Twips per unit of the fixed scale modes (x and y).
struct Unit {
    double x;
    double y;
};

// Pixels are printer pixels, so one is 1440 / 600 = 2.4 twips. Only Characters has different units
// across and down. User has no fixed size: its entry is a plain fallback, since Impl::unit() works
// that scale out from the printable area.
Unit fixedUnit(ScaleMode m)
{
    switch (m) {
    case ScaleMode::Twips:
        return {1, 1};
    case ScaleMode::Points:
        return {20, 20};
    case ScaleMode::Pixels:
        return {1440.0 / printerDpi, 1440.0 / printerDpi};
    case ScaleMode::Characters:
        return {120, 240};
    case ScaleMode::Inches:
        return {1440, 1440};
    case ScaleMode::Millimeters:
        return {1440 / 25.4, 1440 / 25.4};
    case ScaleMode::Centimeters:
        return {1440 / 2.54, 1440 / 2.54};
    case ScaleMode::User:
        return {1, 1};
    }
    return {1, 1};
}

// Splits at "\r\n", "\n" and "\r".
std::vector<std::string> splitLines(std::string_view text)
{
    // Starts with one empty line, so the result is never empty: "" gives one line and "a\r\nb\n"
    // gives "a", "b" and "". Print and TextHeight count on this.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Steps over the "\n" of a pair, which would otherwise count as a second line break.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

} // namespace

// The settings and the position outlive a document; the job does not. The first output creates the
// job through ensureJob(), and EndDoc or KillDoc drops it. The setters mostly just store values
// here, and the drawing methods hand them to the canvas at each output.
struct Printer::Impl {
    PrinterInfo printer;
    std::string outputFile;
    std::string title;
    print::Orientation orientation = print::Orientation::Portrait;
    int paperSize = 9;
    int copies = 1;

    print::ScaleMode scaleMode = print::ScaleMode::Twips;
    // User scale: the coordinates of the printable area's corners.
    double userLeft = 0, userTop = 0, userWidth = 1, userHeight = 1;

    double currentX = 0, currentY = 0; // scale units

    std::string fontName = "Arial";
    double fontSize = 10;
    bool bold = false, italic = false, underline = false, strikethru = false, transparent = true;
    gfx::Color foreColor = 0, fillColor = 0;
    int fillStyle = 1, drawWidth = 1, drawStyle = 0;

    // Null whenever no document is in progress.
    std::unique_ptr<PrintJob> job;

    // An existing job answers for its own page, because the paper size stored here may have been
    // changed since the job was made. Without a job the page is worked out from the present
    // settings.
    gfx::DeviceCaps caps() const
    {
        if (job)
            return job->caps();
        return pageCaps(printer, paperSize, orientation, printerDpi);
    }
    // Printable area in twips.
    double areaWidthTwips() const { return caps().width * 1440.0 / printerDpi; }
    // A printable height of 6600 pixels is 11 inches, or 15840 twips.
    double areaHeightTwips() const { return caps().height * 1440.0 / printerDpi; }

    // Twips per scale unit.
    Unit unit() const
    {
        if (scaleMode != print::ScaleMode::User)
            return fixedUnit(scaleMode);
        // A user width of 100 over 11520 twips makes one unit 115.2 twips. A negative width or
        // height gives a negative unit, which is how a scale with reversed corners turns its axis
        // round. Scale() refuses equal corners, which would make the divisor zero.
        return {areaWidthTwips() / userWidth, areaHeightTwips() / userHeight};
    }
    double left() const { return scaleMode == print::ScaleMode::User ? userLeft : 0.0; }
    double top() const { return scaleMode == print::ScaleMode::User ? userTop : 0.0; }

    // Scale units to printer pixels of the printable area.
    double devX(double x) const { return (x - left()) * unit().x * printerDpi / 1440.0; }
    // Takes the scale's origin off first, then goes through twips to pixels: in Inches, 2 becomes
    // 2 * 1440 * 600 / 1440 = 1200.
    double devY(double y) const { return (y - top()) * unit().y * printerDpi / 1440.0; }
    // Rounding happens only here, at output. The stored position keeps its fraction, so a run of
    // short texts does not gather rounding errors.
    gfx::Point dev(double x, double y) const
    {
        return gfx::Point{static_cast<int>(std::lround(devX(x))), static_cast<int>(std::lround(devY(y)))};
    }
    // Printer pixels to scale units (lengths).
    double unitsX(double px) const { return px * 1440.0 / printerDpi / unit().x; }
    // For lengths only, as the origin is not added. On a reversed axis the result is negative, so
    // adding it to the position still moves down the page.
    double unitsY(double px) const { return px * 1440.0 / printerDpi / unit().y; }

    // The job gets a copy of the settings at this moment. Paper size, copies, title and output
    // file changed later wait for the next job; only the orientation is passed on to a job that
    // exists.
    PrintJob& ensureJob()
    {
        if (!job) {
            JobSettings s;
            s.paperSize = paperSize;
            s.orientation = orientation;
            s.copies = copies;
            s.title = title;
            s.outputFile = outputFile;
            s.dpi = printerDpi;
            job = std::make_unique<PrintJob>(printer, s);
        }
        return *job;
    }

    gfx::Font gdiFont() const
    {
        gfx::Font f;
        f.faceName = fontName;
        // Points are 1/72 inch, so 10 points give 83.33 pixels and a height of -83. The minimum of
        // 1 keeps a tiny size from rounding to 0: 0.05 points would be 0.42 pixels.
        f.height = -static_cast<int>(std::max(1L, std::lround(fontSize * printerDpi / 72.0)));
        f.weight = bold ? 700 : 400;
        f.italic = italic;
        f.underline = underline;
        f.strikeOut = strikethru;
        return f;
    }

    // The job's canvas in printer pixels from the printable area's corner,
    // whatever a caller of canvas() left set.
    gfx::Canvas& drawCanvas()
    {
        gfx::Canvas& c = ensureJob().canvas();
        c.setMapMode(gfx::MapMode::Text);
        c.setWindowOrg(gfx::Point{0, 0});
        c.setViewportOrg(gfx::Point{0, 0});
        return c;
    }

    // The canvas set up for text in the current font and colours.
    gfx::Canvas& textCanvas()
    {
        gfx::Canvas& c = drawCanvas();
        // Font and colours are set again for each output, because the property setters change only
        // the stored values and never touch the canvas.
        c.selectFont(gdiFont());
        c.setTextColor(foreColor);
        c.setBkMode(transparent ? gfx::BkMode::Transparent : gfx::BkMode::Opaque);
        c.setBkColor(0xFFFFFF);
        c.setTextAlign(gfx::ta::Left | gfx::ta::Top);
        return c;
    }

    // Measures without starting a document: on the job's page when there
    // is one, otherwise on a one-pixel picture of the printer's resolution
    // (the font is sized in printer pixels, so both measure alike).
    double lineHeightPx() { return measureCanvas().textExtent("Ag").cy; }
    double widthPx(std::string_view s) { return measureCanvas().textExtent(s).cx; }
    // A print zone is 14 average characters wide, so its width changes with the current font.
    double zoneWidthPx() { return 14.0 * measureCanvas().textMetrics().aveCharWidth; }

    gfx::Canvas& measureCanvas()
    {
        // A job that exists but has not started is passed over as well, so that asking for a text
        // width does not go through its canvas.
        if (job && job->started())
            return textCanvas();
        if (!scratch) {
            scratchImage = gfx::Image(1, 1);
            scratch = gfx::createImageCanvas(scratchImage, printerDpi);
        }
        // Selected on every call, since the font may have changed since the last measurement.
        scratch->selectFont(gdiFont());
        return *scratch;
    }
    // Keep this member before the canvas made on it: members are destroyed in reverse order, so
    // the canvas goes first.
    gfx::Image scratchImage;
    std::unique_ptr<gfx::Canvas> scratch; // for measuring before the document starts

    // Styles 1 to 4 become 0 once the line is wider than one; 0, 5 and 6 stay as they are. Width 3
    // with style 2 gives style 0, with style 5 still style 5.
    gfx::Pen pen(gfx::Color color) const
    {
        // Wide lines are always solid.
        const int style = drawWidth > 1 && drawStyle >= 1 && drawStyle <= 4 ? 0 : drawStyle;
        return gfx::makePen(style, drawWidth, color);
    }
    gfx::Brush fillBrush() const
    {
        switch (fillStyle) {
        case 0:
            return gfx::solidBrush(fillColor);
        case 1:
            return gfx::nullBrush();
        default:
            // FillStyle 2..7: horizontal, vertical, upward and downward
            // diagonals, cross, diagonal cross.
            static constexpr int hatch[] = {0, 1, 3, 2, 4, 5};
            // The table is indexed from style 2, and its two diagonals are in swapped order: style
            // 4 takes entry 2, hatch 3, and style 5 takes entry 3, hatch 2.
            return gfx::hatchBrush(hatch[std::clamp(fillStyle, 2, 7) - 2], fillColor);
        }
    }

    // Moves the position to the new page's top left corner in scale units, which under a user
    // scale need not be 0, 0.
    void newPage()
    {
        ensureJob().newPage();
        currentX = left();
        currentY = top();
    }

    // Prints one line of text (without line breaks) at the current position;
    // tab characters move to the next print zone.
    void printRun(const std::string& line)
    {
        // Measured before the page check, which needs the height in pixels. With 6800 pixels of
        // height, a line of 100 at 6750 would end at 6850 and moves to a new page. A line at the
        // very top stays there even when it is too tall, as another page would not help.
        const double lh = lineHeightPx();
        // A line that passes the bottom of the printable area goes on a new page.
        if (job && job->started() && devY(currentY) > 0 && devY(currentY) + lh > caps().height)
            newPage();
        // Fetched after the possible page break, so that font and colours are set for the page the
        // text lands on.
        gfx::Canvas& c = textCanvas();
        size_t start = 0;
        // The end of the line is a valid start: after "a\t" the last round finds an empty part and
        // no tab, prints nothing and stops. An empty line ends the same way in its first round.
        while (start <= line.size()) {
            const size_t tab = line.find('\t', start);
            const std::string part = line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (!part.empty()) {
                const gfx::Point p = dev(currentX, currentY);
                c.textOut(p.x, p.y, part);
                // Measured on the canvas that printed the part, so the next text joins on
                // directly.
                currentX += unitsX(c.textExtent(part).cx);
            }
            if (tab == std::string::npos)
                break;
            nextZone();
            start = tab + 1;
        }
    }

    void nextZone()
    {
        const double zone = zoneWidthPx();
        // Without a usable width there are no zones to move to, and the division below would fail.
        if (zone <= 0)
            return;
        const double x = devX(currentX);
        // Goes to the next zone start, even from a position that is already on one: with zones of
        // 500 pixels, 120 goes to 500 and 500 goes to 1000. The small addition counts a position
        // that rounding left a hair before a zone start as being on it, so the tab does not stand
        // still.
        currentX = left() + unitsX((std::floor(x / zone + 1e-9) + 1) * zone);
    }
};

Printer::Printer() : Printer(defaultPrinter()) {}

Printer::Printer(PrinterInfo printer) : impl_(std::make_unique<Impl>()) { impl_->printer = std::move(printer); }

Printer::~Printer() = default;

void Printer::setPrinter(PrinterInfo printer)
{
    // The document in progress belongs to the old printer, so it is aborted, not finished, before
    // the printer changes.
    KillDoc();
    impl_->printer = std::move(printer);
}

std::string Printer::DeviceName() const { return impl_->printer.deviceName; }
std::string Printer::DriverName() const { return impl_->printer.driverName; }
std::string Printer::Port() const { return impl_->printer.port; }
void Printer::setOutputFile(std::string path) { impl_->outputFile = std::move(path); }
// A running job answers with its own file, which need not be the one set here meanwhile.
std::string Printer::outputFile() const { return impl_->job ? impl_->job->outputFile() : impl_->outputFile; }
void Printer::setDocumentTitle(std::string title) { impl_->title = std::move(title); }

print::Orientation Printer::Orientation() const { return impl_->orientation; }
void Printer::setOrientation(print::Orientation o)
{
    // An enum can hold any number cast to it, so the value is checked before it is stored.
    if (o != print::Orientation::Portrait && o != print::Orientation::Landscape)
        base::raiseError(380, "Printer.Orientation");
    impl_->orientation = o;
    if (impl_->job)
        impl_->job->setOrientation(o);
}
int Printer::PaperSize() const { return impl_->paperSize; }
void Printer::setPaperSize(int code)
{
    // Only papers the table knows are accepted, so the page can be worked out from the stored
    // number later.
    if (!findPaperSize(code))
        base::raiseError(380, "Printer.PaperSize " + std::to_string(code));
    impl_->paperSize = code;
}
int Printer::Copies() const { return impl_->copies; }
void Printer::setCopies(int n)
{
    if (n < 1)
        base::raiseError(380, "Printer.Copies " + std::to_string(n));
    impl_->copies = n;
}

print::ScaleMode Printer::ScaleMode() const { return impl_->scaleMode; }
void Printer::setScaleMode(print::ScaleMode m)
{
    const int v = static_cast<int>(m);
    if (v < 0 || v > 7)
        base::raiseError(380, "Printer.ScaleMode " + std::to_string(v));
    if (m == print::ScaleMode::User) {
        // Switching to User keeps the present scale as the user scale.
        const Impl& d = *impl_;
        // Read while the old mode is still in force. Coming from Twips with an area 11520 wide,
        // the user width becomes 11520 and a unit stays one twip.
        impl_->userLeft = d.left();
        impl_->userTop = d.top();
        impl_->userWidth = ScaleWidth();
        impl_->userHeight = ScaleHeight();
    }
    // The position stays where it is on the page.
    const double xTw = (impl_->currentX - impl_->left()) * impl_->unit().x;
    const double yTw = (impl_->currentY - impl_->top()) * impl_->unit().y;
    // From here on left() and unit() answer for the new mode, so the distance from the corner had
    // to be taken in twips before. A position of 2880 in Twips becomes 2 in Inches.
    impl_->scaleMode = m;
    impl_->currentX = impl_->left() + xTw / impl_->unit().x;
    impl_->currentY = impl_->top() + yTw / impl_->unit().y;
}
// The corners may be given in any direction. Scale(0, 100, 100, 0) sets top 100 and height -100,
// so y grows upwards: y = 100 is the top edge and y = 0 the bottom one. The position moves to the
// first corner.
void Printer::Scale(double x1, double y1, double x2, double y2)
{
    if (x2 == x1 || y2 == y1)
        base::raiseError(5, "Printer.Scale");
    impl_->scaleMode = print::ScaleMode::User;
    impl_->userLeft = x1;
    impl_->userTop = y1;
    impl_->userWidth = x2 - x1;
    impl_->userHeight = y2 - y1;
    impl_->currentX = x1;
    impl_->currentY = y1;
}
double Printer::ScaleLeft() const { return impl_->left(); }
double Printer::ScaleTop() const { return impl_->top(); }
double Printer::ScaleWidth() const
{
    // Returned as given, sign included; working it out from the area and the unit could differ by
    // a rounding error.
    if (impl_->scaleMode == print::ScaleMode::User)
        return impl_->userWidth;
    return impl_->areaWidthTwips() / impl_->unit().x;
}
double Printer::ScaleHeight() const
{
    if (impl_->scaleMode == print::ScaleMode::User)
        return impl_->userHeight;
    return impl_->areaHeightTwips() / impl_->unit().y;
}
// The whole sheet, in twips whatever the scale mode is, while ScaleWidth and ScaleHeight cover the
// printable area in scale units.
double Printer::Width() const { return impl_->caps().physicalWidth * 1440.0 / printerDpi; }
double Printer::Height() const { return impl_->caps().physicalHeight * 1440.0 / printerDpi; }
gfx::DeviceCaps Printer::deviceCaps() const { return impl_->caps(); }
double Printer::TwipsPerPixelX() const { return 1440.0 / printerDpi; }
double Printer::TwipsPerPixelY() const { return 1440.0 / printerDpi; }

double Printer::CurrentX() const { return impl_->currentX; }
void Printer::setCurrentX(double x) { impl_->currentX = x; }
double Printer::CurrentY() const { return impl_->currentY; }
void Printer::setCurrentY(double y) { impl_->currentY = y; }
// Reports 1 until the document has started, so a caller sees page 1 before any output.
int Printer::Page() const { return impl_->job && impl_->job->started() ? impl_->job->pageCount() : 1; }

std::string Printer::FontName() const { return impl_->fontName; }
void Printer::setFontName(std::string name)
{
    if (name.empty())
        base::raiseError(380, "Printer.FontName");
    impl_->fontName = std::move(name);
}
double Printer::FontSize() const { return impl_->fontSize; }
void Printer::setFontSize(double points)
{
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(points > 0) || points > 2160)
        base::raiseError(380, "Printer.FontSize");
    impl_->fontSize = points;
}
bool Printer::FontBold() const { return impl_->bold; }
void Printer::setFontBold(bool v) { impl_->bold = v; }
bool Printer::FontItalic() const { return impl_->italic; }
void Printer::setFontItalic(bool v) { impl_->italic = v; }
bool Printer::FontUnderline() const { return impl_->underline; }
void Printer::setFontUnderline(bool v) { impl_->underline = v; }
bool Printer::FontStrikethru() const { return impl_->strikethru; }
void Printer::setFontStrikethru(bool v) { impl_->strikethru = v; }
bool Printer::FontTransparent() const { return impl_->transparent; }
void Printer::setFontTransparent(bool v) { impl_->transparent = v; }
gfx::Color Printer::ForeColor() const { return impl_->foreColor; }
void Printer::setForeColor(gfx::Color c) { impl_->foreColor = c; }
gfx::Color Printer::FillColor() const { return impl_->fillColor; }
void Printer::setFillColor(gfx::Color c) { impl_->fillColor = c; }
int Printer::FillStyle() const { return impl_->fillStyle; }
void Printer::setFillStyle(int style)
{
    if (style < 0 || style > 7)
        base::raiseError(380, "Printer.FillStyle");
    impl_->fillStyle = style;
}
int Printer::DrawWidth() const { return impl_->drawWidth; }
void Printer::setDrawWidth(int w)
{
    if (w < 1 || w > 32767)
        base::raiseError(380, "Printer.DrawWidth");
    impl_->drawWidth = w;
}
int Printer::DrawStyle() const { return impl_->drawStyle; }
void Printer::setDrawStyle(int style)
{
    if (style < 0 || style > 6)
        base::raiseError(380, "Printer.DrawStyle");
    impl_->drawStyle = style;
}
std::vector<std::string> Printer::Fonts() const { return gfx::printerFonts(); }
int Printer::FontCount() const { return static_cast<int>(gfx::printerFonts().size()); }

void Printer::Print(std::string_view text, PrintMode mode)
{
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            // A line break in the text starts the next line at the left edge.
            impl_->currentX = impl_->left();
            // Line breaks advance the position only between lines, so after "a\nb" with
            // PrintMode::Stay the next text continues behind "b".
            impl_->currentY += impl_->unitsY(impl_->lineHeightPx());
        }
        impl_->printRun(lines[i]);
    }
    switch (mode) {
    case PrintMode::NewLine:
        impl_->currentX = impl_->left();
        // The position may now lie below the printable area. The new page is left to printRun when
        // another line comes, so the last line of a full page does not bring an empty page after
        // it.
        impl_->currentY += impl_->unitsY(impl_->lineHeightPx());
        break;
    case PrintMode::Stay:
        break;
    case PrintMode::NextZone:
        impl_->nextZone();
        break;
    }
}

void Printer::Line(double x1, double y1, double x2, double y2, std::optional<gfx::Color> color, LineBox box)
{
    const gfx::Color c = color.value_or(impl_->foreColor);
    gfx::Canvas& canvas = impl_->drawCanvas();
    const gfx::Point a = impl_->dev(x1, y1);
    const gfx::Point b = impl_->dev(x2, y2);
    canvas.selectPen(impl_->pen(c));
    switch (box) {
    case LineBox::None:
        canvas.moveTo(a.x, a.y);
        canvas.lineTo(b.x, b.y);
        break;
    case LineBox::Box:
    case LineBox::BoxFilled: {
        // BoxFilled fills with the line's colour and ignores FillStyle; Box follows FillStyle,
        // whose initial value 1 leaves it hollow.
        canvas.selectBrush(box == LineBox::BoxFilled ? gfx::solidBrush(c) : impl_->fillBrush());
        // Text printed earlier may have left the mode opaque, which would paint over what lies
        // between hatch lines.
        canvas.setBkMode(gfx::BkMode::Transparent);
        // The corners may come in any order, and the extra pixel only makes sense once they are
        // sorted: 100,100 and 50,200 become 50,100 to 100,200 and are drawn as 50,100,101,201.
        const gfx::Rect r = gfx::Rect{a.x, a.y, b.x, b.y}.normalized();
        // Both corners belong to the box.
        canvas.rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
        break;
    }
    }
    // The end point becomes the position, which lets LineTo continue from it.
    impl_->currentX = x2;
    impl_->currentY = y2;
}

void Printer::LineTo(double x2, double y2, std::optional<gfx::Color> color)
{
    Line(impl_->currentX, impl_->currentY, x2, y2, color, LineBox::None);
}

void Printer::Circle(double x, double y, double radius, std::optional<gfx::Color> color, std::optional<double> start,
                     std::optional<double> end, double aspect)
{
    constexpr double twoPi = 2 * 3.14159265358979323846;
    if (!(aspect > 0))
        base::raiseError(5, "Printer.Circle");
    // The sign of an angle is a flag, not a direction, so the range reaches one full turn either
    // way.
    for (const auto& a : {start, end})
        if (a && (*a < -twoPi || *a > twoPi))
            base::raiseError(5, "Printer.Circle");
    gfx::Canvas& canvas = impl_->drawCanvas();
    const gfx::Point c = impl_->dev(x, y);
    // The radius counts in horizontal scale units. The absolute value is needed for a user scale
    // that runs from right to left.
    double rx = std::abs(impl_->devX(impl_->left() + radius) - impl_->devX(impl_->left()));
    double ry = rx;
    // The aspect is height over width, and the longer axis keeps the radius: with 600 pixels,
    // aspect 0.5 gives 600 by 300 and aspect 2 gives 300 by 600.
    if (aspect < 1)
        ry = rx * aspect;
    else
        rx = ry / aspect;
    canvas.selectPen(impl_->pen(color.value_or(impl_->foreColor)));
    canvas.selectBrush(impl_->fillBrush());
    canvas.setBkMode(gfx::BkMode::Transparent);
    const int l = static_cast<int>(std::lround(c.x - rx)), t = static_cast<int>(std::lround(c.y - ry));
    // One pixel more, as in Line, because the right and bottom edges of the frame are not drawn:
    // centre 1000 with radius 600 runs from 400 to 1601.
    const int r = static_cast<int>(std::lround(c.x + rx)) + 1, b = static_cast<int>(std::lround(c.y + ry)) + 1;
    if (!start && !end) {
        canvas.ellipse(l, t, r, b);
    } else {
        // Drops the sign and keeps the angle. A missing start counts as 0 and a missing end as a
        // full turn.
        const double a0 = std::abs(start.value_or(0.0));
        const double a1 = std::abs(end.value_or(twoPi));
        // Points on the rays of the two angles (y grows downwards).
        auto ray = [&](double a) {
            // Only the direction from the centre matters, so 1000 pixels is merely a distance long
            // enough to keep the angle after rounding.
            return gfx::Point{static_cast<int>(std::lround(c.x + 1000 * std::cos(a))),
                              static_cast<int>(std::lround(c.y - 1000 * std::sin(a)))};
        };
        const gfx::Point p0 = ray(a0), p1 = ray(a1);
        // Angles grow counterclockwise, so the arc must run that way from start to end; otherwise
        // the other part of the circle would be drawn.
        canvas.setArcDirection(gfx::ArcDirection::CounterClockwise);
        // Zero is not negative, so an angle of 0 draws no radius; a start of minus a full turn has
        // the same direction and does.
        const bool pieStart = start && *start < 0, pieEnd = end && *end < 0;
        if (pieStart && pieEnd) {
            // Both angles negative close the shape, and only then is the fill brush used; an arc
            // stays open and unfilled.
            canvas.pie(l, t, r, b, p0.x, p0.y, p1.x, p1.y);
        } else {
            canvas.arc(l, t, r, b, p0.x, p0.y, p1.x, p1.y);
            // A single negative angle draws only its radius.
            auto radiusTo = [&](double a) {
                canvas.moveTo(c.x, c.y);
                canvas.lineTo(static_cast<int>(std::lround(c.x + rx * std::cos(a))),
                              static_cast<int>(std::lround(c.y - ry * std::sin(a))));
            };
            if (pieStart)
                radiusTo(a0);
            if (pieEnd)
                radiusTo(a1);
        }
    }
    // The centre becomes the position, not a point on the outline.
    impl_->currentX = x;
    impl_->currentY = y;
}

void Printer::PSet(double x, double y, std::optional<gfx::Color> color)
{
    gfx::Canvas& canvas = impl_->drawCanvas();
    const gfx::Point p = impl_->dev(x, y);
    const int w = impl_->drawWidth;
    // The dot is a square of DrawWidth pixels around the point. With an even width the spare pixel
    // goes right and down: width 4 covers p - 1 to p + 2, and the right edge p + 3 is left out.
    canvas.fillRect(gfx::Rect{p.x - (w - 1) / 2, p.y - (w - 1) / 2, p.x + w / 2 + 1, p.y + w / 2 + 1},
                    gfx::solidBrush(color.value_or(impl_->foreColor)));
    impl_->currentX = x;
    impl_->currentY = y;
}

// The widest of the lines counts, since each line of a text starts at the left edge again.
double Printer::TextWidth(std::string_view text) const
{
    double widest = 0;
    for (const std::string& line : splitLines(text))
        widest = std::max(widest, impl_->widthPx(line));
    return impl_->unitsX(widest);
}

// Every line counts with the same height, blank ones too, so "" is one line high and "a\n" two.
double Printer::TextHeight(std::string_view text) const
{
    return impl_->unitsY(impl_->lineHeightPx() * static_cast<double>(splitLines(text).size()));
}

void Printer::NewPage() { impl_->newPage(); }

void Printer::EndDoc()
{
    if (!impl_->job)
        return;
    // Taken out before finishing, so that the printer is ready for a new document even if finish()
    // throws.
    std::unique_ptr<PrintJob> job = std::move(impl_->job);
    impl_->currentX = impl_->left();
    impl_->currentY = impl_->top();
    job->finish();
}

// Does nothing when no document is in progress, so setPrinter can call it at any time.
void Printer::KillDoc()
{
    if (!impl_->job)
        return;
    impl_->job->abort();
    impl_->job.reset();
    impl_->currentX = impl_->left();
    impl_->currentY = impl_->top();
}

// Creates the job if there is none. A caller may change the mapping, since drawCanvas() sets it
// back before each output made here.
gfx::Canvas& Printer::canvas() { return impl_->ensureJob().canvas(); }

} // namespace print
