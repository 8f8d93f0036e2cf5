/*
 * Turns bar values and axis positions into text. Values go straight to a formatting function,
 * except that a zero drawn in a chart gives no text. Positions first pass through
 * truncatedAxisIndex() and then select a component or a group; one that selects nothing gives an
 * empty label.
 */
#include "Vantry/Dashboard/ChartValueFormatters.h"

#include "Vantry/Dashboard/ProductivityScoreController.h"

#include "Frameworks/VantryDatabase/Formatting/DurationFormatter.h"

#include <cmath>
#include <limits>

std::optional<int> truncatedAxisIndex(double position)
{
    if (!std::isfinite(position))
        return std::nullopt;
    // 2.9 becomes 2, and -0.5 becomes 0, so a position slightly left of the first bar still
    // selects it. The range is checked before the cast because converting a double outside the int
    // range is undefined.
    const double truncated = std::trunc(position);
    if (truncated < double(std::numeric_limits<int>::min()) || truncated > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(truncated);
}

QString DurationValueFormatter::stringForValue(double seconds, bool drawnInChart) const
{
    if (drawnInChart && seconds == 0)
        return {};
    return VantryDatabase::DurationFormatter::format(seconds, durationFormatterStyle());
}

QString ProductivityScoreValueFormatter::stringForValue(double score, bool drawnInChart) const
{
    if (drawnInChart && score == 0)
        return {};
    return formatProductivityScore(score);
}

DateComponentValueFormatter::DateComponentValueFormatter(VantryUI::DateComponentGroupingMode mode)
    : m_mode(mode), m_shouldUseAMPMHourFormat(VantryUI::localeUsesAMPMHourFormat())
{
}

QString DateComponentValueFormatter::stringForAxisValue(double position, bool hasAxis) const
{
    auto component = truncatedAxisIndex(position);
    if (!component)
        return {};
    if (!m_components.empty()) {
        // With a map the position is only an index into it, so one outside the map gets no label.
        if (*component < 0 || size_t(*component) >= m_components.size())
            return {};
        component = m_components[size_t(*component)];
    }
    return VantryUI::labelForComponent(m_mode, *component, !hasAxis, m_shouldUseAMPMHourFormat);
}

QString XAxisDateFormatter::stringForAxisValue(double position, bool hasAxis) const
{
    const auto index = truncatedAxisIndex(position);
    // A group entry can be null; its position then stays unlabelled.
    if (!index || *index < 0 || size_t(*index) >= m_groups.size() || !m_groups[size_t(*index)])
        return {};
    const auto &group = *m_groups[size_t(*index)];
    return hasAxis ? group.axisLabel() : group.longTitle();
}
