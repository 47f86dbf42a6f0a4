// The plan header (title block) in the header column of the schedule plan
// picture: the standard header drawn from fixed fractions of its box, and
// a header from a user's template drawing whose placeholders are filled
// with the project's data.
//
// Daten is the general project data as modSG01::AllgProjDatenGetPut fills
// it (index 1 to 30, index 0 unused); a shorter array counts its missing
// elements as empty. The change log holds the entries 1 to n at the
// indexes 0 to n - 1.
#pragma once

#include "platform/gfx/Canvas.h"
#include "project/modSG01.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace printing {

// The first change-log entry a header shows: 1 up to nine entries, else
// the last nine (n - 8).
int AendProtErsterEintrag(int n);

// The 63 placeholders of a template header with their values, in the order
// the drawing control receives them: client, project, plan title, planning
// and site coordinator, hint, "<Datum>", "<Plannummer>", then for j = 1 to
// 10 "<AEP_Index j>", "<AEP_Datum j>", "<AEP_Bearbeiter j>", "<AEP_Änderung
// j>" of entry s + j - 1 (empty beyond n).
std::vector<std::array<std::string, 2>> PlankopfVariablen(const std::vector<std::string>& Daten,
                                                          const std::vector<modSG01::AendProtEintrag>& Eintraege,
                                                          int n);

// The template Vorlage (a drawing buffer file) filled with the project's
// values and stretched onto box on hDC. A missing file or one the drawing
// control refuses draws nothing. The file is only read.
void PlankopfFuellen(std::int32_t hDC, const gfx::Rect& box, const std::vector<std::string>& Daten,
                     const std::string& Vorlage, const std::vector<modSG01::AendProtEintrag>& Eintraege, int n);

// The standard header into box through the WMF_* routines (whose target
// must be hDC): bands for project, client, plan title, planning and site
// coordinator, the change log (up to nine entries and "Für weitere
// Änderungen siehe Änderungsprotokoll" beyond), hint, date, signature and
// plan number. Picture paths in elements 9, 15 and 21 replace the lines of
// their block. A box with swapped corners is drawn from Left and Top on.
void StandardPlankopfZeichnen(std::int32_t hDC, const gfx::Rect& box, const std::vector<std::string>& Daten,
                              const std::vector<modSG01::AendProtEintrag>& Eintraege, int n);

// Where the standard header draws its rules across the whole box, as
// fractions of the box's height from its top: no text of it stands on them.
std::vector<double> StandardPlankopfQuerlinien();

} // namespace printing
