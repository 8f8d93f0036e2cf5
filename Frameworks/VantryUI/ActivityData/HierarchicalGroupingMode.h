#pragma once

#include "Frameworks/VantryUI/ActivityData/GroupingMode.h"

namespace VantryUI {

// The grouping modes a layout offers the user to switch between.
class HierarchicalGroupingMode : public GroupingMode { };

} // namespace VantryUI
