/*
 * Holds the bookkeeping shared by the notification centres: categories, requests waiting for their
 * delay, and delivered notifications with the answers they accept. A request moves from pending to
 * post(), which a subclass implements, and becomes delivered only when that reports success.
 * Answers and closes come back through handleResponse and handleClosed, which check them against
 * the delivered records before the delegate hears of them. Asynchronous callbacks hold the state
 * weakly, so they can outlive the centre.
 */
#include "Platform/UserNotifications/UserNotificationCenter.h"

#include "Platform/UserNotifications/FreedesktopNotificationCenter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMap>

#include <atomic>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcUserNotifications, "vantry.usernotifications")

std::atomic<UserNotificationCenter *> g_current{nullptr};

// What was offered at delivery time. Answers are checked against this copy, so changing the
// categories later does not affect notifications already shown.
struct Record {
    DeliveredNotification notification;
    QStringList actionIdentifiers;
    bool answersDismissal = false;
};

struct Pending {
    NotificationRequest request;
    ScheduledWork work;
};

} // namespace

struct UserNotificationCenter::Private {
    QList<NotificationCategory> categories;
    UserNotificationCenterDelegate *delegate = nullptr;
    QMap<QString, Pending> pending;
    QList<Record> delivered;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;

    // The index holds only until the list changes; -1 means not delivered. An identifier occurs at
    // most once, because a successful delivery removes the earlier record.
    qsizetype deliveredIndex(const QString &identifier) const
    {
        for (qsizetype i = 0; i < delivered.size(); ++i) {
            if (delivered.at(i).notification.identifier() == identifier)
                return i;
        }
        return -1;
    }
};

UserNotificationCenter::UserNotificationCenter() : d(std::make_shared<Private>()) { }

UserNotificationCenter::~UserNotificationCenter()
{
    // The scheduled work captures the centre, so it is cancelled before the centre goes.
    for (const Pending &pending : std::as_const(d->pending))
        pending.work.cancel();
    // compare_exchange_strong overwrites its first argument on failure, hence the local copy. The
    // installed pointer is cleared only if it is still this centre; one installed since stays.
    UserNotificationCenter *self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

UserNotificationCenter &UserNotificationCenter::current()
{
    // An installed centre wins. Otherwise the desktop one is created on first use, which needs the
    // application object to exist already so that it can be the parent.
    if (UserNotificationCenter *installed = g_current.load())
        return *installed;
    // Owned by the application object, so it goes before the bus connections it uses.
    static FreedesktopNotificationCenter *desktop = new FreedesktopNotificationCenter(QCoreApplication::instance());
    return *desktop;
}

void UserNotificationCenter::setCurrent(UserNotificationCenter *center)
{
    // Ownership is not taken. Null makes current() fall back to the desktop centre.
    g_current.store(center);
}

// The options are not used: being authorized here means that the server can be reached. If the
// state is gone when the answer comes, only the status update is skipped; the handler still runs.
void UserNotificationCenter::requestAuthorization(AuthorizationOptions, AuthorizationHandler handler)
{
    std::weak_ptr<Private> weak = d;
    checkAvailability([weak, handler = std::move(handler)](bool available, const QString &reason) {
        if (auto p = weak.lock())
            p->status = available ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        if (!available)
            qCInfo(lcUserNotifications).noquote() << "Notifications cannot be shown:" << reason;
        if (handler)
            handler(available, available ? std::nullopt : std::optional<QString>(reason));
    });
}

void UserNotificationCenter::getAuthorizationStatus(StatusHandler handler)
{
    std::weak_ptr<Private> weak = d;
    checkAvailability([weak, handler = std::move(handler)](bool available, const QString &) {
        const AuthorizationStatus status = available ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        if (auto p = weak.lock())
            p->status = status;
        if (handler)
            handler(status);
    });
}

UserNotificationCenter::AuthorizationStatus UserNotificationCenter::lastKnownAuthorizationStatus() const
{
    return d->status;
}

void UserNotificationCenter::setNotificationCategories(const QList<NotificationCategory> &categories)
{
    // Replaces the whole set. Pending requests look up their category when they fall due, so they
    // get the new buttons.
    d->categories = categories;
}

QList<NotificationCategory> UserNotificationCenter::notificationCategories() const
{
    return d->categories;
}

std::optional<NotificationCategory> UserNotificationCenter::category(const QString &identifier) const
{
    for (const NotificationCategory &category : d->categories) {
        if (category.identifier == identifier)
            return category;
    }
    return std::nullopt;
}

void UserNotificationCenter::setDelegate(UserNotificationCenterDelegate *delegate)
{
    d->delegate = delegate;
}

UserNotificationCenterDelegate *UserNotificationCenter::delegate() const
{
    return d->delegate;
}

void UserNotificationCenter::add(const NotificationRequest &request, CompletionHandler handler)
{
    if (request.identifier.isEmpty()) {
        if (handler)
            handler(QStringLiteral("A notification needs an identifier."));
        return;
    }
    // Runs before the delay is looked at, so an immediate request also cancels a delayed one with
    // the same identifier.
    if (const auto it = d->pending.find(request.identifier); it != d->pending.end()) {
        it->work.cancel();
        d->pending.erase(it);
    }
    // A zero or negative delay counts as none. With 5000 ms the request becomes pending; with 0 it
    // is posted now.
    if (!request.delay || request.delay->count() <= 0) {
        deliverNow(request, std::move(handler));
        return;
    }
    std::weak_ptr<Private> weak = d;
    const QString identifier = request.identifier;
    ScheduledWork work = Scheduler::shared().schedule(*request.delay, [this, weak, identifier] {
        // The raw this captured here may be used only after the lock succeeds, which shows that
        // the centre still exists.
        auto p = weak.lock();
        if (!p)
            return;
        const auto it = p->pending.find(identifier);
        if (it == p->pending.end())
            return;
        // Copied before the erase, which destroys the request the iterator refers to. Erasing
        // first also means the request is no longer listed as pending while it is being delivered.
        const NotificationRequest due = it->request;
        p->pending.erase(it);
        // The caller's handler was already answered when the request was scheduled, so a failure
        // now can only be logged.
        deliverNow(due, [identifier](const std::optional<QString> &error) {
            if (error)
                qCWarning(lcUserNotifications).noquote() << "The notification" << identifier << "could not be shown:" << *error;
        });
    });
    d->pending.insert(request.identifier, Pending{request, work});
    // Success here means accepted as pending, not shown.
    if (handler)
        handler(std::nullopt);
}

void UserNotificationCenter::deliverNow(const NotificationRequest &request, CompletionHandler handler)
{
    Delivery delivery;
    delivery.notification = DeliveredNotification{request, Scheduler::shared().now()};
    delivery.replacing = d->deliveredIndex(request.identifier) >= 0;
    Record record;
    record.notification = delivery.notification;
    // An unknown or empty category is no error unless one is registered under that name: the
    // notification simply gets no buttons and accepts only the default click.
    if (const auto category = this->category(request.content.categoryIdentifier)) {
        delivery.actions = category->actions;
        for (const NotificationAction &action : category->actions)
            record.actionIdentifiers.append(action.identifier);
        record.answersDismissal = category->options.testFlag(NotificationCategory::Option::CustomDismissAction);
    }
    std::weak_ptr<Private> weak = d;
    post(delivery, [weak, record, handler = std::move(handler)](const std::optional<QString> &error) {
        // A failed delivery changes nothing here, so when a replacement fails the earlier record
        // stays and can still be answered.
        if (auto p = weak.lock(); p && !error) {
            // The new record goes to the end, so the list follows the order of successful
            // deliveries: a, b and then a again leaves b, a.
            if (const qsizetype index = p->deliveredIndex(record.notification.identifier()); index >= 0)
                p->delivered.removeAt(index);
            p->delivered.append(record);
        }
        if (handler)
            handler(error);
    });
}

QList<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const
{
    // The map is sorted, so the requests come out by identifier, not by due time.
    QList<NotificationRequest> requests;
    for (const Pending &pending : std::as_const(d->pending))
        requests.append(pending.request);
    return requests;
}

QList<DeliveredNotification> UserNotificationCenter::deliveredNotifications() const
{
    QList<DeliveredNotification> notifications;
    for (const Record &record : std::as_const(d->delivered))
        notifications.append(record.notification);
    return notifications;
}

void UserNotificationCenter::removePendingNotificationRequests(const QStringList &identifiers)
{
    for (const QString &identifier : identifiers) {
        if (const auto it = d->pending.find(identifier); it != d->pending.end()) {
            it->work.cancel();
            d->pending.erase(it);
        }
    }
}

void UserNotificationCenter::removeAllPendingNotificationRequests()
{
    // keys() returns a separate list, so the entries can be erased while it is walked.
    removePendingNotificationRequests(d->pending.keys());
}

void UserNotificationCenter::removeDeliveredNotifications(const QStringList &identifiers)
{
    QStringList withdrawn;
    for (const QString &identifier : identifiers) {
        // Unknown identifiers are skipped, and a repeated one is not found the second time, so it
        // is withdrawn once. A pending request with the same identifier is left alone.
        if (const qsizetype index = d->deliveredIndex(identifier); index >= 0) {
            d->delivered.removeAt(index);
            withdrawn.append(identifier);
        }
    }
    if (!withdrawn.isEmpty())
        withdraw(withdrawn);
}

void UserNotificationCenter::removeAllDeliveredNotifications()
{
    // Collected first because the removal changes the list being read.
    QStringList identifiers;
    for (const Record &record : std::as_const(d->delivered))
        identifiers.append(record.notification.identifier());
    removeDeliveredNotifications(identifiers);
}

bool UserNotificationCenter::handleResponse(const QString &identifier, const QString &actionIdentifier, const QString &activationToken)
{
    const qsizetype index = d->deliveredIndex(identifier);
    if (index < 0)
        return false;
    // A copy, since the record is removed before the delegate is given its notification.
    const Record record = d->delivered.at(index);
    // A click on the notification is accepted even without a category. A dismissal needs the
    // category's option or a button with that very identifier.
    const bool offered = actionIdentifier == NotificationResponse::DefaultActionIdentifier
                         || (actionIdentifier == NotificationResponse::DismissActionIdentifier && record.answersDismissal)
                         || record.actionIdentifiers.contains(actionIdentifier);
    if (!offered) {
        qCInfo(lcUserNotifications).noquote() << "Ignored the answer" << actionIdentifier << "that the notification did not offer";
        return false;
    }
    // An answered notification is gone; a close that follows the answer is not another answer.
    d->delivered.removeAt(index);
    // The record is already gone, so the delegate may add a notification with the same identifier
    // as a new one. The result is true even when no delegate is set.
    if (d->delegate)
        d->delegate->didReceiveResponse(NotificationResponse{actionIdentifier, record.notification, activationToken});
    return true;
}

void UserNotificationCenter::handleClosed(const QString &identifier, bool closedByUser)
{
    const qsizetype index = d->deliveredIndex(identifier);
    if (index < 0)
        return;
    // handleResponse removes the record itself, so this path returns without touching the list
    // again. Any other close removes it without telling the delegate.
    if (closedByUser && d->delivered.at(index).answersDismissal) {
        handleResponse(identifier, NotificationResponse::DismissActionIdentifier);
        return;
    }
    d->delivered.removeAt(index);
}

void UserNotificationCenter::forgetDelivered()
{
    // For a subclass whose server has lost its notifications: nothing is withdrawn and the
    // delegate is not told. Pending requests remain and are still delivered when due.
    d->delivered.clear();
}

bool UserNotificationCenter::isDelivered(const QString &identifier) const
{
    // False while a post is still waiting for its answer, unless an earlier notification with the
    // identifier is on record.
    return d->deliveredIndex(identifier) >= 0;
}

} // namespace Platform
