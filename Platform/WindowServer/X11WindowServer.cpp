#include "Platform/WindowServer/X11WindowServer.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/WindowServer/X11TextProperty.h"
#include "Platform/WindowServer/X11WorkspaceObserver.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <xcb/res.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

Q_LOGGING_CATEGORY(lcWindowServer, "vantry.windowserver")

namespace Platform {

namespace {

constexpr Milliseconds kReconnectInterval{5'000};
constexpr uint32_t kTitleLength = 1024; // in 32-bit units: 4 KB of title
constexpr uint32_t kListLength = 8192;  // windows in a client list
constexpr int kMaximumWalk = 32;        // levels from the focus window up to the root
constexpr int kMaximumFrameDepth = 3;   // frame → decoration → client in reparenting managers
constexpr uint32_t kAllDesktops = 0xffffffff;
constexpr xcb_window_t kPointerRoot = 1;
// How long an answer the server has told no change of is kept. The events cover what is read;
// this bounds what they may not tell (a frame moved without a word to its client, monitors
// rearranged inside the same root).
constexpr Milliseconds kKeepAnswers{10'000};
constexpr uint32_t kRootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
constexpr uint32_t kWindowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE;

// The Xinerama extension has no xcb binding here; its one request is simple enough to send raw.
xcb_extension_t xineramaExtension = {"XINERAMA", 0};
constexpr uint8_t kXineramaQueryScreens = 5;

template <typename T>
struct FreeDeleter {
    void operator()(T *pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

template <typename T>
Reply<T> take(T *reply, xcb_generic_error_t *error)
{
    std::free(error);
    return Reply<T>(reply);
}

enum Atom : std::size_t {
    NetActiveWindow,
    NetClientListStacking,
    NetClientList,
    NetCurrentDesktop,
    NetWorkarea,
    NetWmPid,
    NetWmName,
    NetWmDesktop,
    NetWmWindowOpacity,
    NetWmWindowType,
    NetWmWindowTypeDesktop,
    NetWmWindowTypeDock,
    NetWmWindowTypeToolbar,
    NetWmWindowTypeMenu,
    NetWmWindowTypeUtility,
    NetWmWindowTypeSplash,
    NetWmWindowTypeDialog,
    NetWmWindowTypeDropdownMenu,
    NetWmWindowTypePopupMenu,
    NetWmWindowTypeTooltip,
    NetWmWindowTypeNotification,
    NetWmWindowTypeCombo,
    NetWmWindowTypeDnd,
    NetWmWindowTypeNormal,
    NetWmState,
    NetWmStateHidden,
    NetWmStateFullscreen,
    NetWmStateAbove,
    NetWmStateModal,
    Utf8String,
    CompoundText,
    CString,
    WmState,
    AtomCount
};

constexpr std::array<const char *, AtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CLIENT_LIST",
    "_NET_CURRENT_DESKTOP",
    "_NET_WORKAREA",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_DESKTOP",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_MODAL",
    "UTF8_STRING",
    "COMPOUND_TEXT",
    "C_STRING",
    "WM_STATE",
};

QByteArray propertyBytes(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
}

std::vector<uint32_t> propertyCardinals(const xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply) / 4);
}

std::optional<uint32_t> propertyCardinal(const xcb_get_property_reply_t *reply)
{
    const std::vector<uint32_t> values = propertyCardinals(reply);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

// The processes an X-Resource client-ids reply names, by client (the base of its resource ids).
QHash<uint32_t, qint32> clientProcesses(const xcb_res_query_client_ids_reply_t *reply)
{
    QHash<uint32_t, qint32> processes;
    if (!reply)
        return processes;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply); it.rem; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1) {
            const uint32_t pid = *xcb_res_client_id_value_value(it.data);
            if (pid > 0 && pid <= uint32_t(std::numeric_limits<qint32>::max()))
                processes.insert(it.data->spec.client, qint32(pid));
        }
    }
    return processes;
}

// Everything one window query learns of a window, beyond what the caller sees.
struct WindowRecord {
    WindowInfo info;
    ApplicationIdentity::WindowClass windowClass;
    // _NET_WM_WINDOW_TYPE, which a window sets before it is mapped.
    std::vector<uint32_t> types;
    // An application's own window (normal or dialog type, not an override-redirect pop-up).
    bool isApplicationWindow = false;
    bool isViewable = false;
    bool isHidden = false;
};

} // namespace

struct X11WindowServer::Private {
    ApplicationIdentity *identity = nullptr;
    QByteArray displayName;

    QMutex mutex;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    QRect rootGeometry;
    std::array<xcb_atom_t, AtomCount> atoms{};
    bool hasResourceExtension = false;
    bool hasXinerama = false;
    std::optional<Milliseconds> lastAttempt;
    bool reportedUnavailable = false;
    QByteArray hostName;
    // Owned by the application object as well, so that it goes before the event loop does.
    QPointer<X11WorkspaceObserver> workspaceObserver;

    // Changes the server told of since the connection was made, so that an answer read before
    // one of them is known to be stale. The root's events are asked for on connecting; a
    // window's just before it is first read, and an answer is kept only when every window it
    // depends on was watched when its requests went out, so no change after a read goes
    // untold. Only the properties a read looks at count: some toolkits set others on every key
    // press.
    quint64 rootChanges = 0;
    QHash<xcb_window_t, quint64> windowChanges; // the watched windows
    // What a kept answer was read after.
    struct Stamp {
        quint64 root = 0;
        std::vector<std::pair<xcb_window_t, quint64>> windows;
        Milliseconds readAt{0};
    };
    quint64 serverReads = 0;

    // The front window as the last query found it. A window's class, type, opacity and process
    // stay as they were made, so the next query of the same window asks only for what changes
    // (title, state, geometry), together with the question which window is in front: one round
    // trip while the user stays in one window, and none while the server tells no change.
    struct FrontCache {
        // The input focus it was found from (a subwindow of the client without a window manager).
        xcb_window_t focus = XCB_WINDOW_NONE;
        WindowRecord record;
        std::optional<Stamp> stamp;
    };
    std::optional<FrontCache> front;
    // Who the front window's process is, kept while the window lives: a live window's client
    // is still connected, so its process has neither ended nor run another program.
    struct FrontIdentity {
        xcb_window_t window = XCB_WINDOW_NONE;
        qint32 pid = 0;
        ApplicationIdentity::WindowClass windowClass;
        quint64 generation = 0;
        std::optional<ProcessIdentity> identity;
    };
    std::optional<FrontIdentity> frontIdentity;
    struct ScreensCache {
        QList<Screen> screens;
        Stamp stamp;
    };
    std::optional<ScreensCache> screensCache;
    struct ProcessCache {
        qint32 pid = 0;
        QList<WindowRecord> records;
        Stamp stamp;
    };
    std::optional<ProcessCache> processCache;
    // The mask of the resource-id bits a client chooses; the others name the client.
    uint32_t resourceIdMask = 0;
    // The windows of the process last asked for, asked about again with the next list of it.
    std::optional<std::pair<qint32, std::vector<xcb_window_t>>> lastProcessWindows;
    // RESOURCE_MANAGER as last read, and the scale it gave.
    QByteArray resources;
    double resourcesScale = 1.0;

    ~Private()
    {
        delete workspaceObserver.data();
        disconnect();
    }

    xcb_atom_t atom(Atom which) const { return atoms[which]; }

    void disconnect()
    {
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
        root = XCB_WINDOW_NONE;
        front.reset();
        frontIdentity.reset();
        screensCache.reset();
        processCache.reset();
        windowChanges.clear();
        lastProcessWindows.reset();
    }

    // Takes in what the server told since the last call.
    void drainEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            switch (event->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                if (notify->window == root)
                    ++rootChanges;
                else if (isReadProperty(notify->atom))
                    noteWindowChange(notify->window);
                break;
            }
            case XCB_CONFIGURE_NOTIFY:
                noteChange(reinterpret_cast<const xcb_configure_notify_event_t *>(event)->event);
                break;
            case XCB_MAP_NOTIFY:
                noteChange(reinterpret_cast<const xcb_map_notify_event_t *>(event)->event);
                break;
            case XCB_UNMAP_NOTIFY:
                noteChange(reinterpret_cast<const xcb_unmap_notify_event_t *>(event)->event);
                break;
            case XCB_REPARENT_NOTIFY:
                noteChange(reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->event);
                break;
            case XCB_GRAVITY_NOTIFY:
                noteChange(reinterpret_cast<const xcb_gravity_notify_event_t *>(event)->event);
                break;
            case XCB_CIRCULATE_NOTIFY:
                noteChange(reinterpret_cast<const xcb_circulate_notify_event_t *>(event)->event);
                break;
            case XCB_FOCUS_IN:
            case XCB_FOCUS_OUT:
                noteChange(reinterpret_cast<const xcb_focus_in_event_t *>(event)->event);
                break;
            case XCB_DESTROY_NOTIFY:
                // Its number may be handed out again: nothing kept of it may stand.
                windowChanges.remove(reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->event);
                break;
            default:
                // Errors of requests nobody waits for: the events asked of a window that was gone.
                break;
            }
            std::free(event);
        }
    }

    bool isReadProperty(xcb_atom_t property) const
    {
        for (Atom read : {NetWmName, NetWmState, NetWmDesktop, NetWmPid, NetWmWindowType, NetWmWindowOpacity, WmState}) {
            if (property == atom(read))
                return true;
        }
        return property == XCB_ATOM_WM_NAME || property == XCB_ATOM_WM_CLASS || property == XCB_ATOM_WM_CLIENT_MACHINE;
    }

    void noteChange(xcb_window_t window)
    {
        if (window == root)
            ++rootChanges;
        else
            noteWindowChange(window);
    }

    void noteWindowChange(xcb_window_t window)
    {
        if (const auto hit = windowChanges.find(window); hit != windowChanges.end())
            ++*hit;
    }

    // From now on the server tells of the window's changes.
    void watch(xcb_window_t window)
    {
        if (window == XCB_WINDOW_NONE || window == root || windowChanges.contains(window))
            return;
        windowChanges.insert(window, 0);
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &kWindowEvents);
    }

    // The windows a kept answer depends on stay watched; the others no longer wake this process.
    void keepWatchingOnly()
    {
        QSet<xcb_window_t> needed;
        if (front) {
            needed.insert(front->record.info.windowNumber);
            needed.insert(front->focus);
        }
        if (lastProcessWindows)
            needed.unite(QSet<xcb_window_t>(lastProcessWindows->second.cbegin(), lastProcessWindows->second.cend()));
        for (auto it = windowChanges.begin(); it != windowChanges.end();) {
            if (needed.contains(it.key())) {
                ++it;
                continue;
            }
            const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection, it.key(), XCB_CW_EVENT_MASK, &none);
            it = windowChanges.erase(it);
        }
    }

    // The stamp of an answer that depends on the given windows (none stands for no window), or
    // nothing when one of them was not yet watched when it was read (a change before its events
    // were asked for would go untold).
    std::optional<Stamp> stampFor(quint64 rootAt, const std::vector<xcb_window_t> &windows, Milliseconds now) const
    {
        Stamp stamp{rootAt, {}, now};
        for (xcb_window_t window : windows) {
            if (window == XCB_WINDOW_NONE
                || std::any_of(stamp.windows.cbegin(), stamp.windows.cend(), [&](const auto &entry) { return entry.first == window; }))
                continue;
            const auto hit = windowChanges.constFind(window);
            if (hit == windowChanges.cend())
                return std::nullopt;
            stamp.windows.emplace_back(window, *hit);
        }
        return stamp;
    }

    bool isCurrent(const Stamp &stamp, Milliseconds now) const
    {
        if (stamp.root != rootChanges || now - stamp.readAt >= kKeepAnswers || now < stamp.readAt)
            return false;
        return std::all_of(stamp.windows.cbegin(), stamp.windows.cend(), [&](const auto &entry) {
            const auto hit = windowChanges.constFind(entry.first);
            return hit != windowChanges.cend() && *hit == entry.second;
        });
    }

    void reportUnavailable(const QString &why)
    {
        if (reportedUnavailable)
            return;
        reportedUnavailable = true;
        Log::warning(lcWindowServer(), why);
    }

    bool ensureConnected()
    {
        if (connection && !xcb_connection_has_error(connection))
            return true;
        if (connection) {
            disconnect();
            reportUnavailable(QStringLiteral("The connection to the X11 display was lost; trying again"));
            reportedUnavailable = false; // the next failure to reconnect is worth a line of its own
        }
        const Milliseconds now = Scheduler::shared().uptime();
        if (lastAttempt && now - *lastAttempt < kReconnectInterval)
            return false;
        lastAttempt = now;
        if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
            reportUnavailable(
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                    ? QStringLiteral("No X11 display (DISPLAY is not set): the frontmost window and the window list are unavailable")
                    : QStringLiteral("Wayland session without X11 (DISPLAY is not set), and no source of this desktop told the "
                                     "frontmost window: the frontmost window and the window list are unavailable"));
            return false;
        }
        int screenNumber = 0;
        connection = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screenNumber);
        if (!connection || xcb_connection_has_error(connection)) {
            disconnect();
            reportUnavailable(QStringLiteral("Cannot open the X11 display %1: the frontmost window and the window list are unavailable")
                                  .arg(QString::fromLocal8Bit(displayName.isEmpty() ? qgetenv("DISPLAY") : displayName)));
            return false;
        }
        const xcb_setup_t *setup = xcb_get_setup(connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem) {
            disconnect();
            reportUnavailable(QStringLiteral("The X11 display has no screen %1").arg(screenNumber));
            return false;
        }
        root = screens.data->root;
        resourceIdMask = setup->resource_id_mask;
        // Before anything is read, so that every later change of the root is told.
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &kRootEvents);
        rootGeometry = QRect(0, 0, screens.data->width_in_pixels, screens.data->height_in_pixels);

        xcb_prefetch_extension_data(connection, &xcb_res_id);
        xcb_prefetch_extension_data(connection, &xineramaExtension);
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
        for (std::size_t i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, uint16_t(qstrlen(kAtomNames[i])), kAtomNames[i]);
        for (std::size_t i = 0; i < AtomCount; ++i) {
            xcb_generic_error_t *error = nullptr;
            auto reply = take(xcb_intern_atom_reply(connection, cookies[i], &error), error);
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }

        hasResourceExtension = false;
        const xcb_query_extension_reply_t *res = xcb_get_extension_data(connection, &xcb_res_id);
        if (res && res->present) {
            xcb_generic_error_t *error = nullptr;
            auto version = take(xcb_res_query_version_reply(connection, xcb_res_query_version(connection, 1, 2), &error), error);
            // Client ids arrived in version 1.2.
            hasResourceExtension = version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
        }
        const xcb_query_extension_reply_t *xinerama = xcb_get_extension_data(connection, &xineramaExtension);
        hasXinerama = xinerama && xinerama->present;

        char name[256] = {};
        if (gethostname(name, sizeof name - 1) == 0)
            hostName = QByteArray(name).toLower();
        reportedUnavailable = false;
        Log::info(lcWindowServer(), QStringLiteral("Reading windows from X11 display %1%2")
                                        .arg(QString::fromLocal8Bit(displayName.isEmpty() ? qgetenv("DISPLAY") : displayName),
                                             qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                                 ? QString()
                                                 : QStringLiteral(" (Wayland session: only X11 applications are seen)")));
        return true;
    }

    xcb_get_property_cookie_t property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t length)
    {
        return xcb_get_property(connection, 0, window, name, type, 0, length);
    }

    Reply<xcb_get_property_reply_t> reply(xcb_get_property_cookie_t cookie)
    {
        xcb_generic_error_t *error = nullptr;
        return take(xcb_get_property_reply(connection, cookie, &error), error);
    }

    // Whether a window manager holds the root's substructure redirect. Root properties that a
    // manager maintains are stale once it is gone, so they count only while one runs.
    bool windowManagerRuns(xcb_get_window_attributes_cookie_t cookie)
    {
        xcb_generic_error_t *error = nullptr;
        auto attributes = take(xcb_get_window_attributes_reply(connection, cookie, &error), error);
        return attributes && (attributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
    }

    bool isLocalMachine(const QByteArray &machine) const
    {
        if (machine.isEmpty() || hostName.isEmpty())
            return true;
        const QByteArray folded = machine.toLower();
        if (folded == hostName || folded == "localhost")
            return true;
        // One side may give the fully qualified name, the other the short one.
        const auto shortName = [](const QByteArray &name) { return name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.')); };
        return shortName(folded) == shortName(hostName);
    }

    int layerFor(const std::vector<uint32_t> &types, const QSet<uint32_t> &states, bool overrideRedirect) const
    {
        for (uint32_t type : types) {
            if (type == atom(NetWmWindowTypeDesktop))
                return WindowInfo::DesktopLayer;
            if (type == atom(NetWmWindowTypeDock))
                return WindowInfo::DockLayer;
            if (type == atom(NetWmWindowTypeToolbar) || type == atom(NetWmWindowTypeMenu) || type == atom(NetWmWindowTypeUtility)
                || type == atom(NetWmWindowTypeSplash))
                return WindowInfo::FloatingLayer;
            if (type == atom(NetWmWindowTypeDropdownMenu) || type == atom(NetWmWindowTypePopupMenu) || type == atom(NetWmWindowTypeCombo))
                return WindowInfo::PopUpMenuLayer;
            if (type == atom(NetWmWindowTypeTooltip))
                return WindowInfo::HelpLayer;
            if (type == atom(NetWmWindowTypeNotification))
                return WindowInfo::StatusLayer;
            if (type == atom(NetWmWindowTypeDnd))
                return WindowInfo::DraggingLayer;
            if (type == atom(NetWmWindowTypeDialog))
                return states.contains(atom(NetWmStateModal)) ? WindowInfo::ModalPanelLayer : normalLayer(states);
            if (type == atom(NetWmWindowTypeNormal))
                return normalLayer(states);
            // An unknown type: the list may name a known one further on.
        }
        return overrideRedirect ? WindowInfo::PopUpMenuLayer : normalLayer(states);
    }

    int normalLayer(const QSet<uint32_t> &states) const
    {
        return states.contains(atom(NetWmStateAbove)) ? WindowInfo::FloatingLayer : WindowInfo::NormalLayer;
    }

    bool isApplicationType(const std::vector<uint32_t> &types, bool overrideRedirect) const
    {
        for (uint32_t type : types) {
            if (type == atom(NetWmWindowTypeNormal) || type == atom(NetWmWindowTypeDialog))
                return true;
            for (Atom other : {NetWmWindowTypeDesktop, NetWmWindowTypeDock, NetWmWindowTypeToolbar, NetWmWindowTypeMenu,
                               NetWmWindowTypeUtility, NetWmWindowTypeSplash, NetWmWindowTypeDropdownMenu, NetWmWindowTypePopupMenu,
                               NetWmWindowTypeTooltip, NetWmWindowTypeNotification, NetWmWindowTypeCombo, NetWmWindowTypeDnd}) {
                if (type == atom(other))
                    return false;
            }
        }
        return !overrideRedirect;
    }

    QString textOf(const xcb_get_property_reply_t *reply) const
    {
        X11TextProperty::Encoding encoding = X11TextProperty::Encoding::Other;
        if (reply->type == atom(Utf8String))
            encoding = X11TextProperty::Encoding::Utf8String;
        else if (reply->type == XCB_ATOM_STRING || reply->type == atom(CString))
            encoding = X11TextProperty::Encoding::String;
        else if (reply->type == atom(CompoundText))
            encoding = X11TextProperty::Encoding::CompoundText;
        return X11TextProperty::decode(encoding, propertyBytes(reply));
    }

    static bool isSet(const Reply<xcb_get_property_reply_t> &reply) { return reply && reply->type != XCB_ATOM_NONE; }

    // The title: a non-empty _NET_WM_NAME, else WM_NAME (when it was asked for), else the empty
    // _NET_WM_NAME; nothing when neither is set.
    std::optional<QString> titleOf(const Reply<xcb_get_property_reply_t> &netName, const Reply<xcb_get_property_reply_t> *wmName) const
    {
        if (isSet(netName)) {
            QString title = textOf(netName.get());
            if (!title.isEmpty() || !wmName || !isSet(*wmName))
                return title;
        }
        if (wmName && isSet(*wmName))
            return textOf(wmName->get());
        return std::nullopt;
    }

    // What changes while a window lives: its mapping, state, layer and geometry. The position
    // is the translated one when it was asked for (a manager's frame holds the window), else
    // the geometry's own.
    void applyState(WindowRecord &record, const xcb_get_window_attributes_reply_t &attributes, const xcb_get_property_reply_t *state,
                    const xcb_get_geometry_reply_t *geometry, bool positionAsked, const xcb_translate_coordinates_reply_t *position) const
    {
        WindowInfo &info = record.info;
        const std::vector<uint32_t> stateList = propertyCardinals(state);
        const QSet<uint32_t> states(stateList.begin(), stateList.end());
        const bool overrideRedirect = attributes.override_redirect;
        info.layer = layerFor(record.types, states, overrideRedirect);
        record.isApplicationWindow = isApplicationType(record.types, overrideRedirect);
        record.isViewable = attributes.map_state == XCB_MAP_STATE_VIEWABLE;
        record.isHidden = states.contains(atom(NetWmStateHidden));
        info.isFullScreen = states.contains(atom(NetWmStateFullscreen));
        info.bounds.reset();
        if (geometry && (position || !positionAsked)) {
            const QPoint origin = position ? QPoint(position->dst_x, position->dst_y) : QPoint(geometry->x, geometry->y);
            info.bounds = QRect(origin, QSize(geometry->width, geometry->height));
        }
    }

    struct QueryCookies {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
        xcb_get_property_cookie_t netName, type, state, opacity, windowClass, desktop;
        std::optional<xcb_res_query_client_ids_cookie_t> client;
    };

    // The first round of a query: everything about the windows goes out before the first reply
    // is awaited. The position (needed only inside a manager's frames) and the workspace are
    // asked for either way, so the requests can go out before it is known whether one runs.
    std::vector<QueryCookies> sendQuery(const std::vector<xcb_window_t> &windows)
    {
        std::vector<QueryCookies> cookies;
        cookies.reserve(windows.size());
        for (xcb_window_t window : windows) {
            QueryCookies c;
            c.attributes = xcb_get_window_attributes(connection, window);
            c.geometry = xcb_get_geometry(connection, window);
            c.position = xcb_translate_coordinates(connection, window, root, 0, 0);
            c.netName = property(window, atom(NetWmName), XCB_GET_PROPERTY_TYPE_ANY, kTitleLength);
            c.type = property(window, atom(NetWmWindowType), XCB_ATOM_ATOM, 16);
            c.state = property(window, atom(NetWmState), XCB_ATOM_ATOM, 32);
            c.opacity = property(window, atom(NetWmWindowOpacity), XCB_ATOM_CARDINAL, 1);
            c.windowClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 128);
            c.desktop = property(window, atom(NetWmDesktop), XCB_ATOM_CARDINAL, 1);
            if (hasResourceExtension) {
                xcb_res_client_id_spec_t clientIdQuery{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
                c.client = xcb_res_query_client_ids(connection, 1, &clientIdQuery);
            }
            cookies.push_back(c);
        }
        return cookies;
    }

    void discardQuery(const std::vector<QueryCookies> &cookies)
    {
        for (const QueryCookies &c : cookies) {
            for (unsigned int sequence :
                 {c.attributes.sequence, c.geometry.sequence, c.position.sequence, c.netName.sequence, c.type.sequence, c.state.sequence,
                  c.opacity.sequence, c.windowClass.sequence, c.desktop.sequence})
                xcb_discard_reply(connection, sequence);
            if (c.client)
                xcb_discard_reply(connection, c.client->sequence);
        }
    }

    // Reads everything about the windows at once (sendQuery(), then collectQuery()), and only
    // the few windows that need more (no _NET_WM_NAME, no answer from the X-Resource extension)
    // get a second round. Windows that vanished meanwhile are left out.
    // windowManager: whether a manager runs; its clients are reparented into frames and may sit
    // on other workspaces than currentDesktop.
    // onScreenOnly: windows found off the screen in the first round are left out before the
    // second, which they would only cost.
    QList<WindowRecord> query(const std::vector<xcb_window_t> &windows, bool windowManager, std::optional<uint32_t> currentDesktop,
                              bool onScreenOnly = false)
    {
        const std::vector<QueryCookies> cookies = sendQuery(windows);
        return collectQuery(windows, cookies, windowManager, currentDesktop, onScreenOnly);
    }

    QList<WindowRecord> collectQuery(const std::vector<xcb_window_t> &windows, const std::vector<QueryCookies> &cookies, bool windowManager,
                                     std::optional<uint32_t> currentDesktop, bool onScreenOnly)
    {
        QList<WindowRecord> records;
        records.reserve(qsizetype(windows.size()));
        // Per record: whether its title or its process still has to be read.
        std::vector<bool> needsName;
        std::vector<bool> needsPid;
        std::vector<bool> hasNetName;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const QueryCookies &c = cookies[i];
            xcb_generic_error_t *error = nullptr;
            auto attributes = take(xcb_get_window_attributes_reply(connection, c.attributes, &error), error);
            error = nullptr;
            auto geometry = take(xcb_get_geometry_reply(connection, c.geometry, &error), error);
            // Without a manager every window here is a child of the root, whose geometry is
            // already in root coordinates.
            error = nullptr;
            auto position = take(xcb_translate_coordinates_reply(connection, c.position, &error), error);
            if (!windowManager)
                position.reset();
            auto netName = reply(c.netName);
            auto type = reply(c.type);
            auto state = reply(c.state);
            auto opacity = reply(c.opacity);
            auto windowClass = reply(c.windowClass);
            auto desktop = reply(c.desktop);
            if (!windowManager || !currentDesktop)
                desktop.reset();
            Reply<xcb_res_query_client_ids_reply_t> client;
            if (c.client) {
                error = nullptr;
                client = take(xcb_res_query_client_ids_reply(connection, *c.client, &error), error);
            }
            if (!attributes || attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
                continue;

            WindowRecord record;
            WindowInfo &info = record.info;
            info.windowNumber = windows[i];

            for (const qint32 pid : clientProcesses(client.get()))
                info.ownerPID = pid;

            const bool named = isSet(netName);
            const QString netTitle = named ? textOf(netName.get()) : QString();
            if (!netTitle.isEmpty())
                info.name = netTitle;

            record.types = propertyCardinals(type.get());
            applyState(record, *attributes, state.get(), geometry.get(), windowManager, position.get());
            if (const auto value = propertyCardinal(opacity.get()))
                info.alpha = double(*value) / double(0xffffffffu);

            bool onCurrentDesktop = true;
            if (const auto windowDesktop = propertyCardinal(desktop.get()))
                onCurrentDesktop = *windowDesktop == kAllDesktops || *windowDesktop == *currentDesktop;
            info.isOnScreen = record.isViewable && !record.isHidden && onCurrentDesktop;
            if (onScreenOnly && !info.isOnScreen)
                continue;
            info.sharingState = WindowInfo::SharingState::ReadOnly;

            const QByteArray classBytes = propertyBytes(windowClass.get());
            const qsizetype separator = classBytes.indexOf('\0');
            record.windowClass.instance = QString::fromLatin1(separator < 0 ? classBytes : classBytes.left(separator));
            if (separator >= 0) {
                const qsizetype end = classBytes.indexOf('\0', separator + 1);
                record.windowClass.className = QString::fromLatin1(classBytes.mid(separator + 1, end < 0 ? -1 : end - separator - 1));
            }
            records.append(record);
            needsName.push_back(netTitle.isEmpty());
            needsPid.push_back(info.ownerPID <= 0);
            hasNetName.push_back(named);
        }

        // Second round: WM_NAME for windows without a _NET_WM_NAME title; _NET_WM_PID, with the
        // machine it was written on, for windows of connections the server could not name.
        struct Later {
            std::optional<xcb_get_property_cookie_t> name, pid, machine;
        };
        std::vector<Later> later(std::size_t(records.size()));
        for (qsizetype i = 0; i < records.size(); ++i) {
            const xcb_window_t window = records.at(i).info.windowNumber;
            if (needsName[i])
                later[i].name = property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleLength);
            if (needsPid[i]) {
                later[i].pid = property(window, atom(NetWmPid), XCB_ATOM_CARDINAL, 1);
                later[i].machine = property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY, 64);
            }
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
            WindowInfo &info = records[i].info;
            if (later[i].name) {
                auto name = reply(*later[i].name);
                if (isSet(name))
                    info.name = textOf(name.get());
                else if (hasNetName[i])
                    info.name = QString();
            }
            if (later[i].pid) {
                auto pid = reply(*later[i].pid);
                auto machine = reply(*later[i].machine);
                const auto claimed = propertyCardinal(pid.get());
                if (claimed && *claimed > 0 && *claimed <= uint32_t(std::numeric_limits<qint32>::max())
                    && isLocalMachine(propertyBytes(machine.get())))
                    info.ownerPID = qint32(*claimed);
            }
        }
        return records;
    }

    struct StackingCookies {
        xcb_get_window_attributes_cookie_t rootAttributes;
        xcb_get_property_cookie_t stacking, desktop;
        xcb_query_tree_cookie_t tree;
    };

    StackingCookies sendStacking()
    {
        return {xcb_get_window_attributes(connection, root), property(root, atom(NetClientListStacking), XCB_ATOM_WINDOW, kListLength),
                property(root, atom(NetCurrentDesktop), XCB_ATOM_CARDINAL, 1), xcb_query_tree(connection, root)};
    }

    std::vector<xcb_window_t> collectStacking(const StackingCookies &cookies, bool *windowManager, std::optional<uint32_t> *currentDesktop)
    {
        *windowManager = windowManagerRuns(cookies.rootAttributes);
        auto stacking = reply(cookies.stacking);
        auto desktop = reply(cookies.desktop);
        *currentDesktop = *windowManager ? propertyCardinal(desktop.get()) : std::nullopt;
        if (*windowManager && stacking && stacking->type != XCB_ATOM_NONE) {
            xcb_discard_reply(connection, cookies.tree.sequence);
            const std::vector<uint32_t> list = propertyCardinals(stacking.get());
            return std::vector<xcb_window_t>(list.begin(), list.end());
        }
        const std::vector<xcb_window_t> children = childrenOf(cookies.tree);
        return *windowManager ? clientsInFrames(children) : children;
    }

    // Top-level windows from back to front, and whether a window manager runs. The root's
    // answers all come in one round trip; the one not needed is dropped.
    std::vector<xcb_window_t> stackingBackToFront(bool *windowManager, std::optional<uint32_t> *currentDesktop)
    {
        return collectStacking(sendStacking(), windowManager, currentDesktop);
    }

    std::vector<xcb_window_t> childrenOf(xcb_query_tree_cookie_t cookie)
    {
        xcb_generic_error_t *error = nullptr;
        auto tree = take(xcb_query_tree_reply(connection, cookie, &error), error);
        if (!tree)
            return {};
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }

    // A reparenting manager without the client list: its frames are the root's children and the
    // clients (the windows with WM_STATE) sit a level or two inside. A frame without a client is
    // kept as it is, so windows of other kinds still appear.
    std::vector<xcb_window_t> clientsInFrames(const std::vector<xcb_window_t> &frames)
    {
        std::vector<xcb_window_t> result(frames);
        std::vector<std::size_t> pending(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
            pending[i] = i;
        // Candidates per frame at the current depth.
        std::vector<std::vector<xcb_window_t>> level(frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i)
            level[i] = {frames[i]};
        for (int depth = 0; depth < kMaximumFrameDepth && !pending.empty(); ++depth) {
            std::vector<std::vector<xcb_get_property_cookie_t>> stateCookies(frames.size());
            std::vector<std::vector<xcb_query_tree_cookie_t>> treeCookies(frames.size());
            for (std::size_t i : pending) {
                for (xcb_window_t window : level[i]) {
                    stateCookies[i].push_back(property(window, atom(WmState), atom(WmState), 2));
                    treeCookies[i].push_back(xcb_query_tree(connection, window));
                }
            }
            std::vector<std::size_t> stillPending;
            for (std::size_t i : pending) {
                std::optional<xcb_window_t> client;
                std::vector<xcb_window_t> next;
                for (std::size_t k = 0; k < level[i].size(); ++k) {
                    auto state = reply(stateCookies[i][k]);
                    xcb_generic_error_t *error = nullptr;
                    auto tree = take(xcb_query_tree_reply(connection, treeCookies[i][k], &error), error);
                    if (!client && state && state->type != XCB_ATOM_NONE)
                        client = level[i][k];
                    if (tree) {
                        const xcb_window_t *children = xcb_query_tree_children(tree.get());
                        next.insert(next.end(), children, children + xcb_query_tree_children_length(tree.get()));
                    }
                }
                if (client) {
                    result[i] = *client;
                } else if (!next.empty()) {
                    level[i] = std::move(next);
                    stillPending.push_back(i);
                }
            }
            pending = std::move(stillPending);
        }
        return result;
    }

    // The active window while a manager runs, else the client holding the input focus.
    std::optional<xcb_window_t> frontmostWindowId(bool *windowManager)
    {
        auto rootAttributes = xcb_get_window_attributes(connection, root);
        auto activeCookie = property(root, atom(NetActiveWindow), XCB_ATOM_WINDOW, 1);
        auto focusCookie = xcb_get_input_focus(connection);
        *windowManager = windowManagerRuns(rootAttributes);
        auto active = reply(activeCookie);
        xcb_generic_error_t *error = nullptr;
        auto focus = take(xcb_get_input_focus_reply(connection, focusCookie, &error), error);
        if (*windowManager) {
            if (const auto window = propertyCardinal(active.get()); window && *window != XCB_WINDOW_NONE)
                return xcb_window_t(*window);
        }
        if (!focus)
            return std::nullopt;
        return clientOf(focus->focus, *windowManager);
    }

    // The client that holds a focused (sub)window: walking up, the first window with WM_STATE,
    // else the child of the root. A manager may focus its own frame; then the client inside it.
    std::optional<xcb_window_t> clientOf(xcb_window_t window, bool windowManager)
    {
        if (window == XCB_WINDOW_NONE || window == kPointerRoot || window == root)
            return std::nullopt;
        for (int step = 0; step < kMaximumWalk; ++step) {
            auto stateCookie = property(window, atom(WmState), atom(WmState), 2);
            auto treeCookie = xcb_query_tree(connection, window);
            auto state = reply(stateCookie);
            xcb_generic_error_t *error = nullptr;
            auto tree = take(xcb_query_tree_reply(connection, treeCookie, &error), error);
            if (!tree)
                return std::nullopt;
            if (state && state->type != XCB_ATOM_NONE)
                return window;
            if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
                return windowManager ? clientsInFrames({window}).front() : window;
            window = tree->parent;
        }
        return std::nullopt;
    }

    std::optional<WindowRecord> frontmostRecord()
    {
        const Milliseconds now = Scheduler::shared().uptime();
        drainEvents();
        if (front && front->stamp && isCurrent(*front->stamp, now))
            return front->record;
        ++serverReads;
        const quint64 rootAt = rootChanges;
        // Which window is in front is asked together with what may have changed of the window
        // that was in front last time; while it still is, that one round trip is all it takes.
        auto rootAttributes = xcb_get_window_attributes(connection, root);
        auto activeCookie = property(root, atom(NetActiveWindow), XCB_ATOM_WINDOW, 1);
        auto focusCookie = xcb_get_input_focus(connection);
        struct Refresh {
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t position;
            xcb_get_property_cookie_t netName, wmName, state;
            // Whose the window is: a number freed by a client that left may be handed out again.
            std::optional<xcb_res_query_client_ids_cookie_t> client;
            std::optional<xcb_get_property_cookie_t> pid;
        };
        std::optional<Refresh> refresh;
        if (front) {
            const xcb_window_t window = front->record.info.windowNumber;
            refresh = Refresh{xcb_get_window_attributes(connection, window),
                              xcb_get_geometry(connection, window),
                              xcb_translate_coordinates(connection, window, root, 0, 0),
                              property(window, atom(NetWmName), XCB_GET_PROPERTY_TYPE_ANY, kTitleLength),
                              property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kTitleLength),
                              property(window, atom(NetWmState), XCB_ATOM_ATOM, 32),
                              std::nullopt,
                              std::nullopt};
            if (hasResourceExtension) {
                xcb_res_client_id_spec_t clientIdQuery{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
                refresh->client = xcb_res_query_client_ids(connection, 1, &clientIdQuery);
            } else {
                refresh->pid = property(window, atom(NetWmPid), XCB_ATOM_CARDINAL, 1);
            }
        }
        const bool windowManager = windowManagerRuns(rootAttributes);
        auto active = reply(activeCookie);
        xcb_generic_error_t *error = nullptr;
        auto focus = take(xcb_get_input_focus_reply(connection, focusCookie, &error), error);

        std::optional<xcb_window_t> window;
        if (windowManager) {
            if (const auto value = propertyCardinal(active.get()); value && *value != XCB_WINDOW_NONE)
                window = xcb_window_t(*value);
        }
        // The client of a focused subwindow, found by walking up the tree, stays that window's.
        const xcb_window_t focusWindow = focus && !window ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
        // An answer found from the focus stands while the focus window tells of no change: it
        // hears of the focus leaving it, wherever to. Nothing was watched or drained since the
        // requests went out, so the stamps taken below are those of the moment they were sent.
        if (!window && focus) {
            if (front && front->focus != XCB_WINDOW_NONE && front->focus == focusWindow)
                window = front->record.info.windowNumber;
            else
                window = clientOf(focusWindow, windowManager);
        }

        if (refresh && window && *window == front->record.info.windowNumber) {
            error = nullptr;
            auto attributes = take(xcb_get_window_attributes_reply(connection, refresh->attributes, &error), error);
            error = nullptr;
            auto geometry = take(xcb_get_geometry_reply(connection, refresh->geometry, &error), error);
            error = nullptr;
            auto position = take(xcb_translate_coordinates_reply(connection, refresh->position, &error), error);
            auto netName = reply(refresh->netName);
            auto wmName = reply(refresh->wmName);
            auto state = reply(refresh->state);
            std::optional<qint32> owner;
            if (refresh->client) {
                error = nullptr;
                auto client = take(xcb_res_query_client_ids_reply(connection, *refresh->client, &error), error);
                owner = client ? std::optional<qint32>(-1) : std::nullopt;
                for (const qint32 pid : clientProcesses(client.get()))
                    owner = pid;
            } else if (refresh->pid) {
                const auto claimed = propertyCardinal(reply(*refresh->pid).get());
                owner = claimed ? qint32(*claimed) : -1;
            }
            // The window's process was the server's answer where it had one, else its own.
            const bool sameOwner = owner && (*owner == front->record.info.ownerPID || (refresh->client && *owner < 0));
            if (attributes && attributes->_class != XCB_WINDOW_CLASS_INPUT_ONLY && sameOwner) {
                WindowRecord &record = front->record;
                record.info.name = titleOf(netName, &wmName);
                applyState(record, *attributes, state.get(), geometry.get(), windowManager, windowManager ? position.get() : nullptr);
                record.info.isOnScreen = record.isViewable && !record.isHidden;
                front->focus = focusWindow;
                front->stamp = stampFor(rootAt, {record.info.windowNumber, focusWindow}, now);
                watch(focusWindow);
                keepWatchingOnly();
                return record;
            }
        } else if (refresh) {
            for (unsigned int sequence : {refresh->attributes.sequence, refresh->geometry.sequence, refresh->position.sequence,
                                          refresh->netName.sequence, refresh->wmName.sequence, refresh->state.sequence})
                xcb_discard_reply(connection, sequence);
            if (refresh->client)
                xcb_discard_reply(connection, refresh->client->sequence);
            if (refresh->pid)
                xcb_discard_reply(connection, refresh->pid->sequence);
        }
        front.reset();
        if (!window) {
            keepWatchingOnly();
            return std::nullopt;
        }

        xcb_window_t foundFrom = focusWindow;
        // Its events asked for before it is read: whatever changes after the read is told.
        watch(*window);
        std::optional<Stamp> stamp = stampFor(rootAt, {*window, focusWindow}, now);
        watch(focusWindow);
        QList<WindowRecord> records = query({*window}, windowManager, std::nullopt);
        if (records.isEmpty()) {
            stamp.reset();
            // A stale active window: fall back to the focus.
            if (!windowManager)
                return std::nullopt;
            error = nullptr;
            auto current = take(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), &error), error);
            const auto client = current ? clientOf(current->focus, windowManager) : std::nullopt;
            if (!client || *client == *window)
                return std::nullopt;
            records = query({*client}, windowManager, std::nullopt);
            if (records.isEmpty())
                return std::nullopt;
            foundFrom = current->focus;
        }
        // The frontmost window is on screen by being in front, whatever its workspace says.
        WindowRecord record = records.first();
        record.info.isOnScreen = record.isViewable && !record.isHidden;
        front = FrontCache{foundFrom, record, stamp};
        keepWatchingOnly();
        return record;
    }

    QList<WindowRecord> windowRecords(bool onScreenOnly = false)
    {
        bool windowManager = false;
        std::optional<uint32_t> currentDesktop;
        std::vector<xcb_window_t> windows = stackingBackToFront(&windowManager, &currentDesktop);
        std::reverse(windows.begin(), windows.end());
        return query(windows, windowManager, currentDesktop, onScreenOnly);
    }

    // The on-screen windows that may be the process's, from front to back. One request tells
    // the process of every client, so only the process's own windows (and those of clients the
    // server cannot name) are asked about; the windows it had when last asked go out with the
    // list itself, so a process whose windows stay the same costs one round trip.
    QList<WindowRecord> onScreenRecordsOfProcess(qint32 pid)
    {
        const Milliseconds now = Scheduler::shared().uptime();
        drainEvents();
        if (processCache && processCache->pid == pid && isCurrent(processCache->stamp, now))
            return processCache->records;
        processCache.reset();
        ++serverReads;
        const quint64 rootAt = rootChanges;
        std::vector<xcb_window_t> expected;
        if (lastProcessWindows && lastProcessWindows->first == pid)
            expected = lastProcessWindows->second;
        // The windows it had are watched since they were last read; what they tell from now on
        // counts against this read.
        std::optional<Stamp> expectedStamp = stampFor(rootAt, expected, now);
        const StackingCookies stackingCookies = sendStacking();
        std::optional<xcb_res_query_client_ids_cookie_t> clientsCookie;
        if (hasResourceExtension) {
            xcb_res_client_id_spec_t everyClient{XCB_NONE, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            clientsCookie = xcb_res_query_client_ids(connection, 1, &everyClient);
        }
        const std::vector<QueryCookies> expectedCookies = sendQuery(expected);
        bool windowManager = false;
        std::optional<uint32_t> currentDesktop;
        std::vector<xcb_window_t> windows = collectStacking(stackingCookies, &windowManager, &currentDesktop);
        std::reverse(windows.begin(), windows.end());
        QHash<uint32_t, qint32> processes;
        if (clientsCookie) {
            xcb_generic_error_t *error = nullptr;
            processes = clientProcesses(take(xcb_res_query_client_ids_reply(connection, *clientsCookie, &error), error).get());
        }
        // Windows of other known processes are left out; a client the server cannot name may
        // still have written the pid into its window.
        std::erase_if(windows, [&](xcb_window_t window) {
            const auto owner = processes.constFind(window & ~resourceIdMask);
            return owner != processes.cend() && *owner != pid;
        });

        QHash<xcb_window_t, WindowRecord> found;
        for (WindowRecord &record : collectQuery(expected, expectedCookies, windowManager, currentDesktop, true))
            found.insert(record.info.windowNumber, std::move(record));
        const QSet<xcb_window_t> asked(expected.begin(), expected.end());
        std::vector<xcb_window_t> others;
        // The list is kept only where the root tells of every window coming and going (the
        // manager's stacking list) and the server named the client of each window in it.
        bool keepable = windowManager && clientsCookie.has_value() && expectedStamp.has_value();
        for (xcb_window_t window : windows) {
            if (!processes.contains(window & ~resourceIdMask))
                keepable = false;
            if (!asked.contains(window)) {
                others.push_back(window);
                // Watched before it is read, so that its changes after the read are told.
                watch(window);
            }
        }
        std::optional<Stamp> othersStamp = stampFor(rootAt, others, now);
        for (WindowRecord &record : query(others, windowManager, currentDesktop, true))
            found.insert(record.info.windowNumber, std::move(record));

        // Off-screen windows of the process are asked about again next time too: they may
        // come back.
        QList<WindowRecord> records;
        std::vector<xcb_window_t> own;
        for (xcb_window_t window : windows) {
            const auto hit = found.find(window);
            if (processes.contains(window & ~resourceIdMask) || (hit != found.end() && hit->info.ownerPID == pid))
                own.push_back(window);
            if (hit != found.end())
                records.append(std::move(*hit));
        }
        // Every window of the list was watched when it was read; the process's own stay so.
        if (keepable && othersStamp) {
            Stamp stamp = *expectedStamp;
            stamp.windows.insert(stamp.windows.end(), othersStamp->windows.cbegin(), othersStamp->windows.cend());
            std::erase_if(stamp.windows, [&](const auto &entry) { return std::find(own.cbegin(), own.cend(), entry.first) == own.cend(); });
            processCache = ProcessCache{pid, records, std::move(stamp)};
        }
        lastProcessWindows = std::pair(pid, std::move(own));
        keepWatchingOnly();
        return records;
    }

    std::optional<ProcessIdentity> identityOf(const WindowRecord &record)
    {
        return identity->resolve(record.info.ownerPID, record.windowClass);
    }

    // Identities for one list: most processes own several windows, and asking /proc once per
    // process instead of once per window keeps a sample cheap.
    struct Identities {
        Private *owner;
        QHash<QString, std::optional<ProcessIdentity>> known;

        std::optional<ProcessIdentity> of(const WindowRecord &record)
        {
            const QString key = QString::number(record.info.ownerPID) + QLatin1Char('\n') + record.windowClass.instance + QLatin1Char('\n')
                                + record.windowClass.className;
            const auto hit = known.constFind(key);
            if (hit != known.cend())
                return *hit;
            return *known.insert(key, owner->identityOf(record));
        }
    };

    // The screens change with the root: its size, its work area, its resources.
    QList<Screen> keptScreens()
    {
        const Milliseconds now = Scheduler::shared().uptime();
        drainEvents();
        if (screensCache && isCurrent(screensCache->stamp, now))
            return screensCache->screens;
        ++serverReads;
        const quint64 rootAt = rootChanges;
        QList<Screen> screens = readScreens();
        screensCache = ScreensCache{screens, Stamp{rootAt, {}, now}};
        return screens;
    }

    QList<Screen> readScreens()
    {
        unsigned int xineramaSequence = 0;
        if (hasXinerama) {
            struct {
                uint8_t majorOpcode;
                uint8_t minorOpcode;
                uint16_t length;
            } request{0, kXineramaQueryScreens, 0};
            std::array<iovec, 3> parts{};
            parts[2].iov_base = &request;
            parts[2].iov_len = sizeof request;
            xcb_protocol_request_t protocol{1, &xineramaExtension, kXineramaQueryScreens, 0};
            xineramaSequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts.data() + 2, &protocol);
        }
        auto workareaCookie = property(root, atom(NetWorkarea), XCB_ATOM_CARDINAL, 256);
        auto desktopCookie = property(root, atom(NetCurrentDesktop), XCB_ATOM_CARDINAL, 1);
        auto resourcesCookie = property(root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 16384);
        auto attributesCookie = xcb_get_window_attributes(connection, root);
        // The root grows and shrinks with the monitors (RandR); the size at connection is stale.
        auto rootCookie = xcb_get_geometry(connection, root);

        QList<QRect> frames;
        if (xineramaSequence) {
            xcb_generic_error_t *error = nullptr;
            void *raw = xcb_wait_for_reply(connection, xineramaSequence, &error);
            std::free(error);
            if (raw) {
                const auto *bytes = static_cast<const uint8_t *>(raw);
                uint32_t length = 0;
                uint32_t count = 0;
                std::memcpy(&length, bytes + 4, 4);
                std::memcpy(&count, bytes + 8, 4);
                if (qsizetype(count) * 8 <= qsizetype(length) * 4) {
                    for (uint32_t i = 0; i < count; ++i) {
                        struct {
                            int16_t x, y;
                            uint16_t width, height;
                        } info;
                        std::memcpy(&info, bytes + 32 + 8 * i, sizeof info);
                        if (info.width > 0 && info.height > 0)
                            frames.append(QRect(info.x, info.y, info.width, info.height));
                    }
                }
                std::free(raw);
            }
        }
        xcb_generic_error_t *rootError = nullptr;
        if (auto geometry = take(xcb_get_geometry_reply(connection, rootCookie, &rootError), rootError))
            rootGeometry = QRect(0, 0, geometry->width, geometry->height);
        if (frames.isEmpty())
            frames.append(rootGeometry);

        const bool windowManager = windowManagerRuns(attributesCookie);
        auto workarea = reply(workareaCookie);
        auto desktop = reply(desktopCookie);
        auto resources = reply(resourcesCookie);
        std::optional<QRect> workArea;
        if (windowManager) {
            const std::vector<uint32_t> areas = propertyCardinals(workarea.get());
            const std::size_t index = std::size_t(propertyCardinal(desktop.get()).value_or(0)) * 4;
            if (index + 4 <= areas.size())
                workArea = QRect(int(areas[index]), int(areas[index + 1]), int(areas[index + 2]), int(areas[index + 3]));
        }
        // The resources are kilobytes of text that rarely change; they are searched only then.
        if (const QByteArray bytes = propertyBytes(resources.get()); bytes != this->resources) {
            this->resources = bytes;
            resourcesScale = 1.0;
            static const QRegularExpression dpi(QStringLiteral("^Xft\\.dpi:\\s*([0-9.]+)\\s*$"),
                                                QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
            const QRegularExpressionMatch match = dpi.match(QString::fromLatin1(bytes));
            if (match.hasMatch()) {
                const double value = match.captured(1).toDouble();
                if (value >= 48 && value <= 960)
                    resourcesScale = value / 96.0;
            }
        }
        const double scale = resourcesScale;

        QList<Screen> screens;
        for (const QRect &frame : frames) {
            Screen screen;
            screen.frame = frame;
            const QRect visible = workArea ? frame.intersected(*workArea) : QRect();
            screen.visibleFrame = visible.isEmpty() ? frame : visible;
            screen.scale = scale;
            screens.append(screen);
        }
        return screens;
    }
};

X11WindowServer::X11WindowServer(ApplicationIdentity *identity, QByteArray displayName) : d(std::make_unique<Private>())
{
    d->identity = identity ? identity : &ApplicationIdentity::shared();
    d->displayName = std::move(displayName);
}

X11WindowServer::~X11WindowServer() = default;

bool X11WindowServer::isAvailable()
{
    QMutexLocker lock(&d->mutex);
    return d->ensureConnected();
}

std::optional<WindowInfo> X11WindowServer::frontmostWindow()
{
    auto front = frontmost();
    if (!front)
        return std::nullopt;
    return std::move(front->window);
}

std::optional<RunningApplication> X11WindowServer::frontmostApplication()
{
    auto front = frontmost();
    if (!front)
        return std::nullopt;
    return std::move(front->application);
}

std::optional<WindowServerBackend::Frontmost> X11WindowServer::frontmost()
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return std::nullopt;
    auto record = d->frontmostRecord();
    if (!record)
        return std::nullopt;
    std::optional<ProcessIdentity> identity;
    const xcb_window_t window = record->info.windowNumber;
    const quint64 generation = d->identity->generation();
    if (auto &kept = d->frontIdentity; kept && kept->window == window && kept->pid == record->info.ownerPID
                                       && kept->windowClass == record->windowClass && kept->generation == generation
                                       && d->windowChanges.contains(window)) {
        identity = kept->identity;
    } else {
        identity = d->identityOf(*record);
        kept = Private::FrontIdentity{window, record->info.ownerPID, record->windowClass, generation, identity};
    }
    if (identity && !identity->localizedName.isEmpty())
        record->info.ownerName = identity->localizedName;
    RunningApplication application = RunningApplication::forProcess(record->info.ownerPID, identity);
    application.isActive = true;
    return Frontmost{std::move(record->info), std::move(application)};
}

std::optional<WindowInfo> X11WindowServer::frontmostWindowWithoutOwnerName()
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return std::nullopt;
    auto record = d->frontmostRecord();
    if (!record)
        return std::nullopt;
    return record->info;
}

QList<RunningApplication> X11WindowServer::runningApplications()
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return {};
    d->drainEvents();
    bool windowManager = false;
    const auto frontmost = d->frontmostWindowId(&windowManager);
    const QList<WindowRecord> records = d->windowRecords();

    struct Group {
        qint32 pid = -1;
        WindowRecord first;
        bool regular = false;
        bool visible = false;
        bool active = false;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> groupOfKey;
    for (const WindowRecord &record : records) {
        // Windows whose process is unknown are told apart by their class.
        const QString key = record.info.ownerPID > 0 ? QString::number(record.info.ownerPID)
                                                     : QStringLiteral("class:") + record.windowClass.instance;
        qsizetype index = groupOfKey.value(key, -1);
        if (index < 0) {
            index = groups.size();
            groupOfKey.insert(key, index);
            groups.append(Group{record.info.ownerPID, record});
        }
        Group &group = groups[index];
        // Without a manager every unmapped helper window of a toolkit is a root child too.
        if (record.isApplicationWindow && (windowManager || record.isViewable))
            group.regular = true;
        if (record.info.isOnScreen)
            group.visible = true;
        if (frontmost && record.info.windowNumber == *frontmost)
            group.active = true;
    }

    QList<RunningApplication> applications;
    for (const Group &group : groups) {
        applications.append(
            RunningApplication::forWindowsOfProcess(group.pid, d->identityOf(group.first), group.regular, group.visible, group.active));
    }
    return applications;
}

std::optional<RunningApplication> X11WindowServer::applicationForPid(qint32 pid)
{
    return RunningApplication::forProcessAmong(
        pid, [this] { return runningApplications(); }, *d->identity);
}

std::optional<QList<WindowInfo>> X11WindowServer::windowList(bool onScreenOnly, bool excludeDesktop)
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return std::nullopt;
    d->drainEvents();
    const QList<WindowRecord> records = d->windowRecords(onScreenOnly);
    QList<WindowInfo> windows;
    windows.reserve(records.size());
    Private::Identities identities{d.get(), {}};
    for (const WindowRecord &record : records) {
        if (onScreenOnly && !record.info.isOnScreen)
            continue;
        if (excludeDesktop && record.info.isDesktopElement())
            continue;
        WindowInfo info = record.info;
        if (const auto identity = identities.of(record); identity && !identity->localizedName.isEmpty())
            info.ownerName = identity->localizedName;
        windows.append(info);
    }
    return windows;
}

std::optional<QList<WindowInfo>> X11WindowServer::onScreenWindowsOfProcess(qint32 pid)
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return std::nullopt;
    QList<WindowInfo> windows;
    for (const WindowRecord &record : d->onScreenRecordsOfProcess(pid)) {
        if (record.info.ownerPID == pid && record.info.isOnScreen && !record.info.isDesktopElement())
            windows.append(record.info);
    }
    return windows;
}

QList<Screen> X11WindowServer::screens()
{
    QMutexLocker lock(&d->mutex);
    if (!d->ensureConnected())
        return {};
    return d->keptScreens();
}

quint64 X11WindowServer::serverReadCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->serverReads;
}

void X11WindowServer::observeActiveSpaceChanges()
{
    QMutexLocker lock(&d->mutex);
    // The switches arrive through the application's event loop; without one there is nothing
    // to deliver them.
    if (!d->workspaceObserver && QCoreApplication::instance())
        d->workspaceObserver = new X11WorkspaceObserver(d->displayName, QCoreApplication::instance());
}

} // namespace Platform
