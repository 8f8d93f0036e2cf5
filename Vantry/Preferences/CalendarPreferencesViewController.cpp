#include "Vantry/Preferences/CalendarPreferencesViewController.h"

#include "Vantry/Preferences/MakerSite.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include "Platform/AppKit/Workspace.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PlatformInfo.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QScrollBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCalendarPreferences, "vantry.preferences.calendar")

using VantryLegacy::MainAppPreferences;
using Status = CalendarEventSource::AuthorizationStatus;

namespace {

CalendarPreferencesViewController::SettingsOpener &settingsOpener()
{
    static CalendarPreferencesViewController::SettingsOpener opener = [] {
        qCInfo(lcCalendarPreferences) << "This desktop has no settings pane for calendar access";
    };
    return opener;
}

MainAppPreferences &preferences()
{
    return MainAppPreferences::sharedInstance();
}

} // namespace

CalendarPreferencesViewController::CalendarPreferencesViewController(QObject *parent) : CalendarPreferencesViewController(nullptr, parent)
{
}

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
            if (m_canceledEventsCheckbox)
                m_canceledEventsCheckbox->setChecked(preferences().calendarIntegrationExcludeCanceledEvents());
        });
}

CalendarPreferencesViewController::~CalendarPreferencesViewController()
{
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

QString CalendarPreferencesViewController::accountsExplainerMarkdown()
{
    return VTR("Vantry reads events from the Calendar app on your Mac. To connect e.g. Google and Exchange calendars, add them "
               "to the [*Internet Accounts pane in System Settings*](x-apple.systempreferences:com.apple.preferences.internetaccounts) "
               "or in the Calendar app’s settings.",
               "Preferences: Calendar: Explainer text about adding calendar accounts.");
}

void CalendarPreferencesViewController::setCalendarPrivacySettingsOpener(SettingsOpener opener)
{
    settingsOpener() = opener ? std::move(opener) : SettingsOpener([] {});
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
    m_integrationCheckbox.clear();
    m_canceledEventsCheckbox.clear();
    m_calendarList.clear();
    m_authorizeButton.clear();

    QWidget *elements = m_eventSource->authorizationStatus() == Status::fullAccess ? buildAuthorizedList() : buildAccessList();
    elements->setParent(pane);
    m_elements = elements;
    auto *layout = qobject_cast<QVBoxLayout *>(pane->layout());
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
    connect(m_canceledEventsCheckbox, &QCheckBox::toggled, this,
            [](bool on) { preferences().setCalendarIntegrationExcludeCanceledEvents(on); });
    layout->addWidget(m_canceledEventsCheckbox);

    const bool enabled = preferences().calendarIntegrationEnabled().value_or(false);
    m_integrationCheckbox = new QCheckBox(
        VTR("Show events from the following calendars in the timeline:", "Preferences: Calendar: Checkbox title to activate."), elements);
    m_integrationCheckbox->setObjectName(QStringLiteral("integrationCheckbox"));
    m_integrationCheckbox->setChecked(enabled);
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
        row->setAccessibleName(calendar.title);
        row->setProperty("calendarTitle", calendar.title);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(22, 0, 0, 0);
        rowLayout->addWidget(label);
        row->setMinimumHeight(label->sizeHint().height());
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
    m_calendarList->setMinimumHeight(qMin(maximumCalendarListHeight, rows->sizeHint().height()));
    layout->addWidget(m_calendarList);

    auto *info = new QLabel(elements);
    info->setObjectName(QStringLiteral("accountsExplainer"));
    info->setTextFormat(Qt::MarkdownText);
    info->setText(accountsExplainerMarkdown());
    info->setWordWrap(true);
    info->setForegroundRole(QPalette::PlaceholderText);
    // The link points at a settings pane this desktop does not have.
    info->setOpenExternalLinks(false);
    connect(info, &QLabel::linkActivated, this, [] { settingsOpener()(); });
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
    auto *text = new QLabel(shortExplainer + QLatin1Char('\n')
                                + VTR("To use this feature, please click the button below and authorize calendar access for Vantry.",
                                      "Preferences: Calendar: Explainer text when calendar access is not authorized."),
                            elements);
    text->setObjectName(QStringLiteral("accessExplainer"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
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
    return elements;
}

void CalendarPreferencesViewController::calendarCheckboxClicked()
{
    QStringList identifiers;
    const bool hiddenMode = preferences().calendarSelectionMode() == MainAppPreferences::CalendarSelectionMode::allExceptHidden;
    for (const CalendarCheckbox &pair : std::as_const(m_allCheckboxes)) {
        if (!pair.checkbox)
            continue;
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
    const bool on = button && button->isCheckable() && button->isChecked()
                    && !(qobject_cast<QCheckBox *>(button) && qobject_cast<QCheckBox *>(button)->checkState() == Qt::PartiallyChecked);
    preferences().setCalendarIntegrationEnabled(on);
}

void CalendarPreferencesViewController::authorizeAccessButtonClicked()
{
    switch (m_eventSource->authorizationStatus()) {
    case Status::notDetermined:
        m_eventSource->requestFullAccess([](bool granted, const QString &) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [granted] { preferences().setCalendarIntegrationEnabled(granted); }, Qt::QueuedConnection);
        });
        break;
    case Status::fullAccess:
        break;
    default:
        settingsOpener()();
        break;
    }
}

void CalendarPreferencesViewController::helpButtonClicked()
{
    Platform::Workspace::shared().open(helpURL());
}
