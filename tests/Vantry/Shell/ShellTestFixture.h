#pragma once

#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/MainApplicationServices.h"

#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Sync/SyncCoordinator.h"
#include "Frameworks/VantryLegacy/AnalyticsEvent.h"
#include "Frameworks/VantryLegacy/VQHelper.h"

#include "Platform/AppKit/Application.h"
#include "Platform/AppKit/RecordingWorkspace.h"
#include "Platform/AppKit/ScriptedAlertPresenter.h"
#include "Platform/Foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A running shell in a test: the application with an AppDelegate, a fake clock, a recording
// workspace and usage-event recorder, and services that write every call into `calls`. Each test
// starts from empty main-application settings and a fresh process state.
class ShellTestFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the launch notifications (will finish, then did finish).
    void launch();
    // Moves the fake clock and runs what became due.
    void advance(std::chrono::milliseconds delta);
    // Runs the fake main queue (and Qt's events) until condition holds, for work that comes back
    // from a worker thread.
    bool waitForMainQueue(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Opens a database of the test's own; services().data.database answers it from here on.
    VantryDatabase::PotentiallyMutableDatabase &openDatabase();
    // A sync coordinator of the test's own with this service address (nothing is sent to it
    // unless the test signs in); services().data.syncCoordinator answers it from here on.
    VantryDatabase::SyncCoordinator &useSyncService(const QString &address);

    MainApplicationServices &services() { return MainApplicationServices::current(); }
    AppDelegate &delegate() { return *m_delegate; }
    Platform::Application &application() { return *m_application; }

    QStringList eventNames() const;
    QList<VantryLegacy::AnalyticsEvent> eventsNamed(const QString &name) const;
    QStringList callsStartingWith(const QString &prefix) const;
    void markOnboardingCompleted(bool completed = true);
    void setStoredRunCount(qint64 count);

    QStringList calls;
    QList<VantryLegacy::AnalyticsEvent> events;
    QList<VantryLegacy::RunningHelper> runningHelpers;
    bool migrationResult = false;
    Platform::FakeScheduler scheduler;
    Platform::RecordingWorkspace workspace;

private:
    std::unique_ptr<Platform::Application> m_application;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<VantryDatabase::PotentiallyMutableDatabase> m_database;
    std::unique_ptr<VantryDatabase::SyncCoordinator> m_syncCoordinator;
};

// The same shell with its alerts recorded; sheets stay open until the test answers them.
class ShellWithAlertsTestFixture : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        alerts.install();
        alerts.setHoldsSheets(true);
    }
    void TearDown() override
    {
        alerts.completePendingSheets();
        ShellTestFixture::TearDown();
    }
    Platform::ScriptedAlertPresenter alerts;
};

// A helper process as the running-helper list reports it.
VantryLegacy::RunningHelper runningHelper(qint64 pid, const std::optional<QString> &version);
