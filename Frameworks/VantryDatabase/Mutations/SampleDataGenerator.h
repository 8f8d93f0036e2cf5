#pragma once

#include <QDateTime>

namespace VantryDatabase {

class DatabaseMutator;

// A small, plausible data set for a new user to explore: sample projects with rules, a
// filter, and a few days of recorded activities and time entries ending at now. Everything it
// writes is marked as sample data.
class SampleDataGenerator {
public:
    static void generate(DatabaseMutator &mutator, const QDateTime &now);
};

} // namespace VantryDatabase
