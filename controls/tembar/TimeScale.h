// The time-scale rows behind the time bar: a list of rows, each dividing a
// range of days into units (years, months, ISO calendar weeks or days) that
// carry a label, laid out in pixels and painted on a Canvas.
//
// Day numbers cross every interface: day n is 1 January 1980 plus n days,
// the numbering the record files store dates in, so that the labels above a
// bar show the dates its grid row shows. A day number outside the dates a classic date value
// holds (1 January 100 to 31 December 9999) is clamped to that range, so
// that a damaged plan's range neither hangs nor exhausts memory; units are
// built in time proportional to their number.
//
// What stays true:
// - A row's units lie left to right without gaps and cover its range; with
//   the finish before the start, day, week and month rows have no units and
//   a year row has none either.
// - A row's rectangle is (0, height * index) to (width of its units,
//   height * (index + 1)); empty (all 0 in x) without units. Pixel values
//   are computed in 64 bits and saturate at the 32-bit range.
// - Labels come from the day and month names of the user's locale
//   (platform/base); the process locale is never switched.
//
// Painting follows one routine for screen and print: on screen cells are
// button face with a 3-D frame and only the cells in the clip box are
// drawn; in print style every cell is white with a black border shared
// with its neighbours.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tembar {

// Row types; the values are bits.
enum TimeScaleTypes : std::int32_t { YearScale = 1, MonthScale = 2, WeekScale = 4, DayScale = 8 };

// Label formats; the texts are in TimeScaleLabel().
enum TimeScaleTextFormats : std::int32_t {
    DayFormat_1 = 0, DayFormat_2 = 1, DayFormat_3 = 2,
    WeekFormat_1 = 100, WeekFormat_2, WeekFormat_3, WeekFormat_4, WeekFormat_5, WeekFormat_6,
    WeekFormat_7, WeekFormat_8, WeekFormat_9, WeekFormat_10, WeekFormat_11, WeekFormat_12,
    WeekFormat_13, WeekFormat_14, WeekFormat_15, WeekFormat_16, WeekFormat_17,
    MonthFormat_1 = 200, MonthFormat_2, MonthFormat_3, MonthFormat_4, MonthFormat_5, MonthFormat_6,
    MonthFormat_7,
    YearFormat_1 = 300, YearFormat_2, YearFormat_3,
};

// --- Day numbers and calendar ------------------------------------------------

struct CivilDate {
    int year = 1980;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// The first and last day numbers that a date value holds (0100-01-01 and
// 9999-12-31); ClampDayNumber keeps a day number inside them.
std::int32_t MinDayNumber();
std::int32_t MaxDayNumber();
std::int32_t ClampDayNumber(std::int64_t day);

CivilDate DateOfDayNumber(std::int32_t day);
std::int32_t DayNumberOf(const CivilDate& d);
// 1 Sunday ... 7 Saturday.
int WeekdayOf(std::int32_t day);
bool IsLeapYear(int year);
// The last day of the month: 31, 30 or 28/29 for February.
int LastDayOfMonth(int year, int month);

struct IsoWeek {
    int year = 0;
    int week = 0;
    friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
};
// The ISO week (Monday to Sunday, week 1 holds 4 January) of a day.
IsoWeek IsoWeekOf(std::int32_t day);
// The Monday of week 1 of a year, and the year's number of weeks (52 or 53).
std::int32_t IsoWeekOneMonday(int year);
int IsoWeeksInYear(int year);

// The label of a unit that starts on `day` in format `format`, with the
// names of the user's locale; "" for a format that is none of
// TimeScaleTextFormats.
std::string TimeScaleLabel(std::int32_t format, std::int32_t day, int isoWeek);

// --- Rows ----------------------------------------------------------------------

class CTimeScale;
class CTimeScaleList;

// One cell of a row: start <= finish, week the ISO week number of start.
class CTimeScaleUnit {
public:
    CTimeScaleUnit(std::int32_t start, std::int32_t finish, int week) : start_(start), finish_(finish), week_(week) {}
    std::int32_t start() const { return start_; }
    std::int32_t finish() const { return finish_; }
    int week() const { return week_; }
    // The unit's rectangle in its row (pixels, x = 0 at the row's start).
    gfx::Rect GetRect(const CTimeScale& row) const;

private:
    std::int32_t start_;
    std::int32_t finish_;
    int week_;
};

// The abstract row; the classes below differ in how they cut the range
// into units and in their format range.
class CTimeScale {
public:
    virtual ~CTimeScale() = default;
    CTimeScale(const CTimeScale&) = delete;
    CTimeScale& operator=(const CTimeScale&) = delete;

    std::int32_t GetTextFormat() const { return textFormat_; }
    // Keeps a value of the class's range, else takes the class's default.
    void SetTextFormat(std::int32_t format);
    std::int32_t GetTextAlign() const { return textAlign_; }
    // 0 (left) and 2 (right) stay; every other value becomes 1 (centre).
    void SetTextAlign(std::int32_t align);
    virtual std::int32_t GetType() const = 0;
    // The format range of the class and its default (also the fallback).
    virtual std::int32_t MinFormat() const = 0;
    virtual std::int32_t MaxFormat() const = 0;
    virtual std::int32_t DefaultFormat() const = 0;

    bool IsVisible() const { return visible_; }
    void SetVisible(bool v) { visible_ = v; }
    std::int32_t GetIndex() const { return index_; }
    // A negative index is stored as 0; an unchanged one does nothing.
    void SetIndex(std::int32_t index);
    // Stores both days as given (no reordering), rebuilds the units and
    // lays the row out.
    void SetRange(std::int32_t start, std::int32_t finish);
    std::int32_t GetStart() const { return start_; }
    std::int32_t GetFinish() const { return finish_; }
    gfx::Size GetSize() const { return {rect_.width(), rect_.height()}; }
    // Take the list's day width or row height again and lay out.
    void UpdateDayWidth();
    void UpdateRowHeight();
    // The rectangle of the day `day` in this row.
    gfx::Rect DayRect(std::int32_t day) const;
    const gfx::Rect& GetRect() const { return rect_; }
    std::int32_t DayWidth() const { return dayWidth_; }
    std::int32_t RowHeight() const { return rowHeight_; }
    gfx::Color BackColor() const { return backColor_; }
    const std::vector<CTimeScaleUnit>& Units() const { return units_; }

    // Paints the row on dc: in print style every unit, white, cell borders
    // converted through attr (the attribute context); on screen the units
    // in dc's clip box, in the row's colour with a 3-D frame. The caller
    // has selected the label font and the pen. shown, when given, is the
    // part of the row the window shows (row pixels): a unit whose label
    // place lies outside it gets its label in the part of it that is shown.
    void Draw(gfx::Canvas& dc, const gfx::Canvas& attr, bool printStyle, const gfx::Rect* shown = nullptr) const;

protected:
    CTimeScale(const CTimeScaleList& list, std::int32_t index);
    // Appends the units of [start_, finish_] (start_ <= finish_).
    virtual void BuildUnits() = 0;
    void AddUnit(std::int32_t start, std::int32_t finish);

private:
    friend class CTimeScaleList;
    void RemoveUnits();
    void Layout();
    void DrawUnit(gfx::Canvas& dc, const gfx::Canvas& attr, const CTimeScaleUnit& unit, bool printStyle,
                  const gfx::Rect* shown) const;

    const CTimeScaleList& list_;
    std::int32_t textFormat_ = 0;
    std::int32_t index_ = 0;
    std::int32_t dayWidth_ = 15;
    std::int32_t rowHeight_ = 16;
    bool visible_ = true;
    std::int32_t textAlign_ = 1;
    std::int32_t start_ = 1;
    std::int32_t finish_ = 1;
    gfx::Color backColor_ = 0;
    gfx::Rect rect_;
    std::vector<CTimeScaleUnit> units_;
};

class CYearTimeScale final : public CTimeScale {
public:
    CYearTimeScale(const CTimeScaleList& list, std::int32_t index) : CTimeScale(list, index) {}
    std::int32_t GetType() const override { return YearScale; }
    std::int32_t MinFormat() const override { return YearFormat_1; }
    std::int32_t MaxFormat() const override { return YearFormat_3; }
    std::int32_t DefaultFormat() const override { return YearFormat_1; }

private:
    void BuildUnits() override;
};

class CMonthTimeScale final : public CTimeScale {
public:
    CMonthTimeScale(const CTimeScaleList& list, std::int32_t index) : CTimeScale(list, index) {}
    std::int32_t GetType() const override { return MonthScale; }
    std::int32_t MinFormat() const override { return MonthFormat_1; }
    std::int32_t MaxFormat() const override { return MonthFormat_7; }
    std::int32_t DefaultFormat() const override { return MonthFormat_1; }

private:
    void BuildUnits() override;
};

class CWeekTimeScale final : public CTimeScale {
public:
    CWeekTimeScale(const CTimeScaleList& list, std::int32_t index) : CTimeScale(list, index) {}
    std::int32_t GetType() const override { return WeekScale; }
    std::int32_t MinFormat() const override { return WeekFormat_1; }
    std::int32_t MaxFormat() const override { return WeekFormat_17; }
    std::int32_t DefaultFormat() const override { return WeekFormat_1; }

private:
    void BuildUnits() override;
};

class CDayTimeScale final : public CTimeScale {
public:
    CDayTimeScale(const CTimeScaleList& list, std::int32_t index) : CTimeScale(list, index) {}
    std::int32_t GetType() const override { return DayScale; }
    std::int32_t MinFormat() const override { return DayFormat_1; }
    std::int32_t MaxFormat() const override { return DayFormat_3; }
    std::int32_t DefaultFormat() const override { return DayFormat_1; }

private:
    void BuildUnits() override;
};

// --- The row list ---------------------------------------------------------------

class CTimeScaleList {
public:
    // screenDpiY sizes the label font (8 points on the screen); faceColor is
    // the button face that new rows take as their background.
    explicit CTimeScaleList(int screenDpiY = 96, gfx::Color faceColor = 0xC0C0C0);
    CTimeScaleList(const CTimeScaleList&) = delete;
    CTimeScaleList& operator=(const CTimeScaleList&) = delete;

    // Appends a row of type 1, 2, 4 or 8 over the two days (either order)
    // and returns its index; -1 and nothing added for any other type.
    std::int32_t AddRow(std::int32_t type, std::int32_t start, std::int32_t finish);
    // False for an index outside 0..count-1; the rows behind move up.
    bool RemoveRow(std::int32_t index);
    void RemoveAll();
    std::int32_t RowCount() const { return static_cast<std::int32_t>(rows_.size()); }
    // nullptr outside 0..count-1.
    CTimeScale* Row(std::int32_t index);
    const CTimeScale* Row(std::int32_t index) const;
    // Replaces the row by a new one of the type over its range, with that
    // type's default format and alignment 1; nothing for a missing row or
    // another type than 1, 2, 4, 8.
    void ChangeRowType(std::int32_t index, std::int32_t type);
    // Gives every row this range (not reordered).
    void SetRange(std::int32_t start, std::int32_t finish);
    // Values of 0 or less are not taken over; the rows are laid out anyway.
    void SetDayWidth(std::int32_t width);
    void SetRowHeight(std::int32_t height);
    std::int32_t DayWidth() const { return dayWidth_; }
    std::int32_t RowHeight() const { return rowHeight_; }
    // The label font: Tahoma, 8 points at the screen's resolution.
    const gfx::Font& LabelFont() const { return font_; }
    void SetFaceColor(gfx::Color c) { faceColor_ = c; }
    gfx::Color FaceColor() const { return faceColor_; }

    // The union of the row rectangles (empty ones count for nothing), as
    // width and height; 0, 0 when no row has units.
    gfx::Size TotalSize() const;
    // Paints every row in index order with the label font and a black
    // one-pixel pen, restoring dc's font and pen afterwards. attr is the
    // attribute context of print style (dc itself on screen); shown as in
    // CTimeScale::Draw.
    void DrawAll(gfx::Canvas& dc, const gfx::Canvas& attr, bool printStyle, const gfx::Rect* shown = nullptr) const;

private:
    std::unique_ptr<CTimeScale> MakeRow(std::int32_t type, std::int32_t index) const;

    std::int32_t rowHeight_ = 16;
    std::int32_t dayWidth_ = 15;
    gfx::Font font_;
    gfx::Color faceColor_;
    std::vector<std::unique_ptr<CTimeScale>> rows_;
};

} // namespace tembar
