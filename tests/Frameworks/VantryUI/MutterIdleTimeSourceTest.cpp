// Mutter's idle monitor as the idle source, against a stand-in on the test's own session bus.
#include "Frameworks/VantryUI/MutterIdleTimeSource.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <atomic>
#include <memory>

using VantryUI::MutterIdleTimeSource;

// The monitor's object, answered on a thread of its own so that the source's blocking call from
// the test's thread gets through.
class FakeIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    std::atomic<qulonglong> idle{0};

public Q_SLOTS:
    qulonglong GetIdletime() { return idle; }
};

// An older or foreign monitor that answers the wrong type.
class OddIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public Q_SLOTS:
    QString GetIdletime() { return QStringLiteral("soon"); }
};

namespace {

class Served {
public:
    explicit Served(QObject *object) : m_object(object)
    {
        m_thread.start();
        m_object->moveToThread(&m_thread);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("monitor")));
        m_bus->registerObject(MutterIdleTimeSource::objectPath, m_object.get(), QDBusConnection::ExportAllSlots);
        m_bus->registerService(MutterIdleTimeSource::serviceName);
    }
    ~Served()
    {
        m_bus->unregisterService(MutterIdleTimeSource::serviceName);
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("monitor"));
        m_thread.quit();
        m_thread.wait();
    }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_object;
    std::unique_ptr<QDBusConnection> m_bus;
};

TEST(MutterIdleTimeSourceTest, TheMonitorsMillisecondsAreTheIdleTime)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    auto *monitor = new FakeIdleMonitor;
    Served served(monitor);
    MutterIdleTimeSource source;
    for (const qulonglong idle : {qulonglong(0), qulonglong(1234), qulonglong(3'600'000)}) {
        monitor->idle = idle;
        const auto answer = source.idleTime();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->count(), qint64(idle));
    }
}

TEST(MutterIdleTimeSourceTest, WithoutAMonitorOrWithAStrangeAnswerTheIdleTimeIsUnknown)
{
    MutterIdleTimeSource source;
    EXPECT_FALSE(source.idleTime()) << "no monitor on the bus";
    Served served(new OddIdleMonitor);
    EXPECT_FALSE(source.idleTime()) << "a text is no idle time";
    MutterIdleTimeSource unconnected(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(unconnected.idleTime());
}

} // namespace

#include "MutterIdleTimeSourceTest.moc"
