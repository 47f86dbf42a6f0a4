// The plan's schedule for the planning program: one task per position row
// in grid order, named by the stored designation, on the calendar
// "Kalendertage" (every week day working); every row gets the plan's start
// and duration, measures with a bar their interruptions and the five bar
// captions (Text1..Text5); the
// chart's links follow with mapped type and lag; the outline follows the
// position kinds (one below the nearest row before of a lower kind); number, commonality and trade go to
// Text6..Text8. The calls run in the planning program's order on a
// msproject::Application; the plan window saves the result as the exchange
// file (SGBZPlanBearb02Frm::ExportToMSProject).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace msproject {
class Application;
}
namespace plantrel {
class Model;
}

namespace plan {

// Link types of the chart (1 EA, 2 AA, 3 EE, 4 AE) as the planning program
// counts them; -1 for another code.
int16_t MSProjectVerknuepfungsArt(int32_t chartArt);

// What the export reads and where it reports.
struct MSProjectQuelle {
    int16_t psgKan = 0;       // the open plan file
    int32_t zeilen = 0;       // rows of the position grid (row r is record r + 20)
    const plantrel::Model* bzp = nullptr;
    std::string projektName;  // the name part of the project's path
    std::function<int32_t(int32_t)> taskIdVonZeile;  // the bar's task number of a row, 0 none
    std::function<void(const std::string&)> aktion;  // the progress window's action text
    std::function<void(int32_t)> initFortschritt;    // a new range 0..max
    std::function<void(int32_t)> fortschritt;        // progress value
};

// Builds the project in app (it becomes the active one). Errors while the
// project is created and named are ignored; every later error reaches the
// caller. Every row gets its start and duration as the plan holds them
// (PlanTermin); the rows with dates of their own that the planning program
// makes summary tasks (dated from the tasks below them) are returned.
std::vector<int32_t> MSProjectAufbauen(msproject::Application& app, const MSProjectQuelle& q);
// The end message's sentence naming those rows; empty for none.
std::string SammelvorgangHinweis(const std::vector<int32_t>& zeilen);

} // namespace plan
