#include "Frameworks/VantryUI/WaylandIdleNotifier.h"

#include "Platform/Foundation/Scheduler.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QThread>

#include "ext-idle-notify-v1-client-protocol.h"
#include "org-kde-kwin-idle-client-protocol.h"
#include <wayland-client.h>

#include <poll.h>

#include <cstring>

Q_LOGGING_CATEGORY(lcWaylandIdle, "vantry.idle.wayland")

namespace VantryUI {

using Milliseconds = IdleTimeSource::Milliseconds;

struct WaylandIdleNotifier::Private {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    ext_idle_notifier_v1 *notifier = nullptr;
    org_kde_kwin_idle *kdeIdle = nullptr;
    ext_idle_notification_v1 *notification = nullptr;
    org_kde_kwin_idle_timeout *kdeTimeout = nullptr;
    std::unique_ptr<QSocketNotifier> readable;
    Protocol protocol = Protocol::None;
    std::optional<Milliseconds> armedThreshold;
    // When no input came any more, as far as the compositor's word tells.
    std::optional<Milliseconds> idleSince;
    bool broken = false;

    ~Private() { close(); }

    void close()
    {
        readable.reset();
        disarm();
        if (notifier)
            ext_idle_notifier_v1_destroy(notifier);
        if (kdeIdle)
            org_kde_kwin_idle_destroy(kdeIdle);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
        notifier = nullptr;
        kdeIdle = nullptr;
        seat = nullptr;
        registry = nullptr;
        display = nullptr;
    }

    void disarm()
    {
        if (notification)
            ext_idle_notification_v1_destroy(notification);
        if (kdeTimeout)
            org_kde_kwin_idle_timeout_release(kdeTimeout);
        notification = nullptr;
        kdeTimeout = nullptr;
        armedThreshold.reset();
        idleSince.reset();
    }

    void idled()
    {
        if (armedThreshold)
            idleSince = Platform::Scheduler::shared().uptime() - *armedThreshold;
    }

    void resumed() { idleSince.reset(); }

    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
    {
        auto *self = static_cast<Private *>(data);
        if (!self->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
            self->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (!self->notifier && std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            self->notifier = static_cast<ext_idle_notifier_v1 *>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        else if (!self->kdeIdle && std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
            self->kdeIdle = static_cast<org_kde_kwin_idle *>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
    static void globalRemove(void *, wl_registry *, uint32_t) { }
    static constexpr wl_registry_listener registryListener{global, globalRemove};

    static void extIdled(void *data, ext_idle_notification_v1 *) { static_cast<Private *>(data)->idled(); }
    static void extResumed(void *data, ext_idle_notification_v1 *) { static_cast<Private *>(data)->resumed(); }
    static constexpr ext_idle_notification_v1_listener extListener{extIdled, extResumed};

    static void kdeIdled(void *data, org_kde_kwin_idle_timeout *) { static_cast<Private *>(data)->idled(); }
    static void kdeResumed(void *data, org_kde_kwin_idle_timeout *) { static_cast<Private *>(data)->resumed(); }
    static constexpr org_kde_kwin_idle_timeout_listener kdeListener{kdeIdled, kdeResumed};

    void arm(Milliseconds threshold)
    {
        disarm();
        const auto timeout = uint32_t(std::clamp<qint64>(threshold.count(), 1, std::numeric_limits<uint32_t>::max()));
        if (protocol == Protocol::ExtIdleNotify) {
            notification = ext_idle_notifier_v1_get_idle_notification(notifier, timeout, seat);
            ext_idle_notification_v1_add_listener(notification, &extListener, this);
        } else {
            kdeTimeout = org_kde_kwin_idle_get_idle_timeout(kdeIdle, seat, timeout);
            org_kde_kwin_idle_timeout_add_listener(kdeTimeout, &kdeListener, this);
        }
        armedThreshold = threshold;
        wl_display_flush(display);
    }

    // Handles what the compositor sent, without waiting for more.
    void pump()
    {
        if (!display || broken)
            return;
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                break;
        }
        wl_display_flush(display);
        pollfd descriptor{wl_display_get_fd(display), POLLIN, 0};
        if (::poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLIN))
            wl_display_read_events(display);
        else
            wl_display_cancel_read(display);
        wl_display_dispatch_pending(display);
        if (const int error = wl_display_get_error(display); error != 0) {
            broken = true;
            qCWarning(lcWaylandIdle) << "The connection to the compositor broke:" << std::strerror(error);
            // This may run inside the notifier's own signal: it goes with the notifier, not here.
            if (readable)
                readable->setEnabled(false);
        }
    }
};

WaylandIdleNotifier::WaylandIdleNotifier() : d(std::make_unique<Private>()) { }

WaylandIdleNotifier::~WaylandIdleNotifier() = default;

WaylandIdleNotifier::Protocol WaylandIdleNotifier::protocol() const
{
    return d->protocol;
}

bool WaylandIdleNotifier::open(const QByteArray &displayName)
{
    d->close();
    d->broken = false;
    d->protocol = Protocol::None;
    d->display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!d->display)
        return false;
    d->registry = wl_display_get_registry(d->display);
    wl_registry_add_listener(d->registry, &Private::registryListener, d.get());
    if (wl_display_roundtrip(d->display) < 0 || !d->seat || (!d->notifier && !d->kdeIdle)) {
        qCInfo(lcWaylandIdle) << "The compositor offers no idle notifications.";
        d->close();
        return false;
    }
    d->protocol = d->notifier ? Protocol::ExtIdleNotify : Protocol::KdeIdle;
    // The moment the compositor says "idled" is when the idle time began plus the threshold, so
    // the word is taken as it comes rather than at the next sample.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        d->readable = std::make_unique<QSocketNotifier>(wl_display_get_fd(d->display), QSocketNotifier::Read);
        QObject::connect(d->readable.get(), &QSocketNotifier::activated, d->readable.get(), [this] { d->pump(); });
    }
    qCInfo(lcWaylandIdle) << "Idle time from the compositor's"
                          << (d->protocol == Protocol::ExtIdleNotify ? "ext_idle_notifier_v1" : "org_kde_kwin_idle");
    return true;
}

std::optional<Milliseconds> WaylandIdleNotifier::idleTime(Milliseconds threshold)
{
    if (!d->display || d->broken)
        return std::nullopt;
    if (d->armedThreshold != threshold)
        d->arm(threshold);
    d->pump();
    if (d->broken)
        return std::nullopt;
    if (!d->idleSince)
        return Milliseconds(0);
    return std::max(threshold, Platform::Scheduler::shared().uptime() - *d->idleSince);
}

} // namespace VantryUI
