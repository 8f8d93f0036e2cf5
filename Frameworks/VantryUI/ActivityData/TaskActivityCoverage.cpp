/*
 * Merges time entries into sorted, disjoint spans and moves a sweep to its place among them.
 * Because the spans are disjoint, their ends ascend with their starts, which both searches in seek
 * rely on.
 */
#include "Frameworks/VantryUI/ActivityData/TaskActivityCoverage.h"

#include <algorithm>

namespace VantryUI {

TaskActivityCoverage::TaskActivityCoverage(const std::vector<VantryDatabase::TaskActivity> &tasks, qint64 nowMs)
{
    std::vector<Span> spans;
    spans.reserve(tasks.size());
    for (const auto &task : tasks) {
        if (task.deletedAt)
            continue;
        const qint64 start = task.startDate.toMSecsSinceEpoch();
        // A running entry that starts after nowMs gets an empty span, which is dropped below.
        const qint64 end = task.endDate ? task.endDate->toMSecsSinceEpoch() : std::max(nowMs, start);
        if (end > start)
            spans.push_back({start, end});
    }
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.startMs < b.startMs; });
    for (const Span &span : spans) {
        // Touching spans merge too: 0–10, 10–20 and 15–18 become 0–20, the max keeping the
        // contained last one from shortening the result.
        if (!m_spans.empty() && span.startMs <= m_spans.back().endMs)
            m_spans.back().endMs = std::max(m_spans.back().endMs, span.endMs);
        else
            m_spans.push_back(span);
    }
}

TaskActivityCoverage TaskActivityCoverage::of(const std::shared_ptr<const std::vector<VantryDatabase::TaskActivity>> &tasks, qint64 nowMs)
{
    return tasks ? TaskActivityCoverage(*tasks, nowMs) : TaskActivityCoverage();
}

void TaskActivityCoverage::Sweep::seek(qint64 startMs)
{
    if (startMs < m_lastStart) {
        // Like the walk below, this skips a span that ends exactly at startMs.
        m_next = size_t(
            std::upper_bound(m_spans->begin(), m_spans->end(), startMs, [](qint64 value, const Span &span) { return value < span.endMs; })
            - m_spans->begin());
    } else {
        while (m_next < m_spans->size() && (*m_spans)[m_next].endMs <= startMs)
            ++m_next;
    }
    m_lastStart = startMs;
}

} // namespace VantryUI
