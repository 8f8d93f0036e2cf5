#pragma once

#include "Frameworks/Packages/Rx/DisposeBag.h"
#include "Frameworks/Packages/Rx/PublishSubject.h"
#include "Frameworks/VantryDatabase/Entities/Identifier.h"
#include "Frameworks/VantryUI/Timeline/TimelineDataSource.h"
#include "Platform/AppKit/ViewController.h"
#include "Platform/Foundation/Scheduler.h"

#include <QPointer>

#include <optional>

namespace VantryDatabase {
class PotentiallyMutableDatabase;
struct Project;
} // namespace VantryDatabase

namespace VantryUI {

class AddOrEditTaskActivityController;
class TimelineView;

// Suggests a project for a new time entry in a range, from what the timeline holds.
class ProjectGuesser {
public:
    virtual ~ProjectGuesser() = default;
    virtual std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> guessProject(const VantryDatabase::DateRange &range,
                                                                                            const TimelineDataSource &dataSource) = 0;
};

// What the timeline asks of the window that shows it.
class TimelineViewControllerDelegate : public ProjectGuesser {
public:
    // The lists should show the activity recorded at that instant.
    virtual void timelineViewControllerRevealActivity(const QDateTime &at) = 0;
    // The rows changed: the timeline wants another size.
    virtual void timelineViewControllerNeedsSizeUpdate() = 0;
    // The user asked to edit a time entry (double-click, Return, context menu).
    virtual void timelineViewControllerEditTaskActivity(VantryDatabase::Identifier<VantryDatabase::TaskActivity> id) = 0;
};

// Where the timeline's request to add a time entry goes (the window's add command).
class TimelineEventResponder {
public:
    virtual ~TimelineEventResponder() = default;
    virtual void addTaskActivity(QObject *sender) = 0;
};

// The timeline of the main window: shows the data source's rows, reports the selection,
// zooms and keeps the current-time line and running timers moving.
class TimelineViewController : public Platform::ViewController {
    Q_OBJECT
public:
    explicit TimelineViewController(QObject *parent = nullptr);
    ~TimelineViewController() override;

    // How often the current-time line and running timers move.
    static constexpr Platform::Milliseconds tickInterval{15000};

    void prepare(VantryDatabase::PotentiallyMutableDatabase *db, TimelineDataSource &timelineDataSource,
                 Rx::Observable<VantryDatabase::DateRange> dateRange);

    TimelineView *timelineView();
    TimelineView *timeline() { return timelineView(); }

    TimelineOrientation orientation() const { return m_orientation; }
    void setOrientation(TimelineOrientation orientation);
    void setTimelineHoverEnabled(bool enabled);
    bool timelineHoverEnabled() const { return m_hoverEnabled; }
    // Shown again once rows for the current orientation arrive.
    void setLastVisibleTimelineDateRange(const std::optional<VantryDatabase::DateRange> &range);
    // The timeline has no integrations advertisement here.
    QObject *integrationsAdvertisementViewHeightConstraint() const { return nullptr; }

    // A click on an element, and a drag across a stretch.
    const Rx::PublishSubject<std::optional<VantryDatabase::DateRangeHolder>> &singleEventTimelineViewSelectionRange() const
    {
        return m_single;
    }
    const Rx::PublishSubject<std::optional<VantryDatabase::DateRangeHolder>> &continuousTimelineViewSelectionRange() const
    {
        return m_continuous;
    }

    void setDelegate(TimelineViewControllerDelegate *delegate) { m_delegate = delegate; }
    TimelineViewControllerDelegate *delegate() const { return m_delegate; }
    // Without one, the delegate answers when it is also a responder.
    void setEventResponder(TimelineEventResponder *responder) { m_responder = responder; }

    // The editor of a new time entry: its range is drawn on the timeline while it is open.
    void setNewTaskActivityEditor(AddOrEditTaskActivityController *editor);

protected:
    void loadView() override;

private:
    void apply(const std::optional<TimelineDataSource::PreparedState> &state);
    void scheduleTick();

    TimelineDataSource *m_dataSource = nullptr;
    VantryDatabase::PotentiallyMutableDatabase *m_db = nullptr;
    TimelineOrientation m_orientation = TimelineOrientation::horizontal;
    bool m_hoverEnabled = true;
    std::optional<VantryDatabase::DateRange> m_lastVisibleRange;
    std::optional<VantryDatabase::DateRange> m_dateRange;
    TimelineViewControllerDelegate *m_delegate = nullptr;
    TimelineEventResponder *m_responder = nullptr;
    QPointer<AddOrEditTaskActivityController> m_editor;
    Rx::PublishSubject<std::optional<VantryDatabase::DateRangeHolder>> m_single;
    Rx::PublishSubject<std::optional<VantryDatabase::DateRangeHolder>> m_continuous;
    Platform::ScheduledWork m_tick;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Rx::DisposeBag m_bag;
};

} // namespace VantryUI
