#pragma once

#include "Platform/AppleEvents/AEDescriptor.h"
#include "Platform/AppleEvents/AppleEvent.h"
#include "Platform/AppleEvents/AppleEventError.h"
#include "Platform/AppleEvents/AppleEventResult.h"
#include "Platform/AppleEvents/ObjectSpecifier.h"
#include "Platform/Foundation/Scheduler.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace Platform {

// A scriptable application for tests, registered with SimulatedAppleEvents. It answers get events
// by the canonical text of the specifier asked for (a fixed answer or error per specifier, else a
// handler, else errAENoSuchObject), and other events by class and ID (else errAEEventNotHandled).
// Failures are injected per specifier, per event, or for the whole application (silent: every
// event times out; latency: a reply slower than the event's time-out times out).
//
// Configured from the test's thread; the permission status may be read from any thread.
class SimulatedScriptableApplication {
public:
    using GetHandler = std::function<AppleEventResult(const ObjectSpecifier &specifier)>;
    using EventHandler = std::function<AppleEventResult(const AppleEvent &event)>;

    SimulatedScriptableApplication(qint32 processIdentifier, QString bundleIdentifier);

    qint32 processIdentifier() const { return m_pid; }
    QString bundleIdentifier() const { return m_bundleIdentifier; }

    bool isRunning() const;
    void setRunning(bool running);

    // Get events.
    void answer(const ObjectSpecifier &specifier, const AEDescriptor &value);
    void answer(const QString &canonicalSpecifier, const AEDescriptor &value);
    void fail(const ObjectSpecifier &specifier, OSStatus error);
    void fail(const QString &canonicalSpecifier, OSStatus error);
    void forget(const ObjectSpecifier &specifier);
    void setGetHandler(GetHandler handler);

    // Other events.
    void answerEvent(FourCharCode eventClass, FourCharCode eventID, const AppleEventResult &result);
    void setEventHandler(FourCharCode eventClass, FourCharCode eventID, EventHandler handler);

    // Failure injection.
    void setSilent(bool silent);
    void setLatency(Milliseconds latency);
    // What the permission check answers for this application; noErr unless set.
    void setPermissionStatus(OSStatus status);
    OSStatus permissionStatus() const;

    // Handles one event as the application would. elapsed receives the simulated time the sender
    // waited: the latency, or the whole time-out when it timed out.
    AppleEventResult handle(const AppleEvent &event, Milliseconds timeout, Milliseconds &elapsed) const;

private:
    using EventKey = std::pair<quint32, quint32>;

    qint32 m_pid;
    QString m_bundleIdentifier;
    mutable std::mutex m_mutex;
    bool m_running = true;
    bool m_silent = false;
    Milliseconds m_latency{0};
    OSStatus m_permission = AppleEventError::noErr;
    QHash<QString, AppleEventResult> m_answers;
    GetHandler m_getHandler;
    std::map<EventKey, AppleEventResult> m_eventAnswers;
    std::map<EventKey, EventHandler> m_eventHandlers;
};

} // namespace Platform
