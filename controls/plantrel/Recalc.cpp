// RecalcBeziehungen: the chart's schedule along its links.
//
// Forward: the bars are taken in topological order of the links. A bar that
// is the successor of at least one calculable link takes the earliest start
// all its links allow (the latest of their bounds), earlier or later than
// before; its parts move together and keep their lengths and their gaps,
// counted in the bar's own calendar (movePartsTo, Model.h):
//   EA  start = predecessor's end + 1 + lag
//   AA  start = predecessor's start + lag
//   EE  end   = predecessor's end + lag
//   AE  end   = predecessor's start - 1 + lag
// counted in the link's calendar (kind 1 working days, kind 2 calendar days).
// An end bound (EE, AE) on a weekend day makes a working-day bar end on the
// next working day: no link lets a successor finish before its
// predecessor allows.
// Backward: from the latest bar end (ProjectFinish) the same rules, reversed,
// give every bar its latest end and start (<SB>, <SE>, GetTaskData2Link).
//
// A link whose predecessor or successor is not in the chart is kept but not
// calculated. Bars on a cycle (a self-link included) and the bars after them
// keep their dates, and the calculation still answers 1. When the latest end
// passes the chart's range, the range grows to it and OnNewBauEnde is
// raised; with flag 2 OnBeziehungenCalced follows. Both are raised after all
// bars have their new dates.
//
// Time and memory are linear in bars + links: numbers resolve through the
// flat number table, the links are bucketed by predecessor once, and the day
// arithmetic is O(1).
#include "controls/plantrel/Model.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace plantrel {

struct Recalc {
    // Geometry of a bar: its first day, its last day, and the part that ends
    // it (start, length, calendar), for moving the bar by its end.
    struct Geo {
        Day start, end;
        std::int32_t lastLength;
        std::int16_t lastKind;
        bool mileStone, single;
    };

    static Geo geometryOf(const Task& t)
    {
        Geo g{};
        g.mileStone = t.mileStone;
        g.single = t.parts.size() == 1;
        if (g.single) {
            const Part& p = t.parts.front();
            g.start = p.start;
            g.lastLength = p.length;
            g.lastKind = p.kind;
            g.end = t.mileStone ? p.start : spanEnd(p.start, p.length, p.kind);
            return g;
        }
        const Part* last = &t.parts.front();
        Day start = last->start, end = last->end();
        for (const Part& p : t.parts) {
            start = std::min(start, p.start);
            if (const Day e = p.end(); e > end) {
                end = e;
                last = &p;
            }
        }
        g.start = start;
        g.end = t.mileStone ? start : end;
        g.lastLength = last->length;
        g.lastKind = last->kind;
        return g;
    }

    // The start that makes the bar end on end: forward (laterDay) a
    // working-day bar whose bound falls on a weekend ends on the Monday
    // after, so it never ends before its link allows; backward on the
    // Friday before, so its latest end stays within the bound.
    static Day startForEnd(const Geo& g, Day end, const Task& t, bool laterDay)
    {
        if (g.mileStone)
            return end;
        if (!g.single)
            return plantrel::startForEnd(t, end, laterDay);
        if (g.lastKind == kWorkDays && laterDay && !isWorkDay(end))
            end = addDays(end, 1, kWorkDays);
        return spanStart(end, g.lastLength, g.lastKind);
    }

    // The end of the bar moved to start; a split bar keeps its gaps in its
    // own calendar (Model.h).
    static Day endForStart(const Geo& g, Day start, const Task& t)
    {
        if (g.mileStone)
            return start;
        if (g.single)
            return spanEnd(start, g.lastLength, g.lastKind);
        return endIfMovedTo(t, start);
    }

    static std::int32_t run(Model& m, std::int32_t flags)
    {
        constexpr Day kNone = std::numeric_limits<Day>::min();
        constexpr Day kNever = std::numeric_limits<Day>::max();
        const std::size_t n = m.tasks_.size();
        // Small arrays per pass, so that what a link touches of its
        // successor stays in the cache.
        std::vector<Geo> geo(n);
        std::vector<Day> origStart(n);
        for (std::size_t i = 0; i < n; ++i) {
            geo[i] = geometryOf(m.tasks_[i]);
            origStart[i] = geo[i].start;
        }
        // The latest bounds of the incoming links on the start (EA, AA) and
        // on the end (EE, AE); the end bound becomes a start bound once, when
        // the bar is placed (moving a bar is monotone).
        struct Forward {
            Day startBound = kNone;
            Day endBound = kNone;
            std::int32_t indegree = 0;  // left 0 once the bar is placed
        };
        std::vector<Forward> fwd(n);

        // Calculable links, bucketed by predecessor.
        // A link as one rule: the predecessor's start (AA, AE) or end (EA,
        // EE), moved by offset days of kind, bounds the successor's start
        // (EA, AA) or end (EE, AE) from below. Read backwards, the
        // successor's latest start or end moved back by offset bounds the
        // predecessor's latest start or end from above.
        struct Edge {
            std::int32_t succ;
            std::int16_t offset, kind;
            bool fromStart, toEnd;
        };
        // The numbers are looked up once; the second pass reads the indexes.
        std::vector<std::int32_t> first(n + 1, 0);
        std::vector<std::pair<std::int32_t, std::int32_t>> ends(m.links_.size());
        for (std::size_t k = 0; k < m.links_.size(); ++k) {
            const Link& l = m.links_[k];
            const std::int32_t p = m.indexOf(l.predecessor), s = m.indexOf(l.successor);
            ends[k] = {p, s};
            if (p < 0 || s < 0)
                continue;
            ++first[std::size_t(p) + 1];
            ++fwd[std::size_t(s)].indegree;
        }
        for (std::size_t i = 0; i < n; ++i)
            first[i + 1] += first[i];
        std::vector<Edge> edges(static_cast<std::size_t>(first[n]));
        {
            std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
            for (std::size_t k = 0; k < m.links_.size(); ++k) {
                const Link& l = m.links_[k];
                const auto [p, s] = ends[k];
                if (p < 0 || s < 0)
                    continue;
                const bool fromStart = l.type == AA || l.type == AE, toEnd = l.type == EE || l.type == AE;
                const auto offset = std::int16_t(l.lag + (l.type == EA) - (l.type == AE));
                edges[std::size_t(fill[std::size_t(p)]++)] = Edge{s, offset, l.kind, fromStart, toEnd};
            }
        }

        // Forward pass (Kahn): a bar is placed when all its predecessors
        // are; one with calculable links then has a bound (best).
        std::vector<std::int32_t> order;
        order.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            if (fwd[i].indegree == 0)
                order.push_back(std::int32_t(i));
        for (std::size_t head = 0; head < order.size(); ++head) {
            const auto u = std::size_t(order[head]);
            Geo& gu = geo[u];
            Day best = fwd[u].startBound;
            if (fwd[u].endBound != kNone)
                best = std::max(best, startForEnd(gu, fwd[u].endBound, m.tasks_[u], true));
            if (best != kNone && best != gu.start) {
                gu.end = endForStart(gu, best, m.tasks_[u]);
                gu.start = best;
            }
            for (auto e = first[u]; e < first[u + 1]; ++e) {
                const Edge& ed = edges[std::size_t(e)];
                Forward& fs = fwd[std::size_t(ed.succ)];
                const Day bound = addDays(ed.fromStart ? gu.start : gu.end, ed.offset, ed.kind);
                fs.startBound = std::max(fs.startBound, ed.toEnd ? kNone : bound);
                fs.endBound = std::max(fs.endBound, ed.toEnd ? bound : kNone);
                if (--fs.indegree == 0)
                    order.push_back(ed.succ);
            }
        }
        // Bars on or after a cycle were never placed (indegree still above
        // 0): they stay as they are.
        const bool allPlaced = order.size() == n;

        struct Late {
            Day start, end;
        };
        std::vector<Late> late(n);
        Day finish = kNone;
        for (std::size_t i = 0; i < n; ++i) {
            finish = std::max(finish, geo[i].end);
            late[i] = {geo[i].start, geo[i].end};
        }

        // Backward pass over the same order, successors first.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const auto u = std::size_t(*it);
            const Geo& gu = geo[u];
            // Bounds on the end (EA, EE) and on the start (AA, AE).
            Day le = finish;
            Day ls = kNever;
            for (auto e = first[u]; e < first[u + 1]; ++e) {
                const Edge& ed = edges[std::size_t(e)];
                const auto s = std::size_t(ed.succ);
                if (!allPlaced && fwd[s].indegree != 0)
                    continue;
                const Late succ = late[s];
                const Day bound = addDays(ed.toEnd ? succ.end : succ.start, -ed.offset, ed.kind);
                ls = std::min(ls, ed.fromStart ? bound : kNever);
                le = std::min(le, ed.fromStart ? kNever : bound);
            }
            if (ls != kNever)
                le = std::min(le, endForStart(gu, ls, m.tasks_[u]));
            late[u] = {startForEnd(gu, le, m.tasks_[u], false), le};
        }

        // Write the new dates back.
        for (std::size_t i = 0; i < n; ++i) {
            Task& t = m.tasks_[i];
            if (geo[i].start != origStart[i])
                movePartsTo(t, geo[i].start);
            t.latestStart = late[i].start;
            t.latestEnd = late[i].end;
        }
        m.notify();

        if (n > 0 && finish > m.rangeEnd_) {
            m.rangeEnd_ = finish;
            m.notify(); // the view shows the longer range before the host hears of it
            Day bauBeginn = m.rangeStart_, bauEnde = finish;
            std::int32_t reserved = 0;
            if (m.OnNewBauEnde)
                m.OnNewBauEnde(bauBeginn, bauEnde, reserved);
        }
        // A handler that recalculates again does not raise the event again.
        if ((flags & kRecalcRaiseEvent) && m.recalcDepth_ == 0 && m.OnBeziehungenCalced) {
            ++m.recalcDepth_;
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{m.recalcDepth_};
            m.OnBeziehungenCalced();
        }
        return 1;
    }
};

std::int32_t Model::RecalcBeziehungen(std::int32_t flags) { return Recalc::run(*this, flags); }

} // namespace plantrel
