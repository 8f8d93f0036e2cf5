/*
 * Turns the open tasks of the calendar store's task lists into integration projects. The
 * asynchronous fetch waits for the store's availability if it is still unknown, then reads the
 * lists, then their tasks, and hands one result to the completion. The synchronous fetch answers
 * with an error only.
 */
#include "Frameworks/VantryIntegrations/RemindersIntegrationService.h"

#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Foundation/Localization.h"

namespace VantryIntegrations {

using Platform::CalendarStore;

IntegrationService::FetchResult RemindersIntegrationService::fetchProjects(const VantryDatabase::Integration &)
{
    return {{}, QStringLiteral("Reminders are read asynchronously.")};
}

void RemindersIntegrationService::fetchProjectsAsynchronously(const VantryDatabase::Integration &, FetchCompletion completion)
{
    CalendarStore *store = &m_store;
    // Captures the store pointer and a copy of the completion by value, because this may run after
    // the enclosing call has returned.
    const auto read = [store, completion] {
        if (store->availability() != CalendarStore::Availability::available) {
            completion({{}, store->unavailabilityReason()});
            return;
        }
        QStringList lists;
        for (const Platform::CalendarSource &list : store->taskLists())
            lists << list.identifier;
        store->fetchTasks(lists, [completion](const CalendarStore::TasksResult &result) {
            FetchResult fetched;
            for (const Platform::CalendarStoreTask &task : result.tasks) {
                // Skipping a completed task only keeps it out of this result; nothing here asks
                // for a project brought earlier to be removed.
                if (task.completed)
                    continue;
                VantryDatabase::IntegrationProject project;
                // The task's identifier becomes the external ID, the key by which a later merge
                // recognizes the same task even under a new title.
                project.externalID = task.identifier;
                project.title = task.title.isEmpty() ? VTR("Untitled Reminder", "Integrations: Reminders: Title of a task without a title.")
                                                     : task.title;
                fetched.projects.push_back(std::move(project));
            }
            // Lists that could be read still bring their tasks; a failure of all is the answer.
            if (fetched.projects.empty() && !result.error.isEmpty())
                fetched.error = result.error;
            completion(fetched);
        });
    };
    // The store may not have answered yet right after start: ask it first.
    if (store->availability() == CalendarStore::Availability::unknown)
        store->refresh(read);
    else
        read();
}

} // namespace VantryIntegrations
