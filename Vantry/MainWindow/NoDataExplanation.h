#pragma once

#include "Frameworks/VantryDatabase/Entities/DateRange.h"

#include <QString>
#include <QUrl>

#include <optional>

// Why the main window as a whole shows no data, and what the user can do about it.
class NoDataExplanation {
public:
    enum Reason {
        unknown = 0,
        noActivitiesInCurrentDateRange = 1,
        hasSelectedTimeRange = 2,
        hasSearchQuery = 3,
        hasSelectedFilters = 4,
        hasSelectedProjects = 5,
        hasDeviceFilter = 6,
        hasBillingStatusFilter = 7,
    };

    constexpr NoDataExplanation(Reason reason) : m_reason(reason) { }
    // 0 to 7; nothing for any other value.
    static std::optional<NoDataExplanation> fromRawValue(int rawValue);

    Reason reason() const { return m_reason; }
    int rawValue() const { return int(m_reason); }
    friend bool operator==(NoDataExplanation, NoDataExplanation) = default;

    QString message() const;

    // The label's text: heading, message and the link that continues its last sentence.
    struct Text {
        QString heading;
        QString message;
        QString linkText;
        // The quick start guide, or the support-link placeholder of the no-data label.
        QString linkAddress;
        // All of it as Markdown for the no-data label.
        QString markdown() const;
    };
    Text text(const QUrl &quickStartGuide) const;

    // What the window's state explains, in a fixed order; nothing while there is data. Only
    // whether an input is set counts, except that an empty search is no search.
    struct State {
        std::optional<VantryDatabase::DateRange> timelineDateRange;
        std::optional<QString> searchQuery;
        bool hasFilterPredicate = false;
        bool hasProjectPredicate = false;
        bool hasDeviceFilter = false;
        double totalDuration = 0;
        std::optional<VantryDatabase::DateRange> selectedTimeRange;
        bool hasBillingStatusFilter = false;
    };
    static std::optional<NoDataExplanation> determine(const State &state);

    // The text VantryUI shows where a date range has no activities.
    static QString noActivitiesInCurrentDateRangeMessage();

private:
    Reason m_reason;
};
