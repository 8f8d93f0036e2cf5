#pragma once

#include "Frameworks/VantryDatabase/Entities/AppActivityWithStrings.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryDatabase/Entities/TaskActivity.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace VantryUI {

using TimelineOrientation = VantryLegacy::MainAppPreferences::Orientation;

// An event of a calendar the user shows on the timeline.
struct CalendarEvent {
    QString identifier;
    QString title;
    VantryDatabase::DateRange dateRange;
    QString calendarTitle;
    // "#rrggbb"; empty for the timeline's own colour.
    QString color;
    // Spans whole local days.
    bool allDay = false;
    // Shown faded, and only while canceled events are not hidden.
    bool cancelled = false;
    bool operator==(const CalendarEvent &) const = default;
};

// An event an integration reported for the range (a meeting, a ticket worked on).
struct IntegrationEventWithDetails {
    QString identifier;
    QString title;
    VantryDatabase::DateRange dateRange;
    QString integrationName;
    std::optional<QString> url;
    bool operator==(const IntegrationEventWithDetails &) const = default;
};

// A time entry that a batch creation would make, shown before it is made.
struct BatchTaskPreview {
    VantryDatabase::DateRange dateRange;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID;
    std::optional<QString> title;
    bool operator==(const BatchTaskPreview &) const = default;
};

// One thing the timeline shows. The first case is a recorded app activity (after merging,
// the first of the merged ones, with the merged span). Records are shared, not copied: a day
// holds tens of thousands of them.
class TimelineElement {
public:
    using Value = std::variant<std::shared_ptr<const VantryDatabase::AppActivityWithStrings>,
                               std::shared_ptr<const VantryDatabase::TaskActivity>, std::shared_ptr<const CalendarEvent>,
                               std::shared_ptr<const IntegrationEventWithDetails>, std::shared_ptr<const BatchTaskPreview>>;
    enum class Kind { appActivity, taskActivity, calendarEvent, integrationEvent, batchTaskPreview };

    TimelineElement() = default;
    TimelineElement(Value value, qint64 startMs, qint64 endMs) : m_value(std::move(value)), m_startMs(startMs), m_endMs(endMs) { }

    Kind kind() const { return Kind(m_value.index()); }
    const Value &value() const { return m_value; }
    const VantryDatabase::AppActivityWithStrings *appActivity() const { return get<0>(); }
    const VantryDatabase::TaskActivity *taskActivity() const { return get<1>(); }
    const CalendarEvent *calendarEvent() const { return get<2>(); }
    const IntegrationEventWithDetails *integrationEvent() const { return get<3>(); }
    const BatchTaskPreview *batchTaskPreview() const { return get<4>(); }

    // The span shown (a running time entry's as it was when the rows were made).
    VantryDatabase::DateRangeHolder asDateRangeHolder() const { return VantryDatabase::DateRange::fromMilliseconds(m_startMs, m_endMs); }
    void setSpan(qint64 startMs, qint64 endMs)
    {
        m_startMs = startMs;
        m_endMs = endMs;
    }

    // Texts for hover and accessibility.
    QString title() const;
    // The application (or calendar, integration) the element comes from; empty when none.
    QString sourceName() const;
    // The document's path or the page's address; empty when none.
    QString location() const;
    std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> projectID() const;

    bool operator==(const TimelineElement &) const = default;

private:
    template <std::size_t I>
    auto get() const -> typename std::variant_alternative_t<I, Value>::element_type *
    {
        const auto *p = std::get_if<I>(&m_value);
        return p ? p->get() : nullptr;
    }

    Value m_value;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
};

// An element placed in its row: its span in milliseconds and its lane.
struct AlignedTimelineElement {
    TimelineElement element;
    qint64 startMs = 0;
    qint64 endMs = 0;
    int lane = 0;
    // Excluded by the search: shown faded.
    bool dimmed = false;
    // A running timer: its end follows the clock while it is shown.
    bool running = false;
    // The records merged into this element (one for unmerged ones).
    int mergedCount = 1;
    // The project's colour, or 0 for the timeline's own colour of the kind.
    unsigned int rgb = 0;

    VantryDatabase::DateRangeHolder asDateRangeHolder() const { return VantryDatabase::DateRange::fromMilliseconds(startMs, endMs); }
};

template <class T>
struct TimelineHolder {
    std::vector<T> elements;
};

// A timeline's elements before (first) and after (second) the filters; no second holder
// while no filter is in use.
template <class T>
struct FilteredTimelineHolder {
    std::optional<TimelineHolder<T>> first;
    std::optional<TimelineHolder<T>> second;

    // What the filters leave: the second holder, else the first.
    const std::vector<T> *effective() const
    {
        if (second)
            return &second->elements;
        return first ? &first->elements : nullptr;
    }
};

// A time of day in the locale's short form, without seconds ("09:30", "9:30 AM").
QString timelineTimeText(const QTime &time);

// Start, end and duration as the timeline describes an element ("09:00–09:30, 30 min").
QString timelineTimesDescription(qint64 startMs, qint64 endMs, const QTimeZone &zone);
// An element's times as hover and accessibility give them: "All day" for an all-day event, a
// canceled event says so. endMs: a running element's end as it is now.
QString timelineTimesDescription(const AlignedTimelineElement &element, qint64 endMs, const QTimeZone &zone);

} // namespace VantryUI
