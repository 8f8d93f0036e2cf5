#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace VantryDatabase {
class DatabaseMutator;
}

namespace VantryUI {

// One contributor to the sample data a new user finds: the database's own sample projects and
// activities, the integrations' sample items, ...
class SampleDataSource {
public:
    virtual ~SampleDataSource() = default;
    virtual QString name() const = 0;
    // Writes its sample data through mutator, inside the one transaction of the generation.
    // Throws to abandon the whole generation.
    virtual void generateSampleData(VantryDatabase::DatabaseMutator &mutator, const QDateTime &now) = 0;
};

using SampleDataSources = QList<std::shared_ptr<SampleDataSource>>;

} // namespace VantryUI
