/*
 * Supplies layouts that have a title and an icon but no dashboard content: the base class answers
 * with one empty value for its sections and its duration, and the subclasses pass it their
 * localized titles and symbol names.
 */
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
    // One empty list rather than a stream without values, so whoever combines it with other
    // streams still gets something.
    return Rx::Observable<std::vector<DashboardSection>>::just({});
}

Rx::Observable<TotalVisibleDuration> EmptyLayout::totalVisibleDurationObservable() const
{
    return Rx::Observable<TotalVisibleDuration>::just({});
}

ReportsLayout::ReportsLayout(QObject *parent)
    : EmptyLayout(VTR("Reports", "Layout: Reports: Title for the Reports section."), QStringLiteral("doc.plaintext"), parent)
{
}

bool ReportsLayout::mayShowTimeline() const
{
    // Read from the preferences on each call; an unset key counts as false.
    return VantryLegacy::MainAppPreferences::sharedInstance().getBool(mayShowTimelineKey).value_or(false);
}

TeamsLayout::TeamsLayout(QObject *parent)
    : EmptyLayout(VTR("Teams", "Layout: Teams: Title for the Teams section."), QStringLiteral("person.2"), parent)
{
}
