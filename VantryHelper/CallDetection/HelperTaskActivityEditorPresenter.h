#pragma once

#include "Frameworks/VantryUI/TaskActivityEditorPresenter.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace VantryUI {
class OngoingTaskActivityManager;
}

// The timer manager's editors in the helper: the start-timer editor, the editor of an entry
// (the running timer, usually) and the editor of a new entry beside the status item, and a
// notification when a timer stopped.
class HelperTaskActivityEditorPresenter final : public VantryUI::TaskActivityEditorPresenter {
public:
    explicit HelperTaskActivityEditorPresenter(VantryUI::OngoingTaskActivityManager &manager);
    ~HelperTaskActivityEditorPresenter() override;

    void presentEditorToStartTaskActivity(std::optional<VantryDatabase::Identifier<VantryDatabase::Project>> suggestedProjectID) override;
    void presentEditorForTaskActivity(const VantryDatabase::TaskActivity &taskActivity, bool center) override;
    // Whole seconds, as the entry will store them.
    void presentEditorToAddTaskActivity(const QDateTime &start, const QDateTime &end) override;
    void presentTaskActivityStoppedNotification(const VantryDatabase::TaskActivity &taskActivity, bool autoStopped) override;

    // The window of the editor shown last, while it is open.
    QWidget *lastWindow() const { return m_lastWindow; }

private:
    VantryUI::OngoingTaskActivityManager &m_manager;
    QPointer<QWidget> m_lastWindow;
    // Lets an editor left open find out that the manager it would start timers with is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
