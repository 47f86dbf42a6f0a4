// The time-scale rows: calendar arithmetic, units, labels, layout, painting.
#include "controls/tembar/TimeScale.h"

#include "platform/base/CivilDays.h"
#include "platform/base/Locale.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>

namespace tembar {

namespace {

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    return base::epochDaysFromCivil(y, m, d);
}

CivilDate civilFromDays(std::int64_t z)
{
    CivilDate date;
    base::civilFromEpochDays(z, date.year, date.month, date.day);
    return date;
}

// Day number 0 is 1 January 1980.
const std::int64_t kEpoch = daysFromCivil(1980, 1, 1);

// Pixel positions are computed in 64 bits and held at the int32 limits here, so a long range at a
// large day width ends at the limit instead of wrapping to a negative position.
std::int32_t saturate(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::string twoDigits(int v)
{
    // 7 becomes "07"; longer numbers are not cut, and 16 bytes hold any int with its sign.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// The parts of strftime that the label patterns use, with the names of the
// user's locale: %d %m %y %Y %a %b %B and %%.
std::string formatDate(const char* pattern, std::int32_t day)
{
    const base::LocaleInfo& loc = base::currentLocale();
    const CivilDate d = DateOfDayNumber(day);
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // A percent sign at the very end has no letter after it and is copied as it stands;
        // stepping past it would run over the terminator.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        // Steps onto the letter after the percent sign. A letter without a case is copied itself,
        // which is also how %% gives one percent sign.
        switch (*++p) {
        case 'd': out += twoDigits(d.day); break;
        case 'm': out += twoDigits(d.month); break;
        case 'y': out += twoDigits(d.year % 100); break;
        case 'Y': out += std::to_string(d.year); break;
        // WeekdayOf counts from 1 for Sunday, so the names must start with Sunday at index 0.
        case 'a': out += loc.dayAbbrevs[WeekdayOf(day) - 1]; break;
        case 'b': out += loc.monthAbbrevs[d.month - 1]; break;
        case 'B': out += loc.monthNames[d.month - 1]; break;
        default: out += *p; break;
        }
    }
    return out;
}

// The first character (UTF-8 sequence) of a text.
std::string firstCharacter(const std::string& s)
{
    if (s.empty())
        return s;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along, so a two-byte
    // umlaut is not cut in half.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return s.substr(0, n);
}

} // namespace

// --- Calendar ------------------------------------------------------------------

std::int32_t MinDayNumber()
{
    // Together with MaxDayNumber this keeps the rows within the years 100 to 9999.
    return static_cast<std::int32_t>(daysFromCivil(100, 1, 1) - kEpoch);
}

std::int32_t MaxDayNumber()
{
    return static_cast<std::int32_t>(daysFromCivil(9999, 12, 31) - kEpoch);
}

std::int32_t ClampDayNumber(std::int64_t day)
{
    // The wide parameter lets a caller pass a sum that no longer fits 32 bits; the result always
    // does.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(day, MinDayNumber(), MaxDayNumber()));
}

CivilDate DateOfDayNumber(std::int32_t day)
{
    return civilFromDays(kEpoch + day);
}

std::int32_t DayNumberOf(const CivilDate& d)
{
    return static_cast<std::int32_t>(daysFromCivil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)) -
                                     kEpoch);
}

int WeekdayOf(std::int32_t day)
{
    // 1970-01-01 was a Thursday (5 when Sunday is 1).
    const std::int64_t z = kEpoch + day;
    // For days before 1970 the remainder is negative, down to -6, and adding 7 lifts it above
    // zero. z = 0 gives 4 + 1 = 5, Thursday; z = -1 gives 3 + 1 = 4, Wednesday.
    return static_cast<int>(((z % 7) + 7 + 4) % 7) + 1;
}

bool IsLeapYear(int year)
{
    // The day after 28 February is the 29th.
    return DateOfDayNumber(DayNumberOf({year, 2, 28}) + 1).day == 29;
}

int LastDayOfMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return IsLeapYear(year) ? 29 : 28;
    default: return 31;
    }
}

std::int32_t IsoWeekOneMonday(int year)
{
    // By the ISO rule 4 January lies in week 1. The expression subtracted below counts the days
    // since Monday: 0 for a Monday (2), 6 for a Sunday (1). If 4 January is a Sunday, the week
    // starts on 29 December.
    const std::int32_t jan4 = DayNumberOf({year, 1, 4});
    return jan4 - (WeekdayOf(jan4) + 5) % 7;
}

int IsoWeeksInYear(int year)
{
    // The two Mondays are 364 or 371 days apart, which gives 52 or 53 weeks.
    return (IsoWeekOneMonday(year + 1) - IsoWeekOneMonday(year)) / 7;
}

IsoWeek IsoWeekOf(std::int32_t day)
{
    const int c = DateOfDayNumber(day).year;
    // The last days of December can already belong to week 1 of the next year, so this is asked
    // before the own year.
    if (day >= IsoWeekOneMonday(c + 1))
        return {c + 1, 1};
    const std::int32_t monday = IsoWeekOneMonday(c);
    // Six days after the Monday still give week 1, seven days give week 2. Days before this Monday
    // fall through to the last week of the previous year.
    if (day >= monday)
        return {c, (day - monday) / 7 + 1};
    return {c - 1, IsoWeeksInYear(c - 1)};
}

std::string TimeScaleLabel(std::int32_t format, std::int32_t day, int isoWeek)
{
    // The two null entries stand for WeekFormat_1 and WeekFormat_2, which the switch answers, so
    // that format - WeekFormat_1 can serve as the index. The constants of each group must stay
    // consecutive and in the order of their table.
    static const char* const kWeekPatterns[] = {
        nullptr, nullptr, "%d.%b", "%d. %b '%y", "%d. %b %Y", "%d. %B", "%d. %B '%y", "%d. %B %Y", "%d.%m.",
        "%d.%m.%y", "%d.%m.%Y", "%a %d.%m.", "%a %d.%m.%y", "%a %d.%m.%Y", "%a %d. %b", "%a %d. %b %y",
        "%a %d. %b %Y",
    };
    static const char* const kMonthPatterns[] = {"%m", "%B", "%B %Y", "%b '%y", "%b", "%m '%y", "%m.%y"};
    static const char* const kYearPatterns[] = {"%Y", "'%y", "%y"};
    switch (format) {
    case DayFormat_1: return formatDate("%d", day);
    case DayFormat_2: return firstCharacter(formatDate("%a", day));
    case DayFormat_3: return formatDate("%a", day);
    case WeekFormat_1: return "KW " + twoDigits(isoWeek);
    case WeekFormat_2: return twoDigits(isoWeek);
    default: break;
    }
    if (format >= WeekFormat_3 && format <= WeekFormat_17)
        return formatDate(kWeekPatterns[format - WeekFormat_1], day);
    if (format >= MonthFormat_1 && format <= MonthFormat_7)
        return formatDate(kMonthPatterns[format - MonthFormat_1], day);
    if (format >= YearFormat_1 && format <= YearFormat_3)
        return formatDate(kYearPatterns[format - YearFormat_1], day);
    // An unknown format gives an empty label, not an error.
    return {};
}

// --- Units and rows ------------------------------------------------------------

gfx::Rect CTimeScaleUnit::GetRect(const CTimeScale& row) const
{
    // A unit stores days, not pixels. Its rectangle is worked out from the row at each call, so a
    // new day width or row height needs no new units.
    const gfx::Rect first = row.DayRect(start_);
    const gfx::Rect last = row.DayRect(finish_);
    return {first.left, first.top, last.right, last.bottom};
}

// The row keeps a reference to its list and copies of the list's sizes. The list must therefore
// outlive the row and stay at its address, and size changes reach the row through UpdateDayWidth
// and UpdateRowHeight.
CTimeScale::CTimeScale(const CTimeScaleList& list, std::int32_t index)
    : list_(list)
    , index_(std::max(0, index))
    , dayWidth_(list.DayWidth())
    , rowHeight_(list.RowHeight())
    , backColor_(list.FaceColor())
{
}

void CTimeScale::SetTextFormat(std::int32_t format)
{
    // A value outside the limits is replaced by the default; the previous format is not kept.
    textFormat_ = format >= MinFormat() && format <= MaxFormat() ? format : DefaultFormat();
}

void CTimeScale::SetTextAlign(std::int32_t align)
{
    // 0 is left, 2 is right, and any other value becomes 1, centred.
    textAlign_ = align == 0 || align == 2 ? align : 1;
}

void CTimeScale::SetIndex(std::int32_t index)
{
    index = std::max(0, index);
    if (index == index_)
        return;
    index_ = index;
    Layout();
}

void CTimeScale::SetRange(std::int32_t start, std::int32_t finish)
{
    // Each date is clamped by itself. The old units go before BuildUnits, which appends, and
    // Layout comes last because the row's width is read from the units. A start after the finish
    // leaves an empty row.
    start_ = ClampDayNumber(start);
    finish_ = ClampDayNumber(finish);
    RemoveUnits();
    if (start_ <= finish_)
        BuildUnits();
    Layout();
}

void CTimeScale::UpdateDayWidth()
{
    dayWidth_ = list_.DayWidth();
    Layout();
}

void CTimeScale::UpdateRowHeight()
{
    rowHeight_ = list_.RowHeight();
    Layout();
}

gfx::Rect CTimeScale::DayRect(std::int32_t day) const
{
    // Columns count from the row's own start: with start 100 and a width of 15, day 102 covers
    // 30..45. The product is formed in 64 bits because day width times days can exceed 32.
    const std::int64_t left = static_cast<std::int64_t>(dayWidth_) * (static_cast<std::int64_t>(day) - start_);
    return {saturate(left), rect_.top, saturate(left + dayWidth_), rect_.bottom};
}

void CTimeScale::AddUnit(std::int32_t start, std::int32_t finish)
{
    // Units must be added in ascending order without overlap; Layout and the search in Draw rely
    // on it.
    assert(start <= finish && "a unit never ends before it starts");
    // The week is taken from the first day. That suffices for a week row, whose units do not cross
    // a Sunday.
    units_.emplace_back(start, finish, IsoWeekOf(start).week);
}

void CTimeScale::RemoveUnits()
{
    units_.clear();
    Layout();
}

void CTimeScale::Layout()
{
    // Index 2 at a height of 15 gives 30..45.
    const std::int64_t top = static_cast<std::int64_t>(rowHeight_) * index_;
    rect_.top = saturate(top);
    rect_.bottom = saturate(top + rowHeight_);
    // An empty row keeps its top and bottom but has no width.
    if (units_.empty()) {
        rect_.left = rect_.right = 0;
        return;
    }
    // Top and bottom are set before this point because GetRect reads them back through DayRect.
    // The units are in order, so the first and the last one bound the row.
    rect_.left = units_.front().GetRect(*this).left;
    rect_.right = units_.back().GetRect(*this).right;
}

void CDayTimeScale::BuildUnits()
{
    // The finish is clamped to MaxDayNumber, far below the int32 limit, so the counter can pass it
    // without overflowing.
    for (std::int32_t d = GetStart(); d <= GetFinish(); ++d)
        AddUnit(d, d);
}

void CWeekTimeScale::BuildUnits()
{
    // A unit opens at the start and at every Monday, closes at every Sunday
    // and at the finish.
    for (std::int32_t d = GetStart(); d <= GetFinish();) {
        // Sunday (1) gives 0, Monday (2) gives 6, Saturday (7) gives 1.
        const std::int32_t toSunday = (8 - WeekdayOf(d)) % 7; // Sunday is 1
        // The finish can cut the last week short, as a start in midweek shortens the first. A
        // range from Wednesday to the next Tuesday gives two units, Wednesday to Sunday and Monday
        // to Tuesday.
        const std::int32_t end = std::min<std::int64_t>(static_cast<std::int64_t>(d) + toSunday, GetFinish());
        AddUnit(d, end);
        d = end + 1;
    }
}

void CMonthTimeScale::BuildUnits()
{
    for (std::int32_t d = GetStart(); d <= GetFinish();) {
        const CivilDate c = DateOfDayNumber(d);
        // From the 10th of a month with 30 days this adds 20 and reaches the 30th. The following
        // units start on the 1st, since d moves to the day after the end.
        const std::int32_t monthEnd = d + (LastDayOfMonth(c.year, c.month) - c.day);
        const std::int32_t end = std::min(monthEnd, GetFinish());
        AddUnit(d, end);
        d = end + 1;
    }
}

void CYearTimeScale::BuildUnits()
{
    const int first = DateOfDayNumber(GetStart()).year;
    const int last = DateOfDayNumber(GetFinish()).year;
    // Years inside the range are whole; the first and last are cut to the row's start and finish.
    // Within a single year both cuts apply to the same unit.
    for (int y = first; y <= last; ++y)
        AddUnit(std::max(DayNumberOf({y, 1, 1}), GetStart()), std::min(DayNumberOf({y, 12, 31}), GetFinish()));
}

// --- Painting ------------------------------------------------------------------

void CTimeScale::Draw(gfx::Canvas& dc, const gfx::Canvas& attr, bool printStyle, const gfx::Rect* shown) const
{
    if (!visible_)
        return;
    // Selected once for the row; DrawUnit fills its screen cells with the brush it finds in dc.
    const gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(printStyle ? 0xFFFFFFu : gfx::resolveColor(backColor_)));
    if (printStyle) {
        // In print style each unit is drawn without asking for the clip box; a band is cut by the
        // clip that the caller has set.
        for (const CTimeScaleUnit& u : units_)
            DrawUnit(dc, attr, u, true, nullptr);
    } else {
        // The box is normalized so that left < right and top < bottom can be relied on in the
        // comparisons below.
        const gfx::Rect clip = dc.clipBox().normalized();
        if (clip.top < rect_.bottom && clip.bottom > rect_.top) {
            // Units lie left to right: start at the first one that reaches
            // into the clip box, stop behind it.
            auto it = std::partition_point(units_.begin(), units_.end(), [&](const CTimeScaleUnit& u) {
                // With cells of 15 pixels and a clip starting at 40, the units ending at 15 and 30
                // are skipped and the one ending at 45 is the first drawn.
                return u.GetRect(*this).right <= clip.left;
            });
            for (; it != units_.end(); ++it) {
                const gfx::Rect r = it->GetRect(*this);
                if (r.left >= clip.right)
                    break;
                if (!gfx::intersect(r, clip).isEmpty())
                    DrawUnit(dc, attr, *it, false, shown);
            }
        }
    }
    dc.selectBrush(oldBrush);
}

void CTimeScale::DrawUnit(gfx::Canvas& dc, const gfx::Canvas& attr, const CTimeScaleUnit& unit, bool printStyle,
                          const gfx::Rect* shown) const
{
    gfx::Rect r = unit.GetRect(*this);
    dc.setBkMode(gfx::BkMode::Transparent);
    if (printStyle) {
        // attr matters for print style alone; on the screen the row's pixel rectangle is used as
        // it is.
        r = attr.dpToLp(r);
        // One past right and bottom: neighbouring cells share their lines.
        dc.rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
    } else {
        dc.fillRect(r, dc.brush());
        const gfx::Brush light = gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnHighlight)));
        const gfx::Brush shadow = gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnShadow)));
        // The light edges are drawn before the shadows, so the shadow wins in the top right and
        // bottom left corners, where they overlap.
        dc.fillRect({r.left, r.top, r.right, r.top + 1}, light);
        dc.fillRect({r.left, r.top, r.left + 1, r.bottom}, light);
        dc.fillRect({r.right - 1, r.top, r.right, r.bottom}, shadow);
        dc.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, shadow);
    }
    if (shown) {
        // A long unit (a year at a fine zoom) reaches past the window: when
        // the place of its label is not shown, the label goes into the part
        // that is, so that no part of the bar is left without its label.
        const int place = textAlign_ == 0 ? r.left : textAlign_ == 2 ? r.right - 1 : (r.left + r.right) / 2;
        // A year cell of 0..5475 has its centre at 2737. With 100..500 shown, the label gets
        // 100..500 instead. The cell itself is already painted, so narrowing r moves just the
        // text.
        if (place < shown->left || place >= shown->right) {
            r.left = std::max(r.left, shown->left);
            r.right = std::min(r.right, shown->right);
        }
    }
    // Two pixels of margin on each side. The width test for print adds these 4 back and so
    // compares the label with the whole cell.
    r.left += 2;
    r.right -= 2;
    const unsigned align = textAlign_ == 0 ? gfx::dt::Left : textAlign_ == 2 ? gfx::dt::Right : gfx::dt::Center;
    // The label describes the unit's first day, so a month cell that begins on the 10th still
    // names its month, and a week cell cut at the start shows the date of its first day in the
    // range.
    std::string label = TimeScaleLabel(textFormat_, unit.start(), unit.week());
    // On paper a label wider than its cell (the part of a week the range
    // begins with, say) would run over its neighbours' labels: it is left out.
    if (printStyle && dc.textExtent(label).cx > r.right - r.left + 4)
        return;
    dc.drawText(label, r, gfx::dt::SingleLine | gfx::dt::VCenter | align);
}

// --- The list --------------------------------------------------------------------

CTimeScaleList::CTimeScaleList(int screenDpiY, gfx::Color faceColor) : faceColor_(faceColor)
{
    font_ = gfx::Font{};
    font_.weight = 0;
    font_.charSet = 0;
    // Adding 36, half of 72, rounds to the nearest: 96 dpi give 804 / 72 = 11, 120 dpi give 996 /
    // 72 = 13. The negative sign asks for a character height rather than a cell height.
    font_.height = -((8 * screenDpiY + 36) / 72); // -MulDiv(8, dpi, 72)
    font_.faceName = "Tahoma";
}

std::unique_ptr<CTimeScale> CTimeScaleList::MakeRow(std::int32_t type, std::int32_t index) const
{
    std::unique_ptr<CTimeScale> row;
    switch (type) {
    case YearScale: row = std::make_unique<CYearTimeScale>(*this, index); break;
    case MonthScale: row = std::make_unique<CMonthTimeScale>(*this, index); break;
    case WeekScale: row = std::make_unique<CWeekTimeScale>(*this, index); break;
    case DayScale: row = std::make_unique<CDayTimeScale>(*this, index); break;
    // A null row makes AddRow return -1 and ChangeRowType keep the old row.
    default: return nullptr;
    }
    row->SetTextFormat(row->DefaultFormat());
    return row;
}

std::int32_t CTimeScaleList::AddRow(std::int32_t type, std::int32_t start, std::int32_t finish)
{
    // The count before the insertion is the index the row will have, so its vertical place is
    // already right when SetRange lays it out.
    std::unique_ptr<CTimeScale> row = MakeRow(type, RowCount());
    if (!row)
        return -1;
    row->SetRange(std::min(start, finish), std::max(start, finish));
    rows_.push_back(std::move(row));
    return RowCount() - 1;
}

bool CTimeScaleList::RemoveRow(std::int32_t index)
{
    if (index < 0 || index >= RowCount())
        return false;
    // The indexes are renewed because a row's vertical position comes from its index. SetIndex
    // returns early for the rows before the gap.
    rows_.erase(rows_.begin() + index);
    for (std::int32_t i = 0; i < RowCount(); ++i)
        rows_[i]->SetIndex(i);
    return true;
}

void CTimeScaleList::RemoveAll()
{
    while (!rows_.empty())
        RemoveRow(0);
}

CTimeScale* CTimeScaleList::Row(std::int32_t index)
{
    // The row stays owned by the list; the pointer is good until that row is removed or replaced.
    return index >= 0 && index < RowCount() ? rows_[index].get() : nullptr;
}

const CTimeScale* CTimeScaleList::Row(std::int32_t index) const
{
    return index >= 0 && index < RowCount() ? rows_[index].get() : nullptr;
}

void CTimeScaleList::ChangeRowType(std::int32_t index, std::int32_t type)
{
    const CTimeScale* old = Row(index);
    if (!old)
        return;
    std::unique_ptr<CTimeScale> row = MakeRow(type, index);
    if (!row)
        return;
    // The old range must be read before the assignment below, which destroys the row that old
    // points to.
    row->SetRange(old->GetStart(), old->GetFinish());
    rows_[index] = std::move(row);
}

void CTimeScaleList::SetRange(std::int32_t start, std::int32_t finish)
{
    for (auto& row : rows_)
        row->SetRange(start, finish);
}

void CTimeScaleList::SetDayWidth(std::int32_t width)
{
    // A width of 0 or less leaves the current one in force; the rows are then laid out again with
    // unchanged numbers.
    if (width > 0)
        dayWidth_ = width;
    for (auto& row : rows_)
        row->UpdateDayWidth();
}

void CTimeScaleList::SetRowHeight(std::int32_t height)
{
    if (height > 0)
        rowHeight_ = height;
    for (auto& row : rows_)
        row->UpdateRowHeight();
}

gfx::Size CTimeScaleList::TotalSize() const
{
    gfx::Rect all;
    // Rows start at column 0 and lie below each other, so the widest one sets the width: three
    // rows over 10 days, each 15 high at a day width of 15, give 150 by 45.
    for (const auto& row : rows_)
        all = gfx::unite(all, row->GetRect());
    return {all.width(), all.height()};
}

void CTimeScaleList::DrawAll(gfx::Canvas& dc, const gfx::Canvas& attr, bool printStyle, const gfx::Rect* shown) const
{
    if (rows_.empty())
        return;
    const gfx::Font oldFont = dc.selectFont(font_);
    // The black one-pixel pen draws the cell outlines in print style. Font and pen are selected
    // once for the whole list and put back afterwards, so the canvas returns with the objects it
    // came with.
    const gfx::Pen oldPen = dc.selectPen(gfx::makePen(0, 1, 0));
    for (const auto& row : rows_)
        row->Draw(dc, attr, printStyle, shown);
    dc.selectPen(oldPen);
    dc.selectFont(oldFont);
}

} // namespace tembar
