#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/Timeline/TimelineElement.h"
#include "Platform/Foundation/ObservationToken.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace Platform {
class CalendarStore;
}

namespace VantryUI {

// The calendars of the desktop's calendar store and their events, as the Calendar pane and the
// timeline see them. Access is full while the store answers; there is no permission to ask for.
// The calendar preferences decide which events the timeline gets: none while the integration is
// off, only the calendars the selection mode shows, canceled events only when they are not
// hidden. Main thread; events are read off it by the store.
class CalendarEventSource : public QObject {
    Q_OBJECT
public:
    // Raw values as the Calendar pane expects them.
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    struct Calendar {
        QString calendarIdentifier;
        QString title;
        QColor color; // invalid when the calendar has none
    };
    // Runs on the main thread.
    using AccessCompletion = std::function<void(bool granted, const QString &error)>;

    // store: not owned; must outlive the source.
    explicit CalendarEventSource(Platform::CalendarStore &store, QObject *parent = nullptr);
    ~CalendarEventSource() override;

    // Over the shared calendar store, made on first use.
    static CalendarEventSource &sharedInstance();

    // Not determined until the store first answered; restricted while there is no store.
    AuthorizationStatus authorizationStatus() const;
    // Why access is restricted; empty otherwise.
    QString restrictionReason() const;
    // Asks the store again and answers whether it now gives access, at once after its answer.
    void requestFullAccess(AccessCompletion completion);
    QList<Calendar> getAvailableCalendars() const;
    // Asks the store again when it did not answer with access.
    void refreshSourcesIfNecessary();

    // The identifiers of the calendars whose events the timeline shows, in the store's order.
    QStringList shownCalendarIdentifiers() const;
    // The events of the shown calendars that overlap range, ordered by start: a new list whenever
    // the store's events, its calendars or the calendar preferences change. Subscribing starts a
    // read; disposing drops what is still on its way.
    Rx::Observable<std::vector<CalendarEvent>> events(const VantryDatabase::DateRange &range);

Q_SIGNALS:
    // Access or the calendars may have changed.
    void changed();
    // What events() shows may have changed (the store's events, or the preferences).
    void eventsMayHaveChanged(const QString &calendarIdentifier);

private:
    Platform::CalendarStore &m_store;
    QList<Platform::ObservationToken> m_observations;
};

} // namespace VantryUI
