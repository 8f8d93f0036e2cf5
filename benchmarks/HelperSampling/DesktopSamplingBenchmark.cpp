// One sample of the tracker under the Wayland backends that answer from what the desktop told them
// last: the GNOME Shell extension's message, and the accessibility bus's active frame. The
// desktop's side is played on a session bus by objects of this program (on a thread of their
// own), so the figure is the tracker's cost per sample. Run it on a bus of its own:
//   scripts/with-session --dbus -- build/release/benchmarks/DesktopSamplingBenchmark
#include "VantryHelper/Sampling/VQInfoExtractor.h"

#include "Platform/WindowServer/AtSpiWindowServer.h"
#include "Platform/WindowServer/GnomeShellExtension.h"
#include "Platform/WindowServer/GnomeShellWindowServer.h"
#include "Platform/WindowServer/WindowServer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

const QString title = QStringLiteral("Quarterly report \u2014 Edited");

// Answers every call on a connection and thread of its own through one function.
class Peer : public QDBusVirtualObject {
public:
    using Handler = std::function<bool(const QDBusMessage &, QDBusMessage *reply)>;

    Peer(const QString &name, Handler handler) : m_name(name), m_handler(std::move(handler))
    {
        m_thread.start();
        moveToThread(&m_thread);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name));
        m_bus->registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath);
    }
    ~Peer() override
    {
        m_bus->unregisterObject(QStringLiteral("/"));
        m_bus.reset();
        QDBusConnection::disconnectFromBus(m_name);
        m_thread.quit();
        m_thread.wait();
    }
    QDBusConnection &bus() { return *m_bus; }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply = message.createReply();
        if (!m_handler(message, &reply))
            return false;
        connection.send(reply);
        return true;
    }

private:
    QString m_name;
    Handler m_handler;
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_bus;
};

QVariantMap frontWindow()
{
    return {{QStringLiteral("id"), 7u},
            {QStringLiteral("title"), title},
            {QStringLiteral("gtk-application-id"), QStringLiteral("org.example.Editor")},
            {QStringLiteral("wm-class"), QStringLiteral("org.example.Editor")},
            {QStringLiteral("pid"), int(QCoreApplication::applicationPid())},
            {QStringLiteral("window-type"), 0u},
            {QStringLiteral("on-screen"), true},
            {QStringLiteral("serial"), quint64(1)}};
}

void sampleOnce(benchmark::State &state)
{
    auto activity = VQInfoExtractor::currentActivity();
    // The sampler's clean-up takes the "Edited" off.
    if (!activity || activity->details().windowTitle() != QStringLiteral("Quarterly report")) {
        state.SkipWithError("no activity with the window's title");
        return;
    }
    VQInfoExtractor::callInfoExtractorForActivity(*activity);
    benchmark::DoNotOptimize(activity);
}

void sampleWith(benchmark::State &state, Platform::WindowServerBackend &backend)
{
    VQInfoExtractor::resetForTesting();
    // Accessibility unavailable: the title comes from the window server, the backend under test.
    VQInfoExtractor::setAccessibilityPermissionCheck([] { return false; });
    Platform::WindowServer::setBackend(&backend);
    VQInfoExtractor::registerAll();
    for (auto _ : state)
        sampleOnce(state);
    Platform::WindowServer::setBackend(nullptr);
    VQInfoExtractor::resetForTesting();
}

void BM_SampleGnomeShellExtension(benchmark::State &state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under scripts/with-session --dbus)");
        return;
    }
    Peer shell(QStringLiteral("shell"), [](const QDBusMessage &message, QDBusMessage *reply) {
        if (message.member() != QLatin1String("Get"))
            return false;
        *reply << frontWindow();
        return true;
    });
    shell.bus().interface()->registerService(Platform::GnomeShellExtension::shellBusName);
    shell.bus().interface()->registerService(Platform::GnomeShellExtension::busName);
    Platform::GnomeShellWindowServer backend;
    if (!backend.frontmost()) {
        state.SkipWithError("the stand-in extension gave no window");
        return;
    }
    sampleWith(state, backend);
}
BENCHMARK(BM_SampleGnomeShellExtension)->Unit(benchmark::kMicrosecond);

void BM_SampleAtSpiActiveFrame(benchmark::State &state)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        state.SkipWithError("no session bus (run under scripts/with-session --dbus)");
        return;
    }
    // The session bus serves as the accessibility bus, with one GTK application.
    qputenv("AT_SPI_BUS_ADDRESS", qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    const QString root = QStringLiteral("/org/a11y/atspi/accessible/root");
    const QString frame = QStringLiteral("/org/a11y/atspi/accessible/1");
    Peer application(QStringLiteral("application"), [&](const QDBusMessage &message, QDBusMessage *reply) {
        if (message.member() != QLatin1String("Get"))
            return false;
        const QString property = message.arguments().value(1).toString();
        const QString value = property == QLatin1String("ToolkitName") ? QStringLiteral("GTK")
                              : message.path() == root                 ? QStringLiteral("org.example.Editor")
                                                                       : title;
        *reply << QVariant::fromValue(QDBusVariant(value));
        return true;
    });
    // The registry takes listeners and lists no application, so the start's scan finds nothing:
    // the application's own announcement makes its frame the active one.
    Peer registry(QStringLiteral("registry"),
                  [](const QDBusMessage &message, QDBusMessage *) { return message.member() == QLatin1String("RegisterEvent"); });
    registry.bus().interface()->registerService(QStringLiteral("org.a11y.atspi.Registry"));
    Platform::AtSpiWindowServer backend;
    QDBusMessage activate = QDBusMessage::createSignal(frame, QStringLiteral("org.a11y.atspi.Event.Window"), QStringLiteral("Activate"));
    activate << QString() << 0 << 0 << QVariant::fromValue(QDBusVariant(title)) << QVariantMap();
    application.bus().send(activate);
    for (int i = 0; i < 500 && !backend.frontmost(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    if (!backend.frontmost()) {
        state.SkipWithError("the stand-in application's frame did not become active");
        return;
    }
    sampleWith(state, backend);
    state.counters["scans"] = backend.scanCount();
}
BENCHMARK(BM_SampleAtSpiActiveFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, home.path().toUtf8() + '/' + variable);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
