#include "Frameworks/VantryUI/SessionIdleTimeSource.h"

#include "Frameworks/VantryUI/InfoLogger.h"
#include "Frameworks/VantryUI/WaylandIdleNotifier.h"
#include "Frameworks/VantryUI/MutterIdleTimeSource.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QVariantMap>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <ctime>

Q_LOGGING_CATEGORY(lcIdleTime, "vantry.idle")

namespace VantryUI {

namespace {

// A blocked bus must not stall sampling for long.
constexpr int BusTimeoutMs = 250;

bool sessionLooksLikeWayland()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

class X11ScreenSaver {
public:
    ~X11ScreenSaver()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool open()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return false;
        }
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_screensaver_id);
        if (!extension || !extension->present) {
            qCInfo(lcIdleTime) << "The X server has no screen-saver extension.";
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
            if (i == screenNumber) {
                m_root = screens.data->root;
                return true;
            }
        }
        return false;
    }

    std::optional<IdleTimeSource::Milliseconds> idleTime()
    {
        if (!m_connection || xcb_connection_has_error(m_connection))
            return std::nullopt;
        xcb_generic_error_t *error = nullptr;
        xcb_screensaver_query_info_reply_t *reply = xcb_screensaver_query_info_reply(
            m_connection, xcb_screensaver_query_info(m_connection, m_root), &error);
        if (!reply) {
            std::free(error);
            return std::nullopt;
        }
        const IdleTimeSource::Milliseconds idle(reply->ms_since_user_input);
        std::free(reply);
        return idle;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

std::optional<IdleTimeSource::Milliseconds> logindIdleTime()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1/session/auto"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QStringLiteral("org.freedesktop.login1.Session");
    const QDBusMessage reply = bus.call(call, QDBus::Block, BusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    if (!properties.contains(QStringLiteral("IdleHint")))
        return std::nullopt;
    if (!properties.value(QStringLiteral("IdleHint")).toBool())
        return IdleTimeSource::Milliseconds(0);
    const qulonglong sinceMicroseconds = properties.value(QStringLiteral("IdleSinceHintMonotonic")).toULongLong();
    timespec now{};
    if (sinceMicroseconds == 0 || clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        return std::nullopt;
    const qint64 nowMicroseconds = qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    return IdleTimeSource::Milliseconds(std::max<qint64>(0, (nowMicroseconds - qint64(sinceMicroseconds)) / 1000));
}

} // namespace

struct SessionIdleTimeSource::Private {
    std::unique_ptr<X11ScreenSaver> x11;
    bool x11Probed = false;
    std::unique_ptr<WaylandIdleNotifier> wayland;
    bool waylandProbed = false;
    // Made when first needed: an X11 session never reaches the bus for it.
    std::optional<MutterIdleTimeSource> mutter;
    bool compositorUsable = true;
    bool logindUsable = true;
    Backend active = Backend::None;
};

SessionIdleTimeSource::SessionIdleTimeSource() : d(std::make_unique<Private>()) { }

SessionIdleTimeSource::~SessionIdleTimeSource() = default;

SessionIdleTimeSource::Backend SessionIdleTimeSource::activeBackend() const
{
    return d->active;
}

std::optional<IdleTimeSource::Milliseconds> SessionIdleTimeSource::idleTime()
{
    // Under XWayland the X server only sees input to X clients, so it would call a busy user idle.
    if (!d->x11Probed) {
        d->x11Probed = true;
        if (!qEnvironmentVariableIsEmpty("DISPLAY") && !sessionLooksLikeWayland()) {
            auto x11 = std::make_unique<X11ScreenSaver>();
            if (x11->open())
                d->x11 = std::move(x11);
        }
    }
    if (d->x11) {
        if (const auto idle = d->x11->idleTime()) {
            d->active = Backend::X11ScreenSaver;
            return idle;
        }
        qCWarning(lcIdleTime) << "The X server stopped answering idle-time queries.";
        d->x11.reset();
    }
    if (!d->waylandProbed) {
        d->waylandProbed = true;
        if (sessionLooksLikeWayland()) {
            auto wayland = std::make_unique<WaylandIdleNotifier>();
            if (wayland->open())
                d->wayland = std::move(wayland);
        }
    }
    if (d->wayland) {
        if (const auto idle = d->wayland->idleTime(InfoLogger::idleTimeThreshold())) {
            d->active = d->wayland->protocol() == WaylandIdleNotifier::Protocol::ExtIdleNotify ? Backend::WaylandIdleNotify
                                                                                               : Backend::WaylandKdeIdle;
            return idle;
        }
        d->wayland.reset();
    }
    if (d->compositorUsable) {
        if (!d->mutter)
            d->mutter.emplace();
        if (const auto idle = d->mutter->idleTime()) {
            d->active = Backend::CompositorIdleMonitor;
            return idle;
        }
        d->compositorUsable = false;
    }
    if (d->logindUsable) {
        if (const auto idle = logindIdleTime()) {
            d->active = Backend::Logind;
            return idle;
        }
        d->logindUsable = false;
        qCInfo(lcIdleTime) << "No source of the session's idle time; the user counts as present.";
    }
    d->active = Backend::None;
    return std::nullopt;
}

} // namespace VantryUI
