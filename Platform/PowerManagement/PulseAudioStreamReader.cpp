#include "Platform/PowerManagement/PulseAudioStreamReader.h"

#include "Platform/Foundation/Bundle.h"

#include <QDateTime>
#include <QHash>

#include <pulse/pulseaudio.h>

#include <chrono>
#include <climits>
#include <memory>
#include <mutex>

namespace Platform {

namespace {

using Clock = std::chrono::steady_clock;

struct ListedStream {
    AudioStream stream;
    quint32 client = PA_INVALID_INDEX;
    quint32 device = PA_INVALID_INDEX;
};

struct ListedClient {
    std::optional<qint64> pid;
    QString applicationName;
    QString processBinary;
};

// What the list callbacks collect. Each list ends with one call whose eol is not 0 (below 0 on
// an error); when the connection drops, the callbacks are not called at all, so the loop also
// watches the connection's state.
struct Collected {
    QList<ListedStream> captures;
    QList<ListedStream> playbacks;
    QHash<quint32, ListedClient> clients;
    QHash<quint32, bool> sourceIsMonitor;
    int pendingLists = 0;
    bool listFailed = false;

    // Answers whether the call ends a list.
    bool endOfList(int eol)
    {
        if (eol == 0)
            return false;
        if (eol < 0)
            listFailed = true;
        --pendingLists;
        return true;
    }
};

QString property(const pa_proplist *properties, const char *key)
{
    if (!properties)
        return {};
    const char *value = pa_proplist_gets(properties, key);
    return value ? QString::fromUtf8(value) : QString();
}

std::optional<qint64> processId(const pa_proplist *properties)
{
    bool ok = false;
    const qint64 pid = property(properties, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
    if (!ok || pid <= 0)
        return std::nullopt;
    return pid;
}

void fillFromProperties(AudioStream &stream, const pa_proplist *properties)
{
    stream.pid = processId(properties);
    stream.applicationName = property(properties, PA_PROP_APPLICATION_NAME);
    stream.processBinary = property(properties, PA_PROP_APPLICATION_PROCESS_BINARY);
    stream.mediaRole = property(properties, PA_PROP_MEDIA_ROLE);
}

void onSourceOutput(pa_context *, const pa_source_output_info *info, int eol, void *userdata)
{
    auto *collected = static_cast<Collected *>(userdata);
    if (collected->endOfList(eol) || !info)
        return;
    ListedStream listed;
    listed.stream.direction = AudioStream::Direction::Capture;
    listed.stream.index = info->index;
    listed.stream.corked = info->corked != 0;
    listed.stream.linked = info->source != PA_INVALID_INDEX;
    fillFromProperties(listed.stream, info->proplist);
    listed.client = info->client;
    listed.device = info->source;
    collected->captures.append(listed);
}

void onSinkInput(pa_context *, const pa_sink_input_info *info, int eol, void *userdata)
{
    auto *collected = static_cast<Collected *>(userdata);
    if (collected->endOfList(eol) || !info)
        return;
    ListedStream listed;
    listed.stream.direction = AudioStream::Direction::Playback;
    listed.stream.index = info->index;
    listed.stream.corked = info->corked != 0;
    listed.stream.linked = info->sink != PA_INVALID_INDEX;
    fillFromProperties(listed.stream, info->proplist);
    listed.client = info->client;
    listed.device = info->sink;
    collected->playbacks.append(listed);
}

void onClient(pa_context *, const pa_client_info *info, int eol, void *userdata)
{
    auto *collected = static_cast<Collected *>(userdata);
    if (collected->endOfList(eol) || !info)
        return;
    ListedClient client;
    client.pid = processId(info->proplist);
    client.applicationName = property(info->proplist, PA_PROP_APPLICATION_NAME);
    client.processBinary = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    collected->clients.insert(info->index, client);
}

void onSource(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    auto *collected = static_cast<Collected *>(userdata);
    if (collected->endOfList(eol) || !info)
        return;
    collected->sourceIsMonitor.insert(info->index, info->monitor_of_sink != PA_INVALID_INDEX);
}

// One connection on its own main loop, torn down in the order libpulse asks for.
class Connection {
public:
    Connection(const QString &server, Clock::time_point deadline) : m_deadline(deadline)
    {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return;
        pa_proplist *properties = pa_proplist_new();
        const QByteArray identifier = Bundle::main().identifier().toUtf8();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vantry");
        if (!identifier.isEmpty())
            pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, identifier.constData());
        m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), "Vantry", properties);
        pa_proplist_free(properties);
        if (!m_context)
            return;
        const QByteArray address = server.toUtf8();
        if (pa_context_connect(m_context, address.isEmpty() ? nullptr : address.constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return;
        }
        m_connecting = true;
    }

    ~Connection()
    {
        releaseRequests();
        if (m_context) {
            if (m_connecting)
                pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_mainloop_free(m_loop);
    }

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString error() const { return m_error; }

    // Each read waits at most until its own deadline.
    void setDeadline(Clock::time_point deadline) { m_deadline = deadline; }
    bool isReady() const { return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY; }

    // Lets go of the requests of the last read.
    void releaseRequests()
    {
        for (pa_operation *operation : std::as_const(m_operations)) {
            if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
        m_operations.clear();
    }

    bool waitUntilReady()
    {
        if (!m_connecting)
            return false;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY)
                return subscribe();
            if (!PA_CONTEXT_IS_GOOD(state)) {
                m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
                return false;
            }
            if (!iterate())
                return false;
        }
    }

    // Starts one list request; answers whether it could be sent.
    template <typename Start>
    bool request(Start start, Collected &collected)
    {
        pa_operation *operation = start(m_context);
        if (!operation) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return false;
        }
        m_operations.append(operation);
        ++collected.pendingLists;
        return true;
    }

    // Whether the server told of a stream, client or source that came, went or changed since
    // the last call. Handles what has arrived without waiting; false when the connection is
    // gone (then nothing is known).
    bool takeChanges(bool *changed)
    {
        // A few turns at most: one message may arrive in several reads.
        for (int turn = 0; turn < 4; ++turn) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
                m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
                return false;
            }
            const int dispatched = pa_mainloop_iterate(m_loop, 0, nullptr);
            if (dispatched < 0) {
                m_error = QStringLiteral("main loop failed");
                return false;
            }
            if (dispatched == 0)
                break;
        }
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return false;
        }
        *changed = m_changed;
        m_changed = false;
        return true;
    }

    bool waitForLists(const Collected &collected)
    {
        while (collected.pendingLists > 0) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
                m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
                return false;
            }
            if (!iterate())
                return false;
        }
        return true;
    }

private:
    // The server announces every stream, client and source that comes, goes or changes (a
    // stream paused, moved or renamed), so reads in between can answer from the last list. The
    // request goes out before the first lists, so nothing between the two is missed.
    bool subscribe()
    {
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context *, pa_subscription_event_type_t, uint32_t, void *self) { static_cast<Connection *>(self)->m_changed = true; },
            this);
        pa_operation *operation = pa_context_subscribe(m_context,
                                                       pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK_INPUT
                                                                              | PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT
                                                                              | PA_SUBSCRIPTION_MASK_CLIENT | PA_SUBSCRIPTION_MASK_SOURCE),
                                                       nullptr, nullptr);
        if (!operation) {
            m_error = QString::fromUtf8(pa_strerror(pa_context_errno(m_context)));
            return false;
        }
        pa_operation_unref(operation);
        return true;
    }

    // One turn of the loop, waiting at most until the deadline.
    bool iterate()
    {
        const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(m_deadline - Clock::now()).count();
        if (remaining <= 0) {
            m_error = QStringLiteral("no answer in time");
            return false;
        }
        const int timeout = remaining > INT_MAX ? INT_MAX : int(remaining);
        if (pa_mainloop_prepare(m_loop, timeout) < 0 || pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0) {
            m_error = QStringLiteral("main loop failed");
            return false;
        }
        return true;
    }

    Clock::time_point m_deadline;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_connecting = false;
    QList<pa_operation *> m_operations;
    QString m_error;
    bool m_changed = false;
};

AudioStream resolved(const ListedStream &listed, const Collected &collected)
{
    AudioStream stream = listed.stream;
    const auto client = collected.clients.constFind(listed.client);
    if (client != collected.clients.cend()) {
        // Native PipeWire clients put their process only on the client, not on the stream.
        if (!stream.pid)
            stream.pid = client->pid;
        if (stream.applicationName.isEmpty())
            stream.applicationName = client->applicationName;
        if (stream.processBinary.isEmpty())
            stream.processBinary = client->processBinary;
    }
    if (stream.direction == AudioStream::Direction::Capture)
        stream.monitorCapture = collected.sourceIsMonitor.value(listed.device, false);
    return stream;
}

} // namespace

// The connection kept from one read to the next, and when to try again after it failed.
struct PulseAudioStreamReader::State {
    std::mutex mutex;
    std::unique_ptr<Connection> connection;
    std::optional<QDateTime> retryAt;
    Milliseconds backoff = PulseAudioStreamReader::firstReconnectDelay;
    int connectionsOpened = 0;
    int listReads = 0;
    // The last answer, while the server announced no change, and when it was read.
    std::optional<QList<AudioStream>> last;
    QDateTime lastListed;
};

PulseAudioStreamReader::PulseAudioStreamReader() : PulseAudioStreamReader(Options{}) { }

PulseAudioStreamReader::PulseAudioStreamReader(Options options) : m_options(std::move(options)), d(std::make_unique<State>()) { }

PulseAudioStreamReader::~PulseAudioStreamReader() = default;

int PulseAudioStreamReader::connectionsOpened() const
{
    std::lock_guard lock(d->mutex);
    return d->connectionsOpened;
}

int PulseAudioStreamReader::listReads() const
{
    std::lock_guard lock(d->mutex);
    return d->listReads;
}

std::optional<QList<AudioStream>> PulseAudioStreamReader::readStreams(QString *error) const
{
    std::lock_guard lock(d->mutex);
    const Clock::time_point deadline = Clock::now() + m_options.deadline;
    const QDateTime now = Scheduler::shared().now();
    // A server that could not be reached is asked again only after a pause that doubles each
    // time, so a missing server costs nothing on most samples.
    const auto failed = [&](const QString &reason) -> std::optional<QList<AudioStream>> {
        d->connection.reset();
        d->last.reset();
        d->retryAt = now.addMSecs(d->backoff.count());
        d->backoff = std::min(d->backoff * 2, lastReconnectDelay);
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!d->connection) {
        if (d->retryAt && now < *d->retryAt) {
            if (error)
                *error = QStringLiteral("not connected; trying again in %1 ms").arg(now.msecsTo(*d->retryAt));
            return std::nullopt;
        }
        d->connection = std::make_unique<Connection>(m_options.server, deadline);
        ++d->connectionsOpened;
        if (!d->connection->waitUntilReady())
            return failed(d->connection->error());
        d->retryAt.reset();
        d->backoff = firstReconnectDelay;
    }
    Connection &connection = *d->connection;
    connection.setDeadline(deadline);
    bool changed = true;
    if (!connection.takeChanges(&changed))
        return failed(connection.error().isEmpty() ? QStringLiteral("the connection was lost") : connection.error());
    // The lists are read again now and then even without news, which also finds a server that
    // stopped answering.
    if (d->last && !changed && d->lastListed.isValid() && now >= d->lastListed && now < d->lastListed.addMSecs(relistInterval.count()))
        return d->last;
    ++d->listReads;
    Collected collected;
    const bool ok =
        connection.isReady()
        && connection.request([&](pa_context *c) { return pa_context_get_client_info_list(c, onClient, &collected); }, collected)
        && connection.request([&](pa_context *c) { return pa_context_get_source_info_list(c, onSource, &collected); }, collected)
        && connection.request([&](pa_context *c) { return pa_context_get_source_output_info_list(c, onSourceOutput, &collected); },
                              collected)
        && connection.request([&](pa_context *c) { return pa_context_get_sink_input_info_list(c, onSinkInput, &collected); }, collected)
        && connection.waitForLists(collected);
    connection.releaseRequests();
    if (!ok || collected.listFailed) {
        const QString reason = collected.listFailed ? QStringLiteral("a list request failed") : connection.error();
        // A connection the server dropped, or one whose answer did not come in time, is not used again.
        return failed(reason.isEmpty() ? QStringLiteral("the connection was lost") : reason);
    }
    QList<AudioStream> streams;
    streams.reserve(collected.captures.size() + collected.playbacks.size());
    for (const ListedStream &listed : std::as_const(collected.captures))
        streams.append(resolved(listed, collected));
    for (const ListedStream &listed : std::as_const(collected.playbacks))
        streams.append(resolved(listed, collected));
    d->last = streams;
    d->lastListed = now;
    return streams;
}

} // namespace Platform
