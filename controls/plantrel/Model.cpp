/*
 * Holds the data of a chart, namely bars with their parts, links, rows, overlap marks and drawing
 * objects, and carries out the changes hosts ask for by bar number. A call typically checks its
 * arguments, finds the bar through the number index, changes the data and then notifies. Two
 * indexes have to be kept in step: the number index follows the task table on insertion and
 * removal, and the link index follows the list of links. Removing a bar also removes its links, so
 * that a number used again starts without any. Pointers to bars hold only until the task table
 * changes.
 */
#include "controls/plantrel/Model.h"

#include <cstring>

#include "controls/plantrel/ByteIo_p.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <unordered_set>

namespace plantrel {
namespace {

// The two sides differ: a value above 7 becomes 1, one below 0 becomes 0, so 9 gives 1 and -2
// gives 0.
std::int16_t clampMuster(std::int16_t m) { return m > 7 ? 1 : m < 0 ? 0 : m; }
std::int16_t clampFs(std::int16_t fs) { return fs > 100 ? 100 : fs < 0 ? 0 : fs; }
// Any value other than calendar days falls back to working days. Use it where a bad kind is to be
// replaced, and isKind where it is to be refused.
std::int16_t validKind(std::int32_t k) { return k == kCalendarDays ? kCalendarDays : kWorkDays; }
bool inLagRange(std::int32_t lag) { return lag >= kMinLag && lag <= kMaxLag; }
bool isLinkType(std::int32_t t) { return t >= EA && t <= AE; }
bool isKind(std::int32_t k) { return k == kWorkDays || k == kCalendarDays; }

// oleDate moves the day number to the date base of the runtime first, so day 0 reads 01.01.1980.
std::string dateText(Day d) { return base::Format(base::Variant::date(oleDate(d)), "dd.mm.yyyy"); }

} // namespace

// Parts are stored by part number, so the first one need not start first and all of them are
// compared. A bar has at least one part; front() relies on that.
Day Task::start() const
{
    Day s = parts.front().start;
    for (const auto& p : parts)
        s = std::min(s, p.start);
    return s;
}

Day Task::end() const
{
    if (mileStone)
        return start();
    // The part that starts last need not end last when parts overlap, hence the maximum over all
    // ends.
    Day e = parts.front().end();
    for (const auto& p : parts)
        e = std::max(e, p.end());
    return e;
}

// Adds up the lengths of the parts: gaps between them do not count and overlapping days count
// twice. Parts of 3 and 2 days give 5 however far apart they lie.
std::int32_t Task::dauer() const
{
    if (mileStone)
        return 0;
    std::int32_t sum = 0;
    for (const auto& p : parts)
        sum += p.length;
    return sum;
}

namespace {

// The indexes of t's parts in order of their start days (parts are kept in
// part-number order, which is nearly always that order already).
std::vector<std::size_t> byStart(const Task& t)
{
    std::vector<std::size_t> order(t.parts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts indexes instead of parts, because callers address parts by number. Parts with the same
    // start stay in number order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return t.parts[a].start < t.parts[b].start; });
    return order;
}

// Where each part starts once the bar starts on start (index by part).
std::vector<Day> movedStarts(const Task& t, Day start)
{
    std::vector<Day> starts(t.parts.size());
    const std::vector<std::size_t> order = byStart(t);
    const std::int16_t kind = t.kalenderArt;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Part& p = t.parts[order[k]];
        if (k == 0) {
            starts[order[k]] = start;
            continue;
        }
        const Part& before = t.parts[order[k - 1]];
        const Day beforeStart = starts[order[k - 1]];
        // Overlapping parts keep their distance in plain days, since there is no gap to count
        // between them.
        if (p.start <= before.end()) {
            starts[order[k]] = beforeStart + (p.start - before.start);
            continue;
        }
        // Separate parts keep the number of free days between them, counted in the bar's calendar.
        // With working days, a part from Monday to Wednesday and one on Friday have a gap of 1;
        // moved to Wednesday, the first ends on Friday and the second starts 2 working days later,
        // on Tuesday. A gap that is just a weekend counts 0.
        const std::int32_t gap = countDays(before.end() + 1, p.start - 1, kind);
        starts[order[k]] = addDays(spanEnd(beforeStart, before.length, before.kind), gap + 1, kind);
    }
    return starts;
}

} // namespace

// Moves the whole bar so that its earliest part starts on the given day.
void movePartsTo(Task& t, Day start)
{
    if (t.parts.size() == 1) {
        t.parts.front().start = start;
        return;
    }
    // The new starts are all worked out before one is stored, because the gaps are measured on the
    // old positions.
    const std::vector<Day> starts = movedStarts(t, start);
    for (std::size_t i = 0; i < t.parts.size(); ++i)
        t.parts[i].start = starts[i];
}

// Gives the end movePartsTo would lead to, without changing the bar, so that a position can be
// tried first. With one part the sorting and the vectors are saved.
Day endIfMovedTo(const Task& t, Day start)
{
    if (t.mileStone)
        return start;
    if (t.parts.size() == 1)
        return spanEnd(start, t.parts.front().length, t.parts.front().kind);
    const std::vector<Day> starts = movedStarts(t, start);
    Day end = spanEnd(starts[0], t.parts[0].length, t.parts[0].kind);
    for (std::size_t i = 1; i < t.parts.size(); ++i)
        end = std::max(end, spanEnd(starts[i], t.parts[i].length, t.parts[i].kind));
    return end;
}

// Works backwards from a wanted end to the start of the bar. The part that starts last is placed
// on that end, and the others follow from its start.
Day startForEnd(const Task& t, Day end, bool laterDay)
{
    if (t.mileStone)
        return end;
    const std::vector<std::size_t> order = byStart(t);
    const Part& last = t.parts[order.back()];
    // spanStart goes back to Friday when the end falls on a weekend; laterDay takes Monday
    // instead. For a part of 3 working days and a Saturday that gives a start on Thursday instead
    // of Wednesday.
    if (last.kind == kWorkDays && laterDay && !isWorkDay(end))
        end = addDays(end, 1, kWorkDays);
    Day start = spanStart(end, last.length, last.kind);
    // Back through the parts: each ends the gap's days before the next.
    for (std::size_t k = order.size() - 1; k > 0; --k) {
        const Part& p = t.parts[order[k]];
        const Part& before = t.parts[order[k - 1]];
        if (p.start <= before.end()) {
            start -= p.start - before.start;
            continue;
        }
        const std::int32_t gap = countDays(before.end() + 1, p.start - 1, t.kalenderArt);
        // The reverse of the step in movedStarts: gap + 1 days back lies the last day of the part
        // before, and its length leads to its start. In the example there, Tuesday with a gap of 1
        // leads to Friday and, 3 working days long, to Wednesday.
        start = spanStart(addDays(start, -(gap + 1), t.kalenderArt), before.length, before.kind);
    }
    return start;
}

// Tells whether a link from pred to succ would close a cycle; the links themselves are not
// changed. With links from 1 to 2 and from 2 to 3, a link from 3 to 1 would: the walk from 1
// reaches 3 by way of 2.
bool Model::closesCycle(std::int32_t pred, std::int32_t succ) const
{
    if (pred == succ)
        return true;
    // Walk the links forward from succ; reaching pred closes the cycle. The
    // link index keeps each bar's successors, so the walk costs what it
    // reaches, not a new map of every link per question (an import asks once
    // per link).
    const auto& next = linkIndex_.successors;
    std::vector<std::int32_t> todo{succ};
    // Bars already met are not walked again, so the walk ends even if the links contain a cycle
    // already.
    std::unordered_set<std::int32_t> seen{succ};
    while (!todo.empty()) {
        const std::int32_t u = todo.back();
        todo.pop_back();
        const auto it = next.find(u);
        if (it == next.end())
            continue;
        for (std::int32_t v : it->second) {
            if (v == pred)
                return true;
            if (seen.insert(v).second)
                todo.push_back(v);
        }
    }
    return false;
}

Model::Model() = default;
Model::~Model() = default;

// ---- set-up ----------------------------------------------------------------------

void Model::InitControl()
{
    // The index and the highest number have to go with the bars; an old index entry would point
    // past the end of the empty table.
    tasks_.clear();
    indexByNr_.clear();
    highestNr_ = 0;
    clearLinks();
    marks_.clear();
    drawing_.RemoveAllDrawingObjects();
    // Unlike RemoveAllTasks, this also resets the date range, the rows and the drawing objects.
    // AutoRedraw keeps its setting.
    rangeStart_ = rangeEnd_ = 0;
    numRows_ = 1;
    notify();
}

// A setter that gives the value the model has changes nothing: no repaint,
// and Stand stays (the plan window's closing relies on it).
void Model::SetDateTime(Day& start, Day& end)
{
    // An end before the start counts as the start. The comparison uses that corrected end, so
    // repeating such a call is recognised as no change too.
    if (rangeStart_ == start && rangeEnd_ == std::max(start, end))
        return;
    rangeStart_ = start;
    rangeEnd_ = std::max(start, end);
    notifyLook();
}

void Model::setNumRows(std::int32_t rows)
{
    if (numRows_ == std::max(0, rows))
        return;
    numRows_ = std::max(0, rows);
    notifyLook();
}

std::int32_t Model::GetTaskNrToIndex(std::int32_t index) const
{
    // The index counts from 0 in the order of the task table. Removing a bar moves the later ones
    // down by one, so an index should not be kept across removals.
    if (index < 0 || index >= NumTasks())
        return -1;
    return tasks_[std::size_t(index)].nr;
}

Day Model::ProjectStart() const
{
    // The date range is put in first because the call below leaves its arguments alone when there
    // are no bars; an empty chart thus reports its range.
    Day s = rangeStart_, e = rangeEnd_;
    GetMinBauBeginnMaxBauEnde(s, e);
    return s;
}

Day Model::ProjectFinish() const
{
    Day s = rangeStart_, e = rangeEnd_;
    GetMinBauBeginnMaxBauEnde(s, e);
    return e;
}

void Model::GetMinBauBeginnMaxBauEnde(Day& start, Day& end) const
{
    if (tasks_.empty())
        return;
    Day s = tasks_.front().start(), e = tasks_.front().end();
    for (const auto& t : tasks_) {
        s = std::min(s, t.start());
        e = std::max(e, t.end());
    }
    start = s;
    end = e;
}

void Model::setAutoRedraw(bool on)
{
    autoRedraw_ = on;
    // Switching on notifies even if it was on already; switching off just stores the flag.
    if (on)
        notifyLook();
}

// ---- the task table ------------------------------------------------------------------

const Task* Model::find(std::int32_t nr) const
{
    const std::int32_t i = indexOf(nr);
    return i < 0 ? nullptr : &tasks_[std::size_t(i)];
}

// The pointer leads into the task table, so adding or removing a bar makes it invalid. Look the
// bar up again after such a call, and after a handler of the host has run.
Task* Model::find(std::int32_t nr)
{
    const std::int32_t i = indexOf(nr);
    return i < 0 ? nullptr : &tasks_[std::size_t(i)];
}

// Normally one above the highest number, without a search, so gaps are left alone: bars 1, 2 and 7
// give 8. Only when the highest possible number is taken is the smallest free one searched; 0
// means there is none.
std::int32_t Model::newNumber() const
{
    if (highestNr_ < kMaxTaskNr)
        return highestNr_ + 1;
    for (std::int32_t nr = 1; nr <= kMaxTaskNr; ++nr)
        if (indexOf(nr) < 0)
            return nr;
    return 0;
}

// Expects a positive number that no bar has; the callers see to that. The bar goes to the end of
// the table.
void Model::insertTask(Task t)
{
    // Grows to at least double the size, so that adding bars one after another does not copy the
    // index each time. New entries are -1, which marks a free number. A size of 4 and the number
    // 20 give 21 entries.
    if (indexByNr_.size() <= std::size_t(t.nr))
        indexByNr_.resize(std::max<std::size_t>(std::size_t(t.nr) + 1, indexByNr_.size() * 2), -1);
    // Has to come before the bar is appended: the size of the table is still the position the bar
    // will get.
    indexByNr_[std::size_t(t.nr)] = std::int32_t(tasks_.size());
    highestNr_ = std::max(highestNr_, t.nr);
    tasks_.push_back(std::move(t));
}

void Model::reindexFrom(std::size_t index)
{
    for (std::size_t i = index; i < tasks_.size(); ++i)
        indexByNr_[std::size_t(tasks_[i].nr)] = std::int32_t(i);
}

// Does the removal without a question and without notifying, so that RemoveLine can remove several
// bars and notify once. A number without a bar is passed over.
void Model::eraseTask(std::int32_t nr)
{
    const std::int32_t i = indexOf(nr);
    if (i < 0)
        return;
    tasks_.erase(tasks_.begin() + i);
    indexByNr_[std::size_t(nr)] = -1;
    // The bars behind the gap have moved down by one, so their index entries have to follow.
    reindexFrom(std::size_t(i));
    // A later bar that gets this number must not inherit its links.
    if (linkIndex_.linksOf(nr) > 0)
        eraseLinks([nr](const Link& l) { return l.successor == nr || l.predecessor == nr; });
    // Searched afresh because the removed bar may have had the highest number; newNumber can then
    // give that number again.
    highestNr_ = 0;
    for (const auto& t : tasks_)
        highestNr_ = std::max(highestNr_, t.nr);
}

// True means the bar may go. The host is asked only about bars of two or more parts, and only if
// it has set a handler and the flags do not rule the question out.
bool Model::askRemove(const Task& t, std::int32_t flags)
{
    if (t.parts.size() < 2 || (flags & kNoQuestion) || !confirmRemoveParts)
        return true;
    return confirmRemoveParts(t.nr);
}

// ---- bars and rows --------------------------------------------------------------------------

std::int16_t Model::AddTask(std::int32_t* nr, std::int32_t zNr, const std::string& bezeichnung, Day fBd,
                            std::int16_t dauer, std::int16_t fs, std::int32_t farbe, std::int16_t muster,
                            std::int16_t kalenderArt, std::int32_t flag)
{
    // Returns 1 when the bar was added, 0 when it was refused and -1 when its number is taken. The
    // caller's number is written only on success.
    if (!nr)
        return 0;
    std::int32_t number = *nr;
    // A number of 0 or below names no bar: the chart gives it one, as it
    // does on request.
    if ((flag & kAddNewNumber) || number < 1) {
        number = newNumber();
        if (number == 0)
            return 0;
    } else if (number > kMaxTaskNr) {
        return 0;
    } else if (indexOf(number) >= 0) {
        // Two bars with one number could not be told apart by any member.
        return -1;
    }
    Task t;
    t.nr = number;
    // A row below 1 becomes 1, except -3, which is kept as given. The upper end is not checked
    // against the number of rows.
    t.row = (zNr < 1 && zNr != -3) ? 1 : zNr;
    t.bezeichnung = base::Left(bezeichnung, kMaxBezeichnung);
    t.fs = clampFs(fs);
    t.farbe = farbe;
    t.muster = clampMuster(muster);
    t.kalenderArt = validKind(kalenderArt);
    Part p;
    p.start = fBd;
    p.length = dauer < 1 ? 1 : dauer;
    p.kind = t.kalenderArt;
    p.timeSpan = p.length;
    p.timeSpanType = p.kind;
    t.parts.push_back(p);
    // The latest dates begin equal to the bar's own dates.
    t.latestStart = p.start;
    t.latestEnd = p.end();
    insertTask(std::move(t));
    *nr = number;
    notify(flag & kAddRedraw);
    return 1;
}

std::int32_t Model::RemoveTask(std::int32_t nr, std::int32_t flags)
{
    const Task* t = find(nr);
    if (!t)
        return 0;
    // The pointer is not used after this question, because its handler can change the table; the
    // bar is looked up by number again.
    if (!askRemove(*t, flags))
        return -1;
    // The question's handler may have removed the bar itself.
    if (!find(nr))
        return 0;
    eraseTask(nr);
    notify();
    return 1;
}

void Model::RemoveAllTasks()
{
    // Asks no question, whatever the bars consist of. Rows, date range and drawing objects stay.
    tasks_.clear();
    indexByNr_.clear();
    highestNr_ = 0;
    clearLinks();
    marks_.clear();
    notify();
}

// The copy takes over parts, look and captions but no links, since those are kept by bar number.
// Returns the new number, -1 without a bar or a free number, -2 for a row outside the chart.
std::int32_t Model::DuplicateTask(std::int32_t nr, std::int32_t row, std::int32_t)
{
    const Task* t = find(nr);
    if (!t)
        return -1;
    if (row < 1 || row > numRows_)
        return -2;
    const std::int32_t number = newNumber();
    if (number == 0)
        return -1;
    // Copied before the insertion, because that can move the table and leave t pointing nowhere.
    Task copy = *t;
    copy.nr = number;
    copy.row = row;
    insertTask(std::move(copy));
    notify();
    return number;
}

std::int32_t Model::MoveTask(std::int32_t nr, std::int32_t row, std::int32_t)
{
    Task* t = find(nr);
    if (!t)
        return 0;
    if (row < 1 || row > numRows_)
        return -1;
    const std::int32_t old = t->row;
    // The bars between the old and the new row close up by one row. From row 2 to 5, those on 3, 4
    // and 5 go to 2, 3 and 4; from 5 to 2, those on 2, 3 and 4 go to 3, 4 and 5. Other bars on the
    // old row stay there.
    for (auto& other : tasks_) {
        if (other.nr == nr)
            continue;
        if (old < row && other.row > old && other.row <= row)
            --other.row;
        else if (old > row && other.row >= row && other.row < old)
            ++other.row;
    }
    t->row = row;
    notify();
    return 1;
}

std::int32_t Model::InsertLine(std::int32_t row, std::int32_t)
{
    // One row past the last is allowed and appends a row at the bottom.
    if (row < 1 || row > numRows_ + 1)
        return 0;
    for (auto& t : tasks_)
        if (t.row >= row)
            ++t.row;
    for (auto& m : marks_)
        if (m.row >= row)
            ++m.row;
    ++numRows_;
    notify();
    // The handler runs last, when rows, bars and marks already have their new places.
    std::int32_t arg = row;
    if (OnInsertLine)
        OnInsertLine(arg);
    return 1;
}

std::int32_t Model::RemoveLine(std::int32_t row, std::int32_t flags)
{
    if (row < 1 || row > numRows_)
        return 0;
    // Numbers are collected instead of pointers, because a question's handler or a removal can
    // shift the table.
    std::vector<std::int32_t> onRow;
    for (const auto& t : tasks_)
        if (t.row == row)
            onRow.push_back(t.nr);
    if (!onRow.empty()) {
        if (!(flags & kRemoveLineBars))
            return 0;
        // All questions are asked before the first bar is removed, so one refusal leaves the row
        // complete. Each bar is looked up again, as an earlier handler may have removed it.
        for (std::int32_t nr : onRow)
            if (const Task* t = find(nr); t && !askRemove(*t, flags))
                return -1;
        for (std::int32_t nr : onRow)
            eraseTask(nr);
    }
    for (auto& t : tasks_)
        if (t.row > row)
            --t.row;
    // Marks on the removed row go with it; those below move up like the bars.
    std::erase_if(marks_, [row](const OverlapMark& m) { return m.row == row; });
    for (auto& m : marks_)
        if (m.row > row)
            --m.row;
    --numRows_;
    notify();
    std::int32_t arg = row;
    if (OnRemoveLine)
        OnRemoveLine(arg);
    return 1;
}

std::int32_t Model::ZNr(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->row : -1;
}

std::string Model::TaskBezeichnung(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->bezeichnung : std::string();
}

void Model::setTaskBezeichnung(std::int32_t nr, const std::string& text)
{
    if (Task* t = find(nr)) {
        std::string neu = base::Left(text, kMaxBezeichnung);
        // Compared after shortening, so a text that differs only beyond the maximum length counts
        // as no change.
        if (neu == t->bezeichnung)
            return;
        t->bezeichnung = std::move(neu);
        notifyLook();
    }
}

Day Model::FBd(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->start() : -1;
}

void Model::shiftBar(Task& t, Day newStart) { movePartsTo(t, newStart); }

void Model::setFBd(std::int32_t nr, Day start)
{
    if (Task* t = find(nr)) {
        shiftBar(*t, start);
        notify();
    }
}

Day Model::FEd(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->end() : -1;
}

std::int32_t Model::Dauer(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->dauer() : -1;
}

void Model::setDauer(std::int32_t nr, std::int32_t dauer)
{
    Task* t = find(nr);
    if (!t || t->mileStone)
        return;
    // The last part takes the change; the others keep their lengths.
    Part& last = t->parts.back();
    const std::int32_t others = t->dauer() - last.length;
    // The last part is the one with the highest number and keeps at least 1 day. With parts of 3
    // and 2 days, a duration of 7 makes it 4 days long; a duration of 2 leaves it 1 day, and the
    // bar 4 in all.
    last.length = std::max(1, dauer - others);
    last.timeSpan = last.length;
    notify();
}

std::int16_t Model::FS(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->fs : -1;
}

void Model::setFS(std::int32_t nr, std::int16_t fs)
{
    if (Task* t = find(nr)) {
        t->fs = clampFs(fs);
        notify();
    }
}

std::int32_t Model::Farbe(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->farbe : -1;
}

void Model::setFarbe(std::int32_t nr, std::int32_t colour)
{
    if (Task* t = find(nr)) {
        t->farbe = colour;
        notifyLook();
    }
}

std::int16_t Model::Muster(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? t->muster : -1;
}

void Model::setMuster(std::int32_t nr, std::int16_t muster)
{
    if (Task* t = find(nr)) {
        t->muster = clampMuster(muster);
        notifyLook();
    }
}

// -1 is the automation value for True; an unknown number reads as no milestone.
std::int16_t Model::IsMileStone(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t && t->mileStone ? -1 : 0;
}

void Model::setIsMileStone(std::int32_t nr, bool on)
{
    Task* t = find(nr);
    if (!t)
        return;
    // The other parts are dropped for good: switching the milestone off again leaves a bar with
    // one part of one day.
    if (on && !t->mileStone) {
        // A milestone is one day at its start.
        Part p = t->parts.front();
        // The earliest start of all parts, which need not be that of the first part. It has to be
        // read before the parts are replaced.
        p.start = t->start();
        p.length = 1;
        p.timeSpan = 1;
        t->parts.assign(1, p);
    }
    t->mileStone = on;
    notify();
}

std::string Model::TaskCaption(std::int32_t nr, std::int16_t align) const
{
    const Task* t = find(nr);
    // Captions are either missing altogether or five, so after these tests the position 1 to 5 is
    // a valid index.
    if (!t || align < 1 || align > 5 || t->captions.empty())
        return {};
    return t->captions[std::size_t(align - 1)];
}

void Model::setTaskCaption(std::int32_t nr, std::int16_t align, const std::string& text)
{
    Task* t = find(nr);
    if (!t || align < 1 || align > 5)
        return;
    // A bar without captions reads as five empty ones: an empty text
    // leaves it so instead of making them.
    if (!text.empty() || !t->captions.empty()) {
        t->captions.resize(5);
        t->captions[std::size_t(align - 1)] = text;
    }
    notifyCaptions();
}

void Model::ApplyTextToAll(std::int32_t nr, std::int32_t mask, bool redraw)
{
    const Task* source = find(nr);
    if (!source)
        return;
    std::vector<std::string> from = source->captions;
    // A source without captions is treated as having five empty ones, so applying it clears the
    // chosen captions of the others.
    from.resize(5);
    for (auto& t : tasks_) {
        if (t.nr == nr)
            continue;
        // Bit k of the mask stands for position k + 1, so a mask of 5 copies the captions at 1 and
        // 3. A bar is given its five captions only when a bit is set.
        for (std::size_t k = 0; k < 5; ++k) {
            if (!(mask & (1 << k)))
                continue;
            t.captions.resize(5);
            t.captions[k] = from[k];
        }
    }
    // The captions changed even when the chart is not to repaint.
    if (redraw)
        notifyCaptions(true);
    else
        ++captionStand_;
}

// Gives the caption as shown, with its placeholders filled in from the bar. For a bar "Dach" of 5
// days, "<BEZ>: <DA>" becomes "Dach: 5".
std::string Model::captionText(std::int32_t nr, std::int16_t align) const
{
    const Task* t = find(nr);
    if (!t || align < 1 || align > 5 || t->captions.empty())
        return {};
    const std::string& s = t->captions[std::size_t(align - 1)];
    if (s.find('<') == std::string::npos)
        return s;
    const std::pair<const char*, std::string> fields[] = {
        {"<ZNR>", std::to_string(t->row)},       {"<BEZ>", t->bezeichnung},
        {"<FB>", dateText(t->start())},          {"<FE>", dateText(t->end())},
        {"<SB>", dateText(t->latestStart)},      {"<SE>", dateText(t->latestEnd)},
        {"<DA>", std::to_string(t->dauer())},
    };
    std::string out;
    // One pass over the stored text: inserted values are not searched again, so a bar name that
    // itself contains "<DA>" appears as it is.
    for (std::size_t i = 0; i < s.size();) {
        bool replaced = false;
        for (const auto& [key, value] : fields) {
            const std::string_view k(key);
            if (s.compare(i, k.size(), k) == 0) {
                out += value;
                i += k.size();
                replaced = true;
                break;
            }
        }
        // A "<" that begins no known placeholder is copied like any other character. The keys are
        // compared with case.
        if (!replaced)
            out += s[i++];
    }
    return out;
}

// ---- parts --------------------------------------------------------------------------------

std::int32_t Model::GetNumSubTasks(std::int32_t nr) const
{
    const Task* t = find(nr);
    return t ? std::int32_t(t->parts.size()) : 0;
}

std::int32_t Model::GetSubTaskData(std::int32_t nr, std::int32_t part, Day* start, std::int32_t* dauer,
                                   std::int32_t* timeSpan, std::int32_t* timeSpanType) const
{
    const Task* t = find(nr);
    if (!t || part < 1 || std::size_t(part) > t->parts.size() || !start || !dauer || !timeSpan || !timeSpanType)
        return 0;
    // Part numbers count from 1 here, and the duration given out is one less than the length;
    // SetSubTaskData adds that day again, so values read can be written back unchanged.
    const Part& p = t->parts[std::size_t(part) - 1];
    *start = p.start;
    *dauer = p.length - 1;
    *timeSpan = p.timeSpan;
    *timeSpanType = p.timeSpanType;
    return 1;
}

std::int32_t Model::SetSubTaskData(std::int32_t nr, std::int32_t part, Day start, std::int32_t dauer,
                                   std::int32_t timeSpan, std::int32_t timeSpanType, std::int32_t)
{
    Task* t = find(nr);
    // A part number one above the last appends a part; a higher one would leave a gap and is
    // refused.
    if (!t || part < 1 || std::size_t(part) > t->parts.size() + 1)
        return 0;
    if (t->mileStone && part > 1)
        return 0;
    Part p;
    p.start = start;
    p.length = std::max(1, dauer + 1);
    // An unknown calendar falls back to that of the bar, while timeSpanType keeps the caller's
    // value for reading back.
    p.kind = isKind(timeSpanType) ? std::int16_t(timeSpanType) : t->kalenderArt;
    p.timeSpan = timeSpan;
    p.timeSpanType = std::int16_t(timeSpanType);
    if (std::size_t(part) > t->parts.size())
        t->parts.push_back(p);
    else
        t->parts[std::size_t(part) - 1] = p;
    notify();
    return 1;
}

std::int32_t Model::setTaskRow(std::int32_t nr, std::int32_t row)
{
    Task* t = find(nr);
    if (!t || row < 1 || row > numRows_)
        return 0;
    // Unlike MoveTask, this leaves the bars of the other rows where they are.
    t->row = row;
    notify();
    return 1;
}

// Moves one part alone; the gaps to its neighbours change. The index counts from 0, unlike the
// part numbers of SetSubTaskData.
std::int32_t Model::setPartStart(std::int32_t nr, std::int32_t index, Day start)
{
    Task* t = find(nr);
    if (!t || index < 0 || std::size_t(index) >= t->parts.size())
        return 0;
    t->parts[std::size_t(index)].start = start;
    notify();
    return 1;
}

std::int32_t Model::setPartLength(std::int32_t nr, std::int32_t index, std::int32_t length)
{
    Task* t = find(nr);
    if (!t || t->mileStone || index < 0 || std::size_t(index) >= t->parts.size())
        return 0;
    t->parts[std::size_t(index)].length = std::max(1, length);
    notify();
    return 1;
}

Day Model::GetSubTaskStartDate(std::int32_t nr, std::int32_t index) const
{
    const Task* t = find(nr);
    if (!t || index < 0 || std::size_t(index) >= t->parts.size())
        return -1;
    return t->parts[std::size_t(index)].start;
}

Day Model::GetSubTaskEndDate(std::int32_t nr, std::int32_t index) const
{
    const Task* t = find(nr);
    if (!t || index < 0 || std::size_t(index) >= t->parts.size())
        return -1;
    return t->mileStone ? t->parts.front().start : t->parts[std::size_t(index)].end();
}

std::int32_t Model::CutSubTask(std::int32_t nr, Day day)
{
    Task* t = find(nr);
    if (!t || t->mileStone)
        return 0;
    for (std::size_t i = 0; i < t->parts.size(); ++i) {
        Part& p = t->parts[i];
        // The cut has to lie after the part's first day and no later than its last, so that both
        // halves can have days.
        if (day <= p.start || day > p.end())
            continue;
        // A part of 5 working days from Monday, cut on Thursday, gives 3 and 2 days. A part that
        // starts on a Saturday and is cut on the Monday has no working day before the cut and is
        // refused.
        const std::int32_t before = countDays(p.start, day - 1, p.kind);
        const std::int32_t after = p.length - before;
        if (before < 1 || after < 1)
            return 0;
        Part second = p;
        second.start = day;
        second.length = second.timeSpan = after;
        p.length = p.timeSpan = before;
        // The insertion can move the parts and invalidates p, so both halves are finished before
        // it. Later parts go up by one number.
        t->parts.insert(t->parts.begin() + std::ptrdiff_t(i) + 1, second);
        notify();
        return std::int32_t(t->parts.size());
    }
    return 0;
}

// ---- links ---------------------------------------------------------------------------------

void Model::LinkIndex::add(const Link& l)
{
    // A buffer can bring two links between the same bars, so pairs are counted, and the successor
    // is listed only with the first of them.
    if (++pairs[key(l.predecessor, l.successor)] == 1)
        successors[l.predecessor].push_back(l.successor);
    ++byBar[l.predecessor];
    // A link from a bar to itself counts once for that bar; remove keeps to the same rule.
    if (l.successor != l.predecessor)
        ++byBar[l.successor];
}

void Model::LinkIndex::remove(const Link& l)
{
    const auto drop = [](auto& map, auto k) {
        const auto it = map.find(k);
        if (it != map.end() && --it->second <= 0)
            map.erase(it);
    };
    // Has to come before the counts are lowered: the successor leaves the list only when the last
    // link of the pair goes, and that shows as a count of 1.
    const auto pair = pairs.find(key(l.predecessor, l.successor));
    if (pair != pairs.end() && pair->second == 1) {
        const auto next = successors.find(l.predecessor);
        if (next != successors.end()) {
            std::erase(next->second, l.successor);
            if (next->second.empty())
                successors.erase(next);
        }
    }
    drop(pairs, key(l.predecessor, l.successor));
    drop(byBar, l.predecessor);
    if (l.successor != l.predecessor)
        drop(byBar, l.successor);
}

void Model::LinkIndex::clear()
{
    pairs.clear();
    byBar.clear();
    successors.clear();
}

std::int32_t Model::LinkIndex::linksOf(std::int32_t nr) const
{
    const auto it = byBar.find(nr);
    return it == byBar.end() ? 0 : it->second;
}

void Model::clearLinks()
{
    links_.clear();
    linkIndex_.clear();
}

void Model::setLinks(std::vector<Link> links)
{
    links_ = std::move(links);
    linkIndex_.clear();
    for (const Link& l : links_)
        linkIndex_.add(l);
}

// Removes the matching links from the list and the index together. std::erase_if asks about each
// link once, so each removed link is also taken off the index once.
template <class Pred>
void Model::eraseLinks(Pred matches)
{
    std::erase_if(links_, [&](const Link& l) {
        if (!matches(l))
            return false;
        linkIndex_.remove(l);
        return true;
    });
}

// Asks the index first and so saves the search through the list when there is no such link. Type,
// lag and kind may be changed through the pointer; changing the bar numbers would put the index
// out of step.
Link* Model::findLink(std::int32_t pred, std::int32_t succ)
{
    if (!linkIndex_.has(pred, succ))
        return nullptr;
    auto it = std::find_if(links_.begin(), links_.end(),
                           [&](const Link& l) { return l.predecessor == pred && l.successor == succ; });
    return it == links_.end() ? nullptr : &*it;
}

std::int32_t Model::AddBeziehung(std::int32_t pred, std::int32_t succ, std::int32_t type, std::int32_t lag,
                                 std::int32_t kind, std::int32_t)
{
    // The values are checked at full width, before they are narrowed to 16 bits below. There can
    // be one link per pair and direction; a second one is refused with 0.
    if (!find(pred) || !find(succ) || !isLinkType(type) || !isKind(kind) || !inLagRange(lag))
        return 0;
    if (linkIndex_.has(pred, succ))
        return 0;
    links_.push_back(Link{succ, pred, std::int16_t(type), std::int16_t(lag), std::int16_t(kind)});
    linkIndex_.add(links_.back());
    notifyLinks();
    return 1;
}

std::int32_t Model::EditBeziehung(std::int32_t pred, std::int32_t succ, std::int32_t type, std::int32_t lag,
                                  std::int32_t kind, std::int32_t what)
{
    // what chooses the values to set: 1 the type, 2 the lag, 4 the calendar, 3 all three. Only
    // chosen values are checked, and a bad one gives -1 even if the link does not exist.
    const bool setType = what == 1 || what == 3, setLag = what == 2 || what == 3, setKind = what == 3 || what == 4;
    if ((setType && !isLinkType(type)) || (setLag && !inLagRange(lag)) || (setKind && !isKind(kind)))
        return -1;
    Link* l = findLink(pred, succ);
    if (!l || !(setType || setLag || setKind))
        return 0;
    if (setType)
        l->type = std::int16_t(type);
    if (setLag)
        l->lag = std::int16_t(lag);
    if (setKind)
        l->kind = std::int16_t(kind);
    notifyLinks();
    return 1;
}

// Takes the successor first, the other way round from AddBeziehung. Returns 1 and notifies even if
// there was no such link.
std::int32_t Model::RemoveBeziehung(std::int32_t succ, std::int32_t pred)
{
    if (linkIndex_.has(pred, succ))
        eraseLinks([&](const Link& l) { return l.predecessor == pred && l.successor == succ; });
    notifyLinks();
    return 1;
}

void Model::RemoveAllBeziehungen()
{
    clearLinks();
    notifyLinks();
}

// Reports the successor bar of the link at a position in the list. -1 is a position outside it, 0
// a link without a successor number, -3 a number without a bar; the arguments are filled in only
// when 1 is returned.
std::int32_t Model::GetTaskData2Link(std::int32_t index, std::int32_t& nr, std::int32_t& row, Day& fBd, Day& fEd,
                                     Day& sBd, Day& sEd, std::int32_t& dauer, std::int32_t& reserved) const
{
    if (index < 0 || std::size_t(index) >= links_.size())
        return -1;
    const Link& l = links_[std::size_t(index)];
    if (l.successor <= 0)
        return 0;
    const Task* t = find(l.successor);
    if (!t)
        return -3;
    nr = t->nr;
    row = t->row;
    fBd = t->start();
    fEd = t->end();
    sBd = t->latestStart;
    sEd = t->latestEnd;
    dauer = t->dauer();
    reserved = 0;
    return 1;
}

std::string Model::GetVorg2Task(std::int32_t nr) const
{
    std::string out;
    for (const Link& l : links_) {
        if (l.successor != nr || l.predecessor == -1)
            continue;
        // Only numbers and lags that fit the fixed fields enter the chart;
        // a predecessor number outside them (an absent bar from a buffer)
        // is left out rather than written into the next field.
        if (l.predecessor < 0 || l.predecessor > kMaxTaskNr || !inLagRange(l.lag))
            continue;
        // Each link takes a fixed width: the mark, 6 digits of predecessor, 1 of type, 3 of lag
        // and 1 of calendar. Predecessor 12 with a lag of 5 calendar days gives 000012, the type,
        // 005 and 2.
        char buf[40];
        std::snprintf(buf, sizeof buf, "\x16%06d%d%03d%d", int(l.predecessor), int(l.type), int(l.lag),
                      int(l.kind));
        out += buf;
    }
    return out;
}

// LinksBuffer: "V001", then 19 bytes per link: 0x16, successor (i32),
// predecessor (i32), type (i16), lag (i16), calendar kind (i16) and 4 bytes
// the chart does not write; then 10 bytes the chart does not write either.
namespace {
constexpr std::size_t kLinkRecord = 19;
constexpr std::size_t kLinksSlack = 10;
constexpr std::uint8_t kLinkMark = 0x16;
} // namespace

std::int32_t Model::GetLinksBufferSize() const
{
    // Two links need 2 * 19 + 4 + 10 = 52 bytes.
    return links_.empty() ? 0 : std::int32_t(kLinkRecord * links_.size() + 4 + kLinksSlack);
}

namespace {
// Bytes 0-14 of a link's record in the links buffer: mark, successor,
// predecessor (4 bytes each), type, lag, calendar kind (2 bytes each);
// bytes 15-18 stay as the caller's array has them (0).
void linkSatz(const Link& l, std::uint8_t* r)
{
    // Lowest byte first, whatever the machine's own byte order is.
    auto put = [r](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            r[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    r[0] = kLinkMark;
    put(1, std::uint32_t(l.successor), 4);
    put(5, std::uint32_t(l.predecessor), 4);
    put(9, std::uint16_t(l.type), 2);
    put(11, std::uint16_t(l.lag), 2);
    put(13, std::uint16_t(l.kind), 2);
}
} // namespace

std::int32_t Model::GetLinks(std::vector<std::uint8_t>* array) const
{
    if (!array)
        return 0;
    // An array that is too small has its own result, 0xFFFF, apart from the 0 for no array.
    // Without links the size needed is 0, and the array is left untouched.
    if (array->size() < std::size_t(GetLinksBufferSize()))
        return 0xFFFF;
    if (links_.empty())
        return 1;
    auto& b = *array;
    detail::putVersion(b);
    std::size_t at = 4;
    for (const Link& l : links_) {
        linkSatz(l, b.data() + at);
        at += kLinkRecord;
    }
    return 1;
}

// Compares without building a whole buffer. The bytes GetLinks leaves alone have to be 0 in the
// data, both within the records and in the slack. Without links the answer is false.
bool Model::LinksBufferEquals(const std::uint8_t* data, std::size_t size) const
{
    if (links_.empty() || !data || size != std::size_t(GetLinksBufferSize()))
        return false;
    if (data[0] != 'V' || data[1] != '0' || data[2] != '0' || data[3] != '1')
        return false;
    std::size_t at = 4;
    std::uint8_t r[kLinkRecord] = {};
    for (const Link& l : links_) {
        linkSatz(l, r);
        if (std::memcmp(data + at, r, kLinkRecord) != 0)
            return false;
        at += kLinkRecord;
    }
    for (; at < size; ++at)
        if (data[at] != 0)
            return false;
    return true;
}

std::int32_t Model::SetLinks(const std::vector<std::uint8_t>* array, std::int32_t recalc)
{
    if (!array || !detail::hasVersion(*array))
        return 0;
    const auto& b = *array;
    // Links are gathered aside, so a refused buffer leaves the present ones as they are.
    std::vector<Link> read;
    std::size_t at = 4;
    // Reading ends at the first byte that is not a mark, normally the slack. A buffer without
    // records is valid and removes all links. Whether the bars exist is not checked here.
    while (at < b.size() && b[at] == kLinkMark) {
        if (b.size() - at < kLinkRecord)
            return 0;  // a cut record
        Link l{detail::getI32(b, at + 1), detail::getI32(b, at + 5), detail::getI16(b, at + 9),
               detail::getI16(b, at + 11), detail::getI16(b, at + 13)};
        // Values this chart cannot have written mean a damaged buffer.
        if (!isLinkType(l.type) || !isKind(l.kind) || !inLagRange(l.lag) || l.successor > kMaxTaskNr ||
            l.predecessor > kMaxTaskNr || l.predecessor < -1)
            return 0;
        read.push_back(l);
        at += kLinkRecord;
    }
    setLinks(std::move(read));
    notifyLinks();
    if (recalc)
        RecalcBeziehungen(0);
    return 1;
}

// ---- drawing objects --------------------------------------------------------------------

std::int32_t Model::RemoveDrawingObject(std::int32_t id)
{
    // Like the members that follow, this passes the call on to the drawing objects and notifies
    // even when the result says that nothing was changed.
    const std::int32_t r = drawing_.RemoveDrawingObject(id);
    notify();
    return r;
}

void Model::RemoveAllDrawingObjects()
{
    drawing_.RemoveAllDrawingObjects();
    notify();
}

std::int32_t Model::EditDrawingObject(std::int32_t id, std::int32_t fill, std::int32_t frame, std::int16_t strength,
                                      const std::string& text, std::int16_t showFill, std::int16_t showFrame)
{
    // The object is redrawn whatever AutoRedraw says.
    const std::int32_t r = drawing_.EditDrawingObject(id, fill, frame, strength, text, showFill, showFrame);
    notify(true);
    return r;
}

std::int32_t Model::SetDrawingObjectZOrder(std::int32_t id, std::int32_t order)
{
    const std::int32_t r = drawing_.SetDrawingObjectZOrder(id, order);
    notify();
    return r;
}

std::int32_t Model::SetDrawingObjectPos(std::int32_t id, std::int32_t pos)
{
    const std::int32_t r = drawing_.SetDrawingObjectPos(id, pos);
    notify();
    return r;
}

std::int32_t Model::SetImage(std::int32_t id, const std::string& fileName)
{
    const std::int32_t r = drawing_.SetImage(id, fileName);
    notify();
    return r;
}

std::int32_t Model::SetTextAttribute(std::int32_t id, const std::string& name, std::int16_t size,
                                     std::int32_t colour, std::int16_t bold, std::int16_t underline,
                                     std::int16_t italic)
{
    const std::int32_t r = drawing_.SetTextAttribute(id, name, size, colour, bold, underline, italic);
    notify();
    return r;
}

std::int32_t Model::SetDrawingObjects(const std::vector<std::uint8_t>* array)
{
    const std::int32_t r = drawing_.SetDrawingObjects(array);
    notify();
    return r;
}

// ---- overlap marks -------------------------------------------------------------------------

void Model::SetOverlapMarks(std::int32_t colour, std::int32_t pattern)
{
    const std::int16_t muster = (pattern < 0 || pattern > 7) ? 1 : std::int16_t(pattern);
    // The marks are worked out anew from the bars as they stand now, and the earlier ones are
    // dropped.
    marks_.clear();
    std::vector<const Task*> order;
    order.reserve(tasks_.size());
    for (const auto& t : tasks_)
        order.push_back(&t);
    // Sorted by row and then by start, so the bars of a row lie together and the inner loop can
    // stop early.
    std::stable_sort(order.begin(), order.end(), [](const Task* a, const Task* b) {
        return a->row != b->row ? a->row < b->row : a->start() < b->start();
    });
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && order[j]->row == order[i]->row)
            ++j;
        // Each bar is compared with the later ones of its row. Bars on days 10 to 20 and 15 to 25
        // give a mark from 15 to 20. Bars whose names are equal apart from case are not marked
        // against each other.
        for (std::size_t b = i; b < j; ++b) {
            const Day bStart = order[b]->start(), bEnd = order[b]->end();
            const std::string bName = base::LCase(order[b]->bezeichnung);
            for (std::size_t l = b + 1; l < j; ++l) {
                const Day lStart = order[l]->start();
                if (lStart > bEnd)
                    break;  // sorted by start: no later bar starts inside B
                if (lStart < bStart || base::LCase(order[l]->bezeichnung) == bName)
                    continue;
                marks_.push_back(
                    OverlapMark{order[b]->row, lStart, std::min(bEnd, order[l]->end()), colour, muster});
            }
        }
        i = j;
    }
    notify();
}

} // namespace plantrel
