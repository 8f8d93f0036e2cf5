/*
 * Supplies the localized title of the chronological grouping; the header defines its other
 * behavior inline.
 */
#include "Frameworks/VantryUI/ActivityData/ChronologicalGrouping.h"

#include "Platform/Foundation/Localization.h"

namespace VantryUI {

QString ChronologicalGrouping::title() const
{
    return VTR("Chronological", "Grouping Mode: Title of the chronological grouping.");
}

} // namespace VantryUI
