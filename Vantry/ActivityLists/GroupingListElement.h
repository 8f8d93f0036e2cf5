#pragma once

#include "Frameworks/VantryUI/GroupingList/GroupingListElement.h"
#include "Frameworks/VantryUI/GroupingList/VirtualGroupingListElement.h"

// The list's elements are the interface framework's; the program names them without prefix.
using GroupingListElement = VantryUI::GroupingListElement;
using VirtualGroupingListElement = VantryUI::VirtualGroupingListElement;
