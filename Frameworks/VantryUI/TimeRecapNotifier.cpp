/*
 * Tells the user once per finished day, week or month how much time was recorded in it. start()
 * hooks into the notification centre and the setting, then check() and scheduleNextCheck() take
 * turns through a timer that plans its own successor. check() compares the current period with the
 * record in the preferences, asks a hook for the previous period's time and lets post() show it;
 * the click comes back through didReceiveResponse(), which hands the link to the other hook.
 * check() has to run before scheduleNextCheck(), because it sets the waiting flag that decides the
 * delay.
 */
#include "Frameworks/VantryUI/TimeRecapNotifier.h"

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"
#include "Frameworks/VantryDatabase/Entities/RecordedTime.h"
#include "Frameworks/VantryDatabase/Store/PotentiallyMutableDatabase.h"
#include "Frameworks/VantryDatabase/Formatting/DurationFormatterBridge.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/DatabaseWrapper.h"
#include "Frameworks/VantryUI/HelperHelper.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <QLoggingCategory>
#include <QTimeZone>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTimeRecap, "vantry.recap")

namespace VantryUI {

namespace {

const QString kNotificationIdentifier = QStringLiteral("info.norvaxel.Vantry2.timeRecap");
const QString kUnitField = QStringLiteral("unit");
const QString kStartField = QStringLiteral("start");

VantryLegacy::MainAppPreferences &preferences()
{
    return VantryLegacy::MainAppPreferences::sharedInstance();
}

std::optional<qint64> recordedInDatabase(const QDateTime &start, const QDateTime &end)
{
    const auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper)
        return std::nullopt;
    return VantryDatabase::RecordedTime::milliseconds(wrapper->db(), VantryDatabase::DateRange(start, end));
}

// A running main application gets the link handed over.
bool openInMainApplication(const QString &link)
{
    return HelperHelper::openMainApplication({link});
}

DateRangePicker::CalendarUnit calendarUnit(TimeRecapNotifier::Frequency frequency)
{
    // The enumerators double as the picker's raw unit values, so a new frequency must use the
    // number the picker has for that unit.
    return DateRangePicker::CalendarUnit(quint64(frequency));
}

} // namespace

TimeRecapNotifier &TimeRecapNotifier::sharedInstance()
{
    static TimeRecapNotifier *instance = new TimeRecapNotifier; // the notification centre may answer late
    return *instance;
}

TimeRecapNotifier::TimeRecapNotifier() : m_hooks{recordedInDatabase, openInMainApplication} { }

TimeRecapNotifier::~TimeRecapNotifier()
{
    // Gives the centre its earlier delegate back, so that it does not keep a pointer to a
    // destroyed notifier.
    stop();
}

std::optional<TimeRecapNotifier::Frequency> TimeRecapNotifier::frequencyFromUnit(quint64 unit)
{
    // Compared one by one, since a plain cast would also accept numbers that have no enumerator:
    // 16 gives day, 17 gives nothing.
    for (const Frequency frequency : {Frequency::none, Frequency::day, Frequency::week, Frequency::month})
        if (quint64(frequency) == unit)
            return frequency;
    return std::nullopt;
}

TimeRecapNotifier::Frequency TimeRecapNotifier::frequency() const
{
    const auto stored = preferences().getInt(frequencyUnitKey);
    // A missing, negative or unknown number reads as none, which leaves recaps off.
    return stored && *stored >= 0 ? frequencyFromUnit(quint64(*stored)).value_or(Frequency::none) : Frequency::none;
}

void TimeRecapNotifier::setFrequency(Frequency frequency)
{
    // Without this, choosing the same frequency again would erase the record, and a recap still
    // waiting for the database would be lost.
    if (frequency == this->frequency())
        return;
    // What was told about belongs to the old period; the new one starts counting now.
    preferences().removeObject(lastNotifiedPeriodKey);
    // Written after the record is removed, so that a check set off by this change finds none. The
    // unit comparison in check() would notice a switch from day to week, but not one to week and
    // back to day with no check in between.
    preferences().set(qint64(frequency), frequencyUnitKey);
}

QString TimeRecapNotifier::recapURL(Frequency frequency)
{
    return showRecapURL + QStringLiteral("?unit=%1&offset=-1").arg(quint64(frequency));
}

void TimeRecapNotifier::setHooks(Hooks hooks)
{
    // An empty hook falls back to the program's own, so m_hooks can be called without a test and a
    // caller may replace just one of the two.
    if (!hooks.recordedMilliseconds)
        hooks.recordedMilliseconds = recordedInDatabase;
    if (!hooks.openLink)
        hooks.openLink = openInMainApplication;
    m_hooks = std::move(hooks);
}

TimeRecapNotifier::Period TimeRecapNotifier::currentPeriod(Frequency frequency, const QDateTime &now)
{
    // The same periods as the main window's date-range picker, hour shift included.
    const auto [start, end] = DateRangePicker::PickedDateRange::relative(0, calendarUnit(frequency), preferences().hourShift())
                                  .bounds(now, QTimeZone::systemTimeZone());
    return {start, end};
}

TimeRecapNotifier::Period TimeRecapNotifier::previousPeriod(Frequency frequency, const QDateTime &now)
{
    const auto [start, end] = DateRangePicker::PickedDateRange::relative(-1, calendarUnit(frequency), preferences().hourShift())
                                  .bounds(now, QTimeZone::systemTimeZone());
    return {start, end};
}

void TimeRecapNotifier::start()
{
    if (m_started)
        return;
    m_started = true;
    Platform::UserNotificationCenter &center = Platform::UserNotificationCenter::current();
    // Without this test the notifier could store itself as m_forwardTo, and a foreign response
    // would then be forwarded to itself without end.
    if (center.delegate() != this) {
        m_forwardTo = center.delegate();
        center.setDelegate(this);
    }
    m_observerOwner = std::make_unique<QObject>();
    // A new setting is looked at immediately and the timer planned again, since the old period's
    // boundary no longer matters. With none, the invalid date makes the timer go by the plain
    // interval.
    preferences().observe(frequencyUnitKey, m_observerOwner.get(), [this](const std::optional<QVariant> &) {
        check();
        scheduleNextCheck(frequency() == Frequency::none ? QDateTime()
                                                         : currentPeriod(frequency(), Platform::Scheduler::shared().now()).end);
    });
    check();
    scheduleNextCheck(frequency() == Frequency::none ? QDateTime() : currentPeriod(frequency(), Platform::Scheduler::shared().now()).end);
}

void TimeRecapNotifier::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_nextCheck.cancel();
    m_observerOwner.reset();
    Platform::UserNotificationCenter &center = Platform::UserNotificationCenter::current();
    // Only undone while this is still the delegate; one installed later by other code stays in
    // place.
    if (center.delegate() == this)
        center.setDelegate(m_forwardTo);
    m_forwardTo = nullptr;
}

void TimeRecapNotifier::scheduleNextCheck(const QDateTime &currentPeriodEnd)
{
    m_nextCheck.cancel();
    if (!m_started)
        return;
    const QDateTime now = Platform::Scheduler::shared().now();
    // While a recap waits for the database, the upper limit is one minute instead of fifteen.
    Platform::Milliseconds delay = m_waitingForDatabase ? databaseRetryInterval : checkInterval;
    if (currentPeriodEnd.isValid()) {
        // Just past the boundary, so that the new period has begun when the clock is read.
        const Platform::Milliseconds untilBoundary{now.msecsTo(currentPeriodEnd) + 1000};
        // Five minutes before the boundary this gives 301 seconds; two hours before it, the
        // 15-minute limit applies. The lower limit of one second covers a boundary that is already
        // past, where the difference would be negative.
        delay = std::clamp(untilBoundary, Platform::Milliseconds(1000), delay);
    }
    m_nextCheck = Platform::Scheduler::shared().schedule(delay, [this] {
        check();
        const Frequency current = frequency();
        scheduleNextCheck(current == Frequency::none ? QDateTime() : currentPeriod(current, Platform::Scheduler::shared().now()).end);
    });
}

void TimeRecapNotifier::check()
{
    // Cleared first, so that each early return goes back to the normal interval; only a missing
    // database sets it again below.
    m_waitingForDatabase = false;
    const Frequency current = frequency();
    if (current == Frequency::none)
        return;
    // Read once and used for both periods, so that a boundary passing in the middle of the check
    // cannot mix two different days.
    const QDateTime now = Platform::Scheduler::shared().now();
    const Period period = currentPeriod(current, now);
    if (!period.start.isValid())
        return;
    // Kept in UTC, so that later comparisons are between instants even if the system's time zone
    // changes.
    const QVariantMap record{{kUnitField, qint64(current)}, {kStartField, period.start.toUTC()}};

    const auto stored = preferences().getDictionary(lastNotifiedPeriodKey);
    // A record without a unit reads as 0, which is none and was ruled out above, so it never
    // matches and is written anew.
    const bool sameUnit = stored && stored->value(kUnitField).toLongLong() == qint64(current);
    const QDateTime storedStart = stored ? stored->value(kStartField).toDateTime() : QDateTime();
    if (!sameUnit || !storedStart.isValid()) {
        // The first look at this kind of period: the recaps start with its end.
        preferences().set(QVariant(record), lastNotifiedPeriodKey);
        return;
    }
    // Told about already, or the clock was set back.
    if (!(storedStart < period.start))
        return;

    // Only the period right before the current one is told about. If the last daily check was on
    // Monday and the next is on Friday, the recap covers Thursday, and the days between are passed
    // over.
    const Period previous = previousPeriod(current, now);
    const std::optional<qint64> recorded = m_hooks.recordedMilliseconds(previous.start, previous.end);
    if (!recorded) {
        qCInfo(lcTimeRecap) << "No database is open; the recap waits";
        // The record stays as it was, so the next check finds the boundary still untold and tries
        // again.
        m_waitingForDatabase = true;
        return;
    }
    // Noted before it is shown, so that nothing can tell about one period twice.
    preferences().set(QVariant(record), lastNotifiedPeriodKey);
    // Too short a period has been noted as well and is not asked about again: 59,999 ms stays
    // silent, 60,000 ms is shown.
    if (*recorded < minimumRecordedMs)
        return;
    post(current, *recorded);
}

void TimeRecapNotifier::post(Frequency frequency, qint64 recordedMs)
{
    Platform::UserNotificationCenter &center = Platform::UserNotificationCenter::current();
    // The centre's categories are set as a whole list, so the others are read and written back
    // with ours. Taking out our old entry first keeps repeated recaps from piling up duplicates.
    QList<Platform::NotificationCategory> categories = center.notificationCategories();
    categories.removeIf([](const Platform::NotificationCategory &c) { return c.identifier == categoryIdentifier; });
    categories.append(Platform::NotificationCategory{
        categoryIdentifier,
        {{showRecapActionIdentifier, VTR("Show Recap", "Time Recap: Notification: Title of the button that shows the recap."),
          Platform::NotificationAction::Option::Foreground}},
        Platform::NotificationCategory::Option::None});
    center.setNotificationCategories(categories);

    // The formatter takes seconds: 5,400,000 ms is passed as 5400.0.
    const QString duration = VantryDatabase::DurationFormatterBridge::shortStringFor(double(recordedMs) / 1000.0, 2, true);
    Platform::NotificationRequest request;
    request.identifier = kNotificationIdentifier;
    request.content.categoryIdentifier = categoryIdentifier;
    request.content.userInfo = {{linkKey, recapURL(frequency)}};
    switch (frequency) {
    case Frequency::day:
        request.content.title = VTR("Your Day in Vantry", "Time Recap: Notification: Title of the daily recap.");
        request.content.body = VTRF("Yesterday you tracked %@.", "Time Recap: Notification: Text of the daily recap.", duration);
        break;
    case Frequency::week:
        request.content.title = VTR("Your Week in Vantry", "Time Recap: Notification: Title of the weekly recap.");
        request.content.body = VTRF("Last week you tracked %@.", "Time Recap: Notification: Text of the weekly recap.", duration);
        break;
    case Frequency::month:
        request.content.title = VTR("Your Month in Vantry", "Time Recap: Notification: Title of the monthly recap.");
        request.content.body = VTRF("Last month you tracked %@.", "Time Recap: Notification: Text of the monthly recap.", duration);
        break;
    // check() returns before calling post() for none, so this case only completes the switch.
    case Frequency::none:
        return;
    }
    center.add(request, [](const std::optional<QString> &error) {
        if (error)
            qCInfo(lcTimeRecap) << "The recap could not be shown:" << *error;
    });
}

void TimeRecapNotifier::didReceiveResponse(const Platform::NotificationResponse &response)
{
    const Platform::NotificationContent &content = response.notification.request.content;
    // As the delegate, the notifier also gets answers to notifications that are not recaps; those
    // go to the delegate it replaced, if there was one.
    if (content.categoryIdentifier != categoryIdentifier) {
        if (m_forwardTo)
            m_forwardTo->didReceiveResponse(response);
        return;
    }
    // Only a click on the notification itself or on its button opens the recap; other answers end
    // here.
    if (!response.isDefaultAction() && response.actionIdentifier != showRecapActionIdentifier)
        return;
    const QString link = content.userInfo.value(linkKey).toString();
    // Also ends here when the notification carries no link, since the missing value reads as an
    // empty string.
    if (!link.startsWith(showRecapURL))
        return;
    if (!m_hooks.openLink(link))
        qCWarning(lcTimeRecap) << "The main application could not be started for the recap";
}

} // namespace VantryUI
