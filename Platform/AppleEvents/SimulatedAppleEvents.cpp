#include "Platform/AppleEvents/SimulatedAppleEvents.h"

#include <algorithm>

namespace Platform {

SimulatedAppleEvents::SimulatedAppleEvents() = default;

SimulatedAppleEvents::~SimulatedAppleEvents()
{
    if (m_installed)
        AppleEventBridge::setShared(nullptr);
    // A check blocked in a hold still uses this object: let it finish first.
    std::unique_lock lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_activeChecks == 0; });
}

SimulatedScriptableApplication &SimulatedAppleEvents::addApplication(qint32 processIdentifier, const QString &bundleIdentifier)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_applications, [&](const auto &app) { return app->processIdentifier() == processIdentifier; });
    m_applications.push_back(std::make_shared<SimulatedScriptableApplication>(processIdentifier, bundleIdentifier));
    return *m_applications.back();
}

SimulatedScriptableApplication *SimulatedAppleEvents::application(qint32 processIdentifier) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &app : m_applications)
        if (app->processIdentifier() == processIdentifier)
            return app.get();
    return nullptr;
}

void SimulatedAppleEvents::removeApplication(qint32 processIdentifier)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_applications, [&](const auto &app) { return app->processIdentifier() == processIdentifier; });
}

void SimulatedAppleEvents::install()
{
    AppleEventBridge::setShared(this);
    m_installed = true;
}

std::shared_ptr<SimulatedScriptableApplication> SimulatedAppleEvents::find(const AppleEventTarget &target) const
{
    std::lock_guard lock(m_mutex);
    if (target.addressesProcess()) {
        for (const auto &app : m_applications)
            if (app->processIdentifier() == target.processIdentifier())
                return app;
        return nullptr;
    }
    if (target.bundleIdentifier().isEmpty())
        return nullptr;
    std::shared_ptr<SimulatedScriptableApplication> stopped;
    for (const auto &app : m_applications) {
        if (app->bundleIdentifier() != target.bundleIdentifier())
            continue;
        if (app->isRunning())
            return app;
        if (!stopped)
            stopped = app;
    }
    return stopped;
}

bool SimulatedAppleEvents::isRunning(const AppleEventTarget &target) const
{
    const auto app = find(target);
    return app && app->isRunning();
}

AppleEventResult SimulatedAppleEvents::send(const AppleEvent &event, Milliseconds timeout)
{
    if (timeout <= Milliseconds(0))
        timeout = defaultTimeout;
    Milliseconds elapsed{0};
    AppleEventResult result = AppleEventResult::failure(AppleEventError::procNotFound);
    if (const auto app = find(event.target))
        result = app->handle(event, timeout, elapsed);

    SentEvent entry{event.target, event.eventClass, event.eventID, {}, event.parameters, timeout, result};
    if (const auto direct = event.directParameter()) {
        const auto specifier = direct->toSpecifier();
        entry.specifierText = specifier ? specifier->canonicalText() : direct->canonicalText();
    }
    std::lock_guard lock(m_mutex);
    m_sent.append(entry);
    m_waited += elapsed;
    return result;
}

OSStatus SimulatedAppleEvents::determinePermissionToAutomate(const AppleEventTarget &target, FourCharCode eventClass, FourCharCode eventID,
                                                             bool askUserIfNeeded)
{
    {
        std::unique_lock lock(m_mutex);
        ++m_activeChecks;
        if (m_holding) {
            ++m_held;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_holding; });
            --m_held;
        }
    }
    OSStatus status = AppleEventError::paramErr;
    if (target.isValid()) {
        const auto app = find(target);
        status = app && app->isRunning() ? app->permissionStatus() : AppleEventError::procNotFound;
    }
    std::lock_guard lock(m_mutex);
    m_checks.append({target, eventClass, eventID, askUserIfNeeded, status});
    --m_activeChecks;
    m_changed.notify_all();
    return status;
}

QList<SimulatedAppleEvents::SentEvent> SimulatedAppleEvents::sentEvents() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

int SimulatedAppleEvents::sentCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sent.size());
}

QStringList SimulatedAppleEvents::sentSpecifiers() const
{
    std::lock_guard lock(m_mutex);
    QStringList texts;
    for (const SentEvent &event : m_sent)
        texts.append(event.specifierText);
    return texts;
}

Milliseconds SimulatedAppleEvents::simulatedWaitTime() const
{
    std::lock_guard lock(m_mutex);
    return m_waited;
}

void SimulatedAppleEvents::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_sent.clear();
    m_checks.clear();
    m_waited = Milliseconds(0);
}

QList<SimulatedAppleEvents::PermissionCheck> SimulatedAppleEvents::permissionChecks() const
{
    std::lock_guard lock(m_mutex);
    return m_checks;
}

int SimulatedAppleEvents::permissionCheckCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_checks.size());
}

void SimulatedAppleEvents::holdPermissionChecks()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void SimulatedAppleEvents::releasePermissionChecks()
{
    std::lock_guard lock(m_mutex);
    m_holding = false;
    m_changed.notify_all();
}

int SimulatedAppleEvents::heldPermissionCheckCount() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

} // namespace Platform
