#pragma once

#include "Frameworks/Packages/DateRangePicker/PickedDateRange.h"

#include <QString>

#include <memory>
#include <optional>

class MainWindowController;

namespace Platform {
class Menu;
class MenuItem;
} // namespace Platform

// The main window's own menus: "Edit" (MainWindowEditCommands), "View" (layouts, grouping
// modes, the timeline), "Go" (date ranges), "Timer" and "Activity" (the current activity list's
// selection), whose items the window controller performs and validates.
namespace MainWindowCommands {

// The range a date command stands for: today, yesterday, this week, month or year, or the past
// tag days; nothing for another action or a past-days tag below 1.
std::optional<DateRangePicker::PickedDateRange> dateRangeForCommand(const QString &actionName, int tag, int hourShift);

// The menus as items of a menu bar, in order.
std::shared_ptr<Platform::Menu> makeMenus(MainWindowController &controller);

// Performs an item's action in the window.
void perform(MainWindowController &controller, Platform::MenuItem &item);

} // namespace MainWindowCommands
