// Reading the plan workbook (PlanExcelExport.h) back into an empty plan.
// The sheet is checked and put in the order of the plan file's keys (the
// position numbers compared by character codes) in the hidden grid;
// then the position grid rows and the chart's bars and links are built
// from it, and only once the whole sheet is built are the records written
// (each from a blank record). A stop or an error on the way leaves the
// plan as empty as it was: grid, chart and plan file as before.
//
// Values of a sheet row (the number at the start of a text: the decimal
// number it begins with, blanks skipped, 0 when there is none, rounded
// half to even):
//   task ID   column 1; blank or below 1: none (-1), the row is skipped
//   start     column 3 as dd.mm.yyyy; blank: -1, outside the date range 0
//   duration  column 5; blank: -1 (" Tage" after the number is ignored)
//   kind      column 9; blank: 2; below 0: 0, above 2: 2, else as written
//   parts     column 16 as the export writes it; a bar of several parts
//             gets them back (see PlanExcelExport.h)
// A row gets a bar when task ID, start and duration are all above 0. Links
// count their lags in calendar days, as the plan's bars do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plan {

// The number at the start of a text, rounded half to even.
int32_t ExcelZahl(const std::string& text);

// The kind text written into grid column 3 for column 9's text.
std::string ExcelArt(const std::string& text);

struct ExcelVorgaenger {
    int32_t id = 0;    // predecessor task ID (0: none)
    int32_t art = 1;   // 1 EA, 2 AA, 3 EE, 4 AE
    int32_t lag = 0;   // days
    bool operator==(const ExcelVorgaenger&) const = default;
};

// The links of a predecessor text: one per ";"-piece, empty pieces
// included ("5EA+2 Tage;7AA-1 Tage", "5"); a piece without a type is EA.
std::vector<ExcelVorgaenger> ExcelVorgaengerLesen(const std::string& text);

} // namespace plan
