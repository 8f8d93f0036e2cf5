#pragma once

#include "Frameworks/VantryUI/ActivityData/AbstractGroupedDataHolderGroup.h"
#include "Frameworks/VantryUI/ActivityData/DateComponentGrouper.h"

#include <QString>

// The texts of a chart's numbers. Value formatters label bars; drawnInChart is false when the
// program asks for a text itself (the hover overlay). Axis formatters label x positions;
// hasAxis is false when the overlay asks for a long title.

class DurationValueFormatter {
public:
    explicit DurationValueFormatter(bool onlyIncludeLargestComponent) : m_onlyIncludeLargestComponent(onlyIncludeLargestComponent) { }

    bool onlyIncludeLargestComponent() const { return m_onlyIncludeLargestComponent; }
    // The duration formatter's style: 2, or 3 for the largest unit alone.
    int durationFormatterStyle() const { return m_onlyIncludeLargestComponent ? 3 : 2; }
    // An empty bar drawn in a chart gets no label.
    QString stringForValue(double seconds, bool drawnInChart) const;

private:
    bool m_onlyIncludeLargestComponent;
};

class ProductivityScoreValueFormatter {
public:
    QString stringForValue(double score, bool drawnInChart) const;
};

class DateComponentValueFormatter {
public:
    // Reads once whether the current locale writes hours with a day-period marker.
    explicit DateComponentValueFormatter(VantryUI::DateComponentGroupingMode mode);
    DateComponentValueFormatter(VantryUI::DateComponentGroupingMode mode, bool shouldUseAMPMHourFormat)
        : m_mode(mode), m_shouldUseAMPMHourFormat(shouldUseAMPMHourFormat)
    {
    }

    VantryUI::DateComponentGroupingMode dateComponentGroupingMode() const { return m_mode; }
    bool shouldUseAMPMHourFormat() const { return m_shouldUseAMPMHourFormat; }
    // The component shown at each bar position. Without it a position is the component
    // itself, which holds only for hours of a day that starts at midnight; weekdays (1 to 7)
    // and shifted days need the map.
    void setComponentsForPositions(std::vector<int> components) { m_components = std::move(components); }
    const std::vector<int> &componentsForPositions() const { return m_components; }
    QString stringForAxisValue(double position, bool hasAxis) const;

private:
    VantryUI::DateComponentGroupingMode m_mode;
    bool m_shouldUseAMPMHourFormat;
    std::vector<int> m_components;
};

class XAxisDateFormatter {
public:
    explicit XAxisDateFormatter(VantryUI::AbstractGroupedDataHolderGroups groups) : m_groups(std::move(groups)) { }

    const VantryUI::AbstractGroupedDataHolderGroups &groups() const { return m_groups; }
    // The group at the truncated position; empty outside the groups.
    QString stringForAxisValue(double position, bool hasAxis) const;

private:
    VantryUI::AbstractGroupedDataHolderGroups m_groups;
};

// An axis position as a whole index, truncated toward zero; nothing when it is not finite or
// outside the int range.
std::optional<int> truncatedAxisIndex(double position);
