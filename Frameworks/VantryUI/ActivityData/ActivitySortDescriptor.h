#pragma once

#include <QString>

namespace VantryUI {

// The order of a list's groups, as its header asks for it. The keys are the column
// identifiers ("duration", "title", "dateRange").
struct ActivitySortDescriptor {
    enum class Key { Duration, Title, StartDate };
    Key key = Key::Duration;
    bool ascending = false;

    static ActivitySortDescriptor byDurationDescending() { return {}; }
    // An unknown column identifier sorts by duration, longest first.
    static ActivitySortDescriptor fromColumnIdentifier(const QString &identifier, bool ascending);
    bool operator==(const ActivitySortDescriptor &) const = default;
};

inline ActivitySortDescriptor ActivitySortDescriptor::fromColumnIdentifier(const QString &identifier, bool ascending)
{
    if (identifier == u"title")
        return {Key::Title, ascending};
    if (identifier == u"dateRange")
        return {Key::StartDate, ascending};
    if (identifier == u"duration")
        return {Key::Duration, ascending};
    return {};
}

} // namespace VantryUI
