#include "Platform/AppleEvents/SimulatedScriptableApplication.h"

#include "Platform/AppleEvents/AppleEventCodes.h"

namespace Platform {

SimulatedScriptableApplication::SimulatedScriptableApplication(qint32 processIdentifier, QString bundleIdentifier)
    : m_pid(processIdentifier), m_bundleIdentifier(std::move(bundleIdentifier))
{
}

bool SimulatedScriptableApplication::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

void SimulatedScriptableApplication::setRunning(bool running)
{
    std::lock_guard lock(m_mutex);
    m_running = running;
}

void SimulatedScriptableApplication::answer(const ObjectSpecifier &specifier, const AEDescriptor &value)
{
    answer(specifier.canonicalText(), value);
}

void SimulatedScriptableApplication::answer(const QString &canonicalSpecifier, const AEDescriptor &value)
{
    std::lock_guard lock(m_mutex);
    m_answers.insert(canonicalSpecifier, AppleEventResult::reply(value));
}

void SimulatedScriptableApplication::fail(const ObjectSpecifier &specifier, OSStatus error)
{
    fail(specifier.canonicalText(), error);
}

void SimulatedScriptableApplication::fail(const QString &canonicalSpecifier, OSStatus error)
{
    std::lock_guard lock(m_mutex);
    m_answers.insert(canonicalSpecifier, AppleEventResult::failure(error));
}

void SimulatedScriptableApplication::forget(const ObjectSpecifier &specifier)
{
    std::lock_guard lock(m_mutex);
    m_answers.remove(specifier.canonicalText());
}

void SimulatedScriptableApplication::setGetHandler(GetHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_getHandler = std::move(handler);
}

void SimulatedScriptableApplication::answerEvent(FourCharCode eventClass, FourCharCode eventID, const AppleEventResult &result)
{
    std::lock_guard lock(m_mutex);
    m_eventAnswers[{eventClass.value(), eventID.value()}] = result;
}

void SimulatedScriptableApplication::setEventHandler(FourCharCode eventClass, FourCharCode eventID, EventHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_eventHandlers[{eventClass.value(), eventID.value()}] = std::move(handler);
}

void SimulatedScriptableApplication::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimulatedScriptableApplication::setLatency(Milliseconds latency)
{
    std::lock_guard lock(m_mutex);
    m_latency = latency;
}

void SimulatedScriptableApplication::setPermissionStatus(OSStatus status)
{
    std::lock_guard lock(m_mutex);
    m_permission = status;
}

OSStatus SimulatedScriptableApplication::permissionStatus() const
{
    std::lock_guard lock(m_mutex);
    return m_permission;
}

AppleEventResult SimulatedScriptableApplication::handle(const AppleEvent &event, Milliseconds timeout, Milliseconds &elapsed) const
{
    std::unique_lock lock(m_mutex);
    elapsed = Milliseconds(0);
    if (!m_running)
        return AppleEventResult::failure(AppleEventError::procNotFound);
    if (m_silent || m_latency > timeout) {
        elapsed = timeout;
        return AppleEventResult::failure(AppleEventError::errAETimeout);
    }
    elapsed = m_latency;

    const EventKey key{event.eventClass.value(), event.eventID.value()};
    // Handlers run without the lock, so they may configure the application themselves.
    if (event.is(AE::coreSuite, AE::getData)) {
        const auto direct = event.directParameter();
        const auto specifier = direct ? direct->toSpecifier() : std::nullopt;
        if (!specifier)
            return AppleEventResult::failure(AppleEventError::errAEParamMissed);
        const auto fixed = m_answers.constFind(specifier->canonicalText());
        if (fixed != m_answers.constEnd())
            return *fixed;
        if (GetHandler handler = m_getHandler) {
            lock.unlock();
            return handler(*specifier);
        }
        if (auto it = m_eventHandlers.find(key); it != m_eventHandlers.end()) {
            EventHandler handler = it->second;
            lock.unlock();
            return handler(event);
        }
        return AppleEventResult::failure(AppleEventError::errAENoSuchObject);
    }
    if (auto it = m_eventHandlers.find(key); it != m_eventHandlers.end()) {
        EventHandler handler = it->second;
        lock.unlock();
        return handler(event);
    }
    if (auto it = m_eventAnswers.find(key); it != m_eventAnswers.end())
        return it->second;
    return AppleEventResult::failure(AppleEventError::errAEEventNotHandled);
}

} // namespace Platform
