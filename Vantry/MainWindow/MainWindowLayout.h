#pragma once

#include "Vantry/Dashboard/DashboardSection.h"

#include "Frameworks/Packages/Rx/BehaviorRelay.h"
#include "Frameworks/Packages/Rx/Observable.h"
#include "Frameworks/VantryDatabase/Entities/DateRange.h"
#include "Frameworks/VantryUI/ActivityData/ActivityTreeBuilder.h"
#include "Frameworks/VantryUI/ActivityData/ActivityType.h"

#include <QDateTime>
#include <QIcon>
#include <QObject>
#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace Platform {
class ViewController;
}

// What the sidebar shows for an entry.
class SidebarItem {
public:
    virtual ~SidebarItem() = default;
    virtual QString title() const = 0;
    virtual QIcon tabBarIcon() const = 0;
    // Whether the sidebar offers to hide the entry.
    virtual bool canBeHidden() const = 0;
};

// The one call back from a layout to the content area that shows it.
class MainWindowLayoutDelegate {
public:
    virtual ~MainWindowLayoutDelegate() = default;
    // The layout's screenName changed while it is current.
    virtual void layoutScreenNameDidChange() = 0;
};

// The total duration a layout shows (nothing while nothing is prepared) and the kinds of record
// it counts.
struct TotalVisibleDuration {
    std::optional<double> duration;
    std::set<VantryUI::ActivityType> includedActivityTypes;
    friend bool operator==(const TotalVisibleDuration &, const TotalVisibleDuration &) = default;
};

// One of the main window's switchable layouts, as the window controller and the content area
// see it.
class MainWindowLayout : public SidebarItem {
public:
    // The name time spent looking at the layout is tracked under; may change while current.
    virtual QString screenName() const = 0;
    // Stable across launches: stored in the hidden-layouts list and sent with usage events.
    virtual QString layoutIdentifier() const = 0;
    // The dashboard sections to show, a new array whenever the content changes.
    virtual Rx::Observable<std::vector<DashboardSection>> sections() const = 0;
    virtual Rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const = 0;
    // Set by the content area while the layout is current, cleared when another replaces it.
    virtual void setDelegate(MainWindowLayoutDelegate *delegate) = 0;
    // The ranges of the activities selected in the layout's list; empty for no selection.
    virtual Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const = 0;
    // Scrolls the layout's list to the activity nearest to the moment and selects it.
    virtual void revealActivity(const QDateTime &at) = 0;
    virtual bool mayShowTimeline() const = 0;
    virtual bool batchCreateTaskPreviewEnabled() const = 0;
    // Shown in the dashboard's header next to the total while the layout is current.
    virtual QWidget *accessoryView() const = 0;
    // Put into the right sidebar while the layout is current.
    virtual Platform::ViewController *settingsViewController() const = 0;
    virtual void didBecomeActive() = 0;
    virtual void didBecomeInactive() = 0;
};

// The common base of the layouts: the active flag, and the defaults of a layout without a list.
class MainWindowLayoutBase : public QObject, public MainWindowLayout {
    Q_OBJECT
public:
    explicit MainWindowLayoutBase(QObject *parent = nullptr);

    // True exactly while the layout is the content area's current layout. Holders that prepare
    // the layout's data take it as their activity input, so hidden layouts keep no queue busy.
    const Rx::BehaviorRelay<bool> &active() const { return m_active; }

    // The class's own name: persisted, so a class keeps its name.
    QString layoutIdentifier() const override;
    bool canBeHidden() const override { return false; }
    void setDelegate(MainWindowLayoutDelegate *delegate) override { m_delegate = delegate; }
    MainWindowLayoutDelegate *delegate() const { return m_delegate; }
    Rx::Observable<std::vector<VantryDatabase::DateRange>> dateRangesForSelectedActivities() const override;
    void revealActivity(const QDateTime &) override { }
    bool mayShowTimeline() const override { return false; }
    bool batchCreateTaskPreviewEnabled() const override { return false; }
    QWidget *accessoryView() const override { return nullptr; }
    Platform::ViewController *settingsViewController() const override { return nullptr; }
    void didBecomeActive() override { m_active.accept(true); }
    void didBecomeInactive() override { m_active.accept(false); }

private:
    Rx::BehaviorRelay<bool> m_active{false};
    MainWindowLayoutDelegate *m_delegate = nullptr;
};

// The total of a prepared activity tree: the summed durations of the root's direct children,
// 0 for a root without children; nothing without a tree.
std::optional<double> summedChildDuration(const std::optional<VantryUI::ActivityTree> &tree);
