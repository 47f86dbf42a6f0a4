// The printers of this machine and print jobs on them. The printers are the
// CUPS destinations plus the built-in PDF printer, which always exists, so a
// machine without CUPS still prints (into PDF files). A job draws its pages
// on a gfx::Canvas; at its end the pages go to a PDF file (PDF printer) or
// are rendered to a temporary PDF and handed to CUPS.
#pragma once

#include "platform/gfx/Canvas.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace print {

// The device name of the built-in PDF printer.
inline constexpr const char* pdfPrinterName = "Custra PDF";

// The classic runtime's orientation numbers (vbPRORPortrait, vbPRORLandscape).
enum class Orientation : int { Portrait = 1, Landscape = 2 };

// A paper size by the runtime's number (vbPRPS...: 1 Letter, 5 Legal,
// 8 A3, 9 A4, 11 A5, 12 B4, 13 B5 ...), its media name for CUPS, its
// portrait measures in 0.1 mm and the PWG media name that CUPS
// destinations report for it ("" for a number that repeats a paper).
struct PaperSize {
    int code = 9;
    std::string mediaName; // "A4", "Letter" ...
    int width = 2100;
    int height = 2970;
    std::string pwgName;   // "iso_a4_210x297mm" ...
};

// The paper size with the runtime number code; nullopt for an unknown number.
std::optional<PaperSize> findPaperSize(int code);
// Every paper size the printers offer, in ascending number.
std::vector<PaperSize> paperSizes();

// The runtime's number of a user-defined paper (vbPRPSUser): its measures
// travel beside the number (JobSettings, the preview's user paper).
inline constexpr int userPaperSize = 256;
// The sides a user-defined paper may have, 0.1 mm: from 1 mm up to the
// largest page a PDF holds (200 inches).
inline constexpr int minUserPaper = 10;
inline constexpr int maxUserPaper = 50800;
// A user-defined paper of width x height (0.1 mm, as the sheet is fed; a
// landscape page turns it like any other paper), number userPaperSize,
// with CUPS's custom media name ("Custom.82x42mm", "Custom.82.5x42mm");
// nullopt when a side lies outside the bounds above.
std::optional<PaperSize> userPaper(int width, int height);

struct PrinterInfo {
    std::string deviceName; // CUPS destination ("queue/instance") or pdfPrinterName
    std::string driverName; // "CUPS" or "PDF"
    std::string port;       // the destination's device URI, "FILE:" for PDF
    bool isDefault = false;
    bool isPdf = false;
};

// All printers: the CUPS destinations in CUPS's order, then the PDF printer.
// Without a reachable CUPS server only the PDF printer.
std::vector<PrinterInfo> printers();
// CUPS's default destination; the PDF printer when CUPS has none.
PrinterInfo defaultPrinter();
// The printer with that device name (exact comparison); nullopt when none.
std::optional<PrinterInfo> findPrinter(std::string_view deviceName);

// The user's documents folder: the desktop's user folder for documents,
// else ~/Documents (it may not exist yet).
std::string documentsFolder();

// The file a PDF job writes when the caller gives none: title (characters
// that a file name cannot hold replaced by "_", "Dokument" when empty) plus
// ".pdf" in the user's documents folder (the desktop's user folder for
// documents, else ~/Documents), with " (2)", " (3)" ... before the
// extension when the name is taken.
std::string defaultPdfOutputFile(std::string_view title);

struct JobSettings {
    int paperSize = 9; // runtime paper number; unknown numbers give A4
    // paperSize userPaperSize: the sheet (0.1 mm, see userPaper); measures
    // out of bounds give A4. A CUPS printer gets the medium of its own of
    // that size, else the custom size.
    int paperWidth = 0;
    int paperHeight = 0;
    Orientation orientation = Orientation::Portrait;
    int copies = 1;    // CUPS only; a PDF file holds one copy
    std::string title; // job and document title
    std::string outputFile; // PDF printer: the file to write; empty = defaultPdfOutputFile(title)
    int dpi = 600;     // device resolution of the job's canvas
    // The rest of the printer settings the print dialog chose (CUPS only):
    int paperSource = 0; // bin code (printerCapabilities); 0 = the printer's default
    int duplex = 1;      // 1 one-sided, 2 long edge, 3 short edge
    bool collate = false; // collated copies
    int color = 0;       // 0 the printer's default, 1 monochrome, 2 colour
};

// The measures of a page in device pixels of a job, as GetDeviceCaps gives
// them (printable area and its offset on the sheet).
gfx::DeviceCaps pageCaps(const PrinterInfo& printer, int paperSize, Orientation orientation, int dpi);
// The same for a paper given by its measures (userPaper or a table entry).
gfx::DeviceCaps pageCaps(const PrinterInfo& printer, const PaperSize& paper, Orientation orientation, int dpi);

// One document on one printer. States: not started -> started (a page is
// open, canvas() draws on it) -> finished or aborted. The document starts
// with the first call of canvas() or newPage(). A job destroyed while
// started is aborted (its file is not left behind).
class PrintJob {
public:
    PrintJob(PrinterInfo printer, JobSettings settings);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    const PrinterInfo& printer() const;
    const JobSettings& settings() const;
    // The file the PDF printer writes (resolved when the job starts).
    const std::string& outputFile() const;

    // The canvas of the current page (starting the document when needed).
    // Its state (objects, mapping, clip) carries over to later pages.
    // Failure to open the output: error 75 (PDF file) or 482.
    gfx::Canvas& canvas();
    // Ends the current page and begins the next (starts the document first
    // when needed, so that the first call gives page 2).
    void newPage();
    // The orientation of the pages begun from now on.
    void setOrientation(Orientation orientation);
    // The measures of the current page.
    gfx::DeviceCaps caps() const;
    bool started() const;
    // Pages begun so far (0 before the start).
    int pageCount() const;

    // Ends the document: the PDF file is complete, or the rendered pages are
    // handed to CUPS. Nothing happens when the document never started.
    // Failure: error 482 ("Druckerfehler") with CUPS's message.
    void finish();
    // Discards the document (KillDoc); the PDF file is removed.
    void abort();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace print
