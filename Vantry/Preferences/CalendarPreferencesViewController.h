#pragma once

#include "Vantry/Preferences/PreferencePaneViewController.h"

#include "Frameworks/VantryUI/Timeline/CalendarEventSource.h"
#include "Platform/Foundation/ObservationToken.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

#include <functional>

// The "Calendar" pane: calendar access, whether the timeline shows calendar events, whether
// canceled ones are hidden, and which calendars it shows. The content is rebuilt whole each time
// the pane is about to be shown and whenever access, the calendars or the integration setting
// change while it is on screen. Without a calendar store the pane says why, and its button asks
// the store again.
class CalendarPreferencesViewController : public PreferencePaneViewController {
    Q_OBJECT
public:
    using CalendarEventSource = VantryUI::CalendarEventSource;

    static constexpr int paneWidth = 700;
    static constexpr int maximumCalendarListHeight = 400;

    // eventSource: null for the shared one. Not owned.
    explicit CalendarPreferencesViewController(QObject *parent = nullptr);
    explicit CalendarPreferencesViewController(CalendarEventSource *eventSource, QObject *parent = nullptr);
    ~CalendarPreferencesViewController() override;

    QString paneName() const override { return QStringLiteral("calendar"); }
    QString preferenceTitle() const override;

    struct CalendarCheckbox {
        QPointer<QCheckBox> checkbox;
        QString calendarIdentifier;
    };
    const QList<CalendarCheckbox> &allCheckboxes() const { return m_allCheckboxes; }
    QPushButton *helpButton() const { return m_helpButton; }
    // The authorized list's controls; null while the access list shows.
    QCheckBox *integrationCheckbox() const { return m_integrationCheckbox; }
    QCheckBox *canceledEventsCheckbox() const { return m_canceledEventsCheckbox; }
    QScrollArea *calendarList() const { return m_calendarList; }
    // The access list's button and text; null while the authorized list shows.
    QPushButton *authorizeButton() const { return m_authorizeButton; }
    QLabel *accessExplainer() const { return m_accessExplainer; }
    // The line under the button after the store was asked again in vain; null otherwise.
    QLabel *checkedAgainNote() const { return m_checkedAgainNote; }
    QLabel *accountsExplainer() const { return m_accountsExplainer; }
    int buildCount() const { return m_buildCount; }

    static QUrl helpURL();
    // Markdown. The desktop's online-accounts settings are a link where the desktop has them.
    static QString accountsExplainerMarkdown();
    // The desktop file of the online-accounts settings, or empty where there are none.
    static QString onlineAccountsSettingsApplication();

    void buildCalendarPreferenceElements();

public Q_SLOTS:
    void authorizeAccessButtonClicked();
    void integrationEnabledCheckboxClicked(QObject *sender);
    void calendarCheckboxClicked();
    void helpButtonClicked();

protected:
    QString iconSymbolName() const override { return QStringLiteral("calendar"); }
    void loadView() override;
    void viewWillAppear() override;

private:
    void rebuildIfOnScreen();
    QWidget *buildAuthorizedList();
    QWidget *buildAccessList();

    CalendarEventSource *m_eventSource;
    QPointer<QPushButton> m_helpButton;
    QList<CalendarCheckbox> m_allCheckboxes;
    QPointer<QWidget> m_elements;
    QPointer<QCheckBox> m_integrationCheckbox;
    QPointer<QCheckBox> m_canceledEventsCheckbox;
    QPointer<QScrollArea> m_calendarList;
    QPointer<QPushButton> m_authorizeButton;
    QPointer<QLabel> m_accessExplainer;
    QPointer<QLabel> m_checkedAgainNote;
    QPointer<QLabel> m_accountsExplainer;
    // When the store was last asked again in vain, shown under the button.
    QDateTime m_checkedAgainAt;
    Platform::ObservationToken m_integrationObservation;
    Platform::ObservationToken m_canceledObservation;
    int m_buildCount = 0;
};
