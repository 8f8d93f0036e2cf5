/*
 * Builds a snapshot of assertion dictionaries by polling the sound server and the login manager,
 * mapping streams and locks to typed assertions, stamping them with first-seen times and grouping
 * them by pid. Either place may fail alone; its part is then missing while the other is still
 * reported. The trackers carry the times from one snapshot to the next, so a start date is only as
 * exact as the interval between calls. The mapping functions are static and take the name lookup
 * as an argument, so they work without a source object.
 */
#include "Platform/PowerManagement/LinuxPowerAssertionSource.h"

#include "Platform/Foundation/Scheduler.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcPower, "vantry.power")

void noteReadable(QMutex &mutex, std::optional<bool> &state, bool readable, const char *what, const QString &error)
{
    QMutexLocker locker(&mutex);
    // state is empty before the first read. A place that works from the start therefore logs
    // nothing, one that fails at first is logged, and only a change from false to true logs the
    // recovery.
    if (state == readable)
        return;
    const bool first = !state;
    state = readable;
    if (!readable)
        qCInfo(lcPower).noquote() << what << "cannot be read:" << error;
    else if (!first)
        qCInfo(lcPower).noquote() << what << "can be read again";
}

// An assertion that still lacks its start date, with the key under which the tracker knows it.
struct Keyed {
    PowerAssertion assertion;
    QString key;
    // Details of the stream or lock for diagnostics, beside the assertion's own keys.
    QVariantMap extras;
};

// Activity is part of the key, so pausing or resuming makes a new key and a new start date:
// capture stream 7 of pid 1200 goes from "in:7:1200:active" to "in:7:1200:paused".
QString streamKey(const AudioStream &stream)
{
    return QStringLiteral("%1:%2:%3:%4")
        .arg(stream.direction == AudioStream::Direction::Capture ? QStringLiteral("in") : QStringLiteral("out"))
        .arg(stream.index)
        .arg(stream.pid.value_or(0))
        .arg(stream.isActive() ? QStringLiteral("active") : QStringLiteral("paused"));
}

// The lock carries no id, so its fields together stand for one. Locks equal in all of them share a
// key and thus a start date; kind keeps the idle and sleep assertions of one lock apart.
QString inhibitorKey(const LogindInhibitor &inhibitor, const QString &kind)
{
    const QChar separator(0x1f);
    return QStringList{kind, inhibitor.who, inhibitor.why, inhibitor.mode, QString::number(inhibitor.uid), QString::number(inhibitor.pid)}
        .join(separator);
}

// Call this once per tracker and snapshot, with the complete list: update forgets what is missing,
// so a second call with other keys would drop the times of the first.
void addAll(AssertionDictionariesByProcess &result, QList<Keyed> keyed, AssertionStartTracker &tracker, const QDateTime &now)
{
    QStringList keys;
    keys.reserve(keyed.size());
    for (const Keyed &item : keyed)
        keys.append(item.key);
    const QList<QDateTime> starts = tracker.update(keys, now);
    for (qsizetype i = 0; i < keyed.size(); ++i) {
        keyed[i].assertion.startDate = starts.at(i);
        QVariantMap dictionary = keyed[i].assertion.toDictionary();
        // Added last, so an extra would replace an assertion entry of the same name; the extra
        // keys in use differ from those toDictionary writes.
        for (auto it = keyed[i].extras.cbegin(); it != keyed[i].extras.cend(); ++it)
            dictionary.insert(it.key(), it.value());
        result[keyed[i].assertion.pid].append(dictionary);
    }
}

} // namespace

LinuxPowerAssertionSource::LinuxPowerAssertionSource() : LinuxPowerAssertionSource(Options{}) { }

LinuxPowerAssertionSource::LinuxPowerAssertionSource(Options options)
    : m_options(options), m_audio(options.audio), m_inhibitors(options.inhibitors)
{
}

std::optional<AssertionDictionariesByProcess> LinuxPowerAssertionSource::copyAssertionDictionariesByProcess()
{
    // Taken once, so everything first seen in this snapshot gets the same start date, whichever
    // place it came from.
    const QDateTime now = Scheduler::shared().now();
    QString audioError;
    QString inhibitorsError;
    std::optional<QList<AudioStream>> streams;
    if (m_options.readAudio)
        streams = m_options.audioReader ? m_options.audioReader(&audioError) : m_audio.readStreams(&audioError);
    std::optional<QList<LogindInhibitor>> inhibitors;
    if (m_options.readInhibitors)
        inhibitors = m_options.inhibitorReader ? m_options.inhibitorReader(&inhibitorsError)
                                               : m_inhibitors.readInhibitors(&inhibitorsError);
    // A place that is switched off is not noted, as its empty optional is no failure.
    if (m_options.readAudio)
        noteReadable(m_stateMutex, m_audioReadable, streams.has_value(), "Audio streams", audioError);
    if (m_options.readInhibitors)
        noteReadable(m_stateMutex, m_inhibitorsReadable, inhibitors.has_value(), "Inhibitor locks", inhibitorsError);
    // An empty list counts as read and leads to an empty result. A place that is switched off has
    // no value either, so with audio off a failed lock read alone answers nothing.
    if (!streams && !inhibitors)
        return std::nullopt;

    AssertionDictionariesByProcess result;
    // A place that could not be read keeps its first-seen times for the next snapshot.
    if (streams) {
        QList<Keyed> keyed;
        for (const AudioStream &stream : *streams) {
            auto assertion = assertionForStream(stream, processName);
            if (!assertion)
                continue;
            QVariantMap extras{{PowerAssertion::StreamIndexKey, qint64(stream.index)}};
            if (!stream.applicationName.isEmpty())
                extras.insert(PowerAssertion::ApplicationNameKey, stream.applicationName);
            if (!stream.mediaRole.isEmpty())
                extras.insert(PowerAssertion::MediaRoleKey, stream.mediaRole);
            keyed.append({*assertion, streamKey(stream), extras});
        }
        // Runs for an empty list too; that is how the last stream's time is forgotten once it has
        // gone.
        addAll(result, std::move(keyed), m_streamStarts, now);
    }
    if (inhibitors) {
        QList<Keyed> keyed;
        for (const LogindInhibitor &inhibitor : *inhibitors) {
            const QVariantMap extras{{PowerAssertion::InhibitorWhoKey, inhibitor.who}, {PowerAssertion::InhibitorModeKey, inhibitor.mode}};
            // assertionsForInhibitor sets the type of each assertion it returns, so dereferencing
            // it holds.
            for (const PowerAssertion &assertion : assertionsForInhibitor(inhibitor, processName))
                keyed.append({assertion, inhibitorKey(inhibitor, *assertion.type), extras});
        }
        addAll(result, std::move(keyed), m_inhibitorStarts, now);
    }
    return result;
}

std::optional<PowerAssertion> LinuxPowerAssertionSource::assertionForStream(const AudioStream &stream, const ProcessNameLookup &processName)
{
    if (!stream.pid)
        return std::nullopt;
    const bool capture = stream.direction == AudioStream::Direction::Capture;
    PowerAssertion assertion;
    assertion.pid = *stream.pid;
    assertion.type = PowerAssertion::PreventUserIdleSystemSleep;
    assertion.level = stream.isActive() ? PowerAssertion::LevelOn : PowerAssertion::LevelOff;
    QString what;
    // Direction is tested first, so monitorCapture matters only for captures.
    if (!capture) {
        what = QStringLiteral("Audio output");
        assertion.resources = QStringList{PowerAssertion::AudioOutResource};
    } else if (stream.monitorCapture) {
        what = QStringLiteral("Audio monitor capture");
        assertion.resources = QStringList{PowerAssertion::AudioMonitorResource};
    } else {
        what = QStringLiteral("Audio input");
        assertion.resources = QStringList{PowerAssertion::AudioInResource};
    }
    // A playback stream of "Player" is named "Audio output: Player"; without an application name
    // it is just "Audio output".
    assertion.name = stream.applicationName.isEmpty() ? what : what + QStringLiteral(": ") + stream.applicationName;
    // The binary reported by the client wins; the lookup by pid is only the fallback, and if it
    // finds nothing the name stays absent.
    if (!stream.processBinary.isEmpty())
        assertion.processName = stream.processBinary;
    else if (processName)
        assertion.processName = processName(*stream.pid);
    return assertion;
}

QList<PowerAssertion> LinuxPowerAssertionSource::assertionsForInhibitor(const LogindInhibitor &inhibitor,
                                                                        const ProcessNameLookup &processName)
{
    QList<PowerAssertion> assertions;
    if (inhibitor.pid == 0)
        return assertions;
    // Here the lookup wins, and who, a text the lock's holder chose, only fills in when the lookup
    // gives nothing.
    std::optional<QString> name = processName ? processName(inhibitor.pid) : std::nullopt;
    if (!name && !inhibitor.who.isEmpty())
        name = inhibitor.who;
    // Types already emitted, so a kind listed twice counts once: "sleep:shutdown:idle:sleep" gives
    // PreventSystemSleep, skips shutdown, gives PreventUserIdleSystemSleep and skips the second
    // sleep.
    QStringList seen;
    for (const QString &kind : inhibitor.whatList()) {
        QString type;
        if (kind == QLatin1String("idle"))
            type = PowerAssertion::PreventUserIdleSystemSleep;
        else if (kind == QLatin1String("sleep"))
            type = PowerAssertion::PreventSystemSleep;
        if (type.isEmpty() || seen.contains(type))
            continue;
        seen.append(type);
        PowerAssertion assertion;
        assertion.pid = inhibitor.pid;
        assertion.type = type;
        assertion.name = inhibitor.why;
        assertion.level = inhibitor.blocks() ? PowerAssertion::LevelOn : PowerAssertion::LevelOff;
        assertion.processName = name;
        assertions.append(assertion);
    }
    return assertions;
}

std::optional<QString> LinuxPowerAssertionSource::processName(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // Also fails when the process has ended since it was listed; the caller then goes on without
    // this name.
    if (!comm.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel cuts an ordinary process's command name to 15 bytes, so a long program name
    // arrives shortened; trimmed drops the newline after it.
    const QString name = QString::fromUtf8(comm.read(64)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace Platform
