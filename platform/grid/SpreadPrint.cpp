// Printing the grid: the header and footer codes, the division of the sheet
// into pages (down the rows first, then across the columns), one page's
// paint, and print jobs through platform/print.
//
// A printout covers the rows and columns up to the last one holding a text;
// hidden rows and columns are left out. Every page repeats the shown
// column-header rows and the row-header column.
#include "platform/grid/Spread.h"

#include "platform/grid/Spread_p.h"

#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace grid {

namespace {

// ------------------------------------------------------ header and footer

struct FontSpec {
    // These defaults are the font in force at the start of a code string, until an /f code changes
    // it.
    std::string name = "Arial";
    double size = 10;
    bool bold = false, italic = false, underline = false, strike = false;
};

// A stretch of text in one font. For a page number the text stays empty and drawCodes puts in the
// number when the page is drawn, so the parsed lines do not depend on the page.
struct Run {
    FontSpec font;
    std::string text;
    bool pageNumber = false;
};

struct CodeLine {
    // The index is the part number that parseCodes sets: 0 for /l, 1 for /c, 2 for /r. A part
    // without runs is skipped when drawing.
    std::vector<Run> parts[3];  // left, centre, right
};

// Parses the codes: /l /c /r start a part, /n a new line, /p the page
// number, /fn"name" /fz"size" /fb /fi /fu /fk with 0 or 1 set the font,
// /fs<n> names a font slot (read and skipped); "//" is a slash, a slash
// before anything else is kept as it is.
std::vector<CodeLine> parseCodes(const std::string& s) {
    // There is one line from the start, because append and /p write to lines.back(). The current
    // font and part are carried along the string: "/cPage /p" gives the centre part a text run
    // "Page " and a page-number run.
    std::vector<CodeLine> lines(1);
    FontSpec font;
    int part = 0;
    auto append = [&](const std::string& text) {
        auto& runs = lines.back().parts[part];
        // Text in an unchanged font joins the last run, so plain text read one character at a time
        // ends up as a single run. A page-number run is not extended, because drawCodes ignores
        // its text.
        if (!runs.empty() && !runs.back().pageNumber && runs.back().font.name == font.name &&
            runs.back().font.size == font.size && runs.back().font.bold == font.bold &&
            runs.back().font.italic == font.italic && runs.back().font.underline == font.underline &&
            runs.back().font.strike == font.strike)
            runs.back().text += text;
        else
            runs.push_back(Run{font, text, false});
    };
    auto quoted = [&](std::size_t& i) {
        // i at the opening quote; returns the text and leaves i after the closing one.
        std::string v;
        // Without an opening quote the result is empty and i stays put, so what follows is read as
        // ordinary text.
        if (i >= s.size() || s[i] != '"') return v;
        std::size_t end = s.find('"', i + 1);
        // A missing closing quote takes the rest of the string as the value.
        if (end == std::string::npos) end = s.size();
        v = s.substr(i + 1, end - i - 1);
        i = std::min(s.size(), end + 1);
        return v;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        char ch = s[i];
        // A slash that is the last character has no code after it and is kept as text.
        if (ch != '/' || i + 1 >= s.size()) {
            append(std::string(1, ch));
            ++i;
            continue;
        }
        char code = s[i + 1];
        switch (code) {
        case 'l': part = 0; i += 2; break;
        case 'c': part = 1; i += 2; break;
        case 'r': part = 2; i += 2; break;
        case 'n':
            lines.emplace_back();
            // A new line starts in the left part again, but the font set so far stays in force.
            part = 0;
            i += 2;
            break;
        case 'p':
            lines.back().parts[part].push_back(Run{font, {}, true});
            i += 2;
            break;
        case '/':
            append("/");
            i += 2;
            break;
        case 'f': {
            // At the end of the string the zero character leads to the default case, which keeps
            // "/f" as text.
            char what = i + 2 < s.size() ? s[i + 2] : '\0';
            std::size_t j = i + 3;
            switch (what) {
            case 'n': font.name = quoted(j); break;
            case 'z': {
                std::string v = quoted(j);
                double size = 0;
                base::readDecimal(v, size);
                // A size that is not above zero leaves the previous size in force.
                if (size > 0) font.size = size;
                break;
            }
            case 'b':
            case 'i':
            case 'u':
            case 'k': {
                // Only a following 1 switches the style on. A 0 or a missing digit switches it
                // off, and a character other than 0 or 1 is left to be read as text.
                bool on = j < s.size() && s[j] == '1';
                if (j < s.size() && (s[j] == '0' || s[j] == '1')) ++j;
                if (what == 'b') font.bold = on;
                if (what == 'i') font.italic = on;
                if (what == 'u') font.underline = on;
                if (what == 'k') font.strike = on;
                break;
            }
            case 's':
                while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
                break;
            default:
                append("/f");
                // Only "/f" is consumed, so the letter after it comes round again as text and
                // "/fx" prints as written.
                j = i + 2;
                break;
            }
            i = j;
            break;
        }
        default:
            append("/");
            // Only the slash is stepped over. The character behind it is read in the next round,
            // which keeps "/x" as "/x".
            ++i;
            break;
        }
    }
    // A code string that is empty or only codes prints nothing.
    bool any = false;
    for (auto& l : lines)
        for (auto& p : l.parts)
            for (auto& r : p)
                if (r.pageNumber || !r.text.empty()) any = true;
    // With no lines left blockHeight returns 0, so an empty header or footer takes no room from
    // the sheet, not even the gap.
    if (!any) lines.clear();
    return lines;
}

double lineHeight(const CodeLine& line) {
    double pt = 0;
    for (auto& p : line.parts)
        for (auto& r : p) pt = std::max(pt, r.font.size);
    if (pt == 0) pt = 10;
    // A point is 20 twips and a quarter is added as leading: a 10-point line is 10 * 20 * 1.25 =
    // 250 twips high. The largest font of the three parts decides, and a line without runs counts
    // as 10 points.
    return pt * 20.0 * 1.25;  // twips
}

double blockHeight(const std::vector<CodeLine>& lines) {
    double h = 0;
    for (auto& l : lines) h += lineHeight(l);
    // The 120 twips are part of the block's height, so one 10-point line takes 370. The footer's
    // position in printPage takes them off again; change both together.
    return lines.empty() ? 0 : h + 120;  // a small gap to the sheet
}

gfx::Font toFont(const FontSpec& f, int dpi) {
    gfx::Font g;
    g.faceName = f.name.empty() ? "Arial" : f.name;
    // A negative height asks for the character height without the leading, as in Windows font
    // structures. 10 points at 600 dpi give -83.
    g.height = -static_cast<int>(std::lround(f.size * dpi / 72.0));
    g.weight = f.bold ? 700 : 400;
    g.italic = f.italic;
    g.underline = f.underline;
    g.strikeOut = f.strike;
    return g;
}

void drawCodes(gfx::Canvas& cv, const std::vector<CodeLine>& lines, double top, double left, double right,
               int dpi, std::int32_t page) {
    // top, left and right are in twips and the canvas is in pixels of the given dpi. Positions
    // stay in twips until the point of drawing, so that rounding does not add up from line to
    // line.
    const double scale = dpi / 1440.0;
    cv.setBkMode(gfx::BkMode::Transparent);
    cv.setTextColor(0);
    unsigned keepAlign = cv.setTextAlign(gfx::ta::Left | gfx::ta::Top);
    double y = top;
    for (const CodeLine& line : lines) {
        const double h = lineHeight(line);
        for (int part = 0; part < 3; ++part) {
            const auto& runs = line.parts[part];
            if (runs.empty()) continue;
            // The runs are measured first and drawn in a second pass, because the centre and right
            // parts need their total width to find where they start.
            int width = 0;
            std::vector<std::string> texts;
            for (const Run& r : runs) {
                texts.push_back(r.pageNumber ? std::to_string(page) : r.text);
                cv.selectFont(toFont(r.font, dpi));
                width += cv.textExtent(texts.back()).cx;
            }
            int x = part == 0 ? static_cast<int>(left * scale)
                    : part == 1 ? static_cast<int>((left + right) / 2 * scale) - width / 2
                                : static_cast<int>(right * scale) - width;
            for (std::size_t k = 0; k < runs.size(); ++k) {
                cv.selectFont(toFont(runs[k].font, dpi));
                // Runs of one part share the line's baseline.
                gfx::TextMetrics tm = cv.textMetrics();
                // The baseline lies at 80 percent of the line height, whatever the run's font.
                // Taking off each font's ascent sets small and large runs on it: for a 250-twip
                // line it is 200 twips below the line's top.
                int base = static_cast<int>((y + h * 0.8) * scale);
                cv.textOut(x, base - tm.ascent, texts[k]);
                x += cv.textExtent(texts[k]).cx;
            }
        }
        y += h;
    }
    cv.setTextAlign(keepAlign);
}

// ---------------------------------------------------------------- pages

// The width of each column on paper (twips, index = column): the grid's
// width, widened to the widest one-line text of the column as the print
// font draws it. The outline font measures wider than the screen's hinted
// one, and a date cut to "16.03.202" on paper would be a wrong date.
std::vector<double> printColWidths(const Spread& g, const Spread::Impl& im) {
    std::vector<double> w(static_cast<std::size_t>(im.maxCols()) + 1, 0);
    gfx::Image img(1, 1);
    auto canvas = gfx::createImageCanvas(img, 1440);  // one pixel a twip
    for (std::int32_t c = 0; c <= im.maxCols(); ++c) {
        const ColData& cd = im.cols[static_cast<std::size_t>(c)];
        w[static_cast<std::size_t>(c)] = Spread::ColWidthToTwips(cd.width);
        // The row-header column keeps its grid width, and so do columns that do not show, since
        // they get no place on paper.
        if (c == 0 || cd.hidden || cd.width <= 0) continue;
        int widest = 0;
        for (std::int32_t r = 1; r <= im.maxRows(); ++r) {
            // Multi-line cells wrap within the width they are given, so they do not widen their
            // column.
            if (im.rows[static_cast<std::size_t>(r - 1)].hidden || im.resolve(&Fmt::multiLine, c, r, false)) continue;
            const std::string t = g.displayText(c, r);
            if (t.empty()) continue;
            gfx::Font f;
            const std::string face = im.resolve(&Fmt::fontName, c, r, g.font().Name);
            // This must be the same substitution that Painter::face makes for paper, or the widths
            // would be measured in another font than the one drawn.
            f.faceName = face == "MS Sans Serif" ? std::string("Arial") : face;
            // One pixel is one twip on this canvas, so the height is 20 per point and the measured
            // extents are twips without conversion.
            f.height = -static_cast<int>(std::lround(im.resolve(&Fmt::fontSize, c, r, g.font().Size) * 20.0));
            f.weight = im.resolve(&Fmt::bold, c, r, g.font().Bold) ? 700 : 400;
            f.italic = im.resolve(&Fmt::italic, c, r, g.font().Italic);
            canvas->selectFont(f);
            widest = std::max(widest, canvas->textExtent(t).cx);
        }
        // The cell's text is inset by 30 twips each side; a little air.
        if (widest > 0)
            w[static_cast<std::size_t>(c)] = std::max(w[static_cast<std::size_t>(c)], widest + 90.0);
    }
    return w;
}

struct Pagination {
    double pageW = 0, pageH = 0;         // twips
    double areaLeft = 0, areaTop = 0;    // sheet area on the page
    double areaW = 0, areaH = 0;
    std::vector<CodeLine> header, footer;
    std::vector<std::vector<std::int32_t>> colPages;
    std::vector<std::vector<std::int32_t>> rowPages;
    std::vector<double> colWidths;       // twips on paper, index = column
    std::int32_t count() const {
        // Each column page is combined with each row page. An empty list counts as one, so a grid
        // without data still has one page that can carry the header and footer.
        return static_cast<std::int32_t>(std::max<std::size_t>(1, colPages.size()) *
                                         std::max<std::size_t>(1, rowPages.size()));
    }
};

} // namespace

namespace {

Pagination paginate(const Spread& g, const Spread::Impl& im, const PageFrame& frame) {
    Pagination p;
    // Pixels divided by dpi are inches, and an inch has 1440 twips. Working in twips lets frames
    // of different resolution be divided by the same rules.
    p.pageW = frame.width * 1440.0 / frame.dpi;
    p.pageH = frame.height * 1440.0 / frame.dpi;
    p.header = parseCodes(g.PrintHeader);
    p.footer = parseCodes(g.PrintFooter);
    const double hh = blockHeight(p.header), fh = blockHeight(p.footer);
    p.areaLeft = g.PrintMarginLeft;
    p.areaTop = g.PrintMarginTop + hh;
    p.areaW = std::max(0.0, p.pageW - g.PrintMarginLeft - g.PrintMarginRight);
    p.areaH = std::max(0.0, p.pageH - g.PrintMarginTop - g.PrintMarginBottom - hh - fh);

    // The extent of the data: last row and column holding a text.
    std::int32_t lastRow = 0, lastCol = 0;
    for (std::int32_t r = 1; r <= im.maxRows(); ++r) {
        const RowData& rd = im.rows[static_cast<std::size_t>(r - 1)];
        // The loop runs down from the last stored column to 1. Column 0 is left out, so a row that
        // holds only a row-header text does not count as data.
        for (std::int32_t c = rd.text.size(); c-- > 1;)
            if (!rd.text.at(c).empty()) {
                lastRow = r;
                // Texts stored beyond the last column must not push lastCol past maxCols, because
                // it is used below to index the column list.
                lastCol = std::max<std::int32_t>(lastCol, std::min<std::int32_t>(c, im.maxCols()));
                break;
            }
    }
    // A header caption extends the columns but not the rows. A grid with captions and no data thus
    // gets column pages and an empty row list, and prints its headings.
    for (const RowData& hd : im.headers)
        for (std::int32_t c = hd.text.size(); c-- > 1;)
            if (!hd.text.at(c).empty()) {
                lastCol = std::max<std::int32_t>(lastCol, std::min<std::int32_t>(c, im.maxCols()));
                break;
            }

    double rowHeaderW = g.PrintRowHeaders && g.RowHeadersShow() && !im.cols[0].hidden
                            ? Spread::ColWidthToTwips(im.cols[0].width)
                            : 0;
    double headersH = 0;
    if (g.PrintColHeaders && g.ColHeadersShow())
        for (const RowData& hd : im.headers)
            if (!hd.hidden) headersH += Spread::RowHeightToTwips(im.rowHeight(hd));

    // The row header is repeated on each page, so its width comes off the room for data. At least
    // 1 twip is kept when the margins use up the page.
    const double roomW = std::max(1.0, p.areaW - rowHeaderW);
    p.colWidths = printColWidths(g, im);
    double used = 0;
    for (std::int32_t c = 1; c <= lastCol; ++c) {
        const ColData& cd = im.cols[static_cast<std::size_t>(c)];
        if (cd.hidden || cd.width <= 0) continue;
        double w = p.colWidths[static_cast<std::size_t>(c)];
        // A column opens a new page when it no longer fits. With room for 9000 and widths of 4000,
        // 3000 and 2500 the third starts page two, since 9500 is too much. The test for a
        // non-empty page lets a column wider than the room have a page of its own without leaving
        // an empty one before it.
        if (p.colPages.empty() || (used + w > roomW && !p.colPages.back().empty())) {
            p.colPages.emplace_back();
            used = 0;
        }
        p.colPages.back().push_back(c);
        used += w;
    }
    const double roomH = std::max(1.0, p.areaH - headersH);
    used = 0;
    for (std::int32_t r = 1; r <= lastRow; ++r) {
        const RowData& rd = im.rows[static_cast<std::size_t>(r - 1)];
        if (rd.hidden) continue;
        double h = Spread::RowHeightToTwips(im.rowHeight(rd));
        // Rows are divided by the same rule as columns: a row that is too high for the page stands
        // alone on one instead of being split.
        if (p.rowPages.empty() || (used + h > roomH && !p.rowPages.back().empty())) {
            p.rowPages.emplace_back();
            used = 0;
        }
        p.rowPages.back().push_back(r);
        used += h;
    }
    return p;
}

print::PrinterInfo choosePrinter(const std::string& name) {
    // An empty name means the default printer. A name that is not found raises error 482 instead
    // of falling back to another printer.
    if (name.empty()) return print::defaultPrinter();
    if (auto p = print::findPrinter(name)) return *p;
    base::raiseError(482, "Drucker " + name);
}

} // namespace

std::int32_t Spread::PrintPageCount() const {
    print::PrinterInfo printer = choosePrinter(PrinterName);
    auto orientation = PrintOrientation == 2 ? print::Orientation::Landscape : print::Orientation::Portrait;
    // The resolution serves only to express the page size in pixels; paginate turns it back into
    // twips with the same 600.
    gfx::DeviceCaps caps = print::pageCaps(printer, 9, orientation, 600);
    return paginate(*this, impl(), PageFrame{caps.width, caps.height, 600}).count();
}

void Spread::printPage(gfx::Canvas& canvas, const PageFrame& frame, std::int32_t page) const {
    const Impl& im = impl();
    // The division is computed anew for each call from the grid's present state, so nothing has to
    // be prepared before a page is asked for. A page number out of range paints nothing.
    Pagination p = paginate(*this, im, frame);
    const std::int32_t rowPageCount = static_cast<std::int32_t>(std::max<std::size_t>(1, p.rowPages.size()));
    if (page < 1 || page > p.count()) return;
    // Pages run down the rows first. With 3 row pages and 2 column pages, page 4 gives (4 - 1) / 3
    // = 1 and (4 - 1) % 3 = 0: the second set of columns with the first set of rows.
    const std::size_t colPage = static_cast<std::size_t>((page - 1) / rowPageCount);
    const std::size_t rowPage = static_cast<std::size_t>((page - 1) % rowPageCount);

    GridLayout L;
    L.left = p.areaLeft;
    L.top = p.areaTop;
    L.headerCol = Band{0, L.left, 0};
    if (PrintRowHeaders && RowHeadersShow() && !im.cols[0].hidden)
        L.headerCol.size = ColWidthToTwips(im.cols[0].width);
    double y = L.top;
    if (PrintColHeaders && ColHeadersShow())
        for (std::size_t k = 0; k < im.headers.size(); ++k) {
            if (im.headers[k].hidden) continue;
            double h = RowHeightToTwips(im.rowHeight(im.headers[k]));
            // The first header row is addressed as 0 and the later ones as SpreadHeader + k, as in
            // Spread::layout, because the painter looks up captions and spans by these numbers.
            L.headerRows.push_back(Band{k == 0 ? 0 : SpreadHeader + static_cast<std::int32_t>(k), y, h});
            y += h;
        }
    double x = L.left + L.headerCol.size;
    if (colPage < p.colPages.size())
        for (std::int32_t c : p.colPages[colPage]) {
            // The widths must come from the pagination, not from the grid, since paper columns may
            // be wider. Otherwise the columns would not match the division into pages.
            double w = p.colWidths[static_cast<std::size_t>(c)];
            L.cols.push_back(Band{c, x, w});
            x += w;
        }
    if (rowPage < p.rowPages.size())
        for (std::int32_t r : p.rowPages[rowPage]) {
            double h = RowHeightToTwips(im.rowHeight(im.rows[static_cast<std::size_t>(r - 1)]));
            L.rows.push_back(Band{r, y, h});
            y += h;
        }
    // The area ends with the last column and row of this page. The painter clips to it and fills
    // it white, so the rest of the paper is left alone.
    L.width = x - L.left;
    L.height = y - L.top;
    // Header and footer first: the sheet's paint clips to its own area.
    drawCodes(canvas, p.header, PrintMarginTop, PrintMarginLeft, p.pageW - PrintMarginRight, frame.dpi, page);
    // Adding 120 takes out the gap contained in blockHeight, so that the last footer line ends on
    // the bottom margin. For one 10-point line the top is 370 - 120 = 250 twips above it.
    drawCodes(canvas, p.footer, p.pageH - PrintMarginBottom - blockHeight(p.footer) + 120, PrintMarginLeft,
              p.pageW - PrintMarginRight, frame.dpi, page);
    if (!L.cols.empty() || !L.rows.empty()) paintLayout(*this, im, canvas, L, frame.dpi / 1440.0, false);
}

void Spread::printTo(print::PrintJob& job) {
    gfx::DeviceCaps caps = job.caps();
    PageFrame frame{caps.width, caps.height, caps.dpiX};
    const std::int32_t count = paginate(*this, impl(), frame).count();
    std::int32_t first = 1, last = count;
    if (PrintType == PrintTypePageRange) {
        // The range is cut to the pages that exist. If it starts after its end or after the last
        // page, the loop does not run and no page is painted.
        first = std::max<std::int32_t>(1, PrintPageStart);
        last = std::min<std::int32_t>(count, PrintPageEnd);
    }
    for (std::int32_t page = first; page <= last; ++page) {
        // A new page is started only between pages, so a job of three pages calls newPage twice.
        if (page > first) job.newPage();
        printPage(job.canvas(), frame, page);
    }
}

void Spread::printNow() {
    print::JobSettings settings;
    settings.orientation = PrintOrientation == 2 ? print::Orientation::Landscape : print::Orientation::Portrait;
    settings.title = PrintJobName;
    settings.outputFile = PrintOutputFile;
    // The printer is chosen before the job is made, so an unknown name raises its error before a
    // job exists. The job is finished only after printTo has painted its pages.
    print::PrintJob job(choosePrinter(PrinterName), settings);
    printTo(job);
    job.finish();
}

} // namespace grid
