// The project model and its XML exchange file (libxml2 tree, saved beside
// the target and renamed).
#include "platform/msproject/MSProject.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <utility>

namespace msproject {
namespace {

// Declared on the root as default namespace and passed to child() for each element, so the
// elements carry no prefix.
constexpr const char* kNamespace = "http://schemas.microsoft.com/project";
// This value has to agree with the working times buildDocument() writes, 08:00 to 12:00 and 13:00
// to 17:00, and with the 08:00 and 17:00 stamps on dates. Changing it alone would make durations
// and calendars contradict each other. The lag unit below follows from it: 8 * 60 * 10 = 4800 per
// day.
constexpr std::int32_t kHoursPerDay = 8;
// Lags count in tenths of minutes.
constexpr std::int32_t kLagUnitsPerDay = kHoursPerDay * 60 * 10;
// Resource id of work that no resource does.
constexpr std::int32_t kNoResource = -65535;
// A task's days are walked one by one; this bounds a walk over gaps.
constexpr std::int32_t kMaxScheduleDays = 400000;

// Strips blanks and tabs only; line ends stay and make the callers' parsing fail. Text of nothing
// but blanks gives an empty string.
std::string trim(const std::string& s)
{
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A whole number, optional sign, nothing but blanks around; 13 otherwise.
std::int32_t wholeNumber(const std::string& text, const std::string& what)
{
    std::string t = trim(text);
    const char* b = t.data();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over by hand.
    if (!t.empty() && t[0] == '+')
        ++b;
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
    // Three ways to fail: nothing there, no number or one beyond 32 bits, and characters left
    // over. "12x" stops at the x, so p is not at the end. The message quotes the text as it was
    // passed, before trimming.
    if (t.empty() || ec != std::errc() || p != t.data() + t.size())
        base::raiseError(13, what + " '" + text + "'");
    return v;
}

std::string isoDate(DayIndex d, const char* time)
{
    // Day 0 is 1 January 1970, the epoch of sys_days, so isoDate(0, "08:00:00") gives
    // "1970-01-01T08:00:00". The time is appended as given, without a time zone.
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{d}}};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%s", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()),
                  time);
    return buf;
}

// An XML duration in hours alone: 40 gives "PT40H0M0S". Days are avoided because a working day
// here is 8 hours, while a day in an XML duration is 24.
std::string hours(std::int64_t h) { return "PT" + std::to_string(h) + "H0M0S"; }

// Week day 1 (Sunday) .. 7 (Saturday).
int weekDay(DayIndex d)
{
    // c_encoding() counts from 0 for Sunday, hence the 1 added. Day 0 was a Thursday: 4 + 1 = 5.
    // Callers subtract 1 again to index the array of seven days.
    return int(std::chrono::weekday{std::chrono::sys_days{std::chrono::days{d}}}.c_encoding()) + 1;
}

// The length of the well-formed UTF-8 character at s[i] (no overlong
// forms, no surrogates, nothing above U+10FFFF) and its code point; 0 when
// the bytes there are none.
std::size_t utf8At(const std::string& s, std::size_t i, char32_t& cp)
{
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // The lead byte sets the length. C0 and C1 could only begin overlong forms and F5 upwards only
    // values above U+10FFFF, so they count as no lead byte, as do the continuation bytes 80 to BF.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    // The mask keeps the payload bits of the lead byte, and each continuation byte adds six more.
    // "ü" is C3 BC: C3 & 1F = 3, then 3 << 6 | 3C = FC. When the function returns 0, cp may hold a
    // half-built value that must not be used.
    cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The smallest code point that needs n bytes. E0 80 80 has the right shape but decodes to 0,
    // below 0x800, and is refused as overlong.
    const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// A text as XML 1.0 can hold it, so that the file is well-formed whatever
// the caller passed. Texts are UTF-8; a byte that starts no UTF-8 character
// is an ANSI character of the records the text came from (Windows-1252), and
// one that code page leaves undefined becomes U+FFFD, as do the
// non-characters U+FFFE and U+FFFF. Control characters other than tab and
// line ends have no place in XML 1.0: they are left out.
std::string xmlText(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        std::size_t n = utf8At(s, i, cp);
        // Only one byte is consumed as an ANSI character, and the next one is examined afresh. The
        // bytes FC 62 thus become "ü" and "b", and a valid character after a stray byte is not
        // lost.
        if (n == 0) {
            cp = base::ansiToUnicode(static_cast<unsigned char>(s[i]), base::CodePage::Windows1252);
            // The characters Windows-1252 does define for the bytes 80 to 9F have code points
            // outside this range, the euro sign U+20AC for 80 for example. A result inside it
            // therefore means the byte had no character.
            if (cp >= 0x80 && cp <= 0x9F)
                cp = 0xFFFD; // undefined in the code page
            n = 1;
        }
        i += n;
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
            continue;
        if (cp == 0xFFFE || cp == 0xFFFF)
            cp = 0xFFFD;
        out += base::fromCodePoints(std::u32string_view(&cp, 1));
    }
    return out;
}

// Adds an element at the end of parent, so the order of calls is the order in the file. An empty
// value gives an element without text, which is how the containers are made.
xmlNodePtr child(xmlNodePtr parent, xmlNsPtr ns, const char* name, const std::string& value = {})
{
    // xmlNewTextChild escapes markup characters such as & and <, which xmlNewChild would not do
    // for an ampersand. The temporary string from xmlText() lives until the call returns, and
    // libxml2 copies the content.
    return xmlNewTextChild(parent, ns, BAD_CAST name, value.empty() ? nullptr : BAD_CAST xmlText(value).c_str());
}
xmlNodePtr child(xmlNodePtr parent, xmlNsPtr ns, const char* name, std::int64_t value)
{
    return child(parent, ns, name, std::to_string(value));
}

// The days of a task from its start: working or not, up to its finish.
struct Schedule {
    // For a task of no length start and finish are the same day and days stays empty. For a
    // summary task buildDocument() overwrites both dates and empties days.
    DayIndex start = 0;
    DayIndex finish = 0;                  // last working day
    std::vector<std::pair<DayIndex, bool>> days;  // every day start..finish
};

// Lays the duration out over the calendar, one entry per day. Three days from a Friday in a Monday
// to Friday week give Friday true, Saturday and Sunday false, Monday and Tuesday true, with the
// finish on Tuesday. Predecessor links do not move the dates; a task without a start of its own
// begins at fallbackStart.
Schedule schedule(const Task& t, DayIndex fallbackStart, const std::array<bool, 7>& working)
{
    Schedule s;
    DayIndex d = t.hasStart() ? t.start() : fallbackStart;
    // In a calendar without any working day each day counts as one. Otherwise no day would ever
    // use up the duration, and the walk would run to its bound.
    bool anyWorking = std::find(working.begin(), working.end(), true) != working.end();
    auto workDay = [&](DayIndex day) { return !anyWorking || working[std::size_t(weekDay(day) - 1)]; };
    // The two dates of a split are themselves worked; the gap is what lies strictly between them.
    // A split from the 5th to the 8th interrupts the 6th and 7th.
    auto inGap = [&](DayIndex day) {
        for (const auto& [a, b] : t.splits())
            if (day > a && day < b)
                return true;
        return false;
    };
    // Moves a start on a free day to the next working day. With at least one working day in the
    // week, six steps are enough, so the guard of seven is never what ends the loop.
    for (int guard = 0; !workDay(d) && guard < 7; ++guard)
        ++d;
    s.start = s.finish = d;
    std::int32_t rest = t.durationDays();
    for (std::int32_t n = 0; rest > 0 && n < kMaxScheduleDays; ++n, ++d) {
        bool work = workDay(d) && !inGap(d);
        // Free days and gap days are recorded too, with false, because the assignment data is
        // written for each day from start to finish. Only worked days lower rest and move finish,
        // so the last entry is a worked day unless the walk reached its bound.
        s.days.emplace_back(d, work);
        if (work) {
            --rest;
            s.finish = d;
        }
    }
    return s;
}

} // namespace

DayIndex parseDate(const std::string& text)
{
    // Takes dd.mm.yyyy with blanks around it. The length check asks for leading zeros: "1.1.2024"
    // has 8 characters and is refused.
    std::string t = trim(text);
    unsigned dd = 0, mm = 0;
    int yy = 0;
    char tail = 0;
    // The result must be exactly 3 conversions: fewer means a part is no number, and 4 means the
    // extra %c found a character behind the year.
    if (t.size() != 10 || t[2] != '.' || t[5] != '.' ||
        std::sscanf(t.c_str(), "%2u.%2u.%4d%c", &dd, &mm, &yy, &tail) != 3)
        base::raiseError(13, "date '" + text + "'");
    std::chrono::year_month_day ymd{std::chrono::year{yy}, std::chrono::month{mm}, std::chrono::day{dd}};
    // Catches days the calendar does not have, such as 29.02.2023, which pass the check of the
    // shape.
    if (!ymd.ok())
        base::raiseError(13, "date '" + text + "'");
    // The count is of days since 1 January 1970, so "02.01.1970" gives 1. isoDate() and weekDay()
    // rely on the same epoch.
    return DayIndex(std::chrono::sys_days{ymd}.time_since_epoch().count());
}

// ------------------------------------------------------------------ Task

Task::Task(Project& project, std::int32_t uid, std::string name)
    : project_(project), uid_(uid), name_(std::move(name))
{
}

void Task::setCalendar(const std::string& name)
{
    // The name is checked here, since buildDocument() later uses it to index the calendar list
    // without another check. The task keeps the name, not a pointer.
    if (!project_.findCalendar(name))
        base::raiseError(5, "calendar '" + name + "'");
    calendar_ = name;
}

void Task::setStart(const std::string& date)
{
    // The date is parsed before anything is set, so a bad text leaves the task unchanged.
    // hasStart_ is needed because day 0 is a valid date and cannot stand for "not set".
    start_ = parseDate(date);
    hasStart_ = true;
}

void Task::setDuration(const std::string& text)
{
    std::string t = trim(text);
    // Whole days with an optional d or D: "5", "5d" and "5 d" all give 5, as wholeNumber() trims
    // the blank left before the letter. A lone "d" becomes empty and raises 13.
    if (!t.empty() && (t.back() == 'd' || t.back() == 'D'))
        t.pop_back();
    std::int32_t days = wholeNumber(t, "duration");
    if (days < 0)
        base::raiseError(13, "duration '" + text + "'");
    duration_ = days;
    // Zero is a valid duration and makes the task a milestone, so the flag is what tells it from a
    // duration never set, which is written as estimated.
    hasDuration_ = true;
}

void Task::Split(const std::string& start, const std::string& end)
{
    DayIndex a = parseDate(start), b = parseDate(end);
    // The second date is the day work resumes and must be later than the first. Two adjacent days
    // are accepted, but no day lies between them, so nothing is interrupted.
    if (b <= a)
        base::raiseError(5, "split " + start + " - " + end);
    splits_.emplace_back(a, b);
    std::sort(splits_.begin(), splits_.end());
}

namespace {
// Turns a field id into the slot 0 to 7 that both texts_ and kFieldText use. An unknown id raises
// 5, so SetField() and field() never index out of range. raiseError() must not return, as nothing
// follows it here.
std::size_t textIndex(std::int32_t fieldId)
{
    for (std::size_t i = 0; i < 8; ++i)
        if (kFieldText[i] == fieldId)
            return i;
    base::raiseError(5, "field " + std::to_string(fieldId));
}
} // namespace

void Task::SetField(std::int32_t fieldId, const std::string& value) { texts_[textIndex(fieldId)] = value; }

std::string Task::field(std::int32_t fieldId) const { return texts_[textIndex(fieldId)]; }

void Task::LinkPredecessors(const Task& pred, std::int16_t type, const std::string& lag)
{
    // Tasks are linked by uid, which is unique only within one project, so a task of another
    // project is refused, as is the task itself.
    if (&pred.project_ != &project_ || &pred == this)
        base::raiseError(5, "link to task " + std::to_string(uid_));
    // This relies on the link type constants being consecutive, with kFinishFinish the lowest and
    // kStartStart the highest.
    if (type < kFinishFinish || type > kStartStart)
        base::raiseError(5, "link type " + std::to_string(type));
    // The lag is in whole days and may be negative. It is parsed before the links are touched, so
    // a bad text leaves an existing link as it was.
    std::int32_t days = wholeNumber(lag, "lag");
    // There is at most one link per predecessor: a second call replaces the type and lag of the
    // first instead of adding an entry.
    for (PredecessorLink& l : links_)
        if (l.predecessorUid == pred.uid_) {
            l = {pred.uid_, type, days};
            return;
        }
    links_.push_back({pred.uid_, type, days});
}

void Task::OutlineIndent()
{
    std::int32_t pos = project_.positionOf(*this);
    if (pos <= 1)
        return;  // the first task has nothing to be indented below
    // A task goes at most one level below the one before it. After a task on level 1 the first
    // call moves a task from 1 to 2, and a second call leaves it there: min(3, 2) = 2. The tasks
    // after it keep their levels.
    level_ = std::min(level_ + 1, project_.task(pos - 1)->level_ + 1);
}

// --------------------------------------------------------------- Project

Project::Project()
{
    // Standard must stay the first calendar: buildDocument() gives it UID 1, names that UID as the
    // project's calendar and looks up "Standard" for tasks without their own. Week days 2 to 6 are
    // Monday to Friday, at index 1 to 5.
    Calendar standard{"Standard", {}};
    for (int d = 2; d <= 6; ++d)
        standard.working[std::size_t(d - 1)] = true;
    calendars_.push_back(standard);
}

Project::~Project() = default;

void Project::setProjectStart(const std::string& date)
{
    start_ = parseDate(date);
    hasStart_ = true;
}

void Project::setProjectFinish(const std::string& date)
{
    finish_ = parseDate(date);
    hasFinish_ = true;
}

std::string Project::baseCalendarName(std::int32_t index) const
{
    // Positions count from 1 to baseCalendarCount(), and anything else raises 5.
    if (index < 1 || index > baseCalendarCount())
        base::raiseError(5, "base calendar " + std::to_string(index));
    return calendars_[std::size_t(index - 1)].name;
}

// Names are compared exactly, upper and lower case included. The pointer leads into calendars_, so
// do not keep it while calendars are added.
const Project::Calendar* Project::findCalendar(const std::string& name) const
{
    for (const Calendar& c : calendars_)
        if (c.name == name)
            return &c;
    return nullptr;
}

Project::Calendar* Project::findCalendar(const std::string& name)
{
    // The search is written once, in the const overload. Casting the const away is valid because
    // this overload is called on a project that is not const.
    return const_cast<Calendar*>(std::as_const(*this).findCalendar(name));
}

const std::array<bool, 7>& Project::workingDays(const std::string& calendar) const
{
    const Calendar* c = findCalendar(calendar);
    if (!c)
        base::raiseError(5, "calendar '" + calendar + "'");
    return c->working;
}

Task& Project::addTask(const std::string& name, std::int32_t position)
{
    // The position may be one past the last task, which appends. The check comes before nextUid_
    // is used, so a refused call consumes no uid.
    if (position < 1 || position > taskCount() + 1)
        base::raiseError(5, "task position " + std::to_string(position));
    std::unique_ptr<Task> t(new Task(*this, nextUid_++, name));
    Task& ref = *t;
    // The tasks are held by pointer, so inserting one shifts the positions of those behind it but
    // not their addresses. References returned earlier stay valid, and so do links, which use the
    // uid.
    tasks_.insert(tasks_.begin() + (position - 1), std::move(t));
    return ref;
}

Task* Project::task(std::int32_t position)
{
    // An out-of-range position gives a null pointer here rather than an error, unlike the calendar
    // functions.
    return position >= 1 && position <= taskCount() ? tasks_[std::size_t(position - 1)].get() : nullptr;
}

const Task* Project::task(std::int32_t position) const
{
    return position >= 1 && position <= taskCount() ? tasks_[std::size_t(position - 1)].get() : nullptr;
}

std::int32_t Project::positionOf(const Task& t) const
{
    // Compares addresses, not names or uids. The result counts from 1; 0 means the task is not in
    // this project, which OutlineIndent() treats like the first task.
    for (std::size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].get() == &t)
            return std::int32_t(i + 1);
    return 0;
}

namespace {

// xmlFreeDoc() frees the document with all nodes hanging on it, so the tree is released also when
// an exception leaves buildDocument() halfway.
struct DocDeleter {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

} // namespace

// The document: project data, calendars, tasks, assignments, in the order
// the exchange schema sets.
static Doc buildDocument(const Project& p, const std::vector<std::pair<std::string, std::array<bool, 7>>>& calendars)
{
    Doc doc(xmlNewDoc(BAD_CAST "1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "Project");
    xmlNsPtr ns = xmlNewNs(root, BAD_CAST kNamespace, nullptr);
    // xmlNewNs() only declares the namespace on the root; this call puts the root element itself
    // into it.
    xmlSetNs(root, ns);
    xmlDocSetRootElement(doc.get(), root);

    // UIDs are places in the calendar list counted from 1, and the Calendars section below numbers
    // them the same way. The two must stay in step, or tasks point to the wrong calendar.
    auto calendarUid = [&](const std::string& name) -> std::int32_t {
        for (std::size_t i = 0; i < calendars.size(); ++i)
            if (calendars[i].first == name)
                return std::int32_t(i + 1);
        return -1;
    };

    // Schedules first: summary tasks span their subtasks.
    const std::int32_t n = p.taskCount();
    // One entry more than there are tasks, so that the index equals the position; entry 0 is
    // unused.
    std::vector<Schedule> plans(std::size_t(n) + 1);
    std::vector<bool> summary(std::size_t(n) + 1, false);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Task& t = *p.task(i);
        const std::string cal = t.calendar().empty() ? "Standard" : t.calendar();
        plans[std::size_t(i)] = schedule(t, p.projectStart(), calendars[std::size_t(calendarUid(cal) - 1)].second);
        // A task is a summary when the very next one is on a deeper level.
        if (i < n && p.task(i + 1)->OutlineLevel() > t.OutlineLevel())
            summary[std::size_t(i)] = true;
    }
    // Runs from the last task to the first, so that an inner summary already has its final dates
    // when an outer one reads them.
    for (std::int32_t i = n; i >= 1; --i) {
        if (!summary[std::size_t(i)])
            continue;
        Schedule& s = plans[std::size_t(i)];
        // The first subtask replaces the summary's own dates and the others widen them, so a start
        // or duration set on a summary does not affect its span. The subtasks end at the first
        // task that is not on a deeper level.
        bool first = true;
        for (std::int32_t j = i + 1; j <= n && p.task(j)->OutlineLevel() > p.task(i)->OutlineLevel(); ++j) {
            const Schedule& c = plans[std::size_t(j)];
            s.start = first ? c.start : std::min(s.start, c.start);
            s.finish = first ? c.finish : std::max(s.finish, c.finish);
            first = false;
        }
        // The day list was made from the summary's own duration and no longer fits the new dates.
        s.days.clear();
    }

    DayIndex start = p.projectStart(), finish = p.projectFinish();
    // The project's finish date is only ever moved later, when a task ends after it.
    for (std::int32_t i = 1; i <= n; ++i)
        finish = std::max(finish, plans[std::size_t(i)].finish);

    child(root, ns, "SaveVersion", 12);
    child(root, ns, "Name", p.Name);
    child(root, ns, "Title", p.Name);
    child(root, ns, "ScheduleFromStart", 1);
    child(root, ns, "StartDate", isoDate(start, "08:00:00"));
    child(root, ns, "FinishDate", isoDate(finish, "17:00:00"));
    child(root, ns, "CalendarUID", 1);
    child(root, ns, "DefaultStartTime", "08:00:00");
    child(root, ns, "DefaultFinishTime", "17:00:00");
    child(root, ns, "MinutesPerDay", kHoursPerDay * 60);
    child(root, ns, "MinutesPerWeek", kHoursPerDay * 60 * 5);
    child(root, ns, "DaysPerMonth", 20);
    child(root, ns, "DurationFormat", p.DefaultDurationUnits);

    xmlNodePtr attrs = child(root, ns, "ExtendedAttributes");
    // Declares the eight text fields once for the project as Text1 to Text8. The tasks below refer
    // to them by the same FieldID values.
    for (int i = 0; i < 8; ++i) {
        xmlNodePtr a = child(attrs, ns, "ExtendedAttribute");
        child(a, ns, "FieldID", kFieldText[i]);
        child(a, ns, "FieldName", "Text" + std::to_string(i + 1));
    }

    xmlNodePtr cals = child(root, ns, "Calendars");
    for (std::size_t c = 0; c < calendars.size(); ++c) {
        xmlNodePtr cal = child(cals, ns, "Calendar");
        child(cal, ns, "UID", std::int64_t(c + 1));
        child(cal, ns, "Name", calendars[c].first);
        child(cal, ns, "IsBaseCalendar", 1);
        child(cal, ns, "BaseCalendarUID", -1);
        xmlNodePtr days = child(cal, ns, "WeekDays");
        for (int d = 1; d <= 7; ++d) {
            xmlNodePtr wd = child(days, ns, "WeekDay");
            bool working = calendars[c].second[std::size_t(d - 1)];
            child(wd, ns, "DayType", d);
            child(wd, ns, "DayWorking", working ? 1 : 0);
            if (working) {
                xmlNodePtr times = child(wd, ns, "WorkingTimes");
                // The two spans make 4 + 4 = 8 hours, the day length all durations are computed
                // with. A free day gets no WorkingTimes at all.
                for (auto [from, to] : {std::pair{"08:00:00", "12:00:00"}, std::pair{"13:00:00", "17:00:00"}}) {
                    xmlNodePtr wt = child(times, ns, "WorkingTime");
                    child(wt, ns, "FromTime", from);
                    child(wt, ns, "ToTime", to);
                }
            }
        }
    }

    xmlNodePtr tasks = child(root, ns, "Tasks");
    std::vector<std::int32_t> outline;  // outline number parts by level
    for (std::int32_t i = 1; i <= n; ++i) {
        const Task& t = *p.task(i);
        const Schedule& s = plans[std::size_t(i)];
        const bool isSummary = summary[std::size_t(i)];
        const bool milestone = !isSummary && t.hasDuration() && t.durationDays() == 0;
        // One counter per level. Shrinking the list drops the deeper counters, so numbering below
        // the next task starts at 1 again. Levels 1, 2, 2, 1 give "1", "1.1", "1.2" and "2". The
        // level must be at least 1, or back() would be called on an empty list.
        outline.resize(std::size_t(t.OutlineLevel()), 0);
        ++outline.back();
        std::string number;
        for (std::int32_t part : outline)
            number += (number.empty() ? "" : ".") + std::to_string(part);

        xmlNodePtr x = child(tasks, ns, "Task");
        child(x, ns, "UID", t.uid());
        child(x, ns, "ID", i);
        child(x, ns, "Name", t.name());
        child(x, ns, "Type", 0);
        child(x, ns, "IsNull", 0);
        child(x, ns, "OutlineNumber", number);
        child(x, ns, "OutlineLevel", t.OutlineLevel());
        child(x, ns, "Start", isoDate(s.start, "08:00:00"));
        // A milestone ends at the moment it starts, 08:00; with the usual 17:00 it would seem to
        // last a day.
        child(x, ns, "Finish", milestone ? isoDate(s.start, "08:00:00") : isoDate(s.finish, "17:00:00"));
        // For a summary the span counts both ends: from day 10 to day 14 are 5 days, written as 40
        // hours. Other tasks write their own duration.
        std::int64_t days = isSummary ? std::int64_t(s.finish - s.start + 1) : t.durationDays();
        child(x, ns, "Duration", hours(days * kHoursPerDay));
        child(x, ns, "DurationFormat", p.DefaultDurationUnits);
        child(x, ns, "Estimated", !t.hasDuration() && !isSummary ? 1 : 0);
        child(x, ns, "Milestone", milestone ? 1 : 0);
        child(x, ns, "Summary", isSummary ? 1 : 0);
        // This test is the same as the one for ConstraintDate below, so a constraint and its date
        // are written together. The date is the one set on the task, while Start may be later: a
        // start set on a Saturday shows the following Monday in a Monday to Friday week.
        child(x, ns, "ConstraintType", t.hasStart() && !isSummary ? 4 : 0);
        child(x, ns, "CalendarUID", t.calendar().empty() ? -1 : calendarUid(t.calendar()));
        if (t.hasStart() && !isSummary)
            child(x, ns, "ConstraintDate", isoDate(t.start(), "08:00:00"));
        for (const PredecessorLink& l : t.predecessors()) {
            xmlNodePtr pl = child(x, ns, "PredecessorLink");
            child(pl, ns, "PredecessorUID", l.predecessorUid);
            child(pl, ns, "Type", l.type);
            child(pl, ns, "CrossProject", 0);
            // A lag of 2 days becomes 9600 tenths of minutes. The days are widened to 64 bits
            // first, as a large lag times 4800 would not fit into 32.
            child(pl, ns, "LinkLag", std::int64_t(l.lagDays) * kLagUnitsPerDay);
            child(pl, ns, "LagFormat", 7);
        }
        for (int f = 0; f < 8; ++f) {
            std::string v = t.field(kFieldText[f]);
            if (v.empty())
                continue;  // an empty text field is the default
            xmlNodePtr ea = child(x, ns, "ExtendedAttribute");
            child(ea, ns, "FieldID", kFieldText[f]);
            child(ea, ns, "Value", v);
        }
    }

    // Interruptions: daily work of an assignment without resource, 0 on
    // the days of each gap.
    xmlNodePtr assignments = child(root, ns, "Assignments");
    std::int32_t assignmentUid = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        const Task& t = *p.task(i);
        const Schedule& s = plans[std::size_t(i)];
        // Tasks without a split need no daily data. A split task of zero duration has no days and
        // is passed over too.
        if (t.splits().empty() || summary[std::size_t(i)] || s.days.empty())
            continue;
        ++assignmentUid;
        xmlNodePtr a = child(assignments, ns, "Assignment");
        child(a, ns, "UID", assignmentUid);
        child(a, ns, "TaskUID", t.uid());
        child(a, ns, "ResourceUID", kNoResource);
        child(a, ns, "Finish", isoDate(s.finish, "17:00:00"));
        child(a, ns, "RemainingWork", hours(std::int64_t(t.durationDays()) * kHoursPerDay));
        child(a, ns, "Start", isoDate(s.start, "08:00:00"));
        child(a, ns, "Units", 1);
        child(a, ns, "Work", hours(std::int64_t(t.durationDays()) * kHoursPerDay));
        // Writes each day from start to finish, with 0 hours for free days as well as for gaps.
        // The values add up to Work above, because schedule() marks as many worked days as the
        // duration has, unless its bound cut the walk short.
        for (const auto& [day, work] : s.days) {
            xmlNodePtr td = child(a, ns, "TimephasedData");
            child(td, ns, "Type", 1);
            child(td, ns, "UID", assignmentUid);
            child(td, ns, "Start", isoDate(day, "08:00:00"));
            child(td, ns, "Finish", isoDate(day, "17:00:00"));
            child(td, ns, "Unit", 2);
            child(td, ns, "Value", hours(work ? kHoursPerDay : 0));
        }
    }
    return doc;
}

// Keeps the project's order, which buildDocument() turns into calendar UIDs, and copies the names
// and weeks.
static std::vector<std::pair<std::string, std::array<bool, 7>>> calendarList(const Project& p)
{
    std::vector<std::pair<std::string, std::array<bool, 7>>> list;
    for (std::int32_t i = 1; i <= p.baseCalendarCount(); ++i) {
        std::string name = p.baseCalendarName(i);
        list.emplace_back(name, p.workingDays(name));
    }
    return list;
}

std::string Project::toXml() const
{
    Doc doc = buildDocument(*this, calendarList(*this));
    xmlChar* mem = nullptr;
    int size = 0;
    // Writes the tree as indented UTF-8 into memory that libxml2 allocates. It has to go back
    // through xmlFree(), after the bytes have been copied into the string.
    xmlDocDumpFormatMemoryEnc(doc.get(), &mem, &size, "UTF-8", 1);
    std::string out(reinterpret_cast<const char*>(mem), std::size_t(size));
    xmlFree(mem);
    return out;
}

void Project::save(const std::string& fileName) const
{
    // Every failure is reported as 75; the target stays as it was.
    if (files::tryWriteFileReplacing(fileName, toXml()) != 0)
        base::raiseError(75, "write " + fileName);
}

// ----------------------------------------------------------- Application

Application::Application() = default;
Application::~Application() = default;

Project& Application::addProject()
{
    // Projects are held by pointer, so the reference stays valid when more are added. The new
    // project does not become the active one here.
    projects_.push_back(std::make_unique<Project>());
    return *projects_.back();
}

Project& Application::ActiveProject()
{
    // Without an active project this raises 91, and so do the calendar functions below, which work
    // on the active project.
    if (!active_)
        base::raiseError(91, "ActiveProject");
    return *active_;
}

void Application::BaseCalendarCreate(const std::string& name, const std::string& copyOf)
{
    Project& p = ActiveProject();
    const Project::Calendar* from = p.findCalendar(copyOf);
    // Refuses an unknown source, an empty name and a name already taken. Names have to be unique
    // because tasks refer to calendars by name and the lookup returns the first match.
    if (!from || name.empty() || p.findCalendar(name))
        base::raiseError(5, "BaseCalendarCreate '" + name + "'");
    // from points into the list that is about to grow, so the week is copied before push_back()
    // can move the entries.
    Project::Calendar c{name, from->working};
    p.calendars_.push_back(c);
}

void Application::BaseCalendarEditDays(const std::string& name, std::int16_t weekDay, bool working)
{
    Project::Calendar* c = ActiveProject().findCalendar(name);
    // Week days run from 1, Sunday, to 7, Saturday, as in weekDay(). The change applies to all
    // tasks using the calendar, since schedules are computed anew each time the document is built.
    if (!c || weekDay < 1 || weekDay > 7)
        base::raiseError(5, "BaseCalendarEditDays '" + name + "'");
    c->working[std::size_t(weekDay - 1)] = working;
}

void Application::GanttBarFormat(std::int32_t taskPosition, std::int32_t textArgument, const std::string& field)
{
    // Accepts the arguments 12 to 16 and raises 5 for others, before anything is recorded.
    if (textArgument < 12 || textArgument > 16)
        base::raiseError(5, "GanttBarFormat argument " + std::to_string(textArgument));
    barTexts_.push_back({taskPosition, textArgument, field});
}

void Application::Quit(std::int16_t)
{
    // The active pointer is cleared before the projects are destroyed, so a later ActiveProject()
    // raises 91 instead of reaching a project that is gone. References to projects and tasks
    // handed out earlier are invalid after this.
    active_ = nullptr;
    projects_.clear();
}

} // namespace msproject
