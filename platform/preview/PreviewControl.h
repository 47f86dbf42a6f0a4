// The print-preview control: builds a document page by page in twips,
// measured from the top-left corner of the printer's printable area, keeps
// each finished page as a metafile recording (PreviewDocument.h), and prints
// pages, saves them in its own format (.ZDD, Zdd.h) or writes them as PDF.
//
// States: idle -> document open (startDoc; a page is being recorded and
// canvas() draws on it) -> idle again (endDoc keeps the pages, killDoc
// drops them). Notifications go to the listener synchronously from inside
// the call that causes them: startDoc raises onStartDoc and onNewPage for
// page 1; newPage and a column break past the last column raise onEndPage
// for the finished page and onNewPage for the next; endDoc raises onEndPage
// and onEndDoc. A listener may draw on the page from its handlers.
//
// Margins, positions and indents are twips. The page width and height are
// those of the printable area unless physical measurement is switched on,
// then those of the sheet. The body lies between the top margin and the
// bottom margin (from the page bottom); the header margin and the footer
// margin only tell the listener where its header and footer go.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/preview/PreviewDocument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace preview {

class PreviewListener {
public:
    virtual ~PreviewListener() = default;
    virtual void onStartDoc() {}
    virtual void onNewPage() {}
    virtual void onEndPage() {}
    virtual void onEndDoc() {}
};

// The font of the control.
struct FontState {
    std::string name = "Arial";
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThru = false;
    friend bool operator==(const FontState&, const FontState&) = default;
};

// Pen and brush styles by the print server's numbers: pen 0 solid, 1 dash,
// 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent, 6 inside solid; brush
// 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 rising diagonal,
// 5 falling diagonal, 6 cross, 7 diagonal cross.
struct DrawState {
    gfx::Color penColor = 0;
    int penStyle = 0;
    double penWidth = 0; // twips; 0 is one device pixel
    gfx::Color brushColor = 0;
    int brushStyle = 0;
    gfx::Color textColor = 0;
};

// Where printed pages go: one call per print run with the page numbers
// (1-based, in order), the paper bin and the copies. Without a sink they go
// to the control's printer (platform/print) as one job named by the
// document name; tests install a recording one.
using PrintSink = std::function<void(const Pages& pages, const std::vector<int>& numbers,
                                     const std::string& printer, int paperBin, int copies)>;

// The texts of the window shown while pages print (PrintAbortWindow.h): in
// the page line "%d" is the page, in the device line the first "%s" the
// printer and the second its connection.
struct AbortTexts {
    std::string caption = "Aktueller Ausdruck";
    std::string page = "Es wird gerade Seite %d gedruckt.";
    std::string device = "Ausgabegerät:  %s auf %s";
    std::string button = "Abbrechen";
};

class PreviewControl {
public:
    PreviewControl();
    ~PreviewControl();
    PreviewControl(const PreviewControl&) = delete;
    PreviewControl& operator=(const PreviewControl&) = delete;

    void setListener(PreviewListener* listener);

    // --- Printer and paper (take effect at the next startDoc / page)
    // The printer whose printable area the pages use; empty: the default printer.
    std::string device() const;
    // False (and nothing changed) for a printer that is not installed.
    bool setDevice(const std::string& name);
    std::vector<std::string> devices() const;
    int paperSize() const;
    // False for a paper number the platform does not know; the user-defined
    // number (print::userPaperSize) takes the sheet set last below.
    bool setPaperSize(int code);
    // A user-defined sheet of width x height tenths of a millimetre (paper
    // number print::userPaperSize); false, nothing changed, outside
    // print::userPaper's bounds. The pages keep it, so it reaches the
    // printer job, the PDF and the preview's sheets.
    bool setUserPaperSize(int width, int height);
    // The user-defined sheet set last (0.1 mm); 0 before any.
    int userPaperWidth() const;
    int userPaperHeight() const;
    int orientation() const; // 0 portrait, 1 landscape
    void setOrientation(int o);
    int paperBin() const;
    void setPaperBin(int bin);
    int copies() const;
    void setCopies(int n);
    // The print dialog's further choices, by the printer settings' numbers:
    // duplex 1 one-sided, 2 long edge, 3 short edge; collate 0 or 1; colour
    // 0 the printer's default, 1 monochrome, 2 colour. They go with the
    // pages to the printer. Quality, scale (percent) and the TrueType
    // option are kept for the dialog; the output has no use for them.
    struct PrinterChoice {
        int duplex = 1;
        int collate = 0;
        int colorMode = 0;
        int printQuality = 0;
        int scale = 100;
        int trueTypeOption = 0;
    };
    PrinterChoice printerChoice;
    void setDocName(const std::string& name);
    std::string docName() const;
    // The unprintable left, right, top and bottom margins in twips for the
    // current printer, paper and the orientation given.
    gfx::Rect unprintableMargins(int orientation) const;
    // The sheet (0, 0, width, height) in twips for the orientation given.
    gfx::Rect sheetSize(int orientation) const;
    // The resolution the pages are recorded at (dots per inch).
    int dpi() const;

    // --- Layout (twips)
    bool physicalPage() const;
    void setPhysicalPage(bool on);
    double pageWidth() const;
    double pageHeight() const;
    double marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    double marginHeader = 0, marginFooter = 0;
    double indentLeft = 0, indentRight = 0, indentFirst = 0;
    int columns() const;
    void setColumns(int n);     // below 1 counts as 1
    double columnSpacing = 0;   // twips between columns
    int currentColumn() const;
    void setCurrentColumn(int c);
    double currentX = 0;
    double currentY = 0;

    // --- Attributes
    FontState font;
    DrawState draw;
    int textAngle = 0;  // tenths of a degree, counter-clockwise
    int textAlign = 0;  // the control's own alignment code, kept as given

    // --- Document
    // Starts a document (dropping the pages of an earlier one).
    void startDoc();
    void endDoc();
    // Drops the open document and its pages.
    void killDoc();
    bool docOpen() const;
    void newPage();
    // Next column; past the last one a new page in column 1.
    void newColumn();
    int pageCount() const;
    const Pages& pages() const;
    // The sheet turned after the pages were made (the print dialog's
    // orientation): pages made in orientation from go out in to.
    void turnPages(int from, int to);
    // Replaces the pages (a loaded document), or adds them behind the
    // present ones with append. Refused (false) while a document is open.
    bool setPages(Pages pages, bool append);
    void clear();
    // Replaces the overlay of a finished page (1-based; others are ignored);
    // an empty list clears it.
    void setOverlay(int page, std::vector<OverlayMark> marks);

    // --- Output on the current page (nothing without an open document)
    // The text at the current position (top-left), in the font and the text colour.
    void text(const std::string& s);
    // The text as a paragraph wrapped between the margins and indents from
    // the current position on; the current y moves below it.
    void paragraph(const std::string& s);
    // Width and height (twips) of a line of text in the current font.
    double textWidth(const std::string& s) const;
    double textHeight(const std::string& s) const;
    // Width and height of the text laid out as a paragraph.
    double paragraphWidth(const std::string& s) const;
    double paragraphHeight(const std::string& s) const;
    void drawLine(double x1, double y1, double x2, double y2);
    void drawRectangle(double x1, double y1, double x2, double y2);
    // start and end in degrees counter-clockwise from 3 o'clock; both 0: the whole ellipse.
    void drawEllipse(double x1, double y1, double x2, double y2, double start = 0, double end = 0);
    void drawPolygon(const std::vector<gfx::Point>& points);
    void drawPolyline(const std::vector<gfx::Point>& points);
    // A picture file into the box; align as the print server's picture
    // alignment (0..8 corners, edges, centre; 11 stretch). Errors: 53 missing, 481 unreadable.
    void drawPicture(const std::string& file, double x1, double y1, double x2, double y2, int align);
    // Opens and closes a tag around the output between; the box of the texts inside is kept.
    void startTag(const std::string& tagText);
    void endTag();
    // The canvas of the current page in twips (hdc); nullptr without an open document.
    gfx::Canvas* canvas();
    // The canvas handle (platform/gfx Handles.h) of the current page; 0
    // without an open document. Each page has its own.
    std::int32_t hdc() const;

    // --- Printing
    // Prints the given pages (1-based; numbers outside the document are
    // skipped). On the printer an abort window with these texts names the
    // page being printed; its button stops the run and nothing is printed.
    void printPages(const std::vector<int>& numbers);
    AbortTexts abortTexts;
    // True when the user stopped the last print run in the abort window.
    bool printCancelled() const;
    // nullptr: back to the printer.
    void setPrintSink(PrintSink sink);

    // --- Zoom of the preview display (mode 0 percentage, 1 several pages,
    // 2 two pages, 3 whole page, 4 page width)
    int zoomMode = 3;
    int zoom = 100;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Parses a page list: pages separated by ",", ranges "first-last", an open
// range "first-" to the last page; empty entries between commas are
// skipped; blanks are not allowed. Pages beyond pageCount and empty ranges
// give nothing. Returns false (and no pages) for any other text.
bool parsePageList(const std::string& text, int pageCount, std::vector<int>& pages);

} // namespace preview
