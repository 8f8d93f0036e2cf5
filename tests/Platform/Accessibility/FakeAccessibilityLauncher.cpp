/*
 * Exports one QObject with two D-Bus adaptors on a session bus connection of its own, under the
 * accessibility launcher's name. Bus calls reach the adaptors in a worker thread while the test
 * calls the getters from its own. Both sides share one State through a shared_ptr, and after
 * construction its mutex is held for each access. The constructor fills the state before anything
 * is exported, and the destructor leaves the bus before it ends the thread.
 */
#include "Platform/Accessibility/FakeAccessibilityLauncher.h"

#include <atomic>

namespace {

const QString connectionBaseName = QStringLiteral("fake-a11y-launcher-%1");
const QString path = QStringLiteral("/org/a11y/bus");

QString nextConnectionName()
{
    // connectToBus hands back the existing connection when a name is in use, so the counter gives
    // each launcher its own: fake-a11y-launcher-0, then -1.
    static std::atomic<int> counter{0};
    return connectionBaseName.arg(counter++);
}

} // namespace

FakeA11yBusAdaptor::FakeA11yBusAdaptor(QObject *parent, std::shared_ptr<FakeAccessibilityLauncher::State> state)
    : QDBusAbstractAdaptor(parent), m_state(std::move(state))
{
}

QString FakeA11yBusAdaptor::GetAddress()
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->address;
}

FakeA11yStatusAdaptor::FakeA11yStatusAdaptor(QObject *parent, std::shared_ptr<FakeAccessibilityLauncher::State> state)
    : QDBusAbstractAdaptor(parent), m_state(std::move(state))
{
}

bool FakeA11yStatusAdaptor::isEnabled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->isEnabled;
}

void FakeA11yStatusAdaptor::setIsEnabled(bool enabled)
{
    QMutexLocker lock(&m_state->mutex);
    // Counts the write even when the value stays the same, so a needless write shows too.
    ++m_state->isEnabledWrites;
    m_state->isEnabled = enabled;
}

bool FakeA11yStatusAdaptor::screenReaderEnabled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->screenReaderEnabled;
}

void FakeA11yStatusAdaptor::setScreenReaderEnabled(bool enabled)
{
    QMutexLocker lock(&m_state->mutex);
    ++m_state->screenReaderWrites;
    m_state->screenReaderEnabled = enabled;
}

FakeAccessibilityLauncher::FakeAccessibilityLauncher(Options options)
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, nextConnectionName())), m_state(std::make_shared<State>()),
      m_object(std::make_unique<QObject>())
{
    m_state->isEnabled = options.isEnabled;
    m_state->screenReaderEnabled = options.screenReaderEnabled;
    m_state->address = options.address;
    // ExportAdaptors exports the adaptors that are children of the object, which also owns them;
    // they move to the thread along with it.
    new FakeA11yBusAdaptor(m_object.get(), m_state);
    if (options.malformed)
        new FakeMalformedA11yStatusAdaptor(m_object.get());
    else
        new FakeA11yStatusAdaptor(m_object.get(), m_state);
    m_thread.start();
    m_object->moveToThread(&m_thread);
    // The object is registered before the name, so a client that sees the name finds the object
    // behind it. A failing step skips the later ones.
    m_registered = m_connection.isConnected() && m_connection.registerObject(path, m_object.get(), QDBusConnection::ExportAdaptors)
                   && m_connection.registerService(QStringLiteral("org.a11y.Bus"));
}

FakeAccessibilityLauncher::~FakeAccessibilityLauncher()
{
    const QString name = m_connection.name();
    m_connection.unregisterService(QStringLiteral("org.a11y.Bus"));
    m_connection.unregisterObject(path);
    QDBusConnection::disconnectFromBus(name);
    m_object.release()->deleteLater(); // deleted in its own thread as that thread ends
    m_thread.quit();
    // A QThread must not be destroyed while it runs, so wait for its end before the members go.
    m_thread.wait();
}

bool FakeAccessibilityLauncher::isEnabled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->isEnabled;
}

int FakeAccessibilityLauncher::isEnabledWrites() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->isEnabledWrites;
}

int FakeAccessibilityLauncher::screenReaderWrites() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->screenReaderWrites;
}
