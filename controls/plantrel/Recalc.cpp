// RecalcBeziehungen: the chart's schedule along its links.
//
// Forward: the bars are taken in topological order of the links. A bar that
// is the successor of at least one calculable link takes the earliest start
// all its links allow (the latest of their bounds), earlier or later than
// before; its parts move together and keep their gaps and lengths:
//   EA  start = predecessor's end + 1 + lag
//   AA  start = predecessor's start + lag
//   EE  end   = predecessor's end + lag
//   AE  end   = predecessor's start - 1 + lag
// counted in the link's calendar (kind 1 working days, kind 2 calendar days).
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

namespace plantrel {

struct Recalc {
    // Geometry of a bar: its first day, its last day, and the part that ends
    // it (start, length, calendar), for moving the bar by its end.
    struct Geo {
        Day start, end, lastStart;
        std::int32_t lastLength;
        std::int16_t lastKind;
        bool mileStone, single;
    };

    static Geo geometryOf(const Task& t)
    {
        Geo g{};
        g.mileStone = t.mileStone;
        g.single = t.parts.size() == 1;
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
        g.lastStart = last->start;
        g.lastLength = last->length;
        g.lastKind = last->kind;
        return g;
    }

    // The start that makes the bar end on end.
    static Day startForEnd(const Geo& g, Day end)
    {
        if (g.mileStone)
            return end;
        return g.start + (spanStart(end, g.lastLength, g.lastKind) - g.lastStart);
    }

    // The end of the bar moved to start.
    static Day endForStart(const Geo& g, Day start, const Task& t)
    {
        if (g.mileStone)
            return start;
        if (g.single)
            return spanEnd(g.lastStart + (start - g.start), g.lastLength, g.lastKind);
        // The parts are not moved yet: measure from where they are.
        const Day delta = start - t.start();
        Day end = std::numeric_limits<Day>::min();
        for (const Part& p : t.parts)
            end = std::max(end, spanEnd(p.start + delta, p.length, p.kind));
        return end;
    }

    static std::int32_t run(Model& m, std::int32_t flags)
    {
        const std::size_t n = m.tasks_.size();
        std::vector<Geo> geo(n);
        for (std::size_t i = 0; i < n; ++i)
            geo[i] = geometryOf(m.tasks_[i]);

        // Calculable links, bucketed by predecessor.
        struct Edge {
            std::int32_t succ;
            std::int16_t type, lag, kind;
        };
        std::vector<std::int32_t> first(n + 1, 0);
        std::vector<std::int32_t> predOf(m.links_.size()), succOf(m.links_.size());
        std::vector<std::int32_t> indegree(n, 0);
        for (std::size_t e = 0; e < m.links_.size(); ++e) {
            const Link& l = m.links_[e];
            predOf[e] = m.indexOf(l.predecessor);
            succOf[e] = m.indexOf(l.successor);
            if (predOf[e] < 0 || succOf[e] < 0)
                continue;
            ++first[std::size_t(predOf[e]) + 1];
            ++indegree[std::size_t(succOf[e])];
        }
        for (std::size_t i = 0; i < n; ++i)
            first[i + 1] += first[i];
        std::vector<Edge> edges(static_cast<std::size_t>(first[n]));
        {
            std::vector<std::int32_t> fill(first.begin(), first.end() - 1);
            for (std::size_t e = 0; e < m.links_.size(); ++e) {
                if (predOf[e] < 0 || succOf[e] < 0)
                    continue;
                const Link& l = m.links_[e];
                edges[std::size_t(fill[std::size_t(predOf[e])]++)] = Edge{succOf[e], l.type, l.lag, l.kind};
            }
        }
        std::vector<char> linked(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            linked[i] = indegree[i] > 0;

        // Forward pass (Kahn): a bar is placed when all its predecessors are.
        constexpr Day kNone = std::numeric_limits<Day>::min();
        std::vector<Day> best(n, kNone);
        std::vector<std::int32_t> order;
        order.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            if (indegree[i] == 0)
                order.push_back(std::int32_t(i));
        for (std::size_t head = 0; head < order.size(); ++head) {
            const auto u = std::size_t(order[head]);
            Geo& gu = geo[u];
            if (linked[u] && best[u] != kNone && best[u] != gu.start) {
                const Day delta = best[u] - gu.start;
                gu.end = endForStart(gu, best[u], m.tasks_[u]);
                gu.start = best[u];
                gu.lastStart += delta;
            }
            for (auto e = first[u]; e < first[u + 1]; ++e) {
                const Edge& ed = edges[std::size_t(e)];
                const auto s = std::size_t(ed.succ);
                Day cand;
                switch (ed.type) {
                case AA: cand = addDays(gu.start, ed.lag, ed.kind); break;
                case EE: cand = startForEnd(geo[s], addDays(gu.end, ed.lag, ed.kind)); break;
                case AE: cand = startForEnd(geo[s], addDays(gu.start, ed.lag - 1, ed.kind)); break;
                default: cand = addDays(gu.end, 1 + ed.lag, ed.kind); break;
                }
                best[s] = std::max(best[s], cand);
                if (--indegree[s] == 0)
                    order.push_back(ed.succ);
            }
        }

        // Bars on or after a cycle were never placed: they stay as they are.
        std::vector<char> placed(n, 0);
        for (auto i : order)
            placed[std::size_t(i)] = 1;

        Day finish = kNone;
        for (const Geo& g : geo)
            finish = std::max(finish, g.end);

        // Backward pass over the same order, successors first.
        std::vector<Day> lateStart(n), lateEnd(n);
        for (std::size_t i = 0; i < n; ++i) {
            lateStart[i] = geo[i].start;
            lateEnd[i] = geo[i].end;
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const auto u = std::size_t(*it);
            const Geo& gu = geo[u];
            Day le = finish;
            for (auto e = first[u]; e < first[u + 1]; ++e) {
                const Edge& ed = edges[std::size_t(e)];
                const auto s = std::size_t(ed.succ);
                if (!placed[s])
                    continue;
                Day bound;
                switch (ed.type) {
                case AA: bound = endForStart(gu, addDays(lateStart[s], -ed.lag, ed.kind), m.tasks_[u]); break;
                case EE: bound = addDays(lateEnd[s], -ed.lag, ed.kind); break;
                case AE: bound = endForStart(gu, addDays(lateEnd[s], 1 - ed.lag, ed.kind), m.tasks_[u]); break;
                default: bound = addDays(lateStart[s], -(1 + ed.lag), ed.kind); break;
                }
                le = std::min(le, bound);
            }
            lateEnd[u] = le;
            lateStart[u] = startForEnd(gu, le);
        }

        // Write the new dates back.
        for (std::size_t i = 0; i < n; ++i) {
            Task& t = m.tasks_[i];
            if (placed[i] && linked[i]) {
                const Day delta = geo[i].start - t.start();
                if (delta != 0)
                    for (Part& p : t.parts)
                        p.start += delta;
            }
            t.latestStart = lateStart[i];
            t.latestEnd = lateEnd[i];
        }
        m.notify();

        if (n > 0 && finish > m.rangeEnd_) {
            m.rangeEnd_ = finish;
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
