// A workbook (.xlsx) that holds one picture on its first sheet, as a
// picture export hands a drawing to the spreadsheet program.
#pragma once

#include <string>

namespace xls {

// Writes a new workbook to path with the PNG file png placed at cell A1 of
// its only sheet, grid lines and zero values hidden. The workbook is
// written beside path and renamed over it, so a failure leaves an old file
// as it was. Failure (no picture, not writable): error 75 naming the
// reason.
void writePictureWorkbook(const std::string& path, const std::string& png);

} // namespace xls
