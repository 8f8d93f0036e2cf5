#pragma once

#include <QString>

#include <optional>

namespace Platform {

// One stream of the sound server: a capture (recording) or a playback stream of a client.
struct AudioStream {
    enum class Direction { Capture, Playback };

    Direction direction = Direction::Playback;
    quint32 index = 0;
    // The client's process as the client reports it (the stream's own property, else its client's).
    std::optional<qint64> pid;
    QString applicationName;
    QString processBinary;
    QString mediaRole;
    // Paused by its client or the server.
    bool corked = false;
    // Connected to a device; a stream the session manager has not linked yet carries no sound.
    bool linked = true;
    // A capture of a sink's monitor rather than of a source such as a microphone.
    bool monitorCapture = false;

    bool isActive() const { return !corked && linked; }

    friend bool operator==(const AudioStream &, const AudioStream &) = default;
};

} // namespace Platform
