/*
 * Serves calendars, events and tasks from Evolution Data Server without blocking the main thread.
 * Requests are posted to one worker thread with its own GLib main context, and results return
 * through answer(), which runs them on the main thread while the store lives. Registry, clients
 * and pending timers are touched by the worker thread alone and so need no lock; the snapshot kept
 * by apply() belongs to the main thread. A calendar that was read keeps a copy fed by its view,
 * from which events() expands recurrences. Shutdown cancels, quits the loop and joins before the
 * context is freed.
 */
#include "Platform/Calendar/EdsCalendarStore.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Localization.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QTimeZone>

#include <libecal/libecal.h>
#include <libedataserver/libedataserver.h>

#include <atomic>
#include <functional>
#include <thread>

Q_LOGGING_CATEGORY(lcCalendarStore, "vantry.calendar")

namespace Platform {

namespace {

constexpr const char *registryBusName = "org.gnome.evolution.dataserver.Sources5";
// Not waiting for a backend to be online: what it has cached is read at once (a calendar on an
// account that is offline must not hold up the others), and its view announces what arrives later.
// (The library takes -1 for "do not wait"; 0 waits without end.)
constexpr guint32 connectTimeoutSeconds = guint32(-1);
// Changes come in bursts (a calendar application saving several objects, a registry rebuilding
// an account): one announcement per burst.
constexpr guint coalescingMilliseconds = 150;

// Maps a null pointer to an empty string, since the library returns null for texts that are not
// set, such as a missing summary or colour.
QString fromUtf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString errorText(GError *error)
{
    return error ? fromUtf8(error->message) : QString();
}

// An occurrence's instant. A date without a time is the local midnight of that day; a time
// without a zone (floating) is local time.
QDateTime instant(const ICalTime *time)
{
    gint year = 0, month = 0, day = 0;
    i_cal_time_get_date(time, &year, &month, &day);
    const QDate date(year, month, day);
    if (i_cal_time_is_date(time))
        return QDateTime(date, QTime(0, 0), QTimeZone::systemTimeZone()).toUTC();
    if (i_cal_time_is_utc(time) || i_cal_time_get_timezone(time)) {
        ICalTimezone *zone = i_cal_time_get_timezone(time);
        // A UTC time may come without a zone object, and the conversion needs one.
        if (!zone)
            zone = i_cal_timezone_get_utc_timezone();
        return QDateTime::fromSecsSinceEpoch(qint64(i_cal_time_as_timet_with_zone(time, zone)), QTimeZone::utc());
    }
    gint hour = 0, minute = 0, second = 0;
    i_cal_time_get_time(time, &hour, &minute, &second);
    return QDateTime(date, QTime(hour, minute, second), QTimeZone::systemTimeZone()).toUTC();
}

// One occurrence of component from its start and end (an all-day event without an end lasts its day).
CalendarStoreEvent occurrence(ICalComponent *component, const QString &calendarIdentifier, const QDateTime &start, QDateTime end,
                              bool allDay)
{
    CalendarStoreEvent event;
    event.calendarIdentifier = calendarIdentifier;
    event.title = fromUtf8(i_cal_component_get_summary(component));
    event.allDay = allDay;
    event.start = start;
    if (!end.isValid())
        end = start;
    // The day is added in local time, not as 24 hours, so the end stays on local midnight when the
    // clocks change that day and it lasts 23 or 25 hours.
    if (allDay && end <= start)
        end = start.toTimeZone(QTimeZone::systemTimeZone()).addDays(1).toUTC();
    // An end before the start is pulled up to it, so callers can rely on end >= start.
    event.end = std::max(end, start);
    event.cancelled = i_cal_component_get_status(component) == I_CAL_STATUS_CANCELLED;
    // The start is appended for every event, recurring or not. An event with UID abc that starts
    // one second after the epoch gets abc/1000. Moving an event therefore changes its identifier.
    event.identifier = fromUtf8(i_cal_component_get_uid(component)) + u'/' + QString::number(event.start.toMSecsSinceEpoch());
    return event;
}

// Passed through the library's untyped callback argument to collectInstance(). It owns neither
// pointer; both must outlive the call that generates the instances.
struct InstanceCollector {
    QString calendarIdentifier;
    QList<CalendarStoreEvent> *events;
    // Occurrences a detached instance of the same event replaces (their starts, in ms).
    const QSet<qint64> *replaced = nullptr;
};

gboolean collectInstance(ICalComponent *component, ICalTime *start, ICalTime *end, gpointer data, GCancellable *, GError **)
{
    auto *collector = static_cast<InstanceCollector *>(data);
    const QDateTime begins = instant(start);
    // The moved or edited instance is stored as a component of its own, so the occurrence it
    // replaces is dropped here. Returning TRUE goes on to the next instance; FALSE would end the
    // generation.
    if (collector->replaced && collector->replaced->contains(begins.toMSecsSinceEpoch()))
        return TRUE;
    // An instance without an end is passed on with an invalid date, which occurrence() turns into
    // the start or, for an all-day event, the next midnight.
    collector->events->append(occurrence(component, collector->calendarIdentifier, begins,
                                         end && !i_cal_time_is_null_time(end) ? instant(end) : QDateTime(), i_cal_time_is_date(start)));
    return TRUE;
}

// The instant of a component's date property, its time zone resolved through the calendar
// (a component kept apart from its calendar no longer finds the zone its TZID names).
QDateTime propertyInstant(ICalComponent *component, ICalPropertyKind kind, ECalClient *client, bool *isDate = nullptr)
{
    ICalProperty *property = i_cal_component_get_first_property(component, kind);
    // A missing property gives an invalid date, which expand() tests to skip an event without a
    // start or to fall back to its duration. In that case isDate is left untouched.
    if (!property)
        return {};
    ICalTime *time = kind == I_CAL_DTSTART_PROPERTY ? i_cal_property_get_dtstart(property)
                     : kind == I_CAL_DTEND_PROPERTY ? i_cal_property_get_dtend(property)
                                                    : i_cal_property_get_recurrenceid(property);
    QDateTime result;
    if (time) {
        if (isDate)
            *isDate = i_cal_time_is_date(time);
        ICalTimezone *zone = nullptr;
        // Dates and UTC times need no lookup. For other times the zone named by TZID is fetched
        // through the client; if there is none, instant() decides from what the time itself
        // carries.
        if (!i_cal_time_is_date(time) && !i_cal_time_is_utc(time))
            if (ICalParameter *tzid = i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER)) {
                zone = e_cal_client_tzlookup_cb(i_cal_parameter_get_tzid(tzid), client, nullptr, nullptr);
                g_object_unref(tzid);
            }
        result = zone ? QDateTime::fromSecsSinceEpoch(qint64(i_cal_time_as_timet_with_zone(time, zone)), QTimeZone::utc()) : instant(time);
        g_object_unref(time);
    }
    g_object_unref(property);
    return result;
}

// Key of a component in a client's copy: the UID, a line break, then the recurrence ID, or nothing
// for the event itself. The break ends the UID, so removing event a1 by the prefix "a1\n" leaves
// a12 alone. The removal handler builds the same form by hand, so the two must change together.
QString recurrenceKey(ICalComponent *component)
{
    QString key = fromUtf8(i_cal_component_get_uid(component)) + u'\n';
    if (ICalTime *rid = i_cal_component_get_recurrenceid(component)) {
        if (!i_cal_time_is_null_time(rid)) {
            gchar *text = i_cal_time_as_ical_string(rid);
            key += fromUtf8(text);
            g_free(text);
        }
        g_object_unref(rid);
    }
    return key;
}

// Whether the registry's name is owned or can be started on this bus.
bool registryIsOnBus(GDBusConnection *bus, GCancellable *cancellable)
{
    // Errors are not collected: a failed call or one that exceeds two seconds gives null, which
    // the caller counts as a no.
    const auto ask = [&](const char *method, GVariant *parameters) -> GVariant * {
        return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
                                           nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, cancellable, nullptr);
    };
    // A running registry settles the question. Otherwise the names the bus can start are searched,
    // because the registry may simply not have been needed yet; asking does not start it.
    if (GVariant *owned = ask("NameHasOwner", g_variant_new("(s)", registryBusName))) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        g_variant_unref(owned);
        if (has)
            return true;
    }
    bool activatable = false;
    if (GVariant *names = ask("ListActivatableNames", nullptr)) {
        GVariantIter *iter = nullptr;
        const gchar *name = nullptr;
        g_variant_get(names, "(as)", &iter);
        // With "&s" the name is borrowed from the variant, so it needs no freeing but must not be
        // used after names is released.
        while (g_variant_iter_loop(iter, "&s", &name))
            if (g_strcmp0(name, registryBusName) == 0)
                activatable = true;
        g_variant_iter_free(iter);
        g_variant_unref(names);
    }
    return activatable;
}

} // namespace

struct EdsCalendarStore::Worker {
    // Has no destructor: release() gives up what it holds and must run before the last reference
    // goes, or the objects leak and the view's handlers keep a dangling pointer.
    struct Client {
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        // Of a calendar: its events as its view reported them, by identifier and recurrence,
        // so that reading a range asks the store nothing. Complete once the view sent them all.
        QHash<QString, ICalComponent *> objects;
        // Ends the wait in waitUntilComplete(). It is also set when no view could be started and
        // when the client is released, so that nobody waits for a view that will not report.
        bool complete = false;
    };

    EdsCalendarStore *owner;
    // Lives on the main thread; cleared there when the store goes, so late answers are dropped.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    GMainContext *context = g_main_context_new();
    GMainLoop *loop = g_main_loop_new(context, FALSE);
    // Handed to the blocking library calls, so that stop() can break them off from the main
    // thread.
    GCancellable *cancellable = g_cancellable_new();
    std::thread thread;

    // Worker thread only, from here on.
    ESourceRegistry *registry = nullptr;
    // Handler ids, kept so that tearDown() can disconnect them before the registry is released.
    QList<gulong> registrySignals;
    QHash<QString, std::shared_ptr<Client>> eventClients;
    QHash<QString, std::shared_ptr<Client>> taskClients;
    GSource *pendingSnapshot = nullptr;
    // Timers waiting to announce a change, by source identifier. The hash holds its own reference
    // to each, apart from that of the context.
    QHash<QString, GSource *> pendingChanges;

    explicit Worker(EdsCalendarStore *store) : owner(store)
    {
        // Started in the constructor's body, when the members declared below the thread are
        // initialised too. Making the context the thread's default directs the signals of the
        // registry and views created here to this thread.
        thread = std::thread([this] {
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            // Runs after the loop has returned, so no read is in progress, and on this thread,
            // since the clients and the registry belong to it.
            tearDown();
            // What the last callbacks queued still needs its context to be freed.
            while (g_main_context_iteration(context, FALSE)) { }
            g_main_context_pop_thread_default(context);
        });
    }

    ~Worker()
    {
        // The thread must be joined before the loop and the context it uses are released.
        stop();
        g_main_loop_unref(loop);
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    // Called on the main thread, possibly twice: at quitting and from the destructor. The second
    // call finds nothing to join. Failures that cancelling causes are not reported, because
    // answers still queued find alive cleared.
    void stop()
    {
        alive->store(false);
        if (!thread.joinable())
            return;
        g_cancellable_cancel(cancellable);
        // Posted instead of called directly, so that it takes effect inside the running loop even
        // if the thread has barely started; a quit before g_main_loop_run() would be lost. The
        // post also wakes a wait that blocks in waitUntilComplete(), which then sees the
        // cancellation.
        post([this] { g_main_loop_quit(loop); });
        thread.join();
    }

    // Runs work on the worker thread.
    void post(std::function<void()> work)
    {
        // The context takes over the heap copy, and the destroy callback deletes it whether the
        // work ran or its source was dropped. Work posted after the loop has ended is not run, so
        // its completion is not called either.
        auto *heap = new std::function<void()>(std::move(work));
        g_main_context_invoke_full(
            context, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()> *>(data))();
                return G_SOURCE_REMOVE;
            },
            heap, [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
    }

    // Runs work on the main thread while the store exists.
    void answer(std::function<void()> work)
    {
        // The flag is captured by value as a shared pointer, because this closure may outlive the
        // worker. Check and work both run on the main thread, where the flag is cleared, so the
        // store cannot go between them.
        DispatchQueue::main().async([alive = alive, work = std::move(work)] {
            if (alive->load())
                work();
        });
    }

    void tearDown()
    {
        // Destroying a source takes it out of the context, so its callback can no longer run; the
        // unref then drops the reference held here.
        for (GSource *source : std::as_const(pendingChanges)) {
            g_source_destroy(source);
            g_source_unref(source);
        }
        pendingChanges.clear();
        if (pendingSnapshot) {
            g_source_destroy(pendingSnapshot);
            g_source_unref(pendingSnapshot);
            pendingSnapshot = nullptr;
        }
        for (auto *clients : {&eventClients, &taskClients}) {
            for (const auto &c : std::as_const(*clients))
                release(*c);
            clients->clear();
        }
        // Goes last, after the clients opened from its sources. Disconnecting first keeps a late
        // signal from calling into this worker.
        if (registry) {
            for (gulong id : std::as_const(registrySignals))
                g_signal_handler_disconnect(registry, id);
            g_object_unref(registry);
            registry = nullptr;
        }
    }

    // Also while a read still holds the client (a nested wait can see the source go): it then
    // finds nothing to read.
    static void release(Client &c)
    {
        if (c.view) {
            // The tag is the data the handlers were connected with, so it finds them all. It is
            // freed with the view and must be read before the unref.
            g_signal_handlers_disconnect_by_data(c.view, g_object_get_data(reinterpret_cast<GObject *>(c.view), "vantry-tag"));
            e_cal_client_view_stop(c.view, nullptr);
            g_object_unref(c.view);
        }
        if (c.client)
            g_object_unref(c.client);
        for (ICalComponent *component : std::as_const(c.objects))
            g_object_unref(component);
        // Cleared because a reader may still hold this Client. The null client tells events() to
        // skip the calendar, and complete ends the reader's wait.
        c.view = nullptr;
        c.client = nullptr;
        c.objects.clear();
        c.complete = true;
    }

    // What a view's handlers need: set on the view, freed with it.
    struct Tag {
        Worker *self;
        QString identifier;
        Client *client;
    };

    // Connects to the registry once; afterwards the snapshot of what it lists.
    Snapshot probe()
    {
        Snapshot snapshot;
        // A failed attempt leaves registry null, so the next refresh tries everything again. Once
        // connected, later calls only list the sources.
        if (!registry) {
            GError *error = nullptr;
            GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
            if (!bus) {
                snapshot.availability = Availability::unavailable;
                snapshot.reason = VTRF("Vantry cannot reach this desktop’s session bus, and with it the calendar store (%@).",
                                       "Calendar: Reason why calendars cannot be read: no session bus, followed by the error.",
                                       errorText(error));
                g_clear_error(&error);
                return snapshot;
            }
            // Asked before connecting, so that a desktop without the store gets advice on
            // installing it, while a store that is there but fails is reported with its error.
            const bool present = registryIsOnBus(bus, cancellable);
            g_object_unref(bus);
            if (!present) {
                snapshot.availability = Availability::unavailable;
                snapshot.reason = VTR("No calendar store runs on this desktop. Vantry reads the calendars of Evolution Data Server, "
                                      "where GNOME Calendar, Evolution and the desktop’s online accounts keep them; install the "
                                      "package “evolution-data-server” or start your calendar app, then try again.",
                                      "Calendar: Reason why calendars cannot be read: the desktop's calendar store is missing.");
                return snapshot;
            }
            registry = e_source_registry_new_sync(cancellable, &error);
            if (!registry) {
                snapshot.availability = Availability::unavailable;
                snapshot.reason = VTRF("The desktop’s calendar store does not answer: %@",
                                       "Calendar: Reason why calendars cannot be read: the calendar store failed, followed by the error.",
                                       errorText(error));
                g_clear_error(&error);
                return snapshot;
            }
            // The signals are connected swapped, so the handler receives the worker as its first
            // argument and the same function serves signals with different arguments.
            for (const char *signal : {"source-added", "source-removed", "source-changed", "source-enabled", "source-disabled"})
                registrySignals << g_signal_connect_swapped(registry, signal, G_CALLBACK(+[](Worker *self) { self->sourcesDidChange(); }),
                                                            this);
        }
        snapshot.availability = Availability::available;
        snapshot.calendars = list(E_SOURCE_EXTENSION_CALENDAR);
        snapshot.taskLists = list(E_SOURCE_EXTENSION_TASK_LIST);
        return snapshot;
    }

    // The enabled sources with the extension, in the order calendar applications show them
    // (by account, then by name).
    QList<CalendarSource> list(const char *extension)
    {
        QList<CalendarSource> result;
        // The tree also has nodes that are no source or lack the extension, such as the account
        // above a calendar. They are skipped, but returning FALSE goes on with the traversal, so
        // their children are still visited.
        GNode *tree = e_source_registry_build_display_tree(registry, extension);
        struct Visit {
            Worker *self;
            const char *extension;
            QList<CalendarSource> *result;
        } visit{this, extension, &result};
        g_node_traverse(
            tree, G_PRE_ORDER, G_TRAVERSE_ALL, -1,
            [](GNode *node, gpointer data) -> gboolean {
                auto *v = static_cast<Visit *>(data);
                auto *source = static_cast<ESource *>(node->data);
                if (!source || !e_source_has_extension(source, v->extension) || !e_source_registry_check_enabled(v->self->registry, source))
                    return FALSE;
                auto *selectable = static_cast<ESourceSelectable *>(e_source_get_extension(source, v->extension));
                const QString color = fromUtf8(e_source_selectable_get_color(selectable)).trimmed();
                // The texts are copied into QStrings here, so the result stays valid after the
                // tree and its sources are released.
                v->result->append({fromUtf8(e_source_get_uid(source)), fromUtf8(e_source_get_display_name(source)), color});
                return FALSE;
            },
            &visit);
        e_source_registry_free_display_tree(tree);
        return result;
    }

    // Coalesces bursts: the first signal starts the timer and later ones join it without
    // restarting it. Signals at 0, 50 and 140 ms give one snapshot at 150 ms, and a steady stream
    // cannot put it off for ever.
    void sourcesDidChange()
    {
        if (pendingSnapshot)
            return;
        pendingSnapshot = g_timeout_source_new(coalescingMilliseconds);
        g_source_set_callback(
            pendingSnapshot,
            [](gpointer data) -> gboolean {
                auto *self = static_cast<Worker *>(data);
                // Cleared before the work below, so that a signal arriving from now on starts a
                // new timer.
                g_source_unref(self->pendingSnapshot);
                self->pendingSnapshot = nullptr;
                self->forgetRemovedSources();
                self->sendSnapshot();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        // Attached to the worker's context explicitly; g_timeout_add() would run the callback on
        // the default context, outside this thread.
        g_source_attach(pendingSnapshot, context);
    }

    // Drops the clients of sources that were removed or disabled. One enabled again later is
    // connected afresh by the next read.
    void forgetRemovedSources()
    {
        for (auto *clients : {&eventClients, &taskClients}) {
            for (auto it = clients->begin(); it != clients->end();) {
                ESource *source = e_source_registry_ref_source(registry, it.key().toUtf8().constData());
                const bool keep = source && e_source_registry_check_enabled(registry, source);
                if (source)
                    g_object_unref(source);
                if (keep) {
                    ++it;
                    continue;
                }
                // Must come before the erase, which may destroy the Client.
                release(*it.value());
                it = clients->erase(it);
            }
        }
    }

    void sendSnapshot(std::function<void()> completion = {})
    {
        // The probe may block and runs on the worker; only its finished result crosses to the main
        // thread. The completion runs after apply(), so it sees the new calendars.
        const Snapshot snapshot = probe();
        answer([owner = owner, snapshot, completion = std::move(completion)] {
            owner->apply(snapshot);
            if (completion)
                completion();
        });
    }

    // Coalesces like sourcesDidChange(), but per source, so a burst in one calendar does not hold
    // back the announcement of another.
    void eventsDidChange(const QString &identifier)
    {
        if (pendingChanges.contains(identifier))
            return;
        GSource *timeout = g_timeout_source_new(coalescingMilliseconds);
        struct Pending {
            Worker *self;
            QString identifier;
        };
        g_source_set_callback(
            timeout,
            [](gpointer data) -> gboolean {
                auto *pending = static_cast<Pending *>(data);
                // Taken out before the announcement, so that the next change of this source starts
                // a timer of its own.
                if (GSource *source = pending->self->pendingChanges.take(pending->identifier))
                    g_source_unref(source);
                pending->self->answer(
                    [owner = pending->self->owner, identifier = pending->identifier] { Q_EMIT owner->eventsChanged(identifier); });
                return G_SOURCE_REMOVE;
            },
            new Pending{this, identifier}, [](gpointer data) { delete static_cast<Pending *>(data); });
        pendingChanges.insert(identifier, timeout);
        g_source_attach(timeout, context);
    }

    // The connected client of a source, made on first use with a view that reports changes (of a
    // calendar, every event, to keep its copy).
    std::shared_ptr<Client> client(const QString &identifier, ECalClientSourceType type, QString *error)
    {
        auto &clients = type == E_CAL_CLIENT_SOURCE_TYPE_EVENTS ? eventClients : taskClients;
        // Returned as a shared pointer because a caller that waits runs other work meanwhile,
        // which may remove the entry from the hash.
        if (const auto it = clients.constFind(identifier); it != clients.constEnd())
            return *it;
        // Without a registry or for an unknown identifier the result is null and error stays
        // empty, so callers skip the source silently. A failed connection sets error and is not
        // remembered, so the next read tries again.
        if (!registry)
            return nullptr;
        ESource *source = e_source_registry_ref_source(registry, identifier.toUtf8().constData());
        if (!source)
            return nullptr;
        GError *failure = nullptr;
        auto *connected = reinterpret_cast<ECalClient *>(
            e_cal_client_connect_sync(source, type, connectTimeoutSeconds, cancellable, &failure));
        const QString title = fromUtf8(e_source_get_display_name(source));
        g_object_unref(source);
        if (!connected) {
            *error = title + QStringLiteral(": ") + errorText(failure);
            g_clear_error(&failure);
            return nullptr;
        }
        // Gives times without a zone the local one when the library expands them.
        e_cal_client_set_default_timezone(connected, localZone());
        auto entry = std::make_shared<Client>();
        entry->client = connected;
        const bool mirrors = type == E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
        if (e_cal_client_get_view_sync(connected, "#t", &entry->view, cancellable, &failure)) {
            // A calendar's view first reports the events that already exist, which fills the copy.
            // A task list's view reports later changes only, since tasks are read from the store
            // each time.
            e_cal_client_view_set_flags(entry->view, mirrors ? E_CAL_CLIENT_VIEW_FLAGS_NOTIFY_INITIAL : E_CAL_CLIENT_VIEW_FLAGS_NONE,
                                        nullptr);
            auto *tag = new Tag{this, identifier, entry.get()};
            g_object_set_data_full(reinterpret_cast<GObject *>(entry->view), "vantry-tag", tag,
                                   [](gpointer data) { delete static_cast<Tag *>(data); });
            if (mirrors) {
                for (const char *signal : {"objects-added", "objects-modified"})
                    g_signal_connect(entry->view, signal, G_CALLBACK(+[](ECalClientView *, const GSList *objects, Tag *t) {
                                         for (const GSList *item = objects; item; item = item->next) {
                                             auto *component = static_cast<ICalComponent *>(item->data);
                                             // Looking up a new key creates a null slot. For a
                                             // modified event the old component is released first;
                                             // the new one is cloned because the list belongs to
                                             // the view and need not outlast the signal.
                                             ICalComponent *&slot = t->client->objects[recurrenceKey(component)];
                                             if (slot)
                                                 g_object_unref(slot);
                                             slot = i_cal_component_clone(component);
                                         }
                                         // While the copy is being filled, the events coming in
                                         // are not changes and are not announced.
                                         if (t->client->complete)
                                             t->self->eventsDidChange(t->identifier);
                                     }),
                                     tag);
                g_signal_connect(entry->view, "objects-removed", G_CALLBACK(+[](ECalClientView *, const GSList *ids, Tag *t) {
                                     for (const GSList *item = ids; item; item = item->next) {
                                         const auto *id = static_cast<const ECalComponentId *>(item->data);
                                         const QString uid = fromUtf8(e_cal_component_id_get_uid(id)) + u'\n';
                                         const QString rid = fromUtf8(e_cal_component_id_get_rid(id));
                                         auto &objects = t->client->objects;
                                         for (auto it = objects.begin(); it != objects.end();) {
                                             // Without a recurrence the whole event goes, with its detached instances.
                                             if (rid.isEmpty() ? it.key().startsWith(uid) : it.key() == uid + rid) {
                                                 g_object_unref(it.value());
                                                 it = objects.erase(it);
                                             } else {
                                                 ++it;
                                             }
                                         }
                                     }
                                     if (t->client->complete)
                                         t->self->eventsDidChange(t->identifier);
                                 }),
                                 tag);
                // Marks the end of the initial fill: reads may use the copy from here on, and
                // additions and removals are announced.
                g_signal_connect(entry->view, "complete",
                                 G_CALLBACK(+[](ECalClientView *, const GError *, Tag *t) { t->client->complete = true; }), tag);
            } else {
                // A task list keeps no copy, so its notifications are only passed on. They leave
                // through eventsChanged() too, with the task list's identifier.
                for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                    g_signal_connect(entry->view, signal,
                                     G_CALLBACK(+[](ECalClientView *, gpointer, Tag *t) { t->self->eventsDidChange(t->identifier); }), tag);
            }
            // Started only after the handlers are connected, so that the first objects reported
            // are not missed.
            e_cal_client_view_start(entry->view, &failure);
        }
        // Notifications are not essential, so this is logged and the client is kept instead of
        // failing the read.
        if (failure) {
            qCWarning(lcCalendarStore).noquote() << "No change notifications for" << title << ":" << errorText(failure);
            g_clear_error(&failure);
            // Without a view there is no copy: every read asks the store.
            entry->complete = true;
        }
        clients.insert(identifier, entry);
        return entry;
    }

    // Lets the view deliver a calendar's events before they are read, for a while at most.
    void waitUntilComplete(const std::shared_ptr<Client> &c)
    {
        if (c->complete)
            return;
        bool late = false;
        // Limits the wait to ten seconds. The timer also wakes the blocking iteration, which would
        // otherwise sleep on if the view stayed silent.
        GSource *timeout = g_timeout_source_new_seconds(10);
        g_source_set_callback(
            timeout,
            [](gpointer data) -> gboolean {
                *static_cast<bool *>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &late, nullptr);
        g_source_attach(timeout, context);
        while (!c->complete && !late && !g_cancellable_is_cancelled(cancellable))
            g_main_context_iteration(context, TRUE);
        // The timer points at a local variable, so it must be gone before this returns.
        g_source_destroy(timeout);
        g_source_unref(timeout);
    }

    static ICalTimezone *localZone()
    {
        const QByteArray id = QTimeZone::systemTimeZoneId();
        ICalTimezone *zone = i_cal_timezone_get_builtin_timezone(id.constData());
        // Falls back to UTC when the library does not know the system's zone identifier.
        return zone ? zone : i_cal_timezone_get_utc_timezone();
    }

    // The occurrences of one calendar's events from its copy.
    void expand(const std::shared_ptr<Client> &c, const QString &identifier, const QDateTime &start, const QDateTime &end,
                QList<CalendarStoreEvent> *events)
    {
        // Collected in a first pass, since the hash may yield a detached instance after the event
        // it belongs to. If a weekly meeting at 09:00 is moved to 10:00 once, 09:00 is recorded
        // here, skipped during generation, and the 10:00 instance is added as a single event.
        QHash<QString, QSet<qint64>> replaced;
        for (ICalComponent *component : std::as_const(c->objects))
            if (e_cal_util_component_is_instance(component))
                replaced[fromUtf8(i_cal_component_get_uid(component))].insert(
                    propertyInstant(component, I_CAL_RECURRENCEID_PROPERTY, c->client).toMSecsSinceEpoch());
        ICalTime *from = i_cal_time_new_from_timet_with_zone(time_t(start.toSecsSinceEpoch()), FALSE, i_cal_timezone_get_utc_timezone());
        ICalTime *to = i_cal_time_new_from_timet_with_zone(time_t(end.toSecsSinceEpoch()), FALSE, i_cal_timezone_get_utc_timezone());
        for (ICalComponent *component : std::as_const(c->objects)) {
            // Only the recurring event itself is expanded. Detached instances and single events
            // are appended whatever their date, so events() has to filter them by range.
            if (!e_cal_util_component_is_instance(component) && e_cal_util_component_has_recurrences(component)) {
                const auto found = replaced.constFind(fromUtf8(i_cal_component_get_uid(component)));
                InstanceCollector collector{identifier, events, found == replaced.constEnd() ? nullptr : &*found};
                e_cal_recur_generate_instances_sync(component, from, to, collectInstance, &collector, e_cal_client_tzlookup_cb, c->client,
                                                    localZone(), cancellable, nullptr);
                continue;
            }
            bool allDay = false;
            const QDateTime begins = propertyInstant(component, I_CAL_DTSTART_PROPERTY, c->client, &allDay);
            if (!begins.isValid())
                continue;
            QDateTime ends = propertyInstant(component, I_CAL_DTEND_PROPERTY, c->client);
            // An event may give a duration instead of an end: 90 minutes from 09:00 end at 10:30.
            // With neither, the invalid end is passed on and occurrence() chooses one.
            if (!ends.isValid()) {
                ICalDuration *duration = i_cal_component_get_duration(component);
                if (duration && !i_cal_duration_is_null_duration(duration))
                    ends = begins.addSecs(i_cal_duration_as_int(duration));
                if (duration)
                    g_object_unref(duration);
            }
            events->append(occurrence(component, identifier, begins, ends, allDay));
        }
        g_object_unref(from);
        g_object_unref(to);
    }

    EventsResult events(const QStringList &identifiers, const QDateTime &start, const QDateTime &end)
    {
        EventsResult result;
        QStringList errors;
        // A calendar that fails adds a line to the error and the others are still read, so a
        // result can hold both events and an error.
        for (const QString &identifier : identifiers) {
            QString error;
            const std::shared_ptr<Client> c = client(identifier, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, &error);
            if (!c) {
                if (!error.isEmpty())
                    errors << error;
                continue;
            }
            waitUntilComplete(c);
            // The source may have been removed or disabled during the wait.
            if (!c->client)
                continue;
            if (c->view && c->complete) {
                expand(c, identifier, start, end, &result.events);
                continue;
            }
            // Reached without a view or when the wait ran out. The library then generates the
            // instances from the store; no replaced starts are set, so collectInstance() keeps all
            // it is given.
            InstanceCollector collector{identifier, &result.events};
            e_cal_client_generate_instances_sync(c->client, time_t(start.toSecsSinceEpoch()), time_t(end.toSecsSinceEpoch()), cancellable,
                                                 collectInstance, &collector);
        }
        // Instances that only touch the range's edges are not in it.
        const auto outside = [&](const CalendarStoreEvent &e) {
            // For a range of 09:00 to 10:00, events from 08:00 to 09:00 and from 10:00 to 11:00
            // are out, while one of no length at 09:00 is in.
            return e.start >= end || (e.end <= start && !(e.start == e.end && e.start == start));
        };
        result.events.removeIf(outside);
        result.error = errors.join(u'\n');
        return result;
    }

    TasksResult tasks(const QStringList &identifiers)
    {
        TasksResult result;
        QStringList errors;
        for (const QString &identifier : identifiers) {
            QString error;
            // Tasks are read afresh, but connecting through client() also sets up the view that
            // announces later changes.
            const std::shared_ptr<Client> entry = client(identifier, E_CAL_CLIENT_SOURCE_TYPE_TASKS, &error);
            ECalClient *c = entry ? entry->client : nullptr;
            if (!c) {
                if (!error.isEmpty())
                    errors << error;
                continue;
            }
            GSList *components = nullptr;
            GError *failure = nullptr;
            if (!e_cal_client_get_object_list_sync(c, "#t", &components, cancellable, &failure)) {
                errors << errorText(failure);
                g_clear_error(&failure);
                continue;
            }
            for (GSList *item = components; item; item = item->next) {
                auto *component = static_cast<ICalComponent *>(item->data);
                CalendarStoreTask task;
                task.identifier = fromUtf8(i_cal_component_get_uid(component));
                task.taskListIdentifier = identifier;
                task.title = fromUtf8(i_cal_component_get_summary(component));
                ICalProperty *completed = i_cal_component_get_first_property(component, I_CAL_COMPLETED_PROPERTY);
                // Either sign is enough, since a task may carry a completion time without the
                // matching status, or the status alone.
                task.completed = completed || i_cal_component_get_status(component) == I_CAL_STATUS_COMPLETED;
                if (completed)
                    g_object_unref(completed);
                result.tasks.append(std::move(task));
            }
            // Releases the components along with the list, so the task's texts had to be copied
            // before.
            e_client_util_free_object_slist(components);
        }
        result.error = errors.join(u'\n');
        return result;
    }
};

// The worker receives a pointer to a store still under construction. It only passes it on to
// closures that run on the main thread.
EdsCalendarStore::EdsCalendarStore(QObject *parent) : CalendarStore(parent), m_worker(std::make_unique<Worker>(this))
{
    // The shared store is not deleted, so quitting is what stops its thread.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &EdsCalendarStore::shutDown);
    refresh();
}

EdsCalendarStore::~EdsCalendarStore()
{
    shutDown();
}

void EdsCalendarStore::shutDown()
{
    m_worker->stop();
}

// The raw worker pointer stays valid in posted work, because the worker's destructor joins the
// thread first.
void EdsCalendarStore::refresh(std::function<void()> completion)
{
    Worker *worker = m_worker.get();
    worker->post([worker, completion = std::move(completion)] { worker->sendSnapshot(completion); });
}

// Runs on the main thread. Comparing all four parts keeps a refresh without news silent, and the
// members are set before the signal, so its handlers read the new state.
void EdsCalendarStore::apply(const Snapshot &snapshot)
{
    if (snapshot.availability == m_availability && snapshot.reason == m_reason && snapshot.calendars == m_calendars
        && snapshot.taskLists == m_taskLists)
        return;
    m_availability = snapshot.availability;
    m_reason = snapshot.reason;
    m_calendars = snapshot.calendars;
    m_taskLists = snapshot.taskLists;
    Q_EMIT sourcesChanged();
}

void EdsCalendarStore::fetchEvents(const QStringList &calendarIdentifiers, const QDateTime &start, const QDateTime &end,
                                   EventsCompletion completion)
{
    Worker *worker = m_worker.get();
    // Arguments are captured by value, as the caller's are gone when this runs. Completions need
    // not come in the order of the requests: while one waits for a view, a later one may finish.
    worker->post([worker, calendarIdentifiers, start, end, completion = std::move(completion)] {
        EventsResult result = worker->events(calendarIdentifiers, start, end);
        worker->answer([completion, result = std::move(result)] {
            if (completion)
                completion(result);
        });
    });
}

// Takes the same route as fetchEvents(). After shutDown() the completion is dropped, so callers
// must not depend on it during exit.
void EdsCalendarStore::fetchTasks(const QStringList &taskListIdentifiers, TasksCompletion completion)
{
    Worker *worker = m_worker.get();
    worker->post([worker, taskListIdentifiers, completion = std::move(completion)] {
        TasksResult result = worker->tasks(taskListIdentifiers);
        worker->answer([completion, result = std::move(result)] {
            if (completion)
                completion(result);
        });
    });
}

} // namespace Platform
