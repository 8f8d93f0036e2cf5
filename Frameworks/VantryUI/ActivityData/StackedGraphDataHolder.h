/*
 * Holds what a stacked chart draws: a grouper with either a list of groups or a text, never both.
 * A holder that is given no contents starts with the no-data message, and equality compares the
 * grouper and the contents, so two holders can be tested for change.
 */
#pragma once

#include "Frameworks/VantryDatabase/Entities/ItemDurations.h"
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include <QHash>

namespace VantryUI {

// A stacked series: per group, the seconds of each project (or application) and the group's
// total, or the message a chart shows instead.
template <class Grouper>
struct StackedGraphDataHolder {
    struct Group {
        typename Grouper::Group group;
        QHash<VantryDatabase::ItemDurations::Item, double> durations;
        double total = 0;
        bool operator==(const Group &) const = default;
    };

    // Built only through loaded or message, which fix the alternative held. Test isLoaded before
    // reading: groups or message throws std::bad_variant_access when the other one is held. An
    // empty group list still counts as loaded.
    class Contents {
    public:
        static Contents loaded(std::vector<Group> groups) { return Contents(std::move(groups)); }
        static Contents message(QString text) { return Contents(std::move(text)); }

        bool isLoaded() const { return std::holds_alternative<std::vector<Group>>(m_value); }
        const std::vector<Group> &groups() const { return std::get<std::vector<Group>>(m_value); }
        const QString &message() const { return std::get<QString>(m_value); }
        bool operator==(const Contents &) const = default;

    private:
        explicit Contents(std::vector<Group> groups) : m_value(std::move(groups)) { }
        explicit Contents(QString text) : m_value(std::move(text)) { }
        std::variant<std::vector<Group>, QString> m_value;
    };

    Grouper grouper;
    Contents contents = Contents::message(GraphEmptyMessage::noData());

    bool operator==(const StackedGraphDataHolder &) const = default;
};

} // namespace VantryUI
