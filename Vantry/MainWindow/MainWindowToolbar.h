#pragma once

#include "Frameworks/VantryDatabase/Entities/DevicesHolder.h"
#include "Frameworks/VantryUI/ActivityData/DeviceSelection.h"
#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryUI/OngoingTaskActivityInfo.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What the toolbar's timer button shows: start while no timer runs, stop with the running
// timer's title otherwise.
struct TimerButtonState {
    enum class Action { start, stop };
    Action action = Action::start;
    QString symbolName;
    QString text;
    // The running timer's project colour, when the stop image is to be tinted with it.
    std::optional<QColor> tint;
    friend bool operator==(const TimerButtonState &, const TimerButtonState &) = default;

    // tintForProject: the window's own setting, else the helper's.
    static TimerButtonState make(const std::optional<VantryUI::OngoingTaskActivityInfo> &running, bool tintForProject);
    // The tint setting: "MainWindowController_colorStopTimerItemForCurrentTimerProject", and while
    // unset the helper's setting for its status item.
    static bool tintForProjectSetting();
};

// The alert shown when a timer is to be started or stopped while no tracker runs.
struct TrackerMissingAlert {
    static QString messageText();
    static QString informativeText();
};

// What the filters button shows for the filters chosen in the filter list.
struct FiltersButtonState {
    QString title;
    bool active = false;
    QString imageName;
    friend bool operator==(const FiltersButtonState &, const FiltersButtonState &) = default;

    static FiltersButtonState make(const std::vector<VantryUI::GroupingListElement> &selectedFilters);
};

// The usage events of a changed filter choice.
struct FilterSelectionEvents {
    // The chosen filters' identifiers, ascending; elements without one (the "All Activities"
    // row, group rows) leave none.
    static std::vector<qint64> identifiers(const std::vector<VantryUI::GroupingListElement> &selected);
    // "MainWindowController.filterSelectionChanged" with "atLeastOneFilterSelected" and
    // "elementCount", and "MainWindowController.atLeastOneFilterSelected" while any is chosen.
    static void log(const std::vector<qint64> &identifiers);
};

// The device filter: which computers' records the window reads.
struct DeviceFilterState {
    // The selection stored in the preferences; all devices when unset or damaged.
    static VantryUI::DeviceSelection storedSelection();
    static void store(const VantryUI::DeviceSelection &selection);
    // Nothing (every device) for all; else the selected devices the holder knows (none known
    // without a holder, so nothing is read).
    static std::optional<std::vector<VantryDatabase::Device>> filter(const VantryUI::DeviceSelection &selection,
                                                                     const std::shared_ptr<const VantryDatabase::DevicesHolder> &devices);
    // The device button's title: "All Devices", the one device's name, or "%d Devices".
    static QString buttonTitle(const VantryUI::DeviceSelection &selection,
                               const std::shared_ptr<const VantryDatabase::DevicesHolder> &devices);
    // A device as the menu lists it: its name, else "This Computer" or its identifier.
    static QString deviceTitle(const VantryDatabase::Device &device, bool isCurrent);
};
