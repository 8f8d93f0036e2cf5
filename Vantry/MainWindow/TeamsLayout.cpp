/*
 * Supplies the Teams page as a layout with fixed content: the constructor wraps the page's
 * controller in one section item, and the three observables emit constant values, so nothing here
 * reacts to later changes.
 */
#include "Vantry/MainWindow/TeamsLayout.h"

#include "Vantry/MainWindow/TeamsLayoutWrapperController.h"

#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

#include <limits>

TeamsLayout::TeamsLayout(QObject *parent)
    : MainWindowLayoutBase(parent), m_title(VTR("Teams", "Layout: Teams: Title for the Teams section.")),
      m_icon(Platform::SymbolImage::named(QStringLiteral("person.2")).icon()),
      m_controller(std::make_shared<TeamsLayoutWrapperController>())
{
    m_onlySection.items.push_back(
        DashboardSection::Item{DashboardSection::Item::Kind::viewController(m_controller),
                               DashboardSection::Item::WidthSizingMode::fill(1, std::numeric_limits<double>::max(), 1),
                               DashboardSection::Item::HeightSizingMode::fractionOfContainer(1, 0), true});
}

TeamsLayout::~TeamsLayout() = default;

Rx::Observable<std::vector<DashboardSection>> TeamsLayout::sections() const
{
    // The section is copied into the emitted list when sections() is called.
    return Rx::Observable<std::vector<DashboardSection>>::just({m_onlySection});
}

Rx::Observable<TotalVisibleDuration> TeamsLayout::totalVisibleDurationObservable() const
{
    return Rx::Observable<TotalVisibleDuration>::just({0.0, {}});
}

Rx::Observable<std::vector<VantryDatabase::DateRange>> TeamsLayout::dateRangesForSelectedActivities() const
{
    // One empty list is emitted, not an empty stream, so a consumer combining this with other
    // observables still gets a first value.
    return Rx::Observable<std::vector<VantryDatabase::DateRange>>::just({});
}
