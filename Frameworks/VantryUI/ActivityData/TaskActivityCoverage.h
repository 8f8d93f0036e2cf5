#pragma once

#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace VantryUI {

// The time that time entries cover. Recorded activity inside a time entry is that entry's
// time: wherever both kinds are counted together, only the recorded activity outside every
// time entry is added to the entries, so that covered time counts once. Entries overlapping
// each other still count in full each; what they cover together is covered once.
class TaskActivityCoverage {
public:
    struct Span {
        qint64 startMs = 0;
        qint64 endMs = 0;
        bool operator==(const Span &) const = default;
    };

    // Covers nothing.
    TaskActivityCoverage() = default;
    // Deleted entries cover nothing; a running entry covers up to nowMs.
    TaskActivityCoverage(const std::vector<VantryDatabase::TaskActivity> &tasks, qint64 nowMs);
    static TaskActivityCoverage of(const std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>> &tasks, qint64 nowMs);

    bool isEmpty() const { return m_spans.empty(); }
    // Sorted by start, disjoint and not touching.
    const std::vector<Span> &spans() const { return m_spans; }

    // Stretches of time asked in order of their start are answered by one walk over the spans;
    // a stretch that starts earlier than the one before finds its place again by bisection.
    // One sweep per thread.
    class Sweep {
    public:
        explicit Sweep(const TaskActivityCoverage &coverage) : m_spans(&coverage.m_spans) { }

        // Cuts [startMs, endMs) where spans begin and end: calls part(startMs, endMs, covered)
        // for each piece in time order, covered telling whether a span holds it.
        template <class Part>
        void forEachPart(qint64 startMs, qint64 endMs, Part part)
        {
            if (endMs <= startMs)
                return;
            seek(startMs);
            qint64 position = startMs;
            for (size_t i = m_next; i < m_spans->size() && position < endMs; ++i) {
                const Span &span = (*m_spans)[i];
                if (span.startMs >= endMs)
                    break;
                if (span.startMs > position)
                    part(position, span.startMs, false);
                const qint64 coveredEnd = std::min(endMs, span.endMs);
                if (coveredEnd > std::max(position, span.startMs))
                    part(std::max(position, span.startMs), coveredEnd, true);
                position = std::max(position, coveredEnd);
            }
            if (position < endMs)
                part(position, endMs, false);
        }

        // The same, only the pieces no span holds.
        template <class Part>
        void forEachUncoveredPart(qint64 startMs, qint64 endMs, Part part)
        {
            forEachPart(startMs, endMs, [&part](qint64 s, qint64 e, bool covered) {
                if (!covered)
                    part(s, e);
            });
        }

        qint64 uncoveredMs(qint64 startMs, qint64 endMs)
        {
            qint64 total = 0;
            forEachUncoveredPart(startMs, endMs, [&total](qint64 s, qint64 e) { total += e - s; });
            return total;
        }

    private:
        // Makes m_next the first span that ends after startMs.
        void seek(qint64 startMs);

        const std::vector<Span> *m_spans;
        size_t m_next = 0;
        qint64 m_lastStart = std::numeric_limits<qint64>::min();
    };

private:
    std::vector<Span> m_spans;
};

} // namespace VantryUI
