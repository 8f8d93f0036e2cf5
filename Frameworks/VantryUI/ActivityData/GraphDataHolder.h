#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace VantryUI {

// The texts a chart shows instead of data.
struct GraphEmptyMessage {
    static QString noData();
};

// What a chart draws for one series, or the message it shows instead, with the grouper that
// made the groups (it tells how to label them).
template <class Grouper>
struct GraphDataHolder {
    struct Group {
        typename Grouper::Group group;
        // Seconds, or a productivity score from -1 to 1; nothing where there is nothing to measure.
        std::optional<double> value;
        bool operator==(const Group &) const = default;
    };
    struct Data {
        std::vector<Group> groups;
        // Time series only: the seconds of the whole range, and those per unit of the grouping.
        std::optional<double> total;
        std::optional<double> averagePerUnit;
        bool operator==(const Data &) const = default;
    };

    class Contents {
    public:
        static Contents loaded(Data data) { return Contents(std::move(data)); }
        static Contents message(QString text) { return Contents(std::move(text)); }

        bool isLoaded() const { return std::holds_alternative<Data>(m_value); }
        // Only when loaded.
        const Data &data() const { return std::get<Data>(m_value); }
        // Only when not loaded.
        const QString &message() const { return std::get<QString>(m_value); }
        bool operator==(const Contents &) const = default;

    private:
        explicit Contents(Data data) : m_value(std::move(data)) { }
        explicit Contents(QString text) : m_value(std::move(text)) { }
        std::variant<Data, QString> m_value;
    };

    Grouper grouper;
    Contents contents = Contents::message(GraphEmptyMessage::noData());

    bool operator==(const GraphDataHolder &) const = default;
};

} // namespace VantryUI
