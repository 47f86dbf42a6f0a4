// The position rows of the plan window: record n of <project>.PSG (n from
// 21) is row n - 20 of the position grid and, where it has dates, one bar
// of the schedule chart; the bar's task number stands in the record
// (offset 169) and in grid column 21.
//
// Kept true:
// - Records that the grid does not show ("GS" numbers, kind 3) stand after
//   every shown one; a plan where one stands before a shown record is
//   refused at opening (ShowAllPSGSaetze), so no grid row is ever written
//   into a record it does not show. Opening never shortens the file.
// - A row is written back only while ZeileGeaendert is set; every field the
//   grid does not carry keeps its stored bytes.
//
// PSGSatz fields used (0-based offsets, little-endian, texts ANSI):
//   0 Nr 10 | 10 Art i16 | 12 Bezeichnung 43 | 55 Gemeinsamkeit 10 |
//   65 GewerkNr 10 | 87 Beginn i32 | 91 Dauer f64 | 99..115 five chain
//   starts i32 | 119 AendDatum i32 | 124/139/154 free columns 15 |
//   169 TaskID i32 | 173 Farbe i32 | 177 Muster i16
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace grid {
class Spread;
}
namespace plantrel {
class Model;
}

namespace plan {

class SatzBereich;

// The cell whose change is being tracked, and the saved outline.
struct ZellStatus {
    int32_t Spalte = 0;
    int32_t Zeile = 0;
    int32_t AltBeginn = 0;
    int32_t AltDauer = 0;
    std::string AltText;
    std::string AltZelle;  // the cell's text at the start of the change
    int32_t OutlineZeile = 0;
    std::vector<std::pair<bool, std::string>> Outline;  // per row: hidden, column-1 text
};

// Whole days of a stored duration: rounded half to even, kept within
// 0..32767 (the chart's 16-bit duration).
int16_t GanzeTage(double dauer);

// A row's start, duration and end as the plan holds them, the same for the
// grid's end column, every export and the print. A measure's are its bar's
// (a measure without a bar has its start alone). A trade's or hazard's are
// its stored start and duration in calendar days, its chart milestone
// notwithstanding: the end is the duration's last day, and a start without
// a duration is a milestone on that day.
struct ZeilenTermin {
    int32_t beginn = 0;  // day number, 0 none
    int32_t dauer = 0;   // whole days, 0 none
    int32_t ende = 0;    // day number, 0 none
    bool meilenstein = false;
    // A start with a duration or as a milestone: what a schedule can show.
    bool terminiert() const { return beginn >= 1 && (dauer >= 1 || meilenstein); }
};
ZeilenTermin PlanTermin(int16_t art, int32_t beginn, double dauer, int32_t taskId, const plantrel::Model& bzp);
// The same from a stored position record.
ZeilenTermin PlanTermin(std::span<const char> satz, const plantrel::Model& bzp);
// The same from a row of the position grid (kind, start, duration, bar).
ZeilenTermin PlanTermin(const grid::Spread& ss, int32_t row, const plantrel::Model& bzp);

class PlanZeilen {
public:
    PlanZeilen(grid::Spread& ss, plantrel::Model& bzp) : ss_(ss), bzp_(bzp) {}

    int16_t PSGKan = 0;
    int32_t PSGInd = 0;
    int32_t PlanBeginn = 0;
    int32_t AnzPosZeilen = 0;
    bool ZeileGeaendert = false;
    ZellStatus Zell;
    // Whether a trade number (trimmed, as typed) is one of the project's
    // trades; unset takes every number.
    std::function<bool(const std::string&)> GewerkVorhanden;

    // Shows record SatzNr in its row; with mitBalken its bar is added to
    // the chart too. A negative task number is reset to 0 in the file.
    void ShowPSGSatz(int32_t SatzNr, bool mitBalken = true);
    // Fills the grid and the chart from records 21..PSGInd. False (after a
    // message naming the record, grid and chart untouched) when a record
    // the grid does not show stands before one it shows.
    bool ShowAllPSGSaetze();
    // The first record the grid cannot show before a shown one; 0 if none.
    int32_t VersetzterSatz() const;

    // Writes row Zeile back when ZeileGeaendert; see the implementation.
    void SavePSGSatz(int32_t Zeile, bool NurBeiTerminAenderung);

    // True starts tracking the grid's current cell; False applies its
    // change to the chart and the record. A trade number GewerkVorhanden
    // refuses is taken back after a message; a changed trade is written
    // to the record at once.
    void setZellwechselOffen(bool on);
    bool ZellwechselOffen() const { return zellwechselOffen_; }

    // "+" (43) expands, "-" (45) collapses the rows below the active row.
    void ToggleOutline(int16_t key);
    // 1 saves the outline and opens it; 2 restores it (column 1 current).
    void OutlineExpandRestore(int16_t mode);

private:
    // VersetzterSatz over records read for the fill as well.
    int32_t versetzterSatz(SatzBereich& saetze) const;
    std::string satzLesen(int32_t n) const;
    void satzSchreiben(int32_t n, const std::string& s) const;
    bool gezeigt(std::span<const char> s) const;
    // Shows the record's bytes s (changed in place where the task number is
    // mended, and written back then).
    void zeigen(int32_t SatzNr, std::span<char> s, bool mitBalken);
    int32_t zelleGanz(int32_t col, int32_t row) const;
    std::string zelle(int32_t col, int32_t row) const;
    void setZelle(int32_t col, int32_t row, std::string_view text);
    void endeSpalte(int32_t row, int32_t id);
    void zurueckschreiben(int32_t row);
    // Recalculates the chart's links when it has any (their successors'
    // rows follow through the chart's event).
    void nachfolgerRechnen();

    grid::Spread& ss_;
    plantrel::Model& bzp_;
    bool zellwechselOffen_ = false;
    std::string puffer_;  // a record text converted to UTF-8 while it is shown
    // While the plan is filled: by kind (0, 1, 2), a row that had no
    // settings of its own when it was styled, 0 none. Such rows of one kind
    // all get the same settings while the columns keep theirs.
    int32_t vorlage_[3] = {0, 0, 0};
    bool fuellt_ = false;  // ShowAllPSGSaetze is filling grid and chart
};

} // namespace plan
