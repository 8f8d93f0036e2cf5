#include "Vantry/MainWindow/PlaceholderLayouts.h"

#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Platform/AppKit/SymbolImage.h"
#include "Platform/Foundation/Localization.h"

EmptyLayout::EmptyLayout(QString title, const QString &iconName, QObject *parent)
    : MainWindowLayoutBase(parent), m_title(std::move(title)), m_icon(Platform::SymbolImage::named(iconName).icon())
{
}

Rx::Observable<std::vector<DashboardSection>> EmptyLayout::sections() const
{
    return Rx::Observable<std::vector<DashboardSection>>::just({});
}

Rx::Observable<TotalVisibleDuration> EmptyLayout::totalVisibleDurationObservable() const
{
    return Rx::Observable<TotalVisibleDuration>::just({});
}

OverviewLayout::OverviewLayout(QObject *parent)
    : EmptyLayout(VTR("Stats", "Layout: Overview: Title for the Overview section."), QStringLiteral("chart.pie"), parent)
{
}

bool OverviewLayout::mayShowTimeline() const
{
    return VantryLegacy::MainAppPreferences::sharedInstance().getBool(mayShowTimelineKey).value_or(false);
}
