#include "VantryHelper/CallDetection/PowerManagementAssertions.h"

#include "Frameworks/VantryDatabase/Formatting/StringSanitizing.h"
#include "Frameworks/VantryLegacy/StringTrimming.h"
#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/PowerAssertionSource.h"
#include "VantryHelper/CallDetection/CallDetectionSettings.h"
#include "VantryHelper/CallDetection/ProcessApplicationLookup.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using Platform::PowerAssertion;

std::optional<qint64> integer(const QVariantMap &dictionary, const QString &key)
{
    return Platform::PowerAssertionValue::integer(dictionary, key);
}

std::optional<qint32> int32(const QVariantMap &dictionary, const QString &key)
{
    const std::optional<qint64> value = integer(dictionary, key);
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*value);
}

std::optional<QString> string(const QVariantMap &dictionary, const QString &key)
{
    return Platform::PowerAssertionValue::string(dictionary, key);
}

std::optional<QDateTime> date(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd() || it->typeId() != QMetaType::QDateTime || !it->toDateTime().isValid())
        return std::nullopt;
    return it->toDateTime().toUTC();
}

std::optional<QSet<QString>> stringSet(const QVariantMap &dictionary, const QString &key)
{
    const auto list = Platform::PowerAssertionValue::stringList(dictionary, key);
    if (!list)
        return std::nullopt;
    return QSet<QString>(list->begin(), list->end());
}

QString dateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QString setText(const QSet<QString> &set)
{
    QStringList sorted(set.begin(), set.end());
    sorted.sort();
    QStringList quoted;
    for (const QString &item : sorted)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString pidList(const QSet<qint32> &pids)
{
    QList<qint32> sorted(pids.begin(), pids.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (qint32 pid : sorted)
        texts.append(QString::number(pid));
    return texts.join(QStringLiteral(", "));
}

bool intersects(const QSet<QString> &a, const QSet<QString> &b)
{
    return a.intersects(b);
}

QString orNil(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("(nil)");
}

void writeDump(const PowerManagementAssertions &snapshot, const Platform::AssertionDictionariesByProcess &raw,
               const PowerManagementAssertions::DumpHandler &handler)
{
    handler(QStringLiteral("PowerManagementAssertions.pmAssertionsDictionary:"));
    handler(Platform::PowerAssertionSource::describe(raw));
    handler(QStringLiteral("\n") + snapshot.description());
    handler(QStringLiteral("\nInfo for *all* processes found in the assertions dictionary:\n"));

    QSet<qint64> pids;
    for (auto it = raw.constBegin(); it != raw.constEnd(); ++it) {
        pids.insert(it.key());
        for (const QVariantMap &dictionary : it.value()) {
            if (const auto onBehalf = int32(dictionary, PowerAssertion::OnBehalfOfPidKey))
                pids.insert(*onBehalf);
        }
    }
    QList<qint64> sorted(pids.begin(), pids.end());
    std::sort(sorted.begin(), sorted.end());
    ProcessApplicationLookup &lookup = ProcessApplicationLookup::shared();
    for (qint64 pid : sorted) {
        std::optional<Platform::RunningApplication> application;
        ProcessApplicationLookup::Bundle bundle;
        if (pid >= std::numeric_limits<qint32>::min() && pid <= std::numeric_limits<qint32>::max()) {
            application = lookup.runningApplication(qint32(pid));
            bundle = lookup.enclosingApplicationBundle(qint32(pid));
        }
        std::optional<QString> executable;
        if (application && application->executableURL)
            executable = application->executableURL->toLocalFile();
        handler(QStringLiteral("PID: ") + QString::number(pid));
        handler(QStringLiteral("bundleIdentifier: ") + orNil(application ? application->bundleIdentifier : std::nullopt));
        handler(QStringLiteral("localizedName: ") + orNil(application ? application->localizedName : std::nullopt));
        handler(QStringLiteral("executableURL: ") + orNil(executable));
        handler(QStringLiteral("alternativeBundleIdentifier: ") + orNil(bundle.bundleIdentifier));
        handler(QStringLiteral("alternativeLocalizedName: ") + orNil(bundle.localizedName));
        handler(QString());
    }
}

} // namespace

const QSet<QString> &PowerManagementAssertions::relevantAssertionTypes()
{
    static const QSet<QString> set = {QStringLiteral("PreventUserIdleSystemSleep"), QStringLiteral("PreventUserIdleDisplaySleep")};
    return set;
}

const QSet<QString> &PowerManagementAssertions::audioInResources()
{
    static const QSet<QString> set = {QStringLiteral("audio-in"), QStringLiteral("BuiltInMicrophoneDevice")};
    return set;
}

const QSet<QString> &PowerManagementAssertions::audioOutResources()
{
    static const QSet<QString> set = {QStringLiteral("audio-out"), QStringLiteral("BuiltInSpeakerDevice")};
    return set;
}

PowerManagementAssertions PowerManagementAssertions::take(const DumpHandler &dumpHandler)
{
    const QDateTime now = Platform::Scheduler::shared().now();
    const CallDetectionSettings &settings = CallDetectionSettings::shared();
    const auto answer = Platform::PowerAssertionSource::shared().copyAssertionDictionariesByProcess();
    if (!answer)
        return {};
    const Platform::AssertionDictionariesByProcess &raw = *answer;

    PowerManagementAssertions snapshot;
    for (auto it = raw.constBegin(); it != raw.constEnd(); ++it) {
        if (it.key() < std::numeric_limits<qint32>::min() || it.key() > std::numeric_limits<qint32>::max())
            continue;
        const qint32 listedPid = qint32(it.key());
        for (const QVariantMap &dictionary : it.value()) {
            if (dictionary.isEmpty())
                continue;
            if (integer(dictionary, PowerAssertion::LevelKey) != std::optional<qint64>(255))
                continue;
            const std::optional<QString> type = string(dictionary, PowerAssertion::TypeKey);
            const std::optional<QString> trueType = string(dictionary, PowerAssertion::TrueTypeKey);
            const bool qualifies = (type && relevantAssertionTypes().contains(*type))
                                   || (trueType && relevantAssertionTypes().contains(*trueType));
            if (!qualifies)
                continue;
            const std::optional<QString> name = string(dictionary, PowerAssertion::NameKey);
            if (settings.suppressUSBAudioDevices && name && name->contains(QStringLiteral("USBAudio")))
                continue;

            Assertion assertion;
            assertion.pid = int32(dictionary, PowerAssertion::OnBehalfOfPidKey).value_or(listedPid);
            assertion.processName = string(dictionary, PowerAssertion::ProcessNameKey);
            assertion.type = type;
            assertion.name = name;
            assertion.startedAt = date(dictionary, PowerAssertion::StartDateKey);
            assertion.resourcesUsed = stringSet(dictionary, PowerAssertion::ResourcesKey);
            if (assertion.startedAt && double(assertion.startedAt->msecsTo(now)) / 1000.0 >= settings.maximumPMAssertionAgeSeconds)
                continue;
            snapshot.assertions.append(assertion);

            const QString lowered = name ? name->toLower() : QString();
            if (name && settings.treatWebRTCLikeAudioInAndOutAssertions
                && lowered.contains(QStringLiteral("webrtc has active peerconnections"))) {
                snapshot.pidsOfAppsWithAudioInAssertion.insert(assertion.pid);
                snapshot.pidsOfAppsWithAudioOutAssertion.insert(assertion.pid);
            } else if (name && settings.treatOnACallLikeAudioInAndOutAssertions
                       && (lowered.contains(QStringLiteral("on a call")) || lowered.contains(QStringLiteral("call in progress")))) {
                snapshot.pidsOfAppsWithAudioInAssertion.insert(assertion.pid);
                snapshot.pidsOfAppsWithAudioOutAssertion.insert(assertion.pid);
            } else if (assertion.resourcesUsed) {
                const bool in = intersects(*assertion.resourcesUsed, audioInResources());
                const bool out = intersects(*assertion.resourcesUsed, audioOutResources());
                if (in && out)
                    snapshot.pidsOfAppsWithBothAssertions.insert(assertion.pid);
                else if (in)
                    snapshot.pidsOfAppsWithAudioInAssertion.insert(assertion.pid);
                else if (out)
                    snapshot.pidsOfAppsWithAudioOutAssertion.insert(assertion.pid);
            }
        }
    }

    const QSet<qint32> withIn = snapshot.pidsOfAppsWithAudioInAssertion + snapshot.pidsOfAppsWithBothAssertions;
    const QSet<qint32> withOut = snapshot.pidsOfAppsWithAudioOutAssertion + snapshot.pidsOfAppsWithBothAssertions;
    snapshot.appsWithMeetingRelatedPMAssertions = runningApplications(QSet<qint32>(withIn).intersect(withOut),
                                                                      snapshot.pidsOfAppsWithAudioInAssertion);

    if (dumpHandler) {
        writeDump(snapshot, raw, dumpHandler);
    } else if (settings.dumpRecordedAssertions) {
        writeDump(snapshot, raw, [](const QString &piece) {
            QTextStream out(stdout);
            out << piece << '\n';
        });
    }
    return snapshot;
}

QList<PowerManagementAssertions::PIDAndRunningApplication> PowerManagementAssertions::runningApplications(const QSet<qint32> &pids,
                                                                                                          const QSet<qint32> &audioInPIDs)
{
    // Ascending, so that samples and dumps list the same processes in the same order.
    QList<qint32> sorted(pids.begin(), pids.end());
    std::sort(sorted.begin(), sorted.end());
    ProcessApplicationLookup &lookup = ProcessApplicationLookup::shared();
    QList<PIDAndRunningApplication> result;
    for (qint32 pid : sorted) {
        PIDAndRunningApplication entry;
        entry.pid = pid;
        entry.application = lookup.runningApplication(pid);
        if (entry.application) {
            entry.bundleIdentifier = entry.application->bundleIdentifier;
            if (entry.application->localizedName)
                entry.applicationName = VantryDatabase::removingInvisibleControlCharacters(*entry.application->localizedName);
            if (!entry.bundleIdentifier) {
                const ProcessApplicationLookup::Bundle bundle = lookup.enclosingApplicationBundle(pid);
                entry.bundleIdentifier = bundle.bundleIdentifier;
                if (!entry.application->localizedName)
                    entry.applicationName = bundle.localizedName;
            }
        } else {
            const ProcessApplicationLookup::Bundle bundle = lookup.enclosingApplicationBundle(pid);
            entry.bundleIdentifier = bundle.bundleIdentifier;
            entry.applicationName = bundle.localizedName;
        }
        if (entry.applicationName) {
            entry.applicationName = VantryLegacy::removingSuffixIfPresent(*entry.applicationName, QStringLiteral(" (Renderer)"));
            entry.applicationName = VantryLegacy::removingSuffixIfPresent(*entry.applicationName, QStringLiteral(" Helper"));
        }
        entry.audioInAndOutAssertionsHaveBeenRecordedSeparately = audioInPIDs.contains(pid);
        result.append(entry);
    }
    return result;
}

QString PowerManagementAssertions::Assertion::description() const
{
    QStringList parts{QStringLiteral("pid: ") + QString::number(pid)};
    if (processName)
        parts.append(QStringLiteral("processName: ") + *processName);
    if (type)
        parts.append(QStringLiteral("type: ") + *type);
    if (name)
        parts.append(QStringLiteral("name: ") + *name);
    if (startedAt)
        parts.append(QStringLiteral("startedAt: ") + dateText(*startedAt));
    if (resourcesUsed)
        parts.append(QStringLiteral("resourcesUsed: ") + setText(*resourcesUsed));
    return QStringLiteral("Assertion(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString PowerManagementAssertions::PIDAndRunningApplication::description() const
{
    QStringList parts{QStringLiteral("pid: ") + QString::number(pid)};
    if (applicationName)
        parts.append(QStringLiteral("applicationName: ") + *applicationName);
    if (bundleIdentifier)
        parts.append(QStringLiteral("bundleIdentifier: ") + *bundleIdentifier);
    if (application)
        parts.append(QStringLiteral("application: ") + application->description());
    parts.append(QStringLiteral("audioInAndOutSeparate: ")
                 + (audioInAndOutAssertionsHaveBeenRecordedSeparately ? QStringLiteral("true") : QStringLiteral("false")));
    return QStringLiteral("PIDAndRunningApplication(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString PowerManagementAssertions::description() const
{
    QStringList assertionLines;
    for (const Assertion &assertion : assertions)
        assertionLines.append(QStringLiteral("\t\t") + assertion.description());
    QStringList appLines;
    for (const PIDAndRunningApplication &app : appsWithMeetingRelatedPMAssertions)
        appLines.append(QStringLiteral("\t\t") + app.description());
    return QStringList{
        QStringLiteral("PowerManagementAssertions"),
        QStringLiteral("\tassertions:\n") + assertionLines.join(QLatin1Char('\n')),
        QStringLiteral("\tpidsOfAppsWithAudioOutAssertion: [") + pidList(pidsOfAppsWithAudioOutAssertion) + QLatin1Char(']'),
        QStringLiteral("\tpidsOfAppsWithAudioInAssertion: [") + pidList(pidsOfAppsWithAudioInAssertion) + QLatin1Char(']'),
        QStringLiteral("\tpidsOfAppsWithBothAssertions: [") + pidList(pidsOfAppsWithBothAssertions) + QLatin1Char(']'),
        QStringLiteral("\tappsWithMeetingRelatedPMAssertions:\n") + appLines.join(QLatin1Char('\n')),
    }
        .join(QLatin1Char('\n'));
}
