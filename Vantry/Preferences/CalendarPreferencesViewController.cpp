/*
 * Shows one of two contents in the pane, chosen by the event source's authorization status: with
 * full access the settings and a list of calendars, otherwise an explanation and a button that
 * asks for access. loadView() makes only the frame with the help button; the content above it is
 * discarded and built anew from the preferences and the event source. Clicks write to the
 * preferences, and a change of the integration setting comes back through an observer that
 * rebuilds the content. The time of the last vain request is kept in the controller, because the
 * widgets that show it do not survive a rebuild.
 */
#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Vantry/Preferences/MakerSite.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Frameworks/VantryUI/Timeline/TimelineElement.h"
#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PlatformInfo.h"
#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimeZone>
#include <QVBoxLayout>

using VantryLegacy::MainAppPreferences;
using VantryUI::CalendarEventSource;
using Status = CalendarEventSource::AuthorizationStatus;

namespace {

// The link target of the online-accounts settings inside the explainer.
const QString onlineAccountsLink = QStringLiteral("vantry-settings:online-accounts");

MainAppPreferences &preferences()
{
    return MainAppPreferences::sharedInstance();
}

} // namespace

CalendarPreferencesViewController::CalendarPreferencesViewController(QObject *parent) : CalendarPreferencesViewController(nullptr, parent)
{
}

// The source is held as a plain pointer, so one that is passed in must outlive the controller.
CalendarPreferencesViewController::CalendarPreferencesViewController(CalendarEventSource *eventSource, QObject *parent)
    : PreferencePaneViewController(parent), m_eventSource(eventSource ? eventSource : &CalendarEventSource::sharedInstance())
{
    m_eventSource->refreshSourcesIfNecessary();
    connect(m_eventSource, &CalendarEventSource::changed, this, &CalendarPreferencesViewController::rebuildIfOnScreen);
    m_integrationObservation = preferences().observe(MainAppPreferences::calendarIntegrationEnabledKey, this,
                                                     [this](const std::optional<QVariant> &) { rebuildIfOnScreen(); });
    // The canceled-events checkbox follows its setting, and its enabled state the integration's,
    // without a rebuild.
    m_canceledObservation = preferences().observe(
        QStringLiteral("calendarIntegrationExcludeCanceledEvents"), this, [this](const std::optional<QVariant> &) {
            // This cannot loop: a click writes the setting, and the observer then sets the state
            // the box already has, which emits no toggled(). A change from elsewhere flips the
            // box, whose toggled() writes back the same value. The pointer is null while the
            // access list shows.
            if (m_canceledEventsCheckbox)
                m_canceledEventsCheckbox->setChecked(preferences().calendarIntegrationExcludeCanceledEvents());
        });
}

CalendarPreferencesViewController::~CalendarPreferencesViewController()
{
    // Both callbacks capture this, so the observations must end with the controller.
    preferences().removeObserver(m_integrationObservation);
    preferences().removeObserver(m_canceledObservation);
}

QString CalendarPreferencesViewController::preferenceTitle() const
{
    return VTR("Calendar", "Preferences: Calendar: Title of the preferences pane.");
}

QUrl CalendarPreferencesViewController::helpURL()
{
    return MakerSite::url(QStringLiteral("/appHelp/calendarIntegration"));
}

QString CalendarPreferencesViewController::onlineAccountsSettingsApplication()
{
    const QString desktopFile = QStringLiteral("gnome-online-accounts-panel.desktop");
    // Searches the user's and the system's application directories. The result is the bare file
    // name rather than the path found, and it is empty when the file is in none of them.
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("applications/") + desktopFile).isEmpty()
               ? QString()
               : desktopFile;
}

QString CalendarPreferencesViewController::accountsExplainerMarkdown()
{
    // Looked up on each call, so settings installed while the program runs turn up as a link at
    // the next rebuild.
    if (onlineAccountsSettingsApplication().isEmpty())
        return VTR("Vantry reads events from your desktop’s calendar store, where GNOME Calendar and Evolution keep their calendars. "
                   "To connect e.g. Google and Exchange calendars, add them to your desktop’s online accounts or in your calendar "
                   "app’s settings.",
                   "Preferences: Calendar: Explainer text about adding calendar accounts, on a desktop without online-accounts settings.");
    return VTRF("Vantry reads events from your desktop’s calendar store, where GNOME Calendar and Evolution keep their calendars. "
                "To connect e.g. Google and Exchange calendars, add them to the [*Online Accounts settings*](%@) or in your calendar "
                "app’s settings.",
                "Preferences: Calendar: Explainer text about adding calendar accounts.", onlineAccountsLink);
}

void CalendarPreferencesViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(paneName());
    view->setFixedWidth(paneWidth);
    view->setMinimumHeight(100);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(80, 20, 80, 20);
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    m_helpButton = new QPushButton(QStringLiteral("?"), view);
    m_helpButton->setObjectName(QStringLiteral("helpButton"));
    m_helpButton->setAccessibleName(VTR("Help", "Preferences: Calendar: Accessibility title of the help button."));
    connect(m_helpButton, &QPushButton::clicked, this, &CalendarPreferencesViewController::helpButtonClicked);
    footer->addWidget(m_helpButton);
    // The stretch and the footer are the only items until the first build, which inserts the
    // content above them; the stretch keeps the help button at the bottom.
    layout->addStretch();
    layout->addLayout(footer);
    setView(view);
}

void CalendarPreferencesViewController::viewWillAppear()
{
    PreferencePaneViewController::viewWillAppear();
    buildCalendarPreferenceElements();
}

void CalendarPreferencesViewController::rebuildIfOnScreen()
{
    // The order matters: view() is only asked for once the view is loaded. Skipping a hidden pane
    // loses nothing, since viewWillAppear() builds the content from the current state anyway.
    if (isViewLoaded() && view()->isVisible())
        buildCalendarPreferenceElements();
}

void CalendarPreferencesViewController::buildCalendarPreferenceElements()
{
    QWidget *pane = view();
    ++m_buildCount;
    if (m_elements) {
        m_elements->hide();
        // A rebuild can start from a click on one of the old rows.
        m_elements->deleteLater();
    }
    // The old widgets live on until the event loop deletes them, so these pointers would not
    // become null by themselves yet. Clearing them keeps the observers away from the old
    // checkboxes and leaves the controls of the list that is not built null.
    m_integrationCheckbox.clear();
    m_canceledEventsCheckbox.clear();
    m_calendarList.clear();
    m_authorizeButton.clear();
    m_accessExplainer.clear();
    m_checkedAgainNote.clear();
    m_accountsExplainer.clear();

    QWidget *elements = m_eventSource->authorizationStatus() == Status::fullAccess ? buildAuthorizedList() : buildAccessList();
    elements->setParent(pane);
    m_elements = elements;
    auto *layout = qobject_cast<QVBoxLayout *>(pane->layout());
    // Index 0 puts the content above the stretch and the footer. The old content may still be in
    // the layout at this point, but it is hidden and takes no space.
    layout->insertWidget(0, elements);
    elements->show();
}

QWidget *CalendarPreferencesViewController::buildAuthorizedList()
{
    auto *elements = new QWidget;
    elements->setObjectName(QStringLiteral("authorizedList"));
    auto *layout = new QVBoxLayout(elements);
    layout->setContentsMargins(0, 0, 0, 0);

    m_canceledEventsCheckbox = new QCheckBox(
        VTR("Hide canceled events", "Preferences: Calendar: Checkbox title to exclude canceled events."), elements);
    m_canceledEventsCheckbox->setObjectName(QStringLiteral("canceledEventsCheckbox"));
    m_canceledEventsCheckbox->setChecked(preferences().calendarIntegrationExcludeCanceledEvents());
    m_canceledEventsCheckbox->setEnabled(preferences().calendarIntegrationEnabledWithDefaultValue());
    // Connected after the initial state is set, so that building the list writes nothing to the
    // preferences.
    connect(m_canceledEventsCheckbox, &QCheckBox::toggled, this,
            [](bool on) { preferences().setCalendarIntegrationExcludeCanceledEvents(on); });
    layout->addWidget(m_canceledEventsCheckbox);

    // A setting that was never stored counts as off here: the box is unchecked and the calendar
    // rows are disabled.
    const bool enabled = preferences().calendarIntegrationEnabled().value_or(false);
    m_integrationCheckbox = new QCheckBox(
        VTR("Show events from the following calendars in the timeline:", "Preferences: Calendar: Checkbox title to activate."), elements);
    m_integrationCheckbox->setObjectName(QStringLiteral("integrationCheckbox"));
    m_integrationCheckbox->setChecked(enabled);
    // The lambda captures the checkbox itself, since the member is cleared by a rebuild and may
    // later point to another widget. It listens to clicked(), which setChecked() does not emit, so
    // only the user's action writes the setting.
    QCheckBox *integration = m_integrationCheckbox;
    connect(integration, &QCheckBox::clicked, this, [this, integration] { integrationEnabledCheckboxClicked(integration); });
    layout->addWidget(m_integrationCheckbox);

    m_calendarList = new QScrollArea(elements);
    m_calendarList->setObjectName(QStringLiteral("calendarList"));
    m_calendarList->setFrameShape(QFrame::NoFrame);
    m_calendarList->setWidgetResizable(true);
    m_calendarList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget;
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setSpacing(6);
    rowsLayout->setContentsMargins(0, 0, 0, 0);

    // Old rows can still be alive while they wait for deletion. Left in this list, they would be
    // counted along with the new ones in calendarCheckboxClicked().
    m_allCheckboxes.clear();
    const QStringList hiddenList = preferences().hiddenCalendarIdentifiers();
    const QStringList includedList = preferences().includedCalendarIdentifiers();
    const QSet<QString> hidden(hiddenList.begin(), hiddenList.end());
    const QSet<QString> included(includedList.begin(), includedList.end());
    const auto mode = preferences().calendarSelectionMode();
    const QColor noColor = QColor(QStringLiteral("#9E9E9E"));
    for (const CalendarEventSource::Calendar &calendar : m_eventSource->getAvailableCalendars()) {
        auto *row = new QCheckBox(rows);
        row->setEnabled(enabled);
        const QColor bullet = calendar.color.isValid() ? calendar.color : noColor;
        // Rows are labelled with a coloured bullet; the title is plain text, whatever it holds.
        auto *label = new QLabel(
            QStringLiteral("<span style=\"color: %1\">●&nbsp;</span>").arg(bullet.name()) + calendar.title.toHtmlEscaped(), row);
        label->setTextFormat(Qt::RichText);
        row->setText(QString());
        // The checkbox has no text of its own because the label inside it draws the title, so
        // assistive tools need the title given separately.
        row->setAccessibleName(calendar.title);
        row->setProperty("calendarTitle", calendar.title);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(22, 0, 0, 0);
        rowLayout->addWidget(label);
        // Without text the checkbox would size itself for its indicator alone and could cut off
        // the label.
        row->setMinimumHeight(label->sizeHint().height());
        // The mode decides what a calendar in neither list gets. With calendars A and B and only A
        // stored, allExceptHidden leaves A unchecked and checks B, while the other mode checks A
        // and leaves B unchecked. A newly added calendar therefore starts checked in the first
        // case and unchecked in the second.
        row->setChecked(mode == MainAppPreferences::CalendarSelectionMode::allExceptHidden
                            ? !hidden.contains(calendar.calendarIdentifier)
                            : included.contains(calendar.calendarIdentifier));
        connect(row, &QCheckBox::clicked, this, &CalendarPreferencesViewController::calendarCheckboxClicked);
        rowsLayout->addWidget(row);
        m_allCheckboxes.append({row, calendar.calendarIdentifier});
    }
    rowsLayout->addStretch();
    m_calendarList->setWidget(rows);
    m_calendarList->setMaximumHeight(maximumCalendarListHeight);
    // The list is as tall as its rows up to the limit and scrolls beyond it. Rows of 150 pixels
    // give a minimum of 150 and a maximum of 400; rows of 900 pixels give 400 for both, which
    // fixes the height.
    m_calendarList->setMinimumHeight(qMin(maximumCalendarListHeight, rows->sizeHint().height()));
    layout->addWidget(m_calendarList);

    auto *info = new QLabel(elements);
    info->setObjectName(QStringLiteral("accountsExplainer"));
    info->setTextFormat(Qt::MarkdownText);
    info->setText(accountsExplainerMarkdown());
    info->setWordWrap(true);
    info->setForegroundRole(QPalette::PlaceholderText);
    info->setAccessibleName(info->text());
    // With this on, the label would try to open the link itself and not emit linkActivated(). The
    // target is an internal marker that only the handler below understands.
    info->setOpenExternalLinks(false);
    info->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(info, &QLabel::linkActivated, this, [](const QString &link) {
        if (link == onlineAccountsLink)
            Platform::Workspace::shared().openApplication(onlineAccountsSettingsApplication());
    });
    m_accountsExplainer = info;
    layout->addWidget(info);
    return elements;
}

QWidget *CalendarPreferencesViewController::buildAccessList()
{
    auto *elements = new QWidget;
    elements->setObjectName(QStringLiteral("accessList"));
    auto *layout = new QVBoxLayout(elements);
    layout->setContentsMargins(0, 0, 0, 0);
    static const QString shortExplainer = VTR("Vantry can show your calendar events in the timeline.",
                                              "Preferences: Calendar: Short explainer text.");
    // Without a calendar store there is nothing to authorize: the pane says what is missing.
    const QString reason = m_eventSource->restrictionReason();
    // The reason takes the place of the request to click the button, so the user is not told to
    // authorize something that cannot be authorized.
    auto *text = new QLabel(shortExplainer + QLatin1Char('\n')
                                + (reason.isEmpty() ? VTR("To use this feature, please click the button below and authorize calendar "
                                                          "access for Vantry.",
                                                          "Preferences: Calendar: Explainer text when calendar access is not authorized.")
                                                    : reason),
                            elements);
    text->setObjectName(QStringLiteral("accessExplainer"));
    text->setAccessibleName(text->text());
    m_accessExplainer = text;
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // The pane's width less its left and right margins of 80 each: 700 - 160 = 540.
    text->setMaximumWidth(paneWidth - 160);
    layout->addWidget(text, 0, Qt::AlignTop | Qt::AlignLeft);
    layout->addSpacing(20);
    m_authorizeButton = new QPushButton(VTR("Activate Calendar Integration", "Preferences: Calendar: Button title to activate."), elements);
    m_authorizeButton->setObjectName(QStringLiteral("authorizeButton"));
    m_authorizeButton->setDefault(true);
    m_authorizeButton->setAutoDefault(true);
    m_authorizeButton->setShortcut(QKeySequence(Qt::Key_Return));
    if (Platform::PlatformInfo::operatingSystemVersion().majorVersion >= 26)
        m_authorizeButton->setMinimumHeight(32);
    connect(m_authorizeButton, &QPushButton::clicked, this, &CalendarPreferencesViewController::authorizeAccessButtonClicked);
    layout->addWidget(m_authorizeButton, 0, Qt::AlignHCenter);
    // Both conditions are needed: the time tells that a request was made in vain, and the reason
    // that the store is still missing. If the reason has gone since, the note would be untrue.
    if (m_checkedAgainAt.isValid() && !reason.isEmpty()) {
        const QString time = VantryUI::timelineTimeText(m_checkedAgainAt.toTimeZone(QTimeZone::systemTimeZone()).time());
        m_checkedAgainNote = new QLabel(
            VTRF("Asked again at %@: still no calendar store.",
                 "Preferences: Calendar: Note under the button after the calendar store was looked for again in vain, with the time.",
                 time),
            elements);
        m_checkedAgainNote->setObjectName(QStringLiteral("checkedAgainNote"));
        m_checkedAgainNote->setAccessibleName(m_checkedAgainNote->text());
        m_checkedAgainNote->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(m_checkedAgainNote, 0, Qt::AlignHCenter);
    }
    return elements;
}

void CalendarPreferencesViewController::calendarCheckboxClicked()
{
    QStringList identifiers;
    const bool hiddenMode = preferences().calendarSelectionMode() == MainAppPreferences::CalendarSelectionMode::allExceptHidden;
    for (const CalendarCheckbox &pair : std::as_const(m_allCheckboxes)) {
        if (!pair.checkbox)
            continue;
        // Collects the unchecked rows in hidden mode and the checked ones otherwise. With A
        // checked and B unchecked, hidden mode stores B (false != true) and the other mode stores
        // A (true != false). This mirrors how buildAuthorizedList() reads the lists, and the
        // stored list is replaced as a whole.
        if (pair.checkbox->isChecked() != hiddenMode)
            identifiers.append(pair.calendarIdentifier);
    }
    if (hiddenMode)
        preferences().setHiddenCalendarIdentifiers(identifiers);
    else
        preferences().setIncludedCalendarIdentifiers(identifiers);
}

void CalendarPreferencesViewController::integrationEnabledCheckboxClicked(QObject *sender)
{
    auto *button = qobject_cast<QAbstractButton *>(sender);
    // Whatever is not a checkable, checked button counts as off, a null sender included. The
    // partial state needs its own test because isChecked() is also true for it.
    const bool on = button && button->isCheckable() && button->isChecked()
                    && !(qobject_cast<QCheckBox *>(button) && qobject_cast<QCheckBox *>(button)->checkState() == Qt::PartiallyChecked);
    preferences().setCalendarIntegrationEnabled(on);
}

void CalendarPreferencesViewController::authorizeAccessButtonClicked()
{
    // The status is taken before the request, because the answer is judged by what held when the
    // user clicked; by then the source may report another one.
    const Status status = m_eventSource->authorizationStatus();
    if (status == Status::fullAccess)
        return;
    // The store asks no permission; there is no settings pane to send the user to either. Asking
    // the store again finds one that was started or installed since, and switches the calendars on.
    QPointer<CalendarPreferencesViewController> self(this);
    m_eventSource->requestFullAccess([self, status](bool granted, const QString &) {
        // The completion may come on another thread, so the work is queued to the application
        // object's thread, where preferences and widgets may be touched. The application is the
        // context rather than the controller, so that the answer is still stored when the pane has
        // been destroyed meanwhile.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, status, granted] {
                // A first decision is stored either way, and a grant always switches the
                // integration on. A refusal after an earlier decision, such as restricted, leaves
                // the user's setting as it was.
                if (status == Status::notDetermined || granted)
                    preferences().setCalendarIntegrationEnabled(granted);
                if (!self)
                    return;
                // Set before the rebuild, which reads it. A grant resets it to an invalid time, so
                // the note does not return later.
                self->m_checkedAgainAt = granted ? QDateTime() : Platform::Scheduler::shared().now();
                // A refusal may change no observed setting, so the note would not appear without
                // this call.
                self->rebuildIfOnScreen();
            },
            Qt::QueuedConnection);
    });
}

void CalendarPreferencesViewController::helpButtonClicked()
{
    Platform::Workspace::shared().open(helpURL());
}
