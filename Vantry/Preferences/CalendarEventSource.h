#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The calendars whose events the timeline can show, and the user's permission to read them. This
// desktop has no system-wide calendar store that the program may read, so the shared source
// answers "restricted" with no calendars; tests and a future calendar backend set its state.
class CalendarEventSource : public QObject {
    Q_OBJECT
public:
    // Raw values as the permission prompt reports them.
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, fullAccess = 3, writeOnly = 4 };
    struct Calendar {
        QString calendarIdentifier;
        QString title;
        QColor color; // invalid when the calendar has none
    };
    using AccessCompletion = std::function<void(bool granted, const QString &error)>;
    // Answers the access prompt; may call completion on any thread.
    using AccessRequester = std::function<void(AccessCompletion completion)>;

    explicit CalendarEventSource(QObject *parent = nullptr);

    static CalendarEventSource &sharedInstance();

    AuthorizationStatus authorizationStatus() const { return m_status; }
    void requestFullAccess(AccessCompletion completion);
    QList<Calendar> getAvailableCalendars() const { return m_calendars; }
    // Reads the calendar accounts again when they may have changed.
    void refreshSourcesIfNecessary();

    // Each setter announces changed().
    void setAuthorizationStatus(AuthorizationStatus status);
    void setCalendars(const QList<Calendar> &calendars);
    void setAccessRequester(AccessRequester requester) { m_requester = std::move(requester); }
    int refreshCount() const { return m_refreshCount; }

Q_SIGNALS:
    void changed();

private:
    AuthorizationStatus m_status = AuthorizationStatus::restricted;
    QList<Calendar> m_calendars;
    AccessRequester m_requester;
    int m_refreshCount = 0;
};
