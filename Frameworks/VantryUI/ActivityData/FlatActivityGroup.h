#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/ActivityData/ActivityWrapper.h"
#include "Frameworks/VantryUI/ActivityData/FlatAppActivityGroupingMode.h"
#include "Frameworks/VantryUI/Reports/ReportRowDescriptor.h"

#include <memory>
#include <optional>
#include <vector>

namespace VantryUI {

// One row of a flat list: what it stands for is in the node of FlatActivityGroup; this is
// what every row has. Durations and the span are counted inside the list's date range.
class FlatActivityGroupProtocol {
public:
    virtual ~FlatActivityGroupProtocol() = default;

    qint64 durationMs() const { return m_durationMs; }
    double duration() const { return double(m_durationMs) / 1000.0; }
    qint64 startMs() const { return m_startMs; }
    qint64 endMs() const { return m_endMs; }
    // From the earliest start to the latest end; nothing for a row without time.
    std::optional<VantryDatabase::DateRange> dateRange() const;
    qint64 activityCount() const { return m_activityCount; }

    virtual QString title() const = 0;
    virtual QString plainStringRepresentation() const = 0;

    // The recorded activities of the row, in time order (a report row's in the order the report
    // met them). They point into the lists the row was made from, which the row keeps alive.
    const std::vector<ActivityWrapper> &activities() const { return m_activities; }
    std::vector<VantryDatabase::AppActivityWithStrings> appActivities() const;

    // For the makers of lists.
    void setTotals(qint64 durationMs, qint64 startMs, qint64 endMs, qint64 activityCount);
    void setActivities(std::vector<ActivityWrapper> activities, std::shared_ptr<const void> owner);

private:
    qint64 m_durationMs = 0;
    qint64 m_startMs = 0;
    qint64 m_endMs = 0;
    qint64 m_activityCount = 0;
    std::vector<ActivityWrapper> m_activities;
    std::shared_ptr<const void> m_owner;
};

// The name of the application the first app activity among them belongs to; nothing when none
// has a name.
std::optional<QString> applicationTitleOfActivities(const std::vector<ActivityWrapper> &activities);
QString unknownApplicationTitle();
QString untitledGroupTitle();
// The row of one record: a time entry's title, an app activity's window title, else its
// application's name.
QString recordTitle(const ActivityWrapper &activity);
// The row of one wall-clock hour, in the locale's time format ("09:00 – 10:00"); with the
// date in front when the rows span several days.
QString hourSlotTitle(qint64 startMs, bool withDate);

QString flatGroupTitle(const FlatAppActivityGroupingModeNodeType &node, const FlatActivityGroupProtocol &group);
QString flatGroupTitle(const ReportRowDescriptorWithHash &node, const FlatActivityGroupProtocol &group);
QString flatGroupPlainString(const FlatAppActivityGroupingModeNodeType &node);
QString flatGroupPlainString(const ReportRowDescriptorWithHash &node);

// A row of a flat list over a kind of node: FlatAppActivityGroupingModeNodeType in the review
// lists, ReportRowDescriptorWithHash in the column report.
template <class Node>
class FlatActivityGroup : public FlatActivityGroupProtocol {
public:
    explicit FlatActivityGroup(Node node) : m_node(std::move(node)) { }

    const Node &node() const { return m_node; }
    QString title() const override { return flatGroupTitle(m_node, *this); }
    QString plainStringRepresentation() const override { return flatGroupPlainString(m_node); }

private:
    Node m_node;
};

using FlatAppActivityGroup = FlatActivityGroup<FlatAppActivityGroupingModeNodeType>;
using FlatReportRowGroup = FlatActivityGroup<ReportRowDescriptorWithHash>;

} // namespace VantryUI
