#pragma once

#include "Frameworks/VantryUI/GroupingList/CombinedGroupingListViewModel.h"
#include "Vantry/ActivityLists/GroupingListElement.h"

using CombinedGroupingListViewModel = VantryUI::CombinedGroupingListViewModel;
