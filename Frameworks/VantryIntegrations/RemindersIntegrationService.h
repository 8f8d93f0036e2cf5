#pragma once

#include "Frameworks/VantryIntegrations/IntegrationService.h"

namespace Platform {
class CalendarStore;
}

namespace VantryIntegrations {

// Reminders are the task lists of the desktop's calendar store: an update brings the open tasks
// of every task list as the integration's projects (a completed task stays once brought).
class RemindersIntegrationService final : public IntegrationService {
public:
    static inline const QString remindersDescriptor = QStringLiteral("com.apple.Reminders");

    // store: not owned; must outlive the service's requests.
    explicit RemindersIntegrationService(Platform::CalendarStore &store) : m_store(store) { }

    QString descriptor() const override { return remindersDescriptor; }
    // Only asynchronously: the tasks are read off the main thread.
    FetchResult fetchProjects(const VantryDatabase::Integration &integration) override;
    void fetchProjectsAsynchronously(const VantryDatabase::Integration &integration, FetchCompletion completion) override;

private:
    Platform::CalendarStore &m_store;
};

} // namespace VantryIntegrations
