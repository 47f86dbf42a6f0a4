// The classic runtime's Printer object: prints text and lines page by page
// on one printer. Positions are in the scale mode's units (twips by default)
// from the top-left corner of the printable area; CurrentX/CurrentY is where
// the next output goes. A document begins with the first output and goes to
// the printer at EndDoc; KillDoc throws it away.
//
// Print moves to the start of the next line (CurrentX = ScaleLeft, CurrentY
// one text height lower) unless the item list ends in ";" (PrintMode::Stay)
// or "," (PrintMode::NextZone, the next print zone of 14 average characters).
// A line that would pass the bottom of the printable area begins a new page
// first, with CurrentY at the top.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/print/Printers.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// ScaleMode numbers (vbUser 0, vbTwips 1, vbPoints 2, vbPixels 3,
// vbCharacters 4, vbInches 5, vbMillimeters 6, vbCentimeters 7).
enum class ScaleMode : int { User = 0, Twips = 1, Points = 2, Pixels = 3, Characters = 4, Inches = 5, Millimeters = 6, Centimeters = 7 };

// How Print ends: a new line, stay after the text (";"), or the next zone (",").
enum class PrintMode : int { NewLine, Stay, NextZone };

// Line's box argument: a line, a box ("B") or a filled box ("BF").
enum class LineBox : int { None, Box, BoxFilled };

class Printer {
public:
    // On the default printer.
    Printer();
    // On the given printer (Set Printer = Printers(i)).
    explicit Printer(PrinterInfo printer);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Chooses another printer; an open document is aborted first.
    void setPrinter(PrinterInfo printer);
    std::string DeviceName() const;
    std::string DriverName() const;
    std::string Port() const;
    // PDF printer only: the file EndDoc writes; empty = defaultPdfOutputFile.
    void setOutputFile(std::string path);
    std::string outputFile() const;
    // The title of the next document (job name, default file name).
    void setDocumentTitle(std::string title);

    // --- Page set-up (changes apply from the next page)
    print::Orientation Orientation() const;
    void setOrientation(print::Orientation o);
    // Unknown numbers: error 380.
    int PaperSize() const;
    void setPaperSize(int code);
    int Copies() const;
    // Below 1: error 380.
    void setCopies(int n);

    // --- Scale
    print::ScaleMode ScaleMode() const;
    // User is set through Scale(); other values than 0..7: error 380.
    void setScaleMode(print::ScaleMode m);
    // Scale (x1, y1)-(x2, y2): user coordinates over the printable area.
    void Scale(double x1, double y1, double x2, double y2);
    double ScaleLeft() const;
    double ScaleTop() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    // The sheet's measures in twips for the current orientation.
    double Width() const;
    double Height() const;
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;
    // GetDeviceCaps of the printer's device context for the current paper
    // and orientation: resolution, printable area and its physical offset
    // on the sheet, in printer pixels; no document is started.
    gfx::DeviceCaps deviceCaps() const;

    // --- Position
    double CurrentX() const;
    void setCurrentX(double x);
    double CurrentY() const;
    void setCurrentY(double y);
    // The page being printed, from 1.
    int Page() const;

    // --- Font and drawing attributes
    std::string FontName() const;
    void setFontName(std::string name);
    double FontSize() const;
    // Not above 0 or above 2160: error 380.
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool v);
    bool FontItalic() const;
    void setFontItalic(bool v);
    bool FontUnderline() const;
    void setFontUnderline(bool v);
    bool FontStrikethru() const;
    void setFontStrikethru(bool v);
    bool FontTransparent() const;
    void setFontTransparent(bool v);
    gfx::Color ForeColor() const;
    void setForeColor(gfx::Color c);
    gfx::Color FillColor() const;
    void setFillColor(gfx::Color c);
    // FillStyle: 0 solid, 1 transparent (default), 2..7 hatches.
    int FillStyle() const;
    void setFillStyle(int style);
    // DrawWidth in printer pixels (at least 1, else error 380).
    int DrawWidth() const;
    void setDrawWidth(int w);
    // DrawStyle: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside solid.
    int DrawStyle() const;
    void setDrawStyle(int style);
    // The fonts the printer offers (Fonts(i), FontCount).
    std::vector<std::string> Fonts() const;
    int FontCount() const;

    // --- Output
    // Prints text at the current position (line breaks in it start new
    // lines at ScaleLeft), then moves as mode says.
    void Print(std::string_view text = {}, PrintMode mode = PrintMode::NewLine);
    // Line (x1, y1)-(x2, y2), color, B/BF; color nullopt = ForeColor. The
    // current position moves to (x2, y2).
    void Line(double x1, double y1, double x2, double y2, std::optional<gfx::Color> color = std::nullopt,
              LineBox box = LineBox::None);
    // Line -(x2, y2): from the current position.
    void LineTo(double x2, double y2, std::optional<gfx::Color> color = std::nullopt);
    // Circle (x, y), radius, color, start, end, aspect. The radius is in x
    // units and runs along the longer axis; aspect = height / width (not
    // above 0: error 5). With start and end (radians counter-clockwise from
    // 3 o'clock, -2 pi .. 2 pi, else error 5) only that arc is drawn; a
    // negative angle also draws the radius to it, so two negative angles
    // give a pie, filled by FillStyle.
    void Circle(double x, double y, double radius, std::optional<gfx::Color> color = std::nullopt,
                std::optional<double> start = std::nullopt, std::optional<double> end = std::nullopt,
                double aspect = 1.0);
    void PSet(double x, double y, std::optional<gfx::Color> color = std::nullopt);
    // Width and height of text in the scale mode (several lines add up).
    double TextWidth(std::string_view text) const;
    double TextHeight(std::string_view text) const;

    // --- Document
    // Ends the page; the next output goes on a new page at (0, 0).
    void NewPage();
    // Sends the document to the printer; nothing when nothing was printed.
    // Printer failure: error 482.
    void EndDoc();
    // Discards the open document.
    void KillDoc();
    // The canvas of the current page (hDC), starting the document when needed.
    // It draws in printer pixels (MM_TEXT) from the printable area's corner.
    gfx::Canvas& canvas();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace print
