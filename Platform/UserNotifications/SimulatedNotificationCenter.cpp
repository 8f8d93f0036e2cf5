/*
 * Stands in for a notification server by keeping lists of what it was asked to do and answering
 * from preset values. Permission checks and deliveries pass through one function that either runs
 * the answer at once or queues it. Simulated user actions go straight to the base class, which
 * decides whether they count.
 */
#include "Platform/UserNotifications/SimulatedNotificationCenter.h"

namespace Platform {

SimulatedNotificationCenter::SimulatedNotificationCenter() = default;

SimulatedNotificationCenter::~SimulatedNotificationCenter() = default;

void SimulatedNotificationCenter::setAvailable(bool available)
{
    m_available = available;
}

void SimulatedNotificationCenter::setDeliveryError(std::optional<QString> error)
{
    m_deliveryError = std::move(error);
}

// Turning this off does not release answers already held; they still wait for answerPending().
void SimulatedNotificationCenter::setAnswersLater(bool later)
{
    m_answersLater = later;
}

int SimulatedNotificationCenter::answerPending()
{
    int ran = 0;
    // Each item leaves the queue before it runs, so it may queue more. Those run in the same call
    // and are counted: two held answers, the first adding one, give 3.
    while (!m_held.isEmpty()) {
        const std::function<void()> work = m_held.takeFirst();
        work();
        ++ran;
    }
    return ran;
}

QList<DeliveredNotification> SimulatedNotificationCenter::shown() const
{
    return m_shown;
}

QList<QList<NotificationAction>> SimulatedNotificationCenter::offeredActions() const
{
    return m_offered;
}

QStringList SimulatedNotificationCenter::withdrawn() const
{
    return m_withdrawn;
}

int SimulatedNotificationCenter::availabilityChecks() const
{
    return m_availabilityChecks;
}

bool SimulatedNotificationCenter::respond(const QString &identifier, const QString &actionIdentifier, const QString &activationToken)
{
    return handleResponse(identifier, actionIdentifier, activationToken);
}

bool SimulatedNotificationCenter::click(const QString &identifier)
{
    return respond(identifier, NotificationResponse::DefaultActionIdentifier);
}

void SimulatedNotificationCenter::dismiss(const QString &identifier)
{
    handleClosed(identifier, true);
}

void SimulatedNotificationCenter::expire(const QString &identifier)
{
    handleClosed(identifier, false);
}

void SimulatedNotificationCenter::checkAvailability(AvailabilityHandler handler)
{
    ++m_availabilityChecks;
    // Fixed when the question is asked; a later setAvailable() does not change an answer being
    // held.
    const bool available = m_available;
    answer([handler = std::move(handler), available] {
        handler(available, available ? QString() : QStringLiteral("the simulated notification server is unavailable"));
    });
}

void SimulatedNotificationCenter::post(const Delivery &delivery, CompletionHandler done)
{
    // Being unavailable takes precedence over a set delivery error.
    const std::optional<QString> error = !m_available
                                             ? std::optional<QString>(QStringLiteral("the simulated notification server is unavailable"))
                                             : m_deliveryError;
    if (!error) {
        // Recorded at once even if the answer is held. Until that answer runs, the base class does
        // not count the notification as delivered, so respond() returns false for it.
        m_shown.append(delivery.notification);
        m_offered.append(delivery.actions);
    }
    answer([done = std::move(done), error] { done(error); });
}

void SimulatedNotificationCenter::withdraw(const QStringList &identifiers)
{
    // Only noted; the list of shown notifications keeps its entries.
    m_withdrawn.append(identifiers);
}

void SimulatedNotificationCenter::answer(std::function<void()> work)
{
    if (m_answersLater)
        m_held.append(std::move(work));
    else
        work();
}

} // namespace Platform
