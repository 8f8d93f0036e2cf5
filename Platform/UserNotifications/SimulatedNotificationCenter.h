#pragma once

#include "Platform/UserNotifications/UserNotificationCenter.h"

#include <QList>

#include <functional>
#include <optional>

namespace Platform {

// A notification centre for tests: records what would be shown and lets the test answer as the
// user would. Answers at once by default; with answersLater, permission questions and deliveries
// wait until answerPending() (to test callers that must cope with a late answer).
class SimulatedNotificationCenter : public UserNotificationCenter {
public:
    SimulatedNotificationCenter();
    ~SimulatedNotificationCenter() override;

    // Whether the simulated server can be reached (permission granted); true unless set.
    void setAvailable(bool available);
    // Every delivery fails with error while set.
    void setDeliveryError(std::optional<QString> error);
    void setAnswersLater(bool later);
    // Runs the answers held back so far, in order; answers how many ran.
    int answerPending();

    // Every delivery shown, in order (replacements included), and every withdrawal.
    QList<DeliveredNotification> shown() const;
    // The buttons offered with each shown notification, in the same order.
    QList<QList<NotificationAction>> offeredActions() const;
    QStringList withdrawn() const;
    int availabilityChecks() const;

    // The user's answers. Each answers whether it reached the centre as an accepted answer (the
    // notification is shown and offered that action).
    bool respond(const QString &identifier, const QString &actionIdentifier, const QString &activationToken = {});
    bool click(const QString &identifier);
    // The user closes the notification; answered only for categories with CustomDismissAction.
    void dismiss(const QString &identifier);
    // The notification goes away without the user (it timed out).
    void expire(const QString &identifier);

protected:
    void checkAvailability(AvailabilityHandler handler) override;
    void post(const Delivery &delivery, CompletionHandler done) override;
    void withdraw(const QStringList &identifiers) override;

private:
    void answer(std::function<void()> work);

    bool m_available = true;
    std::optional<QString> m_deliveryError;
    bool m_answersLater = false;
    QList<std::function<void()>> m_held;
    QList<DeliveredNotification> m_shown;
    QList<QList<NotificationAction>> m_offered;
    QStringList m_withdrawn;
    int m_availabilityChecks = 0;
};

} // namespace Platform
