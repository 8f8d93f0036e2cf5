#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/UserNotifications/UserNotificationCenterDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace VantryDatabase {
class Database;
}

namespace VantryUI {

// The time recap: when a new day, week or month begins, a desktop notification says how much time
// the tracker recorded in the one that ended, and clicking it (or its button) opens the main
// window on that period. The user picks the period in the General pane; off by default.
//
// The tracker runs it, since it runs all session long; the main application only reads and writes
// the setting. The last period told about is kept in the preferences, so a restart never tells
// twice, and a start after a boundary the tracker slept through tells about the period just ended,
// once. A period without recorded time is not told about.
class TimeRecapNotifier : public Platform::UserNotificationCenterDelegate {
public:
    // The calendar units of the recap periods, as links carry them; none switches recaps off.
    enum class Frequency : quint64 { none = 0, day = 16, week = 8192, month = 8 };

    static inline const QString showRecapURL = QStringLiteral("vantry2://showRecap");
    static inline const QString frequencyUnitKey = QStringLiteral("TimeRecapNotifier_notificationFrequencyUnit");
    static inline const QString lastNotifiedPeriodKey = QStringLiteral("TimeRecapNotifier_lastNotifiedPeriod");
    static inline const QString categoryIdentifier = QStringLiteral("info.norvaxel.Vantry2.timeRecap");
    static inline const QString showRecapActionIdentifier = QStringLiteral("showRecap");
    static inline const QString linkKey = QStringLiteral("link");
    // Less recorded time than this is no recap.
    static constexpr qint64 minimumRecordedMs = 60'000;
    // How often the clock is looked at besides the boundary itself: timers stand still while the
    // computer sleeps, and the clock may be set.
    static constexpr Platform::Milliseconds checkInterval{15 * 60 * 1000};
    // How soon a recap that waits for the database is tried again.
    static constexpr Platform::Milliseconds databaseRetryInterval{60 * 1000};

    static TimeRecapNotifier &sharedInstance();

    TimeRecapNotifier();
    ~TimeRecapNotifier() override;
    TimeRecapNotifier(const TimeRecapNotifier &) = delete;
    TimeRecapNotifier &operator=(const TimeRecapNotifier &) = delete;

    // The setting, in the main application's preferences. Changing it starts afresh: the next
    // recap comes at the next boundary of the new period.
    Frequency frequency() const;
    void setFrequency(Frequency frequency);
    // The same as a calendar unit's raw value (0 when off).
    quint64 notificationFrequencyUnit() const { return quint64(frequency()); }
    static std::optional<Frequency> frequencyFromUnit(quint64 unit);

    // The link that opens the main window on the period before the current one.
    static QString recapURL(Frequency frequency);

    // Where the notifier reads and goes; the program's own unless a test sets others.
    struct Hooks {
        // The recorded time in [start, end); nothing while no database is open.
        std::function<std::optional<qint64>(const QDateTime &start, const QDateTime &end)> recordedMilliseconds;
        // Opens a link in the main application, starting it when it does not run.
        std::function<bool(const QString &link)> openLink;
    };
    void setHooks(Hooks hooks);

    // Starts watching the clock and the setting, and answers the recaps' notifications (handing
    // every other answer to the delegate the centre had).
    void start();
    void stop();
    bool isStarted() const { return m_started; }

    // Looks at the clock now: tells about the period that ended when a boundary has passed.
    void check();

    void didReceiveResponse(const Platform::NotificationResponse &response) override;

private:
    struct Period {
        QDateTime start;
        QDateTime end;
    };
    static Period currentPeriod(Frequency frequency, const QDateTime &now);
    static Period previousPeriod(Frequency frequency, const QDateTime &now);
    void post(Frequency frequency, qint64 recordedMs);
    void scheduleNextCheck(const QDateTime &currentPeriodEnd);

    Hooks m_hooks;
    bool m_started = false;
    bool m_waitingForDatabase = false;
    Platform::ScheduledWork m_nextCheck;
    std::unique_ptr<QObject> m_observerOwner;
    Platform::UserNotificationCenterDelegate *m_forwardTo = nullptr;
};

} // namespace VantryUI
