/*
 * Turns the timer, filter and device choices into what the toolbar shows, through static functions
 * that keep no state of their own. Inputs come as arguments or from the shared preferences, and
 * the timer and filter button states are plain values that can be compared. For devices, filter()
 * resolves a selection against the known devices, and buttonTitle() words the result of that same
 * call. Filter choices are reduced to sorted identifiers, whose number is what gets logged.
 */
#include "Vantry/MainWindow/MainWindowToolbar.h"

#include "Frameworks/VantryDatabase/Entities/FilterWrapper.h"
#include "Frameworks/VantryLegacy/AnalyticsWrapper.h"
#include "Frameworks/VantryLegacy/HelperPreferences.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/Foundation/Localization.h"

#include <QJsonObject>

#include <algorithm>

TimerButtonState TimerButtonState::make(const std::optional<VantryUI::OngoingTaskActivityInfo> &running, bool tintForProject)
{
    TimerButtonState state;
    if (!running) {
        state.symbolName = QStringLiteral("clock.badge.play");
        state.text = VTR("Start Timer", "Main Window: Button to start a new timer.");
        return state;
    }
    state.action = Action::stop;
    state.symbolName = QStringLiteral("clock.badge.stop");
    if (tintForProject && running->project) {
        // A string that is no colour gives an invalid QColor; tint then stays empty, so the button
        // is left untinted.
        const QColor color = QColor::fromString(running->project->color);
        if (color.isValid())
            state.tint = color;
    }
    // The activity's own title comes first, then its project's, and an empty one counts as
    // missing. An untitled timer in a project "Design" reads "Stop 'Design'"; without a project it
    // reads "Stop Timer".
    std::optional<QString> title = running->taskActivity.cachedTitle();
    if ((!title || title->isEmpty()) && running->project)
        title = running->project->title;
    state.text = title && !title->isEmpty() ? VTRF(
                     "Stop '%@'", "Main Window: Button to stop a running timer (template string containing the timer's title).", *title)
                                            : VTR("Stop Timer", "Main Window: Button to stop a running timer.");
    return state;
}

bool TimerButtonState::tintForProjectSetting()
{
    const auto own = VantryLegacy::MainAppPreferences::sharedInstance().getBool(
        QStringLiteral("MainWindowController_colorStopTimerItemForCurrentTimerProject"));
    // Only an unset preference falls back: a stored false wins even when the helper's setting is
    // true.
    return own.value_or(VantryLegacy::HelperPreferences::sharedInstance().colorStatusItemForCurrentTaskProject());
}

QString TrackerMissingAlert::messageText()
{
    return VTR("Please make sure the Vantry tracker app is running before starting and stopping timers.",
               "Main Window: Alert title when the tracker app is not running.");
}

QString TrackerMissingAlert::informativeText()
{
    return VTR("You can launch the tracker app from the \"Vantry\" menu. You can also have it launch automatically at login in "
               "the Vantry preferences.",
               "Main Window: Alert message when the tracker app is not running.");
}

FiltersButtonState FiltersButtonState::make(const std::vector<VantryUI::GroupingListElement> &selectedFilters)
{
    FiltersButtonState state;
    // A single virtual element counts as no filter choice, so the button looks as it does for an
    // empty selection. It is special only when alone: together with one filter the size is 2 and
    // the title reads "2 Filters".
    if (selectedFilters.empty() || (selectedFilters.size() == 1 && selectedFilters.front().virtualGroupingListElement())) {
        state.title = VantryDatabase::FilterWrapper::filtersButtonTitle();
    } else if (selectedFilters.size() == 1) {
        state.title = selectedFilters.front().title();
        state.active = true;
    } else {
        state.title = VTRF("%d Filters", "Main Window: Title of the filter button when not exactly one filter is selected.",
                           QString::number(selectedFilters.size()));
        state.active = true;
    }
    state.imageName = state.active ? QStringLiteral("line.horizontal.3.decrease.circle.fill")
                                   : QStringLiteral("line.horizontal.3.decrease.circle");
    return state;
}

std::vector<qint64> FilterSelectionEvents::identifiers(const std::vector<VantryUI::GroupingListElement> &selected)
{
    std::vector<qint64> ids;
    for (const VantryUI::GroupingListElement &element : selected) {
        if (element.kind() == VantryUI::GroupingListElement::Kind::filter && element.filterWrapper()
            && element.filterWrapper()->backingEntity())
            ids.push_back(element.filterWrapper()->backingEntity()->id.rawValue);
        else if (element.kind() == VantryUI::GroupingListElement::Kind::project && element.projectWrapper()
                 && element.projectWrapper()->backingEntity())
            ids.push_back(element.projectWrapper()->backingEntity()->id.rawValue);
    }
    // Sorting makes the result independent of the order of selection: 7, 3 and 3, 7 both give 3,
    // 7. Duplicates are kept.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void FilterSelectionEvents::log(const std::vector<qint64> &identifiers)
{
    // Counts identifiers, not selected rows, so elements that gave none are left out. An empty
    // list still logs the first event, with false and 0, but not the second.
    const qint64 count = qint64(identifiers.size());
    VantryLegacy::AnalyticsWrapper::logEvent(
        QStringLiteral("MainWindowController.filterSelectionChanged"),
        {{QStringLiteral("atLeastOneFilterSelected"), count > 0}, {QStringLiteral("elementCount"), count}},
        VantryLegacy::AnalyticsWrapper::SamplingFrequency::always);
    if (count > 0)
        VantryLegacy::AnalyticsWrapper::logEvent(QStringLiteral("MainWindowController.atLeastOneFilterSelected"), {}, false);
}

VantryUI::DeviceSelection DeviceFilterState::storedSelection()
{
    if (const auto stored = VantryLegacy::MainAppPreferences::sharedInstance().deviceSelection())
        if (const auto selection = VantryUI::DeviceSelection::fromJson(QJsonObject::fromVariantMap(*stored)))
            return *selection;
    return VantryUI::DeviceSelection::all();
}

void DeviceFilterState::store(const VantryUI::DeviceSelection &selection)
{
    VantryLegacy::MainAppPreferences::sharedInstance().setDeviceSelection(selection.toJson().toVariantMap());
}

namespace {
// Keyed by uuid, so of two devices with the same uuid the later one stays. A null holder gives an
// empty table.
QHash<QString, VantryDatabase::Device> devicesByGlobalID(const std::shared_ptr<const VantryDatabase::DevicesHolder> &devices)
{
    QHash<QString, VantryDatabase::Device> byID;
    if (devices)
        for (const VantryDatabase::Device &device : devices->devices())
            byID.insert(device.uuid, device);
    return byID;
}
} // namespace

std::optional<std::vector<VantryDatabase::Device>> DeviceFilterState::filter(
    const VantryUI::DeviceSelection &selection, const std::shared_ptr<const VantryDatabase::DevicesHolder> &devices)
{
    // nullopt and an empty vector mean opposite things: the first sets no restriction, the second
    // lets no device through. A caller must keep them apart.
    if (selection == VantryUI::DeviceSelection::all())
        return std::nullopt;
    return selection.matchingDevices(devicesByGlobalID(devices));
}

// A name wins even for the current device, and an empty name counts as none.
QString DeviceFilterState::deviceTitle(const VantryDatabase::Device &device, bool isCurrent)
{
    if (device.name && !device.name->isEmpty())
        return *device.name;
    if (isCurrent)
        return VTR("This Computer", "Main Window: Toolbar: Device filter: Title of this computer when it has no name.");
    return device.uuid;
}

QString DeviceFilterState::buttonTitle(const VantryUI::DeviceSelection &selection,
                                       const std::shared_ptr<const VantryDatabase::DevicesHolder> &devices)
{
    const auto chosen = filter(selection, devices);
    if (!chosen)
        return VTR("All Devices", "Main Window: Toolbar: Device filter: Title while the activities of all devices are shown.");
    // The holder may be null, so it is tested before its current device is asked for. Sizes other
    // than 1 take the counted title below, so a selection that matches no known device reads "0
    // Devices".
    if (chosen->size() == 1)
        return deviceTitle(chosen->front(), devices && chosen->front().id == devices->currentDeviceID());
    return VTRF("%d Devices", "Main Window: Toolbar: Device filter: Title while the activities of several devices are shown.",
                QString::number(chosen->size()));
}
