// The plan workbook: one sheet "SiGe-Tabelle1", row 1 the headers, row
// r + 1 grid row r of the position grid, in grid order.
//
//   col header          content
//   1   Nr              the grid row number
//   2   Name            designation (grid column 4)
//   3   Anfang          the row's start (PlanTermin)         } empty for a
//   4   Ende            its end                              } row without
//   5   Dauer           "<days> Tage"                        } dates
//   6   Meilenstein     "Ja" / "Nein"                        }
//   7   Vorgänger       predecessor text, see below; empty for a row without bar
//   8   Pos-Nr          grid column 2
//   9   Art             grid column 3
//   10  Gemeinsamkeit   grid column 5  } of a trade or hazard row, which
//   11  Zuständigkeit   grid column 6  } the grid does not show: the record's
//   12  Änderungsdatum  grid column 17
//   13-15 the free-column captions; grid columns 18-20
//   16  (no header)     the parts of a bar cut into several: per part its
//                       start dd.mm.yyyy, a blank and its length in days,
//                       joined by ";" ("15.06.2026 3;22.06.2026 2"); empty
//                       for a bar of one part and a row without bar
//
// Predecessor text: per link that ends at the bar, in the chart's order,
// the predecessor's chart row, the type ("EA", "AA", "EE", "AE"), "+" for a
// lag of 0 or more, the lag and " Tage"; entries joined by ";"
// ("12AA-2 Tage;4EE+5 Tage"). The chart keeps each bar on the row of its
// grid row, so the rows name the sheet's own "Nr" column.
#pragma once

#include <cstdint>
#include <string>

namespace grid {
class Spread;
}
namespace plantrel {
class Model;
}

namespace plan {

inline constexpr const char* kPlanTabelle = "SiGe-Tabelle1";

// The predecessor text of a task: the links the chart lists for it.
std::string Vorgaengertext(const plantrel::Model& bzp, int32_t taskId);

// The parts text of a task (column 16); empty for one part or no task.
std::string Teiletext(const plantrel::Model& bzp, int32_t taskId);

// Fills virt (reset, 16 columns, one row more than ss) with the plan
// workbook's cells. freieSpBez: the window's captions ("&" is empty).
// psgKan: the open plan file (row r is record r + 20), read for the texts
// the grid does not show; 0 takes the grid's.
void PlanTabelleFuellen(grid::Spread& virt, const grid::Spread& ss, const plantrel::Model& bzp,
                        const std::string (&freieSpBez)[3], int16_t psgKan = 0);

} // namespace plan
