// The other process of the power-management tests.
//
//   PowerTestPeer audio-call <capture device>   holds one capture and one playback stream on the
//                                               sound server of its environment; prints "ready"
//                                               once both run, and ends when stdin closes.
//   PowerTestPeer login-manager <mode> [fixture] serves ListInhibitors as org.freedesktop.login1
//                                               on the session bus; mode "fixture" answers the
//                                               inhibitors of the JSON fixture, "silent" never
//                                               answers, "wrong-signature" answers a string.
#include "Platform/PowerManagement/LogindInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

using Platform::LogindInhibitor;

namespace {

int holdAudioCall(const char *captureDevice)
{
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, 8000, 1};
    int error = 0;
    pa_simple *capture = pa_simple_new(nullptr, "PowerTestPeer", PA_STREAM_RECORD, captureDevice, "capture", &sampleFormat, nullptr,
                                       nullptr, &error);
    if (!capture) {
        std::fprintf(stderr, "capture stream: %s\n", pa_strerror(error));
        return 1;
    }
    pa_simple *playback = pa_simple_new(nullptr, "PowerTestPeer", PA_STREAM_PLAYBACK, nullptr, "playback", &sampleFormat, nullptr, nullptr,
                                        &error);
    if (!playback) {
        std::fprintf(stderr, "playback stream: %s\n", pa_strerror(error));
        pa_simple_free(capture);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::atomic<bool> stop{false};
    std::thread reader([&] {
        char buffer[320];
        int e = 0;
        while (!stop && pa_simple_read(capture, buffer, sizeof buffer, &e) >= 0) { }
    });
    std::thread writer([&] {
        const char silence[320] = {};
        int e = 0;
        while (!stop && pa_simple_write(playback, silence, sizeof silence, &e) >= 0) { }
    });
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) { }
    stop = true;
    reader.join();
    writer.join();
    pa_simple_free(capture);
    pa_simple_free(playback);
    return 0;
}

class FakeLoginManager : public QDBusVirtualObject {
public:
    FakeLoginManager(QString mode, QList<LogindInhibitor> inhibitors) : m_mode(std::move(mode)), m_inhibitors(std::move(inhibitors)) { }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("ListInhibitors"))
            return false;
        if (m_mode == QLatin1String("silent"))
            return true;
        QDBusMessage reply = message.createReply();
        if (m_mode == QLatin1String("wrong-signature"))
            reply << QStringLiteral("not a list");
        else
            reply << QVariant::fromValue(m_inhibitors);
        connection.send(reply);
        return true;
    }

private:
    QString m_mode;
    QList<LogindInhibitor> m_inhibitors;
};

QList<LogindInhibitor> readInhibitors(const QString &path)
{
    QFile file(path);
    QList<LogindInhibitor> inhibitors;
    if (!file.open(QIODevice::ReadOnly))
        return inhibitors;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = value.toObject();
        inhibitors.append({o.value(QStringLiteral("what")).toString(), o.value(QStringLiteral("who")).toString(),
                           o.value(QStringLiteral("why")).toString(), o.value(QStringLiteral("mode")).toString(),
                           quint32(o.value(QStringLiteral("uid")).toInteger()), quint32(o.value(QStringLiteral("pid")).toInteger())});
    }
    return inhibitors;
}

int serveLoginManager(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<LogindInhibitor>();
    qDBusRegisterMetaType<QList<LogindInhibitor>>();
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("fixture");
    const QList<LogindInhibitor> inhibitors = argc > 3 ? readInhibitors(QString::fromLocal8Bit(argv[3])) : QList<LogindInhibitor>{};
    FakeLoginManager manager(mode, inhibitors);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &manager)
        || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "cannot serve org.freedesktop.login1\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            app.quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "audio-call") == 0)
        return holdAudioCall(argv[2]);
    if (argc >= 2 && qstrcmp(argv[1], "login-manager") == 0)
        return serveLoginManager(argc, argv);
    std::fprintf(stderr, "usage: PowerTestPeer audio-call <device> | login-manager <mode> [fixture]\n");
    return 2;
}
