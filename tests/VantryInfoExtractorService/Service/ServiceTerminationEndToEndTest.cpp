// The real service ended by SIGTERM in the middle of a request: the request under way is
// finished and answered, the one waiting behind it is answered without details, and the service
// ends with status 0, whichever moment of the request the signal comes at.
#include "VantryInfoExtractorService/Service/InfoExtractorServiceAddress.h"

#include "Platform/Foundation/Paths.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

const QString documentPath = QStringLiteral("/home/u/plan.txt");

// An application that opted in to get-paths and takes a moment to answer.
std::unique_ptr<QProcess> startSlowApplication()
{
    // The desktop entry is written before the peer starts, because the peer's environment names
    // it.
    const QString folder = Platform::Paths::dataHome() + QStringLiteral("/applications");
    QDir().mkpath(folder);
    const QString desktopFile = folder + QStringLiteral("/info.example.Slow.desktop");
    QFile file(desktopFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    file.write("[Desktop Entry]\nType=Application\nName=Slow\nX-VNTYSupportsAppleEventsBasedTracking=true\n");
    file.close();
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), desktopFile);
    process->setProcessEnvironment(environment);
    // Only stderr is passed on; stdout stays readable here, because the READY and ASKED lines
    // arrive on it.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/TrackedApplicationPeer"),
                   {QStringLiteral("--slow"), QStringLiteral("120"), documentPath});
    // The peer's first line has to start with READY. On failure the unique_ptr destroys the
    // QProcess, which kills a child still running.
    if (!process->waitForStarted() || !process->waitForReadyRead(10000) || !process->readLine().startsWith("READY "))
        return nullptr;
    return process;
}

// Sends the request without waiting for the answer, so that a second one can be sent while the
// first is still open.
QDBusPendingCall askAbout(qint64 pid)
{
    const auto address = infoExtractorServiceAddress();
    QDBusMessage call = QDBusMessage::createMethodCall(address.serviceName, address.objectPath, address.interfaceName,
                                                       QStringLiteral("GetDetails"));
    const QVariantMap record{{QStringLiteral("class"), QStringLiteral("VQActivityDetails")},
                             {QStringLiteral("windowTitle"), QStringLiteral("Plan")}};
    call << record << int(pid);
    return QDBusConnection::sessionBus().asyncCall(call, 20000);
}

// Runs the event loop until the call has finished. A call still open when waitFor gives up yields
// a message of type InvalidMessage, so the expectation fails and the map comes back empty. EXPECT
// is used because ASSERT cannot leave a function that returns a value.
QVariantMap answerOf(QDBusPendingCall &call)
{
    VantryTest::waitFor([&] { return call.isFinished(); });
    const QDBusMessage reply = call.reply();
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(reply.arguments().constFirst());
}

} // namespace

TEST(ServiceTerminationEndToEnd, SigtermInTheMiddleOfARequestAnswersItAndEndsWithStatusZero)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    const QString name = infoExtractorServiceAddress().serviceName;
    // Each round needs a service of its own, since the signal ends it.
    for (const int afterAskedMs : {0, 30, 60, 90, 200}) {
        SCOPED_TRACE(afterAskedMs);
        const auto application = startSlowApplication();
        ASSERT_TRUE(application) << "the application did not start";
        QProcess service;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LeakSanitizer reports leaks through the exit status, which would upset the check for 0
        // in a sanitizer build.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        service.setProcessEnvironment(environment);
        service.setProcessChannelMode(QProcess::ForwardedChannels);
        service.start(VantryTest::programPath(QStringLiteral("VantryInfoExtractorService")), {});
        ASSERT_TRUE(service.waitForStarted(10000));
        ASSERT_TRUE(VantryTest::waitFor([&] { return bus.interface()->isServiceRegistered(name).value(); })) << "the service did not start";

        QDBusPendingCall served = askAbout(application->processId());
        // Same connection, same receiver: D-Bus delivers the two calls in the order sent, so
        // served arrives first.
        QDBusPendingCall waiting = askAbout(application->processId());
        // canReadLine comes first because the line may already be buffered, and waitForReadyRead
        // would then wait for newer output. The short 50 ms wait lets waitFor handle events and
        // check its deadline in between.
        ASSERT_TRUE(VantryTest::waitFor([&] { return application->canReadLine() || application->waitForReadyRead(50); }))
            << "the service never asked the application";
        EXPECT_TRUE(application->readLine().startsWith("ASKED"));
        // The delay counts from the moment the ASKED line was read, so with 0 the signal goes out
        // right after that.
        QThread::msleep(afterAskedMs);
        ASSERT_EQ(::kill(pid_t(service.processId()), SIGTERM), 0);

        const QVariantMap first = answerOf(served);
        // The record sent had no documentPath, so finding it here shows that details were added.
        EXPECT_EQ(first.value(QStringLiteral("documentPath")).toString(), documentPath) << "the request under way was finished";
        const QVariantMap second = answerOf(waiting);
        EXPECT_EQ(second.value(QStringLiteral("windowTitle")).toString(), QStringLiteral("Plan")) << "answered as it came";
        ASSERT_TRUE(service.waitForFinished(10000)) << "the service did not end";
        // A process killed by the signal itself would report CrashExit; exitCode has meaning only
        // after NormalExit.
        EXPECT_EQ(service.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(service.exitCode(), 0);
        application->kill();
        application->waitForFinished();
    }
}
