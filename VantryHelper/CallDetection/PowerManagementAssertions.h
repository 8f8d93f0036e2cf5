#pragma once

#include "Platform/PowerManagement/PowerAssertion.h"
#include "Platform/WindowServer/RunningApplication.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// One snapshot of the power-management assertions of all processes: the assertions that can
// belong to a call, their holders sorted by audio direction, and the processes that hold audio in
// both directions mapped to applications. Taken afresh each time; nothing is cached.
struct PowerManagementAssertions {
    struct Assertion {
        qint32 pid = 0;
        std::optional<QString> processName;
        std::optional<QString> type;
        std::optional<QString> name;
        std::optional<QDateTime> startedAt;
        std::optional<QSet<QString>> resourcesUsed;

        QString description() const;
        bool operator==(const Assertion &) const = default;
    };

    struct PIDAndRunningApplication {
        qint32 pid = 0;
        std::optional<Platform::RunningApplication> application;
        std::optional<QString> bundleIdentifier;
        std::optional<QString> applicationName;
        bool audioInAndOutAssertionsHaveBeenRecordedSeparately = false;

        QString description() const;
        bool operator==(const PIDAndRunningApplication &) const = default;
    };

    // Receives the dump one piece of text at a time.
    using DumpHandler = std::function<void(const QString &piece)>;

    QList<Assertion> assertions;
    QSet<qint32> pidsOfAppsWithAudioOutAssertion;
    QSet<qint32> pidsOfAppsWithAudioInAssertion;
    QSet<qint32> pidsOfAppsWithBothAssertions;
    QList<PIDAndRunningApplication> appsWithMeetingRelatedPMAssertions;

    // The empty snapshot.
    PowerManagementAssertions() = default;
    // Takes the snapshot from the shared assertion source. Never fails: an unusable answer gives
    // the empty snapshot and no dump.
    static PowerManagementAssertions take(const DumpHandler &dumpHandler = {});

    static const QSet<QString> &relevantAssertionTypes();
    static const QSet<QString> &audioInResources();
    static const QSet<QString> &audioOutResources();

    static QList<PIDAndRunningApplication> runningApplications(const QSet<qint32> &pids, const QSet<qint32> &audioInPIDs);

    QString description() const;
};
