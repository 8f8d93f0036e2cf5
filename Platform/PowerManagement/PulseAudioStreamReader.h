#pragma once

#include "Platform/Foundation/Scheduler.h"
#include "Platform/PowerManagement/AudioStream.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

// Reads the capture and playback streams of a PulseAudio server, or of PipeWire through its
// PulseAudio server. One connection on a private main loop is kept from read to read, and the
// server announces on it what changes: a read without news answers from the last lists at the
// cost of one poll, and the lists are read again at the latest after relistInterval. A
// connection that fails, or whose answer does not come in time, is dropped, and the server is
// asked again only after a pause that doubles from firstReconnectDelay to lastReconnectDelay
// (on the scheduler's clock), so a missing server costs no system call on most reads. Reads are
// serialised, so it is safe from any thread. The server is never started on demand.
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

    static constexpr Milliseconds firstReconnectDelay{1000};
    static constexpr Milliseconds lastReconnectDelay{60000};
    static constexpr Milliseconds relistInterval{10000};

    PulseAudioStreamReader();
    explicit PulseAudioStreamReader(Options options);
    ~PulseAudioStreamReader();
    PulseAudioStreamReader(const PulseAudioStreamReader &) = delete;
    PulseAudioStreamReader &operator=(const PulseAudioStreamReader &) = delete;

    // The streams in the server's order, captures first. Nothing when the server cannot be
    // reached, fails or does not answer in time; then error (when given) says why. Logs nothing,
    // as a missing server is common and the caller reads once a second.
    std::optional<QList<AudioStream>> readStreams(QString *error = nullptr) const;

    const Options &options() const { return m_options; }
    // How many connections were opened so far; for tests and diagnostics.
    int connectionsOpened() const;
    // How many reads asked the server for its lists (the others answered from the last ones).
    int listReads() const;

private:
    struct State;
    Options m_options;
    std::unique_ptr<State> d;
};

} // namespace Platform
