/*
 * Keeps one grouping option in step between a checkbox, the stored preferences and a
 * UnifiedGrouping. A toggle goes through setWrapInTaskActivityGroup, which stores the value,
 * changes the grouping and then signals updates(). applyStoredSettings works the other way, from
 * preferences to grouping, and sends no signal itself.
 */
#include "Vantry/MainWindow/UnifiedGroupingSettingsController.h"

#include "Frameworks/Packages/Rx/PublishRelay.h"
#include "Frameworks/VantryLegacy/MainAppPreferences.h"
#include "Frameworks/VantryUI/ActivityData/UnifiedGrouping.h"
#include "Platform/Foundation/Localization.h"

#include <QVBoxLayout>

namespace {
Rx::PublishRelay<Rx::Unit> &updateRelay()
{
    // One relay for the whole process, made on first use; its signal does not say which grouping
    // changed.
    static Rx::PublishRelay<Rx::Unit> relay;
    return relay;
}
} // namespace

UnifiedGroupingSettingsController::UnifiedGroupingSettingsController(std::shared_ptr<VantryUI::UnifiedGrouping> grouping, QObject *parent)
    : Platform::ViewController(parent), m_grouping(std::move(grouping))
{
}

void UnifiedGroupingSettingsController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("unifiedGroupingSettings"));
    view->setAccessibleName(VTR("Grouping Settings", "Layout: Details: Accessibility title of the unified grouping settings."));
    auto *layout = new QVBoxLayout(view);
    m_wrapCheckBox = new QCheckBox(VTR("Group time entries separately", "Layout: Details: Unified grouping settings: Title of the switch "
                                                                        "that puts a project's time entries into a group of their own."),
                                   view);
    m_wrapCheckBox->setObjectName(QStringLiteral("wrapInTaskActivityGroupCheckBox"));
    m_wrapCheckBox->setAccessibleName(m_wrapCheckBox->text());
    // Set before the connection below, so showing the current state does not write the preference.
    // Without a grouping the box starts unchecked.
    m_wrapCheckBox->setChecked(m_grouping && m_grouping->wrapInTaskActivityGroup());
    layout->addWidget(m_wrapCheckBox);
    connect(m_wrapCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (m_grouping)
            setWrapInTaskActivityGroup(*m_grouping, on);
    });
    setView(view);
}

void UnifiedGroupingSettingsController::applyStoredSettings(VantryUI::UnifiedGrouping &grouping)
{
    // A preference that was never stored counts as off.
    grouping.setWrapInTaskActivityGroup(
        VantryLegacy::MainAppPreferences::sharedInstance().getBool(wrapInTaskActivityGroupKey).value_or(false));
}

void UnifiedGroupingSettingsController::setWrapInTaskActivityGroup(VantryUI::UnifiedGrouping &grouping, bool wrap)
{
    // Stored before the comparison, so the preference is written even when the grouping already
    // has the value.
    VantryLegacy::MainAppPreferences::sharedInstance().set(wrap, wrapInTaskActivityGroupKey);
    if (grouping.wrapInTaskActivityGroup() == wrap)
        return;
    // Changed before the signal, so listeners that read the grouping at once see the new value.
    grouping.setWrapInTaskActivityGroup(wrap);
    updateRelay().accept(Rx::Unit());
}

Rx::Observable<Rx::Unit> UnifiedGroupingSettingsController::updates()
{
    return updateRelay().asObservable();
}
