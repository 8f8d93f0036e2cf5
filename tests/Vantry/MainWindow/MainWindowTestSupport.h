#pragma once

#include "Vantry/MainWindow/PendingInitialDateRange.h"

#include "Frameworks/VantryDatabase/Mutations/DatabaseMutator.h"
#include "Frameworks/VantryLegacy/PreferencesHolder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Platform/Foundation/Scheduler.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

// Every test of the window starts from a first launch: no stored settings, no pending link.
inline void resetWindowSettings(VantryLegacy::PreferencesHolder &preferences)
{
    for (const QString &key : preferences.defaults().allKeys())
        preferences.removeObject(key);
    PendingInitialDateRange::resetForTesting();
}

// Runs the window's queued work, the database's writes and the fake clock's due work, a few
// rounds over, so that work started by work has run as well.
template <class Controller>
void settleWindow(Controller &controller, Platform::FakeScheduler &scheduler, VantryDatabase::Database *db = nullptr)
{
    for (int i = 0; i < 8; ++i) {
        controller.backgroundQueue().waitUntilIdle();
        controller.prefetchQueue().waitUntilIdle();
        if (db)
            db->dispatchQueue().waitUntilIdle();
        scheduler.advance(std::chrono::milliseconds(0));
        QCoreApplication::processEvents();
    }
}

// One recorded activity of the application, with its window's title, from start to end.
inline VantryDatabase::Identifier<VantryDatabase::AppActivity> insertWindowActivity(
    VantryDatabase::DatabaseMutator &m, VantryDatabase::Identifier<VantryDatabase::Application> application, const QString &title,
    const QDateTime &start, const QDateTime &end)
{
    VantryDatabase::AppActivity activity;
    activity.applicationID = application;
    activity.windowTitle = title;
    activity.startDate = start;
    activity.endDate = end;
    return m.insertAppActivity(activity).id;
}

// A new database of the test's own under the temporary root, named after what it is for; the
// test changes it alone, so nobody watches the file for changes of others.
inline std::shared_ptr<VantryUI::DatabaseWrapper> openWindowTestDatabase(const QString &purpose)
{
    static int counter = 0;
    VantryUI::DatabaseWrapper::Options options;
    options.path = QDir(VantryTest::temporaryRoot()).filePath(QStringLiteral("%1-%2.sqlite").arg(purpose).arg(++counter));
    options.observeExternalChanges = false;
    return VantryUI::DatabaseWrapper::open(options);
}

// The shortest row of a report's tree at any depth, in milliseconds; nothing without a tree
// or without rows.
inline std::optional<qint64> shortestRowMs(const std::optional<VantryUI::ActivityTree> &tree)
{
    if (!tree)
        return std::nullopt;
    std::optional<qint64> shortest;
    std::vector<VantryUI::ActivityListHierarchyNode::Pointer> open{tree->root};
    while (!open.empty()) {
        const auto node = open.back();
        open.pop_back();
        for (const auto &child : node->children()) {
            shortest = std::min(shortest.value_or(child->durationMs()), child->durationMs());
            open.push_back(child);
        }
    }
    return shortest;
}
