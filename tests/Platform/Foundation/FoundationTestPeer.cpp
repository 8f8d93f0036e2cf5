// A second process for the cross-process tests of preference domains, notifications and logging.
#include "Platform/Foundation/DistributedNotificationCenter.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PreferenceValue.h"
#include "Platform/Foundation/UserDefaults.h"
#include "SampleDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>

using namespace Platform;

namespace {

Q_LOGGING_CATEGORY(lcPeer, "vantry.test")

void say(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Flushed line by line, because output to a pipe is otherwise held back in blocks and the
    // parent waits for READY while this process is still running.
    std::fflush(stdout);
}

int writeSamples(const QString &domain)
{
    UserDefaults defaults(domain);
    for (const auto &[key, value] : FoundationTest::sampleDefaults())
        if (!defaults.setValue(key, value))
            return 1;
    return 0;
}

int checkSamples(const QString &domain)
{
    UserDefaults defaults(domain);
    int wrong = 0;
    for (const auto &[key, value] : FoundationTest::sampleDefaults()) {
        const auto read = defaults.object(key);
        // The sample is normalized before it is compared, since that is the form a stored value is
        // read back in. The result is used without a check, so each sample must be a value that
        // preferences can hold. The loop goes on after a mismatch, so one run reports them all.
        if (!read || !PreferenceValue::same(*read, *PreferenceValue::normalized(value))) {
            say(QStringLiteral("MISMATCH ") + key);
            ++wrong;
        }
    }
    return wrong == 0 ? 0 : 1;
}

// Writes numbered keys whose value is their number: prefix "a" and count 3 give a0=0, a1=1 and
// a2=2. The first refused write ends it with exit code 1.
int writeMany(const QString &domain, const QString &prefix, int count)
{
    UserDefaults defaults(domain);
    for (int i = 0; i < count; ++i)
        if (!defaults.setValue(prefix + QString::number(i), qlonglong(i)))
            return 1;
    return 0;
}

int observe(QCoreApplication &app, const QString &name, int timeoutMs)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    if (!center.isConnectedToBus())
        return 4;
    // The exit code tells the outcomes apart: 3 stays if the time runs out, 0 means a notification
    // came, and 4 above means there is no bus.
    int result = 3;
    center.addObserver(name, &app, [&](const Notification &n) {
        say(QStringLiteral("RECEIVED ")
            + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(n.userInfo)).toJson(QJsonDocument::Compact)));
        result = 0;
        app.quit();
    });
    QTimer::singleShot(timeoutMs, &app, [&] { app.quit(); });
    // Must come after addObserver, as the parent posts as soon as it reads this line.
    say(QStringLiteral("READY"));
    app.exec();
    return result;
}

int post(QCoreApplication &app, const QString &name, const QByteArray &userInfoJson)
{
    auto &center = DistributedNotificationCenter::defaultCenter();
    if (!center.isConnectedToBus())
        return 4;
    const QString marker = name + QStringLiteral(".done");
    int echoes = 0;
    center.addObserver(name, &app, [&](const Notification &) { ++echoes; });
    // The bus keeps order, so once the marker is back every echo of the post has arrived.
    center.addObserver(marker, &app, [&](const Notification &) { app.quit(); });
    // The marker has to go second, since its arrival ends the loop and closes the count. If the
    // first post is refused, the marker is not sent. Text that is not a JSON object gives an empty
    // map.
    if (!center.post(name, QJsonDocument::fromJson(userInfoJson).object().toVariantMap()) || !center.post(marker))
        return 1;
    // Ends the loop if the marker does not come back. The exit code is 0 even then, so the caller
    // has to read the ECHOES line for the result.
    QTimer::singleShot(5000, &app, [&] { app.quit(); });
    app.exec();
    say(QStringLiteral("ECHOES ") + QString::number(echoes));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program's own path, so the sizes checked below count the command word: write-many
    // needs 4, for command, domain, prefix and count. With no arguments value(0) is an empty
    // string, which matches no command and ends in the usage line and exit code 2.
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == QLatin1String("write-samples") && args.size() == 2)
        return writeSamples(args[1]);
    if (command == QLatin1String("check-samples") && args.size() == 2)
        return checkSamples(args[1]);
    if (command == QLatin1String("write-many") && args.size() == 4)
        return writeMany(args[1], args[2], args[3].toInt());
    if (command == QLatin1String("set-integer") && args.size() == 4)
        return UserDefaults(args[1]).setValue(args[2], args[3].toLongLong()) ? 0 : 1;
    if (command == QLatin1String("observe") && args.size() == 3)
        return observe(app, args[1], args[2].toInt());
    if (command == QLatin1String("post") && args.size() == 3)
        return post(app, args[1], args[2].toUtf8());
    if (command == QLatin1String("log") && args.size() == 2) {
        // Installed before the first message so that the line goes through Log.
        Log::install();
        Log::warning(lcPeer(), args[1]);
        return 0;
    }
    if (command == QLatin1String("log-levels") && args.size() == 1) {
        Log::install();
        qCDebug(lcPeer) << "a debug line";
        qCInfo(lcPeer) << "an info line";
        return 0;
    }
    std::fputs("usage: FoundationTestPeer <command> <arguments>\n", stderr);
    return 2;
}
