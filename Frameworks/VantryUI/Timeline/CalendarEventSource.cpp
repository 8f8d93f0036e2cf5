/*
 * Presents the calendar store as an access status, a list of calendars and observable lists of
 * events. Store signals and preference changes meet in eventsMayHaveChanged, to which each
 * subscription made through events() listens. A subscription then works out the shown calendars,
 * asks the store for their events and filters, converts and sorts the answer before passing it on.
 * Each one keeps its own state, whose generation number tells a current answer from an outdated
 * one.
 */
#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Foundation/DispatchQueue.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCalendarEvents, "vantry.calendar.events")

namespace VantryUI {

using Platform::CalendarStore;
using VantryLegacy::MainAppPreferences;

namespace {

MainAppPreferences &preferences()
{
    return MainAppPreferences::sharedInstance();
}

} // namespace

CalendarEventSource::CalendarEventSource(CalendarStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // The empty identifier stands for any calendar and makes each live subscription read again.
    // Naming a newly added calendar would not do, since it is not yet in the set a subscription
    // remembers from its last read.
    connect(&m_store, &CalendarStore::sourcesChanged, this, [this] {
        Q_EMIT changed();
        Q_EMIT eventsMayHaveChanged(QString());
    });
    connect(&m_store, &CalendarStore::eventsChanged, this, &CalendarEventSource::eventsMayHaveChanged);
    // What the timeline shows follows every calendar preference at once.
    for (const QString &key : {MainAppPreferences::calendarIntegrationEnabledKey,
                               QStringLiteral("calendarIntegrationExcludeCanceledEvents"), QStringLiteral("calendarSelectionMode"),
                               QStringLiteral("hiddenCalendarIdentifiers"), QStringLiteral("includedCalendarIdentifiers")})
        m_observations << preferences().observe(key, this,
                                                [this](const std::optional<QVariant> &) { Q_EMIT eventsMayHaveChanged(QString()); });
}

CalendarEventSource::~CalendarEventSource()
{
    // The callbacks capture this, so they have to be gone before the object is.
    for (const auto &token : std::as_const(m_observations))
        preferences().removeObserver(token);
}

CalendarEventSource &CalendarEventSource::sharedInstance()
{
    static CalendarEventSource *source = new CalendarEventSource(CalendarStore::shared());
    return *source;
}

CalendarEventSource::AuthorizationStatus CalendarEventSource::authorizationStatus() const
{
    // Only three of the statuses come from here; denied and writeOnly are never returned.
    switch (m_store.availability()) {
    case CalendarStore::Availability::available:
        return AuthorizationStatus::fullAccess;
    case CalendarStore::Availability::unavailable:
        return AuthorizationStatus::restricted;
    case CalendarStore::Availability::unknown:
        break;
    }
    return AuthorizationStatus::notDetermined;
}

QString CalendarEventSource::restrictionReason() const
{
    return m_store.availability() == CalendarStore::Availability::unavailable ? m_store.unavailabilityReason() : QString();
}

void CalendarEventSource::requestFullAccess(AccessCompletion completion)
{
    // The store may answer after this object is destroyed. The completion then still runs, with
    // false, so the caller is not left waiting.
    QPointer<CalendarEventSource> self(this);
    m_store.refresh([self, completion = std::move(completion)] {
        if (!completion)
            return;
        if (!self) {
            completion(false, QString());
            return;
        }
        const bool granted = self->authorizationStatus() == AuthorizationStatus::fullAccess;
        // The reason is empty when access was granted, but also when the store's state is still
        // unknown, so a refusal can come without a text.
        completion(granted, self->restrictionReason());
    });
}

QList<CalendarEventSource::Calendar> CalendarEventSource::getAvailableCalendars() const
{
    QList<Calendar> result;
    if (m_store.availability() != CalendarStore::Availability::available)
        return result;
    for (const Platform::CalendarSource &source : m_store.calendars()) {
        const QColor color = QColor::fromString(source.color);
        // A colour text that Qt cannot parse gives an invalid colour, which events() passes on as
        // an empty colour name.
        result.append({source.identifier, source.title, color.isValid() ? color : QColor()});
    }
    return result;
}

void CalendarEventSource::refreshSourcesIfNecessary()
{
    if (m_store.availability() != CalendarStore::Availability::available)
        m_store.refresh();
}

QStringList CalendarEventSource::shownCalendarIdentifiers() const
{
    QStringList shown;
    if (!preferences().calendarIntegrationEnabledWithDefaultValue())
        return shown;
    const bool hiddenMode = preferences().calendarSelectionMode() == MainAppPreferences::CalendarSelectionMode::allExceptHidden;
    const QStringList listed = hiddenMode ? preferences().hiddenCalendarIdentifiers() : preferences().includedCalendarIdentifiers();
    const QSet<QString> chosen(listed.begin(), listed.end());
    // The list names calendars to leave out in one mode and to show in the other, so the
    // comparison flips with the mode. With A listed out of A and B, hidden mode shows B and the
    // other mode shows A. A calendar that appears later is therefore shown in hidden mode and left
    // out otherwise. Going through the available calendars also drops listed identifiers that no
    // longer exist.
    for (const Calendar &calendar : getAvailableCalendars())
        if (chosen.contains(calendar.calendarIdentifier) != hiddenMode)
            shown << calendar.calendarIdentifier;
    return shown;
}

Rx::Observable<std::vector<CalendarEvent>> CalendarEventSource::events(const VantryDatabase::DateRange &range)
{
    using Events = std::vector<CalendarEvent>;
    QPointer<CalendarEventSource> self(this);
    return Rx::Observable<Events>::create([self, range](const Rx::Observer<Events> &observer) {
        // A subscription made after the source is gone delivers nothing.
        if (!self)
            return Rx::Disposable();
        struct State {
            bool alive = true;
            quint64 generation = 0;
            QSet<QString> shown;
            QMetaObject::Connection changes;
        };
        // Shared by the read function, the change connection, the disposer and the store's pending
        // callbacks, so that an answer arriving after disposal can still look at alive.
        auto state = std::make_shared<State>();
        auto read = [self, range, observer, state] {
            if (!state->alive || !self)
                return;
            // If a change starts read 2 while read 1 is under way, a late answer to read 1 no
            // longer matches and is dropped. Counted before the test for an empty list, so that
            // switching the integration off also outdates a running read, which would otherwise
            // bring the events back.
            const quint64 generation = ++state->generation;
            const QStringList shown = self->shownCalendarIdentifiers();
            state->shown = QSet<QString>(shown.begin(), shown.end());
            if (shown.isEmpty()) {
                observer.onNext({});
                return;
            }
            QHash<QString, Calendar> calendars;
            for (const Calendar &calendar : self->getAvailableCalendars())
                calendars.insert(calendar.calendarIdentifier, calendar);
            // Taken together with the calendars when the read starts, so one answer is handled
            // with one set of settings; a change meanwhile starts a new read.
            const bool hideCanceled = preferences().calendarIntegrationExcludeCanceledEvents();
            self->m_store.fetchEvents(
                shown, range.start(), range.end(),
                [observer, state, generation, calendars, hideCanceled](const CalendarStore::EventsResult &result) {
                    if (!state->alive || state->generation != generation)
                        return;
                    // An error does not end the read: whatever events came with it are still
                    // delivered.
                    if (!result.error.isEmpty())
                        qCWarning(lcCalendarEvents).noquote() << "Some calendars could not be read:" << result.error;
                    Events events;
                    events.reserve(std::size_t(result.events.size()));
                    for (const Platform::CalendarStoreEvent &e : result.events) {
                        if (hideCanceled && e.cancelled)
                            continue;
                        // A calendar missing from the hash gives an empty title and an invalid
                        // colour, and the event is still shown.
                        const Calendar calendar = calendars.value(e.calendarIdentifier);
                        events.push_back(CalendarEvent{e.identifier, e.title, VantryDatabase::DateRange(e.start, e.end), calendar.title,
                                                       calendar.color.isValid() ? calendar.color.name() : QString(), e.allDay,
                                                       e.cancelled});
                    }
                    // Stable, so that events with the same start keep the order in which the store
                    // gave them.
                    std::stable_sort(events.begin(), events.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
                        return a.dateRange.startMs() < b.dateRange.startMs();
                    });
                    observer.onNext(events);
                });
        };
        // Connected before the first read, so that no change after it goes unnoticed. Having the
        // source as context ends the connection when the source is destroyed.
        state->changes = QObject::connect(self, &CalendarEventSource::eventsMayHaveChanged, self, [state, read](const QString &calendar) {
            if (calendar.isEmpty() || state->shown.contains(calendar))
                read();
        });
        read();
        return Rx::Disposable::create([state] {
            // A request already sent to the store is not called back; clearing the flag makes its
            // callback return without delivering.
            state->alive = false;
            QObject::disconnect(state->changes);
        });
    });
}

} // namespace VantryUI
