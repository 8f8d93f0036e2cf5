/*
 * Supplies the localized text that a new GraphDataHolder shows until it gets other contents.
 */
#include "Frameworks/VantryUI/ActivityData/GraphDataHolder.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

QString GraphEmptyMessage::noData()
{
    return VTR("No Data", "Charts: Message shown in place of a chart without data.");
}

} // namespace VantryUI
