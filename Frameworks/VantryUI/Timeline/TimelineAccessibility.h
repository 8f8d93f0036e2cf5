#pragma once

namespace VantryUI {

// Makes every element of the timeline a child of the timeline in the accessibility tree,
// named by its title and described by its times. Installed once per process.
void installTimelineAccessibility();

} // namespace VantryUI
