#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/AudioStream.h"

#include <QList>
#include <QString>

#include <optional>

namespace Platform {

// Reads the capture and playback streams of a PulseAudio server, or of PipeWire through its
// PulseAudio server. Each read opens its own connection on a private main loop and closes it
// again, so it is safe from any thread and never sees a connection the server dropped. The server
// is never started on demand.
class PulseAudioStreamReader {
public:
    struct Options {
        // A server address ("unix:/run/user/1000/pulse/native"); empty: PULSE_SERVER, else the
        // user's runtime folder.
        QString server;
        // The whole read (connecting included) gives up after this long. libpulse itself would
        // wait 30 s for a server that stopped answering.
        Milliseconds deadline{500};
    };

    PulseAudioStreamReader();
    explicit PulseAudioStreamReader(Options options);

    // The streams in the server's order, captures first. Nothing when the server cannot be
    // reached, fails or does not answer in time; then error (when given) says why. Logs nothing,
    // as a missing server is common and the caller reads once a second.
    std::optional<QList<AudioStream>> readStreams(QString *error = nullptr) const;

    const Options &options() const { return m_options; }

private:
    Options m_options;
};

} // namespace Platform
