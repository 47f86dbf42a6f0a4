// The schedule chart's model: bars on rows, their parts, captions and links,
// the calculation along the links, overlap marks and the drawing objects as
// data. It has no forms and no Qt; PlantrelCtrl (Plantrel.h) puts it on the
// forms runtime and a view paints it.
//
// Rules kept here:
// - A task (bar) is addressed by its task number, 1 to kMaxTaskNr: the
//   predecessor records of GetVorg2Task have six digits for it. New numbers
//   are the highest + 1 (the lowest free one once that would pass the limit).
// - A bar has one or more parts. A part has a start day, a length in days of
//   its calendar (kind 1 working days, kind 2 calendar days, Calendar.h),
//   TimeSpan and TimeSpanType (a new part gets its length and its calendar
//   kind). A part's Dauer is its length minus 1; the bar's Dauer is the sum
//   of its parts' lengths; a milestone has Dauer 0 and ends on its start day.
// - Links lead from a predecessor to a successor with a type (1 end to
//   start "EA", 2 start to start "AA", 3 end to end "EE", 4 start to end
//   "AE"), a lag of kMinLag..kMaxLag days (three characters in GetVorg2Task)
//   and the calendar kind the lag counts in. At most one link joins two
//   bars in one direction. Removing a bar removes its links.
// - RecalcBeziehungen: see Recalc.cpp.
// - Events are raised synchronously when the model is consistent again;
//   handlers may call any member, removing bars included. Their arguments
//   are references as the classic interface declares them; the chart reads
//   nothing back from them.
#pragma once

#include "controls/plantrel/Calendar.h"
#include "controls/plantrel/DrawingObjects.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plantrel {

inline constexpr std::int32_t kMaxTaskNr = 999999;
inline constexpr std::int32_t kMinLag = -99;
inline constexpr std::int32_t kMaxLag = 999;
// Characters a bar's designation keeps.
inline constexpr long kMaxBezeichnung = 49;

// AddTask flags.
inline constexpr std::int32_t kAddNewNumber = 1;
inline constexpr std::int32_t kAddKeepNumber = 2;
inline constexpr std::int32_t kAddRedraw = 4;
// RemoveTask / RemoveLine: remove a bar of several parts without asking.
inline constexpr std::int32_t kNoQuestion = 8;
// RemoveLine: remove the row's bars.
inline constexpr std::int32_t kRemoveLineBars = 1;
// RecalcBeziehungen: raise OnBeziehungenCalced.
inline constexpr std::int32_t kRecalcRaiseEvent = 2;

enum LinkType : std::int16_t { EA = 1, AA = 2, EE = 3, AE = 4 };

struct Part {
    Day start = 0;
    std::int32_t length = 1;   // days of its calendar, at least 1
    std::int16_t kind = kWorkDays;
    std::int32_t timeSpan = 1;
    std::int16_t timeSpanType = kWorkDays;
    Day end() const { return spanEnd(start, length, kind); }
};

struct Task {
    // What the calculation reads and writes comes first: one cache line.
    std::vector<Part> parts;    // at least one, in part-number order
    Day latestStart = 0;        // of the last calculation (<SB>)
    Day latestEnd = 0;          // (<SE>)
    bool mileStone = false;
    std::int16_t kalenderArt = kWorkDays;
    std::int32_t nr = 0;
    std::int32_t row = 1;
    std::int16_t fs = 0;
    std::int16_t muster = 0;
    std::int32_t farbe = 0;
    std::string bezeichnung;
    // Captions 1 left, 2 above, 3 right, 4 below, 5 inside: empty until one
    // is set, then five (most bars have none).
    std::vector<std::string> captions;

    Day start() const;
    Day end() const;
    std::int32_t dauer() const;
};

// Moving a bar keeps its shape in its own calendar (the task's
// kalenderArt): the parts, taken by their start days, keep their lengths,
// and the days between a part and the one before are counted in that
// calendar, so an interruption of two working days stays one of two
// working days when the bar moves across a weekend. Parts that overlap the
// one before keep their offset in calendar days.
//
// Moves t so that its first part starts on start.
void movePartsTo(Task& t, Day start);
// The last day t would have once moved to start (t is not changed).
Day endIfMovedTo(const Task& t, Day start);
// The start that makes t end on end. A working-day part cannot end on a
// weekend day: with laterDay it ends on the next working day (a bound the
// bar must not end before), else on the working day before (a bound it
// must not end after). A milestone starts on end.
Day startForEnd(const Task& t, Day end, bool laterDay);

struct Link {
    std::int32_t successor = 0;
    std::int32_t predecessor = 0;
    std::int16_t type = EA;
    std::int16_t lag = 0;
    std::int16_t kind = kWorkDays;
    friend bool operator==(const Link&, const Link&) = default;
};

// A red (or other) mark over the overlap of two bars of one row: drawn like
// a bar, but no bar (not counted, not stored, no number).
struct OverlapMark {
    std::int32_t row = 0;
    Day first = 0;
    Day last = 0;
    std::int32_t colour = 0;
    std::int16_t pattern = 0;
    friend bool operator==(const OverlapMark&, const OverlapMark&) = default;
};

class Model {
public:
    Model();
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // ---- set-up -------------------------------------------------------------
    // Empties the chart (bars, links, drawing objects, marks) and restores
    // the default range and row count.
    void InitControl();
    // The range the chart shows; end before start is taken as start.
    void SetDateTime(Day& start, Day& end);
    Day rangeStart() const { return rangeStart_; }
    Day rangeEnd() const { return rangeEnd_; }
    std::int32_t NumRows() const { return numRows_; }
    void setNumRows(std::int32_t rows);
    std::int32_t NumTasks() const { return std::int32_t(tasks_.size()); }
    // Task number at index i (0-based), -1 outside.
    std::int32_t GetTaskNrToIndex(std::int32_t index) const;
    // Earliest start and latest end of the bars; the range without bars.
    Day ProjectStart() const;
    Day ProjectFinish() const;
    // Fills both with the bars' earliest start and latest end; leaves them
    // as they are when the chart has no bars.
    void GetMinBauBeginnMaxBauEnde(Day& start, Day& end) const;
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool on);
    std::int32_t LinkMode() const { return linkMode_; }
    void setLinkMode(std::int32_t m) { linkMode_ = m; }

    // ---- bars and rows ---------------------------------------------------------
    // 1 added (nr holds its number), 0 without a number variable or when the
    // number is outside 1..kMaxTaskNr (or none is free), -1 when the number
    // is in use and no new one was asked for.
    std::int16_t AddTask(std::int32_t* nr, std::int32_t zNr, const std::string& bezeichnung, Day fBd,
                         std::int16_t dauer, std::int16_t fs, std::int32_t farbe, std::int16_t muster,
                         std::int16_t kalenderArt, std::int32_t flag);
    // Room for n bars in all, so that adding that many moves none of them.
    void reserveTasks(std::size_t n) { tasks_.reserve(n); }
    // 1 removed, 0 no such bar, -1 the user cancelled the question.
    std::int32_t RemoveTask(std::int32_t nr, std::int32_t flags = 0);
    void RemoveAllTasks();
    // The new bar's number; -1 no such bar, -2 row outside 1..NumRows.
    std::int32_t DuplicateTask(std::int32_t nr, std::int32_t row, std::int32_t flags = 0);
    // 1 moved; 0 no such bar; -1 row outside 1..NumRows.
    std::int32_t MoveTask(std::int32_t nr, std::int32_t row, std::int32_t flags = 0);
    // 1 done; 0 row outside 1..NumRows + 1.
    std::int32_t InsertLine(std::int32_t row, std::int32_t flags = 0);
    // 1 removed; 0 row outside 1..NumRows, or it holds bars and flag 1 is
    // not given; -1 the user cancelled the question.
    std::int32_t RemoveLine(std::int32_t row, std::int32_t flags = 0);

    std::int32_t TaskNr(std::int32_t nr) const { return find(nr) ? nr : -1; }
    std::int32_t ZNr(std::int32_t nr) const;
    std::string TaskBezeichnung(std::int32_t nr) const;
    void setTaskBezeichnung(std::int32_t nr, const std::string& text);
    Day FBd(std::int32_t nr) const;
    void setFBd(std::int32_t nr, Day start);
    Day FEd(std::int32_t nr) const;
    std::int32_t Dauer(std::int32_t nr) const;
    void setDauer(std::int32_t nr, std::int32_t dauer);
    std::int16_t FS(std::int32_t nr) const;
    void setFS(std::int32_t nr, std::int16_t fs);
    std::int32_t Farbe(std::int32_t nr) const;
    void setFarbe(std::int32_t nr, std::int32_t colour);
    std::int16_t Muster(std::int32_t nr) const;
    void setMuster(std::int32_t nr, std::int16_t muster);
    std::int16_t IsMileStone(std::int32_t nr) const;
    void setIsMileStone(std::int32_t nr, bool on);
    std::string TaskCaption(std::int32_t nr, std::int16_t align) const;
    void setTaskCaption(std::int32_t nr, std::int16_t align, const std::string& text);
    void ApplyTextToAll(std::int32_t nr, std::int32_t mask, bool redraw);
    // The caption as drawn: the placeholders <ZNR>, <BEZ>, <FB>, <FE>, <SB>,
    // <SE>, <DA> replaced by the bar's values (dates dd.mm.yyyy).
    std::string captionText(std::int32_t nr, std::int16_t align) const;

    // ---- parts ---------------------------------------------------------------
    std::int32_t GetNumSubTasks(std::int32_t nr) const;
    // Part numbers count from 1. Missing out arguments (null) answer 0.
    std::int32_t GetSubTaskData(std::int32_t nr, std::int32_t part, Day* start, std::int32_t* dauer,
                                std::int32_t* timeSpan, std::int32_t* timeSpanType) const;
    // Sets part 1..count, or adds part count + 1; 1 done, 0 otherwise.
    std::int32_t SetSubTaskData(std::int32_t nr, std::int32_t part, Day start, std::int32_t dauer,
                                std::int32_t timeSpan, std::int32_t timeSpanType, std::int32_t flags = 0);
    // Part indexes count from 0; -1 for a part the chart does not hold.
    Day GetSubTaskStartDate(std::int32_t nr, std::int32_t index) const;
    Day GetSubTaskEndDate(std::int32_t nr, std::int32_t index) const;
    // Cuts the part that holds day into the days before it and the days from
    // it on, both in the part's calendar; the number of parts afterwards, 0
    // when no part can be cut there.
    std::int32_t CutSubTask(std::int32_t nr, Day day);
    // The mouse's edits: the bar's row alone (other bars stay), one part's
    // start (index from 0) and one part's length in days of its calendar
    // (at least 1). 1 done; 0 no such bar, part or row.
    std::int32_t setTaskRow(std::int32_t nr, std::int32_t row);
    std::int32_t setPartStart(std::int32_t nr, std::int32_t index, Day start);
    std::int32_t setPartLength(std::int32_t nr, std::int32_t index, std::int32_t length);

    // ---- links ------------------------------------------------------------------
    // 1 added; 0 when a bar is missing, type, calendar or lag are out of
    // range, or the two bars are linked that way already.
    std::int32_t AddBeziehung(std::int32_t pred, std::int32_t succ, std::int32_t type, std::int32_t lag,
                              std::int32_t kind, std::int32_t flags = 0);
    // what: 1 type, 2 lag, 3 type, lag and calendar, 4 calendar. 1 changed,
    // 0 no such link, -1 a value it uses is out of range.
    std::int32_t EditBeziehung(std::int32_t pred, std::int32_t succ, std::int32_t type, std::int32_t lag,
                               std::int32_t kind, std::int32_t what);
    // True when a link from pred to succ would close a cycle: succ is pred,
    // or pred is reached from succ along the links.
    bool closesCycle(std::int32_t pred, std::int32_t succ) const;
    std::int32_t RemoveBeziehung(std::int32_t succ, std::int32_t pred);
    void RemoveAllBeziehungen();
    // The highest link index: the number of links minus 1.
    std::int32_t GetNumBeziehungen() const { return std::int32_t(links_.size()) - 1; }
    const std::vector<Link>& links() const { return links_; }
    // The data of link index's successor. 1 filled; 0 the link has no
    // successor; -1 no such link; -3 the successor is not in the chart.
    std::int32_t GetTaskData2Link(std::int32_t index, std::int32_t& nr, std::int32_t& row, Day& fBd, Day& fEd,
                                  Day& sBd, Day& sEd, std::int32_t& dauer, std::int32_t& reserved) const;
    std::string GetVorg2Task(std::int32_t nr) const;
    std::int32_t GetLinksBufferSize() const;
    // 1 written; 0xFFFF too small an array; 0 without an array.
    std::int32_t GetLinks(std::vector<std::uint8_t>* array) const;
    // True when GetLinks would fill a zeroed array of size bytes with
    // exactly data: a caller that keeps the stored buffer tells whether the
    // links changed without copying them. False without links.
    bool LinksBufferEquals(const std::uint8_t* data, std::size_t size) const;
    // 1 taken over; 0 refused (the chart keeps its links).
    std::int32_t SetLinks(const std::vector<std::uint8_t>* array, std::int32_t recalc);
    // Always 1: see Recalc.cpp.
    std::int32_t RecalcBeziehungen(std::int32_t flags = 0);

    // ---- overlap marks (message 0x0465) -------------------------------------------
    // Replaces the marks by those of the bars now on the rows.
    void SetOverlapMarks(std::int32_t colour, std::int32_t pattern);
    const std::vector<OverlapMark>& overlapMarks() const { return marks_; }

    // ---- drawing objects ---------------------------------------------------------------
    // The members of DrawingObjects.h under the chart's names; changes
    // repaint.
    DrawingObjects& drawingObjects() { return drawing_; }
    const DrawingObjects& drawingObjects() const { return drawing_; }
    std::int32_t RemoveDrawingObject(std::int32_t id);
    void RemoveAllDrawingObjects();
    std::int32_t EditDrawingObject(std::int32_t id, std::int32_t fill, std::int32_t frame, std::int16_t strength,
                                   const std::string& text, std::int16_t showFill, std::int16_t showFrame);
    std::int32_t SetDrawingObjectZOrder(std::int32_t id, std::int32_t order);
    std::int32_t SetDrawingObjectPos(std::int32_t id, std::int32_t pos);
    std::int32_t SetImage(std::int32_t id, const std::string& fileName);
    std::int32_t SetTextAttribute(std::int32_t id, const std::string& name, std::int16_t size, std::int32_t colour,
                                  std::int16_t bold, std::int16_t underline, std::int16_t italic);
    std::int32_t GetTextAttribute(std::int32_t id, std::string& name, std::int16_t& size, std::int32_t& colour,
                                  std::int16_t& bold, std::int16_t& underline, std::int16_t& italic) const
    {
        return drawing_.GetTextAttribute(id, name, size, colour, bold, underline, italic);
    }
    std::int32_t GetDrawObjBufferSize() const { return drawing_.GetDrawObjBufferSize(); }
    std::int32_t GetDrawingObjects(std::vector<std::uint8_t>* array) const { return drawing_.GetDrawingObjects(array); }
    std::int32_t SetDrawingObjects(const std::vector<std::uint8_t>* array);

    // ---- events ----------------------------------------------------------------------------
    std::function<void(std::int32_t& ZNr)> OnInsertLine;
    std::function<void(std::int32_t& ZNr)> OnRemoveLine;
    std::function<void()> OnBeziehungenCalced;
    std::function<void(Day& BauBeginn, Day& BauEnde, std::int32_t& Reserved)> OnNewBauEnde;

    // Asked before a bar of several parts is removed; true goes ahead.
    // Without a hook the bar is removed.
    std::function<bool(std::int32_t nr)> confirmRemoveParts;

    // Counts of the model's changes, by what the plan keeps of them:
    // PartStand rises with every change of the bars, their parts and the
    // drawing objects; CaptionStand with those and the captions;
    // LinkStand with those and the links. Changes of a bar's designation,
    // colour or pattern, of the range, the rows and redrawing leave all
    // three (now and then a call that changes nothing raises them). Equal
    // counts mean that what the plan keeps in that chain is unchanged.
    std::uint64_t PartStand() const { return stand_; }
    std::uint64_t CaptionStand() const { return stand_ + captionStand_; }
    std::uint64_t LinkStand() const { return stand_ + linkStand_; }

    // Read access for the view and the tests.
    const Task* task(std::int32_t nr) const { return find(nr); }
    const std::vector<Task>& tasks() const { return tasks_; }

protected:
    // Called after every change that shows; force for explicit redraws
    // (AddTask flag 4, ApplyTextToAll). The control repaints there.
    virtual void changed(bool force) {}

private:
    friend struct Recalc;
    const Task* find(std::int32_t nr) const;
    Task* find(std::int32_t nr);
    std::int32_t indexOf(std::int32_t nr) const
    {
        if (nr < 1 || std::size_t(nr) >= indexByNr_.size())
            return -1;
        return indexByNr_[std::size_t(nr)];
    }
    std::int32_t newNumber() const;
    void insertTask(Task t);
    void eraseTask(std::int32_t nr);
    void reindexFrom(std::size_t index);
    bool askRemove(const Task& t, std::int32_t flags);
    Link* findLink(std::int32_t pred, std::int32_t succ);
    void shiftBar(Task& t, Day newStart);
    void notify(bool force = false)
    {
        ++stand_;
        changed(force);
    }
    // For the changes that Stand does not count: designation, colour,
    // pattern, range, rows, redrawing.
    void notifyLook(bool force = false) { changed(force); }
    // Changes of captions only, and of links only.
    void notifyCaptions(bool force = false)
    {
        ++captionStand_;
        changed(force);
    }
    void notifyLinks()
    {
        ++linkStand_;
        changed(false);
    }

    std::vector<Task> tasks_;
    // Index in tasks_ by task number (-1: none); task numbers are at most
    // kMaxTaskNr, so a flat table is cheap and lookups cost no hashing.
    std::vector<std::int32_t> indexByNr_;
    std::int32_t highestNr_ = 0;
    std::vector<Link> links_;
    // How many links join each ordered pair of bars and how many touch each
    // bar, kept in step with links_: the duplicate check and the removal of
    // a bar without links need no search through links_.
    struct LinkIndex {
        std::unordered_map<std::uint64_t, std::int32_t> pairs;
        std::unordered_map<std::int32_t, std::int32_t> byBar;
        // The distinct successors of each bar, for the cycle check: one
        // entry per pair in pairs, so a walk costs what it reaches.
        std::unordered_map<std::int32_t, std::vector<std::int32_t>> successors;
        static std::uint64_t key(std::int32_t pred, std::int32_t succ)
        {
            return std::uint64_t(std::uint32_t(pred)) << 32 | std::uint32_t(succ);
        }
        void add(const Link& l);
        void remove(const Link& l);
        void clear();
        bool has(std::int32_t pred, std::int32_t succ) const { return pairs.contains(key(pred, succ)); }
        std::int32_t linksOf(std::int32_t nr) const;
    };
    LinkIndex linkIndex_;
    void clearLinks();
    void setLinks(std::vector<Link> links);
    // Removes the links that match, in one pass, keeping the others' order.
    template <class Pred>
    void eraseLinks(Pred matches);
    std::vector<OverlapMark> marks_;
    DrawingObjects drawing_;
    Day rangeStart_ = 0;
    Day rangeEnd_ = 0;
    std::int32_t numRows_ = 1;
    bool autoRedraw_ = true;
    std::int32_t linkMode_ = 0;
    int recalcDepth_ = 0;
    std::uint64_t stand_ = 0;
    std::uint64_t captionStand_ = 0;
    std::uint64_t linkStand_ = 0;
};

} // namespace plantrel
