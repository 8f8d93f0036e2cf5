#pragma once

#include "Platform/AppleEvents/AppleEventBridge.h"
#include "Platform/AppleEvents/SimulatedScriptableApplication.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace Platform {

// The bridge of tests: a world of simulated scriptable applications. Every event sent is logged
// (also those to targets that do not run), so tests can assert what was asked, in which order, and
// that nothing was sent at all. No event waits for real: a time-out is answered at once and only
// counted in simulatedWaitTime().
//
// Permission checks answer each application's permission status (procNotFound for a target that
// is not running) and are logged. holdPermissionChecks() makes them block, on whatever thread
// they run, until releasePermissionChecks(), for tests of callers that bound their wait.
class SimulatedAppleEvents final : public AppleEventBridge {
public:
    struct SentEvent {
        AppleEventTarget target;
        FourCharCode eventClass;
        FourCharCode eventID;
        // Canonical text of the direct parameter when it is a specifier; its plain canonical text
        // when it is another value; empty without one.
        QString specifierText;
        AEDescriptor parameters;
        Milliseconds timeout{0};
        AppleEventResult result;
    };
    struct PermissionCheck {
        AppleEventTarget target;
        FourCharCode eventClass;
        FourCharCode eventID;
        bool askUserIfNeeded = false;
        OSStatus result = AppleEventError::noErr;
    };

    SimulatedAppleEvents();
    ~SimulatedAppleEvents() override;

    // Registers a running application; a second one with the same process identifier replaces
    // the first. The reference stays valid until removeApplication() or the end of this object.
    SimulatedScriptableApplication &addApplication(qint32 processIdentifier, const QString &bundleIdentifier);
    SimulatedScriptableApplication *application(qint32 processIdentifier) const;
    void removeApplication(qint32 processIdentifier);

    // Installs this bridge as the shared one until it is destroyed.
    void install();

    bool isRunning(const AppleEventTarget &target) const override;
    AppleEventResult send(const AppleEvent &event, Milliseconds timeout) override;
    OSStatus determinePermissionToAutomate(const AppleEventTarget &target, FourCharCode eventClass, FourCharCode eventID,
                                           bool askUserIfNeeded) override;

    QList<SentEvent> sentEvents() const;
    int sentCount() const;
    // The specifier texts of the events sent, in order.
    QStringList sentSpecifiers() const;
    // Time the sent events would have waited for their replies, in total.
    Milliseconds simulatedWaitTime() const;
    void clearLog();

    QList<PermissionCheck> permissionChecks() const;
    int permissionCheckCount() const;
    void holdPermissionChecks();
    void releasePermissionChecks();
    // Checks that are blocked in a hold right now.
    int heldPermissionCheckCount() const;

private:
    std::shared_ptr<SimulatedScriptableApplication> find(const AppleEventTarget &target) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<SimulatedScriptableApplication>> m_applications;
    QList<SentEvent> m_sent;
    Milliseconds m_waited{0};
    QList<PermissionCheck> m_checks;
    bool m_holding = false;
    int m_held = 0;
    int m_activeChecks = 0;
    bool m_installed = false;
};

} // namespace Platform
