// The planning program's project model as its automation shows it: an
// application with projects, base calendars and tasks, filled call by call
// in the order the program's own object model takes them, then saved as the
// planning program's XML exchange file (root Project, namespace
// http://schemas.microsoft.com/project), which the program opens.
//
// Values come as the automation takes them: dates as "dd.mm.yyyy" texts,
// durations as "<days>d", lags as plain day numbers. A text that does not
// read raises error 13; an unknown calendar, field or position raises 5.
//
// What the file holds:
// - the project's name, start and finish, durations in days
//   (DurationFormat 7), 8 working hours (08:00-12:00, 13:00-17:00) a day;
// - base calendars: "Standard" (Monday to Friday) and every calendar made
//   by BaseCalendarCreate with its working days;
// - per task, in position order: name as given, outline level and number,
//   summary flag (a task followed by a deeper one), calendar, start (a
//   start-no-earlier-than constraint, as setting Start does), duration,
//   finish, predecessor links (type, lag in days), Text1..Text8 as extended
//   attributes with the program's field ids;
// - interruptions (Split): the task gets an assignment without resource
//   whose daily timephased work is 0 on the days of each gap.
// Not held by the format: the bar-text placement of GanttBarFormat; the
// calls are kept (barTexts) but write nothing.
//
// Saving writes beside the target and renames over it: a failed save
// leaves no file (and an old target as it was).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace msproject {

// Field ids of the task text fields Text1 .. Text8.
inline constexpr std::int32_t kFieldText[8] = {188743731, 188743734, 188743737, 188743740,
                                               188743743, 188743746, 188743747, 188743748};
// Link types of LinkPredecessors.
inline constexpr std::int16_t kFinishFinish = 0;
inline constexpr std::int16_t kFinishStart = 1;
inline constexpr std::int16_t kStartFinish = 2;
inline constexpr std::int16_t kStartStart = 3;

class Project;

// A day as the file counts it (days since 1 January 1970).
using DayIndex = std::int32_t;
// "dd.mm.yyyy" (blanks around allowed) to a day; raises 13 otherwise.
DayIndex parseDate(const std::string& text);

struct PredecessorLink {
    std::int32_t predecessorUid = 0;
    std::int16_t type = kFinishStart;
    std::int32_t lagDays = 0;
};

class Task {
public:
    std::int32_t uid() const noexcept { return uid_; }
    const std::string& name() const noexcept { return name_; }
    // Calendar by name; an unknown one raises 5.
    void setCalendar(const std::string& name);
    const std::string& calendar() const noexcept { return calendar_; }
    void setStart(const std::string& date);
    // "<n>d" (also "<n>", blanks allowed); negative raises 13.
    void setDuration(const std::string& text);
    // An interruption from the last working day before it to the day work
    // resumes (both "dd.mm.yyyy"): the days strictly between do no work.
    // A resume day not after the first raises 5.
    void Split(const std::string& start, const std::string& end);
    // Text1..Text8 by field id (kFieldText); other ids raise 5.
    void SetField(std::int32_t fieldId, const std::string& value);
    std::string field(std::int32_t fieldId) const;
    // Links pred before this task; a second link from pred replaces the
    // first. A task of another project or itself raises 5.
    void LinkPredecessors(const Task& pred, std::int16_t type, const std::string& lag);
    const std::vector<PredecessorLink>& predecessors() const noexcept { return links_; }
    // Level 1 at first; OutlineIndent goes one deeper, at most one below
    // the task before (the first task stays at 1).
    std::int32_t OutlineLevel() const noexcept { return level_; }
    void OutlineIndent();

    bool hasStart() const noexcept { return hasStart_; }
    DayIndex start() const noexcept { return start_; }
    bool hasDuration() const noexcept { return hasDuration_; }
    std::int32_t durationDays() const noexcept { return duration_; }
    // The interruptions as (last day before, resume day).
    const std::vector<std::pair<DayIndex, DayIndex>>& splits() const noexcept { return splits_; }

private:
    friend class Project;
    Task(Project& project, std::int32_t uid, std::string name);

    Project& project_;
    std::int32_t uid_;
    std::string name_;
    std::string calendar_;
    bool hasStart_ = false, hasDuration_ = false;
    DayIndex start_ = 0;
    std::int32_t duration_ = 1;
    std::int32_t level_ = 1;
    std::vector<std::pair<DayIndex, DayIndex>> splits_;
    std::vector<PredecessorLink> links_;
    std::array<std::string, 8> texts_;
};

class Project {
public:
    Project();
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    std::string Name;
    // 7 days (the only unit this model counts in).
    std::int16_t DefaultDurationUnits = 7;
    void setProjectStart(const std::string& date);
    void setProjectFinish(const std::string& date);
    DayIndex projectStart() const noexcept { return start_; }
    DayIndex projectFinish() const noexcept { return finish_; }

    // Base calendar i (1-based) by name; raises 5 outside.
    std::string baseCalendarName(std::int32_t index) const;
    std::int32_t baseCalendarCount() const { return std::int32_t(calendars_.size()); }
    // Working days by week day 1 (Sunday) .. 7 (Saturday); raises 5 for an
    // unknown calendar.
    const std::array<bool, 7>& workingDays(const std::string& calendar) const;

    // Tasks.Add: a new task at position (1-based, 1 .. count + 1).
    Task& addTask(const std::string& name, std::int32_t position);
    std::int32_t taskCount() const { return std::int32_t(tasks_.size()); }
    // Tasks(position); null outside 1 .. count.
    Task* task(std::int32_t position);
    const Task* task(std::int32_t position) const;

    // The exchange file as text.
    std::string toXml() const;
    // Writes it beside fileName and renames over it; failures raise 75
    // and leave no new file behind.
    void save(const std::string& fileName) const;

private:
    friend class Application;
    friend class Task;
    struct Calendar {
        std::string name;
        std::array<bool, 7> working{};
    };
    const Calendar* findCalendar(const std::string& name) const;
    Calendar* findCalendar(const std::string& name);
    std::int32_t positionOf(const Task& t) const;

    DayIndex start_ = 0, finish_ = 0;
    bool hasStart_ = false, hasFinish_ = false;
    std::vector<Calendar> calendars_;
    std::vector<std::unique_ptr<Task>> tasks_;
    std::int32_t nextUid_ = 1;
};

// A GanttBarFormat call: the task, the text argument (12 left, 13 right,
// 14 above, 15 below, 16 inside) and the field it shows.
struct BarText {
    std::int32_t taskPosition = 0;
    std::int32_t argument = 0;
    std::string field;
};

class Application {
public:
    Application();
    ~Application();

    // projects.Add
    Project& addProject();
    void setActiveProject(Project& p) { active_ = &p; }
    // Raises 91 when there is none.
    Project& ActiveProject();
    // A base calendar copied from another of the active project (5 when
    // the copied one is unknown or the name is taken).
    void BaseCalendarCreate(const std::string& name, const std::string& copyOf);
    // Week day 1 (Sunday) .. 7 (Saturday) of a calendar made working or not.
    void BaseCalendarEditDays(const std::string& name, std::int16_t weekDay, bool working);
    // Recorded only: the file has no place for bar texts.
    void GanttBarFormat(std::int32_t taskPosition, std::int32_t textArgument, const std::string& field);
    const std::vector<BarText>& barTexts() const noexcept { return barTexts_; }
    void GotoTaskDates() {}
    bool Visible = false;
    // Drops every project without saving.
    void Quit(std::int16_t saveChanges);

private:
    std::vector<std::unique_ptr<Project>> projects_;
    Project* active_ = nullptr;
    std::vector<BarText> barTexts_;
};

} // namespace msproject
