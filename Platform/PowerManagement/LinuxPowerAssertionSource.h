#pragma once

#include "Platform/PowerManagement/AssertionStartTracker.h"
#include "Platform/PowerManagement/AudioStream.h"
#include "Platform/PowerManagement/LogindInhibitor.h"
#include "Platform/PowerManagement/LogindInhibitorReader.h"
#include "Platform/PowerManagement/PowerAssertionSource.h"
#include "Platform/PowerManagement/PulseAudioStreamReader.h"

#include <QMutex>

#include <functional>

namespace Platform {

// The assertions of a Linux session, from two places:
// - every capture stream of the sound server is an audio-input assertion and every playback
//   stream an audio-output assertion of the stream's process (type PreventUserIdleSystemSleep,
//   resources "audio-in" / "audio-out"; a capture of a monitor has "audio-monitor"); a paused or
//   unlinked stream has level 0, a stream that reports no process is left out;
// - every inhibitor lock of the login manager gives one assertion of its process per kind it
//   inhibits: "idle" PreventUserIdleSystemSleep, "sleep" PreventSystemSleep (other kinds have no
//   counterpart); the name is the lock's reason, the level 255 for "block" and 0 for "delay".
// Start dates are when this source first saw the stream in its current state (playing or paused)
// or the lock (Scheduler::shared().now()), so a stream that was paused for hours and starts
// again is young.
// Answers nothing only when neither place could be read. A place that becomes unreadable, or
// readable again, is logged once, not at every snapshot.
class LinuxPowerAssertionSource : public PowerAssertionSource {
public:
    struct Options {
        PulseAudioStreamReader::Options audio;
        LogindInhibitorReader::Options inhibitors;
        bool readAudio = true;
        bool readInhibitors = true;
        // Test seams: read the streams or locks from here instead of the servers.
        std::function<std::optional<QList<AudioStream>>(QString *error)> audioReader;
        std::function<std::optional<QList<LogindInhibitor>>(QString *error)> inhibitorReader;
    };

    LinuxPowerAssertionSource();
    explicit LinuxPowerAssertionSource(Options options);

    std::optional<AssertionDictionariesByProcess> copyAssertionDictionariesByProcess() override;

    // The mapping, on its own. processName answers a process's name, or nothing.
    using ProcessNameLookup = std::function<std::optional<QString>(qint64 pid)>;
    static std::optional<PowerAssertion> assertionForStream(const AudioStream &stream, const ProcessNameLookup &processName);
    static QList<PowerAssertion> assertionsForInhibitor(const LogindInhibitor &inhibitor, const ProcessNameLookup &processName);
    // The name of a running process from /proc (its command name), or nothing.
    static std::optional<QString> processName(qint64 pid);

private:
    Options m_options;
    PulseAudioStreamReader m_audio;
    LogindInhibitorReader m_inhibitors;
    AssertionStartTracker m_streamStarts;
    AssertionStartTracker m_inhibitorStarts;
    QMutex m_stateMutex;
    std::optional<bool> m_audioReadable;
    std::optional<bool> m_inhibitorsReadable;
};

} // namespace Platform
