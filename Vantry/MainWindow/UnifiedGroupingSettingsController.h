#pragma once

#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/Packages/Rx/Unit.h"
#include "Platform/AppKit/ViewController.h"

#include <QCheckBox>
#include <QPointer>

#include <memory>

namespace VantryUI {
class UnifiedGrouping;
}

// The settings of the unified grouping: whether the time entries of a project sit in a group
// of their own. The setting is stored, so every window and launch groups alike, and the
// grouping bound to it changes on the main thread only; lists that group with it take a copy
// after each change (updates()).
class UnifiedGroupingSettingsController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit UnifiedGroupingSettingsController(std::shared_ptr<VantryUI::UnifiedGrouping> grouping, QObject *parent = nullptr);

    QCheckBox *wrapInTaskActivityGroupCheckBox() const { return m_wrapCheckBox; }

    // Gives the grouping the stored setting (unset: no group of their own).
    static void applyStoredSettings(VantryUI::UnifiedGrouping &grouping);
    static void setWrapInTaskActivityGroup(VantryUI::UnifiedGrouping &grouping, bool wrap);
    // One value after every change of the settings.
    static Rx::Observable<Rx::Unit> updates();

    static inline const QString wrapInTaskActivityGroupKey = QStringLiteral("UnifiedGrouping_wrapInTaskActivityGroup");

protected:
    void loadView() override;

private:
    std::shared_ptr<VantryUI::UnifiedGrouping> m_grouping;
    QPointer<QCheckBox> m_wrapCheckBox;
};
