// The spreadsheet helpers of the export and import. No spreadsheet program
// is driven: an "application" is a stand-in that reports a version of the
// supported class, and a workbook is the Excel 97 (BIFF8) model of
// platform/xls, read whole with bounded limits (never executed) or built
// new and saved by the engine.
//
// Version classes: 0 unsupported or not available, 1 version 7, 2
// versions 8 to 11. Class 1 addresses a cell by row and column, class 2 by
// an A1 range of the active sheet (the first sheet); both reach the same
// cell here. Rows and columns count from 1.
#pragma once

#include "platform/base/Variant.h"
#include "platform/xls/Workbook.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace exim {

// The stand-in of the spreadsheet application.
struct ExcelAnwendung {
    // The version every new application reports: 11.0 on this machine.
    static inline std::string StandardVersion = "11.0";
    std::string Version = StandardVersion;  // what Application.Version reports
};

// A workbook with its active sheet (sheet 0) and the styling the export
// gives it: a number format per column and a bold row (the writer sets
// every cell in Arial, of the book's font size: 10, 12 for version 7).
struct ExcelMappe {
    xls::Workbook book;
    std::map<std::int32_t, std::string> spaltenFormat;  // column -> number format
    std::int32_t fetteZeile = 0;                         // bold row, 0 none
    std::string datei;                                   // file it was read from
    xls::Sheet& aktiv() { return book.sheets.front(); }
    const xls::Sheet& aktiv() const { return book.sheets.front(); }
};

using ExcelApp = std::unique_ptr<ExcelAnwendung>;
using ExcelWb = std::unique_ptr<ExcelMappe>;

// Starts the application and gives a new workbook (no file name) or the
// workbook read from the file. A file that is missing, no workbook or
// damaged shows "Verbindung mit MS-EXCEL konnte nicht hergestellt werden!"
// with the reason (title text 780) and gives false; the references keep
// what was assigned before (a started application, no workbook).
bool ExcelOpen(ExcelApp& app, ExcelWb& wb, const std::optional<std::string>& datei = std::nullopt);
// Releases the workbook, then the application.
void ExcelQuit(ExcelApp& app, ExcelWb& wb);
// The A1 range of a cell ("B3:B3") or, with row -1, of a column ("B:B").
std::string ExcelCellAddress(std::int32_t row, std::int32_t col);
// The version class of the stand-in application.
std::int16_t ExcelVersion();
// The class of a version text: "7" anywhere gives 1; else "8", "9", "10"
// or "11" anywhere 2; else 0 (plain substring tests in that order).
std::int16_t ExcelVersionKlasse(const std::string& versionText);
// The trimmed text of a cell of the active sheet: texts as they stand,
// numbers in the user's number format (dates as dd.mm.yyyy), booleans as
// the runtime writes them. Class 0 or another class, no workbook, or an
// empty cell: "".
std::string ExcelGetValue(const ExcelMappe* wb, std::int32_t row, std::int32_t col, std::int16_t klasse);
// Writes a value into a cell of the active sheet: numbers and dates as
// numbers, texts as texts (a text that reads as a number in the user's
// format becomes a number in a column with a number format, as the
// spreadsheet does). Class 0 or another class: nothing.
void ExcelSetValue(ExcelMappe* wb, std::int32_t row, std::int32_t col, const base::Variant& value,
                   std::int16_t klasse);
// Sets the number format of column col ("@" text, a mask, "dd.mm.yyyy").
void ExcelSpaltenFormat(ExcelMappe& wb, std::int32_t col, const std::string& format);
// Fits every used column of the active sheet to its longest text.
void ExcelAutoFit(ExcelMappe& wb);
// Saves the workbook as path (errors of the file layer reach the caller).
void ExcelSpeichern(ExcelMappe& wb, const std::string& path);

// Whether the workbook has at least two sheets, the first named
// "ANGEBOTSPREISE" and the second "ZUSAMMENSTELLUNG" (trimmed, compared in
// capitals).
bool XL_IsOfferWorkbook(const ExcelMappe* wb);

} // namespace exim
