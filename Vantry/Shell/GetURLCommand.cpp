#include "Vantry/Shell/GetURLCommand.h"

#include "Vantry/MainWindow/CustomizedDateRangePickerView.h"
#include "Vantry/MainWindow/DetailLayout.h"
#include "Vantry/MainWindow/MainWindowController.h"
#include "Vantry/MainWindow/PendingInitialDateRange.h"
#include "Vantry/Preferences/AdvancedPreferencesViewController.h"
#include "Vantry/Preferences/BillingPreferencesViewController.h"
#include "Vantry/Preferences/CalendarPreferencesViewController.h"
#include "Vantry/Preferences/ExclusionsPreferencesViewController.h"
#include "Vantry/Preferences/GeneralPreferencesViewController.h"
#include "Vantry/Preferences/IntegrationsPreferencesViewController.h"
#include "Vantry/Preferences/MenuItemPreferencesViewController.h"
#include "Vantry/Preferences/SyncPreferencesController.h"
#include "Vantry/ActivityLists/ProjectRuleOrderViewController.h"
#include "Vantry/Shell/AppDelegate.h"
#include "Vantry/Shell/CurrentSelectionScripting.h"
#include "Vantry/Shell/MainApplicationServices.h"

#include "Frameworks/Packages/PreferencesWindow/PreferencesWindowController.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTabBar>
#include <QUrl>
#include <QUrlQuery>

#include <limits>

Q_LOGGING_CATEGORY(lcLinks, "vantry.links")

namespace {

const QString kScheme = QStringLiteral("vantry2://");
// How much of a text from outside goes into a log line.
constexpr qsizetype kLoggedTextLength = 256;

// A decimal integer: an optional sign, then at least one digit, nothing else.
bool isDecimalInteger(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    return pattern.match(text).hasMatch();
}

std::optional<quint64> parseUnsigned(const QString &text)
{
    if (!isDecimalInteger(text))
        return std::nullopt;
    QStringView digits(text);
    bool negative = false;
    if (digits.front() == u'+' || digits.front() == u'-') {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    quint64 value = 0;
    for (QChar c : digits) {
        const quint64 digit = quint64(c.unicode() - u'0');
        if (value > (std::numeric_limits<quint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> parseSigned(const QString &text)
{
    if (!isDecimalInteger(text))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The value of the first query item of that name, when it has a non-empty one.
std::optional<QString> firstQueryValue(const QUrlQuery &query, const QString &name)
{
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key != name)
            continue;
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

void showRangeInMainWindow(const PendingInitialDateRange::Value &range)
{
    AppDelegate *delegate = AppDelegate::shared();
    MainWindowController *window = delegate ? delegate->mainWindowController() : nullptr;
    if (!window || !window->dateRangePicker())
        return;
    const auto unit = DateRangePicker::calendarUnitFromRawValue(range.unit);
    if (!unit)
        return;
    window->dateRangePicker()->setDateRange(
        DateRangePicker::PickedDateRange::relative(range.offset, *unit, VantryLegacy::MainAppPreferences::sharedInstance().hourShift()));
}

void handleRecapLink(const QString &urlString)
{
    MainApplicationServices &s = MainApplicationServices::current();
    quint64 unit = s.links.recapNotificationFrequencyUnit();
    qint64 offset = -1;
    const QUrl url(urlString, QUrl::TolerantMode);
    if (url.isValid() && url.hasQuery()) {
        const QUrlQuery query(url);
        if (const auto text = firstQueryValue(query, QStringLiteral("unit"))) {
            const auto parsed = parseUnsigned(*text);
            // A unit the calendar does not know would give the main window a range it cannot show.
            if (parsed && DateRangePicker::calendarUnitFromRawValue(*parsed))
                unit = *parsed;
            else
                qCInfo(lcLinks) << "Recap link: ignoring a unit that is no known calendar unit";
        }
        if (const auto text = firstQueryValue(query, QStringLiteral("offset"))) {
            if (const auto parsed = parseSigned(*text))
                offset = *parsed;
            else
                qCInfo(lcLinks) << "Recap link: ignoring an offset that is no 64-bit integer";
        }
    }
    PendingInitialDateRange::set(unit, offset);
    showRangeInMainWindow({unit, offset});
}

void handleScreenTimeLink()
{
    constexpr quint64 day = quint64(DateRangePicker::CalendarUnit::Day);
    PendingInitialDateRange::set(day, 0);
    showRangeInMainWindow({day, 0});
    AppDelegate *delegate = AppDelegate::shared();
    MainWindowController *window = delegate ? delegate->mainWindowController() : nullptr;
    if (!window)
        return;
    window->selectLayout(0);
    DetailLayout &layout = window->detailLayout();
    if (QTabBar *segment = layout.modeSegment())
        segment->setCurrentIndex(0);
    layout.segmentSelected(layout.modeSegment());
}

// The pane of a preference-pane link's fourth component, compared exactly.
const QMetaObject *paneTypeNamed(const QString &name)
{
    if (name == u"general")
        return &GeneralPreferencesViewController::staticMetaObject;
    if (name == u"menuItem" || name == u"tracking")
        return &MenuItemPreferencesViewController::staticMetaObject;
    if (name == u"advanced")
        return &AdvancedPreferencesViewController::staticMetaObject;
    if (name == u"billing")
        return &BillingPreferencesViewController::staticMetaObject;
    if (name == u"calendar")
        return &CalendarPreferencesViewController::staticMetaObject;
    if (name == u"ruleOrder")
        return &ProjectRuleOrderViewController::staticMetaObject;
    if (name == u"accessibility" || name == u"exclusions")
        return &ExclusionsPreferencesViewController::staticMetaObject;
    if (name == u"sync")
        return &SyncPreferencesController::staticMetaObject;
    if (name == u"integrations")
        return &IntegrationsPreferencesViewController::staticMetaObject;
    return nullptr;
}

void handlePreferencePaneLink(AppDelegate &delegate, const QString &urlString)
{
    const QStringList components = urlString.split(u'/');
    const QMetaObject *paneType = components.size() >= 4 ? paneTypeNamed(components.at(3)) : nullptr;
    if (!paneType) {
        qCInfo(lcLinks) << "Preference-pane link without a known pane; showing the preferences window";
        delegate.showPreferences();
        return;
    }
    Platform::ViewController *pane = delegate.showPreferencePane(paneType);
    if (paneType != &IntegrationsPreferencesViewController::staticMetaObject)
        return;
    auto *integrations = qobject_cast<IntegrationsPreferencesViewController *>(pane);
    if (!integrations || components.size() == 4)
        return;
    if (const auto kind = IntegrationDescriptor::fromRawValue(components.at(4)))
        integrations->showMacManagedIntegration(*kind);
    else
        qCInfo(lcLinks) << "Integrations link names no known integration kind";
}

} // namespace

void GetURLCommand::performDefaultImplementation(const QVariant &directParameter)
{
    if (directParameter.typeId() == QMetaType::QString)
        handleVantryURL(directParameter.toString());
}

void GetURLCommand::editTaskActivityFromURL(qint64 id)
{
    AppDelegate *delegate = AppDelegate::shared();
    if (MainWindowController *window = delegate ? delegate->mainWindowController() : nullptr)
        window->editTaskActivity(id);
}

void GetURLCommand::handleVantryURL(const QString &urlString)
{
    if (!urlString.startsWith(kScheme)) {
        qCInfo(lcLinks) << "Ignoring a text that is not a vantry2:// link";
        return;
    }
    MainApplicationServices &s = MainApplicationServices::current();

    const QUrl url(urlString, QUrl::StrictMode);
    if (url.isValid()) {
        VantryLegacy::AnalyticsWrapper::logEvent(
            QStringLiteral("GetURLCommand.handleGetURL"),
            {{QStringLiteral("fullURL"), urlString},
             {QStringLiteral("primaryAction"), url.host().isEmpty() ? QVariant() : QVariant(url.host())},
             {QStringLiteral("subAction"), url.path()}},
            VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    } else {
        // The parser's message quotes the whole link, which may be megabytes long.
        qCInfo(lcLinks) << "A vantry2:// link that does not parse as a URL:" << url.errorString().left(kLoggedTextLength);
    }

    if (s.links.handleFrameworkURL(urlString))
        return;

    if (!s.links.showRecapURL.isEmpty() && urlString.startsWith(s.links.showRecapURL)) {
        handleRecapLink(urlString);
        return;
    }
    if (!s.links.presentScreenTimeURL.isEmpty() && urlString == s.links.presentScreenTimeURL) {
        handleScreenTimeLink();
        return;
    }
    if (url.isValid() && s.links.editTimeEntryFromURL(url, &GetURLCommand::editTaskActivityFromURL))
        return;
    if (CurrentSelectionScripting::handleSelectProjectsURL(urlString))
        return;

    AppDelegate *delegate = AppDelegate::shared();
    if (urlString.startsWith(QStringLiteral("vantry2://showPreferencePane/")) && delegate) {
        handlePreferencePaneLink(*delegate, urlString);
        return;
    }
    if (urlString.startsWith(QStringLiteral("vantry2://showOnboarding"))) {
        if (delegate && !delegate->onboardingController())
            delegate->showOnboardingWindow(QStringLiteral("showOnboardingAction"), true, std::nullopt);
        else
            qCInfo(lcLinks) << "Onboarding link ignored: an onboarding window is open";
        return;
    }
    if (urlString.startsWith(QStringLiteral("vantry2://showSyncLogin"))) {
        if (delegate)
            delegate->showSyncLoginScreen(QStringLiteral("GetURLCommand_showSyncLogin"));
        return;
    }
    qCInfo(lcLinks) << "No handler for the vantry2:// link with host" << url.host().left(kLoggedTextLength);
}
