// An application that opted in to get-paths: it serves GetPaths on the session bus the way its
// arguments say, prints "READY <unique name>" and runs until it is stopped.
//
//   --paths <p>...   answer the paths (as)       --text <t>   answer one text (s)
//   --bounds         answer 70 paths, some too long             --wrong      answer an integer
//   --silent         never answer                 --no-object  serve nothing
//   --own <name>     also own a well-known name
//   --slow <ms> <t>  print "ASKED" when asked, answer one text after ms milliseconds
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/info/norvaxel/VantryTracking");
const QString kInterface = QStringLiteral("info.norvaxel.VantryTracking");

QStringList boundedCase()
{
    QStringList paths;
    for (int i = 0; i < 70; ++i) {
        if (i == 3 || i == 7)
            paths.append(QString(4097, QLatin1Char('x')));
        else if (i == 5)
            paths.append(QLatin1Char('/') + QString(4095, QLatin1Char('y')));
        else
            paths.append(QStringLiteral("/p/%1").arg(i));
    }
    return paths;
}

class Tracking final : public QDBusVirtualObject {
public:
    explicit Tracking(QStringList arguments) : m_arguments(std::move(arguments)) { }

    QString introspect(const QString &) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"GetPaths\"/></interface>").arg(kInterface);
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.path() != kPath || message.interface() != kInterface || message.member() != QLatin1String("GetPaths"))
            return false;
        const QString mode = m_arguments.value(0);
        if (mode == QLatin1String("--slow")) {
            std::printf("ASKED\n");
            std::fflush(stdout);
            message.setDelayedReply(true);
            const QDBusMessage reply = message.createReply(m_arguments.value(2));
            QTimer::singleShot(m_arguments.value(1).toInt(), [connection, reply] { QDBusConnection(connection).send(reply); });
            return true;
        }
        if (mode == QLatin1String("--silent")) {
            message.setDelayedReply(true);
            m_unanswered.append(message);
            return true;
        }
        QVariant answer;
        if (mode == QLatin1String("--paths"))
            answer = QStringList(m_arguments.mid(1));
        else if (mode == QLatin1String("--bounds"))
            answer = boundedCase();
        else if (mode == QLatin1String("--text"))
            answer = m_arguments.value(1);
        else
            answer = 42;
        connection.send(message.createReply(answer));
        return true;
    }

private:
    QStringList m_arguments;
    QList<QDBusMessage> m_unanswered;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 2;

    const qsizetype own = arguments.indexOf(QStringLiteral("--own"));
    if (own >= 0 && own + 1 < arguments.size()) {
        if (!bus.registerService(arguments.at(own + 1)))
            return 3;
        arguments.remove(own, 2);
    }
    Tracking tracking(arguments);
    if (arguments.value(0) != QLatin1String("--no-object") && !bus.registerVirtualObject(kPath, &tracking, QDBusConnection::SingleNode))
        return 4;

    std::printf("READY %s\n", qPrintable(bus.baseService()));
    std::fflush(stdout);
    return app.exec();
}
